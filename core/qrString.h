// qrString: the growable character string on the array template, with the
// tokenizers that cut it into string lists; qrIntString: its int counterpart.
//
// A qrString's characters are not NUL-terminated in storage (a NUL is an
// ordinary character); copyTo and newCString give NUL-terminated copies.
#pragma once

#include <cstddef>

#include "core/qrqrArray.h"

// Copies at most capacity - 1 characters of text (null as empty) into out
// and ends them with a NUL; out and text may overlap.  capacity must be
// positive.
void CopyTextBounded(char* out, const char* text, std::size_t capacity);

class qrString : public qrqrArray<char> {
public:
    // Empty, no storage, growth step 128.
    qrString();
    // The characters of text up to its NUL (null: none), growth step 128.
    qrString(const char* text);
    // The n characters, built with step n (a positive step when n is 0).
    qrString(const char* chars, int n);

    using qrqrArray<char>::append;
    // Appends the characters of a NUL-terminated text.
    void append(const char* text);

    int length() const { return count(); }
    bool isEmpty() const { return count() == 0; }

    // Copies min(length, size - 1) characters (stopping early at a stored NUL,
    // padding with NULs) and a NUL after them.  Nothing when size < 1.
    void copyTo(char* buffer, int size) const;
    // A new NUL-terminated copy, owned by the caller (delete[]).
    char* newCString() const;
    // The first 255 characters read as a number, as atof and atoi read them
    // (leading blanks skipped, 0 when nothing fits).  toInt clamps a value
    // outside the int range to its nearest end.
    double toDouble() const;
    int toInt() const;
    // Characters first .. last inclusive; last = first - 1 gives an empty
    // string.  No range check.
    qrString substring(int first, int last) const;
    // Equal lengths, and a bounded comparison of that many characters that
    // ends at a stored NUL.
    bool operator==(const qrString& other) const;
    bool operator!=(const qrString& other) const { return !(*this == other); }
};

// Cuts text at runs of space, tab and line feed (carriage return is an
// ordinary character).  The list is cleared first; returns the token count.
int SplitAtBlanks(const qrString& text, qrqrArray<qrString>& tokens);

// Cuts text at every character of separators, keeping empty fields: the
// result is the number of separators in text plus one.  The list is cleared
// first; returns the field count.
int SplitAtCharacters(const qrString& text, qrqrArray<qrString>& fields, const qrString& separators);

class qrIntString : public qrqrArray<int> {
public:
    // Capacity 0, growth step 128.
    qrIntString();
    // Capacity = the source's count, growth step 128, the elements appended.
    qrIntString(const qrIntString& source);
    qrIntString& operator=(const qrIntString& source);
    // Equal counts and equal elements in order.
    bool operator==(const qrIntString& other) const;
    bool operator!=(const qrIntString& other) const { return !(*this == other); }
};
