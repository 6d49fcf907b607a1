// The object manager's edits of the selection's styles, materials, edge
// profiles, meshing settings and hard shading.
#include "DocumentFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "document/DefaultsLibrary.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/DocumentEditorLink.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "objects/ProfileProperty.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"

namespace {

// Joins the name to the folder from DMX_SCREENSHOT_DIR, or to "screenshots" under the working
// directory when the variable is unset: "a.png" becomes "screenshots/a.png". The folder is created
// on the way, and mkdir -p accepts one that exists.
std::string ShotPath(const std::string& name)
{
    const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : "screenshots";
    std::system(("mkdir -p " + folder).c_str());
    return folder + "/" + name;
}

// Tests read this before and after an edit and compare the difference, so steps recorded while a
// test sets up its objects don't matter. The redo count is fetched only because GetUndoState fills
// both.
int UndoCount(SceneX* scene)
{
    int undo = 0, redo = 0;
    GetUndoState(scene, &undo, &redo);
    return undo;
}

// A profile view of the editor as the tests need it: the style it shows and
// one interval list per loop.
class TestProfileView : public DocumentProfileView {
public:
    void setStyle(ObjectXStyle* s) override { shown = s; }
    ObjectXStyle* style() override { return shown; }
    // The same list answers for both sides and every loop, so a test fills it once and the manager
    // finds it whatever it asks for.
    ProfileIntervals* intervals(bool, int) override { return &list; }
    // Stores the material by name in the slot of the shown style; without a style or a material it
    // does nothing.
    void setMaterial(int slot, MaterialX* m) override
    {
        if (shown && m)
            shown->setMaterial(slot, m->name(), true);
    }
    ObjectXStyle* shown = nullptr;
    ProfileIntervals list;
};

class TestLink : public DocumentEditorLink {
public:
    // Null until a test sets view, which stands for an editor with no profile view open.
    DocumentProfileView* profileView() override { return view; }
    void updateViewer() override { ++viewerUpdates; }
    TestProfileView* view = nullptr;
    int viewerUpdates = 0;
};

class StyleEditsTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The context gets the fixture's own managers, so a test can ask styles directly which
        // styles an edit marked as changed.
        context.objectStyleManager = &styles;
        context.materialManager = &materials;
        manager->setScene(NewDefaultScene("styles", 0));
        scene = manager->getScene();
        SetDocumentEditorLink(&link);
        // Drops answers still queued by an earlier test, which would otherwise reply to this
        // test's dialogs.
        dmxwin::ClearAnswers();
    }
    void TearDown() override
    {
        // The link is a member of the fixture and dies with it, so it is unregistered here before
        // a later test could reach it through the global pointer.
        SetDocumentEditorLink(nullptr);
        DocumentTest::TearDown();
    }
    // An ObjectX with the named style (made when missing).
    ObjectX* Styled(const char* name, const char* style)
    {
        // An existing style is reused, so two calls with the same style name give two objects
        // sharing one style.
        if (!scene->findObjectStyle(style))
            new ObjectXStyle(scene, style);
        ObjectX* o = new ObjectX(scene, name);
        o->setStyle(style);
        return o;
    }
    ObjectXStyle* Style(const char* name) { return static_cast<ObjectXStyle*>(scene->findObjectStyle(name)); }
    void Select(std::vector<SceneItem*> items)
    {
        scene->clearSelection();
        for (SceneItem* i : items)
            scene->addToSelection(i);
        // The selection was changed on the scene directly, so the manager is told to work out its
        // current object again; currentStyle() and styleValue() are read after this.
        objects.updateCurrentObject();
    }

    DimenObjectStyleManager styles;
    DimenMaterialManager materials;
    TestLink link;
    SceneX* scene = nullptr;
};

