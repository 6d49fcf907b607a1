// The per-point shading of MaterialX: ambient, diffuse and specular light
// with shadows, cartoon bands, opacity and reflection.
#include <algorithm>
#include <typeinfo>

#include "materials/Cartoon.h"
#include "materials/ImageMap.h"
#include "materials/LightX.h"
#include "materials/MaterialShade.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"

namespace {

// Turns a material, its scene's lights and a surface sample into a clamped colour with alpha.
// PrepareShadePlan gathers what the samples share, and ShadeWithPlan then takes one of three
// paths: a stored constant colour, the short loop of ShadePlainSamples, or the general path with
// maps, shadows and styles. Both computed paths sum ambient, diffuse and highlight separately,
// premultiply the first two by alpha, and add the highlight afterwards. A rule changed in one of
// them has to be changed in the other, or plain materials will shade differently. The plan must be
// prepared again after the material or the lights change.
constexpr float kWeightR = 0.37333333f;
constexpr float kWeightG = 0.32f;
constexpr float kWeightB = 0.30666667f;

// The weights add up to 1, so a grey of 0.5 has a luma of 0.5 and white has 1.
float Luma(const ColorRGBA& c)
{
    return kWeightR * c.r + kWeightG * c.g + kWeightB * c.b;
}

double Clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

ColorRGBA Mix(const ColorRGBA& a, const ColorRGBA& b, double t)
{
    return a.scaled(1.0 - t) + b.scaled(t);
}

ImageMap* UsableMap(ImageMap* map)
{
    return IsMapUsable(map) ? map : nullptr;
}

// The share of an ambient light in the colour C of a standard material.
inline void AddAmbient(ColorRGBA& A, MaterialX* m, int flags, const ColorRGBA& C, const ColorRGBA& lc,
                       const LightX* light)
{
    ColorRGBA La = lc.scaled(light->intensity());
    // The material's own ambient colour takes precedence; C stands in only when the ambient flag
    // is off and the diffuse flag is on. With neither flag the light adds nothing.
    if (flags & MaterialAmbientFlag)
        A += m->ambient().modulated(La);
    else if (flags & MaterialDiffuseFlag)
        A += C.modulated(La);
}

// The colour channels scaled by an alpha below 1; an alpha of 1 or more becomes 1.
inline void Premultiply(ColorRGBA& total)
{
    if (total.a < 1.0f) {
        total.r *= total.a;
        total.g *= total.a;
        total.b *= total.a;
    } else {
        total.a = 1.0f;
    }
}

// Adds the highlight, its alpha its luma, to the total.
inline void AddHighlight(ColorRGBA& total, ColorRGBA& S)
{
    // The luma as alpha lets a highlight cover what lies behind a transparent surface: alpha 0.2
    // with a grey highlight of 0.5 ends at 0.7. S itself is changed.
    S.a = Luma(S);
    total += S;
}

// Only the upper end is limited; negative channels pass through.
inline void ClampToOne(ColorRGBA& total)
{
    total.r = std::min(total.r, 1.0f);
    total.g = std::min(total.g, 1.0f);
    total.b = std::min(total.b, 1.0f);
    total.a = std::min(total.a, 1.0f);
}

// Whether any of the plan's lights has a shadow map.
bool AnyLightShadowed(const ShadePlan& plan)
{
    return std::any_of(plan.lights.begin(), plan.lights.end(),
                       [](const ShadePlan::Light& entry) { return entry.shadowed; });
}

// Whether the plan is plain (see ShadePlan::plain).
bool IsPlainPlan(const ShadePlan& plan)
{
    // The flags are tested, not the maps, so a material whose map flag is set but whose map is
    // unusable still takes the general path.
    constexpr int kMaps = MaterialColorMapFlag | MaterialReflectionMapFlag | MaterialTransparencyMapFlag |
                          MaterialBumpMapFlag | MaterialSpecularMapFlag;
    return plan.style == MaterialStandard && !plan.unlit && !plan.constant && !(plan.flags & kMaps) &&
           !AnyLightShadowed(plan);
}

// ShadeWithPlan of a plain plan on N samples, each step taken for every
// sample before the next: the samples' chains of work run side by side.
// Every light reaches every point whole (no shadow), no map applies, and the
// colour is the material's diffuse colour.
template <int N>
void ShadePlainSamples(const ShadePlan& plan, ShadeSample* const* samples, ColorRGBA* const* results)
{
    MaterialX* m = plan.material;
    const int flags = plan.flags;
    const ColorRGBA C = plan.diffuse;
    ColorRGBA A[N], D[N], S[N];
    for (const ShadePlan::Light& entry : plan.lights) {
        LightX* light = entry.light;
        const ColorRGBA lc = entry.color;
        if (entry.type == LightAmbient) {
            for (int k = 0; k < N; ++k)
                AddAmbient(A[k], m, flags, C, lc, light);
            continue;
        }
        // The values the general path arrives at for a light without a shadow map and a material
        // without a specular map.
        const float sf = 1.0f, highlightMap = 1.0f;
        if (flags & MaterialDiffuseFlag)
            for (int k = 0; k < N; ++k) {
                double df = light->diffuseFactor(samples[k]->point, samples[k]->normal) * sf;
                D[k] += lc.modulated(C).scaled(df);
            }
        if (flags & MaterialSpecularFlag) {
            double s = sf * highlightMap * plan.specularLevel;
            // A negative specular level adds no highlight rather than darkening the sample.
            if (s >= 0.0)
                for (int k = 0; k < N; ++k)
                    S[k] += light
                                ->specularColor(samples[k]->eye, samples[k]->point, samples[k]->normal,
                                                plan.shininess, nullptr)
                                .scaled(s);
        }
    }
    // One alpha serves the whole group, since no transparency map varies it; a transparency of 0.3
    // gives 0.7.
    const float alpha = (flags & MaterialTransparencyFlag) ? static_cast<float>(1.0 - m->transparency()) : 1.0f;
    for (int k = 0; k < N; ++k) {
        ColorRGBA total = A[k] + D[k];
        total.a = alpha;
        // The highlight is added after this step so that a transparent surface keeps it at full
        // strength.
        Premultiply(total);
        AddHighlight(total, S[k]);
        ClampToOne(total);
        *results[k] = total;
    }
}

// The scene's light i as a LightX, or null; a node of exactly that class is
// told by its type alone, without the search of a cast.
LightX* SceneLight(SceneX* scene, int i)
{
    SceneNode* node = scene->light(i);
    // The null test must come first: typeid of a dereferenced null pointer throws std::bad_typeid.
    if (node && typeid(*node) == typeid(LightX))
        return static_cast<LightX*>(node);
    // Accepts classes derived from LightX and yields null for other nodes, and for a null node as
    // well.
    return dynamic_cast<LightX*>(node);
}

}  // namespace

