// Golden checks: renders, meshes, glyph outlines and written scene files
// that must not change by a single bit when the code that makes them is made
// faster.  The digests live in tests/data/golden/digests.txt and the demo
// scene's text in tests/data/golden/demo-scene.txt; running the test with
// DMX_GOLDEN_RECORD=1 writes them anew (for a deliberate change of output).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "GoldenScenes.h"
#include "render/SceneRenderer.h"
#include "tests/support/Screenshots.h"

using namespace golden;

namespace {

bool Recording()
{
    const char* v = std::getenv("DMX_GOLDEN_RECORD");
    return v && *v == '1';
}

std::string GoldenPath(const std::string& name)
{
    return dmxtest::TestDataPath("golden/" + name);
}

std::map<std::string, std::string> ReadDigests()
{
    std::map<std::string, std::string> digests;
    std::istringstream in(dmxtest::ReadFileText(GoldenPath("digests.txt")));
    std::string name, value;
    while (in >> name >> value)
        digests[name] = value;
    return digests;
}

// Compares a digest with its recorded value, or records it.
void ExpectDigest(const std::string& name, const std::string& digest)
{
    std::map<std::string, std::string> digests = ReadDigests();
    if (Recording()) {
        digests[name] = digest;
        std::string text;
        for (const auto& entry : digests)
            text += entry.first + " " + entry.second + "\n";
        ASSERT_TRUE(dmxtest::WriteFileText(GoldenPath("digests.txt"), text));
        return;
    }
    ASSERT_TRUE(digests.count(name)) << "no recorded digest for " << name;
    EXPECT_EQ(digest, digests[name]) << name;
}

// Compares whole text with its recorded file, or records it; a difference
// leaves the text made among the screenshots for comparison.
void ExpectText(const std::string& file, const std::string& text)
{
    if (Recording()) {
        ASSERT_TRUE(dmxtest::WriteFileText(GoldenPath(file), text));
        return;
    }
    std::string recorded = dmxtest::ReadFileText(GoldenPath(file));
    ASSERT_FALSE(recorded.empty()) << "no recorded " << file;
    if (text != recorded) {
        const std::string made = dmxtest::ScreenshotFile("golden-" + file);
        dmxtest::WriteFileText(made, text);
        ADD_FAILURE() << file << " differs; the text made is in " << made;
    }
}

// The digest of the scene's 320 x 240 frame with shadows; when recording,
// the frame is also left as a Targa among the screenshots for a person to look at.
std::string RenderDigest(SceneX* scene, int samples, const std::string& name)
{
    RenderSettings s = rendertest::SmallSettings(320, 240, samples);
    s.setFlag(RenderFlagShadows, true);
    testing::internal::CaptureStdout();
    std::unique_ptr<RasterImage> image(RenderSceneImage(scene, &s, false, 0));
    testing::internal::GetCapturedStdout();
    if (!image)
        return "no image";
    if (Recording())
        std::printf("%s\n", rendertest::WriteTarga(image.get(), name.c_str()).c_str());
    return ImageDigest(image.get());
}

}  // namespace

TEST(Golden, DemoRenders)
{
    SceneX scene("demo");
    ASSERT_TRUE(LoadDemoScene(&scene));
    for (int samples : {1, 3}) {
        std::string name = "demo-render-" + std::to_string(samples);
        ExpectDigest(name, RenderDigest(&scene, samples, name));
    }
    rendertest::ResetProcessState();
}

TEST(Golden, MaterialStyleRenders)
{
    StyleScene styles;
    for (int samples : {1, 3}) {
        std::string name = "styles-render-" + std::to_string(samples);
        ExpectDigest(name, RenderDigest(&styles.scene, samples, name));
    }
}

TEST(Golden, BevelledGlyphMeshes)
{
    GlyphRow row(DejaVuSansBold(), 33, 65);
    ASSERT_TRUE(row.loaded);
    for (int quality : {0, 1}) {
        Digest d;
        for (ObjectX* o : row.objects) {
            o->invalidate(RebuildMesh);
            AddMesh(d, *o->mesh(quality, nullptr));
        }
        ExpectDigest("glyph-meshes-" + std::to_string(quality), d.hex());
    }
}

TEST(Golden, GlyphOutlines)
{
    // Every code of DejaVu Sans from space to U+04FF, through the Mac table
    // for the high ANSI codes, as curve loops in ems.
    qrqrArray<unsigned short> codes(0, 64);
    for (int c = 32; c < 0x500; ++c)
        codes.append(static_cast<unsigned short>(c));
    Font font(0, kFontTrueType, "sans", DejaVuSans(), &codes);
    ASSERT_EQ(font.failed(), 0);
    Digest d;
    for (int c = 32; c < 0x500; ++c) {
        d.value(font.codeSlot(c, true));
        d.value(font.advanceFor(c));
        d.value(font.sideBearingFor(c));
        const InputProfile2& outline = font.outlineFor(c);
        for (int l = 0; l < outline.loops.count(); ++l) {
            const CompositeCurve2& loop = outline.loops.item(l);
            d.value(loop.flags());
            for (int k = 0; k < loop.curves.count(); ++k) {
                const Curve2& curve = loop.curves.item(k);
                d.value(curve.type());
                d.value(curve.flags());
                for (int p = 0; p < curve.pointCount(); ++p) {
                    d.value(curve.point(p).x);
                    d.value(curve.point(p).y);
                }
            }
        }
    }
    ExpectDigest("glyph-outlines", d.hex());
}

TEST(Golden, WrittenScenes)
{
    SceneX scene("demo");
    ASSERT_TRUE(LoadDemoScene(&scene));
    ExpectText("demo-scene.txt", dmxtest::WriteSceneText(&scene));
    GlyphRow row(DejaVuSansBold(), 33, 65);
    ASSERT_TRUE(row.loaded);
    std::string text = dmxtest::WriteSceneText(&row.scene);
    Digest d;
    d.add(text.data(), text.size());
    ExpectDigest("glyph-scene-text", d.hex());
    rendertest::ResetProcessState();
}
