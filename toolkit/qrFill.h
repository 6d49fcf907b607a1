// A window painted in one colour, whole or as a one-pixel frame; it takes no input.
#pragma once

#include "toolkit/qrWindow.h"

class qrFill : public qrWindow {
public:
    qrFill(const qrRect& frame, qrWindow* parent, const qrColor& color, bool frameOnly);
    ~qrFill() override;

    void className(char* buffer) override;
    bool onPaint(qrEvent& event) override;
    void resetFields() override;
    // Keeps a copy; a windowless fill repaints at once.
    virtual void setColor(const qrColor& color);

private:
    qrColor* color_;
    bool frameOnly_;
};
