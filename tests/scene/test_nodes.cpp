// Scene items and nodes: keywords, names, re-parenting (one by one and many at once), world
// matrices, hit tests, groups and the root, the selection and the objects' places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestItems.h"

using namespace scenetest;

namespace {

// Checks how scene items behave when they are read from text, renamed, re-parented, selected and
// deleted. The tests build small scenes through ReadSceneText or by constructing items with the
// scene as first argument, then look items up by name and compare parents, child order and world
// matrices. Parents are given by name, so a parent has to exist before a child is put under it.
// setParent and adoptNodes keep world placement by changing the local transform, so a transform
// set after setParent is local to the new parent, while one set before is converted.
class SceneNodes : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so registration is repeated within one process and has
    // to stand being called again.
    void SetUp() override { RegisterTestItemClasses(); }
};

// Compares all sixteen elements within a tolerance, because matrices rebuilt through another
// parent pick up rounding. A mismatch prints its row and column and the comparison goes on.
void ExpectSameMatrix(const Matrix4& a, const Matrix4& b, double tolerance = 1e-9)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << "," << j;
    }
}

// With no parent name the group stays where its constructor put it, under the root. A given parent
// must already be in the scene, since setParent throws SceneParentError for an unknown name. The
// scene holds the group, so callers do not delete the returned pointer.
Group* MakeGroup(SceneX& scene, const char* name, const char* parent = nullptr)
{
    Group* group = new Group(&scene, name);
    if (parent)
        group->setParent(parent);
    return group;
}

}  // namespace

TEST_F(SceneNodes, KeywordValuesAndFailures)
{
    SceneX scene("s");
    // The second translate line has two numbers instead of three and fails. The rotate and end
    // lines after it are not needed for the group to exist: it joined the scene at its begin line.
    int result = ReadSceneText(&scene, "begin SceneX\nbegin Group\nname \"G\"\nenabled off\n"
                                       "translate 1 2 3\ntranslate 4 5\nrotate 0 0 0\nend Group\n"
                                       "end SceneX\n");
    EXPECT_EQ(-1, result);  // the load stops at the error
    // Only the start of the message is compared, so whatever follows it does not matter here.
    EXPECT_EQ(0,
              strncmp(SceneErrorText(), "Error processing scene command <<translate>> for class <<Group>>", 63));
    Group* group = scene.findGroup("G");
    ASSERT_NE(nullptr, group);
    // The failed line must leave the earlier translate whole: a reader that stored numbers as it
    // parsed them would give 4 5 3 here instead of 1 2 3.
    Vector3 t = group->transform().translate();
    EXPECT_EQ(1.0, t.x);
    EXPECT_EQ(2.0, t.y);
    EXPECT_EQ(3.0, t.z);
    EXPECT_FALSE(group->isEnabled());

    SceneX again("s2");
    ASSERT_EQ(0, ReadSceneText(&again, "begin SceneX\nbegin Group\nname \"H\"\nenabled 1\n"
                                       "scale 2 2 2\norigin 1 0 0\nend Group\nend SceneX\n"));
    Group* h = again.findGroup("H");
    // The name holds a tab, an escaped quote and the byte 0x80. The backslash and quote are read
    // as one character, so three underscores come out, not four. This second read adds to the
    // scene, and h from the first read stays valid.
    ASSERT_EQ(0, ReadSceneText(&again, "begin SceneX\nbegin Group\nname \"tab\there\\\"q\x80\"\n"
                                       "end Group\nend SceneX\n"));
    EXPECT_NE(nullptr, again.findGroup("tab_here_q_"));
    ASSERT_NE(nullptr, h);
    EXPECT_TRUE(h->isEnabled());
    EXPECT_EQ(2.0, h->transform().scale().y);
    EXPECT_EQ(1.0, h->transform().origin().x);
}

