// Duplication of selected objects and texts: names, object sets, offsets,
// the undo step, the track copy and its warning; and the rebuild of a text's
// character objects after a deletion.
#include "DocumentFixture.h"

#include <string>
#include <vector>

#include "core/Transform.h"
#include "document/DefaultsLibrary.h"
#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "scene/text/TextBlock.h"

namespace {

// The track test compares this with the whole message box text, so the wording, the spacing and
// the two \r breaks all have to match exactly.
const char kTrackWarning[] = "Warning: This track seems to have had objects moved into it or out of it.\r\r"
                             "The duplicated track may not exactly match the original.";

// Each test builds its own objects in a new default scene. An object's set is the number at the
// end of its parent group's name, so "|DIMEN_GROUP2" puts it in set 2. The command tests go
// through the same order: select, call updateCurrentObject, then duplicateSelection.
class DuplicationTest : public DocumentTest {
protected:
    // The base class runs first because the manager is used right after it. The scene pointer is
    // read back from the manager, so the helpers and the commands under test work on the same
    // scene.
    void SetUp() override
    {
        DocumentTest::SetUp();
        manager->setScene(NewDefaultScene("copies", 0));
        scene = manager->getScene();
    }
    // The scale differs on each axis, so a copy that lost or swapped an axis would show up. The
    // world matrix is updated after the transform is set and before the parent changes.
    ObjectP* Object(const char* name, int set, Vector3 at)
    {
        ObjectP* o = static_cast<ObjectP*>(CreateLibraryObject(scene, "sphere"));
        o->setName(name);
        o->transform().setTranslate(at);
        o->transform().setScale(Vector3(2, 3, 4));
        o->updateWorldMatrix();
        // A set of 0 or less leaves the parent that CreateLibraryObject gave the object.
        if (set > 0)
            o->setParent(("|DIMEN_GROUP" + std::to_string(set)).c_str());
        return o;
    }
    // A text block with one character object per character, in the set,
    // each with the object style and placed 10 apart along x.
    TextBlock* Text(const char* name, const char* chars, int set, const char* style)
    {
        // The callback runs for each character object with its index. The objects can then be
        // found by block name, character and index: block "Hi" with "HI" gives "Hi I1" for the
        // second one.
        return TextWithCharObjects(scene, name, chars, [&](ObjectX* o, int i) {
            o->setStyle(style);
            // Index 0 lands at (0, 5, 0) and index 1 at (10, 5, 0), so the position of a copy
            // tells which character it came from.
            o->transform().setTranslate(Vector3(10.0 * i, 5, 0));
            o->setParent(("|DIMEN_GROUP" + std::to_string(set)).c_str());
            o->updateWorldMatrix();
        });
    }
    std::vector<std::string> Selected() { return SelectedNames(scene); }
    // Keeps the order of the list, which lets a test check the order of the copies as well as
    // their names.
    std::vector<std::string> Names(const SceneItemList& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.count(); ++i)
            names.push_back(list.item(i)->name());
        return names;
    }
    // The result is null when no object has the name, and callers that dereference it at once must
    // be sure that the object exists.
    SceneNode* Node(const char* name) { return static_cast<SceneNode*>(scene->findObject(name)); }
    // A failed ASSERT leaves just this helper, not the test that called it. It is there to stop
    // the null item from being dereferenced below. The item must be a SceneNode, because the cast
    // is not checked.
    static void ExpectAt(SceneItem* item, Vector3 at)
    {
        ASSERT_NE(item, nullptr);
        Vector3 t = static_cast<SceneNode*>(item)->transform().translate();
        EXPECT_NEAR(t.x, at.x, 1e-9) << item->name();
        EXPECT_NEAR(t.y, at.y, 1e-9) << item->name();
        EXPECT_NEAR(t.z, at.z, 1e-9) << item->name();
    }
    // Counts the steps that can be undone; the redo count is fetched because the call fills both,
    // and then dropped.
    int Undos()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene, &undo, &redo);
        return undo;
    }
    // Set again for each test in SetUp; the tests use it without deleting it.
    SceneX* scene = nullptr;
};

}  // namespace

