/*
 * Stores a colour in the model it was set in and converts to the other model when a channel of
 * that model is first asked for. Two flags tell which set of channels is up to date: a setter
 * makes one valid and the other stale, and a conversion makes both valid. The channel getters may
 * therefore write to the object and are not const, while the raw ones return the stored numbers
 * unconverted.
 */
#include "toolkit/qrColor.h"

namespace {

// The row number is the stock index, so moving a row changes the colour callers get, for example 6
// for black and 9 for white.
const std::uint16_t kStock[qrColor::kStockCount][3] = {
    {0xE500, 0xE500, 0xE500},
    {0xEE00, 0xEE00, 0xEE00},
    {0xFFFF, 0xFFFF, 0xFFFF},
    {0x8000, 0x8000, 0x8000},
    {0x8000, 0x8000, 0x8000},
    {0xA000, 0xA000, 0xA000},
    {0, 0, 0},
    {0x8000, 0x8000, 0x8000},
    {0xEEEE, 0xEEEE, 0xEEEE},
    {0xFFFF, 0xFFFF, 0xFFFF},
    {0, 0, 0},
    {0x8D00, 0x8D00, 0xA900},
    {0xC700, 0xC700, 0xC700},
    {0xD600, 0xD600, 0xFE00},
    {0xFC00, 0, 0},
    {0, 0, 0xFC00},
    {0, 0xFC00, 0},
    {0xC2C2, 0xC2C2, 0xC2C2},
    {0x6D00, 0x6D00, 0x6D00},
};

double Fraction(int channel)
{
    return channel / 65535.0;
}
std::uint16_t Channel(double fraction)
{
    // Adding 0.5 rounds to the nearest channel value instead of down.
    return static_cast<std::uint16_t>(static_cast<int>(fraction * 65535.0 + 0.5));
}

}  // namespace

qrColor::qrColor()
    : model_(RGBModel),
      rgbValid_(true),
      hsvValid_(false),
      red_(0),
      green_(0),
      blue_(0),
      hue_(0),
      saturation_(0),
      value_(0)
{
}

qrColor::qrColor(int stockIndex) : qrColor()
{
    setStock(stockIndex);
}

qrColor::qrColor(int c1, int c2, int c3, int model) : qrColor()
{
    if (model == HSVModel) {
        setHSV(c1, c2, c3);
    } else {
        setRGB(c1, c2, c3);
    }
}

void qrColor::setRGB(int r, int g, int b)
{
    model_ = RGBModel;
    rgbValid_ = true;
    hsvValid_ = false;
    // The casts keep the low 16 bits, so 65536 becomes 0. Callers must stay within 0 to 65535.
    red_ = static_cast<std::uint16_t>(r);
    green_ = static_cast<std::uint16_t>(g);
    blue_ = static_cast<std::uint16_t>(b);
}

void qrColor::setHSV(int h, int s, int v)
{
    model_ = HSVModel;
    hsvValid_ = true;
    rgbValid_ = false;
    hue_ = static_cast<std::uint16_t>(h);
    saturation_ = static_cast<std::uint16_t>(s);
    value_ = static_cast<std::uint16_t>(v);
}

void qrColor::applyStock(int index)
{
    model_ = RGBModel;
    rgbValid_ = true;
    hsvValid_ = false;
    // An index outside the table keeps the stored red, green and blue, which in a newly built
    // colour means black.
    if (index < 0 || index >= kStockCount)
        return;
    red_ = kStock[index][0];
    green_ = kStock[index][1];
    blue_ = kStock[index][2];
}

bool qrColor::operator==(const qrColor& other) const
{
    if (model_ == RGBModel) {
        return rgbValid_ && red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
    }
    return hsvValid_ && hue_ == other.hue_ && saturation_ == other.saturation_ && value_ == other.value_;
}

void qrColor::computeRGB()
{
    const double s = Fraction(saturation_);
    const double v = Fraction(value_);
    double r, g, b;
    // Without saturation the hue has no effect and the result is a grey.
    if (s == 0.0) {
        r = g = b = v;
    } else {
        // The hue circle is cut into six sectors: i is the sector and f the position in it. With
        // full saturation and value, hue 13107 is 0.2, so h6 is 1.2, i is 1 and f is 0.2. That
        // gives q = 0.8 and p = 0, thus red 52428, green 65535, blue 0.
        const double h6 = Fraction(hue_) * 6.0;
        const int i = static_cast<int>(h6);
        const double f = h6 - i;
        const double p = v * (1.0 - s);
        const double q = v * (1.0 - s * f);
        const double t = v * (1.0 - s * (1.0 - f));
        switch (i) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
        }
    }
    red_ = Channel(r);
    green_ = Channel(g);
    blue_ = Channel(b);
    rgbValid_ = true;
}

void qrColor::computeHSV()
{
    const double r = Fraction(red_), g = Fraction(green_), b = Fraction(blue_);
    double max = r, min = r;
    if (g > max)
        max = g;
    if (b > max)
        max = b;
    if (g < min)
        min = g;
    if (b < min)
        min = b;
    const double delta = max - min;
    double h = 0.0, s = 0.0;
    // Greys keep hue and saturation 0. The test also covers black, where max is 0 and could not be
    // divided by.
    if (delta != 0.0) {
        s = delta / max;
        const double dr = ((max - r) / 6.0 + delta / 2.0) / delta;
        const double dg = ((max - g) / 6.0 + delta / 2.0) / delta;
        const double db = ((max - b) / 6.0 + delta / 2.0) / delta;
        // The largest channel picks the third of the circle, and the other two shift the hue
        // within it. Magenta (1, 0, 1) gives db = 0.5 and dg = 0.667, so h is -0.167 and wraps to
        // 0.833.
        if (r == max) {
            h = db - dg;
        } else if (g == max) {
            h = 1.0 / 3.0 + dr - db;
        } else {
            h = 2.0 / 3.0 + dg - dr;
        }
        if (h < 0.0)
            h += 1.0;
        if (h > 1.0)
            h -= 1.0;
    }
    hue_ = Channel(h);
    saturation_ = Channel(s);
    value_ = Channel(max);
    hsvValid_ = true;
}

int qrColor::red()
{
    if (!rgbValid_)
        computeRGB();
    return red_;
}
int qrColor::green()
{
    if (!rgbValid_)
        computeRGB();
    return green_;
}
int qrColor::blue()
{
    if (!rgbValid_)
        computeRGB();
    return blue_;
}
int qrColor::hue()
{
    if (!hsvValid_)
        computeHSV();
    return hue_;
}
int qrColor::saturation()
{
    if (!hsvValid_)
        computeHSV();
    return saturation_;
}
int qrColor::value()
{
    if (!hsvValid_)
        computeHSV();
    return value_;
}

COLORREF qrColor::win32Color()
{
    // Keeps the top byte of each channel: 0x8000 becomes 128.
    return RGB(red() >> 8, green() >> 8, blue() >> 8);
}
