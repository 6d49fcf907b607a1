// Splitting one large polygon into convex pieces, as the model readers do
// for every polygon that is not convex: a star (every second corner turns
// inward) and a comb (a sawtooth edge over a straight base), both bent out
// of their plane, of 8 to 4,096 corners.  Reports the time per polygon and
// the growth with the corner count that fits the times best.

#include <benchmark/benchmark.h>

#include <cmath>

#include "objects/MeshReshape.h"

namespace {

// A star of n corners (n even) on a wavy surface.
void Star(PolyMesh& mesh, int n)
{
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * M_PI * i / n;
        double r = i % 2 == 0 ? 1.0 : 0.6;
        mesh.addPoint(Vector3(r * std::cos(a), r * std::sin(a), 0.05 * std::sin(3.0 * a)));
    }
}

// A comb of about n corners: a base from (0, 0) to (m, 0), then teeth of
// height 2 back along the top, on a gently bent surface.
void Comb(PolyMesh& mesh, int n)
{
    int m = (n - 2) / 2;
    auto add = [&](double x, double y) { mesh.addPoint(Vector3(x, y, 0.02 * x * x / m)); };
    add(0.0, 0.0);
    add(m, 0.0);
    for (int i = m; i > 0; --i) {
        add(i, 1.0);
        add(i - 0.5, 3.0);
    }
}

void Split(benchmark::State& state, void (*shape)(PolyMesh&, int))
{
    PolyMesh source;
    shape(source, static_cast<int>(state.range(0)));
    std::vector<int> corners;
    for (int i = 0; i < source.pointCount(); ++i)
        corners.push_back(i);
    source.addPolygon(MeshFaceKind, 0, source.pointCount(), corners.data(), 0, nullptr, 0, nullptr, -1);
    long pieces = 0;
    for (auto _ : state) {
        PolyMesh target;
        ExtractConvexPolygons(source, target);
        pieces = target.polygonCount();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.SetComplexityN(state.range(0));
}

void BM_SplitStar(benchmark::State& state)
{
    Split(state, Star);
}
void BM_SplitComb(benchmark::State& state)
{
    Split(state, Comb);
}

BENCHMARK(BM_SplitStar)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SplitComb)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
