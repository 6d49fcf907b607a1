// GDI of the headless Win32 layer: device contexts, objects, regions, drawing and blits.
#include "platform/win/win_gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "platform/win/scripted_user.h"
#include "platform/win/win_gdi_internal.h"
#include "platform/win/win_window_internal.h"

using dmxwin::internal::GdiObject;

namespace {

// Handles in this layer are plain pointers, and membership in these two sets is what makes one
// valid. Creation inserts and deletion erases, and both must happen for each context and object.
// The regions that contexts hold as their clip are listed in the object set as well.
struct Gdi {
    std::set<HDC> dcs;
    std::set<GdiObject*> objects;
};

Gdi& G()
{
    static Gdi gdi;
    return gdi;
}

// Compares the address and does not dereference it, so a handle that was already deleted can be
// asked about. The cast from void relies on the GdiObject base lying at the start of each object
// type. Null answers false.
bool LiveObject(const void* object)
{
    return object && G().objects.count(static_cast<GdiObject*>(const_cast<void*>(object))) != 0;
}

// Registers a new object and hands back the same typed pointer, so creation and registration fit
// in one expression. From here on the object lives until it is erased from the set and deleted.
template <typename T>
T* Track(T* object)
{
    G().objects.insert(object);
    return object;
}

// Builds the whole table on the first call and hands out the same objects afterwards. Each entry
// carries the stock flag, which makes DeleteObject report success without freeing it. Slots that
// are not filled, and indexes outside 0 to 19, answer null.
HGDIOBJ Stock(int index)
{
    static HGDIOBJ stock[20] = {};
    static bool made = false;
    if (!made) {
        made = true;
        auto brush = [](COLORREF c, bool null) {
            DmxBrush_* b = new DmxBrush_;
            b->color = c;
            b->null = null;
            b->stock = true;
            return Track(b);
        };
        auto pen = [](COLORREF c, int style) {
            DmxPen_* p = new DmxPen_;
            p->color = c;
            p->style = style;
            p->stock = true;
            return Track(p);
        };
        stock[WHITE_BRUSH] = brush(RGB(255, 255, 255), false);
        stock[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), false);
        stock[GRAY_BRUSH] = brush(RGB(128, 128, 128), false);
        stock[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), false);
        stock[BLACK_BRUSH] = brush(RGB(0, 0, 0), false);
        stock[NULL_BRUSH] = brush(0, true);
        stock[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
        stock[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
        stock[NULL_PEN] = pen(0, PS_NULL);
        for (int f : {ANSI_VAR_FONT, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
            DmxFont_* font = new DmxFont_;
            font->stock = true;
            // A positive height asks for the cell and a negative one for the em, so the system
            // font has a cell of 16 pixels and the other two an em of 11.
            font->log.lfHeight = f == SYSTEM_FONT ? 16 : -11;
            font->log.lfWeight = f == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
            std::strcpy(font->log.lfFaceName, f == SYSTEM_FONT ? "System" : "MS Sans Serif");
            stock[f] = Track(font);
        }
        // Slot 19 is the 1 x 1 monochrome bitmap that a new memory context starts with. Resolve
        // turns down its 1 bit per pixel, so nothing can be drawn in such a context until a 24 or
        // 32 bit bitmap is selected.
        DmxBitmap_* one = new DmxBitmap_;
        one->stock = true;
        one->header.biSize = 40;
        one->header.biWidth = 1;
        one->header.biHeight = 1;
        one->header.biPlanes = 1;
        one->header.biBitCount = 1;
        one->stride = 4;
        one->pixels.assign(4, 0);
        stock[19] = Track(one);
    }
    return index >= 0 && index < 20 ? stock[index] : nullptr;
}

HBITMAP DefaultBitmap()
{
    return static_cast<HBITMAP>(Stock(19));
}

// Where a DC's pixels are.
struct Target {
    // Points at the first stored byte, which belongs to the bottom picture row when bottomUp is
    // set. PixelAt does the row flip, so code that walks rows by itself has to repeat it.
    std::uint8_t* base = nullptr;
    int width = 0, height = 0, stride = 0, bpp = 0;
    bool bottomUp = false;
    // Added to device coordinates to get surface coordinates. Not zero for windows whose client
    // area starts inside the shared top-level surface; memory contexts keep 0.
    int ox = 0, oy = 0;
    RECT bounds{0, 0, 0, 0};  // surface coordinates
    // Size of the drawable area in device units: the client area of a window or the whole bitmap.
    // EnsureClip uses it for the first clip region.
    int deviceW = 0, deviceH = 0;
};

// Turns a context into raw pixel memory. It fails for dead contexts, screen contexts, windows
// without a surface and bitmaps that are not 24 or 32 bit. The result holds a bare pointer into a
// vector, so it must not outlive a resize of the surface, a deletion of the bitmap or the
// selection of another one.
bool Resolve(HDC dc, Target* t)
{
    if (!dmxwin::internal::IsLiveDC(dc))
        return false;
    if (dc->kind == DmxDC_::Window) {
        HWND top = dmxwin::internal::TopLevelOf(dc->window);
        if (!top || top->surface.pixels.empty())
            return false;
        t->base = reinterpret_cast<std::uint8_t*>(top->surface.pixels.data());
        t->width = top->surface.width;
        t->height = top->surface.height;
        t->stride = t->width * 4;
        t->bpp = 32;
        t->bottomUp = false;
        // A child window paints into the surface of its top-level window, so its offset and
        // visible box come from the placement. The clamping that follows keeps the box within the
        // surface, which lets the bounds test in PixelAt double as the memory bounds check.
        dmxwin::internal::ClientPlacement(dc->window, &t->ox, &t->oy, &t->bounds);
        t->bounds.left = std::max<LONG>(t->bounds.left, 0);
        t->bounds.top = std::max<LONG>(t->bounds.top, 0);
        t->bounds.right = std::min<LONG>(t->bounds.right, t->width);
        t->bounds.bottom = std::min<LONG>(t->bounds.bottom, t->height);
        RECT client;
        GetClientRect(dc->window, &client);
        t->deviceW = client.right;
        t->deviceH = client.bottom;
        return true;
    }
    // The bitmap is looked up among the live objects before any of its members are read, so the
    // order of these conditions matters. Bitmaps of zero width or height have no pixels and fail
    // here.
    if (dc->kind == DmxDC_::Memory && LiveObject(dc->bitmap) && !dc->bitmap->pixels.empty()) {
        HBITMAP b = dc->bitmap;
        t->base = b->pixels.data();
        t->width = b->header.biWidth;
        t->height = std::abs(b->header.biHeight);
        t->stride = b->stride;
        t->bpp = b->header.biBitCount;
        t->bottomUp = b->header.biHeight > 0;
        t->bounds = RECT{0, 0, t->width, t->height};
        t->deviceW = t->width;
        t->deviceH = t->height;
        // PixelAt steps bpp / 8 bytes per pixel and WriteAt stores three bytes, so formats with
        // fewer than 24 bits cannot be handled by the drawing code.
        return t->bpp == 24 || t->bpp == 32;
    }
    return false;
}

// The gate for drawing single pixels: null means the pixel must not be touched. The clip region is
// tested in device coordinates, before the offset is added, while the bounds are in surface
// coordinates.
std::uint8_t* PixelAt(const Target& t, HDC dc, int devX, int devY)
{
    if (dc->clip && !dc->clip->contains(devX, devY))
        return nullptr;
    const int sx = devX + t.ox, sy = devY + t.oy;
    if (sx < t.bounds.left || sx >= t.bounds.right || sy < t.bounds.top || sy >= t.bounds.bottom)
        return nullptr;
    // Bottom-up bitmaps store the last picture row first: with a height of 10, picture row 0 is
    // found at stored row 9.
    const int row = t.bottomUp ? t.height - 1 - sy : sy;
    return t.base + static_cast<std::ptrdiff_t>(row) * t.stride + static_cast<std::ptrdiff_t>(sx) * (t.bpp / 8);
}

// Pixels are stored blue, green, red, while a COLORREF keeps red in its low byte, so the order is
// reversed here and in WriteAt.
COLORREF ReadAt(const std::uint8_t* p)
{
    return RGB(p[2], p[1], p[0]);
}

// Stores three bytes. The fourth byte of a 32 bit pixel keeps what it held.
void WriteAt(std::uint8_t* p, COLORREF c)
{
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

// Logical to device.
int DX(HDC dc, int x)
{
    // The mapping is a shift without any scaling: with a window origin of 10, logical 15 becomes
    // device 5.
    return x - dc->windowOrg.x;
}
int DY(HDC dc, int y)
{
    return y - dc->windowOrg.y;
}

// Drops pixels that PixelAt refuses. Inverting and XOR read the old pixel, so drawing the same
// thing a second time restores it; each other mode simply stores the colour.
void PutDevice(const Target& t, HDC dc, int dx, int dy, COLORREF c, int rop2)
{
    std::uint8_t* p = PixelAt(t, dc, dx, dy);
    if (!p)
        return;
    switch (rop2) {
    case R2_NOT: WriteAt(p, ReadAt(p) ^ 0x00FFFFFF); break;
    case R2_XORPEN: WriteAt(p, ReadAt(p) ^ c); break;
    default: WriteAt(p, c); break;
    }
}

bool HatchHit(int hatch, int x, int y)
{
    // The remainder of a negative number is negative in C++, so 8 is added to bring it into 0 to
    // 7: x = -3 gives 5. Negative values occur for pixels left of or above the brush origin.
    const int mx = ((x % 8) + 8) % 8, my = ((y % 8) + 8) % 8;
    const bool h = my == 0, v = mx == 0;
    // One diagonal holds the cells where column and row are equal, the other those where they add
    // up to 7, such as column 3 and row 4.
    const bool f = ((mx - my + 8) % 8) == 0, b = ((mx + my) % 8) == 7;
    switch (hatch) {
    case HS_HORIZONTAL: return h;
    case HS_VERTICAL: return v;
    case HS_FDIAGONAL: return f;
    case HS_BDIAGONAL: return b;
    case HS_CROSS: return h || v;
    case HS_DIAGCROSS: return f || b;
    default: return true;
    }
}

COLORREF SystemColor(std::uintptr_t index)
{
    switch (index) {
    case 5: return RGB(255, 255, 255);   // window
    case 8: return RGB(0, 0, 0);         // window text
    case 16: return RGB(128, 128, 128);  // button shadow
    case 20: return RGB(255, 255, 255);  // button highlight
    // Each index without a case of its own gets the face colour, so the function has an answer for
    // any number.
    default: return RGB(236, 233, 224);  // faces
    }
}

// A brush looked up once for a run of pixels (the lookup finds the live object among all
// of them): whether it paints, its hatch and its colour.
struct BrushPaint {
    bool paints = false;
    int hatch = -1;  // < 0: solid
    COLORREF color = 0;
};

// Resolves a brush handle once, so that a loop over many pixels does not repeat the lookup in the
// object set. A null, dead or hollow brush leaves paints false, and the drawing calls then paint
// nothing with it.
BrushPaint PaintOf(HBRUSH brush)
{
    BrushPaint p;
    const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(brush);
    // Win32 lets callers pass a system colour index plus one in place of a brush handle. Handle 6
    // therefore means index 5, which is white. This is tested first, so such small numbers are not
    // treated as pointers.
    if (raw > 0 && raw <= 31) {
        p.paints = true;
        p.color = SystemColor(raw - 1);
    } else if (LiveObject(brush) && !brush->null) {
        p.paints = true;
        p.hatch = brush->hatch;
        p.color = brush->color;
    }
    return p;
}

// Brush colour at a device pixel; false when nothing is painted there.
bool BrushAt(HDC dc, const BrushPaint& brush, int dx, int dy, COLORREF* c)
{
    if (!brush.paints)
        return false;
    // The pattern is anchored at the brush origin in device coordinates, so it does not shift with
    // the shape being filled.
    if (brush.hatch < 0 || HatchHit(brush.hatch, dx - dc->brushOrg.x, dy - dc->brushOrg.y)) {
        *c = brush.color;
        return true;
    }
    // The gaps of a hatch take the background colour in opaque mode and stay untouched in
    // transparent mode.
    if (dc->bkMode == OPAQUE) {
        *c = dc->bkColor;
        return true;
    }
    return false;
}

// Brush output replaces the pixel whatever raster mode is set in the context; that mode acts on
// pen output, through PenDot.
void BrushPixel(const Target& t, HDC dc, const BrushPaint& brush, int dx, int dy)
{
    COLORREF c;
    if (BrushAt(dc, brush, dx, dy, &c))
        PutDevice(t, dc, dx, dy, c, R2_COPYPEN);
}

void PenDot(const Target& t, HDC dc, int dx, int dy)
{
    HPEN pen = dc->pen;
    if (!LiveObject(pen) || pen->style == PS_NULL)
        return;
    // The pen is a square block around the point. Width 3 covers offsets -1 to 1; width 2 covers
    // -1 and 0, so even widths reach one pixel further to the left and top.
    const int w = std::max(1, pen->width);
    const int lo = -(w / 2), hi = lo + w;
    for (int yy = lo; yy < hi; ++yy) {
        for (int xx = lo; xx < hi; ++xx)
            PutDevice(t, dc, dx + xx, dy + yy, pen->color, dc->rop2);
    }
}

// A line in device coordinates, end point excluded.
void DeviceLine(const Target& t, HDC dc, int x0, int y0, int x1, int y1, bool includeEnd)
{
    HPEN pen = dc->pen;
    if (!LiveObject(pen) || pen->style == PS_NULL)
        return;
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's algorithm, with dy kept negative so that one error term serves both axes. From
    // (0,0) to (3,1) it starts at 2 and visits (0,0), (1,0), (2,1) and then the end point (3,1).
    int err = dx + dy;
    int step = 0;
    for (;;) {
        const bool end = x0 == x1 && y0 == y1;
        // Leaving out the end lets joined lines share a point without drawing it twice, which
        // would cancel out under XOR or inverting modes. A line of zero length then draws nothing;
        // with includeEnd it draws one dot.
        if (end && !includeEnd)
            break;
        bool on = true;
        // Dots alternate pixel by pixel, dashes are six on and three off, and other styles draw
        // solid. The count restarts with each call, so the pattern does not continue around a
        // corner.
        if (pen->style == PS_DOT)
            on = (step % 2) == 0;
        if (pen->style == PS_DASH)
            on = (step % 9) < 6;
        if (on)
            PenDot(t, dc, x0, y0);
        ++step;
        if (end)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Pixel-centre polygon test rows: fills 'inside' for pixel x in [box.left, box.right). The
// polygons (counts[i] points each, each closed) are filled together by the fill mode.
void PolygonsMask(const POINT* points, const int* counts, int polygons, int fillMode, const RECT& box,
                  std::vector<std::uint8_t>* mask)
{
    const int w = box.right - box.left, h = box.bottom - box.top;
    mask->assign(static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h)), 0);
    std::vector<std::pair<double, int>> crossings;
    for (int y = box.top; y < box.bottom; ++y) {
        // Rows are sampled at their centre. The vertices are integers, so the sample line does not
        // pass exactly through one and no crossing is counted twice.
        const double yc = y + 0.5;
        crossings.clear();
        // The increment adds counts[p] to first before p moves on; swapping the two would add the
        // size of the wrong polygon.
        for (int p = 0, first = 0; p < polygons; first += counts[p], ++p) {
            for (int i = 0; i < counts[p]; ++i) {
                const POINT& a = points[first + i];
                const POINT& b = points[first + (i + 1) % counts[p]];
                if (a.y == b.y)
                    continue;
                const bool up = a.y < b.y;
                const double y0 = up ? a.y : b.y, y1 = up ? b.y : a.y;
                if (yc < y0 || yc >= y1)
                    continue;
                // Where the edge crosses the row centre: the edge from (0,0) to (4,8) meets row 2,
                // at height 2.5, at x = 1.25.
                const double x = a.x +
                                 (yc - a.y) * static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
                // The sign records whether the edge runs down or up, which the winding rule adds
                // up. The alternate rule uses the order of the crossings alone.
                crossings.emplace_back(x, up ? 1 : -1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            const int before = winding;
            winding += crossings[i].second;
            bool fill;
            if (fillMode == WINDING) {
                fill = winding != 0;
            } else {
                // With the crossings sorted from left to right, the spans from 0 to 1, 2 to 3 and
                // so on are inside. This counts over all polygons together, so a polygon within
                // another one cuts a hole.
                fill = (i % 2) == 0;
            }
            (void)before;
            // The last crossing has no partner on its right and so starts no span.
            if (!fill || i + 1 >= crossings.size())
                continue;
            const double from = crossings[i].first, to = crossings[i + 1].first;
            // A pixel belongs to the span when its centre lies in it, left end included and right
            // end excluded. A span from 1.25 starts at ceil(0.75) = 1, whose centre is 1.5.
            // Neighbouring shapes with a common edge therefore do not both claim a pixel.
            for (int x = std::max<int>(box.left, static_cast<int>(std::ceil(from - 0.5)));
                 x < box.right && x + 0.5 < to; ++x) {
                (*mask)[static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(x - box.left)] = 1;
            }
        }
    }
}

// The pixels inside one closed polygon.
void PolygonMask(const POINT* points, int count, int fillMode, const RECT& box, std::vector<std::uint8_t>* mask)
{
    PolygonsMask(points, &count, 1, fillMode, box, mask);
}

RECT PointsBox(const POINT* points, int count)
{
    // Starts inside out so that the first point sets all four sides. The right and bottom sides
    // lie one past the largest point: points from 3 to 7 give 3 and 8. No points give the zero
    // box.
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x + 1);
        box.bottom = std::max(box.bottom, points[i].y + 1);
    }
    if (count <= 0)
        box = RECT{0, 0, 0, 0};
    return box;
}

// Judged from the mask alone. An empty mask leaves both flags at their start values, so the test
// for an empty region has to come before the test for a full one.
int RegionType(HRGN region)
{
    bool any = false, all = true;
    for (std::uint8_t m : region->mask) {
        any = any || m;
        all = all && m;
    }
    if (!any)
        return NULLREGION;
    return all ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order; swapping them keeps the mask size from going negative. The
// mask holds one byte per pixel of the box, row by row, and its size must match the box.
void SetRegionRect(HRGN region, int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    region->box = RECT{l, t, r, b};
    region->mask.assign(static_cast<std::size_t>(r - l) * static_cast<std::size_t>(b - t), 1);
}

// The region is tracked from the start, so whoever drops it must also erase it from the object
// set. DeleteObject does both.
DmxRegion_* NewRegion()
{
    return Track(new DmxRegion_);
}

void CopyRegion(HRGN dest, HRGN src)
{
    dest->box = src->box;
    dest->mask = src->mask;
}

// Source picture of a DIB transfer.
struct DibSource {
    const std::uint8_t* bits = nullptr;
    int width = 0, height = 0, bpp = 0;
    // Tells the order of the stored rows; scanRow turns it into rows counted from the top.
    bool bottomUp = true;
    int stride = 0;
    const std::uint8_t* colors = nullptr;
    int colorSize = 4;
    int colorCount = 0;
    // The range of scans that the caller's bits really hold, in stored order. Rows outside it are
    // treated as absent.
    UINT startScan = 0, lines = 0;

    // Reads the header and keeps pointers into the caller's memory without copying, so bits and
    // info must outlive the object. It refuses null input, unknown header sizes, compressed
    // pictures, sizes outside 1 to 65535 and unusual bit depths.
    bool load(const void* b, const BITMAPINFO* info, UINT start, UINT count)
    {
        if (!b || !info)
            return false;
        const DWORD headerSize = info->bmiHeader.biSize;
        // Both header layouts begin with their own size, so this first field can be read before it
        // is known which of the two was passed.
        if (headerSize == sizeof(BITMAPCOREHEADER)) {
            const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
            width = core->bcWidth;
            height = core->bcHeight;
            bpp = core->bcBitCount;
            bottomUp = true;
            // The old core header is followed by three-byte colour entries, the newer headers by
            // four-byte ones.
            colorSize = 3;
            colorCount = bpp <= 8 ? (1 << bpp) : 0;
        } else if (headerSize >= 40) {
            width = info->bmiHeader.biWidth;
            height = std::abs(info->bmiHeader.biHeight);
            bottomUp = info->bmiHeader.biHeight > 0;
            bpp = info->bmiHeader.biBitCount;
            colorSize = 4;
            // Zero colours used means a full table, so a 4 bit picture then has 16 entries.
            colorCount = bpp <= 8 ? (info->bmiHeader.biClrUsed ? static_cast<int>(info->bmiHeader.biClrUsed)
                                                               : (1 << bpp))
                                  : 0;
            if (info->bmiHeader.biCompression != BI_RGB)
                return false;
        } else {
            return false;
        }
        // The upper limit also keeps the stride arithmetic below from overflowing an int, as 65535
        // * 32 is about two million.
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
            return false;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return false;
        colors = reinterpret_cast<const std::uint8_t*>(info) + headerSize;
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and are
        // stored in 16.
        stride = ((width * bpp + 31) / 32) * 4;
        bits = static_cast<const std::uint8_t*>(b);
        startScan = start;
        lines = count;
        return true;
    }

    // The bits of picture row y (from the top); null when the bits do not hold it.
    const std::uint8_t* scanRow(long long y) const
    {
        if (y < 0 || y >= height)
            return nullptr;
        // Bottom-up pictures number their scans from the bottom. With a height of 10, row 0 is
        // scan 9; when the bits hold scans 8 and 9, it is found one stride after the start.
        const long scan = bottomUp ? height - 1 - static_cast<long>(y) : static_cast<long>(y);
        if (scan < static_cast<long>(startScan) || scan >= static_cast<long>(startScan) + static_cast<long>(lines))
            return nullptr;
        return bits + (scan - static_cast<long>(startScan)) * static_cast<long>(stride);
    }

    // Colour of picture pixel (x, y), y from the top; false when the bits do not hold it.
    bool at(int x, int y, COLORREF* c) const
    {
        if (x < 0 || x >= width)
            return false;
        const std::uint8_t* row = scanRow(y);
        if (!row)
            return false;
        int index;
        switch (bpp) {
        case 32:
        case 24: {
            const std::uint8_t* p = row + x * (bpp / 8);
            *c = RGB(p[2], p[1], p[0]);
            return true;
        }
        case 16: {
            // Five bits for each channel, red highest, in little-endian byte order. Multiplying by
            // 255 / 31 spreads them over the full range: 31 becomes 255 and 16 becomes 131.
            const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
            *c = RGB(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            return true;
        }
        case 8: index = row[x]; break;
        // The left pixel of a pair sits in the high four bits of the byte.
        case 4: index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 15; break;
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        default: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
        }
        // An index past the colour table counts as black, which keeps the read below within the
        // table.
        if (index >= colorCount) {
            *c = 0;
            return true;
        }
        const std::uint8_t* entry = colors + index * colorSize;
        *c = RGB(entry[2], entry[1], entry[0]);
        return true;
    }
};

// Swaps the corners of a shape so that left <= right and top <= bottom.
void OrderCorners(int& left, int& top, int& right, int& bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

// Whether the context's pen draws a shape's outline.
bool DrawsOutline(HDC dc)
{
    return LiveObject(dc->pen) && dc->pen->style != PS_NULL;
}

}  // namespace

namespace dmxwin {
namespace internal {

bool IsLiveDC(HDC dc)
{
    return dc && G().dcs.count(dc) != 0;
}

namespace {

// Takes logical coordinates and an already resolved target. Callers filter out an alpha of zero or
// less, as the mix expects a positive weight; 255 and above replaces the pixel.
void BlendInto(const Target& t, HDC dc, int x, int y, COLORREF color, int alpha)
{
    std::uint8_t* p = PixelAt(t, dc, DX(dc, x), DY(dc, y));
    if (!p)
        return;
    if (alpha >= 255) {
        WriteAt(p, color);
        return;
    }
    const COLORREF old = ReadAt(p);
    // Adding 127 rounds to the nearest value: half cover, alpha 128, of 255 over 0 gives 32767 /
    // 255 = 128.
    auto mix = [alpha](int a, int b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
    WriteAt(p, RGB(mix(GetRValue(old), GetRValue(color)), mix(GetGValue(old), GetGValue(color)),
                   mix(GetBValue(old), GetBValue(color))));
}

}  // namespace

// Resolves the context again for each pixel, which suits single pixels; PixelBlender does that
// step once for a whole run.
void BlendPixel(HDC dc, int x, int y, COLORREF color, int alpha)
{
    Target t;
    if (alpha <= 0 || !Resolve(dc, &t))
        return;
    BlendInto(t, dc, x, y, color, alpha);
}

// Resolves the context once and keeps the result, or null when there is nothing to draw on, in
// which case blend does nothing. While the blender lives, the context must stay alive and its
// pixel memory in place: another bitmap selected meanwhile is not noticed, though changes of clip
// and origin are.
PixelBlender::PixelBlender(HDC dc) : dc_(dc), target_(nullptr)
{
    Target* t = new Target;
    if (Resolve(dc, t)) {
        target_ = t;
    } else {
        delete t;
    }
}

PixelBlender::~PixelBlender()
{
    delete static_cast<Target*>(target_);
}

void PixelBlender::blend(int x, int y, COLORREF color, int alpha)
{
    if (target_ && alpha > 0)
        BlendInto(*static_cast<Target*>(target_), dc_, x, y, color, alpha);
}

HFONT DefaultGuiFont()
{
    return static_cast<HFONT>(Stock(DEFAULT_GUI_FONT));
}

void ResetGdi()
{
    // Works on a copy because DeleteDC erases from the set, which would invalidate an iterator
    // over it. Pens, brushes, fonts and bitmaps are left alive.
    std::vector<HDC> dcs(G().dcs.begin(), G().dcs.end());
    for (HDC dc : dcs)
        DeleteDC(dc);
}

}  // namespace internal

// Describes the raw pixel memory behind a context. The address is the start of storage, so for a
// bottom-up bitmap it is the bottom row, and out is left unwritten on failure.
bool GetDCPixels(HDC dc, DCPixels* out)
{
    Target t;
    if (!out || !Resolve(dc, &t))
        return false;
    out->address = t.base;
    out->size = static_cast<std::size_t>(t.stride) * static_cast<std::size_t>(t.height);
    out->width = t.width;
    out->height = t.height;
    out->stride = t.stride;
    out->bitsPerPixel = t.bpp;
    out->bottomUp = t.bottomUp;
    out->originX = t.ox;
    out->originY = t.oy;
    out->clip = t.bounds;
    return true;
}

bool WindowPixel(HWND window, int x, int y, std::uint32_t* rgb)
{
    HWND top = internal::TopLevelOf(window);
    if (!top)
        return false;
    int ox = 0, oy = 0;
    // Coordinates of a child window count from its client area and are moved into the surface
    // here. For a top-level window they are surface coordinates already, with the frame included.
    if (top != window)
        internal::ClientPlacement(window, &ox, &oy, nullptr);
    x += ox;
    y += oy;
    if (x < 0 || y < 0 || x >= top->surface.width || y >= top->surface.height)
        return false;
    // Surface pixels hold red in the high colour byte, the reverse of a COLORREF; ScreenPixel
    // swaps them. The unused top byte is cleared.
    if (rgb)
        *rgb = top->surface.pixels[static_cast<std::size_t>(y) * top->surface.width + x] & 0x00FFFFFF;
    return true;
}

}  // namespace dmxwin

// ---- Device contexts --------------------------------------------------------------------

namespace {

HDC NewDC(DmxDC_::Kind kind, HWND window)
{
    static unsigned made = 0;
    DmxDC_* dc = new DmxDC_;
    // Serials start at 1, which leaves 0 free for DeviceContextSerial to answer for a dead
    // context.
    dc->serial = ++made;
    dc->kind = kind;
    dc->window = window;
    dc->pen = static_cast<HPEN>(Stock(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    dc->bitmap = kind == DmxDC_::Memory ? DefaultBitmap() : nullptr;
    G().dcs.insert(dc);
    return dc;
}

// The clip region belongs to its context. It is erased from the object set before it is deleted,
// so no stale address stays listed. Selected pens, brushes, fonts and bitmaps are not owned and
// survive.
void FreeDC(HDC dc)
{
    if (!dmxwin::internal::IsLiveDC(dc))
        return;
    if (dc->clip) {
        G().objects.erase(dc->clip);
        delete dc->clip;
    }
    G().dcs.erase(dc);
    delete dc;
}

// Walks all live contexts. Clip regions need no test here, because selecting a region stores a
// copy of it.
bool SelectedAnywhere(const void* object)
{
    for (HDC dc : G().dcs) {
        if (dc->pen == object || dc->brush == object || dc->font == object || dc->bitmap == object)
            return true;
    }
    return false;
}

}  // namespace

// A null window gives a screen context, which has no pixel memory: drawing on it has no effect,
// while GetPixel can read from it. A dead window gives null.
HDC GetDC(HWND window)
{
    if (window && !dmxwin::internal::IsLiveWindow(window))
        return nullptr;
    HDC dc = NewDC(window ? DmxDC_::Window : DmxDC_::Screen, window);
    // A font set on the window takes the place of the stock system font that NewDC selected.
    if (window && window->font)
        dc->font = window->font;
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    // Memory contexts are refused here and have to be ended with DeleteDC.
    if (!dmxwin::internal::IsLiveDC(dc) || dc->kind == DmxDC_::Memory)
        return 0;
    FreeDC(dc);
    return 1;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    if (!dmxwin::internal::IsLiveWindow(window))
        return nullptr;
    HDC dc = GetDC(window);
    dc->paint = true;
    const bool erase = window->eraseNeeded;
    // The flags are cleared before the erase message is sent, so an invalidation made by its
    // handler stays set for the next paint instead of being lost.
    window->invalid = false;
    window->eraseNeeded = false;
    BOOL erased = FALSE;
    if (erase)
        erased = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    if (paint) {
        std::memset(paint, 0, sizeof *paint);
        paint->hdc = dc;
        // Tells the painter to erase the background itself: set when erasing was due and the
        // window procedure answered 0 to the message.
        paint->fErase = erase && !erased;
        GetClientRect(window, &paint->rcPaint);
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint && dmxwin::internal::IsLiveDC(paint->hdc))
        ReleaseDC(window, paint->hdc);
    return TRUE;
}

// The reference context has no influence, since the pixel format comes from the bitmap selected
// later.
HDC CreateCompatibleDC(HDC)
{
    return NewDC(DmxDC_::Memory, nullptr);
}

unsigned dmxwin::DeviceContextSerial(HDC dc)
{
    return dmxwin::internal::IsLiveDC(dc) ? dc->serial : 0;
}

BOOL DeleteDC(HDC dc)
{
    if (!dmxwin::internal::IsLiveDC(dc))
        return FALSE;
    FreeDC(dc);
    return TRUE;
}

HWND WindowFromDC(HDC dc)
{
    return dmxwin::internal::IsLiveDC(dc) ? dc->window : nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    // The answers describe one fixed 32 bit display and are the same for each context, even a dead
    // one.
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0200 | 0x0800;
    default: (void)dc; return 0;
    }
}

// ---- Objects ----------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    // Answers null without changing anything when either handle is dead. On success the previous
    // object is returned, so that the caller can put it back.
    if (!dmxwin::internal::IsLiveDC(dc) || !LiveObject(object))
        return nullptr;
    auto* o = static_cast<GdiObject*>(object);
    HGDIOBJ previous = nullptr;
    switch (o->kind) {
    case dmxwin::internal::kPen:
        previous = dc->pen;
        dc->pen = static_cast<HPEN>(o);
        break;
    case dmxwin::internal::kBrush:
        previous = dc->brush;
        dc->brush = static_cast<HBRUSH>(o);
        break;
    case dmxwin::internal::kFont:
        previous = dc->font;
        dc->font = static_cast<HFONT>(o);
        break;
    case dmxwin::internal::kBitmap:
        // Window and screen contexts have no bitmap to exchange, so the call fails and leaves them
        // as they are.
        if (dc->kind != DmxDC_::Memory)
            return nullptr;
        previous = dc->bitmap;
        dc->bitmap = static_cast<HBITMAP>(o);
        break;
    case dmxwin::internal::kRegion:
        // Regions differ from the other kinds: the context takes a copy, and the answer is the
        // region type rather than an old handle, so it must not be selected back or deleted.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(o))));
    }
    return previous;
}

// Stock objects report success but stay. Other objects are erased from the set first and then
// deleted through the base pointer, which requires GdiObject to have a virtual destructor.
BOOL DeleteObject(HGDIOBJ object)
{
    if (!LiveObject(object))
        return FALSE;
    auto* o = static_cast<GdiObject*>(object);
    if (o->stock)
        return TRUE;
    if (SelectedAnywhere(object))
        return FALSE;  // still selected: Win32 leaves it alone too
    G().objects.erase(o);
    delete o;
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    // Slot 19 is the internal default bitmap; asking for -1 instead makes Stock answer null, so it
    // is not handed out.
    return Stock(index == 19 ? -1 : index);
}

// A null buffer asks for the size needed. A buffer that is too small, and kinds other than bitmaps
// and fonts, answer 0.
int GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    if (!LiveObject(object))
        return 0;
    auto* o = static_cast<GdiObject*>(object);
    if (o->kind == dmxwin::internal::kBitmap) {
        if (!out)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        auto* b = static_cast<HBITMAP>(o);
        // A DIB section with enough room gets the larger structure; with a smaller buffer it falls
        // through to the plain BITMAP below.
        if (b->section && size >= static_cast<int>(sizeof(DIBSECTION))) {
            DIBSECTION ds{};
            ds.dsBm.bmWidth = b->header.biWidth;
            // The height reported here is positive in either case. The row order can be told from
            // the sign in dsBmih, which keeps the original header.
            ds.dsBm.bmHeight = std::abs(b->header.biHeight);
            ds.dsBm.bmWidthBytes = b->stride;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = b->header.biBitCount;
            // Points into the bitmap's own storage, so it is valid as long as the bitmap lives.
            ds.dsBm.bmBits = b->pixels.data();
            ds.dsBmih = b->header;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(b->pixels.size());
            std::memcpy(out, &ds, sizeof ds);
            return sizeof ds;
        }
        BITMAP bm{};
        bm.bmWidth = b->header.biWidth;
        bm.bmHeight = std::abs(b->header.biHeight);
        bm.bmWidthBytes = b->stride;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = b->header.biBitCount;
        bm.bmBits = b->pixels.data();
        std::memcpy(out, &bm, sizeof bm);
        return sizeof bm;
    }
    if (o->kind == dmxwin::internal::kFont) {
        if (!out)
            return sizeof(LOGFONTA);
        if (size < static_cast<int>(sizeof(LOGFONTA)))
            return 0;
        std::memcpy(out, &static_cast<HFONT>(o)->log, sizeof(LOGFONTA));
        return sizeof(LOGFONTA);
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    DmxPen_* pen = new DmxPen_;
    pen->style = style;
    // A width of 0 or less becomes the thinnest pen of one pixel.
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0x00FFFFFF;
    return Track(pen);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    DmxBrush_* brush = new DmxBrush_;
    brush->color = color & 0x00FFFFFF;
    return Track(brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    // Hatch numbers out of range are refused; a negative one would otherwise read as a solid
    // brush.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    DmxBrush_* brush = new DmxBrush_;
    brush->color = color & 0x00FFFFFF;
    brush->hatch = hatch;
    return Track(brush);
}

HFONT CreateFontIndirectA(const LOGFONTA* log)
{
    if (!log)
        return nullptr;
    DmxFont_* font = new DmxFont_;
    font->log = *log;
    // The caller's name may fill the array without a terminator, so the last byte is forced to
    // zero.
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return Track(font);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    log.lfItalic = static_cast<BYTE>(italic != 0);
    log.lfUnderline = static_cast<BYTE>(underline != 0);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) {
        // Copies at most one byte less than the array holds. The structure was zeroed above, so
        // the name stays terminated even when it is cut off.
        std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    }
    return CreateFontIndirectA(&log);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // Cleared first, so that each failure below leaves the caller with null instead of an old
    // pointer.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biSize < 40 || info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const long width = h.biWidth, height = std::labs(h.biHeight);
    const int bpp = h.biBitCount;
    // The limits bound the size arithmetic. Zero width or height passes and gives a bitmap without
    // pixels, for which bits stays null.
    if (width < 0 || height < 0 || width > 32768 || height > 32768 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DmxBitmap_* b = new DmxBitmap_;
    b->header = h;
    b->header.biSize = 40;
    b->stride = static_cast<int>(((width * bpp + 31) / 32) * 4);
    // A large bitmap may fail to allocate. The exception is caught here and becomes a null result
    // with an error code, since callers of this interface expect no C++ exceptions.
    try {
        b->pixels.assign(static_cast<std::size_t>(b->stride) * static_cast<std::size_t>(height), 0);
        if (bpp <= 8) {
            // A count of 0 stands for the full table, 1 << bpp entries, and a given count is cut
            // to 256. The caller must supply that many colours after the header.
            const int count = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 256)) : (1 << bpp);
            b->colors.assign(info->bmiColors, info->bmiColors + count);
        }
    } catch (...) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The caller writes to this memory directly, so the pixel vector must not be resized after
    // this point.
    if (bits)
        *bits = b->pixels.empty() ? nullptr : b->pixels.data();
    b->section = true;
    return Track(b);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // The negative height asks for rows stored from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    // Without the section mark GetObjectA answers with the plain BITMAP, even for a larger buffer.
    if (bitmap)
        bitmap->section = false;
    return bitmap;
}

// ---- State ------------------------------------------------------------------------------

#define DC_OR(value)                     \
    if (!dmxwin::internal::IsLiveDC(dc)) \
    return value

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    // DC_OR leaves the enclosing function with the given value when the context is not live. It
    // needs a parameter named dc, and it expands to a bare if, so it must stand as a statement of
    // its own.
    DC_OR(CLR_INVALID);
    COLORREF old = dc->bkColor;
    dc->bkColor = color & 0x00FFFFFF;
    return old;
}
COLORREF GetBkColor(HDC dc)
{
    DC_OR(CLR_INVALID);
    return dc->bkColor;
}
int SetBkMode(HDC dc, int mode)
{
    DC_OR(0);
    // An unknown mode is refused with 0 and the old one stays, so BrushAt can rely on one of the
    // two values.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}
int GetBkMode(HDC dc)
{
    DC_OR(0);
    return dc->bkMode;
}
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DC_OR(CLR_INVALID);
    COLORREF old = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return old;
}
COLORREF GetTextColor(HDC dc)
{
    DC_OR(CLR_INVALID);
    return dc->textColor;
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    DC_OR(FALSE);
    if (old)
        *old = dc->brushOrg;
    // Kept in device coordinates, unlike the window origin, because BrushAt subtracts it from
    // device pixels.
    dc->brushOrg = POINT{x, y};
    return TRUE;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    DC_OR(FALSE);
    if (old)
        *old = dc->windowOrg;
    // The logical point that falls on device (0, 0). Clip regions are held in device coordinates
    // and do not move with it.
    dc->windowOrg = POINT{x, y};
    return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT out)
{
    DC_OR(FALSE);
    if (out)
        *out = dc->windowOrg;
    return TRUE;
}
int SetROP2(HDC dc, int mode)
{
    DC_OR(0);
    int old = dc->rop2;
    dc->rop2 = mode;
    return old;
}
int SetPolyFillMode(HDC dc, int mode)
{
    DC_OR(0);
    int old = dc->fillMode;
    // Anything but WINDING is stored as ALTERNATE, so the fill code has two cases to handle.
    dc->fillMode = mode == WINDING ? WINDING : ALTERNATE;
    return old;
}

// ---- Drawing ----------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    DC_OR(FALSE);
    if (old)
        *old = dc->position;
    dc->position = POINT{x, y};
    // Each move begins a new figure in the open path. Points are recorded in logical coordinates
    // and converted when the path is drawn.
    if (dc->inPath)
        dc->path.push_back({dc->position});
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DC_OR(FALSE);
    if (dc->inPath) {
        // A path that starts without a move takes the current position as its first point.
        if (dc->path.empty())
            dc->path.push_back({dc->position});
        dc->path.back().push_back(POINT{x, y});
    } else {
        Target t;
        // The end point is left for the next line to draw. The position moves on below even when
        // the context has nothing to draw on.
        if (Resolve(dc, &t))
            DeviceLine(t, dc, DX(dc, dc->position.x), DY(dc, dc->position.y), DX(dc, x), DY(dc, y), false);
    }
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle)
{
    DC_OR(FALSE);
    // A line from the current position to the arc's start, then the arc (counter-clockwise on
    // the screen for a positive sweep) in short lines; the position ends at the arc's end.
    const double kDegree = 3.14159265358979323846 / 180.0;
    // One step for each five degrees but at least eight: a sweep of 90 degrees makes 18 short
    // lines.
    const int steps = std::max(8, static_cast<int>(std::fabs(sweepAngle) / 5.0f));
    // The cap keeps the rounded coordinates well within an int and the lines to a bounded length.
    const double r = static_cast<double>(std::min<DWORD>(radius, 1u << 20));
    for (int i = 0; i <= steps; ++i) {
        const double a = (startAngle + sweepAngle * i / steps) * kDegree;
        LineTo(dc, static_cast<int>(std::lround(x + r * std::cos(a))),
               static_cast<int>(std::lround(y - r * std::sin(a))));
    }
    return TRUE;
}

BOOL BeginPath(HDC dc)
{
    DC_OR(FALSE);
    // Starting a path discards one that was recorded before but never drawn.
    dc->inPath = true;
    dc->path.clear();
    return TRUE;
}

BOOL EndPath(HDC dc)
{
    DC_OR(FALSE);
    if (!dc->inPath)
        return FALSE;
    dc->inPath = false;
    return TRUE;
}

BOOL StrokeAndFillPath(HDC dc)
{
    DC_OR(FALSE);
    // The path must have been ended first; an open one is refused and kept.
    if (dc->inPath)
        return FALSE;
    // Each figure closed by a line back to its start: filled with the brush, outlined with the pen.
    std::vector<std::vector<POINT>> figures;
    // Swapping empties the context's path, so a path can be drawn once.
    figures.swap(dc->path);
    // Figures with a single point, such as the one left by a final MoveToEx, have nothing to draw
    // and are skipped.
    for (const std::vector<POINT>& figure : figures)
        if (figure.size() >= 2)
            Polygon(dc, figure.data(), static_cast<int>(figure.size()));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DC_OR(FALSE);
    Target t;
    if (!Resolve(dc, &t))
        return TRUE;
    OrderCorners(left, top, right, bottom);
    const bool pen = DrawsOutline(dc);
    // Without an outline the shape is one pixel smaller at the right and bottom. For 0 to 10 the
    // brush covers 0 to 9 with a pen, which then draws over the border, and 0 to 8 without one.
    const int r = pen ? right : right - 1, b = pen ? bottom : bottom - 1;
    const BrushPaint paint = PaintOf(dc->brush);
    for (int y = top; y < b; ++y) {
        for (int x = left; x < r; ++x)
            BrushPixel(t, dc, paint, DX(dc, x), DY(dc, y));
    }
    if (pen) {
        // Right and bottom are exclusive, so the outline runs through the last pixel before them.
        const int l = DX(dc, left), tp = DY(dc, top), rr = DX(dc, right) - 1, bb = DY(dc, bottom) - 1;
        DeviceLine(t, dc, l, tp, rr, tp, true);
        DeviceLine(t, dc, rr, tp, rr, bb, true);
        DeviceLine(t, dc, rr, bb, l, bb, true);
        DeviceLine(t, dc, l, bb, l, tp, true);
    }
    return TRUE;
}

namespace {

// Paints the pixels of a box that a shape test accepts: the outer ones (a neighbour outside)
// with the pen when the context draws outlines, the rest with the brush.
template <typename Inside>
void PaintShape(const Target& t, HDC dc, int left, int top, int right, int bottom, Inside inside)
{
    // The test is asked about each pixel and its four neighbours, so it also gets points one step
    // outside the box and must answer false there. Ellipse does so through its formula, RoundRect
    // by an explicit check.
    const bool pen = DrawsOutline(dc);
    const BrushPaint paint = PaintOf(dc->brush);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge && pen) {
                PenDot(t, dc, DX(dc, x), DY(dc, y));
            } else {
                BrushPixel(t, dc, paint, DX(dc, x), DY(dc, y));
            }
        }
    }
}

}  // namespace

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    DC_OR(FALSE);
    Target t;
    if (!Resolve(dc, &t))
        return TRUE;
    OrderCorners(left, top, right, bottom);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    // An empty box ends here, before the divisions by the radii.
    if (rx <= 0 || ry <= 0)
        return TRUE;
    PaintShape(t, dc, left, top, right, bottom, [&](int x, int y) {
        // Pixels are judged by their centre. In a box of 4 x 4, pixel (0,0) gives 0.75 squared
        // twice, 1.125, and so lies outside.
        const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    });
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    DC_OR(FALSE);
    Target t;
    if (!Resolve(dc, &t))
        return TRUE;
    OrderCorners(left, top, right, bottom);
    if (right <= left || bottom <= top)
        return TRUE;
    // Corner ellipses of width x height, no larger than the rectangle.
    const double rx = std::min(std::abs(width), right - left) / 2.0,
                 ry = std::min(std::abs(height), bottom - top) / 2.0;
    PaintShape(t, dc, left, top, right, bottom, [&](int x, int y) {
        // PaintShape asks about neighbours beyond the box; without this check the straight sides
        // would have no edge pixels.
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        // Without a corner size the shape is a plain rectangle, and the divisions below are
        // avoided.
        if (rx <= 0 || ry <= 0)
            return true;
        const double px = x + 0.5, py = y + 0.5;
        // Picks the centre of the nearest corner ellipse, or the point itself between the corners,
        // where the distance becomes 0. With sides at 0 and 20 and a radius of 4, 1.5 is measured
        // from 4, while 10.5 counts as inside.
        const double cx = px < left + rx ? left + rx : (px > right - rx ? right - rx : px);
        const double cy = py < top + ry ? top + ry : (py > bottom - ry ? bottom - ry : py);
        const double u = (px - cx) / rx, v = (py - cy) / ry;
        return u * u + v * v <= 1.0;
    });
    return TRUE;
}

