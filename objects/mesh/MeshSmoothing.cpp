// Vertex normals by crease angle, smoothing groups, the back-to-front face
// order, fan splitting and part extraction.
#include "objects/mesh/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

struct CornerRecord {
    int point;
    int face;
    int corner;
    bool done;
};

// Unit normals this close face one way (within about a millionth of a
// radian).
constexpr double kSameDirection = 1.0 - 1e-12;

// The most faces at a point a corner of a face that draws nothing weighs (see
// shadeFacesThatDrawNothing).
constexpr int kFacesWeighed = 64;

double CreaseThreshold(double angle)
{
    if (angle < 0.0)
        angle = 89.9;
    return std::cos(angle * 0.01745329278);
}

// A normal for a face without a plane (its corners on one line, or all at
// one place), which draws nothing but is written with its corners: across
// its line, or up.
Vector3 LineNormal(const Vector3* corners, int n)
{
    const Vector3 along = LineOfCorners(corners, n);
    if (!(along.lengthSquared() > 0.0) || !std::isfinite(along.lengthSquared()))
        return Vector3(0.0, 0.0, 1.0);
    Vector3 axis = std::fabs(along.z) <= std::fabs(along.x) && std::fabs(along.z) <= std::fabs(along.y)
                       ? Vector3(0.0, 0.0, 1.0)
                       : Vector3(1.0, 0.0, 0.0);
    return NormalizeVector3(along.cross(axis).cross(along));
}

}  // namespace

class PolyMeshAccess {
public:
    // Every face's normal, and whether it draws anything: a face that does not (its corners on
    // one line but for the rounding of their places, see OnOneLine) keeps a normal of its own,
    // its plane's or one across its line, but takes no part in its neighbours' smoothing or
    // smoothing groups.  A piece of a split face has its face's plane.
    static void faceNormals(const PolyMesh& mesh, std::vector<Vector3>& normals, std::vector<char>& draws)
    {
        normals.resize(static_cast<size_t>(mesh.faces_.count()));
        draws.resize(normals.size());
        std::vector<Vector3> corners;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            // The plane of PolyMesh::polygonPlane, without a list per face.
            const MeshFace& f = mesh.faces_.item(i);
            corners.resize(static_cast<size_t>(f.count > 0 ? f.count : 0));
            for (int k = 0; k < f.count; ++k)
                corners[static_cast<size_t>(k)] = mesh.points_.at(f.vertexIndices[k]);
            Plane3 plane;
            if (const Vector3* shared = mesh.facePlane(i))
                plane.normal = *shared;
            else if (f.count >= 3)
                plane.setFromPolygon(corners.data(), f.count, Vector3(0.0, 0.0, 0.0), f.rounding);
            const bool planar = plane.normal.lengthSquared() > 0.0;
            normals[static_cast<size_t>(i)] = planar ? plane.normal : LineNormal(corners.data(), f.count);
            draws[static_cast<size_t>(i)] = planar && !OnOneLine(corners.data(), f.count, f.rounding);
        }
    }

    // A face that draws nothing (its corners on one line but for their rounding) is not seen:
    // each of its corners takes the normal the faces that draw give its point, those of the
    // face that shares most of its points where several do (the face whose edge it lies
    // along); a corner no such face meets takes the mean of the normals its other corners took,
    // and a face none of whose corners any such face meets keeps its own normal.
    static void shadeFacesThatDrawNothing(PolyMesh& mesh, const std::vector<CornerRecord>& records,
                                          const std::vector<Vector3>& faceNormal, const std::vector<char>& draws)
    {
        // The drawing corners weighed at a point (the first kFacesWeighed of them: a point
        // thousands of faces meet costs no more than one a few meet).
        auto weighedAt = [&records, &draws](int point, auto visit) {
            auto r = std::lower_bound(records.begin(), records.end(), point,
                                      [](const CornerRecord& c, int p) { return c.point < p; });
            for (int weighed = 0; r != records.end() && r->point == point && weighed < kFacesWeighed; ++r)
                if (draws[static_cast<size_t>(r->face)]) {
                    ++weighed;
                    visit(*r);
                }
        };
        std::unordered_map<int, int> shared;     // the face's points each drawing face meets
        std::unordered_map<int, int> lastPoint;  // the point a face was last counted at
        std::vector<int> points;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            MeshFace& f = mesh.faces_.item(i);
            if (draws[static_cast<size_t>(i)] || f.count <= 0 || !f.normalIndices || f.normalIndices[0] >= 0)
                continue;
            points.assign(f.vertexIndices, f.vertexIndices + f.count);
            std::sort(points.begin(), points.end());
            points.erase(std::unique(points.begin(), points.end()), points.end());
            shared.clear();
            lastPoint.clear();
            for (int point : points)
                weighedAt(point, [&](const CornerRecord& r) {
                    auto [at, added] = lastPoint.emplace(r.face, point);
                    if (added || at->second != point) {
                        at->second = point;
                        ++shared[r.face];
                    }
                });
            Vector3 taken(0.0, 0.0, 0.0);
            bool any = false;
            for (int k = 0; k < f.count; ++k) {
                int best = -1, bestShared = 0;
                weighedAt(f.vertexIndices[k], [&](const CornerRecord& r) {
                    if (shared[r.face] > bestShared) {
                        bestShared = shared[r.face];
                        best = mesh.faces_.item(r.face).normalIndices[r.corner];
                    }
                });
                f.normalIndices[k] = best;
                if (best >= 0) {
                    taken = taken + NormalizeVector3(mesh.normals_.item(best), nullptr);
                    any = true;
                }
            }
            int own = -1;
            for (int k = 0; k < f.count; ++k) {
                if (f.normalIndices[k] >= 0)
                    continue;
                if (own < 0)
                    own = mesh.normals_.append(
                        any && taken.lengthSquared() > 1e-12 ? taken : faceNormal[static_cast<size_t>(i)]);
                f.normalIndices[k] = own;
            }
        }
    }

    // Every corner of every face, ordered by point, then corner position,
    // then face.  The corners are walked by position (first corners of all
    // faces in face order, then second corners ...) and placed by a counting
    // sort on the point, which keeps the walk's order within a point.  Point
    // numbers outside the mesh fall back to a comparison sort.
    static void cornerRecords(const PolyMesh& mesh, std::vector<CornerRecord>& records)
    {
        int points = mesh.points_.count();
        std::vector<size_t> start(static_cast<size_t>(points) + 1, 0);
        std::vector<int> active;
        bool inRange = true;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            const MeshFace& f = mesh.faces_.item(i);
            if (f.count > 0)
                active.push_back(i);
            for (int k = 0; k < f.count && inRange; ++k) {
                int p = f.vertexIndices[k];
                inRange = p >= 0 && p < points;
                if (inRange)
                    ++start[static_cast<size_t>(p) + 1];
            }
        }
        records.clear();
        if (!inRange) {
            for (int i = 0; i < mesh.faces_.count(); ++i) {
                const MeshFace& f = mesh.faces_.item(i);
                for (int k = 0; k < f.count; ++k)
                    records.push_back(CornerRecord{f.vertexIndices[k], i, k, false});
            }
            std::sort(records.begin(), records.end(), [](const CornerRecord& a, const CornerRecord& b) {
                if (a.point != b.point)
                    return a.point < b.point;
                if (a.corner != b.corner)
                    return a.corner < b.corner;
                return a.face < b.face;
            });
            return;
        }
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        records.resize(start.back());
        for (int k = 0; !active.empty(); ++k) {
            size_t kept = 0;
            for (int i : active) {
                const MeshFace& f = mesh.faces_.item(i);
                int p = f.vertexIndices[k];
                records[start[static_cast<size_t>(p)]++] = CornerRecord{p, i, k, false};
                if (f.count > k + 1)
                    active[kept++] = i;
            }
            active.resize(kept);
        }
    }
};

