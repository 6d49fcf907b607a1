// The on-screen render buffer: a plain hidden pop-up window, filled with one
// colour, into which the render view draws a final frame with OpenGL when it
// has no off-screen buffer.  The render view shows it once its context exists
// and asks it to hide when the frame is done.
#pragma once

#include "core/Color.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrWindow.h"

class DimenRenderBufferWindow : public qrWindow {
public:
    DimenRenderBufferWindow(const qrRect& frame, const char* title, const ColorRGBA& colour);
    ~DimenRenderBufferWindow() override;

    // The render view's request to hide: hides the window.
    void hideChildren() override;
    bool onPaint(qrEvent& event) override;
    bool onDestroy(qrEvent& event) override;

    void invalidateAll();
    void showWindow();
    // The fill as the toolkit's 16-bit channels (each channel x 65535, held to 0..65535).
    qrColor paintColour() const;

    ColorRGBA fillColour;
};
