// The lighting styles page in the set-up pane: saving and applying styles
// through the pane's menu, the rows and their scrolling, names and
// descriptions typed in place, selection, deletion and Clear Bin, library
// files, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <sys/stat.h>

#include <string>

#include "core/FilePath.h"
#include "document/DimenLightingStyleManager.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/UndoRecorder.h"
#include "editor/DimenLightingStylesTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrScrollBar.h"

namespace {

constexpr std::uint32_t kRed = 0xFC0000;
constexpr std::uint32_t kEmptyGrey = 0x6D6D6D;

bool Exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

class LightingStylesTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        // The light tab strip's second page.
        pane->sendEvent(kCommandLightTabStrip, 1, kEventCommand);
        Pump();
        tab = pane->lightingStylesTab();
        ASSERT_NE(tab, nullptr);
        menu = pane->swatchMenu(kCommandLightingStyleMenu);
        ASSERT_EQ(pane->currentSwatchMenu(), menu);
        ASSERT_EQ(scene()->lightCount(), 7);
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenLightingStyleManager* styles() { return app->lightingStyleManager; }
    SwatchGrid<DimenLightingStyle>& grid() { return styles()->grid(); }
    LightX* light(int i) { return static_cast<LightX*>(scene()->light(i)); }
    std::string StyleFile(const std::string& name)
    {
        FilePath path;
        return SwatchNamePath(kNameLibraryLightingStyles, name.c_str(), &path) ? path.cStr() : std::string();
    }
    std::string Index()
    {
        FilePath folder;
        if (!SwatchKindFolderPath(kNameLibraryLightingStyles, &folder))
            return "";
        return dmxtest::ReadFileText(std::string(folder.cStr()) + "/_Lighting Style Swatches.idx");
    }
    // A style of the scene's lights in the bin, with its file.
    DimenLightingStyle* Add()
    {
        DimenLightingStyle* style = new DimenLightingStyle(scene(), scene());
        grid().place(style, kSwatchUnplaced, kSwatchUnplaced);
        app->sceneManager->saveLightingStyleSwatches(style, false);
        tab->refreshStyleBin(true);
        Pump();
        return style;
    }
    // The menu's item by a scripted choice, then the answers given (alerts, file dialogs).
    void ChooseItem(int value, const std::vector<dmxwin::DialogAnswer>& then = {})
    {
        dmxwin::DialogAnswer item;
        item.button = value;
        dmxwin::QueueAnswer(item);
        for (const dmxwin::DialogAnswer& a : then)
            dmxwin::QueueAnswer(a);
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(menu, 10, 8);
        RunInput();
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        dmxwin::ClearAnswers();
    }
    static dmxwin::DialogAnswer Button(int button)
    {
        dmxwin::DialogAnswer a;
        a.button = button;
        return a;
    }
    static dmxwin::DialogAnswer FileAnswer(const std::string& file)
    {
        dmxwin::DialogAnswer a;
        a.button = file.empty() ? IDCANCEL : IDOK;
        a.filePath = file;
        return a;
    }
    // Types the text into the field (emptied first) and presses Enter.
    void Type(qrEditField* field, const std::string& text)
    {
        field->setText("");
        dmxwin::QueueInput(dmxwin::WaitEvent(1000));
        QueueClickAt(field, 20, 8);
        dmxwin::QueueText(text);
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_RETURN));
        dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_RETURN));
        RunInput();
    }
    // A scripted drag from a point of one window to a point of another.
    void Drag(qrWindow* from, int fx, int fy, qrWindow* to, int tx, int ty)
    {
        const POINT a = At(from, fx, fy), b = At(to, tx, ty);
        MouseMove(a.x, a.y);
        MouseDown(a.x, a.y);
        MouseMove(a.x + 1, a.y);
        MouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        MouseMove(b.x, b.y);
        Pump();
    }
    void Release(qrWindow* at, int x, int y)
    {
        const POINT p = At(at, x, y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
        Pump();
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenLightingStylesTab* tab = nullptr;
    qrPopupMenu* menu = nullptr;
};

TEST_F(LightingStylesTabTest, SaveLightingStyleAndApplyLightingStyleThroughTheMenu)
{
    // A ball in the scene, which the style's picture shows lit.
    ObjectP* ball = new ObjectP(scene(), "Ball");
    ball->setPrimitiveType(PrimitiveSphere);
    ball->setPrimVal1(120);
    light(1)->setIntensity(0.4);
    ChooseItem(10311);
    ASSERT_EQ(grid().count(), 1);
    DimenLightingStyle* style = grid().at(0);
    EXPECT_EQ(style->binRow(), 0);
    EXPECT_TRUE(style->isSelected());
    EXPECT_EQ(tab->cell(0)->swatch(), style);
    EXPECT_EQ(TextOf(tab->nameField(0)->hwnd()), style->name());
    EXPECT_TRUE(Exists(StyleFile(style->name())));
    EXPECT_EQ(Index(), std::string(style->name()) + "\n");
    // The selected style's cell: the red frame around the scene's picture.
    EXPECT_EQ(SurfacePixel(tab->cell(0), 2, 40), kRed);
    const std::uint32_t lit = SurfacePixel(tab->cell(0), 60, 40);
    EXPECT_GT((lit >> 16) + ((lit >> 8) & 0xFF) + (lit & 0xFF), 120u) << std::hex << lit;
    EXPECT_EQ(SurfacePixel(tab->cell(1), 60, 40), kEmptyGrey);
    Save(pane, "lighting_styles_tab.png");

    // Applied back over a changed light: one undo step.
    light(1)->setIntensity(0.9);
    static_cast<SceneNode*>(light(2))->setFlags(1, kNodeDisabled);
    ClearUndoHistory(scene());
    ChooseItem(10312);
    EXPECT_DOUBLE_EQ(light(1)->intensity(), 0.4);
    EXPECT_TRUE(light(2)->isEnabled());
    EXPECT_EQ(UndoSteps(), 1);
    // Nothing selected: Apply does nothing.
    grid().select(nullptr, false);
    light(1)->setIntensity(0.9);
    ChooseItem(10312);
    EXPECT_DOUBLE_EQ(light(1)->intensity(), 0.9);
}

TEST_F(LightingStylesTabTest, SevenStylesScrollToTheirFourthAndShowAnEmptyRowThere)
{
    for (int i = 0; i < 7; ++i)
        Add();
    qrScrollBar* bar = tab->scrollBar();
    EXPECT_EQ(bar->min(), 0);
    EXPECT_EQ(bar->max(), 3);
    // The scroll bar's lower arrow, four times: the fourth press stays at 3.
    for (int k = 0; k < 4; ++k) {
        Click(bar, 8, 407);
        dmxwin::AdvanceClock(1000);
    }
    EXPECT_EQ(tab->binScrollPosition(), 3);
    for (int r = 0; r < 4; ++r) {
        DimenLightingStyle* shown = grid().findAt(3 + r, 0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(tab->cell(r)->swatch(), shown);
        EXPECT_EQ(TextOf(tab->nameField(r)->hwnd()), shown->name());
    }
    EXPECT_EQ(tab->cell(4)->swatch(), nullptr);
    EXPECT_EQ(TextOf(tab->nameField(4)->hwnd()), "");
    EXPECT_EQ(SurfacePixel(tab->cell(4), 60, 40), kEmptyGrey);
    Save(pane, "lighting_styles_scrolled.png");
    // A page back: the top.
    qrEvent page(tab, kEventScrollPageUp, 11300, 0);
    tab->onCommand(page);
    EXPECT_EQ(tab->binScrollPosition(), 0);
    EXPECT_EQ(tab->cell(0)->swatch(), grid().findAt(0, 0));
}

TEST_F(LightingStylesTabTest, TypedNamesRenameTheStyleAndItsFileRefusedOnesChangeNothing)
{
    DimenLightingStyle* style = Add();
    DimenLightingStyle* other = Add();
    const std::string otherName = other->name();
    const std::string oldFile = StyleFile(style->name());
    Type(tab->nameField(0), "Studio");
    EXPECT_STREQ(style->name(), "Studio");
    EXPECT_STREQ(style->scene()->name(), "Studio");
    EXPECT_TRUE(Exists(StyleFile("Studio")));
    EXPECT_FALSE(Exists(oldFile));
    EXPECT_EQ(Index(), "Studio\n" + otherName + "\n");
    EXPECT_TRUE(style->isSelected());

    // Only the case differs: the style refuses it, the file stays, the field shows the name.
    Type(tab->nameField(0), "studio");
    EXPECT_STREQ(style->name(), "Studio");
    EXPECT_TRUE(Exists(StyleFile("Studio")));
    EXPECT_EQ(TextOf(tab->nameField(0)->hwnd()), "Studio");

    // The other style's file name: the prompt, answered with the same name (a refusal).
    std::string prompt;
    dmxwin::DialogAnswer same;
    same.button = IDOK;
    same.texts = {{1003, otherName}};
    same.inspect = [&prompt](HWND dialog) { prompt = TextOf(dialog); };
    dmxwin::QueueAnswer(same);
    Type(tab->nameField(0), otherName);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(style->name(), "Studio");
    EXPECT_STREQ(other->name(), otherName.c_str());
    EXPECT_TRUE(Exists(StyleFile("Studio")));
    EXPECT_EQ(TextOf(tab->nameField(0)->hwnd()), "Studio");

    // An illegal character: the prompt; its refusal keeps the name.
    dmxwin::DialogAnswer slash;
    slash.button = IDOK;
    slash.texts = {{1003, "Key/Fill"}};
    dmxwin::QueueAnswer(slash);
    Type(tab->nameField(0), "Key/Fill");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(style->name(), "Studio");

    // A name of 70 characters is taken to its first 63, the file with it.
    const std::string longName = "Evening" + std::string(63, 'L');
    Type(tab->nameField(0), longName);
    EXPECT_EQ(std::string(style->name()), longName.substr(0, 63));
    EXPECT_TRUE(Exists(StyleFile(longName.substr(0, 63).c_str())));
    // 70 characters whose first 63 name the first style: the prompt for the name of another
    // style's file, answered with the same name, refuses it.
    dmxwin::DialogAnswer taken;
    taken.button = IDOK;
    taken.texts = {{1003, longName.substr(0, 63)}};
    dmxwin::QueueAnswer(taken);
    Type(tab->nameField(1), longName.substr(0, 63) + "Morning");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u) << "the prompt came up";
    dmxwin::ClearAnswers();
    EXPECT_STREQ(other->name(), otherName.c_str());
    EXPECT_EQ(std::string(style->name()), longName.substr(0, 63));
    EXPECT_TRUE(Exists(StyleFile(longName.substr(0, 63).c_str())));
}

TEST_F(LightingStylesTabTest, DescriptionsAreSavedAndAClearedFieldKeepsThem)
{
    DimenLightingStyle* style = Add();
    Type(tab->descriptionField(0), "Warm \"key\" light");
    EXPECT_STREQ(style->description(), "Warm \"key\" light");
    EXPECT_NE(dmxtest::ReadFileText(StyleFile(style->name())).find("Description \"Warm \\\"key\\\" light\""),
              std::string::npos);
    Type(tab->descriptionField(0), "");
    EXPECT_STREQ(style->description(), "Warm \"key\" light");
    // Too long: ignored.
    Type(tab->descriptionField(0), std::string(254, 'a') + "b");
    EXPECT_STREQ(style->description(), "Warm \"key\" light");
}

TEST_F(LightingStylesTabTest, ClicksSelectRowsAndAnEmptyRowOrThePageDeselects)
{
    DimenLightingStyle* a = Add();
    DimenLightingStyle* b = Add();
    Click(tab->cell(0), 60, 40);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(SurfacePixel(tab->cell(0), 2, 40), kRed);
    // Shift extends: b secondary.
    KeyDown(VK_SHIFT);
    Click(tab->cell(1), 60, 40);
    KeyUp(VK_SHIFT);
    EXPECT_EQ(a->selectionState(), 1);
    EXPECT_EQ(b->selectionState(), 2);
    EXPECT_EQ(SurfacePixel(tab->cell(1), 2, 40), 0x00FC00u);
    Click(tab->cell(3), 60, 40);
    EXPECT_EQ(grid().selectedCount(), 0);
    EXPECT_FALSE(a->isSelected());
    Click(tab->cell(0), 60, 40);
    ASSERT_TRUE(a->isSelected());
    // The page itself, left of the cells: everything deselected.
    Click(tab, 1, 200);
    EXPECT_EQ(grid().selectedCount(), 0);
}

TEST_F(LightingStylesTabTest, DeleteDuplicateAndClearBinWithAltEmptyTheBinsAndTheirFiles)
{
    DimenLightingStyle* a = Add();
    DimenLightingStyle* b = Add();
    const std::string aFile = StyleFile(a->name()), bName = b->name();
    grid().select(a, false);
    ChooseItem(10315);
    ASSERT_EQ(grid().count(), 3);
    DimenLightingStyle* copy = grid().findAt(2, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Exists(StyleFile(copy->name())));
    const std::string copyFile = StyleFile(copy->name());
    // Delete Selected answered "No", then "Yes".
    ChooseItem(10317, {Button(2)});
    EXPECT_EQ(grid().count(), 3);
    ChooseItem(10317, {Button(1)});
    EXPECT_EQ(grid().count(), 2);
    EXPECT_FALSE(Exists(aFile));
    EXPECT_EQ(grid().at(0)->name(), bName);
    EXPECT_EQ(grid().at(0)->binRow(), 0);

    // Clear Bin with Alt: every bin and their files.
    DimenMaterialStyle* gold = app->materialManager->addMaterialSwatch(new MaterialX(scene(), "Gold"));
    app->materialManager->swatches().place(gold, kSwatchUnplaced, kSwatchUnplaced);
    app->sceneManager->saveMaterialSwatches(gold, false);
    FilePath goldPath;
    ASSERT_TRUE(SwatchNamePath(kNameLibraryMaterials, "Gold", &goldPath));
    ASSERT_TRUE(Exists(goldPath.cStr()));
    dmxwin::QueueButton(1);
    KeyDown(VK_MENU);
    qrEvent clear(tab, kEventCommand, kCommandLightingStyleMenu, 10322);
    KeyUp(VK_MENU);
    ASSERT_TRUE(clear.alt());
    tab->runLibraryCommand(clear);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(grid().count(), 0);
    EXPECT_FALSE(Exists(StyleFile(bName)));
    EXPECT_FALSE(Exists(copyFile));
    EXPECT_EQ(Index(), "");
    EXPECT_FALSE(Exists(goldPath.cStr()));
    for (int i = 0; i < app->materialManager->swatches().count(); ++i)
        EXPECT_FALSE(app->materialManager->swatches().at(i)->isPlaced());
    EXPECT_EQ(app->objectStyleManager->swatches().count(), 0);
    EXPECT_EQ(app->lightManager->swatches().count(), 0);
    EXPECT_EQ(tab->cell(0)->swatch(), nullptr);
}

TEST_F(LightingStylesTabTest, SaveBinThenLoadGivesTheSameBin)
{
    DimenLightingStyle* a = Add();
    Add();
    a->setDescription("morning");
    const std::string an = a->name();
    const std::string library = home.file("styles.qri");
    ChooseItem(10321, {FileAnswer(library)});
    ASSERT_TRUE(Exists(library));
    // Replacing: the bin holds the library's two styles again.
    ChooseItem(10319, {FileAnswer(library)});
    ASSERT_EQ(grid().count(), 2);
    EXPECT_EQ(std::string(grid().at(0)->name()), an);
    EXPECT_STREQ(grid().at(0)->description(), "morning");
    EXPECT_EQ(TextOf(tab->descriptionField(0)->hwnd()), "morning");
    // Appending answered "Ignore new": nothing more.
    ChooseItem(10320, {FileAnswer(library), Button(10)});
    EXPECT_EQ(grid().count(), 2);
    // Cancelled: nothing.
    ChooseItem(10320, {FileAnswer("")});
    EXPECT_EQ(grid().count(), 2);
}

TEST_F(LightingStylesTabTest, DragsMoveStylesInTheBinAndOntoTheViewerApplyThem)
{
    DimenLightingStyle* a = Add();
    DimenLightingStyle* b = Add();
    // Row 0 onto the empty row 3: the bin is packed, a follows b.
    Drag(tab->cell(0), 60, 40, tab->cell(3), 60, 40);
    EXPECT_TRUE(tab->cell(3)->acceptHighlight());
    Release(tab->cell(3), 60, 40);
    EXPECT_EQ(grid().findAt(0, 0), b);
    EXPECT_EQ(grid().findAt(1, 0), a);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(Index(), std::string(b->name()) + "\n" + a->name() + "\n");
    EXPECT_EQ(tab->cell(1)->swatch(), a);

    // Onto the scene view: it outlines itself, and the drop applies the style.
    DimenViewerWindow* viewer = pane->previewController()->viewer;
    ASSERT_NE(viewer, nullptr);
    const double kept = light(1)->intensity();
    light(1)->setIntensity(0.05);
    ClearUndoHistory(scene());
    Drag(tab->cell(1), 60, 40, viewer, 100, 100);
    EXPECT_EQ(viewer->dropKind(), 4);
    EXPECT_EQ(SurfacePixel(viewer, 0, 40), kRed);
    Save(pane, "lighting_style_viewer_drop.png");
    Release(viewer, 100, 100);
    EXPECT_EQ(viewer->dropKind(), 0);
    EXPECT_DOUBLE_EQ(light(1)->intensity(), kept);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(grid().selectedCount(), 0);

    // A double click on a style applies it too.
    light(1)->setIntensity(0.05);
    const POINT p = At(tab->cell(0), 60, 40);
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    Do(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));
    EXPECT_DOUBLE_EQ(light(1)->intensity(), kept);
}

