// The WGL-style calls of our headless platform: pixel formats on device
// contexts, rendering contexts, buffer swaps and the pixel-format and pbuffer
// extensions, drawing with Mesa into the memory behind the device context.
//
// Surfaces:
// - a window's device context: GL draws into a back buffer of the window's
//   client size; SwapBuffers copies it into the window's surface upright (GL
//   row 0 at the client area's bottom line);
// - a memory device context with a 32-bit DIB section selected: GL draws
//   straight into the DIB's bits, blue, green, red, alpha, GL row r at memory
//   row r from the start of the bits (call glFinish before reading them);
// - a pbuffer's device context: memory of its own, read back with glReadPixels.
// Contexts share nothing.  OpenGL itself is Mesa's, a compatibility context:
// include <GL/gl.h> and <GL/glu.h> for it.
#pragma once

// Mesa's gl.h names the calling convention APIENTRY as the Win32 layer does; the Win32
// layer's (empty) definition is kept, so this header may come before or after gl.h.
#ifdef APIENTRY
#undef APIENTRY
#endif
#include "platform/win/win32.h"
#include <GL/gl.h>

typedef struct DmxGLContext_* HGLRC;
typedef struct DmxPbuffer_* HPBUFFERARB;
typedef void (*PROC)();

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
typedef PIXELFORMATDESCRIPTOR* LPPIXELFORMATDESCRIPTOR;

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
int GetPixelFormat(HDC dc);
// Fills the descriptor of format (1-based) when given; answers the number of formats (0 for
// a format out of range).
int DescribePixelFormat(HDC dc, int format, UINT size, LPPIXELFORMATDESCRIPTOR descriptor);
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
PROC wglGetProcAddress(LPCSTR name);
BOOL SwapBuffers(HDC dc);

// Attributes of the pixel-format and pbuffer extensions.
#define WGL_NUMBER_PIXEL_FORMATS_ARB 0x2000
#define WGL_DRAW_TO_WINDOW_ARB 0x2001
#define WGL_DRAW_TO_BITMAP_ARB 0x2002
#define WGL_SUPPORT_GDI_ARB 0x200F
#define WGL_SUPPORT_OPENGL_ARB 0x2010
#define WGL_DOUBLE_BUFFER_ARB 0x2011
#define WGL_PIXEL_TYPE_ARB 0x2013
#define WGL_COLOR_BITS_ARB 0x2014
#define WGL_RED_BITS_ARB 0x2015
#define WGL_GREEN_BITS_ARB 0x2017
#define WGL_BLUE_BITS_ARB 0x2019
#define WGL_ALPHA_BITS_ARB 0x201B
#define WGL_ACCUM_BITS_ARB 0x201D
#define WGL_DEPTH_BITS_ARB 0x2022
#define WGL_STENCIL_BITS_ARB 0x2023
#define WGL_TYPE_RGBA_ARB 0x202B
#define WGL_DRAW_TO_PBUFFER_ARB 0x202D
#define WGL_PBUFFER_WIDTH_ARB 0x2034
#define WGL_PBUFFER_HEIGHT_ARB 0x2035
#define WGL_PBUFFER_LOST_ARB 0x2036

typedef const char* (*PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC dc);
typedef const char* (*PFNWGLGETEXTENSIONSSTRINGEXTPROC)();
typedef BOOL (*PFNWGLCHOOSEPIXELFORMATARBPROC)(HDC dc, const int* intAttributes, const float* floatAttributes,
                                               UINT maxFormats, int* formats, UINT* formatCount);
typedef HPBUFFERARB (*PFNWGLCREATEPBUFFERARBPROC)(HDC dc, int format, int width, int height,
                                                  const int* attributes);
typedef HDC (*PFNWGLGETPBUFFERDCARBPROC)(HPBUFFERARB pbuffer);
typedef int (*PFNWGLRELEASEPBUFFERDCARBPROC)(HPBUFFERARB pbuffer, HDC dc);
typedef BOOL (*PFNWGLDESTROYPBUFFERARBPROC)(HPBUFFERARB pbuffer);
typedef BOOL (*PFNWGLQUERYPBUFFERARBPROC)(HPBUFFERARB pbuffer, int attribute, int* value);

// The extension entry points (also reached through wglGetProcAddress).
const char* wglGetExtensionsStringARB(HDC dc);
const char* wglGetExtensionsStringEXT();
BOOL wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const float* floatAttributes, UINT maxFormats,
                             int* formats, UINT* formatCount);
HPBUFFERARB wglCreatePbufferARB(HDC dc, int format, int width, int height, const int* attributes);
HDC wglGetPbufferDCARB(HPBUFFERARB pbuffer);
int wglReleasePbufferDCARB(HPBUFFERARB pbuffer, HDC dc);
BOOL wglDestroyPbufferARB(HPBUFFERARB pbuffer);
BOOL wglQueryPbufferARB(HPBUFFERARB pbuffer, int attribute, int* value);

namespace dmxgl {

// Switches with which tests make the driver misbehave.
struct GLTestSwitches {
    bool noPbufferExtension = false;  // the extension string lacks "WGL_ARB_pbuffer"
    int failChoosePixelFormat = 0;    // the next n ChoosePixelFormat calls find nothing
    bool failSetPixelFormat = false;
    bool failMakeCurrent = false;
    bool failCreateContext = false;  // wglCreateContext makes nothing
    bool noAlphaBits = false;        // contexts made from now on have no alpha bits
};
GLTestSwitches& TestSwitches();
// Puts the switches back; makes no context current.
void ResetGLTestState();
// Contexts alive (tests check that nothing leaks).
int LiveContextCount();

}  // namespace dmxgl
