// The object manager: selection iterators, transforms of the selected
// objects, object sets, and the deletion that keeps text blocks consistent.
#include "DocumentFixture.h"

#include <string>
#include <vector>

#include "core/Transform.h"
#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/DefaultsLibrary.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"
#include "scene/text/TextAttr.h"
#include "scene/text/TextBlock.h"

namespace {

// The scene pointer held here is the manager's current scene. A test that gives the manager
// another scene has to fetch it again, since the helpers below create and look up objects through
// it.
class ObjectManagerTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        RegisterTextClasses();
        manager->setScene(NewDefaultScene("objects", 0));
        scene = manager->getScene();
        // The hook is a process-wide function pointer that the deletion of characters calls for
        // the characters that move down. The origIndex checks in the deletion test rest on it.
        SetTextCharIndexHook(&LowerTextCharOrigIndex);
    }
    void TearDown() override
    {
        // Taken off again so that later tests in the same process do not run with this hook.
        SetTextCharIndexHook(nullptr);
        DocumentTest::TearDown();
    }
    // Makes a sphere from the library at the given place. Set 0 leaves it without a set group, and
    // a number above 0 puts it under that "|DIMEN_GROUP" group, which has to be in the scene
    // already.
    ObjectP* Object(const char* name, int set, Vector3 at = Vector3(0, 0, 0))
    {
        ObjectP* o = static_cast<ObjectP*>(CreateLibraryObject(scene, "sphere"));
        o->setName(name);
        o->transform().setTranslate(at);
        // The translation is written straight into the object's transform, so the world matrix is
        // brought up to date before anything reads the world placement.
        o->updateWorldMatrix();
        if (set > 0)
            o->setParent(("|DIMEN_GROUP" + std::to_string(set)).c_str());
        return o;
    }
    // Walks the selection as callers do: the index starts at 0, the iterator moves it on by
    // reference, and null ends the walk.
    std::vector<std::string> Yielded()
    {
        std::vector<std::string> names;
        int index = 0;
        while (SceneObject* o = objects.nextSelectedObject(index))
            names.push_back(o->name());
        return names;
    }
    std::vector<std::string> Selected() { return SelectedNames(scene); }
    // A text block of the characters with one text object per character.
    TextBlock* Text(const char* name, const char* chars, int set)
    {
        // The objects are named after the block, the character and its position, so "HELLO" in
        // block "Hello" gives "Hello H0", "Hello E1", "Hello L2" and so on. The tests find them by
        // these names.
        return TextWithCharObjects(scene, name, chars, [&](ObjectX* o, int) {
            o->setParent(("|DIMEN_GROUP" + std::to_string(set)).c_str());
        });
    }
    // The name must be that of an existing text object with a profile, as neither lookup is
    // checked for null.
    int CharIndexOf(const char* object)
    {
        return static_cast<ObjectX*>(scene->findObject(object))->profileItem()->charIndex();
    }
    SceneX* scene = nullptr;
};

}  // namespace

TEST_F(ObjectManagerTest, IteratorsExpandSelectedGroupsOneLevel)
{
    Object("a", 2);
    Object("b", 2);
    Object("loose", 0);
    // A group within the selected group, with an object of its own, gives the expansion a second
    // level to stop at.
    Group* inner = new Group(scene, "inner");
    inner->setParent("|DIMEN_GROUP2");
    Object("deep", 0)->setParent("inner");
    scene->addToSelection(scene->findGroup("|DIMEN_GROUP2"));
    scene->addToSelection(scene->light(1));
    // "deep" lies two levels down and is left out, the light is selected but is no object, and
    // "loose" is not selected.
    EXPECT_EQ(Yielded(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(objects.selectedObjectCount(), 2);
    // The snapshot is taken at index 0 only.
    int index = 0;
    objects.nextSelectedObject(index);
    // Clearing the selection in the middle of the walk must not disturb it: the next calls still
    // give "b" and then null.
    scene->select(nullptr);
    EXPECT_STREQ(objects.nextSelectedObject(index)->name(), "b");
    EXPECT_EQ(objects.nextSelectedObject(index), nullptr);

    SceneItemList in, out;
    in.append(scene->findGroup("|DIMEN_GROUP2"));
    DimenObjectManager::expandGroupsKeepingGroups(out, in);
    // The four are the group itself, "a", "b" and "inner". The inner group is listed but not
    // opened, so "deep" is missing.
    ASSERT_EQ(out.count(), 4);
    EXPECT_STREQ(out.item(0)->name(), "|DIMEN_GROUP2");
    EXPECT_STREQ(out.item(3)->name(), "inner");

    char name[256];
    // The selection is empty since the select(nullptr) above. The call then reports false and
    // still writes an empty string, so the buffer can be read either way.
    EXPECT_FALSE(objects.firstSelectedObjectName(name));
    EXPECT_STREQ(name, "");
    // With false the named object replaces the selection, with true it is added at the end.
    objects.selectObjectByName("loose", false);
    objects.selectObjectByName("a", true);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"loose", "a"}));
    objects.selectObjectByName("a", false);  // already selected: it comes first
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "loose"}));
    EXPECT_FALSE(objects.selectObjectByName("nothing", false));
}

