/*
 * Sets up the OpenGL contexts for windows, bitmaps and off-screen pbuffers. Windows and bitmaps go
 * through choosePixelFormat, which tries a preferred descriptor and then a weaker one. Pbuffers
 * depend on a probe that opens a hidden window with a temporary context, because the extension
 * functions can be looked up only while a context is current. The probe leaves its answer, the
 * pixel format and the function pointers in file-level variables, which DimenPbufferContext then
 * uses. Such a context is made current, drawn into, and copied to its bitmap by readBack.
 */
#include "render/GLContexts.h"

#include <cstring>

#include "core/System.h"
#include "core/errors.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrWindow.h"

#ifndef CS_SAVEBITS
#define CS_SAVEBITS 0x0800
#endif

// Thrown as a const char pointer by the context makers, so a handler must catch that type.
const char kOpenGLErrorText[] = "OpenGL Error. Unable to proceed.";

namespace {

// Fields not set here stay zero, which asks for nothing in particular.
PIXELFORMATDESCRIPTOR makeDescriptor(DWORD flags, int colour, int alpha, int depth, bool shifts)
{
    PIXELFORMATDESCRIPTOR d;
    std::memset(&d, 0, sizeof(d));
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = flags;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = static_cast<BYTE>(colour);
    d.cAlphaBits = static_cast<BYTE>(alpha);
    d.cDepthBits = static_cast<BYTE>(depth);
    d.iLayerType = PFD_MAIN_PLANE;
    // Bitmaps also state where each channel lies: red in bits 16 to 23, green in 8 to 15, blue in
    // 0 to 7. That is blue first in memory.
    if (shifts) {
        d.cRedBits = d.cGreenBits = d.cBlueBits = 8;
        d.cRedShift = 16;
        d.cGreenShift = 8;
        d.cBlueShift = 0;
    }
    return d;
}

const DWORD kWindowFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
const DWORD kBitmapFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;

// Not const like its neighbours, because choosePixelFormat writes the device's colour depth into
// it. The window fallback asks for less colour and a 16-bit depth buffer; the bitmap fallback
// lowers only the depth, from 32 to 24.
PIXELFORMATDESCRIPTOR gWindowFirst = makeDescriptor(kWindowFlags, 32, 8, 32, false);
const PIXELFORMATDESCRIPTOR gWindowFallback = makeDescriptor(kWindowFlags, 24, 8, 16, false);
const PIXELFORMATDESCRIPTOR gBitmapFirst = makeDescriptor(kBitmapFlags, 32, 8, 32, true);
const PIXELFORMATDESCRIPTOR gBitmapFallback = makeDescriptor(kBitmapFlags, 32, 8, 24, true);

// Process-wide pbuffer state.
bool gProbeDone = false;
bool gPbufferSupported = false;
// Means something only while gPbufferSupported is true.
int gPbufferFormat = 0;
int gProbeRuns = 0;
// Null until loadPbufferEntryPoints has run, and null afterwards for a function the driver lacks,
// so users test them before calling.
PFNWGLGETEXTENSIONSSTRINGARBPROC pGetExtensionsStringARB = nullptr;
PFNWGLGETEXTENSIONSSTRINGEXTPROC pGetExtensionsStringEXT = nullptr;
PFNWGLCHOOSEPIXELFORMATARBPROC pChoosePixelFormatARB = nullptr;
PFNWGLCREATEPBUFFERARBPROC pCreatePbufferARB = nullptr;
PFNWGLDESTROYPBUFFERARBPROC pDestroyPbufferARB = nullptr;
PFNWGLGETPBUFFERDCARBPROC pGetPbufferDCARB = nullptr;
PFNWGLRELEASEPBUFFERDCARBPROC pReleasePbufferDCARB = nullptr;
PFNWGLQUERYPBUFFERARBPROC pQueryPbufferARB = nullptr;

// Swallowing WM_CLOSE keeps the default handler from destroying the window, which is left to
// HiddenGLWindow's destructor.
LRESULT CALLBACK hiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY || message == WM_CLOSE || message == WM_QUIT)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

template <typename T>
T entryPoint(const char* name)
{
    return reinterpret_cast<T>(wglGetProcAddress(name));
}

}  // namespace

const PIXELFORMATDESCRIPTOR& windowFirstChoiceDescriptor()
{
    return gWindowFirst;
}

