// Object and material drawing: material runs, culling options, unlit cartoon
// materials, limits of the material state, light icons and primitive kinds.
#include <gtest/gtest.h>

#include "GLFixtures.h"
#include "objects/RenderVertexTable.h"
#include "render/GLObjectDraw.h"
#include "render/VertexArrays.h"

using namespace rendertest;
using namespace gltest;

namespace {

class GLObjectTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// An object whose culling options the test sets.
struct CullObject : ObjectP {
    CullObject(SceneX* scene, const char* name) : ObjectP(scene, name) {}
    void setCulling(bool backMaterial, bool backOnly, bool singleSided)
    {
        useBackMaterials_ = backMaterial;
        cullFrontFaces_ = backOnly;
        cullBackFaces_ = singleSided;
    }
};

// Four triangles in material slots 0, 0, 1, 0 (or the given parts), facing +z.
CullObject* Strip(TestScene& t, const char* name, std::vector<int> parts, bool facingAway = false)
{
    CullObject* o = new CullObject(&t.scene, name);
    PolyMesh& pm = o->polyMesh();
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        double x = -100 + 50 * i;
        int a = pm.addPoint(Vector3(x, -50, 0)), b = pm.addPoint(Vector3(x + 50, -50, 0)),
            c = pm.addPoint(Vector3(x + 25, 50, 0));
        int face[3] = {a, b, c};
        if (facingAway)
            std::swap(face[1], face[2]);
        pm.addPolygon(0, parts[i], 3, face, 0, nullptr, 0, nullptr, -1);
    }
    o->invalidate(BoundsStale);
    return o;
}

int gCalls = 0;

int WhitePixels(BitmapSurface& s)
{
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            n += s.at(x, y).r == 255;
    return n;
}
bool CountingCallback(MaterialX*, void*)
{
    ++gCalls;
    return true;
}

}  // namespace

