// OpenGL contexts of the render view: the pixel formats asked for windows and
// bitmaps with their fallbacks, the messages shown when OpenGL cannot be set
// up, the one-time probe for pbuffers through a hidden window, and the pbuffer
// context of the final-frame render.
#pragma once

#include "platform/gl/wgl.h"

class qrBitmap;
class qrDC;
class qrWindow;

extern const char kOpenGLErrorText[];  // "OpenGL Error. Unable to proceed."

// Sets the window (or bitmap) pixel format on the device context; false after showing the
// failing step's message.
bool choosePixelFormat(HDC dc, bool forBitmap);
// The numbered message "There has been a problem with OpenGL. ... (n)".
void showOpenGLProblem(int number);
// The descriptor asked first for windows (its colour bits are the device's at the last use).
const PIXELFORMATDESCRIPTOR& windowFirstChoiceDescriptor();

// Deletes the slot's DC wrapper, makes one on the window (or the bitmap in a memory DC), sets
// the pixel format and, when the context slot is empty, makes a context.  No pixel format:
// shows the numbered message (1 for windows, 2 for bitmaps) and throws kOpenGLErrorText.
void makeWindowContext(qrWindow* window, HGLRC* contextSlot, qrDC** dcSlot);
void makeBitmapContext(qrBitmap* bitmap, HGLRC* contextSlot, qrDC** dcSlot);

class HiddenGLWindow {
public:
    explicit HiddenGLWindow(const char* title);
    ~HiddenGLWindow();
    HiddenGLWindow(const HiddenGLWindow&) = delete;
    HiddenGLWindow& operator=(const HiddenGLWindow&) = delete;
    HDC hiddenWindowDC() const { return dc_; }
    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

bool setQueryPixelFormat(HiddenGLWindow* window);
void loadPbufferEntryPoints();
bool hasExtension(const char* extensions, const char* name);
void buildPbufferAttributes(int* intList, int intCount, float* floatList, int floatCount);
// The probe (once per process): true when pbuffers can be made.
bool pbuffersSupported();
// Tests: forget the probe so that it runs again.
void resetPbufferProbe();
int pbufferProbeRuns();

class OffscreenGLContext {
public:
    virtual ~OffscreenGLContext() {}
    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    virtual void readBack() = 0;
};

class DimenPbufferContext : public OffscreenGLContext {
public:
    DimenPbufferContext(qrBitmap* bitmap, bool* ok);
    ~DimenPbufferContext() override;
    bool makeCurrent() override;
    void swapBuffers() override {}
    void readBack() override;
    HGLRC context() const { return context_; }

private:
    HGLRC context_ = nullptr;
    HPBUFFERARB pbuffer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    HDC pbufferDC_ = nullptr;
    qrBitmap* bitmap_ = nullptr;
};

// A new off-screen context drawing into the bitmap, which the caller deletes (the
// bitmap stays the caller's); null when none can be made.
DimenPbufferContext* makePbufferContext(qrBitmap* bitmap);
