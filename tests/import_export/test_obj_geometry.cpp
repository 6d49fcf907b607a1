/*
 * Checks reading, writing and appending of OBJ geometry with small files made in a temporary
 * folder. The reading tests load text into a PolyMesh and inspect its faces through GetFace, which
 * copies a face into plain vectors; the writing tests fill a mesh by hand and compare the file's
 * text or read it back. A grouping round trip needs one ObjNameTables for both directions, because
 * a face carries just a part number. The last test has assimp count the faces of a written file.
 */
#include "import_export/obj/ObjGeometry.h"
#include "tests/import_export/AssimpTool.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <vector>

namespace {

// A null pointer gives an empty vector, so a face without UVs or normals can be tested with
// empty() and compared by value.
std::vector<int> List(const int* p, int n)
{
    return p ? std::vector<int>(p, p + n) : std::vector<int>();
}

// v, t and m hold zero-based positions in the mesh's arrays, not the file's one-based numbers.
// kind is 0 for an `f` line, 1 for `l` and 2 for `p`.
struct Face {
    int kind, part, n;
    std::vector<int> v, t, m;
};

// One count serves all three lists, so a UV or normal list must either be null or have an entry
// for each corner.
Face GetFace(const PolyMesh& mesh, int i)
{
    const MeshFace& f = mesh.face(i);
    return Face{f.kind,
                f.part,
                f.count,
                List(f.vertexIndices, f.count),
                List(f.uvIndices, f.count),
                List(f.normalIndices, f.count)};
}

TEST(ReadObjGeometry, CornerFormsAndAppending)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("forms.obj");
    dmxtest::WriteFileText(path, "# corners\n"
                                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2\n"
                                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                 "vn 0 0 1\nvn 0 0 -1\nvn 1 0 0\nvn 0 1 0\nvn 0 -1 0\n"
                                 "g ignored\r\nusemtl nothing\ns 4\n"
                                 "f 1/2/3 2/3/4 3/4/5\n"
                                 "f 1//3 2//3 3//3\n"
                                 "f\t1 2   3\n"
                                 "l 1 2 3 4\n"
                                 "p 5\n"
                                 "curv 0 1 2\n");
    PolyMesh mesh;
    // Content present before the read shifts the file's numbers: vertex 1 becomes 1 - 1 + 10 = 10
    // and UV 2 becomes 2 - 1 + 1 = 2. There are no earlier normals, so normal 3 becomes 2.
    for (int i = 0; i < 10; ++i)
        mesh.addPoint(Vector3(-1, -1, -1));
    mesh.addUV(Vector3(9, 9, 9));
    ASSERT_EQ(ReadObjGeometry(mesh, nullptr, path.c_str()), 0);
    EXPECT_EQ(mesh.pointCount(), 15);
    EXPECT_EQ(mesh.uvCount(), 5);
    EXPECT_EQ(mesh.normalCount(), 5);
    EXPECT_EQ(mesh.point(14).z, 0.0);  // a short "v" line reads 0
    EXPECT_EQ(mesh.uv(4).z, 0.0);
    ASSERT_EQ(mesh.polygonCount(), 5);

