// The set-up window's viewer and tool palettes under scripted input: camera drags through the
// manipulator, the moved threshold, the Space-bar camera tool, presses refused while the comp camera drives the
// scene, a pick drag, the off-screen picture drawn upright; the palettes' buttons, modes, display style, help line
// and profile commands, with PNGs of each.
#include "tests/editor/SetUpTestSupport.h"

#include "document/CameraViews.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenMaterialManager.h"
#include "document/SwatchKinds.h"
#include "document/TextDialogAccess.h"
#include "document/SwatchLibraryViews.h"
#include "scene/SceneX.h"
#include "document/ObjectManager.h"
#include "core/Transform.h"
#include <cmath>
#include <cstring>
#include <vector>
#include <GL/gl.h>
#include "toolkit/qrButton.h"
#include "editor/DimenProfileToolPalette.h"
#include "editor/DimenTabPages.h"
#include "editor/ProfileView.h"
#include "editor/DimenToolPalette.h"
#include "editor/UIStrings.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "document/UndoRecorder.h"
#include "objects/Profile.h"
#include "scene/text/TextBlock.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrTriStateButton.h"

namespace {

class SetUpViewerTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        controller = pane->previewController();
        viewer = controller->viewer;
        SetCurrentPreviewController(controller);
    }
    void TearDown() override
    {
        SetCurrentPreviewController(nullptr);
        SetUpWindowTest::TearDown();
    }
    Camera* camera() { return app->cameraViews->activeCamera(); }
    // A press at a viewer point, moves to the end point and the release there (a second apart, so
    // that presses at one point are no double click).
    void Drag(int x0, int y0, int x1, int y1)
    {
        dmxwin::AdvanceClock(1000);
        const POINT a = At(viewer, x0, y0), b = At(viewer, x1, y1);
        MouseDown(a.x, a.y);
        MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        MouseMove(b.x, b.y);
        pressedMoved = viewer->moved();
        MouseUp(b.x, b.y);
    }
    void Click(qrWindow* w, int x = 12, int y = 11)
    {
        const POINT p = At(w, x, y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
    }
    DimenSetUpPane* pane = nullptr;
    DimenPreviewController* controller = nullptr;
    DimenViewerWindow* viewer = nullptr;
    bool pressedMoved = false;
};

TEST_F(SetUpViewerTest, CameraDragsTheMovedThresholdAndTheCompCamera)
{
    ASSERT_EQ(controller->viewerMode, ViewerCamera);
    ASSERT_EQ(controller->viewerTool, ToolTumble);
    qrRect client;
    viewer->getClientRect(client);
    const double start = camera()->tumbleLeftRight();
    // 10 right and 3 down is no move yet; the camera turns all the same.
    Drag(100, 100, 110, 103);
    EXPECT_FALSE(pressedMoved);
    // 104 pixels right (and 6 down, a move in both directions): 200 degrees across the viewer's
    // width, to the left.
    camera()->setTumbleLeftRight(start);
    Drag(100, 100, 204, 106);
    EXPECT_TRUE(pressedMoved);
    EXPECT_NEAR(camera()->tumbleLeftRight(), start - 200.0 * 104 / client.width(), 0.2);

    // Space and Alt in object mode with the scale tool tumble the camera; the release puts object
    // mode and the scale tool back.
    controller->toolPalette->setModeAndTool(ViewerObject, ToolScale, false, true);
    ASSERT_EQ(controller->viewerMode, ViewerObject);
    ASSERT_EQ(controller->viewerTool, ToolScale);
    camera()->setTumbleLeftRight(start);
    dmxwin::AdvanceClock(1000);
    KeyDown(VK_SPACE);
    KeyDown(VK_MENU);
    const POINT a = At(viewer, 100, 100), b = At(viewer, 204, 100);
    MouseDown(a.x, a.y);
    EXPECT_EQ(controller->viewerMode, ViewerCamera);
    EXPECT_EQ(controller->viewerTool, ToolTumble);
    MouseMove(b.x, b.y);
    MouseUp(b.x, b.y);
    KeyUp(VK_MENU);
    KeyUp(VK_SPACE);
    EXPECT_EQ(controller->viewerMode, ViewerObject);
    EXPECT_EQ(controller->viewerTool, ToolScale);
    EXPECT_NEAR(camera()->tumbleLeftRight(), start - 200.0 * 104 / client.width(), 0.2);

    // While the composition camera drives the scene, camera-mode presses are refused.
    controller->toolPalette->setModeAndTool(ViewerCamera, ToolTumble, false, true);
    controller->toolPalette->setCameraModeAllowed(false);
    camera()->setTumbleLeftRight(start);
    Drag(100, 100, 204, 100);
    EXPECT_DOUBLE_EQ(camera()->tumbleLeftRight(), start);
    EXPECT_TRUE(static_cast<qrControl*>(controller->toolPalette->button(kCommandTumble))->isDisabled());
    controller->toolPalette->setCameraModeAllowed(true);
}

