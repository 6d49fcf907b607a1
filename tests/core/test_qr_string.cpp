/*
 * Checks the string class, the two tokenizers, the int string and CopyTextBounded, mostly by short
 * inputs with the exact result spelled out. A string built with a length keeps stored NULs as part
 * of its text, and Text and Texts carry results over to std::string by length so that they stay
 * visible. Capacity and step are checked as well, because they decide when a string reallocates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qrString.h"

namespace {

std::string Text(const qrString& s)
{
    return std::string(s.data() ? s.data() : "", static_cast<std::size_t>(s.length()));
}

std::vector<std::string> Texts(const qrqrArray<qrString>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(Text(list.item(i)));
    return out;
}

TEST(Tokenizers, TableOfCases)
{
    using V = std::vector<std::string>;
    struct BlankCase {
        std::string text;
        V tokens;
    };
    const BlankCase blanks[] = {
        {"  a\tbb\n c  ", {"a", "bb", "c"}},
        {"x\r\ny", {"x\r", "y"}},  // carriage return is an ordinary character
        {"", {}},
        {"    ", {}},
        {"one", {"one"}},
        {std::string("a\0b c", 5), {std::string("a\0b", 3), "c"}},
    };
    qrqrArray<qrString> tokens(0, 10);
    tokens.append(qrString("stale"));  // the list is cleared first
    for (const BlankCase& c : blanks) {
        // Passing the length keeps the case with the stored NUL whole; as a C string it would end
        // after the a.
        qrString text(c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(SplitAtBlanks(text, tokens), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(Texts(tokens), c.tokens) << c.text;
    }

    struct FieldCase {
        const char* text;
        const char* separators;
        V fields;
    };
    // Each separator character ends a field and empty fields are kept, so n separators give n + 1
    // fields: "a,,b," has three commas and four fields. An empty text is therefore one empty
    // field, not none.
    const FieldCase fields[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a;b,c", ",;", {"a", "b", "c"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"abc", "", {"abc"}},
    };
    for (const FieldCase& c : fields) {
        EXPECT_EQ(SplitAtCharacters(qrString(c.text), tokens, qrString(c.separators)),
                  static_cast<int>(c.fields.size()))
            << c.text;
        EXPECT_EQ(Texts(tokens), c.fields) << c.text;
    }
}

TEST(qrString, ConversionsCopiesAndComparison)
{
    char buffer[3];
    qrString("hello").copyTo(buffer, 3);
    EXPECT_STREQ(buffer, "he");
    char padded[6] = "xxxxx";
    qrString("a\0b", 3).copyTo(padded, 6);  // stops at the stored NUL and pads
    // The three characters arrive as a and two NULs, the end mark goes to index 3, and the x at
    // index 4 is left alone.
    EXPECT_EQ(std::string(padded, 6), std::string("a\0\0\0x\0", 6));

    EXPECT_EQ(qrString(" 42abc").toInt(), 42);
    EXPECT_EQ(qrString("x").toInt(), 0);
    // Too large a number stops at the largest int instead of wrapping.
    EXPECT_EQ(qrString("99999999999999").toInt(), 2147483647);
    EXPECT_DOUBLE_EQ(qrString("  -2.5e1z").toDouble(), -25.0);
    // Only the first 255 characters count.
    std::string digits(300, '1');
    EXPECT_DOUBLE_EQ(qrString(digits.c_str()).toDouble(), std::stod(std::string(255, '1')));

    qrString fromText("ab");
    qrString fromChars("ab", 2);
    EXPECT_TRUE(fromText == fromChars);
    EXPECT_FALSE(fromText == qrString("abc"));
    EXPECT_TRUE(qrString() == qrString(""));
    EXPECT_EQ(fromText.capacity(), 128);
    EXPECT_EQ(fromChars.capacity(), 4);  // (n / n + 1) * n

    // The caller owns the new buffer, which holds the length plus an end mark: 3 + 1 characters.
    char* c = qrString("a\0b", 3).newCString();
    EXPECT_EQ(std::string(c, 4), std::string("a\0b\0", 4));
    delete[] c;

    qrString s("hello world");
    // Both positions are included, so 6 to 10 is five characters; an end before the start gives an
    // empty string.
    EXPECT_EQ(Text(s.substring(6, 10)), "world");
    EXPECT_TRUE(s.substring(3, 2).isEmpty());
    EXPECT_EQ(s.length(), 11);
}

TEST(qrString, AStringOfZeroCharactersCanGrow)
{
    qrString empty("", 0);
    EXPECT_GT(empty.growBy(), 0);
    empty.append("abc");
    EXPECT_EQ(Text(empty), "abc");
    qrString cut = qrString("xyz").substring(1, 0);
    cut.append('q');
    EXPECT_EQ(Text(cut), "q");
}

TEST(qrIntString, CopyStepAndEquality)
{
    qrIntString a;
    for (int i = 0; i < 5; ++i)
        a.append(i);
    qrIntString copy(a);
    // The copy is only as large as the count, so the next append must reallocate, here to 256,
    // twice the step.
    EXPECT_EQ(copy.capacity(), 5);
    EXPECT_EQ(copy.growBy(), 128);
    EXPECT_TRUE(copy == a);
    copy.append(9);
    EXPECT_EQ(copy.capacity(), 256);
    EXPECT_FALSE(copy == a);
    copy.setCount(5);
    copy.item(4) = 7;
    EXPECT_FALSE(copy == a);
}

TEST(CopyTextBounded, TruncatesEndsAndTakesNullAsEmpty)
{
    char out[5];
    CopyTextBounded(out, "abcdefg", sizeof out);
    EXPECT_STREQ(out, "abcd");
    CopyTextBounded(out, "ab", sizeof out);
    EXPECT_STREQ(out, "ab");
    CopyTextBounded(out, nullptr, sizeof out);
    EXPECT_STREQ(out, "");
    char same[8] = "xyzw";
    // Source and target overlap, so each character has to be read before it is overwritten.
    CopyTextBounded(same, same + 1, sizeof same);
    EXPECT_STREQ(same, "yzw");
}

}  // namespace
