/*
 * Shows the segments of one animation track as a row of child controls and carries out edits on
 * them. The list of controls runs parallel to the track's segment list, and most editing code
 * relies on one index naming the same segment in both, so sorting, reversing and deleting change
 * the two together. Frame ranges come from the track manager, and segmentRect turns them into
 * pixels for layout and painting. Scaling a segment is handed to the manager, while changes to
 * objects go to the track or to TrackLaneModel. Painting draws the lane first and then invalidates
 * the controls so that they appear on top.
 */
#include "editor/timeline/DimenTrackLane.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <utility>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "animation/TrackLaneModel.h"
#include "core/errors.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenSegmentControl.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/TimelineMath.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrPaletteColor.h"

namespace {

const char* const kDisabledNotice =
    "The camera track is disabled because the 'Use Comp Camera' feature is turned on.";

}  // namespace

// The track and the header are borrowed and may be null, which the methods allow for; the
// destructor deletes only the segment controls.
DimenTrackLane::DimenTrackLane(const qrRect& frame, qrWindow* parent, const char* title, AnimTrack* track,
                               DimenTrackHeader* header)
    : qrWindow(frame, parent, title, true, false, false, false), track_(track), controls_(0, 10), header_(header)
{
    create();
}

DimenTrackLane::~DimenTrackLane()
{
    deleteAllControls();
}

DimenTrackManager* DimenTrackLane::manager()
{
    EditorApp* app = theApp();
    return app ? app->trackManager : nullptr;
}

// A lane without a track counts as state 1. State 2 is the disabled one: it paints the notice and
// takes no part in nearestSegmentEdge.
int DimenTrackLane::lockState()
{
    return track_ ? track_->lock() : 1;
}

// Without an application or a manager the four values are 0, which segmentRect sees as an empty
// range and answers with rectangles of no width.
void DimenTrackLane::frameRanges(int* visibleStart, int* visibleEnd, int* start, int* end)
{
    DimenTrackManager* m = manager();
    *visibleStart = m ? m->visibleFrameStart() : 0;
    *visibleEnd = m ? m->visibleFrameEnd() : 0;
    *start = m ? m->frameStart() : 0;
    *end = m ? m->frameEnd() : 0;
}

// ---- Frames and pixels -----------------------------------------------------------------------

void DimenTrackLane::segmentRect(qrRect& out, int start, int end, int visibleStart, int visibleEnd,
                                 int animationStart, int animationEnd)
{
    // The span cancels out against the zoom, so a frame's place depends on the visible range
    // alone. The end frame is included, hence the + 1. In a client 202 wide, with 0..100 both
    // visible and as the span, frames 10..19 give x0 = 20 and x1 = 40, so the rectangle runs from
    // 21 to 41. The products are formed in 64 bits so that far-off frames don't overflow.
    qrRect client;
    getClientRect(client);
    const long long width = client.width() - 2LL;
    const double span = static_cast<double>(animationEnd) - animationStart;
    const double visible = static_cast<double>(visibleEnd) - visibleStart;
    int x0 = 0, x1 = 0;
    // An empty span or visible range gives a rectangle of no width.
    if (span != 0 && visible != 0) {
        const double zoom = span / visible;
        x0 = TruncToInt(static_cast<double>(width * (static_cast<long long>(start) - visibleStart)) / span * zoom);
        x1 = TruncToInt(static_cast<double>(width * (static_cast<long long>(end) + 1 - visibleStart)) / span *
                        zoom);
    }
    const int left = AddInts(x0, 1);
    out = qrRect(left, 1, AddInts(left, SubInts(x1, x0)), client.height() - 1);
}

int DimenTrackLane::frameAtX(int x, int first, int last)
{
    qrRect client;
    getClientRect(client);
    // Two pixels are left out on both sides, and adding 0.5 rounds to the nearest frame for
    // positive results. In a client 204 wide showing 0..100, x = 52 gives 25 and x = 53 gives
    // 25.5, which becomes 26. A lane too narrow to measure answers with the first frame.
    const double width = client.width() - 4.0;
    if (width <= 0)
        return first;
    return TruncToInt((static_cast<double>(x) - 2) * (static_cast<double>(last) - first) / width + first + 0.5);
}

