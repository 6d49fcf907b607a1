// Camera views: presets and stored views on the active camera, lenses,
// framing, the pixel-aspect table, the view menu and the keyword block.
#include "DocumentFixture.h"

#include <cstring>

#include "document/CameraViews.h"
#include "document/NewScene.h"
#include "document/UndoRecorder.h"
#include "materials/Camera.h"
#include "scene/SceneLineStreams.h"
#include "scene/SceneX.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// Runs the camera view list against a real default scene and checks what its calls do to the
// active camera, the list and the undo history. One number picks a view: low numbers are the
// built-in presets, 9 is list entry 0 (the current-view entry, which can't be selected) and 10 is
// list entry 1, the first stored view. A test therefore asks for the current-view entry before it
// adds views, so that the added ones start at index 1. Views also travel as text after the scene,
// which the last tests write, read back and damage.
class CameraViewsTest : public DocumentTest {
protected:
    // The base fixture is set up before its manager is used. The list is emptied last, so a test
    // counts from zero and the first currentViewEntry() call brings the count to 1.
    void SetUp() override
    {
        DocumentTest::SetUp();
        manager->setScene(NewDefaultScene("views", 0));
        views.reset();
    }
    // Undo steps recorded in the current scene so far.
    int Recorded()
    {
        // The history belongs to the scene that is current at the time of the call, so a test that
        // installs another scene counts that scene's steps from then on. The redo count is only
        // there to satisfy the call.
        int undo = 0, redo = 0;
        GetUndoState(manager->getScene(), &undo, &redo);
        return undo;
    }
    // Asked anew at each use, so it follows a scene change. It is null when the scene has no
    // camera.
    CameraX* Cam() { return views.activeCamera(); }

    // Reads scene-manager text (views after a scene) as a project's text is read.
    int ReadText(const std::string& text)
    {
        // The text goes through a file so that the same reader runs as for a saved project. The
        // result is the reader's own: 0 for success, anything else for a failed read.
        Write("v.qrp", text);
        return ReadProject("v.qrp");
    }
};

}  // namespace

TEST_F(CameraViewsTest, ActiveCameraIsTheSceneFirstCamera)
{
    ASSERT_NE(Cam(), nullptr);
    EXPECT_STREQ(Cam()->name(), "dflt_cam");
    // The current-view entry is made on demand and follows the camera.
    DimenCameraView* entry = views.currentViewEntry();
    EXPECT_STREQ(entry->name, "##DimenCurrentCameraView##");
    EXPECT_EQ(views.count(), 1);
    // A second call hands back the same entry and adds nothing, so the pointer can be kept while
    // the camera moves.
    EXPECT_EQ(views.currentViewEntry(), entry);
    // The second argument of a preset selection decides whether an undo step is recorded: false
    // leaves the count at 0 here, true below brings it to 1. The entry fetched earlier shows the
    // new eye, so it is updated in place.
    views.selectView(3, false);
    EXPECT_EQ(entry->eye.x, Cam()->eye().x);
    EXPECT_EQ(entry->tumbleUpDown, Cam()->tumbleUpDown());
    EXPECT_EQ(Recorded(), 0);
    views.selectView(3, true);
    EXPECT_EQ(Recorded(), 1);
}

TEST_F(CameraViewsTest, StoredViewsAreSelectedFromNine)
{
    // Creating the entry first gives it index 0. "Close" then lands at index 1 and is selected by
    // 9 + 1 = 10.
    views.currentViewEntry();
    Cam()->setEye(Vector3(1, 2, 3));
    Cam()->setTumbleLeftRight(12);
    DimenCameraView* stored = views.addView("Close");
    EXPECT_STREQ(stored->name, "Close");
    ApplyCameraPreset(Cam(), 0);
    double frontTumble = Cam()->tumbleLeftRight();

    views.selectView(9, true);  // the current-view entry cannot be selected
    EXPECT_EQ(Cam()->tumbleLeftRight(), frontTumble);
    // One step is recorded by this point, which is the base for the count of 2 after view 10 is
    // applied.
    EXPECT_EQ(Recorded(), 1);
    views.selectView(11, false);  // past the end
    EXPECT_EQ(Cam()->tumbleLeftRight(), frontTumble);

    // False does not suppress the undo step for a stored view as it does for a preset.
    views.selectView(10, false);
    EXPECT_EQ(Cam()->tumbleLeftRight(), 12);
    EXPECT_EQ(Cam()->eye().y, 2);
    EXPECT_EQ(Recorded(), 2);  // applying a view always records
    // Index 0 is the current-view entry, so it takes the 12 that the stored view has just given to
    // the camera.
    EXPECT_EQ(views.view(0)->tumbleLeftRight, 12);
    // The recorded step takes the camera back.
    EXPECT_EQ(UndoLastStep(manager->getScene()), kItemCamera);
    EXPECT_EQ(Cam()->tumbleLeftRight(), frontTumble);
    EXPECT_EQ(RedoNextStep(manager->getScene()), kItemCamera);
    EXPECT_EQ(Cam()->tumbleLeftRight(), 12);

    // The menu command of stored view 1.
    ApplyCameraPreset(Cam(), 0);
    // The command offset is the list index: base + 1 is "Close". With two entries in the list,
    // base + 2 names nothing and the command is reported as not handled.
    EXPECT_TRUE(views.doMenuCommand(kViewStoredBase + 1));
    EXPECT_EQ(Cam()->tumbleLeftRight(), 12);
    EXPECT_FALSE(views.doMenuCommand(kViewStoredBase + 2));
}

