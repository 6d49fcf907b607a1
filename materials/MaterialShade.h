// The software shading of materials: the per-point input record, the bump
// and reflection lookups, and the shading routine of MaterialX.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Vector.h"

class ImageMap;
class LightX;
class MaterialX;

// One visible surface sample, filled by the software renderer.  The shading
// rewrites normal and cornerNormals in place when a bump map applies.
struct ShadeSample {
    int backFacing = 0;
    Vector3 eye;
    Vector3 point;
    Vector3 normal;
    // Texture footprint: smallest and largest u (x) and v (y) over the pixel.
    Vector3 uvMin;
    Vector3 uvMax;
    Vector3 tangentU;
    Vector3 tangentV;
    Vector3 cornerPoints[4];
    Vector3 cornerNormals[4];
};

// The lookup time of a shading call: -2 (a still) or the preview time.
double ShadeLookupTime(bool stillTime);

// True when the map exists, has an image file and that file is not missing.
bool IsMapUsable(ImageMap* map);

// Tilts the sample's normal (and, with withCorners, its corner normals) by
// the height differences of the bump map over the footprint.  False, with
// nothing changed, when the footprint lookup finds nothing.
bool ApplyBumpMap(ImageMap* map, double bumpAmount, ShadeSample& sample, bool withCorners, double time);

// Texture coordinates of a reflected direction in the latitude-longitude
// environment picture.
void ReflectionUV(const Vector3& r, double* u, double* v);

// The environment colour over the pixel's footprint; false when nothing was found.
bool LookupReflection(ImageMap* map, const ShadeSample& sample, double time, ColorRGBA* out);

// Colour and coverage of one sample of the material under the lights of its
// scene (premultiplied unless a cartoon highlight tints it).  The caller has
// refreshed the lights' directions and attached their shadow maps.
ColorRGBA& ShadeMaterial(MaterialX* material, ColorRGBA& result, ShadeSample& sample, bool stillTime,
                         bool opacityOnly);

// What the shading of a material takes from the material and from its
// scene's lights, the same for every sample while neither changes: the
// lookup time, the style and the flags in effect, the diffuse colour and
// highlight, and the enabled lights with their types, colours and whether
// they cast shadows.
struct ShadePlan {
    struct Light {
        LightX* light;
        int type;
        ColorRGBA color;
        bool shadowed;  // the light had a shadow map
    };
    MaterialX* material = nullptr;
    bool stillTime = false;
    double time = 0.0;
    int style = 0;
    int flags = 0;
    ColorRGBA diffuse;
    double shininess = 0.0;
    double specularLevel = 0.0;
    bool unlit = false;
    std::vector<Light> lights;
    // The colour does not depend on the sample, which is then neither read
    // nor written: constantColor[opacityOnly] is the colour.
    bool constant = false;
    ColorRGBA constantColor[2];
    // The standard style without maps under lights without shadows: the
    // colour of a sample depends only on its eye, point and normal, and
    // ShadePlainGroup shades several samples at once.
    bool plain = false;
};

// Fills plan from the material and its scene's lights as they stand.
void PrepareShadePlan(MaterialX* material, bool stillTime, ShadePlan* plan);

// ShadeMaterial of the plan's material under the plan's lights.
ColorRGBA& ShadeWithPlan(const ShadePlan& plan, ColorRGBA& result, ShadeSample& sample, bool opacityOnly);

// The most samples ShadePlainGroup shades at once.
constexpr int kPlainGroup = 4;

// ShadeWithPlan of a plain plan (not for opacity only) on count samples (1 to
// kPlainGroup), the work of each interleaved with the others': the same
// colours, to results[k].
void ShadePlainGroup(const ShadePlan& plan, ShadeSample* const* samples, ColorRGBA* const* results, int count);
