// Scene text against plain file input and output.  Makes a scene of about
// 50 MB of keyword text (outlines of many points), then times writing it
// through the scene file stream against copying the same bytes from file to
// file, and reading it back into a scene against reading the file's bytes.
// Each side is the best of nine interleaved runs (the machine may be
// shared); prints MB/s and the ratios: writing against copying, and reading
// against both copying and reading the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "tests/support/Outlines.h"
#include "tests/support/SceneText.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::Ms;

// Reads the whole file in blocks of 1 MB, writing each to out when it is open.
long long CopyBytes(const std::string& from, int out)
{
    int in = open(from.c_str(), O_RDONLY);
    if (in < 0)
        return 0;
    std::vector<char> block(1 << 20);
    long long total = 0;
    for (;;) {
        ssize_t n = read(in, block.data(), block.size());
        if (n <= 0)
            break;
        total += n;
        if (out >= 0 && write(out, block.data(), static_cast<size_t>(n)) != n)
            break;
    }
    close(in);
    return total;
}

}  // namespace

int main()
{
    RegisterMaterialClasses();
    RegisterObjectClasses();
    RegisterObjectXClasses();
    dmxtest::TempFolder folder("dmx-bench-streams-");
    std::string scenePath = folder.file("scene.txt"), copyPath = folder.file("copy.txt");

    SceneX scene("bench");
    new MaterialX(&scene, "defaultMtl");
    for (int k = 0; k < 180; ++k) {
        std::vector<Vector2> p;
        const int n = 8000;
        for (int i = 0; i < n; ++i) {
            double a = 2.0 * M_PI * i / n;
            double r = 100.0 + k + 7.0 * std::sin(9 * a);
            p.push_back(Vector2(r * std::cos(a), r * std::sin(a)));
        }
        ProfileI* face = new ProfileI(&scene, ("face" + std::to_string(k)).c_str());
        face->curves()->loops.append(dmxtest::ClosedLoop(p));
    }
    scene.setWriteAll(true);

    double best[4] = {1e300, 1e300, 1e300, 1e300};
    long long bytes = 0;
    for (int run = 0; run < 9; ++run) {
        best[0] = std::min(best[0], Ms([&] {
                               SceneFileStream stream(&scene);
                               if (stream.openOutput(scenePath.c_str()) == 0)
                                   scene.writeBlock(&stream);
                           }));
        best[1] = std::min(best[1], Ms([&] {
                               int out = open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                               bytes = CopyBytes(scenePath, out);
                               close(out);
                           }));
        best[2] = std::min(
            best[2], Ms([&] {
                SceneX read("read");
                dmxtest::SceneEntry entry(&read);
                SceneFileStream stream(&entry);
                if (stream.openInput(scenePath.c_str()) == 0 &&
                    (dmxtest::ReadCommands(stream) != 0 || read.profileCount() != scene.profileCount()))
                    std::printf("the scene text did not read back\n");
            }));
        best[3] = std::min(best[3], Ms([&] { CopyBytes(scenePath, -1); }));
    }
    double mb = bytes / 1e6;
    std::printf("scene text of %.1f MB\n", mb);
    std::printf("write through the scene stream: %7.1f ms, %7.1f MB/s\n", best[0], mb / best[0] * 1e3);
    std::printf("copy the bytes file to file:    %7.1f ms, %7.1f MB/s\n", best[1], mb / best[1] * 1e3);
    std::printf("read into a scene:              %7.1f ms, %7.1f MB/s\n", best[2], mb / best[2] * 1e3);
    std::printf("read the bytes:                 %7.1f ms, %7.1f MB/s\n", best[3], mb / best[3] * 1e3);
    std::printf("write speed / copy speed: %.2f\n", best[1] / best[0]);
    std::printf("read speed / copy speed: %.2f\n", best[1] / best[2]);
    std::printf("read speed / byte read speed: %.2f\n", best[3] / best[2]);
    return 0;
}
