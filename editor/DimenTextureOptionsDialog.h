// The movie timing of an image map: when its movie starts in the scene's time (a time code at
// the frame rate of the current scene's animation), and whether it holds its first frame before
// the start, holds its last frame after the end and loops.  A small modal window; OK writes the
// values into the map, Cancel leaves it as it was.  No undo step is recorded.
#pragma once

#include "toolkit/qrPanel.h"

class ImageMap;
class qrCaption;
class qrCheckBox;
class qrEditField;
class qrLabel;

class DimenTextureOptionsDialog : public qrPanel {
public:
    // Control ids: 1 OK, 2 Cancel, 3 start time, 4 hold first, 5 hold last, 6 loop.
    enum { kOK = 1, kCancel = 2, kStartTime = 3, kHoldFirst = 4, kHoldLast = 5, kLoop = 6 };

    // Creates and shows the window filled from the map and focuses the start time.  Throws the
    // out-of-memory failure.
    DimenTextureOptionsDialog(const qrRect& frame, const char* title, ImageMap* map);
    // Puts the arrow cursor back.
    ~DimenTextureOptionsDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    // Enter (13) or 3 acts as OK.
    bool onKeyDown(qrEvent& event) override;
    void resetFields() override;

    qrLabel* okButton() { return okButton_; }
    qrLabel* cancelButton() { return cancelButton_; }
    qrEditField* startField() { return startField_; }
    qrCheckBox* holdFirstCheck() { return holdFirstCheck_; }
    qrCheckBox* holdLastCheck() { return holdLastCheck_; }
    qrCheckBox* loopCheck() { return loopCheck_; }

private:
    void deleteControls();
    // Every control pointer to null (the window's own fields stay).
    void clearControls();
    // The controls' values into the map.
    void writeValues();

    ImageMap* imageMap_ = nullptr;
    qrLabel* okButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
    qrCaption* startCaption_ = nullptr;
    qrEditField* startField_ = nullptr;
    qrCheckBox* holdFirstCheck_ = nullptr;
    qrCheckBox* holdLastCheck_ = nullptr;
    qrCheckBox* loopCheck_ = nullptr;
    // The start time as the field showed it at the opening.
    char shownStart_[64] = "";
};

// Runs the texture options of an image map modally ("Texture Options", 180 x 150) and answers
// true; a null map opens nothing and answers false.
bool OpenTextureOptions(ImageMap* map);
