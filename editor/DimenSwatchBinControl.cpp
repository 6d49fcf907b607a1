/*
 * Paints a cell and turns mouse and drag events on it into calls on the document's managers. A
 * press records the cell's swatch with SetDraggedSwatch and leaves the gesture to qrButton; a cell
 * under the pointer answers through dragEnter, dragOver and dragLeave, drop passes the source to
 * handToManager, and the mouse release clears the record. dragEnter and dragLeave set or clear
 * acceptHighlight_ and insertMarker_, which drawFrame and onPaint read at the next redraw. The
 * cells share the auto-scroll stamp and the four pen caches.
 */
#include "editor/DimenSwatchBinControl.h"

#include <new>

#include "core/errors.h"
#include "document/DimenLightManager.h"
#include "document/DimenLightingStyleManager.h"
#include "document/DimenMaterialManager.h"
#include "document/DimenObjectStyleManager.h"
#include "document/DimenPresetStyle.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/SwatchKinds.h"
#include "platform/win/win32.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

namespace {

// The auto-scroll check of a drag held over a cell runs at most every 100 ms, across all cells.
DWORD gAutoScrollStamp = 0;
constexpr DWORD kAutoScrollInterval = 100;

// Scroll positions as the tab views number them.
enum { kObjectStyleScroll = 0, kMaterialScroll = 1, kLightScroll = 2, kLightingStyleScroll = 3 };

// Makes the five pens of a set from stock colours on first use.
int FramePens(qrPen** cache, const int (&stock)[5], qrPen** pens)
{
    // Each slot is tested by itself, so a set left half made by a failed allocation is completed
    // by the next call.
    for (int i = 0; i < 5; ++i) {
        if (!cache[i]) {
            qrColor colour(stock[i]);
            cache[i] = new (std::nothrow) qrPen(1, &colour);
            if (!cache[i])
                ThrowOutOfMemory();
        }
        // The caller borrows the pens; the cache is shared by every cell, so they must not be
        // deleted.
        pens[i] = cache[i];
    }
    return 5;
}

// Fills the polygon of four corners with a stock colour.
void FillQuad(qrDC& dc, int stock, int x0, int y0, int x1, int y1)
{
    // The corners run round the rectangle in order; swapping two neighbours would make the outline
    // cross itself.
    const qrPoint corners[4] = {qrPoint(x0, y0), qrPoint(x1, y0), qrPoint(x1, y1), qrPoint(x0, y1)};
    qrRegion region(corners, 4);
    qrBrush brush{qrColor(stock)};
    dc.fillRegion(region, brush);
}

}  // namespace

// The kind goes to qrButton and comes back through dragKind(), which kind() and the drag tests
// use. A null frame gives a default rectangle.
DimenSwatchBinControl::DimenSwatchBinControl(const qrRect* frame, qrWindow* parent, int controlId, int kind,
                                             bool showsSelection, bool replaceOnDrop, bool insertOnDrop,
                                             bool sideBySide)
    : qrButton(frame ? *frame : qrRect(), parent, "", controlId, kind),
      showsSelection_(showsSelection ? 1 : 0),
      replaceOnDrop_(replaceOnDrop ? 1 : 0),
      insertOnDrop_(insertOnDrop ? 1 : 0),
      sideBySide_(sideBySide ? 1 : 0)
{
    setAutoRepeat(true);
    if (create() != 0)
        ThrowOutOfMemory();
}

// The swatch and the preset are only pointed to, so nothing is deleted here.
DimenSwatchBinControl::~DimenSwatchBinControl()
{
}

// With the stamp at 0 the next dragOver passes the interval test as soon as the tick count is
// above 100.
void DimenSwatchBinControl::resetAutoScrollStamp()
{
    gAutoScrollStamp = 0;
}

bool DimenSwatchBinControl::onCommand(qrEvent& event)
{
    qrWindow* p = parent();
    return p ? p->onCommand(event) : false;
}

// Only the pointer is stored, and preset_ stays as it was. If both are set, onPaint and dragData
// prefer the swatch, while drawFrame takes its state from the preset.
void DimenSwatchBinControl::setSwatch(DimenSwatch* swatch, bool redraw)
{
    swatch_ = swatch;
    if (redraw)
        this->redraw();
}

void DimenSwatchBinControl::setPreset(DimenPresetStyle* preset, bool redraw)
{
    preset_ = preset;
    if (redraw)
        this->redraw();
}

// A cell holding only a preset cannot start a drag, though dragData still returns the preset for
// the comparison in dragEnter.
bool DimenSwatchBinControl::canDrag()
{
    return swatch_ != nullptr;
}

