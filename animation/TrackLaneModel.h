// The model side of the timeline lanes' operations on their track: setting
// and removing objects, copying the segments of another track onto copies of
// its objects, deleting, flipping and inserting segments.  The timeline
// window's lanes and the test lanes call these, so the track changes alike.
#pragma once

#include "scene/SceneX.h"

class AnimTrack;
class AnimTrackSegment;

class TrackLaneModel {
public:
    // The track animates the objects: in place of its list (the objects that
    // leave it leave its segments), or added after it.  Every segment gains
    // an element for each listed object it lacks: at the end when replacing,
    // else after the element of the object listed before it.
    static void setObjects(AnimTrack* track, const SceneItemList& objects, bool replace);
    // Each segment gains an element for the object it lacks, after (or
    // before) the element of the anchor; at the end without one.
    static void placeInSegments(AnimTrack* track, SceneItem* object, SceneItem* anchor, bool after);
    static void setCameras(AnimTrack* track, const SceneItemList& cameras);
    // The objects leave the track's list, every segment's groups and elements.
    static void removeObjects(AnimTrack* track, const SceneItemList& objects);
    // The target takes the source's segments (its lane states stay); references
    // to sources[i] become copies[i] and groups get new nodes.
    static void copySegments(AnimTrack* target, AnimTrack* source, const SceneItemList& sources,
                             const SceneItemList& copies);
    // Deletes segments first..last (clamped).  The number deleted.
    static int deleteSegments(AnimTrack* track, int first, int last);
    // A flip needs at least two segments whose first and last are of one kind.
    static bool canFlip(AnimTrack* track, int first, int last);
    // Reverses the order of segments first..last, laid out again from the
    // first one's start frame, each starting on the frame after the previous
    // one's end.  False, with nothing changed, when canFlip says no.
    static bool flipSegments(AnimTrack* track, int first, int last);
    // A pose (kind 0) or transition (kind 1) from start to end, ending before
    // the next segment, with the track's objects; its index or -1.
    static int insertSegment(AnimTrack* track, int kind, int start, int end);
    // From segment index on, each segment starts on the frame after the
    // previous one's end, keeping its frame count.
    static void alignFrom(AnimTrack* track, int index);
    // The object becomes an element of the segment (its present transform
    // the start), after the element of anchor, or before it; at the end
    // without one.  Nothing when it is an element already.
    static void addElement(AnimTrackSegment* segment, SceneItem* object, SceneItem* anchor, bool before);
};
