// Object styles: defaults and change counters, the keyword block, material
// slots, profile geometry tracking, the material intervals, and copying
// styles between scenes.

#include "tests/objects/ObjectXFixtures.h"
#include "tests/objects/SceneText.h"

namespace {

// Runs ObjectXStyle and the interval classes beneath it through small scenarios in the fixture's
// scene, then reads back counters, resolved materials and geometry. Counter 0 follows changes to
// the caps and counter 1 changes to the bevels, so most tests make one edit and check which
// counter moved. The keyword tests write a style as text, read it into another scene and compare
// the two texts. The copy tests share one source style with a marked material, so that a kept
// object can be told from an overwritten one.
class Styles : public ObjectXTest {};

TEST_F(Styles, DefaultsAndCounters)
{
    ObjectXStyle s(&scene, "s");
    EXPECT_EQ(s.parts(), 15);
    EXPECT_EQ(s.mitreMethod(), 0);
    EXPECT_EQ(s.spikeAngle(), 0.0);
    EXPECT_EQ(s.pullBackDistance(), 0.1);
    EXPECT_EQ(s.depth(), 20.0);
    EXPECT_TRUE(s.trackProfile() && s.trackProperties() && s.trackXScale());
    // Both counters start at 1, so the later figures are 1 plus the number of edits that took
    // effect.
    EXPECT_EQ(s.changeCount(0), 1);
    EXPECT_EQ(s.changeCount(1), 1);
    EXPECT_EQ(s.materialCount(true), 6);
    EXPECT_EQ(s.materialCount(false), 6);
    ASSERT_NE(s.perimIntervals(0), nullptr);
    EXPECT_EQ(s.perimIntervals(0)->count(), 1);

    ObjectXStyle front(&scene, "front", StyleFrontPart);
    front.setDepth(5.0);  // the front cap lies at depth / 2
    EXPECT_EQ(front.changeCount(0), 2);
    front.setFrontMtlIdx(2);
    EXPECT_EQ(front.changeCount(0), 3);
    // This style has a front part only, so a new back material leaves the cap counter at 3.
    front.setBackMtlIdx(2);
    EXPECT_EQ(front.changeCount(0), 3);
    ObjectXStyle none(&scene, "none", 0);
    // With no parts at all, even a depth change has nothing to rebuild.
    none.setDepth(5.0);
    EXPECT_EQ(none.changeCount(0), 1);
    front.setMitreMethod(1);  // no perimeter part: nothing moves
    EXPECT_EQ(front.changeCount(1), 1);

    s.setPerimXScale(2.0);
    // While the X scale is tracked, the hole's scale is answered from the perimeter's.
    EXPECT_EQ(s.holeXScale(), 2.0);
    s.setHoleXScale(3.0);  // ignored while tracking
    EXPECT_EQ(s.holeXScale(), 2.0);
}

TEST_F(Styles, MaterialSlots)
{
    ObjectXStyle s(&scene, "s");
    MaterialX* red = new MaterialX(&scene, "red");
    // Slots run from 0 to 5. Index 6 must neither write nor grow the list.
    s.setMaterial(6, "red", true);  // past the six slots: nothing
    EXPECT_EQ(s.materialCount(true), 6);
    s.setMaterial(0, "no such material", true);
    EXPECT_STREQ(s.materialRef(0, true)->name(), "defaultMtl");
    s.setMaterial(0, "red", true);
    EXPECT_EQ(s.material(0, true), red);
    EXPECT_EQ(s.material(-1, true), nullptr);

    ObjectXStyle t(&scene, "t");
    MaterialX* numbered = new MaterialX(&scene, "red.2");
    t.setMaterial(0, numbered->name(), true);
    // The styles now differ in slot 0, red against red.2. equals still accepts them, while
    // sameAspect with 4 tells them apart.
    EXPECT_TRUE(s.equals(&t));
    EXPECT_FALSE(s.sameAspect(4, &t));
    // Depth moves from the shared default of 20.0 to 3.0, which equals does notice.
    t.setDepth(3.0);
    EXPECT_FALSE(s.equals(&t));
    EXPECT_FALSE(s.sameAspect(9, &t));

    // An entry that does not resolve falls back to "defaultMtl" when asked for maps.
    s.materialList(false).item(2) = NameRef(scene.nameRegistry(), "gone", nullptr);
    EXPECT_FALSE(s.hasMissingMaps());
    EXPECT_STREQ(s.materialRef(2, false)->name(), "defaultMtl");
    qrqrArray<ImageFile*> missing(0, 10);
    s.collectMissingImageFiles(&missing);
    EXPECT_EQ(missing.count(), 0);
}

TEST_F(Styles, KeywordBlock)
{
    ObjectXStyle* s = style(bevel(kBevel45));
    qrqrArray<MaterialInterval> two(0, 8);
    // The two intervals meet at 0.4, and their materials run 2 then 1, so a reader that swapped
    // them would be caught below.
    two.append(MaterialInterval(0.0, 0.4, 2));
    two.append(MaterialInterval(0.4, 1.0, 1));
    s->setPerimIntervals(0, two);
    ProfileL* holeBevel = bevel(kStraight);

    // The tracking pass comes first because it needs the style as built. The second pass alters
    // that same style and never restores it.
    for (int tracking = 1; tracking >= 0; --tracking) {
        if (!tracking) {
            // Tracking has to go off before the hole values are set, since a hole scale given
            // while tracking is ignored.
            s->setTrackProfile(false);
            s->setTrackXScale(false);
            s->setHoleProfile(holeBevel->name());
            s->setHoleXScale(0.5);
            s->setHoleIntervals(0, two);
            s->setMitreMethod(1);
        }
        std::string text = WriteBlockText(s);
        SceneX other("other");
        // The block refers to profiles by name, so the second scene gets profiles under the same
        // names before the text is read.
        new ProfileL(&other, s->perimRef().name());
        new ProfileL(&other, holeBevel->name());
        ASSERT_EQ(ReadBlockText(&other, text), 0) << text;
        SceneItem* back = other.findObjectStyle(s->name());
        ASSERT_NE(back, nullptr);
        // Writing the style again must give the same text, which covers the keywords not checked
        // one by one.
        EXPECT_EQ(WriteBlockText(back), text);
        // Both sides are truth values: the tracking pass must lack the hole entries and the other
        // pass must have them.
        EXPECT_EQ(text.find("holeProperties") == std::string::npos, tracking == 1) << text;
        EXPECT_EQ(text.find("hole \"") == std::string::npos, tracking == 1) << text;
        ObjectXStyle* read = AsObjectXStyle(back);
        ASSERT_NE(read->perimIntervals(0), nullptr);
        EXPECT_EQ(read->perimIntervals(0)->count(), 2);
        EXPECT_EQ(read->perimIntervals(0)->at(0).material, 2);
    }

    // A hole line after a trackProfile 1 line follows the perimeter.
    ObjectXStyle* t = style(nullptr);
    EXPECT_EQ(ReadBlockText(t, "trackProfile 1\nperim \"a\"\nhole \"b\"\n"), 0);
    EXPECT_STREQ(t->holeRef().name(), "a");
    // The order matters: complex sets 1, so fast has to bring the value back to 0 rather than find
    // it there.
    const char* words[][2] = {{"complex", "1"}, {"fast", "0"}, {"odd", "0"}};
    for (const auto& w : words) {
        EXPECT_EQ(ReadBlockText(t, std::string("mitreMethod ") + w[0] + "\n"), 0);
        EXPECT_EQ(t->mitreMethod(), std::atoi(w[1])) << w[0];
    }
    // A block name the style does not take, and an end line for another kind, both make the read
    // fail.
    EXPECT_EQ(ReadBlockText(t, "begin otherProperties\n"), -1);
    EXPECT_EQ(ReadBlockText(t, "end ProfileI\n"), -1);
    EXPECT_EQ(ReadBlockText(t, "backMaterial 1 \"defaultMtl\"\n"), 0);
}

TEST_F(Styles, GeometryTracking)
{
    ObjectXStyle* s = style(bevel(kBevel45));
    // Building the style may already have moved the counter, so the test counts from here.
    int bevelCount = s->changeCount(1);
    Path2* g = s->perimGeometry(1.0, 40.0);
    ASSERT_NE(g, nullptr);
    // The first request notes the profile's stamp and counts as a bevel change. A repeat with the
    // same stamp does not.
    EXPECT_EQ(s->changeCount(1), bevelCount + 1);
    EXPECT_EQ(s->seenPerimStamp(), s->perimProfile()->stamp());
    EXPECT_EQ(s->holeGeometry(1.0, 40.0), g);  // tracking: the perimeter's
    EXPECT_EQ(s->seenHoleStamp(), 0);
    s->perimGeometry(1.0, 40.0);
    EXPECT_EQ(s->changeCount(1), bevelCount + 1);

    s->setPerimProfile("nothing");
    EXPECT_EQ(s->perimGeometry(1.0, 40.0), nullptr);
    EXPECT_EQ(s->perimStamp(), 0);
}

TEST_F(Styles, MaterialIntervals)
{
    ProfileProperty p;
    EXPECT_EQ(p.recordCount(), 0);
    p.reset();
    ASSERT_EQ(p.recordCount(), 1);
    // This reference is read for the last time before the line for profile 3 adds a second record.
    ProfileIntervals& r = p.record(0);
    EXPECT_EQ(r.count(), 1);
    EXPECT_EQ(r.at(0).material, 0);

    // The numbers are profile, start, end and material. The lines replace the single default
    // interval, giving two intervals and not three.
    EXPECT_EQ(ReadBlockText(&p, "mtlInterval 0 0.0 0.4 2\nmtlInterval 0 0.4 1.0 1\n"), 0);
    ASSERT_EQ(r.count(), 2);
    EXPECT_DOUBLE_EQ(r.at(0).end, 0.4);
    EXPECT_EQ(r.at(0).material, 2);
    EXPECT_EQ(r.at(1).material, 1);
    // Refused in turn are an interval of no length, a start below 0 and a line with values
    // missing.
    EXPECT_EQ(ReadBlockText(&p, "mtlInterval 0 0.5 0.5 1\n"), -1);
    EXPECT_EQ(ReadBlockText(&p, "mtlInterval 0 -0.1 0.5 1\n"), -1);
    EXPECT_EQ(ReadBlockText(&p, "mtlInterval 0 0.2\n"), -1);
    // Profile 3 has no record yet, so reading the line creates one.
    EXPECT_EQ(ReadBlockText(&p, "mtlInterval 3 0 1 2\n"), 0);
    ASSERT_NE(p.find(3), nullptr);
    EXPECT_EQ(p.find(3)->at(0).material, 2);

    ProfileIntervals list;
    list.reset();
    EXPECT_EQ(list.splitAt(0.5), 0);
    EXPECT_EQ(list.splitAt(0.5), -1);  // exactly on a boundary
    list.intervals.item(1).material = 3;
    // The halves differ in material, and -1 names none for the result, so the merge is refused.
    // Passing 4 settles it.
    EXPECT_EQ(list.mergeWithNext(0, -1), -1);
    EXPECT_EQ(list.mergeWithNext(0, 4), 0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).material, 4);

