#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/BusyCursor.h"
#include "images/RasterImage.h"
#include "images/Soften.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "materials/UnitVectorMemo.h"
#include "render/AbortState.h"
#include "render/RenderBuffers.h"
#include "render/RenderSettings.h"
#include "render/ShadowMap.h"
#include "render/VisibilityRenderer.h"
#include "scene/SceneX.h"

namespace {

Vector3 At(const Vector3& e0, const Vector3& e1, const Vector3& base, double u, double v)
{
    return e0 * u + e1 * v + base;
}

LightX* LightAt(SceneX* scene, int i)
{
    return dynamic_cast<LightX*>(scene->light(i));
}

// Detaches every light's shadow map.
void DetachShadowMaps(SceneX* scene)
{
    for (int i = 0; i < scene->lightCount(); ++i)
        if (LightX* light = LightAt(scene, i))
            light->setShadowMap(nullptr);
}

// Detaches and deletes every light's shadow map.
void DropShadowMaps(SceneX* scene)
{
    for (int i = 0; i < scene->lightCount(); ++i) {
        LightX* light = LightAt(scene, i);
        if (light && light->shadowMap()) {
            delete dynamic_cast<ShadowMap*>(light->shadowMap());
            light->setShadowMap(nullptr);
        }
    }
}

// The shading plans of the materials met in a render, made when a material
// is first shaded (the lights and materials stay as they are while a frame
// is shaded).
class ShadePlans {
public:
    const ShadePlan& plan(MaterialX* material, bool stillTime)
    {
        if (last_ && last_->material == material && last_->stillTime == stillTime)
            return *last_;
        for (const std::unique_ptr<ShadePlan>& p : plans_)
            if (p->material == material && p->stillTime == stillTime) {
                last_ = p.get();
                return *last_;
            }
        plans_.push_back(std::make_unique<ShadePlan>());
        PrepareShadePlan(material, stillTime, plans_.back().get());
        last_ = plans_.back().get();
        return *last_;
    }

private:
    std::vector<std::unique_ptr<ShadePlan>> plans_;
    const ShadePlan* last_ = nullptr;
};

// Fills the records of the tile's triangles and limits the weights of their
// samples to what the shading reads: the corner weights for a footprint or
// corner points, and, given the render's plans, the centre only where a
// sample's surface point is shaded (not for a matte, a constant colour or
// no material at all).
void FillTriangleRecords(VisibilityTile* tile, ShadingContext& context, TriangleRecords& records,
                         ShadePlans* plans, bool stillTime)
{
    records.assign(static_cast<size_t>(tile->triangleCount()), ShadeTriangle());
    std::vector<unsigned char> weights(records.size(), 0);
    // Whether the shading of a sample in material m reads its surface point.
    auto readsPoint = [&](MaterialX* m) {
        return m && (!plans || (m->style() != MaterialMatte && !plans->plan(m, stillTime).constant));
    };
    for (int i = 0; i < tile->triangleCount(); ++i) {
        const TriangleInfo& info = tile->triangle(i).info;
        context.polygonIndex = info.polygonIndex;
        context.fanIndex = info.fanIndex;
        ShadeRequest request;
        request.face = info.polygonIndex;
        request.fan = info.fanIndex;
        request.back = (info.flags & TriangleFacesCamera) ? 0 : 1;
        context.backFacing = request.back;
        ShadeTriangle& record = records[i];
        if (!info.object || info.object->fillShadingTriangle(request, record) != 0)
            record.material = nullptr;
        record.back = request.back != 0;
        MaterialX* m = record.material;
        if (!plans || readsPoint(m) || (m && readsPoint(m->hiddenFillMaterial())))
            weights[i] |= VisibilityTile::WeightsCentre;
        // Only the footprint and the corner points read the corner weights.
        if (m && (record.needs & 5))
            weights[i] |= VisibilityTile::WeightsCorners;
    }
    tile->limitWeights(weights);
}

}  // namespace

void BuildTriangleRecords(VisibilityTile* tile, ShadingContext& context, TriangleRecords& records)
{
    FillTriangleRecords(tile, context, records, nullptr, false);
}

