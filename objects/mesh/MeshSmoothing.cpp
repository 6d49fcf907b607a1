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

// The faces' smoothing groups as they are joined: each group's root is its lowest face, the larger
// of two roots taking the smaller as its parent.
class FaceGroups {
public:
    explicit FaceGroups(int faces) : parent_(static_cast<size_t>(faces > 0 ? faces : 0))
    {
        for (size_t i = 0; i < parent_.size(); ++i)
            parent_[i] = static_cast<int>(i);
    }

    // Each step of a search for a root halves the way there, so that the thousands of pieces of
    // one large face make no long chain.
    int root(int f)
    {
        while (parent_[static_cast<size_t>(f)] != f) {
            const int up = parent_[static_cast<size_t>(parent_[static_cast<size_t>(f)])];
            parent_[static_cast<size_t>(f)] = up;
            f = up;
        }
        return f;
    }

    void join(int a, int b)
    {
        const int ra = root(a), rb = root(b);
        if (ra > rb)
            parent_[static_cast<size_t>(ra)] = rb;
        else if (rb > ra)
            parent_[static_cast<size_t>(rb)] = ra;
    }

    bool joined(int a, int b) { return root(a) == root(b); }

private:
    std::vector<int> parent_;
};

// A cell of a grid over directions: the whole numbers of times the cell's size each axis holds.
struct Cell {
    int x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    Cell operator+(const Cell& o) const { return Cell{x + o.x, y + o.y, z + o.z}; }
};

// The cell of a grid of cells `size` wide that holds v (every axis of v within 2 of 0, every
// size at least 1e-7: the numbers stay well within an int).
Cell CellOf(const Vector3& v, double size)
{
    return Cell{static_cast<int>(std::floor(v.x / size)), static_cast<int>(std::floor(v.y / size)),
                static_cast<int>(std::floor(v.z / size))};
}

// A number for each of some cells of a grid, found through a hash of the cell.
class CellTable {
public:
    // Room for `cells` cells, none of them held.
    void reset(size_t cells)
    {
        size_t size = 16;
        while (size < 2 * cells)
            size *= 2;
        slots_.assign(size, Slot{Cell{0, 0, 0}, -1});
    }

    // The number held for cell c, or -1.
    int find(const Cell& c) const
    {
        for (size_t s = start(c);; s = (s + 1) & (slots_.size() - 1))
            if (slots_[s].value < 0 || slots_[s].cell == c)
                return slots_[s].value;
    }

    // The number held for cell c, to be set: -1 for a cell not held before (no more cells are
    // held than reset made room for).
    int& at(const Cell& c)
    {
        for (size_t s = start(c);; s = (s + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[s];
            if (slot.value < 0)
                slot.cell = c;
            if (slot.value < 0 || slot.cell == c)
                return slot.value;
        }
    }

private:
    struct Slot {
        Cell cell;
        int value;
    };

    size_t start(const Cell& c) const
    {
        uint64_t h = uint64_t{static_cast<uint32_t>(c.x)} * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t{static_cast<uint32_t>(c.y)} * 0xC2B2AE3D27D4EB4Full;
        h ^= uint64_t{static_cast<uint32_t>(c.z)} * 0x165667B19E3779F9ull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<size_t>(h) & (slots_.size() - 1);
    }

    std::vector<Slot> slots_;
};

// Joins the faces met at one point whose directions lie within the crease threshold of each
// other, as a walk of them in the order met does, with one shortcut: a face facing the
// way of a direction met before it (its dot product with it at least kSameDirection and the
// threshold; the first such direction) joins that one's group and is measured against no other
// (the pieces of one face, thousands round a corner of a large one); any other face is a
// direction of its own, joined to every direction before it within the threshold.
//
// Where a few faces meet, that walk is what is done.  Where many do (a cone of thousands of
// triangles round its apex, each facing its own way), comparing each face with every direction
// before it takes time with the square of the faces, so the directions are filed in the cells of
// two grids over their space instead, with the same result:
// - a fine grid finds the directions a face may face the way of among those of the cells round
//   it (two along each axis).  No two directions facing one way, few fit in a cell; at a crease
//   angle below 0.00008 degree, whose threshold is above kSameDirection, as many may as the
//   normals' rounding keeps apart.
// - a coarse grid, whose cells are small enough that any two directions in one lie within the
//   threshold, joins the directions of each cell at once, and compares only directions of
//   neighbouring cells whose groups are not yet joined, up to the first pair within the
//   threshold.  Where the threshold is within 1e-10 of 1 (a crease angle below 0.0008 degree),
//   too close for that bound to be sure in doubles, the directions of a cell and of its
//   neighbours are compared pair by pair: no two facing one way, few fit in a cell that small.
//   Above kSameDirection, no two directions lie within the threshold, and none is left to join.
// The bounds allow for the normals' lengths; a point where one is not a unit to 1e-14 in its
// length squared (every plane the faces find is one) is walked.
class PointDirections {
public:
    PointDirections(double threshold, const std::vector<Vector3>& normals, FaceGroups& groups)
        : threshold_(threshold), normals_(normals), groups_(groups)
    {
    }