TEST_F(ObjectManagerTest, TransformsChangeOnlyWhatMovedEnough)
{
    ObjectP* a = Object("a", 1, Vector3(1, 2, 3));
    ObjectP* b = Object("b", 1, Vector3(5, 6, 7));
    scene->addToSelection(a);
    scene->addToSelection(b);
    objects.updateCurrentObject();
    ASSERT_EQ(objects.currentObject(), a);
    int undo = 0, redo = 0;

    // Starting from a copy of the current object's transform means that just the axes edited below
    // differ from it.
    Transform t = a->transform();
    t.setTranslate(Vector3(1.0009, 2, 3));
    // A move of 0.0009 is too small to count: the value stays at exactly 1 and no undo step is
    // recorded.
    objects.setObjectTransform(t, nullptr);
    EXPECT_DOUBLE_EQ(a->transform().translate().x, 1);
    GetUndoState(scene, &undo, &redo);
    EXPECT_EQ(undo, 0);

    // The object still stands at 1, so this is a move of 0.0011, which is enough. The limit lies
    // between the two values tried.
    t.setTranslate(Vector3(1.0011, 2, 3));
    t.setScale(Vector3(1, 2, 1));
    objects.setObjectTransform(t, nullptr);
    EXPECT_NEAR(a->transform().translate().x, 1.0011, 1e-12);
    // b takes the changed axis and keeps its own others.
    EXPECT_NEAR(b->transform().translate().x, 1.0011, 1e-12);
    EXPECT_DOUBLE_EQ(b->transform().translate().y, 6);
    EXPECT_DOUBLE_EQ(b->transform().scale().y, 2);
    EXPECT_DOUBLE_EQ(b->transform().scale().x, 1);
    GetUndoState(scene, &undo, &redo);
    // Two objects changed on two axes, yet there is one step, so a single undo takes back the
    // whole edit.
    EXPECT_EQ(undo, 1);
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    // Looked up by name, so the check holds whether or not the undo keeps the same object in
    // memory.
    EXPECT_DOUBLE_EQ(static_cast<SceneNode*>(scene->findObject("b"))->transform().translate().x, 5);

    Transform copy;
    EXPECT_TRUE(objects.currentObjectTransform(copy));
    objects.resetSelectedTransforms();
    qrqrArray<SceneObject*> selected;
    objects.expandedSelection(selected);
    EXPECT_TRUE(DimenObjectManager::allTransformsIdentity(selected));
}

TEST_F(ObjectManagerTest, SelectAllByEnabledState)
{
    Object("on", 1);
    Object("off", 1)->setFlags(kNodeDisabled, kNodeDisabled);
    Object("off too", 2)->setFlags(kNodeDisabled, kNodeDisabled);
    objects.selectAll(false);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"off", "off too"}));
    // The disabled objects selected before are gone from the result, so each call replaces the
    // selection.
    objects.selectAll(true);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"on"}));
    objects.updateCurrentObject();
    objects.setSelectedVisible(false);
    EXPECT_FALSE(scene->findObject("on")->isEnabled());
}

