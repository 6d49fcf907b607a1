// Frame render, motion-blur passes and compositing.
#include "host/FrameRender.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "host/Bridge.h"
#include "host/CompCameraLights.h"
#include "host/LayerMaps.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "host/SequenceData.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "render/AbortState.h"
#include "render/AccumulationBuffer.h"
#include "render/DimenRenderView.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrRect.h"

namespace {

long UsableStride(const PF_LayerDef* w)
{
    if (!w || !w->data || w->width <= 0 || w->height <= 0)
        return 0;
    long stride = static_cast<long>(w->rowbytes) & ~3L;
    return stride >= static_cast<long>(w->width) * 4 ? stride : 0;
}

const PF_LayerDef* InputWorld(PF_ParamDef* params[])
{
    PF_ParamDef* layer = params ? params[0] : nullptr;
    return layer ? layer->u.ld.world : nullptr;
}

float FrameAspect(PF_InData* in)
{
    double aspect = 1.0;
    if (in->pixel_aspect_ratio.den != 0 && in->pixel_aspect_ratio.num > 0)
        aspect = static_cast<double>(in->pixel_aspect_ratio.num) / in->pixel_aspect_ratio.den;
    if (HostIs(in, "MOTN"))
        aspect = DimenCameraViewList::pixelAspectForFrame(in->width, in->height, aspect);
    return static_cast<float>(aspect);
}

unsigned char Clamp255(double v)
{
    if (!(v > 0))
        return 0;
    return v >= 255.0 ? 255 : static_cast<unsigned char>(v);
}

// The input pixel that goes with an output pixel: the same memory position
// when the output is not larger, else the mapped pixel kept inside the layer.
const PF_Pixel* InputPixel(const PF_LayerDef* input, long inStride, int x, int memoryRow, int renderX, int renderY,
                           bool widthLarger, bool heightLarger)
{
    if (!inStride)
        return nullptr;
    int ix = widthLarger ? renderX : x;
    int iy = heightLarger ? input->height - 1 - renderY : memoryRow;
    if (ix < 0)
        ix = 0;
    if (ix >= input->width)
        ix = input->width - 1;
    if (iy < 0)
        iy = 0;
    if (iy >= input->height)
        iy = input->height - 1;
    return reinterpret_cast<const PF_Pixel*>(reinterpret_cast<const unsigned char*>(input->data) + iy * inStride) +
           ix;
}

} // namespace

double RenderScale(int inputSize, int outputSize)
{
    if (inputSize <= 0 || outputSize <= 0 || inputSize == outputSize)
        return 1.0;
    if (outputSize < inputSize)
        return static_cast<double>(inputSize / outputSize);
    return static_cast<double>(inputSize) / outputSize;
}

int PassTime(int currentTime, int timeStep, int pass, int passes, double shutter, double phase)
{
    if (passes < 1)
        passes = 1;
    double t = currentTime + static_cast<double>(timeStep) * (pass * shutter * (1.0 / passes) + phase);
    if (!(t == t))
        return currentTime;
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::trunc(t));
}

