// Outlines that trouble extruders, one row each: nesting, a hole touching
// the outer loop, insets beyond half a stem, tiny segments, overlapping
// contours.  Every row builds a mesh free of NaN and infinite coordinates.

#include "tests/objects/ObjectXFixtures.h"

#include <functional>

namespace {

class ObjectXCases : public ObjectXTest {};

const Outline kInset30 = {{0, 0}, {-30, 30}, {-30, 70}, {0, 100}};
const Outline kInset20 = {{0, 0}, {-20, 20}, {-20, 80}, {0, 100}};

// The outline of a square whose bottom edge starts with a run of 1e-6 segments.
Outline TinySegmentSquare()
{
    Outline p;
    for (int i = 0; i < 200; ++i)
        p.push_back(Vector2(-50.0 + i * 1e-6, -50.0));
    p.push_back(Vector2(50, -50));
    p.push_back(Vector2(50, 50));
    p.push_back(Vector2(-50, 50));
    return p;
}

struct Row {
    const char* name;
    std::vector<Outline> loops;
    Outline bevel;
    bool expectClosed;
    double capArea;  // < 0: not checked
};

TEST_F(ObjectXCases, KnownFailureCasesOfExtruders)
{
    Outline kite = {{0, -200}, {-150, -400}, {0, -500}, {150, -400}};
    double kiteArea = std::fabs(SignedArea(kite));
    Outline circle = Circle(0, 0, 500, 5000);
    double longArea = SignedArea(circle) + 0.03 * 2.0 * M_PI * 500.0;
    std::vector<Row> rows = {
        // The front-face offset of 0.03 moves every loop away from the material:
        // 0.03 times the perimeters 400, 240, 120 and 40 more cap area.
        {"nested loops",
         {Square(0, 0, 100), Square(0, 0, 60), Square(0, 0, 30), Square(0, 0, 10)},
         kBevel45,
         true,
         7224.0},
        {"nested loops, straight",
         {Square(0, 0, 100), Square(0, 0, 60), Square(0, 0, 30), Square(0, 0, 10)},
         kStraight,
         true,
         7224.0},
        {"hole touching the outer loop", {Square(0, 0, 1000), kite}, kBevel45, false, 1e6 - kiteArea},
        {"inset beyond half a stem", {{{-5, 0}, {5, 0}, {5, 100}, {-5, 100}}}, kInset30, true, -1.0},
        {"inset dot", {Circle(0, 0, 3, 32)}, kInset20, true, -1.0},
        {"tiny segments outward", {TinySegmentSquare()}, kBevel45, false, -1.0},
        {"tiny segments inward", {TinySegmentSquare()}, kInset20, false, -1.0},
        {"overlapping contours", {Square(0, 0, 100), Square(40, 40, 100)}, kBevel45, false, -1.0},
        // More points in one loop than fixed buffers of 4096 (or 256 for a whole-loop cap) would hold.
        {"long outline", {Circle(0, 0, 500, 5000)}, kBevel45, true, longArea},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectX* o = object(face(row.loops), style(bevel(row.bevel)));
        PolyMesh* mesh = o->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->polygonCount(), 0);
        MeshReport r = Inspect(*mesh, 10.0, -10.0);
        EXPECT_TRUE(r.finite);
        if (row.expectClosed) {
            EXPECT_TRUE(r.closed) << r.badEdges << " bad edges";
        }
        if (row.capArea >= 0.0) {
            EXPECT_NEAR(r.frontArea, row.capArea, row.capArea * 0.001);
            EXPECT_NEAR(r.backArea, row.capArea, row.capArea * 0.001);
        }
    }
}

TEST_F(ObjectXCases, NestedLoopsTakeTheirPassesAndParameters)
{
    // The hole side gets its own profile, so the island's rings show which
    // pass made them: the island (depth 2) lies on the hole profile.
    ObjectXStyle* s = style(bevel(kStraight));
    s->setTrackProfile(false);
    ProfileL* holeBevel = bevel(kBevel45);
    s->setHoleProfile(holeBevel->name());
    ObjectX* o = object(face({Square(0, 0, 100), Square(0, 0, 60), Square(0, 0, 30), Square(0, 0, 10)}), s);
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(Inspect(*mesh, 10.0, -10.0).closed);
    // Points pushed sideways by the 45-degree profile (x of 10 at depth 20 is 2):
    // none around the outer loop, some around the hole, the island and its hole.
    bool outerMoved = false, islandMoved = false;
    for (int i = 0; i < mesh->pointCount(); ++i) {
        const Vector3& p = mesh->point(i);
        double m = std::max(std::fabs(p.x), std::fabs(p.y));
        if (m > 50.5)
            outerMoved = true;
        if (m > 15.5 && m < 20.0)
            islandMoved = true;
    }
    EXPECT_FALSE(outerMoved);
    EXPECT_TRUE(islandMoved);
}

TEST_F(ObjectXCases, InsetsCollapseInsteadOfTurningInsideOut)
{
    ObjectX* o = object(face({{{-5, 0}, {5, 0}, {5, 100}, {-5, 100}}}), style(bevel(kInset30)));
    qrqrArray<Vector2> stem = ToArray({{-5, 0}, {5, 0}, {5, 100}, {-5, 100}});
    qrqrArray<Vector2> ring(0, 10);
    o->offsetOutline(stem, -6.0, ring);
    double area = SignedArea(FromArray(ring));
    EXPECT_GE(area, -1e-9);  // the outline's sign, or zero
    EXPECT_NEAR(area, 0.0, 1e-6);
}

}  // namespace