TEST_F(SetUpViewerTest, PickDragsAndTheOffScreenPictureIsUpright)
{
    controller->toolPalette->setModeAndTool(ViewerObject, ToolPick, false, true);
    ASSERT_EQ(controller->viewerTool, ToolPick);
    // A band dragged past the left and top edges is outlined in red from 0; it selects nothing in
    // the empty scene and leaves the tool as it was.
    const POINT a = At(viewer, 60, 50), b = At(viewer, -30, -20);
    MouseDown(a.x, a.y);
    MouseMove(b.x, b.y);
    EXPECT_TRUE(viewer->moved());
    EXPECT_EQ(SurfacePixel(viewer, 0, 30), 0xFC0000u) << "the band's left side, at 0";
    EXPECT_EQ(SurfacePixel(viewer, 30, 0), 0xFC0000u) << "the band's top side, at 0";
    EXPECT_EQ(SurfacePixel(viewer, 59, 30), 0xFC0000u) << "the band's right side, inside the press point";
    EXPECT_EQ(SurfacePixel(viewer, 30, 49), 0xFC0000u) << "the band's bottom side";
    Save(pane, "setup_viewer_pick_band.png");
    MouseUp(b.x, b.y);
    EXPECT_EQ(controller->viewerTool, ToolPick);

    // Drawn in the window and off screen (Ctrl+B), the picture is the same way up.
    controller->toolPalette->setModeAndTool(ViewerCamera, ToolTumble, false, true);
    qrRect client;
    viewer->getClientRect(client);
    viewer->redraw();
    // The ground grid's light lines fill the lower part of the picture only.
    auto light = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < client.width(); x += 2)
                n += (SurfacePixel(viewer, x, y) & 0xFF) > 0x80 ? 1 : 0;
        return n;
    };
    const int top = light(0, 40), bottom = light(client.height() - 40, client.height());
    ASSERT_EQ(top, 0);
    ASSERT_GT(bottom, 200);
    SetFocus(pane->hwnd());
    KeyDown(VK_CONTROL);
    Key('B');
    KeyUp(VK_CONTROL);
    EXPECT_FALSE(viewer->drawInWindow());
    viewer->redraw();
    EXPECT_EQ(light(0, 40), 0);
    EXPECT_NEAR(light(client.height() - 40, client.height()), bottom, bottom / 10);
    Save(pane, "setup_viewer_offscreen.png");
}

