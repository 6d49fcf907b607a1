// The set-up window's render and camera page: its layout and frame lines, the lens menu and the
// lens dialog, the anti-alias, alpha and background controls, saving views, and the commands no
// control of the page sends (typed render sizes and DPI, size units, motion-blur passes).
#include "tests/editor/SetUpTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "animation/DimenTrackManager.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLensDialog.h"
#include "editor/RenderSettingsTab.h"
#include "materials/Camera.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrPopupMenu.h"
#include "tests/support/TestFiles.h"

namespace {

class RenderTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        dmxwin::SetIdleLimit(2000);
        pane = open();
        ASSERT_NE(pane, nullptr);
        tab = pane->renderTab();
        ASSERT_NE(tab, nullptr);
        view = app->sceneManager->getRenderView();
        ASSERT_NE(view, nullptr);
    }
    void send(int id, int value, qrWindow* target = nullptr)
    {
        qrEvent e(target ? target : tab, kEventCommand, id, value);
        tab->onCommand(e);
    }
    static std::string face(qrPopupMenu* menu) { return menu->displayText(); }
    // Answers the next alert, keeping its message.
    void answerAlert(int button, std::string* message)
    {
        dmxwin::DialogAnswer a;
        a.button = button;
        a.inspect = [message](HWND dialog) {
            char text[256] = {0};
            GetDlgItemTextA(dialog, 11, text, sizeof text);
            *message = text;
        };
        dmxwin::QueueAnswer(a);
    }
    void answerText(int button, const std::string& text)
    {
        dmxwin::DialogAnswer a;
        a.button = button;
        a.texts = {{1003, text}};
        dmxwin::QueueAnswer(a);
    }
    CameraX* camera() { return app->cameraViews->activeCamera(); }

    DimenSetUpPane* pane = nullptr;
    RenderSettingsTab* tab = nullptr;
    DimenRenderView* view = nullptr;
};

// Marks a window and all its descendants for painting, so that a picture of the window shows
// each of them over its parent.
void InvalidateTree(qrWindow* w)
{
    w->invalidate();
    for (int i = 0; i < w->childCount(); ++i)
        InvalidateTree(w->child(i));
}

void ExpectFrame(qrWindow* w, int l, int t, int r, int b)
{
    qrRect f;
    w->getFrame(f);
    EXPECT_EQ(f.left(), l);
    EXPECT_EQ(f.top(), t);
    EXPECT_EQ(f.right(), r);
    EXPECT_EQ(f.bottom(), b);
}

TEST_F(RenderTabTest, LaidOutWithItsFrameLines)
{
    ExpectFrame(tab->viewsMenu(), 6, 27, 113, 44);
    ExpectFrame(tab->lensMenu(), 6, 48, 113, 65);
    ExpectFrame(tab->antiAliasMenu(), 123, 27, 248, 44);
    ExpectFrame(tab->alphaChannelBox(), 123, 70, 223, 86);
    ExpectFrame(tab->backgroundSwatch(), 251, 23, 298, 51);
    EXPECT_EQ(tab->captionCount(), 4);
    EXPECT_EQ(tab->fillCount(), 1);
    EXPECT_EQ(face(tab->viewsMenu()), "Views...");
    EXPECT_EQ(tab->viewsMenu()->valueAt(0), kViewFront);
    EXPECT_EQ(tab->lensMenu()->count(), 9);
    EXPECT_EQ(tab->antiAliasMenu()->count(), 17);
    char name[256] = {0};
    tab->antiAliasMenu()->itemName(16, name);
    EXPECT_STREQ(name, "5x5 +1.5");
    tab->lensMenu()->itemName(8, name);
    EXPECT_STREQ(name, "Other...");

    pane->showCameraModePage(true, false);
    tab->resetMenus();
    EXPECT_EQ(tab->lensMenu()->selectedIndex(), 4);
    tab->invalidate();
    tab->update();
    qrRect client;
    tab->getClientRect(client);
    // The frame with the current (black) pen, the grey shadow inside its right edge.
    EXPECT_EQ(SurfacePixel(tab, 0, 60), 0u);
    EXPECT_EQ(SurfacePixel(tab, 10, client.bottom() - 2), 0u);
    EXPECT_EQ(SurfacePixel(tab, client.right() - 1, 60), 0x808080u);
    EXPECT_EQ(SurfacePixel(tab, 23, 1), 0u);
    // The divider.
    EXPECT_EQ(SurfacePixel(tab, 117, 60), 0u);
    InvalidateTree(pane);
    Save(pane, "render_settings_tab.png");
    EXPECT_EQ(SurfacePixel(tab, 0, 60), 0u);
}

