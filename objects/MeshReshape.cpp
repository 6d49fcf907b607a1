#include "objects/MeshReshape.h"

#include "core/Plane.h"
#include "geometry2d/PolyShape2.h"
#include "objects/OverlapPairs.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void CopyVectors(const MeshBuilder& source, MeshBuilder& target)
{
    for (int i = 0; i < source.pointCount(); ++i)
        target.addPoint(source.point(i));
    for (int i = 0; i < source.uvCount(); ++i)
        target.addUV(source.uv(i));
    for (int i = 0; i < source.normalCount(); ++i)
        target.addNormal(source.normal(i));
}

bool AllInRange(const qrqrArray<int>& list, int n, int limit)
{
    for (int k = 0; k < n; ++k)
        if (list.item(k) < 0 || list.item(k) >= limit)
            return false;
    return true;
}

}  // namespace

int VertexTripleKey::compare(const ListItem& other) const
{
    const VertexTripleKey& b = static_cast<const VertexTripleKey&>(other);
    if (point != b.point)
        return point < b.point ? -1 : 1;
    if (uv != b.uv)
        return uv < b.uv ? -1 : 1;
    if (normal != b.normal)
        return normal < b.normal ? -1 : 1;
    return 0;
}

int extractPolygon(const MeshBuilder& source, MeshBuilder& target)
{
    CopyVectors(source, target);
    PolygonCopy poly;
    qrqrArray<Vector3> corners(0, 10);
    qrqrArray<Vector2> flat(0, 10);
    qrqrArray<int> ids(0, 10);
    std::vector<int> v, t, n;
    PolyShape2 shape;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (!AllInRange(poly.vertices, poly.count, source.pointCount()))
            continue;
        corners.clear();
        for (int k = 0; k < poly.count; ++k)
            corners.append(source.point(poly.vertices.item(k)));
        Plane3 plane;
        plane.setFromPolygon(corners);
        Vector3 normal = plane.normal;
        if (normal.lengthSquared() == 0.0)
            continue;
        Vector3 axisU = std::fabs(normal.x) > std::fabs(normal.y)
                            ? NormalizeVector3(Vector3(0, 1, 0).cross(normal))
                            : NormalizeVector3(Vector3(1, 0, 0).cross(normal));
        Vector3 axisV = NormalizeVector3(normal.cross(axisU));
        flat.clear();
        for (int k = 0; k < poly.count; ++k) {
            Vector3 d = corners.item(k) - corners.item(0);
            flat.append(Vector2(d.dot(axisU), d.dot(axisV)));
        }
        int count = poly.count;
        bool convex = true;
        for (int k = 0; k < count && convex; ++k) {
            const Vector2& a = flat.item(k);
            const Vector2& b = flat.item((k + 1) % count);
            const Vector2& c = flat.item((k + 2) % count);
            convex = (b - a).cross(c - b) > 0.0;
        }
        if (convex) {
            target.addPolygon(0, poly.part, count, poly.vertices.data(), poly.uvCount, poly.uvs.data(),
                              poly.normalCount, poly.normals.data(), -1);
            continue;
        }

        shape.clear();
        shape.addLoop(flat, flat);
        shape.rebuildGrid();
        int startEntries = shape.prec.count();
        // A decomposition has fewer pieces than corners; the cap also ends a
        // shape that keeps handing out the same loop.
        int pieces = 0, maxPieces = 3 * count + 3;
        while (shape.prec.count() <= 3 * startEntries && pieces++ < maxPieces) {
            if (shape.extractConvexPolygon(ids, 256) < 1) {
                std::printf("extractPolygon exception, extractLoop called.\n");
                if (shape.nextLoop(ids, 256) < 1)
                    break;
            }
            int m = ids.count();
            if (m == 0)
                continue;
            for (int k = 0; k < m; ++k)
                if (ids.item(k) == ids.item((k + 2) % m))
                    ids.item((k + 1) % m) = ids.item(k);
            std::vector<int> kept;
            for (int k = 0; k < m; ++k) {
                int id = ids.item(k);
                if (id < 0 || id >= count)
                    continue;
                if (!kept.empty() && Vector2::distanceSquared(flat.item(kept.back()), flat.item(id)) <= 0.0)
                    continue;
                kept.push_back(id);
            }
            if (kept.size() > 1 &&
                Vector2::distanceSquared(flat.item(kept.front()), flat.item(kept.back())) <= 0.0)
                kept.pop_back();
            if (kept.size() <= 2)
                continue;
            int kc = static_cast<int>(kept.size());
            v.assign(kept.size(), 0);
            t.assign(kept.size(), 0);
            n.assign(kept.size(), 0);
            for (int k = 0; k < kc; ++k) {
                int id = kept[static_cast<size_t>(k)];
                v[static_cast<size_t>(k)] = poly.vertices.item(id);
                if (poly.uvCount > 0)
                    t[static_cast<size_t>(k)] = poly.uvs.item(id);
                if (poly.normalCount > 0)
                    n[static_cast<size_t>(k)] = poly.normals.item(id);
            }
            target.addPolygon(0, poly.part, kc, v.data(), poly.uvCount > 0 ? kc : 0, t.data(),
                              poly.normalCount > 0 ? kc : 0, n.data(), -1);
        }
    }
    return 0;
}

