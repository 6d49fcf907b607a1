// The swatch libraries on disk: the index and the folder walk, loading with
// clear first and with merging, damaged and hostile index lines and swatch
// files, saving (and failing to), discovery of new files after a read, the
// file services, closing a scene, and the missing-texture prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/Locator.h"
#include "document/SwatchLibraries.h"
#include "materials/ImageFile.h"
#include "materials/LightX.h"
#include "tests/document/test_swatch_library_fixture.h"

namespace {

using dmxtest::ReadFileText;
using dmxtest::WriteFileText;

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class SwatchLibrariesTest : public SwatchLibraryTest {};

TEST_F(SwatchLibrariesTest, TheFolderWalkAddsOnlyExactSwatchFileNamesAfterTheIndex)
{
    WriteIndex(kNameLibraryMaterials, "Gold\nSilver\nGold\n");
    for (const char* file : {"Copper.qrm", "abc.qrm", "notes.txt", ".hidden.qrm", "x.QRM", ".qrm", "Gold.qrm"})
        ASSERT_TRUE(WriteFileText(KindFile(kNameLibraryMaterials, file), "x"));
    std::vector<std::string> names;
    ReadSwatchIndexNames(kNameLibraryMaterials, &names);
    // The index's names in order (duplicates kept), then the walk's, each once.
    EXPECT_EQ(names, (std::vector<std::string>{"Gold", "Silver", "Gold", "Copper", "abc"}));
}

TEST_F(SwatchLibrariesTest, IndexLinesEndAtCrOrLfAndLongLinesAreCut)
{
    std::string text = "\r\nGold\r\n\r\nSilver\rCopper\n" + std::string(300, 'a') + "\nLast";
    std::vector<std::string> names;
    ParseSwatchIndex(text.data(), text.size(), &names);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "Gold");
    EXPECT_EQ(names[1], "Silver");
    EXPECT_EQ(names[2], "Copper");
    EXPECT_EQ(names[3], std::string(255, 'a'));
    EXPECT_EQ(names[4], "Last");
}

TEST_F(SwatchLibrariesTest, ClearFirstLoadsIndexOrderThenFilesAndTheNextSaveWritesThatOrder)
{
    WriteMaterialFile("Gold", 0.9f);
    WriteMaterialFile("Silver", 0.7f);
    WriteMaterialFile("Copper", 0.5f);
    WriteIndex(kNameLibraryMaterials, "Gold\nSilver\n");
    const int messages = MessageCount();
    EXPECT_EQ(0, manager->loadMaterialSwatches(nullptr, true, false));
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0", "Silver@0,1", "Copper@0,2"}));
    EXPECT_EQ(messages, MessageCount());
    ASSERT_NE(nullptr, scene()->findMaterial("Copper"));
    EXPECT_FLOAT_EQ(static_cast<MaterialX*>(scene()->findMaterial("Copper"))->diffuse().r, 0.5f);
    // The materials are kept by their swatches through the sweep of unused items.
    scene()->deleteUnusedItems(1);
    EXPECT_NE(nullptr, scene()->findMaterial("Gold"));
    EXPECT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Gold\nSilver\nCopper\n");
}

TEST_F(SwatchLibrariesTest, EmptyLinesCrLfAndMissingFilesLoadTheRestSilently)
{
    WriteMaterialFile("Gold", 0.9f);
    WriteMaterialFile("Silver", 0.7f);
    WriteIndex(kNameLibraryMaterials, "\r\nGold\r\n\r\nGone\r\nSilver\r\n");
    const int messages = MessageCount();
    manager->loadMaterialSwatches(nullptr, true, false);
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0", "Silver@0,1"}));
    EXPECT_EQ(messages, MessageCount());
    manager->saveMaterialSwatches(nullptr, true);
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Gold\nSilver\n");
}

