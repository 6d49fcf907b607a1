/*
 * Checks a pose's group record, which pairs a scene group node with a type, an auto flag and an
 * ordered list of members. Constructing a record looks the node up by name in the scene and makes
 * it if there is none, so several records can refer to one node. The tests then follow the member
 * list through reading, writing, inserting and assignment, within one scene and between two.
 * Parenting is a separate step: members hang below the node after parentMembers and go back to the
 * root when the record is destroyed.
 */
#include "animation/AnimGroup.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ExpectNear;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using Groups = AnimTest;

// Keeps the order of the list, so the comparisons below check positions as well as membership.
std::vector<std::string> MemberNames(const AnimGroup& g)
{
    std::vector<std::string> names;
    for (int i = 0; i < g.members().count(); ++i)
        names.push_back(g.members().item(i).name());
    return names;
}

TEST_F(Groups, ConstructionFindsOrMakesTheNode)
{
    EXPECT_EQ(scene.findGroup("g"), nullptr);
    AnimGroup a(&scene, "g", 1);
    Group* node = scene.findGroup("g");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(a.groupNode(), node);
    EXPECT_EQ(a.groupType(), 1);
    // The second record finds the node the first one made, so the scene still counts one group.
    // The type belongs to the record, not to the node: a has 1 and b has 0.
    AnimGroup b(&scene, "g", 0);
    EXPECT_EQ(b.groupNode(), node);
    EXPECT_EQ(scene.groupCount(), 1);
    // A name an object holds is not taken from it.
    ObjectP* o = cube("taken");
    AnimGroup c(&scene, "taken", 0);
    EXPECT_EQ(scene.findObject("taken"), o);
    ASSERT_NE(c.groupNode(), nullptr);
    EXPECT_STRNE(c.groupNode()->name(), "taken");
}

TEST_F(Groups, ReadsMembersOnceAndTheTypeExactly)
{
    cube("a");
    cube("b");
    AnimGroup g(&scene, "g", 0);
    // The second "a" is dropped as a duplicate and "none" is skipped because the scene has no such
    // object. "Hard" does not match the lower-case word, so the type stays 0.
    ASSERT_EQ(ReadInto(&g, "groupType \"Hard\"\nautoGroup 1\ngroupObject \"a\"\ngroupObject \"a\"\n"
                           "groupObject \"b\"\ngroupObject \"none\"\nend AnimGroup\n"),
              0);
    EXPECT_EQ(MemberNames(g), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g.groupType(), 0);
    EXPECT_TRUE(g.isAutoGroup());
    // Reading again adds to the record rather than resetting it: the members and the auto flag
    // from the first read are still in the text below.
    ASSERT_EQ(ReadInto(&g, "groupType \"hard\"\nend AnimGroup\n"), 0);
    EXPECT_EQ(g.groupType(), 1);

    EXPECT_EQ(Lines(BlockText(&g)),
              (std::vector<std::string>{"begin AnimGroup", "groupName \"g\"", "groupType \"hard\"", "autoGroup 1",
                                        "groupObject \"a\"", "groupObject \"b\"", "end AnimGroup"}));
    // With the indexed flag, members are written as numbers in place of their names.
    std::string indexed = BlockText(&g, true);
    EXPECT_NE(indexed.find("groupObject \"0\"\n"), std::string::npos) << indexed;
    EXPECT_NE(indexed.find("groupObject \"1\"\n"), std::string::npos) << indexed;

    // Indexed reading makes the node and the members it names.
    AnimGroup h(&scene, "h", 0);
    ASSERT_EQ(ReadInto(&h, "groupName \"other\"\ngroupObject \"7\"\nend AnimGroup\n", true), 0);
    ASSERT_NE(scene.findGroup("other"), nullptr);
    EXPECT_EQ(h.groupNode(), scene.findGroup("other"));
    EXPECT_EQ(MemberNames(h), (std::vector<std::string>{"7"}));
    EXPECT_NE(scene.findObject("7"), nullptr);
    EXPECT_EQ(ReadInto(&h, "end AnimPose\n"), -1);
}

TEST_F(Groups, InsertsBeforeAndAfterARelativeMember)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    ObjectP* c = cube("c");
    ObjectP* d = cube("d");
    AnimGroup g(&scene, "g", 0);
    g.addMember(a);
    g.addMember(b);
    // A member that is already listed is refused with -1 and keeps its place.
    EXPECT_EQ(g.addMember(a), -1);
    g.insertMember(c, a, true);
    EXPECT_EQ(MemberNames(g), (std::vector<std::string>{"a", "c", "b"}));
    g.insertMember(d, a, false);
    EXPECT_EQ(MemberNames(g), (std::vector<std::string>{"d", "a", "c", "b"}));
    ObjectP* e = cube("e");
    // When the reference object is not in the group nothing is inserted, so the count stays at 4
    // and removing e then fails.
    g.insertMember(e, cube("absent"), true);
    EXPECT_EQ(g.memberCount(), 4);
    EXPECT_EQ(g.removeMember(e), -1);
    EXPECT_EQ(g.removeMember(c), 0);
    EXPECT_EQ(MemberNames(g), (std::vector<std::string>{"d", "a", "b"}));
}

TEST_F(Groups, AssignmentAcrossScenesCopiesTheNode)
{
    SceneX other("other");
    Group* node = new Group(&scene, "g");
    node->transform().setTranslate(Vector3(1, 2, 3));
    cube("a");
    AnimGroup source(&scene, "g", 1);
    source.addMember(scene.findObject("a"));
    source.setAutoGroup(true);

    AnimGroup target(&other, "__grp", 0);
    // The target leaves its first node and refers to a node "g" made in its own scene, with the
    // transform copied. The type and the member names come along, but the auto flag does not.
    target = source;
    Group* copy = other.findGroup("g");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(target.groupNode(), copy);
    ExpectNear(copy->transform().translate(), Vector3(1, 2, 3));
    EXPECT_EQ(target.groupType(), 1);
    EXPECT_FALSE(target.isAutoGroup());
    EXPECT_EQ(MemberNames(target), (std::vector<std::string>{"a"}));

    // Within one scene the same node is referenced.
    AnimGroup same(&scene, "__grp", 0);
    same = source;
    EXPECT_EQ(same.groupNode(), node);
    EXPECT_TRUE(same.sameGroup(source));
    same.addMember(cube("b"));
    // The node is still shared, but the lists are now {a, b} and {a}, so the groups no longer
    // count as the same.
    EXPECT_FALSE(same.sameGroup(source));
}

TEST_F(Groups, MembersHangBelowTheNodeUntilTheGroupGoes)
{
    ObjectP* a = cube("a", Vector3(-2, 0, 0));
    ObjectP* b = cube("b", Vector3(4, 0, 0));
    {
        AnimGroup g(&scene, "g", 0);
        g.addMember(a);
        g.addMember(b);
        g.parentMembers();
        EXPECT_EQ(a->parent(), g.groupNode());
        EXPECT_EQ(b->parent(), g.groupNode());
        g.centerOnMembers(true);
        // The centre is (-2 + 4) / 2 = 1. Only the origin moves there; the translation stays zero,
        // so the members are not shifted.
        ExpectNear(g.groupNode()->transform().origin(), Vector3(1, 0, 0));
        ExpectNear(g.groupNode()->transform().translate(), Vector3(0, 0, 0));
    }
    // The record has gone out of scope here, and its end is what puts the members back under the
    // root.
    EXPECT_EQ(a->parent(), scene.root());
    EXPECT_EQ(b->parent(), scene.root());
}

}  // namespace