TEST_F(LightingStylesTabTest, ThePaneAndAClearedSceneRefillThePage)
{
    DimenLightingStyle* style = new DimenLightingStyle(scene(), scene());
    grid().place(style, kSwatchUnplaced, kSwatchUnplaced);
    EXPECT_EQ(tab->cell(0)->swatch(), nullptr);
    pane->refreshPages();
    Pump();
    EXPECT_EQ(tab->cell(0)->swatch(), style);
    EXPECT_EQ(TextOf(tab->nameField(0)->hwnd()), style->name());
    // Clearing the scene's contents refills it too.
    DimenLightingStyle* second = new DimenLightingStyle(scene(), scene());
    grid().place(second, kSwatchUnplaced, kSwatchUnplaced);
    EXPECT_EQ(tab->cell(1)->swatch(), nullptr);
    app->sceneManager->clearSceneContents();
    Pump();
    EXPECT_EQ(tab->cell(1)->swatch(), second);
}

TEST_F(LightingStylesTabTest, AStyleHeldOverAnotherRowShowsTheMarkerAndIsInsertedThere)
{
    DimenLightingStyle* a = Add();
    DimenLightingStyle* b = Add();
    DimenLightingStyle* c = Add();
    // c held over a's row: the top half black with the grey inside, a's picture below it.
    Drag(tab->cell(2), 60, 40, tab->cell(0), 60, 40);
    EXPECT_TRUE(tab->cell(0)->insertMarker());
    EXPECT_FALSE(tab->cell(0)->acceptHighlight());
    EXPECT_EQ(SurfacePixel(tab->cell(0), 60, 5), 0u);
    EXPECT_EQ(SurfacePixel(tab->cell(0), 60, 20), kEmptyGrey);
    EXPECT_EQ(SurfacePixel(tab->cell(0), 1, 60), 0x8D8DA9u);
    Save(pane, "lighting_styles_insert_marker.png");
    Release(tab->cell(0), 60, 40);
    EXPECT_FALSE(tab->cell(0)->insertMarker());
    EXPECT_EQ(grid().findAt(0, 0), c);
    EXPECT_EQ(grid().findAt(1, 0), a);
    EXPECT_EQ(grid().findAt(2, 0), b);
    EXPECT_EQ(tab->cell(0)->swatch(), c);
    EXPECT_EQ(Index(), std::string(c->name()) + "\n" + a->name() + "\n" + b->name() + "\n");
}

}  // namespace
