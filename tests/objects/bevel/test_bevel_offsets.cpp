// The bevel rings of every printable ASCII glyph of two of Debian's fonts,
// offset by a small inset, half the font's thinnest stroke and twice it,
// each way: each ring covers the region Clipper's offset of the same
// flattened outline covers, and the built mesh is closed with every face
// facing out of the solid.

#include "tests/objects/ObjectXFixtures.h"

#include "scene/text/Font.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const double kDepth = 20.0;
const double kEm = 100.0;          // glyph units an em
const double kClipperScale = 1e5;  // Clipper works in integers

// Masks of the regions on a grid over both: intersection over union.
struct Span {
    double x;
    int winding;
};

// Cells of a raster row (centre y) inside the region the loops wind around
// at least once.
void FillRow(const LoopSet2& loops, double y, double x0, double cell, int width, std::vector<char>& row)
{
    std::vector<Span> spans;
    for (const Loop2& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vector2& a = loop[i];
            const Vector2& b = loop[(i + 1) % loop.size()];
            if ((a.y <= y) == (b.y <= y))
                continue;
            double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
            spans.push_back({x, b.y > a.y ? 1 : -1});
        }
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) { return p.x < q.x; });
    std::fill(row.begin(), row.end(), 0);
    int w = 0;
    for (size_t k = 0; k + 1 < spans.size(); ++k) {
        w += spans[k].winding;
        if (w < 1)
            continue;
        int c0 = static_cast<int>(std::ceil((spans[k].x - x0) / cell - 0.5));
        int c1 = static_cast<int>(std::floor((spans[k + 1].x - x0) / cell - 0.5));
        for (int c = std::max(0, c0); c <= std::min(width - 1, c1); ++c)
            row[c] = 1;
    }
}

double IntersectionOverUnion(const LoopSet2& a, const LoopSet2& b)
{
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const LoopSet2* set : {&a, &b})
        for (const Loop2& l : *set)
            for (const Vector2& p : l) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
    if (!(x1 > x0 && y1 > y0))
        return a.empty() && b.empty() ? 1.0 : 0.0;
    const int kCells = 500;
    double cell = std::max(x1 - x0, y1 - y0) / kCells;
    int width = static_cast<int>((x1 - x0) / cell) + 2;
    int height = static_cast<int>((y1 - y0) / cell) + 2;
    std::vector<char> ra(width), rb(width);
    long both = 0, either = 0;
    for (int r = 0; r < height; ++r) {
        double y = y0 + (r + 0.5) * cell;
        FillRow(a, y, x0, cell, width, ra);
        FillRow(b, y, x0, cell, width, rb);
        for (int c = 0; c < width; ++c) {
            both += ra[c] && rb[c];
            either += ra[c] || rb[c];
        }
    }
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

LoopSet2 ClipperOffset(const LoopSet2& outline, double d)
{
    ClipperLib::Paths paths;
    for (const Loop2& loop : outline) {
        ClipperLib::Path path;
        for (const Vector2& p : loop)
            path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                                                static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))));
        paths.push_back(path);
    }
    // The outline's own region first (its loops as they wind), then the
    // offset with mitres as long as the rings' longest.
    ClipperLib::Clipper clean;
    clean.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths region;
    clean.Execute(ClipperLib::ctUnion, region, ClipperLib::pftPositive, ClipperLib::pftPositive);
    ClipperLib::ClipperOffset offset(kOffsetMitreLimit, 0.25);
    offset.AddPaths(region, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, d * kClipperScale);
    LoopSet2 out;
    for (const ClipperLib::Path& path : result) {
        Loop2 loop;
        for (const ClipperLib::IntPoint& p : path)
            loop.push_back(Vector2(p.X / kClipperScale, p.Y / kClipperScale));
        out.push_back(loop);
    }
    return out;
}

