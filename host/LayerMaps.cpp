// Layer maps and background media.
#include "host/LayerMaps.h"

#include "host/EffectServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/errors.h"
#include "document/DocumentContext.h"
#include "host/Bridge.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "images/AreaSampler.h"
#include "images/BitmapSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "scene/SceneX.h"

const char kExtMapPrefix[] = "|ExtMap";

long UsableStride(const PF_LayerDef* w)
{
    if (!w || !w->data || w->width <= 0 || w->height <= 0)
        return 0;
    long stride = static_cast<long>(w->rowbytes) & ~3L;
    if (stride < static_cast<long>(w->width) * 4)
        return 0;
    return stride;
}

namespace {

double Wrap(double v, double size)
{
    if (!(size > 0) || !std::isfinite(v))
        return 0;
    v = std::fmod(v, size);
    if (v < 0)
        v += size;
    if (v >= size)
        v = 0;
    return v;
}

int WrapInt(long v, int size)
{
    long r = v % size;
    return static_cast<int>(r < 0 ? r + size : r);
}

// Checks a parameter out and in again on every path.
struct Checkout {
    PF_InData* in;
    PF_ParamDef param;
    PF_Err err;
    Checkout(PF_InData* in_, int hostIndex, int32_t time) : in(in_)
    {
        std::memset(&param, 0, sizeof param);
        err = in && in->inter.checkout_param ? in->inter.checkout_param(in->effect_ref, hostIndex, time,
                                                                        in->time_step, in->time_scale, &param)
                                             : PF_Err_BAD_CALLBACK_PARAM;
    }
    PF_Err checkin()
    {
        PF_Err r = in && in->inter.checkin_param ? in->inter.checkin_param(in->effect_ref, &param) : PF_Err_NONE;
        in = nullptr;
        return r;
    }
    ~Checkout()
    {
        if (in)
            checkin();
    }
    const PF_LayerDef* world() const
    {
        const PF_LayerDef* w = param.u.ld.world;
        return w && w->data && w->width > 0 && w->height > 0 ? w : nullptr;
    }
};

}  // namespace

int LayerWorldToSampler(const PF_LayerDef* world, const char* name, AreaSampler** out, double xShift,
                        double yShift, bool detectAlpha)
{
    if (out)
        *out = nullptr;
    long stride = UsableStride(world);
    if (!stride || !out)
        return -1;
    const int w = world->width, h = world->height;
    const unsigned char* base = reinterpret_cast<const unsigned char*>(world->data);
    double xOffset = Wrap(w * xShift, w);
    double yOffset = Wrap(h * yShift, h);

    bool alpha = false;
    if (detectAlpha)
        for (int r = 0; r < h && !alpha; ++r) {
            const unsigned char* row = base + r * stride;
            for (int x = 0; x < w; ++x)
                if (row[x * 4] < 255) {
                    alpha = true;
                    break;
                }
        }

    std::unique_ptr<RasterImage> image;
    try {
        image.reset(new RasterImage(w, h, alpha ? 4 : 3, 8, name, 0, false));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    auto pixel = [&](int x, int y) {  // image coordinates, rows from the bottom
        return base + static_cast<long>(h - 1 - y) * stride + static_cast<long>(x) * 4;
    };
    if (xOffset == 0 && yOffset == 0) {
        for (int r = 0; r < h; ++r) {
            int y = h - 1 - r;
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pixel(x, y);
                unsigned char rgba[4] = {p[1], p[2], p[3], p[0]};
                if (alpha)
                    image->setPixelRGBA(x, y, rgba);
                else
                    image->setPixelRGB(x, y, rgba);
            }
        }
    } else {
        long ix = static_cast<long>(xOffset), iy = static_cast<long>(yOffset);
        double fx = xOffset - ix, fy = yOffset - iy;
        double wts[4] = {fx * fy, (1 - fx) * fy, fx * (1 - fy), (1 - fx) * (1 - fy)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* q[4] = {pixel(WrapInt(x - ix - 1, w), WrapInt(y - iy - 1, h)),
                                             pixel(WrapInt(x - ix, w), WrapInt(y - iy - 1, h)),
                                             pixel(WrapInt(x - ix - 1, w), WrapInt(y - iy, h)),
                                             pixel(WrapInt(x - ix, w), WrapInt(y - iy, h))};
                unsigned char rgba[4];
                const int channel[4] = {1, 2, 3, 0};
                for (int c = 0; c < 4; ++c) {
                    double s = 0;
                    for (int k = 0; k < 4; ++k)
                        s += q[k][channel[c]] * wts[k];
                    rgba[c] = static_cast<unsigned char>(s > 255 ? 255 : s);
                }
                if (alpha)
                    image->setPixelRGBA(x, y, rgba);
                else
                    image->setPixelRGB(x, y, rgba);
            }
    }
    AreaSampler* sampler = nullptr;
    try {
        sampler = new AreaSampler();
        sampler->setSource(image.get(), name, false, false);
    } catch (const std::bad_alloc&) {
        delete sampler;
        ThrowOutOfMemory();
    }
    *out = sampler;
    return 0;
}

