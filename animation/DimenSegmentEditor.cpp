// Segment editing of the timeline window: segments deleted, flipped, scaled,
// closed up and inserted, what the user moved in the viewer recorded into
// the pose under the time marker, the selection of segments from the scene's
// objects and the groups of the current segment.
#include "animation/DimenSegmentEditor.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "animation/TimelinePieces.h"
#include "animation/TrackLaneModel.h"
#include "toolkit/Alerts.h"
#include "toolkit/qrShapes.h"

namespace {

// The segment of the lane's selected current control, or null.
AnimTrackSegment* CurrentSegmentOf(TimelineLane* lane)
{
    // A null lane ends the loop at once and gives null. The control has to be both selected and
    // current; either one alone is not enough.
    for (int k = 0; lane && k < lane->controlCount(); ++k)
        if (lane->segmentControl(k)->isSelected() && lane->segmentControl(k)->isCurrent())
            return lane->segmentControl(k)->segment();
    return nullptr;
}

}  // namespace

DimenSegmentEditor::DimenSegmentEditor(DimenTrackManager& manager) : manager_(manager), snapFrames_(0, 10)
{
}

// Asked from the manager on each call, not kept here. It can be null, so the methods below test it
// before they walk the lanes.
TimelineTrackList* DimenSegmentEditor::trackList()
{
    return manager_.trackList();
}

// ---- Deleting, flipping and scaling -------------------------------------------------------

void DimenSegmentEditor::deleteSelectedSegments()
{
    if (!trackList())
        return;
    // This first loop only checks. One lane whose whole selection is a single transition stops the
    // deletion for all lanes, so it has to finish before the second loop changes anything.
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
        TimelineSegmentControl* c = manager_.segmentControlAt(l, first);
        if (first >= 0 && first == last && c && c->segment() && c->segment()->segmentType() == 1) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Before deleting, you must select more than just a transition in track: %s",
                          l->track() ? l->track()->name() : "");
            ShowMessage(text);
            return;
        }
    }
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        const int first = l->firstSelectedIndex(), last = l->lastSelectedIndex();
        if (first < 0)
            continue;
        // Has to run before the controls are deleted, since the pose to apply is looked up in the
        // track and may itself be among the selected segments.
        restorePoseAt(l, l->segmentControl(first)->segment()->frameStart(),
                      l->segmentControl(last)->segment()->frameEnd());
        l->deleteSelectedControls();
        manager_.invalidateTracks(l);
    }
    manager_.gotoFrame(manager_.currentFrame());
    manager_.refreshWindow(nullptr);
}

// Walks forward from the given frame over transitions to the first pose and applies that pose at
// its own start frame. A frame without a segment ends the walk with nothing applied.
void DimenSegmentEditor::restorePoseAt(TimelineLane* lane, int from, int)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return;
    int frame = from;
    // The number of steps is bounded by the segment count, so frame ranges that lead back to an
    // earlier segment cannot keep the walk going forever.
    for (int guard = 0; guard <= t->segmentCount(); ++guard) {
        AnimTrackSegment* seg = t->segmentAtFrame(frame, nullptr);
        if (!seg)
            return;
        if (seg->segmentType() == 0) {
            seg->apply(seg->frameStart(), false);
            return;
        }
        // A segment that ends on the largest int has no frame after it, and adding 1 would
        // overflow.
        if (seg->frameEnd() == 2147483647)
            return;
        frame = seg->frameEnd() + 1;
    }
}

void DimenSegmentEditor::deleteSelectedSegmentsOfLanes(TimelineLane* lane)
{
    if (!trackList())
        return;
    // The lanes are gathered before anything is deleted, so the set stays fixed even if selecting
    // or deleting changes which rows are selected. A given lane is taken whether or not its row is
    // selected.
    std::vector<TimelineLane*> lanes;
    if (lane)
        lanes.push_back(lane);
    else
        for (int i = 0; i < trackList()->laneCount(); ++i)
            if (trackList()->lane(i)->rowSelected())
                lanes.push_back(trackList()->lane(i));
    for (TimelineLane* l : lanes) {
        const int index = manager_.laneIndex(l);
        if (index < 0)
            continue;
        // deleteSelectedSegments takes no lane and goes by the selected controls, so the lane's
        // segments have to be selected first.
        manager_.selectLaneSegments(index);
        deleteSelectedSegments();
    }
}

