// The pose's update and the layout steps that place its objects.
#include "animation/AnimPose.h"

#include "animation/AnimKeywords.h"
#include "core/Random.h"
#include "objects/SceneObject.h"
#include "scene/SceneItem.h"

namespace {

// A scale in percent with every 0 replaced by 0.1.
Vector3 NonZeroScale(const Vector3& s)
{
    // A zero becomes a factor of 0.001, which keeps the scaled object from collapsing and its
    // matrix invertible.
    Vector3 r = s;
    for (int i = 0; i < 3; ++i) {
        if (r[i] == 0.0)
            r[i] = 0.1;
    }
    return r;
}

// The comparison is exact. The layout uses it to skip a scale of 100 or a rotation of 0.
bool AnyDiffers(const Vector3& v, double value)
{
    return v.x != value || v.y != value || v.z != value;
}

void MultiplyScale(Transform& t, const Vector3& percent)
{
    Vector3 s = t.scale();
    // The factor is in percent: a scale of 2 with 50 becomes 1.
    t.setScale(Vector3(s.x * 0.01 * percent.x, s.y * 0.01 * percent.y, s.z * 0.01 * percent.z));
}

// Translation by -c, then m, then translation by c.
Transform AboutCentre(const Matrix4& m, const Vector3* center)
{
    // A null centre means the scene's zero point. With a centre at x 10 and a scaling by 2, a
    // point at 12 goes to 2, then 4, then 14.
    Vector3 c = center ? *center : Vector3(0, 0, 0);
    Matrix4 about = Matrix4Multiply(Matrix4Multiply(Matrix4::translationMatrix(-c.x, -c.y, -c.z), m),
                                    Matrix4::translationMatrix(c.x, c.y, c.z));
    Transform t("trs", "xyz");
    t.setMatrix(about);
    return t;
}

// The element's pose transforms become the one transform given (a copy:
// the transform may live in the element).
void KeepOnlyPoseTransform(AnimElementCache* e, Transform live)
{
    e->clearPoseTransforms();
    e->appendPoseTransform(live);
}

}  // namespace

Transform AnimPose::centerRotationTransform(bool global, const Vector3* center) const
{
    const Vector3& r = global ? settings_.globalCenterRotation() : settings_.localCenterRotation();
    return AboutCentre(Matrix4::rotationEuler(r.x, r.y, r.z, "xyz"), center);
}

// The flag has no effect, because the scale factors come as arguments and not from the settings.
Transform AnimPose::centerScaleTransform(bool, double sx, double sy, double sz, const Vector3* center) const
{
    return AboutCentre(Matrix4::scaling(0.01 * sx, 0.01 * sy, 0.01 * sz), center);
}

bool AnimPose::inAnyGroup(SceneItem* object) const
{
    return findGroupContaining(groups_, object) != nullptr;
}

bool AnimPose::isCameraPose()
{
    // The first element decides for the whole pose.
    return elements_.count() > 0 && elements_.item(0)->cameraItem() != nullptr;
}

void AnimPose::setLiveTransform(AnimElementCache* cache, const Transform& t)
{
    if (cache->objectItem() || cache->cameraItem() || cache->groupItem())
        cache->elementTransform() = t;
}

// ---- Update -------------------------------------------------------------------------------

