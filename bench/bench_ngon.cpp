// Splitting one large polygon into convex pieces, as the model readers do
// for every polygon that is not convex: a star (every second corner turns
// inward) and a comb (a sawtooth edge over a straight base), both bent out
// of their plane, of 8 to 4,096 corners.  Reports the time per polygon and
// the growth with the corner count that fits the times best.  Faces that
// run over themselves (a square gone round many times, a star with a hair
// at every corner) are split in the same run as the plane sweep splits a
// simple star of as many corners: the ratio of the two is the cost of
// finding the region such a face winds round.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchTiming.h"
#include "geometry2d/PolygonTriangulate2.h"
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

// A unit square in a tilted plane gone round n / 4 times.
void SquareGoneRound(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    mesh.addPoint(Vector3(3.25, -7.5, 11));
    mesh.addPoint(Vector3(4.1710609940028851, -7.1105816576913492, 11));
    mesh.addPoint(Vector3(3.8732174173028371, -6.4061153524157577, 11.644217687237692));
    mesh.addPoint(Vector3(2.952156423299952, -6.7955336947244085, 11.644217687237692));
    for (int k = 0; k < n; ++k)
        corners.push_back(k % 4);
}

// A star of n / 3 corners, each followed by a hair: out to a point beyond
// it and straight back.
void StarWithHairs(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    int m = n / 3;
    for (int i = 0; i < m; ++i) {
        double a = 2.0 * M_PI * i / m;
        double r = i % 2 == 0 ? 1.0 : 0.6;
        int corner = mesh.addPoint(Vector3(r * std::cos(a), r * std::sin(a), 0.0));
        int tip = mesh.addPoint(Vector3(1.5 * r * std::cos(a), 1.5 * r * std::sin(a), 0.0));
        corners.insert(corners.end(), {corner, tip, corner});
    }
}

void AgainstSweep(benchmark::State& state, void (*shape)(PolyMesh&, std::vector<int>&, int))
{
    int n = static_cast<int>(state.range(0));
    PolyMesh source;
    std::vector<int> corners;
    shape(source, corners, n);
    source.addPolygon(MeshFaceKind, 0, static_cast<int>(corners.size()), corners.data(), 0, nullptr, 0, nullptr,
                      -1);
    std::vector<Vector2> star;
    for (int i = 0; i < static_cast<int>(corners.size()); ++i) {
        double a = 2.0 * M_PI * i / static_cast<double>(corners.size());
        double r = i % 2 == 0 ? 1.0 : 0.6;
        star.push_back(Vector2(r * std::cos(a), r * std::sin(a)));
    }
    std::vector<double> face, sweep;
    long pieces = 0;
    for (auto _ : state) {
        face.push_back(bench::Ms([&] {
            PolyMesh mesh(source);
            SplitConcaveFaces(mesh);
            pieces = mesh.polygonCount();
        }));
        sweep.push_back(bench::Ms([&] {
            std::vector<int> triangles;
            TriangulateOutline2(star, triangles);
            benchmark::DoNotOptimize(triangles.data());
        }));
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["face_ms"] = bench::Median(face);
    state.counters["sweep_ms"] = bench::Median(sweep);
    state.counters["ratio"] = bench::Median(face) / bench::Median(sweep);
}

void BM_SquareGoneRoundAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, SquareGoneRound);
}
void BM_HairsAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, StarWithHairs);
}

BENCHMARK(BM_SplitStar)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SplitComb)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
// The square gone round 20,000 times has 80,000 corners.
BENCHMARK(BM_SquareGoneRoundAgainstSweep)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HairsAgainstSweep)->Arg(9999)->Arg(79998)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
