// New default scenes and the camera, lens and light presets.
#include "document/NewScene.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "document/DefaultsLibrary.h"
#include "document/SceneMerge.h"
#include "document/SlotCount.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneX.h"

namespace {

// These go to the camera and light setters as plain ints, so the numbers must stay in step with
// what those setters accept.
enum { kPerspective = 0, kOrthographic = 1 };
enum { kLightPoint = 0, kLightDirectional = 1, kLightSpot = 2, kLightAmbient = 3 };
enum { kFalloffNone = 3 };

// One row of light settings. With rotate false the angles are ignored and the light keeps the
// rotation it has; disable can switch a light off but a false value does not switch it on.
struct LightDefault {
    const char* name;
    int type;
    float r, g, b;
    double intensity;
    bool rotate;
    double rx, ry, rz;
    bool disable;
};

// A row's index is also the light's index in the scene's list, so the order matters. Mode 1 uses
// rows 0 to 2. Lights 4 to 6 share the same settings and start disabled.
const LightDefault kLights[7] = {
    {"Ambient", kLightAmbient, 0.099992f, 0.099992f, 0.099992f, 1.0, false, 0, 0, 0, false},
    {"Light 1", kLightDirectional, 1, 1, 1, 1.0, true, -38.1, -42.2, 0, false},
    {"Light 2", kLightDirectional, 1, 0.87f, 0.698f, 0.8, true, 48.38, 94.154, 0, false},
    {"Light 3", kLightDirectional, 1, 0.71f, 0.63f, 0.3, true, 10.588, -170, 0, false},
    {"Light 4", kLightDirectional, 0.39215f, 0.333f, 0.25882f, 0.8, true, 0, 180, 0, true},
    {"Light 5", kLightDirectional, 0.39215f, 0.333f, 0.25882f, 0.8, true, 0, 180, 0, true},
    {"Light 6", kLightDirectional, 0.39215f, 0.333f, 0.25882f, 0.8, true, 0, 180, 0, true}};

// The eye position, its distance from the origin, and the two tumble angles in degrees. The
// distance is stored, not computed, so it must be changed along with the eye: preset 4 has the eye
// at (300, 500, 500), and the root of 90000 + 250000 + 250000 is about 768.
struct CameraPreset {
    double ex, ey, ez, distance, left, up;
    bool frame;
};
// Presets 0 to 3 look along an axis and 4 to 7 from a corner, with a negative up angle where the
// eye is above the target. Preset 8 sits close, at 9 units, and is not framed.
const CameraPreset kCameraPresets[9] = {{0, 0, 500, 500, 0, 0, true},
                                        {500, 0, 0, 500, 90, 0, true},
                                        {-500, 0, 0, 500, -90, 0, true},
                                        {0, 500, 0, 500, 0, -90, true},
                                        {300, 500, 500, 768, 30, -20, true},
                                        {300, -500, 500, 768, 30, 20, true},
                                        {-300, 500, 500, 768, -30, -20, true},
                                        {-300, -500, 500, 768, -30, 20, true},
                                        {0, 0, 9, 9, 0, 0, false}};

}  // namespace

// May be called on a scene whose lights were deleted or reordered: rows go to whatever light holds
// the index, regardless of its name. Any mode other than 1 covers all seven rows.
void ApplyDefaultLightSettings(SceneX* scene, int mode)
{
    if (!scene)
        return;
    int last = mode == 1 ? 2 : 6;
    // Only the lights that exist are set.
    for (int i = 0; i <= last && i < scene->lightCount(); ++i) {
        LightX* light = static_cast<LightX*>(scene->light(i));
        if (!light)
            continue;
        const LightDefault& d = kLights[i];
        light->setType(d.type);
        light->setFalloff(kFalloffNone);
        light->setColor(ColorRGBA(d.r, d.g, d.b, 1));
        light->setIntensity(d.intensity);
        if (d.rotate)
            light->transform().setRotate(Vector3(d.rx, d.ry, d.rz));
        // The qualified call runs SceneNode's own setFlags even if a derived class overrides it.
        if (d.disable)
            static_cast<SceneNode*>(light)->SceneNode::setFlags(1, kNodeDisabled);
    }
}

