// The light manager's copies of the seven scene lights by index, the light
// swatch: its copies onto other lights (on/off kept, one undo step) and its
// thumbnail of balls lit by the light, and light library files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/File.h"
#include "document/ThumbnailBackgrounds.h"
#include "document/ThumbnailRenders.h"
#include "document/UndoRecorder.h"
#include "materials/LightX.h"
#include "tests/document/test_swatch_library_fixture.h"
#include "toolkit/qrBitmap.h"

namespace {

class LightManagerTest : public SwatchLibraryTest {
protected:
    void SetUp() override
    {
        SwatchLibraryTest::SetUp();
        while (scene()->lightCount() > 0)
            scene()->deleteItem(scene()->light(0));
        CreateDefaultLights(scene(), 0);
        ASSERT_EQ(scene()->lightCount(), 7);
    }
    LightX* Light(SceneX* s, int i) { return static_cast<LightX*>(s->light(i)); }
    static void Off(LightX* l) { static_cast<SceneNode*>(l)->SceneNode::setFlags(kNodeDisabled, kNodeDisabled); }
    // A scene of n lights named as the defaults, each with intensity 0.1 x (i + 1).
    void Lights(SceneX* s, int n)
    {
        static const char* names[] = {"Ambient", "Light 1", "Light 2", "Light 3", "Light 4",
                                      "Light 5", "Light 6", "Light 7", "Light 8"};
        for (int i = 0; i < n; ++i) {
            LightX* l = new LightX(s, names[i]);
            l->setIntensity(0.1 * (i + 1));
        }
    }
    int Save(const std::string& path)
    {
        FilePath fp(path.c_str());
        File file(fp);
        if (file.openWrite() != 0)
            return -100;
        int r = lights.saveLibrary(&file);
        file.close();
        return r;
    }
    int Load(const std::string& path, bool clearFirst)
    {
        FilePath fp(path.c_str());
        File file(fp);
        if (file.openRead() != 0)
            return -100;
        int r = lights.loadLibrary(&file, clearFirst);
        file.close();
        return r;
    }
    double BinIntensity(const char* name)
    {
        SceneNode* l = manager->lightBinScene()->findLight(name);
        return l ? static_cast<LightX*>(l)->intensity() : -1.0;
    }
};

TEST_F(LightManagerTest, CopiesGoByIndexForTheFirstSevenLights)
{
    for (int i = 0; i < 7; ++i)
        Light(scene(), i)->setIntensity(0.9);
    // From a scene of three lights: lights 0 to 2 change, with their on/off state.
    SceneX three("three");
    Lights(&three, 3);
    Off(Light(&three, 1));
    lights.copyLightsFrom(&three);
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(Light(scene(), i)->intensity(), i < 3 ? 0.1 * (i + 1) : 0.9) << i;
    EXPECT_FALSE(Light(scene(), 1)->isEnabled());
    EXPECT_TRUE(Light(scene(), 2)->isEnabled());
    EXPECT_STREQ(Light(scene(), 1)->name(), "Light 1");
    // A current scene of nine lights keeps seven.
    new LightX(scene(), "Light 7");
    new LightX(scene(), "Light 8");
    ASSERT_EQ(scene()->lightCount(), 9);
    lights.copyLightsFrom(&three);
    EXPECT_EQ(scene()->lightCount(), 7);
    // To a scene that lacks "Light 4": made there with the current light's settings.
    SceneX target("target");
    Lights(&target, 4);
    lights.copyLightsTo(&target);
    SceneNode* made = target.findLight("Light 4");
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<LightX*>(made)->intensity(), 0.9);
    EXPECT_EQ(target.lightCount(), 7);
    EXPECT_FALSE(static_cast<LightX*>(target.findLight("Light 1"))->isEnabled());
}

TEST_F(LightManagerTest, ASwatchCopiesItsLightButNotTheOnOffState)
{
    LightX* source = Light(scene(), 2);
    source->setIntensity(0.25);
    LightX* edited = Light(scene(), 3);
    edited->setIntensity(1.0);
    Off(edited);
    DimenLightStyle from(scene(), source, 1);
    DimenLightStyle to(scene(), edited, 1);
    from.setThumbnail(new qrBitmap(50, 50, 24));
    ClearUndoHistory(scene());
    from.applyTo(&to);
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 1);
    EXPECT_DOUBLE_EQ(edited->intensity(), 0.25);
    EXPECT_FALSE(edited->isEnabled());
    EXPECT_STREQ(edited->name(), "Light 3");
    ASSERT_NE(to.thumbnail(-1, -1), nullptr);
    EXPECT_NE(to.thumbnail(-1, -1), from.thumbnail(-1, -1));
    EXPECT_FALSE(to.hasMissingMaps());
}

