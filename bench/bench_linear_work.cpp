// Work that should take time in proportion to its input, each case timed against a twin of known
// proportion in the same run, so that a cost growing with the square of the input shows as a ratio
// far from what linear work gives:
//   a  a fan of 64,000 faces on a line through one point against as many real thin triangles,
//      both imported through the OBJ model import (linear: about 1);
//   b  an OBJ face of 256,000 corners going back and forth on a line against one of 64,000
//      (linear: about 4);
//   c  a DXF grid of 40,000 squares in the plane x = 0 against the same grid in z = 0, through the
//      DXF import (linear: about 1);
//   d  the project text of a scene holding a face of 256,000 corners against one of 64,000,
//      written through the host memory handle stream as a flatten writes it (linear: about 4; a
//      handle grown by a fixed step copies what it holds at each step: about 16);
//   e  the outline edge table of a grid of 40,000 squares, each with four points of its own, in the
//      plane x = 0 against the same grid in z = 0, both seen face on (linear: about 1);
//   f  an OBJ file of 32,000 groups of one triangle each against one of 8,000, through the OBJ
//      model import, one object a group (linear: about 4);
//   g  an OBJ file of 32,000 groups of one quad each against one of 8,000 (large-inputs.py's
//      groups), imported into an empty scene through the set-up window by dmxhost's scripted user
//      as a person imports it, then OK: the CPU time and the peak memory of each dmxhost run
//      (linear: a little under 4, the run's own start being the same for both), and what each
//      object more takes;
//   h  the peak memory of the OBJ model import of 64,000 groups of one triangle each against the
//      same triangles in one group: what an object weighs beyond its faces (linear: a few KB);
//   i  the OBJ model import of a cone of 256,000 triangles round one apex against one of 64,000
//      (cone-of-n-triangles.py; linear: about 4).
// The files are written into a temporary folder.  Each side is the median of five runs after a
// warm-up (three, with no warm-up, for g, h and i), the two sides taking turns.  The peak memory
// of a side is that of a process of its own (dmxhost for g, this program run again for h), read
// when it ends, so that the two sides do not mix; g and h run first, while this program is small.
// The optional arguments name the cases to run (all by default): bench_linear_work c d.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "import_export/models/ModelFormats.h"
#include "materials/MaterialX.h"
#include "objects/EdgeTable.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneHandleStream.h"
#include "scene/SceneX.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::Median;
using bench::Ms;

const int kRuns = 5;

// Writes the lines made by add into path; false when the file cannot be written.
bool WriteText(const std::string& path, const std::function<void(std::FILE*)>& add)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    add(f);
    return std::fclose(f) == 0;
}

// Eight triangles round the origin and n faces through it: each on a line (`f 1 t 1`) or, with
// width, a real thin triangle from the origin to two points 0.01 apart on the circle.
bool WriteFan(const std::string& path, int n, bool onALine)
{
    return WriteText(path, [&](std::FILE* f) {
        std::fprintf(f, "v 0 0 0\n");
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * M_PI * i / 8;
            std::fprintf(f, "v %.6g %.6g %.6g\n", 10 * std::cos(a), 10 * std::sin(a), std::sin(3 * a));
        }
        const int points = onALine ? n : n + 8;
        for (int i = 0; i < points; ++i) {
            const double a = 2 * M_PI * (i % 8) / 8 + 1e-3 * (i / 8);
            std::fprintf(f, "v %.6g %.6g 0\n", 10 * std::cos(a), 10 * std::sin(a));
        }
        for (int i = 0; i < n; ++i) {
            if (onALine)
                std::fprintf(f, "f 1 %d 1\n", 10 + i);
            else
                std::fprintf(f, "f 1 %d %d\n", 10 + i, 18 + i);
        }
        for (int i = 0; i < 8; ++i)
            std::fprintf(f, "f 1 %d %d\n", 2 + i, 2 + (i + 1) % 8);
    });
}

// A triangle and one face of n corners going back and forth between two of its points.
bool WriteBackAndForth(const std::string& path, int n)
{
    return WriteText(path, [&](std::FILE* f) {
        std::fprintf(f, "v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\nf");
        for (int k = 0; k < n; ++k)
            std::fprintf(f, " %d", 1 + k % 2);
        std::fprintf(f, "\n");
    });
}

// One face, a strip 100 tall whose bottom side is cut into n - 2 corners on its line.
bool WriteStrip(const std::string& path, int n)
{
    return WriteText(path, [&](std::FILE* f) {
        const int m = n - 2;
        for (int i = 0; i < m; ++i)
            std::fprintf(f, "v %d 0 0\n", i);
        std::fprintf(f, "v %d 100 0\nv 0 100 0\nf", m - 1);
        for (int i = 1; i <= n; ++i)
            std::fprintf(f, " %d", i);
        std::fprintf(f, "\n");
    });
}

