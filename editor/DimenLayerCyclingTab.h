// The sub-tab of the vector object page for a layer cycling object (an extruded object whose
// face is a sequence of artwork layers): the sequence's start frame, whether its first layer
// shows before the start, how many frames each layer stays, the cycle option and the random
// seed, and the two values all sequences share, the total number of frames and the current
// frame (both shown counting from 1).
#pragma once

#include "editor/DimenObjectSubTab.h"

class ProfileM;
class qrBitmapButton;
class qrCheckBox;
class qrEditField;
class qrPopupMenu;

enum {
    kCyclingPrevious = 11160,
    kCyclingCurrentFrame = 11161,
    kCyclingNext = 11162,
    kCyclingFrameCount = 11163,
    kCyclingStartFrame = 11165,
    kCyclingShowBeforeStart = 11166,
    kCyclingChangeEvery = 11167,
    kCyclingSequence = 11168,
    kCyclingRandomSeed = 11169,
};

// The "Change every" menu's value of its "Custom..." item.
const int kCyclingCustomInterval = -1;

class DimenLayerCyclingTab : public DimenObjectSubTab {
public:
    DimenLayerCyclingTab(const qrRect* frame, qrWindow* parent);
    ~DimenLayerCyclingTab() override;

    bool onCommand(qrEvent& event) override;
    void setObject(SceneObject*) override {}
    // Shows the sequence settings of a layer cycling face; other or no profiles switch the
    // controls off.
    void setProfile(Profile* profile) override;
    void setActive(bool on) override;
    // Asks for a change interval, offering the current one; true with the typed whole number
    // in *out when the answer is confirmed and not empty.
    virtual bool askCustomInterval(int* out);

    qrEditField* frameCountField() { return frameCountField_; }
    qrEditField* currentFrameField() { return currentFrameField_; }
    qrBitmapButton* previousFrameButton() { return previousFrameButton_; }
    qrBitmapButton* nextFrameButton() { return nextFrameButton_; }
    qrEditField* startFrameField() { return startFrameField_; }
    qrEditField* randomSeedField() { return randomSeedField_; }
    qrPopupMenu* sequenceMenu() { return sequenceMenu_; }
    qrPopupMenu* changeEveryMenu() { return changeEveryMenu_; }
    qrCheckBox* showBeforeStartCheck() { return showBeforeStartCheck_; }

private:
    void deleteControls();
    // The menu shows the item of the interval, or no item when it has none.
    void showChangeEvery(int interval);
    void showCurrentFrame();
    void changeInterval(ProfileM* profile);
    // Handles the control; false when nothing was changed that needs a redraw.
    bool handle(ProfileM* profile, int id, int value);

    qrEditField* frameCountField_ = nullptr;
    qrEditField* currentFrameField_ = nullptr;
    qrBitmapButton* previousFrameButton_ = nullptr;
    qrBitmapButton* nextFrameButton_ = nullptr;
    qrEditField* startFrameField_ = nullptr;
    qrEditField* randomSeedField_ = nullptr;
    qrPopupMenu* sequenceMenu_ = nullptr;
    qrPopupMenu* changeEveryMenu_ = nullptr;
    qrCheckBox* showBeforeStartCheck_ = nullptr;
};