namespace {

void SurfacePoint(const ShadeTriangle& r, double u, double v, const double* cu, const double* cv, ShadeSample& out,
                  UnitVectorMemo* memo)
{
    out.backFacing = r.back ? 1 : 0;
    out.point = At(r.positionEdge0, r.positionEdge1, r.positionBase, u, v);
    const Vector3 normal = At(r.normalEdge0, r.normalEdge1, r.normalBase, u, v);
    out.normal = memo ? memo->normalize(normal) : NormalizeVector3(normal);
    if (r.needs & 2) {
        out.tangentU = At(r.tangentEdge0, r.tangentEdge1, r.tangentBase, u, v);
        out.tangentV = At(r.bitangentEdge0, r.bitangentEdge1, r.bitangentBase, u, v);
    }
    if (r.needs & 1) {
        double smin = 1e300, smax = -1e300, tmin = 1e300, tmax = -1e300;
        for (int i = 0; i < 4; ++i) {
            double s = cu[i] * r.uvEdge0.x + cv[i] * r.uvEdge1.x + r.uvBase.x;
            double t = cu[i] * r.uvEdge0.y + cv[i] * r.uvEdge1.y + r.uvBase.y;
            smin = std::min(smin, s);
            smax = std::max(smax, s);
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
        }
        out.uvMin = Vector3(smin, tmin, 0.0);
        out.uvMax = Vector3(smax, tmax, 0.0);
    }
    if (r.needs & 4)
        for (int i = 0; i < 4; ++i) {
            out.cornerPoints[i] = At(r.positionEdge0, r.positionEdge1, r.positionBase, cu[i], cv[i]);
            out.cornerNormals[i] = NormalizeVector3(At(r.normalEdge0, r.normalEdge1, r.normalBase, cu[i], cv[i]));
        }
}

}  // namespace

void ComputeSurfacePoint(const ShadeTriangle& r, double u, double v, const double* cu, const double* cv,
                         ShadeSample& out)
{
    SurfacePoint(r, u, v, cu, cv, out, nullptr);
}

