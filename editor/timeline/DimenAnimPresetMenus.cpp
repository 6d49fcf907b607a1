// The animation window's presets: the object and camera animation menus
// (their command items, and saving, applying, appending, renaming and
// deleting whole-track presets), the pose, pose action, transition and path
// action preset menus of the segment panels, and TRY, which applies the
// presets of a category one after another in a shuffled order.  The files
// are the track manager's; the prompts and the menus' items are built
// elsewhere in the window.
#include "editor/timeline/DimenAnimPresetMenus.h"

#include <string>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackPreset.h"
#include "editor/timeline/AnimPrompts.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// These numbers do double duty: some are control numbers that sendEvent takes as its first
// argument, such as kTrackCommands and kStartingPosition, and others are item values carried by an
// event, such as kAddCameraTrack and kSavePreset. kAddPose, kStartingPosition and kReverseArch are
// both, since onAnimationMenu sends the chosen item's value on as a control number.
const int kTrackCommands = 10029;
const int kAddCameraTrack = 10032;
const int kAddPose = 10047;
const int kStartingPosition = 10051;
const int kReverseArch = 10052;
const int kObjectAnimations = 10260;
const int kCameraAnimations = 10262;
const int kSavePreset = 10270;
const int kPosePresets = 10266;
const int kPoseActionPresets = 10267;
const int kTransitionPresets = 10268;
const int kPathActionPresets = 10269;
// Item numbers above the apply value: rename, delete and append by thousands.
const int kRenameOffset = 1000;
// An item's offset from kPresetApplyValue selects the command by range: 0 to 999 apply, 1000 to
// 1999 rename, 2000 to 2999 delete, and 3000 up append where the menu has it. An offset of 2005
// therefore deletes. The handlers test the highest range first, so a new range has to be tested in
// descending order too, and one range has room for 1000 items.
const int kDeleteOffset = 2000;
const int kAppendOffset = 3000;
// Apply empties the lane's frames up to this one.
const int kLastClearedFrame = 1000000;

// Indexed by preset kind, like kMenuIds below. The two arrays must keep the same order as the kind
// constants, because savePresetAs, onAnimationMenu and onSegmentMenu use the kind as a subscript
// with no range check.
const char* const kDefaultNames[6] = {"Object Preset",      "Camera Preset",     "Pose Preset",
                                      "Pose Action Preset", "Transition Preset", "Path Action Preset"};
const int kMenuIds[6] = {kObjectAnimations,  kCameraAnimations,  kPosePresets,
                         kPoseActionPresets, kTransitionPresets, kPathActionPresets};

const char* const kSelectObjectTrack = "Please select an object track first.";
const char* const kSelectObjectTrackAgain = "Please select an object track and try again.";
const char* const kNoAnimationPresets = "There are no animation presets.";
const char* const kNoCameraPresets = "There are no camera presets.";
const char* const kReplaceQuestion = "A preset with this name already exists. Replace?";
const char* const kStartingPositionsQuestion =
    "Would you like to use the current object positions as their starting positions for this preset?";
const char* const kBadPresetName =
    "A preset name cannot be \".\" or \"..\" and cannot hold \"/\", \"\\\" or \":\". Please choose another name.";
const char* const kNotSaved = "The preset could not be saved.";
const char* const kNotRenamed = "The preset could not be renamed.";

// A null lane or a lane without a track gives false, so callers can pass the result of
// firstSelectedLane or track(0) straight in without testing it first.
bool IsTrackOfType(TimelineLane* lane, int type)
{
    return lane && lane->track() && lane->track()->trackType() == type;
}

bool IsCameraLane(TimelineLane* lane)
{
    return IsTrackOfType(lane, AnimTrack::CameraTrack);
}

// The name of a menu item's value (its text, at most 255 characters).
std::string ItemName(qrPopupMenu* menu, int value)
{
    char name[300] = "";
    // A nonzero result means the value was not found. The buffer is then emptied, so that a
    // missing menu and an unlisted value both come back as an empty name, which the menu handlers
    // take as nothing to do.
    if (menu && !menu->nameOfValue(value, name))
        name[0] = 0;
    return name;
}

}  // namespace

