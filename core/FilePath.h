// FilePath: a fixed path buffer of 260 characters that never overflows.
//
// A string longer than 259 characters keeps its last 259, so that the file name
// survives and the front of the path is lost.  Paths use the platform's
// separator (kPathSeparator, '/').  Paths stored by other systems ('\', drive
// letters) are kept as they are.
#pragma once

#include "platform/win/special_folders.h"

class FilePath {
public:
    enum { kCapacity = 260, kMaxLength = 259 };

    FilePath() { path_[0] = 0; }
    // set(s); the two further arguments are accepted and not read.
    FilePath(const char* s, int extraA = 0, int extraB = 0);
    // setStrippingRef(s) when stripRef, else set(s).
    FilePath(const char* s, bool stripRef);
    FilePath(const FilePath& other) = default;
    FilePath& operator=(const FilePath& other) = default;

    const char* cStr() const { return path_; }
    int length() const;
    bool isEmpty() const { return path_[0] == 0; }

    // The whole of s when it has fewer than 260 characters, else its last 259.
    // A null s gives the empty path.
    void set(const char* s);
    // set(s) without a trailing ",<int>,<int>" reference after the second comma
    // from the end.  An empty s or one that begins with a comma gives the empty path.
    void setStrippingRef(const char* s);

    // out = this + separator + name; true.
    bool child(FilePath& out, const char* name) const;
    // this = this + separator + name, through set (the last 259 characters stay).
    void append(const char* name);
    // Appends a separator and the file name (with its extension) of other,
    // through set, so the result never overruns.
    void appendFileName(const FilePath& other);
    // Keeps the folder part without its trailing separator.  Answers the length of
    // the folder part with its separator; a path without a folder becomes empty (0).
    int stripFileName();
    // The last n characters (all when shorter) and a NUL; n <= 0 gives "".
    // The buffer holds n + 1 bytes.
    void tail(char* buffer, int n) const;
    // The part after the last separator (the whole path when there is none), at most
    // n characters, and a NUL (the buffer holds n + 1 bytes).  A null buffer does nothing.
    void fileName(char* buffer, int n) const;
    // The last component (name and extension) of the path text into a buffer of
    // size bytes (at most size - 1 characters and a NUL).
    static void fileName(const char* path, char* buffer, int size);
    // Compares the last 255 characters of both paths, byte for byte (case-sensitive).
    bool equals(const FilePath& other) const;

    // Deletes the file.  0 when the file is gone or was never there; -1 when an
    // existing file could not be removed.
    int deleteFile() const;
    // Renames (moves) the file or folder to newPath, never replacing an existing
    // one.  0 on success; -1 when the source is missing, the target exists or the
    // move failed.
    int moveTo(const FilePath& newPath) const;

private:
    char path_[kCapacity];
};
