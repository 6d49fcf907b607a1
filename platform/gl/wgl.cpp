// Pixel formats, contexts, swaps and pbuffers over the drawing backend.
#include "platform/gl/wgl.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/gl/GLBackend.h"
#include "platform/win/scripted_user.h"

namespace {

enum SurfaceKind { ForWindow = 1, ForBitmap = 2, ForPbuffer = 3 };

struct OfferedFormat {
    SurfaceKind kind;
    int colorBits;
    int alphaBits;
    int depthBits;
};

// The formats the driver offers, numbered from 1.
const OfferedFormat kFormats[] = {
    {ForWindow, 32, 8, 32}, {ForWindow, 32, 8, 24}, {ForWindow, 32, 8, 16},  {ForBitmap, 32, 8, 32},
    {ForBitmap, 32, 8, 24}, {ForBitmap, 32, 8, 16}, {ForPbuffer, 32, 8, 24},
};
const int kFormatCount = static_cast<int>(sizeof(kFormats) / sizeof(kFormats[0]));
const int kPbufferFormat = 7;
const int kMaxPbufferSide = 8192;

}  // namespace

struct DmxGLContext_ {
    void* backend = nullptr;
    int format = 0;
    bool rgb = false;  // no alpha: drawn into `shadow`, 3 bytes a pixel
    std::vector<std::uint8_t> shadow;
    HDC dc = nullptr;                 // the device context it is current on
    std::uint8_t* surface = nullptr;  // the memory it draws into (or its shadow's target)
    int width = 0;                    // the size it was made current with
    int height = 0;
    int rowPixels = 0;
};

struct DmxPbuffer_ {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> memory;
    HDC dc = nullptr;
};

namespace {

dmxgl::GLTestSwitches gSwitches;
// (window handle, 0) or (memory DC, its serial) -> format
std::map<std::pair<const void*, unsigned>, int> gPixelFormats;
std::map<HWND, std::vector<std::uint8_t>> gBackBuffers;
std::map<HDC, HPBUFFERARB> gPbufferDCs;
HGLRC gCurrent = nullptr;
HDC gCurrentDC = nullptr;
int gLiveContexts = 0;

// A memory DC's key holds its serial, so a later DC that reuses the handle starts without a format.
std::pair<const void*, unsigned> formatKey(HDC dc)
{
    HWND window = WindowFromDC(dc);
    if (window)
        return {window, 0u};
    return {dc, dmxwin::DeviceContextSerial(dc)};
}

HPBUFFERARB pbufferOf(HDC dc)
{
    auto it = gPbufferDCs.find(dc);
    return it == gPbufferDCs.end() ? nullptr : it->second;
}

// The kind of surface a device context offers; 0 for none (the screen, a memory DC without a
// 32-bit DIB section).
int surfaceKind(HDC dc)
{
    if (!dc)
        return 0;
    if (pbufferOf(dc))
        return ForPbuffer;
    if (WindowFromDC(dc))
        return ForWindow;
    dmxwin::DCPixels pixels;
    if (dmxwin::GetDCPixels(dc, &pixels) && pixels.address && pixels.bitsPerPixel == 32)
        return ForBitmap;
    return 0;
}

struct Surface {
    std::uint8_t* memory = nullptr;
    int width = 0;
    int height = 0;
    int rowPixels = 0;
};

bool windowClientSize(HWND window, int* w, int* h)
{
    RECT r{0, 0, 0, 0};
    if (!GetClientRect(window, &r))
        return false;
    *w = r.right - r.left;
    *h = r.bottom - r.top;
    return *w > 0 && *h > 0;
}

// The memory behind a device context.  A window's back buffer is made or resized only when
// allowResize is set (a context may still be bound to the old one).
bool resolveSurface(HDC dc, Surface* out, bool allowResize = true)
{
    switch (surfaceKind(dc)) {
    case ForPbuffer: {
        HPBUFFERARB pb = pbufferOf(dc);
        out->memory = pb->memory.data();
        out->width = pb->width;
        out->height = pb->height;
        out->rowPixels = pb->width;
        return true;
    }
    case ForWindow: {
        HWND window = WindowFromDC(dc);
        int w = 0, h = 0;
        if (!windowClientSize(window, &w, &h)) {
            // A minimised window (or one without client area) still takes a context.
            w = w < 1 ? 1 : w;
            h = h < 1 ? 1 : h;
        }
        std::vector<std::uint8_t>& back = gBackBuffers[window];
        std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (back.size() != bytes) {
            if (!allowResize)
                return false;
            back.assign(bytes, 0);
        }
        out->memory = back.data();
        out->width = w;
        out->height = h;
        out->rowPixels = w;
        return true;
    }
    case ForBitmap: {
        dmxwin::DCPixels pixels;
        dmxwin::GetDCPixels(dc, &pixels);
        if (pixels.width < 1 || pixels.height < 1 || pixels.stride < pixels.width * 4 || pixels.stride % 4)
            return false;
        out->memory = static_cast<std::uint8_t*>(pixels.address);
        out->width = pixels.width;
        out->height = pixels.height;
        out->rowPixels = pixels.stride / 4;
        return true;
    }
    default: return false;
    }
}

// Copies a context's 3-byte shadow frame into the 4-byte surface (alpha 255).
void copyShadow(HGLRC context, const Surface& surface)
{
    if (!context || !context->rgb)
        return;
    std::size_t need = static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height) * 3;
    if (context->shadow.size() < need)
        return;
    for (int y = 0; y < surface.height; ++y) {
        const std::uint8_t* s = context->shadow.data() + static_cast<std::size_t>(y) * surface.width * 3;
        std::uint8_t* d = surface.memory + static_cast<std::size_t>(y) * surface.rowPixels * 4;
        for (int x = 0; x < surface.width; ++x, s += 3, d += 4) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }
}