qrRect DimenTrackLane::controlRect(int frameStart, int frameEnd, int visibleStart, int visibleEnd, int start,
                                   int end)
{
    qrRect r;
    segmentRect(r, frameStart, frameEnd, visibleStart, visibleEnd, start, end);
    return r;
}

// ---- Lookups ---------------------------------------------------------------------------------

DimenSegmentControl* DimenTrackLane::segmentControl(int i)
{
    // An index out of range gives null, so the -1 of the lookups below can be passed straight in.
    return i >= 0 && i < controls_.count() ? controls_.item(i) : nullptr;
}

DimenSegmentControl* DimenTrackLane::firstSegmentControl()
{
    return segmentControl(0);
}

DimenSegmentControl* DimenTrackLane::lastSegmentControl()
{
    return segmentControl(controls_.count() - 1);
}

int DimenTrackLane::indexOfSegmentControl(TimelineSegmentControl* control)
{
    for (int i = 0; control && i < controls_.count(); ++i)
        if (controls_.item(i) == control)
            return i;
    return -1;
}

int DimenTrackLane::firstSelectedIndex()
{
    for (int i = 0; i < controls_.count(); ++i)
        if (controls_.item(i)->isSelected())
            return i;
    return -1;
}

int DimenTrackLane::lastSelectedIndex()
{
    for (int i = controls_.count() - 1; i >= 0; --i)
        if (controls_.item(i)->isSelected())
            return i;
    return -1;
}

int DimenTrackLane::selectedCount()
{
    int n = 0;
    for (int i = 0; i < controls_.count(); ++i)
        n += controls_.item(i)->isSelected() ? 1 : 0;
    return n;
}

TimelineSegmentControl* DimenTrackLane::selectedControl()
{
    return segmentControl(firstSelectedIndex());
}

// Finds the first control that is both selected and current; a current control that is not
// selected is passed over.
int DimenTrackLane::currentSegmentIndex()
{
    for (int i = 0; i < controls_.count(); ++i)
        if (controls_.item(i)->isSelected() && controls_.item(i)->isCurrent())
            return i;
    return -1;
}

// ---- Selection -------------------------------------------------------------------------------

void DimenTrackLane::selectSegments(TimelineSegmentControl* control, bool select, bool range)
{
    // The ends of the old selection are read before the loop below clears it, because a range
    // change is worked out from them.
    int first = firstSelectedIndex(), last = lastSelectedIndex();
    if (!control && select)
        return;
    // Extending a range keeps what is selected; the other cases start from an empty selection. A
    // null control with select off therefore just clears the lane.
    if (!range || !select)
        for (int i = 0; i < controls_.count(); ++i)
            controls_.item(i)->setSelected(false);
    if (!control)
        return;
    if (!range) {
        control->setSelected(select);
        return;
    }
    int e = indexOfSegmentControl(control);
    // A control that isn't in this lane is treated as the first one, and with nothing selected
    // before, the range starts and ends at the given control.
    if (e < 0)
        e = 0;
    if (first < 0)
        first = last = e;
    int from, to;
    // Extending fills everything between the old selection and the control: 2..4 with control 6
    // becomes 2..6. Taking away inside a selection keeps the part before the control, so 2..5 with
    // control 4 leaves 2..3, while taking away the first one leaves 3..5. A selection of one ends
    // up empty.
    if (select) {
        from = std::min(first, e);
        to = std::max(e, last);
    } else if (first == last) {
        return;
    } else if (e == first) {
        from = first + 1;
        to = last;
    } else {
        from = first;
        to = e - 1;
    }
    for (int i = from; i <= to && i < controls_.count(); ++i)
        controls_.item(i)->setSelected(true);
}

int DimenTrackLane::selectAllSegments()
{
    DimenTrackManager* m = manager();
    for (int i = 0; m && i < controls_.count(); ++i)
        m->refreshSegmentControls(controls_.item(i), true, true, true);
    return controls_.count();
}

bool DimenTrackLane::selectionKindsMatch()
{
    // Compares the kinds of the first and last selected controls. An empty selection counts as
    // matching and a single control does not, so canFlipSelection refuses a lone segment.
    const int n = selectedCount();
    if (n == 0)
        return true;
    if (n == 1)
        return false;
    return segmentControl(firstSelectedIndex())->isPose() == segmentControl(lastSelectedIndex())->isPose();
}

