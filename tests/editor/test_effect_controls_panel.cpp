// The effect-controls panel attached to a host window: its look, its menus and buttons, the comp
// camera and lights switches, and the object set shown from a group name.
#include "tests/editor/SetUpTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/CameraViews.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenLightManager.h"
#include "document/ItemNames.h"
#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "document/UndoRecorder.h"
#include "editor/DimenToolPalette.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "toolkit/qrLabel.h"
#include "editor/EffectControlsPanel.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"
#include "editor/DragManipulator.h"
#include "editor/LightAiming.h"
#include "materials/LightX.h"
#include "core/Vector.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// The host's effect-controls window: its paint draws the panel attached to it, as the host's draw
// event does.
class HostWindow : public qrWindow {
public:
    HostWindow() : qrWindow(qrRect(0, 0, 380, 280), nullptr, "Effect Controls", true, true, false, false) {}
    bool onPaint(qrEvent& event) override
    {
        // The window's own painting comes first, because the panel draws on the same surface and
        // would otherwise be covered.
        qrWindow::onPaint(event);
        if (panel)
            panel->paintNow(true);
        return true;
    }
    // A plain pointer that this window never deletes. While it is null the window paints alone, so
    // the tests set it to null before they replace the editor that made the panel.
    qrWindow* panel = nullptr;
};

class PanelFixture : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
        host.reset(new HostWindow());
        ASSERT_EQ(host->create(), 0);
    }
    void TearDown() override
    {
        // The order matters: the device context goes back while its window still exists, the panel
        // pointer is cleared before the editor goes, and the editor goes before the window its
        // panel is attached to. SetSlotCount is a global that one test lowers, so it is put back
        // to 9.
        if (hostDC)
            ReleaseDC(host->hwnd(), hostDC);
        host->panel = nullptr;
        app.reset();
        host.reset();
        SetSlotCount = 9;
        SetUpWindowTest::TearDown();
    }
    // Makes the panel as the host bridge's first draw does, attached at the host's client corner.
    EffectControlsPanel* make(int stock = 17, bool placement = true)
    {
        const qrRect area(0, 0, 319, 260);
        const qrColor background(stock);
        EffectControlsPanel* panel = app->showEffectControlsPanel(nullptr, &area, placement, &background);
        hostDC = GetDC(host->hwnd());
        // The panel has to know its window and its drawing context before it is painted. Once it
        // is stored in the host, repaints of the host draw it too.
        panel->attach(host->hwnd(), 0, 0);
        panel->setDrawingContext(hostDC);
        panel->show();
        host->panel = panel;
        panel->paintNow(true);
        return panel;
    }
    // Reads from the host window's surface, since the panel draws through that window's context.
    std::uint32_t at(int x, int y) { return SurfacePixel(host.get(), x, y); }
    // Returns the menu's names in order with separators as "-", so that a whole menu can be
    // compared with one list.
    static std::vector<std::string> items(qrPopupMenu* menu)
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu->count(); ++i) {
            char name[256] = {0};
            menu->itemName(i, name);
            out.push_back(menu->valueAt(i) == kPopupSeparatorValue ? "-" : name);
        }
        return out;
    }
    // Looks up the name of the menu's current value. This is not displayText(), which for the
    // views menu gives a fixed caption.
    static std::string face(qrPopupMenu* menu)
    {
        char text[256] = {0};
        menu->nameOfValue(menu->value(), text);
        return text;
    }
    // Hands the command straight to the panel, without the mouse or the control that would send
    // it. A disabled menu therefore does not stop it, and the tests that expect no effect exercise
    // the panel's own handling.
    static void send(EffectControlsPanel* panel, int id, int value)
    {
        qrEvent e(panel, kEventCommand, id, value);
        panel->onCommand(e);
    }
    std::unique_ptr<HostWindow> host;
    HDC hostDC = nullptr;
};

void ExpectFrame(qrWindow* w, int l, int t, int r, int b)
{
    qrRect f;
    w->getFrame(f);
    EXPECT_EQ(f.left(), l);
    EXPECT_EQ(f.top(), t);
    EXPECT_EQ(f.right(), r);
    EXPECT_EQ(f.bottom(), b);
}

// Repeats one value in the three colour bytes, so 194 gives 0xC2C2C2. With equal bytes the order
// of the channels makes no difference.
std::uint32_t Grey(int g)
{
    return (static_cast<std::uint32_t>(g) << 16) | (static_cast<std::uint32_t>(g) << 8) | g;
}

