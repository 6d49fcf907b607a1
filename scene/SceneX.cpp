/*
 * Builds, copies, reads, writes and tears down a scene together with the items it owns. Items are
 * found by name through the registry names_, while a list per kind gives them an order for
 * copying, writing and deleting. On reading, the keyword handlers get the scene as their record:
 * "begin" makes an item under a provisional name and pushes it on the stream's command stack, so
 * that the lines after it go to that item until it is popped. The destructor works in a fixed
 * order, because objects hang under groups or the root and outside holders may refer into the
 * registry.
 */
#include "scene/SceneX.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/qrString.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"

namespace {

// The provisional-name counter shared by every tag and every scene.
int provisionalNumber = 0;

// Room for 255 characters and the terminating zero, the same size as name_, so a name read by
// handleName fits whole.
constexpr int kTokenCapacity = 256;

// The tags that a "begin" line may name, with the provisional name of each.
struct BeginTag {
    const char* tag;
    const char* prefix;
};
// Tags are matched exactly, case included. Several tags can share a prefix because the number
// after it comes from one counter: a ProfileI and then a ProfileM, begun with the counter at 0 and
// both names free, become profile1 and profile2.
const BeginTag kBeginTags[] = {
    {"AnimTrack", "anim_track"}, {"TextBlock", "text_block"}, {"ObjectX", "object"},
    {"ObjectP", "object"},       {"Group", "|DIMEN_GROUP"},   {"CameraX", "camera"},
    {"ProfileI", "profile"},     {"ProfileM", "profile"},     {"ProfileL", "profile"},
    {"ProfileT", "profile"},     {"LightX", "light"},         {"MaterialX", "material"},
    {"ImageMap", "imagemap"},    {"ImageFile", "imagefile"},  {"ObjectXStyle", "objectstyle"},
};

// Serves as the accept test for objects_ when copying and deleting; an entry with another tag is
// passed over.
bool IsObjectTag(const char* tag)
{
    return strcmp(tag, "ObjectX") == 0 || strcmp(tag, "ObjectP") == 0;
}

bool IsProfileTag(const char* tag)
{
    return strcmp(tag, "ProfileI") == 0 || strcmp(tag, "ProfileM") == 0 || strcmp(tag, "ProfileL") == 0 ||
           strcmp(tag, "ProfileT") == 0;
}

// The test for lists taken whole: copyList and deleteListItems call theirs without checking for
// null.
bool AnyTag(const char*)
{
    return true;
}

}  // namespace

// ---- Construction and destruction ---------------------------------------------------------

SceneX::SceneX(const char* name)
    : root_(nullptr),
      selection_(0, 10),
      names_(kKeywordTableBuckets),
      cameras_(0, 10),
      objects_(0, 10),
      lights_(0, 10),
      profiles_(0, 10),
      materials_(0, 10),
      groups_(0, 10),
      imageMaps_(0, 10),
      imageFiles_(0, 10),
      objectStyles_(0, 10),
      tracks_(0, 10),
      textBlocks_(0, 10),
      animGlobals_(nullptr),
      prefsWrite_(0),
      writeAll_(0),
      undo_(nullptr)
{
    init(name);
}

