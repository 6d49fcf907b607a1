// Frames of an animation: the effect loaded as the command-line host loads
// it renders frames 0 to 29 of examples/animated.qrp at 1280 x 720 in one
// instance, as a host renders a sequence.  Against a warm frame (a frame the
// instance renders again at once: everything it keeps between frames is in
// place), the time of each frame and the page faults (getrusage's minor
// faults) each frame takes: memory freed and taken anew between frames shows
// up there; then the median and the worst frame after the first against the
// warm frame.  Each warm figure is the least of three.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "tests/host/LoadedEffect.h"

namespace {

long MinorFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

int main()
{
    const std::string project = dmxtest::ReadFileText(std::string(DMX_EXAMPLES) + "/animated.qrp");
    if (project.empty() || !dmxtest::EffectLibrary::Get().entry) {
        std::printf("cannot load the effect or the example: %s\n", dmxtest::EffectLibrary::Get().error.c_str());
        return 1;
    }
    const int kFrames = 30;
    std::FILE* saved = stdout;
    stdout = std::fopen("/dev/null", "w");  // the renderer's log lines
    std::vector<double> ms;
    std::vector<long> faults;
    std::vector<double> warm;
    std::vector<unsigned char> input, output;
    bool ok = true;
    {
        dmxtest::EffectInstance instance(1280, 720);
        ok = instance.open(project) == 0;
        for (int f = 0; ok && f < kFrames; ++f) {
            const long before = MinorFaults();
            ms.push_back(bench::Ms([&] { ok = instance.renderInto(f, input, output); }));
            faults.push_back(MinorFaults() - before);
        }
        for (int f : {5, 15, 25}) {
            if (!ok)
                break;
            instance.renderInto(f, input, output);
            double least = 1e300;
            for (int k = 0; k < 3; ++k)
                least = std::min(least, bench::Ms([&] { ok = instance.renderInto(f, input, output) && ok; }));
            warm.push_back(least);
        }
    }
    std::fclose(stdout);
    stdout = saved;
    if (!ok) {
        std::printf("a frame failed to render\n");
        return 1;
    }
    const std::vector<double> later(ms.begin() + 1, ms.end());
    std::vector<double> laterFaults(faults.begin() + 1, faults.end());
    double faultSum = 0;
    for (double n : laterFaults)
        faultSum += n;
    const double warmMs = bench::Median(warm);
    std::printf("%d frames of animated.qrp at 1280 x 720, one instance\n", kFrames);
    std::printf("warm frame (rendered again):      %8.1f ms median of the least of three, frames 5, 15, 25\n",
                warmMs);
    std::printf("frame   time (ms)  / warm  page faults\n");
    for (int f = 0; f < kFrames; ++f)
        std::printf("%5d  %10.1f  %6.2f  %11ld\n", f, ms[f], ms[f] / warmMs, faults[f]);
    const auto worst = std::max_element(later.begin(), later.end());
    std::printf("frames after the first:           %8.1f ms median, %8.1f ms least, %8.1f ms worst (frame %d)\n",
                bench::Median(later), *std::min_element(later.begin(), later.end()), *worst,
                static_cast<int>(worst - later.begin()) + 1);
    std::printf("ratio later frame / warm frame:   %8.2f median, %8.2f worst\n", bench::Median(later) / warmMs,
                *worst / warmMs);
    std::printf("page faults a frame after the first: %.0f mean, %.0f median\n", faultSum / laterFaults.size(),
                bench::Median(laterFaults));
    return 0;
}