TEST_F(SetUpViewerTest, ToolPaletteButtonsModesAndDisplayStyle)
{
    DimenToolPalette* palette = controller->toolPalette;
    struct Button {
        int id, x, normal;
    };
    const Button buttons[] = {{kCommandCameraMode, 0, 104},  {kCommandLightMode, 24, 110},
                              {kCommandObjectMode, 48, 109}, {kCommandTumble, 122, 127},
                              {kCommandRoll, 146, 122},      {kCommandTrack, 170, 116},
                              {kCommandDolly, 194, 119},     {kCommandScale, 218, 125},
                              {kCommandSelection, 255, 132}, {kCommandZoom, 279, 170}};
    for (const Button& b : buttons) {
        auto* button = static_cast<qrBitmapButton*>(palette->button(b.id));
        qrRect r;
        button->getFrame(r);
        EXPECT_EQ(r.left(), b.x) << b.id;
        EXPECT_EQ(r.top(), 13) << b.id;
        EXPECT_EQ(r.width(), 24) << b.id;
        EXPECT_EQ(r.height(), 22) << b.id;
        ASSERT_NE(button->normalBitmap(), nullptr) << b.id;
        EXPECT_EQ(button->normalBitmap()->resourceId(), b.normal) << b.id;
    }
    Save(pane, "setup_palette_camera.png");

    // Light mode: only tumble takes clicks; leaving it for camera mode enables the camera tools.
    Click(palette->button(kCommandLightMode));
    EXPECT_EQ(controller->viewerMode, ViewerLight);
    EXPECT_EQ(pane->currentLowerTab(), pane->lightsTab());
    for (int id = kCommandTumble; id <= kCommandZoom; ++id)
        EXPECT_EQ(static_cast<qrControl*>(palette->button(id))->isDisabled(), id != kCommandTumble) << id;
    Save(pane, "setup_palette_light.png");
    Click(palette->button(kCommandObjectMode));
    EXPECT_EQ(controller->viewerMode, ViewerObject);
    EXPECT_EQ(pane->currentLowerTab(), pane->objectListTab());
    EXPECT_FALSE(static_cast<qrControl*>(palette->button(kCommandScale))->isDisabled());
    Save(pane, "setup_palette_object.png");
    Click(palette->button(kCommandCameraMode));
    EXPECT_EQ(pane->currentLowerTab(), pane->renderTab());
    EXPECT_TRUE(static_cast<qrControl*>(palette->button(kCommandScale))->isDisabled());

    // Three clicks on the display style go round to state 0 with textures off and the default style.
    DimenRenderView* view = app->sceneManager->getRenderView();
    for (int k = 0; k < 3; ++k)
        Click(palette->button(kCommandDisplayStyle));
    EXPECT_EQ(palette->displayStyleState(), 0);
    EXPECT_FALSE(app->prefs->getShowTexturesSetup());
    EXPECT_EQ(view->getDrawState()->shadingStyle, 2);

    // Hovering over tumble in camera mode writes "Camera Tumble" on the help line from x 122, in
    // light mode "Light Tumble": the ink spans the width of the text in the palette's font.
    auto inkWidth = [&] {
        int last = -1;
        for (int x = 122; x < 234; ++x)
            for (int y = 0; y < 13; ++y)
                if ((SurfacePixel(palette, x, y) & 0xFF) < 0x60)
                    last = x;
        return last < 0 ? 0 : last - 122 + 1;
    };
    auto textWidth = [&](const char* text) {
        qrDC dc(palette, true);
        qrFont font("MS Sans Serif", 8, false, false);
        font.select(dc);
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc.getHDC(), text, static_cast<int>(std::strlen(text)), &size);
        font.deselect();
        return static_cast<int>(size.cx);
    };
    const POINT over = At(palette->button(kCommandTumble), 12, 11);
    const POINT away = At(viewer, 50, 50);
    const struct {
        int mode;
        const char* text;
        const char* png;
    } hovers[] = {{kCommandCameraMode, "Camera Tumble", "setup_palette_hover.png"},
                  {kCommandLightMode, "Light Tumble", "setup_palette_hover_light.png"}};
    ASSERT_NE(textWidth("Camera Tumble"), textWidth("Light Tumble"));
    for (const auto& h : hovers) {
        SCOPED_TRACE(h.text);
        MouseMove(away.x, away.y);
        Pump();
        Click(palette->button(h.mode));
        ASSERT_EQ(palette->selectedMode(), h.mode == kCommandLightMode ? ViewerLight : ViewerCamera);
        MouseMove(away.x, away.y);
        Pump();
        EXPECT_EQ(inkWidth(), 0) << "no text while nothing is hovered";
        MouseMove(over.x, over.y);
        Pump();
        EXPECT_NEAR(inkWidth(), textWidth(h.text), 2);
        Save(pane, h.png);
    }
    MouseMove(away.x, away.y);
}

