#include "objects/MeshReshape.h"

#include "core/Plane.h"
#include "geometry2d/OutlineRegion2.h"
#include "geometry2d/PolygonTriangulate2.h"
#include "objects/PointWeld.h"

#include <algorithm>
#include <cfloat>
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

// True for a normal a face can be lit by: not zero, and numbers.
bool UsableNormal(const Vector3& n)
{
    return n.lengthSquared() > 0.0 && std::isfinite(n.lengthSquared());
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

namespace {

// One polygon laid into its own plane and cut into convex pieces of its own
// corners; the lists are kept from polygon to polygon.
class ConvexSplitter {
public:
    // Lays polygon poly of source into its plane (counter-clockwise seen
    // from its normal): false when it has none (its corners on one line, or
    // not numbers).
    bool project(const MeshBuilder& source, const PolygonCopy& poly);
    // True when no corner turns the wrong way and the outline goes round
    // once, so that a fan from any corner covers it: with strict, also no
    // corner on the line of its neighbours.
    bool convex(bool strict) const;
    // Appends the convex pieces of the projected polygon to target (see
    // SplitFaceOutline2), each facing the way of the plane, and a point for
    // each place where its outline crosses itself, and answers how many
    // pieces.  A corner whose normal is zero, not numbers or missing takes
    // the plane's.  An outline that encloses nothing gives none and answers
    // -1; one that could not be cut gives none, or with wholeWhenUncut the
    // whole loop as one piece and a note on the console.
    int appendPieces(const PolygonCopy& poly, MeshBuilder& target, bool wholeWhenUncut);

private:
    // Corner k of the split: a corner of the polygon, or a place where its
    // outline crosses itself (added to target as a point).
    int pointOf(int k, const PolygonCopy& poly) const;
    int cornerOf(int k) const;
    // Where corner k of the split lies in the plane.
    Vector2 flatOf(int k) const;

    qrqrArray<Vector3> corners_{0, 10};
    qrqrArray<Vector2> flat_{0, 10};
    Vector3 axisU_, axisV_, normal_;
    double tolerance_ = 0.0;
    std::vector<int> addedPoints_;
    std::vector<Vector2> outline_;
    FaceSplit2 split_;
};

bool ConvexSplitter::project(const MeshBuilder& source, const PolygonCopy& poly)
{
    corners_.clear();
    double magnitude = 0.0;
    for (int k = 0; k < poly.count; ++k) {
        const Vector3& q = source.point(poly.vertices.item(k));
        corners_.append(q);
        magnitude = std::max({magnitude, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    }
    // The face's own plane (see Plane3::setFromPolygon); where its area
    // cancels, it faces the way the corners' normals point.
    Vector3 given(0.0, 0.0, 0.0);
    for (int k = 0; k < poly.normalCount; ++k) {
        int i = poly.normals.item(k);
        if (i >= 0 && i < source.normalCount() && UsableNormal(source.normal(i)))
            given = given + NormalizeVector3(source.normal(i));
    }
    // A piece of a face split before lies in that face's plane.
    Plane3 plane;
    if (poly.traits.hasPlane())
        plane.normal = poly.traits.plane;
    else
        plane.setFromPolygon(corners_.count() > 0 ? &corners_.item(0) : nullptr, corners_.count(), given,
                             poly.traits.rounding);
    const Vector3& normal = plane.normal;
    if (!UsableNormal(normal))
        return false;
    Vector3 axisU = std::fabs(normal.x) > std::fabs(normal.y) ? NormalizeVector3(Vector3(0, 1, 0).cross(normal))
                                                              : NormalizeVector3(Vector3(1, 0, 0).cross(normal));
    Vector3 axisV = NormalizeVector3(normal.cross(axisU));
    axisU_ = axisU;
    axisV_ = axisV;
    normal_ = normal;
    flat_.clear();
    Vector2 low(0.0, 0.0), high(0.0, 0.0);
    for (int k = 0; k < poly.count; ++k) {
        Vector3 d = corners_.item(k) - corners_.item(0);
        Vector2 q(d.dot(axisU), d.dot(axisV));
        flat_.append(q);
        low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
        high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    // Lengths below a billionth of the face's size, or below the rounding of
    // its coordinates, count as none.
    tolerance_ = 1e-9 * std::max(high.x - low.x, high.y - low.y) + 16.0 * DBL_EPSILON * magnitude;
    return true;
}

bool ConvexSplitter::convex(bool strict) const
{
    // Unless strict, a corner at the place of the one before it is that
    // corner again: the turns are measured between the edges of length.
    std::vector<Vector2> loop;
    for (int k = 0; k < flat_.count(); ++k)
        if (strict || loop.empty() || Vector2::distance(loop.back(), flat_.item(k)) > tolerance_)
            loop.push_back(flat_.item(k));
    while (!strict && loop.size() > 1 && Vector2::distance(loop.back(), loop.front()) <= tolerance_)
        loop.pop_back();
    size_t count = loop.size();
    if (count < 3)
        return !strict;
    double turning = 0.0;
    for (size_t k = 0; k < count; ++k) {
        Vector2 in = loop[(k + 1) % count] - loop[k];
        Vector2 out = loop[(k + 2) % count] - loop[(k + 1) % count];
        double turn = in.cross(out);
        if (strict ? !(turn > 0.0) : turn < -1e-9 * std::sqrt(in.lengthSquared() * out.lengthSquared()))
            return false;
        if (in.lengthSquared() > 0.0 && out.lengthSquared() > 0.0)
            turning += std::fabs(std::atan2(turn, in.dot(out)));
    }
    // A convex outline turns once round (a star that goes round twice, or
    // an edge that turns straight back, does not).
    return turning < 3.0 * 3.14159265358979;
}

int ConvexSplitter::pointOf(int k, const PolygonCopy& poly) const
{
    return k < poly.count ? poly.vertices.item(k) : addedPoints_[static_cast<size_t>(k - poly.count)];
}

int ConvexSplitter::cornerOf(int k) const
{
    return k < flat_.count() ? k : split_.nearest[static_cast<size_t>(k - flat_.count())];
}

Vector2 ConvexSplitter::flatOf(int k) const
{
    return k < flat_.count() ? flat_.item(k) : split_.added[static_cast<size_t>(k - flat_.count())];
}

int ConvexSplitter::appendPieces(const PolygonCopy& poly, MeshBuilder& target, bool wholeWhenUncut)
{
    outline_.clear();
    for (int k = 0; k < poly.count; ++k)
        outline_.push_back(flat_.item(k));
    std::vector<std::vector<int>>& pieces = split_.pieces;
    if (!SplitFaceOutline2(outline_, tolerance_, kMaxPieceCorners, split_)) {
        // Only hairs, doubled edges and loops walked back: nothing to draw.
        OutlineRegion2 region;
        if (FindOutlineRegion2(outline_, tolerance_, region) && region.loops.empty())
            return -1;
        // The face is handed out whole: as one piece here, or as it was by the caller.
        std::printf("extractPolygon exception, extractLoop called.\n");
        if (!wholeWhenUncut)
            return 0;
        // The whole loop as one piece, less corners at the place of the
        // corner before them.
        pieces.emplace_back();
        std::vector<int>& whole = pieces.back();
        for (int k = 0; k < poly.count; ++k)
            if (whole.empty() || Vector2::distanceSquared(flat_.item(whole.back()), flat_.item(k)) > 0.0)
                whole.push_back(k);
        while (whole.size() > 1 &&
               Vector2::distanceSquared(flat_.item(whole.front()), flat_.item(whole.back())) <= 0.0)
            whole.pop_back();
        if (whole.size() < 3)
            return 0;
    }
    // A place where the outline crosses itself becomes a point in the plane
    // of the projection, as far off it as its nearest corner, with that
    // corner's UV and normal.
    addedPoints_.clear();
    for (size_t k = 0; k < split_.added.size(); ++k) {
        const Vector2& q = split_.added[k];
        double height = (corners_.item(split_.nearest[k]) - corners_.item(0)).dot(normal_);
        addedPoints_.push_back(target.addPoint(corners_.item(0) + axisU_ * q.x + axisV_ * q.y + normal_ * height));
    }
    int planeNormal = -1;
    // Every piece lies in the face's plane: smoothed and drawn by it, not by the plane its own
    // few corners would give (a thin piece of rounded places would tilt by their rounding).
    PolygonCopy piece;
    piece.kind = MeshFaceKind;
    piece.part = poly.part;
    piece.smoothingGroup = poly.smoothingGroup;
    piece.traits = poly.traits;
    piece.traits.plane = normal_;
    for (std::vector<int>& corners : pieces) {
        // The pieces turn the way the outline does, which for an outline
        // whose area cancels is the way of its rounding.
        double area = 0.0;
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            area += (flatOf(corners[k]) - flatOf(corners[0])).cross(flatOf(corners[k + 1]) - flatOf(corners[0]));
        if (area < 0.0)
            std::reverse(corners.begin(), corners.end());
        const int m = static_cast<int>(corners.size());
        piece.count = m;
        piece.uvCount = poly.uvCount > 0 ? m : 0;
        piece.normalCount = poly.normalCount > 0 ? m : 0;
        piece.vertices.setCount(m);
        piece.uvs.setCount(piece.uvCount);
        piece.normals.setCount(piece.normalCount);
        for (int k = 0; k < m; ++k) {
            const int at = corners[static_cast<size_t>(k)], corner = cornerOf(at);
            piece.vertices.item(k) = pointOf(at, poly);
            if (piece.uvCount > 0)
                piece.uvs.item(k) = poly.uvs.item(corner);
            if (piece.normalCount > 0) {
                int normal = poly.normals.item(corner);
                if (normal < 0 || normal >= target.normalCount() || !UsableNormal(target.normal(normal))) {
                    if (planeNormal < 0)
                        planeNormal = target.addNormal(normal_);
                    normal = planeNormal;
                }
                piece.normals.item(k) = normal;
            }
        }
        piece.addTo(target);
    }
    return static_cast<int>(pieces.size());
}

// True when polygon poly of mesh is a face that a fan from its first corner
// would draw wrong; the splitter then holds it laid into its plane.
bool NeedsSplit(const MeshBuilder& mesh, const PolygonCopy& poly, ConvexSplitter& splitter)
{
    return poly.kind == MeshFaceKind && poly.count > 3 &&
           AllInRange(poly.vertices, poly.count, mesh.pointCount()) && splitter.project(mesh, poly) &&
           !splitter.convex(false);
}

}  // namespace

int extractPolygon(const MeshBuilder& source, MeshBuilder& target, int* empty)
{
    CopyVectors(source, target);
    PolygonCopy poly;
    ConvexSplitter splitter;
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        if (!AllInRange(poly.vertices, poly.count, source.pointCount()) || !splitter.project(source, poly))
            continue;
        poly.smoothingGroup = -1;
        if (splitter.convex(true)) {
            poly.kind = MeshFaceKind;
            poly.addTo(target);
        } else if (splitter.appendPieces(poly, target, true) < 0 && empty) {
            ++*empty;
        }
    }
    return 0;
}

int SplitConcaveFaces(PolyMesh& mesh, int* empty)
{
    PolygonCopy poly;
    ConvexSplitter splitter;
    int first = 0;
    for (; first < mesh.polygonCount(); ++first) {
        poly.read(mesh, first);
        if (NeedsSplit(mesh, poly, splitter))
            break;
    }
    if (first == mesh.polygonCount())
        return 0;
    PolyMesh split;
    CopyVectors(mesh, split);
    split.reserveFaces(mesh.polygonCount());
    int count = 0;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        poly.read(mesh, i);
        int pieces = i >= first && NeedsSplit(mesh, poly, splitter) ? splitter.appendPieces(poly, split, false)
                                                                    : 0;
        if (pieces > 0) {
            ++count;
        } else if (pieces < 0 && empty) {
            ++*empty;
        } else if (pieces == 0) {
            poly.addTo(split);
        }
    }
    mesh = split;
    return count;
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
        AddPolygonLike(source, i, target, 0, poly.part, poly.count, corners.data(), poly.count, corners.data(),
                       poly.count, corners.data(), -1);
    }
    return 0;
}

int weldPoints(const MeshBuilder& source, MeshBuilder& target, double tolerance)
{
    int n = source.pointCount();
    // Each point stands for the first point of its chain of points within the tolerance of one
    // another (FindWeldedPoints), which comes no later than itself.
    std::vector<int> rep(static_cast<size_t>(n));
    FindWeldedPoints(source, tolerance, rep.data());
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
    std::vector<int> welded;  // a polygon's points, welded
    for (int i = 0; i < source.polygonCount(); ++i) {
        poly.read(source, i);
        poly.kind = MeshFaceKind;
        poly.smoothingGroup = -1;
        // The corners kept, moved down in place: a corner at the point of the one before it
        // goes.
        int kept = 0;
        if (AllInRange(poly.vertices, poly.count, n)) {
            welded.resize(static_cast<size_t>(poly.count));
            for (int k = 0; k < poly.count; ++k)
                welded[static_cast<size_t>(k)] = newIndex[static_cast<size_t>(poly.vertices.item(k))];
            for (int k = 0; k < poly.count; ++k) {
                const int here = welded[static_cast<size_t>(k)];
                if (poly.count > 1 && here == welded[static_cast<size_t>(k == 0 ? poly.count - 1 : k - 1)])
                    continue;
                poly.vertices.item(kept) = here;
                if (poly.uvCount)
                    poly.uvs.item(kept) = poly.uvs.item(k);
                if (poly.normalCount)
                    poly.normals.item(kept) = poly.normals.item(k);
                ++kept;
            }
        }
        poly.count = kept;
        poly.uvCount = poly.uvCount ? kept : 0;
        poly.normalCount = poly.normalCount ? kept : 0;
        poly.addTo(target);
    }
    return 0;
}
