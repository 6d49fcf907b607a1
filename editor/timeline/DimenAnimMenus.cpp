/*
 * Fills menus whose items depend on the tracks, presets and groups that the track manager reports.
 * A rebuild empties the menu, replaces its submenus through renewSubmenu and adds items whose
 * values are a base plus an index into the list just read. Whoever handles a command subtracts the
 * base to get the index, so a menu must be rebuilt when its list changes. The animation menus also
 * keep a shuffled order of preset indices in step with the number of presets. Menus given by the
 * window may be null, while the submenus are owned here.
 */
#include "editor/timeline/DimenAnimMenus.h"

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
#include "core/Random.h"
#include "editor/UIStrings.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/TrackRowHost.h"
#include "platform/win/win32.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// Interface texts naming the preset categories by kind, with their own
// words where a text is missing.
struct Category {
    int text;
    const char* name;
};
// Indexed by PresetKind, so the rows must stay in the order of that enum.
const Category kCategories[6] = {{258, "Object Animations"},  {259, "Camera Animations"},
                                 {337, "Pose Presets"},       {384, "Pose Action Presets"},
                                 {432, "Transition Presets"}, {463, "Path Action Presets"}};

// Command values of the fixed items.
const int kAddObjectPose = 10047;
const int kSetStartingPosition = 10051;
const int kReverseArch = 10052;
// The same value as kAddObjectPose: the command value alone does not tell an object pose from a
// camera pose.
const int kAddCameraPose = 10047;
const int kSavePreset = 10270;
const int kAddCameraTrack = 10032;
const int kDuplicateTracks = 10036;
const int kNewObjectTrack = 10035;
const int kResetTracks = 10037;
const int kDeleteTracks = 10038;
const int kAllTracks = 10039;
const int kFlipSegments = 10040;

}  // namespace

const char* PresetCategoryName(int kind)
{
    // A kind outside 0 to 5 falls back to the object animations, which keeps the table index in
    // range.
    const Category& c = kCategories[kind >= 0 && kind < 6 ? kind : 0];
    const char* text = getUIString(c.text);
    return text && text[0] ? text : c.name;
}

// Keeps order a permutation of 0 to n - 1, so that each preset has one place in the walk. The
// index can end at -1, when the first entry is removed while the index is on it or when no presets
// remain.
void PresetTryOrder::update(int n)
{
    if (n < 0)
        n = 0;
    if (order.empty()) {
        RandomFraction(static_cast<int>(GetTickCount()));
        for (int i = 0; i < n; ++i)
            order.push_back(i);
        if (n >= 2)
            for (int v = 0; v < 10 * n; ++v) {
                // The pass visits each position ten times. The draw is scaled by n + 1, so it can
                // name a place just past the end, and then nothing is swapped: with n = 3, a
                // fraction of 0.8 gives 3.
                const int j = static_cast<int>(RandomFraction(0) * (n + 1));
                if (j < n)
                    std::swap(order[static_cast<std::size_t>(v % n)], order[static_cast<std::size_t>(j)]);
            }
        index = 0;
        return;
    }
    const int count = static_cast<int>(order.size());
    if (count < n) {
        for (int i = count; i < n; ++i)
            order.push_back(i);
    } else if (count > n) {
        // Goes from the back so that an erase does not shift entries still to be checked. With
        // order 0, 3, 1, 2, index 1 and n = 3, entry 3 goes, the order becomes 0, 1, 2 and the
        // index 0.
        for (int i = count - 1; i >= 0; --i)
            if (order[static_cast<std::size_t>(i)] >= n) {
                order.erase(order.begin() + i);
                if (i == index)
                    --index;
            }
    } else {
        // An equal count leaves order and index alone, even if the presets themselves have other
        // names by now.
        return;
    }
    if (index > static_cast<int>(order.size()) - 1)
        index = static_cast<int>(order.size()) - 1;
}

DimenAnimMenus::DimenAnimMenus(qrWindow* window, qrWindow* posePane, DimenTrackManager* manager)
    : window_(window), posePane_(posePane), manager_(manager)
{
}

DimenAnimMenus::~DimenAnimMenus()
{
    for (qrPopupMenu* menu : submenus_)
        delete menu;
}

