// SegmentGrid2: the cell of a point lists, ascending, every segment whose
// grown box holds the point, for outlines of even and very uneven segments,
// wide and zero margins, and points inside, on and outside the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry2d/SegmentGrid2.h"

namespace {

// The plain reference the grid is measured against. Edges count as inside: a (0,0), b (2,1) and m
// 0.5 hold x from -0.5 to 2.5, both ends included.
bool BoxHolds(const Vector2& a, const Vector2& b, double m, const Vector2& q)
{
    double minX = (a.x < b.x ? a.x : b.x) - m, maxX = (a.x < b.x ? b.x : a.x) + m;
    double minY = (a.y < b.y ? a.y : b.y) - m, maxY = (a.y < b.y ? b.y : a.y) + m;
    return minX <= q.x && maxX >= q.x && minY <= q.y && maxY >= q.y;
}

// The points form a closed ring: the segment from the last point back to the first is implied, not
// stored. With 60 uneven points, i = 0 and 37 add repeats and the far point makes 63.
qrqrArray<Vector2> Outline(int n, bool uneven, std::mt19937& rng)
{
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    qrqrArray<Vector2> p(0, 16);
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n;
        double r = 50.0 * (1.0 + 0.2 * std::sin(7 * a)) + jitter(rng);
        p.append(Vector2(r * std::cos(a), 0.5 * r * std::sin(a)));
        if (uneven && i % 37 == 0)
            p.append(p.item(p.count() - 1));  // a repeated point: a segment of length 0
    }
    if (uneven)
        p.append(Vector2(400.0, -5.0));  // two segments across the whole picture
    return p;
}

}  // namespace

TEST(SegmentGrid2, CandidatesHoldEverySegmentWhoseGrownBoxHoldsThePoint)
{
    struct Case {
        int points;
        bool uneven;
        double margin;
    } cases[] = {{5, false, 0.0}, {300, false, 0.03}, {2000, false, 2.0}, {900, true, 0.5}, {60, true, 80.0}};
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        qrqrArray<Vector2> p = Outline(c.points, c.uneven, rng);
        SegmentGrid2 grid(p, c.margin);
        ASSERT_TRUE(grid.built());
        std::uniform_real_distribution<double> x(-120.0, 420.0), y(-60.0, 60.0);
        std::vector<Vector2> queries;
        for (int k = 0; k < 3000; ++k)
            queries.push_back(Vector2(x(rng), y(rng)));
        // When the point is its segment's left and upper end, this is the same arithmetic as in
        // BoxHolds, so the query lies exactly on the box's border and must still be found.
        for (int i = 0; i < p.count(); ++i)  // the corners of the grown boxes, where rounding bites
            queries.push_back(Vector2(p.item(i).x - c.margin, p.item(i).y + c.margin));
        int n = p.count();
        for (const Vector2& q : queries) {
            int count = 0;
            const int* s = grid.candidates(q, &count);
            std::vector<int> listed(s, s + count);
            // Strict order also rules out duplicates, and binary_search below depends on it.
            for (size_t k = 1; k < listed.size(); ++k)
                ASSERT_LT(listed[k - 1], listed[k]);
            for (int i = 0; i < n; ++i) {
                // Checked one way only: the cell may list extra segments, but must not miss one.
                // The modulo closes the ring at i = n - 1.
                if (BoxHolds(p.item(i), p.item((i + 1) % n), c.margin, q)) {
                    ASSERT_TRUE(std::binary_search(listed.begin(), listed.end(), i))
                        << "segment " << i << " of " << n << ", margin " << c.margin;
                }
            }
        }
    }
}

TEST(SegmentGrid2, UnusableOutlinesBuildNoGrid)
{
    qrqrArray<Vector2> empty(0, 4);
    EXPECT_FALSE(SegmentGrid2(empty, 1.0).built());
    qrqrArray<Vector2> p(0, 4);
    p.append(Vector2(0, 0));
    p.append(Vector2(HUGE_VAL, 0));
    p.append(Vector2(0, 1));
    EXPECT_FALSE(SegmentGrid2(p, 1.0).built());
    // With the infinite corner replaced, the margin alone must cause the next two refusals.
    p.item(1) = Vector2(1, 0);
    EXPECT_FALSE(SegmentGrid2(p, std::nan("")).built());
    // The margin is finite, but a box grown by it on both sides is about 2e308 wide, beyond the
    // range of a double.
    EXPECT_FALSE(SegmentGrid2(p, 1e308).built());
    SegmentGrid2 grid(p, 0.0);
    ASSERT_TRUE(grid.built());
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int count = -1;
    grid.candidates(Vector2(std::nan(""), 0.0), &count);
    EXPECT_EQ(0, count);
    grid.candidates(Vector2(5.0, 5.0), &count);
    EXPECT_EQ(0, count);
}
