// A small top-level prompt made of the toolkit's own controls: a label, an edit field and
// "OK" and "Cancel" buttons, run in the modal loop.
#pragma once

#include "toolkit/qrPanel.h"

class qrCaption;
class qrEditField;
class qrLabel;

class qrTextPrompt : public qrPanel {
public:
    qrTextPrompt(const qrRect& frame, const char* title, const char* label, int editWidth);
    ~qrTextPrompt() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onKillFocus() override;
    bool onKeyDown(qrEvent& event) override;

    void setEditText(const char* text);
    // At most 63 characters.
    void getEditText(char* out);
    void focusEditField();
    bool accepted() const { return accepted_; }

    qrCaption* label() { return label_; }
    qrEditField* editField() { return editField_; }
    qrLabel* okButton() { return okButton_; }
    qrLabel* cancelButton() { return cancelButton_; }

private:
    qrCaption* label_;
    qrEditField* editField_;
    qrLabel* okButton_;
    qrLabel* cancelButton_;
    bool accepted_;
};

// The window a prompt disables while it runs (the editor's set-up pane); the editor installs
// it at start-up. Unset, nothing is disabled.
void SetPromptOwnerHook(HWND (*hook)());
bool PromptOwnerHookInstalled();

// Shows the prompt and runs it; the typed text (at most 63 characters) and true after OK, the
// initial text and false after Cancel.  result holds at least 64 characters.
bool promptForText(const char* title, const char* label, int editWidth, const char* initialText, char* result);
bool promptForNumber(const char* title, const char* label, int editWidth, double value, double* out);
bool promptForInt(const char* title, const char* label, int editWidth, int value, int* out);
