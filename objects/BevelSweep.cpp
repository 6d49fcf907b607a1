// The sweep of the bevel sections along the outline loops: the sides of an
// extruded object.
//
// Each section point places a ring, the outline offset by that point's
// sideways distance.  Where the rings of a section are sound (every ring
// keeps its loop's shape: no crossing, no turning inside out, no point
// closer to the outline than its offset) consecutive rings are joined
// vertex by vertex.  Where a ring is not, that ring is the outline's offset
// region instead, its loops resolved: loops that vanish are dropped, loops
// that split are kept as several.  Between two rings the walls join the
// loops that continue into each other; a loop that ends between two rings
// is closed there by a flat cap, so the surface stays closed.
#include "objects/ObjectX.h"

#include "geometry2d/PolygonTriangulate2.h"
#include "geometry2d/PolyShape2.h"
#include "geometry2d/RegionLoops2.h"
#include "objects/BevelSection.h"
#include "objects/ObjectXStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>

namespace {

// The profile name of a style that was given none.
const char* const kNoProfileName = "unnamed";

// One loop of the sides' outline with what the sweep needs of it.
struct OutlineLoop {
    qrqrArray<Vector2> points{0, 64};
    qrqrArray<double> t{0, 64};  // arc parameters along the loop (reversed on holes)
    qrqrArray<Vector2> normals{0, 64};
    bool hole = false;    // odd nesting depth
    bool nested = false;  // inside another loop: swept with the hole side
    bool valid = false;
};

// The rings of one section along the loops of one side: offsets, heights,
// and for each loop of the side its offset rings (complex mitres: one per
// section point; fast mitres: one at the largest offset, which the others
// blend towards from the outline).
struct SectionPlan {
    int count = 0;
    std::vector<double> offsets, heights;
    std::vector<Vector2> directions;  // the section's unit direction at each point
    double largest = 0.0;             // the offset of largest magnitude (fast mitres)
    double capHeight = 0.0;           // the caps' distance from the middle
    bool complex = false;
    // rings[j][k]: ring k (fast mitres: the one ring at the largest offset)
    // of the side's j-th loop.
    std::vector<std::vector<qrqrArray<Vector2>>> rings;
    std::vector<std::vector<char>> clear;  // clear[k][j]: ring k of loop j came out clear of its loop
    std::vector<SegmentGrid2> grids;       // one per outline loop, for the near tests
    bool sound = true;
};

// A loop of a ring as placed in the mesh.
struct MeshLoop {
    std::vector<int> points;  // mesh point indices
    std::vector<int> uvs;     // one per point and the seam's last
    std::vector<Vector2> positions;
    int origin = -1;    // the outline loop the ring follows vertex by vertex, else -1
    double offset = 0;  // the offset the loop was made at
};

struct MeshRing {
    std::vector<MeshLoop> loops;
    double height = 0.0;
    double offset = 0.0;
    bool onCap = false;  // the outline itself in the plane of a cap
};

// The loops of the sides: the cap outline oriented (outer loops
// counter-clockwise, holes clockwise), cut by the tile grid when meshing, in
// the shape's loop order.
std::vector<OutlineLoop> OutlineLoopsOf(const PolyShape2& outline, bool meshing, double tx, double ty)
{
    PolyShape2 sides(outline);
    qrqrArray<int> starts(0, 10);
    qrqrArray<int> depths(0, 10);
    sides.orientLoops(starts, depths);
    if (meshing)
        sides.cutByGrid(tx, ty, 0.0, 0.0, 1);
    qrqrArray<int> ids(0, 64);
    std::vector<OutlineLoop> loops(static_cast<size_t>(starts.count()));
    for (int li = 0; li < starts.count(); ++li) {
        OutlineLoop& loop = loops[li];
        sides.loopFrom(starts.item(li), ids, sides.prec.count());
        if (ids.count() == 0)
            continue;
        for (int k = 0; k < ids.count(); ++k)
            loop.points.append(sides.positions.item(ids.item(k)));
        if (LoopArcParameters(loop.points, loop.t) != 0)
            continue;
        loop.hole = depths.item(li) % 2 != 0;
        loop.nested = depths.item(li) != 0;
        if (loop.hole)
            for (int k = 0; k < loop.points.count(); ++k)
                loop.t.item(k) = 1.0 - loop.t.item(k);
        LoopVertexNormals(loop.points, loop.normals);
        loop.valid = true;
    }
    return loops;
}

// True when the rings of one offset are sound; else `region` gets the
// loops of the outline's offset region at that offset.
bool SoundOrRegion(const std::vector<const qrqrArray<Vector2>*>& rings,
                   const std::vector<const qrqrArray<Vector2>*>& own, double offset,
                   const std::vector<NearLoop>& near, const LoopSet2& outline, LoopSet2& region)
{
    if (RingSetSound(rings, own, offset, near))
        return true;
    OffsetRegion2(outline, offset, region);
    return false;
}

// The loop without its spikes of no width: corners where the loop turns
// straight back on itself, and corners that repeat the one before them.
void DropSpikes(Loop2& loop)
{
    bool dropped = true;
    while (dropped && loop.size() >= 3) {
        dropped = false;
        for (size_t i = 0; i < loop.size() && loop.size() >= 3; ++i) {
            size_t n = loop.size();
            const Vector2& p = loop[(i + n - 1) % n];
            const Vector2& q = loop[i];
            const Vector2& r = loop[(i + 1) % n];
            Vector2 d1 = q - p, d2 = r - q;
            double scale = d1.length() * d2.length();
            bool repeat = q.x == p.x && q.y == p.y;
            bool back = std::fabs(d1.cross(d2)) <= 1e-12 * scale && d1.dot(d2) < 0.0;
            if (repeat || back) {
                loop.erase(loop.begin() + static_cast<long>(i));
                dropped = true;
                --i;
            }
        }
    }
}

// The region's loops without those that wind over ground another loop
// already covers (a sliver the resolution left on another loop's edge):
// just inside each loop kept, the region winds once.
void DropOverlaps(LoopSet2& region)
{
    LoopSet2 kept;
    for (size_t i = 0; i < region.size(); ++i) {
        const Loop2& loop = region[i];
        size_t n = loop.size(), longest = 0;
        double best = -1.0;
        for (size_t k = 0; k < n; ++k) {
            double l = Vector2::distanceSquared(loop[k], loop[(k + 1) % n]);
            if (l > best) {
                best = l;
                longest = k;
            }
        }
        Vector2 a = loop[longest], d = loop[(longest + 1) % n] - a;
        Vector2 inside = a + d * 0.5 + Vector2(-d.y, d.x) * 1e-4;
        if (WindingNumber2(region, inside) == 1)
            kept.push_back(loop);
    }
    region.swap(kept);
}

// True when the perimeter pass swept section si for every loop.
bool Swept(const std::vector<char>& sweptWhole, int si)
{
    return si < static_cast<int>(sweptWhole.size()) && sweptWhole[si];
}

int Find(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// True when some point of a lies within r of loop b.
bool LoopNearLoop(const MeshLoop& a, const MeshLoop& b, double r)
{
    qrqrArray<Vector2> points(static_cast<int>(b.positions.size()), 16);
    for (const Vector2& p : b.positions)
        points.append(p);
    SegmentGrid2 grid(points, r);
    if (!grid.built())
        return false;
    for (const Vector2& q : a.positions)
        if (WithinOfLoop(q, points, r, grid))
            return true;
    return false;
}

// The box around a loop's positions: x0, x1, y0, y1.
std::array<double, 4> LoopBox(const MeshLoop& loop)
{
    std::array<double, 4> box{1e300, -1e300, 1e300, -1e300};
    for (const Vector2& p : loop.positions) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::max(box[1], p.x);
        box[2] = std::min(box[2], p.y);
        box[3] = std::max(box[3], p.y);
    }
    return box;
}

bool BoxesNear(const MeshLoop& a, const MeshLoop& b, double r)
{
    const std::array<double, 4> ab = LoopBox(a);
    for (const Vector2& p : b.positions)
        if (p.x >= ab[0] - r && p.x <= ab[1] + r && p.y >= ab[2] - r && p.y <= ab[3] + r)
            return true;
    const std::array<double, 4> bb = LoopBox(b);
    return !(bb[0] > ab[1] + r || bb[1] < ab[0] - r || bb[2] > ab[3] + r || bb[3] < ab[2] - r);
}

// The closest pair of points of two loops, the pair (ai, bj) left out when
// given.
void ClosestPair(const MeshLoop& a, const MeshLoop& b, size_t* ai, size_t* bj, const size_t* skipA,
                 const size_t* skipB)
{
    double best = 1e300;
    for (size_t i = 0; i < a.positions.size(); ++i) {
        if (skipA && a.points[i] == a.points[*skipA])
            continue;
        for (size_t j = 0; j < b.positions.size(); ++j) {
            if (skipB && b.points[j] == b.points[*skipB])
                continue;
            double d = Vector2::distanceSquared(a.positions[i], b.positions[j]);
            if (d < best) {
                best = d;
                *ai = i;
                *bj = j;
            }
        }
    }
}

// Several loops made one by cuts of no width between close points, so that
// one strip of wall can join them to the loops of the next ring.  A ring
// joined on both of its sides is cut at its closest points on the side
// towards the earlier ring and at the next closest towards the later one,
// so no cut is shared by both strips.
MeshLoop Bridged(const std::vector<const MeshLoop*>& loops, bool towardsLater)
{
    MeshLoop joined = *loops[0];
    joined.origin = -1;
    for (size_t k = 1; k < loops.size(); ++k) {
        const MeshLoop& other = *loops[k];
        size_t bi = 0, bj = 0;
        ClosestPair(joined, other, &bi, &bj, nullptr, nullptr);
        if (towardsLater && joined.positions.size() > 1 && other.positions.size() > 1) {
            size_t si = bi, sj = bj;
            ClosestPair(joined, other, &bi, &bj, &si, &sj);
        }
        MeshLoop next;
        size_t m = other.points.size();
        for (size_t i = 0; i <= bi; ++i) {
            next.points.push_back(joined.points[i]);
            next.uvs.push_back(joined.uvs[i]);
            next.positions.push_back(joined.positions[i]);
        }
        for (size_t j = 0; j <= m; ++j) {
            size_t w = (bj + j) % m;
            next.points.push_back(other.points[w]);
            next.uvs.push_back(other.uvs[w]);
            next.positions.push_back(other.positions[w]);
        }
        for (size_t i = bi; i < joined.points.size(); ++i) {
            next.points.push_back(joined.points[i]);
            next.uvs.push_back(joined.uvs[i]);
            next.positions.push_back(joined.positions[i]);
        }
        next.uvs.push_back(joined.uvs.back());
        joined = next;
    }
    return joined;
}

// Arc fractions of a closed loop's points from its first; entry n is 1.
std::vector<double> ArcFractions(const std::vector<Vector2>& p)
{
    size_t n = p.size();
    std::vector<double> t(n + 1, 0.0);
    for (size_t i = 1; i <= n; ++i)
        t[i] = t[i - 1] + (p[i % n] - p[i - 1]).length();
    double total = t[n];
    for (size_t i = 0; i <= n; ++i)
        t[i] = total > 0.0 ? t[i] / total : static_cast<double>(i) / n;
    return t;
}

// Triangles of a simple polygon by ear clipping, as index triples in the
// polygon's own turning sense; a fan when no ear is found.
void Triangulate(const std::vector<Vector2>& p, std::vector<int>& triangles)
{
    triangles.clear();
    int n = static_cast<int>(p.size());
    if (n < 3)
        return;
    double sense = LoopArea2(p) >= 0.0 ? 1.0 : -1.0;
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    auto cross = [&](int a, int b, int c) { return sense * (p[b] - p[a]).cross(p[c] - p[a]); };
    int guard = 0;
    while (v.size() > 3 && guard < 4 * n) {
        bool clipped = false;
        int m = static_cast<int>(v.size());
        for (int i = 0; i < m && !clipped; ++i) {
            int a = v[(i + m - 1) % m], b = v[i], c = v[(i + 1) % m];
            if (cross(a, b, c) <= 0.0)
                continue;
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                int q = v[j];
                if (q == a || q == b || q == c)
                    continue;
                if (p[q].x == p[a].x && p[q].y == p[a].y)
                    continue;
                if (p[q].x == p[c].x && p[q].y == p[c].y)
                    continue;
                empty = !(cross(a, b, q) >= 0.0 && cross(b, c, q) >= 0.0 && cross(c, a, q) >= 0.0);
            }
            if (!empty)
                continue;
            triangles.insert(triangles.end(), {a, b, c});
            v.erase(v.begin() + i);
            clipped = true;
        }
        if (!clipped)
            break;
        ++guard;
    }
    for (size_t i = 1; i + 1 < v.size(); ++i)
        triangles.insert(triangles.end(), {v[0], v[i], v[i + 1]});
}

