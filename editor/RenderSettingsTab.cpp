/*
 * Builds the render settings page and carries its commands to the render view, the camera view
 * list, the scene manager and the track manager. These are looked up through the application at
 * each use and may be absent, so the handlers check them before acting. onCommand receives the
 * control events, passes each to its handler and then asks for a preview redraw. In the other
 * direction, syncWithScene copies the camera's lens and the view's settings into the controls.
 * Render sizes are held in pixels; shownWidth_ and shownHeight_ hold the same size in the chosen
 * unit and must be worked out again when size, unit or DPI changes.
 */
#include "editor/RenderSettingsTab.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "animation/DimenTrackManager.h"
#include "core/FilePath.h"
#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLensDialog.h"
#include "editor/DimenDressing.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenTextureOptionsDialog.h"
#include "editor/EditorApp.h"
#include "editor/EffectControlsPanel.h"
#include "core/TypedNumber.h"
#include "editor/UIStrings.h"
#include "materials/Camera.h"
#include "materials/ImageMap.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrTextEntryDialog.h"

namespace {

// Short captions indexed by lens preset, 0 to 6. The order must match the items added to the lens
// menu, since a command value minus kRenderLensOrthographic is used as the index.
const char* const kLensTitles[7] = {"Orthographic", "Fisheye",   "Wide Angle", "Normal",
                                    "Portrait",     "Telephoto", "Wildlife"};
const int kAlignLeft = 0, kAlignCentre = 2;
const int kLargestSide = 4096;
const int kLargestDpi = 30000;
// Pass counts that the motion blur menu is expected to hold as item values; a typed number found
// here is selected in the menu.
const int kPassChoices[7] = {4, 6, 8, 12, 16, 24, 32};

// Null when the application or its scene manager does not exist yet, so each caller has to test
// the result.
DimenRenderView* RenderView()
{
    EditorApp* app = theApp();
    return app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
}

DimenCameraViewList* CameraViews()
{
    EditorApp* app = theApp();
    return app ? app->cameraViews : nullptr;
}

// The fallback keeps a control labelled when the string table has no entry for the number.
const char* Text(int n, const char* fallback)
{
    const char* s = getUIString(n);
    return s ? s : fallback;
}

}  // namespace

// Offers the current count as the starting text and writes *passes only when the dialog returns 0,
// so a cancelled dialog leaves the caller's number as it was.
bool askMotionBlurPasses(qrWindow* owner, int* passes)
{
    char current[32];
    std::snprintf(current, sizeof current, "%d", *passes);
    qrTextEntryDialog ask(172, owner, "Enter motion blur passes:", 1004, 1003, current, "");
    int answer = *passes;
    if (ask.runForNumber(&answer) != 0)
        return false;
    *passes = answer;
    return true;
}

