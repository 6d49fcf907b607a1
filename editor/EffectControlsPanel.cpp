/*
 * Builds the preview and the control row, and turns the controls' events into calls on the current
 * editor's managers. Events arrive in onCommand, which picks a handler by control id and asks for
 * at most one redraw after the switch; onSets asks for its own. The three pop-up menus occupy one
 * rectangle, and showPopup swaps them with shownPopup_ as the record of the visible one.
 * shownSetValue_ holds the set menu's current value, so that the menu can return to it after an
 * entry that is an action and not a set. The managers are fetched through theApp() when needed and
 * checked for null.
 */
#include "editor/EffectControlsPanel.h"

#include <cstdio>
#include <new>

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenLightManager.h"
#include "document/DimenSceneManager.h"
#include "document/ItemNames.h"
#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "editor/DimenHelpDialog.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenToolPalette.h"
#include "editor/DimenViewerWindow.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "editor/ObjectCreationCommand.h"
#include "editor/UIStrings.h"
#include "images/ImageCache.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// An artwork import with this result leaves the selection, the set menu and the picture as they
// were; every other result counts as an import done.
const int kCancelled = 209;
const int kRowTop = 240;
// The three menus share this place, x 90 to 172, which is why only one of them may be shown at a
// time.
const int kMenuLeft = 90, kMenuWidth = 82, kRowHeight = 17;

// Channels run from 0 to 65535 and are scaled to 0 to 1, so 65535 becomes 1.0; alpha is fixed at
// opaque.
ColorRGBA PaletteColour(qrColor colour)
{
    return ColorRGBA(colour.red() / 65535.0f, colour.green() / 65535.0f, colour.blue() / 65535.0f, 1.0f);
}

DimenRenderView* RenderView()
{
    EditorApp* app = theApp();
    return app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
}

// The request goes to the editor's registered preview controller, which need not be the one this
// panel owns.
void RequestPreviewRedraw()
{
    EditorApp* app = theApp();
    if (app && app->previewController)
        app->previewController->requestPreviewRedraw();
}

}  // namespace

EffectControlsPanel::EffectControlsPanel(const qrRect& frame, qrWindow* parent, bool menuPlacement,
                                         const qrColor* background)
    : DimenPaneBase(frame, parent),
      backgroundColour_(background ? *background : qrColor(8)),
      layerMapNumbers_(0, 10)
{
    setBackgroundColor(backgroundColour_);
    // The destructor does not run for an object whose constructor throws, so the catch block has
    // to free the controller itself before passing the failure on.
    try {
        controller_ = Made(new (std::nothrow) DimenPreviewController(this, this, qrRect(9, 4, 309, 204), this,
                                                                     true, PaletteColour(backgroundColour_)));
        controller_->viewer->setDrawInWindow(false);
        controller_->toolPalette->setFrame(qrRect(8, 214, 311, 236));
        importButton_ = makeButton(8, kRowTop, 72, kRowHeight, kPanelImport, 334, 335, 0);
        viewsMenu_ = makeMenu(kPanelViews, menuPlacement);
        setsMenu_ = makeMenu(kPanelSets, menuPlacement);
        lightsMenu_ = makeMenu(kPanelLights, menuPlacement);
        helpButton_ = makeButton(181, kRowTop, 18, 16, kPanelHelp, 326, 325, 326);
        helpButton_->setOff();
        addCaption(qrRect(207, kRowTop, 243, kRowTop + 14), this, "Update:", 0, 4, &backgroundColour_, true);
        updateCameraButton_ = makeButton(245, kRowTop, 18, 16, kPanelUpdateCamera, 327, 328, 355);
        updateLightsButton_ = makeButton(269, kRowTop, 18, 16, kPanelUpdateLights, 329, 330, 336);
        setUpButton_ = makeButton(293, kRowTop, 18, 16, kPanelSetUp, 337, 338, 0);

        const char* viewsTitle = getUIString(70);
        viewsMenu_->setCaption(viewsTitle ? viewsTitle : "Views...", false, false);
        refillViewsMenu();
        setsMenu_->addItem("None selected", kSetNoneValue);
        // Set n is stored as value n + 1, because value 1 means no set. The second limit keeps the
        // sets clear of the recenter value 18: the last possible set is 16, with value 17. Since
        // the sets are added straight after the first item, set n also sits at index n, and
        // showObjectSet depends on that.
        for (int n = 1; n < SetSlotCount && n < kSetRecenterValue - 1; ++n) {
            char text[32];
            std::snprintf(text, sizeof text, "Set %d", n);
            setsMenu_->addItem(text, n + 1);
        }
        setsMenu_->addSeparator();
        setsMenu_->addItem("Recenter Pivot", kSetRecenterValue);
        setsMenu_->hide();
        lightsMenu_->addItem("Light 1", 1);
        lightsMenu_->addItem("Light 2", 2);
        lightsMenu_->addItem("Light 3", 3);
        lightsMenu_->selectIndex(0);
        lightsMenu_->hide();
        // The views menu is the one not hidden above, so it is recorded directly as the visible
        // one.
        shownPopup_ = viewsMenu_;
        showObjectSet(0);
    } catch (...) {
        delete controller_;
        controller_ = nullptr;
        throw;
    }
}