void DimenSegmentEditor::flipSelectedSegments()
{
    if (!trackList())
        return;
    // All lanes are checked before any is flipped, so a refusal in a later lane cannot leave the
    // earlier ones already changed.
    for (int i = 0; i < trackList()->laneCount(); ++i)
        if (!trackList()->lane(i)->canFlipSelection()) {
            ShowMessage(
                "The selected segments cannot be flipped.\r\rMake sure that the selection starts and ends with "
                "segments of the same type.");
            return;
        }
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        // Flipping needs at least two segments; lanes with fewer selected are left as they are.
        if (l->selectedCount() < 2)
            continue;
        l->flipSelection();
        manager_.invalidateTracks(l);
        manager_.refreshWindow(l);
    }
}

void DimenSegmentEditor::scaleAllSegments(double factor)
{
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        for (int k = 0; k < l->controlCount(); ++k) {
            AnimTrackSegment* seg = l->segmentControl(k)->segment();
            if (!seg)
                continue;
            // Adding 0.5 before truncating rounds to the nearest frame: with factor 1.5, frames 10
            // to 25 become 15 to 38. The end is worked out before setFrameStart is called, so it
            // comes from the old end whatever that setter does to it.
            const int end = TruncToInt(seg->frameEnd() * factor + 0.5);
            seg->setFrameStart(TruncToInt(seg->frameStart() * factor + 0.5));
            seg->setFrameEnd(end);
            seg->setNeedsRecompute(true);
        }
    }
}

// Repairs the tracks so that a transition follows a pose, has a segment after it and fills the
// frames between them. Returns true when a segment was deleted or refitted in at least one lane.
bool DimenSegmentEditor::normalizeSegments()
{
    if (!trackList())
        return false;
    const int remembered = manager_.currentFrame();
    bool changed = false;
    for (int li = 0; li < trackList()->laneCount(); ++li) {
        TimelineLane* l = trackList()->lane(li);
        AnimTrack* t = l->track();
        if (!t)
            continue;
        // Looks the segment up by index on each use, because the deletions below shift the
        // indices.
        auto seg = [t](int k) { return t->segment(k); };
        // Pass 1: a gap between two poses.
        for (int k = 0; k + 1 < t->segmentCount(); ++k)
            if (seg(k)->segmentType() == 0 && seg(k + 1)->segmentType() == 0 &&
                seg(k + 1)->frameStart() != seg(k)->frameEnd() + 1) {
                manager_.selectLane(l, true, false);
                manager_.setCurrentFrame(seg(k)->frameEnd() + 1);
            }
        // Pass 2: transitions fitted between their neighbours.
        for (int k = 0; k < t->segmentCount(); ++k) {
            AnimTrackSegment* s = seg(k);
            AnimTrackSegment* next = k + 1 < t->segmentCount() ? seg(k + 1) : nullptr;
            if (s->segmentType() == 0) {
                if (next && next->segmentType() == 0 && next->frameStart() != s->frameEnd() + 1) {
                    manager_.selectLane(l, true, false);
                    manager_.setCurrentFrame(s->frameEnd() + 1);
                } else if (next && next->segmentType() == 1) {
                    AnimTrackSegment* after = k + 2 < t->segmentCount() ? seg(k + 2) : nullptr;
                    if (after && after->segmentType() == 1) {
                        // Two transitions in a row after a pose become one: 11 to 20 and 21 to 30
                        // turn into 11 to 30. The end is read first because the second segment is
                        // gone after deleteControl.
                        const int end = after->frameEnd();
                        l->deleteControl(k + 2);
                        next->setFrameEnd(end);
                        changed = true;
                    }
                    if (next->frameStart() != s->frameEnd() + 1) {
                        // The old end is written back after the new start, so only the start
                        // moves. Behind a pose that ends on 10, a transition from 13 to 20 becomes
                        // 11 to 20.
                        const int end = next->frameEnd();
                        next->setFrameStart(s->frameEnd() + 1);
                        next->setFrameEnd(end);
                        changed = true;
                    }
                }
                continue;
            }
            AnimTrackSegment* previous = k > 0 ? seg(k - 1) : nullptr;
            // A transition at either end of the track, or one that does not directly follow a
            // pose, has nothing to lead between and is deleted.
            if (!previous || previous->segmentType() != 0 || !next) {
                l->deleteControl(k);
                changed = true;
                // The next segment has moved into this index, so k steps back for the loop to
                // visit it. This relies on deleteControl removing the segment from the track along
                // with its control.
                --k;
                continue;
            }
            // The transition ends on the frame before its successor starts.
            if (s->frameCount() > 0 && s->frameEnd() != next->frameStart() - 1) {
                s->setFrameEnd(next->frameStart() - 1);
                changed = true;
            }
            // Fitting can leave no frames at all: when the pose before ends on 20 and the next
            // segment starts on 21, the transition would run from 21 to 20, so it is deleted.
            if (s->frameStart() > s->frameEnd()) {
                l->deleteControl(k);
                changed = true;
                --k;
            }
        }
        // Pass 3: trailing transitions.
        while (t->segmentCount() > 0 && seg(t->segmentCount() - 1)->segmentType() == 1) {
            const int count = t->segmentCount();
            l->deleteControl(count - 1);
            changed = true;
            // Without this test the loop would never end if deleteControl left the track as long
            // as it was.
            if (t->segmentCount() >= count)
                break;
        }
        if (changed) {
            manager_.invalidateTracks(l);
            l->layoutControls();
        }
    }
    // The branches for gaps between poses move the time marker, so it is put back to where it
    // stood on entry.
    manager_.setCurrentFrame(remembered);
    return changed;
}

