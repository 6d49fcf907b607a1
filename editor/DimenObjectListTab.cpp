/*
 * Runs a page of buttons, check boxes and menus for creating, selecting and changing scene
 * objects. rebuildObjectMenu fills the object menu, with a submenu for each text, and indexes the
 * items by lower-case name; syncObjectMenu uses that index to mark the items of selected and
 * disabled objects. Clicks arrive in onCommand, which calls the object or scene manager and, after
 * creating, duplicating or deleting, rebuilds the menu before the current object is announced
 * again. Item values only tell items apart: a choice is turned back into a name, and the name is
 * what gets selected.
 */
#include "editor/DimenObjectListTab.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/ObjectManager.h"
#include "document/SlotCount.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/DimenDressing.h"
#include "editor/DimenPrefsDialog.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/ObjectCreationCommand.h"
#include "objects/SceneObject.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

const char* const kNoneSelected = "None Selected";

// The set-up pane's preview controller, or null.
DimenPreviewController* PaneController()
{
    DimenSetUpPane* pane = AppSetUpPane();
    return pane ? pane->previewController() : nullptr;
}

// The label of a text's submenu: its block's name and three blanks.
void SubmenuLabel(const char* blockName, char* out, std::size_t size)
{
    // rebuildObjectMenu and syncObjectMenu both make the label here, because the second finds the
    // entry by the text the first gave it. The blanks also keep the label apart from the block's
    // plain name, which is an item of the submenu.
    std::snprintf(out, size, "%s   ", blockName);
}

// The text block a text object shows, or null.
SceneItem* BlockOfTextObject(SceneItem* object)
{
    SceneItem* face = isTextObject(object) ? object->profileItem() : nullptr;
    return face ? face->textBlockItem() : nullptr;
}

// The key of a name in the menu's index: the menu compares names whatever their case.
std::string MenuKey(const char* name)
{
    std::string key;
    // The step through unsigned char is needed because tolower is undefined for negative values
    // other than EOF, and a char above 127 may be negative. A null name gives an empty key.
    for (const char* c = name; c && *c; ++c)
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
    return key;
}

// The text objects of each text block of the scene, in the scene's order, found in one pass over
// its objects.
std::unordered_map<SceneItem*, std::vector<SceneItem*>> TextObjectsByBlock(SceneX* scene)
{
    std::unordered_map<SceneItem*, std::vector<SceneItem*>> chars;
    // Objects that show no block are left out, so a block without characters has no entry here; a
    // caller's lookup with [] then yields an empty list.
    for (int i = 0; scene && i < scene->objectCount(); ++i)
        if (SceneItem* block = BlockOfTextObject(scene->object(i)))
            chars[block].push_back(scene->object(i));
    return chars;
}

}  // namespace

