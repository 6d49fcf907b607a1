// Naming, selection, the sweep of unused items and the scene queries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestItems.h"
#include "scene/AnimGlobals.h"

using namespace scenetest;

namespace {

// Registers the item classes before each test, so the scene can make items from their tags. The
// registration therefore repeats within one process.
class SceneNaming : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestItemClasses(); }
};

std::string Unique(SceneX& scene, const char* name, SceneX* other = nullptr)
{
    char buffer[256];
    // The scene rewrites the name in place, hence the copy into a full 256-byte buffer. With a
    // second scene given, the result must be free in both.
    snprintf(buffer, sizeof buffer, "%s", name);
    if (other)
        scene.makeUniqueNameInBoth(other, buffer);
    else
        scene.makeUniqueName(buffer);
    return buffer;
}

}  // namespace

TEST_F(SceneNaming, UniqueNames)
{
    SceneX scene("s");
    for (const char* name : {"Cube", "Cube.1", "Cube7", "Shared"})
        new Group(&scene, name);
    // No item has this name, but a live reference is enough to hold it in the registry, which is
    // why "Ghost" moves on to "Ghost.2".
    NameRef onlyReferenced(scene.nameRegistry(), "Ghost.1", nullptr);
    SceneX other("o");
    new Group(&other, "Shared.1");

    // A trailing dot and number is dropped, then the first free number from 1 is added: "Cube.12"
    // becomes "Cube", finds "Cube.1" taken and ends as "Cube.2". "Cube7" has no dot and is kept
    // whole, as is ".5", which has nothing before its dot. An empty name gets the number without a
    // dot.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Cube", "Cube.2"}, {"Cube.12", "Cube.2"}, {"Cube.7", "Cube.2"},   {"Cube7", "Cube7.1"},
        {".5", ".5.1"},     {"Ghost", "Ghost.2"},  {"Fresh.9", "Fresh.1"}, {"", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Unique(scene, c.name)) << c.name;

    // Cube.12 and Cube.7 restart at 1 when that is free.
    SceneX empty("e");
    EXPECT_EQ("Cube.1", Unique(empty, "Cube.12"));
    // The answer is the same as on the line before because finding a name does not reserve it;
    // only an item or a reference does.
    EXPECT_EQ("Cube.1", Unique(empty, "Cube.7"));

    EXPECT_EQ("Shared.1", Unique(scene, "Shared"));
    // "Shared.1" is free in the first scene but taken in the other, so the search over both goes
    // one further.
    EXPECT_EQ("Shared.2", Unique(scene, "Shared", &other));

    // The name already fills the buffer, so it has to be shortened to make room for the ".1".
    std::string longName(255, 'L');
    std::string unique = Unique(scene, longName.c_str());
    EXPECT_LE(unique.size(), 255u);
    EXPECT_EQ(".1", unique.substr(unique.size() - 2));
}

TEST_F(SceneNaming, NumbersAfterPrefixesAndDotSuffixes)
{
    SceneX scene("s");
    for (const char* name : {"P3", "P12", "P7b", "Q99", "P"})
        new Group(&scene, name);
    // Numbers are compared by value, so 12 beats 3. "Q99" lacks the prefix, and a prefix with no
    // numbered names gives 0.
    EXPECT_EQ(12, scene.highestNumberAfter("P"));
    EXPECT_EQ(0, scene.highestNumberAfter("Z"));

    struct Case {
        const char* name;
        // Only the last dot counts, and a leading dot does not start a suffix.
        const char* expected;
    } cases[] = {{"Cube.1", "Cube"}, {".hidden", ".hidden"}, {"a.b.c", "a.b"}, {"plain", "plain"}};
    for (const Case& c : cases) {
        char buffer[64];
        strcpy(buffer, c.name);
        StripDotSuffix(buffer);
        EXPECT_STREQ(c.expected, buffer);
    }
}

