// The segment operations that change which elements it animates and how
// they are grouped, carry groupings from segment to segment, and compute
// the motion paths the viewer draws.
#include <algorithm>

#include "animation/AnimPose.h"
#include "animation/AnimTrackSegment.h"
#include "core/BusyCursor.h"
#include "core/errors.h"
#include "platform/win/win_message_box.h"
#include "scene/SceneItem.h"
#include "scene/text/TextBlock.h"
#include "toolkit/ModalLoop.h"

namespace {

// Null counts as no kind, so callers can test list entries and lookup results without checking
// them first.
bool IsKind(SceneItem* item, int kind)
{
    return item && item->kind() == kind;
}

// The child objects (kind 0) of a group node.
void ChildObjects(SceneItem* node, SceneItemList* out)
{
    // The cast is unchecked: the caller must already know the item is a group node, by its kind or
    // because it came from an element's groupItem.
    SceneNode* n = static_cast<SceneNode*>(node);
    for (int i = 0; i < n->childCount(); ++i) {
        SceneItem* child = n->child(i);
        if (IsKind(child, kItemObject))
            out->append(child);
    }
}

bool Listed(const SceneItemList& list, SceneItem* item)
{
    // Compared by address, so two items with equal names stay distinct.
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i) == item)
            return true;
    }
    return false;
}

// The live transform's pivot: translate plus origin.
Vector3 PivotOf(const Transform& t)
{
    return t.translate() + t.origin();
}

}  // namespace

// The caller owns the returned element until insertElement takes it. Not being inherited keeps
// inheritFrom from overwriting its animated flag or erasing it when the previous segment lacks the
// node.
AnimElementCache* AnimTrackSegment::newGroupElement(SceneItem* node)
{
    AnimElementCache* e = new AnimElementCache(scene_, versionMajor_, versionMinor_);
    e->setInherited(this, false);
    e->setAnimated(true);
    e->setGroup(node);
    return e;
}

// Writes through the reference elementTransform returns, so the live transforms change and the
// recorded starts stay. Callers use it to put the elements back in their start state, undoing
// whatever frame was applied last.
void AnimTrackSegment::setLiveToStart()
{
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->elementTransform() = elements_.item(i)->startTransform();
}

// The group and its element must already be in the segment's lists, because membership is looked
// up there. An element belongs when it is the node's own group element or when its object sits in
// the group of that node.
void AnimTrackSegment::recordGroupStarts(SceneItem* node)
{
    // Re-parenting comes first because the transforms recorded below must be the ones the elements
    // have under their final parents.
    reparentElements(elements_, groups_);
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        bool belongs = e->groupItem() == node;
        if (!belongs && e->objectItem()) {
            AnimGroup* g = findGroupContaining(groups_, e->objectItem());
            belongs = g && g->groupNode() == node;
        }
        if (belongs)
            e->setStartTransform(e->elementTransform());
    }
}

// Takes a group out of this segment alone. The scene node survives, since groups of other segments
// may still bind to it; pruneGroups decides when the node itself can go.
void AnimTrackSegment::dropGroup(int gi)
{
    AnimGroup* g = groups_.item(gi);
    // The members are copied into a list of their own before release, because releasing them
    // changes the group they are read from.
    SceneItemList members(0, 10);
    g->memberObjects(&members);
    removeFromGroups(members);
    int ei = -1;
    if (g->groupNode() && findElementByGroup(elements_, g->groupNode(), &ei))
        eraseElement(ei);
    // The pointer leaves the list before the group is deleted, so no later search over groups_ can
    // meet a dead entry.
    groups_.removeRange(gi, 1, false);
    delete g;
}

