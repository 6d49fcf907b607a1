// MeshParts: each part copied out with the points, texture points and normals its own faces use.
#include "objects/mesh/MeshParts.h"
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two parts that share points, texture points and normals (as an OBJ file's groups share its `v`,
// `vt` and `vn` lines), each copied into a mesh of its own in turn: every corner of a copy names
// the place, texture point and normal of the source's corner, in the copy's own lists, which hold
// only what the part uses.  The second part's lists are numbered afresh: a map left over from the
// first part would number the shared entries as they were numbered there.
TEST(MeshParts, EachPartTakesTheEntriesItUsesAfreshWhereTheyAreShared)
{
    PolyMesh source;
    for (int i = 0; i < 5; ++i) {
        source.addPoint(Vector3(i, i * i, 1));
        source.addUV(Vector3(0.1 * i, 0.2, 0));
        source.addNormal(Vector3(0.1 * i, 0, 1));
    }
    const int first[3] = {0, 1, 2}, firstNormals[3] = {0, 1, 2};
    const int second[3] = {3, 2, 1}, secondNormals[3] = {3, 2, 1};
    const int again[3] = {2, 4, 3}, againNormals[3] = {4, 2, 2};
    source.addPolygon(MeshFaceKind, 7, 3, first, 3, first, 3, firstNormals, -1);
    source.addPolygon(MeshFaceKind, 9, 3, second, 3, second, 3, secondNormals, -1);
    source.addPolygon(MeshFaceKind, 7, 3, again, 3, again, 3, againNormals, -1);
    source.addPolygon(MeshFaceKind, 9, 3, again, 3, again, 3, againNormals, -1);

    MeshParts parts(source);
    EXPECT_TRUE(parts.has(7));
    EXPECT_FALSE(parts.has(8));
    struct Expected {
        int part;
        std::vector<int> faces;  // the source's faces of the part
        int points, uvs, normals;
    };
    const Expected expected[] = {{7, {0, 2}, 5, 5, 4}, {9, {1, 3}, 4, 4, 4}, {7, {0, 2}, 5, 5, 4}};
    for (const Expected& e : expected) {
        PolyMesh copy;
        parts.extract(e.part, copy);
        ASSERT_EQ(copy.polygonCount(), static_cast<int>(e.faces.size())) << "part " << e.part;
        EXPECT_EQ(copy.pointCount(), e.points) << "part " << e.part;
        EXPECT_EQ(copy.uvCount(), e.uvs) << "part " << e.part;
        EXPECT_EQ(copy.normalCount(), e.normals) << "part " << e.part;
        for (size_t f = 0; f < e.faces.size(); ++f) {
            const MeshFace& from = source.face(e.faces[f]);
            const MeshFace& to = copy.face(static_cast<int>(f));
            ASSERT_EQ(to.count, 3);
            ASSERT_TRUE(to.uvIndices && to.normalIndices);
            EXPECT_EQ(to.part, 0);
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << "part " << e.part << ", face " << f << ", corner " << k);
                ASSERT_GE(to.vertexIndices[k], 0);
                ASSERT_LT(to.vertexIndices[k], copy.pointCount());
                ASSERT_GE(to.uvIndices[k], 0);
                ASSERT_LT(to.uvIndices[k], copy.uvCount());
                ASSERT_GE(to.normalIndices[k], 0);
                ASSERT_LT(to.normalIndices[k], copy.normalCount());
                EXPECT_EQ(copy.point(to.vertexIndices[k]).y, source.point(from.vertexIndices[k]).y);
                EXPECT_EQ(copy.uv(to.uvIndices[k]).x, source.uv(from.uvIndices[k]).x);
                EXPECT_EQ(copy.normal(to.normalIndices[k]).x, source.normal(from.normalIndices[k]).x);
            }
        }
    }
}

}  // namespace
