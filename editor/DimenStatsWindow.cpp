/*
 * Shows the selected object's position, rotation, scale and hard shading angle in editable fields
 * and writes them back to the selection. The constructor records the opening values and fills the
 * fields from them; applyValues reads the fields and hands the result to the object manager. OK
 * applies and ends the modal loop, Apply applies and stays open, and Cancel restores the opening
 * values if something was applied. The applied_ flag links these paths.
 */
#include "editor/DimenStatsWindow.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/ObjectManager.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenViewerWindow.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"
#include "render/Picking.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrValueFields.h"

namespace {

// Field ids run from 10 to 18, column by column: position, rotation, scale, each as X, Y, Z. The
// reset ids follow in the same column order, and both onCommand and field() compute indexes from
// them.
const int kFirstField = 10;
const int kHardShadingField = 29;
const int kResetPosition = 19, kResetRotation = 20, kResetScale = 21;
const int kApply = 3, kCancel = 2, kOK = 1;

// A field's number; a text that is no finite number counts as 0.
double FieldNumber(qrEditField* field)
{
    double value = 0.0;
    return ReadFieldNumber(field, &value) ? value : 0.0;
}

}  // namespace

// With no object manager, selection or current object, the constructor returns before creating the
// window, and created_ is not set.
DimenStatsWindow::DimenStatsWindow(const qrRect& frame, const char* title)
    : qrPanel(qrRect(frame.left(), frame.top(), frame.right() - 104, frame.bottom()), nullptr, title, false, true,
              0, false, false),
      captions_(0, 10)
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects || objects->selectedObjectCount() == 0 || !objects->currentObject())
        return;
    if (create() != 0)
        ThrowOutOfMemory();
    created_ = true;
    objects->currentObjectTransform(openingTransform_);
    // The orders match those applyValues uses, so the numbers shown and the numbers read back mean
    // the same thing.
    openingTransform_.setTransformOrder("trs");
    openingTransform_.setRotationOrder("xyz");
    Vector3 pivot;
    NodeWorldPivot(&pivot, objects->currentObject());
    // The position shown is the object's world pivot, which replaces the translation just fetched;
    // revert() sends this same value back.
    openingTransform_.setTranslate(pivot);
    objects->currentHardShadingAngle(openingHardShadingAngle_);
    applied_ = false;
    char name[256] = "";
    objects->firstSelectedObjectName(name);
    try {
        nameCaption_ = Made(new (std::nothrow)
                                qrCaption(qrRect(23, 10, 305, 26), this, name, 1, 0, nullptr, false, 0, 0));
        caption(11, 40, 65, 14, "Position", 2);
        caption(77, 40, 65, 14, "Rotation", 2);
        caption(143, 40, 65, 14, "Scale", 2);
        const char* axes[3] = {"X", "Y", "Z"};
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                caption(8 + 66 * column, 56 + 24 * row, 14, 14, axes[row], 2);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) {
                // For example, column 1 and row 2 (rotation Z) give x 89, y 102, index 5 and id
                // 15.
                const int x = 23 + 66 * column, y = 54 + 24 * row;
                fields_[column * 3 + row] = Made(new (std::nothrow) qrEditField(qrRect(x, y, x + 41, y + 18), this,
                                                                                kFirstField + column * 3 + row,
                                                                                true, false, false, true, false));
            }
        const char* const resets[3] = {"Reset", "Reset", "Reset"};
        for (int column = 0; column < 3; ++column) {
            const int x = 23 + 66 * column;
            resetButtons_[column] = Made(new (std::nothrow) qrLabel(
                qrRect(x, 124, x + 40, 140), this, resets[column], kResetPosition + column, false, nullptr));
        }
        hardShadingField_ = Made(new (std::nothrow) qrEditField(qrRect(23, 154, 63, 170), this, kHardShadingField,
                                                                false, false, true, true, false));
        caption(73, 154, 100, 16, "Hard Shading Angle", 0);
        qrRect client;
        // The three buttons are placed around the client area's middle, each 62 wide with gaps of
        // 8.
        getClientRect(client);
        const int c = (client.left() + client.right()) / 2;
        applyButton_ = Made(new (std::nothrow)
                                qrLabel(qrRect(c - 105, 185, c - 43, 205), this, "Apply", kApply, false, nullptr));
        cancelButton_ = Made(
            new (std::nothrow) qrLabel(qrRect(c - 35, 185, c + 27, 205), this, "Cancel", kCancel, false, nullptr));
        okButton_ = Made(new (std::nothrow)
                             qrLabel(qrRect(c + 35, 185, c + 97, 205), this, "OK", kOK, false, nullptr));
        // Registers the fields in array order, so a whole column comes before the next, with the
        // shading angle last.
        for (qrEditField* f : fields_)
            addFocusControl(f);
        addFocusControl(hardShadingField_);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the controls made
        // so far are deleted here.
        deleteControls();
        throw;
    }
    showTransform(openingTransform_);
    // A negative angle means no explicit angle is set, and a word is shown in its place. The type
    // tag is checked before the cast, so primitiveType() is asked only of an ObjectP.
    if (openingHardShadingAngle_ >= 0.0) {
        ShowFieldInteger(hardShadingField_, openingHardShadingAngle_);
    } else {
        SceneObject* current = objects->currentObject();
        const bool primitive = std::strcmp(current->typeTag(), "ObjectP") == 0 &&
                               static_cast<ObjectP*>(current)->primitiveType() != 0;
        hardShadingField_->setText(primitive ? "AUTO" : "FILE");
    }
    show();
    SetFocus(hwnd());
}