bool CopyRenderToOutput(DimenRenderView* view, const PF_LayerDef* input, PF_LayerDef* output,
                        const CopyOutOptions& o)
{
    long outStride = UsableStride(output);
    if (!outStride || !view)
        return false;
    long inStride = UsableStride(input);
    const int w = output->width, h = output->height;
    const bool widthLarger = inStride && w > input->width;
    const bool heightLarger = inStride && h > input->height;
    RasterImage* image = view->image();
    unsigned char* outRow = reinterpret_cast<unsigned char*>(output->data);
    for (int r = 0; r < h; ++r, outRow += outStride) {
        const int y = h - 1 - r;
        const int ry = static_cast<int>(y * o.yScale);
        PF_Pixel* dst = reinterpret_cast<PF_Pixel*>(outRow);
        for (int x = 0; x < w; ++x) {
            const int rx = static_cast<int>(x * o.xScale);
            unsigned char R = 0, G = 0, B = 0, A = 0;
            if (!view->getPixel(rx, ry, &R, &G, &B, &A))
                R = G = B = A = 0;
            PF_Pixel& d = dst[x];
            if (o.composite) {
                double aux = image ? image->auxAt(rx, ry) : 0.0;
                int E = static_cast<int>(aux * 255 + 0.5);
                if (E < 0)
                    E = 0;
                const PF_Pixel* sp = InputPixel(input, inStride, x, r, rx, ry, widthLarger, heightLarger);
                PF_Pixel s = sp ? *sp : PF_Pixel{0, 0, 0, 0};
                if (A > 0) {
                    float fa = A / 255.0f;
                    float fe = E ? E / 255.0f : 0.0f;
                    float k = 1.0f - (fa + fe);
                    if (k < 0)
                        k = 0;
                    if (k > 0) {
                        d.red = Clamp255(s.red * k + R * fa);
                        d.green = Clamp255(s.green * k + G * fa);
                        d.blue = Clamp255(s.blue * k + B * fa);
                        d.alpha = Clamp255(s.alpha * k + A);
                    } else {
                        d = PF_Pixel{A, R, G, B};
                    }
                } else {
                    float m = E ? 1.0f - E / 255.0f : 1.0f;
                    d.red = s.red;
                    d.green = s.green;
                    d.blue = s.blue;
                    d.alpha = Clamp255(s.alpha * m);
                }
            } else if (o.alphaMask) {
                d = PF_Pixel{A, R, G, B};
            } else {
                d.alpha = 255;
                const ColorRGBA& bg = o.background;
                if (A > 0) {
                    float fa = A / 255.0f;
                    d.red = Clamp255((1 - fa) * bg.r * 255 + R * fa);
                    d.green = Clamp255((1 - fa) * bg.g * 255 + G * fa);
                    d.blue = Clamp255((1 - fa) * bg.b * 255 + B * fa);
                } else {
                    d.red = Clamp255(bg.r * 255);
                    d.green = Clamp255(bg.g * 255);
                    d.blue = Clamp255(bg.b * 255);
                }
            }
        }
    }
    return true;
}

void ReportRenderProgress(void* context, int done, int total)
{
    PF_InData* in = static_cast<PF_InData*>(context);
    if (!in)
        return;
    PF_Err r = in->inter.progress ? in->inter.progress(in->effect_ref, done, total) : PF_Err_NONE;
    if (r == PF_Err_NONE && in->inter.abort)
        r = in->inter.abort(in->effect_ref);
    if (r != PF_Err_NONE)
        SetAbortRequested(1, r);
}