TEST_F(SceneNaming, SelectionOperations)
{
    SceneX scene("s");
    SceneItem* a = new TestObject(&scene, "A");
    SceneItem* b = new TestObject(&scene, "B");
    SceneItem* c = new TestLight(&scene, "C");

    scene.select(a);
    scene.addToSelection(b);
    // Two toggles cancel out, leaving just the first two items selected.
    scene.toggleSelect(c);
    scene.toggleSelect(c);
    ASSERT_EQ(2, scene.selectionCount());
    EXPECT_EQ(a, scene.firstSelected());
    EXPECT_TRUE(a->isFirstSelected());

    // An item that is already selected moves to the front, so the count stays at 2.
    scene.makePrimary(b);
    EXPECT_EQ(b, scene.selectedItem(0));
    EXPECT_EQ(2, scene.selectionCount());
    scene.makePrimary(c);  // not selected: becomes the only one
    EXPECT_EQ(1, scene.selectionCount());
    EXPECT_EQ(c, scene.firstSelected());

    scene.putFirstInSelection(a);  // inserted at the front, the others stay
    EXPECT_EQ(2, scene.selectionCount());
    EXPECT_EQ(a, scene.selectedItem(0));
    scene.addToSelection(a);  // appended again
    EXPECT_EQ(3, scene.selectionCount());
    EXPECT_EQ(a, scene.selectedItem(2));

    // A deleted item leaves the selection.
    EXPECT_TRUE(scene.deleteItem(a));
    EXPECT_EQ(1, scene.selectionCount());
    EXPECT_EQ(c, scene.firstSelected());
    EXPECT_FALSE(b->isSelected());
    scene.select(nullptr);
    EXPECT_EQ(0, scene.selectionCount());
    EXPECT_EQ(nullptr, scene.firstSelected());
}

TEST_F(SceneNaming, DeleteSelectedEmptiesGroupsAndDeletesObjects)
{
    SceneX scene("s");
    Group* group = new Group(&scene, "G");
    for (const char* name : {"in1", "in2"}) {
        TestObject* object = new TestObject(&scene, name);
        object->setParent("G");
    }
    new TestObject(&scene, "loose");
    TestLight* light = new TestLight(&scene, "lamp");
    scene.select(group);
    // This object is reached both directly and through its group, so the deletion has to cope with
    // meeting it twice.
    scene.addToSelection(scene.findObject("in1"));  // also a child of the group
    scene.addToSelection(light);
    scene.deleteSelected();
    EXPECT_EQ(0, scene.selectionCount());
    // The group itself survives with no children, and the light survives although it was selected;
    // only objects are deleted.
    EXPECT_EQ(group, scene.findGroup("G"));
    EXPECT_EQ(0, group->childCount());
    EXPECT_EQ(1, scene.objectCount());
    EXPECT_NE(nullptr, scene.findObject("loose"));
    EXPECT_NE(nullptr, scene.findLight("lamp"));
}

TEST_F(SceneNaming, SweepKeepsWhatIsUsed)
{
    // The flag doubles as the expected count. With 0 the object goes and takes its material along,
    // since nothing else uses it; with 1 the object stays and keeps the material in use. The
    // unreferenced style goes in both cases and the light stays.
    for (int keep : {0, 1}) {
        SceneX scene("s");
        TestObject* object = new TestObject(&scene, "Obj");
        new TestMaterial(&scene, "Mtl");
        object->material = NameRef(scene.nameRegistry(), "Mtl", nullptr);
        new TestStyle(&scene, "Style");
        new TestLight(&scene, "Lamp");
        scene.deleteUnusedItems(keep);
        EXPECT_EQ(keep, scene.objectCount()) << keep;
        EXPECT_EQ(keep, scene.materialCount()) << keep;
        EXPECT_EQ(0, scene.objectStyleCount());
        EXPECT_EQ(1, scene.lightCount());
    }

    // Built-in items and what they use survive, as do styles kept by flag 2.
    SceneX scene("s");
    SceneItem* builtIn = new TestMaterial(&scene, "defaultMtl");
    builtIn->setBuiltIn(true);
    TestImageMap* map = new TestImageMap(&scene, "Map");
    map->setFileName("wood.tga");
    // Completes a chain from built-in material to map to image file, so that the whole chain has
    // to survive the sweep while "UnusedMap" does not.
    static_cast<TestMaterial*>(builtIn)->map = map->nameRef();
    new TestImageMap(&scene, "UnusedMap");
    new TestStyle(&scene, "Style");
    scene.deleteUnusedItems(2);
    EXPECT_EQ(1, scene.materialCount());
    EXPECT_EQ(1, scene.imageMapCount());
    EXPECT_EQ(1, scene.imageFileCount());
    EXPECT_EQ(1, scene.objectStyleCount());
}