bool DimenTrackLane::canFlipSelection()
{
    return selectedCount() == 0 || selectionKindsMatch();
}

bool DimenTrackLane::isRowSelected()
{
    // The header's flag wins over the track's when there is a header, which is why setRowSelected
    // writes both.
    if (header_)
        return header_->isSelected();
    return track_ && track_->isSelected();
}

void DimenTrackLane::setRowSelected(bool flag)
{
    if (header_)
        header_->setSelected(flag);
    if (track_)
        track_->setSelected(flag);
    // Deselecting the row also deselects its segments; selecting it leaves them as they are.
    if (!flag)
        selectSegments(nullptr, false, false);
}

// ---- Controls --------------------------------------------------------------------------------

void DimenTrackLane::deleteAllControls()
{
    // The lane owns its controls, so they are deleted one by one before the list is emptied.
    for (int i = controls_.count() - 1; i >= 0; --i)
        delete controls_.item(i);
    controls_.freeAll();
}

void DimenTrackLane::appendControlFor(int index)
{
    // The caller must have checked the track and the index, as rebuildSegmentControls does.
    AnimTrackSegment* seg = track_->segment(index);
    int vs, ve, s, e;
    frameRanges(&vs, &ve, &s, &e);
    qrRect r;
    segmentRect(r, seg->frameStart(), seg->frameEnd(), vs, ve, s, e);
    DimenSegmentControl* c = new (std::nothrow)
        DimenSegmentControl(r, this, "Segment", 0, seg, seg->segmentType() == 0);
    if (!c)
        ThrowOutOfMemory();
    controls_.append(c);
    // The selected and current states are read back from the segment's flags, because a rebuild
    // throws the old controls away.
    c->setSelected(seg->controlFlag1());
    c->setCurrent(seg->controlFlag2());
}

void DimenTrackLane::rebuildSegmentControls(TimelineLane* source, const SceneItemList& sources,
                                            const SceneItemList& copies)
{
    // The controls go first because they point at segments, which copySegments may change. Copying
    // is skipped when the source shows this same track. Without a source the controls are simply
    // made again from the track.
    deleteAllControls();
    if (!track_)
        return;
    if (source && source->track() && source->track() != track_)
        TrackLaneModel::copySegments(track_, source->track(), sources, copies);
    for (int i = 0; i < track_->segmentCount(); ++i)
        appendControlFor(i);
    if (source)
        setObjects(copies, true);
}

TimelineSegmentControl* DimenTrackLane::newSegmentControl(const qrRect& rect, const char* caption,
                                                          AnimTrackSegment* segment, int, bool isPose)
{
    // The new control is a child of the lane but not yet in its list; it needs insertControl
    // before layout, selection and deletion can reach it.
    DimenSegmentControl* c = new (std::nothrow) DimenSegmentControl(rect, this, caption, 0, segment, isPose);
    if (!c)
        ThrowOutOfMemory();
    return c;
}

void DimenTrackLane::insertControl(TimelineSegmentControl* control, int after)
{
    DimenSegmentControl* c = dynamic_cast<DimenSegmentControl*>(control);
    if (!c)
        return;
    // The position is clamped to -1..count - 1, where -1 stands before the first control. With 3
    // controls, 7 becomes 2; in an empty lane, 0 becomes -1. A control of another class is
    // ignored.
    if (after < -1)
        after = -1;
    if (after >= controls_.count())
        after = controls_.count() - 1;
    controls_.insertAfter(c, after);
}

int DimenTrackLane::layoutSegmentControls(int visibleStart, int visibleEnd, int animationStart, int animationEnd)
{
    for (int i = 0; i < controls_.count(); ++i) {
        DimenSegmentControl* c = controls_.item(i);
        // A control without a segment keeps the frame it has.
        if (AnimTrackSegment* seg = c->segment()) {
            qrRect r;
            segmentRect(r, seg->frameStart(), seg->frameEnd(), visibleStart, visibleEnd, animationStart,
                        animationEnd);
            c->setFrame(r);
        }
    }
    return controls_.count();
}

void DimenTrackLane::layoutControls()
{
    int vs, ve, s, e;
    frameRanges(&vs, &ve, &s, &e);
    layoutSegmentControls(vs, ve, s, e);
}

