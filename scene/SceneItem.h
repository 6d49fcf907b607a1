// Scene items and scene nodes, with the root node and groups.
//
// An item has a name that is unique within its scene and belongs to exactly one
// scene, which files it in the list of its kind.  Items refer to each other by
// name only, through counted references into the scene's name registry, so a
// renamed item stays reachable and a deleted one resolves to nothing.
//
// A node is an item with a placement: a Transform, a parent node given by name,
// the names of its children and two visibility flags.  Every node hangs below
// the scene's root node, named "root".
//
// Items are deleted through their own class (the item class table of
// SceneItemClasses.h chooses it by type tag), never through this base.
#pragma once

#include "core/Matrix4.h"
#include "core/Registry.h"
#include "core/Transform.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

class SceneItem;
class SceneX;
class SceneStream;
class ThumbnailMaker;

// Item kinds.
enum {
    kItemObject = 0,
    kItemObjectStyle = 1,
    kItemLight = 2,
    kItemCamera = 3,
    kItemGroup = 4,
    kItemImageMap = 5,
    kItemImageFile = 6,
    kItemMaterial = 7,
    kItemProfile = 8,
    kItemRoot = 9,
    kItemAnimGlobals = 10,
    kItemTrack = 11,
    kItemTextBlock = 14,
    kItemGradient = 15
};

// The word for an item kind in messages ("object", "material", ...).
const char* ItemKindWord(int kind);

// Tells on the console that incoming, an item of another kind than holder,
// came with holder's name and now has newName.
void ReportNameClash(SceneItem* holder, SceneItem* incoming, const char* newName);

// Node flag bits.
enum {
    kNodeDisabled = 1,  // the user switched the node off
    kNodeHiddenByAnimation = 2
};

// Thrown by SceneNode::setParentRef and setParent when the new parent names no
// node of the scene, or is the node itself or one of its descendants; nothing
// has changed then.
struct SceneParentError {
    char name[256];
};

class SceneItem : public SceneRecord {
public:
    // Registers the name in the owner's registry bound to this item (a name that
    // is already there is bound to this item) and files the item in its owner.
    SceneItem(SceneX* owner, int kind, const char* name);
    // Copies an item into another scene.  Copy modes 0 and 4: the item is filed
    // only when no item of the owner is bound to the name; modes 1, 2, 3 and 5:
    // a name that an item of the owner already has is made unique first.
    SceneItem(SceneX* owner, int kind, SceneItem* source, int copyMode);

    // Writes the name line.
    int write(SceneStream* stream) override;
    virtual int kind() = 0;
    virtual void setSaved(bool flag) { saved_ = flag ? 1 : 0; }
    // Marks this item and every item it names.
    virtual void markUsed() = 0;

    // ---- Services of the item classes of other subsystems ------------------------------
    // The defaults answer "nothing"; the classes named override them.
    // ObjectX: its object style and its face profile.
    virtual SceneItem* styleItem() { return nullptr; }
    virtual SceneItem* profileItem() { return nullptr; }
    // Profiles: drop the cached geometry so that it is rebuilt on next use.
    virtual void invalidateProfile() {}
    // ProfileT: its text block, and the character's index in it.
    virtual SceneItem* textBlockItem() { return nullptr; }
    virtual int charIndex() { return 0; }
    virtual void setCharIndex(int) {}
    // TextBlock: deletes the character at index and renumbers the index records
    // of the characters after it; true when no character is left.
    virtual bool removeChar(int) { return false; }
    // TextBlock: true when the character at index is a line break or draws nothing.
    virtual bool charIsBreak(int) { return false; }
    // MaterialX: true when one of its five map references is "|ExtMap<n>".
    virtual bool usesExternalMap(int) { return false; }
    // ImageMap: its image file; pointing it at a file by path or by item name.
    virtual SceneItem* imageFileItem() { return nullptr; }
    virtual void setFileName(const char*) {}
    virtual void setImageFileName(const char*) {}
    // ImageFile: equal paths; rebuilding the thumbnail (nonzero on failure).
    virtual bool samePath(SceneItem*) { return false; }
    virtual int refreshThumbnail(ThumbnailMaker*, bool*, bool) { return 0; }

    const char* name() { return name_.name(); }
    SceneX* owner() { return owner_; }
    // The kind field (safe while the item is being destroyed).
    int itemKind() const { return kind_; }
    NameRef& nameRef() { return name_; }
    // Sanitises the text and renames the registry entry; references follow.
    void setName(const char* text);
    // In place: bytes below 32, from 127 to 255, '\' and '"' become '_'.
    static void sanitizeName(char* text);

    bool isSelected();
    bool isFirstSelected();
    // Objects, lights, cameras and groups.
    bool isPlaceable();

    bool isMarked() const { return marked_ != 0; }
    void setMarked(bool flag) { marked_ = flag ? 1 : 0; }
    bool isBuiltIn() const { return builtIn_ != 0; }
    void setBuiltIn(bool flag) { builtIn_ = flag ? 1 : 0; }
    bool isSaved() const { return saved_ != 0; }

    // Registers "name".
    void registerKeywords();

protected:
    // Takes the item out of its owner's list and unbinds its name.
    ~SceneItem() override;

    NameRef name_;
    SceneX* owner_;
    int kind_;
    unsigned char marked_;
    unsigned char builtIn_;
    unsigned char saved_;
};

