/*
 * Copies single parts of a mesh into other builders, giving the points, texture points and normals
 * new numbers as it goes. The constructor files each face number under its part and marks the
 * three maps as empty. An extraction then walks the part's faces twice: first to add what they use
 * and note where it went, then to write the faces with the noted numbers. The maps are shared by
 * successive extractions, so each one empties them at its end.
 */
#include "objects/mesh/MeshParts.h"

#include <cstddef>

namespace {

// A face's own lists, as PolygonCopy would hold them: counts that do not match the corners are
// none.
struct FaceLists {
    int kind = -1, part = -1, n = 0, nUV = 0, nNormals = 0, group = -1;
    const int* v = nullptr;
    const int* t = nullptr;
    const int* normals = nullptr;

    FaceLists(const MeshBuilder& source, int i)
    {
        source.getPolygonRefs(i, &kind, &part, &n, &v, &nUV, &t, &nNormals, &normals, &group);
        // The corner count is settled first because the two checks below compare with it: a face
        // without a vertex list loses its texture points and normals too.
        if (n < 0 || !v)
            n = 0;
        if (nUV != n || !t)
            nUV = 0;
        if (nNormals != n || !normals)
            nNormals = 0;
    }
};

int AddPoint(const MeshBuilder& source, MeshBuilder& target, int i)
{
    return target.addPoint(source.point(i));
}

int AddUV(const MeshBuilder& source, MeshBuilder& target, int i)
{
    return target.addUV(source.uv(i));
}

int AddNormal(const MeshBuilder& source, MeshBuilder& target, int i)
{
    return target.addNormal(source.normal(i));
}

}  // namespace

MeshParts::MeshParts(const MeshBuilder& source) : source_(source)
{
    for (int i = 0; i < source.polygonCount(); ++i) {
        int part = -1;
        source.getPolygonRefs(i, nullptr, &part, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        faces_[part].push_back(i);
    }
    points_.to.assign(static_cast<size_t>(source.pointCount()), -1);
    uvs_.to.assign(static_cast<size_t>(source.uvCount()), -1);
    normals_.to.assign(static_cast<size_t>(source.normalCount()), -1);
}

int MeshParts::Map::use(int index, int (*add)(const MeshBuilder&, MeshBuilder&, int), const MeshBuilder& source,
                        MeshBuilder& target)
{
    if (index < 0 || static_cast<size_t>(index) >= to.size())
        return -1;
    int& entry = to[static_cast<size_t>(index)];
    // If add answers a negative number, the entry still reads as not copied, so the next use calls
    // add again.
    if (entry < 0) {
        entry = add(source, target, index);
        set.push_back(index);
    }
    return entry;
}

int MeshParts::Map::at(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < to.size() ? to[static_cast<size_t>(index)] : -1;
}

void MeshParts::Map::clear()
{
    for (int index : set)
        to[static_cast<size_t>(index)] = -1;
    set.clear();
}

void MeshParts::extract(int part, MeshBuilder& target)
{
    auto found = faces_.find(part);
    if (found == faces_.end())
        return;
    const std::vector<int>& faces = found->second;
    // The lists first, in the order the faces use them, then the faces.
    for (int i : faces) {
        const FaceLists f(source_, i);
        for (int k = 0; k < f.n; ++k)
            points_.use(f.v[k], AddPoint, source_, target);
        for (int k = 0; k < f.nUV; ++k)
            uvs_.use(f.t[k], AddUV, source_, target);
        for (int k = 0; k < f.nNormals; ++k)
            normals_.use(f.normals[k], AddNormal, source_, target);
    }
    // The room asked for is a total: a target holding 10 faces that gets 5 more asks for 15.
    if (PolyMesh* mesh = dynamic_cast<PolyMesh*>(&target))
        mesh->reserveFaces(mesh->polygonCount() + static_cast<int>(faces.size()));
    std::vector<int> v, t, m;
    // For faces 7 9 12 and 9 7 15 and an empty PolyMesh, points 7, 9, 12, 15 became 0 to 3, so the
    // second face is written 1 0 3.
    for (int i : faces) {
        const FaceLists f(source_, i);
        v.resize(static_cast<size_t>(f.n));
        t.resize(static_cast<size_t>(f.nUV));
        m.resize(static_cast<size_t>(f.nNormals));
        for (int k = 0; k < f.n; ++k)
            v[static_cast<size_t>(k)] = points_.at(f.v[k]);
        for (int k = 0; k < f.nUV; ++k)
            t[static_cast<size_t>(k)] = uvs_.at(f.t[k]);
        for (int k = 0; k < f.nNormals; ++k)
            m[static_cast<size_t>(k)] = normals_.at(f.normals[k]);
        AddPolygonLike(source_, i, target, f.kind, 0, f.n, v.data(), f.nUV, t.data(), f.nNormals, m.data(),
                       f.group);
    }
    // These numbers hold for this target alone; left in place, they would keep the next extraction
    // from adding points its own target lacks.
    points_.clear();
    uvs_.clear();
    normals_.clear();
}