TEST_F(StyleEditsTest, ValuesFollowTheTrackingFlagsAndMarkTheStyles)
{
    ObjectX* a = Styled("A", "SA");
    ObjectX* b = Styled("B", "SB");
    // With X scale tracked, the hole scale follows the perimeter scale and can't be set by itself.
    // Code 5 (hole) therefore leaves 1.0 in place, while code 4 (perimeter) writes 3.0 to both.
    Style("SA")->setTrackXScale(true);
    Style("SB")->setTrackXScale(true);
    Style("SA")->setHoleXScale(1.0);
    Select({a, b});
    int steps = UndoCount(scene);
    objects.setStyleValue(5, 2.0, true);
    EXPECT_EQ(Style("SA")->holeXScale(), 1.0);
    objects.setStyleValue(4, 3.0, true);
    for (const char* s : {"SA", "SB"}) {
        EXPECT_EQ(Style(s)->perimXScale(), 3.0);
        EXPECT_EQ(Style(s)->holeXScale(), 3.0);
    }
    objects.setStyleValue(6, 42.0, false);
    EXPECT_EQ(objects.styleValue(6), 42.0);
    // Three edits were made but two steps are expected, as many as there were calls with true as
    // the last argument.
    EXPECT_EQ(UndoCount(scene), steps + 2);
    // The list keeps repeats in call order: each of the three edits adds SA and SB, including the
    // one that left the hole scale as it was.
    EXPECT_EQ(styles.changedStyles(), (std::vector<std::string>{"SA", "SB", "SA", "SB", "SA", "SB"}));

    // Flatness goes to every selected object, ObjectP included.
    ObjectP* p = new ObjectP(scene, "P");
    // a comes with a style and p has none; both still take the value because flatness is stored on
    // the object, not in its style.
    Select({a, p});
    objects.setStyleValue(8, 7.0, false);
    EXPECT_EQ(a->flatPreview(), 7.0);
    EXPECT_EQ(p->flatPreview(), 7.0);

    // Without a current style: nothing, for every code; reading gives 0.
    Select({p});
    // Only p is selected now, so there is no current style. Code 8 reads 0 although p holds 7, and
    // the two writes of 9 must reach neither p nor the unselected SA, whose depth is still 42.
    EXPECT_EQ(objects.styleValue(8), 0.0);
    objects.setStyleValue(8, 9.0, true);
    objects.setStyleValue(6, 9.0, true);
    EXPECT_EQ(p->flatPreview(), 7.0);
    EXPECT_EQ(Style("SA")->depth(), 42.0);

    // Tracking the profile copies the perimeter profile to the hole; parts always record a step.
    Select({a});
    // The perimeter gets its profile first, so that switching tracking on has something to copy
    // into the hole.
    Style("SA")->setPerimProfile("defaultProfile");
    objects.setStyleTracking(0, true);
    EXPECT_TRUE(Style("SA")->trackProfile());
    EXPECT_STREQ(Style("SA")->holeRef().name(), Style("SA")->perimRef().name());
    steps = UndoCount(scene);
    objects.setStyleParts(2, false);
    EXPECT_FALSE(objects.styleHasParts(2));
    EXPECT_EQ(UndoCount(scene), steps + 1);
}

TEST_F(StyleEditsTest, DockMaterialAsksOnceAndNoChangesNothing)
{
    new MaterialX(scene, "Gold");
    std::vector<SceneItem*> three;
    for (const char* n : {"A", "B", "C"}) {
        ObjectX* o = Styled(n, (std::string("S") + n).c_str());
        // Only A differs from the material to be docked; B and C already have Gold. This mix must
        // still lead to a single question for the whole selection.
        o->style()->setMaterial(2, n[0] == 'A' ? "defaultMtl" : "Gold", true);
        three.push_back(o);
    }
    Select(three);
    int steps = UndoCount(scene);
    int boxes = 0;
    dmxwin::DialogAnswer no;
    // Button 2 answers No and button 1, further down, Yes.
    no.button = 2;
    no.screenshotPath = ShotPath("dock_material_alert.png");
    std::string text;
    // Runs while the dialog is up, counting the boxes and copying the text of control 11. It
    // captures locals by reference, so they have to outlive the call that opens the dialog.
    no.inspect = [&text, &boxes](HWND dialog) {
        ++boxes;
        char buffer[300] = "";
        GetDlgItemTextA(dialog, 11, buffer, sizeof buffer);
        text = buffer;
    };
    // The answer has to be queued before the call, since the dialog opens and closes inside it.
    dmxwin::QueueAnswer(no);
    EXPECT_FALSE(objects.setDockMaterialOnSelection(2, "Gold"));
    EXPECT_EQ(boxes, 1);
    // Slots count from 0 in the code and from 1 in the message, so slot 2 is shown as dock number
    // 3.
    EXPECT_EQ(text, "Replace the material in dock number 3 for all selected objects?");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(UndoCount(scene), steps);
    EXPECT_STREQ(Style("SA")->materialRef(2, true)->name(), "defaultMtl");

    dmxwin::DialogAnswer yes;
    yes.button = 1;
    dmxwin::QueueAnswer(yes);
    EXPECT_TRUE(objects.setDockMaterialOnSelection(2, "Gold"));
    // Three styles are covered by one step, so a single undo would take back the whole docking.
    EXPECT_EQ(UndoCount(scene), steps + 1);
    for (const char* s : {"SA", "SB", "SC"})
        EXPECT_STREQ(Style(s)->materialRef(2, true)->name(), "Gold");
    // Slot 6 is refused outright; no answer is queued for this call.
    EXPECT_FALSE(objects.setDockMaterialOnSelection(6, "Gold"));
}