// A bin cell holding one swatch that can be dragged with the given drag kind.
class SwatchCell : public qrButton, public DimenSwatchBin {
public:
    SwatchCell(const qrRect& frame, qrWindow* parent, int dragKind, DimenSwatch* held)
        : qrButton(frame, parent, "", 10900, dragKind), held_(held)
    {
        create();
    }
    int kind() override { return dragKind(); }
    bool isCopySource() override { return false; }
    DimenSwatch* swatch() override { return held_; }
    int cellRow() override { return 0; }
    int cellColumn() override { return 0; }
    int controlId() override { return 10900; }
    void setSwatch(DimenSwatch* s) override { held_ = s; }

private:
    DimenSwatch* held_;
};

TEST_F(SetUpViewerTest, SwatchesDraggedOntoTheViewer)
{
    SceneItem* material = app->sceneManager->getScene()->findMaterial("defaultMtl");
    ASSERT_NE(material, nullptr);
    DimenMaterialStyle* swatch = app->materialManager->addMaterialSwatch(material);
    ASSERT_NE(swatch, nullptr);
    SwatchCell cell(qrRect(250, 2, 280, 20), pane->paletteArea(), 1, swatch);
    // A material swatch over the scene view: the viewer takes it and outlines itself in red.
    qrEvent event(viewer, kEventOther, 0, 0);
    ASSERT_TRUE(viewer->dragEnter(&cell, event));
    EXPECT_EQ(viewer->dropKind(), 1);
    bool showImage = true;
    EXPECT_TRUE(viewer->dragOver(&cell, event, &showImage));
    EXPECT_EQ(SurfacePixel(viewer, 0, 40), 0xFC0000u);
    Save(pane, "setup_viewer_material_drag.png");
    EXPECT_TRUE(viewer->drop(&cell, event));
    EXPECT_EQ(viewer->dropKind(), 0);

    // An object style or a swatch-less cell is refused in the profile view.
    SwatchCell styleCell(qrRect(250, 22, 280, 40), pane->paletteArea(), 3, swatch);
    controller->mouseTarget = TargetProfileView;
    EXPECT_FALSE(viewer->dragEnter(&styleCell, event));
    SwatchCell empty(qrRect(250, 42, 280, 60), pane->paletteArea(), 1, nullptr);
    controller->mouseTarget = TargetSceneManipulator;
    EXPECT_FALSE(viewer->dragEnter(&empty, event));
    EXPECT_TRUE(viewer->dragEnter(&styleCell, event));
    EXPECT_EQ(viewer->dropKind(), 3);
    viewer->dragLeave(&styleCell, event);
    EXPECT_EQ(viewer->dropKind(), 0);

    // A lighting style, too, goes onto the scene view only.
    SwatchCell lightingCell(qrRect(250, 62, 280, 80), pane->paletteArea(), 4, swatch);
    controller->mouseTarget = TargetProfileView;
    EXPECT_FALSE(viewer->dragEnter(&lightingCell, event));
    EXPECT_EQ(viewer->dropKind(), 0);
    controller->mouseTarget = TargetSceneManipulator;
    EXPECT_TRUE(viewer->dragEnter(&lightingCell, event));
    EXPECT_EQ(viewer->dropKind(), 4);
    viewer->dragLeave(&lightingCell, event);
    EXPECT_EQ(viewer->dropKind(), 0);
}

