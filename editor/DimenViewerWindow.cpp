/*
 * Routes a mouse gesture from press to release to the target that the preview controller names,
 * with buttonDown_, moved_ and pressPoint_ carrying its state between events. Painting shows
 * either a held bitmap or a new picture from the render view, and redraw() throws the held one
 * away first. A swatch drag runs through dragEnter, then dragOver, then drop or dragLeave:
 * dragEnter settles dropKind_ and dropDock_, and the later steps branch on them. If Space is down
 * at the press, a temporary tool is swapped in, and the release must swap the saved one back.
 */
#include "editor/DimenViewerWindow.h"

#include <cstdlib>
#include <cstring>

#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenLightingStyleManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/SwatchKinds.h"
#include "document/SwatchLibraryViews.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "editor/EffectControlsPanel.h"
#include "document/ItemNames.h"
#include "editor/ProfileView.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrButton.h"
#include "toolkit/qrDC.h"

namespace {

// One flag for every viewer: a paint that arrives during another returns at once.
bool gPainting = false;

// After a pick in the panel's viewer: the picked set, else the set whose group is the first
// selected item, else (no selection) set 0.
void ShowPickedSet(EffectControlsPanel* panel, DimenPreviewController* controller)
{
    // A number above zero was written by endDrag() at this release and wins over the selection;
    // onMouseUp clears pickedSet before that call, so an earlier pick cannot linger.
    if (controller->pickedSet > 0) {
        panel->showObjectSet(controller->pickedSet);
        return;
    }
    SceneX* scene = GLCurrentScene();
    SceneItem* first = scene ? scene->firstSelected() : nullptr;
    if (!first) {
        panel->showObjectSet(0);
        return;
    }
    // If the first selected item is not an object set's group, neither the panel nor pickedSet
    // changes, and the panel goes on showing what it had.
    if (IsObjectSetGroupName(first->name())) {
        controller->pickedSet = ObjectSetNumber(first->name());
        panel->showObjectSet(controller->pickedSet);
    }
}

// The viewer's stock background: stock colour 0, grey 0xE500.
const float kStockGrey = static_cast<float>(0xE500) / 65535.0f;
// The off-screen render's flags; bit 0 draws the ground plane.
const int kOffscreenFlags = 0xFFEF;
const int kPixelsBeforeMoved = 5;

// Can be null, so callers test the result before they draw or change settings.
DimenRenderView* View()
{
    return GLSceneManagerView();
}

// The cast gives null for a null source and for a control that is not a swatch bin, so callers
// need just one test.
DimenSwatchBin* SwatchSource(qrButton* source)
{
    return dynamic_cast<DimenSwatchBin*>(source);
}

DimenMaterialPaletteTab* PaletteTab()
{
    EditorApp* app = theApp();
    return app && app->setUpPane ? app->setUpPane->materialPaletteTab() : nullptr;
}

}  // namespace

// The controller is kept as a plain pointer and never deleted here. The event handlers use it
// without a null check, so it must be non-null and must outlive the viewer's last event.
DimenViewerWindow::DimenViewerWindow(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller)
    : qrWindow(frame, parent, "", true, false, false, false), controller_(controller)
{
}

// The held frame belongs to the viewer and is freed with it. The render view does not, so it loses
// just its window context.
DimenViewerWindow::~DimenViewerWindow()
{
    dropHeldFrame();
    if (DimenRenderView* view = View())
        view->deleteViewContext();
}

// Copies 17 characters and the terminating zero without a length check, so the caller's buffer
// needs room for at least 18.
void DimenViewerWindow::className(char* buffer)
{
    std::strcpy(buffer, "DimenViewerWindow");
}

// WS_CLIPSIBLINGS keeps this window's drawing out of sibling windows that overlap it.
DWORD DimenViewerWindow::style()
{
    return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
}

// Takes ownership and frees the previous frame first, so the new pointer must not be the one
// already held. It calls invalidate() and update() itself, because redraw() would drop the frame
// before it was ever shown.
void DimenViewerWindow::holdFrame(qrBitmap* frame)
{
    dropHeldFrame();
    heldFrame_ = frame;
    invalidate();
    update();
}

void DimenViewerWindow::dropHeldFrame()
{
    delete heldFrame_;
    heldFrame_ = nullptr;
}

