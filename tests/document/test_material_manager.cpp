// The material manager: library loads with the three clash answers and the
// placing of library swatches, saving the bin, drops on the bin, removal with
// docks and the edited material, the two questions, and hostile library files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/UndoRecorder.h"
#include "objects/SceneObject.h"
#include "tests/document/test_swatch_library_fixture.h"

namespace {

using dmxtest::ReadFileText;
using dmxtest::WriteFileText;

class MaterialManagerTest : public SwatchLibraryTest {
protected:
    // A library file written by a manager of its own with the named
    // materials (red values) placed in file order.
    std::string Library(const std::vector<std::pair<const char*, float>>& entries)
    {
        const std::string path = Path("lib.qrm");
        {
            SceneX source("source");
            DimenMaterialManager writer;
            for (size_t i = 0; i < entries.size(); ++i) {
                DimenMaterialStyle* s = new DimenMaterialStyle(
                    &source, Material(&source, entries[i].first, entries[i].second), 1);
                writer.swatches().place(s, static_cast<int>(i) / 5, static_cast<int>(i) % 5);
            }
            FilePath fp(path.c_str());
            File file(fp);
            EXPECT_EQ(0, file.openWrite());
            EXPECT_EQ(0, writer.saveLibrary(&file));
            file.close();
            writer.deleteAllSwatches();
        }
        return path;
    }
    int Load(const std::string& path, bool replace = false)
    {
        FilePath fp(path.c_str());
        File file(fp);
        if (file.openRead() != 0)
            return -100;
        int r = materials.loadLibrary(&file, replace);
        file.close();
        return r;
    }
    float Red(const char* name)
    {
        SceneItem* m = scene()->findMaterial(name);
        return m ? static_cast<MaterialX*>(m)->diffuse().r : -1.0f;
    }
};

TEST_F(MaterialManagerTest, ClashAnswersReplaceRenameOrIgnoreOncePerLoad)
{
    struct Case {
        int button;
        std::vector<std::string> cells;
        float goldRed;
        const char* renamed;
    } cases[] = {
        {1, {"Amber@0,0", "Gold@0,1", "Silver@1,1"}, 0.25f, nullptr},
        {2, {"Amber@0,0", "Gold@0,1", "Gold.1@1,0", "Silver@1,1"}, 0.75f, "Gold.1"},
        {3, {"Amber@0,0", "Gold@0,1", "Silver@1,1"}, 0.75f, nullptr},
    };
    const std::string library = Library({{"Gold", 0.25f}, {"Silver", 0.5f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        materials.deleteAllSwatches();
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        PlacedMaterial("Amber", 0.1f, 0, 0);
        PlacedMaterial("Gold", 0.75f, 0, 1);
        std::string shown;
        QueueAlertButton(c.button, &shown);
        QueueAlertButton(1);
        ASSERT_EQ(0, Load(library));
        // Asked once, with text 238.
        EXPECT_EQ(1u, dmxwin::PendingAnswers());
        dmxwin::ClearAnswers();
        EXPECT_EQ(shown, SwatchTestText(238));
        EXPECT_EQ(Cells(materials.swatches()), c.cells);
        EXPECT_FLOAT_EQ(Red("Gold"), c.goldRed);
        EXPECT_FLOAT_EQ(Red("Silver"), 0.5f);
        if (c.renamed) {
            EXPECT_FLOAT_EQ(Red(c.renamed), 0.25f);
        }
    }
}

TEST_F(MaterialManagerTest, LibrarySwatchesComeBelowTheRowsFiveToARowInFileOrder)
{
    PlacedMaterial("Amber", 0.1f, 0, 0);
    ASSERT_EQ(0,
              Load(Library(
                  {{"A", 0.1f}, {"B", 0.2f}, {"C", 0.3f}, {"D", 0.4f}, {"E", 0.5f}, {"F", 0.6f}, {"G", 0.7f}})));
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Amber@0,0", "A@1,0", "B@1,1", "C@1,2",
                                                                     "D@1,3", "E@1,4", "F@2,0", "G@2,1"}));
    // Replacing: the bin holds the library alone (without a set-up pane the
    // old swatches stay listed off the bin).
    ASSERT_EQ(0, Load(Library({{"Z", 0.1f}}), true));
    int placed = 0;
    for (int i = 0; i < materials.swatches().count(); ++i)
        placed += materials.swatches().at(i)->isPlaced() ? 1 : 0;
    EXPECT_EQ(1, placed);
    EXPECT_EQ(0, materials.swatches().findAt(0, 0)
                     ? std::string(materials.swatches().findAt(0, 0)->name()).compare("Z")
                     : -1);
}

