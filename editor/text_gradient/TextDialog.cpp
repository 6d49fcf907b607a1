// The text dialog: its controls, loading a block, and keeping the controls,
// scroll bars and layout up to date.
#include "editor/text_gradient/TextDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/BusyCursor.h"
#include "editor/text_gradient/MissingFonts.h"
#include "editor/text_gradient/PopupFontMenu.h"
#include "editor/text_gradient/RichTextField.h"
#include "editor/text_gradient/TextDialogRows.h"
#include "editor/text_gradient/TextLineLayout.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrRulerMarker.h"
#include "toolkit/qrScrollBar.h"
#include "toolkit/qrSpinButton.h"

namespace {

// Null until SetTextDialogTexts runs, and TextDialogText checks for that, so controls built
// without a lookup get empty texts.
TextDialogTextLookup gTexts = nullptr;

// The right and bottom scroll bars' thickness.
const int kScrollBarSize = 16;
// The smallest client area, not window size, that onSize accepts before it lays the controls out.
const int kMinClientWidth = 575, kMinClientHeight = 150;

const char kMissingFontsNotice[] =
    "This text uses fonts that are not available on this computer. If you edit the text the default font will "
    "be used.\r\rMissing fonts: ";

// One alignment button: its left edge and its two bitmap numbers. The position in the table below
// is the alignment value itself, and 4 plus that position is the control's id, so the order of
// entries matters.
struct AlignmentButton {
    int x, normal, on;
};
const AlignmentButton kAlignmentButtons[5] = {
    {47, 346, 345}, {72, 344, 343}, {97, 342, 341}, {122, 1085, 1086}, {147, 1202, 1203}};

// Font indexes from findFontByName are compared with this count before use. An index at or above
// it has no catalogue entry, so it must not reach the menu or item().
int CatalogueCount()
{
    return DimenTextManager::fontCatalog().count();
}

}  // namespace

void SetTextDialogTexts(TextDialogTextLookup lookup)
{
    gTexts = lookup;
}

// The result is never null, even when the lookup has no text for the number, so callers hand it
// straight to control constructors.
const char* TextDialogText(int number)
{
    const char* text = gTexts ? gTexts(number) : nullptr;
    return text ? text : "";
}

// ---- Construction -----------------------------------------------------------------------------

DimenTextDialog::DimenTextDialog(const qrRect& frame, const char* title, TextBlock* block, int x, int y,
                                 const char* lastFont)
    : qrPanel(frame, nullptr, title, true, true, 0, false, true), block_(block)
{
    loadedMaxWidth_ = block->maxWidth();
    // makeUniqueName changes the name in place, so it needs a writable buffer rather than the
    // literal. The saved copy is made in the block's own scene, before the controls exist.
    char saverName[256] = "__TextDialogSaver";
    block->owner()->makeUniqueName(saverName);
    saved_.reset(new TextBlock(block->owner(), saverName, block));
    create();
    setBackgroundBitmap(1084);
    setBackgroundColor(qrColor(0xEE00, 0xEE00, 0xEE00, 0));
    buildControls(lastFont);
    makeResizable();
    moveTo(x, y);
    show();
    updateControls();
    // This must follow buildControls: loading uses the ruler, the field, the font menu and the
    // scroll bars without checking them for null.
    setTextBlock(block, lastFont);
    updateScrollBars(false);
    redraw();
}

DimenTextDialog::~DimenTextDialog()
{
    // The controls go first (the field deletes its working copies), then the saved copy.
    field_.reset();
}

