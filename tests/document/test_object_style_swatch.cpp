// The object style swatch: its own lines written and read back (a description with quotes among
// them), the thumbnail read at 110 pixels wide cropped or dropped, damaged lines refused, the
// copy of a swatch without a style refused, and the thumbnail rendered on the preview scene with
// the background where nothing was drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/DimenObjectStyle.h"
#include "document/ItemClasses.h"
#include "core/Registry.h"
#include "document/ThumbnailRenders.h"
#include "render/DimenRenderView.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneX.h"
#include "tests/document/test_swatch_library_fixture.h"
#include "tests/support/SceneText.h"
#include "toolkit/qrBitmap.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& text, const std::string& wanted)
{
    for (const std::string& l : Lines(text))
        if (l.substr(l.find_first_not_of(' ')) == wanted)
            return true;
    return false;
}

// A bitmap whose pixel (x, y) holds blue x, green y, red 7.
qrBitmap* Gradient(int width, int height)
{
    qrBitmap* b = new qrBitmap(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = b->pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
        }
    return b;
}

using ObjectStyleSwatchTest = SwatchLibraryTest;

TEST_F(ObjectStyleSwatchTest, OwnLinesRoundTripWithQuotedDescriptions)
{
    ObjectXStyle* style = new ObjectXStyle(scene(), "Chrome", 15);
    DimenObjectStyle swatch(scene(), style, 1, false);
    EXPECT_FALSE(swatch.useDefaultScene());
    swatch.setNeedsUpdate(true);
    const std::string description = "Shiny \"chrome\" edge";
    swatch.setDescription(description.c_str());
    swatch.setThumbnail(Gradient(64, 73));
    const std::string text = dmxtest::WriteBlockText(&swatch);
    EXPECT_TRUE(HasLine(text, "UseDefaultScene 0"));
    EXPECT_TRUE(HasLine(text, "NeedsUpdate 1"));
    // (After the thumbnail's bytes, on the line they end.)
    EXPECT_NE(text.find("Description \"Shiny \\\"chrome\\\" edge\"\n"), std::string::npos);

    SceneX other("other");
    DimenObjectStyle back(&other);
    EXPECT_TRUE(back.useDefaultScene()) << "on until a line says otherwise";
    ASSERT_EQ(0, dmxtest::ReadBlockText(&back, text.substr(text.find('\n') + 1)));
    EXPECT_FALSE(back.useDefaultScene());
    EXPECT_TRUE(back.needsUpdate());
    EXPECT_EQ(std::string(back.description()), description);
    // The name comes with the library's index; the style came with the block.
    back.setItem(NameRef(other.nameRegistry(), "Chrome", nullptr), &other);
    ASSERT_NE(back.style(), nullptr);
    const std::string again = dmxtest::WriteBlockText(&back);
    EXPECT_TRUE(HasLine(again, "UseDefaultScene 0"));
    EXPECT_TRUE(HasLine(again, "NeedsUpdate 1"));

    // Descriptions of 255 characters or more are not kept; damaged flag lines are refused.
    const std::string longText(100000, 'd');
    DimenObjectStyle kept(&other);
    kept.setDescription("old");
    EXPECT_EQ(0, dmxtest::ReadBlockText(&kept, "Description \"" + longText + "\"\n"));
    EXPECT_STREQ(kept.description(), "old");
    kept.setDescription(std::string(254, 'e').c_str());
    EXPECT_EQ(std::string(kept.description()).size(), 254u);
    kept.setDescription(std::string(255, 'f').c_str());
    EXPECT_EQ(std::string(kept.description()).size(), 254u);
    for (const char* bad : {"UseDefaultScene yes\n", "NeedsUpdate\n", "NeedsUpdate 99999999999999999999\n"})
        EXPECT_NE(0, dmxtest::ReadBlockText(&kept, bad)) << bad;
}

