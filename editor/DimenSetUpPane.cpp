/*
 * Builds the set-up window's pane and runs its controls, the undo keys, the test render and the
 * Cancel copy of the scene. Three child areas pass their controls' commands up to onCommand, which
 * hands them to the pages, the preview controller or the scene manager. selectTab and showLowerTab
 * decide which page fills the right column and the lower area, and remember it for later mode
 * changes. takeCancelSnapshot has to run before editing starts, and finishCancelSnapshot after the
 * modal loop has ended, when closedWithOK_ is known. The test render runs inside a command, and
 * testRenderRunning_ is how a nested command stops it.
 */
#include "editor/DimenSetUpPane.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "core/errors.h"
#include "animation/DimenTrackManager.h"
#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenProfileToolPalette.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenToolPalette.h"
#include "editor/DimenViewerWindow.h"
#include "editor/EditorApp.h"
#include "editor/DimenAboutDialog.h"
#include "editor/DimenHelpDialog.h"
#include "editor/DimenLightingViewer.h"
#include "editor/DragManipulator.h"
#include "editor/LightAiming.h"
#include "editor/UIStrings.h"
#include "objects/ObjectX.h"
#include "render/DimenRenderView.h"
#include "render/AbortState.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapTabBar.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

const char DimenSetUpPane::kRestoreFailedMessage[] = "The scene could not be restored. A new scene was started.";
const char DimenSetUpPane::kSnapshotMemoryMessage[] =
    "Not enough memory to save current scene. The Cancel button will be unavailable.";

namespace {

// An area of the pane: a window without title that paints its background and hands every command
// to the pane.
class AreaWindow : public qrWindow {
public:
    // Throws when the window cannot be created, so an AreaWindow that exists has a real window
    // behind it. The background is set after create() has succeeded.
    AreaWindow(const qrRect& frame, qrWindow* parent, int bitmap)
        : qrWindow(frame, parent, "", true, false, false, false)
    {
        if (create() != 0)
            ThrowOutOfMemory();
        setBackgroundBitmap(bitmap);
    }
    bool onPaint(qrEvent&) override
    {
        qrPaintDC dc(this);
        paintBackground(dc);
        // The background covers the area's windows: they paint again over it.
        for (int i = 0; i < childCount(); ++i)
            child(i)->invalidate();
        return true;
    }
    // The pages and buttons are children of an area, not of the pane, so without this hop their
    // commands would stop here and never reach the pane's switch.
    bool onCommand(qrEvent& event) override { return parent() ? parent()->onCommand(event) : false; }
};

// The upper limit for a Cancel snapshot. takeCancelSnapshot allocates this much at once, writes
// the scene into it and then trims the block to the part used.
const int kSnapshotSize = 5000000;
const int kOKText = 4;
const int kStopText = 299;
// These two are command numbers sent to the object list page through sendToObjectList; kSelectAll
// below is the value that goes with the select command.
const int kObjectListDelete = 11008;
const int kObjectListSelect = 11017;
const int kSelectAll = 1002;

EditorApp* App()
{
    return theApp();
}

// Null while there is no application object or it has no scene manager, so callers test the result
// before they use it.
DimenSceneManager* Manager()
{
    EditorApp* app = theApp();
    return app ? app->sceneManager : nullptr;
}

// A dynamic_cast of a null pointer gives null, so having no current object counts as "not vector"
// and selectTab then chooses the imported object page.
bool CurrentIsVector()
{
    EditorApp* app = theApp();
    return app && app->objectManager && dynamic_cast<ObjectX*>(app->objectManager->currentObject());
}

// The messages served while a test render runs: paints and the like, the OK button's mouse work
// and commands (its Stop), modifier keys and Ctrl+R. Other input waits in the queue until the
// render is over.
bool ServedDuringTestRender(const MSG& msg, HWND ok)
{
    // False does not discard a message, it leaves it in the queue. Closing and quitting must wait
    // because the renderer is still on the stack below and uses the pane and the scene.
    switch (msg.message) {
    case WM_QUIT:
    case WM_CLOSE:
    case WM_DESTROY: return false;
    // For a control's notification lParam holds the control's window handle. Menu and accelerator
    // commands carry 0 there, so they fail this test and wait.
    case WM_COMMAND: return reinterpret_cast<HWND>(msg.lParam) == ok;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return msg.wParam == VK_CONTROL || msg.wParam == VK_SHIFT || msg.wParam == VK_MENU ||
               (msg.wParam == 'R' && IsControlKeyDown());
    case WM_CHAR:
    case WM_SYSCHAR: return false;
    default: break;
    }
    // The range runs from the first mouse message up to the horizontal wheel. Clicks and moves
    // over other controls wait, so they cannot change the scene in the middle of a render.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= 0x020E)
        return msg.hwnd == ok;
    // The frame's mouse messages (its close box) wait too.
    return msg.message < WM_NCMOUSEMOVE || msg.message > WM_NCMBUTTONDBLCLK;
}

// A plain function because the abort watcher takes a function pointer and a void pointer.
// testRender passes the pane as that pointer, which makes the cast back valid; the two numbers are
// not used.
void FollowTestRender(void* pane, int, int)
{
    static_cast<DimenSetUpPane*>(pane)->serveDuringTestRender();
}

}  // namespace