void DimenAnimPresetMenus::repaintSetUpPane()
{
    if (qrWindow* pane = manager() ? manager()->services()->setUpPaneWindow() : nullptr)
        pane->paintNow(true);
}

// The object lane is the selected lane when it shows an object track; the
// camera lane is the selected lane showing the camera track, else the first
// lane, the camera track added first when that is no camera lane.
TimelineLane* DimenAnimPresetMenus::presetLane(bool camera)
{
    TimelineLane* lane = manager()->firstSelectedLane(nullptr);
    if (!camera) {
        if (!IsTrackOfType(lane, AnimTrack::ObjectTrack)) {
            ShowMessage(kSelectObjectTrack);
            return nullptr;
        }
        return lane;
    }
    if (IsCameraLane(lane))
        return lane;
    // The event is handled before sendEvent returns, which is why track(0) is fetched again
    // afterwards. If lane 0 still shows no camera track, the caller gets null without a message,
    // unlike the object case above, which tells the user.
    if (!IsCameraLane(manager()->track(0)))
        w_->sendEvent(kTrackCommands, kAddCameraTrack, kEventOther);
    lane = manager()->track(0);
    if (!IsCameraLane(lane))
        return nullptr;
    // The callers work on the returned lane, but the selection has to follow it here because this
    // lane was not the selected one. The two earlier successful returns hand back a lane that is
    // selected already.
    manager()->selectLane(lane, true, false);
    return lane;
}

// Asks a name and saves the kind's preset under it; false when nothing was
// saved and the set-up pane is not to be repainted (the replace question
// answered No).
bool DimenAnimPresetMenus::savePresetAs(int kind, TimelineLane* lane)
{
    std::string name = kDefaultNames[kind];
    // A cancelled prompt returns true, as do a refused name and a failed save. The result tells
    // the caller whether to repaint and must not be read as success.
    if (!w_->askPresetName(name))
        return true;
    // A name is a file name in the category's folder: nothing reaching outside it is written.
    if (!DimenTrackManager::isPresetName(name.c_str())) {
        ShowMessage(kBadPresetName);
        return true;
    }
    const char* category = PresetCategoryName(kind);
    std::vector<std::string> presets;
    manager()->listPresets(category, &presets);
    for (const std::string& p : presets)
        if (p == name) {
            // The answer 1 is the first button, Yes. Any other result abandons the save before
            // anything is written.
            if (AlertDialog(w_, kReplaceQuestion, "Yes", "No", nullptr, 0, nullptr) != 1)
                return false;
            break;
        }
    // Starts as a failure, so only a save call that returns 0 suppresses the message. The menus
    // are rebuilt in either case.
    int r = -1;
    switch (kind) {
    case kObjectPresetKind:
    case kCameraPresetKind: r = manager()->saveTrackPreset(name.c_str(), category, lane, true); break;
    case kPosePresetKind: r = manager()->savePosePreset(lane, name.c_str()); break;
    case kPoseActionPresetKind: r = manager()->savePoseActionPreset(lane, name.c_str()); break;
    case kTransitionPresetKind: r = manager()->saveTransitionPreset(lane, name.c_str()); break;
    default: r = manager()->savePathActionPreset(lane, name.c_str()); break;
    }
    if (r != 0)
        ShowMessage(kNotSaved);
    w_->rebuildPresetMenus();
    return true;
}

// Works in the order prompt, name check, search for a duplicate, question, rename. An unchanged
// name skips all of it, since the preset would otherwise be found as its own duplicate and the
// user asked to replace it with itself. The set-up pane is repainted on each path, including a
// cancelled prompt.
void DimenAnimPresetMenus::renamePresetOf(int kind, const std::string& oldName)
{
    std::string name = oldName;
    if (w_->askPresetName(name) && name != oldName) {
        const char* category = PresetCategoryName(kind);
        if (!DimenTrackManager::isPresetName(name.c_str())) {
            ShowMessage(kBadPresetName);
        } else {
            std::vector<std::string> presets;
            manager()->listPresets(category, &presets);
            bool taken = false;
            for (const std::string& p : presets)
                taken = taken || p == name;
            if (!taken || AlertDialog(w_, kReplaceQuestion, "Yes", "No", nullptr, 0, nullptr) == 1) {
                if (manager()->renamePreset(category, oldName.c_str(), name.c_str()) != 0)
                    ShowMessage(kNotRenamed);
                w_->rebuildPresetMenus();
            }
        }
    }
    repaintSetUpPane();
}

