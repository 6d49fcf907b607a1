// The loader of the library's string table, and one text loaded through it.
#pragma once

#include "platform/win/win32.h"

class qrStringLoader {
public:
    qrStringLoader();
    virtual ~qrStringLoader();
    virtual int noOp() { return 0; }
    // LoadStringA into a buffer of 260 characters; 0, or -1 without a module handle.
    virtual int loadText(int number, char* buffer);
    virtual void reset() { module_ = nullptr; }
    virtual void hookA() {}
    virtual void hookB() {}

private:
    HMODULE module_;
};

// The text of one string-table entry (empty when there is none).
class qrResourceText {
public:
    qrResourceText(qrStringLoader& loader, int number);
    virtual ~qrResourceText() {}
    virtual void reset() { text_[0] = '\0'; }
    const char* text() const { return text_; }

private:
    char text_[260];
};