// Delegating first gives a complete empty scene, so an exception thrown while copying still runs
// the destructor on what was made so far.
SceneX::SceneX(const char* name, SceneX* source) : SceneX(name)
{
    // Nodes whose parent must be attached once every item is there.
    qrqrArray<SceneNode*> sources(0, 10);
    // Runs parallel to sources: entry i here is the copy of entry i there, so the two must be
    // appended to together.
    qrqrArray<SceneNode*> copies(0, 10);
    // Pass node as true only for lists of SceneNode items, since the casts below are unchecked. An
    // item whose class is unknown or has no namedCopy is skipped without an error.
    auto copyList = [&](SceneItemList& list, bool (*accept)(const char*), bool node) {
        for (int i = 0; i < list.count(); ++i) {
            SceneItem* item = list.item(i);
            const char* tag = item->typeTag();
            if (!accept(tag))
                continue;
            const SceneItemClass* cls = FindSceneItemClass(tag);
            if (!cls || !cls->namedCopy)
                continue;
            SceneItem* copy = cls->namedCopy(this, item->name(), item);
            if (copy && node) {
                sources.append(static_cast<SceneNode*>(item));
                copies.append(static_cast<SceneNode*>(copy));
            }
        }
    };
    copyList(source->imageFiles_, AnyTag, false);
    copyList(source->imageMaps_, AnyTag, false);
    copyList(source->materials_, AnyTag, false);
    copyList(source->profiles_, IsProfileTag, false);
    copyList(source->objectStyles_, AnyTag, false);
    copyList(source->groups_, AnyTag, true);
    copyList(source->cameras_, AnyTag, true);
    copyList(source->lights_, AnyTag, true);
    copyList(source->objects_, IsObjectTag, true);
    copyList(source->tracks_, AnyTag, false);
    copyList(source->textBlocks_, AnyTag, false);

    // Attach each copied node to the copy of its parent, keeping the local
    // transform so that the copy sits where the source does.  A parent that
    // was not copied leaves the node under the root.
    for (int i = 0; i < copies.count(); ++i) {
        SceneNode* parent = sources.item(i)->parent();
        if (!parent || parent->isRoot())
            continue;
        // The parent pointer belongs to the source scene, so the match goes by name in this one: a
        // child of the source's group "g1" is attached to whatever this scene binds to "g1".
        // isPlaceable guards the cast, since that could be an item that is not a node.
        SceneItem* target = findItem(parent->name());
        if (!target || !target->isPlaceable())
            continue;
        copies.item(i)->attachKeepingTransform(static_cast<SceneNode*>(target));
    }
}

// Runs once the members are initialised, because both items made here are handed this scene. root_
// is set last, so root() answers null while AnimGlobals is being built.
void SceneX::init(const char* name)
{
    registerSceneKeywords(false);
    animGlobals_ = new AnimGlobals(this, "Animation Globals");
    prefsWrite_ = 0;
    writeAll_ = 0;
    setName(name);
    root_ = new Root(this, "root");
}

namespace {
// A single slot for the whole process: setting a hook replaces the one before it, and null turns
// the call off.
SceneNamesGoingHook namesGoingHook = nullptr;
}

void SetSceneNamesGoingHook(SceneNamesGoingHook hook)
{
    namesGoingHook = hook;
}

bool SceneNamesGoingHookInstalled()
{
    return namesGoingHook != nullptr;
}

SceneX::~SceneX()
{
    // Runs while the registry and the items are still whole, so a holder can still follow its
    // references as it lets go of them.
    if (namesGoingHook)
        namesGoingHook(&names_);
    // Objects leave their groups first, keeping their world placement: last to first, so that each
    // leaves from the end of its group's list (first to first, each one's leaving takes the
    // whole list behind it, and a set of thousands of objects took minutes).
    for (int i = objects_.count() - 1; i >= 0; --i) {
        SceneNode* object = static_cast<SceneNode*>(objects_.item(i));
        SceneNode* parent = object->parent();
        if (parent && parent != root_) {
            // An exception leaving a destructor would end the program. An object that fails to
            // move is passed over and the loop goes on with the next.
            try {
                object->setParentRef(root_->nameRef());
            } catch (...) {
            }
        }
    }
    // Each pointer is cleared as well as freed, so that hasUndoRing or getAnimGlobals, if asked
    // during the deletions below, does not answer for a freed object.
    delete undo_;
    undo_ = nullptr;
    delete animGlobals_;
    animGlobals_ = nullptr;
    root_->clearChildren();

    deleteListItems(objectStyles_, AnyTag);
    deleteListItems(cameras_, AnyTag);
    deleteListItems(lights_, AnyTag);
    deleteListItems(tracks_, AnyTag);
    deleteListItems(textBlocks_, AnyTag);
    deleteListItems(objects_, IsObjectTag);
    deleteListItems(profiles_, IsProfileTag);
    deleteListItems(groups_, AnyTag);
    deleteListItems(materials_, AnyTag);
    deleteListItems(imageMaps_, AnyTag);
    deleteListItems(imageFiles_, AnyTag);

    // The root goes after the items of every list. names_ is a member and so outlasts this whole
    // body, which keeps the registry there for the items deleted above.
    delete root_;
    root_ = nullptr;
    selection_.freeAll();
    selectedTimes_.clear();
}

