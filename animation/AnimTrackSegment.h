// AnimTrackSegment: the base of the two kinds of track segment, the pose and
// the transition.  A segment covers a range of frames of its track and owns
// the elements it animates (one AnimElementCache per object, camera, light
// or group) and the animation groups that bind objects under group nodes.
// It keeps derived data cached; every edit marks it for recomputation and
// its update rebuilds that data.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimElementCache.h"
#include "animation/AnimGroup.h"
#include "core/Transform.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class AnimTrackSegment;
typedef qrqrArray<AnimTrackSegment*> AnimSegmentList;
typedef qrqrArray<AnimElementCache*> AnimElementList;
typedef qrqrArray<AnimGroup*> AnimGroupList;

// Capacity of a segment's description, with its terminator.
constexpr int kSegmentDescriptionCapacity = 256;

class AnimTrackSegment : public SceneRecord {
public:
    // The track is not kept.
    AnimTrackSegment(SceneX* scene, void* track);
    // Groups from last to first, then the element caches from last to first.
    ~AnimTrackSegment() override;
    AnimTrackSegment(const AnimTrackSegment&) = delete;
    AnimTrackSegment& operator=(const AnimTrackSegment&) = delete;

    // ---- Virtual operations ----
    // The segment lines: "animVersion", "frameStart", "frameEnd",
    // "description", then every group's and every element's block.  0.
    int write(SceneStream* stream) override;
    const char* typeTag() override { return "AnimTrackSegment"; }
    // Scene, flags, frames, description, then copies of the groups and the
    // elements (a segment without groups and elements expected).
    virtual void copyBaseFrom(AnimTrackSegment* segment);
    // The description; groups and elements re-pointed through the lists.
    // Returns the element count.
    virtual int remapFrom(AnimTrackSegment* segment, const SceneItemList& oldObjects,
                          const SceneItemList& newObjects, const AnimGroupList& oldGroups,
                          const std::vector<std::string>& newGroupNames);
    // 0 pose, 1 transition.
    virtual int segmentType() = 0;
    virtual int setObjectElements(const SceneItemList& objects) = 0;
    virtual int setCameraElements(const SceneItemList& cameras) = 0;
    // Rebuilds the cached data when marked; segments is the track's list
    // (null: this segment alone) and index this segment's place in it.
    virtual int update(AnimSegmentList* segments, int index, bool force) = 0;
    virtual int copy(int mode, AnimTrackSegment* segment) = 0;
    virtual int copyLayoutFrom(AnimTrackSegment* segment) = 0;
    // The user's edits at a frame into tweaks; the base does nothing.
    virtual int storeTweaks(double frame, const SceneItemList& items, const qrqrArray<Transform>* transforms);
    virtual int apply(double frame, bool startOnly) = 0;

    // ---- Frames and state ----
    bool needsRecompute() const { return needsRecompute_; }
    void setNeedsRecompute(bool flag) { needsRecompute_ = flag; }
    SceneX* scene() const { return scene_; }
    int frameStart() const { return frameStart_; }
    // Keeps the count, so the end moves with the start.
    void setFrameStart(int frame) { frameStart_ = frame; }
    // start + count - 1, held within the int range.
    int frameEnd() const;
    // Stores the count end - start + 1; true when it became negative.
    bool setFrameEnd(int frame);
    int frameCount() const { return frameCount_; }
    const char* description() const { return description_; }
    // Printable characters kept ('"' becomes '\''), every other byte '_';
    // at most 255 characters.  Returns the length.
    int setDescription(const char* text);
    bool controlFlag1() const { return controlFlag1_; }
    bool controlFlag2() const { return controlFlag2_; }
    void setControlFlag1(bool flag) { controlFlag1_ = flag; }
    void setControlFlag2(bool flag) { controlFlag2_ = flag; }
    int versionMajor() const { return versionMajor_; }
    int versionMinor() const { return versionMinor_; }
    void setVersionMajor(int v) { versionMajor_ = v; }
    void setVersionMinor(int v) { versionMinor_ = v; }