int PolyMesh::smoothNormals(double creaseAngle, bool smoothAll)
{
    double threshold = CreaseThreshold(creaseAngle);
    for (int i = 0; i < faces_.count(); ++i) {
        MeshFace& f = faces_.item(i);
        if (f.count <= 0)
            continue;
        if (!f.normalIndices)
            f.normalIndices = pool_.allocate(f.vertexIndices, f.count);
        for (int k = 0; k < f.count; ++k)
            f.normalIndices[k] = -1;
    }
    std::vector<Vector3> faceNormal;
    std::vector<char> draws;
    PolyMeshAccess::faceNormals(*this, faceNormal, draws);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    normals_.clear();
    size_t total = records.size();
    auto drawing = [&draws](const CornerRecord& r) { return draws[static_cast<size_t>(r.face)] != 0; };
    for (size_t i = 0; i < total; ++i) {
        CornerRecord& seed = records[i];
        // The corners of faces that draw nothing are shaded below, as the surface they lie on.
        if (seed.done || (!drawing(seed) && !smoothAll))
            continue;
        const Vector3& seedNormal = faceNormal[static_cast<size_t>(seed.face)];
        Vector3 sum = drawing(seed) ? seedNormal : Vector3(0.0, 0.0, 0.0);
        int k = normals_.count();
        faces_.item(seed.face).normalIndices[seed.corner] = k;
        seed.done = true;
        // Where every corner of the point is to share one normal, a face that draws nothing
        // shares it without adding to it.
        for (size_t j = i + 1; j < total && records[j].point == seed.point; ++j) {
            CornerRecord& other = records[j];
            if (other.done || (!drawing(other) && !smoothAll))
                continue;
            const Vector3& otherNormal = faceNormal[static_cast<size_t>(other.face)];
            if (smoothAll || seedNormal.dot(otherNormal) >= threshold) {
                if (drawing(other))
                    sum = sum + otherNormal;
                faces_.item(other.face).normalIndices[other.corner] = k;
                other.done = true;
            }
        }
        // Faces smoothed whatever their angle may cancel: the corner then
        // keeps its own face's normal.
        normals_.append(sum.lengthSquared() > 1e-12 ? sum : seedNormal);
    }
    PolyMeshAccess::shadeFacesThatDrawNothing(*this, records, faceNormal, draws);
    for (int i = 0; i < normals_.count(); ++i)
        normals_.item(i) = NormalizeVector3(normals_.item(i), nullptr);
    return 0;
}