// Index lines and files that cannot give a swatch: each says so with the
// kind's message naming the file's whole path and nothing is added or written
// outside the folder.
TEST_F(SwatchLibrariesTest, HostileIndexLinesAndDamagedFilesAddNothing)
{
    struct Case {
        const char* what;
        std::string line;
        std::string fileText;  // written as <line>.qrm when not empty
        std::string file;      // the file the message names, in the kind folder
    } cases[] = {
        {"no material block", "Empty", "ThumbnailSize 0 0\n", "Empty.qrm"},
        {"parent folder", "../Escape", "", "../Escape.qrm"},
        {"dot", ".", "", "..qrm"},
        {"very long", std::string(10000, 'n'), "", std::string(255, 'n') + ".qrm"},
        {"reserved name", "defaultMtl", "", "defaultMtl.qrm"},
        {"oversized thumbnail", "Big", "ThumbnailSize 70000 70000\nJPEGBinaryThumbnail\n999999999\n", "Big.qrm"},
        {"wrong block", "Wrong", "begin ObjectX\nend ObjectX\n", "Wrong.qrm"},
        {"deep nesting", "Deep", std::string(), "Deep.qrm"},
        {"older file naming its material first", "Named", std::string(), "Named.qrm"},
    };
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "begin SceneX\n";
    cases[7].fileText = deep;
    cases[8].fileText = "Name \"Named\"\n" + MaterialSwatchText("Named", 0.5f);
    scene()->deleteUnusedItems(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptySwatchGrid(materials.swatches());
        WriteIndex(kNameLibraryMaterials, c.line + "\n");
        if (!c.fileText.empty()) {
            ASSERT_TRUE(WriteFileText(KindFile(kNameLibraryMaterials, c.line + ".qrm"), c.fileText));
        }
        const int messages = MessageCount();
        const int materialsBefore = scene()->materialCount();
        manager->loadMaterialSwatches(nullptr, true, false);
        EXPECT_EQ(0, materials.swatches().count());
        EXPECT_EQ(materialsBefore, scene()->materialCount());
        ASSERT_GT(MessageCount(), messages);
        EXPECT_EQ(dmxwin::LastMessageBox().text,
                  "Unable to load Material swatch: " + KindFile(kNameLibraryMaterials, c.file))
            << "the message names the file's whole path";
        if (!c.fileText.empty()) {
            std::remove(KindFile(kNameLibraryMaterials, c.line + ".qrm").c_str());
        }
    }
    EXPECT_FALSE(Exists(root + "/Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Swatches/Escape.qrm"));
}

TEST_F(SwatchLibrariesTest, MergingMovesAnEqualPlacedSwatchOrRenamesADifferentItem)
{
    WriteMaterialFile("Gold", 0.9f);
    WriteIndex(kNameLibraryMaterials, "Gold\n");
    PlacedMaterial("Silver", 0.7f, 0, 0);
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 1);
    scene()->deleteUnusedItems(1);
    const int materialCount = scene()->materialCount();
    int added = -1;
    manager->loadMaterialSwatches(&added, false, true);
    EXPECT_EQ(0, added);
    EXPECT_EQ(materialCount, scene()->materialCount());
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0", "Silver@0,1"}));
    EXPECT_EQ(gold, materials.swatches().at(0));

    // A different Gold in the scene: the scene's item is renamed (its swatch
    // follows it) and a new swatch Gold comes with the library's material.
    static_cast<MaterialX*>(scene()->findMaterial("Gold"))->setDiffuse(ColorRGBA(0.1f, 0.1f, 0.1f, 1));
    manager->loadMaterialSwatches(&added, false, true);
    EXPECT_EQ(1, added);
    ASSERT_NE(nullptr, scene()->findMaterial("Gold.1"));
    EXPECT_FLOAT_EQ(static_cast<MaterialX*>(scene()->findMaterial("Gold.1"))->diffuse().r, 0.1f);
    EXPECT_FLOAT_EQ(static_cast<MaterialX*>(scene()->findMaterial("Gold"))->diffuse().r, 0.9f);
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0", "Gold.1@0,1", "Silver@0,2"}));
}