    // Joins the faces met at a point, in the order met, each face once.
    void join(const std::vector<int>& faces)
    {
        // A threshold that is not a number (a crease angle that is not one) joins nothing.
        if (std::isnan(threshold_))
            return;
        if (faces.size() <= kFewFaces || !allUnits(faces))
            walk(faces);
        else
            joinByCells(faces);
    }

private:
    // Up to this many faces at a point are walked.
    static constexpr size_t kFewFaces = 48;
    // How far from 1 a normal's length squared may be for it to be filed in cells.
    static constexpr double kUnitLength = 1e-14;
    // Added to the square of how far apart two directions within a dot product can be, for the
    // normals' lengths and the rounding of the dot product.
    static constexpr double kReachSlack = 1e-13;

    const Vector3& normal(int face) const { return normals_[static_cast<size_t>(face)]; }

    bool allUnits(const std::vector<int>& faces) const
    {
        for (int f : faces)
            if (!(std::fabs(normal(f).lengthSquared() - 1.0) <= kUnitLength))
                return false;
        return true;
    }

    void walk(const std::vector<int>& faces)
    {
        directions_.clear();
        for (int a : faces) {
            const Vector3& na = normal(a);
            bool same = false;
            for (size_t d = 0; d < directions_.size() && !same; ++d) {
                const double dot = na.dot(normal(directions_[d]));
                same = dot >= kSameDirection && dot >= threshold_;
                if (same)
                    groups_.join(a, directions_[d]);
            }
            if (same)
                continue;
            for (int b : directions_)
                if (na.dot(normal(b)) >= threshold_)
                    groups_.join(a, b);
            directions_.push_back(a);
        }
    }

    void joinByCells(const std::vector<int>& faces)
    {
        // The directions, found in a fine grid: two facing one way lie within sameReach of each
        // other, and each cell is twice that wide, so those within reach of a face lie in at most
        // two cells along each axis.  A cell's directions are chained from the latest; a face
        // joins the first met of those it faces the way of.
        const double sameAt = std::max(kSameDirection, threshold_);
        const double sameReach = std::sqrt(2.0 * (1.0 - sameAt) + kReachSlack);
        const double fine = 2.0 * sameReach;
        const Vector3 reach(sameReach, sameReach, sameReach);
        directions_.clear();
        chained_.clear();
        cells_.reset(faces.size());
        for (int a : faces) {
            const Vector3& na = normal(a);
            const Cell low = CellOf(na - reach, fine), high = CellOf(na + reach, fine);
            int first = -1;
            for (int x = low.x; x <= high.x; ++x)
                for (int y = low.y; y <= high.y; ++y)
                    for (int z = low.z; z <= high.z; ++z)
                        for (int d = cells_.find(Cell{x, y, z}); d >= 0; d = chained_[static_cast<size_t>(d)]) {
                            if (first >= 0 && d > first)
                                continue;
                            const double dot = na.dot(normal(directions_[static_cast<size_t>(d)]));
                            if (dot >= kSameDirection && dot >= threshold_)
                                first = d;
                        }
            if (first >= 0) {
                groups_.join(a, directions_[static_cast<size_t>(first)]);
                continue;
            }
            int& latest = cells_.at(CellOf(na, fine));
            chained_.push_back(latest);
            latest = static_cast<int>(directions_.size());
            directions_.push_back(a);
        }
        // Where the threshold is kSameDirection or more, directions within it face one way: each
        // face has joined the first it faces the way of, and no two directions are left to join.
        if (threshold_ < kSameDirection)
            joinDirections();
    }