void showOpenGLProblem(int number)
{
    char text[160];
    std::snprintf(
        text, sizeof(text),
        "There has been a problem with OpenGL. Please update your video card drivers and try again. (%d)", number);
    ShowMessage(text);
}

// ChoosePixelFormat returns the nearest match, so the fallback is tried only when it finds none at
// all.
bool choosePixelFormat(HDC dc, bool forBitmap)
{
    const PIXELFORMATDESCRIPTOR* d;
    if (forBitmap) {
        d = &gBitmapFirst;
    } else {
        // Matches the display's own depth, so a 16-bit desktop is asked for 16 bits. The change
        // stays in the shared descriptor, where windowFirstChoiceDescriptor shows it.
        gWindowFirst.cColorBits = static_cast<BYTE>(GetDeviceCaps(dc, BITSPIXEL));
        d = &gWindowFirst;
    }
    int format = ChoosePixelFormat(dc, d);
    if (format == 0) {
        // The pointer moves along with the choice, so that SetPixelFormat below gets the
        // descriptor the format was found with.
        d = forBitmap ? &gBitmapFallback : &gWindowFallback;
        format = ChoosePixelFormat(dc, d);
        if (format == 0) {
            ShowMessage("GL Setup Failure: ChoosePixelFormat");
            return false;
        }
    }
    if (!SetPixelFormat(dc, format, d)) {
        (void)GetLastError();
        ShowMessage("GL Setup Failure: SetupPixelFormat");
        return false;
    }
    return true;
}

// The device context wrapper is replaced on every call, but a context already in the slot is kept
// and used with the new one.
void makeWindowContext(qrWindow* window, HGLRC* contextSlot, qrDC** dcSlot)
{
    // The slot is emptied before the new wrapper is made, so an exception from that step cannot
    // leave it pointing at the deleted one.
    delete *dcSlot;
    *dcSlot = nullptr;
    // Stored in the slot before the pixel format is chosen: if the throw below happens, the slot
    // still owns the wrapper and the next call deletes it.
    qrDC* dc = new qrDC(window, true);
    *dcSlot = dc;
    if (!choosePixelFormat(dc->getHDC(), false)) {
        showOpenGLProblem(1);
        throw kOpenGLErrorText;
    }
    if (!*contextSlot)
        *contextSlot = wglCreateContext(dc->getHDC());
}

// Follows the same steps as makeWindowContext, with a memory device context and the bitmap
// descriptors.
void makeBitmapContext(qrBitmap* bitmap, HGLRC* contextSlot, qrDC** dcSlot)
{
    delete *dcSlot;
    *dcSlot = nullptr;
    qrDC* dc = new qrDC(*bitmap);
    *dcSlot = dc;
    if (!choosePixelFormat(dc->getHDC(), true)) {
        showOpenGLProblem(2);
        throw kOpenGLErrorText;
    }
    if (!*contextSlot)
        *contextSlot = wglCreateContext(dc->getHDC());
}

// ---- Hidden query window ----------------------------------------------------------------------

HiddenGLWindow::HiddenGLWindow(const char* title)
{
    // The probe runs once per process, so the class is registered once; a registration that
    // fails because the class exists already is fine.
    {
        WNDCLASSA cls;
        std::memset(&cls, 0, sizeof(cls));
        cls.style = CS_SAVEBITS;
        cls.lpfnWndProc = hiddenWindowProc;
        cls.hInstance = GetOwnModuleHandle();
        cls.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        cls.lpszClassName = "Dimen Invisible";
        RegisterClassA(&cls);
    }
    // The class name must match the one registered above. WS_VISIBLE is left out, so the window
    // never appears, and the two clip styles are the ones OpenGL windows require.
    window_ = CreateWindowExA(0, "Dimen Invisible", title,
                              WS_OVERLAPPEDWINDOW | WS_MINIMIZE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 10, 10, 10,
                              10, nullptr, nullptr, GetOwnModuleHandle(), nullptr);
    // A failed window leaves a null device context, which setQueryPixelFormat reports as failure.
    dc_ = window_ ? GetDC(window_) : nullptr;
}

HiddenGLWindow::~HiddenGLWindow()
{
    // The device context goes back while its window still exists.
    if (dc_)
        ReleaseDC(window_, dc_);
    if (window_)
        DestroyWindow(window_);
}

