// Scenes whose outputs the golden checks hold fixed and the benchmarks time:
// the demo project's scene, a scene of every material style with
// transparency and shadows, and a row of bevelled glyphs of a font.  Digests
// of images and meshes are FNV-1a over their exact bits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "document/DefaultsLibrary.h"
#include "scene/text/Font.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"

namespace golden {

// FNV-1a, 64 bits.
class Digest {
public:
    void add(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v)
    {
        add(&v, sizeof v);
    }
    void vector(const Vector3& v)
    {
        value(v.x);
        value(v.y);
        value(v.z);
    }
    std::string hex() const
    {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// The size and every pixel's colour bits.
inline std::string ImageDigest(RasterImage* image)
{
    Digest d;
    d.value(image->getWidth());
    d.value(image->getHeight());
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            ColorRGBA c;
            image->getPixelColor(x, y, &c);
            d.value(c.r);
            d.value(c.g);
            d.value(c.b);
            d.value(c.a);
        }
    return d.hex();
}

// Points, normals, texture points and every polygon with its lists.
inline void AddMesh(Digest& d, const MeshBuilder& mesh)
{
    d.value(mesh.pointCount());
    for (int i = 0; i < mesh.pointCount(); ++i)
        d.vector(mesh.point(i));
    d.value(mesh.normalCount());
    for (int i = 0; i < mesh.normalCount(); ++i)
        d.vector(mesh.normal(i));
    d.value(mesh.uvCount());
    for (int i = 0; i < mesh.uvCount(); ++i)
        d.vector(mesh.uv(i));
    d.value(mesh.polygonCount());
    PolygonCopy polygon;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        polygon.read(mesh, i);
        d.value(polygon.kind);
        d.value(polygon.part);
        d.value(polygon.smoothingGroup);
        d.value(polygon.count);
        d.add(polygon.vertices.data(), sizeof(int) * polygon.count);
        d.value(polygon.uvCount);
        d.add(polygon.uvs.data(), sizeof(int) * polygon.uvCount);
        d.value(polygon.normalCount);
        d.add(polygon.normals.data(), sizeof(int) * polygon.normalCount);
    }
}

// The defaults library, which the effect loads as it starts: scenes take
// the profiles they name and do not hold (the demo's "Bevel, Medium") from
// it, so every scene here is made with it in place, whatever ran before.
inline void EnsureDefaultsLibrary()
{
    rendertest::RegisterClassesOnce();
    if (!DefaultsLibrary())
        LoadDefaultsLibrary();
}

// The scene block of the demo project (the copy kept with the golden files,
// so that the example can change) read into the scene as the document reader
// reads it, going on after a command that fails (its artwork "load"
// line fails by design): true when the scene block was entered.
inline bool LoadDemoScene(SceneX* scene)
{
    std::string text = dmxtest::ReadFileText(dmxtest::TestDataPath("golden/demo.qrp"));
    size_t begin = text.find("begin SceneX");
    if (begin == std::string::npos)
        return false;
    EnsureDefaultsLibrary();
    rendertest::ResetProcessState();
    dmxtest::SceneEntry entry(scene);
    dmxtest::SceneTextInput input(&entry, text.substr(begin));
    if (!input.opened())
        return false;
    while (input.stream.hasInput() && input.stream.depth() > 0)
        if (input.stream.processNextCommand() == kSceneEnd)
            break;
    return scene->objectCount() > 0;
}

// The slab over its shadow catcher, with a sphere of every material style
// and a half-transparent pane in front of them.
struct StyleScene : rendertest::SlabScene {
    StyleScene()
    {
        const int styles[] = {MaterialStandard, MaterialAbsolute,  MaterialCartoon,
                              MaterialMatte,    MaterialWireframe, MaterialHiddenLine};
        int i = 0;
        for (int style : styles) {
            std::string name = "style" + std::to_string(style);
            MaterialX* m = material(name.c_str(), ColorRGBA(0.2f + 0.1f * i, 0.7f, 0.9f - 0.1f * i, 1), style);
            m->setSpecular(20.0, 0.6);
            ObjectP* ball = new ObjectP(&scene, ("ball" + std::to_string(style)).c_str());
            ball->setPrimitiveType(PrimitiveSphere);
            ball->setPrimVal1(22);
            ball->invalidate(RebuildMesh | BoundsStale);
            ball->transform().setTranslate(Vector3(-150 + 60 * i, 30, 110));
            ball->setMaterial(0, m->name(), true);
            ++i;
        }
        MaterialX* glass = material("glass", ColorRGBA(0.3f, 0.5f, 1.0f, 1));
        glass->setTransparency(0.5);
        glass->setFlag(MaterialTransparencyFlag, true);
        ObjectP* pane = square("pane", 0, 60, glass);
        pane->transform().setRotate(Vector3(-30, 0, 0));
        pane->transform().setTranslate(Vector3(40, 60, 150));
    }
};

// One object a glyph: the glyphs of codes first .. first + count - 1 of a
// TrueType font, 100 units an em, extruded with the defaults library's edge
// profile of the given name (depth and bevel of the default style).
struct GlyphRow {
    SceneX scene{"glyphs"};
    std::vector<ObjectX*> objects;
    long points = 0;
    bool loaded = false;

    GlyphRow(const char* fontPath, int first, int count, const char* profile = "Bevel, Medium")
    {
        EnsureDefaultsLibrary();
        new MaterialX(&scene, "defaultMtl");
        SceneItem* edge = CreateLibraryProfile(&scene, FindLibraryProfileIndex(profile));
        if (!edge)
            return;
        ObjectXStyle* style = new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
        style->setPerimProfile(edge->name());
        qrqrArray<unsigned short> codes(0, 16);
        for (int c = first; c < first + count; ++c)
            codes.append(static_cast<unsigned short>(c));
        Font font(0, kFontTrueType, "glyphs", fontPath, &codes);
        if (font.failed())
            return;
        for (int c = first; c < first + count; ++c) {
            std::string name = "glyph" + std::to_string(c);
            ProfileI* face = new ProfileI(&scene, (name + "Face").c_str());
            *face->curves() = font.outlineFor(c);
            face->curves()->scale(100.0);
            face->curves()->translate(70.0 * (c - first), 0.0);
            for (int l = 0; l < face->curves()->loops.count(); ++l) {
                const CompositeCurve2& loop = face->curves()->loops.item(l);
                for (int k = 0; k < loop.curves.count(); ++k)
                    points += loop.curves.item(k).pointCount();
            }
            ObjectX* o = new ObjectX(&scene, name.c_str());
            o->setFace(face->name());
            o->setStyle("defaultObjXStyle");
            objects.push_back(o);
        }
        loaded = true;
    }

    // Rebuilds every mesh at the quality (0 preview, 1 render).
    void build(int quality)
    {
        for (ObjectX* o : objects) {
            o->invalidate(RebuildMesh);
            o->mesh(quality, nullptr);
        }
    }
};

inline const char* DejaVuSansBold()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
inline const char* DejaVuSans()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace golden
