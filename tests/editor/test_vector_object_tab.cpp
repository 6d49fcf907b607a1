// The vector object page of the set-up pane: its edge profile menus and tables, the title by the
// kind of face, the edge controls following the current style, slider drags and typed values,
// the same-as-outside switches; driven by scripted clicks, drags, keys and menu choices, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/DefaultsLibrary.h"
#include "document/DimenEditorPrefs.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "core/UserFolders.h"
#include "geometry2d/InputProfile2.h"
#include "import_export/AIParserArtwork.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "editor/DimenTabPages.h"
#include "editor/DimenVectorObjectTab.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

namespace {

class VectorObjectTabTest : public SetUpWindowTest {
protected:
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenObjectManager* objects() { return app->objectManager; }

    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        page = pane->vectorObjectTab();
        pane->selectTab(0, true);
        Pump();
    }
    void TearDown() override
    {
        UninstallArtworkReader();
        SetUpWindowTest::TearDown();
    }
    void Select(SceneItem* item)
    {
        scene()->select(item);
        objects()->updateCurrentObject();
        Pump();
    }
    // Types a value into a slider's value box and commits it with Enter.
    void Type(qrSlider* slider, const char* text)
    {
        slider->box(1)->setText(text);
        SetFocus(slider->box(1)->hwnd());
        QueueKey(VK_RETURN, true);
        QueueKey(VK_RETURN, false);
        RunInput();
    }
    // An extruded object with a face of the given kind and a style of its own.
    ObjectX* Vector(const char* name, Profile* face)
    {
        const std::string styleName = std::string(name) + " style";
        new ObjectXStyle(scene(), styleName.c_str());
        ObjectX* o = new ObjectX(scene(), name);
        o->setFace(face->name());
        o->setStyle(styleName.c_str());
        return o;
    }
    ObjectX* Artwork(const char* name)
    {
        const std::string face = std::string(name) + " face";
        return Vector(name, new ProfileI(scene(), face.c_str()));
    }
    int UndoStepCount()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenVectorObjectTab* page = nullptr;
};

TEST_F(VectorObjectTabTest, TheMenuAndDisplayTablesHoldTheBuiltInProfiles)
{
    // Eight submenus of the given sizes, the items numbered 1000 to 1106 in table order.
    qrPopupMenu* menu = page->outsideProfileMenu();
    const std::vector<std::pair<std::string, int>> submenus = {
        {"Bevels", 19}, {"Inset Face", 17}, {"Pipes and Half Pipes", 14}, {"Sharp", 14},
        {"Stacks", 8},  {"Woodwork", 11},   {"Special Purpose", 16},      {"Chiseled", 8}};
    ASSERT_EQ(menu->count(), 8);
    int row = 0;
    for (int i = 0; i < 8; ++i) {
        char name[256] = "";
        ASSERT_TRUE(menu->itemName(i, name));
        EXPECT_EQ(name, submenus[i].first);
        for (int k = 0; k < submenus[i].second; ++k, ++row) {
            const char* item = DimenVectorObjectTab::edgeMenuName(row);
            char text[256] = "";
            EXPECT_TRUE(menu->nameOfValue(1000 + row, text));
            EXPECT_STREQ(text, item);
            EXPECT_STREQ(DimenVectorObjectTab::edgeMenuCategory(row), submenus[i].first.c_str());
        }
    }
    EXPECT_EQ(row, 107);
    EXPECT_EQ(DimenVectorObjectTab::edgeMenuRowCount(), 107);
    // Every display row names the library profile of its index; every menu item is a display name.
    ASSERT_EQ(DimenVectorObjectTab::displayRowCount(), 107);
    ASSERT_GE(LibraryProfileCount(), 107);
    int renamed = 0;
    for (int i = 0; i < 107; ++i) {
        ASSERT_NE(LibraryProfileName(i), nullptr);
        EXPECT_STREQ(DimenVectorObjectTab::displayRowLibraryName(i), LibraryProfileName(i)) << i;
        renamed += std::strcmp(DimenVectorObjectTab::displayRowLibraryName(i),
                               DimenVectorObjectTab::displayRowDisplayName(i)) != 0;
        EXPECT_EQ(DimenVectorObjectTab::displayNameIndex(DimenVectorObjectTab::displayRowDisplayName(i)), i);
        EXPECT_GE(DimenVectorObjectTab::displayNameIndex(DimenVectorObjectTab::edgeMenuName(i)), 0);
    }
    EXPECT_EQ(renamed, 13);
    char display[256] = "x";
    DimenVectorObjectTab::libraryDisplayName("Semicircle", display);
    EXPECT_STREQ(display, "Half Pipe");
    DimenVectorObjectTab::libraryDisplayName("No Such Profile", display);
    EXPECT_STREQ(display, "");
    EXPECT_EQ(DimenVectorObjectTab::displayNameIndex("Semicircle"), -1);
}

