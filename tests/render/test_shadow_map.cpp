// Shadow map lookups: the softening kernel's weights, the depth bias, the
// occluder's opacity, cells beyond the map and points beyond the used box.
#include <gtest/gtest.h>

#include <vector>

#include "render/ShadowMap.h"

namespace {

// A 16 x 16 map of softness 2 (a 3 x 3 kernel) with every cell in its used
// box and no occluder; directional unless told.
struct Map3x3 {
    ShadowMap map;
    explicit Map3x3(bool directional = true) : map(directional, Matrix4(), 16, 16, 2)
    {
        map.validBox().reset();
        map.validBox().extendXY(0, 0);
        map.validBox().extendXY(15, 15);
    }
    void occlude(int x, int y, double depth, double opacity)
    {
        const double record[2] = {depth, opacity};
        map.setPixelRecord16(x, y, record);
    }
};

// Kernel weights 2^(-2 (x^2 + y^2)) over x, y in -1, 0, 1: 1 at the centre,
// 1/4 at the sides, 1/16 at the corners, normalised by their sum 9/4.
constexpr double kCentre = 1.0 / 2.25;
constexpr double kSide = 0.25 / 2.25;
constexpr double kCorner = 0.0625 / 2.25;

}  // namespace

TEST(ShadowMapTest, KernelWeighsTheOccludersAroundTheCell)
{
    Map3x3 m;
    ASSERT_EQ(m.map.kernelSize(), 3);
    const float* k = m.map.kernel();
    EXPECT_NEAR(k[4], kCentre, 1e-7);
    EXPECT_NEAR(k[1], kSide, 1e-7);
    EXPECT_NEAR(k[0], kCorner, 1e-7);
    m.occlude(5, 5, 10.0, 1.0);
    const struct {
        int column, row;
        double lit;
    } cases[] = {{5, 5, 1.0 - kCentre}, {6, 5, 1.0 - kSide}, {5, 4, 1.0 - kSide}, {6, 6, 1.0 - kCorner},
                 {4, 6, 1.0 - kCorner}, {7, 5, 1.0},         {8, 8, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.map.litFraction(c.column, c.row, 20.0), c.lit, 1e-6) << c.column << ", " << c.row;
    // A softness of 1 is a single cell: all or nothing.
    ShadowMap hard(true, Matrix4(), 4, 4, 1);
    hard.validBox().extendXY(0, 0);
    hard.validBox().extendXY(3, 3);
    const double record[2] = {10.0, 1.0};
    hard.setPixelRecord16(1, 1, record);
    EXPECT_DOUBLE_EQ(hard.litFraction(1, 1, 20.0), 0.0);
    EXPECT_DOUBLE_EQ(hard.litFraction(2, 1, 20.0), 1.0);
}

TEST(ShadowMapTest, DepthBiasAndOpacity)
{
    Map3x3 m;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            m.occlude(x, y, 10.0, 0.4);
    // A point within 0.001 behind the occluder is lit; further behind it is
    // shadowed by the occluder's opacity.
    const struct {
        double depth, lit;
    } cases[] = {{5.0, 1.0}, {10.0, 1.0}, {10.0009, 1.0}, {10.0011, 0.6}, {50.0, 0.6}};
    for (const auto& c : cases)
        EXPECT_NEAR(m.map.litFraction(8, 8, c.depth), c.lit, 1e-6) << c.depth;
    // Records of (almost) no depth are no occluders.
    m.occlude(3, 3, 0.000005, 1.0);
    m.occlude(3, 4, 0.0, 1.0);
    m.occlude(4, 3, 0.0, 1.0);
    EXPECT_NEAR(m.map.litFraction(3, 3, 50.0), 1.0 - 0.4 * (1.0 - kCentre - 2 * kSide), 1e-6);
}

TEST(ShadowMapTest, CellsBeyondTheMapAndPointsBeyondTheUsedBox)
{
    // At a corner five of the nine kernel cells lie beyond a perspective map;
    // each counts as shadowing by 1/9, whatever the kernel's weight there.
    Map3x3 spot(false);
    EXPECT_NEAR(spot.map.litFraction(0, 0, 20.0), 4.0 / 9.0, 1e-9);
    EXPECT_NEAR(spot.map.litFraction(15, 7, 20.0), 6.0 / 9.0, 1e-9);
    // A directional map frames every object: nothing beyond it shadows, and
    // only the occluders inside count.
    Map3x3 m;
    EXPECT_DOUBLE_EQ(m.map.litFraction(0, 0, 20.0), 1.0);
    EXPECT_DOUBLE_EQ(m.map.litFraction(15, 7, 20.0), 1.0);
    m.occlude(0, 0, 10.0, 1.0);
    EXPECT_NEAR(m.map.litFraction(0, 0, 20.0), 1.0 - kCentre, 1e-6);
    m.occlude(0, 0, 0.0, 1.0);
    EXPECT_NEAR(m.map.litFraction(-1, 7, 20.0), 1.0, 1e-9);  // outside the used box
    // Outside the used box everything is lit, occluders or not.
    m.occlude(12, 12, 10.0, 1.0);
    EXPECT_LT(m.map.litFraction(12, 12, 20.0), 1.0);
    m.map.validBox().reset();
    m.map.validBox().extendXY(2, 2);
    m.map.validBox().extendXY(8, 8);
    EXPECT_DOUBLE_EQ(m.map.litFraction(12, 12, 20.0), 1.0);
    EXPECT_DOUBLE_EQ(m.map.litFraction(0, 0, 20.0), 1.0);
    EXPECT_NEAR(m.map.litFraction(8, 8, 20.0), 1.0, 1e-9);
    // An empty used box leaves every point lit.
    m.map.validBox().reset();
    EXPECT_DOUBLE_EQ(m.map.litFraction(5, 5, 20.0), 1.0);
}

TEST(ShadowMapTest, IndexedOccludersLeaveEveryLookupAsItWas)
{
    // A 24 x 20 map with scattered occluders at depths 30 and 35 of several
    // opacities, records of no depth among them; every cell, with windows
    // inside and across the map's edges, at depths before, at, between and
    // behind the occluders, and behind them again (the window sums kept by
    // the first time), and against receivers' planes: tilted across the map,
    // as a perspective map's inverse depth, and one that passes its horizon
    // inside the window.  Kernels of 1, 5 and 11 cells a side: one cell, and
    // windows whose length divides neither side of the map with its margins.
    std::vector<ShadowReceiver> receivers;
    for (double depth : {1.0, 30.0, 32.0, 36.0, 100.0, 36.0}) {
        ShadowReceiver flat;
        flat.level = depth;
        receivers.push_back(flat);
    }
    const size_t flatCount = receivers.size();
    const struct {
        double level, stepX, stepY;
        bool inverse;
    } planes[] = {{32.0, 0.7, -0.4, false},
                  {33.0, -1.5, 0.2, false},
                  {1.0 / 33.0, 0.0004, -0.0003, true},
                  {0.001, 0.0006, 0.0, true}};
    for (const auto& p : planes) {
        ShadowReceiver r;
        r.level = p.level;
        r.stepX = p.stepX;
        r.stepY = p.stepY;
        r.inverse = p.inverse;
        receivers.push_back(r);
    }
    for (int softness : {1, 3, 6}) {
        SCOPED_TRACE(softness);
        ShadowMap map(true, Matrix4(), 24, 20, softness);
        map.validBox().extendXY(0, 0);
        map.validBox().extendXY(23, 19);
        unsigned state = 12345;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                state = state * 1103515245u + 12345u;
                const unsigned r = (state >> 16) % 8;
                const double record[2] = {r < 5 ? 0.0 : (r == 5 ? 0.000005 : 5.0 * r), 0.25 * (1 + (x + y) % 4)};
                map.setPixelRecord16(x, y, record);
            }
        std::vector<double> plain;
        for (const ShadowReceiver& r : receivers)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x)
                    plain.push_back(map.litFractionOnPlane(x, y, r));
        map.indexOccluders();
        size_t k = 0, shadowed = 0;
        for (size_t i = 0; i < receivers.size(); ++i)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x, ++k) {
                    const double lit = map.litFractionOnPlane(x, y, receivers[i]);
                    ASSERT_EQ(lit, plain[k]) << x << ", " << y << " with receiver " << i;
                    if (i < flatCount) {
                        ASSERT_EQ(map.litFraction(x, y, receivers[i].level), lit);
                    }
                    shadowed += lit < 1.0 ? 1 : 0;
                }
        EXPECT_GT(shadowed, 0u);
        EXPECT_LT(shadowed, plain.size());
    }
}