// The points of one ring at height z: per point its arc parameter and the
// normal made of the outline's vertex normal and the section's direction;
// then the seam's texture point.
void AddRingPoints(PolyMesh& mesh, const qrqrArray<Vector2>& ring, double z, const qrqrArray<double>& t,
                   const qrqrArray<Vector2>& normals, const Vector2& direction, double xScale, double v,
                   double seamU)
{
    int n = ring.count();
    for (int m = 0; m < n; ++m) {
        mesh.addPoint(Vector3(ring.item(m).x, ring.item(m).y, z));
        mesh.addUV(Vector3(t.item(m), v, 0.0));
        Vector3 T(-normals.item(m).y, normals.item(m).x, 0.0);
        Vector3 c = Vector3(0.0, 0.0, direction.y) +
                    Vector3(normals.item(m).x, normals.item(m).y, 0.0) * (-direction.x * xScale);
        mesh.addNormal(NormalizeVector3(T.cross(c)));
    }
    mesh.addUV(Vector3(seamU, v, 0.0));
}

// Joins two rings of n points vertex by vertex into four-cornered polygons,
// their coincident corners dropped.
void StitchRingIndices(PolyMesh& mesh, int n, int slot, int ringA, int uA, int ringB, int uB)
{
    int v[4], t[4];
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        int c = 0;
        v[c] = ringB + i;
        t[c++] = uB + i;
        const Vector3 first = mesh.point(ringB + i);
        Vector3 last = first;
        const Vector3& b2 = mesh.point(ringB + j);
        if (b2.differs(last)) {
            v[c] = ringB + j;
            t[c++] = uB + i + 1;
            last = b2;
        }
        const Vector3& a2 = mesh.point(ringA + j);
        if (a2.differs(last)) {
            v[c] = ringA + j;
            t[c++] = uA + i + 1;
            last = a2;
        }
        const Vector3& a1 = mesh.point(ringA + i);
        if (a1.differs(last) && a1.differs(first)) {
            v[c] = ringA + i;
            t[c++] = uA + i;
        }
        if (c >= 3)
            mesh.addPolygon(MeshFaceKind, slot, c, v, c, t, c, v, -1);
    }
}

