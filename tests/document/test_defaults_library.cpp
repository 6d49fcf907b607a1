// The built-in defaults library: content, lookups, copies into scenes and a
// failed read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DefaultsLibrary.h"
#include "document/ItemClasses.h"
#include "document/NewScene.h"
#include "geometry2d/InputProfile2.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks the built-in library of edge profiles, meshes and one style sample: its contents, lookups
// by index and name, copies into scenes, and failed loads. The library is a single shared object,
// so the fixture deletes and reloads it before a test and makes sure one is loaded afterwards.
// Positions matter, because a profile's index in this table is its library index, and library
// references store that index: "Bevel, Medium" must stay at 8. Helpers compare curves, gather mesh
// facts and draw the edge profiles to an SVG page that is then read back.
const char* const kProfileNames[107] = {"Basic, Flat Sides",
                                        "Basic, Highlight Edges",
                                        "Bead, Double Edge",
                                        "Bead, Medium",
                                        "Bead, Small",
                                        "Bevel, Small Front",
                                        "Bevel, Small",
                                        "Bevel, Medium Front",
                                        "Bevel, Medium",
                                        "Bevel, Large Front",
                                        "Bevel, Large",
                                        "Bevel, Power",
                                        "Bevel, Power Grooves",
                                        "Bevel, Flat",
                                        "Bevel, Flatter",
                                        "Bevel with In-Point",
                                        "Bevel with Point",
                                        "Bevel with Scoop",
                                        "Bowl, Crescent",
                                        "Bowl, L",
                                        "Bowl, T",
                                        "Bulb, Holiday",
                                        "Bulb, Light",
                                        "Chiseled",
                                        "Chiseled, Beveled",
                                        "Chiseled, Double",
                                        "Chiseled, Small Lip",
                                        "Chiseled, Medium Lip",
                                        "Chiseled, Large Lip",
                                        "Chiseled, Rounded",
                                        "Chiseled, Steps",
                                        "Circle, Rim",
                                        "Circle, Shallow",
                                        "Circle, Shallow Flanged",
                                        "Circle, Shallow Scooped",
                                        "Constructionist 1",
                                        "Constructionist 2",
                                        "Corrugated",
                                        "Deco 1",
                                        "Deco 2",
                                        "Fins, Thin",
                                        "Fins, Thin Stepped",
                                        "Fins, Medium",
                                        "Fins, Medium Stepped",
                                        "Fins, Large",
                                        "Fins, Large Stepped",
                                        "Flare, Curved",
                                        "Flare, Straight",
                                        "Grooves, Beveled",
                                        "Grooves, Small",
                                        "Grooves, Large",
                                        "Grooves, 3 Inlaid",
                                        "Halo",
                                        "Heart",
                                        "Heart, Clipped",
                                        "Outline",
                                        "Outline, Box",
                                        "Outline, Pressed Box",
                                        "Outline, Rounded Box",
                                        "Pipe, Full",
                                        "Piping, Small",
                                        "Piping, Large",
                                        "Pleats, 2",
                                        "Pleats, 3",
                                        "Pleats, 4",
                                        "Pleats, 10",
                                        "Point, Small",
                                        "Point, Medium",
                                        "Point, Wide",
                                        "Point, Full",
                                        "Round & Grooved",
                                        "Round Edges, Small",
                                        "Round Edges, Large",
                                        "Round Edges + 3 Grooves",
                                        "Round, Bubble Rims",
                                        "Round, Bumper",
                                        "Round, Butterfly Rims",
                                        "Round, Double",
                                        "Round, Half",
                                        "Round, Mushroom Cap",
                                        "Round, Quarter",
                                        "Scallops, 2 Point",
                                        "Scallops, 3 Point",
                                        "Scoop, Full",
                                        "Scoop, Half",
                                        "Semicircle",
                                        "Semicircle, 4 Stripe",
                                        "Semicircle, 6 Stripe",
                                        "Semicircle, Grooved",
                                        "Semicircle, Scooped",
                                        "Shrinkwrap",
                                        "Star, Overhang",
                                        "Star, Overhanging",
                                        "Star, Shallow",
                                        "Star, Sharp",
                                        "Steps",
                                        "Thrashed",
                                        "Threads",
                                        "Tiers, Beveled",
                                        "Tiers, Rounded",
                                        "Tongue, Beveled",
                                        "Tongue, Small",
                                        "Tongue, Large",
                                        "VexCave",
                                        "VexCave, Pouting",
                                        "Wacko",
                                        "Wavey"};