TEST_F(SetUpViewerTest, TheSpaceBarInTheProfileViewAndModeClicks)
{
    // In the profile view Space with Ctrl gives the profile camera's dolly (3), Space alone its
    // track (4); the release puts the profile tool back.
    controller->profileMode = 1;
    controller->setProfileTool(0);
    const POINT a = At(viewer, 120, 120), b = At(viewer, 140, 140);
    struct Case {
        bool ctrl;
        int tool;
    };
    for (const Case c : {Case{true, 3}, Case{false, 4}}) {
        dmxwin::AdvanceClock(1000);
        KeyDown(VK_SPACE);
        if (c.ctrl)
            KeyDown(VK_CONTROL);
        MouseDown(a.x, a.y);
        EXPECT_EQ(controller->profileToolCode, c.tool);
        MouseMove(b.x, b.y);
        MouseUp(b.x, b.y);
        if (c.ctrl)
            KeyUp(VK_CONTROL);
        KeyUp(VK_SPACE);
        EXPECT_EQ(controller->profileToolCode, 0);
    }
    controller->profileMode = 0;
    controller->mouseTarget = TargetSceneManipulator;

    // A click on the current mode button does nothing; a double click shows its page again.
    DimenToolPalette* palette = controller->toolPalette;
    ASSERT_EQ(controller->viewerMode, ViewerCamera);
    pane->showLowerTab(pane->objectListTab(), true);
    dmxwin::AdvanceClock(1000);
    Click(palette->button(kCommandCameraMode));
    EXPECT_EQ(pane->currentLowerTab(), pane->objectListTab()) << "a click on the current mode";
    const POINT m = At(palette->button(kCommandCameraMode), 12, 11);
    dmxwin::AdvanceClock(1000);
    MouseDown(m.x, m.y);
    MouseUp(m.x, m.y);
    MouseDown(m.x, m.y);
    MouseUp(m.x, m.y);
    EXPECT_EQ(pane->currentLowerTab(), pane->renderTab()) << "a double click forces the camera page";
}

// The text dialog's stand-in: the blocks it was opened on.
std::vector<SceneItem*> openedBlocks;
bool RecordTextDialog(SceneItem* block, bool, SceneItem** after)
{
    openedBlocks.push_back(block);
    *after = block;
    return false;
}

TEST_F(SetUpViewerTest, ADoubleClickOnATextObjectOpensItsTextAndTheBadgeTextureGoesWithThePreview)
{
    // A one-letter 3D text and a plain object, in the scene shown.
    SceneX* scene = app->sceneManager->getScene();
    TextBlock* block = new TextBlock(scene, "Word");
    TextChar* c = block->addChar();
    c->code = 'W';
    c->origIndex = 0;
    new ProfileT(scene, "Word W face", block, 0);
    ObjectX* letter = new ObjectX(scene, "Word W");
    letter->setFace("Word W face");
    ObjectX* plain = new ObjectX(scene, "Plain");
    // The renderer's scene, as the running program's hooks answer it.
    SetGLCurrentScene(scene);
    const TextDialogOpener before = InstalledTextDialogOpener();
    SetTextDialogOpener(RecordTextDialog);
    openedBlocks.clear();
    // Shift held: the clicks of the double click add nothing under the point and keep the selection.
    const POINT p = At(viewer, 200, 150);
    struct Case {
        ObjectX* selected;
        size_t opened;
    };
    for (const Case& k : {Case{plain, 0}, Case{letter, 1}}) {
        openedBlocks.clear();
        scene->clearSelection();
        scene->addToSelection(k.selected);
        dmxwin::AdvanceClock(1000);
        KeyDown(VK_SHIFT);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        KeyUp(VK_SHIFT);
        ASSERT_EQ(openedBlocks.size(), k.opened) << k.selected->name();
        if (k.opened) {
            EXPECT_EQ(openedBlocks[0], block);
        }
    }
    SetTextDialogOpener(before);
    SetGLCurrentScene(nullptr);

    // Offline, the viewer draws the OFFLINE banner from the pane's badge texture; releasing the
    // preview's textures deletes it.
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
    Pump();
    const unsigned badge = pane->badgeTexture();
    ASSERT_NE(badge, 0u);
    EXPECT_TRUE(glIsTexture(badge));
    pane->releasePreviewTextures();
    EXPECT_FALSE(glIsTexture(badge));
    pane->sendEvent(kCommandCameraOffline, 0, kEventCommand);
}

