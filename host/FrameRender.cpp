// Frame render, motion-blur passes and compositing.
//
// The path of one frame, from the host's call to its pixels:
//   main (host/export/entry.c), the library's exported entry point, calls
//   DimensiatorEntry, then Dispatch (host/EffectEntry.cpp): the Render command
//     of a live instance, inside the command's guard.
//   RenderCommand (here): the composition camera and lights on the instance's
//     first render (host/CompCameraLights.cpp); the parameters into the scene
//     (UpdateDimenWithParams, host/ParamExchange.cpp) and the tracks moved to
//     the frame's time (UpdateTracksAtTime, the track manager's
//     evaluateTracks); the frame's FrameSetup,
//     worked out once; the memory the frame needs against what the process
//     can still get (FrameFitsInMemory: a frame that does not fit is refused
//     before anything of it is made); then one pass, or the motion-blur
//     passes over the shutter with the parameters read and the tracks moved
//     at each pass's time.
//   RenderFrame (here), once per pass: the render view's size and pixel aspect
//     from the FrameSetup, under one restore guard (FrameRestore); then
//     - draft: the scene drawn by OpenGL into the view's bitmap
//       (DimenRenderView::drawDraftToBitmap, render/RenderViewGL.cpp);
//     - full: the layer maps' pixels as special images (ImportLayerMaps,
//       host/LayerMaps.cpp), then DimenRenderView::renderImage
//       (render/DimenRenderView.cpp), which runs RenderSceneImage
//       (render/SceneRenderer.cpp) into the view's image.
//   WriteFrame (here): one loop over the output's rows, fed by a pixel source
//     (the render view's image, or the draft bitmap), writes the pixels
//     opaque, masked or over the input layer.
#include "host/FrameRender.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/System.h"
#include "core/errors.h"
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
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "objects/SceneObject.h"
#include "render/AbortState.h"
#include "render/AccumulationBuffer.h"
#include "render/DimenRenderView.h"
#include "render/RenderBuffers.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrRect.h"