TEST_F(StyleEditsTest, OwnAndResetStylesLeaveTheSharedStyleAlone)
{
    ObjectX* cube = Styled("Cube", "Shared");
    ObjectX* other = Styled("Other", "Shared");
    // A depth unlike the default, so that the checks can tell a copied style (99) from a reset one
    // and from a changed shared style.
    Style("Shared")->setDepth(99.0);
    Select({cube});
    objects.giveOwnStyles();
    ASSERT_NE(cube->style(), nullptr);
    // New styles are named after the object with a running number: the copy is .1, and the reset
    // below makes a further style, .2, instead of reusing the copy.
    EXPECT_STREQ(cube->style()->name(), "Cube-style .1");
    EXPECT_EQ(cube->style()->depth(), 99.0);

    Select({cube});
    objects.resetStyles();
    ObjectXStyle* reset = cube->style();
    ASSERT_NE(reset, nullptr);
    EXPECT_STREQ(reset->name(), "Cube-style .2");
    // A newly constructed style supplies the expected default depth, so the test holds no number
    // of its own for it.
    ObjectXStyle defaults(scene, "defaults");
    EXPECT_EQ(reset->depth(), defaults.depth());
    // The reset profile is checked only when the built-in library holds it, so the test also
    // passes where that library isn't available.
    if (FindLibraryProfileIndex("Bevel, Medium") >= 0) {
        EXPECT_STREQ(reset->perimRef().name(), "Bevel, Medium");
        EXPECT_STREQ(reset->holeRef().name(), "Bevel, Medium");
    }
    EXPECT_EQ(other->style(), Style("Shared"));
    EXPECT_EQ(Style("Shared")->depth(), 99.0);
    // One viewer update is expected over both edits together, not one for each.
    EXPECT_EQ(link.viewerUpdates, 1);
}

TEST_F(StyleEditsTest, MeshingChangesOnlyWhatDiffers)
{
    ObjectX* a = Styled("A", "SA");
    a->setBestTileResolution(Vector2(10.0, 10.0));
    a->setBestEdgeMeshing(2.0);
    Select({a});
    int steps = UndoCount(scene);
    DimenObjectManager::MeshingRecord record;
    record.best = true;
    // Differs from the object's 10.0 by 0.0000005, which has to count as equal: no value is
    // changed and no step recorded. The later 12.0 is a real difference and records one.
    record.tileX = 10.0000005;
    record.tileY = 10.0;
    record.edgeMeshing = 2.0;
    // Taken from the object itself, so that this flag can't be the difference that records a step.
    record.meshingOn = a->meshingOn();
    objects.setMeshing(record);
    EXPECT_EQ(UndoCount(scene), steps);
    record.tileX = 12.0;
    objects.setMeshing(record);
    EXPECT_EQ(UndoCount(scene), steps + 1);
    EXPECT_EQ(a->bestTileResolution().x, 12.0);
    EXPECT_EQ(a->bestEdgeMeshing(), 2.0);
    Vector2 tile;
    double edge = 0;
    bool on = false;
    EXPECT_TRUE(objects.meshingInfo(true, &tile, &edge, &on));
    EXPECT_EQ(tile.x, 12.0);
}

TEST_F(StyleEditsTest, ClearingIntervalsKeepsTrackedHoleLists)
{
    ObjectX* a = Styled("A", "SA");
    ObjectXStyle* s = Style("SA");
    s->perimProperties().reset();
    s->holeProperties().reset();
    // The hole follows the perimeter's profile but keeps its own properties. In this combination
    // clearing empties the perimeter list and leaves the hole list with its one interval.
    s->setTrackProfile(true);
    s->setTrackProperties(false);
    Select({a});
    objects.clearMaterialIntervals();
    EXPECT_EQ(s->perimProperties().record(0).count(), 0);
    EXPECT_EQ(s->holeProperties().record(0).count(), 1);
}