    list.splitAt(0.5);
    double x = 0.998;  // within 0.003 of the end of the next interval
    // The gap is 1.0 - 0.998 = 0.002, under the limit, so the move is refused and x is rewritten.
    EXPECT_FALSE(list.validateBoundary(0, &x));
    EXPECT_DOUBLE_EQ(x, 0.5);  // snapped back to the old boundary
    x = 0.3;
    EXPECT_TRUE(list.validateBoundary(0, &x));
    list.moveBoundary(0, 0.3, -1);
    EXPECT_DOUBLE_EQ(list.at(0).end, 0.3);
    EXPECT_EQ(list.boundaryAt(0.3), 0);

    ProfileProperty a, b;
    a.reset();
    b.reset();
    a.record(0).intervals.item(0).material = 5;
    // Materials 5 and 0 still compare equal; the extra record added below does not.
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.addProfile(0), -1);
    EXPECT_EQ(a.addProfile(1), 0);
    EXPECT_FALSE(a.equals(b));
}

// ---- Copies between scenes ----------------------------------------------------------------

class StyleCopies : public ObjectXTest {
protected:
    ObjectXStyle* source()
    {
        ObjectXStyle* s = style(face({Square(0, 0, 5)}));
        MaterialX* red = new MaterialX(&scene, "red");
        // The value differs from a new material's 0.0 and so shows whether a copy overwrote its
        // target.
        red->setTransparency(0.25);
        s->setMaterial(1, "red", true);
        return s;
    }
};

