/*
 * Holds what one segment knows about one animated element: its references, start and tweak
 * transforms, camera views, computed poses and path points. References are names bound to scene
 * items, and the methods look up the bound item at each use, treating none or one of the wrong
 * kind as null. When a block is read, a keyword table shared by all caches leads each line to a
 * handler in Reader, which stores into the record it is given. write() emits the same keywords in
 * an order that the handler for old start origins depends on. Questions of inheritance are
 * answered by finding the matching cache in other segments.
 */
#include "animation/AnimElementCache.h"

#include <cmath>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "animation/AnimTrackSegment.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "scene/SceneItem.h"
#include "scene/SceneStream.h"

namespace {

const char kUnnamed[] = "unnamed";

// With neither registry nor object behind it, BoundNode() returns null for this reference. The
// constructor starts all three references this way, and the setters return to it when given null.
NameRef UnnamedRef()
{
    return NameRef(kUnnamed, nullptr);
}

// The bound item of a reference when it is of one of the kinds.
SceneNode* BoundNode(const NameRef& ref, int kindA, int kindB)
{
    SceneItem* item = static_cast<SceneItem*>(ref.object());
    if (!item)
        return nullptr;
    // The kind is tested before the downcast to SceneNode, so a name bound to another kind of item
    // counts as unbound. A caller that accepts one kind passes it twice.
    int k = item->itemKind();
    if (k != kindA && k != kindB)
        return nullptr;
    return static_cast<SceneNode*>(item);
}

// The ten numbers go out in the order ReadCameraState() takes them in, so the two must change
// together.
void WriteCameraState(SceneStream* stream, const char* keyword, const CameraState& s)
{
    stream->formatLine("%s  %lf %lf %lf  %lf %lf %lf  %f %f %f %f\n", keyword, s.eye.x, s.eye.y, s.eye.z,
                       s.target.x, s.target.y, s.target.z, s.distance, s.tumbleLeftRight, s.tumbleUpDown, s.roll);
    stream->writeLine();
}

// Eye, target, then distance, the two tumbles and roll; stored only when all
// ten numbers read and are finite.
bool ReadCameraState(SceneStream* stream, CameraState* s)
{
    Vector3 eye, target;
    double rest[4];
    bool ok = animkw::ReadVector(stream, &eye);
    // The read stands to the left of ok, so it runs even after an earlier failure and every number
    // of the line is asked for before the result is judged.
    ok = animkw::ReadVector(stream, &target) && ok;
    for (double& v : rest)
        ok = animkw::ReadNumber(stream, &v) && ok;
    if (!ok)
        return false;
    // Reached only with all ten numbers good; up to here they sit in locals, so a bad line leaves
    // the earlier view whole rather than half replaced.
    s->eye = eye;
    s->target = target;
    s->distance = rest[0];
    s->tumbleLeftRight = rest[1];
    s->tumbleUpDown = rest[2];
    s->roll = rest[3];
    return true;
}

}  // namespace

// ---- Construction and copying -------------------------------------------------------------

AnimElementCache::AnimElementCache(SceneX* owner, int versionMajor, int versionMinor)
    : owner_(owner),
      isInherited_(true),
      isAnimated_(true),
      versionMajor_(versionMajor),
      versionMinor_(versionMinor),
      group_(UnnamedRef()),
      object_(UnnamedRef()),
      camera_(UnnamedRef()),
      start_("trs", "xyz"),
      poseTransforms_(0, 10),
      tweakCameraCacheUsed_(false),
      tweak_("trs", "xyz"),
      reverseArch_(false),
      pathPoints_(0, 10)
{
    registerKeywords();
}

AnimElementCache::~AnimElementCache()
{
}

// Only the name crosses over. The object bound in the source belongs to the other scene, so null
// is passed in its place.
void AnimElementCache::reRegister(NameRef* ref, SceneX* owner, const NameRef& source)
{
    *ref = NameRef(owner->nameRegistry(), source.name(), nullptr);
}

