/*
 * Builds scene items and the node tree on top of them. Links between items are names held in the
 * scene's registry, so parent and child pointers are resolved afresh at each use and can come back
 * null. A node is linked from both sides, by its own parent reference and by an entry in the
 * parent's child list, and the re-parenting code changes the two together. World matrices are
 * recomputed up the parent chain on request, and re-parenting uses them to keep a node in place.
 * When a project is read, the keyword handlers fill an item line by line; write produces the
 * matching lines.
 */
#include "scene/SceneItem.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/qrString.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

namespace {

// Capacity of the name tokens that the keyword handlers read.
constexpr int kNameTokenCapacity = 256;

// Into a buffer of 256 characters.
void CopyName(char* out, const char* name)
{
    CopyTextBounded(out, name, 256);
}

// Guards the casts from SceneItem to SceneNode: a name may be bound to a material or a profile,
// which has no node part.
bool IsNodeKind(int kind)
{
    return kind == kItemObject || kind == kItemLight || kind == kItemCamera || kind == kItemGroup ||
           kind == kItemRoot;
}

// The name a copy takes in its new scene (see SceneItem's copy constructor).
const char* CopyTargetName(SceneX* owner, SceneItem* source, int copyMode)
{
    // The static buffer lets the result outlive the call inside a constructor's initialiser list.
    // The next call overwrites it, so the text has to be used at once.
    static char buffer[256];
    CopyName(buffer, source->name());
    // Modes 0 and 4 keep the source's name even when it is taken; the copy constructor then
    // decides whether to file the copy.
    if (copyMode == 0 || copyMode == 4)
        return buffer;
    // An entry without an object is only a name that something refers to, so the copy may take it
    // as it is.
    RegistryEntry* entry = owner->nameRegistry()->find(buffer);
    if (entry && entry->object)
        owner->makeUniqueName(buffer);
    return buffer;
}

}  // namespace

// ---- SceneItem ------------------------------------------------------------------------------

SceneItem::SceneItem(SceneX* owner, int kind, const char* name)
    : name_(owner->nameRegistry(), name ? name : "", this),
      owner_(owner),
      kind_(kind),
      marked_(0),
      builtIn_(0),
      saved_(1)
{
    owner->addItem(this, kind);
}

SceneItem::SceneItem(SceneX* owner, int, SceneItem* source, int copyMode)
    : name_(owner->nameRegistry(), CopyTargetName(owner, source, copyMode), nullptr),
      owner_(owner),
      kind_(source->kind_),
      marked_(0),
      builtIn_(0),
      saved_(source->saved_)
{
    // The name reference was made with a null object, so the entry can still show who held the
    // name before. That has to be read before the entry is bound to the copy.
    RegistryEntry* entry = name_.resolve();
    bool taken = entry && entry->object != nullptr;
    if (entry)
        entry->object = this;
    // In modes 0 and 4 a copy whose name was taken gets the binding, so references by name now
    // lead to it, but it is not filed in the owner's list.
    if ((copyMode != 0 && copyMode != 4) || !taken)
        owner->addItem(this, kind_);
}

SceneItem::~SceneItem()
{
    // Uses the kind_ field because the virtual kind() can no longer reach the derived class at
    // this point of the destruction.
    owner_->removeItem(this, kind_);
    RegistryEntry* entry = name_.resolve();
    // Another item may have taken the name over since; its binding must survive this deletion.
    if (entry && entry->object == this)
        entry->object = nullptr;
}

int SceneItem::write(SceneStream* stream)
{
    writeQuotedLine(stream, "name", name());
    return 0;
}

void SceneItem::sanitizeName(char* text)
{
    // Read as unsigned char so that bytes from 128 up compare as large values and not as negative
    // ones. Each byte is replaced singly: a two-byte UTF-8 letter becomes "__".
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        if (*p < 32 || *p >= 127 || *p == '\\' || *p == '"')
            *p = '_';
    }
}

void SceneItem::setName(const char* text)
{
    char buffer[256];
    // The text is cleaned in a local copy, so the caller's string stays as it was and the
    // comparison below sees the name in the form that would be stored.
    CopyName(buffer, text);
    sanitizeName(buffer);
    if (strcmp(buffer, name()) == 0)
        return;
    // Renames the entry itself and not just this item's reference, which is what lets the
    // references held by other items follow.
    owner_->nameRegistry()->rename(name_.resolve(), buffer);
}

