// Faces split into convex pieces by the region their outline winds round:
// outlines whose region touches itself, has a corner on an edge walked out
// and back, or runs there and back along one line come out as pieces that
// cover each point of the region once and nothing else, none of them without
// area, no corner lying inside a piece's side; none is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry2d/PolygonTriangulate2.h"
#include "tests/support/Outlines.h"

namespace {

using dmxtest::Outline;

struct Corner3 {
    double x, y, z;
};

// The outline of a face given in 3D, seen along its Newell normal.
Outline Flattened(const std::vector<Corner3>& c)
{
    double nx = 0, ny = 0, nz = 0;
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        double ax = c[k].x - c[0].x, ay = c[k].y - c[0].y, az = c[k].z - c[0].z;
        double bx = c[k + 1].x - c[0].x, by = c[k + 1].y - c[0].y, bz = c[k + 1].z - c[0].z;
        nx += ay * bz - az * by;
        ny += az * bx - ax * bz;
        nz += ax * by - ay * bx;
    }
    double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= l, ny /= l, nz /= l;
    // u = (1, 0, 0) x n, v = n x u.
    double ux = 0, uy = -nz, uz = ny;
    double lu = std::sqrt(uy * uy + uz * uz);
    uy /= lu, uz /= lu;
    double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
    Outline out;
    for (const Corner3& q : c) {
        double dx = q.x - c[0].x, dy = q.y - c[0].y, dz = q.z - c[0].z;
        out.emplace_back(dx * ux + dy * uy + dz * uz, dx * vx + dy * vy + dz * vz);
    }
    return out;
}

// A trapezoid whose left side runs out past its middle and back, then on to
// its end, turned by angle (the rounding puts those corners a hair off one
// line).
Outline EdgeWalkedBack(double angle)
{
    const Outline p = {{0, 0}, {4, 0}, {3, 2}, {2.2, 2}, {1.5, 1.5}, {1, 1}, {1.8, 1.8}, {0.5, 0.5}};
    Outline out;
    double c = std::cos(angle), s = std::sin(angle);
    for (const Vector2& q : p)
        out.emplace_back(c * q.x - s * q.y, s * q.x + c * q.y);
    return out;
}

double Area2(const Outline& p)
{
    double a = 0.0;
    for (size_t k = 0; k < p.size(); ++k)
        a += p[k].cross(p[(k + 1) % p.size()]);
    return a;
}

TEST(SplitFaceOutline, OutlinesWhoseRegionTouchesOrRunsBackAlongALineAreCutOnceOver)
{
    struct Case {
        std::string name;
        Outline outline;
    };
    std::vector<Case> cases = {
        {"crossing, three loops touching", {{3, 0}, {3, 1}, {0, 2}, {3, 2}, {2, 0}, {1, 3}, {0, 3}}},
        {"balanced, a corner on an edge walked back", {{5, 2}, {3, 1}, {-3, -1}, {-1, 0}, {-5, -2}}},
        {"an edge's stretch walked back, tilted",
         Flattened({{0, 0, 0},
                    {-33761977.883785561, -48303613.683579206, 0},
                    {35361159.992982432, -48683026.744229928, 15445473.604905492},
                    {46615152.62091095, -32581822.18303686, 15445473.604905492},
                    {37292122.096728764, -26065457.746429492, 12356378.883924395},
                    {26846313.466057979, -18764323.668196879, 8895262.6499180216},
                    {18646061.048364382, -13032728.873214746, 6178189.4419621974},
                    {34048131.310478263, -23798059.164243788, 11281514.354979096}})},
    };
    for (double angle : {0.0, 0.3, 1.1, 2.9, 4.4})
        cases.push_back(
            {"trapezoid with a side walked back, turned " + std::to_string(angle), EdgeWalkedBack(angle)});

    for (const Case& c : cases) {
        for (double scale : {1e-6, 1.0, 1e9}) {
            SCOPED_TRACE(c.name + ", scale " + std::to_string(scale));
            Outline outline;
            for (const Vector2& q : c.outline)
                outline.push_back(q * scale);
            Vector2 low = outline[0], high = outline[0];
            for (const Vector2& q : outline) {
                low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
                high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
            }
            double size = std::max(high.x - low.x, high.y - low.y);
            FaceSplit2 split;
            bool cut = SplitFaceOutline2(outline, 1e-9 * size, 256, split);
            EXPECT_TRUE(cut) << "left whole";
            if (!cut)
                continue;
            auto at = [&](int k) {
                return k < static_cast<int>(outline.size()) ? outline[static_cast<size_t>(k)]
                                                            : split.added[static_cast<size_t>(k) - outline.size()];
            };
            std::vector<Outline> pieces;
            for (const std::vector<int>& piece : split.pieces) {
                Outline corners;
                double longest = 0.0;
                for (size_t k = 0; k < piece.size(); ++k) {
                    corners.push_back(at(piece[k]));
                    longest = std::max(longest,
                                       Vector2::distance(at(piece[k]), at(piece[(k + 1) % piece.size()])));
                }
                // Some corner stands off the line of the others by more than a billionth of the size.
                EXPECT_GT(std::fabs(Area2(corners)), 1e-9 * size * longest) << "a piece of no area";
                pieces.push_back(corners);
            }
            // Points across the face: covered once where the outline goes round them, not at all
            // elsewhere.
            for (int i = 0; i < 61; ++i)
                for (int j = 0; j < 61; ++j) {
                    Vector2 q(low.x + (high.x - low.x) * (i + 0.3183) / 61,
                              low.y + (high.y - low.y) * (j + 0.5772) / 61);
                    int times = 0;
                    for (const Outline& piece : pieces)
                        times += std::abs(dmxtest::WindingCount(piece, q));
                    EXPECT_EQ(times, dmxtest::WindingCount(outline, q) != 0 ? 1 : 0) << "at " << q.x << " " << q.y;
                }
            // No corner of the outline lies inside a piece's side.
            for (const Vector2& q : outline)
                for (const Outline& piece : pieces)
                    for (size_t k = 0; k < piece.size(); ++k) {
                        const Vector2 &a = piece[k], &b = piece[(k + 1) % piece.size()];
                        double along = (q - a).dot(b - a) / (b - a).lengthSquared();
                        double off = std::fabs((b - a).cross(q - a)) / (b - a).length();
                        EXPECT_FALSE(along > 1e-6 && along < 1 - 1e-6 && off < 1e-9 * size)
                            << "the corner at " << q.x << " " << q.y << " lies inside a piece's side";
                    }
        }
    }
}

}  // namespace