// owner_ stays as it is, and takeReferencesFrom() uses its registry, so the references end up in
// this cache's scene and not in the source's.
void AnimElementCache::copyFromOtherScene(const AnimElementCache& source)
{
    versionMajor_ = source.versionMajor_;
    versionMinor_ = source.versionMinor_;
    takeReferencesFrom(source);
    copySettings(source);
    // The list is not cleared first: with two poses here and three in the source it ends with
    // five, the old ones in front.
    for (int i = 0; i < source.poseTransforms_.count(); ++i)
        poseTransforms_.append(source.poseTransforms_.item(i));
}

// The references are copied along with their bindings, which fits only a source from the same
// scene; owner_ is not changed.
AnimElementCache& AnimElementCache::operator=(const AnimElementCache& source)
{
    // Without this test, assigning a cache to itself would clear the pose list before copying from
    // it.
    if (this == &source)
        return *this;
    versionMajor_ = source.versionMajor_;
    versionMinor_ = source.versionMinor_;
    group_ = source.group_;
    object_ = source.object_;
    camera_ = source.camera_;
    copySettings(source);
    poseTransforms_.clear();
    for (int i = 0; i < source.poseTransforms_.count(); ++i)
        poseTransforms_.append(source.poseTransforms_.item(i));
    return *this;
}

// The part common to both ways of copying. Versions, references and pose transforms are left to
// the callers, so a new setting belongs here, while a new reference must be added to both callers'
// paths.
void AnimElementCache::copySettings(const AnimElementCache& source)
{
    isInherited_ = source.isInherited_;
    isAnimated_ = source.isAnimated_;
    cameraCache_ = source.cameraCache_;
    tweakCameraCache_ = source.tweakCameraCache_;
    tweakCameraCacheUsed_ = source.tweakCameraCacheUsed_;
    reverseArch_ = source.reverseArch_;
    start_ = source.start_;
    tweak_ = source.tweak_;
}

// ---- References ---------------------------------------------------------------------------

void AnimElementCache::setGroup(SceneItem* item)
{
    group_ = item ? item->nameRef() : UnnamedRef();
}

void AnimElementCache::setObject(SceneItem* item)
{
    object_ = item ? item->nameRef() : UnnamedRef();
}

void AnimElementCache::setCamera(SceneItem* item)
{
    camera_ = item ? item->nameRef() : UnnamedRef();
}

SceneNode* AnimElementCache::groupItem() const
{
    return BoundNode(group_, kItemGroup, kItemGroup);
}

SceneNode* AnimElementCache::objectItem() const
{
    return BoundNode(object_, kItemObject, kItemObject);
}

SceneNode* AnimElementCache::cameraItem() const
{
    // A light is accepted as well as a camera, matching the keyword reader, which may bind a light
    // through setCamera().
    return BoundNode(camera_, kItemCamera, kItemLight);
}

void AnimElementCache::takeReferencesFrom(const AnimElementCache& source)
{
    reRegister(&group_, owner_, source.group_);
    reRegister(&object_, owner_, source.object_);
    reRegister(&camera_, owner_, source.camera_);
}

// Only one reference is remapped: a bound object hides the group, and the camera reference is left
// alone. The paired lists may differ in length; the surplus of the longer one is ignored.
void AnimElementCache::remapReferences(const SceneItemList& oldObjects, const SceneItemList& newObjects,
                                       const qrqrArray<AnimGroup*>& groups,
                                       const std::vector<std::string>& newGroupNames)
{
    if (objectItem()) {
        // Compared against a copy, because object_ changes inside the loop. With old objects A, B
        // and new ones B, C, a reference to A must become B; comparing with object_ itself would
        // then match B in the next round and go on to C.
        const NameRef current = object_;
        for (int i = 0; i < oldObjects.count() && i < newObjects.count(); ++i) {
            SceneItem* from = oldObjects.item(i);
            SceneItem* to = newObjects.item(i);
            if (from && to && from->nameRef() == current)
                object_ = NameRef(owner_->nameRegistry(), to->name(), nullptr);
        }
    } else if (groupItem()) {
        const NameRef current = group_;
        for (int i = 0; i < groups.count() && i < static_cast<int>(newGroupNames.size()); ++i) {
            AnimGroup* g = groups.item(i);
            if (g && g->groupRef() == current)
                group_ = NameRef(owner_->nameRegistry(), newGroupNames[i].c_str(), nullptr);
        }
    }
}