// A triangle of mesh points, unless two of its corners coincide.
void AddTriangle(PolyMesh& mesh, int slot, int a, int b, int c, int ua, int ub, int uc)
{
    if (a == b || b == c || c == a)
        return;
    if (!mesh.point(a).differs(mesh.point(b)) || !mesh.point(b).differs(mesh.point(c)) ||
        !mesh.point(c).differs(mesh.point(a)))
        return;
    int v[3] = {a, b, c};
    int t[3] = {ua, ub, uc};
    mesh.addPolygon(MeshFaceKind, slot, 3, v, 3, t, 3, v, -1);
}

// A strip of triangles between loop a (the earlier ring) and loop b, each
// advancing along the loop whose next point comes first by arc fraction.
void Zip(PolyMesh& mesh, int slot, const MeshLoop& a, MeshLoop b)
{
    size_t na = a.points.size(), nb = b.points.size();
    if (na == 0 || nb == 0)
        return;
    // Start b at its point nearest a's first.
    size_t start = 0;
    double best = 1e300;
    for (size_t j = 0; j < nb; ++j) {
        double d = Vector2::distanceSquared(a.positions[0], b.positions[j]);
        if (d < best) {
            best = d;
            start = j;
        }
    }
    std::rotate(b.points.begin(), b.points.begin() + start, b.points.end());
    std::rotate(b.positions.begin(), b.positions.begin() + start, b.positions.end());
    std::rotate(b.uvs.begin(), b.uvs.begin() + start, b.uvs.end() - 1);
    std::vector<double> ta = ArcFractions(a.positions);
    std::vector<double> tb = ArcFractions(b.positions);
    size_t i = 0, j = 0;
    while (i < na || j < nb) {
        bool advanceA = j >= nb || (i < na && ta[i + 1] <= tb[j + 1]);
        int bj = b.points[j % nb], ubj = b.uvs[j];
        int ai = a.points[i % na], uai = a.uvs[i];
        if (advanceA) {
            AddTriangle(mesh, slot, bj, a.points[(i + 1) % na], ai, ubj, a.uvs[i + 1], uai);
            ++i;
        } else {
            AddTriangle(mesh, slot, bj, b.points[(j + 1) % nb], ai, ubj, b.uvs[j + 1], uai);
            ++j;
        }
    }
}

// A flat cap on a loop at height z: facing the way the loop turns, or the
// other way when reversed.
void CapLoop(PolyMesh& mesh, const MeshLoop& loop, double z, bool reversed, int slot, double v)
{
    std::vector<int> triangles;
    Triangulate(loop.positions, triangles);
    double sense = LoopArea2(loop.positions) >= 0.0 ? 1.0 : -1.0;
    double nz = reversed ? -sense : sense;
    int base = mesh.pointCount();
    int uv = mesh.uvCount();
    for (const Vector2& p : loop.positions) {
        mesh.addPoint(Vector3(p.x, p.y, z));
        mesh.addNormal(Vector3(0.0, 0.0, nz));
    }
    mesh.addUV(Vector3(0.5, v, 0.0));
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        int a = base + triangles[k], b = base + triangles[k + 1], c = base + triangles[k + 2];
        if (reversed)
            std::swap(a, c);
        AddTriangle(mesh, slot, a, b, c, uv, uv, uv);
    }
}

// A triangle of a wall: mesh points, texture points, its material slot, and
// which ring it lies flat on (0 for none, 1 for the earlier, 2 for the later).
struct WallTriangle {
    std::array<int, 3> points;
    std::array<int, 3> uvs;
    int slot = 0;
    int flatOn = 0;
};

