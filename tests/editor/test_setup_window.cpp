// The set-up window run modally by scripted input: OK and Cancel, the Cancel snapshot and its
// failures, undo without history, the OK caption's test mode, the interface state kept between
// openings and the close-down after a failure.
#include "tests/editor/SetUpTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "document/CameraViews.h"
#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "editor/DimenTabPages.h"
#include "editor/EffectControlsPanel.h"
#include "editor/DimenToolPalette.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrLabel.h"
#include "core/FilePath.h"
#include "document/DimenMaterialManager.h"
#include "document/ItemNames.h"
#include "document/SwatchLibraries.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenObjectStyleTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DragManipulator.h"
#include "render/DimenRenderView.h"
#include "tests/support/TestFiles.h"

namespace {

class SetUpLoopTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
    }
    // Opens the window without showing it, so that scripts can aim at its controls.
    DimenSetUpPane* prepare()
    {
        EXPECT_TRUE(app->openSetUpWindow());
        return app->setUpPane;
    }
    // Makes a material in the scene, records it as the one the material editor showed at the last
    // closing, and runs the window once through to OK.
    DimenSetUpPane* runWithEditedMaterial(const char* name)
    {
        new MaterialX(app->sceneManager->getScene(), name);
        app->savedUIState.hasEditedMaterial = true;
        std::snprintf(app->savedUIState.editedMaterialName, sizeof app->savedUIState.editedMaterialName, "%s",
                      name);
        DimenSetUpPane* pane = prepare();
        QueueButton(pane, kCommandOK);
        app->runGuarded();
        return pane;
    }
    // Queues a click on one of the pane's buttons.
    static void QueueButton(DimenSetUpPane* pane, int command)
    {
        qrLabel* b = pane->button(command);
        qrRect r;
        b->getFrame(r);
        QueueClickAt(b, r.width() / 2, r.height() / 2);
    }
    static void QueueCtrlKey(int vk, bool shift = false)
    {
        QueueKey(VK_CONTROL, true);
        if (shift)
            QueueKey(VK_SHIFT, true);
        QueueKey(vk, true);
        QueueKey(vk, false);
        if (shift)
            QueueKey(VK_SHIFT, false);
        QueueKey(VK_CONTROL, false);
    }
};

TEST_F(SetUpLoopTest, OKKeepsTheEditsAndCancelPutsTheDocumentBack)
{
    // Ctrl+N makes a new scene without the witness camera; OK keeps it.
    new CameraX(app->sceneManager->getScene(), "witness");
    DimenSetUpPane* pane = prepare();
    QueueCtrlKey('N');
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(app->sceneManager->getScene()->findCamera("witness"), nullptr);
    EXPECT_EQ(app->setUpPane, pane) << "a window opened by the caller stays open";
    EXPECT_TRUE(pane->closedWithOK());
    EXPECT_EQ(pane->cancelSnapshot(), nullptr) << "the snapshot is freed after OK";

    // Ctrl+N, then Cancel: the scene as it was when the window opened.
    new CameraX(app->sceneManager->getScene(), "witness");
    QueueCtrlKey('N');
    QueueButton(pane, kCommandCancel);
    app->runGuarded();
    EXPECT_FALSE(pane->closedWithOK());
    EXPECT_NE(app->sceneManager->getScene()->findCamera("witness"), nullptr);
    EXPECT_EQ(dmxwin::LastMessageBox().count, 0) << dmxwin::LastMessageBox().text;
    EXPECT_EQ(pane->cancelSnapshot(), nullptr);
}

