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
// and for the loops of the side the rings of the Parts' sweep.
struct SectionPlan {
    int count = 0;
    std::vector<double> offsets, heights;
    std::vector<Vector2> directions;  // the section's unit direction at each point
    double largest = 0.0;             // the offset of largest magnitude (fast mitres)
    bool complex = false;
    // rings[j][k]: ring k (fast mitres: the one ring at the largest offset)
    // of the side's j-th loop.
    std::vector<std::vector<qrqrArray<Vector2>>> rings;
    std::vector<SegmentGrid2> grids;  // one per outline loop, for the near tests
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

// The walls from ring a to ring b, and the caps of the loops that end or
// begin between them.
void JoinRings(PolyMesh& mesh, const MeshRing& a, const MeshRing& b, int slot, double v)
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
                         bool perimeter, double X, const OffsetFunction& offset)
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
            JoinRings(mesh, previous, current, sec.materials.item(k - 1), v);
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
            for (size_t li = 0; li < loops.size(); ++li)
                plan.grids.emplace_back(loops[li].points, std::fabs(0.99 * plan.largest));
            std::vector<NearLoop> near;
            for (size_t li = 0; li < loops.size(); ++li)
                if (loops[li].valid)
                    near.push_back({&loops[li].points, &plan.grids[li]});
            plan.rings.resize(side.size());
            for (size_t j = 0; j < side.size(); ++j) {
                const qrqrArray<Vector2>& L = loops[side[j]].points;
                if (!plan.complex) {
                    plan.rings[j].emplace_back(0, 64);
                    offsetOutline(L, plan.largest, plan.rings[j].back());
                } else {
                    for (int k = 0; k < K; ++k) {
                        plan.rings[j].emplace_back(0, 64);
                        offsetOutline(L, plan.offsets[k], plan.rings[j].back());
                    }
                }
            }
            int checks = plan.complex ? K : 1;
            for (int k = 0; k < checks && plan.sound; ++k) {
                std::vector<const qrqrArray<Vector2>*> rings, own;
                for (size_t j = 0; j < side.size(); ++j) {
                    rings.push_back(&plan.rings[j][k]);
                    own.push_back(&loops[side[j]].points);
                }
                plan.sound = RingSetSound(rings, own, plan.complex ? plan.offsets[k] : plan.largest, near);
            }
        }

        // The sound sections, loop by loop as the Parts' sweep goes.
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
        for (int si = 0; si < sections.count(); ++si) {
            if (plans[si].sound || plans[si].count == 0)
                continue;
            if (!perimeter && Swept(sweptWhole, si))
                continue;
            bool whole = perimeter && sameSides;
            if (whole)
                sweptWhole[si] = 1;
            SweepUnsoundSection(fullMesh_, sections.item(si), plans[si], loops, side, whole, perimeter, X,
                                [this](const qrqrArray<Vector2>& L, double d, qrqrArray<Vector2>& out) {
                                    offsetOutline(L, d, out);
                                });
        }
    }
    return 0;
}
