// The material editor page in the set-up pane: sliders and their undo steps,
// layer-map menus, renaming, new materials, the bin's library commands and
// Clear Bin, with a PNG.
#include "tests/editor/SetUpTestSupport.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/FilePath.h"
#include "document/Managers.h"
#include "document/SwatchLibraries.h"
#include "document/UndoRecorder.h"
#include "editor/DimenMaterialEditorTab.h"
#include "editor/DimenSwatchBinControl.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrPictureWell.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSlider.h"

namespace {

constexpr int kBumpRow = 2;

class MaterialEditorTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        pane = open();
        ASSERT_NE(pane, nullptr);
        tab = pane->materialEditorTab();
        ASSERT_NE(tab, nullptr);
        // The object tab strip's material editor page.
        pane->sendEvent(10406, 1, kEventCommand);
        tab->startNewMaterial();
        Pump();
        ASSERT_NE(tab->editedSwatch(), nullptr);
    }
    SceneX* scene() { return app->sceneManager->getScene(); }
    DimenMaterialManager* materials() { return app->materialManager; }
    void Command(int id, int value)
    {
        qrEvent e(tab, kEventCommand, id, value);
        tab->onCommand(e);
        Pump();
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene(), &undo, &redo);
        return undo;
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
    std::string Index(int kind)
    {
        FilePath folder;
        if (!SwatchKindFolderPath(kind, &folder))
            return "";
        return dmxtest::ReadFileText(std::string(folder.cStr()) + "/" + SwatchKind(kind)->indexName);
    }
    // A placed bin swatch of a new material, its files written.
    DimenMaterialStyle* BinMaterial(const char* name)
    {
        DimenMaterialStyle* s = materials()->addMaterialSwatch(new MaterialX(scene(), name));
        materials()->swatches().place(s, kSwatchUnplaced, kSwatchUnplaced);
        app->sceneManager->saveMaterialSwatches(s, false);
        return s;
    }
    DimenSetUpPane* pane = nullptr;
    DimenMaterialEditorTab* tab = nullptr;
};

TEST_F(MaterialEditorTest, ABrightnessDragRecordsOneUndoStepATypedValueNone)
{
    DimenMaterialStyle* s = tab->editedSwatch();
    qrSlider* brightness = tab->slider(1);
    s->setHighlightBrightness(0, false);
    tab->updateControls();
    ASSERT_DOUBLE_EQ(brightness->value1(), 0.0);
    ClearUndoHistory(scene());
    // Drag the thumb from 0 to the middle of the track.
    const int y = brightness->trackY();
    const POINT from = At(brightness, brightness->thumbX(true), y);
    const POINT to = At(brightness, brightness->trackLeft() + brightness->trackLength() / 2, y);
    MouseMove(from.x, from.y);
    MouseDown(from.x, from.y);
    for (int k = 1; k <= 4; ++k)
        MouseMove(from.x + (to.x - from.x) * k / 4, from.y);
    MouseUp(to.x, to.y);
    EXPECT_NEAR(brightness->value1(), 50.0, 1.0);
    EXPECT_EQ(UndoSteps(), 1);
    double sharpness = 0, level = 0;
    static_cast<MaterialX*>(s->item())->specular(&sharpness, &level);
    EXPECT_NEAR(level, brightness->value1() / 100.0, 1e-9);
    // A value set without a drag start records nothing.
    brightness->setValue1(30);
    Command(10902, 30);
    EXPECT_EQ(UndoSteps(), 1);
    static_cast<MaterialX*>(s->item())->specular(&sharpness, &level);
    EXPECT_DOUBLE_EQ(level, 0.3);
    Save(pane, "material_editor.png");
}