namespace {

const PF_LayerDef* InputWorld(PF_ParamDef* params[])
{
    PF_ParamDef* layer = params ? params[0] : nullptr;
    return layer ? layer->u.ld.world : nullptr;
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

// One rendered pixel: colour, alpha and the auxiliary value as a byte (0
// without an auxiliary plane).
struct RenderedPixel {
    unsigned char r = 0, g = 0, b = 0, a = 0;
    int aux = 0;
};

// The pixels a frame writes into the output, and how they lie over the
// input layer's own pixels.  (x, y) count from the render's bottom left.
class FramePixelSource {
public:
    virtual ~FramePixelSource() {}
    // The pixel at (x, y); zeros outside the render.
    virtual RenderedPixel at(int x, int y) const = 0;
    // The pixel over the layer's pixel s ("Composite On Original").
    virtual PF_Pixel over(const RenderedPixel& p, const PF_Pixel& s) const = 0;
    // The pixel without the layer and without an alpha mask: opaque.
    virtual PF_Pixel opaque(const RenderedPixel& p) const = 0;
};

// The render view's image of a full-quality frame: the auxiliary plane takes
// its share from the layer; an uncovered pixel shows the background colour.
class RenderImageSource : public FramePixelSource {
public:
    RenderImageSource(DimenRenderView* view, const ColorRGBA& background, bool withAux)
        : view_(view), image_(withAux ? view->image() : nullptr), background_(background)
    {
    }
    RenderedPixel at(int x, int y) const override
    {
        RenderedPixel p;
        if (!view_->getPixel(x, y, &p.r, &p.g, &p.b, &p.a))
            p = RenderedPixel();
        if (image_) {
            int e = static_cast<int>(image_->auxAt(x, y) * 255 + 0.5);
            p.aux = e < 0 ? 0 : e;
        }
        return p;
    }
    PF_Pixel over(const RenderedPixel& p, const PF_Pixel& s) const override
    {
        if (p.a == 0) {
            float m = p.aux ? 1.0f - p.aux / 255.0f : 1.0f;
            return PF_Pixel{Clamp255(s.alpha * m), s.red, s.green, s.blue};
        }
        float fa = p.a / 255.0f;
        float fe = p.aux ? p.aux / 255.0f : 0.0f;
        float k = 1.0f - (fa + fe);
        if (!(k > 0))
            return PF_Pixel{p.a, p.r, p.g, p.b};
        return PF_Pixel{Clamp255(s.alpha * k + p.a), Clamp255(s.red * k + p.r * fa),
                        Clamp255(s.green * k + p.g * fa), Clamp255(s.blue * k + p.b * fa)};
    }
    PF_Pixel opaque(const RenderedPixel& p) const override
    {
        const ColorRGBA& bg = background_;
        if (p.a == 0)
            return PF_Pixel{255, Clamp255(bg.r * 255), Clamp255(bg.g * 255), Clamp255(bg.b * 255)};
        float fa = p.a / 255.0f;
        return PF_Pixel{255, Clamp255((1 - fa) * bg.r * 255 + p.r * fa),
                        Clamp255((1 - fa) * bg.g * 255 + p.g * fa), Clamp255((1 - fa) * bg.b * 255 + p.b * fa)};
    }

private:
    DimenRenderView* view_;
    RasterImage* image_;
    ColorRGBA background_;
};

// The draft frame's bitmap: OpenGL's rows, the bottom row first, bytes blue,
// green, red, alpha.  The background is drawn into it, so it is opaque as it
// stands; over the layer it is blended by its alpha.
class DraftBitmapSource : public FramePixelSource {
public:
    explicit DraftBitmapSource(qrBitmap* bitmap)
        : origin_(bitmap->pixelAddress(0, 0)), width_(bitmap->width()), height_(bitmap->height())
    {
    }
    RenderedPixel at(int x, int y) const override
    {
        RenderedPixel p;
        if (origin_ && x >= 0 && x < width_ && y >= 0 && y < height_) {
            const std::uint8_t* q = origin_ + (static_cast<long>(y) * width_ + x) * 4;
            p.b = q[0];
            p.g = q[1];
            p.r = q[2];
            p.a = q[3];
        }
        return p;
    }
    PF_Pixel over(const RenderedPixel& p, const PF_Pixel& s) const override
    {
        if (p.a == 0)
            return s;
        double fa = p.a / 255.0, fb = 1.0 - fa;
        // Over an empty layer pixel the colours are taken whole.
        double k = s.alpha != 0 ? fa : 1.0;
        return PF_Pixel{Clamp255(s.alpha * fb + p.a * k), Clamp255(s.red * fb + p.r * k),
                        Clamp255(s.green * fb + p.g * k), Clamp255(s.blue * fb + p.b * k)};
    }
    PF_Pixel opaque(const RenderedPixel& p) const override { return PF_Pixel{255, p.r, p.g, p.b}; }

private:
    const std::uint8_t* origin_;
    int width_, height_;
};

// Fills the output from a pixel source: output rows from the top (the
// render's top row first), each output pixel read at its scaled position,
// then laid over the layer, masked by its alpha, or made opaque.
bool WriteFrame(const FramePixelSource& source, const PF_LayerDef* input, PF_LayerDef* output,
                const CopyOutOptions& o)
{
    long outStride = UsableStride(output);
    if (!outStride)
        return false;
    long inStride = UsableStride(input);
    const int w = output->width, h = output->height;
    const bool widthLarger = inStride && w > input->width;
    const bool heightLarger = inStride && h > input->height;
    unsigned char* outRow = reinterpret_cast<unsigned char*>(output->data);
    for (int r = 0; r < h; ++r, outRow += outStride) {
        const int y = h - 1 - r;
        const int ry = static_cast<int>(y * o.yScale);
        PF_Pixel* dst = reinterpret_cast<PF_Pixel*>(outRow);
        for (int x = 0; x < w; ++x) {
            const int rx = static_cast<int>(x * o.xScale);
            const RenderedPixel p = source.at(rx, ry);
            if (o.composite) {
                const PF_Pixel* sp = InputPixel(input, inStride, x, r, rx, ry, widthLarger, heightLarger);
                dst[x] = source.over(p, sp ? *sp : PF_Pixel{0, 0, 0, 0});
            } else if (o.alphaMask) {
                dst[x] = PF_Pixel{p.a, p.r, p.g, p.b};
            } else {
                dst[x] = source.opaque(p);
            }
        }
    }
    return true;
}

CopyOutOptions CopyOptions(const FrameSetup& frame, DimenRenderView* view)
{
    CopyOutOptions o;
    o.composite = frame.composite;
    o.alphaMask = view->usesAlphaMask();
    o.background = view->backgroundColor();
    o.xScale = frame.xScale;
    o.yScale = frame.yScale;
    return o;
}

// Puts the render view back on every way out of a frame: the settings' host
// render value, the pixel aspect (set back to the draw pixel aspect the view
// had before the frame), the frame's image (its memory kept for the next
// frame), the special images imported for it, and the abort callback.  The
// render view's image operation removes the callback itself when it ends;
// the guard removes it after a draft frame and after a failure before the
// render.
class FrameRestore {
public:
    explicit FrameRestore(DimenRenderView* view)
        : view_(view),
          settings_(view->getRenderSettings()),
          hostValue_(settings_->cameraAspect),
          drawAspect_(view->drawPixelAspect())
    {
    }
    ~FrameRestore()
    {
        settings_->cameraAspect = hostValue_;
        view_->setPixelAspect(drawAspect_);
        view_->retireImage();
        if (clearSpecialImages)
            ClearSpecialImageCache();
        SetAbortCallback(nullptr, nullptr);
    }
    FrameRestore(const FrameRestore&) = delete;
    FrameRestore& operator=(const FrameRestore&) = delete;

    bool clearSpecialImages = false;

private:
    DimenRenderView* view_;
    RenderSettings* settings_;
    double hostValue_;
    float drawAspect_;
};

// The result of a frame whose render threw: the host's abort code when a poll saw it ask to
// stop (the request cleared for the next frame), otherwise a general failure.
PF_Err FailedRenderResult()
{
    if (!PollAbort(0, 0))
        return PF_Err_GENERAL;
    const int code = AbortErrorCode();
    SetAbortRequested(0, 0);
    return code ? code : PF_Err_INTERRUPT_CANCEL;
}

// Draft quality: the scene drawn into the view's bitmap, then copied out.
PF_Err RenderFrameDraft(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output, const FrameSetup& frame,
                        DocumentContext* doc, DimenRenderView* view)
{
    if (frame.inputWidth <= 0 || frame.inputHeight <= 0)
        return PF_Err_GENERAL;
    qrBitmap* bitmap = nullptr;
    try {
        view->setShowTextures(doc->prefs && doc->prefs->showTexturesComp != 0);
        view->getDrawState()->outputMode = 1;
        // The scene alone: no ground grid, interface elements or frame overlay.
        bitmap = view->drawDraftToBitmap(qrRect(0, 0, frame.inputWidth, frame.inputHeight), 32, 0, false, false);
        if (HostIs(in, "PrMr"))
            view->deleteRenderContext();
    } catch (...) {
        return FailedRenderResult();
    }
    if (!bitmap)
        ThrowOutOfMemory();
    bitmap->lockPixels();
    const bool written = WriteFrame(DraftBitmapSource(bitmap), InputWorld(params), output,
                                    CopyOptions(frame, view));
    bitmap->unlockPixels();
    if (!written)
        return PF_Err_GENERAL;
    return PF_Err_NONE;
}

// Full quality: the layer maps' pixels, the software render, the copy out.
PF_Err RenderFrameFull(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output, const FrameSetup& frame,
                       DocumentContext* doc, DimenRenderView* view, FrameRestore& restore)
{
    // File images are flushed before the frame, so that it reads them afresh,
    // and after it, so that they do not stay in memory, unless the
    // preferences retain textures between renders.
    const bool retain = doc->prefs && doc->prefs->retainTexturesBetweenRenders != 0;
    if (!retain)
        FlushImageCache();
    ClearSpecialImageCache();
    // The layer maps' pixels become special images for this pass (every pass
    // clears them); the import also registers the set maps with the scene.
    restore.clearSpecialImages = true;
    ImportLayerMaps(in, params, false, false);
    try {
        view->setRenderMethod(1);
        if (!view->renderImage(false, false, false, false, frame.composite))
            ThrowOutOfMemory();
    } catch (...) {
        return FailedRenderResult();
    }
    if (!retain)
        FlushImageCache();
    const CopyOutOptions copy = CopyOptions(frame, view);
    if (!WriteFrame(RenderImageSource(view, copy.background, copy.composite), InputWorld(params), output, copy))
        return PF_Err_GENERAL;
    return PF_Err_NONE;
}

// The motion-blur passes over the shutter, averaged into the output.
PF_Err RenderPasses(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output,
                    const FrameSetup& frame, double shutter, double phase)
{
    SceneX* scene = CurrentScene();
    int passes = scene && scene->getAnimGlobals() ? scene->getAnimGlobals()->motionBlurPasses() : 1;
    if (passes < 1)
        passes = 1;
    const long stride = UsableStride(output);
    DocumentContext* doc = CurrentDocument();
    DimenRenderView* view = doc && doc->sceneManager ? doc->sceneManager->getRenderView() : nullptr;
    if (!stride || !view)
        return PF_Err_GENERAL;
    // The sums' memory is the render view's, kept from one frame to the next
    // unless a pass fails.
    std::unique_ptr<MotionBlurAccumulationBuffer> buffer = view->buffers().takeMotionBlur(
        output->width, static_cast<int>(stride), output->height, output->data);
    buffer->begin();
    PF_Err result = PF_Err_NONE;
    for (int i = 0; i < passes && result == PF_Err_NONE; ++i) {
        int t = PassTime(in->current_time, in->time_step, i, passes, shutter, phase);
        UpdateDimenWithParamsAtTime(in, out, params, nullptr, false, t);
        UpdateTracksAtTime(in, t);
        result = RenderFrame(in, params, output, frame);
        if (result == PF_Err_NONE)
            buffer->accumulateFrom(output->data);
    }
    buffer->finish(false);
    if (result == PF_Err_NONE)
        view->buffers().keepMotionBlur(std::move(buffer));
    return result;
}

// A frame larger than the memory the process can still get is refused before anything of it is
// made: false, with its size and the memory it needs in the message the host shows.
bool FrameFitsInMemory(const FrameSetup& frame, const PF_LayerDef* output, bool motionBlur, PF_OutData* out)
{
    DocumentContext* doc = CurrentDocument();
    DimenRenderView* view = doc && doc->sceneManager ? doc->sceneManager->getRenderView() : nullptr;
    if (!view || !output)
        return true;
    double need = view->frameMemory(frame.inputWidth, frame.inputHeight, frame.draft, frame.composite);
    if (motionBlur)
        need += MotionBlurAccumulationBuffer::Memory(output->width, output->height);
    const long long available = ProcessMemoryAvailable();
    if (available <= 0 || need <= static_cast<double>(available))
        return true;
    char text[PF_RETURN_MSG_SIZE];
    std::snprintf(text, sizeof text, "A %d x %d frame needs about %s of memory to render%s; %s is available.",
                  frame.inputWidth, frame.inputHeight, MemoryInWords(need).c_str(),
                  motionBlur ? " with its motion blur" : "",
                  MemoryInWords(static_cast<double>(available)).c_str());
    SetReturnMessage(out, text);
    if (out)
        out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    return false;
}

// Tells each image file that a map of the frame needs and that is marked missing: the maps
// of the visible objects' materials that count as the materials' missing-map test counts
// them.  One console line a file a frame, naming its first map and the file's whole path.
void TellMissingMaps(SceneX* scene)
{
    if (!scene)
        return;
    std::vector<MaterialX*> materials;
    auto add = [&](MaterialX* m) {
        if (m && std::find(materials.begin(), materials.end(), m) == materials.end())
            materials.push_back(m);
    };
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
        if (!object || !object->isVisible())
            continue;
        for (bool front : {true, false}) {
            if (!front && !object->useBackMaterials())
                continue;
            // A slot that names no material of the scene, and an object without slots, draw
            // their faces with the default.
            const int count = object->materialCount(front);
            for (int slot = 0; slot < count; ++slot) {
                MaterialX* m = object->material(slot, front);
                add(m ? m : object->fallbackMaterial());
            }
            if (count == 0)
                add(object->fallbackMaterial());
        }
    }
    std::vector<std::string> told;
    for (MaterialX* m : materials) {
        std::vector<ImageMap*> maps;
        m->collectMapsWithMissingFiles(&maps);
        for (ImageMap* map : maps) {
            ImageFile* file = map->imageFile();
            std::string path = file->filePath();
            // A path relative to the folder the host runs in is named whole (one from another
            // system, with a drive or backslashes, as it is).
            std::error_code error;
            if (!path.empty() && path[0] != '/' && path.find_first_of(":\\") == std::string::npos) {
                const std::filesystem::path whole = std::filesystem::absolute(path, error);
                if (!error)
                    path = whole.string();
            }
            if (std::find(told.begin(), told.end(), path) != told.end())
                continue;
            told.push_back(path);
            std::printf("The image file \"%s\" of the map '%s' is missing: the map is left out of the render.\n",
                        path.c_str(), map->name());
        }
    }
    std::fflush(stdout);
}

}  // namespace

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
    return ClampToInt32(t);
}

