// dmxhost's steps as a person strings them together: a flattened instance rendered again, the
// options of each render, what a failing run leaves behind, parameter ranges, the console and
// the scripts of the scripted user.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string kSource = std::string(DMX_TEST_DATA) + "/../..";

class DmxhostSteps : public DmxhostFolderTest {
protected:
    DmxhostSteps() : DmxhostFolderTest("dmxsteps") {}

    void SetUp() override
    {
        DmxhostFolderTest::SetUp();
        std::string out;
        ASSERT_EQ(Shell("mkdir -p out && ln -s '" + kSource + "/examples' examples && ln -s '" + kSource +
                            "/tests' tests",
                        &out),
                  0)
            << out;
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    bool Exists(const std::string& name) const
    {
        struct stat st;
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }
    int Colours(const std::string& name)
    {
        std::string out;
        Shell("identify -format '%k' '" + name + "'", &out);
        return std::atoi(out.c_str());
    }
    // Pixels of two renders whose colours lie more than 2% apart.
    long long Differing(const std::string& a, const std::string& b) const
    {
        return DmxhostFolderTest::Differing(a, b, 2.0);
    }
    // The logo as a new document's flat file.
    void FlatLogo()
    {
        std::string out;
        ASSERT_EQ(Run("--artwork examples/logo.ai setup flatten out/logo.flat", &out), 0) << out;
    }
};

TEST_F(DmxhostSteps, AFlattenedInstanceIsTakenUpAgainBeforeItRenders)
{
    std::string out;
    ASSERT_EQ(Run("--artwork examples/logo.ai setup flatten out/p.flat render --out out/p.png", &out), 0) << out;
    EXPECT_NE(out.find("taken up again from its flat data"), std::string::npos) << out;
    ASSERT_TRUE(Exists("out/p.png")) << out;
    EXPECT_GT(Colours("out/p.png"), 100);
    // A flat file the run wrote is read when its resetup runs.
    ASSERT_EQ(Run("--artwork examples/logo.ai setup flatten out/a.flat setdown resetup out/a.flat render --out "
                  "out/a.png",
                  &out),
              0)
        << out;
    EXPECT_EQ(Differing(dir + "/out/p.png", dir + "/out/a.png"), 0);
    // A flatten needs a live instance: nothing runs, no file is written.
    EXPECT_EQ(Run("--project examples/demo.qrp flatten out/x.flat", &out), 2);
    EXPECT_NE(out.find("flatten needs a live instance"), std::string::npos) << out;
    EXPECT_EQ(out.find("corrupt"), std::string::npos) << out;
    EXPECT_FALSE(Exists("out/x.flat"));
}

// Illustrator artwork of a ring over a bar, much taller than wide and larger than the view of
// a new document's default camera.
const char kRingOverBar[] = "%!PS-Adobe-3.0 EPSF-3.0\n"
                            "%%BoundingBox: 0 0 200 600\n"
                            "%%EndComments\n"
                            "%%BeginProlog\n"
                            "%%EndProlog\n"
                            "%%BeginSetup\n"
                            "%%EndSetup\n"
                            "%AI5_BeginLayer\n"
                            "1 1 1 1 0 0 0 79 128 255 0 50 Lb\n"
                            "(Ring over bar) Ln\n"
                            "0 0.45 0.95 0 k\n"
                            "*u\n"
                            "190 500 m\n"
                            "190 549.7 149.7 590 100 590 c\n"
                            "50.3 590 10 549.7 10 500 c\n"
                            "10 450.3 50.3 410 100 410 c\n"
                            "149.7 410 190 450.3 190 500 c\n"
                            "f\n"
                            "145 500 m\n"
                            "145 524.9 124.9 545 100 545 c\n"
                            "75.1 545 55 524.9 55 500 c\n"
                            "55 475.1 75.1 455 100 455 c\n"
                            "124.9 455 145 475.1 145 500 c\n"
                            "f\n"
                            "*U\n"
                            "70 10 m\n"
                            "130 10 l\n"
                            "130 380 l\n"
                            "70 380 l\n"
                            "70 10 l\n"
                            "f\n"
                            "%AI5_EndLayer--\n"
                            "%%PageTrailer\n"
                            "%%Trailer\n"
                            "%%EOF\n";

TEST_F(DmxhostSteps, TheStartUpImportFramesTheWholeArtworkInTheFrame)
{
    Write("tall.ai", kRingOverBar);
    struct Case {
        const char* artwork;
        const char* size;
        bool tall;  // the artwork is framed by its height in this frame, else by its width
    } cases[] = {
        {"tall.ai", "1920x1080", true},
        {"tall.ai", "600x1200", true},
        {"examples/logo.ai", "1920x1080", false},
        {"examples/logo.ai", "600x1200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.artwork) + " at " + c.size);
        const std::string png = std::string("out/") + (c.tall ? "tall_" : "wide_") + c.size + ".png";
        std::string out;
        ASSERT_EQ(
            Run(std::string("--quiet --artwork ") + c.artwork + " setup render --size " + c.size + " --out " + png,
                &out),
            0)
            << out;
        // The artwork's box in the frame, as ImageMagick finds it in the alpha.
        ASSERT_EQ(Shell("convert '" + png + "' -alpha extract -trim -format '%W %H %w %h %X %Y' info:", &out), 0)
            << out;
        int W = 0, H = 0, w = 0, h = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d %d", &W, &H, &w, &h, &x, &y), 6) << out;
        // Rows and columns of background on every side: nothing is cut off.
        EXPECT_GT(y, H / 40) << out;
        EXPECT_GT(H - y - h, H / 40) << out;
        EXPECT_GT(x, W / 40) << out;
        EXPECT_GT(W - x - w, W / 40) << out;
        // And it fills the frame in the direction that bounds it.
        if (c.tall)
            EXPECT_GT(h, H * 6 / 10) << out;
        else
            EXPECT_GT(w, W * 6 / 10) << out;
    }
}

// The start-up view aims at the middle of the extruded artwork's box from above and to the
// right, and moves back until every corner of the box lies inside the frame with a tenth to
// spare.  In perspective the nearer (right and lower) ends look larger: they take the tenth and
// the farther ends have more room, so the logo sits right of and below the middle (at 1920 x
// 1080: 17 % of the width on its left, 8 % on its right).  From ten times as far the perspective
// is nearly gone and the margins are even: the box's middle is the frame's.
TEST_F(DmxhostSteps, TheStartUpViewKeepsATenthOnItsNearerSidesAroundTheMiddleOfTheBox)
{
    for (const char* size : {"1920x1080", "600x1200"}) {
        SCOPED_TRACE(size);
        const std::string name = std::string("out/logo_") + size;
        std::string out;
        ASSERT_EQ(Run(std::string("--quiet --artwork examples/logo.ai --size ") + size + " setup flatten " + name +
                          ".flat render --out " + name + ".png",
                      &out),
                  0)
            << out;
        const std::string params = ReadPath(dir + "/" + name + ".flat.params");
        const size_t at = params.find("(O) Camera Distance=");
        ASSERT_NE(at, std::string::npos) << params;
        const double distance = std::atof(params.c_str() + at + 20);
        ASSERT_GT(distance, 0) << params;
        ASSERT_EQ(Run(std::string("--quiet --size ") + size + " resetup " + name +
                          ".flat render --param '(O) Camera Distance=" + std::to_string(10 * distance) +
                          "' --out " + name + "_far.png",
                      &out),
                  0)
            << out;
        // Each side's margin as a share of the frame's width or height, from the alpha.
        struct Margins {
            double left, right, top, bottom;
        };
        auto margins = [&](const std::string& png) {
            std::string box;
            Shell("convert '" + png + "' -alpha extract -trim -format '%W %H %w %h %X %Y' info:", &box);
            int W = 0, H = 0, w = 0, h = 0, x = 0, y = 0;
            EXPECT_EQ(std::sscanf(box.c_str(), "%d %d %d %d %d %d", &W, &H, &w, &h, &x, &y), 6) << box;
            return Margins{double(x) / W, double(W - x - w) / W, double(y) / H, double(H - y - h) / H};
        };
        const Margins near = margins(name + ".png");
        // The tenth on the side that bounds the box: each corner at 1/1.1 of the half-frame,
        // about 4.5 % (the bevelled corners stay a little inside their box).
        const double least = std::min(std::min(near.left, near.right), std::min(near.top, near.bottom));
        EXPECT_GT(least, 0.035);
        EXPECT_LT(least, 0.065);
        EXPECT_GT(near.left, near.right + 0.05);
        EXPECT_GT(near.top, near.bottom);
        const Margins far = margins(name + "_far.png");
        EXPECT_NEAR(far.left, far.right, 0.02);
        EXPECT_NEAR(far.top, far.bottom, 0.02);
    }
}

// A host keeps the parameter values with its project: a later run from the flat file renders
// through the camera the start-up import framed, as the run that imported the artwork does.
TEST_F(DmxhostSteps, ALaterRunFromAFlatFileRendersWithTheParametersKeptBesideIt)
{
    Write("tall.ai", kRingOverBar);
    std::string out;
    ASSERT_EQ(Run("--quiet --artwork tall.ai --size 1920x1080 setup render --out out/one.png", &out), 0) << out;
    ASSERT_EQ(Run("--quiet --artwork tall.ai --size 1920x1080 setup flatten out/p.flat", &out), 0) << out;
    ASSERT_TRUE(Exists("out/p.flat.params")) << out;
    const std::string kept = ReadPath(dir + "/out/p.flat.params");
    ASSERT_EQ(Run("--quiet --size 1920x1080 resetup out/p.flat render --out out/two.png", &out), 0) << out;
    EXPECT_NE(out.find("read out/p.flat.params"), std::string::npos) << out;
    EXPECT_EQ(Differing(dir + "/out/one.png", dir + "/out/two.png"), 0);
    // The same through --flat, and a render's --param values are that render's alone: a flatten
    // after it keeps the values taken up.
    ASSERT_EQ(Run("--quiet --size 1920x1080 --flat out/p.flat render --param '(O) Camera Distance=3000' --out "
                  "out/far.png render --out out/three.png flatten out/q.flat",
                  &out),
              0)
        << out;
    EXPECT_GT(Differing(dir + "/out/one.png", dir + "/out/far.png"), 1000);
    EXPECT_EQ(Differing(dir + "/out/one.png", dir + "/out/three.png"), 0);
    EXPECT_EQ(ReadPath(dir + "/out/q.flat.params").substr(kept.find('\n', kept.find('\n') + 1)),
              kept.substr(kept.find('\n', kept.find('\n') + 1)));

    // Without the file the parameters keep their defaults, and a note says so: the tall artwork
    // is cut off at the top and bottom.
    ASSERT_EQ(Shell("cp out/p.flat out/bare.flat", &out), 0) << out;
    ASSERT_EQ(Run("--size 1920x1080 resetup out/bare.flat render --out out/bare.png", &out), 0) << out;
    EXPECT_NE(out.find("note: no out/bare.flat.params beside out/bare.flat"), std::string::npos) << out;
    EXPECT_GT(Differing(dir + "/out/one.png", dir + "/out/bare.png"), 1000);

    // A damaged file stops the run before the instance is taken up, naming the file and what is
    // wrong with it; no picture is written.
    const std::string cameraLine = "(O) Camera Distance=";
    const size_t at = kept.find(cameraLine);
    ASSERT_NE(at, std::string::npos) << kept;
    const std::string outOfRange = kept.substr(0, at) + cameraLine + "1e300" + kept.substr(kept.find('\n', at));
    struct Damage {
        const char* name;
        std::string bytes;  // the file's bytes; empty: a folder in its place
        int status;
        const char* message;
    } damages[] = {
        {"cut", kept.substr(0, at + cameraLine.size() - 1), 2, "out/d.flat.params line 12: expected NAME=VALUE"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 2, "out/d.flat.params line 1: expected NAME=VALUE"},
        {"folder", "", 2, "out/d.flat.params is not a file of parameter values (not a regular file)"},
        {"range", outOfRange, 1,
         "out/d.flat.params: parameter \"(O) Camera Distance\" needs a value from 0 to 500000"},
        {"unknown", kept + "No Such Parameter=1\n", 1,
         "out/d.flat.params: no parameter named or numbered \"No Such Parameter\""},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(Shell("rm -rf out/d.flat.params out/d.png && cp out/p.flat out/d.flat", &out), 0) << out;
        if (d.bytes.empty())
            ASSERT_EQ(Shell("mkdir out/d.flat.params", &out), 0) << out;
        else
            Write("out/d.flat.params", d.bytes);
        EXPECT_EQ(Run("--size 1920x1080 resetup out/d.flat render --out out/d.png", &out), d.status);
        EXPECT_NE(out.find(d.message), std::string::npos) << out;
        EXPECT_EQ(out.find("sequence resetup: result"), std::string::npos) << out;
        EXPECT_FALSE(Exists("out/d.png")) << out;
    }
}

// A frame the process cannot hold is refused before it renders, with its size and the memory it
// needs; a frame that fits still renders under the same limit.  The limits are set on dmxhost
// alone (prlimit), as a person's ulimit would.
TEST_F(DmxhostSteps, AFrameLargerThanTheMemoryTheProcessCanGetIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not run under an address-space limit";
#endif
    std::string out;
    ASSERT_EQ(Run("--quiet --artwork examples/logo.ai setup flatten out/logo.flat", &out), 0) << out;
    ASSERT_EQ(Shell("tail -c +9 out/logo.flat | head -c -1 | sed 's/^ MotionBlurPasses 1$/ MotionBlurPasses 5/' "
                    "> out/blur.qrp && grep -q 'MotionBlurPasses 5' out/blur.qrp",
                    &out),
              0)
        << out;
    const std::string artwork = "--artwork examples/logo.ai setup render";
    const std::string blur =
        "--project out/blur.qrp render --times 0.35 --shutter 180deg --param 'Set 1 Y Rotation=0@0;360@1'";
    struct Case {
        const char* limit;
        const char* size;
        std::string steps;
        int status;
        const char* message;
    } cases[] = {
        // The host's frames alone (the layer, the output, the picture) are more than the data
        // limit leaves: nothing runs.
        {"--data=1000000000", "12000x12000", artwork, 2,
         "a 12000 x 12000 frame needs about 1.1 GB of memory for the host's frames"},
        // The host's frames fit in the address space; the effect's image and its motion-blur sums
        // over the frame do not.
        {"--as=1000000000", "5000x5000", blur, 1,
         "(\"A 5000 x 5000 frame needs about 577 MB of memory to render with its motion blur; "},
        {"--data=1000000000", "640x480", artwork, 0, ""},
        {"--as=1000000000", "640x480", blur, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " " + c.size + " " + c.steps);
        ASSERT_EQ(Shell("rm -f out/f.png", &out), 0) << out;
        EXPECT_EQ(Shell(std::string("prlimit ") + c.limit + " '" DMXHOST_PATH "' --quiet --size " + c.size + " " +
                            c.steps + " --out out/f.png",
                        &out),
                  c.status)
            << out;
        if (c.status == 0) {
            EXPECT_TRUE(Exists("out/f.png")) << out;
            continue;
        }
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(" is available"), std::string::npos) << out;
        EXPECT_FALSE(Exists("out/f.png")) << out;
        EXPECT_FALSE(Exists("out/f.png.part")) << out;
    }
}

// Under address-space limits from just above what the frames need to well above it, a render
// ends with its frame, or with a message naming the frame and a status of 1: never an abort.  The
// frame that the checks let through used to be copied whole for the PNG writer after the effect
// had taken its memory, and that copy ended the run with an uncaught bad_alloc (signal 6).
TEST_F(DmxhostSteps, UnderAnAddressSpaceLimitARenderEndsWithItsFrameOrAMessageNeverAnAbort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not run under an address-space limit";
#endif
    const std::string render = "'" DMXHOST_PATH "' --quiet --project examples/demo.qrp render --size 4000x4000 "
                               "--out out/f.png";
    const long mb = 1024 * 1024;
    // dmxhost's own address space with the effect loaded: the limit less the room its frame check finds.
    std::string out;
    ASSERT_EQ(Shell("prlimit --as=" + std::to_string(250 * mb) + " " + render, &out), 1) << out;
    const size_t only = out.find("and only ");
    ASSERT_NE(only, std::string::npos) << out;
    const long base = 250 - std::atol(out.c_str() + only + 9);
    ASSERT_GT(base, 0) << out;
    // The frames take 122 MB; the effect about as much again; a whole copy of the frame 61 MB.
    for (long extra : {220, 250, 300}) {
        SCOPED_TRACE("address space " + std::to_string(base + extra) + " MB");
        ASSERT_EQ(Shell("rm -f out/f.png", &out), 0) << out;
        const int status = Shell("prlimit --as=" + std::to_string((base + extra) * mb) + " " + render, &out);
        if (status == 0) {
            EXPECT_TRUE(Exists("out/f.png")) << out;
            EXPECT_GT(Colours("out/f.png"), 100);
            continue;
        }
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("4000 x 4000"), std::string::npos) << out;
        EXPECT_NE(out.find("dmxhost: exit status 1: "), std::string::npos) << out;
        EXPECT_FALSE(Exists("out/f.png")) << out;
        EXPECT_FALSE(Exists("out/f.png.part")) << out;
    }
}

