/*
 * Renders a scene into an image that the view owns, and keeps the settings, draw state and buffers
 * the render needs. setSource picks the scene and the setters fill the settings; renderImage then
 * calls RenderSceneImage, or the installed thumbnail renderer for the ball, direction and object
 * style kinds, and getPixel and getRow read the result. While a render reports progress, an abort
 * callback looks at the keys, raises the shared abort flag and, in final renders, dispatches
 * window messages. A guard object undoes the temporary changes when renderImage is left.
 */
#include "render/DimenRenderView.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "objects/ObjectX.h"
#include "platform/win/win32.h"
#include "render/AbortState.h"
#include "render/RenderBuffers.h"
#include "render/SceneRenderer.h"
#include "render/VisibilityRenderer.h"
#include "toolkit/qrBitmap.h"

// Indexed by level - 1: level 1 is off, then come four entries per sample count, first unsoftened,
// then with radius 0.6, 1.0 and 1.5. getAntiAliasLevel computes levels from this order, so it has
// to be kept.
const AntiAliasLevel kAntiAliasLevels[17] = {
    {1, 0, 0.0f, "No AntiAliasing"}, {2, 0, 0.0f, "2x2"}, {2, 1, 0.6f, "2x2 +0.6"}, {2, 1, 1.0f, "2x2 +1.0"},
    {2, 1, 1.5f, "2x2 +1.5"},        {3, 0, 0.0f, "3x3"}, {3, 1, 0.6f, "3x3 +0.6"}, {3, 1, 1.0f, "3x3 +1.0"},
    {3, 1, 1.5f, "3x3 +1.5"},        {4, 0, 0.0f, "4x4"}, {4, 1, 0.6f, "4x4 +0.6"}, {4, 1, 1.0f, "4x4 +1.0"},
    {4, 1, 1.5f, "4x4 +1.5"},        {5, 0, 0.0f, "5x5"}, {5, 1, 0.6f, "5x5 +0.6"}, {5, 1, 1.0f, "5x5 +1.0"},
    {5, 1, 1.5f, "5x5 +1.5"}};

const PixelAspectPreset kPixelAspectPresets[10] = {
    {1.0f, "Square Pixels (1.0)"},          {0.9f, "D1/DV NTSC (0.9)"},
    {1.2f, "D1/DV NTSC Widescreen (1.2)"},  {1.07f, "D1/DV PAL (1.07)"},
    {1.42f, "D1/DV PAL Widescreen (1.42)"}, {1.33f, "HDV 1080/DVCPRO HD 720 (1.33)"},
    {1.5f, "DVCPRO HD 1080 (1.5)"},         {2.0f, "Anamorphic 2:1 (2.0)"},
    {0.95f, "D4/D16  Standard (0.95)"},     {1.9f, "D4/D16 Anamorphic (1.9)"}};