// ---- Transforms ---------------------------------------------------------------------------

Transform& AnimElementCache::elementTransform()
{
    if (SceneNode* o = objectItem())
        return o->transform();
    if (SceneNode* c = cameraItem())
        return c->transform();
    if (SceneNode* g = groupItem())
        return g->transform();
    // Reset on every use, so that a write into it never lasts.
    static Transform identity("trs", "xyz");
    // Each unbound element gets this same object, so a reference kept from one call is reset by
    // the next. Copy the value if it is needed for longer.
    identity = Transform("trs", "xyz");
    return identity;
}

// With a tweak of translation 1 and scale 2 on an axis, translation 5 and scale 3 become 6 and 6.
// Rotations are added angle by angle, not composed, which is what lets removeTweak() undo them by
// plain subtraction.
void AnimElementCache::applyTweak(Transform* t) const
{
    Vector3 s = t->scale(), k = tweak_.scale();
    t->setTranslate(t->translate() + tweak_.translate());
    t->setRotate(t->rotate() + tweak_.rotate());
    t->setScale(Vector3(s.x * k.x, s.y * k.y, s.z * k.z));
}

void AnimElementCache::removeTweak(Transform* t) const
{
    subtractTransform(t, tweak_);
}

// Undoes applyTweak() component by component: scale 6 with a factor of 2 goes back to 3. After a
// factor of 0 the earlier scale is lost, so the component remains 0.
void AnimElementCache::subtractTransform(Transform* t, const Transform& d)
{
    Vector3 s = t->scale(), k = d.scale();
    t->setTranslate(t->translate() - d.translate());
    t->setRotate(t->rotate() - d.rotate());
    // A zero factor cannot be divided out: that component stays.
    for (int i = 0; i < 3; ++i) {
        if (k[i] != 0.0)
            s[i] /= k[i];
    }
    t->setScale(s);
}

void AnimElementCache::copyStartOriginTo(AnimElementCache* other)
{
    if (!other)
        return;
    elementTransform().setOrigin(other->start_.origin());
}

// The fallback to the start transform means a caller gets a usable transform even before any pose
// is computed; lastPoseTransform() returns null instead, which lets a caller tell that the list is
// empty.
const Transform& AnimElementCache::firstPoseTransform() const
{
    return poseTransforms_.count() > 0 ? poseTransforms_.item(0) : start_;
}

const Transform* AnimElementCache::lastPoseTransform() const
{
    return poseTransforms_.count() > 0 ? &poseTransforms_.item(poseTransforms_.count() - 1) : nullptr;
}

const Transform* AnimElementCache::poseTransform(int i) const
{
    return i >= 0 && i < poseTransforms_.count() ? &poseTransforms_.item(i) : nullptr;
}

const Transform* AnimElementCache::poseTransformClamped(int i) const
{
    if (i < 0 || poseTransforms_.count() == 0)
        return nullptr;
    // With three poses, index 7 gives pose 2, so an element with fewer poses than asked for holds
    // its last one.
    return &poseTransforms_.item(i < poseTransforms_.count() ? i : poseTransforms_.count() - 1);
}

const Vector3* AnimElementCache::pathPoint(int i) const
{
    return i >= 0 && i < pathPoints_.count() ? &pathPoints_.item(i) : nullptr;
}

void AnimElementCache::setTweakCameraCache(const CameraState& state)
{
    tweakCameraCache_ = state;
    tweakCameraCacheUsed_ = true;
}

// ---- Flags --------------------------------------------------------------------------------