void SceneX::deleteListItems(SceneItemList& list, bool (*accept)(const char* tag))
{
    for (int i = list.count() - 1; i >= 0; --i) {
        // Deleting one item may shrink the list by more than one, so the index is held against the
        // present count. If deleting item 4 of five leaves two, i = 3 is set to 2 and the loop's
        // --i makes it 1, the new last item. An emptied list gives 0, then -1, and the loop ends.
        if (i >= list.count()) {
            i = list.count();
            continue;
        }
        SceneItem* item = list.item(i);
        if (accept(item->typeTag()))
            DeleteSceneItem(item);
    }
}

// Made on first use and owned by the scene, which deletes it in the destructor. Ask hasUndoRing to
// learn whether there is one without creating it.
UndoRing* SceneX::undoRing()
{
    if (!undo_) {
        undo_ = new (std::nothrow) UndoRing();
        if (!undo_)
            ThrowOutOfMemory();
    }
    return undo_;
}

int SceneX::provisionalCounter()
{
    return provisionalNumber;
}

// ---- Lists ------------------------------------------------------------------------------------

SceneItemList* SceneX::listOfKind(int kind)
{
    // A new kind needs its case here: for a kind that gives null, addItem and insertItem file
    // nothing and report nothing.
    switch (kind) {
    case kItemObject: return &objects_;
    case kItemObjectStyle: return &objectStyles_;
    case kItemLight: return &lights_;
    case kItemCamera: return &cameras_;
    case kItemGroup: return &groups_;
    case kItemImageMap: return &imageMaps_;
    case kItemImageFile: return &imageFiles_;
    case kItemMaterial: return &materials_;
    case kItemProfile: return &profiles_;
    case kItemTrack: return &tracks_;
    case kItemTextBlock: return &textBlocks_;
    default: return nullptr;
    }
}

void SceneX::addItem(SceneItem* item, int kind)
{
    SceneItemList* list = listOfKind(kind);
    if (list)
        list->append(item);
}

void SceneX::insertItem(SceneItem* item, int kind, int index)
{
    SceneItemList* list = listOfKind(kind);
    if (!list)
        return;
    // The index is brought into -1 to count - 1. With three items, -5 becomes -1 and 7 becomes 2,
    // the last place; with an empty list every index becomes -1.
    if (index < -1)
        index = -1;
    if (index > list->count() - 1)
        index = list->count() - 1;
    list->insertAfter(item, index);
}

void SceneX::removeItem(SceneItem* item, int kind)
{
    SceneItemList* list = listOfKind(kind);
    if (list) {
        // An item is filed once; items are mostly deleted last to first.
        for (int i = list->count() - 1; i >= 0; --i) {
            if (list->item(i) == item) {
                list->removeRange(i, 1, false);
                break;
            }
        }
    }
    // A deleted item must not stay selected.
    for (int i = selection_.count() - 1; inSelection(item) && i >= 0; --i) {
        // No break here, unlike the loop above: an item may stand in the selection more than once.
        // Going down from the end keeps i valid after a removal.
        if (selection_.item(i) == item)
            selection_.removeRange(i, 1, false);
    }
    // Both maps are keyed by address, so an entry left behind could be taken for a new item that
    // is later allocated at the same place.
    selectedTimes_.erase(item);
    objectPlaces_.erase(item);
}

// Null for a null name, for a name not in the registry, and for an entry that has no object bound
// to it.
SceneItem* SceneX::findItem(const char* name)
{
    RegistryEntry* entry = name ? names_.find(name) : nullptr;
    return entry ? static_cast<SceneItem*>(entry->object) : nullptr;
}

namespace {

// The kinds share one registry, so a name may belong to an item of another kind: findCamera with
// the name of a light gives null. This test is also what makes the casts to SceneNode and Group in
// the callers valid.
SceneItem* OfKind(SceneItem* item, int kind)
{
    return item && item->kind() == kind ? item : nullptr;
}

}  // namespace

SceneNode* SceneX::findCamera(const char* name)
{
    return static_cast<SceneNode*>(OfKind(findItem(name), kItemCamera));
}

SceneNode* SceneX::findObject(const char* name)
{
    return static_cast<SceneNode*>(OfKind(findItem(name), kItemObject));
}

SceneNode* SceneX::findLight(const char* name)
{
    return static_cast<SceneNode*>(OfKind(findItem(name), kItemLight));
}

Group* SceneX::findGroup(const char* name)
{
    return static_cast<Group*>(OfKind(findItem(name), kItemGroup));
}