TEST_F(StyleEditsTest, EdgeProfilesFromTheUserLibraryAndTheBuiltInOne)
{
    prefs.loadUserEdgeStyles();
    SceneX* user = prefs.getUserEdgeStyles();
    ASSERT_NE(user, nullptr);
    for (const char* layer : {"Round", "Chisel"}) {
        ProfileI* p = new ProfileI(user, layer);
        // The profile's name in the scene joins the last part of this path and the layer, giving
        // "edges.ai:Round"; the folders are dropped.
        p->setFileName("/home/someone/Custom Edges/edges.ai");
        p->setLayer(layer);
    }
    // "Chisel" has three loops, so a style taking it needs three interval lists per side.
    ProfileI* chisel = static_cast<ProfileI*>(user->findItem("Chisel"));
    ASSERT_NE(chisel, nullptr);
    // Appends three open runs side by side, starting at x = 0, 20 and 40. The second goes (20,0),
    // (30,10), (30,90), (20,100).
    for (double x : {0.0, 20.0, 40.0})
        chisel->curves()->loops.append(dmxtest::OpenRun({{x, 0}, {x + 10, 10}, {x + 10, 90}, {x, 100}}));
    // Indices run through the user's profiles first and then the built-in ones: 0 is Round, 1 is
    // Chisel, 2 the first built-in profile. The index just past the last one, 2 plus the library
    // count, gives null.
    Profile* first = DimenObjectManager::edgeProfile(scene, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name(), "edges.ai:Round");
    EXPECT_STREQ(first->typeTag(), "ProfileI");
    // Asking again returns the profile already in the scene instead of adding a second copy.
    EXPECT_EQ(DimenObjectManager::edgeProfile(scene, 0), first);
    if (LibraryProfileCount() > 0) {
        Profile* builtin = DimenObjectManager::edgeProfile(scene, 2);
        ASSERT_NE(builtin, nullptr);
        EXPECT_STREQ(builtin->name(), LibraryProfileName(0));
    }
    EXPECT_EQ(DimenObjectManager::edgeProfile(scene, 2 + LibraryProfileCount()), nullptr);

    ObjectX* a = Styled("A", "SA");
    Select({a});
    ASSERT_EQ(Style("SA")->perimProperties().recordCount(), 1);
    // The first argument picks the side, false for the perimeter and true for the hole; index 1 is
    // Chisel, so one interval list has to grow to three.
    objects.setEdgeProfile(false, 1);
    EXPECT_STREQ(Style("SA")->perimRef().name(), "edges.ai:Chisel");
    EXPECT_EQ(styles.changedStyles().back(), "SA");
    EXPECT_EQ(Style("SA")->perimProperties().recordCount(), 3);
    // The hole lists grow likewise for a hole with its own profile and properties.
    ObjectX* h = Styled("H", "SH");
    // With both flags off the hole owns its profile and lists, so only the hole side may grow; the
    // perimeter stays at one list.
    Style("SH")->setTrackProfile(false);
    Style("SH")->setTrackProperties(false);
    Select({h});
    ASSERT_EQ(Style("SH")->holeProperties().recordCount(), 1);
    objects.setEdgeProfile(true, 1);
    EXPECT_STREQ(Style("SH")->holeRef().name(), "edges.ai:Chisel");
    EXPECT_EQ(Style("SH")->holeProperties().recordCount(), 3);
    EXPECT_EQ(Style("SH")->perimProperties().recordCount(), 1);
}