TEST_F(CameraViewsTest, ACustomLensComesBackAsPerspective)
{
    views.currentViewEntry();
    views.setCustomLens(35, false);
    // A custom lens is held as text, a '#' followed by the number. A stored view keeps that text,
    // and the lens is recovered from it when the view is applied.
    EXPECT_STREQ(Cam()->lensTypeText(), "#35");
    views.addView("Wide");
    // Both calls move the camera away from the 35 lens, so the values checked after the selection
    // can only have come from the stored view.
    ApplyLensPreset(Cam(), 0);
    ApplyCameraPreset(Cam(), 3);
    views.selectView(10, false);
    EXPECT_EQ(Cam()->projection(), CameraPerspective);
    EXPECT_DOUBLE_EQ(Cam()->lens(), 35);
    EXPECT_DOUBLE_EQ(views.activeLens(), 35);
    EXPECT_STREQ(views.view(0)->lensType, "#35");

    views.selectLensPreset(4, false);
    EXPECT_DOUBLE_EQ(views.activeLens(), 85);
    views.selectLensPreset(7, false);  // no such preset
    EXPECT_DOUBLE_EQ(views.activeLens(), 85);
}

TEST_F(CameraViewsTest, WithoutACameraNothingChanges)
{
    // Replaces the fixture's scene by one without cameras. The undo count below is that of this
    // scene, and it stays 0 although two of the calls ask for a step.
    manager->setScene(new SceneX("empty"));
    EXPECT_EQ(views.activeCamera(), nullptr);
    EXPECT_EQ(views.activeLens(), 0.0);
    DimenCameraView view("kept");
    EXPECT_FALSE(views.storeActiveCamera(&view));
    views.selectView(2, true);
    views.setCustomLens(50, false);
    views.fitAll(true);
    views.applyView(&view);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(views.copyActiveCameraTo(manager->getScene()), nullptr);
}

TEST_F(CameraViewsTest, PixelAspectTable)
{
    // The table is consulted only while the current value is 1.0: 720x576 turns 1.0 into 1.07 but
    // keeps 0.5, and 720x486 keeps 1.2. Width and height are not interchangeable, as 1440x1024
    // gives 1.9 and 1024x1440 stays at 1.0.
    struct {
        int w, h;
        double current, expected;
    } cases[] = {{720, 486, 1.0, 0.9},   {720, 480, 1.0, 0.9},   {720, 534, 1.0, 0.9},    {720, 486, 1.2, 1.2},
                 {640, 480, 1.0, 1.0},   {720, 576, 1.0, 1.07},  {1440, 1080, 1.0, 1.33}, {960, 720, 1.0, 1.33},
                 {1280, 1080, 1.0, 1.5}, {1440, 1024, 1.0, 1.9}, {1024, 1440, 1.0, 1.0},  {720, 576, 0.5, 0.5}};
    for (const auto& c : cases)
        EXPECT_EQ(DimenCameraViewList::pixelAspectForFrame(c.w, c.h, c.current), c.expected) << c.w << "x" << c.h;
}

TEST_F(CameraViewsTest, FittingToTheFrame)
{
    SceneX* scene = manager->getScene();
    Camera* dflt = static_cast<Camera*>(scene->findCamera("dflt_cam"));
    Camera* profile = static_cast<Camera*>(scene->findCamera("profile_cam"));
    Camera* lighting = static_cast<Camera*>(scene->findCamera("lighting_cam"));
    views.fitCamerasToFrame(1920, 1080);
    EXPECT_DOUBLE_EQ(dflt->aspect(), 1920.0 / 1080.0);
    EXPECT_DOUBLE_EQ(profile->aspect(), 1920.0 / 1080.0);
    EXPECT_DOUBLE_EQ(lighting->lens(), 85);
    // Without a usable frame size the aspect is 1.0. The next call has a width but a zero height,
    // and there too the aspect is 1.0 and no quotient by zero.
    views.fitCamerasToFrame(0, 0);
    EXPECT_DOUBLE_EQ(dflt->aspect(), 1.0);
    views.fitCamerasToFrame(640, 0);
    EXPECT_DOUBLE_EQ(dflt->aspect(), 1.0);
}

