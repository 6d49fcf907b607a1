// Keyword text streams: token syntax, chunks, numbers, the handle, string-list
// and stdio streams, and the writers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestItems.h"
#include "core/NumberText.h"
#include "platform/hostsdk/hostsdk.h"
#include "scene/SceneHandleStream.h"
#include "scene/SceneLineStreams.h"

using namespace scenetest;

namespace {

// A record that only serves as the root of a stream.
class RootRecord : public SceneRecord {
public:
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "TestRoot"; }
};

struct Tokens {
    std::vector<std::string> tokens;
    int last = 0;  // the result that ended the reading
};

Tokens ReadAllTokens(SceneStream& stream, int capacity = 256)
{
    Tokens out;
    std::vector<char> buffer(capacity);
    for (int guard = 0; guard < 100000; ++guard) {
        int result = stream.readToken(buffer.data(), capacity);
        if (result != 0) {
            out.last = result;
            break;
        }
        out.tokens.push_back(buffer.data());
    }
    return out;
}

Tokens FileTokens(const std::string& text, int capacity = 256)
{
    std::string path = UniqueTempPath("tokens.txt");
    WriteFileText(path, text);
    RootRecord root;
    SceneFileStream stream(&root);
    EXPECT_EQ(0, stream.openInput(path.c_str()));
    Tokens out = ReadAllTokens(stream, capacity);
    unlink(path.c_str());
    return out;
}

PF_Handle HandleWithText(const std::string& text)
{
    PF_Handle handle = HostNewHandle(static_cast<int>(text.size()));
    void* data = HostLockHandle(handle);
    memcpy(data, text.data(), text.size());
    HostUnlockHandle(handle);
    return handle;
}

std::string HandleText(PF_Handle handle)
{
    const char* data = static_cast<const char*>(HostLockHandle(handle));
    std::string text(data, HostHandleSize(handle));
    HostUnlockHandle(handle);
    return text;
}

}  // namespace

TEST(SceneFileStreamTokens, TokenSyntax)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
        int last;
    } cases[] = {
        {"\"a\\\"b\" next\n", {"a\"b", "next"}, -3},         // the only escape
        {"\"C:\\maps\\x\"\n", {"C:\\maps\\x"}, -3},          // other backslashes stay
        {"abc\n#tail without line feed", {"abc"}, -3},       // comment to the end
        {"a#b c\n", {"a#b", "c"}, -3},                       // '#' inside a token
        {"\"quoted\"letters\n", {"quoted", "letters"}, -3},  // quote then letters
        {"\"\" next\n", {"", "next"}, -3},                   // empty token
        {"\"two\nlines\"\n", {"two\nlines"}, -3},            // quoted across lines
        {"# one\n  # two\r\nx\r\ny", {"x", "y"}, -3},        // comments, CR LF, no final LF
        {"\"unterminated", {}, -3},                          // runs to the end
        {"", {}, -3},
    };
    for (const Case& c : cases) {
        Tokens got = FileTokens(c.text);
        EXPECT_EQ(c.tokens, got.tokens) << c.text;
        EXPECT_EQ(c.last, got.last) << c.text;
    }
}

TEST(SceneFileStreamTokens, TokensAcrossChunkBoundaries)
{
    // A plain token over the boundary at 49,999 bytes.
    std::string plain(49995, ' ');
    plain += "abcdefghij tail\n";
    Tokens got = FileTokens(plain);
    EXPECT_EQ((std::vector<std::string>{"abcdefghij", "tail"}), got.tokens);

    // A backslash ends the first chunk, its double quote begins the next.
    std::string quoted(49990, ' ');
    quoted += "\"abcdefg\\\"hij\" z\n";
    ASSERT_EQ('\\', quoted[49998]);
    got = FileTokens(quoted);
    EXPECT_EQ((std::vector<std::string>{"abcdefg\"hij", "z"}), got.tokens);

    // A comment over the boundary.
    std::string comment(49990, ' ');
    comment += "# a comment that crosses\nafter\n";
    got = FileTokens(comment);
    EXPECT_EQ((std::vector<std::string>{"after"}), got.tokens);
}

