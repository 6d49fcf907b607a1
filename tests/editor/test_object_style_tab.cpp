// The object style page in the set-up pane: the grid and the list of names and notes with their
// scrolling, renaming and notes, the update buttons, the swatch menu's commands (save, apply,
// duplicate, select unused, delete, clear, libraries), drags and drops, with PNGs.
#include "tests/editor/SetUpTestSupport.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/FilePath.h"
#include "document/DimenObjectStyle.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/UndoRecorder.h"
#include "editor/DimenObjectStyleTab.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/MaterialX.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrScrollBar.h"

namespace {

// A window's frame in its parent, as "left,top widthxheight".
std::string FrameText(qrWindow* w)
{
    qrRect r;
    w->getFrame(r);
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class ObjectStyleTabTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        tab = pane->objectStyleTab();
        ASSERT_NE(tab, nullptr);
        // The object tab strip's object style page.
        pane->sendEvent(10406, 2, kEventCommand);
        Pump();
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenObjectStyleManager* styles() { return app->objectStyleManager; }
    SwatchGrid<DimenObjectStyle>& grid() { return styles()->swatches(); }
    // A style of the scene, a copy of its default style.
    ObjectXStyle* Style(const char* name)
    {
        ObjectXStyle* source = static_cast<ObjectXStyle*>(scene()->findObjectStyle("defaultObjXStyle"));
        return source ? new ObjectXStyle(scene(), name, source) : new ObjectXStyle(scene(), name);
    }
    // A swatch of a new style at the next row of the bin, its file written; the thumbnail is a
    // plain picture so that no render is needed.
    DimenObjectStyle* Swatch(const char* name, bool render = false)
    {
        DimenObjectStyle* s = render ? new DimenObjectStyle(scene(), Style(name), 1)
                                     : new DimenObjectStyle(scene());
        if (!render) {
            s->setNameRef(Style(name)->nameRef(), scene());
            s->setThumbnail(new qrBitmap(64, 73, 24));
        }
        grid().place(s, kSwatchUnplaced, kSwatchUnplaced);
        app->sceneManager->saveObjectStyleSwatches(s, false);
        return s;
    }
    // The menu command through the pane, as its object style swatch menu sends it.
    void Menu(int command)
    {
        qrEvent e(pane, kEventCommand, 10308, command);
        pane->onCommand(e);
        Pump();
    }
    void Command(int id, int value)
    {
        qrEvent e(tab, kEventCommand, id, value);
        tab->onCommand(e);
        Pump();
    }
    std::string KindFile(int kind, const std::string& name)
    {
        FilePath path;
        return SwatchNamePath(kind, name.c_str(), &path) ? path.cStr() : std::string();
    }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        return !path.empty() && stat(path.c_str(), &st) == 0;
    }
    std::string Index()
    {
        FilePath folder;
        if (!SwatchKindFolderPath(kNameLibraryObjectStyles, &folder))
            return "";
        return dmxtest::ReadFileText(std::string(folder.cStr()) + "/" +
                                     SwatchKind(kNameLibraryObjectStyles)->indexName);
    }
    std::vector<std::string> BinNames()
    {
        std::vector<std::string> names;
        for (int row = 0; row < grid().rows(); ++row)
            if (DimenObjectStyle* s = grid().findAt(row, 0))
                names.push_back(s->name());
        return names;
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
    }
    DimenSetUpPane* pane = nullptr;
    DimenObjectStyleTab* tab = nullptr;
};

