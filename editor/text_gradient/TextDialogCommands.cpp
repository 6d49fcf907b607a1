// The text dialog's commands: the font menu, alignment, the attribute rows,
// the ruler, the scroll bars and the field's notices, OK and Cancel; and the
// opener that runs the dialog for the document.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "animation/DimenTrackManager.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "document/UndoRecorder.h"
#include "editor/text_gradient/RichTextField.h"
#include "editor/text_gradient/TextDialog.h"
#include "editor/text_gradient/TextDialogRows.h"
#include "editor/text_gradient/TextLineLayout.h"
#include "scene/SceneX.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/Font.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"
#include "toolkit/Alerts.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrRulerMarker.h"
#include "toolkit/qrScrollBar.h"

namespace {

// Routes the events of the dialog's controls into two places that have to stay in step: the typing
// attribute current_ and the text field field_. The edited text reaches the document's block only
// in ok(), which also records the undo step and rebuilds the block's objects; the ruler's wrap
// width goes to the block at once and cancel() puts it back. RunTextDialog() runs the modal loop
// and reports the outcome, while OpenTextDialog() supplies the remembered placement and font and
// is what InstallTextDialog() registers as the opener.
const char kOrientationWarning[] = "Warning: Editing text may reset the orientation of some characters.";

// Whether any of the objects is turned or scaled otherwise than the first.
bool OrientationsDiffer(const SceneItemList& objects)
{
    if (objects.count() < 2)
        return false;
    const Transform& first = static_cast<SceneNode*>(objects.item(0))->transform();
    for (int i = 1; i < objects.count(); ++i) {
        const Transform& t = static_cast<SceneNode*>(objects.item(i))->transform();
        if (t.rotate().differs(first.rotate()) || t.scale().differs(first.scale()))
            return true;
    }
    return false;
}

}  // namespace

// Gives true in one case only, when ok() came back unconfirmed because the user chose to cancel
// the edits; the other commands give false.
bool DimenTextDialog::onCommand(qrEvent& event)
{
    const int id = event.id(), value = event.value();
    if (value == kNotifyTab && cycleFocus(event))
        return false;
    switch (id) {
    case 1: ok(); return okPressed_ ? false : true;
    case 2: cancel(); return false;
    case 3: fontChosen(fontMenu_->value()); return false;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Buttons 4 to 8 stand for alignments 0 to 4, so id 6 gives 2, which the layout sets flush
        // right.
        alignment_ = id - 4;
        setAlignmentButtons(alignment_);
        current_->alignment = alignment_;
        field_->setAlignment(alignment_);
        focusField();
        return false;
    case 12:
    case 14:
    case 16:
    case 18:
    case 20:
    case 22:
    case 24: fieldChanged(id); return false;
    case 13:
    case 15:
    case 17:
    case 19:
    case 21:
    case 23:
    case 25: menuChosen(id, valueMenu(id)->value()); return false;
    case 26: {
        const int width = SaturatedInt(ruler_->markerValue());
        block_->setMaxWidth(width);
        field_->setMaxWidth(width, value != 0);
        updateScrollBars(false);
        focusField();
        return false;
    }
    case 27:
        // The field's notice -1 is passed on as command 1, so it confirms the dialog just as the
        // OK button does.
        if (value == -1) {
            sendEvent(1, 0, kEventOther);
            return false;
        }
        // Here the data flows the other way, from the field to the dialog: current_ is replaced by
        // the field's typing attribute before the controls are brought up to date.
        current_->copyFrom(field_->typingAttr());
        ruler_->setMarkerValue(field_->maxWidth());
        field_->updateLayout();
        updateScrollBars(value == 5);
        updateControls();
        field_->refresh();
        return false;
    case 28:
    case 29: scrolled(id, event.kind(), value); return false;
    default: return false;
    }
}

void DimenTextDialog::cancel()
{
    // The ruler changed the block's wrap width while the dialog was open.
    if (block_)
        block_->setMaxWidth(loadedMaxWidth_);
    okPressed_ = false;
    field_->release();
    EndModalLoopOf(hwnd());
}