TEST_F(LightManagerTest, TheThumbnailIsTheBallsLitByTheLight)
{
    CreateBuiltInImages();
    InstallThumbnailRenderer();
    LightX* key = Light(scene(), 1);
    key->setIntensity(1.0);
    DimenLightStyle bright(scene(), key, 1);
    const int lightsBefore = scene()->lightCount();
    qrBitmap* lit = bright.thumbnail(50, 50);
    ASSERT_NE(lit, nullptr);
    EXPECT_FALSE(bright.thumbnailDirty());
    key->setIntensity(0.05);
    DimenLightStyle dim(scene(), key, 1);
    qrBitmap* dark = dim.thumbnail(50, 50);
    ASSERT_NE(dark, nullptr);
    auto sum = [](qrBitmap* b) {
        const std::uint8_t* p = b->pixelAddress(25, 25);
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(sum(lit), sum(dark) + 30);
    // The render's own scenes went; the owner scene is as it was.
    EXPECT_EQ(scene()->lightCount(), lightsBefore);
}

TEST_F(LightManagerTest, TheEditedLightsSwatchDroppedOnAnEmptyCellIsAddedWithItsFiles)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    // A project light whose name is no legal file name.
    LightX* edited = Light(scene(), 1);
    edited->setName("Key/Fill");
    DimenLightStyle e(scene(), edited, 1);
    FakeCell editCell(kLightBin, kLightEditCell, -1, -1, &e);
    FakeCell empty(kLightBin, kFirstLightBinCell + 7, 1, 2);
    SetDraggedSwatch(&e);
    ASSERT_TRUE(lights.dropSwatch(&editCell, &empty));
    ASSERT_EQ(lights.swatches().count(), 1);
    DimenLightStyle* added = lights.swatches().at(0);
    EXPECT_STREQ(added->name(), "Key_Fill");
    EXPECT_EQ(added->ownerScene(), manager->lightBinScene());
    // Packed into the first cell; its file and the index are written.
    EXPECT_TRUE(added->isPlaced());
    std::string file = KindFile(kNameLibraryLights, "Key_Fill.qrl");
    EXPECT_FALSE(dmxtest::ReadFileText(file).empty()) << file;
    EXPECT_NE(ReadIndex(kNameLibraryLights).find("Key_Fill"), std::string::npos);
    // A material swatch is refused.
    FakeCell materialCell(kMaterialBin, 10946, 0, 0);
    EXPECT_FALSE(lights.dropSwatch(&materialCell, &empty));
    // Removing with files: the swatch, its light in the bin and its file go.
    lights.swatches().select(added, false);
    lights.removeSwatches(true, true);
    EXPECT_EQ(lights.swatches().count(), 0);
    EXPECT_EQ(manager->lightBinScene()->findLight("Key_Fill"), nullptr);
    EXPECT_TRUE(dmxtest::ReadFileText(file).empty());
    SetDraggedSwatch(nullptr);
}

TEST_F(LightManagerTest, ABinSwatchOnTheEditCellGivesTheEditedLightItsSettings)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    LightX* warm = Light(scene(), 2);
    warm->setIntensity(0.3);
    DimenLightStyle* binned = lights.addLightSwatch(warm, kSwatchUnplaced, kSwatchUnplaced);
    ASSERT_NE(binned, nullptr);
    LightX* edited = Light(scene(), 4);
    edited->setIntensity(1.0);
    Off(edited);
    DimenLightStyle e(scene(), edited, 1);
    FakeCell cell(kLightBin, kFirstLightBinCell, 0, 0, binned);
    FakeCell editCell(kLightBin, kLightEditCell, -1, -1, &e);
    SetDraggedSwatch(binned);
    ClearUndoHistory(scene());
    ASSERT_TRUE(lights.dropSwatch(&cell, &editCell));
    int undo = 0, redo = 0;
    GetUndoState(scene(), &undo, &redo);
    EXPECT_EQ(undo, 1);
    EXPECT_DOUBLE_EQ(edited->intensity(), 0.3);
    EXPECT_FALSE(edited->isEnabled());
    EXPECT_STREQ(edited->name(), "Light 4");
    SetDraggedSwatch(nullptr);
}

