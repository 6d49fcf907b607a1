// The font catalogue on injected registry lists and on the machine's fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"

namespace {

// Checks the font catalogue's entries, its lookups and the menu made from it, on registry values
// supplied by the tests and on the machine's own fonts. SetFontRegistry puts the values and family
// names in place, ClearCatalogue drops older entries, and buildFontMenu then fills the catalogue
// and, when given a menu, adds items to it. RecordingMenu is such a menu and keeps what it is told
// for comparison. Registry, SystemRoot and catalogue are shared by the whole process, so the
// fixture puts them back after a test.
struct RecordingMenu : FontMenu {
    struct Item {
        std::string text;
        int value;
        // Null for an item that picks a font directly; when set, the item opens a submenu and its
        // value is 0.
        RecordingMenu* submenu;
    };
    std::vector<Item> items;
    // Owns the submenus. The raw pointers handed out stay good while this vector grows, since only
    // the unique_ptrs move, not the menus they hold.
    std::vector<std::unique_ptr<RecordingMenu>> children;
    int rect[4] = {0, 0, 0, 0};

    void addItem(const char* text, int value) override { items.push_back({text, value, nullptr}); }
    FontMenu* newSubmenu(int x, int y, int w, int h) override
    {
        children.push_back(std::make_unique<RecordingMenu>());
        RecordingMenu* m = children.back().get();
        m->rect[0] = x;
        m->rect[1] = y;
        m->rect[2] = w;
        m->rect[3] = h;
        return m;
    }
    void addSubmenu(const char* text, FontMenu* submenu) override
    {
        // The cast needs a submenu that came from newSubmenu, which makes RecordingMenu objects.
        items.push_back({text, 0, static_cast<RecordingMenu*>(submenu)});
    }
};

// Answers null for an unknown name, so that the index 0 of a failed lookup is not mistaken for the
// first entry.
const FontCatalogEntry* Entry(const char* fullName)
{
    int found = 0;
    int i = DimenTextManager::findFontByName(fullName, &found);
    return found ? DimenTextManager::fontCatalog().item(i) : nullptr;
}

class InjectedCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = ::testing::TempDir() + "sysroot";
        // The results of both mkdir calls are ignored, because the folders may still be there from
        // an earlier test.
        mkdir(root_.c_str(), 0755);
        mkdir((root_ + "/fonts").c_str(), 0755);
        // The file only has to exist. It is the one font file in this folder, so the other bare
        // file names of the list can't be found there.
        std::ofstream(root_ + "/fonts/arial.ttf") << "x";
        setenv("SystemRoot", root_.c_str(), 1);
        // The first list pairs a value name with its file, and the second holds the family names
        // from which faceName is taken. The odd pairs each try one rule: a lower-case .otf, a name
        // without the "(TrueType)" mark, an empty name, two fonts in one value, digits inside a
        // name and a name of 300 letters.
        SetFontRegistry(
            {
                {"Arial (TrueType)", "arial.ttf"},
                {"Arial Black (TrueType)", "ariblk.ttf"},
                {"Arial Bold (TrueType)", "arialbd.ttf"},
                {"Arial Bold Italic (TrueType)", "arialbi.ttf"},
                {"Arial Italic (TrueType)", "ariali.ttf"},
                {"Foo Bold (TrueType)", "foob.ttf"},
                {"Times New Roman (TrueType)", "times.ttf"},
                {"Cambria & Cambria Math (TrueType)", "cambria.ttc"},
                {"Skipped (TrueType)", "skipped.otf"},
                {"Capital Otf (TrueType)", "capital.OTF"},
                {"No Mark", "nomark.OTF"},
                {" (TrueType)", "empty.ttf"},
                {"Copperplate33BC (TrueType)", "copper.ttf"},
                {std::string(300, 'L') + " (TrueType)", "long.ttf"},
                {"After Long (TrueType)", "C:\\fonts\\after.ttf"},
            },
            {"Arial", "@Arial", "Foo Regular", "Times New Roman", "Arial"});
        // Entries of an earlier test have to go before the new list is read.
        DimenTextManager::ClearCatalogue();
    }
    void TearDown() override
    {
        ResetFontRegistry();
        unsetenv("SystemRoot");
        DimenTextManager::ClearCatalogue();
    }
    std::string root_;
};

}  // namespace

