#include "objects/mesh/MeshBuilder.h"
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

struct BareBuilder : MeshBuilder {};

TEST(MeshBuilder, InterfaceDefaults)
{
    BareBuilder b;
    EXPECT_EQ(b.addPoint(Vector3(1, 2, 3)), -1);
    EXPECT_EQ(b.addPolygon(0, 0, 0, nullptr, 0, nullptr, 0, nullptr, -1), -1);
    EXPECT_EQ(b.pointCount(), 0);
    EXPECT_EQ(b.polygonCount(), 0);
    EXPECT_EQ(b.point(5).x, 0.0);
    EXPECT_EQ(&b.point(5), &b.normal(2));
    int kind = 7, part = 7, n = 7, nuv = 7, nn = 7, group = 42;
    b.getPolygon(0, &kind, &part, &n, nullptr, &nuv, nullptr, &nn, nullptr, &group);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(part, -1);
    EXPECT_EQ(n + nuv + nn, 0);
    EXPECT_EQ(group, 42);
}

TEST(PolyMesh, KeepsOnlyListsMatchingTheCornerCount)
{
    PolyMesh m;
    int v[4] = {0, 1, 2, 3}, t[4] = {3, 2, 1, 0}, n[3] = {0, 0, 0};
    EXPECT_EQ(m.addPolygon(0, 5, 4, v, 4, t, 3, n, -1), 0);
    EXPECT_EQ(m.addPolygon(1, 2, 0, nullptr, 0, nullptr, 0, nullptr, 9), 1);

    int kind, part, count, nuv, nn, group = 0, vb[4], tb[4], nb[4];
    m.getPolygon(0, &kind, &part, &count, vb, &nuv, tb, &nn, nb, &group);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(nuv, 4);
    EXPECT_EQ(nn, 0);
    EXPECT_EQ(tb[0], 3);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(part, 5);
    EXPECT_EQ(m.face(0).depth, -1.0);

    group = 0;
    m.getPolygon(1, &kind, &part, &count, vb, &nuv, tb, &nn, nb, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(group, 0);
}

TEST(PolyMesh, PoolBlocksAndOversizedPolygons)
{
    // A mesh of one face takes a few corners' room (a whole block was 8 KB an object); each next
    // block is twice the one before, up to the block size: 2048 for a new mesh, 1024 after clear.
    for (int cleared = 0; cleared < 2; ++cleared) {
        PolyMesh m;
        if (cleared)
            m.clear();
        MakeRegularPolygon(m, 3);
        ASSERT_EQ(m.indexPool().blockCount(), 1);
        EXPECT_EQ(m.indexPool().blockLength(0), IndexPool::kFirstBlock);
        for (int i = 0; i < 2000; ++i) {
            const int corners[3] = {0, 1, 2};
            m.addPolygon(MeshFaceKind, 0, 3, corners, 0, nullptr, 0, nullptr, -1);
        }
        const int size = cleared ? 1024 : 2048;
        ASSERT_GE(m.indexPool().blockCount(), 9);
        for (int k = 0; k < m.indexPool().blockCount(); ++k)
            EXPECT_EQ(m.indexPool().blockLength(k), std::min(IndexPool::kFirstBlock << k, size)) << k;
    }

    // A polygon longer than a block gets a block of its own size.
    PolyMesh big;
    MakeRegularPolygon(big, 5000, true);
    ASSERT_EQ(big.polygonCount(), 1);
    EXPECT_EQ(big.indexPool().blockLength(0), 5000);
    PolygonCopy p;
    p.read(big, 0);
    ASSERT_EQ(p.count, 5000);
    EXPECT_EQ(p.uvCount, 5000);
    EXPECT_EQ(p.normalCount, 5000);
    EXPECT_EQ(p.vertices.item(4999), 4999);
    EXPECT_EQ(p.uvs.item(4999), 4999);
}

TEST(PolyMesh, CopyFromReplacesAndCopyConstructorDropsGroups)
{
    PolyMesh source;
    MakeCube(source);
    source.addUV(Vector3(0.5, 0.5, 0));
    source.face(2).smoothingGroup = 4;

    PolyMesh target;
    MakeRegularPolygon(target, 7);
    EXPECT_EQ(target.copyFrom(source), 6);
    EXPECT_EQ(target.pointCount(), 8);
    EXPECT_EQ(target.uvCount(), 1);
    EXPECT_EQ(Corners(target, 3), Corners(source, 3));
    EXPECT_EQ(target.face(2).smoothingGroup, 4);

    PolyMesh copy(source);
    EXPECT_EQ(copy.polygonCount(), 6);
    EXPECT_EQ(copy.face(2).smoothingGroup, -1);
    EXPECT_EQ(Corners(copy, 5), Corners(source, 5));
}

TEST(PolyMesh, PlanesAndDegeneracy)
{
    PolyMesh m;
    m.addPoint(Vector3(0, 0, 1));
    m.addPoint(Vector3(1, 0, 1));
    m.addPoint(Vector3(1, 1, 1));
    m.addPoint(Vector3(0, 1, 1));
    m.addPoint(Vector3(2, 0, 1));
    AddFace(m, {0, 1, 2, 3});  // square at z = 1
    AddFace(m, {0, 1, 4});     // collinear
    AddFace(m, {0, 2}, 0, 1);  // a line
    Plane3 plane = m.polygonPlane(0);
    EXPECT_NEAR(plane.normal.z, 1.0, 1e-12);
    EXPECT_NEAR(plane.d, -1.0, 1e-12);
    EXPECT_EQ(m.polygonNormal(2).lengthSquared(), 0.0);
    EXPECT_EQ(m.polygonPlane(2).d, 0.0);

    EXPECT_EQ(m.isPolygonDegenerate(0, 0.0), 0);
    EXPECT_EQ(m.isPolygonDegenerate(1, 0.0), 1);
    EXPECT_EQ(m.isPolygonDegenerate(3, 0.0), 0);
    Box3 box = m.polygonBounds(0);
    EXPECT_EQ(box.x.max, 1.0);
    EXPECT_EQ(box.z.min, 1.0);
}

// The pieces of two faces, interleaved, keep their faces' planes through copies: the pieces of
// one face share one entry, however the pieces are ordered, so copying them again and again adds
// none.
TEST(PolyMesh, PiecesOfInterleavedFacesShareTheirFacesPlaneThroughCopies)
{
    PolyMesh m;
    for (int k = 0; k < 4; ++k)
        m.addPoint(Vector3(k, k * k, 0));
    const Vector3 planes[2] = {NormalizeVector3(Vector3(0, 0.1, 1)), NormalizeVector3(Vector3(0.2, 0, 1))};
    for (int piece = 0; piece < 6; ++piece) {
        AddFace(m, {0, 1, 2});
        FaceTraits traits;
        traits.plane = planes[piece % 2];
        m.setFaceTraits(piece, traits);
    }
    PolyMesh copy(m);
    for (int again = 0; again < 3; ++again) {
        PolyMesh next;
        for (int i = 0; i < copy.pointCount(); ++i)
            next.addPoint(copy.point(i));
        for (int i = 0; i < copy.polygonCount(); ++i) {
            AddFace(next, {0, 1, 2});
            next.setFaceTraits(i, copy.faceTraits(i));
        }
        copy = next;
    }
    for (int piece = 0; piece < 6; ++piece) {
        ASSERT_NE(copy.facePlane(piece), nullptr);
        EXPECT_EQ(copy.facePlane(piece), copy.facePlane(piece % 2)) << piece;
        EXPECT_EQ(copy.facePlane(piece)->z, planes[piece % 2].z) << piece;
    }
}

// Each (object, part) of a file keeps the digits of its own places, whatever the numbers of the
// object and the part: the faces before a file's first `o` line are object -1, the part a reader
// gives an ungrouped face may be -1, and the extreme numbers stay apart from their neighbours.
TEST(KeepPlacesByPart, EachObjectsPartKeepsItsOwnDigitsWhateverTheirNumbers)
{
    struct Face {
        int object, part;
        const char* written;  // how its places are written
        int decimals;         // the decimals it keeps
    };
    const Face faces[] = {
        {-1, 0, "0.1234", 4},
        {0, 0, "0.123456", 6},
        {-1, -1, "0.12345", 5},
        {0, -1, "0.1234567", 7},
        {INT_MIN, 0, "0.12345678", 8},
        {INT_MAX, INT_MAX, "0.1234", 4},
        {INT_MAX, INT_MIN, "0.123456", 6},
        {-1, INT_MAX, "0.12345", 5},
        {1, 0, "0.1234567", 7},
    };
    PolyMesh mesh;
    std::vector<DecimalKeeping> keeping;
    std::vector<int> faceObject;
    for (const Face& f : faces) {
        std::vector<int> corners;
        for (int k = 0; k < 3; ++k) {
            corners.push_back(mesh.addPoint(Vector3(k, k * k, 0)));
            keeping.emplace_back().see(f.written);
        }
        AddFace(mesh, corners, f.part);
        faceObject.push_back(f.object);
    }
    KeepPlacesByPart(mesh, keeping, faceObject);
    for (int i = 0; i < mesh.polygonCount(); ++i)
        EXPECT_EQ(mesh.face(i).rounding.decimals(), faces[i].decimals)
            << "object " << faces[i].object << ", part " << faces[i].part;
}

TEST(PolygonBuilder, EmitsListsAndResets)
{
    PolyMesh m;
    PolygonBuilder b(m, 1);
    b.setPart(3);
    b.addVertex(0);
    b.addVertex(1);
    b.addUV(4);
    b.emit();
    b.reset();
    EXPECT_EQ(b.part(), -1);
    EXPECT_EQ(b.kind(), 1);
    const MeshFace& f = m.face(0);
    EXPECT_EQ(f.kind, 1);
    EXPECT_EQ(f.part, 3);
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.uvIndices, nullptr);
}

}  // namespace