TEST_F(SetUpLoopTest, UndoWithoutHistoryBeepsAndTheOKCaptionFollowsCtrl)
{
    DimenSetUpPane* pane = prepare();
    const int beeps = dmxwin::BeepCount();
    QueueCtrlKey('Z');
    // Ctrl held while the window is idle shows "Test" on OK; released, "OK".
    QueueKey(VK_CONTROL, true);
    dmxwin::QueueInput(dmxwin::WaitEvent(50));
    QueueKey(VK_CONTROL, false);
    dmxwin::QueueInput(dmxwin::WaitEvent(50));
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(dmxwin::BeepCount(), beeps + 1);
    EXPECT_TRUE(pane->closedWithOK());
    EXPECT_STREQ(pane->button(kCommandOK)->title(), "OK");
}

TEST_F(SetUpLoopTest, ANewSceneBringsTheCameraBackOnline)
{
    DimenSetUpPane* pane = prepare();
    ASSERT_NE(pane, nullptr);
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    ASSERT_TRUE(app->sceneManager->cameraOffline());
    // Ctrl+N's new scene tears the old one down with the window open.
    ASSERT_EQ(app->sceneManager->startSession(nullptr, false, true, true), 0);
    EXPECT_FALSE(app->sceneManager->cameraOffline());
    app->closeSetUpWindow();
}

TEST_F(SetUpLoopTest, DeleteCtrlAAndTheImportedObjectsTab)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    ASSERT_EQ(scene->objectCount(), 2);
    app->objectManager->clearSelection();
    DimenSetUpPane* pane = prepare();
    // Ctrl+A selects both objects; tab 0 with a primitive (imported kind) current shows tab 3.
    QueueCtrlKey('A');
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    // The selection is kept for the next opening and emptied meanwhile.
    app->objectManager->restoreSelection();
    EXPECT_EQ(app->sceneManager->getScene()->selectionCount(), 2);
    app->objectManager->updateCurrentObject();
    pane->selectTab(0, true);
    EXPECT_EQ(pane->rightTabIndex(), 3);
    EXPECT_EQ(pane->currentRightTab(), pane->importedObjectTab());
    app->objectManager->clearSelection();
    app->objectManager->saveSelection();

    // Ctrl+A then Delete removes them.
    QueueCtrlKey('A');
    QueueKey(VK_DELETE, true);
    QueueKey(VK_DELETE, false);
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(app->sceneManager->getScene()->objectCount(), 0);
}

TEST_F(SetUpLoopTest, OKWithCtrlRendersTheFrameAndStaysOpen)
{
    DimenSetUpPane* pane = prepare();
    QueueKey(VK_CONTROL, true);
    QueueButton(pane, kCommandOK);
    QueueKey(VK_CONTROL, false);
    // Nothing more: the window waits until the input has run out.
    app->runGuarded();
    EXPECT_FALSE(pane->closedWithOK());
    EXPECT_FALSE(pane->endedByCommand()) << "OK with Ctrl did not close the window";
    EXPECT_FALSE(pane->testRenderRunning());
    EXPECT_STREQ(pane->button(kCommandOK)->title(), "OK");
}

TEST_F(SetUpLoopTest, ASnapshotThatCannotBeMadeLeavesCancelDisabled)
{
    DimenSetUpPane* pane = prepare();
    const int handles = HostLiveHandleCount();
    HostFailNextNewHandles(1);
    // The message box is answered first; then Cancel (refused: the button is disabled) and OK.
    dmxwin::DialogAnswer box;
    box.button = IDOK;
    box.inspect = [pane](HWND) {
        QueueButton(pane, kCommandCancel);
        QueueButton(pane, kCommandOK);
    };
    dmxwin::QueueAnswer(box);
    app->runGuarded();
    HostFailNextNewHandles(0);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "Not enough memory to save current scene. The Cancel button will be unavailable.");
    EXPECT_TRUE(pane->closedWithOK()) << "the click on the disabled Cancel did nothing";
    EXPECT_EQ(HostLiveHandleCount(), handles);
}

