// dmxhost as a person runs it.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class Dmxhost : public DmxhostFolderTest {
protected:
    Dmxhost() : DmxhostFolderTest("dmxtool") {}

    void SetUp() override
    {
        DmxhostFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        std::ifstream artwork(std::string(DMX_TEST_DATA) + "/artwork/three-paths.ai", std::ios::binary);
        std::ofstream(dir + "/x.ai", std::ios::binary) << artwork.rdbuf();
    }

    std::string Read(const std::string& name) { return ReadPath(dir + "/" + name); }

    // Writes the sphere project with the image file (in the folder) as the colour map of its
    // ball's material (or, with onDefault, of the scene's default material, the ball having no
    // material of its own); false when the project is not as expected.
    bool WriteSphereWithColourMap(const std::string& project, const std::string& image, bool onDefault = false)
    {
        std::string text = ReadPath(DMX_TEST_DATA "/host/sphere.qrp");
        if (onDefault) {
            // No material of its own: each slot names a material the scene does not have, so
            // every face is drawn with the scene's default material.
            const size_t own = text.find("   material 0 \"Demo Red\"\n");
            if (own == std::string::npos)
                return false;
            std::string slots;
            for (int slot = 0; slot < 6; ++slot)
                slots += "   material " + std::to_string(slot) + " \"Gone\"\n";
            text.replace(own, 25, slots);
        }
        const std::string material = onDefault ? "defaultMtl" : "Demo Red";
        const size_t red = text.find("  begin MaterialX\n\n   name \"" + material + "\"");
        if (red == std::string::npos)
            return false;
        const std::string files = "  begin ImageFile\n   name \"mapFile\"\n   image \"" + dir + "/" + image +
                                  "\"\n  end ImageFile\n"
                                  "  begin ImageMap\n   name \"map\"\n   imageFile \"mapFile\"\n  end ImageMap\n";
        text.insert(red, files);
        const size_t flag = text.find("   colorMapFlag 0\n", red + files.size());
        if (flag == std::string::npos)
            return false;
        text.replace(flag, 18, "   colorMapFlag 1\n   colorMap \"map\"\n");
        std::ofstream(dir + "/" + project, std::ios::binary) << text;
        return true;
    }
};

TEST_F(Dmxhost, SetupFlattenResetupAndSetdown)
{
    std::string out;
    ASSERT_EQ(Run("--help", &out), 0);
    EXPECT_NE(out.find("usage: dmxhost"), std::string::npos);

    ASSERT_EQ(Run("--artwork x.ai setup flatten a.flat setdown", &out), 0) << out;
    EXPECT_NE(out.find("sequence setup: result 0"), std::string::npos) << out;
    EXPECT_NE(out.find("sequence flatten: result 0"), std::string::npos) << out;
    std::string a = Read("a.flat");
    ASSERT_GT(a.size(), 8u);
    EXPECT_EQ(a.substr(0, 4), "FLAT");
    uint32_t size = static_cast<unsigned char>(a[4]) | (static_cast<unsigned char>(a[5]) << 8) |
                    (static_cast<unsigned char>(a[6]) << 16) |
                    (static_cast<uint32_t>(static_cast<unsigned char>(a[7])) << 24);
    EXPECT_EQ(size, a.size());

    ASSERT_EQ(Run("resetup a.flat flatten b.flat setdown", &out), 0) << out;
    EXPECT_EQ(Read("b.flat").substr(8), a.substr(8));

    // Flatten and resetup in one run hands the live instance back.
    ASSERT_EQ(Run("--artwork x.ai setup flatten a.flat resetup setdown", &out), 0) << out;
    size_t line = out.find("sequence resetup: result 0");
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_NE(out.substr(line, out.find('\n', line) - line).find("sequence data LIVE"), std::string::npos) << out;

    // Project text wrapped as the host holds it.
    std::ofstream(dir + "/p.qrp") << a.substr(8, a.find('\0', 8) - 8);
    ASSERT_EQ(Run("--project p.qrp resetup flatten c.flat setdown", &out), 0) << out;
    EXPECT_EQ(Read("c.flat").substr(8), a.substr(8));
}

