/*
 * Checks file access, byte order helpers, a byte source over memory or a file, and a resizable
 * memory block. The file tests write through one open mode, close, and compare the bytes on disk
 * or read them back through another mode. The byte source tests centre on its single pushed-back
 * byte, which reading a token leaves behind and which read, tell, seek and more must all take into
 * account. Failures are expected as return values, except that a byte source built from a null
 * pointer throws.
 */
#include "core/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

// Asks the system directly, so the answer does not depend on the class under test. It is true for
// folders as well.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(File, OpenModes)
{
    dmxtest::TempFolder temp;
    FilePath missing(temp.file("missing.txt").c_str());
    File f(&missing);
    // Failure codes differ by mode: append answers -1, the other three answer 1. Success is 0 for
    // all four, so compare with 0 rather than test the sign.
    EXPECT_EQ(f.openAppend(0), -1);
    EXPECT_FALSE(Exists(missing.cStr())) << "append must never create";
    EXPECT_EQ(f.openRead(512000), 1);
    // With nothing open, size gives 0, just as for an empty file; only tell tells the two apart.
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.tell(), -1);

    EXPECT_EQ(f.openReadWrite(0, 0, 0), 0);
    EXPECT_TRUE(Exists(missing.cStr()));
    EXPECT_EQ(f.write("hello", 5), 5);
    f.close();
    EXPECT_EQ(f.openAppend(0), 0);
    EXPECT_EQ(f.write(" world", 6), 6);
    EXPECT_EQ(f.size(), 11);
    f.close();
    EXPECT_EQ(dmxtest::ReadFileText(missing.cStr()), "hello world");
    EXPECT_STREQ(f.pathText(), missing.cStr());
    // The very address passed in comes back, so the file refers to the caller's path object, which
    // must live as long as the file uses it.
    EXPECT_EQ(f.path(), &missing);

    // openWrite empties; openRead gives the bytes.
    EXPECT_EQ(f.openWrite(0, 0, 0), 0);
    // The 11 bytes from before are gone as soon as the file is opened for writing.
    EXPECT_EQ(f.size(), 0);
    f.close();

    // A folder is not a file, for any mode.
    FilePath folder(temp.path().c_str());
    File g(&folder);
    EXPECT_EQ(g.openRead(0), 1);
    EXPECT_EQ(g.openWrite(0, 0, 0), 1);
    EXPECT_EQ(g.openReadWrite(0, 0, 0), 1);
    EXPECT_EQ(g.openAppend(0), -1);

    File none;
    EXPECT_STREQ(none.pathText(), "");
    EXPECT_EQ(none.openRead(0), 1);
    char c;
    // Without an open file, read and write report 0 bytes moved, not an error code.
    EXPECT_EQ(none.read(&c, 1), 0);
    EXPECT_EQ(none.write("x", 1), 0);
}