void AnimElementCache::setInherited(AnimTrackSegment* segment, bool flag)
{
    // Set before the members are visited. The recursion skips caches that already have the flag,
    // and this is what stops it when groups contain each other. It also means that a member
    // already holding the flag does not pass it on to its own members.
    isInherited_ = flag;
    SceneNode* node = groupItem();
    // Without a segment, or for an element that is no group, only this cache's own flag changes.
    if (!segment || !node)
        return;
    AnimGroup* group = AnimTrackSegment::findGroupByNode(segment->groups(), node);
    if (!group)
        return;
    SceneItemList members(0, 10);
    group->memberObjects(&members);
    for (int i = 0; i < members.count(); ++i) {
        AnimElementCache* c = AnimTrackSegment::findElementByObject(segment->elements(), members.item(i));
        // Each cache changes at most once, so a group naming itself ends.
        if (c && c != this && c->isInherited_ != flag)
            c->setInherited(segment, flag);
    }
}

bool AnimElementCache::takeAnimatedFrom(const AnimElementCache& other)
{
    if (other.isAnimated_ == isAnimated_)
        return false;
    isAnimated_ = other.isAnimated_;
    return true;
}

// The first bound reference decides alone: if the group is bound but the segment has no cache for
// it, the result is null and the camera and object are not tried.
AnimElementCache* AnimElementCache::sameElementIn(AnimTrackSegment* segment, bool* bound) const
{
    if (SceneNode* g = groupItem()) {
        *bound = true;
        return AnimTrackSegment::findElementByGroup(segment->elements(), g);
    }
    if (SceneNode* c = cameraItem()) {
        *bound = true;
        return AnimTrackSegment::findElementByCamera(segment->elements(), c);
    }
    if (SceneNode* o = objectItem()) {
        *bound = true;
        return AnimTrackSegment::findElementByObject(segment->elements(), o);
    }
    *bound = false;
    return nullptr;
}

bool AnimElementCache::isAnimatedAt(const qrqrArray<AnimTrackSegment*>& segments, int n) const
{
    // An index past the end starts at the last segment: 7 in a list of three starts at 2. An empty
    // list gives -1, so the loop is skipped and the answer is true.
    if (n >= segments.count())
        n = segments.count() - 1;
    AnimElementCache* found = nullptr;
    for (int k = n; k >= 0; --k) {
        AnimTrackSegment* segment = segments.item(k);
        if (!segment)
            continue;
        bool bound = false;
        found = sameElementIn(segment, &bound);
        // The element is bound but this segment keeps no cache for it. That counts as animated,
        // and earlier segments are not asked.
        if (bound && !found)
            return true;
        if (found && !found->isInherited_)
            return isAnimated_;
    }
    // Here each cache that was met inherits, so the one from the earliest segment decides. With
    // nothing bound, found is null and the element counts as animated.
    return found ? found->isAnimated_ : true;
}

// ---- Keyword block ------------------------------------------------------------------------

void AnimElementCache::writeReference(SceneStream* stream, const char* keyword, const NameRef& ref, int index)
{
    // The index goes out as quoted decimal text, so the reader takes a token in both forms. The
    // longest int, with sign and terminator, needs 12 characters and fits in the buffer.
    if (stream->referencesByIndex()) {
        char number[16];
        snprintf(number, sizeof number, "%d", index);
        writeQuotedLine(stream, keyword, number);
    } else {
        writeQuotedLine(stream, keyword, ref.name());
    }
}

int AnimElementCache::write(SceneStream* stream)
{
    animkw::WriteFlagToken(stream, "isInherited", isInherited_);
    animkw::WriteFlagToken(stream, "isAnimated", isAnimated_);
    // An unbound reference writes no line, and on reading, the reference then keeps the unnamed
    // state from the constructor.
    if (SceneNode* g = groupItem())
        writeQuotedLine(stream, "group", g->name());
    if (SceneNode* o = objectItem())
        writeReference(stream, "object", object_, owner_->objectIndex(o->name()));
    if (SceneNode* c = cameraItem())
        writeReference(stream, "camera", camera_, owner_->cameraIndex(c->name()));
    // startTranslate must precede startOrigin, and both must follow the object line: for an old
    // block the startOrigin handler needs the object bound and shifts a translation that has
    // already been read.
    const struct {
        const char* keyword;
        Vector3 v;
    } lines[] = {{"startTranslate", start_.translate()}, {"startRotate", start_.rotate()},
                 {"startScale", start_.scale()},         {"startOrigin", start_.origin()},
                 {"tweakTranslate", tweak_.translate()}, {"tweakRotate", tweak_.rotate()},
                 {"tweakScale", tweak_.scale()},         {"tweakOrigin", tweak_.origin()}};
    for (const auto& line : lines) {
        stream->formatLine("%s %lf %lf %lf\n", line.keyword, line.v.x, line.v.y, line.v.z);
        stream->writeLine();
    }
    WriteCameraState(stream, "cameraCache", cameraCache_);
    stream->formatLine("tweakCameraCacheUsed %d\n", tweakCameraCacheUsed_ ? 1 : 0);
    stream->writeLine();
    WriteCameraState(stream, "tweakCameraCache", tweakCameraCache_);
    stream->formatLine("reverseArch %d\n", reverseArch_ ? 1 : 0);
    stream->writeLine();
    return 0;
}

