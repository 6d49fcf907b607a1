// The render view's OpenGL outputs: drawing the scene into editor windows
// through the window context, the default camera's view into the snapshot
// and draft bitmaps (the draft with an alpha mask from the depth buffer), and
// a software render fitted and composited into a new bitmap.
#include <cstring>
#include <vector>

#include "core/BusyCursor.h"
#include "core/errors.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "materials/Camera.h"
#include "materials/ImageMap.h"
#include "materials/LightX.h"
#include "images/Soften.h"
#include "platform/gl/wgl.h"
#include "render/AbortState.h"
#include "render/AccumulationBuffer.h"
#include "render/DimenRenderBufferWindow.h"
#include "render/DimenRenderView.h"
#include "render/FrameDriver.h"
#include "render/GLContexts.h"
#include "render/GLEditorHooks.h"
#include "render/GLTextures.h"
#include "render/LightingView.h"
#include "render/Overlays.h"
#include "render/ProfileViewDrawing.h"
#include "render/RenderSettings.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

namespace {

// Makes the context current on the wrapper's DC, releases its textures and deletes it.
void dropContext(HGLRC* context, qrDC* dc)
{
    if (!*context)
        return;
    // Textures are deleted with their own context current, which takes a DC. Without one, as for
    // the render buffer's context, this step is skipped and the context is still deleted below.
    if (dc && wglMakeCurrent(dc->getHDC(), *context))
        releaseContextTextures(*context);
    // The icon lists are forgotten while the handle still names this context; a context made later
    // could be given the same handle value.
    forgetIconLists(*context);
    wglDeleteContext(*context);
    wglMakeCurrent(nullptr, nullptr);
    *context = nullptr;
}

// The colour behind pixel (x, y) of a w x h frame (y from the top): the background map's sample
// when there is one and it answers, else the background colour.
ColorRGBA backdrop(ImageMap* map, const ColorRGBA& fallback, int x, int y, int w, int h)
{
    if (!map || !map->fileName())
        return fallback;
    ImageSource* source = FindOrLoadCachedImage(map->fileName()->cStr(), map, currentPreviewTime, false);
    AreaSampler* sampler = source ? source->getSampler() : nullptr;
    if (!sampler || sampler->width() < 1 || sampler->height() < 1)
        return fallback;
    ColorRGBA c;
    int result;
    if (sampler->width() != w || sampler->height() != h) {
        // The pixel's cell is scaled to the map's size, with v turned over because y counts
        // downwards. In a 100 x 50 frame pixel (0, 0) covers u from 0 to 0.01 and v from 0.98 to
        // 1, which on a 400 x 200 map is columns 0 to 4 and rows 196 to 200.
        double u0 = static_cast<double>(x) / w, u1 = static_cast<double>(x + 1) / w;
        double v0 = 1.0 - static_cast<double>(y + 1) / h, v1 = 1.0 - static_cast<double>(y) / h;
        result = sampler->areaAverage(u0 * sampler->width(), v0 * sampler->height(), u1 * sampler->width(),
                                      v1 * sampler->height(), &c);
    } else {
        // At equal sizes the cell is exactly one map pixel, with the row turned over: y = 0 reads
        // row h - 1.
        int row = h - 1 - y;
        result = sampler->areaAverage(x, row, x + 1, row + 1, &c);
    }
    return result == 0 ? c : fallback;
}

// Writes the pixel (colour bytes red, green, blue and alpha as floats from 0 to 255) blended
// over B into p as blue, green, red, alpha.  keepAlpha: the alpha byte becomes the pixel's alpha
// plus B's alpha over the uncovered part, else 255; a partial alpha divides the colours by it.
void blendOverBackdrop(const float colour[3], float alpha, const ColorRGBA& B, bool keepAlpha, std::uint8_t* p)
{
    // For example, a colour of 255 with alpha 51 gives a = 0.2; over a backdrop of 0.5 the sum is
    // 51 + 102 = 153. With keepAlpha and a backdrop alpha of 0.5, the alpha is also 51 + 102 =
    // 153, and dividing by 153 / 255 brings the colour back to about 255.
    float a = alpha / 255.0f;
    float back[3] = {B.r, B.g, B.b};
    float out[3];
    for (int k = 0; k < 3; ++k)
        out[k] = colour[k] * a + back[k] * 255.0f * (1.0f - a);
    float outAlpha = keepAlpha ? alpha + (1.0f - a) * B.a * 255.0f : 255.0f;
    if (outAlpha > 255.0f)
        outAlpha = 255.0f;
    std::uint8_t ab = static_cast<std::uint8_t>(outAlpha);
    // Alpha 0 is left out because it would divide by zero, and 255 because the division would
    // change nothing. The quotient can pass 255, so it is clamped before it becomes a byte.
    if (ab != 0 && ab != 255)
        for (float& v : out) {
            v = v / (ab / 255.0f);
            if (v > 255.0f)
                v = 255.0f;
        }
    p[0] = static_cast<std::uint8_t>(out[2]);
    p[1] = static_cast<std::uint8_t>(out[1]);
    p[2] = static_cast<std::uint8_t>(out[0]);
    p[3] = ab;
}

// The scene the view draws: the editor's current scene, or (until the document installs its
// hooks) the view's own source, which its scene manager keeps on the current scene.
SceneX* sceneOf(DimenRenderView* view)
{
    SceneX* scene = GLCurrentScene();
    return scene ? scene : view->source();
}

// Prefers the editor's active camera and falls back to the first camera of the view's own source.
// The result is null when there is no camera or the first one is not a Camera, so callers must
// test it.
Camera* activeCameraOf(DimenRenderView* view)
{
    Camera* camera = GLActiveCamera();
    if (camera)
        return camera;
    SceneX* scene = view->source();
    return scene && scene->cameraCount() > 0 ? dynamic_cast<Camera*>(scene->camera(0)) : nullptr;
}

// A bitmap of its own pixels; one that cannot be made (or has no pixels, such as an empty
// frame) throws kBitmapNotMade.
qrBitmap* makeBitmap(int width, int height, int bitsPerPixel)
{
    qrBitmap* bitmap = new qrBitmap(width, height, bitsPerPixel);
    if (!bitmap->hasPixels() || bitmap->width() < 1 || bitmap->height() < 1) {
        delete bitmap;
        throw kBitmapNotMade;
    }
    return bitmap;
}

}  // namespace

