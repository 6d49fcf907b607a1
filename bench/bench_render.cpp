// The full-quality software frame against Mesa.  The test scene (a slab
// with a hole standing on a ground, one directional light and an ambient
// one) is rendered at 1920 x 1080 with 3 x 3 samples a pixel, with shadow
// maps of 512 and without shadows, and at 1 x 1 sample.  The ground is a
// plain grey surface, so that both sides light the same pixels whether or
// not shadows are drawn.  Mesa's llvmpipe on one thread draws the same
// triangles from vertex arrays, depth-tested and lit by the one light, at
// 5760 x 3240 (the same 9 samples a pixel) with the 3 x 3 average down to
// 1920 x 1080 timed as part of its frame, and at 1920 x 1080 for the single
// sample; once with fixed-function lighting and once with a GLSL program
// that lights every fragment (the closer peer of a per-pixel shader).  Each
// Mesa size has its own context and memory, made and bound before the clock
// starts: a Mesa frame is its draw, finish and resolve.  Ours keeps its
// image and shadow map's memory between frames as a render view does, and
// builds the shadow map every frame.  Every side is
// warmed up by an untimed frame, the runs are interleaved, and each figure is
// the minimum (and the median) of the runs.  Also the 4K frame against the
// 1080p one, and the memory a 1080p frame adds to the process (peak
// resident size) with the fragment pool's peak.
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
#include "render/RenderBuffers.h"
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

double Least(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// The test scene with its shadow-catcher ground made a plain grey surface.
struct PlainGroundScene : SlabScene {
    PlainGroundScene()
    {
        material("grey", ColorRGBA(0.8f, 0.8f, 0.8f, 1));
        plane->setMaterial(0, "grey", true);
    }
};

// Our renderer on the scene at a size, samples a side and shadows on or off,
// keeping its buffers from frame to frame as a render view does.  The sun
// turns by a hair every frame, so that each frame with shadows builds its
// shadow map again (into the kept memory), as a frame of a moving light does.
struct Ours {
    SlabScene& scene;
    DimenRenderView view;
    RenderBuffers buffers;
    int frames = 0;

    explicit Ours(SlabScene& s) : scene(s) {}

    bool render(int w, int h, int level, bool shadows)
    {
        view.setAntiAliasLevel(level);
        view.setRenderSize(w, h);
        view.setShadowQuality(512);
        RenderSettings* settings = view.getRenderSettings();
        settings->setFlag(RenderFlagShadows, shadows);
        scene.camera->setAspect(static_cast<double>(w) / h);
        scene.sun->transform().setRotate(Vector3(-62 + (++frames % 2) * 1e-4, -30, 0));
        std::FILE* saved = stdout;
        stdout = std::fopen("/dev/null", "w");  // the renderer's log lines
        RasterImage* image = RenderSceneImage(&scene.scene, settings, false, 0, &buffers);
        std::fclose(stdout);
        stdout = saved;
        buffers.keepImage(image);
        return image != nullptr;
    }
};

// The GL 2.0 calls of the lighting program.
struct ShaderCalls {
    GLuint (*createShader)(GLenum);
    void (*shaderSource)(GLuint, GLsizei, const char* const*, const GLint*);
    void (*compileShader)(GLuint);
    void (*getShaderiv)(GLuint, GLenum, GLint*);
    GLuint (*createProgram)();
    void (*attachShader)(GLuint, GLuint);
    void (*linkProgram)(GLuint);
    void (*getProgramiv)(GLuint, GLenum, GLint*);
    void (*useProgram)(GLuint);

    template <typename F>
    static bool Get(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dmxgl::Backend().procAddress(name));
        return f != nullptr;
    }
    bool load()
    {
        return Get(createShader, "glCreateShader") && Get(shaderSource, "glShaderSource") &&
               Get(compileShader, "glCompileShader") && Get(getShaderiv, "glGetShaderiv") &&
               Get(createProgram, "glCreateProgram") && Get(attachShader, "glAttachShader") &&
               Get(linkProgram, "glLinkProgram") && Get(getProgramiv, "glGetProgramiv") &&
               Get(useProgram, "glUseProgram");
    }
};

// Diffuse light of GL's light 0 and the light model's ambient, worked out per
// fragment from the interpolated normal.
const char* const kVertexShader = "#version 120\n"
                                  "varying vec3 normal;\n"
                                  "varying vec4 color;\n"
                                  "void main() {\n"
                                  "  normal = gl_NormalMatrix * gl_Normal;\n"
                                  "  color = gl_Color;\n"
                                  "  gl_Position = ftransform();\n"
                                  "}\n";
