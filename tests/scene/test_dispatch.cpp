// Persistent records: keyword dispatch, its messages, block writing and the
// keyword tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "TestItems.h"

using namespace scenetest;

namespace {

// A minimal record with one keyword that reads an integer, one that always fails and the shared
// "end", enough to drive each outcome of dispatch.
class KeywordRecord : public SceneRecord {
public:
    KeywordRecord()
    {
        registerKeyword("value", HandleValue);
        registerKeyword("fail", HandleFail);
        registerKeyword("end", EndHandler);
    }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "KeywordRecord"; }

    int value = 0;

private:
    static int HandleValue(SceneStream* stream, SceneRecord* record)
    {
        // The read result doubles as the handler's result, so a number that cannot be read counts
        // as a failed command. The cast holds because only this class registers the handler.
        return stream->readInt(&static_cast<KeywordRecord*>(record)->value);
    }
    static int HandleFail(SceneStream*, SceneRecord*) { return -1; }
};

// Runs one processCommand of the record over the text.
int ProcessOnce(KeywordRecord& record, const std::string& text)
{
    std::string path = UniqueTempPath("dispatch.txt");
    WriteFileText(path, text);
    SceneFileStream stream(&record);
    // EXPECT is used because ASSERT returns without a value, which a function returning int does
    // not allow.
    EXPECT_EQ(0, stream.openInput(path.c_str()));
    int result = record.processCommand(&stream);
    unlink(path.c_str());
    return result;
}

std::string Format(const char* format, const char* a, const char* b, int n)
{
    char text[512];
    snprintf(text, sizeof text, format, a, b, n);
    return text;
}

}  // namespace

TEST(SceneDispatch, StrayTokensAreSkippedWithOneWarning)
{
    KeywordRecord record;
    // One call skips all three stray tokens and still runs "value 5". The warning names only the
    // first of them, and byte 5 is the position just after "bogus".
    EXPECT_EQ(0, ProcessOnce(record, "bogus 1 2 value 5\n"));
    EXPECT_EQ(5, record.value);
    EXPECT_EQ(Format("Warning: Recovering from scene data error for command <<%s>> for class "
                     "<<%s>> at byte %d.",
                     "bogus", "KeywordRecord", 5),
              SceneErrorText());

    // A handler's failure replaces the warning.
    EXPECT_EQ(-1, ProcessOnce(record, "bogus fail\n"));
    // Byte 10 is the end of "fail": five characters of "bogus", one space and four more.
    EXPECT_EQ(
        Format("Error processing scene command <<%s>> for class <<%s>> at byte %d.", "fail", "KeywordRecord", 10),
        SceneErrorText());

    // The next command starts with an empty text.
    EXPECT_EQ(0, ProcessOnce(record, "value 7\n"));
    EXPECT_STREQ("", SceneErrorText());
}

TEST(SceneDispatch, EndsAndGivingUp)
{
    KeywordRecord record;
    EXPECT_EQ(0, ProcessOnce(record, "   \n# nothing but a comment\n"));
    // The end marker stops the call with its own result, and the "value 1" behind it is not run.
    EXPECT_EQ(-3, ProcessOnce(record, "**EndOfStream**\nvalue 1\n"));

    std::string tokens;
    for (int i = 0; i < 100; ++i)
        tokens += "t" + std::to_string(i) + " ";
    EXPECT_EQ(-1, ProcessOnce(record, tokens + "value 3\n"));
    // The error names the last token tried. The tokens take 10 * 3 + 90 * 4 = 390 bytes with their
    // spaces, so "t99" ends at byte 389.
    EXPECT_EQ(Format("Scene error: unknown command <<%s>> for class <<%s>> at byte %d.", "t99", "KeywordRecord",
                     static_cast<int>(tokens.size()) - 1),
              SceneErrorText());
    EXPECT_EQ(0, record.value);
}