    // Joins the directions within the threshold of each other, through the coarse grid.
    void joinDirections()
    {
        // Two unit directions with a dot product of t or more lie within sqrt(2 (1 - t)) of each
        // other.  A cell 0.9 / sqrt(3) of that wide holds directions within 0.9 of it of each
        // other, whose dot product is then at least t + 0.19 (1 - t), well clear of t however
        // the product rounds.
        const double apart = 2.0 * (1.0 - threshold_);
        const double reach = std::sqrt(apart + kReachSlack);
        const bool atOnce = 1.0 - threshold_ > 1e-10;
        const double size = atOnce ? 0.9 * std::sqrt(apart / 3.0) : reach * (1.0 + 1e-5);
        const int span = static_cast<int>(reach / size * (1.0 + 1e-6)) + 1;

        // The directions by cell, each cell's in the order met, and each cell's box.
        cells_.reset(directions_.size());
        keys_.clear();
        cellOf_.resize(directions_.size());
        for (size_t d = 0; d < directions_.size(); ++d) {
            const Cell c = CellOf(normal(directions_[d]), size);
            int& id = cells_.at(c);
            if (id < 0) {
                id = static_cast<int>(keys_.size());
                keys_.push_back(c);
            }
            cellOf_[d] = id;
        }
        starts_.assign(keys_.size() + 1, 0);
        for (int id : cellOf_)
            ++starts_[static_cast<size_t>(id) + 1];
        for (size_t c = 1; c < starts_.size(); ++c)
            starts_[c] += starts_[c - 1];
        members_.resize(directions_.size());
        fill_.assign(starts_.begin(), starts_.end() - 1);
        for (size_t d = 0; d < directions_.size(); ++d)
            members_[fill_[static_cast<size_t>(cellOf_[d])]++] = directions_[d];
        boxes_.assign(keys_.size(), Box{});
        for (size_t c = 0; c < keys_.size(); ++c)
            for (size_t m = starts_[c]; m < starts_[c + 1]; ++m)
                boxes_[c].extend(normal(members_[m]), m == starts_[c]);

        for (size_t c = 0; c < keys_.size(); ++c)
            for (size_t m = starts_[c] + 1; m < starts_[c + 1]; ++m) {
                if (atOnce) {
                    groups_.join(members_[m], members_[starts_[c]]);
                    continue;
                }
                for (size_t o = starts_[c]; o < m; ++o)
                    joinIfWithin(members_[m], members_[o]);
            }

        // The neighbouring cells that may hold directions within reach of each other, each pair
        // once, the nearest first (where the directions run on, the nearest join most).
        offsets_.clear();
        for (int x = -span; x <= span; ++x)
            for (int y = -span; y <= span; ++y)
                for (int z = -span; z <= span; ++z) {
                    if (!(x > 0 || (x == 0 && (y > 0 || (y == 0 && z > 0)))))
                        continue;
                    auto gap = [](int k) { return std::max(std::abs(k) - 1, 0); };
                    const double between = size * std::sqrt(static_cast<double>(gap(x) * gap(x) + gap(y) * gap(y) +
                                                                                gap(z) * gap(z)));
                    if (between <= reach * (1.0 + 1e-9))
                        offsets_.push_back(Cell{x, y, z});
                }
        std::stable_sort(offsets_.begin(), offsets_.end(), [](const Cell& a, const Cell& b) {
            return a.x * a.x + a.y * a.y + a.z * a.z < b.x * b.x + b.y * b.y + b.z * b.z;
        });
        const double within = reach * reach * (1.0 + 1e-9);
        for (const Cell& offset : offsets_)
            for (size_t c = 0; c < keys_.size(); ++c) {
                const int other = cells_.find(keys_[c] + offset);
                if (other >= 0)
                    joinCells(c, static_cast<size_t>(other), atOnce, within);
            }
    }

    struct Box {
        Vector3 low, high;
        void extend(const Vector3& v, bool first)
        {
            if (first) {
                low = high = v;
                return;
            }
            low = Vector3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
            high = Vector3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
        }
        double distanceSquared(const Vector3& v) const
        {
            auto off = [](double x, double lo, double hi) { return x < lo ? lo - x : x > hi ? x - hi : 0.0; };
            const double x = off(v.x, low.x, high.x), y = off(v.y, low.y, high.y), z = off(v.z, low.z, high.z);
            return x * x + y * y + z * z;
        }
    };

