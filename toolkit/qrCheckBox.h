// The labelled on/off control: a 13 x 13 square check box or round radio button at one end,
// vertically centred, with its label beside it.
#pragma once

#include "toolkit/qrControl.h"

class qrCheckBox : public qrControl {
public:
    // background null: the window background.
    qrCheckBox(const qrRect& frame, qrWindow* parent, const char* label, int controlId, bool boxOnLeft, bool radio,
               const qrColor* background);

    void show() override;
    void hide() override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    void resetFields() override;

    virtual void check();
    virtual void uncheck();
    virtual bool isChecked();
    // Keeps at most 159 characters.
    virtual void setLabel(const char* text);

    const char* label() const { return label_; }
    const qrRect& boxRect() const { return box_; }
    const qrRect& textRect() const { return text_; }

private:
    void drawCheckLook(qrDC& dc, int look);
    void drawRadioLook(qrDC& dc, int look);

    char label_[160];
    bool boxOnLeft_;
    qrRect box_;
    bool checked_;
    qrRect text_;
    bool radio_;
    bool hasBackground_;
    qrColor background_;
};
