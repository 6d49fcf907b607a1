// Undo and redo: the history's depth, snapshots of changed, created and
// deleted items with their sets and list positions, renames, regrouping,
// the selection around an undo, and failures while recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DefaultsLibrary.h"
#include "document/ItemClasses.h"
#include "document/NewScene.h"
#include "document/UndoRecorder.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"

namespace {

// Fixture with one default scene whose history is driven through the recorder's free functions: a
// test records a step, edits the scene directly and checks what UndoLastStep and RedoNextStep put
// back. Changes, deletions, renames and regroupings are recorded before the edit, a created item
// once it exists. The scene belongs to the fixture and is deleted in TearDown.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        // The library outlives a single test, so only the first test that finds none loads it.
        if (!DefaultsLibrary())
            LoadDefaultsLibrary();
        scene = NewDefaultScene("undo", 0);
        // The value -1 switches the simulated failure off. The setting is not part of the scene,
        // so it is reset both before and after each test and cannot leak into the next one.
        SetUndoAllocationFailureForTests(-1);
    }
    void TearDown() override
    {
        SetUndoAllocationFailureForTests(-1);
        delete scene;
    }
    ObjectP* Object(const char* name, int set)
    {
        ObjectP* o = new ObjectP(scene, name);
        // The parent is given by name, so set 2 becomes "|DIMEN_GROUP2".
        o->setParent(("|DIMEN_GROUP" + std::to_string(set)).c_str());
        return o;
    }
    std::vector<std::string> ObjectNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene->objectCount(); ++i)
            names.push_back(scene->object(i)->name());
        return names;
    }
    std::vector<std::string> Selection()
    {
        std::vector<std::string> names;
        for (int i = 0; i < scene->selectionCount(); ++i)
            names.push_back(scene->selectedItem(i)->name());
        return names;
    }
    int UndoCount()
    {
        int u = 0, r = 0;
        GetUndoState(scene, &u, &r);
        return u;
    }
    int RedoCount()
    {
        int u = 0, r = 0;
        GetUndoState(scene, &u, &r);
        return r;
    }
    SceneX* scene = nullptr;
};

float Red(SceneX* scene, const char* name)
{
    // The material is looked up by name on each call, because an undo may have put another item in
    // place of the one a test created. The name has to exist in the scene.
    return static_cast<MaterialX*>(scene->findMaterial(name))->diffuse().r;
}

void SetRed(SceneX* scene, const char* name, float red)
{
    static_cast<MaterialX*>(scene->findMaterial(name))->setDiffuse(ColorRGBA(red, 0, 0, 1));
}

}  // namespace

TEST_F(UndoTest, FiveLevelsOfChanges)
{
    new MaterialX(scene, "Paint");
    SetRed(scene, "Paint", 0.0f);
    for (int i = 1; i <= 6; ++i) {
        // Round i saves the red of (i - 1) / 10 and then sets i / 10. Six steps are recorded and
        // five are kept, so the oldest, with red 0.0, drops out and the undos run from 0.5 down to
        // 0.1.
        RecordUndoForItem(scene->findMaterial("Paint"));
        SetRed(scene, "Paint", i / 10.0f);
    }
    EXPECT_EQ(UndoCount(), 5);
    for (int i = 5; i >= 1; --i) {
        EXPECT_EQ(UndoLastStep(scene), kItemMaterial);
        EXPECT_FLOAT_EQ(Red(scene, "Paint"), i / 10.0f);
    }
    // With no step left the undo answers -1 and changes nothing, so red stays at 0.1.
    EXPECT_EQ(UndoLastStep(scene), -1);
    EXPECT_FLOAT_EQ(Red(scene, "Paint"), 0.1f);
    EXPECT_EQ(RedoCount(), 5);
    EXPECT_EQ(RedoNextStep(scene), kItemMaterial);
    EXPECT_FLOAT_EQ(Red(scene, "Paint"), 0.2f);
    EXPECT_EQ(scene->materialCount(), 2);  // "defaultMtl" and "Paint" only

    // A new edit after an undo leaves nothing to redo.
    EXPECT_EQ(UndoLastStep(scene), kItemMaterial);
    // Five steps can be redone at this point, and recording this one discards them all.
    RecordUndoForItem(scene->findMaterial("Paint"));
    SetRed(scene, "Paint", 0.9f);
    EXPECT_EQ(RedoCount(), 0);
    EXPECT_EQ(RedoNextStep(scene), -1);
}

