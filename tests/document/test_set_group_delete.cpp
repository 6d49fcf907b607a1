// Deleting a selected object-set group: its objects go, the set stays, and an
// undo brings every object back into its own set.
#include "DocumentFixture.h"

#include <string>
#include <vector>

#include "document/NewScene.h"
#include "document/ObjectManager.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "scene/SceneX.h"

namespace {

// Each test puts objects into numbered set groups of a fresh default scene, records Layout(),
// deletes through the object manager, undoes, and compares the two strings.
class SetGroupDeleteTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        manager->setScene(NewDefaultScene("sets", 0));
        scene = manager->getScene();
    }
    ObjectP* Object(const char* name, SceneItem* parent)
    {
        ObjectP* o = new ObjectP(scene, name);
        o->setParent(parent->name());
        return o;
    }
    // Looks the group up by its full name on each call, so Set(2) asks for "|DIMEN_GROUP2" and
    // gives the group as it stands after a delete or an undo, not a kept pointer.
    Group* Set(int n) { return scene->findGroup(("|DIMEN_GROUP" + std::to_string(n)).c_str()); }
    // The names of the set groups in group-list order, then each object's set.
    std::string Layout()
    {
        // With a and b in set 2 and c in set 3, the object part reads " a=2 b=2 c=3". Comparing
        // whole strings also catches a changed order of groups or objects, not just a wrong set.
        std::string text;
        SceneItemList* groups = scene->listOfKind(kItemGroup);
        for (int i = 0; i < groups->count(); ++i)
            text += std::string(groups->item(i)->name()) + ";";
        for (int i = 0; i < scene->objectCount(); ++i)
            text += std::string(" ") + scene->object(i)->name() + "=" +
                    std::to_string(DimenObjectManager::objectSetOf(scene->object(i)));
        return text;
    }
    SceneX* scene = nullptr;
};

TEST_F(SetGroupDeleteTest, UndoPutsTheObjectsBackIntoTheirOwnSet)
{
    Object("a", Set(2));
    Object("b", Set(2));
    Object("c", Set(3));
    Object("d", Set(1));
    const std::string before = Layout();

    scene->select(Set(2));
    objects.deleteSelection(true, true);
    EXPECT_EQ(scene->findObject("a"), nullptr);
    EXPECT_EQ(scene->findObject("b"), nullptr);
    ASSERT_NE(Set(2), nullptr) << "the set stays";
    EXPECT_EQ(Set(2)->childCount(), 0);
    EXPECT_EQ(DimenObjectManager::objectSetOf(scene->findObject("c")), 3);

    EXPECT_GE(UndoLastStep(scene), 0);
    EXPECT_EQ(Layout(), before);
    EXPECT_EQ(Set(2)->childCount(), 2);
    EXPECT_EQ(Set(3)->childCount(), 1);
}

TEST_F(SetGroupDeleteTest, ASetGroupInsideTheDeletedGroupStays)
{
    for (const char* outer : {"|DIMEN_GROUP3", "mine"}) {
        SCOPED_TRACE(outer);
        // The round before left its objects in the old scene, so each holder gets a new scene, and
        // the scene pointer has to be fetched again.
        manager->setScene(NewDefaultScene("sets", 0));
        scene = manager->getScene();
        Group* holder = scene->findGroup(outer);
        if (!holder)
            holder = new Group(scene, outer);
        Set(2)->setParent(holder->name());
        Object("a", Set(2));
        Object("b", Set(2));
        Object("c", holder);
        Object("d", Set(4));
        const std::string before = Layout();

        scene->select(holder);
        objects.deleteSelection(true, true);
        // a and b in the nested set and c directly in the holder go; d in set 4 lies outside the
        // holder and is the one object left.
        EXPECT_EQ(scene->objectCount(), 1) << Layout();
        ASSERT_NE(Set(2), nullptr) << "the set stays";
        EXPECT_EQ(Set(2)->parent(), holder);

        EXPECT_GE(UndoLastStep(scene), 0);
        EXPECT_EQ(Layout(), before);
    }
}

}  // namespace