TEST_F(SetUpViewerTest, TheProfileViewIsDrawnOnWhiteAndTheBackgroundComesBack)
{
    DimenRenderView* view = app->sceneManager->getRenderView();
    const ColorRGBA background(0.2f, 0.4f, 0.6f, 1.0f);
    view->setBackgroundColor(background);
    controller->profileMode = 1;
    viewer->redraw();
    qrRect client;
    viewer->getClientRect(client);
    EXPECT_EQ(SurfacePixel(viewer, client.width() - 3, 3), 0xFFFFFFu) << "the profile view's white";
    const ColorRGBA after = view->backgroundColor();
    EXPECT_FLOAT_EQ(after.r, background.r);
    EXPECT_FLOAT_EQ(after.g, background.g);
    EXPECT_FLOAT_EQ(after.b, background.b);
    EXPECT_FLOAT_EQ(after.a, background.a);
    controller->profileMode = 0;
}

TEST_F(SetUpViewerTest, AnObjectDragIsUndoneWithCtrlZ)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    ASSERT_EQ(scene->objectCount(), 1);
    SceneNode* object = scene->object(0);
    scene->clearSelection();
    scene->select(object);
    app->objectManager->updateCurrentObject();
    const Vector3 before = object->transform().translate();
    controller->toolPalette->setModeAndTool(ViewerObject, ToolTrack, false, true);
    Drag(100, 100, 180, 140);
    const Vector3 moved = object->transform().translate();
    ASSERT_GT(std::fabs(moved.x - before.x) + std::fabs(moved.y - before.y) + std::fabs(moved.z - before.z), 1.0);
    SetFocus(pane->hwnd());
    KeyDown(VK_CONTROL);
    Key('Z');
    KeyUp(VK_CONTROL);
    ASSERT_EQ(scene->objectCount(), 1);
    const Vector3 back = scene->object(0)->transform().translate();
    EXPECT_NEAR(back.x, before.x, 1e-6);
    EXPECT_NEAR(back.y, before.y, 1e-6);
    EXPECT_NEAR(back.z, before.z, 1e-6);
    // Ctrl+Y moves it again.
    KeyDown(VK_CONTROL);
    Key('Y');
    KeyUp(VK_CONTROL);
    EXPECT_NEAR(scene->object(0)->transform().translate().x, moved.x, 1e-6);
}

TEST_F(SetUpViewerTest, ProfilePaletteCommandsAndJoints)
{
    DimenProfileToolPalette* profile = controller->profileToolBar;
    ASSERT_NE(profile, nullptr);
    qrPopupMenu* menu = profile->commandsMenu();
    std::vector<int> values;
    for (int i = 0; i < menu->count(); ++i)
        values.push_back(menu->valueAt(i));
    EXPECT_EQ(values, (std::vector<int>{kCommandClearSplits, kCommandProfileFitAll, kPopupSeparatorValue,
                                        kCommandSwapMaterials, kCommandDeleteSelectedMaterials}));
    char name[256] = "";
    ASSERT_TRUE(menu->itemName(0, name));
    EXPECT_STREQ(name, getUIString(59));
    ASSERT_TRUE(menu->itemName(3, name));
    EXPECT_STREQ(name, getUIString(62));
    EXPECT_EQ(menu->displayText(), "Palette Commands...");
    // The joints button switches the profile view's flags 1 and 2 together.
    ASSERT_NE(controller->profileView, nullptr);
    const int flags = controller->profileView->flags();
    ASSERT_EQ(flags & 3, 3);
    controller->toolPalette->hide();
    profile->show();
    Click(profile->jointsButton());
    EXPECT_EQ(controller->profileView->flags() & 3, 0);
    Click(profile->jointsButton());
    EXPECT_EQ(controller->profileView->flags() & 3, 3);
    // The tool buttons set the profile tools.
    const struct {
        int id, tool;
    } tools[] = {
        {kCommandProfileDolly, 3}, {kCommandProfileTrack, 4}, {kCommandProfileZoom, 5}, {kCommandProfileEdit, 0}};
    for (const auto& t : tools) {
        qrWindow* b = nullptr;
        for (int i = 0; i < profile->childCount(); ++i)
            if (profile->child(i)->childId() == t.id)
                b = profile->child(i);
        ASSERT_NE(b, nullptr) << t.id;
        Click(b);
        EXPECT_EQ(controller->profileToolCode, t.tool) << t.id;
        EXPECT_EQ(profile->selectedTool(), t.tool) << t.id;
    }
    Save(pane, "setup_palette_profile.png");
}

}  // namespace

