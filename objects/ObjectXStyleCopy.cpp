// Copying object styles between scenes: which profile and material items the
// copy refers to, by copy mode or take-over rule.
#include "objects/ObjectXStyle.h"

#include "materials/MaterialX.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"

#include <cstring>

namespace {

// Rules of the copies.
enum { RuleConstruct = 0, RuleReplace = 1, RuleKeep = 2 };

const char* const kUnnamed = "unnamed";
const char* const kDefaultMaterial = "defaultMtl";

}  // namespace

// The source must not be null here, unlike in takeOver(). A nameMode of -1 lets copyMode decide
// the name as well. Both profile references start out unnamed and get their real targets only in
// copyReferences(), after the plain values are in.
ObjectXStyle::ObjectXStyle(SceneX* owner, ObjectXStyle* source, int copyMode, int nameMode)
    : SceneItem(owner, kItemObjectStyle, source, nameMode == -1 ? copyMode : nameMode),
      perim_(owner->nameRegistry(), kUnnamed, nullptr),
      hole_(owner->nameRegistry(), kUnnamed, nullptr)
{
    RegisterKeywordsOnce(this, &ObjectXStyle::registerStyleKeywords);
    copyValuesFrom(*source);
    copyReferences(source, RuleConstruct, copyMode);
}

void ObjectXStyle::copyReplacing(ObjectXStyle* source)
{
    takeOver(source, RuleReplace);
}

void ObjectXStyle::copyKeeping(ObjectXStyle* source)
{
    takeOver(source, RuleKeep);
}

// Shared body of the two take-over calls, which differ only in the rule they pass on. The copy
// mode of 0 goes unread, since both reference helpers look at it only under RuleConstruct.
void ObjectXStyle::takeOver(ObjectXStyle* source, int rule)
{
    if (!source || source == this)
        return;
    // The style's own change counts are put back after the value copy, so that the bumps at the
    // end go on from its former counts and not from the source's.
    int cap = capChangeCount_;
    int bevel = bevelChangeCount_;
    copyValuesFrom(*source);
    capChangeCount_ = cap;
    bevelChangeCount_ = bevel;
    copyReferences(source, rule, 0);
    bumpCap();
    bumpBevel();
}

// Gives the reference that the copy should hold, making or overwriting a profile in this scene
// when the rule asks for it. Sets keep only when a take-over meets a source reference that
// resolves to no profile; the caller then leaves its present reference alone.
NameRef ObjectXStyle::copyProfileRef(const NameRef& ref, int rule, int copyMode, bool sameScene, bool* keep)
{
    Registry* names = owner()->nameRegistry();
    *keep = false;
    if (rule == RuleConstruct && copyMode == 5)
        return ref;
    Profile* from = ResolveProfile(ref);
    if (!from) {
        if (rule != RuleConstruct)
            *keep = true;
        return NameRef(names, kUnnamed, nullptr);
    }
    SceneItem* found = owner()->findItem(from->name());
    if (rule == RuleKeep) {
        // Whatever holds the name wins here, and its contents stay untouched.
        if (found)
            return NameRef(names, found->name(), nullptr);
        Profile* copy = CopyProfileInto(owner(), from, 1);
        return NameRef(names, copy->name(), nullptr);
    }
    if (rule == RuleConstruct && (copyMode == 2 || !found)) {
        Profile* copy = CopyProfileInto(owner(), from, copyMode);
        // The name is read back from the new item, because its constructor settles the name from
        // the copy mode.
        return NameRef(names, copy->name(), nullptr);
    }
    if (rule == RuleReplace && !found) {
        Profile* copy = CopyProfileInto(owner(), from, 0);
        return NameRef(names, copy->name(), nullptr);
    }
    if (rule == RuleConstruct && copyMode != 0)
        return NameRef(names, found->name(), nullptr);
    // Copy mode 0 or replacing, with a same-named item.
    if (sameScene)
        return ref;
    Profile* target = AsProfile(found);
    // Overwrites the item in place, so everything else that refers to it changes too. With a
    // ProfileL in this scene under the name of a ProfileI source, the type tags differ,
    // AssignProfile() refuses, and a separate copy is made below.
    if (target && AssignProfile(target, from))
        return NameRef(names, target->name(), nullptr);
    // Another kind holds the name: the copy takes a name of its own.
    Profile* copy = CopyProfileInto(owner(), from, 2);
    return NameRef(names, copy->name(), nullptr);
}

