#include "core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "00".."99", two characters each: digits are written in pairs.
const char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                           "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                           "8081828384858687888990919293949596979899";

// Writes v in decimal and answers the count of its digits.  Wholes below
// 1000, most of a scene's numbers, take one test per digit count.
inline int Digits(uint64_t v, char* out)
{
    if (v < 10) {
        out[0] = static_cast<char>('0' + v);
        return 1;
    }
    if (v < 100) {
        std::memcpy(out, kDigitPairs + 2 * v, 2);
        return 2;
    }
    if (v < 1000) {
        out[0] = static_cast<char>('0' + v / 100);
        std::memcpy(out + 1, kDigitPairs + 2 * (v % 100), 2);
        return 3;
    }
    int n = 4;
    for (uint64_t bound = 10000; n < 20 && v >= bound; bound *= 10)
        ++n;
    char* end = out + n;
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10)
        std::memcpy(end - 2, kDigitPairs + 2 * v, 2);
    else
        end[-1] = static_cast<char>('0' + v);
    return n;
}

// "000".."999", three characters and a spare byte each, as 32-bit words
// whose lowest byte is the first character.
struct DigitTriples {
    uint32_t word[1000];
    constexpr DigitTriples() : word()
    {
        for (uint32_t v = 0; v < 1000; ++v)
            word[v] = ('0' + v / 100) | ('0' + v / 10 % 10) << 8 | ('0' + v % 10) << 16;
    }
};
constexpr DigitTriples kTriples;

// Writes "." and the six digits of v (below a million) in one 8-byte store;
// the eighth byte is left for the caller to overwrite.
inline void PointAndSixDigits(uint32_t v, char* out)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first character is the lowest byte");
    const uint32_t high = v / 1000;
    const uint64_t word = '.' | static_cast<uint64_t>(kTriples.word[high]) << 8 |
                          static_cast<uint64_t>(kTriples.word[v - high * 1000]) << 32;
    std::memcpy(out, &word, 8);
}

// Writes v in decimal and answers the count of its digits; below 1000 in
// one 4-byte store of which the bytes after the digits are left over.
inline int WholeDigits(uint64_t v, char* out)
{
    if (v >= 1000)
        return Digits(v, out);
    const int n = 1 + (v >= 10) + (v >= 100);
    const uint32_t word = kTriples.word[v] >> (8 * (3 - n));
    std::memcpy(out, &word, 4);
    return n;
}

}  // namespace

int FormatFixed6(double v, char* out, int capacity)
{
    double magnitude = std::fabs(v);
    // Sign, 13 integer digits, the point, 6 decimals and the NUL fit in 24.
    if (!(magnitude < 1e12) || capacity < 24) {
        int n = std::snprintf(out, static_cast<size_t>(capacity > 0 ? capacity : 0), "%f", v);
        return n < capacity ? n : capacity - 1;
    }
    // magnitude = m * 2^e exactly, m below 2^53, read from the bits.
    uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    int biased = static_cast<int>(bits >> 52);
    uint64_t m = bits & ((static_cast<uint64_t>(1) << 52) - 1);
    int e = -1074;  // subnormals and zero
    if (biased != 0) {
        m |= static_cast<uint64_t>(1) << 52;
        e = biased - 1075;
    }
    int n = 0;
    if (std::signbit(v))
        out[n++] = '-';
    if (e <= -7 && e >= -50) {
        // From 4 up: the whole part is m's high bits and the fraction's millionths
        // (f * 10^6 / 2^shift = f * 15625 / 2^(shift - 6)) stay within 64 bits.
        const int shift = -e;
        uint64_t whole = m >> shift;
        const uint64_t f = (m & ((static_cast<uint64_t>(1) << shift) - 1)) * 15625u;
        const int s = shift - 6;
        uint64_t q = f >> s;
        const uint64_t rest = f & ((static_cast<uint64_t>(1) << s) - 1);
        const uint64_t half = static_cast<uint64_t>(1) << (s - 1);
        // Half to even (the units' parity is q's, 10^6 being even) without a
        // branch, the rest being above a half as often as below: an odd q
        // lifts an exact half above it.
        q += (rest + (q & 1u)) > half;
        if (q == 1000000u) {
            ++whole;
            q = 0;
        }
        n += WholeDigits(whole, out + n);
        PointAndSixDigits(static_cast<uint32_t>(q), out + n);
        n += 7;
        out[n] = 0;
        return n;
    }
    unsigned __int128 scaled = static_cast<unsigned __int128>(m) * 1000000u;
    uint64_t units;  // magnitude in millionths, rounded half to even
    if (e >= 0) {
        units = static_cast<uint64_t>(scaled << e);
    } else if (-e >= 127) {
        units = 0;  // below 2^-74 millionths: far under a half
    } else {
        int shift = -e;
        unsigned __int128 q = scaled >> shift;
        unsigned __int128 rest = scaled - (q << shift);
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        q += (rest + (q & 1u)) > half;  // half to even, as above
        units = static_cast<uint64_t>(q);
    }
    n += WholeDigits(units / 1000000u, out + n);
    PointAndSixDigits(static_cast<uint32_t>(units % 1000000u), out + n);
    n += 7;
    out[n] = 0;
    return n;
}