int DimenTrackLane::sortSegmentControls()
{
    const int n = controls_.count();
    // The track's segments are swapped along with the controls only when both lists are equally
    // long; otherwise just the controls are reordered, since their indexes don't correspond.
    AnimSegmentList* segments = track_ && track_->segmentCount() == n ? &track_->segments() : nullptr;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            AnimTrackSegment* a = controls_.item(i)->segment();
            AnimTrackSegment* b = controls_.item(j)->segment();
            if (!a || !b)
                continue;
            const int si = a->frameStart(), ei = a->frameEnd(), sj = b->frameStart(), ej = b->frameEnd();
            if (sj < si || (sj == si && ej == ei) || (si <= sj && sj < ei)) {
                std::swap(controls_.item(i), controls_.item(j));
                if (segments)
                    std::swap(segments->item(i), segments->item(j));
            }
        }
    return n - 1;
}

int DimenTrackLane::setSegmentStart(int index, int frame)
{
    DimenSegmentControl* c = segmentControl(index);
    DimenTrackManager* m = manager();
    if (!c || !c->segment())
        return -1;
    if (frame == c->segment()->frameStart())
        return 0;
    // The change goes through the manager's scaling, with the segment's present start and end as
    // the starting values. The result is -1 for a bad index or a control without a segment, and 0
    // otherwise, also when the frame is unchanged or there is no manager.
    if (m)
        m->scaleSelectionFromLeft(c, c->segment()->frameStart(), c->segment()->frameEnd(), -1, -1, true, 0, frame,
                                  false, false, nullptr);
    return 0;
}

int DimenTrackLane::setSegmentEnd(int index, int frame)
{
    DimenSegmentControl* c = segmentControl(index);
    DimenTrackManager* m = manager();
    if (!c || !c->segment())
        return -1;
    if (frame == c->segment()->frameEnd())
        return 0;
    if (m)
        m->scaleSelectionFromRight(c, c->segment()->frameStart(), c->segment()->frameEnd(), -1, -1, true, 0, frame,
                                   false, false, nullptr);
    return 0;
}

void DimenTrackLane::removeControlAt(int index)
{
    // The two lists may differ in length, so each removal has its own upper bound. A negative
    // index is not tested here; callers must rule it out.
    if (track_ && index < track_->segmentCount())
        track_->deleteSegment(index);
    if (index < controls_.count()) {
        delete controls_.item(index);
        controls_.removeRange(index, 1, true);
    }
}

void DimenTrackLane::deleteSegmentAt(int index)
{
    // The longer list sets the limit, so a segment without a control can be deleted too, and the
    // reverse.
    const int count = track_ ? std::max(track_->segmentCount(), controls_.count()) : controls_.count();
    if (index < 0 || index >= count)
        return;
    // The focus is given up before the deletion, because the control that goes away could be
    // holding it.
    qrWindow::setFocus(nullptr);
    removeControlAt(index);
}

void DimenTrackLane::deleteSelectedSegments()
{
    qrWindow::setFocus(nullptr);
    // Runs from the end so that a removal doesn't shift the indexes still to be visited.
    for (int i = controls_.count() - 1; i >= 0; --i)
        if (controls_.item(i)->isSelected())
            removeControlAt(i);
}

void DimenTrackLane::deleteAllSegments()
{
    qrWindow::setFocus(nullptr);
    const int count = track_ ? std::max(track_->segmentCount(), controls_.count()) : controls_.count();
    for (int i = count - 1; i >= 0; --i)
        removeControlAt(i);
}

void DimenTrackLane::deleteSegmentsInRange(int first, int last)
{
    qrWindow::setFocus(nullptr);
    for (int i = controls_.count() - 1; i >= 0; --i) {
        AnimTrackSegment* seg = controls_.item(i)->segment();
        if (!seg)
            continue;
        const int s = seg->frameStart(), e = seg->frameEnd();
        // A segment goes when its first or last frame lies in the range, both limits included: for
        // 10..20, a segment 5..10 is removed and 21..30 stays.
        if ((s >= first && s <= last) || (e >= first && e <= last))
            removeControlAt(i);
    }
}