TEST_F(SceneNodes, NamesAreSanitisedAndRenamesFollowed)
{
    SceneX scene("s");
    Group* parent = MakeGroup(scene, "P");
    Group* child = MakeGroup(scene, "C", "P");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be one character, not 0x01 and then b. Control bytes, 0xff, the backslash, the quote
    // and 0x7f each turn into one underscore.
    parent->setName("a\x01"
                    "b\xff"
                    "c\\d\"e\x7f");
    EXPECT_STREQ("a_b_c_d_e_", parent->name());
    EXPECT_EQ(parent, scene.findGroup("a_b_c_d_e_"));
    EXPECT_EQ(nullptr, scene.findGroup("P"));
    // The child was attached under the name "P" and must follow the rename without being touched
    // itself.
    EXPECT_EQ(parent, child->parent());

    // Groups made in code are not marked for writing, so without this the block would lack the
    // lines looked for below.
    scene.setWriteAll(true);
    std::string text = WriteBlockText(&scene);
    EXPECT_NE(std::string::npos, text.find("parent \"a_b_c_d_e_\""));
    EXPECT_NE(std::string::npos, text.find("name \"a_b_c_d_e_\""));
}

TEST_F(SceneNodes, RootNameLineRenamesTheScene)
{
    SceneX scene("old");
    std::string path = UniqueTempPath("root.txt");
    WriteFileText(path, "name \"Renamed\"\n");
    // The stream's record is the root, not the scene, so the name line goes to the root's own
    // handling. That passes the new name to the scene and leaves the root called "root", the name
    // children use to refer to it.
    SceneFileStream stream(scene.root());
    ASSERT_EQ(0, stream.openInput(path.c_str()));
    EXPECT_EQ(0, stream.processNextCommand());
    EXPECT_STREQ("Renamed", scene.name());
    EXPECT_STREQ("root", scene.root()->name());
    EXPECT_STREQ("Root", scene.root()->typeTag());
    unlink(path.c_str());
}

TEST_F(SceneNodes, DeletingAGroupKeepsItsChildrenInPlace)
{
    SceneX scene("s");
    Group* outer = MakeGroup(scene, "Outer");
    outer->transform().setTranslate(Vector3(10, 0, 0));
    Group* inner = MakeGroup(scene, "Inner", "Outer");
    // The quarter turn makes the check strict: handing the object to Outer has to fold Inner's
    // rotation and its offset of 5 into the object's local transform. Adding up the offsets alone
    // would give another matrix.
    inner->transform().setRotate(Vector3(0, 0, 90));
    inner->transform().setTranslate(Vector3(0, 5, 0));
    TestObject* object = new TestObject(&scene, "A");
    object->setParent("Inner");
    object->transform().setTranslate(Vector3(1, 0, 0));
    Matrix4 before = object->worldMatrix();

    // Inner is gone after this call and its pointer must not be used, so the check below looks it
    // up by name.
    EXPECT_TRUE(scene.deleteItem(inner));
    EXPECT_EQ(outer, object->parent());
    ExpectSameMatrix(before, object->worldMatrix());
    // Inner left the list and the object took its place, so the count is 1 again.
    EXPECT_EQ(1, outer->childCount());
    EXPECT_EQ(nullptr, scene.findGroup("Inner"));
    // The test object counts the world change notices it receives. It has to get some even though
    // its matrix ends up the same.
    EXPECT_GT(object->worldChanges, 0);
}