TEST(SceneDispatch, EndWithAnotherTagKeepsTheRecordOnTheStack)
{
    SceneX scene("s");
    std::string path = UniqueTempPath("end.txt");
    WriteFileText(path, "begin Group\nname \"G\"\nend Other\n");
    SceneFileStream stream(&scene);
    ASSERT_EQ(0, stream.openInput(path.c_str()));
    EXPECT_EQ(0, stream.processNextCommand());
    EXPECT_EQ(0, stream.processNextCommand());
    // The third command fails because "Other" is not the tag of the open group, and a failed "end"
    // must not pop the stack.
    EXPECT_EQ(-1, stream.processNextCommand());
    EXPECT_EQ(Format("Error processing scene command <<%s>> for class <<%s>> at byte %d.", "end", "Group",
                     stream.position()),
              SceneErrorText());
    // The two records are the scene that opened the stream and the group still open on it.
    EXPECT_EQ(2, stream.depth());
    EXPECT_STREQ("Group", stream.topRecord()->typeTag());
    unlink(path.c_str());
}

TEST(SceneDispatch, ErrorTextIsCutTo255)
{
    std::string long400(400, 'e');
    SetSceneError(long400.c_str());
    char copy[256];
    GetSceneError(copy);
    EXPECT_EQ(255u, strlen(copy));

    KeywordRecord record;
    // The token fits a 256-byte buffer, but the 56 characters of message before it bring the text
    // to 306, so the cut falls inside the token.
    std::string token(250, 'k');
    EXPECT_EQ(0, ProcessOnce(record, token + " value 1\n"));
    EXPECT_EQ(255u, strlen(SceneErrorText()));
    EXPECT_EQ(0, strncmp(SceneErrorText(), "Warning: Recovering", 19));
}

TEST(SceneDispatch, RecordWithoutFieldsWritesItsTwoBlockLines)
{
    KeywordRecord record;
    KeywordRecord root;
    std::string path = UniqueTempPath("block.txt");
    {
        // The inner scope destroys the stream before the file is read back, so that all output has
        // reached the file.
        SceneFileStream stream(&root);
        ASSERT_EQ(0, stream.openOutput(path.c_str()));
        EXPECT_EQ(0, record.writeBlock(&stream));
        // Back at depth 1, only the root is left: writeBlock() has popped whatever it pushed.
        EXPECT_EQ(1, stream.depth());
    }
    EXPECT_EQ(" begin KeywordRecord\n\n end KeywordRecord\n\n", ReadFileText(path));
    unlink(path.c_str());
}

TEST(SceneDispatch, KeywordTablesKeepOneEntryPerKeyword)
{
    KeywordRecord first;
    Registry* table = first.keywordTable();
    int size = table->size();
    // Taken as a starting value, since the table is static and records of earlier tests in the
    // same process have already raised the count.
    int count = table->find("value")->refCount;
    for (int i = 0; i < 1000; ++i)
        KeywordRecord another;
    EXPECT_EQ(size, table->size());
    // Each of the 1000 records is destroyed at once, yet the count keeps its share: destruction
    // does not lower it.
    EXPECT_EQ(count + 1000, table->find("value")->refCount);
    EXPECT_EQ(3, size);

    // A lookup adds nothing.
    EXPECT_EQ(nullptr, FindKeywordHandler(table, "missing"));
    EXPECT_EQ(size, table->size());
}

TEST(SceneDispatch, EscapedQuotesReadBackUnchanged)
{
    char name[256] = "say \"hi\" twice";
    // Works in place and lengthens the text by one character per quote, here from 14 to 16, so the
    // caller's buffer needs the room.
    SceneRecord::escapeQuotes(name);
    EXPECT_STREQ("say \\\"hi\\\" twice", name);

    std::string path = UniqueTempPath("quotes.txt");
    WriteFileText(path, std::string("\"") + name + "\"\n");
    KeywordRecord root;
    SceneFileStream stream(&root);
    ASSERT_EQ(0, stream.openInput(path.c_str()));
    char token[256];
    ASSERT_EQ(0, stream.readToken(token, sizeof token));
    EXPECT_STREQ("say \"hi\" twice", token);
    unlink(path.c_str());

    // A quote whose two characters would not fit ends the result.
    char full[256];
    // 254 letters and a quote fill the buffer with the terminator. Escaping would need 257 bytes,
    // so the quote is dropped whole rather than leaving a lone backslash.
    memset(full, 'a', 254);
    full[254] = '"';
    full[255] = 0;
    SceneRecord::escapeQuotes(full);
    EXPECT_EQ(254u, strlen(full));
}
