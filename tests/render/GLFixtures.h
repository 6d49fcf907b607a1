// OpenGL test helpers: a 32-bit bitmap with its context, pixel reads in GL
// row order and PNG files a person can look at.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "RenderFixtures.h"
#include "platform/gl/wgl.h"
#include "platform/win/scripted_user.h"
#include "render/FrameDriver.h"
#include "render/GLContexts.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "render/GLLights.h"
#include "render/GLTextures.h"
#include "render/Overlays.h"
#include "tests/support/Screenshots.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

namespace gltest {

// Process-wide state of the OpenGL renderer, reset between tests.
inline void ResetGLState()
{
    dmxgl::ResetGLTestState();
    dmxwin::ResetTestState();
    ResetTextureState();
    glLightTable().reset();
    SetGLEditorHooks(GLEditorHooks());
    SetGLCurrentScene(nullptr);
    SetGLSceneManagerView(nullptr);
}

struct GLPixel {
    int b, g, r, a;
};

// A 32-bit bitmap with a bitmap context current on it.
struct BitmapSurface {
    qrBitmap bitmap;
    qrDC* dc = nullptr;
    HGLRC context = nullptr;
    int width, height;

    BitmapSurface(int w, int h) : bitmap(w, h, 32), width(w), height(h)
    {
        makeBitmapContext(&bitmap, &context, &dc);
        wglMakeCurrent(dc->getHDC(), context);
        glViewport(0, 0, w, h);
    }
    ~BitmapSurface()
    {
        wglMakeCurrent(dc->getHDC(), context);
        releaseContextTextures(context);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        delete dc;
    }
    void makeCurrent() { wglMakeCurrent(dc->getHDC(), context); }
    // GLPixel (x, y) with y counted from the bottom (GL's row order).
    GLPixel at(int x, int y)
    {
        glFinish();
        const unsigned char* p = bitmap.pixelAddress(x, y);
        return GLPixel{p[0], p[1], p[2], p[3]};
    }
};

// Where a test saves the named picture for people to look at: dmx_gl_<name>.png among the
// screenshots.
inline std::string TempPath(const std::string& name)
{
    return dmxtest::ScreenshotFile("dmx_gl_" + name + ".png");
}

// Writes width x height BGRA pixels as an RGBA PNG; row 0 of the memory is the picture's
// bottom line when bottomUp is set.
inline bool WritePNG(const std::string& path, const unsigned char* bgra, int width, int height, int stride,
                     bool bottomUp)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = bgra + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            row[x * 4] = src[x * 4 + 2];
            row[x * 4 + 1] = src[x * 4 + 1];
            row[x * 4 + 2] = src[x * 4];
            row[x * 4 + 3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

inline std::string SaveSurface(BitmapSurface& s, const std::string& name)
{
    glFinish();
    std::string path = TempPath(name);
    WritePNG(path, s.bitmap.pixelAddress(0, 0), s.width, s.height, s.bitmap.stride(), true);
    return path;
}

}  // namespace gltest