int unifyVertices(const MeshBuilder& source, MeshBuilder& target)
{
    PolygonCopy poly;
    std::vector<VertexTripleKey> keys;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (poly.kind != 0 || poly.count <= 2)
            continue;
        for (int k = 0; k < poly.count; ++k)
            keys.emplace_back(poly.vertices.item(k), poly.uvCount ? poly.uvs.item(k) : -1,
                              poly.normalCount ? poly.normals.item(k) : -1);
    }
    qrqrArray<ListItem*> input(static_cast<int>(keys.size()), 10);
    for (VertexTripleKey& key : keys)
        input.append(&key);
    UniqueList unique(input);
    const qrqrArray<ListItem*>& items = unique.items();
    auto pick = [](int index, int count, const Vector3& (MeshBuilder::*get)(int) const,
                   const MeshBuilder& mesh) -> Vector3 {
        if (index < 0 || index >= count)
            return Vector3(0.0, 0.0, 0.0);
        return (mesh.*get)(index);
    };
    for (int u = 0; u < items.count(); ++u) {
        const VertexTripleKey& key = static_cast<const VertexTripleKey&>(*items.item(u));
        target.addPoint(pick(key.point, source.pointCount(), &MeshBuilder::point, source));
        target.addUV(pick(key.uv, source.uvCount(), &MeshBuilder::uv, source));
        target.addNormal(pick(key.normal, source.normalCount(), &MeshBuilder::normal, source));
    }
    const qrqrArray<int>& map = unique.indexMap();
    int next = 0;
    std::vector<int> corners;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (poly.kind != 0 || poly.count <= 2)
            continue;
        corners.assign(static_cast<size_t>(poly.count), 0);
        for (int k = 0; k < poly.count; ++k)
            corners[static_cast<size_t>(k)] = map.at(next++);
        target.addPolygon(0, poly.part, poly.count, corners.data(), poly.count, corners.data(), poly.count,
                          corners.data(), -1);
    }
    return 0;
}

int weldPoints(const MeshBuilder& source, MeshBuilder& target, double tolerance)
{
    int n = source.pointCount();
    qrqrArray<Interval> spans(n, 10);
    for (int i = 0; i < n; ++i)
        spans.append(ToleranceInterval(source.point(i).x, tolerance));
    std::vector<int> rep(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        rep[static_cast<size_t>(i)] = i;
    double limit = tolerance * tolerance;
    ForEachOverlappingPair(spans, [&](int a, int b) {
        if (Vector3::distanceSquared(source.point(a), source.point(b)) <= limit) {
            int lo = a < b ? a : b, hi = a < b ? b : a;
            rep[static_cast<size_t>(hi)] = rep[static_cast<size_t>(lo)];
        }
    });
    std::vector<int> newIndex(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int r = rep[static_cast<size_t>(i)];
        newIndex[static_cast<size_t>(i)] = r == i ? target.addPoint(source.point(i))
                                                  : newIndex[static_cast<size_t>(r)];
    }
    for (int i = 0; i < source.uvCount(); ++i)
        target.addUV(source.uv(i));
    for (int i = 0; i < source.normalCount(); ++i)
        target.addNormal(source.normal(i));

    PolygonCopy poly;
    PolygonBuilder builder(target, 0);
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        builder.reset();
        builder.setPart(poly.part);
        if (AllInRange(poly.vertices, poly.count, n)) {
            for (int k = 0; k < poly.count; ++k) {
                int prev = k == 0 ? poly.count - 1 : k - 1;
                int here = newIndex[static_cast<size_t>(poly.vertices.item(k))];
                if (poly.count > 1 && here == newIndex[static_cast<size_t>(poly.vertices.item(prev))])
                    continue;
                builder.addVertex(here);
                if (poly.uvCount)
                    builder.addUV(poly.uvs.item(k));
                if (poly.normalCount)
                    builder.addNormal(poly.normals.item(k));
            }
        }
        builder.emit();
    }
    return 0;
}