void DimenViewerWindow::resetView()
{
    dropHeldFrame();
    if (DimenRenderView* view = View()) {
        view->setDrawStyle(false);
        // The grey comes to 58624 / 65535, about 0.895, in all three channels, with full opacity.
        view->setBackgroundColor(ColorRGBA(kStockGrey, kStockGrey, kStockGrey, 1.0f));
    }
    invalidate();
}

// The held frame has to go before the paint, or onPaint would show the old picture again. A
// windowless viewer has no window of its own to update, so it is just invalidated.
void DimenViewerWindow::redraw()
{
    ++redrawCount_;
    dropHeldFrame();
    invalidate();
    if (!isWindowless())
        update();
}

qrPoint DimenViewerWindow::dropPoint(qrButton* source, const qrEvent& event)
{
    qrPoint p = event.point();
    if (source) {
        qrRect from, to;
        source->getRectInRoot(from);
        getRectInRoot(to);
        // Adds the distance between the two controls' origins in the root. With the source at
        // (400, 100), the viewer at (50, 40) and the event at (5, 5), the result is (355, 65).
        // Without a source the point is returned unchanged.
        p.offset(from.left() - to.left(), from.top() - to.top());
    }
    return p;
}

// Used by both a mouse release and a swatch drop. The drag is ended before editResult() is asked,
// and the interval and kind are handed on as they come, including the starting values -1 and 0 if
// editResult() leaves them alone.
void DimenViewerWindow::finishProfileEdit()
{
    ProfileView* view = controller_->profileView;
    if (!view)
        return;
    view->endDrag();
    int interval = -1, kind = 0;
    view->editResult(&interval, &kind);
    EditorApp* app = theApp();
    if (app && app->objectManager)
        app->objectManager->applyProfileViewMaterial(interval, kind, false);
}

// A windowless viewer gets its points relative to the root, so its own origin is subtracted; with
// a window of its own the event's point is already local.
qrPoint DimenViewerWindow::localPoint(const qrEvent& event)
{
    qrPoint p = event.point();
    if (isWindowless()) {
        qrRect r;
        getRectInRoot(r);
        p.offset(-r.left(), -r.top());
    }
    return p;
}

// Looks at the keys once, at the press, so pressing or letting go of Space in mid-drag does not
// change the tool. spaceOverride_ is set last and tells onMouseUp that there is something to
// restore.
void DimenViewerWindow::beginSpaceTool()
{
    const bool space = IsSpaceKeyDown(), ctrl = IsControlKeyDown(), alt = IsAltKeyDown();
    spaceOverride_ = false;
    if (!space)
        return;
    if (controller_->isProfileMode()) {
        // savedMode_ does double duty: in profile mode it holds the profile tool's code, otherwise
        // the viewer mode, with savedTool_ beside it.
        savedMode_ = controller_->profileToolCode;
        controller_->setProfileTool(ctrl ? 3 : 4);
    } else {
        savedMode_ = controller_->viewerMode;
        savedTool_ = controller_->viewerTool;
        controller_->setViewerMode(ViewerCamera);
        // Ctrl and Alt together must be tested first, since either test alone would also match the
        // pair. Space alone gives the track tool.
        controller_->setViewerTool(ctrl && alt ? ToolRoll : ctrl ? ToolDolly : alt ? ToolTumble : ToolTrack);
    }
    spaceOverride_ = true;
}

// Tests profile mode again to know what savedMode_ means, so the controller must not enter or
// leave profile mode between press and release.
void DimenViewerWindow::endSpaceTool()
{
    if (controller_->isProfileMode()) {
        controller_->setProfileTool(savedMode_);
    } else {
        controller_->setViewerMode(savedMode_);
        controller_->setViewerTool(savedTool_);
    }
    spaceOverride_ = false;
}

