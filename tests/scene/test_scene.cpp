// The scene container: reading with provisional names, writing, the copy
// constructor, destruction, the round trip of a fixture and hostile input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "TestItems.h"
#include "platform/hostsdk/hostsdk.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneHandleStream.h"

using namespace scenetest;

namespace {

// Checks the scene as a whole: reading it from text, writing it back, copying it and destroying
// it, with both well-formed and broken input. Most tests feed text to ReadSceneText, where a begin
// line builds an item and makes it the current record and the matching end line returns to the
// record before it; a few step through a stream to look in between. Writing covers items marked
// for it, so the round trips mark them first. The counter for provisional names and the item class
// table outlive a single scene, so tests work relative to the counter and put the table back.
class SceneContainer : public ::testing::Test {
protected:
    // The class table is shared by the whole process and one test takes an entry out, so each test
    // registers the classes anew.
    void SetUp() override { RegisterTestItemClasses(); }
};

// Gives the file's whole text, so that it can be both read as input and compared with what the
// scene writes.
std::string Fixture(const char* name)
{
    return ReadFileText(dmxtest::TestDataPath(std::string("scene/") + name));
}

// A stream over text, kept for command-by-command reading.
using TextStream = dmxtest::SceneTextInput;

// Builds the name an unnamed item is expected to have: with "light" and 7 it gives "light7".
std::string Provisional(const char* prefix, int n)
{
    return prefix + std::to_string(n);
}

}  // namespace

TEST_F(SceneContainer, ProvisionalNamesAreReplacedByTheNameLine)
{
    SceneX scene("s");
    TextStream text(&scene, "begin Group\nname \"G\"\nend Group\n");
    // Handles just the begin line. The group now exists under its provisional name and is the
    // stream's top record, which is what makes the cast below valid.
    ASSERT_EQ(0, text.stream.processNextCommand());
    // Has to be read after the begin line: the counter then holds the number just given out.
    int number = SceneX::provisionalCounter();
    std::string provisional = Provisional("|DIMEN_GROUP", number);
    EXPECT_STREQ(provisional.c_str(), static_cast<Group*>(text.stream.topRecord())->name());
    // Taken while the group still has its provisional name. After the name line this reference
    // must say "G" and lead to the group, which is how references made early in a load survive the
    // final name.
    NameRef early(scene.nameRegistry(), provisional.c_str(), nullptr);

    ASSERT_EQ(0, text.stream.processNextCommand());
    ASSERT_EQ(0, text.stream.processNextCommand());
    // After the end line only the record the stream started with is left.
    EXPECT_EQ(1, text.stream.depth());
    EXPECT_NE(nullptr, scene.nameRegistry()->find("G"));
    EXPECT_STREQ("G", early.name());
    EXPECT_EQ(scene.findGroup("G"), early.object());

    // A second scene goes on counting.
    SceneX other("t");
    ASSERT_EQ(0, ReadSceneText(&other, "begin SceneX\nbegin ObjectX\nend ObjectX\nend SceneX\n"));
    // The number carries on from the group's although both the scene and the kind of item differ,
    // so one counter serves them all.
    EXPECT_STREQ(Provisional("object", number + 1).c_str(), other.object(0)->name());
}

TEST_F(SceneContainer, ProvisionalNumbersOfLiveItemsAreSkipped)
{
    SceneX scene("s");
    // The number the next unnamed item would get. Giving it to a light by hand forces the reader
    // to step over it: with the counter at 7, light8 is taken and the read light becomes light9.
    int next = SceneX::provisionalCounter() + 1;
    std::string taken = Provisional("light", next);
    TestLight* existing = new TestLight(&scene, taken.c_str());
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin LightX\nend LightX\nend SceneX\n"));
    ASSERT_EQ(2, scene.lightCount());
    EXPECT_STREQ(taken.c_str(), existing->name());
    EXPECT_STREQ(Provisional("light", next + 1).c_str(), scene.light(1)->name());

    // A final name from the file still takes over an existing item's name.
    ASSERT_EQ(
        0, ReadSceneText(&scene, "begin SceneX\nbegin LightX\nname \"" + taken + "\"\nend LightX\nend SceneX\n"));
    // A provisional name gives way to an existing item, but a name line does not: the newest light
    // is the one found under that name.
    EXPECT_EQ(scene.light(2), scene.findLight(taken.c_str()));
}