TEST_F(SetUpLoopTest, ASnapshotThatCannotBeReadBackStartsANewSceneAndSaysSo)
{
    DimenSetUpPane* pane = prepare();
    new CameraX(app->sceneManager->getScene(), "witness");
    pane->takeCancelSnapshot();
    ASSERT_NE(pane->cancelSnapshot(), nullptr);
    // The snapshot cut off inside its first block.
    PF_Handle snapshot = pane->cancelSnapshot();
    ASSERT_EQ(HostResizeHandle(40, &snapshot), PF_Err_NONE);
    ASSERT_EQ(snapshot, pane->cancelSnapshot());
    pane->finishCancelSnapshot();
    EXPECT_EQ(pane->cancelSnapshot(), nullptr);
    EXPECT_EQ(dmxwin::LastMessageBox().text, "The scene could not be restored. A new scene was started.");
    ASSERT_NE(app->sceneManager->getScene(), nullptr);
    EXPECT_EQ(app->sceneManager->getScene()->findCamera("witness"), nullptr) << "a new scene";
}

TEST_F(SetUpLoopTest, InterfaceStateComesBackAtTheNextOpening)
{
    DimenSetUpPane* pane = prepare();
    DimenToolPalette* palette = pane->previewController()->toolPalette;
    auto clickTool = [&](int id) {
        qrWindow* b = palette->button(id);
        QueueClickAt(b, 12, 11);
    };
    clickTool(kCommandObjectMode);
    clickTool(kCommandScale);
    // The material editor tab (the strip's second tab, at x 51 to 121).
    QueueClickAt(pane->tabStrip(), 80, 7);
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(app->savedUIState.viewerMode, ViewerObject);
    EXPECT_EQ(app->savedUIState.viewerTool, ToolScale);
    EXPECT_EQ(app->savedUIState.setUpTab, 1);
    app->closeSetUpWindow();

    pane = prepare();
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(pane->previewController()->viewerMode, ViewerObject);
    EXPECT_EQ(pane->previewController()->viewerTool, ToolScale);
    EXPECT_EQ(pane->previewController()->toolPalette->selectedTool(), ToolScale);
    EXPECT_EQ(pane->rightTabIndex(), 1);
    EXPECT_EQ(pane->tabStrip()->selectedTab(), 1);
}

TEST_F(SetUpLoopTest, TheEditedMaterialSurvivesTheSweepAfterTheWindow)
{
    // Unused materials go when the window closes; the one the material editor showed stays.
    new MaterialX(app->sceneManager->getScene(), "Unused");
    runWithEditedMaterial("Edited");
    SceneX* scene = app->sceneManager->getScene();
    EXPECT_NE(scene->findMaterial("Edited"), nullptr);
    EXPECT_EQ(scene->findMaterial("Unused"), nullptr);
    EXPECT_NE(scene->findMaterial("defaultMtl"), nullptr);
}

TEST_F(SetUpLoopTest, ATransformCameraIsResetAndFittedAtOpening)
{
    // An object well off the origin; the active camera in TRANSFORM mode, turned away.
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    static_cast<ObjectP*>(scene->object(0))->updateMesh(1);  // a sphere with its geometry
    static_cast<SceneNode*>(scene->object(0))->transform().setTranslate(Vector3(400, 0, 0));
    static_cast<SceneNode*>(scene->object(0))->updateWorldMatrix();
    app->objectManager->clearSelection();
    CameraX* camera = app->cameraViews->activeCamera();
    ASSERT_NE(camera, nullptr);
    camera->setMode(3);
    camera->setTumbleLeftRight(77.0);
    // What the opening should make of it: the defaults, fitted to the scene.
    CameraX* expected = new CameraX(scene, "expected", camera);
    expected->setDefaults();
    expected->frameAll(0.1);
    DimenSetUpPane* pane = prepare();
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    // The window's camera, kept after OK, is the reset one; the panel's camera came back as it was.
    SceneNode* kept = app->setUpCameraScene->findCamera(camera->name());
    ASSERT_NE(kept, nullptr);
    CameraX* setUp = static_cast<CameraX*>(kept);
    EXPECT_DOUBLE_EQ(setUp->tumbleLeftRight(), expected->tumbleLeftRight());
    EXPECT_NE(setUp->tumbleLeftRight(), 77.0);
    SceneX other("reference");
    CameraX* unfitted = new CameraX(&other, "unfitted", camera);
    unfitted->setDefaults();
    // The fit gives the view the sphere's width (radius 50) with the margin, not the default's.
    ASSERT_GT(std::fabs(expected->orthoWidth() - unfitted->orthoWidth()), 1.0);
    EXPECT_NEAR(expected->orthoWidth(), 2.0 * 1.1 * 50.0, 1e-6);
    EXPECT_NEAR(setUp->orthoWidth(), expected->orthoWidth(), 1e-6);
    EXPECT_LT((setUp->eye() - expected->eye()).length(), 1e-6);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), 77.0);
}

