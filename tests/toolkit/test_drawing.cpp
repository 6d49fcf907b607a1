/*
 * Draws through the toolkit's context wrappers and compares the pixels that come out with
 * positions and colours worked out by hand. Drawing goes either into a small in-memory bitmap,
 * whose bytes are then read directly, or into a real window, whose pixels are read back after a
 * forced paint. Inner scopes matter throughout: pens, brushes and contexts undo their effects when
 * they end, and several checks look at the state left behind. The windowless cases lend a root
 * window a memory context, which must outlive the window's use of it.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrWindow.h"

namespace {

// White also means "not drawn" here, so a white stroke cannot be told from an untouched pixel.
const COLORREF kWhite = RGB(255, 255, 255);

// A 24-bit picture to draw into, white at the start, read back by pixel.
struct Canvas {
    // The sizes 40 and 30 are repeated in the fill below and in the loops over all pixels, so they
    // have to change together.
    qrBitmap bitmap{40, 30, 24};
    // Filling upwards from row 0 relies on that row having the lowest address. The length uses the
    // stride, so any padding at the end of a row is covered too.
    Canvas() { std::memset(bitmap.pixelAddress(0, 0), 0xff, static_cast<std::size_t>(bitmap.stride()) * 30); }
    COLORREF at(int x, int y)
    {
        // The bytes of a pixel lie in the order blue, green, red. A red pixel is stored as 0, 0,
        // 255 and comes back as RGB(255, 0, 0).
        const std::uint8_t* p = bitmap.pixelAddress(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    // The set of pixels that are not white.
    std::vector<std::pair<int, int>> marked()
    {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (at(x, y) != kWhite)
                    out.emplace_back(x, y);
        return out;
    }
};

// The channels are 16 bits wide: the brushes further down use 0xFFFF for full strength.
qrColor Black()
{
    return qrColor(0, 0, 0, 0);
}

class DrawingTest : public ToolkitTest {};

// Compares all 1200 pixels of a fresh canvas per case, so a stray pixel fails just as a missing
// one does.
TEST_F(DrawingTest, ShapesTouchExactlyTheirPixels)
{
    struct Case {
        const char* what;
        std::function<void(qrDC&)> draw;
        // True where the pixel must differ from white.
        std::function<bool(int, int)> expected;
    };
    const std::vector<Case> cases = {
        {"drawRect runs to right - 1 and bottom - 1",
         [](qrDC& dc) {
             qrColor c = Black();
             // The pen ends with the lambda, while the context it was selected into still exists.
             qrPen pen(1, &c);
             pen.select(dc);
             dc.drawRect(qrRect(10, 10, 20, 15));
         },
         [](int x, int y) {
             // For the rectangle (10, 10, 20, 15) the outline covers columns 10 to 19 and rows 10
             // to 14, so (19, 14) is marked and (20, 15) is not. The inside must read white, which
             // a white fill would satisfy as well.
             const bool inX = x >= 10 && x <= 19, inY = y >= 10 && y <= 14;
             return inX && inY && (x == 10 || x == 19 || y == 10 || y == 14);
         }},
        {"fillRect excludes right and bottom",
         [](qrDC& dc) {
             qrBrush brush(Black());
             // Marks 4 x 2 pixels: columns 2 to 5 of rows 3 and 4.
             dc.fillRect(qrRect(2, 3, 6, 5), brush);
         },
         [](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 5; }},
        {"lineTo leaves the end point out",
         [](qrDC& dc) {
             qrColor c = Black();
             qrPen pen(1, &c);
             pen.select(dc);
             dc.moveTo(0, 0);
             // Columns 0 to 4 are drawn. Joining a further line at (5, 0) would therefore not draw
             // that pixel twice.
             dc.lineTo(5, 0);
         },
         [](int x, int y) { return y == 0 && x < 5; }},
        {"invertRect", [](qrDC& dc) { dc.invertRect(qrRect(1, 1, 3, 2)); },
         [](int x, int y) { return y == 1 && (x == 1 || x == 2); }},
        {"focus rectangle drawn twice is gone",
         [](qrDC& dc) {
             // A focus rectangle is drawn by XOR, so the same call with the same rectangle
             // restores the pixels. A different rectangle the second time would leave marks.
             dc.drawFocusRect(qrRect(3, 3, 20, 12));
             dc.drawFocusRect(qrRect(3, 3, 20, 12));
         },
         [](int, int) { return false; }},
        {"alternate polygon region leaves the inner square of a doubled outline",
         [](qrDC& dc) {
             // An outer and an inner square in one outline: the inside of the inner is not filled.
             const qrPoint pts[] = {qrPoint(0, 0), qrPoint(20, 0), qrPoint(20, 20), qrPoint(0, 20), qrPoint(0, 0),
                                    qrPoint(5, 5), qrPoint(15, 5), qrPoint(15, 15), qrPoint(5, 15), qrPoint(5, 5)};
             // The ten points run round both squares, each closed by repeating its first point.
             // The link from (0, 0) to (5, 5) is walked there and back, so it encloses nothing. A
             // ray from (2, 10) to the left crosses one edge, an odd number, and the point is
             // filled; from (10, 10) it crosses two, and the point is left out.
             qrRegion region(pts, 10);
             qrBrush brush(Black());
             dc.fillRegion(region, brush);
         },
         [](int x, int y) {
             // No lower bounds are needed, as x and y start at 0.
             const bool outer = x < 20 && y < 20;
             const bool inner = x >= 5 && x < 15 && y >= 5 && y < 15;
             return outer && !inner;
         }},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        {
            // The context ends before the pixels are read, so the case's drawing is complete by
            // then.
            qrDC dc(canvas.bitmap);
            c.draw(dc);
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(canvas.at(x, y) != kWhite, c.expected(x, y)) << c.what << " at " << x << "," << y;
            }
        }
    }
}

// Mixes wrapper calls with raw GDI calls on the same handle, which shows that a pen or brush
// selected through the wrapper is what GDI itself then uses.
TEST_F(DrawingTest, EllipseStretchAndHatchedFrame)
{
    Canvas canvas;
    {
        qrDC dc(canvas.bitmap);
        qrColor c = Black();
        qrPen pen(1, &c);
        qrBrush brush(Black());
        pen.select(dc);
        brush.select(dc);
        // The bounding box leaves out its right and bottom, so the ellipse spans columns 0 to 19
        // and rows 0 to 9. That is why (20, 5) must stay white although it is level with the
        // centre.
        Ellipse(dc.getHDC(), 0, 0, 20, 10);
        dc.frameRectHatched(qrRect(22, 2, 38, 20));
        // The hatched frame leaves red behind as the context's background colour.
        EXPECT_EQ(GetBkColor(dc.getHDC()), RGB(255, 0, 0));
    }
    // The ellipse: its centre and the middle of each side are in, the corners out.
    EXPECT_NE(canvas.at(10, 5), kWhite);
    EXPECT_NE(canvas.at(0, 5), kWhite);
    EXPECT_NE(canvas.at(10, 0), kWhite);
    EXPECT_EQ(canvas.at(0, 0), kWhite);
    EXPECT_EQ(canvas.at(19, 9), kWhite);
    EXPECT_EQ(canvas.at(20, 5), kWhite);
    // The hatched frame: red and white stripes on the frame only.
    int red = 0, white = 0;
    // Row 2 is the top edge of the frame, 16 pixels from column 22 to 37. The counts ask for a
    // mostly red mixture without fixing where the stripes fall.
    for (int x = 22; x < 38; ++x) {
        const COLORREF c = canvas.at(x, 2);
        red += c == RGB(255, 0, 0);
        white += c == kWhite;
    }
    EXPECT_GT(red, 8);
    EXPECT_GT(white, 0);
    // A point well inside the frame, which must not be filled.
    EXPECT_EQ(canvas.at(30, 10), kWhite);

    // Stretching a 2 x 2 picture to 8 x 8 keeps its quarters.
    qrBitmap small(2, 2, 24);
    // Listed row by row: index i goes to column i % 2 and row i / 2, so blue, index 2, is the
    // lower left pixel.
    const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t* p = small.pixelAddress(i % 2, i / 2);
        p[0] = GetBValue(colors[i]);
        p[1] = GetGValue(colors[i]);
        p[2] = GetRValue(colors[i]);
    }
    Canvas big;
    {
        qrDC from(small), to(big.bitmap);
        // Each source pixel grows to a 4 x 4 block and the result covers 4 to 11 both ways. The
        // four corners (4, 4), (11, 4), (4, 11) and (11, 11) thus show one source pixel each, and
        // (12, 12) is just outside.
        StretchBlt(to.getHDC(), 4, 4, 8, 8, from.getHDC(), 0, 0, 2, 2, SRCCOPY);
    }
    EXPECT_EQ(big.at(4, 4), colors[0]);
    EXPECT_EQ(big.at(11, 4), colors[1]);
    EXPECT_EQ(big.at(4, 11), colors[2]);
    EXPECT_EQ(big.at(11, 11), colors[3]);
    EXPECT_EQ(big.at(12, 12), kWhite);
}

TEST_F(DrawingTest, ScopedObjectsRestoreTheContext)
{
    Canvas canvas;
    qrDC dc(canvas.bitmap);
    HDC hdc = dc.getHDC();
    // SelectObject returns the object it replaces. Selecting a stock pen and going straight back
    // is a way to learn the original pen without changing the context.
    HGDIOBJ original = SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, original);
    {
        qrColor c = Black();
        qrPen pen(3, &c);
        pen.select(dc);
        pen.select(dc);  // a second select keeps what the first one replaced
        qrPen other(1, &c);
        other.select(dc);
        // The pens come off in the reverse order of their selection. Each one puts back what it
        // replaced: the inner pen brings back the outer one, and the outer one the original.
        other.deselect();
        pen.deselect();
        // The return value is the pen that was current, so it equals the original only when both
        // wrappers have undone their selection.
        EXPECT_EQ(SelectObject(hdc, original), original);
    }
    // Set explicitly so that the following check has a known mode to find again after the
    // transparent text.
    SetBkMode(hdc, OPAQUE);
    dc.drawTextTransparent("x", qrRect(0, 0, 10, 10), 0, false);
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    // A context wrapping a handle owned elsewhere leaves it alone.
    {
        qrDC wrapped(hdc);
    }
    // GetBkMode returns 0 for a dead handle, so this also shows that the wrapper did not delete
    // the context.
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
}

TEST_F(DrawingTest, TextLandsInsideItsRectangle)
{
    Canvas canvas;
    {
        qrDC dc(canvas.bitmap);
        qrFont font("Arial", 14, false, false);
        font.select(dc);
        SetBkMode(dc.getHDC(), TRANSPARENT);
        dc.drawText("Hi", qrRect(5, 5, 30, 25), 0);
        // The rectangle is 25 pixels wide, from 5 to 30, so a width below 25 means the text fits
        // without being cut.
        EXPECT_GT(dc.textWidth("Hi"), 5);
        EXPECT_LT(dc.textWidth("Hi"), 25);
    }
    // Without this count the test would pass when nothing at all was drawn, since the loop would
    // then have no pixels to check. Smoothed edges may come out grey, so a pixel counts as ink
    // when its red is below 100.
    int dark = 0;
    for (auto& p : canvas.marked()) {
        EXPECT_TRUE(p.first >= 5 && p.first < 30 && p.second >= 5 && p.second < 25) << p.first << "," << p.second;
        const COLORREF c = canvas.at(p.first, p.second);
        if (GetRValue(c) < 100)
            ++dark;
    }
    EXPECT_GT(dark, 10);
}

// A root window drawn by a foreign context, with a windowless child.
class Painted : public qrWindow {
public:
    Painted(const qrRect& frame, qrWindow* parent) : qrWindow(frame, parent, "p", true, false, true, false) {}
    bool onPaint(qrEvent&) override
    {
        qrPaintDC dc(this);
        qrBrush brush(qrColor(0, 0, 0xFFFF, 0));
        // Client coordinates start at the window's own corner. For the child in the test below
        // this is (0, 0, 10, 10), and the shifted origin places it at (10, 5) on the canvas.
        qrRect r;
        getClientRect(r);
        dc.fillRect(r, brush);
        // Drawing far outside lands nowhere: the paint pass clips to the window.
        dc.fillRect(qrRect(-100, -100, 200, 200), brush);
        return false;
    }
};

TEST_F(DrawingTest, WindowlessPaintUsesTheRootContextAndProtectsItsArea)
{
    Canvas canvas;
    qrWindow root(qrRect(0, 0, 40, 30), nullptr, "root", true, false, true, false);
    Painted child(qrRect(10, 5, 20, 15), &root);
    qrDC dc(canvas.bitmap);
    HDC hdc = dc.getHDC();
    // From here on the root draws into the canvas through this borrowed handle; no window is
    // created in this test.
    root.setDrawingContext(hdc);
    // An explicit clip is needed because GetClipRgn reports 1 only when one is set. SelectClipRgn
    // works on a copy, so the region can be deleted at once.
    HRGN whole = CreateRectRgn(0, 0, 40, 30);
    SelectClipRgn(hdc, whole);
    DeleteObject(whole);
    child.update();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The child also fills from -100 to 200, so a blue pixel outside columns 10 to 19 or
            // rows 5 to 14 means the clipping failed.
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            ASSERT_EQ(canvas.at(x, y) == RGB(0, 0, 255), inside) << x << "," << y;
        }
    }
    // The root's clip no longer holds the child's rectangle; the origin is back.
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    ASSERT_EQ(GetClipRgn(hdc, clip), 1);
    // (12, 7) lies inside the child and (5, 7) to its left. With the child's area cut out, what
    // the root draws next cannot cover it.
    EXPECT_FALSE(PtInRegion(clip, 12, 7));
    EXPECT_TRUE(PtInRegion(clip, 5, 7));
    DeleteObject(clip);
    POINT origin;
    GetWindowOrgEx(hdc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // An acquired context leaves the origin as it found it.
    {
        qrDC childDC(&child, true);
        GetWindowOrgEx(hdc, &origin);
        // Device x is logical x minus the origin. With -10, the child's column 0 lands on canvas
        // column 10, its left edge.
        EXPECT_EQ(origin.x, -10);
    }
    GetWindowOrgEx(hdc, &origin);
    EXPECT_EQ(origin.x, 0);
}

// Copies a bottom-up picture upright through the off-screen context.
class Offscreen : public qrWindow {
public:
    Offscreen(const qrRect& frame, qrWindow* parent) : qrWindow(frame, parent, "o", true, false, false, false) {}
    bool onPaint(qrEvent&) override
    {
        qrPaintDC paint(this);
        // Declared after the paint context, so it is destroyed before it.
        qrOffscreenDC off(this);
        qrRect r;
        getClientRect(r);
        qrBrush white(qrColor(0xFFFF, 0xFFFF, 0xFFFF, 0));
        off.fillRect(r, white);
        qrBrush red(qrColor(0xFFFF, 0, 0, 0));
        // The band fills rows 0 to 2. The child is 30 pixels high, so an upside-down copy would
        // put it in rows 27 to 29.
        off.fillRect(qrRect(0, 0, r.width(), 3), red);  // a red band at the top
        off.blitTo(&paint);
        return false;
    }
};

TEST_F(DrawingTest, OffscreenBlitIsUpright)
{
    qrWindow root(qrRect(0, 0, 100, 80), nullptr, "root", true, true, false, false);
    root.create();
    Offscreen child(qrRect(10, 10, 60, 40), &root);
    child.create();
    // Delivers the pending paint right away, so there are pixels to read without running a message
    // loop.
    UpdateWindow(root.hwnd());
    std::uint32_t rgb = 0;
    ASSERT_TRUE(dmxwin::WindowPixel(child.hwnd(), 5, 1, &rgb));
    // WindowPixel gives 0xRRGGBB, the reverse of the byte order in a COLORREF.
    EXPECT_EQ(rgb, 0xFF0000u);
    ASSERT_TRUE(dmxwin::WindowPixel(child.hwnd(), 5, 20, &rgb));
    EXPECT_EQ(rgb, 0xFFFFFFu);
    // The root's own background is stock colour 1.
    ASSERT_TRUE(dmxwin::WindowPixel(root.hwnd(), 80, 60, &rgb));
    EXPECT_EQ(rgb, 0xEEEEEEu);
}

TEST_F(DrawingTest, BackgroundBitmaps)
{
    qrWindow root(qrRect(0, 0, 60, 50), nullptr, "root", true, true, false, false);
    root.create();
    root.setBackgroundBitmap(60003);  // 10 x 6: rows red, green, blue, ramp, white, black
    qrColor blue(0, 0, 0xFFFF, 0);
    root.setBackgroundColor(blue);
    // The picture starts at (-2, -1), so window (x, y) shows picture (x + 2, y + 1). Window (7, 4)
    // is picture (9, 5), the last pixel of the black row; window (8, 0) would be column 10, past
    // the picture, and shows the background colour, as does (30, 30), because the picture is not
    // repeated.
    root.setBitmapOffset(2, 1);
    // The paint pass draws a window's own bitmap at minus its offset over its colour.
    InvalidateRect(root.hwnd(), nullptr, TRUE);
    UpdateWindow(root.hwnd());
    HDC dc = GetDC(root.hwnd());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));  // picture row 1, column 2
    EXPECT_EQ(GetPixel(dc, 7, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(0, 0, 255));
    ReleaseDC(root.hwnd(), dc);

    // A root painting its background draws its bitmap bottom-aligned.
    qrBitmap canvas(60, 50, 24);
    {
        qrDC memory(canvas);
        qrWindow flat(qrRect(0, 0, 60, 50), nullptr, "flat", true, false, true, false);
        // The window borrows the handle of the memory context, which is declared first and
        // therefore destroyed last.
        flat.setDrawingContext(memory.getHDC());
        flat.setBackgroundBitmap(60003);
        qrDC into(&flat, true);
        flat.paintBackground(into);
    }
    // Six picture rows at the bottom of 50 fill rows 44 to 49: red comes first at 44, black last
    // at 49, and row 43 is plain background. Index 2 is the red byte and index 0 the blue one.
    EXPECT_EQ(canvas.pixelAddress(0, 44)[2], 255);
    EXPECT_EQ(canvas.pixelAddress(0, 44)[0], 0);
    EXPECT_EQ(canvas.pixelAddress(0, 49)[2], 0);
    EXPECT_EQ(canvas.pixelAddress(0, 43)[1], 0xEE);  // stock colour 1 above it
}

}  // namespace