TEST_F(Dmxhost, FailuresAreExplained)
{
    std::string out;
    EXPECT_NE(Run("setup setdown", &out), 0);
    EXPECT_NE(out.find("sequence setup: result 512"), std::string::npos) << out;
    EXPECT_NE(out.find("no artwork was chosen"), std::string::npos) << out;
    EXPECT_NE(out.find("--artwork"), std::string::npos);

    EXPECT_NE(Run("resetup missing.flat setdown", &out), 0);
    EXPECT_NE(out.find("cannot read missing.flat"), std::string::npos) << out;

    std::ofstream(dir + "/bad.flat") << "NOPE";
    EXPECT_NE(Run("resetup bad.flat setdown", &out), 0);
    EXPECT_NE(out.find("is not flat project data"), std::string::npos) << out;

    EXPECT_NE(Run("--version x setup", &out), 0);
    EXPECT_NE(Run("dance", &out), 0);
    EXPECT_NE(out.find("unknown option or step"), std::string::npos);

    // A flat file whose text is damaged: the effect falls back to a new document
    // and says so, and the run ends with status 1 naming the command.
    std::string junk = std::string("FLAT\x28\x00\x00\x00", 8) + "begin begin begin end end\n" +
                       std::string(6, '\0');
    std::ofstream(dir + "/junk.flat", std::ios::binary) << junk;
    // The flatten after it keeps the new document under the failed run's name only.
    EXPECT_EQ(Run("resetup junk.flat flatten j.flat setdown", &out), 1) << out;
    EXPECT_EQ(Read("j.failed.flat").substr(0, 4), "FLAT");
    EXPECT_FALSE(std::ifstream(dir + "/j.flat"));
    EXPECT_NE(out.find("dmxhost: exit status 1: sequence resetup reported"), std::string::npos) << out;
}

