#include "core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

const double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Writes the decimal digits of v (at least `width`, zero-padded) and
// answers their count.
int Digits(uint64_t v, int width, char* out)
{
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 || n < width);
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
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
    // magnitude = m * 2^e exactly, m below 2^53.
    int e = 0;
    double fraction = std::frexp(magnitude, &e);
    uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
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
        if (rest > half || (rest == half && (q & 1u)))
            ++q;
        units = static_cast<uint64_t>(q);
    }
    int n = 0;
    if (std::signbit(v))
        out[n++] = '-';
    n += Digits(units / 1000000u, 1, out + n);
    out[n++] = '.';
    n += Digits(units % 1000000u, 6, out + n);
    out[n] = 0;
    return n;
}

bool ParseDouble(const char* text, double* value)
{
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
                ++digits;  // leading zeros are not counted
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // The plain form runs to the end of the text; exponents, a second
            // point and every other character go the long way.
            if (c != 0)
                plain = false;
            break;
        }
    }
    if (plain && anyDigit && decimals <= 22 && mantissa < (static_cast<uint64_t>(1) << 53)) {
        double v = static_cast<double>(mantissa) / kPowersOf10[decimals];
        *value = negative ? -v : v;
        return true;
    }
    return std::sscanf(text, "%lf", value) == 1;
}
