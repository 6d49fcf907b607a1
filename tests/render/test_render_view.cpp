// Render view: anti-alias levels, pixel-aspect presets, size conversion,
// pixel reads and the settings a render must leave as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "RenderFixtures.h"
#include "render/DimenRenderView.h"

using namespace rendertest;

// A default-constructed object is checked field by field, so a changed default fails here on the
// line of its field. The end of the test exercises the flag helpers on the same object, starting
// from the 0x2 checked first.
TEST(RenderSettingsTest, ConstructorDefaults)
{
    RenderSettings s;
    EXPECT_EQ(s.flags, 0x2u);
    EXPECT_EQ(s.width, 640.0);
    EXPECT_EQ(s.height, 480.0);
    EXPECT_EQ(s.sizeUnit, 0);
    EXPECT_EQ(s.dpi, 72.0);
    EXPECT_EQ(s.channels, 4);
    EXPECT_EQ(s.bitsPerChannel, 8);
    EXPECT_EQ(s.samplesPerAxis, 3);
    EXPECT_EQ(s.smoothFlag, 1);
    EXPECT_EQ(s.limit, 10000);
    EXPECT_EQ(s.mode, 1);
    // Both bounds of the pixel window are inclusive: 0 to 639 and 0 to 479 cover the 640 x 480
    // default size.
    EXPECT_EQ(s.windowLeft, 0);
    EXPECT_EQ(s.windowRight, 639);
    EXPECT_EQ(s.windowBottom, 0);
    EXPECT_EQ(s.windowTop, 479);
    EXPECT_EQ(s.tileColumns, 4);
    EXPECT_EQ(s.tileRows, 2);
    EXPECT_EQ(s.shadowFlag, 1);
    EXPECT_EQ(s.softenMode, 0);
    EXPECT_FLOAT_EQ(s.softenRadius, 2.5f);
    EXPECT_FLOAT_EQ(s.softenContrast, 1.0f);
    EXPECT_EQ(s.shadowMapSize, 512);
    EXPECT_FLOAT_EQ(s.pixelAspect, 1.0f);
    EXPECT_EQ(s.mode2, 1);
    EXPECT_EQ(s.unpremultiply, 1);
    EXPECT_EQ(s.cameraAspect, 0.0);
    EXPECT_EQ(s.renderWhat, 1);
    EXPECT_EQ(s.renderFields, 4);
    EXPECT_EQ(s.renderSelectedOnly + s.keepAuxiliary + s.shadeShadowFragments, 0);
    // From 0x2, setting 0x1 | 0x4 gives 0x7, and clearing 0x2 | 0x4 then leaves 0x1. setFlag must
    // change just the bits in its mask.
    s.setFlag(0x1 | 0x4, true);
    EXPECT_TRUE(s.hasFlag(0x4));
    s.setFlag(0x2 | 0x4, false);
    EXPECT_EQ(s.flags, 0x1u);
    EXPECT_FALSE(s.hasFlag(0x6));
}