// An editor whose interface state cannot be restored: the failure comes from inside the window's
// preparation.
class FailingEditor : public EditorApp {
public:
    void restoreUIState() override { throw std::runtime_error("restore failed"); }
};

TEST_F(SetUpLoopTest, AFailureInsideTheWindowClosesItDownAndKeepsTheDocument)
{
    app.reset();
    app.reset(new FailingEditor());
    ASSERT_TRUE(app->init(true, false));
    ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    Camera* camera = app->cameraViews->activeCamera();
    ASSERT_NE(camera, nullptr);
    camera->setTumbleLeftRight(12.0);
    const int handles = HostLiveHandleCount();
    EXPECT_EQ(app->runGuarded(), 100);
    EXPECT_EQ(dmxwin::LastMessageBox().text, "Unable to complete the operation. (*6)");
    EXPECT_EQ(app->setUpPane, nullptr) << "the window opened by this call is closed";
    // The effect-controls panel's controller is the current one again.
    ASSERT_NE(app->effectControlsPanel, nullptr);
    EXPECT_EQ(app->previewController, app->effectControlsPanel->controller());
    EXPECT_EQ(HostLiveHandleCount(), handles) << "the snapshot is freed";
    // The set-up scene's camera (none stored yet) did not replace the panel's: the panel's came back.
    EXPECT_DOUBLE_EQ(app->cameraViews->activeCamera()->tumbleLeftRight(), 12.0);
}

}  // namespace

TEST_F(SetUpLoopTest, UndoingObjectChangesKeepsTheObjectTracksInStep)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    ASSERT_EQ(scene->objectCount(), 1);
    SceneItem* object = scene->object(0);
    const int tracks = scene->trackCount();
    DimenSetUpPane* pane = prepare();
    // Deleted, the object takes its track with it; brought back by Ctrl+Z, it is in an object
    // track again.
    app->objectManager->selectAll(true);
    app->objectManager->deleteSelection(true, true);
    ASSERT_EQ(scene->objectCount(), 0);
    pane->undo();
    ASSERT_EQ(scene->objectCount(), 1);
    object = scene->object(0);
    int holding = 0;
    for (int i = 0; i < scene->trackCount(); ++i) {
        SceneItemList listed(0, 10);
        static_cast<AnimTrack*>(scene->track(i))->associatedObjects(&listed);
        for (int k = 0; k < listed.count(); ++k)
            holding += listed.item(k) == object;
    }
    EXPECT_EQ(holding, 1);
    EXPECT_LE(scene->trackCount(), tracks + 1);
    app->closeSetUpWindow();
}