// True while the current context's memory is still the device context's (the DC and the
// bitmap selected into it live, the window's back buffer not resized).
bool currentSurfaceLive(Surface* surface)
{
    if (!gCurrent || !resolveSurface(gCurrentDC, surface, false))
        return false;
    return surface->memory == gCurrent->surface;
}

// Makes sure everything the current context drew on this device context is in its memory.
// Memory that has gone (a deleted DC or bitmap) is never written.
void finishOn(HDC dc)
{
    Surface surface;
    if (!gCurrent || gCurrentDC != dc || !currentSurfaceLive(&surface))
        return;
    dmxgl::Backend().finish();
    if (gCurrent->rgb)
        copyShadow(gCurrent, surface);
}

// Makes no context current, flushing only into memory that is still there.
void releaseCurrentContext()
{
    if (!gCurrent)
        return;
    Surface surface;
    bool live = currentSurfaceLive(&surface);
    if (live && gCurrent->rgb) {
        dmxgl::Backend().finish();
        copyShadow(gCurrent, surface);
    }
    if (!live && !gCurrent->rgb) {
        // Mesa writes what it drew back on unbinding: point it at scratch memory of the same
        // size first, so that the memory that has gone is never touched.
        std::vector<std::uint8_t> scratch(static_cast<std::size_t>(gCurrent->rowPixels) *
                                          static_cast<std::size_t>(gCurrent->height) * 4);
        dmxgl::Backend().makeCurrent(gCurrent->backend, scratch.data(), gCurrent->width, gCurrent->height,
                                     gCurrent->rowPixels);
        dmxgl::Backend().releaseCurrent(false);
    } else {
        // A 3-byte context draws into its own shadow, which is always there.
        dmxgl::Backend().releaseCurrent(live || gCurrent->rgb);
    }
    gCurrent = nullptr;
    gCurrentDC = nullptr;
}

void describe(int format, PIXELFORMATDESCRIPTOR* d)
{
    std::memset(d, 0, sizeof(*d));
    const OfferedFormat& f = kFormats[format - 1];
    d->nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d->nVersion = 1;
    d->dwFlags = PFD_SUPPORT_OPENGL;
    if (f.kind == ForWindow)
        d->dwFlags |= PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    if (f.kind == ForBitmap)
        d->dwFlags |= PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI;
    d->iPixelType = PFD_TYPE_RGBA;
    d->cColorBits = static_cast<BYTE>(f.colorBits);
    d->cRedBits = d->cGreenBits = d->cBlueBits = 8;
    d->cRedShift = 16;
    d->cGreenShift = 8;
    d->cBlueShift = 0;
    d->cAlphaBits = static_cast<BYTE>(f.alphaBits);
    d->cAlphaShift = 24;
    d->cDepthBits = static_cast<BYTE>(f.depthBits);
    d->iLayerType = PFD_MAIN_PLANE;
}

