// The swatch libraries on disk: the index and the folder walk, loading with
// clear first and with merging, damaged and hostile index lines and swatch
// files, saving (and failing to), discovery of new files after a read, the
// file services, closing a scene, and the missing-texture prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/WholeFile.h"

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

class SwatchLibrariesTest : public SwatchLibraryTest {
protected:
    ~SwatchLibrariesTest() override { SetWholeFileCalls(nullptr); }
};

ssize_t FullDiskWrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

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
// removed again) and says so, naming the swatches it could not file. Every refused save a person
// asks for is told; the window's own saves (here the save of all four libraries at its close) tell
// a failure once, and again when it differs or loses a swatch.
TEST_F(SwatchLibrariesTest, EveryRefusedSaveIsToldAndTheWindowsOwnOnceUnlessItDiffersOrLosesASwatch)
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
    EXPECT_EQ(dmxwin::LastMessageBox().text, told + "\r\rNot saved: Gold, Silver, Copper.");
    for (const char* name : {"Gold", "Silver", "Copper"})
        EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, name)) << name << " was left";
    EXPECT_EQ(-1, manager->saveMaterialSwatches(materials.swatches().at(0), false));
    EXPECT_EQ(messages + 2, MessageCount()) << "a second refused save went untold";
    EXPECT_EQ(dmxwin::LastMessageBox().text, told + "\r\rNot saved: Gold.");
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));

    // Saved whole, then refused again with nothing to file: a person's save is told each time,
    // the window's own save not again.
    ASSERT_EQ(0, rmdir(index.c_str()));
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Gold\nSilver\nCopper\n");
    ASSERT_EQ(0, std::remove(index.c_str()));
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, true));
    EXPECT_EQ(messages + 3, MessageCount());
    EXPECT_EQ(dmxwin::LastMessageBox().text, told);
    EXPECT_EQ(-1, manager->saveAllSwatchLibraries());
    EXPECT_EQ(messages + 3, MessageCount()) << "the window's own save told a failure told already";
    // The files the document wrote before stay: they are its own, not this save's.
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Silver"));

    // A failure that differs is told (the disk full as the index is written).
    ASSERT_EQ(0, rmdir(index.c_str()));
    static const WholeFileCalls fullDisk = {FullDiskWrite, ::close, ::rename, ::fsync, ::link};
    SetWholeFileCalls(&fullDisk);
    EXPECT_EQ(-1, manager->saveAllSwatchLibraries());
    EXPECT_EQ(messages + 4, MessageCount()) << "a failure that differs went untold";
    EXPECT_NE(dmxwin::LastMessageBox().text.find(index + ": No space left on device"), std::string::npos);
    EXPECT_EQ(-1, manager->saveAllSwatchLibraries());
    EXPECT_EQ(messages + 4, MessageCount());
    // A swatch the person made that the window's own save would lose is told.
    PlacedMaterial("Amber", 0.3f, 0, 3);
    EXPECT_EQ(-1, manager->saveAllSwatchLibraries());
    EXPECT_EQ(messages + 5, MessageCount()) << "a swatch lost untold";
    EXPECT_NE(dmxwin::LastMessageBox().text.find("\r\rNot saved: Amber."), std::string::npos);
    EXPECT_FALSE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Amber"));
    // A new window tells its own saves' failures again; never while silent.
    manager->reloadSwatchLibrariesForSetUp();
    EXPECT_EQ(-1, manager->saveAllSwatchLibraries());
    EXPECT_EQ(messages + 6, MessageCount());
    manager->setSilent(true);
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_EQ(messages + 6, MessageCount());
    SetWholeFileCalls(nullptr);
}

// The renames of the file of the swatch named Gold in the material folder fail from the second
// on: a save replaces it, and the refused save's putting back of its bytes fails.
int goldRenames = 0;
int FailingSecondGoldRename(const char* from, const char* to)
{
    const std::string target = to;
    if (target.size() >= 9 && target.compare(target.size() - 9, 9, "/Gold.qrm") == 0 && ++goldRenames > 1) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}