bool SceneItem::isSelected()
{
    return owner_->inSelection(this);
}

bool SceneItem::isFirstSelected()
{
    // The count is tested first so that selectedItem(0) is not asked of an empty selection.
    return owner_->selectionCount() > 0 && owner_->selectedItem(0) == this;
}

bool SceneItem::isPlaceable()
{
    // The root is a node too, but is left out here.
    return kind_ == kItemObject || kind_ == kItemLight || kind_ == kItemCamera || kind_ == kItemGroup;
}

const char* ItemKindWord(int kind)
{
    switch (kind) {
    case kItemObject: return "object";
    case kItemObjectStyle: return "object style";
    case kItemLight: return "light";
    case kItemCamera: return "camera";
    case kItemGroup: return "group";
    case kItemImageMap: return "image map";
    case kItemImageFile: return "image file";
    case kItemMaterial: return "material";
    case kItemProfile: return "profile";
    case kItemRoot: return "root";
    case kItemAnimGlobals: return "animation globals";
    case kItemTrack: return "track";
    case kItemTextBlock: return "text block";
    case kItemGradient: return "gradient";
    default: return "item";
    }
}

void ReportNameClash(SceneItem* holder, SceneItem* incoming, const char* newName)
{
    // The holder's name is printed for both items, since the clash means that they have the same
    // one.
    std::printf("DIMENSIATOR: the %s '%s' is renamed '%s': the %s '%s' has that name\n",
                ItemKindWord(incoming->kind()), holder->name(), newName, ItemKindWord(holder->kind()),
                holder->name());
}

// The "name" line of an item's block.  Names are one registry per scene, so
// a name that an item of another kind already holds would be taken over, and
// whatever refers to that item by name would find this one (a material named
// like an object would render as no material).  The incoming item is renamed
// instead, as a merge renames it, and the console says so.
static int ItemNameHandler(SceneStream* stream, SceneRecord* record)
{
    char token[kNameTokenCapacity];
    if (stream->readToken(token, kNameTokenCapacity) != 0)
        return -1;
    SceneItem* item = static_cast<SceneItem*>(record);
    char name[256];
    CopyName(name, token);
    // Sanitised before the lookup, so that the clash is looked for under the spelling that setName
    // will store.
    SceneItem::sanitizeName(name);
    RegistryEntry* entry = item->owner()->nameRegistry()->find(name);
    SceneItem* holder = entry ? static_cast<SceneItem*>(entry->object) : nullptr;
    // Only a holder of another kind forces a new name. With a holder of the same kind, or with the
    // item itself, the name is used as read.
    if (holder && holder != item && holder->kind() != item->kind()) {
        item->owner()->makeUniqueName(name);
        ReportNameClash(holder, item, name);
    }
    item->setName(name);
    return 0;
}

void SceneItem::registerKeywords()
{
    registerKeyword("name", ItemNameHandler);
}

// ---- SceneNode ------------------------------------------------------------------------------

// Every node but the root starts as a child of the scene's root.
void SceneNode::attachToRoot(SceneX* owner, int kind)
{
    // The root has to exist under the name "root" before any other node is made; otherwise
    // setParentRef throws SceneParentError out of the constructor.
    if (kind != kItemRoot) {
        NameRef root(owner->nameRegistry(), "root", nullptr);
        setParentRef(root);
    }
}

SceneNode::SceneNode(SceneX* owner, int kind, const char* name)
    : SceneItem(owner, kind, name),
      transform_("trs", "xyz"),
      world_(Matrix4::identity()),
      parent_("unnamed", nullptr),
      children_(0, 10),
      flags_(0)
{
    attachToRoot(owner, kind);
}

SceneNode::SceneNode(SceneX* owner, int kind, const char* name, SceneNode* source)
    : SceneItem(owner, kind, name),
      transform_(source->transform_),
      world_(Matrix4::identity()),
      parent_("unnamed", nullptr),
      children_(0, 10),
      flags_(source->flags_)
{
    attachToRoot(owner, kind);
}

