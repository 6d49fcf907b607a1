#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/ItemClasses.h"
#include "document/ThumbnailBackgrounds.h"
#include "document/ThumbnailRenders.h"
#include "editor/timeline/DimenAnimDirectionControl.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimSmallControls.h"
#include "render/DimenRenderView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrBitmap.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

class AnimPaneTest : public PanelTest {
protected:
    AnimPaneTest() : PanelTest(qrRect(100, 100, 500, 400)) {}
};

TEST_F(AnimPaneTest, NotificationsClimbThePanesAndTabGoesToTheRing)
{
    DimenAnimPane outer(qrRect(10, 10, 300, 200), root.get());
    DimenAnimPane inner(qrRect(10, 10, 200, 100), &outer);
    char name[64];
    outer.className(name);
    EXPECT_STREQ(name, "DimenAnimPane");
    EXPECT_TRUE(outer.isHidden());  // not shown on creation
    outer.show();
    inner.show();
    DimenAnimCheckBox box(qrRect(5, 5, 100, 21), &inner, "Keyframe-Based", 10098, true, false, nullptr);
    Pump();

    // A control's notification climbs both panes to the window.
    const POINT p = ScreenOf(box.hwnd(), 5, 8);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(root->notes, (Notes_t{{10098, 0}}));

    // Tab with no ring in the pane goes up; with the sender in the ring it stays (handled).
    root->notes.clear();
    qrEvent tab(&inner, kEventCommand, 10098, kNotifyTab);
    inner.onCommand(tab);
    EXPECT_EQ(root->notes, (Notes_t{{10098, kNotifyTab}}));
    root->notes.clear();
    inner.addFocusControl(&box);
    EXPECT_TRUE(inner.onCommand(tab));
    EXPECT_TRUE(root->notes.empty());
    // An id the ring does not hold still goes up.
    qrEvent other(&inner, kEventCommand, 4242, kNotifyTab);
    inner.onCommand(other);
    EXPECT_EQ(root->notes, (Notes_t{{4242, kNotifyTab}}));
    // The pane paints the toolkit's window background.
    EXPECT_EQ(Pixel(inner.hwnd(), 150, 80), 0xEEEEEEu);
}

// The direction control over the editor's direction thumbnail scene.
class DirectionControlTest : public PanelTest {
protected:
    DirectionControlTest() : PanelTest(qrRect(100, 100, 400, 300)) {}
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterDocumentItemClasses();
        // The defaults library (the arrow), the backgrounds and the thumbnail renderer.
        CreateBuiltInImages();
        InstallThumbnailRenderer();
        ASSERT_NE(DefaultsLibrary(), nullptr);
        prefs.reset(new DimenEditorPrefs);
        ASSERT_TRUE(prefs->initThumbnailRenderers());
    }
    std::vector<std::uint8_t> Preview(double a, double b, bool clamped)
    {
        DimenAnimDirectionControl c("Move", qrRect(10, 10, 55, 55), root.get(), 10219, a, b, clamped);
        c.setPreviewSource(prefs->getDirectionScene(), prefs->getDirectionRenderView());
        c.renderPreview();
        std::vector<std::uint8_t> out;
        qrBitmap* image = c.previewImage();
        for (int y = 0; image && y < 45; ++y)
            for (int x = 0; x < 45; ++x)
                out.insert(out.end(), image->pixelAddress(x, y), image->pixelAddress(x, y) + 3);
        return out;
    }
    // The defaults library is read from and kept in the documents folder: a home of the test's own.
    dmxtest::TempHome home;
    std::unique_ptr<DimenEditorPrefs> prefs;
};

TEST_F(DirectionControlTest, PreviewTurnsTheArrowByTheAngles)
{
    const auto unclamped = Preview(0, 0, false);
    const auto clamped90 = Preview(90, 0, true);
    const auto clamped0 = Preview(0, 0, true);
    ASSERT_EQ(unclamped.size(), 45u * 45u * 3u);
    EXPECT_EQ(unclamped, clamped90);
    EXPECT_NE(unclamped, clamped0);
    // Something was drawn: not every pixel alike.
    EXPECT_NE(std::count(clamped0.begin(), clamped0.end(), clamped0[0]), static_cast<long>(clamped0.size()));

    // Painted on the screen, and turned by a drag with the handled answers.
    DimenAnimDirectionControl c("Move", qrRect(10, 10, 55, 55), root.get(), 10219, 0, 0, true);
    c.setPreviewSource(prefs->getDirectionScene(), prefs->getDirectionRenderView());
    Pump();
    const std::uint8_t* first = c.previewImage()->pixelAddress(22, 22);
    EXPECT_EQ(Pixel(c.hwnd(), 22, 22), (static_cast<std::uint32_t>(first[2]) << 16) | (first[1] << 8) | first[0]);
    SaveAndCheckPNG(c.hwnd(), ScreenshotFile("timeline_direction.png"));
    const POINT p = ScreenOf(c.hwnd(), 22, 22);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 10, p.y - 10);
    MouseUp(p.x + 10, p.y - 10);
    double a = 0, b = 0;
    c.getAngles(&a, &b);
    EXPECT_TRUE(a != 0 || b != 0);
    EXPECT_FALSE(root->notes.empty());
    qrEvent e(&c, UINT{WM_LBUTTONDOWN}, WPARAM{0}, LPARAM{MAKELPARAM(3, 3)});
    EXPECT_TRUE(c.onMouseDown(e));
    EXPECT_TRUE(c.onMouseUp(e));

    // No area: no picture and nothing copied.
    DimenAnimDirectionControl empty("Move", qrRect(10, 10, 10, 10), root.get(), 10219, 0, 0, true);
    empty.setPreviewSource(prefs->getDirectionScene(), prefs->getDirectionRenderView());
    EXPECT_NO_THROW(empty.renderPreview());
    EXPECT_EQ(empty.previewImage(), nullptr);
    empty.paintNow(false);
    // Without a scene the picture stays blank.
    DimenAnimDirectionControl lone("Move", qrRect(60, 10, 80, 30), root.get(), 10219, 0, 0, true);
    lone.setPreviewSource(nullptr, nullptr);
    EXPECT_NO_THROW(lone.renderPreview());
    ASSERT_NE(lone.previewImage(), nullptr);
}

TEST(RenderOption, TheRenderTabsOptionIsKeptWithTheSettings)
{
    DimenRenderView view;
    EXPECT_EQ(view.renderOption(), 0);
    view.setRenderOption(1);
    EXPECT_EQ(view.renderOption(), 1);
}

}  // namespace