// The distance from q to the nearest edge of a ring's loops.
double DistanceToRing(const Vector2& q, const MeshRing& ring)
{
    double best = 1e300;
    for (const MeshLoop& l : ring.loops) {
        size_t n = l.positions.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector2& a = l.positions[i];
            Vector2 d = l.positions[(i + 1) % n] - a;
            double l2 = d.lengthSquared();
            double t = l2 > 0.0 ? std::min(std::max((q - a).dot(d) / l2, 0.0), 1.0) : 0.0;
            best = std::min(best, Vector2::distanceSquared(q, a + d * t));
        }
    }
    return std::sqrt(best);
}

// The wall between two rings at different offsets as the region between
// them: the region of the ring at the larger offset holds the other's, so
// the loops of the one with the other's reversed bound the ground the wall
// covers.  Its triangles, each corner at its own ring's height, make one
// surface that rises or falls monotonically between the rings: loops that
// merge, split, end or begin between them are joined or closed by the same
// triangles (those lie flat on one ring).  It faces the way the sweep's
// strips face (up where the offset grows from a to b).  False, with no
// triangles, where the rings do not nest.
//
// On a ring in the plane of a cap, ground that lies flat would lie on the
// cap itself; there each edge across the ground between two of the ring's
// corners is split at its middle, the middle lowered towards the other ring
// as far as the ground there is from the ring's edge (the roof of a stroke
// that the offset swallows), so the wall shares no edge with the cap's
// inside.
bool RegionWall(PolyMesh& mesh, const MeshRing& a, const MeshRing& b, int slot, std::vector<WallTriangle>& wall)
{
    wall.clear();
    if (a.offset == b.offset)
        return false;
    bool growing = b.offset > a.offset;
    const MeshRing& outer = growing ? b : a;
    const MeshRing& inner = growing ? a : b;
    struct Corner {
        const MeshLoop* loop;
        size_t index;
        int ring;   // 1 on a, 2 on b
        int first;  // the loop's first corner
    };
    std::vector<std::vector<Vector2>> bounds;
    std::vector<Corner> corners;
    for (const MeshLoop& l : outer.loops) {
        int first = static_cast<int>(corners.size());
        bounds.push_back(l.positions);
        for (size_t i = 0; i < l.positions.size(); ++i)
            corners.push_back({&l, i, growing ? 2 : 1, first});
    }
    for (const MeshLoop& l : inner.loops) {
        int first = static_cast<int>(corners.size());
        bounds.emplace_back(l.positions.rbegin(), l.positions.rend());
        for (size_t i = l.positions.size(); i-- > 0;)
            corners.push_back({&l, i, growing ? 1 : 2, first});
    }
    std::vector<int> triangles;
    if (bounds.empty() || !TriangulateRegion2(bounds, triangles))
        return false;
    auto position = [&](int c) { return corners[c].loop->positions[corners[c].index]; };
    // The corner after c along its loop, past corners in the same place.
    auto after = [&](int c) {
        int n = static_cast<int>(corners[c].loop->positions.size());
        const Vector2 p = position(c);
        int d = c;
        for (int k = 0; k < n; ++k) {
            d = corners[c].first + (d - corners[c].first + 1) % n;
            const Vector2 q = position(d);
            if (q.x != p.x || q.y != p.y)
                break;
        }
        return d;
    };
    auto alongLoop = [&](int u, int v) {
        return corners[u].loop == corners[v].loop && (after(u) == v || after(v) == u);
    };
    double step = std::fabs(b.offset - a.offset);
    std::map<std::pair<int, int>, std::pair<int, int>> middles;  // corner pair -> mesh point, texture point
    // The middle of the edge u-v when it is split, else (-1, -1).
    // The edges across the ground between two corners of one ring, and how
    // many of the triangles on them have a corner on the other ring.
    std::map<std::pair<int, int>, int> across;
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        const int* c = &triangles[k];
        bool flat = corners[c[0]].ring == corners[c[1]].ring && corners[c[1]].ring == corners[c[2]].ring;
        for (int m = 0; m < 3; ++m) {
            int u = c[m], v = c[(m + 1) % 3];
            if (corners[u].ring == corners[v].ring && !alongLoop(u, v))
                across[std::make_pair(std::min(u, v), std::max(u, v))] += flat ? 0 : 1;
        }
    }
    auto middle = [&](int u, int v) -> std::pair<int, int> {
        const Corner& cu = corners[u];
        const MeshRing& ring = cu.ring == 1 ? a : b;
        auto key = std::make_pair(std::min(u, v), std::max(u, v));
        auto edge = across.find(key);
        // Split on a cap's ring, and elsewhere where the wall rises or
        // falls on both sides (the wall beyond the ring may use the same
        // edge so).
        if (edge == across.end() || !(ring.onCap || edge->second == 2))
            return {-1, -1};
        auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        Vector2 q = (position(u) + position(v)) * 0.5;
        const MeshRing& other = cu.ring == 1 ? b : a;
        // Ground farther than the step from the ring lies in a mitre's cut
        // between parts of the other ring; it goes its share of the way from
        // this ring's edge to the other's, so that it reaches the other
        // ring's height only on that ring (the walls on the two sides of a
        // ring would otherwise meet along an edge there).
        double near = DistanceToRing(q, ring);
        double t = step > 0.0 ? std::min(near / step, 1.0) : 0.0;
        if (t == 1.0 && !other.loops.empty())
            t = near / (near + DistanceToRing(q, other));
        int uu = cu.loop->uvs[cu.index], uv = corners[v].loop->uvs[corners[v].index];
        int point = mesh.addPoint(Vector3(q.x, q.y, ring.height + (other.height - ring.height) * t));
        mesh.addNormal(Vector3(0.0, 0.0, growing ? 1.0 : -1.0));
        int texture = mesh.addUV((mesh.uv(uu) + mesh.uv(uv)) * 0.5);
        return middles[key] = {point, texture};
    };
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        int c[3] = {triangles[k], triangles[k + 1], triangles[k + 2]};
        if (!growing)
            std::swap(c[1], c[2]);
        WallTriangle t;
        t.slot = slot;
        t.flatOn = corners[c[0]].ring == corners[c[1]].ring && corners[c[1]].ring == corners[c[2]].ring
                       ? corners[c[0]].ring
                       : 0;
        std::array<int, 3> points, uvs;
        for (int m = 0; m < 3; ++m) {
            points[m] = corners[c[m]].loop->points[corners[c[m]].index];
            uvs[m] = corners[c[m]].loop->uvs[corners[c[m]].index];
        }
        // A triangle across a loop's seam takes the seam's texture point
        // for the loop's first corner.
        for (int m = 0; m < 3; ++m) {
            const Corner& cm = corners[c[m]];
            size_t n = cm.loop->points.size();
            if (cm.index != 0 || n < 3)
                continue;
            for (int q = 0; q < 3; ++q)
                if (corners[c[q]].loop == cm.loop && corners[c[q]].index + 1 == n)
                    uvs[m] = cm.loop->uvs[n];
        }
        // Split edges: the triangle's corners and middles in turn, cut
        // into triangles that each keep the turn.
        std::pair<int, int> mid[3];
        int splits = 0;
        for (int m = 0; m < 3; ++m) {
            mid[m] = middle(c[m], c[(m + 1) % 3]);
            splits += mid[m].first >= 0;
        }
        auto emit = [&](std::pair<int, int> x, std::pair<int, int> y, std::pair<int, int> z) {
            WallTriangle part = t;
            part.points = {x.first, y.first, z.first};
            part.uvs = {x.second, y.second, z.second};
            if (splits > 0)
                part.flatOn = 0;
            wall.push_back(part);
        };
        auto at = [&](int m) { return std::make_pair(points[m % 3], uvs[m % 3]); };
        if (splits == 0) {
            emit(at(0), at(1), at(2));
            continue;
        }
        if (splits == 3) {
            emit(at(0), mid[0], mid[2]);
            emit(mid[0], at(1), mid[1]);
            emit(mid[2], mid[1], at(2));
            emit(mid[0], mid[1], mid[2]);
            continue;
        }
        // One or two edges split: turn so that edge 0 is split and, with
        // two, edge 1 as well.
        int r = 0;
        while (!(mid[r].first >= 0 && (splits == 1 || mid[(r + 1) % 3].first >= 0)))
            ++r;
        std::pair<int, int> m0 = mid[r], m1 = mid[(r + 1) % 3];
        if (splits == 1) {
            emit(at(r), m0, at(r + 2));
            emit(m0, at(r + 1), at(r + 2));
        } else {
            emit(m0, at(r + 1), m1);
            emit(at(r), m0, m1);
            emit(at(r), m1, at(r + 2));
        }
    }
    return true;
}