// Creates the children with empty or provisional frames and leaves the real placing to layout().
// The unnamed last parameter has no effect.
DimenSetUpPane::DimenSetUpPane(const qrRect& frame, const char* title, bool)
    : DimenPaneBase(frame, title, true, false), made_(0, 10)
{
    // A constructor that throws does not get its destructor run, so the catch block below repeats
    // the destructor's clean-up by hand for whatever had been made by then.
    try {
        setBackgroundColor(qrColor(0xC5C5, 0xC5C5, 0xC5C5, qrColor::RGBModel));
        // Turns a failed nothrow new into an exception and records the window in made_. The order
        // of recording matters: deletion goes through made_ backwards, so children go before the
        // areas that are their parents.
        auto keep = [this](auto* w) {
            if (!w)
                ThrowOutOfMemory();
            made_.append(w);
            return w;
        };
        previewArea_ = keep(new (std::nothrow) AreaWindow(qrRect(), this, 1023));
        setUpArea_ = keep(new (std::nothrow) AreaWindow(qrRect(), this, 1022));
        paletteArea_ = keep(new (std::nothrow) AreaWindow(qrRect(), this, 1078));
        const qrColor separatorColours[5] = {
            qrColor(6), qrColor(9), qrColor(0xCCCC, 0xCCCC, 0xCCCC, qrColor::RGBModel), qrColor(4), qrColor(6)};
        for (int k = 0; k < 5; ++k)
            separator_[k] = keep(new (std::nothrow) qrFill(qrRect(), this, separatorColours[k], false));
        // The controller is not put in made_. It is given two of the areas to work in, so both
        // clean-up paths delete it by itself before they delete the areas.
        previewController_ = new DimenPreviewController(previewArea_, this, qrRect(9, 24, 425, 345), setUpArea_,
                                                        false, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
        viewerFrame_[0] = keep(new (std::nothrow) qrFill(qrRect(), previewArea_, qrColor(6), false));
        viewerFrame_[1] = keep(new (std::nothrow) qrFill(qrRect(), previewArea_, qrColor(4), false));
        scenePreviewTitle_ = keep(new (std::nothrow) qrCheckBox(
            qrRect(8, 3, 103, 20), previewArea_, "Scene Preview", kCommandScenePreview, true, false, nullptr));
        materialSetUpTitle_ = keep(new (std::nothrow)
                                       qrCheckBox(qrRect(107, 3, 202, 20), previewArea_, "Material Set-Up",
                                                  kCommandMaterialSetUp, true, false, nullptr));
        paletteTitle_ = keep(new (std::nothrow) qrCheckBox(qrRect(229, 3, 289, 20), previewArea_, "Palette",
                                                           kCommandPalette, true, false, nullptr));
        const qrRect lower(0, 36, 304, 173);
        renderTab_ = keep(new (std::nothrow) RenderSettingsTab(lower, setUpArea_));
        objectListTab_ = keep(new (std::nothrow) DimenObjectListTab(lower, setUpArea_));
        lightsTab_ = keep(new (std::nothrow) DimenLightsTab(lower, setUpArea_));
        materialPaletteTab_ = keep(new (std::nothrow) DimenMaterialPaletteTab(lower, setUpArea_));
        // The render page is the lower page at the start. It is left out of the list of pages
        // hidden below, so it stays visible and showLowerTab finds it shown.
        currentLowerTab_ = renderTab_;
        const qrRect right(0, 21, 316, 435);
        vectorObjectTab_ = keep(new (std::nothrow) DimenVectorObjectTab(right, paletteArea_));
        importedObjectTab_ = keep(new (std::nothrow) DimenImportedObjectTab(right, paletteArea_));
        materialEditorTab_ = keep(new (std::nothrow) DimenMaterialEditorTab(right, paletteArea_));
        objectStyleTab_ = keep(new (std::nothrow) DimenObjectStyleTab(right, paletteArea_));
        headerLine_ = keep(new (std::nothrow) qrFill(qrRect(0, 19, 316, 21), paletteArea_, qrColor(6), false));
        lightPropertiesTab_ = keep(new (std::nothrow) DimenLightPropertiesTab(right, paletteArea_));
        lightingStylesTab_ = keep(new (std::nothrow) DimenLightingStylesTab(right, paletteArea_));
        currentLightTab_ = lightPropertiesTab_;
        const qrRect menuFrame(200, 2, 310, 19);
        // Pointers to the four members let one loop create them. Each menu gets its own command as
        // its id, and fillSwatchMenu recognises the menu by that id.
        qrPopupMenu** menus[4] = {&materialSwatchMenu_, &objectStyleSwatchMenu_, &lightSwatchMenu_,
                                  &lightingStyleSwatchMenu_};
        const int menuCommands[4] = {kCommandMaterialSwatchMenu, kCommandObjectStyleMenu, kCommandLightSwatchMenu,
                                     kCommandLightingStyleMenu};
        for (int k = 0; k < 4; ++k) {
            *menus[k] = keep(new (std::nothrow) qrPopupMenu(menuFrame, paletteArea_, menuCommands[k], false, false,
                                                            false, nullptr, false));
            // The menus are filled after the object style page has been made, because that page is
            // asked which of two wordings one item needs. They stay hidden until selectTab shows
            // the one that belongs to the page in front.
            fillSwatchMenu(*menus[k]);
            (*menus[k])->setCommandMenu(true);
            (*menus[k])->hide();
        }
        // Three tabs serve four pages: tab 0 stands for both the vector and the imported object
        // page, tabs 1 and 2 for the material editor and the object styles.
        objectTabStrip_ = keep(new (std::nothrow)
                                   qrBitmapTabBar(qrRect(5, 4, 196, 19), paletteArea_, kCommandObjectTabStrip));
        objectTabStrip_->addTab(134, 51);
        objectTabStrip_->addTab(135, 70);
        objectTabStrip_->addTab(133, 58);
        lightTabStrip_ = keep(new (std::nothrow)
                                  qrBitmapTabBar(qrRect(0, 4, 192, 19), paletteArea_, kCommandLightTabStrip));
        lightTabStrip_->addTab(187, 49);
        lightTabStrip_->addTab(186, 143);
        lightTabStrip_->hide();
        undoButton_ = keep(new (std::nothrow) qrLabel(qrRect(), setUpArea_, "Undo", kCommandUndo, false, nullptr));
        redoButton_ = keep(new (std::nothrow) qrLabel(qrRect(), setUpArea_, "Redo", kCommandRedo, false, nullptr));
        helpButton_ = keep(new (std::nothrow) qrLabel(qrRect(), setUpArea_, "?", kCommandHelp, false, nullptr));
        cancelButton_ = keep(new (std::nothrow)
                                 qrLabel(qrRect(), setUpArea_, "Cancel", kCommandCancel, false, nullptr));
        okButton_ = keep(new (std::nothrow)
                             qrLabel(qrRect(), setUpArea_, getUIString(kOKText), kCommandOK, false, nullptr));
        // Until this is set, onSize and layout return at once, so size messages that arrive during
        // construction cannot touch members that are still unset. It has to come before the size
        // event sent below.
        built_ = true;
        qrEvent size(this, kEventSize, 0, 0);
        onSize(size);
        DimenTabBase* secondary[] = {objectListTab_,      lightsTab_,         materialPaletteTab_,
                                     vectorObjectTab_,    importedObjectTab_, materialEditorTab_,
                                     lightPropertiesTab_, lightingStylesTab_};
        for (DimenTabBase* page : secondary)
            page->hide();
        if (previewController_->profileToolBar)
            previewController_->profileToolBar->hide();
        objectTabStrip_->setSelectedTab(2);
        // Forced, so that the object style page and its menu go through the full hide and show
        // steps and become the current ones, whatever was visible before.
        selectTab(2, true);
    } catch (...) {
        // Cleared first, so that size messages caused by windows going away do not start a layout
        // over half-deleted children.
        built_ = false;
        delete previewController_;
        previewController_ = nullptr;
        for (int i = made_.count() - 1; i >= 0; --i)
            delete made_.item(i);
        made_.freeAll();
        throw;
    }
}

// Takes things down in dependency order: GL objects, the snapshot if it is still held, the
// controller, then the windows from last made to first. built_ goes false before that so no layout
// runs in between.
DimenSetUpPane::~DimenSetUpPane()
{
    built_ = false;
    releasePreviewTextures();
    if (cancelSnapshot_)
        HostDisposeHandle(cancelSnapshot_);
    // The global pointer is cleared just when it still names this pane's controller, so another
    // pane's controller set in the meantime is left alone. This has to come before the delete, or
    // the pointer would dangle.
    if (CurrentPreviewController() == previewController_)
        SetCurrentPreviewController(nullptr);
    delete previewController_;
    previewController_ = nullptr;
    for (int i = made_.count() - 1; i >= 0; --i)
        delete made_.item(i);
    made_.freeAll();
}

// Gives null for a command that belongs to none of the five buttons; swatchMenu below does the
// same for the four menus.
qrLabel* DimenSetUpPane::button(int command)
{
    switch (command) {
    case kCommandUndo: return undoButton_;
    case kCommandRedo: return redoButton_;
    case kCommandHelp: return helpButton_;
    case kCommandCancel: return cancelButton_;
    case kCommandOK: return okButton_;
    default: return nullptr;
    }
}

qrPopupMenu* DimenSetUpPane::swatchMenu(int command)
{
    switch (command) {
    case kCommandMaterialSwatchMenu: return materialSwatchMenu_;
    case kCommandObjectStyleMenu: return objectStyleSwatchMenu_;
    case kCommandLightSwatchMenu: return lightSwatchMenu_;
    case kCommandLightingStyleMenu: return lightingStyleSwatchMenu_;
    default: return nullptr;
    }
}

// Places the children from the client size W by H: a right column 316 wide, a separator strip 6
// wide, and the rest split into the preview and a lower area 210 high. The sizes are fixed, so
// just the preview grows with the window.
void DimenSetUpPane::layout()
{
    if (!built_)
        return;
    qrRect client;
    getClientRect(client);
    const int W = client.width(), H = client.height();
    previewArea_->setFrame(qrRect(0, 0, W - 322, H - 210));
    setUpArea_->setFrame(qrRect(0, H - 210, W - 322, H));
    paletteArea_->setFrame(qrRect(W - 316, 0, W, H));
    // The widths add up to 6, the gap between the left areas and the palette. With W = 960 the
    // strips start at 638 and the last one ends at 644, where the palette area begins (W - 316).
    const int widths[5] = {1, 1, 2, 1, 1};
    for (int k = 0, x = W - 322; k < 5; x += widths[k], ++k)
        separator_[k]->setFrame(qrRect(x, 0, x + widths[k], H));
    // The viewer keeps 9 pixels to the left and 24 above for the check boxes. With W = 960 it is
    // 626 wide and ends at 635, leaving 3 pixels inside the 638 wide area for the two frame fills,
    // which reach at most 2 past it.
    const int vx = 9, vy = 24, vw = W - 334, vh = H - 236;
    previewController_->viewer->setFrame(qrRect(vx, vy, vx + vw, vy + vh));
    viewerFrame_[0]->setFrame(qrRect(vx - 1, vy - 1, vx + vw + 1, vy + vh + 1));
    viewerFrame_[1]->setFrame(qrRect(vx, vy, vx + vw + 2, vy + vh + 2));
    // Centres the background picture in the lower area. The offset is negative when the picture is
    // wider than the area, which cuts it equally on both sides.
    if (qrBitmap* bitmap = setUpArea_->backgroundBitmap())
        setUpArea_->setBitmapOffset((W - 322 - bitmap->width()) / 2, 0);
    // The left edge that centres the 304 wide pages. With W = 960 it is (638 - 304) / 2 = 167, so
    // the pages span 167 to 471 and the OK button ends at 470. The tool palettes and the button
    // row use the same edge and stay in line with the pages.
    const int L = (W - 322 - 304) / 2;
    previewController_->toolPalette->setFrame(qrRect(L, 1, L + 303, 36));
    if (previewController_->profileToolBar)
        previewController_->profileToolBar->setFrame(qrRect(L, 1, L + 303, 36));
    const qrRect lower(L, 36, L + 304, 173);
    for (qrWindow* page : {static_cast<qrWindow*>(renderTab_), static_cast<qrWindow*>(objectListTab_),
                           static_cast<qrWindow*>(lightsTab_), static_cast<qrWindow*>(materialPaletteTab_)})
        page->setFrame(lower);
    undoButton_->setFrame(qrRect(L, 177, L + 50, 200));
    redoButton_->setFrame(qrRect(L + 58, 177, L + 108, 200));
    helpButton_->setFrame(qrRect(L + 119, 177, L + 141, 200));
    cancelButton_->setFrame(qrRect(L + 152, 177, L + 222, 200));
    okButton_->setFrame(qrRect(L + 233, 177, L + 303, 200));
    headerLine_->setFrame(qrRect(0, 19, 316, 21));
    // The preview's cameras and the profile view follow the viewer's new size.
    if (previewController_->sceneController || previewController_->profileView)
        previewController_->setUpViews();
    EditorApp* app = App();
    if (app && app->cameraViews)
        app->cameraViews->refit();
    invalidate();
}

// A client area below the minimum is not laid out. The outer window is enlarged by the shortfall
// instead, and the resize brings a new size message that passes the test. If the client is 30 too
// narrow but high enough, the window grows by 30 in width and 0 in height.
bool DimenSetUpPane::onSize(qrEvent&)
{
    if (!built_)
        return false;
    qrRect client;
    getClientRect(client);
    if (client.width() < kSetUpMinWidth || client.height() < kSetUpMinHeight) {
        RECT outer{0, 0, 0, 0};
        GetWindowRect(hwnd(), &outer);
        const int growW = client.width() < kSetUpMinWidth ? kSetUpMinWidth - client.width() : 0;
        const int growH = client.height() < kSetUpMinHeight ? kSetUpMinHeight - client.height() : 0;
        SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left + growW, outer.bottom - outer.top + growH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return false;
    }
    layout();
    return false;
}

bool DimenSetUpPane::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return true;
}