// Tears down in order of dependence: contexts first, because dropping one makes it current on its
// DC, then the DC wrappers, then the bitmaps they draw into. Each pointer is cleared, so a second
// call does nothing and a later draw builds its objects anew.
void DimenRenderView::releaseGLResources()
{
    dropContext(&windowContext_, windowDC_);
    // The checkerboard lives in whichever context drew it; it goes with its context.
    dropContext(&draftContext_, draftDC_);
    dropContext(&snapshotContext_, snapshotDC_);
    dropContext(&renderBufferContext_, nullptr);
    delete renderBufferWindow_;
    renderBufferWindow_ = nullptr;
    // The window's DC wrapper normally goes with deleteViewContext; one still here would leak.
    delete windowDC_;
    windowDC_ = nullptr;
    // The DC wrappers let go of their bitmaps before the bitmaps go.
    delete draftDC_;
    draftDC_ = nullptr;
    delete snapshotDC_;
    snapshotDC_ = nullptr;
    delete snapshotBitmap_;
    snapshotBitmap_ = nullptr;
    delete draftBitmap_;
    draftBitmap_ = nullptr;
}

// Drops the draft context but keeps its DC and bitmap, so a bitmap returned by drawDraftToBitmap
// stays valid. The next draft finds no context and makes one for the kept bitmap.
void DimenRenderView::deleteRenderContext()
{
    wglMakeCurrent(nullptr, nullptr);
    dropContext(&draftContext_, draftDC_);
}

// Empties the members before the context is dropped, so that nothing reached during the teardown
// finds the dying handles. The DC is deleted last because dropContext still draws on it to make
// the context current, and the stale mark makes the next drawToWindow build a new context.
void DimenRenderView::deleteViewContext()
{
    HGLRC context = windowContext_;
    qrDC* dc = windowDC_;
    windowContext_ = nullptr;
    windowDC_ = nullptr;
    dropContext(&context, dc);
    delete dc;
    contextStale_ = 1;
}

// Maps the 16-bit channels 0 to 65535 to 0 to 1 and sets the alpha to 1, since a qrColor is read
// here for its three colours alone.
void DimenRenderView::setBackgroundQrColor(qrColor& c)
{
    drawState_->backgroundColor = ColorRGBA(c.red() / 65535.0f, c.green() / 65535.0f, c.blue() / 65535.0f, 1.0f);
}

// The inverse of setBackgroundQrColor, but truncating: 0.5 becomes 32767. Code that must put back
// the exact colour should keep the ColorRGBA, as renderFinalFrame does.
void DimenRenderView::getBackgroundQrColor(qrColor& c)
{
    const ColorRGBA& b = drawState_->backgroundColor;
    c.setRGB(static_cast<int>(b.r * 65535.0f), static_cast<int>(b.g * 65535.0f), static_cast<int>(b.b * 65535.0f));
}

// Fits the output frame into a window through the camera and stores its size for the frame mask.
// Without a camera the extent of the last call stays in force.
void DimenRenderView::computeFrameExtent(int windowWidth, int windowHeight)
{
    Camera* camera = activeCameraOf(this);
    if (!camera)
        return;
    CameraRect window;
    window.left = 0;
    window.top = 0;
    window.right = windowWidth;
    window.bottom = windowHeight;
    CameraRect frame;
    // The shape of the output with its pixel aspect: 640 x 480 with square pixels gives 640.5 /
    // 480, about 1.334. The height must not be zero.
    double aspect = (settings_->pixelAspect * settings_->width + 0.5) / settings_->height;
    camera->frameRect(window, aspect, &frame);
    drawState_->frameExtentWidth = frame.right - frame.left;
    drawState_->frameExtentHeight = frame.bottom - frame.top;
}