EffectControlsPanel::~EffectControlsPanel()
{
    EditorApp* app = theApp();
    // The editor's pointer is cleared before the controller is deleted, or it would dangle.
    // Another controller registered there in the meantime is left alone.
    if (app && app->previewController == controller_)
        app->previewController = nullptr;
    delete controller_;
    // The controls go in the reverse order of their making.
    qrWindow* made[] = {setUpButton_, updateLightsButton_, updateCameraButton_, helpButton_,
                        lightsMenu_,  setsMenu_,           viewsMenu_,          importButton_};
    for (qrWindow* w : made)
        delete w;
    deleteDressing();
}

// The size is turned into corner coordinates. The highlighted state reuses the normal picture and
// the pressed state the on picture; a disabled number of 0 sets no disabled picture.
qrBitmapButton* EffectControlsPanel::makeButton(int x, int y, int w, int h, int id, int normal, int on,
                                                int disabled)
{
    qrBitmapButton* b = Made(new (std::nothrow) qrBitmapButton(qrRect(x, y, x + w, y + h), this, id, 0));
    b->setNormalBitmap(normal);
    b->setOnBitmap(on);
    b->setHighlightBitmap(normal);
    b->setPressedBitmap(on);
    if (disabled)
        b->setDisabledBitmap(disabled);
    return b;
}

qrPopupMenu* EffectControlsPanel::makeMenu(int id, bool menuPlacement)
{
    return Made(new (std::nothrow)
                    qrPopupMenu(qrRect(kMenuLeft, kRowTop, kMenuLeft + kMenuWidth, kRowTop + kRowHeight), this, id,
                                false, false, false, nullptr, menuPlacement));
}

// The menus are searched along with the plain buttons, so kPanelViews finds the views menu. An id
// that no control has gives null.
qrBitmapButton* EffectControlsPanel::button(int id)
{
    qrBitmapButton* all[] = {importButton_, helpButton_, updateCameraButton_, updateLightsButton_,
                             setUpButton_,  viewsMenu_,  setsMenu_,           lightsMenu_};
    for (qrBitmapButton* b : all)
        if (b && b->childId() == id)
            return b;
    return nullptr;
}

void EffectControlsPanel::refillViewsMenu()
{
    EditorApp* app = theApp();
    if (app && app->cameraViews)
        app->cameraViews->buildViewMenu(viewsMenu_);
}

// Asking for the visible menu again does nothing unless force is set, which hides and shows it
// once more.
void EffectControlsPanel::showPopup(qrPopupMenu* menu, bool force)
{
    if (menu == shownPopup_ && !force)
        return;
    if (shownPopup_)
        shownPopup_->hide();
    shownPopup_ = menu;
    shownPopup_->show();
}

void EffectControlsPanel::showObjectModePage(bool force, bool)
{
    showPopup(setsMenu_, force);
}

void EffectControlsPanel::showLightModePage(bool force, bool)
{
    showPopup(lightsMenu_, force);
}

void EffectControlsPanel::showCameraModePage(bool force, bool)
{
    // The list is rebuilt before the menu appears, so that it shows the views as they are now.
    refillViewsMenu();
    showPopup(viewsMenu_, force);
}