SceneItem* SceneX::findProfile(const char* name)
{
    return OfKind(findItem(name), kItemProfile);
}

SceneItem* SceneX::findMaterial(const char* name)
{
    return OfKind(findItem(name), kItemMaterial);
}

SceneItem* SceneX::findImageMap(const char* name)
{
    return OfKind(findItem(name), kItemImageMap);
}

SceneItem* SceneX::findImageFile(const char* name)
{
    return OfKind(findItem(name), kItemImageFile);
}

SceneItem* SceneX::findTrack(const char* name)
{
    return OfKind(findItem(name), kItemTrack);
}

SceneItem* SceneX::findTextBlock(const char* name)
{
    return OfKind(findItem(name), kItemTextBlock);
}

SceneItem* SceneX::findObjectStyle(const char* name)
{
    return OfKind(findItem(name), kItemObjectStyle);
}

void SceneX::setName(const char* text)
{
    CopyTextBounded(name_, text, sizeof name_);
}

void SceneX::sceneBounds(Box3* out)
{
    // With no objects and no lights the box stays empty. Cameras and groups do not count towards
    // it.
    out->setEmpty();
    for (SceneItemList* list : {&objects_, &lights_}) {
        for (int i = 0; i < list->count(); ++i) {
            Box3 box;
            static_cast<SceneNode*>(list->item(i))->worldBounds(&box);
            out->extend(box);
        }
    }
}

// ---- Reading ----------------------------------------------------------------------------------

SceneItem* SceneX::beginItem(const char* tag)
{
    const BeginTag* known = nullptr;
    for (const BeginTag& entry : kBeginTags) {
        if (strcmp(entry.tag, tag) == 0) {
            known = &entry;
            break;
        }
    }
    // A tag in the table still gives null when its class is not found or has no create. The
    // counter is then left as it was, and handleBegin answers kSceneBad.
    const SceneItemClass* cls = known ? FindSceneItemClass(tag) : nullptr;
    if (!cls || !cls->create)
        return nullptr;
    // A provisional name bound to a live item is skipped: taking it would
    // steal that item's name.
    char name[64];
    // The counter moves before each try, so it ends on the number used. For "Group" with the
    // counter at 6, "|DIMEN_GROUP7" is tried, then 8 if a live item holds 7. An entry without an
    // object counts as free. The longest prefix has 12 characters, so prefix and number fit the 64
    // bytes easily.
    for (;;) {
        ++provisionalNumber;
        snprintf(name, sizeof name, "%s%d", known->prefix, provisionalNumber);
        RegistryEntry* entry = names_.find(name);
        if (!entry || !entry->object)
            break;
    }
    return cls->create(this, name);
}

int SceneX::handleName(SceneStream* stream, SceneRecord* record)
{
    char token[kTokenCapacity];
    if (stream->readToken(token, kTokenCapacity) != kSceneOk)
        return kSceneBad;
    static_cast<SceneX*>(record)->setName(token);
    return kSceneOk;
}

namespace {

// Reads an item name from the stream and finds that item in the scene;
// null when the name cannot be read or names no item.
SceneItem* ReadNamedItem(SceneStream* stream, SceneX* scene)
{
    char token[kTokenCapacity];
    if (stream->readToken(token, kTokenCapacity) != kSceneOk)
        return nullptr;
    return scene->findItem(token);
}

}  // namespace

int SceneX::handleSelect(SceneStream* stream, SceneRecord* record)
{
    SceneX* scene = static_cast<SceneX*>(record);
    SceneItem* item = ReadNamedItem(stream, scene);
    // A name that finds nothing fails before the selection is touched.
    if (!item)
        return kSceneBad;
    scene->select(item);
    return kSceneOk;
}

int SceneX::handleSelectToggle(SceneStream* stream, SceneRecord* record)
{
    SceneX* scene = static_cast<SceneX*>(record);
    SceneItem* item = ReadNamedItem(stream, scene);
    if (!item)
        return kSceneBad;
    scene->toggleSelect(item);
    return kSceneOk;
}

