#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry2d/Planar2.h"

namespace {

qrqrArray<Vector2> Points(std::initializer_list<Vector2> list)
{
    qrqrArray<Vector2> a(0, 10);
    for (const Vector2& p : list)
        a.append(p);
    return a;
}

}  // namespace

TEST(Line2, DegenerateLineHasUnitXNormal)
{
    Line2 l(Vector2(3, 4), Vector2(3, 4));
    EXPECT_EQ(l.n.x, 1.0);
    EXPECT_EQ(l.n.y, 0.0);
    EXPECT_EQ(l.offset, -3.0);
    EXPECT_EQ(l.parameterOf(Vector2(10, 10)), 0.0);
}

TEST(Line2, LeftSideIsPositiveAndOffsetsFollowTheNormal)
{
    Line2 l(Vector2(0, 0), Vector2(2, 0));
    EXPECT_DOUBLE_EQ(l.signedDistance(Vector2(1, 1)), 1.0);
    EXPECT_DOUBLE_EQ(l.signedDistance(Vector2(1, -2)), -2.0);
    EXPECT_TRUE(l.isOnPositiveSide(Vector2(5, 0)));
    EXPECT_DOUBLE_EQ(l.parameterOf(Vector2(1, 7)), 0.5);
    Line2 o = l.offsetBy(0.5);
    EXPECT_DOUBLE_EQ(o.signedDistance(Vector2(0, 0.5)), 0.0);
    EXPECT_DOUBLE_EQ(o.signedDistance(Vector2(0, 1.5)), 1.0);
}

TEST(Line2, SegmentIntersections)
{
    struct Case {
        Vector2 a0, a1, b0, b1;
        int result;
        double t;
    } cases[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, 0.5},   // plain crossing
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, 1, 1.0},    // meet at this segment's end
        {{1, 0}, {2, 0}, {1, 0}, {1, 1}, 1, 0.0},    // meet at this segment's start
        {{0, 0}, {1, 0}, {0.5, 0}, {2, 0}, 0, 0.0},  // collinear
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, 0, 0.0},   // crossing beyond the end
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0.0},    // parallel
    };
    for (const Case& c : cases) {
        Line2 a(c.a0, c.a1), b(c.b0, c.b1);
        double t = -7;
        EXPECT_EQ(a.intersectSegment(b, &t), c.result);
        if (c.result) {
            EXPECT_NEAR(t, c.t, 1e-12);
        }
    }
}

TEST(Line2, NearlyParallelLinesDoNotIntersect)
{
    Line2 a(Vector2(0, 0), Vector2(1, 0));
    Line2 b(Vector2(0, 1), Vector2(1, 1.000005));  // distances differ by 0.000005
    Vector2 g;
    EXPECT_EQ(a.intersectLine(b, &g), 0);
    Line2 c(Vector2(5, -1), Vector2(5, 1));
    EXPECT_EQ(a.intersectLine(c, &g), 1);
    EXPECT_DOUBLE_EQ(g.x, 5.0);
    EXPECT_DOUBLE_EQ(g.y, 0.0);
}

TEST(BucketGrid2, SharedXAndMaximumAndClampedQueries)
{
    BucketGrid2 flat(Points({{2, 0}, {2, 1}, {2, 5}}), 4, 4);
    EXPECT_EQ(flat.scaleX, 0.0);
    qrqrArray<int> out;
    flat.query(1.9, 2.1, 0, 5, out);
    EXPECT_EQ(out.count(), 3);

    BucketGrid2 g(Points({{0, 0}, {10, 0}, {5, 10}, {10, 10}}), 5, 5);
    // The point at the maximum x lands in the last column (and the maximum y
    // in the last row).
    ASSERT_EQ(g.cells.item(0 * 5 + 4).count, 1);
    EXPECT_EQ(g.cells.item(0 * 5 + 4).first[0], 1);
    EXPECT_EQ(g.cells.item(4 * 5 + 4).count, 1);
    EXPECT_EQ(g.cells.item(4 * 5 + 2).count, 1);
    // A box entirely left of the bounds still visits column 0.
    g.query(-100, -50, -1, 1, out);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.item(0), 0);
    // Never built.
    BucketGrid2 empty;
    EXPECT_EQ(empty.query(0, 1, 0, 1, out), -1);
}

TEST(BucketGrid2, CopyKeepsItsOwnSlots)
{
    BucketGrid2 g(Points({{0, 0}, {1, 1}, {0.9, 0.9}}), 2, 2);
    BucketGrid2 copy(g);
    g.build(Points({{5, 5}}), 1, 1);
    qrqrArray<int> out;
    copy.query(0.6, 1, 0.6, 1, out);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.item(0), 1);
    EXPECT_EQ(out.item(1), 2);
}

