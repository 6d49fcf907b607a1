#include "objects/PointWeld.h"

#include "objects/mesh/MeshBuilder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The cell coordinate of a place along one axis in a grid of cells width wide: where the
// quotient is no number (a zero width) or overflows, the place itself, which then only a point
// at the same place shares (places that far apart are farther than any tolerance there).
double CellCoordinate(double place, double width)
{
    const double q = std::floor(place / width);
    return (std::isfinite(q) ? q : place) + 0.0;  // + 0.0: -0 and 0 are one cell
}

// The kept points of a weld, filed by the cell of a grid twice the tolerance wide that holds each:
// a point within the tolerance of a kept point lies in that point's cell or in one of the 26
// round it, whichever way the model is turned.  Kept points lie farther apart than the
// tolerance, so a cell holds a few at most, however many points coincide.
class KeptPointCells {
public:
    KeptPointCells(const MeshBuilder& mesh, double tolerance)
        : mesh_(mesh),
          width_(2.0 * tolerance),
          limit_(tolerance * tolerance),
          next_(static_cast<size_t>(mesh.pointCount()), -1)
    {
        cells_.reserve(static_cast<size_t>(mesh.pointCount()));
    }

    // The earliest kept point within the tolerance of point i, or -1.
    int find(int i) const
    {
        const Vector3& p = mesh_.point(i);
        const Cell home = cellOf(p);
        int found = -1;
        for (double dx = -1; dx <= 1; ++dx)
            for (double dy = -1; dy <= 1; ++dy)
                for (double dz = -1; dz <= 1; ++dz) {
                    auto cell = cells_.find(Cell{home.x + dx, home.y + dy, home.z + dz});
                    if (cell == cells_.end())
                        continue;
                    for (int k = cell->second; k >= 0; k = next_[static_cast<size_t>(k)])
                        if ((found < 0 || k < found) && Vector3::distanceSquared(p, mesh_.point(k)) <= limit_)
                            found = k;
                }
        return found;
    }

    // Files point i as kept.
    void keep(int i)
    {
        auto placed = cells_.emplace(cellOf(mesh_.point(i)), i);
        if (!placed.second) {
            next_[static_cast<size_t>(i)] = placed.first->second;
            placed.first->second = i;
        }
    }

private:
    struct Cell {
        double x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const Cell& c) const
        {
            // Each coordinate's bits mixed in whole (the high bits of a double's whole number
            // differ the most).
            uint64_t h = 0;
            for (double v : {c.x, c.y, c.z}) {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 0xbf58476d1ce4e5b9ull;
                h ^= h >> 31;
            }
            return static_cast<size_t>(h);
        }
    };

    Cell cellOf(const Vector3& p) const
    {
        return Cell{CellCoordinate(p.x, width_), CellCoordinate(p.y, width_), CellCoordinate(p.z, width_)};
    }

    const MeshBuilder& mesh_;
    double width_, limit_;
    std::unordered_map<Cell, int, CellHash> cells_;  // the cell's latest kept point
    std::vector<int> next_;                          // the kept point filed before, in the same cell
};

}  // namespace

void FindWeldedPoints(const MeshBuilder& mesh, double tolerance, int* standsFor)
{
    const int n = mesh.pointCount();
    KeptPointCells cells(mesh, tolerance);
    for (int i = 0; i < n; ++i) {
        const Vector3& p = mesh.point(i);
        const bool joins = tolerance >= 0.0 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        const int found = joins ? cells.find(i) : -1;
        standsFor[i] = found >= 0 ? found : i;
        if (joins && found < 0)
            cells.keep(i);
    }
}