TEST_F(MaterialEditorTest, LayerMapMenus)
{
    tab->resetLayerMapMenus();
    tab->addLayerMapEntry(2);
    tab->addLayerMapEntry("Layer Map 3");
    EXPECT_EQ(tab->layerMapEntries(), 2);
    qrPopupMenu* menu = tab->mapMenu(kBumpRow);
    char name[64] = "";
    ASSERT_TRUE(menu->itemName(2, name));
    EXPECT_STREQ(name, "Layer Map 3");
    EXPECT_EQ(menu->valueAt(2), 4);
    // Layer map 3 on the bump row.
    menu->selectByValue(4);
    Command(10934, 4);
    MaterialX* m = static_cast<MaterialX*>(tab->editedSwatch()->item());
    ASSERT_NE(m->bumpMap(), nullptr);
    EXPECT_STREQ(m->bumpMap()->name(), "|ExtMap3");
    EXPECT_TRUE(tab->mapCheck(kBumpRow)->isChecked());
    EXPECT_EQ(menu->displayText(), "3");
    ASSERT_NE(tab->mapWell(kBumpRow)->picture(), nullptr);
    EXPECT_EQ(tab->mapWell(kBumpRow)->picture()->width(), 35);
    // The page's controls are painted (the bin's empty cells grey, the sliders' tracks).
    EXPECT_EQ(SurfacePixel(tab->binCell(1), 30, 30), 0x6D6D6Du);
    Save(pane, "material_editor_layer_map.png");
    // "No Layer Map".
    menu->selectByValue(1);
    Command(10934, 1);
    EXPECT_EQ(m->bumpMap(), nullptr);
    EXPECT_FALSE(tab->mapCheck(kBumpRow)->isChecked());
    EXPECT_EQ(menu->displayText(), "-");
    EXPECT_EQ(tab->mapWell(kBumpRow)->picture(), nullptr);
    // A layer map the menu lacks: unchecked, titled by its number.
    tab->editedSwatch()->setMap(DimenMaterialStyle::kBumpSlot, "|ExtMap5", nullptr);
    tab->updateControls();
    EXPECT_FALSE(tab->mapCheck(kBumpRow)->isChecked());
    EXPECT_EQ(menu->displayText(), "5");
}

TEST_F(MaterialEditorTest, RenamingMovesTheFileAndARefusedNameTouchesNothing)
{
    DimenMaterialStyle* gold = BinMaterial("Gold");
    tab->editMaterial(gold);
    ASSERT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    tab->nameField()->setText("Brass");
    Command(10931, 1);
    EXPECT_STREQ(gold->name(), "Brass");
    EXPECT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Brass")));
    EXPECT_FALSE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    EXPECT_NE(Index(kNameLibraryMaterials).find("Brass"), std::string::npos);
    // An illegal name: the prompt, answered with the typed name again (a refusal); nothing changes.
    dmxwin::DialogAnswer same;
    same.button = IDOK;
    same.texts = {{1003, "Br/ss"}};
    dmxwin::QueueAnswer(same);
    tab->nameField()->setText("Br/ss");
    Command(10931, 1);
    dmxwin::ClearAnswers();
    EXPECT_STREQ(gold->name(), "Brass");
    EXPECT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Brass")));
    // Empty or the same name: nothing.
    tab->nameField()->setText("");
    Command(10931, 1);
    EXPECT_STREQ(gold->name(), "Brass");
}

TEST_F(MaterialEditorTest, NewMaterialTwiceLetsTheFirstGoSilently)
{
    // A new material waits off the bin, unwritten, until its first change.
    DimenMaterialStyle* first = tab->editedSwatch();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isPlaced());
    const std::string firstName = first->name();
    EXPECT_EQ(firstName.rfind("New Material.", 0), 0u);
    Command(10906, 10907);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    DimenMaterialStyle* second = tab->editedSwatch();
    ASSERT_NE(second, first);
    const std::string secondName = second->name();
    EXPECT_NE(secondName, firstName);
    EXPECT_FALSE(first->isPlaced());
    EXPECT_FALSE(second->isPlaced());
    EXPECT_FALSE(first->item()->isBuiltIn());
    EXPECT_TRUE(second->item()->isBuiltIn());
    EXPECT_EQ(tab->editDock()->swatch(), second);
    // The first change puts it in the bin's first free cell and writes its file; the first new
    // material, never changed, has no file.
    Command(10902, 30);
    EXPECT_TRUE(second->isPlaced());
    EXPECT_TRUE(Exists(KindFile(kNameLibraryMaterials, secondName)));
    EXPECT_FALSE(Exists(KindFile(kNameLibraryMaterials, firstName)));
}

