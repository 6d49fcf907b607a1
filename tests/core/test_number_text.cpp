// Number text: FormatFixed6 against the C library's "%f" and ParseDouble
// against its "%lf", over random values of every scale, the halfway cases
// of six decimals, signed zeros, and texts that are not plain decimals; and
// ParseDouble, in both forms, against the simple one-loop parser it replaced,
// over random and edge texts and every token of the fuzz corpora.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "tests/support/TestFiles.h"

namespace {

std::string LibraryFixed(double v)
{
    char text[400];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

std::string OurFixed(double v)
{
    char text[400];
    int n = FormatFixed6(v, text, sizeof text);
    EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
    return text;
}

// The parser ParseDouble replaced: one loop over the text, the plain form
// (at most 19 digits after leading zeros, at most 22 decimals, below 2^53)
// divided directly and everything else through sscanf.  Every text must
// read to the same bits through both.
bool ReferenceParseDouble(const char* text, double* value)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false, plain = true, anyDigit = false;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (digits == 19) {
                plain = false;
                break;
            }
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            if (mantissa != 0 || digits != 0)
                ++digits;
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            if (c != 0)
                plain = false;
            break;
        }
    }
    if (plain && anyDigit && decimals <= 22 && mantissa < (static_cast<uint64_t>(1) << 53)) {
        double v = static_cast<double>(mantissa) / kPowers[decimals];
        *value = negative ? -v : v;
        return true;
    }
    return std::sscanf(text, "%lf", value) == 1;
}

// Both forms of ParseDouble give what the reference gives: the same answer
// and the same bits (any NaN for a NaN).
void ExpectReferenceReading(const std::string& text)
{
    double expected = 1234.5, got = 1234.5, gotCounted = 1234.5;
    bool read = ReferenceParseDouble(text.c_str(), &expected);
    // The counted form reads the characters up to the first NUL as the text.
    const int length = static_cast<int>(std::strlen(text.c_str()));
    ASSERT_EQ(read, ParseDouble(text.c_str(), &got)) << "'" << text << "'";
    ASSERT_EQ(read, ParseDouble(text.data(), length, &gotCounted)) << "'" << text << "'";
    if (!read)
        return;
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got) && std::isnan(gotCounted)) << text;
        return;
    }
    ASSERT_EQ(0, std::memcmp(&expected, &got, sizeof got)) << "'" << text << "'";
    ASSERT_EQ(0, std::memcmp(&expected, &gotCounted, sizeof got)) << "'" << text << "'";
}

}  // namespace

TEST(NumberText, FixedSixDecimalsAsTheLibraryWritesThem)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  1e-7,
                                  -1e-9,
                                  5e-7,
                                  4.9999995e-7,
                                  999999.9999995,
                                  123456789.123456789,
                                  999999999999.99,
                                  1e12,
                                  1e300,
                                  -1e12 + 1,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  HUGE_VAL,
                                  -HUGE_VAL,
                                  std::nan("")};
    // Exact halves of the sixth decimal (k/128 ends in ...5 at the seventh),
    // which the library rounds to even.
    for (int k = -300; k <= 300; ++k) {
        values.push_back(k / 128.0);
        values.push_back(k / 128.0 + 997.0 * k);  // the same halves beside whole parts of every size
        values.push_back(k / 128.0 + 1073741824.0);
    }
    for (int k = 1; k < 200; ++k)
        values.push_back(k * 0.0000005);
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-12, 13);
    for (int i = 0; i < 200000; ++i)
        values.push_back(unit(rng) * std::pow(10.0, scale(rng)));
    for (int i = 0; i < 20000; ++i) {  // random bit patterns: every exponent
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (double v : values)
        ASSERT_EQ(LibraryFixed(v), OurFixed(v)) << "bits of " << v;
    char small[8];
    EXPECT_EQ(7, FormatFixed6(12345.5, small, sizeof small));  // cut as snprintf cuts
    EXPECT_STREQ("12345.5", small);
}

