// Building extruded, bevelled objects from letter-like outlines: 26 outlines
// with counters (a few thousand points in all), a closed default style with
// a 45-degree bevel, at preview and at render quality.  Reports the time per
// outline point.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"

namespace {

// A wobbly rounded outline of n points, clockwise when asked (for counters).
std::vector<Vector2> Blob(double cx, double cy, double rx, double ry, int n, double wobble, int lobes,
                          bool clockwise)
{
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        // Negating the angle reverses the winding; dividing by n stops one step short of a full
        // turn, so the first point is not repeated.
        double a = 2.0 * M_PI * i / n * (clockwise ? -1.0 : 1.0);
        double r = 1.0 + wobble * std::sin(lobes * a);
        p.push_back(Vector2(cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)));
    }
    return p;
}

// The constructor fills the scene once, linking faces, style and bevel by name, and points sums
// outer and counter points as the divisor for the timing.
struct Letters {
    SceneX scene{"bench"};
    std::vector<ObjectX*> objects;
    long points = 0;

    Letters()
    {
        RegisterMaterialClasses();
        RegisterObjectClasses();
        RegisterObjectXClasses();
        new MaterialX(&scene, "defaultMtl");
        ObjectXStyle* style = new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
        ProfileL* bevel = new ProfileL(&scene, "bevel45");
        // The first and last segments move 10 in both x and y, which gives the 45-degree bevels;
        // the middle one runs straight from 10 to 90.
        bevel->curves()->loops.append(dmxtest::OpenRun({{0, 0}, {10, 10}, {10, 90}, {0, 100}}));
        style->setPerimProfile("bevel45");
        for (int k = 0; k < 26; ++k) {
            ProfileI* face = new ProfileI(&scene, ("letter" + std::to_string(k)).c_str());
            int n = 60 + 4 * k;
            // An outline reaches at most 45 * 1.08 = 48.6 from its centre, so a spacing of 120
            // keeps neighbours apart.
            double x = 120.0 * k;
            face->curves()->loops.append(dmxtest::ClosedLoop(Blob(x, 0, 45, 70, n, 0.08, 3 + k % 5, false)));
            points += n;
            // Every third letter (k = 2, 5, ... 23) stays solid, leaving 18 of the 26 with a
            // counter.
            if (k % 3 != 2) {
                int m = n / 2;
                face->curves()->loops.append(dmxtest::ClosedLoop(Blob(x, 10, 18, 30, m, 0.05, 2 + k % 3, true)));
                points += m;
            }
            ObjectX* o = new ObjectX(&scene, ("object" + std::to_string(k)).c_str());
            o->setFace(face->name());
            o->setStyle("defaultObjXStyle");
            objects.push_back(o);
        }
    }
};

void BuildLetters(benchmark::State& state)
{
    int quality = static_cast<int>(state.range(0));
    // Built ahead of the loop, so scene setup is not timed.
    std::unique_ptr<Letters> letters(new Letters());
    for (auto _ : state) {
        for (ObjectX* o : letters->objects) {
            // Asks for a rebuild each time, so that an iteration does not just get the mesh of the
            // one before.
            o->invalidate(RebuildMesh);
            benchmark::DoNotOptimize(o->mesh(quality, nullptr));
        }
    }
    state.counters["outline points"] = static_cast<double>(letters->points);
    // Rate and invert together give elapsed seconds divided by points times iterations: 3850
    // points over 10 iterations in 0.77 s is 20 microseconds a point.
    state.counters["time per point"] = benchmark::Counter(
        static_cast<double>(letters->points) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BuildLetters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