TEST_F(RenderTabTest, LensTypesPresetsAndTheLensDialog)
{
    struct Case {
        const char* type;
        int index;
        const char* title;
    } cases[] = {{"0", 0, "Orthographic"}, {"3", 4, "Normal"}, {"6", 7, "Wildlife"}, {"#50", -1, "50 mm"}};
    for (const Case& c : cases) {
        tab->showLensType(c.type);
        if (c.index >= 0) {
            EXPECT_EQ(tab->lensMenu()->selectedIndex(), c.index) << c.type;
        }
        EXPECT_EQ(face(tab->lensMenu()), c.title) << c.type;
    }
    // Presets set the camera's lens and show their title.
    send(kRenderLensMenu, 10506);
    char type[kLensTypeCapacity] = {0};
    camera()->lensType(type);
    EXPECT_STREQ(type, "3");
    EXPECT_EQ(face(tab->lensMenu()), "Normal");
    send(kRenderLensMenu, -1);
    EXPECT_EQ(face(tab->lensMenu()), "Normal");
    // "Other...": the dialog opens with the camera's focal length; OK accepts 35.  Its place on
    // the screen is the one a dialog of its frame takes.
    POINT ok{0, 0}, cancel{0, 0};
    {
        LensDialogResult probe;
        DimenLensDialog dialog(qrRect(0, 0, 190, 115), "", &probe);
        ok = At(&dialog, 132, 88);
        cancel = At(&dialog, 52, 88);
    }
    app->cameraViews->setCustomLens(35, false);
    tab->showLensType("3");
    dmxwin::QueueClick(ok.x, ok.y);
    send(kRenderLensMenu, kRenderLensOther);
    camera()->lensType(type);
    EXPECT_STREQ(type, "#35");
    EXPECT_EQ(face(tab->lensMenu()), "35 mm");
    // Cancel: nothing changes.
    tab->showLensType("3");
    dmxwin::QueueClick(cancel.x, cancel.y);
    EXPECT_FALSE(tab->openLensDialog());
    camera()->lensType(type);
    EXPECT_STREQ(type, "#35");
    dmxwin::ClearInputs();
}

TEST_F(RenderTabTest, AntiAliasAlphaAndBackgroundReachTheRenderView)
{
    send(kRenderAntiAliasMenu, 9);
    EXPECT_EQ(view->getAntiAliasLevel(), 9);
    tab->antiAliasMenu()->selectItem(9);
    tab->syncWithScene();
    EXPECT_EQ(tab->antiAliasMenu()->value(), 9);
    send(kRenderAntiAliasMenu, -1);
    EXPECT_EQ(view->getAntiAliasLevel(), 9);

    tab->alphaChannelBox()->uncheck();
    send(kRenderAlphaBox, 0);
    EXPECT_FALSE(view->usesAlphaMask());
    tab->alphaChannelBox()->check();
    send(kRenderAlphaBox, 0);
    EXPECT_TRUE(view->usesAlphaMask());

    tab->setBackgroundSwatch(ColorRGBA(1.0f, 0.0f, 0.5f, 1.0f));
    qrColor& shown = tab->backgroundSwatch()->color();
    EXPECT_EQ(shown.red(), 65535);
    EXPECT_EQ(shown.green(), 0);
    EXPECT_NEAR(shown.blue(), 32768, 1);
    tab->backgroundSwatch()->setColor(qrColor(0, 65535, 0, qrColor::RGBModel));
    send(kRenderBackgroundSwatch, 0);
    EXPECT_FLOAT_EQ(view->backgroundColor().g, 1.0f);
    EXPECT_FLOAT_EQ(view->backgroundColor().r, 0.0f);
}

