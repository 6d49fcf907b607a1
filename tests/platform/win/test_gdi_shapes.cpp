#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/win/win32.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

// A 64 x 64 white memory picture with a black 1-pixel pen and a red brush selected.
class Shapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = 64;
        info.bmiHeader.biHeight = -64;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        dc = CreateCompatibleDC(nullptr);
        oldBitmap = SelectObject(dc, dib);
        pen = CreatePen(PS_SOLID, 1, kBlack);
        brush = CreateSolidBrush(kRed);
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
        Clear();
    }
    void TearDown() override
    {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
        DeleteObject(dib);
        DeleteObject(pen);
        DeleteObject(brush);
        dmxwin::ResetTestState();
    }
    void Clear()
    {
        RECT all{0, 0, 64, 64};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Every pixel, for comparing two drawings.
    std::vector<COLORREF> Picture()
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    HBITMAP dib = nullptr;
    HDC dc = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ oldBitmap = nullptr, oldPen = nullptr, oldBrush = nullptr;
};

TEST_F(Shapes, PolyPolygonFillsAllItsPolygonsTogetherByTheFillMode)
{
    // An outer square 10-50 and an inner one 20-40: the same turning or the opposite.
    const POINT same[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {20, 20}, {40, 20}, {40, 40}, {20, 40}};
    const POINT opposite[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {20, 20}, {20, 40}, {40, 40}, {40, 20}};
    const INT counts[] = {4, 4};
    struct Case {
        const POINT* points;
        int mode;
        COLORREF middle;
    } cases[] = {
        {same, ALTERNATE, kWhite},
        {same, WINDING, kRed},
        {opposite, ALTERNATE, kWhite},
        {opposite, WINDING, kWhite},
    };
    for (const Case& c : cases) {
        Clear();
        SetPolyFillMode(dc, c.mode);
        ASSERT_TRUE(PolyPolygon(dc, c.points, counts, 2));
        EXPECT_EQ(GetPixel(dc, 30, 30), c.middle) << c.mode;
        EXPECT_EQ(GetPixel(dc, 15, 30), kRed);    // between the squares
        EXPECT_EQ(GetPixel(dc, 10, 30), kBlack);  // both outlines, each closed
        EXPECT_EQ(GetPixel(dc, 50, 30), kBlack);
        EXPECT_EQ(GetPixel(dc, 20, 30), kBlack);
        EXPECT_EQ(GetPixel(dc, 30, 40), kBlack);
        EXPECT_EQ(GetPixel(dc, 5, 30), kWhite);
    }

    // Polygons apart draw as Polygon draws each.
    const POINT apart[] = {{2, 2}, {20, 4}, {8, 22}, {30, 30}, {60, 34}, {44, 60}, {34, 50}};
    const INT apartCounts[] = {3, 4};
    SetPolyFillMode(dc, ALTERNATE);
    Clear();
    ASSERT_TRUE(PolyPolygon(dc, apart, apartCounts, 2));
    const std::vector<COLORREF> together = Picture();
    Clear();
    Polygon(dc, apart, 3);
    Polygon(dc, apart + 3, 4);
    EXPECT_EQ(Picture(), together);

    // Refused: no polygons, a polygon of fewer than two points, no counts; nothing is drawn.
    Clear();
    const INT one[] = {4, 1};
    EXPECT_FALSE(PolyPolygon(dc, same, counts, 0));
    EXPECT_FALSE(PolyPolygon(dc, same, one, 2));
    EXPECT_FALSE(PolyPolygon(dc, same, nullptr, 2));
    EXPECT_FALSE(PolyPolygon(nullptr, same, counts, 2));
    EXPECT_EQ(GetPixel(dc, 15, 30), kWhite);
}