DimenObjectListTab::DimenObjectListTab(const qrRect& frame, qrWindow* parent) : DimenTabBase(&frame, parent)
{
    // A constructor that throws gets no destructor call, so the handler deletes the controls
    // already made and passes the error on.
    try {
        createButton_ = Made(new (std::nothrow) qrLabel(qrRect(7, 27, 107, 44), this, "Create Object",
                                                        kObjectsTabCreate, false, nullptr));
        prefsButton_ = Made(new (std::nothrow) qrLabel(qrRect(7, 57, 107, 74), this, "User Prefs",
                                                       kObjectsTabPrefs, false, nullptr));
        clearObjectsButton_ = Made(new (std::nothrow) qrLabel(qrRect(7, 80, 107, 97), this, "Clear Objects",
                                                              kObjectsTabClearObjects, false, nullptr));
        clearSceneButton_ = Made(new (std::nothrow) qrLabel(qrRect(7, 103, 107, 120), this, "Clear Scene",
                                                            kObjectsTabClearScene, false, nullptr));
        resetButton_ = Made(
            new (std::nothrow) qrLabel(qrRect(139, 80, 189, 97), this, "Reset", kObjectsTabReset, false, nullptr));
        centerButton_ = Made(new (std::nothrow) qrLabel(qrRect(199, 80, 289, 97), this, "Move To Center",
                                                        kObjectsTabCenter, false, nullptr));
        deleteButton_ = Made(new (std::nothrow) qrLabel(qrRect(139, 103, 189, 120), this, "Delete",
                                                        kObjectsTabDelete, false, nullptr));
        duplicateButton_ = Made(new (std::nothrow) qrLabel(qrRect(199, 103, 289, 120), this, "Duplicate",
                                                           kObjectsTabDuplicate, false, nullptr));
        objectMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(130, 33, 255, 50), this, kObjectsTabObjects,
                                                          false, false, false, nullptr, false));
        setsMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(256, 33, 292, 50), this, kObjectsTabSets, false,
                                                        false, false, nullptr, false));
        // Set n has the item value n + 1, so set 0 is value 1. onCommand takes the one off again
        // and showCurrentSet adds it.
        for (int i = 0; i < SetSlotCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Set %d", i);
            setsMenu_->addItem(name, i + 1);
        }
        setsMenu_->selectIndex(0);
        setsMenu_->setCaption("0", true, false);
        invisibleCheck_ = Made(new (std::nothrow) qrCheckBox(qrRect(140, 53, 252, 73), this, "Make Invisible",
                                                             kObjectsTabInvisible, true, false, nullptr));
        objectAxesCheck_ = Made(new (std::nothrow)
                                    qrCheckBox(qrRect(140, 10, 282, 27), this, "Drag Using Object's Axes",
                                               kObjectsTabObjectAxes, true, false, nullptr));
        const qrRect dark(121, 9, 122, 131), light(122, 9, 123, 131);
        const qrColor shadow(7), highlight(9);
        addFill(&dark, this, &shadow);
        addFill(&light, this, &highlight);
        // The object creation menu, above "Create Object": its caption stays, its items run the commands.
        createMenu_ = Made(new (std::nothrow) qrPopupMenu(qrRect(7, 6, 107, 23), this, kObjectsTabCreateMenu,
                                                          false, false, false, nullptr, false));
        // The items take consecutive values from kCreateFromArtwork in this order, and
        // createObjectCommand hands the value straight on. Moving a text in the list would
        // therefore make it run another command.
        const char* const items[6] = {"Open Illustrator File...", "Create Layer Cycling Object...",
                                      "Create Text Object...",    "Create 3D Primitive",
                                      "Import 3D Model...",       "Export 3D Model..."};
        for (int k = 0; k < 6; ++k)
            createMenu_->addItem(items[k], kCreateFromArtwork + k);
        createMenu_->setCaption("New Object", false, false);
        createMenu_->setCommandMenu(true);
        // Needs objectMenu_ to exist, and stays inside the try because it makes submenus that must
        // also be deleted on failure.
        rebuildObjectMenu();
    } catch (...) {
        deleteControls();
        throw;
    }
}

DimenObjectListTab::~DimenObjectListTab()
{
    deleteControls();
}

// Serves both the destructor and a constructor that failed halfway, so some pointers may be null,
// which delete accepts. Setting them to null afterwards keeps a second call from deleting anything
// twice.
void DimenObjectListTab::deleteControls()
{
    qrWindow* controls[] = {createButton_, prefsButton_,     clearSceneButton_, clearObjectsButton_,
                            objectMenu_,   setsMenu_,        invisibleCheck_,   objectAxesCheck_,
                            resetButton_,  duplicateButton_, deleteButton_,     centerButton_,
                            createMenu_};
    for (qrWindow* control : controls)
        delete control;
    createButton_ = prefsButton_ = clearSceneButton_ = clearObjectsButton_ = nullptr;
    resetButton_ = duplicateButton_ = deleteButton_ = centerButton_ = nullptr;
    objectMenu_ = setsMenu_ = createMenu_ = nullptr;
    invisibleCheck_ = objectAxesCheck_ = nullptr;
    // Touches only the submenus and the index, not objectMenu_, so it can run after the menus are
    // gone.
    clearSubmenus();
}