TEST_F(PanelFixture, LooksAsLaidOutOnBothHostGenerations)
{
    struct Case {
        int stock;
        bool placement;
        int grey;
        const char* png;
    } cases[] = {{17, true, 194, "effect_controls_panel.png"},
                 {8, false, 238, "effect_controls_panel_old_host.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        // Every case gets a new editor with a started session, because make() asks the editor for
        // its panel and the stock colour and placement are passed at that moment. The host must
        // forget the old panel before the reset.
        host->panel = nullptr;
        app.reset(new EditorApp());
        ASSERT_TRUE(app->init(true, false));
        ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
        EffectControlsPanel* panel = make(c.stock, c.placement);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(app->effectControlsPanel, panel);
        EXPECT_EQ(app->previewController, panel->controller());
        EXPECT_EQ(CurrentPreviewController(), panel->controller());
        EXPECT_TRUE(panel->controller()->compact);
        EXPECT_FALSE(panel->controller()->viewer->drawInWindow());
        // Layout: the viewer, the palette, the row of controls.
        ExpectFrame(panel->controller()->viewer, 9, 4, 309, 204);
        ExpectFrame(panel->controller()->toolPalette, 8, 214, 311, 236);
        const struct {
            int id;
            qrRect frame;
        } row[] = {
            {kPanelImport, qrRect(8, 240, 80, 257)},          {kPanelViews, qrRect(90, 240, 172, 257)},
            {kPanelSets, qrRect(90, 240, 172, 257)},          {kPanelLights, qrRect(90, 240, 172, 257)},
            {kPanelHelp, qrRect(181, 240, 199, 256)},         {kPanelUpdateCamera, qrRect(245, 240, 263, 256)},
            {kPanelUpdateLights, qrRect(269, 240, 287, 256)}, {kPanelSetUp, qrRect(293, 240, 311, 256)}};
        // The views, sets and lights menus have the same frame, as only one of them is shown at a
        // time; the checks after this loop tell which one it is.
        for (const auto& b : row) {
            ASSERT_NE(panel->button(b.id), nullptr) << b.id;
            SCOPED_TRACE(b.id);
            ExpectFrame(panel->button(b.id), b.frame.left(), b.frame.top(), b.frame.right(), b.frame.bottom());
        }
        EXPECT_EQ(panel->shownPopup(), panel->viewsMenu());
        EXPECT_TRUE(panel->setsMenu()->isHidden());
        EXPECT_TRUE(panel->lightsMenu()->isHidden());
        EXPECT_EQ(face(panel->lightsMenu()), "Light 1");
        // Pixels: the background, the outline of the viewer's frame grown by 1 in the current
        // (black) pen, the grey shadow on its right and bottom, the "Update:" caption.
        EXPECT_EQ(at(2, 2), Grey(c.grey));
        // The viewer's frame of 9, 4, 309, 204 grown by 1 is 8, 3, 310, 205. So y 3 and x 8 lie on
        // the black outline, x 310 and y 205 on the grey shadow, and x 315 is background again.
        EXPECT_EQ(at(100, 3), Grey(0));
        EXPECT_EQ(at(8, 100), Grey(0));
        EXPECT_EQ(at(310, 100), Grey(128));
        EXPECT_EQ(at(100, 205), Grey(128));
        EXPECT_EQ(at(315, 100), Grey(c.grey));
        // Counts the pixels that differ from the background in the 36 by 14 area between the help
        // button and the camera update button. A low threshold proves that a caption is there
        // without tying the test to the exact shapes of its letters.
        int ink = 0;
        for (int y = 240; y < 254; ++y)
            for (int x = 207; x < 243; ++x)
                ink += at(x, y) != Grey(c.grey);
        EXPECT_GT(ink, 20);
        Save(host.get(), c.png);
    }
}

TEST_F(PanelFixture, SetMenuFollowsTheHostGenerationAndShowsOnlyListedSets)
{
    // Set before make(), which fills the menu. The count includes the "none" slot, so 4 gives Set
    // 1 to Set 3, and 9 gives Set 1 to Set 8.
    SetSlotCount = 4;
    EffectControlsPanel* panel = make(8, false);
    EXPECT_EQ(items(panel->setsMenu()),
              (std::vector<std::string>{"None selected", "Set 1", "Set 2", "Set 3", "-", "Recenter Pivot"}));
    host->panel = nullptr;
    app.reset(new EditorApp());
    ASSERT_TRUE(app->init(true, false));
    ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    SetSlotCount = 9;
    panel = make();
    const std::vector<std::string> nine = items(panel->setsMenu());
    // Eleven entries: "None selected", eight sets, the separator and "Recenter Pivot".
    ASSERT_EQ(nine.size(), 11u);
    EXPECT_EQ(nine[1], "Set 1");
    EXPECT_EQ(nine[8], "Set 8");
    EXPECT_EQ(nine[10], "Recenter Pivot");
    EXPECT_EQ(face(panel->setsMenu()), "None selected");
    // A menu value is the set number plus one, so no set is 1 and Set 2 is 3.
    EXPECT_EQ(panel->shownSetValue(), 1);

    panel->showObjectSet(2);
    EXPECT_EQ(face(panel->setsMenu()), "Set 2");
    EXPECT_EQ(panel->shownSetValue(), 3);
    // "Recenter Pivot" keeps the face on the set shown before.
    send(panel, kPanelSets, kSetRecenterValue);
    EXPECT_EQ(face(panel->setsMenu()), "Set 2");
    send(panel, kPanelSets, kSetRecenterCurrentValue);
    EXPECT_EQ(face(panel->setsMenu()), "Set 2");
    // Sets the menu does not list (a newer host's, a hand-edited name) show as none.
    for (int set : {9, 12, 17, 18, -3}) {
        // Set 2 is shown again before each unlisted number, so "None selected" has to come from
        // the call under test and not from the round before. With nine slots, 9 is the first
        // number past the list.
        panel->showObjectSet(2);
        panel->showObjectSet(set);
        EXPECT_EQ(face(panel->setsMenu()), "None selected") << set;
        EXPECT_EQ(panel->shownSetValue(), 1) << set;
    }
}

TEST_F(PanelFixture, SetCommandsSelectRecentreAndEmpty)
{
    EffectControlsPanel* panel = make();
    SceneX* scene = app->sceneManager->getScene();
    char name[32];
    // The panel finds a set by its group's name, so the group takes the name that
    // ObjectSetGroupName writes for set 2, and the two children are attached through the same
    // name.
    ObjectSetGroupName(2, name);
    Group* group = new Group(scene, name);
    SceneNode* a = new Group(scene, "a");
    a->setParent(name);
    a->transform().setTranslate(Vector3(4.0, 0.0, 0.0));
    SceneNode* b = new Group(scene, "b");
    b->setParent(name);
    b->transform().setTranslate(Vector3(8.0, 2.0, 0.0));
    // Value v selects set v - 1; "None selected" empties the selection and shows set 0.
    send(panel, kPanelSets, 3);
    EXPECT_EQ(scene->firstSelected(), group);
    // A value of -1 is what a dismissed menu sends, and it must leave the selection alone. That
    // differs from kSetNoneValue, which empties it.
    send(panel, kPanelSets, -1);
    EXPECT_EQ(scene->firstSelected(), group);
    send(panel, kPanelSets, kSetNoneValue);
    EXPECT_EQ(scene->firstSelected(), nullptr);
    EXPECT_EQ(face(panel->setsMenu()), "None selected");
    // "Recenter Pivot" moves the selected group's pivot to its children's centre.
    send(panel, kPanelSets, 3);
    // The children stand at (4, 0, 0) and (8, 2, 0), so the centre the pivot moves to is (6, 1,
    // 0).
    send(panel, kPanelSets, kSetRecenterValue);
    EXPECT_DOUBLE_EQ(group->transform().origin().x, 6.0);
    EXPECT_DOUBLE_EQ(group->transform().origin().y, 1.0);
}

TEST_F(PanelFixture, ViewsMenuSelectsPresetsAndIsRefilled)
{
    EffectControlsPanel* panel = make();
    DimenCameraViewList* views = app->cameraViews;
    CameraX* camera = views->activeCamera();
    ASSERT_NE(camera, nullptr);
    // Maps the order of the menu to the view numbers: entry kViewFront + i must select presets[i],
    // so the second entry selects view 4.
    const int presets[8] = {0, 4, 6, 5, 7, 1, 2, 3};
    for (int i = 0; i < 8; ++i) {
        // Begins at the preset three places further on, for example view 5 when i is 0, so that
        // the command starts from a different preset. Selecting presets[i] directly afterwards
        // gives the angles to compare with.
        views->selectView(presets[(i + 3) % 8], false);
        send(panel, kPanelViews, kViewFront + i);
        const double tumble = camera->tumbleLeftRight(), up = camera->tumbleUpDown();
        views->selectView(presets[i], false);
        EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), tumble) << i;
        EXPECT_DOUBLE_EQ(camera->tumbleUpDown(), up) << i;
    }
    // A stored view; the menu lists it after a refill; its value selects it.
    views->selectView(4, false);
    // The view is stored while the camera stands at preset 4, so recalling it later must give the
    // tumble of that preset.
    views->addView("Mine");
    send(panel, kPanelViews, kViewSaveView);
    std::vector<std::string> listed = items(panel->viewsMenu());
    ASSERT_GE(listed.size(), 10u);
    EXPECT_EQ(listed[9], "Mine");
    views->selectView(0, false);
    send(panel, kPanelViews, kViewStoredBase + 1);
    views->selectView(4, false);
    const double mine = camera->tumbleLeftRight();
    // Going back to the front first means the stored view has to move the camera; without this the
    // comparison would hold even if the command did nothing.
    views->selectView(0, false);
    send(panel, kPanelViews, kViewStoredBase + 1);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), mine);
    // Disabled or dismissed: nothing changes.
    views->selectView(0, false);
    const double front = camera->tumbleLeftRight();
    send(panel, kPanelViews, -1);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), front);
    panel->setCameraEditable(false);
    // The command still reaches the panel although the menu is disabled, and the panel must refuse
    // it.
    send(panel, kPanelViews, kViewHighRight);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), front);
}