const char* const kFragmentShader =
    "#version 120\n"
    "varying vec3 normal;\n"
    "varying vec4 color;\n"
    "void main() {\n"
    "  vec3 n = normalize(normal);\n"
    "  if (!gl_FrontFacing) n = -n;\n"
    "  float d = max(dot(n, normalize(gl_LightSource[0].position.xyz)), 0.0);\n"
    "  vec3 lit = color.rgb * (gl_LightModel.ambient.rgb + d * gl_LightSource[0].diffuse.rgb);\n"
    "  gl_FragColor = vec4(min(lit, vec3(1.0)), color.a);\n"
    "}\n";

// Mesa's side: the scene's triangles with flat normals and their material's
// colour in vertex arrays.  One context for each drawn size, with its memory.
struct Mesa {
    SlabScene& scene;
    std::vector<GLfloat> points, normals, colors;
    std::vector<unsigned char> frame;
    struct Target {
        void* context = nullptr;
        std::vector<unsigned char> memory;
        int width = 0, height = 0;
        GLuint program = 0;
    } targets[2];
    ShaderCalls calls{};
    bool haveCalls = false;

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
                MaterialX* m = o->faceMaterial(f, true);
                const ColorRGBA c = m ? m->diffuse() : ColorRGBA(1, 1, 1, 1);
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
                        colors.insert(colors.end(), {c.r, c.g, c.b, 1.0f});
                    }
                }
            }
        }
    }
    ~Mesa()
    {
        for (Target& t : targets)
            if (t.context)
                dmxgl::Backend().destroyContext(t.context);
    }
    int triangles() const { return static_cast<int>(points.size() / 9); }

    GLuint compile(const ShaderCalls& gl)
    {
        GLuint program = gl.createProgram();
        const char* const sources[2] = {kVertexShader, kFragmentShader};
        const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            GLuint shader = gl.createShader(kinds[i]);
            gl.shaderSource(shader, 1, &sources[i], nullptr);
            gl.compileShader(shader);
            GLint ok = 0;
            gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok)
                return 0;
            gl.attachShader(program, shader);
        }
        gl.linkProgram(program);
        GLint linked = 0;
        gl.getProgramiv(program, GL_LINK_STATUS, &linked);
        return linked ? program : 0;
    }

    // Makes the context of n x n samples current on its memory, made on first
    // use; outside the timed frame, as a program drawing many frames does once.
    bool bind(int w, int h, int n)
    {
        Target& t = targets[n > 1 ? 1 : 0];
        const int W = w * n, H = h * n;
        dmxgl::GLBackend& gl = dmxgl::Backend();
        if (!t.context) {
            t.context = gl.createContext(8, 24);
            t.memory.assign(static_cast<size_t>(W) * H * 4, 0);
            t.width = W;
            t.height = H;
        }
        if (!t.context || t.width != W || t.height != H || !gl.makeCurrent(t.context, t.memory.data(), W, H, W))
            return false;
        if (!haveCalls)
            haveCalls = calls.load();
        if (haveCalls && !t.program)
            t.program = compile(calls);
        return true;
    }
    bool hasProgram(int n) const { return targets[n > 1 ? 1 : 0].program != 0; }

    // One frame of w x h pixels at n x n samples on the bound context: drawn
    // at n times the size and, for n > 1, averaged down.
    void draw(int w, int h, int n, bool perFragment)
    {
        const Target& t = targets[n > 1 ? 1 : 0];
        const int W = t.width, H = t.height;
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        if (haveCalls)
            calls.useProgram(perFragment ? t.program : 0);
        double l, r, b, tp;
        scene.camera->setAspect(static_cast<double>(w) / h);
        scene.camera->frameProjection(1.0, static_cast<double>(W) / H, 0.0, 0.0, &l, &r, &b, &tp);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(l, r, b, tp, scene.camera->nearClip(), scene.camera->farClip());
        glMatrixMode(GL_MODELVIEW);
        Matrix4 viewMatrix = scene.camera->worldMatrix().inverse();
        glLoadMatrixd(&viewMatrix.m[0][0]);
        scene.sun->updateDirection();
        const Vector3 L = scene.sun->direction();
        const GLfloat position[4] = {static_cast<GLfloat>(L.x), static_cast<GLfloat>(L.y),
                                     static_cast<GLfloat>(L.z), 0};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawArrays(GL_TRIANGLES, 0, triangles() * 3);
        glFinish();
        if (n > 1) {
            // Row by row: the n source rows of an output row summed, then divided.
            frame.resize(static_cast<size_t>(w) * h * 4);
            std::vector<int> sums(static_cast<size_t>(w) * 4);
            for (int y = 0; y < h; ++y) {
                std::fill(sums.begin(), sums.end(), 0);
                for (int j = 0; j < n; ++j) {
                    const unsigned char* row = &t.memory[static_cast<size_t>(y * n + j) * W * 4];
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
    }

    // The time of one frame: bound first, then drawn under the clock; negative
    // when the context cannot be had.
    double time(int w, int h, int n, bool perFragment)
    {
        if (!bind(w, h, n) || (perFragment && !hasProgram(n)))
            return -1.0;
        return Ms([&] { draw(w, h, n, perFragment); });
    }
};

// Minimum and median of a series, and their ratios to a peer's.
void PrintRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& peer)
{
    if (peer.empty())
        return;
    std::printf("ratio software / %-46s %.2f (medians %.2f)\n", what, Least(ours) / Least(peer),
                Median(ours) / Median(peer));
}

void PrintTimes(const char* what, const std::vector<double>& v)
{
    if (!v.empty())
        std::printf("%-56s %8.1f ms least, %8.1f ms median\n", what, Least(v), Median(v));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::string(argv[1]) == "frames") {
        PlainGroundScene scene;
        Ours ours(scene);
        const int w = std::atoi(argv[2]), h = std::atoi(argv[3]), level = std::atoi(argv[4]);
        const int count = std::atoi(argv[6]);
        const bool shadows = std::atoi(argv[5]) != 0;
        std::vector<double> times;
        for (int i = 0; i < count; ++i)
            times.push_back(Ms([&] { ours.render(w, h, level, shadows); }));
        std::printf("%d x %d, level %d, shadows %s: median %.1f ms, best %.1f ms of %d\n", w, h, level,
                    shadows ? "on" : "off", Median(times), Least(times), count);
        return 0;
    }
    // llvmpipe reads its thread count when the first context is made.
    setenv("LP_NUM_THREADS", "1", 1);
    PlainGroundScene scene;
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
                added, added / rgba, rgba, ours.buffers.fragmentPool().peakBytes() / 1024.0);

    Mesa mesa(scene);
    // Warm-up frames of every kind.
    ours.render(1920, 1080, 6, false);
    ours.render(1920, 1080, 1, false);
    const bool haveMesa = mesa.time(1920, 1080, 3, false) >= 0 && mesa.time(1920, 1080, 1, false) >= 0;
    const bool haveGLSL = haveMesa && mesa.time(1920, 1080, 3, true) >= 0 && mesa.time(1920, 1080, 1, true) >= 0;
    std::vector<double> shadowed, plain, single, big, mesa9, mesa1, glsl9, glsl1;
    auto add = [](std::vector<double>& to, double ms) {
        if (ms >= 0)
            to.push_back(ms);
    };
    for (int run = 0; run < kRuns; ++run) {
        shadowed.push_back(Ms([&] { ours.render(1920, 1080, 6, true); }));
        if (haveMesa)
            add(mesa9, mesa.time(1920, 1080, 3, false));
        plain.push_back(Ms([&] { ours.render(1920, 1080, 6, false); }));
        if (haveGLSL)
            add(glsl9, mesa.time(1920, 1080, 3, true));
        single.push_back(Ms([&] { ours.render(1920, 1080, 1, false); }));
        if (haveMesa)
            add(mesa1, mesa.time(1920, 1080, 1, false));
        if (haveGLSL)
            add(glsl1, mesa.time(1920, 1080, 1, true));
        if (run < 3)
            big.push_back(Ms([&] { ours.render(3840, 2160, 6, true); }));
    }
    dmxgl::Backend().releaseCurrent();
    std::printf("%d triangles; %d interleaved runs, one thread each\n", mesa.triangles(), kRuns);
    PrintTimes("software 1920 x 1080, 3 x 3 samples, shadows 512", shadowed);
    PrintTimes("software 1920 x 1080, 3 x 3 samples, no shadows", plain);
    PrintTimes("software 1920 x 1080, 1 sample, no shadows", single);
    PrintTimes("software 3840 x 2160, 3 x 3 samples, shadows 512", big);
    std::printf("ratio 4K / 1080p (software, 3 x 3, shadows): %.2f\n", Least(big) / Least(shadowed));
    if (!haveMesa) {
        std::printf("Mesa not available\n");
        return 0;
    }
    PrintTimes("Mesa fixed-function 5760 x 3240, averaged to 1080p", mesa9);
    PrintTimes("Mesa fixed-function 1920 x 1080", mesa1);
    PrintTimes("Mesa per-fragment GLSL 5760 x 3240, averaged to 1080p", glsl9);
    PrintTimes("Mesa per-fragment GLSL 1920 x 1080", glsl1);
    if (!haveGLSL)
        std::printf("Mesa's GLSL program not available\n");
    PrintRatio("fixed-function, 3 x 3, no shadows:", plain, mesa9);
    PrintRatio("fixed-function, 3 x 3, shadows:", shadowed, mesa9);
    PrintRatio("fixed-function, 1 x 1:", single, mesa1);
    PrintRatio("per-fragment GLSL, 3 x 3, no shadows:", plain, glsl9);
    PrintRatio("per-fragment GLSL, 3 x 3, shadows:", shadowed, glsl9);
    PrintRatio("per-fragment GLSL, 1 x 1:", single, glsl1);
    return 0;
}
