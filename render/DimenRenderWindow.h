// A top-level window showing a rendered frame: scrollable when the frame is
// larger than the window, optionally composited over a background colour,
// saved as a Targa or JPEG file.  Closing it during a render asks the render
// to stop; keys go to the set-up pane while it is open.
#pragma once

#include "core/Color.h"
#include "toolkit/qrWindow.h"

class qrBitmap;
class qrScrollBar;

class DimenRenderWindow : public qrWindow {
public:
    // The window takes the bitmap over (it may be null).
    DimenRenderWindow(const qrRect& rect, const char* title, qrBitmap* bitmap, bool composite,
                      const ColorRGBA& background);
    ~DimenRenderWindow() override;

    void className(char* buffer) override;
    void redraw() override;
    void hide() override;
    void show() override;
    bool onKeyDown(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    void getMinimumSize(qrPoint& out) override;
    void getPreferredSize(qrPoint& out) override;
    bool onPaint(qrEvent& event) override;
    bool onOtherMessage(qrEvent& event) override;
    bool onSize(qrEvent& event) override;

    // Deletes the shown bitmap, takes this one over and repaints at once.
    void setBitmap(qrBitmap* bitmap);
    int bitmapWidth();
    int bitmapHeight();
    // Resizes the window to fit the bitmap within the MDI client window.
    void fitToBitmap();
    // Asks for a file and writes the bitmap as Targa (format 3) or JPEG (4).  0 when written
    // or cancelled; -1 without a bitmap or for another format.
    int saveRendering(int formatCount, const int* formats);
    // The name the save dialog proposes for a window title.
    static void defaultFileName(const char* title, char* out, int capacity);

    qrBitmap* bitmap() const { return bitmap_; }
    qrScrollBar* horizontalBar() const { return hScroll_; }
    qrScrollBar* verticalBar() const { return vScroll_; }

    unsigned char composite;
    ColorRGBA background;

private:
    void placeScrollBars();

    qrBitmap* bitmap_;
    qrScrollBar* hScroll_ = nullptr;
    qrScrollBar* vScroll_ = nullptr;
};