TEST(SceneFileStreamTokens, ControlAndHighBytesStayInTokens)
{
    // Random tokens of every length over bytes that lie next to the
    // separators (NUL, other control characters, '!', bytes from 0x80),
    // between random runs of separators, over several chunks (quotes and
    // comments are other tests' subject).
    std::mt19937 rng(23);
    const std::string separators = " \t\r\n";
    std::string inside = "!AZaz09.-~";
    for (int c = 0; c < 32; ++c) {
        if (separators.find(static_cast<char>(c)) == std::string::npos)
            inside.push_back(static_cast<char>(c));
    }
    for (int c : {0x7f, 0x80, 0xa0, 0xa1, 0xdf, 0xfa, 0xff})
        inside.push_back(static_cast<char>(c));
    std::string text;
    std::vector<std::string> expected;
    while (text.size() < 130000) {
        std::string token;
        const int length = 1 + static_cast<int>(rng() % 20);
        for (int i = 0; i < length; ++i)
            token.push_back(inside[rng() % inside.size()]);
        text += token;
        // What the reader shows: the token up to a NUL in it.
        expected.push_back(token.substr(0, token.find('\0')));
        const int gap = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < gap; ++i)
            text.push_back(separators[rng() % separators.size()]);
    }
    Tokens got = FileTokens(text);
    EXPECT_EQ(expected, got.tokens);
    EXPECT_EQ(-3, got.last);
}

TEST(SceneFileStreamTokens, LongTokensAreCut)
{
    Tokens got = FileTokens("abcdefghij next\n", 5);
    EXPECT_EQ((std::vector<std::string>{"abcd", "next"}), got.tokens);

    // Beyond the token buffer the characters are dropped; the next token is whole.
    std::string huge(5000, 'x');
    got = FileTokens(huge + " after\n", 8192);
    ASSERT_EQ(2u, got.tokens.size());
    EXPECT_LE(got.tokens[0].size(), 1024u);
    EXPECT_GT(got.tokens[0].size(), 1000u);
    EXPECT_EQ("after", got.tokens[1]);
}

TEST(SceneFileStreamTokens, ByteCounterAndRawReads)
{
    std::string path = UniqueTempPath("raw.txt");
    WriteFileText(path, "ab cd\n\nRAW");
    RootRecord root;
    SceneFileStream stream(&root);
    EXPECT_EQ(-1, stream.position());
    ASSERT_EQ(0, stream.openInput(path.c_str()));
    EXPECT_EQ(path, stream.inputPath());
    ASSERT_EQ(0, stream.markPosition());
    char token[16];
    ASSERT_EQ(0, stream.readToken(token, sizeof token));
    ASSERT_EQ(0, stream.readToken(token, sizeof token));
    EXPECT_STREQ("cd", token);
    EXPECT_EQ(6, stream.position());
    // The raw reader of the same File continues right after the text.
    ASSERT_EQ(0, stream.syncInputPosition());
    char raw[4] = {0};
    EXPECT_EQ(3, stream.input()->read(raw, 3));
    EXPECT_STREQ("RAW", raw);
    unlink(path.c_str());
}

TEST(SceneFileStreamTokens, NumbersReadInPlaceAsFromACopiedToken)
{
    // Every number the file stream parses where it lies must be what the
    // token, copied out and cut to 255 characters, parses to: across chunk
    // boundaries, quoted, over-long, with a NUL inside and at the very end.
    std::string text = "1 -2.5 +0.125 1e3 0x10 .5 5. - . 12abc \"3.25\" nan -0.0\n";
    text += std::string(300, '0') + "1.5 ";                          // cut to zeros
    text += "0." + std::string(40, '0') + "1 ";                      // long but whole
    text += std::string(2000, '7') + " ";                            // beyond the token buffer
    text += std::string("4.5\0009 ", 6) + "123456789012345678901 ";  // a NUL; too many digits
    text += std::string(49999 - text.size() % 49999 - 4, ' ') + "98.7654321 1.25";
    std::string path = UniqueTempPath("numbers.txt");
    WriteFileText(path, text);
    RootRecord inPlaceRoot, copiedRoot;
    SceneFileStream inPlace(&inPlaceRoot), copied(&copiedRoot);
    ASSERT_EQ(0, inPlace.openInput(path.c_str()));
    ASSERT_EQ(0, copied.openInput(path.c_str()));
    int numbers = 0;
    for (;;) {
        char token[256];
        int tokenResult = copied.readToken(token, sizeof token);
        double expected = 0.5, got = 0.5;
        bool parsed = tokenResult == 0 && ParseDouble(token, &expected);
        int result = inPlace.readDouble(&got);
        ASSERT_EQ(parsed ? 0 : -1, result) << "token " << numbers << " '" << token << "'";
        if (tokenResult != 0)
            break;
        if (parsed && !std::isnan(expected)) {
            ASSERT_EQ(0, std::memcmp(&expected, &got, sizeof got)) << "'" << token << "'";
        }
        EXPECT_EQ(copied.position(), inPlace.position());
        ++numbers;
    }
    EXPECT_EQ(20, numbers);
    unlink(path.c_str());
}

