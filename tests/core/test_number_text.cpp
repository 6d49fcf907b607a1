// Number text: FormatFixed6 against the C library's "%f" and ParseDouble
// against its "%lf", over random values of every scale, the halfway cases
// of six decimals, signed zeros, and texts that are not plain decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"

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