int SceneX::handleBegin(SceneStream* stream, SceneRecord* record)
{
    char tag[kTokenCapacity];
    if (stream->readToken(tag, kTokenCapacity) != kSceneOk)
        return kSceneBad;
    // Tested before beginItem, since an item made for a full stack would stay in the scene with no
    // block to fill it.
    if (stream->commandStackFull())
        return kSceneBad;
    SceneX* scene = static_cast<SceneX*>(record);
    // The scene has had its one animation globals item since init, so this block fills that item
    // and creates none.
    if (strcmp(tag, "AnimGlobals") == 0)
        return stream->pushCommandStack(scene->animGlobals_);
    SceneItem* item = scene->beginItem(tag);
    if (!item)
        return kSceneBad;
    return stream->pushCommandStack(item);
}

// Only "end SceneX" closes the block. Another tag or a missing one answers kSceneBad and pops
// nothing, so the scene stays on the stack.
int SceneX::handleEnd(SceneStream* stream, SceneRecord*)
{
    char token[kTokenCapacity];
    if (stream->readToken(token, kTokenCapacity) != kSceneOk || strcmp(token, "SceneX") != 0)
        return kSceneBad;
    stream->popCommandStack();
    return kSceneOk;
}

int SceneX::handleDelete(SceneStream*, SceneRecord* record)
{
    static_cast<SceneX*>(record)->deleteSelected();
    return kSceneOk;
}

// Without an output the command succeeds and does nothing. This one goes through writeBlock, while
// handleDump calls write directly.
int SceneX::handleQuery(SceneStream* stream, SceneRecord* record)
{
    if (stream->hasOutput())
        static_cast<SceneX*>(record)->writeBlock(stream);
    return kSceneOk;
}

int SceneX::handleDump(SceneStream* stream, SceneRecord* record)
{
    if (stream->hasOutput())
        static_cast<SceneX*>(record)->write(stream);
    return kSceneOk;
}

Registry* SceneX::keywordTable()
{
    // One table, made on the first call, serves every SceneX. The handlers are therefore static
    // and learn which scene is meant from their record argument.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void SceneX::registerSceneKeywords(bool toggleKeyword)
{
    registerKeyword("name", handleName);
    registerKeyword("select", handleSelect);
    registerKeyword(toggleKeyword ? "toggle" : "selectToggle", handleSelectToggle);
    registerKeyword("begin", handleBegin);
    registerKeyword("end", handleEnd);
    registerKeyword("delete", handleDelete);
    registerKeyword("query", handleQuery);
    registerKeyword("dump", handleDump);
    registerKeyword("?", handleQuery);
}

void SceneX::registerKeywordsWithToggle()
{
    registerSceneKeywords(true);
}

// ---- Writing ----------------------------------------------------------------------------------

void SceneX::writeList(SceneStream* stream, SceneItemList& list, bool savedOnly)
{
    for (int i = 0; i < list.count(); ++i) {
        SceneItem* item = list.item(i);
        // writeAll_ overrides both tests. Otherwise savedOnly picks which flag counts: an item
        // that is saved but not marked is written by writeSavedItems and left out by write.
        bool wanted = writeAll_ || (savedOnly ? item->isSaved() : item->isMarked());
        if (wanted)
            item->writeBlock(stream);
    }
}

int SceneX::write(SceneStream* stream)
{
    writeQuotedLine(stream, "name", name_);
    // Unlike the lists below, this depends on isModified alone, so writeAll_ does not force
    // unmodified animation globals out.
    if (animGlobals_ && animGlobals_->isModified())
        animGlobals_->writeBlock(stream);
    writeList(stream, cameras_, false);
    writeList(stream, imageFiles_, false);
    writeList(stream, imageMaps_, false);
    writeList(stream, materials_, false);
    writeList(stream, textBlocks_, false);
    writeList(stream, objectStyles_, false);
    writeList(stream, groups_, false);
    writeList(stream, objects_, false);
    writeList(stream, lights_, false);
    writeList(stream, profiles_, false);
    writeList(stream, tracks_, false);
    return 0;
}

// Writes no scene name, animation globals, cameras, groups, lights or tracks, even with writeAll_
// set: that flag widens the choice within a list but adds no lists.
int SceneX::writeSavedItems(SceneStream* stream)
{
    writeList(stream, imageFiles_, true);
    writeList(stream, imageMaps_, true);
    writeList(stream, materials_, true);
    writeList(stream, textBlocks_, true);
    writeList(stream, objectStyles_, true);
    writeList(stream, objects_, true);
    writeList(stream, profiles_, true);
    return 0;
}
