/*
 * Builds and runs the pane of track rows in the animation time line, with the ruler above and the
 * zoom, scroll and resize strip below. Each row in rows_ ties one track to its toggles, header,
 * rename field and lane. The list deletes these controls itself, while a track is deleted through
 * the scene and only on request. Control events reach onCommand, which updates rows or the manager
 * and then passes the event to the parent. Layout runs through scrollToRow, which places or hides
 * every row, and resizeToRows, which sizes the pane to whole rows. Most work that involves the
 * manager is skipped when manager_ is null.
 */
#include "editor/timeline/DimenTrackList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "document/ItemNames.h"
#include "document/UndoRecorder.h"
#include "editor/DimenPassThroughButton.h"
#include "editor/timeline/DimenSegmentControl.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/DimenTrackLane.h"
#include "editor/timeline/DimenTrackToggle.h"
#include "editor/timeline/TimelineControls.h"
#include "editor/timeline/TimelineMath.h"
#include "editor/timeline/TimelineTexts.h"
#include "scene/AnimGlobals.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrScrollBar.h"

// Source of the row keys that events carry as their value. Each new row takes four in turn, for
// its visibility, solo, lock and header controls, so starting from 1000 a row gets 1000 to 1003
// and the next one 1004 to 1007.
int nextRowKey = 1000;

