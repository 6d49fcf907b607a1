// A thin control around the system scroll bar: the range and thumb position live here and are
// pushed to the system bar whenever one changes; the bar never moves its own thumb.
#pragma once

#include "toolkit/qrControl.h"

class qrScrollBar : public qrControl {
public:
    qrScrollBar(const qrRect& frame, qrWindow* parent, int controlId, bool vertical, int min, int max, int pos);

    DWORD style() override;
    void windowClassName(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    void resetFields() override;

    virtual void setMin(int n);
    virtual void setMax(int n);
    virtual void setPos(int n);
    virtual int min();
    virtual int max();
    virtual int pos();
    virtual void setPageStep(int n);
    // pos + n page steps (n negative: back).
    virtual void stepPages(int n);
    virtual void stepBy(int n);
    virtual void setRange(int min, int max);
    virtual void setRangeAndPos(int min, int max, int pos);
    virtual void rangeHook();
    // Clamps pos (to max first, then min) and sends range and position to the system bar.
    virtual void applyRange();

private:
    bool vertical_;
    int min_, max_, pos_;
    int pageStep_;
};

// Moves the bar as its notification of that kind asks: a line or a page down
// or up, or the thumb to the value; other kinds change nothing.
void FollowScrollEvent(qrScrollBar* bar, int kind, int value);