TEST_F(UndoTest, CreatedObjectsComeBackInTheirSetAndPlace)
{
    Object("a", 1);
    Object("b", 1);
    ObjectP* made = Object("made", 2);
    Object("c", 1);
    // Put "made" at position 1 of the list.
    scene->removeItem(made, kItemObject);
    // The item goes behind the given position, so 0 places it after "a", at index 1.
    scene->insertItem(made, kItemObject, 0);
    ASSERT_EQ(ObjectNames(), (std::vector<std::string>{"a", "made", "b", "c"}));
    // Recorded after the move, so that the step belongs to an item that already stands in its
    // final place and set.
    RecordUndoForNewItem(made);

    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->findObject("made"), nullptr);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(RedoNextStep(scene), kItemObject);
    // The undo removed the object, so the pointer in made is no longer used and the object is
    // found again by name.
    SceneNode* back = scene->findObject("made");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"a", "made", "b", "c"}));
    ASSERT_NE(back->parent(), nullptr);
    EXPECT_STREQ(back->parent()->name(), "|DIMEN_GROUP2");
    // And again.
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->objectCount(), 3);
}

TEST_F(UndoTest, DeletedObjectsReturnToTheirPositions)
{
    const char* names[] = {"o0", "o1", "o2", "o3", "o4", "o5", "o6"};
    for (int i = 0; i < 7; ++i) {
        // The sets cycle through 1, 2 and 3: o5 gets 1 + 5 % 3 = 3 and a y of 2 * 5 = 10, the
        // values checked after the undo.
        ObjectP* o = Object(names[i], 1 + i % 3);
        o->transform().setTranslate(Vector3(i, 2 * i, 0));
    }
    SceneItemList doomed;
    // The items are listed out of scene order on purpose of the check: each has to return to its
    // own position, whatever its place in this list.
    for (const char* n : {"o5", "o2", "o3"})
        doomed.append(scene->findObject(n));
    // This has to come before the deletions, while the items still have their positions and
    // parents.
    RecordUndoForDeletedItems(doomed);
    for (int i = 0; i < doomed.count(); ++i)
        scene->deleteItem(doomed.item(i));
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"o0", "o1", "o4", "o6"}));

    EXPECT_EQ(UndoLastStep(scene), 11);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"o0", "o1", "o2", "o3", "o4", "o5", "o6"}));
    SceneNode* o5 = scene->findObject("o5");
    EXPECT_STREQ(o5->parent()->name(), "|DIMEN_GROUP3");
    EXPECT_DOUBLE_EQ(o5->transform().translate().y, 10);
    // Redo deletes them again.
    EXPECT_EQ(RedoNextStep(scene), kItemObject);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"o0", "o1", "o4", "o6"}));
}

TEST_F(UndoTest, RenamesGoBackAndForth)
{
    MaterialX* m = new MaterialX(scene, "A");
    RecordUndoForRename(scene, "A", "B");
    // The step holds only the two names and the rename is done here. The same item is renamed back
    // and forth, so m stays usable throughout.
    m->setName("B");
    EXPECT_EQ(UndoLastStep(scene), kItemMaterial);
    EXPECT_STREQ(m->name(), "A");
    EXPECT_EQ(RedoNextStep(scene), kItemMaterial);
    EXPECT_STREQ(m->name(), "B");
    EXPECT_EQ(UndoLastStep(scene), kItemMaterial);
    EXPECT_STREQ(m->name(), "A");
    // A rename whose item was renamed outside the history applies nothing.
    m->setName("C");
    // The redo would turn "A" into "B", but the item is now called "C", so there is no "A" to
    // rename.
    EXPECT_EQ(RedoNextStep(scene), -1);
    EXPECT_STREQ(m->name(), "C");
}

TEST_F(UndoTest, RegroupedObjectsGoBackToTheirSets)
{
    ObjectP* o = Object("moved", 1);
    // Recorded while the object is still in set 1, which is where the undo has to return it.
    RecordUndoForRegroupItem(o);
    o->setParent("|DIMEN_GROUP4");
    EXPECT_EQ(UndoLastStep(scene), 4);
    EXPECT_STREQ(o->parent()->name(), "|DIMEN_GROUP1");
    EXPECT_EQ(RedoNextStep(scene), 4);
    EXPECT_STREQ(o->parent()->name(), "|DIMEN_GROUP4");
}

TEST_F(UndoTest, ARegroupOntoAGroupBelowTheObjectLeavesItAndKeepsTheHistory)
{
    ObjectP* o = Object("moved", 1);
    RecordUndoForRegroupItem(o);
    o->setParent("|DIMEN_GROUP4");
    // Group 1 now hangs below the object, so returning the object to group 1 would make each the
    // ancestor of the other. The undo therefore leaves the parent alone.
    scene->findGroup("|DIMEN_GROUP1")->setParent("moved");
    // The step still counts as undone: it answers 4 as usual and moves over to the redo side,
    // which the counts below confirm.
    EXPECT_EQ(UndoLastStep(scene), 4);
    EXPECT_STREQ(o->parent()->name(), "|DIMEN_GROUP4");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(RedoCount(), 1);
    EXPECT_EQ(RedoNextStep(scene), 4);
    EXPECT_STREQ(o->parent()->name(), "|DIMEN_GROUP4");
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(RedoCount(), 0);
}

