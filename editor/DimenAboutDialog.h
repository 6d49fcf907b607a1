// The About box: the About picture with the credits, the version read from the plug-in's own
// file and the rights line.  A click closes it, unless it was opened as a splash screen (then
// whoever opened it closes it).
#pragma once

#include "toolkit/qrWindow.h"

class qrCaption;

class DimenAboutDialog : public qrWindow {
public:
    DimenAboutDialog(const qrRect& frame, const char* title, bool splash);
    ~DimenAboutDialog() override;

    void className(char* buffer) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

    // "major.minor.build " and, with Shift held while the box was built, " (Build 145)".
    const char* versionText() const { return version_; }

private:
    bool splash_;
    char version_[96];
    // The heading, six credit lines, the version line and the rights line.
    qrCaption* texts_[9] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// Runs the About box (620 x 260, the size of its picture, no title, not a splash screen) modally
// until a click closes it, and deletes it.  The set-up window's "?" opens it with Alt held.
void RunAboutBox();