// Damaged and empty inputs made from the demo's own flat file: each ends with
// a message and a status that is not 0.
TEST_F(Dmxhost, DamagedInputsEndWithAMessageAndStatus)
{
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" DMX_TEST_DATA
                  "/../../examples/demo.qrp' resetup flatten demo.flat setdown",
                  &out),
              0)
        << out;
    const std::string flat = Read("demo.flat");
    ASSERT_GT(flat.size(), 1000u);
    auto withSize = [](std::string bytes) {
        for (int k = 0; k < 4; ++k)
            bytes[4 + k] = static_cast<char>((bytes.size() >> (8 * k)) & 0xff);
        return bytes;
    };
    // Bytes flipped at a record's start; 200 bytes flipped through the text; the first half.
    std::string flipped = flat;
    size_t record = flat.find("begin ", flat.size() / 2);
    ASSERT_NE(record, std::string::npos);
    for (size_t k = record; k < record + 6; ++k)
        flipped[k] = static_cast<char>(flipped[k] ^ 0x5a);
    std::string scattered = flat;
    for (size_t k = 0; k < 200; ++k) {
        size_t at = 8 + (k * 7919) % (flat.size() - 9);
        scattered[at] = static_cast<char>(scattered[at] ^ (1 << (k % 7)));
    }
    std::string badSize = flat;
    badSize[4] = static_cast<char>(badSize[4] + 3);
    std::ofstream(dir + "/flipped.flat", std::ios::binary) << flipped;
    std::ofstream(dir + "/scattered.flat", std::ios::binary) << scattered;
    std::ofstream(dir + "/half.flat", std::ios::binary) << withSize(flat.substr(0, flat.size() / 2));
    std::ofstream(dir + "/size.flat", std::ios::binary) << badSize;
    std::ofstream(dir + "/empty.qrp") << "";
    std::ofstream(dir + "/text.qrp", std::ios::binary) << flat.substr(8, flat.find('\0', 8) - 8);
    std::ifstream logo(DMX_TEST_DATA "/../../examples/logo.ai", std::ios::binary);
    std::string ai((std::istreambuf_iterator<char>(logo)), std::istreambuf_iterator<char>());
    ASSERT_GT(ai.size(), 100u);
    std::ofstream(dir + "/half.ai", std::ios::binary) << ai.substr(0, ai.size() / 2);
    std::ofstream(dir + "/png.ai", std::ios::binary) << "\x89PNG\r\n\x1a\n" + std::string(40, '\0');
    std::ofstream(dir + "/empty.ai") << "";
    // The demo cut inside its first light (no "end SceneX"); a flat file cut there whose size
    // gives what it holds.
    const std::string demo = ReadPath(DMX_TEST_DATA "/../../examples/demo.qrp");
    size_t line700 = 0;
    for (int line = 0; line < 700; ++line)
        line700 = demo.find('\n', line700) + 1;
    std::ofstream(dir + "/cut.qrp", std::ios::binary) << demo.substr(0, line700);
    const size_t light = flat.find("begin LightX");
    ASSERT_NE(light, std::string::npos);
    const std::string cutFlat = withSize(flat.substr(0, flat.find('\n', light + 200) + 1));
    std::ofstream(dir + "/cut.flat", std::ios::binary) << cutFlat;
    // A JPEG of ImageMagick's cut at 3,000 bytes: as the input layer, and as the colour map of
    // the ball's material.
    ASSERT_EQ(Shell("convert -seed 4 -size 640x480 plasma:fractal -quality 90 full.jpg && "
                    "head -c 3000 full.jpg > cut.jpg",
                    &out),
              0)
        << out;
    ASSERT_TRUE(WriteSphereWithColourMap("map.qrp", "cut.jpg"));
    // Debian's DejaVu Sans Bold cut to its first 4,000 bytes under a system folder of its own,
    // chosen in the text dialog for "Hello".
    ASSERT_EQ(Shell("mkdir -p root/fonts/truetype/dejavu && head -c 4000 "
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf > root/fonts/truetype/dejavu/"
                    "DejaVuSans-Bold.ttf",
                    &out),
              0)
        << out;
    std::ofstream(dir + "/hello.txt")
        << "click 136 423\nclick 129 448\nchoose \"Create Text Object...\"\nwait 300\n"
           "click 208 136\nchoose \"DejaVu Sans\" \"Bold\"\nclick 300 300\n"
           "type \"Hello\"\nwait 300\nclick 818 137\nanswer 1\nwait 500\nclick 343 586\n";

    struct Case {
        std::string args, message;
        int status;
        std::string before = "";  // what the command line starts with (a setting, a limit)
    } cases[] = {
        {"resetup flipped.flat render --size 32x24 --out x.png", "Error processing scene command <<", 1},
        {"resetup scattered.flat render --size 32x24 --out x.png", "scene", 1},
        {"resetup half.flat render --size 32x24 --out x.png", "Warning: Recovering from scene data error", 1},
        {"resetup size.flat render --size 32x24 --out x.png", "size.flat is damaged: its header gives", 2},
        {"--project empty.qrp render --size 32x24 --out x.png", "empty.qrp is empty", 2},
        {"--project half.ai render --size 32x24 --out x.png", "half.ai is Illustrator artwork, not project text",
         2},
        {"--artwork half.ai render --size 32x24 --out x.png", "the file seems cut off", 1},
        {"--artwork png.ai setup setdown", "png.ai is not Illustrator artwork", 2},
        {"--artwork empty.ai setup setdown", "empty.ai is empty", 2},
        {"--artwork missing.ai setup setdown", "cannot read missing.ai: No such file or directory", 2},
        {"--flat missing.flat render", "cannot read missing.flat: No such file or directory", 2},
        {"--flat text.qrp render", "is not flat project data", 2},
        // The byte counts from the scene text's start: the project file's own, or after a flat file's
        // tag and size.
        {"--project cut.qrp render --size 32x24 --out x.png",
         "the project's scene text is cut: it ends at byte " + std::to_string(line700) + " inside", 1},
        {"resetup cut.flat render --size 32x24 --out x.png",
         "the project's scene text is cut: it ends at byte " + std::to_string(cutFlat.size() - 8) + " inside", 1},
        {"--project '" DMX_TEST_DATA "/../../examples/demo.qrp' render --input cut.jpg --out x.png",
         "cannot read cut.jpg: not a readable JPEG image (it is damaged, cut short", 2},
        {"--project map.qrp render --size 64x48 --out x.png",
         "frame 0 was rendered without a map: The image file \"" + dir + "/cut.jpg\" cannot be read", 1},
        {"--project '" DMX_TEST_DATA "/text_dialog_empty.qrp' --script hello.txt dialog render --size 64x48 "
         "--out x.png",
         "The font \"DejaVu Sans Bold\" is damaged (file \"" + dir +
             "/root/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\"): ",
         1, "SystemRoot='" + dir + "/root'"},
        // A frame whose memory the address space cannot hold is refused before it renders.
        {"--project '" DMX_TEST_DATA "/../../examples/demo.qrp' render --size 12000x12000 --out x.png",
         "a 12000 x 12000 frame needs about 1.1 GB of memory", 2, "prlimit --as=1000000000"},
    };
    for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow memory does not run under an address-space limit.
        if (c.before.compare(0, 8, "prlimit ") == 0)
            continue;
