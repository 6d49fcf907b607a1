// Building extruded, bevelled objects.  First one outline of 250 to 8,000
// points (a wobbly rounded shape) with a 45-degree bevel at render quality:
// the time per outline point at each size and the ratio of the per-point
// time at 8,000 points to that at 500 (1.0 is a build in proportion to the
// points).  Then the 65 glyphs "!" to "a" of DejaVu Sans Bold with the
// defaults library's "Bevel, Medium", against three.js's 723 ms for the
// same glyphs (ExtrudeGeometry with a bevel, its best of several runs on
// this kind of machine).  Each figure is the best of several runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/render/GoldenScenes.h"

namespace {

const double kThreeJsGlyphsMs = 723.0;

double BestMs(int runs, const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// One object over an outline of n points.
struct OneOutline {
    SceneX scene{"bench"};
    ObjectX* object;

    explicit OneOutline(int n)
    {
        rendertest::RegisterClassesOnce();
        new MaterialX(&scene, "defaultMtl");
        ObjectXStyle* style = new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
        ProfileL* bevel = new ProfileL(&scene, "bevel45");
        bevel->curves()->loops.append(dmxtest::OpenRun({{0, 0}, {10, 10}, {10, 90}, {0, 100}}));
        style->setPerimProfile("bevel45");
        std::vector<Vector2> p;
        for (int i = 0; i < n; ++i) {
            double a = 2.0 * M_PI * i / n;
            double r = 300.0 * (1.0 + 0.1 * std::sin(5 * a));
            p.push_back(Vector2(r * std::cos(a), r * std::sin(a)));
        }
        ProfileI* face = new ProfileI(&scene, "face");
        face->curves()->loops.append(dmxtest::ClosedLoop(p));
        object = new ObjectX(&scene, "object");
        object->setFace("face");
        object->setStyle("defaultObjXStyle");
    }
    void build()
    {
        object->invalidate(RebuildMesh);
        object->mesh(1, nullptr);
    }
};

}  // namespace

int main()
{
    std::FILE* saved = stdout;
    std::vector<std::pair<int, double>> perPoint;
    for (int n : {250, 500, 1000, 2000, 4000, 8000}) {
        OneOutline o(n);
        stdout = std::fopen("/dev/null", "w");  // the builder's notes
        double ms = BestMs(n <= 2000 ? 7 : 3, [&] { o.build(); });
        std::fclose(stdout);
        stdout = saved;
        perPoint.push_back({n, ms * 1000.0 / n});
        std::printf("bevel build, one outline of %5d points: %8.2f ms, %6.2f us a point\n", n, ms,
                    ms * 1000.0 / n);
    }
    double at500 = perPoint[1].second, at8000 = perPoint.back().second;
    std::printf("ratio of the time a point at 8000 points to that at 500: %.2f\n", at8000 / at500);

    golden::GlyphRow row(golden::DejaVuSansBold(), 33, 65);
    if (!row.loaded) {
        std::printf("DejaVu Sans Bold glyphs: font or library not available\n");
        return 0;
    }
    stdout = std::fopen("/dev/null", "w");
    double glyphs = BestMs(5, [&] { row.build(1); });
    std::fclose(stdout);
    stdout = saved;
    std::printf(
        "65 glyphs of DejaVu Sans Bold, \"Bevel, Medium\", %ld outline points: %.1f ms (%.2f us a point)\n",
        row.points, glyphs, glyphs * 1000.0 / row.points);
    std::printf("ratio to three.js (%.0f ms): %.3f\n", kThreeJsGlyphsMs, glyphs / kThreeJsGlyphsMs);

    // The glyphs whose rings are all sound ("$", "5" and "@" have rings
    // that "Bevel, Medium" makes unsound): the sweep without the clean-up.
    std::vector<ObjectX*> sound;
    for (ObjectX* o : row.objects)
        if (std::strcmp(o->name(), "glyph36") != 0 && std::strcmp(o->name(), "glyph53") != 0 &&
            std::strcmp(o->name(), "glyph64") != 0)
            sound.push_back(o);
    stdout = std::fopen("/dev/null", "w");
    double soundMs = BestMs(20, [&] {
        for (ObjectX* o : sound) {
            o->invalidate(RebuildMesh);
            o->mesh(1, nullptr);
        }
    });
    std::fclose(stdout);
    stdout = saved;
    std::printf("the %zu of them with sound rings: %.2f ms\n", sound.size(), soundMs);
    return 0;
}