bool CopyRenderToOutput(DimenRenderView* view, const PF_LayerDef* input, PF_LayerDef* output,
                        const CopyOutOptions& o)
{
    if (!view)
        return false;
    return WriteFrame(RenderImageSource(view, o.background, o.composite), input, output, o);
}

void ReportRenderProgress(void* context, int done, int total)
{
    PF_InData* in = static_cast<PF_InData*>(context);
    if (!in)
        return;
    // A negative total only asks whether to stop; (0, 0) starts a pass.
    PF_Err r = in->inter.progress && total >= 0 ? in->inter.progress(in->effect_ref, done, total) : PF_Err_NONE;
    if (r == PF_Err_NONE && in->inter.abort)
        r = in->inter.abort(in->effect_ref);
    if (r != PF_Err_NONE)
        SetAbortRequested(1, r);
}

FrameSetup DescribeFrame(PF_InData* in, PF_ParamDef* params[], const PF_LayerDef* output)
{
    FrameSetup f;
    const PF_LayerDef* input = InputWorld(params);
    f.inputWidth = input && input->width > 0 ? input->width : (in ? in->width : 0);
    f.inputHeight = input && input->height > 0 ? input->height : (in ? in->height : 0);
    if ((f.inputWidth <= 0 || f.inputHeight <= 0) && output) {
        f.inputWidth = output->width;
        f.inputHeight = output->height;
    }
    if (output) {
        f.xScale = RenderScale(f.inputWidth, output->width);
        f.yScale = RenderScale(f.inputHeight, output->height);
    }
    f.pixelAspect = static_cast<float>(HostFramePixelAspect(in));
    const PF_ParamDef* composite = ParamAt(params, kParamCompositeOnOriginal);
    f.composite = composite && composite->u.bd.value != 0;
    f.draft = in && in->quality == 0;
    return f;
}

