// Faces split into convex pieces by the region their outline winds round:
// outlines whose region touches itself, has a corner on an edge walked out
// and back, or runs there and back along one line, outlines with runs of
// corners on one line and thin strips come out as convex pieces that cover
// each point of the region once and nothing else, none of them without area,
// no corner lying inside a piece's side; none is refused but an outline
// squeezed onto a line that lies on itself over and over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geometry2d/OutlineRegion2.h"
#include "geometry2d/PolygonTriangulate2.h"
#include "tests/support/Outlines.h"
#include "tests/support/Space3.h"

namespace {

using dmxtest::Outline;

using Corner3 = dmxtest::Point3;
using Face = std::vector<Corner3>;

// A face given in 3D laid into its plane as the model readers lay it (along
// Newell's normal summed from the first corner, measured from that corner),
// with the tolerance they give it (a billionth of its size, and the
// rounding of its coordinates).
Outline Flattened(const Face& c, double& tolerance)
{
    Corner3 n{0, 0, 0};
    double magnitude = 0.0;
    for (size_t k = 0; k < c.size(); ++k) {
        magnitude = std::max({magnitude, std::fabs(c[k].x), std::fabs(c[k].y), std::fabs(c[k].z)});
        if (k >= 1 && k + 1 < c.size()) {
            Corner3 t = Cross(Minus(c[k], c[0]), Minus(c[k + 1], c[0]));
            n = {n.x + t.x, n.y + t.y, n.z + t.z};
        }
    }
    n = Dot(n, n) > 0.0 ? Unit(n) : Corner3{0, 0, 1};  // a flat outline whose area cancels
    Corner3 u = std::fabs(n.x) > std::fabs(n.y) ? Unit(Cross({0, 1, 0}, n)) : Unit(Cross({1, 0, 0}, n));
    Corner3 v = Unit(Cross(n, u));
    Outline out;
    Vector2 low(0, 0), high(0, 0);
    for (const Corner3& q : c) {
        Corner3 d = Minus(q, c[0]);
        out.emplace_back(Dot(d, u), Dot(d, v));
        low = Vector2(std::min(low.x, out.back().x), std::min(low.y, out.back().y));
        high = Vector2(std::max(high.x, out.back().x), std::max(high.y, out.back().y));
    }
    tolerance = 1e-9 * std::max(high.x - low.x, high.y - low.y) + 16.0 * DBL_EPSILON * magnitude;
    return out;
}

// The outline in the plane z = 0 turned ax about x and then az about z,
// scaled and moved.
Face InPlane(const Outline& p, double ax, double az, double scale = 1.0, Corner3 moved = {0, 0, 0})
{
    Face f;
    for (const Vector2& q : p) {
        double y = std::cos(ax) * q.y, z = std::sin(ax) * q.y;
        f.push_back({(std::cos(az) * q.x - std::sin(az) * y) * scale + moved.x,
                     (std::sin(az) * q.x + std::cos(az) * y) * scale + moved.y, z * scale + moved.z});
    }
    return f;
}

Face Flat(const Outline& p)
{
    Face f;
    for (const Vector2& q : p)
        f.push_back({q.x, q.y, 0.0});
    return f;
}

double Area2(const Outline& p)
{
    double a = 0.0;
    for (size_t k = 0; k < p.size(); ++k)
        a += p[k].cross(p[(k + 1) % p.size()]);
    return a;
}

// The pieces of the split with their corners where they lie: the outline's
// corners and the places it crosses itself.
std::vector<Outline> PieceCorners(const Outline& outline, const FaceSplit2& split)
{
    std::vector<Outline> pieces;
    for (const std::vector<int>& piece : split.pieces) {
        Outline corners;
        for (int k : piece)
            corners.push_back(k < static_cast<int>(outline.size())
                                  ? outline[static_cast<size_t>(k)]
                                  : split.added[static_cast<size_t>(k) - outline.size()]);
        pieces.push_back(corners);
    }
    return pieces;
}

// What is wrong with the split of the face: "" when it covers each point of
// its region once and nothing else, every piece is convex and has area, and
// no corner lies inside a piece's side (within onSide of the face's size: the
// rounding of its coordinates).  A corner within the tolerance and a grid
// step of the region (2^30 across) of the straight way between its
// neighbours is one on a side, and two such corners side by side may lie off
// the line on either side of it: a piece's corner may turn back by twice
// that.  The region of a simple outline (crossing and touching itself
// nowhere) is all it goes round: the pieces' areas then add up to the
// outline's own.
std::string SplitFault(const Face& face, double onSide = 1e-10, bool simple = false)
{
    double tolerance = 0.0;
    Outline outline = Flattened(face, tolerance);
    Vector2 low = outline[0], high = outline[0];
    for (const Vector2& q : outline) {
        low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
        high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    double size = std::max(high.x - low.x, high.y - low.y);
    FaceSplit2 split;
    if (!SplitFaceOutline2(outline, tolerance, 256, split))
        return "left whole";
    const std::vector<Outline> pieces = PieceCorners(outline, split);
    const double turnBack = 2.0 * (tolerance + size / 1073741824.0);
    double area = 0.0;
    for (const Outline& piece : pieces) {
        // However thin (the long thin triangles that tile a thin strip), a piece has area.
        const double a = Area2(piece);
        if (!(std::fabs(a) > 0.0))
            return "a piece of no area";
        area += std::fabs(a);
        for (size_t k = 0; k < piece.size(); ++k) {
            const Vector2 &p = piece[k], &q = piece[(k + 1) % piece.size()], &r = piece[(k + 2) % piece.size()];
            if ((q - p).cross(r - q) * (a > 0.0 ? 1.0 : -1.0) < -turnBack * (r - p).length())
                return "a piece turning back at a corner";
        }
    }
    if (simple) {
        const double off = area / std::fabs(Area2(outline)) - 1.0;
        if (!(std::fabs(off) <= 1e-9)) {
            std::ostringstream text;
            text << "the pieces' area off the outline's by " << off << " of it";
            return text.str();
        }
    }
    // Points across the face: covered once where the outline goes round them, not at all elsewhere.
    for (int i = 0; i < 41; ++i)
        for (int j = 0; j < 41; ++j) {
            Vector2 q(low.x + (high.x - low.x) * (i + 0.3183) / 41, low.y + (high.y - low.y) * (j + 0.5772) / 41);
            int times = 0;
            for (const Outline& piece : pieces)
                times += std::abs(dmxtest::WindingCount(piece, q));
            if (times != (dmxtest::WindingCount(outline, q) != 0 ? 1 : 0))
                return "covered " + std::to_string(times) + " times at " + std::to_string(q.x) + " " +
                       std::to_string(q.y);
        }
    for (const Vector2& q : outline)
        for (const Outline& piece : pieces)
            for (size_t k = 0; k < piece.size(); ++k) {
                const Vector2 &a = piece[k], &b = piece[(k + 1) % piece.size()];
                double along = (q - a).dot(b - a) / (b - a).lengthSquared();
                double off = std::fabs((b - a).cross(q - a)) / (b - a).length();
                if (along > 1e-6 && along < 1 - 1e-6 && off < onSide * size)
                    return "a corner inside a piece's side";
            }
    return "";
}

Face Scaled(const Face& f, double scale)
{
    Face out;
    for (const Corner3& q : f)
        out.push_back({q.x * scale, q.y * scale, q.z * scale});
    return out;
}

TEST(SplitFaceOutline, OutlinesWhoseRegionTouchesOrRunsBackAlongALineAreCutOnceOver)
{
    struct Case {
        std::string name;
        Face face;
    };
    const std::vector<Case> cases = {
        {"crossing, three loops touching", Flat({{3, 0}, {3, 1}, {0, 2}, {3, 2}, {2, 0}, {1, 3}, {0, 3}})},
        {"balanced, a corner on an edge walked back", Flat({{5, 2}, {3, 1}, {-3, -1}, {-1, 0}, {-5, -2}})},
        {"an edge's stretch walked back, tilted",
         {{0, 0, 0},
          {-33761977.883785561, -48303613.683579206, 0},
          {35361159.992982432, -48683026.744229928, 15445473.604905492},
          {46615152.62091095, -32581822.18303686, 15445473.604905492},
          {37292122.096728764, -26065457.746429492, 12356378.883924395},
          {26846313.466057979, -18764323.668196879, 8895262.6499180216},
          {18646061.048364382, -13032728.873214746, 6178189.4419621974},
          {34048131.310478263, -23798059.164243788, 11281514.354979096}}},
    };
    for (const Case& c : cases)
        for (double scale : {1e-6, 1.0, 1e9}) {
            EXPECT_EQ(SplitFault(Scaled(c.face, scale)), "") << c.name << ", scale " << scale;
        }
}

// A trapezoid whose left side runs from its top corner down past a point,
// back up, and on to its bottom corner (three corners on one line), started
// at any corner, tilted at random, moved off the origin and sized from 1e-6
// to 1e9: the rounding leaves those corners a hair off one line.
TEST(SplitFaceOutline, SidesWalkedThereAndBackInTiltedPlanesAreCutOnceOver)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int faults = 0;
    std::string first;
    for (int face = 0; face < 3000; ++face) {
        Outline p = {{0, 0}, {4, 0}, {3.5, 2}, {1, 2}};
        double t1 = 0.2 + 0.6 * unit(random), t2 = t1 + (0.95 - t1) * unit(random), t3 = t1 * unit(random);
        for (double t : {t1, t2, t3})
            p.emplace_back(1 - t, 2 - 2 * t);
        std::rotate(p.begin(), p.begin() + random() % p.size(), p.end());
        double ax = 3 * unit(random), az = 3 * unit(random), scale = std::pow(10.0, -6 + 15 * unit(random));
        Corner3 moved{3 * scale * unit(random), 3 * scale * unit(random), 3 * scale * unit(random)};
        std::string fault = SplitFault(InPlane(p, ax, az, scale, moved));
        if (!fault.empty() && faults++ == 0)
            first = "face " + std::to_string(face) + ": " + fault;
    }
    EXPECT_EQ(faults, 0) << "the first: " << first;
}

// A comb of square teeth whose bases, and whose tops, lie on one line, with
// its back run slantwise across the teeth (a large outline crossing itself
// at every tooth, edges on one line, that goes through the union), of 1,200
// and 4,000 corners, flat and tilted, at sizes 1e-6 to 1e9.
TEST(SplitFaceOutline, LargeCombsCrossingThemselvesAreCutOnceOver)
{
    for (int teeth : {300, 1000}) {
        Outline p = {{0, 6}, {2.0 * teeth, 0}};
        for (int i = teeth; i > 0; --i) {
            double x = 2.0 * i;
            p.insert(p.end(), {{x - 1, 10}, {x - 2, 10}});
            if (i > 1)
                p.insert(p.end(), {{x - 2, 1}, {x - 3, 1}});
        }
        for (double tilt : {0.0, 0.5})
            for (double scale : {1e-6, 1.0, 1e9}) {
                EXPECT_EQ(SplitFault(InPlane(p, tilt, 0.3, scale)), "")
                    << p.size() << " corners, tilt " << tilt << ", scale " << scale;
            }
    }
}

// A comb of 2,000 corners crossing itself whose every tooth has a second
// corner three grid steps beside its outer top corner, found at no
// tolerance: its places go to Clipper moved up to two steps each, so that a
// moved corner may lie nearer its neighbour than itself, and each corner
// Clipper answers is the corner it was made from.  (A crossing found on the
// moved edges can lie two steps off the tooth's side, and a corner beside it
// is then within the steps taken for rounding: a few in a hundred go; told
// by the nearest place alone, more than one in ten did.)
TEST(OutlineRegion, CornersAFewGridStepsApartComeBackFromTheMovedPlaces)
{
    const int teeth = 400;
    const double step = 2.0 * teeth / 1073741824.0;
    Outline p = {{0, 6}, {2.0 * teeth, 0}};
    std::vector<int> beside;  // the tooth corners three steps apart
    for (int i = teeth; i > 0; --i) {
        double x = 2.0 * i;
        beside.push_back(static_cast<int>(p.size()));
        beside.push_back(static_cast<int>(p.size()) + 1);
        p.insert(p.end(), {{x - 1, 10}, {x - 1 - 3 * step, 10}, {x - 2, 10}});
        if (i > 1)
            p.insert(p.end(), {{x - 2, 1}, {x - 3, 1}});
    }
    OutlineRegion2 region;
    ASSERT_TRUE(FindOutlineRegion2(p, 0.0, region));
    std::set<int> corners;
    for (const std::vector<int>& loop : region.loops)
        corners.insert(loop.begin(), loop.end());
    size_t kept = 0;
    for (int c : beside)
        kept += corners.count(c);
    EXPECT_GE(kept, beside.size() * 97 / 100) << kept << " of " << beside.size();
}

// A notch whose tip stands off the bottom side by two grid steps and a half (within the reach of
// the tolerance and the steps a place may lie off a line), its sides cut into corners bunched
// towards the tip among enough corners along the top that the places near the tip lie apart from
// those of the bottom side (in boxes the side passes by, not through): the tip lies on that side,
// a corner of the pieces there and inside none of their sides.
TEST(SplitFaceOutline, ACornerWithinTheToleranceOfAnEdgeFarFromOtherCornersLiesOnIt)
{
    const Vector2 tip(1.95, 2.5 * 4.0 / 1073741824.0);  // 2.5 grid steps off the side
    for (int bunched : {0, 12}) {
        Outline p = {{0, 0}, {4, 0}, {4, 3}};
        for (int k = 1; k < 40; ++k) {
            Vector2 top(4.0 - 0.1 * k, 3.0);
            p.push_back(top);
            if (k != 20)
                continue;
            for (int j = 1; j <= bunched; ++j)
                p.push_back(tip + (top - tip) * std::ldexp(1.0, -j));
            p.push_back(tip);
            for (int j = bunched; j >= 1; --j)
                p.push_back(tip + (Vector2(top.x - 0.1, 3.0) - tip) * std::ldexp(1.0, -j));
        }
        p.emplace_back(0, 3);
        for (double scale : {1e-6, 1.0, 1e9}) {
            Outline q;
            for (const Vector2& c : p)
                q.push_back(c * scale);
            EXPECT_EQ(SplitFault(Flat(q), 3e-9), "") << bunched << " corners on each side, scale " << scale;
        }
    }
}


// The bound a corner lies on an edge within, stated by FindOutlineRegion2: the tolerance the
// model readers give (1e-9 of the size) and two grid steps more, about 3.07 of the 2^30 steps
// across.  A comb of 200 teeth on a strip thinner than that loses the strip's area (its two sides
// fall on one another); on a strip a little wider the pieces keep the whole face.
TEST(SplitFaceOutline, AStripThinnerThanTheOnEdgeBoundVanishesAndOneWiderStays)
{
    const int teeth = 200;
    const double width = 1e6, size = 2 * width * teeth, step = size / 1073741824.0;
    for (double steps : {2.9, 3.0, 3.2, 3.5}) {
        const double h = steps * step;
        Outline p = {{0, 0}, {size, 0}};
        for (int i = teeth; i > 0; --i) {
            double x = 2 * width * i;
            p.insert(p.end(), {{x - width, 9 + h}, {x - 2 * width, 9 + h}});
            if (i > 1)
                p.insert(p.end(), {{x - 2 * width, h}, {x - 3 * width, h}});
        }
        double tolerance = 0.0;
        Outline flat = Flattened(Flat(p), tolerance);
        FaceSplit2 split;
        ASSERT_TRUE(SplitFaceOutline2(flat, tolerance, 256, split)) << steps;
        double area = 0.0;
        for (const Outline& piece : PieceCorners(flat, split))
            area += std::fabs(Area2(piece));
        const double lost = (std::fabs(Area2(flat)) - area) / (2.0 * h * size);
        if (steps < 3.07)
            EXPECT_NEAR(lost, 1.0, 0.01) << steps << " grid steps";
        else
            EXPECT_NEAR(lost, 0.0, 1e-6) << steps << " grid steps";
    }
}

// The closed outline through the corners, the side from each corner to the
// next cut into as many parts as that corner says, the cuts bunched towards
// its start (apart unevenly, as a model's corners lie).
Outline CutSides(const std::vector<std::pair<Vector2, int>>& corners)
{
    Outline out;
    for (size_t k = 0; k < corners.size(); ++k) {
        const Vector2 &a = corners[k].first, &b = corners[(k + 1) % corners.size()].first;
        const int parts = corners[k].second;
        for (int j = 0; j < parts; ++j)
            out.push_back(a + (b - a) * (static_cast<double>(j * (j + 1)) / (parts * (parts + 1))));
    }
    return out;
}

// The outline with each corner moved by up to `steps` grid steps (of the
// 2^30 across its box) across and up, the way the sines of its number say.
Outline Jittered(const Outline& p, double steps)
{
    Vector2 low = p[0], high = p[0];
    for (const Vector2& q : p) {
        low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
        high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    const double reach = steps * std::max(high.x - low.x, high.y - low.y) / 1073741824.0;
    Outline out;
    for (size_t k = 0; k < p.size(); ++k)
        out.push_back(p[k] + Vector2(std::sin(2.3 * k), std::sin(1.7 * k + 1)) * reach);
    return out;
}

// Outlines with runs of corners on one line (sides cut into many corners, a
// comb whose back, teeth and gaps are cut, a notched strip, an L), started at
// every corner, walked both ways, flat and tilted, their corners on the line
// or up to 1.8 grid steps off it (within what counts as on it): the corners
// of a run are laid aside one onto the next in an order that depends on
// where the walk starts and on which corners are straight before their
// neighbours go (a run through the first corner is laid aside from both of
// its ends, onto corners that have some laid aside already), and each comes
// back as a corner of the piece whose side runs past it.
TEST(SplitFaceOutline, EveryCornerOfAStraightRunIsACornerOfThePieceAlongIt)
{
    struct Case {
        std::string name;
        Outline outline;
    };
    // Three teeth, the gaps between them on one line.
    const std::vector<std::pair<Vector2, int>> comb = {{{0, 0}, 9}, {{9, 0}, 3}, {{9, 3}, 2}, {{8, 3}, 3},
                                                       {{8, 1}, 2}, {{6, 1}, 3}, {{6, 3}, 2}, {{5, 3}, 3},
                                                       {{5, 1}, 2}, {{3, 1}, 3}, {{3, 3}, 3}, {{0, 3}, 3}};
    const std::vector<Case> cases = {
        {"a notched strip, its bottom cut into 12",
         CutSides(
             {{{0, 0}, 12}, {{12, 0}, 1}, {{12, 2}, 4}, {{7, 2}, 3}, {{6, 0.8}, 3}, {{5, 2}, 4}, {{0, 2}, 1}})},
        {"an L, every side cut into 3 to 6",
         CutSides({{{0, 0}, 6}, {{6, 0}, 3}, {{6, 2}, 4}, {{2, 2}, 5}, {{2, 6}, 3}, {{0, 6}, 6}})},
        {"a comb, its back cut into 9, its teeth and gaps into 2 and 3", CutSides(comb)},
        {"a square, each side cut into 5", CutSides({{{0, 0}, 5}, {{4, 0}, 5}, {{4, 4}, 5}, {{0, 4}, 5}})},
    };
    for (const Case& c : cases)
        for (double off : {0.0, 1.8})
            for (size_t start = 0; start < c.outline.size(); ++start)
                for (bool backwards : {false, true})
                    for (double tilt : {0.0, 0.7}) {
                        Outline p = Jittered(c.outline, off);
                        std::rotate(p.begin(), p.begin() + static_cast<long>(start), p.end());
                        if (backwards)
                            std::reverse(p.begin(), p.end());
                        EXPECT_EQ(SplitFault(InPlane(p, tilt, 0.4), 3e-9, true), "")
                            << c.name << ", " << off << " grid steps off, from corner " << start
                            << (backwards ? " backwards" : "") << ", tilt " << tilt;
                    }
}

// A strip `length` long and `strip` grid steps tall (of the 2^30 steps
// across it) with teeth 3 tall standing on it, each from and to the places
// along it given.
Outline TeethOnAStrip(double length, double strip, const std::vector<std::pair<double, double>>& teeth)
{
    const double h = strip * length / 1073741824.0;
    Outline p = {{0, 0}, {length, 0}, {length, h}};
    for (auto tooth = teeth.rbegin(); tooth != teeth.rend(); ++tooth)
        p.insert(p.end(), {{tooth->second, h}, {tooth->second, h + 3}, {tooth->first, h + 3}, {tooth->first, h}});
    p.emplace_back(0, h);
    return p;
}

// `count` teeth 1 wide, a step apart, the first from 1 to 2.
std::vector<std::pair<double, double>> EvenTeeth(int count)
{
    std::vector<std::pair<double, double>> teeth;
    for (int i = 1; i <= count; ++i)
        teeth.emplace_back(2.0 * i - 1, 2.0 * i);
    return teeth;
}

// Strips a few grid steps tall with teeth standing on them, turned in their
// plane and walked both ways: the sweep cuts the strip into long triangles,
// some with all their corners on one line (the teeth's feet), which are left
// out.  Those side by side are taken as one, and each of their corners that
// stands between the ends of a side they share with a piece kept goes into
// that side: the pieces kept cover the strip and the teeth, convex, with no
// corner inside a side.
TEST(SplitFaceOutline, PiecesOnALineAlongAThinStripGiveTheirCornersToThePiecesBeside)
{
    struct Case {
        std::string name;
        Outline outline;
    };
    const std::vector<Case> cases = {
        {"8 teeth on a strip 4 grid steps tall", TeethOnAStrip(17, 4, EvenTeeth(8))},
        {"20 teeth on a strip 10 grid steps tall", TeethOnAStrip(41, 10, EvenTeeth(20))},
        {"6 teeth of uneven widths and gaps on a strip 5 grid steps tall",
         TeethOnAStrip(20, 5, {{0.6, 1.1}, {2.9, 5.9}, {7.4, 8.9}, {9.8, 10.8}, {12.4, 14.4}, {15.6, 19.2}})},
    };
    for (const Case& c : cases)
        for (double turn : {0.0, 0.5})
            for (bool backwards : {false, true}) {
                Outline p(c.outline);
                if (backwards)
                    std::reverse(p.begin(), p.end());
                EXPECT_EQ(SplitFault(InPlane(p, 0.0, turn), 1e-10, true), "")
                    << c.name << ", turned " << turn << (backwards ? ", backwards" : "");
            }
}

}  // namespace

namespace {

// A star of 16,000 corners whose spikes lie over one another all round, one corner lifted
// thousands of times the star's size off its plane: laid into the plane of Newell's normal, which
// that corner tilts up on end, the star is squeezed onto a line a few hundred grid steps thick, and
// its long edges each pass within a grid step or two of thousands of its places.  Put in as
// corners of those edges, they would grow the outline eighty-fold (and with the square of its
// corners on a line): such an outline lies on itself over and over and is refused, where the same
// star unlifted is cut into pieces.
TEST(OutlineRegion, AnOutlineSqueezedOntoALineLyingOnItselfOverAndOverIsRefused)
{
    std::mt19937 random(16000);
    std::uniform_real_distribution<double> reach(0.2, 1.0);
    Face star;
    const int corners = 16000;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2.0 * M_PI * k / corners, r = reach(random);
        star.push_back({r * std::cos(angle), r * std::sin(angle), 0.0});
    }
    double tolerance = 0.0;
    OutlineRegion2 region;
    EXPECT_TRUE(FindOutlineRegion2(Flattened(star, tolerance), tolerance, region));
    EXPECT_FALSE(region.loops.empty());
    star[12175].z = 9230.0;
    EXPECT_FALSE(FindOutlineRegion2(Flattened(star, tolerance), tolerance, region));
}

}  // namespace
