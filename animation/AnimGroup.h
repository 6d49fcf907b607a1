// AnimGroup: lets a segment animate several scene objects as one element.
// It names a group node of the scene (a Group) and lists its member objects
// by name, hard (members ride rigidly with the node) or soft.  Written as the
// nested block "AnimGroup" of its segment.  While a group exists its members
// hang below its node; destroying it puts them back under the scene root.
#pragma once

#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"

class Group;
class SceneNode;

class AnimGroup : public SceneRecord {
public:
    // The scene's group node of that name, made when missing.
    AnimGroup(SceneX* owner, const char* name, int groupType);
    // Unparents the members first.
    ~AnimGroup() override;

    // Copy from a group, possibly of another scene: the node by name (a copy
    // of the source's node is made here when this scene has none of that
    // name), the members re-registered here, the type.  autoGroup stays.
    AnimGroup& operator=(const AnimGroup& source);
    AnimGroup(const AnimGroup&) = delete;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimGroup"; }

    // Same node, same member count and every member among the other's.
    bool sameGroup(const AnimGroup& other) const;
    void remapReferences(const SceneItemList& oldObjects, const SceneItemList& newObjects,
                         const qrqrArray<AnimGroup*>& groups, const std::vector<std::string>& newGroupNames);

    // The bound group node, or null.  Kept by the scene.
    Group* groupNode() const;
    // The same, made under the reference's name when unbound.
    Group* ensureGroupNode();
    const NameRef& groupRef() const { return groupObject_; }
    void setGroupNode(SceneItem* item);

    bool containsAny(const SceneItemList& items, int* index = nullptr) const;
    // True when a member's bound object is the item; *index the member's
    // position, or -1.
    bool contains(SceneItem* item, int* index = nullptr) const;
    // The bound objects of the members in order (null for unbound ones).
    void memberObjects(SceneItemList* out) const;
    const qrqrArray<NameRef>& members() const { return members_; }
    void setMembers(const SceneItemList& items);
    void addMembers(const SceneItemList& items);
    // -1 when already a member, else 0.
    int addMember(SceneItem* item);
    // -1 when not a member, else 0.
    int removeMember(SceneItem* item);
    void removeMembers(const SceneItemList& items);
    // Before (or after) the relative member; nothing when it is absent.
    void insertMember(SceneItem* item, SceneItem* relative, bool after);
    // Members named by an index into the scene's objects.
    void membersByIndex(SceneX* scene, SceneItemList* out) const;
    // Each item back under the scene root and out of the members.
    void releaseMembers(const SceneItemList& items);
    void parentMembers();
    void unparentMembers();
    // The node centred on the members' box: reset gives an identity node
    // with its origin there, else the translate moves the origin there.
    void centerOnMembers(bool reset);

    void setGroupType(int type) { groupType_ = type; }
    int groupType() const { return groupType_; }
    void setAutoGroup(bool flag) { autoGroup_ = flag; }
    bool isAutoGroup() const { return autoGroup_; }
    int memberCount() const { return members_.count(); }
    bool hasNoMembers() const { return members_.count() == 0; }
    SceneX* owner() const { return owner_; }

private:
    struct Reader;
    void registerKeywords();
    SceneNode* memberObject(int i) const;

    SceneX* owner_;
    NameRef groupObject_;
    qrqrArray<NameRef> members_;
    int groupType_;
    bool autoGroup_;
    // The node was made by the constructor as a placeholder for a group
    // read from a block; it goes when the block names the group's own node.
    bool placeholderNode_;
};

// Puts the node under the scene root unless it is there already; false when
// the scene refuses the move.
bool ParentToNode(SceneNode* node, SceneNode* parent);