namespace {

// Fields of a shading sample that a pixel's shading may have written beyond
// the point, normal and side, which it always writes before reading them.
enum { WroteFootprint = 1, WroteTangents = 2, WroteCorners = 4 };

// The fields ComputeSurfacePoint writes for the record's needs, and those a
// bump map rewrites (the corner normals).
int WrittenFields(const ShadeTriangle& record, const MaterialX* material)
{
    int written = 0;
    if (record.needs & 1)
        written |= WroteFootprint;
    if (record.needs & 2)
        written |= WroteTangents;
    if ((record.needs & 4) || (material->flags() & MaterialBumpMapFlag))
        written |= WroteCorners;
    return written;
}

// Puts back the written fields of sample from the view's sample.
void RestoreSample(ShadeSample& sample, const ShadeSample& view, int& written)
{
    if (written & WroteFootprint) {
        sample.uvMin = view.uvMin;
        sample.uvMax = view.uvMax;
    }
    if (written & WroteTangents) {
        sample.tangentU = view.tangentU;
        sample.tangentV = view.tangentV;
    }
    if (written & WroteCorners)
        for (int i = 0; i < 4; ++i) {
            sample.cornerPoints[i] = view.cornerPoints[i];
            sample.cornerNormals[i] = view.cornerNormals[i];
        }
    written = 0;
}

// What a sample of a triangle (or of its hidden-line fill) is shaded with:
// its record, the material in effect (null for none), whether that is a
// matte, its plan, the object's opacity and the fields its shading writes.
struct SampleSource {
    const ShadeTriangle* record = nullptr;
    MaterialX* material = nullptr;
    bool matte = false;
    const ShadePlan* plan = nullptr;
    double opacity = 1.0;
    int fields = 0;
};

// A triangle's source, made when one of its samples is first shaded.
struct KnownSource {
    SampleSource source;
    bool known = false;
};

// What the shading of every pixel of a tile takes alike; sources, when
// given, keeps the source of each triangle of the tile.
struct TileShading {
    VisibilityTile* tile;
    const TriangleRecords& records;
    int shadingOption;
    int shadowPass;
    ShadowCaster* caster;
    UnitVectorMemo* memo;
    ShadePlans& plans;
    std::vector<KnownSource>* sources;
};

// The source of sample id (a triangle, or -2 - triangle for its fill).
void FindSource(const TileShading& job, int id, SampleSource& out)
{
    const TriangleRecords& records = job.records;
    const int recordIndex = VisibilityTile::SampleTriangle(id);
    out.record = recordIndex >= 0 && recordIndex < static_cast<int>(records.size()) ? &records[recordIndex]
                                                                                    : nullptr;
    out.material = out.record ? out.record->material : nullptr;
    if (out.material && id <= -2)
        out.material = out.material->hiddenFillMaterial();
    if (!out.material)
        return;
    out.matte = out.material->style() == MaterialMatte;
    if (out.matte)
        return;
    out.plan = &job.plans.plan(out.material, job.shadingOption != 0);
    out.fields = WrittenFields(*out.record, out.material);
    const SceneObject* object = job.tile->triangle(recordIndex).info.object;
    out.opacity = object ? object->opacity() : 1.0;
}

// The source of sample id as the job keeps it, found on first use; null when
// the job keeps no source for that id.
inline const SampleSource* KnownSourceOf(const TileShading& job, int id)
{
    if (!job.sources || id < 0 || id >= static_cast<int>(job.sources->size()))
        return nullptr;
    KnownSource& known = (*job.sources)[static_cast<size_t>(id)];
    if (!known.known) {
        FindSource(job, id, known.source);
        known.known = true;
    }
    return &known.source;
}

// Whether a lone sample of the source can be shaded beside others: a plain
// surface at full opacity whose shading writes only the point, normal and
// side, outside a shadow pass.
inline bool GroupsWithOthers(const TileShading& job, const SampleSource& source)
{
    return source.material && !source.matte && source.plan->plain && source.opacity == 1.0 && source.fields == 0 &&
           !job.shadowPass;
}

// ShadeOwn once the sample's source is found (colour and matte value cleared).
inline void ShadeFrom(const TileShading& job, const PixelSample& s, const SampleSource& source,
                      ShadeSample& sample, int& written, ColorRGBA& color, double& matteValue)
{
    if (!source.material)
        return;
    if (source.matte) {
        matteValue = 1.0;
        return;
    }
    const ShadePlan& plan = *source.plan;
    // A colour that does not depend on the sample needs no surface point.
    if (!plan.constant) {
        written |= source.fields;
        SurfacePoint(*source.record, s.u, s.v, s.cornerU, s.cornerV, sample, job.memo);
    }
    ShadeWithPlan(plan, color, sample, job.shadowPass != 0);
    // Scaling by 1 gives every component back as it is.
    if (source.opacity != 1.0)
        color = color.scaled(source.opacity);
    ShadowCaster* caster = job.caster;
    if (job.shadowPass && color.a > 0.0f && caster && caster->id < 0) {
        caster->id = s.id;
        caster->opacity = color.a < 1.0f ? color.a : 1.0;
    }
}

// The colour of sample s's own surface, premultiplied by its alpha and
// scaled by its object's opacity, on the working sample (adding the fields
// written to written), with its matte value; nothing behind it or beside it.
inline void ShadeOwn(const TileShading& job, const PixelSample& s, ShadeSample& sample, int& written,
                     ColorRGBA& color, double& matteValue)
{
    color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    matteValue = 0.0;
    const int id = s.id;
    if (id == -1)
        return;
    if (const SampleSource* known = KnownSourceOf(job, id)) {
        ShadeFrom(job, s, *known, sample, written, color, matteValue);
        return;
    }
    SampleSource found;
    FindSource(job, id, found);
    ShadeFrom(job, s, found, sample, written, color, matteValue);
}

// A sample's colour weighted by its coverage (a whole sample's as it is).
inline ColorRGBA Covered(const ColorRGBA& color, double coverage)
{
    return coverage != 1.0 ? color.scaled(coverage) : color;
}

// Adds a sample's colour and matte value, weighted by its coverage, to a
// pixel's sums.
inline void AddCovered(const PixelSample& s, const ColorRGBA& color, double matteValue, ColorRGBA& result,
                       double* matte)
{
    result += Covered(color, s.coverage);
    *matte += matteValue * s.coverage;
}

// ShadeFragments on a working sample that the shading writes into, adding
// the fields written to written; what lies behind a sample is shaded on a
// copy, as the sample stands.  The colour goes to result (handed back in
// memory, which the caller reads channel by channel).
void ShadeSamples(const TileShading& job, int first, ShadeSample& sample, int& written, double* matte,
                  ColorRGBA& result)
{
    VisibilityTile* tile = job.tile;
    result = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    int guard = 0;
    for (int index = first; index >= 0 && guard < 100000; ++guard) {
        const PixelSample* s = tile->sample(index);
        if (!s)
            break;
        ColorRGBA color;
        double matteValue;
        ShadeOwn(job, *s, sample, written, color, matteValue);
        if (s->behind >= 0 && color.a < 1.0f) {
            double behindMatte = 0.0;
            ShadeSample copy = sample;
            int copyWritten = 0;
            ColorRGBA behind;
            ShadeSamples(job, s->behind, copy, copyWritten, &behindMatte, behind);
            if (s->coverage > 1e-10) {
                // The fragment's colour is premultiplied by its alpha: what
                // lies behind shows through the remaining 1 - alpha.
                const double through = 1.0 - color.a;
                matteValue = color.a * matteValue + through * behindMatte;
                color += behind.scaled(through / s->coverage);
            }
        }
        AddCovered(*s, color, matteValue, result, matte);
        index = s->others;
    }
}

// ShadeSamples for a pixel of one sample with nothing behind it: its own
// colour, without the walk over the pixel's samples.
inline void ShadeLoneSample(const TileShading& job, const PixelSample& s, ShadeSample& sample, int& written,
                            double* matte, ColorRGBA& result)
{
    ColorRGBA color;
    double matteValue;
    ShadeOwn(job, s, sample, written, color, matteValue);
    result = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    AddCovered(s, color, matteValue, result, matte);
}

// ShadeFragments with the plans of a render.
ColorRGBA ShadeFragmentsPlanned(VisibilityTile* tile, int first, ShadingContext context,
                                const TriangleRecords& records, int shadingOption, double* matte, int shadowPass,
                                ShadowCaster* caster, ShadePlans& plans)
{
    int written = 0;
    const TileShading job{tile, records, shadingOption, shadowPass, caster, nullptr, plans, nullptr};
    ColorRGBA result;
    ShadeSamples(job, first, context, written, matte, result);
    return result;
}

}  // namespace