// A flat grid of side x side unit squares as 3DFACEs, lying in the plane x = 0 (acrossX) or z = 0.
// `groups` groups of one triangle each, every triangle with its own places.
bool WriteGroups(const std::string& path, int groups)
{
    return WriteText(path, [groups](std::FILE* f) {
        for (int i = 0; i < groups; ++i)
            std::fprintf(f, "v %d 0 0\nv %d 1 0\nv %d 0 1\n", i, i, i);
        for (int i = 0; i < groups; ++i)
            std::fprintf(f, "g G%d\nf %d %d %d\n", i, 3 * i + 1, 3 * i + 2, 3 * i + 3);
    });
}

// groups one-triangle faces with their own places, as WriteGroups writes them, all in one group.
bool WriteOneGroup(const std::string& path, int groups)
{
    return WriteText(path, [groups](std::FILE* f) {
        for (int i = 0; i < groups; ++i)
            std::fprintf(f, "v %d 0 0\nv %d 1 0\nv %d 0 1\n", i, i, i);
        std::fprintf(f, "g G0\n");
        for (int i = 0; i < groups; ++i)
            std::fprintf(f, "f %d %d %d\n", 3 * i + 1, 3 * i + 2, 3 * i + 3);
    });
}

// groups groups of one unit quad each in rows of 200, as face-planes-9's large-inputs.py writes them.
bool WriteQuadGroups(const std::string& path, int groups)
{
    return WriteText(path, [groups](std::FILE* f) {
        for (int g = 0; g < groups; ++g) {
            const double x = (g % 200) * 1.5, z = (g / 200) * 1.5;
            std::fprintf(f,
                         "g part%d\nv %.1f 0 %.1f\nv %.1f 0 %.1f\nv %.1f 0 %.1f\nv %.1f 0 %.1f\nf -4 -3 -2 -1\n",
                         g, x, z, x, z + 1, x + 1, z + 1, x + 1, z);
        }
    });
}

// A cone of n triangles round one apex, each facing its own way, as cone-of-n-triangles.py writes it.
bool WriteCone(const std::string& path, int n)
{
    return WriteText(path, [n](std::FILE* f) {
        std::fprintf(f, "v 0 2 0\n");
        for (int k = 0; k < n; ++k)
            std::fprintf(f, "v %.6f 0 %.6f\n", std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n));
        for (int k = 0; k < n; ++k)
            std::fprintf(f, "f 1 %d %d\n", 2 + (k + 1) % n, 2 + k);
    });
}

bool WriteDxfGrid(const std::string& path, int side, bool acrossX)
{
    return WriteText(path, [&](std::FILE* f) {
        std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
                std::fprintf(f, "0\n3DFACE\n8\ngrid\n");
                for (int k = 0; k < 4; ++k) {
                    const double u = corners[k][0], v = corners[k][1];
                    const double place[3] = {acrossX ? 0.0 : u, acrossX ? u : v, acrossX ? v : 0.0};
                    for (int axis = 0; axis < 3; ++axis)
                        std::fprintf(f, "%d\n%.6f\n", 10 * (axis + 1) + k, place[axis]);
                }
            }
        std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
    });
}

// A grid of side x side unit squares, each with four points of its own as a DXF file gives them,
// lying in the plane x = 0 (acrossX) or z = 0; seen gets the grid as seen face on.
void MakeSeparateSquares(PolyMesh& mesh, qrqrArray<Vector3>& seen, int side, bool acrossX)
{
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            int face[4];
            for (int k = 0; k < 4; ++k) {
                const double u = corners[k][0], v = corners[k][1];
                face[k] = mesh.addPoint(acrossX ? Vector3(0, u, v) : Vector3(u, v, 0));
                seen.append(Vector3(u, v, 0));
            }
            mesh.addPolygon(MeshFaceKind, 0, 4, face, 0, nullptr, 0, nullptr, -1);
        }
}

// The bytes of the file, or 0.
long FileBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long bytes = std::ftell(f);
    std::fclose(f);
    return bytes < 0 ? 0 : bytes;
}

using Reader = int (*)(const char*, SceneNode*, SceneItemList&);

// A scene as a model import finds it.
struct ImportScene {
    SceneX scene{"import"};
    SceneItemList created{0, 10};

    ImportScene()
    {
        new MaterialX(&scene, "defaultMtl");
        new ObjectXStyle(&scene, "defaultObjXStyle", StyleAllParts);
    }

