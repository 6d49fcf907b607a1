// The attribute rows of the text dialog: for each attribute a caption, an edit
// field, a spin button linked to it and a menu of common values, with the
// table that places and fills them.
#pragma once

#include <memory>

#include "editor/text_gradient/TextDialog.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSpinButton.h"

class TextAttr;
class TextEditModel;

// The value the " 0" menu items carry.
const int kTextDialogZeroItem = -25000;
// The "Auto" item of the leading menu.
const int kTextDialogAutoLeading = -1000;

struct TextDialogMenuItem {
    const char* text;
    int value;  // 0 for a separator
};

struct TextDialogRow {
    int fieldId;  // the field and spin button; the menu is fieldId + 1
    int caption;  // interface text number
    int captionX, captionWidth, fieldX, y;
    double smallStep, largeStep;
    const TextDialogMenuItem* items;
    int itemCount;
};

// Row i in the focus ring's order: Size, Leading, Spacing, Kerning, Width Scale, Height Scale, Base Shift.
const TextDialogRow& TextDialogRowAt(int i);
// The attribute a row shows (the leading as stored, -1000 when automatic).
double TextDialogRowValue(const TextAttr& attr, int fieldId);
// The row's value over the field's selection and whether the selection agrees on it.
double TextDialogRowValue(TextEditModel& field, int fieldId, bool* same);

struct DimenTextDialog::Row {
    Row(qrWindow* parent, const TextDialogRow& row);
    const TextDialogRow& spec;
    std::unique_ptr<qrEditField> field;
    std::unique_ptr<qrSpinButton> spin;
    std::unique_ptr<qrPopupMenu> menu;
};
