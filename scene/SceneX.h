// SceneX: the container of one scene.
//
// A scene owns its items and files each in one list per item kind, owns the
// name registry of its items, holds the root node, the animation globals item
// and the selection, and reads and writes itself as a "SceneX" block.
#pragma once

#include <functional>
#include <unordered_map>

#include "core/Registry.h"
#include "core/UndoRing.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneItem.h"
#include "scene/SceneRecord.h"

class AnimGlobals;
class SceneStream;
class ThumbnailMaker;

typedef qrqrArray<SceneItem*> SceneItemList;

// The abstract interface of a scene.  Every item, node, registry and selection entry a
// scene returns stays owned by the scene: callers never delete it (items go through
// removeItem, deleteSelected or DeleteSceneItem).
class SceneBase : public SceneRecord {
public:
    int write(SceneStream*) override { return 0; }
    virtual void clearUsedMarks() {}
    virtual void unusedOperation1() {}
    virtual Registry* nameRegistry() = 0;
    virtual const char* name() = 0;
    virtual void setName(const char* text) = 0;
    virtual void makeUniqueNameInBoth(SceneBase* other, char* name);
    virtual void makeUniqueName(char* name);
    // makeUniqueNameInBoth, also passing over the names alsoTaken answers true for (the files a
    // name would give, for one).
    void makeUniqueNameWhere(SceneBase* other, char* name, const std::function<bool(const char*)>& alsoTaken);
    virtual Root* root() { return nullptr; }
    virtual SceneItem* firstSelected();
    virtual void select(SceneItem* item) = 0;
    virtual void toggleSelect(SceneItem* item) = 0;
    virtual void addToSelection(SceneItem* item) = 0;
    virtual void makePrimary(SceneItem* item) = 0;
    virtual int selectionCount() = 0;
    virtual SceneItem* selectedItem(int i) = 0;
    virtual void deleteSelected() = 0;
    virtual void clearSelection() = 0;
    virtual void sceneBounds(Box3* out) = 0;
    virtual void addItem(SceneItem* item, int kind) = 0;
    virtual void insertItem(SceneItem* item, int kind, int index) = 0;
    virtual void removeItem(SceneItem* item, int kind) = 0;
    virtual void unusedOperation2() {}
    virtual void unusedOperation3() {}
    virtual int cameraCount() { return 0; }
    virtual SceneNode* findCamera(const char*) { return nullptr; }
    virtual SceneNode* camera(int) { return nullptr; }
    virtual int objectCount() { return 0; }
    virtual SceneNode* findObject(const char*) { return nullptr; }
    virtual SceneNode* object(int) { return nullptr; }
    virtual int lightCount() { return 0; }
    virtual SceneNode* findLight(const char*) { return nullptr; }
    virtual SceneNode* light(int) { return nullptr; }
    virtual int groupCount() { return 0; }
    virtual Group* findGroup(const char*) { return nullptr; }
    virtual Group* group(int) { return nullptr; }
    virtual int profileCount() { return 0; }
    virtual SceneItem* findProfile(const char*) { return nullptr; }
    virtual SceneItem* profile(int) { return nullptr; }
    virtual int materialCount() { return 0; }
    virtual SceneItem* findMaterial(const char*) { return nullptr; }
    virtual SceneItem* material(int) { return nullptr; }
    virtual int imageMapCount() { return 0; }
    virtual SceneItem* findImageMap(const char*) { return nullptr; }
    virtual SceneItem* imageMap(int) { return nullptr; }
    virtual int imageFileCount() { return 0; }
    virtual SceneItem* findImageFile(const char*) { return nullptr; }
    virtual SceneItem* imageFile(int) { return nullptr; }
    virtual int trackCount() { return 0; }
    virtual SceneItem* findTrack(const char*) { return nullptr; }
    virtual SceneItem* track(int) { return nullptr; }
    virtual int textBlockCount() { return 0; }
    virtual SceneItem* findTextBlock(const char*) { return nullptr; }
    virtual SceneItem* textBlock(int) { return nullptr; }
    virtual int gradientCount() { return 0; }
    virtual SceneItem* findGradient(const char*) { return nullptr; }
    virtual SceneItem* gradient(int) { return nullptr; }

protected:
    ~SceneBase() override {}
};

class SceneX : public SceneBase {
public:
    explicit SceneX(const char* name = "scene");
    // Copies the source's items with their classes' named-copy constructors.
    SceneX(const char* name, SceneX* source);
    ~SceneX() override;