// The lights are made first and then set by list index, so names and settings match up only in a
// scene that had no lights before. With mode 1, three lights are made and rows 0 to 2 applied;
// otherwise seven and rows 0 to 6.
void CreateDefaultLights(SceneX* scene, int mode)
{
    if (!scene)
        return;
    int count = mode == 1 ? 3 : 7;
    for (int i = 0; i < count; ++i)
        Made(new LightX(scene, kLights[i].name));
    ApplyDefaultLightSettings(scene, mode == 1 ? 1 : 0);
}

void ApplyCameraPreset(Camera* camera, int preset)
{
    if (!camera || preset < 0 || preset > 8)
        return;
    const CameraPreset& p = kCameraPresets[preset];
    camera->setTarget(Vector3(0, 0, 0));
    camera->setEye(Vector3(p.ex, p.ey, p.ez));
    camera->setDistance(p.distance);
    camera->setTumbleLeftRight(p.left);
    camera->setTumbleUpDown(p.up);
    camera->setRoll(0);
    // Framing follows the setters so that it starts from the preset's view. Preset 8 skips it and
    // keeps its eye at (0, 0, 9).
    if (p.frame)
        camera->frameAll(0.1);
}

// The preset number is also stored as the lens type text, which ApplyLensSetting can read back:
// preset 3 stores "3" and sets a 50 mm lens, and "3" leads here again.
void ApplyLensPreset(Camera* camera, int preset)
{
    if (!camera || preset < 0 || preset > 6)
        return;
    char text[8];
    std::snprintf(text, sizeof text, "%d", preset);
    camera->setLensType(text);
    static const double lenses[7] = {0, 12, 28, 50, 85, 200, 1000};
    // The orthographic preset returns before setLens, so the 0 that opens the lens table is a
    // placeholder that keeps the indexes aligned.
    if (preset == 0) {
        camera->setProjection(kOrthographic);
        camera->setAperture(200);
        return;
    }
    camera->setProjection(kPerspective);
    camera->setAperture(35);
    camera->setLens(lenses[preset]);
}

namespace {
// The leading digits of a text as a decimal integer; 0 when there are none.
int LeadingInteger(const char* text)
{
    long value = 0;
    // Reading stops at the first character that is not a digit: "85mm" gives 85, "12.5" gives 12,
    // and "-5" or an empty text gives 0. The cast is needed because isdigit is undefined for
    // negative char values.
    for (const char* p = text; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > 1000000000)
            break;
    }
    return static_cast<int>(value);
}
}  // namespace

// "#35" gives a perspective lens of 35 and keeps the whole text as the lens type. Without the '#'
// the number is a preset index, not a focal length: "3" means 50 mm, "50" is out of range and
// changes nothing, and a text without leading digits applies preset 0, the orthographic one.
void ApplyLensSetting(Camera* camera, const char* text)
{
    if (!camera || !text)
        return;
    if (text[0] == '#') {
        camera->setProjection(kPerspective);
        camera->setAperture(35);
        camera->setLens(LeadingInteger(text + 1));
        camera->setLensType(text);
        return;
    }
    ApplyLensPreset(camera, LeadingInteger(text));
}

void GiveDefaultBevel(SceneX* scene, ObjectXStyle* style)
{
    // The style is tested first so that a null one does not leave an unused profile in the scene.
    // Both edges then refer to the same profile by its name in the scene, which is read from the
    // new item instead of being assumed.
    SceneItem* bevel = style ? CreateLibraryProfile(scene, FindLibraryProfileIndex("Bevel, Medium")) : nullptr;
    if (bevel) {
        style->setPerimProfile(bevel->name());
        style->setHoleProfile(bevel->name());
    }
}