// The plan copies the diffuse colour, the highlight values and the light colours, but keeps plain
// pointers to the material and lights, which must outlive its use. Ambient colour, transparency,
// bump amount and light intensity are still read from those objects at shading time.
void PrepareShadePlan(MaterialX* m, bool stillTime, ShadePlan* plan)
{
    plan->material = m;
    plan->stillTime = stillTime;
    plan->time = ShadeLookupTime(stillTime);
    plan->style = m->style();
    int flags = m->flags();
    // Terms that a style does not have are masked out here, so the later steps can go by the flags
    // alone.
    if (plan->style == MaterialAbsolute)
        flags &= ~(MaterialAmbientFlag | MaterialSpecularFlag | MaterialBumpMapFlag | MaterialReflectionMapFlag);
    else if (plan->style == MaterialShadowCatcher)
        flags &= ~(MaterialAmbientFlag | MaterialSpecularFlag | MaterialReflectionMapFlag);
    plan->flags = flags;
    plan->diffuse = m->diffuse();
    m->specular(&plan->shininess, &plan->specularLevel);
    // Wireframe and hidden line styles are lit only if the material responds to lighting; the
    // absolute style is not lit at all.
    plan->unlit = plan->style == MaterialAbsolute ||
                  ((plan->style == MaterialWireframe || plan->style == MaterialHiddenLine) &&
                   !m->respondToLighting());
    // A plan may be filled more than once, so lights from an earlier call have to go.
    plan->lights.clear();
    // An unlit material, or one without an owning scene, ends up with an empty light list.
    SceneX* scene = plan->unlit ? nullptr : m->owner();
    const int lights = scene ? scene->lightCount() : 0;
    for (int i = 0; i < lights; ++i) {
        LightX* light = SceneLight(scene, i);
        if (light && light->isEnabled())
            plan->lights.push_back(
                ShadePlan::Light{light, light->lightType(), *light->color(), light->shadowMap() != nullptr});
    }
    // A shadow catcher shows only the shadows of the lights that have maps:
    // under none its colour is the same at every sample, worked out once.
    plan->constant = false;
    // Both shortcuts must be off before the probe below, or ShadeWithPlan would return a
    // constantColor that has not been worked out yet.
    plan->plain = false;
    if (plan->style == MaterialShadowCatcher && !AnyLightShadowed(*plan)) {
        for (int opacityOnly = 0; opacityOnly < 2; ++opacityOnly) {
            // A default sample will do, because without shadow maps each shadow factor is 1 and
            // the catcher adds nothing that depends on the point.
            ShadeSample probe;
            ShadeWithPlan(*plan, plan->constantColor[opacityOnly], probe, opacityOnly != 0);
        }
        plan->constant = true;
    }
    // Comes last, as the test reads the style, flags, lights and the constant mark set above.
    plan->plain = IsPlainPlan(*plan);
}