void DimenTrackLane::reverseSelectedSegments()
{
    // Works on the whole stretch from the first to the last selected segment, including unselected
    // ones between them, and needs both lists to be equally long because it indexes them together.
    const int first = firstSelectedIndex(), last = lastSelectedIndex();
    if (first < 0 || !track_ || track_->segmentCount() != controls_.count())
        return;
    AnimSegmentList& segments = track_->segments();
    // The stretch keeps its starting frame and is laid end to end from there, which closes gaps. A
    // 10 frame segment followed by a 20 frame one from frame 0 becomes the 20 frame one at 0 and
    // the 10 frame one at 20.
    long long a = segments.item(first)->frameStart();
    for (int j = 0; j <= (last - first - 1) / 2; ++j)
        std::swap(segments.item(first + j), segments.item(last - j));
    for (int k = first; k <= last; ++k) {
        AnimTrackSegment* seg = segments.item(k);
        // The length is read before the start changes, since it decides where the next segment
        // begins. The running start is kept in 64 bits and clamped to the int range when stored.
        const int count = seg->frameCount();
        seg->setFrameStart(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, a))));
        seg->setNeedsRecompute(true);
        // Control k shows segment k again: the controls swap with their segments.
        for (int c = k; c <= last; ++c)
            if (controls_.item(c)->segment() == seg) {
                std::swap(controls_.item(k), controls_.item(c));
                break;
            }
        a += count;
    }
    sortSegmentControls();
    layoutControls();
}

int DimenTrackLane::nearestSegmentEdge(int frame)
{
    if (lockState() == 2)
        return -1;
    int best = -1;
    long long distance = -1;
    for (int i = 0; i < controls_.count(); ++i) {
        AnimTrackSegment* seg = controls_.item(i)->segment();
        if (!seg)
            continue;
        for (int edge : {seg->frameStart(), seg->frameEnd()}) {
            const long long d = std::llabs(static_cast<long long>(edge) - frame);
            // The strict comparison keeps the edge found first on a tie: for frame 15, edges 10
            // and 20 are equally near and the one met first wins. Without segments the result
            // stays -1.
            if (distance < 0 || d < distance) {
                distance = d;
                best = edge;
            }
        }
    }
    return best;
}

bool DimenTrackLane::isRangeFree(int start, int end, int windowStart, int windowEnd, bool includeSelected)
{
    return DimenTrackManager::isRangeFree(this, start, end, windowStart, windowEnd, includeSelected);
}

// ---- Objects ---------------------------------------------------------------------------------

void DimenTrackLane::objects(SceneItemList* out)
{
    if (track_)
        track_->associatedObjects(out);
}

void DimenTrackLane::setObjects(const SceneItemList& objects, bool replace)
{
    TrackLaneModel::setObjects(track_, objects, replace);
}

void DimenTrackLane::setCameras(const SceneItemList& cameras)
{
    TrackLaneModel::setCameras(track_, cameras);
}

void DimenTrackLane::removeObjects(const SceneItemList& objects)
{
    TrackLaneModel::removeObjects(track_, objects);
}

int DimenTrackLane::replaceObjectInSegments(SceneItem* object, SceneItem* previous, bool after)
{
    TrackLaneModel::placeInSegments(track_, object, previous, after);
    return 0;
}

void DimenTrackLane::insertObjectsAfter(const SceneItemList& objects, SceneItem* object, bool after)
{
    // The objects are placed in the segments first and then in the track's own list, so both
    // levels hold them.
    for (int i = 0; i < objects.count(); ++i)
        replaceObjectInSegments(objects.item(i), object, after);
    if (track_)
        track_->insertAssociatedObjects(objects, object, after);
}

void DimenTrackLane::setItemList(const SceneItemList& items)
{
    if (track_)
        track_->setSecondaryObjects(items);
}

bool DimenTrackLane::coversAllObjects(const SceneItemList& objects)
{
    if (!track_)
        return false;
    // True when the track's associated objects are all among the given ones; extra objects don't
    // matter. A track with A and B is covered by A, B, C but not by A alone. The list should hold
    // no duplicates, because each entry found is counted.
    int found = 0;
    for (int i = 0; i < objects.count(); ++i)
        found += track_->findAssociatedObject(objects.item(i), nullptr) ? 1 : 0;
    return found == track_->associatedCount();
}

// ---- Painting and idle -----------------------------------------------------------------------

