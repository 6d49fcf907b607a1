/*
 * Carries the common part of a timeline segment: its frame range, its version and two owned lists,
 * one of groups and one of elements that point at scene objects, cameras or group nodes. The range
 * is stored as a start and a count, and the end is derived from them. Loading runs through keyword
 * handlers that fill the segment line by line, while copying either rebuilds the lists or matches
 * entries by index or by scene node. The static look-ups tie the two lists together: an object's
 * group decides which node it is parented to. The version selects how the centre of several items
 * is computed.
 */
#include "animation/AnimTrackSegment.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "objects/SceneObject.h"
#include "objects/mesh/MeshBuilder.h"
#include "core/errors.h"
#include "scene/SceneItem.h"
#include "scene/SceneStream.h"

namespace {

// Passes a fresh allocation through, or reports the failure, so that the callers below can append
// and use the pointer without a check of their own.
template <class T>
T* Created(T* p)
{
    if (!p)
        ThrowOutOfMemory();
    return p;
}

// The first entry of the list for which match answers true, with its index.
template <class T, class Match>
T* FindIn(const qrqrArray<T*>& list, int* index, Match match)
{
    // Index is written only on a hit; after a miss it keeps the value the caller gave it. Null
    // entries are stepped over, so match may use its argument unchecked.
    for (int i = 0; i < list.count(); ++i) {
        T* entry = list.item(i);
        if (entry && match(entry)) {
            if (index)
                *index = i;
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

AnimTrackSegment::AnimTrackSegment(SceneX* scene, void*)
    : needsRecompute_(false),
      scene_(scene),
      frameStart_(0),
      frameCount_(0),
      groups_(0, 10),
      elements_(0, 10),
      controlFlag1_(false),
      controlFlag2_(false),
      versionMajor_(4),
      versionMinor_(0)
{
    description_[0] = 0;
    resetBase();
}

// Drops the list entries without deleting them, so the lists must own nothing at this point, as in
// the constructor. The frame range and the control flags keep their values.
void AnimTrackSegment::resetBase()
{
    versionMajor_ = 4;
    versionMinor_ = 0;
    description_[0] = 0;
    needsRecompute_ = false;
    groups_.clear();
    elements_.clear();
}

// The segment owns its groups and elements, but not the scene nodes they refer to. The entries are
// deleted one by one because the lists hold bare pointers.
AnimTrackSegment::~AnimTrackSegment()
{
    for (int i = groups_.count() - 1; i >= 0; --i)
        delete groups_.item(i);
    for (int i = elements_.count() - 1; i >= 0; --i)
        delete elements_.item(i);
    groups_.freeAll();
    elements_.freeAll();
}

// ---- Writing ------------------------------------------------------------------------------

int AnimTrackSegment::write(SceneStream* stream)
{
    // Two ints of at most 11 characters, the point and the terminator need 24 bytes, so the
    // version always fits.
    char version[32];
    snprintf(version, sizeof version, "%d.%d", versionMajor_, versionMinor_);
    writeQuotedLine(stream, "animVersion", version);
    // The start must come before the end: on reading, the end is turned into a count with the
    // start known at that moment. Frames are written as decimals, 12 as 12.000000, and cut back to
    // ints by the readers.
    stream->formatLine("frameStart %f\n", static_cast<double>(frameStart_));
    stream->writeLine();
    stream->formatLine("frameEnd %f\n", static_cast<double>(frameEnd()));
    stream->writeLine();
    writeQuotedLine(stream, "description", description_);
    for (int i = 0; i < groups_.count(); ++i)
        groups_.item(i)->writeBlock(stream);
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->writeBlock(stream);
    return 0;
}

// A line without a readable number leaves the version alone and still counts as read. A number
// that AcceptAnimVersion refuses fails with kSceneBad, and since it works on local copies the
// segment then keeps its old version.
int AnimTrackSegment::readVersion(SceneStream* s, SceneRecord* r)
{
    AnimTrackSegment* segment = static_cast<AnimTrackSegment*>(r);
    double v;
    if (!animkw::ReadNumber(s, &v))
        return kSceneOk;
    int major = segment->versionMajor_, minor = segment->versionMinor_;
    if (!AcceptAnimVersion(v, &major, &minor))
        return kSceneBad;
    segment->versionMajor_ = major;
    segment->versionMinor_ = minor;
    return kSceneOk;
}

// The recompute mark is set even when no number could be read; the old start then stays.
int AnimTrackSegment::readFrameStart(SceneStream* s, SceneRecord* r)
{
    AnimTrackSegment* segment = static_cast<AnimTrackSegment*>(r);
    double v;
    if (animkw::ReadNumber(s, &v))
        segment->setFrameStart(TruncToInt(v));
    segment->needsRecompute_ = true;
    return kSceneOk;
}

// Stores a count rather than the end itself, measured from the current start. With start 10 an end
// of 14 gives a count of 5.
int AnimTrackSegment::readFrameEnd(SceneStream* s, SceneRecord* r)
{
    AnimTrackSegment* segment = static_cast<AnimTrackSegment*>(r);
    double v;
    if (animkw::ReadNumber(s, &v))
        segment->setFrameEnd(TruncToInt(v));
    segment->needsRecompute_ = true;
    return kSceneOk;
}

// Consumes the value so that the stream moves past it, then drops it. The keyword is accepted on
// reading but write() never produces it.
int AnimTrackSegment::readAnimateTextBy(SceneStream* s, SceneRecord* r)
{
    int dropped;
    animkw::ReadInt(s, &dropped);
    static_cast<AnimTrackSegment*>(r)->needsRecompute_ = true;
    return kSceneOk;
}

// The text passes through setDescription, so a description from a file obeys the same character
// rules as one set by code.
int AnimTrackSegment::readDescription(SceneStream* s, SceneRecord* r)
{
    char text[kSegmentDescriptionCapacity];
    if (s->readToken(text, sizeof text) == kSceneOk)
        static_cast<AnimTrackSegment*>(r)->setDescription(text);
    return kSceneOk;
}

// The handlers cast their record straight to AnimTrackSegment, so they may be registered only for
// records of that type.
void AnimTrackSegment::registerSegmentKeywords()
{
    registerKeyword("animVersion", readVersion);
    registerKeyword("frameStart", readFrameStart);
    registerKeyword("frameEnd", readFrameEnd);
    registerKeyword("animateTextBy", readAnimateTextBy);
    registerKeyword("description", readDescription);
}

// The base segment stores no tweaks and ignores its arguments; the answer is 0.
int AnimTrackSegment::storeTweaks(double, const SceneItemList&, const qrqrArray<Transform>*)
{
    return 0;
}

// ---- Frames and description ---------------------------------------------------------------

namespace {

// Brings a 64-bit result back into int range. The lower limit is -2147483647, one above the
// smallest int, so a result can be negated without overflow.
int ClampLong(long long v)
{
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483647LL)
        return -2147483647;
    return static_cast<int>(v);
}

}  // namespace

// The last frame is included in the range: start 10 with count 5 ends at 14, and a count of 0 ends
// one frame before the start. The sum is made in 64 bits because start plus count may exceed an
// int.
int AnimTrackSegment::frameEnd() const
{
    return ClampLong(static_cast<long long>(frameStart_) + frameCount_ - 1);
}

// Moves the end by changing the count; the start stays. True means that the count came out
// negative: with start 10, end 9 gives count 0 and false, end 8 gives count -1 and true. The count
// is stored in either case.
bool AnimTrackSegment::setFrameEnd(int frame)
{
    frameCount_ = ClampLong(static_cast<long long>(frame) - frameStart_ + 1);
    return frameCount_ < 0;
}

// Returns the stored length; null counts as empty text and longer text is cut to leave room for
// the terminator.
int AnimTrackSegment::setDescription(const char* text)
{
    int n = 0;
    for (const char* p = text ? text : ""; *p && n < kSegmentDescriptionCapacity - 1; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The description is written between double quotes, so a quote inside it would end the
        // token early on reading. Bytes outside printable ASCII become underscores one by one, so
        // a two-byte UTF-8 letter turns into two of them.
        if (c == '"')
            c = '\'';
        else if (c < 32 || c > 126)
            c = '_';
        description_[n++] = static_cast<char>(c);
    }
    description_[n] = 0;
    return n;
}

// ---- Copying ------------------------------------------------------------------------------

void AnimTrackSegment::copyBaseFrom(AnimTrackSegment* segment)
{
    // A copy onto itself would keep appending to the list being walked, so it stops here.
    if (!segment || segment == this)
        return;
    scene_ = segment->scene_;
    needsRecompute_ = segment->needsRecompute_;
    frameStart_ = segment->frameStart_;
    frameCount_ = segment->frameCount_;
    controlFlag1_ = segment->controlFlag1_;
    controlFlag2_ = segment->controlFlag2_;
    setDescription(segment->description_);
    // Groups and elements are appended to those already present, as new entries owned by this
    // segment. Use it on a segment with empty lists when an exact copy is wanted.
    for (int i = 0; i < segment->groups_.count(); ++i)
        *groups_.item(addGroup(nullptr)) = *segment->groups_.item(i);
    for (int i = 0; i < segment->elements_.count(); ++i)
        elements_.item(addElementCache())->copyFromOtherScene(*segment->elements_.item(i));
}

// Pairs groups and elements with the source by index and stops at the shorter list, so both
// segments should have the same layout. Each entry first takes over the source's references and
// then exchanges old objects and groups for new ones; in the other order the source would
// overwrite the new references.
int AnimTrackSegment::remapFrom(AnimTrackSegment* segment, const SceneItemList& oldObjects,
                                const SceneItemList& newObjects, const AnimGroupList& oldGroups,
                                const std::vector<std::string>& newGroupNames)
{
    if (!segment)
        return elements_.count();
    setDescription(segment->description_);
    // Groups are overwritten as a whole, whereas elements below take only the references of their
    // counterparts.
    for (int i = 0; i < groups_.count() && i < segment->groups_.count(); ++i) {
        *groups_.item(i) = *segment->groups_.item(i);
        groups_.item(i)->remapReferences(oldObjects, newObjects, oldGroups, newGroupNames);
    }
    for (int i = 0; i < elements_.count() && i < segment->elements_.count(); ++i) {
        elements_.item(i)->takeReferencesFrom(*segment->elements_.item(i));
        elements_.item(i)->remapReferences(oldObjects, newObjects, oldGroups, newGroupNames);
    }
    return elements_.count();
}

// Replaces the target lists with new entries built from the source lists. If either source list is
// also its target, nothing is changed at all. The old target entries are deleted, so pointers to
// them must not be kept across this call.
int AnimTrackSegment::copyElements(const AnimElementList& sourceElements, const AnimGroupList& sourceGroups,
                                   AnimElementList& targetElements, AnimGroupList& targetGroups)
{
    if (&sourceElements == &targetElements || &sourceGroups == &targetGroups)
        return 0;
    // Copies first: the source lists may share entries with the targets.
    AnimElementList elements(0, 10);
    for (int i = 0; i < sourceElements.count(); ++i) {
        const AnimElementCache* from = sourceElements.item(i);
        AnimElementCache* e = Created(new AnimElementCache(scene_, versionMajor_, versionMinor_));
        elements.append(e);
        e->setAnimated(from->isAnimated());
        e->setGroup(from->groupItem());
        e->setObject(from->objectItem());
        e->setCamera(from->cameraItem());
        e->setStartTransform(from->startTransform());
        // The inherited flag is set relative to this segment, not to the one the source element
        // belongs to.
        e->setInherited(this, from->isInherited());
    }
    AnimGroupList groups(0, 10);
    for (int i = 0; i < sourceGroups.count(); ++i) {
        const AnimGroup* from = sourceGroups.item(i);
        Group* node = from->groupNode();
        // A group whose node exists is created in that node's scene, which may differ from this
        // segment's; without a node this segment's scene is used.
        SceneX* where = node ? node->owner() : scene_;
        AnimGroup* g = Created(new AnimGroup(where, from->groupRef().name(), 0));
        *g = *from;
        groups.append(g);
    }
    // The old entries may go only now that the copies are complete. The local lists then hand
    // their pointers over, and the targets become the owners.
    for (int i = targetGroups.count() - 1; i >= 0; --i)
        delete targetGroups.item(i);
    for (int i = targetElements.count() - 1; i >= 0; --i)
        delete targetElements.item(i);
    targetGroups.clear();
    targetElements.clear();
    targetElements.appendAll(elements);
    targetGroups.appendAll(groups);
    return 0;
}

int AnimTrackSegment::copyElementsFrom(AnimTrackSegment* segment)
{
    if (!segment)
        return 0;
    return copyElements(segment->elements_, segment->groups_, elements_, groups_);
}

// Elements are matched by index, and when the source has fewer, its last one serves the rest: with
// 2 source elements and 4 here, the sources used are 0, 1, 1, 1. An empty source passes on just
// its description.
int AnimTrackSegment::copyElementSettingsFrom(AnimTrackSegment* segment)
{
    if (!segment || segment == this)
        return 0;
    setDescription(segment->description_);
    int n = segment->elements_.count();
    for (int i = 0; n > 0 && i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        // copySettings may replace the start transform, so it is saved before and put back after;
        // each element keeps its own starting place.
        Transform start = e->startTransform();
        e->copySettings(*segment->elements_.item(i < n ? i : n - 1));
        e->setStartTransform(start);
    }
    return 0;
}

// ---- Elements and groups ------------------------------------------------------------------

int AnimTrackSegment::addGroup(const char* name)
{
    // The name is a placeholder for callers such as copyBaseFrom, which overwrite the new group at
    // once. The answer is the index of the new entry, as in addElementCache.
    return groups_.append(Created(new AnimGroup(scene_, name ? name : "__grp", 0)));
}

int AnimTrackSegment::addElementCache()
{
    return elements_.append(Created(new AnimElementCache(scene_, versionMajor_, versionMinor_)));
}

// Takes ownership of the element. A position outside the list means the end.
void AnimTrackSegment::insertElement(AnimElementCache* element, int at)
{
    if (at < 0 || at > elements_.count())
        at = elements_.count();
    // The list inserts behind a given index, so position 0 is asked for as -1. elementInserted
    // runs after the insertion and gets the final position.
    elements_.insertAfter(element, at - 1);
    elementInserted(at);
}

// The element is already deleted when elementErased runs, so that method can rely on the position
// alone. An index outside the list is ignored.
void AnimTrackSegment::eraseElement(int at)
{
    if (at < 0 || at >= elements_.count())
        return;
    delete elements_.item(at);
    elements_.removeRange(at, 1, false);
    elementErased(at);
}

// Rebuilds the given list with one element per placeable object, starting from the object's
// current transform. An empty object list leaves the elements as they are, but a list without
// placeable items empties them. Skipped items leave no gap, so element indices need not match
// object indices.
int AnimTrackSegment::setObjectElementsIn(const SceneItemList& objects, AnimElementList& elements)
{
    if (objects.count() == 0)
        return 0;
    for (int i = elements.count() - 1; i >= 0; --i)
        delete elements.item(i);
    elements.clear();
    for (int i = 0; i < objects.count(); ++i) {
        SceneItem* item = objects.item(i);
        if (!item || !item->isPlaceable())
            continue;
        AnimElementCache* e = Created(new AnimElementCache(scene_, versionMajor_, versionMinor_));
        elements.append(e);
        e->setObject(item);
        // The cast relies on the isPlaceable test above.
        e->setStartTransform(static_cast<SceneNode*>(item)->transform());
        e->setAnimated(true);
        e->setInherited(this, true);
    }
    return 0;
}

// Works like setObjectElementsIn, with the item stored as the element's camera, so look-ups by
// object will not find these elements.
int AnimTrackSegment::setCameraElementsIn(const SceneItemList& cameras, AnimElementList& elements)
{
    if (cameras.count() == 0)
        return 0;
    for (int i = elements.count() - 1; i >= 0; --i)
        delete elements.item(i);
    elements.clear();
    for (int i = 0; i < cameras.count(); ++i) {
        SceneItem* item = cameras.item(i);
        if (!item || !item->isPlaceable())
            continue;
        AnimElementCache* e = Created(new AnimElementCache(scene_, versionMajor_, versionMinor_));
        elements.append(e);
        e->setCamera(item);
        e->setStartTransform(static_cast<SceneNode*>(item)->transform());
        e->setAnimated(true);
        e->setInherited(this, true);
    }
    return 0;
}

int AnimTrackSegment::markAllInherited()
{
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->setInherited(this, true);
    return 0;
}

// Elements for cameras or groups add nothing, so positions in the output need not match element
// indices.
void AnimTrackSegment::elementObjects(SceneItemList* out)
{
    out->clear();
    for (int i = 0; i < elements_.count(); ++i) {
        if (SceneNode* o = elements_.item(i)->objectItem())
            out->append(o);
    }
}

void AnimTrackSegment::elementGroupNodes(SceneItemList* out)
{
    out->clear();
    for (int i = 0; i < elements_.count(); ++i) {
        if (SceneNode* g = elements_.item(i)->groupItem())
            out->append(g);
    }
}

bool AnimTrackSegment::hasElementFor(SceneItem* object)
{
    return findElementByObject(elements_, object) != nullptr;
}

// Reads the leading digits of each element object's name as an index into objects: a name starting
// with 3 picks the entry at index 3. Names without a leading number, and indices that are
// negative, too large or lead to a null entry, are skipped. The result is the element count, not
// the number found. Out is cleared first, so it must not be the same list as objects.
int AnimTrackSegment::resolveIndexedObjects(SceneItemList* out, const SceneItemList& objects)
{
    out->clear();
    for (int i = 0; i < elements_.count(); ++i) {
        SceneNode* o = elements_.item(i)->objectItem();
        if (!o)
            continue;
        char* end = nullptr;
        long n = std::strtol(o->name(), &end, 10);
        if (end != o->name() && n >= 0 && n < objects.count() && objects.item(static_cast<int>(n)))
            out->append(objects.item(static_cast<int>(n)));
    }
    return elements_.count();
}

// Gives one name per group, in group order, so the indices match. The live node's name wins; the
// name stored in the reference serves when there is no node.
int AnimTrackSegment::groupNames(std::vector<std::string>* out)
{
    out->clear();
    for (int i = 0; i < groups_.count(); ++i) {
        Group* node = groups_.item(i)->groupNode();
        out->push_back(node ? node->name() : groups_.item(i)->groupRef().name());
    }
    return groups_.count();
}

int AnimTrackSegment::ensureGroupNodes()
{
    for (int i = 0; i < groups_.count(); ++i)
        groups_.item(i)->ensureGroupNode();
    return groups_.count();
}

int AnimTrackSegment::resetTweaks()
{
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->setTweakTransform(Transform("trs", "xyz"));
    return elements_.count();
}

int AnimTrackSegment::clearPathPoints()
{
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->clearPathPoints();
    return elements_.count();
}

// Matches elements by scene object, or by group node when there is no object, so the two segments
// may order them differently. Elements that have neither, such as those for cameras, are passed
// over. The result is the source's element count, whether or not matches were found.
int AnimTrackSegment::copyLiveTransformsFrom(AnimTrackSegment* segment)
{
    if (!segment)
        return 0;
    for (int i = 0; i < segment->elements_.count(); ++i) {
        AnimElementCache* from = segment->elements_.item(i);
        AnimElementCache* to = nullptr;
        if (SceneNode* o = from->objectItem())
            to = findElementByObject(elements_, o);
        else if (SceneNode* g = from->groupItem())
            to = findElementByGroup(elements_, g);
        if (to && to != from && (to->objectItem() || to->groupItem() || to->cameraItem()))
            to->elementTransform() = Transform(from->elementTransform());
    }
    return segment->elements_.count();
}

int AnimTrackSegment::applyStartState()
{
    // apply comes first so that the start transforms written below have the last word.
    apply(frameStart_, false);
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        if (e->objectItem() || e->cameraItem() || e->groupItem())
            e->elementTransform() = e->startTransform();
    }
    return elements_.count();
}

// An object goes under the node of the first group that contains it. Without such a group or node,
// or when that parenting fails, it goes under the root. Group nodes themselves are put directly
// under the root, and camera elements are left where they are.
int AnimTrackSegment::reparentElements(const AnimElementList& elements, const AnimGroupList& groups)
{
    SceneNode* root = scene_->root();
    for (int i = 0; i < elements.count(); ++i) {
        AnimElementCache* e = elements.item(i);
        if (SceneNode* o = e->objectItem()) {
            AnimGroup* g = findGroupContaining(groups, o);
            Group* node = g ? g->groupNode() : nullptr;
            if (!node || !ParentToNode(o, node))
                ParentToNode(o, root);
        } else if (SceneNode* n = e->groupItem()) {
            ParentToNode(n, root);
        }
    }
    return elements.count();
}

// Appends to both outputs without clearing them; groupLines gets one entry per line, true for a
// group's own line. The call also changes the scene, since it reparents the elements first.
int AnimTrackSegment::listElements(std::vector<std::string>* out, std::vector<bool>* groupLines)
{
    // Needed before the parent test below: an object directly under the root gets its own line,
    // while one inside a group appears among that group's members.
    reparentElements(elements_, groups_);
    SceneNode* root = scene_->root();
    char line[300];
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        SceneNode* node = e->groupItem();
        SceneNode* object = e->objectItem();
        if (!node && !(object && object->parent() == root))
            continue;
        SceneNode* item = node ? node : object;
        // Four columns: inherited, animated, group member, selected. An inherited, animated and
        // selected object named arm reads "ia s( arm )"; a group of non-zero type has a star
        // before its name.
        char label[5] = {e->isInherited() ? 'i' : ' ', e->isAnimated() ? 'a' : ' ', ' ',
                         item->isSelected() ? 's' : ' ', 0};
        const char* open = e->isInherited() ? "( " : "";
        const char* close = e->isInherited() ? " )" : "";
        if (node) {
            AnimGroup* g = findGroupByNode(groups_, node);
            snprintf(line, sizeof line, "%s%s%s%s%s", label, open, g && g->groupType() != 0 ? "*" : "",
                     node->name(), close);
            out->push_back(line);
            if (groupLines)
                groupLines->push_back(true);
            SceneItemList members(0, 10);
            if (g)
                g->memberObjects(&members);
            for (int m = 0; m < members.count(); ++m) {
                SceneItem* member = members.item(m);
                if (!member)
                    continue;
                // Members keep the first two columns of their group's element; only the member and
                // selection columns change.
                label[2] = 'n';
                label[3] = member->isSelected() ? 's' : ' ';
                snprintf(line, sizeof line, "%s%s", label, member->name());
                out->push_back(line);
                if (groupLines)
                    groupLines->push_back(false);
            }
        } else {
            snprintf(line, sizeof line, "%s%s%s%s", label, open, object->name(), close);
            out->push_back(line);
            if (groupLines)
                groupLines->push_back(false);
        }
    }
    return elements_.count();
}

// ---- Look-ups -----------------------------------------------------------------------------

AnimGroup* AnimTrackSegment::findGroupContaining(const AnimGroupList& groups, SceneItem* object, int* index)
{
    // Null must stop here in these look-ups rather than be compared: in findElementByObject it
    // would match the first element without an object, and in findGroupByNode a group without a
    // node.
    if (!object)
        return nullptr;
    return FindIn(groups, index, [object](AnimGroup* g) { return g->contains(object); });
}

AnimGroup* AnimTrackSegment::findGroupByNode(const AnimGroupList& groups, SceneItem* node, int* index)
{
    if (!node)
        return nullptr;
    return FindIn(groups, index, [node](AnimGroup* g) { return g->groupNode() == node; });
}

AnimElementCache* AnimTrackSegment::findElementByGroup(const AnimElementList& elements, SceneItem* node,
                                                       int* index)
{
    if (!node)
        return nullptr;
    return FindIn(elements, index, [node](AnimElementCache* e) { return e->groupItem() == node; });
}

AnimElementCache* AnimTrackSegment::findElementByObject(const AnimElementList& elements, SceneItem* object,
                                                        int* index)
{
    if (!object)
        return nullptr;
    return FindIn(elements, index, [object](AnimElementCache* e) { return e->objectItem() == object; });
}

AnimElementCache* AnimTrackSegment::findElementByCamera(const AnimElementList& elements, SceneItem* camera,
                                                        int* index)
{
    if (!camera)
        return nullptr;
    return FindIn(elements, index, [camera](AnimElementCache* e) { return e->cameraItem() == camera; });
}

// ---- Centre of items ----------------------------------------------------------------------

namespace {

// The pivot of a node in world space.
Vector3 WorldPivot(SceneNode* node)
{
    return node->worldMatrix().transformPoint(node->transform().origin());
}

// Objects take part in a bounds centre only with geometry.
bool HasGeometry(SceneItem* item)
{
    // Other kinds of item count without a test. An object without points is left out so that it
    // cannot pull the centre towards its position.
    if (item->kind() != kItemObject)
        return true;
    int stamp = 0;
    PolyMesh* mesh = static_cast<SceneObject*>(item)->mesh(0, &stamp);
    return mesh && mesh->pointCount() > 0;
}

// Visits the placeable items (with taking part as decided by accept),
// writing the world matrix of each visited item into the given lists.
template <typename Accept, typename Visit>
void VisitPlaceable(const SceneItemList& items, qrqrArray<Matrix4>* a, qrqrArray<Matrix4>* b, Accept accept,
                    Visit visit)
{
    // Both lists get one slot per item, so a matrix has the same index as its item. Slots of items
    // that are skipped are not written here.
    for (qrqrArray<Matrix4>* list : {a, b}) {
        if (list)
            list->setCount(items.count());
    }
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item || !item->isPlaceable() || !accept(item))
            continue;
        SceneNode* node = static_cast<SceneNode*>(item);
        Matrix4 world = node->worldMatrix();
        for (qrqrArray<Matrix4>* list : {a, b}) {
            if (list)
                list->item(i) = world;
        }
        visit(node);
    }
}

