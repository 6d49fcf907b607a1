/*
 * Builds text on the growable array, where the count and not a NUL marks the end, so number
 * parsing first goes through copyTo to get a terminated buffer. Both splitters scan the text once,
 * cut pieces with substring and store them in the caller's list, whose slots are reused after the
 * clear. An empty string may have no storage at all, so several methods test for that before they
 * touch data_.
 */
#include "core/qrString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const int kStringStep = 128;
// toDouble and toInt read at most this many characters.
const int kNumberChars = 255;

}  // namespace

qrString::qrString() : qrqrArray<char>(0, kStringStep)
{
}

qrString::qrString(const char* text) : qrqrArray<char>(0, kStringStep)
{
    append(text);
}

qrString::qrString(const char* chars, int n) : qrqrArray<char>(0, n)
{
    // With step n the first growth reserves (n / n + 1) * n slots: 5 characters get 10, and that
    // reallocation then resets the step.
    if (n > 0)
        appendN(chars, n);
    else
        setGrowBy(kStringStep);  // a step of 0 could not grow later
}

void qrString::append(const char* text)
{
    if (text)
        appendN(text, static_cast<int>(std::strlen(text)));
}

void qrString::copyTo(char* buffer, int size) const
{
    if (size < 1)
        return;
    int n = count() < size - 1 ? count() : size - 1;
    int k = 0;
    for (; k < n && data_[k] != '\0'; ++k)
        buffer[k] = data_[k];
    // Runs at least once, for the terminator; after an early stop at a stored NUL it also clears
    // the rest up to n.
    for (; k <= n; ++k)
        buffer[k] = '\0';
}

char* qrString::newCString() const
{
    char* text = new (std::nothrow) char[static_cast<std::size_t>(count()) + 1];
    if (!text)
        ThrowOutOfMemory();
    if (count() > 0)
        std::memcpy(text, data_, static_cast<std::size_t>(count()));
    text[count()] = '\0';
    return text;
}

double qrString::toDouble() const
{
    char buffer[kNumberChars + 1];
    copyTo(buffer, sizeof buffer);
    return std::strtod(buffer, nullptr);
}

int qrString::toInt() const
{
    char buffer[kNumberChars + 1];
    copyTo(buffer, sizeof buffer);
    // strtol saturates at the ends of long, so a number too long even for that still reaches the
    // clamps below.
    long value = std::strtol(buffer, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

qrString qrString::substring(int first, int last) const
{
    // The null test avoids offsetting a null pointer when there is no storage.
    return qrString(data_ ? data_ + first : nullptr, last - first + 1);
}

bool qrString::operator==(const qrString& other) const
{
    if (count() != other.count())
        return false;
    if (count() == 0)
        return true;
    return std::strncmp(data_, other.data_, static_cast<std::size_t>(count())) == 0;
}

int SplitAtBlanks(const qrString& text, qrqrArray<qrString>& tokens)
{
    tokens.clear();
    int start = -1;  // the start of the token being read, -1 between tokens
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        char c = text.item(i);
        bool blank = c == ' ' || c == '\t' || c == '\n';
        if (start < 0) {
            if (!blank)
                start = i;
        } else if (blank) {
            int slot = tokens.appendSlot();
            // The slot may still hold a token from before the clear; the assignment replaces it.
            tokens.item(slot) = text.substring(start, i - 1);
            start = -1;
        }
    }
    // A token that runs to the end of the text has no blank after it to close it.
    if (start >= 0) {
        int slot = tokens.appendSlot();
        tokens.item(slot) = text.substring(start, n - 1);
    }
    return tokens.count();
}

int SplitAtCharacters(const qrString& text, qrqrArray<qrString>& fields, const qrString& separators)
{
    fields.clear();
    int start = 0;
    const int n = text.length();
    for (int i = 0; i < n; ++i) {
        char c = text.item(i);
        bool separator = false;
        for (int k = 0; k < separators.length() && !separator; ++k)
            separator = separators.item(k) == c;
        if (separator) {
            // Adjacent separators give an empty field: for "a,,b" cut at commas, the second comma
            // asks for substring(2, 1), which has length 0.
            fields.append(text.substring(start, i - 1));
            start = i + 1;
        }
    }
    fields.append(text.substring(start, n - 1));
    return fields.count();
}

qrIntString::qrIntString() : qrqrArray<int>(0, kStringStep)
{
}

qrIntString::qrIntString(const qrIntString& source) : qrqrArray<int>(source.count(), kStringStep)
{
    // The capacity already equals the count, so nothing reallocates and the step stays 128.
    appendAll(source);
}

qrIntString& qrIntString::operator=(const qrIntString& source)
{
    qrqrArray<int>::operator=(source);
    return *this;
}

bool qrIntString::operator==(const qrIntString& other) const
{
    if (count() != other.count())
        return false;
    for (int i = 0; i < count(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

void CopyTextBounded(char* out, const char* text, std::size_t capacity)
{
    if (!text)
        text = "";
    // A capacity of 0 would wrap around here to a huge limit.
    std::size_t n = strnlen(text, capacity - 1);
    std::memmove(out, text, n);
    out[n] = '\0';
}
