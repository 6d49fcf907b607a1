/*
 * Keeps one animation track: a list of pose and transition segments in frame order, plus
 * references to the objects it concerns. Editing calls insert, remove and search segments; flags
 * mark those that need recomputing, and updateSegments() carries that mark between neighbours
 * before it updates them. evaluateAt() picks the segment for a frame and lets it apply itself to
 * the scene. The track owns its segments, and clearing it also deletes the scene nodes of their
 * groups. Reading goes through the static Reader functions, which append segments and pass nested
 * blocks on to them.
 */
#include "animation/AnimTrack.h"

#include <cmath>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "animation/AnimPose.h"
#include "animation/AnimTransition.h"
#include "core/errors.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "toolkit/Alerts.h"

namespace {

// The most "associatedObject" lines a track takes from a file; each is
// checked against the list, so the count bounds the reading time.
constexpr int kMaxAssociatedFromFile = 4096;

// Indexed by trackType_, so the order must follow the track type codes 0 to 2 that write() looks
// up.
const char* const kTrackTypeNames[] = {"object", "camera", "light"};
// Indexed by the state codes: 0 is on, 1 is off and 2 is ghost. Only solo uses the third entry;
// Reader::state() turns the texts back into the same codes.
const char* const kOnOff[] = {"on", "off", "ghost"};

template <class T>
T* Created(T* p)
{
    if (!p)
        ThrowOutOfMemory();
    return p;
}

bool Differs(const Vector3& v, const Vector3& reference)
{
    return std::fabs(v.x - reference.x) >= 1e-6 || std::fabs(v.y - reference.y) >= 1e-6 ||
           std::fabs(v.z - reference.z) >= 1e-6;
}

// A tweak is a departure from the identity transform, which is 0 for translation and rotation but
// 1 for scale. One component off by 1e-6 or more is enough: a scale of (1, 1, 1.001) counts, a
// translation of 0.0000005 does not.
bool IsTweaked(const Transform& t)
{
    return Differs(t.translate(), Vector3(0, 0, 0)) || Differs(t.rotate(), Vector3(0, 0, 0)) ||
           Differs(t.scale(), Vector3(1, 1, 1));
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------

AnimTrack::AnimTrack(SceneX* scene, const char* name, int trackType)
    : SceneItem(scene, kItemTrack, name), associated_(0, 10), secondary_(0, 10), segments_(0, 10)
{
    registerKeywords();
    // Set after registerKeywords(), which calls setDefaults() and would turn every track into an
    // object track.
    trackType_ = trackType;
}

AnimTrack::AnimTrack(SceneX* scene, const char* name, AnimTrack* source)
    : SceneItem(scene, kItemTrack, name), associated_(0, 10), secondary_(0, 10), segments_(0, 10)
{
    registerKeywords();
    if (source) {
        copyContentFrom(*source);
        // copyContentFrom() leaves out the three display states, so the copying constructors take
        // them over themselves. Assignment does not, and a track assigned to keeps its own.
        visState_ = source->visState_;
        soloState_ = source->soloState_;
        lockState_ = source->lockState_;
    }
}

AnimTrack::AnimTrack(SceneX* scene, AnimTrack* source, int copyMode)
    : SceneItem(scene, kItemTrack, source, copyMode), associated_(0, 10), secondary_(0, 10), segments_(0, 10)
{
    registerKeywords();
    if (source) {
        copyContentFrom(*source);
        visState_ = source->visState_;
        soloState_ = source->soloState_;
        lockState_ = source->lockState_;
    }
}

AnimTrack::~AnimTrack()
{
    clearContent();
}

AnimTrack& AnimTrack::operator=(const AnimTrack& source)
{
    // Without this test, clearing the target would destroy the source before it is copied.
    if (this == &source)
        return *this;
    clearContent();
    copyContentFrom(source);
    return *this;
}

void AnimTrack::setDefaults()
{
    trackType_ = ObjectTrack;
    displayFlag_ = false;
    visState_ = 0;
    soloState_ = 1;
    lockState_ = 1;
}

// Several segments can hold the same group, or different AnimGroup objects for one scene node.
// Each node is listed once, by the first group met. Groups without a node are compared by pointer
// alone, so two of them are never merged. Entries already in the list count as seen.
void AnimTrack::distinctGroups(AnimGroupList* out) const
{
    for (int s = 0; s < segments_.count(); ++s) {
        AnimGroupList& groups = segments_.item(s)->groups();
        for (int g = 0; g < groups.count(); ++g) {
            AnimGroup* group = groups.item(g);
            Group* node = group->groupNode();
            bool seen = false;
            for (int k = 0; k < out->count() && !seen; ++k)
                seen = out->item(k) == group || (node && out->item(k)->groupNode() == node);
            if (!seen)
                out->append(group);
        }
    }
}

// The groups are reached through the segments, so their nodes have to be dealt with before the
// segments are deleted. Using the distinct list keeps a node shared by several segments from being
// deleted twice. Members are unparented before their group node goes. The scene that owns the
// nodes must still exist here.
void AnimTrack::clearContent()
{
    AnimGroupList groups(0, 10);
    distinctGroups(&groups);
    for (int i = groups.count() - 1; i >= 0; --i) {
        AnimGroup* g = groups.item(i);
        g->unparentMembers();
        if (Group* node = g->groupNode())
            g->owner()->deleteItem(node);
    }
    for (int i = segments_.count() - 1; i >= 0; --i)
        delete segments_.item(i);
    segments_.freeAll();
    associated_.freeAll();
    secondary_.freeAll();
}

// Appends to the lists, so the target must be empty: constructors start that way and assignment
// clears first. References are rebuilt by name in this track's own registry, so a copy into
// another scene refers to names there and not to the source's objects.
void AnimTrack::copyContentFrom(const AnimTrack& source)
{
    trackType_ = source.trackType_;
    displayFlag_ = source.displayFlag_;
    Registry* names = owner_->nameRegistry();
    for (int i = 0; i < source.associated_.count(); ++i)
        associated_.append(NameRef(names, source.associated_.item(i).name(), nullptr));
    for (int i = 0; i < source.secondary_.count(); ++i)
        secondary_.append(NameRef(names, source.secondary_.item(i).name(), nullptr));
    for (int i = 0; i < source.segments_.count(); ++i) {
        AnimTrackSegment* from = source.segments_.item(i);
        AnimTrackSegment* to = newSegment(from->segmentType());
        // The new segment joins the list before it is filled, so the track already owns it while
        // its content is copied.
        segments_.append(to);
        if (from->segmentType() == 0)
            static_cast<AnimPose*>(to)->copyFrom(static_cast<AnimPose*>(from));
        else
            to->copy(0, from);
    }
}

// ---- Segments -----------------------------------------------------------------------------

AnimTrackSegment* AnimTrack::newSegment(int kind)
{
    if (kind == 1)
        return Created(new AnimTransition(owner_, this));
    return Created(new AnimPose(owner_, this));
}

// The new pose goes to the end with no frame range set here. The returned index lets
// Reader::begin() fetch it again.
int AnimTrack::addPose()
{
    return segments_.append(newSegment(0));
}

int AnimTrack::addTransition()
{
    return segments_.append(newSegment(1));
}

AnimTrackSegment* AnimTrack::segment(int i) const
{
    return i >= 0 && i < segments_.count() ? segments_.item(i) : nullptr;
}

int AnimTrack::deleteSegment(int i)
{
    delete segments_.at(i);
    segments_.removeRange(i, 1, false);
    return 0;
}

// Both ends of a segment's range belong to it, so a segment from 10 to 20 covers frames 10 and 20.
// In a gap the result is null and the index -1.
AnimTrackSegment* AnimTrack::segmentAtFrame(int frame, int* index) const
{
    for (int i = 0; i < segments_.count(); ++i) {
        AnimTrackSegment* s = segments_.item(i);
        if (s->frameStart() <= frame && frame <= s->frameEnd()) {
            if (index)
                *index = i;
            return s;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

// A segment covering the frame wins. Otherwise the search takes the nearest one before it
// (backward) or after it (forward), passing over the excluded one. With segments 0-10 and 20-30,
// frame 15 gives index 0 backward and 1 forward. The list must be sorted by start frame, since the
// scan stops at the first segment that starts later.
AnimTrackSegment* AnimTrack::findSegment(int frame, bool backward, int* index, AnimTrackSegment* excluded) const
{
    if (index)
        *index = -1;
    const int n = segments_.count();
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i) {
        AnimTrackSegment* s = segments_.item(i);
        if (s != excluded && s->frameStart() <= frame && frame <= s->frameEnd()) {
            found = i;
            break;
        }
        if (s->frameStart() > frame) {
            if (backward) {
                for (int j = i - 1; j >= 0; --j) {
                    if (segments_.item(j) == excluded)
                        continue;
                    if (segments_.item(j)->frameEnd() < frame) {
                        found = j;
                        break;
                    }
                }
            } else {
                for (int k = i; k < n; ++k) {
                    if (segments_.item(k) != excluded) {
                        found = k;
                        break;
                    }
                }
            }
            break;
        }
    }
    // Reached when no segment starts after the frame, so the inner search never ran. Only the last
    // segment that is not excluded needs testing: with segments 0-10 and 20-30, frame 40 gives
    // index 1.
    if (found < 0 && backward) {
        for (int j = n - 1; j >= 0; --j) {
            if (segments_.item(j) == excluded)
                continue;
            if (segments_.item(j)->frameEnd() < frame)
                found = j;
            break;
        }
    }
    if (found < 0)
        return nullptr;
    if (index)
        *index = found;
    return segments_.item(found);
}

int AnimTrack::insertSegment(const SceneItemList& objects, const SceneItemList& items, int kind, int start,
                             int end)
{
    int k = -1;
    AnimTrackSegment* covering = segmentAtFrame(start, &k);
    // A segment cannot be split: starting at 15 inside a segment 10-20 returns -1 and changes
    // nothing.
    if (covering && covering->frameStart() != start)
        return -1;
    AnimTrackSegment* previous = findSegment(start - 1, true, nullptr, nullptr);
    int n = -1;
    AnimTrackSegment* next = findSegment(start, false, &n, nullptr);
    // With nothing at or after the start, the new segment goes to the end of the list.
    if (!next)
        n = segments_.count();
    // The end is cut back so that the new segment does not overlap the next one: if that starts at
    // 40, an end of 50 becomes 39.
    if (next && static_cast<long long>(next->frameStart()) - 1 < end)
        end = next->frameStart() - 1;

    AnimTrackSegment* s = newSegment(kind == 1 ? 1 : 0);
    s->setFrameStart(start);
    s->setFrameEnd(end);
    s->setNeedsRecompute(true);
    if (s->segmentType() == 0) {
        if (k > 0 && segments_.item(k - 1)->segmentType() == 1)
            segments_.item(k - 1)->setNeedsRecompute(true);
        if (k >= 0 && k < segments_.count() - 1 && segments_.item(k + 1)->segmentType() == 1)
            segments_.item(k + 1)->setNeedsRecompute(true);
        // A new pose takes its elements from the segment before it, or failing that from the one
        // after. The lists passed in are used when there is no neighbour or when no objects were
        // given. A transition takes over a neighbour's elements even if the object list is empty.
        if (previous && objects.count() > 0) {
            s->copyElementsFrom(previous);
        } else if (next && objects.count() > 0) {
            s->copyElementsFrom(next);
            next->markAllInherited();
        } else {
            s->setObjectElements(objects);
            s->setCameraElements(items);
        }
        static_cast<AnimPose*>(s)->captureStart();
    } else if (previous) {
        s->copyElementsFrom(previous);
    } else if (next) {
        s->copyElementsFrom(next);
        next->markAllInherited();
        s->regroupAll();
    } else {
        s->setObjectElements(objects);
    }
    s->markAllInherited();
    // n is the index the new segment is to have, so it goes after n - 1, which is -1 for the front
    // of the list. The same n is returned.
    segments_.insertAfter(s, n - 1);
    return n;
}

int AnimTrack::evaluateAt(double frame)
{
    // Segments are looked up by whole frame, cut toward zero: 12.7 looks up 12. NaN and infinity
    // become 0, and values beyond the int range are clamped, because converting them to int would
    // be undefined. apply() still gets the frame with its fraction.
    const double truncated = std::isfinite(frame) ? std::trunc(frame) : 0.0;
    const int f = truncated >= 2147483647.0
                      ? 2147483647
                      : (truncated <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(truncated));
    // In a gap the earlier segment stays in force. Only a frame before the first segment falls
    // through to the forward search, which gives the first one.
    AnimTrackSegment* s = findSegment(f, true, nullptr, nullptr);
    if (!s)
        s = findSegment(f, false, nullptr, nullptr);
    if (s)
        s->apply(frame, false);
    // With no segments left there are no groups to hold the objects, so the placeable ones go back
    // under the scene root. The list can contain null entries, hence the test.
    if (segments_.count() == 0) {
        SceneItemList objects(0, 10);
        associatedObjects(&objects);
        for (int i = 0; i < objects.count(); ++i) {
            SceneItem* item = objects.item(i);
            if (item && item->isPlaceable())
                ParentToNode(static_cast<SceneNode*>(item), item->owner()->root());
        }
    }
    return 0;
}

// Index -1 updates the whole track; a valid index forces just that segment, and other values do
// nothing.
int AnimTrack::updateSegments(int index)
{
    const int n = segments_.count();
    if (index == -1) {
        // This pass spreads the recompute mark from poses to the transitions on both sides. For
        // pose A, transition B and pose C with only C marked, B is marked at i = 1, while C still
        // carries its flag; C is updated at i = 2. The second pass then reaches B with its mark
        // set.
        for (int i = 0; i < n; ++i) {
            AnimTrackSegment* s = segments_.item(i);
            AnimTrackSegment* next = i + 1 < n ? segments_.item(i + 1) : nullptr;
            if (s->segmentType() == 0 && s->needsRecompute()) {
                if (next && next->segmentType() == 1)
                    next->setNeedsRecompute(true);
                s->update(&segments_, i, false);
            } else if (s->segmentType() == 1 && next && next->segmentType() == 0 && next->needsRecompute()) {
                s->setNeedsRecompute(true);
            }
        }
        for (int i = 0; i < n; ++i)
            segments_.item(i)->update(&segments_, i, false);
    } else if (index >= 0 && index < n) {
        segments_.item(index)->setNeedsRecompute(true);
        segments_.item(index)->update(&segments_, index, true);
    }
    return 0;
}

// Each segment inherits from the one before it, so a change travels down the list. The walk ends
// at the first segment that reports no change, as those after it would inherit nothing new from
// it.
int AnimTrack::propagateFrom(int index)
{
    int a = index < 0 ? 0 : index;
    while (a + 1 < segments_.count()) {
        bool changed = segments_.item(a + 1)->inheritFrom(segments_.item(a));
        ++a;
        if (!changed)
            break;
    }
    return 0;
}

// Both lists are passed by reference through all later segments first, so that they are complete
// before any transform is touched. The start state of the segment at index is then applied to the
// scene, and that segment and those after it are rebased against it. The caller sees the changed
// lists.
int AnimTrack::rebaseStartTransforms(int index, SceneItemList& nodes, SceneItemList& objects)
{
    if (index < 0 || index >= segments_.count())
        return 0;
    for (int i = index + 1; i < segments_.count(); ++i) {
        segments_.item(i)->collectGroupNodesOf(nodes, objects);
        segments_.item(i)->expandGroupNodes(nodes, objects);
    }
    segments_.item(index)->applyStartState();
    for (int i = index; i < segments_.count(); ++i) {
        segments_.item(i)->rebaseObjects(objects);
        segments_.item(i)->rebaseGroups(nodes);
    }
    return 0;
}

int AnimTrack::pruneGroups()
{
    for (int i = 0; i < segments_.count(); ++i)
        segments_.item(i)->pruneGroups(segments_, i);
    return 0;
}

int AnimTrack::firstSegmentVersionMajor() const
{
    return segments_.count() > 0 ? segments_.item(0)->versionMajor() : 0;
}

int AnimTrack::firstSegmentVersionMinor() const
{
    return segments_.count() > 0 ? segments_.item(0)->versionMinor() : 0;
}

// ---- Associated objects -------------------------------------------------------------------

void AnimTrack::resolveList(const qrqrArray<NameRef>& list, SceneItemList* out) const
{
    for (int i = 0; i < list.count(); ++i)
        out->append(static_cast<SceneItem*>(list.item(i).object()));
}

// Null items are skipped, so the count returned by the two setters can be smaller than the number
// of items passed in.
void AnimTrack::setList(qrqrArray<NameRef>* list, const SceneItemList& items)
{
    list->freeAll();
    for (int i = 0; i < items.count(); ++i) {
        if (items.item(i))
            list->append(items.item(i)->nameRef());
    }
}

void AnimTrack::associatedObjects(SceneItemList* out) const
{
    resolveList(associated_, out);
}

void AnimTrack::secondaryObjects(SceneItemList* out) const
{
    resolveList(secondary_, out);
}

int AnimTrack::setAssociatedObjects(const SceneItemList& items)
{
    setList(&associated_, items);
    return associated_.count();
}

int AnimTrack::setSecondaryObjects(const SceneItemList& items)
{
    setList(&secondary_, items);
    return secondary_.count();
}

// Objects already listed are skipped and keep their place, so the list stays free of duplicates.
// Without an anchor, or with one that is not in the list, items go to the end.
void AnimTrack::insertAssociatedObjects(const SceneItemList& items, SceneItem* anchor, bool after)
{
    int k = -1;
    if (anchor) {
        for (int i = associated_.count() - 1; i >= 0 && k < 0; --i) {
            if (associated_.item(i) == anchor->nameRef())
                k = i;
        }
    }
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item)
            continue;
        bool present = false;
        for (int j = 0; j < associated_.count() && !present; ++j)
            present = associated_.item(j) == item->nameRef();
        if (present)
            continue;
        if (k < 0)
            associated_.append(item->nameRef());
        else
            associated_.insertAfter(item->nameRef(), after ? k : k - 1);
    }
}

// Compares resolved objects, not names. A null item is never found, and the index is left
// untouched when the result is false.
bool AnimTrack::findAssociatedObject(SceneItem* item, int* index) const
{
    for (int i = 0; item && i < associated_.count(); ++i) {
        if (associated_.item(i).object() == item) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

void AnimTrack::removeAssociatedObject(int index)
{
    if (index >= 0 && index < associated_.count())
        associated_.removeRange(index, 1, false);
}

// ---- Other --------------------------------------------------------------------------------

void AnimTrack::remapFrom(AnimTrack* source, const SceneItemList& oldObjects, const SceneItemList& newObjects)
{
    if (!source)
        return;
    for (int i = 0; i < associated_.count(); ++i) {
        for (int j = 0; j < oldObjects.count() && j < newObjects.count(); ++j) {
            if (oldObjects.item(j) && newObjects.item(j) && associated_.item(i) == oldObjects.item(j)->nameRef()) {
                associated_.item(i) = newObjects.item(j)->nameRef();
                // Stopping at the first match keeps a reference just replaced from being replaced
                // again when the new object also occurs later among the old ones.
                break;
            }
        }
    }
    AnimGroupList oldGroups(0, 10);
    source->distinctGroups(&oldGroups);
    std::vector<std::string> newNames;
    for (int i = 0; i < oldGroups.count(); ++i) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", oldGroups.item(i)->groupRef().name());
        owner_->makeUniqueName(name);
        Group* node = Created(new Group(owner_, name));
        ParentToNode(node, owner_->root());
        // oldGroups and newNames run in parallel: entry i names the node that replaces group i.
        // The name is taken from the node once it has been created.
        newNames.push_back(node->name());
    }
    for (int i = 0; i < segments_.count() && i < source->segments_.count(); ++i)
        segments_.item(i)->remapFrom(source->segments_.item(i), oldObjects, newObjects, oldGroups, newNames);
}

// A null object means any element of the pose. Transitions never count as tweaked.
bool AnimTrack::poseHasTweak(AnimTrackSegment* segment, SceneItem* object)
{
    if (segment->segmentType() != 0)
        return false;
    AnimElementList& elements = segment->elements();
    for (int i = 0; i < elements.count(); ++i) {
        AnimElementCache* e = elements.item(i);
        if ((!object || e->objectItem() == object) && IsTweaked(e->tweakTransform()))
            return true;
    }
    return false;
}

bool AnimTrack::hasTweaks() const
{
    for (int s = 0; s < segments_.count(); ++s) {
        if (poseHasTweak(segments_.item(s), nullptr))
            return true;
    }
    return false;
}

bool AnimTrack::hasTweaksFor(const SceneItemList& items) const
{
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        // A null must not reach poseHasTweak(), where it would match every object. Items the track
        // does not list are passed over too.
        if (!item || !findAssociatedObject(item, nullptr))
            continue;
        for (int s = 0; s < segments_.count(); ++s) {
            if (poseHasTweak(segments_.item(s), item))
                return true;
        }
    }
    return false;
}

// A pose over frames 0 to 29 with one group gives "[0] Pose (0, 29)  [Group.1]" and a carriage
// return. The loop stops once the text reaches the limit, and the last entry is then cut to fit.
std::string AnimTrack::segmentListing() const
{
    std::string text;
    for (int i = 0; i < segments_.count(); ++i) {
        AnimTrackSegment* s = segments_.item(i);
        char head[128];
        std::snprintf(head, sizeof head, "[%d] %s (%d, %d) ", i, s->segmentType() == 1 ? "Trans" : "Pose",
                      s->frameStart(), s->frameEnd());
        text += head;
        text += " [";
        for (int g = 0; g < s->groups().count(); ++g) {
            if (g > 0)
                text += ",";
            text += s->groups().item(g)->groupRef().name();
        }
        text += "]\r";
        if (text.size() >= kSegmentListingCapacity - 1)
            break;
    }
    if (text.size() > kSegmentListingCapacity - 1)
        text.resize(kSegmentListingCapacity - 1);
    return text;
}

void AnimTrack::listSegments() const
{
    ShowMessage(segmentListing().c_str());
}

// ---- Keyword block ------------------------------------------------------------------------

int AnimTrack::write(SceneStream* stream)
{
    SceneItem::write(stream);
    // A code outside the known range gets no line, here and for the three states below, which also
    // keeps the name tables from being read past their end.
    if (trackType_ >= 0 && trackType_ <= 2)
        writeQuotedLine(stream, "trackType", kTrackTypeNames[trackType_]);
    if (visState_ == 0 || visState_ == 1)
        writeQuotedLine(stream, "vis", kOnOff[visState_]);
    if (soloState_ >= 0 && soloState_ <= 2)
        writeQuotedLine(stream, "solo", kOnOff[soloState_]);
    if (lockState_ == 0 || lockState_ == 1)
        writeQuotedLine(stream, "lock", kOnOff[lockState_]);
    for (int i = 0; i < associated_.count(); ++i)
        writeQuotedLine(stream, "associatedObject", associated_.item(i).name());
    for (int i = 0; i < segments_.count(); ++i)
        segments_.item(i)->writeBlock(stream);
    return 0;
}

Registry* AnimTrack::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimTrack::Reader {
    static AnimTrack* T(SceneRecord* r) { return static_cast<AnimTrack*>(r); }

    static int name(SceneStream* s, SceneRecord* r)
    {
        char text[256];
        if (s->readToken(text, sizeof text) != kSceneOk)
            return kSceneBad;
        AnimTrack* t = T(r);
        // An empty name is replaced by a fallback that is made unique in the scene, so the track
        // can still be loaded.
        if (text[0] == 0) {
            std::snprintf(text, sizeof text, "%s", "Missing Track Name.1");
            t->owner_->makeUniqueName(text);
        }
        t->setName(text);
        return kSceneOk;
    }
    static int begin(SceneStream* s, SceneRecord* r)
    {
        char tag[64];
        // The stack is checked before a segment is made, so a file nested too deeply leaves no
        // empty segment behind in the track.
        if (s->readToken(tag, sizeof tag) != kSceneOk || s->commandStackFull())
            return kSceneBad;
        int kind;
        if (std::strcmp(tag, "AnimPose") == 0)
            kind = 0;
        else if (std::strcmp(tag, "AnimTransition") == 0)
            kind = 1;
        else
            return kSceneBad;
        AnimTrack* t = T(r);
        // The segment belongs to the track before its block is read. It is pushed as the record
        // for the lines that follow, with version 3.0 already in place.
        AnimTrackSegment* segment = t->segments_.item(kind == 0 ? t->addPose() : t->addTransition());
        segment->setVersionMajor(3);
        segment->setVersionMinor(0);
        return s->pushCommandStack(segment);
    }
    static int trackType(SceneStream* s, SceneRecord* r)
    {
        char text[256];
        if (s->readToken(text, sizeof text) != kSceneOk)
            return kSceneBad;
        T(r)->trackType_ = std::strcmp(text, "camera") == 0  ? CameraTrack
                           : std::strcmp(text, "light") == 0 ? LightTrack
                                                             : ObjectTrack;
        return kSceneOk;
    }
    static int associatedObject(SceneStream* s, SceneRecord* r)
    {
        char text[256];
        if (s->readToken(text, sizeof text) != kSceneOk)
            return kSceneBad;
        AnimTrack* t = T(r);
        // Beyond the limit the line is read but ignored, and loading goes on.
        if (t->associated_.count() >= kMaxAssociatedFromFile)
            return kSceneOk;
        SceneNode* object = t->owner_->findObject(text);
        // When the file refers to objects by index, a name not found yet is looked up or made on
        // the spot. Only items of the object kind are then added; others are dropped without an
        // error.
        if (!object && s->referencesByIndex())
            object = FindOrMakeObject(t->owner_, text);
        if (object && object->kind() == kItemObject) {
            SceneItemList one(0, 1);
            one.append(object);
            t->insertAssociatedObjects(one, nullptr, false);
        }
        return kSceneOk;
    }
    // One handler for the three states, with the member as template argument. Unknown texts give
    // 0, which is on, and so does "ghost" where WithGhost is false, as for vis and lock.
    template <int AnimTrack::*State, bool WithGhost>
    static int state(SceneStream* s, SceneRecord* r)
    {
        char text[256];
        if (s->readToken(text, sizeof text) != kSceneOk)
            return kSceneBad;
        int v = 0;
        if (std::strcmp(text, "off") == 0)
            v = 1;
        else if (WithGhost && std::strcmp(text, "ghost") == 0)
            v = 2;
        T(r)->*State = v;
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimTrack"); }
};

void AnimTrack::registerKeywords()
{
    // Defaults are set on each call, so keywords absent from a file leave visible on, solo off and
    // lock off.
    setDefaults();
    RegisterKeywordsOnce(this, &AnimTrack::registerTable);
}

void AnimTrack::registerTable()
{
    typedef Reader R;
    registerKeyword("name", R::name);
    registerKeyword("begin", R::begin);
    registerKeyword("trackType", R::trackType);
    registerKeyword("associatedObject", R::associatedObject);
    registerKeyword("vis", R::state<&AnimTrack::visState_, false>);
    registerKeyword("solo", R::state<&AnimTrack::soloState_, true>);
    registerKeyword("lock", R::state<&AnimTrack::lockState_, false>);
    registerKeyword("end", R::end);
}

namespace {

SceneItem* CreateTrack(SceneX* scene, const char* name)
{
    // Every track made by class name starts as an object track; a trackType line in the file can
    // change that afterwards.
    return new AnimTrack(scene, name, AnimTrack::ObjectTrack);
}

}  // namespace

int RegisterAnimationClasses()
{
    return RegisterSceneItemClass("AnimTrack", CreateTrack, NamedCopySceneItemOf<AnimTrack>,
                                  DeleteSceneItemOf<AnimTrack>);
}