SceneX* NewDefaultScene(const char* name, unsigned char withBevelProfile)
{
    SceneX* scene = Made(new SceneX(name ? name : "Untitled"));
    // From here on an exception must not leak the half-built scene: the handler deletes it and
    // passes the exception on, so the caller gets a complete scene or none.
    try {
        for (int i = 0; i < SetSlotCount; ++i) {
            char groupName[64];
            std::snprintf(groupName, sizeof groupName, "%s%d", "|DIMEN_GROUP", i);
            Made(new Group(scene, groupName));
        }
        CameraX* dflt = Made(new CameraX(scene, "dflt_cam"));
        dflt->setTarget(Vector3(0, 0, 0));
        dflt->setEye(Vector3(300, 200, 300));
        // The eye is written twice, to the camera and to its stored transform; change both
        // together. PreviewCamera does the same.
        dflt->storedTransform().setTranslate(Vector3(300, 200, 300));
        dflt->setProjection(kPerspective);
        dflt->setFieldOfView(50);
        dflt->setClip(0.1, 10000);
        CameraX* profile = Made(new CameraX(scene, "profile_cam"));
        // The profile camera looks from the front with the orthographic lens; the lighting camera
        // below takes the close, unframed preset 8 with the 85 mm lens.
        ApplyCameraPreset(profile, 0);
        ApplyLensPreset(profile, 0);
        CameraX* lighting = Made(new CameraX(scene, "lighting_cam"));
        ApplyCameraPreset(lighting, 8);
        ApplyLensPreset(lighting, 4);
        MaterialX* material = Made(new MaterialX(scene, "defaultMtl"));
        material->setBuiltIn(true);
        ObjectXStyle* style = Made(new ObjectXStyle(scene, "defaultObjXStyle", StyleAllParts));
        style->setBuiltIn(true);
        if (withBevelProfile)
            GiveDefaultBevel(scene, style);
        CreateDefaultLights(scene, 0);
    } catch (...) {
        delete scene;
        throw;
    }
    return scene;
}

// ---- Thumbnail scenes -------------------------------------------------------------------------

namespace {

// "dflt_cam" aimed from the eye at the origin.
CameraX* PreviewCamera(SceneX* scene, const Vector3& eye, int projection)
{
    CameraX* camera = Made(new CameraX(scene, "dflt_cam"));
    camera->setTarget(Vector3(0, 0, 0));
    camera->setEye(eye);
    camera->storedTransform().setTranslate(eye);
    camera->setProjection(projection);
    camera->setFieldOfView(50);
    camera->setClip(0.1, 10000);
    return camera;
}

// Copies of the source's enabled lights, in its order.
void CopyEnabledLights(SceneX* scene, SceneX* source)
{
    for (int i = 0; i < source->lightCount(); ++i) {
        LightX* light = static_cast<LightX*>(source->light(i));
        if (light && light->isEnabled())
            Made(new LightX(scene, light->name(), light));
    }
}

// A built-in "defaultMtl" of the given grey, under the name NewDefaultScene uses.
MaterialX* KeptMaterial(SceneX* scene, float grey)
{
    MaterialX* material = Made(new MaterialX(scene, "defaultMtl"));
    material->setBuiltIn(true);
    material->setDiffuse(ColorRGBA(grey, grey, grey, 1));
    return material;
}

}  // namespace

void CreateDirectionPreviewLights(SceneX* scene)
{
    if (!scene)
        return;
    LightX* ambient = Made(new LightX(scene, "Ambient"));
    ambient->setType(kLightAmbient);
    ambient->setFalloff(kFalloffNone);
    ambient->setColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1));
    ambient->setIntensity(1.0);
    LightX* key = Made(new LightX(scene, "Light 1"));
    key->setType(kLightDirectional);
    key->setFalloff(kFalloffNone);
    key->setColor(ColorRGBA(1, 1, 1, 1));
    key->setIntensity(1.0);
    // The same quarter turn about x that NewDirectionPreviewScene gives its arrow; keep the two
    // alike.
    key->transform().setRotate(Vector3(-90, 0, 0));
}

SceneX* NewBallPreviewScene(const char* name, SceneX* lightSource)
{
    SceneX* scene = Made(new SceneX(name ? name : "renderBalls"));
    try {
        CameraX* camera = PreviewCamera(scene, Vector3(0, 0, 300), kOrthographic);
        if (lightSource)
            CopyEnabledLights(scene, lightSource);
        else
            CreateDefaultLights(scene, 1);
        SceneItem* sphere = LibraryObject("sphere");
        ObjectP* ball = nullptr;
        // The library hands out a general item, so its type tag is checked before the cast.
        // Without a usable sphere the scene is still returned, with its camera, lights and
        // material.
        if (sphere && std::strcmp(sphere->typeTag(), "ObjectP") == 0)
            ball = Made(new ObjectP(scene, "ball", static_cast<ObjectP*>(sphere)));
        Made(new MaterialX(scene, "ballMtl"));
        if (ball)
            ball->setMaterial(0, "ballMtl", true);
        // Framing waits until the ball exists, so that it is part of what is framed.
        camera->frameAll(0.1);
    } catch (...) {
        delete scene;
        throw;
    }
    return scene;
}