// Follows the order of copyProfileRef() but has no keep result: a reference that resolves to no
// listed material becomes the default material under each rule, except that copy mode 5 returns it
// unresolved.
NameRef ObjectXStyle::copyMaterialRef(const NameRef& ref, int rule, int copyMode, bool sameScene)
{
    Registry* names = owner()->nameRegistry();
    if (rule == RuleConstruct && copyMode == 5)
        return ref;
    MaterialX* from = ResolveListedMaterial(ref);
    if (!from)
        return NameRef(names, kDefaultMaterial, nullptr);
    SceneItem* found = owner()->findItem(from->name());
    MaterialX* target = AsListedMaterial(found);
    if (rule == RuleKeep) {
        if (found)
            return NameRef(names, found->name(), nullptr);
        MaterialX* copy = new MaterialX(owner(), from, 1);
        return NameRef(names, copy->name(), nullptr);
    }
    if (rule == RuleReplace) {
        if (!found) {
            MaterialX* copy = new MaterialX(owner(), from, 0);
            return NameRef(names, copy->name(), nullptr);
        }
        if (target && target != from)
            *target = *from;
        return NameRef(names, found->name(), nullptr);
    }
    if (copyMode == 2 || !found) {
        // Copy mode 2 duplicates even when the name is taken, but the default material is reused
        // if the scene already has one. Other materials listed twice in the source are copied
        // twice in this mode.
        if (found && std::strcmp(from->name(), kDefaultMaterial) == 0)
            return NameRef(names, kDefaultMaterial, nullptr);
        MaterialX* copy = new MaterialX(owner(), from, copyMode);
        return NameRef(names, copy->name(), nullptr);
    }
    if (copyMode != 0)
        return NameRef(names, found->name(), nullptr);
    if (sameScene)
        return ref;
    if (target && target != from)
        *target = *from;
    return NameRef(names, found->name(), nullptr);
}

void ObjectXStyle::copyReferences(ObjectXStyle* source, int rule, int copyMode)
{
    bool sameScene = source->owner() == owner();
    bool keep = false;
    NameRef perim = copyProfileRef(source->perim_, rule, copyMode, sameScene, &keep);
    if (!keep)
        perim_ = perim;
    // Compared on the source's references, before any copying: under copy mode 2 a second call
    // would make a second profile.
    if (source->hole_ == source->perim_) {
        // A tracked or shared profile stays one item in the copy.
        hole_ = perim_;
    } else {
        NameRef hole = copyProfileRef(source->hole_, rule, copyMode, sameScene, &keep);
        if (!keep)
            hole_ = hole;
    }
    // Stamps noted from the former profiles say nothing about the new ones.
    seenPerimStamp_ = 0;
    seenHoleStamp_ = 0;
    // Both lists are rebuilt from the source's first six entries, front first.
    qrqrArray<NameRef> front(0, 10);
    qrqrArray<NameRef> back(0, 10);
    // A source with eight front materials gives six here; the rest are neither copied nor looked
    // up.
    for (int i = 0; i < source->frontMaterials_.count() && i < 6; ++i)
        front.append(copyMaterialRef(source->frontMaterials_.item(i), rule, copyMode, sameScene));
    for (int i = 0; i < source->backMaterials_.count() && i < 6; ++i)
        back.append(copyMaterialRef(source->backMaterials_.item(i), rule, copyMode, sameScene));
    frontMaterials_.clear();
    backMaterials_.clear();
    frontMaterials_ = front;
    backMaterials_ = back;
}
