// The render view: the one object through which a scene becomes pixels.  It
// holds the render settings and the OpenGL draw state, the last rendered
// image, and renders its source scene in software through the main renderer
// (or a thumbnail renderer for the swatch render kinds).  Its OpenGL drawing
// into windows and bitmaps is added by the OpenGL renderer (the context and
// bitmap slots below are its seams).
#pragma once

#include <memory>
#include <vector>

#include "core/Vector.h"
#include "render/GLDrawState.h"
#include "render/RenderSettings.h"

class RasterImage;
class RenderBuffers;
class SceneX;
class qrBitmap;
class qrColor;
class qrDC;
class qrWindow;
class qrRect;
typedef struct DmxGLContext_* HGLRC;
typedef struct DmxWindow_* HWND;

// The process-wide draft-meshing flag (setDraftMeshing, DraftMeshing) is the
// extruded objects' (objects/ObjectX.h).
#include "objects/ObjectX.h"

// Render kinds of the swatch thumbnails.
enum {
    RenderKindScene = 0,
    RenderKindBall = 1,
    RenderKindLightBall = 2,
    RenderKindDirection = 4,
    RenderKindObjectStyle = 5
};

// The thumbnail renderers install themselves here; without one the swatch
// kinds render nothing.  The image returned is new; the render view takes it over.
typedef RasterImage* (*ThumbnailRenderFunc)(int kind, SceneX* scene);
void SetThumbnailRenderer(ThumbnailRenderFunc func);
bool ThumbnailRendererInstalled();

// Keys polled while a render runs (tests script them).
typedef bool (*RenderKeyProbe)();
void SetRenderKeyProbes(RenderKeyProbe escape, RenderKeyProbe capsLock);
// The abort poll of draft, preview and OpenGL final renders: Escape or Caps Lock held stops.
void AbortOnRenderKeys(void* context, int done, int total);
// The pass offsets of the last OpenGL final frame, in drawing order.
const std::vector<Vector2>& LastFinalFramePassOffsets();

class DimenRenderView {
public:
    DimenRenderView();
    virtual ~DimenRenderView();
    DimenRenderView(const DimenRenderView&) = delete;
    DimenRenderView& operator=(const DimenRenderView&) = delete;

    // Reads the cached image's pixel (x, y) as four bytes; false with zeros
    // outside the render size or without an image.
    virtual bool getPixel(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b, unsigned char* a);
    // The first width pixels of row y as r, g, b, a bytes each, as getPixel reads them: the
    // thumbnails copy the picture a row at a time.
    void getRow(int y, int width, unsigned char* rgba);

    void setSource(SceneX* scene, int kind);
    SceneX* source() const { return source_; }
    int renderKind() const { return renderKind_; }
    // The last rendered image, kept by the view (deleted by freeImage, setSource, the next
    // render and the destructor).
    RasterImage* image() const { return image_; }
    void freeImage();
    // The image goes as with freeImage, its memory kept for the next render
    // (releaseBuffers frees it).
    void retireImage();

    // What the software renders keep between frames (shadow maps, the
    // image's memory, the fragment pool, the motion-blur sums);
    // releaseBuffers frees it (when memory is short).
    RenderBuffers& buffers() { return *buffers_; }
    void releaseBuffers();

    // The software render of the source, or null.  The image stays owned by the view,
    // which keeps it as image(): callers never delete it.
    RasterImage* renderImage(bool flushCaches, bool draft, bool preview, bool showProgress, bool keepAuxiliary);
    // The memory a frame of width x height pixels still needs that grows with its size, in
    // bytes: the software render's (renderImage with the view's settings), or a draft's bitmap
    // and the OpenGL surface drawing into it (colour, and depth with stencil, 4 bytes a pixel
    // each) unless the view holds them at that size already.
    double frameMemory(int width, int height, bool draft, bool keepAuxiliary) const;