TEST_F(ObjectStyleTabTest, TheGridScrollsByRowsOfFourAndTheLastCellsStayEmpty)
{
    std::vector<DimenObjectStyle*> made;
    for (int i = 0; i < 23; ++i)
        made.push_back(Swatch(("S" + std::to_string(i)).c_str()));
    tab->refreshStyleBin(true);
    EXPECT_EQ(tab->scrollBar()->min(), 0);
    EXPECT_EQ(tab->scrollBar()->max(), 2);
    EXPECT_EQ(tab->cell(5)->swatch(), made[5]);
    // The scroll bar's thumb at 2 (as the scroll bar sends it).
    qrEvent thumb(tab, kEventScrollThumb, kObjectStyleScrollBar, 2);
    tab->onCommand(thumb);
    Pump();
    EXPECT_EQ(tab->firstRow(), 8);
    EXPECT_EQ(tab->cell(0)->swatch(), made[8]);
    EXPECT_EQ(tab->cell(14)->swatch(), made[22]);
    for (int k = 15; k < 20; ++k)
        EXPECT_EQ(tab->cell(k)->swatch(), nullptr) << k;
    // The empty cells are painted grey, the cells of the fourth row side by side at 74 pixels.
    EXPECT_EQ(SurfacePixel(tab->cell(17), 30, 30), 0x6D6D6Du);
    EXPECT_EQ(FrameText(tab->cell(14)), "152,249 74x83");
    Save(pane, "object_style_tab_grid.png");
    // A page back: the top.
    qrEvent page(tab, kEventScrollPageUp, kObjectStyleScrollBar, 0);
    tab->onCommand(page);
    EXPECT_EQ(tab->firstRow(), 0);
    EXPECT_EQ(tab->cell(0)->swatch(), made[0]);
}

TEST_F(ObjectStyleTabTest, NamesAndNotesShowTheFirstFiveRowsAndTheMenuOffersToHideThem)
{
    std::vector<DimenObjectStyle*> made;
    for (int i = 0; i < 20; ++i) {
        made.push_back(Swatch(("Style " + std::to_string(i)).c_str()));
        made.back()->setDescription(("Notes of " + std::to_string(i)).c_str());
    }
    tab->setScrollPosition(1);
    ASSERT_EQ(tab->firstRow(), 4);
    // Through the pane's menu control, by a scripted choice.
    Choose(pane->swatchMenu(10308), 10310);
    ASSERT_TRUE(tab->namesAndNotesMode());
    EXPECT_EQ(tab->scrollPosition(), 0);
    EXPECT_EQ(styles()->binColumns(), 1);
    EXPECT_EQ(tab->scrollBar()->max(), 16);
    for (int row = 0; row < 5; ++row) {
        char name[256] = "", notes[256] = "";
        tab->nameField(row)->getText(name);
        tab->notesField(row)->getText(notes);
        EXPECT_EQ(std::string(name), "Style " + std::to_string(row));
        EXPECT_EQ(std::string(notes), "Notes of " + std::to_string(row));
        EXPECT_FALSE(tab->nameField(row)->isHidden());
        EXPECT_EQ(FrameText(tab->cell(row)), "4," + std::to_string(83 * row) + " 74x83");
    }
    for (int k = 5; k < 20; ++k)
        EXPECT_TRUE(tab->cell(k)->isHidden()) << k;
    qrPopupMenu* menu = pane->swatchMenu(10308);
    char text[256] = "";
    ASSERT_TRUE(menu->nameOfValue(10310, text));
    EXPECT_STREQ(text, "Hide Names and Notes");
    Save(pane, "object_style_tab_names_and_notes.png");
    // One line down in the list shows rows 1 to 5.
    qrEvent line(tab, kEventScrollLineDown, kObjectStyleScrollBar, 0);
    tab->onCommand(line);
    EXPECT_EQ(tab->cell(0)->swatch(), made[1]);
    // The scene manager's stored view state switches the list off again through the pane.
    app->sceneManager->captureSwatchViews();
    Menu(10310);
    ASSERT_FALSE(tab->namesAndNotesMode());
    app->sceneManager->restoreSwatchViews();
    EXPECT_TRUE(tab->namesAndNotesMode());
    Menu(10310);
    EXPECT_FALSE(tab->namesAndNotesMode());
    EXPECT_EQ(styles()->binColumns(), 4);
    EXPECT_TRUE(tab->nameField(0)->isHidden());
    EXPECT_FALSE(tab->cell(19)->isHidden());
    EXPECT_EQ(FrameText(tab->cell(1)), "78,0 74x83");
    ASSERT_TRUE(menu->nameOfValue(10310, text));
    EXPECT_STREQ(text, "Show Names and Notes");
}