// Builds a fresh plan at each call, going through all the scene's lights again. For many samples
// of one material, prepare a single plan and call ShadeWithPlan.
ColorRGBA& ShadeMaterial(MaterialX* m, ColorRGBA& result, ShadeSample& sample, bool stillTime, bool opacityOnly)
{
    ShadePlan plan;
    PrepareShadePlan(m, stillTime, &plan);
    return ShadeWithPlan(plan, result, sample, opacityOnly);
}

// Writes to sample only where a bump map applies, so shading the same sample twice would then tilt
// its normals twice.
ColorRGBA& ShadeWithPlan(const ShadePlan& plan, ColorRGBA& result, ShadeSample& sample, bool opacityOnly)
{
    if (plan.constant) {
        result = plan.constantColor[opacityOnly ? 1 : 0];
        return result;
    }
    // The plain loop computes the full lit colour, so a request for opacity only goes on to the
    // general path.
    if (plan.plain && !opacityOnly) {
        ShadeSample* samples[1] = {&sample};
        ColorRGBA* results[1] = {&result};
        ShadePlainSamples<1>(plan, samples, results);
        return result;
    }
    MaterialX* m = plan.material;
    const double time = plan.time;
    const int style = plan.style;
    const int flags = plan.flags;

    ColorRGBA A, D, S, M;
    int found = 0;
    const ColorRGBA diffuse = plan.diffuse;
    ColorRGBA C = diffuse;
    const double shininess = plan.shininess, specularLevel = plan.specularLevel;
    const Vector3& P = sample.point;

    // The surface's own normal, before a bump map tilts it: the shadow
    // lookups test the map against the surface's plane.
    const Vector3 surfaceNormal = sample.normal;
    // For opacity only, A, D and S keep their initial values and the alpha is worked out further
    // down, where a reflection can still add to it. Otherwise the bump goes first, because lights
    // and reflection read the tilted normals; corner normals are tilted only when a reflection
    // will need them.
    if (!opacityOnly) {
        // Bump.
        if (flags & MaterialBumpMapFlag)
            if (ImageMap* bump = UsableMap(m->bumpMap()))
                ApplyBumpMap(bump, m->bumpAmount(), sample, (flags & MaterialReflectionMapFlag) != 0, time);
        // Colour map.
        if ((flags & MaterialColorMapFlag) && (flags & (MaterialAmbientFlag | MaterialDiffuseFlag)))
            if (ImageMap* map = UsableMap(m->colorMap()))
                map->areaColor(sample.uvMin.x, sample.uvMin.y, sample.uvMax.x, sample.uvMax.y, time, &found, &M);
        // The map's alpha sets its share over the diffuse colour: at 0.25, C is three quarters
        // diffuse and one quarter map. With no usable map, found is still 0 and the diffuse colour
        // stands.
        if (!found || M.a <= 0.0f)
            C = diffuse;
        else if (M.a >= 1.0f)
            C = M;
        else
            C = Mix(diffuse, M, M.a);

        if (plan.unlit) {
            D = C;
        } else {
            // Sum of the diffuse factors of all lights, used only by the cartoon bands.
            double T = 0.0;
            for (const ShadePlan::Light& entry : plan.lights) {
                LightX* light = entry.light;
                const ColorRGBA lc = entry.color;
                if (entry.type == LightAmbient) {
                    // Ambient lights count in the standard style alone.
                    if (style != MaterialStandard)
                        continue;
                    AddAmbient(A, m, flags, C, lc, light);
                    continue;
                }
                // Leaves before the shadow lookup, whose result nothing would use.
                if (!(flags & (MaterialDiffuseFlag | MaterialSpecularFlag)))
                    continue;
                // A light without a shadow map lights every point whole.
                float sf = style == MaterialMatte || !entry.shadowed
                               ? 1.0f
                               : static_cast<float>(light->shadowFactor(P, surfaceNormal));
                if (flags & MaterialDiffuseFlag) {
                    if (style == MaterialShadowCatcher) {
                        // Each light adds black with the share it loses as alpha: factors of 0.4
                        // and 0.7 add 0.6 and 0.3, so the shadow's alpha is 0.9.
                        if (sf < 1.0f) {
                            Vector3 V = NormalizeVector3(sample.eye - P);
                            // The normal is turned towards the viewer's side for back faces, so
                            // the test below drops only points seen edge-on or from behind.
                            Vector3 N = sample.backFacing ? -sample.normal : sample.normal;
                            if (V.dot(N) > 0.00001)
                                D += ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f - sf);
                        }
                    } else if (sf != 0.0f) {
                        double df = sf > 0.0f ? light->diffuseFactor(P, sample.normal) * sf : 0.0;
                        // The cartoon style keeps the flat colour in D, without the light's
                        // colour, and gathers brightness in T; the bands after the loop combine
                        // the two.
                        if (style == MaterialCartoon) {
                            T += df;
                            D = C;
                        } else {
                            D += lc.modulated(C).scaled(df);
                        }
                    }
                }
                if ((flags & MaterialSpecularFlag) && sf != 0.0f) {
                    // Stays 1, an unchanged highlight, when there is no usable specular map or the
                    // lookup finds nothing.
                    float k = 1.0f;
                    if (flags & MaterialSpecularMapFlag)
                        if (ImageMap* map = UsableMap(m->specularMap())) {
                            int f = 0;
                            float value = 0.0f;
                            map->areaChannel(sample.uvMin.x, sample.uvMin.y, sample.uvMax.x, sample.uvMax.y, 3,
                                             time, &f, &value);
                            if (f)
                                k = value;
                        }
                    if (style == MaterialCartoon) {
                        ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
                        float r = light->specularColor(sample.eye, P, sample.normal, shininess, &white).r;
                        // Hard-edged highlight with a narrow soft rim between 0.23 and 0.25. At r
                        // = 0.24, c is 0.5, so with S.a at 0 and k at 1 the alpha becomes 0.5.
                        if (r > 0.25f) {
                            S = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
                        } else if (r >= 0.23f) {
                            double c = Clamp01((0.25 - r) * 50.0);
                            S = ColorRGBA(1.0f, 1.0f, 1.0f, static_cast<float>((c * S.a + (1.0 - c)) * k));
                        }
                    } else {
                        double s = sf * k * specularLevel;
                        if (s >= 0.0)
                            S += light->specularColor(sample.eye, P, sample.normal, shininess, nullptr).scaled(s);
                    }
                }
            }
            // Cartoon bands on the diffuse total.
            if (style == MaterialCartoon && (flags & MaterialDiffuseFlag)) {
                // The light band fades in between 0.75 and 0.76: T = 0.755 gives t = 0.5. From
                // 0.42 up to 0.75 the colour stays as it is.
                if (T >= 0.75) {
                    double t = 1.0 - Clamp01((0.76 - T) * 100.0);
                    D = Mix(D, TintTowardWhite(D, 0.5, 1.0), t);
                } else if (T < 0.42) {
                    bool haveMap = found && M.a > 0.0f;
                    if (!haveMap) {
                        // The dark band fades in below 0.42: T = 0.41 gives x = 0.5, and from 0.40
                        // down x is 1. Mapped colours have no such ramp and change at once.
                        double x = std::min((0.42 - T) * 50.0, 1.0);
                        D = Mix(D, CartoonShadeColor(D), x);
                    } else if (M.a >= 1.0f) {
                        D = CartoonShadeColor(M);
                    } else {
                        D = Mix(CartoonShadeColor(D), CartoonShadeColor(M), M.a);
                    }
                }
            }
        }
    }

    // Combine.
    ColorRGBA total = A + D;
    // The transparency map's value, which also weakens the highlight and the reflection; 1 without
    // a map.
    float w = 1.0f;
    // A shadow catcher's alpha is the gathered shadow alone; its transparency settings are not
    // consulted.
    if (style == MaterialShadowCatcher) {
        total.a = D.a;
    } else {
        bool mapped = false;
        if (flags & MaterialTransparencyMapFlag)
            if (ImageMap* map = UsableMap(m->transparencyMap())) {
                int f = 0;
                float value = 0.0f;
                map->areaChannel(sample.uvMin.x, sample.uvMin.y, sample.uvMax.x, sample.uvMax.y, 3, time, &f,
                                 &value);
                if (f) {
                    mapped = true;
                    // The map scales the material's opacity whether or not the transparency flag
                    // is set: transparency 0.2 and a map value of 0.5 give 0.4.
                    total.a = static_cast<float>((1.0 - m->transparency()) * value);
                    w = value;
                }
            }
        // Reached also when the map is usable but its lookup finds nothing.
        if (!mapped)
            total.a = (flags & MaterialTransparencyFlag) ? static_cast<float>(1.0 - m->transparency()) : 1.0f;
        if (mapped) {
            // S.a is left alone: AddHighlight works it out again from the scaled channels, and the
            // cartoon style uses it as the strength of the tint.
            S.r *= w;
            S.g *= w;
            S.b *= w;
        }
    }
    Premultiply(total);
    if (style == MaterialCartoon) {
        // The tint starts again from D, replacing the premultiplied colour and keeping only its
        // alpha.
        if (S.a > 0.0f)
            total = TintTowardWhite(D, S.a * specularLevel, total.a);
    } else {
        AddHighlight(total, S);
    }
    if (flags & MaterialReflectionMapFlag)
        if (ImageMap* map = UsableMap(m->reflectionMap())) {
            ColorRGBA E;
            // The reflection is added after premultiplying, so it shows at full strength on a
            // clear surface, and its luma raises the alpha: 0.2 with a grey reflection of 0.3
            // gives 0.5.
            if (LookupReflection(map, sample, time, &E)) {
                ColorRGBA R = E.scaled(m->reflectivity());
                total.r += R.r * w;
                total.g += R.g * w;
                total.b += R.b * w;
                total.a += Luma(R) * w;
            }
        }
    // Has to be last, since lights, highlight and reflection can together exceed 1.
    ClampToOne(total);
    result = total;
    return result;
}

// The group size is a template argument, so each count needs its own case, and raising kPlainGroup
// means adding one. Three samples are shaded as a pair and a single; a count outside 1 to 4 writes
// no results.
void ShadePlainGroup(const ShadePlan& plan, ShadeSample* const* samples, ColorRGBA* const* results, int count)
{
    switch (count) {
    case 4: ShadePlainSamples<4>(plan, samples, results); break;
    case 3:
        ShadePlainSamples<2>(plan, samples, results);
        ShadePlainSamples<1>(plan, samples + 2, results + 2);
        break;
    case 2: ShadePlainSamples<2>(plan, samples, results); break;
    case 1: ShadePlainSamples<1>(plan, samples, results); break;
    default: break;
    }
}
