// The swatch base and kinds: thumbnail lines written and read (with a JPEG
// made by ImageMagick, and the written one checked by djpeg and identify),
// the cached thumbnail, renaming, and damaged swatch files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/DimenSwatch.h"
#include "document/ItemClasses.h"
#include "document/SwatchGrid.h"
#include "document/SwatchKinds.h"
#include "materials/ImageFile.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"
#include "tests/support/SceneText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"

namespace {

using dmxtest::ReadFileBytes;
using dmxtest::TempFolder;
using dmxtest::TestDataPath;
using dmxtest::WriteFileText;

// A swatch whose renders are counted: each render is a blank bitmap.
class CountingSwatch : public DimenSwatch {
public:
    explicit CountingSwatch(SceneX* owner) : DimenSwatch(owner)
    {
        // The constructor runs for each swatch, but the keywords are registered once, into the
        // table that keywordTable() returns.
        RegisterKeywordsOnce(this, &CountingSwatch::registerKeywords);
    }
    Registry* keywordTable() override
    {
        // Static, so all CountingSwatch objects share one table; it is a table of this class's
        // own, so its keywords don't mix with those of other kinds.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    // The block texts in the tests have to close with this tag, as in "end CountingSwatch".
    const char* typeTag() override { return "CountingSwatch"; }
    qrBitmap* renderThumbnail(int width, int height) override
    {
        ++renders;
        setThumbnail(new qrBitmap(width, height, 24));
        // A size of -1 asks for the stored bitmap as it is, so this returns the new one without
        // starting another render.
        return thumbnail(-1, -1);
    }
    bool hasMissingMaps() override { return false; }
    void collectMissingImageFiles(qrqrArray<ImageFile*>*) override {}

    int renders = 0;

protected:
    // Lets a "Name" line refer to a material of the owner scene; a test that reads such a line has
    // to create the material first.
    SceneItem* findKindItem(const char* name) override { return ownerScene()->findMaterial(name); }

private:
    void registerKeywords()
    {
        // The base class's keywords come first, then the two this kind adds.
        declareKeywords();
        registerKeyword("Name", readName);
        registerKeyword("end", readEnd);
    }
};

std::string Bytes(const std::vector<unsigned char>& bytes)
{
    // Built from a range, so zero bytes inside a JPEG are kept and don't end the string.
    return std::string(bytes.begin(), bytes.end());
}

// The non-empty trimmed lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
    // Dropping blank lines and indentation lets tests address lines by position.
    std::vector<std::string> lines;
    for (const std::string& line : dmxtest::TrimmedLines(text))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::string RunText(const std::string& command)
{
    // Returns what the command printed, or an empty string if it couldn't be started. Lines longer
    // than the buffer arrive in pieces and are joined again. Only standard output is read, so
    // callers add 2>&1 to see error messages too.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

class SwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        // A global setting, put to a known value so that an earlier test can't influence this one.
        SetMacOriginFile(false);
    }
    MaterialX* Material(const char* name, float red)
    {
        MaterialX* m = new MaterialX(&scene, name);
        m->setDiffuse(ColorRGBA(red, 0, 0, 1));
        return m;
    }
    // What the swatch writes as a swatch file.
    static std::string FileText(DimenSwatch* swatch)
    {
        // Gives the body alone, without the begin and end lines that WriteBlockText adds; a test
        // that reads it back as a block appends the end line itself.
        return dmxtest::WrittenText(swatch, [&](SceneFileStream& s) { swatch->write(&s); });
    }

    SceneX scene{"library"};
};

TEST_F(SwatchTest, WithoutThumbnailTheBlockStartsWithTheItemScene)
{
    DimenMaterialStyle swatch(&scene, Material("Gold", 0.8f), 1);
    std::vector<std::string> lines = Lines(dmxtest::WriteBlockText(&swatch));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("begin DimenMaterialStyle", lines[0]);
    EXPECT_EQ("begin SceneX", lines[1]);
    EXPECT_EQ("name \"Material Swatch\"", lines[2]);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find("Thumbnail")) << line;
        // The search is case-sensitive and 0 means at the start of the line, so the nested scene's
        // lower-case "name" line is allowed while a swatch "Name" line is not.
        EXPECT_NE(0u, line.find("Name")) << line;
    }
    EXPECT_EQ("end DimenMaterialStyle", lines.back());
}