// ---- Object and camera animations ----------------------------------------------------------

void DimenAnimPresetMenus::applyAnimationPreset(bool camera, const std::string& name)
{
    TimelineLane* lane = presetLane(camera);
    if (!lane)
        return;
    // The question is put only when the lane has exactly one control and its track has tweaks. It
    // comes before the lane is emptied, while the current positions are still there to be recorded
    // as starting positions.
    if (lane->controlCount() == 1 && lane->track()->hasTweaks() &&
        AlertDialog(w_, kStartingPositionsQuestion, "Yes", "No", nullptr, 0, nullptr) == 1)
        w_->sendEvent(kStartingPosition, 0, kEventOther);
    manager()->selectLane(lane, true, false);
    // The whole preset is read and checked before the lane is emptied: a
    // preset that cannot be used leaves the lane and the TRY order as they were.
    TrackPreset preset;
    const char* category = PresetCategoryName(camera ? kCameraPresetKind : kObjectPresetKind);
    if (manager()->readTrackPreset(name.c_str(), category, &preset) != 0)
        return;
    manager()->clearLane(lane, 0, kLastClearedFrame);
    const int frameStart = manager()->frameStart();
    w_->setCurrentFrame(frameStart, false);
    manager()->applyTrackPreset(preset, lane, 1.0, false);
    manager()->clearSegmentSelection(lane);
    PresetTryOrder& order = camera ? w_->menus().cameraTry : w_->menus().objectTry;
    // The index moves on only after the preset was read and applied, and so names the entry the
    // next TRY will use. With five entries, applying at index 4 makes it 5, which wraps to 0.
    // tryPreset relies on this when it steps backwards.
    if (++order.index >= static_cast<int>(order.order.size()))
        order.index = 0;
    const int frameEnd = manager()->frameEnd();
    AnimTrack* track = lane->track();
    const int count = track->segmentCount();
    // The work range covers the lane's segments from the start of the first to the end of the
    // last: segments 10 to 40 and 41 to 90 give 10 to 90. A track left without segments falls back
    // to the manager's whole frame range.
    const int workStart = count > 0 ? track->segment(0)->frameStart() : frameStart;
    const int workEnd = count > 0 ? track->segment(count - 1)->frameEnd() : frameEnd;
    DimenTimeRuler* ruler = w_->trackList()->ruler();
    // The manager and the ruler each hold their own visible and work ranges, so each value is set
    // on both. Setting just one would leave the ruler showing a range other than the one the
    // manager uses.
    manager()->setVisibleFrameStart(0);
    manager()->setVisibleFrameEnd(frameEnd);
    ruler->setVisibleFrameStart(0);
    ruler->setVisibleFrameEnd(frameEnd);
    manager()->setWorkFrameStart(workStart);
    manager()->setWorkFrameEnd(workEnd);
    ruler->setWorkFrameStart(workStart);
    ruler->setWorkFrameEnd(workEnd);
    w_->relayoutLanes();
    w_->updateSegmentDetails(-1);
    w_->setCurrentFrame(frameStart, true);
    w_->setPlayWorkspaceOnIdle(true);
}