TEST(SceneStreamNumbers, Readers)
{
    struct IntCase {
        const char* token;
        int result;
        int value;
    } ints[] = {{"on", 0, 1}, {"off", 0, 0}, {"12", 0, 12}, {"12abc", 0, 12}, {"abc", -1, 77}, {"On", -1, 77}};
    for (const IntCase& c : ints) {
        std::string path = UniqueTempPath("int.txt");
        WriteFileText(path, std::string(c.token) + "\n");
        RootRecord root;
        SceneFileStream stream(&root);
        ASSERT_EQ(0, stream.openInput(path.c_str()));
        int value = 77;
        EXPECT_EQ(c.result, stream.readInt(&value)) << c.token;
        EXPECT_EQ(c.value, value) << c.token;
        unlink(path.c_str());
    }

    std::string path = UniqueTempPath("floats.txt");
    WriteFileText(path, "1 2.5 -3 4\n1.5 2x 7\n4294967295 3\n");
    RootRecord root;
    SceneFileStream stream(&root);
    ASSERT_EQ(0, stream.openInput(path.c_str()));
    float f[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, stream.readFloats(f, 3));
    EXPECT_FLOAT_EQ(-3.0f, f[2]);
    char token[16];
    ASSERT_EQ(0, stream.readToken(token, sizeof token));
    EXPECT_STREQ("4", token);  // left for the next command
    double d[3] = {0, 0, 0};
    EXPECT_EQ(0, stream.readDouble3(d));
    EXPECT_DOUBLE_EQ(2.0, d[1]);
    uint32_t u = 0;
    EXPECT_EQ(0, stream.readULong(&u));
    EXPECT_EQ(4294967295u, u);
    double two[2];
    EXPECT_EQ(-1, stream.readDouble2(two));  // the input ends after one number
    EXPECT_DOUBLE_EQ(3.0, two[0]);
    unlink(path.c_str());
}

TEST(SceneHandleStream, ReadsLinesAndStopsAtTheEndMarker)
{
    RootRecord root;
    PF_Handle handle = HandleWithText(
        "\n\nname \"a\\\"b\" # comment\n  \"open quote\nnext\n**EndOfStream**\nlater lines\n");
    {
        SceneHandleStream stream(&root);
        stream.attachInput(handle, 0);
        EXPECT_TRUE(stream.hasInput());
        Tokens got = ReadAllTokens(stream);
        EXPECT_EQ((std::vector<std::string>{"name", "a\"b", "open quote", "next"}), got.tokens);
        EXPECT_EQ(-3, got.last);
        EXPECT_FALSE(stream.hasInput());
    }
    HostDisposeHandle(handle);

    // A handle shorter than its text: reading stops at the handle's end.
    handle = HandleWithText("abc def");
    HostResizeHandle(5, &handle);
    {
        SceneHandleStream shorter(&root);
        shorter.attachInput(handle, 0);
        Tokens got = ReadAllTokens(shorter);
        EXPECT_EQ((std::vector<std::string>{"abc", "d"}), got.tokens);
    }
    HostDisposeHandle(handle);

    // Long lines are split at 49,999 bytes.
    std::string line(49999, 'q');
    handle = HandleWithText(line + "r tail\n");
    {
        SceneHandleStream split(&root);
        split.attachInput(handle, 0);
        Tokens got = ReadAllTokens(split, 60000);
        ASSERT_EQ(3u, got.tokens.size());
        EXPECT_EQ(49999u, got.tokens[0].size());
        EXPECT_EQ("r", got.tokens[1]);
    }
    HostDisposeHandle(handle);
}