TEST_F(SwatchTest, AnUnresolvedItemWritesNothing)
{
    DimenMaterialStyle swatch(&scene);
    EXPECT_EQ(nullptr, swatch.item());
    // Without an item the swatch still has a made-up name that starts this way.
    EXPECT_EQ(0u, std::string(swatch.name()).find("New Material."));
    int result = 0;
    // The return code is captured next to the text, because a refused write has to report -1 as
    // well as leave the output empty.
    std::string text = dmxtest::WrittenText(&swatch, [&](SceneFileStream& s) { result = swatch.write(&s); });
    EXPECT_EQ(-1, result);
    EXPECT_EQ("", text);
}

TEST_F(SwatchTest, AJpegFromImageMagickIsACleanThumbnailShownWithoutRendering)
{
    std::vector<unsigned char> jpeg = ReadFileBytes(TestDataPath("swatches/red-64x73.jpg"));
    ASSERT_FALSE(jpeg.empty());
    CountingSwatch swatch(&scene);
    // The byte count has a line of its own, and the raw bytes follow directly after it. The reader
    // has to go by the count, since the data may contain line breaks.
    std::string text = "BinPosition 2 3\nThumbnailSize 64 73\nJPEGBinaryThumbnail\n" +
                       std::to_string(jpeg.size()) + "\n" + Bytes(jpeg) + "\nend CountingSwatch\n";
    ASSERT_EQ(0, dmxtest::ReadBlockText(&swatch, text));
    // "BinPosition" changes nothing.
    EXPECT_EQ(-2, swatch.binRow());
    // -2 is what row and column hold for a swatch without a place, so the 2 and 3 of the
    // "BinPosition" line were read over.
    EXPECT_EQ(-2, swatch.binColumn());
    EXPECT_FALSE(swatch.thumbnailDirty());
    // The request matches the stored size and the thumbnail isn't dirty, so the bitmap from the
    // file is returned with no render.
    qrBitmap* shown = swatch.thumbnail(64, 73);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(0, swatch.renders);
    EXPECT_EQ(64, shown->width());
    EXPECT_EQ(73, shown->height());
    const std::uint8_t* p = shown->pixelAddress(10, 20);
    // JPEG is lossy, so the channels are held to bounds instead of exact values.
    EXPECT_GT(p[2], 240);  // red, stored blue, green, red
    EXPECT_LT(p[1], 16);
    EXPECT_LT(p[0], 16);
    EXPECT_EQ(shown, swatch.thumbnail(64, 73));
    EXPECT_EQ(0, swatch.renders);
}

TEST_F(SwatchTest, ThumbnailCacheRendersOnlyWhenNeeded)
{
    CountingSwatch swatch(&scene);
    EXPECT_EQ(nullptr, swatch.thumbnail(-1, -1));
    // One negative side is enough to make this a plain look at the cache, which is still empty.
    EXPECT_EQ(nullptr, swatch.thumbnail(50, -1));
    EXPECT_EQ(0, swatch.renders);
    ASSERT_NE(nullptr, swatch.thumbnail(50, 50));
    EXPECT_EQ(1, swatch.renders);
    swatch.thumbnail(50, 50);
    EXPECT_EQ(1, swatch.renders);
    swatch.setThumbnailDirty(true);
    // A dirty thumbnail is still handed out when no size is given; the next request with a real
    // size is what renders it again.
    EXPECT_NE(nullptr, swatch.thumbnail(-1, -1));
    EXPECT_EQ(1, swatch.renders);
    swatch.thumbnail(50, 50);
    EXPECT_EQ(2, swatch.renders);
    // The cached bitmap is 50 by 50 and up to date, but another size forces a third render.
    EXPECT_EQ(45, swatch.thumbnail(45, 40)->width());
    EXPECT_EQ(3, swatch.renders);
}