bool DimenTrackLane::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    HDC h = off.getHDC();
    qrRect client;
    getClientRect(client);
    // The window's colour, then the skin of the window behind when it has one.
    RECT all{client.left(), client.top(), client.right(), client.bottom()};
    HBRUSH background = CreateSolidBrush(fillColor());
    FillRect(h, &all, background);
    DeleteObject(background);
    paintBackground(off);
    const int L = client.left(), T = client.top(), R = client.right(), B = client.bottom();
    const int lock = lockState();
    RECT whole{L, T, R, B}, inner{L + 1, T + 1, R - 1, B - 1};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(h, &whole, black);
    DeleteObject(black);
    // A selected row is filled, which hides the skin, while an unselected one gets just a frame
    // and lets it show through.
    if (isRowSelected() && lock != 2) {
        HBRUSH fill = CreateSolidBrush(qrPaletteColor(4));
        FillRect(h, &inner, fill);
        DeleteObject(fill);
    } else {
        HBRUSH frame = CreateSolidBrush(qrPaletteColor(2));
        FrameRect(h, &inner, frame);
        DeleteObject(frame);
    }
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grey = CreatePen(PS_SOLID, 1, qrPaletteColor(8));
    HGDIOBJ oldPen = SelectObject(h, white);
    MoveToEx(h, L + 2, B - 2, nullptr);
    LineTo(h, R - 2, B - 2);
    LineTo(h, R - 2, T + 1);
    SelectObject(h, grey);
    MoveToEx(h, L + 1, B - 2, nullptr);
    LineTo(h, L + 1, T + 1);
    LineTo(h, R - 2, T + 1);
    // The old pen goes back into the device context first, because a pen must not be deleted while
    // it is selected.
    SelectObject(h, oldPen);
    DeleteObject(white);
    DeleteObject(grey);
    if (lock == 2) {
        HBRUSH hatch = CreateHatchBrush(HS_FDIAGONAL, RGB(255, 200, 200));
        // The gaps between hatch lines are painted in the background colour only in opaque mode,
        // so both are set for the fill and restored afterwards. The hatch also covers the edge
        // lines drawn above.
        const COLORREF oldBk = SetBkColor(h, qrPaletteColor(2));
        const int oldMode = SetBkMode(h, OPAQUE);
        SetBrushOrgEx(h, 0, 0, nullptr);
        FillRect(h, &inner, hatch);
        SetBkMode(h, oldMode);
        SetBkColor(h, oldBk);
        DeleteObject(hatch);
        qrFont font("MS Sans Serif", 8, false, false);
        font.select(off);
        const COLORREF oldText = SetTextColor(h, RGB(0, 0, 0));
        off.drawTextTransparent(kDisabledNotice, qrRect(L, T + 3, R, B), 1 | 2, true);
        SetTextColor(h, oldText);
        font.deselect();
    } else {
        // Where a copied segment came from stays in view while its copy is dragged.
        int vs, ve, s, e;
        frameRanges(&vs, &ve, &s, &e);
        const int type = track_ ? track_->trackType() : 0;
        for (int i = 0; i < controls_.count(); ++i) {
            DimenSegmentControl* c = controls_.item(i);
            if (!c->segment() || c->segment()->frameCount() == 0 || !c->copyDrag())
                continue;
            qrRect r;
            segmentRect(r, c->savedStart(), c->savedEnd(), vs, ve, s, e);
            // The blocked look is switched off while the source position is drawn and then put
            // back, so the control keeps its state for its own painting.
            const bool blocked = c->copyBlocked();
            c->setCopyBlocked(false);
            c->draw(off, r, type);
            c->setCopyBlocked(blocked);
        }
    }
    off.blitTo(&paint);
    // The controls paint again over what the lane has just painted.
    for (int i = 0; i < controls_.count(); ++i)
        if (HWND child = controls_.item(i)->hwnd())
            InvalidateRect(child, nullptr, FALSE);
    return false;
}

void DimenTrackLane::idle()
{
    for (int i = 0; i < controls_.count(); ++i) {
        DimenSegmentControl* c = controls_.item(i);
        if (c->isSelected()) {
            // The step is a static call made once for each selected control, so a lane without a
            // selection neither advances the animation nor repaints.
            DimenSegmentControl::stepSelectionAnimation();
            c->redraw();
        }
    }
}
