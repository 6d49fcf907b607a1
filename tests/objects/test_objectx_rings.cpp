// The cap outline, the offset rings and the bevel sections.

#include "tests/objects/ObjectXFixtures.h"

#include "core/Random.h"
#include "geometry2d/PolyShape2.h"
#include "objects/BevelSection.h"

#include <set>

namespace {

class ObjectXRings : public ObjectXTest {
protected:
    ObjectX* plain() { return object(face({Square(0, 0, 10)}), style(bevel(kStraight))); }
};

bool Near(const Vector2& a, const Vector2& b, double tolerance = 1e-6)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

int DistinctPoints(const qrqrArray<Vector2>& ring)
{
    std::set<std::pair<long long, long long>> seen;
    for (int i = 0; i < ring.count(); ++i)
        seen.insert({std::llround(ring.item(i).x * 1e6), std::llround(ring.item(i).y * 1e6)});
    return static_cast<int>(seen.size());
}

TEST_F(ObjectXRings, CapLoopStartsAtTheLowestLeftmostPoint)
{
    ObjectX* o = object(face({{{10, 10}, {-10, 10}, {-10, -10}, {10, -10}}}), style(bevel(kStraight)));
    PolyShape2 shape;
    ASSERT_EQ(o->buildCapShape(1, shape), 0);
    ASSERT_GT(shape.prec.count(), 0);
    EXPECT_TRUE(Near(shape.positionOf(0), Vector2(-10.03, -10.03), 1e-3));
}

TEST_F(ObjectXRings, FrontOffsetDistance)
{
    const double cases[][2] = {{0.0, 0.03}, {-0.02, 0.03}, {0.03, 0.03}, {-0.05, -0.05}, {0.5, 0.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ObjectX::FrontOffsetDistance(c[0]), c[1]) << c[0];
}

TEST_F(ObjectXRings, CapShapeFailuresLeaveAnEmptyObject)
{
    ObjectX* o = object(face({Square(0, 0, 10)}), style(bevel(kStraight)));
    o->setFace("defaultMtl");
    testing::internal::CaptureStdout();
    PolyMesh* mesh = o->mesh(1, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->polygonCount(), 0);
    EXPECT_NE(out.find("'defaultMtl' is not a profile.\n"), std::string::npos) << out;
    Box3 box;
    o->localBounds(&box, 1);
    EXPECT_EQ(box.x.min, 0.0);
    EXPECT_EQ(box.x.max, 0.0);

    o->setFace("nothing");
    testing::internal::CaptureStdout();
    EXPECT_EQ(o->mesh(1, nullptr), nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ObjectX: bad profile input.\n"), std::string::npos) << out;

    // A face whose loops all enclose nothing has no geometry.
    ObjectX* flat = object(face({{{0, 0}, {10, 0}, {20, 0}}}), style(bevel(kStraight)));
    testing::internal::CaptureStdout();
    mesh = flat->mesh(1, nullptr);
    out = testing::internal::GetCapturedStdout();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->polygonCount(), 0);
    EXPECT_NE(out.find("has no geometry.\n"), std::string::npos) << out;
}

TEST_F(ObjectXRings, OffsetRings)
{
    ObjectX* o = plain();
    qrqrArray<Vector2> ring(0, 10);
    // A small offset of a convex outline is the plain mitre ring (outwards for
    // a counter-clockwise loop).
    o->offsetOutline(ToArray(Square(0, 0, 1)), 0.1, ring);
    ASSERT_EQ(ring.count(), 4);
    EXPECT_TRUE(Near(ring.item(0), Vector2(-0.6, -0.6)));
    EXPECT_TRUE(Near(ring.item(2), Vector2(0.6, 0.6)));

    // Into the square from either side: every vertex collapses to the centre.
    o->offsetOutline(ToArray(Square(0.5, 0.5, 1, true)), 0.6, ring);
    for (int i = 0; i < ring.count(); ++i)
        EXPECT_TRUE(Near(ring.item(i), Vector2(0.5, 0.5))) << i;
    o->offsetOutline(ToArray(Square(0.5, 0.5, 1, false)), -0.6, ring);
    for (int i = 0; i < ring.count(); ++i)
        EXPECT_TRUE(Near(ring.item(i), Vector2(0.5, 0.5))) << i;

    // Three collinear vertices: the middle one moves along the outgoing normal.
    o->offsetOutline(ToArray({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}), 0.1, ring);
    EXPECT_TRUE(Near(ring.item(1), Vector2(1.0, -0.1)));

    // An empty outline gives an empty ring.
    o->offsetOutline(qrqrArray<Vector2>(0, 10), 1.0, ring);
    EXPECT_EQ(ring.count(), 0);
}

TEST_F(ObjectXRings, SignedOffsetTreatsLeftTurnsAsSharpForNegativeDistances)
{
    ObjectX* o = plain();
    o->setCollisionMode(0);
    qrqrArray<Vector2> outline = ToArray({{0, 0}, {0.995, 0}, {1, 0}, {1, 1}, {0, 1}});
    qrqrArray<Vector2> plainRing(0, 10), signedRing(0, 10);
    o->offsetOutline(outline, -0.1, plainRing);
    o->offsetOutlineSigned(outline, -0.1, signedRing);
    EXPECT_TRUE(Near(plainRing.item(2), Vector2(0.9, 0.1)));
    EXPECT_TRUE(Near(signedRing.item(2), Vector2(0.9, 0.0)));
}

// An inner ring of a loop with a notch (its reflex corner at the origin) whose point at the notch
// is dragged past the notch's floor: no ring point nor edge middle comes near the loop, no ring
// edge runs backwards and the ring does not cross itself, but the wall from the floor edge to its
// ring edge turns the wrong way at the notch's corner and folds under the wall beside it.
TEST(RingSoundness, AWallFoldedAtItsOutlineCornerIsNotSound)
{
    const qrqrArray<Vector2> loop = ToArray({{-30, -30}, {0, 0}, {10, 0}, {10, 10}, {-30, 10}});
    const double d = -1.0;  // a unit inside the loop
    SegmentGrid2 grid(loop, 1.0);
    const std::vector<NearLoop> outline{{&loop, &grid}};
    const std::vector<const qrqrArray<Vector2>*> loops{&loop};
    struct Case {
        Vector2 atNotch;
        bool sound;
    };
    // The mitred inset point of the notch's corner, and the same point below the floor's line.
    const Case cases[] = {{{1 - std::sqrt(2.0), 1}, true}, {{-15, -1}, false}};
    for (const Case& c : cases) {
        const qrqrArray<Vector2> ring = ToArray(
            {{-29, -29 + std::sqrt(2.0)}, c.atNotch, {9, 1}, {9, 9}, {-29, 9}});
        EXPECT_EQ(RingSetSound({&ring}, loops, d, outline), c.sound) << c.atNotch.x << " " << c.atNotch.y;
    }
}

TEST_F(ObjectXRings, RunsFarFromTheSegmentTheyHitAreReportedOrCollapsed)
{
    // A square with a keyhole: a narrow neck whose walls carry many vertices
    // over a wide chamber.  Growing it pushes the neck's wall vertices against
    // the opposite wall, far (in vertex order) from where their run ends.
    Outline slotted = {{0, 0}, {40, 0}, {40, 40}, {20.5, 40}};
    for (int i = 1; i <= 10; ++i)
        slotted.push_back(Vector2(20.5, 40 - i));
    for (const Vector2& p :
         {Vector2(25, 30), Vector2(25, 20), Vector2(15, 20), Vector2(15, 30), Vector2(19.5, 30)})
        slotted.push_back(p);
    for (int i = 1; i <= 10; ++i)
        slotted.push_back(Vector2(19.5, 30 + i));
    slotted.push_back(Vector2(0, 40));
    qrqrArray<Vector2> outline = ToArray(slotted);
    ObjectX* o = plain();
    qrqrArray<Vector2> fanRing(0, 10), collapsed(0, 10);
    testing::internal::CaptureStdout();
    o->offsetOutline(outline, 0.8, fanRing);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no fan "), std::string::npos) << out;
    o->setCollisionMode(1);
    o->offsetOutline(outline, 0.8, collapsed);
    EXPECT_LT(DistinctPoints(collapsed), DistinctPoints(fanRing));
}

TEST_F(ObjectXRings, LoopHelpers)
{
    qrqrArray<Vector2> normals(0, 10);
    LoopVertexNormals(ToArray(Square(0, 0, 2)), normals);
    ASSERT_EQ(normals.count(), 4);
    EXPECT_TRUE(Near(normals.item(0), Vector2(-std::sqrt(0.5), -std::sqrt(0.5))));

    qrqrArray<double> t(0, 10);
    EXPECT_EQ(LoopArcParameters(ToArray(Square(0, 0, 2)), t), 0);
    EXPECT_DOUBLE_EQ(t.item(1), 0.25);
    EXPECT_DOUBLE_EQ(t.item(3), 0.75);
    EXPECT_EQ(LoopArcParameters(ToArray({{1, 1}, {1, 1}, {1, 1}}), t), -1);

    // A square face loop with a crease angle below 90 gets eight entries.
    ObjectX* o = plain();
    PolyShape2 shape;
    qrqrArray<Vector2> loopNormals(0, 10);
    LoopVertexNormals(ToArray(Square(0, 0, 10)), loopNormals);
    shape.addLoop(ToArray(Square(0, 0, 10)), loopNormals);
    o->offsetFaceOutline(shape, 0.03, 40.0);
    int live = 0;
    for (int e = 0; e < shape.prec.count(); ++e)
        live += shape.isLive(e) ? 1 : 0;
    EXPECT_EQ(live, 8);
    PolyShape2 wide;
    wide.addLoop(ToArray(Square(0, 0, 10)), loopNormals);
    o->offsetFaceOutline(wide, 0.03, 180.0);
    live = 0;
    for (int e = 0; e < wide.prec.count(); ++e)
        live += wide.isLive(e) ? 1 : 0;
    EXPECT_EQ(live, 4);
}

// Edges that come within a thousandth of each other are moved apart by random amounts: the face
// outline is the same whatever was drawn from the generator before it (a frame rendered alone
// and within a sequence build the same caps).
TEST_F(ObjectXRings, AFaceOutlineIsTheSameWhateverWasDrawnBeforeIt)
{
    ObjectX* o = plain();
    auto build = [&](int earlierSeed) {
        PolyShape2 shape;
        qrqrArray<Vector2> normals(0, 10);
        for (const Outline& square : {Square(0, 0, 10), Square(3, 10.0604, 10)}) {
            LoopVertexNormals(ToArray(square), normals);
            shape.addLoop(ToArray(square), normals);
        }
        RandomFraction(earlierSeed);
        o->offsetFaceOutline(shape, 0.03, 40.0);
        std::vector<std::pair<double, double>> points;
        for (int e = 0; e < shape.prec.count(); ++e) {
            if (shape.isLive(e))
                points.emplace_back(shape.positionOf(e).x, shape.positionOf(e).y);
        }
        return points;
    };
    const auto first = build(3);
    ASSERT_FALSE(first.empty());
    for (int seed : {5, 977, 123456})
        EXPECT_EQ(build(seed), first) << "after a draw seeded with " << seed;
}

// ---- Bevel sections ------------------------------------------------------------------------

class BevelSections : public ObjectXTest {
protected:
    ObjectX* withBevel(const CompositeCurve2& loop, ObjectXStyle** styleOut = nullptr)
    {
        ProfileL* b = new ProfileL(&scene, unique("bevel").c_str());
        b->curves()->loops.append(loop);
        ObjectXStyle* s = style(b);
        if (styleOut)
            *styleOut = s;
        return object(face({Square(0, 0, 10)}), s);
    }
};

CompositeCurve2 ClosedPiece(const Outline& points)
{
    CompositeCurve2 loop = OpenRun(points);
    loop.setFlag(CompositeCurve2::Closed, 1);
    return loop;
}

TEST_F(BevelSections, ClosingAndResampling)
{
    BevelSection section;
    // Ends 0.005 apart stay as they are; 0.02 apart get the first point again.
    ObjectX* near = withBevel(ClosedPiece({{0, 0}, {0, 50}, {50, 50}, {0.005, 0}}));
    ASSERT_EQ(near->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    int nearCount = section.count();
    EXPECT_TRUE(Near(section.points.item(nearCount - 1), Vector2(0.00005, 0.0)));
    ObjectX* far = withBevel(ClosedPiece({{0, 0}, {0, 50}, {50, 50}, {0.02, 0}}));
    ASSERT_EQ(far->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_EQ(section.count(), nearCount + 1);
    EXPECT_TRUE(Near(section.points.item(nearCount), Vector2(0.0, 0.0)));

    // Meshing off: nothing inserted, the program-wide length untouched.
    SetEdgeMeshingLengthSquared(123.0);
    ObjectX* tall = withBevel(OpenRun({{0, 0}, {0, 62.5}}));
    ASSERT_EQ(tall->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_EQ(section.count(), 2);
    EXPECT_EQ(EdgeMeshingLengthSquared(), 123.0);

    // Scaled length 2.5 L (62.5 x 0.2 = 12.5 for L = 5): points at 1/3 and 2/3.
    tall->setMeshingOn(true);
    ASSERT_EQ(tall->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    ASSERT_EQ(section.count(), 4);
    EXPECT_NEAR(section.points.item(1).y, 0.625 / 3.0, 1e-12);
    EXPECT_NEAR(section.points.item(2).y, 0.625 * 2.0 / 3.0, 1e-12);
    EXPECT_EQ(EdgeMeshingLengthSquared(), 25.0);
    // Exactly L: none.
    ObjectX* exact = withBevel(OpenRun({{0, 0}, {0, 25}}));
    exact->setMeshingOn(true);
    ASSERT_EQ(exact->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_EQ(section.count(), 2);

    // A length of 0 from a file resamples nothing; a tiny one is bounded.
    tall->setBestEdgeMeshing(0.0);
    ASSERT_EQ(tall->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_EQ(section.count(), 2);
    tall->setBestEdgeMeshing(1e-5);
    ASSERT_EQ(tall->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_LE(section.count(), kMaxSectionPoints);
    EXPECT_GT(section.count(), 2);
}

TEST_F(BevelSections, FlatStartAndMaterialIntervals)
{
    BevelSection section;
    ObjectX* flat = withBevel(OpenRun({{0, 0}, {10, 0}, {10, 100}}));
    ASSERT_EQ(flat->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    ASSERT_GE(section.count(), 4);
    EXPECT_TRUE(Near(section.points.item(1), Vector2(0.01, 0.0)));
    EXPECT_DOUBLE_EQ(section.parameters.item(0), 1.0);
    EXPECT_DOUBLE_EQ(section.parameters.item(section.count() - 1), 0.0);

    ObjectXStyle* s = nullptr;
    ObjectX* o = withBevel(OpenRun({{0, 0}, {0, 100}}), &s);
    ASSERT_EQ(o->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    EXPECT_EQ(section.count(), 2);  // one interval [0, 1]: no boundary point
    qrqrArray<MaterialInterval> two(0, 8);
    two.append(MaterialInterval(0.0, 0.5, 1));
    two.append(MaterialInterval(0.5, 1.0, 2));
    ASSERT_EQ(s->setPerimIntervals(0, two), 0);
    ASSERT_EQ(o->buildBevelSection(1, true, 0, section, 20.0, 1.0), 0);
    ASSERT_EQ(section.count(), 3);
    EXPECT_TRUE(Near(section.points.item(1), Vector2(0.0, 0.5)));
    EXPECT_DOUBLE_EQ(section.parameters.item(1), 0.5);
    EXPECT_EQ(section.materials.item(0), 1);
    EXPECT_EQ(section.materials.item(1), 2);

    // No profile for the side: the message and -1.
    s->setPerimProfile("nothing");
    testing::internal::CaptureStdout();
    EXPECT_EQ(o->buildBevelSection(1, true, 0, section, 20.0, 1.0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad sweep profile (1)!\n");
    EXPECT_EQ(o->bevelLoopCount(true), -1);
}

}  // namespace