// Mode 0 draws the scene with its frame mask and guides, mode 2 the lighting view and mode 3 the
// profile view. The light is used in mode 2 alone and must then point to a LightX or be null,
// because it is cast without a check.
void DimenRenderView::drawToWindow(qrWindow* window, int mode, void* light)
{
    if (!window)
        return;
    qrWindow* root = window->rootWindow();
    HWND rootHandle = root ? root->hwnd() : window->hwnd();
    bool contextMade = false;
    // The context is kept between draws and made again when the window belongs to another root
    // window or deleteViewContext has marked it stale. The root and the mark are recorded before
    // the making, so a failed attempt is retried because windowContext_ is still null.
    if (!windowContext_ || rootHandle != lastRootWindow_ || contextStale_) {
        contextMade = true;
        lastRootWindow_ = rootHandle;
        contextStale_ = 0;
        window_ = window;
        if (windowContext_) {
            // A context made for another root window goes with its textures.
            dropContext(&windowContext_, windowDC_);
        }
        makeWindowContext(window_, &windowContext_, &windowDC_);
    }
    if (!windowContext_)
        return;
    qrRect client;
    window->getClientRect(client);
    // A context that cannot be made current draws nothing (nor swaps).
    if (!wglMakeCurrent(windowDC_->getHDC(), windowContext_))
        return;
    glViewport(0, 0, client.width(), client.height());
    DraftMeshingScope draftMeshing(true);
    if (mode == 0) {
        // The scene is laid out at the output's size, not the window's, widened by the pixel
        // aspect and rounded: 640 at an aspect of 1.5 gives 960.
        setDrawSize(static_cast<int>(settings_->pixelAspect * settings_->width + 0.5),
                    static_cast<int>(settings_->height));
        if (drawState_->editorView)
            computeFrameExtent(client.width(), client.height());
        SceneX* scene = sceneOf(this);
        if (scene)
            drawScene(scene, drawState_, nullptr, nullptr, 1.0, true);
        drawFrameMask(drawState_);
        drawGuides(drawState_);
    } else if (mode == 2 || mode == 3) {
        settings_->pixelAspect = 1.0;
        // These two views fill the window, so their drawing size is the client area and the
        // render's size plays no part.
        setDrawSize(client.width(), client.height());
        SceneX* scene = sceneOf(this);
        if (mode == 2) {
            if (contextMade)
                buildIconLists();
            Camera* camera = scene ? dynamic_cast<Camera*>(scene->findCamera("lighting_cam")) : nullptr;
            drawLightingView(scene, camera, drawState_, static_cast<LightX*>(light));
        } else {
            Camera* camera = scene ? dynamic_cast<Camera*>(scene->findCamera("profile_cam")) : nullptr;
            drawProfileView(scene, camera, GLProfileDrawingSource(), drawState_);
        }
    } else {
        // An unknown mode leaves before the swap, so the window keeps showing what it had.
        return;
    }
    SwapBuffers(windowDC_->getHDC());
}

