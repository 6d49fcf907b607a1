// The preview controller with its viewer, palettes, manipulators and profile
// view: defaults, viewer tools and modes as the manipulator takes them, keys,
// profile tools, profile mode refused without profile items or in the compact
// form, and the views made over the viewer's client rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "core/Color.h"
#include "document/CameraViews.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenSceneManager.h"
#include "document/ItemClasses.h"
#include "document/ObjectManager.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenProfileToolPalette.h"
#include "editor/DimenToolPalette.h"
#include "editor/DimenViewerWindow.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "editor/ProfileView.h"
#include "materials/Camera.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/scripted_user.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "toolkit/qrWindow.h"

namespace {

// An editor with its document: scene, object and camera-view managers over a scene holding
// "dflt_cam" and "profile_cam", which the controller works on.
struct EditorDocument {
    // The managers made below are stored in app and again in its document, so code that starts
    // from either one reaches the same objects.
    EditorApp app;
    SceneX* scene;
    EditorDocument()
    {
        // PreviewControllerTest::SetUp has already made this call by the time a test builds an
        // EditorDocument, so registering has to be repeatable.
        RegisterDocumentItemClasses();
        app.sceneManager = new DimenSceneManager();
        app.objectManager = new DimenObjectManager();
        app.cameraViews = new DimenCameraViewList();
        app.document()->sceneManager = app.sceneManager;
        app.document()->objectManager = app.objectManager;
        app.document()->cameraViews = app.cameraViews;
        scene = new SceneX("document");
        app.sceneManager->setScene(scene);
        new CameraX(scene, "dflt_cam");
        new CameraX(scene, "profile_cam");
        // This replaces the fixture's scene as the current one. A controller set up afterwards
        // takes its cameras from here, so build the EditorDocument before calling make(), and put
        // the fixture's scene back before this one goes.
        SetGLCurrentScene(scene);
    }
};

// SetUp installs the scene and the view as the current ones for the GL hooks, and TearDown clears
// both while the members still exist. A controller made in a test body is destroyed before
// TearDown, so it has a current scene for its whole life.
class PreviewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        RegisterDocumentItemClasses();  // the scene deletes its items through their classes
        // The pointer is not kept: the scene owns the camera, and tests find it again by name.
        new CameraX(&scene, "dflt_cam");
        new CameraX(&scene, "profile_cam");
        SetGLCurrentScene(&scene);
        SetGLSceneManagerView(&view);
        parent.create();
    }
    void TearDown() override
    {
        SetGLCurrentScene(nullptr);
        SetGLSceneManagerView(nullptr);
    }
    // Returns a controller that is ready for use, with setUpViews already run; before that call
    // sceneController is still null. The caller owns the result and must delete it before the test
    // ends, since it hangs on the fixture's parent window. The compact form comes without a
    // profileToolBar.
    DimenPreviewController* make(bool compact)
    {
        auto* c = new DimenPreviewController(&parent, nullptr, qrRect(10, 10, 210, 160), &parent, compact,
                                             ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
        c->setUpViews();
        return c;
    }
    // Members are destroyed in reverse order, so the parent window goes first and the scene last.
    SceneX scene{"preview"};
    DimenRenderView view;
    qrWindow parent{qrRect(0, 0, 400, 300), nullptr, "pane", true, true, false, false};
};

}  // namespace