    // ---- Copying ----
    int copyElements(const AnimElementList& sourceElements, const AnimGroupList& sourceGroups,
                     AnimElementList& targetElements, AnimGroupList& targetGroups);
    int copyElementsFrom(AnimTrackSegment* segment);
    // Description, and each element the settings of the other's element of
    // the same place (its last one when the other has fewer).
    int copyElementSettingsFrom(AnimTrackSegment* segment);

    // ---- Elements and groups ----
    // A new soft group ("__grp" for null) and a new element cache; their index.
    int addGroup(const char* name);
    int addElementCache();
    // The element (kept from then on) placed at index at (the end when at is
    // outside the list), and the element at index at removed and deleted.
    // Every change to the list of an existing segment goes through these two,
    // so that what the segment stores by element index stays in step.
    void insertElement(AnimElementCache* element, int at);
    void eraseElement(int at);
    AnimGroupList& groups() { return groups_; }
    AnimElementList& elements() { return elements_; }
    int markAllInherited();
    void elementObjects(SceneItemList* out);
    void elementGroupNodes(SceneItemList* out);
    bool hasElementFor(SceneItem* object);
    int resolveIndexedObjects(SceneItemList* out, const SceneItemList& objects);
    int groupNames(std::vector<std::string>* out);
    int ensureGroupNodes();
    int resetTweaks();
    int clearPathPoints();
    int copyLiveTransformsFrom(AnimTrackSegment* segment);
    int applyStartState();
    // Element objects under the node of the first group containing them (or
    // the root); group nodes under the root.  Returns the element count.
    int reparentElements(const AnimElementList& elements, const AnimGroupList& groups);
    // The timeline's element list lines.  With groupLines, each line's flag
    // there says whether it names a group.  Returns the element count.
    int listElements(std::vector<std::string>* out, std::vector<bool>* groupLines = nullptr);

    // ---- Grouping and inheritance ----
    // Selections are lists of scene items: group nodes (kind 4) and objects
    // (kind 0); items of other kinds are ignored.  groupType 1 hard, 0 soft.
    // A new group of the selection's objects (and the child objects of its
    // group nodes), its element placed where the first member's was; one
    // selected group node only changes its group's type (with a beep).
    // Null when nothing could become a member (no node is left behind).
    AnimGroup* groupSelection(SceneX* scene, const char* name, const SceneItemList& selection, int groupType);
    int ungroupSelection(const SceneItemList& selection);
    int setAnimatedForSelection(const SceneItemList& selection, bool flag);
    int setInheritedForSelection(const SceneItemList& selection, bool flag);
    // The objects join the group of node; 0 when there is none, else the
    // element count.
    int addToGroup(SceneItem* node, const SceneItemList& objects);
    // The objects leave every group (back under the scene root).
    int removeFromGroups(const SceneItemList& objects);
    // The objects leave the groups and lose their elements.
    void removeElementsFor(const SceneItemList& objects);
    // A new inherited, animated element of the object next to the anchor's
    // (after it, or before it), else at the end; nothing when it has one.
    void addObjectElement(SceneItem* object, SceneItem* anchor, bool after);
    // Carries the previous segment's groups and animated flags into this
    // one; true when anything changed.
    bool inheritFrom(AnimTrackSegment* previous);
    // Some member has an inherited element here that is in no group here.
    bool groupNeedsCreating(AnimGroup* group);
    // Every group re-centred on its members and the start state recorded.
    void regroupAll();
    // Groups without members from this segment on go, with their nodes
    // once no segment of the list uses them.
    void pruneGroups(AnimSegmentList& segments, int index);
    void removeGroupsFor(AnimSegmentList& segments, int index, AnimGroupList& list, bool collect);
    // The characters of a text object grouped: 0 whole, 1 by line, 2 by
    // character, 3 by word, 4 not at all.  An object without a text block
    // is left alone.
    void groupText(int mode, SceneItem* textObject, AnimSegmentList& segments, int index);
    int collectGroupNodesOf(SceneItemList& nodes, const SceneItemList& objects);
    int expandGroupNodes(const SceneItemList& nodes, SceneItemList& objects);
    void rebaseObjects(const SceneItemList& objects);
    void rebaseGroups(const SceneItemList& nodes);
    int centerAllGroups();
    // The motion paths of the selected elements (one flag per element in
    // each list); false, with every path emptied, when Escape cancels.
    bool computePathPoints(const std::vector<bool>& selected, const std::vector<bool>& clear,
                           AnimTrackSegment* previous, AnimTrackSegment* next);
    Vector3 elementsCenterAt(Vector3* out, const SceneItemList& objects, bool atEnd);
    Transform elementStateTransform(Transform* out, AnimElementCache* element, bool atEnd,
                                    AnimTrackSegment* neighbour);