void EffectControlsPanel::setCameraEditable(bool editable)
{
    DimenToolPalette* palette = controller_->toolPalette;
    palette->enableCameraModeButton(editable);
    if (editable) {
        updateCameraButton_->enable();
        viewsMenu_->enable();
    } else {
        updateCameraButton_->disable();
        viewsMenu_->disable();
        // The palette must not stay in a mode that is being withdrawn. Object mode is selected
        // whatever mode was on, even light mode.
        palette->selectMode(kCommandObjectMode, true, false);
    }
    palette->setCameraModeAllowed(editable);
}

void EffectControlsPanel::setLightsEditable(bool editable)
{
    DimenToolPalette* palette = controller_->toolPalette;
    palette->enableLightModeButton(editable);
    if (editable) {
        updateLightsButton_->enable();
        lightsMenu_->enable();
    } else {
        updateLightsButton_->disable();
        lightsMenu_->disable();
        // As with the camera, withdrawing the lights puts the palette in object mode whichever
        // mode it was in.
        palette->selectMode(kCommandObjectMode, true, false);
    }
    palette->setLightModeAllowed(editable);
}

void EffectControlsPanel::showObjectSet(int set)
{
    // A set that the menu does not list (a name made on a newer host or by hand) would select
    // another item: it shows as no set.
    if (set < 0 || set + 1 >= kSetRecenterValue || setsMenu_->indexOfValue(set + 1) != set)
        set = 0;
    // The set number serves as the index and set + 1 as the value: set 3 is item 3 with value 4.
    // Set 17 never gets here as itself, as its value would be 18, the recenter entry.
    setsMenu_->selectIndex(set);
    shownSetValue_ = set + 1;
    char text[256] = {0};
    if (setsMenu_->nameOfValue(shownSetValue_, text))
        setsMenu_->setCaption(text, false, false);
}

// Brings the menu and the object manager's selection in line with the set picked in the preview;
// zero or less means none. The object manager receives the picked number itself, even where the
// menu cannot list it and shows no set.
void EffectControlsPanel::syncObjectSet()
{
    EditorApp* app = theApp();
    const int picked = controller_->pickedSet;
    if (picked <= 0) {
        showObjectSet(0);
        if (app && app->objectManager)
            app->objectManager->selectObjectSet(0);
    } else {
        showObjectSet(picked);
        if (app && app->objectManager)
            app->objectManager->selectObjectSet(picked);
    }
    controller_->toolPalette->redraw();
}

bool EffectControlsPanel::onKeyDown(qrEvent& event)
{
    controller_->handleKey(event);
    // The event is reported as not handled, whatever the controller did with it.
    return false;
}

bool EffectControlsPanel::onDestroy(qrEvent&)
{
    return false;
}

bool EffectControlsPanel::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    qrBrush brush(backgroundColour_);
    // The background goes first, since it covers the whole pane, and the viewer's border is drawn
    // over it, one pixel outside the viewer's frame.
    dc.fillRect(client, brush);
    qrRect frame;
    controller_->viewer->getFrame(frame);
    const qrRect grown(frame.left() - 1, frame.top() - 1, frame.right() + 1, frame.bottom() + 1);
    dc.drawRect(grown);
    qrColor grey(7);
    qrPen shadow(1, &grey);
    shadow.select(dc);
    // Grey lines replace the right and bottom edges of the border and leave its top and left edges
    // as drawn.
    dc.moveTo(grown.right(), grown.top() + 1);
    dc.lineTo(grown.right(), grown.bottom());
    dc.lineTo(grown.left() + 1, grown.bottom());
    // The pen is destroyed before the device context, so it has to be deselected first.
    shadow.deselect();
    return false;
}

void EffectControlsPanel::onViews(int value)
{
    if (value < 0 || viewsMenu_->isDisabled())
        return;
    EditorApp* app = theApp();
    DimenCameraViewList* views = app ? app->cameraViews : nullptr;
    if (views) {
        // Translates the position in the menu into the view list's own numbering: the value after
        // kViewFront, for example, selects view 4. The table needs an entry for each value from
        // kViewFront to kViewTop.
        static const int kPresets[8] = {0, 4, 6, 5, 7, 1, 2, 3};
        if (value >= kViewFront && value <= kViewTop)
            views->selectView(kPresets[value - kViewFront], true);
        else if (value > kViewStoredBase)
            views->selectView(value - 10514, true);
        else if (value == kViewFitAll)
            views->fitAll(true);
        else if (value == kViewFitSelected)
            views->fitSelected();
    }
    refillViewsMenu();
}