// No item: the origin; one: its world pivot when it is placeable.  False
// when there are several.
bool FewItemsCenter(const SceneItemList& items, Vector3* out)
{
    *out = Vector3(0, 0, 0);
    if (items.count() > 1)
        return false;
    SceneItem* item = items.count() == 1 ? items.item(0) : nullptr;
    if (item && item->isPlaceable())
        *out = WorldPivot(static_cast<SceneNode*>(item));
    return true;
}

}  // namespace

// Up to version 3 the centre is the mean of the pivots; from version 4 it is the middle of the
// common bounds. Two items spanning 0 to 2 and 4 to 10 in x give 5, while pivots at their middles,
// 1 and 7, would average 4. The version must therefore be right before this is called.
Vector3 AnimTrackSegment::itemsCenter(SceneX* scene, const SceneItemList& items, qrqrArray<Matrix4>* matricesA,
                                      qrqrArray<Matrix4>* matricesB)
{
    if (versionMajor_ <= 3)
        return itemsPivotAverage(scene, items);
    Vector3 result;
    if (FewItemsCenter(items, &result))
        return result;
    Box3 box;
    box.setEmpty();
    bool any = false;
    VisitPlaceable(items, matricesA, matricesB, HasGeometry, [&](SceneNode* node) {
        Box3 b;
        node->worldBounds(&b);
        box.extend(b);
        any = true;
    });
    // With no item visited, or with bounds that are all empty, the box has no middle, so the
    // origin is answered.
    return any && !box.x.isEmpty() ? box.center() : Vector3(0, 0, 0);
}