namespace {

using M = TrackListMetrics;

// The top of the first row.
const int kRowsTop = M::headerHeight + M::headerGap;
// Rows are placed one pixel closer than their height: neighbours share a line.
const int kRowPitch = M::rowHeight - 1;
// Height of everything but the rows, plus the shared line.
const int kFixedHeight = M::headerHeight + M::headerGap + M::scrollBarSize + M::footerGap + 1;
// The narrowest the size grip makes the pane.
const int kNarrowest = M::scrollBarSize + 935;
// The most rows the pane is ever sized for.
const int kMostRows = 5000;
// The frames a lane's first pose is put back over when its row goes.
const int kWholeTrack = 1000000;
// Shown by commitRenames when the typed name is already used in the scene; a blank name only gets
// a beep.
const char* const kNameTaken = "That name already exists. Please choose another.";

bool IsBlank(const char* text)
{
    // The cast to unsigned char is needed because isspace is undefined for negative values, which
    // plain char gives for characters above 127. Empty text skips the loop and counts as blank.
    for (const char* c = text; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

bool ShiftHeld()
{
    // The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state
    // and must be masked out.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

}  // namespace

// Makes the fixed controls only; rows come later through addTrackRow. The bottom strip controls
// start with empty rectangles and get their places from placeBottomStrip at the end.
DimenTrackList::DimenTrackList(const char* name, const qrRect& frame, qrWindow* parent, DimenTrackManager* manager)
    : qrWindow(frame, parent, name, true, false, false, false),
      manager_(manager),
      frameEntry_(nullptr),
      ruler_(nullptr),
      columnIcons_{},
      verticalScroll_(nullptr),
      horizontalScroll_(nullptr),
      zoomOut_(nullptr),
      zoomIn_(nullptr),
      fit_(nullptr),
      sizeGrip_(nullptr),
      bottomEdge_(nullptr),
      details_(nullptr),
      detailsCaption_(nullptr),
      pressX_(0),
      pressY_(0),
      pressWidth_(0),
      pressRows_(0),
      lastRows_(0),
      appliedWidth_(0),
      appliedHeight_(0),
      resizing_(false),
      dragKey_(-1),
      dragIndex_(-1),
      soloValue_(0),
      firstColumn_(false),
      toggleOn_(false)
{
    // The window has to exist before anything below: it is the parent of every control, and
    // visibleRowCount(-1) reads its client rectangle.
    create();
    if (manager_)
        manager_->setClampToFrameEnd(false);
    const int w = frame.width(), h = frame.height();
    frameEntry_ = MadeControl(new (std::nothrow) qrEditField(FrameXYWH(85, 2, 90, 22), this, kTrackListFrameEntry,
                                                             false, false, false, false, false));
    ruler_ = MadeControl(new (std::nothrow) DimenTimeRuler(
        TimelineText(kTextTime),
        FrameXYWH(M::nameColumnWidth - 4, 0, w - M::nameColumnWidth - M::scrollBarSize + 9, M::headerHeight), this,
        kTrackListRuler, 0, 0, 300, 0, 300, 0, 300, false, 30.0, false));
    const int iconTop = M::headerHeight + M::headerGap - M::rowHeight - 6;
    for (int k = 0; k < 3; ++k) {
        columnIcons_[k] = MadeControl(new (std::nothrow)
                                          qrBitmapButton(FrameXYWH(5 + 20 * k, iconTop, 20, 20), this, -1, 0));
        columnIcons_[k]->setNormalBitmap(1195 + k);
    }
    const int v = visibleRowCount(-1);
    // Each row after the first overlaps its neighbour by one pixel, so v rows take v * rowHeight -
    // (v - 1) pixels. This equals v * kRowPitch + 1, the same strip top that resizeToRows
    // computes.
    const int stripTop = kRowsTop + v * M::rowHeight - (v - 1);
    zoomOut_ = MadeControl(new (std::nothrow) qrBitmapButton(qrRect(), this, kTrackListZoomOut, 0));
    SetButtonImages(zoomOut_, 1070, 1072);
    zoomIn_ = MadeControl(new (std::nothrow) qrBitmapButton(qrRect(), this, kTrackListZoomIn, 0));
    SetButtonImages(zoomIn_, 1071, 1069);
    fit_ = MadeControl(new (std::nothrow) qrBitmapButton(qrRect(), this, kTrackListFit, 0));
    SetButtonImages(fit_, 1505, 1506);
    horizontalScroll_ = MadeControl(new (std::nothrow)
                                        qrScrollBar(qrRect(), this, kTrackListHorizontalScroll, false, 0, 10, 0));
    const qrRect none;
    sizeGrip_ = MadeControl(new (std::nothrow) DimenPassThroughButton(&none, this, kTrackListSizeGrip, false));
    SetButtonImages(sizeGrip_, 1025, 1026);
    verticalScroll_ = MadeControl(new (std::nothrow) qrScrollBar(qrRect(), this, kTrackListVerticalScroll, true, 0,
                                                                 std::max(0, rowCount() - v), 0));
    bottomEdge_ = MadeControl(new (std::nothrow) qrBitmapButton(qrRect(), this, kTrackListBottomEdge, 0));
    SetButtonImages(bottomEdge_, 1074, 1074);
    details_ = MadeControl(new (std::nothrow) qrBitmapButton(qrRect(), this, kTrackListDetailsButton, 0));
    SetButtonImages(details_, 1073, 1075);
    const qrColor captionColour(8);
    detailsCaption_ = MadeControl(new (std::nothrow) qrCaption(qrRect(), this, TimelineText(kTextDetails), 0, 0,
                                                               &captionColour, false, 0, 0));
    placeBottomStrip(w, h, stripTop, w);
    details_->setOn();
}

// destroyRow asks a non-null manager for its services even when no track is to be deleted, so the
// manager must outlive this list. The tracks themselves stay in the scene.
DimenTrackList::~DimenTrackList()
{
    delete ruler_;
    for (int i = rowCount() - 1; i >= 0; --i)
        destroyRow(rows_[static_cast<size_t>(i)], false);
    rows_.clear();
    delete verticalScroll_;
    delete horizontalScroll_;
    delete zoomIn_;
    delete zoomOut_;
    delete sizeGrip_;
    delete bottomEdge_;
    delete fit_;
    delete details_;
    delete detailsCaption_;
    for (qrBitmapButton* icon : columnIcons_)
        delete icon;
    delete frameEntry_;
}

// ---- Layout ----------------------------------------------------------------------------------

void DimenTrackList::placeBottomStrip(int width, int height, int stripTop, int edgeWidth)
{
    // x moves 25 pixels per button inside the calls, so the order of these statements sets the
    // order on screen: zoom out, zoom in, fit, then the scroll bar.
    int x = M::nameColumnWidth;
    zoomOut_->setFrame(FrameXYWH(x, stripTop, 25, 16));
    zoomIn_->setFrame(FrameXYWH(x += 25, stripTop, 25, 16));
    fit_->setFrame(FrameXYWH(x += 25, stripTop, 25, 16));
    // The 75 is the width of the three buttons. What remains puts the grip's right edge exactly at
    // width; in a pane too narrow for that, the scroll bar shrinks to zero instead of going
    // negative.
    const int scrollWidth = std::max(0, width - M::nameColumnWidth - M::scrollBarSize - 75);
    horizontalScroll_->setFrame(FrameXYWH(x += 25, stripTop, scrollWidth, M::scrollBarSize));
    sizeGrip_->setFrame(FrameXYWH(x + scrollWidth, stripTop, M::scrollBarSize, M::scrollBarSize));
    verticalScroll_->setFrame(FrameXYWH(width - M::scrollBarSize, kRowsTop, M::scrollBarSize,
                                        height - M::scrollBarSize - M::footerGap - kRowsTop));
    bottomEdge_->setFrame(FrameXYWH(0, height - 5, edgeWidth, 5));
    details_->setFrame(FrameXYWH(28, height - 18, 10, 10));
    detailsCaption_->setFrame(FrameXYWH(40, height - 18, 50, 13));
}

// Gives how many whole rows fit in a pane of the given height; a height below 1 means the current
// client height. The result never exceeds the row count plus three, so with 2 rows in a pane that
// could hold 9 it is 5. It can therefore be larger than the number of rows that exist, and callers
// clamp for that.
int DimenTrackList::visibleRowCount(int height)
{
    if (height < 1) {
        qrRect client;
        getClientRect(client);
        height = client.height();
    }
    const int count = std::max(0, (height - kFixedHeight) / kRowPitch);
    return std::min(count, rowCount() + 3);
}

// Makes row a the first one shown, or the nearest row that still fills the pane: with 10 rows, 4
// visible and a = 8, the first becomes 6 and rows 6 to 9 show. It also serves as the general
// relayout, called with the current position after rows or the pane size change.
void DimenTrackList::scrollToRow(int a)
{
    const int v = visibleRowCount(-1);
    const int n = rowCount();
    // The order of the two clamps matters: when fewer rows exist than fit, n - v is negative and
    // must still end at 0.
    int first = a < n - v ? a : n - v;
    if (first < 0)
        first = 0;
    qrRect client;
    getClientRect(client);
    int y = kRowsTop;
    for (int i = 0; i < n; ++i) {
        Row& r = rows_[static_cast<size_t>(i)];
        qrWindow* lane = laneWindow(r.lane);
        qrWindow* shown[] = {r.visibility, r.solo, r.lock, r.header, lane};
        // Any rename in progress is dropped here without being committed. The header it covered
        // comes back with the other controls if the row is in view.
        r.rename->hide();
        r.renaming = false;
        if (i < first || i >= first + v) {
            for (qrWindow* c : shown)
                if (c)
                    c->hide();
            continue;
        }
        r.visibility->setFrame(FrameXYWH(5, y, 20, 20));
        r.solo->setFrame(FrameXYWH(25, y, 20, 20));
        r.lock->setFrame(FrameXYWH(45, y, 20, 20));
        r.header->setFrame(FrameXYWH(65, y, M::nameColumnWidth - 70, 20));
        r.rename->setFrame(FrameXYWH(65, y, M::nameColumnWidth - 70, 20));
        if (lane)
            lane->setFrame(
                FrameXYWH(M::nameColumnWidth, y, client.width() - M::nameColumnWidth - M::scrollBarSize, 20));
        // y advances only for rows in view, so the first shown row sits at kRowsTop whatever its
        // index.
        y += kRowPitch;
        for (qrWindow* c : shown)
            if (c)
                c->show();
    }
    verticalScroll_->setRangeAndPos(0, std::max(0, n - v), first);
    // An open description field would otherwise stay up over a segment that has just moved or been
    // hidden.
    commitSegmentDescriptions();
}

// Commits each segment description whose edit field is currently showing. The cast is needed
// because the field is reached through DimenTrackLane's own segment control type; a lane of
// another type, or a null one, is skipped.
void DimenTrackList::commitSegmentDescriptions()
{
    for (Row& r : rows_) {
        auto* lane = dynamic_cast<DimenTrackLane*>(r.lane);
        for (int k = 0; lane && k < lane->segmentControlCount(); ++k) {
            DimenSegmentControl* c = lane->segmentControl(k);
            if (c && c->descriptionField() && !c->descriptionField()->isHidden())
                c->commitDescription();
        }
    }
}

// Brings both scroll bars in line with the row count and the manager's visible frames, then
// redraws the rows. The vertical position is only clamped here; moving the rows to match is
// scrollToRow's job, so callers run that first.
void DimenTrackList::updateScrollBars()
{
    const int v = visibleRowCount(-1);
    const int most = std::max(rowCount() - v, 0);
    verticalScroll_->setRangeAndPos(0, most, std::min(most, verticalScroll_->pos()));
    if (manager_) {
        const int e = manager_->animationEnd();
        int f = paddedFrameCount(e, manager_->framesPerSecond());
        const int vs = manager_->visibleFrameStart(), ve = manager_->visibleFrameEnd();
        // When the view reaches past the padded end, the range is stretched to the view. With 250
        // padded frames and frames 100 to 300 visible, f becomes 300, the range 0 to 100 and the
        // position 100, so the position never exceeds the maximum.
        if (ve >= f)
            f = ve;
        ruler_->setContentEnd(e);
        horizontalScroll_->setRangeAndPos(0, SubInts(f, SubInts(ve, vs)), vs);
    }
    redrawRows();
}

// Sizes the pane to hold the given number of rows, held between 1 and kMostRows. A width of zero
// or less keeps the current width, and the parent is then told -1 instead of a width.
void DimenTrackList::resizeToRows(int width, int rows)
{
    rows = std::min(std::max(rows, 1), kMostRows);
    // This is kFixedHeight plus the rows plus one spare pixel, so visibleRowCount divides it back
    // to the same number of rows, subject to its cap of three above the row count.
    const int n = kRowsTop + rows * kRowPitch + M::scrollBarSize + M::footerGap + 2;
    qrRect before, frame;
    getClientRect(before);
    getFrame(frame);
    // The frame is the pane's client area: the adjustment for a window of
    // style 0 adds no border.
    const int w = width > 0 ? width : before.width();
    RECT r{frame.left(), frame.top(), frame.left() + w, frame.top() + n};
    AdjustWindowRect(&r, 0, FALSE);
    setFrame(qrRect::fromRECT(r));
    qrRect f;
    getFrame(f);
    placeBottomStrip(f.width(), f.height(), n - (M::scrollBarSize + M::footerGap + 1), 1024);
    // The number of rows that fit has changed, so the rows are placed again; near the end of the
    // list this also moves the first row back to fill the pane.
    scrollToRow(verticalScroll_->pos());
    if (parent())
        parent()->sendEvent(kTrackListResized, width > 0 ? width : -1, kEventOther);
    qrRect after;
    getClientRect(after);
    // The real change of the client area is added up, not the requested one, because onMouseMove
    // uses these sums to correct pointer positions measured from the moving grip.
    appliedWidth_ += after.width() - before.width();
    appliedHeight_ += after.height() - before.height();
}

// Fits the ruler and the bottom edge to the current client width. The ruler reaches 4 pixels left
// of the lanes and 5 pixels past their right edge, with the same formula as in the constructor.
void DimenTrackList::layoutHeader()
{
    qrRect client;
    getClientRect(client);
    ruler_->setFrame(FrameXYWH(M::nameColumnWidth - 4, 0,
                               client.width() - M::nameColumnWidth - M::scrollBarSize + 9, M::headerHeight));
    bottomEdge_->setFrame(FrameXYWH(0, client.height() - 5, client.width(), 5));
    if (manager_)
        manager_->updateTimeRange(nullptr);
}

// Moves the existing segment controls to match a new visible frame range. Each lane converts its
// segments' frames to a rectangle; controls without a segment stay where they are.
void DimenTrackList::layoutLanes(int visibleStart, int visibleEnd, int frameStart, int frameEnd)
{
    for (Row& r : rows_) {
        TimelineLane* lane = r.lane;
        for (int k = 0; lane && k < lane->controlCount(); ++k) {
            TimelineSegmentControl* c = lane->segmentControl(k);
            AnimTrackSegment* seg = c ? c->segment() : nullptr;
            if (seg)
                c->setRect(lane->controlRect(seg->frameStart(), seg->frameEnd(), visibleStart, visibleEnd,
                                             frameStart, frameEnd));
        }
    }
}

// ---- Rows ------------------------------------------------------------------------------------

TimelineLane* DimenTrackList::createLane(const qrRect& frame, const char* title, AnimTrack* track,
                                         DimenTrackHeader* header)
{
    return MadeControl(new (std::nothrow) DimenTrackLane(frame, this, title, track, header));
}

// TimelineLane is not itself a window, so a cross cast finds the window side of the lane. A null
// lane, or one that is no window, gives null, and callers test for that.
qrWindow* DimenTrackList::laneWindow(TimelineLane* lane)
{
    return dynamic_cast<qrWindow*>(lane);
}

TimelineLane* DimenTrackList::addLane(AnimTrack* track)
{
    if (!track)
        return nullptr;
    addTrackRow(track);
    // The new row has to be looked up by its track, since addTrackRow puts camera tracks first and
    // other tracks last.
    for (Row& r : rows_)
        if (r.track == track)
            return r.lane;
    return nullptr;
}

// Creates all controls of a row at the top position, hidden, and leaves placing and showing them
// to scrollToRow. A new row starts selected, unlocked and with solo off; a track other than a
// camera also starts visible.
void DimenTrackList::addTrackRow(AnimTrack* track)
{
    if (!track)
        return;
    const bool camera = track->trackType() == AnimTrack::CameraTrack;
    Row r;
    r.track = track;
    r.visibility = MadeControl(
        new (std::nothrow) DimenTrackToggle(FrameXYWH(5, kRowsTop, 20, 20), this, kNotifyRowState, nextRowKey++));
    // A camera row gets one fixed picture and its visibility stays off, since rowStateChanged
    // refuses to toggle visibility or solo on it.
    if (camera) {
        r.visibility->setNormalBitmap(1201);
    } else {
        r.visibility->setNormalBitmap(1174);
        r.visibility->setOnBitmap(1175);
        r.visibility->setOn();
    }
    r.solo = MadeControl(new (std::nothrow) DimenTrackSoloButton(FrameXYWH(25, kRowsTop, 20, 20), this,
                                                                 kNotifyRowState, nextRowKey++));
    if (camera) {
        r.solo->setState0Bitmap(1201);
    } else {
        r.solo->setState0Bitmap(1177);
        r.solo->setState1Bitmap(1178);
        r.solo->setState2Bitmap(1179);
    }
    r.solo->setState(0);
    r.lock = MadeControl(
        new (std::nothrow) DimenTrackToggle(FrameXYWH(45, kRowsTop, 20, 20), this, kNotifyRowState, nextRowKey++));
    r.lock->setNormalBitmap(1180);
    r.lock->setOnBitmap(1181);
    r.lock->setOff();
    const qrRect nameCell = FrameXYWH(65, kRowsTop, M::nameColumnWidth - 70, 20);
    r.header = MadeControl(new (std::nothrow) DimenTrackHeader(nameCell, this, kNotifyRowName, nextRowKey++));
    r.header->setSelected(true);
    r.header->setTitle(track->name());
    r.rename = MadeControl(new (std::nothrow)
                               qrEditField(nameCell, this, kNotifyRowName, false, false, false, true, false));
    // The field is filled now, but startRename fills it again from the track each time it opens,
    // because the name may have changed in between.
    r.rename->setText(track->name());
    qrRect client;
    getClientRect(client);
    r.lane = createLane(
        FrameXYWH(M::nameColumnWidth, kRowsTop, client.width() - M::nameColumnWidth - M::scrollBarSize, 20),
        track->name(), track, r.header);
    qrWindow* made[] = {r.visibility, r.solo, r.lock, r.header, r.rename, laneWindow(r.lane)};
    for (qrWindow* c : made)
        if (c)
            c->hide();
    if (camera)
        rows_.insert(rows_.begin(), r);
    else
        rows_.push_back(r);
    scrollToRow(firstVisibleRow());
    updateScrollBars();
}

// Deletes the row's controls and, if asked, its track. The lane goes before the header because it
// keeps a pointer to it, and the track goes last because the lane refers to it. The row is cleared
// afterwards so that no dead pointers stay behind.
void DimenTrackList::destroyRow(Row& r, bool deleteTrack)
{
    AnimTrack* track = r.track;
    delete r.lane;
    delete r.visibility;
    delete r.solo;
    delete r.lock;
    delete r.header;
    delete r.rename;
    r = Row();
    SceneX* scene = manager_ ? manager_->services()->currentScene() : nullptr;
    if (deleteTrack && track && scene)
        scene->deleteItem(track);
}

void DimenTrackList::removeRowAt(int i, bool deleteTrack)
{
    if (!validRow(i))
        return;
    // The row is copied and taken out of rows_ before its controls are deleted, so code that walks
    // the rows during the deletion never meets a half-destroyed one.
    Row r = rows_[static_cast<size_t>(i)];
    rows_.erase(rows_.begin() + i);
    if (dragIndex_ == i)
        setRowDrag(-1, -1);
    destroyRow(r, deleteTrack);
}

// Removes one row but keeps its track in the scene; removeTrackRows is the variant that deletes
// the track too.
void DimenTrackList::removeLane(int i)
{
    if (!validRow(i))
        return;
    // The pose must be put back while the lane still exists, so this comes before removeRowAt.
    if (manager_ && rows_[static_cast<size_t>(i)].lane)
        manager_->restorePoseAt(rows_[static_cast<size_t>(i)].lane, 0, kWholeTrack);
    removeRowAt(i, false);
    scrollToRow(firstVisibleRow());
    updateScrollBars();
    // visibleRowCount is capped at three above the row count, so the pane can shrink here: with 5
    // rows and 8 shown, removing one leaves 4 and the pane goes down to 7.
    resizeToRows(-1, visibleRowCount(-1));
}

// With a lane, removes that lane's row and deletes its track. With null, restores the pose of
// every lane over the manager's frame range, then removes the rows whose header is selected and
// deletes their tracks.
void DimenTrackList::removeTrackRows(TimelineLane* lane)
{
    if (lane) {
        if (manager_)
            manager_->restorePoseAt(lane, 0, kWholeTrack);
        for (int i = rowCount() - 1; i >= 0; --i)
            if (rows_[static_cast<size_t>(i)].lane == lane) {
                removeRowAt(i, true);
                break;
            }
    } else {
        // Going from the last row down keeps the remaining indexes valid while rows are erased.
        // After removeRowAt the reference r no longer stands for this row and must not be used.
        for (int i = rowCount() - 1; i >= 0; --i) {
            Row& r = rows_[static_cast<size_t>(i)];
            if (manager_ && r.lane)
                manager_->restorePoseAt(r.lane, manager_->frameStart(), manager_->frameEnd());
            if (r.header->isSelected())
                removeRowAt(i, true);
        }
    }
    scrollToRow(firstVisibleRow());
    updateScrollBars();
    resizeToRows(-1, visibleRowCount(-1));
}

// Restores no pose and does not resize the pane; it only removes the rows from the end and updates
// the scroll bars.
void DimenTrackList::removeAllRows(bool deleteTracks)
{
    while (!rows_.empty())
        removeRowAt(rowCount() - 1, deleteTracks);
    updateScrollBars();
}

// Moves row a to just before or just after row b, in the list and in the scene. Moving a row onto
// itself, or before the row that already follows it, does nothing and records no undo.
void DimenTrackList::moveTrackRow(int a, int b, bool after)
{
    if (a == b || (b == a + 1 && !after) || !validRow(a) || !validRow(b))
        return;
    SceneX* scene = manager_ ? manager_->services()->currentScene() : nullptr;
    AnimTrack* track = rows_[static_cast<size_t>(a)].track;
    // Undo is recorded before the scene is touched, so that it holds the old order.
    if (manager_)
        RecordUndoForItems(manager_->selectedTrackObjects());
    if (scene && track)
        scene->removeItem(track, kItemTrack);
    const Row moved = rows_[static_cast<size_t>(a)];
    rows_.erase(rows_.begin() + a);
    // Erasing a shifted every later row down by one, so b has to follow.
    if (a < b)
        --b;
    // The index of the row the moved one will follow, or -1 for the front. With rows A B C D,
    // moving 0 after 2 gives b = 1 and after_ = 1, so A is inserted at 2: B C A D. Moving 3 before
    // 0 gives -1 and D A B C. The scene gets the same index, which relies on the rows standing in
    // the scene's track order.
    const int after_ = b - (after ? 0 : 1);
    if (scene && track)
        scene->insertItem(track, kItemTrack, after_);
    rows_.insert(rows_.begin() + (after_ + 1), moved);
    scrollToRow(firstVisibleRow());
}

TimelineLane* DimenTrackList::laneAt(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].lane : nullptr;
}

// The buffer must hold at least 256 characters. A bad index leaves an empty string.
void DimenTrackList::rowName(int i, char* buffer)
{
    buffer[0] = '\0';
    if (validRow(i)) {
        std::strncpy(buffer, rows_[static_cast<size_t>(i)].header->title(), 255);
        // strncpy writes no terminator when the title has 255 characters or more, so it is set by
        // hand.
        buffer[255] = '\0';
    }
}

int DimenTrackList::firstVisibleRow()
{
    return verticalScroll_->pos();
}

// Limited by the row count because visibleRowCount may count empty places. Without rows the result
// is -1, so a loop from firstVisibleRow up to here does not run.
int DimenTrackList::lastVisibleRow()
{
    return std::min(firstVisibleRow() + visibleRowCount(-1), rowCount()) - 1;
}

int DimenTrackList::rowScrollRange()
{
    return verticalScroll_->max() - verticalScroll_->min();
}

void DimenTrackList::redrawRows()
{
    for (Row& r : rows_) {
        qrWindow* controls[] = {r.visibility, r.solo, r.lock, r.header, laneWindow(r.lane)};
        for (qrWindow* c : controls)
            if (c)
                c->redraw();
    }
}

void DimenTrackList::refreshLanes()
{
    for (Row& r : rows_)
        if (r.lane)
            r.lane->redraw();
}

void DimenTrackList::showDetails(bool show)
{
    if (show) {
        details_->show();
        detailsCaption_->show();
    } else {
        details_->hide();
        detailsCaption_->hide();
    }
}

void DimenTrackList::toggleButton()
{
    details_->toggle();
}

bool DimenTrackList::isToggleButtonOn()
{
    return details_->isOn();
}

qrEditField* DimenTrackList::renameField(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].rename : nullptr;
}

qrBitmapButton* DimenTrackList::sizeGrip()
{
    return sizeGrip_;
}

TimelineRuler* DimenTrackList::timeRuler()
{
    return ruler_;
}

DimenTrackSoloButton* DimenTrackList::soloButton(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].solo : nullptr;
}