class SceneNode : public SceneItem {
public:
    // Unless the kind is 9 the node is attached to the owner's "root".
    SceneNode(SceneX* owner, int kind, const char* name);
    // The same, with the source's flags and transform.
    SceneNode(SceneX* owner, int kind, const char* name, SceneNode* source);
    // Copy into another scene: the item copy, the source's flags and transform,
    // attached to "root" (not to the source's parent).
    SceneNode(SceneX* owner, int kind, SceneNode* source, int copyMode);

    // The name line, then enabled, translate, rotate, scale, origin, parent.
    int write(SceneStream* stream) override;

    virtual void copyTransformFrom(SceneNode* node);
    virtual Transform& transform() { return transform_; }
    // A copy of the transform whose matrix is the world matrix.
    virtual void worldTransform(Transform* out);
    // Recomputes and returns the world matrix.
    virtual Matrix4 worldMatrix();
    // True when the world-space segment from start to end meets the local box.
    virtual bool hitTestSegment(const Vector3& start, const Vector3& end);
    // Box in local coordinates: for a plain node the single point at the origin.
    virtual void localBounds(Box3* out, int flag);
    // Box of the eight corners of the local box carried into world space.
    virtual void worldBounds(Box3* out);
    // Registers the name and node keywords.
    virtual void registerKeywords();
    // Called each time the world matrix is recomputed; objects note that their
    // world placement changed.
    virtual void worldMatrixChanged() {}

    SceneNode* parent();
    int childCount() const { return children_.count(); }
    // The i-th child, or null when its name resolves to nothing.
    SceneNode* child(int i);
    NameRef& parentRef() { return parent_; }
    void addChild(const NameRef& ref);
    void addChildByName(const char* name);
    // Takes out the child reference equal to ref (the last one, should a
    // renamed item make two of them equal).
    void removeChild(const NameRef& ref);
    // Drops every child reference without touching the children (a scene
    // does this to its root as it is destroyed, so that the many nodes
    // leaving the root do not each search its list).
    // Drops every child reference.  References still holding a name their
    // item gave up (read under a provisional name, then renamed) move to the
    // current name first, so the old entries go quietly.
    void clearChildren()
    {
        for (int i = 0; i < children_.count(); ++i)
            children_.item(i).resolve();
        children_.freeAll();
    }
    // Re-parent keeping the world placement; the new parent must be a node of
    // the scene other than this node or one of its descendants, else
    // SceneParentError is thrown and nothing changes.
    void setParentRef(const NameRef& ref);
    void setParent(const char* name);
    // Makes this node the parent of every node of the list, as setParentRef(nameRef()) would
    // for each in turn (a node listed twice moves as its last mention), but takes each old
    // parent's list of children in one pass: one by one, a node leaving a parent of thousands
    // of children takes that list from its place to its end.  Throws SceneParentError, with
    // nothing moved, when a node refuses this parent (see acceptsParentRef).
    void adoptNodes(const qrqrArray<SceneNode*>& nodes);
    // True when setParentRef and setParent would accept the new parent: it
    // names a node of the scene other than this node and its descendants.
    // Editing code that records an undo step checks this first, so a refused
    // re-parent leaves neither a change nor a step behind.
    bool acceptsParentRef(const NameRef& ref);
    bool acceptsParent(const char* name);
    // Moves the node under newParent keeping its local transform (as the
    // "parent" keyword does); -1, with nothing changed, when newParent is null
    // or is this node or one of its descendants.
    int attachKeepingTransform(SceneNode* newParent);
    // True when node is this node or lies below it.
    bool isSelfOrAncestorOf(SceneNode* node);

    bool isRoot() { return kind_ == kItemRoot; }
    void setFlags(int on, int bits);
    int flags() const { return flags_; }
    bool isEnabled() const { return (flags_ & kNodeDisabled) == 0; }
    bool isVisible() const { return (flags_ & (kNodeDisabled | kNodeHiddenByAnimation)) == 0; }

    // Brings the world matrix up to date along the parent chain (without recursion).
    void updateWorldMatrix();
    // Moves the pivot to the centre of the children's world bounds (z interval
    // [0, 0] with the flag) without moving the node; -1 without children.
    int centreOriginOnChildren(int flag);

protected:
    // Re-attaches the children to this node's parent, then leaves the parent.
    ~SceneNode() override;

    // Resolves a parent reference to a node of this scene, or null.
    SceneNode* resolveNode(const NameRef& ref);
    // Joins newParent (named by ref) as its last child, having left oldParent's list (null: it
    // had no parent), keeping the world placement world it had there.
    void joinParent(const NameRef& ref, SceneNode* newParent, SceneNode* oldParent, const Matrix4& world);

    Transform transform_;
    Matrix4 world_;
    NameRef parent_;
    qrqrArray<NameRef> children_;
    int flags_;

private:
    // Makes the node (unless of kind root) a child of the scene's root.
    void attachToRoot(SceneX* owner, int kind);
};

class Root : public SceneNode {
public:
    Root(SceneX* owner, const char* name);
    ~Root() override;

    Registry* keywordTable() override;
    const char* typeTag() override { return "Root"; }
    int kind() override { return kItemRoot; }
    void markUsed() override { setMarked(true); }
};

class Group : public SceneNode {
public:
    Group(SceneX* owner, const char* name);
    Group(SceneX* owner, const char* name, Group* source);
    Group(SceneX* owner, Group* source, int copyMode);
    ~Group() override;

    Registry* keywordTable() override;
    const char* typeTag() override { return "Group"; }
    int kind() override { return kItemGroup; }
    void markUsed() override { setMarked(true); }

private:
    void registerGroupKeywords();
};

// True for an "ObjectX" whose face profile is a "ProfileT".
bool isTextObject(SceneItem* item);