// When the window is destroyed while its modal loop still runs, an OK command is sent so that the
// loop gets its end. ending_ keeps this from happening again after OK or Cancel has already ended
// it. closing_ is changed just around the send, because onCommand copies it to closer_.
bool DimenSetUpPane::onDestroy(qrEvent&)
{
    if (ModalLoopRunning() && !ending_) {
        closing_ = SetUpCloser::Destroyed;
        sendEvent(kCommandOK, 0, kEventCommand);
        closing_ = SetUpCloser::Button;
    }
    return false;
}

// Takes the keyboard focus away from whichever control had it, so that the next keys arrive at the
// pane's onKeyDown.
bool DimenSetUpPane::onMouseDown(qrEvent&)
{
    SetFocus(hwnd());
    return true;
}

bool DimenSetUpPane::onMouseUp(qrEvent&)
{
    return true;
}

bool DimenSetUpPane::onMouseMove(qrEvent&)
{
    return true;
}

bool DimenSetUpPane::onKeyUp(qrEvent&)
{
    return false;
}

// Also clears okShowsTest_, so if Ctrl is still down after a test render the next idle() call puts
// "Test" back on the button.
void DimenSetUpPane::setOKCaption(int text)
{
    okShowsTest_ = false;
    okButton_->setCaption(getUIString(text));
}