Registry* AnimElementCache::keywordTable()
{
    // One table serves all caches, so handlers cannot hold state of their own and receive the
    // record to fill as an argument.
    static Registry table(kAnimTableBuckets);
    return &table;
}

// Nested in the class so that the handlers can reach its private fields. They are static because
// the table stores plain functions; C() turns the record back into the cache, which holds as long
// as this table is used only for records of this type.
struct AnimElementCache::Reader {
    static AnimElementCache* C(SceneRecord* r) { return static_cast<AnimElementCache*>(r); }

    static int inherited(SceneStream* s, SceneRecord* r) { return animkw::ReadFlagToken(s, &C(r)->isInherited_); }
    static int animated(SceneStream* s, SceneRecord* r) { return animkw::ReadFlagToken(s, &C(r)->isAnimated_); }

    // An unreadable token fails the block, but an unknown group name does not: the reference stays
    // as it was and loading goes on. The object and camera handlers keep the same rule.
    static int group(SceneStream* s, SceneRecord* r)
    {
        char name[256];
        if (animkw::ReadTokenOrFail(s, name, sizeof name) != kSceneOk)
            return kSceneBad;
        AnimElementCache* c = C(r);
        if (Group* g = c->owner_->findGroup(name))
            c->setGroup(g);
        return kSceneOk;
    }
    static int object(SceneStream* s, SceneRecord* r)
    {
        char name[256];
        if (animkw::ReadTokenOrFail(s, name, sizeof name) != kSceneOk)
            return kSceneBad;
        AnimElementCache* c = C(r);
        // When the stream refers by index, the token may not match an object found so far, so one
        // is looked up or made for it. With names, an unmatched token leaves the reference
        // unbound.
        SceneNode* o = c->owner_->findObject(name);
        if (!o && s->referencesByIndex())
            o = FindOrMakeObject(c->owner_, name);
        if (o)
            c->setObject(o);
        return kSceneOk;
    }
    static int camera(SceneStream* s, SceneRecord* r)
    {
        char name[256];
        if (animkw::ReadTokenOrFail(s, name, sizeof name) != kSceneOk)
            return kSceneBad;
        AnimElementCache* c = C(r);
        // Cameras are searched first, so a camera wins over a light of the same name. Lights are
        // tried only when the stream refers by name.
        SceneNode* cam = c->owner_->findCamera(name);
        if (!cam && !s->referencesByIndex())
            cam = c->owner_->findLight(name);
        // Indexed: the scene's first camera, when it has one.
        if (!cam && s->referencesByIndex() && c->owner_->cameraCount() > 0)
            cam = c->owner_->camera(0);
        if (cam)
            c->setCamera(cam);
        return kSceneOk;
    }

    // The field and the setter are template arguments, so this one body serves seven keywords. A
    // vector that fails to read leaves the field unchanged and does not stop the block.
    template <Transform AnimElementCache::*Field, void (Transform::*Set)(const Vector3&)>
    static int vector(SceneStream* s, SceneRecord* r)
    {
        Vector3 v;
        if (animkw::ReadVector(s, &v))
            ((C(r)->*Field).*Set)(v);
        return kSceneOk;
    }

