// Core containers: name look-ups in a registry of scene size, and array
// growth by appends one at a time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/qrString.h"
#include "core/qrqrArray.h"

namespace {

// The names run from "object1" to "object" followed by n, all different. The longest int gives 17
// characters, well within the buffer.
std::vector<std::string> Names(int n)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    char text[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(text, sizeof text, "object%d", i + 1);
        names.push_back(text);
    }
    return names;
}

void BM_RegistryFind(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Registry registry(Registry::kDefaultBuckets);
    std::vector<std::string> names = Names(n);
    for (const std::string& name : names)
        registry.add(name.c_str(), nullptr);
    // The index goes round the names in order, so successive look-ups ask for different names, and
    // names are repeated only after all n have been asked for.
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.find(names[static_cast<std::size_t>(i)].c_str()));
        if (++i == n)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistryFind)->Arg(100)->Arg(10000)->Arg(100000);

// One item is an add, a find and a release of one name. The registry outlives the passes, and
// within a pass all 1000 names are added before the first is released.
void BM_RegistryAddRelease(benchmark::State& state)
{
    Registry registry(Registry::kDefaultBuckets);
    std::vector<std::string> names = Names(1000);
    for (auto _ : state) {
        for (const std::string& name : names)
            registry.add(name.c_str(), nullptr);
        for (const std::string& name : names)
            registry.release(registry.find(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RegistryAddRelease);

void BM_NameRefResolve(benchmark::State& state)
{
    Registry registry(Registry::kDefaultBuckets);
    // A plain int serves as the object, since only its address is handed over and the benchmark
    // never reads through it.
    int object = 0;
    NameRef ref(&registry, "cube", &object);
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.object());
}
BENCHMARK(BM_NameRefResolve);

void BM_ArrayAppendInt(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new array in each pass makes every pass pay for the growth from the start, and for
        // freeing the array at its end.
        qrqrArray<int> a(0, 10);
        for (int i = 0; i < n; ++i)
            a.append(i);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Appends in proportion to n give about the same items per second at both sizes; copying
// everything at fixed steps would make the larger one far slower.
BENCHMARK(BM_ArrayAppendInt)->Arg(1000)->Arg(1000000);

void BM_ArrayAppendString(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    qrString text("keyword");
    for (auto _ : state) {
        qrqrArray<qrString> a(0, 10);
        for (int i = 0; i < n; ++i)
            a.append(text);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayAppendString)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