// Shows what a click on OK would do while Ctrl is held. okShowsTest_ limits the caption change to
// the moment the state changes, and the normal caption returns once both Ctrl and Shift are up.
// During a test render the button keeps its stop caption.
void DimenSetUpPane::idle()
{
    const bool ctrl = IsControlKeyDown(), shift = IsShiftKeyDown();
    if (ctrl && !okShowsTest_ && !testRenderRunning_) {
        okButton_->setCaption("Test");
        okShowsTest_ = true;
    } else if (!ctrl && !shift && okShowsTest_) {
        setOKCaption(kOKText);
    }
}

// Calls the page's handler directly, so the command has been carried out by the time this returns
// and callers can redraw right after it.
void DimenSetUpPane::sendToObjectList(int id, int value)
{
    qrEvent event(objectListTab_, kEventCommand, id, value);
    objectListTab_->onCommand(event);
}

// Can be called for every message: Windows loads the table from the program's resources the first
// time and hands back the loaded one afterwards. It needs no release by the caller.
HACCEL DimenSetUpPane::accelerators() const
{
    return LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(kSetUpAccelerators));
}

// Serves both ways a shortcut can arrive, as a key in onKeyDown and as a command in the Ctrl-key
// range of onCommand. True means the letter was taken, even if there was no manager to act on it.
bool DimenSetUpPane::ctrlKey(int letter, bool shift)
{
    EditorApp* app = App();
    DimenSceneManager* manager = Manager();
    switch (letter) {
    case 'A': sendToObjectList(kObjectListSelect, kSelectAll); return true;
    case 'B':
        previewController_->viewer->setDrawInWindow(!previewController_->viewer->drawInWindow());
        previewController_->viewer->redraw();
        return true;
    case 'F':
        if (app && app->objectManager)
            app->objectManager->importIllustratorFile(true, false, nullptr);
        return true;
    case 'L':
        if (app && app->objectManager)
            app->objectManager->importIllustratorFile(true, true, nullptr);
        return true;
    case 'M': OpenAnimationWindow(); return true;
    case 'N':
        // The two animation calls have to enclose the change of scene: the first lets the timeline
        // go of the old scene's tracks, the second lets it take up the new ones. Opening a project
        // and undoing follow the same pattern.
        AnimationSceneGoing();
        if (manager)
            manager->startSession(nullptr, true, true, false);
        AnimationSceneCame();
        previewController_->applyViewerTool(false);
        previewController_->applyViewerMode(false);
        return true;
    case 'O':
        AnimationSceneGoing();
        if (manager)
            manager->openProject(false);
        AnimationSceneCame();
        previewController_->requestPreviewRedraw();
        return true;
    // The value 1 makes the render command repaint the pane afterwards; with 0 it would skip that
    // while Ctrl is held, as it is here.
    case 'R': sendEvent(kCommandRenderFrame, 1, kEventCommand); return true;
    case 'S':
        if (manager)
            manager->saveProject(true);
        return true;
    case 'Y': redo(); return true;
    case 'Z': shift ? redo() : undo(); return true;
    default: return false;
    }
}

bool DimenSetUpPane::onKeyDown(qrEvent& event)
{
    // Brings the key to one form, a capital letter, before the tests. A control code is turned
    // back by counting from 'A': 2 gives 'A' + 1 = 'B'. This is done with Ctrl held, since
    // otherwise Backspace, which is 8, would become 'H' and miss the delete branch.
    int key = event.key();
    if (key >= 'a' && key <= 'z')
        key = key - 'a' + 'A';
    // With Ctrl held, letters the toolkit leaves as control codes (Ctrl+B is 2) are letters too.
    if (event.ctrl() && key >= 1 && key <= 26)
        key = 'A' + key - 1;
    if (event.ctrl()) {
        if (ctrlKey(key, event.shift()))
            return true;
        // Ctrl with an arrow is swallowed here, so the preview controller's key handler does not
        // see it. Other keys that ctrlKey refused go on to that handler.
        switch (key) {
        case kNavigationKeyBase + VK_LEFT:
        case kNavigationKeyBase + VK_RIGHT:
        case kNavigationKeyBase + VK_UP:
        case kNavigationKeyBase + VK_DOWN: return true;
        default: break;
        }
    } else if (key == kNavigationKeyBase + VK_DELETE || key == kNavigationKeyBase + VK_BACK || key == VK_BACK) {
        sendToObjectList(kObjectListDelete, 0);
        previewController_->requestPreviewRedraw();
        return true;
    }
    // The controller gets the event as it came, with its original key code, not the capital letter
    // worked out above.
    return previewController_->handleKey(event);
}