PF_Err RenderFrame(PF_InData* in, PF_ParamDef* params[], PF_LayerDef* output, const FrameSetup& frame)
{
    DocumentContext* doc = CurrentDocument();
    DimenRenderView* view = doc && doc->sceneManager ? doc->sceneManager->getRenderView() : nullptr;
    if (!in || !view || !UsableStride(output))
        return PF_Err_GENERAL;
    FrameRestore restore(view);
    SetAbortCallback(ReportRenderProgress, in);
    view->setRenderSize(frame.inputWidth, frame.inputHeight);
    view->setDrawSize(frame.inputWidth, frame.inputHeight);
    view->setPixelAspect(frame.pixelAspect);
    view->setDrawPixelAspect(frame.pixelAspect);
    view->getRenderSettings()->cameraAspect = 1000.0;
    if (frame.draft)
        return RenderFrameDraft(in, params, output, frame, doc, view);
    return RenderFrameFull(in, params, output, frame, doc, view, restore);
}

PF_Err RenderCommand(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output)
{
    if (!in)
        return PF_Err_GENERAL;
    LiveSequenceData* live = Bridge().currentLive;
    if (live && !live->renderPrepared) {
        live->renderPrepared = 1;
        InitHostCameraUI(in, params);
        InitHostLightsUI(in, params);
    }
    const FrameSetup frame = DescribeFrame(in, params, output);
    // The parameters into the scene.  No output world: the frame sets the
    // view's render size itself.  A draft frame registers the set layer maps
    // here (names only); a full frame's import of their pixels does it.
    PF_Err result = UpdateDimenWithParams(in, out, params, nullptr, frame.draft);
    UpdateTracksAtTime(in, in->current_time);
    TellMissingMaps(CurrentScene());
    const double shutter = in->shutter_angle / 65536.0;
    const double phase = in->shutter_phase / 65536.0;
    const bool motionBlur = result == PF_Err_NONE && !frame.draft && shutter > 0 &&
                            CheckForDimenMotion(in, params);
    if (result == PF_Err_NONE && !FrameFitsInMemory(frame, output, motionBlur, out))
        result = PF_Err_OUT_OF_MEMORY;
    else if (motionBlur)
        result = RenderPasses(in, out, params, output, frame, shutter, phase);
    else if (result == PF_Err_NONE)
        result = RenderFrame(in, params, output, frame);
    if (out && !Bridge().paramsUIUpdated)
        out->out_flags |= PF_OutFlag_REFRESH_UI;
    Bridge().paramsUIUpdated = false;
    return result;
}