namespace {

// Polygons filled together with the brush by the fill mode, then each outlined closed with the pen.
void DrawPolygons(HDC dc, const POINT* points, const int* counts, int polygons)
{
    Target t;
    if (!Resolve(dc, &t))
        return;
    int total = 0;
    const BrushPaint paint = PaintOf(dc->brush);
    for (int p = 0; p < polygons; ++p)
        total += counts[p];
    // One box covers the points of all polygons, as they have to be filled together for their
    // overlaps to follow the fill mode.
    const RECT box = PointsBox(points, total);
    std::vector<std::uint8_t> mask;
    PolygonsMask(points, counts, polygons, dc->fillMode, box, &mask);
    const int w = box.right - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (mask[static_cast<std::size_t>(y - box.top) * w + (x - box.left)]) {
                BrushPixel(t, dc, paint, DX(dc, x), DY(dc, y));
            }
        }
    }
    // The outlines come after the fill, so the pen stays visible on top of the brush.
    for (int p = 0, first = 0; p < polygons; first += counts[p], ++p) {
        for (int i = 0; i < counts[p]; ++i) {
            const POINT& a = points[first + i];
            // The remainder leads from the last point back to the first. Callers ensure at least
            // two points per polygon, so the divisor is not zero.
            const POINT& b = points[first + (i + 1) % counts[p]];
            DeviceLine(t, dc, DX(dc, a.x), DY(dc, a.y), DX(dc, b.x), DY(dc, b.y), true);
        }
    }
}

