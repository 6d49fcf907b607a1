// The preset record: its block written and read back (quoted names, the
// thumbnail as binary or text JPEG by the save mode, the nested content),
// nothing written without thumbnail or content, and damaged blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Registry.h"
#include "document/DimenPresetStyle.h"
#include "materials/ImageFile.h"
#include "scene/SceneStream.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "toolkit/qrBitmap.h"

namespace {

// A content record with one value, counting its deletions.
class ValueRecord : public SceneRecord {
public:
    // The counter may stay null, and then deletions go uncounted. A counter passed in has to
    // outlive the record, because the destructor writes through the pointer.
    explicit ValueRecord(int* deletions = nullptr) : deletions_(deletions)
    {
        RegisterKeywordsOnce(this, &ValueRecord::registerKeywords);
    }
    ~ValueRecord() override
    {
        if (deletions_)
            ++*deletions_;
    }
    // Writes the value line alone. The round trip below still finds "begin ValueRecord" in the
    // text, so the lines that frame the block are added outside this method.
    int write(SceneStream* stream) override
    {
        stream->formatLine("Value %d\n", value);
        return stream->writeLine();
    }
    Registry* keywordTable() override
    {
        // One static table serves every ValueRecord, so the handlers registered in it capture
        // nothing and take the record to fill from their second argument.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "ValueRecord"; }

    // Starts at 0, so the 42 found after a round trip can only have come from the block that was
    // read.
    int value = 0;

private:
    void registerKeywords()
    {
        registerKeyword("Value", [](SceneStream* s, SceneRecord* r) {
            return s->readInt(&static_cast<ValueRecord*>(r)->value);
        });
        // The tag after "end" must equal this record's own tag. On a mismatch the handler returns
        // kSceneBad before the pop, leaving the command stack as it was.
        registerKeyword("end", [](SceneStream* s, SceneRecord* r) {
            char tag[65];
            if (s->readToken(tag, sizeof tag) != kSceneOk || std::string(tag) != r->typeTag())
                return kSceneBad;
            s->popCommandStack();
            return kSceneOk;
        });
    }

    int* deletions_;
};

// Makes a solid red bitmap, easy to recognise after JPEG compression. The tests hand it to
// setThumbnail and never delete it themselves.
qrBitmap* RedBitmap(int width, int height)
{
    qrBitmap* b = new qrBitmap(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = b->pixelAddress(x, y);
            // A 24-bit pixel is stored blue, green, red, so the 255 belongs in the third byte.
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
        }
    return b;
}

// Drops blank lines so that the header lines of a written block sit at fixed indexes. The
// thumbnail's payload can add lines of its own, which is why the round trip indexes the first four
// lines and then goes straight to the last.
std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : dmxtest::TrimmedLines(text))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

class PresetStyleTest : public ::testing::Test {
protected:
    void SetUp() override { SetMacOriginFile(false); }
    // The save mode is global and the round trip ends in mode 1. Putting it back to 0 keeps that
    // from reaching the next test.
    void TearDown() override { SetSaveMode(0); }
};

// In both save modes: the name with its quotes escaped, the JPEG key of the
// mode, the content block; read back into a fresh preset unchanged.
TEST_F(PresetStyleTest, BlockRoundTripsInBothSaveModes)
{
    const char* name = "Warm \"gold\" light";
    for (int mode : {0, 1}) {
        SetSaveMode(mode);
        ValueRecord* content = new ValueRecord;
        content->value = 42;
        DimenPresetStyle preset(name, content);
        preset.setThumbnail(RedBitmap(20, 12));
        std::string text = dmxtest::WriteBlockText(&preset);
        std::vector<std::string> lines = NonEmptyLines(text);
        ASSERT_GE(lines.size(), 3u) << mode;
        EXPECT_EQ("begin DimenPresetStyle", lines[0]);
        EXPECT_EQ("Name \"Warm \\\"gold\\\" light\"", lines[1]);
        EXPECT_EQ("ThumbnailSize 20 12", lines[2]);
        EXPECT_EQ(mode == 0 ? "JPEGBinaryThumbnail" : "JPEGThumbnail", lines[3]);
        EXPECT_NE(std::string::npos, text.find("begin ValueRecord"));
        EXPECT_EQ("end DimenPresetStyle", lines.back());

        // The reader is entered at the block's first field.
        std::string body = text.substr(text.find('\n') + 1);
        // The fresh preset has an empty name, no thumbnail and a content value of 0, all different
        // from what the block holds, so each match below shows that the field was really read.
        DimenPresetStyle back("", new ValueRecord);
        // Starts at -1, so the 0 expected afterwards must have been set by the read: the block's
        // end closed what was open.
        int depth = -1;
        ASSERT_EQ(0, dmxtest::ReadBlockText(&back, body, &depth)) << mode;
        EXPECT_EQ(0, depth);
        EXPECT_STREQ(name, back.name());
        EXPECT_EQ(42, static_cast<ValueRecord*>(back.content())->value);
        ASSERT_NE(nullptr, back.thumbnail()) << mode;
        EXPECT_EQ(20, back.thumbnail()->width());
        EXPECT_EQ(12, back.thumbnail()->height());
        // Samples the middle of the 20 by 12 picture. JPEG is lossy, so the red is checked against
        // limits, above 240 and below 16, rather than for exactly 255 and 0.
        const std::uint8_t* p = back.thumbnail()->pixelAddress(10, 6);
        EXPECT_GT(p[2], 240);
        EXPECT_LT(p[0], 16);
    }
}

TEST_F(PresetStyleTest, WithoutThumbnailOrContentNothingIsWritten)
{
    // Each of the two presets lacks exactly one part: this one has content but no thumbnail, the
    // next a thumbnail but no content. Either lack alone must stop the write.
    DimenPresetStyle noThumbnail("a", new ValueRecord);
    DimenPresetStyle noContent("b", static_cast<ValueRecord*>(nullptr));
    noContent.setThumbnail(RedBitmap(4, 4));
    for (DimenPresetStyle* preset : {&noThumbnail, &noContent}) {
        // Set to 0 so that the -1 can only come from write, which is called directly here to catch
        // its return value.
        int result = 0;
        std::string text = dmxtest::WrittenText(preset, [&](SceneFileStream& s) { result = preset->write(&s); });
        EXPECT_EQ(-1, result) << preset->name();
        EXPECT_EQ("", text) << preset->name();
    }
}

TEST_F(PresetStyleTest, TheContentAndEachThumbnailAreDeletedOnce)
{
    int deletions = 0;
    {
        // The inner scope runs the preset's destructor before the final count. Inside it the count
        // is still 0, so reading a block does not delete the content; afterwards it is 1.
        DimenPresetStyle preset("p", new ValueRecord(&deletions));
        // A second size line replaces the first bitmap (the sanitizer run
        // would report a leak or a double delete).
        ASSERT_EQ(0,
                  dmxtest::ReadBlockText(&preset, "ThumbnailSize 8 8\nThumbnailSize 3 5\nend DimenPresetStyle\n"));
        ASSERT_NE(nullptr, preset.thumbnail());
        EXPECT_EQ(3, preset.thumbnail()->width());
        EXPECT_EQ(5, preset.thumbnail()->height());
        EXPECT_EQ(0, deletions);
    }
    EXPECT_EQ(1, deletions);
}

// Damaged blocks: each result, and whether the "Name" line after the damage
// is still read as a keyword (payloads read over, never taken for keys).
TEST_F(PresetStyleTest, DamagedBlocksFailCleanly)
{
    const std::string longName(400, 'n');
    // The result is that of the whole read. Several kinds of damage still give 0: the picture is
    // given up and the reader goes on with the block.
    struct Case {
        const char* what;
        std::string lines;
        bool withContent;
        int result;
        bool nameRead;
    } cases[] = {
        {"begin without content", "begin ValueRecord\n", false, -1, false},
        {"begin of another tag", "begin SceneX\n", true, -1, false},
        {"end of another tag", "end ValueRecord\n", true, -1, false},
        {"oversized size, jpeg read over", "ThumbnailSize 5000 2\nJPEGBinaryThumbnail\n12\nbegin SceneX\n\n", true,
         0, true},
        {"jpeg without size", "JPEGThumbnail\n4\n  abcd\n", true, 0, true},
        {"damaged jpeg", "ThumbnailSize 8 8\nJPEGBinaryThumbnail\n9\nend Value\n", true, 0, true},
        {"rows of a refused size", "ThumbnailSize 2000 2000\nBinaryThumbnail\n", true, -1, false},
        {"jpeg count past the end", "ThumbnailSize 8 8\nJPEGBinaryThumbnail\n900\nxx", true, 0, false},
    };
    for (const Case& c : cases) {
        DimenPresetStyle preset("old", c.withContent ? new ValueRecord : nullptr);
        // The appended name line shows where reading resumed. In the oversized case the 12 payload
        // bytes spell "begin SceneX", which would fail with -1 if taken as a keyword. With a count
        // of 900 only 35 characters are left, so the payload swallows the name line too.
        int result = dmxtest::ReadBlockText(&preset, c.lines + "Name \"Gold\"\nend DimenPresetStyle\n");
        EXPECT_EQ(c.result, result) << c.what;
        if (c.nameRead) {
            EXPECT_STREQ("Gold", preset.name()) << c.what;
        }
        // A damaged or refused picture must leave no thumbnail behind, even where the read as a
        // whole succeeds.
        if (c.result == 0) {
            EXPECT_EQ(nullptr, preset.thumbnail()) << c.what;
        }
    }
    DimenPresetStyle preset("old", new ValueRecord);
    ASSERT_EQ(0, dmxtest::ReadBlockText(&preset, "Name \"" + longName + "\"\nend DimenPresetStyle\n"));
    // A name of 400 characters is cut to its first 255, and the read still succeeds.
    EXPECT_EQ(longName.substr(0, 255), preset.name());
}

}  // namespace