TEST(SceneHandleStream, WritesGrowAndEndWithMarker)
{
    PF_Handle handle = HostNewHandle(12);
    {
        RootRecord root;
        SceneHandleStream stream(&root);
        stream.attachOutput(handle, 4);
        for (int i = 0; i < 20; ++i) {
            if (i % 2) {
                stream.formatLine("line %d\n", i);
                stream.writeLine();
            } else {
                std::string line = "line " + std::to_string(i) + "\n";
                memcpy(stream.lineSlot(), line.data(), line.size());
                stream.writeSlotLine(static_cast<int>(line.size()));
            }
        }
        stream.endStream();
        EXPECT_EQ(0, static_cast<const char*>(HostLockHandle(handle))[stream.bytesUsed()]);
        HostUnlockHandle(handle);
    }
    std::string text = HandleText(handle);
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += " line " + std::to_string(i) + "\n\n";
    expected += " **EndOfStream**\n";
    EXPECT_EQ(expected, text.substr(4, text.size() - 5));
    EXPECT_EQ('\0', text.back());
    HostDisposeHandle(handle);
}

// A writer of its own opens the line buffer: the line it leaves there is written as it left it,
// longer or shorter than the line the stream kept before, and text written on from the kept
// line's end follows it; reading the line changes nothing.
TEST(SceneHandleStream, LinesLeftInTheOpenedBufferAreWrittenAsLeft)
{
    PF_Handle handle = HostNewHandle(12);
    {
        RootRecord root;
        SceneHandleStream stream(&root);
        stream.attachOutput(handle, 0);
        stream.formatLine("%s", "kept");
        strcpy(stream.openLine().begin, "longer than the line kept");
        stream.writeLine();
        stream.formatLine("%s", "a long kept line of text");
        strcpy(stream.openLine().begin, "short");
        stream.writeLine();
        stream.formatLine("Key ");
        const SceneStream::LineSpace space = stream.openLine();
        EXPECT_EQ(space.begin + 4, space.end);
        strcpy(space.end, "value");
        EXPECT_EQ(9, stream.lineLength());
        stream.writeLine();
        stream.formatLine("x");
        EXPECT_STREQ("x", stream.lineText());
        EXPECT_EQ(1, stream.lineLength());
        stream.writeLine();
        stream.endStream();
    }
    const std::string text = HandleText(handle);
    EXPECT_EQ(" longer than the line kept\n short\n Key value\n x\n **EndOfStream**\n",
              text.substr(0, text.size() - 1));
    HostDisposeHandle(handle);
}

TEST(SceneHandleStream, GrowthFailuresThrow)
{
    RootRecord root;
    PF_Handle handle = HostNewHandle(8);
    {
        SceneHandleStream stream(&root);
        stream.attachOutput(handle, 0);
        stream.formatLine("%s", "longer than eight bytes");
        HostFailNextResizes(1);
        EXPECT_THROW(stream.writeLine(), std::bad_alloc);
        HostFailNextResizes(0);
    }
    HostDisposeHandle(handle);
    handle = HostNewHandle(8);
    {
        // No room after the offset: a growth step of 0.
        SceneHandleStream stream(&root);
        stream.attachOutput(handle, HostHandleSize(handle));
        stream.formatLine("x");
        EXPECT_THROW(stream.writeLine(), std::bad_alloc);
    }
    HostDisposeHandle(handle);
}

TEST(SceneStringListStream, ReadsTablesWithoutEscapes)
{
    const char* table[] = {"name \"a\\\"b c\" # rest", "", "after the end", nullptr};
    RootRecord root;
    SceneStringListStream stream(&root);
    ASSERT_EQ(0, stream.attachList(table));
    Tokens got = ReadAllTokens(stream);
    // The token ends at the escaped quote; the rest up to a separator follows.
    EXPECT_EQ((std::vector<std::string>{"name", "a\\", "b", "c\""}), got.tokens);
    EXPECT_FALSE(stream.hasInput());

    const char* dropped[] = {"\"unterminated quote here", "x", nullptr};
    ASSERT_EQ(0, stream.attachList(dropped));
    got = ReadAllTokens(stream);
    EXPECT_EQ((std::vector<std::string>{"x"}), got.tokens);

    const char* none[] = {nullptr};
    EXPECT_EQ(-1, stream.attachList(none));
    EXPECT_FALSE(stream.hasInput());
}

