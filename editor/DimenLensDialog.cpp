/*
 * Runs a small modal prompt that edits one whole number held in the caller's result struct. The
 * constructor builds the controls, fills the field from focalLength and shows the window;
 * onCommand reads the text back when a button reports its id and ends the modal loop. The struct
 * is used again at that point, so it must outlive the dialog.
 */
#include "editor/DimenLensDialog.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/TypedNumber.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

namespace {

const long kShortestLens = 2;
const long kLongestLens = 10000;

}  // namespace

DimenLensDialog::DimenLensDialog(const qrRect& frame, const char* title, LensDialogResult* result)
    : qrWindow(frame, nullptr, title, false, true, false, false), result_(result)
{
    if (create() != 0)
        ThrowOutOfMemory();
    placementHook();
    if (result_)
        result_->accepted = false;
    // The ids 1 and 2 given to the two buttons are the ones onCommand tests.
    okControl_ = Made(new (std::nothrow) qrLabel(qrRect(98, 78, 166, 98), this, "OK", 1, true, nullptr));
    cancelControl_ = Made(new (std::nothrow) qrLabel(qrRect(18, 78, 86, 98), this, "Cancel", 2, true, nullptr));
    caption_ = Made(new (std::nothrow) qrCaption(qrRect(32, 10, 167, 26), this, "Focal Length (in mm)", 1, 0,
                                                 nullptr, false, 0, 0));
    valueField_ = Made(new (std::nothrow)
                           qrEditField(qrRect(63, 38, 121, 60), this, 3, false, false, false, true, false));
    char text[32];
    // Without a result the field starts at 0, which is below kShortestLens.
    std::snprintf(text, sizeof text, "%d", result_ ? result_->focalLength : 0);
    valueField_->setText(text);
    show();
}

DimenLensDialog::~DimenLensDialog()
{
    delete valueField_;
    delete caption_;
    delete cancelControl_;
    delete okControl_;
}

void DimenLensDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenLensDialog");
}

bool DimenLensDialog::onCommand(qrEvent& event)
{
    if (event.id() == 1) {
        char text[64] = "";
        valueField_->getText(text);
        long value = 0;
        // A refused value keeps the dialog open and the stored length as it was.
        if (ReadTypedInteger(text, kShortestLens, kLongestLens, &value) && result_) {
            result_->focalLength = static_cast<int>(value);
            result_->accepted = true;
            EndModalLoop();
        }
    } else if (event.id() == 2) {
        // Cancel leaves accepted as the constructor set it, false, so the caller can tell the two
        // ways out apart.
        EndModalLoop();
    }
    return true;
}