TEST_F(VectorObjectTabTest, TitleByFaceKindAndNothingSelectedDisablesTheEdges)
{
    ObjectX* cycling = Vector("Cycle", new ProfileM(scene(), "Cycle face"));
    ObjectX* art = Artwork("Art");
    TextBlock* block = new TextBlock(scene(), "Hi");
    TextChar* c = block->addChar();
    c->code = 'H';
    c->origIndex = 0;
    ObjectX* character = Vector("Hi H", new ProfileT(scene(), "Hi H face", block, 0));
    struct Case {
        ObjectX* object;
        const char* title;
    };
    for (const Case& k :
         {Case{cycling, "Layer Cycling Object"}, Case{art, "Vector Object"}, Case{character, "3D Text"}}) {
        Select(k.object);
        EXPECT_STREQ(page->titleCaption()->title(), k.title);
        EXPECT_FALSE(page->outsideProfileMenu()->isDisabled());
        EXPECT_FALSE(page->depthSlider()->isDisabled());
    }
    Select(nullptr);
    EXPECT_STREQ(page->titleCaption()->title(), "");
    for (qrControl* control :
         {static_cast<qrControl*>(page->outsideProfileMenu()), static_cast<qrControl*>(page->holeProfileMenu()),
          static_cast<qrControl*>(page->sameProfileCheck()), static_cast<qrControl*>(page->partCheck(3)),
          static_cast<qrControl*>(page->spikeSlider()), static_cast<qrControl*>(page->bestSlider())})
        EXPECT_TRUE(control->isDisabled());
    // A control event with nothing current changes nothing.
    qrEvent event(page, kEventCommand, kVectorDepth, -12345);
    page->onCommand(event);
    EXPECT_EQ(UndoStepCount(), 0);
}

TEST_F(VectorObjectTabTest, EdgeMenusShowDisplayNamesAndChoicesReachEverySelectedStyle)
{
    ObjectX* a = Artwork("A");
    ObjectX* b = Artwork("B");
    struct Case {
        const char* profile;
        std::string shown;
    };
    new ProfileI(scene(), "file.ai:Layer 1");
    new ProfileI(scene(), "abc:");
    for (const Case& k :
         {Case{"Semicircle", "Half Pipe"}, Case{"file.ai:Layer 1", "Layer 1"}, Case{"abc:", "abc:"}}) {
        SCOPED_TRACE(k.profile);
        if (std::strcmp(k.profile, "Semicircle") == 0)
            CreateLibraryProfile(scene(), 85);
        ASSERT_EQ(a->style()->setPerimProfile(k.profile), 0);
        Select(a);
        EXPECT_EQ(page->outsideProfileMenu()->displayText(), k.shown);
    }
    // "Pipes and Half Pipes" / "Half Pipe" chosen with both objects selected.
    ASSERT_EQ(a->style()->setPerimProfile("abc:"), 0);
    Select(a);
    scene()->addToSelection(b);
    bool found = false;
    const int value = page->outsideProfileMenu()->valueOfName("Half Pipe", &found);
    ASSERT_TRUE(found);
    Choose(page->outsideProfileMenu(), value, "vector_object_edge_menu.png");
    for (ObjectX* o : {a, b}) {
        ASSERT_NE(o->style()->perimProfile(), nullptr);
        EXPECT_STREQ(o->style()->perimProfile()->name(), "Semicircle");
    }
    EXPECT_EQ(DimenObjectManager::edgeProfile(scene(), 85), a->style()->perimProfile());
    EXPECT_EQ(page->outsideProfileMenu()->displayText(), "Half Pipe");
}