TEST_F(PanelFixture, FitAllAndFitSelectedFrameTheSceneOrTheSelection)
{
    EffectControlsPanel* panel = make();
    SceneX* scene = app->sceneManager->getScene();
    SceneNode* near = static_cast<SceneNode*>(CreateLibraryObject(scene, "sphere"));
    SceneNode* far = static_cast<SceneNode*>(CreateLibraryObject(scene, "sphere"));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // Both spheres come from the same library object, so one is renamed to tell them apart. The
    // new position is then carried into its world matrix before any framing uses it.
    far->setName("far");
    far->transform().setTranslate(Vector3(600, 0, 0));
    far->updateWorldMatrix();
    // Only the near sphere is selected, which is what makes the two framings differ.
    scene->select(near);
    DimenCameraViewList* views = app->cameraViews;
    CameraX* camera = views->activeCamera();
    ASSERT_NE(camera, nullptr);
    const size_t listed = items(panel->viewsMenu()).size();
    // Each framing, from the same starting view, against the camera's own framing of the same nodes.
    const struct {
        int value;
        bool all;
    } fits[] = {{kViewFitAll, true}, {kViewFitSelected, false}};
    double widths[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(fits[k].value);
        views->selectView(0, false);
        // A second camera copies the active one right after the view is reset and is framed by
        // calling the camera directly. It gives the result the menu command must reach, and it is
        // deleted at the end of the round so that it does not stay in the scene.
        CameraX* expected = new CameraX(scene, "expected", camera);
        expected->copyFrom(camera);
        if (fits[k].all)
            expected->frameAll(0.2);
        else
            expected->frameSelection(0.2);
        int undos = 0, redos = 0, after = 0;
        // The count is read just before and just after the command, so steps recorded by selecting
        // the view or making the second camera do not enter the difference.
        GetUndoState(scene, &undos, &redos);
        send(panel, kPanelViews, fits[k].value);
        GetUndoState(scene, &after, &redos);
        EXPECT_EQ(after, undos + 1) << "one undo step for the camera";
        EXPECT_LT((camera->target() - expected->target()).length(), 1e-6);
        EXPECT_LT((camera->eye() - expected->eye()).length(), 1e-6);
        EXPECT_NEAR(camera->distance(), expected->distance(), 1e-6);
        EXPECT_NEAR(camera->orthoWidth(), expected->orthoWidth(), 1e-6);
        EXPECT_EQ(items(panel->viewsMenu()).size(), listed) << "the menu is refilled";
        widths[k] = camera->orthoWidth();
        scene->deleteItem(expected);
    }
    // The checks in the loop show only that each command agrees with the camera's own framing.
    // This one shows that the two framings differ, since the other sphere stands 600 units away.
    EXPECT_GT(widths[0], widths[1] + 100.0) << "all takes in the far object, selected does not";
}