void EffectControlsPanel::onSets(int value)
{
    if (value < 0)
        return;
    EditorApp* app = theApp();
    DimenObjectManager* objects = app ? app->objectManager : nullptr;
    SceneX* scene = CurrentScene();
    if (value == kSetNoneValue) {
        if (objects)
            objects->clearSelection();
        showObjectSet(0);
    } else if (value == kSetRecenterValue || value == kSetRecenterCurrentValue) {
        if (value == kSetRecenterValue && scene)
            CenterPivotOnSelectedGroups(scene, false);
        else if (value == kSetRecenterCurrentValue && objects)
            objects->recenterParentGroupPivot();
        // Recentering is an action, so the menu goes back to the set shown before: a shown value
        // of 4 gives set 3 again.
        showObjectSet(shownSetValue_ - 1);
        RequestPreviewRedraw();
    } else if (objects) {
        objects->selectObjectSet(value - 1);
    }
}

void EffectControlsPanel::onObjectCommand(int value)
{
    RunObjectCreationCommand(value);
    // The command may have changed the selection, so the menu and the object manager are set back
    // to the preview's picked set.
    syncObjectSet();
}

void EffectControlsPanel::runSetUpWindow()
{
    EditorApp* app = theApp();
    if (!app)
        return;
    FlushImageCache();
    DimenRenderView* view = RenderView();
    // Only flat (style 0) against not flat is remembered. Without a view this is false.
    const bool flatBefore = view && view->getDrawState()->shadingStyle == 0;
    app->runGuarded();
    // The view is fetched again because the pointer from before the window ran may no longer be
    // the current one.
    view = RenderView();
    // The style is put back only if flatness changed: flat before and shaded now calls
    // setDrawStyle(true). A change between two styles other than 0 is kept.
    if (view && (view->getDrawState()->shadingStyle == 0) != flatBefore)
        view->setDrawStyle(flatBefore);
    syncObjectSet();
}

bool EffectControlsPanel::onCommand(qrEvent& event)
{
    EditorApp* app = theApp();
    const int value = event.value();
    bool redraw = false;
    switch (event.id()) {
    case kPanelImport:
        if (app && app->objectManager && app->objectManager->importIllustratorFile(1, 0, nullptr) != kCancelled) {
            app->objectManager->selectObjectSet(0);
            syncObjectSet();
            redraw = true;
        }
        break;
    case kPanelObjectCommand:
        onObjectCommand(value);
        redraw = true;
        break;
    case kPanelViews:
        onViews(value);
        redraw = true;
        break;
    case kPanelSets: onSets(value); break;
    case kPanelLights:
        if (value < 0 || !app || !app->previewController || lightsMenu_->isDisabled())
            break;
        // Values 1 to 3 pass through as the light index and anything else becomes 0, so 4 gives 0.
        if (app->previewController->sceneController)
            app->previewController->sceneController->setLightIndex(value >= 1 && value <= 3 ? value : 0);
        break;
    case kPanelHelp: {
        DimenHelpDialog* help = Made(new (std::nothrow)
                                         DimenHelpDialog(qrRect(0, 0, 633, 376), "Dimensiator Help", 1077));
        // The loop blocks until the dialog is finished, and only then may the dialog be deleted.
        RunModalLoop(help->hwnd());
        delete help;
        break;
    }
    case kPanelUpdateCamera:
        // With no set-up scene to copy from, the camera stays as it is, though a redraw is still
        // requested.
        if (app && app->cameraViews && app->setUpCameraScene)
            app->cameraViews->copyActiveCameraFrom(app->setUpCameraScene);
        redraw = true;
        break;
    case kPanelUpdateLights:
        if (app && app->lightManager && app->setUpCameraScene)
            app->lightManager->copyLightsFrom(app->setUpCameraScene);
        redraw = true;
        break;
    case kPanelSetUp:
        runSetUpWindow();
        redraw = true;
        break;
    default: break;
    }
    if (redraw)
        RequestPreviewRedraw();
    return false;
}