void AddWallTriangle(PolyMesh& mesh, const WallTriangle& t)
{
    AddTriangle(mesh, t.slot, t.points[0], t.points[1], t.points[2], t.uvs[0], t.uvs[1], t.uvs[2]);
}

// Triangles that lie flat on a ring, held until the wall on the ring's
// other side is known (in this section or the next, which places the ring
// again): where the walls on both sides close the same ground on that ring
// (a loop that ends just as the offset turns back, or a loop of the ring
// that no neighbour has), their triangles face each other and both are
// left out.
class FlatTriangles {
public:
    // Adds the wall: its flat triangles on its earlier ring meet the ones
    // held, those on its later ring are held in turn.
    void add(PolyMesh& mesh, const std::vector<WallTriangle>& wall)
    {
        std::map<Key, int> facing;
        for (const WallTriangle& t : held_)
            ++facing[keyOf(mesh, t, true)];
        std::vector<WallTriangle> later;
        for (const WallTriangle& t : wall) {
            if (t.flatOn == 2) {
                later.push_back(t);
                continue;
            }
            auto it = t.flatOn == 1 ? facing.find(keyOf(mesh, t, false)) : facing.end();
            if (it != facing.end() && it->second > 0) {
                --it->second;
                continue;
            }
            AddWallTriangle(mesh, t);
        }
        for (const WallTriangle& t : held_) {
            auto it = facing.find(keyOf(mesh, t, true));
            if (it->second > 0) {
                --it->second;
                AddWallTriangle(mesh, t);
            }
        }
        held_ = later;
    }
    // Adds what is held.
    void flush(PolyMesh& mesh) { add(mesh, {}); }

private:
    typedef std::array<double, 9> Key;

    // The corners' places in the triangle's turning order (reversed when
    // asked), starting at the least.
    static Key keyOf(const PolyMesh& mesh, const WallTriangle& t, bool reversed)
    {
        std::array<Vector3, 3> p = {mesh.point(t.points[0]), mesh.point(t.points[1]), mesh.point(t.points[2])};
        if (reversed)
            std::swap(p[1], p[2]);
        auto less = [](const Vector3& a, const Vector3& b) {
            return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
        };
        int m = less(p[1], p[0]) ? 1 : 0;
        if (less(p[2], p[m]))
            m = 2;
        Key key;
        for (int k = 0; k < 3; ++k) {
            const Vector3& q = p[(m + k) % 3];
            key[3 * k] = q.x;
            key[3 * k + 1] = q.y;
            key[3 * k + 2] = q.z;
        }
        return key;
    }

    std::vector<WallTriangle> held_;
};