TEST_F(ObjectManagerTest, ObjectSets)
{
    ObjectP* first = Object("first", 0, Vector3(10, 4, 0));
    // The set is empty, so its pivot moves to the middle of this first object, x 10 and y 4.
    objects.putIntoObjectSet(3, first, false, false);
    Group* set3 = scene->findGroup("|DIMEN_GROUP3");
    EXPECT_EQ(first->parent(), set3);
    EXPECT_NEAR(set3->transform().origin().x, 10, 1e-6);
    EXPECT_NEAR(set3->transform().origin().y, 4, 1e-6);
    ObjectP* second = Object("second", 0, Vector3(-30, 0, 0));
    objects.putIntoObjectSet(3, second, false, false);
    EXPECT_NEAR(set3->transform().origin().x, 10, 1e-6);  // a filled set keeps its pivot
    EXPECT_EQ(DimenObjectManager::objectSetOf(second), 3);
    // The world placement is kept.
    Box3 bounds;
    // The sphere's middle is taken as the midpoint of its world bounds. It must still be -30,
    // although the object now hangs below a group whose pivot is at 10.
    second->worldBounds(&bounds);
    EXPECT_NEAR((bounds.x.min + bounds.x.max) / 2, -30, 1e-6);

    // Moving the selection records a regroup step.
    scene->select(second);
    objects.updateCurrentObject();
    // With no object given and the third argument true, the current selection is what moves.
    objects.putIntoObjectSet(5, nullptr, true, false);
    EXPECT_EQ(objects.currentObjectSet(), 5);
    EXPECT_EQ(UndoLastStep(scene), 4);
    EXPECT_EQ(DimenObjectManager::objectSetOf(second), 3);

    Group* bare = new Group(scene, "|DIMEN_GROUP");
    Object("odd", 0)->setParent("|DIMEN_GROUP");
    (void)bare;
    // A group name without a number after it counts as no set, and so does an object without a
    // parent.
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("odd")), 0);
    EXPECT_EQ(DimenObjectManager::objectSetOf(Object("rooted", 0)), 0);

    EXPECT_FALSE(objects.selectObjectSet(0));
    EXPECT_EQ(scene->selectionCount(), 0);
    EXPECT_TRUE(objects.selectObjectSet(3));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"|DIMEN_GROUP3"}));
    // Set 3 was selected just before, so an unknown set number reports false and also empties the
    // selection.
    EXPECT_FALSE(objects.selectObjectSet(42));
    EXPECT_EQ(scene->selectionCount(), 0);

    Transform t;
    t.setTranslate(Vector3(7, 8, 9));
    objects.setObjectSetTransform(3, t, true);
    Transform back;
    objects.getObjectSetTransform(3, back);
    EXPECT_DOUBLE_EQ(back.translate().z, 9);
}

// Many objects put in a set at once end as put one by one: the first into an empty set brings its
// pivot to its middle, the others join after it in their order with their world placement kept,
// an object that refuses the set stays, and items that are not objects are passed over.
TEST_F(ObjectManagerTest, ObjectsPutInASetAtOnceEndAsOneByOne)
{
    const double xs[] = {10, -30, 4, 7};
    SceneItemList together;
    std::vector<ObjectP*> apart;
    for (int k = 0; k < 4; ++k) {
        // Two rows of objects at the same places: the "t" row goes into set 5 in one call, the "a"
        // row into set 6 one at a time, and the results are compared.
        together.append(Object(("t" + std::to_string(k)).c_str(), 0, Vector3(xs[k], k, 0)));
        apart.push_back(Object(("a" + std::to_string(k)).c_str(), 0, Vector3(xs[k], k, 0)));
    }
    // The third of each lies above set 5's and set 6's groups, which refuse it.
    Group* set5 = scene->findGroup("|DIMEN_GROUP5");
    Group* set6 = scene->findGroup("|DIMEN_GROUP6");
    ASSERT_NE(set5, nullptr);
    ASSERT_NE(set6, nullptr);
    // With the group below "t2", moving "t2" into it would make the group its own ancestor, so
    // that object has to be refused.
    set5->setParent("t2");
    set6->setParent("a2");
    together.append(set5);  // no object: passed over
    objects.putObjectsIntoSet(5, together);
    for (ObjectP* o : apart)
        objects.putIntoObjectSet(6, o, false, false);
    std::vector<std::string> inFive, inSix;
    for (int i = 0; i < set5->childCount(); ++i)
        inFive.push_back(set5->child(i)->name());
    for (int i = 0; i < set6->childCount(); ++i)
        inSix.push_back(set6->child(i)->name());
    EXPECT_EQ(inFive, (std::vector<std::string>{"t0", "t1", "t3"}));
    EXPECT_EQ(inSix, (std::vector<std::string>{"a0", "a1", "a3"}));
    EXPECT_EQ(DimenObjectManager::objectSetOf(together.item(2)), 0);
    // The first object stands at x 10 and fixes the pivot. Those at -30 and 7 that join later do
    // not shift it.
    EXPECT_NEAR(set5->transform().origin().x, 10, 1e-6);
    EXPECT_NEAR(set6->transform().origin().x, 10, 1e-6);
    // The group is the fifth item of the list, so the loop stops at four. The refused third object
    // is checked as well and must still be at x 4, y 2.
    for (int k = 0; k < 4; ++k) {
        Box3 bounds;
        static_cast<SceneNode*>(together.item(k))->worldBounds(&bounds);
        EXPECT_NEAR((bounds.x.min + bounds.x.max) / 2, xs[k], 1e-6) << k;
        EXPECT_NEAR((bounds.y.min + bounds.y.max) / 2, k, 1e-6) << k;
    }
}