// Level 1 stands alone; levels 2 to 17 form four groups of four, one group per grid size from 2 to
// 5, with the soften radius stepping through 0, 0.6, 1.0 and 1.5 inside each. The level is read
// back from the settings' fields, which is why the end of the test can write those fields directly
// and ask again.
TEST(RenderViewTest, AntiAliasLevelsRoundTrip)
{
    DimenRenderView view;
    RenderSettings* s = view.getRenderSettings();
    const char* labels[17] = {"No AntiAliasing", "2x2",      "2x2 +0.6", "2x2 +1.0", "2x2 +1.5", "3x3",
                              "3x3 +0.6",        "3x3 +1.0", "3x3 +1.5", "4x4",      "4x4 +0.6", "4x4 +1.0",
                              "4x4 +1.5",        "5x5",      "5x5 +0.6", "5x5 +1.0", "5x5 +1.5"};
    const float radii[4] = {0.0f, 0.6f, 1.0f, 1.5f};
    for (int level = 1; level <= 17; ++level) {
        view.setAntiAliasLevel(level);
        // Level 12 gives grid 10 / 4 + 2 = 4 and within 10 % 4 = 2, the "4x4 +1.0" entry. Level 1
        // needs its own branch: -1 % 4 is -1 in C++, which would index before the start of radii.
        int grid = level == 1 ? 1 : (level - 2) / 4 + 2;
        int within = level == 1 ? 0 : (level - 2) % 4;
        EXPECT_EQ(s->samplesPerAxis, grid) << level;
        EXPECT_EQ(s->softenMode, within == 0 ? 0 : 1) << level;
        EXPECT_FLOAT_EQ(s->softenRadius, radii[within]) << level;
        EXPECT_EQ(s->softenContrast, 0.0f);
        EXPECT_EQ(view.getAntiAliasLevel(), level);
        EXPECT_STREQ(kAntiAliasLevels[level - 1].label, labels[level - 1]);
    }
    for (int bad : {0, 18, -5}) {
        // Level 9 goes in first so that the reset shows: a setter that merely ignored a bad level
        // would still read 9.
        view.setAntiAliasLevel(9);
        view.setAntiAliasLevel(bad);
        EXPECT_EQ(view.getAntiAliasLevel(), 1) << bad;
        EXPECT_EQ(s->samplesPerAxis, 1);
    }
    // Combinations the table does not have read as level 1.
    s->samplesPerAxis = 3;
    s->softenMode = 1;
    s->softenRadius = 2.5f;
    EXPECT_EQ(view.getAntiAliasLevel(), 1);
    // The radius is matched with a tolerance: 1.009 still counts as 1.0, and a 3x3 grid with that
    // radius is level 8.
    s->softenRadius = 1.009f;
    EXPECT_EQ(view.getAntiAliasLevel(), 8);
}

TEST(RenderViewTest, PixelAspectPresets)
{
    DimenRenderView view;
    const char* labels[10] = {"Square Pixels (1.0)",         "D1/DV NTSC (0.9)",
                              "D1/DV NTSC Widescreen (1.2)", "D1/DV PAL (1.07)",
                              "D1/DV PAL Widescreen (1.42)", "HDV 1080/DVCPRO HD 720 (1.33)",
                              "DVCPRO HD 1080 (1.5)",        "Anamorphic 2:1 (2.0)",
                              "D4/D16  Standard (0.95)",     "D4/D16 Anamorphic (1.9)"};
    for (int p = 1; p <= 10; ++p) {
        view.setPixelAspectPreset(p);
        EXPECT_EQ(view.getPixelAspectPreset(), p);
        EXPECT_STREQ(kPixelAspectPresets[p - 1].label, labels[p - 1]);
    }
    view.setPixelAspectPreset(10);
    EXPECT_EQ(view.pixelAspect(), 1.9f);
    // Numbers outside 1 to 10 leave the aspect untouched, unlike setAntiAliasLevel, which falls
    // back to level 1.
    view.setPixelAspectPreset(11);
    view.setPixelAspectPreset(0);
    EXPECT_EQ(view.pixelAspect(), 1.9f);
    // Near misses still find their preset, as 1.066 does for 1.07, while 0.5 and 1.95 match none
    // and read as preset 1. A result of 1 therefore does not prove square pixels.
    const struct {
        float aspect;
        int preset;
    } reads[] = {{1.005f, 1}, {0.5f, 1}, {1.066f, 4}, {1.905f, 10}, {1.95f, 1}};
    for (auto r : reads) {
        view.setPixelAspect(r.aspect);
        EXPECT_EQ(view.getPixelAspectPreset(), r.preset) << r.aspect;
        EXPECT_EQ(view.drawPixelAspect(), r.aspect);
    }
}

