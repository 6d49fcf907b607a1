// Frames and captions of top-level windows, and saving a window's pixels as a PNG.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_window_internal.h"

namespace {

// Drops points outside the surface, so the painters below can pass window coordinates without
// cutting their shapes first; a child frame partly outside the window just loses those pixels.
void Put(dmxwin::internal::Surface& s, int x, int y, COLORREF c)
{
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    // COLORREF keeps red in its low byte while the surface keeps it in bits 16 to 23, so the
    // channels are reordered here: RGB(10, 36, 106) is stored as 0x0A246A.
    s.pixels[static_cast<std::size_t>(y) * s.width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) |
                                                          GetBValue(c);
}

void Box(dmxwin::internal::Surface& s, int l, int t, int r, int b, COLORREF c)
{
    for (int y = t; y < b; ++y) {
        for (int x = l; x < r; ++x)
            Put(s, x, y, c);
    }
}

// Paints the frame of a window whose window rectangle starts at (x, y) of the surface.
void PaintFrame(dmxwin::internal::Surface& s, HWND w, int x, int y, bool active)
{
    const RECT in = dmxwin::internal::FrameInsets(w->style, w->exStyle, false);
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (in.left == 0 && in.top == 0)
        return;
    const int border = in.left;
    const COLORREF face = RGB(212, 208, 200), dark = RGB(64, 64, 64);
    if (border > 0) {
        Box(s, x, y, x + width, y + border, face);
        Box(s, x, y + height - border, x + width, y + height, face);
        Box(s, x, y, x + border, y + height, face);
        Box(s, x + width - border, y, x + width, y + height, face);
        // The outermost ring goes over the fill. A border of one pixel is dark all round; a
        // thicker one is dark only at the right and bottom, which gives a raised look.
        for (int i = 0; i < width; ++i) {
            Put(s, x + i, y, border > 1 ? face : dark);
            Put(s, x + i, y + height - 1, dark);
        }
        for (int i = 0; i < height; ++i) {
            Put(s, x + width - 1, y + i, dark);
            Put(s, x, y + i, border > 1 ? face : dark);
        }
    }
    RECT caption, close;
    const bool closeBox = dmxwin::internal::CaptionParts(w, &caption, &close);
    if (caption.right <= caption.left)
        return;
    const int captionTop = y + caption.top, captionBottom = y + caption.bottom + 1;
    const int left = x + caption.left, right = x + caption.right;
    const COLORREF bar = active ? RGB(10, 36, 106) : RGB(128, 128, 128);
    Box(s, left, captionTop, right, captionBottom - 1, bar);
    // The caption text, in a bold interface font, drawn through a temporary window-less DC.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                             "MS Sans Serif");
    BITMAPINFO info{};
    // The text strip stops 24 pixels short of the caption's right end to leave room for the close
    // box, but is at least 1 by 1 so that the bitmap can be created.
    const int barW = std::max(1, right - left - 24), barH = std::max(1, captionBottom - 1 - captionTop);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = barW;
    // A negative height makes the DIB top-down, so row 0 of bits is the top line and the copy
    // below needs no flip.
    info.bmiHeader.biHeight = -barH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (dib && dc) {
        HGDIOBJ oldBitmap = SelectObject(dc, dib);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT all{0, 0, barW, barH};
        HBRUSH brush = CreateSolidBrush(bar);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT text{3, 0, barW, barH};
        // DT_NOPREFIX keeps an ampersand in the title; without it DrawTextA would take it for a
        // prefix mark and remove it.
        DrawTextA(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        const auto* p = static_cast<const std::uint8_t*>(bits);
        for (int yy = 0; yy < barH; ++yy) {
            for (int xx = 0; xx < barW; ++xx) {
                // At 32 bits a row is exactly barW * 4 bytes with no padding, and each pixel lies
                // as blue, green, red, unused, hence q[2] for red.
                const std::uint8_t* q = p + (static_cast<std::size_t>(yy) * barW + xx) * 4;
                Put(s, left + xx, captionTop + yy, RGB(q[2], q[1], q[0]));
            }
        }
        // The old objects go back in first, since GDI objects must not be deleted while they are
        // selected into a DC.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (dc)
        DeleteDC(dc);
    if (dib)
        DeleteObject(dib);
    DeleteObject(font);
    if (closeBox) {
        const int size = close.right - close.left;
        const int bx = x + close.left, by = y + close.top;
        Box(s, bx, by, bx + size, by + size, face);
        // Two diagonals, each two pixels wide, three pixels in from the box edges. With size 14, i
        // runs from 3 to 10, and the first row paints columns 3, 4, 10 and 11.
        for (int i = 3; i < size - 3; ++i) {
            Put(s, bx + i, by + i, RGB(0, 0, 0));
            Put(s, bx + size - 1 - i, by + i, RGB(0, 0, 0));
            Put(s, bx + i + 1, by + i, RGB(0, 0, 0));
            Put(s, bx + size - i, by + i, RGB(0, 0, 0));
        }
    }
}

// Goes down the child tree with each parent before its children, so inner frames land on top of
// outer ones. A hidden or dead child ends its branch, which leaves out its descendants too.
void PaintChildFrames(dmxwin::internal::Surface& s, HWND parent)
{
    for (HWND c : parent->children) {
        if (!dmxwin::internal::IsLiveWindow(c) || !c->visible)
            continue;
        RECT in = dmxwin::internal::FrameInsets(c->style, c->exStyle, false);
        if (in.left || in.top) {
            int ox = 0, oy = 0;
            // Taking the insets off the client origin leads back to the window's own corner, where
            // PaintFrame starts.
            dmxwin::internal::ClientPlacement(c, &ox, &oy, nullptr);
            PaintFrame(s, c, ox - in.left, oy - in.top, true);
        }
        PaintChildFrames(s, c);
    }
}

}  // namespace

namespace dmxwin {
namespace internal {

// Both rectangles are relative to the window's corner and are cleared first, so a window without a
// caption leaves them empty. The result tells whether there is a close box, not whether there is a
// caption.
bool CaptionParts(HWND w, RECT* caption, RECT* closeBox)
{
    *caption = RECT{0, 0, 0, 0};
    *closeBox = RECT{0, 0, 0, 0};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a test for
    // non-zero would take a plain border for a caption.
    if (!IsLiveWindow(w) || (w->style & WS_CAPTION) != WS_CAPTION)
        return false;
    const RECT in = FrameInsets(w->style, w->exStyle, false);
    const int width = w->rect.right - w->rect.left;
    // The bar ends one line above the client area.
    *caption = RECT{in.left, in.left, width - in.right, in.top - 1};
    if (!(w->style & WS_SYSMENU))
        return false;
    // The box is four pixels shorter than the bar. With insets of 3 at the left and 22 at the top,
    // the bar covers rows 3 to 20, size is 14 and the box covers rows 5 to 18.
    const int size = in.top - in.left - 5;
    const int left = caption->right - size - 3, top = caption->top + 2;
    *closeBox = RECT{left, top, left + size, top + size};
    return true;
}

void PaintNonClient(HWND topLevel)
{
    if (!IsLiveWindow(topLevel) || topLevel->surface.pixels.empty())
        return;
    PaintFrame(topLevel->surface, topLevel, 0, 0, GetActiveWindow() == topLevel);
    PaintChildFrames(topLevel->surface, topLevel);
}

}  // namespace internal

namespace {

PictureWriter pictureWriter = nullptr;

}  // namespace

void SetPictureWriter(PictureWriter writer)
{
    pictureWriter = writer;
}

// A child handle saves the whole top-level window it belongs to, since the pixels are read from
// that window's surface.
bool SaveWindowPNG(HWND window, const std::string& path, std::string* errorOut)
{
    auto fail = [errorOut](const std::string& why) {
        if (errorOut)
            *errorOut = why;
        return false;
    };
    HWND top = internal::TopLevelOf(window);
    if (!top)
        return fail("no such window");
    if (top->surface.width <= 0 || top->surface.height <= 0)
        return fail("the window has no pixels");
    // Pending painting is done before the frames are drawn, so the picture shows current content
    // with the frames on top.
    UpdateWindow(top);
    internal::PaintNonClient(top);
    if (pictureWriter) {
        std::vector<std::uint8_t> rgba(top->surface.pixels.size() * 4);
        for (std::size_t k = 0; k < top->surface.pixels.size(); ++k) {
            const std::uint32_t p = top->surface.pixels[k];
            rgba[k * 4] = static_cast<std::uint8_t>(p >> 16);
            rgba[k * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba[k * 4 + 2] = static_cast<std::uint8_t>(p);
            rgba[k * 4 + 3] = 255;
        }
        std::string error;
        return pictureWriter(path, top->surface.width, top->surface.height, rgba.data(), &error) || fail(error);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return fail("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png)
            png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return fail("libpng could not start");
    }
    // The row buffer is made before setjmp: libpng reports errors by jumping back there, and the
    // jump must not pass over the construction of a C++ object.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(top->surface.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return fail("libpng failed writing " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(top->surface.width),
                 static_cast<png_uint_32>(top->surface.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < top->surface.height; ++y) {
        for (int x = 0; x < top->surface.width; ++x) {
            const std::uint32_t p = top->surface.pixels[static_cast<std::size_t>(y) * top->surface.width + x];
            row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
    // libpng has succeeded.
    if (std::fclose(file) != 0)
        return fail("cannot finish " + path);
    return true;
}

}  // namespace dmxwin