// Creates the controls in fixed positions and gives them starting values that do not depend on a
// scene; syncWithScene puts in the real ones later.
RenderSettingsTab::RenderSettingsTab(const qrRect& frame, qrWindow* parent) : DimenTabBase(&frame, parent)
{
    viewsMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(6, 27, 113, 44), this, kRenderViewsMenu, false, false,
                                                     false, nullptr, false));
    viewsMenu_->setCaption(Text(70, "Views..."), false, false);
    // Needs viewsMenu_ to exist, so it follows its creation.
    refreshViewsMenu();
    const qrRect presetsCaption(6, 7, 113, 27);
    addCaption(&presetsCaption, this, "Camera Presets", 0, kAlignCentre, nullptr, 0, 0, 0);
    lensMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(6, 48, 113, 65), this, kRenderLensMenu, false, false,
                                                    false, nullptr, false));
    lensMenu_->addItem(Text(82, "Orthographic"), kRenderLensOrthographic);
    // The separator takes up index 1, so preset 0 sits at index 0 and presets 1 to 6 at indexes 2
    // to 7. showLensType allows for this shift.
    lensMenu_->addSeparator();
    static const char* const kLensItems[6] = {"Fisheye (12mm)",  "Wide Angle (28mm)", "Normal (50mm)",
                                              "Portrait (85mm)", "Telephoto (200mm)", "Wildlife (1000mm)"};
    for (int i = 0; i < 6; ++i)
        lensMenu_->addItem(Text(83 + i, kLensItems[i]), kRenderLensOrthographic + 1 + i);
    lensMenu_->addItem(Text(89, "Other..."), kRenderLensOther);
    // Index 4 is the item "Normal (50mm)": Orthographic, separator, Fisheye, Wide Angle, Normal.
    lensMenu_->selectIndex(4);
    const qrRect divider(117, 5, 118, 134);
    const qrColor black(6);
    addFill(&divider, this, &black);
    const qrRect bkgdCaption(251, 7, 301, 21);
    addCaption(&bkgdCaption, this, Text(228, "Bkgd"), 0, kAlignCentre, nullptr, 0, 0, 0);
    backgroundSwatch_ = Made(
        new (std::nothrow) qrColorSwatch(qrRect(251, 23, 298, 51), this, "", kRenderBackgroundSwatch, qrColor(9)));
    const qrRect rendererCaption(123, 7, 248, 24);
    addCaption(&rendererCaption, this, "Standard Renderer", 0, kAlignLeft, nullptr, 0, 0, 0);
    antiAliasMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(123, 27, 248, 44), this, kRenderAntiAliasMenu,
                                                         false, false, false, nullptr, false));
    static const char* const kAntiAlias[17] = {
        "No AntiAliasing", "2x2",      "2x2 +0.6", "2x2 +1.0", "2x2 +1.5", "3x3",
        "3x3 +0.6",        "3x3 +1.0", "3x3 +1.5", "4x4",      "4x4 +0.6", "4x4 +1.0",
        "4x4 +1.5",        "5x5",      "5x5 +0.6", "5x5 +1.0", "5x5 +1.5"};
    // Item values run from 1 to 17 and are the levels exchanged with the render view, so a new
    // entry in the middle would shift the meaning of those after it.
    for (int i = 0; i < 17; ++i)
        antiAliasMenu_->addItem(Text(114 + i, kAntiAlias[i]), i + 1);
    // Selects by item value, not by index: value 6 is the sixth entry, "3x3".
    antiAliasMenu_->selectItem(6);
    const qrRect compCaption(123, 48, 242, 65);
    addCaption(&compCaption, this, "Render to Comp", 0, kAlignLeft, nullptr, 0, 0, 0);
    alphaChannelBox_ = Made(new (std::nothrow) qrCheckBox(
        qrRect(123, 70, 223, 86), this, Text(223, "Alpha Channel"), kRenderAlphaBox, true, false, nullptr));
    alphaChannelBox_->check();
}

// Deletes the five controls kept in members. The captions and the divider are made through
// addCaption and addFill, and no pointer to them is held here.
RenderSettingsTab::~RenderSettingsTab()
{
    delete alphaChannelBox_;
    delete antiAliasMenu_;
    delete backgroundSwatch_;
    delete lensMenu_;
    delete viewsMenu_;
}

// Returns to the first view and to the Normal lens, the same lens index the constructor selects.
// The menus change but the camera does not.
void RenderSettingsTab::resetMenus()
{
    viewsMenu_->selectIndex(0);
    lensMenu_->selectIndex(4);
}

// The colour goes through 16-bit components because the swatch is given its colour in that form,
// with the RGB model named.
void RenderSettingsTab::setBackgroundSwatch(const ColorRGBA& colour)
{
    RGB16 c{0, 0, 0};
    colour.toRGB16(c);
    backgroundSwatch_->setColor(qrColor(c.r, c.g, c.b, qrColor::RGBModel));
}

void RenderSettingsTab::refreshViewsMenu()
{
    if (DimenCameraViewList* views = CameraViews())
        views->buildViewMenu(viewsMenu_);
}

// The views menu is rebuilt before the rest is synchronised, so stored views added or removed
// elsewhere show up too.
void RenderSettingsTab::refreshControls()
{
    refreshViewsMenu();
    syncWithScene();
}

// The lens and the render settings are read independently: without an active camera the lens
// caption stays, and without a render view the other controls keep their state.
void RenderSettingsTab::syncWithScene()
{
    DimenCameraViewList* views = CameraViews();
    if (CameraX* camera = views ? views->activeCamera() : nullptr) {
        char type[kLensTypeCapacity] = {0};
        camera->lensType(type);
        showLensType(type);
    }
    DimenRenderView* view = RenderView();
    if (!view)
        return;
    antiAliasMenu_->selectItem(view->getAntiAliasLevel());
    view->usesAlphaMask() ? alphaChannelBox_->check() : alphaChannelBox_->uncheck();
    setBackgroundSwatch(view->backgroundColor());
}