void DimenTextDialog::fontChosen(int value)
{
    const qrqrArray<FontCatalogEntry*>& catalogue = DimenTextManager::fontCatalog();
    // Menu values count from 1 and catalogue entries from 0: value 3 means entry 2, and fontIndex
    // becomes 2. A value outside the catalogue only returns the focus to the field.
    if (value < 1 || value > catalogue.count()) {
        focusField();
        return;
    }
    const FontCatalogEntry* e = catalogue.item(value - 1);
    const bool valid = (e->kind == 0 && IsType1FontFile(e->path)) || (e->kind == 1 && IsTrueTypeFontFile(e->path));
    if (valid) {
        current_->setName(e->fullName);
        current_->fontIndex = value - 1;
        fontMenu_->setCaption(e->fullName, true, false);
        field_->refresh();
        field_->setFontName(e->fullName);
    } else {
        char text[600];
        std::snprintf(text, sizeof text, TextDialogText(27), e->fullName);
        ShowMessage(text);
        fontMenu_->setItemEnabledByValue(value, false);
    }
    SetFocus(fontMenu_->hwnd());
    field_->refresh();
}

void DimenTextDialog::applyValue(int id, double value)
{
    // Each case writes the value to current_ as well as to the field, so that fieldChanged() can
    // tell an unchanged value by looking at current_ alone.
    switch (id) {
    case 12:
        current_->size = value;
        field_->setSize(value);
        break;
    case 14:
        current_->leadingValue = value;
        field_->setLeading(value);
        break;
    case 16:
        current_->spacing = value;
        field_->setSpacing(value);
        break;
    case 18:
        current_->widthScale = value;
        field_->setWidthScale(value);
        break;
    case 20:
        current_->heightScale = value;
        field_->setHeightScale(value);
        break;
    case 22:
        current_->baseShift = value;
        field_->setBaseShift(value);
        break;
    case 24:
        current_->kerning = value;
        field_->setKerning(value);
        break;
    default: break;
    }
}

void DimenTextDialog::fieldChanged(int id)
{
    qrEditField* f = valueField(id);
    if (id == 14) {
        char text[256] = "";
        f->getText(text);
        const size_t n = std::strlen(text);
        // A leading in parentheses is taken as the bare number: "(86)" loses its last character,
        // atof reads "86", and the field is rewritten so that getDouble() below returns 86.
        if (n >= 2 && text[0] == '(' && text[n - 1] == ')') {
            text[n - 1] = '\0';
            f->setDouble(std::atof(text + 1));
        }
    }
    const double value = f->getDouble();
    // An unchanged value stops here, so it is not applied to the text field again and the focus
    // stays where it is.
    if (value == TextDialogRowValue(*current_, id))
        return;
    applyValue(id, value);
    // An automatic leading follows the size, so the field's new figure can be shown only after the
    // size has been applied.
    if (id == 12 && current_->leadingValue == kTextDialogAutoLeading)
        showLeading(field_->leading());
    focusField();
}

void DimenTextDialog::menuChosen(int id, int value)
{
    // Auto is handled apart because -1000 is a mark and not a length; sent through the edit field
    // it would appear there as a number. The leading that results is shown instead.
    if (id == 15 && value == kTextDialogAutoLeading) {
        current_->leadingValue = kTextDialogAutoLeading;
        field_->setLeading(kTextDialogAutoLeading);
        showLeading(field_->leading());
        focusField();
        return;
    }
    if (value == kTextDialogZeroItem)
        value = 0;
    // From here a menu choice goes the same way as typing: picking 72 in menu 13 writes 72 into
    // field 12 and sends command 12, which ends in fieldChanged(12).
    valueField(id - 1)->setInt(value);
    sendEvent(id - 1, 0, kEventOther);
    if (id == 15)
        focusField();
}

void DimenTextDialog::scrolled(int id, int kind, int value)
{
    qrScrollBar* bar = id == 28 ? horizontal_.get() : vertical_.get();
    FollowScrollEvent(bar, kind, value);
    updateScrollBars(false);
    field_->refresh();
}