int AnimPose::update(AnimSegmentList* segments, int index, bool)
{
    if (!needsRecompute_ || frameEnd() < frameStart_)
        return 0;
    clearPathPoints();
    // Brings the live transforms to the pose's first frame. The camera branch below depends on it,
    // as it stores those live transforms.
    apply(frameStart_, false);

    if (isCameraPose()) {
        for (int i = 0; i < elements_.count(); ++i)
            KeepOnlyPoseTransform(elements_.item(i), elements_.item(i)->elementTransform());
        needsRecompute_ = false;
        return 0;
    }

    // Which elements take part: animated here and holding an object.
    AnimSegmentList alone(0, 10);
    if (!segments) {
        alone.append(this);
        segments = &alone;
        index = 0;
    }
    const int n = elements_.count();
    std::vector<bool> animated(n);
    qrqrArray<int> candidates(0, 10);
    // Candidates are element indices, in element order until the shuffle.
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        animated[i] = e->isAnimatedAt(*segments, index);
        if (animated[i] && e->objectItem())
            candidates.append(i);
    }
    shuffleCandidates(&candidates);

    AnimGroupList none(0, 10);
    // The layout works on ungrouped objects, so that no group node's transform mixes into their
    // positions. Group nodes go back to the default before the groups are put together again.
    reparentElements(elements_, none);
    SceneItemList objects(0, 10);
    placePartners(animated, candidates, &objects);
    for (int i = 0; i < n; ++i) {
        if (SceneNode* g = elements_.item(i)->groupItem())
            g->transform() = defaultTransform();
    }
    layoutElements(objects);
    reparentElements(elements_, groups_);

    // Stored before the tweaks below are applied. The pose transform has to stay free of them,
    // since elementTransformAt adds the tweak itself on every evaluation.
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        if (SceneNode* o = e->objectItem())
            KeepOnlyPoseTransform(e, o->transform());
    }
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        if (e->objectItem() || e->cameraItem() || e->groupItem())
            e->applyTweak(&e->elementTransform());
    }
    // Comes after the objects have been placed, regrouped and tweaked, because each group is
    // centred on its members.
    placeGroupNodes();
    needsRecompute_ = false;
    return 0;
}

// Reorders the candidate indices in place; placePartners then reads them in turn. Type 0 keeps the
// order.
void AnimPose::shuffleCandidates(qrqrArray<int>* candidates) const
{
    // Shuffle, within runs of shuffleType candidates (-1: the whole list).
    const int type = settings_.shuffleType();
    if (type == 0)
        return;
    // The result is dropped: the call starts the random sequence from the seed, so the same seed
    // gives the same shuffle.
    RandomFraction(SeedPlus(settings_.shuffleSeed(), 1));
    int counter = 0;
    for (int f = 0; f < candidates->count(); ++f) {
        // The counter is the place within the run. With type 3, candidates 0 to 2 form one run and
        // candidate 3 starts the next at 0, where it is not swapped back.
        if (type > 0 && counter == type)
            counter = 0;
        if (counter > 0) {
            // For a fraction below 1 the step back is at most the counter, so a swap stays within
            // its run. Counter 2 and fraction 0.7 give 2, swapping f with f - 2.
            int o = TruncToInt(RandomFraction(0) * (counter + 1));
            if (o != 0 && f - o >= 0) {
                int keep = candidates->item(f);
                candidates->item(f) = candidates->item(f - o);
                candidates->item(f - o) = keep;
            }
        }
        ++counter;
    }
}

void AnimPose::placePartners(const std::vector<bool>& animated, const qrqrArray<int>& candidates,
                             SceneItemList* objects)
{
    // Each partner's pivot lands where this element's pivot started.
    const int n = elements_.count();
    // h moves on once for each animated element with an object, the same elements the candidates
    // were collected from, so each candidate is used once. With candidates 2, 0, 1 the first such
    // element's place goes to element 2.
    int h = 0;
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        if (!animated[i]) {
            setLiveTransform(e, e->startTransform());
            continue;
        }
        AnimElementCache* partner = e;
        if (e->objectItem() && h < candidates.count())
            partner = elements_.item(candidates.item(h++));
        Transform a = partner->startTransform();
        if (partner != e) {
            const Transform& c = e->startTransform();
            // The pivot is origin plus translation. For a place with origin 4 and translation 2, a
            // partner with origin 1 gets translation 5, so both pivots are at 6. The partner keeps
            // its own origin, rotation and scale.
            a.setTranslate(c.origin() + c.translate() - a.origin());
        }
        setLiveTransform(partner, a);
    }

    // The objects to lay out, each element's partner in the element's place.
    h = 0;
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        if (!e->objectItem())
            continue;
        AnimElementCache* partner = e;
        if (animated[i] && h < candidates.count())
            partner = elements_.item(candidates.item(h++));
        objects->append(partner->objectItem());
    }
}