    // ---- Look-ups: null when nothing matches; *index written on success ----
    static AnimGroup* findGroupContaining(const AnimGroupList& groups, SceneItem* object, int* index = nullptr);
    static AnimGroup* findGroupByNode(const AnimGroupList& groups, SceneItem* node, int* index = nullptr);
    static AnimElementCache* findElementByGroup(const AnimElementList& elements, SceneItem* node,
                                                int* index = nullptr);
    static AnimElementCache* findElementByObject(const AnimElementList& elements, SceneItem* object,
                                                 int* index = nullptr);
    static AnimElementCache* findElementByCamera(const AnimElementList& elements, SceneItem* camera,
                                                 int* index = nullptr);

    // The centre of the items: none gives (0, 0, 0), one placeable item its
    // world pivot.  Several: the centre of the world bounds of the placeable
    // items that take part (objects only with a built mesh of at least one
    // point), (0, 0, 0) when none does; each given matrix list gets one
    // entry per item, the world matrix of each item that took part.
    // Segments of version 3 and older take itemsPivotAverage instead.
    Vector3 itemsCenter(SceneX* scene, const SceneItemList& items, qrqrArray<Matrix4>* matricesA = nullptr,
                        qrqrArray<Matrix4>* matricesB = nullptr);
    // As itemsCenter, with several items giving the mean of the world pivots
    // of the placeable ones ((0, 0, 0) when there are none).
    Vector3 itemsPivotAverage(SceneX* scene, const SceneItemList& items, qrqrArray<Matrix4>* matricesA = nullptr,
                              qrqrArray<Matrix4>* matricesB = nullptr);
    // Version 3 and older kept the whole pivot depth in the origin: each
    // element of an "ObjectX" object moves the integer part of its start
    // origin's z into its start translation and zeroes the object's own
    // origin and translation; the segment becomes version 4.0.  Nothing for
    // version 4 and later.
    void upgradeToVersion4();
    // False only for an element within the list whose path point list is
    // empty; true for an index outside the list.
    bool elementHasPoints(int index);

protected:
    // The keyword handlers both kinds of segment share: "animVersion",
    // "frameStart", "frameEnd", "animateTextBy" and "description".
    static int readVersion(SceneStream* stream, SceneRecord* record);
    static int readFrameStart(SceneStream* stream, SceneRecord* record);
    static int readFrameEnd(SceneStream* stream, SceneRecord* record);
    static int readAnimateTextBy(SceneStream* stream, SceneRecord* record);
    static int readDescription(SceneStream* stream, SceneRecord* record);
    // Registers them in the segment's table.
    void registerSegmentKeywords();

    // The group type a segment of this kind gives inherited and text groups.
    int inheritedGroupType() { return segmentType() == 0 ? 1 : 0; }
    // A group element of node: not inherited, animated.
    AnimElementCache* newGroupElement(SceneItem* node);
    // Elements re-parented; those of node's group record their start.
    void recordGroupStarts(SceneItem* node);
    void setLiveToStart();
    // Removes and deletes group g (at index gi) and its element.
    void dropGroup(int gi);
    // Told after an element came in at index at, or the one at index at went.
    virtual void elementInserted(int at) { (void)at; }
    virtual void elementErased(int at) { (void)at; }

    // The element builders the subclasses' slots 6 and 7 call.
    int setObjectElementsIn(const SceneItemList& objects, AnimElementList& elements);
    int setCameraElementsIn(const SceneItemList& cameras, AnimElementList& elements);
    void resetBase();

    bool needsRecompute_;
    SceneX* scene_;
    int frameStart_;
    int frameCount_;
    char description_[kSegmentDescriptionCapacity];
    AnimGroupList groups_;
    AnimElementList elements_;
    bool controlFlag1_;
    bool controlFlag2_;
    int versionMajor_;
    int versionMinor_;
};
