// The movie timing of an image map: when its movie starts in the scene's time (a time code at
// the frame rate of the current scene's animation), and whether it holds its first frame before
// the start, holds its last frame after the end and loops.  OK writes the values into the map.
#pragma once

#include "editor/DimenOptionsDialog.h"

class ImageMap;
class qrCaption;
class qrCheckBox;
class qrEditField;

class DimenTextureOptionsDialog : public DimenOptionsDialog {
public:
    // Control ids after OK and Cancel: 3 start time, 4 hold first, 5 hold last, 6 loop.
    enum { kStartTime = 3, kHoldFirst = 4, kHoldLast = 5, kLoop = 6 };

    // Creates and shows the window filled from the map and focuses the start time.  Throws the
    // out-of-memory failure.
    DimenTextureOptionsDialog(const qrRect& frame, const char* title, ImageMap* map);
    ~DimenTextureOptionsDialog() override;

    void className(char* buffer) override;
    void resetFields() override;

    qrEditField* startField() { return startField_; }
    qrCheckBox* holdFirstCheck() { return holdFirstCheck_; }
    qrCheckBox* holdLastCheck() { return holdLastCheck_; }
    qrCheckBox* loopCheck() { return loopCheck_; }

private:
    void deleteControls();
    // Every control pointer to null (the window's own fields stay).
    void clearControls();
    void writeValues() override;

    ImageMap* imageMap_ = nullptr;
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