// An index outside the library gives a null pointer, which the cast keeps null. The cast itself
// checks nothing, so it relies on this part of the library holding profiles only.
Profile* LibProfile(int index)
{
    return static_cast<Profile*>(LibraryProfile(index));
}

// Gives a test a freshly loaded library, whatever an earlier test has done to the shared one.
class DefaultsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        // Loading is refused with -1 while a library exists, so without this deletion the
        // assertion on the next line would fail whenever another test had left one loaded.
        DeleteDefaultsLibrary();
        ASSERT_EQ(LoadDefaultsLibrary(), 0);
    }
    // Other tests of this program expect a loaded library.
    void TearDown() override
    {
        // Loads only when the library is gone, since a load on top of an existing one would return
        // -1 and change nothing.
        if (!DefaultsLibrary())
            LoadDefaultsLibrary();
    }
};

// Compares type, point count and coordinates of one curve. The count is asserted before the loop
// so that no point past the end is read; a mismatch there leaves this helper but not the calling
// test.
void ExpectCurve(const Curve2& curve, int type, const std::vector<Vector2>& points)
{
    EXPECT_EQ(curve.type(), type);
    ASSERT_EQ(curve.pointCount(), static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(curve.point(static_cast<int>(i)).x, points[i].x, 1e-9) << i;
        EXPECT_NEAR(curve.point(static_cast<int>(i)).y, points[i].y, 1e-9) << i;
    }
}

// Bounds of every point of a mesh; triangle and quad counts and the parts used.
struct MeshFacts {
    Box3 bounds;
    int triangles = 0, quads = 0, others = 0;
    // The limits start the wrong way round so that the first polygon sets both. A mesh without
    // polygons keeps the minimum above the maximum and so cannot pass for a valid part number.
    int minPart = 1 << 30, maxPart = -(1 << 30);
};

// Collects in one pass what the mesh test compares. The box covers every stored point, including
// points that no polygon uses.
MeshFacts Facts(PolyMesh& mesh)
{
    MeshFacts f;
    // An empty box takes the first point as it is. Starting from a box at the origin would wrongly
    // stretch the bounds of the icons, whose lowest y is about 126.
    f.bounds.setEmpty();
    for (int i = 0; i < mesh.pointCount(); ++i)
        f.bounds.extendByPoint(mesh.point(i));
    PolygonCopy poly;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        poly.read(mesh, i);
        // Only kind 0 with three or four corners is counted as a triangle or quad. Anything else
        // goes to others, which the test expects to be 0.
        if (poly.kind == 0 && poly.count == 3)
            ++f.triangles;
        else if (poly.kind == 0 && poly.count == 4)
            ++f.quads;
        else
            ++f.others;
        f.minPart = std::min(f.minPart, poly.part);
        f.maxPart = std::max(f.maxPart, poly.part);
    }
    return f;
}