TEST_F(SceneContainer, WritesOnlyMarkedItems)
{
    SceneX scene("plain");
    new Group(&scene, "G");
    // The group is missing because nothing marked it. The comparison is exact, so it also fixes
    // the layout: one space of indent for each level and an empty line after each entry.
    EXPECT_EQ(" begin SceneX\n\n  name \"plain\"\n\n end SceneX\n\n", WriteBlockText(&scene));

    // Fetching the record and changing a value on it is enough to get its block written, while the
    // group stays out.
    scene.getAnimGlobals()->setMotionBlurPasses(4);
    std::string text = WriteBlockText(&scene);
    EXPECT_NE(std::string::npos, text.find("  begin AnimGlobals\n\n   frameStart 0.000000\n\n"
                                           "   frameEnd 300.000000\n\n   currFrame 0.000000\n\n"
                                           "   workFrameStart 0.000000\n\n   workFrameEnd 150.000000\n\n"
                                           "   visibleFrameStart 0.000000\n\n   visibleFrameEnd 300.000000\n\n"
                                           "   framesPerSecond 30.000000\n\n   displayAsFrames 0\n\n"
                                           "  end AnimGlobals\n\n"));
    EXPECT_EQ(std::string::npos, text.find("Group"));

    // Reading the block back keeps the scene's one record.
    SceneX other("o");
    // Fetched before reading, to show that the block is read into the existing record. A
    // replacement would leave pointers held elsewhere dangling.
    AnimGlobals* globals = other.getAnimGlobals();
    EXPECT_EQ(0, ReadSceneText(&other, text));
    EXPECT_EQ(globals, other.getAnimGlobals());
    EXPECT_STREQ("plain", other.name());
}

TEST_F(SceneContainer, UnknownTagsBuildNothing)
{
    // Turns a class that normally reads well into an unknown one. "Root" is refused as well,
    // although the scene's own root carries that tag: a file cannot make a second one.
    UnregisterSceneItemClass("ObjectX");
    for (const char* tag : {"Gradient", "ObjectX", "Root", "Bogus"}) {
        SceneX scene("s");
        int result = ReadSceneText(&scene, std::string("begin SceneX\nbegin ") + tag + "\nname \"x\"\nend " + tag +
                                               "\nend SceneX\n");
        EXPECT_EQ(-1, result) << tag;
        EXPECT_EQ(0,
                  strncmp(SceneErrorText(), "Error processing scene command <<begin>> for class <<SceneX>>", 60))
            << tag;
        EXPECT_EQ(0, scene.objectCount());
        // The load stops at the begin line, so the name after it must not end up on any item.
        EXPECT_EQ(nullptr, scene.findItem("x"));
    }
    // The table outlasts this test, so the class removed above is put back.
    RegisterTestItemClasses();
}

TEST_F(SceneContainer, SceneCommandsSelectAndDelete)
{
    SceneX scene("s");
    new TestLight(&scene, "Lamp");
    Group* group = new Group(&scene, "G");
    new TestObject(&scene, "A");
    // Each select replaces the selection, so of Lamp and G only the group remains.
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nselect \"Lamp\"\nselect \"G\"\nend SceneX\n"));
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(group, scene.selectedItem(0));

    // The toggle adds to a selection left by the previous read, which shows that the selection
    // belongs to the scene and not to the load.
    EXPECT_EQ(0, ReadSceneText(&scene, "begin SceneX\nselectToggle \"A\"\nend SceneX\n"));
    EXPECT_EQ(2, scene.selectionCount());
    EXPECT_EQ(-1, ReadSceneText(&scene, "begin SceneX\nselect \"nobody\"\nend SceneX\n"));

    // delete acts on the selection, here A alone. The deleted object must also leave the
    // selection, so both counts fall to 0.
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nselect \"A\"\ndelete\nend SceneX\n"));
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_EQ(0, scene.selectionCount());
    // "query" and "dump" have no output while a file is read.
    EXPECT_EQ(0, ReadSceneText(&scene, "begin SceneX\nquery\n?\ndump\nend SceneX\n"));
}