// Deletes the submenu made before, so a pointer obtained earlier from submenu() is stale after a
// rebuild. The parent is chosen by a range test, which needs the entries from PoseRename to
// PathActionDelete to stay together in the enum.
qrPopupMenu* DimenAnimMenus::renewSubmenu(Submenu which, bool trackMenu)
{
    delete submenus_[which];
    const bool onPosePane = which >= PoseRename && which <= PathActionDelete;
    const qrRect frame = trackMenu ? qrRect(10, 39, 140, 56) : qrRect(0, 0, 0, 0);
    submenus_[which] = new qrPopupMenu(frame, onPosePane ? posePane_ : window_, -1, false, false, true, nullptr,
                                       false);
    return submenus_[which];
}

void DimenAnimMenus::rebuildAnimationMenu(qrPopupMenu* menu, const char* category, bool object,
                                          const std::string& tried, PresetTryOrder& order)
{
    std::vector<std::string> presets;
    manager_->listPresets(category, &presets);
    const int n = static_cast<int>(presets.size());
    // Comes before the null test, so the TRY order follows the presets even when the window has no
    // such menu.
    order.update(n);
    if (!menu)
        return;
    menu->clear();
    // The delete and append submenus are found as first + 1 and first + 2, so the enum must keep
    // Rename, Delete, Append in that order for both kinds.
    const Submenu first = object ? ObjectRename : CameraRename;
    qrPopupMenu* rename = renewSubmenu(first, false);
    qrPopupMenu* remove = renewSubmenu(static_cast<Submenu>(first + 1), false);
    qrPopupMenu* append = renewSubmenu(static_cast<Submenu>(first + 2), false);
    if (object) {
        menu->addItem("Add Object Pose", kAddObjectPose);
        menu->addItem("Set As Starting Position", kSetStartingPosition);
        menu->addItem("Reverse Arch Direction", kReverseArch);
    } else {
        menu->addItem("Add Camera Pose", kAddCameraPose);
    }
    menu->addSeparator();
    menu->addItem("Save Preset...", kSavePreset);
    menu->addSubmenu("Rename Preset...", rename);
    menu->addSubmenu("Delete Preset", remove);
    menu->addSubmenu("Append Preset", append);
    menu->addSeparator();
    if (!tried.empty()) {
        // The preset being tried is offered at the top as well, with the same value as its entry
        // in the full list, so both choices mean the same preset.
        for (int i = 0; i < n; ++i)
            if (presets[static_cast<std::size_t>(i)] == tried)
                menu->addItem(tried.c_str(), kPresetApplyValue + i);
        menu->addSeparator();
    }
    for (int i = 0; i < n; ++i)
        menu->addItem(presets[static_cast<std::size_t>(i)].c_str(), kPresetApplyValue + i);
    // The third preset has index 2, hence the values 11281 to rename, 12281 to delete and 13281 to
    // append. The bases lie 1000 apart, which keeps the ranges separate for up to 1000 presets.
    for (int i = 0; i < n; ++i) {
        const char* name = presets[static_cast<std::size_t>(i)].c_str();
        rename->addItem(name, kPresetRenameValue + i);
        remove->addItem(name, kPresetDeleteValue + i);
        append->addItem(name, kPresetAppendValue + i);
    }
}

void DimenAnimMenus::rebuildSegmentPresetMenu(qrPopupMenu* menu, int category, Submenu rename, Submenu remove)
{
    if (!menu)
        return;
    std::vector<std::string> presets;
    // The category counts from the pose presets: 1 becomes kind 3, the pose action presets.
    manager_->listPresets(PresetCategoryName(kPosePresetKind + category), &presets);
    menu->clear();
    qrPopupMenu* renameMenu = renewSubmenu(rename, false);
    qrPopupMenu* deleteMenu = renewSubmenu(remove, false);
    menu->addItem("Save Preset...", kSavePreset);
    menu->addSubmenu("Rename Preset...", renameMenu);
    menu->addSubmenu("Delete Preset", deleteMenu);
    menu->addSeparator();
    for (std::size_t i = 0; i < presets.size(); ++i)
        menu->addItem(presets[i].c_str(), kPresetApplyValue + static_cast<int>(i));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        renameMenu->addItem(presets[i].c_str(), kPresetRenameValue + static_cast<int>(i));
        deleteMenu->addItem(presets[i].c_str(), kPresetDeleteValue + static_cast<int>(i));
    }
}