    // Blocks of version 3 and older kept an extruded object's pivot half its
    // depth away, with the object's own pivot and translation in the start.
    static int startOrigin(SceneStream* s, SceneRecord* r)
    {
        Vector3 v;
        if (!animkw::ReadVector(s, &v))
            return kSceneOk;
        AnimElementCache* c = C(r);
        c->start_.setOrigin(v);
        // The plain origin stored above is final for newer blocks; older ones go on and replace it
        // below if the element is an ObjectX with a style.
        if (c->versionMajor_ > 3)
            return kSceneOk;
        SceneNode* node = c->objectItem();
        // The type tag is compared before the cast, since an object element can be of another type
        // without a style.
        ObjectX* x = node && std::strcmp(node->typeTag(), "ObjectX") == 0 ? static_cast<ObjectX*>(node) : nullptr;
        ObjectXStyle* style = x ? x->style() : nullptr;
        if (!style)
            return kSceneOk;
        // The depth loses its fraction before it is halved: 7.9 gives 7 and h = 3.5. A start
        // translation of z = 10 then becomes 6.5 and an origin of z = 0 becomes 3.5. The two
        // shifts are opposite and must use the same h.
        double h = TruncToInt(style->depth()) * 0.5;
        x->transform().setOrigin(Vector3(0, 0, 0));
        x->transform().setTranslate(Vector3(0, 0, 0));
        c->start_.setTranslate(c->start_.translate() - Vector3(0, 0, h));
        c->start_.setOrigin(v + Vector3(0, 0, h));
        return kSceneOk;
    }

    // The result of the read is not passed on: after a bad line the view keeps its earlier value
    // and the rest of the block is still read.
    static int cameraCache(SceneStream* s, SceneRecord* r)
    {
        ReadCameraState(s, &C(r)->cameraCache_);
        return kSceneOk;
    }
    static int tweakCameraCache(SceneStream* s, SceneRecord* r)
    {
        ReadCameraState(s, &C(r)->tweakCameraCache_);
        return kSceneOk;
    }
    // Any number other than zero sets the flag, while write() emits only 0 or 1. If no number can
    // be read, the flag keeps its value.
    template <bool AnimElementCache::*Field>
    static int intFlag(SceneStream* s, SceneRecord* r)
    {
        int v;
        if (animkw::ReadInt(s, &v))
            C(r)->*Field = v != 0;
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimElementCache"); }
};

// Runs from each constructor but does its work only once, since the table is shared and entries
// made by the first cache serve all later ones.
void AnimElementCache::registerKeywords()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    typedef Reader R;
    // The strings must match those in write(); a keyword changed in one place only would no longer
    // be read back.
    registerKeyword("isInherited", R::inherited);
    registerKeyword("isAnimated", R::animated);
    registerKeyword("group", R::group);
    registerKeyword("object", R::object);
    registerKeyword("camera", R::camera);
    registerKeyword("startTranslate", R::vector<&AnimElementCache::start_, &Transform::setTranslate>);
    registerKeyword("startRotate", R::vector<&AnimElementCache::start_, &Transform::setRotate>);
    registerKeyword("startScale", R::vector<&AnimElementCache::start_, &Transform::setScale>);
    registerKeyword("startOrigin", R::startOrigin);
    registerKeyword("tweakTranslate", R::vector<&AnimElementCache::tweak_, &Transform::setTranslate>);
    registerKeyword("tweakRotate", R::vector<&AnimElementCache::tweak_, &Transform::setRotate>);
    registerKeyword("tweakScale", R::vector<&AnimElementCache::tweak_, &Transform::setScale>);
    registerKeyword("tweakOrigin", R::vector<&AnimElementCache::tweak_, &Transform::setOrigin>);
    registerKeyword("cameraCache", R::cameraCache);
    registerKeyword("tweakCameraCacheUsed", R::intFlag<&AnimElementCache::tweakCameraCacheUsed_>);
    registerKeyword("tweakCameraCache", R::tweakCameraCache);
    registerKeyword("reverseArch", R::intFlag<&AnimElementCache::reverseArch_>);
    registerKeyword("end", R::end);
}