// The points of an elliptical arc inside a box, from the ray through (xStart, yStart) to the
// ray through (xEnd, yEnd), counter-clockwise as seen on the screen; the same ray twice makes
// a full turn.
std::vector<POINT> ArcPoints(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    OrderCorners(left, top, right, bottom);
    // The outline runs through the box's pixels left .. right - 1 and top .. bottom - 1, as the
    // outline of the ellipse in that box does.
    const double cx = (static_cast<double>(left) + right - 1) / 2.0,
                 cy = (static_cast<double>(top) + bottom - 1) / 2.0;
    // The last pixel lies one before the right side: a box from 0 to 11 has its centre at 5 and a
    // radius of 5, so the outline spans 0 to 10.
    const double rx = (static_cast<double>(right) - left - 1) / 2.0,
                 ry = (static_cast<double>(bottom) - top - 1) / 2.0;
    std::vector<POINT> points;
    // A box one pixel wide or high has no radius and gives no points, which Arc takes as nothing
    // to draw.
    if (rx <= 0 || ry <= 0)
        return points;
    const double kTurn = 2.0 * 3.14159265358979323846;
    // Angles of the ellipse's parameter, y up: a ray's direction (dx, -dy) scaled to the unit circle.
    auto angle = [&](int x, int y) { return std::atan2(-(y - cy) / ry, (x - cx) / rx); };
    const double from = angle(xStart, yStart);
    double sweep = angle(xEnd, yEnd) - from;
    // Brings the sweep to a positive angle: from 90 to 0 degrees is -90 and becomes 270. Equal
    // rays give 0 and become a full turn; the small threshold absorbs rounding.
    while (sweep <= 1e-12)
        sweep += kTurn;
    // A full turn takes 72 steps of five degrees, smaller arcs proportionally fewer, but at least
    // eight.
    const int steps = std::max(8, static_cast<int>(sweep / kTurn * 72.0));
    const double limit = static_cast<double>(1 << 20);
    for (int i = 0; i <= steps; ++i) {
        const double a = from + sweep * i / steps;
        // Limits the coordinates so that rounding fits an int and the line loops stay bounded for
        // huge boxes.
        const double x = std::max(-limit, std::min(limit, cx + rx * std::cos(a)));
        const double y = std::max(-limit, std::min(limit, cy - ry * std::sin(a)));
        points.push_back(POINT{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
    }
    return points;
}

}  // namespace

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    DC_OR(FALSE);
    if (!points || count < 2)
        return FALSE;
    DrawPolygons(dc, points, &count, 1);
    return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    DC_OR(FALSE);
    if (!points || !counts || polygons < 1)
        return FALSE;
    // All counts are checked before anything is drawn, so a bad one leaves the picture unchanged.
    // The lower limit also protects the remainder by the count in DrawPolygons.
    for (int p = 0; p < polygons; ++p)
        if (counts[p] < 2 || counts[p] > (1 << 24))
            return FALSE;
    DrawPolygons(dc, points, counts, polygons);
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DC_OR(FALSE);
    const std::vector<POINT> points = ArcPoints(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (points.empty())
        return TRUE;
    // In a path the arc is a figure of its own; the current position does not move.
    if (dc->inPath) {
        dc->path.push_back(points);
        // Opens a fresh figure at the unchanged position; otherwise the next LineTo would continue
        // the arc's own figure.
        dc->path.push_back({dc->position});
        return TRUE;
    }
    Target t;
    if (!Resolve(dc, &t))
        return TRUE;
    // Each segment leaves its end to the next one, so shared points are drawn once, and the end of
    // the whole arc is not drawn.
    for (std::size_t i = 1; i < points.size(); ++i)
        DeviceLine(t, dc, DX(dc, points[i - 1].x), DY(dc, points[i - 1].y), DX(dc, points[i].x),
                   DY(dc, points[i].y), false);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DC_OR(0);
    Target t;
    if (!rect || !Resolve(dc, &t))
        return 0;
    // Only the part over the surface is walked, so a huge rectangle costs no more than the
    // surface. Coordinates are widened: logical values near the int limits stay ordered.
    const long long orgX = static_cast<long long>(dc->windowOrg.x) - t.ox;
    // Turns surface coordinates back into logical ones. With an origin of 10 and a surface offset
    // of 3 the sum is 7: logical 7 is device -3, which is surface 0.
    const long long orgY = static_cast<long long>(dc->windowOrg.y) - t.oy;
    const long long left = std::max<long long>(rect->left, t.bounds.left + orgX);
    const long long right = std::min<long long>(rect->right, t.bounds.right + orgX);
    const long long top = std::max<long long>(rect->top, t.bounds.top + orgY);
    const long long bottom = std::min<long long>(rect->bottom, t.bounds.bottom + orgY);
    const BrushPaint paint = PaintOf(brush);
    // A brush that paints nothing still counts as success.
    if (!paint.paints)
        return 1;
    if (paint.hatch < 0 && !dc->clip) {
        // A solid brush without a clip region writes whole rows (the bounds above keep them
        // on the surface).
        const int bytes = t.bpp / 8;
        for (long long y = top; y < bottom; ++y) {
            const int sy = DY(dc, static_cast<int>(y)) + t.oy;
            const int row = t.bottomUp ? t.height - 1 - sy : sy;
            std::uint8_t* p = t.base + static_cast<std::ptrdiff_t>(row) * t.stride +
                              static_cast<std::ptrdiff_t>(DX(dc, static_cast<int>(left)) + t.ox) * bytes;
            for (long long x = left; x < right; ++x, p += bytes)
                WriteAt(p, paint.color);
        }
        return 1;
    }
    // Hatched brushes and clipped contexts need a decision for each pixel, so they take the slower
    // path.
    for (long long y = top; y < bottom; ++y) {
        for (long long x = left; x < right; ++x)
            BrushPixel(t, dc, paint, DX(dc, static_cast<int>(x)), DY(dc, static_cast<int>(y)));
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DC_OR(0);
    Target t;
    if (!rect || !Resolve(dc, &t) || rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;
    const BrushPaint paint = PaintOf(brush);
    for (int x = rect->left; x < rect->right; ++x) {
        BrushPixel(t, dc, paint, DX(dc, x), DY(dc, rect->top));
        // A frame one pixel high has the same top and bottom row, which is then painted once.
        if (rect->bottom - 1 != rect->top)
            BrushPixel(t, dc, paint, DX(dc, x), DY(dc, rect->bottom - 1));
    }
    // Starts below the top row and stops above the bottom one, as the corners were painted with
    // the rows.
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        BrushPixel(t, dc, paint, DX(dc, rect->left), DY(dc, y));
        if (rect->right - 1 != rect->left)
            BrushPixel(t, dc, paint, DX(dc, rect->right - 1), DY(dc, y));
    }
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    DC_OR(FALSE);
    Target t;
    if (!rect || !Resolve(dc, &t))
        return FALSE;
    // Inverting is its own undo, so a second call with the same rectangle restores the picture.
    for (int y = rect->top; y < rect->bottom; ++y) {
        for (int x = rect->left; x < rect->right; ++x)
            PutDevice(t, dc, DX(dc, x), DY(dc, y), 0, R2_NOT);
    }
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DC_OR(FALSE);
    Target t;
    if (!rect || !Resolve(dc, &t) || rect->right <= rect->left || rect->bottom <= rect->top)
        return FALSE;
    auto dot = [&](int x, int y) {
        // Inverts each second pixel in a checkerboard of logical coordinates, so a second call
        // with the same rectangle removes the focus mark.
        if (((x + y) & 1) == 0)
            PutDevice(t, dc, DX(dc, x), DY(dc, y), 0, R2_NOT);
    };
    for (int x = rect->left; x < rect->right; ++x) {
        dot(x, rect->top);
        // This check is needed for correctness here: inverting the same row twice would make it
        // vanish.
        if (rect->bottom - 1 != rect->top)
            dot(x, rect->bottom - 1);
    }
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        dot(rect->left, y);
        if (rect->right - 1 != rect->left)
            dot(rect->right - 1, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DC_OR(CLR_INVALID);
    Target t;
    if (!Resolve(dc, &t))
        return CLR_INVALID;
    std::uint8_t* p = PixelAt(t, dc, DX(dc, x), DY(dc, y));
    // A pixel outside the clip region or the surface is reported as CLR_INVALID, not as success.
    if (!p)
        return CLR_INVALID;
    WriteAt(p, color);
    return color & 0x00FFFFFF;
}

namespace {

// The colour of the desktop where no window is.
const COLORREF kDesktopColor = RGB(0x3A, 0x6E, 0xA5);

// What the screen shows at a point: the front visible top-level window there, frame and client
// area, else the desktop; CLR_INVALID off the screen.
COLORREF ScreenPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= GetSystemMetrics(SM_CXSCREEN) || y >= GetSystemMetrics(SM_CYSCREEN))
        return CLR_INVALID;
    HWND top = dmxwin::internal::TopLevelOf(WindowFromPoint(POINT{x, y}));
    if (!top)
        return kDesktopColor;
    RECT r;
    GetWindowRect(top, &r);
    std::uint32_t rgb = 0;
    // The surface covers the frame too, so the point is measured from the corner of the window
    // rectangle, not from the client area.
    if (!dmxwin::WindowPixel(top, x - r.left, y - r.top, &rgb))
        return kDesktopColor;
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

COLORREF GetPixel(HDC dc, int x, int y)
{
    DC_OR(CLR_INVALID);
    // A screen context has no pixel memory and would fail in Resolve, so its pixels are put
    // together from the windows. The window origin is not applied there.
    if (dc->kind == DmxDC_::Screen)
        return ScreenPixel(x, y);
    Target t;
    if (!Resolve(dc, &t))
        return CLR_INVALID;
    std::uint8_t* p = PixelAt(t, dc, DX(dc, x), DY(dc, y));
    return p ? ReadAt(p) : CLR_INVALID;
}

// ---- Regions and clipping ---------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    HRGN region = NewRegion();
    SetRegionRect(region, left, top, right, bottom);
    return region;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 3)
        return nullptr;
    HRGN region = NewRegion();
    region->box = PointsBox(points, count);
    PolygonMask(points, count, fillMode == WINDING ? WINDING : ALTERNATE, region->box, &region->mask);
    return region;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    // The second source may be null when the mode is a plain copy, as it is not read then.
    if (!LiveObject(dest) || !LiveObject(a) || (mode != RGN_COPY && !LiveObject(b)))
        return ERROR;
    if (mode == RGN_COPY) {
        // Goes through a copy, so the destination may be the source itself.
        DmxRegion_ copy = *a;
        CopyRegion(dest, &copy);
        return RegionType(dest);
    }
    RECT box;
    // The result covers the union of both boxes in each mode, even when fewer cells are set: 0 to
    // 10 AND 5 to 20 gives a box of 0 to 20 with 5 to 9 set. GetRgnBox searches for the tight box.
    box.left = std::min(a->box.left, b->box.left);
    box.top = std::min(a->box.top, b->box.top);
    box.right = std::max(a->box.right, b->box.right);
    box.bottom = std::max(a->box.bottom, b->box.bottom);
    const int w = std::max<LONG>(0, box.right - box.left), h = std::max<LONG>(0, box.bottom - box.top);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool ia = a->contains(box.left + x, box.top + y), ib = b->contains(box.left + x, box.top + y);
            bool in = false;
            switch (mode) {
            case RGN_AND: in = ia && ib; break;
            case RGN_OR: in = ia || ib; break;
            case RGN_XOR: in = ia != ib; break;
            case RGN_DIFF: in = ia && !ib; break;
            default: return ERROR;
            }
            mask[static_cast<std::size_t>(y) * w + x] = in ? 1 : 0;
        }
    }
    dest->box = box;
    // The destination is changed only after the whole mask is built, so it may also be one of the
    // sources, as the clip calls below do.
    dest->mask.swap(mask);
    return RegionType(dest);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    if (!LiveObject(region))
        return ERROR;
    // The mask is relative to the box, so moving the box moves the region.
    region->box.left += dx;
    region->box.right += dx;
    region->box.top += dy;
    region->box.bottom += dy;
    return RegionType(region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    return LiveObject(region) && region->contains(x, y);
}