TEST_F(SetUpLoopTest, UndoLeavesTheObjectSetGroupsWholeAndInPlace)
{
    SceneX* scene = app->sceneManager->getScene();
    new Group(scene, "mine");
    // Set group 1 moved behind the user's group, set group 3 gone.
    auto disorder = [&] {
        Group* set1 = scene->findGroup("|DIMEN_GROUP1");
        scene->removeItem(set1, kItemGroup);
        scene->insertItem(set1, kItemGroup, scene->listOfKind(kItemGroup)->count() - 1);
        ASSERT_TRUE(scene->deleteItem(scene->findGroup("|DIMEN_GROUP3")));
    };
    // Each set group stands at its number's place, the user's group after them.
    auto expectInPlace = [&] {
        SceneItemList* groups = scene->listOfKind(kItemGroup);
        ASSERT_EQ(groups->count(), SetSlotCount + 1);
        for (int n = 0; n < SetSlotCount; ++n)
            EXPECT_EQ(std::string(groups->item(n)->name()), "|DIMEN_GROUP" + std::to_string(n));
        EXPECT_EQ(std::string(groups->item(SetSlotCount)->name()), "mine");
    };
    disorder();
    Group* set1 = scene->findGroup("|DIMEN_GROUP1");
    scene->select(set1);
    app->objectManager->updateSetsAndGroups();
    expectInPlace();
    EXPECT_EQ(scene->findGroup("|DIMEN_GROUP1"), set1);
    ASSERT_EQ(scene->selectionCount(), 1);
    EXPECT_EQ(scene->selectedItem(0), set1) << "a selected set group stays selected";

    // The set-up window's undo does it after bringing objects back.
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    disorder();
    DimenSetUpPane* pane = prepare();
    app->objectManager->selectAll(true);
    app->objectManager->deleteSelection(true, true);
    ASSERT_EQ(scene->objectCount(), 0);
    pane->undo();
    ASSERT_EQ(scene->objectCount(), 1);
    expectInPlace();
    app->closeSetUpWindow();
}

TEST_F(SetUpLoopTest, LoadedSettingsMakeThePagesReadyForTheScene)
{
    DimenSetUpPane* pane = prepare();
    ASSERT_EQ(pane->materialEditorTab()->editedMaterial(), nullptr);
    // Without the pages refreshed the editor stays empty; refreshed, it holds a new material.
    app->sceneManager->applyLoadedSettings(false);
    EXPECT_EQ(pane->materialEditorTab()->editedMaterial(), nullptr);
    app->sceneManager->applyLoadedSettings(true);
    MaterialX* edited = pane->materialEditorTab()->editedMaterial();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(std::strncmp(edited->name(), "New Material", 12), 0) << edited->name();
    app->closeSetUpWindow();
}

TEST_F(SetUpLoopTest, CtrlRShowsStopWhileTheFrameRendersAndAPressOnStopEndsIt)
{
    DimenSetUpPane* pane = prepare();
    ShowWindow(pane->hwnd(), SW_SHOW);
    // Once the window is painted, Ctrl+R starts the test render; while it runs the window is saved
    // (OK reads "Stop") and the press on OK is its Stop: the render ends, the window stays open.
    dmxwin::QueueInput(dmxwin::WaitEvent(50));
    QueueCtrlKey('R');
    dmxwin::InputEvent shot;
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = ScreenshotFile("setup_test_render_stop.png");
    std::remove(shot.path.c_str());
    dmxwin::QueueInput(shot);
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_FALSE(Shell("identify -format '%w' '" + shot.path + "' 2>/dev/null").empty())
        << "no picture of the window during the render";
    EXPECT_FALSE(pane->closedWithOK()) << "the press reached OK after the render instead of Stop";
    EXPECT_FALSE(pane->endedByCommand());
    EXPECT_FALSE(pane->testRenderRunning());
    EXPECT_STREQ(pane->button(kCommandOK)->title(), "OK");
}

namespace {

int timelineOpenings = 0;

// The brightest grey level (0 to 1) of the bottom left corner of the viewer (100 x 50 pixels, where
// the preview draws the ground grid) in a screenshot of the set-up window.
double ViewerCornerBrightest(DimenSetUpPane* pane, const std::string& png)
{
    RECT window, viewer;
    GetWindowRect(pane->hwnd(), &window);
    GetWindowRect(pane->previewController()->viewer->hwnd(), &viewer);
    const std::string crop = "100x50+" + std::to_string(viewer.left - window.left + 10) + "+" +
                             std::to_string(viewer.bottom - window.top - 60);
    return std::atof(
        Shell("convert '" + png + "' -crop " + crop + " -colorspace gray -format '%[fx:maxima]' info:").c_str());
}

}  // namespace

