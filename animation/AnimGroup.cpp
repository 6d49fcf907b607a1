/*
 * Ties a named group node to an ordered list of member references, moves those members between the
 * node and the scene root, and reads and writes the pair as a keyword block. Node and members are
 * held as name references and resolved to scene items on use, so either may be unbound. Listing
 * and parenting are separate steps: adding members does not move them, and parentMembers or
 * unparentMembers applies the list to the scene. While a block is read, the handlers fill a group
 * whose constructor may have made a provisional node, which the block's own name then replaces.
 */
#include "animation/AnimGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "scene/SceneItem.h"
#include "scene/SceneStream.h"

namespace {

const char kUnnamed[] = "unnamed";

// True when the text is a whole decimal number that fits an int.
bool ParseIndex(const char* text, int* out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The end test refuses trailing characters: "12" gives 12, while "12a" stops at the letter and
    // fails.
    if (*end != 0 || v < -2147483647L || v > 2147483647L)
        return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

bool ParentToNode(SceneNode* node, SceneNode* parent)
{
    // A node already under the parent counts as success, so the result is false here only when one
    // of the pointers is null.
    if (!node || !parent || node->parent() == parent)
        return node && parent;
    // The node is asked before anything changes, so a refusal leaves its old parent in place.
    if (!node->acceptsParentRef(parent->nameRef()))
        return false;
    node->setParentRef(parent->nameRef());
    return true;
}

AnimGroup::AnimGroup(SceneX* owner, const char* name, int groupType)
    : owner_(owner),
      groupObject_(kUnnamed, nullptr),
      members_(0, 10),
      groupType_(0),
      autoGroup_(false),
      placeholderNode_(false)
{
    // Resets the type to 0, which is why the caller's type is stored last.
    registerKeywords();
    const char* wanted = name ? name : "__grp";
    // Must look before FindOrMakeGroupNode runs; afterwards a group of that name would be found
    // and the flag could never become true.
    placeholderNode_ = std::strcmp(wanted, "__grp") == 0 && !owner->findGroup(wanted);
    Group* node = FindOrMakeGroupNode(owner, wanted);
    groupObject_ = node->nameRef();
    groupType_ = groupType;
}

AnimGroup::~AnimGroup()
{
    unparentMembers();
}

// Copies references only. Neither the old members nor the new ones are reparented here, so a
// caller who wants the scene to follow calls unparentMembers before and parentMembers after.
AnimGroup& AnimGroup::operator=(const AnimGroup& source)
{
    if (this == &source)
        return *this;
    const char* name = source.groupObject_.name();
    if (Group* sourceNode = source.groupNode()) {
        // Three cases: the name is known here and the scene is shared, so the reference is copied;
        // it is known in another scene, so a reference to this scene's name is made; it is
        // unknown, so the source's node is cloned.
        RegistryEntry* entry = owner_->nameRegistry()->find(name);
        if (entry && owner_ == source.owner_)
            groupObject_ = source.groupObject_;
        else if (entry)
            groupObject_ = NameRef(owner_->nameRegistry(), name, nullptr);
        else
            groupObject_ = (new Group(owner_, name, sourceNode))->nameRef();
    } else {
        // The source has no node, so only its name is carried over.
        groupObject_ = NameRef(owner_->nameRegistry(), name, nullptr);
    }
    members_.freeAll();
    for (int i = 0; i < source.members_.count(); ++i)
        members_.append(NameRef(owner_->nameRegistry(), source.members_.item(i).name(), nullptr));
    groupType_ = source.groupType_;
    return *this;
}

// Order is ignored: A, B equals B, A. The search goes one way, which with equal counts is enough
// as long as neither list repeats a member. The group type plays no part.
bool AnimGroup::sameGroup(const AnimGroup& other) const
{
    if (!(groupObject_ == other.groupObject_) || members_.count() != other.members_.count())
        return false;
    for (int i = 0; i < members_.count(); ++i) {
        bool found = false;
        for (int j = 0; j < other.members_.count() && !found; ++j)
            found = members_.item(i) == other.members_.item(j);
        if (!found)
            return false;
    }
    return true;
}

void AnimGroup::remapReferences(const SceneItemList& oldObjects, const SceneItemList& newObjects,
                                const qrqrArray<AnimGroup*>& groups, const std::vector<std::string>& newGroupNames)
{
    // Compares against a copy, because the loop overwrites the reference. With A renamed to B and
    // a later entry renaming B to C, the live name would run on to C.
    const NameRef current = groupObject_;
    for (int i = 0; i < groups.count() && i < static_cast<int>(newGroupNames.size()); ++i) {
        AnimGroup* g = groups.item(i);
        if (g && std::strcmp(g->groupObject_.name(), current.name()) == 0)
            groupObject_ = NameRef(owner_->nameRegistry(), newGroupNames[i].c_str(), nullptr);
    }
    for (int m = 0; m < members_.count(); ++m) {
        // Copied for the same reason: when two objects swap names, the second pair must not undo
        // the first.
        const NameRef member = members_.item(m);
        // The lists are paired by position, and entries beyond the shorter one are ignored.
        for (int j = 0; j < oldObjects.count() && j < newObjects.count(); ++j) {
            SceneItem* from = oldObjects.item(j);
            SceneItem* to = newObjects.item(j);
            if (from && to && std::strcmp(from->name(), member.name()) == 0)
                members_.item(m) = NameRef(owner_->nameRegistry(), to->name(), nullptr);
        }
    }
}

// ---- Node and members ---------------------------------------------------------------------

Group* AnimGroup::groupNode() const
{
    SceneItem* item = static_cast<SceneItem*>(groupObject_.object());
    // The kind is tested before the downcast, so a name held by another kind of item counts as no
    // node.
    return item && item->itemKind() == kItemGroup ? static_cast<Group*>(item) : nullptr;
}

Group* AnimGroup::ensureGroupNode()
{
    if (Group* g = groupNode())
        return g;
    Group* g = FindOrMakeGroupNode(owner_, groupObject_.name());
    // Rebinds to the node's own name, which differs from the wanted one when another kind of item
    // already held that.
    groupObject_ = g->nameRef();
    return g;
}

void AnimGroup::setGroupNode(SceneItem* item)
{
    groupObject_ = item ? item->nameRef() : NameRef(kUnnamed, nullptr);
}

SceneNode* AnimGroup::memberObject(int i) const
{
    SceneItem* item = static_cast<SceneItem*>(members_.item(i).object());
    // A member bound to anything but a kItemObject item resolves to null, so contains does not
    // find it and parenting skips it.
    return item && item->itemKind() == kItemObject ? static_cast<SceneNode*>(item) : nullptr;
}

bool AnimGroup::contains(SceneItem* item, int* index) const
{
    // A null item must not reach the comparison, since an unbound member also resolves to null and
    // would match it.
    for (int i = 0; item && i < members_.count(); ++i) {
        if (memberObject(i) == item) {
            if (index)
                *index = i;
            return true;
        }
    }
    if (index)
        *index = -1;
    return false;
}

// The index belongs to the first listed item that is a member, not to the lowest member position.
// An empty list leaves the index untouched.
bool AnimGroup::containsAny(const SceneItemList& items, int* index) const
{
    for (int i = 0; i < items.count(); ++i) {
        if (contains(items.item(i), index))
            return true;
    }
    return false;
}

void AnimGroup::memberObjects(SceneItemList* out) const
{
    out->clear();
    for (int i = 0; i < members_.count(); ++i)
        out->append(memberObject(i));
}

void AnimGroup::setMembers(const SceneItemList& items)
{
    members_.freeAll();
    addMembers(items);
}

// Unlike addMember, this does not look for the item in the list first, so an item passed twice is
// listed twice.
void AnimGroup::addMembers(const SceneItemList& items)
{
    for (int i = 0; i < items.count(); ++i) {
        if (items.item(i))
            members_.append(items.item(i)->nameRef());
    }
}

int AnimGroup::addMember(SceneItem* item)
{
    if (!item || contains(item))
        return -1;
    members_.append(item->nameRef());
    return 0;
}

int AnimGroup::removeMember(SceneItem* item)
{
    int i;
    if (!contains(item, &i))
        return -1;
    members_.removeRange(i, 1, false);
    return 0;
}

void AnimGroup::removeMembers(const SceneItemList& items)
{
    // Runs backwards so that a removal does not shift the positions still to be visited.
    for (int i = members_.count() - 1; i >= 0; --i) {
        SceneNode* member = memberObject(i);
        for (int k = 0; member && k < items.count(); ++k) {
            if (items.item(k) == member) {
                members_.removeRange(i, 1, false);
                // Position i now belongs to another entry, so going on could remove a member that
                // was not asked for.
                break;
            }
        }
    }
}

void AnimGroup::insertMember(SceneItem* item, SceneItem* relative, bool after)
{
    int at;
    if (!item || !contains(relative, &at))
        return;
    // "Before" is expressed as after the preceding position: a relative member at 3 gives 2, one
    // at 0 gives -1.
    members_.insertAfter(item->nameRef(), after ? at : at - 1);
}

void AnimGroup::membersByIndex(SceneX* scene, SceneItemList* out) const
{
    out->clear();
    for (int i = 0; i < members_.count(); ++i) {
        int n;
        // Names that are not numbers, lie out of range or point to an empty slot are skipped, so
        // positions in the output need not match those of the members.
        if (ParseIndex(members_.item(i).name(), &n) && n >= 0 && n < scene->objectCount() && scene->object(n))
            out->append(scene->object(n));
    }
}

void AnimGroup::releaseMembers(const SceneItemList& items)
{
    for (int i = 0; i < items.count(); ++i) {
        SceneItem* item = items.item(i);
        if (!item || !item->isPlaceable())
            continue;
        // The cast relies on the isPlaceable test above. An item that is not a member is still
        // moved to the root; only its removal does nothing.
        ParentToNode(static_cast<SceneNode*>(item), owner_->root());
        removeMember(item);
    }
}

void AnimGroup::parentMembers()
{
    Group* node = groupNode();
    // Without a node the loop does not run. Unbound members and refused moves are passed over, as
    // ParentToNode's answer is not used.
    for (int i = 0; node && i < members_.count(); ++i)
        ParentToNode(memberObject(i), node);
}

void AnimGroup::unparentMembers()
{
    for (int i = 0; i < members_.count(); ++i)
        ParentToNode(memberObject(i), owner_->root());
}

void AnimGroup::centerOnMembers(bool reset)
{
    Group* node = groupNode();
    if (!node)
        return;
    SceneItemList objects(0, 10);
    memberObjects(&objects);
    Vector3 c = ItemsBoundsCenter(objects, nullptr);
    Transform& t = node->transform();
    if (reset) {
        t = Transform("trs", "xyz");
        t.setOrigin(c);
    } else {
        // The origin is kept and the translate makes up the difference: centre x 5 with origin x 1
        // gives 4.
        t.setTranslate(c - t.origin());
    }
}

// ---- Keyword block ------------------------------------------------------------------------

int AnimGroup::write(SceneStream* stream)
{
    writeQuotedLine(stream, "groupName", groupObject_.name());
    writeQuotedLine(stream, "groupType", groupType_ != 0 ? "hard" : "soft");
    stream->formatLine("autoGroup %d\n", autoGroup_ ? 1 : 0);
    stream->writeLine();
    for (int i = 0; i < members_.count(); ++i) {
        const char* name = members_.item(i).name();
        if (stream->referencesByIndex()) {
            // Room enough for any int: the longest, -2147483648, takes 11 characters and the
            // terminator.
            char number[16];
            snprintf(number, sizeof number, "%d", owner_->objectIndex(name));
            writeQuotedLine(stream, "groupObject", number);
        } else {
            writeQuotedLine(stream, "groupObject", name);
        }
    }
    return 0;
}

Registry* AnimGroup::keywordTable()
{
    // One table serves every AnimGroup, so the keywords need registering only once.
    static Registry table(kAnimTableBuckets);
    return &table;
}

// Handlers for the shared table. They receive the base record and downcast it, which holds because
// they are registered only for AnimGroup; being nested, they reach its private fields.
struct AnimGroup::Reader {
    static AnimGroup* G(SceneRecord* r) { return static_cast<AnimGroup*>(r); }

    static int groupName(SceneStream* s, SceneRecord* r)
    {
        char name[256];
        if (animkw::ReadTokenOrFail(s, name, sizeof name) != kSceneOk)
            return kSceneBad;
        AnimGroup* g = G(r);
        Group* node = g->owner_->findGroup(name);
        // Outside indexed mode an unknown name makes no node, and the group keeps the one it has.
        if (!node && s->referencesByIndex())
            node = FindOrMakeGroupNode(g->owner_, name);
        if (node) {
            // Fetched before setGroupNode, which rebinds the reference this lookup goes through.
            Group* placeholder = g->placeholderNode_ ? g->groupNode() : nullptr;
            g->setGroupNode(node);
            // The node made for the group before its name was read goes
            // unless something was put under it.
            if (placeholder && placeholder != node && placeholder->childCount() == 0)
                g->owner_->deleteItem(placeholder);
            g->placeholderNode_ = false;
        }
        return kSceneOk;
    }
    static int groupType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (animkw::ReadTokenOrFail(s, token, sizeof token) != kSceneOk)
            return kSceneBad;
        G(r)->groupType_ = std::strcmp(token, "hard") == 0 ? 1 : 0;
        return kSceneOk;
    }
    static int autoGroup(SceneStream* s, SceneRecord* r)
    {
        int v;
        if (!animkw::ReadInt(s, &v))
            return kSceneBad;
        G(r)->autoGroup_ = v != 0;
        return kSceneOk;
    }
    static int groupObject(SceneStream* s, SceneRecord* r)
    {
        char name[256];
        if (animkw::ReadTokenOrFail(s, name, sizeof name) != kSceneOk)
            return kSceneBad;
        AnimGroup* g = G(r);
        SceneNode* o = g->owner_->findObject(name);
        // An unknown name is skipped without failing the block; indexed mode makes the object
        // instead. The member is only listed here, not parented.
        if (!o && s->referencesByIndex())
            o = FindOrMakeObject(g->owner_, name);
        if (o)
            g->addMember(o);
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimGroup"); }
};

void AnimGroup::registerKeywords()
{
    // Stands before the guard because these fields need their defaults for each new group, while
    // the table is filled once.
    groupType_ = 0;
    autoGroup_ = false;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerKeyword("groupName", Reader::groupName);
    registerKeyword("groupType", Reader::groupType);
    registerKeyword("autoGroup", Reader::autoGroup);
    registerKeyword("groupObject", Reader::groupObject);
    registerKeyword("end", Reader::end);
}