// Writes the 107 edge profiles side by side as an SVG page, each drawn from
// its curves with its name under it, so that a person can check the shapes.
int WriteContactSheet(const char* path)
{
    FILE* out = std::fopen(path, "w");
    if (!out)
        return -1;
    // The row count is rounded up: (107 + 9) / 10 gives 11 rows, so the page is 1800 by 1980 and
    // the last row holds seven cells.
    const int columns = 10, cell = 180;
    int rows = (107 + columns - 1) / columns;
    std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">\n", columns * cell,
                 rows * cell);
    std::fprintf(out, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    int drawn = 0;
    for (int i = 0; i < 107; ++i) {
        // A missing profile or one without loops is skipped and not counted, so a result below 107
        // tells the caller that something is absent.
        Profile* p = LibProfile(i);
        if (!p || p->curves()->loops.count() == 0)
            continue;
        // x from -35 to 168 and y from 0 to 100 fit a cell at scale 0.7.
        double ox = (i % columns) * cell + 30, oy = (i / columns) * cell + 10;
        // The profile's origin sits 100 below the cell's top offset because the shape is drawn
        // upwards. Index 12 is in column 2, row 1, so ox is 390 and oy is 190, and the group moves
        // to (390, 290). At scale 0.7 an edge 100 high takes 70 units.
        std::fprintf(out, "<g transform=\"translate(%g,%g) scale(0.7)\">\n", ox, oy + 100);
        std::fprintf(out, "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"-100\" stroke=\"#ccc\"/>\n<path d=\"");
        // Only the first loop is drawn, which suffices because the edge profile test asserts
        // exactly one loop for each of these.
        const CompositeCurve2& loop = p->curves()->loops.item(0);
        for (int c = 0; c < loop.curves.count(); ++c) {
            const Curve2& curve = loop.curves.item(c);
            Vector2 a = curve.point(0);
            // SVG's y axis points down, so y is negated throughout. Each curve opens with its own
            // move, so a gap between two pieces would show on the page and not be bridged by a
            // line.
            std::fprintf(out, "M%.3f %.3f ", a.x, -a.y);
            // Four Bezier points map onto one cubic command: the start is already set by the move,
            // and the other three follow. Other curves are drawn as straight segments through
            // their points.
            if (curve.type() == Curve2::Bezier && curve.pointCount() == 4) {
                std::fprintf(out, "C");
                for (int k = 1; k < 4; ++k)
                    std::fprintf(out, "%.3f %.3f ", curve.point(k).x, -curve.point(k).y);
            } else {
                for (int k = 1; k < curve.pointCount(); ++k)
                    std::fprintf(out, "L%.3f %.3f ", curve.point(k).x, -curve.point(k).y);
            }
        }
        std::fprintf(out, "\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\"/>\n</g>\n");
        std::fprintf(out, "<text x=\"%g\" y=\"%g\" font-size=\"11\" font-family=\"sans-serif\">%d %s</text>\n",
                     ox - 25, oy + 160, i, p->name());
        ++drawn;
    }
    std::fprintf(out, "</svg>\n");
    // Closed before returning, so the text is flushed to the file before the caller opens it for
    // reading.
    std::fclose(out);
    return drawn;
}

}  // namespace

TEST_F(DefaultsLibraryTest, LoadsOnceAndKeepsTheFirstLibrary)
{
    SceneX* first = DefaultsLibrary();
    ASSERT_NE(first, nullptr);
    // A second load is refused and does not replace the library, so pointers into the first one
    // stay usable.
    EXPECT_EQ(LoadDefaultsLibrary(), -1);
    EXPECT_EQ(DefaultsLibrary(), first);
}

TEST_F(DefaultsLibraryTest, ProfilesInTheirFixedOrder)
{
    // The 109 are the 107 edge profiles, a ProfileL reference at 107 and the sample's face outline
    // at 108.
    ASSERT_EQ(LibraryProfileCount(), 109);
    for (int i = 0; i < 107; ++i) {
        EXPECT_STREQ(LibraryProfileName(i), kProfileNames[i]) << i;
        EXPECT_STREQ(LibraryProfile(i)->typeTag(), "ProfileI") << i;
    }
    EXPECT_STREQ(LibraryProfileName(107), "Bevel, Medium");
    ASSERT_STREQ(LibraryProfile(107)->typeTag(), "ProfileL");
    // The reference at 107 stores the index 8 of the profile it stands for. Inserting a profile
    // before "Bevel, Medium" would therefore break it, along with the fallback used by the name
    // lookup.
    EXPECT_EQ(static_cast<ProfileL*>(LibraryProfile(107))->libIdx(), 8);
    EXPECT_STREQ(LibraryProfileName(108), "defaultObjXStyleProfile");
    EXPECT_EQ(LibraryProfileName(-1), nullptr);
    EXPECT_EQ(LibraryProfileName(109), nullptr);
    EXPECT_EQ(LibraryProfile(109), nullptr);

    // The name occurs at 8 and again at 107, and the lower index is returned. Index 8 is also the
    // answer for an unknown or null name, so a result of 8 does not prove that the name was found.
    EXPECT_EQ(FindLibraryProfileIndex("Bevel, Medium"), 8);
    EXPECT_EQ(FindLibraryProfileIndex("no such profile"), 8);
    EXPECT_EQ(FindLibraryProfileIndex(nullptr), 8);
    EXPECT_EQ(FindLibraryProfileIndex("Wavey"), 106);
    EXPECT_EQ(FindLibraryProfileIndex("wavey"), 8);  // case matters
    EXPECT_EQ(FindLibraryProfileIndex("defaultObjXStyleProfile"), 108);
    // The library reference carries the curve of the profile it names.
    EXPECT_EQ(LibProfile(107)->curves()->loops.item(0).curves.item(0).pointCount(), 4);
}

