// The full-quality software frame against Mesa.  Renders the test scene (a
// slab with a hole over a shadow catcher, one directional light) at
// 1920 x 1080 with 3 x 3 samples a pixel, with shadow maps of 512 and
// without shadows, and at 1 x 1 sample; then lets Mesa's llvmpipe on one
// thread draw the same triangles from vertex arrays, depth-tested and lit by
// the one light, at 5760 x 3240 (the same 9 samples a pixel) with the 3 x 3
// average down to 1920 x 1080 timed as part of its frame, and at 1920 x 1080
// for the single sample.  Both sides are warmed up by an untimed frame; the
// runs are interleaved and each figure is the median of seven.  Also the
// 4K frame against the 1080p one, and the memory a 1080p frame adds to the
// process (peak resident size) with the fragment pool's peak.
//
// "bench_render frames W H LEVEL SHADOWS COUNT" renders only COUNT of our
// frames of one kind (anti-alias LEVEL 1 for one sample, 6 for 3 x 3;
// SHADOWS 0 or 1), for a profiler.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "platform/gl/GLBackend.h"
#include "render/SceneRenderer.h"
#include "render/VisibilityRenderer.h"
#include "tests/render/RenderFixtures.h"

#ifdef APIENTRY
#undef APIENTRY
#endif
#include <GL/gl.h>

using namespace rendertest;

namespace {

using bench::Median;
using bench::Ms;

const int kRuns = 7;

long PeakResidentKB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Our renderer on the scene at a size, samples a side and shadows on or off.
struct Ours {
    SlabScene& scene;
    DimenRenderView view;

    explicit Ours(SlabScene& s) : scene(s) {}

    bool render(int w, int h, int level, bool shadows)
    {
        view.setAntiAliasLevel(level);
        view.setRenderSize(w, h);
        view.setShadowQuality(512);
        RenderSettings* settings = view.getRenderSettings();
        settings->setFlag(RenderFlagShadows, shadows);
        scene.camera->setAspect(static_cast<double>(w) / h);
        std::FILE* saved = stdout;
        stdout = std::fopen("/dev/null", "w");  // the renderer's log lines
        std::unique_ptr<RasterImage> image(RenderSceneImage(&scene.scene, settings, false, 0));
        std::fclose(stdout);
        stdout = saved;
        return image != nullptr;
    }
};

// Mesa's side: the scene's triangles with flat normals in vertex arrays.
struct Mesa {
    SlabScene& scene;
    std::vector<GLfloat> points, normals;
    std::vector<unsigned char> memory, frame;
    void* context = nullptr;

    explicit Mesa(SlabScene& s) : scene(s)
    {
        for (int i = 0; i < scene.scene.objectCount(); ++i) {
            SceneObject* o = dynamic_cast<SceneObject*>(scene.scene.object(i));
            if (!o)
                continue;
            PolyMesh* mesh = o->mesh(1, nullptr);
            Matrix4 world = o->worldMatrix();
            for (int f = 0; f < mesh->polygonCount(); ++f) {
                const MeshFace& face = mesh->face(f);
                for (int k = 0; k + 2 < face.count; ++k) {
                    Vector3 p[3] = {world.transformPoint(mesh->point(face.vertexIndices[0])),
                                    world.transformPoint(mesh->point(face.vertexIndices[k + 1])),
                                    world.transformPoint(mesh->point(face.vertexIndices[k + 2]))};
                    Vector3 n = NormalizeVector3((p[1] - p[0]).cross(p[2] - p[0]));
                    for (const Vector3& q : p) {
                        points.insert(points.end(), {static_cast<GLfloat>(q.x), static_cast<GLfloat>(q.y),
                                                     static_cast<GLfloat>(q.z)});
                        normals.insert(normals.end(), {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y),
                                                       static_cast<GLfloat>(n.z)});
                    }
                }
            }
        }
        memory.resize(static_cast<size_t>(5760) * 3240 * 4);
        context = dmxgl::Backend().createContext(8, 24);
    }
    ~Mesa()
    {
        if (context)
            dmxgl::Backend().destroyContext(context);
    }
    int triangles() const { return static_cast<int>(points.size() / 9); }