TEST_F(SwatchLibrariesTest, DiscoveryAddsNewFilesRewritesTheLibraryAndSaysWhatCame)
{
    const char* names[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
    for (int i = 0; i < 10; ++i)
        PlacedMaterial(names[i], 0.05f * i, i / 5, i % 5);
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    // An older text of one file and two new files.
    ASSERT_TRUE(WriteFileText(KindFile(kNameLibraryMaterials, "M3.qrm"),
                              "# old\n" + ReadFileText(KindFile(kNameLibraryMaterials, "M3.qrm"))));
    WriteMaterialFile("New1", 0.3f);
    WriteMaterialFile("New2", 0.4f);

    // With Shift held nothing happens.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    const int messages = MessageCount();
    manager->discoverNewSwatches();
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_SHIFT));
    EXPECT_EQ(10, materials.swatches().count());
    EXPECT_EQ(messages, MessageCount());

    // With the set-up window open the found files are filed.
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    manager->discoverNewSwatches();
    EXPECT_EQ(12, materials.swatches().count());
    ASSERT_EQ(messages + 1, MessageCount());
    EXPECT_EQ(dmxwin::LastMessageBox().text, "New swatches have been found and added:\r- Materials (2)\r");
    EXPECT_EQ(ReadFileText(KindFile(kNameLibraryMaterials, "M3.qrm")).find("# old"), std::string::npos);
    std::string index = ReadIndex(kNameLibraryMaterials);
    EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 12);
    EXPECT_NE(index.find("New1\n"), std::string::npos);
    // The four kind folders exist now.
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_TRUE(Exists(KindFolder(kind))) << kind;

    // Nothing new: no message.
    manager->discoverNewSwatches();
    EXPECT_EQ(12, materials.swatches().count());
    EXPECT_EQ(messages + 1, MessageCount());
}

// A save whose index cannot be written leaves the folder as it was (the swatch files it made are
// removed again) and says so once: the library's failures are not told again until a save of the
// kind succeeds.
TEST_F(SwatchLibrariesTest, ASaveThatCannotWriteTheIndexLeavesTheFolderAndSaysSoOnce)
{
    for (const char* name : {"Gold", "Silver", "Copper"})
        PlacedMaterial(name, 0.5f, 0, materials.swatches().count());
    MakeKindFolder(kNameLibraryMaterials);
    // The index's place is taken by a folder.
    const std::string index = KindFile(kNameLibraryMaterials, SwatchKind(1)->indexName);
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    const int messages = MessageCount();
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(messages + 1, MessageCount());
    const std::string told = "Unable to save the Material swatch library.\r\rUnable to write " + index +
                             ": Is a directory";
    EXPECT_EQ(dmxwin::LastMessageBox().text, told);
    for (const char* name : {"Gold", "Silver", "Copper"})
        EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, name)) << name << " was left";
    EXPECT_EQ(-1, manager->saveMaterialSwatches(materials.swatches().at(0), false));
    EXPECT_EQ(messages + 1, MessageCount()) << "the same failure told twice";
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));

    // Once a save succeeds, a later failure is told again; never while silent.
    ASSERT_EQ(0, rmdir(index.c_str()));
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Gold\nSilver\nCopper\n");
    ASSERT_EQ(0, std::remove(index.c_str()));
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(messages + 2, MessageCount());
    EXPECT_EQ(dmxwin::LastMessageBox().text, told);
    // The files the document wrote before stay: they are its own, not this save's.
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Silver"));
    ASSERT_EQ(0, rmdir(index.c_str()));
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    ASSERT_EQ(0, std::remove(index.c_str()));
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    manager->setSilent(true);
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(messages + 2, MessageCount());
}

// A new swatch whose name files of other windows have takes the next name that neither its scene
// nor the folder holds before its file is written; theirs stay as they were.
TEST_F(SwatchLibrariesTest, ANewSwatchWhoseNameFilesHaveTakesTheNextFreeName)
{
    WriteMaterialFile("Gold", 0.1f);
    WriteMaterialFile("Gold.1", 0.2f);
    const std::string theirs = ReadFileText(KindFile(kNameLibraryMaterials, "Gold.qrm"));
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    ASSERT_EQ(0, manager->saveMaterialSwatches(gold, false));
    EXPECT_STREQ(gold->name(), "Gold.2");
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Gold.2\n");
    EXPECT_EQ(ReadFileText(KindFile(kNameLibraryMaterials, "Gold.qrm")), theirs);
    EXPECT_NE(ReadFileText(KindFile(kNameLibraryMaterials, "Gold.2.qrm")).find("\"Gold.2\""), std::string::npos);
    // Saved again, it replaces its own file.
    ASSERT_EQ(0, manager->saveMaterialSwatches(gold, false));
    EXPECT_STREQ(gold->name(), "Gold.2");
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold.3"));
}