TEST_F(ObjectStyleTabTest, NotesAndNamesAreTakenWhenCommittedAndARefusedNameTouchesNoFile)
{
    DimenObjectStyle* chrome = Swatch("Chrome");
    Swatch("Gilt");
    chrome->setDescription("Shiny");
    Menu(10310);
    ASSERT_TRUE(tab->namesAndNotesMode());
    // An emptied notes field keeps the description.
    tab->notesField(0)->setText("");
    Command(kObjectStyleFirstNotes, kEditCommitted);
    EXPECT_STREQ(chrome->description(), "Shiny");
    tab->notesField(0)->setText("Polished \"mirror\" finish");
    Command(kObjectStyleFirstNotes, kEditCommitted);
    EXPECT_STREQ(chrome->description(), "Polished \"mirror\" finish");
    EXPECT_NE(dmxtest::ReadFileText(KindFile(kNameLibraryObjectStyles, "Chrome")).find("Polished"),
              std::string::npos);
    EXPECT_TRUE(chrome->isSelected());
    // A name another swatch has: the prompt offers another; giving the starting name back is a
    // refusal, and neither swatch nor file changes.
    dmxwin::DialogAnswer same;
    same.button = IDOK;
    same.texts = {{1003, "Gilt"}};
    dmxwin::QueueAnswer(same);
    tab->nameField(0)->setText("Gilt");
    Command(kObjectStyleFirstName, kEditCommitted);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(chrome->name(), "Chrome");
    EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, "Chrome")));
    char shown[256] = "";
    tab->nameField(0)->getText(shown);
    EXPECT_STREQ(shown, "Chrome");
    // A free name: swatch, style and file follow.
    tab->nameField(0)->setText("Steel");
    Command(kObjectStyleFirstName, kEditCommitted);
    EXPECT_STREQ(chrome->name(), "Steel");
    EXPECT_NE(scene()->findObjectStyle("Steel"), nullptr);
    EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, "Steel")));
    EXPECT_FALSE(Exists(KindFile(kNameLibraryObjectStyles, "Chrome")));
    EXPECT_NE(Index().find("Steel"), std::string::npos);
    // A name the swatch cannot take (the scene holds it for another item): the file stays.
    new MaterialX(scene(), "Brass");
    dmxwin::DialogAnswer brass;
    brass.button = IDOK;
    brass.texts = {{1003, "Brass"}};
    dmxwin::QueueAnswer(brass);
    tab->nameField(0)->setText("Brass");
    Command(kObjectStyleFirstName, kEditCommitted);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(chrome->name(), "Steel");
    EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, "Steel")));
}

TEST_F(ObjectStyleTabTest, UpdateButtonsOfEveryGridCellRenderAgainAndHide)
{
    std::vector<DimenObjectStyle*> made;
    for (int i = 0; i < 8; ++i)
        made.push_back(Swatch(("U" + std::to_string(i)).c_str()));
    tab->refreshStyleBin(true);
    // The manager marks the style of cell 7 as edited: its button shows.
    styles()->markStyleChanged("U7");
    Pump();
    ASSERT_TRUE(made[7]->needsUpdate());
    qrBitmapButton* button = tab->updateButton(7);
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(tab->updateButton(6)->isHidden());
    Save(pane, "object_style_tab_update_button.png");
    // The button's face is the orange skin.
    EXPECT_EQ(SurfacePixel(button, 3, 3), 0xF5A028u);
    // A scripted click on it renders the thumbnail again, hides the button and saves the file.
    const qrBitmap* before = made[7]->thumbnail(-1, -1);
    Click(button, 20, 9);
    EXPECT_FALSE(made[7]->needsUpdate());
    EXPECT_TRUE(button->isHidden());
    EXPECT_NE(made[7]->thumbnail(-1, -1), before);
    EXPECT_NE(dmxtest::ReadFileText(KindFile(kNameLibraryObjectStyles, "U7")).find("NeedsUpdate 0"),
              std::string::npos);
    EXPECT_TRUE(made[7]->isSelected());
    // A click on the empty strip left of the cells deselects every swatch.
    Click(tab, 2, 200);
    for (DimenObjectStyle* s : made)
        EXPECT_FALSE(s->isSelected());
}