TEST_F(SetUpLoopTest, CtrlKeysReachTheWindowWhateverControlHasTheFocus)
{
    AnimationWindowHooks hooks;
    hooks.open = [] { ++timelineOpenings; };
    SetAnimationWindowHooks(&hooks);
    struct Unhook {
        ~Unhook() { SetAnimationWindowHooks(nullptr); }
    } unhook;
    timelineOpenings = 0;
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    app->objectManager->clearSelection();
    app->objectManager->saveSelection();
    DimenSetUpPane* pane = prepare();
    // A click in a cell of the object style bin gives the cell the focus; Ctrl+M opens the
    // timeline and Ctrl+A selects every object all the same.
    DimenSwatchBinControl* cell = pane->objectStyleTab()->cell(0);
    ASSERT_NE(cell, nullptr);
    QueueClickAt(cell, 10, 10);
    QueueCtrlKey('M');
    QueueClickAt(cell, 10, 10);
    QueueCtrlKey('A');
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    EXPECT_EQ(timelineOpenings, 1) << "Ctrl+M did not reach the window from the bin cell";
    app->objectManager->restoreSelection();
    EXPECT_EQ(app->sceneManager->getScene()->selectionCount(), 1) << "Ctrl+A did not reach the window";
}

TEST_F(SetUpLoopTest, TheTestRenderStaysInTheViewerUntilTheViewChanges)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    DimenSetUpPane* pane = prepare();
    // The preview, then the frame Ctrl+R rendered once the window has painted again after it.
    dmxwin::InputEvent preview;
    preview.kind = dmxwin::InputEvent::Screenshot;
    preview.path = ScreenshotFile("setup_before_test_render.png");
    dmxwin::InputEvent rendered = preview;
    rendered.path = ScreenshotFile("setup_test_render_kept.png");
    std::remove(preview.path.c_str());
    std::remove(rendered.path.c_str());
    dmxwin::QueueInput(dmxwin::WaitEvent(100));
    dmxwin::QueueInput(preview);
    QueueCtrlKey('R');
    dmxwin::QueueInput(dmxwin::WaitEvent(300));
    dmxwin::QueueInput(rendered);
    QueueButton(pane, kCommandOK);
    app->runGuarded();
    DimenViewerWindow* viewer = pane->previewController()->viewer;
    EXPECT_TRUE(viewer->holdsFrame());
    // The preview's ground grid is there before the render; the rendered frame has none.
    EXPECT_GT(ViewerCornerBrightest(pane, preview.path), 0.5);
    EXPECT_LT(ViewerCornerBrightest(pane, rendered.path), 0.2)
        << "the viewer shows the preview again after the test render";
    // A change of the view brings the preview back.
    pane->previewController()->requestPreviewRedraw();
    EXPECT_FALSE(viewer->holdsFrame());
}