SceneNode::SceneNode(SceneX* owner, int kind, SceneNode* source, int copyMode)
    : SceneItem(owner, kind, source, copyMode),
      transform_(source->transform_),
      world_(Matrix4::identity()),
      parent_("unnamed", nullptr),
      children_(0, 10),
      flags_(source->flags_)
{
    attachToRoot(owner, kind);
}

SceneNode::~SceneNode()
{
    // Runs before the SceneItem destructor unbinds the name, so the children still resolve this
    // node as their parent. That lets setParentRef work out their world placement and take them
    // off this list.
    SceneNode* up = parent();
    if (up == this)
        up = nullptr;  // a name taken over by this node: no parent to give the children
    if (up) {
        // Each successful setParentRef shortens this very list, hence the walk from the end and
        // the second look at the count.
        for (int i = children_.count() - 1; i >= 0; --i) {
            if (i >= children_.count())
                continue;
            SceneNode* c = child(i);
            if (!c)
                continue;
            try {
                c->setParentRef(up->nameRef());
            } catch (...) {
                // The parent is alive and is no descendant of the child: cannot happen.
            }
        }
        // Done last: until here the node is still hung in the tree, and the children's placement
        // was computed through it.
        up->removeChild(name_);
    }
}

SceneNode* SceneNode::resolveNode(const NameRef& ref)
{
    // Three tests come before the cast: the reference belongs to this scene's registry, its name
    // is bound to an item of this scene, and that item is a node. A parent name now held by a
    // material therefore gives null.
    if (ref.registry() != owner_->nameRegistry())
        return nullptr;
    SceneItem* item = static_cast<SceneItem*>(ref.object());
    if (!item || item->owner() != owner_ || !IsNodeKind(item->itemKind()))
        return nullptr;
    return static_cast<SceneNode*>(item);
}

SceneNode* SceneNode::parent()
{
    return resolveNode(parent_);
}

SceneNode* SceneNode::child(int i)
{
    return resolveNode(children_.item(i));
}

void SceneNode::addChild(const NameRef& ref)
{
    // Changes only this side of the link; the caller sets the child's own parent reference, as
    // joinParent does.
    children_.append(ref);
}

void SceneNode::addChildByName(const char* name)
{
    NameRef ref(owner_->nameRegistry(), name, nullptr);
    children_.append(ref);
}

void SceneNode::removeChild(const NameRef& ref)
{
    // A reference occurs once in the list; searching from the end keeps the
    // deletion of many children (last to first) linear.
    for (int i = children_.count() - 1; i >= 0; --i) {
        if (children_.item(i) == ref) {
            children_.removeRange(i, 1, false);
            // The slot past the count still holds the reference: let it go.
            children_.item(children_.count()) = NameRef();
            return;
        }
    }
}

bool SceneNode::isSelfOrAncestorOf(SceneNode* node)
{
    if (!node)
        return false;
    if (node == this)
        return true;
    // A node without children can only be its own ancestor, which was ruled out above. This makes
    // the test cheap for leaves and for nodes under construction.
    if (children_.count() == 0)
        return false;
    // Walk up from node and down through this node's subtree in turns, so that
    // the cost is bounded by the shorter of the two walks.
    // Both walks are bounded by the number of nodes, so that names bent into
    // a loop cannot make them run forever; a walk that reaches the bound
    // counts as meeting the other.
    int limit = owner_->nodeCount() + 1;
    // The queue holds the subtree breadth first, with head as the next node to visit. Children
    // whose names resolve to nothing are left out.
    qrqrArray<SceneNode*> queue(0, 16);
    for (int i = 0; i < children_.count(); ++i) {
        SceneNode* c = child(i);
        if (c)
            queue.append(c);
    }
    int head = 0;
    SceneNode* up = node;
    for (int steps = 0;; ++steps) {
        // Answering true at the bound makes acceptsParentRef refuse the new parent, so a damaged
        // tree is not changed further. With 3 nodes the limit is 4, and the walk gives up when
        // steps reaches 5.
        if (steps > limit || queue.count() > limit)
            return true;
        up = up->parent();
        // The upward walk passed the top without meeting this node. Asking whether a group
        // contains a root that has no parent ends here in the first turn, with none of the group's
        // subtree visited.
        if (!up)
            return false;
        if (up == this)
            return true;
        // The whole subtree has been seen without finding node, however long the way up still is.
        if (head >= queue.count())
            return false;
        SceneNode* down = queue.item(head++);
        if (down == node)
            return true;
        for (int i = 0; i < down->children_.count(); ++i) {
            SceneNode* c = down->child(i);
            if (c)
                queue.append(c);
        }
    }
}