// Builds the current attributes first, because the alignment buttons, the value rows and the text
// field all take their starting values from them.
void DimenTextDialog::buildControls(const char* lastFont)
{
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();

    fontMenu_.reset(new qrPopupMenu(qrRect(5, 5, 205, 22), this, 3, false, false, false, nullptr, false));
    // This helper is built on a raw pointer to the menu. It is declared after the menu in the
    // class, so it is destroyed before it.
    fontMenuItems_.reset(new PopupFontMenu(fontMenu_.get()));
    DimenTextManager::buildFontMenu(fontMenuItems_.get());
    fontMenu_->setSpareFlag();

    current_.reset(new TextAttr);
    current_->size = 72;
    if (lastFont && lastFont[0])
        current_->setName(lastFont);
    // A name that is empty or starts with a space is not used: a fresh TextAttr takes over, with
    // its own default name and size.
    if (current_->fontName[0] == '\0' || current_->fontName[0] == ' ')
        current_.reset(new TextAttr);
    current_->alignment = 1;
    const int index = DimenTextManager::findFontByName(current_->fontName, nullptr);
    // Menu items are numbered one above the catalogue, so catalogue font 0 is item 1. A font
    // outside the catalogue leaves the menu's selection alone.
    if (index < CatalogueCount())
        fontMenu_->selectItem(index + 1);
    current_->fontIndex = index;
    current_->emWidth = current_->measureEmWidth();
    // The style of the text's last character wins over the last font used. With no characters the
    // index is -1 and the defaults set above stay.
    if (TextAttr* last = block_->charAttr(block_->charCount() - 1))
        current_->copyFrom(*last);
    alignment_ = current_->alignment;

    for (int i = 0; i < 5; ++i) {
        const AlignmentButton& b = kAlignmentButtons[i];
        alignButtons_[i].reset(new qrBitmapButton(qrRect(b.x, 30, b.x + 25, 43), this, 4 + i, 0));
        alignButtons_[i]->setNormalBitmap(b.normal);
        alignButtons_[i]->setHighlightBitmap(b.normal);
        alignButtons_[i]->setOnBitmap(b.on);
        alignButtons_[i]->setPressedBitmap(b.on);
    }
    setAlignmentButtons(alignment_);

    center_.reset(new qrCheckBox(qrRect(10, 50, 210, 67), this, TextDialogText(18), 10, true, false, nullptr));
    if (block_->centerTextBlock())
        center_->check();

    for (int r = 0; r < 7; ++r) {
        const TextDialogRow& spec = TextDialogRowAt(r);
        captions_[r].reset(
            new qrCaption(qrRect(spec.captionX, spec.y + 2, spec.captionX + spec.captionWidth, spec.y + 19), this,
                          TextDialogText(spec.caption), 0, 0, nullptr, false, 0, 0));
        rows_[r].reset(new Row(this, spec));
        addFocusControl(rows_[r]->field.get());  // the rows come in the focus ring's order
    }
    // Field 12 is filled as a whole number, while the other rows keep their decimals at this
    // point.
    for (int r = 0; r < 7; ++r) {
        const TextDialogRow& spec = TextDialogRowAt(r);
        const double value = TextDialogRowValue(*current_, spec.fieldId);
        if (spec.fieldId == 12)
            rows_[r]->field->setInt(SaturatedInt(value));
        else
            rows_[r]->field->setDouble(value);
    }

    // From here on the rectangles depend on the client size. layout repeats the same arithmetic on
    // resizing, so a change to one needs the same change in the other.
    ok_.reset(new qrLabel(qrRect(w - 65, 5, w - 5, 25), this, TextDialogText(5), 1, false, nullptr));
    cancel_.reset(new qrLabel(qrRect(w - 65, 30, w - 5, 50), this, TextDialogText(7), 2, false, nullptr));
    ruler_.reset(
        new qrRulerMarker(qrRect(3, 90, w - kScrollBarSize - 3, 100), this, 26, 50, 10000, block_->maxWidth()));
    field_.reset(new DimenTextEditField(this, qrRect(0, 100, w - kScrollBarSize, h - kScrollBarSize), 27,
                                        block_->maxWidth(), block_, *current_));
    // Both bars start with an empty range; updateScrollBars sets the real one once the content can
    // be measured.
    vertical_.reset(
        new qrScrollBar(qrRect(w - kScrollBarSize, 100, w, h - kScrollBarSize), this, 29, true, 0, 0, 0));
    horizontal_.reset(
        new qrScrollBar(qrRect(0, h - kScrollBarSize, w - kScrollBarSize, h), this, 28, false, 0, 0, 0));
    vertical_->setPageStep(25);
    horizontal_->setPageStep(25);
}

