// AnimElementCache: what a segment keeps for one element it animates (one
// scene object, one group node or one camera): the element by name, its
// transform at the segment's start, the user's tweak on top of what the
// segment computes, the camera views of a camera element, the transforms the
// segment computed for it and the points of its path for display.  Written
// as the nested block "AnimElementCache" of its segment.
//
// Where several references are bound the transform is taken from the object,
// then the camera, then the group node; the animated state looks at the
// group, then the camera, then the object.
#pragma once

#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/Transform.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "materials/Camera.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class AnimGroup;
class AnimTrackSegment;
class SceneNode;

class AnimElementCache : public SceneRecord {
public:
    AnimElementCache(SceneX* owner, int versionMajor, int versionMinor);
    ~AnimElementCache() override;

    // Copy within one scene: versions, references as they are, the settings,
    // and the pose transforms in place of this one's; pathPoints untouched.
    AnimElementCache& operator=(const AnimElementCache& source);
    AnimElementCache(const AnimElementCache&) = delete;
    // Copy of a cache of another scene: the references re-registered here by
    // name, the settings, the source's pose transforms appended.
    void copyFromOtherScene(const AnimElementCache& source);
    // Flags, camera views, start and tweak.
    void copySettings(const AnimElementCache& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimElementCache"; }

    // ---- References ----
    // The item's own name (bound to it), or "unnamed" for null.
    void setGroup(SceneItem* item);
    void setObject(SceneItem* item);
    void setCamera(SceneItem* item);
    // The bound item of the reference's kind, or null.
    SceneNode* groupItem() const;
    SceneNode* objectItem() const;
    SceneNode* cameraItem() const;
    const NameRef& groupRef() const { return group_; }
    const NameRef& objectRef() const { return object_; }
    const NameRef& cameraRef() const { return camera_; }
    bool isGroupElement() const { return groupItem() != nullptr; }
    bool isObjectElement() const { return objectItem() != nullptr; }
    bool isCameraElement() const { return cameraItem() != nullptr; }
    // The other cache's three references, registered in this cache's scene.
    void takeReferencesFrom(const AnimElementCache& source);
    // After elements were duplicated: an object reference equal to old
    // object i becomes new object i's name; else a group reference equal to
    // the node of group i becomes new group name i.  Every match applies.
    void remapReferences(const SceneItemList& oldObjects, const SceneItemList& newObjects,
                         const qrqrArray<AnimGroup*>& groups, const std::vector<std::string>& newGroupNames);

    // ---- Transforms ----
    const Transform& startTransform() const { return start_; }
    void setStartTransform(const Transform& t) { start_ = t; }
    const Transform& tweakTransform() const { return tweak_; }
    void setTweakTransform(const Transform& t) { tweak_ = t; }
    // The live transform of the element (object, else camera, else group
    // node); one shared identity when none is bound.  Kept by the scene.
    Transform& elementTransform();
    // Translation and rotation added, scale multiplied per axis.
    void applyTweak(Transform* t) const;
    // The inverse; a zero scale component of the tweak leaves that component.
    void removeTweak(Transform* t) const;
    static void subtractTransform(Transform* t, const Transform& d);
    // The origin of this element's live transform becomes the other's start origin.
    void copyStartOriginTo(AnimElementCache* other);

    qrqrArray<Transform>& poseTransforms() { return poseTransforms_; }
    // The first entry, or the start transform when there is none.
    const Transform& firstPoseTransform() const;
    // The last entry, or null.
    const Transform* lastPoseTransform() const;
    const Transform* poseTransform(int i) const;
    // Null for i < 0 or an empty list, the last entry for i past the end.
    const Transform* poseTransformClamped(int i) const;
    int appendPoseTransform(const Transform& t) { return poseTransforms_.append(t); }
    void clearPoseTransforms() { poseTransforms_.freeAll(); }

    qrqrArray<Vector3>& pathPoints() { return pathPoints_; }
    const Vector3* pathPoint(int i) const;
    void appendPathPoint(const Vector3& p) { pathPoints_.append(p); }
    void clearPathPoints() { pathPoints_.clear(); }

    // ---- Camera views ----
    const CameraState& cameraCache() const { return cameraCache_; }
    void setCameraCache(const CameraState& state) { cameraCache_ = state; }
    const CameraState& tweakCameraCache() const { return tweakCameraCache_; }
    // Also marks the tweak view as used.
    void setTweakCameraCache(const CameraState& state);
    void clearTweakCameraCacheUsed() { tweakCameraCacheUsed_ = false; }
    bool isTweakCameraCacheUsed() const { return tweakCameraCacheUsed_; }

    // ---- Flags ----
    bool isInherited() const { return isInherited_; }
    bool isAnimated() const { return isAnimated_; }
    void setAnimated(bool flag) { isAnimated_ = flag; }
    bool isReverseArch() const { return reverseArch_; }
    void setReverseArch(bool flag) { reverseArch_ = flag; }
    // Sets the flag; for a group element also on the caches of the group's
    // members in the segment, and theirs in turn.
    void setInherited(AnimTrackSegment* segment, bool flag);
    // Copies the other's animated flag when it differs; true then.
    bool takeAnimatedFrom(const AnimElementCache& other);
    // Whether the element is animated in segment n of the track's list,
    // following inheritance back through the earlier segments.
    bool isAnimatedAt(const qrqrArray<AnimTrackSegment*>& segments, int n) const;

    int versionMajor() const { return versionMajor_; }
    int versionMinor() const { return versionMinor_; }
    SceneX* owner() const { return owner_; }

private:
    struct Reader;
    void registerKeywords();
    // The cache of the same element in another segment, or null; *bound
    // tells whether this cache names any element at all.
    AnimElementCache* sameElementIn(AnimTrackSegment* segment, bool* bound) const;
    void writeReference(SceneStream* stream, const char* keyword, const NameRef& ref, int index);
    static void reRegister(NameRef* ref, SceneX* owner, const NameRef& source);

    SceneX* owner_;
    bool isInherited_;
    bool isAnimated_;
    int versionMajor_;
    int versionMinor_;
    NameRef group_;
    NameRef object_;
    NameRef camera_;
    Transform start_;
    qrqrArray<Transform> poseTransforms_;
    CameraState cameraCache_;
    bool tweakCameraCacheUsed_;
    CameraState tweakCameraCache_;
    Transform tweak_;
    bool reverseArch_;
    qrqrArray<Vector3> pathPoints_;
};
