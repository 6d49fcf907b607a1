/*
 * Checks that an animation track keeps its content and its links to objects, cameras and groups
 * when its scene is written and read, when it is copied to another scene, remapped or deleted.
 * Most tests start from one richly filled track whose values differ from the defaults, so a lost
 * setting changes the written text. Round trips go through scene text and through a memory handle,
 * and are judged by writing the result again and comparing. The copy and remap tests instead
 * compare pointers, to see which scene's items the new track is bound to.
 */
#include <cstring>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "document/SceneMerge.h"
#include "materials/Camera.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneHandleStream.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;

namespace {

// The helpers take the scene as an argument, so a test can also fill, write or read scenes it
// creates and deletes itself.
class TrackScene : public AnimTest {
protected:
    static SceneItemList List(std::initializer_list<SceneItem*> items)
    {
        SceneItemList list(0, 10);
        for (SceneItem* i : items)
            list.append(i);
        return list;
    }
    // Pose, transition and pose over two cubes and a camera: the first pose
    // groups the cubes; actions, paths and settings away from the defaults.
    AnimTrack* richTrack(SceneX* s)
    {
        // The names matter: the copy test looks for items called "a", "b" and "cam" in the target
        // scene and expects the copied track to use them.
        ObjectP* a = new ObjectP(s, "a");
        ObjectP* b = new ObjectP(s, "b");
        a->transform().setTranslate(Vector3(1, 0, 0));
        b->transform().setTranslate(Vector3(0, 2, 0));
        CameraX* cam = new CameraX(s, "cam");
        s->getAnimGlobals()->setFramesPerSecond(25);
        AnimTrack* t = new AnimTrack(s, "track");
        t->setAssociatedObjects(List({a, b}));
        t->setSolo(2);
        SceneItemList objects = List({a, b});
        t->insertSegment(objects, List({cam}), 0, 0, 9);
        AnimPose* first = static_cast<AnimPose*>(t->segment(0));
        first->groupSelection(s, "G", List({a, b}), 1);
        first->action().setActionType(AnimPathAction::PoseSpin);
        first->action().setAmount1(45);
        t->insertSegment(objects, List({}), 0, 20, 29);
        // Added last but placed in the middle, because a track orders its segments by frame: 0..9,
        // 10..19, 20..29. Index 1 therefore means the transition only once all three are in.
        t->insertSegment(objects, List({}), 1, 10, 19);
        AnimTransition* tr = static_cast<AnimTransition*>(t->segment(1));
        tr->path().setBowAmount(30);
        tr->path().setBowDirectionStyle(AnimPath::Random);
        tr->path().setBowDirectionStyleSeed(77);
        tr->sequence().setLaunchType(AnimSequenceParams::TopBottom);
        tr->sequence().setOverlap(25);
        tr->smoothing().setStartSmooth(-10);
        // Stores the two launch places in reverse, 1 before 0, so the order differs from the
        // objects' own and must be written out.
        tr->launchOrder().append(1);
        tr->launchOrder().append(0);
        tr->setDoAutoSmooth(true);
        tr->action().setActionType(AnimPathAction::PathWander);
        tr->action().setAmount2(3);
        tr->visibility().setVisType(AnimVis::FadeOff);
        tr->setDescription("across");
        static_cast<AnimPose*>(t->segment(2))->settings().setDistributeType(AnimPoseSettings::HorizontalLine);
        // An end angle left at "not given" reads back as the start angle's
        // turn: give one so that the text is stable.
        for (int i : {0, 2})
            static_cast<AnimPose*>(t->segment(i))->settings().setDistributeParam2b(270);
        return t;
    }
    static std::string HandleText(SceneX* s)
    {
        // 64 bytes is only a starting size, far less than a scene's text, so the stream has to
        // enlarge the handle as it writes.
        PF_Handle h = HostNewHandle(64);
        s->setWriteAll(true);
        {
            // The inner scope ends the stream, and then the scene entry, before the handle is
            // locked and read below.
            dmxtest::SceneEntry entry(s);
            SceneHandleStream out(&entry);
            out.attachOutput(h, 0);
            s->writeBlock(&out);
            out.endStream();
        }
        // Reads up to the terminating zero and copies the characters, so the text stays valid
        // after the handle is unlocked and disposed of.
        std::string text(static_cast<const char*>(HostLockHandle(h)));
        HostUnlockHandle(h);
        HostDisposeHandle(h);
        return text;
    }
    static int ReadHandle(SceneX* s, const std::string& text)
    {
        // One byte more than the text, for the terminating zero that the copy below includes.
        PF_Handle h = HostNewHandle(static_cast<int>(text.size()) + 1);
        std::memcpy(HostLockHandle(h), text.c_str(), text.size() + 1);
        HostUnlockHandle(h);
        // Declared outside the scope so that it outlives the stream, which must be gone before the
        // handle is disposed of.
        int result;
        {
            dmxtest::SceneEntry entry(s);
            SceneHandleStream in(&entry);
            in.attachInput(h, 0);
            result = dmxtest::ReadCommands(in);
        }
        HostDisposeHandle(h);
        return result;
    }
};

TEST_F(TrackScene, ScenesWithTracksReadBackToTheSameText)
{
    AnimTrack* t = richTrack(&scene);
    ASSERT_EQ(t->segmentCount(), 3);
    std::string text = dmxtest::WriteSceneText(&scene);
    EXPECT_NE(text.find("begin AnimTrack"), std::string::npos);
    EXPECT_NE(text.find("begin AnimTransition"), std::string::npos);
    EXPECT_NE(text.find("launchOrder 1"), std::string::npos);
    EXPECT_NE(text.find("bowDirectionStyleSeed 77"), std::string::npos);
    EXPECT_NE(text.find("camera \"cam\""), std::string::npos);
    EXPECT_NE(text.find("framesPerSecond"), std::string::npos);
    // Tracks come after every other item.
    EXPECT_GT(text.find("begin AnimTrack"), text.find("begin CameraX"));

    SceneX back("back");
    ASSERT_EQ(dmxtest::ReadSceneText(&back, text), 0);
    ASSERT_EQ(back.trackCount(), 1);
    AnimTrack* read = static_cast<AnimTrack*>(back.track(0));
    EXPECT_EQ(read->solo(), 2);
    ASSERT_EQ(read->segmentCount(), 3);
    EXPECT_EQ(read->segment(1)->segmentType(), 1);
    // The group reference has to resolve to the node in the scene just read, not merely carry the
    // same name.
    EXPECT_EQ(read->segment(0)->groups().item(0)->groupNode(), back.findGroup("G"));
    std::string again = dmxtest::WriteSceneText(&back);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole scene texts.
    EXPECT_TRUE(again == text);

    std::string viaHandle = HandleText(&scene);
    SceneX fromHandle("handle");
    ASSERT_EQ(ReadHandle(&fromHandle, viaHandle), 0);
    // Handle text is compared with handle text here; the next line then writes the same scene by
    // the other route, which must give the original text too.
    EXPECT_TRUE(HandleText(&fromHandle) == viaHandle);
    EXPECT_TRUE(dmxtest::WriteSceneText(&fromHandle) == text);
}

TEST_F(TrackScene, ATooNewPoseFailsTheSceneRead)
{
    std::string text = "begin SceneX\nbegin AnimTrack\nname \"t\"\nbegin AnimPose\nanimVersion \"4.5\"\n"
                       "end AnimPose\nend AnimTrack\nend SceneX\n";
    SceneX s("s");
    // The box count keeps running, so it is noted first and the check asks for exactly one more,
    // even though the failure passes up through pose, track and scene.
    int before = dmxwin::LastMessageBox().count;
    EXPECT_NE(dmxtest::ReadSceneText(&s, text), 0);
    EXPECT_EQ(dmxwin::LastMessageBox().count, before + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "The animation information in this file is incompatible with this version of the software.");
}

TEST_F(TrackScene, CopiesIntoAnotherSceneNameItsItems)
{
    AnimTrack* t = richTrack(&scene);
    for (int mode : {2, 3, 4}) {
        // Created anew for each mode, so no mode finds a track or group left by the one before.
        SceneX target("target");
        ObjectP* a = new ObjectP(&target, "a");
        ObjectP* b = new ObjectP(&target, "b");
        new CameraX(&target, "cam");
        SceneItem* made = CopyItemToScene(&target, t, mode);
        ASSERT_NE(made, nullptr) << mode;
        ASSERT_EQ(std::strcmp(made->typeTag(), "AnimTrack"), 0);
        AnimTrack* copy = static_cast<AnimTrack*>(made);
        SceneItemList objects(0, 10);
        copy->associatedObjects(&objects);
        ASSERT_EQ(objects.count(), 2) << mode;
        // Pointer equality shows that the copy uses the cubes already in the target with those
        // names, and neither duplicates them nor points back into the source scene.
        EXPECT_EQ(objects.item(0), a) << mode;
        EXPECT_EQ(objects.item(1), b) << mode;
        ASSERT_EQ(copy->segmentCount(), 3);
        AnimGroup* g = copy->segment(0)->groups().item(0);
        EXPECT_EQ(g->groupNode(), target.findGroup("G")) << mode;
        // Needed beside the comparison above, which would also hold if both sides were null. The
        // target had no group "G" before, so the copy had to create it.
        EXPECT_NE(g->groupNode(), nullptr);
        EXPECT_TRUE(g->contains(a)) << mode;
        EXPECT_EQ(copy->solo(), 2) << mode;
        // Mode 4 into an existing track keeps that track's states.
        if (mode == 4) {
            copy->setSolo(0);
            // The second copy returns the same track instead of adding another. Its solo stays 0
            // although the source has 2, and its segments are replaced, leaving 3 and not 6.
            EXPECT_EQ(CopyItemToScene(&target, t, 4), copy);
            EXPECT_EQ(copy->solo(), 0);
            EXPECT_EQ(copy->segmentCount(), 3);
        }
    }
}

TEST_F(TrackScene, RemappingMakesNewGroupNodes)
{
    AnimTrack* t = richTrack(&scene);
    ObjectP* a2 = new ObjectP(&scene, "a2");
    ObjectP* b2 = new ObjectP(&scene, "b2");
    AnimTrack* copy = new AnimTrack(&scene, "copy", t);
    // The two lists are matched by position: "a" becomes a2 and "b" becomes b2.
    copy->remapFrom(t, List({scene.findObject("a"), scene.findObject("b")}), List({a2, b2}));
    SceneItemList objects(0, 10);
    copy->associatedObjects(&objects);
    ASSERT_EQ(objects.count(), 2);
    EXPECT_EQ(objects.item(0), a2);
    EXPECT_EQ(objects.item(1), b2);
    AnimGroup* g = copy->segment(0)->groups().item(0);
    ASSERT_NE(g->groupNode(), nullptr);
    // Both tracks live in one scene, so sharing node "G" would tie the copy's group to the
    // original's cubes. The copy gets a node of its own under another name.
    EXPECT_NE(g->groupNode(), scene.findGroup("G"));
    EXPECT_STRNE(g->groupNode()->name(), "G");
    EXPECT_TRUE(g->contains(a2));
    EXPECT_FALSE(g->contains(scene.findObject("a")));
    // The pose's elements must follow as well: one of them has to refer to the new node.
    AnimElementCache* groupElement = AnimTrackSegment::findElementByGroup(copy->segment(0)->elements(),
                                                                          g->groupNode());
    EXPECT_NE(groupElement, nullptr);
}

TEST_F(TrackScene, DeletingTracksAndScenesTakesTheGroupNodes)
{
    SceneX* s = new SceneX("doomed");
    AnimTrack* t = richTrack(s);
    // Makes sure the group exists first, so that its absence after the deletion means something.
    ASSERT_NE(s->findGroup("G"), nullptr);
    ObjectP* a = static_cast<ObjectP*>(s->findObject("a"));
    EXPECT_TRUE(s->deleteItem(t));
    EXPECT_EQ(s->findGroup("G"), nullptr);
    // The cube outlives the track and its group, and goes back under the scene's root.
    EXPECT_EQ(a->parent(), s->root());
    EXPECT_EQ(s->trackCount(), 0);
    SceneX* again = new SceneX("again");
    richTrack(again);
    // Here the track is still in the scene when the scene goes, so its group node can be reached
    // from both. There is nothing left to inspect; the teardown just has to complete.
    delete again;
    delete s;
}

}  // namespace
