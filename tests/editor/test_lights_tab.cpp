// The lights page in the set-up pane: the menu of the scene's lights with its
// marks, choosing lights (the ambient one cannot be aimed and has no shadow
// switch), scenes of fewer than two lights, the light switch, and aiming in
// the lighting viewer, with PNGs of the page, the open menu and the viewer.
#include "tests/editor/SetUpTestSupport.h"

#include <string>

#include "document/Managers.h"
#include "document/SwatchKinds.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLightPropertiesTab.h"
#include "editor/DimenLightingViewer.h"
#include "editor/DimenLightsTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "editor/DragManipulator.h"
#include "editor/LightAiming.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

class LightsTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        SetCurrentPreviewController(pane->previewController());
        tab = pane->lightsTab();
        ASSERT_NE(tab, nullptr);
        pane->showLightModePage(true, true);
        tab->refreshLightList();
        Pump();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    LightX* light(int i) { return static_cast<LightX*>(scene()->light(i)); }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    // The scene keeps its first n lights.
    void KeepLights(int n)
    {
        while (scene()->lightCount() > n)
            ASSERT_TRUE(scene()->deleteItem(scene()->light(scene()->lightCount() - 1)));
    }
    DimenSetUpPane* pane = nullptr;
    DimenLightsTab* tab = nullptr;
};

TEST_F(LightsTabTest, TheSevenDefaultLightsAreListedAndLightOneIsChosen)
{
    qrPopupMenu* menu = tab->lightMenu();
    ASSERT_EQ(menu->count(), 7);
    const char* names[7] = {"Ambient", "Light 1", "Light 2", "Light 3", "Light 4", "Light 5", "Light 6"};
    for (int i = 0; i < 7; ++i) {
        char name[64] = "";
        ASSERT_TRUE(menu->itemName(i, name));
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(menu->valueAt(i), 10605 + i);
    }
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(tab->currentLight(), light(1));
    EXPECT_EQ(menu->displayText(), "Light 1");
    char shown[64] = "";
    pane->lightPropertiesTab()->nameField()->getText(shown);
    EXPECT_STREQ(shown, "Light 1");
    EXPECT_EQ(tab->lightSwitch()->isChecked(), light(1)->isEnabled());
    EXPECT_TRUE(tab->viewer()->aimEnabled());
    EXPECT_EQ(tab->viewer()->aimer()->light(), light(1));
    EXPECT_EQ(pane->previewController()->sceneController->aimer().light(), light(1));
    // Another choice, then a refresh: light 1 again.
    Choose(menu, 10608);
    EXPECT_EQ(tab->currentIndex(), 3);
    tab->refreshLightList();
    EXPECT_EQ(tab->currentIndex(), 1);
    // The right column's tab strip of light mode shows the light properties tab (its first tab
    // picture, 49 pixels wide, over the area's background).
    std::uint32_t strip = SurfacePixel(pane->paletteArea(), 20, 10);
    EXPECT_NE(strip, SurfacePixel(pane->paletteArea(), 196, 10));
    // The viewer's bevelled frame, outermost first, on its left side.
    const std::uint32_t frame[5] = {0x000000u, 0x8D8DA9u, 0xC7C7C7u, 0xD6D6FEu, 0x000000u};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SurfacePixel(tab, 7 + i, 60), frame[i]) << i;
    Save(pane, "lights_tab.png");
}