TEST_F(RenderTabTest, SavingAViewAsksForANameAndOnceBeforeReplacing)
{
    auto stored = [&]() {
        std::vector<std::string> names;
        for (int i = 1; i < app->cameraViews->count(); ++i)
            names.push_back(app->cameraViews->view(i)->name);
        return names;
    };
    // Cancel or an empty name: nothing.
    answerText(IDCANCEL, "Mine");
    tab->saveViewAs();
    answerText(IDOK, "");
    tab->saveViewAs();
    EXPECT_TRUE(stored().empty());
    answerText(IDOK, "Mine");
    tab->saveViewAs();
    answerText(IDOK, "Other");
    tab->saveViewAs();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Mine", "Other"}));
    int index = tab->viewsMenu()->indexOfValue(kViewStoredBase + 1);
    ASSERT_GE(index, 0);
    char name[256] = {0};
    tab->viewsMenu()->itemName(index, name);
    EXPECT_STREQ(name, "Mine");
    // The name in use: asked once; No keeps the list, Yes leaves one view of it, last.
    std::string asked;
    answerText(IDOK, "Mine");
    answerAlert(2, &asked);
    tab->saveViewAs();
    EXPECT_EQ(asked, "That name is in use. Do you want to replace this view?");
    EXPECT_EQ(stored(), (std::vector<std::string>{"Mine", "Other"}));
    asked.clear();
    answerText(IDOK, "Mine");
    answerAlert(1, &asked);
    tab->saveViewAs();
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(stored(), (std::vector<std::string>{"Other", "Mine"}));
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // A stored view from the menu; negative values change nothing.
    app->cameraViews->selectView(0, false);
    const double front = camera()->tumbleLeftRight();
    send(kRenderViewsMenu, -1);
    EXPECT_DOUBLE_EQ(camera()->tumbleLeftRight(), front);
    send(kRenderViewsMenu, kViewHighRight);
    const double highRight = camera()->tumbleLeftRight();
    app->cameraViews->selectView(4, false);
    EXPECT_DOUBLE_EQ(camera()->tumbleLeftRight(), highRight);
}