TEST_F(MaterialEditorTest, SaveBinThenLoadGivesTheSameBin)
{
    BinMaterial("Gold");
    BinMaterial("Silver");
    tab->refreshMaterialBin(true, false);
    std::vector<std::string> before;
    for (int i = 0; i < materials()->swatches().count(); ++i)
        if (materials()->swatches().at(i)->isPlaced())
            before.push_back(materials()->swatches().at(i)->name());
    const std::string library = home.file("bin.qrm");
    dmxwin::DialogAnswer save;
    save.button = IDOK;
    save.filePath = library;
    dmxwin::QueueAnswer(save);
    qrEvent saveBin(tab, kEventCommand, 10309, 10321);
    tab->libraryCommand(saveBin);
    ASSERT_TRUE(Exists(library));
    // Load replacing; "No" keeps nothing of the old bin.
    dmxwin::QueueButton(2);
    dmxwin::DialogAnswer load;
    load.button = IDOK;
    load.filePath = library;
    dmxwin::QueueAnswer(load);
    qrEvent replace(tab, kEventCommand, 10309, 10319);
    tab->libraryCommand(replace);
    std::vector<std::string> after;
    for (int i = 0; i < materials()->swatches().count(); ++i)
        if (materials()->swatches().at(i)->isPlaced())
            after.push_back(materials()->swatches().at(i)->name());
    EXPECT_EQ(after.size(), before.size());
    // "Cancel" to the question changes nothing.
    const int count = materials()->swatches().count();
    dmxwin::QueueButton(10);
    qrEvent cancel(tab, kEventCommand, 10309, 10319);
    tab->libraryCommand(cancel);
    EXPECT_EQ(materials()->swatches().count(), count);
    dmxwin::ClearAnswers();
}

TEST_F(MaterialEditorTest, LoadAnsweredYesKeepsTheUsedSwatchesAndAppends)
{
    // The edited material, once changed, takes the bin's first cell.
    Command(10902, 30);
    const std::string editedName = tab->editedSwatch()->name();
    BinMaterial("Gold");
    BinMaterial("Silver");
    const std::string library = home.file("yes.qrm");
    dmxwin::DialogAnswer save;
    save.button = IDOK;
    save.filePath = library;
    dmxwin::QueueAnswer(save);
    qrEvent saveBin(tab, kEventCommand, 10309, 10321);
    tab->libraryCommand(saveBin);
    ASSERT_TRUE(Exists(library));
    int saved = 0;
    for (int i = 0; i < materials()->swatches().count(); ++i)
        saved += materials()->swatches().at(i)->isPlaced() ? 1 : 0;
    ASSERT_EQ(saved, 3);
    // "Yes": the unused Gold and Silver go; the edited material (in use) stays in the first
    // cell, and the library is appended.
    dmxwin::QueueButton(1);
    dmxwin::DialogAnswer load;
    load.button = IDOK;
    load.filePath = library;
    dmxwin::QueueAnswer(load);
    // The library's materials meet the scene's of the same names: "Ignore new" to each question.
    for (int i = 0; i < 3; ++i)
        dmxwin::QueueButton(3);
    qrEvent replace(tab, kEventCommand, 10309, 10319);
    tab->libraryCommand(replace);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    // The edited material keeps a swatch in the first cell (the load may give it the library's
    // copy of the same material) and the library's Gold and Silver come after it.
    ASSERT_NE(tab->editedSwatch(), nullptr);
    EXPECT_EQ(std::string(tab->editedSwatch()->name()), editedName);
    EXPECT_EQ(materials()->swatches().findAt(0, 0), tab->editedSwatch());
    std::vector<std::string> placed;
    for (int i = 0; i < materials()->swatches().count(); ++i)
        if (materials()->swatches().at(i)->isPlaced())
            placed.push_back(materials()->swatches().at(i)->name());
    EXPECT_EQ(placed, (std::vector<std::string>{editedName, "Gold", "Silver"}));
}

TEST_F(MaterialEditorTest, TheSpecularMenuChangesNothing)
{
    tab->addLayerMapEntry(3);
    MaterialX* m = tab->editedMaterial();
    ASSERT_NE(m, nullptr);
    qrPopupMenu* specular = tab->mapMenu(1);
    ASSERT_NE(specular, nullptr);
    EXPECT_EQ(tab->mapWell(1), nullptr);
    specular->selectByValue(4);
    Command(10933, 4);
    EXPECT_EQ(m->specularMap(), nullptr);
    EXPECT_EQ(specular->displayText(), "-");
    EXPECT_EQ(specular->value(), 1);
    EXPECT_TRUE(tab->editedIsPristine());
}