TEST_F(GLObjectTest, MaterialRunsAndCulling)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    CullObject* strip = Strip(t, "strip", {0, 0, 1, 0});
    BitmapSurface s(64, 48);
    int stamp = 0;
    // Seen from far along +x the faces keep their order (farthest first).
    RenderVertexTable* table = refreshGLMesh(strip, strip->mesh(0, &stamp), Vector3(100000, 0, 0));
    ASSERT_EQ(table->polygons.count(), 4);
    setInterleavedArrays(table);
    gCalls = 0;
    drawMeshGroups(table, strip, true, 0, nullptr, CountingCallback);
    EXPECT_EQ(gCalls, 3);
    // The back-material flag adds a back pass with its own runs.
    strip->setCulling(true, false, false);
    gCalls = 0;
    drawMeshGroups(table, strip, true, 0, nullptr, CountingCallback);
    EXPECT_EQ(gCalls, 6);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    disableClientArrays();

    // Only the single-sided flag culls: a face turned away is not drawn, and the next object,
    // without flags, is drawn with culling off.
    TestScene u;
    SetGLCurrentScene(&u.scene);
    MaterialX* white = u.material("white", ColorRGBA(1, 1, 1, 1), MaterialAbsolute);
    CullObject* away = Strip(u, "away", {0, 0, 0, 0}, true);
    away->setMaterial(0, white->name(), true);
    away->setCulling(false, false, true);
    GLDrawState state;
    state.drawSize = Vector2(64, 48);
    state.drawModeFlags = 0;
    state.backgroundColor = ColorRGBA(0, 0, 0, 1);
    drawScene(&u.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(WhitePixels(s), 0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    away->setCulling(false, false, false);
    drawScene(&u.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_GT(WhitePixels(s), 100);
    // Back-only with single-sided: not drawn at all.
    away->setCulling(false, true, true);
    drawScene(&u.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(WhitePixels(s), 0);
}

TEST_F(GLObjectTest, MaterialStateOfStyles)
{
    TestScene t;
    BitmapSurface s(16, 16);
    GLDrawState state;
    GLPassState pass;
    pass.state = &state;
    MaterialX* cartoon = t.material("toon", ColorRGBA(0.2f, 0.4f, 0.9f, 1), MaterialCartoon);
    ordinaryMaterialCallback(cartoon, &pass);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
    EXPECT_NE(bound, 0);

    MaterialX* shiny = t.material("shiny", ColorRGBA(1, 1, 1, 1), MaterialWireframe);
    shiny->setFlag(MaterialSpecularFlag, true);
    shiny->setSpecular(200, 0.5);
    ordinaryMaterialCallback(shiny, &pass);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // wireframe is drawn lit like standard
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    GLfloat shininess = 0, specular[4] = {0, 0, 0, 0};
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(shininess, 128.0f);
    EXPECT_FLOAT_EQ(specular[0], 0.5f);
}

TEST_F(GLObjectTest, LightIconsAndPrimitiveKinds)
{
    float c[3];
    lightIconColour(1, 1, 1, 1.0, c);
    EXPECT_FLOAT_EQ(c[0], 0.95f);
    lightIconColour(0, 0, 0, 1.0, c);
    EXPECT_FLOAT_EQ(c[1], 0.1f);
    lightIconColour(1, 0.5f, 0, 0.5, c);
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    EXPECT_FLOAT_EQ(c[1], 0.25f);
    EXPECT_EQ(GLDrawState().drawModeFlags & DrawLightIcons, 0);

    // Icons drawn when asked: a white directional light's icon in (0.95, 0.95, 0.95).
    TestScene t(Vector3(0, 0, 800), Vector3(0, 0, 0));
    SetGLCurrentScene(&t.scene);
    t.light("sun", LightDirectional, Vector3(0, 90, 0));
    BitmapSurface s(120, 90);
    GLDrawState state;
    state.drawSize = Vector2(120, 90);
    state.drawModeFlags = DrawLightIcons;
    state.backgroundColor = ColorRGBA(0, 0, 0, 1);
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    int icon = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            icon += std::abs(s.at(x, y).r - 242) <= 1;
    EXPECT_GT(icon, 10);

    EXPECT_EQ(primitiveMode(0), static_cast<GLenum>(GL_POLYGON));
    EXPECT_EQ(primitiveMode(1), static_cast<GLenum>(GL_LINE_LOOP));
    EXPECT_EQ(primitiveMode(2), static_cast<GLenum>(GL_POINTS));
    EXPECT_EQ(primitiveMode(7), static_cast<GLenum>(GL_POINTS));
}

TEST_F(GLObjectTest, CartoonArraysFollowTheSecondLight)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    MaterialX* toon = t.material("toon", ColorRGBA(0.2f, 0.4f, 0.9f, 1), MaterialCartoon);
    ObjectP* ball = new ObjectP(&t.scene, "ball");
    ball->setPrimitiveType(PrimitiveSphere);
    ball->setPrimVal1(50);
    ball->invalidate(RebuildMesh | BoundsStale);
    ball->setMaterial(0, toon->name(), true);
    t.light("one", LightDirectional);
    BitmapSurface s(32, 32);
    GLDrawState state;
    state.drawSize = Vector2(32, 32);
    int before = glMeshBuildCount();
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(glMeshBuildCount(), before + 1);  // one light: built once
    t.light("two", LightDirectional, Vector3(0, 45, 0));
    ball->invalidate(RebuildMesh);
    before = glMeshBuildCount();
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true);
    EXPECT_EQ(glMeshBuildCount(), before + 2);  // lit by the second light: built every draw
}

TEST_F(GLObjectTest, SortedTransparencyBlendsInTheSecondPass)
{
    TestScene t;
    SetGLCurrentScene(&t.scene);
    MaterialX* red = t.material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute);
    MaterialX* glass = t.material("glass", ColorRGBA(0, 0, 1, 0.5f), MaterialAbsolute);
    t.square("pane", 0, 1000, glass);  // in front, listed first
    t.square("back", -10, 1000, red);
    BitmapSurface s(16, 16);
    GLDrawState state;
    state.drawSize = Vector2(16, 16);
    state.drawModeFlags = 0;
    state.backgroundColor = ColorRGBA(0, 0, 0, 1);
    state.transparency = state.sorted = 1;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    GLPixel p = s.at(8, 8);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 128, 1);
    // Opaque-only turns the sorting off: the pane covers the red with its premultiplied colour.
    state.opaqueOnly = 1;
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    EXPECT_EQ(s.at(8, 8).r, 0);
    EXPECT_NEAR(s.at(8, 8).b, 128, 1);
}

