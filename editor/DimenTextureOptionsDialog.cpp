/*
 * Edits an image map's start time, frame holding and looping in a small modal dialog. The
 * constructor copies the map's values into the controls and remembers the start text it showed.
 * Nothing goes back to the map until writeValues runs, which compares the field with that text to
 * see whether the start was changed. OpenTextureOptions keeps the dialog on its stack for the
 * length of the modal loop. The map is only pointed to, so it must outlive the dialog.
 */
#include "editor/DimenTextureOptionsDialog.h"

#include <cstdio>
#include <cstring>

#include "animation/DimenTrackManager.h"
#include "core/errors.h"
#include "document/DocumentContext.h"
#include "materials/ImageMap.h"
#include "scene/AnimGlobals.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

namespace {

void CheckIf(qrCheckBox* box, bool on)
{
    if (on)
        box->check();
    else
        box->uncheck();
}

}  // namespace

DimenTextureOptionsDialog::DimenTextureOptionsDialog(const qrRect& frame, const char* title, ImageMap* map)
    : DimenOptionsDialog(frame, title)
{
    clearControls();
    imageMap_ = map;
    try {
        startCaption_ = new qrCaption(qrRect(10, 12, 65, 27), this, "Start Time:", 1, 0, nullptr, false, 0, 0);
        startField_ = new qrEditField(qrRect(70, 10, 140, 27), this, kStartTime, false, false, false, true, false);
        holdFirstCheck_ = new qrCheckBox(qrRect(10, 40, 160, 55), this, "Hold First Frame", kHoldFirst, true,
                                         false, nullptr);
        holdLastCheck_ = new qrCheckBox(qrRect(10, 60, 160, 75), this, "Hold Last Frame", kHoldLast, true, false,
                                        nullptr);
        loopCheck_ = new qrCheckBox(qrRect(10, 85, 160, 100), this, "Loop", kLoop, true, false, nullptr);
        addOkAndCancel();
    } catch (...) {
        // A throwing constructor never reaches its own destructor, so the controls made so far and
        // the base's buttons are deleted here.
        deleteControls();
        throw;
    }
    if (imageMap_) {
        // A full time code ("%d:%02d:%02d:%02d") at the current scene's frame rate.
        if (DimenTrackManager* tracks = CurrentTrackManager())
            tracks->formatSeconds(imageMap_->startTime(), shownStart_, true);
        startField_->setText(shownStart_);
        CheckIf(holdFirstCheck_, imageMap_->holdFirstFrame());
        CheckIf(holdLastCheck_, imageMap_->holdLastFrame());
        CheckIf(loopCheck_, imageMap_->loop());
    }
    show();
    SetFocus(hwnd());
    startField_->takeFocus(0);
}

DimenTextureOptionsDialog::~DimenTextureOptionsDialog()
{
    deleteControls();
}

void DimenTextureOptionsDialog::deleteControls()
{
    delete startCaption_;
    delete startField_;
    delete holdFirstCheck_;
    delete holdLastCheck_;
    delete loopCheck_;
    deleteButtons();
    // Nulled after deletion, so that a second call finds none of these five controls to delete.
    clearControls();
}

void DimenTextureOptionsDialog::resetFields()
{
    // Only pointers are dropped: none of this class's controls is deleted here, and imageMap_ and
    // shownStart_ keep their values.
    DimenOptionsDialog::resetFields();
    clearControls();
}

void DimenTextureOptionsDialog::clearControls()
{
    startCaption_ = nullptr;
    startField_ = nullptr;
    holdFirstCheck_ = holdLastCheck_ = loopCheck_ = nullptr;
}

void DimenTextureOptionsDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenTextureOptionsDialog");
}


void DimenTextureOptionsDialog::writeValues()
{
    if (!imageMap_)
        return;
    char text[256] = "";
    startField_->getText(text);
    // The shown time code is rounded to whole frames: an untouched field keeps the map's exact
    // start time.
    if (std::strcmp(text, shownStart_) != 0) {
        // A start of 1.01 s at 30 frames a second is frame 30.3 and shows as 0:00:01:00; writing
        // that back would move the start to 1.0 s. Edited text is parsed, and without a track
        // manager the start becomes 0.0.
        DimenTrackManager* tracks = CurrentTrackManager();
        imageMap_->setStartTime(tracks ? tracks->parseSeconds(text) : 0.0);
    }
    imageMap_->setHoldFirstFrame(holdFirstCheck_->isChecked());
    imageMap_->setHoldLastFrame(holdLastCheck_->isChecked());
    imageMap_->setLoop(loopCheck_->isChecked());
}


bool OpenTextureOptions(ImageMap* map)
{
    if (!map)
        return false;
    DimenTextureOptionsDialog dialog(qrRect(0, 0, 180, 150), "Texture Options", map);
    RunModalLoop(dialog.hwnd());
    // True means that the dialog was run, whether it was closed by OK or Cancel.
    return true;
}