TEST_F(SwatchLibrariesTest, FileServicesUseLegalFittingNamesOnly)
{
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    PlacedMaterial("Silver", 0.7f, 0, 1);
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));
    EXPECT_TRUE(SwatchNameFileExists(kNameLibraryMaterials, "Silver"));
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryObjectStyles, "Gold"));
    // A rename onto an existing file fails and leaves both.
    EXPECT_EQ(-1, manager->renameSwatchFile(kNameLibraryMaterials, "Gold", "Silver"));
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));
    EXPECT_EQ(0, manager->renameSwatchFile(kNameLibraryMaterials, "Gold", "Amber"));
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Amber"));
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));
    // Names that are no file names, or whose path would be cut, name no file.
    for (const std::string& bad : {std::string("../Amber"), std::string(".."), std::string(""),
                                   std::string(250, 'x'), std::string("a/b")}) {
        EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, bad.c_str())) << bad;
        EXPECT_EQ(-1, manager->renameSwatchFile(kNameLibraryMaterials, "Amber", bad.c_str())) << bad;
    }
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Amber"));
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(0, manager->deleteSwatchFile(kNameLibraryMaterials, gold));
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));
}

TEST_F(SwatchLibrariesTest, ClosingASceneDeletesItsSwatchesProtectedOrNot)
{
    PlacedMaterial("Gold", 0.9f, 0, 0);
    PlacedMaterial("Silver", 0.7f, 0, 1);
    // Without a set-up pane every material swatch is protected: it stays listed off the bin.
    materials.removeSwatches(false, false);
    ASSERT_EQ(2, materials.swatches().count());
    EXPECT_EQ(-1, materials.swatches().at(0)->binRow());
    lightingStyles.swatches().place(new DimenLightingStyle(scene(), scene()), 0, 0);
    manager->closeScene(false);
    EXPECT_EQ(0, materials.swatches().count());
    EXPECT_EQ(0, lightingStyles.swatches().count());
    manager->ensureSceneDefaults();

    // Clearing empties every grid, including swatches of other scenes.
    SceneX other("other");
    styles.swatches().place(new DimenObjectStyle(&other, new ObjectXStyle(&other, "Chrome", 15), 1), 0, 0);
    manager->closeScene(true);
    EXPECT_EQ(0, styles.swatches().count());
}

TEST_F(SwatchLibrariesTest, ReadingHostMemoryRunsDiscoveryThenEmptiesTheGrids)
{
    WriteMaterialFile("Gold", 0.9f);
    PlacedMaterial("Silver", 0.7f, 0, 0);
    PF_Handle handle = HostNewHandle(1 << 16);
    int used = 0;
    ASSERT_EQ(0, manager->writeToMemory(handle, 0, 1 << 16, &used, true, true, false));
    // Saving the libraries with the project wrote Silver and the index.
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Silver"));
    const int messages = MessageCount();
    ASSERT_EQ(0, manager->readFromMemory(handle, false, 0, false));
    HostDisposeHandle(handle);
    EXPECT_EQ(messages, MessageCount());
    // Without a set-up pane the material swatches stay listed, off the bin.
    for (int i = 0; i < materials.swatches().count(); ++i)
        EXPECT_EQ(-1, materials.swatches().at(i)->binRow());
    // Without the set-up window (a render's read) discovery files nothing: the index is as the
    // project's save wrote it, and the kinds without swatches got none.
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Silver\n");
    for (int kind : {kNameLibraryLights, kNameLibraryLightingStyles})
        EXPECT_FALSE(Exists(KindFile(kind, SwatchKind(kind)->indexName))) << kind;
}