    // ---- Settings ------------------------------------------------------------------------------
    // Methods run from 1 to 255 (the byte a project stores); others are taken to the nearer end.
    void setRenderMethod(int m) { renderMethod_ = static_cast<unsigned char>(m < 1 ? 1 : m > 255 ? 255 : m); }
    int renderMethod() const { return renderMethod_; }
    void setRenderSize(double w, double h);
    void getRenderSize(double* w, double* h) const;
    void setRenderOption(int value) { settings_->renderOption = value; }
    int renderOption() const { return settings_->renderOption; }
    void setRenderResolution(int unit) { settings_->sizeUnit = unit; }
    int getRenderResolution() const { return settings_->sizeUnit; }
    void setRenderDPI(double dpi) { settings_->dpi = dpi; }
    double getRenderDPI() const { return settings_->dpi; }
    void setPixelAspect(float a);
    float pixelAspect() const { return settings_->pixelAspect; }
    void setPixelAspectPreset(int preset);
    int getPixelAspectPreset() const;
    void setAntiAliasLevel(int level);
    int getAntiAliasLevel() const;
    void setRenderWhat(int v) { settings_->renderWhat = v & 0xFF; }
    int renderWhat() const { return settings_->renderWhat; }
    void setRenderFields(int v) { settings_->renderFields = v & 0xFF; }
    int renderFields() const { return settings_->renderFields; }
    void setUseAlphaMask(bool on);
    bool usesAlphaMask() const { return settings_->channels == 4; }
    void setRenderShadows(bool on);
    bool renderShadows() const { return renderShadows_ != 0; }
    void setUseBackgroundMedia(bool on) { useBackgroundMedia_ = on ? 1 : 0; }
    bool useBackgroundMedia() const { return useBackgroundMedia_ != 0; }
    void setBackgroundColor(const ColorRGBA& c) { drawState_->backgroundColor = c; }
    ColorRGBA backgroundColor() const { return drawState_->backgroundColor; }
    void setRenderAlphaCheckers(bool on) { drawState_->alphaCheckers = on; }
    bool renderAlphaCheckers() const { return drawState_->alphaCheckers != 0; }
    void setRenderActionSafe(bool on) { drawState_->actionSafe = on; }
    bool renderActionSafe() const { return drawState_->actionSafe != 0; }
    void setRenderTitleSafe(bool on) { drawState_->titleSafe = on; }
    bool renderTitleSafe() const { return drawState_->titleSafe != 0; }
    void setRenderLowerThird(bool on) { drawState_->lowerThird = on; }
    bool renderLowerThird() const { return drawState_->lowerThird != 0; }
    void setRenderUpperThird(bool on) { drawState_->upperThird = on; }
    bool renderUpperThird() const { return drawState_->upperThird != 0; }
    void setRender12FieldGrid(bool on) { drawState_->fieldGrid12 = on; }
    bool render12FieldGrid() const { return drawState_->fieldGrid12 != 0; }
    void setRender4x3Inside16x9(bool on) { drawState_->inside4x3Of16x9 = on; }
    bool render4x3Inside16x9() const { return drawState_->inside4x3Of16x9 != 0; }
    void setShowPaths(bool on) { drawState_->showPaths = on; }
    bool showPaths() const { return drawState_->showPaths != 0; }
    void setDisplayPathType(int t) { drawState_->displayPathType = t; }
    int getDisplayPathType() const { return drawState_->displayPathType; }
    void setShowTextures(bool on);
    void setHighQualityTextures(bool on);
    void setDrawSize(int w, int h);
    void setDrawStyle(bool flat) { drawState_->shadingStyle = flat ? 0 : 2; }
    void setDrawPixelAspect(float a) { drawState_->drawPixelAspect = a; }
    float drawPixelAspect() const { return drawState_->drawPixelAspect; }
    GLDrawState* getDrawState() { return drawState_; }
    // The guide switches by index: alpha checkers, action safe, title safe,
    // lower third, upper third, 12-field grid, 4:3 inside 16:9.
    void setOverlay(int index, bool on);
    bool overlay(int index) const;
    // The side of the shadow maps of software renders.
    void setShadowQuality(int size) { settings_->shadowMapSize = size; }
    int shadowQuality() const { return settings_->shadowMapSize; }
    // The draw state's ground grid switch and height.
    void setGroundPlane(bool shown, double level);
    // ---- OpenGL drawing into windows and bitmaps (RenderViewGL.cpp) -----------------------
    // Makes no context current and deletes the draft context.
    void deleteRenderContext();
    // Deletes the window's DC wrapper, releases the window context's textures and deletes it.
    void deleteViewContext();
    void setBackgroundQrColor(qrColor& c);
    void getBackgroundQrColor(qrColor& c);
    // Mode 0 draws the scene, mode 2 the lighting view (light: the selected LightX or null),
    // mode 3 the profile view of the editor's preview controller.
    void drawToWindow(qrWindow* window, int mode, void* light);
    void computeFrameExtent(int windowWidth, int windowHeight);
    // The snapshot and draft bitmaps are the view's own (made on first use, remade at a new
    // size, deleted with the view): callers never delete them.
    qrBitmap* drawSnapshotToBitmap(const qrRect& rect, int bitsPerPixel, int flags);
    qrBitmap* drawDraftToBitmap(const qrRect& rect, int bitsPerPixel, int flags, bool newContext,
                                bool releaseAfter);
    void drawCameraToBitmap(qrBitmap* bitmap, HGLRC context, qrDC* dc, int flags, bool makeMask);
    void makeDraftContextCurrent();
    // A new 32-bit bitmap of the scene; the caller deletes it.
    qrBitmap* renderToBitmap(int width, int height, bool fit, bool noPbuffer, float pixelAspect);
    void renderToBitmapDirect(qrBitmap* bitmap, bool fit, float pixelAspect);
    // The final frame drawn with OpenGL, one jittered pass per sample averaged in an accumulation
    // buffer, softened and composed into the bitmap.  0 when rendered; -1 for an empty frame, a
    // frame-driver failure or an abort at the first poll; a later abort or any failure inside
    // cleans up and throws the allocation failure (PollAbort tells an abort from a failure).
    int renderFinalFrame(qrBitmap* bitmap, bool fit, bool keepRowOrder, bool noPbuffer, float pixelAspect);
    qrWindow* renderBufferWindow() const { return renderBufferWindow_; }
    HGLRC renderBufferContext() const { return renderBufferContext_; }
    qrBitmap* draftBitmap() const { return draftBitmap_; }
    qrBitmap* snapshotBitmap() const { return snapshotBitmap_; }
    HGLRC windowContext() const { return windowContext_; }
    HGLRC draftContext() const { return draftContext_; }
    HGLRC snapshotContext() const { return snapshotContext_; }
    int getRenderMethod() const { return renderMethod_; }
    int getRenderWhat() const { return settings_->renderWhat; }
    int getRenderFields() const { return settings_->renderFields; }
    RenderSettings* getRenderSettings() { return settings_; }