TEST_F(DefaultsLibraryTest, EdgeProfilesAreOpenLoopsFromTheOrigin)
{
    int linear = 0, bezier = 0;
    // minTop and maxY track the lowest and the highest of the profiles' top points, not of their
    // points in general.
    double minX = 1e9, maxX = -1e9, minTop = 1e9, maxY = -1e9;
    for (int i = 0; i < 107; ++i) {
        SCOPED_TRACE(kProfileNames[i]);
        InputProfile2* curves = LibProfile(i)->curves();
        // Asserted, since the line below takes loop 0 without a check of its own.
        ASSERT_EQ(curves->loops.count(), 1);
        const CompositeCurve2& loop = curves->loops.item(0);
        EXPECT_FALSE(loop.testFlag(CompositeCurve2::Closed));
        ASSERT_GT(loop.curves.count(), 0);
        Vector2 start = loop.curves.item(0).point(0);
        EXPECT_EQ(start.x, 0.0);
        // The start is exact in x but has a small play in y: "Bevel, Medium" begins at -0.0049 and
        // "Basic, Flat Sides" at 0.0049, both inside 0.005.
        EXPECT_LT(std::fabs(start.y), 0.005);
        double top = -1e9;
        for (int c = 0; c < loop.curves.count(); ++c) {
            const Curve2& curve = loop.curves.item(c);
            if (curve.type() == Curve2::Linear) {
                ++linear;
                EXPECT_GE(curve.pointCount(), 2);
            } else {
                ASSERT_EQ(curve.type(), Curve2::Bezier);
                ++bezier;
                EXPECT_EQ(curve.pointCount(), 4);
            }
            // Pieces join end to start.
            if (c > 0) {
                // Takes the last point of the preceding curve, hence the c > 0 condition. Both
                // kinds of curve store their end point last, so linear and Bezier pieces can be
                // joined in either order.
                Vector2 end = loop.curves.item(c - 1).point(loop.curves.item(c - 1).pointCount() - 1);
                EXPECT_NEAR(end.x, curve.point(0).x, 1e-5);
                EXPECT_NEAR(end.y, curve.point(0).y, 1e-5);
            }
            // Bezier control points are included, so the limits found are those of the control
            // polygon; the drawn curve may stay inside them.
            for (int k = 0; k < curve.pointCount(); ++k) {
                minX = std::min(minX, curve.point(k).x);
                maxX = std::max(maxX, curve.point(k).x);
                top = std::max(top, curve.point(k).y);
            }
        }
        minTop = std::min(minTop, top);
        maxY = std::max(maxY, top);
    }
    // 121 linear and 189 Bezier curves make the 310. A changed profile usually shows up here
    // first, even when its outline still passes the range checks.
    EXPECT_EQ(linear + bezier, 310);
    EXPECT_EQ(linear, 121);
    EXPECT_EQ(bezier, 189);
    // The contact sheet's cell layout relies on this x range: at scale 0.7, -35 and 168 become
    // about -25 and 118, which with the offset of 30 stays inside a cell 180 wide.
    EXPECT_DOUBLE_EQ(minX, -35.0);
    EXPECT_NEAR(maxX, 168.0, 1.0);
    // Every edge rises to about 100.
    EXPECT_GT(minTop, 99.0);
    EXPECT_LT(maxY, 100.01);
}