TEST_F(UndoTest, TheSelectionSurvivesInOrder)
{
    Object("x", 1);
    ObjectP* made = Object("y", 1);
    Object("z", 1);
    RecordUndoForNewItem(made);
    scene->addToSelection(scene->findObject("z"));
    scene->addToSelection(made);
    scene->addToSelection(scene->findObject("x"));
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    // Undoing the creation removes "y" from the middle of the selection z, y, x, and the other two
    // keep their order. The redo brings the object back but does not select it again.
    EXPECT_EQ(Selection(), (std::vector<std::string>{"z", "x"}));
    EXPECT_EQ(RedoNextStep(scene), kItemObject);
    EXPECT_EQ(Selection(), (std::vector<std::string>{"z", "x"}));
}

TEST_F(UndoTest, DepthZeroRecordsNothing)
{
    SetUndoDepth(scene, 0);
    new MaterialX(scene, "Paint");
    RecordUndoForItem(scene->findMaterial("Paint"));
    RecordUndoForRename(scene, "Paint", "Other");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(UndoLastStep(scene), -1);
    SetUndoDepth(scene, 2);
    for (int i = 0; i < 3; ++i)
        RecordUndoForItem(scene->findMaterial("Paint"));
    // Three steps are recorded at a depth of 2, so the oldest is dropped.
    EXPECT_EQ(UndoCount(), 2);
    int u = -1, r = -1;
    // A null scene is accepted and reports an empty history. Both counters start at -1, so a call
    // that wrote nothing would give a sum of -2.
    GetUndoState(nullptr, &u, &r);
    EXPECT_EQ(u + r, 0);
}

TEST_F(UndoTest, AFailedAllocationEmptiesTheHistory)
{
    new MaterialX(scene, "Paint");
    RecordUndoForItem(scene->findMaterial("Paint"));
    RecordUndoForItem(scene->findMaterial("Paint"));
    EXPECT_EQ(UndoCount(), 2);
    for (int failAt : {0, 1, 2}) {
        // This step goes in without a failure, so the history is not empty when the next recording
        // fails. The count of 0 then shows that the earlier steps go as well, not just the failed
        // one.
        RecordUndoForItem(scene->findMaterial("Paint"));
        SetUndoAllocationFailureForTests(failAt);
        EXPECT_NO_THROW(RecordUndoForItem(scene->findMaterial("Paint"))) << failAt;
        // Switched off before the next recording, which has to succeed again.
        SetUndoAllocationFailureForTests(-1);
        EXPECT_EQ(UndoCount(), 0) << failAt;
        EXPECT_EQ(RedoCount(), 0) << failAt;
        // The edit itself goes on and the history works again.
        SetRed(scene, "Paint", 0.5f);
        RecordUndoForItem(scene->findMaterial("Paint"));
        SetRed(scene, "Paint", 0.7f);
        EXPECT_EQ(UndoLastStep(scene), kItemMaterial);
        EXPECT_FLOAT_EQ(Red(scene, "Paint"), 0.5f);
    }
}

TEST_F(UndoTest, ChangedObjectsAndTheirMaterialsRestoreTogether)
{
    ObjectP* o = Object("box", 1);
    MaterialX* m = new MaterialX(scene, "Skin");
    o->setMaterial(0, "Skin", true);
    o->transform().setTranslate(Vector3(1, 2, 3));
    SetRed(scene, "Skin", 0.2f);
    // One step holds both items, so a single undo has to restore the position and the red
    // together.
    SceneItemList both;
    both.append(o);
    both.append(m);
    RecordUndoForItems(both);
    o->transform().setTranslate(Vector3(9, 9, 9));
    SetRed(scene, "Skin", 0.6f);
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_DOUBLE_EQ(scene->findObject("box")->transform().translate().x, 1);
    EXPECT_FLOAT_EQ(Red(scene, "Skin"), 0.2f);
    // The restored object takes the place of the changed one and does not join it as a second.
    EXPECT_EQ(scene->objectCount(), 1);
    EXPECT_EQ(RedoNextStep(scene), kItemObject);
    EXPECT_DOUBLE_EQ(scene->findObject("box")->transform().translate().x, 9);
    EXPECT_FLOAT_EQ(Red(scene, "Skin"), 0.6f);
}