TEST_F(SetUpLoopTest, TheLightingViewLooksFromTheCamerasDirection)
{
    // The window shown and served without its modal loop: closing it puts the lighting camera
    // back to its preset.
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    pane->refreshPages();
    DimenPreviewController* controller = pane->previewController();
    DimenToolPalette* palette = controller->toolPalette;
    // Camera mode and its tumble: a drag in the viewer turns the scene camera; at the release the
    // lighting view's camera looks the same way.  Then the light mode shows the lights page.
    QueueClickAt(palette->button(kCommandCameraMode), 12, 11);
    QueueClickAt(palette->button(kCommandTumble), 12, 11);
    const POINT from = At(controller->viewer, 150, 150), to = At(controller->viewer, 230, 190);
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, from.x, from.y));
    for (int k = 1; k <= 4; ++k)
        dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseMove, from.x + (to.x - from.x) * k / 4,
                                           from.y + (to.y - from.y) * k / 4));
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, to.x, to.y));
    RunInput();
    ASSERT_NE(controller->sceneController, nullptr);
    Camera* view = controller->sceneController->camera();
    Camera* lighting = static_cast<Camera*>(app->sceneManager->getScene()->findCamera("lighting_cam"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(lighting, nullptr);
    auto direction = [](Camera* c) { return NormalizeVector3(c->eye() - c->target()); };
    const Vector3 want = direction(view), got = direction(lighting);
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
    double distance = 0.0;
    NormalizeVector3(lighting->eye() - lighting->target(), &distance);
    EXPECT_NEAR(distance, 9.0, 1e-6);

    // The lights page shown after another turn of the camera follows it too.
    view->setEye(view->target() + Vector3(0.0, 50.0, 0.5));
    pane->showLightModePage(true, true);
    const Vector3 up = direction(lighting);
    EXPECT_GT(up.y, 0.99);
    Save(pane, "setup_lights_follow_camera.png");
}

TEST_F(SetUpLoopTest, TheEditedMaterialComesBackAndNoBlankMaterialIsWritten)
{
    // A library of two materials on disk first, written as the bin writes them.
    for (const char* name : {"Brass", "Slate"}) {
        DimenMaterialStyle* s = app->materialManager->addMaterialSwatch(
            new MaterialX(app->sceneManager->getScene(), name));
        ASSERT_NE(s, nullptr);
        app->materialManager->swatches().place(s, kSwatchUnplaced, kSwatchUnplaced);
    }
    app->sceneManager->saveMaterialSwatches(nullptr, false);
    // Two openings without a change to the new material: no "New Material" file, no grey swatch
    // in the bin, and every file of the library is in its index.
    for (int opening = 0; opening < 2; ++opening) {
        DimenSetUpPane* pane = prepare();
        QueueButton(pane, opening == 0 ? kCommandCancel : kCommandOK);
        app->runGuarded();
    }
    FilePath folder;
    ASSERT_TRUE(SwatchKindFolderPath(kNameLibraryMaterials, &folder));
    EXPECT_EQ(Shell("ls '" + std::string(folder.cStr()) + "' 2>/dev/null | grep -c '^New Material'"), "0\n");
    for (int i = 0; i < app->materialManager->swatches().count(); ++i) {
        DimenMaterialStyle* s = app->materialManager->swatches().at(i);
        EXPECT_FALSE(s->isPlaced() && std::strncmp(s->name(), "New Material", 12) == 0) << s->name();
    }
    // The index file itself (the library's reading adds the files it does not list).
    const SwatchKindInfo* kind = SwatchKind(kNameLibraryMaterials);
    const std::string index = dmxtest::ReadFileText(std::string(folder.cStr()) + "/" + kind->indexName);
    std::vector<std::string> listed;
    ParseSwatchIndex(index.data(), index.size(), &listed);
    const std::string files = Shell("ls '" + std::string(folder.cStr()) + "' 2>/dev/null | grep '[.]qrm$'");
    EXPECT_NE(files.find("Brass.qrm\n"), std::string::npos) << files;
    EXPECT_NE(files.find("Slate.qrm\n"), std::string::npos) << files;
    std::size_t at = 0;
    for (std::size_t end; (end = files.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string stem = files.substr(at, end - at - 4);
        EXPECT_NE(std::find(listed.begin(), listed.end(), stem), listed.end()) << stem << " is not in the index";
    }

    // The material the editor showed at the last closing is shown at the next opening.
    DimenSetUpPane* pane = runWithEditedMaterial("Edited");
    MaterialX* shown = pane->materialEditorTab()->editedMaterial();
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(reinterpret_cast<SceneItem*>(shown)->name(), "Edited");
}