TEST_F(DmxhostSteps, EachRenderHasTheOptionsWrittenAfterIt)
{
    FlatLogo();
    std::string out;
    ASSERT_EQ(Run("--quiet resetup out/logo.flat render --out out/A.png render --param '(O) Camera Distance=1400' "
                  "--out out/B.png",
                  &out),
              0)
        << out;
    ASSERT_TRUE(Exists("out/A.png") && Exists("out/B.png")) << out;
    EXPECT_GT(Differing(dir + "/out/A.png", dir + "/out/B.png"), 1000);
}

TEST_F(DmxhostSteps, AFailedRunLeavesNoPictureUnderTheRequestedName)
{
    const std::string logo = ReadPath(kSource + "/examples/logo.ai");
    Write("cut.ai", logo.substr(0, logo.size() * 6 / 10));
    const std::string demo = ReadPath(kSource + "/examples/demo.qrp");
    Write("damaged.qrp", demo.substr(0, 2300));
    std::string out;
    EXPECT_EQ(Run("--artwork cut.ai setup render --out out/cut.png", &out), 1);
    EXPECT_FALSE(Exists("out/cut.png")) << out;
    EXPECT_TRUE(Exists("out/cut.failed.png")) << out;
    EXPECT_EQ(Run("--project damaged.qrp render --out out/damaged.png", &out), 1);
    EXPECT_FALSE(Exists("out/damaged.png")) << out;
    EXPECT_FALSE(Exists("out/damaged.png.part"));
    // A plain line names the damage beside the reader's message.
    EXPECT_NE(out.find("the project's scene text is damaged near byte"), std::string::npos) << out;
}

