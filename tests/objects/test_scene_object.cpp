/*
 * Checks what a model object derives from its mesh against numbers worked out by hand: hits and
 * bounds, outline edges per face group, normals by crease angle, spherical UVs with their
 * tangents, and the data for shading one triangle. Most tests fill a mesh through Model and then
 * query the object. Because the object caches results, Model marks the bounds stale after filling
 * the mesh, and the shading test does the same for the world cache after moving the object.
 */
#include "tests/objects/SceneText.h"
#include "tests/objects/mesh/MeshFixtures.h"

#include <cmath>

namespace {

using SceneObjects = SceneTest;

// A model object holding the given mesh.
ObjectP* Model(SceneX& scene, const char* name, const std::function<void(PolyMesh&)>& fill)
{
    ObjectP* obj = new ObjectP(&scene, name);
    fill(obj->polyMesh());
    // The fill function writes straight into the mesh, so the object has to be told that its
    // bounds no longer hold.
    obj->invalidate(BoundsStale);
    return obj;
}

TEST_F(SceneObjects, DefaultsAndProgramWideAngles)
{
    // The default is program-wide. It is set to 40 again right after the construction, so 25
    // applies to this one object only.
    SetDefaultHardShadingAngle(25.0);
    ObjectP* obj = new ObjectP(&scene, "a");
    SetDefaultHardShadingAngle(40.0);
    EXPECT_EQ(obj->hardShadingAngle(), -1.0);  // ObjectP replaces the default
    EXPECT_EQ(obj->smoothingGroupAngle(), 1.0);
    EXPECT_TRUE(obj->mapAutoFit() && obj->mapProportional());
    EXPECT_FALSE(obj->mapRepeatX() || obj->mapMirrorY() || obj->useBackMaterials() || obj->cullBackFaces());
    EXPECT_EQ(obj->opacity(), 1.0);
    obj->setAnimationFade(0.25);
    ObjectP* copy = new ObjectP(&scene, "b", obj);
    // The copy takes over the fade, which lowers the opacity from 1 to 0.25. The fade is a passing
    // state and must not reach the written block, as the next line checks.
    EXPECT_EQ(copy->opacity(), 0.25);
    EXPECT_EQ(std::string(WriteBlockText(obj)).find("0.25"), std::string::npos);
}

TEST_F(SceneObjects, HitTestsTakeTheNearestFace)
{
    ObjectP* obj = Model(scene, "planes", [](PolyMesh& m) {
        // Two parallel squares, face 0 at z = 0 and face 1 at z = -5. The segment from z = 10 to z
        // = -10 meets them at 10 / 20 = 0.5 and 15 / 20 = 0.75, so the nearer one is face 0.
        for (double z : {0.0, -5.0}) {
            int a = m.addPoint(Vector3(-1, -1, z)), b = m.addPoint(Vector3(1, -1, z));
            int c = m.addPoint(Vector3(1, 1, z)), d = m.addPoint(Vector3(-1, 1, z));
            AddFace(m, {a, b, c, d});
        }
    });
    // Start values that no hit returns, so the checks see only what the call wrote.
    int face = -2;
    double t = -1;
    EXPECT_TRUE(obj->hitTestSegmentAt(Vector3(0, 0, 10), Vector3(0, 0, -10), &face, &t));
    EXPECT_EQ(face, 0);
    EXPECT_NEAR(t, 0.5, 1e-12);
    // A face met at parameter 1 is not a hit; one at parameter 0 is.
    EXPECT_FALSE(obj->hitTestSegmentAt(Vector3(0.5, 0.5, 10), Vector3(0.5, 0.5, 0), &face, &t));
    EXPECT_TRUE(obj->hitTestSegmentAt(Vector3(0.5, 0.5, 0), Vector3(0.5, 0.5, -1), &face, &t));
    EXPECT_EQ(t, 0.0);
    EXPECT_FALSE(obj->hitTestSegment(Vector3(5, 5, 10), Vector3(5, 5, -10)));

    // Hit tests and bounds work in world space: the square from -1 to 1 now spans 99 to 101 in x.
    obj->transform().setTranslate(Vector3(100, 0, 0));
    EXPECT_TRUE(obj->hitTestSegment(Vector3(100, 0, 10), Vector3(100, 0, -10)));
    Box3 world = obj->worldBounds(0);
    EXPECT_EQ(world.x.min, 99.0);

    // The corners run through x first, then y, then z. The box covers x from 98 to 102 around the
    // object; 50 further on it begins at 148, well past the object's end at 101.
    Vector3 corners[8] = {Vector3(98, -2, -10), Vector3(102, -2, -10), Vector3(98, 2, -10), Vector3(102, 2, -10),
                          Vector3(98, -2, 10),  Vector3(102, -2, 10),  Vector3(98, 2, 10),  Vector3(102, 2, 10)};
    EXPECT_TRUE(obj->intersectsVolume(corners));
    for (Vector3& c : corners)
        c.x += 50;
    EXPECT_FALSE(obj->intersectsVolume(corners));
}

TEST_F(SceneObjects, GroundedBoundsAndGroupEdges)
{
    ObjectP* obj = Model(scene, "box", [](PolyMesh& m) {
        m.addPoint(Vector3(10, 3, -7));
        m.addPoint(Vector3(30, 8, 1));
        m.addPoint(Vector3(10, 8, 1));
        m.addPoint(Vector3(30, 3, -7));
        int a[3] = {0, 1, 2}, b[3] = {0, 3, 1};
        m.addPolygon(0, 0, 3, a, 0, nullptr, 0, nullptr, 2);
        m.addPolygon(0, 0, 3, b, 0, nullptr, 0, nullptr, 2);
    });
    Vector3 centre;
    // The box is centred in x and set down on y = 0: x from 10 to 30 becomes -10 to 10, y from 3
    // to 8 becomes 0 to 5. The centre returned is that of the moved box, hence 2.5 and not 5.5.
    Box3 g = obj->groundedBounds(&centre);
    EXPECT_EQ(g.x.min, -10.0);
    EXPECT_EQ(g.x.max, 10.0);
    EXPECT_EQ(g.y.min, 0.0);
    EXPECT_EQ(g.y.max, 5.0);
    EXPECT_EQ(centre.y, 2.5);

    obj->buildGroupEdges(obj->polyMesh());
    // The lists are indexed by part, so part 2 as the highest makes three, with 0 and 1 empty. The
    // first triangle runs along the shared edge from 0 to 1 and the second from 1 to 0; the
    // opposite pair cancels and leaves 6 - 2 = 4.
    ASSERT_EQ(obj->groupEdgeListCount(), 3);
    EXPECT_EQ(obj->groupEdges(2).count(), 4);  // the shared edge cancelled
    EXPECT_EQ(obj->groupEdges(0).count(), 0);

    // Both triangles along the shared edge the same way: both copies stay.
    obj->polyMesh().face(1).vertexIndices[1] = 1;
    obj->polyMesh().face(1).vertexIndices[2] = 3;
    obj->buildGroupEdges(obj->polyMesh());
    EXPECT_EQ(obj->groupEdges(2).count(), 6);
}

TEST_F(SceneObjects, CreaseAngleApplied)
{
    // Two triangles whose normals are 120 degrees apart.
    ObjectP* cube = Model(scene, "hinge", [](PolyMesh& m) {
        m.addPoint(Vector3(0, 0, 0));
        m.addPoint(Vector3(1, 0, 0));
        m.addPoint(Vector3(0, 1, 0));
        m.addPoint(Vector3(0, 0.5, std::sqrt(0.75)));
        AddFace(m, {0, 1, 2});
        AddFace(m, {1, 0, 3});
    });
    cube->setHardShadingAngle(-1.0, true);
    // With -1 nothing is smoothed, and each of the 6 corners has its own normal. At 130, more than
    // the 120 between the faces, the two shared points get one normal each: 2 shared + 2 single =
    // 4.
    EXPECT_EQ(cube->polyMesh().normalCount(), 6);
    cube->setHardShadingAngle(130.0, true);
    EXPECT_EQ(cube->polyMesh().normalCount(), 4);
    EXPECT_EQ(cube->hardShadingAngle(), 130.0);
    // Starts at 5 so that the 0 below must come from the call: new normals leave the render table
    // out of date.
    int valid = 5, stamp = 0;
    cube->renderTable(&valid, &stamp);
    EXPECT_EQ(valid, 0);
    cube->setRenderTableValid(2, false);
    cube->renderTable(&valid, &stamp);
    EXPECT_EQ(stamp, cube->changeStamp());
}

TEST_F(SceneObjects, SphericalUVsAndTangents)
{
    ObjectP* obj = Model(scene, "uv", [](PolyMesh& m) {
        m.addPoint(Vector3(1, 0, 0));
        m.addPoint(Vector3(0, 1, 0));
        m.addPoint(Vector3(0, 0, -1));
        AddFace(m, {0, 1, 2});
    });
    // The return value matches the number of UVs held before the call: none now, 3 the second
    // time.
    EXPECT_EQ(obj->assignSphericalUVs(), 0);
    PolyMesh& m = obj->polyMesh();
    ASSERT_EQ(m.uvCount(), 3);
    // The mapping is taken about the origin. v follows the height, 0.5 at y = 0 and 1 at the top;
    // u goes round the y axis, 0 at -z and 0.75 at +x.
    EXPECT_NEAR(m.uv(0).x, 0.75, 1e-6);
    EXPECT_NEAR(m.uv(0).y, 0.5, 1e-12);
    EXPECT_NEAR(m.uv(1).x, 0.25, 1e-6);
    EXPECT_NEAR(m.uv(1).y, 1.0, 1e-12);
    EXPECT_NEAR(m.uv(2).x, 0.0, 1e-6);
    EXPECT_NE(m.face(0).uvIndices, nullptr);
    EXPECT_EQ(obj->assignSphericalUVs(), 3);
    EXPECT_EQ(obj->uvTangents().count(), 3);

    Vector3 t, b;
    // Three equal UVs give no direction, which counts as success with zero vectors. Collinear
    // points, as in the next call, have no normal and are refused with -1.
    EXPECT_EQ(TangentFrame(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.3, 0.3, 0),
                           Vector3(0.3, 0.3, 0), Vector3(0.3, 0.3, 0), &t, &b),
              0);
    EXPECT_EQ(t.lengthSquared() + b.lengthSquared(), 0.0);
    EXPECT_EQ(TangentFrame(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(0, 0, 0),
                           Vector3(1, 0, 0), Vector3(0, 1, 0), &t, &b),
              -1);
    EXPECT_EQ(TangentFrame(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 4, 0), Vector3(0, 0, 0),
                           Vector3(1, 0, 0), Vector3(0, 1, 0), &t, &b),
              0);
    // The vectors are gradients, not edges: u grows by 1 over a length of 2, so t is 1 / 2, and v
    // by 1 over 4, so b is 1 / 4.
    EXPECT_NEAR(t.x, 0.5, 1e-12);
    EXPECT_NEAR(b.y, 0.25, 1e-12);
    // Slanted triangles: the tangent and bitangent solve e1.t = du1,
    // e2.t = du2, n.t = 0 (and the same for v).
    for (int k = 1; k <= 20; ++k) {
        Vector3 p0(k, -k * 0.5, 3), p1(7 + k, 2, k * 0.25), p2(-1, 5 + k * 0.3, -k);
        Vector3 a(0.1 * k, 0.2, 0), c(0.5, -0.3 * k, 0), d(-0.7, 0.05 * k, 0);
        ASSERT_EQ(TangentFrame(p0, p1, p2, a, c, d, &t, &b), 0);
        Vector3 e1 = p1 - p0, e2 = p2 - p0, n = e1.cross(e2);
        EXPECT_NEAR(e1.dot(t), c.x - a.x, 1e-12);
        EXPECT_NEAR(e2.dot(t), d.x - a.x, 1e-12);
        // Divided by the normal's length so that the tolerance does not depend on the triangle's
        // size.
        EXPECT_NEAR(n.dot(t) / n.length(), 0.0, 1e-12);
        EXPECT_NEAR(e1.dot(b), c.y - a.y, 1e-12);
        EXPECT_NEAR(e2.dot(b), d.y - a.y, 1e-12);
        EXPECT_NEAR(n.dot(b) / n.length(), 0.0, 1e-12);
    }

    // A collinear face adds nothing; a face with bad UV indices is skipped.
    ObjectP* flat = Model(scene, "flat", [](PolyMesh& mm) {
        for (int i = 0; i < 3; ++i)
            mm.addPoint(Vector3(i, 0, 0));
        for (int i = 0; i < 3; ++i)
            mm.addUV(Vector3(i, i * i, 0));
        // The first face lies on a line but has good UV indices; the second is a real triangle
        // whose index 77 is past the 3 UVs. Neither may contribute, so the tangents, one for each
        // UV, all stay zero.
        int v[3] = {0, 1, 2}, bad[3] = {0, 1, 77};
        mm.addPolygon(0, 0, 3, v, 3, v, 0, nullptr, -1);
        mm.addPoint(Vector3(0, 5, 0));
        int w[3] = {0, 1, 3};
        mm.addPolygon(0, 0, 3, w, 3, bad, 0, nullptr, -1);
    });
    flat->updateMesh(0);
    const qrqrArray<Vector3>& tangents = flat->uvTangents();
    ASSERT_EQ(tangents.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tangents.item(i).lengthSquared(), 0.0);
}