// Draws the scene through "dflt_cam" into the bitmap behind the given context. The camera and draw
// state are shared with the other views, so the aspect and the mode flags are changed for this
// drawing and put back at the end. With makeMask the bitmap must have 32 bits a pixel, because the
// mask is written to every fourth byte.
void DimenRenderView::drawCameraToBitmap(qrBitmap* bitmap, HGLRC context, qrDC* dc, int flags, bool makeMask)
{
    SceneX* scene = sceneOf(this);
    Camera* camera = scene ? dynamic_cast<Camera*>(scene->findCamera("dflt_cam")) : nullptr;
    // This comes before anything is changed, so the failure leaves nothing to restore.
    if (!camera)
        ThrowOutOfMemory();
    double savedAspect = camera->aspect();
    unsigned char savedFlags = drawState_->drawModeFlags;
    int w = bitmap->width(), h = bitmap->height();
    camera->setAspect(h > 0 ? static_cast<double>(w) / h : 1.0);
    drawState_->drawModeFlags = static_cast<unsigned char>(flags);
    // With the overlay the camera keeps the bitmap's aspect, and the mask marks the output frame
    // inside it. Without it the output's own proportions go into frameAspect, and the bitmap's
    // aspect set above is taken back.
    if (flags & DrawFrameOverlay) {
        setDrawSize(static_cast<int>(settings_->pixelAspect * settings_->width + 0.5),
                    static_cast<int>(settings_->height));
        computeFrameExtent(w, h);
    } else {
        camera->setAspect(savedAspect);
        setDrawSize(static_cast<int>(settings_->width), static_cast<int>(settings_->height));
        drawState_->frameAspect = static_cast<float>(settings_->width / settings_->height);
        if (camera->projection() == CameraPerspective)
            camera->setAspect(1000.0);
    }
    DraftMeshingScope draftMeshing(true);
    // Starts at the largest depth and is handed to drawScene by address, so that the mask can
    // compare each pixel with the depth of the empty background.
    std::uint32_t clearedDepth = 0xFFFFFFFFu;
    bool drawn = false;
    // If the context cannot be made current the bitmap keeps its pixels, and the mask is skipped
    // as well, since a depth read would come from some other context or none.
    if (context && dc && wglMakeCurrent(dc->getHDC(), context)) {
        glViewport(0, 0, w, h);
        drawScene(scene, drawState_, nullptr, &clearedDepth, 1.0, true);
        if (flags & DrawFrameOverlay)
            drawFrameMask(drawState_);
        // The bitmap's memory is about to be read and written directly, so the drawing commands
        // must have completed first.
        glFinish();
        drawn = true;
    }
    if (makeMask && drawn && w > 0) {
        // One row of depths is read at a time, which keeps the extra memory to w values instead of
        // a whole frame.
        std::vector<std::uint32_t> depth(static_cast<std::size_t>(w));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (int r = 0; r < h; ++r) {
            glReadPixels(0, r, w, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
            std::uint8_t* row = bitmap->pixelAddress(0, r);
            if (!row)
                break;
            // A pixel nearer than the cleared depth was covered by something and becomes opaque;
            // one still at that depth becomes transparent. The colour bytes are not touched.
            for (int x = 0; x < w; ++x)
                row[x * 4 + 3] = depth[x] < clearedDepth ? 255 : 0;
        }
    }
    drawState_->frameAspect = 0.0f;
    camera->setAspect(savedAspect);
    drawState_->drawModeFlags = savedFlags;
}

// The bitmap, DC and context are made on the first call and then kept, so rect and bitsPerPixel
// count for that call alone until releaseGLResources drops them. The view owns the returned
// bitmap, and the next snapshot draws over it.
qrBitmap* DimenRenderView::drawSnapshotToBitmap(const qrRect& rect, int bitsPerPixel, int flags)
{
    if (!snapshotBitmap_)
        snapshotBitmap_ = makeBitmap(rect.width(), rect.height(), bitsPerPixel);
    if (!snapshotContext_)
        makeBitmapContext(snapshotBitmap_, &snapshotContext_, &snapshotDC_);
    drawCameraToBitmap(snapshotBitmap_, snapshotContext_, snapshotDC_, flags, false);
    return snapshotBitmap_;
}

// Returns a bitmap the view owns, with alpha 255 where the scene covers it and 0 elsewhere. A
// change of size replaces the bitmap and so the context too; newContext replaces the context
// alone. With releaseAfter the context goes at once, while the bitmap stays for the caller.
qrBitmap* DimenRenderView::drawDraftToBitmap(const qrRect& rect, int bitsPerPixel, int flags, bool newContext,
                                             bool releaseAfter)
{
    bool fresh = false;
    if (draftBitmap_ && (draftBitmap_->width() != rect.width() || draftBitmap_->height() != rect.height())) {
        // Nothing may draw into the pixels about to go.
        if (draftDC_ && wglGetCurrentDC() == draftDC_->getHDC())
            wglMakeCurrent(nullptr, nullptr);
        // The DC wrapper holds the bitmap, so it has to go first.
        delete draftDC_;
        draftDC_ = nullptr;
        delete draftBitmap_;
        draftBitmap_ = nullptr;
    }
    if (!draftBitmap_) {
        draftBitmap_ = makeBitmap(rect.width(), rect.height(), bitsPerPixel);
        fresh = true;
    }
    if (newContext || fresh || !draftContext_) {
        if (draftContext_ && (newContext || fresh)) {
            // The old context drew into the old bitmap; it goes with its textures.
            wglMakeCurrent(nullptr, nullptr);
            releaseContextTextures(draftContext_);
            wglDeleteContext(draftContext_);
            draftContext_ = nullptr;
        }
        makeBitmapContext(draftBitmap_, &draftContext_, &draftDC_);
    }
    drawCameraToBitmap(draftBitmap_, draftContext_, draftDC_, flags, true);
    if (releaseAfter)
        deleteRenderContext();
    return draftBitmap_;
}

void DimenRenderView::makeDraftContextCurrent()
{
    if (draftContext_ && draftDC_)
        wglMakeCurrent(draftDC_->getHDC(), draftContext_);
}

// Returns a new 32-bit bitmap that the caller owns; if the render throws, it is deleted and the
// exception goes on. With fit the frame is scaled and centred in width x height, otherwise the
// settings' size is used. Here noPbuffer matters to the OpenGL route alone.
qrBitmap* DimenRenderView::renderToBitmap(int width, int height, bool fit, bool noPbuffer, float pixelAspect)
{
    qrBitmap* bitmap = nullptr;
    try {
        bitmap = new qrBitmap(width, height, 32);
    } catch (...) {
        ThrowOutOfMemory();
    }
    // The software render is the method chosen here; the OpenGL final frame (method 2) is
    // reached by calling renderFinalFrame.
    setRenderMethod(1);
    try {
        if (renderMethod_ == 2)
            renderFinalFrame(bitmap, fit, false, noPbuffer, pixelAspect);
        else
            renderToBitmapDirect(bitmap, fit, pixelAspect);
    } catch (...) {
        delete bitmap;
        throw;
    }
    return bitmap;
}

// Renders with borrowed settings and copies the image into the middle of the bitmap. The size and
// camera aspect are changed in both cases, the anti-aliasing level, channels, smoothing and pixel
// aspect for fit alone, and the end restores the same two groups.
void DimenRenderView::renderToBitmapDirect(qrBitmap* bitmap, bool fit, float pixelAspect)
{
    RenderSettings& s = *settings_;
    unsigned char savedSmooth = s.smoothFlag, savedChannels = s.channels;
    int savedLevel = getAntiAliasLevel();
    float savedPixelAspect = s.pixelAspect;
    if (fit) {
        // These setters write into the settings, which is why the level and the channel count were
        // read beforehand.
        setAntiAliasLevel(6);
        setUseAlphaMask(true);
        s.smoothFlag = 0;
        s.pixelAspect = 1.0f;
    }
    double savedWidth = s.width, savedHeight = s.height, savedCameraAspect = s.cameraAspect;
    int W = bitmap->width(), H = bitmap->height();
    s.cameraAspect = H > 0 ? static_cast<double>(W) / H : 1.0;
    if (fit && savedHeight > 0) {
        // The largest frame of the output's shape that fits. For 640 x 480 with square pixels, a
        // 200 x 200 bitmap gives 200 x 150, limited by the width, and a 400 x 200 one gives 267 x
        // 200, limited by the height.
        double aspect = pixelAspect * savedWidth / savedHeight;
        if (aspect * H >= W) {
            s.width = W;
            s.height = static_cast<int>(W / aspect);
        } else {
            s.height = H;
            s.width = static_cast<int>(aspect * H + 0.5);
        }
    } else if (!fit) {
        Camera* active = activeCameraOf(this);
        if (active && active->projection() == CameraPerspective)
            s.cameraAspect = 1000.0;
    }
    RasterImage* result = renderImage(false, false, true, true, false);
    s.cameraAspect = 0.0;
    ImageMap* map = useBackgroundMedia_ ? GLBackgroundImageMap() : nullptr;
    // Without an image or without pixels the copy is skipped, but the settings below are still
    // restored.
    if (result && bitmap->hasPixels()) {
        BusyCursor busy(true);
        // From here on row 0 is the top one, which is how backdrop counts y.
        result->flipVertical();
        int iw = result->getWidth(), ih = result->getHeight();
        // Half of what is left over goes on each side: a 267 wide frame in 400 starts at column
        // 66. An image larger than the bitmap starts at 0 and is cut off by the loops.
        int ox = W > iw ? (W - iw) / 2 : 0, oy = H > ih ? (H - ih) / 2 : 0;
        const ColorRGBA& B0 = drawState_->backgroundColor;
        // A plain four-channel render keeps its own colours and alpha, so that the bitmap can be
        // composited later. In the other cases the backdrop is blended in here.
        bool plainCopy = !useBackgroundMedia_ && s.channels == 4 && !fit;
        // The copy stays inside the bitmap.
        for (int y = 0; y < ih && y + oy < H; ++y) {
            if (y % 25 == 0)
                busy.step(1);
            std::uint8_t* row = bitmap->pixelAddress(ox, y + oy);
            for (int x = 0; x < iw && x + ox < W; ++x) {
                ColorRGBA c;
                result->getPixelColor(x, y, &c);
                float colour[3] = {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
                float alpha = c.a * 255.0f;
                std::uint8_t* p = row + x * 4;
                if (plainCopy) {
                    // Rounds to the nearest byte, so 0.5 becomes 128, and stores blue first as the
                    // bitmap's layout wants.
                    p[0] = static_cast<std::uint8_t>(colour[2] + 0.5f);
                    p[1] = static_cast<std::uint8_t>(colour[1] + 0.5f);
                    p[2] = static_cast<std::uint8_t>(colour[0] + 0.5f);
                    p[3] = static_cast<std::uint8_t>(alpha + 0.5f);
                    continue;
                }
                // The map is sampled at the pixel's place in the image, without the offset in the
                // bitmap, so the background lines up with the frame.
                ColorRGBA B = map ? backdrop(map, B0, x, y, iw, ih) : B0;
                blendOverBackdrop(colour, alpha, B, useBackgroundMedia_ && s.channels == 4, p);
            }
        }
    }
    s.width = savedWidth;
    s.height = savedHeight;
    s.cameraAspect = savedCameraAspect;
    if (fit) {
        s.smoothFlag = savedSmooth;
        setAntiAliasLevel(savedLevel);
        s.channels = savedChannels;
        s.pixelAspect = savedPixelAspect;
    }
    // The pixels have been copied by now, and result must not be used after this.
    freeImage();
}

namespace {

const char kRenderBufferTitle[] = "3D Dimensiator OpenGL Render Buffer - Please Wait";
const char kNoRenderDCText[] = "Unable to obtain the render device context. Unable to proceed.";

// Holds the offsets of the latest final frame's passes. Being local to the function, the vector is
// made on first use, whatever the order in which other statics are set up.
std::vector<Vector2>& passOffsets()
{
    static std::vector<Vector2> offsets;
    return offsets;
}

// The abort of the render inside: caught by the render, which cleans up and throws the
// allocation failure.
struct FinalFrameAborted {};

}  // namespace

// The reference shows live data: the next renderFinalFrame that gets past its size check empties
// the list. Copy it to keep it.
const std::vector<Vector2>& LastFinalFramePassOffsets()
{
    return passOffsets();
}

// Draws the scene n x n times with shifted sample offsets, averages the passes into the bitmap,
// softens the result, then moves it into place over the backdrop. Returns 0 when done and -1 when
// nothing could be drawn, a pass was stopped or an abort was already pending. Surface failures and
// later aborts throw through ThrowOutOfMemory, after the clean-up at the end.
int DimenRenderView::renderFinalFrame(qrBitmap* bitmap, bool fit, bool keepRowOrder, bool noPbuffer,
                                      float pixelAspect)
{
    if (!bitmap || !bitmap->hasPixels())
        return -1;
    SceneX* scene = sceneOf(this);
    Camera* camera = scene && scene->cameraCount() > 0 ? dynamic_cast<Camera*>(scene->camera(0)) : nullptr;
    double savedAspect = camera ? camera->aspect() : 0.0;
    if (camera && camera->projection() == CameraPerspective)
        camera->setAspect(1000.0);

    const int W = bitmap->width(), H = bitmap->height();
    int w = W, h = H, o = 0, t = 0;
    const float savedPixelAspect = drawState_->drawPixelAspect;
    if (fit) {
        // The fit cuts fractions off: 640 x 480 with square pixels in a 400 x 200 bitmap gives w =
        // 266, h = 200, o = 67 and t = 0. A height of zero gives v = 0 and so w = 0, which the
        // size check below turns away.
        double m = settings_->height > 0.0 ? settings_->width / settings_->height : 0.0;
        double v = pixelAspect * m;
        if (v >= static_cast<double>(W) / H) {
            w = W;
            h = v > 0.0 ? static_cast<int>(W / v) : 0;
        } else {
            h = H;
            w = static_cast<int>(m * H * pixelAspect);
        }
        o = static_cast<int>((W - w) * 0.5);
        t = static_cast<int>((H - h) * 0.5);
        drawState_->drawPixelAspect = 1.0f;
    }
    SetAbortCallback(AbortOnRenderKeys, this);
    SetAbortRequested(0, 0);
    // This exit lies before the common clean-up, so it has to undo the camera aspect, the pixel
    // aspect and the abort callback itself.
    if (w < 1 || h < 1 || w > W || h > H) {
        if (camera)
            camera->setAspect(savedAspect);
        drawState_->drawPixelAspect = savedPixelAspect;
        SetAbortCallback(nullptr, nullptr);
        return -1;
    }

    // The exact background colour goes back at the end (not a 16-bit rounding of it).
    const ColorRGBA savedBackground = drawState_->backgroundColor;
    // The passes draw over black, and the real colour comes back before the backdrop is blended
    // in. It is changed ahead of the state copies below so that they carry the black.
    drawState_->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    FlushImageCache();
    passOffsets().clear();

    DimenPbufferContext* pbuffer = nullptr;
    qrDC* dc = nullptr;
    GLAccumulationBuffer* accumulation = nullptr;
    // Declared outside the try block because releaseBackgroundTexture needs it on each path, even
    // when the surface fails before the copy is filled for the passes.
    GLDrawState copy = *drawState_;
    bool failed = false;
    int result = 0;
    std::uint8_t* row0 = bitmap->pixelAddress(0, 0);
    // The distance between rows is measured, not assumed, so its sign follows the bitmap's row
    // order and can be negative. A bitmap of one row has no second address and uses the stride.
    std::uint8_t* row1 = H > 1 ? bitmap->pixelAddress(0, 1) : row0 + bitmap->stride();
    const std::ptrdiff_t rowDistance = row1 - row0;
    try {
        BusyCursor busy(true);
        // The surface: a pbuffer, else a render-buffer window in the work area's lower right
        // corner, else the bitmap itself.
        if (!noPbuffer)
            pbuffer = makePbufferContext(bitmap);
        if (!pbuffer) {
            RECT area;
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            int cx = GetSystemMetrics(SM_CXDLGFRAME), cy = GetSystemMetrics(SM_CYDLGFRAME);
            int c = GetSystemMetrics(SM_CYCAPTION);
            // The window needs room for its frame and caption as well. With frames of 3 and a
            // caption of 19, a work area of 1024 x 740 leaves 1018 x 715, enough for 800 x 600;
            // the client area then runs from (218, 115) to (1018, 715).
            if (area.right - area.left - 2 * cx >= w && area.bottom - area.top - 2 * cy - c >= h) {
                qrRect client(area.right - w - 2 * cx, area.bottom - h - 2 * cy - c, area.right - 2 * cx,
                              area.bottom - 2 * cy - c);
                qrRect current;
                if (renderBufferWindow_)
                    renderBufferWindow_->getClientRect(current);
                if (!renderBufferWindow_) {
                    renderBufferWindow_ = new DimenRenderBufferWindow(client, kRenderBufferTitle,
                                                                      ColorRGBA(0.2f, 0.6f, 0.2f, 1.0f));
                    renderBufferWindow_->moveTo(client.left(), client.top());
                    renderBufferWindow_->resize(w + 2 * cx, h + 2 * cy + c);
                } else if (current.width() != w || current.height() != h) {
                    renderBufferWindow_->moveTo(client.left(), client.top());
                    renderBufferWindow_->resize(w + 2 * cx, h + 2 * cy + c);
                    renderBufferWindow_->setFrame(client);
                }
                dc = new qrDC(renderBufferWindow_, true);
                if (!dc->getHDC())
                    throw kNoRenderDCText;
                if (!choosePixelFormat(dc->getHDC(), false)) {
                    showOpenGLProblem(3);
                    throw static_cast<const char*>(kOpenGLErrorText);
                }
                // The context outlives the window: it is made once and kept for later renders,
                // while the window is deleted at the end of each. A new window therefore needs its
                // pixel format chosen again above.
                if (!renderBufferContext_)
                    renderBufferContext_ = wglCreateContext(dc->getHDC());
                if (renderBufferContext_) {
                    static_cast<DimenRenderBufferWindow*>(renderBufferWindow_)->showWindow();
                } else {
                    // With no context for the window, both are dropped, the DC before its window,
                    // and the null dc sends control to the bitmap surface below.
                    delete dc;
                    dc = nullptr;
                    delete renderBufferWindow_;
                    renderBufferWindow_ = nullptr;
                }
            }
            if (!dc) {
                dc = new qrDC(*bitmap);
                if (!renderBufferContext_) {
                    if (!choosePixelFormat(dc->getHDC(), true)) {
                        showOpenGLProblem(4);
                        throw static_cast<const char*>(kOpenGLErrorText);
                    }
                    renderBufferContext_ = wglCreateContext(dc->getHDC());
                }
            }
        }
        // The sums are written to the first w x h pixels of the bitmap, not to (o, t); the loop
        // after the softening moves them there.
        accumulation = new GLAccumulationBuffer(w, static_cast<int>(rowDistance), h, row0);
        // A surface that cannot be made current fails like any other surface failure, never
        // drawing into another view's context.
        if (pbuffer) {
            if (!pbuffer->makeCurrent())
                throw static_cast<const char*>(kOpenGLErrorText);
        } else {
            if (!renderBufferContext_ || !wglMakeCurrent(dc->getHDC(), renderBufferContext_))
                throw static_cast<const char*>(kOpenGLErrorText);
            glReadBuffer(GL_BACK);
        }
        glViewport(0, 0, w, h);
        setDraftMeshing(false);

        // The passes work on a copy, so the editor's flags, size and offsets stay as they are.
        // Overlays are turned off and the size is that of the fitted frame.
        copy = *drawState_;
        copy.drawModeFlags = 0;
        copy.displayFlags = DisplayColorMaps | DisplayReflectionMaps | DisplayHighQualityTextures;
        copy.outputMode = 1;
        copy.drawSize = Vector2(w, h);
        copy.frameAspect = static_cast<float>(w) / h;

        // An abort pending at this point is a quiet -1. From the first pass on, an abort seen by a
        // poll throws instead, and the caller gets the allocation failure.
        if (PollAbort()) {
            result = -1;
        } else {
            SetAbortRequested(0, 0);
            if (PollAbort())
                throw FinalFrameAborted();
            SetAbortRequested(0, 0);
            accumulation->begin();
            const int n = settings_->samplesPerAxis < 1 ? 1 : settings_->samplesPerAxis;
            for (int i = 0; i < n && result == 0; ++i) {
                for (int j = 0; j < n && result == 0; ++j) {
                    // Spreads the samples evenly over one pixel: n = 3 gives -0.5, about -0.17 and
                    // about 0.17 on each axis, nine passes in all. With n = 1 the single offset is
                    // (-0.5, -0.5).
                    Vector2 offset(static_cast<double>(j) / n - 0.5, static_cast<double>(i) / n - 0.5);
                    passOffsets().push_back(offset);
                    if (PollAbort())
                        throw FinalFrameAborted();
                    copy.passOffset = offset;
                    busy.step(1);
                    // A drawing that reports a stop ends both loops through result, and the
                    // unfinished sums are never written out.
                    if (drawScene(scene, &copy, &busy, nullptr, 1.0, true) != 0) {
                        result = -1;
                        break;
                    }
                    if (pbuffer)
                        pbuffer->swapBuffers();
                    else
                        SwapBuffers(dc->getHDC());
                    accumulation->accumulate();
                }
            }
        }
        if (result == 0) {
            if (PollAbort())
                throw FinalFrameAborted();
            if (!pbuffer)
                glReadBuffer(GL_BACK);
            busy.step(1);
            accumulation->finish(!keepRowOrder);
            // Cleared after the delete because the clean-up below deletes the pointer again; on a
            // null one that does nothing.
            delete accumulation;
            accumulation = nullptr;
            // Softening works on the frame alone, before it is moved and blended, so the backdrop
            // stays sharp.
            if (settings_->softenMode != 0) {
                busy.step(1);
                softenBGRA(settings_->softenMode == 2, settings_->softenRadius, settings_->softenContrast, w,
                           static_cast<int>(rowDistance), h, row0, 0);
            }
            drawState_->backgroundColor = savedBackground;
            ImageMap* map = useBackgroundMedia_ ? GLBackgroundImageMap() : nullptr;
            // With four channels, no map and no fit, the pixels are already final and the whole
            // pass is skipped.
            bool blend = map || settings_->channels == 3 || fit;
            if (blend || o != 0 || t != 0) {
                const ColorRGBA& B0 = drawState_->backgroundColor;
                bool keepAlpha = useBackgroundMedia_ && settings_->channels == 4;
                // From the bottom right backwards: the frame moves down and right in place.
                for (int y = t + h - 1; y >= 0; --y) {
                    if (y % 25 == 0)
                        busy.step(1);
                    std::uint8_t* out = row0 + y * rowDistance;
                    if (y < t) {
                        // An offset t above 0 occurs when the frame takes the full width, so w
                        // pixels are the whole row.
                        std::memset(out, 0, static_cast<std::size_t>(w) * 4);
                        continue;
                    }
                    const std::uint8_t* in = row0 + (y - t) * rowDistance;
                    for (int x = o + w - 1; x >= 0; --x) {
                        std::uint8_t* p = out + x * 4;
                        if (x < o) {
                            std::memset(p, 0, 4);
                            continue;
                        }
                        // With no offset the source and the target are the same bytes, which
                        // memcpy does not allow.
                        std::memmove(p, in + (x - o) * 4, 4);
                        if (!blend)
                            continue;
                        ColorRGBA B = map ? backdrop(map, B0, x - o, y - t, w, h) : B0;
                        // The colours are copied out, turned from blue-first to red-first, because
                        // the blend writes its result to the same four bytes.
                        float colour[3] = {static_cast<float>(p[2]), static_cast<float>(p[1]),
                                           static_cast<float>(p[0])};
                        blendOverBackdrop(colour, p[3], B, keepAlpha, p);
                    }
                }
            }
            if (PollAbort())
                throw FinalFrameAborted();
        }
    } catch (const char* text) {
        // Surface failures: their message was shown where there is one.
        (void)text;
        failed = true;
    } catch (...) {
        failed = true;
    }

    // Comes ahead of the release of the context, since deleting a texture acts on the context that
    // is current.
    releaseBackgroundTexture(&copy);
    if (camera)
        camera->setAspect(savedAspect);
    drawState_->drawPixelAspect = savedPixelAspect;
    // Still set when the frame was stopped or failed; after a finished frame it is null.
    delete accumulation;
    delete dc;
    if (pbuffer) {
        delete pbuffer;
    } else {
        if (renderBufferContext_)
            purgeStaleTextures(renderBufferContext_);
        wglMakeCurrent(nullptr, nullptr);
    }
    if (renderBufferWindow_) {
        renderBufferWindow_->hideChildren();
        delete renderBufferWindow_;
        renderBufferWindow_ = nullptr;
    }
    // Repeats the restore made before the blending, for the paths that never got that far.
    drawState_->backgroundColor = savedBackground;
    SetAbortCallback(nullptr, nullptr);
    // Thrown last, when the shared state is restored and the surfaces are gone, so the caller can
    // go on using the view.
    if (failed)
        ThrowOutOfMemory();
    return result;
}
