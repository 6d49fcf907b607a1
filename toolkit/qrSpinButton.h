// A small up/down button tied to an edit field holding a number: a press in the upper half adds
// one step, in the lower half another (the large steps with Shift), and the parent hears of it
// under the field's id.
#pragma once

#include "toolkit/qrBitmapButton.h"

class qrEditField;

class qrSpinButton : public qrBitmapButton {
public:
    qrSpinButton(const qrRect& frame, qrWindow* parent, int controlId, qrEditField* target, double smallUp,
                 double smallDown, double largeUp, double largeDown);
    ~qrSpinButton() override;

    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    void resetFields() override;
    void releaseBitmaps() override;

    virtual void setUpPressedBitmap(int id);
    virtual void setDownPressedBitmap(int id);
    virtual bool isUpPressed();
    virtual bool isDownPressed();
    virtual void pressUp();
    virtual void pressDown();
    virtual qrBitmap* upPressedBitmap();
    virtual qrBitmap* downPressedBitmap();
    virtual void spinHook(int value);

private:
    int pressedHalf_;
    qrEditField* target_;
    double smallUp_, smallDown_, largeUp_, largeDown_;
    int upPressedId_, downPressedId_;
    qrBitmap* upPressed_;
    qrBitmap* downPressed_;
};