TEST_F(SceneContainer, CopyReproducesHierarchiesAndItems)
{
    SceneX source("source");
    Group* outer = new Group(&source, "Outer");
    outer->transform().setTranslate(Vector3(5, 0, 0));
    outer->transform().setRotate(Vector3(0, 0, 45));
    Group* inner = new Group(&source, "Inner");
    inner->setParent("Outer");
    inner->transform().setTranslate(Vector3(0, 2, 0));
    // An object placed under an object that comes later in the list.
    TestObject* child = new TestObject(&source, "Child");
    TestObject* parent = new TestObject(&source, "Parent");
    parent->setParent("Inner");
    parent->transform().setScale(Vector3(2, 2, 2));
    // Child is ahead of Parent in the object list. A copy that went through the list once and
    // looked up each parent straight away would not find Parent yet.
    child->setParent("Parent");
    child->transform().setTranslate(Vector3(1, 1, 1));
    new TestLight(&source, "Lamp");
    new TestCamera(&source, "Cam");
    new TestMaterial(&source, "Wood");
    new TestProfile(&source, "Face", "ProfileL");
    new TestTextBlock(&source, "Text");

    SceneX copy("copy", &source);
    EXPECT_STREQ("copy", copy.name());
    EXPECT_EQ(2, copy.groupCount());
    EXPECT_EQ(2, copy.objectCount());
    EXPECT_NE(nullptr, copy.findLight("Lamp"));
    EXPECT_NE(nullptr, copy.findCamera("Cam"));
    EXPECT_NE(nullptr, copy.findMaterial("Wood"));
    EXPECT_NE(nullptr, copy.findProfile("Face"));
    EXPECT_NE(nullptr, copy.findTextBlock("Text"));

    // Each parent is compared with the copy's own items: a pointer still leading into the source
    // would fail here and dangle once the source is gone.
    EXPECT_EQ(copy.findGroup("Outer"), copy.findGroup("Inner")->parent());
    EXPECT_EQ(copy.findGroup("Inner"), copy.findObject("Parent")->parent());
    EXPECT_EQ(copy.findObject("Parent"), copy.findObject("Child")->parent());
    // The chain above Child contains a rotation, offsets and a scale of 2, so the matrices agree
    // only if every level was copied with its own local transform.
    Matrix4 a = child->worldMatrix();
    Matrix4 b = copy.findObject("Child")->worldMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-9);
}

TEST_F(SceneContainer, DestroyingAGroupedSceneLeavesNoDanglingReferences)
{
    // Run under AddressSanitizer: every child reference is gone before its item.
    for (int round = 0; round < 3; ++round) {
        SceneX* scene = new SceneX("grouped");
        new Group(scene, "G");
        new Group(scene, "H");
        scene->findGroup("H")->setParent("G");
        for (int i = 0; i < 5; ++i) {
            TestObject* object = new TestObject(scene, ("o" + std::to_string(i)).c_str());
            // o1 and o3 go under G, o0, o2 and o4 under H. With H itself, G has three children,
            // and so has H.
            object->setParent(i % 2 ? "G" : "H");
        }
        Group* g = scene->findGroup("G");
        ASSERT_EQ(3, g->childCount());  // H, o1, o3
        ASSERT_EQ(3, scene->findGroup("H")->childCount());
        // The scene is destroyed while its selection still refers to an object and to a group.
        scene->select(scene->object(2));
        scene->addToSelection(g);
        scene->undoRing();
        if (round == 1) {
            // A group that goes hands its children to its parent.
            scene->deleteItem(scene->findGroup("H"));
            EXPECT_EQ(nullptr, scene->findGroup("H"));
            // G loses H and gains its three objects: 3 - 1 + 3 = 5.
            EXPECT_EQ(5, g->childCount());
            for (int i = 0; i < g->childCount(); ++i)
                EXPECT_NE(nullptr, g->child(i)) << i;
            for (int i = 0; i < scene->objectCount(); ++i)
                EXPECT_EQ(g, scene->object(i)->parent()) << i;
        }
        if (round == 2) {
            // An object that goes leaves its group's children.
            EXPECT_TRUE(scene->deleteItem(scene->findObject("o0")));
            EXPECT_EQ(2, scene->findGroup("H")->childCount());
        }
        delete scene;
    }
}