TEST_F(DefaultsLibraryTest, BevelMediumAndFlatSidesAreExact)
{
    // One polyline: it goes out to x 17.5 while rising about as much, runs straight up, then comes
    // back to x 0 at the top.
    const CompositeCurve2& bevel = LibProfile(8)->curves()->loops.item(0);
    ASSERT_EQ(bevel.curves.count(), 1);
    ExpectCurve(bevel.curves.item(0), Curve2::Linear,
                {Vector2(0, -0.0049), Vector2(17.5, 17.5049), Vector2(17.5, 82.495102), Vector2(0, 99.996101)});
    const CompositeCurve2& flat = LibProfile(0)->curves()->loops.item(0);
    ASSERT_EQ(flat.curves.count(), 1);
    ExpectCurve(flat.curves.item(0), Curve2::Linear, {Vector2(0, 0.0049), Vector2(0, 99.996101)});
    // The reference at 107 holds a copy of the same curve.
    const CompositeCurve2& ref = LibProfile(107)->curves()->loops.item(0);
    ASSERT_EQ(ref.curves.count(), 1);
    ExpectCurve(ref.curves.item(0), Curve2::Linear,
                {Vector2(0, -0.0049), Vector2(17.5, 17.5049), Vector2(17.5, 82.495102), Vector2(0, 99.996101)});
}