TEST_F(SceneNodes, ReparentingKeepsWorldPlacement)
{
    SceneX scene("s");
    Group* first = MakeGroup(scene, "First");
    Group* second = MakeGroup(scene, "Second");
    Group* moved = MakeGroup(scene, "Moved");
    // Both parents get identical transforms, so moving between them needs no conversion of the
    // child's values.
    for (Group* g : {first, second}) {
        g->transform().setTranslate(Vector3(3, 4, 5));
        g->transform().setRotate(Vector3(0, 30, 0));
    }
    TestObject* object = new TestObject(&scene, "A");
    object->setParent("First");
    object->transform().setTranslate(Vector3(1, 2, 3));
    object->transform().setRotate(Vector3(10, 20, 30));

    // Under a parent with the same world matrix the stored values stay exactly.
    object->setParent("Second");
    EXPECT_EQ(second, object->parent());
    // Exact comparison is intended: working the values out again through matrices could turn 20
    // into 19.999..., which would show up as drift after repeated moves.
    EXPECT_EQ(1.0, object->transform().translate().x);
    EXPECT_EQ(20.0, object->transform().rotate().y);
    EXPECT_EQ(0, first->childCount());

    // Under a moved parent the world placement is kept.
    moved->transform().setTranslate(Vector3(-7, 0, 2));
    // Taken after the new parent is moved and before the object goes under it. The looser
    // tolerance below allows for the rounding of the new local values.
    Matrix4 world = object->worldMatrix();
    object->setParent("Moved");
    ExpectSameMatrix(world, object->worldMatrix(), 1e-6);
}

TEST_F(SceneNodes, ParentCyclesAndMissingParentsAreRefused)
{
    SceneX scene("s");
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin Group\nname \"A\"\nend Group\n"
                                       "begin Group\nname \"B\"\nparent \"A\"\nend Group\n"
                                       "begin Group\nname \"C\"\nparent \"B\"\nend Group\nend SceneX\n"));
    Group* a = scene.findGroup("A");
    Group* c = scene.findGroup("C");
    ASSERT_NE(nullptr, c);

    // Three ways for a parent line to fail: the group itself, a descendant two levels down (C
    // under B under A) and a name nobody has. In each case the command returns -1 and A stays
    // under the root.
    for (const char* name : {"A", "C", "nothing"}) {
        std::string path = UniqueTempPath("cycle.txt");
        WriteFileText(path, std::string("parent \"") + name + "\"\n");
        SceneFileStream stream(a);
        ASSERT_EQ(0, stream.openInput(path.c_str()));
        EXPECT_EQ(-1, stream.processNextCommand()) << name;
        EXPECT_EQ(0,
                  strncmp(SceneErrorText(), "Error processing scene command <<parent>> for class <<Group>>", 60));
        EXPECT_EQ(scene.root(), a->parent());
    }

    Vector3 before = a->transform().translate();
    EXPECT_FALSE(a->acceptsParent("C"));
    EXPECT_FALSE(a->acceptsParent("A"));
    EXPECT_FALSE(a->acceptsParent("missing"));
    // A null name is refused like an unknown one, so acceptsParent can be asked without checking
    // the pointer first.
    EXPECT_FALSE(a->acceptsParent(nullptr));
    EXPECT_TRUE(a->acceptsParent("root"));
    // In code the refusal is an exception, while the parent line in a file reports -1. Either way
    // the check comes before any change, so parent and transform are as before.
    EXPECT_THROW(a->setParent("C"), SceneParentError);
    EXPECT_THROW(a->setParent("missing"), SceneParentError);
    EXPECT_EQ(scene.root(), a->parent());
    EXPECT_EQ(before.x, a->transform().translate().x);
    // Working out a world matrix climbs the parents, so a cycle let in above would keep this call
    // from returning.
    a->worldMatrix();  // still a tree
}

TEST_F(SceneNodes, LongParentChainsFromAFile)
{
    // 10,000 links: a step that grows with the square of the chain would take seconds.
    const int n = 10000;
    std::string text = "begin SceneX\n";
    // A block takes about 70 characters at the longest numbers, so 80 for each link avoids
    // regrowing the string.
    text.reserve(n * 80);
    for (int i = 0; i < n; ++i) {
        text += "begin Group\nname \"g" + std::to_string(i) + "\"\ntranslate 0.001 0 0\n";
        // The parent line comes after translate, yet the offset counts as local to that parent.
        // Reading a file does not convert values as setParent does, or the deepest group would end
        // at 0.001 instead of 10.
        text += "parent \"" + (i == 0 ? std::string("root") : "g" + std::to_string(i - 1)) + "\"\nend Group\n";
    }
    text += "end SceneX\n";
    SceneX scene("chain");
    ASSERT_EQ(0, ReadSceneText(&scene, text));
    ASSERT_EQ(n, scene.groupCount());
    Group* deepest = scene.findGroup(("g" + std::to_string(n - 1)).c_str());
    ASSERT_NE(nullptr, deepest);
    // 10,000 links of 0.001 each add up to 10, with room for the rounding of that many sums.
    EXPECT_NEAR(10.0, deepest->worldMatrix().translation().x, 1e-6);
}