TEST_F(VectorObjectTabTest, SliderDragsTypedValuesAndSameAsOutsideSwitches)
{
    ObjectX* art = Artwork("Art");
    Select(art);
    // "Use Same Scale" on: the hole slider follows the outside one and stays disabled.
    if (!page->sameScaleCheck()->isChecked())
        Click(page->sameScaleCheck(), 6, 6);
    ASSERT_TRUE(page->sameScaleCheck()->isChecked());
    EXPECT_TRUE(page->holeScaleSlider()->isDisabled());
    ClearUndoHistory(scene());
    qrSlider* scale = page->outsideScaleSlider();
    ASSERT_DOUBLE_EQ(scale->value1(), 100.0);
    const int y = scale->trackY();
    const double perPixel = (scale->max() - scale->min()) / scale->trackLength();
    const POINT from = At(scale, scale->thumbX(true), y);
    const POINT to = At(scale, scale->thumbX(true) + static_cast<int>(50.0 / perPixel + 0.5), y);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    for (int k = 1; k <= 4; ++k)
        MouseMove(from.x + (to.x - from.x) * k / 4, from.y);
    MouseUp(to.x, to.y);
    // Land exactly on 150 with a typed value: the drag made the one undo step.
    EXPECT_NEAR(scale->value1(), 150.0, 2.0);
    Type(scale, "150");
    EXPECT_EQ(UndoStepCount(), 1);
    EXPECT_DOUBLE_EQ(art->style()->perimXScale(), 1.5);
    EXPECT_DOUBLE_EQ(page->holeScaleSlider()->value1(), 150.0);
    EXPECT_TRUE(page->holeScaleSlider()->isDisabled());

    // Typed values beyond the spike and faceting limits are clamped.
    Type(page->spikeSlider(), "500");
    EXPECT_DOUBLE_EQ(page->spikeSlider()->value1(), 359.0);
    EXPECT_DOUBLE_EQ(objects()->styleValue(7), 359.0);
    Type(page->draftSlider(), "0");
    EXPECT_DOUBLE_EQ(page->draftSlider()->value1(), 0.01);
    EXPECT_DOUBLE_EQ(objects()->styleValue(8), 0.01);

    // A part switch clears its bit.
    ASSERT_TRUE(page->partCheck(1)->isChecked());
    Click(page->partCheck(1), 104, 7);
    EXPECT_FALSE(objects()->styleHasParts(2));

    // "Use Same Profile" off: "Use Same Material" unchecked and disabled, track properties off.
    ASSERT_TRUE(page->sameProfileCheck()->isChecked());
    Click(page->sameProfileCheck(), 6, 8);
    EXPECT_FALSE(page->sameProfileCheck()->isChecked());
    EXPECT_FALSE(page->sameMaterialCheck()->isChecked());
    EXPECT_TRUE(page->sameMaterialCheck()->isDisabled());
    EXPECT_FALSE(art->style()->trackProfile());
    EXPECT_FALSE(art->style()->trackProperties());
    EXPECT_FALSE(page->holeProfileMenu()->isDisabled());
    Save(pane, "vector_object_tab.png");
    // The page and its controls are painted: the grey column divider, the light title band, the
    // outside menu's face over the page's background.
    EXPECT_EQ(SurfacePixel(page, 162, 200) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(SurfacePixel(page, 5, 10) & 0xFFFFFF, 0xEEEEEEu);
    EXPECT_NE(SurfacePixel(page, 236, 73), SurfacePixel(page, 236, 100));
}

TEST_F(VectorObjectTabTest, UserEdgeStyleValuesAndTheReload)
{
    // A user edge style of artwork "edges.ai", layer "Round".
    app->prefs->loadUserEdgeStyles();
    SceneX* user = app->prefs->getUserEdgeStyles();
    ASSERT_NE(user, nullptr);
    ProfileI* round = new ProfileI(user, "Round");
    round->setFileName("/home/someone/Custom Edges/edges.ai");
    round->setLayer("Round");
    ObjectX* a = Artwork("A");
    Select(a);
    // Value 1 gives the first user edge style to the selected styles, under its artwork label;
    // the menu shows its layer name.
    qrEvent first(page, kEventCommand, kVectorOutsideMenu, 1);
    page->onCommand(first);
    ASSERT_NE(a->style()->perimProfile(), nullptr);
    EXPECT_STREQ(a->style()->perimProfile()->name(), "edges.ai:Round");
    Select(a);
    EXPECT_EQ(page->outsideProfileMenu()->displayText(), "Round");
    // A built-in value after the user styles: library index of the item's display name.
    bool found = false;
    const int halfPipe = page->outsideProfileMenu()->valueOfName("Half Pipe", &found);
    ASSERT_TRUE(found);
    qrEvent builtin(page, kEventCommand, kVectorOutsideMenu, halfPipe);
    page->onCommand(builtin);
    EXPECT_STREQ(a->style()->perimProfile()->name(), "Semicircle");
    // Value 10000 reads the user edge styles again (none on disk here) and refills both menus.
    qrEvent reload(page, kEventCommand, kVectorOutsideMenu, kEdgeMenuReload);
    page->onCommand(reload);
    EXPECT_EQ(app->prefs->getUserEdgeStyles()->profileCount(), 0);
    EXPECT_EQ(page->outsideProfileMenu()->count(), 8);
    EXPECT_EQ(page->holeProfileMenu()->count(), 8);
    EXPECT_EQ(page->outsideProfileMenu()->displayText(), "Half Pipe");
}

TEST_F(VectorObjectTabTest, TheReloadReadsCustomEdgesAndRefreshesTheProfileOfTheSameName)
{
    // An Illustrator file in the user's "Custom Edges" folder.
    InstallArtworkReader();
    const std::string folder = home.root() + "/Documents/Quorvane/" + kProductFolder + "/Custom Edges";
    ASSERT_EQ(Shell("mkdir -p '" + folder + "' && echo made"), "made\n");
    const std::vector<unsigned char> ai = dmxtest::ReadFileBytes(dmxtest::TestDataPath("artwork/three-paths.ai"));
    ASSERT_FALSE(ai.empty());
    ASSERT_TRUE(dmxtest::WriteFileBytes(folder + "/three-paths.ai", ai));
    // The scene has a profile named as the file's first edge style, still without its outline,
    // as a project made with an older copy of the file has; the current style uses another one.
    DimenEditorPrefs probe;
    ASSERT_TRUE(probe.loadUserEdgeStyles());
    ASSERT_GT(probe.getUserEdgeStyles()->profileCount(), 0);
    ProfileI* edge = static_cast<ProfileI*>(probe.getUserEdgeStyles()->profile(0));
    char label[256] = "";
    DimenObjectManager::artworkLabel(edge, label);
    ASSERT_NE(std::string(label).find("three-paths.ai:"), std::string::npos) << label;
    ProfileI* stale = new ProfileI(scene(), label);
    const std::string before = dmxtest::WriteBlockText(stale->curves());
    ObjectX* a = Artwork("A");
    CreateLibraryProfile(scene(), 85);
    ASSERT_EQ(a->style()->setPerimProfile("Semicircle"), 0);
    Select(a);

    qrEvent reload(page, kEventCommand, kVectorOutsideMenu, kEdgeMenuReload);
    page->onCommand(reload);
    ASSERT_NE(app->prefs->getUserEdgeStyles(), nullptr);
    EXPECT_EQ(app->prefs->getUserEdgeStyles()->profileCount(), probe.getUserEdgeStyles()->profileCount());
    const std::string after = dmxtest::WriteBlockText(stale->curves());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, dmxtest::WriteBlockText(edge->curves()));
    EXPECT_STREQ(stale->name(), label);
    EXPECT_EQ(page->outsideProfileMenu()->displayText(), "Half Pipe");
    // The reloaded style, chosen as value 1, reaches the selected style under that same name.
    qrEvent first(page, kEventCommand, kVectorOutsideMenu, 1);
    page->onCommand(first);
    ASSERT_NE(a->style()->perimProfile(), nullptr);
    EXPECT_STREQ(a->style()->perimProfile()->name(), label);
}