// The undo of a refused save names each file it could not put back: one whose bytes before it
// could not keep (64 MB or more), one whose bytes could not be written back; a file gone before
// the save is removed again, and then the folder is as it was.
TEST_F(SwatchLibrariesTest, TheUndoOfARefusedSaveNamesEachFileItCouldNotPutBack)
{
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    const std::string file = KindFile(kNameLibraryMaterials, "Gold.qrm");
    const std::string saved = ReadFileText(file);
    const std::string index = KindFile(kNameLibraryMaterials, SwatchKind(1)->indexName);
    ASSERT_EQ(0, std::remove(index.c_str()));
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    auto recolour = [&](float red) { static_cast<MaterialX*>(gold->item())->setDiffuse(ColorRGBA(red, 0, 0, 1)); };
    const std::string notAsItWas = "\r\rThe folder is not as it was: " + file;

    struct Case {
        const char* label;
        std::function<void()> before;
        std::string said;  // after the path; "" when the folder is as it was
        bool fileAfter;
    } const cases[] = {
        {"64 MB", [&] { ASSERT_EQ(0, truncate(file.c_str(), 64L << 20)); },
         notAsItWas + " (its bytes before could not be kept: it holds 64 MB or more).", true},
        {"put back fails",
         [&] {
             ASSERT_TRUE(WriteFileText(file, saved));
             goldRenames = 0;
             static const WholeFileCalls calls = {::write, ::close, FailingSecondGoldRename, ::fsync, ::link};
             SetWholeFileCalls(&calls);
         },
         notAsItWas + " (its bytes before could not be put back: Input/output error).", true},
        {"gone before", [&] { ASSERT_EQ(0, std::remove(file.c_str())); }, "", false},
    };
    float red = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.before();
        recolour(red += 0.1f);
        const int messages = MessageCount();
        EXPECT_EQ(-1, manager->saveMaterialSwatches(gold, false));
        SetWholeFileCalls(nullptr);
        ASSERT_EQ(messages + 1, MessageCount());
        const std::string text = dmxwin::LastMessageBox().text;
        const std::string start = "Unable to save the Material swatch library.\r\rUnable to write " + index +
                                  ": Is a directory";
        EXPECT_EQ(text, start + c.said + "\r\rNot saved: Gold.");
        EXPECT_EQ(Exists(file), c.fileAfter);
    }
}