TEST_F(PanelFixture, CompCameraAndLightsDisableTheirControls)
{
    EffectControlsPanel* panel = make();
    DimenToolPalette* palette = panel->controller()->toolPalette;
    auto disabled = [&](qrWindow* w) { return static_cast<qrControl*>(w)->isDisabled(); };
    panel->setCameraEditable(false);
    EXPECT_TRUE(disabled(panel->viewsMenu()));
    EXPECT_TRUE(disabled(panel->button(kPanelUpdateCamera)));
    EXPECT_TRUE(disabled(palette->button(kCommandCameraMode)));
    // Taking the camera away also ends camera mode: the palette falls back to mode 0 and the sets
    // menu takes the place of the disabled views menu.
    EXPECT_EQ(palette->selectedMode(), 0);
    EXPECT_EQ(panel->shownPopup(), panel->setsMenu());
    EXPECT_FALSE(palette->cameraModeAllowed());
    panel->paintNow(true);
    Save(host.get(), "effect_controls_panel_comp_camera.png");
    panel->setCameraEditable(true);
    EXPECT_FALSE(disabled(panel->viewsMenu()));
    EXPECT_FALSE(disabled(panel->button(kPanelUpdateCamera)));
    EXPECT_FALSE(disabled(palette->button(kCommandCameraMode)));
    // Giving the camera back enables its controls but does not return to camera mode.
    EXPECT_EQ(palette->selectedMode(), 0);

    panel->setLightsEditable(false);
    EXPECT_TRUE(disabled(panel->lightsMenu()));
    EXPECT_TRUE(disabled(panel->button(kPanelUpdateLights)));
    EXPECT_TRUE(disabled(palette->button(kCommandLightMode)));
    EXPECT_FALSE(palette->lightModeAllowed());
    panel->setLightsEditable(true);
    EXPECT_FALSE(disabled(panel->lightsMenu()));
    EXPECT_TRUE(palette->lightModeAllowed());

    // With the comp camera and lights in use, a new panel starts with them disabled.
    host->panel = nullptr;
    app.reset(new EditorApp());
    ASSERT_TRUE(app->init(true, false));
    ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    // Both flags are set before the panel is made, and the new panel takes them up without a call
    // to setCameraEditable or setLightsEditable.
    app->useCompCamera = true;
    app->useCompLights = true;
    panel = make();
    EXPECT_TRUE(disabled(panel->viewsMenu()));
    EXPECT_TRUE(disabled(panel->lightsMenu()));
    EXPECT_EQ(panel->controller()->toolPalette->selectedMode(), 0);
}