    void joinIfWithin(int a, int b)
    {
        if (!groups_.joined(a, b) && normal(a).dot(normal(b)) >= threshold_)
            groups_.join(a, b);
    }

    // Joins the directions of two neighbouring cells within the threshold of each other.  Where
    // each cell's are joined (atOnce), one such pair joins them all, and only those within reach
    // of the other cell's box are compared.
    void joinCells(size_t a, size_t b, bool atOnce, double within)
    {
        if (!atOnce) {
            for (size_t m = starts_[a]; m < starts_[a + 1]; ++m)
                for (size_t o = starts_[b]; o < starts_[b + 1]; ++o)
                    joinIfWithin(members_[m], members_[o]);
            return;
        }
        if (groups_.joined(members_[starts_[a]], members_[starts_[b]]))
            return;
        nearA_.clear();
        nearB_.clear();
        for (size_t m = starts_[a]; m < starts_[a + 1]; ++m)
            if (boxes_[b].distanceSquared(normal(members_[m])) <= within)
                nearA_.push_back(members_[m]);
        if (nearA_.empty())
            return;
        for (size_t m = starts_[b]; m < starts_[b + 1]; ++m)
            if (boxes_[a].distanceSquared(normal(members_[m])) <= within)
                nearB_.push_back(members_[m]);
        for (int p : nearA_)
            for (int q : nearB_)
                if (normal(p).dot(normal(q)) >= threshold_) {
                    groups_.join(p, q);
                    return;
                }
    }

    const double threshold_;
    const std::vector<Vector3>& normals_;
    FaceGroups& groups_;
    // The directions met (their faces), and in the fine grid, each one's next in its cell.
    std::vector<int> directions_, chained_;
    CellTable cells_;
    // In the coarse grid: each cell, each direction's cell, where each cell's directions start in
    // members_, and each cell's box.
    std::vector<Cell> keys_, offsets_;
    std::vector<int> cellOf_, members_, nearA_, nearB_;
    std::vector<size_t> starts_, fill_;
    std::vector<Box> boxes_;
};

// What the faces that draw give the points asked for, gathered in one pass over the corner
// records (ordered by point): each point's distinct normals (those of its corners of faces that
// draw), and each of them with the point at the other end of each edge of those faces from
// there, both sorted and without repeats.
class DrawnNormals {
public:
    // `wanted` marks the points asked for (one entry a point of the mesh).
    DrawnNormals(const PolyMesh& mesh, const std::vector<CornerRecord>& records, const std::vector<char>& draws,
                 const std::vector<char>& wanted)
        : entry_(wanted.size(), -1)
    {
        for (size_t r = 0, end = 0; r < records.size(); r = end) {
            const int point = records[r].point;
            for (end = r; end < records.size() && records[end].point == point; ++end) {
            }
            if (point < 0 || static_cast<size_t>(point) >= wanted.size() || !wanted[static_cast<size_t>(point)])
                continue;
            AtPoint at{normals_.size(), 0, along_.size(), 0, -1};
            for (size_t c = r; c < end; ++c) {
                if (!draws[static_cast<size_t>(records[c].face)])
                    continue;
                const MeshFace& g = mesh.face(records[c].face);
                const int normal = g.normalIndices[records[c].corner];
                normals_.push_back(normal);
                for (int step : {g.count - 1, 1}) {
                    const int other = g.vertexIndices[(records[c].corner + step) % g.count];
                    if (other != point)
                        along_.push_back(Along{other, normal});
                }
            }
            const auto normalsFrom = normals_.begin() + static_cast<std::ptrdiff_t>(at.normals);
            std::sort(normalsFrom, normals_.end());
            normals_.erase(std::unique(normalsFrom, normals_.end()), normals_.end());
            const auto alongFrom = along_.begin() + static_cast<std::ptrdiff_t>(at.along);
            std::sort(alongFrom, along_.end());
            along_.erase(std::unique(alongFrom, along_.end()), along_.end());
            at.normalsEnd = normals_.size();
            at.alongEnd = along_.size();
            entry_[static_cast<size_t>(point)] = static_cast<int>(atPoints_.size());
            atPoints_.push_back(at);
        }
    }

    // The distinct normals at a point asked for, sorted: [*from, *to).
    void normals(int point, const int** from, const int** to) const
    {
        *from = *to = nullptr;
        if (const AtPoint* at = atPoint(point)) {
            *from = normals_.data() + at->normals;
            *to = normals_.data() + at->normalsEnd;
        }
    }