TEST_F(DuplicationTest, ASelectedGroupCopiesItsObjectsIntoTheirSetsOnceUndoably)
{
    Object("a", 2, Vector3(1, 2, 3));
    Object("b", 2, Vector3(-4, 0, 7));
    Object("other", 1, Vector3(0, 0, 0));
    // Taken before the copy, so that the later comparison shows whether a group was added.
    int groups = scene->groupCount();

    // Without a current object nothing happens.
    scene->select(scene->findGroup("|DIMEN_GROUP2"));
    // Selecting the group is not enough: the command works from the current object, which is set
    // by updateCurrentObject below. The call leaves no undo step and no new object.
    objects.duplicateSelection();
    EXPECT_EQ(Undos(), 0);
    EXPECT_EQ(scene->objectCount(), 3);

    // Makes the selected group current, so the same command now has something to copy.
    objects.updateCurrentObject();
    objects.duplicateSelection();
    ASSERT_EQ(scene->objectCount(), 5);
    EXPECT_EQ(scene->groupCount(), groups) << "the group is not copied";
    // The selection has moved from the group to the copies, in the order in which the sources were
    // made.
    std::vector<std::string> copies = Selected();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], "a.1");
    EXPECT_EQ(copies[1], "b.1");
    // The offset here is (50, -50, 0): (1, 2, 3) becomes (51, -48, 3), and b goes from (-4, 0, 7)
    // to (46, -50, 7).
    ExpectAt(scene->findObject("a.1"), Vector3(51, -48, 3));
    ExpectAt(scene->findObject("b.1"), Vector3(46, -50, 7));
    EXPECT_NEAR(Node("a.1")->transform().scale().y, 3, 1e-9);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("a.1")), 2);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("b.1")), 2);
    // The source must stay where it was; the offset belongs to the copy alone.
    ExpectAt(scene->findObject("a"), Vector3(1, 2, 3));
    // Two copies still make a single step, so one undo below removes both.
    EXPECT_EQ(Undos(), 1);

    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->findObject("a.1"), nullptr);
    EXPECT_EQ(scene->findObject("b.1"), nullptr);
    EXPECT_EQ(scene->objectCount(), 3);
    RedoNextStep(scene);
    ASSERT_NE(scene->findObject("b.1"), nullptr);
    // Redo has to bring back the parent group too, not just the object.
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("b.1")), 2);
}

TEST_F(DuplicationTest, TheOffsetComesFromThePreferencesAndObjectXCopiesStayObjectX)
{
    // Replaces the default offset. With x and y at 0 and the slab never moved, the copy must land
    // at exactly (0, 0, 25).
    prefs.duplicationOffset = Vector3(0, 0, 25);
    ObjectX* x = new ObjectX(scene, "slab");
    x->setStyle("defaultObjXStyle");
    x->setParent("|DIMEN_GROUP3");
    scene->select(x);
    objects.updateCurrentObject();
    objects.duplicateSelection();
    SceneItem* copy = scene->findObject("slab.1");
    ASSERT_NE(copy, nullptr);
    // The type tag shows that the copy was made as an ObjectX and not as a plain ObjectP, which
    // could not carry the style in the same way.
    EXPECT_STREQ(copy->typeTag(), "ObjectX");
    // Compares pointers, so an equal but separate style would fail.
    EXPECT_EQ(copy->styleItem(), x->styleItem()) << "a plain copy shares its style";
    ExpectAt(copy, Vector3(0, 0, 25));
    EXPECT_EQ(DimenObjectManager::objectSetOf(copy), 3);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"slab.1"}));
}