TEST_F(DefaultsLibraryTest, StoredMeshes)
{
    // The sphere's numbers fit 19 rings of 40 points plus two poles: 19 * 40 + 2 = 762 points, 2 *
    // 40 = 80 triangles and 18 * 40 = 720 quads. One extra UV per ring, 19 * 41 + 2, gives the
    // 781. The tolerance is wider for the icons, whose bounds are listed to fewer digits.
    struct Case {
        const char* name;
        int points, uvs, normals, triangles, quads, part;
        Vector3 low, high;
        double tolerance;
    } cases[] = {
        {"sphere", 762, 781, 762, 80, 720, 0, Vector3(-1, -1, -1), Vector3(1, 1, 1), 1e-6},
        {"lightIcon", 110, 0, 110, 26, 26, -1, Vector3(-18.78, 126.875, -19.2), Vector3(19.34, 232.53, 19.2),
         0.005},
        {"directionIcon", 110, 0, 110, 26, 26, -1, Vector3(-18.78, 126.875, -19.2), Vector3(19.34, 232.53, 19.2),
         0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneItem* item = LibraryObject(c.name);
        ASSERT_NE(item, nullptr);
        // The type tag is asserted before the cast, because the cast would accept any scene item.
        ASSERT_STREQ(item->typeTag(), "ObjectP");
        ObjectP* object = static_cast<ObjectP*>(item);
        PolyMesh& mesh = object->polyMesh();
        EXPECT_EQ(mesh.pointCount(), c.points);
        EXPECT_EQ(mesh.uvCount(), c.uvs);
        EXPECT_EQ(mesh.normalCount(), c.normals);
        MeshFacts f = Facts(mesh);
        EXPECT_EQ(f.triangles, c.triangles);
        EXPECT_EQ(f.quads, c.quads);
        EXPECT_EQ(f.others, 0);
        // The lowest and the highest part are compared with the same number, which proves that the
        // whole mesh uses a single part.
        EXPECT_EQ(f.minPart, c.part);
        EXPECT_EQ(f.maxPart, c.part);
        EXPECT_NEAR(f.bounds.x.min, c.low.x, c.tolerance);
        EXPECT_NEAR(f.bounds.y.min, c.low.y, c.tolerance);
        EXPECT_NEAR(f.bounds.z.min, c.low.z, c.tolerance);
        EXPECT_NEAR(f.bounds.x.max, c.high.x, c.tolerance);
        EXPECT_NEAR(f.bounds.y.max, c.high.y, c.tolerance);
        EXPECT_NEAR(f.bounds.z.max, c.high.z, c.tolerance);
        EXPECT_TRUE(object->isEnabled());
        EXPECT_EQ(object->materialCount(true), 6);
        // Index 5 is the last of the six materials counted above.
        EXPECT_STREQ(object->materialRef(5, true)->name(), "defaultMtl");
    }
    // Objects only: the style and profiles are not objects.
    EXPECT_EQ(LibraryObject("defaultObjXStyle"), nullptr);
    EXPECT_EQ(LibraryObject("Bevel, Medium"), nullptr);
    EXPECT_EQ(LibraryObject(nullptr), nullptr);
    // The three meshes of the table and the style's sample object make four.
    EXPECT_EQ(DefaultsLibrary()->objectCount(), 4);
}

TEST_F(DefaultsLibraryTest, ObjectStyleSample)
{
    SceneX* lib = DefaultsLibrary();
    ObjectXStyle* style = static_cast<ObjectXStyle*>(lib->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->perimProfile(), nullptr);
    EXPECT_STREQ(style->perimProfile()->name(), "Bevel, Medium");
    EXPECT_DOUBLE_EQ(style->depth(), 20);

    SceneItem* item = LibraryObject("defaultObjXStyleObject");
    ASSERT_NE(item, nullptr);
    ASSERT_STREQ(item->typeTag(), "ObjectX");
    ObjectX* sample = static_cast<ObjectX*>(item);
    // The same pointer, not just an equal name: the sample uses the library's own style, so a
    // change to that style reaches the sample too.
    EXPECT_EQ(sample->style(), style);
    ASSERT_NE(sample->profile(), nullptr);
    EXPECT_STREQ(sample->profile()->name(), "defaultObjXStyleProfile");

    // The face: one closed loop of 47 attached Bezier curves in its frame.
    InputProfile2* face = LibProfile(108)->curves();
    ASSERT_EQ(face->loops.count(), 1);
    const CompositeCurve2& loop = face->loops.item(0);
    // Unlike the edge profiles, which are open, a face outline must close on itself.
    EXPECT_TRUE(loop.testFlag(CompositeCurve2::Closed));
    ASSERT_EQ(loop.curves.count(), 47);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int c = 0; c < 47; ++c) {
        const Curve2& curve = loop.curves.item(c);
        EXPECT_EQ(curve.type(), Curve2::Bezier);
        EXPECT_TRUE(curve.testFlag(Curve2::AttachedHead));
        EXPECT_TRUE(curve.testFlag(Curve2::AttachedTail));
        for (int k = 0; k < curve.pointCount(); ++k) {
            x0 = std::min(x0, curve.point(k).x);
            x1 = std::max(x1, curve.point(k).x);
            y0 = std::min(y0, curve.point(k).y);
            y1 = std::max(y1, curve.point(k).y);
        }
    }
    // The outline is about 46.15 wide and 62.16 high and lies away from the origin, so code that
    // uses it cannot assume a centred shape.
    EXPECT_NEAR(x0, 247.79, 1e-5);
    EXPECT_NEAR(x1, 293.94, 1e-5);
    EXPECT_NEAR(y0, 71.09, 1e-5);
    EXPECT_NEAR(y1, 133.25, 1e-5);
    // The sample builds a mesh.
    int stamp = 0;
    // Asking for the mesh is what builds it from the style and the outline, so this covers the
    // whole path from library data to polygons.
    PolyMesh* mesh = sample->mesh(0, &stamp);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->polygonCount(), 0);
}

