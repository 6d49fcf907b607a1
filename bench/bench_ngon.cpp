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

#include <algorithm>
#include <cmath>
#include <random>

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

// A point of the plane z = 0 turned 0.5 about x and 0.3 about z.
Vector3 Tilted(double x, double y)
{
    double cy = std::cos(0.5) * y, z = std::sin(0.5) * y;
    return Vector3(std::cos(0.3) * x - std::sin(0.3) * cy, std::sin(0.3) * x + std::cos(0.3) * cy, z);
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

// A star of n corners at random angles, each at a random distance from 0.2
// to 1 from the middle, in a tilted plane.
void RandomStar(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * M_PI), reach(0.2, 1.0);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles)
        a = turn(random);
    std::sort(angles.begin(), angles.end());
    for (double a : angles) {
        double r = reach(random);
        corners.push_back(mesh.addPoint(Tilted(r * std::cos(a), r * std::sin(a))));
    }
}

// A comb of n / 4 teeth, each as wide as the gaps between them, whose bases,
// and whose tops, lie on one line, over a straight back, in a tilted plane.
void CombOfWideTeeth(PolyMesh& mesh, std::vector<int>& corners, int n, double width)
{
    int teeth = n / 4;
    corners.push_back(mesh.addPoint(Tilted(0, 0)));
    corners.push_back(mesh.addPoint(Tilted(2 * width * teeth, 0)));
    for (int i = teeth; i > 0; --i) {
        double x = 2.0 * width * i;
        corners.push_back(mesh.addPoint(Tilted(x - width, 10)));
        corners.push_back(mesh.addPoint(Tilted(x - 2 * width, 10)));
        if (i > 1) {
            corners.push_back(mesh.addPoint(Tilted(x - 2 * width, 1)));
            corners.push_back(mesh.addPoint(Tilted(x - 3 * width, 1)));
        }
    }
}

// The comb above with square teeth.
void CombOfTeeth(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    CombOfWideTeeth(mesh, corners, n, 1.0);
}

// The comb above with teeth 100 wide and 9 tall: the long tops of many teeth
// lie on one line, and the sweep's pieces between them have no area.
void CombOf100WideTeeth(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    CombOfWideTeeth(mesh, corners, n, 100.0);
}

// A strip n / 2 long and 1 tall whose bottom side is cut into n corners
// exactly on its line, with a notch in its top (so that it is concave), in a
// tilted plane: the corners along the side are laid aside one onto the next.
void StraightSide(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    double length = n / 2.0;
    for (int k = 0; k < n; ++k)
        corners.push_back(mesh.addPoint(Tilted(length * k / n, 0)));
    for (const Vector2& q : {Vector2(length, 0), Vector2(length, 1), Vector2(length / 2 + 1, 1),
                             Vector2(length / 2, 0.5), Vector2(length / 2 - 1, 1), Vector2(0, 1)})
        corners.push_back(mesh.addPoint(Tilted(q.x, q.y)));
}

// The comb above with its back run slantwise across the teeth: it crosses
// itself at every tooth, and its region is found by Clipper's union.
void CrossingComb(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    CombOfTeeth(mesh, corners, n);
    mesh.setPoint(corners[0], Tilted(0, 6));
}

// The comb above with the two corners of a gap near its far end moved onto
// the teeth's base line, one far out past that end and the next back near
// the start: the outline crosses teeth on its way out and back and runs the
// length of the base line the way the gaps' bottoms go, walking each of them
// twice.
void CombRunAlongAgain(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    CombOfTeeth(mesh, corners, n);
    int teeth = n / 4;
    size_t gap = 4 + 4 * static_cast<size_t>(teeth / 64);
    mesh.setPoint(corners[gap], Tilted(20.0 * teeth, 1));
    mesh.setPoint(corners[gap + 1], Tilted(0.13 * teeth, 1));
}

// A band wound three times round in a spiral: n / 2 corners out along its
// outer side and n / 2 back along its inner one, in a tilted plane.
void SpiralBand(PolyMesh& mesh, std::vector<int>& corners, int n)
{
    int m = n / 2;
    std::vector<int> inner;
    for (int i = 0; i < m; ++i) {
        double a = 6.0 * M_PI * i / m, r = 1.0 + a;
        corners.push_back(mesh.addPoint(Tilted(r * std::cos(a), r * std::sin(a))));
        inner.push_back(mesh.addPoint(Tilted((r - 0.6) * std::cos(a), (r - 0.6) * std::sin(a))));
    }
    corners.insert(corners.end(), inner.rbegin(), inner.rend());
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

// One face of the shape split, against the plane sweep of a simple star of
// as many corners (n log n) in the same run: a ratio that stays put from
// row to row is growth near n log n.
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
void BM_RandomStarAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, RandomStar);
}
void BM_CombAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, CombOfTeeth);
}
void BM_CrossingCombAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, CrossingComb);
}
void BM_CombRunAlongAgainAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, CombRunAlongAgain);
}
void BM_SpiralBandAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, SpiralBand);
}
void BM_HairsAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, StarWithHairs);
}
void BM_WideCombAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, CombOf100WideTeeth);
}
void BM_StraightSideAgainstSweep(benchmark::State& state)
{
    AgainstSweep(state, StraightSide);
}

BENCHMARK(BM_SplitStar)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SplitComb)->RangeMultiplier(2)->Range(8, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
// 1,024 to 262,144 corners: the square walks its four edges over and over;
// what it tables grows with the edges it has, not with those it walks, and
// the ratio stays put or falls from row to row (its n against the sweep's
// n log n).
BENCHMARK(BM_SquareGoneRoundAgainstSweep)->RangeMultiplier(4)->Range(1024, 262144)->Unit(benchmark::kMillisecond);
// 1,024 to 65,536 corners (the hairs: a third of them the star's).
BENCHMARK(BM_RandomStarAgainstSweep)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombAgainstSweep)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossingCombAgainstSweep)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CombRunAlongAgainAgainstSweep)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiralBandAgainstSweep)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HairsAgainstSweep)->Arg(1023)->Arg(4095)->Arg(16383)->Arg(65535)->Unit(benchmark::kMillisecond);
// 16,384 to 262,144 corners: long runs of corners on one line.
BENCHMARK(BM_WideCombAgainstSweep)->RangeMultiplier(4)->Range(16384, 262144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightSideAgainstSweep)->RangeMultiplier(4)->Range(16384, 262144)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