    // Appends to `out` the normals at a point asked for of the faces that draw whose edge runs
    // from there to `other`.
    void along(int point, int other, std::vector<int>& out) const
    {
        const AtPoint* at = atPoint(point);
        if (!at)
            return;
        auto [from, to] = std::equal_range(along_.begin() + static_cast<std::ptrdiff_t>(at->along),
                                           along_.begin() + static_cast<std::ptrdiff_t>(at->alongEnd),
                                           Along{other, 0},
                                           [](const Along& a, const Along& b) { return a.point < b.point; });
        for (; from != to; ++from)
            out.push_back(from->normal);
    }

    // The normal kept for all of a point's normals (their mean), -1 until one is kept.
    int wholeMean(int point) const
    {
        const AtPoint* at = atPoint(point);
        return at ? at->mean : -1;
    }

    void keepWholeMean(int point, int normal)
    {
        if (entry_[static_cast<size_t>(point)] >= 0)
            atPoints_[static_cast<size_t>(entry_[static_cast<size_t>(point)])].mean = normal;
    }

private:
    struct Along {
        int point;
        int normal;
        bool operator<(const Along& o) const { return point != o.point ? point < o.point : normal < o.normal; }
        bool operator==(const Along& o) const { return point == o.point && normal == o.normal; }
    };
    struct AtPoint {
        size_t normals, normalsEnd, along, alongEnd;
        int mean;
    };

    // A point's entry, or none where no corner record reaches it or it was not asked for.
    const AtPoint* atPoint(int point) const
    {
        const int entry = entry_[static_cast<size_t>(point)];
        return entry >= 0 ? &atPoints_[static_cast<size_t>(entry)] : nullptr;
    }

    std::vector<int> entry_;
    std::vector<AtPoint> atPoints_;
    std::vector<int> normals_;
    std::vector<Along> along_;
};

// A number kept for each of some sets of normals (their numbers sorted, without repeats), found
// through a hash of the set.
class NormalSets {
public:
    // The number kept for the set [from, to), or -1.
    int find(const int* from, const int* to) const
    {
        const auto found = latest_.find(hashOf(from, to));
        for (int k = found == latest_.end() ? -1 : found->second; k >= 0; k = kept_[static_cast<size_t>(k)].next) {
            const Kept& kept = kept_[static_cast<size_t>(k)];
            if (std::equal(from, to, ids_.begin() + static_cast<std::ptrdiff_t>(kept.begin),
                           ids_.begin() + static_cast<std::ptrdiff_t>(kept.end)))
                return kept.value;
        }
        return -1;
    }

    void keep(const int* from, const int* to, int value)
    {
        const auto entry = latest_.emplace(hashOf(from, to), -1).first;
        const size_t begin = ids_.size();
        ids_.insert(ids_.end(), from, to);
        kept_.push_back(Kept{begin, ids_.size(), value, entry->second});
        entry->second = static_cast<int>(kept_.size()) - 1;
    }

private:
    struct Kept {
        size_t begin, end;
        int value;
        int next;  // the set kept before it with the same hash, or -1
    };

    static uint64_t hashOf(const int* from, const int* to)
    {
        uint64_t h = 0xCBF29CE484222325ull;
        for (; from != to; ++from) {
            h ^= static_cast<uint32_t>(*from);
            h *= 0x100000001B3ull;
        }
        return h ^ (h >> 31);
    }