    SceneX(const SceneX&) = delete;
    SceneX& operator=(const SceneX&) = delete;

    // ---- SceneBase ------------------------------------------------------------------------
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "SceneX"; }
    void clearUsedMarks() override;
    Registry* nameRegistry() override { return &names_; }
    const char* name() override { return name_; }
    void setName(const char* text) override;
    Root* root() override { return root_; }
    void select(SceneItem* item) override;
    void toggleSelect(SceneItem* item) override;
    void addToSelection(SceneItem* item) override;
    void makePrimary(SceneItem* item) override;
    int selectionCount() override { return selection_.count(); }
    SceneItem* selectedItem(int i) override { return selection_.item(i); }
    void deleteSelected() override;
    void clearSelection() override;
    // Whether the item is in the selection, found at once (every object of a large import is
    // selected, and each is asked whether it is while the scene is drawn).
    bool inSelection(const SceneItem* item) const;
    void sceneBounds(Box3* out) override;
    void addItem(SceneItem* item, int kind) override;
    void insertItem(SceneItem* item, int kind, int index) override;
    void removeItem(SceneItem* item, int kind) override;
    int cameraCount() override { return cameras_.count(); }
    SceneNode* findCamera(const char* name) override;
    SceneNode* camera(int i) override { return static_cast<SceneNode*>(cameras_.item(i)); }
    int objectCount() override { return objects_.count(); }
    SceneNode* findObject(const char* name) override;
    SceneNode* object(int i) override { return static_cast<SceneNode*>(objects_.item(i)); }
    int lightCount() override { return lights_.count(); }
    SceneNode* findLight(const char* name) override;
    SceneNode* light(int i) override { return static_cast<SceneNode*>(lights_.item(i)); }
    int groupCount() override { return groups_.count(); }
    Group* findGroup(const char* name) override;
    Group* group(int i) override { return static_cast<Group*>(groups_.item(i)); }
    int profileCount() override { return profiles_.count(); }
    SceneItem* findProfile(const char* name) override;
    SceneItem* profile(int i) override { return profiles_.item(i); }
    int materialCount() override { return materials_.count(); }
    SceneItem* findMaterial(const char* name) override;
    SceneItem* material(int i) override { return materials_.item(i); }
    int imageMapCount() override { return imageMaps_.count(); }
    SceneItem* findImageMap(const char* name) override;
    SceneItem* imageMap(int i) override { return imageMaps_.item(i); }
    int imageFileCount() override { return imageFiles_.count(); }
    SceneItem* findImageFile(const char* name) override;
    SceneItem* imageFile(int i) override { return imageFiles_.item(i); }
    int trackCount() override { return tracks_.count(); }
    SceneItem* findTrack(const char* name) override;
    SceneItem* track(int i) override { return tracks_.item(i); }
    int textBlockCount() override { return textBlocks_.count(); }
    SceneItem* findTextBlock(const char* name) override;
    SceneItem* textBlock(int i) override { return textBlocks_.item(i); }

    // Objects, lights, cameras and groups, with the root: a bound for walks
    // along parent chains, which renames read from a file could bend into a loop.
    int nodeCount() { return objects_.count() + lights_.count() + cameras_.count() + groups_.count() + 1; }

    int objectStyleCount() { return objectStyles_.count(); }
    SceneItem* objectStyle(int i) { return objectStyles_.item(i); }
    SceneItem* findObjectStyle(const char* name);
    // Whatever item the name is bound to, or null.
    SceneItem* findItem(const char* name);

    // The list of a kind, or null for kinds without a list.
    SceneItemList* listOfKind(int kind);

    // ---- Document support -------------------------------------------------------------------
    // The undo history, created with its defaults on the first call.
    UndoRing* undoRing();
    bool hasUndoRing() const { return undo_ != nullptr; }
    bool writeAll() const { return writeAll_ != 0; }
    void setWriteAll(bool flag) { writeAll_ = flag ? 1 : 0; }
    bool preferencesWrite() const { return prefsWrite_ != 0; }
    void setPreferencesWrite(bool flag) { prefsWrite_ = flag ? 1 : 0; }
    AnimGlobals* getAnimGlobals() { return animGlobals_; }
    // Writes the saved items (all with write-all) for an object file.
    int writeSavedItems(SceneStream* stream);

    // Registers the scene keywords with "toggle" in place of "selectToggle".
    void registerKeywordsWithToggle();

    // ---- Naming -----------------------------------------------------------------------------
    // Largest n such that the registry holds prefix followed by the digits of n; 0 when none.
    int highestNumberAfter(const char* prefix);

    // ---- Selection --------------------------------------------------------------------------
    // Moves a selected item to the front, or inserts another item at the front.
    void putFirstInSelection(SceneItem* item);

    // ---- Marks and deletion -----------------------------------------------------------------
    void setAllMarks(bool flag);
    void setObjectsSavedAndMarked(bool flag);
    void setTracksSavedAndMarked(bool flag);
    void setTextBlocksSavedAndMarked(bool flag);
    void markBuiltInItems();
    static void markAll(SceneItemList& list);
    void markItemsToWrite(bool includeObjects);
    // Flags: 4 keep materials, 2 keep object styles, 1 keep objects.
    void deleteUnusedItems(int keepFlags);
    bool isItemUsed(SceneItem* item);
    // Deletes objects, lights, cameras, groups, profiles, tracks and text blocks;
    // other items are left alone.  True when the item was deleted.
    bool deleteItem(SceneItem* item);
    // Deletes every unmarked item of (a copy of) the list.
    void deleteItems(const SceneItemList& list);
    void deleteObjectsExcept(const SceneItemList& keep);

    // ---- Queries ------------------------------------------------------------------------------
    int objectIndex(const char* name);
    int cameraIndex(const char* name);
    void collectObjectStyles(const SceneItemList& items, SceneItemList* out);
    bool usesExternalMap(int n);
    // The image map "|ExtMap<n>", made when missing (null when image maps cannot be built).
    SceneItem* ensureExternalMap(int n);
    int refreshImageFiles(ThumbnailMaker* maker, bool* changed, bool ask);
    void invalidateProfiles();
    void appendTextBlocks(SceneItemList* out);
    void appendMergeItems(SceneItemList* out);

    // The provisional-name counter shared by all scenes (the last number used).
    static int provisionalCounter();

