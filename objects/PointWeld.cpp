#include "objects/PointWeld.h"

#include "objects/mesh/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The cells are the tolerance over 1.75 wide: two places within the tolerance of each other lie
// at most two cells apart along each axis (their quotients by the width differ by at most 1.75,
// and by less than 2 as rounded, wherever a place is less than 2^50 widths from the origin;
// farther off, where a double's step is about the tolerance, a pair may be missed), and the
// diagonal of a cell, 0.99 of the tolerance, leaves every two places of one cell within it.
const double kCellsInTheTolerance = 1.75;
const int kReach = 2;  // the cells searched on either side of a cell, along each axis

// The cell coordinate of a place along one axis in a grid of cells width wide: where the
// quotient is no number (a zero width) or overflows, the place itself, which then only a point
// at the same place shares (places that far apart are farther than any tolerance there).
double CellCoordinate(double place, double width)
{
    const double q = std::floor(place / width);
    return (std::isfinite(q) ? q : place) + 0.0;  // + 0.0: -0 and 0 are one cell
}

struct Cell {
    double x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// A number mixed from each coordinate's bits in whole (the high bits of a double's whole number
// differ the most).
uint64_t HashOf(const Cell& c)
{
    uint64_t h = 0;
    for (double v : {c.x, c.y, c.z}) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    return h * 0x94d049bb133111ebull;
}

// The cells that hold points, each with its number, in a table of open addressing: a byte a slot
// (part of the cell's hash, or 0 where the slot is free) is mostly all that a search for a cell
// that holds no point reads, and most of the cells searched round a cell hold none.
class CellNumbers {
public:
    // The number of the cell, and whether it was new, numbered `next` then.
    std::pair<int, bool> add(const Cell& cell, int next)
    {
        if (2 * (count_ + 1) > tags_.size())
            grow();
        const uint64_t h = HashOf(cell);
        const uint8_t tag = TagOf(h);
        for (size_t at = h & mask_;; at = (at + 1) & mask_) {
            if (tags_[at] == 0) {
                tags_[at] = tag;
                slots_[at] = Slot{cell, next};
                ++count_;
                return {next, true};
            }
            if (tags_[at] == tag && slots_[at].cell == cell)
                return {slots_[at].number, false};
        }
    }

    // The number of the cell, or -1 where it holds no point.
    int find(const Cell& cell) const
    {
        if (tags_.empty())
            return -1;
        const uint64_t h = HashOf(cell);
        const uint8_t tag = TagOf(h);
        for (size_t at = h & mask_;; at = (at + 1) & mask_) {
            if (tags_[at] == 0)
                return -1;
            if (tags_[at] == tag && slots_[at].cell == cell)
                return slots_[at].number;
        }
    }

private:
    struct Slot {
        Cell cell;
        int number;
    };

    static uint8_t TagOf(uint64_t h) { return static_cast<uint8_t>((h >> 57) | 0x80); }

    // Twice the slots (at least 64), the cells filed again.
    void grow()
    {
        std::vector<uint8_t> tags(std::max<size_t>(64, 2 * tags_.size()), 0);
        std::vector<Slot> slots(tags.size());
        const size_t mask = tags.size() - 1;
        for (size_t k = 0; k < tags_.size(); ++k) {
            if (tags_[k] == 0)
                continue;
            size_t at = HashOf(slots_[k].cell) & mask;
            while (tags[at] != 0)
                at = (at + 1) & mask;
            tags[at] = tags_[k];
            slots[at] = slots_[k];
        }
        tags_.swap(tags);
        slots_.swap(slots);
        mask_ = mask;
    }

    std::vector<uint8_t> tags_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// The chains joined so far, each named by its smallest point: parent[i] is a point of i's chain
// no later than i, and i itself for the chain's smallest point.
class Chains {
public:
    explicit Chains(int* parent) : parent_(parent) {}

    int find(int i)
    {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];  // halves the path on the way
            i = parent_[i];
        }
        return i;
    }

    // Joins the chains of a and b under the smaller of their smallest points.
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }

private:
    int* parent_;
};

