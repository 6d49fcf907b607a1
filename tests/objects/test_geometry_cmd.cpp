/*
 * Checks the text block that GeometryCmd writes from a PolyMesh and reads back into one. The
 * writing tests compare trimmed lines, without the begin and end lines, against exact expected
 * text. The reading tests pass in the text that follows the begin line and then look at the mesh,
 * the result code and, in one test, the stack depth left over. Indices in the text are zero-based
 * and count the block's own points, not the mesh's, and several tests turn on that difference.
 */
#include "objects/GeometryCmd.h"
#include "tests/objects/SceneText.h"
#include "tests/objects/mesh/MeshFixtures.h"

namespace {

// Rebuilds the cube in a second mesh so that face f has normal f at all four corners, then copies
// the result over m.
void MakeNormalCube(PolyMesh& m)
{
    MakeCube(m);  // the faces without normals, replaced below
    PolyMesh cube;
    for (int i = 0; i < 8; ++i)
        cube.addPoint(m.point(i));
    // Row f must be the outward normal of MakeCube's face f. Face 1, for example, has the four
    // points at z = -1, so row 1 is (0, 0, -1).
    const double n[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (auto& v : n)
        cube.addNormal(Vector3(v[0], v[1], v[2]));
    for (int f = 0; f < 6; ++f) {
        // One normal index per corner: face 2 passes {2, 2, 2, 2} and is written as "3//2 2//2
        // 7//2 6//2".
        int nn[4] = {f, f, f, f};
        cube.addPolygon(0, 0, 4, m.face(f).vertexIndices, 0, nullptr, 4, nn, -1);
    }
    m.copyFrom(cube);
}

// Keeps the "#" count lines, so callers that pick lines from the end must allow for them.
std::vector<std::string> BodyLines(const std::string& text)
{
    std::vector<std::string> lines = TrimmedLines(text);
    std::vector<std::string> body;
    for (const std::string& l : lines)
        if (!l.empty() && l != "begin GeometryCmd" && l != "end GeometryCmd")
            body.push_back(l);
    return body;
}

TEST(GeometryCmdBlock, CubeWritesExactlyAndReadsBack)
{
    PolyMesh cube;
    MakeNormalCube(cube);
    GeometryCmd block(&cube);
    std::string text = WriteBlockText(&block);
    // An element line is the keyword with its corner count, the part, then point/UV/normal for
    // each corner. With no UVs the middle stays empty, as in "0//0".
    std::vector<std::string> want = {"v -1.000000 -1.000000 1.000000",
                                     "v 1.000000 -1.000000 1.000000",
                                     "v 1.000000 1.000000 1.000000",
                                     "v -1.000000 1.000000 1.000000",
                                     "v 1.000000 -1.000000 -1.000000",
                                     "v -1.000000 -1.000000 -1.000000",
                                     "v -1.000000 1.000000 -1.000000",
                                     "v 1.000000 1.000000 -1.000000",
                                     "vn 0.000000 0.000000 1.000000",
                                     "vn 0.000000 0.000000 -1.000000",
                                     "vn 0.000000 1.000000 0.000000",
                                     "vn 0.000000 -1.000000 0.000000",
                                     "vn 1.000000 0.000000 0.000000",
                                     "vn -1.000000 0.000000 0.000000",
                                     "# 8 vertices  0 texture vertices  6 normals",
                                     "f4 0 0//0 1//0 2//0 3//0",
                                     "f4 0 4//1 5//1 6//1 7//1",
                                     "f4 0 3//2 2//2 7//2 6//2",
                                     "f4 0 5//3 4//3 1//3 0//3",
                                     "f4 0 1//4 4//4 7//4 2//4",
                                     "f4 0 5//5 0//5 3//5 6//5",
                                     "# 6 elements"};
    EXPECT_EQ(BodyLines(text), want) << text;

    PolyMesh back;
    GeometryCmd reader(&back);
    // The reader takes over after the block's first line, so that line is cut off.
    ASSERT_EQ(ReadBlockText(&reader, text.substr(text.find('\n') + 1)), 0);
    ASSERT_EQ(back.pointCount(), 8);
    ASSERT_EQ(back.normalCount(), 6);
    ASSERT_EQ(back.polygonCount(), 6);
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(back.face(f).kind, 0);
        EXPECT_EQ(back.face(f).part, 0);
        // The element lines carry no smoothing group, so a face that has been read gets -1.
        EXPECT_EQ(back.face(f).smoothingGroup, -1);
        for (int k = 0; k < 4; ++k) {
            // Exact equality holds because coordinates of 1 and -1 lose nothing in six decimals.
            EXPECT_EQ(Vector3::distance(back.point(back.face(f).vertexIndices[k]),
                                        cube.point(cube.face(f).vertexIndices[k])),
                      0.0);
            EXPECT_EQ(back.normal(back.face(f).normalIndices[k]).dot(cube.normal(f)), 1.0);
        }
    }
}

TEST(GeometryCmdBlock, ElementKeywordsAndUnusedPoints)
{
    PolyMesh m;
    for (int i = 0; i < 7; ++i)
        m.addPoint(Vector3(i, 0, 0));
    m.addUV(Vector3(0.5, 0.5, 0));
    m.addNormal(Vector3(0, 0, 1));
    int a[3] = {0, 1, 2}, t[3] = {0, 0, 0};
    m.addPolygon(0, 2, 3, a, 3, t, 3, t, -1);
    // Leaving point 3 out moves points 4, 5 and 6 down to 3, 4 and 5, so this face is written "fn
    // 5 1 3 4 5 0 1": five corners, part 1.
    AddFace(m, {4, 5, 6, 0, 1}, 1);  // point 3 unused
    AddFace(m, {4, 5}, 0, 1);
    AddFace(m, {6}, 0, 2);
    AddFace(m, {0, 1, 2}, 4, 2);
    GeometryCmd block(&m);
    std::vector<std::string> lines = BodyLines(WriteBlockText(&block));
    // The space in "v " keeps the "vt" and "vn" lines out of the count.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("v ", 0) == 0; }), 6);
    // The last line is the element count, so the five elements are the lines just before it.
    std::vector<std::string> elements(lines.end() - 6, lines.end() - 1);
    EXPECT_EQ(elements, (std::vector<std::string>{"f3 2 0/0/0 1/0/0 2/0/0", "fn 5 1 3 4 5 0 1", "l2 0 3 4",
                                                  "p 0 5", "pn 3 4 0 1 2"}));
}

// Reads a block body into a mesh that already holds one point; answers the result.
int ReadBody(PolyMesh& mesh, const std::string& body, int* depth = nullptr)
{
    GeometryCmd reader(&mesh);
    return ReadBlockText(&reader, body, depth);
}

TEST(GeometryCmdBlock, CornerFormsAndEnd)
{
    PolyMesh m;
    int depth = 0;
    // A corner may leave out its UV, its normal or both. A face keeps a list only when each corner
    // supplies an entry: the l3 line gives three UVs and no normals, so just its UV list survives.
    ASSERT_EQ(ReadBody(m,
                       "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvn 0 0 1\n"
                       "f3 0 0 1/0 2/0/0\nf3 0 0// 1//0 2/0/\nl3 1 0/0/ 1/0/ 2/0/\nend GeometryCmd\n",
                       &depth),
              0);
    EXPECT_EQ(depth, 0);  // the block's own "end" popped it
    ASSERT_EQ(m.polygonCount(), 3);
    EXPECT_EQ(m.face(0).uvIndices, nullptr);  // one corner without a UV drops the list
    EXPECT_NE(m.face(2).uvIndices, nullptr);
    EXPECT_EQ(m.face(2).normalIndices, nullptr);
    EXPECT_EQ(m.face(2).kind, 1);

    PolyMesh n;
    // An end line that names another block is an error and does not close this one.
    EXPECT_EQ(ReadBody(n, "end Other\n", &depth), -1);
    EXPECT_EQ(depth, 1);  // still on the stack
}

TEST(GeometryCmdBlock, HostileElementsAnswerErrors)
{
    const char* cases[] = {
        "fn -3 0\n",
        "f3 0 0 1 3\n",  // point 3 not read by this block
        "f3 0 0 1 -1\n",
        "f3 0 0 1 99999999999999999999\n",
        "f3 99999999999 0 1 2\n",
        "f3 0 0/5 1 2\n",   // no such UV
        "f3 0 0//5 1 2\n",  // no such normal
        "f3 0 a b c\n",
        "fn 2147483647 0 0 1 2\n",  // more corners announced than given
        "l2 0 0\n",
    };
    for (const char* element : cases) {
        PolyMesh m;
        // With this point the mesh ends up holding points 0 to 3 while the block reads only 0 to
        // 2. Index 3 would therefore pass a check against the whole mesh, and -1 would land on
        // this earlier point.
        m.addPoint(Vector3(9, 9, 9));  // a point from before the block
        std::string body = std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0 0\nvn 0 0 1\n") + element;
        int result = ReadBody(m, body);
        // A bad element may be refused or skipped; what matters is that it adds no polygon.
        EXPECT_TRUE(result == -1 || result == 0) << element;
        EXPECT_EQ(m.polygonCount(), 0) << element;
    }
}

TEST(GeometryCmdBlock, SecondBlockAppends)
{
    PolyMesh m;
    const char* body = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf3 0 0 1 2\nend GeometryCmd\n";
    ASSERT_EQ(ReadBody(m, body), 0);
    // Indices start again with each block: 0, 1, 2 here become mesh points 3, 4, 5, so the last
    // corner is 5.
    ASSERT_EQ(ReadBody(m, "v 5 5 5\nv 6 5 5\nv 5 6 5\nf3 1 0 1 2\nend GeometryCmd\n"), 0);
    ASSERT_EQ(m.polygonCount(), 2);
    EXPECT_EQ(m.pointCount(), 6);
    EXPECT_EQ(m.point(m.face(1).vertexIndices[0]).x, 5.0);
    EXPECT_EQ(m.face(1).vertexIndices[2], 5);
}

TEST(GeometryCmdBlock, PolygonOfFiveThousandCorners)
{
    PolyMesh big;
    MakeRegularPolygon(big, 5000, true);
    GeometryCmd block(&big);
    std::string text = WriteBlockText(&block);
    PolyMesh back;
    ASSERT_EQ(ReadBody(back, text.substr(text.find('\n') + 1)), 0);
    ASSERT_EQ(back.polygonCount(), 1);
    EXPECT_EQ(back.face(0).count, 5000);
    EXPECT_NE(back.face(0).normalIndices, nullptr);
    // Six written decimals round by at most 0.0000005, which is inside the 1e-6 allowed.
    EXPECT_NEAR(back.point(back.face(0).vertexIndices[4999]).x, big.point(4999).x, 1e-6);
}

}  // namespace