#endif
        std::remove((dir + "/x.png").c_str());
        EXPECT_EQ(Shell(c.before + " '" DMXHOST_PATH "' --quiet " + c.args, &out), c.status) << c.args << "\n"
                                                                                             << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
        if (c.status == 1) {
            EXPECT_NE(out.find("dmxhost: exit status 1: "), std::string::npos) << c.args << "\n" << out;
        }
        // No picture is left under the name asked for.
        EXPECT_FALSE(std::ifstream(dir + "/x.png").good()) << c.args << "\n" << out;
        EXPECT_FALSE(std::ifstream(dir + "/x.png.part").good()) << c.args << "\n" << out;
    }
    // A project whose scene holds nothing to draw renders an empty frame and says so.
    std::ofstream(dir + "/nothing.qrp") << "begin SceneX\nend SceneX\n";
    EXPECT_EQ(Run("--quiet --project nothing.qrp render --size 32x24 --out x.png", &out), 1) << out;
    EXPECT_NE(out.find("warning: frame 0 of nothing.qrp has no triangles"), std::string::npos) << out;
    // The flat file itself renders and exits 0.
    EXPECT_EQ(Run("--quiet resetup demo.flat render --size 32x24 --out x.png", &out), 0) << out;
}

// The number of lines of the output that hold the text.
int LinesWith(const std::string& out, const std::string& text)
{
    int lines = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, out.find('\n', at)))
        ++lines;
    return lines;
}