    // Faces of the objects the reader made, or -1 when it failed.
    long import(Reader read, const std::string& path)
    {
        if (read(path.c_str(), scene.root(), created) != 0)
            return -1;
        long faces = 0;
        for (int i = 0; i < created.count(); ++i)
            faces += static_cast<ObjectP*>(created.item(i))->polyMesh().polygonCount();
        return faces;
    }
};

long Import(Reader read, const std::string& path)
{
    ImportScene import;
    return import.import(read, path);
}

// The scene's project text written through the host memory handle stream into a handle of a
// flatten's first size; the bytes written.
long WriteThroughHandle(SceneX& scene)
{
    PF_Handle handle = HostNewHandle(50000);
    long used = -1;
    if (handle) {
        SceneHandleStream stream(&scene);
        stream.attachOutput(handle, 8);
        if (scene.writeBlock(&stream) == 0 && stream.endStream() == 0)
            used = stream.bytesUsed();
    }
    HostDisposeHandle(handle);
    return used;
}

// Runs both sides in turn, after a warm-up, and prints their medians, their ratio and what
// linear work gives.
void Compare(const char* title, const std::string& linear, const char* first, const std::function<long()>& one,
             const char* second, const std::function<long()>& two, int runs = kRuns, bool warmUp = true)
{
    long counts[2] = {-1, -1};
    if (warmUp) {
        counts[0] = one();
        counts[1] = two();
    }
    std::vector<double> ones, twos;
    for (int run = 0; run < runs; ++run) {
        ones.push_back(Ms([&] { counts[0] = one(); }));
        twos.push_back(Ms([&] { counts[1] = two(); }));
    }
    const double a = Median(ones), b = Median(twos);
    std::printf("%s\n", title);
    std::printf("  %-52s %10.1f ms (%ld)\n", first, a, counts[0]);
    std::printf("  %-52s %10.1f ms (%ld)\n", second, b, counts[1]);
    std::printf("  ratio %.2f; linear work gives %s\n", b > 0 ? a / b : 0.0, linear.c_str());
    std::fflush(stdout);
}

// What a process of its own used, read from the kernel when it ended.
struct ChildUse {
    bool ok = false;        // it ran and ended with 0
    double cpuSeconds = 0;  // user and system time
    double peakKb = 0;      // the peak of its resident memory
};

// Runs the program (argv[0] a path) as a process of its own in folder dir (none: this one's),
// with HOME and the user folders there when home is set, its output into log; waits for it.  The
// process is spawned, not forked: a forked copy of this program would count this program's memory
// in its own peak.
ChildUse RunProcess(const std::vector<std::string>& argv, const std::string& dir, bool home,
                    const std::string& log)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const bool user = entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                          entry.rfind("XDG_DOCUMENTS_DIR=", 0) == 0;
        if (!home || !user)
            env.push_back(entry);
    }
    if (home) {
        env.push_back("HOME=" + dir);
        env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
        env.push_back("XDG_DOCUMENTS_DIR=" + dir + "/Documents");
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::fflush(stdout);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    struct rusage use {};
    if (wait4(pid, &status, 0, &use) != pid)
        return {};
    ChildUse u;
    u.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    u.cpuSeconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    u.peakKb = static_cast<double>(use.ru_maxrss);  // kilobytes on Linux
    return u;
}

// The path of this program, to run it again for a side of its own.
std::string ThisProgram()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// Runs each side n times in turns in processes of their own; the medians of each side's CPU time
// and peak memory, or false when a run failed (its log named).
bool CompareProcesses(int n, const std::function<ChildUse()>& one, const std::function<ChildUse()>& two,
                      ChildUse& first, ChildUse& second)
{
    std::vector<double> cpu[2], peak[2];
    for (int run = 0; run < n; ++run) {
        for (int side = 0; side < 2; ++side) {
            const ChildUse u = side == 0 ? one() : two();
            if (!u.ok)
                return false;
            cpu[side].push_back(u.cpuSeconds);
            peak[side].push_back(u.peakKb);
        }
    }
    first = {true, Median(cpu[0]), Median(peak[0])};
    second = {true, Median(cpu[1]), Median(peak[1])};
    return true;
}

// The work of a side run as a process of its own (bench_linear_work --child import FILE): the OBJ
// model import of the file into an empty scene; 0 when it made faces.
int ChildMain(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[2], "import") == 0) {
        ImportScene import;
        const long faces = import.import(read_obj, argv[3]);
        std::printf("%ld faces in %d objects\n", faces, import.created.count());
        return faces > 0 ? 0 : 1;
    }
    return 2;
}