TEST_F(InjectedCatalogue, EntriesFamiliesAndStyles)
{
    // With a null menu the catalogue is still built; only the menu items are left out.
    DimenTextManager::buildFontMenu(nullptr);
    const FontCatalogEntry* e = Entry("Arial Bold Italic");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->faceName, "Arial");
    EXPECT_EQ(e->weight, 700);
    EXPECT_EQ(e->italic, 1);
    EXPECT_STREQ(e->displayName, "Arial Bold Italic");

    e = Entry("Foo Bold");
    ASSERT_NE(e, nullptr);
    // No family is called "Foo" or "Foo Bold", so the listed "Foo Regular" becomes the face, while
    // the weight of 700 still follows from "Bold" in the full name.
    EXPECT_STREQ(e->faceName, "Foo Regular");
    EXPECT_EQ(e->weight, 700);

    e = Entry("Times New Roman");
    ASSERT_NE(e, nullptr);
    // The display name loses the closing "Roman", and the family prefix is shorter still.
    EXPECT_STREQ(e->displayName, "Times New");
    char prefix[256];
    DimenTextManager::FontFamilyPrefix(e, prefix);
    EXPECT_STREQ(prefix, "Times");

    // One registry value joined by "&" makes two entries that share the path of the one .ttc file.
    ASSERT_NE(Entry("Cambria"), nullptr);
    ASSERT_NE(Entry("Cambria Math"), nullptr);
    EXPECT_STREQ(Entry("Cambria")->path, Entry("Cambria Math")->path);

    EXPECT_EQ(Entry("Skipped"), nullptr);
    EXPECT_NE(Entry("Capital Otf"), nullptr);
    EXPECT_EQ(Entry("No Mark"), nullptr);
    // This entry is in the catalogue although the registry list does not name it.
    EXPECT_NE(Entry("[Unknown]"), nullptr);
    // An over-long value is skipped; the fonts after it are still listed.
    EXPECT_NE(Entry("After Long"), nullptr);
    EXPECT_STREQ(Entry("After Long")->path, "C:\\fonts\\after.ttf");

    // The prefix ends where the digits begin.
    DimenTextManager::FontFamilyPrefix(Entry("Copperplate33BC"), prefix);
    EXPECT_STREQ(prefix, "Copperplate");

    // The fonts folder when the file is there, else system32.
    EXPECT_EQ(std::string(Entry("Arial")->path), root_ + "/fonts/arial.ttf");
    EXPECT_EQ(std::string(Entry("Arial Black")->path), root_ + "/system32/ariblk.ttf");

    // Sorted by display name, numbered in registration order.
    const qrqrArray<FontCatalogEntry*>& c = DimenTextManager::fontCatalog();
    // The order is that of strcmp, by bytes, so capitals come before small letters; equal names
    // may stand side by side.
    for (int i = 1; i < c.count(); ++i)
        EXPECT_LE(std::strcmp(c.item(i - 1)->displayName, c.item(i)->displayName), 0);
    // Number 1 leads to Arial because it is the first value in the list, whatever place the
    // sorting gave it.
    EXPECT_EQ(DimenTextManager::findFontByNumber(1), DimenTextManager::findFontByName("Arial", nullptr));
    // Starts at 1 so that the test sees the lookup write 0; the answer 0 alone would look like a
    // hit on the first entry.
    int found = 1;
    EXPECT_EQ(DimenTextManager::findFontByName("Nothing", &found), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(InjectedCatalogue, MenuGroupsAFamily)
{
    RecordingMenu menu;
    DimenTextManager::buildFontMenu(&menu);
    const RecordingMenu::Item* arial = nullptr;
    // The pointer kept here goes into menu.items, so nothing may be added to this menu while it is
    // in use.
    for (const auto& item : menu.items) {
        if (item.submenu && item.text == "Arial")
            arial = &item;
    }
    ASSERT_NE(arial, nullptr);
    const RecordingMenu& sub = *arial->submenu;
    EXPECT_EQ(sub.rect[0], -100);
    EXPECT_EQ(sub.rect[1], -100);
    EXPECT_EQ(sub.rect[2], 143);
    EXPECT_EQ(sub.rect[3], 18);
    std::vector<std::string> styles;
    for (const auto& item : sub.items) {
        styles.push_back(item.text);
        // An item's value is the catalogue index plus one, which leaves 0 free for items that open
        // a submenu.
        int index = item.value - 1;
        EXPECT_EQ(DimenTextManager::findFontByMenuId(index), index);
    }
    // The font whose name equals the title shows as "Plain"; the others show what follows the
    // title, so "Arial Bold Italic" becomes "Bold Italic".
    EXPECT_EQ(styles, (std::vector<std::string>{"Plain", "Black", "Bold", "Bold Italic", "Italic"}));
    int head = DimenTextManager::findFontByName("Arial", nullptr);
    EXPECT_EQ(sub.items[0].value, head + 1);
    // Counts the fonts that follow the head of the group, without the head: five items give 4.
    EXPECT_EQ(DimenTextManager::fontCatalog().item(head)->groupCount, 4);

    // A second menu over the catalogue already built must show the same texts and values, so
    // building one may neither add entries nor change their names.
    RecordingMenu again;
    DimenTextManager::buildFontMenu(&again);
    ASSERT_EQ(again.items.size(), menu.items.size());
    for (size_t i = 0; i < menu.items.size(); ++i) {
        EXPECT_EQ(again.items[i].text, menu.items[i].text);
        EXPECT_EQ(again.items[i].value, menu.items[i].value);
    }
}

// Families under one title ("Gamma" holds Gamma Mono, Gamma Sans and Gamma Serif, each with a
// "Bold"): the items are named after the title, so none reads alike; fonts of one name in two
// files add the file's name, and in one file their place.
TEST(FontMenuItems, NoTwoItemsOfASubmenuReadAlike)
{
    // "Gamma Serif" and "Gamma Serif Regular" get the same display name from two files, and "Delta
    // & Delta" gives two fonts of one name in a single file.
    SetFontRegistry(
        {
            {"Gamma Mono (TrueType)", "gm.ttf"},
            {"Gamma Mono Bold (TrueType)", "gmb.ttf"},
            {"Gamma Sans (TrueType)", "gsa.ttf"},
            {"Gamma Sans Bold (TrueType)", "gsab.ttf"},
            {"Gamma Serif (TrueType)", "gse.ttf"},
            {"Gamma Serif Regular (TrueType)", "gser.ttf"},
            {"Gamma Serif Bold (TrueType)", "gseb.ttf"},
            {"Delta & Delta (TrueType)", "delta.ttc"},
        },
        {"Gamma Mono", "Gamma Sans", "Gamma Serif", "Delta"});
    // This test has no fixture, so it clears the catalogue here and puts registry and catalogue
    // back at its end.
    DimenTextManager::ClearCatalogue();
    RecordingMenu menu;
    DimenTextManager::buildFontMenu(&menu);
    std::map<std::string, std::vector<std::string>> shown;
    for (const auto& item : menu.items) {
        ASSERT_NE(item.submenu, nullptr) << item.text;
        for (const auto& style : item.submenu->items) {
            shown[item.text].push_back(style.text);
            // Each item chooses the font it names: the title and the item read its display name.
            const std::string font = DimenTextManager::fontCatalog().item(style.value - 1)->displayName;
            // Position 0 means that the display name starts with the title of the submenu.
            EXPECT_EQ(font.find(item.text), 0u) << font;
            if (item.text == "Gamma") {
                // The other way round, since an item may add a file name: "Gamma Serif (gse.ttf)"
                // starts with the display name "Gamma Serif". Delta is left out because its items
                // read "Plain", a word its display name lacks.
                EXPECT_EQ((item.text + " " + style.text).find(font), 0u) << style.text;
            }
        }
        // Sorted so that the order in the menu plays no part. By bytes "(" comes before "B", which
        // puts "Serif (gse.ttf)" ahead of "Serif Bold".
        std::sort(shown[item.text].begin(), shown[item.text].end());
    }
    EXPECT_EQ(shown["Gamma"], (std::vector<std::string>{"Mono", "Mono Bold", "Sans", "Sans Bold",
                                                        "Serif (gse.ttf)", "Serif (gser.ttf)", "Serif Bold"}));
    EXPECT_EQ(shown["Delta"], (std::vector<std::string>{"Plain (delta.ttc) 1", "Plain (delta.ttc) 2"}));
    ResetFontRegistry();
    DimenTextManager::ClearCatalogue();
}

TEST(InstalledCatalogue, HoldsTheSetupFonts)
{
    unsetenv("SystemRoot");
    ResetFontRegistry();
    DimenTextManager::ClearCatalogue();
    DimenTextManager::buildFontMenu(nullptr);
    const FontCatalogEntry* e = Entry("DejaVu Sans");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->faceName, "DejaVu Sans");
    EXPECT_EQ(e->weight, 400);
    EXPECT_EQ(e->italic, 0);
    struct stat st;
    EXPECT_EQ(stat(e->path, &st), 0) << e->path;

    e = Entry("DejaVu Sans Bold Oblique");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->weight, 700);
    // "Oblique" in the name counts as italic.
    EXPECT_EQ(e->italic, 1);

    e = Entry("Liberation Serif Bold Italic");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->faceName, "Liberation Serif");
    EXPECT_EQ(e->weight, 700);
    EXPECT_EQ(e->italic, 1);

    const FontCatalogEntry* a = Entry("WenQuanYi Micro Hei");
    const FontCatalogEntry* b = Entry("WenQuanYi Micro Hei Mono");
    // This font may be missing, but if one of the two names is there the other must be too, as
    // both come from the same file.
    if (a || b) {
        ASSERT_TRUE(a && b);
        EXPECT_STREQ(a->path, b->path);
    }
    DimenTextManager::ClearCatalogue();
}