// Unlike choosePixelFormat it shows no message and has no fallback: a failure here only means that
// the probe answers no.
bool setQueryPixelFormat(HiddenGLWindow* window)
{
    HDC dc = window->hiddenWindowDC();
    if (!dc)
        return false;
    PIXELFORMATDESCRIPTOR d = makeDescriptor(kWindowFlags, 32, 8, 32, false);
    int format = ChoosePixelFormat(dc, &d);
    if (format == 0)
        return false;
    return SetPixelFormat(dc, format, &d) != FALSE;
}

// Needs a current context, since wglGetProcAddress returns null without one.
void loadPbufferEntryPoints()
{
    pGetExtensionsStringARB = entryPoint<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB");
    pGetExtensionsStringEXT = entryPoint<PFNWGLGETEXTENSIONSSTRINGEXTPROC>("wglGetExtensionsStringEXT");
    pChoosePixelFormatARB = entryPoint<PFNWGLCHOOSEPIXELFORMATARBPROC>("wglChoosePixelFormatARB");
    pCreatePbufferARB = entryPoint<PFNWGLCREATEPBUFFERARBPROC>("wglCreatePbufferARB");
    pDestroyPbufferARB = entryPoint<PFNWGLDESTROYPBUFFERARBPROC>("wglDestroyPbufferARB");
    pGetPbufferDCARB = entryPoint<PFNWGLGETPBUFFERDCARBPROC>("wglGetPbufferDCARB");
    pReleasePbufferDCARB = entryPoint<PFNWGLRELEASEPBUFFERDCARBPROC>("wglReleasePbufferDCARB");
    pQueryPbufferARB = entryPoint<PFNWGLQUERYPBUFFERARBPROC>("wglQueryPbufferARB");
}

// A hit counts only when a space or the end of the list follows. Looking for WGL_ARB_pixel_format
// in "WGL_ARB_pixel_format_float WGL_ARB_pixel_format" rejects the first hit, because an
// underscore follows, and accepts the second. A null list, as after a failed probe step, gives
// false.
bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
        return false;
    std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name)) {
        char after = p[n];
        if (after == ' ' || after == '\0')
            return true;
    }
    return false;
}

// The integers are name and value pairs closed by a zero: nine pairs and the terminator make 19. A
// shorter list would lose its terminator; the probe passes 20 and the rest is zeroed. The float
// list is all zeros, hence empty.
void buildPbufferAttributes(int* list, int count, float* floats, int floatCount)
{
    const int attributes[] = {WGL_SUPPORT_OPENGL_ARB,
                              1,
                              WGL_DRAW_TO_PBUFFER_ARB,
                              1,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_RED_BITS_ARB,
                              8,
                              WGL_GREEN_BITS_ARB,
                              8,
                              WGL_BLUE_BITS_ARB,
                              8,
                              WGL_ALPHA_BITS_ARB,
                              8,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_DOUBLE_BUFFER_ARB,
                              0,
                              0};
    const int n = static_cast<int>(sizeof(attributes) / sizeof(attributes[0]));
    for (int i = 0; i < count; ++i)
        list[i] = i < n ? attributes[i] : 0;
    for (int i = 0; i < floatCount; ++i)
        floats[i] = 0.0f;
}

bool pbuffersSupported()
{
    if (gProbeDone)
        return gPbufferSupported;
    // Set before the work starts, so a probe that fails or throws is not repeated and later calls
    // get false.
    gProbeDone = true;
    gPbufferSupported = false;
    ++gProbeRuns;
    int attributes[20];
    float floats[2];
    buildPbufferAttributes(attributes, 20, floats, 2);
    HiddenGLWindow* hidden = new (std::nothrow) HiddenGLWindow("Dimensiator OpenGL Query Window");
    if (!hidden)
        ThrowOutOfMemory();
    HGLRC context = nullptr;
    const char* extensions = nullptr;
    // Each step runs only if the one before it worked. A failure leaves the extension string null,
    // so the tests below fail and the cleanup still runs.
    if (setQueryPixelFormat(hidden)) {
        context = wglCreateContext(hidden->hiddenWindowDC());
        if (context && wglMakeCurrent(hidden->hiddenWindowDC(), context)) {
            loadPbufferEntryPoints();
            if (pGetExtensionsStringEXT)
                extensions = pGetExtensionsStringEXT();
            else if (pGetExtensionsStringARB)
                extensions = pGetExtensionsStringARB(hidden->hiddenWindowDC());
        }
    }
    if (hasExtension(extensions, "WGL_ARB_pixel_format") && hasExtension(extensions, "WGL_ARB_pbuffer") &&
        pChoosePixelFormatARB && pCreatePbufferARB) {
        UINT count = 0;
        int format = 0;
        // Asks for a single format. The count is tested as well, because the call can succeed
        // without finding a match.
        if (pChoosePixelFormatARB(hidden->hiddenWindowDC(), attributes, floats, 1, &format, &count) && count > 0) {
            gPbufferFormat = format;
            gPbufferSupported = true;
        }
    }
    // The context is released before it is deleted. The thread is left with no current context, so
    // a caller that had one must make it current again after the first probe.
    wglMakeCurrent(nullptr, nullptr);
    if (context)
        wglDeleteContext(context);
    delete hidden;
    return gPbufferSupported;
}

