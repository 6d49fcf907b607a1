// The model side of the timeline lanes' operations.
#include "animation/TrackLaneModel.h"

#include "animation/AnimTrack.h"
#include "core/errors.h"

namespace {

// Compares by pointer, so two distinct items with equal contents do not match. A linear scan, and
// an empty list gives false.
bool Lists(const SceneItemList& list, SceneItem* item)
{
    for (int k = 0; k < list.count(); ++k)
        if (list.item(k) == item)
            return true;
    return false;
}

}  // namespace

// Without replace, the current objects keep their places and new ones go to the end. With replace,
// the list is refilled in the order of objects. Either way null entries are skipped and repeats
// are listed once.
void TrackLaneModel::setObjects(AnimTrack* track, const SceneItemList& objects, bool replace)
{
    if (!track)
        return;
    SceneItemList list(0, 10);
    track->associatedObjects(&list);
    if (replace) {
        // The objects that leave the track leave its segments too.
        SceneItemList leaving(0, 10);
        for (int k = 0; k < list.count(); ++k)
            if (!Lists(objects, list.item(k)))
                leaving.append(list.item(k));
        // Runs while list still holds the old objects. Clearing it first would leave nothing to
        // compare, and dropped objects would keep their segment elements.
        if (leaving.count() > 0)
            removeObjects(track, leaving);
        list.clear();
    }
    for (int i = 0; i < objects.count(); ++i) {
        SceneItem* item = objects.item(i);
        if (!item)
            continue;
        // When adding, the previous entry of objects is the anchor, so for A, B the element of B
        // goes right after that of A. Objects that already have an element in a segment are
        // skipped by addElement.
        placeInSegments(track, item, replace || i == 0 ? nullptr : objects.item(i - 1), true);
        if (!Lists(list, item))
            list.append(item);
    }
    track->setAssociatedObjects(list);
}

void TrackLaneModel::placeInSegments(AnimTrack* track, SceneItem* object, SceneItem* anchor, bool after)
{
    for (int i = 0; track && i < track->segmentCount(); ++i)
        addElement(track->segment(i), object, anchor, !after);
}

void TrackLaneModel::setCameras(AnimTrack* track, const SceneItemList& cameras)
{
    if (track)
        track->setAssociatedObjects(cameras);
}

void TrackLaneModel::removeObjects(AnimTrack* track, const SceneItemList& objects)
{
    if (!track)
        return;
    // Each match is looked up afresh, because a removal may shift the indexes of those left.
    for (int i = 0; i < objects.count(); ++i) {
        int index = -1;
        if (objects.item(i) && track->findAssociatedObject(objects.item(i), &index))
            track->removeAssociatedObject(index);
    }
    // Runs for every segment, even when no object was in the track's list, and marks each for
    // recompute.
    for (int s = 0; s < track->segmentCount(); ++s) {
        AnimTrackSegment* segment = track->segment(s);
        segment->removeFromGroups(objects);
        segment->removeElementsFor(objects);
        segment->setNeedsRecompute(true);
    }
}

void TrackLaneModel::copySegments(AnimTrack* target, AnimTrack* source, const SceneItemList& sources,
                                  const SceneItemList& copies)
{
    if (!target || !source || target == source)
        return;
    *target = *source;
    // Must follow the assignment, which would otherwise overwrite the remapped state.
    target->remapFrom(source, sources, copies);
}

// Returns how many deletions reported 0. The range is clamped: -3 to 99 on four segments becomes 0
// to 3, and an empty track gives 0.
int TrackLaneModel::deleteSegments(AnimTrack* track, int first, int last)
{
    if (!track)
        return 0;
    if (first < 0)
        first = 0;
    if (last >= track->segmentCount())
        last = track->segmentCount() - 1;
    int n = 0;
    // Goes from the end so that a deletion does not shift the indexes still to be visited.
    for (int i = last; i >= first; --i)
        if (track->deleteSegment(i) == 0)
            ++n;
    return n;
}

bool TrackLaneModel::canFlip(AnimTrack* track, int first, int last)
{
    // At least two segments are needed, and both indexes must be in range.
    if (!track || first < 0 || last >= track->segmentCount() || last <= first)
        return false;
    return track->segment(first)->segmentType() == track->segment(last)->segmentType();
}

bool TrackLaneModel::flipSegments(AnimTrack* track, int first, int last)
{
    if (!canFlip(track, first, last))
        return false;
    AnimSegmentList& list = track->segments();
    int frame = list.item(first)->frameStart();
    // Swaps pointers from both ends inward: for 2 to 5, 2 with 5, then 3 with 4. An odd middle one
    // stays.
    for (int a = first, b = last; a < b; ++a, --b) {
        AnimTrackSegment* keep = list.item(a);
        list.item(a) = list.item(b);
        list.item(b) = keep;
    }
    // The run begins at the frame where its old first segment began. Each end is read after the
    // start is set, so the next segment follows without a gap.
    for (int i = first; i <= last; ++i) {
        AnimTrackSegment* s = list.item(i);
        s->setFrameStart(frame);
        s->setNeedsRecompute(true);
        frame = s->frameEnd() + 1;
    }
    return true;
}

int TrackLaneModel::insertSegment(AnimTrack* track, int kind, int start, int end)
{
    if (!track)
        return -1;
    SceneItemList objects(0, 10), none(0, 1);
    track->associatedObjects(&objects);
    // A camera track's objects go in the second list, any other track's in the first; the other
    // list stays empty.
    if (track->trackType() == AnimTrack::CameraTrack)
        return track->insertSegment(none, objects, kind, start, end);
    return track->insertSegment(objects, none, kind, start, end);
}

void TrackLaneModel::alignFrom(AnimTrack* track, int index)
{
    if (!track)
        return;
    // Segment 0 has no predecessor, so its start is kept. If segment 0 ends at 20 and segment 1
    // starts at 25, segment 1 is set to 21, and segment 2 is then measured from segment 1's new
    // end.
    for (int i = index < 1 ? 1 : index; i < track->segmentCount(); ++i) {
        AnimTrackSegment* s = track->segment(i);
        // Widened before adding 1, as an end of 2147483647 would overflow an int. Such a start is
        // not applied.
        const long long start = static_cast<long long>(track->segment(i - 1)->frameEnd()) + 1;
        if (start != s->frameStart() && start <= 2147483647LL) {
            s->setFrameStart(static_cast<int>(start));
            s->setNeedsRecompute(true);
        }
    }
}

void TrackLaneModel::addElement(AnimTrackSegment* segment, SceneItem* object, SceneItem* anchor, bool before)
{
    // The placeable test also guards the cast to SceneNode below.
    if (!segment || !object || !object->isPlaceable() || segment->hasElementFor(object))
        return;
    AnimElementCache* e = new AnimElementCache(segment->scene(), segment->versionMajor(), segment->versionMinor());
    if (!e)
        ThrowOutOfMemory();
    e->setObject(object);
    e->setStartTransform(static_cast<SceneNode*>(object)->transform());
    e->setAnimated(true);
    AnimElementList& elements = segment->elements();
    int at = -1;
    for (int i = 0; anchor && i < elements.count() && at < 0; ++i)
        if (elements.item(i)->objectItem() == anchor)
            at = i;
    // With the anchor at 2, before inserts at 2 and after at 3. A null or absent anchor passes -1.
    segment->insertElement(e, at < 0 ? -1 : (before ? at : at + 1));
    segment->setNeedsRecompute(true);
}