TEST_F(DmxhostSteps, AFailedRunKeepsItsFlatFileOnlyUnderANameThatSaysSo)
{
    // A cut artwork, a cut project and a project with damaged bytes: the flatten after the failed
    // read writes its data and values as NAME.failed.flat (and its .params), never under the name.
    const std::string logo = ReadPath(kSource + "/examples/logo.ai");
    Write("cut.ai", logo.substr(0, logo.size() * 6 / 10));
    const std::string demo = ReadPath(kSource + "/examples/demo.qrp");
    Write("cut.qrp", demo.substr(0, 2300));
    std::string damaged = demo;
    const size_t at = damaged.find("name \"Red Ball\"");
    ASSERT_NE(at, std::string::npos);
    for (size_t k = at - 40; k < at; ++k)
        damaged[k] = "\xff\xfe\x00\x01"[k % 4];
    Write("damaged.qrp", damaged);
    struct Case {
        const char* args;
        const char* name;
    };
    const Case cases[] = {
        {"--artwork cut.ai setup flatten out/a.flat", "out/a"},
        {"--project cut.qrp resetup flatten out/x.flat", "out/x"},
        {"--project damaged.qrp resetup flatten out/y.flat", "out/y"},
    };
    std::string out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string name = c.name;
        EXPECT_EQ(Run(c.args, &out), 1) << out;
        for (const char* left : {".flat", ".flat.params", ".flat.part", ".flat.params.part"})
            EXPECT_FALSE(Exists(name + left)) << name + left << "\n" << out;
        EXPECT_TRUE(Exists(name + ".failed.flat")) << out;
        EXPECT_TRUE(Exists(name + ".failed.flat.params")) << out;
        EXPECT_NE(out.find("not " + name + ".flat: the run had failed before it"), std::string::npos) << out;
    }
    // Taken up again in the same run, the flat data comes from where it went, and the frame
    // rendered from it is a failed run's too.
    EXPECT_EQ(
        Run("--artwork cut.ai setup flatten out/b.flat resetup out/b.flat render --size 64x48 --out out/b.png",
            &out),
        1)
        << out;
    EXPECT_NE(out.find("out/b.flat is taken up from out/b.failed.flat"), std::string::npos) << out;
    // The flattened instance is set down before its file is taken up (nothing of it is left over).
    const size_t flattened = out.find("sequence flatten:");
    const size_t setDown = out.find("sequence setdown:", flattened);
    ASSERT_NE(setDown, std::string::npos) << out;
    EXPECT_LT(setDown, out.find("sequence resetup:", flattened)) << out;
    EXPECT_FALSE(Exists("out/b.flat"));
    EXPECT_FALSE(Exists("out/b.png"));
    EXPECT_TRUE(Exists("out/b.failed.png")) << out;
    // A whole artwork keeps its name.
    EXPECT_EQ(Run("--artwork examples/logo.ai setup flatten out/whole.flat", &out), 0) << out;
    EXPECT_TRUE(Exists("out/whole.flat"));
    EXPECT_TRUE(Exists("out/whole.flat.params"));
    EXPECT_FALSE(Exists("out/whole.failed.flat"));
}