TEST_F(MaterialManagerTest, SavingWritesOnlyBinSwatchesAndReadsBack)
{
    PlacedMaterial("Gold", 0.9f, 0, 0);
    DimenMaterialStyle* off = PlacedMaterial("Docked", 0.3f, 0, 1);
    materials.swatches().place(off, kSwatchOffBin, kSwatchOffBin);
    FilePath fp(Path("bin.qrm").c_str());
    File file(fp);
    ASSERT_EQ(0, file.openWrite());
    ASSERT_EQ(0, materials.saveLibrary(&file));
    file.close();
    const std::string text = ReadFileText(Path("bin.qrm"));
    EXPECT_EQ(text.find("begin SceneX"), text.find_first_not_of(" \t\r\n")) << "no header line";
    EXPECT_NE(text.find("name \"MaterialLib\""), std::string::npos);
    EXPECT_EQ(text.find("Docked"), std::string::npos);
    size_t blocks = 0;
    for (size_t at = text.find("begin DimenMaterialStyle"); at != std::string::npos;
         at = text.find("begin DimenMaterialStyle", at + 1))
        ++blocks;
    EXPECT_EQ(1u, blocks);

    materials.deleteAllSwatches();
    manager->closeScene(true);
    manager->ensureSceneDefaults();
    ASSERT_EQ(0, Load(Path("bin.qrm")));
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0"}));
    EXPECT_FLOAT_EQ(Red("Gold"), 0.9f);
}

// Damaged library files: the swatches loaded before and the blocks read before the damage are
// kept, nothing crashes, and an unknown block stops the reading with a message.
TEST_F(MaterialManagerTest, DamagedLibraryFilesKeepWhatWasReadBefore)
{
    const std::string earlier = Path("earlier.qrm");
    ASSERT_TRUE(WriteFileText(earlier, ReadFileText(Library({{"Amber", 0.1f}}))));
    const std::string good = ReadFileText(Library({{"Gold", 0.9f}}));
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "begin DimenMaterialStyle\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> cells;
    } cases[] = {
        {"unknown block", good + "begin Nonsense\nend Nonsense\n", {"Amber@0,0", "Gold@1,0"}},
        {"long tag", "begin " + std::string(5000, 'T') + "\n", {"Amber@0,0"}},
        {"truncated", good.substr(0, good.size() / 2), {"Amber@0,0"}},
        {"swatch names nothing",
         "begin DimenMaterialStyle\nName \"Nothing\"\nend DimenMaterialStyle\n",
         {"Amber@0,0"}},
        {"deep nesting", deep, {"Amber@0,0"}},
        {"huge thumbnail",
         "begin DimenMaterialStyle\nThumbnailSize 99999 99999\nJPEGBinaryThumbnail\n2000000000\n",
         {"Amber@0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        materials.deleteAllSwatches();
        manager->closeScene(true);
        manager->ensureSceneDefaults();
        ASSERT_EQ(0, Load(earlier));
        ASSERT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Amber@0,0"}));
        ASSERT_TRUE(WriteFileText(Path("bad.qrm"), c.text));
        Load(Path("bad.qrm"));
        dmxwin::ClearAnswers();
        EXPECT_EQ(Cells(materials.swatches()), c.cells);
        EXPECT_FLOAT_EQ(Red("Amber"), 0.1f);
    }
}

TEST_F(MaterialManagerTest, ADropOnAnOccupiedBinCellInsertsAndShiftsTheRowOn)
{
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<DimenMaterialStyle*> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(PlacedMaterial(names[i], 0.1f * i, 0, i));
    DimenMaterialStyle* f = PlacedMaterial("F", 0.9f, 0, 0);
    materials.swatches().place(f, kSwatchOffBin, kSwatchOffBin);
    materials.swatches().place(row[0], 0, 0);
    SetDraggedSwatch(f);
    FakeCell source(kMaterialBin, kFirstDockCell, -1, -1, f);
    FakeCell target(kMaterialBin, kFirstMaterialBinCell + 1, 0, 1, row[1]);
    EXPECT_TRUE(materials.dropSwatch(&source, &target));
    EXPECT_EQ(Cells(materials.swatches()),
              (std::vector<std::string>{"A@0,0", "F@0,1", "B@0,2", "C@0,3", "D@0,4", "E@1,0"}));
    // F came from off the bin: its file and the index are written.
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "F"));
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "A\nF\nB\nC\nD\nE\n");

    // A cell of another kind, or the dragged swatch's own cell, is no drop.
    FakeCell styleCell(kObjectStyleBin, 0, 0, 0, row[2]);
    EXPECT_FALSE(materials.dropSwatch(&source, &styleCell));
    FakeCell own(kMaterialBin, kFirstMaterialBinCell + 1, 0, 1, f);
    EXPECT_FALSE(materials.dropSwatch(&source, &own));
}