// Each fault of a damaged file is told once (besides the closing "exit status" line, which repeats
// the run's first), at a byte counted from the start of the project file.
TEST_F(Dmxhost, AFaultIsToldOnceAtItsByteOfTheFile)
{
    // A setting misspelt (read on with a warning), and a quote before the line that opens an object
    // style's outline properties (the style's block fails at the properties' end, in the scene
    // block within the document's): each is told where its line ends.
    std::string demo = ReadPath(DMX_TEST_DATA "/../../examples/demo.qrp");
    const size_t setting = demo.find("RenderFields");
    const size_t opening = demo.find("   begin perimProperties", demo.find("begin ObjectXStyle"));
    ASSERT_NE(setting, std::string::npos);
    ASSERT_NE(opening, std::string::npos);
    demo[setting + 1] = 'X';
    demo[opening + 1] = '"';
    const size_t style = demo.find("end perimProperties", opening);
    std::ofstream(dir + "/damaged.qrp", std::ios::binary) << demo;
    std::string out;
    EXPECT_EQ(Run("--quiet --project damaged.qrp render --size 32x24 --out x.png", &out), 1) << out;
    for (size_t at : {setting, style}) {
        const std::string byte = std::to_string(demo.find('\n', at) + 1);
        SCOPED_TRACE(byte);
        EXPECT_EQ(LinesWith(out, "dmxhost: the project's scene text is damaged near byte " + byte + ":"), 1)
            << out;
        // The box, and for the first fault the closing line too.
        EXPECT_EQ(LinesWith(out, "at byte " + byte + "."), at == setting ? 2 : 1) << out;
    }
    EXPECT_EQ(LinesWith(out, "Error loading scene data in file:"), 0) << out;

    // A cut JPEG as the colour map: the frame tells it once, the console line it restates is not
    // passed on.
    ASSERT_EQ(Shell("convert -seed 4 -size 160x120 plasma:fractal -quality 90 full.jpg && "
                    "head -c 1500 full.jpg > cut.jpg",
                    &out),
              0)
        << out;
    ASSERT_TRUE(WriteSphereWithColourMap("map.qrp", "cut.jpg"));
    EXPECT_EQ(Run("--project map.qrp render --size 32x24 --out x.png", &out), 1) << out;
    const std::string unreadable = "The image file \"" + dir + "/cut.jpg\" cannot be read";
    EXPECT_EQ(LinesWith(out, unreadable) - LinesWith(out, "dmxhost: exit status 1: "), 1) << out;
    EXPECT_EQ(LinesWith(out, "dmxhost: frame 0 was rendered without a map: " + unreadable), 1) << out;
    EXPECT_EQ(LinesWith(out, "dmxhost: exit status 1: render reported \"frame 0 was rendered without a map: " +
                                 unreadable),
              1)
        << out;
    EXPECT_EQ(LinesWith(out, "dmxhost: frame 0 was written to x.failed.png, not x.png: the run had failed "
                             "before it (as told above)"),
              1)
        << out;

    // Artwork cut before its first path: the set-up names the artwork it could not read.
    const std::string logo = ReadPath(DMX_TEST_DATA "/../../examples/logo.ai");
    std::ofstream(dir + "/cut.ai", std::ios::binary) << logo.substr(0, 200);
    EXPECT_EQ(Run("--quiet --artwork cut.ai setup setdown", &out), 1) << out;
    EXPECT_EQ(LinesWith(out, "cut.ai ends without %%EOF or a trailer: the file seems cut off"), 2) << out;
    EXPECT_NE(out.find("dmxhost: setup failed: the artwork cut.ai could not be read (nothing of it was "
                       "imported), so the effect was not applied (result 512)"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("the instance's data is damaged"), std::string::npos) << out;
}

// A JPEG with two zero bytes before its frame header: the decoder skips them and the pixels are
// the clean file's (ImageMagick says so too).  As the input layer and as a project's colour map it
// renders the clean file's frame; a JPEG with a marker inside its scan data is still refused.
TEST_F(Dmxhost, AJpegWithStrayBytesBeforeAMarkerRendersAsTheCleanFile)
{
    std::string out;
    ASSERT_EQ(Shell("convert -size 64x48 gradient:red-blue base.jpg", &out), 0) << out;
    const std::string base = Read("base.jpg");
    const size_t frame = base.find("\xff\xc0");
    const size_t scan = base.find("\xff\xda");
    ASSERT_NE(frame, std::string::npos);
    ASSERT_NE(scan, std::string::npos);
    std::ofstream(dir + "/stray.jpg", std::ios::binary)
        << base.substr(0, frame) + std::string(2, '\0') + base.substr(frame);
    // A restart marker where the scan's data runs, halfway through it.
    std::string damaged = base;
    const size_t middle = scan + (base.size() - scan) / 2;
    damaged.replace(middle, 2, "\xff\xd3");
    std::ofstream(dir + "/damaged.jpg", std::ios::binary) << damaged;
    ASSERT_EQ(Shell("compare -metric AE base.jpg stray.jpg null:", &out), 0) << out;
    EXPECT_EQ(out, "0");

    const std::string sphere = "--quiet --project '" DMX_TEST_DATA "/host/sphere.qrp' render --size 64x48 ";
    for (const char* name : {"base", "stray", "damaged"}) {
        SCOPED_TRACE(name);
        const std::string jpeg = std::string(name) + ".jpg";
        const int status = Run(
            sphere + "--input " + jpeg + " --param 'Composite On Original=on' --out input-" + name + ".png", &out);
        if (std::string(name) == "damaged") {
            EXPECT_EQ(status, 2) << out;
            EXPECT_NE(out.find("cannot read damaged.jpg: not a readable JPEG image"), std::string::npos) << out;
        } else {
            EXPECT_EQ(status, 0) << out;
        }
        ASSERT_TRUE(WriteSphereWithColourMap(std::string("map-") + name + ".qrp", jpeg));
        const std::string picture = std::string("map-") + name + ".png";
        std::remove((dir + "/" + picture).c_str());
        const int mapped = Run(
            "--quiet --project map-" + std::string(name) + ".qrp render --size 64x48 --out " + picture, &out);
        if (std::string(name) == "damaged") {
            EXPECT_EQ(mapped, 1) << out;
            EXPECT_NE(out.find("frame 0 was rendered without a map: The image file \"" + dir + "/damaged.jpg\""),
                      std::string::npos)
                << out;
        } else {
            EXPECT_EQ(mapped, 0) << out;
            EXPECT_EQ(out.find("without a map"), std::string::npos) << out;
        }
    }
    EXPECT_EQ(Differing("input-stray.png", "input-base.png"), 0);
    EXPECT_EQ(Differing("map-stray.png", "map-base.png"), 0);
    // The map shows: the frame without it differs.
    EXPECT_GT(Differing("map-damaged.failed.png", "map-base.png"), 0);
    for (const char* picture : {"input-stray.png", "map-stray.png"})
        KeepPicture(picture, std::string("dmxhost_jpeg_") + picture);
}

// A project whose colour map file is gone after it was kept: every frame of it fails, full or
// draft, from the project, from its flat file and from the live instance after the panel's
// events or the set-up window; the run names the map and the file's whole path once, writes each frame as
// NAME.failed.png (the ball without its picture) and nothing under the name asked for.
TEST_F(Dmxhost, AFrameWhoseMapFileIsMissingFailsAndNamesTheFile)
{
    std::string out;
    ASSERT_EQ(Shell("convert -size 64x48 gradient:red-blue map.jpg", &out), 0) << out;
    ASSERT_TRUE(WriteSphereWithColourMap("map.qrp", "map.jpg"));
    ASSERT_EQ(Run("--quiet --project map.qrp render --size 64x48 --out with.png", &out), 0) << out;
    ASSERT_EQ(Run("--quiet --project map.qrp event draw flatten map.flat", &out), 0) << out;
    ASSERT_EQ(std::remove((dir + "/map.jpg").c_str()), 0);
    const std::string told = "dmxhost: frame 0 was rendered without a map: The image file \"" + dir +
                             "/map.jpg\" of the map 'map'";
    const struct {
        const char* label;
        const char* steps;
    } runs[] = {
        {"project", "--project map.qrp render"},
        {"project, draft", "--project map.qrp render --quality draft"},
        {"flat", "--flat map.flat render"},
        {"flat, draft", "--flat map.flat render --quality draft"},
        {"live instance", "--project map.qrp event draw render"},
        // The set-up window asks for the file first; Escape leaves it missing, OK keeps the window.
        {"after the set-up window", "--project map.qrp --script locate.txt dialog render"},
    };
    std::ofstream(dir + "/locate.txt") << "key press Escape\nwait 300\nclick 343 586\n";
    for (const auto& r : runs) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(Run(std::string("--quiet ") + r.steps + " --size 64x48 --frames 0-1 --out 'x%d.png'", &out), 1)
            << out;
        EXPECT_EQ(LinesWith(out, told), 1) << "told once for both frames: " << out;
        EXPECT_EQ(LinesWith(out, "dmxhost: exit status 1: render reported \"frame 0 was rendered without a map:"),
                  1)
            << out;
        for (const char* frame : {"x0", "x1"}) {
            EXPECT_TRUE(std::filesystem::exists(dir + "/" + frame + ".failed.png")) << frame;
            EXPECT_FALSE(std::filesystem::exists(dir + "/" + frame + ".png"))
                << frame << " has the name asked for";
        }
        if (std::string(r.label) == "project")
            KeepPicture("x0.failed.png", "dmxhost_missing_map_failed.png");
        if (std::string(r.label).find("draft") == std::string::npos) {
            EXPECT_GT(Differing("x0.failed.png", "with.png"), 0) << "the frame without the map";
        }
        for (const char* frame : {"x0.failed.png", "x1.failed.png"})
            std::remove((dir + "/" + frame).c_str());
    }
}