// Every placeable item has the same weight whatever its size: pivots at x 0, 2 and 10 give 4. With
// one item or none the answer comes early and the matrix lists are left untouched.
Vector3 AnimTrackSegment::itemsPivotAverage(SceneX*, const SceneItemList& items, qrqrArray<Matrix4>* matricesA,
                                            qrqrArray<Matrix4>* matricesB)
{
    Vector3 result;
    if (FewItemsCenter(items, &result))
        return result;
    Vector3 sum(0, 0, 0);
    int n = 0;
    VisitPlaceable(
        items, matricesA, matricesB, [](SceneItem*) { return true; },
        [&](SceneNode* node) {
            sum += WorldPivot(node);
            ++n;
        });
    // Several items may all be null or not placeable; the test avoids a division by zero and
    // answers the origin.
    return n > 0 ? sum * (1.0 / n) : Vector3(0, 0, 0);
}

// Converts "ObjectX" elements of older segments and changes the scene objects too: their live
// origin and translation become zero. Elements of other types keep their values. Setting the
// version at the end makes a second call do nothing.
void AnimTrackSegment::upgradeToVersion4()
{
    if (versionMajor_ > 3)
        return;
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* element = elements_.item(i);
        SceneNode* object = element->objectItem();
        if (!object || std::strcmp(object->typeTag(), "ObjectX") != 0)
            continue;
        Transform start = element->startTransform();
        const Vector3 t = start.translate(), o = start.origin();
        object->transform().setOrigin(Vector3(0, 0, 0));
        object->transform().setTranslate(Vector3(0, 0, 0));
        // Shifts the whole part of the origin's z into the translation, so their sum stays the
        // same. With origin z 2.75 and translation z 1, the result is 0.75 and 3; an origin z of
        // -2.75 leaves -0.75.
        const double z = std::trunc(o.z);
        start.setTranslate(t + Vector3(0, 0, z));
        start.setOrigin(o - Vector3(0, 0, z));
        element->setStartTransform(start);
    }
    versionMajor_ = 4;
    versionMinor_ = 0;
}

// An index outside the list answers true, so true does not prove that the element exists.
bool AnimTrackSegment::elementHasPoints(int index)
{
    if (index < 0 || index >= elements_.count())
        return true;
    return elements_.item(index)->pathPoints().count() > 0;
}