void DimenAnimMenus::rebuildPresetMenus()
{
    rebuildAnimationMenu(objectAnimMenu, PresetCategoryName(kObjectPresetKind), true, objectPresetName, objectTry);
    rebuildAnimationMenu(cameraAnimMenu, PresetCategoryName(kCameraPresetKind), false, cameraPresetName,
                         cameraTry);
    rebuildSegmentPresetMenu(posePresetsMenu, 0, PoseRename, PoseDelete);
    rebuildSegmentPresetMenu(poseActionPresetsMenu, 1, PoseActionRename, PoseActionDelete);
    rebuildSegmentPresetMenu(transitionPresetsMenu, 2, TransitionRename, TransitionDelete);
    rebuildSegmentPresetMenu(pathActionPresetsMenu, 3, PathActionRename, PathActionDelete);
}

void DimenAnimMenus::rebuildTrackCommandsMenu()
{
    if (!trackCommandsMenu)
        return;
    qrPopupMenu* menu = trackCommandsMenu;
    menu->clear();
    qrPopupMenu* move = renewSubmenu(MoveToTrack, true);
    qrPopupMenu* select = renewSubmenu(SelectSegments, true);
    menu->addItem("Add Camera Track", kAddCameraTrack);
    menu->addItem("Duplicate Selected Tracks", kDuplicateTracks);
    // Without rows the count is 0, and the submenus hold just their fixed items.
    const int count = rows ? rows->rowCount() : 0;
    for (int i = 0; i < count; ++i) {
        AnimTrack* track = manager_->laneTrack(i);
        DimenTrackHeader* header = rows->header(i);
        // Only object tracks can receive objects. The value carries the row index, not the place
        // in the submenu: with a camera track in row 0, the object track in row 1 comes first with
        // value 11001.
        if (header && track && track->trackType() == AnimTrack::ObjectTrack)
            move->addItem(header->title(), kMoveToTrackValue + i);
    }
    move->addSeparator();
    move->addItem("New Object Track", kNewObjectTrack);
    menu->addSubmenu("Move Selected Objects To Track", move);
    menu->addItem("Reset Selected Tracks", kResetTracks);
    menu->addItem("Delete Selected Tracks", kDeleteTracks);
    for (int i = 0; i < count; ++i)
        if (DimenTrackHeader* header = rows->header(i))
            select->addItem(header->title(), kSelectTrackSegmentsValue + i);
    select->addSeparator();
    select->addItem("All Tracks", kAllTracks);
    menu->addSubmenu("Select All Segments", select);
    menu->addItem("Flip Selected Segments", kFlipSegments);
}

void DimenAnimMenus::fillGroupMenu(qrPopupMenu* menu, int baseValue)
{
    // Without a current segment the menu keeps its former items; it is cleared only once a lane is
    // found.
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (!lane || !menu)
        return;
    std::vector<std::string> labels;
    manager_->groupLabels(lane, &labels);
    menu->clear();
    for (std::size_t i = 0; i < labels.size(); ++i)
        menu->addItem(labels[i].c_str(), baseValue + static_cast<int>(i));
}

void DimenAnimMenus::rebuildGroupMenus()
{
    TimelineLane* lane = manager_->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (lane) {
        std::vector<std::string> entries;
        manager_->groupStructureList(lane, &entries);
        qrPopupMenu* selects[2] = {poseGroupSelectMenu, transitionGroupSelectMenu};
        for (qrPopupMenu* menu : selects)
            if (menu)
                menu->clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The first four characters of an entry are flags and the name starts at the fifth. A
            // non-blank third character indents the name, a non-blank fourth makes it bold and a
            // blank second makes it italic: three blanks, a star and "Hair" give "Hair"
            // unindented, bold and italic.
            const std::string& entry = entries[i];
            if (entry.empty())
                continue;
            const std::string name = entry.size() > 4 ? entry.substr(4) : std::string();
            const std::string text = (entry.size() > 2 && entry[2] != ' ') ? "     " + name : name;
            const bool bold = entry.size() > 3 && entry[3] != ' ';
            const bool italic = entry.size() > 1 && entry[1] == ' ';
            for (qrPopupMenu* menu : selects) {
                if (!menu)
                    continue;
                // Skipped empty entries still count in i, so the value matches the place in the
                // manager's list. The style then goes to the item just added, the last one.
                menu->addItem(text.c_str(), kGroupSelectValue + static_cast<int>(i));
                menu->setItemStyle(menu->count() - 1, bold, italic, false);
            }
        }
    }
    fillGroupMenu(poseGroupAddMenu, kGroupAddValue);
    fillGroupMenu(poseGroupRenameMenu, kGroupRenameValue);
    fillGroupMenu(transitionGroupAddMenu, kGroupAddValue);
    fillGroupMenu(transitionGroupRenameMenu, kGroupRenameValue);
}