TEST_F(PanelFixture, ModePagesFollowThePaletteAndObjectModeShowsThePickedSet)
{
    EffectControlsPanel* panel = make();
    DimenToolPalette* palette = panel->controller()->toolPalette;
    // Stored before any mode change; object mode reads it when its page is shown, which is why the
    // sets menu then reads "Set 2".
    panel->controller()->pickedSet = 2;
    // The event goes to the palette and not to the panel, so the change of page proves that the
    // palette passes its mode on.
    qrEvent light(palette, kEventCommand, kCommandLightMode, 0);
    palette->onCommand(light);
    EXPECT_EQ(panel->shownPopup(), panel->lightsMenu());
    EXPECT_FALSE(panel->lightsMenu()->isHidden());
    EXPECT_TRUE(panel->viewsMenu()->isHidden());
    qrEvent object(palette, kEventCommand, kCommandObjectMode, 0);
    palette->onCommand(object);
    EXPECT_EQ(panel->shownPopup(), panel->setsMenu());
    EXPECT_EQ(face(panel->setsMenu()), "Set 2");
    qrEvent camera(palette, kEventCommand, kCommandCameraMode, 0);
    palette->onCommand(camera);
    EXPECT_EQ(panel->shownPopup(), panel->viewsMenu());
    // Lights 1 to 3 aim the scene manipulator's light; disabled or dismissed menus do nothing.
    SceneX* scene = app->sceneManager->getScene();
    // Value 3 of the menu is used directly as the index of a light, so at least four lights must
    // exist.
    ASSERT_GE(scene->lightCount(), 4);
    auto aimed = [&]() { return static_cast<SceneItem*>(panel->controller()->sceneController->aimer().light()); };
    send(panel, kPanelLights, 3);
    EXPECT_EQ(aimed(), scene->light(3));
    send(panel, kPanelLights, -1);
    EXPECT_EQ(aimed(), scene->light(3));
    panel->setLightsEditable(false);
    send(panel, kPanelLights, 1);
    EXPECT_EQ(aimed(), scene->light(3));
}

