// dmxhost's render step as a person runs it, with ImageMagick checking the
// files it writes.
#include "DmxhostFolderTest.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DmxhostRender : public DmxhostFolderTest {
protected:
    DmxhostRender() : DmxhostFolderTest("dmxrender") {}

    static std::string Data(const std::string& name) { return std::string(DMX_TEST_DATA) + "/" + name; }
    static std::string Demo() { return Example("demo.qrp"); }
    static std::string Example(const std::string& name)
    {
        return std::string(DMX_TEST_DATA) + "/../../examples/" + name;
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }

    // The pixel (x, y) of an image file as r, g, b, a (ImageMagick's reading).
    std::vector<int> Pixel(const std::string& file, int x, int y)
    {
        std::string out;
        Shell("convert '" + file + "' -alpha on -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                  " -depth 8 txt:-",
              &out);
        std::vector<int> v;
        size_t open = out.find('(', out.find('\n'));
        if (open == std::string::npos)
            return v;
        std::istringstream s(out.substr(open + 1));
        int c;
        char comma;
        while (v.size() < 4 && s >> c) {
            v.push_back(c);
            s >> comma;
        }
        return v;
    }
    // The share of a picture's pixels that are not the background colour (ImageMagick's count).
    double Covered(const std::string& file, const char* background = "rgb(45,76,127)")
    {
        std::string out;
        Shell("convert '" + file + "' -alpha off -fill black -opaque '" + background +
                  "' -fill white +opaque black -colorspace Gray -format '%[fx:mean]' info:",
              &out);
        return std::atof(out.c_str());
    }
    // A picture kept among the screenshots for people to look at, as dmxhost in the folder
    // names it.
    static std::string Kept(const std::string& name)
    {
        return std::filesystem::absolute(dmxtest::ScreenshotFile(name)).string();
    }
    // Pixels differing by more than one step in some channel.
    long long Differing(const std::string& a, const std::string& b) const
    {
        return DmxhostFolderTest::Differing(a, b, 0.5);
    }
};