// A preset outside 0 to 6 leaves the caption unchanged.
void RenderSettingsTab::showLensTitle(int preset)
{
    if (preset >= 0 && preset < 7)
        lensMenu_->setCaption(kLensTitles[preset], false, false);
}

// Accepts two forms of text. "#35" is a custom focal length and gives the caption "35 mm"; a plain
// number is a preset, so "3" selects index 4 and shows "Normal". Text that does not begin with a
// number reads as 0, which is Orthographic. Null and numbers outside 0 to 6 change nothing.
void RenderSettingsTab::showLensType(const char* text)
{
    if (!text)
        return;
    if (text[0] == '#') {
        char title[64];
        std::snprintf(title, sizeof title, "%d mm", std::atoi(text + 1));
        lensMenu_->setCaption(title, false, false);
        return;
    }
    int p = std::atoi(text);
    if (p < 0 || p > 6)
        return;
    // Steps over the separator at index 1; the title lookup below takes the step back.
    if (p != 0)
        ++p;
    lensMenu_->selectIndex(p);
    // Set after the selection, so that the menu shows the short title in place of the full item
    // text.
    showLensTitle(p == 0 ? 0 : p - 1);
}

void RenderSettingsTab::onViewsMenu(int value)
{
    if (value < 0)
        return;
    DimenCameraViewList* views = CameraViews();
    if (!views)
        return;
    // Translates the order of the menu items into the view numbers of the camera list: the item
    // after kViewFront has offset 1 and selects view 4. The range from kViewFront to kViewTop must
    // not exceed the eight entries.
    static const int kPresets[8] = {0, 4, 6, 5, 7, 1, 2, 3};
    if (value >= kViewFront && value <= kViewTop)
        views->selectView(kPresets[value - kViewFront], true);
    else if (value == kViewFitAll)
        views->fitAll(true);
    else if (value == kViewFitSelected)
        views->fitSelected();
    else if (value == kViewSaveView)
        saveViewAs();
    else if (value > kViewStoredBase)
        views->selectView(9 + value - kViewStoredBase, true);
    // Reached for each value that is not negative, also when saving a view was cancelled.
    if (DimenPreviewController* controller = CurrentPreviewController())
        controller->requestPreviewRedraw();
}

// Asks for a name and stores the current view under it. A cancelled dialog or an empty name stores
// nothing.
void RenderSettingsTab::saveViewAs()
{
    DimenCameraViewList* views = CameraViews();
    if (!views)
        return;
    qrTextEntryDialog ask(172, this, "Please name this view:", 1004, 1003, "", "");
    char name[256] = {0};
    if (ask.runForText(name) != 0 || !name[0])
        return;
    // The old view is deleted before the new one is added, so the name stays unique. Any answer
    // other than 1, the "Yes" button, leaves the old view in place.
    if (views->findView(name)) {
        if (AlertDialog(this, "That name is in use. Do you want to replace this view?", "Yes", "No", nullptr, 0,
                        nullptr) != 1)
            return;
        views->deleteView(name);
    }
    views->addView(name);
    // The effect controls panel has a views menu of its own, so both menus are refilled after a
    // change to the list.
    refreshViewsMenu();
    EditorApp* app = theApp();
    if (app && app->effectControlsPanel)
        app->effectControlsPanel->refillViewsMenu();
}

void RenderSettingsTab::onLensMenu(int value)
{
    if (value < 0)
        return;
    DimenCameraViewList* views = CameraViews();
    // The preset is the distance from the first lens command: kRenderLensOrthographic + 3 is
    // preset 3, Normal. The test relies on kRenderLensOther lying above the preset values.
    if (value >= kRenderLensOrthographic && value < kRenderLensOther) {
        if (views)
            views->selectLensPreset(value - kRenderLensOrthographic, true);
        showLensTitle(value - kRenderLensOrthographic);
    } else if (value == kRenderLensOther) {
        openLensDialog();
    }
    if (DimenPreviewController* controller = CurrentPreviewController())
        controller->requestPreviewRedraw();
}