ColorRGBA ShadeFragments(VisibilityTile* tile, int first, ShadingContext context, const TriangleRecords& records,
                         int shadingOption, double* matte, int shadowPass, ShadowCaster* caster)
{
    ShadePlans plans;
    return ShadeFragmentsPlanned(tile, first, context, records, shadingOption, matte, shadowPass, caster, plans);
}

namespace {

// Builds the light's map into map: the map there when it has the size, else
// a new one put there.  The map, or null (other lights, an empty scene, or an
// abort), left in map either way.  The pass's fragments come from pool (a
// pool of the pass's own when null).
ShadowMap* BuildShadowMapInto(SceneX* scene, LightX* light, const RenderSettings* settings,
                              std::unique_ptr<ShadowMap>& map, FragmentPool* pool)
{
    int type = light->lightType();
    if (type != LightDirectional && type != LightSpot)
        return nullptr;
    const int size = settings->shadowMapSize;
    if (size < 1)
        return nullptr;

    std::unique_ptr<CameraX, void (*)(CameraX*)> camera(new CameraX(scene, "shadowmapLight"),
                                                        [](CameraX* c) { delete c; });
    camera->setMode(CameraLookAt);
    Matrix4 lightWorld = light->worldMatrix();
    double w = 0, h = 0, d = 0;
    if (type == LightDirectional) {
        Matrix4 rotation = lightWorld;
        rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0;
        camera->setEye(rotation.transformPoint(Vector3(0.0, 0.0, 0.0)));
        camera->setTarget(rotation.transformPoint(Vector3(0.0, 0.0, -1.0)));
        // The box of the visible objects in the frame the map is seen in.
        Matrix4 frame = camera->worldMatrix();
        Matrix4 toLight = frame.inverse();
        Box3 box;
        box.setEmpty();
        for (int i = 0; i < scene->objectCount(); ++i) {
            SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
            if (!object || !object->isVisible())
                continue;
            Box3 b = object->worldBounds(1);
            if (b.x.isEmpty() || b.y.isEmpty() || b.z.isEmpty())
                continue;
            for (int k = 0; k < 8; ++k) {
                Vector3 corner((k & 1) ? b.x.max : b.x.min, (k & 2) ? b.y.max : b.y.min,
                               (k & 4) ? b.z.max : b.z.min);
                box.extendByPoint(toLight.transformPoint(corner));
            }
        }
        if (box.x.isEmpty())
            return nullptr;
        w = box.x.max - box.x.min;
        h = box.y.max - box.y.min;
        double depth = box.z.max - box.z.min;
        d = depth * 1.05;
        if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(d))
            return nullptr;
        // The camera looks down at the box from above its top, centred over it.
        double margin = 0.05 * depth + 1.0;
        Vector3 eye = frame.transformPoint(
            Vector3((box.x.min + box.x.max) * 0.5, (box.y.min + box.y.max) * 0.5, box.z.max + margin));
        Vector3 axis = NormalizeVector3(camera->target() - camera->eye());
        camera->setEye(eye);
        camera->setTarget(eye + axis);
        camera->setClip(margin * 0.5, margin * 2.0 + d);
        camera->setProjection(CameraOrthographic);
        camera->setOrthoWidth(w);
        camera->setAspect(w / h);
        camera->setScaleVertically(true);
    } else {
        camera->setEye(lightWorld.transformPoint(Vector3(0.0, 0.0, 0.0)));
        camera->setTarget(lightWorld.transformPoint(Vector3(0.0, 0.0, -1.0)));
        camera->setProjection(CameraPerspective);
        camera->setAspect(1.0);
        camera->setScaleVertically(false);
        camera->setAperture(1.0);
        double inner, outer;
        light->coneAngles(0, &inner, &outer);
        camera->setFieldOfView(2.0 * outer);
    }

    const int softness = ClampedShadowSoftness(light->shadowSoftness());
    if (map && map->mapWidth() == size && map->mapHeight() == size)
        map->reset(type == LightDirectional, camera->worldMatrix(), light->shadowSoftness());
    else
        map.reset(
            new ShadowMap(type == LightDirectional, camera->worldMatrix(), size, size, light->shadowSoftness()));
    if (type == LightSpot) {
        double inner, outer;
        light->coneAngles(0, &inner, &outer);
        map->setConeAngle(outer);
        map->setProjectionScale(camera->lens());
    } else {
        map->setBounds(-w / 2, -h / 2, 0.0, w / 2, h / 2, d);
    }

