// Lighting styles and their manager: making a style from the scene's lights,
// names, applying a style, descriptions, the thumbnail in a swatch file,
// removal, drags, and library files with their name clashes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/FilePath.h"
#include "document/DimenLightingStyleManager.h"
#include "document/NewScene.h"
#include "document/UndoRecorder.h"
#include "materials/LightX.h"
#include "scene/SceneX.h"
#include "tests/document/test_swatch_library_fixture.h"
#include "tests/support/TestFiles.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "toolkit/qrBitmap.h"

namespace {

const char kClash[] =
    "During this load operation there has been a name conflict! Some incoming (new) lighting styles have the "
    "same name as existing (old) lighting styles.";

const char* StyleTestText(int number)
{
    return number == 245 ? kClash : SwatchTestText(number);
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class LightingStyleTest : public SwatchLibraryTest {
protected:
    void SetUp() override
    {
        SwatchLibraryTest::SetUp();
        SetDocumentTextLookup(&StyleTestText);
        CreateDefaultLights(scene(), 0);
        ASSERT_EQ(scene()->lightCount(), 7);
    }
    LightX* Light(SceneX* s, int i) { return static_cast<LightX*>(s->light(i)); }
    std::vector<std::string> LightNames(SceneX* s)
    {
        std::vector<std::string> names;
        for (int i = 0; i < s->lightCount(); ++i)
            names.push_back(s->light(i)->name());
        return names;
    }
    // A placed style of the current scene's lights.
    DimenLightingStyle* Placed(int row)
    {
        DimenLightingStyle* style = new DimenLightingStyle(scene(), scene());
        lightingStyles.grid().place(style, row, 0);
        return style;
    }
    // The bin's names in grid order with their rows.
    std::vector<std::string> Rows() { return Cells(lightingStyles.grid()); }
    std::string LibraryFile() { return root + "/library.qri"; }
    int Save()
    {
        FilePath path(LibraryFile().c_str());
        File file(path);
        if (file.openWrite() != 0)
            return -1;
        int result = lightingStyles.saveLibrary(&file);
        file.close();
        return result;
    }
    int Load(bool clearFirst)
    {
        FilePath path(LibraryFile().c_str());
        File file(path);
        if (file.openRead() != 0)
            return -1;
        int result = lightingStyles.loadLibrary(&file, clearFirst);
        file.close();
        return result;
    }
};

TEST_F(LightingStyleTest, AStyleHoldsTheSceneLightsInOrderWithTheirStatesUnderFreshLegalNames)
{
    // Light 1 switched off, Light 6 on (the defaults have them the other way).
    static_cast<SceneNode*>(Light(scene(), 1))->setFlags(1, kNodeDisabled);
    static_cast<SceneNode*>(Light(scene(), 6))->setFlags(0, kNodeDisabled);
    Light(scene(), 2)->setIntensity(0.25);
    std::vector<bool> enabled;
    for (int i = 0; i < 7; ++i)
        enabled.push_back(scene()->light(i)->isEnabled());
    DimenLightingStyle first(scene(), scene());
    DimenLightingStyle second(scene(), scene());
    ASSERT_NE(first.scene(), nullptr);
    EXPECT_EQ(LightNames(first.scene()), LightNames(scene()));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(first.scene()->light(i)->isEnabled(), enabled[static_cast<size_t>(i)]) << i;
    EXPECT_FALSE(first.scene()->light(1)->isEnabled());
    EXPECT_TRUE(first.scene()->light(6)->isEnabled());
    EXPECT_DOUBLE_EQ(Light(first.scene(), 2)->intensity(), 0.25);
    // Names: from "New Lighting Style.", different, legal, and the scene follows.
    const std::string a = first.name(), b = second.name();
    EXPECT_EQ(a.rfind("New Lighting Style.", 0), 0u) << a;
    EXPECT_EQ(b.rfind("New Lighting Style.", 0), 0u) << b;
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsSwatchFileName(a.c_str()));
    EXPECT_STREQ(first.scene()->name(), first.name());
    // A name the scene has in another case is taken: a copy asked for it gets another.
    new LightX(scene(), "warm");
    DimenLightingStyle copy(scene(), &first, "Warm", 5);
    EXPECT_STRNE(copy.name(), "Warm");
    EXPECT_EQ(std::string(copy.name()).rfind("Warm", 0), 0u);
    // An illegal name is made legal.
    DimenLightingStyle slashed(scene(), &first, "Key/Fill", 5);
    EXPECT_TRUE(IsSwatchFileName(slashed.name())) << slashed.name();
    // Renaming: refused for a name the owner has (any case), else the scene follows.
    char taken[] = "WARM";
    EXPECT_FALSE(first.rename(taken));
    EXPECT_EQ(first.name(), a);
    char fresh[] = "Studio";
    EXPECT_TRUE(first.rename(fresh));
    EXPECT_STREQ(first.name(), "Studio");
    EXPECT_STREQ(first.scene()->name(), "Studio");
    // The thumbnail is made at the bin's size.
    qrBitmap* picture = first.thumbnail(-1, -1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 110);
    EXPECT_EQ(picture->height(), 73);
    EXPECT_FALSE(first.thumbnailDirty());
}

TEST_F(LightingStyleTest, ApplyingNeedsALightPerSceneLightAndRenamesTheStyleLightsToTheSceneNames)
{
    // A rig of three lights, the second named as the scene's "Light 2".
    SceneX rig("rig");
    for (const char* name : {"Key", "Light 2", "Rim"})
        new LightX(&rig, name);
    Light(&rig, 0)->setIntensity(0.3);
    Light(&rig, 1)->setIntensity(0.6);
    Light(&rig, 2)->setIntensity(0.9);
    DimenLightingStyle three(scene(), &rig);
    // Seven scene lights, three style lights: refused, nothing renamed or copied.
    ClearUndoHistory(scene());
    const double ambient = Light(scene(), 0)->intensity();
    EXPECT_FALSE(lightingStyles.applyStyle(&three, scene()));
    EXPECT_EQ(LightNames(three.scene()), (std::vector<std::string>{"Key", "Light 2", "Rim"}));
    EXPECT_DOUBLE_EQ(Light(scene(), 0)->intensity(), ambient);
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 0);
    EXPECT_FALSE(lightingStyles.applyStyle(nullptr, scene()));
    EXPECT_FALSE(lightingStyles.applyStyle(&three, nullptr));
    DimenLightingStyle empty(scene(), nullptr);
    EXPECT_FALSE(lightingStyles.applyStyle(&empty, scene()));

