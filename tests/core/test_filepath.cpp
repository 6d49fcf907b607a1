/*
 * Checks a path type that holds at most 259 characters and, when given more, drops them from the
 * front so that the file name survives. The tests set, strip, compare, split and extend paths,
 * with lengths just below and above that limit, and then move and delete real files in a temporary
 * folder. Moves and deletes report failure by -1, and a move must leave an existing target as it
 * was.
 */
#include "core/FilePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

// The digits run in order, so a cut that is off by a few characters gives a different string.
std::string Digits(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('0' + i % 10);
    return s;
}

TEST(FilePath, SetKeepsTheLast259Characters)
{
    std::string s300 = Digits(300);
    FilePath p(s300.c_str());
    // 300 - 259 = 41 characters are lost at the front.
    EXPECT_EQ(std::string(p.cStr()), s300.substr(41));
    std::string s259 = Digits(259);
    p.set(s259.c_str());
    EXPECT_EQ(std::string(p.cStr()), s259);
    std::string s260 = Digits(260);
    p.set(s260.c_str());
    EXPECT_EQ(std::string(p.cStr()), s260.substr(1));
    p.set(nullptr);
    EXPECT_STREQ(p.cStr(), "");
    // A path set from its own tail.
    p.set(s259.c_str());
    // The source lies inside the path's own buffer, so set has to cope with overlapping text. 249
    // characters remain.
    p.set(p.cStr() + 10);
    EXPECT_EQ(std::string(p.cStr()), s259.substr(10));
}

TEST(FilePath, SetStrippingRef)
{
    // With ",2,0" added this makes 404 characters. The reference has to go before the cut to 259:
    // cutting first would leave only 255 characters of the name.
    std::string longName = Digits(400);
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"name,2,0", "name"},
        {"/lib/maps/wood.tga,12,-3", "/lib/maps/wood.tga"},
        {"name, 2, 0", "name"},  // "%d" skips blanks
        {"a,b,c", "a,b,c"},      // no integers after the second comma
        {"name,2,x", "name,2,x"},
        {"name,2", "name,2"},                     // a single comma
        {"x,y,2,0", "x,y"},                       // only the last reference goes
        {"name,99999999999999999999,0", "name"},  // still an integer, however long
        {",2,0", ""},
        {"", ""},
        {longName + ",2,0", longName.substr(400 - 259)},
    };
    for (const Case& c : cases) {
        FilePath p(c.in.c_str(), true);
        EXPECT_EQ(std::string(p.cStr()), c.out) << c.in;
    }
    FilePath plain("name,2,0", false);
    EXPECT_STREQ(plain.cStr(), "name,2,0");
}

TEST(FilePath, EqualsComparesTheLast255Characters)
{
    // The slash and 254 digits make 255 characters, so the two paths below differ only in the part
    // that is not compared.
    std::string tail = "/" + Digits(254);
    FilePath a(("/first/front" + tail).c_str());
    FilePath b(("/other/front/that/differs" + tail).c_str());
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(FilePath("/a/Wood.tga").equals(FilePath("/a/wood.tga")));
    // Shorter paths are compared whole, so the extra "x" in front counts. Case counts too.
    EXPECT_FALSE(FilePath("/a/wood.tga").equals(FilePath("x/a/wood.tga")));
    EXPECT_TRUE(FilePath("/a/wood.tga").equals(FilePath("/a/wood.tga")));
}

TEST(FilePath, NamesAndFolders)
{
    FilePath p("/home/user/scenes/box.dmx");
    char buffer[300];
    p.fileName(buffer, 255);
    EXPECT_STREQ(buffer, "box.dmx");
    // This form takes the number of characters and writes a zero after them: 3 gives "box" in four
    // bytes. The static form below takes the buffer size instead: 4 gives "woo".
    p.fileName(buffer, 3);
    EXPECT_STREQ(buffer, "box");
    FilePath("plain").fileName(buffer, 255);
    EXPECT_STREQ(buffer, "plain");
    p.fileName(nullptr, 10);  // does nothing
    char small[4];
    FilePath::fileName("/a/b/wood.tga", buffer, 260);
    EXPECT_STREQ(buffer, "wood.tga");
    FilePath::fileName("/a/b/wood.tga", small, sizeof small);
    EXPECT_STREQ(small, "woo");

    p.tail(buffer, 7);
    EXPECT_STREQ(buffer, "box.dmx");
    p.tail(buffer, 1000);
    EXPECT_STREQ(buffer, p.cStr());
    p.tail(buffer, 0);
    EXPECT_STREQ(buffer, "");

    FilePath folder = p;
    // The result is the offset where the name began, 18. The slash before it is removed as well,
    // leaving 17 characters.
    EXPECT_EQ(folder.stripFileName(), 18);
    EXPECT_STREQ(folder.cStr(), "/home/user/scenes");
    FilePath bare("box.dmx");
    EXPECT_EQ(bare.stripFileName(), 0);
    EXPECT_STREQ(bare.cStr(), "");

    FilePath child;
    EXPECT_TRUE(folder.child(child, "maps"));
    EXPECT_STREQ(child.cStr(), "/home/user/scenes/maps");
    // Only the name part of the argument is added; its folder is ignored.
    child.appendFileName(FilePath("/elsewhere/wood.tga"));
    EXPECT_STREQ(child.cStr(), "/home/user/scenes/maps/wood.tga");
}

TEST(FilePath, AppendNeverOverruns)
{
    std::string deep = "/" + Digits(250);
    FilePath p(deep.c_str());
    // 251 characters, a slash and a name of 33 make 285, so the first 26 are dropped.
    p.appendFileName(FilePath("/x/a_rather_long_file_name.extension"));
    std::string expected = deep + "/a_rather_long_file_name.extension";
    EXPECT_EQ(std::string(p.cStr()), expected.substr(expected.size() - 259));
    // A full-length addition pushes out everything that was there before.
    p.append(Digits(259).c_str());
    EXPECT_EQ(p.length(), 259);
    EXPECT_EQ(std::string(p.cStr()), Digits(259));
}

TEST(FilePath, DeleteAndMoveReportFailures)
{
    dmxtest::TempFolder temp;
    std::string a = temp.file("a.txt");
    std::string b = temp.file("b.txt");
    dmxtest::WriteFileText(a, "A");

    // Moves never replace: an existing target or a missing source fails.
    dmxtest::WriteFileText(b, "B");
    EXPECT_EQ(FilePath(a.c_str()).moveTo(FilePath(b.c_str())), -1);
    // The refused move must not have touched the target.
    EXPECT_EQ(dmxtest::ReadFileText(b), "B");
    EXPECT_EQ(FilePath(b.c_str()).deleteFile(), 0);
    EXPECT_EQ(FilePath(a.c_str()).moveTo(FilePath(b.c_str())), 0);
    EXPECT_EQ(dmxtest::ReadFileText(b), "A");
    EXPECT_EQ(FilePath(a.c_str()).moveTo(FilePath(b.c_str())), -1);

    // Deleting a missing file is no failure; a file that cannot be removed is.
    EXPECT_EQ(FilePath(b.c_str()).deleteFile(), 0);
    struct stat info;
    EXPECT_NE(stat(b.c_str(), &info), 0);
    EXPECT_EQ(FilePath(b.c_str()).deleteFile(), 0);
    EXPECT_EQ(FilePath(temp.path().c_str()).deleteFile(), -1);  // a folder is not a file
}

}  // namespace