// How many of the sampled faces of a mesh face into the solid: a ray from
// just off the face along its normal crosses the surface an odd number of
// times.
int FacesPointingIn(const PolyMesh& mesh, int samples)
{
    struct Triangle {
        Vector3 a, b, c;
    };
    std::vector<Triangle> triangles;
    std::vector<int> faceOf;
    for (int f = 0; f < mesh.polygonCount(); ++f) {
        const MeshFace& face = mesh.face(f);
        for (int k = 1; k + 1 < face.count; ++k) {
            triangles.push_back({mesh.point(face.vertexIndices[0]), mesh.point(face.vertexIndices[k]),
                                 mesh.point(face.vertexIndices[k + 1])});
            faceOf.push_back(f);
        }
    }
    int stride = std::max<int>(1, static_cast<int>(triangles.size()) / samples);
    int wrong = 0;
    for (size_t t = 0; t < triangles.size(); t += stride) {
        const Triangle& tri = triangles[t];
        Vector3 n = (tri.b - tri.a).cross(tri.c - tri.a);
        double area2 = n.length();
        if (area2 < 1e-4)
            continue;  // too small to aim from
        n = n * (1.0 / area2);
        Vector3 origin = (tri.a + tri.b + tri.c) * (1.0 / 3.0) + n * 1e-4;
        Vector3 dir = NormalizeVector3(n + Vector3(1.3e-3, 0.7e-3, 0.9e-3));
        int hits = 0;
        for (size_t u = 0; u < triangles.size(); ++u) {
            if (u == t)
                continue;
            const Triangle& o = triangles[u];
            Vector3 e1 = o.b - o.a, e2 = o.c - o.a;
            Vector3 p = dir.cross(e2);
            double det = e1.dot(p);
            if (std::fabs(det) < 1e-14)
                continue;
            double inv = 1.0 / det;
            Vector3 s = origin - o.a;
            double bu = s.dot(p) * inv;
            if (bu < 0.0 || bu > 1.0)
                continue;
            Vector3 q = s.cross(e1);
            double bv = dir.dot(q) * inv;
            if (bv < 0.0 || bu + bv > 1.0)
                continue;
            if (e2.dot(q) * inv > 0.0)
                ++hits;
        }
        if (hits % 2 != 0)
            ++wrong;
    }
    return wrong;
}

// Where a vertical line crosses the glyph's loops, ascending.
std::vector<double> CrossingsAtX(const LoopSet2& loops, double x)
{
    std::vector<double> ys;
    for (const Loop2& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vector2& a = loop[i];
            const Vector2& b = loop[(i + 1) % loop.size()];
            if ((a.x <= x) != (b.x <= x))
                ys.push_back(a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y));
        }
    std::sort(ys.begin(), ys.end());
    return ys;
}

class BevelOffsets : public ObjectXTest {
protected:
    // The glyph of a code as an object with a straight bevel out to `inset`
    // half-way through the depth, every ring offset on its own.
    ObjectX* glyphObject(const Font& font, int code, double inset)
    {
        ProfileI* f = new ProfileI(&scene, unique("glyph").c_str());
        *f->curves() = font.outlineFor(code);
        f->curves()->scale(kEm);
        double x = inset / kDepth * 100.0;
        ObjectXStyle* s = style(bevel({{0, 0}, {x, 50}, {0, 100}}), kDepth);
        s->setMitreMethod(1);
        return object(f, s);
    }

    // The font's thinnest stroke: the hairlines of "o" above and below its
    // counter, and the bar of "H", measured on a vertical line through the
    // middle.
    double thinnestStroke(const Font& font)
    {
        double thinnest = 1e300;
        for (int code : {'o', 'H'}) {
            LoopSet2 loops;
            ObjectX* o = glyphObject(font, code, 0.0);
            EXPECT_GE(o->bevelRings(1, 0.0, loops), 0);
            double x0 = 1e300, x1 = -1e300;
            for (const Loop2& l : loops)
                for (const Vector2& p : l) {
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                }
            std::vector<double> ys = CrossingsAtX(loops, (x0 + x1) / 2.0);
            for (size_t k = 0; k + 1 < ys.size(); k += 2)
                thinnest = std::min(thinnest, ys[k + 1] - ys[k]);
        }
        return thinnest;
    }

    // The object's mesh, built without a complaint, closed, and with none of
    // `samples` faces facing into the solid.
    void checkMesh(ObjectX* o, int samples)
    {
        testing::internal::CaptureStdout();
        PolyMesh* mesh = o->mesh(1, nullptr);
        std::string console = testing::internal::GetCapturedStdout();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(console.find("bad "), std::string::npos) << console;
        MeshReport report = Inspect(*mesh, kDepth / 2.0, -kDepth / 2.0);
        EXPECT_TRUE(report.closed) << report.badEdges << " edges not shared by two faces";
        // Strokes an inset swallows whole leave sheets of no volume.
        EXPECT_GE(report.volume, -1e-6);
        EXPECT_EQ(FacesPointingIn(*mesh, samples), 0);
    }