// A SystemRoot too long for a path: the entries are still made, with bounded paths.
TEST_F(InjectedCatalogue, LongSystemRoot)
{
    std::string longRoot = "/" + std::string(400, 'r');
    // Replaces the root from SetUp before the catalogue is built, so the entries are made with the
    // long one; TearDown unsets it again.
    setenv("SystemRoot", longRoot.c_str(), 1);
    DimenTextManager::buildFontMenu(nullptr);
    const FontCatalogEntry* e = Entry("Arial");
    ASSERT_NE(e, nullptr);
    EXPECT_LT(std::strlen(e->path), 260u);
}

// The installed-face metrics the Win32 layer gives a font made for a catalogue entry.
TEST(InstalledFonts, FaceMatchingAndMetrics)
{
    ResetFontRegistry();
    // A negative height asks for an em of 72 pixels rather than a line cell of 72; the metrics
    // below are pixels at that size.
    HFONT font = CreateFontA(-72, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                             "DejaVu Sans");
    TEXTMETRICA tm;
    if (!InstalledFaceMetrics(font, &tm)) {
        // GTEST_SKIP returns at once, so the font has to be released before it.
        DeleteObject(font);
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    EXPECT_EQ(tm.tmAscent, 67);
    EXPECT_EQ(tm.tmDescent, 17);
    EXPECT_EQ(tm.tmMaxCharWidth, 135);
    DeleteObject(font);

    LOGFONTA log{};
    log.lfWeight = 700;
    log.lfItalic = 1;
    std::strcpy(log.lfFaceName, "DejaVu Sans");
    const InstalledFace* face = MatchInstalledFace(log);
    ASSERT_NE(face, nullptr);
    // The face name gives only the family; weight 700 and the italic flag pick the bold oblique
    // face within it.
    EXPECT_EQ(face->fullName, "DejaVu Sans Bold Oblique");
    std::strcpy(log.lfFaceName, "No Such Face");
    // An unknown face name gives null instead of a near match.
    EXPECT_EQ(MatchInstalledFace(log), nullptr);
}
