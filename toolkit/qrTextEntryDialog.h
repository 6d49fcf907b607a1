// Small questions asked with a label, an edit field, OK and Cancel (dialog templates 172 and
// 1083).
#pragma once

#include "platform/win/win32.h"

class qrWindow;

class qrTextEntryDialog {
public:
    qrTextEntryDialog(int templateId, qrWindow* owner, const char* labelText, int labelId, int editId,
                      const char* initialText, const char* title);
    virtual ~qrTextEntryDialog();
    // On OK reads the text as a decimal int into out and answers 0; the caller's value stays
    // when the text is no number.  Cancel (or no template) answers -1, out unchanged.
    virtual int runForNumber(int* out);
    // On OK copies the typed text (at most 255 characters) into out and answers 0.
    virtual int runForText(char* out);
    virtual void reset();

    qrWindow* owner() const { return owner_; }
    const char* text() const { return text_; }

    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    int run();

    char text_[256];
    int labelId_;
    char labelText_[256];
    char title_[256];
    int editId_;
    char initialText_[256];
    int templateId_;
    qrWindow* owner_;
};