TEST_F(SceneObjects, ShadingTriangles)
{
    ObjectP* obj = Model(scene, "shade", [](PolyMesh& m) {
        m.addPoint(Vector3(0, 0, 0));
        m.addPoint(Vector3(1, 0, 0));
        m.addPoint(Vector3(0, 1, 0));
        m.addPoint(Vector3(1, 1, 0));
        AddFace(m, {0, 1, 3, 2});
        AddFace(m, {0, 1}, 0, 1);
    });
    new MaterialX(&scene, "defaultMtl");
    obj->transform().setTranslate(Vector3(0, 0, 7));
    obj->invalidate(WorldCacheStale);
    ShadeRequest request;
    ShadeTriangle out;
    // A quad is cut into a fan of 4 - 2 = 2 triangles, numbered 0 and 1. This asks for the second
    // one seen from behind, which turns the normal to -z.
    request.fan = 1;
    request.back = 1;
    ASSERT_EQ(obj->fillShadingTriangle(request, out), 0);
    EXPECT_EQ(out.positionBase.z, 7.0);
    EXPECT_EQ(out.positionBase.x, 0.0);  // corner 3 of the quad is point 2
    EXPECT_NEAR(out.normalBase.z, -1.0, 1e-12);
    EXPECT_TRUE(out.back);
    // The object was given no material, so the scene's defaultMtl, created above, is used.
    EXPECT_EQ(out.material, scene.findMaterial("defaultMtl"));

    request.fan = 2;  // past the quad's fan
    EXPECT_EQ(obj->fillShadingTriangle(request, out), -1);
    request.face = 1;  // a line has no triangle
    request.fan = 0;
    EXPECT_EQ(obj->fillShadingTriangle(request, out), -1);
    request.face = 9;
    EXPECT_EQ(obj->fillShadingTriangle(request, out), -1);

    ShadeSampleRecord samples;
    samples.fan = 1;
    samples.flags = 4;
    // Each column of the two arrays is one sample: its weights for the first and second corner of
    // the triangle, here corners 0 and 2 of the quad.
    const double wa[4] = {1, 0, 0, 0.5}, wb[4] = {0, 1, 0, 0.5};
    ASSERT_EQ(obj->fillShadingSamples(samples, 0.25, 0.25, wa, wb), 0);
    EXPECT_NEAR(samples.positions[0].x, 0.0, 1e-12);  // weight a = 1: corner 0
    EXPECT_NEAR(samples.positions[1].x, 1.0, 1e-12);  // weight b = 1: corner 2 (point 3)
    EXPECT_NEAR(samples.position.z, 7.0, 1e-12);
    EXPECT_NEAR(samples.normal.z, 1.0, 1e-12);
    samples.face = 1;
    EXPECT_EQ(obj->fillShadingSamples(samples, 0, 0, wa, wb), -1);

    EXPECT_EQ(obj->scalePointsAbout(Vector3(0, 0, 7), 2.0), 0);
    // The centre has x = 0, so doubling the distance moves point 3 from x = 1 to x = 2.
    EXPECT_EQ(obj->polyMesh().point(3).x, 2.0);
}

}  // namespace