PF_Err RenderFrameDraft(PF_InData* in, PF_LayerDef* output, PF_ParamDef* params[], int inputWidth,
                        int inputHeight)
{
    DocumentContext* doc = CurrentDocument();
    DimenRenderView* view = doc && doc->sceneManager ? doc->sceneManager->getRenderView() : nullptr;
    long outStride = UsableStride(output);
    if (!view || !outStride || inputWidth <= 0 || inputHeight <= 0)
        return PF_Err_GENERAL;
    PF_ParamDef* compositeParam = ParamAt(params, kParamCompositeOnOriginal);
    const bool composite = compositeParam && compositeParam->u.bd.value != 0;
    const bool alphaMask = view->usesAlphaMask();
    const double xs = RenderScale(inputWidth, output->width);
    const double ys = RenderScale(inputHeight, output->height);
    const float aspect = FrameAspect(in);
    qrBitmap* bitmap = nullptr;
    try {
        float kept = view->drawPixelAspect();
        view->setRenderSize(inputWidth, inputHeight);
        view->setDrawPixelAspect(aspect);
        view->setShowTextures(doc->prefs && doc->prefs->showTexturesComp != 0);
        view->getDrawState()->outputMode = 1;
        // The scene alone: no ground grid, interface elements or frame overlay.
        bitmap = view->drawDraftToBitmap(qrRect(0, 0, inputWidth, inputHeight), 32, 0, false, false);
        view->setDrawPixelAspect(kept);
        if (HostIs(in, "PrMr"))
            view->deleteRenderContext();
    } catch (...) {
        return PF_Err_GENERAL;
    }
    if (!bitmap)
        ThrowOutOfMemory();
    bitmap->lockPixels();
    const int bw = bitmap->width(), bh = bitmap->height();
    const std::uint8_t* origin = bitmap->pixelAddress(0, 0);
    const long rowSize = 4L * bw;
    const PF_LayerDef* input = InputWorld(params);
    long inStride = UsableStride(input);
    const bool widthLarger = inStride && output->width > input->width;
    const bool heightLarger = inStride && output->height > input->height;
    unsigned char* outRow = reinterpret_cast<unsigned char*>(output->data);
    for (int r = 0; r < output->height; ++r, outRow += outStride) {
        const int y = output->height - 1 - r;
        const int by = static_cast<int>(y * ys);
        PF_Pixel* dst = reinterpret_cast<PF_Pixel*>(outRow);
        for (int x = 0; x < output->width; ++x) {
            const int bx = static_cast<int>(x * xs);
            unsigned char R = 0, G = 0, B = 0, A = 0;
            // The bitmap's memory holds OpenGL's rows, the bottom row first.
            if (bx >= 0 && bx < bw && by >= 0 && by < bh && origin) {
                const std::uint8_t* p = origin + static_cast<long>(by) * rowSize + static_cast<long>(bx) * 4;
                {
                    B = p[0];
                    G = p[1];
                    R = p[2];
                    A = p[3];
                }
            }
            PF_Pixel& d = dst[x];
            if (composite) {
                const PF_Pixel* sp = InputPixel(input, inStride, x, r, bx, by, widthLarger, heightLarger);
                PF_Pixel s = sp ? *sp : PF_Pixel{0, 0, 0, 0};
                if (A > 0) {
                    double fa = A / 255.0, fb = 1.0 - fa;
                    if (s.alpha != 0) {
                        d.red = Clamp255(s.red * fb + R * fa);
                        d.green = Clamp255(s.green * fb + G * fa);
                        d.blue = Clamp255(s.blue * fb + B * fa);
                        d.alpha = Clamp255(s.alpha * fb + A * fa);
                    } else {
                        d.red = Clamp255(s.red * fb + R);
                        d.green = Clamp255(s.green * fb + G);
                        d.blue = Clamp255(s.blue * fb + B);
                        d.alpha = Clamp255(s.alpha * fb + A);
                    }
                } else {
                    d = s;
                }
            } else if (alphaMask) {
                d = PF_Pixel{A, R, G, B};
            } else {
                d = PF_Pixel{255, R, G, B};
            }
        }
    }
    bitmap->unlockPixels();
    return PF_Err_NONE;
}

