// The text box: a system "EDIT" window subclassed so that the toolkit filters characters,
// turns Enter, Tab, Escape and focus changes into notifications and keeps the accepted text.
#pragma once

#include "toolkit/qrControl.h"

// Notification value of a committed, reverted or changed text (the Tab value is kNotifyTab).
const int kEditCommitted = 1;

class qrEditField : public qrControl {
public:
    qrEditField(const qrRect& frame, qrWindow* parent, int childId, bool digitsOnly, bool multiLine,
                bool upperCase, bool allowEmpty, bool keepFocusOnCommit);
    ~qrEditField() override;

    void className(char* buffer) override;
    // The child id given at creation, which the notifications carry (the control id stays 0).
    int menuId() override { return childId_; }
    void setFrame(const qrRect& frame) override;
    void takeFocus(int how) override;
    bool onKeyDown(qrEvent& event) override;
    DWORD exStyle() override;
    DWORD style() override;
    void windowClassName(char* buffer) override;
    void resetFields() override;
    void refresh() override;
    void disable() override;
    void enable() override;
    bool focusForward() override;
    bool focusBackward() override;

    // Keeps at most 255 characters.
    virtual void setText(const char* text);
    virtual void setInt(int value);
    virtual void setDouble(double value);
    // At most 63 characters and the terminator.
    virtual void getText(char* buffer);
    virtual int getInt();
    virtual double getDouble();
    virtual void notify();
    virtual void commit();
    virtual void revert();
    virtual bool hasFocus();
    virtual void setNotifyOnBlur(bool on);
    virtual void setMaxLines(int lines);
    virtual int maxLines();
    virtual void checkOnBlur();
    virtual void setSpaceToParent(bool on);
    virtual bool spaceToParent();

    const char* savedText() const { return savedText_; }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void subclass();
    void report(int value);
    // The window text with the empty-text rule applied (restored and shown when not allowed).
    void acceptWindowText();
    void storeSaved(const char* text);

    WNDPROC systemProc_;
    bool digitsOnly_;
    bool multiLine_;
    bool upperCase_;
    bool maxLinesSet_;
    int maxLines_;
    bool keepFocusOnCommit_;
    bool notifyOnBlur_;
    bool allowEmpty_;
    char savedText_[256];
    char lastText_[256];
    bool spaceToParent_;
    HFONT font_;
};