TEST_F(PreviewControllerTest, DefaultsAndViewsOverTheViewer)
{
    // Built directly instead of through make(), because the first checks are about the state
    // before setUpViews.
    DimenPreviewController c(&parent, nullptr, qrRect(10, 10, 210, 160), &parent, false, ColorRGBA());
    EXPECT_EQ(c.viewerMode, ViewerCamera);
    EXPECT_EQ(c.viewerTool, ToolTumble);
    EXPECT_EQ(c.mouseTarget, TargetNone);
    EXPECT_EQ(c.toolActive, 0);
    ASSERT_NE(c.profileToolBar, nullptr);
    EXPECT_TRUE(c.profileToolBar->isHidden());
    EXPECT_EQ(c.sceneController, nullptr);

    // Set before setUpViews, to show that the refresh made there changes the shading style but
    // keeps the background. The channels all differ, so a mixed-up one would not go unnoticed.
    ColorRGBA background(0.1f, 0.2f, 0.3f, 0.4f);
    view.setBackgroundColor(background);
    view.setDrawStyle(true);
    c.setUpViews();
    ASSERT_NE(c.sceneController, nullptr);
    ASSERT_NE(c.profileView, nullptr);
    EXPECT_EQ(c.sceneController->camera(), scene.findCamera("dflt_cam"));
    EXPECT_EQ(c.profileController->camera(), scene.findCamera("profile_cam"));
    EXPECT_EQ(c.profileView->camera(), scene.findCamera("profile_cam"));
    qrRect client;
    c.viewer->getClientRect(client);
    // The viewport's edges are inclusive pixel positions: a client area 200 wide runs from 0 to
    // 199, hence the difference of width - 1. Vertically the bottom is 0 and the top is the larger
    // number, the reverse of window coordinates.
    EXPECT_EQ(c.sceneController->viewport().right - c.sceneController->viewport().left, client.width() - 1);
    EXPECT_EQ(c.sceneController->viewport().top - c.sceneController->viewport().bottom, client.height() - 1);
    EXPECT_EQ(c.sceneController->viewport().bottom, 0);
    EXPECT_EQ(c.mouseTarget, TargetSceneManipulator);
    EXPECT_EQ(view.getDrawState()->shadingStyle, 2);  // the viewer's refresh
    const ColorRGBA& kept = view.getDrawState()->backgroundColor;
    EXPECT_EQ(kept.r, background.r);
    EXPECT_EQ(kept.a, background.a);
    EXPECT_EQ(c.toolActive, 1);  // setViewerTool (TUMBLE) applied

    // setUpViews may already have drawn, so the count is compared with this starting value and not
    // with zero.
    int redraws = c.viewer->redrawCount();
    c.requestPreviewRedraw();
    // The flag stays at 1 after the redraw has happened, which is why later tests set it back to 0
    // before they check it again.
    EXPECT_EQ(c.redrawRequested, 1);
    EXPECT_EQ(c.viewer->redrawCount(), redraws + 1);
    EXPECT_TRUE(IsWindowVisible(c.viewer->hwnd()));
}

TEST_F(PreviewControllerTest, ToolsAndModesAsTheManipulatorTakesThem)
{
    std::unique_ptr<DimenPreviewController> c(make(false));
    // The manipulator has its own tool numbers, so each row pairs the viewer's tool with the one
    // that must arrive there. ToolZoom is the only row that leaves toolActive at 0; ToolScale
    // follows it, so the flag is seen to come back on. Keep ToolScale last, as the check after the
    // loop relies on its 6.
    struct Case {
        int tool, manipulatorTool, active;
    } tools[] = {{ToolTumble, 0, 1}, {ToolRoll, 1, 1}, {ToolTrack, 2, 1}, {ToolDolly, 3, 1},
                 {ToolPick, 5, 1},   {ToolZoom, 4, 0}, {ToolScale, 6, 1}};
    for (const Case& k : tools) {
        c->setViewerTool(k.tool);
        EXPECT_EQ(c->viewerTool, k.tool);
        EXPECT_EQ(c->sceneController->tool(), k.manipulatorTool) << k.tool;
        EXPECT_EQ(c->toolActive, k.active) << k.tool;
    }
    // A number that is no tool becomes ToolNone in the controller, but the manipulator is not told
    // and keeps the 6 from the last row.
    c->setViewerTool(9);
    EXPECT_EQ(c->viewerTool, ToolNone);
    EXPECT_EQ(c->toolActive, 0);
    EXPECT_EQ(c->sceneController->tool(), 6) << "nothing given";

    // Each pair is the viewer's mode and the manipulator's number for it; light is 1 and camera 2
    // there.
    const int modes[][2] = {{ViewerObject, 0}, {ViewerCamera, 2}, {ViewerLight, 1}};
    for (const auto& m : modes) {
        c->setViewerMode(m[0]);
        EXPECT_EQ(c->sceneController->mode(), m[1]);
    }
    c->setObjectAxisMode(2);
    EXPECT_EQ(c->sceneController->axisMode(), 2);

    // In these rows -1 means the profile camera is not involved and its mode and tool are not
    // checked. The camera numbers its tools differently: profile tools 3, 4 and 5 become its tools
    // 3, 2 and 4.
    struct ProfileCase {
        int tool, target, cameraMode, cameraTool, active;
    } profileTools[] = {{0, TargetProfileView, -1, -1, 1}, {2, TargetProfileView, -1, -1, 1},
                        {3, TargetProfileCamera, 2, 3, 1}, {4, TargetProfileCamera, 2, 2, 1},
                        {5, TargetProfileCamera, 2, 4, 1}, {8, TargetNone, -1, -1, 0}};
    for (const ProfileCase& k : profileTools) {
        // Cleared for every row, so that a mode of 2 must come from this call of setProfileTool
        // and cannot be left over from the row before.
        c->profileController->setMode(0);
        c->setProfileTool(k.tool);
        EXPECT_EQ(c->mouseTarget, k.target) << k.tool;
        EXPECT_EQ(c->toolActive, k.active) << k.tool;
        // Tools other than the profile camera's show the edit button.
        EXPECT_EQ(c->profileToolBar->selectedTool(), k.tool >= 3 && k.tool <= 5 ? k.tool : 0);
        // The requested code is kept even for 8, which selects no target, unlike setViewerTool,
        // which turns an unknown tool into ToolNone.
        EXPECT_EQ(c->profileToolCode, k.tool);
        if (k.cameraMode >= 0) {
            EXPECT_EQ(c->profileController->mode(), k.cameraMode);
            EXPECT_EQ(c->profileController->tool(), k.cameraTool);
        } else if (k.target == TargetProfileView) {
            EXPECT_EQ(c->profileView->tool(), k.tool);
        }
    }
}