TEST_F(ObjectStyleTabTest, SavingTheCurrentStyleAsksForANameOnlyForANewSwatch)
{
    ObjectXStyle* gold = Style("Gold look");
    ObjectX* object = new ObjectX(scene(), "Word");
    object->setFace((new ProfileI(scene(), "Word face"))->name());
    object->setStyle(gold->name());
    scene()->select(object);
    app->objectManager->updateCurrentObject();
    ASSERT_EQ(app->objectManager->currentStyle(), gold);
    // No swatch yet: the prompt, answered with a new name.
    dmxwin::DialogAnswer named;
    named.button = IDOK;
    named.texts = {{1003, "Golden"}};
    dmxwin::QueueAnswer(named);
    Menu(10311);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    DimenObjectStyle* saved = styles()->findSwatchByName("Golden");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(gold->name(), "Golden");
    EXPECT_TRUE(saved->useDefaultScene());
    ASSERT_NE(saved->thumbnail(-1, -1), nullptr);
    EXPECT_EQ(saved->thumbnail(-1, -1)->width(), 64);
    // Rendered on the preview scene's sample object over the light grey of the default scene.
    const std::uint8_t* corner = saved->thumbnail(-1, -1)->pixelAddress(0, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner[0], 204);
    EXPECT_EQ(corner[2], 204);
    Save(pane, "object_style_tab_saved_style.png");
    EXPECT_EQ(saved->selectionState(), 1);
    EXPECT_EQ(tab->cell(0)->swatch(), saved);
    EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, "Golden")));
    // Again, with Ctrl: the swatch of that name is replaced without a question and shows the
    // selected objects.
    KeyDown(VK_CONTROL);
    qrEvent ctrl(pane, kEventCommand, 10308, 10311);
    KeyUp(VK_CONTROL);
    ASSERT_TRUE(ctrl.ctrl());
    pane->onCommand(ctrl);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    DimenObjectStyle* replaced = styles()->findSwatchByName("Golden");
    ASSERT_NE(replaced, nullptr);
    EXPECT_FALSE(replaced->useDefaultScene());
    EXPECT_EQ(grid().count(), 1);
    EXPECT_EQ(tab->cell(0)->swatch(), replaced);
    // A cancelled prompt saves nothing.
    ObjectXStyle* plain = Style("Plain look");
    object->setStyle(plain->name());
    app->objectManager->updateCurrentObject();
    dmxwin::QueueButton(IDCANCEL);
    Menu(10311);
    dmxwin::ClearAnswers();
    EXPECT_EQ(grid().count(), 1);
}