DimenTrackHeader* DimenTrackList::header(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].header : nullptr;
}

DimenTrackToggle* DimenTrackList::visibilityToggle(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].visibility : nullptr;
}

DimenTrackToggle* DimenTrackList::lockToggle(int i)
{
    return validRow(i) ? rows_[static_cast<size_t>(i)].lock : nullptr;
}

// ---- Row host --------------------------------------------------------------------------------

void DimenTrackList::setRowDrag(int key, int index)
{
    dragKey_ = key;
    dragIndex_ = index;
}

bool DimenTrackList::isVisibilityToggleKey(int key)
{
    return std::any_of(rows_.begin(), rows_.end(), [key](const Row& r) { return r.visibility->rowKey() == key; });
}

// Finds the row that owns a key, whichever of its four controls the key belongs to; -1 if no row
// has it.
int DimenTrackList::rowIndexOfKey(int key)
{
    // Headers, then the visibility, solo and lock buttons.
    for (int column = 0; column < 4; ++column)
        for (int i = 0; i < rowCount(); ++i) {
            const Row& r = rows_[static_cast<size_t>(i)];
            const int keys[] = {r.header->rowKey(), r.visibility->rowKey(), r.solo->rowKey(), r.lock->rowKey()};
            if (keys[column] == key)
                return i;
        }
    return -1;
}