// Thumbnail lines that leave no thumbnail, each followed by a line that must
// still be read as a keyword: the payload is read over, never taken for keys.
TEST_F(SwatchTest, PixelKeysWithoutABitmapReadOverTheirPayload)
{
    Material("Gold", 0.8f);
    // Several payloads look like keywords on purpose: "begin SceneX" is exactly 12 bytes and "end
    // Count" exactly 9. If the reader skipped too little, it would take them for a nested block or
    // a wrong end tag and the read would fail.
    struct Case {
        const char* what;
        std::string lines;
        int result;
        // False where reading stops with an error, or where the count of 900 reaches past the end
        // and swallows the "Name" line; that second case still returns 0.
        bool keysAfter;
    } cases[] = {
        {"empty size, binary rows", "ThumbnailSize 0 0\nBinaryThumbnail\n", 0, true},
        {"empty size, text rows", "ThumbnailSize 0 0\nThumbnail\n", 0, true},
        {"oversized, jpeg", "ThumbnailSize 5000 2\nJPEGBinaryThumbnail\n12\nbegin SceneX\n\n", 0, true},
        {"negative, text jpeg", "ThumbnailSize -4 9\nJPEGThumbnail\n4\n  abcd\n", 0, true},
        {"no size line, jpeg", "JPEGBinaryThumbnail\n9\nend Count\n", 0, true},
        {"damaged jpeg", "ThumbnailSize 8 8\nJPEGBinaryThumbnail\n9\nend Count\n", 0, true},
        {"rows of a refused size", "ThumbnailSize 2000 2000\nBinaryThumbnail\n", -1, false},
        {"jpeg count past the end", "ThumbnailSize 8 8\nJPEGBinaryThumbnail\n900\nxx", 0, false},
        {"jpeg count negative", "ThumbnailSize 3000 8\nJPEGBinaryThumbnail\n-5\n", -1, false},
        {"size without values", "ThumbnailSize\n", -1, false},
    };
    for (const Case& c : cases) {
        CountingSwatch swatch(&scene);
        // The same "Name" and end lines follow each case, so a correct name proves that reading
        // went on at the right byte.
        int result = dmxtest::ReadBlockText(&swatch, c.lines + "Name \"Gold\"\nend CountingSwatch\n");
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_EQ(nullptr, swatch.thumbnail(-1, -1)) << c.what;
        EXPECT_TRUE(swatch.thumbnailDirty()) << c.what;
        if (c.keysAfter) {
            EXPECT_STREQ("Gold", swatch.name()) << c.what;
        }
    }
}

TEST_F(SwatchTest, WrittenThumbnailIsAJpegOfItsSizeForDjpegAndIdentify)
{
    DimenMaterialStyle swatch(&scene, Material("Gold", 0.8f), 1);
    qrBitmap* picture = new qrBitmap(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = picture->pixelAddress(x, y);
            // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so the gradients fit into a
            // byte without wrapping.
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
        }
    swatch.setThumbnail(picture);
    std::string text = FileText(&swatch);
    ASSERT_EQ("ThumbnailSize 40 30", Lines(text).at(0));
    const std::string key = "JPEGBinaryThumbnail\n";
    size_t at = text.find(key);
    ASSERT_NE(std::string::npos, at);
    // Moves from the keyword to the count line below it. The count runs up to the next line break,
    // and the JPEG data starts one byte after that, at end + 1.
    at += key.size();
    size_t end = text.find('\n', at);
    int count = std::stoi(text.substr(at, end - at));
    ASSERT_GT(count, 100);
    // Makes sure that the whole payload is there, since substr would silently return fewer bytes.
    ASSERT_LE(end + 1 + count, text.size());
    TempFolder folder("dmx-swatch-");
    std::string path = folder.file("thumb.jpg");
    ASSERT_TRUE(WriteFileText(path, text.substr(end + 1, count)));
    // The format prints no line break, so the output can be compared exactly.
    EXPECT_EQ("40 30", RunText("identify -format '%w %h' " + path + " 2>&1"));
    // djpeg prints nothing when it decodes the file; a warning or error would show up in the text
    // through 2>&1.
    EXPECT_EQ("", RunText("djpeg -outfile /dev/null " + path + " 2>&1 && true"));
    // The rest is the item scene, which a new swatch reads back.
    EXPECT_NE(std::string::npos, text.find("begin SceneX", end + 1 + count));

    SceneX other("other");
    DimenMaterialStyle reread(&other);
    // The reread swatch belongs to a second, empty scene, so finding Gold there shows that the
    // material came out of the written text.
    ASSERT_EQ(0, dmxtest::ReadBlockText(&reread, text + "end DimenMaterialStyle\n"));
    EXPECT_NE(nullptr, other.findMaterial("Gold"));
    ASSERT_NE(nullptr, reread.thumbnail(-1, -1));
    EXPECT_EQ(40, reread.thumbnail(-1, -1)->width());
    EXPECT_FALSE(reread.thumbnailDirty());
}

TEST_F(SwatchTest, RenameRefusesAnExistingNameButNotAnotherCase)
{
    Material("gold", 0.5f);
    DimenMaterialStyle swatch(&scene, Material("Brass", 0.8f), 1);
    // Already taken by the other material, so the rename fails and the swatch keeps its name.
    char same[256] = "gold";
    EXPECT_FALSE(swatch.rename(same));
    EXPECT_STREQ("Brass", swatch.name());
    // Differs from "gold" only in case and counts as a free name; the item is renamed together
    // with the swatch.
    char other[256] = "Gold";
    EXPECT_TRUE(swatch.rename(other));
    EXPECT_STREQ("Gold", swatch.name());
    EXPECT_STREQ("Gold", swatch.item()->name());
    char slashed[256] = "Copper/Tin";
    // A slash doesn't make the rename fail, but it may not remain in the resulting name.
    EXPECT_TRUE(swatch.rename(slashed));
    EXPECT_EQ(std::string::npos, std::string(swatch.name()).find('/'));
    DimenMaterialStyle loose(&scene);
    char free[256] = "Nickel";
    // A free name is of no use here: the swatch has no item to rename.
    EXPECT_FALSE(loose.rename(free));
}

