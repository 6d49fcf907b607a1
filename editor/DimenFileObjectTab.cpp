/*
 * Shows the selected object's name and source file and runs the Stats, Reload, Replace and rename
 * commands on it. setObject fills in the texts, then setActive decides which controls are enabled
 * and visible for the type of object. onCommand receives the controls' events, runs the matching
 * handler and asks the preview to redraw. The tab keeps no object pointer: the handlers ask the
 * object manager for the selection when they run, so they must cope with there being none.
 */
#include "editor/DimenFileObjectTab.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/ArtworkImport.h"
#include "document/DocumentContext.h"
#include "document/ItemNames.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenObjectListTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/DimenStatsWindow.h"
#include "editor/EditorApp.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrFill.h"
#include "toolkit/qrLabel.h"

namespace {

// Null counts as no type, so callers may pass the current object unchecked. A match on the tag is
// also what makes the static_casts below valid.
bool IsType(SceneObject* object, const char* tag)
{
    return object && std::strcmp(object->typeTag(), tag) == 0;
}

// A vector object whose face profile is a text character.
bool IsTextVector(SceneObject* object)
{
    if (!IsType(object, "ObjectX"))
        return false;
    Profile* face = static_cast<ObjectX*>(object)->profile();
    return face && std::strcmp(face->typeTag(), "ProfileT") == 0;
}

// An ObjectP with primitive type 0 is not a primitive; setActive treats it as a model that has a
// file.
bool IsPrimitive(SceneObject* object)
{
    return IsType(object, "ObjectP") && static_cast<ObjectP*>(object)->primitiveType() != 0;
}

}  // namespace

// A constructor that throws does not get its destructor run, so the controls made so far are
// deleted in the catch block before the exception goes on.
DimenFileObjectTab::DimenFileObjectTab(const qrRect* frame, qrWindow* parent) : DimenObjectSubTab(frame, parent)
{
    try {
        nameField_ = Made(new (std::nothrow) qrEditField(qrRect(10, 1, 153, 19), this, kFileTabName, false, false,
                                                         false, true, false));
        // The cast gives null for a parent that is not a qrPanel; the name field is then simply
        // not added to a focus list.
        if (auto* page = dynamic_cast<qrPanel*>(parent))
            page->addFocusControl(nameField_);
        statsButton_ = Made(new (std::nothrow)
                                qrLabel(qrRect(10, 25, 53, 42), this, "Stats", kFileTabStats, false, nullptr));
        reloadButton_ = Made(new (std::nothrow)
                                 qrLabel(qrRect(57, 25, 105, 42), this, "Reload", kFileTabReload, false, nullptr));
        replaceButton_ = Made(new (std::nothrow) qrLabel(qrRect(108, 25, 156, 42), this, "Replace",
                                                         kFileTabReplace, false, nullptr));
        // Nothing is selected as far as the tab knows yet; setObject enables the buttons later
        // through setActive.
        statsButton_->disable();
        reloadButton_->disable();
        replaceButton_->disable();
        const qrRect labelFrame(10, 43, 34, 59), nameFrame(44, 42, 154, 58), lineFrame(44, 59, 159, 60);
        const qrColor white(9), black(6);
        // Alignment 4 draws the text against the right edge.
        fileLabel_ = addCaption(&labelFrame, this, "File:", 0, 4, nullptr, false, 0, 0);
        fileNameCaption_ = addCaption(&nameFrame, this, "", 0, 4, &white, true, 0, 0);
        fileUnderline_ = addFill(&lineFrame, this, &black);
    } catch (...) {
        deleteControls();
        throw;
    }
}

DimenFileObjectTab::~DimenFileObjectTab()
{
    deleteControls();
}

// Works on a half-built tab too, since the members start as null and deleting null does nothing.
// The captions and the underline come from addCaption and addFill and are not deleted here.
void DimenFileObjectTab::deleteControls()
{
    delete nameField_;
    delete statsButton_;
    delete reloadButton_;
    delete replaceButton_;
    nameField_ = nullptr;
    statsButton_ = reloadButton_ = replaceButton_ = nullptr;
}

// The argument only tells whether there is something to show. Both texts come from the object
// manager's selection, so the manager must be up to date before this is called.
void DimenFileObjectTab::setObject(SceneObject* object)
{
    DimenObjectManager* objects = AppObjectManager();
    if (!object || !objects) {
        fileNameCaption_->setText("");
        nameField_->setText("");
        setActive(false);
        return;
    }
    char name[256] = "";
    objects->firstSelectedObjectName(name);
    nameField_->setText(name);
    char file[260] = "";
    objects->sourceFileName(file);
    fileNameCaption_->setText(file);
    setActive(true);
}