TEST_F(ObjectStyleTabTest, ApplyDuplicateAndSelectUnused)
{
    DimenObjectStyle* chrome = Swatch("Chrome");
    DimenObjectStyle* gilt = Swatch("Gilt");
    // A swatch as a damaged file leaves it: its name bound to no style.
    DimenObjectStyle* orphan = new DimenObjectStyle(scene());
    grid().place(orphan, kSwatchUnplaced, kSwatchUnplaced);
    ObjectX* object = new ObjectX(scene(), "Word");
    object->setFace((new ProfileI(scene(), "Word face"))->name());
    object->setStyle("Gilt");
    // Unused: Chrome only (Gilt is the object's; the orphan has no style to test).
    Menu(10316);
    EXPECT_TRUE(chrome->isSelected());
    EXPECT_FALSE(gilt->isSelected());
    EXPECT_FALSE(orphan->isSelected());
    EXPECT_TRUE(chrome->style()->isBuiltIn());
    // The unused swatches join the selection: a selected used one stays selected.
    grid().select(gilt, false);
    ASSERT_FALSE(chrome->isSelected());
    Menu(10316);
    EXPECT_TRUE(chrome->isSelected());
    EXPECT_TRUE(gilt->isSelected());
    grid().select(chrome, false);
    // Duplicating the selection with the orphan in it copies Chrome only.
    grid().select(orphan, true);
    const int before = grid().count();
    Menu(10315);
    EXPECT_EQ(grid().count(), before + 1);
    int chromes = 0;
    for (int i = 0; i < grid().count(); ++i)
        chromes += std::string(grid().at(i)->name()).rfind("Chrome", 0) == 0 ? 1 : 0;
    EXPECT_EQ(chromes, 2);
    // Applying the selected swatch gives the selected object a copy of Chrome, with one undo step.
    grid().select(chrome, false);
    scene()->select(object);
    app->objectManager->updateCurrentObject();
    ClearUndoHistory(scene());
    Menu(10312);
    EXPECT_EQ(UndoSteps(), 1);
    ObjectXStyle* now = object->style();
    ASSERT_NE(now, nullptr);
    EXPECT_STRNE(now->name(), "Gilt");
    EXPECT_EQ(app->objectManager->currentStyle(), now);
    // "Send..." does nothing.
    Menu(10318);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ObjectStyleTabTest, DeleteAndClearBinAskFirstAndAltEmptiesEveryLibraryWithItsFiles)
{
    DimenObjectStyle* chrome = Swatch("Chrome");
    Swatch("Gilt");
    grid().select(chrome, false);
    // "No" keeps everything.
    dmxwin::QueueButton(2);
    Menu(10317);
    EXPECT_EQ(grid().count(), 2);
    dmxwin::QueueButton(1);
    Menu(10317);
    EXPECT_EQ(grid().count(), 1);
    EXPECT_FALSE(Exists(KindFile(kNameLibraryObjectStyles, "Chrome")));
    EXPECT_EQ(Index().find("Chrome"), std::string::npos);

    // Every library holds a swatch with its file.
    DimenMaterialStyle* gold = app->materialManager->addMaterialSwatch(new MaterialX(scene(), "Gold"));
    app->materialManager->swatches().place(gold, kSwatchUnplaced, kSwatchUnplaced);
    app->sceneManager->saveMaterialSwatches(gold, false);
    DimenLightingStyle* lighting = new DimenLightingStyle(scene(), scene());
    app->lightingStyleManager->swatches().place(lighting, kSwatchUnplaced, kSwatchUnplaced);
    app->sceneManager->saveLightingStyleSwatches(lighting, false);
    const std::string lightingFile = KindFile(kNameLibraryLightingStyles, lighting->name());
    ASSERT_TRUE(Exists(lightingFile));
    ASSERT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    dmxwin::QueueButton(1);
    KeyDown(VK_MENU);
    qrEvent clear(pane, kEventCommand, 10308, 10322);
    KeyUp(VK_MENU);
    ASSERT_TRUE(clear.alt());
    pane->onCommand(clear);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(grid().count(), 0);
    EXPECT_FALSE(Exists(KindFile(kNameLibraryObjectStyles, "Gilt")));
    EXPECT_EQ(app->lightingStyleManager->swatches().count(), 0);
    EXPECT_EQ(app->lightManager->swatches().count(), 0);
    EXPECT_FALSE(Exists(lightingFile));
    EXPECT_FALSE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    for (int i = 0; i < app->materialManager->swatches().count(); ++i)
        EXPECT_FALSE(app->materialManager->swatches().at(i)->isPlaced());
    EXPECT_EQ(tab->cell(0)->swatch(), nullptr);
}

TEST_F(ObjectStyleTabTest, SaveBinThenLoadGivesTheBinBackAndCancelChangesNothing)
{
    Swatch("Chrome");
    Swatch("Gilt");
    Swatch("Steel");
    tab->refreshStyleBin(true);
    const std::vector<std::string> before = BinNames();
    const std::string library = home.file("styles.qrs");
    dmxwin::DialogAnswer save;
    save.button = IDOK;
    save.filePath = library;
    dmxwin::QueueAnswer(save);
    Menu(10321);
    ASSERT_TRUE(Exists(library));
    // "Cancel" to the question: nothing changes.
    dmxwin::QueueButton(10);
    Menu(10319);
    dmxwin::ClearAnswers();
    EXPECT_EQ(BinNames(), before);
    // "No": the bin is replaced by the library.
    grid().remove(grid().findAt(1, 0));
    grid().pack();
    dmxwin::QueueButton(2);
    dmxwin::DialogAnswer load;
    load.button = IDOK;
    load.filePath = library;
    dmxwin::QueueAnswer(load);
    Menu(10319);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(BinNames(), before);
    EXPECT_EQ(tab->cell(2)->swatch(), grid().findAt(2, 0));
    for (const std::string& name : before)
        EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, name))) << name;
    // A file that cannot be read ends the command silently.
    dmxwin::DialogAnswer missing;
    missing.button = IDOK;
    missing.filePath = home.file("no such.qrs");
    dmxwin::QueueAnswer(missing);
    Menu(10320);
    EXPECT_EQ(BinNames(), before);
}

