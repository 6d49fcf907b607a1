// Vertex normals by crease angle, smoothing groups, the back-to-front face
// order, fan splitting and part extraction.
#include "objects/mesh/MeshBuilder.h"
#include "objects/mesh/MeshParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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
    // The places of face i's corners, held in `room`.
    static const Vector3* cornersOf(const PolyMesh& mesh, int i, std::vector<Vector3>& room)
    {
        const MeshFace& f = mesh.faces_.item(i);
        room.resize(static_cast<size_t>(f.count > 0 ? f.count : 0));
        for (int k = 0; k < f.count; ++k)
            room[static_cast<size_t>(k)] = mesh.points_.at(f.vertexIndices[k]);
        return room.data();
    }

    // Whether face i, its corners at `corners`, draws anything: it has a plane and its corners do
    // not lie on one line but for the rounding of their places (see OnOneLine).  With `normal`,
    // also its own normal, its plane's or one across its line, and in `planar` whether it has a
    // plane; without, the plane is found only for a face whose corners are not on one line.  A
    // piece of a split face has its face's plane.
    static bool draws(const PolyMesh& mesh, int i, const Vector3* corners, Vector3* normal = nullptr,
                      bool* planar = nullptr)
    {
        const MeshFace& f = mesh.faces_.item(i);
        const bool onOneLine = OnOneLine(corners, f.count, f.rounding);
        if (onOneLine && !normal)
            return false;
        // The plane of PolyMesh::polygonPlane, without a list per face.
        Plane3 plane;
        if (const Vector3* shared = mesh.facePlane(i))
            plane.normal = *shared;
        else if (f.count >= 3)
            plane.setFromPolygon(corners, f.count, Vector3(0.0, 0.0, 0.0), f.rounding);
        const bool hasPlane = plane.normal.lengthSquared() > 0.0;
        if (normal)
            *normal = hasPlane ? plane.normal : LineNormal(corners, f.count);
        if (planar)
            *planar = hasPlane;
        return hasPlane && !onOneLine;
    }

    // Every face's normal, and whether it draws anything (see draws): a face that does not keeps
    // a normal of its own but takes no part in its neighbours' smoothing or smoothing groups.
    // With `planar`, whether each face has a plane.
    static void faceNormals(const PolyMesh& mesh, std::vector<Vector3>& normals, std::vector<char>& draws,
                            std::vector<char>* planar = nullptr)
    {
        normals.resize(static_cast<size_t>(mesh.faces_.count()));
        draws.resize(normals.size());
        if (planar)
            planar->resize(normals.size());
        std::vector<Vector3> room;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            bool hasPlane = false;
            draws[static_cast<size_t>(i)] = PolyMeshAccess::draws(mesh, i, cornersOf(mesh, i, room),
                                                                  &normals[static_cast<size_t>(i)], &hasPlane);
            if (planar)
                (*planar)[static_cast<size_t>(i)] = hasPlane;
        }
    }

    // A face that draws nothing (its corners on one line but for their rounding) is shaded as the
    // surface it lies on (and left out of the frame where it lies on one, see unseenFaces).  Each
    // of its corners takes the normals the drawing faces give its point: those of the faces whose
    // edge the face runs along there (an edge from the corner's point to the point of the corner
    // before or after it), else those of every drawing face at the point; of these, where the
    // face has a plane, those facing the side its winding gives, if any do (a sliver along a wall
    // modelled with both its sides takes its own side's).  Where that leaves several normals, the
    // corner takes their mean.  A corner no drawing face meets takes the mean of the normals its
    // other corners took, and a face none of whose corners any drawing face meets keeps its own
    // normal.
    //
    // What the drawing faces give a point is gathered once, for all the corners that reach it,
    // each of its normals once: a corner weighs only the distinct normals at its point (as many
    // as the crease angle keeps apart), however many faces meet there.
    static void shadeFacesThatDrawNothing(PolyMesh& mesh, const std::vector<CornerRecord>& records,
                                          const std::vector<Vector3>& faceNormal, const std::vector<char>& draws,
                                          const std::vector<char>& planar)
    {
        // What the drawing faces give a point: its distinct normals, and each normal with the
        // point at the other end of each drawing edge from there, both sorted and without repeats.
        struct Along {
            int point;
            int normal;
            bool operator<(const Along& o) const { return point != o.point ? point < o.point : normal < o.normal; }
            bool operator==(const Along& o) const { return point == o.point && normal == o.normal; }
        };
        struct AtPoint {
            size_t normals, normalsEnd, along, alongEnd;
        };
        std::vector<int> pointNormals;
        std::vector<Along> along;
        std::vector<AtPoint> atPoints;
        // Each point's entry in atPoints, or -1 (every point of a face is in range: faceNormals
        // read them all).
        std::vector<int> known;
        auto atPoint = [&](int point) -> const AtPoint& {
            if (known.empty())
                known.assign(static_cast<size_t>(mesh.points_.count()), -1);
            int& entry = known[static_cast<size_t>(point)];
            if (entry >= 0)
                return atPoints[static_cast<size_t>(entry)];
            entry = static_cast<int>(atPoints.size());
            AtPoint at{pointNormals.size(), 0, along.size(), 0};
            auto r = std::lower_bound(records.begin(), records.end(), point,
                                      [](const CornerRecord& c, int p) { return c.point < p; });
            for (; r != records.end() && r->point == point; ++r) {
                if (!draws[static_cast<size_t>(r->face)])
                    continue;
                const MeshFace& g = mesh.faces_.item(r->face);
                const int normal = g.normalIndices[r->corner];
                pointNormals.push_back(normal);
                for (int step : {g.count - 1, 1}) {
                    const int other = g.vertexIndices[(r->corner + step) % g.count];
                    if (other != point)
                        along.push_back(Along{other, normal});
                }
            }
            std::sort(pointNormals.begin() + static_cast<std::ptrdiff_t>(at.normals), pointNormals.end());
            pointNormals.erase(
                std::unique(pointNormals.begin() + static_cast<std::ptrdiff_t>(at.normals), pointNormals.end()),
                pointNormals.end());
            std::sort(along.begin() + static_cast<std::ptrdiff_t>(at.along), along.end());
            along.erase(std::unique(along.begin() + static_cast<std::ptrdiff_t>(at.along), along.end()),
                        along.end());
            at.normalsEnd = pointNormals.size();
            at.alongEnd = along.size();
            atPoints.push_back(at);
            return atPoints.back();
        };
        // The mean of several normals, appended once for every corner that takes it.
        std::map<std::vector<int>, int> means;
        std::vector<int> chosen;
        auto meanOf = [&]() {
            if (chosen.size() == 1)
                return chosen[0];
            auto found = means.find(chosen);
            if (found != means.end())
                return found->second;
            Vector3 sum(0.0, 0.0, 0.0);
            for (int n : chosen)
                sum = sum + NormalizeVector3(mesh.normals_.item(n), nullptr);
            // Normals that cancel (both sides of a wall, for a face without a side of its own):
            // the first.
            const int mean = sum.lengthSquared() > 1e-12 ? mesh.normals_.append(sum) : chosen[0];
            means.emplace(chosen, mean);
            return mean;
        };
        std::vector<int> candidates;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            MeshFace& f = mesh.faces_.item(i);
            if (draws[static_cast<size_t>(i)] || f.count <= 0 || !f.normalIndices || f.normalIndices[0] >= 0)
                continue;
            const bool sided = planar[static_cast<size_t>(i)] != 0;
            const Vector3& own = faceNormal[static_cast<size_t>(i)];
            Vector3 taken(0.0, 0.0, 0.0);
            bool any = false;
            for (int k = 0; k < f.count; ++k) {
                const int point = f.vertexIndices[k];
                const AtPoint& at = atPoint(point);
                candidates.clear();
                for (int step : {f.count - 1, 1}) {
                    const int other = f.vertexIndices[(k + step) % f.count];
                    if (other == point)
                        continue;
                    auto [from, to] = std::equal_range(
                        along.begin() + static_cast<std::ptrdiff_t>(at.along),
                        along.begin() + static_cast<std::ptrdiff_t>(at.alongEnd), Along{other, 0},
                        [](const Along& a, const Along& b) { return a.point < b.point; });
                    for (; from != to; ++from)
                        candidates.push_back(from->normal);
                }
                if (candidates.empty())
                    candidates.assign(pointNormals.begin() + static_cast<std::ptrdiff_t>(at.normals),
                                      pointNormals.begin() + static_cast<std::ptrdiff_t>(at.normalsEnd));
                std::sort(candidates.begin(), candidates.end());
                candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
                chosen.clear();
                if (sided)
                    for (int n : candidates)
                        if (mesh.normals_.item(n).dot(own) > 0.0)
                            chosen.push_back(n);
                if (chosen.empty())
                    chosen = candidates;
                if (chosen.empty()) {
                    f.normalIndices[k] = -1;
                    continue;
                }
                const int normal = meanOf();
                f.normalIndices[k] = normal;
                taken = taken + NormalizeVector3(mesh.normals_.item(normal), nullptr);
                any = true;
            }
            int unmet = -1;
            for (int k = 0; k < f.count; ++k) {
                if (f.normalIndices[k] >= 0)
                    continue;
                if (unmet < 0)
                    unmet = mesh.normals_.append(any && taken.lengthSquared() > 1e-12 ? taken : own);
                f.normalIndices[k] = unmet;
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

bool PolyMesh::drawsNothing(int i) const
{
    std::vector<Vector3> room;
    return !PolyMeshAccess::draws(*this, i, PolyMeshAccess::cornersOf(*this, i, room));
}

void PolyMesh::unseenFaces(std::vector<char>& unseen) const
{
    unseen.assign(static_cast<size_t>(faces_.count()), 0);
    std::vector<char> onTheSurface(static_cast<size_t>(points_.count()), 0);
    std::vector<Vector3> room;
    auto isFace = [this](const MeshFace& f) {
        if (f.kind != MeshFaceKind || f.count <= 0 || !f.vertexIndices)
            return false;
        for (int k = 0; k < f.count; ++k)
            if (f.vertexIndices[k] < 0 || f.vertexIndices[k] >= points_.count())
                return false;
        return true;
    };
    std::vector<char> draws(static_cast<size_t>(faces_.count()), 0);
    for (int i = 0; i < faces_.count(); ++i) {
        const MeshFace& f = faces_.item(i);
        if (!isFace(f))
            continue;
        if (!PolyMeshAccess::draws(*this, i, PolyMeshAccess::cornersOf(*this, i, room))) {
            unseen[static_cast<size_t>(i)] = 1;
            continue;
        }
        draws[static_cast<size_t>(i)] = 1;
        for (int k = 0; k < f.count; ++k)
            onTheSurface[static_cast<size_t>(f.vertexIndices[k])] = 1;
    }
    // The faces that draw nothing but lie on the surface (a corner at a point of a face that
    // draws), and their points.
    std::vector<char> atCandidate(static_cast<size_t>(points_.count()), 0);
    bool any = false;
    for (int i = 0; i < faces_.count(); ++i) {
        if (!unseen[static_cast<size_t>(i)])
            continue;
        const MeshFace& f = faces_.item(i);
        bool on = false;
        for (int k = 0; k < f.count && !on; ++k)
            on = onTheSurface[static_cast<size_t>(f.vertexIndices[k])] != 0;
        unseen[static_cast<size_t>(i)] = on;
        if (on)
            for (int k = 0; k < f.count; ++k)
                atCandidate[static_cast<size_t>(f.vertexIndices[k])] = 1;
        any = any || on;
    }
    if (!any)
        return;
    // Such a face may still be real, a few of its digits' steps wide (a chamfer, a strip between
    // boards, the end of a fin): it is left out only where it fills no gap between the faces that
    // draw, that is where fewer than two of its sides are each the side of just one of them (a
    // corner given twice, a point in the middle of a side only it uses, a sliver along the border
    // of an open surface).  Each side is a pair of points, the smaller first.
    using Side = std::pair<int, int>;
    auto sideOf = [](const MeshFace& f, int k) {
        const int a = f.vertexIndices[k], b = f.vertexIndices[(k + 1) % f.count];
        return a < b ? Side(a, b) : Side(b, a);
    };
    std::vector<Side> sides, own;
    for (int i = 0; i < faces_.count(); ++i) {
        if (!draws[static_cast<size_t>(i)])
            continue;
        const MeshFace& f = faces_.item(i);
        own.clear();
        for (int k = 0; k < f.count; ++k) {
            const Side s = sideOf(f, k);
            if (s.first != s.second && atCandidate[static_cast<size_t>(s.first)] &&
                atCandidate[static_cast<size_t>(s.second)])
                own.push_back(s);
        }
        // Each face counts once along a side, however often it runs along it.
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        sides.insert(sides.end(), own.begin(), own.end());
    }
    std::sort(sides.begin(), sides.end());
    for (int i = 0; i < faces_.count(); ++i) {
        if (!unseen[static_cast<size_t>(i)])
            continue;
        const MeshFace& f = faces_.item(i);
        own.clear();
        for (int k = 0; k < f.count; ++k)
            if (const Side s = sideOf(f, k); s.first != s.second)
                own.push_back(s);
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        int borders = 0;
        for (const Side& s : own) {
            const auto [from, to] = std::equal_range(sides.begin(), sides.end(), s);
            borders += to - from == 1;
        }
        unseen[static_cast<size_t>(i)] = borders < 2;
    }
}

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
    std::vector<char> draws, planar;
    PolyMeshAccess::faceNormals(*this, faceNormal, draws, &planar);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    normals_.clear();
    // The corners each point's normals are shared among: those of the faces that draw (the
    // corners of faces that draw nothing are shaded below, as the surface they lie on), or every
    // corner when all are smoothed.  Only these are walked, so that thousands of faces that draw
    // nothing at a point cost no more than their corners.
    std::vector<size_t> shared;
    const size_t total = records.size();
    for (size_t begin = 0, end = 0; begin < total; begin = end) {
        shared.clear();
        for (end = begin; end < total && records[end].point == records[begin].point; ++end)
            if (smoothAll || draws[static_cast<size_t>(records[end].face)])
                shared.push_back(end);
        for (size_t s = 0; s < shared.size(); ++s) {
            CornerRecord& seed = records[shared[s]];
            if (seed.done)
                continue;
            const bool seedDraws = draws[static_cast<size_t>(seed.face)] != 0;
            const Vector3& seedNormal = faceNormal[static_cast<size_t>(seed.face)];
            Vector3 sum = seedDraws ? seedNormal : Vector3(0.0, 0.0, 0.0);
            int k = normals_.count();
            faces_.item(seed.face).normalIndices[seed.corner] = k;
            seed.done = true;
            // Where every corner of the point is to share one normal, a face that draws nothing
            // shares it without adding to it.
            for (size_t o = s + 1; o < shared.size(); ++o) {
                CornerRecord& other = records[shared[o]];
                if (other.done)
                    continue;
                const Vector3& otherNormal = faceNormal[static_cast<size_t>(other.face)];
                if (smoothAll || seedNormal.dot(otherNormal) >= threshold) {
                    if (draws[static_cast<size_t>(other.face)])
                        sum = sum + otherNormal;
                    faces_.item(other.face).normalIndices[other.corner] = k;
                    other.done = true;
                }
            }
            // Faces smoothed whatever their angle may cancel: the corner then
            // keeps its own face's normal.
            normals_.append(sum.lengthSquared() > 1e-12 ? sum : seedNormal);
        }
    }
    PolyMeshAccess::shadeFacesThatDrawNothing(*this, records, faceNormal, draws, planar);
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
    MeshParts(source).extract(part, target);
    return 0;
}
