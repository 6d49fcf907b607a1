// The animation window's one-line questions: a group name, a preset name and
// a frame rate, each asked in the toolkit's text-entry dialog owned by the
// window's root window.  Each answers whether the user gave an answer; the
// caller decides what to do with it.
#pragma once

#include <string>

class qrWindow;

class AnimPrompts {
public:
    // The largest answer kept, in characters.
    static const int kAnswerCapacity = 255;

    // The dialogs are owned by the root window of window (not owned here).
    explicit AnimPrompts(qrWindow* window) : window_(window) {}

    // The current text is offered; true when the dialog was accepted with a
    // text that is not empty, which is then in name.  Cancelled, name keeps
    // its text; accepted empty, name is empty.
    bool askGroupName(std::string& name);
    bool askPresetName(std::string& name);
    // The rate is offered with two decimals; true when accepted with a text
    // that is not empty, which is then read as a decimal number into rate
    // (leading blanks skipped, reading stops at the first character that
    // cannot continue a number, 0 without one).  No range is checked: the
    // callers refuse rates they cannot use.
    bool askFramesPerSecond(double& rate);

private:
    bool askText(const char* label, std::string& text);

    qrWindow* window_;
};