bool SceneNode::acceptsParentRef(const NameRef& ref)
{
    SceneNode* newParent = resolveNode(ref);
    return newParent && !isSelfOrAncestorOf(newParent);
}

bool SceneNode::acceptsParent(const char* name)
{
    NameRef ref(owner_->nameRegistry(), name ? name : "", nullptr);
    return acceptsParentRef(ref);
}

void SceneNode::setParentRef(const NameRef& ref)
{
    // Tested before anything is touched, so that a throw leaves both lists and the parent
    // reference as they were.
    if (!acceptsParentRef(ref)) {
        SceneParentError error;
        CopyName(error.name, ref.name());
        throw error;
    }
    SceneNode* newParent = resolveNode(ref);
    SceneNode* oldParent = parent();
    // The world placement has to be taken while parent_ still names the old parent; joinParent
    // overwrites it.
    const Matrix4 world = oldParent ? worldMatrix() : Matrix4::identity();
    if (oldParent)
        oldParent->removeChild(name_);
    // Naming the current parent again is accepted too: the node leaves the list and comes back as
    // its last child.
    joinParent(ref, newParent, oldParent, world);
}

void SceneNode::joinParent(const NameRef& ref, SceneNode* newParent, SceneNode* oldParent, const Matrix4& world)
{
    newParent->addChild(name_);
    parent_ = ref;
    // Without an old parent there is no placement to keep, so the transform's values simply become
    // local to the new parent.
    if (!oldParent)
        return;
    // World is local times parent world, so local is world times the inverse of the parent's
    // world. A node at world x = 5 put under an unrotated, unscaled parent at x = 3 gets the local
    // x = 2.
    Matrix4 local = Matrix4Multiply(world, newParent->worldMatrix().inverse());
    Matrix4 current = transform_.matrix();
    // Differences within rounding leave the transform alone, so that repeated re-parenting does
    // not make its stored values drift.
    if (Matrix4RotationDistance(local, current) > 0.0001 ||
        Vector3::distance(local.translation(), current.translation()) > 0.001) {
        transform_.setMatrix(local);
    }
}

void SceneNode::adoptNodes(const qrqrArray<SceneNode*>& nodes)
{
    const NameRef ref = name_;
    // Each node once, in the order of its last mention.
    std::unordered_map<SceneNode*, int> lastMention;
    // Later mentions overwrite earlier ones: for A, B, A the map ends with A at 2 and B at 1, and
    // the order below becomes B, A.
    for (int i = 0; i < nodes.count(); ++i)
        if (nodes.item(i))
            lastMention[nodes.item(i)] = i;
    std::vector<SceneNode*> order;
    order.reserve(lastMention.size());
    for (int i = 0; i < nodes.count(); ++i)
        if (nodes.item(i) && lastMention[nodes.item(i)] == i)
            order.push_back(nodes.item(i));
    // All nodes are tested before the first one moves. None of those accepted is an ancestor of
    // this node, so moving one cannot make another unacceptable.
    for (SceneNode* node : order) {
        if (!node->acceptsParentRef(ref)) {
            SceneParentError error;
            CopyName(error.name, ref.name());
            throw error;
        }
    }
    // Each old parent's list loses its leaving children in one pass (the last reference of each,
    // as removeChild takes it); the nodes still name their old parents, so that each is placed
    // from where it stood.
    std::unordered_map<SceneNode*, std::unordered_set<const RegistryEntry*>> leaving;
    // Registry entries are collected rather than strings. This node may itself be an old parent;
    // such a child is taken out here and appended again below.
    for (SceneNode* node : order)
        if (SceneNode* old = node->parent())
            leaving[old].insert(node->name_.resolve());
    for (auto& parentAndNames : leaving) {
        qrqrArray<NameRef>& list = parentAndNames.first->children_;
        std::unordered_set<const RegistryEntry*>& names = parentAndNames.second;
        const int n = list.count();
        std::vector<char> drop(static_cast<std::size_t>(n), 0);
        // A name is erased once found, so only its last reference is dropped, and the scan stops
        // when all the leaving names have been met.
        for (int i = n - 1; i >= 0 && !names.empty(); --i) {
            const auto found = names.find(list.item(i).resolve());
            if (found != names.end()) {
                drop[static_cast<std::size_t>(i)] = 1;
                names.erase(found);
            }
        }
        // Closes the gaps in order. From A, B, C, D with B and D leaving, C moves to slot 1, kept
        // ends at 2, and slots 2 and 3 are cleared.
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            if (drop[static_cast<std::size_t>(i)])
                continue;
            if (kept != i)
                list.item(kept) = list.item(i);
            ++kept;
        }
        // The slots past the count let their references go.
        for (int i = kept; i < n; ++i)
            list.item(i) = NameRef();
        list.setCount(kept);
    }
    for (SceneNode* node : order) {
        SceneNode* oldParent = node->parent();
        // The node is off its old parent's list but its parent reference still names that parent,
        // so this gives the placement it had before.
        const Matrix4 world = oldParent ? node->worldMatrix() : Matrix4::identity();
        node->joinParent(ref, this, oldParent, world);
    }
}