// Works in three ways. A lone group node in the selection gets its group retyped; a name whose
// node already has a group here has that group re-centred, ignoring the selection; otherwise a new
// group is built. A node of that name may exist in the scene without a group in this segment, and
// that still counts as new.
AnimGroup* AnimTrackSegment::groupSelection(SceneX* scene, const char* name, const SceneItemList& selection,
                                            int groupType)
{
    Group* node = scene ? scene->findGroup(name) : nullptr;
    if (selection.count() == 1 && IsKind(selection.item(0), kItemGroup)) {
        AnimGroup* g = findGroupByNode(groups_, selection.item(0));
        if (g) {
            g->setGroupType(groupType != 0 ? 1 : 0);
            MessageBeep(MB_ICONEXCLAMATION);
        }
        needsRecompute_ = true;
        return g;
    }
    needsRecompute_ = true;
    AnimGroup* g = node ? findGroupByNode(groups_, node) : nullptr;
    const bool created = g == nullptr;
    if (created) {
        g = new AnimGroup(scene, name, groupType);
        if (Group* n = g->groupNode())
            ParentToNode(n, scene->root());
        // Starts one past the last element and shrinks to the lowest index among the members'
        // elements. With members at 4, 2 and 7 the group's element goes in at 2, ahead of all of
        // them.
        int minIndex = elements_.count();
        SceneItemList added(0, 10);
        for (int i = 0; i < selection.count(); ++i) {
            SceneItem* item = selection.item(i);
            if (IsKind(item, kItemObject))
                added.append(item);
            else if (IsKind(item, kItemGroup))
                ChildObjects(item, &added);
        }
        for (int i = 0; i < added.count(); ++i) {
            // A nonzero result means the object did not join, so it has no say in where the
            // group's element goes.
            if (g->addMember(added.item(i)) != 0)
                continue;
            int index = -1;
            findElementByObject(elements_, added.item(i), &index);
            minIndex = std::min(minIndex, index);
        }
        // The node is fetched before the group is deleted, as it is reached through the group.
        // Comparing it with the node found by name at the top spares one that was in the scene
        // before this call.
        if (g->hasNoMembers()) {
            // Nothing could join: the node goes when it was made here.
            Group* n = g->groupNode();
            delete g;
            if (n && n != node)
                scene->deleteItem(n);
            return nullptr;
        }
        SceneItemList members(0, 10);
        g->memberObjects(&members);
        // The new group is not in groups_ yet, so this loop strips the members from the other
        // groups and leaves the new one whole. That keeps an object in at most one group of the
        // segment.
        for (int i = 0; i < groups_.count(); ++i)
            groups_.item(i)->releaseMembers(members);
        g->centerOnMembers(true);
        setLiveToStart();
        AnimElementCache* e = newGroupElement(g->groupNode());
        insertElement(e, minIndex);
        groups_.append(g);
        // Runs last because it finds the new element through elements_ and the members through
        // groups_; before both insertions it would record nothing for them.
        recordGroupStarts(g->groupNode());
        return g;
    }
    g->centerOnMembers(true);
    setLiveToStart();
    return g;
}

// A group node dissolves its whole group, while an object merely leaves the groups it is in. The
// freed elements become animated and no longer inherited, so inheritFrom will not copy the
// previous segment's flags over them. Nodes are not deleted here.
int AnimTrackSegment::ungroupSelection(const SceneItemList& selection)
{
    for (int i = 0; i < selection.count(); ++i) {
        SceneItem* item = selection.item(i);
        if (IsKind(item, kItemGroup)) {
            int gi = -1;
            for (int k = groups_.count() - 1; k >= 0; --k) {
                if (groups_.item(k)->groupNode() == item) {
                    gi = k;
                    break;
                }
            }
            if (gi < 0)
                continue;
            AnimGroup* g = groups_.item(gi);
            g->unparentMembers();
            // The member list must be read while the group exists; it is deleted a few lines
            // below.
            SceneItemList members(0, 10);
            g->memberObjects(&members);
            for (int m = 0; m < members.count(); ++m) {
                if (AnimElementCache* e = findElementByObject(elements_, members.item(m))) {
                    needsRecompute_ = true;
                    e->setInherited(this, false);
                    e->setAnimated(true);
                }
            }
            int ei = -1;
            if (findElementByGroup(elements_, item, &ei))
                eraseElement(ei);
            groups_.removeRange(gi, 1, false);
            delete g;
        } else if (IsKind(item, kItemObject)) {
            AnimElementCache* e = findElementByObject(elements_, item);
            if (!e)
                continue;
            // removeFromGroups takes a list, so the single object is wrapped in one.
            SceneItemList one(0, 1);
            one.append(item);
            removeFromGroups(one);
            needsRecompute_ = true;
            e->setInherited(this, false);
            e->setAnimated(true);
        }
    }
    return 0;
}

