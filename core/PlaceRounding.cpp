#include "core/PlaceRounding.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The exponent of the leading digit of a positive finite number in the radix: the e with
// radix^e <= magnitude < radix^(e + 1).
int LeadingExponent(double magnitude, int radix)
{
    if (radix == 2) {
        int e = 0;
        std::frexp(magnitude, &e);
        return e - 1;
    }
    int e = static_cast<int>(std::floor(std::log10(magnitude)));
    // log10 may land a hair to either side of a power of ten.
    if (std::pow(10.0, e) > magnitude)
        --e;
    else if (std::pow(10.0, e + 1) <= magnitude)
        ++e;
    return e;
}

}  // namespace

namespace {

// Half the step between neighbouring numbers of `significant` digits in the radix at a size.
double SignificantStep(double magnitude, int radix, int significant)
{
    if (significant <= 0 || !(magnitude > 0.0))
        return 0.0;
    return 0.5 * std::pow(static_cast<double>(radix), LeadingExponent(magnitude, radix) - significant + 1);
}

// The value of the number `begin`..`end` (an optional sign, digits with a point, an exponent),
// or false for one beyond a double's range or text no conversion takes.
bool ValueOf(const char* begin, const char* end, double& value)
{
    if (begin < end && *begin == '+')
        ++begin;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

// Whether no float is written as the number `value`, which shows `decimals` places after the
// point: the nearest float to it lies farther from it than half a unit of its last digit, and
// than the error of the value's own conversion to a double (a float printed with eight decimals
// may end in a tie).
bool NoFloatPrints(double value, long decimals)
{
    const double magnitude = std::fabs(value);
    if (magnitude > FLT_MAX)
        return true;
    const double nearest = static_cast<float>(value);
    const double allowed = 0.5 * std::pow(10.0, static_cast<double>(-decimals)) * (1.0 + 1e-9) +
                           2.0 * DBL_EPSILON * magnitude;
    return std::fabs(value - nearest) > allowed;
}

}  // namespace

double PlaceRounding::step(double magnitude) const
{
    magnitude = std::fabs(magnitude);
    if (!std::isfinite(magnitude))
        return 0.0;
    double half = SignificantStep(magnitude, radix_, significant_);
    if (decimals_ != kNoDecimals)
        half = std::max(half, 0.5 * std::pow(10.0, -decimals_));
    // A text file's places were most often held as floats before they were printed.
    if (text_ != Text::No && !finerThanFloats_)
        half = std::max(half, SignificantStep(magnitude, 2, kFloatDigits));
    return std::isfinite(half) ? half : DBL_MAX;
}

double PlaceRounding::widthStep(double magnitude) const
{
    return text_ == Text::Whole ? 0.0 : step(magnitude);
}

void DecimalKeeping::see(const char* begin, const char* end)
{
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    int digits = 0, leading = -1, afterPoint = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (*p != '0' && leading < 0)
                leading = digits;
            digits = std::min(digits + 1, 100000);
            afterPoint += point ? 1 : 0;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return;
    long exponent = 0;
    bool scaled = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-'))
            negative = *q++ == '-';
        if (q == end || *q < '0' || *q > '9')
            return;
        for (; q < end && *q >= '0' && *q <= '9'; ++q)
            exponent = std::min(exponent * 10 + (*q - '0'), 100000L);
        exponent = negative ? -exponent : exponent;
        scaled = true;
        p = q;
    }
    if (p != end)
        return;
    // A number beyond a double's range, or one no conversion takes, says nothing of floats and
    // counts as a fraction.  A point or an exponent makes a fraction only where the value has
    // one: 5123456.000 and 1.5e+06 are whole, as a writer of doubles prints whole places.
    double value = 0.0;
    const bool read = ValueOf(begin, end, value);
    fraction_ = fraction_ || ((point || scaled) && !(read && value == std::trunc(value)));
    if (!finerThanFloats_ && read)
        finerThanFloats_ = NoFloatPrints(value, afterPoint - exponent);
    if (leading >= 0)
        significant_ = std::max(significant_, digits - leading);
    // Clamped so that half a step stays a finite number at any size.
    decimals_ = std::max(decimals_, static_cast<int>(std::clamp(afterPoint - exponent, -300L, 400L)));
}

void DecimalKeeping::see(const char* text)
{
    see(text, text + std::strlen(text));
}

void DecimalKeeping::take(const DecimalKeeping& other)
{
    fraction_ = fraction_ || other.fraction_;
    finerThanFloats_ = finerThanFloats_ || other.finerThanFloats_;
    significant_ = std::max(significant_, other.significant_);
    decimals_ = std::max(decimals_, other.decimals_);
}

PlaceRounding DecimalKeeping::rounding() const
{
    if (!fraction_)
        return PlaceRounding::WholeNumbers(finerThanFloats_);
    return PlaceRounding::Digits(std::clamp(significant_, kFewestDigits, 400), decimals_, finerThanFloats_);
}