// The square of the distance from p to the box lo..hi (0 inside it): never more than the square
// of the distance computed from p to any place in the box, each difference being rounded the same
// way.
double GapSquared(const Vector3& p, const Vector3& lo, const Vector3& hi)
{
    auto gap = [](double v, double low, double high) { return v < low ? low - v : v > high ? v - high : 0.0; };
    const double x = gap(p.x, lo.x, hi.x), y = gap(p.y, lo.y, hi.y), z = gap(p.z, lo.z, hi.z);
    return x * x + y * y + z * z;
}

// The square of the distance between the boxes a and b (0 where they meet), as GapSquared.
double GapSquared(const Vector3& aLo, const Vector3& aHi, const Vector3& bLo, const Vector3& bHi)
{
    auto gap = [](double aLow, double aHigh, double bLow, double bHigh) {
        return bLow > aHigh ? bLow - aHigh : aLow > bHigh ? aLow - bHigh : 0.0;
    };
    const double x = gap(aLo.x, aHi.x, bLo.x, bHi.x), y = gap(aLo.y, aHi.y, bLo.y, bHi.y),
                 z = gap(aLo.z, aHi.z, bLo.z, bHi.z);
    return x * x + y * y + z * z;
}

// The places of the points, filed by cell, and the chains they make.
class Weld {
public:
    Weld(const MeshBuilder& mesh, double tolerance, int* standsFor)
        : mesh_(mesh), width_(tolerance / kCellsInTheTolerance), limit_(tolerance * tolerance), chains_(standsFor)
    {
    }

    void run()
    {
        fileByCell();
        joinEachCell();
        const size_t count = cells_.size();
        for (size_t c = 0; c < count; ++c)
            joinNeighbours(static_cast<int>(c));
    }

private:
    struct CellPoints {
        Cell key;
        int begin = 0, end = 0;  // its kept places, places_[begin .. end), one a place
        Vector3 lo, hi;          // the box of its places
        bool whole = false;      // its points make one chain
    };
    struct Place {
        Vector3 at;
        int point;  // the first point at it
    };

    Cell cellOf(const Vector3& p) const
    {
        return Cell{CellCoordinate(p.x, width_), CellCoordinate(p.y, width_), CellCoordinate(p.z, width_)};
    }

    // Files every point at a finite place in its cell, in number order; then keeps one place of
    // each cell's points at one place, the others joining its first point.
    void fileByCell()
    {
        const int n = mesh_.pointCount();
        std::vector<int> cellOfPoint(static_cast<size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            const Vector3& p = mesh_.point(i);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                continue;
            const Cell cell = cellOf(p);
            const auto [number, added] = numbers_.add(cell, static_cast<int>(cells_.size()));
            if (added) {
                cells_.emplace_back();
                cells_.back().key = cell;
            }
            cellOfPoint[static_cast<size_t>(i)] = number;
        }
        // Counted into place: each cell's points together, in number order.
        std::vector<int> next(cells_.size() + 1, 0);
        for (int c : cellOfPoint)
            if (c >= 0)
                ++next[static_cast<size_t>(c) + 1];
        for (size_t c = 0; c < cells_.size(); ++c) {
            next[c + 1] += next[c];
            cells_[c].begin = next[c];
        }
        places_.resize(static_cast<size_t>(next[cells_.size()]));
        for (int i = 0; i < n; ++i)
            if (cellOfPoint[static_cast<size_t>(i)] >= 0)
                places_[static_cast<size_t>(next[static_cast<size_t>(cellOfPoint[static_cast<size_t>(i)])]++)] =
                    Place{mesh_.point(i), i};
        cellOfPoint = {};
        for (size_t c = 0; c < cells_.size(); ++c) {
            CellPoints& cell = cells_[c];
            const auto first = places_.begin() + cell.begin, last = places_.begin() + next[c];
            if (last - first > 1)
                std::sort(first, last, [](const Place& a, const Place& b) {
                    if (a.at.x != b.at.x)
                        return a.at.x < b.at.x;
                    if (a.at.y != b.at.y)
                        return a.at.y < b.at.y;
                    if (a.at.z != b.at.z)
                        return a.at.z < b.at.z;
                    return a.point < b.point;
                });
            auto kept = first;
            for (auto p = first; p != last; ++p) {
                if (p != first && p->at.x == (kept - 1)->at.x && p->at.y == (kept - 1)->at.y &&
                    p->at.z == (kept - 1)->at.z) {
                    chains_.join((kept - 1)->point, p->point);
                    continue;
                }
                *kept++ = *p;
            }
            cell.end = static_cast<int>(kept - places_.begin());
        }
    }