// The manager's lock value for the row's lane, or -1 when there is no such row, no lane or no
// manager.
int DimenTrackList::rowLockState(int row)
{
    TimelineLane* lane = laneAt(row);
    if (!lane || !manager_)
        return -1;
    return manager_->laneLock(lane);
}

void DimenTrackList::selectTrackObjects()
{
    if (manager_)
        manager_->selectObjectsOfSelectedLanes(nullptr);
}

void DimenTrackList::refreshTrackList()
{
    if (manager_)
        manager_->refreshWindow(nullptr);
}

// ---- Notifications ---------------------------------------------------------------------------

const char* DimenTrackList::trackName(const Row& r)
{
    return r.track ? r.track->name() : "";
}

bool DimenTrackList::isCameraRow(const Row& r) const
{
    return r.track && r.track->trackType() == AnimTrack::CameraTrack;
}

// Opens the rename field over the header of the row with this key. Any other open field is closed
// and its text dropped, so callers that want it kept must commit first. At most one row is being
// renamed afterwards.
void DimenTrackList::startRename(int key)
{
    for (Row& r : rows_) {
        if (r.header->rowKey() == key) {
            r.header->hide();
            r.rename->setText(trackName(r));
            r.rename->show();
            r.renaming = true;
            // Focus is given only after the field is shown, since a hidden window cannot usefully
            // take keyboard input.
            r.rename->takeFocus(0);
        } else if (r.renaming) {
            r.header->show();
            r.rename->hide();
            r.renaming = false;
        }
    }
}