TEST_F(SetUpViewerTest, ProfileMenuClearsSplitsAndMaterialAssignments)
{
    SceneX* scene = app->sceneManager->getScene();
    new ObjectXStyle(scene, "SA");
    ObjectX* object = new ObjectX(scene, "A");
    object->setStyle("SA");
    ObjectXStyle* style = object->style();
    ASSERT_NE(style, nullptr);
    style->perimProperties().reset();
    ASSERT_GT(style->perimProperties().record(0).count(), 0);
    ASSERT_GT(style->materialCount(true), 0);
    new MaterialX(scene, "glass");
    style->setMaterial(0, "glass", true);
    ASSERT_STREQ(style->materialRef(0, true)->name(), "glass");
    scene->clearSelection();
    scene->addToSelection(object);
    app->objectManager->updateCurrentObject();
    DimenProfileToolPalette* profile = controller->profileToolBar;
    ASSERT_NE(profile, nullptr);

    // "Clear all Splits" empties the profiles' interval lists, one undo step.
    profile->sendEvent(kCommandProfileMenu, kCommandClearSplits, kEventCommand);
    EXPECT_EQ(style->perimProperties().record(0).count(), 0);
    // Clearing the assignments gives every face "defaultMtl" back.
    profile->sendEvent(kCommandProfileMenu, kCommandClearMaterialAssignments, kEventCommand);
    EXPECT_STREQ(style->materialRef(0, true)->name(), "defaultMtl");
    // Both are undone, the assignment first.
    UndoLastStep(scene);
    EXPECT_STREQ(object->style()->materialRef(0, true)->name(), "glass");
    UndoLastStep(scene);
    EXPECT_GT(object->style()->perimProperties().record(0).count(), 0);
}