TEST_F(SceneNodes, HitTestsAndBounds)
{
    SceneX scene("s");
    TestObject* object = new TestObject(&scene, "Box");
    object->transform().setTranslate(Vector3(5, 0, 0));
    // The box reaches from 4 to 6 in x. The segment ending at x = 3 lies on a line that would hit,
    // so it shows that the end point counts and not just the direction.
    struct Case {
        Vector3 a, b;
        bool hit;
    } cases[] = {
        {Vector3(0, 0, 0), Vector3(10, 0, 0), true},
        {Vector3(0, 2, 0), Vector3(10, 2, 0), false},  // parallel to a face, outside
        {Vector3(0, 0.5, 0.5), Vector3(10, 0.5, 0.5), true},
        {Vector3(0, 0, 0), Vector3(3, 0, 0), false},  // ends before the box
        {Vector3(5, -3, 0), Vector3(5, 3, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, object->hitTestSegment(c.a, c.b));

    // The object sits at x = 5 and reaches 1 to each side, which gives 4 and 6.
    Box3 bounds;
    object->worldBounds(&bounds);
    EXPECT_EQ(4.0, bounds.x.min);
    EXPECT_EQ(6.0, bounds.x.max);

    Group* group = new Group(&scene, "G");
    object->setParent("G");
    TestObject* other = new TestObject(&scene, "Other");
    other->setParent("G");
    // Set after setParent, so it is local to G, which has not been moved.
    other->transform().setTranslate(Vector3(-1, 0, 2));
    Matrix4 before = group->worldMatrix();
    // The children stand at x = 5 and x = -1, so the origin goes to their middle, 2. In z they
    // stand at 0 and 2, but with the argument 1 the origin's z stays 0. The world matrix must not
    // change, or the children would jump.
    EXPECT_EQ(0, group->centreOriginOnChildren(1));
    EXPECT_NEAR(2.0, group->transform().origin().x, 1e-9);
    EXPECT_NEAR(0.0, group->transform().origin().z, 1e-9);
    ExpectSameMatrix(before, group->worldMatrix());
    Group* empty = new Group(&scene, "Empty");
    // Without children there is nothing to centre on, and the call returns -1.
    EXPECT_EQ(-1, empty->centreOriginOnChildren(0));
}

TEST_F(SceneNodes, NamesTakenOverByDescendantsCannotHangTheChains)
{
    // Y's second name line takes over its parent's name, so "X" now names Y
    // itself; a node named "root" takes over the root's name.
    SceneX scene("s");
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin Group\nname \"X\"\nend Group\n"
                                       "begin Group\nname \"Y\"\nparent \"X\"\nname \"X\"\nend Group\n"
                                       "begin Group\nname \"root\"\nend Group\n"
                                       "begin Group\nname \"Z\"\nend Group\nend SceneX\n"));
    Group* y = scene.findGroup("X");
    ASSERT_NE(nullptr, y);
    // Y really is its own parent here, the state that acceptsParent refuses but a later name line
    // can still bring about. Code that climbs the parents therefore cannot count on reaching the
    // root.
    EXPECT_EQ(y, y->parent());
    for (int i = 0; i < scene.groupCount(); ++i) {
        scene.group(i)->worldMatrix();
        // Some of these moves may be refused and others accepted. Both are fine, as the loop only
        // requires that the calls return, before and after the attempted move.
        try {
            scene.group(i)->setParent("X");
        } catch (const SceneParentError&) {
        }
        scene.group(i)->worldMatrix();
    }
    // Writing everything has to finish with the looped parents too; its text is not checked.
    scene.setWriteAll(true);
    WriteBlockText(&scene);
}