TEST(SceneStringListStream, WrittenLiteralsRestoreTheLines)
{
    const char* lines[] = {"name \"Cube\"", "file \"C:\\maps\\wood.tga\"", "plain words"};
    std::string path = UniqueTempPath("literals.txt");
    {
        RootRecord root;
        SceneStringListStream stream(&root);
        ASSERT_EQ(0, stream.openOutput(path.c_str()));
        for (const char* line : lines) {
            stream.formatLine("%s\n", line);
            stream.writeLine();
        }
    }
    std::string text = ReadFileText(path);
    // Read each written line back as a string literal.
    std::vector<std::string> restored;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ASSERT_EQ(" \"", line.substr(0, 2));
        ASSERT_EQ("\",", line.substr(line.size() - 2));
        std::string body = line.substr(2, line.size() - 4), value;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 1 < body.size())
                ++i;
            value += body[i];
        }
        restored.push_back(value);
    }
    EXPECT_EQ((std::vector<std::string>(std::begin(lines), std::end(lines))), restored);
    unlink(path.c_str());
}

TEST(SceneStdioStream, ReadsAndWritesPlainLines)
{
    std::string in = UniqueTempPath("stdio-in.txt"), out = UniqueTempPath("stdio-out.txt");
    WriteFileText(in, "alpha \"b c\" # comment\n\"dropped\n  beta\n");
    {
        RootRecord root;
        SceneStdioStream stream(&root);
        ASSERT_EQ(0, stream.openInput(in.c_str()));
        ASSERT_EQ(0, stream.openOutput(out.c_str()));
        Tokens got = ReadAllTokens(stream);
        EXPECT_EQ((std::vector<std::string>{"alpha", "b c", "beta"}), got.tokens);
        EXPECT_FALSE(stream.hasInput());
        stream.formatLine("x\n");
        stream.writeLine();
        EXPECT_EQ(-1, stream.openInput("/nonexistent/file"));
    }
    EXPECT_EQ(" x\n", ReadFileText(out));
    unlink(in.c_str());
    unlink(out.c_str());
}

TEST(SceneStreamWriting, HexLinesAndBounds)
{
    RootRecord root;
    SceneFileStream stream(&root);
    const unsigned char bytes[] = {0x0f, 0xa0, 0x00, 0xff};
    EXPECT_EQ(0, stream.writeHex(bytes, 4));
    EXPECT_STREQ("0fa000ff", stream.lineText());
    std::vector<unsigned char> big(25000, 1);
    EXPECT_EQ(-1, stream.writeHex(big.data(), 25000));
    EXPECT_STREQ("0fa000ff", stream.lineText());

    // An over-long line is cut, never overrun.
    std::string huge(60000, 'z');
    int length = stream.formatLine("name \"%s\"\n", huge.c_str());
    EXPECT_EQ(kSceneLineCapacity - 1, length);
    const SceneStream::LineSpace space = stream.openLine();
    EXPECT_EQ(space.begin, stream.lineText());
    EXPECT_EQ(space.begin + length, space.end);
    // The length is found at every offset within a word and at the capacity,
    // also when the buffer holds no zero at all.
    char* line = stream.openLine().begin;
    memset(line, 'q', kSceneLineCapacity);
    EXPECT_EQ(kSceneLineCapacity - 1, stream.lineLength());
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, kSceneLineCapacity - 9, kSceneLineCapacity - 2}) {
        line[n] = 0;
        EXPECT_EQ(n, stream.lineLength());
        line[n] = n % 2 ? '\x80' : '\x01';  // bytes near the zero test's edges
    }

    // Without an output the writers refuse.
    EXPECT_EQ(-1, stream.writeLine());
    EXPECT_FALSE(stream.hasOutput());
}

