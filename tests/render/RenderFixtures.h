// Small scenes for the renderer tests: a camera, materials, lights and mesh
// objects made in code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "materials/Camera.h"
#include "materials/ImageMap.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/RenderSettings.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"
#include "tests/support/Screenshots.h"

namespace rendertest {

inline void RegisterClassesOnce()
{
    static bool done = false;
    if (!done) {
        RegisterMaterialClasses();
        RegisterObjectClasses();
        RegisterObjectXClasses();
        LightX::registerClass();
        done = true;
    }
}

// Process-wide state every test starts from.
inline void ResetProcessState()
{
    SetAbortCallback(nullptr, nullptr);
    SetAbortRequested(0, 0);
    setDraftMeshing(false);
    FlushImageCache();
    currentPreviewTime = 0.0;
}

// A scene with "defaultMtl" and a perspective "dflt_cam" looking from eye at target.
struct TestScene {
    SceneX scene{"scene"};
    CameraX* camera;
    MaterialX* defaultMaterial;

    TestScene(const Vector3& eye = Vector3(0, 0, 500), const Vector3& target = Vector3(0, 0, 0))
    {
        RegisterClassesOnce();
        ResetProcessState();
        camera = new CameraX(&scene, "dflt_cam");
        camera->setMode(CameraLookAt);
        camera->setEye(eye);
        camera->setTarget(target);
        camera->setClip(1.0, 10000.0);
        camera->setAspect(4.0 / 3.0);
        defaultMaterial = new MaterialX(&scene, "defaultMtl");
    }
    // The image cache refers to this scene's maps: it goes first.
    ~TestScene() { FlushImageCache(); }

    MaterialX* material(const char* name, const ColorRGBA& diffuse, int style = MaterialStandard)
    {
        MaterialX* m = new MaterialX(&scene, name);
        m->setDiffuse(diffuse);
        m->setStyle(style);
        return m;
    }

    LightX* light(const char* name, int type, const Vector3& rotate = Vector3(0, 0, 0),
                  const Vector3& translate = Vector3(0, 0, 0))
    {
        LightX* l = new LightX(&scene, name);
        l->setType(type);
        l->transform().setRotate(rotate);
        l->transform().setTranslate(translate);
        return l;
    }

    // A mesh object of quads and triangles (point indices), every face in slot 0.
    ObjectP* mesh(const char* name, const std::vector<Vector3>& points, const std::vector<std::vector<int>>& faces,
                  MaterialX* m = nullptr)
    {
        ObjectP* o = new ObjectP(&scene, name);
        PolyMesh& pm = o->polyMesh();
        for (const Vector3& p : points)
            pm.addPoint(p);
        for (const auto& f : faces)
            pm.addPolygon(0, 0, static_cast<int>(f.size()), f.data(), 0, nullptr, 0, nullptr, -1);
        o->invalidate(BoundsStale);
        if (m)
            o->setMaterial(0, m->name(), true);
        return o;
    }

    // One triangle facing +z at depth z.
    ObjectP* triangle(const char* name, double z, double size, MaterialX* m = nullptr, double dx = 0.0)
    {
        return mesh(name, {Vector3(-size + dx, -size, z), Vector3(size + dx, -size, z), Vector3(dx, size, z)},
                    {{0, 1, 2}}, m);
    }

    // A square in the plane z, facing +z.
    ObjectP* square(const char* name, double z, double half, MaterialX* m = nullptr)
    {
        return mesh(
            name,
            {Vector3(-half, -half, z), Vector3(half, -half, z), Vector3(half, half, z), Vector3(-half, half, z)},
            {{0, 1, 2, 3}}, m);
    }