int GetRgnBox(HRGN region, LPRECT box)
{
    if (!LiveObject(region) || !box)
        return ERROR;
    // The stored box may be wider than the set cells, so the tight one is searched for. It starts
    // inside out and stays so when no cell is set, which the check after the loop turns into the
    // zero box.
    RECT tight{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = region->box.top; y < region->box.bottom; ++y) {
        for (int x = region->box.left; x < region->box.right; ++x) {
            if (!region->contains(x, y))
                continue;
            tight.left = std::min<LONG>(tight.left, x);
            tight.top = std::min<LONG>(tight.top, y);
            tight.right = std::max<LONG>(tight.right, x + 1);
            tight.bottom = std::max<LONG>(tight.bottom, y + 1);
        }
    }
    if (tight.left > tight.right)
        tight = RECT{0, 0, 0, 0};
    *box = tight;
    return RegionType(region);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    DC_OR(FALSE);
    Target t;
    if (!LiveObject(region) || !Resolve(dc, &t))
        return FALSE;
    const BrushPaint paint = PaintOf(brush);
    // The region is read in logical coordinates here, while a region selected as a clip is taken
    // in device coordinates.
    for (int y = region->box.top; y < region->box.bottom; ++y) {
        for (int x = region->box.left; x < region->box.right; ++x) {
            if (region->contains(x, y))
                BrushPixel(t, dc, paint, DX(dc, x), DY(dc, y));
        }
    }
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    DC_OR(FALSE);
    Target t;
    if (!LiveObject(region) || !Resolve(dc, &t))
        return FALSE;
    width = std::max(1, width);
    height = std::max(1, height);
    const BrushPaint paint = PaintOf(brush);
    for (int y = region->box.top; y < region->box.bottom; ++y) {
        for (int x = region->box.left; x < region->box.right; ++x) {
            if (!region->contains(x, y))
                continue;
            bool edge = false;
            // A pixel belongs to the frame when something outside lies within the given distance:
            // for 0 to 10 and a width of 2 these are columns 0, 1, 8 and 9. Each distance is
            // tried, so a narrow gap nearby is not stepped over.
            for (int d = 1; d <= width && !edge; ++d)
                edge = !region->contains(x - d, y) || !region->contains(x + d, y);
            for (int d = 1; d <= height && !edge; ++d)
                edge = !region->contains(x, y - d) || !region->contains(x, y + d);
            if (edge)
                BrushPixel(t, dc, paint, DX(dc, x), DY(dc, y));
        }
    }
    return TRUE;
}