TEST_F(DmxhostSteps, AnObjectLeftWithoutItsBevelIsNamedInPlainWords)
{
    // The demo's window style names a bevel profile the project does not hold.
    std::string demo = ReadPath(kSource + "/examples/demo.qrp");
    const std::string style = "name \"Window Style\"";
    const size_t at = demo.find("perim \"Bevel, Medium\"", demo.find(style));
    ASSERT_NE(at, std::string::npos);
    demo.replace(at, 21, "perim \"No Such Bevel\"");
    Write("nobevel.qrp", demo);
    std::string out;
    ASSERT_EQ(Run("--project nobevel.qrp render --out out/nobevel.png", &out), 0) << out;
    EXPECT_NE(out.find("bad sweep profile (1)!"), std::string::npos) << out;
    EXPECT_NE(out.find("'Framed Window' has no outside bevel."), std::string::npos) << out;
    EXPECT_NE(out.find("dmxhost: the object 'Framed Window' is rendered without its outside bevel: the bevel "
                       "profile its object style names is not in the project"),
              std::string::npos)
        << out;
    // The window is still rendered, with its faces: the frame differs from the demo's frame
    // without the window object over much of the window's area.
    const size_t begin = demo.rfind("  begin ObjectX\n", demo.find("name \"Framed Window\""));
    const size_t end = demo.find("  end ObjectX\n", begin);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    Write("nowindow.qrp", demo.substr(0, begin) + demo.substr(end + 14));
    ASSERT_EQ(Run("--project nowindow.qrp render --out out/nowindow.png", &out), 0) << out;
    EXPECT_GT(Differing("out/nobevel.png", "out/nowindow.png"), 5000);
}