TEST_F(LightsTabTest, AmbientCannotBeAimedAndHasNoShadowSwitch)
{
    DimenRenderView* view = app->sceneManager->getRenderView();
    view->setRenderShadows(true);
    tab->refreshLightList();
    qrCheckBox* shadowsOff = tab->shadowsOffSwitch();
    EXPECT_FALSE(shadowsOff->isChecked());
    EXPECT_FALSE(shadowsOff->isDisabled());
    // Disable All Shadows turns the render's shadows off and back on.
    Click(shadowsOff, 6, 10);
    EXPECT_TRUE(shadowsOff->isChecked());
    EXPECT_FALSE(view->renderShadows());
    Choose(tab->lightMenu(), 10605);
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_FALSE(tab->viewer()->aimEnabled());
    EXPECT_EQ(tab->viewer()->aimer()->light(), nullptr);
    EXPECT_EQ(pane->previewController()->sceneController->aimer().light(), light(0));
    EXPECT_FALSE(shadowsOff->isChecked());
    EXPECT_TRUE(shadowsOff->isDisabled());
    // The render's setting stays.
    EXPECT_FALSE(view->renderShadows());
    Save(pane, "lights_tab_ambient.png");
    // Another light: the box is enabled again, still unchecked.
    Choose(tab->lightMenu(), 10607);
    EXPECT_EQ(tab->currentIndex(), 2);
    EXPECT_FALSE(shadowsOff->isDisabled());
    EXPECT_FALSE(shadowsOff->isChecked());
    EXPECT_TRUE(tab->viewer()->aimEnabled());
    // A press in the viewer while the ambient light is chosen does nothing.
    Choose(tab->lightMenu(), 10605);
    ClearUndoHistory(scene());
    const POINT p = At(tab->viewer(), 50, 20);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x, p.y + 40);
    MouseUp(p.x, p.y + 40);
    EXPECT_FALSE(tab->viewer()->dragging());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(LightsTabTest, ScenesOfOneLightOrNoneOpenWithoutAFault)
{
    KeepLights(1);
    tab->refreshLightList();
    EXPECT_EQ(tab->lightMenu()->count(), 1);
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_EQ(tab->currentLight(), light(0));
    // An index the scene lacks changes nothing.
    tab->selectLight(3);
    EXPECT_EQ(tab->currentIndex(), 0);
    tab->selectLight(-1);
    EXPECT_EQ(tab->currentIndex(), 0);
    // A scene of no light: nothing chosen, the light controls disabled, commands do nothing.
    KeepLights(0);
    tab->refreshLightList();
    EXPECT_EQ(tab->currentLight(), nullptr);
    EXPECT_TRUE(tab->lightSwitch()->isDisabled());
    EXPECT_FALSE(tab->viewer()->aimEnabled());
    EXPECT_EQ(pane->lightPropertiesTab()->editedSwatch(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(pane->lightPropertiesTab()->nameField()->hwnd()));
    qrEvent toggle(tab, kEventCommand, DimenLightsTab::kLightSwitch, 0);
    tab->onCommand(toggle);
    qrEvent intensity(pane->lightPropertiesTab(), kEventCommand, DimenLightPropertiesTab::kIntensity, -12345);
    pane->lightPropertiesTab()->onCommand(intensity);
    EXPECT_EQ(UndoSteps(), 0);
    // The window opens again on such a scene.
    app->closeSetUpWindow();
    pane = open();
    ASSERT_NE(pane, nullptr);
    pane->refreshPages();
    EXPECT_EQ(pane->lightsTab()->currentLight(), nullptr);
}

TEST_F(LightsTabTest, TheSwitchTurnsTheLightOffWithAnUndoStepAndTheMenuMarksIt)
{
    light(2)->setShadow(true);
    light(3)->setShadow(false);
    tab->refreshLightList();
    Choose(tab->lightMenu(), 10607);
    ASSERT_EQ(tab->currentLight(), light(2));
    ASSERT_TRUE(light(2)->isEnabled());
    ClearUndoHistory(scene());
    Click(tab->lightSwitch(), 6, 10);
    EXPECT_FALSE(tab->lightSwitch()->isChecked());
    EXPECT_FALSE(light(2)->isEnabled());
    EXPECT_EQ(UndoSteps(), 1);
    ItemStyle* off = tab->lightMenu()->findItemStyle(10607);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->italic);
    EXPECT_TRUE(off->bold);
    ItemStyle* plain = tab->lightMenu()->findItemStyle(10608);
    EXPECT_TRUE(!plain || (!plain->bold && !plain->italic));
    // The open menu as a person sees it (the item of light 2 bold and italic).
    Choose(tab->lightMenu(), 0, "lights_tab_menu.png");
    EXPECT_NE(Shell("identify -format '%w %h' '" + ScreenshotFile("lights_tab_menu.png") + "'").find(' '),
              std::string::npos);
    // The page's view command (no control sends it): camera preset 4 with an undo step.
    qrEvent preset(tab, kEventCommand, DimenLightsTab::kPresetView, 0);
    tab->onCommand(preset);
    EXPECT_EQ(UndoSteps(), 2);
    pane->undo();
    // Undo switches it on again and the page follows.
    pane->undo();
    EXPECT_TRUE(light(2)->isEnabled());
    EXPECT_TRUE(tab->lightSwitch()->isChecked());
}

TEST_F(LightsTabTest, AViewerDragAimsTheLightWithOneUndoStep)
{
    DimenLightingViewer* viewer = tab->viewer();
    qrRect client;
    viewer->getClientRect(client);
    EXPECT_EQ(client.width(), 108);
    EXPECT_EQ(client.height(), 110);
    LightX* chosen = tab->currentLight();
    ASSERT_EQ(chosen, light(1));
    chosen->transform().setRotate(Vector3(0, 30, 0));
    ClearUndoHistory(scene());
    // A press without a move records nothing.
    const POINT p = At(viewer, 54, 20);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    EXPECT_TRUE(viewer->dragging());
    MouseUp(p.x, p.y);
    EXPECT_FALSE(viewer->dragging());
    EXPECT_EQ(UndoSteps(), 0);
    // Not a double click.
    dmxwin::AdvanceClock(1000);
    // Down by half the view's height: a quarter turn about x.
    MouseDown(p.x, p.y);
    for (int k = 1; k <= 5; ++k)
        MouseMove(p.x, p.y + 11 * k);
    MouseUp(p.x, p.y + 55);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_NEAR(chosen->transform().rotate().x, 90.0, 1e-9);
    EXPECT_NEAR(chosen->transform().rotate().y, 30.0, 1e-9);
    // Undo puts it back.
    pane->undo();
    EXPECT_NEAR(chosen->transform().rotate().x, 0.0, 1e-9);
}