TEST_F(LightManagerTest, ASavedLibraryLoadsBackAndSameNamedLightsArriveRenamed)
{
    FakeSwatchTabs tabs;
    SetSwatchViews(&tabs);
    for (int i = 1; i <= 6; ++i) {
        Light(scene(), i)->setIntensity(0.1 * i);
        ASSERT_NE(lights.addLightSwatch(Light(scene(), i), kSwatchUnplaced, kSwatchUnplaced), nullptr);
    }
    // An unplaced swatch stays out of the library.
    DimenLightStyle* loose = lights.addLightSwatch(Light(scene(), 0), kSwatchUnplaced, kSwatchUnplaced);
    ASSERT_NE(loose, nullptr);
    loose->setBinPosition(kSwatchOffBin, kSwatchOffBin);
    const std::string path = Path("lights.qrl");
    ASSERT_EQ(0, Save(path));
    const std::string text = dmxtest::ReadFileText(path);
    size_t blocks = 0;
    for (size_t at = text.find("begin DimenLightStyle"); at != std::string::npos;
         at = text.find("begin DimenLightStyle", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 6u);
    EXPECT_EQ(text.find("Ambient"), std::string::npos);
    // Each swatch block closes with its name after its light's scene block.
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "Name \"" + std::string(Light(scene(), i)->name()) + "\"\n";
        const size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t sceneEnd = text.rfind("end SceneX", at), blockStart = text.rfind("begin DimenLightStyle", at);
        ASSERT_NE(sceneEnd, std::string::npos);
        EXPECT_GT(sceneEnd, blockStart) << name;
        EXPECT_LT(text.find("end DimenLightStyle", at), text.find("begin", at)) << name;
    }

    // Into an emptied bin: the six swatches in their cells, with their lights.
    lights.swatches().remove(loose);
    const std::string index = ReadIndex(kNameLibraryLights);
    ASSERT_EQ(0, Load(path, true));
    ASSERT_EQ(lights.swatches().count(), 6);
    for (int i = 0; i < 6; ++i) {
        DimenLightStyle* s = lights.swatches().at(i);
        EXPECT_EQ(s->binRow(), i / 5) << i;
        EXPECT_EQ(s->binColumn(), i % 5) << i;
        EXPECT_EQ(s->ownerScene(), manager->lightBinScene());
        ASSERT_NE(s->item(), nullptr);
        EXPECT_STREQ(s->name(), Light(scene(), i + 1)->name());
        EXPECT_NEAR(BinIntensity(s->name()), 0.1 * (i + 1), 1e-6) << i;
    }
    // The clearing deleted the files; the load writes none back.
    EXPECT_TRUE(dmxtest::ReadFileText(KindFile(kNameLibraryLights, "Light 1.qrl")).empty());

    // Again, keeping the bin: both kept, the incoming ones renamed after the bin's rows.
    ASSERT_EQ(0, Load(path, false));
    ASSERT_EQ(lights.swatches().count(), 12);
    for (int i = 6; i < 12; ++i) {
        DimenLightStyle* s = lights.swatches().at(i);
        ASSERT_NE(s->item(), nullptr) << i;
        EXPECT_STRNE(s->name(), lights.swatches().at(i - 6)->name()) << i;
        EXPECT_NEAR(BinIntensity(s->name()), 0.1 * (i - 5), 1e-6) << i;
        EXPECT_EQ(s->binRow(), 2 + (i - 6) / 5) << i;
        EXPECT_EQ(s->binColumn(), (i - 6) % 5) << i;
    }
    EXPECT_DOUBLE_EQ(BinIntensity("Light 1"), 0.1);

    // A library light whose name is no legal file name arrives under a legal one.
    std::string text2 = text;
    for (size_t at = text2.find("\"Light 3\""); at != std::string::npos; at = text2.find("\"Light 3\"", at + 1))
        text2.replace(at, 9, "\"Key/Fill\"");
    ASSERT_TRUE(dmxtest::WriteFileText(path, text2));
    ASSERT_EQ(0, Load(path, true));
    ASSERT_EQ(lights.swatches().count(), 6);
    EXPECT_STREQ(lights.swatches().at(2)->name(), "Key_Fill");
    EXPECT_NEAR(BinIntensity("Key_Fill"), 0.3, 1e-6);
}

TEST_F(LightManagerTest, DamagedLibrariesAddNoSwatch)
{
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"unknown block", "begin DimenMaterialStyle\nend DimenMaterialStyle\n"},
        {"swatch without its light", "begin DimenLightStyle\nThumbnailSize 2 2\nend DimenLightStyle\n"},
        {"truncated scene", "begin SceneX\nbegin LightX\nName \"Key\"\n"},
        {"name of no light",
         "begin SceneX\nend SceneX\nbegin DimenLightStyle\nName \"Nobody\"\nend DimenLightStyle\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const std::string path = Path("damaged.qrl");
        ASSERT_TRUE(dmxtest::WriteFileText(path, c.text));
        const int lightsBefore = manager->lightBinScene()->lightCount();
        Load(path, false);
        EXPECT_EQ(lights.swatches().count(), 0) << c.name;
        EXPECT_GE(manager->lightBinScene()->lightCount(), lightsBefore) << c.name;
    }
    // A load without a file answers an error.
    EXPECT_EQ(lights.loadLibrary(nullptr, false), kSceneBad);
}

}  // namespace
