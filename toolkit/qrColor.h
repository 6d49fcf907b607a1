// The toolkit's colour value: three 16-bit channels in the RGB or the HSV model.
#pragma once

#include <cstdint>

#include "platform/win/win32.h"

class qrColor {
public:
    enum Model { RGBModel = 0, HSVModel = 1 };
    static const int kStockCount = 19;

    qrColor();
    explicit qrColor(int stockIndex);
    // model 0: the channels are red, green, blue; 1: hue, saturation, value.
    qrColor(int c1, int c2, int c3, int model);
    qrColor(const qrColor& other) = default;
    qrColor& operator=(const qrColor& other) = default;
    virtual ~qrColor() {}

    virtual void setStock(int index) { applyStock(index); }
    virtual void setRGB(int r, int g, int b);
    virtual void setHSV(int h, int s, int v);
    virtual void applyStock(int index);

    bool operator==(const qrColor& other) const;
    bool operator!=(const qrColor& other) const { return !(*this == other); }

    int red();
    int green();
    int blue();
    int hue();
    int saturation();
    int value();
    int rawRed() const { return red_; }
    int rawGreen() const { return green_; }
    int rawBlue() const { return blue_; }
    int rawHue() const { return hue_; }
    int rawSaturation() const { return saturation_; }
    int rawValue() const { return value_; }
    int model() const { return model_; }
    bool rgbValid() const { return rgbValid_; }
    bool hsvValid() const { return hsvValid_; }

    // Win32 colour value: the high byte of each channel, red in the low byte.
    COLORREF win32Color();

private:
    void computeRGB();
    void computeHSV();

    int model_;
    bool rgbValid_;
    bool hsvValid_;
    std::uint16_t red_, green_, blue_;
    std::uint16_t hue_, saturation_, value_;
};
