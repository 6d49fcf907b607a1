/*
 * Converts typed text to a number with the C library, accepting it only if nothing but blanks or
 * tabs follows; on false, the caller's value stays untouched.
 */
#include "editor/TypedNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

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
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject good
    // input.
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
    // Catches "inf" and "nan", which strtod accepts, and "1e999", which overflows to infinity.
    if (end == text || !OnlyBlanks(end) || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}