// Returns true when the dialog was accepted. On a cancel the lens and the caption stay as they
// were.
bool RenderSettingsTab::openLensDialog()
{
    DimenCameraViewList* views = CameraViews();
    LensDialogResult result;
    // The dialog starts from the active lens cut to whole millimetres, or from 0 without a camera
    // list. It is given a pointer to result, so result has to outlive it.
    result.focalLength = views ? static_cast<int>(views->activeLens()) : 0;
    DimenLensDialog* dialog = Made(new (std::nothrow) DimenLensDialog(qrRect(0, 0, 190, 115), "", &result));
    RunModalLoop(dialog->hwnd());
    delete dialog;
    if (!result.accepted)
        return false;
    if (DimenPreviewController* controller = CurrentPreviewController())
        controller->requestPreviewRedraw();
    if (views)
        views->setCustomLens(result.focalLength, true);
    char title[64];
    std::snprintf(title, sizeof title, "%d mm", result.focalLength);
    lensMenu_->setCaption(title, false, false);
    return true;
}

// Changes the shown size and leaves the render size alone. If one unit comes to 300 pixels, a
// width of 1920 is shown as 6.4. A factor that is not positive cannot be divided by, and the pixel
// size is then shown as it is.
void RenderSettingsTab::convertShownSize(int unit, double dpi)
{
    DimenRenderView* view = RenderView();
    if (!view)
        return;
    double w = 0, h = 0;
    view->getRenderSize(&w, &h);
    double pw = 0, ph = 0;
    // Pixels into the unit: the factor of one unit into pixels, inverted.
    double one = 1.0, oneH = 1.0;
    DimenRenderView::convertRenderSize(unit, 0, dpi, &one, &oneH, &pw, &ph);
    shownWidth_ = one > 0 ? w / one : w;
    shownHeight_ = oneH > 0 ? h / oneH : h;
}

// Command values 10537 to 10540 stand for units 0 to 3, so 10539 is unit 2. Other values are
// ignored.
void RenderSettingsTab::onSizeUnits(int value)
{
    DimenRenderView* view = RenderView();
    if (!view || value < 10537 || value > 10540)
        return;
    const int unit = value - 10537;
    view->setRenderResolution(unit);
    double w = 0, h = 0;
    view->getRenderSize(&w, &h);
    // Holds both sides within 1 to 4096 pixels, so a size of 5000 by 0.5 becomes 4096 by 1 before
    // it is stored and converted.
    w = w < 1 ? 1 : w > kLargestSide ? kLargestSide : w;
    h = h < 1 ? 1 : h > kLargestSide ? kLargestSide : h;
    view->setRenderSize(w, h);
    convertShownSize(unit, view->getRenderDPI());
}

void RenderSettingsTab::onCameraFit(int value)
{
    // The camera record keeps no fit setting: the command saves the current view only.
    if (value < 10542 || value > 10544)
        return;
    if (DimenCameraViewList* views = CameraViews())
        views->saveCurrentView();
}

// Turns the two command ids into field settings 0 and 1.
void RenderSettingsTab::onFieldDominance(int id)
{
    DimenRenderView* view = RenderView();
    if (view && (id == 10534 || id == 10535))
        view->setRenderFields(id - 10534);
}

// Accepts a decimal number from lowest to highest, both ends included. Otherwise it shows the
// permitted range and leaves *out untouched, and the caller puts the focus back in the field.
bool RenderSettingsTab::readField(const char* text, double lowest, double highest, const char* what, double* out)
{
    double value = 0;
    if (ReadTypedDecimal(text, &value) && value >= lowest && value <= highest) {
        *out = value;
        return true;
    }
    char message[128];
    std::snprintf(message, sizeof message, "Render %s must be between %d and %d", what, static_cast<int>(lowest),
                  static_cast<int>(highest));
    AlertDialog(this, message, "OK", nullptr, nullptr, 0, nullptr);
    return false;
}

void RenderSettingsTab::onPictureWell(int wellId)
{
    // A picture chosen for a well of the page becomes the scene's background media; an
    // emptied well removes it.
    EditorApp* app = theApp();
    if (!app || !app->sceneManager)
        return;
    // Looks for the well among the page's children by id. The cast skips other kinds of control
    // that might carry the same id, and without a match the media stay unchanged.
    for (int i = 0; i < childCount(); ++i) {
        qrPictureWell* well = dynamic_cast<qrPictureWell*>(child(i));
        if (!well || well->childId() != wellId)
            continue;
        const FilePath* path = well->path();
        // A well counts as filled only when it has both a path and a picture, since the thumbnail
        // is made from the picture.
        if (path && well->picture()) {
            qrBitmap* thumbnail = new (std::nothrow) qrBitmap(well->picture(), 0, 0);
            if (!thumbnail)
                ThrowOutOfMemory();
            // The scene manager takes the thumbnail (its media keep a copy).
            app->sceneManager->setBackgroundMedia(path->cStr(), thumbnail);
        } else {
            app->sceneManager->setBackgroundMedia(nullptr, nullptr);
        }
        return;
    }
}