// Setting the flag by hand also ends inheritance, because inheritFrom would otherwise take the
// previous segment's flag again. A selected group node passes the flag to its members and keeps
// the group; a selected object is taken out of its groups first, so its flag stands apart from
// theirs.
int AnimTrackSegment::setAnimatedForSelection(const SceneItemList& selection, bool flag)
{
    for (int i = 0; i < selection.count(); ++i) {
        SceneItem* item = selection.item(i);
        if (IsKind(item, kItemGroup)) {
            AnimGroup* g = findGroupByNode(groups_, item);
            if (!g)
                continue;
            SceneItemList members(0, 10);
            g->memberObjects(&members);
            AnimElementCache* groupElement = findElementByGroup(elements_, item);
            // Runs one step past the members: the extra step handles the group's own element. With
            // 3 members, m = 0 to 2 are the objects and m = 3 is the group element, which may be
            // null and is then skipped.
            for (int m = 0; m <= members.count(); ++m) {
                AnimElementCache* e = m < members.count() ? findElementByObject(elements_, members.item(m))
                                                          : groupElement;
                if (!e)
                    continue;
                needsRecompute_ = true;
                e->setInherited(this, false);
                e->setAnimated(flag);
            }
        } else if (IsKind(item, kItemObject)) {
            AnimElementCache* e = findElementByObject(elements_, item);
            if (!e)
                continue;
            needsRecompute_ = true;
            SceneItemList one(0, 1);
            one.append(item);
            removeFromGroups(one);
            e->setInherited(this, false);
            e->setAnimated(flag);
        }
    }
    return 0;
}

// Unlike setAnimatedForSelection, this leaves both group membership and the animated flags as they
// are. Turning the flag on lets the next inheritFrom bring in the previous segment's values.
int AnimTrackSegment::setInheritedForSelection(const SceneItemList& selection, bool flag)
{
    for (int i = 0; i < selection.count(); ++i) {
        SceneItem* item = selection.item(i);
        if (IsKind(item, kItemGroup)) {
            AnimGroup* g = findGroupByNode(groups_, item);
            if (!g)
                continue;
            SceneItemList members(0, 10);
            g->memberObjects(&members);
            for (int m = 0; m < members.count(); ++m) {
                if (AnimElementCache* e = findElementByObject(elements_, members.item(m)))
                    e->setInherited(this, flag);
            }
            if (AnimElementCache* e = findElementByGroup(elements_, item))
                e->setInherited(this, flag);
        } else if (IsKind(item, kItemObject)) {
            if (AnimElementCache* e = findElementByObject(elements_, item))
                e->setInherited(this, flag);
        }
    }
    return 0;
}

int AnimTrackSegment::addToGroup(SceneItem* node, const SceneItemList& objects)
{
    AnimGroup* g = findGroupByNode(groups_, node);
    if (!g)
        return 0;
    // Leaving all groups first, the target included, means an object that was already a member
    // joins again instead of being listed twice, and no other group still claims it.
    removeFromGroups(objects);
    g->addMembers(objects);
    recordGroupStarts(node);
    return elements_.count();
}

int AnimTrackSegment::removeFromGroups(const SceneItemList& objects)
{
    for (int i = 0; i < groups_.count(); ++i)
        groups_.item(i)->releaseMembers(objects);
    return groups_.count();
}

// Members leave their groups before the elements are deleted. A group emptied this way stays in
// the list with its element; pruneGroups is what clears such groups.
void AnimTrackSegment::removeElementsFor(const SceneItemList& objects)
{
    for (int i = 0; i < groups_.count(); ++i)
        groups_.item(i)->removeMembers(objects);
    // Walks backwards because eraseElement shifts later elements down, which would make a forward
    // loop skip the neighbour of each erased one. Group and camera elements have no object and are
    // passed over.
    for (int i = elements_.count() - 1; i >= 0; --i) {
        SceneItem* object = elements_.item(i)->objectItem();
        if (object && Listed(objects, object))
            eraseElement(i);
    }
}

// The start transform is taken from the object as it stands now, so the caller should have the
// scene in the state the new element is to start from. An object that is not placeable has no
// transform to read, and its cache keeps the start it was constructed with.
void AnimTrackSegment::addObjectElement(SceneItem* object, SceneItem* anchor, bool after)
{
    if (!object || findElementByObject(elements_, object))
        return;
    AnimElementCache* e = new AnimElementCache(scene_, versionMajor_, versionMinor_);
    e->setObject(object);
    if (object->isPlaceable())
        e->setStartTransform(static_cast<SceneNode*>(object)->transform());
    e->setAnimated(true);
    e->setInherited(this, true);
    int k = -1;
    if (anchor && findElementByObject(elements_, anchor, &k)) {
        // With the anchor at index 3, after gives 4 and before gives 3, which pushes the anchor up
        // to 4. The groups are then given the same anchor and side, so member order can follow
        // element order.
        insertElement(e, after ? k + 1 : k);
        for (int i = 0; i < groups_.count(); ++i)
            groups_.item(i)->insertMember(object, anchor, after);
    } else {
        // An index of -1 lies outside the list, which insertElement treats as the end.
        insertElement(e, -1);
    }
}