// An object without materials of its own takes the scene's default material on every face: a map
// of that material whose file is gone fails its frame too, naming the map and the file.
TEST_F(Dmxhost, AFrameWhoseDefaultMaterialsMapFileIsMissingFails)
{
    std::string out;
    ASSERT_EQ(Shell("convert -size 64x48 gradient:red-blue map.jpg", &out), 0) << out;
    ASSERT_TRUE(WriteSphereWithColourMap("map.qrp", "map.jpg", true));
    ASSERT_EQ(Run("--quiet --project map.qrp render --size 160x120 --out with.png", &out), 0) << out;
    ASSERT_EQ(std::remove((dir + "/map.jpg").c_str()), 0);
    EXPECT_EQ(Run("--quiet --project map.qrp render --size 160x120 --out x.png", &out), 1) << out;
    EXPECT_EQ(LinesWith(out, "dmxhost: frame 0 was rendered without a map: The image file \"" + dir +
                                 "/map.jpg\" of the map 'map'"),
              1)
        << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
    ASSERT_TRUE(std::filesystem::exists(dir + "/x.failed.png"));
    EXPECT_GT(Differing("x.failed.png", "with.png"), 0) << "the frame without the map";
    KeepPicture("with.png", "dmxhost_default_material_map.png");
    KeepPicture("x.failed.png", "dmxhost_default_material_map_failed.png");
}

