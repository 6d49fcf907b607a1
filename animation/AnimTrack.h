// AnimTrack: the scene item (kind 11) that animates a set of scene elements
// over time.  It names the objects it animates, says whether it is an
// object, camera or light track, keeps the lane states of the timeline
// (visible, solo, locked) and owns an ordered list of segments, poses and
// transitions, by ascending frames.  Evaluating the track at a frame picks
// one segment and lets it place its elements.  Written as an "AnimTrack"
// block after every other item of its scene.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimTrackSegment.h"
#include "core/Registry.h"
#include "scene/SceneItem.h"

class AnimPose;
class AnimTransition;

// The capacity of the segment listing, with its terminator.
constexpr int kSegmentListingCapacity = 512;

class AnimTrack : public SceneItem {
public:
    enum TrackType { ObjectTrack = 0, CameraTrack = 1, LightTrack = 2 };

    AnimTrack(SceneX* scene, const char* name, int trackType = ObjectTrack);
    // Copies (also into another scene): type, lane states, the name lists
    // registered in this scene, full copies of the segments.
    AnimTrack(SceneX* scene, const char* name, AnimTrack* source);
    AnimTrack(SceneX* scene, AnimTrack* source, int copyMode);
    // The distinct groups' members go back under the root and their nodes
    // are deleted; then the segments, last to first.
    ~AnimTrack() override;
    AnimTrack(const AnimTrack&) = delete;
    // The content of the source in place of this track's; the lane states
    // (vis, solo, lock) stay this track's.
    AnimTrack& operator=(const AnimTrack& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimTrack"; }
    int kind() override { return kItemTrack; }
    void markUsed() override { setMarked(true); }

    // ---- Segments ----
    int addPose();
    int addTransition();
    AnimTrackSegment* segment(int i) const;
    int segmentCount() const { return segments_.count(); }
    AnimSegmentList& segments() { return segments_; }
    int deleteSegment(int i);
    // The first segment covering the frame (index -1 when none).
    AnimTrackSegment* segmentAtFrame(int frame, int* index) const;
    // The segment covering the frame, else the nearest one before it
    // (backward) or after it (forward); excluded is never answered.
    AnimTrackSegment* findSegment(int frame, bool backward, int* index, AnimTrackSegment* excluded) const;
    // A new pose (kind 0) or transition (kind 1) from start, ending at end
    // or before the next segment; its index, or -1 when start lies inside a
    // segment that begins earlier.
    int insertSegment(const SceneItemList& objects, const SceneItemList& items, int kind, int start, int end);
    int evaluateAt(double frame);
    int updateSegments(int index);
    int propagateFrom(int index);
    int rebaseStartTransforms(int index, SceneItemList& nodes, SceneItemList& objects);
    int pruneGroups();
    int firstSegmentVersionMajor() const;
    int firstSegmentVersionMinor() const;

    // ---- Associated objects ----
    void associatedObjects(SceneItemList* out) const;
    void secondaryObjects(SceneItemList* out) const;
    int setAssociatedObjects(const SceneItemList& items);
    int setSecondaryObjects(const SceneItemList& items);
    void insertAssociatedObjects(const SceneItemList& items, SceneItem* anchor, bool after);
    bool findAssociatedObject(SceneItem* item, int* index) const;
    void removeAssociatedObject(int index);
    int associatedCount() const { return associated_.count(); }

    // ---- Other ----
    // After the track was duplicated with its objects: references to old
    // object j become new object j, groups get new uniquely named nodes.
    void remapFrom(AnimTrack* source, const SceneItemList& oldObjects, const SceneItemList& newObjects);
    bool hasTweaks() const;
    bool hasTweaksFor(const SceneItemList& items) const;
    // "[i] Pose (start, end)  [groups]\r" per segment, at most 511 characters.
    std::string segmentListing() const;
    // The listing in a message box.
    void listSegments() const;

    int trackType() const { return trackType_; }
    void setTrackType(int type) { trackType_ = type; }
    int vis() const { return visState_; }
    int solo() const { return soloState_; }
    int lock() const { return lockState_; }
    void setVis(int state) { visState_ = state; }
    void setSolo(int state) { soloState_ = state; }
    // Any value; states outside the codes write no line.
    void setLock(int state) { lockState_ = state; }
    bool isSelected() const { return displayFlag_; }
    void setSelected(bool flag) { displayFlag_ = flag; }

private:
    struct Reader;
    void registerKeywords();
    void registerTable();
    void setDefaults();
    // Empties the track as its destructor does.
    void clearContent();
    // Type, display flag, both name lists (in this scene) and the segments.
    void copyContentFrom(const AnimTrack& source);
    // The distinct groups of all segments (by node).
    void distinctGroups(AnimGroupList* out) const;
    AnimTrackSegment* newSegment(int kind);
    void resolveList(const qrqrArray<NameRef>& list, SceneItemList* out) const;
    void setList(qrqrArray<NameRef>* list, const SceneItemList& items);
    static bool poseHasTweak(AnimTrackSegment* segment, SceneItem* object);

    qrqrArray<NameRef> associated_;
    qrqrArray<NameRef> secondary_;
    AnimSegmentList segments_;
    int trackType_;
    bool displayFlag_;
    int visState_;
    int soloState_;
    int lockState_;
};

// Adds "AnimTrack" to the scene's item class table.
int RegisterAnimationClasses();