TEST_F(DefaultsLibraryTest, CopiesIntoScenes)
{
    SceneX scene("target");
    SceneItem* a = CreateLibraryProfile(&scene, 8);
    ASSERT_NE(a, nullptr);
    // Index 8 is a ProfileI in the library, but the scene receives a ProfileL that carries the
    // index 8 together with the curve.
    ASSERT_STREQ(a->typeTag(), "ProfileL");
    EXPECT_STREQ(a->name(), "Bevel, Medium");
    EXPECT_EQ(static_cast<ProfileL*>(a)->libIdx(), 8);
    EXPECT_EQ(static_cast<Profile*>(a)->curves()->loops.item(0).curves.item(0).pointCount(), 4);
    // The scene is searched by name before anything is created, so repeated requests share one
    // item and the profile count stays at 1. Index 107 has the same name and leads to the same
    // item.
    EXPECT_EQ(CreateLibraryProfile(&scene, 8), a);
    EXPECT_EQ(CreateLibraryProfile(&scene, 107), a);  // same name
    EXPECT_EQ(scene.profileCount(), 1);

    // A scene profile of that name is returned as it is, whatever it holds.
    ProfileI* own = new ProfileI(&scene, "Wavey");
    EXPECT_EQ(CreateLibraryProfile(&scene, 106), own);
    EXPECT_EQ(own->curves()->loops.count(), 0);

    // 109 is one past the last index. A bad index and a null scene both give null, so a caller has
    // to check the result.
    EXPECT_EQ(CreateLibraryProfile(&scene, 109), nullptr);
    EXPECT_EQ(CreateLibraryProfile(&scene, -1), nullptr);
    EXPECT_EQ(CreateLibraryProfile(nullptr, 8), nullptr);

    SceneItem* ball = CreateLibraryObject(&scene, "sphere");
    ASSERT_NE(ball, nullptr);
    EXPECT_STREQ(ball->name(), "sphere");
    // The object arrives with its geometry, all 762 points, and is not an empty item of the same
    // name.
    EXPECT_EQ(static_cast<ObjectP*>(ball)->polyMesh().pointCount(), 762);
    EXPECT_EQ(scene.findObject("sphere"), ball);
    EXPECT_EQ(CreateLibraryObject(&scene, "missing"), nullptr);
    // The library itself is untouched.
    EXPECT_EQ(LibraryProfileCount(), 109);
    EXPECT_EQ(DefaultsLibrary()->objectCount(), 4);
}

TEST_F(DefaultsLibraryTest, FailedReadLeavesNoLibrary)
{
    DeleteDefaultsLibrary();
    // Without a library the lookups stay callable and answer 0, null or -1. The name lookup gives
    // -1 even for "Bevel, Medium", as there is nothing to fall back on.
    EXPECT_EQ(LibraryProfileCount(), 0);
    EXPECT_EQ(LibraryProfileName(0), nullptr);
    EXPECT_EQ(FindLibraryProfileIndex("Bevel, Medium"), -1);
    EXPECT_EQ(LibraryObject("sphere"), nullptr);
    SceneX scene("target");
    EXPECT_EQ(CreateLibraryProfile(&scene, 8), nullptr);

    // A table is an array of text lines ended by a null pointer; the reader gets no line count, so
    // the terminator must be there.
    static const char* const good[] = {"begin ProfileI", "name \"Edge\"", "end ProfileI", nullptr};
    // A table holding nothing but its terminator counts as a failed read, not as an empty success.
    static const char* const empty[] = {nullptr};
    // The block opens as ProfileI and closes as ObjectP, so the read fails on the mismatched end
    // tag.
    static const char* const badEnd[] = {"begin ProfileI", "name \"Other\"", "end ObjectP", nullptr};
    static const char* const badNumber[] = {
        "begin ProfileI", "name \"P\"",  "begin InputProfile2", "begin CompositeCurve2",
        "begin Curve2",   "type Linear", "p zero one",          nullptr};
    // The good table comes first in these sets, so the failure strikes after a profile has already
    // been read. That shows a partly filled library is dropped as a whole.
    const char* const* const withEmpty[] = {good, empty};
    const char* const* const withBadEnd[] = {good, badEnd};
    const char* const* const withBadNumber[] = {good, badNumber};
    for (const char* const* const* tables : {withEmpty, withBadEnd, withBadNumber}) {
        // The 2 is the number of tables in the set. It is passed separately because the outer
        // array has no terminator.
        EXPECT_EQ(LoadDefaultsLibraryFromTables(tables, 2), -1);
        EXPECT_EQ(DefaultsLibrary(), nullptr);
        EXPECT_EQ(LibraryProfileCount(), 0);
    }
    // A good read afterwards.
    const char* const* const fine[] = {good};
    // An earlier failure does not block a later load, and a library may be as small as a single
    // profile.
    EXPECT_EQ(LoadDefaultsLibraryFromTables(fine, 1), 0);
    EXPECT_STREQ(LibraryProfileName(0), "Edge");
    // Lookups by a missing name fall back to "Bevel, Medium", which is absent here.
    EXPECT_EQ(FindLibraryProfileIndex("missing"), -1);
    // Removes the one-profile library. TearDown loads the full one only when none exists, so
    // leaving this in place would hand it on to other tests in the program.
    DeleteDefaultsLibrary();
}