void SceneNode::setParent(const char* name)
{
    NameRef ref(owner_->nameRegistry(), name ? name : "", nullptr);
    setParentRef(ref);
}

int SceneNode::attachKeepingTransform(SceneNode* newParent)
{
    if (!newParent || newParent->owner() != owner_)
        return -1;
    SceneNode* oldParent = parent();
    // Already in place counts as success and keeps the position in the list, unlike setParentRef,
    // which moves the node to the end.
    if (newParent == oldParent)
        return 0;
    if (isSelfOrAncestorOf(newParent))
        return -1;
    if (oldParent)
        oldParent->removeChild(name_);
    newParent->addChild(name_);
    // No world matrix is involved: the local values stay, so the node may stand elsewhere in the
    // world afterwards.
    parent_ = newParent->nameRef();
    return 0;
}

void SceneNode::setFlags(int on, int bits)
{
    // Touches only the given bits. With flags 3, setFlags(0, 1) leaves 2, so enabling a node does
    // not show one that the animation hides.
    if (on)
        flags_ |= bits;
    else
        flags_ &= ~bits;
}

void SceneNode::copyTransformFrom(SceneNode* node)
{
    flags_ = node->flags_;
    transform_ = node->transform_;
}

void SceneNode::updateWorldMatrix()
{
    // The chain from this node up to the top, walked without recursion so that
    // a long chain of groups cannot exhaust the stack.
    SceneNode* local[64];
    qrqrArray<SceneNode*> more(0, 64);
    int count = 0;
    int limit = owner_->nodeCount();
    // The count is bounded by the number of nodes, so parent names bent into a loop still end the
    // walk.
    for (SceneNode* n = this; n && count <= limit; n = n->parent()) {
        if (count < 64)
            local[count] = n;
        else
            more.append(n);
        ++count;
    }
    auto at = [&](int i) { return i < 64 ? local[i] : more.item(i - 64); };
    SceneNode* top = at(count - 1);
    top->world_ = top->transform_.matrix();
    top->worldMatrixChanged();
    // Goes from the top down because each node needs its parent's finished matrix. For leaf,
    // group, root, the root is at index 2 and done above, then the group, then the leaf. Each node
    // on the chain is notified, not just the one asked for.
    for (int i = count - 2; i >= 0; --i) {
        SceneNode* n = at(i);
        n->world_ = Matrix4Multiply(n->transform_.matrix(), at(i + 1)->world_);
        n->worldMatrixChanged();
    }
}

Matrix4 SceneNode::worldMatrix()
{
    // The stored matrix is not refreshed when an ancestor moves, so it is recomputed at each
    // request.
    updateWorldMatrix();
    return world_;
}

void SceneNode::worldTransform(Transform* out)
{
    *out = transform_;
    // The matrix is set after the copy, so that it replaces the local one that came with the
    // transform.
    out->setMatrix(worldMatrix());
}

void SceneNode::localBounds(Box3* out, int)
{
    out->set(Vector3(0, 0, 0), Vector3(0, 0, 0));
}