private:
    void init(const char* name);
    void registerSceneKeywords(bool toggleKeyword);
    // Builds the item of a "begin" line; null when the tag is not in the table.
    SceneItem* beginItem(const char* tag);
    void writeList(SceneStream* stream, SceneItemList& list, bool savedOnly);
    // Deletes the items of a list from last to first whose tag passes the test.
    void deleteListItems(SceneItemList& list, bool (*accept)(const char* tag));

    static int handleName(SceneStream* stream, SceneRecord* record);
    static int handleSelect(SceneStream* stream, SceneRecord* record);
    static int handleSelectToggle(SceneStream* stream, SceneRecord* record);
    static int handleBegin(SceneStream* stream, SceneRecord* record);
    static int handleEnd(SceneStream* stream, SceneRecord* record);
    static int handleDelete(SceneStream* stream, SceneRecord* record);
    static int handleQuery(SceneStream* stream, SceneRecord* record);
    static int handleDump(SceneStream* stream, SceneRecord* record);

    char name_[256];
    Root* root_;
    SceneItemList selection_;
    // How many times each selected item stands in selection_ (addToSelection may add one twice).
    std::unordered_map<const SceneItem*, int> selectedTimes_;
    // Where objectIndex last found each object in objects_: checked before it is used, and made
    // again when wrong, so that asking the place of every object takes time in proportion to them.
    std::unordered_map<const SceneItem*, int> objectPlaces_;
    Registry names_;
    SceneItemList cameras_;
    SceneItemList objects_;
    SceneItemList lights_;
    SceneItemList profiles_;
    SceneItemList materials_;
    SceneItemList groups_;
    SceneItemList imageMaps_;
    SceneItemList imageFiles_;
    SceneItemList objectStyles_;
    SceneItemList tracks_;
    SceneItemList textBlocks_;
    AnimGlobals* animGlobals_;
    unsigned char prefsWrite_;
    unsigned char writeAll_;
    UndoRing* undo_;
};

// Cuts the name at its last '.', unless that '.' is its first character.
void StripDotSuffix(char* name);

// Called as a scene starts to go, with the registry of its item names, so that
// process-wide holders of references into it (the image cache) let go first.
typedef void (*SceneNamesGoingHook)(Registry* names);
void SetSceneNamesGoingHook(SceneNamesGoingHook hook);
bool SceneNamesGoingHookInstalled();

// The centre of the world bounds of the given objects, leaving out text
// objects whose character is a break; the box goes to out when given.
Vector3 ItemsBoundsCenter(const SceneItemList& objects, Box3* out);