qrWindow* DimenObjectListTab::control(int id)
{
    switch (id) {
    case kObjectsTabCreate: return createButton_;
    case kObjectsTabPrefs: return prefsButton_;
    case kObjectsTabClearScene: return clearSceneButton_;
    case kObjectsTabClearObjects: return clearObjectsButton_;
    case kObjectsTabReset: return resetButton_;
    case kObjectsTabDuplicate: return duplicateButton_;
    case kObjectsTabCenter: return centerButton_;
    case kObjectsTabDelete: return deleteButton_;
    case kObjectsTabCreateMenu: return createMenu_;
    case kObjectsTabObjects: return objectMenu_;
    case kObjectsTabSets: return setsMenu_;
    case kObjectsTabInvisible: return invisibleCheck_;
    case kObjectsTabObjectAxes: return objectAxesCheck_;
    default: return nullptr;
    }
}

void DimenObjectListTab::clearSubmenus()
{
    // The index names items of the submenus.
    menuIndex_.clear();
    // No menu has a count of -1, so syncObjectMenu makes the index again unless indexObjectMenu
    // has run before it.
    indexedCount_ = -1;
    // The submenus are owned by this page and deleted one by one; the list is emptied only
    // afterwards, because the loop reads it.
    for (int i = submenus_.count() - 1; i >= 0; --i)
        delete submenus_.item(i);
    submenus_.freeAll();
}

qrPopupMenu* DimenObjectListTab::submenuOfText(const char* blockName)
{
    // A submenu is known by its item 0, where rebuildObjectMenu puts the block's name. Case
    // matters here, unlike in the index, and of two blocks with the same name the first one's
    // submenu is returned.
    for (int i = 0; i < submenus_.count(); ++i) {
        char name[256];
        if (submenus_.item(i)->itemName(0, name) && std::strcmp(name, blockName) == 0)
            return submenus_.item(i);
    }
    return nullptr;
}

// Hands out the counter's value and leaves it one further, so items filled in during one rebuild
// get distinct values across the menu and its submenus. The range test needs Select All to lie
// between Deselect All and Select Invisible. It is a loop because stepping past one reserved value
// can land on another.
int DimenObjectListTab::nextItemId(int& counter)
{
    // The fixed items' values, the separator's and the submenu mark are never an object's.
    while ((counter >= kObjectMenuDeselectAll && counter <= kObjectMenuSelectInvisible) ||
           counter == kPopupSeparatorValue)
        ++counter;
    return counter++;
}

