// The set-up area's page for the scene as a whole and the selected objects:
// creating objects from Illustrator artwork (directly, or through the object
// creation menu), the user preferences, clearing the objects or the scene,
// selecting objects by name from a menu (text objects under a submenu of
// their text), object sets, hiding, resetting, centring, deleting and
// duplicating the selection, and whether the viewer's drags use the
// objects' own axes.  Every action is carried out by the object manager or
// the scene manager; the page keeps its controls in step with the selection.
#pragma once

#include <string>
#include <unordered_map>

#include "editor/DimenTabBase.h"

class qrCheckBox;
class qrLabel;
class qrPopupMenu;

// Commands of the page's controls.
enum {
    kObjectsTabPrefs = 11001,
    kObjectsTabClearScene = 11002,
    kObjectsTabClearObjects = 11003,
    kObjectsTabReset = 11005,
    kObjectsTabDuplicate = 11006,
    kObjectsTabCenter = 11007,
    kObjectsTabDelete = 11008,
    kObjectsTabCreateMenu = 11009,
    kObjectsTabCreate = 11016,
    kObjectsTabObjects = 11017,
    kObjectsTabSets = 11018,
    kObjectsTabInvisible = 11019,
    kObjectsTabObjectAxes = 11020
};

// The object menu's fixed items.
enum { kObjectMenuDeselectAll = 1001, kObjectMenuSelectAll = 1002, kObjectMenuSelectInvisible = 1003 };

// The object creation menu's items.
enum {
    kCreateFromArtwork = 11010,
    kCreateLayerCycling = 11011,
    kCreateText = 11012,
    kCreatePrimitive = 11013,
    kCreateImportModel = 11014,
    kCreateExportModel = 11015
};

class DimenObjectListTab : public DimenTabBase {
public:
    DimenObjectListTab(const qrRect& frame, qrWindow* parent);
    ~DimenObjectListTab() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    // Refills the object menu from the current scene.
    virtual void rebuildObjectMenu();
    // Brings the controls in line with the object manager's current object.
    virtual void updateFromCurrentObject();
    virtual bool dragsUseObjectAxes();
    // Carries out an item of the object creation menu (the event's value).
    virtual void createObjectCommand(qrEvent& event);
    virtual void syncCheckBoxes();
    // Marks the object menu's items from the selection and the objects' states.
    virtual void syncObjectMenu();

    void enableObjectControls(bool on);
    // Runs the user preferences dialog, unless the set-up window is disabled.
    void OpenPreferencesDialog();

    qrPopupMenu* objectMenu() { return objectMenu_; }
    qrPopupMenu* setsMenu() { return setsMenu_; }
    qrPopupMenu* createMenu() { return createMenu_; }
    qrCheckBox* invisibleCheck() { return invisibleCheck_; }
    qrCheckBox* objectAxesCheck() { return objectAxesCheck_; }
    // The control of a command id (buttons, menus and check boxes), or null.
    qrWindow* control(int id);

private:
    void selectFromObjectMenu(qrEvent& event);
    void showCurrentSet();
    void clearSubmenus();
    void deleteControls();
    // The submenu of a text block's characters, or null.
    qrPopupMenu* submenuOfText(const char* blockName);
    // The id the next object item takes: ids run from 1, past the fixed items and the separator.
    int nextItemId(int& counter);
    // Fills menuIndex_ from the object menu and its text submenus as they now stand.
    void indexObjectMenu();

    qrLabel* createButton_ = nullptr;
    qrLabel* prefsButton_ = nullptr;
    qrLabel* clearSceneButton_ = nullptr;
    qrLabel* clearObjectsButton_ = nullptr;
    qrPopupMenu* objectMenu_ = nullptr;
    qrPopupMenu* setsMenu_ = nullptr;
    qrCheckBox* invisibleCheck_ = nullptr;
    qrCheckBox* objectAxesCheck_ = nullptr;
    qrLabel* resetButton_ = nullptr;
    qrLabel* duplicateButton_ = nullptr;
    qrLabel* deleteButton_ = nullptr;
    qrLabel* centerButton_ = nullptr;
    qrPopupMenu* createMenu_ = nullptr;
    // The text submenus of the object menu, deleted when it is refilled.
    qrqrArray<qrPopupMenu*> submenus_;

    // The object menu's items by name, made when the menu is filled, so that marking the menu
    // finds each object's item at once rather than by a search of the whole menu (a file of
    // thousands of objects).  An entry is what the menu's own searches by name find first:
    // its items before its submenus', a name matching whatever its case.
    struct MenuEntry {
        qrPopupMenu* menu = nullptr;  // the object menu or the submenu that holds the item
        int index = -1;               // the item's place in it
        int value = -1;
    };
    std::unordered_map<std::string, MenuEntry> menuIndex_;
    int indexedCount_ = -1;  // the object menu's item count when the index was made
};