    Face a = GetFace(mesh, 0);
    EXPECT_EQ(a.v, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(a.t, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(a.m, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(a.part, -1);
    Face b = GetFace(mesh, 1);
    EXPECT_TRUE(b.t.empty());
    EXPECT_EQ(b.m, (std::vector<int>{2, 2, 2}));
    Face c = GetFace(mesh, 2);
    EXPECT_EQ(c.v, (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(c.t.empty() && c.m.empty());
    EXPECT_EQ(GetFace(mesh, 3).kind, 1);
    EXPECT_EQ(GetFace(mesh, 4).kind, 2);
    EXPECT_EQ(GetFace(mesh, 4).v, (std::vector<int>{14}));
}

// The faces of each `o` object and `g` group of a file keep the digits of their own places, the
// pair of names telling them apart: faces before any `o` or `g` line, the faces of an object
// before its first group, a group of one name in two objects, and a pair named again, each their
// own.
TEST(ReadObjGeometry, EachObjectsGroupKeepsTheDigitsOfItsOwnPlaces)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("keepings.obj");
    // Each block of three vertices has one decimal more than the block before, from 4 to 7, so a
    // face's digits show which block they came from.
    dmxtest::WriteFileText(path,
                           "v 0.1234 0.0000 0.0000\nv 1.0000 0.0000 0.0000\nv 0.0000 1.0000 0.0000\n"
                           "v 0.12345 0.00000 1.00000\nv 1.00000 0.00000 1.00000\nv 0.00000 1.00000 1.00000\n"
                           "v 0.123456 0.000000 2.000000\nv 1.000000 0.000000 2.000000\n"
                           "v 0.000000 1.000000 2.000000\n"
                           "v 0.1234567 0.0000000 3.0000000\nv 1.0000000 0.0000000 3.0000000\n"
                           "v 0.0000000 1.0000000 3.0000000\n"
                           "f 1 2 3\n"
                           "o A\nf 4 5 6\n"
                           "g part\nf 7 8 9\n"
                           "o B\ng part\nf 10 11 12\n"
                           "o A\ng part\nf 8 9 7\n");
    PolyMesh mesh;
    ASSERT_EQ(ReadObjGeometry(mesh, nullptr, path.c_str()), 0);
    ASSERT_EQ(mesh.polygonCount(), 5);
    std::vector<int> decimals;
    for (int i = 0; i < mesh.polygonCount(); ++i)
        decimals.push_back(mesh.face(i).rounding.decimals());
    // The last face returns to group part of object A with vertices 8, 9 and 7, hence 6 again; the
    // 7 digits of B's group of that name must not reach it.
    EXPECT_EQ(decimals, (std::vector<int>{4, 5, 6, 7, 6}));
}

TEST(ReadObjGeometry, TransformsPointsOnly)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("moved.obj");
    dmxtest::WriteFileText(path, "v 1 2 3\nvn 0 0 1\n");
    // Scaling comes first, then the move: x = 1 * 2 + 10 = 12. The reverse order would give (1 +
    // 10) * 2 = 22.
    Matrix4 m = Matrix4Multiply(Matrix4::scaling(2, 2, 2), Matrix4::translationMatrix(10, 0, 0));
    PolyMesh mesh;
    ASSERT_EQ(ReadObjGeometry(mesh, nullptr, path.c_str(), &m), 0);
    EXPECT_EQ(mesh.point(0).x, 12.0);
    EXPECT_EQ(mesh.point(0).z, 6.0);
    EXPECT_EQ(mesh.normal(0).z, 1.0);
    EXPECT_EQ(ReadObjGeometry(mesh, nullptr, dir.file("missing.obj").c_str()), -1);
    EXPECT_EQ(ReadObjGeometry(mesh, nullptr, dir.path().c_str()), -1);
    std::string fifo = dir.file("pipe.obj");
    // Opening a pipe to read normally blocks until a writer opens it, so a reader that did not
    // rule pipes out would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadObjGeometry(mesh, nullptr, fifo.c_str()), -1);  // does not wait for a writer
}

TEST(ReadObjGeometry, BadCornerReferencesAreSkipped)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("refs.obj");
    dmxtest::WriteFileText(path,
                           "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\n"
                           "f 0 1 2 4\n"         // 0 and 4 name nothing
                           "f -3 -2 -1\n"        // counted back from the end
                           "f 1/7 2/1/9 3//1\n"  // a bad UV and a bad normal
                           "f 99999999999999999999999 -99999999999999999999 2 /1 //\n"
                           "f 2147483647 -2147483648 1\n");
    PolyMesh mesh;
    // This point sits at index 0, where a reference of 0 would land if merely shifted (0 - 1 + 1 =
    // 0). A missing range check would then show as an extra corner.
    mesh.addPoint(Vector3(5, 5, 5));
    ASSERT_EQ(ReadObjGeometry(mesh, nullptr, path.c_str()), 0);
    ASSERT_EQ(mesh.polygonCount(), 5);
    EXPECT_EQ(GetFace(mesh, 0).v, (std::vector<int>{1, 2}));
    // Four points are in the mesh by then, so -3 means 4 - 3 = 1.
    EXPECT_EQ(GetFace(mesh, 1).v, (std::vector<int>{1, 2, 3}));
    Face c = GetFace(mesh, 2);
    EXPECT_EQ(c.v, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(c.t.empty());  // one UV of three: the list is dropped
    EXPECT_TRUE(c.m.empty());
    // Numbers too large for an int and corners without a vertex, such as `/1` and `//`, drop out
    // one by one; the face keeps its single good corner.
    EXPECT_EQ(GetFace(mesh, 3).v, (std::vector<int>{2}));
    EXPECT_EQ(GetFace(mesh, 4).v, (std::vector<int>{1}));
    for (int i = 0; i < mesh.polygonCount(); ++i)
        for (int v : GetFace(mesh, i).v) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, mesh.pointCount());
        }
}

TEST(ReadObjGeometry, LongLinesAndJunk)
{
    dmxtest::TempFolder dir;
    // A face of 20,000 corners on one line of more than 100,000 characters.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "v " + std::to_string(i) + " 0 0\n";
    std::string face = "f";
    for (int i = 1; i <= 20000; ++i)
        face += " " + std::to_string(i);
    ASSERT_GT(face.size(), 100000u);
    text += face + "\n";
    // A comment longer than 4096 characters whose tail looks like a statement.
    text += "#" + std::string(5000, ' ') + "v 9 9 9\n";
    std::string path = dir.file("long.obj");
    dmxtest::WriteFileText(path, text);
    PolyMesh mesh;
    ASSERT_EQ(ReadObjGeometry(mesh, nullptr, path.c_str()), 0);
    // A reader cutting lines at 4096 characters would take the comment's tail for a vertex and
    // count 20,001.
    EXPECT_EQ(mesh.pointCount(), 20000);
    ASSERT_EQ(mesh.polygonCount(), 1);
    EXPECT_EQ(mesh.face(0).count, 20000);

    // The fixed seed makes the same junk on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk;
    for (int i = 0; i < 200000; ++i) {
        char c = static_cast<char>(random() & 0xff);
        junk += (i % 97 == 0) ? 'f' : c;
    }
    junk += "\nf 1 2 3\nv nan inf -inf\nvt 1e999\nf -1 -1 -1\n";
    std::string junkPath = dir.file("junk.obj");
    dmxtest::WriteFileText(junkPath, junk);
    PolyMesh other;
    ASSERT_EQ(ReadObjGeometry(other, nullptr, junkPath.c_str()), 0);
    for (int i = 0; i < other.polygonCount(); ++i)
        for (int v : GetFace(other, i).v)
            EXPECT_LT(v, other.pointCount());
}

TEST(ReadObjGeometry, GroupTablesTagEveryElement)
{
    dmxtest::TempFolder dir;
    std::string path = dir.file("groups.obj");
    dmxtest::WriteFileText(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                 "f 1 2 3\n"
                                 "g wheel car\nusemtl rubber\ns 2\nf 1 2 3\n"
                                 "g car wheel\ns off\nl 1 2\n"
                                 "s 1\np 1\n");
    ObjNameTables tables;
    PolyMesh mesh;
    ASSERT_EQ(ReadObjGeometry(mesh, &tables, path.c_str()), 0);
    ASSERT_EQ(mesh.polygonCount(), 4);
    ObjStateKey k[4];
    for (int i = 0; i < 4; ++i)
        tables.stateKey(mesh.face(i).part, k[i]);
    EXPECT_EQ(k[0].smoothing, 0);
    EXPECT_EQ(k[1].smoothing, 2);
    // `g car wheel` names the same set as `g wheel car`, whatever the order, and the material
    // stays in force until another `usemtl`.
    EXPECT_EQ(k[2].groupSet, k[1].groupSet);
    EXPECT_EQ(k[2].material, k[1].material);
    EXPECT_EQ(k[2].smoothing, 0);
    EXPECT_EQ(k[3].smoothing, 1);
    EXPECT_NE(k[0].groupSet, k[1].groupSet);

    // Written back with the same tables, the grouping lines reappear.
    std::string out = dir.file("groups-out.obj");
    ASSERT_EQ(WriteObjGeometry(mesh, &tables, out.c_str()), 0);
    std::string text = dmxtest::ReadFileText(out);
    EXPECT_NE(text.find("g wheel car\nusemtl rubber\ns 2\nf 1 2 3\n"), std::string::npos) << text;
    // Only smoothing changed before the `l` line, so no `g` or `usemtl` is repeated there.
    EXPECT_NE(text.find("s off\nl 1 2\ns 1\np 1\n"), std::string::npos) << text;
}

TEST(WriteObjGeometry, NumbersByFirstUseAndCornerForms)
{
    PolyMesh mesh;
    for (int i = 0; i < 9; ++i)
        mesh.addPoint(Vector3(i, 0, 0));
    mesh.addNormal(Vector3(0, 0, 1));
    mesh.addUV(Vector3(0.5, 0.25, 0));
    // Vertex numbers follow first use: points 8, 1, 2 become 1, 2, 3, points 3 to 6 become 4 to 7,
    // and point 0 becomes 8. Nine points thus give eight `v` lines.
    int a[3] = {8, 1, 2}, n[3] = {0, 0, 0}, b[4] = {3, 4, 5, 6}, t[4] = {0, 0, 0, 0};
    mesh.addPolygon(0, 0, 3, a, 0, nullptr, 3, n, -1);  // point 7 stays unused
    mesh.addPolygon(1, 0, 4, b, 4, t, 0, nullptr, -1);
    int c[1] = {0};
    // Normals alone give `1//1`, UVs alone `4/1`, and this element with neither a bare number.
    mesh.addPolygon(2, 0, 1, c, 0, nullptr, 0, nullptr, -1);
    dmxtest::TempFolder dir;
    std::string path = dir.file("out.obj");
    ASSERT_EQ(WriteObjGeometry(mesh, nullptr, path.c_str()), 0);
    EXPECT_EQ(dmxtest::ReadFileText(path), "v 8.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
                                           "v 2.000000 0.000000 0.000000\nv 3.000000 0.000000 0.000000\n"
                                           "v 4.000000 0.000000 0.000000\nv 5.000000 0.000000 0.000000\n"
                                           "v 6.000000 0.000000 0.000000\nv 0.000000 0.000000 0.000000\n"
                                           "vt 0.500000 0.250000 0.000000\n"
                                           "vn 0.000000 0.000000 1.000000\n"
                                           "# 8 vertices\n\n# 1 texture vertices\n\n# 1 normals\n\n"
                                           "f 1//1 2//1 3//1\nl 4/1 5/1 6/1 7/1\np 8\n# 3 elements\n");
    EXPECT_EQ(WriteObjGeometry(mesh, nullptr, dir.file("no/such/folder.obj").c_str()), -1);
}

TEST(WriteObjGeometry, OnlyChangedGroupingLines)
{
    ObjNameTables tables;
    ObjGroupState cursor(tables);
    PolyMesh mesh;
    for (int i = 0; i < 3; ++i)
        mesh.addPoint(Vector3(i, i * i, 0));
    int v[3] = {0, 1, 2};
    for (int s : {0, 3, 3, 0}) {
        // Returning to an earlier state yields the earlier index, which the filter below relies on
        // to match faces 0 and 3.
        cursor.setSmoothing(s);
        mesh.addPolygon(0, cursor.stateIndex(), 3, v, 0, nullptr, 0, nullptr, -1);
    }
    dmxtest::TempFolder dir;
    std::string path = dir.file("s.obj");
    ASSERT_EQ(WriteObjGeometry(mesh, &tables, path.c_str()), 0);
    std::string text = dmxtest::ReadFileText(path);
    EXPECT_EQ(CountLines(text, "g") + CountLines(text, "usemtl"), 0);
    // The starting state needs no line, 3 is written once for two faces, and going back to 0 is
    // written as `s off`.
    EXPECT_NE(text.find("f 1 2 3\ns 3\nf 1 2 3\nf 1 2 3\ns off\nf 1 2 3\n"), std::string::npos) << text;

    // With a filter only the accepted parts are written; the count stays whole.
    int zeroPart = mesh.face(0).part;
    // A static is readable in the lambda without a capture, which keeps the lambda convertible to
    // a plain function pointer.
    static int keep;
    keep = zeroPart;
    ASSERT_EQ(WriteObjGeometry(mesh, &tables, path.c_str(), [](int part) { return part == keep; }), 0);
    text = dmxtest::ReadFileText(path);
    EXPECT_EQ(CountLines(text, "f"), 2);
    EXPECT_NE(text.find("# 4 elements\n"), std::string::npos);
}

TEST(AppendObjGeometry, RunningOffsets)
{
    PolyMesh mesh;
    for (int i = 0; i < 4; ++i)
        mesh.addPoint(Vector3(i, 1, 0));
    int a[3] = {0, 1, 2}, b[3] = {2, 3, 0};
    mesh.addPolygon(0, 0, 3, a, 0, nullptr, 0, nullptr, -1);
    mesh.addPolygon(0, 0, 3, b, 0, nullptr, 0, nullptr, -1);
    dmxtest::TempFolder dir;
    std::string path = dir.file("append.obj");
    dmxtest::WriteFileText(path, "");
    int vo = 0, to = 0, no = 0;
    ASSERT_EQ(AppendObjGeometry(mesh, nullptr, path.c_str(), 0, 0, vo, to, no), 0);
    // The numbers after the path are the first and last polygon, -1 running to the end. Each call
    // writes its own copy of the points it uses, so points 2 and 0 appear twice and vo ends at 3 +
    // 3 = 6.
    ASSERT_EQ(AppendObjGeometry(mesh, nullptr, path.c_str(), 1, -1, vo, to, no), 0);
    EXPECT_EQ(vo, 6);
    PolyMesh back;
    ASSERT_EQ(ReadObjGeometry(back, nullptr, path.c_str()), 0);
    ASSERT_EQ(back.polygonCount(), 2);
    // The appended face must read `f 4 5 6`, whose middle corner is point 3. Without the offset it
    // would be `f 1 2 3` and give x = 1.
    EXPECT_EQ(back.point(back.face(1).vertexIndices[1]).x, 3.0);
    EXPECT_EQ(AppendObjGeometry(mesh, nullptr, dir.file("x/y.obj").c_str(), 0, -1, vo, to, no), -1);
}

TEST(ObjGeometryWithAssimp, WrittenFilesOpenElsewhere)
{
    if (!HaveAssimp())
        GTEST_SKIP() << "assimp is not installed (package assimp-utils)";
    // A cube of six quads with normals, and a pentagon with UVs.
    PolyMesh mesh;
    const double c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (auto& p : c)
        mesh.addPoint(Vector3(p[0], p[1], p[2]));
    const int q[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {7, 6, 2, 3}, {0, 1, 5, 4}, {5, 1, 2, 6}, {0, 4, 7, 3}};
    for (int f = 0; f < 6; ++f) {
        int n = mesh.addNormal(Vector3(0, 0, 1));
        int nn[4] = {n, n, n, n};
        mesh.addPolygon(0, 0, 4, q[f], 0, nullptr, 4, nn, -1);
    }
    std::vector<int> penta;
    for (int k = 0; k < 5; ++k) {
        // addPoint returns the new index, so penta holds 8 to 12; a step of 1.2566 is a fifth of a
        // full turn in radians.
        penta.push_back(mesh.addPoint(Vector3(std::cos(k * 1.2566), std::sin(k * 1.2566), 5)));
        mesh.addUV(Vector3(k * 0.2, 0.5, 0));
    }
    int tp[5] = {0, 1, 2, 3, 4};
    mesh.addPolygon(0, 0, 5, penta.data(), 5, tp, 0, nullptr, -1);
    dmxtest::TempFolder dir;
    std::string path = dir.file("cube.obj");
    ASSERT_EQ(WriteObjGeometry(mesh, nullptr, path.c_str()), 0);
    AssimpCounts counts = AssimpInfo(path);
    EXPECT_EQ(counts.faces, 7);
    // One vertex is expected per face corner, 24 + 5 = 29, although the mesh stores 13 points.
    EXPECT_EQ(counts.vertices, 6 * 4 + 5);
}

}  // namespace