TEST_F(DefaultsLibraryTest, ContactSheetOfTheEdgeProfiles)
{
    // DMX_PROFILE_SHEET names a file to keep; otherwise a temporary one is checked and removed.
    const char* keep = std::getenv("DMX_PROFILE_SHEET");
    std::string path = keep ? keep : dmxtest::UniqueTempPath("profile-sheet.svg");
    // 107 means that no profile was skipped. If the file could not be opened the result is -1 and
    // the check fails as well.
    EXPECT_EQ(WriteContactSheet(path.c_str()), 107);
    FILE* in = std::fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::string text;
    char buffer[4096];
    size_t n;
    // Reads blocks until none is left; the count returned by fread is appended, so a short last
    // block adds no leftover bytes from the buffer.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    std::fclose(in);
    EXPECT_NE(text.find("Bevel, Medium"), std::string::npos);
    // The closing tag is six characters and the newline one, so it must start 7 before the end.
    // This shows that the page was finished and nothing follows it.
    EXPECT_EQ(text.rfind("</svg>"), text.size() - 7);
    if (!keep)
        std::remove(path.c_str());
}

TEST_F(DefaultsLibraryTest, PreviewScenesTakeTheLibraryObjects)
{
    // The caller owns a preview scene, hence the unique_ptr here and for the scenes below.
    std::unique_ptr<SceneX> balls(NewBallPreviewScene("renderBalls", nullptr));
    SceneItem* ball = balls->findObject("ball");
    ASSERT_NE(ball, nullptr);
    // The object is called "ball" in this scene, and its 762 points identify it as the library's
    // sphere.
    EXPECT_EQ(static_cast<ObjectP*>(ball)->polyMesh().pointCount(), 762);

    std::unique_ptr<SceneX> direction(NewDirectionPreviewScene("direction", nullptr));
    SceneNode* arrow = direction->findObject("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_STREQ(arrow->parent()->name(), "parent");
    Box3 bounds;
    // The bounds are in the arrow's own space, before its transform, which is the space the pivot
    // check below works in.
    arrow->localBounds(&bounds, 0);
    Vector3 pivot = arrow->transform().origin();
    // The pivot is the centre of the bounds in x and y, raised by 10 in y. With the directionIcon
    // bounds listed above that would be (126.875 + 232.53) / 2 + 10, about 189.70, and about 0.28
    // in x.
    EXPECT_NEAR(pivot.y, (bounds.y.min + bounds.y.max) / 2 + 10, 1e-6);
    EXPECT_NEAR(pivot.x, (bounds.x.min + bounds.x.max) / 2, 1e-6);
    EXPECT_DOUBLE_EQ(arrow->transform().rotate().x, -90);

    std::unique_ptr<SceneX> style(NewStylePreviewScene("oStyleScene", nullptr));
    SceneItem* sample = style->findObject("oStyleObject");
    ASSERT_NE(sample, nullptr);
    // Asserted before the cast to ObjectX below, which would not notice another type.
    ASSERT_STREQ(sample->typeTag(), "ObjectX");
    // A named copy: it names the library's face outline.
    EXPECT_STREQ(static_cast<ObjectX*>(sample)->faceRef().name(), "defaultObjXStyleProfile");

    // A new default scene takes "Bevel, Medium" from the library for both edges.
    std::unique_ptr<SceneX> scene(NewDefaultScene("fresh", 1));
    ObjectXStyle* defaults = static_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(defaults, nullptr);
    // Checked for null before its name and curves are read; a style can exist without a perimeter
    // profile having been found for it.
    ASSERT_NE(defaults->perimProfile(), nullptr);
    EXPECT_STREQ(defaults->perimProfile()->name(), "Bevel, Medium");
    // The four points show that the curve itself came along and not merely a profile of the right
    // name.
    EXPECT_EQ(defaults->perimProfile()->curves()->loops.item(0).curves.item(0).pointCount(), 4);
}