TEST_F(RenderTabTest, TypedSizesAndDpiOutsideTheirRangesAreRefused)
{
    qrEditField dpiField(qrRect(0, 0, 60, 20), tab, kRenderDpiField, false, false, false, true, false);
    qrEditField widthField(qrRect(0, 0, 60, 20), tab, kRenderWidthField, false, false, false, true, false);
    view->setRenderDPI(72);
    view->setRenderResolution(0);
    view->setRenderSize(640, 480);
    struct Case {
        qrEditField* field;
        int id;
        const char* text;
        const char* alert;
    } cases[] = {{&dpiField, kRenderDpiField, "0", "Render DPI must be between 1 and 30000"},
                 {&dpiField, kRenderDpiField, "30001", "Render DPI must be between 1 and 30000"},
                 {&dpiField, kRenderDpiField, "4294967368", "Render DPI must be between 1 and 30000"},
                 {&widthField, kRenderWidthField, "4097", "Render width must be between 1 and 4096"},
                 {&widthField, kRenderWidthField, "nan", "Render width must be between 1 and 4096"},
                 {&widthField, kRenderWidthField, "1e999", "Render width must be between 1 and 4096"}};
    for (const Case& c : cases) {
        std::string asked;
        answerAlert(1, &asked);
        c.field->setText(c.text);
        send(c.id, 1, c.field);
        EXPECT_EQ(asked, c.alert) << c.text;
        EXPECT_DOUBLE_EQ(view->getRenderDPI(), 72.0) << c.text;
        double w = 0, h = 0;
        view->getRenderSize(&w, &h);
        EXPECT_DOUBLE_EQ(w, 640.0) << c.text;
    }
    // Accepted values.
    dpiField.setText("300");
    send(kRenderDpiField, 0, &dpiField);
    EXPECT_DOUBLE_EQ(view->getRenderDPI(), 300.0);
    widthField.setText("1024");
    send(kRenderWidthField, 2, &widthField);
    double w = 0, h = 0;
    view->getRenderSize(&w, &h);
    EXPECT_DOUBLE_EQ(w, 1024.0);
    EXPECT_DOUBLE_EQ(h, 480.0);
    // Inches at 300 DPI: 2 inches are 600 pixels; the shown size follows the unit.
    send(kRenderSizeUnitMenu, 10539);
    EXPECT_EQ(view->getRenderResolution(), 2);
    EXPECT_NEAR(tab->shownWidth(), 1024.0 / 300.0, 1e-9);
    widthField.setText("2");
    send(kRenderWidthField, 1, &widthField);
    view->getRenderSize(&w, &h);
    EXPECT_DOUBLE_EQ(w, 600.0);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(RenderTabTest, CommandsWithoutControlsReachTheRenderSettings)
{
    send(kRenderPixelAspectMenu, 2);
    EXPECT_EQ(view->getPixelAspectPreset(), 2);
    send(kRenderPixelAspectMenu, -1);
    EXPECT_EQ(view->getPixelAspectPreset(), 2);
    send(kRenderMethodMenu, 3);
    EXPECT_EQ(view->getRenderMethod(), 3);
    // What the command stores is what a project reads back: 0 is method 1, and a method past
    // the stored byte's 255 is 255 (256 once wrapped to 0, which read back as 1).
    for (int sent : {0, 256, 300, 255}) {
        send(kRenderMethodMenu, sent);
        EXPECT_EQ(view->getRenderMethod(), sent < 1 ? 1 : std::min(sent, 255)) << sent;
    }
    send(kRenderMethodMenu, 3);
    // Guides in order from a menu of check marks.
    qrPopupMenu guides(qrRect(0, 0, 80, 17), tab, kRenderGuidesMenu, false, false, false, nullptr, false);
    guides.setMultiSelect(true);
    for (int i = 0; i < 8; ++i)
        guides.addItem("guide", i + 1);
    guides.setChecked(2, true);
    guides.setChecked(7, true);
    send(kRenderGuidesMenu, 3, &guides);
    EXPECT_TRUE(view->renderActionSafe());
    EXPECT_FALSE(view->renderTitleSafe());
    EXPECT_TRUE(view->render4x3Inside16x9());
    EXPECT_FALSE(view->renderAlphaCheckers());
    // Motion-blur passes: "Other..." asks; 12 selects the item of that value.
    qrPopupMenu passes(qrRect(0, 0, 80, 17), tab, kRenderMotionBlurMenu, false, false, false, nullptr, false);
    for (int v : {4, 6, 8, 12, 16, 24, 32})
        passes.addItem("passes", v);
    passes.addItem("Other...", -1);
    answerText(IDOK, "12");
    send(kRenderMotionBlurMenu, -1, &passes);
    EXPECT_EQ(app->trackManager->motionBlurPasses(), 12);
    EXPECT_EQ(passes.value(), 12);
    int undo = 0, redo = 0;
    GetUndoState(app->sceneManager->getScene(), &undo, &redo);
    EXPECT_GE(undo, 1);
    send(kRenderMotionBlurMenu, 8, &passes);
    EXPECT_EQ(app->trackManager->motionBlurPasses(), 8);
    answerText(IDCANCEL, "99");
    send(kRenderMotionBlurMenu, -1, &passes);
    EXPECT_EQ(app->trackManager->motionBlurPasses(), 8);
    // Field dominance: 10534 and 10535 set the field code 0 or 1.
    tab->onFieldDominance(10535);
    EXPECT_EQ(view->getRenderFields(), 1);
    tab->onFieldDominance(10534);
    EXPECT_EQ(view->getRenderFields(), 0);
}

TEST_F(RenderTabTest, TheBackgroundMediaBoxSetsTheRenderViewsFlag)
{
    qrCheckBox box(qrRect(0, 0, 100, 16), tab, "Media", kRenderBackgroundMediaBox, true, false, nullptr);
    view->setUseBackgroundMedia(false);
    box.check();
    send(kRenderBackgroundMediaBox, 0, &box);
    EXPECT_TRUE(view->useBackgroundMedia());
    box.uncheck();
    send(kRenderBackgroundMediaBox, 0, &box);
    EXPECT_FALSE(view->useBackgroundMedia());
    // Sent by something else than a check box, the command leaves the flag.
    view->setUseBackgroundMedia(true);
    send(kRenderBackgroundMediaBox, 0);
    EXPECT_TRUE(view->useBackgroundMedia());
}

TEST_F(RenderTabTest, APictureWellsImageBecomesTheBackgroundMedia)
{
    const std::string file = dmxtest::TestDataPath("swatches/red-64x73.jpg");
    qrPictureWell well(qrRect(0, 0, 60, 50), tab, 10529, true, "");
    qrPictureWell other(qrRect(60, 0, 120, 50), tab, 10530, true, "");
    well.setImage(file.c_str(), nullptr);
    ASSERT_NE(well.picture(), nullptr);
    // Another well's id, or a well that is not the page's, changes nothing.
    send(kPictureWellChanged, 10530);
    send(kPictureWellChanged, 777);
    EXPECT_EQ(app->sceneManager->backgroundImageMap(), nullptr);
    send(kPictureWellChanged, 10529);
    ASSERT_NE(app->sceneManager->backgroundMediaFile(), nullptr);
    EXPECT_STREQ(app->sceneManager->backgroundMediaFile(), file.c_str());
    EXPECT_NE(app->sceneManager->backgroundMediaThumbnail(), well.picture());
    // The empty well takes the media away.
    send(kPictureWellChanged, 10530);
    EXPECT_EQ(app->sceneManager->backgroundImageMap(), nullptr);
}

TEST_F(RenderTabTest, TheCameraFitMenuSavesTheCurrentView)
{
    // Each of its three items stores the active camera as the current view; a dismissed menu or
    // another value stores nothing.
    Camera* camera = app->cameraViews->activeCamera();
    ASSERT_NE(camera, nullptr);
    for (int item : {10542, 10543, 10544}) {
        SCOPED_TRACE(item);
        camera->setTumbleLeftRight(10.0 + item % 10);
        send(kRenderCameraFitMenu, item);
        camera->setTumbleLeftRight(50.0);
        send(kRenderCameraFitMenu, -1);
        send(kRenderCameraFitMenu, 10545);
        camera->setTumbleLeftRight(70.0);
        app->cameraViews->applyView(app->cameraViews->currentViewEntry());
        EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), 10.0 + item % 10);
    }
}