// ---- Inserting ----------------------------------------------------------------------------

int DimenSegmentEditor::insertTransition(TimelineLane* lane, int frameStart, int frameEnd, bool)
{
    // Kind 1 is a transition. The action code 0 keeps insertSegment out of its branch that clears
    // the label and records a pose.
    return insertSegment(lane, 1, frameStart, frameEnd, 0, false, false);
}

// Puts the segment into the track first, then makes its control and closes up the segments behind
// it. Returns 0 on success, not the index, and -1 when nothing was inserted; a caller that needs
// the segment has to look it up by frame, as insertPose does.
int DimenSegmentEditor::insertSegment(TimelineLane* lane, int kind, int frameStart, int frameEnd, int actionCode,
                                      bool refresh, bool keepLabel)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return -1;
    const int index = TrackLaneModel::insertSegment(t, kind, frameStart, frameEnd);
    if (index < 0)
        return -1;
    AnimTrackSegment* seg = t->segment(index);
    if (seg->frameCount() <= 0) {
        // No room before the next segment: nothing is inserted.
        TrackLaneModel::deleteSegments(t, index, index);
        return -1;
    }
    // The control may come back null. The segment stays in the track and counts as inserted all
    // the same; only the steps that touch the control are left out.
    TimelineSegmentControl* control = lane->newSegmentControl(
        lane->controlRect(seg->frameStart(), seg->frameEnd(), manager_.visibleFrameStart(),
                          manager_.visibleFrameEnd(), manager_.frameStart(), manager_.frameEnd()),
        "Segment", seg, index, seg->segmentType() == 0);
    // Passes the index of the control in front of the new one, which is -1 when the segment is the
    // first of its track.
    if (control)
        lane->insertControl(control, index - 1);
    TrackLaneModel::alignFrom(t, index + 1);
    if (actionCode != 0 && t->trackType() != AnimTrack::CameraTrack) {
        if (control)
            control->setActionCode(t->trackType());
        seg->setNeedsRecompute(true);
        if (!keepLabel) {
            seg->setDescription("");
            if (control)
                control->setLabel("");
        }
        t->updateSegments(-1);
        t->evaluateAt(frameStart);
        // The recording works at the manager's current frame, not at frameStart, and visits all
        // lanes. Its last argument turns the warning off, so a marker outside a pose gives no
        // message.
        if (kind == 0 && !keepLabel)
            recordPoseAdjustment(true, true, true, nullptr, false, false);
    }
    t->updateSegments(-1);
    t->evaluateAt(frameStart);
    if (refresh && control)
        manager_.refreshSegmentControls(control, true, false, true);
    if (control)
        control->update();
    return 0;
}

