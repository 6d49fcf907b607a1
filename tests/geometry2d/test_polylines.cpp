/*
 * Checks three operations on counter-clockwise point loops: the averaged corner normals, the cut
 * that widens a tiny edge at a sharp corner, and the exchange between linked PolyShape2 entries
 * and plain point arrays. Input goes in through AddLoop or ToArray and comes back through LoopsOf
 * or the arrays themselves. The shapes are small enough to work out by hand, so exact coordinates
 * are compared with a tight tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ShapeTestUtil.h"

using namespace shapetest;

TEST(VertexNormals, UnitSquareCornersPointOutwards)
{
    qrqrArray<Vector2> normals;
    ComputeVertexNormals(ToArray(Square(0, 0, 1)), normals);
    const double h = std::sqrt(0.5);
    const Vector2 expect[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    ASSERT_EQ(normals.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(normals.item(i).x, expect[i].x, 1e-12);
        EXPECT_NEAR(normals.item(i).y, expect[i].y, 1e-12);
    }
    // A doubled point takes the perpendicular of its other edge alone.
    ComputeVertexNormals(ToArray({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}), normals);
    EXPECT_NEAR(normals.item(1).x, 0, 1e-12);
    EXPECT_NEAR(normals.item(1).y, -1, 1e-12);
    // Entry 2 starts the edge from (1, 0) up to (1, 1), so it takes that edge's normal (1, 0),
    // while entry 1 keeps (0, -1) from the bottom edge.
    EXPECT_NEAR(normals.item(2).x, 1, 1e-12);
    EXPECT_NEAR(normals.item(2).y, 0, 1e-12);
}

TEST(SharpenCorners, ShortEdgeAtATipIsCutBack)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0}, {1, 0.9995}, {0.9995, 1}, {0, 1}});
    set.sharpenCorners(100, 0.1);
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 1u);
    // The edge from (1, 0.9995) to (0.9995, 1) is about 0.0007 long. Both cuts are measured 0.1
    // from its first point: down to (1, 0.8995) and left to (0.9, 0.9995). Each new point is
    // stored twice, so 5 points become 7.
    const Vector2 expect[7] = {{0, 0}, {1, 0}, {1, 0.8995}, {1, 0.8995}, {0.9, 0.9995}, {0.9, 0.9995}, {0, 1}};
    ASSERT_EQ(loops[0].size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(loops[0][i].x, expect[i].x, 1e-12) << i;
        EXPECT_NEAR(loops[0][i].y, expect[i].y, 1e-12) << i;
    }
    // Fresh normals: the doubled points give each side of the cut its own.
    ASSERT_EQ(set.normals.count(), 7);
    const double h = std::sqrt(0.5);
    const Vector2 normals[4] = {{1, 0}, {h, h}, {h, h}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // The last edge runs from (0.9, 0.9995) to (0, 1) and is slightly tilted, so its normal
        // misses (0, 1) by about 0.0006; hence the wider tolerance.
        EXPECT_NEAR(set.normals.item(2 + i).x, normals[i].x, 1e-3) << i;
        EXPECT_NEAR(set.normals.item(2 + i).y, normals[i].y, 1e-3) << i;
    }
}

TEST(SharpenCorners, ShortEdgeAcrossTheWrapAround)
{
    PolyShape2 set;
    // The short edge now joins the last point to point 0, so the replacement must also take out an
    // entry at the front of the array.
    AddLoop(set, {{0.9995, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 0.9995}});
    set.sharpenCorners(100, 0.1);
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 7u);
    EXPECT_NEAR(loops[0].back().x, 0.9, 1e-12);  // point 0 replaced at the end
    EXPECT_NEAR(loops[0][3].y, 0.8995, 1e-12);
}

TEST(IsShortSharpCorner, WhatQualifies)
{
    qrqrArray<int> flags;
    auto check = [&](const Loop& loop, int i, double angle) {
        // The flags must match the loop's size, which differs between calls, and are zeroed so
        // that no call sees values left by the one before.
        flags.setCount(int(loop.size()));
        for (int k = 0; k < flags.count(); ++k)
            flags.item(k) = 0;
        return IsShortSharpCorner(ToArray(loop), flags, i, std::cos(angle * 0.01745329278), 0.1, nullptr, nullptr);
    };
    Loop corner = {{0, 0}, {1, 0}, {1, 0.9995}, {0.9995, 1}, {0, 1}};
    EXPECT_EQ(check(corner, 2, 100), 1);
    EXPECT_EQ(check(corner, 2 + 5, 100), 1);                          // taken modulo n
    EXPECT_EQ(check(corner, 1, 100), 0);                              // edge too long
    EXPECT_EQ(check(corner, 2, 80), 0);                               // the corner is 90 degrees
    EXPECT_EQ(check(corner, 2, 0), 0);                                // angle 0: c = 1, only folding back
    EXPECT_EQ(check({{1, 0.9995}, {0.9995, 1}, {0, 0}}, 0, 179), 0);  // three points never
    // A reflex corner (turning right) never qualifies.
    Loop reflex = {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1.0005}, {1.0005, 1}, {0, 1}};
    // The path comes down, then leaves to the left, which is a right turn in a counter-clockwise
    // loop.
    EXPECT_EQ(check(reflex, 4, 179), 0);
    // A spike folding back on itself qualifies even at angle 0.
    Loop spike = {{0, 0}, {1, 0}, {5, 0}, {5, 0.0004}, {1, 0.0004}, {0, 1}};
    EXPECT_EQ(check(spike, 2, 0), 1);
}

TEST(PolyLineSet, ReadOutAndBack)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 4));
    AddLoop(set, Square(1, 1, 1, false));
    PolyLineSet lines(set);
    ASSERT_EQ(lines.lines.count(), 2);
    EXPECT_EQ(lines.lines.item(1).count(), 4);
    PolyLineSet copy;
    // The loops go back from the assigned copy, which also checks that assignment carries the
    // points.
    copy = lines;
    PolyShape2 back;
    copy.toPolyShape(back);
    EXPECT_EQ(back.prec.count(), 8);
    EXPECT_EQ(back.normals.count(), 8);

    // A loop running into a deleted entry.
    set.prec.item(2).vertexID = -1;
    PolyLineSet broken;
    EXPECT_EQ(broken.fromPolyShape(set), -1);
}

TEST(PolyLineSet, ThinDropsClosePointsAndMarksCorners)
{
    PolyLineSet set;
    qrqrArray<Vector2> dense;
    for (int i = 0; i < 10; ++i)
        dense.append(Vector2(i * 0.1, 0));
    for (int i = 0; i < 10; ++i)
        dense.append(Vector2(1, i * 0.1));
    for (int i = 0; i < 10; ++i)
        dense.append(Vector2(1 - i * 0.1, 1));
    for (int i = 0; i < 10; ++i)
        dense.append(Vector2(0, 1 - i * 0.1));
    int k = set.lines.appendSlot();
    set.lines.item(k) = dense;
    k = set.lines.appendSlot();
    set.lines.item(k) = ToArray({{0, 0}, {0.01, 0}, {0.02, 0}});  // too small: dropped
    PolyLineSet plain = set;
    plain.thin(0.25, 0);
    ASSERT_EQ(plain.lines.count(), 1);
    const qrqrArray<Vector2>& p = plain.lines.item(0);
    // Points lie 0.1 apart, so a kept step covers at least three of them. The 40 points therefore
    // leave about 13, well below the limit of 20.
    for (int i = 1; i < p.count(); ++i)
        EXPECT_GT(Vector2::distance(p.item(i), p.item(i - 1)), 0.25);
    EXPECT_LT(p.count(), 20);
    set.thin(0.25, 1);
    ASSERT_EQ(set.lines.count(), 1);
    // Marking corners may keep extra points but must not lose any against the plain run.
    EXPECT_GE(set.lines.item(0).count(), p.count());
}