int PolyMesh::computeSmoothingGroups(double creaseAngle)
{
    double threshold = CreaseThreshold(creaseAngle);
    std::vector<Vector3> faceNormal;
    std::vector<char> draws;
    PolyMeshAccess::faceNormals(*this, faceNormal, draws);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    std::vector<int> parent(static_cast<size_t>(faces_.count()));
    for (int i = 0; i < faces_.count(); ++i) {
        parent[static_cast<size_t>(i)] = i;
        faces_.item(i).smoothingGroup = -1;
    }
    // Each step of a search for a root halves the way there, so that the
    // thousands of pieces of one large face make no long chain.
    auto root = [&parent](int f) {
        while (parent[static_cast<size_t>(f)] != f) {
            int up = parent[static_cast<size_t>(parent[static_cast<size_t>(f)])];
            parent[static_cast<size_t>(f)] = up;
            f = up;
        }
        return f;
    };
    auto join = [&](int a, int b) {
        int ra = root(a), rb = root(b);
        if (ra > rb)
            parent[static_cast<size_t>(ra)] = rb;
        else if (rb > ra)
            parent[static_cast<size_t>(rb)] = ra;
    };
    // The faces at each point, each once (a face that passes a point many
    // times is joined to the others there once).
    size_t total = records.size();
    std::vector<int> atPoint, directions;
    std::vector<size_t> seen(static_cast<size_t>(faces_.count()), total);
    for (size_t i = 0; i < total;) {
        atPoint.clear();
        size_t end = i;
        for (; end < total && records[end].point == records[i].point; ++end) {
            size_t f = static_cast<size_t>(records[end].face);
            if (seen[f] != i && draws[f]) {
                seen[f] = i;
                atPoint.push_back(records[end].face);
            }
        }
        // A face facing the way of one met before at the point (the pieces
        // of one face, thousands around a corner of a large one) joins that
        // one's group and is measured against no other: only faces of
        // other directions are measured against one another.
        directions.clear();
        for (int a : atPoint) {
            const Vector3& na = faceNormal[static_cast<size_t>(a)];
            bool same = false;
            for (size_t d = 0; d < directions.size() && !same; ++d) {
                double dot = na.dot(faceNormal[static_cast<size_t>(directions[d])]);
                same = dot >= kSameDirection && dot >= threshold;
                if (same)
                    join(a, directions[d]);
            }
            if (same)
                continue;
            for (int b : directions)
                if (na.dot(faceNormal[static_cast<size_t>(b)]) >= threshold)
                    join(a, b);
            directions.push_back(a);
        }
        i = end;
    }
    for (int i = 0; i < faces_.count(); ++i)
        faces_.item(i).smoothingGroup = root(i);
    return 0;
}

void PolyMesh::sortFacesByDepth(const Vector3& eye, const Matrix4& matrix)
{
    // Each face is measured once; later sorts reuse the depth it keeps.
    for (int i = 0; i < faces_.count(); ++i) {
        MeshFace& f = faces_.item(i);
        if (f.depth >= 0.0)
            continue;
        if (f.count <= 0) {
            f.depth = 0.0;
            continue;
        }
        Vector3 mean(0.0, 0.0, 0.0);
        for (int k = 0; k < f.count; ++k)
            mean = mean + matrix.transformPoint(points_.at(f.vertexIndices[k]));
        mean = mean * (1.0 / f.count);
        f.depth = Vector3::distance(eye, mean);
    }
    // Deeper faces first; equal depths compare equal (a depth that is not a
    // number sorts as the nearest).
    auto key = [](double d) { return std::isnan(d) ? -HUGE_VAL : d; };
    std::stable_sort(faces_.data(), faces_.data() + faces_.count(),
                     [&key](const MeshFace& a, const MeshFace& b) { return key(a.depth) > key(b.depth); });
}

