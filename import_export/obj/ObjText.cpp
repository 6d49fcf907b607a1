#include "import_export/obj/ObjText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <system_error>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The span's text, NUL-terminated: in a buffer on the stack when it fits,
// else in a string.
class SpanText {
public:
    explicit SpanText(const ObjSpan& span)
    {
        size_t n = span.size();
        if (n < sizeof small_) {
            std::memcpy(small_, span.begin, n);
            small_[n] = '\0';
            text_ = small_;
        } else {
            large_.assign(span.begin, n);
            text_ = large_.c_str();
        }
    }
    const char* c_str() const { return text_; }

private:
    char small_[64];
    std::string large_;
    const char* text_;
};

}  // namespace

void SplitObjTokens(const char* begin, const char* end, std::vector<ObjSpan>& tokens)
{
    tokens.clear();
    const char* p = begin;
    while (p < end) {
        while (p < end && IsSeparator(*p))
            ++p;
        const char* start = p;
        while (p < end && !IsSeparator(*p))
            ++p;
        if (p > start)
            tokens.push_back(ObjSpan{start, p});
    }
}

void SplitObjFields(const ObjSpan& token, std::vector<ObjSpan>& fields)
{
    fields.clear();
    const char* start = token.begin;
    for (const char* p = token.begin; p < token.end; ++p) {
        if (*p == '/') {
            fields.push_back(ObjSpan{start, p});
            start = p + 1;
        }
    }
    fields.push_back(ObjSpan{start, token.end});
}

// Whether the span is a plain decimal number as nearly every coordinate is:
// an optional minus, digits, optionally '.' and digits, optionally an
// exponent of digits.
bool IsPlainDecimal(const ObjSpan& text)
{
    const char* p = text.begin;
    const char* end = text.end;
    auto digits = [&] {
        const char* start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    };
    if (p < end && *p == '-')
        ++p;
    if (!digits())
        return false;
    if (p < end && *p == '.') {
        ++p;
        if (!digits())
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        if (!digits())
            return false;
    }
    return p == end;
}

double ObjSpanToDouble(const ObjSpan& text)
{
    // A plain decimal number goes through from_chars, which rounds it
    // correctly as strtod does, as long as the locale's decimal point is the
    // '.' strtod then expects too; a value out of range, and every other
    // text, through strtod itself.
    if (IsPlainDecimal(text) && *std::localeconv()->decimal_point == '.') {
        double value = 0.0;
        std::from_chars_result r = std::from_chars(text.begin, text.end, value);
        if (r.ec == std::errc() && r.ptr == text.end)
            return value;
    }
    return std::strtod(SpanText(text).c_str(), nullptr);
}

long ObjSpanToLong(const ObjSpan& text)
{
    // A sign and up to 18 digits, as nearly every index is: the value
    // strtol gives, without the copy.
    const char* p = text.begin;
    bool negative = p < text.end && *p == '-';
    if (p < text.end && (*p == '-' || *p == '+'))
        ++p;
    if (text.end > p && text.end - p <= 18) {
        long value = 0;
        for (; p < text.end && *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + (*p - '0');
        if (p == text.end)
            return negative ? -value : value;
    }
    return std::strtol(SpanText(text).c_str(), nullptr, 10);
}
