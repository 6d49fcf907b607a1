/*
 * Holds a pose's record side: construction, copying, start state and the keyword block it is
 * written to and read from. The start methods put each element's start transform and the common
 * start centre in place, and the update later lays the pose out from those transforms. Copying
 * splits into plain settings and the lists of groups and element caches, so that callers can
 * decide what happens to the frame range and the recompute mark. Reading goes through handlers in
 * one keyword table shared by the poses, and nested blocks are handed to the record that owns
 * them.
 */
#include "animation/AnimPose.h"

#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"
#include "scene/SceneStream.h"

AnimPose::AnimPose(SceneX* scene, void* track)
    : AnimTrackSegment(scene, track), startCenter_(0, 0, 0), poseCenter_(0, 0, 0)
{
    startBounds_.setEmpty();
    registerKeywords();
    resetLayout();
}

AnimPose::~AnimPose()
{
}

// The action is left alone, so capturing a new start clears the layout and the fade but keeps the
// motion.
void AnimPose::resetLayout()
{
    visibility_.reset();
    settings_.reset();
}

int AnimPose::setObjectElements(const SceneItemList& objects)
{
    return setObjectElementsIn(objects, elements_);
}

int AnimPose::setCameraElements(const SceneItemList& cameras)
{
    return setCameraElementsIn(cameras, elements_);
}

// ---- Copying ------------------------------------------------------------------------------

void AnimPose::copySettingsFrom(AnimPose* pose)
{
    // The frame range and needsRecompute_ are not touched here. The callers set them, which lets
    // copyLayoutFrom keep this pose's own frames.
    controlFlag1_ = pose->controlFlag1_;
    controlFlag2_ = pose->controlFlag2_;
    startCenter_ = pose->startCenter_;
    startBounds_ = pose->startBounds_;
    settings_.copyFrom(pose->settings_);
    action_ = pose->action_;
    visibility_.assign(pose->visibility_);
    setDescription(pose->description_);
}

// Replaces both lists instead of merging into them. The old entries are deleted before the source
// is read, so pose must never be this object; the callers check that.
void AnimPose::copyGroupsAndCaches(AnimPose* pose, bool inScene)
{
    for (int i = groups_.count() - 1; i >= 0; --i)
        delete groups_.item(i);
    groups_.clear();
    for (int i = 0; i < pose->groups_.count(); ++i) {
        AnimGroup* from = pose->groups_.item(i);
        // addGroup answers the new group's index, and the assignment below then fills that group
        // from the source.
        int k = addGroup(inScene ? "__grp" : from->groupRef().name());
        *groups_.item(k) = *from;
    }
    for (int i = elements_.count() - 1; i >= 0; --i)
        delete elements_.item(i);
    elements_.clear();
    for (int i = 0; i < pose->elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(addElementCache());
        if (inScene)
            *e = *pose->elements_.item(i);
        else
            e->copyFromOtherScene(*pose->elements_.item(i));
    }
}

void AnimPose::copyFrom(AnimPose* pose)
{
    // Copying a pose onto itself would empty its groups and elements before they could be read.
    if (!pose || pose == this)
        return;
    needsRecompute_ = pose->needsRecompute_;
    frameStart_ = pose->frameStart_;
    setFrameEnd(pose->frameEnd());
    copySettingsFrom(pose);
    copyGroupsAndCaches(pose, false);
}

void AnimPose::copyInScene(AnimPose* pose)
{
    if (!pose || pose == this)
        return;
    needsRecompute_ = pose->needsRecompute_;
    frameStart_ = pose->frameStart_;
    setFrameEnd(pose->frameEnd());
    copySettingsFrom(pose);
    copyGroupsAndCaches(pose, true);
}

int AnimPose::copy(int mode, AnimTrackSegment* segment)
{
    // Type 0 is what AnimPose reports for itself, which is what makes the cast below valid. A null
    // segment or another type copies nothing.
    if (segment && segment->segmentType() == 0) {
        AnimPose* pose = static_cast<AnimPose*>(segment);
        if (mode == 1)
            copyInScene(pose);
        else
            copyFrom(pose);
    }
    // Set after the copy, because copyFrom and copyInScene bring over the source's own mark, which
    // may be false.
    needsRecompute_ = true;
    return 0;
}

// Takes over settings, groups and elements but keeps this pose's frame range.
int AnimPose::copyLayoutFrom(AnimTrackSegment* segment)
{
    if (segment && segment != this && segment->segmentType() == 0) {
        AnimPose* pose = static_cast<AnimPose*>(segment);
        copySettingsFrom(pose);
        // Must follow copySettingsFrom, which has just copied both flags from the source.
        controlFlag1_ = false;
        controlFlag2_ = false;
        copyGroupsAndCaches(pose, true);
    }
    needsRecompute_ = true;
    return 0;
}

// ---- Start state --------------------------------------------------------------------------

int AnimPose::captureStart()
{
    // The start is read with the elements under their groups, unlike in recaptureStart.
    reparentElements(elements_, groups_);
    SceneItemList objects(0, 10);
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        e->setStartTransform(e->elementTransform());
        if (SceneNode* c = e->cameraItem()) {
            // The cached state is copied out, updated from the live camera and put back.
            CameraState state = e->cameraCache();
            static_cast<Camera*>(c)->saveState(&state, false);
            e->setCameraCache(state);
        }
        if (SceneNode* o = e->objectItem())
            objects.append(o);
    }
    // Only elements holding an object count towards the centre; cameras and group nodes do not.
    startCenter_ = itemsCenter(scene_, objects);
    resetLayout();
    return 0;
}