TEST_F(LightsTabTest, TheViewerShowsTheLitSphereThroughOpenGL)
{
    // Light 1 alone, from the right, white; the ambient light off.
    for (int i = 0; i < scene()->lightCount(); ++i)
        static_cast<SceneNode*>(light(i))->SceneNode::setFlags(i == 1 ? 0 : 1, kNodeDisabled);
    light(1)->setType(LightDirectional);
    light(1)->setColor(ColorRGBA(1, 1, 1, 1));
    light(1)->setIntensity(1.0);
    light(1)->transform().setRotate(Vector3(0, 90, 0));
    tab->refreshLightList();
    DimenLightingViewer* viewer = tab->viewer();
    viewer->redraw();
    Pump();
    // The viewer cut out of the window's picture.
    Save(pane, "lights_tab_viewer.png");
    RECT frame;
    GetWindowRect(pane->hwnd(), &frame);
    const POINT corner = At(viewer, 0, 0);
    const std::string file = ScreenshotFile("lighting_viewer.png");
    Shell("convert '" + ScreenshotPath("lights_tab_viewer.png") + "' -crop 108x110+" +
          std::to_string(corner.x - frame.left) + "+" + std::to_string(corner.y - frame.top) + " +repage '" +
          file + "'");
    EXPECT_EQ(Shell("identify -format '%w %h' '" + file + "'"), "108 110");
    auto brightness = [&](int x, int y) {
        const std::uint32_t c = SurfacePixel(viewer, x, y);
        return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    };
    // The corners are background; the sphere's side towards the light is lit, the far side dark.
    EXPECT_EQ(brightness(1, 1), 0);
    int lit = 0, dark = 0;
    for (int x = 0; x < 108; ++x) {
        const int b = brightness(x, 55);
        if (x > 54 && b > 200)
            ++lit;
        if (x < 54 && b > 200)
            ++dark;
    }
    EXPECT_GT(lit, 5);
    EXPECT_EQ(dark, 0);
}

TEST_F(LightsTabTest, LoadedSettingsRefillTheLightPages)
{
    Choose(tab->lightMenu(), 10609);
    ASSERT_EQ(tab->currentIndex(), 4);
    light(2)->setName("Rim");
    DimenLightStyle* swatch = app->lightManager->addLightSwatch(light(3), kSwatchUnplaced, kSwatchUnplaced);
    ASSERT_NE(swatch, nullptr);
    // The scene manager's last step of a read refreshes the pages.
    app->sceneManager->applyLoadedSettings(true);
    char name[64] = "";
    ASSERT_TRUE(tab->lightMenu()->itemName(2, name));
    EXPECT_STREQ(name, "Rim");
    EXPECT_EQ(tab->currentIndex(), 1);
    DimenLightPropertiesTab* properties = pane->lightPropertiesTab();
    ASSERT_NE(properties->editedSwatch(), nullptr);
    EXPECT_EQ(properties->editedSwatch()->item(), light(1));
    EXPECT_EQ(properties->binCell(0)->swatch(), swatch);
    // A new session replaces the scene under the open pages: they let go of its lights first
    // and then show the new scene's.
    ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    pane->refreshPages();
    EXPECT_EQ(tab->currentLight(), light(1));
    ASSERT_NE(properties->editedSwatch(), nullptr);
    EXPECT_EQ(properties->editedSwatch()->item(), light(1));
    ASSERT_TRUE(tab->lightMenu()->itemName(2, name));
    EXPECT_STREQ(name, "Light 2");
}

TEST_F(LightsTabTest, ClearingTheSceneChoosesLightOneAgain)
{
    Choose(tab->lightMenu(), 10610);
    ASSERT_EQ(tab->currentIndex(), 5);
    light(1)->setIntensity(0.2);
    app->sceneManager->clearSceneContents();
    EXPECT_EQ(tab->currentIndex(), 1);
    // The page shows light 1 with its default settings again.
    EXPECT_EQ(pane->lightPropertiesTab()->editedSwatch()->item(), light(1));
    EXPECT_DOUBLE_EQ(pane->lightPropertiesTab()->intensitySlider()->value1(), light(1)->intensity() * 100.0);
    EXPECT_NE(light(1)->intensity(), 0.2);
}

}  // namespace