// Closes every open rename field and applies its text to the track, the header and the lane title.
// With record set, undo is taken first, before it is known whether a name changes, and the rows
// are redrawn at the end.
void DimenTrackList::commitRenames(bool record)
{
    if (record && manager_)
        RecordUndoForItems(manager_->selectedTrackObjects());
    SceneX* scene = manager_ ? manager_->services()->currentScene() : nullptr;
    for (Row& r : rows_) {
        // Only a field being edited holds a new name: the others keep the
        // name the track had when they were last shown.
        if (!r.renaming)
            continue;
        // Cleared before the field is hidden or a message appears, so that if either leads back
        // into this function the row is not committed twice.
        r.renaming = false;
        r.header->show();
        r.rename->hide();
        AnimTrack* track = r.track;
        if (!track)
            continue;
        char text[256] = "";
        r.rename->getText(text);
        text[255] = '\0';
        // Kept as a copy because it is needed after the titles are set. The comparison comes
        // before the scene lookup, as an unchanged name would otherwise be reported as taken by
        // the track itself.
        const std::string old = track->name();
        if (old == text)
            continue;
        qrWindow* lane = laneWindow(r.lane);
        if (IsBlank(text) || (scene && SceneNameExists(scene, text, true))) {
            if (!IsBlank(text))
                ShowMessage(kNameTaken);
            else
                MessageBeep(MB_ICONWARNING);
            // A refused name puts the old one back in all three places and leaves the track
            // untouched; the loop goes on with the next row.
            if (lane)
                lane->setTitle(old.c_str());
            r.header->setTitle(old.c_str());
            r.rename->setText(old.c_str());
            continue;
        }
        if (lane)
            lane->setTitle(text);
        r.header->setTitle(text);
        track->setName(text);
    }
    if (record)
        redrawRows();
}