TEST(RenderViewTest, ConvertRenderSize)
{
    // The units are 0 for pixels, 1 for points, 2 for inches and 3 for millimetres. pixW and pixH
    // hold the size in pixels at the given dpi whatever the target unit: 2 inches at 300 dpi
    // become 144 points, yet 600 pixels. Raising to 1 applies to the converted size alone, so the
    // first row keeps 0.5 as its pixel height.
    const struct {
        int from, to;
        double dpi, w, h, outW, outH, pixW, pixH;
    } cases[] = {
        {0, 2, 72, 36, 0.5, 1, 1, 36, 0.5},          // small results are raised to 1
        {2, 0, 300, 2, 3, 600, 900, 600, 900},       // inches to pixels
        {2, 1, 300, 2, 3, 144, 216, 600, 900},       // inches to points
        {3, 2, 72, 25.4, 50.8, 1, 2, 72, 144},       // millimetres to inches
        {1, 3, 144, 72, 144, 25.4, 50.8, 144, 288},  // points to millimetres
        {0, 0, 72, 0.25, 7, 0.25, 7, 0.25, 7},       // same unit: unchanged
        {0, 2, 0, 144, 72, 2, 1, 144, 72},           // no resolution counts as 72 dpi
        {0, 2, -10, 144, 72, 2, 1, 144, 72},        {7, 2, 72, 12, 13, 12, 13, 12, 13},  // unknown unit: factor 1
    };
    for (const auto& c : cases) {
        // convertRenderSize overwrites the size it is given, so each case passes copies.
        double w = c.w, h = c.h, pw = 0, ph = 0;
        DimenRenderView::convertRenderSize(c.from, c.to, c.dpi, &w, &h, &pw, &ph);
        EXPECT_NEAR(w, c.outW, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(h, c.outH, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(pw, c.pixW, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(ph, c.pixH, 1e-9) << c.from << "->" << c.to;
    }
}

TEST(RenderViewTest, SettersWriteTheirFields)
{
    DimenRenderView view;
    RenderSettings* s = view.getRenderSettings();
    GLDrawState* d = view.getDrawState();
    EXPECT_EQ(view.renderMethod(), 1);
    EXPECT_TRUE(view.renderShadows());
    view.setRenderSize(320, 200);
    EXPECT_EQ(s->windowRight, 639);  // the pixel window stays
    // Dropping the alpha mask changes two fields together: the channel count falls to 3 and
    // smoothFlag is cleared.
    view.setUseAlphaMask(false);
    EXPECT_EQ(s->channels, 3);
    EXPECT_EQ(s->smoothFlag, 0);
    EXPECT_FALSE(view.usesAlphaMask());
    view.setRenderShadows(true);
    EXPECT_TRUE(s->hasFlag(RenderFlagShadows));
    view.setRenderShadows(false);
    EXPECT_FALSE(s->hasFlag(RenderFlagShadows));
    // Just the low byte is kept, so 0x1FF reads back as 0xFF.
    view.setRenderWhat(0x1FF);
    EXPECT_EQ(view.renderWhat(), 0xFF);
    view.setRenderMethod(0);
    EXPECT_EQ(view.renderMethod(), 1);
    view.setShowTextures(true);
    view.setHighQualityTextures(true);
    EXPECT_EQ(d->displayFlags, 0x7);
    // Hiding textures clears the two low bits and must leave 0x4 alone.
    view.setShowTextures(false);
    EXPECT_EQ(d->displayFlags, 0x4);
    // The stored style is not the boolean itself: true gives 0 and false gives 2.
    view.setDrawStyle(true);
    EXPECT_EQ(d->shadingStyle, 0);
    view.setDrawStyle(false);
    EXPECT_EQ(d->shadingStyle, 2);
    view.setDrawSize(300, 150);
    EXPECT_EQ(d->drawSize.x, 300.0);
    view.setRender12FieldGrid(true);
    EXPECT_TRUE(view.overlay(5));
    EXPECT_EQ(d->drawModeFlags, 0xEF);
    EXPECT_FALSE(d->sortedTransparency());
}

TEST(RenderViewTest, GetPixelOutsideOrWithoutImage)
{
    TestScene t;
    DimenRenderView view;
    // The outputs start at 9 because a failed read has to zero them as well as return false. The
    // bytes are summed as int, so the sum is 0 only if all four are 0.
    unsigned char r = 9, g = 9, b = 9, a = 9;
    EXPECT_FALSE(view.getPixel(0, 0, &r, &g, &b, &a));
    EXPECT_EQ(r + g + b + a, 0);
    EXPECT_EQ(view.renderImage(false, false, false, false, false), nullptr);  // no source
    t.square("sq", 0, 1000, t.material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute));
    view.setSource(&t.scene, 0);
    view.setRenderSize(8, 6);
    view.setAntiAliasLevel(1);
    ASSERT_NE(view.renderImage(false, false, false, false, false), nullptr);
    // Coordinates count from 0, so (7, 5) is the last pixel of the 8 x 6 frame and x = 8 is the
    // first one outside.
    EXPECT_TRUE(view.getPixel(7, 5, &r, &g, &b, &a));
    EXPECT_EQ(r, 255);
    EXPECT_EQ(a, 255);
    r = 9;
    EXPECT_FALSE(view.getPixel(8, 0, &r, &g, &b, &a));
    EXPECT_EQ(r + g + b + a, 0);
    EXPECT_FALSE(view.getPixel(-1, 0, &r, &g, &b, &a));
    view.freeImage();
    EXPECT_FALSE(view.getPixel(0, 0, &r, &g, &b, &a));
}

namespace {

bool gAbortDuringRender = false;
int gCallbackCalls = 0;
bool KeyDown()
{
    // The counter moves only while the switch is on. A count above 0 afterwards proves that the
    // render really polled the keys and did not return null for another reason.
    return gAbortDuringRender && ++gCallbackCalls > 0;
}
bool KeyUp()
{
    return false;
}

}  // namespace

// Three ways out of renderImage are tried in turn: success, an abort and an exception. After each,
// the settings must match the snapshot and no abort callback may remain installed.
TEST(RenderViewTest, DraftRenderLeavesSettingsAsTheyWere)
{
    TestScene t;
    t.square("sq", 0, 1000, t.material("red", ColorRGBA(1, 0, 0, 1), MaterialAbsolute));
    DimenRenderView view;
    view.setSource(&t.scene, 0);
    view.setRenderSize(16, 12);
    view.setAntiAliasLevel(14);
    view.setRenderShadows(true);
    RenderSettings* s = view.getRenderSettings();
    // These switches are on before the snapshot, so a render that turned them off and did not put
    // them back would be caught.
    s->smoothFlag = 1;
    s->shadowFlag = 1;
    RenderSettings before = *s;
    auto same = [&]() {
        // The comparison covers the bytes ahead of keepAuxiliary; that field and those after it
        // are left out.
        EXPECT_EQ(std::memcmp(&before, s, offsetof(RenderSettings, keepAuxiliary)), 0);
        EXPECT_EQ(s->samplesPerAxis, 5);
        EXPECT_TRUE(s->hasFlag(RenderFlagShadows));
        EXPECT_EQ(CurrentAbortCallback(), nullptr);
    };
    // A normal draft render.
    ASSERT_NE(view.renderImage(false, true, false, true, false), nullptr);
    same();
    // An abort by the keys: null, settings back.
    SetRenderKeyProbes(KeyDown, KeyUp);
    gAbortDuringRender = true;
    EXPECT_EQ(view.renderImage(true, true, false, true, false), nullptr);
    EXPECT_GT(gCallbackCalls, 0);
    same();
    // The switch and the probes are both reset, or the next render could end as an abort with null
    // and never reach the allocation.
    gAbortDuringRender = false;
    SetRenderKeyProbes(nullptr, nullptr);
    // A render that throws (the image of this size cannot be allocated).
    view.setRenderSize(1e5, 1e5);
    EXPECT_THROW(view.renderImage(true, true, false, true, false), std::bad_alloc);
    // setRenderSize changed the size on purpose, so the snapshot takes the new values before it is
    // compared.
    before.width = before.height = 1e5;
    same();
    EXPECT_EQ(AbortErrorCode(), 0);
}

TEST(RenderViewTest, SwatchKindsWithoutThumbnailRendererGiveNull)
{
    TestScene t;
    DimenRenderView view;
    for (int kind : {1, 2, 4, 5}) {
        view.setSource(&t.scene, kind);
        EXPECT_EQ(view.renderImage(false, false, false, true, false), nullptr) << kind;
        // Giving up early must leave no abort callback installed either.
        EXPECT_EQ(CurrentAbortCallback(), nullptr);
    }
}