TEST(File, MarkedBaseAndSeek)
{
    dmxtest::TempFolder temp;
    FilePath path(temp.file("seek.bin").c_str());
    dmxtest::WriteFileText(path.cStr(), "0123456789");
    File f(&path);
    ASSERT_EQ(f.openRead(0), 0);
    char buffer[4] = {};
    ASSERT_EQ(f.read(buffer, 3), 3);
    // From here on, seek counts from offset 3, while tell still counts from the start of the file.
    EXPECT_EQ(f.markBase(), 0);
    EXPECT_EQ(f.markedBase(), 3);
    ASSERT_EQ(f.read(buffer, 4), 4);
    EXPECT_EQ(f.seek(0), 0);
    EXPECT_EQ(f.tell(), 3);
    // Offsets may be negative as long as the sum is not: 3 - 2 = 1.
    EXPECT_EQ(f.seek(-2), 0);
    EXPECT_EQ(f.tell(), 1);
    // 3 - 4 = -1 is refused and the position stays at 1, which is why the next read starts with
    // "1".
    EXPECT_EQ(f.seek(-4), -1);  // before the start
    EXPECT_EQ(f.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    EXPECT_EQ(f.read(buffer, 4), 4);
    EXPECT_EQ(f.read(buffer, 4), 1);  // the rest
    EXPECT_EQ(f.read(buffer, 4), 0);  // the end
}

TEST(File, ReadLine)
{
    dmxtest::TempFolder temp;
    FilePath path(temp.file("lines.txt").c_str());
    // The lines are the results of successive calls, the closing empty one being what a call gives
    // at the end. Line breaks before a line are skipped, so blank lines never come back as lines
    // of their own. In "abcdef" with a limit of 4 the rest, "ef", is kept for the next call.
    struct Case {
        std::string text;
        int n;
        std::vector<std::string> lines;
    } cases[] = {
        {"\r\nabc\r\ndef", 100, {"abc", "def", ""}},
        {"\n\n\r\r", 100, {""}},
        {"abcdef\n", 4, {"abcd", "ef", ""}},
        {std::string("a\0b\nc", 5), 100, {std::string("a\0b", 3), "c", ""}},
        {"x", 0, {""}},
    };
    for (const Case& c : cases) {
        dmxtest::WriteFileText(path.cStr(), c.text);
        File f(&path);
        ASSERT_EQ(f.openRead(0), 0);
        for (const std::string& expected : c.lines) {
            char buffer[128];
            // The filler makes sure that a zero found after the text was put there by readLine.
            std::memset(buffer, '#', sizeof buffer);
            // The limit counts characters without the closing zero: with 4, "abcd" fills buffer[0]
            // to buffer[3] and the zero goes to buffer[4]. A buffer therefore needs one byte more
            // than the limit.
            int n = f.readLine(buffer, c.n);
            EXPECT_EQ(n, static_cast<int>(expected.size())) << c.text;
            // Built from the returned length, since a line may hold a zero byte, as "a\0b" does.
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), expected);
            EXPECT_EQ(buffer[n], 0);
        }
    }
}