// The walls from ring a to ring b, and the caps of the loops that end or
// begin between them.
void JoinRings(PolyMesh& mesh, const MeshRing& a, const MeshRing& b, int slot, double v, FlatTriangles& flats)
{
    // Rings that follow the same loops point by point are joined as the
    // sound sweep joins them.
    bool parallel = a.loops.size() == b.loops.size();
    for (size_t i = 0; parallel && i < a.loops.size(); ++i) {
        const MeshLoop& x = a.loops[i];
        const MeshLoop& y = b.loops[i];
        parallel = x.points.size() == y.points.size() && ((x.origin >= 0 && x.origin == y.origin) ||
                                                          (x.origin < 0 && y.origin < 0 && x.offset == y.offset));
    }
    std::vector<WallTriangle> wall;
    if (!parallel && RegionWall(mesh, a, b, slot, wall)) {
        flats.add(mesh, wall);
        return;
    }
    // Rings in one place (a point the section repeats) join by nothing:
    // what is held on the one meets the wall beyond the other.
    if (parallel && a.height == b.height && a.offset == b.offset)
        return;
    flats.flush(mesh);
    if (parallel) {
        for (size_t i = 0; i < a.loops.size(); ++i) {
            const MeshLoop& x = a.loops[i];
            const MeshLoop& y = b.loops[i];
            StitchRingIndices(mesh, static_cast<int>(x.points.size()), slot, x.points[0], x.uvs[0], y.points[0],
                              y.uvs[0]);
        }
        return;
    }
    // Loops whose points come within reach of each other continue into
    // each other; the reach is twice the step of offset between the rings.
    double extent = 0.0;
    for (const MeshRing* ring : {&a, &b})
        for (const MeshLoop& l : ring->loops)
            for (const Vector2& p : l.positions)
                extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)));
    double step = 0.0;
    if (!a.loops.empty() && !b.loops.empty())
        step = std::fabs(b.loops[0].offset - a.loops[0].offset);
    double reach = 2.0 * step + 1e-6 * (extent + 1.0);
    size_t na = a.loops.size(), nb = b.loops.size();
    std::vector<int> parent(na + nb);
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j) {
            if (!BoxesNear(a.loops[i], b.loops[j], reach))
                continue;
            if (LoopNearLoop(a.loops[i], b.loops[j], reach) || LoopNearLoop(b.loops[j], a.loops[i], reach))
                parent[Find(parent, static_cast<int>(i))] = Find(parent, static_cast<int>(na + j));
        }
    for (size_t root = 0; root < na + nb; ++root) {
        std::vector<const MeshLoop*> from, to;
        for (size_t i = 0; i < na + nb; ++i) {
            if (static_cast<size_t>(Find(parent, static_cast<int>(i))) != root)
                continue;
            if (i < na)
                from.push_back(&a.loops[i]);
            else
                to.push_back(&b.loops[i - na]);
        }
        if (!from.empty() && !to.empty()) {
            Zip(mesh, slot, Bridged(from, true), Bridged(to, false));
            continue;
        }
        // A loop that ends here is closed on the side the strip would have
        // gone on; one that begins here is closed on the side it came from.
        for (const MeshLoop* l : from)
            CapLoop(mesh, *l, a.height, true, slot, v);
        for (const MeshLoop* l : to)
            CapLoop(mesh, *l, b.height, false, slot, v);
    }
}

// Places one loop of a ring in the mesh.
MeshLoop PlaceLoop(PolyMesh& mesh, const qrqrArray<Vector2>& ring, const qrqrArray<double>& t,
                   const qrqrArray<Vector2>& normals, double z, const Vector2& direction, double xScale, double v,
                   bool hole, int origin, double offset)
{
    MeshLoop loop;
    int base = mesh.pointCount();
    int uv = mesh.uvCount();
    AddRingPoints(mesh, ring, z, t, normals, direction, xScale, v, hole ? 0.0 : 1.0);
    for (int m = 0; m < ring.count(); ++m) {
        loop.points.push_back(base + m);
        loop.uvs.push_back(uv + m);
        loop.positions.push_back(ring.item(m));
    }
    loop.uvs.push_back(uv + ring.count());
    loop.origin = origin;
    loop.offset = offset;
    return loop;
}

typedef std::function<void(const qrqrArray<Vector2>&, double, qrqrArray<Vector2>&)> OffsetFunction;

// The rings of a section some of whose rings are not sound.  Each ring is
// the sweep's own ring of every loop where the set of them at that offset is
// sound, else the resolved offset region of the whole outline (its loops of
// the side swept, or all of them when `whole`); consecutive rings are
// joined by JoinRings.
void SweepUnsoundSection(PolyMesh& mesh, const BevelSection& sec, const SectionPlan& plan,
                         const std::vector<OutlineLoop>& loops, const std::vector<int>& side, bool whole,
                         bool perimeter, double X, const OffsetFunction& offset, FlatTriangles& flats)
{
    int K = plan.count;
    std::vector<int> swept;
    LoopSet2 outline;
    std::vector<NearLoop> near;
    for (size_t li = 0; li < loops.size(); ++li) {
        if (!loops[li].valid)
            continue;
        outline.push_back(AsLoop(loops[li].points));
        near.push_back({&loops[li].points, &plan.grids[li]});
        if (whole || loops[li].nested != perimeter)
            swept.push_back(static_cast<int>(li));
    }
    // The largest ring of each swept loop (fast mitres blend towards it),
    // or its ring at every offset (complex mitres).
    std::vector<std::vector<qrqrArray<Vector2>>> own(swept.size());
    for (size_t j = 0; j < swept.size(); ++j) {
        auto at = std::find(side.begin(), side.end(), swept[j]);
        if (at != side.end()) {
            own[j] = plan.rings[at - side.begin()];
            continue;
        }
        int rings = plan.complex ? K : 1;
        for (int k = 0; k < rings; ++k) {
            own[j].emplace_back(0, 64);
            offset(loops[swept[j]].points, plan.complex ? plan.offsets[k] : plan.largest, own[j].back());
        }
    }
    MeshRing first, previous;
    std::vector<qrqrArray<Vector2>> rings(swept.size(), qrqrArray<Vector2>(0, 64));
    LoopSet2 region;
    qrqrArray<Vector2> ring(0, 64);
    qrqrArray<double> t(0, 64);
    qrqrArray<Vector2> normals(0, 64);
    for (int k = 0; k < K; ++k) {
        double o = plan.offsets[k];
        double v = sec.parameters.item(k);
        MeshRing current;
        current.height = plan.heights[k];
        current.offset = o;
        current.onCap = o == 0.0 && std::fabs(current.height) == plan.capHeight;
        if (k == K - 1 && K > 2 && o == plan.offsets[0] && std::fabs(current.height - plan.heights[0]) < 1e-9) {
            current = first;  // a closed section ends on its first ring
        } else {
            std::vector<const qrqrArray<Vector2>*> ringPointers, loopPointers;
            for (size_t j = 0; j < swept.size(); ++j) {
                const qrqrArray<Vector2>& L = loops[swept[j]].points;
                if (plan.complex) {
                    rings[j] = own[j][k];
                } else {
                    const qrqrArray<Vector2>& W = own[j][0];
                    double r = plan.largest != 0.0 ? o / plan.largest : 0.0;
                    rings[j].clear();
                    for (int m = 0; m < L.count(); ++m)
                        rings[j].append(L.item(m) * (1.0 - r) + W.item(m) * r);
                }
                ringPointers.push_back(&rings[j]);
                loopPointers.push_back(&L);
            }
            if (SoundOrRegion(ringPointers, loopPointers, o, near, outline, region)) {
                for (size_t j = 0; j < swept.size(); ++j) {
                    const OutlineLoop& loop = loops[swept[j]];
                    current.loops.push_back(PlaceLoop(mesh, rings[j], loop.t, loop.normals, current.height,
                                                      plan.directions[k], X, v, loop.hole, swept[j], o));
                }
            } else {
                for (Loop2& loop : region)
                    DropSpikes(loop);
                region.erase(std::remove_if(region.begin(), region.end(),
                                            [](const Loop2& loop) { return loop.size() < 3; }),
                             region.end());
                DropOverlaps(region);
                for (const Loop2& loop : region) {
                    bool hole = LoopArea2(loop) < 0.0;
                    if (!whole && hole == perimeter)
                        continue;
                    ring.clear();
                    for (const Vector2& p : loop)
                        ring.append(p);
                    if (LoopArcParameters(ring, t) != 0)
                        continue;
                    if (hole)
                        for (int m = 0; m < t.count(); ++m)
                            t.item(m) = 1.0 - t.item(m);
                    LoopVertexNormals(ring, normals);
                    current.loops.push_back(
                        PlaceLoop(mesh, ring, t, normals, current.height, plan.directions[k], X, v, hole, -1, o));
                }
            }
        }
        if (k == 0)
            first = current;
        else
            JoinRings(mesh, previous, current, sec.materials.item(k - 1), v, flats);
        previous = current;
    }
}

}  // namespace