bool DimenViewerWindow::onMouseDown(qrEvent& event)
{
    DimenToolPalette* palette = controller_->toolPalette;
    // A press in a mode the palette does not allow ends here, before buttonDown_ is set, so the
    // moves that follow are ignored too.
    if ((controller_->viewerMode == ViewerCamera && palette && !palette->cameraModeAllowed()) ||
        (controller_->viewerMode == ViewerLight && palette && !palette->lightModeAllowed()))
        return false;
    beginSpaceTool();
    const qrPoint p = localPoint(event);
    // While Space is held, Ctrl and Alt have already chosen the temporary tool. Passed on as well
    // they would count twice, as DragManipulator::operationFor() also switches the operation on
    // Ctrl.
    const bool ctrl = spaceOverride_ ? false : event.ctrl();
    const bool alt = spaceOverride_ ? false : event.alt();
    buttonDown_ = true;
    switch (controller_->mouseTarget) {
    case TargetSceneManipulator:
        if (controller_->sceneController)
            controller_->sceneController->beginDrag(p.x(), p.y(), event.shift(), ctrl, alt, alt);
        bandStart_ = p;
        break;
    case TargetProfileView:
        if (controller_->profileView)
            controller_->profileView->beginDrag(p.x(), p.y(), event.shift());
        break;
    case TargetProfileCamera:
        if (controller_->profileController)
            controller_->profileController->beginDrag(p.x(), p.y(), event.shift(), ctrl, alt, alt);
        break;
    default: break;
    }
    redraw();
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // window; onMouseUp gives the capture back.
    capture();
    moved_ = false;
    pressPoint_ = p;
    return false;
}

bool DimenViewerWindow::onMouseMove(qrEvent& event)
{
    if (!buttonDown_ || !controller_->toolActive)
        return false;
    const qrPoint p = localPoint(event);
    const bool ctrl = spaceOverride_ ? false : event.ctrl();
    const bool alt = spaceOverride_ ? false : event.alt();
    switch (controller_->mouseTarget) {
    case TargetSceneManipulator:
        // A true result from drag() asks for a selection band. It is just noted here and drawn by
        // the next onPaint, over the finished picture; a compact controller's viewer shows no
        // band.
        if (controller_->sceneController &&
            controller_->sceneController->drag(p.x(), p.y(), event.shift(), ctrl, alt, alt, false) &&
            !controller_->compact) {
            bandEnd_ = p;
            bandPending_ = true;
        }
        break;
    case TargetProfileView:
        if (controller_->profileView)
            controller_->profileView->drag(p.x(), p.y());
        break;
    case TargetProfileCamera:
        if (controller_->profileController)
            controller_->profileController->drag(p.x(), p.y(), event.shift(), ctrl, alt, alt, false);
        break;
    default: break;
    }
    controller_->requestPreviewRedraw();
    if (!moved_ && std::abs(p.x() - pressPoint_.x()) > kPixelsBeforeMoved &&
        std::abs(p.y() - pressPoint_.y()) > kPixelsBeforeMoved)
        moved_ = true;
    return false;
}

bool DimenViewerWindow::onMouseUp(qrEvent& event)
{
    // The user's own tool comes back before the drag is ended. DragManipulator copied its mode and
    // tool at the press, so the choice of operation for the running drag is not affected.
    if (spaceOverride_)
        endSpaceTool();
    const qrPoint p = localPoint(event);
    (void)p;
    buttonDown_ = false;
    EditorApp* app = theApp();
    const int target = controller_->mouseTarget;
    switch (target) {
    case TargetProfileView:
        finishProfileEdit();
        redraw();
        break;
    case TargetProfileCamera:
        if (controller_->profileController)
            controller_->profileController->endDrag(false, nullptr, false, false);
        redraw();
        break;
    case TargetSceneManipulator:
        if (controller_->compact) {
            // The effect-controls panel's viewer picks object sets and shows the picked one.
            controller_->pickedSet = 0;
            // Asks endDrag() to pick whole object sets and write the number into pickedSet, which
            // ShowPickedSet() reads straight afterwards.
            if (controller_->sceneController)
                controller_->sceneController->endDrag(true, &controller_->pickedSet, event.alt(), isWindowless());
            if (app && app->effectControlsPanel)
                ShowPickedSet(app->effectControlsPanel, controller_);
        } else if (controller_->sceneController) {
            controller_->sceneController->endDrag(false, nullptr, event.alt(), false);
        }
        controller_->requestPreviewRedraw();
        if (app && app->setUpPane)
            app->setUpPane->lightingViewFollows(
                controller_->sceneController ? controller_->sceneController->camera() : nullptr);
        break;
    default: break;
    }
    releaseCapture();
    // Runs after the drag has ended, so the selection made by a click or band is complete. A scene
    // drag that counted as moved skips it unless the pick tool is on.
    if (target == TargetSceneManipulator && (!moved_ || controller_->viewerTool == ToolPick) && app &&
        app->objectManager)
        app->objectManager->updateCurrentObject();
    if (app && app->cameraViews)
        app->cameraViews->saveCurrentView();
    // Hands the keyboard to the set-up pane. Without one the argument is null, which in Win32
    // leaves no window with the focus.
    SetFocus(app && app->setUpPane ? app->setUpPane->hwnd() : nullptr);
    return false;
}