TEST(File, BigEndianRoundTripAndShortReads)
{
    dmxtest::TempFolder temp;
    FilePath path(temp.file("be.bin").c_str());
    File f(&path);
    ASSERT_EQ(f.openWrite(0, 0, 0), 0);
    EXPECT_EQ(f.writeInt16BE(-2), 0);
    EXPECT_EQ(f.writeInt32BE(0x11223344), 0);
    EXPECT_EQ(f.writeFloatBE(1.5f), 0);
    // Only the low eight bits are written: 0x1ff becomes 0xff.
    EXPECT_EQ(f.writeByte(0x1ff), 0);
    EXPECT_EQ(f.writeUByte(0u), 0);
    EXPECT_EQ(f.writeInt32BE(-1), 0);
    f.close();
    // The length is 2 + 4 + 4 + 1 + 1 + 4 = 16. It must be given, or the string would end at the
    // first zero byte.
    EXPECT_EQ(dmxtest::ReadFileText(path.cStr()),
              std::string("\xff\xfe\x11\x22\x33\x44\x3f\xc0\x00\x00\xff\x00\xff\xff\xff\xff", 16));

    ASSERT_EQ(f.openRead(0), 0);
    short s = 0;
    int i = 0;
    float x = 0;
    unsigned char b = 0;
    bool flag = true;
    unsigned u = 0;
    // The file holds bare values without tags, so the reads must follow the order and widths of
    // the writes.
    EXPECT_EQ(f.readInt16BE(&s), 0);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(f.readInt32BE(&i), 0);
    EXPECT_EQ(i, 0x11223344);
    EXPECT_EQ(f.readFloatBE(&x), 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(f.readByte(&b), 0);
    EXPECT_EQ(b, 0xff);
    // Reads the zero written by writeUByte. The flag starts as true so that false can only come
    // from the file.
    EXPECT_EQ(f.readBool(&flag), 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(f.readInt32BE(&u), 0);
    EXPECT_EQ(u, 0xffffffffu);
    // At the end: -1, and the value is 0.
    EXPECT_EQ(f.readInt32BE(&i), -1);
    EXPECT_EQ(i, 0);
    f.close();

    // A truncated value keeps the bytes that arrived and zeroes the rest.
    dmxtest::WriteFileText(path.cStr(), std::string("\x11\x22\x33", 3));
    ASSERT_EQ(f.openRead(0), 0);
    EXPECT_EQ(f.readInt32BE(&i), -1);
    EXPECT_EQ(i, 0x11223300);
}

TEST(File, ByteOrder)
{
    // The first two arguments are compared: the bytes are swapped when they differ, whichever of
    // them is 1, and kept when they are equal.
    EXPECT_EQ(OrderedInt32(1, 0, 0x11223344), 0x44332211);
    EXPECT_EQ(OrderedInt32(1, 1, 0x11223344), 0x11223344);
    EXPECT_EQ(OrderedInt32(0, 0, 0x11223344), 0x11223344);
    EXPECT_EQ(OrderedUInt32(0, 1, 0x80000001u), 0x01000080u);
    EXPECT_EQ(OrderedInt16(1, 0, static_cast<short>(0x1280)), static_cast<short>(0x8012));
    EXPECT_EQ(OrderedUInt16(1, 1, 0xabcd), 0xabcd);
    short s = 0x0102;
    // The FixOrder functions change the variable in place and also return a result.
    EXPECT_EQ(FixOrderInt16(1, 0, &s), 0x0201);
    EXPECT_EQ(s, 0x0201);
    int i = 0x01020304;
    EXPECT_EQ(FixOrderInt32(0, 1, &i), 0x04030201);
    unsigned short us = 0x1234;
    // The variable gets the whole swapped value, 0x3412, but only its lowest four bits, 2, are
    // returned.
    EXPECT_EQ(FixOrderUInt16LowNibble(1, 0, &us), 0x2);
    EXPECT_EQ(us, 0x3412);
}

TEST(ByteSource, MemorySource)
{
    const char data[] = "  alpha\tbeta\r\n\0gamma";
    // Subtracting 1 leaves out the literal's closing zero. The zero inside the data stays and
    // separates tokens like a blank.
    ByteSource src(data, static_cast<int>(sizeof data - 1));
    char token[256];
    EXPECT_EQ(src.readToken(token, sizeof token), 0);
    EXPECT_STREQ(token, "alpha");
    EXPECT_EQ(src.readChar(), '\t');  // the break was pushed back
    src.readToken(token, sizeof token);
    EXPECT_STREQ(token, "beta");
    src.readToken(token, sizeof token);
    EXPECT_STREQ(token, "gamma");
    EXPECT_FALSE(src.more());
    src.readToken(token, sizeof token);
    EXPECT_STREQ(token, "");
    // At the end readChar gives 0, the same as for a zero byte in the data; more() is what
    // distinguishes them.
    EXPECT_EQ(src.readChar(), 0);

    // A pushed-back byte of 200 comes back whole.
    src.unread(200);
    EXPECT_TRUE(src.more());
    EXPECT_EQ(static_cast<unsigned char>(src.readChar()), 200);

    // Seek clamps and drops the pushed-back byte.
    EXPECT_EQ(src.seek(-5), 0);
    EXPECT_EQ(src.tell(), 0);
    src.unread('x');
    // A pushed-back byte counts as not yet read, so tell is one less than the position: 0 - 1 =
    // -1.
    EXPECT_EQ(src.tell(), -1);
    EXPECT_EQ(src.seek(1000), 0);
    EXPECT_EQ(src.tell(), static_cast<int>(sizeof data - 1));
    EXPECT_FALSE(src.more());

    // Offset 2 is the "a" of "alpha"; skipping "alp" leads to offset 5, the "h".
    src.seek(2);
    src.skip(3);
    EXPECT_EQ(src.readChar(), 'h');
}

TEST(ByteSource, ReadAtTheEndWithAPushedBackByte)
{
    const char data[] = "ab";
    ByteSource src(data, 2);
    char buffer[8] = {};
    EXPECT_EQ(src.read(buffer, 2), 2);
    src.unread('b');
    std::memset(buffer, '#', sizeof buffer);
    // Only the pushed-back byte remains: it is delivered, and nothing else is copied.
    EXPECT_EQ(src.read(buffer, 8), 1);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(buffer[1], '#');
    EXPECT_FALSE(src.more());
    EXPECT_EQ(src.read(buffer, 8), 0);

    src.seek(1);
    src.unread('z');
    // The pushed-back "z" comes first, then the data goes on at offset 1 with "b".
    EXPECT_EQ(src.read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "zb");
}

TEST(ByteSource, OverlongTokensAreCutAndConsumed)
{
    std::string text = std::string(300, 'x') + " next";
    ByteSource src(text.data(), static_cast<int>(text.size()));
    char small[8];
    std::memset(small, '#', sizeof small);
    // A size of 4 leaves room for three characters and the zero. The other 297 are read and thrown
    // away, so the next token is "next" and not more of the same.
    src.readToken(small, 4);
    EXPECT_STREQ(small, "xxx");
    EXPECT_EQ(small[4], '#');
    src.readToken(small, 8);
    EXPECT_STREQ(small, "next");
}

TEST(ByteSource, FileSource)
{
    dmxtest::TempFolder temp;
    std::string path = temp.file("font.bin");
    dmxtest::WriteFileText(path, "AB CD");
    ByteSource src(path.c_str());
    EXPECT_TRUE(src.more());
    char token[16];
    src.readToken(token, 16);
    EXPECT_STREQ(token, "AB");
    // Three bytes were read, and the blank that ended the token was pushed back: 3 - 1 = 2.
    EXPECT_EQ(src.tell(), 2);
    char buffer[8] = {};
    EXPECT_EQ(src.read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), " CD");
    EXPECT_FALSE(src.more());
    src.unread('D');
    EXPECT_TRUE(src.more());
    EXPECT_EQ(src.read(buffer, 8), 1);
    EXPECT_EQ(src.seek(1), 0);
    EXPECT_EQ(src.readChar(), 'B');

    // A file that cannot be opened is no error here; the source simply behaves as an empty one.
    ByteSource missing(temp.file("none").c_str());
    EXPECT_FALSE(missing.more());
    EXPECT_EQ(missing.readChar(), 0);
    missing.readToken(token, 16);
    EXPECT_STREQ(token, "");
    EXPECT_EQ(missing.read(buffer, 8), 0);

    EXPECT_THROW(ByteSource(static_cast<const char*>(nullptr)), std::bad_alloc);
    EXPECT_THROW(ByteSource(nullptr, 4), std::bad_alloc);
}

TEST(MemoryBlock, Resize)
{
    MemoryBlock block(4);
    std::memcpy(block.data(), "abcd", 4);
    block.resize(2);
    EXPECT_EQ(block.size(), 2u);
    block.resize(1000);
    EXPECT_EQ(block.size(), 1000u);
    // Only two bytes are compared, because shrinking to 2 gave up the claim to "cd".
    EXPECT_EQ(std::memcmp(block.data(), "ab", 2), 0);
    MemoryBlock empty;
    EXPECT_EQ(empty.data(), nullptr);
    empty.resize(0);
    // A resize to 0 still yields a pointer, so a non-null pointer does not mean that there are
    // bytes to use.
    EXPECT_NE(empty.data(), nullptr);
}

}  // namespace

#include "core/qrString.h"

namespace {

TEST(ByteSource, TokenStringsHoldAtMost255Characters)
{
    std::string text = "short " + std::string(300, 'y') + " end";
    ByteSource src(text.data(), static_cast<int>(text.size()));
    qrString token;
    EXPECT_EQ(src.readTokenString(token), 0);
    EXPECT_EQ(token, qrString("short"));
    src.readTokenString(token);
    // 255 of the 300 are kept and the remaining 45 consumed, so that "end" follows.
    EXPECT_EQ(token.length(), 255);
    src.readTokenString(token);
    EXPECT_EQ(token, qrString("end"));
    src.readTokenString(token);
    EXPECT_TRUE(token.isEmpty());
}

}  // namespace