// Works in two steps: first the buttons are enabled or disabled, then, if the tab is on screen,
// controls that make no sense for the object's type are hidden. Stats is enabled even without a
// current object, because openStats answers that case with an alert.
void DimenFileObjectTab::setActive(bool on)
{
    if (!on) {
        statsButton_->disable();
        reloadButton_->disable();
        replaceButton_->disable();
        return;
    }
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    statsButton_->enable();
    if (current) {
        reloadButton_->enable();
        replaceButton_->enable();
    } else {
        reloadButton_->disable();
        replaceButton_->disable();
    }
    // IsWindowVisible is also false when a parent window is hidden, so on a hidden page only the
    // enabled state changes.
    if (!IsWindowVisible(hwnd()))
        return;
    // Text characters and primitives do not come from a file. With no current object both tests
    // are false, so the file line stays shown.
    const bool noFile = IsTextVector(current) || IsPrimitive(current);
    for (qrWindow* w : {static_cast<qrWindow*>(fileNameCaption_), static_cast<qrWindow*>(fileUnderline_),
                        static_cast<qrWindow*>(fileLabel_)}) {
        if (noFile)
            w->hide();
        else
            w->show();
    }
    // An ObjectX with an ordinary face gets Reload and Replace; one with a ProfileT face, a
    // primitive ObjectP, another type or no object at all does not.
    const bool fileCommands = (IsType(current, "ObjectX") && !IsTextVector(current)) ||
                              (IsType(current, "ObjectP") && !IsPrimitive(current));
    for (qrLabel* b : {reloadButton_, replaceButton_}) {
        if (fileCommands)
            b->show();
        else
            b->hide();
    }
}

void DimenFileObjectTab::openStats()
{
    DimenSetUpPane* pane = AppSetUpPane();
    // A disabled pane means that a modal window already runs over it, so a second one must not
    // open.
    if (pane && !IsWindowEnabled(pane->hwnd()))
        return;
    DimenObjectManager* objects = AppObjectManager();
    if (!objects || !objects->currentObject()) {
        AlertDialog(pane, "You must have a selection", "Cancel", nullptr, nullptr, 0, nullptr);
        return;
    }
    DimenStatsWindow* stats = new (std::nothrow) DimenStatsWindow(qrRect(0, 0, 356, 217), "Object Stats");
    if (!stats)
        ThrowOutOfMemory();
    // If the window could not be created the modal loop is skipped and only the object is deleted.
    if (stats->created()) {
        if (pane)
            EnableWindow(pane->hwnd(), FALSE);
        // The clicked button still holds the mouse: the window takes it.
        ReleaseCapture();
        RunModalLoop(stats->hwnd());
        // Enabled again before the stats window is destroyed; otherwise Windows could not activate
        // the pane and might bring another application to the front.
        if (pane)
            EnableWindow(pane->hwnd(), TRUE);
    }
    delete stats;
}

void DimenFileObjectTab::reload()
{
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    if (!current)
        return;
    // A result of 0 needs no message; for other results the text depends on the object's type.
    if (ArtworkCommands().reloadSelected() == 0)
        return;
    // The current object is fetched again instead of using the pointer from before the reload,
    // which may no longer be the current one.
    if (IsType(objects->currentObject(), "ObjectP"))
        ShowMessage("Unable to reload the selected object(s).");
    else
        ShowMessage("You can only \"Reload\" object(s) that have been created with the \"Open as Layers\" option "
                    "turned on.");
}

void DimenFileObjectTab::replace()
{
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    if (!current)
        return;
    // Preset to the "cannot be replaced" code, so a type that is neither ObjectX nor ObjectP ends
    // in that message. Results other than 202 to 204 stay silent.
    int result = 204;
    if (IsType(current, "ObjectX"))
        result = ArtworkCommands().replaceFromArtwork();
    else if (IsType(current, "ObjectP"))
        result = objects->replaceModelObject();
    switch (result) {
    case 202: ShowMessage("You can only replace a single object at a time."); break;
    case 203: ShowMessage("Select an object to be replaced."); break;
    case 204: ShowMessage("Selected type of object cannot be replaced."); break;
    default: break;
    }
}

// Applies the typed name to the first selected object. An empty or unchanged name is ignored
// without a message, and a name already in the scene is refused with one.
void DimenFileObjectTab::rename()
{
    DimenObjectManager* objects = AppObjectManager();
    SceneX* scene = CurrentScene();
    SceneObject* object = objects ? objects->firstSelectedObject() : nullptr;
    char typed[256] = "";
    nameField_->getText(typed);
    if (object && scene && typed[0] && std::strcmp(typed, object->name()) != 0) {
        if (SceneNameExists(scene, typed, false)) {
            ShowMessage("That name already exists. Please choose another.");
        } else {
            // Must come before setName: the undo record takes the old name from the object, which
            // setName overwrites.
            RecordUndoForRename(scene, object->name(), typed);
            object->setName(typed);
            if (DimenSetUpPane* pane = AppSetUpPane())
                pane->objectListTab()->rebuildObjectMenu();
            objects->updateCurrentObject();
        }
    }
    // Also runs when the name was empty, unchanged or refused, not only after a rename.
    if (objects)
        objects->updateCurrentObject();
}

// The page sees the event first, and its answer alone can already cause a redraw. The return value
// is false whatever was handled.
bool DimenFileObjectTab::onCommand(qrEvent& event)
{
    bool redraw = passToPage(event);
    switch (event.id()) {
    case kFileTabStats:
        openStats();
        redraw = true;
        break;
    case kFileTabReload:
        reload();
        redraw = true;
        break;
    case kFileTabReplace:
        replace();
        redraw = true;
        break;
    case kFileTabName:
        // Other events of the field are passed over, so a half-typed name is not applied.
        if (event.value() == kEditCommitted) {
            rename();
            redraw = true;
        }
        break;
    default: break;
    }
    if (redraw) {
        DimenSetUpPane* pane = AppSetUpPane();
        if (pane)
            pane->previewController()->requestPreviewRedraw();
    }
    return false;
}