    std::unordered_map<uint64_t, int> latest_;
    std::vector<Kept> kept_;
    std::vector<int> ids_;
};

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
    // each of its normals once (DrawnNormals): a corner weighs only the distinct normals at its
    // point (as many as the crease angle keeps apart), however many faces meet there.  Each mean
    // is kept with its set of normals, and the mean of all of a point's with the point, so that
    // thousands of faces on a line through one point cost no more than their corners.
    static void shadeFacesThatDrawNothing(PolyMesh& mesh, const std::vector<CornerRecord>& records,
                                          const std::vector<Vector3>& faceNormal, const std::vector<char>& draws,
                                          const std::vector<char>& planar)
    {
        // The faces to shade (those that draw nothing whose normals the smoothing left unset),
        // and the points they reach.
        auto toShade = [&](int i) {
            const MeshFace& f = mesh.faces_.item(i);
            return !draws[static_cast<size_t>(i)] && f.count > 0 && f.normalIndices && f.normalIndices[0] < 0;
        };
        // (Every point of a face is in range: faceNormals read them all.)
        std::vector<char> reached;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            if (!toShade(i))
                continue;
            if (reached.empty())
                reached.assign(static_cast<size_t>(mesh.points_.count()), 0);
            const MeshFace& f = mesh.faces_.item(i);
            for (int k = 0; k < f.count; ++k)
                reached[static_cast<size_t>(f.vertexIndices[k])] = 1;
        }
        if (reached.empty())
            return;
        DrawnNormals drawn(mesh, records, draws, reached);
        // The mean of several normals, appended once for every corner that takes it.
        NormalSets means;
        auto meanOf = [&](const int* from, const int* to) {
            if (to - from == 1)
                return *from;
            const int found = means.find(from, to);
            if (found >= 0)
                return found;
            Vector3 sum(0.0, 0.0, 0.0);
            for (const int* n = from; n != to; ++n)
                sum = sum + NormalizeVector3(mesh.normals_.item(*n), nullptr);
            // Normals that cancel (both sides of a wall, for a face without a side of its own):
            // the first.
            const int mean = sum.lengthSquared() > 1e-12 ? mesh.normals_.append(sum) : *from;
            means.keep(from, to, mean);
            return mean;
        };
        std::vector<int> candidates, chosen;
        for (int i = 0; i < mesh.faces_.count(); ++i) {
            if (!toShade(i))
                continue;
            MeshFace& f = mesh.faces_.item(i);
            const bool sided = planar[static_cast<size_t>(i)] != 0;
            const Vector3& own = faceNormal[static_cast<size_t>(i)];
            Vector3 taken(0.0, 0.0, 0.0);
            bool any = false;
            for (int k = 0; k < f.count; ++k) {
                const int point = f.vertexIndices[k];
                // The normals along the edges the face runs along here, else all the point's.
                candidates.clear();
                for (int step : {f.count - 1, 1}) {
                    const int other = f.vertexIndices[(k + step) % f.count];
                    if (other != point)
                        drawn.along(point, other, candidates);
                }
                const bool whole = candidates.empty();
                const int *from = nullptr, *to = nullptr;
                if (whole) {
                    drawn.normals(point, &from, &to);
                } else {
                    std::sort(candidates.begin(), candidates.end());
                    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
                    from = candidates.data();
                    to = from + candidates.size();
                }
                // Of those, the ones facing its side, if any do.
                chosen.clear();
                if (sided)
                    for (const int* n = from; n != to; ++n)
                        if (mesh.normals_.item(*n).dot(own) > 0.0)
                            chosen.push_back(*n);
                int normal = -1;
                if (!chosen.empty() && chosen.size() < static_cast<size_t>(to - from))
                    normal = meanOf(chosen.data(), chosen.data() + chosen.size());
                else if (from != to && !whole)
                    normal = meanOf(from, to);
                else if (from != to) {
                    // All of the point's normals: their mean is kept with the point.
                    normal = drawn.wholeMean(point);
                    if (normal < 0) {
                        normal = meanOf(from, to);
                        drawn.keepWholeMean(point, normal);
                    }
                }
                f.normalIndices[k] = normal;
                if (normal < 0)
                    continue;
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
    const double threshold = CreaseThreshold(creaseAngle);
    std::vector<Vector3> faceNormal;
    std::vector<char> draws;
    PolyMeshAccess::faceNormals(*this, faceNormal, draws);
    std::vector<CornerRecord> records;
    PolyMeshAccess::cornerRecords(*this, records);
    FaceGroups groups(faces_.count());
    PointDirections directions(threshold, faceNormal, groups);
    // The faces at each point, each once (a face that passes a point many
    // times is joined to the others there once).
    const size_t total = records.size();
    std::vector<int> atPoint;
    std::vector<size_t> seen(static_cast<size_t>(faces_.count()), total);
    for (size_t i = 0; i < total;) {
        atPoint.clear();
        size_t end = i;
        for (; end < total && records[end].point == records[i].point; ++end) {
            const size_t f = static_cast<size_t>(records[end].face);
            if (seen[f] != i && draws[f]) {
                seen[f] = i;
                atPoint.push_back(records[end].face);
            }
        }
        directions.join(atPoint);
        i = end;
    }
    for (int i = 0; i < faces_.count(); ++i)
        faces_.item(i).smoothingGroup = groups.root(i);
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