TEST_F(MaterialManagerTest, RemovingAllKeepsDockAndEditedSwatchesOffTheBin)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    DimenMaterialStyle* docked = PlacedMaterial("Docked", 0.1f, 0, 0);
    DimenMaterialStyle* edited = PlacedMaterial("Edited", 0.2f, 0, 1);
    PlacedMaterial("Plain", 0.3f, 0, 2);
    tabs.docks[2] = docked;
    tabs.edited = edited;
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    RecordUndoForRename(scene(), "Plain", "Plain");
    ASSERT_GT(scene()->undoRing()->position(), 0);

    materials.removeSwatches(false, true);
    std::vector<std::string> cells = Cells(materials.swatches());
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<std::string>{"Docked@-1,-1", "Edited@-1,-1"}));
    EXPECT_EQ(0, scene()->undoRing()->position());
    EXPECT_EQ(nullptr, scene()->findMaterial("Plain"));
    // The edited material stays kept; the files of all three go, the docked one's too (a file
    // left behind would bring its swatch back at the next reading of the folder).
    ASSERT_NE(nullptr, scene()->findMaterial("Edited"));
    EXPECT_TRUE(scene()->findMaterial("Edited")->isBuiltIn());
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Plain"));
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Edited"));
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Docked"));
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "");
    EXPECT_GT(tabs.refreshes, 0);
}

TEST_F(MaterialManagerTest, TheTwoQuestionsNameTheSwatch)
{
    DimenMaterialStyle* loose = PlacedMaterial("Loose", 0.4f, 0, 0);
    materials.swatches().place(loose, kSwatchOffBin, kSwatchOffBin);
    std::string shown;
    QueueAlertButton(1, &shown);
    EXPECT_TRUE(materials.offerToKeepMaterial(loose));
    EXPECT_EQ(shown,
              "Do you want to save the material (Loose) in the editor? If not it will be permanently removed.");
    EXPECT_EQ(0, loose->binRow());
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Loose"));

    QueueAlertButton(1, &shown);
    DimenMaterialStyle* copy = materials.copyIfInBin(loose);
    EXPECT_EQ(shown, "A swatch of this material (Loose) is already in the bin.  Would you like to make a copy?");
    ASSERT_NE(copy, loose);
    EXPECT_STREQ(copy->name(), "Loose.1");
    EXPECT_FLOAT_EQ(Red("Loose.1"), Red("Loose"));
    delete copy;
    QueueAlertButton(2);
    EXPECT_EQ(loose, materials.copyIfInBin(loose));
}

