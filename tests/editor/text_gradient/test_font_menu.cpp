// The font menu built into a pop-up menu control and chosen from by the scripted user.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "editor/text_gradient/PopupFontMenu.h"
#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

class FontMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dmxwin::ResetTestState();
        dmxwin::UseVirtualClock(true);
        SetFontRegistry({{"Arial (TrueType)", "arial.ttf"},
                         {"Arial Bold (TrueType)", "arialbd.ttf"},
                         {"Arial Italic (TrueType)", "ariali.ttf"},
                         {"Verdana (TrueType)", "verdana.ttf"}},
                        {"Arial", "Verdana"});
        DimenTextManager::ClearCatalogue();
    }
    void TearDown() override
    {
        ResetFontRegistry();
        DimenTextManager::ClearCatalogue();
        dmxwin::ResetTestState();
    }
};

}  // namespace

TEST_F(FontMenuTest, CatalogueWithFamiliesAsSubmenus)
{
    qrPanel panel(qrRect(100, 100, 400, 300), nullptr, "panel", true, true, 0, false, false);
    ASSERT_EQ(panel.create(), 0);
    qrPopupMenu control(qrRect(10, 10, 160, 30), &panel, 12, false, false, false, nullptr, false);
    {
        PopupFontMenu menu(&control);
        DimenTextManager::buildFontMenu(&menu);
        const qrqrArray<FontCatalogEntry*>& c = DimenTextManager::fontCatalog();
        ASSERT_GE(c.count(), 4);
        // Every catalogue entry is listed with value index + 1, the Arial styles in a submenu.
        for (int i = 0; i < c.count(); ++i) {
            char name[300] = "";
            EXPECT_TRUE(control.nameOfValue(i + 1, name)) << i;
        }
        const int arial = control.indexOfName("Arial");
        ASSERT_GE(arial, 0);
        EXPECT_EQ(control.valueAt(arial), kPopupSubmenuValue);
        EXPECT_EQ(control.count(), 2);

        // A scripted choice of a style makes that entry current.
        const int bold = DimenTextManager::findFontByName("Arial Bold", nullptr);
        dmxwin::QueueButton(bold + 1);
        POINT p{10, 8};
        ClientToScreen(control.hwnd(), &p);
        dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
        dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_EQ(control.value(), bold + 1);
        EXPECT_EQ(control.currentSubmenu(), arial);
    }
}

// Debian's installed fonts: each family shows under its name as installed, a face whose full
// name is written together ("DejaVuMathTeXGyre-Regular") under its family and style.
TEST_F(FontMenuTest, InstalledFamiliesShowTheirNamesAsInstalled)
{
    const std::string math = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    if (!std::ifstream(math))
        GTEST_SKIP() << math << " is not installed";
    ResetFontRegistry();
    qrPanel panel(qrRect(100, 100, 400, 300), nullptr, "panel", true, true, 0, false, false);
    ASSERT_EQ(panel.create(), 0);
    qrPopupMenu control(qrRect(10, 10, 160, 30), &panel, 12, false, false, false, nullptr, false);
    PopupFontMenu menu(&control);
    DimenTextManager::buildFontMenu(&menu);
    EXPECT_GE(control.indexOfName("DejaVu Math TeX Gyre"), 0);
    EXPECT_LT(control.indexOfName("DejaVuMathTeXGyre"), 0);
    int found = 0;
    const int index = DimenTextManager::findFontByName("DejaVu Math TeX Gyre Regular", &found);
    ASSERT_EQ(found, 1);
    const FontCatalogEntry* entry = DimenTextManager::fontCatalog().item(index);
    EXPECT_STREQ(entry->displayName, "DejaVu Math TeX Gyre");
    EXPECT_NE(std::string(entry->path).find("DejaVuMathTeXGyre.ttf"), std::string::npos) << entry->path;
    // Every entry's display name begins with one of the installed families (or is one cut
    // before its last word, "Times New").
    const qrqrArray<FontCatalogEntry*>& c = DimenTextManager::fontCatalog();
    for (int i = 0; i < c.count(); ++i) {
        const std::string shown = c.item(i)->displayName;
        bool named = false;
        for (const InstalledFace& f : InstalledFaces())
            named = named || shown.compare(0, f.family.size(), f.family) == 0 ||
                    f.family.compare(0, shown.size(), shown) == 0;
        EXPECT_TRUE(named) << shown;
    }
}