namespace {

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

// True when the word's six high bytes (the last six of eight characters read
// into it, the machine being little-endian) are all digits; their value goes
// to *value.  Adding 6 carries a byte past '9' into the high nibble; a carry
// into the next byte only comes from a byte that already fails.
bool SixDigitWord(uint64_t word, uint32_t* value)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word's bytes are read little-endian");
    constexpr uint64_t kHigh6 = 0xFFFFFFFFFFFF0000ull;
    constexpr uint64_t kNibbles = 0xF0F0F0F0F0F0F0F0ull & kHigh6, kZeros = 0x3030303030303030ull & kHigh6;
    if ((word & kNibbles) != kZeros || ((word + 0x0606060606060606ull) & kNibbles) != kZeros)
        return false;
    // "00" and the six digits: pairs, then fours, then all eight combined.
    uint64_t x = (word & kHigh6) | 0x3030u;
    x = ((x & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    x = ((x & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    *value = static_cast<uint32_t>(((x & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
    return true;
}

// The plain decimal form: an optional sign, digits with at most one point
// and nothing else up to the end (end, or with Bounded false the NUL), at
// most 19 digits in all, whose value without the point stays below 2^53.
// Then the value is one correctly rounded division of two exact doubles,
// which is what the C library gives; false sends every other text the long
// way.
template <bool Bounded>
bool ParsePlainDecimal(const char* p, const char* end, double* value)
{
    auto more = [&] { return !Bounded || p < end; };
    const char* const text = p;
    bool negative = false;
    if (more() && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (Bounded && end - text >= 8 && end[-7] == '.') {
        // Six decimals, as the writers write them: the fraction's digits are
        // checked and converted as one word.
        uint64_t word;
        std::memcpy(&word, end - 8, sizeof word);
        uint32_t fraction;
        if (SixDigitWord(word, &fraction)) {
            uint64_t whole = 0;
            const char* start = p;
            while (p < end - 7 && IsDigit(*p))
                whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
            const int digits = static_cast<int>(p - start) + 6;
            if (p != end - 7 || digits > 19)
                return false;
            const uint64_t mantissa = whole * 1000000u + fraction;
            if (mantissa >= (static_cast<uint64_t>(1) << 53))
                return false;
            double v = static_cast<double>(static_cast<int64_t>(mantissa)) / 1e6;
            *value = negative ? -v : v;
            return true;
        }
    }
    uint64_t mantissa = 0;  // wraps harmlessly past 19 digits, which are refused
    const char* start = p;
    while (more() && IsDigit(*p))
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    int digits = static_cast<int>(p - start);
    int decimals = 0;
    if (more() && *p == '.') {
        const char* fraction = ++p;
        while (more() && IsDigit(*p))
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        decimals = static_cast<int>(p - fraction);
        digits += decimals;
    }
    if ((Bounded ? p != end : *p != '\0') || digits == 0 || digits > 19 ||
        mantissa >= (static_cast<uint64_t>(1) << 53))
        return false;
    double v = static_cast<double>(static_cast<int64_t>(mantissa)) / kPowersOf10[decimals];
    *value = negative ? -v : v;
    return true;
}

}  // namespace

bool ParseDouble(const char* text, double* value)
{
    if (ParsePlainDecimal<false>(text, nullptr, value))
        return true;
    return std::sscanf(text, "%lf", value) == 1;
}

bool ParseDouble(const char* text, int length, double* value)
{
    if (length < 0)
        length = 0;
    if (ParsePlainDecimal<true>(text, text + length, value))
        return true;
    // The long way needs the text ended by a NUL.
    char small[256];
    std::string large;
    char* cut = small;
    if (length >= static_cast<int>(sizeof small)) {
        large.resize(static_cast<size_t>(length) + 1);
        cut = &large[0];
    }
    std::memcpy(cut, text, static_cast<size_t>(length));
    cut[length] = '\0';
    return std::sscanf(cut, "%lf", value) == 1;
}