int AnimPose::recaptureStart()
{
    // An empty group list takes the elements out of their groups before their transforms are read.
    // Camera caches stay as they were.
    AnimGroupList none(0, 10);
    reparentElements(elements_, none);
    SceneItemList objects(0, 10);
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        e->setStartTransform(e->elementTransform());
        if (SceneNode* o = e->objectItem())
            objects.append(o);
    }
    startCenter_ = itemsCenter(scene_, objects);
    resetLayout();
    return 0;
}

void AnimPose::resetStartTransforms()
{
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        e->clearTweakCameraCacheUsed();
        // Only the origin of the old start survives; translation, rotation and scale return to the
        // default.
        Transform t = defaultTransform();
        t.setOrigin(e->startTransform().origin());
        e->setStartTransform(t);
    }
}

void AnimPose::setElementStart(SceneItem* item, const Transform& transform, bool resetTweak, bool recenter)
{
    AnimGroupList none(0, 10);
    reparentElements(elements_, none);
    if (AnimElementCache* e = findElementByObject(elements_, item)) {
        // With the mark cleared, evaluation restores the camera from cameraCache() and no longer
        // from the tweak's cache.
        e->clearTweakCameraCacheUsed();
        e->setStartTransform(transform);
        if (resetTweak)
            e->setTweakTransform(defaultTransform());
    }
    // Runs even when no element holds the item, and after the new start is stored.
    if (recenter) {
        if (AnimGroup* g = findGroupContaining(groups_, item))
            g->centerOnMembers(true);
    }
}

void AnimPose::moveTextStartsToTweaks()
{
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        SceneNode* o = e->objectItem();
        if (o && isTextObject(o)) {
            // The tweak has to take the start before the next line overwrites it. Any earlier
            // tweak is replaced.
            e->setTweakTransform(e->startTransform());
            e->setStartTransform(defaultTransform());
        }
    }
}

// ---- Keyword block ------------------------------------------------------------------------

int AnimPose::write(SceneStream* stream)
{
    AnimTrackSegment::write(stream);
    stream->formatLine("startCenter %f %f %f\n", startCenter_.x, startCenter_.y, startCenter_.z);
    stream->writeLine();
    // The three minimums come first, then the three maximums, the order in which the startBounds
    // handler reads them.
    stream->formatLine("startBounds %f %f %f  %f %f %f\n", startBounds_.x.min, startBounds_.y.min,
                       startBounds_.z.min, startBounds_.x.max, startBounds_.y.max, startBounds_.z.max);
    stream->writeLine();
    settings_.writeBlock(stream);
    action_.writeBlock(stream);
    visibility_.writeBlock(stream);
    return 0;
}

Registry* AnimPose::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

// Being nested in AnimPose, the handlers can reach its private fields. Each gets the record being
// read, which P casts back to the pose.
struct AnimPose::Reader {
    static AnimPose* P(SceneRecord* r) { return static_cast<AnimPose*>(r); }

    static int startCenter(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadVector(s, &P(r)->startCenter_);
        return kSceneOk;
    }
    static int startBounds(SceneStream* s, SceneRecord* r)
    {
        Vector3 lo, hi;
        bool ok = animkw::ReadVector(s, &lo);
        // The second vector is read even if the first failed, as its call stands first in the
        // condition. The bounds change only when both were read.
        if (animkw::ReadVector(s, &hi) && ok)
            P(r)->setStartBounds(lo, hi);
        return kSceneOk;
    }
    static int begin(SceneStream* s, SceneRecord* r)
    {
        char tag[64];
        // A full command stack is refused before anything is added, so no group or element is
        // created that could not be filled.
        if (s->readToken(tag, sizeof tag) != kSceneOk || s->commandStackFull())
            return kSceneBad;
        AnimPose* pose = P(r);
        pose->needsRecompute_ = true;
        SceneRecord* nested = nullptr;
        // Group and element blocks append a new entry each time, while the other three tags read
        // into the pose's single nested record.
        if (std::strcmp(tag, "AnimGroup") == 0)
            nested = pose->groups_.item(pose->addGroup("__grp"));
        else if (std::strcmp(tag, "AnimElementCache") == 0)
            nested = pose->elements_.item(pose->addElementCache());
        else if (std::strcmp(tag, "AnimPoseSettings") == 0)
            nested = &pose->settings_;
        else if (std::strcmp(tag, "AnimPathAction") == 0)
            nested = &pose->action_;
        else if (std::strcmp(tag, "AnimVis") == 0)
            nested = &pose->visibility_;
        else
            return kSceneBad;
        // The nested record goes on the stream's command stack to receive its own block.
        return s->pushCommandStack(nested);
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimPose"); }
};

void AnimPose::registerKeywords()
{
    // The table is shared by the poses, so only the first one constructed fills it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    typedef Reader R;
    registerSegmentKeywords();
    registerKeyword("startCenter", R::startCenter);
    registerKeyword("startBounds", R::startBounds);
    registerKeyword("begin", R::begin);
    registerKeyword("end", R::end);
}