int GetClipRgn(HDC dc, HRGN out)
{
    // Three answers: -1 for a dead handle, 0 when the context has no clip, 1 when the clip was
    // copied to out.
    if (!dmxwin::internal::IsLiveDC(dc) || !LiveObject(out))
        return -1;
    if (!dc->clip)
        return 0;
    CopyRegion(out, dc->clip);
    return 1;
}

// The context keeps a copy of its own, so the caller still owns the region passed and may delete
// it. A null region removes the clip, and drawing is then bounded by the surface alone.
int SelectClipRgn(HDC dc, HRGN region)
{
    DC_OR(ERROR);
    if (!region) {
        if (dc->clip) {
            G().objects.erase(dc->clip);
            delete dc->clip;
            dc->clip = nullptr;
        }
        return SIMPLEREGION;
    }
    if (!LiveObject(region))
        return ERROR;
    if (!dc->clip)
        dc->clip = NewRegion();
    CopyRegion(dc->clip, region);
    return RegionType(dc->clip);
}

namespace {

// Without a clip there is nothing to intersect with or cut from, so the clip starts as the whole
// device area. A context that does not resolve gets an empty one.
void EnsureClip(HDC dc)
{
    if (dc->clip)
        return;
    Target t;
    int w = 0, h = 0;
    if (Resolve(dc, &t)) {
        w = t.deviceW;
        h = t.deviceH;
    }
    dc->clip = NewRegion();
    SetRegionRect(dc->clip, 0, 0, w, h);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DC_OR(ERROR);
    EnsureClip(dc);
    // Clip regions are in device coordinates, so the logical corners are converted before the
    // rectangle is built.
    HRGN rect = CreateRectRgn(DX(dc, left), DY(dc, top), DX(dc, right), DY(dc, bottom));
    const int type = CombineRgn(dc->clip, dc->clip, rect, RGN_AND);
    // The rectangle was needed for the combination alone; without this it would stay in the object
    // set.
    DeleteObject(rect);
    return type;
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DC_OR(ERROR);
    EnsureClip(dc);
    HRGN rect = CreateRectRgn(DX(dc, left), DY(dc, top), DX(dc, right), DY(dc, bottom));
    const int type = CombineRgn(dc->clip, dc->clip, rect, RGN_DIFF);
    DeleteObject(rect);
    return type;
}

// ---- Blits ------------------------------------------------------------------------------

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT)
{
    DC_OR(0);
    DibSource src;
    Target t;
    if (!src.load(bits, info, startScan, lines) || !Resolve(dc, &t))
        return 0;
    const int w = static_cast<int>(std::min<DWORD>(width, 65535)),
              h = static_cast<int>(std::min<DWORD>(height, 65535));
    if (!dc->clip && (src.bpp == 24 || src.bpp == 32)) {
        // Unclipped true-colour bits are copied a row at a time, over the columns both the
        // picture and the surface hold.
        const int from = src.bpp / 8, to = t.bpp / 8;
        const long long left = static_cast<long long>(xDest) - dc->windowOrg.x + t.ox;
        // Column numbers count from the start of the copy. The first one must lie within the
        // picture, the copy and the surface: a destination at surface column -5 starts at column
        // 5.
        const long long first = std::max({0LL, -static_cast<long long>(xSrc), t.bounds.left - left});
        const long long last = std::min(
            {static_cast<long long>(w), static_cast<long long>(src.width) - xSrc, t.bounds.right - left});
        for (int r = 0; r < h && first < last; ++r) {
            const std::uint8_t* row = src.scanRow(static_cast<long long>(ySrc) + r);
            const long long sy = static_cast<long long>(yDest) + r - dc->windowOrg.y + t.oy;
            // Rows that the bits do not hold, or that fall outside the surface, are skipped one by
            // one.
            if (!row || sy < t.bounds.top || sy >= t.bounds.bottom)
                continue;
            const long long destRow = t.bottomUp ? t.height - 1 - sy : sy;
            const std::uint8_t* p = row + (xSrc + first) * from;
            std::uint8_t* q = t.base + destRow * t.stride + (left + first) * to;
            // Copies three bytes per pixel, since source and target may differ in pixel size and
            // the fourth byte of the target is left alone.
            for (long long c = first; c < last; ++c, p += from, q += to) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
        return static_cast<int>(lines);
    }
    // Palette and 16 bit pictures, and clipped contexts, go pixel by pixel, with PixelAt testing
    // the clip for each.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            COLORREF color;
            if (src.at(xSrc + c, ySrc + r, &color))
                PutDevice(t, dc, DX(dc, xDest + c), DY(dc, yDest + r), color, R2_COPYPEN);
        }
    }
    return static_cast<int>(lines);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD)
{
    DC_OR(0);
    DibSource src;
    Target t;
    // The line count is set as high as possible because this call passes a whole picture, so
    // scanRow limits rows by the height alone.
    if (!info || !src.load(bits, info, 0, 0x7fffffff) || !Resolve(dc, &t))
        return 0;
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0)
        return 0;
    const int dw = std::abs(destWidth), dh = std::abs(destHeight);
    for (int r = 0; r < dh && r < 65536; ++r) {
        // A negative size mirrors the picture: with 4 rows, the first one drawn reads position 3.
        const int rr = destHeight < 0 ? dh - 1 - r : r;
        const int sy = ySrc + static_cast<int>((static_cast<long long>(rr) * srcHeight) / dh);
        for (int c = 0; c < dw && c < 65536; ++c) {
            const int cc = destWidth < 0 ? dw - 1 - c : c;
            // Takes the nearest source pixel without blending: 5 columns stretched to 10 make
            // column 7 read source column 3. The wide product avoids overflow.
            const int sx = xSrc + static_cast<int>((static_cast<long long>(cc) * srcWidth) / dw);
            COLORREF color;
            if (src.at(sx, sy, &color))
                PutDevice(t, dc, DX(dc, xDest + c), DY(dc, yDest + r), color, R2_COPYPEN);
        }
    }
    return dh;
}

