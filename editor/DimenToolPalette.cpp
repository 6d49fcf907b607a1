/*
 * Keeps one mode button and one tool button lit and passes the choice on to the preview
 * controller. Clicks arrive in onCommand and calls from other code in setModeAndTool; both go
 * through selectMode and selectTool, which light the button, tell the controller and, for a mode,
 * switch the owning pane's page. A mode also decides which tools are enabled, so it has to be
 * applied before the tool. The display-style button stands apart: its state is written to
 * preferences and the render view, and syncDisplayStyle reads it back from there. onPaint draws
 * the help line from the button under the pointer and the current mode.
 */
#include "editor/DimenToolPalette.h"

#include <new>

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "editor/DimenPaneBase.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/EffectControlsPanel.h"
#include "render/DimenRenderView.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrTriStateButton.h"

namespace {

const int kButtonWidth = 24;
const int kButtonHeight = 22;
// The pane's help line sits above the buttons.
const int kHelpLineHeight = 13;

// A button shows its help text while the pointer is over it.
bool Hovering(qrControl* c)
{
    if (!c || !c->helpEnabled() || !c->isHovering() || c->isHidden())
        return false;
    // The hover flag alone is not enough: the pointer must also lie in the button's rectangle,
    // both in screen coordinates. Right and bottom edges are excluded, so of two buttons that
    // touch, only one can match.
    POINT p{0, 0};
    GetCursorPos(&p);
    RECT r{0, 0, 0, 0};
    GetWindowRect(c->hwnd(), &r);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// isPanel_ is set in the initialiser list because makeButton reads it for the row's height and for
// whether a button gets help text. In a panel the row starts at 0, otherwise at 13 below the help
// line, so a button there spans 13 to 35.
DimenToolPalette::DimenToolPalette(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller,
                                   bool isPanel, const qrColor* background)
    : DimenTabBase(&frame, parent),
      controller_(controller),
      backgroundColour_(background ? *background : qrColor(8)),
      isPanel_(isPanel)
{
    setBackgroundColor(backgroundColour_);
    cameraModeButton_ = makeButton(0, kCommandCameraMode, 104, 103, 356, "Camera Mode");
    lightModeButton_ = makeButton(24, kCommandLightMode, 110, 108, 312, "Light Mode");
    objectModeButton_ = isPanel ? makeButton(48, kCommandObjectMode, 313, 314, 0, "Object Mode")
                                : makeButton(48, kCommandObjectMode, 109, 107, 0, "Object Mode");
    const int y = isPanel ? 0 : kHelpLineHeight;
    displayStyleButton_ = new (std::nothrow)
        qrTriStateButton(qrRect(85, y, 85 + kButtonWidth, y + kButtonHeight), this, kCommandDisplayStyle);
    if (!displayStyleButton_)
        ThrowOutOfMemory();
    displayStyleButton_->setState0Bitmap(114);
    displayStyleButton_->setState1Bitmap(1021);
    displayStyleButton_->setState2Bitmap(208);
    displayStyleButton_->setState(0);
    if (!isPanel)
        displayStyleButton_->setHelpText("3D Display Style");
    tumbleButton_ = makeButton(122, kCommandTumble, 127, 115, 128, "Tweak Objects By Tumbling");
    rollButton_ = makeButton(146, kCommandRoll, 122, 123, 121, "Tweak Objects By Rolling");
    trackButton_ = makeButton(170, kCommandTrack, 116, 117, 207, "Tweak Objects By Tracking");
    dollyButton_ = makeButton(194, kCommandDolly, 119, 120, 118, "Tweak Objects By Dollying");
    scaleButton_ = makeButton(218, kCommandScale, 125, 126, 124, "Tweak Objects By Scaling");
    selectionButton_ = makeButton(255, kCommandSelection, 132, 130, 322, "Selection Tool");
    zoomButton_ = makeButton(279, kCommandZoom, 170, 190, 316, "Zoom Tool");
    // The starting pair is lit directly, without selectMode or selectTool, so neither the
    // controller nor the pane hears of it here. A later refresh sends both on, since it forces the
    // selection.
    currentModeButton_ = cameraModeButton_;
    currentToolButton_ = tumbleButton_;
    cameraModeButton_->setOn();
    tumbleButton_->setOn();
}

// Deletes the buttons in the reverse order of their making, while the panel they are children of
// still exists.
DimenToolPalette::~DimenToolPalette()
{
    qrWindow* buttons[] = {zoomButton_,       selectionButton_, scaleButton_,     dollyButton_,
                           trackButton_,      rollButton_,      tumbleButton_,    displayStyleButton_,
                           objectModeButton_, lightModeButton_, cameraModeButton_};
    for (qrWindow* b : buttons)
        delete b;
}

// The same bitmap serves for on and pressed, and 0 for disabled leaves that bitmap unset. Throws
// when the button can't be allocated, so callers never get null.
qrBitmapButton* DimenToolPalette::makeButton(int x, int id, int normal, int on, int disabled, const char* help)
{
    const int y = isPanel_ ? 0 : kHelpLineHeight;
    qrBitmapButton* b = new (std::nothrow)
        qrBitmapButton(qrRect(x, y, x + kButtonWidth, y + kButtonHeight), this, id, 0);
    if (!b)
        ThrowOutOfMemory();
    b->setNormalBitmap(normal);
    b->setOnBitmap(on);
    b->setPressedBitmap(on);
    if (disabled)
        b->setDisabledBitmap(disabled);
    if (!isPanel_)
        b->setHelpText(help);
    return b;
}

// Answers the common window type because the display-style button is a qrTriStateButton while the
// others are qrBitmapButtons; callers cast according to the id they passed.
qrWindow* DimenToolPalette::button(int id)
{
    switch (id) {
    case kCommandCameraMode: return cameraModeButton_;
    case kCommandLightMode: return lightModeButton_;
    case kCommandObjectMode: return objectModeButton_;
    case kCommandDisplayStyle: return displayStyleButton_;
    case kCommandTumble: return tumbleButton_;
    case kCommandRoll: return rollButton_;
    case kCommandTrack: return trackButton_;
    case kCommandDolly: return dollyButton_;
    case kCommandScale: return scaleButton_;
    case kCommandSelection: return selectionButton_;
    case kCommandZoom: return zoomButton_;
    default: return nullptr;
    }
}

int DimenToolPalette::selectedMode() const
{
    return currentModeButton_ == objectModeButton_ ? 0 : currentModeButton_ == lightModeButton_ ? 2 : 1;
}

int DimenToolPalette::selectedTool() const
{
    // The index is the tool number, which differs from the order on screen: scale is the fifth
    // tool button but number 6. This order must match kToolIds in setModeAndTool and the numbers
    // in selectTool. 7 means that no tool button is current.
    const qrBitmapButton* order[] = {tumbleButton_,    rollButton_, trackButton_, dollyButton_,
                                     selectionButton_, zoomButton_, scaleButton_};
    for (int t = 0; t < 7; ++t)
        if (order[t] == currentToolButton_)
            return t;
    return 7;
}

int DimenToolPalette::displayStyleState() const
{
    return displayStyleButton_->state();
}

// The pane is looked for two levels up; without a grandparent the effect-controls panel stands in.
// The answer can be null or something other than a DimenPaneBase, in which case selectMode skips
// the page change.
qrWindow* DimenToolPalette::owningPane()
{
    qrWindow* p = parent();
    if (p && p->parent())
        return p->parent();
    EditorApp* app = theApp();
    return app ? app->effectControlsPanel : nullptr;
}

void DimenToolPalette::setModeAndTool(int mode, int tool, bool onlyIfEnabled, bool force)
{
    // The mode goes first because it enables and disables tools, so the test below sees the state
    // of the new mode. For example, switching from camera to mode 2 with tool 6 and onlyIfEnabled
    // lights the light button, finds scale disabled and returns with tumble as the tool.
    if (mode != -1)
        selectMode(mode == 0   ? kCommandObjectMode
                   : mode == 2 ? kCommandLightMode
                               : kCommandCameraMode,
                   force, false);
    static const int kToolIds[7] = {kCommandTumble,    kCommandRoll, kCommandTrack, kCommandDolly,
                                    kCommandSelection, kCommandZoom, kCommandScale};
    // An out-of-range tool falls back to tumble. For -1 this id serves only the enabled test,
    // since selectTool is then skipped.
    const int id = tool >= 0 && tool < 7 ? kToolIds[tool] : kCommandTumble;
    if (onlyIfEnabled && static_cast<qrControl*>(button(id))->isDisabled())
        return;
    if (tool != -1)
        selectTool(id, false);
    syncDisplayStyle();
}

void DimenToolPalette::refresh()
{
    // Forced, because the buttons are already current and an unforced call would return before
    // reaching the controller. Light mode resets the tool to tumble, so the tool button must be
    // read after the mode has been applied.
    selectMode(currentModeButton_->childId(), true, false);
    selectTool(currentToolButton_->childId(), true);
    syncDisplayStyle();
}

void DimenToolPalette::syncDisplayStyle()
{
    EditorApp* app = theApp();
    DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
    DimenEditorPrefs* prefs = app ? app->prefs : nullptr;
    if (pane && prefs) {
        // The preference to read depends on whose viewer this palette drives: the set-up pane's
        // own controller uses the set-up setting, others the ECW one. Textures on gives state 1
        // and wins over the shading style, which otherwise decides between 2 (shading style 0) and
        // 0.
        const bool ours = pane->previewController() == controller_;
        if ((ours && prefs->getShowTexturesSetup()) || (!ours && prefs->getShowTexturesECW())) {
            displayStyleButton_->setState(1);
            return;
        }
    }
    DimenRenderView* view = app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
    displayStyleButton_->setState(view && view->getDrawState()->shadingStyle == 0 ? 2 : 0);
}

// others covers roll, track, dolly, selection and zoom together. The mode and display-style
// buttons are not touched.
void DimenToolPalette::enableTools(bool tumble, bool others, bool scale)
{
    qrControl* rest[] = {rollButton_, trackButton_, dollyButton_, selectionButton_, zoomButton_};
    tumble ? tumbleButton_->enable() : tumbleButton_->disable();
    for (qrControl* c : rest)
        others ? c->enable() : c->disable();
    scale ? scaleButton_->enable() : scaleButton_->disable();
}

void DimenToolPalette::selectMode(int buttonId, bool force, bool notify)
{
    // Must be read before setCurrentModeButton below replaces the current button; otherwise
    // leaving light mode would go unnoticed and the current object would not be updated.
    const bool fromLight = currentModeButton_ == lightModeButton_;
    DimenPaneBase* pane = dynamic_cast<DimenPaneBase*>(owningPane());
    EditorApp* app = theApp();
    switch (buttonId) {
    case kCommandCameraMode:
        // Choosing the mode that is already lit ends here unless forced, so the page, the
        // controller and the tools stay as they are.
        if (!setCurrentModeButton(cameraModeButton_, false) && !force)
            return;
        if (pane)
            pane->showCameraModePage(notify, fromLight);
        if (controller_)
            controller_->setViewerMode(1);
        // Scaling is off in camera mode whatever the flag says; cameraModeAllowed_ governs the
        // remaining tools.
        enableTools(cameraModeAllowed_, cameraModeAllowed_, false);
        if (controller_)
            controller_->applyViewerTool(false);
        if (fromLight && app && app->objectManager)
            app->objectManager->updateCurrentObject();
        break;
    case kCommandLightMode:
        if (!setCurrentModeButton(lightModeButton_, false) && !force)
            return;
        // The last argument is true only when coming from another mode; a forced call while light
        // mode is current passes false.
        if (pane)
            pane->showLightModePage(notify, !fromLight);
        if (controller_)
            controller_->setViewerMode(2);
        enableTools(lightModeAllowed_, false, false);
        // Tumble is the one tool light mode can enable, so it becomes current here. The controller
        // is told tool 0 even if tumble was already lit.
        setCurrentToolButton(tumbleButton_, false);
        if (controller_)
            controller_->setViewerTool(0);
        break;
    case kCommandObjectMode:
        if (!setCurrentModeButton(objectModeButton_, false) && !force)
            return;
        if (pane)
            pane->showObjectModePage(notify, fromLight);
        if (controller_)
            controller_->setViewerMode(0);
        // Object mode enables all the tools; the two allowed flags have no say here.
        enableTools(true, true, true);
        if (controller_)
            controller_->applyViewerTool(false);
        if (fromLight && app && app->objectManager)
            app->objectManager->updateCurrentObject();
        break;
    default: break;
    }
}

// An id outside the table does nothing. A disabled tool is not refused here; setModeAndTool makes
// that test when asked to.
void DimenToolPalette::selectTool(int buttonId, bool force)
{
    static const struct {
        int id;
        int tool;
    } kTools[] = {{kCommandTumble, 0}, {kCommandRoll, 1},      {kCommandTrack, 2}, {kCommandDolly, 3},
                  {kCommandScale, 6},  {kCommandSelection, 4}, {kCommandZoom, 5}};
    for (const auto& t : kTools) {
        if (t.id != buttonId)
            continue;
        // The cast holds because the table lists only tools whose buttons are qrBitmapButtons.
        if (!setCurrentToolButton(static_cast<qrBitmapButton*>(button(buttonId)), false) && !force)
            return;
        if (controller_)
            controller_->setViewerTool(t.tool);
        return;
    }
}

// Answers whether the lit button was set anew, and changes only the buttons: telling the
// controller is the caller's task. b must not be null.
bool DimenToolPalette::setCurrentToolButton(qrBitmapButton* b, bool force)
{
    if (!force && b == currentToolButton_)
        return false;
    // Off comes before on, so that a forced call with the button already current still leaves it
    // lit.
    if (currentToolButton_)
        currentToolButton_->setOff();
    currentToolButton_ = b;
    b->setOn();
    return true;
}

bool DimenToolPalette::setCurrentModeButton(qrBitmapButton* b, bool force)
{
    if (!force && b == currentModeButton_)
        return false;
    if (currentModeButton_)
        currentModeButton_->setOff();
    currentModeButton_ = b;
    b->setOn();
    return true;
}

// Decides whether camera mode enables its tools, not whether its button can be pressed. If camera
// mode is current it is applied again, forced, so the tools change at once; otherwise the flag
// takes effect at the next switch to it.
void DimenToolPalette::setCameraModeAllowed(bool allowed)
{
    if (allowed == cameraModeAllowed_)
        return;
    cameraModeAllowed_ = allowed;
    if (currentModeButton_ == cameraModeButton_)
        selectMode(kCommandCameraMode, true, false);
}

void DimenToolPalette::setLightModeAllowed(bool allowed)
{
    if (allowed == lightModeAllowed_)
        return;
    lightModeAllowed_ = allowed;
    // Applying light mode again also sets the tool back to tumble.
    if (currentModeButton_ == lightModeButton_)
        selectMode(kCommandLightMode, true, false);
}

void DimenToolPalette::enableCameraModeButton(bool on)
{
    on ? cameraModeButton_->enable() : cameraModeButton_->disable();
}

void DimenToolPalette::enableLightModeButton(bool on)
{
    on ? lightModeButton_->enable() : lightModeButton_->disable();
}

bool DimenToolPalette::onCommand(qrEvent& event)
{
    const int id = event.id();
    const int value = event.value();
    // Tested before any id, so hovering never selects a mode or moves the focus.
    if (value == kNotifyHelpHover) {
        // The help line follows the pointer at once; the buttons are painted again over the page.
        redraw();
        paintNow(false);
        for (int i = 0; i < childCount(); ++i)
            child(i)->paintNow(false);
        return false;
    }
    EditorApp* app = theApp();
    const bool doubleClick = value == kNotifyDoubleClick;
    if (id >= kCommandCameraMode && id <= kCommandObjectMode) {
        // A double click both forces and notifies, so it reaches the pane even when the mode is
        // already lit; a single click on a lit mode changes nothing.
        selectMode(id, doubleClick, doubleClick);
        if (id == kCommandObjectMode && app && app->effectControlsPanel && controller_)
            app->effectControlsPanel->showObjectSet(controller_->pickedSet);
    } else if (id == kCommandDisplayStyle) {
        // The state is advanced first, and everything below follows the new one: state 1 turns
        // textures on, 2 turns them off and sets the draw style, 0 turns both off. A windowless
        // palette writes the ECW and Comp preferences together, a windowed one only the set-up
        // preference.
        displayStyleButton_->cycleState();
        const bool panel = isWindowless();
        DimenRenderView* view = app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
        DimenEditorPrefs* prefs = app ? app->prefs : nullptr;
        const int state = displayStyleButton_->state();
        if (view)
            view->setDrawStyle(false);
        if (prefs) {
            if (panel) {
                prefs->setShowTexturesECW(state == 1);
                prefs->setShowTexturesComp(state == 1);
            } else {
                prefs->setShowTexturesSetup(state == 1);
            }
        }
        if (state == 2 && view)
            view->setDrawStyle(true);
        if (controller_)
            controller_->requestPreviewRedraw();
    } else if (id >= kCommandTumble && id <= kCommandZoom) {
        // Double clicks have their own meaning here: selection selects all objects, but only in a
        // windowed palette, and zoom fits all views. In these two cases selectTool is not called.
        // Other clicks choose the tool.
        if (doubleClick && id == kCommandSelection && !isWindowless()) {
            if (app && app->objectManager) {
                app->objectManager->selectAll(true);
                app->objectManager->updateCurrentObject();
            }
            if (controller_)
                controller_->requestPreviewRedraw();
        } else if (doubleClick && id == kCommandZoom) {
            if (app && app->cameraViews)
                app->cameraViews->fitAll(true);
            if (!isWindowless() && controller_)
                controller_->requestPreviewRedraw();
        } else {
            selectTool(id, false);
        }
    }
    // A click may have moved the keyboard focus, so a windowed palette gives it to the set-up pane
    // after every command except hovering.
    if (!isWindowless() && app && app->setUpPane)
        SetFocus(app->setUpPane->hwnd());
    return false;
}

bool DimenToolPalette::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrRect client;
    getClientRect(client);
    qrBrush brush(backgroundColour_);
    dc.fillRect(client, brush);
    paintBackground(dc);
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(dc);
    // Each text runs from its x to the client's right edge. The selection and zoom texts start
    // left of their buttons, 234 against 255 and 251 against 279, which gives them more width.
    auto text = [&](int x, const char* s) {
        dc.drawTextTransparent(s, qrRect(x, client.top(), client.right(), client.bottom()), DT_TOP | DT_LEFT,
                               true);
    };
    const int mode = selectedMode();
    for (qrControl* b : {static_cast<qrControl*>(cameraModeButton_), static_cast<qrControl*>(lightModeButton_),
                         static_cast<qrControl*>(objectModeButton_)})
        if (Hovering(b))
            text(0, b->helpText());
    static const char* const kCameraTexts[4] = {"Camera Tumble", "Camera Roll", "Camera Track", "Camera Dolly"};
    qrControl* cameraTools[4] = {tumbleButton_, rollButton_, trackButton_, dollyButton_};
    // The buttons' own help speaks of tweaking objects, which fits only object mode. Camera mode
    // uses these texts instead, light mode has one for tumble alone, and object mode further down
    // shows the buttons' own help, scale included.
    for (int k = 0; k < 4; ++k) {
        if (!Hovering(cameraTools[k]))
            continue;
        if (mode == 1)
            text(122, kCameraTexts[k]);
        else if (mode == 2 && k == 0)
            text(122, "Light Tumble");
    }
    if (mode == 0)
        for (qrControl* b : {cameraTools[0], cameraTools[1], cameraTools[2], cameraTools[3],
                             static_cast<qrControl*>(scaleButton_)})
            if (Hovering(b))
                text(122, b->helpText());
    if (Hovering(displayStyleButton_))
        text(62, displayStyleButton_->helpText());
    if (Hovering(selectionButton_))
        text(234, selectionButton_->helpText());
    if (Hovering(zoomButton_))
        text(251, zoomButton_->helpText());
    // The font must leave the device context before it is destroyed at the end of the method,
    // since GDI does not allow a selected font to be deleted.
    font.deselect();
    return true;
}