// Grouped objects are left out of the global scale and rotation in layoutElements; their group
// node receives both here.
void AnimPose::placeGroupNodes()
{
    // Group nodes take the global rotation and scale about the pose centre.
    const int n = elements_.count();
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        SceneNode* node = e->groupItem();
        AnimGroup* group = findGroupByNode(groups_, node);
        if (!group)
            continue;
        setLiveTransform(e, defaultTransform());
        // Centring follows the reset, so the pivot is worked out from a default transform and not
        // from an earlier placing.
        group->centerOnMembers(true);
        Transform& t = node->transform();
        Matrix4 m = centerRotationTransform(true, &poseCenter_).matrix();
        // The pivot is turned about the pose centre, and subtracting the origin leaves the new
        // translation, with the origin unchanged.
        t.setTranslate(m.transformPoint(t.origin() + t.translate()) - t.origin());
        t.setRotate(t.rotate() + settings_.globalCenterRotation());
        MultiplyScale(t, settings_.globalScale());
    }
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        if (SceneNode* g = e->groupItem())
            KeepOnlyPoseTransform(e, g->transform());
    }
}

// ---- Layout -------------------------------------------------------------------------------

void AnimPose::layoutElements(const SceneItemList& objects)
{
    // With nothing to lay out, poseCenter_ and the action's centre keep their former values.
    if (objects.count() == 0)
        return;
    const int type = settings_.distributeType();
    const bool v4 = versionMajor_ > 3;
    std::vector<LayoutEntry> entries;
    Vector3 total(0, 0, 0);
    // Boxes are measured before any step below moves an object, and entries run parallel to
    // objects.
    if (type != AnimPoseSettings::DistributeNone) {
        const bool forLine = type == AnimPoseSettings::HorizontalLine || type == AnimPoseSettings::VerticalLine;
        for (int i = 0; i < objects.count(); ++i) {
            LayoutEntry entry;
            entry.object = static_cast<SceneNode*>(objects.item(i));
            entry.anchor = Vector3(0, 0, 0);
            SceneObject* o = dynamic_cast<SceneObject*>(objects.item(i));
            if (!o)
                entry.box = Box3(Vector3(0, 0, 0), Vector3(0, 0, 0));
            else if (v4)
                entry.box = o->layoutBox(&entry.anchor, forLine);
            else
                entry.box = o->spacingBounds();
            entry.size = entry.box.maxCorner() - entry.box.minCorner();
            total += entry.size;
            entries.push_back(entry);
        }
    }
    // Each step gets a reference to the live transform, so the steps build on one another and
    // their order matters.
    auto each = [&objects](auto step) {
        for (int i = 0; i < objects.count(); ++i)
            step(i, static_cast<SceneNode*>(objects.item(i))->transform());
    };

    if (settings_.moveToCenter() && scene_->cameraCount() >= 1) {
        // Worked out once before the loop, so that every object moves by the same amount and the
        // arrangement keeps its form.
        Vector3 c = itemsCenter(scene_, objects);
        each([&](int, Transform& t) { t.setTranslate(t.translate() - c); });
    }
    if (settings_.spread() != 0.0) {
        Vector3 c = itemsCenter(scene_, objects);
        double k = settings_.spread() * 0.01;
        each([&](int, Transform& t) {
            double len = 0.0;
            Vector3 u = NormalizeVector3(t.origin() + t.translate() - c, &len);
            // Only x is spread, since u.x times len is the distance from the centre along x. With
            // a spread of 50, an object 4 to the right moves 2 further; a negative spread draws
            // objects together.
            t.setTranslate(t.translate() + Vector3(u.x, 0, 0) * (k * len));
        });
    }
    double radius = 0.0;
    // Runs ahead of the randomizing and the move, which therefore shift objects away from their
    // places in the shape.
    if (type != AnimPoseSettings::DistributeNone)
        distribute(entries, total, v4, &radius);
    const double d = settings_.randomizeDistance();
    if (d > 0.0) {
        const int seed = settings_.randomizeSeed();
        each([&](int i, Transform& t) {
            // Seeding again for each index ties an object's offset to the seed and its place, not
            // to how many objects there are.
            RandomFraction(SeedPlus(seed, i + 1));
            double rx = RandomFraction(0), ry = RandomFraction(0), rz = RandomFraction(0);
            // Each offset lies between -d and d: a distance of 5 and a fraction of 0.8 give 8 - 5
            // = 3.
            t.setTranslate(t.translate() + Vector3(2 * d * rx - d, 2 * d * ry - d, 2 * d * rz - d));
        });
    }
    // Stays zero without a move, as the pose centre below may be built from it.
    Vector3 m(0, 0, 0);
    if (settings_.moveDistance() > 0.0) {
        const Vector3& dir = settings_.moveDirectionVector();
        m = Vector3(settings_.moveDistance() * dir.x, settings_.moveDistance() * dir.y,
                    settings_.moveDistance() * dir.z);
        each([&](int, Transform& t) { t.setTranslate(t.translate() + m); });
    }

    if (!v4) {
        poseCenter_ = itemsCenter(scene_, objects);
    } else if (type == AnimPoseSettings::CircleX || type == AnimPoseSettings::CircleZ ||
               type == AnimPoseSettings::Square) {
        // These shapes take the move itself as centre, not the centre worked out from the objects.
        poseCenter_ = m;
    } else if (type == AnimPoseSettings::CircleY) {
        poseCenter_ = Vector3(m.x, itemsCenter(scene_, objects).y, m.z);
    } else if (type == AnimPoseSettings::Cylinder) {
        // With distributeCheck1 the centre lies one radius back along z: a move of 2 and a radius
        // of 5 give -3.
        poseCenter_ = settings_.distributeCheck1() ? m + Vector3(0, 0, -radius) : m;
    } else {
        poseCenter_ = itemsCenter(scene_, objects);
    }
    // The action gets the centre once it is settled, and the scale and rotation below use the same
    // point.
    action_.setCommonCenter(poseCenter_);

    if (AnyDiffers(settings_.globalScale(), 100.0)) {
        Vector3 s = NonZeroScale(settings_.globalScale());
        Matrix4 about = centerScaleTransform(true, s.x, s.y, s.z, &poseCenter_).matrix();
        each([&](int i, Transform& t) {
            if (inAnyGroup(objects.item(i)))
                return;
            // Global scale changes both the distance from the pose centre and the object's own
            // size.
            t.setTranslate(about.transformPoint(t.origin() + t.translate()) - t.origin());
            MultiplyScale(t, s);
        });
    }
    if (AnyDiffers(settings_.localScale(), 100.0)) {
        Vector3 s = NonZeroScale(settings_.localScale());
        // Local scale leaves the positions alone and reaches grouped objects too.
        each([&](int, Transform& t) { MultiplyScale(t, s); });
    }
    if (AnyDiffers(settings_.globalCenterRotation(), 0.0)) {
        Matrix4 about = centerRotationTransform(true, &poseCenter_).matrix();
        each([&](int i, Transform& t) {
            // Multiplying by the matrix carries the object round the pose centre and turns it by
            // the same rotation.
            if (!inAnyGroup(objects.item(i)))
                t.setMatrix(Matrix4Multiply(t.matrix(), about));
        });
    }
    if (AnyDiffers(settings_.localCenterRotation(), 0.0)) {
        const Vector3 r = settings_.localCenterRotation();
        // Adding the angles turns each object in place, whether grouped or not.
        each([&](int, Transform& t) { t.setRotate(t.rotate() + r); });
    }
}