// Counts the steps first, so an empty history gives a beep and leaves both the timeline and the
// pages untouched. redo() works the same way with the other count.
void DimenSetUpPane::undo()
{
    SceneX* scene = GLCurrentScene();
    int undos = 0, redos = 0;
    GetUndoState(scene, &undos, &redos);
    if (undos <= 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // The timeline's rows let go of the tracks the step may replace.
    AnimationSceneGoing();
    // The pages are brought up to date before the timeline comes back, because afterUndo can
    // itself create and remove object tracks.
    afterUndo(UndoLastStep(scene));
    AnimationSceneCame();
}

void DimenSetUpPane::redo()
{
    SceneX* scene = GLCurrentScene();
    int undos = 0, redos = 0;
    GetUndoState(scene, &undos, &redos);
    if (redos <= 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    AnimationSceneGoing();
    afterUndo(RedoNextStep(scene));
    AnimationSceneCame();
}

// Takes the kind of step that was undone or redone and reloads the pages that show such data.
// Kinds 3 and 10 need just the final preview redraw, kind 11 leaves the current object alone, and
// a kind not listed returns without redrawing.
void DimenSetUpPane::afterUndo(int kind)
{
    EditorApp* app = App();
    DimenObjectManager* objects = app ? app->objectManager : nullptr;
    switch (kind) {
    case 0:
    case 1:
    case 4:
    case 8:
    case 14:
    case 11:
        if (objects)
            objects->updateSetsAndGroups();
        // Objects brought back get the default object track; tracks left without objects go.
        if (app && app->trackManager) {
            app->trackManager->createDefaultObjectTrack();
            app->trackManager->removeEmptyObjectTrack(false);
        }
        // Comes after the sets, groups and tracks have been put right, so the list is built from
        // the state the step left behind.
        objectListTab_->rebuildObjectMenu();
        if (kind != 11 && objects)
            objects->updateCurrentObject();
        break;
    case 3:
    case 10: break;
    case 2: lightsTab_->reselectLight(); break;
    case 5:
    case 7:
        materialEditorTab_->reopenMaterial();
        materialEditorTab_->refillBin();
        materialPaletteTab_->refreshDocks();
        break;
    default: return;
    }
    previewController_->requestPreviewRedraw();
}

// Empties the menu before filling it, so it can be called again for a menu already filled. A menu
// whose id is not one of the four is left as it was.
void DimenSetUpPane::fillSwatchMenu(qrPopupMenu* menu)
{
    // A row with text 0 is a separator. The same command numbers occur in several tables without
    // clashing, because each menu's choice is passed to its own page's onMenuCommand.
    struct Item {
        int text;
        int command;
    };
    // Each bin's menu: its own commands, then loading (replacing or appending) and saving the bin
    // as a library, then clearing it.
    static const Item kMaterials[] = {{164, 10315}, {165, 10316}, {166, 10317}, {0, 0},      {168, 10319},
                                      {169, 10320}, {170, 10321}, {0, 0},       {171, 10322}};
    static const Item kObjectStyles[] = {{175, 10311}, {176, 10312}, {177, 10313}, {178, 10314}, {0, 0},
                                         {179, 10315}, {180, 10316}, {181, 10317}, {0, 0},       {183, 10319},
                                         {184, 10320}, {185, 10321}, {0, 0},       {173, 10310}, {186, 10322}};
    static const Item kLights[] = {{188, 10312}, {0, 0},       {189, 10315}, {190, 10317}, {0, 0},
                                   {192, 10319}, {193, 10320}, {194, 10321}, {0, 0},       {195, 10322}};
    static const Item kLightingStyles[] = {{197, 10311}, {198, 10312}, {0, 0},       {199, 10315},
                                           {201, 10317}, {0, 0},       {203, 10319}, {204, 10320},
                                           {205, 10321}, {0, 0},       {206, 10322}};
    const Item* items = nullptr;
    int count = 0, title = 0;
    switch (menu->childId()) {
    case kCommandMaterialSwatchMenu:
        items = kMaterials, count = static_cast<int>(std::size(kMaterials)), title = 163;
        break;
    case kCommandObjectStyleMenu:
        items = kObjectStyles, count = static_cast<int>(std::size(kObjectStyles)), title = 172;
        break;
    case kCommandLightSwatchMenu:
        items = kLights, count = static_cast<int>(std::size(kLights)), title = 187;
        break;
    case kCommandLightingStyleMenu:
        items = kLightingStyles, count = static_cast<int>(std::size(kLightingStyles)), title = 196;
        break;
    default: return;
    }
    menu->clear();
    menu->setCaption(getUIString(title), false, false);
    for (int k = 0; k < count; ++k) {
        if (!items[k].text) {
            menu->addSeparator();
            continue;
        }
        // One item has two wordings, 173 and 174, depending on the style page's mode. Its command
        // stays 10310 in both cases, which is how onCommand finds the item again to rename it.
        int text = items[k].text;
        if (text == 173 && objectStyleTab_ && objectStyleTab_->namesAndNotesMode())
            text = 174;
        menu->addItem(getUIString(text), items[k].command);
    }
}

// Brings a page of the right column to the front: 0 to 3 are the object pages, 4 and 5 the light
// pages. Without force a page or menu that is already current is left untouched, which avoids
// flicker.
void DimenSetUpPane::selectTab(int index, bool force)
{
    // Indexes 0 and 3 share one tab, so when neither page is in front the current object decides
    // between them. If one of them is already in front, the caller's index stands, which is how a
    // caller can switch from one to the other.
    if ((index == 0 || index == 3) && currentRightTab_ != vectorObjectTab_ &&
        currentRightTab_ != importedObjectTab_)
        index = CurrentIsVector() ? 0 : 3;
    // The two arrays run in parallel: one index picks a page and its menu. The range test has to
    // come before the first lookup.
    DimenTabBase* pages[6] = {vectorObjectTab_,   materialEditorTab_,  objectStyleTab_,
                              importedObjectTab_, lightPropertiesTab_, lightingStylesTab_};
    qrPopupMenu* menus[6] = {nullptr, materialSwatchMenu_, objectStyleSwatchMenu_,
                             nullptr, lightSwatchMenu_,    lightingStyleSwatchMenu_};
    if (index < 0 || index > 5)
        return;
    // The two groups are remembered separately, so going from object mode to light mode and back
    // returns to the page last used in each.
    if (index <= 3)
        rightTabIndex_ = index;
    else
        lightTabIndex_ = index;
    DimenTabBase* page = pages[index];
    // The light pages' strip shows the chosen page's tab in front (it has none until a page is chosen).
    if (index >= 4)
        lightTabStrip_->setSelectedTab(index - 4);
    if (page != currentRightTab_ || force) {
        if (currentRightTab_)
            currentRightTab_->hide();
        page->show();
        currentRightTab_ = page;
        if (index >= 4)
            currentLightTab_ = page;
        objectTabStrip_->redraw();
    }
    // The vector and imported object pages have no menu. Going from page 1 to page 0 hides the
    // material menu and shows nothing in its place.
    qrPopupMenu* menu = menus[index];
    if (menu != currentSwatchMenu_ || force) {
        if (currentSwatchMenu_)
            currentSwatchMenu_->hide();
        if (menu)
            menu->show();
        currentSwatchMenu_ = menu;
    }
}

// Swaps the page under the preview. If the current page is hidden because the material palette
// covers it, an unforced call changes nothing, not even currentLowerTab_; a forced one closes the
// palette and goes on.
void DimenSetUpPane::showLowerTab(DimenTabBase* page, bool force)
{
    // The page's own visibility: while the pane itself is hidden (as it is when the window opens
    // and its interface state comes back) every page counts as hidden on screen.
    const bool shown = currentLowerTab_ && (GetWindowLongPtrA(currentLowerTab_->hwnd(), GWL_STYLE) & WS_VISIBLE);
    if (!shown && !force)
        return;
    // Done directly instead of through showPalette(false), which would first show the old page
    // again and would also leave the profile view.
    if (force) {
        paletteTitle_->uncheck();
        materialPaletteTab_->hide();
    }
    if (currentLowerTab_)
        currentLowerTab_->hide();
    currentLowerTab_ = page;
    page->show();
}

// Fills the list page before showing it, so old entries do not appear. With updateRight the right
// column returns to the object page last used; without it the column is left as it is.
void DimenSetUpPane::showObjectModePage(bool force, bool updateRight)
{
    objectListTab_->rebuildObjectMenu();
    objectListTab_->updateFromCurrentObject();
    showLowerTab(objectListTab_, force);
    if (updateRight) {
        lightTabStrip_->hide();
        objectTabStrip_->show();
        selectTab(rightTabIndex_, true);
    }
    previewController_->viewer->redraw();
}

void DimenSetUpPane::showLightModePage(bool force, bool updateRight)
{
    showLowerTab(lightsTab_, force);
    if (updateRight) {
        objectTabStrip_->hide();
        lightTabStrip_->show();
        selectTab(lightTabIndex_, false);
    }
    // A null camera means the scene preview's own, so the lighting view takes up the current
    // viewing direction when light mode is entered.
    lightingViewFollows(nullptr);
    previewController_->viewer->redraw();
}

// Lights are aimed relative to a camera, so the aimer is told which one to follow. There may be no
// viewer or no aimer yet; the light views are redrawn in either case.
void DimenSetUpPane::lightingViewFollows(Camera* camera)
{
    if (!camera && previewController_->sceneController)
        camera = previewController_->sceneController->camera();
    DimenLightingViewer* view = lightsTab_->viewer();
    if (LightAimer* aimer = view ? view->aimer() : nullptr)
        aimer->followViewCamera(camera);
    lightsTab_->redrawLightViews();
}

// The right column goes back to the object pages here too, since camera mode has no pages of its
// own there.
void DimenSetUpPane::showCameraModePage(bool force, bool updateRight)
{
    showLowerTab(renderTab_, force);
    renderTab_->refreshControls();
    if (updateRight) {
        lightTabStrip_->hide();
        objectTabStrip_->show();
        selectTab(rightTabIndex_, true);
    }
    previewController_->viewer->redraw();
}

// The two titles are check boxes that work as a pair. A click changes just the one clicked, so
// both are set here to keep exactly one of them on.
void DimenSetUpPane::setPreviewMode(bool materialSetUp)
{
    if (materialSetUp) {
        scenePreviewTitle_->uncheck();
        materialSetUpTitle_->check();
        EditorApp* app = App();
        ObjectX* object = app && app->objectManager ? dynamic_cast<ObjectX*>(app->objectManager->currentObject())
                                                    : nullptr;
        // The profile view opens for a vector object when there is a current style. Otherwise the
        // mode still changes the titles and shows the material palette.
        if (object && app->objectManager->currentStyle())
            previewController_->toggleProfileMode(1, true);
        showPalette(true);
    } else {
        scenePreviewTitle_->check();
        materialSetUpTitle_->uncheck();
        // Leaves the profile view first, so that showPalette(false) below finds it off and does
        // not toggle it again.
        if (previewController_->isProfileMode())
            previewController_->toggleProfileMode(0, true);
        showPalette(false);
    }
}

// The palette takes the place of the lower page without replacing currentLowerTab_, so turning it
// off brings the same page back. Turning it off also ends the profile view.
void DimenSetUpPane::showPalette(bool on)
{
    if (on) {
        paletteTitle_->check();
        if (currentLowerTab_)
            currentLowerTab_->hide();
        materialPaletteTab_->show();
        materialPaletteTab_->refreshDocks();
    } else {
        paletteTitle_->uncheck();
        materialPaletteTab_->hide();
        if (currentLowerTab_)
            currentLowerTab_->show();
        if (previewController_->isProfileMode())
            previewController_->toggleProfileMode(0, true);
    }
}

// Refills the bins and lists from the current scene. update() paints the invalidated pane at once
// instead of waiting for the next paint message, and the viewer's tool is applied last.
void DimenSetUpPane::refreshPages()
{
    materialEditorTab_->startNewMaterial();
    objectStyleTab_->refreshStyleBin(true);
    lightPropertiesTab_->refillBin();
    lightingStylesTab_->refillBin();
    lightingStylesTab_->redrawCells();
    lightsTab_->rebuildLightList();
    if (previewController_->isProfileMode())
        previewController_->toggleProfileMode(0, false);
    objectListTab_->rebuildObjectMenu();
    previewController_->requestPreviewRedraw();
    invalidate();
    update();
    previewController_->applyViewerTool(false);
}

void DimenSetUpPane::syncWithScene()
{
    previewController_->applyViewerTool(true);
    previewController_->applyViewerMode(true);
    lightsTab_->reselectLight();
    DimenSceneManager* manager = Manager();
    if (DimenRenderView* view = manager ? manager->getRenderView() : nullptr) {
        const ColorRGBA c = view->backgroundColor();
        // Turns a colour part from 0..1 into the 16-bit range qrColor takes here: 0.5 becomes
        // 32767.5 and rounds to 32768, 1.0 becomes 65535. The clamp keeps brighter or negative
        // values from leaving that range.
        auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
        previewController_->viewer->setBackgroundColor(
            qrColor(channel(c.r), channel(c.g), channel(c.b), qrColor::RGBModel));
    }
    previewController_->setObjectAxisMode(objectListTab_->dragsUseObjectAxes() ? 1 : 0);
    if (manager) {
        manager->refreshBackgroundMedia(true);
        manager->restoreSwatchViews();
    }
    materialEditorTab_->reopenMaterial();
    setPreviewMode(false);
    showPalette(false);
}

// Writes the scene to memory so that Cancel can bring it back. Without a scene nothing happens,
// and a snapshot taken earlier is kept.
void DimenSetUpPane::takeCancelSnapshot()
{
    DimenSceneManager* manager = Manager();
    if (!manager || !manager->getScene())
        return;
    // The old copy is freed before the new block is allocated, so two large blocks are not held at
    // the same time.
    if (cancelSnapshot_) {
        HostDisposeHandle(cancelSnapshot_);
        cancelSnapshot_ = nullptr;
    }
    PF_Handle handle = HostNewHandle(kSnapshotSize);
    int used = 0;
    // Starts as a failure, so a missing handle and an exception thrown while writing both end in
    // the branch below.
    int result = -1;
    if (handle) {
        try {
            result = manager->writeToMemory(handle, 0, kSnapshotSize, &used, false, true, true);
        } catch (...) {
            result = -1;
        }
    }
    // A snapshot is kept only if its length is plausible as well as its result code. On failure
    // the scene itself is untouched, but the Cancel button is disabled, and finishCancelSnapshot
    // finds no snapshot and leaves the edits in place.
    if (!handle || result != 0 || used <= 0 || used > HostHandleSize(handle)) {
        if (handle)
            HostDisposeHandle(handle);
        cancelSnapshot_ = nullptr;
        ShowMessage(kSnapshotMemoryMessage);
        cancelButton_->disable();
        return;
    }
    // Gives back the unused part: a scene that took 1,200,000 frees the other 3,800,000. The
    // handle is passed by address, so cancelSnapshot_ must be set from it after this call, not
    // before.
    HostResizeHandle(used, &handle);
    cancelSnapshot_ = handle;
    cancelButton_->enable();
}

// Settles the snapshot after the window has closed: OK just frees it, anything else reads it back
// over the edited scene. It needs closedWithOK_ to have been set by onCommand.
void DimenSetUpPane::finishCancelSnapshot()
{
    // The member is cleared before any work starts, so the destructor cannot free the same handle
    // a second time. From here on the local owner below is responsible for it.
    PF_Handle snapshot = cancelSnapshot_;
    cancelSnapshot_ = nullptr;
    if (!snapshot)
        return;
    // Frees the handle on every way out of this method, including the early returns and the throw
    // further down.
    struct Free {
        PF_Handle h;
        ~Free() { HostDisposeHandle(h); }
    } release{snapshot};
    if (closedWithOK_)
        return;
    DimenSceneManager* manager = Manager();
    if (!manager)
        return;
    int result = -1;
    // The snapshot is the window's own copy of the document: reading it back
    // tells of no new swatches (the libraries are read again below).
    manager->setSwatchDiscovery(false);
    // An exception is turned into a failed result, so the line that switches swatch discovery on
    // again is reached in either case.
    try {
        result = manager->readFromMemory(snapshot, true, 0, false);
    } catch (...) {
        result = -1;
    }
    manager->setSwatchDiscovery(true);
    // A failed read may leave no usable scene, so a new session is started in its place. If that
    // fails as well, its error number is thrown as an int, and the libraries are not read again.
    if (result != 0 || !manager->getScene()) {
        const int fresh = manager->startSession(nullptr, true, false, false);
        if (fresh != 0)
            throw fresh;
        ShowMessage(kRestoreFailedMessage);
    }
    // The swatch libraries are not part of the document: what was saved to them while the window
    // was open stays on disk, and the read above left the bins empty. They are read again from
    // their folders, without asking for missing texture files on the way out (as the read above
    // does not).
    manager->reloadSwatchLibrariesForSetUp();
}

// Drops the copy without reading it back. A later finishCancelSnapshot then has nothing to do, and
// the scene stays as edited.
void DimenSetUpPane::discardCancelSnapshot()
{
    if (cancelSnapshot_)
        HostDisposeHandle(cancelSnapshot_);
    cancelSnapshot_ = nullptr;
}

// Needs a current GL context for the texture. Setting the name back to 0 makes badgeTexture()
// build it afresh when it is next asked for.
void DimenSetUpPane::releasePreviewTextures()
{
    if (badgeTexture_) {
        glDeleteTextures(1, &badgeTexture_);
        badgeTexture_ = 0;
    }
    DimenSceneManager* manager = Manager();
    if (manager && manager->getRenderView())
        manager->getRenderView()->deleteViewContext();
}

// Builds the texture on the first call and returns the same name afterwards. 0 means it could not
// be made; nothing is stored then, so the next call tries again. A GL context has to be current.
unsigned DimenSetUpPane::badgeTexture()
{
    if (badgeTexture_)
        return badgeTexture_;
    qrBitmap badge(1198);
    // The banner is read as 24- or 32-bit pixels.
    if (!badge.hasPixels() || (badge.bitsPerPixel() != 24 && badge.bitsPerPixel() != 32))
        return 0;
    const int w = badge.width(), h = badge.height();
    const bool alpha = badge.bitsPerPixel() == 32;
    const int channels = alpha ? 4 : 3;
    // The cast comes first, so the whole product is calculated as size_t and cannot overflow an
    // int.
    unsigned char* pixels = new (std::nothrow) unsigned char[static_cast<size_t>(w) * h * channels];
    if (!pixels)
        return 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // OpenGL takes the first row as the lower edge of a texture, so the rows are copied in
            // reverse: with h = 40, row 0 comes from row 39. The bitmap stores blue first, hence
            // the exchange of bytes 0 and 2.
            const std::uint8_t* p = badge.pixelAddress(x, h - 1 - y);
            unsigned char* q = pixels + (static_cast<size_t>(y) * w + x) * channels;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (alpha)
                q[3] = p[3];
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The rows are packed without padding, while OpenGL expects them to start at multiples of 4 by
    // default. A row 101 pixels wide with 3 bytes each is 303 bytes; with the default, reading
    // would go on at 304 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, alpha ? GL_RGBA : GL_RGB, w, h, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                      pixels);
    delete[] pixels;
    if (glGetError() != GL_NO_ERROR && !name)
        return 0;
    badgeTexture_ = name;
    // The bitmap's own size is kept, because gluBuild2DMipmaps may scale the picture to powers of
    // two and the texture's size then no longer tells its proportions.
    badgeWidth_ = w;
    badgeHeight_ = h;
    return badgeTexture_;
}

void DimenSetUpPane::toggleCameraOffline()
{
    DimenSceneManager* manager = Manager();
    if (!manager)
        return;
    manager->setCameraOffline(!manager->cameraOffline());
    previewController_->requestPreviewRedraw();
}

// Called from within the renderer through FollowTestRender. It lets the window repaint and the
// user press Stop, then passes a stop on to the renderer as an abort request.
void DimenSetUpPane::serveDuringTestRender()
{
    const HWND ok = okButton_->hwnd();
    MSG msg;
    // At most 100 messages are handled in one call, so that the render gets on even when messages
    // keep coming. The flag is tested again each time, because a message just dispatched may have
    // been the Stop.
    for (int guard = 0; guard < 100 && testRenderRunning_; ++guard) {
        // Looks without removing first. A message that has to wait thus stays in the queue, and it
        // ends this turn.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || !ServedDuringTestRender(msg, ok))
            break;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            break;
        if (TranslateModalAccelerator(hwnd(), accelerators(), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (!testRenderRunning_)
        SetAbortRequested(1, 0);
}

// Renders the scene at the viewer's size and shows the result in the viewer. The caller sets
// testRenderRunning_ beforehand; without a render view just the flag and the caption are reset.
void DimenSetUpPane::testRender(bool redraw)
{
    DimenSceneManager* manager = Manager();
    DimenRenderView* view = manager ? manager->getRenderView() : nullptr;
    EditorApp* app = App();
    DimenViewerWindow* viewer = previewController_->viewer;
    if (view) {
        qrRect client;
        viewer->getClientRect(client);
        const bool hide = app && app->prefs && app->prefs->getHideGLRenderWindows();
        qrBitmap* image = nullptr;
        const bool running = testRenderRunning_;
        if (running)
            SetAbortWatcher(FollowTestRender, this);
        try {
            image = view->renderToBitmap(client.width() + 1, client.height() + 1, true, !hide,
                                         view->pixelAspect());
        } catch (...) {
            image = nullptr;
        }
        // Reached after an exception too, since the catch above does not pass it on. Without it a
        // later render would call back into this pane.
        SetAbortWatcher(nullptr, nullptr);
        // A render stopped by the user leaves the viewer as it was.
        const bool stopped = running && !testRenderRunning_;
        // The flag was on at the start and is off now, so a nested command stopped the render. The
        // abort request is withdrawn, or it would still stand when the next render begins, and the
        // partial image is thrown away.
        if (stopped) {
            SetAbortRequested(0, 0);
            delete image;
            image = nullptr;
        }
        // The frame stays in the viewer until the scene or the view changes.
        if (image)
            viewer->holdFrame(image);
    }
    testRenderRunning_ = false;
    setOKCaption(kOKText);
    if (redraw) {
        invalidate();
        update();
    }
}

// The close box counts as Cancel. closing_ is put back right after the send, so the command has to
// run before sendEvent returns for closer_ to record the close box.
bool DimenSetUpPane::onClose()
{
    closing_ = SetUpCloser::CloseBox;
    sendEvent(kCommandCancel, 0, kEventCommand);
    closing_ = SetUpCloser::Button;
    return true;
}

// The one place where the commands of the areas, the pages and the pane's own buttons meet.
// Commands not listed go to the base class.
bool DimenSetUpPane::onCommand(qrEvent& event)
{
    const int id = event.id(), value = event.value();
    // The range holds one command per letter, in order: the first gives 'A', the one 25 after it
    // 'Z'. The command carries no Shift state, so Shift is read from the keyboard.
    if (id >= kCommandCtrlKey && id <= kCommandCtrlKeyLast) {
        ctrlKey('A' + id - kCommandCtrlKey, IsShiftKeyDown());
        return false;
    }
    switch (id) {
    case kCommandLightTabStrip:
        lightTabStrip_->setSelectedTab(value);
        // The strip counts from 0 while the light pages are 4 and 5 in selectTab, so its second
        // tab gives 1 + 4 = 5, the lighting styles.
        selectTab(value + 4, false);
        break;
    case kCommandScenePreview: setPreviewMode(false); break;
    case kCommandMaterialSetUp: setPreviewMode(true); break;
    case kCommandPalette: showPalette(paletteTitle_->isChecked()); break;
    case kCommandCameraOffline: toggleCameraOffline(); break;
    case kCommandLightSwatchMenu: lightPropertiesTab_->onMenuCommand(event); break;
    case kCommandLightingStyleMenu: lightingStylesTab_->onMenuCommand(event); break;
    case kCommandObjectStyleMenu: {
        objectStyleTab_->onMenuCommand(event);
        // Choosing this item may have changed the style page's mode, so its text is set again
        // after the page has handled the command.
        const int index = objectStyleSwatchMenu_->indexOfValue(10310);
        if (index >= 0)
            objectStyleSwatchMenu_->setItemName(index,
                                                getUIString(objectStyleTab_->namesAndNotesMode() ? 174 : 173));
        break;
    }
    case kCommandMaterialSwatchMenu: materialEditorTab_->onMenuCommand(event); break;
    case kCommandShowRightTab:
    case kCommandObjectTabStrip:
        // Page 3 has no tab of its own and lights tab 0. selectTab still gets the original value,
        // so that it can tell the two object pages apart.
        objectTabStrip_->setSelectedTab(value == 3 ? 0 : value);
        selectTab(value, false);
        if (id == kCommandObjectTabStrip)
            vectorObjectTab_->updateFromSelection();
        break;
    case kCommandUndo: undo(); break;
    case kCommandRedo: redo(); break;
    case kCommandHelp:
        // The help window handles messages while it is open, so a second Help command could arrive
        // from inside this one. The flag makes that one do nothing.
        if (!helpOpen_) {
            helpOpen_ = true;
            // The button still holds the mouse: the window opened takes it.  With Alt held "?"
            // shows the About box instead of the help page.
            ReleaseCapture();
            if (IsAltKeyDown())
                RunAboutBox();
            else
                RunHelpWindow();
            invalidate();
            update();
            helpOpen_ = false;
        }
        break;
    case kCommandCancel:
        // The results are stored before the loop is told to end, because the code after the loop
        // reads them. ending_ also keeps onDestroy from sending a second closing command.
        closedWithOK_ = false;
        ending_ = true;
        closer_ = closing_;
        EndModalLoop();
        break;
    case kCommandRenderFrame:
        // testRender does not return until the render is over, so this command can arrive again
        // from inside it. The second one finds the flag on and clears it, which
        // serveDuringTestRender then sees as a stop.
        if (testRenderRunning_) {
            testRenderRunning_ = false;
            setOKCaption(kOKText);
        } else {
            testRenderRunning_ = true;
            okButton_->setCaption(getUIString(kStopText));
            okShowsTest_ = false;
            // The repaint is left out just when the value is 0 and Ctrl is held without Shift.
            // Ctrl+R sends 1 and therefore does repaint.
            testRender(!(value == 0 && IsControlKeyDown() && !IsShiftKeyDown()));
        }
        break;
    case kCommandOK:
        // The button has three meanings, tested in this order: Stop while a render runs, Test with
        // Ctrl but not Shift, otherwise OK. Stop has to come first, or a click with Ctrl still
        // held would start another render inside the running one.
        if (testRenderRunning_) {
            testRenderRunning_ = false;
            setOKCaption(kOKText);
        } else if (IsControlKeyDown() && !IsShiftKeyDown()) {
            testRenderRunning_ = true;
            okButton_->setCaption(getUIString(kStopText));
            okShowsTest_ = false;
            testRender(false);
        } else {
            closedWithOK_ = true;
            ending_ = true;
            closer_ = closing_;
            EndModalLoop();
        }
        break;
    default: return DimenPaneBase::onCommand(event);
    }
    return false;
}
