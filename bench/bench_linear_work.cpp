// Work that should take time in proportion to its input, each case timed against a twin of known
// proportion in the same run, so that a cost growing with the square of the input shows as a ratio
// far from what linear work gives:
//   a  a fan of 64,000 faces on a line through one point against as many real thin triangles,
//      both imported through the OBJ model import (linear: about 1);
//   b  an OBJ face of 256,000 corners going back and forth on a line against one of 64,000
//      (linear: about 4);
//   c  a DXF grid of 40,000 squares in the plane x = 0 against the same grid in z = 0, through the
//      DXF import (linear: about 1);
//   d  the project text of a scene holding a face of 256,000 corners, written through the host
//      memory handle stream as a flatten writes it, against the import of that face alone
//      (linear: about 1 or less);
//   e  the outline edge table of a grid of 40,000 squares, each with four points of its own, in the
//      plane x = 0 against the same grid in z = 0, both seen face on (linear: about 1);
//   f  an OBJ file of 32,000 groups of one triangle each against one of 8,000, through the OBJ
//      model import, one object a group (linear: about 4).
// The files are written into a temporary folder.  Each side is the median of five runs after a
// warm-up, the two sides taking turns.  The optional arguments name the cases to run (all by
// default): bench_linear_work c d.
#include <cmath>
#include <cstdio>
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
             const char* second, const std::function<long()>& two)
{
    long counts[2] = {one(), two()};
    std::vector<double> ones, twos;
    for (int run = 0; run < kRuns; ++run) {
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
    dmxtest::TempFolder folder("dmx-bench-linear-");
    auto file = [&](const char* name) { return folder.file(name); };
    auto failed = [](const std::string& path) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    };
    if (folder.path().empty())
        return failed(folder.path());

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
        const std::string strip = file("strip-256000.obj");
        if (!WriteStrip(strip, 256000))
            return failed(strip);
        ImportScene saved;
        if (saved.import(read_obj, strip) < 0) {
            std::printf("cannot import %s\n", strip.c_str());
            return 1;
        }
        saved.scene.setWriteAll(true);
        // The text holds every corner's place, texture place and normal: several times the file's bytes.
        const double text = WriteThroughHandle(saved.scene), read = static_cast<double>(FileBytes(strip));
        char linear[128];
        std::snprintf(linear, sizeof linear,
                      "a constant, about 2 (%.1f MB of text written from a file of %.1f MB)", text / 1e6,
                      read / 1e6);
        Compare(
            "d. a face of 256,000 corners (the bytes of project text, the faces imported)", linear,
            "the project text written through a host handle", [&] { return WriteThroughHandle(saved.scene); },
            "the face imported", [&] { return Import(read_obj, strip); });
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
    return 0;
}