TEST_F(SceneContainer, FixtureRoundTripsThroughFileAndHandle)
{
    std::string fixture = Fixture("groups.scene");
    ASSERT_FALSE(fixture.empty());
    SceneX scene("s");
    ASSERT_EQ(0, ReadSceneText(&scene, fixture));
    // The scene's name keeps its quotes, whereas quotes in a group's name become underscores.
    EXPECT_STREQ("Studio \"A\"", scene.name());
    ASSERT_EQ(4, scene.groupCount());
    EXPECT_FALSE(scene.findGroup("Inner")->isEnabled());
    EXPECT_EQ(scene.findGroup("Inner"), scene.findGroup("Core")->parent());
    // Marks what was read for writing; unmarked groups would be left out and the text could not
    // match the fixture.
    scene.markItemsToWrite(false);
    EXPECT_EQ(fixture, WriteBlockText(&scene));

    // Through a host handle: the same text, then the end marker.
    PF_Handle handle = HostNewHandle(64);
    {
        SceneEntry reader(&scene);
        SceneHandleStream stream(&reader);
        stream.attachOutput(handle, 0);
        scene.writeBlock(&stream);
        // Adds the end marker line and a closing zero byte, the two parts beyond the fixture in
        // the comparison below.
        stream.endStream();
    }
    // The pointer is used only while the handle is locked, and the text is copied out before
    // unlocking. The copy goes by the handle's size, so the zero byte is part of it.
    const char* data = static_cast<const char*>(HostLockHandle(handle));
    std::string text(data, HostHandleSize(handle));
    HostUnlockHandle(handle);
    EXPECT_EQ(fixture + " **EndOfStream**\n" + std::string(1, '\0'), text);

    SceneX back("b");
    {
        SceneEntry reader(&back);
        SceneHandleStream stream(&reader);
        stream.attachInput(handle, 0);
        // Reading has to stop at the end marker and count that as success, not run on into the
        // zero byte.
        EXPECT_EQ(0, ReadCommands(stream));
    }
    back.markItemsToWrite(false);
    EXPECT_EQ(fixture, WriteBlockText(&back));
    HostDisposeHandle(handle);
}

