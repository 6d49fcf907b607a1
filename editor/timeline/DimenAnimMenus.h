// The animation window's menus whose items change while it is open: the
// Track Commands menu listing the tracks, the six preset menus listing the
// saved presets of their categories (with the TRY orders of the object and
// camera animations), and the Select, Add To Group and Rename Group menus
// listing the groups of the current segment.
#pragma once

#include <string>
#include <vector>

class DimenTrackManager;
class TrackRowHost;
class qrPopupMenu;
class qrWindow;

// Item values of the menus.
const int kPresetApplyValue = 10279;
const int kPresetRenameValue = 11279;
const int kPresetDeleteValue = 12279;
const int kPresetAppendValue = 13279;
const int kMoveToTrackValue = 11000;
const int kSelectTrackSegmentsValue = 12000;
const int kGroupSelectValue = 1000;
const int kGroupAddValue = 2000;
const int kGroupRenameValue = 3000;

// The preset kinds: object and camera animations, then the four segment kinds.
enum PresetKind {
    kObjectPresetKind,
    kCameraPresetKind,
    kPosePresetKind,
    kPoseActionPresetKind,
    kTransitionPresetKind,
    kPathActionPresetKind
};
// The category (the folder name) of a kind's presets.
const char* PresetCategoryName(int kind);

// The order in which TRY walks the presets of a category, and the position
// reached.
struct PresetTryOrder {
    std::vector<int> order;
    int index = 0;
    // Brings the order up to n presets: an empty order is shuffled afresh
    // (seeded with the tick count); a short one gets the missing indices
    // appended; a long one loses its entries of n or more, the index moving
    // back with each one removed at it, and is limited to the last entry.
    void update(int n);
};

class DimenAnimMenus {
public:
    // The window holds the track submenus and the object and camera preset
    // submenus, the pose pane the other preset submenus.  Neither is owned;
    // both must outlive this object, which deletes the submenus it made.
    DimenAnimMenus(qrWindow* window, qrWindow* posePane, DimenTrackManager* manager);
    ~DimenAnimMenus();
    DimenAnimMenus(const DimenAnimMenus&) = delete;
    DimenAnimMenus& operator=(const DimenAnimMenus&) = delete;

    // The window's menus (not owned); a missing one is left alone.
    qrPopupMenu* trackCommandsMenu = nullptr;
    qrPopupMenu* objectAnimMenu = nullptr;
    qrPopupMenu* cameraAnimMenu = nullptr;
    qrPopupMenu* posePresetsMenu = nullptr;
    qrPopupMenu* poseActionPresetsMenu = nullptr;
    qrPopupMenu* transitionPresetsMenu = nullptr;
    qrPopupMenu* pathActionPresetsMenu = nullptr;
    qrPopupMenu* poseGroupSelectMenu = nullptr;
    qrPopupMenu* poseGroupAddMenu = nullptr;
    qrPopupMenu* poseGroupRenameMenu = nullptr;
    qrPopupMenu* transitionGroupSelectMenu = nullptr;
    qrPopupMenu* transitionGroupAddMenu = nullptr;
    qrPopupMenu* transitionGroupRenameMenu = nullptr;
    // The track rows whose titles the Track Commands menu lists.
    TrackRowHost* rows = nullptr;

    // The preset being tried in each category ("" when none).
    std::string objectPresetName, cameraPresetName;
    PresetTryOrder objectTry, cameraTry;

    // The preset menus from the presets on disk, the TRY orders brought up to date.
    void rebuildPresetMenus();
    // The menu emptied and given the group labels of the current segment's
    // lane, valued baseValue + i; nothing without a current segment.
    void fillGroupMenu(qrPopupMenu* menu, int baseValue);
    // The Select menus from the current segment's element list, then the Add
    // To Group and Rename Group menus.
    void rebuildGroupMenus();
    void rebuildTrackCommandsMenu();

    // The submenus made by the last rebuild (children of the window or the pane).
    enum Submenu {
        ObjectRename,
        ObjectDelete,
        ObjectAppend,
        CameraRename,
        CameraDelete,
        CameraAppend,
        PoseRename,
        PoseDelete,
        PoseActionRename,
        PoseActionDelete,
        TransitionRename,
        TransitionDelete,
        PathActionRename,
        PathActionDelete,
        MoveToTrack,
        SelectSegments,
        SubmenuCount
    };
    qrPopupMenu* submenu(Submenu which) const { return submenus_[which]; }

private:
    // A new submenu in place of the one made before (deleted).
    qrPopupMenu* renewSubmenu(Submenu which, bool trackMenu);
    void rebuildAnimationMenu(qrPopupMenu* menu, const char* category, bool object, const std::string& tried,
                              PresetTryOrder& order);
    void rebuildSegmentPresetMenu(qrPopupMenu* menu, int category, Submenu rename, Submenu remove);

    qrWindow* window_;
    qrWindow* posePane_;
    DimenTrackManager* manager_;
    qrPopupMenu* submenus_[SubmenuCount] = {};
};