SceneX* NewDirectionPreviewScene(const char* name, SceneX* lightSource)
{
    SceneX* scene = Made(new SceneX(name ? name : "direction"));
    try {
        CameraX* camera = PreviewCamera(scene, Vector3(0, 0, 100), kOrthographic);
        // The view has a fixed width and is not framed, so the arrow keeps its size in the
        // picture.
        camera->setOrthoWidth(125);
        if (lightSource)
            CopyEnabledLights(scene, lightSource);
        else
            CreateDirectionPreviewLights(scene);
        Made(new Group(scene, "parent"));
        SceneItem* icon = LibraryObject("directionIcon");
        if (icon && std::strcmp(icon->typeTag(), "ObjectP") == 0) {
            ObjectP* arrow = Made(new ObjectP(scene, "arrow", static_cast<ObjectP*>(icon)));
            arrow->setParent("parent");
            Box3 bounds;
            arrow->localBounds(&bounds, 0);
            // The pivot is 10 units above the centre of the bounds, and the translation is its
            // negative, which brings the pivot to the point the camera aims at. Bounds centred on
            // (0, 20, 0) give an origin of (0, 30, 0) and a translation of (0, -30, 0).
            Vector3 origin = bounds.center() + Vector3(0, 10, 0);
            arrow->transform().setOrigin(origin);
            arrow->transform().setTranslate(Vector3(-origin.x, -origin.y, -origin.z));
            arrow->transform().setRotate(Vector3(-90, 0, 0));
        }
        KeptMaterial(scene, 0.5f);
    } catch (...) {
        delete scene;
        throw;
    }
    return scene;
}

SceneX* NewStylePreviewScene(const char* name, SceneX* lightSource)
{
    SceneX* scene = Made(new SceneX(name ? name : "oStyleScene"));
    try {
        CameraX* camera = Made(new CameraX(scene, "dflt_cam"));
        // The view is set by hand. Eye and tumble angles equal camera preset 4, and lens type,
        // lens and aperture equal lens preset 5, but ApplyCameraPreset would also move the target
        // to the origin and frame the scene, losing this fixed view.
        camera->setTarget(Vector3(8.294476, 8.294476, 8.294476));
        camera->setEye(Vector3(300, 500, 500));
        camera->storedTransform().setTranslate(Vector3(300, 500, 500));
        camera->setLensType("5");
        camera->setProjection(kPerspective);
        camera->setAspect(1.919003);
        camera->setLens(200);
        camera->setAperture(35);
        camera->setDistance(355.455464);
        camera->setTumbleLeftRight(30);
        camera->setTumbleUpDown(-20);
        camera->setClip(0.1, 10000);
        camera->setOrthoWidth(235.580179);
        if (lightSource)
            CopyEnabledLights(scene, lightSource);
        else
            CreateDefaultLights(scene, 0);
        Made(new Group(scene, "parent"));
        SceneItem* sample = LibraryObject("defaultObjXStyleObject");
        if (sample && std::strcmp(sample->typeTag(), "ObjectX") == 0) {
            // Copied with the face profile and the style it names, so that
            // the sample has its shape in this scene.
            SceneItem* copy = CopyItemToScene(scene, sample, 2, "oStyleObject");
            // A missing sample is merely left out, but a copy that fails or has another type
            // counts as lack of memory; the throw lands in the handler below, which deletes the
            // scene.
            if (!copy || std::strcmp(copy->typeTag(), "ObjectX") != 0)
                ThrowOutOfMemory();
            ObjectX* object = static_cast<ObjectX*>(copy);
            object->setParent("parent");
            Box3 bounds;
            object->localBounds(&bounds, 0);
            // Here the pivot is the centre of the bounds itself, without the 10 units added for
            // the arrow.
            Vector3 origin = bounds.center();
            object->transform().setOrigin(origin);
            object->transform().setTranslate(Vector3(-origin.x, -origin.y, -origin.z));
        }
        KeptMaterial(scene, 0.8f);
    } catch (...) {
        delete scene;
        throw;
    }
    return scene;
}