// Opens the text block behind the first selected item for editing. Each link from item to object,
// profile and block may be missing, and any gap ends the chain with no action.
bool DimenViewerWindow::onDoubleClick(qrEvent&)
{
    if (isWindowless())
        return false;
    SceneX* scene = GLCurrentScene();
    SceneItem* item = scene ? scene->firstSelected() : nullptr;
    // A selected group stands for its first child; an empty group stays as it is and then normally
    // fails the cast to ObjectX.
    if (item && item->kind() == kItemGroup) {
        SceneNode* node = static_cast<SceneNode*>(item);
        if (node->childCount() > 0)
            item = node->child(0);
    }
    ObjectX* object = dynamic_cast<ObjectX*>(item);
    Profile* profile = object ? object->profile() : nullptr;
    SceneItem* block = profile ? profile->textBlockItem() : nullptr;
    EditorApp* app = theApp();
    if (block && app && app->objectManager)
        app->objectManager->editTextBlock(block, false);
    return false;
}

bool DimenViewerWindow::onPaint(qrEvent&)
{
    if (gPainting)
        return true;
    // Clears the flag in its destructor, so each of the returns below lets the next paint through.
    struct Guard {
        Guard() { gPainting = true; }
        ~Guard() { gPainting = false; }
    } guard;
    qrPaintDC dc(this);
    if (heldFrame_) {
        // The frame is one pixel wider and higher than the window it was rendered for.
        qrRect client;
        getClientRect(client);
        // For a client area of 320 by 240 the frame must be 321 by 241. Any other size means the
        // window has changed since the render, so the frame is dropped and the live picture drawn
        // instead.
        if (heldFrame_->width() == client.width() + 1 && heldFrame_->height() == client.height() + 1) {
            heldFrame_->drawAt(dc, 0, 0);
            return true;
        }
        dropHeldFrame();
    }
    DimenRenderView* view = View();
    if (!view)
        return true;
    // Read before the draw aspect is forced to 1, because Restore puts this preset back on the way
    // out; the render view is not the viewer's own and must not keep the change.
    const int preset = view->getPixelAspectPreset();
    view->setDrawPixelAspect(1.0f);
    view->getDrawState()->outputMode = 0;
    EditorApp* app = theApp();
    DimenEditorPrefs* prefs = app ? app->prefs : nullptr;
    if (prefs) {
        // The choice between the two texture settings depends on whether the set-up pane's
        // controller is the current one, not on this viewer's controller_.
        const bool setUp = app->setUpPane && app->setUpPane->previewController() == CurrentPreviewController();
        view->setShowTextures(setUp ? prefs->getShowTexturesSetup() : prefs->getShowTexturesECW());
    }
    struct Restore {
        DimenRenderView* view;
        int preset;
        ~Restore() { view->setPixelAspectPreset(preset); }
    } restore{view, preset};
    if (drawInWindow_) {
        if (!controller_->isProfileMode()) {
            view->drawToWindow(this, 0, nullptr);
        } else {
            // The profile is drawn on white with zero alpha. The scene's background is saved and
            // put back at once, as it lives in the same render view.
            const ColorRGBA background = view->backgroundColor();
            view->setBackgroundColor(ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f));
            view->drawToWindow(this, 3, nullptr);
            view->setBackgroundColor(background);
        }
    } else {
        qrRect client;
        getClientRect(client);
        int flags = kOffscreenFlags;
        // Clearing bit 0 turns 0xFFEF into 0xFFEE; the other bits stay as they are. Without
        // preferences the ground plane is drawn.
        if (prefs && !prefs->getGroundPlaneShown())
            flags &= ~1;
        if (qrBitmap* bitmap = view->drawSnapshotToBitmap(client, 32, flags)) {
            OSVERSIONINFOA version{};
            // GetVersionExA needs the structure's size filled in before the call and fails without
            // it.
            version.dwOSVersionInfoSize = sizeof version;
            GetVersionExA(&version);
            // The render view's rows come bottom first; the NT family's bitmaps are drawn top first.
            if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS)
                bitmap->flipVertical();
            bitmap->drawAt(dc, 0, 0);
            // The second flip undoes the first, so the bitmap is left with its rows in the order
            // in which the view returned it.
            if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS)
                bitmap->flipVertical();
        }
    }
    // Cleared before drawing, so the band appears in one paint per request and vanishes unless
    // another mouse move asks for it again.
    if (bandPending_) {
        bandPending_ = false;
        drawSelectionBand(dc);
    }
    return true;
}