void DimenObjectListTab::rebuildObjectMenu()
{
    // The menu lets go of its entries before the submenus they refer to are deleted.
    objectMenu_->clear();
    clearSubmenus();
    objectMenu_->addItem("Select All", kObjectMenuSelectAll);
    objectMenu_->addItem("Deselect All", kObjectMenuDeselectAll);
    objectMenu_->addItem("Select Invisible", kObjectMenuSelectInvisible);
    objectMenu_->addSeparator();
    DimenObjectManager* objects = AppObjectManager();
    int counter = 1;
    int index = 0;
    // A text's characters are listed under it: each block's found in one pass, not a pass a block.
    std::unordered_map<SceneItem*, std::vector<SceneItem*>> textObjects;
    bool textsFound = false;
    // The loop body does not change index; nextObject moves it on, so the early continue
    // statements below cannot stall the walk.
    while (SceneObject* object = objects ? objects->nextObject(index) : nullptr) {
        if (!isTextObject(object)) {
            objectMenu_->addItem(object->name(), nextItemId(counter));
            continue;
        }
        SceneItem* block = BlockOfTextObject(object);
        // Only the character with index 0 adds the text's entry, so a text of five characters
        // gives one entry and not five. A text object without a block is not listed.
        if (!block || object->profileItem()->charIndex() != 0)
            continue;
        // The scene is walked at the first listed text and the result is kept for the later ones,
        // so a scene without texts costs no extra pass.
        if (!textsFound) {
            textObjects = TextObjectsByBlock(block->owner());
            textsFound = true;
        }
        // The frame lies wholly at negative coordinates, outside the page, so the submenu's own
        // control does not show among the others.
        qrPopupMenu* sub = Made(new (std::nothrow) qrPopupMenu(qrRect(-100, -100, -50, -83), this, -1, false,
                                                               false, true, nullptr, false));
        // Recorded before it is filled, so that clearSubmenus can delete it even if a later step
        // throws.
        submenus_.append(sub);
        // The block's name has to be item 0: submenuOfText identifies the submenu by it and
        // syncObjectMenu marks it by that position.
        sub->addItem(block->name(), nextItemId(counter));
        sub->addSeparator();
        for (SceneItem* c : textObjects[block])
            sub->addItem(c->name(), nextItemId(counter));
        char label[300];
        SubmenuLabel(block->name(), label, sizeof label);
        objectMenu_->addSubmenu(label, sub);
    }
    objectMenu_->selectIndex(0);
    objectMenu_->setCaption(kNoneSelected, false, false);
    // Indexing comes after the filling because the entries hold item positions.
    indexObjectMenu();
}

// Maps each item's lower-case name to its menu, position and value, so that syncObjectMenu needs
// no search through the menu for each object.
void DimenObjectListTab::indexObjectMenu()
{
    menuIndex_.clear();
    menuIndex_.reserve(static_cast<std::size_t>(objectMenu_->count()));
    // The menu's searches by name look at its own items first, then at each submenu's in turn.
    auto add = [this](qrPopupMenu* menu) {
        char name[256];
        // emplace leaves an existing key alone, so among names that differ only in case the first
        // one met keeps the entry. With "Box" in the menu and "box" in a submenu, the key "box"
        // leads to the menu's own item.
        for (int i = 0; i < menu->count(); ++i)
            if (menu->itemName(i, name))
                menuIndex_.emplace(MenuKey(name), MenuEntry{menu, i, menu->valueAt(i)});
    };
    add(objectMenu_);
    for (int k = 0; k < submenus_.count(); ++k)
        add(submenus_.item(k));
    // syncObjectMenu compares this count to tell whether the index still fits. A change that
    // leaves the count the same is not noticed, so it must be followed by a new call of this
    // method.
    indexedCount_ = objectMenu_->count();
}

// Covers the controls that act on selected objects. The create, clear and preferences buttons, the
// sets menu and the axes box are not touched, as they do not depend on a current object.
void DimenObjectListTab::enableObjectControls(bool on)
{
    qrControl* controls[] = {invisibleCheck_, duplicateButton_, centerButton_, deleteButton_, resetButton_};
    for (qrControl* control : controls) {
        if (on)
            control->enable();
        else
            control->disable();
    }
}

// Reads the set from the manager and takes 0 when there is none. Set 3 selects the item of value 4
// and shows the caption "3".
void DimenObjectListTab::showCurrentSet()
{
    DimenObjectManager* objects = AppObjectManager();
    const int set = objects ? objects->currentObjectSet() : 0;
    setsMenu_->selectItem(set + 1);
    char title[16];
    std::snprintf(title, sizeof title, "%d", set);
    setsMenu_->setCaption(title, true, false);
}

void DimenObjectListTab::updateFromCurrentObject()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects || !objects->currentObject()) {
        enableObjectControls(false);
        // The menu is brought up to date even without a current object, so that marks of the
        // former selection go away; the check boxes and the set keep what they last showed.
        syncObjectMenu();
        return;
    }
    enableObjectControls(true);
    syncObjectMenu();
    syncCheckBoxes();
    showCurrentSet();
}

