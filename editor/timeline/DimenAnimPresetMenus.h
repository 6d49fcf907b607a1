// The animation window's preset commands: the object and camera animation
// menus (their command items, and saving, applying, appending, renaming and
// deleting whole-track presets), the pose, pose action, transition and path
// action preset menus of the segment panels, and TRY, which applies the
// presets of a category one after another in a shuffled order.  The files
// are the track manager's; the menus' items are the window's menus holder's.
#pragma once

#include <string>

#include "editor/timeline/DimenAnimWindow.h"

class TimelineLane;
class qrEvent;

class DimenAnimPresetMenus {
public:
    explicit DimenAnimPresetMenus(DimenAnimWindow* window) : w_(window) {}

    // An item of the object (10260) or camera (10262) animation menu.
    void onAnimationMenu(qrEvent& event);
    // An item of the preset menu of a segment kind (a PresetKind).
    void onSegmentMenu(qrEvent& event, int kind);
    // TRY: the next preset of the shuffled order applied to the object or
    // camera track; with alt the one before.
    void tryPreset(bool camera, bool alt);

    // The preset being tried in each category ("" when none).
    const std::string& objectName() const { return objectName_; }
    const std::string& cameraName() const { return cameraName_; }
    void clearNames()
    {
        objectName_.clear();
        cameraName_.clear();
    }

private:
    DimenTrackManager* manager() const { return w_->manager(); }
    // The lane an object or camera preset goes to (null when refused).
    TimelineLane* presetLane(bool camera);
    bool savePresetAs(int kind, TimelineLane* lane);
    void renamePresetOf(int kind, const std::string& oldName);
    void applyAnimationPreset(bool camera, const std::string& name);
    void appendAnimationPreset(bool camera, const std::string& name);
    void repaintSetUpPane();

    DimenAnimWindow* w_;
    std::string objectName_, cameraName_;
};
