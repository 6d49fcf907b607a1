// Test helpers for extruded objects: a scene with the classes registered and
// the built-in items made, outlines made of straight pieces, and checks of
// built meshes (closed after welding, enclosed volume, cap areas).
#pragma once

#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using dmxtest::ClosedLoop;
using dmxtest::OpenRun;
using dmxtest::Outline;

// Corners run counterclockwise from the lower left. Side 2 gives a SignedArea of 4, or -4 when
// clockwise.
inline Outline Square(double cx, double cy, double side, bool clockwise = false)
{
    double h = side / 2.0;
    Outline s = {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}};
    if (clockwise)
        std::reverse(s.begin(), s.end());
    return s;
}

// Points run counterclockwise from (cx + r, cy), and the first is not repeated at the end. The
// area is that of the inscribed polygon: r = 1 with n = 4 gives 2, not pi, so expected volumes
// should come from SignedArea.
inline Outline Circle(double cx, double cy, double r, int n)
{
    Outline c;
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n;
        c.push_back(Vector2(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return c;
}

// Shoelace sum, where the modulo joins the last point to the first. Counterclockwise outlines give
// a positive area, and an empty one gives 0.
inline double SignedArea(const Outline& p)
{
    double s = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2.0;
}

inline qrqrArray<Vector2> ToArray(const Outline& p)
{
    qrqrArray<Vector2> a(0, 10);
    for (const Vector2& v : p)
        a.append(v);
    return a;
}

inline Outline FromArray(const qrqrArray<Vector2>& a)
{
    Outline p;
    for (int i = 0; i < a.count(); ++i)
        p.push_back(a.item(i));
    return p;
}

// Properties of a built mesh.
struct MeshReport {
    bool closed = true;  // every edge twice, once each way
    int badEdges = 0;
    double volume = 0.0;  // sum of p0 . (p1 x p2) / 6 over fan triangles
    bool finite = true;
    int frontFaces = 0;
    int backFaces = 0;
    double frontArea = 0.0;
    double backArea = 0.0;
};

// Gives points at the same place one number, counts directed edges between those numbers, and
// splits each face into a fan from its first vertex for volume and area. Every face needs at least
// one vertex. The volume is positive when faces wind counterclockwise seen from outside, and it is
// independent of the origin only if the mesh is closed.
inline MeshReport Inspect(const PolyMesh& mesh, double frontZ, double backZ)
{
    MeshReport r;
    // Weld positions within 1e-4.
    std::map<std::tuple<long long, long long, long long>, int> cells;
    std::vector<int> weld(mesh.pointCount());
    for (int i = 0; i < mesh.pointCount(); ++i) {
        const Vector3& p = mesh.point(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            r.finite = false;
        // Rounds to a grid of 1e-4: 1.00002 and 1.00004 both become 10000 and share a cell.
        auto key = std::make_tuple(std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4));
        auto it = cells.find(key);
        if (it == cells.end())
            it = cells.emplace(key, static_cast<int>(cells.size())).first;
        weld[i] = it->second;
    }
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < mesh.polygonCount(); ++f) {
        const MeshFace& face = mesh.face(f);
        int n = face.count;
        for (int k = 0; k < n; ++k) {
            int a = weld[face.vertexIndices[k]];
            int b = weld[face.vertexIndices[(k + 1) % n]];
            // An edge whose ends weld together has no length and is left out.
            if (a != b)
                edges[{a, b}] += 1;
        }
        const Vector3& p0 = mesh.point(face.vertexIndices[0]);
        double area = 0.0;
        Vector3 normal;
        for (int k = 1; k + 1 < n; ++k) {
            const Vector3& p1 = mesh.point(face.vertexIndices[k]);
            const Vector3& p2 = mesh.point(face.vertexIndices[k + 1]);
            r.volume += p0.dot(p1.cross(p2)) / 6.0;
            Vector3 c = (p1 - p0).cross(p2 - p0);
            // The cross products are added with their signs, so the sum points the right way even
            // if some fan triangles of a concave face turn over.
            normal += c;
            area += c.length() / 2.0;
        }
        normal = NormalizeVector3(normal);
        bool flat = true;
        for (int k = 0; k < n; ++k)
            flat = flat && std::fabs(mesh.point(face.vertexIndices[k]).z - p0.z) < 1e-9;
        // A cap must lie in the plane and also face outwards; a face in the front plane that looks
        // backwards is not counted.
        if (flat && std::fabs(p0.z - frontZ) < 1e-9 && normal.z > 0.999) {
            ++r.frontFaces;
            r.frontArea += area;
        }
        if (flat && std::fabs(p0.z - backZ) < 1e-9 && normal.z < -0.999) {
            ++r.backFaces;
            r.backArea += area;
        }
    }
    for (const auto& e : edges) {
        auto back = edges.find({e.first.second, e.first.first});
        // Two faces that run along an edge in the same direction give a count of 2 and fail, as
        // does an edge without its reverse. Directed edges are counted, so a lone triangle has 3
        // bad edges.
        if (e.second != 1 || back == edges.end() || back->second != 1) {
            r.closed = false;
            ++r.badEdges;
        }
    }
    return r;
}

// Registers the classes once for the suite, and gives each test its own scene with the default
// items. The helpers add profiles, styles and objects to that scene under fresh names.
class ObjectXTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterMaterialClasses();
        RegisterObjectClasses();
        RegisterObjectXClasses();
    }

    ObjectXTest() : scene("test")
    {
        defaultMaterial = new MaterialX(&scene, "defaultMtl");
        defaultStyle = new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
        defaultMaterial->setBuiltIn(true);
        defaultStyle->setBuiltIn(true);
        new ProfileI(&scene, "defaultProfileI");
        setDraftMeshing(false);
        // The test's own profile frame, whatever others read or set.
        SetCurrentProfileFrameState(&profileFrames);
    }
    // This body runs before the members are destroyed, so the current frame state is cleared while
    // profileFrames still exists.
    ~ObjectXTest() override { SetCurrentProfileFrameState(nullptr); }

    // One counter serves all stems, giving for example "face1" and then "style2". Names must
    // differ because styles and objects refer to profiles by name.
    std::string unique(const char* stem) { return stem + std::to_string(++counter); }

    // A face profile made of closed loops.
    ProfileI* face(const std::vector<Outline>& loops)
    {
        ProfileI* p = new ProfileI(&scene, unique("face").c_str());
        for (const Outline& l : loops)
            p->curves()->loops.append(ClosedLoop(l));
        return p;
    }

    // A library bevel profile made of one open run.
    ProfileL* bevel(const Outline& run)
    {
        ProfileL* p = new ProfileL(&scene, unique("bevel").c_str());
        p->curves()->loops.append(OpenRun(run));
        return p;
    }

    // A null bevelProfile leaves the perimeter profile unset.
    ObjectXStyle* style(Profile* bevelProfile, double depth = 20.0, int parts = StyleAllParts)
    {
        ObjectXStyle* s = new ObjectXStyle(&scene, unique("style").c_str(), parts);
        s->setDepth(depth);
        if (bevelProfile)
            s->setPerimProfile(bevelProfile->name());
        return s;
    }

    // Only the names are handed on, so the face and the style should be in this scene.
    ObjectX* object(Profile* f, ObjectXStyle* s)
    {
        ObjectX* o = new ObjectX(&scene, unique("object").c_str());
        o->setFace(f->name());
        o->setStyle(s->name());
        return o;
    }

    ProfileFrameState profileFrames;
    SceneX scene;
    MaterialX* defaultMaterial = nullptr;
    ObjectXStyle* defaultStyle = nullptr;
    int counter = 0;
};

inline const Outline kStraight = {{0, 0}, {0, 100}};
// Moves out by 10 while going 10 along, which is 45 degrees, and comes back the same way over the
// last 10.
inline const Outline kBevel45 = {{0, 0}, {10, 10}, {10, 90}, {0, 100}};