TEST_F(SceneNaming, UsedItemsAndItemsToWrite)
{
    SceneX scene("s");
    TestLight* light = new TestLight(&scene, "Lamp");
    SceneItem* material = new TestMaterial(&scene, "Mtl");
    SceneItem* style = new TestStyle(&scene, "defaultObjXStyle");
    SceneItem* track = new TestTrack(&scene, "Track");
    SceneItem* profile = new TestProfile(&scene, "Face", "ProfileI");
    TestObject* object = new TestObject(&scene, "Obj");
    object->face = profile->nameRef();

    EXPECT_TRUE(scene.isItemUsed(light));
    // Asking whether an item is used must not leave a mark on it.
    EXPECT_FALSE(light->isMarked());
    EXPECT_TRUE(scene.isItemUsed(track));
    EXPECT_TRUE(scene.isItemUsed(object));
    // The object refers to the profile through its face but to no material, so the two answers
    // differ.
    EXPECT_FALSE(scene.isItemUsed(material));
    EXPECT_TRUE(scene.isItemUsed(profile));
    EXPECT_FALSE(scene.isItemUsed(style));
    EXPECT_FALSE(scene.isItemUsed(scene.getAnimGlobals()));

    SceneItem* defaultMtl = new TestMaterial(&scene, "defaultMtl");
    SceneItem* background = new TestImageMap(&scene, "defaultBGImageMap");
    // Without objects, the default items and the light are still marked; the object, its track and
    // the plain material are not needed until asked for.
    scene.markItemsToWrite(false);
    EXPECT_TRUE(defaultMtl->isMarked());
    EXPECT_TRUE(style->isMarked());
    EXPECT_TRUE(background->isMarked());
    EXPECT_TRUE(light->isMarked());
    EXPECT_FALSE(object->isMarked());
    EXPECT_FALSE(material->isMarked());
    scene.markItemsToWrite(true);
    EXPECT_TRUE(object->isMarked());
    EXPECT_TRUE(track->isMarked());
}

TEST_F(SceneNaming, IndicesAndCollectedStyles)
{
    SceneX scene("s");
    for (int i = 0; i < 3; ++i)
        new TestObject(&scene, ("o" + std::to_string(i)).c_str());
    new TestCamera(&scene, "Cam1");
    new TestCamera(&scene, "Cam2");
    // An index counts within one kind in order of creation, and a name of another kind gives -1.
    EXPECT_EQ(1, scene.cameraIndex("Cam2"));
    EXPECT_EQ(2, scene.objectIndex("o2"));
    EXPECT_EQ(-1, scene.cameraIndex("o2"));

    SceneItem* style = new TestStyle(&scene, "Bevel");
    Group* group = new Group(&scene, "G");
    for (int i = 0; i < 3; ++i) {
        TestObject* object = static_cast<TestObject*>(scene.object(i));
        object->style = style->nameRef();
    }
    // Object 2 can now be found only through the group, while object 0 is listed directly.
    static_cast<SceneNode*>(scene.object(2))->setParent("G");
    SceneItemList items;
    items.append(scene.object(0));
    items.append(group);
    SceneItemList styles;
    // Puts an unrelated entry in the output list. The expected count of 1 shows that the list is
    // emptied first and that a style shared by several objects is added once.
    styles.append(group);
    scene.collectObjectStyles(items, &styles);
    ASSERT_EQ(1, styles.count());
    EXPECT_EQ(style, styles.item(0));
}

