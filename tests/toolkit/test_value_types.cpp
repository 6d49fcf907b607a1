/*
 * Checks the rectangle and colour value types by plain calls, with no window needed. Rectangle
 * operations run from a table, and edge and rounding rules are pinned with single points. The
 * colour tests follow one value through RGB and HSV and depend on call order, because asking for a
 * channel of the other model fills in that model's triple as a side effect.
 */
#include <gtest/gtest.h>

#include "toolkit/qrColor.h"
#include "toolkit/qrRect.h"

namespace {

// One row of the table: the operation in apply changes a copy of start, which must then equal
// expected. A lambda without captures converts to the plain function pointer.
struct RectCase {
    const char* what;
    qrRect start;
    void (*apply)(qrRect&);
    qrRect expected;
};

TEST(qrRectTest, AnchoredSizingMovingAndInsets)
{
    // The second argument of the sizing calls picks what stays put: 0 left or top, 1 right or
    // bottom, 2 the centre, and 3 changes nothing. Centred on 10 to 20, the middle is 15; width 5
    // starts at 15 - 5/2 = 13 and ends at 18, so the odd pixel goes to the right.
    const RectCase cases[] = {
        {"setWidth 5 centred grows right for odd width",
         {10, 0, 20, 4},
         [](qrRect& r) { r.setWidth(5, 2); },
         {13, 0, 18, 4}},
        {"setWidth 4 centred", {10, 0, 20, 4}, [](qrRect& r) { r.setWidth(4, 2); }, {13, 0, 17, 4}},
        {"setWidth keeps right", {10, 0, 20, 4}, [](qrRect& r) { r.setWidth(4, 1); }, {16, 0, 20, 4}},
        {"setWidth keeps left", {10, 0, 20, 4}, [](qrRect& r) { r.setWidth(4, 0); }, {10, 0, 14, 4}},
        {"setWidth other anchor", {10, 0, 20, 4}, [](qrRect& r) { r.setWidth(4, 3); }, {10, 0, 20, 4}},
        {"setHeight keeps bottom", {0, 10, 4, 20}, [](qrRect& r) { r.setHeight(4, 1); }, {0, 16, 4, 20}},
        {"growWidth centred", {10, 0, 20, 4}, [](qrRect& r) { r.growWidth(-5, 2); }, {13, 0, 18, 4}},
        {"negative inset grows", {10, 10, 20, 20}, [](qrRect& r) { r.inset(-2, -2); }, {8, 8, 22, 22}},
        {"moveTo keeps size", {10, 10, 20, 25}, [](qrRect& r) { r.moveTo(-3, 4); }, {-3, 4, 7, 19}},
        {"moveCenterTo", {0, 0, 10, 6}, [](qrRect& r) { r.moveCenterTo(50, 50); }, {45, 47, 55, 53}},
        {"moveToOrigin", {7, 9, 10, 20}, [](qrRect& r) { r.moveToOrigin(); }, {0, 0, 3, 11}},
        {"setXYWH", {1, 1, 1, 1}, [](qrRect& r) { r.setXYWH(5, 5, 0, 0); }, {5, 5, 5, 5}},
    };
    for (const RectCase& c : cases) {
        qrRect r = c.start;
        c.apply(r);
        EXPECT_EQ(r.left(), c.expected.left()) << c.what;
        EXPECT_EQ(r.top(), c.expected.top()) << c.what;
        EXPECT_EQ(r.right(), c.expected.right()) << c.what;
        EXPECT_EQ(r.bottom(), c.expected.bottom()) << c.what;
    }
}

TEST(qrRectTest, ContainsTreatsAllEdgesAsInsideAndCentresTruncateTowardZero)
{
    const qrRect r(10, 0, 20, 4);
    EXPECT_TRUE(r.contains(qrPoint(20, 4)));
    EXPECT_FALSE(r.contains(qrPoint(21, 4)));
    EXPECT_TRUE(qrRect(5, 5, 5, 5).contains(qrPoint(5, 5)));
    // This pair tells two formulas apart. Left plus half the width gives -3 + 3/2 = -2 and 0 +
    // (-3)/2 = -1, whereas half the sum of the edges would give -1 both times.
    EXPECT_EQ(qrRect(-3, 0, 0, 0).centerX(), -2);
    EXPECT_EQ(qrRect(0, 0, -3, 0).centerX(), -1);
    RECT w;
    r.getRECT(w);
    EXPECT_EQ(w.right, 20);
    int xy[2];
    qrPoint(3, -4).toArray(xy);
    EXPECT_EQ(xy[1], -4);
}

TEST(qrColorTest, ConversionsBothWays)
{
    qrColor red(0xFFFF, 0, 0, 0);
    EXPECT_EQ(red.hue(), 0);
    EXPECT_EQ(red.saturation(), 65535);
    EXPECT_EQ(red.value(), 65535);

    qrColor back(red.hue(), red.saturation(), red.value(), 1);
    EXPECT_EQ(back.red(), 0xFFFF);
    EXPECT_EQ(back.green(), 0);
    EXPECT_EQ(back.blue(), 0);

    // A full turn of hue falls into the sixth sector.
    qrColor turn(65535, 65535, 65535, 1);
    // Hue 65535 therefore gives full red and full blue, while hue 0 gives pure red: the two ends
    // of the range are not interchangeable.
    EXPECT_EQ(turn.red(), 65535);
    EXPECT_EQ(turn.green(), 0);
    EXPECT_EQ(turn.blue(), 65535);

    // A single argument is an index into a colour table, not a channel value.
    qrColor grey(1);
    EXPECT_EQ(grey.rawRed(), 0xEE00);
    EXPECT_EQ(grey.hue(), 0);
    EXPECT_EQ(grey.saturation(), 0);
    EXPECT_EQ(qrColor(14).rawRed(), 0xFC00);
    EXPECT_EQ(qrColor(14).rawGreen(), 0);

    // Win32 colour from the channels' high bytes, red low.
    qrColor c(0x1234, 0x5678, 0x9ABC, 0);
    EXPECT_EQ(c.win32Color(), static_cast<COLORREF>(0x9A5612));

    // An index outside the table leaves a new colour black.
    qrColor none(40);
    EXPECT_EQ(none.rawRed(), 0);
}

TEST(qrColorTest, ValidityFlagsAndComparison)
{
    qrColor rgb(0xFFFF, 0, 0, 0);
    qrColor hsv(0, 65535, 65535, 1);
    EXPECT_FALSE(hsv == rgb);  // hsv model: rgb's HSV triple is not computed
    // Called only for its side effect: it computes the HSV triple (0, 65535, 65535), which the
    // next comparison needs.
    rgb.hue();
    EXPECT_TRUE(hsv == rgb);
    EXPECT_FALSE(hsv.rgbValid());
    hsv.red();
    EXPECT_TRUE(hsv.rgbValid());
    // Writing new HSV values makes the RGB triple computed above stale, so its flag must drop
    // again.
    hsv.setHSV(100, 200, 300);
    EXPECT_FALSE(hsv.rgbValid());
}

}  // namespace