DimenStatsWindow::~DimenStatsWindow()
{
    deleteControls();
}

// Deletes the captions from last to first, then the other controls. The pointers are cleared so
// that none is left pointing at a deleted control.
void DimenStatsWindow::deleteControls()
{
    for (int i = captions_.count() - 1; i >= 0; --i)
        delete captions_.item(i);
    captions_.freeAll();
    delete nameCaption_;
    for (qrEditField*& f : fields_) {
        delete f;
        f = nullptr;
    }
    for (qrLabel*& b : resetButtons_) {
        delete b;
        b = nullptr;
    }
    delete hardShadingField_;
    delete applyButton_;
    delete cancelButton_;
    delete okButton_;
    nameCaption_ = nullptr;
    hardShadingField_ = nullptr;
    applyButton_ = cancelButton_ = okButton_ = nullptr;
}

// Forgets the controls without deleting them, unlike deleteControls(), and clears the applied and
// created flags.
void DimenStatsWindow::resetFields()
{
    qrPanel::resetFields();
    nameCaption_ = nullptr;
    for (qrEditField*& f : fields_)
        f = nullptr;
    for (qrLabel*& b : resetButtons_)
        b = nullptr;
    hardShadingField_ = nullptr;
    applyButton_ = cancelButton_ = okButton_ = nullptr;
    applied_ = false;
    created_ = false;
}

void DimenStatsWindow::className(char* buffer)
{
    std::strcpy(buffer, "DimenStatsWindow");
}

// Takes a width and height rather than a right and bottom edge, and lists the caption in
// captions_, through which deleteControls() finds it.
void DimenStatsWindow::caption(int x, int y, int w, int h, const char* text, int alignment)
{
    qrCaption* made = Made(
        new (std::nothrow) qrCaption(qrRect(x, y, x + w, y + h), this, text, 0, alignment, nullptr, false, 0, 0));
    captions_.append(made);
}

// Finds a field by control id: 14 gives fields_[4], the rotation Y field, and 29 the shading
// angle. Other ids give null.
qrEditField* DimenStatsWindow::field(int id)
{
    if (id >= kFirstField && id < kFirstField + 9)
        return fields_[id - kFirstField];
    return id == kHardShadingField ? hardShadingField_ : nullptr;
}

void DimenStatsWindow::showTransform(const Transform& t)
{
    const Vector3 values[3] = {t.translate(), t.rotate(), t.scale()};
    for (int column = 0; column < 3; ++column) {
        fields_[column * 3 + 0]->setDouble(values[column].x);
        fields_[column * 3 + 1]->setDouble(values[column].y);
        fields_[column * 3 + 2]->setDouble(values[column].z);
    }
}

