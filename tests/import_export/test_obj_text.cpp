/*
 * Checks the span functions that cut an OBJ line into tokens and fields and turn them into
 * numbers. The C library's strtol and strtod, run on the text alone, give the expected values,
 * while the functions under test see the same text inside a longer line. Spans only point into
 * their line, so each line string has to outlive the spans made from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "import_export/obj/ObjText.h"

namespace {

// The span of `text` inside `line`, which carries more text after it (what
// the readers see: a field in the middle of a line).
ObjSpan SpanIn(const std::string& line, const std::string& text)
{
    // The first match counts, so the text must not also occur in what precedes it on the line.
    const char* at = line.data() + line.find(text);
    return ObjSpan{at, at + text.size()};
}

}  // namespace

TEST(ObjText, NumbersOfASpanAreThoseOfItsTextAlone)
{
    const char* cases[] = {"7",
                           "-3",
                           "+12",
                           "0",
                           "-0",
                           "123456789012345678",
                           "1234567890123456789",
                           "99999999999999999999999",
                           "-99999999999999999999999",
                           "12abc",
                           "",
                           "-",
                           "+",
                           "\v5",
                           "\f-2",
                           "0x1A",
                           "1e5",
                           "2.5",
                           " 4",
                           "007",
                           "1.5e-3",
                           "nan",
                           "inf",
                           "\v"};
    for (const char* text : cases) {
        // The text is followed by a blank and a number, which a reader of the
        // line in place would wrongly run on into after leading white space.
        std::string line = std::string("f ") + text + " 5/6";
        ObjSpan span = SpanIn(line, text);
        // find() would place the empty text at the start of the line, on the `f`; the span is set
        // by hand between the two blanks instead.
        if (!*text)
            span = ObjSpan{line.data() + 2, line.data() + 2};
        // For a lone `\v` the text by itself gives 0, but reading on in the line would skip the
        // blank and return 5.
        EXPECT_EQ(ObjSpanToLong(span), std::strtol(text, nullptr, 10)) << "[" << text << "]";
        double expected = std::strtod(text, nullptr), got = ObjSpanToDouble(span);
        // NaN differs from itself, so it needs the inequality as its test.
        if (expected == expected)
            EXPECT_EQ(got, expected) << "[" << text << "]";
        else
            EXPECT_NE(got, got) << "[" << text << "]";
    }
    std::string longNumber = "1." + std::string(200, '3');  // longer than the copy's small buffer
    std::string line = "v " + longNumber + " 9";
    EXPECT_EQ(ObjSpanToDouble(SpanIn(line, longNumber)), std::strtod(longNumber.c_str(), nullptr));
}

// For instance 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even
// one, 9007199254740992.
TEST(ObjText, DecimalNumbersRoundAsStrtodDoes)
{
    // Hard cases of correct rounding (halfway between two doubles, the
    // smallest normal and subnormal numbers, overflow), then random decimals.
    std::vector<std::string> texts = {"9007199254740993",
                                      "9007199254740992.5",
                                      "2.2250738585072011e-308",
                                      "2.2250738585072012e-308",
                                      "4.9406564584124654e-324",
                                      "2.4703282292062327e-324",
                                      "1e-400",
                                      "1.7976931348623157e308",
                                      "1.7976931348623159e308",
                                      "1e400",
                                      "-1e400",
                                      "0.1",
                                      "-0.0",
                                      "123456789012345678901234567890",
                                      "0.30000000000000001665334536937734810635447502136230468750000000001",
                                      "7.038531e-26"};
    std::mt19937_64 random(2026);
    for (int i = 0; i < 100000; ++i) {
        std::string t = random() & 1 ? "-" : "";
        for (int k = 1 + static_cast<int>(random() % 20); k > 0; --k)
            t += static_cast<char>('0' + random() % 10);
        if (random() % 3) {
            t += '.';
            for (int k = 1 + static_cast<int>(random() % 18); k > 0; --k)
                t += static_cast<char>('0' + random() % 10);
        }
        // Up to 20 leading digits and exponents up to 329 reach past both ends of double's range,
        // so zero and infinity can occur among the random cases as well.
        if (random() % 3 == 0)
            t += (random() & 1 ? "e-" : "E") + std::to_string(random() % 330);
        texts.push_back(t);
    }
    int differ = 0;
    for (const std::string& t : texts) {
        std::string line = "v " + t + " 1";
        double expected = std::strtod(t.c_str(), nullptr), got = ObjSpanToDouble(SpanIn(line, t));
        // Comparing bytes tells -0.0 from 0.0, which == would not. Every mismatch is counted but
        // only the first five are printed.
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++differ <= 5)
            ADD_FAILURE() << t << ": " << got << " against strtod's " << expected;
    }
    EXPECT_EQ(differ, 0);
}

TEST(ObjText, TokensAndFields)
{
    const char raw[] = " \tf  1/2/3\t4//6 7/ \n/8 a\0b ";
    // The length is given because the text holds a NUL, where a plain C string would end; minus 1
    // leaves out the closing NUL.
    std::string line(raw, sizeof raw - 1);
    std::vector<ObjSpan> tokens, fields;
    SplitObjTokens(line.data(), line.data() + line.size(), tokens);
    std::vector<std::string> got;
    for (const ObjSpan& t : tokens)
        got.push_back(t.str());
    std::vector<std::string> expected = {"f", "1/2/3", "4//6", "7/", "/8", std::string("a\0b", 3)};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(tokens[0].is("f"));
    EXPECT_FALSE(tokens[5].is("a"));  // the NUL is part of the token
    EXPECT_TRUE(tokens[5].is(std::string("a\0b", 3)));

    struct Case {
        int token;
        std::vector<std::string> fields;
    } splits[] = {{1, {"1", "2", "3"}}, {2, {"4", "", "6"}}, {3, {"7", ""}}, {4, {"", "8"}}, {0, {"f"}}};
    // N slashes give N + 1 fields, empty ones included, so a reader can tell `4//6` from `4/6` by
    // position.
    for (const Case& c : splits) {
        SplitObjFields(tokens[c.token], fields);
        std::vector<std::string> parts;
        for (const ObjSpan& f : fields)
            parts.push_back(f.str());
        EXPECT_EQ(parts, c.fields) << c.token;
    }
    // An empty range must also clear what the vector held from the call above.
    SplitObjTokens(line.data(), line.data(), tokens);
    EXPECT_TRUE(tokens.empty());
}