namespace {

// Combines one source and one destination colour. False means the pixel stays as it is, which
// happens when the operation needs a source pixel and there is none, or the brush paints nothing
// there.
bool ApplyRop(DWORD rop, HDC dest, int dx, int dy, bool haveSrc, COLORREF s, COLORREF d, COLORREF* out)
{
    switch (rop) {
    case SRCCOPY:
        if (!haveSrc)
            return false;
        *out = s;
        return true;
    case SRCPAINT:
        if (!haveSrc)
            return false;
        *out = s | d;
        return true;
    case SRCAND:
        if (!haveSrc)
            return false;
        *out = s & d;
        return true;
    case SRCINVERT:
        if (!haveSrc)
            return false;
        *out = s ^ d;
        return true;
    case DSTINVERT: *out = d ^ 0x00FFFFFF; return true;
    case BLACKNESS: *out = 0; return true;
    case WHITENESS: *out = 0x00FFFFFF; return true;
    case PATCOPY: return BrushAt(dest, PaintOf(dest->brush), dx, dy, out);
    // Operations without a case of their own are carried out as a plain copy.
    default:
        if (!haveSrc)
            return false;
        *out = s;
        return true;
    }
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
          DWORD rop)
{

    if (!dmxwin::internal::IsLiveDC(dest))
        return FALSE;
    Target dt;
    if (!Resolve(dest, &dt))
        return FALSE;
    Target st;
    // A missing source is no failure, because operations such as PATCOPY and BLACKNESS do without
    // one.
    const bool haveSrc = src && Resolve(src, &st);
    const int w = std::abs(width), h = std::abs(height);
    if (w == 0 || h == 0 || w > 65535 || h > 65535)
        return TRUE;
    // Read the source first: source and destination may be the same memory.
    std::vector<COLORREF> colors(static_cast<std::size_t>(w) * h, 0);
    // Marks which source pixels exist, as a black pixel and one outside the source would look the
    // same in colors.
    std::vector<std::uint8_t> valid(colors.size(), 0);
    if (haveSrc) {
        for (int r = 0; r < h; ++r) {
            const int sy = ySrc + static_cast<int>((static_cast<long long>(r) * srcHeight) / h);
            for (int c = 0; c < w; ++c) {
                const int sx = xSrc + static_cast<int>((static_cast<long long>(c) * srcWidth) / w);
                // Reading ignores the source's clip region.
                const int sxx = DX(src, sx) + st.ox, syy = DY(src, sy) + st.oy;
                if (sxx < st.bounds.left || sxx >= st.bounds.right || syy < st.bounds.top ||
                    syy >= st.bounds.bottom)
                    continue;
                const int row = st.bottomUp ? st.height - 1 - syy : syy;
                const std::uint8_t* p = st.base + static_cast<std::ptrdiff_t>(row) * st.stride +
                                        static_cast<std::ptrdiff_t>(sxx) * (st.bpp / 8);
                colors[static_cast<std::size_t>(r) * w + c] = ReadAt(p);
                valid[static_cast<std::size_t>(r) * w + c] = 1;
            }
        }
    }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int dx = DX(dest, x + c), dy = DY(dest, y + r);
            std::uint8_t* p = PixelAt(dt, dest, dx, dy);
            if (!p)
                continue;
            const std::size_t i = static_cast<std::size_t>(r) * w + c;
            COLORREF out;
            if (ApplyRop(rop, dest, dx, dy, haveSrc && valid[i], colors[i], ReadAt(p), &out))
                WriteAt(p, out);
        }
    }
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    // Passing the same size for source and destination makes the scaling in Blit one to one.
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop)
{
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

// ---- Rectangles -------------------------------------------------------------------------

DWORD GetSysColor(int index)
{
    // Indexes 0 to 30 match the range that PaintOf accepts as handles 1 to 31; others answer 0.
    return index >= 0 && index <= 30 ? SystemColor(static_cast<std::uintptr_t>(index)) : 0;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // Left and top belong to the rectangle, right and bottom do not, so adjoining rectangles do
    // not share a point.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Each side moves by the given amount, so the width grows by twice dx. Negative values shrink
    // the rectangle and may turn it inside out, which IsRectEmpty reports as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // Null counts as empty, and so does a rectangle whose sides are in reversed order.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Built in a local first, so out may be the same rectangle as a or b. Rectangles that merely
    // touch, such as 0 to 10 and 10 to 20, give zero width and count as not intersecting.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *out = r;
    return TRUE;
}