void DimenObjectListTab::syncCheckBoxes()
{
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    // The box is labelled "Make Invisible", so it is ticked when the object is not enabled.
    if (current && !current->isEnabled())
        invisibleCheck_->check();
    else
        invisibleCheck_->uncheck();
    DimenPreviewController* controller = PaneController();
    // The axes box follows the preview controller's mode, not the object, and is cleared when
    // there is no controller.
    if (controller && controller->objectAxisMode)
        objectAxesCheck_->check();
    else
        objectAxesCheck_->uncheck();
}

// Works in two passes: the first marks the items of single objects, the second marks the text
// entries from the state of their characters.
void DimenObjectListTab::syncObjectMenu()
{
    DimenObjectManager* objects = AppObjectManager();
    // An empty string stands for no selection in the rest of the method: no object then sets the
    // caption, and the end of the method puts back "None Selected".
    char first[256] = "";
    if (objects)
        objects->firstSelectedObjectName(first);
    // Each object's item is looked up in the menu's index (made when the menu was filled; made
    // again should the menu have changed since), so that marking the menu takes time in
    // proportion to the objects, not to their square.
    if (indexedCount_ != objectMenu_->count())
        indexObjectMenu();
    int index = 0;
    char name[256];
    bool selected = false, enabled = true;
    while (objects && objects->objectInfo(index, name, &selected, &enabled)) {
        const auto found = menuIndex_.find(MenuKey(name));
        // An object whose name is not in the menu is passed over; objectInfo has already moved
        // index on, so the loop still advances.
        if (found == menuIndex_.end())
            continue;
        const MenuEntry& item = found->second;
        // A name that is a text's submenu entry marks the first such entry, as the menu's search by
        // value finds it.
        ItemStyle* style = item.value == kPopupSubmenuValue ? objectMenu_->findItemStyle(item.value)
                                                            : item.menu->itemStyleAt(item.index);
        if (style) {
            // Both marks are written whatever their new value, which also clears those left by an
            // earlier selection.
            style->checked = selected;
            style->disabled = !enabled;
        }
        // This comparison is exact although the index ignores case, so an object whose name
        // differs only in case from the first selected one does not take over the caption.
        if (first[0] && std::strcmp(name, first) == 0) {
            objectMenu_->selectItem(item.value);
            objectMenu_->setCaption(name, false, false);
        }
    }
    SceneX* scene = CurrentScene();
    std::unordered_map<SceneItem*, std::vector<SceneItem*>> textObjects;
    if (scene && scene->textBlockCount() > 0)
        textObjects = TextObjectsByBlock(scene);
    // A text entry stands for several objects and bears a label of its own, so the pass above does
    // not mark it as a text.
    for (int b = 0; scene && b < scene->textBlockCount(); ++b) {
        SceneItem* block = scene->textBlock(b);
        char label[300];
        SubmenuLabel(block->name(), label, sizeof label);
        const auto found = menuIndex_.find(MenuKey(label));
        // The position counts only when it belongs to objectMenu_, because it is used on that menu
        // below; a position inside a submenu would mark an unrelated item.
        const int entry = found != menuIndex_.end() && found->second.menu == objectMenu_ ? found->second.index
                                                                                         : -1;
        qrPopupMenu* sub = entry >= 0 ? submenuOfText(block->name()) : nullptr;
        if (!sub)
            continue;
        const std::vector<SceneItem*>& chars = textObjects[block];
        // Starts as false for a block without characters, so an empty text is not ticked. The loop
        // ends at the first unselected character: if the second of three is not selected, the
        // third is not asked.
        bool whole = !chars.empty();
        for (std::size_t i = 0; whole && i < chars.size(); ++i)
            whole = chars[i]->isSelected();
        if (ItemStyle* style = objectMenu_->itemStyleAt(entry))
            style->checked = whole;
        // Choosing the block's name inside the submenu selects the whole text too, so it carries
        // the same mark as the entry above it.
        if (ItemStyle* style = sub->itemStyleAt(0))
            style->checked = whole;
    }
    if (!first[0]) {
        objectMenu_->selectIndex(0);
        objectMenu_->setCaption(kNoneSelected, false, false);
    }
    // The marks were written directly into the item styles, so the menu has to be redrawn to show
    // them.
    objectMenu_->redraw();
}