PF_Err RenderFrame(PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef* output)
{
    DocumentContext* doc = CurrentDocument();
    DimenRenderView* view = doc && doc->sceneManager ? doc->sceneManager->getRenderView() : nullptr;
    if (!in || !view || !UsableStride(output))
        return PF_Err_GENERAL;
    SetAbortCallback(ReportRenderProgress, in);
    const PF_LayerDef* input = InputWorld(params);
    int inW = input && input->width > 0 ? input->width : in->width;
    int inH = input && input->height > 0 ? input->height : in->height;
    if (inW <= 0 || inH <= 0) {
        inW = output->width;
        inH = output->height;
    }
    CopyOutOptions copy;
    copy.xScale = RenderScale(inW, output->width);
    copy.yScale = RenderScale(inH, output->height);
    const float aspect = FrameAspect(in);
    view->setRenderSize(inW, inH);
    view->setDrawSize(inW, inH);
    view->setPixelAspect(aspect);
    RenderSettings* settings = view->getRenderSettings();
    const double keptHostValue = settings->cameraAspect;
    settings->cameraAspect = 1000.0;
    // Every exit restores the host value, frees the image and removes the callback.
    struct Restore {
        DimenRenderView* view;
        RenderSettings* settings;
        double value;
        ~Restore()
        {
            settings->cameraAspect = value;
            view->freeImage();
            SetAbortCallback(nullptr, nullptr);
        }
    } restore{view, settings, keptHostValue};

    if (in->quality == 0) {
        float kept = view->drawPixelAspect();
        view->setPixelAspect(aspect);
        view->setDrawPixelAspect(aspect);
        PF_Err result = RenderFrameDraft(in, output, params, inW, inH);
        view->setPixelAspect(kept);
        return result;
    }
    const bool retain = doc->prefs && doc->prefs->retainTexturesBetweenRenders != 0;
    if (!retain)
        FlushImageCache();
    ClearSpecialImageCache();
    PF_ParamDef* compositeParam = ParamAt(params, kParamCompositeOnOriginal);
    copy.composite = compositeParam && compositeParam->u.bd.value != 0;
    ImportLayerMaps(in, params, false, false);
    float kept = view->drawPixelAspect();
    view->setPixelAspect(aspect);
    view->setDrawPixelAspect(aspect);
    view->setRenderSize(inW, inH);
    try {
        view->setRenderMethod(1);
        if (!view->renderImage(false, false, false, false, copy.composite))
            ThrowOutOfMemory();
    } catch (...) {
        SetAbortCallback(nullptr, nullptr);
        view->setPixelAspect(kept);
        ClearSpecialImageCache();
        if (PollAbort(0, 0)) {
            int code = AbortErrorCode();
            SetAbortRequested(0, 0);
            return code ? code : PF_Err_INTERRUPT_CANCEL;
        }
        return PF_Err_GENERAL;
    }
    view->setPixelAspect(kept);
    if (!retain)
        FlushImageCache();
    ClearSpecialImageCache();
    copy.background = view->backgroundColor();
    copy.alphaMask = view->usesAlphaMask();
    if (!CopyRenderToOutput(view, input, output, copy))
        return PF_Err_GENERAL;
    return PF_Err_NONE;
}

PF_Err RenderCommand(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output)
{
    if (!in)
        return PF_Err_GENERAL;
    if (in->quality != 0)
        ImportLayerMaps(in, params, false, false);
    LiveSequenceData* live = Bridge().currentLive;
    if (live && !live->renderPrepared) {
        live->renderPrepared = 1;
        InitHostCameraUI(in, params);
        InitHostLightsUI(in, params);
    }
    PF_Err result = UpdateDimenWithParams(in, out, params, output, true);
    const double shutter = in->shutter_angle / 65536.0;
    const double phase = in->shutter_phase / 65536.0;
    SceneX* scene = CurrentScene();
    if (result == PF_Err_NONE && in->quality != 0 && shutter > 0 && CheckForDimenMotion(in, params)) {
        int passes = scene && scene->getAnimGlobals() ? scene->getAnimGlobals()->motionBlurPasses() : 1;
        if (passes < 1)
            passes = 1;
        long stride = output ? static_cast<long>(output->rowbytes) & ~3L : 0;
        if (!output || !output->data || output->width <= 0 || output->height <= 0 ||
            stride < static_cast<long>(output->width) * 4)
            return PF_Err_GENERAL;
        MotionBlurAccumulationBuffer buffer(output->width, static_cast<int>(stride), output->height, output->data);
        buffer.begin();
        for (int i = 0; i < passes && result == PF_Err_NONE; ++i) {
            int t = PassTime(in->current_time, in->time_step, i, passes, shutter, phase);
            UpdateDimenWithParamsAtTime(in, out, params, output, true, t);
            result = RenderFrame(in, out, params, output);
            if (result == PF_Err_NONE)
                buffer.accumulateFrom(output->data);
        }
        buffer.finish(false);
    } else if (result == PF_Err_NONE) {
        result = RenderFrame(in, out, params, output);
    }
    if (out && !Bridge().paramsUIUpdated)
        out->out_flags |= PF_OutFlag_REFRESH_UI;
    Bridge().paramsUIUpdated = false;
    return result;
}
