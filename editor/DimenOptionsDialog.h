// The small modal options windows of the material editor: OK (1) and Cancel (2) at the lower
// right, Enter as OK, Tab cycling the controls.  OK writes the controls' values
// (writeValues) and ends the modal loop; Cancel ends it leaving everything as it was.  No undo
// step is recorded.  The arrow cursor comes back when the window goes.
#pragma once

#include "toolkit/qrPanel.h"

class qrLabel;

class DimenOptionsDialog : public qrPanel {
public:
    enum { kOK = 1, kCancel = 2 };

    ~DimenOptionsDialog() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    // Enter (13) or 3 acts as OK.
    bool onKeyDown(qrEvent& event) override;
    void resetFields() override;

    qrLabel* okButton() { return okButton_; }
    qrLabel* cancelButton() { return cancelButton_; }

protected:
    // Creates the window (not yet shown).  Throws the out-of-memory failure.
    DimenOptionsDialog(const qrRect& frame, const char* title);
    // Cancel and OK, 62 x 20 each, 10 pixels from the client's right and bottom edges.
    void addOkAndCancel();
    void deleteButtons();
    // The controls' values into what the window edits.
    virtual void writeValues() = 0;

private:
    qrLabel* okButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
};