TEST_F(PreviewControllerTest, KeysChooseModesToolsAndNudge)
{
    std::unique_ptr<DimenPreviewController> c(make(false));
    // Letters work in either case. These first two calls only show that the key is taken; the mode
    // is checked after the third.
    EXPECT_TRUE(c->handleKey('c', false, false, false));
    EXPECT_TRUE(c->handleKey('L', false, false, false));
    EXPECT_TRUE(c->handleKey('o', false, false, false));
    EXPECT_EQ(c->toolPalette->selectedMode(), ViewerObject);
    EXPECT_EQ(c->viewerMode, ViewerObject);

    const std::pair<int, int> keys[] = {{'T', ToolTumble}, {'r', ToolRoll}, {'M', ToolTrack}, {'d', ToolDolly},
                                        {'V', ToolPick},   {'z', ToolZoom}, {'S', ToolScale}};
    for (const auto& k : keys) {
        EXPECT_TRUE(c->handleKey(k.first, false, false, false));
        EXPECT_EQ(c->viewerTool, k.second) << static_cast<char>(k.first);
        EXPECT_EQ(c->toolPalette->selectedTool(), k.second);
    }
    // False tells the caller that the key was not used.
    EXPECT_FALSE(c->handleKey('Q', false, false, false));

    // Arrows tumble the camera left, up, right, down, Shift taking the 15-degree step.
    Camera* camera = static_cast<Camera*>(scene.findCamera("dflt_cam"));
    // The keys above left object mode and ToolScale behind, so camera mode and the tumble tool are
    // chosen again before the arrows are tried.
    EXPECT_TRUE(c->handleKey('C', false, false, false));
    EXPECT_TRUE(c->handleKey('T', false, false, false));
    // The angles add up from row to row, so the order matters: left gives (15, 0), up (15, 15),
    // right takes the first back to (0, 15), and down ends at (0, 0).
    struct Arrow {
        int key;
        double leftRight, upDown;
    } arrows[] = {{1037, 15, 0}, {1038, 15, 15}, {1039, 0, 15}, {1040, 0, 0}};
    for (const Arrow& a : arrows) {
        c->redrawRequested = 0;
        EXPECT_TRUE(c->handleKey(a.key, true, false, true));
        EXPECT_NEAR(camera->tumbleLeftRight(), a.leftRight, 1e-12) << a.key;
        EXPECT_NEAR(camera->tumbleUpDown(), a.upDown, 1e-12) << a.key;
        EXPECT_EQ(c->redrawRequested, 1);
    }
    // In profile mode D, G, S, Z choose profile tools; other keys are not used.
    c->profileMode = 1;
    // The mode was set by hand because toggleProfileMode refuses to enter it without profile
    // items. 'S' gives 0, the edit tool, where outside profile mode it means ToolScale.
    const std::pair<int, int> profileKeys[] = {{'D', 3}, {'g', 4}, {'s', 0}, {'Z', 5}};
    for (const auto& k : profileKeys) {
        EXPECT_TRUE(c->handleKey(k.first, false, false, false));
        EXPECT_EQ(c->profileToolCode, k.second);
        EXPECT_EQ(c->profileToolBar->selectedTool(), k.second);
    }
    EXPECT_EQ(c->viewerTool, ToolTumble) << "Z in profile mode is not the zoom tool";
    // The same key chose ToolTumble earlier in this test. The arrow on the next line is refused
    // too, so the angle stays at the 0 where the last row left it.
    EXPECT_FALSE(c->handleKey('T', false, false, false));
    EXPECT_FALSE(c->handleKey(1037, false, false, false));
    EXPECT_NEAR(camera->tumbleLeftRight(), 0.0, 1e-12);
}