TEST_F(DmxhostRender, HelpDocumentsTheRenderStep)
{
    std::string out;
    ASSERT_EQ(Run("--help", &out), 0);
    for (const char* word :
         {"render step", "--frames A-B", "--times", "--pixel-aspect N:D", "--quality full|draft",
          "--shutter A[,P]", "--param NAME=VALUE", "V@T;V@T", "--params FILE", "--input FILE", "--input-colour",
          "--layer-map N=FILE", "--out PATTERN", "--project FILE", "--comp FILE", "light TYPE",
          "casts-shadows on|off"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
}

TEST_F(DmxhostRender, ThreeFramesOfTheDemoAsPngTargaAndJpeg)
{
    std::string out;
    ASSERT_EQ(Run("--project '" + Demo() + "' render --frames 0-2 --size 64x48 --out 'f%d.png'", &out), 0) << out;
    // One result line a frame (a loaded machine may add progress lines "frame 0 (1 of 3): ...").
    int lines = 0;
    for (size_t p = out.find(" -> f"); p != std::string::npos; p = out.find(" -> f", p + 1))
        ++lines;
    EXPECT_EQ(lines, 3) << out;
    EXPECT_NE(out.find("frame 2: time 0.067 s, 1 pass, progress 100%"), std::string::npos) << out;
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(Shell("identify -format '%w %h %[channels]' f" + std::to_string(f) + ".png", &out), 0);
        EXPECT_EQ(out, "64 48 srgba") << f;
    }
    // The same frame as Targa (with alpha) and JPEG, read back by ImageMagick.
    ASSERT_EQ(Run("--project '" + Demo() + "' render --size 64x48 --out f.tga", &out), 0) << out;
    ASSERT_EQ(Run("--project '" + Demo() + "' render --size 64x48 --out f.jpg", &out), 0) << out;
    ASSERT_EQ(Shell("identify -format '%w %h' f.tga", &out), 0);
    EXPECT_EQ(out, "64 48");
    ASSERT_EQ(Shell("identify -format '%w %h' f.jpg", &out), 0);
    EXPECT_EQ(out, "64 48");
    EXPECT_EQ(Differing("f0.png", "f.tga"), 0);
    std::string metric;
    Shell("compare -metric RMSE f0.png f.jpg null:", &metric);
    EXPECT_LT(std::atof(metric.c_str()), 0.05 * 65535) << metric;
}

// The instance a render makes stays for the steps after it: a flatten after a render saves
// the project, and a later setup gets a fresh instance after the first is set down.
TEST_F(DmxhostRender, StepsAfterARenderUseItsInstance)
{
    std::string out;
    ASSERT_EQ(Run("--project '" + Demo() + "' render --size 32x24 --out r.png flatten after.flat", &out), 0)
        << out;
    EXPECT_EQ(ReadPath(dir + "/after.flat").substr(0, 4), "FLAT") << out;
    ASSERT_EQ(Run("--project '" + Demo() +
                      "' render --size 32x24 --out a.png resetup after.flat render --size 32x24 --out b.png",
                  &out),
              0)
        << out;
    EXPECT_EQ(Differing("a.png", "b.png"), 0);
    const size_t first = out.find("sequence setdown");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_LT(first, out.find("sequence resetup", out.find("-> a.png"))) << out;
}

TEST_F(DmxhostRender, MaskedFrameFlattenedOverTheBackgroundMatchesTheOpaqueOne)
{
    std::string text = ReadPath(Data("host/sphere.qrp"));
    size_t at = text.find("UseAlphaMask \"0\"");
    ASSERT_NE(at, std::string::npos);
    Write("opaque.qrp", text);
    text.replace(at, 16, "UseAlphaMask \"1\"");
    Write("masked.qrp", text);
    std::string out;
    ASSERT_EQ(Run("--project opaque.qrp render --size 48x36 --out o.png", &out), 0) << out;
    ASSERT_EQ(Run("--project masked.qrp render --size 48x36 --out m.png", &out), 0) << out;
    EXPECT_EQ(Pixel("m.png", 0, 0), (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(Shell("convert m.png -background 'rgb(45,76,127)' -flatten flat.png", &out), 0) << out;
    EXPECT_EQ(Differing("flat.png", "o.png"), 0);
}

TEST_F(DmxhostRender, MotionBlurIsTheMeanOfThePasses)
{
    // Set 1 moves 100 units a frame; 3 passes over half a frame at 30 frames a
    // second (1000 time units a frame) render at 0, 166 and 333.
    const std::string common = "--project '" + Data("host/sphere.qrp") +
                               "' render --size 48x36 --param 'Set 1 X Position=0@0;3000@1' ";
    std::string out;
    ASSERT_EQ(Run(common + "--shutter 0.5 --out blur.png", &out), 0) << out;
    EXPECT_NE(out.find("3 passes"), std::string::npos) << out;
    ASSERT_EQ(Run(common + "--times 0,0.0055333,0.0111 --out 'p%d.png'", &out), 0) << out;
    ASSERT_EQ(Shell("convert p0.png p1.png p2.png -evaluate-sequence mean mean.png", &out), 0) << out;
    EXPECT_EQ(Differing("blur.png", "mean.png"), 0);
    EXPECT_GT(Differing("blur.png", "p0.png"), 0);
}

TEST_F(DmxhostRender, InputLayersFromImageMagickFilesKeepTheirOrientation)
{
    // A green layer with a red top-left corner; composited, uncovered pixels keep it.
    std::string out;
    ASSERT_EQ(Shell("convert -size 64x48 xc:'rgb(10,200,30)' -fill 'rgb(250,20,40)' -draw 'rectangle 0,0 3,3' "
                    "in.png && convert in.png -type TrueColor in.tga && convert in.png -quality 100 in.jpg",
                    &out),
              0)
        << out;
    for (const char* ext : {"png", "tga", "jpg"}) {
        std::string file = std::string("in.") + ext;
        ASSERT_EQ(Run("--project '" + Data("host/sphere.qrp") + "' render --input " + file +
                          " --param 'Composite On Original=on' --out o.png",
                      &out),
                  0)
            << out;
        ASSERT_EQ(Shell("identify -format '%w %h' o.png", &out), 0);
        EXPECT_EQ(out, "64 48") << ext;
        std::vector<int> top = Pixel("o.png", 0, 0), bottom = Pixel("o.png", 0, 47);
        ASSERT_EQ(top.size(), 4u);
        ASSERT_EQ(bottom.size(), 4u);
        EXPECT_NEAR(top[0], 250, 2) << ext;
        EXPECT_NEAR(top[1], 20, 2) << ext;
        EXPECT_NEAR(bottom[0], 10, 2) << ext;
        EXPECT_NEAR(bottom[1], 200, 2) << ext;
    }
}

TEST_F(DmxhostRender, DraftFramesThroughOpenGL)
{
    std::string out;
    ASSERT_EQ(Run("--project '" + Demo() + "' render --quality draft --size 80x60 --out d.png", &out), 0) << out;
    ASSERT_EQ(Shell("identify -format '%w %h' d.png", &out), 0);
    EXPECT_EQ(out, "80 60");
    // The frame's window shows the background; the frame itself does not.
    std::vector<int> hole = Pixel("d.png", 40, 30);
    std::vector<int> side = Pixel("d.png", 30, 30);
    ASSERT_EQ(hole.size(), 4u);
    ASSERT_EQ(side.size(), 4u);
    EXPECT_NE(hole, side);
    // The same way up as the full render: the ball at the lower right.
    std::vector<int> ball = Pixel("d.png", 69, 40);
    ASSERT_EQ(ball.size(), 4u);
    EXPECT_GT(ball[0], ball[2] + 50);
    std::vector<int> above = Pixel("d.png", 69, 12);
    ASSERT_EQ(above.size(), 4u);
    EXPECT_LT(above[0], above[2]);
}

// The files a traced run (strace's lines) made or tried to make, as absolute paths: the paths of
// calls that create (an open with O_CREAT, creat, a mkdir that made a folder, a rename's both
// ends); a relative path is taken in the folder the run ran in.
std::vector<std::string> CreatedPaths(const std::string& trace, const std::string& folder)
{
    std::vector<std::string> paths;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const bool creates = line.find("O_CREAT") != std::string::npos ||
                             line.find(" creat(") != std::string::npos ||
                             ((line.find(" mkdir") != std::string::npos ||
                               line.find(" rename") != std::string::npos) &&
                              line.find(") = 0") != std::string::npos);
        for (size_t at = line.find('"'); creates && at != std::string::npos; at = line.find('"', at + 1)) {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                break;
            const std::string path = line.substr(at + 1, end - at - 1);
            paths.push_back(path[0] == '/' ? path : folder + "/" + path);
            at = end;
        }
    }
    return paths;
}

// A draft render opens Mesa's shader cache: under HOME's cache folder, not under the home folder
// of the password file, so that every file the run makes is under HOME or the output's folder;
// a place the user chose for the cache is kept.
TEST_F(DmxhostRender, ADraftRenderWritesNothingOutsideHomeAndTheOutputFolder)
{
    std::string out;
    if (Shell("strace -f -qq -e trace=openat true", &out) != 0)
        GTEST_SKIP() << "strace cannot trace here: " << out;
    home = dir + "/home";
    ASSERT_EQ(Shell("mkdir -p home frames", &out), 0) << out;
    // The traced run leaves Mesa's cache to its defaults; a sanitizer build's leak check, which
    // cannot stop a traced process's threads, stays off there.
    const std::string traced = "env -u XDG_CACHE_HOME -u MESA_SHADER_CACHE_DIR -u MESA_GLSL_CACHE_DIR "
                               "-u MESA_SHADER_CACHE_DISABLE ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" "
                               "strace -f -qq -s 4096 "
                               "-e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2 -o trace.txt ";
    const std::string render = "'" DMXHOST_PATH "' --quiet --project '" + Demo() +
                               "' render --quality draft --size 80x60 --out frames/d.png";
    ASSERT_EQ(Shell(traced + render, &out), 0) << out;
    std::string outside;
    for (const std::string& path : CreatedPaths(ReadPath(dir + "/trace.txt"), dir)) {
        if (path.compare(0, home.size() + 1, home + "/") != 0 &&
            path.compare(0, dir.size() + 8, dir + "/frames/") != 0)
            outside += path + "\n";
    }
    EXPECT_EQ(outside, "") << "made outside HOME and the output folder";
    std::ifstream index(home + "/.cache/mesa_shader_cache/index");
    EXPECT_TRUE(index.good()) << "the shader cache under HOME";

    // The user's own place for the cache stays.
    ASSERT_EQ(Shell("rm -rf home/.cache", &out), 0) << out;
    ASSERT_EQ(Shell("MESA_SHADER_CACHE_DIR='" + dir + "/chosen' " + render, &out), 0) << out;
    EXPECT_TRUE(std::ifstream(dir + "/chosen/mesa_shader_cache/index").good());
    EXPECT_FALSE(std::ifstream(home + "/.cache/mesa_shader_cache/index").good());
}

TEST_F(DmxhostRender, TheDemoShowsTheBackgroundThroughTheHole)
{
    std::string out;
    ASSERT_EQ(Run("--project '" + Demo() + "' render --out demo.png", &out), 0) << out;
    ASSERT_EQ(Shell("identify -format '%w %h' demo.png", &out), 0);
    EXPECT_EQ(out, "640 480");
    const std::vector<int> background = {45, 76, 127, 255};
    EXPECT_EQ(Pixel("demo.png", 320, 240), background);  // the window's centre
    EXPECT_EQ(Pixel("demo.png", 5, 5), background);
    EXPECT_NE(Pixel("demo.png", 240, 240), background);  // the bevelled frame
    EXPECT_NE(Pixel("demo.png", 550, 320), background);  // the ball
}

TEST_F(DmxhostRender, ShadowsDarkenWhatLiesBehindAndNeverALitFaceOfABox)
{
    // The README's model recipe, as a person runs it from the repository's top folder: the cube
    // of examples/cube.obj imported into a project whose key light casts shadows, rendered at
    // full quality; and the same with that light's "shadow 0".  A convex box cannot shadow
    // itself where it is lit: the two frames match but for a few pixels (no dark seam down its
    // hard edges).  The frames are kept among the screenshots.
    std::string out;
    ASSERT_EQ(Shell("mkdir -p out && ln -s '" + Example("") + "' examples", &out), 0) << out;
    const std::string project = Data("text_dialog_empty.qrp");
    ASSERT_EQ(Shell("sed '0,/^   shadow 1$/s//   shadow 0/' '" + project + "' > unshadowed.qrp", &out), 0) << out;
    ASSERT_NE(ReadPath(dir + "/unshadowed.qrp"), ReadPath(project)) << "the key light casts no shadows";
    const std::string shadowed = Kept("dmxhost_cube_shadows.png"), plain = Kept("dmxhost_cube_shadow_0.png");
    const std::string recipe =
        " --script examples/import_model.txt event draw event open-setup event update-camera";
    ASSERT_EQ(Run("--project '" + project + "'" + recipe + " render --out '" + shadowed + "'", &out), 0) << out;
    ASSERT_EQ(Run("--project unshadowed.qrp" + recipe + " render --out '" + plain + "'", &out), 0) << out;
    EXPECT_GT(Covered(shadowed), 0.2) << "the cube is not in the frame";
    EXPECT_LE(DmxhostFolderTest::Differing(shadowed, plain, 1.0), 10);

    // The README's shadows recipe: the logo's project with a backdrop, its key light casting
    // shadows (shadow 1) and not: the backdrop behind the letters is darker with them, and
    // nothing is lighter.
    ASSERT_EQ(Run("--artwork '" + Example("logo.ai") + "' setup flatten out/logo.flat setdown", &out), 0) << out;
    ASSERT_EQ(
        Shell("tail -c +9 out/logo.flat | tr -d '\\000' | sed '/^ begin SceneX$/r examples/backdrop.txt' > "
              "out/backdrop.qrp && sed '0,/^   shadow 0$/s//   shadow 1/' out/backdrop.qrp > out/shadows.qrp",
              &out),
        0)
        << out;
    ASSERT_NE(ReadPath(dir + "/out/shadows.qrp"), ReadPath(dir + "/out/backdrop.qrp"));
    const std::string withShadows = Kept("dmxhost_readme_shadows.png"),
                      without = Kept("dmxhost_readme_backdrop.png");
    ASSERT_EQ(
        Run("--project out/shadows.qrp render --params out/logo.flat.params --out '" + withShadows + "'", &out), 0)
        << out;
    ASSERT_EQ(Run("--project out/backdrop.qrp render --params out/logo.flat.params --out '" + without + "'", &out),
              0)
        << out;
    // The share of the frame that one picture shows darker than the other by more than a tenth
    // (lighter by more than a fiftieth).
    auto darker = [&](const std::string& a, const std::string& b, int percent) {
        std::string share;
        Shell("convert '" + b + "' '" + a + "' -compose minus_src -composite -colorspace gray -threshold " +
                  std::to_string(percent) + "% -format '%[fx:mean]' info:",
              &share);
        return share.empty() ? -1.0 : std::atof(share.c_str());
    };
    EXPECT_GT(darker(withShadows, without, 10), 0.05) << "no shadows on the backdrop";
    EXPECT_EQ(darker(without, withShadows, 2), 0.0) << "the shadows lighten the frame";
}

TEST_F(DmxhostRender, TheCompositionCameraAndLightsFromAFile)
{
    // A camera straight in front of the demo's frame, centred on it.
    Write("comp.txt", "# camera and lights\n"
                      "camera\n  position 320 240 -1200\n  zoom 900\n"
                      "light point\n  position 100 50 -600\n  intensity 120\n  colour 1 1 0.9 0.7\n"
                      "light ambient\n  colour 1 0.15 0.15 0.2\n");
    std::string out;
    ASSERT_EQ(Run("--project '" + Demo() +
                      "' render --comp comp.txt --param 'Use Comp Camera=on' "
                      "--param 'Use Comp Lights=on' --out c.png",
                  &out),
              0)
        << out;
    const std::vector<int> background = {45, 76, 127, 255};
    EXPECT_EQ(Pixel("c.png", 320, 240), background);
    EXPECT_NE(Pixel("c.png", 235, 240), background);
    EXPECT_NE(Pixel("c.png", 405, 240), background);
    EXPECT_NE(Pixel("c.png", 320, 155), background);
    EXPECT_NE(Pixel("c.png", 320, 325), background);
    EXPECT_EQ(Pixel("c.png", 320, 100), background);
    // The light at the top left makes that corner of the frame brighter.
    std::vector<int> lit = Pixel("c.png", 210, 130), far = Pixel("c.png", 430, 350);
    ASSERT_EQ(lit.size(), 4u);
    ASSERT_EQ(far.size(), 4u);
    EXPECT_GT(lit[0] + lit[1] + lit[2], far[0] + far[1] + far[2]);
}

TEST_F(DmxhostRender, BadOptionsAndDamagedFilesEndWithAClearMessage)
{
    // A truncated PNG, a file that only claims to be a Targa, an oversized one.
    std::string png;
    ASSERT_EQ(Shell("convert -size 8x8 xc:red full.png && head -c 60 full.png > cut.png", &png), 0) << png;
    Write("fake.tga", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\377\377\377\377\40\0", 18));
    Write("bad.params", "Set 1 X Position 3\n");
    Write("bad1.comp", "camera\ncamera\n");
    Write("bad2.comp", "light laser\n");
    Write("bad3.comp", "zoom 5\n");
    Write("bad4.comp", "camera\nmatrix 1 2 3\n");
    Write("bad5.comp", "light spot\ncolour 1 nan 1 1\n");
    const std::string project = "--project '" + Data("host/sphere.qrp") + "' render --size 16x12 ";
    // Refused before any command runs: 2; failing while the effect runs: 1.
    struct Case {
        std::string args, message;
        int status;
    } cases[] = {
        {project + "--frames 5-2", "--frames needs A-B", 2},
        {project + "--out x.bmp", "must end in .png, .tga or .jpg", 2},
        {project + "--out 'x%s.png'", "one frame-number conversion", 2},
        {project + "--input missing.png", "cannot read missing.png: No such file", 2},
        {project + "--input cut.png", "cannot read cut.png", 2},
        {project + "--input fake.tga", "cannot read fake.tga", 2},
        {project + "--layer-map 2=missing.png", "cannot read missing.png: No such file", 2},
        {project + "--param 'No Such Thing=1'", "no parameter named or numbered \"No Such Thing\" (dmxhost params",
         2},
        {project + "--param 'Light 1 Color=300,0,0'", "needs R,G,B from 0 to 255", 2},
        {project + "--params bad.params", "bad.params line 1: expected NAME=VALUE", 2},
        {project + "--shutter x", "--shutter needs", 2},
        {project + "--out nofolder/x.png", "cannot write nofolder/x.png: the folder nofolder does not exist", 2},
        {project + "--comp missing.comp", "cannot read the composition file missing.comp", 2},
        {project + "--comp bad1.comp", "bad1.comp line 2: a second camera", 2},
        {project + "--comp bad2.comp", "bad2.comp line 1: light needs a type", 2},
        {project + "--comp bad3.comp", "bad3.comp line 1: 'zoom' before a camera or light line", 2},
        {project + "--comp bad4.comp", "bad4.comp line 2: matrix needs 16 numbers", 2},
        {project + "--comp bad5.comp", "bad5.comp line 2: colour needs A R G B", 2},
        {"--size 100000x100000 " + project, "from 1x1 to 30000x30000", 2},
        {"--size 0x0 " + project, "from 1x1 to 30000x30000", 2},
        // Numbers too long for an int, and anything after the second number, are refused.
        {"--size 4294967936x480 " + project, "from 1x1 to 30000x30000", 2},
        {"--size 640x480x " + project, "from 1x1 to 30000x30000", 2},
        {"--version 4294967309.0 params", "--version needs MAJOR.MINOR", 2},
        {"--aspect 10/4294967307 " + project, "--aspect needs N/D", 2},
        {"--project missing.qrp render", "cannot read missing.qrp: No such file", 2},
        // A folder where a file belongs.
        {"--project . render", "cannot read .: Is a directory", 2},
        {"--artwork . setup", "cannot read .: Is a directory", 2},
        {project + "--params .", "cannot read the parameter file .: Is a directory", 2},
        {project + "--comp .", "cannot read the composition file .: Is a directory", 2},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.args, &out), c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
        // Refused runs make no instance and render nothing (a --param is checked against the
        // parameters the effect declares, so only those runs set the effect up first).
        if (c.status == 2) {
            EXPECT_EQ(out.find("sequence resetup"), std::string::npos) << c.args << "\n" << out;
            EXPECT_EQ(out.find("frame 0:"), std::string::npos) << c.args << "\n" << out;
            if (c.args.find("--param ") == std::string::npos) {
                EXPECT_EQ(out.find("global setup"), std::string::npos) << c.args << "\n" << out;
            }
        }
    }
}

TEST_F(DmxhostRender, ResultsOnStandardOutputAndTheEffectsLinesOnStandardError)
{
    // One stream of the two at a time; the renderer's console lines ("Scene
    // contains N triangles.") are the effect's.
    auto only = [&](const std::string& args, const char* drop) {
        std::string out;
        EXPECT_EQ(
            Shell(std::string("bash -c 'exec ") + drop + "; exec \"$@\"' _ '" DMXHOST_PATH "' " + args, &out), 0)
            << out;
        return out;
    };
    const std::string render = "--project '" + Data("host/sphere.qrp") + "' render --size 48x36 --out o.png";
    std::string out = only(render, "2>/dev/null");
    EXPECT_NE(out.find("frame 0: time 0.000 s"), std::string::npos) << out;
    EXPECT_EQ(out.find("Scene contains"), std::string::npos) << out;
    // The effect's progress chatter shows with --verbose only.
    EXPECT_EQ(only(render, ">/dev/null").find("Scene contains"), std::string::npos);
    out = only("--verbose " + render, ">/dev/null");
    EXPECT_NE(out.find("Scene contains"), std::string::npos) << out;
    EXPECT_EQ(out.find("frame 0:"), std::string::npos) << out;
    EXPECT_EQ(only("--quiet " + render, ">/dev/null"), "");
    // A draft frame is complete when it returns.
    ASSERT_EQ(Run("--quiet --project '" + Demo() + "' render --quality draft --size 32x24 --out d.png", &out), 0)
        << out;
    EXPECT_NE(out.find("1 pass, progress 100%"), std::string::npos) << out;
}

TEST_F(DmxhostRender, ShutterInDegreesAndTheOnePassNote)
{
    // The sphere project renders 3 passes: 180deg is half a frame, as 0.5.
    const std::string common = "--project '" + Data("host/sphere.qrp") +
                               "' render --size 48x36 --param 'Set 1 X Position=0@0;3000@1' ";
    std::string out;
    ASSERT_EQ(Run(common + "--shutter 180deg --out deg.png", &out), 0) << out;
    EXPECT_NE(out.find("3 passes"), std::string::npos) << out;
    ASSERT_EQ(Run(common + "--shutter 0.5 --out half.png", &out), 0) << out;
    EXPECT_EQ(Differing("deg.png", "half.png"), 0);
    // One pass with the shutter open: said once, for the first frame.
    std::string text = ReadPath(Data("host/sphere.qrp"));
    size_t at = text.find("MotionBlurPasses");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, "MotionBlurPasses 1");
    Write("one.qrp", text);
    ASSERT_EQ(Run("--quiet --project one.qrp render --size 48x36 --frames 0-1 --shutter 180deg "
                  "--param 'Set 1 X Position=0@0;3000@1' --out 'one%d.png'",
                  &out),
              0)
        << out;
    size_t note = out.find("rendered 1 pass: motion blur needs the project's \"MotionBlurPasses\" above 1");
    EXPECT_NE(note, std::string::npos) << out;
    EXPECT_EQ(out.find("rendered 1 pass", note + 1), std::string::npos) << out;
}

TEST_F(DmxhostRender, TheTextExampleAndTextBlocksWithoutTheirObjects)
{
    // The example holds the text block "3D" and its two bevelled character objects.
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Example("text.qrp") + "' render --size 160x120 --out t.png", &out), 0)
        << out;
    double covered = Covered("t.png");
    EXPECT_GT(covered, 0.05) << out;
    EXPECT_LT(covered, 0.5) << out;

    // The same block without its objects and their glyph faces: they are made on load.
    std::string text = ReadPath(Example("text.qrp"));
    for (const char* kind : {"ObjectX", "ProfileT"}) {
        std::string begin = std::string("  begin ") + kind + "\n", end = std::string("  end ") + kind + "\n";
        for (size_t at; (at = text.find(begin)) != std::string::npos;) {
            size_t stop = text.find(end, at);
            ASSERT_NE(stop, std::string::npos) << kind;
            text.erase(at, stop + end.size() - at);
        }
    }
    ASSERT_NE(text.find("begin TextBlock"), std::string::npos);
    Write("bare.qrp", text);
    ASSERT_EQ(Run("--quiet --project bare.qrp render --size 160x120 --out b.png", &out), 0) << out;
    EXPECT_LT(Differing("t.png", "b.png"), 160 * 120 / 100) << out;
    EXPECT_GT(Covered("b.png"), 0.05);

    // A font that is not installed: nothing is made, and the run says why.
    size_t font = text.find("\"DejaVu Sans Bold\"");
    ASSERT_NE(font, std::string::npos);
    text.replace(font, 18, "\"No Such Face Bold\"");
    Write("nofont.qrp", text);
    EXPECT_EQ(Run("--quiet --project nofont.qrp render --size 160x120 --out n.png", &out), 1) << out;
    EXPECT_NE(out.find("The text block \"3D\" has no character objects, and its font \"No Such Face Bold\" is not "
                       "installed: its text is not shown."),
              std::string::npos)
        << out;
}