void DimenTextDialog::ok()
{
    okPressed_ = true;
    TextBlock* block = block_;
    SceneX* scene = block->owner();
    SceneItemList objects(0, 10);
    DimenObjectManager::charObjectsOf(block, objects);
    if (OrientationsDiffer(objects) &&
        AlertDialog(this, kOrientationWarning, "Keep Edits", "Cancel Edits", nullptr, 0, nullptr) == 2) {
        // Declining leaves the block, the field and the modal loop as they were, so the dialog
        // stays open; onCommand() reads the cleared flag.
        okPressed_ = false;
        return;
    }
    // Everything that can fail is made sure of before the block changes.
    EnsureSceneDefaults(scene);
    SceneItem* style = scene->findObjectStyle("defaultObjXStyle");
    if (!style)
        ThrowOutOfMemory();
    // The step holds the block, the tracks the timeline shows and the block's objects.
    SceneItemList undo(0, 10);
    undo.append(block);
    if (DimenTrackManager* tracks = CurrentTrackManager(scene))
        undo.appendAll(tracks->selectedTrackObjects());
    undo.appendAll(objects);
    // A block that already has objects is recorded while it and they are still in their old state.
    // One without objects is recorded further down, after the build.
    if (objects.count() > 0)
        RecordUndoForTextEdit(undo);
    // Both the text and the line table are read from the field, so they have to be copied before
    // release().
    block->copyFrom(*field_->textBlock());
    block->setLines(field_->lineTable());
    field_->release();
    fontProblems_.clear();
    BuildTextBlockFonts(block, &fontProblems_);
    scene->clearSelection();
    const bool centerChanged = block->centerTextBlock() != center_->isChecked();
    block->setCenterTextBlock(center_->isChecked());
    // A non-zero result clears block_, so ok() does not touch the block again and the late undo
    // step is skipped.
    if (DimenObjectManager::buildTextObjects(block, style, false, false, -1, centerChanged) != 0)
        block_ = nullptr;
    if (block_ && objects.count() == 0)
        RecordUndoForTextEdit(undo);
    EndModalLoopOf(hwnd());
}

// ---- The opener -------------------------------------------------------------------------------

bool RunTextDialog(TextBlock* block, const char* title, int* x, int* y, int* width, int* height, char* lastFont,
                   TextBlock** blockAfter)
{
    std::unique_ptr<DimenTextDialog> dialog(
        new DimenTextDialog(qrRect(0, 0, *width, *height), title, block, *x, *y, lastFont));
    RunModalLoop(dialog->hwnd());
    // okPressed() is also false after the Cancel button, so cancel() then runs a second time and
    // has to bear it.
    if (!dialog->okPressed())
        dialog->sendEvent(2, 0, kEventOther);  // a loop ended otherwise ends as Cancel
    // The window's corner and its client size, as the dialog is made from them: the next
    // opening has the same size.
    qrRect frame, client;
    dialog->getWindowRect(frame);
    dialog->getClientRect(client);
    *x = frame.left();
    *y = frame.top();
    *width = client.width();
    *height = client.height();
    const bool confirmed = dialog->okPressed();
    if (confirmed && !dialog->fontProblems().empty())
        ShowMessage(dialog->fontProblems().c_str());
    if (confirmed && lastFont)
        std::snprintf(lastFont, 256, "%s", dialog->currentAttr().fontName);
    if (blockAfter)
        *blockAfter = confirmed ? dialog->block() : block;
    return confirmed;
}

namespace {

TextManagerLookup gKeeper = nullptr;

// The manager keeping the placement and the last font: the installer's, else the process's.
DimenTextManager& PlacementKeeper()
{
    if (DimenTextManager* manager = gKeeper ? gKeeper() : nullptr)
        return *manager;
    static DimenTextManager processWide;
    return processWide;
}

bool OpenTextDialog(SceneItem* item, bool isNew, SceneItem** blockAfter)
{
    // The cast is unchecked: the item has to be a TextBlock.
    TextBlock* block = static_cast<TextBlock*>(item);
    DimenTextManager& manager = PlacementKeeper();
    int x, y, w, h;
    manager.dialogPosition(&x, &y);
    manager.dialogSize(&w, &h);
    char lastFont[256];
    // RunTextDialog() writes the font back, so it works on a copy, and the manager takes the
    // result only after OK. Position and size are kept after Cancel too.
    std::snprintf(lastFont, sizeof lastFont, "%s", manager.lastFont());
    TextBlock* after = block;
    const bool ok = RunTextDialog(block, TextDialogText(isNew ? 13 : 16), &x, &y, &w, &h, lastFont, &after);
    manager.setDialogPosition(x, y);
    manager.setDialogSize(w, h);
    if (ok)
        manager.setLastFont(lastFont);
    *blockAfter = after;
    return ok;
}

}  // namespace

void InstallTextDialog(TextDialogTextLookup texts, TextManagerLookup keeper)
{
    // The opener goes in last, when the texts and the keeper it uses are in place;
    // UninstallTextDialog() takes it out first for the same reason.
    SetTextDialogTexts(texts);
    gKeeper = keeper;
    SetTextDialogOpener(OpenTextDialog);
}

void UninstallTextDialog()
{
    SetTextDialogOpener(nullptr);
    SetTextDialogTexts(nullptr);
    gKeeper = nullptr;
}