TEST_F(StyleCopies, ModeTwoIntoItsOwnSceneCopiesEverythingButTheDefaultMaterial)
{
    ObjectXStyle* s = source();
    ObjectXStyle copy(&scene, s, 2);
    EXPECT_STRNE(copy.name(), s->name());
    EXPECT_NE(copy.perimProfile(), s->perimProfile());
    ASSERT_NE(copy.perimProfile(), nullptr);
    // The copy still tracks, so its hole answers with the newly copied perimeter profile.
    EXPECT_EQ(copy.holeProfile(), copy.perimProfile());
    EXPECT_NE(copy.material(1, true), s->material(1, true));
    EXPECT_EQ(copy.material(0, true), defaultMaterial);
    EXPECT_EQ(copy.changeCount(0), 1);
}

TEST_F(StyleCopies, ModeZeroIntoAnotherSceneNeverOverwritesAnotherKind)
{
    ObjectXStyle* s = source();
    SceneX other("other");
    new MaterialX(&other, "defaultMtl");
    // The source's perimeter is a ProfileI, so this puts a profile of another kind under the name
    // the copy would want.
    ProfileL* sameName = new ProfileL(&other, s->perimRef().name());
    ObjectXStyle copy(&other, s, 0);
    Profile* p = copy.perimProfile();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->typeTag(), "ProfileI");
    EXPECT_NE(p, sameName);
}

