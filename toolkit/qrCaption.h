// A static text of one or more lines in one of two fonts, left-aligned or centred, either
// transparent over the window background or on a filled background.
#pragma once

#include "toolkit/qrWindow.h"

class qrCaption : public qrWindow {
public:
    // fontStyle: 0 "Arial" 14, 1 "System" 10 bold.  alignment: 2 centres (4 asks for vertical
    // centring, which word-wrapped text ignores).  background null: stock colour 1.
    qrCaption(const qrRect& frame, qrWindow* parent, const char* text, int fontStyle, int alignment,
              const qrColor* background, bool opaque, int dx, int dy);

    void className(char* buffer) override;
    bool onPaint(qrEvent& event) override;
    bool onErase(qrEvent& event) override;
    void resetFields() override;

    virtual void setFontStyle(int style);
    virtual void setText(const char* text);
    // The window's own colour stays reachable beside the caption's (null: stock colour 1).
    using qrWindow::setBackgroundColor;
    virtual void setBackgroundColor(const qrColor* color);

    const char* fontFace() const { return face_; }
    int fontHeight() const { return height_; }
    bool fontBold() const { return bold_; }

private:
    void drawInto(qrDC& dc);

    char face_[260];
    int height_;
    bool bold_;
    bool italic_;
    bool opaque_;
    int alignment_;
    qrColor background_;
    int dx_, dy_;
};
