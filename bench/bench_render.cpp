// The full-quality software frame against Mesa.  Renders the test scene (a
// slab with a hole over a shadow catcher, one directional light with
// shadows) at 1920 x 1080 with anti-alias level 6 (3 x 3 samples a pixel)
// and shadow maps of 512, then lets Mesa's llvmpipe on one thread draw the
// same triangles, depth-tested and lit by the one light (no shadows), at
// 5760 x 3240 (the same 9 samples a pixel).  Prints both times and their
// ratio; there is no target.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gl/GLBackend.h"
#include "render/SceneRenderer.h"
#include "tests/render/RenderFixtures.h"

#ifdef APIENTRY
#undef APIENTRY
#endif
#include <GL/gl.h>

using namespace rendertest;

namespace {

double Milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

template <class F>
void ForEachTriangle(SceneObject* object, F f)
{
    PolyMesh* mesh = object->mesh(1, nullptr);
    Matrix4 world = object->worldMatrix();
    for (int i = 0; i < mesh->polygonCount(); ++i) {
        const MeshFace& face = mesh->face(i);
        for (int k = 0; k + 2 < face.count; ++k)
            f(world.transformPoint(mesh->point(face.vertexIndices[0])),
              world.transformPoint(mesh->point(face.vertexIndices[k + 1])),
              world.transformPoint(mesh->point(face.vertexIndices[k + 2])));
    }
}

}  // namespace

int main()
{
    // llvmpipe reads its thread count when the first context is made.
    setenv("LP_NUM_THREADS", "1", 1);
    SlabScene scene;
    for (int i = 0; i < scene.scene.objectCount(); ++i) {
        Box3 box;
        scene.scene.object(i)->localBounds(&box, 1);  // meshes built before timing
    }
    DimenRenderView view;
    view.setAntiAliasLevel(6);
    view.setRenderSize(1920, 1080);
    view.setShadowQuality(512);
    RenderSettings* settings = view.getRenderSettings();
    settings->setFlag(RenderFlagShadows, true);
    scene.camera->setAspect(1920.0 / 1080.0);

    std::FILE* saved = stdout;
    stdout = std::fopen("/dev/null", "w");  // the renderer's log lines
    auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<RasterImage> image(RenderSceneImage(&scene.scene, settings, false, 0));
    auto t1 = std::chrono::steady_clock::now();
    std::fclose(stdout);
    stdout = saved;
    if (!image) {
        std::printf("software render failed\n");
        return 1;
    }
    double software = Milliseconds(t0, t1);

    const int W = 5760, H = 3240;
    std::vector<unsigned char> memory(static_cast<size_t>(W) * H * 4);
    dmxgl::GLBackend& gl = dmxgl::Backend();
    void* context = gl.createContext(8, 24);
    if (!context || !gl.makeCurrent(context, memory.data(), W, H, W)) {
        std::printf("software frame: %.1f ms (Mesa not available)\n", software);
        return 0;
    }
    std::vector<Vector3> triangles;
    for (int i = 0; i < scene.scene.objectCount(); ++i)
        if (SceneObject* o = dynamic_cast<SceneObject*>(scene.scene.object(i)))
            ForEachTriangle(o, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
                triangles.push_back(a);
                triangles.push_back(b);
                triangles.push_back(c);
            });
    scene.sun->updateDirection();
    const Vector3 L = scene.sun->direction();
    auto t2 = std::chrono::steady_clock::now();
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    double l, r, b, t;
    scene.camera->frameProjection(1.0, static_cast<double>(W) / H, 0.0, 0.0, &l, &r, &b, &t);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(l, r, b, t, scene.camera->nearClip(), scene.camera->farClip());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat position[4] = {static_cast<GLfloat>(L.x), static_cast<GLfloat>(L.y), static_cast<GLfloat>(L.z), 0};
    Matrix4 viewMatrix = scene.camera->worldMatrix().inverse();
    glLoadMatrixd(&viewMatrix.m[0][0]);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glColor4f(0.9f, 0.5f, 0.1f, 1);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vector3 n = NormalizeVector3((triangles[i + 1] - triangles[i]).cross(triangles[i + 2] - triangles[i]));
        glNormal3d(n.x, n.y, n.z);
        for (int k = 0; k < 3; ++k)
            glVertex3d(triangles[i + k].x, triangles[i + k].y, triangles[i + k].z);
    }
    glEnd();
    glFinish();
    auto t3 = std::chrono::steady_clock::now();
    gl.releaseCurrent();
    gl.destroyContext(context);
    double mesa = Milliseconds(t2, t3);
    std::printf("software frame 1920 x 1080, 3 x 3 samples, shadows 512: %.1f ms\n", software);
    std::printf("Mesa llvmpipe, 1 thread, 5760 x 3240, lit, no shadows:  %.1f ms\n", mesa);
    std::printf("ratio software / Mesa: %.2f\n", mesa > 0.0 ? software / mesa : 0.0);
    return 0;
}