int ObjectX::bevelRings(int quality, double offset, LoopSet2& rings)
{
    rings.clear();
    PolyShape2 outline;
    if (buildCapShape(quality, outline) != 0)
        return -1;
    double tx = 0.0, ty = 0.0;
    tileResolution(&tx, &ty);
    std::vector<OutlineLoop> loops = OutlineLoopsOf(outline, meshingOn_ != 0, tx, ty);
    std::vector<qrqrArray<Vector2>> own;
    std::vector<SegmentGrid2> grids;
    LoopSet2 shape;
    for (const OutlineLoop& loop : loops) {
        if (!loop.valid)
            continue;
        own.emplace_back(0, 64);
        offsetOutline(loop.points, offset, own.back());
        grids.emplace_back(loop.points, std::fabs(0.99 * offset));
        shape.push_back(AsLoop(loop.points));
    }
    std::vector<const qrqrArray<Vector2>*> ringPointers, loopPointers;
    std::vector<NearLoop> near;
    for (size_t j = 0, k = 0; j < loops.size(); ++j) {
        if (!loops[j].valid)
            continue;
        ringPointers.push_back(&own[k]);
        loopPointers.push_back(&loops[j].points);
        near.push_back({&loops[j].points, &grids[k]});
        ++k;
    }
    if (SoundOrRegion(ringPointers, loopPointers, offset, near, shape, rings)) {
        for (const qrqrArray<Vector2>* ring : ringPointers)
            rings.push_back(AsLoop(*ring));
        return 1;
    }
    return 0;
}

void ObjectX::reportBadSection(bool perimeterSide, bool noProfile)
{
    if (!perimeterSide)
        std::printf("bad hole path.\n");
    if (noProfile)
        std::printf("bad sweep profile (1)!\n");
    std::printf("'%s' has no %s bevel.\n", name(), perimeterSide ? "outside" : "hole");
}

void ObjectX::stitchRings(int n, int slot, int ringA, int ringB)
{
    int uA = fullMesh_.uvCount() - 2 * (n + 1);
    StitchRingIndices(fullMesh_, n, slot, ringA, uA, ringB, uA + n + 1);
}