TEST_F(SceneContainer, HostileInputGivesErrorsNotCrashes)
{
    std::string fixture = Fixture("groups.scene");
    std::string nested = "begin SceneX\n";
    for (int i = 0; i < 100000; ++i)
        nested += "begin Group\n";
    // The second group takes over the name "D", so its parent line names the group itself and is
    // refused. Both groups were built by then, hence the count of 2.
    std::string duplicates = "begin SceneX\nbegin Group\nname \"D\"\nend Group\nbegin Group\nname \"D\"\n"
                             "parent \"D\"\nend Group\nend SceneX\n";
    std::string garbage;
    // 7919 is odd, so any 256 bytes in a row hold each byte value exactly once, zero bytes and
    // quotes included. The first byte is already zero.
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    // Each input: the read result, the groups read before it stopped, and
    // the start of the scene error text ("" for none).
    struct Case {
        std::string input;
        int result;
        int groups;
        const char* error;
    } cases[] = {
        {fixture.substr(0, fixture.size() / 2), -1, 2,
         "Error processing scene command <<parent>> for class <<Group>>"},
        {fixture.substr(0, fixture.find("Outer") - 2), -1, 1,
         "Error processing scene command <<name>> for class <<Group>>"},
        {"begin SceneX\nname \"never closed\n", -1, 0,
         "Error processing scene command <<name>> for class <<SceneX>>"},
        {"begin SceneX\nname " + std::string(100000, 'n') + "\nend SceneX\n", 0, 0, ""},
        {nested, -1, 1, "Scene error: unknown command <<Group>> for class <<Group>>"},
        {duplicates, -1, 2, "Error processing scene command <<parent>> for class <<Group>>"},
        {garbage, 0, 0, "Warning: Recovering from scene data error"},
        {"begin SceneX\nbegin AnimGlobals\nframeStart 5\nend AnimGlobals\nend SceneX\n", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        SceneX scene("hostile");
        EXPECT_EQ(c.result, ReadSceneText(&scene, c.input));
        EXPECT_EQ(c.groups, scene.groupCount());
        EXPECT_EQ(0, scene.objectCount());
        EXPECT_EQ(0, strncmp(SceneErrorText(), c.error, strlen(c.error))) << SceneErrorText();
        // For an empty expected text the comparison above covers zero characters and always
        // passes, so emptiness needs a check of its own. The last case follows one that leaves a
        // warning, so it also shows that old text does not linger.
        if (!*c.error) {
            EXPECT_STREQ("", SceneErrorText());
        }
        // Whatever was read writes out as a whole scene block.
        scene.setWriteAll(true);
        // A load that broke off inside a group still has to leave a scene that can be written with
        // its begin and end lines.
        std::string out = WriteBlockText(&scene);
        EXPECT_EQ(0u, out.find(" begin SceneX\n"));
        EXPECT_NE(std::string::npos, out.find(" end SceneX\n"));
    }
    // A name too long for the name capacity is cut, not overrun.
    SceneX named("long");
    ASSERT_EQ(0, ReadSceneText(&named, "begin SceneX\nname " + std::string(100000, 'n') + "\nend SceneX\n"));
    EXPECT_GT(strlen(named.name()), 0u);
    EXPECT_LT(strlen(named.name()), 256u);
    // What remains must be nothing but n, so the cut neither takes in foreign bytes nor loses the
    // terminator.
    EXPECT_EQ(std::string(strlen(named.name()), 'n'), named.name());
}

namespace {

// A record whose "begin Nest" pushes itself again: nesting without end.
class NestRecord : public SceneRecord {
public:
    NestRecord() { registerKeyword("begin", Begin); }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        // One table for all records of this class, built on first use.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "Nest"; }
    static int Begin(SceneStream* stream, SceneRecord* record)
    {
        // The tag has to be read although its value is not used; left in the stream, it would be
        // taken for the next command. The size passed along keeps a long tag within the buffer.
        char tag[64];
        // The stack is checked before the push, so at the limit the command fails and the depth
        // stays where it is.
        if (stream->readToken(tag, sizeof tag) != 0 || stream->commandStackFull())
            return -1;
        // Pushes the same record again, so 100,000 levels would need no further objects and only
        // the cap ends the nesting.
        return stream->pushCommandStack(record);
    }
};

}  // namespace

TEST_F(SceneContainer, ManyTopLevelItemsReadAndDestroy)
{
    // 10,000 items: a step that grows with the square of the count would take seconds.
    std::string text = "begin SceneX\n";
    // Odd numbers give groups without a parent line, even ones objects that name the root. Both
    // ways must end under the root: 5,000 and 5,000 make its 10,000 children.
    for (int i = 0; i < 10000; ++i)
        text += i % 2 ? "begin Group\nend Group\n" : "begin ObjectX\nparent \"root\"\nend ObjectX\n";
    SceneX* scene = new SceneX("flat");
    EXPECT_EQ(0, ReadSceneText(scene, text + "end SceneX\n"));
    EXPECT_EQ(5000, scene->groupCount());
    EXPECT_EQ(10000, scene->root()->childCount());
    // Destruction belongs to the measured work too, as taking each child out of a long list by
    // searching it would be just as slow.
    delete scene;
}

TEST_F(SceneContainer, NestingIsCapped)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "begin Nest\n";
    // Declared before the stream that refers to it, so it is destroyed after it.
    NestRecord nest;
    TextStream stream(&nest, text);
    EXPECT_EQ(-1, ReadCommands(stream.stream));
    // The failed read leaves the stack as it was, so the depth shows that nesting got exactly as
    // far as the cap.
    EXPECT_EQ(kMaxCommandDepth, stream.stream.depth());
}
