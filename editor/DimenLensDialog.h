// The lens dialog: asks for a focal length in whole millimetres, from 2 to 10000.  OK with
// anything else (text that is no number, a number out of that range) keeps it open.
#pragma once

#include "toolkit/qrWindow.h"

class qrCaption;
class qrEditField;
class qrLabel;

struct LensDialogResult {
    int focalLength = 0;  // in and out, millimetres
    bool accepted = false;
};

class DimenLensDialog : public qrWindow {
public:
    DimenLensDialog(const qrRect& frame, const char* title, LensDialogResult* result);
    ~DimenLensDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;

    qrEditField* valueField() { return valueField_; }

private:
    qrLabel* okControl_ = nullptr;
    qrLabel* cancelControl_ = nullptr;
    qrEditField* valueField_ = nullptr;
    qrCaption* caption_ = nullptr;
    LensDialogResult* result_;
};