TEST_F(Dmxhost, EveryMessageBoxOfACommandInOrder)
{
    // Three misspelt settings: one warning box each, in the order of the text.
    std::string text = ReadPath(DMX_TEST_DATA "/../../examples/demo.qrp");
    for (const char* word : {"RenderFields", "MotionBlurOffset", "RenderLowerThird"}) {
        size_t at = text.find(word);
        ASSERT_NE(at, std::string::npos) << word;
        text[at + 1] = 'X';
    }
    std::ofstream(dir + "/three.qrp") << text;
    std::string out;
    EXPECT_EQ(Run("--quiet --project three.qrp resetup setdown", &out), 1) << out;
    size_t a = out.find("  message box \"Attention !\": \"Warning: Recovering from scene data error for command "
                        "<<RXnderFields>>");
    size_t b = out.find("<<MXtionBlurOffset>>");
    size_t c = out.find("<<RXnderLowerThird>>");
    ASSERT_NE(a, std::string::npos) << out;
    EXPECT_LT(a, b) << out;
    EXPECT_LT(b, c) << out;
    EXPECT_NE(c, std::string::npos) << out;
    EXPECT_NE(out.find("dmxhost: exit status 1: sequence resetup reported \"Warning: Recovering from scene data "
                       "error for command <<RXnderFields>>"),
              std::string::npos)
        << out;
}

TEST_F(Dmxhost, ParamsListsTheDeclaredParameters)
{
    std::string out;
    ASSERT_EQ(Run("params", &out), 0) << out;
    EXPECT_NE(out.find("116 parameters after the input layer"), std::string::npos) << out;
    for (const char* line :
         {"  13  (O,H) Camera Tumble Left             slider       -500000 to 500000              30",
          "   2  Use Comp Camera                      check box    on or off                      off",
          "   5  Camera Type                          popup        1 to 3: Orbit|Look At|Hand Held 1"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_NE(out.find("Set 1 Y Rotation"), std::string::npos);
    // An old host gets the fixed tier: no composition switches, no groups.
    ASSERT_EQ(Run("--version 11.0 params", &out), 0) << out;
    EXPECT_EQ(out.find("Use Comp Camera"), std::string::npos) << out;
    EXPECT_EQ(out.find("group start"), std::string::npos) << out;
    EXPECT_NE(out.find("(O,H) Camera Tumble Left"), std::string::npos) << out;
}

}  // namespace