namespace {

ThumbnailRenderFunc gThumbnailRenderer = nullptr;

bool AsyncKeyDown(int key)
{
    // The high bit tells whether the key is down now, so Caps Lock stops a render while it is
    // held, not while it is switched on.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}
bool DefaultEscape()
{
    return AsyncKeyDown(VK_ESCAPE);
}
bool DefaultCapsLock()
{
    return AsyncKeyDown(VK_CAPITAL);
}
RenderKeyProbe gEscape = DefaultEscape;
RenderKeyProbe gCapsLock = DefaultCapsLock;

bool StopsThePump(UINT message)
{
    return message == WM_COMMAND || message == WM_CLOSE || message == WM_DESTROY ||
           (message >= WM_MOUSEFIRST && message <= 0x020E);
}

// Dispatches the pending window messages up to a command, close, destroy or
// mouse message, which stays queued.
void PumpPendingMessages()
{
    MSG msg;
    // The bound gives the render its turn back even if a window keeps producing messages, as one
    // does that leaves its paint area invalid.
    for (int guard = 0; guard < 10000; ++guard) {
        // Looks without removing, so that a click or a close request stays queued for a later
        // message loop. Messages behind it wait as well.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            return;
        if (StopsThePump(msg.message))
            return;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Draft and preview renders: Escape or Caps Lock stops.
void AbortOnKeys(void*, int, int)
{
    if (gEscape() || gCapsLock())
        SetAbortRequested(1, 0);
}

// Final renders: Escape stops; otherwise the window messages are served.
void AbortOnEscapeAndPump(void*, int, int)
{
    if (gEscape()) {
        SetAbortRequested(1, 0);
        return;
    }
    PumpPendingMessages();
}

void AbortOnEscape(void*, int, int)
{
    if (gEscape())
        SetAbortRequested(1, 0);
}

}  // namespace

void SetThumbnailRenderer(ThumbnailRenderFunc func)
{
    gThumbnailRenderer = func;
}

bool ThumbnailRendererInstalled()
{
    return gThumbnailRenderer != nullptr;
}

void AbortOnRenderKeys(void* context, int done, int total)
{
    AbortOnKeys(context, done, total);
}

void SetRenderKeyProbes(RenderKeyProbe escape, RenderKeyProbe capsLock)
{
    gEscape = escape ? escape : DefaultEscape;
    gCapsLock = capsLock ? capsLock : DefaultCapsLock;
}

DimenRenderView::DimenRenderView() : buffers_(new RenderBuffers())
{
    drawState_ = new (std::nothrow) GLDrawState();
    if (!drawState_)
        ThrowOutOfMemory();
    settings_ = new (std::nothrow) RenderSettings();
    if (!settings_) {
        // The destructor does not run when a constructor throws, so the first allocation is freed
        // by hand.
        delete drawState_;
        ThrowOutOfMemory();
    }
}

DimenRenderView::~DimenRenderView()
{
    releaseGLResources();
    delete drawState_;
    delete settings_;
    delete image_;
}

bool DimenRenderView::getPixel(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b,
                               unsigned char* a)
{
    *r = *g = *b = *a = 0;
    // The size in the settings may differ from that of the image, so a pixel has to lie inside
    // both. Outside, the four outputs stay 0.
    if (x < 0 || y < 0 || !(x < settings_->width) || !(y < settings_->height) || !image_)
        return false;
    if (x >= image_->getWidth() || y >= image_->getHeight())
        return false;
    unsigned char px[4] = {0, 0, 0, 0};
    if (image_->getKind() == PIXEL_RGBA8) {
        image_->getPixelRGBA(x, y, px);
    } else {
        ColorRGBA c;
        if (image_->getPixelColor(x, y, &c) != 0)
            return false;
        auto byte = [](float v) {
            // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5, cut to 128.
            return (unsigned char)(v <= 0.0f ? 0 : v >= 1.0f ? 255 : (int)(v * 255.0f + 0.5f));
        };
        px[0] = byte(c.r);
        px[1] = byte(c.g);
        px[2] = byte(c.b);
        px[3] = byte(c.a);
    }
    *r = px[0];
    *g = px[1];
    *b = px[2];
    *a = px[3];
    return true;
}

// Copies the row in one go when the image is 8-bit RGBA and wide enough. Otherwise, or when
// getRowRGBA fails, getPixel delivers the pixels singly, with 0 for those outside the image.
// Either way rgba needs room for width * 4 bytes.
void DimenRenderView::getRow(int y, int width, unsigned char* rgba)
{
    const bool wholeRow = image_ && image_->getKind() == PIXEL_RGBA8 && y >= 0 && y < settings_->height &&
                          width <= settings_->width && width <= image_->getWidth();
    if (wholeRow) {
        rowScratch_.resize(static_cast<std::size_t>(image_->getWidth()) * 4);
        if (image_->getRowRGBA(y, rowScratch_.data()) == 0) {
            std::memcpy(rgba, rowScratch_.data(), static_cast<std::size_t>(width) * 4);
            return;
        }
    }
    for (int x = 0; x < width; ++x, rgba += 4)
        getPixel(x, y, rgba, rgba + 1, rgba + 2, rgba + 3);
}

// The scene stays the caller's. The image is freed because it shows the former source.
void DimenRenderView::setSource(SceneX* scene, int kind)
{
    source_ = scene;
    renderKind_ = kind;
    freeImage();
}

void DimenRenderView::releaseBuffers()
{
    buffers_->release();
}

void DimenRenderView::freeImage()
{
    delete image_;
    image_ = nullptr;
}

// Hands the image to the buffers instead of deleting it, so a pointer that renderImage returned
// earlier must not be used afterwards.
void DimenRenderView::retireImage()
{
    buffers_->keepImage(image_);
    image_ = nullptr;
}

void DimenRenderView::setRenderSize(double w, double h)
{
    settings_->width = w;
    settings_->height = h;
}

void DimenRenderView::getRenderSize(double* w, double* h) const
{
    *w = settings_->width;
    *h = settings_->height;
}

void DimenRenderView::setPixelAspect(float a)
{
    settings_->pixelAspect = a;
    drawState_->drawPixelAspect = a;
}

void DimenRenderView::setPixelAspectPreset(int preset)
{
    if (preset < 1 || preset > 10)
        return;
    settings_->pixelAspect = kPixelAspectPresets[preset - 1].value;
}

// Neighbouring presets lie about 0.05 or more apart, so the tolerance of 0.01 matches one at most:
// 0.909 finds 0.9, preset 2. A value that matches none reads as preset 1.
int DimenRenderView::getPixelAspectPreset() const
{
    for (int i = 0; i < 10; ++i)
        if (std::fabs(settings_->pixelAspect - kPixelAspectPresets[i].value) < 0.01)
            return i + 1;
    return 1;
}

void DimenRenderView::setAntiAliasLevel(int level)
{
    if (level < 2 || level > 17)
        level = 1;
    const AntiAliasLevel& l = kAntiAliasLevels[level - 1];
    settings_->samplesPerAxis = static_cast<unsigned char>(l.samplesPerAxis);
    settings_->softenMode = l.softenMode;
    settings_->softenRadius = l.softenRadius;
    settings_->softenContrast = 0.0f;
}

int DimenRenderView::getAntiAliasLevel() const
{
    int n = settings_->samplesPerAxis;
    if (n < 2 || n > 5)
        return 1;
    if (settings_->softenMode == 0)
        return 2 + 4 * (n - 2);
    const float radii[3] = {0.6f, 1.0f, 1.5f};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(settings_->softenRadius - radii[i]) < 0.01)
            return 3 + i + 4 * (n - 2);
    return 1;
}

void DimenRenderView::setUseAlphaMask(bool on)
{
    settings_->channels = on ? 4 : 3;
    settings_->smoothFlag = 0;
}

void DimenRenderView::setRenderShadows(bool on)
{
    renderShadows_ = on ? 1 : 0;
    settings_->setFlag(RenderFlagShadows, on);
}

void DimenRenderView::setShowTextures(bool on)
{
    if (on)
        drawState_->displayFlags |= DisplayColorMaps | DisplayReflectionMaps;
    else
        drawState_->displayFlags &= ~(DisplayColorMaps | DisplayReflectionMaps);
}

void DimenRenderView::setHighQualityTextures(bool on)
{
    if (on)
        drawState_->displayFlags |= DisplayHighQualityTextures;
    else
        drawState_->displayFlags &= ~DisplayHighQualityTextures;
}

namespace {
// The order of the array is the overlay numbering that callers use. A number outside 0..6 gives
// null, which setOverlay ignores and overlay answers with false.
unsigned char* GuideSwitch(GLDrawState* s, int index)
{
    unsigned char* switches[7] = {&s->alphaCheckers, &s->actionSafe,  &s->titleSafe,      &s->lowerThird,
                                  &s->upperThird,    &s->fieldGrid12, &s->inside4x3Of16x9};
    return index >= 0 && index < 7 ? switches[index] : nullptr;
}
}  // namespace

void DimenRenderView::setOverlay(int index, bool on)
{
    if (unsigned char* s = GuideSwitch(drawState_, index))
        *s = on ? 1 : 0;
}

bool DimenRenderView::overlay(int index) const
{
    unsigned char* s = GuideSwitch(drawState_, index);
    return s && *s != 0;
}

void DimenRenderView::setGroundPlane(bool shown, double level)
{
    if (shown)
        drawState_->drawModeFlags |= DrawGroundGrid;
    else
        drawState_->drawModeFlags &= ~DrawGroundGrid;
    drawState_->gridHeight = static_cast<float>(level);
}

void DimenRenderView::setDrawSize(int w, int h)
{
    drawState_->drawSize = Vector2(static_cast<double>(w), static_cast<double>(h));
}

namespace {

// Puts back what a render changed, on every way out of it.
struct RenderImageGuard {
    RenderSettings* settings = nullptr;
    bool draft = false;
    bool flush = false;
    unsigned char samples = 0, smooth = 0, shadowFlag = 0;
    bool shadows = false;

    // Runs on a return and on an exception alike, so a cancelled draft does not leave its own
    // sampling and shadow values in the settings.
    ~RenderImageGuard()
    {
        if (settings && draft) {
            settings->samplesPerAxis = samples;
            settings->smoothFlag = smooth;
            settings->shadowFlag = shadowFlag;
            settings->setFlag(RenderFlagShadows, shadows);
        }
        if (flush)
            FlushImageCache();
        // Done whether or not this render installed a callback. MeshBuildAborted takes a missing
        // callback to mean that no render runs; one left behind would let an old abort flag stop
        // later mesh builds.
        SetAbortCallback(nullptr, nullptr);
    }
};

}  // namespace

// The returned image stays the view's and lasts until the next render, setSource or freeImage, or
// the end of the view. The result is null without a source, or for a thumbnail kind without an
// installed renderer.
RasterImage* DimenRenderView::renderImage(bool flushCaches, bool draft, bool preview, bool showProgress,
                                          bool keepAuxiliary)
{
    RenderImageGuard guard;
    if (showProgress)
        SetAbortCallback((draft || preview) ? AbortOnKeys : AbortOnEscapeAndPump, this);
    // The last image's memory serves the next frame.
    retireImage();
    setDraftMeshing(false);
    if (!source_)
        return nullptr;
    if (renderKind_ == RenderKindBall || renderKind_ == RenderKindLightBall ||
        renderKind_ == RenderKindDirection || renderKind_ == RenderKindObjectStyle) {
        // Replaces the callback set above: for these kinds Escape alone stops, and no window
        // messages are dispatched.
        if (showProgress)
            SetAbortCallback(AbortOnEscape, this);
        image_ = gThumbnailRenderer ? gThumbnailRenderer(renderKind_, source_) : nullptr;
        return image_;
    }
    if (draft) {
        // The old values are saved before the lines below overwrite them. A draft runs at 3x3
        // samples without smoothing or shadows, whatever the settings say.
        guard.settings = settings_;
        guard.draft = true;
        guard.samples = settings_->samplesPerAxis;
        guard.smooth = settings_->smoothFlag;
        guard.shadowFlag = settings_->shadowFlag;
        guard.shadows = settings_->hasFlag(RenderFlagShadows);
        settings_->samplesPerAxis = 3;
        settings_->smoothFlag = 0;
        settings_->shadowFlag = 0;
        settings_->setFlag(RenderFlagShadows, false);
    }
    settings_->keepAuxiliary = keepAuxiliary ? 1 : 0;
    if (flushCaches) {
        FlushImageCache();
        guard.flush = true;
    }
    image_ = RenderSceneImage(source_, settings_, draft || preview, 0, buffers_.get());
    return image_;
}

// Estimates the bytes a frame needs. A draft whose bitmap already has the size needs 0, otherwise
// 12 a pixel: 640 x 480 takes 3,686,400. The factor 12.0 keeps the product out of int range
// limits.
double DimenRenderView::frameMemory(int width, int height, bool draft, bool keepAuxiliary) const
{
    if (!draft)
        return SceneImageMemory(*settings_, width, height, keepAuxiliary);
    if (draftBitmap_ && draftBitmap_->width() == width && draftBitmap_->height() == height)
        return 0.0;
    return 12.0 * width * height;
}

// Converts a size between pixels (0), 1/72 inch (1), inches (2) and millimetres (3), and also
// gives it in pixels. For 10 inches to millimetres at 300 dpi, c = 1 / (1 / 25.4) = 25.4 makes w
// 254, and a = 1 * 300 makes pixelW 3000.
void DimenRenderView::convertRenderSize(int fromUnit, int toUnit, double dpi, double* w, double* h, double* pixelW,
                                        double* pixelH)
{
    *pixelW = *w;
    *pixelH = *h;
    if (fromUnit == toUnit)
        return;
    // A resolution read from a file may be 0 or negative: 72 then.
    if (!(dpi > 0.0))
        dpi = 72.0;
    double c = 1.0, a = 1.0;
    // Length of one unit in inches.
    auto inches = [dpi](int unit) {
        switch (unit) {
        case 0: return 1.0 / dpi;
        case 1: return 1.0 / 72.0;
        case 2: return 1.0;
        default: return 1.0 / 25.4;
        }
    };
    if (fromUnit >= 0 && fromUnit <= 3 && toUnit >= 0 && toUnit <= 3) {
        c = inches(fromUnit) / inches(toUnit);
        a = inches(fromUnit) * dpi;
    }
    *w *= c;
    *h *= c;
    // A converted side is at least 1 in the target unit: 20 mm is 0.79 inch and becomes 1. The
    // pixel sizes are worked out from the sides as given, without this limit.
    if (*w < 1.0)
        *w = 1.0;
    if (*h < 1.0)
        *h = 1.0;
    *pixelW *= a;
    *pixelH *= a;
}