TEST_F(PreviewControllerTest, ProfileModeNeedsProfilesAndTheFullForm)
{
    std::unique_ptr<DimenPreviewController> c(make(false));
    c->toggleProfileMode(1, true);  // no profile items (nor a current style)
    EXPECT_EQ(c->profileMode, 0);
    EXPECT_TRUE(c->profileToolBar->isHidden());
    EXPECT_FALSE(c->toolPalette->isHidden());

    // Leaving profile mode hands the mouse back to the scene and shows the palette again.
    c->profileMode = 1;
    // The state of profile mode is put together by hand, since this scene has no profile with
    // which to enter it.
    c->mouseTarget = TargetProfileView;
    c->toolPalette->hide();
    c->profileToolBar->show();
    c->toggleProfileMode(0, true);
    EXPECT_EQ(c->profileMode, 0);
    EXPECT_EQ(c->mouseTarget, TargetSceneManipulator);
    EXPECT_FALSE(c->toolPalette->isHidden());
    EXPECT_TRUE(c->profileToolBar->isHidden());
    EXPECT_EQ(c->toolPalette->selectedMode(), c->viewerMode);

    std::unique_ptr<DimenPreviewController> panel(make(true));
    EXPECT_EQ(panel->profileToolBar, nullptr);
    panel->toggleProfileMode(1, true);
    EXPECT_EQ(panel->profileMode, 0);
    // With no tool bar to update and profile mode off, the call must still do without the bar and
    // send the mouse to the profile camera.
    panel->setProfileTool(4);
    EXPECT_EQ(panel->mouseTarget, TargetProfileCamera);
}