// Concave model faces: a ring (an outer square and a square hole joined by a doubled bridge edge,
// one face) and a U whose first corner sits in its notch were drawn as fans from their first
// corners, which covered the hole and the notch.
class DmxhostConcaveFaces : public DmxhostRender {
protected:
    // The centre, width and height of the box of a picture's pixels that are not the background
    // (or, with `face`, that have that colour), within `crop` (ImageMagick's geometry) if given.
    std::vector<int> Box(const std::string& file, const std::string& crop = "", const char* face = nullptr)
    {
        std::string select = face ? std::string("-fill white -opaque '") + face + "' -fill black +opaque white"
                                  : std::string("-fuzz 2%");
        std::string out;
        Shell("convert '" + file + "' " + (crop.empty() ? "" : "-crop " + crop + " +repage ") + "-alpha off " +
                  select + " -format '%@' info:",
              &out);
        int w = 0, h = 0, x = 0, y = 0;
        if (std::sscanf(out.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
            return {};
        return {x + w / 2, y + h / 2, w, h};
    }
    // Writes FILE: a project of an earlier version holding one custom object named NAME, with
    // the default material, whose geometry is the lines GEOMETRY ("v X Y Z", "fn ...").
    void WriteProjectWithObject(const std::string& file, const std::string& name, const std::string& geometry)
    {
        std::string project = ReadPath(Data("text_dialog_empty.qrp"));
        size_t at = project.find(" begin LightX");
        ASSERT_NE(at, std::string::npos);
        project.insert(project.rfind('\n', at) + 1,
                       "  begin ObjectP\n   name \"" + name +
                           "\"\n   parent \"|DIMEN_GROUP1\"\n   primitiveType CUSTOM\n"
                           "   material 0 \"defaultMtl\"\n   begin GeometryCmd\n" +
                           geometry + "   end GeometryCmd\n  end ObjectP\n");
        Write(file, project);
    }
    // The shape's own colour at a tenth of its box from the left, its background at the centre.
    void ExpectOpenCentre(const std::string& file)
    {
        SCOPED_TRACE(file);
        std::vector<int> box = Box(file);
        ASSERT_EQ(box.size(), 4u);
        EXPECT_GT(box[2], 50) << "the shape is too small to tell";
        std::vector<int> centre = Pixel(file, box[0], box[1]),
                         wall = Pixel(file, box[0] - box[2] * 4 / 10, box[1]);
        ASSERT_EQ(centre.size(), 4u);
        ASSERT_EQ(wall.size(), 4u);
        EXPECT_GT(centre[2], centre[0] + 40) << "the hole or notch is covered";
        EXPECT_NEAR(wall[0], wall[2], 10) << "the face is not there";
    }
};

TEST_F(DmxhostConcaveFaces, ARingAndAUImportedFromOBJShowTheirHoleAndNotch)
{
    Write("ring.obj", "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 2 2 0\nv 2 8 0\nv 8 8 0\nv 8 2 0\n"
                      "f 1 2 3 4 1 5 6 7 8 5\n");
    Write("u.obj", "v 7 3 0\nv 3 3 0\nv 3 10 0\nv 0 10 0\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 7 10 0\n"
                   "f 1 2 3 4 5 6 7 8\n");
    for (const char* name : {"ring", "u"}) {
        // The set-up window's object page imports the model; the window's view goes to the frame.
        const std::string model = name;
        Write("import.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                            "answer 1 file \"" +
                                model + ".obj\"\nwait 300\nscreenshot \"" + model +
                                "-setup.png\"\nclick 343 586\n");
        std::string out;
        ASSERT_EQ(Run("--quiet --project '" + Data("text_dialog_empty.qrp") +
                          "' --script import.txt event draw event open-setup event update-camera render "
                          "--size 320x240 --out " +
                          model + ".png render --quality draft --size 320x240 --out " + model + "-draft.png",
                      &out),
                  0)
            << out;
        ExpectOpenCentre(model + ".png");
        ExpectOpenCentre(model + "-draft.png");
        // The set-up window's viewer (at 13, 47 of the window's picture) draws the face in one grey.
        const std::string viewer = "416x321+13+47";
        std::vector<int> box = Box(model + "-setup.png", viewer, "rgb(139,139,139)");
        ASSERT_EQ(box.size(), 4u) << model;
        EXPECT_GT(box[2], 100) << model;
        EXPECT_NE(Pixel(model + "-setup.png", 13 + box[0], 47 + box[1]), (std::vector<int>{139, 139, 139, 255}))
            << model;
    }
}

TEST_F(DmxhostConcaveFaces, AProjectSavedWithAConcaveFaceShowsItsHole)
{
    // The ring as a project of an earlier version kept it: one face of ten corners.
    WriteProjectWithObject("ring.qrp", "Ring",
                           "    v -150 -150 0\n    v 150 -150 0\n    v 150 150 0\n    v -150 150 0\n"
                           "    v -90 -90 0\n    v -90 90 0\n    v 90 90 0\n    v 90 -90 0\n"
                           "    fn 10 0 0 1 2 3 0 4 5 6 7 4\n");
    Write("look.txt", "screenshot \"ring-setup.png\"\nclick 262 586\n");
    std::string out;
    ASSERT_EQ(Run("--quiet --project ring.qrp render --size 320x240 --out ring.png render --quality draft "
                  "--size 320x240 --out ring-draft.png",
                  &out),
              0)
        << out;
    ExpectOpenCentre("ring.png");
    ExpectOpenCentre("ring-draft.png");
    Run("--quiet --project ring.qrp --script look.txt dialog", &out);
    std::vector<int> box = Box("ring-setup.png", "416x321+13+47", "rgb(139,139,139)");
    ASSERT_EQ(box.size(), 4u) << out;
    EXPECT_NE(Pixel("ring-setup.png", 13 + box[0], 47 + box[1]), (std::vector<int>{139, 139, 139, 255}));
}

TEST_F(DmxhostConcaveFaces, AProjectSavedWithAFaceThatEnclosesNothingDrawsNothingOfIt)
{
    // A triangle walked out and back (every edge both ways) over the middle of the frame, and a
    // small square beside it, as a project of an earlier version kept them.
    WriteProjectWithObject("hairs.qrp", "Hairs",
                           "    v -150 -150 0\n    v 150 -150 0\n    v 0 150 0\n"
                           "    v 100 100 0\n    v 150 100 0\n    v 150 150 0\n    v 100 150 0\n"
                           "    fn 4 0 0 1 2 1\n    fn 4 0 3 4 5 6\n");
    std::string out;
    ASSERT_EQ(Run("--quiet --project hairs.qrp render --size 320x240 --out hairs.png", &out), 0) << out;
    KeepPicture("hairs.png", "face_enclosing_nothing_frame.png");
    // The square shows; where the triangle lay, the background.
    std::vector<int> box = Box("hairs.png");
    ASSERT_EQ(box.size(), 4u) << "nothing drawn";
    std::vector<int> square = Pixel("hairs.png", box[0], box[1]), middle = Pixel("hairs.png", 160, 120);
    ASSERT_EQ(middle.size(), 4u);
    EXPECT_NEAR(square[0], square[2], 10) << "the square is not there";
    EXPECT_GT(middle[2], middle[0] + 40) << "the face that encloses nothing is drawn";
    EXPECT_LT(box[2], 100) << "more than the square is drawn";
}

}  // namespace