TEST(SceneStreamCommands, EmptyStackAndDepthCap)
{
    RootRecord root;
    SceneFileStream stream(&root);
    EXPECT_EQ(1, stream.depth());
    stream.popCommandStack();
    stream.popCommandStack();
    EXPECT_EQ(0, stream.depth());
    EXPECT_EQ(-1, stream.processNextCommand());
    EXPECT_STREQ("Error processing command stack while loading scene.", SceneErrorText());

    for (int i = 0; i < 100; ++i)
        stream.pushCommandStack(&root);
    EXPECT_EQ(kMaxCommandDepth, stream.depth());
    EXPECT_TRUE(stream.commandStackFull());
}

// A record whose keywords answer as their names say: "ok", "bad", "begin"
// (pushes a record of the same kind), "end" (pops it).
class BlockRecord : public SceneRecord {
public:
    BlockRecord()
    {
        registerKeyword("ok", [](SceneStream*, SceneRecord*) { return kSceneOk; });
        registerKeyword("bad", [](SceneStream*, SceneRecord*) { return kSceneBad; });
        registerKeyword("begin", [](SceneStream* s, SceneRecord*) { return s->pushCommandStack(&Inner()); });
        registerKeyword("end", [](SceneStream* s, SceneRecord*) {
            s->popCommandStack();
            return kSceneOk;
        });
    }
    static BlockRecord& Inner()
    {
        static BlockRecord inner;
        return inner;
    }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "TestBlock"; }
};

// Keeps what readBlock reported.
class Recorder : public SceneReadWatcher {
public:
    explicit Recorder(bool readOn) : readOn_(readOn) {}
    void beforeCommand(int number) override { numbers.push_back(number); }
    void afterCommand(int result) override { results.push_back(result); }
    bool readsOnAfterFailure() const override { return readOn_; }
    std::vector<int> numbers, results;

private:
    bool readOn_;
};