    // Converts a size between units (0 pixels, 1 points, 2 inches, 3 mm).
    static void convertRenderSize(int fromUnit, int toUnit, double dpi, double* w, double* h, double* pixelW,
                                  double* pixelH);

private:
    SceneX* source_ = nullptr;
    unsigned char renderMethod_ = 1;
    int renderKind_ = 0;
    RasterImage* image_ = nullptr;
    std::vector<unsigned char> rowScratch_;  // a row of image_, for getRow
    RenderSettings* settings_ = nullptr;
    GLDrawState* drawState_ = nullptr;
    std::unique_ptr<RenderBuffers> buffers_;
    // Releases the OpenGL contexts, bitmaps and DC wrappers (the destructor's first step).
    void releaseGLResources();

    // The OpenGL renderer's windows, contexts and bitmaps.
    HWND lastRootWindow_ = nullptr;
    unsigned char contextStale_ = 1;
    HGLRC windowContext_ = nullptr;
    HGLRC draftContext_ = nullptr;
    qrBitmap* snapshotBitmap_ = nullptr;
    HGLRC snapshotContext_ = nullptr;
    HGLRC renderBufferContext_ = nullptr;
    qrWindow* renderBufferWindow_ = nullptr;
    unsigned char renderShadows_ = 1;
    unsigned char useBackgroundMedia_ = 0;
    qrDC* windowDC_ = nullptr;
    qrWindow* window_ = nullptr;
    qrBitmap* draftBitmap_ = nullptr;
    qrDC* draftDC_ = nullptr;
    qrDC* snapshotDC_ = nullptr;
};