    // Every glyph of the font at the three insets each way: the rings
    // against Clipper's offsets, and (with `meshes`) the built mesh.
    void checkFont(const char* path, bool meshes)
    {
        qrqrArray<unsigned short> codes(0, 128);
        for (int c = 33; c <= 126; ++c)
            codes.append(static_cast<unsigned short>(c));
        Font font(0, kFontTrueType, "glyphs", path, &codes);
        ASSERT_EQ(font.failed(), 0) << path;
        double stroke = thinnestStroke(font);
        ASSERT_GT(stroke, 1.0);
        ASSERT_LT(stroke, 30.0);
        int cleaned = 0;
        for (double inset : {1.0, stroke / 2.0, stroke * 2.0}) {
            for (double sign : {1.0, -1.0}) {
                double d = sign * inset;
                for (int code = 33; code <= 126; ++code) {
                    SCOPED_TRACE(testing::Message()
                                 << path << " '" << static_cast<char>(code) << "' offset " << d);
                    ObjectX* o = glyphObject(font, code, d);
                    LoopSet2 outline, rings;
                    ASSERT_GE(o->bevelRings(1, 0.0, outline), 0);
                    int sound = o->bevelRings(1, d, rings);
                    ASSERT_GE(sound, 0);
                    cleaned += sound == 0;
                    EXPECT_GE(IntersectionOverUnion(rings, ClipperOffset(outline, d)), 0.98);
                    if (meshes)
                        checkMesh(o, 60);
                }
            }
        }
        // The large insets do reach the clean-up.
        EXPECT_GT(cleaned, 0);
    }
};

// "Quality 3D" in DejaVu Serif Bold at 72 points, as the text dialog makes
// it: the default style's depth 20 and outside X scale 1.5 with the bevel
// of "Bevel, Medium", fast mitres.  The library's profile starts and ends
// 0.0049 % of the depth short of the caps (a seam of 0.001 here, wider than
// the weld of the mesh check); this one runs from cap to cap.
TEST_F(BevelOffsets, SerifTextWithAMediumBevel)
{
    const char* text = "Quality3D";
    qrqrArray<unsigned short> codes(0, 16);
    for (const char* c = text; *c; ++c)
        codes.append(static_cast<unsigned short>(*c));
    Font font(0, kFontTrueType, "serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", &codes);
    ASSERT_EQ(font.failed(), 0);
    for (const char* c = text; *c; ++c) {
        SCOPED_TRACE(testing::Message() << "'" << *c << "'");
        ProfileI* f = new ProfileI(&scene, unique("glyph").c_str());
        *f->curves() = font.outlineFor(*c);
        f->curves()->scale(72.0);
        ObjectXStyle* s = style(bevel({{0.0, 0.0}, {17.5, 17.5}, {17.5, 82.5}, {0.0, 100.0}}), kDepth);
        s->setPerimXScale(1.5);
        checkMesh(object(f, s), 200);
    }
}

// The notch where the arm of a sans "r" leaves its stem, grown by more than
// the notch is wide: the ring's points along the arm are pulled into one
// where they come too close to the stem, and the piece of wall up the
// stem's side would fold back over the arm's wall, inside the solid.
TEST_F(BevelOffsets, ANotchTheOffsetFillsIsNotFoldedIntoTheWall)
{
    Outline notch = {{8.37, 0.0},    {49.05, 0.0},   {49.0, 55.64}, {46.0, 55.96},  {44.09, 56.04},
                     {41.15, 55.88}, {38.41, 55.42}, {35.9, 54.65}, {33.6, 53.57},  {31.48, 52.15},
                     {29.48, 50.37}, {27.6, 48.23},  {25.91, 45.8}, {25.91, 54.72}, {8.37, 54.72}};
    double d = 6.28;
    ObjectXStyle* s = style(bevel({{0, 0}, {d / kDepth * 100.0, 50}, {0, 100}}), kDepth);
    s->setMitreMethod(1);
    checkMesh(object(face({notch}), s), 100000);
}

// A block with a sharp notch cut into one side and a thin point on the
// other, shrunk: the point vanishes, the mitre at the notch cuts the ring in
// two, and the ground inside the cut lies farther from the outline than the
// inset.  The roofs over that ground from the front and from the back must
// not meet along an edge.
TEST_F(BevelOffsets, GroundInAMitresCutKeepsTheRoofsApart)
{
    Outline notched = {{10, 0},  {40, 0},  {40, 12}, {28, 15}, {40, 18}, {40, 30},
                       {10, 30}, {10, 19}, {0, 17},  {0, 13},  {10, 11}};
    ObjectXStyle* s = style(bevel({{0, 0}, {-6.0 / kDepth * 100.0, 50}, {0, 100}}), kDepth);
    s->setMitreMethod(1);
    ObjectX* o = object(face({notched}), s);
    LoopSet2 rings;
    ASSERT_EQ(o->bevelRings(1, -6.0, rings), 0);
    EXPECT_EQ(rings.size(), 2u);  // the cut parts the ring
    checkMesh(o, 100000);
}

TEST_F(BevelOffsets, RingsCoverClippersOffset)
{
    checkFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false);
    checkFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", false);
}

TEST_F(BevelOffsets, MeshesClosedAndFacingOut)
{
    checkFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true);
    checkFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", true);
}

}  // namespace
