/*
 * Parses typed text with strtoll and strtod, which skip leading blanks themselves. What follows
 * the number may be only spaces and tabs, and *out is written after the checks have passed. The
 * OrZero readers swap text without a number for "0" and use the same path.
 */
#include "core/TypedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// True when the text holds no number to read: blanks, or something that does not start as one.
bool HoldsNoNumber(const char* text)
{
    if (!text)
        return true;
    char* end = nullptr;
    (void)std::strtod(text, &end);
    return end == text;
}

bool OnlyBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == 0;
}

}  // namespace

bool ReadTypedInteger(const char* text, long lowest, long highest, long* out)
{
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno, so an ERANGE left from earlier would refuse a good
    // number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || !OnlyBlanks(end))
        return false;
    if (value < lowest || value > highest)
        return false;
    *out = static_cast<long>(value);
    return true;
}

bool ReadTypedDecimal(const char* text, double* out)
{
    if (!text)
        return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || !OnlyBlanks(end) || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

bool ReadTypedIntegerOrZero(const char* text, long lowest, long highest, long* out)
{
    // "5x" does start as a number, so it is passed on and refused, not read as 0.
    return ReadTypedInteger(HoldsNoNumber(text) ? "0" : text, lowest, highest, out);
}

bool ReadTypedDecimalOrZero(const char* text, double* out)
{
    return ReadTypedDecimal(HoldsNoNumber(text) ? "0" : text, out);
}