void SceneNode::worldBounds(Box3* out)
{
    Box3 box;
    localBounds(&box, 0);
    Matrix4 world = worldMatrix();
    Vector3 corners[8];
    box.corners(corners);
    // Starts empty so that the first corner defines the box. The result is aligned to the world
    // axes and can exceed the turned local box: x and y from -1 to 1, turned 45 degrees about z,
    // reach about 1.414.
    out->setEmpty();
    for (int i = 0; i < 8; ++i)
        out->extendByPoint(world.transformPoint(corners[i]));
}

bool SceneNode::hitTestSegment(const Vector3& start, const Vector3& end)
{
    // Both ends go into local space, where the box is aligned to the axes. Fractions along the
    // segment mean the same in both spaces.
    Matrix4 inverse = worldMatrix().inverse();
    Vector3 a = inverse.transformPoint(start);
    Vector3 b = inverse.transformPoint(end);
    Box3 box;
    localBounds(&box, 0);
    const Interval* axes[3] = {&box.x, &box.y, &box.z};
    // t0 and t1 bound the part of the segment that is inside all axis ranges tested so far, as
    // fractions of its length.
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 3; ++i) {
        double from = a.component(i);
        double d = b.component(i) - from;
        double lo = axes[i]->min;
        double hi = axes[i]->max;
        // An axis running from 0 to 10 against a range of 2 to 4 gives the fractions 0.2 and 0.4.
        // They come out swapped when the segment runs the other way, so they are put in order.
        if (d != 0.0) {
            double ta = (lo - from) / d;
            double tb = (hi - from) / d;
            if (ta > tb) {
                double t = ta;
                ta = tb;
                tb = t;
            }
            if (ta > t0)
                t0 = ta;
            if (tb < t1)
                t1 = tb;
            // The comparison is strict, so a segment that only touches the box still counts as a
            // hit.
            if (t0 > t1)
                return false;
        } else if (from < lo || from > hi) {
            // No movement along this axis: the segment misses unless it lies within the range, and
            // dividing by d is not possible.
            return false;
        }
    }
    return true;
}

int SceneNode::centreOriginOnChildren(int flag)
{
    if (children_.count() == 0)
        return -1;
    Box3 box;
    box.setEmpty();
    for (int i = 0; i < children_.count(); ++i) {
        SceneNode* c = child(i);
        if (!c)
            continue;
        Box3 childBox;
        c->worldBounds(&childBox);
        box.extend(childBox);
    }
    // Flattened while the box is still in world coordinates, so this is the world's z = 0.
    if (flag)
        box.z.set(0.0, 0.0);
    // The children's bounds are in world space but the origin is local to the node, hence the
    // inverse.
    Vector3 centre = worldMatrix().inverse().transformPoint(box.center());
    // Saved before the origin changes and put back after it: moving the pivot alone would alter
    // the matrix and carry the children along.
    Matrix4 previous = transform_.matrix();
    transform_.setOrigin(centre);
    transform_.setMatrix(previous);
    return 0;
}

int SceneNode::write(SceneStream* stream)
{
    SceneItem::write(stream);
    stream->formatLine("enabled %d\n", isEnabled() ? 1 : 0);
    stream->writeLine();
    // A value that would print as "-0.000000" is written as 0.
    auto plain = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; };
    auto writeVector = [stream, plain](const char* keyword, const Vector3& v) {
        stream->formatLine("%s %lf %lf %lf\n", keyword, plain(v.x), plain(v.y), plain(v.z));
        stream->writeLine();
    };
    writeVector("translate", transform_.translate());
    writeVector("rotate", transform_.rotate());
    writeVector("scale", transform_.scale());
    writeVector("origin", transform_.origin());
    // The parent goes out by name, so the reader can only link it when a node of that name already
    // exists.
    writeQuotedLine(stream, "parent", parent_.name());
    return 0;
}

namespace {

int ReadVector(SceneStream* stream, Vector3* out)
{
    double v[3];
    // On failure the output is left untouched, so the handlers never set a transform part from an
    // incomplete line.
    if (stream->readDouble3(v) != 0)
        return -1;
    *out = Vector3(v[0], v[1], v[2]);
    return 0;
}

// The keywords that read one transform part; Set names the part's setter.
template <void (Transform::*Set)(const Vector3&)>
int NodeTransformPart(SceneStream* stream, SceneRecord* record)
{
    Vector3 v;
    if (ReadVector(stream, &v) != 0)
        return -1;
    (static_cast<SceneNode*>(record)->transform().*Set)(v);
    return 0;
}

int NodeEnabled(SceneStream* stream, SceneRecord* record)
{
    int value = 0;
    if (stream->readInt(&value) != 0)
        return -1;
    // The keyword and the flag have opposite senses: "enabled 0" sets kNodeDisabled and any other
    // number clears it.
    static_cast<SceneNode*>(record)->setFlags(value == 0, kNodeDisabled);
    return 0;
}

}  // namespace