bool AnimTrackSegment::groupNeedsCreating(AnimGroup* group)
{
    SceneItemList members(0, 10);
    group->memberObjects(&members);
    for (int i = 0; i < members.count(); ++i) {
        SceneItem* object = members.item(i);
        if (!object)
            continue;
        AnimElementCache* e = findElementByObject(elements_, object);
        // All three conditions must hold for one member: it has an element here, that element
        // still inherits, and no group here has claimed the object. A single such member is
        // enough.
        if (e && e->isInherited() && !findGroupContaining(groups_, object))
            return true;
    }
    return false;
}

// Goes over the previous segment's elements first, updating or creating the matching groups here,
// and then drops inherited groups the previous segment no longer has. Elements that are not
// inherited are the user's own and keep their flags and groups. The caller can use the result to
// tell whether later segments need the same treatment.
bool AnimTrackSegment::inheritFrom(AnimTrackSegment* previous)
{
    if (!previous)
        return false;
    bool changed = false;
    setLiveToStart();
    const int type = inheritedGroupType();
    for (int i = 0; i < previous->elements_.count(); ++i) {
        AnimElementCache* p = previous->elements_.item(i);
        if (SceneNode* node = p->groupItem()) {
            AnimGroup* pg = findGroupByNode(previous->groups_, node);
            AnimGroup* g = findGroupByNode(groups_, node);
            AnimElementCache* e = findElementByGroup(elements_, node);
            if (g) {
                // A group that exists here but whose element is missing or not inherited is left
                // entirely alone, its type included.
                if (!e || !e->isInherited())
                    continue;
                g->setGroupType(type);
                // Members are compared by count: 3 against 4 replaces the list, equal counts leave
                // it.
                if (pg && pg->memberCount() != g->memberCount()) {
                    SceneItemList members(0, 10);
                    pg->memberObjects(&members);
                    g->setMembers(members);
                    changed = needsRecompute_ = true;
                }
                if (e->takeAnimatedFrom(*p))
                    changed = needsRecompute_ = true;
            } else if (pg && groupNeedsCreating(pg)) {
                changed = needsRecompute_ = true;
                // The group is made for the same node name, then takes over the previous group's
                // contents by assignment. Its type is set again afterwards, because the assignment
                // brings the other segment's type and this kind of segment may use a different
                // one.
                AnimGroup* ng = new AnimGroup(pg->owner(), node->name(), pg->groupType());
                *ng = *pg;
                if (Group* n = ng->groupNode())
                    ParentToNode(n, ng->owner()->root());
                groups_.append(ng);
                ng->setGroupType(type);
                AnimElementCache* ne = new AnimElementCache(scene_, versionMajor_, versionMinor_);
                ne->setGroup(ng->groupNode());
                ne->setAnimated(p->isAnimated());
                ne->setInherited(this, true);
                ng->centerOnMembers(true);
                // centerOnMembers has just set the node's live transform, and its origin is the
                // members' centre. The origin is then replaced by the previous start's, and the
                // translation becomes the distance of the centre from the previous pivot: centre x
                // 10, previous origin 4 and translate 1 give 10 - (4 + 1) = 5.
                Transform& live = ne->elementTransform();
                const Vector3 centred = live.origin();
                const Transform& ps = p->startTransform();
                live.setOrigin(ps.origin());
                live.setTranslate(centred - (ps.origin() + ps.translate()));
                ne->setStartTransform(live);
                // Aims for the place the group has in the previous segment, held to the end when
                // this segment has fewer elements: index 6 in a list of 4 becomes 4.
                insertElement(ne, std::min(i, elements_.count()));
            }
        } else if (SceneNode* object = p->objectItem()) {
            AnimElementCache* e = findElementByObject(elements_, object);
            if (e && e->isInherited() && e->takeAnimatedFrom(*p))
                changed = needsRecompute_ = true;
        }
    }
    // Backwards, since elements are erased on the way. An inherited group element whose node has
    // no group in the previous segment has nothing left to inherit from, so its group goes as
    // well.
    for (int i = elements_.count() - 1; i >= 0; --i) {
        AnimElementCache* e = elements_.item(i);
        SceneNode* node = e->groupItem();
        if (!node || !e->isInherited() || findGroupByNode(previous->groups_, node))
            continue;
        changed = needsRecompute_ = true;
        int gi = -1;
        if (AnimGroup* g = findGroupByNode(groups_, node, &gi)) {
            g->unparentMembers();
            groups_.removeRange(gi, 1, false);
            delete g;
        }
        eraseElement(i);
    }
    for (int i = 0; i < groups_.count(); ++i) {
        if (groupNeedsCreating(groups_.item(i)))
            groups_.item(i)->setGroupType(type);
    }
    return changed;
}