// The offered format of that kind closest in depth bits to the request (the deeper on a tie).
int closestFormat(SurfaceKind kind, int depthBits)
{
    int best = 0, bestDistance = 0;
    for (int i = 0; i < kFormatCount; ++i) {
        if (kFormats[i].kind != kind)
            continue;
        int distance = kFormats[i].depthBits - depthBits;
        if (distance < 0)
            distance = -distance * 2 + 1;  // fewer bits than asked weigh more
        else
            distance *= 2;
        if (!best || distance < bestDistance) {
            best = i + 1;
            bestDistance = distance;
        }
    }
    return best;
}

const char* extensionString()
{
    if (gSwitches.noPbufferExtension)
        return "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_ARB_pixel_format";
    return "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_ARB_pixel_format WGL_ARB_pbuffer";
}

}  // namespace

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* d)
{
    if (gSwitches.failChoosePixelFormat > 0) {
        --gSwitches.failChoosePixelFormat;
        return 0;
    }
    if (!dc || !d || d->nSize != sizeof(PIXELFORMATDESCRIPTOR) || !(d->dwFlags & PFD_SUPPORT_OPENGL) ||
        d->iPixelType != PFD_TYPE_RGBA)
        return 0;
    int kind = surfaceKind(dc);
    if ((d->dwFlags & PFD_DRAW_TO_WINDOW) && kind == ForWindow)
        return closestFormat(ForWindow, d->cDepthBits);
    if ((d->dwFlags & PFD_DRAW_TO_BITMAP) && kind == ForBitmap)
        return closestFormat(ForBitmap, d->cDepthBits);
    return 0;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    if (gSwitches.failSetPixelFormat || !dc || format < 1 || format > kFormatCount) {
        SetLastError(2000);  // the driver's "invalid pixel format"
        return FALSE;
    }
    int kind = surfaceKind(dc);
    if (kind == ForPbuffer)
        return format == kPbufferFormat ? TRUE : FALSE;
    if (kind == 0 || kFormats[format - 1].kind != kind) {
        SetLastError(2000);
        return FALSE;
    }
    // A window keeps the first format set on it.  A memory DC's format follows its last setting.
    auto it = gPixelFormats.find(formatKey(dc));
    if (kind == ForWindow && it != gPixelFormats.end())
        return it->second == format ? TRUE : FALSE;
    gPixelFormats[formatKey(dc)] = format;
    return TRUE;
}

int GetPixelFormat(HDC dc)
{
    if (!dc)
        return 0;
    if (pbufferOf(dc))
        return kPbufferFormat;
    auto it = gPixelFormats.find(formatKey(dc));
    if (it == gPixelFormats.end())
        return 0;
    // A memory DC's format goes with its surface: none once no 32-bit DIB is selected.
    return surfaceKind(dc) == kFormats[it->second - 1].kind ? it->second : 0;
}

int DescribePixelFormat(HDC, int format, UINT size, LPPIXELFORMATDESCRIPTOR descriptor)
{
    if (format < 1 || format > kFormatCount)
        return 0;
    if (descriptor && size >= sizeof(PIXELFORMATDESCRIPTOR))
        describe(format, descriptor);
    return kFormatCount;
}

HGLRC wglCreateContext(HDC dc)
{
    int format = GetPixelFormat(dc);
    if (!format || gSwitches.failCreateContext)
        return nullptr;
    const OfferedFormat& f = kFormats[format - 1];
    bool rgb = gSwitches.noAlphaBits;
    void* backend = dmxgl::Backend().createContext(rgb ? 0 : f.alphaBits, f.depthBits);
    if (!backend)
        return nullptr;
    HGLRC c = new DmxGLContext_;
    c->backend = backend;
    c->format = format;
    c->rgb = rgb;
    ++gLiveContexts;
    return c;
}