// The function pointers are kept; the next probe loads them anew once it has a context.
void resetPbufferProbe()
{
    gProbeDone = false;
    gPbufferSupported = false;
    gPbufferFormat = 0;
    gProbeRuns = 0;
}

int pbufferProbeRuns()
{
    return gProbeRuns;
}

// ---- Pbuffer context --------------------------------------------------------------------------

DimenPbufferContext::DimenPbufferContext(qrBitmap* bitmap, bool* ok)
{
    *ok = false;
    // The order matters: pbuffersSupported is what loads the two function pointers tested after
    // it.
    if (!bitmap || !pbuffersSupported() || !pCreatePbufferARB || !pGetPbufferDCARB)
        return;
    HDC screen = GetDC(nullptr);
    width_ = bitmap->width();
    height_ = bitmap->height();
    // A list holding only the terminator, so the pbuffer gets no extra attributes.
    const int none[] = {0};
    pbuffer_ = pCreatePbufferARB(screen, gPbufferFormat, width_, height_, none);
    ReleaseDC(nullptr, screen);
    if (!pbuffer_)
        return;
    // Borrowed, not owned: the bitmap must stay alive for as long as readBack may be called.
    bitmap_ = bitmap;
    pbufferDC_ = pGetPbufferDCARB(pbuffer_);
    context_ = pbufferDC_ ? wglCreateContext(pbufferDC_) : nullptr;
    // A pbuffer without its DC or context is no surface.
    *ok = pbufferDC_ && context_;
}

// Also cleans up a half-built object, so each handle is tested on its own. Without a pbuffer
// nothing else was created.
DimenPbufferContext::~DimenPbufferContext()
{
    if (!pbuffer_)
        return;
    // Unbinds only when this context is the current one, so another context in use on the thread
    // is left alone.
    if (context_ && wglGetCurrentContext() == context_)
        wglMakeCurrent(nullptr, nullptr);
    if (pbufferDC_ && pReleasePbufferDCARB)
        pReleasePbufferDCARB(pbuffer_, pbufferDC_);
    if (context_)
        wglDeleteContext(context_);
    if (pDestroyPbufferARB)
        pDestroyPbufferARB(pbuffer_);
}

bool DimenPbufferContext::makeCurrent()
{
    return wglMakeCurrent(pbufferDC_, context_) != FALSE;
}

// Reads from whatever context is current, so makeCurrent must have been called on this object
// first.
void DimenPbufferContext::readBack()
{
    if (!bitmap_ || !bitmap_->hasPixels())
        return;
    // The bitmap may have changed size since the pbuffer was made; the smaller extent keeps the
    // copy inside both.
    int w = width_ < bitmap_->width() ? width_ : bitmap_->width();
    int h = height_ < bitmap_->height() ? height_ : bitmap_->height();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Copying row by row, each to its own address, makes the bitmap's row stride irrelevant. Row 0
    // is OpenGL's bottom row.
    for (int r = 0; r < h; ++r)
        glReadPixels(0, r, w, 1, GL_BGRA, GL_UNSIGNED_BYTE, bitmap_->pixelAddress(0, r));
}

// The constructor reports failure through the flag instead of throwing, so the partly built object
// is deleted here and its destructor frees whatever it had obtained.
DimenPbufferContext* makePbufferContext(qrBitmap* bitmap)
{
    bool ok = false;
    DimenPbufferContext* c = new DimenPbufferContext(bitmap, &ok);
    if (!ok) {
        delete c;
        return nullptr;
    }
    return c;
}