// Sorts the two corners, so the band may be pulled in any direction, then cuts it to the client
// area. In a 300 by 150 client, a band from (120, 80) to (-15, 200) becomes left 0, top 80, right
// 120, bottom 150.
void DimenViewerWindow::drawSelectionBand(qrDC& dc)
{
    qrRect client;
    getClientRect(client);
    int left = bandStart_.x() < bandEnd_.x() ? bandStart_.x() : bandEnd_.x();
    int right = bandStart_.x() < bandEnd_.x() ? bandEnd_.x() : bandStart_.x();
    int top = bandStart_.y() < bandEnd_.y() ? bandStart_.y() : bandEnd_.y();
    int bottom = bandStart_.y() < bandEnd_.y() ? bandEnd_.y() : bandStart_.y();
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > client.width() ? client.width() : right;
    bottom = bottom > client.height() ? client.height() : bottom;
    qrColor red(14);
    qrPen pen(1, &red);
    pen.select(dc);
    dc.drawRect(qrRect(left, top, right, bottom));
    pen.deselect();
}

void DimenViewerWindow::outlineClient(qrDC& dc)
{
    qrRect client;
    getClientRect(client);
    qrColor red(14);
    qrPen pen(1, &red);
    pen.select(dc);
    dc.drawRect(client);
    pen.deselect();
}

// Returns true if the viewer accepts the drag. Scene drops just set dropKind_; profile drops also
// need a dock from 0 to 5, because the profile view takes its material by dock number.
bool DimenViewerWindow::dragEnter(qrButton* source, qrEvent& event)
{
    DimenSwatchBin* bin = SwatchSource(source);
    const int kind = source ? source->dragKind() : 0;
    const int target = controller_->mouseTarget;
    DimenMaterialPaletteTab* palette = PaletteTab();
    if (kind == 1) {
        if (!bin || !bin->swatch())
            return false;
        if (target == TargetSceneManipulator) {
            dropKind_ = 1;
            redraw();
            return true;
        }
        // The profile view: the swatch's dock, or the first empty one for the time of the drag.
        for (int dock = 0; palette && dock < 6; ++dock) {
            // A dock that already holds this swatch is used directly. The first empty dock is
            // noted along the way but stays empty if a later one turns out to hold the swatch.
            DimenSwatch* held = palette->dockSwatch(dock);
            if (held == bin->swatch()) {
                dropKind_ = 2;
                dropDock_ = dock;
                break;
            }
            if (!held && tempDock_ < 0)
                tempDock_ = dock;
        }
        // With the swatch in no dock, it is lent the empty one. If all six are taken, dropKind_ is
        // not set here and no dock is lent.
        if (dropKind_ != 2 && tempDock_ >= 0 && palette) {
            palette->assignDockMaterial(tempDock_, bin->swatch());
            dropKind_ = 2;
            dropDock_ = tempDock_;
        }
    } else if (kind == 2 && (target == TargetProfileView || target == TargetProfileCamera)) {
        dropKind_ = 2;
        // Child ids 10807 to 10812 give docks 0 to 5, so 10810 is dock 3. Ids outside that span
        // are turned away by the range test below.
        dropDock_ = source->childId() - 10807;
    } else if (kind == 3) {
        // Object styles go onto the scene view only.
        if (target != TargetSceneManipulator || !bin || !bin->swatch())
            return false;
        dropKind_ = 3;
        redraw();
        return true;
    } else if (kind == 4) {
        // A lighting style goes onto the scene view only.
        if (target != TargetSceneManipulator || !bin || !bin->swatch())
            return false;
        dropKind_ = 4;
        redraw();
        return true;
    }
    if (dropKind_ == 2 && dropDock_ >= 0 && dropDock_ <= 5) {
        // The profile view takes the dock's material through its drop tool, which shows the
        // interval or face under the pointer.
        controller_->setProfileTool(1);
        if (controller_->profileView) {
            controller_->profileView->setDropMaterial(dropDock_);
            const qrPoint p = dropPoint(source, event);
            controller_->profileView->beginDrag(p.x(), p.y(), false);
        }
        redraw();
        return true;
    }
    // Nothing was accepted, so both fields go back to neutral and a later dragOver does not act on
    // old values.
    dropKind_ = 0;
    dropDock_ = -1;
    return false;
}