    // A 100 x 100 square slab with a 40 x 40 hole, depth 20, lying in the
    // x-z plane from y = bottom to bottom + 20 and centred at (cx, cz).
    ObjectP* prismWithHole(const char* name, double cx, double bottom, double cz, MaterialX* m = nullptr)
    {
        std::vector<Vector3> pts;
        const double outer[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
        const double inner[4][2] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
        for (double y : {bottom, bottom + 20.0}) {
            for (auto& o : outer)
                pts.push_back(Vector3(cx + o[0], y, cz - o[1]));
            for (auto& i : inner)
                pts.push_back(Vector3(cx + i[0], y, cz - i[1]));
        }
        // Index of outer k / inner k on the bottom (b = 0) or top (b = 8).
        std::vector<std::vector<int>> faces;
        for (int k = 0; k < 4; ++k) {
            int k1 = (k + 1) % 4;
            faces.push_back({8 + k, 8 + k1, 8 + 4 + k1, 8 + 4 + k});  // top ring, facing +y
            faces.push_back({k, 4 + k, 4 + k1, k1});                  // bottom ring, facing -y
            faces.push_back({k, k1, 8 + k1, 8 + k});                  // outer wall
            faces.push_back({4 + k, 8 + 4 + k, 8 + 4 + k1, 4 + k1});  // inner wall
        }
        return mesh(name, pts, faces, m);
    }

    // The same slab as an extruded object: a 100 x 100 square face with a
    // 40 x 40 hole and the default style (depth 20), laid flat.
    ObjectX* extrudedSlab(const char* name, double cx, double bottom, double cz, MaterialX* m = nullptr)
    {
        if (!scene.findProfile("defaultProfileI"))
            new ProfileI(&scene, "defaultProfileI");
        if (!scene.findObjectStyle("defaultObjXStyle")) {
            // The default style: depth 20 with a straight side.
            ObjectXStyle* style = new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
            ProfileL* straight = new ProfileL(&scene, "straightSide");
            straight->curves()->loops.append(dmxtest::OpenRun({{0, 0}, {0, 100}}));
            style->setPerimProfile(straight->name());
        }
        std::string faceName = std::string(name) + "Face";
        ProfileI* face = new ProfileI(&scene, faceName.c_str());
        face->curves()->loops.append(dmxtest::ClosedLoop({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}));
        face->curves()->loops.append(dmxtest::ClosedLoop({{-20, -20}, {-20, 20}, {20, 20}, {20, -20}}));
        ObjectX* o = new ObjectX(&scene, name);
        o->setFace(faceName.c_str());
        o->setStyle("defaultObjXStyle");
        if (m)
            for (int slot = 0; slot < o->materialCount(true); ++slot)
                o->setMaterial(slot, m->name(), true);
        // The face lies in x-y with its front at z = 0 and the depth behind it.
        o->transform().setRotate(Vector3(-90, 0, 0));
        o->transform().setTranslate(Vector3(cx, bottom + 20.0, cz));
        return o;
    }
};

// The test scene: the slab with a hole 40 units above a 600 x 600 shadow
// catcher, a directional light from above and a camera at a slant.
struct SlabScene : TestScene {
    SceneObject* slab;
    ObjectP* plane;
    LightX* sun;

    explicit SlabScene(const Vector3& offset = Vector3(0, 0, 0), bool extruded = false)
        : TestScene(offset + Vector3(0, 330, 260), offset)
    {
        camera->setLens(35.0);
        MaterialX* catcher = material("catcher", ColorRGBA(0.8f, 0.8f, 0.8f, 1), MaterialShadowCatcher);
        MaterialX* orange = material("orange", ColorRGBA(0.9f, 0.5f, 0.1f, 1));
        if (extruded)
            slab = extrudedSlab("slab", offset.x, offset.y + 40, offset.z, orange);
        else
            slab = prismWithHole("slab", offset.x, offset.y + 40, offset.z, orange);
        plane = new ObjectP(&scene, "ground");
        plane->setPrimitiveType(PrimitivePlane);
        plane->setPrimVal1(600);
        plane->setPrimVal2(600);
        plane->invalidate(RebuildMesh | BoundsStale);
        plane->transform().setRotate(Vector3(-90, 0, 0));
        plane->transform().setTranslate(offset);
        plane->setMaterial(0, catcher->name(), true);
        sun = light("sun", LightDirectional, Vector3(-62, -30, 0));
        sun->setShadow(true);
        LightX* fill = light("fill", LightAmbient);
        fill->setIntensity(0.3);
    }
};

inline RenderSettings SmallSettings(int w, int h, int samples = 1)
{
    RenderSettings s;
    s.width = w;
    s.height = h;
    s.windowRight = w - 1;
    s.windowTop = h - 1;
    s.samplesPerAxis = static_cast<unsigned char>(samples);
    return s;
}

inline ColorRGBA Pixel(RasterImage* image, int x, int y)
{
    ColorRGBA c;
    image->getPixelColor(x, y, &c);
    return c;
}

// Writes the image as a Targa a person can open (bytes B, G, R, A).  The
// rows go in as the image holds them, bottom line first: that is the order
// in which image viewers show the writer's files upright.
inline std::string WriteTarga(RasterImage* image, const char* stem)
{
    int w = image->getWidth(), h = image->getHeight();
    RasterImage copy(w, h, PIXEL_RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char p[4];
            image->getPixelRGBA(x, y, p);
            unsigned char q[4] = {p[2], p[1], p[0], p[3]};
            copy.setPixelRGBA(x, y, q);
        }
    const std::string path = dmxtest::ScreenshotFile(std::string("dmx_render_") + stem + ".tga");
    copy.writeTarga(path.c_str(), 1.0);
    return path;
}

}  // namespace rendertest