TEST_F(PanelFixture, UpdateButtonsTakeTheSetUpWindowsCameraAndLights)
{
    EffectControlsPanel* panel = make();
    CameraX* camera = app->cameraViews->activeCamera();
    ASSERT_NE(camera, nullptr);
    camera->setTumbleLeftRight(30.0);
    app->cameraViews->copyActiveCameraTo(app->setUpCameraScene);
    // The camera is moved away after 30 degrees has been stored in the set-up scene, so reading 30
    // again can only come from the update.
    camera->setTumbleLeftRight(-12.0);
    send(panel, kPanelUpdateCamera, 0);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), 30.0);
    EXPECT_TRUE(panel->controller()->redrawRequested);
    // "Update lights" takes the lights pushed there: the first light's intensity and the second's
    // on/off state, with the camera left as it is.
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_GE(scene->lightCount(), 2);
    LightX* first = static_cast<LightX*>(scene->light(0));
    LightX* second = static_cast<LightX*>(scene->light(1));
    const bool secondOn = second->isEnabled();
    first->setIntensity(0.25);
    app->lightManager->copyLightsTo(app->setUpCameraScene);
    first->setIntensity(0.9);
    // Flips the second light: the second argument is the mask and the first the new value of that
    // bit, so a light that is on gets the disabled bit and one that is off loses it. Naming
    // SceneNode in the call runs that class's version even if a derived class overrides it.
    static_cast<SceneNode*>(second)->SceneNode::setFlags(secondOn ? kNodeDisabled : 0, kNodeDisabled);
    // This differs from the 30 degrees still held in the set-up scene, so a lights update that
    // also took the camera would be noticed. The redraw flag is cleared next because the camera
    // update left it set.
    camera->setTumbleLeftRight(-5.0);
    panel->controller()->redrawRequested = false;
    send(panel, kPanelUpdateLights, 0);
    EXPECT_DOUBLE_EQ(first->intensity(), 0.25);
    EXPECT_EQ(second->isEnabled(), secondOn);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), -5.0);
    EXPECT_TRUE(panel->controller()->redrawRequested);
}

TEST_F(PanelFixture, EachMenuOpensAtItsPlaceAndItsChoiceActs)
{
    EffectControlsPanel* panel = make();
    DimenToolPalette* palette = panel->controller()->toolPalette;
    SceneX* scene = app->sceneManager->getScene();
    char name[32];
    ObjectSetGroupName(2, name);
    // The group must exist before Set 2 is picked, or there would be nothing for the choice to
    // select.
    Group* set2 = new Group(scene, name);
    // Queues the answer first, because the mouse press opens the menu and the choice is made
    // before the press returns. The point (100, 248) lies inside the frame the three menus share.
    // An empty answer queue shows that the menu really opened, and a width from identify shows
    // that its picture was written.
    auto pick = [&](qrPopupMenu* menu, int value, const char* png) {
        dmxwin::DialogAnswer a;
        a.button = value;
        a.screenshotPath = ScreenshotFile(png);
        dmxwin::QueueAnswer(a);
        qrEvent down(menu, static_cast<UINT>(WM_LBUTTONDOWN), static_cast<WPARAM>(MK_LBUTTON),
                     MAKELPARAM(100, 248));
        menu->onMouseDown(down);
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u) << png;
        EXPECT_NE(Shell("identify -format '%w' '" + a.screenshotPath + "'"), "") << png;
    };
    // Views: "High Right" is preset 4.
    CameraX* camera = app->cameraViews->activeCamera();
    pick(panel->viewsMenu(), kViewHighRight, "effect_controls_panel_views_menu.png");
    // The picked angle is kept, then the camera goes to the front and to preset 4 directly, so the
    // two ways of reaching the view can be compared.
    const double highRight = camera->tumbleLeftRight();
    app->cameraViews->selectView(0, false);
    app->cameraViews->selectView(4, false);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), highRight);
    EXPECT_EQ(panel->viewsMenu()->displayText(), "Views...");
    // Sets: "Set 2" selects the set's group.
    qrEvent object(palette, kEventCommand, kCommandObjectMode, 0);
    palette->onCommand(object);
    pick(panel->setsMenu(), 3, "effect_controls_panel_sets_menu.png");
    EXPECT_EQ(scene->firstSelected(), set2);
    // Lights: "Light 2" aims the second light.
    qrEvent light(palette, kEventCommand, kCommandLightMode, 0);
    palette->onCommand(light);
    pick(panel->lightsMenu(), 2, "effect_controls_panel_lights_menu.png");
    EXPECT_EQ(static_cast<SceneItem*>(panel->controller()->sceneController->aimer().light()), scene->light(2));
    dmxwin::ClearInputs();
}