TEST_F(DmxhostSteps, ParameterNamesAndValuesAreCheckedBeforeAnythingRuns)
{
    FlatLogo();
    struct Case {
        const char* param;
        const char* said;
    } cases[] = {
        {"(O) Camera Distance=1e300", "needs a value from 0 to 500000"},
        {"(O) Camera Distance=-5", "needs a value from 0 to 500000"},
        {"(O) Camera Distance=0@0;900000@1", "needs a value from 0 to 500000"},
        {"No Such Parameter=3", "no parameter named or numbered \"No Such Parameter\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        std::string out;
        EXPECT_EQ(Run(std::string("resetup out/logo.flat render --param '") + c.param + "' --out out/r.png", &out),
                  2);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("sequence resetup"), std::string::npos) << out;
        EXPECT_FALSE(Exists("out/r.png"));
    }
}

TEST_F(DmxhostSteps, HugeFramesAreRefusedNamingTheirSize)
{
    std::string out;
    EXPECT_EQ(Run("--project examples/demo.qrp render --size 30000x30000 --out out/big.png", &out), 2);
    EXPECT_NE(out.find("a 30000 x 30000 frame"), std::string::npos) << out;
    EXPECT_NE(out.find("GB"), std::string::npos) << out;
}

TEST_F(DmxhostSteps, TheListNamesEachGroupAtItsEnd)
{
    std::string out;
    ASSERT_EQ(Run("params", &out), 0) << out;
    EXPECT_NE(out.find("Camera                               group end"), std::string::npos) << out;
    EXPECT_NE(out.find("Set 8                                group end"), std::string::npos) << out;
    EXPECT_EQ(out.find("Camera Ortho Size group end"), std::string::npos) << out;
    EXPECT_EQ(out.find("Depth Scale                    group end"), std::string::npos) << out;
}