TEST_F(ObjectStyleSwatchTest, ReadThumbnailsOf110PixelsAreCroppedOrDropped)
{
    ObjectXStyle* style = new ObjectXStyle(scene(), "Brass", 15);
    DimenObjectStyle source(scene(), style, 1, false);
    struct Case {
        int height;
        bool kept;
    };
    for (const Case c : {Case{110, true}, Case{73, true}, Case{20, false}}) {
        SCOPED_TRACE(c.height);
        source.setThumbnail(Gradient(110, c.height));
        const std::string text = dmxtest::WriteBlockText(&source);
        SceneX other("other");
        DimenObjectStyle back(&other);
        ASSERT_EQ(0, dmxtest::ReadBlockText(&back, text.substr(text.find('\n') + 1)));
        qrBitmap* picture = back.thumbnail(-1, -1);
        if (!c.kept) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 64);
        EXPECT_EQ(picture->height(), 73);
        // The centre: the crop's corner is the old (23, (h - 73) / 2).
        // (The thumbnail is stored as JPEG: values within a few steps.)
        const std::uint8_t* p = picture->pixelAddress(0, 0);
        EXPECT_NEAR(p[0], 23, 3);
        EXPECT_NEAR(p[1], (c.height - 73) / 2, 3);
    }
}

TEST_F(ObjectStyleSwatchTest, ACopyOfASwatchWithoutStyleIsRefused)
{
    DimenObjectStyle empty(scene());
    EXPECT_THROW(DimenObjectStyle(scene(), &empty, "Copy", 1), std::bad_alloc);
    ObjectXStyle* style = new ObjectXStyle(scene(), "Gilt", 15);
    DimenObjectStyle source(scene(), style, 1, false);
    source.setDescription("notes");
    DimenObjectStyle copy(scene(), &source, "Gilt copy", 1);
    EXPECT_STREQ(copy.description(), "notes");
    EXPECT_FALSE(copy.useDefaultScene());
    EXPECT_NE(copy.style(), nullptr);
}

TEST_F(ObjectStyleSwatchTest, ANewSwatchRendersItsThumbnailOnThePreviewScene)
{
    InstallThumbnailRenderer();
    ASSERT_TRUE(prefs.initThumbnailRenderers());
    ObjectXStyle* style = new ObjectXStyle(scene(), "Steel", 15);
    DimenObjectStyle swatch(scene(), style, 1);
    qrBitmap* picture = swatch.thumbnail(-1, -1);
    ASSERT_NE(picture, nullptr) << "rendered in the constructor";
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 73);
    EXPECT_FALSE(swatch.thumbnailDirty());
    // The corner shows the background where nothing was drawn: 0.8 grey, truncated.
    const std::uint8_t* corner = picture->pixelAddress(0, 0);
    EXPECT_EQ(corner[0], 204);
    EXPECT_EQ(corner[1], 204);
    EXPECT_EQ(corner[2], 204);
    // Something of the sample object is drawn in the middle rows.
    int drawn = 0;
    for (int y = 0; y < 73; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = picture->pixelAddress(x, y);
            drawn += p[0] != 204 || p[1] != 204 || p[2] != 204;
        }
    EXPECT_GT(drawn, 50);
    // The preview scene keeps no copy of the style.
    EXPECT_EQ(prefs.styleScene() ? prefs.styleScene()->findObjectStyle("tempStyle") : nullptr, nullptr);
    // A cell of another size renders again.
    qrBitmap* bigger = swatch.thumbnail(74, 83);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger->width(), 74);
}

}  // namespace

namespace {

TEST_F(ObjectStyleSwatchTest, SelectedObjectsModeRestoresTheRenderSettings)
{
    ObjectXStyle* style = new ObjectXStyle(scene(), "Iron", 15);
    DimenObjectStyle swatch(scene(), style, 1, false);
    DimenRenderView* view = manager->getRenderView();
    ASSERT_NE(view, nullptr);
    view->setRenderSize(320, 240);
    view->setAntiAliasLevel(2);
    qrBitmap* picture = swatch.renderThumbnail(20, 16);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 20);
    EXPECT_EQ(picture->height(), 16);
    double w = 0, h = 0;
    view->getRenderSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(view->getAntiAliasLevel(), 2);
    EXPECT_EQ(view->getRenderSettings()->renderSelectedOnly, 0);
}

}  // namespace