bool DimenViewerWindow::dragOver(qrButton* source, qrEvent& event, bool* showDragImage)
{
    if (dropKind_ == 2 && dropDock_ >= 0 && dropDock_ <= 5) {
        if (controller_->profileView) {
            const qrPoint p = dropPoint(source, event);
            controller_->profileView->drag(p.x(), p.y());
        }
        redraw();
        // The profile view gives its own feedback under the pointer, so the drag image is hidden.
        // The pointer may be null when the caller has no interest in it.
        if (showDragImage)
            *showDragImage = false;
        return true;
    }
    if (dropKind_ == 1 || dropKind_ == 3 || dropKind_ == 4) {
        // The outline is drawn straight onto the window, outside onPaint; the redraw() in
        // dragLeave or drop replaces it.
        qrDC dc(this, true);
        outlineClient(dc);
        return true;
    }
    return false;
}

// Cancels the drag. The profile view's drag is ended without finishProfileEdit(), so its result is
// not applied to the selection.
bool DimenViewerWindow::dragLeave(qrButton*, qrEvent&)
{
    if (dropKind_ == 2 && dropDock_ >= 0 && dropDock_ <= 5) {
        if (controller_->profileView)
            controller_->profileView->endDrag();
        controller_->setProfileTool(0);
    }
    dropKind_ = 0;
    dropDock_ = -1;
    redraw();
    // Empties the dock that was noted for this drag, which takes a lent swatch out again.
    if (tempDock_ >= 0)
        if (DimenMaterialPaletteTab* palette = PaletteTab())
            palette->assignDockMaterial(tempDock_, nullptr);
    tempDock_ = -1;
    return true;
}

bool DimenViewerWindow::drop(qrButton* source, qrEvent& event)
{
    EditorApp* app = theApp();
    if (dropKind_ == 2 && dropDock_ >= 0 && dropDock_ <= 5) {
        dropKind_ = 0;
        finishProfileEdit();
        controller_->setProfileTool(0);
        redraw();
        // Forgets the lent dock without emptying it, so after a successful drop the swatch stays
        // there, unlike in dragLeave.
        tempDock_ = -1;
        return true;
    }
    // The drop point in the viewer's coordinates (rows counted from the bottom for the managers).
    const qrPoint p = dropPoint(source, event);
    qrRect client;
    getClientRect(client);
    // In a client 200 high, y 0 becomes row 199 and y 199 becomes row 0.
    const int rowFromBottom = client.height() - 1 - p.y();
    DimenSwatchBin* bin = SwatchSource(source);
    if (dropKind_ == 1) {
        dropKind_ = 0;
        DimenMaterialManager* materials = app ? app->materialManager : nullptr;
        if (materials && bin) {
            materials->dropOnViewer(bin, p.x(), rowFromBottom, client.width(), client.height());
            // Asked after the drop; the palette's docks are refreshed just when something is
            // selected by then.
            SceneX* scene = GLCurrentScene();
            if (scene && scene->selectionCount() > 0)
                materials->refreshPaletteDocks();
        }
        if (app && app->setUpPane)
            app->setUpPane->materialEditorTab()->redrawMaterialBin();
        redraw();
    } else if (dropKind_ == 3) {
        dropKind_ = 0;
        DimenObjectStyleManager* styles = app ? app->objectStyleManager : nullptr;
        auto* style = bin ? dynamic_cast<DimenObjectStyle*>(bin->swatch()) : nullptr;
        if (styles && style) {
            // The style is first offered through applySwatch(). If that returns false, the drop
            // point decides instead, by way of dropOnViewer().
            if (styles->applySwatch(style, event.alt())) {
                if (app->materialManager)
                    app->materialManager->refreshPaletteDocks();
            } else {
                styles->dropOnViewer(style, p.x(), rowFromBottom, client.width(), client.height());
            }
        }
        if (app && app->setUpPane)
            app->setUpPane->objectStyleTab()->redrawStyleBin();
        redraw();
    } else if (dropKind_ == 4) {
        // Dropped outside every bin: the lighting style manager applies the dragged style.
        dropKind_ = 0;
        if (app && app->lightingStyleManager && bin)
            app->lightingStyleManager->dropSwatch(bin, nullptr);
        redraw();
    }
    tempDock_ = -1;
    return true;
}