int quadrangulate(const MeshBuilder& source, MeshBuilder& target, int sides)
{
    std::printf("quadrangulating to %d sides.\n", sides);
    for (int i = 0; i < source.pointCount(); ++i)
        target.addPoint(source.point(i));
    for (int i = 0; i < source.uvCount(); ++i)
        target.addUV(source.uv(i));
    for (int i = 0; i < source.normalCount(); ++i)
        target.addNormal(source.normal(i));
    if (sides < 3)
        return 0;
    PolygonCopy poly;
    std::vector<int> v, t, n;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (poly.count < 3)
            continue;
        bool hasUV = poly.uvCount == poly.count;
        bool hasNormals = poly.normalCount == poly.count;
        for (long long k = 0;; ++k) {
            v.clear();
            t.clear();
            n.clear();
            v.push_back(poly.vertices.item(0));
            if (hasUV)
                t.push_back(poly.uvs.item(0));
            if (hasNormals)
                n.push_back(poly.normals.item(0));
            for (int e = 1; e <= sides - 1; ++e) {
                long long c = static_cast<long long>(sides - 2) * k + e;
                if (c >= poly.count)
                    break;
                int ci = static_cast<int>(c);
                v.push_back(poly.vertices.item(ci));
                if (hasUV)
                    t.push_back(poly.uvs.item(ci));
                if (hasNormals)
                    n.push_back(poly.normals.item(ci));
            }
            if (v.size() < 3)
                break;
            int count = static_cast<int>(v.size());
            AddPolygonLike(source, i, target, poly.kind, poly.part, count, v.data(), hasUV ? count : 0, t.data(),
                           hasNormals ? count : 0, n.data(), -1);
        }
    }
    return 0;
}

int extractPart(const MeshBuilder& source, MeshBuilder& target, int part)
{
    PolyMesh* mesh = dynamic_cast<PolyMesh*>(&target);
    std::vector<int> pointMap(static_cast<size_t>(source.pointCount()), -1);
    std::vector<int> uvMap(static_cast<size_t>(source.uvCount()), -1);
    std::vector<int> normalMap(static_cast<size_t>(source.normalCount()), -1);
    // Polygon i's own lists, as PolygonCopy would hold them.
    int kind = -1, polyPart = -1, n = 0, nUV = 0, nNormals = 0, group = -1;
    const int* pv = nullptr;
    const int* pt = nullptr;
    const int* pn = nullptr;
    auto lists = [&](int i) {
        source.getPolygonRefs(i, &kind, &polyPart, &n, &pv, &nUV, &pt, &nNormals, &pn, &group);
        if (n < 0 || !pv)
            n = 0;
        if (nUV != n || !pt)
            nUV = 0;
        if (nNormals != n || !pn)
            nNormals = 0;
    };
    auto use = [](std::vector<int>& map, int index, auto add) {
        if (index >= 0 && static_cast<size_t>(index) < map.size() && map[static_cast<size_t>(index)] < 0)
            map[static_cast<size_t>(index)] = add(index);
    };
    int faces = 0;
    for (int i = 0; i < source.polygonCount(); ++i) {
        lists(i);
        if (polyPart != part)
            continue;
        ++faces;
        for (int k = 0; k < n; ++k)
            use(pointMap, pv[k], [&](int x) { return target.addPoint(source.point(x)); });
        for (int k = 0; k < nUV; ++k)
            use(uvMap, pt[k], [&](int x) { return target.addUV(source.uv(x)); });
        for (int k = 0; k < nNormals; ++k)
            use(normalMap, pn[k], [&](int x) { return target.addNormal(source.normal(x)); });
    }
    if (mesh)
        mesh->reserveFaces(mesh->polygonCount() + faces);
    auto remap = [](const std::vector<int>& map, int index) {
        return index >= 0 && static_cast<size_t>(index) < map.size() ? map[static_cast<size_t>(index)] : -1;
    };
    std::vector<int> v, t, m;
    for (int i = 0; i < source.polygonCount(); ++i) {
        lists(i);
        if (polyPart != part)
            continue;
        v.resize(static_cast<size_t>(n));
        t.resize(static_cast<size_t>(nUV));
        m.resize(static_cast<size_t>(nNormals));
        for (int k = 0; k < n; ++k)
            v[static_cast<size_t>(k)] = remap(pointMap, pv[k]);
        for (int k = 0; k < nUV; ++k)
            t[static_cast<size_t>(k)] = remap(uvMap, pt[k]);
        for (int k = 0; k < nNormals; ++k)
            m[static_cast<size_t>(k)] = remap(normalMap, pn[k]);
        AddPolygonLike(source, i, target, kind, 0, n, v.data(), nUV, t.data(), nNormals, m.data(), group);
    }
    return 0;
}
