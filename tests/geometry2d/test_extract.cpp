/*
 * Tests cutting a set of polygon loops into convex pieces, and clipping it by a line or a grid. A
 * set holds positions and a list, prec, whose entries name a vertex and the next entry, so a loop
 * is a chain of indices and several entries can share a position. Extraction consumes the loops:
 * callers repeat it until it returns less than 1, then take what is left as whole loops. The
 * direct extraction tests call rebuildGrid once the loops are in place, before the first piece is
 * taken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "ShapeTestUtil.h"
#include "tests/support/TestFiles.h"

using namespace shapetest;

TEST(Extraction, ConvexSquareComesOutWhole)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    set.rebuildGrid();
    qrqrArray<int> ids;
    ASSERT_EQ(set.extractConvexPolygon(ids, 256), 1);
    ASSERT_EQ(ids.count(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ids.item(k), k);
    // The square was used up by the first call, so 0 here means that nothing is left to extract.
    EXPECT_EQ(set.extractConvexPolygon(ids, 256), 0);
}

TEST(Extraction, PentagonAsTriangles)
{
    PolyShape2 set;
    Loop pentagon;
    for (int k = 0; k < 5; ++k)
        pentagon.push_back(Vector2(std::cos(k * 2 * M_PI / 5), std::sin(k * 2 * M_PI / 5)));
    AddLoop(set, pentagon);
    // With at most 3 vertices a piece, a convex pentagon needs 5 - 2 = 3 triangles.
    CapResult r = Extract(set, 3);
    EXPECT_EQ(r.pieces.size(), 3u);
    for (const Loop& p : r.pieces)
        EXPECT_EQ(p.size(), 3u);
    EXPECT_NEAR(r.area, SignedArea(pentagon), 1e-9);
    EXPECT_EQ(r.fallbacks, 1);  // only the final empty answer
}

TEST(Extraction, ClockwiseSquareAloneGivesNothing)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1, false));
    set.rebuildGrid();
    qrqrArray<int> ids;
    // A clockwise loop bounds a hole, and with no outer loop around it there is no area to return.
    EXPECT_EQ(set.extractConvexPolygon(ids, 256), 0);
}

TEST(Extraction, DeletedEntryInsideALoopIsReported)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    set.rebuildGrid();
    // A vertexID of -1 marks a deleted entry. Entry 1 still leads to it, so the walk round the
    // loop runs into it and must stop with an error.
    set.prec.item(2).vertexID = -1;
    qrqrArray<int> ids;
    std::string text = Captured([&] { EXPECT_EQ(set.extractConvexPolygon(ids, 256), -1); });
    EXPECT_EQ(text, "ASSERTION: prec list contains deleted entry.\n");
}

TEST(Extraction, SingleEntryLoopIsOneVertexPiece)
{
    PolyShape2 set;
    // The only entry is its own successor. It must still be consumed, or a caller looping until 0
    // would never finish.
    AddLoop(set, {{3, 3}});
    set.rebuildGrid();
    qrqrArray<int> ids;
    ASSERT_EQ(set.extractConvexPolygon(ids, 256), 1);
    EXPECT_EQ(ids.count(), 1);
    EXPECT_EQ(set.extractConvexPolygon(ids, 256), 0);
}

TEST(Extraction, LShapeNeverCrossesTheReflexCorner)
{
    PolyShape2 set;
    Loop l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    AddLoop(set, l);
    CapResult r = Extract(set);
    ExpectConvexCounterClockwise(r.pieces);
    EXPECT_NEAR(r.area, 3.0, 1e-9);
    ExpectNoOverlap(r.pieces, 0, 0, 2, 2);
    // The empty quadrant stays empty.
    for (const Loop& p : r.pieces)
        EXPECT_FALSE(PieceStrictlyContains(p, Vector2(1.5, 1.5), 0));
}

TEST(Extraction, SplitByDiagonalSplitsOneLoopIntoTwo)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The arguments are entries of prec, not coordinates. Both ends of the diagonal are needed in
    // both halves, so four entries become two loops of three.
    set.splitByDiagonal(0, 2);
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(SignedArea(loops[0]) + SignedArea(loops[1]), 1.0, 1e-12);
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_EQ(loops[1].size(), 3u);
    // No entry leads to 99, and that is answered with -1.
    EXPECT_EQ(set.findPredecessor(99), -1);
}

TEST(Clip, VerticalLineMakesTwoRectangles)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    ASSERT_EQ(set.clipByLine(Line2(Vector2(0.5, 0), Vector2(0.5, 1))), 0);
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 2u);
    // Each crossing is stored once and shared by the two pieces, so the count is 4 + 2 and not 4 +
    // 4.
    EXPECT_EQ(set.positions.count(), 6);  // two new crossing points
    for (const Loop& l : loops) {
        EXPECT_NEAR(SignedArea(l), 0.5, 1e-12);
        int crossings = 0;
        for (const Vector2& p : l)
            crossings += p.x == 0.5;
        EXPECT_EQ(crossings, 2);  // both crossing points in both pieces
    }
}

TEST(Clip, LineThroughAVertexCopiesThatVertex)
{
    PolyShape2 set;
    AddLoop(set, {{0, 0}, {1, -1}, {2, 0}, {1, 1}});  // diamond, vertices at x = 1
    ASSERT_EQ(set.clipByLine(Line2(Vector2(1, -5), Vector2(1, 5))), 0);
    // The halves get their own entries for the two cut vertices, but these refer to the existing
    // positions.
    EXPECT_EQ(set.positions.count(), 4);  // no new positions
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(SignedArea(loops[0]), 1.0, 1e-12);
    EXPECT_NEAR(SignedArea(loops[1]), 1.0, 1e-12);
}

TEST(Clip, UnequalCrossingsAreReported)
{
    PolyShape2 set;
    AddLoop(set, Square(0, 0, 1));
    // This removes the top edge, so the line meets only the bottom one. Crossings are joined in
    // pairs, which a single one does not allow.
    set.prec.item(2).next = -1;  // an open chain crosses once
    std::string text = Captured([&] { EXPECT_EQ(set.clipByLine(Line2(Vector2(0.5, 0), Vector2(0.5, 1))), -1); });
    EXPECT_EQ(text, "exception:  number of cuts sites differs in 2d clip.\n");
}

TEST(Clip, InsertCrossingsAddsVerticesWithInterpolatedNormals)
{
    PolyShape2 set;
    qrqrArray<Vector2> pts = ToArray(Square(0, 0, 1));
    qrqrArray<Vector2> normals;
    ComputeVertexNormals(pts, normals);
    set.addLoop(pts, normals);
    // Unlike clipByLine, this leaves the loop in one piece and only adds a vertex where the line
    // meets an edge.
    set.insertCrossings(Line2(Vector2(0.25, 0), Vector2(0.25, 1)));
    EXPECT_EQ(set.positions.count(), 6);
    EXPECT_EQ(set.normals.count(), 6);
    std::vector<Loop> loops = LoopsOf(set);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 6u);
    // Position 4 lies a quarter of the way along the bottom edge, so its normal takes 0.75 of
    // vertex 0 and 0.25 of vertex 1.
    EXPECT_NEAR(set.normals.item(4).x, normals.item(0).x * 0.75 + normals.item(1).x * 0.25, 1e-12);
    // Crossings at a vertex are left alone.
    set.insertCrossings(Line2(Vector2(0, 0), Vector2(0, 1)));
    EXPECT_EQ(set.positions.count(), 6);
}

TEST(Clip, GridCutLines)
{
    PolyShape2 untouched;
    AddLoop(untouched, Rect(-2.5, 0, 3.7, 1));
    // A step of 0 means no cuts in that direction.
    EXPECT_EQ(untouched.cutByGrid(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(untouched.prec.count(), 4);

    PolyShape2 set;
    AddLoop(set, Rect(-2.5, 0, 3.7, 1));
    ASSERT_EQ(set.cutByGrid(1, 0, 0, 0, 0), 0);
    std::vector<Loop> loops = LoopsOf(set);
    // Six lines across a width of 6.2 leave seven strips, none wider than the step.
    EXPECT_EQ(loops.size(), 7u);  // cuts at x = -2 .. 3
    double area = 0;
    for (const Loop& l : loops) {
        area += SignedArea(l);
        double xmin = 1e9, xmax = -1e9;
        for (const Vector2& p : l) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
        }
        EXPECT_LE(xmax - xmin, 1.0 + 1e-9);
    }
    EXPECT_NEAR(area, 6.2, 1e-9);

    PolyShape2 inserted;
    AddLoop(inserted, Rect(-2.5, 0, 3.7, 1));
    // A last argument of 1 inserts crossings instead of cutting: six lines with two crossings each
    // give 12 new positions.
    ASSERT_EQ(inserted.cutByGrid(1, 0, 0, 0, 1), 0);
    EXPECT_EQ(inserted.positions.count(), 4 + 12);

    // Lines that pass within a thousandth of the longest edge of a vertex
    // (x = -2 and 2 beside sides at -2.003 and 2.003) are left out in both
    // modes; x = -1, 0 and 1 cut.
    PolyShape2 grazed;
    // The longest edge is 4.006, so the margin is 0.004006, and the lines at -2 and 2 are only
    // 0.003 from the sides. Three cuts remain, giving 4 pieces or 6 inserted points.
    AddLoop(grazed, Rect(-2.003, 0, 2.003, 1));
    ASSERT_EQ(grazed.cutByGrid(1, 0, 0, 0, 0), 0);
    EXPECT_EQ(LoopsOf(grazed).size(), 4u);
    PolyShape2 grazedSides;
    AddLoop(grazedSides, Rect(-2.003, 0, 2.003, 1));
    ASSERT_EQ(grazedSides.cutByGrid(1, 0, 0, 0, 1), 0);
    EXPECT_EQ(grazedSides.positions.count(), 4 + 6);
}

TEST(Clip, TinyGridStepIsRefused)
{
    PolyShape2 set;
    AddLoop(set, Rect(0, 0, 10, 10));
    // A step of 1e-9 over a width of 10 would mean about 10^10 lines. One such step refuses the
    // whole call, even if the other is usable.
    EXPECT_EQ(set.cutByGrid(1e-9, 1, 0, 0, 0), -1);
    EXPECT_EQ(set.cutByGrid(1, 1e-300, 0, 0, 0), -1);
    EXPECT_EQ(set.cutByGrid(1, 1, NAN, 0, 0), -1);
    EXPECT_EQ(set.prec.count(), 4);  // nothing changed
    // A NAN or negative step counts as no cuts in that direction, like 0, and is not an error. A
    // NAN third argument, as above, is one.
    EXPECT_EQ(set.cutByGrid(NAN, -1, 0, 0, 0), 0);
    EXPECT_EQ(set.prec.count(), 4);
}

TEST(Extraction, LoopFoldingBackInsideTheFanEndsThePiece)
{
    // (0.99, 0.98) lies too close to (1, 1) to be a candidate, inside the fan
    // of (0,0), (1,0), (1,1): taking it next would make the piece non-convex.
    // The piece ends before it; what is left beside the notch is a sliver.
    Loop notch = {{0, 0}, {1, 0}, {1, 1}, {0.99, 0.98}, {0, 1}};
    PolyShape2 set;
    AddLoop(set, notch);
    CapResult r = Extract(set);
    ASSERT_FALSE(r.pieces.empty());
    ExpectConvexCounterClockwise(r.pieces);
    // The notch takes a triangle of base 1 and height 0.02 off the unit square, which leaves 0.99.
    // The total includes the whole loops, so a lost sliver would show here.
    EXPECT_NEAR(r.area, SignedArea(notch), 1e-12);
    for (const Loop& l : r.wholeLoops)
        EXPECT_LT(std::fabs(SignedArea(l)), 0.01);
}

TEST(Extraction, AtTheEntryLimitNothingIsSplit)
{
    PolyShape2 set;
    AddLoop(set, Square(-5, -5, 10));
    AddLoop(set, Square(-1, -1, 2, false));
    double area = 96;
    // The ring has 8 entries and each triangle adds 3, so the loop stops at 8 + 3 * 3411 = 10241,
    // just over the limit. The triangles stand apart from each other and from the ring, and being
    // convex they need no split.
    for (int t = 0; set.prec.count() < 10240; ++t) {
        double x = 100 + (t % 100) * 3, y = (t / 100) * 3;
        AddLoop(set, {{x, y}, {x + 1, y}, {x, y + 1}});
        area += 0.5;
    }
    set.rebuildGrid();
    int before = set.prec.count();
    qrqrArray<int> ids;
    EXPECT_EQ(set.extractConvexPolygon(ids, 256), 0);  // the ring needs a split
    EXPECT_EQ(set.prec.count(), before);
    CapResult r = Extract(set);
    EXPECT_EQ(set.prec.count(), before);
    EXPECT_NEAR(r.area, area, 1e-6);  // the ring came out as whole loops
}

TEST(Extraction, RepeatedSplitsInOneCallGiveThePiecesTheyGaveBefore)
{
    // An outline that fuzzed artwork made: extraction splits one corner again
    // and again within a single call until the list holds 10240 entries.
    // Every split there looks up its predecessor; the pieces (their vertices
    // in order, hashed) and the whole loops are those the extraction gave
    // when each lookup walked the whole list.
    std::istringstream in(dmxtest::ReadFileText(dmxtest::TestDataPath("geometry2d/repeated_splits.txt")));
    std::string comment;
    // The file starts with two lines of text, then the two counts, the positions and the entries.
    std::getline(in, comment);
    std::getline(in, comment);
    int positionCount = 0, entryCount = 0;
    in >> positionCount >> entryCount;
    ASSERT_EQ(positionCount, 45);
    ASSERT_EQ(entryCount, 98);
    PolyShape2 set;
    for (int i = 0; i < positionCount; ++i) {
        Vector2 p;
        in >> p.x >> p.y;
        set.positions.append(p);
    }
    for (int i = 0; i < entryCount; ++i) {
        PrecEntry e;
        in >> e.vertexID >> e.next;
        set.prec.append(e);
    }
    // A failed read makes all later ones fail too, so this one check also catches a file that is
    // cut short.
    ASSERT_FALSE(in.fail());
    // The positions and entries were appended directly, so the grid has to be built from them
    // before extraction.
    set.rebuildGrid();
    qrqrArray<int> ids(0, 10);
    std::uint64_t hash = 1469598103934665603ull;
    int pieces = 0, whole = 0;
    // The bound turns an extraction that never finishes into a failed count instead of a hanging
    // test.
    for (int guard = 0; guard < 100000; ++guard) {
        int got = set.extractConvexPolygon(ids, 256);
        // Both 0 and -1 lead to the whole loops; the run ends only when none of those is left
        // either.
        if (got < 1) {
            if (set.nextLoop(ids, 4096) == 0)
                break;
            ++whole;
        } else {
            ++pieces;
        }
        for (int k = 0; k < ids.count(); ++k)
            hash = (hash ^ static_cast<std::uint64_t>(ids.item(k) + 1)) * 1099511628211ull;
        // Ends each piece in the hash, so the same vertices divided differently between pieces
        // give another value.
        hash = (hash ^ 0xffu) * 1099511628211ull;
    }
    // Every piece was refused: the splits filled the list and the outline came out as four whole
    // loops. Consumed entries are not removed, so the count stays at the limit.
    EXPECT_EQ(pieces, 0);
    EXPECT_EQ(whole, 4);
    EXPECT_EQ(set.prec.count(), 10240);
    EXPECT_EQ(hash, 14769736781844724377ull);
}