// Returns 0 once the pose stands at frameStart, even when no transition was added to join it, and
// 1 otherwise. Without a valid neighbour that is a pose, nothing is joined.
int DimenSegmentEditor::insertPose(TimelineLane* lane, int frameStart, int frameEnd, int neighbour, bool)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return 1;
    // With a neighbour the new pose is joined to the pose next to it on the neighbour's side by a
    // transition over the frames between them (a transition already next to it is left alone).
    AnimTrackSegment* anchor = neighbour >= 0 && neighbour < t->segmentCount() ? t->segment(neighbour) : nullptr;
    const bool join = anchor && anchor->segmentType() == 0;
    // The anchor only tells the side: one that ends before the new pose starts means joining
    // backward, otherwise forward. The segment actually joined is the one found next to the new
    // pose on that side.
    const bool before = join && anchor->frameEnd() < frameStart;
    AnimTrackSegment* beside = join
                                   ? t->findSegment(before ? frameStart - 1 : frameStart, before, nullptr, nullptr)
                                   : nullptr;
    // Also dropped when no frame is free in between. With a new pose from 21, a pose ending on 20
    // leaves no room, while one ending on 19 leaves frame 20 for the transition.
    if (beside && (beside->segmentType() != 0 ||
                   (before ? beside->frameEnd() >= frameStart - 1 : beside->frameStart() <= frameEnd + 1)))
        beside = nullptr;
    // Read before the insertion, because insertSegment closes up the later segments and so moves
    // this start.
    const int besideStart = beside ? beside->frameStart() : 0;
    if (insertSegment(lane, 0, frameStart, frameEnd, 0, false, false) != 0)
        return 1;
    int index = -1;
    AnimTrackSegment* seg = t->segmentAtFrame(frameStart, &index);
    // insertSegment reports success but not the place, so the segment found has to be a pose that
    // begins exactly on frameStart; anything else counts as a failure.
    if (!seg || seg->frameStart() != frameStart || seg->segmentType() != 0)
        return 1;
    if (!beside)
        return 0;
    if (before) {
        insertTransition(lane, beside->frameEnd() + 1, frameStart - 1, true);
        return 0;
    }
    // The segments after a new pose close up behind it: the pose beside it goes back to its frames
    // (those after it follow) and the transition fills the frames between.
    if (index + 1 >= t->segmentCount() || t->segment(index + 1) != beside)
        return 0;
    // With a new pose from 31 to 40 and a pose beside it that began on 61, closing up brings that
    // one to 41. It goes back to 61 here, and the transition below gets frames 41 to 60.
    beside->setFrameStart(besideStart);
    beside->setNeedsRecompute(true);
    // Has to come before insertTransition, which puts a segment at index + 1 and so shifts the
    // later indices by one.
    TrackLaneModel::alignFrom(t, index + 2);
    insertTransition(lane, seg->frameEnd() + 1, besideStart - 1, true);
    lane->layoutControls();
    return 0;
}