bool DimenObjectListTab::dragsUseObjectAxes()
{
    return objectAxesCheck_->isChecked();
}

void DimenObjectListTab::createObjectCommand(qrEvent& event)
{
    // The rebuild follows whatever the command did, and comes before the pane is told, so that new
    // objects already have their items by then.
    RunObjectCreationCommand(event.value());
    rebuildObjectMenu();
    if (DimenSetUpPane* pane = AppSetUpPane())
        pane->objectsChanged(true);
}

void DimenObjectListTab::OpenPreferencesDialog()
{
    DimenSetUpPane* pane = AppSetUpPane();
    // A disabled pane is taken to mean that a modal dialog is already running, so no second one is
    // opened over it.
    if (pane && !IsWindowEnabled(pane->hwnd()))
        return;
    DimenPrefsDialog* dialog = new (std::nothrow) DimenPrefsDialog(qrRect(0, 0, 370, 495), "User Preferences");
    if (!dialog)
        ThrowOutOfMemory();
    if (pane)
        EnableWindow(pane->hwnd(), FALSE);
    // The button that was clicked still holds the mouse: the dialog takes it.
    ReleaseCapture();
    RunModalLoop(dialog->hwnd());
    // The pane is enabled before the dialog is deleted: Windows does not activate a disabled
    // window, so the activation could otherwise pass to another one.
    if (pane)
        EnableWindow(pane->hwnd(), TRUE);
    delete dialog;
    if (DimenPreviewController* controller = PaneController())
        controller->requestPreviewRedraw();
    // The render page shows the render view's background colour again.
    EditorApp* app = theApp();
    DimenRenderView* view = app && app->sceneManager ? app->sceneManager->getRenderView() : nullptr;
    if (app && app->cameraViews && view)
        app->cameraViews->setBackgroundColor(view->backgroundColor());
}

void DimenObjectListTab::selectFromObjectMenu(qrEvent& event)
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    // The three fixed items are handled by value and return here, because their texts are not
    // names of objects and must not reach the lookup below.
    switch (event.value()) {
    case kObjectMenuDeselectAll:
        objects->clearSelection();
        objectMenu_->selectIndex(0);
        objectMenu_->setCaption(kNoneSelected, false, false);
        return;
    case kObjectMenuSelectAll:
        objects->selectAll(true);
        objectMenu_->setCaption("All Selected", false, false);
        return;
    case kObjectMenuSelectInvisible:
        objects->selectAll(false);
        objectMenu_->setCaption("Invisible Selected", false, false);
        return;
    default: break;
    }
    char name[256] = "";
    // Values are dealt out afresh at each rebuild, so the choice is turned into a name at once. A
    // value without an item changes nothing.
    if (!objectMenu_->nameOfValue(event.value(), name))
        return;
    SceneX* scene = CurrentScene();
    // The name alone decides between a text and an object. Blocks are looked up first, so a block
    // wins over an object that has the same name.
    if (scene && scene->findTextBlock(name))
        objects->selectTextBlock(name, event.shift());
    else
        objects->selectObjectByName(name, event.shift());
    objectMenu_->setCaption(name, false, false);
}