TEST_F(MaterialEditorTest, ClosingTheSceneEmptiesTheEditDock)
{
    ASSERT_NE(tab->editDock()->swatch(), nullptr);
    app->sceneManager->closeScene(true);
    EXPECT_EQ(tab->editedSwatch(), nullptr);
    EXPECT_EQ(tab->editDock()->swatch(), nullptr);
    // Painting the dock after its swatch went reads nothing freed.
    tab->editDock()->redraw();
    Pump();
    ASSERT_EQ(app->sceneManager->startSession(nullptr, true, false, false), 0);
    tab->startNewMaterial();
    EXPECT_NE(tab->editedSwatch(), nullptr);
    EXPECT_EQ(tab->editDock()->swatch(), tab->editedSwatch());
}

TEST_F(MaterialEditorTest, DuplicateSelectedSkipsASwatchWithoutMaterial)
{
    DimenMaterialStyle* gold = BinMaterial("Gold");
    // A swatch as a damaged file leaves it: its name is bound to no material.
    DimenMaterialStyle* orphan = new DimenMaterialStyle(scene());
    materials()->swatches().place(orphan, kSwatchUnplaced, kSwatchUnplaced);
    ASSERT_TRUE(materials()->swatches().lists(orphan));
    materials()->swatches().select(gold, false);
    materials()->swatches().select(orphan, true);
    const int before = materials()->swatches().count();
    qrEvent duplicate(tab, kEventCommand, 10309, 10315);
    tab->libraryCommand(duplicate);
    EXPECT_EQ(materials()->swatches().count(), before + 1);
    int golds = 0;
    for (int i = 0; i < materials()->swatches().count(); ++i)
        golds += std::string(materials()->swatches().at(i)->name()).rfind("Gold", 0) == 0 ? 1 : 0;
    EXPECT_EQ(golds, 2);
}

TEST_F(MaterialEditorTest, ClearBinWithAltEmptiesTheBinsAndDeletesTheirFiles)
{
    BinMaterial("Gold");
    DimenLightingStyle* style = new DimenLightingStyle(scene(), scene());
    app->lightingStyleManager->swatches().place(style, kSwatchUnplaced, kSwatchUnplaced);
    app->sceneManager->saveLightingStyleSwatches(style, false);
    const std::string styleFile = KindFile(kNameLibraryLightingStyles, style->name());
    ASSERT_TRUE(Exists(styleFile));
    ASSERT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    dmxwin::QueueButton(1);
    // Alt held with the command.
    KeyDown(VK_MENU);
    qrEvent clear(tab, kEventCommand, 10309, 10322);
    KeyUp(VK_MENU);
    ASSERT_TRUE(clear.alt());
    tab->libraryCommand(clear);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_FALSE(Exists(KindFile(kNameLibraryMaterials, "Gold")));
    EXPECT_FALSE(Exists(styleFile));
    EXPECT_EQ(app->lightingStyleManager->swatches().count(), 0);
    EXPECT_EQ(app->lightManager->swatches().count(), 0);
    EXPECT_EQ(app->objectStyleManager->swatches().count(), 0);
    // The edited material stays, off the bin.
    ASSERT_NE(tab->editedSwatch(), nullptr);
    EXPECT_FALSE(tab->editedSwatch()->isPlaced());
    for (int i = 0; i < materials()->swatches().count(); ++i)
        EXPECT_FALSE(materials()->swatches().at(i)->isPlaced());
}

TEST_F(MaterialEditorTest, TheBinScrollsByRowsNotBySwatches)
{
    // The edited material and nine more: two rows, shown whole, nothing to scroll.
    for (int i = 0; i < 9; ++i)
        BinMaterial(("Metal " + std::to_string(i)).c_str());
    tab->refreshMaterialBin(true, false);
    materials()->swatches().countRows();
    ASSERT_EQ(materials()->swatches().rows(), 2);
    EXPECT_EQ(tab->scrollBar()->max(), 0);
    // Seven more make a third and a fourth row: the range ends two rows before the last.
    for (int i = 9; i < 16; ++i)
        BinMaterial(("Metal " + std::to_string(i)).c_str());
    tab->refreshMaterialBin(true, false);
    materials()->swatches().countRows();
    ASSERT_EQ(materials()->swatches().rows(), 4);
    EXPECT_EQ(tab->scrollBar()->max(), 2);
}

}  // namespace