// Finds the pose to join a new one to. A pose in front of the frame wins; only when the walk back
// finds none does the search go forward. Returns its index in the track, or -1 when there is none
// in either direction.
int DimenSegmentEditor::poseNeighbour(AnimTrack* track, int frame, int lastFrame)
{
    if (!track)
        return -1;
    // Back from the frame over transitions to a pose.
    int index = -1;
    int g = frame;
    // Kept for the forward search, which starts behind this segment whatever its type. Without a
    // segment in front of the frame, it starts behind lastFrame.
    AnimTrackSegment* prev = track->findSegment(frame - 1, true, nullptr, nullptr);
    for (AnimTrackSegment* seg = track->findSegment(g - 1, true, &index, nullptr); seg;
         seg = track->findSegment(g - 1, true, &index, nullptr)) {
        if (seg->segmentType() == 0)
            return index;
        // A segment that does not start before g would not move the search back, and the loop
        // would find it again and again.
        if (seg->frameStart() >= g)
            break;
        g = seg->frameStart();
    }
    // Else forward from the pose's end over transitions to a pose.
    g = prev ? prev->frameEnd() : lastFrame;
    for (AnimTrackSegment* seg = track->findSegment(g + 1, false, &index, nullptr); seg;
         seg = track->findSegment(g + 1, false, &index, nullptr)) {
        if (seg->segmentType() == 0)
            return index;
        // The same stop for the other direction: the end has to move forward on each step.
        if (seg->frameEnd() <= g)
            break;
        g = seg->frameEnd();
    }
    return -1;
}

// ---- Changes to segments ------------------------------------------------------------------

void DimenSegmentEditor::segmentChanged(TimelineLane* lane, int index)
{
    AnimTrack* t = lane ? lane->track() : nullptr;
    if (!t)
        return;
    // A negative index marks all segments of the track; otherwise only the one at index is marked.
    for (int i = 0; i < t->segmentCount(); ++i)
        if (index < 0 || i == index)
            t->segment(i)->setNeedsRecompute(true);
    manager_.invalidateLaneTrack(t, index);
    for (int k = 0; k < lane->controlCount(); ++k)
        lane->segmentControl(k)->refreshLabel();
}

void DimenSegmentEditor::clearLane(TimelineLane* lane, int first, int last)
{
    if (lane)
        lane->deleteFrameRange(first, last);
}

void DimenSegmentEditor::setSegmentStart(TimelineLane* lane, int index, int frame)
{
    if (lane)
        lane->setControlStart(index, frame);
}

void DimenSegmentEditor::setSegmentEnd(TimelineLane* lane, int index, int frame)
{
    if (lane)
        lane->setControlEnd(index, frame);
}

// Stores moved items in the pose under the time marker, lane by lane. A camera track takes part
// only if cameraMoved is set; an object track needs objectsMoved and at least one moved object
// that belongs to it. The moved objects are those in items or, when items is null, the scene's
// selection.
void DimenSegmentEditor::recordPoseAdjustment(bool cameraMoved, bool objectsMoved, bool allItems,
                                              const SceneItemList* items, bool, bool warn)
{
    SceneX* s = manager_.scene();
    if (!trackList() || !s)
        return;
    const int frame = manager_.currentFrame();
    bool warned = false;
    for (int i = 0; i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        AnimTrack* t = l->track();
        if (!t)
            continue;
        const int type = t->trackType();
        if (type == AnimTrack::CameraTrack && !cameraMoved)
            continue;
        if (type == AnimTrack::ObjectTrack) {
            if (!objectsMoved)
                continue;
            bool affected = false;
            if (items) {
                for (int k = 0; k < items->count() && !affected; ++k)
                    affected = t->findAssociatedObject(items->item(k), nullptr);
            } else {
                for (int k = 0; k < s->selectionCount() && !affected; ++k) {
                    SceneItem* sel = s->selectedItem(k);
                    // A group is tested through its expanded members, and one member found in the
                    // track is enough to affect it.
                    if (sel && sel->kind() == kItemGroup) {
                        SceneItemList one(0, 1);
                        one.append(sel);
                        SceneItemList children = DimenTrackManager::expandGroups(s, one);
                        for (int m = 0; m < children.count() && !affected; ++m)
                            affected = t->findAssociatedObject(children.item(m), nullptr);
                    } else {
                        affected = t->findAssociatedObject(sel, nullptr);
                    }
                }
            }
            if (!affected)
                continue;
        }
        // Only the segment under the time marker takes the move: before the first segment or
        // past the last one no pose is there, and the nearest pose lies at another time, where
        // the move would silently replace what that pose holds; that case warns like a
        // transition does.
        int index = -1;
        AnimTrackSegment* seg = t->segmentAtFrame(frame, &index);
        const bool pose = seg && seg->segmentType() == 0;
        // A track that is not a camera track records only while something is selected in the
        // scene, even when items or allItems is given.
        if (pose && (type == AnimTrack::CameraTrack || s->selectionCount() > 0)) {
            SceneItemList list(0, 10);
            // allItems goes before items: a list given along with it still decides which object
            // tracks are affected, but not what is stored.
            if (allItems) {
                if (type == AnimTrack::CameraTrack) {
                    for (int k = 0; k < s->cameraCount(); ++k)
                        list.append(s->camera(k));
                } else {
                    for (int k = 0; k < s->objectCount(); ++k)
                        list.append(s->object(k));
                    for (int k = 0; k < s->groupCount(); ++k)
                        list.append(s->group(k));
                }
            } else if (items) {
                list = *items;
            } else {
                for (int k = 0; k < s->selectionCount(); ++k)
                    list.append(s->selectedItem(k));
            }
            seg->storeTweaks(frame, list, nullptr);
            segmentChanged(l, index);
            continue;
        }
        // At most one message appears per call, however many lanes have no pose under the marker,
        // and an empty track does not cause one.
        if (!warn || warned || t->segmentCount() == 0)
            continue;
        warned = true;
        if (cameraMoved && !objectsMoved) {
            const int answer = AlertDialog(
                manager_.services()->setUpPaneWindow(),
                "Take the Camera Offline, or move the Time Marker over the Pose you want to "
                "change, then make adjustments.",
                "Take Offline", "Cancel", nullptr, 4, "");
            if (answer == 1) {
                manager_.services()->clearSavedCameraState();
                manager_.services()->takeCameraOffline();
                // Leaves the loop, so the remaining lanes are not looked at, but the gotoFrame
                // after it still runs.
                break;
            }
        } else {
            ShowMessage(
                "Object positions can only be adjusted at Poses. Move the Time Marker over the Pose you want "
                "to change, then make adjustments.");
        }
    }
    manager_.gotoFrame(frame);
}