TEST_F(SceneNaming, TextObjectsExternalMapsAndImageFiles)
{
    SceneX scene("s");
    TestTextBlock* block = new TestTextBlock(&scene, "Words");
    block->chars = 3;
    // Bit 1 makes the character at index 1 a break.
    block->breaks = 1u << 1;
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        TestProfile* face = new TestProfile(&scene, ("face" + n).c_str(), "ProfileT");
        // A text object is recognised through this chain: the object's face is a profile, and the
        // profile refers to a text block and a character index.
        face->block = block->nameRef();
        face->index = i;
        TestObject* object = new TestObject(&scene, ("char" + n).c_str());
        object->face = face->nameRef();
        object->transform().setTranslate(Vector3(10.0 * i, 0, 0));
        EXPECT_TRUE(isTextObject(object));
    }

    // The break character is left out of the bounds.
    SceneItemList all;
    for (int i = 0; i < 3; ++i)
        all.append(scene.object(i));
    Box3 box;
    // The characters at 0 and 20 each reach one unit to either side, so x runs from -1 to 21 with
    // its centre at 10.
    Vector3 centre = ItemsBoundsCenter(all, &box);
    EXPECT_DOUBLE_EQ(10.0, centre.x);
    EXPECT_DOUBLE_EQ(21.0, box.x.max);

    // Keeping only the last character renumbers it and leaves the block.
    SceneItemList keep;
    keep.append(scene.findObject("char2"));
    scene.deleteObjectsExcept(keep);
    EXPECT_EQ(1, scene.objectCount());
    // Two characters were removed, taking the count from 3 to 1. The block stays because
    // removeChar() reports true only at zero.
    EXPECT_EQ(1, block->chars);
    EXPECT_EQ(0, static_cast<TestProfile*>(scene.findProfile("face2"))->index);
    EXPECT_EQ(block, scene.findTextBlock("Words"));

    // External maps.
    EXPECT_FALSE(scene.usesExternalMap(3));
    TestMaterial* material = new TestMaterial(&scene, "M");
    // The reference is made before any such map exists, since usesExternalMap() goes by name
    // alone.
    material->map = NameRef(scene.nameRegistry(), "|ExtMap3", nullptr);
    EXPECT_TRUE(scene.usesExternalMap(3));
    SceneItem* map = scene.ensureExternalMap(3);
    ASSERT_NE(nullptr, map);
    EXPECT_STREQ("|ExtMap3", map->name());
    // A second call must find the map made by the first instead of adding another.
    EXPECT_EQ(map, scene.ensureExternalMap(3));
    ASSERT_NE(nullptr, map->imageFileItem());
    EXPECT_STREQ("|ExtMap3", static_cast<TestImageFile*>(map->imageFileItem())->path);

    // Image files with equal paths are merged into the first.
    TestImageFile* twin = new TestImageFile(&scene, "twin");
    // Writes the path directly, because setFileName() would have found the existing file and no
    // duplicate would arise.
    strcpy(twin->path, "|ExtMap3");
    TestImageMap* other = new TestImageMap(&scene, "other");
    other->file = twin->nameRef();
    TestImageFile* missing = new TestImageFile(&scene, "gone");
    strcpy(missing->path, "missing");
    TestImageFile* last = new TestImageFile(&scene, "last");
    strcpy(last->path, "x.tga");
    bool changed = false;
    // The file "gone" fails its refresh, which makes the overall result -1, but the remaining
    // files are still handled and the duplicate is still merged: four files become three.
    EXPECT_EQ(-1, scene.refreshImageFiles(nullptr, &changed, true));
    EXPECT_TRUE(changed);
    EXPECT_EQ(3, scene.imageFileCount());
    EXPECT_EQ(map->imageFileItem(), other->imageFileItem());
    EXPECT_FALSE(last->askedLast);  // no asking after a failure
}

TEST_F(SceneNaming, ProfilesAreInvalidatedByTag)
{
    SceneX scene("s");
    TestProfile* profiles[4];
    const char* tags[4] = {"ProfileI", "ProfileM", "ProfileL", "ProfileT"};
    for (int i = 0; i < 4; ++i)
        profiles[i] = new TestProfile(&scene, tags[i], tags[i]);
    // Profiles tagged "ProfileM" are left out; the other three tags are each invalidated exactly
    // once.
    scene.invalidateProfiles();
    EXPECT_EQ(1, profiles[0]->invalidations);
    EXPECT_EQ(0, profiles[1]->invalidations);
    EXPECT_EQ(1, profiles[2]->invalidations);
    EXPECT_EQ(1, profiles[3]->invalidations);

    SceneItemList merge;
    new TestTrack(&scene, "T");
    new TestObject(&scene, "O");
    scene.appendMergeItems(&merge);
    // The four profiles in the scene are not merge items, so only the track and the object are
    // counted.
    EXPECT_EQ(2, merge.count());
}