// The caller's buffer must hold at least 16 characters, the terminator included.
void DimenTextDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenTextDialog");
}

qrEditField* DimenTextDialog::valueField(int id)
{
    for (auto& r : rows_) {
        if (r && r->spec.fieldId == id)
            return r->field.get();
    }
    return nullptr;
}

// A row's menu has the id of its field plus one: id 15 finds the menu beside field 14.
qrPopupMenu* DimenTextDialog::valueMenu(int id)
{
    for (auto& r : rows_) {
        if (r && r->spec.fieldId + 1 == id)
            return r->menu.get();
    }
    return nullptr;
}

qrBitmapButton* DimenTextDialog::alignmentButton(int alignment)
{
    return alignment >= 0 && alignment < 5 ? alignButtons_[alignment].get() : nullptr;
}

// Place 1, the centring box, is the one place known here; another number answers false.
bool DimenTextDialog::checkBox(int place)
{
    return place == 1 && center_ && center_->isChecked();
}

void DimenTextDialog::setCheckBox(int place, bool on)
{
    if (place != 1 || !center_)
        return;
    if (on)
        center_->check();
    else
        center_->uncheck();
}

// ---- Loading ----------------------------------------------------------------------------------

void DimenTextDialog::setTextBlock(TextBlock* block, const char* lastFont)
{
    (void)lastFont;
    BusyCursor busy(true);
    okPressed_ = false;
    block_ = block;
    loadedMaxWidth_ = block->maxWidth();

    std::string notice = kMissingFontsNotice;
    int missing = 0;
    for (int i = 0; i < block->fonts().count(); ++i) {
        const char* name = block->fonts().item(i)->name();
        int found = 0;
        DimenTextManager::findFontByName(name, &found);
        if (found)
            continue;
        const std::string more = std::string(missing > 0 ? ", " : "") + name;
        ++missing;
        // The notice is held to 511 characters. A name that would pass the limit is left out
        // whole, but it still counts as missing and a later, shorter one may still fit.
        if (notice.size() + more.size() <= 511)
            notice += more;
    }
    if (missing > 0)
        ShowMessage(notice.c_str());

    alignment_ = current_->alignment;
    ruler_->setMarkerValue(block->maxWidth());
    field_->reset(block);
    // reset starts a new history from the block; setText then loads it again, which selects the
    // whole text and empties the scrap.
    field_->setText(block);
    const int n = block->charCount();
    TextAttr* last = block->charAttr(n - 1);
    // An empty text has no style to take over, so the current attributes stay, apart from the
    // size.
    if (n == 0 || !last) {
        current_->size = 72;
    } else {
        current_->copyFrom(*last);
    }
    const int index = DimenTextManager::findFontByName(current_->fontName, nullptr);
    if (index < CatalogueCount()) {
        fontMenu_->selectItem(index + 1);
        current_->fontIndex = index;
    }
    // The em width depends on the font and size, so it is measured after both are settled and
    // before the attributes are handed to the field.
    current_->emWidth = current_->measureEmWidth();
    field_->setTypingAttr(*current_);
    // The width is read back from the ruler, so the text wraps where the marker stands. False
    // keeps this change out of the undo history.
    field_->setMaxWidth(SaturatedInt(ruler_->markerValue()), false);
    field_->refresh();
    updateScrollBars(false);
    updateControls();
    layout(-1, -1);
    focusField();
}

bool DimenTextDialog::substituteMissingFonts()
{
    paintNow(true);
    return CheckMissingFonts(field_->textBlock(), this, false, true);
}

void DimenTextDialog::substituteAndAdoptLastAttr()
{
    TextBlock* text = field_->textBlock();
    if (!text)
        return;
    CheckMissingFonts(text, nullptr, false, true);
    // A text without characters keeps the current attributes.
    TextAttr* last = text->charAttr(text->charCount() - 1);
    if (!last)
        return;
    current_->copyFrom(*last);
    const int index = DimenTextManager::findFontByName(current_->fontName, nullptr);
    // The index is stored even when the font is not in the catalogue, but the menu is touched only
    // for a catalogue font, because selectFont reads the entry's full name.
    current_->fontIndex = index;
    if (index < CatalogueCount())
        selectFont(index, true);
    current_->emWidth = current_->measureEmWidth();
}