// Applies a press on a visibility, solo or lock button, found by its key. The three loops look for
// one kind of button each, and since a key belongs to one control, at most one of them acts.
void DimenTrackList::rowStateChanged(int key)
{
    // The value -1 matches no header key, so onCommand's handling of this event closes open
    // renames without selecting a lane.
    sendEvent(kNotifyRowPress, -1, kEventOther);
    // This value announces a change that is about to happen: the state is recorded for undo and
    // nothing is toggled yet.
    if (key == kNotifyStartChange) {
        if (manager_)
            RecordUndoForItems(manager_->selectedTrackObjects());
        return;
    }
    for (Row& r : rows_) {
        if (r.visibility->rowKey() != key)
            continue;
        if (isCameraRow(r)) {
            MessageBeep(MB_ICONWARNING);
            break;
        }
        r.visibility->toggle();
        r.visibility->redraw();
        if (manager_)
            manager_->setTrackVisibility(r.lane, r.visibility->isOn() ? 0 : 1);
        // A hidden track may not stay solo, so hiding it also resets the solo button and sends the
        // manager the code for off, which is 1. The solo loop below keeps the same rule by
        // refusing clicks while the row is hidden.
        if (!r.visibility->isOn()) {
            r.solo->setState(0);
            r.solo->redraw();
            if (manager_)
                manager_->setTrackSolo(r.lane, 1);
        }
        break;
    }
    for (Row& r : rows_) {
        if (r.solo->rowKey() != key)
            continue;
        if (isCameraRow(r) || !r.visibility->isOn()) {
            MessageBeep(MB_ICONWARNING);
            break;
        }
        r.solo->cycleState();
        r.solo->redraw();
        // Button states 0, 1, 2 are the track codes off 1, on 0, ghost 2.
        const int state = r.solo->state();
        if (manager_)
            manager_->setTrackSolo(r.lane, state == 0 ? 1 : (state == 1 ? 0 : 2));
        break;
    }
    for (Row& r : rows_) {
        if (r.lock->rowKey() != key)
            continue;
        // Lock value 2 marks a camera track that is disabled, and its lock button does not react.
        if (manager_ && manager_->laneLock(r.lane) == 2)
            break;
        r.lock->toggle();
        r.lock->redraw();
        // The track's lock value runs opposite to the button: on gives 0, locked, and off gives 1,
        // unlocked.
        if (manager_)
            manager_->setTrackLock(r.lane, r.lock->isOn() ? 0 : 1);
        break;
    }
}