    RenderSettings pass;
    pass.width = size;
    pass.height = size;
    pass.samplesPerAxis = 1;
    pass.mode = 1;
    pass.mode2 = 0;
    pass.shadeShadowFragments = settings->shadeShadowFragments;
    VisibilityRenderer renderer(scene, &pass, camera.get(), true, pool);
    const bool transparent = settings->shadeShadowFragments != 0;
    ShadingContext context;
    context.eye = camera->worldMatrix().translation();
    context.cameraMatrix = camera->worldMatrix();
    context.viewValid = 1;
    TriangleRecords records;
    ShadePlans plans;
    Box2& valid = map->validBox();
    for (int i = 0; i < renderer.tileCount(); ++i) {
        VisibilityTile* tile = renderer.renderTile(i);
        if (!tile)
            continue;
        if (transparent)
            FillTriangleRecords(tile, context, records, &plans, false);
        for (int y = tile->pixelY0; y <= tile->pixelY1; ++y) {
            if (PollAbort(i, renderer.tileCount()))
                return nullptr;
            for (int x = tile->pixelX0; x <= tile->pixelX1; ++x) {
                Fragment* list = tile->fragments(x, y);
                double depth = 0.0, opacity = 1.0;
                if (!transparent) {
                    Fragment* caster = list;
                    Fragment* next = caster ? caster->next : nullptr;
                    if (caster && next) {
                        if (next->depth - caster->depth < 1e-11)
                            continue;
                        depth = (caster->depth + next->depth) * 0.5;
                    }
                } else {
                    const PixelSample* s = tile->pixel(x, y);
                    ShadowCaster shaded;
                    double matte = 0.0;
                    if (s)
                        ShadeFragmentsPlanned(tile, static_cast<int>(s - tile->sample(0)), context, records, 0,
                                              &matte, 1, &shaded, plans);
                    Fragment* caster = list;
                    while (caster && caster->id != shaded.id)
                        caster = caster->next;
                    if (shaded.id < 0 || !caster || !caster->next)
                        continue;
                    if (caster->next->depth - caster->depth < 1e-11)
                        continue;
                    depth = (caster->depth + caster->next->depth) * 0.5;
                    // The caster's own opacity: what lies behind it receives
                    // the shadow and does not add to it.
                    opacity = shaded.opacity;
                }
                const double record[2] = {depth, opacity};
                map->setPixelRecord16(x, y, record);
                if (depth > 0.0)
                    valid.extendXY(x, y);
            }
        }
        renderer.releaseTile(i);
    }
    if (!valid.x.isEmpty()) {
        valid.x.set(valid.x.min - (softness + 1), valid.x.max + (softness + 1));
        valid.y.set(valid.y.min - (softness + 1), valid.y.max + (softness + 1));
    }
    map->indexOccluders();
    return map.get();
}