namespace {

// Names rather than pointers, so that the child lists of two separate scenes can be compared. An
// empty slot shows up as "?" instead of being dereferenced.
std::vector<std::string> ChildNames(SceneNode* node)
{
    std::vector<std::string> names;
    for (int i = 0; i < node->childCount(); ++i)
        names.push_back(node->child(i) ? node->child(i)->name() : "?");
    return names;
}

// A group "G" moved and turned, with "E" in it, and the root's children A, B, C and D after it,
// each placed and turned its own way.
void MakeAdoptionScene(SceneX& scene)
{
    Group* group = MakeGroup(scene, "G");
    group->transform().setTranslate(Vector3(3, -4, 5));
    group->transform().setRotate(Vector3(0, 30, 10));
    TestObject* inside = new TestObject(&scene, "E");
    // G has already been moved and turned, so E gets a local transform that undoes this and keeps
    // the world placement it had under the root.
    inside->setParent("G");
    // k runs from 0 to 3: A stays at the origin unturned, B goes to (1, 2, -1) and D to (3, 6,
    // -3), so mixed-up children would show in their matrices.
    int k = 0;
    for (const char* name : {"A", "B", "C", "D"}) {
        TestObject* object = new TestObject(&scene, name);
        object->transform().setTranslate(Vector3(k, 2 * k, -k));
        object->transform().setRotate(Vector3(5 * k, 0, 7 * k));
        ++k;
    }
}

}  // namespace

// Moving many children at once ends as moving them one by one: each leaves its old parent's
// list and joins the new parent's in the order of its last mention, with its world placement
// kept; the other children keep their order.
TEST_F(SceneNodes, AdoptingNodesAtOnceEndsAsOneByOne)
{
    SceneX together("together"), apart("apart");
    MakeAdoptionScene(together);
    MakeAdoptionScene(apart);
    // D is named twice on purpose. One by one, G's list grows from E to E D, then E D B, and the
    // second D moves to the end: E B D.
    const char* const moved[] = {"D", "B", "D"};
    qrqrArray<SceneNode*> nodes;
    for (const char* name : moved) {
        nodes.append(together.findObject(name));
        apart.findObject(name)->setParent("G");
    }
    Group* group = together.findGroup("G");
    group->adoptNodes(nodes);
    EXPECT_EQ(ChildNames(group), ChildNames(apart.findGroup("G")));
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"E", "B", "D"}));
    EXPECT_EQ(ChildNames(together.root()), ChildNames(apart.root()));
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        SCOPED_TRACE(name);
        ExpectSameMatrix(together.findObject(name)->worldMatrix(), apart.findObject(name)->worldMatrix(), 1e-9);
        // The local transforms are compared as matrices, so different angles that describe the
        // same turn still count as equal.
        ExpectSameMatrix(together.findObject(name)->transform().matrix(),
                         apart.findObject(name)->transform().matrix(), 1e-9);
    }
    // Back to the root: they join it after its other children.
    together.root()->adoptNodes(nodes);
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"E"}));
    const std::vector<std::string> root = ChildNames(together.root());
    // Stops the test before end() - 2 could point ahead of the start of a short list.
    ASSERT_GE(root.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(root.end() - 2, root.end()), (std::vector<std::string>{"B", "D"}));
}

// A node that refuses the new parent (it lies above it) stops the move before anything moves.
TEST_F(SceneNodes, AdoptingAnAncestorMovesNothing)
{
    SceneX scene("s");
    MakeAdoptionScene(scene);
    Group* group = scene.findGroup("G");
    SceneNode* inside = scene.findObject("E");
    qrqrArray<SceneNode*> nodes;
    // A could move without trouble and comes first, so a version that checked each node just
    // before moving it would already have taken A from the root when G is refused.
    nodes.append(scene.findObject("A"));
    nodes.append(group);
    EXPECT_THROW(static_cast<SceneNode*>(inside)->adoptNodes(nodes), SceneParentError);
    EXPECT_EQ(scene.findObject("A")->parent(), scene.root());
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"E"}));
}