// Passes an empty selection on purpose: with the node found by its name, groupSelection takes the
// path that re-centres an existing group and creates nothing. The starts are recorded after
// re-parenting, when the live transforms are relative to the final parents.
void AnimTrackSegment::regroupAll()
{
    SceneItemList none(0, 1);
    for (int i = 0; i < groups_.count(); ++i) {
        AnimGroup* g = groups_.item(i);
        Group* node = g->groupNode();
        if (node)
            groupSelection(g->owner(), node->name(), none, g->groupType());
    }
    reparentElements(elements_, groups_);
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->setStartTransform(elements_.item(i)->elementTransform());
}

// A group is dead when no segment from index on has members for its node, and it is then dropped
// from all of them. With index 2 of 5 segments, 2, 3 and 4 decide that, but the node stays in the
// scene if 0 or 1 still has a group for it.
void AnimTrackSegment::pruneGroups(AnimSegmentList& segments, int index)
{
    for (int gi = groups_.count() - 1; gi >= 0; --gi) {
        // dropGroup below shrinks this segment's own list too, so the index can end up past its
        // end and is checked again on every turn.
        if (gi >= groups_.count())
            continue;
        SceneItem* node = groups_.item(gi)->groupNode();
        if (!node)
            continue;
        bool dead = true;
        for (int s = index; s < segments.count() && dead; ++s) {
            AnimGroup* g = findGroupByNode(segments.item(s)->groups_, node);
            if (g && !g->hasNoMembers())
                dead = false;
        }
        if (!dead)
            continue;
        for (int s = index; s < segments.count(); ++s) {
            AnimTrackSegment* seg = segments.item(s);
            int k = -1;
            if (findGroupByNode(seg->groups_, node, &k))
                seg->dropGroup(k);
        }
        bool used = false;
        // This scan starts at 0, not at index, because deleting a node that an earlier segment
        // still binds to would leave that segment with a dangling pointer.
        for (int s = 0; s < segments.count() && !used; ++s)
            used = findGroupByNode(segments.item(s)->groups_, node) != nullptr;
        if (used)
            continue;
        int ei = -1;
        if (findElementByGroup(elements_, node, &ei))
            eraseElement(ei);
        SceneNode* n = static_cast<SceneNode*>(node);
        // Remaining children move to the root so that they do not go with the node. The loop runs
        // backwards because each move takes a child out of the list being walked.
        for (int c = n->childCount() - 1; c >= 0; --c) {
            if (SceneItem* child = n->child(c)) {
                if (child->isPlaceable())
                    ParentToNode(static_cast<SceneNode*>(child), scene_->root());
            }
        }
        scene_->deleteItem(node);
    }
}

// The outer call, with collect set, gathers this segment's auto groups into list and has each
// later segment drop its groups on the same nodes. Those inner calls have collect off, so they
// neither gather nor recurse. Back in the outer call all groups of this segment go, whether or not
// they were gathered.
void AnimTrackSegment::removeGroupsFor(AnimSegmentList& segments, int index, AnimGroupList& list, bool collect)
{
    if (collect) {
        for (int i = 0; i < groups_.count(); ++i) {
            if (groups_.item(i)->isAutoGroup())
                list.append(groups_.item(i));
        }
        for (int s = index + 1; s < segments.count(); ++s)
            segments.item(s)->removeGroupsFor(segments, s, list, false);
        // The list points at groups this segment is about to delete, so it is emptied once the
        // later segments have finished reading it.
        list.clear();
    }
    for (int gi = groups_.count() - 1; gi >= 0; --gi) {
        bool remove = collect;
        SceneItem* node = groups_.item(gi)->groupNode();
        for (int k = 0; !remove && node && k < list.count(); ++k)
            remove = list.item(k)->groupNode() == node;
        if (remove)
            dropGroup(gi);
    }
}