TEST_F(ObjectManagerTest, ASetGroupBelowAnObjectRefusesTheMove)
{
    ObjectP* a = Object("a", 3);
    ObjectP* b = Object("b", 3);
    Group* set5 = scene->findGroup("|DIMEN_GROUP5");
    ASSERT_NE(set5, nullptr);
    set5->setParent("a");
    scene->select(b);
    // "b" could move and comes first, while "a" has set 5's group below it. A move of the
    // selection is refused as a whole, so "b" must not have gone ahead before "a" was met.
    scene->addToSelection(a);
    objects.updateCurrentObject();
    int before = 0;
    GetUndoState(scene, &before, nullptr);
    EXPECT_NO_THROW(objects.putIntoObjectSet(5, nullptr, true, false));
    int after = 0;
    GetUndoState(scene, &after, nullptr);
    // A refused move must leave no undo step behind, or the next undo would appear to do nothing.
    EXPECT_EQ(after, before);
    EXPECT_EQ(DimenObjectManager::objectSetOf(a), 3);
    EXPECT_EQ(DimenObjectManager::objectSetOf(b), 3);
    EXPECT_EQ(set5->parent(), a);
}

TEST_F(ObjectManagerTest, ASetNameOnANonGroupThrows)
{
    SceneX* other = NewDefaultScene("odd", 0);
    // A scene whose "|DIMEN_GROUP3" is a material.
    manager->setScene(new SceneX("plain"));
    // The helper creates objects through this pointer, so it has to follow the manager to the new
    // scene.
    scene = manager->getScene();
    new MaterialX(scene, "|DIMEN_GROUP3");
    // Set 0, because this plain scene has no set groups to put the object under.
    ObjectP* o = Object("o", 0);
    try {
        objects.putIntoObjectSet(3, o, false, false);
        ADD_FAILURE() << "no exception";
    } catch (eDimenError e) {
        EXPECT_EQ(static_cast<int>(e), 208);
    }
    // A missing set changes nothing.
    objects.putIntoObjectSet(4, o, false, false);
    EXPECT_EQ(DimenObjectManager::objectSetOf(o), 0);
    delete other;
}

TEST_F(ObjectManagerTest, AFirstObjectSetsUpTheView)
{
    Camera* camera = views.activeCamera();
    ASSERT_NE(camera, nullptr);
    SceneX other("reference");
    CameraX* reference = new CameraX(&other, "ref", static_cast<CameraX*>(camera));
    // The reference camera shows what the view should become. It starts as a copy of the active
    // camera and gets lens preset 3 and camera preset 4, while the active one is put on presets 0
    // so that a change can be seen.
    ApplyLensPreset(reference, 3);
    ApplyCameraPreset(reference, 4);
    ApplyLensPreset(camera, 0);
    ApplyCameraPreset(camera, 0);
    Object("first", 1);
    // While the camera is offline a first object leaves the view as it is.
    const double lens = camera->lens(), turn = camera->tumbleLeftRight();
    manager->setCameraOffline(true);
    objects.afterObjectsAdded(true);
    EXPECT_DOUBLE_EQ(camera->lens(), lens);
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), turn);
    manager->setCameraOffline(false);
    // With false the added objects are not the first ones, so the camera is not turned to the
    // reference view.
    objects.afterObjectsAdded(false);
    EXPECT_NE(camera->tumbleLeftRight(), reference->tumbleLeftRight());
    objects.afterObjectsAdded(true);
    EXPECT_DOUBLE_EQ(camera->lens(), reference->lens());
    EXPECT_DOUBLE_EQ(camera->tumbleLeftRight(), reference->tumbleLeftRight());
    EXPECT_DOUBLE_EQ(camera->tumbleUpDown(), reference->tumbleUpDown());
    int undo = 0, redo = 0;
    GetUndoState(scene, &undo, &redo);
    // Setting up the view is not an edit the user can undo.
    EXPECT_EQ(undo, 0);
}