// ---- Display ----------------------------------------------------------------------------------

void DimenTextDialog::selectFont(int index, bool showTitle)
{
    fontMenu_->selectItem(index + 1);
    if (showTitle)
        fontMenu_->setCaption(DimenTextManager::fontCatalog().item(index)->fullName, true, false);
}

// A value outside 0 to 4 switches all the buttons off; updateControls passes -1 when the selection
// mixes alignments.
void DimenTextDialog::setAlignmentButtons(int alignment)
{
    for (int i = 0; i < 5; ++i) {
        if (!alignButtons_[i])
            continue;
        if (i == alignment)
            alignButtons_[i]->setOn();
        else
            alignButtons_[i]->setOff();
    }
}

// A negative leading is shown as its size in parentheses, so -120 appears as (120), while zero and
// above appear as plain numbers.
void DimenTextDialog::showLeading(double value)
{
    qrEditField* f = valueField(14);
    if (value >= 0) {
        f->setInt(SaturatedInt(value));
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "(%d)", SaturatedInt(-value));
        f->setText(text);
    }
}

void DimenTextDialog::updateControls()
{
    // The field's working copy is null after release, and there is then nothing to query.
    if (!field_ || !field_->textBlock())
        return;
    bool same = true;
    const int index = field_->fontIndex(&same);
    // There are three outcomes: one catalogue font is adopted and shown, mixed fonts blank the
    // caption, and one font outside the catalogue leaves the menu as it was.
    if (same && index >= 0 && index < CatalogueCount()) {
        const FontCatalogEntry* e = DimenTextManager::fontCatalog().item(index);
        current_->setName(e->fullName);
        current_->fontIndex = index;
        current_->emWidth = current_->measureEmWidth();
        selectFont(index, true);
    } else if (!same) {
        fontMenu_->setCaption(" ", false, false);
    }
    const int alignment = field_->alignment(&same);
    if (same && alignment >= 0 && alignment <= 4)
        setAlignmentButtons(alignment);
    else if (!same)
        setAlignmentButtons(-1);
    const double leading = field_->leading(&same);
    if (same)
        showLeading(leading);
    else
        valueField(14)->setText("");
    for (auto& r : rows_) {
        const int id = r->spec.fieldId;
        // Leading was shown above, where negative values get their parentheses.
        if (id == 14)
            continue;
        const double value = TextDialogRowValue(*field_, id, &same);
        if (same)
            r->field->setInt(SaturatedInt(value));
        else
            r->field->setText("");
    }
}

void DimenTextDialog::updateScrollBars(bool scrollToCaret)
{
    if (!field_)
        return;
    qrRect client;
    field_->getClientRect(client);
    const int visibleW = client.width(), visibleH = client.height();
    const int contentW = std::max(field_->contentWidth(), field_->maxWidth());
    // Rounds up to whole scroll steps of 10 pixels across and 20 down, so the last partial step
    // stays reachable. With 650 pixels of height and 600 visible, the 50 left over give (50 + 19)
    // / 20 = 3 steps.
    auto ceilDiv = [](int v, int step) { return v <= 0 ? 0 : (v + step - 1) / step; };
    const int rangeH = ceilDiv(std::max(0, contentW - visibleW + 6), 10);
    const int rangeV = ceilDiv(std::max(0, field_->contentHeight() - visibleH), 20);
    horizontal_->setRange(0, rangeH);
    vertical_->setRange(0, rangeV);
    int H = std::min(horizontal_->pos(), rangeH), V = std::min(vertical_->pos(), rangeV);
    if (scrollToCaret) {
        int x, y, ch;
        field_->caretInfo(&x, &y, &ch);
        // Moves by the overshoot plus two steps, so the caret lands inside the edge. With x = 650,
        // 600 visible and H = 0, H grows by 50 / 10 + 2 = 7; the view shifts 70 pixels and the
        // caret stands at 580.
        if (x - 10 - 10 * H < 0)
            H -= (10 * H - x) / 10 + 2;
        else if (x + 10 - 10 * H > visibleW)
            H += (x - 10 * H - visibleW) / 10 + 2;
        if (y - 2 * ch - 20 * V < 0)
            V -= (20 * V - (y - ch)) / 20 + 2;
        else if (y + ch - 20 * V > visibleH)
            V += (y - 20 * V - visibleH) / 20 + 2;
    }
    // The two extra steps can overshoot either end, so the positions are brought back into range
    // before they are used.
    H = std::max(0, std::min(H, rangeH));
    V = std::max(0, std::min(V, rangeV));
    horizontal_->setPos(H);
    vertical_->setPos(V);
    field_->setScrollX(10 * H);
    field_->setScrollY(20 * V);
    // The ruler takes the same horizontal offset as the text, which keeps its marker in line with
    // the wrap edge.
    ruler_->setScrollOffset(10 * H);
    ruler_->refresh();
}