// The open menu's windows on top of the set-up window, saved as one PNG: the pane, then each
// pop-up menu window at its place, on a canvas holding them all.  The number of menu windows
// composed, and the canvas size in *size ("w h").
int SaveWithOpenMenus(qrWindow* pane, const std::string& file, std::string* size)
{
    std::vector<HWND> windows = {pane->hwnd()};
    EnumWindows(
        [](HWND w, LPARAM list) -> BOOL {
            char name[64] = "";
            GetClassNameA(w, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    RECT all;
    GetWindowRect(pane->hwnd(), &all);
    for (HWND w : windows) {
        RECT r;
        GetWindowRect(w, &r);
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    *size = std::to_string(all.right - all.left) + " " + std::to_string(all.bottom - all.top);
    std::string command = "convert -size " + std::to_string(all.right - all.left) + "x" +
                          std::to_string(all.bottom - all.top) + " xc:'#303030'";
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const std::string part = file + "." + std::to_string(k) + ".png";
        if (!dmxwin::SaveWindowPNG(windows[k], part))
            return -1;
        RECT r;
        GetWindowRect(windows[k], &r);
        command += " '" + part + "' -geometry +" + std::to_string(r.left - all.left) + "+" +
                   std::to_string(r.top - all.top) + " -composite";
    }
    command += " '" + file + "'";
    Shell(command);
    for (std::size_t k = 0; k < windows.size(); ++k)
        std::remove((file + "." + std::to_string(k) + ".png").c_str());
    return static_cast<int>(windows.size()) - 1;
}

TEST_F(VectorObjectTabTest, TheOpenEdgeMenuWithItsSubmenuOverThePage)
{
    ObjectX* a = Artwork("A");
    Select(a);
    page->invalidate();
    page->update();
    Pump();
    const std::string file = ScreenshotFile("vector_object_edge_submenu_open.png");
    int composed = 0;
    std::string size;
    dmxwin::DialogAnswer answer;
    answer.menuPath = {"Bevels", "Bevel, Medium"};
    answer.inspect = [&](HWND) { composed = SaveWithOpenMenus(pane, file, &size); };
    dmxwin::QueueAnswer(answer);
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    QueueClickAt(page->outsideProfileMenu(), 10, 8);
    RunInput();
    // The menu and its "Bevels" submenu were open, both composed over the page.
    EXPECT_EQ(composed, 2);
    EXPECT_EQ(Shell("identify -format '%w %h' '" + file + "'"), size);
    ASSERT_NE(a->style()->perimProfile(), nullptr);
    EXPECT_STREQ(a->style()->perimProfile()->name(), "Bevel, Medium");
    EXPECT_EQ(page->outsideProfileMenu()->displayText(), "Bevel, Medium");
}

}  // namespace