BOOL wglDeleteContext(HGLRC context)
{
    if (!context)
        return FALSE;
    if (gCurrent == context)
        releaseCurrentContext();
    dmxgl::Backend().destroyContext(context->backend);
    delete context;
    --gLiveContexts;
    return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context) {
        releaseCurrentContext();
        return TRUE;
    }
    // What the current context drew reaches its memory (when it is still there) and the context
    // lets go of it, before any back buffer or shadow is resized.  As on Windows, a failure
    // leaves no context current.
    releaseCurrentContext();
    if (gSwitches.failMakeCurrent || !dc || GetPixelFormat(dc) != context->format)
        return FALSE;
    Surface surface;
    if (!resolveSurface(dc, &surface))
        return FALSE;
    void* memory = surface.memory;
    int rowPixels = surface.rowPixels;
    if (context->rgb) {
        context->shadow.assign(
            static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height) * 3, 0);
        memory = context->shadow.data();
        rowPixels = surface.width;
    }
    if (!dmxgl::Backend().makeCurrent(context->backend, memory, surface.width, surface.height, rowPixels))
        return FALSE;
    gCurrent = context;
    gCurrentDC = dc;
    context->dc = dc;
    context->surface = surface.memory;
    context->width = surface.width;
    context->height = surface.height;
    context->rowPixels = rowPixels;
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    return gCurrent;
}

HDC wglGetCurrentDC()
{
    return gCurrentDC;
}

PROC wglGetProcAddress(LPCSTR name)
{
    if (!name)
        return nullptr;
    struct Entry {
        const char* name;
        PROC proc;
    };
    static const Entry entries[] = {
        {"wglGetExtensionsStringARB", reinterpret_cast<PROC>(&wglGetExtensionsStringARB)},
        {"wglGetExtensionsStringEXT", reinterpret_cast<PROC>(&wglGetExtensionsStringEXT)},
        {"wglChoosePixelFormatARB", reinterpret_cast<PROC>(&wglChoosePixelFormatARB)},
        {"wglCreatePbufferARB", reinterpret_cast<PROC>(&wglCreatePbufferARB)},
        {"wglGetPbufferDCARB", reinterpret_cast<PROC>(&wglGetPbufferDCARB)},
        {"wglReleasePbufferDCARB", reinterpret_cast<PROC>(&wglReleasePbufferDCARB)},
        {"wglDestroyPbufferARB", reinterpret_cast<PROC>(&wglDestroyPbufferARB)},
        {"wglQueryPbufferARB", reinterpret_cast<PROC>(&wglQueryPbufferARB)},
    };
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    if (std::strncmp(name, "wgl", 3) == 0 || !gCurrent)
        return nullptr;
    return dmxgl::Backend().procAddress(name);
}