TEST_F(SwatchTest, DamagedBlocksAreErrors)
{
    Material("Gold", 0.5f);
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"unknown name", "Name \"Silver\"\n"},
        {"wrong begin tag", "begin ObjectX\n"},
        {"foreign end tag", "end DimenObjectStyle\n"},
    };
    for (const Case& c : cases) {
        // Each text is read by a fresh swatch. Only Gold exists in the scene, so Silver can't be
        // found, and the two tags belong to other types.
        DimenMaterialStyle swatch(&scene);
        EXPECT_EQ(-1, dmxtest::ReadBlockText(&swatch, c.text)) << c.what;
        EXPECT_EQ(nullptr, swatch.item()) << c.what;
    }
}

TEST_F(SwatchTest, ANameLineHandsTheSwatchToItsGrid)
{
    SwatchGrid<DimenMaterialStyle> grid(5);
    DimenMaterialStyle* listed = new DimenMaterialStyle(&scene, Material("Gold", 0.5f), 1);
    grid.place(listed, 0, 2);
    Material("Silver", 0.2f);
    // A swatch of another item joins the grid at the first free cell.
    DimenMaterialStyle* silver = new DimenMaterialStyle(&scene);
    // The placer has to be set before reading, because the "Name" line is what hands the swatch to
    // the grid.
    silver->setPlacer(&grid);
    ASSERT_EQ(0, dmxtest::ReadBlockText(silver, "Name \"Silver\"\nend DimenMaterialStyle\n"));
    EXPECT_TRUE(silver->listedByName());
    EXPECT_TRUE(grid.lists(silver));
    // The listed swatch sits in column 2 of row 0, so the first free cell is column 0.
    EXPECT_EQ(0, silver->binColumn());
    // A swatch of a listed item is not listed; its reader deletes it.
    DimenMaterialStyle* gold = new DimenMaterialStyle(&scene);
    gold->setPlacer(&grid);
    ASSERT_EQ(0, dmxtest::ReadBlockText(gold, "Name \"Gold\"\nend DimenMaterialStyle\n"));
    EXPECT_FALSE(gold->listedByName());
    EXPECT_FALSE(grid.lists(gold));
    // The grid didn't take this duplicate, so it still belongs to the test; the other two stay
    // with the grid.
    delete gold;
    EXPECT_EQ(2, grid.count());
    EXPECT_EQ(2, listed->binColumn());
    EXPECT_TRUE(listed->item()->isBuiltIn());
}

TEST_F(SwatchTest, KindsCopyTheirItemAndSource)
{
    LightX* light = new LightX(&scene, "Key");
    DimenLightStyle lightSwatch(&scene, light, 1);
    EXPECT_EQ(light, lightSwatch.item());
    // Making the swatch marks its light as built-in, and the swatch uses the light itself, not a
    // copy.
    EXPECT_TRUE(light->isBuiltIn());
    std::vector<std::string> lines = Lines(dmxtest::WriteBlockText(&lightSwatch));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("name \"Light Swatch\"", lines[2]);

    SceneX other("other");
    DimenLightStyle copy(&other, &lightSwatch, "", 1);
    ASSERT_NE(nullptr, copy.item());
    // The copied swatch gets an item of its own in the scene it was made for, instead of pointing
    // into the source's scene.
    EXPECT_EQ(&other, copy.item()->owner());
    EXPECT_EQ(0u, std::string(copy.name()).find("New Light."));

    DimenLightingStyle lighting(&scene, &scene);
    ASSERT_NE(nullptr, lighting.scene());
    // The source scene holds just the light Key at this point, so the swatch's scene has to count
    // one.
    EXPECT_EQ(1, lighting.scene()->lightCount());
    lighting.setDescription("Warm key");
    std::string text = dmxtest::WriteBlockText(&lighting);
    EXPECT_NE(std::string::npos, text.find("Description \"Warm key\""));
    // Without a source scene there is nothing to write, and write reports -1 as it does for a
    // swatch with no item.
    DimenLightingStyle empty(&scene, nullptr);
    int result = 0;
    dmxtest::WrittenText(&empty, [&](SceneFileStream& s) { result = empty.write(&s); });
    EXPECT_EQ(-1, result);
}

}  // namespace