// Folds words into a 64-bit key.
class KeyHash {
public:
    void word(std::uint64_t w)
    {
        h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
        h_ ^= h_ >> 29;
    }
    void number(double d)
    {
        std::uint64_t w;
        std::memcpy(&w, &d, sizeof w);
        word(w);
    }
    void pointer(const void* p) { word(reinterpret_cast<std::uintptr_t>(p)); }
    void matrix(const Matrix4& m)
    {
        for (const auto& row : m.m)
            for (double v : row)
                number(v);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// The key of everything an opaque shadow pass of the light reads: the light,
// the map's size, and of each object its visibility, opacity, transform,
// box, mesh and faces' materials (as the pass skips or draws them).
std::uint64_t ShadowMapKey(SceneX* scene, LightX* light, const RenderSettings& settings)
{
    KeyHash key;
    key.word(static_cast<std::uint64_t>(light->lightType()));
    key.matrix(light->worldMatrix());
    key.word(static_cast<std::uint64_t>(light->shadowSoftness()));
    double inner = 0.0, outer = 0.0;
    light->coneAngles(0, &inner, &outer);
    key.number(outer);
    key.word(static_cast<std::uint64_t>(settings.shadowMapSize));
    key.word(static_cast<std::uint64_t>(scene->objectCount()));
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
        key.pointer(object);
        if (!object)
            continue;
        key.word(object->isVisible() ? 1 : 0);
        if (!object->isVisible())
            continue;
        key.number(object->opacity());
        key.matrix(object->worldMatrix());
        const Box3 box = object->worldBounds(1);
        for (const Interval* axis : {&box.x, &box.y, &box.z}) {
            key.number(axis->min);
            key.number(axis->max);
        }
        PolyMesh* mesh = object->mesh(1, nullptr);
        key.pointer(mesh);
        if (!mesh)
            continue;
        key.word(static_cast<std::uint64_t>(mesh->pointCount()));
        for (int p = 0; p < mesh->pointCount(); ++p) {
            const Vector3& v = mesh->point(p);
            key.number(v.x);
            key.number(v.y);
            key.number(v.z);
        }
        key.word(static_cast<std::uint64_t>(mesh->polygonCount()));
        for (int f = 0; f < mesh->polygonCount(); ++f) {
            const MeshFace& face = mesh->face(f);
            key.word(static_cast<std::uint64_t>(face.kind));
            key.word(static_cast<std::uint64_t>(face.count));
            if (face.vertexIndices)
                for (int k = 0; k < face.count; ++k)
                    key.word(static_cast<std::uint64_t>(face.vertexIndices[k]));
            MaterialX* m = object->faceMaterial(f, true);
            key.pointer(m);
            if (m) {
                key.word(static_cast<std::uint64_t>(m->style()));
                key.number(m->lineWidth());
                key.word((m->thickenSilhouette() ? 1 : 0) | (m->useHiddenFillMaterial() ? 2 : 0));
            }
        }
    }
    return key.value();
}

// The light's map for the frame, kept in the buffers: the one built before
// when the light and the objects are as they were, else built again into
// the kept memory.  Null when the light has none.
ShadowMap* KeptShadowMap(SceneX* scene, LightX* light, int index, const RenderSettings* settings,
                         RenderBuffers& buffers)
{
    RenderBuffers::ShadowSlot& slot = buffers.shadowSlot(index);
    // A map of shaded fragments depends on the materials' shading too: built every frame.
    const bool keyed = settings->shadeShadowFragments == 0;
    const std::uint64_t key = keyed ? ShadowMapKey(scene, light, *settings) : 0;
    if (keyed && slot.built && slot.key == key)
        return slot.map.get();
    slot.built = false;
    ShadowMap* map = BuildShadowMapInto(scene, light, settings, slot.map, &buffers.fragmentPool());
    if (map)
        buffers.countShadowMapBuild();
    if (map && keyed) {
        slot.built = true;
        slot.key = key;
    }
    return map;
}

// A new map of the light (BuildShadowMap), its pass's fragments from pool.
ShadowMap* NewShadowMap(SceneX* scene, LightX* light, const RenderSettings* settings, FragmentPool* pool)
{
    std::unique_ptr<ShadowMap> map;
    if (!BuildShadowMapInto(scene, light, settings, map, pool))
        return nullptr;
    return map.release();
}

}  // namespace

ShadowMap* BuildShadowMap(SceneX* scene, LightX* light, const RenderSettings* settings)
{
    return NewShadowMap(scene, light, settings, nullptr);
}

namespace {

// Clean-up of a render on every way out: the lights' shadow maps (deleted,
// or only detached when the buffers keep them), the image of a failed
// render; a render that runs out of memory frees the kept buffers.
struct RenderCleanup {
    SceneX* scene;
    RenderBuffers* buffers;
    RasterImage* image = nullptr;
    ~RenderCleanup()
    {
        if (buffers)
            DetachShadowMaps(scene);
        else
            DropShadowMaps(scene);
        delete image;
    }
};

RasterImage* RenderSceneInto(SceneX* scene, RenderSettings* settings, bool showProgress, int shadingOption,
                             RenderBuffers* buffers)
{
    const int width = static_cast<int>(settings->width), height = static_cast<int>(settings->height);
    RenderCleanup cleanup{scene, buffers};
    // Without buffers the frame's passes share a pool of the frame's own.
    FragmentPool framePool;
    FragmentPool* pool = buffers ? &buffers->fragmentPool() : &framePool;
    cleanup.image = buffers
                        ? buffers->takeImage(width, height, settings->bitsPerChannel, settings->keepAuxiliary != 0)
                        : new RasterImage(width, height, 4, settings->bitsPerChannel, nullptr, 0,
                                          settings->keepAuxiliary != 0);
    BusyCursor cursor(showProgress);
    auto step = [&]() {
        if (showProgress)
            cursor.step(1);
    };
    SetAbortRequested(0, 0);
    if (PollAbort(0, 0))
        return nullptr;

    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
        if (object && object->isEnabled()) {
            Box3 box;
            object->localBounds(&box, 1);
        }
    }

    for (int i = 0; i < scene->lightCount(); ++i) {
        step();
        LightX* light = LightAt(scene, i);
        if (!light || !light->isEnabled())
            continue;
        light->prepareForRender();
        ShadowMap* map = nullptr;
        if (settings->hasFlag(RenderFlagShadows) && light->hasShadow()) {
            RenderSettings copy = *settings;
            copy.pixelAspect = 1.0f;
            map = buffers ? KeptShadowMap(scene, light, i, &copy, *buffers)
                          : NewShadowMap(scene, light, &copy, pool);
        }
        light->setShadowMap(map);
        if (PollAbort(0, 0))
            return nullptr;
    }