// Takes whole numbers from 1 to 30000. A rejected entry leaves the DPI alone and returns the focus
// to the field for correction.
void RenderSettingsTab::onDpiField(qrEditField* field, const char* text)
{
    long dpi = 0;
    if (!ReadTypedInteger(text, 1, kLargestDpi, &dpi)) {
        char message[128];
        std::snprintf(message, sizeof message, "Render DPI must be between %d and %d", 1, kLargestDpi);
        AlertDialog(this, message, "OK", nullptr, nullptr, 0, nullptr);
        if (field)
            field->setFocus(nullptr);
        return;
    }
    if (DimenRenderView* view = RenderView()) {
        view->setRenderDPI(static_cast<double>(dpi));
        // The length of a unit in pixels may depend on the DPI, so the shown size is worked out
        // again although the pixel size is the same.
        convertShownSize(view->getRenderResolution(), view->getRenderDPI());
    }
    // Writes the number back as it was understood, which replaces the user's own spelling of it.
    if (field) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%ld", dpi);
        field->setText(shown);
    }
}

// Changes one side of the render size and passes the other through unchanged.
void RenderSettingsTab::onSizeField(int id, int value, qrEditField* field, const char* text)
{
    if (value != 1 && value != 2)
        return;
    double typed = 0;
    if (!readField(text, 1, kLargestSide, id == kRenderWidthField ? "width" : "height", &typed)) {
        if (field)
            field->setFocus(nullptr);
        return;
    }
    DimenRenderView* view = RenderView();
    if (!view)
        return;
    double w = 0, h = 0;
    // The present size is read first because setRenderSize takes both sides together. The typed
    // number is in the shown unit: at 300 pixels to the unit, 6.4 is stored as 1920.
    view->getRenderSize(&w, &h);
    double one = 1.0, oneH = 1.0, pw = 0, ph = 0;
    DimenRenderView::convertRenderSize(view->getRenderResolution(), 0, view->getRenderDPI(), &one, &oneH, &pw,
                                       &ph);
    (id == kRenderWidthField ? w : h) = typed * one;
    view->setRenderSize(w, h);
    convertShownSize(view->getRenderResolution(), view->getRenderDPI());
}

void RenderSettingsTab::onRenderWhat(int value, qrPopupMenu* menu)
{
    DimenRenderView* view = RenderView();
    if (!view || value < 0)
        return;
    // The menu supplies a second value, which becomes the field setting; without a menu it is 0.
    int second = 0;
    if (menu)
        menu->value(&second);
    view->setRenderWhat(value);
    view->setRenderFields(second);
}

// The settings are read by item position, so the order of the eight items is fixed, and a shorter
// menu is ignored.
void RenderSettingsTab::onGuidesMenu(qrPopupMenu* menu)
{
    DimenRenderView* view = RenderView();
    if (!view || !menu || menu->count() < 8)
        return;
    // The current grid height is handed back so that switching the ground plane does not alter it.
    view->setGroundPlane(menu->isChecked(0), view->getDrawState()->gridHeight);
    view->setRenderAlphaCheckers(menu->isChecked(1));
    view->setRenderActionSafe(menu->isChecked(2));
    view->setRenderTitleSafe(menu->isChecked(3));
    view->setRenderLowerThird(menu->isChecked(4));
    view->setRenderUpperThird(menu->isChecked(5));
    view->setRender12FieldGrid(menu->isChecked(6));
    view->setRender4x3Inside16x9(menu->isChecked(7));
}

