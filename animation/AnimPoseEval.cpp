// The pose at a frame: every element's transform from its pose transform,
// the action, the visibility fade and its tweak; and the user's edits at a
// frame turned into tweaks.
#include <cmath>

#include "animation/AnimKeywords.h"
#include "animation/AnimPose.h"
#include "materials/Camera.h"
#include "objects/SceneObject.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItem.h"

namespace {

// A node that is not a SceneObject is passed over without a fade.
void SetFade(SceneNode* node, double k)
{
    if (SceneObject* o = dynamic_cast<SceneObject*>(node))
        o->setAnimationFade(k);
}

bool IsTitleAction(int type)
{
    return type == AnimPathAction::PoseTitleRollUp || type == AnimPathAction::PoseTitleRollDown ||
           type == AnimPathAction::PoseTitleCrawlRight || type == AnimPathAction::PoseTitleCrawlLeft;
}

}  // namespace

// With start 10 and 5 frames, frame 12 gives 2 / 4 = 0.5 and frame 14 gives 1.
double AnimPose::poseFraction(double frame) const
{
    if (frameCount_ == 1)
        return frame >= frameStart_ ? 1.0 : 0.0;
    double f = frameCount_ != 0 ? (frame - frameStart_) / (frameCount_ - 1.0) : 0.0;
    // Written as a negated test so that a NaN also ends up as 0.
    if (!(f > 0.0))
        return 0.0;
    return f < 1.0 ? f : 1.0;
}

double AnimPose::windowFraction(double s, double startTime, double endTime)
{
    return AnimVis::windowFraction(s, startTime, endTime);
}

// Evaluates in a fixed order: camera state, fade, pose transform, action, tweak. It also changes
// the scene on the way, since a camera is restored to its cached state and, with withVisibility,
// objects get their fade.
Transform AnimPose::elementTransformAt(double frame, AnimElementCache* cache, int position, bool startOnly,
                                       bool withVisibility)
{
    if (SceneNode* node = cache->cameraItem()) {
        Camera* camera = static_cast<Camera*>(node);
        camera->restoreState(cache->isTweakCameraCacheUsed() ? cache->tweakCameraCache() : cache->cameraCache(),
                             false);
        return camera->transform();
    }
    const double s = poseFraction(frame);
    SceneNode* groupNode = cache->groupItem();
    SceneNode* object = cache->objectItem();
    if (withVisibility) {
        double k = visibility_.opacityAtProgress(s);
        // A group node passes the fade on to its direct children.
        if (groupNode) {
            for (int i = 0; i < groupNode->childCount(); ++i)
                SetFade(groupNode->child(i), k);
        } else if (object) {
            SetFade(object, k);
        }
    }
    // The fade above is already set at this point, but neither action nor tweak touches a start
    // transform. An element without a pose transform is treated the same way.
    if (cache->poseTransforms().count() == 0 || startOnly)
        return cache->startTransform();

    Transform p = cache->firstPoseTransform();
    // A grouped object is skipped because its group node carries the action; moving both would
    // apply it twice.
    if (groupNode || (object && !inAnyGroup(object))) {
        double t = windowFraction(s, action_.startTime(), action_.endTime());
        if (IsTitleAction(action_.actionType())) {
            AnimGlobals* globals = scene_->getAnimGlobals();
            double rate = globals ? globals->framesPerSecond() : 30.0;
            if (!(std::isfinite(rate) && rate > 0.0))
                rate = 30.0;
            // Title actions run on seconds: 60 frames at a rate of 30 last 2 seconds, so a
            // fraction of 0.5 becomes 1.
            t *= frameCount_ / rate;
        }
        PathActionInput input;
        input.scene = scene_;
        input.g = t;
        input.u = t;
        input.index = position;
        input.other = &p;
        // p is a working copy, while current and base point at the stored pose transform.
        input.current = &cache->firstPoseTransform();
        input.base = input.current;
        int centreUsed = 0;
        // centreUsed stays 0 for versions up to 3, so these take the adding branch below.
        Transform a = versionMajor_ > 3 ? action_.evaluateV4(input, &centreUsed) : action_.evaluateV3(input);
        if (centreUsed == 1) {
            Vector3 origin = p.origin();
            Vector3 translate = p.translate() + a.translate();
            // The product applies the pose first and then the action. Origin and summed
            // translation are put back afterwards, so the product settles only rotation and scale.
            p = Transform(Matrix4Multiply(p.matrix(), a.matrix()), Vector3(0, 0, 0), "trs", "xyz");
            p.setOrigin(origin);
            p.setTranslate(translate);
        } else {
            // Translations and angles are simply added here, and the action's scale is not used.
            p.setTranslate(p.translate() + a.translate());
            p.setRotate(p.rotate() + a.rotate());
        }
    }
    // The tweak comes last, which lets storeTweaks take it off again with removeTweak.
    cache->applyTweak(&p);
    return p;
}

int AnimPose::apply(double frame, bool startOnly)
{
    if (frameEnd() < frameStart_)
        return 0;
    // Grouped objects must hang under their group nodes, since they follow the action only through
    // them.
    reparentElements(elements_, groups_);
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        setLiveTransform(e, elementTransformAt(frame, e, i, startOnly, true));
    }
    return 0;
}

int AnimPose::storeTweaks(double frame, const SceneItemList& items, const qrqrArray<Transform>* transforms)
{
    // A camera pose stores the live state of its first element's camera; frame, items and
    // transforms play no part.
    if (isCameraPose()) {
        AnimElementCache* e = elements_.item(0);
        CameraState state = e->tweakCameraCache();
        static_cast<Camera*>(e->cameraItem())->saveState(&state, false);
        e->setTweakCameraCache(state);
        return 0;
    }
    for (int q = 0; q < items.count(); ++q) {
        SceneItem* item = items.item(q);
        if (!item)
            continue;
        int i = -1;
        AnimElementCache* cache = nullptr;
        if (item->itemKind() == kItemGroup)
            cache = findElementByGroup(elements_, item, &i);
        else if (item->itemKind() == kItemObject)
            cache = findElementByObject(elements_, item, &i);
        if (!cache)
            continue;
        // Without a given transform for this place in the list, the node's live transform is what
        // the user wants kept.
        const Transform& wanted = transforms && q < transforms->count()
                                      ? transforms->item(q)
                                      : static_cast<SceneNode*>(item)->transform();
        // Evaluated without visibility, so measuring leaves the fades alone. Taking off the old
        // tweak makes the difference below the whole new tweak: an untweaked translation of 5 and
        // a wanted one of 9 store 4, whatever was stored before.
        Transform p = elementTransformAt(frame, cache, i, false, false);
        cache->removeTweak(&p);
        // Both scales are copied before p is turned into the tweak in place.
        Vector3 ws = wanted.scale(), ps = p.scale();
        p.setOrigin(wanted.origin());
        p.setTranslate(wanted.translate() - p.translate());
        p.setRotate(wanted.rotate() - p.rotate());
        // A zero scale cannot be reached by a factor: that factor stays 1.
        Vector3 factor(1, 1, 1);
        for (int k = 0; k < 3; ++k) {
            if (ps[k] != 0.0)
                factor[k] = ws[k] / ps[k];
        }
        p.setScale(factor);
        cache->setTweakTransform(p);
    }
    return 0;
}
