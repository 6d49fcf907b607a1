/*
 * Draws the profile mode's button bar and command menu and passes their commands to the preview
 * controller, its profile view and the object and material managers. One tool button is lit at a
 * time, tracked by currentToolButton_, while the joints button switches on its own. A click lights
 * the button and then tells the controller, whose setProfileTool calls setTool here; setTool
 * changes buttons and joint flags without calling back, so the two do not loop. The controller and
 * its profile view may be null, and are tested before use.
 */
#include "editor/DimenProfileToolPalette.h"

#include <new>

#include "core/errors.h"
#include "document/DimenMaterialManager.h"
#include "document/ObjectManager.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenPreviewController.h"
#include "editor/EditorApp.h"
#include "editor/ProfileView.h"
#include "editor/UIStrings.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// The profile view's flags the joints button switches together: 1 snaps to the joints between
// curve pieces, 2 marks them in the drawing.
const int kJointFlags = 3;

}  // namespace

DimenProfileToolPalette::DimenProfileToolPalette(const qrRect& frame, qrWindow* parent,
                                                 DimenPreviewController* controller)
    : DimenTabBase(&frame, parent), controller_(controller)
{
    // The item values are the command ids that onMenuCommand switches on.
    commandsMenu_ = new (std::nothrow)
        qrPopupMenu(qrRect(12, 2, 132, 19), this, kCommandProfileMenu, false, false, false, nullptr, false);
    if (!commandsMenu_)
        ThrowOutOfMemory();
    commandsMenu_->addItem(getUIString(59), kCommandClearSplits);
    commandsMenu_->addItem(getUIString(61), kCommandProfileFitAll);
    commandsMenu_->addSeparator();
    commandsMenu_->addItem(getUIString(62), kCommandSwapMaterials);
    commandsMenu_->addItem(getUIString(63), kCommandDeleteSelectedMaterials);
    commandsMenu_->setCaption("Palette Commands...", false, false);
    // Buttons are 24 pixels wide: track, dolly and zoom adjoin at 221, 245 and 269, while joints
    // and edit stand 12 pixels apart from their neighbours.
    jointsButton_ = makeButton(149, kCommandJoints, 168, 174);
    editToolButton_ = makeButton(185, kCommandProfileEdit, 178, 179);
    trackToolButton_ = makeButton(221, kCommandProfileTrack, 171, 189);
    dollyToolButton_ = makeButton(245, kCommandProfileDolly, 119, 120);
    zoomToolButton_ = makeButton(269, kCommandProfileZoom, 170, 190);
    // Lit directly and not through setJoints, so no view's flags are touched during construction.
    jointsButton_->setOn();
    // Set here so that setCurrentToolButton and refresh start from a real button; edit is also
    // what selectedTool reports as 0.
    currentToolButton_ = editToolButton_;
    editToolButton_->setOn();
}

DimenProfileToolPalette::~DimenProfileToolPalette()
{
    delete zoomToolButton_;
    delete dollyToolButton_;
    delete trackToolButton_;
    delete editToolButton_;
    delete jointsButton_;
    delete commandsMenu_;
}

// The on bitmap also serves as the pressed one, so a button looks lit while it is held down.
qrBitmapButton* DimenProfileToolPalette::makeButton(int x, int id, int normal, int on)
{
    qrBitmapButton* b = new (std::nothrow) qrBitmapButton(qrRect(x, 0, x + 24, 22), this, id, 0);
    if (!b)
        ThrowOutOfMemory();
    b->setNormalBitmap(normal);
    b->setOnBitmap(on);
    b->setPressedBitmap(on);
    return b;
}

// The reverse of setTool for 3, 4 and 5. Everything else is 0, so after setTool(1) or setTool(2)
// this still gives 0.
int DimenProfileToolPalette::selectedTool() const
{
    return currentToolButton_ == dollyToolButton_   ? 3
           : currentToolButton_ == trackToolButton_ ? 4
           : currentToolButton_ == zoomToolButton_  ? 5
                                                    : 0;
}

// Changes the button even when there is no view. Both joint bits change together and the other
// flags are kept: flags 5 become 7 when switched on and 4 when switched off.
void DimenProfileToolPalette::setJoints(bool on)
{
    on ? jointsButton_->setOn() : jointsButton_->setOff();
    ProfileView* view = controller_ ? controller_->profileView : nullptr;
    if (view)
        view->setFlags(on ? (view->flags() | kJointFlags) : (view->flags() & ~kJointFlags));
}

