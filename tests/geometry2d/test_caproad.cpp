// The cap road (orient, clean up, merge duplicates, extract convex pieces) on
// the outlines that trouble outline and glyph tools: holes, nesting, real
// glyphs, overlapping contours, self-crossing, touching holes, spikes.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

#include "ShapeTestUtil.h"
#include "core/Random.h"
#include "geometry2d/InputProfile2.h"

using namespace shapetest;

namespace {

const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---- glyph outlines, decomposed into curve pieces and flattened

struct Decomposer {
    InputProfile2 profile;
    Vector2 pen;
    double scale;
    Vector2 shift;

    Vector2 map(const FT_Vector* v) const { return Vector2(v->x * scale + shift.x, v->y * scale + shift.y); }
    CompositeCurve2& loop() { return profile.loops.item(profile.loops.count() - 1); }
    void piece(int type, std::initializer_list<Vector2> pts)
    {
        Curve2 c;
        c.setType(type);
        for (const Vector2& p : pts)
            c.addPoint(p);
        c.updateLength();
        loop().curves.append(c);
        pen = *(pts.end() - 1);
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    Decomposer* d = static_cast<Decomposer*>(user);
    int k = d->profile.loops.appendSlot();
    d->profile.loops.item(k) = CompositeCurve2();
    d->pen = d->map(to);
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    Decomposer* d = static_cast<Decomposer*>(user);
    d->piece(Curve2::Linear, {d->pen, d->map(to)});
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    Decomposer* d = static_cast<Decomposer*>(user);
    d->piece(Curve2::Bezier, {d->pen, d->map(c), d->map(to)});
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Decomposer* d = static_cast<Decomposer*>(user);
    d->piece(Curve2::Bezier, {d->pen, d->map(c1), d->map(c2), d->map(to)});
    return 0;
}

// Closed loops of a glyph, in font units times `scale`, moved by `shift`,
// flattened at `tolerance`; consecutive repeated points are dropped.
std::vector<Loop> GlyphLoops(const char* font, char ch, double scale = 0.1, Vector2 shift = Vector2(),
                             double tolerance = 0.05)
{
    std::vector<Loop> loops;
    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        return loops;
    FT_Face face;
    if (FT_New_Face(lib, font, 0, &face) == 0) {
        if (FT_Load_Char(face, ch, FT_LOAD_NO_SCALE) == 0) {
            Decomposer d;
            d.scale = scale;
            d.shift = shift;
            FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
            for (int i = 0; i < d.profile.loops.count(); ++i) {
                CompositeCurve2& l = d.profile.loops.item(i);
                // Close the contour when the font leaves the last segment implicit.
                if (l.curves.count() > 0) {
                    Curve2& last = l.curves.item(l.curves.count() - 1);
                    Vector2 end = last.point(last.pointCount() - 1);
                    Vector2 start = l.curves.item(0).point(0);
                    if (Vector2::distance(end, start) > 0) {
                        Curve2 c;
                        c.addPoint(end);
                        c.addPoint(start);
                        c.updateLength();
                        l.curves.append(c);
                    }
                }
                l.computeAttachments();
            }
            Path2 path;
            EXPECT_EQ(d.profile.emitPaths(tolerance, 30, path), 0);
            for (int s = 0; s < path.segmentCount(); ++s) {
                const PathSegment& seg = path.segments.item(s);
                EXPECT_EQ(seg.kind, 0);
                Loop loop;
                for (int k = 0; k < seg.pointIndices.count(); ++k) {
                    Vector2 p = path.points.item(seg.pointIndices.item(k));
                    if (loop.empty() || p.x != loop.back().x || p.y != loop.back().y)
                        loop.push_back(p);
                }
                while (loop.size() > 1 && loop.back().x == loop.front().x && loop.back().y == loop.front().y)
                    loop.pop_back();
                loops.push_back(loop);
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return loops;
}

// ---- the properties every fixture keeps

void Bounds(const std::vector<Loop>& loops, Box2* box)
{
    for (const Loop& l : loops)
        for (const Vector2& p : l)
            box->extend(p);
}

double Perimeter(const std::vector<Loop>& loops)
{
    double s = 0;
    for (const Loop& l : loops)
        for (size_t i = 0; i < l.size(); ++i)
            s += Vector2::distance(l[i], l[(i + 1) % l.size()]);
    return s;
}

// After clean-up, outer loops run counter-clockwise and holes clockwise:
// orienting again reverses nothing.
void ExpectOriented(const PolyShape2& cleaned)
{
    qrqrArray<int> starts, depths;
    PolyShape2 probe(cleaned);
    Captured([&] { probe.orientLoops(starts, depths); });
    for (int l = 0; l < starts.count(); ++l) {
        bool clockwise = cleaned.isClockwise(starts.item(l));
        EXPECT_EQ(clockwise, depths.item(l) % 2 == 1) << "loop " << l << " depth " << depths.item(l);
    }
}

// Runs the cap road and checks every property; answers the pieces.
// sliverArea: where the jiggle pulls two touching holes a hair apart, the
// candidate test (which ignores vertices within the square root of 0.001 of
// a fan corner) can leave a sliver of the channel between them that comes
// back as a whole loop; such loops must stay below this area. 0: none at all.
CapResult CheckCapRoad(const std::vector<Loop>& loops, double expectedArea, double extraSlack = 0, int seed = 11,
                       double sliverArea = 0)
{
    RandomFraction(seed);
    PolyShape2 set;
    for (const Loop& l : loops)
        AddLoop(set, l);
    CapResult r;
    std::string log = Captured([&] {
        set.orientLoops();
        set.cleanUp();
    });
    ExpectNoCrossings(set);
    ExpectOriented(set);
    // No zero-length edge is left.
    for (int i = 0; i < set.prec.count(); ++i) {
        if (set.isLive(i) && set.isLive(set.nextOf(i))) {
            EXPECT_GT(Vector2::distance(set.positionOf(i), set.positionOf(set.nextOf(i))), 0.0);
        }
    }
    log += Captured([&] {
        set.mergeDuplicates(0.001, 0);
        r = Extract(set);
    });
    EXPECT_EQ(log.find("ASSERTION"), std::string::npos);
    for (const Loop& l : r.wholeLoops)
        EXPECT_LT(std::fabs(SignedArea(l)), sliverArea) << "a loop handed out whole";
    EXPECT_FALSE(r.pieces.empty());
    ExpectConvexCounterClockwise(r.pieces);
    // The jiggle moves points by up to 0.001 in x and y.
    double slack = 1e-6 + Perimeter(loops) * 0.002 + extraSlack;
    EXPECT_NEAR(r.area, expectedArea, slack);
    Box2 box;
    Bounds(loops, &box);
    ExpectNoOverlap(r.pieces, box.x.min, box.y.min, box.x.max, box.y.max);
    return r;
}

double AbsoluteArea(const std::vector<Loop>& loops)
{
    double a = 0;
    for (const Loop& l : loops)
        a += SignedArea(l);
    return std::fabs(a);
}

}  // namespace

TEST(CapRoad, SquareWithHole)
{
    std::vector<Loop> loops = {Square(-5, -5, 10), Square(-1, -1, 2)};
    CapResult r = CheckCapRoad(loops, 96.0);
    // The hole stays empty.
    for (const Loop& p : r.pieces)
        EXPECT_FALSE(PieceStrictlyContains(p, Vector2(0, 0), 0));
}

TEST(CapRoad, RingInRing)
{
    std::vector<Loop> loops = {Square(-2, -2, 4), Square(-5, -5, 10, false), Square(-3, -3, 6), Square(-4, -4, 8)};
    PolyShape2 set;
    for (const Loop& l : loops)
        AddLoop(set, l);
    qrqrArray<int> starts, depths;
    set.orientLoops(starts, depths);
    ASSERT_EQ(depths.count(), 4);
    EXPECT_EQ(depths.item(0), 3);
    EXPECT_EQ(depths.item(1), 0);
    EXPECT_EQ(depths.item(2), 2);
    EXPECT_EQ(depths.item(3), 1);
    CheckCapRoad(loops, 56.0);
}

TEST(CapRoad, LHexagon)
{
    CheckCapRoad({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0);
}

TEST(CapRoad, GlyphCountersStayHoles)
{
    struct Case {
        char ch;
        int counters;
    } cases[] = {{'O', 1}, {'B', 2}, {'8', 2}, {'%', 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("glyph ") + c.ch);
        std::vector<Loop> loops = GlyphLoops(kDejaVuSans, c.ch);
        ASSERT_FALSE(loops.empty());
        PolyShape2 set;
        for (const Loop& l : loops)
            AddLoop(set, l);
        qrqrArray<int> starts, depths;
        Captured([&] { set.orientLoops(starts, depths); });
        int odd = 0;
        for (int l = 0; l < depths.count(); ++l)
            odd += depths.item(l) % 2;
        EXPECT_EQ(odd, c.counters);
        CheckCapRoad(loops, AbsoluteArea(loops));
    }
}

TEST(CapRoad, OverlappingSquares)
{
    CapResult r = CheckCapRoad({Square(0, 0, 1), Square(0.5, 0.5, 1)}, 1.75);
    (void)r;
}

TEST(CapRoad, ThreeOverlappingRectangles)
{
    CheckCapRoad({Rect(0, 0, 4, 2), Rect(1, 1, 3, 5), Rect(2, -1, 6, 1.5)}, 8 + 8 - 2 + 10 - 3);
}

TEST(CapRoad, OverlappingBoldGlyphsBecomeOneOutline)
{
    std::vector<Loop> t = GlyphLoops(kDejaVuSansBold, 'T');
    std::vector<Loop> y = GlyphLoops(kDejaVuSansBold, 'Y', 0.1, Vector2(30, -20));
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(y.size(), 1u);
    std::vector<Loop> both = {t[0], y[0]};
    RandomFraction(5);
    PolyShape2 set;
    for (const Loop& l : both)
        AddLoop(set, l);
    Captured([&] {
        set.orientLoops();
        set.cleanUp();
    });
    // One outline: one counter-clockwise loop (the arms of the Y and the bar
    // of the T may close holes).
    int outer = 0;
    for (const Loop& l : LoopsOf(set)) {
        outer += SignedArea(l) > 0;
    }
    EXPECT_EQ(outer, 1);
    ExpectNoCrossings(set);
    // The union's area, sampled independently.
    Box2 box;
    Bounds(both, &box);
    int steps = 300, covered = 0;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            Vector2 q(box.x.min + (box.x.max - box.x.min) * (i + 0.5) / steps,
                      box.y.min + (box.y.max - box.y.min) * (j + 0.5) / steps);
            bool in = false;
            for (const Loop& l : both) {
                int w = 0;
                for (size_t k = 0; k < l.size(); ++k) {
                    const Vector2& a = l[k];
                    const Vector2& b = l[(k + 1) % l.size()];
                    if (a.y <= q.y && b.y > q.y && (b - a).cross(q - a) > 0)
                        ++w;
                    else if (a.y > q.y && b.y <= q.y && (b - a).cross(q - a) < 0)
                        --w;
                }
                in |= w != 0;
            }
            covered += in;
        }
    }
    double sampled = covered * (box.x.max - box.x.min) * (box.y.max - box.y.min) / (steps * steps);
    CheckCapRoad(both, sampled, sampled * 0.01);
}

TEST(CapRoad, FigureEight)
{
    CheckCapRoad({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 1.0);
}

TEST(CapRoad, TouchingHoles)
{
    // A hole with a vertex on the outer edge.
    CheckCapRoad({Square(0, 0, 10), {{3, 0}, {5, 4}, {1, 4}}}, 100 - 8);
    // Two holes touching at a vertex.
    CheckCapRoad({Square(0, 0, 10), {{2, 2}, {5, 5}, {2, 5}}, {{5, 5}, {8, 8}, {8, 5}}}, 100 - 4.5 - 4.5);
}

TEST(CapRoad, SpikesAndSlivers)
{
    // A square whose top is a finely flattened cubic: runs of points 1e-6 apart.
    Loop loop = {{0, 0}, {10, 0}, {10, 5}};
    Curve2 cubic;
    cubic.setType(Curve2::Bezier);
    for (Vector2 p : {Vector2(10, 5), Vector2(7, 7), Vector2(3, 3), Vector2(0, 5)})
        cubic.addPoint(p);
    for (int k = 1; k < 40; ++k) {
        Vector2 p = cubic.pointAt(k / 40.0);
        loop.push_back(p);
        for (int r = 1; r <= 3; ++r)
            loop.push_back(p + Vector2(-1e-6 * r, 0));
    }
    loop.push_back(Vector2(0, 5));
    CheckCapRoad({loop}, SignedArea(loop));

    // Collinear within 0.001 and a flattened triangle.
    CheckCapRoad({{{0, 0}, {1, 0.0004}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}}, 4.0);
    PolyShape2 flat;
    AddLoop(flat, {{0, 0}, {1, 0.0005}, {2, 0}});
    Captured([&] {
        flat.orientLoops();
        flat.cleanUp();
        flat.mergeDuplicates(0.001, 0);
    });
    EXPECT_TRUE(Extract(flat).pieces.empty());
}

TEST(CapRoad, DegenerateInputEnds)
{
    std::vector<std::vector<Loop>> inputs = {
        {{{0, 0}}},                            // one point
        {{{0, 0}, {1, 1}}},                    // two points
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}},    // one point repeated
        {{{0, 0}, {NAN, 1}, {1, 1}, {1, 0}}},  // not a number
        {{{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}}},
        {{{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}}},  // folding back on itself
    };
    for (const std::vector<Loop>& loops : inputs) {
        PolyShape2 set;
        for (const Loop& l : loops)
            AddLoop(set, l);
        CapResult r;
        int cut = 0;
        RandomFraction(11);  // the jiggle's draws, as CheckCapRoad seeds them
        Captured([&] {
            set.orientLoops();
            set.cleanUp();
            set.mergeDuplicates(0.001, 0);
            r = Extract(set);
            cut = set.cutByGrid(1, 1, 0, 0, 0);
            set.sharpenCorners(100, 0.1);
        });
        // Nothing with an area comes out (the jiggle may leave a hair of the
        // loop that folds back), nothing is handed out whole, and the grid
        // finds nothing left to cut.
        EXPECT_LT(std::fabs(r.area), 0.001);
        EXPECT_LE(r.pieces.size(), 1u);
        EXPECT_TRUE(r.wholeLoops.empty());
        EXPECT_EQ(cut, 0);
    }
}

TEST(CapRoad, PropertiesHoldWhateverTheJiggleDraws)
{
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        CheckCapRoad({Square(0, 0, 10), {{3, 0}, {5, 4}, {1, 4}}}, 92, 0, seed);
        CheckCapRoad({Square(0, 0, 10), {{2, 2}, {5, 5}, {2, 5}}, {{5, 5}, {8, 8}, {8, 5}}}, 91, 0, seed, 0.05);
        CheckCapRoad({Square(0, 0, 1), Square(0.5, 0.5, 1)}, 1.75, 0, seed);
        CheckCapRoad({Rect(0, 0, 4, 2), Rect(1, 1, 3, 5), Rect(2, -1, 6, 1.5)}, 21, 0, seed);
    }
}