// Upgrades the segments of the given track, or of all lanes when track is null.
void DimenSegmentEditor::upgradeSegmentsToVersion4(AnimTrack* track)
{
    for (int i = 0; trackList() && i < trackList()->laneCount(); ++i) {
        TimelineLane* l = trackList()->lane(i);
        if (track && l->track() != track)
            continue;
        for (int k = 0; k < l->controlCount(); ++k)
            if (AnimTrackSegment* seg = l->segmentControl(k)->segment())
                seg->upgradeToVersion4();
    }
    // Follows the upgrade so that the tweaks are stored in segments already upgraded. Camera
    // tracks are left out, the scene's selection is what gets stored, and the warning is on, so a
    // message can appear here.
    recordPoseAdjustment(false, true, false, nullptr, false, true);
    manager_.invalidateTracks(nullptr);
}

// ---- Selection and labels -----------------------------------------------------------------

void DimenSegmentEditor::selectSegmentsOfSelectedObjects()
{
    // Selects, for each selected object, the segment of its lane at the time marker. Controls
    // already selected are not deselected here, and an object without a segment at that frame is
    // passed over.
    SceneX* s = manager_.scene();
    if (!trackList() || !s)
        return;
    TimelineSegmentControl* current = manager_.currentSegmentControl();
    TimelineSegmentControl* firstFound = nullptr;
    bool currentFound = false;
    for (int i = 0; i < s->selectionCount(); ++i) {
        SceneItem* item = s->selectedItem(i);
        if (item && item->kind() == kItemGroup) {
            SceneItemList one(0, 1);
            one.append(item);
            SceneItemList children = DimenTrackManager::expandGroups(s, one);
            // The first expanded member stands for the whole group, so only that object's lane is
            // considered.
            item = children.count() > 0 ? children.item(0) : nullptr;
        }
        TimelineLane* l = manager_.laneOfObject(item, nullptr);
        AnimTrack* t = l ? l->track() : nullptr;
        int index = -1;
        if (!t || !t->segmentAtFrame(manager_.currentFrame(), &index))
            continue;
        TimelineSegmentControl* c = manager_.segmentControlAt(l, index);
        if (!c)
            continue;
        c->setSelected(true);
        if (c == current)
            currentFound = true;
        if (!firstFound)
            firstFound = c;
    }
    // The current control stays if it is among those found. Otherwise the mark is cleared in all
    // lanes before the first one found gets it, so that only one control is current. When nothing
    // was found, the mark does not move.
    if (!currentFound && firstFound) {
        for (int i = 0; i < trackList()->laneCount(); ++i) {
            TimelineLane* l = trackList()->lane(i);
            for (int k = 0; k < l->controlCount(); ++k)
                l->segmentControl(k)->setCurrent(false);
        }
        firstFound->setCurrent(true);
    }
    manager_.refreshWindow(nullptr);
}