TEST_F(CameraViewsTest, TheViewMenu)
{
    views.currentViewEntry();
    qrPanel panel(qrRect(0, 0, 200, 100), nullptr, "panel", true, true, 0, false, false);
    // The panel is the menu's parent, so the test stops here if it cannot be created.
    ASSERT_EQ(panel.create(), 0);
    qrPopupMenu menu(qrRect(10, 10, 150, 30), &panel, 1, false, false, false, nullptr, false);
    views.buildViewMenu(&menu);
    auto commands = [&]() {
        std::vector<int> out;
        for (int i = 0; i < menu.count(); ++i)
            out.push_back(menu.valueAt(i));
        return out;
    };
    // Eight presets, a 9999 between the groups and three further commands make 12 items. The
    // current-view entry already exists, yet it gets no item.
    EXPECT_EQ(commands(), (std::vector<int>{10512, 10513, 10514, 10515, 10516, 10517, 10518, 10519, 9999, 10520,
                                            10521, 10522}));
    char text[300];
    ASSERT_TRUE(menu.itemName(0, text));
    EXPECT_STREQ(text, "Front");
    ASSERT_TRUE(menu.itemName(7, text));
    EXPECT_STREQ(text, "Top");
    ASSERT_TRUE(menu.itemName(11, text));
    EXPECT_STREQ(text, "Save View...");

    // Built again: emptied first.
    views.addView("A");
    views.addView("B");
    views.buildViewMenu(&menu);
    // The 12 items grow by two stored views and a second 9999, giving 15. "A" has list index 1 and
    // command 10524, "B" has index 2 and 10525.
    ASSERT_EQ(menu.count(), 15);
    EXPECT_EQ(menu.valueAt(8), 9999);
    EXPECT_EQ(menu.valueAt(9), 10524);
    ASSERT_TRUE(menu.itemName(9, text));
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(menu.valueAt(10), 10525);
    EXPECT_EQ(menu.valueAt(11), 9999);

    // The preset commands and their views.
    struct {
        int command, preset;
    } presets[] = {{10512, 0}, {10513, 4}, {10514, 6}, {10515, 5}, {10516, 7}, {10517, 1}, {10518, 2}, {10519, 3}};
    // Menu order is not preset order: the second command, 10513, is preset 4. The camera is read
    // after the command and compared with the same camera after the preset is applied directly.
    for (const auto& p : presets) {
        ASSERT_TRUE(views.doMenuCommand(p.command));
        double tumble = Cam()->tumbleLeftRight(), up = Cam()->tumbleUpDown();
        ApplyCameraPreset(Cam(), p.preset);
        EXPECT_EQ(Cam()->tumbleLeftRight(), tumble) << p.command;
        EXPECT_EQ(Cam()->tumbleUpDown(), up) << p.command;
    }
}

TEST_F(CameraViewsTest, SavingUnderAUsedNameReplacesTheView)
{
    views.currentViewEntry();
    DimenCameraView* first = views.addView("Mine");
    views.addView("Other");
    // Without leave to replace, a used name yields null and the existing view stays in the list.
    EXPECT_EQ(views.saveView("Mine", false), nullptr);
    EXPECT_EQ(views.findView("Mine"), first);
    Cam()->setRoll(7);
    DimenCameraView* second = views.saveView("Mine", true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(views.findView("Mine"), second);
    EXPECT_EQ(second->roll, 7);
    ASSERT_EQ(views.count(), 3);
    // Replacing takes the old view out and appends the new one, so entry, Mine, Other becomes
    // entry, Other, Mine. An index into the list is not stable across a save.
    EXPECT_STREQ(views.view(1)->name, "Other");
    EXPECT_EQ(views.view(2), second);
    views.deleteView("missing");
    EXPECT_EQ(views.count(), 3);
}

TEST_F(CameraViewsTest, CopiesTheActiveCameraBetweenScenes)
{
    SceneX other("other");
    Cam()->setRoll(11);
    CameraX* copy = views.copyActiveCameraTo(&other);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Cam());
    EXPECT_EQ(other.findCamera("dflt_cam"), copy);
    EXPECT_EQ(copy->roll(), 11);
    copy->setRoll(3);
    // The target scene is searched by camera name, so a second copy overwrites the first one's
    // values, roll 3 going back to 11, and adds no second camera.
    EXPECT_EQ(views.copyActiveCameraTo(&other), copy);  // the same camera again
    EXPECT_EQ(copy->roll(), 11);
    copy->setRoll(5);
    EXPECT_EQ(views.copyActiveCameraFrom(&other), Cam());
    EXPECT_EQ(Cam()->roll(), 5);
    SceneX empty("empty");
    // A source scene without a camera gives null, while a null source gives the active camera
    // itself.
    EXPECT_EQ(views.copyActiveCameraFrom(&empty), nullptr);
    EXPECT_EQ(views.copyActiveCameraFrom(nullptr), Cam());
}