TEST_F(DuplicationTest, OneSelectedCharacterCopiesTheWholeText)
{
    Object("ball", 1, Vector3(0, 0, 0));
    TextBlock* source = Text("Hi", "HI", 4, "defaultObjXStyle");
    scene->select(scene->findObject("Hi I1"));
    // Adds the ball to the selection after the character. The copies come out the other way round,
    // with the ball first, so their order does not follow the order of selection.
    scene->toggleSelect(scene->findObject("ball"));
    objects.updateCurrentObject();
    objects.duplicateSelection();

    ASSERT_EQ(scene->textBlockCount(), 2);
    TextBlock* copy = static_cast<TextBlock*>(scene->textBlock(1));
    // The new block takes a name of its own kind, with nothing from the source name "Hi".
    EXPECT_STREQ(copy->name(), "TextBlock.1");
    ASSERT_EQ(copy->charCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copy->charAt(i)->origIndex, -1) << i;
    // The source keeps its indexes; the reset to -1 applies to the copied characters.
    EXPECT_EQ(source->charAt(1)->origIndex, 1);

    // The plain copy first, then the text's objects in character order.
    std::vector<std::string> selected = Selected();
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0], "ball.1");
    SceneItemList made;
    DimenObjectManager::charObjectsOf(copy, made);
    ASSERT_EQ(made.count(), 2);
    EXPECT_EQ(selected[1], made.item(0)->name());
    EXPECT_EQ(selected[2], made.item(1)->name());
    for (int i = 0; i < 2; ++i) {
        SceneItem* object = made.item(i);
        // The profile of each new object must point at the matching character of the new block.
        EXPECT_EQ(object->profileItem()->charIndex(), i);
        EXPECT_EQ(DimenObjectManager::objectSetOf(object), 4);
        // The whole text moves by one offset and keeps its spacing: the second character goes from
        // (10, 5, 0) to (60, -45, 0).
        ExpectAt(object, Vector3(10.0 * i + 50, -45, 0));
        ASSERT_NE(object->styleItem(), nullptr);
        EXPECT_STRNE(object->styleItem()->name(), "defaultObjXStyle") << "each copy has its own style";
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // style name begins with the source style's name and a dot.
        EXPECT_EQ(std::string(object->styleItem()->name()).rfind("defaultObjXStyle.", 0), 0u);
    }
    // The ball, the text block and its objects all share one undo step.
    EXPECT_EQ(Undos(), 1);

    // Undo takes the copies and the new text away; redo brings them back.
    EXPECT_EQ(UndoLastStep(scene), kItemObject);
    EXPECT_EQ(scene->textBlockCount(), 1);
    EXPECT_EQ(scene->findTextBlock("TextBlock.1"), nullptr);
    EXPECT_EQ(scene->findObject("ball.1"), nullptr);
    // Undo must take away the copy's objects and leave the source text with both of its own.
    EXPECT_EQ(objects.textObjectsOfBlock(source).count(), 2);
    RedoNextStep(scene);
    // Looked up again by name, since undo took the earlier block out of the scene and the old
    // pointer should not be relied on.
    TextBlock* back = static_cast<TextBlock*>(scene->findTextBlock("TextBlock.1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->charCount(), 2);
    EXPECT_EQ(objects.textObjectsOfBlock(back).count(), 2);
}

TEST_F(DuplicationTest, ATextCopyRestoresAMissingDefaultStyle)
{
    // The text gets a style of its own, so the default style can be deleted without touching the
    // objects to be copied.
    new ObjectXStyle(scene, "own", StyleAllParts);
    Text("Ok", "OK", 1, "own");
    DeleteSceneItem(scene->findObjectStyle("defaultObjXStyle"));
    ASSERT_EQ(scene->findObjectStyle("defaultObjXStyle"), nullptr);
    scene->select(scene->findObject("Ok O0"));
    objects.updateCurrentObject();
    objects.duplicateSelection();
    // Copying the text creates the default style again, although the source objects do not use it.
    EXPECT_NE(scene->findObjectStyle("defaultObjXStyle"), nullptr);
    ASSERT_EQ(scene->textBlockCount(), 2);
    EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(DuplicationTest, TrackCopiesKeepTransformsAndWarnOnlyWhenTheyDoNotMatch)
{
    Object("p", 1, Vector3(1, 1, 1));
    Object("q", 2, Vector3(2, 2, 2));
    SceneItemList sources;
    sources.append(scene->findObject("q"));
    // Listed in the reverse of the order of creation, so "q.1" before "p.1" proves that the copies
    // follow the source list.
    sources.append(scene->findObject("p"));
    // The count is a running total, so the checks below compare with this starting value.
    int boxes = dmxwin::LastMessageBox().count;

    SceneItemList copies;
    // An empty source list gives an empty result.
    objects.duplicateForTrack(SceneItemList(), copies);
    EXPECT_EQ(copies.count(), 0);

    objects.duplicateForTrack(sources, copies);
    EXPECT_EQ(Names(copies), (std::vector<std::string>{"q.1", "p.1"}));
    // No offset is added here: q.1 stays at (2, 2, 2), where the Duplicate command would have put
    // it at (52, -48, 2).
    ExpectAt(copies.item(0), Vector3(2, 2, 2));
    EXPECT_EQ(DimenObjectManager::objectSetOf(copies.item(0)), 2);
    EXPECT_EQ(DimenObjectManager::objectSetOf(copies.item(1)), 1);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes) << "no warning";
    // Unlike the Duplicate command, this call neither selects the copies nor records an undo step.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Undos(), 0);

    // One character of a two-character text: the whole text is copied, so
    // the copies outnumber the sources.
    Text("Yo", "YO", 3, "defaultObjXStyle");
    SceneItemList one;
    one.append(scene->findObject("Yo O1"));
    SceneItemList textCopies;
    objects.duplicateForTrack(one, textCopies);
    // One source gives two copies, and that difference in number raises the warning once.
    EXPECT_EQ(textCopies.count(), 2);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text, kTrackWarning);
}