TEST_F(RenderTabTest, TheCameraViewsAndTheSceneManagerKeepThePageInStep)
{
    // An applied view shows its lens type; the list's background colour reaches the swatch.
    app->cameraViews->setCustomLens(50, false);
    DimenCameraView* stored = app->cameraViews->addView("Long");
    app->cameraViews->selectLensPreset(3, false);
    tab->showLensType("3");
    app->cameraViews->applyView(stored);
    EXPECT_EQ(face(tab->lensMenu()), "50 mm");
    app->cameraViews->setBackgroundColor(ColorRGBA(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(tab->backgroundSwatch()->color().blue(), 65535);
    EXPECT_EQ(tab->backgroundSwatch()->color().red(), 0);
    // A reset of the list puts the menus back; the views menu loses the stored view.
    tab->refreshViewsMenu();
    EXPECT_GE(tab->viewsMenu()->indexOfValue(kViewStoredBase + 1), 0);
    tab->lensMenu()->selectIndex(7);
    app->cameraViews->reset();
    EXPECT_EQ(tab->lensMenu()->selectedIndex(), 4);
    tab->refreshViewsMenu();
    EXPECT_LT(tab->viewsMenu()->indexOfValue(kViewStoredBase + 1), 0);
    // Loaded settings refresh the page from the render view.
    view->setAntiAliasLevel(13);
    app->sceneManager->applyLoadedSettings(true);
    EXPECT_EQ(tab->antiAliasMenu()->value(), 13);
}

}  // namespace