// Pulls the ruler marker being dragged to a snap frame. The candidates are collected anew before
// each query, and the ruler is set only when the frame really changes.
void DimenTrackList::snapRulerMarker()
{
    if (!manager_)
        return;
    const int part = ruler_->dragPart();
    const int current = ruler_->currentFrame();
    if (part == DimenTimeRuler::kDragCurrent) {
        manager_->collectSnapFrames(current, false, false, nullptr);
        const int snapped = manager_->snapFrame(current);
        if (snapped != current)
            ruler_->setCurrentFrame(snapped);
    } else if (part == DimenTimeRuler::kDragWorkStart || part == DimenTimeRuler::kDragWorkEnd) {
        manager_->collectSnapFrames(current, true, false, nullptr);
        if (part == DimenTimeRuler::kDragWorkStart) {
            const int snapped = manager_->snapFrame(ruler_->workFrameStart());
            if (snapped != ruler_->workFrameStart())
                ruler_->setWorkFrameStart(snapped);
        } else {
            const int snapped = manager_->snapFrame(ruler_->workFrameEnd());
            if (snapped != ruler_->workFrameEnd())
                ruler_->setWorkFrameEnd(snapped);
        }
    }
    verticalScroll_->redraw();
    horizontalScroll_->redraw();
}

// Handles the pane's own events and then passes every event on to the parent, whose answer is
// returned; without a parent it is false.
bool DimenTrackList::onCommand(qrEvent& event)
{
    switch (event.id()) {
    case kTrackListRuler:
        // Snapping comes before the refresh, so the window is refreshed with the snapped frame.
        if (ShiftHeld())
            snapRulerMarker();
        if (event.value() == 1 && manager_)
            manager_->refreshWindow(nullptr);
        break;
    case kNotifyRowHeld:
        if (manager_)
            manager_->refreshWindow(nullptr);
        break;
    case kNotifyRowRename: startRename(event.value()); break;
    case kNotifyRowName: commitRenames(true); break;
    case kNotifyRowPress:
        // Pressing elsewhere accepts an open rename, but without recording undo or redrawing the
        // rows, unlike the event from the name field itself.
        commitRenames(false);
        for (Row& r : rows_)
            if (r.header->rowKey() == event.value()) {
                if (manager_ && r.lane)
                    manager_->selectLane(r.lane, true, ShiftHeld());
                break;
            }
        break;
    case kNotifyRowState: rowStateChanged(event.value()); break;
    default: break;
    }
    return parent() ? parent()->onCommand(event) : false;
}