TEST_F(ObjectStyleTabTest, DragsWithinTheBinAndOntoTheViewer)
{
    DimenObjectStyle* a = Swatch("A look");
    DimenObjectStyle* b = Swatch("B look");
    DimenObjectStyle* c = Swatch("C look");
    tab->refreshStyleBin(true);
    Pump();
    auto drag = [&](qrWindow* from, qrWindow* to, int x, int y, bool alt) {
        const POINT p = At(from, 30, 30);
        MouseMove(p.x, p.y);
        if (alt)
            KeyDown(VK_MENU);
        MouseDown(p.x, p.y);
        if (alt)
            KeyUp(VK_MENU);
        MouseMove(p.x + 2, p.y);
        const POINT q = At(to, x, y);
        MouseMove(q.x, q.y);
        MouseUp(q.x, q.y);
        dmxwin::AdvanceClock(1000);
        Pump();
    };
    // Onto its own cell: nothing changes.
    drag(tab->cell(0), tab->cell(0), 40, 30, false);
    EXPECT_EQ(BinNames(), (std::vector<std::string>{"A look", "B look", "C look"}));
    // Onto another row: it moves there and the index follows.
    drag(tab->cell(2), tab->cell(0), 40, 30, false);
    EXPECT_EQ(BinNames(), (std::vector<std::string>{"C look", "A look", "B look"}));
    const std::string index = Index();
    EXPECT_LT(index.find("C look"), index.find("A look"));
    EXPECT_EQ(tab->cell(0)->swatch(), c);
    // With Alt at the press, onto an empty cell: a copy.
    drag(tab->cell(1), tab->cell(6), 30, 30, true);
    EXPECT_EQ(grid().count(), 4);
    EXPECT_EQ(BinNames().size(), 4u);
    EXPECT_EQ(tab->cell(1)->swatch(), a);
    // Onto the viewer: the selected extruded object takes a copy of the style, one undo step.
    new ObjectXStyle(scene(), "Word style");
    ObjectX* word = new ObjectX(scene(), "Word");
    word->setFace((new ProfileI(scene(), "Word face"))->name());
    word->setStyle("Word style");
    scene()->select(word);
    app->objectManager->updateCurrentObject();
    ClearUndoHistory(scene());
    qrWindow* viewer = pane->previewController()->viewer;
    ASSERT_NE(viewer, nullptr);
    drag(tab->cell(2), viewer, 200, 150, false);
    ASSERT_NE(word->style(), nullptr);
    EXPECT_STRNE(word->style()->name(), "Word style");
    EXPECT_EQ(std::string(word->style()->name()).rfind("B look", 0), 0u);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(tab->cell(2)->swatch(), b);
}

}  // namespace

namespace {

TEST_F(ObjectStyleTabTest, LoadedSettingsAndAClearedSceneRefillTheBin)
{
    // Swatches put into the grid behind the page's back.
    DimenObjectStyle* chrome = Swatch("Chrome");
    ASSERT_EQ(tab->cell(0)->swatch(), nullptr);
    app->sceneManager->applyLoadedSettings(true);
    Pump();
    EXPECT_EQ(tab->cell(0)->swatch(), chrome);
    DimenObjectStyle* gilt = Swatch("Gilt");
    ASSERT_EQ(tab->cell(1)->swatch(), nullptr);
    app->sceneManager->clearSceneContents();
    Pump();
    EXPECT_EQ(tab->cell(1)->swatch(), gilt);
}

}  // namespace

