// The extruded object as a scene item: the rebuild test, settings, copies,
// material queries, shading triangles, bounds and its keyword block.

#include "tests/objects/ObjectXFixtures.h"
#include "tests/objects/SceneText.h"

#include <algorithm>
#include <functional>

namespace {

// The tests share square() and drive an object through mesh(), needsRebuild(), buildFlags() and
// seenValue(), with quality 0 for the draft build and 1 for the render build. A build remembers
// the stamps of the face, style and bevel profile it used, and needsRebuild() compares against
// them. A test about staleness therefore has to build first, change one input, and then ask.
class ObjectXItem : public ObjectXTest {
protected:
    // The square has side 40 and is centred at (100, 50), away from the origin, so that a moved
    // pivot can be told from one left at zero. The optional pointers hand out the style and face
    // so that a test can change them after a build.
    ObjectX* square(ObjectXStyle** styleOut = nullptr, ProfileI** faceOut = nullptr)
    {
        ProfileI* f = face({Square(100, 50, 40)});
        ObjectXStyle* s = style(bevel(kBevel45));
        if (styleOut)
            *styleOut = s;
        if (faceOut)
            *faceOut = f;
        return object(f, s);
    }
};

TEST_F(ObjectXItem, Defaults)
{
    ObjectX o(&scene, "fresh");
    EXPECT_FALSE(o.meshingOn());
    EXPECT_EQ(o.draftTileResolution().x, 25.0);
    EXPECT_EQ(o.bestTileResolution().y, 15.0);
    EXPECT_EQ(o.draftEdgeMeshing(), 10.0);
    EXPECT_EQ(o.bestEdgeMeshing(), 5.0);
    EXPECT_EQ(o.flatPreview(), 3.0);
    EXPECT_EQ(o.flatRender(), 0.5);
    EXPECT_EQ(o.collisionMode(), 2);
    EXPECT_STREQ(o.faceRef().name(), "unnamed");
    EXPECT_STREQ(o.styleRef().name(), "unnamed");
    // The stamp starts at 1 while the seen values below start at 0, so a new object counts as
    // never built.
    EXPECT_EQ(o.changeStamp(), 1);
    EXPECT_EQ(o.buildFlags(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(o.seenValue(i), 0);
}

TEST_F(ObjectXItem, NeedsRebuild)
{
    ObjectXStyle* s = nullptr;
    ProfileI* f = nullptr;
    ObjectX* o = square(&s, &f);
    EXPECT_TRUE(o->needsRebuild(0));  // seen values 0
    ASSERT_NE(o->mesh(1, nullptr), nullptr);
    EXPECT_FALSE(o->needsRebuild(1));
    // Each quality goes stale on its own: the render mesh just built does not satisfy a draft
    // request.
    EXPECT_TRUE(o->needsRebuild(0));
    int stamp = 0;
    ASSERT_NE(o->mesh(0, &stamp), nullptr);
    EXPECT_EQ(stamp, o->changeStamp());
    EXPECT_FALSE(o->needsRebuild(0));

    // flatRender belongs to quality 1, so changing it leaves the draft mesh current. flatPreview
    // belongs to quality 0 and makes it stale.
    o->setFlatRender(0.25);
    EXPECT_FALSE(o->needsRebuild(0));
    o->setFlatPreview(2.0);
    EXPECT_TRUE(o->needsRebuild(0));
    o->mesh(0, nullptr);

    // The face, the style and the style's bevel profile are changed in turn. The mesh() call after
    // each check brings the object up to date again, so the next true result can only come from
    // the next change.
    f->invalidate();
    EXPECT_TRUE(o->needsRebuild(0));
    o->mesh(0, nullptr);
    s->setDepth(30.0);
    EXPECT_TRUE(o->needsRebuild(0));
    o->mesh(0, nullptr);
    // No setter of the object or the style runs here. The object has to notice the change by
    // looking through its style at the profile.
    s->perimProfile()->invalidate();
    EXPECT_TRUE(o->needsRebuild(0));
    o->mesh(0, nullptr);
    EXPECT_FALSE(o->needsRebuild(0));

    // A style whose bevel profile does not resolve counts its stamp as 0.
    s->setPerimProfile("nothing");
    EXPECT_TRUE(o->needsRebuild(0));
    testing::internal::CaptureStdout();
    // An unresolved bevel still gives a mesh, and the 0 is remembered like any other stamp.
    // Without that the object would rebuild on every request.
    EXPECT_NE(o->mesh(0, nullptr), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(o->needsRebuild(0));

    // An unknown style name falls back to the default style. Both setters reset their seen value
    // to 0, and setFace() does so even though the name given is the one already in use.
    o->setStyle("no such style");
    EXPECT_STREQ(o->styleRef().name(), "defaultObjXStyle");
    EXPECT_EQ(o->seenValue(1), 0);
    o->setFace(f->name());
    EXPECT_EQ(o->seenValue(0), 0);
    EXPECT_TRUE(o->buildFlags() & RebuildMesh);
}

TEST_F(ObjectXItem, FailedBuildLeavesNoHalfMesh)
{
    ObjectXStyle* s = nullptr;
    ObjectX* o = square(&s);
    ASSERT_NE(o->mesh(1, nullptr), nullptr);
    int seen = o->seenValue(2);
    // Material intervals that end half-way fail the hole sweep.
    s->setTrackProfile(false);
    qrqrArray<MaterialInterval> half(0, 8);
    half.append(MaterialInterval(0.0, 0.5, 1));
    // The setter accepts intervals covering only 0 to 0.5 and returns 0. The failure appears
    // later, when the mesh is built.
    ASSERT_EQ(s->setHoleIntervals(0, half), 0);
    // This needs a face with a hole, because the single outline from square() has no hole sweep to
    // fail.
    ObjectX* holed = object(face({Square(0, 0, 100), Square(0, 0, 50)}), s);
    testing::internal::CaptureStdout();
    EXPECT_EQ(holed->mesh(1, nullptr), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bad hole path.\n"), std::string::npos) << out;
    // A failed build has to leave the stored mesh empty, so that queries such as
    // faceMaterialSlot() answer 0 instead of reading part of a build.
    EXPECT_EQ(holed->fullMesh().polygonCount(), 0);
    EXPECT_EQ(holed->faceMaterialSlot(0, true), 0);
    EXPECT_EQ(holed->seenValue(2), 0);  // the next request tries again
    (void)seen;
}

TEST_F(ObjectXItem, SettersMarkTheObject)
{
    ObjectX* o = square();
    o->mesh(0, nullptr);
    // The marks column says whether the step must set RebuildMesh. Setting flatPreview to the
    // value it already has marks nothing, and a crease angle marks the object only when its second
    // argument is true.
    struct Step {
        const char* name;
        std::function<void()> apply;
        bool marks;
    } steps[] = {
        {"meshingOn", [&] { o->setMeshingOn(true); }, true},
        {"draft tiles", [&] { o->setDraftTileResolution(Vector2(5, 5)); }, true},
        {"best tiles", [&] { o->setBestTileResolution(Vector2(5, 5)); }, true},
        {"draft edge", [&] { o->setDraftEdgeMeshing(3); }, true},
        {"best edge", [&] { o->setBestEdgeMeshing(3); }, true},
        {"flatPreview same", [&] { o->setFlatPreview(o->flatPreview()); }, false},
        {"flatRender", [&] { o->setFlatRender(0.1); }, false},
        {"crease angle stored", [&] { o->setHardShadingAngle(20.0, false); }, false},
        {"crease angle applied", [&] { o->setHardShadingAngle(30.0, true); }, true},
    };
    for (const Step& step : steps) {
        // Building again clears the flag left by the previous step. The assertion after it makes
        // sure that a mark seen below comes from this step alone.
        o->mesh(0, nullptr);
        ASSERT_FALSE(o->needsRebuild(0)) << step.name;
        step.apply();
        EXPECT_EQ((o->buildFlags() & RebuildMesh) != 0, step.marks) << step.name;
    }
}

TEST_F(ObjectXItem, PivotMovesToTheBoundsCentreWithoutMovingTheObject)
{
    ObjectX* o = square();
    o->transform().setMatrix(Matrix4::translationMatrix(5, 6, 7));
    // The matrix has to be copied before mesh(), since the build moves the pivot. The origin then
    // reads (100, 50), the centre of the square without the translation of (5, 6, 7), while the
    // full matrix must still map points as before.
    Matrix4 before = o->transform().matrix();
    o->mesh(1, nullptr);
    Vector3 origin = o->transform().origin();
    EXPECT_NEAR(origin.x, 100.0, 1e-6);
    EXPECT_NEAR(origin.y, 50.0, 1e-6);
    Matrix4 after = o->transform().matrix();
    Vector3 p(1, 2, 3);
    Vector3 a = before.transformPoint(p), b = after.transformPoint(p);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST_F(ObjectXItem, FastMitreWithAStraightProfileKeepsRingsOnTheLoop)
{
    ObjectX* o = object(face({Square(0, 0, 10)}), style(bevel(kStraight)));
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (int i = 0; i < mesh->pointCount(); ++i) {
        const Vector3& p = mesh->point(i);
        // Half the side is 5 and the face offset adds 0.03. A straight profile moves no ring
        // sideways, so the larger of |x| and |y| is 5.03 at each point, on corners and edges
        // alike.
        EXPECT_NEAR(std::max(std::fabs(p.x), std::fabs(p.y)), 5.03, 1e-9) << i;
    }
}

TEST_F(ObjectXItem, ClosingBevelProfileReusesTheFirstRing)
{
    // A bevel profile that runs around and back to its start with a smooth
    // joint: the last segment joins the first ring instead of adding one.
    ProfileL* round = new ProfileL(&scene, "round");
    Outline pts;
    // Points on a small circle through (0, 0); the last point equals the first.
    for (int i = 0; i <= 16; ++i) {
        // The angle starts at -90 degrees, which gives (0, 0). Step 4 gives (10, 10), step 8 gives
        // (0, 20), and step 16 returns to the start, though only to within rounding.
        double a = -M_PI / 2.0 + 2.0 * M_PI * i / 16.0;
        pts.push_back(Vector2(10.0 * std::cos(a), 10.0 + 10.0 * std::sin(a)));
    }
    round->curves()->loops.append(OpenRun(pts));
    // The depth of 20 equals the circle's diameter. Only the perimeter part is requested, so the
    // mesh must close through its last segment and not through caps.
    ObjectX* o = object(face({Square(0, 0, 100)}), style(round, 20.0, StylePerimPart));
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    // The seam points of the last section point were added but no face uses them.
    std::vector<int> used(mesh->pointCount(), 0);
    for (int f = 0; f < mesh->polygonCount(); ++f)
        for (int k = 0; k < mesh->face(f).count; ++k)
            used[mesh->face(f).vertexIndices[k]] = 1;
    int unused = 0;
    for (int u : used)
        unused += u ? 0 : 1;
    EXPECT_GT(unused, 0);
    EXPECT_TRUE(Inspect(*mesh, 10.0, -10.0).closed);
}

TEST_F(ObjectXItem, TilesOfAnyResolutionBuild)
{
    // The rows are a normal size, zero, a negative, a tiny and a huge value. Dividing the face
    // width of 100 by 1e-300 gives 1e302 tiles, far more than an int can hold.
    const double resolutions[][2] = {{15, 15}, {0, 0}, {-5, 10}, {1e-300, 1e-300}, {1e300, 3}};
    for (const auto& r : resolutions) {
        ObjectX* o = object(face({Square(0, 0, 100), Square(0, 0, 40)}), style(bevel(kBevel45)));
        o->setMeshingOn(true);
        o->setBestTileResolution(Vector2(r[0], r[1]));
        PolyMesh* mesh = o->mesh(1, nullptr);
        ASSERT_NE(mesh, nullptr) << r[0];
        MeshReport report = Inspect(*mesh, 10.0, -10.0);
        EXPECT_TRUE(report.finite);
        // The cap is 100 * 100 - 40 * 40 = 8400, plus 0.03 times the perimeters 400 + 160, or
        // 16.8. The tolerance of 10 is smaller than that, so a cap without the offset would fail.
        EXPECT_NEAR(report.frontArea, 8400.0 + 0.03 * 560.0, 10.0) << r[0];
    }
}

TEST_F(ObjectXItem, MaterialsAndShading)
{
    ObjectXStyle* s = nullptr;
    ObjectX* o = square(&s);
    MaterialX* red = new MaterialX(&scene, "red");
    s->setMaterial(1, "red", true);
    s->setFrontMtlIdx(1);
    PolyMesh* mesh = o->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(o->faceMaterialSlot(0, true), 1);
    EXPECT_EQ(o->faceMaterial(0, true), red);
    // The polygon count is one past the last valid face. Such an index gives slot 0 and the
    // default material.
    EXPECT_EQ(o->faceMaterialSlot(mesh->polygonCount(), true), 0);
    EXPECT_EQ(o->faceMaterial(mesh->polygonCount(), true), defaultMaterial);
    EXPECT_FALSE(o->hasTransparency(true));
    // No mesh is built between this change and the next query, so transparency is read from the
    // material as it is now.
    red->setTransparency(0.5);
    EXPECT_TRUE(o->hasTransparency(true));
    // The same red material is in use for both calls with false. Only switching off the back part
    // turns the answer to true.
    EXPECT_FALSE(o->hasTransparency(false));
    s->setPart(false, StyleBackPart);
    EXPECT_TRUE(o->hasTransparency(false));
    EXPECT_FALSE(o->allFacesOn());

    ShadeRequest request;
    ShadeTriangle out;
    request.face = 0;
    request.fan = 0;
    EXPECT_EQ(o->fillShadingTriangle(request, out), 0);
    EXPECT_EQ(out.material, red);
    request.fan = 1000;
    EXPECT_EQ(o->fillShadingTriangle(request, out), -1);
    ObjectX empty(&scene, "empty");
    // The fan index goes back to a valid 0, so the failure below comes from the object having no
    // mesh.
    request.fan = 0;
    EXPECT_EQ(empty.fillShadingTriangle(request, out), -1);

    ObjectP prim(&scene, "prim");
    EXPECT_FALSE(o->sameMaterials(0, &prim));
    EXPECT_FALSE(o->sameMaterials(1, &prim));
    ObjectX* twin = object(o->profile(), s);
    EXPECT_TRUE(o->sameMaterials(0, twin));
    EXPECT_TRUE(o->sameMaterials(1, twin));
    // The twin shares the face and style, so it is the first argument of 2 that is refused here.
    EXPECT_FALSE(o->sameMaterials(2, twin));
}

TEST_F(ObjectXItem, SavedAndUsedMarks)
{
    ObjectX* o = object(face({Square(0, 0, 10)}), defaultStyle);
    defaultStyle->setSaved(true);
    // Clearing the mark on the object must not clear it on the default style, whereas markUsed()
    // below does reach that style.
    o->setSaved(false);
    EXPECT_TRUE(defaultStyle->isSaved());
    EXPECT_FALSE(o->profile()->isSaved());
    o->markUsed();
    EXPECT_TRUE(o->profile()->isMarked());
    EXPECT_TRUE(defaultStyle->isMarked());
}

TEST_F(ObjectXItem, GroupNumberFromTheParentName)
{
    ObjectX* o = square();
    Group* g = new Group(&scene, "|DIMEN_GROUP12");
    o->setParent(g->name());
    EXPECT_EQ(o->groupNumber(), 12);
    Group* other = new Group(&scene, "plain");
    o->setParent(other->name());
    EXPECT_EQ(o->groupNumber(), 0);
}

TEST_F(ObjectXItem, CopiesKeepOrDropTheMeshes)
{
    ObjectXStyle* s = nullptr;
    ObjectX* o = square(&s);
    o->mesh(1, nullptr);
    ObjectX named(&scene, "named", o);
    EXPECT_EQ(named.fullMesh().polygonCount(), o->fullMesh().polygonCount());
    EXPECT_TRUE(named.buildFlags() & BoundsStale);

    // Unlike the named copy above, this one starts without a mesh and with RebuildMesh as its only
    // flag. It has its own face but shares the style, so a later style change affects both objects
    // and a face change only one.
    ObjectX* dup = new ObjectX(&scene, o, 3);
    EXPECT_EQ(dup->fullMesh().polygonCount(), 0);
    EXPECT_EQ(dup->buildFlags(), RebuildMesh);
    EXPECT_NE(dup->profile(), o->profile());  // a new copy of the face
    EXPECT_EQ(dup->style(), s);               // the style linked by name
}

TEST_F(ObjectXItem, CopiedScenesStandOnTheirOwn)
{
    ObjectX* o = square();
    ProfileM* seq = new ProfileM(&scene, "seq");
    seq->appendProfile(o->profile());
    o->mesh(1, nullptr);
    SceneX* source = new SceneX("source");
    {
        // A scene made like this one, copied, then deleted before its copy.
        new MaterialX(source, "defaultMtl");
        ObjectXStyle* s = new ObjectXStyle(source, "defaultObjXStyle");
        ProfileI* f = new ProfileI(source, "f");
        f->curves()->loops.append(ClosedLoop(Square(0, 0, 10)));
        ProfileL* b = new ProfileL(source, "b");
        b->curves()->loops.append(OpenRun(kBevel45));
        s->setPerimProfile("b");
        ProfileM* m = new ProfileM(source, "m");
        m->appendProfile(f);
        ObjectX* x = new ObjectX(source, "x");
        x->setFace("f");
        x->setStyle("defaultObjXStyle");
        ASSERT_NE(x->mesh(1, nullptr), nullptr);
    }
    SceneX* copy = new SceneX("copy", source);
    // Deleting the source first means that any pointer the copy still held into it would now
    // dangle. The lookups and the build below run on the copy alone.
    delete source;
    ObjectX* x = AsObjectX(copy->findObject("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->style(), AsObjectXStyle(copy->findObjectStyle("defaultObjXStyle")));
    ASSERT_NE(x->mesh(1, nullptr), nullptr);
    EXPECT_GT(x->fullMesh().polygonCount(), 0);
    delete copy;
}

TEST_F(ObjectXItem, SequenceFacesRebuildAtASwitchAndSpikesPullBack)
{
    ProfileM* seq = new ProfileM(&scene, "seq");
    seq->appendProfile(face({Square(0, 0, 10)}));
    seq->appendProfile(face({Square(0, 0, 30)}));
    ObjectXStyle* s = style(bevel(kStraight));
    ObjectX* o = object(seq, s);
    SetProfileFrame(0);
    Box3 box;
    // localBounds() builds the draft mesh itself, which is why needsRebuild(0) is false afterwards
    // without a mesh() call. The width is 10 plus 0.03 on each side.
    o->localBounds(&box, 0);
    EXPECT_NEAR(box.x.max - box.x.min, 10.06, 1e-6);
    EXPECT_FALSE(o->needsRebuild(0));
    SetProfileFrame(1);
    EXPECT_TRUE(o->needsRebuild(0));
    o->localBounds(&box, 0);
    EXPECT_NEAR(box.x.max - box.x.min, 30.06, 1e-6);
    // The frame is set through a free function that takes no scene, so it would outlast this test.
    // Only EXPECT checks come before this line, so a failed one cannot skip the reset.
    SetProfileFrame(0);

    // Sharp corners of the outline are pulled back when the style asks.
    ObjectX* spiky = object(face({{{0, 0}, {100, 0}, {0, 10}}}), style(bevel(kStraight)));
    spiky->style()->setSpikeAngle(30.0);
    PolyMesh* mesh = spiky->mesh(1, nullptr);
    ASSERT_NE(mesh, nullptr);
    MeshReport r = Inspect(*mesh, 10.0, -10.0);
    EXPECT_TRUE(r.finite);
    EXPECT_GT(r.frontFaces, 0);
}

TEST_F(ObjectXItem, KeywordBlockRoundTrips)
{
    ObjectX* o = square();
    o->setMeshingOn(true);
    o->setDraftTileResolution(Vector2(7, 8));
    o->setBestEdgeMeshing(2.5);
    std::string text = WriteBlockText(o);
    std::vector<std::string> lines;
    for (const std::string& line : TrimmedLines(text))
        if (!line.empty())
            lines.push_back(line);
    auto at = std::find(lines.begin(), lines.end(), std::string("face \"") + o->faceRef().name() + "\"");
    ASSERT_NE(at, lines.end()) << text;
    const char* expected[] = {"style \"",
                              "flatPreview 3.000000",
                              "flatRender 0.500000",
                              "selected 0",
                              "meshingOn 1",
                              "draftTileResolution 7.000000 8.000000",
                              "bestTileResolution 15.000000 15.000000",
                              "draftEdgeMeshing 10.000000",
                              "bestEdgeMeshing 2.500000",
                              "end ObjectX"};
    // Each entry must begin the line right after the previous one, so the order of the keywords is
    // checked too. The style entry stops at the quote because its name varies.
    for (const char* e : expected) {
        ++at;
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(at->rfind(e, 0), 0u) << *at;
    }

    SceneX other("other");
    new ObjectXStyle(&other, "defaultObjXStyle");
    // The second scene needs a style of the same name. Otherwise reading would fall back to the
    // default style and the text written back would differ. The face has no counterpart there, and
    // its name must survive unresolved.
    new ObjectXStyle(&other, o->styleRef().name());
    // The appended block reads as a second object and shows that the planar keyword is accepted
    // and stored as MapTypeUV.
    ASSERT_EQ(ReadBlockText(&other, text + "begin ObjectX\nmapType \"MAP_TYPE_PLANAR\"\nend ObjectX\n"), 0);
    ASSERT_GE(other.objectCount(), 2);
    ObjectX* back = AsObjectX(other.object(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(WriteBlockText(back), text);
    ObjectX* mapped = AsObjectX(other.object(1));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->mapType(), MapTypeUV);

    ObjectX reader(&other, "reader");
    // A block has to be ended by its own class name, so another name makes the read fail with -1.
    EXPECT_EQ(ReadBlockText(&reader, "end Other\n"), -1);
}

}  // namespace