void DimenTextDialog::layout(int width, int height)
{
    // A size that is not positive, such as the -1, -1 from setTextBlock, means the present client
    // area is measured instead.
    if (width <= 0 || height <= 0) {
        qrRect client;
        getClientRect(client);
        width = client.width();
        height = client.height();
    }
    const int w = width, h = height, s = kScrollBarSize;
    ok_->setFrame(qrRect(w - 65, 5, w - 5, 25));
    cancel_->setFrame(qrRect(w - 65, 30, w - 5, 50));
    ruler_->setFrame(qrRect(3, 90, w - s - 3, 100));
    field_->setFrame(qrRect(0, 100, w - s, h - s));
    vertical_->setFrame(qrRect(w - s, 100, w, h - s));
    horizontal_->setFrame(qrRect(0, h - s, w - s, h));
    // Shows the stored alignment first; updateControls below then replaces it with what the
    // selection reports.
    setAlignmentButtons(alignment_);
    updateScrollBars(false);
    updateControls();
}

void DimenTextDialog::focusField()
{
    if (field_)
        SetFocus(field_->hwnd());
}

// ---- Events -----------------------------------------------------------------------------------

bool DimenTextDialog::onPaint(qrEvent& event)
{
    return qrWindow::onPaint(event);
}

bool DimenTextDialog::onSize(qrEvent&)
{
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();
    // A minimized window reports an empty client area, and a size event can come before the field
    // is built; neither can be laid out.
    if (w <= 0 || h <= 0 || !field_)
        return true;
    if (w < kMinClientWidth || h < kMinClientHeight) {
        qrRect frame;
        getWindowRect(frame);
        // The shortfall of the client area is added to the outer frame, which leaves room for the
        // borders: a client 500 wide makes the window 75 wider. The resize brings a new size
        // event, and that one does the layout.
        const int growW = std::max(0, kMinClientWidth - w), growH = std::max(0, kMinClientHeight - h);
        SetWindowPos(hwnd(), nullptr, 0, 0, frame.width() + growW, frame.height() + growH,
                     SWP_NOMOVE | SWP_NOZORDER);
        return true;
    }
    layout(w, h);
    redraw();
    return true;
}

bool DimenTextDialog::onMouseDown(qrEvent&)
{
    return true;
}

bool DimenTextDialog::onMouseMove(qrEvent&)
{
    return true;
}

bool DimenTextDialog::onMouseUp(qrEvent& event)
{
    qrPoint p = event.point();
    mapPointTo(p, field_.get());
    // The release may have ended a change of selection in the field, so the controls read their
    // values again.
    if (field_ && field_->containsPoint(p))
        updateControls();
    return true;
}

bool DimenTextDialog::onKeyDown(qrEvent& event)
{
    // A key that reaches the dialog itself is passed on by hand, so it is not lost; with the focus
    // moved, later keys go to the field directly.
    focusField();
    if (field_)
        field_->onKeyDown(event);
    return true;
}

bool DimenTextDialog::onDestroy(qrEvent& event)
{
    // A window destroyed from outside ends as Cancel: the working copies go.
    if (field_)
        field_->release();
    return qrPanel::onDestroy(event);
}