bool DimenObjectListTab::onCommand(qrEvent& event)
{
    DimenObjectManager* objects = AppObjectManager();
    EditorApp* app = theApp();
    DimenSceneManager* scenes = app ? app->sceneManager : nullptr;
    DimenPreviewController* controller = PaneController();
    DimenSetUpPane* pane = AppSetUpPane();
    // Clearing this skips the updateCurrentObject call at the end. Reset, centre, the two check
    // boxes and an import that returns other than 0 do so.
    bool refresh = true;
    auto redrawPane = [pane]() {
        if (pane) {
            pane->invalidate();
            pane->update();
        }
    };
    switch (event.id()) {
    case kObjectsTabPrefs: OpenPreferencesDialog(); break;
    case kObjectsTabClearScene:
        if (scenes) {
            // The order matters: the preferences are written before the session is replaced, and
            // the two animation calls stand on either side of startSession, one while the old
            // scene is still there and one when the new scene is.
            scenes->writePrefs();
            AnimationSceneGoing();
            scenes->startSession(nullptr, true, true, true);
            AnimationSceneCame();
        }
        if (controller) {
            controller->applyViewerTool(false);
            controller->applyViewerMode(false);
        }
        break;
    case kObjectsTabClearObjects:
        if (scenes)
            scenes->clearSceneContents();
        if (controller) {
            controller->applyViewerTool(false);
            controller->applyViewerMode(false);
        }
        redrawPane();
        break;
    case kObjectsTabReset:
        if (objects)
            objects->resetSelectedTransforms();
        refresh = false;
        break;
    case kObjectsTabDuplicate:
        if (objects) {
            objects->duplicateSelection();
            // The rebuild drops the marks and sets the caption to "None Selected", so the current
            // object is announced again after it and not before.
            rebuildObjectMenu();
            objects->updateCurrentObject();
        }
        break;
    case kObjectsTabCenter:
        if (objects)
            objects->centreSelectedObjects(false);
        refresh = false;
        break;
    case kObjectsTabDelete:
        if (objects) {
            objects->deleteSelection(true, true);
            rebuildObjectMenu();
            objects->updateCurrentObject();
        }
        break;
    case kObjectsTabCreateMenu:
        createObjectCommand(event);
        redrawPane();
        break;
    case kObjectsTabCreate:
        if (objects && objects->importIllustratorFile(1, 0, nullptr) != 0)
            refresh = false;
        // Runs whatever the import returned; only the later updateCurrentObject depends on the
        // result.
        rebuildObjectMenu();
        redrawPane();
        if (pane)
            pane->objectsChanged(true);
        break;
    case kObjectsTabObjects: selectFromObjectMenu(event); break;
    case kObjectsTabSets:
        if (objects) {
            objects->putIntoObjectSet(event.value() - 1, nullptr, true, false);
            objects->updateCurrentObject();
        }
        // Shows the set the manager now reports and not the value chosen, so the menu cannot
        // disagree with the manager.
        showCurrentSet();
        break;
    case kObjectsTabInvisible:
        // A tick means invisible while the manager asks for visible, hence the negation.
        if (objects)
            objects->setSelectedVisible(!invisibleCheck_->isChecked());
        // Hiding changes the menu's disabled marks, and refresh is cleared here, so the menu is
        // brought up to date directly.
        syncObjectMenu();
        refresh = false;
        break;
    case kObjectsTabObjectAxes:
        if (controller)
            controller->setObjectAxisMode(objectAxesCheck_->isChecked() ? 1 : 0);
        refresh = false;
        break;
    // Returns at once, so a command that is not one of this page's causes no preview redraw and no
    // repaint.
    default: return DimenTabBase::onCommand(event);
    }
    if (refresh && objects)
        objects->updateCurrentObject();
    if (controller)
        controller->requestPreviewRedraw();
    // The page and its controls are painted again together, so that no control is left under
    // the page's background.
    invalidate();
    update();
    return false;
}

bool DimenObjectListTab::onPaint(qrEvent& event)
{
    qrPaintDC dc(this);
    // The background goes first because the outline is drawn over it.
    paintBackground(dc);
    qrRect r;
    getClientRect(r);
    DrawTabPageOutline(dc, r, 47, 71);
    (void)event;
    return true;
}