// Reads all the fields and sends them to the selection. A transform field holding no finite number
// counts as 0, for scale as well.
void DimenStatsWindow::applyValues()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    Transform t("trs", "xyz");
    Vector3 v[3];
    for (int column = 0; column < 3; ++column)
        v[column] = Vector3(FieldNumber(fields_[column * 3]), FieldNumber(fields_[column * 3 + 1]),
                            FieldNumber(fields_[column * 3 + 2]));
    t.setTranslate(v[0]);
    t.setRotate(v[1]);
    t.setScale(v[2]);
    objects->setObjectTransform(t, nullptr);
    char text[64] = "";
    hardShadingField_->getText(text);
    // -1 stands for FILE or AUTO, which must match exactly in capitals; the constructor shows
    // those words for a negative angle.
    double angle = -1.0;
    if (std::strcmp(text, "FILE") != 0 && std::strcmp(text, "AUTO") != 0) {
        errno = 0;
        const long typed = std::strtol(text, nullptr, 10);
        // Only the leading whole number counts, so "45.7" gives 45. A number outside the int range
        // gives 0.
        angle = errno == ERANGE || typed > INT_MAX || typed < INT_MIN ? 0.0 : static_cast<double>(typed);
    }
    // An unchanged angle records no step.
    double current = 0.0;
    if (!objects->currentHardShadingAngle(current) || current != angle)
        objects->setHardShadingOnSelection(angle);
    // From here on Cancel has something to undo.
    applied_ = true;
}

// Sends the opening values through the same setters applyValues uses. The angle is sent only if it
// differs now, or if the current one cannot be read.
void DimenStatsWindow::revert()
{
    DimenObjectManager* objects = AppObjectManager();
    if (!objects)
        return;
    objects->setObjectTransform(openingTransform_, nullptr);
    double current = 0.0;
    if (!objects->currentHardShadingAngle(current) || current != openingHardShadingAngle_)
        objects->setHardShadingOnSelection(openingHardShadingAngle_);
}

// The close box takes the Cancel route, so applied changes are reverted before the loop ends.
bool DimenStatsWindow::onClose()
{
    sendEvent(kCancel, 0, kEventCommand);
    return true;
}

bool DimenStatsWindow::onCommand(qrEvent& event)
{
    // A Tab notification that moved the focus is finished here and must not reach the switch on
    // ids.
    if (event.value() == kNotifyTab && cycleFocus(event))
        return false;
    switch (event.id()) {
    case kOK:
        applyValues();
        EndModalLoop();
        break;
    case kCancel:
        if (applied_)
            revert();
        EndModalLoop();
        break;
    case kApply: {
        applyValues();
        EditorApp* app = theApp();
        DimenSetUpPane* pane = app ? app->setUpPane : nullptr;
        // The window stays open after Apply, so the viewer is redrawn at once to show the new
        // values.
        if (pane && pane->previewController()->viewer) {
            pane->previewController()->viewer->invalidate();
            pane->previewController()->viewer->update();
        }
        break;
    }
    case kResetPosition:
    case kResetRotation:
    case kResetScale: {
        // Ids 19, 20 and 21 give columns 0, 1 and 2. Scale resets to 1, the others to 0. Only the
        // fields change; the objects follow on Apply or OK.
        const int column = event.id() - kResetPosition;
        for (int row = 0; row < 3; ++row)
            fields_[column * 3 + row]->setDouble(column == 2 ? 1.0 : 0.0);
        break;
    }
    default: break;
    }
    return false;
}

bool DimenStatsWindow::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return true;
}

// Enter (13) and key 3 act as OK; other keys go to the base panel.
bool DimenStatsWindow::onKeyDown(qrEvent& event)
{
    if (event.key() == 13 || event.key() == 3) {
        sendEvent(kOK, 0, kEventOther);
        return true;
    }
    return qrPanel::onKeyDown(event);
}