TEST_F(ObjectManagerTest, DeletingACharacterRenumbersTheRest)
{
    TextBlock* block = Text("Hello", "HELLO", 2);
    scene->select(scene->findObject("Hello L2"));
    EXPECT_TRUE(objects.deleteSelectedChars(scene));
    EXPECT_EQ(scene->findObject("Hello L2"), nullptr);
    ASSERT_EQ(block->chars().count(), 4);
    // Taking out index 2 moves the later characters down by one: "L3" goes from 3 to 2 and "O4"
    // from 4 to 3. The names keep their old numbers, so they no longer match the index.
    EXPECT_EQ(CharIndexOf("Hello H0"), 0);
    EXPECT_EQ(CharIndexOf("Hello E1"), 1);
    EXPECT_EQ(CharIndexOf("Hello L3"), 2);
    EXPECT_EQ(CharIndexOf("Hello O4"), 3);
    EXPECT_EQ(block->chars().item(2)->code, 'L');
    // This character was at 3, and the hook set in SetUp lowered its original index together with
    // its position. "E" stands before the gap and keeps 1.
    EXPECT_EQ(block->chars().item(2)->origIndex, 2);
    EXPECT_EQ(block->chars().item(3)->origIndex, 3);
    EXPECT_EQ(block->chars().item(1)->origIndex, 1);

    // An object selected with its group is removed once.
    Text("Hi", "HI", 4);
    scene->select(scene->findObject("Hi I1"));
    // "Hi I1" is now reached twice, by itself and through its group, while "Hi H0" is reached
    // through the group alone.
    scene->addToSelection(scene->findGroup("|DIMEN_GROUP4"));
    objects.deleteSelectedChars(scene);
    EXPECT_EQ(scene->findObject("Hi H0"), nullptr);
    EXPECT_EQ(scene->findObject("Hi I1"), nullptr);
    EXPECT_EQ(scene->findTextBlock("Hi"), nullptr);
    EXPECT_EQ(block->chars().count(), 4);

    // The only character: the block goes too.
    Text("A", "A", 1);
    scene->select(scene->findObject("A A0"));
    objects.deleteSelectedChars(scene);
    EXPECT_EQ(scene->findTextBlock("A"), nullptr);
}

TEST_F(ObjectManagerTest, DeleteRecordsOneStepThatUndoes)
{
    Object("plain", 1);
    Object("kept", 1);
    Text("Ab", "AB", 2);
    objects.deleteSelection();  // nothing selected: nothing happens
    int undo = 0, redo = 0;
    GetUndoState(scene, &undo, &redo);
    EXPECT_EQ(undo, 0);

    scene->select(scene->findObject("plain"));
    // A plain object and a text character in one deletion take different ways out of the scene but
    // have to share one undo step.
    scene->addToSelection(scene->findObject("Ab B1"));
    objects.deleteSelection();
    GetUndoState(scene, &undo, &redo);
    EXPECT_EQ(undo, 1);
    EXPECT_EQ(scene->findObject("plain"), nullptr);
    EXPECT_EQ(scene->findObject("Ab B1"), nullptr);
    TextBlock* block = static_cast<TextBlock*>(scene->findTextBlock("Ab"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->chars().count(), 1);

    EXPECT_EQ(UndoLastStep(scene), 11);
    ASSERT_NE(scene->findObject("plain"), nullptr);
    ASSERT_NE(scene->findObject("Ab B1"), nullptr);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("plain")), 1);
    // The block is fetched again after the undo instead of trusting the earlier pointer, as the
    // step may have put another one in its place.
    block = static_cast<TextBlock*>(scene->findTextBlock("Ab"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->chars().count(), 2);
    EXPECT_NE(scene->findObject("kept"), nullptr);
}