PF_Err ImportLayerMaps(PF_InData* in, PF_ParamDef* params[], bool menusOnly, bool)
{
    SceneX* scene = CurrentScene();
    PF_Err result = PF_Err_NONE;
    if (menusOnly && HostIs(in, "FXTC")) {
        // The effect-controls panel lists the maps with a layer; the set-up window reads the list.
        EffectInstanceServices* services = Services();
        if (services) {
            services->clearPanelLayerMaps();
            services->resetLayerMapMenus();
        }
        for (int n = 1; n <= 8; ++n) {
            int index = HostParamIndex(kParamLayerMap1 + n - 1);
            if (index < 0 || !params || !params[index])
                continue;
            // A layer counts as set when the host gives it a world.
            if (!params[index]->u.ld.world)
                continue;
            if (scene)
                scene->ensureExternalMap(n);
            if (services) {
                services->addPanelLayerMap(n);
                services->addLayerMapEntry(n);
            }
        }
        if (services)
            services->layerMapMenusFilled();
        return PF_Err_NONE;
    }
    for (int n = 1; n <= 8; ++n) {
        int index = HostParamIndex(kParamLayerMap1 + n - 1);
        if (index < 0)
            continue;
        Checkout c(in, index, in ? in->current_time : 0);
        result = c.err;
        if (result != PF_Err_NONE)
            break;
        const PF_LayerDef* world = c.world();
        if (!world) {
            result = c.checkin();
            continue;
        }
        if (scene)
            scene->ensureExternalMap(n);
        if (menusOnly || !scene || !scene->usesExternalMap(n)) {
            result = c.checkin();
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", kExtMapPrefix, n);
        AreaSampler* sampler = nullptr;
        if (LayerWorldToSampler(world, name, &sampler, 0, 0, in->quality != 0) != 0) {
            result = c.checkin();
            break;
        }
        AddSpecialImage(sampler, 0.0, true, true);
        result = c.checkin();
    }
    return result;
}

void InstallLayerMapPlaceholder()
{
    if (SceneX* scene = CurrentScene())
        scene->ensureExternalMap(0);
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", kExtMapPrefix, 0);
    // The placeholder picture is the same for every instance: it is decoded
    // once per process and stays the fallback.
    const char* installed = FallbackImageName();
    if (installed && std::strcmp(installed, name) == 0)
        return;
    AreaSampler* sampler = nullptr;
    if (loadBitmapSampler(339, name, &sampler) == 0 && sampler)
        SetFallbackImage(sampler);
}

void UninstallLayerMapPlaceholder()
{
    SetFallbackImage(nullptr);
}

PF_Err ImportBackgroundMedia(PF_InData* in, int paramIndex, int frame)
{
    int index = HostParamIndex(paramIndex);
    if (!in || index < 0)
        return PF_Err_BAD_CALLBACK_PARAM;
    Checkout c(in, index, ClampToInt32(static_cast<double>(frame) * in->time_step));
    if (c.err != PF_Err_NONE)
        return c.err;
    char name[32];
    std::snprintf(name, sizeof name, "%s%s", kExtMapPrefix, "BGMedia");
    RemoveSpecialImage(name);
    if (const PF_LayerDef* world = c.world()) {
        AreaSampler* sampler = nullptr;
        if (LayerWorldToSampler(world, name, &sampler, 0, 0, true) == 0) {
            double perFrame = in->time_step != 0 ? static_cast<double>(in->time_scale) / in->time_step : 0;
            AddSpecialImage(sampler, perFrame != 0 ? frame / perFrame : 0.0, false, true);
        }
    }
    return c.checkin();
}