    // One frame of w x h pixels at n x n samples: drawn at n times the size
    // and, for n > 1, averaged down.
    bool render(int w, int h, int n)
    {
        int W = w * n, H = h * n;
        dmxgl::GLBackend& gl = dmxgl::Backend();
        if (!context || !gl.makeCurrent(context, memory.data(), W, H, W))
            return false;
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        double l, r, b, t;
        scene.camera->setAspect(static_cast<double>(w) / h);
        scene.camera->frameProjection(1.0, static_cast<double>(W) / H, 0.0, 0.0, &l, &r, &b, &t);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(l, r, b, t, scene.camera->nearClip(), scene.camera->farClip());
        glMatrixMode(GL_MODELVIEW);
        Matrix4 viewMatrix = scene.camera->worldMatrix().inverse();
        glLoadMatrixd(&viewMatrix.m[0][0]);
        scene.sun->updateDirection();
        const Vector3 L = scene.sun->direction();
        const GLfloat position[4] = {static_cast<GLfloat>(L.x), static_cast<GLfloat>(L.y),
                                     static_cast<GLfloat>(L.z), 0};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glColor4f(0.9f, 0.5f, 0.1f, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glDrawArrays(GL_TRIANGLES, 0, triangles() * 3);
        glFinish();
        if (n > 1) {
            // Row by row: the n source rows of an output row summed, then divided.
            frame.resize(static_cast<size_t>(w) * h * 4);
            std::vector<int> sums(static_cast<size_t>(w) * 4);
            for (int y = 0; y < h; ++y) {
                std::fill(sums.begin(), sums.end(), 0);
                for (int j = 0; j < n; ++j) {
                    const unsigned char* row = &memory[static_cast<size_t>(y * n + j) * W * 4];
                    for (int x = 0; x < w; ++x)
                        for (int i = 0; i < n; ++i)
                            for (int c = 0; c < 4; ++c)
                                sums[x * 4 + c] += row[(x * n + i) * 4 + c];
                }
                unsigned char* out = &frame[static_cast<size_t>(y) * w * 4];
                for (int k = 0; k < w * 4; ++k)
                    out[k] = static_cast<unsigned char>((sums[k] + n * n / 2) / (n * n));
            }
        }
        gl.releaseCurrent();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::string(argv[1]) == "frames") {
        SlabScene scene;
        Ours ours(scene);
        const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), level = std::atoi(argv[4]);
        const int count = std::atoi(argv[6]);
        const bool shadows = std::atoi(argv[5]) != 0;
        std::vector<double> times;
        for (int i = 0; i < count; ++i)
            times.push_back(Ms([&] { ours.render(w, h, level, shadows); }));
        std::printf("%d x %d, level %d, shadows %s: median %.1f ms, best %.1f ms of %d\n", w, h, level,
                    shadows ? "on" : "off", Median(times), *std::min_element(times.begin(), times.end()), count);
        return 0;
    }
    // llvmpipe reads its thread count when the first context is made.
    setenv("LP_NUM_THREADS", "1", 1);
    SlabScene scene;
    for (int i = 0; i < scene.scene.objectCount(); ++i) {
        Box3 box;
        scene.scene.object(i)->localBounds(&box, 1);  // meshes built before timing
    }
    Ours ours(scene);

    // Memory: the first 1080p full-quality frame, before anything else grows the process.
    long before = PeakResidentKB();
    if (!ours.render(1920, 1080, 6, true)) {
        std::printf("software render failed\n");
        return 1;
    }
    long added = PeakResidentKB() - before;
    double rgba = 1920.0 * 1080 * 4 / 1024.0;
    std::printf("1080p frame, 3 x 3 samples, shadows: peak resident size +%ld KB = %.2f x the frame's RGBA "
                "(%.0f KB); fragment pool peak %.0f KB\n",
                added, added / rgba, rgba, FragmentPoolPeakBytes() / 1024.0);

    Mesa mesa(scene);
    bool haveMesa = mesa.render(1920, 1080, 3) && mesa.render(1920, 1080, 1);  // warm-up frames
    std::vector<double> shadowed, plain, single, big, mesa9, mesa1;
    for (int run = 0; run < kRuns; ++run) {
        shadowed.push_back(Ms([&] { ours.render(1920, 1080, 6, true); }));
        if (haveMesa)
            mesa9.push_back(Ms([&] { mesa.render(1920, 1080, 3); }));
        plain.push_back(Ms([&] { ours.render(1920, 1080, 6, false); }));
        single.push_back(Ms([&] { ours.render(1920, 1080, 1, false); }));
        if (haveMesa)
            mesa1.push_back(Ms([&] { mesa.render(1920, 1080, 1); }));
        if (run < 3)
            big.push_back(Ms([&] { ours.render(3840, 2160, 6, true); }));
    }
    double s = Median(shadowed), p = Median(plain), one = Median(single), k4 = Median(big);
    std::printf("%d triangles; medians of %d interleaved runs, one thread each\n", mesa.triangles(), kRuns);
    std::printf("software 1920 x 1080, 3 x 3 samples, shadows 512:  %7.1f ms\n", s);
    std::printf("software 1920 x 1080, 3 x 3 samples, no shadows:   %7.1f ms\n", p);
    std::printf("software 1920 x 1080, 1 sample, no shadows:        %7.1f ms\n", one);
    std::printf("software 3840 x 2160, 3 x 3 samples, shadows 512:  %7.1f ms (%.2f x the 1080p frame)\n", k4,
                k4 / s);
    if (!haveMesa) {
        std::printf("Mesa not available\n");
        return 0;
    }
    double m9 = Median(mesa9), m1 = Median(mesa1);
    std::printf("Mesa llvmpipe 5760 x 3240 lit, averaged to 1080p:  %7.1f ms\n", m9);
    std::printf("Mesa llvmpipe 1920 x 1080 lit:                     %7.1f ms\n", m1);
    std::printf("ratio software / Mesa, 3 x 3, no shadows: %.2f\n", p / m9);
    std::printf("ratio software / Mesa, 3 x 3, shadows:    %.2f\n", s / m9);
    std::printf("ratio software / Mesa, 1 x 1:             %.2f\n", one / m1);
    std::printf("ratio 4K / 1080p (software, 3 x 3, shadows): %.2f\n", k4 / s);
    return 0;
}