// Drags between the bin, the docks and the edit cell with a set-up pane.
TEST_F(MaterialManagerTest, DragsBetweenBinDocksAndTheEditCell)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    DimenMaterialStyle* blue = PlacedMaterial("Blue", 0.1f, 0, 1);
    FakeCell binGold(kMaterialBin, kFirstMaterialBinCell, 0, 0, gold);
    FakeCell dock0(kMaterialBin, kFirstDockCell, -1, -1);
    FakeCell dock3(kMaterialBin, kFirstDockCell + 3, -1, -1);
    FakeCell editCell(kMaterialBin, 10990, -1, -1);

    // Bin to dock: the dock takes the swatch.
    SetDraggedSwatch(gold);
    EXPECT_TRUE(materials.dropSwatch(&binGold, &dock0));
    EXPECT_EQ(gold, tabs.docks[0]);
    EXPECT_EQ(0, gold->binRow());

    // Dock to dock: moved; from a copy source, a copy goes to the target.
    dock0.setSwatch(gold);
    EXPECT_TRUE(materials.dropSwatch(&dock0, &dock3));
    EXPECT_EQ(gold, tabs.docks[3]);
    EXPECT_EQ(nullptr, tabs.docks[0]);
    dock0.setSwatch(nullptr);
    FakeCell copyingDock(kMaterialBin, kFirstDockCell + 3, -1, -1, gold, true);
    EXPECT_TRUE(materials.dropSwatch(&copyingDock, &dock0));
    ASSERT_NE(nullptr, tabs.docks[0]);
    EXPECT_NE(gold, tabs.docks[0]);
    EXPECT_STREQ("Gold.1", tabs.docks[0]->name());
    EXPECT_EQ(-1, tabs.docks[0]->binRow());

    // Bin to the edit cell: the editor comes forward with the swatch.
    SetDraggedSwatch(blue);
    FakeCell binBlue(kMaterialBin, kFirstMaterialBinCell + 1, 0, 1, blue);
    EXPECT_TRUE(materials.dropSwatch(&binBlue, &editCell));
    EXPECT_EQ(blue, tabs.edited);
    EXPECT_EQ(tabs.commands, (std::vector<std::vector<int>>{{kShowMaterialEditorCommand, 0, 0}}));
    // From a copy source onto the edit cell: the settings go into the edited material.
    FakeCell copyingBin(kMaterialBin, kFirstMaterialBinCell, 0, 0, gold, true);
    SetDraggedSwatch(gold);
    EXPECT_TRUE(materials.dropSwatch(&copyingBin, &editCell));
    EXPECT_EQ(gold, tabs.copiedIntoEdited);
    EXPECT_EQ(blue, tabs.edited);

    // The edited swatch, already in the bin, onto an empty bin cell: asked,
    // a copy is placed there and becomes the edited material.
    SetDraggedSwatch(blue);
    FakeCell emptyCell(kMaterialBin, kFirstMaterialBinCell + 4, 0, 4);
    QueueAlertButton(1);
    EXPECT_TRUE(materials.dropSwatch(&editCell, &emptyCell));
    EXPECT_EQ(0u, dmxwin::PendingAnswers());
    ASSERT_NE(nullptr, tabs.edited);
    EXPECT_STREQ("Blue.1", tabs.edited->name());
    EXPECT_TRUE(tabs.edited->isPlaced());
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Blue.1"));
}

TEST_F(MaterialManagerTest, ADropOnTheViewGivesThePickedFaceTheMaterial)
{
    SceneNode* sample = ShowExtrudedSample();
    ASSERT_NE(nullptr, sample);
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    FakeCell source(kMaterialBin, kFirstMaterialBinCell, 0, 0, gold);
    SetDraggedSwatch(gold);
    // Off the object: nothing.
    EXPECT_FALSE(materials.dropOnViewer(&source, 1, 1, 69, 78));
    // The middle of the view (rows counted from the bottom) hits the front face.
    EXPECT_TRUE(materials.dropOnViewer(&source, 34, 38, 69, 78));
    SceneObject* object = static_cast<SceneObject*>(sample);
    bool found = false;
    for (int slot = 0; slot < object->materialCount(true); ++slot)
        found = found ||
                (object->material(slot, true) && std::strcmp(object->material(slot, true)->name(), "Gold") == 0);
    EXPECT_TRUE(found);
}

}  // namespace