    VisibilityRenderer renderer(scene, settings, nullptr, false, pool);
    ShadingContext context;
    if (Camera* camera = renderer.camera()) {
        context.cameraMatrix = camera->worldMatrix();
        context.eye = context.cameraMatrix.translation();
        context.viewValid = 1;
    }
    RasterImage* image = cleanup.image;
    TriangleRecords records;
    // One working sample for every pixel, its written fields put back from
    // the context's before each pixel: each pixel is shaded as from the context.
    ShadeSample sample = context;
    int written = 0;
    UnitVectorMemo memo;
    ShadePlans plans;
    std::vector<KnownSource> sources;
    std::vector<ColorRGBA> rowColors(static_cast<size_t>(width));
    // The sample of a pixel a triangle whose samples take no weights covers whole.
    PixelSample lone;
    lone.coverage = 1.0;
    // The colour of a pixel as the settings store it.
    const bool unpremultiply = settings->unpremultiply != 0;
    auto Unpremultiply = [unpremultiply](ColorRGBA& c) {
        if (unpremultiply && c.a != 0.0f && c.a != 1.0f) {
            c.r /= c.a;
            c.g /= c.a;
            c.b /= c.a;
        }
    };
    const bool aux = image->auxPlane() != nullptr;
    // Lone samples of plain surfaces of one plan, shaded as a group: their
    // working samples, the plan, and of each sample its triangle's record,
    // weights, coverage and place in the run.
    ShadeSample groupSamples[kPlainGroup];
    for (ShadeSample& s : groupSamples)
        s = context;
    struct {
        const ShadePlan* plan = nullptr;
        const ShadeTriangle* record[kPlainGroup];
        double u[kPlainGroup], v[kPlainGroup];
        double coverage[kPlainGroup];
        int slot[kPlainGroup];
        int count = 0;
    } group;
    // The last such triangle's sample shaded in the tile, its colour and matte value.
    struct {
        int id = VisibilityTile::kNoSample;
        ColorRGBA color;
        double matte = 0.0;
    } loneShaded;
    const int tiles = renderer.tileCount();
    for (int i = 0; i < tiles; ++i) {
        step();
        VisibilityTile* tile = renderer.renderTile(i);
        if (!tile)
            continue;
        FillTriangleRecords(tile, context, records, &plans, shadingOption != 0);
        sources.assign(records.size(), KnownSource());
        loneShaded.id = VisibilityTile::kNoSample;
        const TileShading job{tile, records, shadingOption, 0, nullptr, &memo, plans, &sources};
        // The tile's columns that lie in the image; a run of shaded pixels
        // is stored into the row at once.
        const int rowEnd = std::min(tile->pixelX1, width - 1);
        for (int y = tile->pixelY0; y <= tile->pixelY1; ++y) {
            if (PollAbort(i, tiles))
                return nullptr;
            // The row is stored a run at a time: shaded colours, and pixels of
            // one surface shaded once, stored in its one colour.
            int runStart = tile->pixelX0, runLength = 0;
            int fillStart = tile->pixelX0, fillLength = 0, fillId = VisibilityTile::kNoSample;
            // Lone samples of plain surfaces wait in the run until a group
            // of one plan is full, then are shaded at once.
            auto shadeGroup = [&]() {
                if (group.count == 0)
                    return;
                ShadeSample* samples[kPlainGroup];
                ColorRGBA colors[kPlainGroup];
                ColorRGBA* results[kPlainGroup];
                for (int k = 0; k < group.count; ++k) {
                    // The corner weights go unread: the record needs none.
                    SurfacePoint(*group.record[k], group.u[k], group.v[k], nullptr, nullptr, groupSamples[k],
                                 job.memo);
                    samples[k] = &groupSamples[k];
                    results[k] = &colors[k];
                }
                ShadePlainGroup(*group.plan, samples, results, group.count);
                for (int k = 0; k < group.count; ++k) {
                    // As the pixel's sum of its one sample.
                    ColorRGBA c(0.0f, 0.0f, 0.0f, 0.0f);
                    c += Covered(colors[k], group.coverage[k]);
                    Unpremultiply(c);
                    rowColors[static_cast<size_t>(group.slot[k])] = c;
                }
                group.count = 0;
            };
            auto storeRun = [&]() {
                shadeGroup();
                if (runLength > 0)
                    image->setRowColors(runStart, y, runLength, rowColors.data());
                runLength = 0;
            };
            auto storeFill = [&]() {
                if (fillLength > 0)
                    image->fillRowColor(fillStart, y, fillLength, loneShaded.color);
                fillLength = 0;
            };
            auto storeRuns = [&]() {
                storeRun();
                storeFill();
            };
            // The place in the run of the shaded pixel x, whose matte value is stored at once.
            auto runSlot = [&](int x, double matte) {
                storeFill();
                if (runLength == 0)
                    runStart = x;
                if (aux)
                    image->setAux(x, y, matte);
                return runLength++;
            };
            // At one subpixel a pixel each pixel's list tells what covers it.
            Fragment* const* lists = tile->pixelRow(y);
            const bool inImage = y < height;
            for (int x = tile->pixelX0; x <= tile->pixelX1; ++x) {
                const Fragment* list = lists ? lists[x - tile->pixelX0] : nullptr;
                // The next pixel of a run of one colour: its surface's lone fragment.
                if (fillLength > 0 && list && list->id == fillId && !list->next && x <= rowEnd) {
                    ++fillLength;
                    if (aux)
                        image->setAux(x, y, loneShaded.matte);
                    continue;
                }
                const VisibilityTile::PixelCover cover = lists ? tile->cover(list) : VisibilityTile::CoverMixed;
                if (cover == VisibilityTile::CoverNone) {
                    storeRuns();
                    continue;
                }
                if (cover == VisibilityTile::CoverWhole) {
                    // A sample without weights is shaded without its surface
                    // point: its colour is its triangle's alone.
                    if (list->id != loneShaded.id) {
                        storeFill();
                        lone.id = loneShaded.id = list->id;
                        loneShaded.matte = 0.0;
                        ShadeLoneSample(job, lone, sample, written, &loneShaded.matte, loneShaded.color);
                        Unpremultiply(loneShaded.color);
                    }
                    if (x <= rowEnd && inImage) {
                        storeRun();
                        if (fillLength == 0 || fillId != list->id) {
                            storeFill();
                            fillStart = x;
                            fillId = list->id;
                        }
                        ++fillLength;
                        if (aux)
                            image->setAux(x, y, loneShaded.matte);
                    }
                    continue;
                }
                const PixelSample* s = tile->pixel(x, y);
                if (!s) {
                    storeRuns();
                    continue;
                }
                const bool stored = x <= rowEnd && inImage;
                const SampleSource* source = stored && s->others < 0 && s->behind < 0 ? KnownSourceOf(job, s->id)
                                                                                      : nullptr;
                if (source && GroupsWithOthers(job, *source)) {
                    if (group.count > 0 && group.plan != source->plan)
                        shadeGroup();
                    group.plan = source->plan;
                    group.record[group.count] = source->record;
                    group.u[group.count] = s->u;
                    group.v[group.count] = s->v;
                    group.coverage[group.count] = s->coverage;
                    group.slot[group.count] = runSlot(x, 0.0);
                    if (++group.count == kPlainGroup)
                        shadeGroup();
                    continue;
                }
                double matte = 0.0;
                ColorRGBA c;
                RestoreSample(sample, context, written);
                if (s->others < 0 && s->behind < 0)
                    ShadeLoneSample(job, *s, sample, written, &matte, c);
                else
                    ShadeSamples(job, static_cast<int>(s - tile->sample(0)), sample, written, &matte, c);
                Unpremultiply(c);
                if (stored)
                    rowColors[static_cast<size_t>(runSlot(x, matte))] = c;
            }
            storeRuns();
        }
        renderer.releaseTile(i);
        if (PollAbort(i, tiles))
            return nullptr;
    }
    cleanup.image = nullptr;
    if (buffers)
        DetachShadowMaps(scene);
    else
        DropShadowMaps(scene);
    if (settings->softenMode != 0)
        softenImage(image, settings->softenMode == 2, settings->softenRadius, settings->softenContrast, 0);
    return image;
}

}  // namespace

double SceneImageMemory(const RenderSettings& settings, int width, int height, bool auxiliary)
{
    const double pixels = static_cast<double>(width) * height;
    // RenderSceneInto's image is RGBA8 (any other depth is refused as it is made).
    const double image = 4.0 * pixels;
    double bytes = image + VisibilityRenderer::TileMemory(settings, width, height) +
                   static_cast<double>(width) * sizeof(ColorRGBA);
    if (auxiliary)
        bytes += pixels * sizeof(double);
    if (settings.softenMode != 0)
        bytes += image;
    return bytes;
}

RasterImage* RenderSceneImage(SceneX* scene, RenderSettings* settings, bool showProgress, int shadingOption,
                              RenderBuffers* buffers)
{
    if (!scene || !settings)
        return nullptr;
    double fw = settings->width, fh = settings->height;
    if (!(fw >= 1.0) || !(fh >= 1.0) || fw > 1e6 || fh > 1e6)
        return nullptr;
    try {
        return RenderSceneInto(scene, settings, showProgress, shadingOption, buffers);
    } catch (const std::bad_alloc&) {
        if (buffers)
            buffers->release();
        throw;
    }
}
