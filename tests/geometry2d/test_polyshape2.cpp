/*
 * Covers the linked-loop container: building and reversing loops, point containment, orientation
 * by nesting depth, merging, handing out, compacting and dumping. A loop is a chain of prec
 * entries joined by next, and each entry names its position through vertexID. Several tests break
 * a link or an index directly to reach the failure paths. Merging and handing out only mark
 * entries as gone, so compact has to run before the counts are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShapeTestUtil.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

using namespace shapetest;

TEST(PolyShape2, OrientationOfTheUnitSquare)
{
    PolyShape2 ccw, cw;
    AddLoop(ccw, Square(0, 0, 1));
    AddLoop(cw, Square(0, 0, 1, false));
    EXPECT_FALSE(ccw.isClockwise(0));
    EXPECT_TRUE(cw.isClockwise(0));
    // Entry 2 merely names the loop; the whole chain turns round, so entry 0, which led to 1, now
    // leads to 3.
    ccw.reverseLoop(2);
    EXPECT_TRUE(ccw.isClockwise(0));
    EXPECT_EQ(ccw.prec.item(0).next, 3);
}

TEST(PolyShape2, AddLoopLinksAndCopiesNormals)
{
    PolyShape2 set;
    qrqrArray<Vector2> none;
    // An empty loop must add no entries at all.
    set.addLoop(none, none);
    EXPECT_EQ(set.prec.count(), 0);
    qrqrArray<Vector2> normals = ToArray({{0, -1}, {1, 0}, {0, 1}});
    set.addLoop(ToArray({{0, 0}, {1, 0}, {0, 1}}), normals);
    set.addLoop(ToArray({{5, 5}, {6, 5}, {5, 6}}), normals);
    ASSERT_EQ(set.prec.count(), 6);
    EXPECT_EQ(set.prec.item(2).next, 0);
    // The second loop's links and vertex indices are shifted by the 3 entries already there, so
    // its last entry closes onto 3, not 0.
    EXPECT_EQ(set.prec.item(5).next, 3);
    EXPECT_EQ(set.prec.item(4).vertexID, 4);
    EXPECT_EQ(set.normals.count(), 6);
    PolyShape2 copy(set);
    EXPECT_EQ(copy.prec.count(), 6);
    EXPECT_EQ(copy.positions.item(5).y, 6.0);
}

TEST(PolyShape2, PointInLoopCountsTheHalfOpenSpan)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    struct Case {
        Vector2 q;
        int inside;
    } cases[] = {
        {{0.5, 0}, 1},  // lower end of both vertical edges
        {{0.5, 1}, 0},  // upper ends never count
        {{0, 0.5}, 1},  // on the left edge counts on the left
        {{0.5, 0.5}, 1}, {{1.5, 0.5}, 0}, {{-0.5, 0.5}, 0},
    };
    for (const Case& c : cases) {
        // The query point has to be a stored position because the test takes a vertex index. No
        // entry refers to it, so the loop itself is unchanged.
        int v = set.positions.append(c.q);
        EXPECT_EQ(set.loopContainsPoint(0, v), c.inside) << c.q.x << ", " << c.q.y;
    }
}

TEST(PolyShape2, OddCrossingTotalIsReported)
{
    // A loop cut open at a removed link: one crossing only.
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    set.prec.item(1).next = -1;  // the right edge is gone
    int v = set.positions.append(Vector2(0.5, 0.5));
    // Starting at entry 2 the walk still covers the top, left and bottom edges before it meets the
    // cut. It finds one crossing on the left and none on the right; the two counts disagree in
    // parity, so the text is printed and the answer is 0.
    std::string text = Captured([&] { EXPECT_EQ(set.loopContainsPoint(2, v), 0); });
    EXPECT_EQ(text, "PolyShape2::loopContainsPoint exception:\nright_crossings 0 left_crossings 1\n");
}

TEST(PolyShape2, NestedLoopsOrientByDepth)
{
    // The two bits of directions choose the winding of the outer and the inner square, so all four
    // combinations must end up the same: even depth counter-clockwise, odd depth clockwise.
    for (int directions = 0; directions < 4; ++directions) {
        PolyShape2 set;
        AddLoop(set, Square(-5, -5, 10, directions & 1));
        AddLoop(set, Square(-1, -1, 2, directions & 2));
        qrqrArray<int> starts, depths;
        set.orientLoops(starts, depths);
        ASSERT_EQ(starts.count(), 2);
        EXPECT_EQ(depths.item(0), 0);
        EXPECT_EQ(depths.item(1), 1);
        EXPECT_FALSE(set.isClockwise(starts.item(0)));
        EXPECT_TRUE(set.isClockwise(starts.item(1)));
    }
    PolyShape2 three;
    AddLoop(three, Square(-1, -1, 2, false));
    AddLoop(three, Square(-3, -3, 6));
    AddLoop(three, Square(-5, -5, 10, false));
    qrqrArray<int> starts, depths;
    three.orientLoops(starts, depths);
    ASSERT_EQ(depths.count(), 3);
    // Depths follow the order in which the loops were added, not the nesting: the innermost square
    // came first and has depth 2.
    EXPECT_EQ(depths.item(0), 2);
    EXPECT_EQ(depths.item(1), 1);
    EXPECT_EQ(depths.item(2), 0);
    EXPECT_FALSE(three.isClockwise(starts.item(0)));
    EXPECT_TRUE(three.isClockwise(starts.item(1)));
    EXPECT_FALSE(three.isClockwise(starts.item(2)));
}

TEST(PolyShape2, MergeDuplicatesReportsEachPass)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0}, {1.0005, 0}, {1, 1}, {0, 1}});
    std::string text = Captured([&] { set.mergeDuplicates(0.001, 0); });
    // Passes repeat until one finds nothing. The first joins the points 0.0005 apart, the second
    // reports 0 and ends the work.
    EXPECT_EQ(text, "1 duplicate vertices.\n0 duplicate vertices.\n");
    set.compact();
    EXPECT_EQ(set.prec.count(), 4);
    // The lower vertex index is the one kept.
    EXPECT_EQ(set.positions.item(set.prec.item(1).vertexID).x, 1.0);

    PolyShape2 zero;
    AddLoop(zero, {{0, 0}, {1, 0}, {1.0005, 0}, {1, 1}});
    // With a tolerance of 0 even close points stay apart, yet the single pass is still reported.
    text = Captured([&] { zero.mergeDuplicates(0, 0); });
    EXPECT_EQ(text, "0 duplicate vertices.\n");
    EXPECT_EQ(zero.prec.item(2).vertexID, 2);

    PolyShape2 angled;
    AddLoop(angled, {{0, 0}, {1, 0}, {1.0005, 0}, {1, 1}});
    text = Captured([&] { angled.mergeDuplicates(0.001, 5); });
    EXPECT_EQ(text, "");
}

TEST(PolyShape2, HandOutInPiecesThenCompact)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}});
    qrqrArray<int> ids;
    // Five entries with a limit of 3 come out as 3, then 2, then nothing. Entries handed out are
    // used up, which is why compact leaves the set empty.
    EXPECT_EQ(set.nextLoop(ids, 3), 1);
    ASSERT_EQ(ids.count(), 3);
    EXPECT_EQ(ids.item(0), 0);
    EXPECT_EQ(ids.item(2), 2);
    EXPECT_EQ(set.nextLoop(ids, 3), 1);
    ASSERT_EQ(ids.count(), 2);
    EXPECT_EQ(ids.item(1), 4);
    EXPECT_EQ(set.nextLoop(ids, 3), 0);
    set.compact();
    EXPECT_EQ(set.prec.count(), 0);
    EXPECT_EQ(set.positions.count(), 0);
    EXPECT_EQ(set.normals.count(), 0);
}

TEST(PolyShape2, LoopFromStopsOnCorruptedLinks)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    set.prec.item(3).next = 99;  // out of range
    qrqrArray<int> ids;
    EXPECT_EQ(set.loopFrom(0, ids, 100), 1);
    // All four entries are collected before the bad link 99 ends the walk, and the call still
    // answers 1.
    EXPECT_EQ(ids.count(), 4);
}

TEST(PolyShape2, CompactSharesPositionsAndKeepsNormals)
{
    PolyShape2 set;
    qrqrArray<Vector2> pts = ToArray(Square(0, 0, 1));
    qrqrArray<Vector2> normals;
    ComputeVertexNormals(pts, normals);
    set.addLoop(pts, normals);
    // Vertex 2 now has no user, so compact has to renumber the positions and their normals
    // together.
    set.prec.item(2).vertexID = 0;  // entry 2 shares vertex 0
    set.compact();
    ASSERT_EQ(set.prec.count(), 4);
    EXPECT_EQ(set.prec.item(0).vertexID, set.prec.item(2).vertexID);
    EXPECT_EQ(set.normals.count(), set.positions.count());
    EXPECT_EQ(set.prec.item(3).next, 0);
}

TEST(PolyShape2, DumpWritesIntoTheNamedFolder)
{
    dmxtest::TempFolder dir;
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(set.dump(dir.path().c_str()), 0);
    // The line elements count vertices from 1, as the OBJ format does, and the last one closes the
    // loop.
    EXPECT_EQ(dmxtest::ReadFileText(dir.file("objName")),
              "v 0.000000 0.000000 0.0\nv 1.000000 0.000000 0.0\nv 0.000000 1.000000 0.0\n"
              "l 1 2\nl 2 3\nl 3 1\n");
    EXPECT_FALSE(std::filesystem::exists("objName"));
    // A folder that cannot be written to also answers 0, so the result does not tell whether a
    // file was made.
    EXPECT_EQ(set.dump("/nonexistent-folder/x"), 0);
}