TEST_F(StyleCopies, KeepingAndReplacing)
{
    ObjectXStyle* s = source();
    SceneX other("other");
    new MaterialX(&other, "defaultMtl");
    MaterialX* theirRed = new MaterialX(&other, "red");
    ObjectXStyle* target = new ObjectXStyle(&other, "target");
    ProfileL* keep = new ProfileL(&other, "kept");
    target->setPerimProfile(keep->name());
    int cap = target->changeCount(0), bev = target->changeCount(1);

    target->copyKeeping(s);
    EXPECT_EQ(theirRed->transparency(), 0.0);
    // Keeping resolves the name red to the material already in the target scene and leaves its
    // values alone.
    EXPECT_EQ(target->material(1, true), theirRed);
    EXPECT_NE(target->changeCount(0), cap);
    EXPECT_NE(target->changeCount(1), bev);

    target->copyReplacing(s);
    // Replacing writes the source's values into the existing object, so the pointer stays the same
    // while the transparency becomes 0.25.
    EXPECT_EQ(theirRed->transparency(), 0.25);
    EXPECT_EQ(target->material(1, true), theirRed);

    // An unresolved source perimeter leaves the target's as it was.
    s->setPerimProfile("nothing");
    ProfileL* mine = new ProfileL(&other, "mine");
    target->setPerimProfile(mine->name());
    target->copyReplacing(s);
    EXPECT_EQ(target->perimProfile(), mine);
}

}  // namespace