TEST(NumberText, ParsedNumbersAreTheLibrarys)
{
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.000000",
                                      "+3.25",
                                      "1.",
                                      ".5",
                                      "12.5e3",
                                      "1e400",
                                      "nan",
                                      "-inf",
                                      "0x1p3",
                                      "3.14abc",
                                      "abc",
                                      "",
                                      "-",
                                      ".",
                                      "1.2.3",
                                      "--1",
                                      "9007199254740993",
                                      "12345678901234567890.5",
                                      "0.1234567890123456789012345",
                                      "00000000000000000000001.5",
                                      "179769313486231570000000000000000.0"};
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-8, 12);
    for (int i = 0; i < 100000; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, i % 2 ? "%f" : "%.17g", unit(rng) * std::pow(10.0, scale(rng)));
        texts.push_back(text);
    }
    for (const std::string& t : texts) {
        double expected = 1234.5, got = 1234.5;
        bool libraryRead = std::sscanf(t.c_str(), "%lf", &expected) == 1;
        ASSERT_EQ(libraryRead, ParseDouble(t.c_str(), &got)) << "'" << t << "'";
        if (!libraryRead)
            continue;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << t;
        else
            ASSERT_EQ(0, std::memcmp(&expected, &got, sizeof got)) << "'" << t << "'";
    }
}

TEST(NumberText, ParsedNumbersAreTheReferenceParsers)
{
    std::vector<std::string> texts = {
        "0", "-0", "+0", "-0.", "0.0000000000000000000000001", "1e5", "1E-5", "-1.5e+3", "1..2", "1.2.", "+-1",
        "-+1", "+", "-.", ".e1", "1e", "0x1.8p1", "inf", "-Infinity", "NaN(12)", " 1", "1 ", "\t2", "12abc",
        "9007199254740992", "9007199254740993", "900719925474099.3", "0.9007199254740993", "1234567890123456789",
        "12345678901234567890", "99999999999999999999", "0000000000000000000000000000000000000000000000001.5",
        "4.4501477170144023e-308", "2.2250738585072011e-308", "1.7976931348623157e308", "4.9e-324", "1e-400",
        // six decimals, the form read a word at a time, and its near misses
        "1.123456", "-.123456", "+.123456", ".123456", "-9.999999", "1.12345/", "1.12345:", "1.1234/6", "1./23456",
        "1.:23456",
        "1.\xff"
        "23456",
        "1.12345\xfa", "1.\xfa\xfa\xfa\xfa\xfa\xfa", "\xfa.123456", "1 .123456", "1-.123456", "-1-.123456",
        "12345678901234.123456", "1234567890123.123456", "9007199254.740993", "9007199254.740992", "1.1.123456",
        "1e1.123456", "0000000000000000001.123456"};
    // Digit strings of every length up to 25 with the point at every place.
    for (int length = 1; length <= 25; ++length) {
        std::string digits;
        for (int i = 0; i < length; ++i)
            digits.push_back(static_cast<char>('1' + (i * 7) % 9));
        for (int point = 0; point <= length; ++point) {
            std::string t = digits.substr(0, point) + "." + digits.substr(point);
            texts.push_back(t);
            texts.push_back("-" + t);
            texts.push_back("000" + t);
        }
        texts.push_back(digits);
    }
    // Random texts over the characters numbers are made of.
    std::mt19937_64 rng(17);
    const char alphabet[] = "0123456789.-+eExXpPnaifNAIF ";
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        int length = static_cast<int>(rng() % 24);
        for (int k = 0; k < length; ++k) {
            // Mostly digits, so that long plain numbers come up often.
            uint64_t r = rng();
            t.push_back(r % 4 ? static_cast<char>('0' + r / 4 % 10) : alphabet[r / 4 % (sizeof alphabet - 1)]);
        }
        texts.push_back(t);
    }
    // Random values as the writers and people write them.
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-30, 30);
    for (int i = 0; i < 100000; ++i) {
        char text[64];
        double v = unit(rng) * std::pow(10.0, scale(rng));
        std::snprintf(text, sizeof text, i % 3 == 0 ? "%f" : i % 3 == 1 ? "%.17g" : "%.12f", v);
        texts.push_back(text);
    }
    for (const std::string& t : texts)
        ExpectReferenceReading(t);

    // Every token of every fuzz seed and regression input.
    int tokens = 0;
    for (const char* folder : {"fuzz/corpus", "fuzz/regressions"}) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(dmxtest::SourcePath(folder), error)) {
            if (!entry.is_regular_file())
                continue;
            std::string bytes = dmxtest::ReadFileText(entry.path().string());
            size_t at = 0;
            while (at < bytes.size()) {
                size_t end = bytes.find_first_of(" \t\r\n", at);
                if (end == std::string::npos)
                    end = bytes.size();
                if (end > at) {
                    ExpectReferenceReading(bytes.substr(at, end - at));
                    ++tokens;
                }
                at = end + 1;
            }
        }
    }
    EXPECT_GT(tokens, 1000);
}