void DimenSegmentEditor::selectElementsOfCurrentSegment()
{
    SceneX* s = manager_.scene();
    TimelineSegmentControl* c = manager_.currentSegmentControl();
    AnimTrackSegment* seg = c ? c->segment() : nullptr;
    if (!s || !seg)
        return;
    // Cleared only after the checks above, so the scene's selection survives when there is no
    // current segment.
    s->clearSelection();
    AnimElementList& elements = seg->elements();
    for (int i = 0; i < elements.count(); ++i) {
        AnimElementCache* e = elements.item(i);
        SceneNode* object = e->objectItem();
        bool grouped = false;
        AnimGroupList& groups = seg->groups();
        // An object that belongs to one of the segment's groups is not selected by itself; a group
        // is selected through an element whose groupItem names it.
        for (int g = 0; object && g < groups.count() && !grouped; ++g)
            grouped = groups.item(g)->contains(object, nullptr);
        if (object && !grouped)
            s->addToSelection(object);
        else if (SceneNode* group = e->groupItem())
            s->addToSelection(group);
    }
    manager_.services()->updateCurrentObject();
    manager_.services()->requestPreviewRedraw();
}

void DimenSegmentEditor::editSelectedSegmentLabel()
{
    if (TimelineSegmentControl* c = manager_.currentSelectedSegmentControl())
        c->doubleClick();
    else
        ShowMessage("Please select a Pose or a Transition and try again.\r\rAlternatively, you may double-click a "
                    "Pose or Transition to edit the segment label.");
}

// ---- Groups of the current segment --------------------------------------------------------

void DimenSegmentEditor::groupStructureList(TimelineLane* lane, std::vector<std::string>* out)
{
    // Cleared first, so a lane without a selected current segment gives an empty list and not the
    // caller's old entries.
    out->clear();
    if (AnimTrackSegment* segment = CurrentSegmentOf(lane))
        segment->listElements(out);
}

void DimenSegmentEditor::groupLabels(TimelineLane* lane, std::vector<std::string>* out)
{
    out->clear();
    AnimTrackSegment* segment = CurrentSegmentOf(lane);
    if (!segment)
        return;
    std::vector<std::string> lines;
    std::vector<bool> groupLines;
    segment->listElements(&lines, &groupLines);
    // The two lists are read in step, up to the shorter one. The first four characters of a group
    // line are cut off: a line of ten leaves its last six, and one of four or fewer would leave
    // nothing and is skipped.
    for (std::size_t i = 0; i < lines.size() && i < groupLines.size(); ++i)
        if (groupLines[i] && lines[i].size() > 4)
            out->push_back(lines[i].substr(4));
}

void DimenSegmentEditor::addToGroup(TimelineLane* lane, SceneItem* group, const SceneItemList& objects)
{
    AnimTrackSegment* segment = CurrentSegmentOf(lane);
    // The group has to be in the segment's own group list already; otherwise nothing is changed.
    if (!segment || !group || !AnimTrackSegment::findGroupByNode(segment->groups(), group))
        return;
    segment->addToGroup(group, objects);
    // reparentElements is handed the segment's groups, so it has to follow addToGroup to work with
    // the new members.
    segment->reparentElements(segment->elements(), segment->groups());
    segment->setNeedsRecompute(true);
}