BOOL SwapBuffers(HDC dc)
{
    int kind = surfaceKind(dc);
    if (kind == 0)
        return FALSE;
    finishOn(dc);
    if (kind != ForWindow)
        return TRUE;  // bitmaps and pbuffers are single-buffered
    HWND window = WindowFromDC(dc);
    auto it = gBackBuffers.find(window);
    int w = 0, h = 0;
    if (it == gBackBuffers.end() || !windowClientSize(window, &w, &h) || w < 1 || h < 1 ||
        it->second.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return TRUE;  // nothing drawn at this size yet
    dmxwin::DCPixels pixels;
    if (!dmxwin::GetDCPixels(dc, &pixels) || !pixels.address || pixels.bitsPerPixel != 32)
        return FALSE;
    std::uint8_t* base = static_cast<std::uint8_t*>(pixels.address);
    for (int r = 0; r < h; ++r) {
        int y = pixels.originY + (h - 1 - r);
        if (y < pixels.clip.top || y >= pixels.clip.bottom || y < 0 || y >= pixels.height)
            continue;
        int row = pixels.bottomUp ? pixels.height - 1 - y : y;
        const std::uint8_t* src = it->second.data() + static_cast<std::size_t>(r) * w * 4;
        std::uint8_t* dst = base + static_cast<std::size_t>(row) * pixels.stride;
        for (int c = 0; c < w; ++c) {
            int x = pixels.originX + c;
            if (x < pixels.clip.left || x >= pixels.clip.right || x < 0 || x >= pixels.width)
                continue;
            std::memcpy(dst + static_cast<std::size_t>(x) * 4, src + static_cast<std::size_t>(c) * 4, 4);
        }
    }
    return TRUE;
}

// ---- Extensions -----------------------------------------------------------------------------

const char* wglGetExtensionsStringARB(HDC)
{
    return extensionString();
}

const char* wglGetExtensionsStringEXT()
{
    return extensionString();
}

BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float*, UINT maxFormats, int* formats,
                             UINT* formatCount)
{
    if (formatCount)
        *formatCount = 0;
    if (!dc || !formats || !formatCount)
        return FALSE;
    // Only pbuffer formats are offered through the extension; every request must be met.
    bool pbuffer = false, fits = true;
    for (const int* a = intAttributes; a && a[0] != 0; a += 2) {
        int value = a[1];
        switch (a[0]) {
        case WGL_DRAW_TO_PBUFFER_ARB: pbuffer = value != 0; break;
        case WGL_SUPPORT_OPENGL_ARB: fits = fits && value != 0; break;
        case WGL_PIXEL_TYPE_ARB: fits = fits && value == WGL_TYPE_RGBA_ARB; break;
        case WGL_RED_BITS_ARB:
        case WGL_GREEN_BITS_ARB:
        case WGL_BLUE_BITS_ARB: fits = fits && value <= 8; break;
        case WGL_ALPHA_BITS_ARB: fits = fits && value <= 8; break;
        case WGL_COLOR_BITS_ARB: fits = fits && value <= 32; break;
        case WGL_DEPTH_BITS_ARB: fits = fits && value <= 24; break;
        case WGL_DOUBLE_BUFFER_ARB: fits = fits && value == 0; break;
        case WGL_DRAW_TO_WINDOW_ARB:
        case WGL_DRAW_TO_BITMAP_ARB:
        case WGL_SUPPORT_GDI_ARB: fits = fits && value == 0; break;
        default: break;
        }
    }
    if (pbuffer && fits && maxFormats > 0) {
        formats[0] = kPbufferFormat;
        *formatCount = 1;
    }
    return TRUE;
}

HPBUFFERARB wglCreatePbufferARB(HDC, int format, int width, int height, const int*)
{
    if (format != kPbufferFormat || width < 1 || height < 1 || width > kMaxPbufferSide || height > kMaxPbufferSide)
        return nullptr;
    HPBUFFERARB pb = new DmxPbuffer_;
    pb->width = width;
    pb->height = height;
    pb->memory.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return pb;
}

HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer)
{
    if (!pbuffer)
        return nullptr;
    if (!pbuffer->dc) {
        pbuffer->dc = CreateCompatibleDC(nullptr);
        if (pbuffer->dc)
            gPbufferDCs[pbuffer->dc] = pbuffer;
    }
    return pbuffer->dc;
}

int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc)
{
    if (!pbuffer || !dc || pbuffer->dc != dc)
        return 0;
    if (gCurrentDC == dc)
        wglMakeCurrent(nullptr, nullptr);
    gPbufferDCs.erase(dc);
    DeleteDC(dc);
    pbuffer->dc = nullptr;
    return 1;
}

BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer)
{
    if (!pbuffer)
        return FALSE;
    if (pbuffer->dc)
        wglReleasePbufferDCARB(pbuffer, pbuffer->dc);
    delete pbuffer;
    return TRUE;
}

BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value)
{
    if (!pbuffer || !value)
        return FALSE;
    switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB: *value = pbuffer->width; return TRUE;
    case WGL_PBUFFER_HEIGHT_ARB: *value = pbuffer->height; return TRUE;
    case WGL_PBUFFER_LOST_ARB: *value = 0; return TRUE;
    default: return FALSE;
    }
}

namespace dmxgl {

GLTestSwitches& TestSwitches()
{
    return gSwitches;
}

void ResetGLTestState()
{
    wglMakeCurrent(nullptr, nullptr);
    gSwitches = GLTestSwitches();
}

int LiveContextCount()
{
    return gLiveContexts;
}

}  // namespace dmxgl