    // A two-light scene takes the first two under its own names; the style's
    // "Light 2" made way for its first light's new name.
    SceneX two("two");
    new LightX(&two, "Ambient");
    new LightX(&two, "Light 2");
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    EXPECT_TRUE(lightingStyles.applyStyle(&three, &two));
    SetSwatchViews(nullptr);
    std::vector<std::string> names = LightNames(three.scene());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Ambient");
    EXPECT_EQ(names[1], "Light 2");
    EXPECT_EQ(names[2], "Rim");
    EXPECT_EQ(LightNames(&two), (std::vector<std::string>{"Ambient", "Light 2"}));
    EXPECT_DOUBLE_EQ(Light(&two, 0)->intensity(), 0.3);
    EXPECT_DOUBLE_EQ(Light(&two, 1)->intensity(), 0.6);
    EXPECT_EQ(tabs.lightsChanges, 1);
    GetUndoState(&two, &undo, &redo);
    EXPECT_EQ(undo, 1);
}

TEST_F(LightingStyleTest, ApplyingAStyleMadeFromTheSceneRestoresItsLightsWithOneUndoStep)
{
    DimenLightingStyle style(scene(), scene());
    Light(scene(), 1)->setIntensity(0.1);
    static_cast<SceneNode*>(Light(scene(), 1))->setFlags(1, kNodeDisabled);
    ClearUndoHistory(scene());
    ASSERT_TRUE(lightingStyles.applyStyle(&style, scene()));
    EXPECT_DOUBLE_EQ(Light(scene(), 1)->intensity(), Light(style.scene(), 1)->intensity());
    EXPECT_TRUE(Light(scene(), 1)->isEnabled());
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 1);
    UndoLastStep(scene());
    EXPECT_DOUBLE_EQ(Light(scene(), 1)->intensity(), 0.1);
    EXPECT_FALSE(Light(scene(), 1)->isEnabled());
}