// ---- The size grip ---------------------------------------------------------------------------

bool DimenTrackList::onMouseDown(qrEvent& event)
{
    if (event.target() != sizeGrip_)
        return true;
    qrRect client;
    getClientRect(client);
    appliedWidth_ = appliedHeight_ = 0;
    pressX_ = event.point().x();
    pressY_ = event.point().y();
    pressWidth_ = client.width();
    pressRows_ = lastRows_ = visibleRowCount(-1);
    const int x = event.point().x(), y = event.point().y();
    if (x >= 0 && y >= 0 && x < M::scrollBarSize && y < M::scrollBarSize) {
        resizing_ = true;
        sizeGrip_->setOn();
    }
    return true;
}

bool DimenTrackList::onMouseMove(qrEvent& event)
{
    if (!resizing_)
        return true;
    // The grip moves along with the pane, so the pixels already applied are added back. If the
    // pointer goes down one row pitch, dy is one pitch; after the resize the point is back at
    // pressY_, but appliedHeight_ now holds that pitch, so dy stays the same and the pane does not
    // jump back.
    const long long dy = static_cast<long long>(event.point().y()) + appliedHeight_ - pressY_;
    // Adding 0.5 before the cut rounds to the nearest row: from 4 rows, a drag of 0.4 pitch stays
    // at 4 and one of 0.6 gives 5. The wide type keeps the sums from overflowing before the clamps
    // below.
    long long rows = static_cast<long long>(static_cast<double>(dy) / kRowPitch + pressRows_ + 0.5);
    long long width = static_cast<long long>(event.point().x()) + pressWidth_ + appliedWidth_ - pressX_;
    width = std::min<long long>(std::max<long long>(width, kNarrowest), 1 << 20);
    rows = std::min<long long>(std::max<long long>(rows, -1), kMostRows);
    qrRect client;
    getClientRect(client);
    // Resizing only on a new row count or width avoids a full relayout for each mouse step. A
    // count of zero or less does not trigger it, and if the width does, resizeToRows raises the
    // count to 1.
    if ((rows > 0 && rows != lastRows_) || width != client.width()) {
        rows = std::min<long long>(rows, rowCount() + 3);
        lastRows_ = static_cast<int>(rows);
        resizeToRows(static_cast<int>(width), static_cast<int>(rows));
    }
    return true;
}

bool DimenTrackList::onMouseUp(qrEvent&)
{
    if (resizing_)
        sizeGrip_->setOff();
    resizing_ = false;
    return true;
}

bool DimenTrackList::onPaint(qrEvent&)
{
    {
        // The inner scope ends the paint DC before the children are told to paint again.
        qrPaintDC paint(this);
        paintBackground(paint);
    }
    ChildrenPaintAgain(this);
    return true;
}