void* DimenSwatchBinControl::dragData()
{
    if (swatch_)
        return swatch_;
    return preset_;
}

int DimenSwatchBinControl::normalFramePens(qrPen** pens)
{
    static qrPen* cache[5] = {};
    static const int stock[5] = {10, 11, 12, 13, 10};
    return FramePens(cache, stock, pens);
}

int DimenSwatchBinControl::dropFramePens(qrPen** pens)
{
    static qrPen* cache[5] = {};
    static const int stock[5] = {6, 14, 14, 14, 6};
    return FramePens(cache, stock, pens);
}

// The stock colours equal those of dropFramePens, so a cell accepting a drop has the same frame as
// one with the primary selection.
int DimenSwatchBinControl::primaryFramePens(qrPen** pens)
{
    static qrPen* cache[5] = {};
    static const int stock[5] = {6, 14, 14, 14, 6};
    return FramePens(cache, stock, pens);
}

int DimenSwatchBinControl::secondaryFramePens(qrPen** pens)
{
    static qrPen* cache[5] = {};
    static const int stock[5] = {6, 16, 16, 16, 6};
    return FramePens(cache, stock, pens);
}

// Picks one pen set and draws five nested rectangles with it. The selection state comes first, so
// a selected cell that shows its selection keeps that frame while a drop hovers over it; state 1
// is primary and any other nonzero state secondary.
int DimenSwatchBinControl::drawFrame(qrDC& dc)
{
    int state = swatch_ ? swatch_->selectionState() : 0;
    if (preset_)
        state = preset_->isSelected() ? 1 : 0;
    qrPen* pens[5] = {};
    if (showsSelection_ && state != 0) {
        if (state == 1)
            primaryFramePens(pens);
        else
            secondaryFramePens(pens);
    } else if (acceptHighlight_) {
        dropFramePens(pens);
    } else {
        normalFramePens(pens);
    }
    qrRect r;
    getClientRect(r);
    // Each pass shrinks the rectangle by one pixel a side: a 60 by 60 cell goes from 0..60 to
    // 1..59 and so on, leaving the content to start at 5. The number of pens must therefore match
    // kFrameWidth.
    for (qrPen* pen : pens) {
        pen->select(dc);
        dc.drawRect(r);
        pen->deselect();
        r = qrRect(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    return kFrameWidth;
}

// Fills one half of the cell with the marker and shifts the thumbnail into the other. With a 60 by
// 60 cell and f = 5, side by side, the marker covers x 0..30 with its inner field at 6..28, and a
// 50 pixel wide picture starts at x = 30 and is cut off at the cell's edge.
void DimenSwatchBinControl::paintMarked(qrDC& dc, qrBitmap* picture, int f, int h)
{
    qrRect client;
    getClientRect(client);
    const int halfWidth = client.width() / 2, halfHeight = client.height() / 2;
    const int w = client.width() - 2 * f;
    if (sideBySide_) {
        FillQuad(dc, 6, 0, 0, halfWidth, h + 2 * f);
        FillQuad(dc, 18, f + 1, f + 1, halfWidth - 2, h + f - 1);
        picture->drawAt(dc, halfWidth, f);
    } else {
        FillQuad(dc, 6, 0, 0, client.width(), halfHeight);
        FillQuad(dc, 18, f + 1, f + 1, w + f - 1, halfHeight - 2);
        picture->drawAt(dc, f, halfHeight);
    }
    // The marker and the shifted picture cover parts of the frame, so it is drawn again last.
    drawFrame(dc);
}

bool DimenSwatchBinControl::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    const int f = drawFrame(dc);
    qrRect client;
    getClientRect(client);
    // In a cell no larger than its frame these are zero or negative, and no thumbnail is requested
    // or drawn.
    const int w = client.width() - 2 * f, h = client.height() - 2 * f;
    if (swatch_) {
        qrBitmap* picture = w > 0 && h > 0 ? swatch_->thumbnail(w, h) : nullptr;
        if (insertMarker_ && picture)
            paintMarked(dc, picture, f, h);
        else if (picture)
            picture->drawAt(dc, f, f);
        // Drawn after the thumbnail, or the picture would hide the mark.
        if (swatch_->hasMissingMaps()) {
            qrBitmap warning(kWarningBitmap);
            warning.drawAt(dc, f - 1, f + h - 1 - warning.height());
        }
        return true;
    }
    // A preset's thumbnail is taken at its own size, while a swatch is asked for one that fits the
    // cell.
    qrBitmap* stored = preset_ ? preset_->thumbnail() : nullptr;
    if (stored && w > 0 && h > 0) {
        if (insertMarker_)
            paintMarked(dc, stored, f, h);
        else
            stored->drawAt(dc, f, f);
        return true;
    }
    qrBrush grey{qrColor(18)};
    dc.fillRect(qrRect(f, f, client.width() - f, client.height() - f), grey);
    return true;
}

void DimenSwatchBinControl::redrawFrame()
{
    if (!IsWindowVisible(hwnd()))
        return;
    {
        // The inner scope destroys the DC before redraw() asks for the full repaint.
        qrPaintDC dc(this);
        drawFrame(dc);
    }
    redraw();
}

void DimenSwatchBinControl::askAboutMissingMaps()
{
    DocumentContext* c = CurrentDocument();
    DimenSceneManager* scenes = c ? c->sceneManager : nullptr;
    if (!scenes || !swatch_)
        return;
    SwatchTabViews* views = SwatchViews();
    // The local pointer stays on the same swatch even if a bin refresh gives this cell another
    // one.
    DimenSwatch* s = swatch_;
    qrqrArray<ImageFile*> missing(0, 10);
    s->collectMissingImageFiles(&missing);
    if (kind() == kMaterialBin && c->materialManager) {
        const int answer = scenes->askRepairMissingMaps("Material");
        // The cast relies on the kind test above: a material bin cell must hold a material.
        DimenMaterialStyle* material = static_cast<DimenMaterialStyle*>(s);
        if (answer == 1) {
            // Answer 1 keeps the swatch and marks its thumbnail dirty before the refresh, so the
            // bin does not show the old picture.
            s->setThumbnailDirty(true);
            if (views) {
                if (views->editedMaterial() == material)
                    views->editMaterial(material);
                views->refreshMaterialBin(true, false);
            }
            scenes->saveMaterialSwatches(nullptr, false);
        } else if (answer == 2) {
            // removeSwatches takes no swatch, so the one to delete has to be selected first. The
            // pointer must not be used after the removal.
            c->materialManager->swatches().select(material, false);
            if (views) {
                views->refreshMaterialBin(true, false);
                views->redrawPalette();
            }
            c->materialManager->removeSwatches(true, true);
            scenes->saveMaterialSwatches(nullptr, false);
        }
    } else if (kind() == kObjectStyleBin && c->objectStyleManager) {
        const int answer = scenes->askRepairMissingMaps("Object Style");
        DimenObjectStyle* style = static_cast<DimenObjectStyle*>(s);
        if (answer == 1) {
            s->setThumbnailDirty(true);
            // Styles are also flagged as needing an update, a step the material branch does not
            // have.
            style->setNeedsUpdate(true);
            if (views)
                views->refreshStyleBin(true);
            scenes->saveObjectStyleSwatches(nullptr, false);
        } else if (answer == 2) {
            c->objectStyleManager->swatches().select(style, false);
            c->objectStyleManager->removeSwatches(true, true);
            scenes->saveObjectStyleSwatches(nullptr, false);
        }
    }
}

bool DimenSwatchBinControl::onMouseDown(qrEvent& event)
{
    if (swatch_ && swatch_->hasMissingMaps()) {
        qrBitmap warning(kWarningBitmap);
        qrRect client;
        getClientRect(client);
        const qrPoint& p = event.point();
        // The mark is drawn from x = 4, hence the 5 pixels added to its width. A press here is
        // consumed before qrButton sees it, so it starts no drag.
        if (p.x() <= warning.width() + 5 && p.y() >= client.height() - warning.height()) {
            askAboutMissingMaps();
            return true;
        }
    }
    SetDraggedSwatch(swatch_);
    return qrButton::onMouseDown(event);
}

bool DimenSwatchBinControl::onMouseUp(qrEvent& event)
{
    // The base class goes first because the drop happens inside it; clearing the dragged swatch
    // earlier would take it away from the code handling the drop.
    const bool result = qrButton::onMouseUp(event);
    SetDraggedSwatch(nullptr);
    return result;
}

// Chooses the manager by the source's kind and returns its answer, or false without a document,
// source or manager. Only object styles receive the Alt state.
bool DimenSwatchBinControl::handToManager(DimenSwatchBinControl* source, DimenSwatchBinControl* target, bool alt)
{
    DocumentContext* c = CurrentDocument();
    if (!c || !source)
        return false;
    switch (source->kind()) {
    case kMaterialBin: return c->materialManager && c->materialManager->dropSwatch(source, target);
    case kObjectStyleBin: return c->objectStyleManager && c->objectStyleManager->dropSwatch(source, target, alt);
    case kLightingStyleBin: return c->lightingStyleManager && c->lightingStyleManager->dropSwatch(source, target);
    case kLightBin: return c->lightManager && c->lightManager->dropSwatch(source, target);
    default: return false;
    }
}

// Treated as a drop without a target. The swatch recorded here is cleared by the mouse release
// that follows.
bool DimenSwatchBinControl::onDoubleClick(qrEvent& event)
{
    SetDraggedSwatch(swatch_);
    return handToManager(this, nullptr, event.alt());
}

// An empty or replacing cell is highlighted, an occupied inserting cell shows the marker, and any
// other refuses the drag.
bool DimenSwatchBinControl::dragEnter(qrButton* source, qrEvent&)
{
    if (!source || source->dragKind() != dragKind())
        return false;
    const bool empty = !swatch_ && !preset_;
    if (empty || replaceOnDrop_) {
        acceptHighlight_ = 1;
        redraw();
        return true;
    }
    if (!insertOnDrop_)
        return false;
    // A cell showing the dragged item itself still accepts the drag but gets no marker.
    if (dragData() != qrButton::currentDragData())
        insertMarker_ = 1;
    redraw();
    return true;
}

bool DimenSwatchBinControl::dragLeave(qrButton*, qrEvent&)
{
    acceptHighlight_ = 0;
    insertMarker_ = 0;
    redraw();
    return true;
}

bool DimenSwatchBinControl::drop(qrButton* source, qrEvent& event)
{
    // Both flags are cleared before the manager runs, whether or not the drop is accepted.
    acceptHighlight_ = 0;
    insertMarker_ = 0;
    bool result = false;
    // Equal kinds are what the cast to a swatch cell rests on.
    if (source && source->dragKind() == dragKind())
        result = handToManager(static_cast<DimenSwatchBinControl*>(source), this, event.alt());
    redraw();
    return result;
}

bool DimenSwatchBinControl::dragOver(qrButton* source, qrEvent& event, bool*)
{
    if (!source || source->dragKind() != dragKind())
        return true;
    const DWORD now = GetTickCount();
    // The unsigned difference stays correct when the tick count wraps round to zero.
    if (now - gAutoScrollStamp <= kAutoScrollInterval)
        return true;
    gAutoScrollStamp = now;
    SwatchTabViews* views = SwatchViews();
    if (!views)
        return true;
    const int y = event.point().y();
    const int row = row_;
    int which = -1, step = 0;
    switch (dragKind()) {
    case kMaterialBin:
    case kLightBin:
        which = dragKind() == kMaterialBin ? kMaterialScroll : kLightScroll;
        // Only the edge cells scroll: in row 2, y = 50 gives a step of 1, while y = 30 gives 0.
        // The limits of the scroll range are left to setBinScroll.
        step = row == 0 && y <= 15 ? -1 : (row == 2 && y >= 45 ? 1 : 0);
        break;
    case kLightingStyleBin:
        which = kLightingStyleScroll;
        step = row == 0 && y <= 15 ? -1 : (row == 4 && y >= 68 ? 1 : 0);
        break;
    case kObjectStyleBin:
        which = kObjectStyleScroll;
        if (views->styleListMode())
            step = row == 0 && y <= 15 ? -1 : (row == 4 && y >= 68 ? 1 : 0);
        else
            step = row >= 0 && row <= 3 && y <= 15 ? -1 : (row >= 16 && y >= 68 ? 1 : 0);
        break;
    default: return true;
    }
    if (step == 0)
        return true;
    // The position is stored before the refresh, which fills the cells from it.
    views->setBinScroll(which, views->binScroll(which) + step);
    switch (which) {
    case kMaterialScroll: views->refreshMaterialBin(true, false); break;
    case kLightScroll: views->refreshLightBin(true); break;
    case kLightingStyleScroll: views->refreshLightingStyleBin(true); break;
    default: views->refreshStyleBin(true); break;
    }
    return true;
}

// Returns the first match in list order; a null swatch finds the first cell that has none.
DimenSwatchBinControl* FindCellShowing(qrqrArray<DimenSwatchBinControl*>& cells, DimenSwatch* swatch)
{
    for (int i = 0; i < cells.count(); ++i)
        if (cells.item(i)->swatch() == swatch)
            return cells.item(i);
    return nullptr;
}

// Cells never given a position hold -1, -1 and so match no ordinary row and column.
DimenSwatchBinControl* FindCellAt(qrqrArray<DimenSwatchBinControl*>& cells, int row, int column)
{
    for (int i = 0; i < cells.count(); ++i) {
        int r = 0, c = 0;
        cells.item(i)->position(r, c);
        if (r == row && c == column)
            return cells.item(i);
    }
    return nullptr;
}