// Existing groups are cleared first, so changing the mode never stacks one grouping on another.
// The text block then hands out units (the whole text, a paragraph, a character or a word), and
// each becomes an auto group. Modes outside 0 to 3 stop after the clearing.
void AnimTrackSegment::groupText(int mode, SceneItem* textObject, AnimSegmentList& segments, int index)
{
    // The text block of the object's face profile.
    SceneItem* profile = textObject ? textObject->profileItem() : nullptr;
    SceneItem* blockItem = profile ? profile->textBlockItem() : nullptr;
    if (!blockItem || blockItem->itemKind() != kItemTextBlock)
        return;
    TextBlock* block = static_cast<TextBlock*>(blockItem);
    AnimGroupList list(0, 10);
    removeGroupsFor(segments, index, list, true);
    needsRecompute_ = true;
    if (mode < 0 || mode >= 4)
        return;
    SceneItemList unit(0, 10);
    bool firstWhole = true;
    for (;;) {
        bool more;
        switch (mode) {
        case 0:
            more = firstWhole && block->charObjects(unit);
            firstWhole = false;
            break;
        case 1: more = block->selectNextParagraph(unit); break;
        case 2: more = block->selectNextChar(unit); break;
        default: more = block->selectNextWord(unit); break;
        }
        // An empty unit ends the loop just like a false result, so a block that reports success
        // without characters cannot keep it running.
        if (!more || unit.count() == 0)
            break;
        // Works on a copy, leaving unit as the block filled it. Characters without an element in
        // this segment are dropped, since there would be nothing to animate.
        SceneItemList kept(unit);
        for (int k = kept.count() - 1; k >= 0; --k) {
            if (!findElementByObject(elements_, kept.item(k)))
                kept.removeRange(k, 1, false);
        }
        // Defaults to the end and changes only when the first kept character's element is found,
        // so the group's element lands just before that character's.
        int at = elements_.count();
        if (kept.count() > 0)
            findElementByObject(elements_, kept.item(0), &at);
        char name[256];
        // At most 240 characters of the block's name plus the 7 of the suffix make 247, or 248
        // with the terminator, which leaves 8 bytes of the buffer free.
        snprintf(name, sizeof name, "%.240s Group ", block->name());
        scene_->makeUniqueName(name);
        AnimGroup* g = new AnimGroup(scene_, name, inheritedGroupType());
        g->setAutoGroup(true);
        if (Group* n = g->groupNode())
            ParentToNode(n, scene_->root());
        // The characters leave their old groups before joining the new one, and the elements
        // return to their start state before centring, so the centre is measured at the start of
        // the segment.
        removeFromGroups(kept);
        g->setMembers(kept);
        setLiveToStart();
        g->centerOnMembers(true);
        insertElement(newGroupElement(g->groupNode()), std::min(at, elements_.count()));
        groups_.append(g);
        recordGroupStarts(g->groupNode());
        if (mode == 0)
            break;
    }
    needsRecompute_ = true;
}

// Appends to nodes without clearing it, so results of several calls can be merged without
// duplicates. The return value is the number of objects passed in, not the number of nodes found.
int AnimTrackSegment::collectGroupNodesOf(SceneItemList& nodes, const SceneItemList& objects)
{
    for (int i = 0; i < objects.count(); ++i) {
        AnimGroup* g = findGroupContaining(groups_, objects.item(i));
        SceneItem* node = g ? g->groupNode() : nullptr;
        if (node && !Listed(nodes, node))
            nodes.append(node);
    }
    return objects.count();
}

// The reverse of collectGroupNodesOf: members are added to whatever objects already holds, once
// each. Nodes without a group here add nothing, yet the return value still counts them.
int AnimTrackSegment::expandGroupNodes(const SceneItemList& nodes, SceneItemList& objects)
{
    for (int i = 0; i < nodes.count(); ++i) {
        AnimGroup* g = findGroupByNode(groups_, nodes.item(i));
        if (!g)
            continue;
        SceneItemList members(0, 10);
        g->memberObjects(&members);
        for (int m = 0; m < members.count(); ++m) {
            if (members.item(m) && !Listed(objects, members.item(m)))
                objects.append(members.item(m));
        }
    }
    return nodes.count();
}

