/*
 * Shows a bitmap as a modal page and closes on a click or the Close button. The handlers only end
 * the modal loop; RunHelpWindow, which started it, then deletes the window.
 */
#include "editor/DimenHelpDialog.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"

DimenHelpDialog::DimenHelpDialog(const qrRect& frame, const char* title, int bitmapId)
    : qrWindow(frame, nullptr, title, false, true, false, false)
{
    if (create() != 0)
        ThrowOutOfMemory();
    setBackgroundBitmap(bitmapId);
    // Placed from frame.right(), which equals the width only for a frame starting at 0: with 633
    // the button spans x 563 to 628.
    closeControl_ = new (std::nothrow)
        qrLabel(qrRect(frame.right() - 70, 5, frame.right() - 5, 20), this, "Close", 1, false, nullptr);
    if (!closeControl_)
        ThrowOutOfMemory();
    placementHook();
    SetFocus(hwnd());
    show();
}

DimenHelpDialog::~DimenHelpDialog()
{
    delete closeControl_;
}

void DimenHelpDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenHelpDialog");
}

bool DimenHelpDialog::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    SetFocus(hwnd());
    return true;
}

bool DimenHelpDialog::onMouseUp(qrEvent&)
{
    EndModalLoop();
    return false;
}

bool DimenHelpDialog::onCommand(qrEvent& event)
{
    if (event.id() == 1)
        EndModalLoop();
    return false;
}

void RunHelpWindow()
{
    DimenHelpDialog* help = new (std::nothrow) DimenHelpDialog(qrRect(0, 0, 633, 376), "Dimensiator Help", 1076);
    if (!help)
        ThrowOutOfMemory();
    RunModalLoop(help->hwnd());
    // Deleted after the loop has returned, so the window is not destroyed inside its own handler.
    delete help;
}