TEST_F(PreviewControllerTest, ProfileModeEditsTheCurrentObjectsStyle)
{
    // The document's scene: "Bevel, Medium" as its profile item and an ObjectX of a style over
    // it, selected, so the object manager has a current style.
    const bool loadedLibrary = !DefaultsLibrary();
    // The library is shared by the whole process, so it is loaded only if absent and deleted at
    // the end only if this test loaded it.
    if (loadedLibrary) {
        RegisterDocumentItemClasses();  // the library's items are read by class
        ASSERT_EQ(LoadDefaultsLibrary(), 0);
    }
    {
        // The inner block makes the document go away before the library is deleted.
        EditorDocument doc;
        CameraX* profileCamera = static_cast<CameraX*>(doc.scene->findCamera("profile_cam"));
        // A deliberately wide starting view, so that the framing done on entering profile mode
        // shows as a smaller width.
        profileCamera->setProjection(CameraOrthographic);
        profileCamera->setOrthoWidth(500.0);
        SceneItem* edge = CreateLibraryProfile(doc.scene, FindLibraryProfileIndex("Bevel, Medium"));
        ASSERT_NE(edge, nullptr);
        auto* style = new ObjectXStyle(doc.scene, "edited", StyleAllParts);
        // The style refers to its profiles by name, and uses the same one for the perimeter and
        // for holes.
        style->setPerimProfile(edge->name());
        style->setHoleProfile(edge->name());
        auto* object = new ObjectX(doc.scene, "slab");
        ASSERT_EQ(object->setStyle("edited"), 0);
        // Selecting is not enough: updateCurrentObject must follow before currentStyle() is read.
        doc.scene->select(object);
        doc.app.objectManager->updateCurrentObject();
        ASSERT_EQ(doc.app.objectManager->currentStyle(), style);

        // The compact panel never enters profile mode, even with a style to edit.
        std::unique_ptr<DimenPreviewController> panel(make(true));
        panel->toggleProfileMode(1, true);
        EXPECT_EQ(panel->profileMode, 0);
        EXPECT_EQ(panel->profileView->style(), nullptr);
        panel.reset();

        std::unique_ptr<DimenPreviewController> c(make(false));
        // profileTool is the remembered choice and profileToolCode the one in force. A value other
        // than 0 makes it visible that entering the mode applies it.
        c->profileTool = 2;
        c->redrawRequested = 0;
        int redraws = c->viewer->redrawCount();
        c->toggleProfileMode(1, true);
        EXPECT_EQ(c->profileMode, 1);
        EXPECT_TRUE(c->isProfileMode());
        EXPECT_EQ(c->profileView->style(), style);
        // The profile camera frames the profiles (the library profile spans far less than 500).
        EXPECT_LT(profileCamera->orthoWidth(), 500.0);
        EXPECT_GT(profileCamera->orthoWidth(), 0.0);
        // The remembered profile tool is applied.
        EXPECT_EQ(c->profileToolCode, 2);
        EXPECT_EQ(c->profileView->tool(), 2);
        EXPECT_EQ(c->mouseTarget, TargetProfileView);
        EXPECT_TRUE(c->toolPalette->isHidden());
        EXPECT_FALSE(c->profileToolBar->isHidden());
        EXPECT_EQ(c->redrawRequested, 1);
        // Entering the mode changes the view, the tool and the bars, yet causes one redraw in all.
        EXPECT_EQ(c->viewer->redrawCount(), redraws + 1);
        // Keys now go to the profile tools; "Z" is the profile zoom, not the viewer's.
        EXPECT_TRUE(c->handleKey('z', false, false, false));
        EXPECT_EQ(c->profileToolCode, 5);
        EXPECT_EQ(c->viewerTool, ToolTumble);

        // Asked again while in profile mode, it leaves it.
        c->toggleProfileMode(1, true);
        EXPECT_EQ(c->profileMode, 0);
        EXPECT_EQ(c->mouseTarget, TargetSceneManipulator);
        EXPECT_FALSE(c->toolPalette->isHidden());
        EXPECT_TRUE(c->profileToolBar->isHidden());
        // The controller works on the document's scene, so it goes first; then the current scene
        // is set back, before doc is destroyed at the end of the block.
        c.reset();
        SetGLCurrentScene(&scene);
    }
    if (loadedLibrary)
        DeleteDefaultsLibrary();
}

TEST_F(PreviewControllerTest, ArrowNudgesStoreTheCurrentViewInCameraModeOnly)
{
    EditorDocument doc;
    // This is the document's camera and not the fixture's camera of the same name, because the
    // controller takes its cameras from the current scene.
    CameraX* camera = static_cast<CameraX*>(doc.scene->findCamera("dflt_cam"));
    std::unique_ptr<DimenPreviewController> c(make(false));
    ASSERT_EQ(c->viewerMode, ViewerCamera);
    // Exact comparison is right here, as the stored eye should be the camera's own values and not
    // a recalculation.
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    camera->setEye(Vector3(10, 20, 300));
    EXPECT_TRUE(c->handleKey(1037, false, false, false));
    DimenCameraView* current = doc.app.cameraViews->currentViewEntry();
    EXPECT_TRUE(same(current->eye, camera->eye()));
    // The nudge turns the camera through its tumble angles, so the eye keeps the x of 10 set
    // above.
    EXPECT_EQ(current->eye.x, 10);

    c->setViewerMode(ViewerObject);
    // A copy, because current points into the live entry and would change along with it.
    const Vector3 stored = current->eye;
    // Far from the stored eye, so that storing it by mistake would show. The arrow itself is still
    // handled in object mode.
    camera->setEye(Vector3(-40, 5, 250));
    EXPECT_TRUE(c->handleKey(1039, false, false, false));
    EXPECT_TRUE(same(doc.app.cameraViews->currentViewEntry()->eye, stored)) << "not stored outside CAMERA mode";
    c.reset();
    SetGLCurrentScene(&scene);
}