TEST_F(SetUpViewerTest, TheProfileViewTakesTheViewersMouseWork)
{
    // Two objects sharing nothing but a style each; the first is current, both are selected.
    SceneX* scene = app->sceneManager->getScene();
    SceneItem* edge = CreateLibraryProfile(scene, FindLibraryProfileIndex("Bevel, Medium"));
    ASSERT_NE(edge, nullptr);
    for (const char* name : {"SA", "SB"}) {
        ObjectXStyle* style = new ObjectXStyle(scene, name, StyleAllParts);
        style->setPerimProfile(edge->name());
        style->setHoleProfile(edge->name());
        style->setTrackProperties(false);
    }
    ObjectX* first = new ObjectX(scene, "A");
    ASSERT_EQ(first->setStyle("SA"), 0);
    ObjectX* second = new ObjectX(scene, "B");
    ASSERT_EQ(second->setStyle("SB"), 0);
    scene->clearSelection();
    scene->addToSelection(first);
    scene->addToSelection(second);
    app->objectManager->updateCurrentObject();
    auto intervals = [](ObjectXStyle* style) {
        int n = 0;
        for (int c = 0; c < style->perimProperties().recordCount(); ++c)
            n += style->perimProperties().record(c).count();
        for (int c = 0; c < style->holeProperties().recordCount(); ++c)
            n += style->holeProperties().record(c).count();
        return n;
    };
    const int before = intervals(first->style());
    ASSERT_EQ(intervals(second->style()), before);

    // "Material Set-Up" shows the profile view with the edit tool; it draws the profiles on white.
    pane->sendEvent(kCommandMaterialSetUp, 0, kEventCommand);
    ASSERT_TRUE(controller->isProfileMode());
    ASSERT_EQ(controller->mouseTarget, TargetProfileView);
    viewer->redraw();
    Pump();
    Save(pane, "setup_profile_view.png");
    qrRect client;
    viewer->getClientRect(client);
    // A press on a drawn profile curve splits its interval there; the split goes to every selected
    // style.
    bool split = false;
    for (int y = client.height() / 4; y < client.height() * 3 / 4 && !split; y += 7)
        for (int x = 4; x < client.width() - 4 && !split; ++x) {
            const std::uint32_t c = SurfacePixel(viewer, x, y);
            if ((c & 0xFF) > 0xA0 || ((c >> 8) & 0xFF) > 0xA0)
                continue;
            dmxwin::AdvanceClock(1000);
            const POINT at = At(viewer, x, y);
            MouseDown(at.x, at.y);
            MouseUp(at.x, at.y);
            split = intervals(first->style()) > before;
            x += 8;
        }
    ASSERT_TRUE(split) << "no press on a curve split it";
    EXPECT_EQ(intervals(second->style()), intervals(first->style())) << "the selection's other style follows";
    Save(pane, "setup_profile_view_split.png");

    // A face dock (the third, id 10809) dragged onto a curve gives the interval under the point that
    // dock's material slot, in both styles; the tool goes back to editing.
    auto slotted = [](ObjectXStyle* style, int slot) {
        int n = 0;
        for (ProfileProperty* side : {&style->perimProperties(), &style->holeProperties()})
            for (int c = 0; c < side->recordCount(); ++c)
                for (int i = 0; i < side->record(c).count(); ++i)
                    n += side->record(c).at(i).material == slot ? 1 : 0;
        return n;
    };
    ASSERT_GT(first->style()->materialCount(true), 2);
    ASSERT_EQ(slotted(first->style(), 2), 0);
    qrButton dock(qrRect(250, 2, 280, 20), pane->paletteArea(), "", 10809, 2);
    dock.create();
    qrRect from, to;
    dock.getRectInRoot(from);
    viewer->getRectInRoot(to);
    bool dropped = false;
    for (int y = client.height() / 4; y < client.height() * 3 / 4 && !dropped; y += 7)
        for (int x = 4; x < client.width() - 4 && !dropped; ++x) {
            const std::uint32_t c = SurfacePixel(viewer, x, y);
            if ((c & 0xFF) > 0xA0 || ((c >> 8) & 0xFF) > 0xA0)
                continue;
            // Drag events carry the point in the dragged control's coordinates.
            qrEvent event(viewer, kEventOther, 0, 0);
            event.setPoint(qrPoint(x - (from.left() - to.left()), y - (from.top() - to.top())));
            ASSERT_TRUE(viewer->dragEnter(&dock, event));
            EXPECT_EQ(controller->profileToolCode, 1);
            bool showImage = true;
            EXPECT_TRUE(viewer->dragOver(&dock, event, &showImage));
            EXPECT_FALSE(showImage);
            EXPECT_TRUE(viewer->drop(&dock, event));
            EXPECT_EQ(controller->profileToolCode, 0);
            dropped = slotted(first->style(), 2) > 0;
            x += 8;
        }
    ASSERT_TRUE(dropped) << "no drop on a curve gave its interval the dock's material";
    EXPECT_EQ(slotted(second->style(), 2), slotted(first->style(), 2));
}