// A deletion or renaming of a swatch file that fails is told by the kind's next save, in its one
// box naming the swatch; both wait for the kind's folder lock as a save does.
TEST_F(SwatchLibrariesTest, AFailedDeleteOrRenameIsToldByTheNextSaveAndBothTakeTheFolderLock)
{
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    PlacedMaterial("Silver", 0.7f, 0, 1);
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    const int messages = MessageCount();
    // A rename onto a file there fails; the index saved after it tells it.
    EXPECT_EQ(-1, manager->renameSwatchFile(kNameLibraryMaterials, "Gold", "Silver"));
    EXPECT_EQ(messages, MessageCount());
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, true));
    ASSERT_EQ(messages + 1, MessageCount());
    const std::string gone = KindFile(kNameLibraryMaterials, "Gold.qrm");
    EXPECT_EQ(dmxwin::LastMessageBox().text, "Unable to save the Material swatch library.\r\rUnable to rename " +
                                                 gone +
                                                 " to Silver.qrm: File exists\r\rNot renamed: Gold (to Silver).");
    EXPECT_EQ(0, manager->saveMaterialSwatches(nullptr, true)) << "told twice";
    // A swatch without a file has nothing to rename: no failure.
    EXPECT_EQ(-1, manager->renameSwatchFile(kNameLibraryMaterials, "Lead", "Tin"));
    EXPECT_EQ(0, manager->saveMaterialSwatches(nullptr, true));

    // A file that is not a file cannot be deleted; with the index refused too, one box tells both.
    const std::string index = KindFile(kNameLibraryMaterials, SwatchKind(1)->indexName);
    ASSERT_EQ(0, std::remove(gone.c_str()));
    ASSERT_EQ(0, mkdir(gone.c_str(), 0777));
    ASSERT_EQ(0, std::remove(index.c_str()));
    ASSERT_EQ(0, mkdir(index.c_str(), 0777));
    EXPECT_EQ(-1, manager->deleteSwatchFile(kNameLibraryMaterials, gold));
    EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, true));
    ASSERT_EQ(messages + 2, MessageCount());
    EXPECT_EQ(dmxwin::LastMessageBox().text, "Unable to save the Material swatch library.\r\rUnable to delete " +
                                                 gone + ": it is no file\r\rUnable to write " + index +
                                                 ": Is a directory\r\rNot deleted: Gold.");
    ASSERT_EQ(0, rmdir(gone.c_str()));
    ASSERT_EQ(0, rmdir(index.c_str()));

    // Both wait while another holds the folder's lock.
    const std::string silver = KindFile(kNameLibraryMaterials, "Silver.qrm");
    for (const char* what : {"rename", "delete"}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(WriteFileText(silver, "x"));
        int result = 1;
        std::thread waiting;
        {
            FolderLock held(KindFolder(kNameLibraryMaterials).c_str());
            waiting = std::thread([&] {
                result = std::string(what) == "rename"
                             ? manager->renameSwatchFile(kNameLibraryMaterials, "Silver", "Lead")
                             : manager->deleteSwatchFile(kNameLibraryMaterials, materials.swatches().at(1));
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(Exists(silver)) << "it did not wait for the lock";
        }
        waiting.join();
        EXPECT_EQ(0, result);
        EXPECT_FALSE(Exists(silver));
    }
    EXPECT_TRUE(Exists(KindFile(kNameLibraryMaterials, "Lead.qrm")));
}

// A deletion or renaming of a swatch file that the save after it cannot list (its index refused)
// is undone by that save: the file is put back with its bytes, or renamed back, and the box names
// the swatch.  Where the old name was taken meanwhile, the box says what became of the file.
TEST_F(SwatchLibrariesTest, ARefusedIndexPutsBackWhatADeletionOrRenamingChangedOrSaysWhatWasDone)
{
    DimenMaterialStyle* gold = PlacedMaterial("Gold", 0.9f, 0, 0);
    ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    const std::string file = KindFile(kNameLibraryMaterials, "Gold.qrm");
    const std::string amber = KindFile(kNameLibraryMaterials, "Amber.qrm");
    const std::string index = KindFile(kNameLibraryMaterials, SwatchKind(1)->indexName);
    const std::string bytes = ReadFileText(file);
    const struct {
        const char* label;
        bool rename, taken;
        std::string said;
    } cases[] = {
        {"delete", false, false, "\r\rNot deleted: Gold."},
        {"rename", true, false, "\r\rNot renamed: Gold (to Amber)."},
        {"delete, the name taken", false, true,
         "The folder is not as it was: " + file + " (deleted; it could not be put back: "},
        {"rename, the old name taken", true, true,
         "The folder is not as it was: " + amber +
             " (renamed from Gold.qrm; it could not be renamed back: File exists)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(0, std::remove(index.c_str()));
        ASSERT_EQ(0, mkdir(index.c_str(), 0777));
        EXPECT_EQ(0, c.rename ? manager->renameSwatchFile(kNameLibraryMaterials, "Gold", "Amber")
                              : manager->deleteSwatchFile(kNameLibraryMaterials, gold));
        EXPECT_FALSE(Exists(file));
        if (c.taken) {
            ASSERT_EQ(0, mkdir(file.c_str(), 0777));
        }
        const int messages = MessageCount();
        EXPECT_EQ(-1, manager->saveMaterialSwatches(nullptr, true));
        ASSERT_EQ(messages + 1, MessageCount());
        const std::string text = dmxwin::LastMessageBox().text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find("Not deleted") == std::string::npos && text.find("Not renamed") == std::string::npos,
                  c.taken)
            << text;
        if (c.taken) {
            ASSERT_EQ(0, rmdir(file.c_str()));
            ASSERT_TRUE(c.rename ? std::rename(amber.c_str(), file.c_str()) == 0 : WriteFileText(file, bytes));
        }
        EXPECT_EQ(ReadFileText(file), bytes);
        EXPECT_FALSE(Exists(amber));
        ASSERT_EQ(0, rmdir(index.c_str()));
        ASSERT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    }
}

// A swatch read from its file and not changed since is only listed: its file, which writes another
// name than the swatch's, keeps its bytes and time; once the swatch changes, the file is written.
TEST_F(SwatchLibrariesTest, ASwatchStillAsItsFileWasReadIsListedNotRewritten)
{
    MakeKindFolder(kNameLibraryMaterials);
    const std::string file = KindFile(kNameLibraryMaterials, "Studio.qrm");
    const std::string text = MaterialSwatchText("Copper", 0.5f);
    ASSERT_TRUE(WriteFileText(file, text));
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), old, 0));
    manager->loadMaterialSwatches(nullptr, true, false);
    ASSERT_EQ(Cells(materials.swatches()), (std::vector<std::string>{"Studio@0,0"}));
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    manager->discoverNewSwatches();
    EXPECT_EQ(0, manager->saveAllSwatchLibraries());
    EXPECT_EQ(ReadIndex(kNameLibraryMaterials), "Studio\n");
    struct stat info {};
    ASSERT_EQ(0, stat(file.c_str(), &info));
    EXPECT_EQ(ReadFileText(file), text);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000) << "the file was written";
    static_cast<MaterialX*>(materials.swatches().at(0)->item())->setDiffuse(ColorRGBA(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(0, manager->saveMaterialSwatches(nullptr, false));
    EXPECT_NE(ReadFileText(file), text);
    EXPECT_NE(ReadFileText(file).find("\"Studio\""), std::string::npos);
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
    // A rename onto an existing file fails and leaves both (the next save tells it).
    EXPECT_EQ(-1, manager->renameSwatchFile(kNameLibraryMaterials, "Gold", "Silver"));
    EXPECT_TRUE(DimenSceneManager::swatchFileExists(kNameLibraryMaterials, "Gold"));
    manager->takeSwatchFileFailures(kNameLibraryMaterials);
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