TEST_F(ObjectManagerTest, TextObjectsOfABlock)
{
    TextBlock* hello = Text("Hello", "HEY", 1);
    Text("Other", "OK", 2);
    SceneItemList list = objects.textObjectsOfBlock(hello);
    ASSERT_EQ(list.count(), 3);
    EXPECT_STREQ(list.item(2)->name(), "Hello Y2");
    SceneItemList own;
    DimenObjectManager::charObjectsOf(hello, own);
    EXPECT_EQ(own.count(), 3);
    EXPECT_STREQ(DimenObjectManager::firstCharObject(hello)->name(), "Hello H0");

    // Selecting one character and extending selects the whole text.
    scene->select(scene->findObject("Hello E1"));
    EXPECT_TRUE(objects.extendSelectionToWholeTexts());
    // The character already selected stays first, and the missing ones follow in text order.
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Hello E1", "Hello H0", "Hello Y2"}));
    // The whole text is selected by now, so there is nothing to add and the call reports false.
    EXPECT_FALSE(objects.extendSelectionToWholeTexts());

    EXPECT_TRUE(objects.selectTextBlock("Other", false));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Other O0", "Other K1"}));
    // With true, a block whose objects are already selected leaves the selection.
    EXPECT_TRUE(objects.selectTextBlock("Other", true));
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(objects.selectTextBlock("Missing", false));

    DimenObjectManager::deleteTextObjects(hello);
    EXPECT_EQ(objects.textObjectsOfBlock(hello).count(), 0);
    EXPECT_NE(scene->findObject("Other O0"), nullptr);
}

TEST_F(ObjectManagerTest, UndoOfATextEditBringsTheTextBack)
{
    Object("before", 1);
    TextBlock* hi = Text("Hi", "HI", 2);
    Object("after", 1);
    SceneItemList edited;
    edited.append(hi);
    edited.appendAll(objects.textObjectsOfBlock(hi));
    // Recorded before the edit, with the block and its character objects together, so that the
    // step holds the text as it was.
    RecordUndoForTextEdit(edited);
    scene->select(scene->findObject("Hi I1"));
    objects.deleteSelectedChars(scene);
    ASSERT_EQ(hi->chars().count(), 1);
    ASSERT_EQ(scene->findObject("Hi I1"), nullptr);

    // The step undone is the text edit recorded above. It reports 14, unlike the 11 of
    // deleteSelection, so deleteSelectedChars has put no step of its own on top.
    EXPECT_EQ(UndoLastStep(scene), 14);
    TextBlock* back = static_cast<TextBlock*>(scene->findTextBlock("Hi"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->chars().count(), 2);
    ASSERT_NE(scene->findObject("Hi I1"), nullptr);
    EXPECT_EQ(CharIndexOf("Hi I1"), 1);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("Hi I1")), 2);
    std::vector<std::string> order;
    for (int i = 0; i < scene->objectCount(); ++i)
        order.push_back(scene->object(i)->name());
    // The restored objects return to their old place between "before" and "after" and are not
    // appended at the end.
    EXPECT_EQ(order, (std::vector<std::string>{"before", "Hi H0", "Hi I1", "after"}));

    EXPECT_EQ(RedoNextStep(scene), 14);
    back = static_cast<TextBlock*>(scene->findTextBlock("Hi"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->chars().count(), 1);
    EXPECT_EQ(scene->findObject("Hi I1"), nullptr);
}

TEST_F(ObjectManagerTest, UndoOfACreatedTextObjectRemovesItsCharacter)
{
    TextBlock* hi = Text("Hi", "HI", 2);
    RecordUndoForNewItem(scene->findObject("Hi I1"));
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->findObject("Hi I1"), nullptr);
    // Undoing the creation of a text object must also take its character out of the block, or the
    // block would keep a character with no object.
    EXPECT_EQ(hi->chars().count(), 1);
    EXPECT_EQ(CharIndexOf("Hi H0"), 0);
}

namespace {

int renumbered = 0;
// The hook is a plain function pointer and cannot carry state, so the count lives in a variable
// beside it that the test resets first.
void CountRenumbering(SceneItem*, int)
{
    ++renumbered;
}

}  // namespace

TEST_F(ObjectManagerTest, ClosingTheSceneDeletesItsObjectsThroughTheObjectManager)
{
    TextWithCharObjects(scene, "Hi", "abc", [](ObjectX*, int) {});
    Object("ball", 0);
    renumbered = 0;
    // Takes the place of the hook set in SetUp. TearDown clears whichever one is set.
    SetTextCharIndexHook(&CountRenumbering);
    manager->closeScene(false);
    // The characters left their block one by one, as the Delete command takes
    // them: b and c moved down when a went, then c when b went.
    EXPECT_EQ(renumbered, 3);
    // The checks ask the manager, because the fixture's own scene pointer must not be used once
    // the scene is closed.
    EXPECT_EQ(manager->getScene(), nullptr);
    EXPECT_EQ(manager->lightBinScene(), nullptr);
    EXPECT_EQ(objects.currentObject(), nullptr);
}