// Adds the preset after the lane's last segment and leaves the existing ones in place. The current
// frame is moved to the insertion point for the length of the call, since the shift below is
// measured from it, and is put back at the end even when the preset could not be read. An empty
// lane starts at the manager's first frame.
void DimenAnimPresetMenus::appendAnimationPreset(bool camera, const std::string& name)
{
    TimelineLane* lane = presetLane(camera);
    if (!lane)
        return;
    DimenTimeRuler* ruler = w_->trackList()->ruler();
    const int kept = ruler->currentFrame();
    AnimTrack* track = lane->track();
    const int count = track->segmentCount();
    w_->setCurrentFrame(count > 0 ? track->segment(count - 1)->frameEnd() + 1 : manager()->frameStart(), false);
    TrackPreset preset;
    const char* category = PresetCategoryName(camera ? kCameraPresetKind : kObjectPresetKind);
    if (manager()->readTrackPreset(name.c_str(), category, &preset) == 0) {
        // The preset's segments begin at the current frame.
        AnimTrack* loaded = preset.track();
        // One shift moves all segments, so their lengths and gaps are kept. If the lane ends at
        // frame 50, the current frame is 51; a preset with segments 11 to 20 and 21 to 40 gets a
        // shift of 40 and lands on 51 to 60 and 61 to 80. A preset without segments has no first
        // frame to measure from and gets 0.
        const int shift = loaded->segmentCount() > 0 ? manager()->currentFrame() - loaded->segment(0)->frameStart()
                                                     : 0;
        for (int i = 0; shift != 0 && i < loaded->segmentCount(); ++i) {
            AnimTrackSegment* s = loaded->segment(i);
            // The new end is worked out before the start is moved, so it comes from the segment's
            // stored frames whatever setFrameStart does to them.
            const int end = s->frameEnd() + shift;
            s->setFrameStart(s->frameStart() + shift);
            s->setFrameEnd(end);
        }
        manager()->applyTrackPreset(preset, lane, 1.0, false);
    }
    w_->setCurrentFrame(kept, false);
}

// Handles both the object and the camera menu, told apart by the event's id. Values below
// kPresetApplyValue are commands and need a lane from presetLane; values from there up name a
// preset. Both paths end by normalizing the segments, refreshing the window and taking the focus
// back, even when nothing was applied.
void DimenAnimPresetMenus::onAnimationMenu(qrEvent& event)
{
    if (!manager())
        return;
    const bool camera = event.id() == kCameraAnimations;
    const int kind = camera ? kCameraPresetKind : kObjectPresetKind;
    const int value = event.value();
    qrPopupMenu* menu = dynamic_cast<qrPopupMenu*>(w_->control(kMenuIds[kind]));
    w_->stopPlayback();
    if (value < kPresetApplyValue) {
        TimelineLane* lane = presetLane(camera);
        if (lane) {
            if (value == kAddPose || value == kStartingPosition || value == kReverseArch)
                w_->sendEvent(value, 0, kEventOther);
            else if (value == kSavePreset && savePresetAs(kind, lane))
                repaintSetUpPane();
        }
    } else {
        (camera ? cameraName_ : objectName_) = ItemName(menu, value);
        w_->rebuildPresetMenus();
        // The name is read again after the rebuild, so an item that the rebuild dropped gives an
        // empty name and no command runs on it. The name stored above was taken before the
        // rebuild.
        const std::string name = ItemName(menu, value);
        const int n = value - kPresetApplyValue;
        if (name.empty()) {
            // An item no longer listed.
        } else if (n >= kAppendOffset) {
            appendAnimationPreset(camera, name);
        } else if (n >= kDeleteOffset) {
            manager()->deletePreset(PresetCategoryName(kind), name.c_str(), true);
            w_->rebuildPresetMenus();
        } else if (n >= kRenameOffset) {
            renamePresetOf(kind, name);
        } else {
            applyAnimationPreset(camera, name);
        }
    }
    manager()->normalizeSegments();
    manager()->refreshWindow(nullptr);
    w_->takeFocus(0);
}