int ObjectX::sweepSides(int quality, const PolyShape2& outline, double depth)
{
    ObjectXStyle* s = style();
    int parts = s->parts();
    double tx = 0.0, ty = 0.0;
    tileResolution(&tx, &ty);
    std::vector<OutlineLoop> loops = OutlineLoopsOf(outline, meshingOn_ != 0, tx, ty);

    qrqrArray<BevelSection> sections(0, 4);
    std::vector<char> sweptWhole;  // sections whose unsound rings pass 0 swept for every loop
    qrqrArray<Vector2> R(0, 64);
    for (int pass = 0; pass < 2; ++pass) {
        bool perimeter = pass == 0;
        int flag = perimeter ? StylePerimPart : StyleHolePart;
        if (!(parts & flag))
            continue;
        double X = perimeter ? s->perimXScale() : s->holeXScale();
        int count = bevelLoopCount(perimeter);
        sections.clear();
        if (count < 0) {
            // No bevel profile for this side: its loops get no rings and
            // the object keeps its caps.  A style that names none is plain
            // (no bevel chosen yet); one whose named profile is missing is
            // reported.
            const NameRef& ref = perimeter || s->trackProfile() ? s->perimRef() : s->holeRef();
            if (ref.name() && ref.name()[0] && std::strcmp(ref.name(), kNoProfileName) != 0)
                reportBadSection(perimeter, true);
            continue;
        }
        for (int l = 0; l < count; ++l) {
            int k = sections.appendSlot();
            if (buildBevelSection(quality, perimeter, l, sections.item(k), depth, X) != 0) {
                reportBadSection(perimeter, false);
                fullMesh_.clear();
                return -1;
            }
        }
        std::vector<int> side;
        for (int li = 0; li < static_cast<int>(loops.size()); ++li)
            if (loops[li].valid && loops[li].nested != perimeter)
                side.push_back(li);

        // Plan every section: its rings and whether they are sound.
        std::vector<SectionPlan> plans(static_cast<size_t>(sections.count()));
        for (int si = 0; si < sections.count(); ++si) {
            const BevelSection& sec = sections.item(si);
            SectionPlan& plan = plans[si];
            plan.count = sec.count();
            plan.complex = s->mitreMethod() == 1;
            plan.capHeight = std::fabs(0.5 * depth);
            int K = plan.count;
            for (int k = 0; k < K; ++k) {
                Vector2 d1 = k > 0 ? sec.points.item(k) - sec.points.item(k - 1) : Vector2();
                Vector2 d2 = k + 1 < K ? sec.points.item(k + 1) - sec.points.item(k) : Vector2();
                if (d1.length() > 0.001)
                    d1 = NormalizeVector2(d1);
                if (d2.length() > 0.001)
                    d2 = NormalizeVector2(d2);
                plan.directions.push_back(NormalizeVector2(d1 + d2));
                double o = depth * sec.points.item(k).x * X;
                plan.offsets.push_back(o);
                plan.heights.push_back(0.5 * depth - sec.points.item(k).y * depth);
                if (std::fabs(o) > std::fabs(plan.largest))
                    plan.largest = o;
            }
            if (K == 0)
                continue;
            // Wide enough for the rings' own near tests at every offset of
            // the section too.
            for (size_t li = 0; li < loops.size(); ++li)
                plan.grids.emplace_back(loops[li].points, std::fabs(0.999 * plan.largest));
            std::vector<NearLoop> near;
            for (size_t li = 0; li < loops.size(); ++li)
                if (loops[li].valid)
                    near.push_back({&loops[li].points, &plan.grids[li]});
            int checks = plan.complex ? K : 1;
            plan.rings.resize(side.size());
            plan.clear.assign(static_cast<size_t>(checks), std::vector<char>(side.size(), 0));
            for (size_t j = 0; j < side.size(); ++j) {
                const qrqrArray<Vector2>& L = loops[side[j]].points;
                const SegmentGrid2* grid = &plan.grids[side[j]];
                for (int k = 0; k < checks; ++k) {
                    bool clear = false;
                    plan.rings[j].emplace_back(0, 64);
                    offsetRing(L, plan.complex ? plan.offsets[k] : plan.largest, plan.rings[j].back(), false, grid,
                               &clear);
                    plan.clear[k][j] = clear;
                }
            }
            for (int k = 0; k < checks && plan.sound; ++k) {
                std::vector<const qrqrArray<Vector2>*> rings, own;
                for (size_t j = 0; j < side.size(); ++j) {
                    rings.push_back(&plan.rings[j][k]);
                    own.push_back(&loops[side[j]].points);
                }
                plan.sound = RingSetSound(rings, own, plan.complex ? plan.offsets[k] : plan.largest, near,
                                          &plan.clear[k]);
            }
        }

        // The sound sections: for each loop of the side, section by section,
        // one ring per section point, each joined vertex by vertex to the one
        // before it.
        for (size_t j = 0; j < side.size(); ++j) {
            const OutlineLoop& loop = loops[side[j]];
            const qrqrArray<Vector2>& L = loop.points;
            int n = L.count();
            for (int si = 0; si < sections.count(); ++si) {
                const BevelSection& sec = sections.item(si);
                const SectionPlan& plan = plans[si];
                int K = plan.count;
                if (K == 0 || !plan.sound || (!perimeter && Swept(sweptWhole, si)))
                    continue;
                int base = fullMesh_.pointCount();
                for (int k = 0; k < K; ++k) {
                    double o = plan.offsets[k];
                    if (plan.complex) {
                        R = plan.rings[j][k];
                    } else {
                        const qrqrArray<Vector2>& W = plan.rings[j][0];
                        double r = plan.largest != 0.0 ? o / plan.largest : 0.0;
                        R.clear();
                        for (int m = 0; m < n; ++m)
                            R.append(L.item(m) * (1.0 - r) + W.item(m) * r);
                    }
                    AddRingPoints(fullMesh_, R, plan.heights[k], loop.t, loop.normals, plan.directions[k], X,
                                  sec.parameters.item(k), perimeter ? 1.0 : 0.0);
                    if (k > 0) {
                        int total = fullMesh_.pointCount();
                        int ringA = total - 2 * n;
                        int ringB = total - n;
                        if (k == K - 1 && K > 2 &&
                            Vector3::distanceSquared(fullMesh_.point(base), fullMesh_.point(ringB)) < 0.001) {
                            Vector3 a = NormalizeVector3(fullMesh_.point(base + n) - fullMesh_.point(base));
                            Vector3 b = NormalizeVector3(fullMesh_.point(ringB) - fullMesh_.point(ringB - n));
                            if (a.dot(b) > 0.75)
                                ringB = base;
                        }
                        stitchRings(n, sec.materials.item(k - 1), ringA, ringB);
                    }
                }
            }
        }

        // The unsound sections.  When both sides sweep the same section,
        // the perimeter pass sweeps the whole outline at once, so that loops
        // that merge across the sides (a gap closing into a hole) join.
        bool sameSides = false;
        if (perimeter && (parts & StyleHolePart) && s->perimXScale() == s->holeXScale() &&
            bevelLoopCount(false) == count) {
            sameSides = true;
            BevelSection other;
            for (int si = 0; si < sections.count() && sameSides; ++si) {
                if (plans[si].sound)
                    continue;
                const BevelSection& sec = sections.item(si);
                sameSides = buildBevelSection(quality, false, si, other, depth, X) == 0 &&
                            other.count() == sec.count();
                for (int k = 0; sameSides && k < sec.count(); ++k)
                    sameSides = other.points.item(k).x == sec.points.item(k).x &&
                                other.points.item(k).y == sec.points.item(k).y &&
                                other.materials.item(k) == sec.materials.item(k) &&
                                other.parameters.item(k) == sec.parameters.item(k);
            }
        }
        if (perimeter)
            sweptWhole.assign(static_cast<size_t>(sections.count()), 0);
        FlatTriangles flats;
        for (int si = 0; si < sections.count(); ++si) {
            if (plans[si].sound || plans[si].count == 0)
                continue;
            if (!perimeter && Swept(sweptWhole, si))
                continue;
            bool whole = perimeter && sameSides;
            if (whole)
                sweptWhole[si] = 1;
            SweepUnsoundSection(
                fullMesh_, sections.item(si), plans[si], loops, side, whole, perimeter, X,
                [this](const qrqrArray<Vector2>& L, double d, qrqrArray<Vector2>& out) {
                    offsetOutline(L, d, out);
                },
                flats);
        }
        flats.flush(fullMesh_);
    }
    return 0;
}