void DimenProfileToolPalette::redrawPreview()
{
    if (controller_)
        controller_->requestPreviewRedraw();
}

// Called by the controller to bring the buttons into line. It must not call setProfileTool, which
// would come back here without end.
void DimenProfileToolPalette::setTool(int profileTool)
{
    switch (profileTool) {
    case 3: setCurrentToolButton(dollyToolButton_); break;
    case 4: setCurrentToolButton(trackToolButton_); break;
    case 5: setCurrentToolButton(zoomToolButton_); break;
    default:
        // Editing starts with the joints on. The other tools leave the joints as they are, and the
        // user can switch them off again with their button.
        if (!jointsButton_->isOn())
            setJoints(true);
        setCurrentToolButton(editToolButton_);
        break;
    }
}

// With the current button cleared first, setCurrentToolButton turns nothing off and just lights
// the same button again.
void DimenProfileToolPalette::refresh()
{
    qrBitmapButton* b = currentToolButton_;
    currentToolButton_ = nullptr;
    setCurrentToolButton(b);
}

// b must not be null. It is lit even if it was current already, so choosing the same tool twice
// leaves its button on.
bool DimenProfileToolPalette::setCurrentToolButton(qrBitmapButton* b)
{
    if (currentToolButton_ && currentToolButton_ != b)
        currentToolButton_->setOff();
    currentToolButton_ = b;
    b->setOn();
    return true;
}

// The menu sends one id for all its items; the item chosen is in the event's value.
void DimenProfileToolPalette::onMenuCommand(qrEvent& event)
{
    EditorApp* app = theApp();
    ProfileView* view = controller_ ? controller_->profileView : nullptr;
    switch (event.value()) {
    case kCommandClearSplits:
        // The selected styles' profiles lose their material intervals (one undo step).
        if (app && app->objectManager)
            app->objectManager->clearMaterialIntervals();
        redrawPreview();
        break;
    case kCommandClearMaterialAssignments:
        // The selected objects' materials become "defaultMtl" (one undo step); the docks follow.
        if (app && app->objectManager)
            app->objectManager->resetMaterials();
        if (app && app->materialManager)
            app->materialManager->refreshPaletteDocks();
        redrawPreview();
        break;
    case kCommandProfileFitAll:
        if (view)
            view->fitAll();
        redrawPreview();
        break;
    // Swapping and deleting dock materials ask for no preview redraw here, unlike the commands
    // above.
    case kCommandSwapMaterials:
        if (app && app->materialManager)
            app->materialManager->swapDockMaterials();
        break;
    case kCommandDeleteSelectedMaterials:
        if (app && app->materialManager)
            app->materialManager->deleteSelectedDockMaterials();
        break;
    default: break;
    }
}

bool DimenProfileToolPalette::onCommand(qrEvent& event)
{
    ProfileView* view = controller_ ? controller_->profileView : nullptr;
    switch (event.id()) {
    case kCommandProfileMenu: onMenuCommand(event); break;
    case kCommandJoints:
        // Flips the joints without changing the current tool; the redraw shows or removes the
        // joint marks.
        setJoints(!jointsButton_->isOn());
        redrawPreview();
        break;
    case kCommandProfileTrack:
        // The button changes even without a controller; with one, setProfileTool sets the same
        // button again, which does no harm.
        setCurrentToolButton(trackToolButton_);
        if (controller_)
            controller_->setProfileTool(4);
        break;
    case kCommandProfileZoom:
        setCurrentToolButton(zoomToolButton_);
        if (controller_)
            controller_->setProfileTool(5);
        // A value of 1 fits the whole profile into the view as well as choosing the tool, and so
        // needs a redraw.
        if (event.value() == 1) {
            if (view)
                view->fitAll();
            redrawPreview();
        }
        break;
    case kCommandProfileDolly:
        setCurrentToolButton(dollyToolButton_);
        if (controller_)
            controller_->setProfileTool(3);
        break;
    case kCommandProfileEdit:
        // Done before the tool is passed on; as this may bring back the joint marks, the case ends
        // with a redraw, which track and dolly do not need.
        if (!jointsButton_->isOn())
            setJoints(true);
        setCurrentToolButton(editToolButton_);
        if (controller_)
            controller_->setProfileTool(0);
        redrawPreview();
        break;
    // Ids not handled here go straight to qrPanel, passing over any onCommand of DimenTabBase.
    default: return qrPanel::onCommand(event);
    }
    return false;
}
