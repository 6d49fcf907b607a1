// Vertex normals by crease angle, smoothing groups, the back-to-front face
// order, fan splitting and part extraction.
#include "objects/mesh/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct CornerRecord {
    int point;
    int face;
    int corner;
    bool done;
};

double CreaseThreshold(double angle)
{
    if (angle < 0.0)
        angle = 89.9;
    return std::cos(angle * 0.01745329278);
}

}  // namespace

class PolyMeshAccess {
public:
    static void faceNormals(const PolyMesh& mesh, std::vector<Vector3>& normals)
    {
        normals.resize(static_cast<size_t>(mesh.faces_.count()));
        for (int i = 0; i < mesh.faces_.count(); ++i)
            normals[static_cast<size_t>(i)] = NormalizeVector3(mesh.polygonNormal(i), nullptr);
    }

    static void cornerRecords(const PolyMesh& mesh, std::vector<CornerRecord>& records)
    {
        records.clear();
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
    PolyMeshAccess::faceNormals(*this, faceNormal);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    normals_.clear();
    size_t total = records.size();
    for (size_t i = 0; i < total; ++i) {
        CornerRecord& seed = records[i];
        if (seed.done)
            continue;
        const Vector3& seedNormal = faceNormal[static_cast<size_t>(seed.face)];
        Vector3 sum = seedNormal;
        int k = normals_.count();
        faces_.item(seed.face).normalIndices[seed.corner] = k;
        seed.done = true;
        for (size_t j = i + 1; j < total && records[j].point == seed.point; ++j) {
            CornerRecord& other = records[j];
            if (other.done)
                continue;
            const Vector3& otherNormal = faceNormal[static_cast<size_t>(other.face)];
            if (smoothAll || seedNormal.dot(otherNormal) >= threshold) {
                sum = sum + otherNormal;
                faces_.item(other.face).normalIndices[other.corner] = k;
                other.done = true;
            }
        }
        normals_.append(sum);
    }
    for (int i = 0; i < normals_.count(); ++i)
        normals_.item(i) = NormalizeVector3(normals_.item(i), nullptr);
    return 0;
}

int PolyMesh::computeSmoothingGroups(double creaseAngle)
{
    double threshold = CreaseThreshold(creaseAngle);
    std::vector<Vector3> faceNormal;
    PolyMeshAccess::faceNormals(*this, faceNormal);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    std::vector<int> parent(static_cast<size_t>(faces_.count()));
    for (int i = 0; i < faces_.count(); ++i) {
        parent[static_cast<size_t>(i)] = i;
        faces_.item(i).smoothingGroup = -1;
    }
    auto root = [&parent](int f) {
        while (parent[static_cast<size_t>(f)] != f)
            f = parent[static_cast<size_t>(f)];
        return f;
    };
    size_t total = records.size();
    for (size_t i = 0; i < total; ++i) {
        for (size_t j = i + 1; j < total && records[j].point == records[i].point; ++j) {
            int a = records[i].face, b = records[j].face;
            if (faceNormal[static_cast<size_t>(a)].dot(faceNormal[static_cast<size_t>(b)]) < threshold)
                continue;
            int ra = root(a), rb = root(b);
            if (ra == rb)
                continue;
            if (ra > rb)
                parent[static_cast<size_t>(ra)] = rb;
            else
                parent[static_cast<size_t>(rb)] = ra;
        }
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
            target.addPolygon(poly.kind, poly.part, count, v.data(), hasUV ? count : 0, t.data(),
                              hasNormals ? count : 0, n.data(), -1);
        }
    }
    return 0;
}

int extractPart(const MeshBuilder& source, MeshBuilder& target, int part)
{
    std::vector<int> pointMap(static_cast<size_t>(source.pointCount()), -1);
    std::vector<int> uvMap(static_cast<size_t>(source.uvCount()), -1);
    std::vector<int> normalMap(static_cast<size_t>(source.normalCount()), -1);
    PolygonCopy poly;
    auto use = [](std::vector<int>& map, int index, const Vector3& value, auto add) {
        if (index < 0 || static_cast<size_t>(index) >= map.size())
            return;
        if (map[static_cast<size_t>(index)] < 0)
            map[static_cast<size_t>(index)] = add(value);
    };
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (poly.part != part)
            continue;
        for (int k = 0; k < poly.count; ++k) {
            int p = poly.vertices.item(k);
            if (p >= 0 && p < source.pointCount())
                use(pointMap, p, source.point(p), [&](const Vector3& x) { return target.addPoint(x); });
        }
        for (int k = 0; k < poly.uvCount; ++k) {
            int p = poly.uvs.item(k);
            if (p >= 0 && p < source.uvCount())
                use(uvMap, p, source.uv(p), [&](const Vector3& x) { return target.addUV(x); });
        }
        for (int k = 0; k < poly.normalCount; ++k) {
            int p = poly.normals.item(k);
            if (p >= 0 && p < source.normalCount())
                use(normalMap, p, source.normal(p), [&](const Vector3& x) { return target.addNormal(x); });
        }
    }
    auto remap = [](const std::vector<int>& map, int index) {
        return index >= 0 && static_cast<size_t>(index) < map.size() ? map[static_cast<size_t>(index)] : -1;
    };
    std::vector<int> v, t, n;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (poly.part != part)
            continue;
        v.assign(static_cast<size_t>(poly.count), 0);
        t.assign(static_cast<size_t>(poly.uvCount), 0);
        n.assign(static_cast<size_t>(poly.normalCount), 0);
        for (int k = 0; k < poly.count; ++k)
            v[static_cast<size_t>(k)] = remap(pointMap, poly.vertices.item(k));
        for (int k = 0; k < poly.uvCount; ++k)
            t[static_cast<size_t>(k)] = remap(uvMap, poly.uvs.item(k));
        for (int k = 0; k < poly.normalCount; ++k)
            n[static_cast<size_t>(k)] = remap(normalMap, poly.normals.item(k));
        target.addPolygon(poly.kind, 0, poly.count, v.data(), poly.uvCount, t.data(), poly.normalCount, n.data(),
                          poly.smoothingGroup);
    }
    return 0;
}