void RenderSettingsTab::onMotionBlurMenu(int value, qrPopupMenu* menu)
{
    EditorApp* app = theApp();
    DimenTrackManager* tracks = app ? app->trackManager : nullptr;
    SceneX* scene = app && app->sceneManager ? app->sceneManager->getScene() : nullptr;
    if (!tracks || !scene)
        return;
    // The undo record covers the scene's animation globals and has to be made before the pass
    // count changes.
    RecordUndoForItem(scene->getAnimGlobals());
    int passes = tracks->motionBlurPasses();
    // -1 opens the dialog for a number of the user's own, values from 0 up are the count itself,
    // and other negative values change nothing. After the dialog, 16 is selected in the menu
    // because it is one of the choices, while 10 leaves the selection as it is.
    if (value == -1) {
        if (askMotionBlurPasses(this, &passes)) {
            tracks->setMotionBlurPasses(passes);
            for (int choice : kPassChoices)
                if (menu && choice == passes)
                    menu->selectItem(passes);
        }
    } else if (value >= 0) {
        tracks->setMotionBlurPasses(value);
    }
}

// The cast is unchecked and relies on the scene manager returning an ImageMap from
// backgroundImageMap.
void RenderSettingsTab::onBackgroundTiming()
{
    // The movie timing of the background media, when there is one.
    EditorApp* app = theApp();
    if (app && app->sceneManager)
        if (SceneItem* map = app->sceneManager->backgroundImageMap())
            OpenTextureOptions(static_cast<ImageMap*>(map));
}

// Sends each control's event to its handler. It returns false for known and unknown ids alike;
// handled decides only whether the preview is redrawn.
bool RenderSettingsTab::onCommand(qrEvent& event)
{
    const int id = event.id();
    const int value = event.value();
    DimenRenderView* view = RenderView();
    EditorApp* app = theApp();
    // At most one of these two is set, depending on which control sent the event. The handlers
    // therefore accept null, and text stays empty when the sender is not an edit field.
    qrEditField* field = dynamic_cast<qrEditField*>(event.target());
    qrPopupMenu* menu = dynamic_cast<qrPopupMenu*>(event.target());
    char text[256] = {0};
    if (field)
        field->getText(text);
    bool handled = true;
    switch (id) {
    case kRenderViewsMenu:
        onViewsMenu(value);
        // The pose is recorded after the view has changed, so it is the new camera position that
        // counts.
        if (value >= 0 && app && app->trackManager)
            app->trackManager->recordPoseAdjustment(true, false, false, nullptr, false, true);
        break;
    case kRenderLensMenu: onLensMenu(value); break;
    case kRenderAntiAliasMenu:
        // A negative value is not a level and is kept from the view; the similar cases below test
        // for the same reason.
        if (value >= 0 && view)
            view->setAntiAliasLevel(value);
        break;
    case kRenderBackgroundSwatch:
        if (view)
            view->setBackgroundQrColor(backgroundSwatch_->color());
        break;
    case kRenderAlphaBox:
        if (view)
            view->setUseAlphaMask(alphaChannelBox_->isChecked());
        break;
    case kPictureWellChanged: onPictureWell(value); break;
    case kRenderBackgroundMediaBox:
        // The use-media check box: its state says whether renders lie over the background media.
        if (qrCheckBox* box = dynamic_cast<qrCheckBox*>(event.target()))
            if (view)
                view->setUseBackgroundMedia(box->isChecked());
        break;
    case kRenderDpiField: onDpiField(field, text); break;
    case kRenderWidthField:
    case kRenderHeightField: onSizeField(id, value, field, text); break;
    case kRenderPixelAspectMenu:
        if (value >= 0 && view)
            view->setPixelAspectPreset(value);
        break;
    case kRenderMethodMenu:
        if (value >= 0 && view)
            view->setRenderMethod(value);
        break;
    case kRenderWhatMenu: onRenderWhat(value, menu); break;
    case kRenderGuidesMenu: onGuidesMenu(menu); break;
    case kRenderMotionBlurMenu: onMotionBlurMenu(value, menu); break;
    case kRenderBackgroundOptions:
    case kRenderBackgroundTiming: onBackgroundTiming(); break;
    case kRenderSizeUnitMenu: onSizeUnits(value); break;
    case kRenderCameraFitMenu: onCameraFit(value); break;
    default: handled = false; break;
    }
    if (handled)
        if (DimenPreviewController* controller = CurrentPreviewController())
            controller->requestPreviewRedraw();
    return false;
}

// The background is painted first because it would otherwise cover the tab outline.
bool RenderSettingsTab::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    paintBackground(dc);
    DrawTabPageOutline(dc, client, 0, 23);
    return false;
}