TEST_F(LightingStyleTest, DescriptionsBelow255CharactersAreKeptAndQuotesSurviveASwatchFile)
{
    DimenLightingStyle* style = Placed(0);
    style->setDescription(std::string(254, 'd').c_str());
    EXPECT_EQ(std::string(style->description()), std::string(254, 'd'));
    style->setDescription(std::string(255, 'x').c_str());
    EXPECT_EQ(std::string(style->description()), std::string(254, 'd'));
    style->setDescription("Key at \"noon\", fill \\ low");
    ASSERT_EQ(0, manager->saveLightingStyleSwatches(style, false));
    const std::string name = style->name();
    const std::string text = dmxtest::ReadFileText(KindFile(kNameLibraryLightingStyles, name + ".qri"));
    EXPECT_NE(text.find("Description \"Key at \\\"noon\\\""), std::string::npos);
    // The swatch file holds a JPEG thumbnail of 110 x 73 that ImageMagick reads.
    const std::string marker = "JPEGBinaryThumbnail\n";
    const size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    const size_t countEnd = text.find('\n', at + marker.size());
    const long bytes = std::strtol(text.substr(at + marker.size(), countEnd - at - marker.size()).c_str(), nullptr,
                                   10);
    ASSERT_GT(bytes, 100);
    ASSERT_TRUE(
        dmxtest::WriteFileText(root + "/thumb.jpg", text.substr(countEnd + 1, static_cast<size_t>(bytes))));
    EXPECT_EQ(Shell("identify -format '%m %w %h' '" + root + "/thumb.jpg'"), "JPEG 110 73");

    // Read back at the next session.
    lightingStyles.deleteAllSwatches();
    EXPECT_EQ(0, manager->loadLightingStyleSwatches(nullptr, true, false));
    ASSERT_EQ(lightingStyles.grid().count(), 1);
    EXPECT_STREQ(lightingStyles.grid().at(0)->description(), "Key at \"noon\", fill \\ low");
    EXPECT_EQ(lightingStyles.grid().at(0)->name(), name);
}

TEST_F(LightingStyleTest, RemovingSelectedOrAllStylesDeletesTheirFilesAndRewritesTheIndex)
{
    DimenLightingStyle* a = Placed(0);
    DimenLightingStyle* b = Placed(1);
    Placed(2);
    ASSERT_EQ(0, manager->saveLightingStyleSwatches(nullptr, false));
    const std::string aFile = KindFile(kNameLibraryLightingStyles, std::string(a->name()) + ".qri");
    const std::string bFile = KindFile(kNameLibraryLightingStyles, std::string(b->name()) + ".qri");
    const std::string bName = b->name();
    // None selected: nothing goes, the index is still written.
    std::remove(KindFile(kNameLibraryLightingStyles, SwatchKind(kNameLibraryLightingStyles)->indexName).c_str());
    lightingStyles.removeSwatches(true, true);
    EXPECT_EQ(lightingStyles.grid().count(), 3);
    EXPECT_EQ(ReadIndex(kNameLibraryLightingStyles).size() > 0, true);
    lightingStyles.grid().select(a, false);
    lightingStyles.removeSwatches(true, true);
    EXPECT_FALSE(Exists(aFile));
    EXPECT_TRUE(Exists(bFile));
    ASSERT_EQ(lightingStyles.grid().count(), 2);
    // Packed: the second style moved up.
    EXPECT_EQ(lightingStyles.grid().at(0), b);
    EXPECT_EQ(b->binRow(), 0);
    EXPECT_EQ(ReadIndex(kNameLibraryLightingStyles).rfind(bName + "\n", 0), 0u);
    lightingStyles.removeSwatches(false, true);
    EXPECT_EQ(lightingStyles.grid().count(), 0);
    EXPECT_FALSE(Exists(bFile));
    EXPECT_EQ(ReadIndex(kNameLibraryLightingStyles), "");
}