void AnimTrackSegment::rebaseObjects(const SceneItemList& objects)
{
    needsRecompute_ = true;
    AnimGroupList none(0, 1);
    // With an empty group list no object finds a group, so all go under the root and the starts
    // recorded below are relative to the root, not to a group node.
    reparentElements(elements_, none);
    for (int i = 0; i < objects.count(); ++i) {
        if (AnimElementCache* e = findElementByObject(elements_, objects.item(i)))
            e->setStartTransform(e->elementTransform());
    }
}

// Each group is re-centred before its start is recorded, since centring changes the node's live
// transform. Only the group elements get a new start; the members' starts stay.
void AnimTrackSegment::rebaseGroups(const SceneItemList& nodes)
{
    needsRecompute_ = true;
    reparentElements(elements_, groups_);
    for (int i = 0; i < nodes.count(); ++i) {
        if (AnimGroup* g = findGroupByNode(groups_, nodes.item(i)))
            g->centerOnMembers(true);
        if (AnimElementCache* e = findElementByGroup(elements_, nodes.item(i)))
            e->setStartTransform(e->elementTransform());
    }
}

int AnimTrackSegment::centerAllGroups()
{
    for (int i = 0; i < groups_.count(); ++i)
        groups_.item(i)->centerOnMembers(false);
    return 0;
}

// Appends one pivot per sample to each selected element. A transition takes an extra sample on
// either side of its frames, so 30 frames give 32 points; a pose gives one per frame. Paths are
// emptied only where clear says so, and elsewhere the new points follow the old ones.
bool AnimTrackSegment::computePathPoints(const std::vector<bool>& selected, const std::vector<bool>& clear,
                                         AnimTrackSegment* previous, AnimTrackSegment* next)
{
    const int count = elements_.count();
    // A flag list shorter than the element list reads as false beyond its end.
    auto flag = [](const std::vector<bool>& flags, int i) {
        return i < static_cast<int>(flags.size()) && flags[i];
    };
    for (int i = 0; i < count; ++i) {
        if (flag(clear, i))
            elements_.item(i)->clearPathPoints();
    }
    BusyCursor busy(true);
    const long long frames = frameCount_ > 0 ? frameCount_ : 0;
    // The product is formed in 64 bits so that long segments cannot overflow it. Escape is polled
    // only for larger jobs: 5 elements over 400 frames give 2000 and are not checked, 401 frames
    // give 2005 and are.
    const bool check = static_cast<long long>(count) * frames > 2000;
    auto cancelled = [&](long long n) {
        // The key is looked at only when the sample number is a multiple of 100, to keep polling
        // cheap. Cancelling empties the paths of all elements, selected or not, so no half-built
        // path remains.
        if (check && n % 100 == 0 && IsEscapeKeyDown()) {
            clearPathPoints();
            return true;
        }
        busy.step(1);
        return false;
    };
    if (segmentType() == 1) {
        // s = -1 is the sample before the first frame and s = frames the one after the last. For
        // the frames between, the segment is applied once and all selected elements are read from
        // that state.
        for (long long s = -1; s <= frames; ++s) {
            if (s >= 0 && s < frames)
                apply(static_cast<double>(frameStart_ + s), false);
            for (int q = 0; q < count; ++q) {
                if (!flag(selected, q))
                    continue;
                if (cancelled(count * s + q))
                    return false;
                AnimElementCache* e = elements_.item(q);
                // The outer samples are applied per element because the kinds need different scene
                // states: a group element is read from this segment, the others from the
                // neighbouring one. Without a neighbour the scene is read as it stands.
                if (s == -1) {
                    if (e->isGroupElement())
                        apply(frameStart_, false);
                    else if (previous)
                        previous->apply(previous->frameEnd(), false);
                } else if (s == frames) {
                    if (e->isGroupElement())
                        apply(static_cast<double>(frameEnd()) + static_cast<double>(frames), false);
                    else if (next)
                        next->apply(next->frameStart(), false);
                }
                SceneNode* item = e->cameraItem();
                if (!item)
                    item = e->groupItem();
                if (!item)
                    item = e->objectItem();
                e->appendPathPoint(item ? PivotOf(item->transform()) : Vector3(0, 0, 0));
            }
        }
        // Sampling left the scene in another state, so it is put back to the segment's first
        // frame.
        apply(frameStart_, false);
    } else if (AnimPose* pose = dynamic_cast<AnimPose*>(this)) {
        for (int q = 0; q < count; ++q) {
            if (!flag(selected, q))
                continue;
            for (long long s = 0; s < frames; ++s) {
                if (cancelled(frames * q + s))
                    return false;
                AnimElementCache* e = elements_.item(q);
                // A pose can evaluate an element at a frame directly, so the scene is not applied
                // for each sample and the elements can be handled one after another.
                Transform t = pose->elementTransformAt(static_cast<double>(frameStart_ + s), e, q, false, false);
                e->appendPathPoint(PivotOf(t));
            }
        }
    }
    return true;
}

