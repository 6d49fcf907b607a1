// Artwork reader throughput: many paths in one item each, and many layers
// read as layers (each layer item is named against the scene's names).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "import_export/AIParser.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

// Every path is the same filled shape at the same place; with layers, each sits in a layer of its
// own, "Layer 0" up to count - 1. A failed write is only reported on stderr and the path is
// returned all the same, so the caller would then time a parse of a missing or partial file.
std::string WriteArtwork(int count, bool layers)
{
    std::string text = "%!PS-Adobe-3.0\n%%EndSetup\n0 1 1 0 k\n";
    for (int i = 0; i < count; ++i) {
        if (layers)
            text += "%AI5_BeginLayer\n(Layer " + std::to_string(i) + ") Ln\n";
        text += "0 0 m\n100 0 l\n100 50 150 100 100 100 c\n0 100 l\nf\n";
        if (layers)
            text += "%AI5_EndLayer--\n";
    }
    std::string path = dmxtest::UniqueTempPath("artwork.ai");
    if (!dmxtest::WriteFileText(path, text))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return path;
}

void ParseArtwork(benchmark::State& state, bool layers)
{
    RegisterProfileClasses();
    std::string path = WriteArtwork(static_cast<int>(state.range(0)), layers);
    // Scene and parser are made anew in each pass, so names from one parse cannot slow the next;
    // their construction and destruction are part of the time.
    for (auto _ : state) {
        SceneX scene("bench");
        AIParser parser(&scene);
        parser.setFileName(path.c_str());
        bool ok = parser.parse(layers, nullptr, false, false);
        benchmark::DoNotOptimize(ok);
    }
    // Counts paths, not parses: 10 passes over 1000 paths make 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    unlink(path.c_str());
}

void BM_ArtworkPaths(benchmark::State& state)
{
    ParseArtwork(state, false);
}
void BM_ArtworkLayers(benchmark::State& state)
{
    ParseArtwork(state, true);
}

}  // namespace

BENCHMARK(BM_ArtworkPaths)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtworkLayers)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