TEST_F(LightingStyleTest, DragsInsertMoveCopyAndApply)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    DimenLightingStyle* a = Placed(0);
    DimenLightingStyle* b = Placed(1);
    DimenLightingStyle* c = Placed(2);
    const std::string an = a->name(), bn = b->name(), cn = c->name();
    // Another kind is refused.
    FakeCell material(kMaterialBin, 10946, 0, 0);
    FakeCell cellA(kLightingStyleBin, 11310, 0, 0, a);
    SetDraggedSwatch(a);
    EXPECT_FALSE(lightingStyles.dropSwatch(&material, &cellA));
    EXPECT_FALSE(lightingStyles.dropSwatch(&cellA, &material));
    // c dropped on a's cell: c takes row 0, the others move down.
    FakeCell cellC(kLightingStyleBin, 11312, 2, 0, c);
    SetDraggedSwatch(c);
    EXPECT_TRUE(lightingStyles.dropSwatch(&cellC, &cellA));
    EXPECT_EQ(Rows(), (std::vector<std::string>{cn + "@0,0", an + "@1,0", bn + "@2,0"}));
    EXPECT_EQ(ReadIndex(kNameLibraryLightingStyles), cn + "\n" + an + "\n" + bn + "\n");
    // c onto the empty row 1 of a bin scrolled by 3: it goes to row 4, then the bin is packed.
    tabs.scroll[3] = 3;
    FakeCell emptyRow(kLightingStyleBin, 11311, 1, 0);
    FakeCell cellAt0(kLightingStyleBin, 11310, 0, 0, c);
    EXPECT_TRUE(lightingStyles.dropSwatch(&cellAt0, &emptyRow));
    EXPECT_EQ(Rows(), (std::vector<std::string>{an + "@0,0", bn + "@1,0", cn + "@2,0"}));
    EXPECT_TRUE(c->isSelected());
    EXPECT_FALSE(a->isSelected());
    // With Alt at the press a copy is made and its file written.
    tabs.scroll[3] = 0;
    FakeCell copySource(kLightingStyleBin, 11310, 0, 0, a, true);
    FakeCell row4(kLightingStyleBin, 11314, 4, 0);
    SetDraggedSwatch(a);
    EXPECT_TRUE(lightingStyles.dropSwatch(&copySource, &row4));
    ASSERT_EQ(lightingStyles.grid().count(), 4);
    DimenLightingStyle* copy = lightingStyles.grid().at(3);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_TRUE(Exists(KindFile(kNameLibraryLightingStyles, std::string(copy->name()) + ".qri")));
    // Out of every bin: applied to the current scene.
    Light(scene(), 1)->setIntensity(0.05);
    SetDraggedSwatch(b);
    FakeCell cellB(kLightingStyleBin, 11311, 1, 0, b);
    EXPECT_TRUE(lightingStyles.dropSwatch(&cellB, nullptr));
    EXPECT_DOUBLE_EQ(Light(scene(), 1)->intensity(), Light(b->scene(), 1)->intensity());
    EXPECT_EQ(lightingStyles.grid().selectedCount(), 0);
    // Without a dragged style nothing happens.
    SetDraggedSwatch(nullptr);
    EXPECT_FALSE(lightingStyles.dropSwatch(&cellB, nullptr));
}