// Borrows the live scene: the nodes are moved to their start or end transforms, measured, and put
// back. Objects without an element here are saved and restored but take no part in the centre.
Vector3 AnimTrackSegment::elementsCenterAt(Vector3* out, const SceneItemList& objects, bool atEnd)
{
    struct Saved {
        SceneNode* node;
        std::string parent;
        Transform transform;
    };
    std::vector<Saved> saved;
    SceneItemList placed(0, 10);
    for (int i = 0; i < objects.count(); ++i) {
        SceneItem* item = objects.item(i);
        if (!item || !item->isPlaceable())
            continue;
        SceneNode* node = static_cast<SceneNode*>(item);
        SceneNode* parent = node->parent();
        saved.push_back({node, parent ? parent->name() : "", node->transform()});
        if (AnimElementCache* e = findElementByObject(elements_, node)) {
            const Transform* last = e->lastPoseTransform();
            // At the end the last pose's transform is used; an element that has none is taken at
            // its start.
            node->transform() = atEnd ? (last ? *last : e->startTransform()) : e->startTransform();
            placed.append(node);
        }
    }
    Vector3 c = ItemsBoundsCenter(placed, nullptr);
    // The parent is restored before the transform, so the saved transform is what remains even if
    // changing the parent altered it. A node whose parent has not changed skips the first step.
    for (const Saved& s : saved) {
        if (!s.parent.empty() && s.node->parent() && s.parent != s.node->parent()->name() &&
            s.node->acceptsParent(s.parent.c_str()))
            s.node->setParent(s.parent.c_str());
        s.node->transform() = s.transform;
    }
    if (out)
        *out = c;
    return c;
}

// Leaves the scene applied at this segment's first or last frame, or at the neighbour's first
// frame when that was needed; it does not restore it. The element may come from another segment,
// so its counterpart here is looked up by group node first, then by object.
Transform AnimTrackSegment::elementStateTransform(Transform* out, AnimElementCache* element, bool atEnd,
                                                  AnimTrackSegment* neighbour)
{
    Transform result("trs", "xyz");
    SceneItemList children(0, 10);
    // The object's parent and the node's children are noted before apply, so that the parent
    // afterwards can be compared with the one the caller had.
    SceneNode* object = element->objectItem();
    SceneNode* parent = object ? object->parent() : nullptr;
    SceneNode* node = element->groupItem();
    if (node)
        ChildObjects(node, &children);
    apply(atEnd ? frameEnd() : frameStart_, false);
    AnimElementCache* match = node ? findElementByGroup(elements_, node) : nullptr;
    if (!match && object)
        match = findElementByObject(elements_, object);
    if (match) {
        const Transform* last = match->lastPoseTransform();
        result = atEnd ? (last ? *last : match->startTransform()) : match->firstPoseTransform();
        SceneNode* o = match->objectItem();
        // When applying this segment left the object under a different parent, the result would be
        // relative to the wrong node. The object is given the transform, the neighbour is applied
        // so the scene stands as at its first frame, and the object is moved under its former
        // parent; the transform read back is then relative to that parent.
        if (o && o->parent() != parent && parent) {
            o->transform() = result;
            if (neighbour)
                neighbour->apply(neighbour->frameStart(), false);
            ParentToNode(o, parent);
            result = o->transform();
        }
    } else if (node) {
        // No group element here matches, so the state is derived from the centre of the node's
        // child objects. At the end it becomes the origin; at the start the translation makes up
        // the difference to the element's own origin: centre x 10 and origin x 4 give a
        // translation of 6, and the pivot is again 10.
        Vector3 c = elementsCenterAt(nullptr, children, atEnd);
        if (atEnd)
            result.setOrigin(c);
        else
            result.setTranslate(c - element->startTransform().origin());
    }
    if (out)
        *out = result;
    return result;
}