TEST_F(GLObjectTest, SpotLightsOrdinaryAndProjected)
{
    TestScene t(Vector3(0, 0, 600), Vector3(0, 0, 0));
    SetGLCurrentScene(&t.scene);
    MaterialX* white = t.material("white", ColorRGBA(1, 1, 1, 1));
    white->setFlag(MaterialSpecularFlag, false);
    // A finely divided wall: OpenGL lights its vertices, and an ordinary spot needs them inside the cone.
    std::vector<Vector3> points;
    std::vector<std::vector<int>> faces;
    const int n = 40;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.push_back(Vector3(-600 + 1200.0 * i / n, -600 + 1200.0 * j / n, 0));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            faces.push_back(
                {j * (n + 1) + i, j * (n + 1) + i + 1, (j + 1) * (n + 1) + i + 1, (j + 1) * (n + 1) + i});
    t.mesh("wall", points, faces, white);
    LightX* spot = t.light("spot", LightSpot, Vector3(0, 0, 0), Vector3(0, 0, 400));
    spot->setConeAngles(15, 20);
    BitmapSurface s(80, 60);
    GLDrawState state;
    state.drawSize = Vector2(80, 60);
    state.drawModeFlags = 0;
    for (int projected = 0; projected < 2; ++projected) {
        state.displayFlags = projected ? DisplayHighQualityTextures : 0;
        ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
        SaveSurface(s, projected ? "spot_projected" : "spot");
        EXPECT_EQ(glLightTable().spotCount, projected);
        EXPECT_GT(s.at(40, 30).r, 200) << projected;  // the middle of the cone
        EXPECT_LT(s.at(3, 3).r, 10) << projected;     // outside it
    }
}

namespace {

// The width in pixels of the lit part of the middle row.
int LitWidth(BitmapSurface& s)
{
    int n = 0;
    for (int x = 0; x < s.width; ++x)
        n += s.at(x, s.height / 2).r > 40;
    return n;
}

}  // namespace

TEST_F(GLObjectTest, ProjectedSpotFollowsDepth)
{
    // A narrow projected spot from the camera's side lights a disc on the front of a ball as
    // wide as on a flat wall at the ball's front: the projection takes each point's depth.
    int widths[2];
    for (int ball = 0; ball < 2; ++ball) {
        TestScene t(Vector3(0, 0, 600), Vector3(0, 0, 0));
        SetGLCurrentScene(&t.scene);
        MaterialX* white = t.material("white", ColorRGBA(1, 1, 1, 1));
        white->setFlag(MaterialSpecularFlag, false);
        if (ball) {
            ObjectP* o = new ObjectP(&t.scene, "ball");
            o->setPrimitiveType(PrimitiveSphere);
            o->setPrimVal1(150);
            o->invalidate(RebuildMesh | BoundsStale);
            o->setMaterial(0, white->name(), true);
        } else {
            ObjectP* wall = t.square("wall", 0, 300, white);
            wall->transform().setTranslate(Vector3(0, 0, 150));
        }
        LightX* spot = t.light("spot", LightSpot, Vector3(0, 0, 0), Vector3(0, 0, 500));
        spot->setConeAngles(6, 8);
        BitmapSurface s(160, 120);
        GLDrawState state;
        state.drawSize = Vector2(160, 120);
        state.drawModeFlags = 0;
        state.backgroundColor = ColorRGBA(0, 0, 0, 1);
        state.displayFlags = DisplayHighQualityTextures;
        ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
        SaveSurface(s, ball ? "spot_ball" : "spot_wall");
        widths[ball] = LitWidth(s);
    }
    EXPECT_GT(widths[0], 10);
    EXPECT_NEAR(widths[1], widths[0], 3);
}