// A query answers the points of the box's cells in ascending cell order, each cell's in point
// order, whether it walks the box (a box of fewer cells than the occupied ones) or the occupied
// cells (a larger box).  The points span 0..100 on both axes, so that a 10 x 10 grid has cells
// about 10 wide; each point lies in the middle of its cell: cell = 10 * row + column.
TEST(BucketGrid2, QueriesListCellsInOrderOverBoxOrOccupiedCells)
{
    const BucketGrid2 g(Points({{100, 100},  // 0: cell 99
                                {55, 25},    // 1: cell 25
                                {15, 85},    // 2: cell 81
                                {0, 0},      // 3: cell 0
                                {55, 25},    // 4: cell 25, after point 1
                                {35, 45},    // 5: cell 43
                                {95, 5},     // 6: cell 9
                                {45, 45},    // 7: cell 44
                                {25, 45}}),  // 8: cell 42
                        10, 10);
    const struct {
        double x0, x1, y0, y1;
        std::vector<int> points;
    } cases[] = {
        // Every cell (walked over the 8 occupied cells).
        {0, 100, 0, 100, {3, 6, 1, 4, 8, 5, 7, 2, 0}},
        // Columns 2-3 of rows 3-4 (4 cells, walked over the box).
        {30, 40, 40, 50, {8, 5}},
        // Columns 4-5 of every row (20 cells, walked over the occupied ones).
        {50, 60, 0, 100, {1, 4, 7}},
        // Past the bottom right corner: columns 8-9 of row 0.
        {90, 105, -5, 5, {6}},
        // A point: cell 44.
        {45, 45, 45, 45, {7}},
        // An empty cell.
        {65, 65, 65, 65, {}},
    };
    qrqrArray<int> out;
    for (const auto& c : cases) {
        ASSERT_EQ(g.query(c.x0, c.x1, c.y0, c.y1, out), 0);
        std::vector<int> got(out.data(), out.data() + out.count());
        EXPECT_EQ(got, c.points) << "box " << c.x0 << "-" << c.x1 << " x " << c.y0 << "-" << c.y1;
    }
}

namespace {
struct IntItem : ListItem {
    int v;
    explicit IntItem(int v_) : v(v_) {}
    int compare(const ListItem& other) const override { return v - static_cast<const IntItem&>(other).v; }
};
}  // namespace

TEST(UniqueList, MapsEqualItemsToOneRepresentative)
{
    IntItem a(7), b(7), c(7);
    qrqrArray<ListItem*> in;
    in.append(&a);
    in.append(&b);
    in.append(&c);
    UniqueList u(in);
    EXPECT_EQ(u.items().count(), 1);
    ASSERT_EQ(u.indexMap().count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(u.indexMap().item(i), 0);

    IntItem d(3), e(9), f(3);
    qrqrArray<ListItem*> mixed;
    mixed.append(&d);
    mixed.append(&e);
    mixed.append(&f);
    UniqueList m(mixed);
    EXPECT_EQ(m.items().count(), 2);
    EXPECT_EQ(m.indexMap().item(0), m.indexMap().item(2));
    EXPECT_NE(m.indexMap().item(0), m.indexMap().item(1));
    EXPECT_EQ(static_cast<IntItem*>(m.items().item(m.indexMap().item(1)))->v, 9);
    UniqueList none{qrqrArray<ListItem*>()};
    EXPECT_EQ(none.items().count(), 0);
}

TEST(IntervalSweep, ReportsEachOverlappingPairOnce)
{
    qrqrArray<Interval> iv;
    iv.append(Interval(3, 4));
    iv.append(Interval(0, 1));
    iv.append(Interval(1, 2));
    IntervalSweep sweep(iv);
    int a = -1, b = -1;
    ASSERT_EQ(sweep.nextPair(&a, &b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(sweep.nextPair(&a, &b), 0);

    // Nested and chained intervals: every overlapping pair, once.
    qrqrArray<Interval> many;
    many.append(Interval(0, 10));
    many.append(Interval(1, 2));
    many.append(Interval(3, 4));
    many.append(Interval(3.5, 12));
    many.append(Interval(1e20, -1e20));  // empty
    IntervalSweep s2(many);
    int seen[5][5] = {};
    int pairs = 0;
    while (s2.nextPair(&a, &b)) {
        ++pairs;
        ++seen[std::min(a, b)][std::max(a, b)];
    }
    EXPECT_EQ(pairs, 4);
    EXPECT_EQ(seen[0][1], 1);
    EXPECT_EQ(seen[0][2], 1);
    EXPECT_EQ(seen[0][3], 1);
    EXPECT_EQ(seen[2][3], 1);
}

TEST(IntervalSweep, NotANumberEndsTheSweep)
{
    qrqrArray<Interval> iv;
    for (int i = 0; i < 40; ++i)
        iv.append(i % 3 ? Interval(i, i + 1.5) : Interval(NAN, NAN));
    IntervalSweep sweep(iv);
    int a, b, pairs = 0;
    while (sweep.nextPair(&a, &b))
        ++pairs;
    EXPECT_GT(pairs, 0);
}

TEST(SegmentTree2, OnLineGoesBackAndNearestIsFound)
{
    SegmentTree2 tree;
    tree.insert(1, Vector2(0, 0), Vector2(10, 0));
    tree.insert(2, Vector2(12, 0), Vector2(14, 0));  // on the root's line
    ASSERT_EQ(tree.nodes.count(), 2);
    EXPECT_EQ(tree.nodes.item(0).back, 1);
    EXPECT_EQ(tree.nodes.item(0).front, -1);
    tree.insert(3, Vector2(5, -5), Vector2(5, 5));  // split by the root
    EXPECT_EQ(tree.nodes.count(), 4);
    int id = -1;
    EXPECT_EQ(tree.findNear(Vector2(5.2, 3), 1.0, &id), 1);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(tree.findNear(Vector2(13, 0.5), 1.0, &id), 1);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(tree.findNear(Vector2(100, 100), 1.0, &id), 0);
    SegmentTree2 empty;
    EXPECT_EQ(empty.findNear(Vector2(0, 0), 1.0, &id), 0);
}