namespace {

TEST_F(ObjectStyleTabTest, APressOnTheMissingMapsMarkAsksAboutTheObjectStyle)
{
    DimenObjectStyle* worn = Swatch("Worn");
    MaterialX* bumpy = new MaterialX(scene(), "Bumpy");
    bumpy->setFlag(MaterialBumpMapFlag, true);
    worn->style()->setMaterial(0, "Bumpy", true);
    ASSERT_TRUE(worn->hasMissingMaps());
    tab->refreshStyleBin(true);
    Pump();
    dmxwin::DialogAnswer answer;
    answer.button = 10;
    std::string shown;
    answer.inspect = [&shown](HWND dialog) {
        char text[512] = {};
        GetDlgItemTextA(dialog, 11, text, sizeof text);
        shown = text;
    };
    dmxwin::QueueAnswer(answer);
    Click(tab->cell(0), 8, 76);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(shown.rfind("This Object Style is missing one or more texture maps.", 0), 0u) << shown;
    // Answered later: the swatch and its file stay.
    EXPECT_TRUE(grid().lists(worn));
    EXPECT_TRUE(Exists(KindFile(kNameLibraryObjectStyles, "Worn")));
}

}  // namespace

namespace {

TEST_F(ObjectStyleTabTest, AHeldDragScrollsTheGridByRowsOfFourAndTheListByRows)
{
    for (int i = 0; i < 40; ++i)
        Swatch(("A" + std::to_string(i)).c_str());
    tab->refreshStyleBin(true);
    Pump();
    DimenSwatchBinControl::resetAutoScrollStamp();
    auto over = [&](int cell, int y) {
        dmxwin::AdvanceClock(101);
        const POINT p = At(tab->cell(cell), 30, y);
        MouseMove(p.x, p.y);
    };
    const POINT start = At(tab->cell(0), 30, 30);
    MouseMove(start.x, start.y);
    MouseDown(start.x, start.y);
    MouseMove(start.x + 2, start.y);
    // The grid's last row near its bottom: one row of four further.
    over(17, 70);
    EXPECT_EQ(tab->scrollPosition(), 1);
    EXPECT_EQ(tab->cell(0)->swatch(), grid().findAt(4, 0));
    // The second row near its top scrolls nothing; the first row near its top goes back.
    over(5, 10);
    EXPECT_EQ(tab->scrollPosition(), 1);
    over(2, 10);
    EXPECT_EQ(tab->scrollPosition(), 0);
    // Released on its own cell: the bin stays as it was.
    const POINT back = At(tab->cell(0), 30, 30);
    MouseMove(back.x, back.y);
    MouseUp(back.x, back.y);
    dmxwin::AdvanceClock(1000);
    Pump();
    EXPECT_EQ(tab->cell(0)->swatch(), grid().findAt(0, 0));
    EXPECT_STREQ(grid().findAt(0, 0)->name(), "A0");

    // In the list the fifth row near its bottom moves one row.
    Menu(10310);
    ASSERT_TRUE(tab->namesAndNotesMode());
    MouseMove(start.x, start.y);
    MouseDown(start.x, start.y);
    MouseMove(start.x + 2, start.y);
    over(4, 70);
    EXPECT_EQ(tab->scrollPosition(), 1);
    EXPECT_EQ(tab->firstRow(), 1);
    over(0, 10);
    EXPECT_EQ(tab->scrollPosition(), 0);
    const POINT end = At(tab->cell(0), 30, 30);
    MouseMove(end.x, end.y);
    MouseUp(end.x, end.y);
    dmxwin::AdvanceClock(1000);
    Pump();
}

}  // namespace

namespace {

TEST_F(ObjectStyleTabTest, EditingAnObjectsStyleShowsTheUpdateButtonOfItsSwatch)
{
    DimenObjectStyle* chrome = Swatch("Chrome");
    Swatch("Gilt");
    tab->refreshStyleBin(true);
    ObjectX* word = new ObjectX(scene(), "Word");
    word->setFace((new ProfileI(scene(), "Word face"))->name());
    word->setStyle("Chrome");
    scene()->select(word);
    app->objectManager->updateCurrentObject();
    ASSERT_TRUE(tab->updateButton(0)->isHidden());
    // The depth through the object manager, as the vector object page's slider sets it.
    app->objectManager->setStyleValue(6, 42.0, true);
    Pump();
    EXPECT_TRUE(chrome->needsUpdate());
    EXPECT_FALSE(tab->updateButton(0)->isHidden());
    EXPECT_TRUE(tab->updateButton(1)->isHidden());
}

}  // namespace