// The "parent" keyword: the file holds local values, so the transform stays as read.
static int SceneNodeParentHandler(SceneStream* stream, SceneRecord* record)
{
    char token[kNameTokenCapacity];
    if (stream->readToken(token, kNameTokenCapacity) != 0)
        return -1;
    SceneNode* node = static_cast<SceneNode*>(record);
    RegistryEntry* entry = node->owner()->nameRegistry()->find(token);
    SceneItem* item = entry ? static_cast<SceneItem*>(entry->object) : nullptr;
    // The name must already be bound to a node, so a parent has to be read before its children.
    // The kind test also covers the cast below.
    if (!item || !IsNodeKind(item->itemKind()))
        return -1;
    return node->attachKeepingTransform(static_cast<SceneNode*>(item));
}

void SceneNode::registerKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("translate", NodeTransformPart<&Transform::setTranslate>);
    registerKeyword("rotate", NodeTransformPart<&Transform::setRotate>);
    registerKeyword("scale", NodeTransformPart<&Transform::setScale>);
    registerKeyword("origin", NodeTransformPart<&Transform::setOrigin>);
    registerKeyword("parent", SceneNodeParentHandler);
    registerKeyword("enabled", NodeEnabled);
}

// ---- Root -----------------------------------------------------------------------------------

static int RootNameHandler(SceneStream* stream, SceneRecord* record)
{
    char token[kNameTokenCapacity];
    if (stream->readToken(token, kNameTokenCapacity) != 0)
        return -1;
    // The root's name line carries the scene's name. The node itself is not renamed, as
    // attachToRoot looks it up as "root".
    static_cast<Root*>(record)->owner()->setName(token);
    return 0;
}

Root::Root(SceneX* owner, const char* name) : SceneNode(owner, kItemRoot, name)
{
    SceneNode::registerKeywords();
    // Comes after the node keywords, which also register "name", so that the root's own handler is
    // the one in effect.
    registerKeyword("name", RootNameHandler);
}

Root::~Root()
{
}

Registry* Root::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// ---- Group ----------------------------------------------------------------------------------

static int GroupEndHandler(SceneStream* stream, SceneRecord*)
{
    char token[64];
    // The word after "end" has to match the block. With any other word the command stack stays as
    // it is and the handler answers -1.
    if (stream->readToken(token, sizeof token) != 0 || strcmp(token, "Group") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

Group::Group(SceneX* owner, const char* name) : SceneNode(owner, kItemGroup, name)
{
    // Done in this constructor and not in SceneNode's, where the virtual keywordTable() would not
    // yet reach the Group version.
    RegisterKeywordsOnce(this, &Group::registerGroupKeywords);
}

Group::Group(SceneX* owner, const char* name, Group* source) : SceneNode(owner, kItemGroup, name, source)
{
    RegisterKeywordsOnce(this, &Group::registerGroupKeywords);
}

Group::Group(SceneX* owner, Group* source, int copyMode) : SceneNode(owner, kItemGroup, source, copyMode)
{
    RegisterKeywordsOnce(this, &Group::registerGroupKeywords);
}

Group::~Group()
{
}

void Group::registerGroupKeywords()
{
    SceneNode::registerKeywords();
    registerKeyword("end", GroupEndHandler);
}

Registry* Group::keywordTable()
{
    // One table serves all groups, made at the first call, so its handlers take the item from
    // their record argument and not from the table.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// ---- Queries --------------------------------------------------------------------------------

bool isTextObject(SceneItem* item)
{
    // The type tag is tested before the profile is asked for; an object without a face profile
    // counts as no text.
    if (!item || strcmp(item->typeTag(), "ObjectX") != 0)
        return false;
    SceneItem* face = item->profileItem();
    return face && strcmp(face->typeTag(), "ProfileT") == 0;
}