TEST_F(DmxhostSteps, ProgressChatterShowsOnlyWhenVerbose)
{
    std::string quiet, verbose;
    ASSERT_EQ(Run("--project examples/demo.qrp render --out out/d.png", &quiet), 0) << quiet;
    ASSERT_EQ(Run("--verbose --project examples/demo.qrp render --out out/d.png", &verbose), 0) << verbose;
    EXPECT_EQ(quiet.find("getting tile"), std::string::npos) << quiet;
    EXPECT_NE(verbose.find("getting tile"), std::string::npos) << verbose;
}

// The progress lines of a run's output: "frame F (I of N): pass P, Q% of the tiles".
int ProgressLines(const std::string& out)
{
    int lines = 0;
    for (size_t at = 0; (at = out.find("% of the tiles", at)) != std::string::npos; ++at)
        ++lines;
    return lines;
}

TEST_F(DmxhostSteps, AFrameSlowerThanTheThresholdShowsItsProgress)
{
    // The threshold is set so that the machine's speed decides nothing: every frame takes longer
    // than no time at all, and none takes an hour.
    const std::string render = "' --quiet --project examples/demo.qrp render --size 160x120 --out out/p.png";
    // At a threshold of 0 s the progress shows as the effect reports its tiles, a line each time.
    std::string out;
    ASSERT_EQ(Shell("DMXHOST_PROGRESS_AFTER=0 '" DMXHOST_PATH + render, &out), 0) << out;
    EXPECT_GE(ProgressLines(out), 2) << out;
    EXPECT_NE(out.find("frame 0 (1 of 1): pass 1, "), std::string::npos) << out;
    EXPECT_NE(out.find("frame 0 (1 of 1): pass 1, 100% of the tiles"), std::string::npos) << out;
    // A frame quicker than the threshold (an hour) shows none.
    ASSERT_EQ(Shell("DMXHOST_PROGRESS_AFTER=3600 '" DMXHOST_PATH + render, &out), 0) << out;
    EXPECT_EQ(ProgressLines(out), 0) << out;
    // A threshold that is not a number of seconds from 0 to 3600 is named with the default that holds.
    for (const char* wrong : {"soon", "-1", "3601"}) {
        ASSERT_EQ(Shell(std::string("DMXHOST_PROGRESS_AFTER=") + wrong + " '" DMXHOST_PATH + render, &out), 0)
            << out;
        EXPECT_NE(out.find(std::string("dmxhost: warning: DMXHOST_PROGRESS_AFTER='") + wrong +
                           "' is not a number of seconds from 0 to 3600: progress shows after 1 s"),
                  std::string::npos)
            << out;
    }
}

