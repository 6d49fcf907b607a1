// GDI object records of the headless Win32 layer; not for callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_gdi.h"

namespace dmxwin {
namespace internal {

enum GdiKind { kPen = 1, kBrush, kFont, kBitmap, kRegion };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() {}
    GdiKind kind;
    bool stock = false;
};

}  // namespace internal
}  // namespace dmxwin

struct DmxPen_ : dmxwin::internal::GdiObject {
    DmxPen_() : GdiObject(dmxwin::internal::kPen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct DmxBrush_ : dmxwin::internal::GdiObject {
    DmxBrush_() : GdiObject(dmxwin::internal::kBrush) {}
    bool null = false;
    int hatch = -1;  // -1: solid
    COLORREF color = 0;
};

struct DmxFont_ : dmxwin::internal::GdiObject {
    DmxFont_() : GdiObject(dmxwin::internal::kFont) {}
    LOGFONTA log{};
};

struct DmxBitmap_ : dmxwin::internal::GdiObject {
    DmxBitmap_() : GdiObject(dmxwin::internal::kBitmap) {}
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    std::vector<std::uint8_t> pixels;
    int stride = 0;
    bool section = false;  // made by CreateDIBSection (not a compatible bitmap)
};

struct DmxRegion_ : dmxwin::internal::GdiObject {
    DmxRegion_() : GdiObject(dmxwin::internal::kRegion) {}
    RECT box{0, 0, 0, 0};            // bounds of the mask
    std::vector<std::uint8_t> mask;  // one byte per pixel of box, 1 = inside
    bool contains(int x, int y) const
    {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
            return false;
        return mask[static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(box.right - box.left) +
                    static_cast<std::size_t>(x - box.left)] != 0;
    }
};

struct DmxDC_ {
    enum Kind { Window, Memory, Screen };
    Kind kind = Screen;
    unsigned serial = 0;
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF bkColor = 0x00FFFFFF;
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    POINT position{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    HRGN clip = nullptr;  // owned copy, device coordinates
    bool paint = false;
    // Between BeginPath and EndPath lines and arcs are recorded as figures (logical points)
    // instead of drawn.
    bool inPath = false;
    std::vector<std::vector<POINT>> path;
};

namespace dmxwin {
namespace internal {

bool IsLiveDC(HDC dc);
// Draws text at a logical point (top of the line) in the DC's font and text colour.
void DrawTextLine(HDC dc, int x, int y, const std::string& text);
// Width of a text in the font, and the line metrics.
int MeasureText(HFONT font, const std::string& text);
void FontLineMetrics(HFONT font, int* height, int* ascent, int* averageWidth);
HFONT DefaultGuiFont();
// Sets one pixel through the DC's clip (logical coordinates); alpha 0..255 blends.
void BlendPixel(HDC dc, int x, int y, COLORREF color, int alpha);
// The same for many pixels: finds the DC's pixels once.
class PixelBlender {
public:
    explicit PixelBlender(HDC dc);
    ~PixelBlender();
    PixelBlender(const PixelBlender&) = delete;
    PixelBlender& operator=(const PixelBlender&) = delete;
    void blend(int x, int y, COLORREF color, int alpha);

private:
    HDC dc_;
    void* target_;
};
void ResetGdi();

}  // namespace internal
}  // namespace dmxwin