TEST_F(PanelFixture, TheSetUpButtonRunsTheWindowAndLeavesThePanelsDrawStyle)
{
    EffectControlsPanel* panel = make();
    DimenRenderView* view = app->sceneManager->getRenderView();
    // Where the set-up window's display-style and OK buttons are when it opens.
    ASSERT_TRUE(app->openSetUpWindow());
    // Gives the middle of a control as a point for the scripted clicks. The window is opened once
    // just to read these points, and they serve again when the button opens it later.
    auto centre = [](qrWindow* w) {
        qrRect r;
        w->getClientRect(r);
        return At(w, r.width() / 2, r.height() / 2);
    };
    const POINT style = centre(app->setUpPane->previewController()->toolPalette->button(kCommandDisplayStyle));
    const POINT ok = centre(app->setUpPane->button(kCommandOK));
    app->closeSetUpWindow();
    // Closing the set-up window hands the role of current controller back to the panel.
    EXPECT_EQ(app->previewController, panel->controller());
    // Two clicks (a second apart) make the set-up window's draw style flat; OK closes it.
    EXPECT_EQ(view->getDrawState()->shadingStyle, 2);
    // All the input is queued before the command is sent, because the command runs the set-up
    // window and comes back only once it has closed. The click on OK must be last, as it ends the
    // run.
    dmxwin::QueueClick(style.x, style.y);
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    dmxwin::QueueClick(style.x, style.y);
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    dmxwin::QueueClick(ok.x, ok.y);
    send(panel, kPanelSetUp, 0);
    // No input left over and no script error mean that every click was taken; the record then
    // shows that the window closed through a command and not in some other way.
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    EXPECT_EQ(dmxwin::LastScriptError(), "");
    EXPECT_TRUE(LastSetUpWindowRecord().shown);
    EXPECT_FALSE(LastSetUpWindowRecord().endedWithoutCommand);
    // The panel's draw style is the one it had; its controller is current again.
    EXPECT_EQ(view->getDrawState()->shadingStyle, 2);
    EXPECT_EQ(app->previewController, panel->controller());
    EXPECT_EQ(CurrentPreviewController(), panel->controller());
    EXPECT_TRUE(panel->controller()->redrawRequested);
}

TEST_F(PanelFixture, HelpShowsItsPage)
{
    EffectControlsPanel* panel = make();
    // The help window opens on the screen's corner; the scripted user keeps a picture of it and
    // clicks it away.
    dmxwin::InputEvent shot;
    // The picture is queued ahead of the click that closes the help window, so it is taken while
    // the page is still open. Both are queued before the command, which opens the window.
    shot.kind = dmxwin::InputEvent::Screenshot;
    shot.path = ScreenshotFile("effect_controls_panel_help.png");
    dmxwin::QueueInput(shot);
    dmxwin::QueueClick(300, 300);
    send(panel, kPanelHelp, 0);
    EXPECT_EQ(dmxwin::PendingInputs(), 0u);
    // Shell returns the printed text, so the width of the picture is compared as a string.
    EXPECT_EQ(Shell("identify -format '%w' '" + shot.path + "'"), "639");
    // The picture is of the help page: its blue title band over the light page.
    EXPECT_EQ(Shell("convert '" + shot.path + "' -format '%[hex:p{300,45}] %[hex:p{300,200}]' info:"),
              "285AAA F0F0EC");
}

}  // namespace