    // The places of a cell lie within the tolerance of one another, as the box round them shows:
    // they make one chain.  (Only where the rounding of a quotient far from the origin puts places
    // farther apart in one cell are they compared two by two: there its places are few.)
    void joinEachCell()
    {
        for (CellPoints& cell : cells_) {
            cell.lo = cell.hi = places_[static_cast<size_t>(cell.begin)].at;
            for (int k = cell.begin + 1; k < cell.end; ++k) {
                const Vector3& p = places_[static_cast<size_t>(k)].at;
                cell.lo = Vector3(std::min(cell.lo.x, p.x), std::min(cell.lo.y, p.y), std::min(cell.lo.z, p.z));
                cell.hi = Vector3(std::max(cell.hi.x, p.x), std::max(cell.hi.y, p.y), std::max(cell.hi.z, p.z));
            }
            cell.whole = Vector3::distanceSquared(cell.lo, cell.hi) <= limit_;
            const int first = places_[static_cast<size_t>(cell.begin)].point;
            for (int a = cell.begin + 1; a < cell.end; ++a) {
                const Place& p = places_[static_cast<size_t>(a)];
                if (cell.whole) {
                    chains_.join(first, p.point);
                    continue;
                }
                for (int b = cell.begin; b < a; ++b)
                    joinIfNear(p, places_[static_cast<size_t>(b)]);
            }
        }
    }

    // Compares cell c with the cells round it that come after it in the order of the offsets
    // (each pair of cells once).
    void joinNeighbours(int c)
    {
        const Cell home = cells_[static_cast<size_t>(c)].key;
        for (int dx = 0; dx <= kReach; ++dx)
            for (int dy = dx == 0 ? 0 : -kReach; dy <= kReach; ++dy)
                for (int dz = dx == 0 && dy == 0 ? 1 : -kReach; dz <= kReach; ++dz) {
                    const int found = numbers_.find(Cell{home.x + dx, home.y + dy, home.z + dz});
                    if (found >= 0 && found != c)
                        joinAcross(cells_[static_cast<size_t>(c)], cells_[static_cast<size_t>(found)]);
                }
    }

    // Joins the places of two cells within the tolerance of each other: once one pair of two
    // whole cells joins, the rest are one chain already; places already of one chain are not
    // compared.
    void joinAcross(const CellPoints& a, const CellPoints& b)
    {
        const bool whole = a.whole && b.whole;
        if (whole && chains_.find(places_[static_cast<size_t>(a.begin)].point) ==
                         chains_.find(places_[static_cast<size_t>(b.begin)].point))
            return;
        if (GapSquared(a.lo, a.hi, b.lo, b.hi) > limit_)
            return;
        for (int i = a.begin; i < a.end; ++i) {
            const Place& p = places_[static_cast<size_t>(i)];
            if (GapSquared(p.at, b.lo, b.hi) > limit_)
                continue;
            for (int j = b.begin; j < b.end; ++j)
                if (joinIfNear(p, places_[static_cast<size_t>(j)]) && whole)
                    return;
        }
    }

    // Joins two places within the tolerance of each other that are not of one chain yet: true
    // when it joined them.
    bool joinIfNear(const Place& p, const Place& q)
    {
        if (chains_.find(p.point) == chains_.find(q.point) || Vector3::distanceSquared(p.at, q.at) > limit_)
            return false;
        chains_.join(p.point, q.point);
        return true;
    }

    const MeshBuilder& mesh_;
    double width_, limit_;
    Chains chains_;
    std::vector<CellPoints> cells_;
    CellNumbers numbers_;  // the number of each cell in cells_
    std::vector<Place> places_;
};

}  // namespace

void FindWeldedPoints(const MeshBuilder& mesh, double tolerance, int* standsFor)
{
    const int n = mesh.pointCount();
    for (int i = 0; i < n; ++i)
        standsFor[i] = i;
    if (!(tolerance >= 0.0) || n < 2)
        return;
    Weld weld(mesh, tolerance, standsFor);
    weld.run();
    Chains chains(standsFor);
    for (int i = 0; i < n; ++i)
        standsFor[i] = chains.find(i);
}
