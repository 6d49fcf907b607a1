/*
 * Supplies the shell of a modal options window: creation, the two buttons, painting and keys. A
 * derived class adds its own controls, calls addOkAndCancel and implements writeValues, which runs
 * only on the OK path, before the modal loop is ended.
 */
#include "editor/DimenOptionsDialog.h"

#include "core/errors.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"

DimenOptionsDialog::DimenOptionsDialog(const qrRect& frame, const char* title)
    : qrPanel(frame, nullptr, title, false, true, 0, false, false)
{
    okButton_ = cancelButton_ = nullptr;
    if (create() != 0)
        ThrowOutOfMemory();
}

DimenOptionsDialog::~DimenOptionsDialog()
{
    deleteButtons();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void DimenOptionsDialog::addOkAndCancel()
{
    qrRect client;
    getClientRect(client);
    const int right = client.right(), bottom = client.bottom();
    // In a client 300 wide and 200 high, Cancel spans x 158 to 220 and OK 228 to 290, both from y
    // 170 to 190.
    cancelButton_ = new qrLabel(qrRect(right - 142, bottom - 30, right - 80, bottom - 10), this, "Cancel", kCancel,
                                false, nullptr);
    okButton_ = new qrLabel(qrRect(right - 72, bottom - 30, right - 10, bottom - 10), this, "OK", kOK, false,
                            nullptr);
}

void DimenOptionsDialog::deleteButtons()
{
    delete okButton_;
    delete cancelButton_;
    // Nulling the pointers lets a derived class call this early; the base destructor's later call
    // then deletes null, which does nothing.
    okButton_ = cancelButton_ = nullptr;
}

void DimenOptionsDialog::resetFields()
{
    qrPanel::resetFields();
    okButton_ = cancelButton_ = nullptr;
}

bool DimenOptionsDialog::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return false;
}

bool DimenOptionsDialog::onKeyDown(qrEvent& event)
{
    if (event.key() == 13 || event.key() == 3) {
        sendEvent(kOK, 0, kEventOther);
        return true;
    }
    return false;
}

bool DimenOptionsDialog::onCommand(qrEvent& event)
{
    if (event.value() == kNotifyTab && cycleFocus(event))
        return false;
    switch (event.id()) {
    case kOK:
        writeValues();
        EndModalLoop();
        return true;
    case kCancel: EndModalLoop(); return true;
    default: return false;
    }
}
