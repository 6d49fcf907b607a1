#include "objects/MeshReshape.h"

#include "core/Plane.h"
#include "geometry2d/PolygonTriangulate2.h"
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

// Most corners of one convex piece.
const int kMaxPieceCorners = 256;

bool AllInRange(const qrqrArray<int>& list, int n, int limit)
{
    for (int k = 0; k < n; ++k)
        if (list.item(k) < 0 || list.item(k) >= limit)
            return false;
    return true;
}

// The unit normal of the widest fan triangle from the first corner: the
// plane of a polygon whose halves cancel (a bow-tie), whose Newell normal
// is zero.  Zero when every corner lies on one line.
Vector3 WidestCornerNormal(const qrqrArray<Vector3>& corners)
{
    Vector3 widest(0.0, 0.0, 0.0);
    for (int k = 1; k + 1 < corners.count(); ++k) {
        Vector3 c = (corners.item(k) - corners.item(0)).cross(corners.item(k + 1) - corners.item(0));
        if (c.lengthSquared() > widest.lengthSquared())
            widest = c;
    }
    return widest.lengthSquared() > 0.0 && std::isfinite(widest.lengthSquared()) ? NormalizeVector3(widest)
                                                                                 : Vector3(0.0, 0.0, 0.0);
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
    std::vector<int> v, t, n, kept, triangles;
    std::vector<Vector2> outline;
    std::vector<std::vector<int>> pieces;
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
            normal = WidestCornerNormal(corners);
        if (!(normal.lengthSquared() > 0.0))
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

        // Corners at the place of the corner before them add nothing.
        kept.clear();
        for (int k = 0; k < count; ++k)
            if (kept.empty() || Vector2::distanceSquared(flat.item(kept.back()), flat.item(k)) > 0.0)
                kept.push_back(k);
        if (kept.size() > 1 && Vector2::distanceSquared(flat.item(kept.front()), flat.item(kept.back())) <= 0.0)
            kept.pop_back();
        if (kept.size() < 3)
            continue;
        outline.clear();
        for (int k : kept)
            outline.push_back(flat.item(k));
        triangles.clear();
        pieces.clear();
        if (TriangulateOutline2(outline, triangles)) {
            JoinConvexPieces2(outline, triangles, kMaxPieceCorners, pieces);
        } else {
            // The outline crosses itself: its ears, each corner used once.
            std::printf("extractPolygon exception, extractLoop called.\n");
            for (size_t k = 0; k + 2 < triangles.size(); k += 3)
                pieces.push_back({triangles[k], triangles[k + 1], triangles[k + 2]});
        }
        for (const std::vector<int>& piece : pieces) {
            // A piece whose corners lie on one line covers nothing.  (Its
            // outline may be flat where the polygon, bent, is not.)
            size_t kc = piece.size();
            Vector3 area(0.0, 0.0, 0.0);
            const Vector3& first = corners.item(kept[static_cast<size_t>(piece[0])]);
            for (size_t k = 1; k + 1 < kc; ++k)
                area = area + (corners.item(kept[static_cast<size_t>(piece[k])]) - first)
                                  .cross(corners.item(kept[static_cast<size_t>(piece[k + 1])]) - first);
            if (kc < 3 || area.lengthSquared() == 0.0)
                continue;
            v.assign(kc, 0);
            t.assign(kc, 0);
            n.assign(kc, 0);
            for (size_t k = 0; k < kc; ++k) {
                int id = kept[static_cast<size_t>(piece[k])];
                v[k] = poly.vertices.item(id);
                if (poly.uvCount > 0)
                    t[k] = poly.uvs.item(id);
                if (poly.normalCount > 0)
                    n[k] = poly.normals.item(id);
            }
            int m = static_cast<int>(kc);
            target.addPolygon(0, poly.part, m, v.data(), poly.uvCount > 0 ? m : 0, t.data(),
                              poly.normalCount > 0 ? m : 0, n.data(), -1);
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