TEST_F(DmxhostSteps, ScriptsAnswerDialogsOpenedByTheirClicksOnce)
{
    // The set-up window's "New Object" menu opens the import dialog; the answer after that line
    // is its own, and the OK click after the answer closes the window with the model in it.
    Write("import.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                        "answer 1 file \"examples/cube.obj\"\nclick 343 586\n");
    std::string out;
    ASSERT_EQ(
        Run("--project tests/data/text_dialog_empty.qrp --script import.txt dialog flatten out/m.flat", &out), 0)
        << out;
    EXPECT_NE(out.find("set-up window closed: OK (its OK button)"), std::string::npos) << out;
    EXPECT_NE(ReadPath(dir + "/out/m.flat").find("cube.obj"), std::string::npos);
    // A model without objects: the message box's lines are printed as lines.
    Write("empty.obj", "# nothing\n");
    Write("import_empty.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\n"
                              "answer 1 file \"empty.obj\"\nanswer 1\nclick 343 586\n");
    // The effect's message box fails the run, naming it.
    EXPECT_EQ(Run("--project tests/data/text_dialog_empty.qrp --script import_empty.txt dialog", &out), 1) << out;
    EXPECT_NE(out.find("dmxhost: exit status 1: do dialog reported \"No valid objects were found in this file."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("message box"), std::string::npos) << out;
    EXPECT_EQ(out.find("\\r"), std::string::npos) << out;
}

TEST_F(DmxhostSteps, TheNewObjectMenuOpensRightAfterAnImportAndItsExportWritesNoEmptyFace)
{
    // A model with a face line without corners. The click that opens the menu again comes at once
    // (a double click's time after the one that chose the import): the menu opens, its picture
    // is saved, and its export writes the model back as OBJ.
    Write("bare.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nf\nf 1 2 3\n");
    Write("again.txt", "click 136 423\nclick 129 448\nchoose \"Import 3D Model...\"\nanswer 1 file \"bare.obj\"\n"
                       "click 129 448\nanswer 0 screenshot \"out/menu.png\" item \"Export 3D Model...\"\n"
                       "answer 1 file \"out/back.obj\" filter 2\nclick 343 586\n");
    std::string out;
    ASSERT_EQ(Run("--project tests/data/text_dialog_empty.qrp --script again.txt dialog", &out), 0) << out;
    ASSERT_EQ(Shell("identify -format '%w %h' out/menu.png", &out), 0) << "the menu's picture";
    EXPECT_EQ(out, "191 88");
    const std::string back = ReadPath(dir + "/out/back.obj");
    EXPECT_NE(back.find("\nf 1/1/1 2/2/2 3/3/3"), std::string::npos) << back;
    EXPECT_EQ(back.find("\nf\n"), std::string::npos) << back;
    EXPECT_EQ(back.find("\nf\r"), std::string::npos) << back;
}

TEST_F(DmxhostSteps, ScriptMistakesFailTheRunNamingTheLine)
{
    struct Case {
        const char* script;
        const char* said;
    } cases[] = {
        {"click 136 423\nclick 129 448\nchoose \"Import 3D Thing...\"\nclick 343 586\n",
         "script line 3: menu item \"Import 3D Thing...\" is not in the menu"},
        {"click 136 423\n# a folder that is not there\nscreenshot \"nowhere/setup.png\"\nclick 343 586\n",
         "script line 3: screenshot \"nowhere/setup.png\" was not saved"},
        {"click 136 423\n", "the script ran out after its line 1 while the set-up window was open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Write("mistake.txt", c.script);
        std::string out;
        EXPECT_EQ(Run("--project examples/demo.qrp --script mistake.txt dialog flatten out/m.flat", &out), 1);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_FALSE(Exists("out/m.flat")) << out;
    }
}

}  // namespace