TEST_F(Shapes, ArcRunsCounterClockwiseBetweenTheRays)
{
    // The circle of radius 20 about (30, 30) in the box 10-51: the outline's pixels all lie on
    // it, and the quarters an arc covers are the ones from the start ray to the end ray.
    auto onCircle = [&](bool& inside, int quarters[4]) {
        inside = true;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (GetPixel(dc, x, y) != kBlack)
                    continue;
                const double d = std::hypot(x - 30.0, y - 30.0);
                inside = inside && d > 18.9 && d < 21.1;
                // Quarters counter-clockwise on the screen from the right: 0 upper right, 1
                // upper left, 2 lower left, 3 lower right.
                const int q = y < 29   ? (x > 31   ? 0
                                          : x < 29 ? 1
                                                   : -1)
                              : y > 31 ? (x < 29   ? 2
                                          : x > 31 ? 3
                                                   : -1)
                                       : -1;
                if (q >= 0)
                    ++quarters[q];
            }
        }
    };
    struct Case {
        int xs, ys, xe, ye;
        bool covered[4];
    } cases[] = {
        {0, 0, 0, 0, {true, true, true, true}},        // the same ray twice: a full turn
        {60, 30, 30, 0, {true, false, false, false}},  // from +x to up: the upper right quarter
        {30, 0, 60, 30, {false, true, true, true}},    // the other three
        {0, 30, 30, 60, {false, false, true, false}},  // from -x to down: the lower left
        {60, 60, 0, 0, {true, true, false, true}},     // lower right up over the top to upper left
    };
    for (const Case& c : cases) {
        Clear();
        MoveToEx(dc, 5, 5, nullptr);
        ASSERT_TRUE(Arc(dc, 10, 10, 51, 51, c.xs, c.ys, c.xe, c.ye));
        bool inside = false;
        int quarters[4] = {0, 0, 0, 0};
        onCircle(inside, quarters);
        EXPECT_TRUE(inside) << c.xs << " " << c.ys;
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(quarters[q] > 3, c.covered[q]) << c.xs << " " << c.ys << " quarter " << q;
        POINT at{0, 0};
        MoveToEx(dc, 0, 0, &at);
        EXPECT_EQ(at.x, 5);  // the current position stays
        EXPECT_EQ(at.y, 5);
    }
    // The full turn's outline is the ellipse's: the same extreme pixels.
    Clear();
    Arc(dc, 10, 10, 51, 51, 0, 0, 0, 0);
    for (const POINT p : {POINT{10, 30}, POINT{50, 30}, POINT{30, 10}, POINT{30, 50}})
        EXPECT_EQ(GetPixel(dc, p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(GetPixel(dc, 9, 30), kWhite);
    EXPECT_EQ(GetPixel(dc, 51, 30), kWhite);

    // In a path the arc is a figure of its own, filled and outlined; a line drawn after it
    // starts from the current position, not from the arc's end.
    Clear();
    MoveToEx(dc, 2, 2, nullptr);
    BeginPath(dc);
    Arc(dc, 10, 10, 51, 51, 0, 0, 0, 0);
    LineTo(dc, 2, 60);
    LineTo(dc, 8, 60);
    EndPath(dc);
    ASSERT_TRUE(StrokeAndFillPath(dc));
    EXPECT_EQ(GetPixel(dc, 30, 30), kRed);
    EXPECT_EQ(GetPixel(dc, 50, 30), kBlack);
    EXPECT_EQ(GetPixel(dc, 2, 30), kBlack);   // the line figure from (2, 2)
    EXPECT_EQ(GetPixel(dc, 40, 50), kWhite);  // no line from the arc's end

    // An empty box draws nothing.
    Clear();
    EXPECT_TRUE(Arc(dc, 10, 10, 10, 40, 0, 0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 20), kWhite);
}

}  // namespace

// A rectangle reaching far past the picture fills exactly the picture (and returns: only the
// covered part is walked); a window origin shifts it like any other drawing.
TEST_F(Shapes, FillRectCoversOnlyThePictureWhateverItsSize)
{
    const RECT huge{-2000000000, -2000000000, 2000000000, 2000000000};
    ASSERT_EQ(FillRect(dc, &huge, brush), 1);
    for (COLORREF c : Picture())
        ASSERT_EQ(c, kRed);

    Clear();
    POINT old{};
    SetWindowOrgEx(dc, 10, 20, &old);
    const RECT r{10, 20, 14, 2000000000};
    FillRect(dc, &r, brush);
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(dc, 3, 63), kRed);
    EXPECT_EQ(GetPixel(dc, 4, 0), kWhite);
    const RECT none{64, 0, 2000000000, 64};
    Clear();
    FillRect(dc, &none, brush);
    for (COLORREF c : Picture())
        ASSERT_EQ(c, kWhite);
}