TEST_F(LightingStyleTest, ALibraryRoundTripsWithNameLinesAndClashesAskOnce)
{
    DimenLightingStyle* a = Placed(0);
    DimenLightingStyle* b = Placed(1);
    a->setDescription("say \"cheese\"");
    DimenLightingStyle* loose = new DimenLightingStyle(scene(), nullptr);
    lightingStyles.grid().place(loose, 2, 0);
    const std::string an = a->name(), bn = b->name();
    ASSERT_EQ(0, Save());
    // Each block: the scene, then a "Name" line; the style without a scene is left out.
    const std::string text = dmxtest::ReadFileText(LibraryFile());
    const size_t sceneEnd = text.find("end SceneX");
    ASSERT_NE(sceneEnd, std::string::npos);
    EXPECT_EQ(text.find("Name \"" + an + "\"", sceneEnd), text.find("Name \"", sceneEnd));
    EXPECT_EQ(text.find(loose->name()), std::string::npos);
    int blocks = 0;
    for (size_t at = text.find("begin DimenLightingStyle"); at != std::string::npos;
         at = text.find("begin DimenLightingStyle", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 2);

    // Into an emptied bin: the same styles back, with their descriptions.
    ASSERT_EQ(0, Load(true));
    EXPECT_EQ(Rows(), (std::vector<std::string>{an + "@0,0", bn + "@1,0"}));
    EXPECT_STREQ(lightingStyles.grid().at(0)->description(), "say \"cheese\"");
    ASSERT_NE(lightingStyles.grid().at(0)->scene(), nullptr);
    EXPECT_EQ(lightingStyles.grid().at(0)->scene()->lightCount(), 7);
    EXPECT_EQ(lightingStyles.loadScene(), nullptr);

    // Appended again: the first clash asks once; "Ignore new" skips both.
    std::string shown;
    QueueAlertButton(3, &shown);
    ASSERT_EQ(0, Load(false));
    EXPECT_EQ(shown, kClash);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(lightingStyles.grid().count(), 2);
    // "Rename new": both come after the bin's rows under new names.
    QueueAlertButton(2);
    ASSERT_EQ(0, Load(false));
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    ASSERT_EQ(lightingStyles.grid().count(), 4);
    EXPECT_EQ(lightingStyles.grid().at(2)->binRow(), 2);
    EXPECT_NE(std::string(lightingStyles.grid().at(2)->name()), an);
    EXPECT_EQ(std::string(lightingStyles.grid().at(2)->name()).rfind(an, 0), 0u);
    // "Replace old": the incoming ones take the old ones' rows.
    lightingStyles.grid().findAt(0, 0)->setDescription("old");
    QueueAlertButton(1);
    ASSERT_EQ(0, Load(false));
    EXPECT_EQ(lightingStyles.grid().count(), 4);
    ASSERT_NE(lightingStyles.grid().findAt(0, 0), nullptr);
    EXPECT_STREQ(lightingStyles.grid().findAt(0, 0)->description(), "say \"cheese\"");
    ASSERT_NE(lightingStyles.grid().findAt(0, 0), nullptr);
    EXPECT_EQ(std::string(lightingStyles.grid().findAt(0, 0)->name()), an);
}

TEST_F(LightingStyleTest, DamagedLibrariesAreRefusedWithoutHarm)
{
    const std::vector<std::string> inputs = {
        "",
        "begin SceneX\nend SceneX\n",
        "begin DimenLightingStyle\nName \"Lonely\"\nend DimenLightingStyle\n",
        "begin DimenLightingStyle\nbegin MaterialX\nend DimenLightingStyle\n",
        "begin DimenLightingStyle\nDescription \"" + std::string(100000, 'q') +
            "\"\nbegin SceneX\nend SceneX\n"
            "Name \"Long\"\nend DimenLightingStyle\n",
        "begin DimenLightingStyle\nbegin SceneX\nname \"Cut",
        "begin DimenLightingStyle\nend SceneX\n",
    };
    for (const std::string& input : inputs) {
        ASSERT_TRUE(dmxtest::WriteFileText(LibraryFile(), input));
        manager->setSilent(true);
        EXPECT_EQ(0, Load(true)) << input.substr(0, 60);
        manager->setSilent(false);
        for (int i = 0; i < lightingStyles.grid().count(); ++i) {
            EXPECT_NE(lightingStyles.grid().at(i)->scene(), nullptr);
            EXPECT_LT(std::string(lightingStyles.grid().at(i)->description()).size(), 255u);
        }
        EXPECT_EQ(lightingStyles.loadScene(), nullptr);
    }
}

}  // namespace