TEST_F(StyleEditsTest, SelectionEditsRecordOneStepThatRestores)
{
    ObjectX* a = Styled("A", "SA");
    ObjectP* p = new ObjectP(scene, "P");
    new MaterialX(scene, "Gold");
    Style("SA")->setMaterial(0, "Gold", true);
    p->setMaterial(0, "Gold", true);
    Select({a, p});

    int steps = UndoCount(scene);
    objects.resetMaterials();
    EXPECT_EQ(UndoCount(scene), steps + 1);
    EXPECT_STREQ(Style("SA")->materialRef(0, true)->name(), "defaultMtl");
    EXPECT_STREQ(p->materialRef(0, true)->name(), "defaultMtl");
    ASSERT_GE(UndoLastStep(scene), 0);
    // The object is looked up by name after the undo instead of through p, so the check sees what
    // the scene holds now.
    EXPECT_STREQ(static_cast<ObjectP*>(scene->findObject("P"))->materialRef(0, true)->name(), "Gold");

    Select({scene->findObject("A"), scene->findObject("P")});
    const double oldAngle = static_cast<SceneObject*>(scene->findObject("P"))->hardShadingAngle();
    // If the old angle were already 12, neither the edit nor its undo would show.
    ASSERT_NE(oldAngle, 12.0);
    steps = UndoCount(scene);
    objects.setHardShadingOnSelection(12.0);
    EXPECT_EQ(UndoCount(scene), steps + 1);
    EXPECT_EQ(static_cast<SceneObject*>(scene->findObject("P"))->hardShadingAngle(), 12.0);
    ASSERT_GE(UndoLastStep(scene), 0);
    EXPECT_EQ(static_cast<SceneObject*>(scene->findObject("P"))->hardShadingAngle(), oldAngle);

    // A style applied shared, then as copies.
    ObjectXStyle* swatch = new ObjectXStyle(scene, "Swatch");
    swatch->setDepth(5.0);
    Select({scene->findObject("A")});
    // True makes the object use the swatch style itself; false gives it a separate style with the
    // same values. The two undos below step back from the copy to Swatch and then to SA.
    EXPECT_TRUE(objects.applyStyleToSelection(swatch, true));
    EXPECT_EQ(static_cast<ObjectX*>(scene->findObject("A"))->style(), swatch);
    EXPECT_TRUE(objects.applyStyleToSelection(swatch, false));
    ObjectXStyle* copy = static_cast<ObjectX*>(scene->findObject("A"))->style();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, swatch);
    EXPECT_EQ(copy->depth(), 5.0);
    ASSERT_GE(UndoLastStep(scene), 0);
    EXPECT_STREQ(static_cast<ObjectX*>(scene->findObject("A"))->style()->name(), "Swatch");
    ASSERT_GE(UndoLastStep(scene), 0);
    EXPECT_STREQ(static_cast<ObjectX*>(scene->findObject("A"))->style()->name(), "SA");

    // The profile view's front and back indices and perimeter and hole
    // intervals go to every selected style, one step each that undo takes back.
    TestProfileView view;
    // The view is a local of this test, so the link is cleared again at the end before the view
    // goes out of scope.
    link.view = &view;
    ObjectX* b = Styled("B", "SB");
    // Untracked properties give each hole its own intervals, so the perimeter and hole edits can
    // be told apart.
    Style("SB")->setTrackProperties(false);
    Style("SA")->setTrackProperties(false);
    view.list.loopIndex = 0;
    view.list.intervals.append(MaterialInterval(0.0, 0.5, 1));
    view.list.intervals.append(MaterialInterval(0.5, 1.0, 2));
    // Front and back index, perimeter and hole interval counts of loop 0, for both styles.
    auto state = [this]() {
        // One entry per style: "SA 3 4 2 1;" means front index 3, back index 4, two perimeter
        // intervals and one hole interval. A list that doesn't exist shows as -1.
        std::string out;
        for (const char* name : {"SA", "SB"}) {
            ObjectXStyle* s = Style(name);
            ProfileIntervals* perim = s->perimIntervals(0);
            ProfileIntervals* hole = s->holeIntervals(0);
            out += std::string(name) + " " + std::to_string(s->frontMtlIdx()) + " " +
                   std::to_string(s->backMtlIdx()) + " " + std::to_string(perim ? perim->count() : -1) + " " +
                   std::to_string(hole ? hole->count() : -1) + ";";
        }
        return out;
    };
    // Each code stands for one kind of edit: 1 front index, 2 back index, 4 perimeter intervals, 8
    // hole intervals.
    for (int what : {1, 2, 4, 8}) {
        SCOPED_TRACE(what);
        Select({scene->findObject("A"), scene->findObject("B")});
        ASSERT_NE(objects.currentStyle(), nullptr);
        // The index is set on the current style alone, as the profile view would leave it;
        // applying then has to carry it to the other selected style.
        if (what == 1)
            objects.currentStyle()->setFrontMtlIdx(3);
        if (what == 2)
            objects.currentStyle()->setBackMtlIdx(4);
        // Taken after the direct change above, which is not part of the recorded step, so the undo
        // has to come back to this state.
        const std::string before = state();
        steps = UndoCount(scene);
        objects.applyProfileViewMaterial(0, what, true);
        EXPECT_EQ(UndoCount(scene), steps + 1);
        EXPECT_NE(state(), before);
        ObjectXStyle* sb = Style("SB");
        if (what == 1) {
            EXPECT_EQ(sb->frontMtlIdx(), 3);
        } else if (what == 2) {
            EXPECT_EQ(sb->backMtlIdx(), 4);
        }
        if (what == 4 || what == 8) {
            ProfileIntervals* list = what == 4 ? sb->perimIntervals(0) : sb->holeIntervals(0);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), 2);
        }
        // Undoing in each round also gives the next code the same starting styles.
        ASSERT_GE(UndoLastStep(scene), 0);
        EXPECT_EQ(state(), before);
    }
    Select({scene->findObject("A"), b});
    steps = UndoCount(scene);
    // 16 is none of the four codes and must record nothing.
    objects.applyProfileViewMaterial(0, 16, true);
    EXPECT_EQ(UndoCount(scene), steps);
    link.view = nullptr;
}

}  // namespace
