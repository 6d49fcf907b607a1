// The rich-text field of the text dialog: a control that shows its edited text
// block in wrapped, aligned lines with each character's own style, with a
// blinking caret and a highlighted selection, and turns mouse gestures and
// keys into the editing operations of its model.  It draws everything itself,
// off screen, and tells its parent of every change (command notices of kind
// kEventOther: 0 after mouse and history changes, 5 after a key, -1 for the
// confirm keys).
#pragma once

#include <string>
#include <vector>

#include "editor/text_gradient/TextBlockEditing.h"
#include "toolkit/qrControl.h"

class DimenTextEditField : public qrControl, public TextEditModel {
public:
    DimenTextEditField(qrWindow* parent, const qrRect& frame, int controlId, int wrapWidth, TextBlock* source,
                       const TextAttr& defaults);
    ~DimenTextEditField() override;

    void setFrame(const qrRect& frame) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    void idle() override;
    void setText(TextBlock* block) override;

    void setScrollX(int x) { scrollX_ = x; }
    void setScrollY(int y) { scrollY_ = y; }
    int scrollX() const { return scrollX_; }
    int scrollY() const { return scrollY_; }
    // As recorded by the last paint or layout: caret x and base line y in text
    // coordinates, its height (its line's ascent) and its line.
    void caretInfo(int* x, int* y, int* height) const;
    int caretLine() const { return caretLine_; }
    bool caretVisible() const { return caretVisible_; }
    void hideCaret() { caretVisible_ = false; }
    int contentWidth() const;
    int contentHeight() const;
    qrqrArray<TextLine>& lineTable() { return lines_; }
    // The position under window point (x, y); with drag set, a point right of a
    // line's end takes the next line's first position.
    int hitTest(int x, int y, bool drag);
    int caretUpTarget();
    int caretDownTarget();
    // The window point of the caret place before character p.
    void charPosition(int p, int* x, int* y);
    // Lays the text out and records the caret without drawing.
    void updateLayout() { drawText(nullptr); }

protected:
    void notifyChange(int value) override;
    void attributesChanged() override { refresh(); }
    HWND clipboardOwner() override { return hwnd(); }

private:
    void drawText(HDC dc);
    // Lays the text out when anything the layout reads changed since the last
    // time, else puts back the widths the last layout gave (placement widens
    // the characters of justified lines).
    void layOut();
    void drawCaret(HDC dc);
    int lineOfPosition(int p) const;
    int verticalTarget(bool up, int line, int p);
    double textX(int i);
    void extendTo(int n, bool shift, int start, int length, bool forward);
    void moveKey(int key, bool shift);

    unsigned lastBlink_;
    bool caretVisible_ = true;
    int caretX_ = 0, caretY_ = 0, caretHeight_ = 0, caretLine_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
    qrqrArray<TextLine> lines_{0, 10};
    std::string layoutKey_;
    std::vector<double> laidWidths_;
    int pressX_ = 0, pressY_ = 0;
    int anchor_ = 0;
    int wordLast_ = 0;
    bool tracking_ = false;
    bool wordMode_ = false;
};

// The report of a layout: "Start: %d  MaxLeading: %.1f\r" per line, then
// "Caret: %d  Selection Size: %d"; the whole text, however many lines.
std::string TextLayoutReport(qrqrArray<TextLine>& lines, int caret, int selectionSize);
// Shows the report in a message box.
void ShowTextLayoutReport(qrqrArray<TextLine>& lines, int caret, int selectionSize);