TEST_F(DuplicationTest, ACharacterWithoutAnObjectFollowsTheLastPair)
{
    // "ABC" whose last object went without its character: the copy makes
    // three objects for two sources.
    Text("Abc", "ABC", 5, "defaultObjXStyle");
    // Removes the object alone. The block still holds the character C, so a copy of the block
    // makes an object for it again.
    DeleteSceneItem(scene->findObject("Abc C2"));
    SceneItemList sources;
    sources.append(scene->findObject("Abc A0"));
    sources.append(scene->findObject("Abc B1"));
    int boxes = dmxwin::LastMessageBox().count;
    SceneItemList copies;
    objects.duplicateForTrack(sources, copies);
    ASSERT_EQ(copies.count(), 3);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1) << "an inexact text warns";
    // The third copy has no source to pair with, so it takes the style of the pair before it, B. A
    // and B still get separate styles.
    EXPECT_EQ(copies.item(2)->styleItem(), copies.item(1)->styleItem());
    EXPECT_NE(copies.item(1)->styleItem(), copies.item(0)->styleItem());
    EXPECT_EQ(DimenObjectManager::objectSetOf(copies.item(2)), 5);

    // The Duplicate command pairs the two and leaves the third unpaired.
    scene->select(scene->findObject("Abc A0"));
    objects.updateCurrentObject();
    objects.duplicateSelection();
    std::vector<std::string> selected = Selected();
    ASSERT_EQ(selected.size(), 3u);
    SceneItem* third = scene->findObject(selected[2].c_str());
    // The unpaired object ends up with the default style itself here, not with the style of the
    // last pair as in the track copy.
    EXPECT_STREQ(third->styleItem()->name(), "defaultObjXStyle");
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject(selected[1].c_str())), 5);
}

TEST_F(DuplicationTest, DeletingCharactersRebuildsTheRestOfTheText)
{
    // Objects named apart from their characters take the characters' names
    // once a deletion rebuilds the text.
    TextBlock* block = new TextBlock(scene, "Hey");
    for (int i = 0; i < 3; ++i) {
        TextChar* c = block->addChar();
        c->code = "HEY"[i];
        c->origIndex = i;
        std::string n = "x" + std::to_string(i);
        // The profile ties the object to character i of the block, and setFace below links the
        // object to the profile by name. The deletion needs this chain to get from a selected
        // object to its character.
        new ProfileT(scene, (n + " face").c_str(), block, i);
        ObjectX* o = new ObjectX(scene, n.c_str());
        o->setFace((n + " face").c_str());
    }
    scene->select(scene->findObject("x1"));
    // Deleting x1 removes the E. The two characters left are rebuilt, and the objects that were x0
    // and x2 are now found as "Hey H" and "Hey Y".
    EXPECT_TRUE(DimenObjectManager::deleteSelectedChars(scene));
    EXPECT_EQ(block->charCount(), 2);
    EXPECT_NE(scene->findObject("Hey H"), nullptr);
    EXPECT_NE(scene->findObject("Hey Y"), nullptr);

    // Emptying a text deletes it; nothing is rebuilt for it.
    scene->select(scene->findObject("Hey H"));
    // Adds to the selection, where select would replace it. Both characters must be selected for
    // the text to become empty.
    scene->addToSelection(scene->findObject("Hey Y"));
    DimenObjectManager::deleteSelectedChars(scene);
    EXPECT_EQ(scene->findTextBlock("Hey"), nullptr);
}
