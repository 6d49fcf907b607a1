// Renders frames of a project in a process of its own, with a fresh home, for the test that
// compares them with the frames of two instances in one process:
//   render_alone PROJECT WIDTHxHEIGHT FIRST-LAST OUTPUT
// The frames' pixels (a, r, g, b bytes, top row first) go one after another into OUTPUT.  Exit 0
// when every frame rendered and was written, else 1 with the reason on the error stream.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/host/LoadedEffect.h"

int main(int argc, char** argv)
{
    int width = 0, height = 0, first = 0, last = -1;
    if (argc != 5 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 ||
        std::sscanf(argv[3], "%d-%d", &first, &last) != 2 || width <= 0 || height <= 0 || last < first) {
        std::fprintf(stderr, "usage: render_alone PROJECT WIDTHxHEIGHT FIRST-LAST OUTPUT\n");
        return 1;
    }
    const std::string project = dmxtest::ReadFileText(argv[1]);
    if (project.empty()) {
        std::fprintf(stderr, "render_alone: cannot read %s\n", argv[1]);
        return 1;
    }
    // The home exists before the effect's start-up installs what it installs.
    dmxtest::TempHome home;
    if (home.path().empty()) {
        std::fprintf(stderr, "render_alone: cannot make a home folder\n");
        return 1;
    }
    const dmxtest::EffectLibrary& library = dmxtest::EffectLibrary::Get();
    if (!library.entry) {
        std::fprintf(stderr, "render_alone: %s\n", library.error.c_str());
        return 1;
    }
    dmxtest::EffectInstance instance(width, height);
    if (instance.open(project) != 0) {
        std::fprintf(stderr, "render_alone: the project did not open\n");
        return 1;
    }
    std::ofstream out(argv[4], std::ios::binary);
    for (int f = first; f <= last; ++f) {
        const std::vector<unsigned char> frame = instance.render(f);
        if (frame.empty()) {
            std::fprintf(stderr, "render_alone: frame %d did not render\n", f);
            return 1;
        }
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "render_alone: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