TEST_F(SwatchLibrariesTest, RepairAsksAgainForEveryMissingImage)
{
    ResetRememberedImagePaths();
    ASSERT_EQ(0,
              dmxtest::ReadSceneText(
                  scene(), "begin SceneX\nbegin ImageFile\nname \"a\"\nimage \"/nowhere/a.tga\"\nend ImageFile\n"
                           "begin ImageFile\nname \"b\"\nimage \"/nowhere/b.tga\"\nend ImageFile\nend SceneX\n"));
    for (int i = 0; i < scene()->imageFileCount(); ++i)
        static_cast<ImageFile*>(scene()->imageFile(i))->setMissing(true);
    std::string text;
    QueueAlertButton(1, &text);
    // The locator asks for each missing file; both answers are taken.
    for (int i = 0; i < 2; ++i)
        dmxwin::QueueButton(IDCANCEL);
    EXPECT_EQ(1, manager->askRepairMissingMaps("Material"));
    EXPECT_EQ(
        text,
        "This Material is missing one or more texture maps.\r\rDo you want to Repair the problem, Delete the "
        "swatch, or deal with it later?");
    EXPECT_EQ(0u, dmxwin::PendingAnswers());

    // The three buttons, answered with the third.
    std::vector<std::string> buttons;
    dmxwin::DialogAnswer cancel;
    cancel.button = 10;
    cancel.inspect = [&buttons](HWND dialog) {
        for (int id : {1, 2, 10}) {
            char label[64] = {};
            GetDlgItemTextA(dialog, id, label, sizeof label);
            buttons.push_back(label);
        }
    };
    dmxwin::QueueAnswer(cancel);
    EXPECT_EQ(3, manager->askRepairMissingMaps("Object Style"));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Repair", "Delete", "Cancel"}));
    EXPECT_EQ(0u, dmxwin::PendingAnswers());
}

// Lights (in the light-bin scene) and lighting styles (with their own
// scenes) go to their files and come back with a clear-first load.
TEST_F(SwatchLibrariesTest, LightAndLightingStyleLibrariesRoundTrip)
{
    SceneX* bin = manager->lightBinScene();
    ASSERT_NE(nullptr, bin);
    LightX* sun = new LightX(bin, "Sun");
    lights.swatches().place(new DimenLightStyle(bin, sun, 1), 0, 0);
    LightX* moon = new LightX(bin, "Moon");
    lights.swatches().place(new DimenLightStyle(bin, moon, 1), 0, 1);
    SceneX rig("rig");
    new LightX(&rig, "Key");
    new LightX(&rig, "Fill");
    DimenLightingStyle* style = new DimenLightingStyle(scene(), &rig);
    lightingStyles.swatches().place(style, 0, 0);
    const std::string styleName = style->name();
    EXPECT_EQ(0, manager->saveAllSwatchLibraries());
    EXPECT_EQ(ReadIndex(kNameLibraryLights), "Sun\nMoon\n");
    EXPECT_EQ(ReadIndex(kNameLibraryLightingStyles), styleName + "\n");

    manager->closeScene(true);
    manager->ensureSceneDefaults();
    EXPECT_EQ(0, lights.swatches().count());
    EXPECT_EQ(0, manager->loadSwatchLibraries(true));
    EXPECT_EQ(Cells(lights.swatches()), (std::vector<std::string>{"Sun@0,0", "Moon@0,1"}));
    ASSERT_NE(nullptr, lights.swatches().at(0)->item());
    EXPECT_EQ(manager->lightBinScene(), lights.swatches().at(0)->item()->owner());
    ASSERT_EQ(1, lightingStyles.swatches().count());
    DimenLightingStyle* back = lightingStyles.swatches().at(0);
    EXPECT_EQ(styleName, back->name());
    ASSERT_NE(nullptr, back->scene());
    EXPECT_EQ(2, back->scene()->lightCount());
}

TEST_F(SwatchLibrariesTest, ASessionReloadingTheLibrariesFillsTheGridsAndRestoresTheViews)
{
    WriteMaterialFile("Gold", 0.9f);
    WriteIndex(kNameLibraryMaterials, "Gold\n");
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    tabs.scroll[1] = 7;
    tabs.listMode = true;
    manager->captureSwatchViews();
    EXPECT_TRUE(manager->showStyleNamesAndNotes());
    EXPECT_EQ(7, manager->swatchScroll(1));
    tabs.scroll[1] = 0;
    tabs.listMode = false;
    ASSERT_EQ(0, manager->startSession(nullptr, false, false, true));
    EXPECT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Gold@0,0"}));
    EXPECT_EQ(7, tabs.scroll[1]);
    // The list mode is switched by the set-up window's command.
    EXPECT_EQ(tabs.commands, (std::vector<std::vector<int>>{{10308, 10310, 19}}));
}

}  // namespace