TEST_F(CameraViewsTest, ViewsRoundTripThroughProjects)
{
    views.currentViewEntry();
    Cam()->setEye(Vector3(10, 20, 30));
    views.setCustomLens(35, false);
    views.addView("Say \"cheese\"");
    Cam()->setRoll(45);
    views.addView("Rolled");
    ASSERT_EQ(WriteProject("p.qrp"), 0);
    std::string text = Read("p.qrp");
    EXPECT_NE(text.find("Name \"Say \\\"cheese\\\"\""), std::string::npos);
    EXPECT_NE(text.find("Lens-type \"#35\""), std::string::npos);
    EXPECT_EQ(text.find(" Lens "), std::string::npos);  // the lens itself is never written
    // The views are written after the scene's own block, so a reader meets them once the scene is
    // complete.
    EXPECT_LT(text.find("end SceneX"), text.find("begin DimenCameraView"));

    // Emptied before reading, so that the three views counted next come from the file: the entry
    // and the two added ones.
    views.reset();
    ASSERT_EQ(ReadProject("p.qrp"), 0);
    ASSERT_EQ(views.count(), 3);
    EXPECT_STREQ(views.view(0)->name, "##DimenCurrentCameraView##");
    EXPECT_STREQ(views.view(1)->name, "Say \"cheese\"");
    EXPECT_STREQ(views.view(2)->name, "Rolled");
    EXPECT_EQ(views.view(2)->roll, 45);
    EXPECT_EQ(views.view(1)->eye.z, 30);
    EXPECT_STREQ(views.view(1)->lensType, "#35");
    EXPECT_TRUE(views.view(1)->equals(*views.view(1)));
    EXPECT_FALSE(views.view(1)->equals(*views.view(2)));
}

TEST_F(CameraViewsTest, DamagedViewBlocks)
{
    const std::string head = " Version \"Dimensiator WIN32 Scene Format 4.0\"\n";
    // Longer than both text limits checked below, 255 characters for a name and 31 for a lens
    // type, so it shows that overlong input is cut and not refused.
    std::string longName(400, 'n');
    struct {
        const char* what;
        std::string body;
        int views;  // views in the list afterwards
        bool ok;
    } cases[] = {
        {"first read is the entry", "begin DimenCameraView\nName \"Front view\"\nRoll 3\nend DimenCameraView\n", 1,
         true},
        {"no name: dropped", "begin DimenCameraView\nRoll 3\nend DimenCameraView\n", 0, true},
        {"repeated name: once", "begin DimenCameraView\nName \"a\"\nName \"b\"\nend DimenCameraView\n", 1, true},
        // An unknown line is passed over as in any block.
        {"unknown key", "begin DimenCameraView\nName \"a\"\nZoom 4\nend DimenCameraView\n", 1, true},
        {"wrong end tag", "begin DimenCameraView\nName \"a\"\nend SceneX\n", 1, false},
        // The input ending inside a block ends the read; the nameless view is dropped.
        {"cut short", "begin DimenCameraView\nRoll 3\n", 0, true},
        {"bad number", "begin DimenCameraView\nName \"a\"\nEye 1 two 3\nend DimenCameraView\n", 1, false},
        {"long texts",
         "begin DimenCameraView\nName \"" + longName + "\"\nLens-type \"" + longName + "\"\nend DimenCameraView\n",
         1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        views.reset();
        int r = ReadText(head + c.body);
        if (c.ok)
            EXPECT_EQ(r, 0);
        else
            EXPECT_NE(r, 0);
        // A failed read does not empty the list: the wrong end tag and the bad number both return
        // an error and still leave one view.
        ASSERT_EQ(views.count(), c.views);
        for (int i = 0; i < views.count(); ++i) {
            EXPECT_LT(std::strlen(views.view(i)->name), 256u);
            EXPECT_LT(std::strlen(views.view(i)->lensType), 32u);
        }
    }
    // The repeated name keeps the last one; the first view read is the entry.
    views.reset();
    ASSERT_EQ(ReadText(head + "begin DimenCameraView\nName \"a\"\nName \"b\"\nend DimenCameraView\n"
                              "begin DimenCameraView\nName \"c\"\nend DimenCameraView\n"),
              0);
    ASSERT_EQ(views.count(), 2);
    EXPECT_STREQ(views.currentViewEntry()->name, "b");
    EXPECT_STREQ(views.view(1)->name, "c");
}