TEST(SceneStreamCommands, ReadBlockEndsWithTheBlockTheMarkerTheInputOrAFailure)
{
    struct Case {
        std::vector<const char*> lines;
        bool readOn;
        int result;
        std::vector<int> results;  // of each command, in order
    } cases[] = {
        {{"ok", "end", "ok"}, false, kSceneOk, {kSceneOk, kSceneOk}},               // its "end"
        {{"ok", "**EndOfStream**", "ok"}, false, kSceneOk, {kSceneOk, kSceneEnd}},  // the marker
        {{"ok", "ok"}, false, kSceneOk, {kSceneOk, kSceneOk}},                      // the input
        {{"begin", "ok"}, false, kSceneOk, {kSceneOk, kSceneOk}},                   // a nested block left open
        {{"ok", "bad", "ok"}, false, kSceneBad, {kSceneOk, kSceneBad}},             // the first failure
        {{"ok", "bad", "ok"}, true, kSceneOk, {kSceneOk, kSceneBad, kSceneOk}},     // read on: the last result
        {{"bad", "ok", "bad"}, true, kSceneBad, {kSceneBad, kSceneOk, kSceneBad}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> table = c.lines;
        table.push_back(nullptr);
        BlockRecord root;
        SceneStringListStream stream(&root);
        ASSERT_EQ(0, stream.attachList(table.data()));
        Recorder recorder(c.readOn);
        BlockRecord block;
        EXPECT_EQ(c.result, stream.readBlock(&block, &recorder)) << c.lines.size() << " " << c.readOn;
        EXPECT_EQ(c.results, recorder.results) << c.lines.size() << " " << c.readOn;
        std::vector<int> numbers;
        for (int i = 0; i < static_cast<int>(c.results.size()); ++i)
            numbers.push_back(i);
        EXPECT_EQ(numbers, recorder.numbers);
        EXPECT_EQ(1, stream.depth()) << "the stack is cut back";
        EXPECT_EQ(&root, stream.topRecord());
    }

    // No room for the block: refused, nothing read.
    BlockRecord root;
    SceneStringListStream stream(&root);
    const char* const lines[] = {"ok", nullptr};
    ASSERT_EQ(0, stream.attachList(lines));
    while (!stream.commandStackFull())
        stream.pushCommandStack(&root);
    Recorder recorder(false);
    EXPECT_EQ(kSceneBad, stream.readBlock(&root, &recorder));
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_EQ(kMaxCommandDepth, stream.depth());
}

TEST(SceneFileStreamFiles, OpenFailuresLeaveNoFile)
{
    RootRecord root;
    SceneFileStream stream(&root);
    EXPECT_EQ(-1, stream.openInput("/nonexistent/dir/file.scene"));
    EXPECT_FALSE(stream.hasInput());
    EXPECT_EQ(-1, stream.openOutput("/nonexistent/dir/out.scene"));
    EXPECT_EQ(-1, stream.attachInput(nullptr));
    char token[8];
    EXPECT_EQ(-3, stream.readToken(token, sizeof token));
    double d;
    EXPECT_EQ(-1, stream.readDouble(&d));
}

TEST(SceneFileStreamFiles, BufferedOutputReachesTheFileInOrder)
{
    // Output lines wait in the buffer; a log line is written only after them,
    // and the rest follows when the stream lets its output go.
    std::string out = UniqueTempPath("buffered.scene"), log = UniqueTempPath("buffered.log");
    RootRecord root;
    std::string expected;
    {
        SceneFileStream stream(&root);
        ASSERT_EQ(0, stream.openOutput(out.c_str()));
        ASSERT_EQ(0, stream.openLog(log.c_str()));
        std::string indent(static_cast<size_t>(stream.depth()), ' ');
        for (int i = 0; i < 3000; ++i) {
            stream.formatLine("line %d with some text", i);
            EXPECT_EQ(0, stream.writeLine());
            expected += indent + "line " + std::to_string(i) + " with some text\n";
        }
        EXPECT_LT(ReadFileText(out).size(), expected.size());
        stream.formatLine("logged");
        stream.writeLog();
        EXPECT_TRUE(expected == ReadFileText(out));
        EXPECT_EQ(indent + "logged\n", ReadFileText(log));
        EXPECT_EQ(0, stream.writeBytes("raw", 3));
        expected += "raw";
    }
    EXPECT_TRUE(expected == ReadFileText(out));
    unlink(out.c_str());
    unlink(log.c_str());
}

TEST(SceneFileStreamFiles, LinesOfEveryLengthAndDepthCrossTheBuffer)
{
    // Random line lengths (a few of the longest line) at random depths, over
    // several buffers' worth of text, from the line buffer or written in
    // place: the file holds exactly the lines.
    std::string out = UniqueTempPath("lengths.scene");
    RootRecord root, inner;
    std::mt19937 rng(31);
    std::string expected;
    {
        SceneFileStream stream(&root);
        ASSERT_EQ(0, stream.openOutput(out.c_str()));
        while (expected.size() < 3 * static_cast<size_t>(kSceneWriteBufferBytes)) {
            const int depth = 1 + static_cast<int>(rng() % kMaxCommandDepth);
            while (stream.depth() < depth)
                ASSERT_EQ(0, stream.pushCommandStack(&inner));
            while (stream.depth() > depth)
                stream.popCommandStack();
            const int length = rng() % 50 == 0 ? kSceneLineCapacity - 1 : static_cast<int>(rng() % 120);
            std::string line;
            for (int i = 0; i < length; ++i)
                line.push_back(static_cast<char>('!' + rng() % 90));
            if (rng() % 2) {
                memcpy(stream.openLine().begin, line.c_str(), line.size() + 1);
                ASSERT_EQ(0, stream.writeLine());
            } else {
                // Written in place, where the buffer and the indent allow.
                memcpy(stream.lineSlot(), line.data(), line.size());
                ASSERT_EQ(0, stream.writeSlotLine(static_cast<int>(line.size())));
            }
            expected += std::string(static_cast<size_t>(depth), ' ') + line + "\n";
        }
    }
    EXPECT_TRUE(expected == ReadFileText(out));
    unlink(out.c_str());
}

TEST(SceneFileStreamFiles, AFailedWriteIsReported)
{
    // A device that takes no bytes: the buffered text cannot go, and from the
    // flush on the writers say so.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    RootRecord root;
    SceneFileStream stream(&root);
    ASSERT_EQ(0, stream.openOutput("/dev/full"));
    stream.formatLine("text");
    EXPECT_EQ(0, stream.writeLine());
    EXPECT_EQ(-1, stream.flush());
    EXPECT_EQ(-1, stream.writeLine());
    EXPECT_EQ(-1, stream.writeBytes("x", 1));
}