// The selection answers whether an item is in it at once, and as the list says: an item added
// twice stays selected until both are gone; a deleted item leaves it.
TEST_F(SceneNodes, TheSelectionKnowsItsItemsAsItsListDoes)
{
    SceneX scene("s");
    MakeAdoptionScene(scene);
    SceneNode* a = scene.findObject("A");
    SceneNode* b = scene.findObject("B");
    SceneNode* c = scene.findObject("C");
    // Counts by walking the list, which gives isSelected an independent answer to be held against.
    auto listed = [&](SceneItem* item) {
        int n = 0;
        for (int i = 0; i < scene.selectionCount(); ++i)
            n += scene.selectedItem(i) == item ? 1 : 0;
        return n;
    };
    // (c once deleted is no item to ask)
    auto agree = [&] {
        for (SceneItem* item :
             {static_cast<SceneItem*>(a), static_cast<SceneItem*>(b), static_cast<SceneItem*>(c)})
            if (item) {
                EXPECT_EQ(item->isSelected(), listed(item) > 0) << item->name();
            }
    };
    scene.select(a);
    scene.addToSelection(b);
    scene.addToSelection(b);
    agree();
    // With a, b, b in the list, a toggle takes out one entry of b, not both, so b still counts as
    // selected until the next toggle.
    scene.toggleSelect(b);  // one of the two goes
    EXPECT_TRUE(b->isSelected());
    scene.toggleSelect(b);
    EXPECT_FALSE(b->isSelected());
    agree();
    scene.putFirstInSelection(c);
    EXPECT_EQ(scene.selectedItem(0), c);
    // The list goes from c, a to a, c: an item already in it is moved to the front, not added
    // again, so the count stays 2.
    scene.makePrimary(a);
    EXPECT_EQ(scene.selectedItem(0), a);
    EXPECT_EQ(scene.selectionCount(), 2);
    agree();
    EXPECT_TRUE(scene.deleteItem(c));
    // Cleared so that agree skips it, since asking the deleted item would read freed memory.
    c = nullptr;
    EXPECT_EQ(scene.selectionCount(), 1);
    agree();
    scene.clearSelection();
    EXPECT_FALSE(a->isSelected());
    scene.toggleSelect(a);
    EXPECT_TRUE(a->isSelected());
    // select replaces the whole selection, so a has to drop out although nobody removed it.
    scene.select(b);
    EXPECT_FALSE(a->isSelected());
    agree();
}

// An object's place in the scene's list follows insertions, removals and renames.
TEST_F(SceneNodes, ObjectIndexFollowsTheList)
{
    SceneX scene("s");
    MakeAdoptionScene(scene);
    // The objects stand as E, A, B, C, D, so A is at 1 and C at 3. Later checks are relative to
    // this value.
    const int first = scene.objectIndex("A");
    ASSERT_GE(first, 0);
    EXPECT_EQ(scene.objectIndex("C"), first + 2);
    SceneNode* c = scene.findObject("C");
    // Taking an item out does not destroy it: the same pointer goes back in below. The order is
    // then C, E, A, B, D, which moves A from 1 to 2.
    scene.removeItem(c, kItemObject);
    scene.insertItem(c, kItemObject, -1);  // first in the list
    EXPECT_EQ(scene.objectIndex("C"), 0);
    EXPECT_EQ(scene.objectIndex("A"), first + 1);
    c->setName("Renamed");
    EXPECT_EQ(scene.objectIndex("Renamed"), 0);
    EXPECT_EQ(scene.objectIndex("C"), -1);
    EXPECT_EQ(scene.objectIndex("G"), -1);  // a group is no object
    EXPECT_TRUE(scene.deleteItem(scene.findObject("A")));
    EXPECT_EQ(scene.objectIndex("A"), -1);
    // With A gone the order is C, E, B, D, so B is at 2.
    EXPECT_EQ(scene.objectIndex("B"), first + 1);
}