bool Wanted(int argc, char** argv, const char* name)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterMaterialClasses();
    RegisterObjectClasses();
    RegisterObjectXClasses();
    dmxwin::AnswerMessageBoxesUnseen(true);
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return ChildMain(argc, argv);
    dmxtest::TempFolder folder("dmx-bench-linear-");
    auto file = [&](const std::string& name) { return folder.file(name); };
    auto failed = [](const std::string& path) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    };
    if (folder.path().empty())
        return failed(folder.path());

    // The cases measured in processes of their own run first, while this program is small: the
    // peak the kernel gives for a process counts the peak of the program that started it.
    if (Wanted(argc, argv, "g")) {
#ifdef DMXHOST_PATH
        const int sizes[2] = {32000, 8000};
        for (int size : sizes) {
            const std::string name = "groups-" + std::to_string(size);
            if (!WriteQuadGroups(file(name + ".obj"), size) || !WriteText(file(name + ".txt"), [&](std::FILE* f) {
                    // The object tab, its "New Object" menu, "Import 3D Model...", the file, then OK.
                    std::fprintf(f,
                                 "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                                 "answer 1 file \"%s.obj\"\nwait 300\nclick 343 586\n",
                                 name.c_str());
                }))
                return failed(file(name + ".obj"));
        }
        auto window = [&](int size) {
            const std::string name = "groups-" + std::to_string(size);
            ChildUse u = RunProcess({DMXHOST_PATH, "--quiet", "--project", DMX_EMPTY_PROJECT, "--script",
                                     name + ".txt", "event", "draw", "event", "open-setup"},
                                    folder.path(), true, file(name + ".log"));
            // Every scripted step found its target.
            std::FILE* log = std::fopen(file(name + ".log").c_str(), "r");
            char line[512];
            while (u.ok && log && std::fgets(line, sizeof line, log))
                if (std::strstr(line, "dmxwin:"))
                    u.ok = false;
            if (log)
                std::fclose(log);
            if (!u.ok)
                std::printf("  dmxhost failed: %s\n", file(name + ".log").c_str());
            return u;
        };
        ChildUse more, fewer;
        if (!CompareProcesses(
                3, [&] { return window(32000); }, [&] { return window(8000); }, more, fewer))
            return 1;
        std::printf("g. an OBJ file of one quad a group, imported through the set-up window by dmxhost (CPU time, "
                    "peak memory of the run)\n");
        std::printf("  %-34s %8.2f s %10.0f MB\n", "32,000 groups", more.cpuSeconds, more.peakKb / 1024);
        std::printf("  %-34s %8.2f s %10.0f MB\n", "8,000 groups", fewer.cpuSeconds, fewer.peakKb / 1024);
        std::printf("  ratio %.2f in time, %.2f in peak memory; linear work gives a little under 4\n",
                    more.cpuSeconds / fewer.cpuSeconds, more.peakKb / fewer.peakKb);
        std::printf("  each object more: %.2f ms, %.1f KB\n", 1000 * (more.cpuSeconds - fewer.cpuSeconds) / 24000,
                    (more.peakKb - fewer.peakKb) / 24000);
        std::fflush(stdout);
#else
        std::printf("g. skipped: built without dmxhost\n");
#endif
    }
    if (Wanted(argc, argv, "h")) {
        const std::string groups = file("triangles-64000-groups.obj"), one = file("triangles-64000-one-group.obj");
        if (!WriteGroups(groups, 64000) || !WriteOneGroup(one, 64000))
            return failed(groups);
        const std::string self = ThisProgram();
        auto reader = [&](const std::string& path) {
            const ChildUse u = RunProcess({self, "--child", "import", path}, "", false, path + ".log");
            if (!u.ok)
                std::printf("  the import failed: %s.log\n", path.c_str());
            return u;
        };
        ChildUse apart, together;
        if (!CompareProcesses(
                3, [&] { return reader(groups); }, [&] { return reader(one); }, apart, together))
            return 1;
        std::printf("h. OBJ model import, the peak memory of 64,000 triangles, each with its own three points\n");
        std::printf("  %-34s %10.1f MB\n", "each in a group of its own", apart.peakKb / 1024);
        std::printf("  %-34s %10.1f MB\n", "all in one group", together.peakKb / 1024);
        std::printf("  ratio %.2f; each object weighs %.2f KB beyond its faces (linear: a few KB)\n",
                    apart.peakKb / together.peakKb, (apart.peakKb - together.peakKb) / 64000);
        std::fflush(stdout);
    }
    if (Wanted(argc, argv, "a")) {
        const std::string line = file("fan-on-a-line.obj"), thin = file("fan-thin.obj");
        if (!WriteFan(line, 64000, true) || !WriteFan(thin, 64000, false))
            return failed(line);
        Compare(
            "a. OBJ model import, 64,000 faces through one point (the faces made in brackets)", "about 1",
            "on a line (f 1 t 1)", [&] { return Import(read_obj, line); }, "real thin triangles",
            [&] { return Import(read_obj, thin); });
    }
    if (Wanted(argc, argv, "b")) {
        const std::string longer = file("back-and-forth-256000.obj"), shorter = file("back-and-forth-64000.obj");
        if (!WriteBackAndForth(longer, 256000) || !WriteBackAndForth(shorter, 64000))
            return failed(longer);
        Compare(
            "b. OBJ model import, a face going back and forth on a line", "about 4", "256,000 corners",
            [&] { return Import(read_obj, longer); }, "64,000 corners", [&] { return Import(read_obj, shorter); });
    }
    if (Wanted(argc, argv, "c")) {
        const std::string side = file("grid-x-0.dxf"), top = file("grid-z-0.dxf");
        if (!WriteDxfGrid(side, 200, true) || !WriteDxfGrid(top, 200, false))
            return failed(side);
        Compare(
            "c. DXF import, a grid of 200 x 200 squares", "about 1", "in the plane x = 0",
            [&] { return Import(read_dxf, side); }, "in the plane z = 0", [&] { return Import(read_dxf, top); });
    }
    if (Wanted(argc, argv, "d")) {
        const std::string longer = file("strip-256000.obj"), shorter = file("strip-64000.obj");
        if (!WriteStrip(longer, 256000) || !WriteStrip(shorter, 64000))
            return failed(longer);
        ImportScene large, small;
        if (large.import(read_obj, longer) < 0 || small.import(read_obj, shorter) < 0) {
            std::printf("cannot import %s\n", longer.c_str());
            return 1;
        }
        large.scene.setWriteAll(true);
        small.scene.setWriteAll(true);
        // The text holds every corner's place, texture place and normal: several times the file's bytes.
        char title[200];
        std::snprintf(title, sizeof title,
                      "d. the project text of a face, written through a host handle (the bytes in brackets: "
                      "%.1f MB from a file of %.1f MB)",
                      static_cast<double>(WriteThroughHandle(large.scene)) / 1e6,
                      static_cast<double>(FileBytes(longer)) / 1e6);
        Compare(
            title, "about 4 (a handle grown by a fixed step: about 16)", "256,000 corners",
            [&] { return WriteThroughHandle(large.scene); }, "64,000 corners",
            [&] { return WriteThroughHandle(small.scene); });
    }
    if (Wanted(argc, argv, "e")) {
        PolyMesh side, top;
        qrqrArray<Vector3> sideSeen(0, 10), topSeen(0, 10);
        MakeSeparateSquares(side, sideSeen, 200, true);
        MakeSeparateSquares(top, topSeen, 200, false);
        EdgeTable table(4096);  // as an object holds it
        auto edges = [&](const PolyMesh& mesh, const qrqrArray<Vector3>& seen) {
            table.build(mesh, seen);
            return static_cast<long>(table.edgeCount());
        };
        Compare(
            "e. outline edge table, a grid of 200 x 200 squares (the outline edges left)", "about 1",
            "in the plane x = 0", [&] { return edges(side, sideSeen); }, "in the plane z = 0",
            [&] { return edges(top, topSeen); });
    }
    if (Wanted(argc, argv, "f")) {
        const std::string more = file("groups-32000.obj"), fewer = file("groups-8000.obj");
        if (!WriteGroups(more, 32000) || !WriteGroups(fewer, 8000))
            return failed(more);
        Compare(
            "f. OBJ model import, one triangle a group (the faces made in brackets)", "about 4", "32,000 groups",
            [&] { return Import(read_obj, more); }, "8,000 groups", [&] { return Import(read_obj, fewer); });
    }
    if (Wanted(argc, argv, "i")) {
        const std::string larger = file("cone-256000.obj"), smaller = file("cone-64000.obj");
        if (!WriteCone(larger, 256000) || !WriteCone(smaller, 64000))
            return failed(larger);
        Compare(
            "i. OBJ model import, a cone of triangles round one apex (the faces made in brackets)", "about 4",
            "256,000 triangles", [&] { return Import(read_obj, larger); }, "64,000 triangles",
            [&] { return Import(read_obj, smaller); }, 3, false);
    }
    return 0;
}