// Picks a lane, steps the order and then sends the same event as choosing the preset from the
// menu, so onAnimationMenu and applyAnimationPreset do the work. With alt it goes back to the
// preset before the one last applied.
void DimenAnimPresetMenus::tryPreset(bool camera, bool alt)
{
    if (!manager())
        return;
    PresetTryOrder& order = camera ? w_->menus().cameraTry : w_->menus().objectTry;
    if (!camera) {
        w_->stopPlayback();
        // A scene of one object track, or of the camera track and one object
        // track, needs no selection.
        SceneX* scene = manager()->services()->currentScene();
        const int tracks = scene ? scene->trackCount() : 0;
        TimelineLane* lane = nullptr;
        if (tracks == 1 && IsTrackOfType(manager()->track(0), AnimTrack::ObjectTrack))
            lane = manager()->track(0);
        else if (tracks == 2 && IsCameraLane(manager()->track(0)) &&
                 IsTrackOfType(manager()->track(1), AnimTrack::ObjectTrack))
            lane = manager()->track(1);
        if (lane)
            manager()->selectLane(lane, true, false);
        else
            lane = manager()->firstSelectedLane(nullptr);
        if (!lane) {
            ShowMessage(kSelectObjectTrack);
            return;
        }
        if (order.order.empty()) {
            ShowMessage(kNoAnimationPresets);
            return;
        }
        if (!IsTrackOfType(lane, AnimTrack::ObjectTrack)) {
            ShowMessage(kSelectObjectTrackAgain);
            return;
        }
    } else {
        if (order.order.empty()) {
            ShowMessage(kNoCameraPresets);
            return;
        }
        // Adds the camera track when nothing is selected and lane 0 is no camera lane. The
        // selection is then looked at afresh: if it is still not a camera lane, the track is added
        // if lane 0 needs it, and lane 0 is selected. An object lane that was selected thus gives
        // way to the camera lane.
        if (!IsCameraLane(manager()->track(0)) && !manager()->firstSelectedLane(nullptr))
            w_->sendEvent(kTrackCommands, kAddCameraTrack, kEventOther);
        if (!IsCameraLane(manager()->firstSelectedLane(nullptr))) {
            if (!IsCameraLane(manager()->track(0)))
                w_->sendEvent(kTrackCommands, kAddCameraTrack, kEventOther);
            manager()->selectLane(manager()->track(0), true, false);
        }
    }
    const int length = static_cast<int>(order.order.size());
    if (alt) {
        // The index already points one past the preset last applied, so going back one preset
        // takes two steps. With five entries: after entry 3 the index is 4 and becomes 2; after
        // entry 4 it has wrapped to 0, becomes -2 and is set to 3; after entry 0 it is 1, becomes
        // -1 and is set to 4.
        order.index -= 2;
        if (order.index < -1)
            order.index = length - 2;
        else if (order.index == -1)
            order.index = length - 1;
    }
    // Also catches a list of one entry, where going back gives length - 2, that is -1, and an
    // index left too high by a list that has since become shorter.
    if (order.index < 0 || order.index >= length)
        order.index = 0;
    // The menu command records the undo step and applies the preset.
    w_->sendEvent(camera ? kCameraAnimations : kObjectAnimations,
                  kPresetApplyValue + order.order[static_cast<std::size_t>(order.index)], kEventOther);
}

// ---- Segment presets -----------------------------------------------------------------------

void DimenAnimPresetMenus::onSegmentMenu(qrEvent& event, int kind)
{
    if (!manager())
        return;
    const int value = event.value();
    qrPopupMenu* menu = dynamic_cast<qrPopupMenu*>(w_->control(kMenuIds[kind]));
    TimelineLane* lane = manager()->firstLaneWithCurrentSegment(nullptr, nullptr);
    if (value < kPresetApplyValue) {
        if (value == kSavePreset && savePresetAs(kind, lane))
            repaintSetUpPane();
        return;
    }
    const std::string name = ItemName(menu, value);
    const int n = value - kPresetApplyValue;
    if (name.empty())
        return;
    // These menus have no append command, so any offset from 2000 up deletes. An item numbered in
    // the append range must not be put in them.
    if (n >= kDeleteOffset) {
        manager()->deletePreset(PresetCategoryName(kind), name.c_str(), true);
        w_->rebuildPresetMenus();
    } else if (n >= kRenameOffset) {
        renamePresetOf(kind, name);
    } else {
        switch (kind) {
        case kPosePresetKind: manager()->loadPosePreset(lane, name.c_str()); break;
        case kPoseActionPresetKind: manager()->loadPoseActionPreset(lane, name.c_str()); break;
        case kTransitionPresetKind: manager()->loadTransitionPreset(lane, name.c_str()); break;
        default: manager()->loadPathActionPreset(lane, name.c_str()); break;
        }
        // Loading changes the current segment's values, so the segment panels are refreshed here.
        // Rename and delete leave the segment alone and do not need it.
        w_->updateSegmentDetails(-1);
    }
}
