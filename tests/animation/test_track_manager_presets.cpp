// Track presets and segment presets of the track manager: written, read back,
// merged into test lanes, refused when damaged or named outside their folder.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animation/AnimPose.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTransition.h"
#include "animation/DimenTrackManager.h"
#include "materials/Camera.h"
#include "platform/win/scripted_user.h"
#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

using animtest::AnimTest;
using trackfakes::FakeLane;
using trackfakes::FakeServices;
using trackfakes::FakeTrackList;
using trackfakes::MessageBoxLog;

namespace {

// Ties a manager to fake services, a fake window and a temporary preset root, so presets land on
// disk where a test can read them as text or replace them with damaged bodies. Member order
// matters: manager is constructed with the address of services, and because members are destroyed
// in reverse order, services and window both outlive it.
class TrackPresetTest : public AnimTest {
protected:
    TrackPresetTest() : manager(&services)
    {
        dmxwin::ResetTestState();
        // The manager already exists at this point and was given only the address of services.
        // Scene, preset root and camera are filled in before the window is attached and before a
        // test makes its first call.
        services.scene = &scene;
        services.presetRoot = folder.path();
        camera = new CameraX(&scene, "cam");
        services.camera = camera;
        manager.setTrackList(&window);
    }
    // Runs before the members are destroyed, so the manager lets go of the window while both are
    // still whole.
    ~TrackPresetTest() override { manager.setTrackList(nullptr); }
    // An object track of the cubes with segments (kind, start, end).
    AnimTrack* objectTrack(const char* name, std::vector<ObjectP*> cubes, std::vector<std::vector<int>> segments)
    {
        // The kind in s[0] is 0 for a pose and 1 for a transition; s[1] and s[2] are the first and
        // last frame, both included, so {0, 0, 9} and {1, 10, 19} touch without overlapping. The
        // list named none fills the camera argument. A negative result from insertSegment means
        // the segment was not placed.
        AnimTrack* t = new AnimTrack(&scene, name);
        SceneItemList objects(0, 4), none(0, 1);
        for (ObjectP* c : cubes)
            objects.append(c);
        t->setAssociatedObjects(objects);
        for (auto& s : segments)
            EXPECT_GE(t->insertSegment(objects, none, s[0], s[1], s[2]), 0);
        return t;
    }
    std::string file(const std::string& folderName, const std::string& name)
    {
        return folder.path() + "/" + folderName + "/" + name;
    }
    // Splits on whitespace only. Quotes stay part of a token, so the version arrives as "4.0" with
    // its quotes, and a quoted text containing a space would come back as several tokens.
    static std::vector<std::string> Tokens(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> out;
        std::string t;
        while (in >> t)
            out.push_back(t);
        return out;
    }
    // Every message box shown since the last call.
    std::vector<std::string> messages() { return messageLog.sinceLast(); }
    // Lanes come into being in manager.rebuildLanes(), so a test calls that after adding tracks
    // and before asking for a lane here.
    FakeLane* lane(int i) { return window.fake(i); }

    dmxtest::TempFolder folder{"dmx-presets-"};
    FakeServices services;
    FakeTrackList window;
    DimenTrackManager manager;
    CameraX* camera;
    MessageBoxLog messageLog;
};

TEST_F(TrackPresetTest, TrackPresetsWriteReadAndMergeIntoALane)
{
    ObjectP* a = cube("a", Vector3(1, 0, 0));
    ObjectP* b = cube("b", Vector3(0, 2, 0));
    AnimTrack* source = objectTrack("Source", {a}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    AnimTrack* target = objectTrack("Target", {b}, {});
    // The seed 77 and the description "Landing" are markers: finding them on the target later
    // shows that segment settings travel with the preset, not just kinds and frames.
    static_cast<AnimTransition*>(source->segment(1))->sequence().setLaunchSeed(77);
    source->segment(2)->setDescription("Landing");
    manager.rebuildLanes();
    // The last argument true writes every segment whatever the selection; with false only selected
    // segments are written.
    EXPECT_EQ(manager.saveTrackPreset("Hop", "Object Presets", lane(0), true), 0);
    const std::string text = dmxtest::ReadFileText(file("Object Presets", "Hop"));
    const std::vector<std::string> tokens = Tokens(text);
    // Stops the test here when the text is too short, since the lines below index the tokens
    // directly.
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "animVersion");
    EXPECT_EQ(tokens[1], "\"4.0\"");
    EXPECT_EQ(tokens[2], "lensType");
    EXPECT_NE(text.find("end CameraX\n\n"), std::string::npos);
    EXPECT_NE(text.find("end AnimGlobals\n\n"), std::string::npos);
    EXPECT_NE(text.find("name \"Source\""), std::string::npos);
    EXPECT_NE(text.find("begin AnimTransition"), std::string::npos);
    EXPECT_NE(text.find("end AnimTrack\n\n"), std::string::npos);
    // References by index: the element names its object's place.
    EXPECT_EQ(text.find("\"a\""), std::string::npos);

    // Loaded into the other lane: the segments with their settings, on the target's objects.
    EXPECT_EQ(manager.loadTrackPreset("Hop", "Object Presets", lane(1), 1.0, false), 0);
    // Must hold before the segments are dereferenced below. The target began with none, so all
    // three come from the preset.
    ASSERT_EQ(target->segmentCount(), 3);
    EXPECT_EQ(target->segment(0)->frameStart(), 0);
    EXPECT_EQ(target->segment(2)->frameEnd(), 29);
    EXPECT_EQ(target->segment(1)->segmentType(), 1);
    EXPECT_EQ(static_cast<AnimTransition*>(target->segment(1))->sequence().launchSeed(), 77);
    EXPECT_STREQ(target->segment(2)->description(), "Landing");
    EXPECT_TRUE(target->segment(0)->hasElementFor(b));
    // The load itself adds the lane's controls; no rebuildLanes() call lies between it and this
    // check.
    EXPECT_EQ(lane(1)->controlCount(), 3);
    EXPECT_TRUE(messages().empty());
    // Scaled by 2 around the current frame 0 into an empty lane.
    AnimTrack* wide = objectTrack("Wide", {cube("c")}, {});
    // Wide was created after the first rebuild, so lane(2) exists only from here on.
    manager.rebuildLanes();
    EXPECT_EQ(manager.loadTrackPreset("Hop", "Object Presets", lane(2), 2.0, false), 0);
    ASSERT_EQ(wide->segmentCount(), 3);
    // Each boundary is multiplied on its own: 0..9 becomes 0..18, the transition's start 10
    // becomes 20, and 20..29 becomes 40..58. Lengths are not what is scaled, so frame 19 is left
    // free between the first two segments.
    EXPECT_EQ(wide->segment(0)->frameEnd(), 18);
    EXPECT_EQ(wide->segment(1)->frameStart(), 20);
    EXPECT_EQ(wide->segment(2)->frameStart(), 40);
    EXPECT_EQ(wide->segment(2)->frameEnd(), 58);
}

TEST_F(TrackPresetTest, MergesOntoOccupiedFramesMoveOrAreSkipped)
{
    objectTrack("One", {cube("a")}, {{0, 0, 9}});
    AnimTrack* target = objectTrack("Target", {cube("b")}, {{0, 0, 9}});
    manager.rebuildLanes();
    ASSERT_EQ(manager.saveTrackPreset("One", "Object Presets", lane(0), true), 0);
    // The preset's pose starts where the target has one: it goes after it.
    EXPECT_EQ(manager.loadTrackPreset("One", "Object Presets", lane(1), 1.0, false), 0);
    ASSERT_EQ(target->segmentCount(), 2);
    // The target's pose covers 0..9, so 10 is the first frame the incoming pose can take.
    EXPECT_EQ(target->segment(1)->frameStart(), 10);
    EXPECT_TRUE(messages().empty());
    // Once more: after the first pose the next one begins at once: no room.
    EXPECT_EQ(manager.loadTrackPreset("One", "Object Presets", lane(1), 1.0, false), 0);
    // Skipping a segment still counts as a successful load with result 0. The user learns of it
    // from the message box alone, and the track and its controls keep their count of 2.
    EXPECT_EQ(target->segmentCount(), 2);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Some segments were skipped due to lack of space after scaling."});
    EXPECT_EQ(lane(1)->controlCount(), 2);
}

TEST_F(TrackPresetTest, OnlySelectedSegmentsAndRefusedFiles)
{
    objectTrack("Source", {cube("a")}, {{0, 0, 9}});
    manager.rebuildLanes();
    // No selection: the name line and no segment block.
    EXPECT_EQ(manager.saveTrackPreset("Empty", "Object Presets", lane(0), false), 0);
    const std::string text = dmxtest::ReadFileText(file("Object Presets", "Empty"));
    EXPECT_NE(text.find("name \"Source\""), std::string::npos);
    EXPECT_EQ(text.find("begin AnimPose"), std::string::npos);

    // Files that are no track presets: text 257, -1, the track as it was.
    const std::string cases[] = {"lensType \"3\"\nanimVersion \"4.0\"\n", "", "animVersion \"4.0\"\n",
                                 "animVersion \"4.0\" lens \"3\"\n"};
    // Each body breaks the expected header differently: the two lines swapped, nothing at all, an
    // end right after the version, and the word lens where lensType belongs.
    for (const std::string& body : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load opens it. Opening it also truncates the body of the previous
        // round.
        std::ofstream(file("Object Presets", "Bad")) << body;
        EXPECT_EQ(manager.loadTrackPreset("Bad", "Object Presets", lane(0), 1.0, false), -1) << body;
        // Comparing with a list of one text demands exactly one box for each body, because
        // messages() also uses up what earlier rounds showed.
        EXPECT_EQ(messages(),
                  std::vector<std::string>{"The animation information in this file is incompatible with "
                                           "this version of the software."})
            << body;
        EXPECT_EQ(lane(0)->track()->segmentCount(), 1);
    }
    // A missing file.
    EXPECT_EQ(manager.loadTrackPreset("Missing", "Object Presets", lane(0), 1.0, false), -1);
}

TEST_F(TrackPresetTest, NamesReachingOutsideTheFolderAreRefused)
{
    objectTrack("Source", {cube("a")}, {{0, 0, 9}});
    manager.rebuildLanes();
    // Lies directly in the preset root, one level above "Object Presets", which is where
    // "../outside" would lead from there.
    std::ofstream(folder.path() + "/outside") << "keep";
    // Covers a step to the parent, an absolute path, both kinds of separator, the two dot names
    // and the empty name. Save, load, delete, rename and pose loading must each refuse them, not
    // only isPresetName().
    const char* refused[] = {"../outside", "/tmp/x", "a/b", "a\\b", "..", ".", ""};
    for (const char* name : refused) {
        EXPECT_FALSE(DimenTrackManager::isPresetName(name)) << name;
        EXPECT_EQ(manager.saveTrackPreset(name, "Object Presets", lane(0), true), -1) << name;
        EXPECT_EQ(manager.loadTrackPreset(name, "Object Presets", lane(0), 1.0, false), -1) << name;
        EXPECT_EQ(manager.deletePreset("Object Presets", name, true), -1) << name;
        EXPECT_EQ(manager.renamePreset("Object Presets", "Kept", name), -1) << name;
        EXPECT_EQ(manager.loadPosePreset(lane(0), name), -1) << name;
    }
    // Unchanged content shows that no save wrote through the relative name and no delete removed
    // the file.
    EXPECT_EQ(dmxtest::ReadFileText(folder.path() + "/outside"), "keep");
    // A plain name is saved, renamed and deleted in its folder.
    EXPECT_EQ(manager.saveTrackPreset("Kept", "Object Presets", lane(0), true), 0);
    EXPECT_EQ(manager.renamePreset("Object Presets", "Kept", "Moved"), 0);
    EXPECT_TRUE(std::ifstream(file("Object Presets", "Moved")).good());
    EXPECT_EQ(manager.deletePreset("Object Presets", "Moved", true), 0);
    EXPECT_FALSE(std::ifstream(file("Object Presets", "Moved")).good());
    // Deleting a preset that is already gone is reported as -1, not passed over as success.
    EXPECT_EQ(manager.deletePreset("Object Presets", "Moved", true), -1);
}

TEST_F(TrackPresetTest, SegmentPresetsGoIntoTheSelectedSegmentOfTheirKind)
{
    AnimTrack* t = objectTrack("T", {cube("a"), cube("b")}, {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    manager.rebuildLanes();
    FakeLane* l = lane(0);
    // The casts rely on the kinds given to objectTrack above: segment 0 is a pose and segment 1 a
    // transition. The lane's controls have the same indexes, so l->fake(0) stands for first and
    // l->fake(1) for transition.
    AnimPose* first = static_cast<AnimPose*>(t->segment(0));
    AnimTransition* transition = static_cast<AnimTransition*>(t->segment(1));
    // Saved from the selected pose and transition.
    first->action().setRandomSeed(4321);
    first->settings().setSpread(37);
    transition->sequence().setOverlap(40);
    transition->sequence().setLaunchSeed(9);
    transition->path().setBowAmount(55);
    l->fake(0)->selected = true;
    EXPECT_EQ(manager.savePosePreset(l, "Spread"), 0);
    EXPECT_EQ(manager.savePoseActionPreset(l, "Seeded"), 0);
    // The pose is the selected segment here, so there is no transition to save. Saving reports
    // this as -1, whereas loading a preset of the wrong kind further down returns 0.
    EXPECT_EQ(manager.saveTransitionPreset(l, "Nothing"), -1);
    l->fake(0)->selected = false;
    l->fake(1)->selected = true;
    EXPECT_EQ(manager.saveTransitionPreset(l, "Arc"), 0);
    EXPECT_EQ(manager.savePathActionPreset(l, "Act"), 0);
    // A transition preset holds the sequence parameters first, then the path.
    const std::string arc = dmxtest::ReadFileText(file("Transition Presets", "Arc"));
    const size_t sequenceEnd = arc.find("end AnimSequenceParams");
    ASSERT_NE(sequenceEnd, std::string::npos);
    // The order in the file matters to the reader, which expects the sequence block to be finished
    // before the path's values such as bowAmount begin.
    EXPECT_LT(sequenceEnd, arc.find("bowAmount"));
    EXPECT_NE(arc.find("end AnimPath"), std::string::npos);

    // A pose preset with a transition selected: nothing changes, 0.
    first->settings().setSpread(0);
    EXPECT_EQ(manager.loadPosePreset(l, "Spread"), 0);
    // The spread was set to 0 just before, so a load that reached the unselected pose would show
    // up as 37.
    EXPECT_DOUBLE_EQ(first->settings().spread(), 0);
    // Into the pose when it is selected.
    l->fake(1)->selected = false;
    l->fake(0)->selected = true;
    EXPECT_EQ(manager.loadPosePreset(l, "Spread"), 0);
    EXPECT_DOUBLE_EQ(first->settings().spread(), 37);
    // Overwrites the saved seed first; otherwise the 4321 expected below could simply be the old
    // value.
    first->action().setRandomSeed(5);
    EXPECT_EQ(manager.loadPoseActionPreset(l, "Seeded"), 0);
    EXPECT_EQ(first->action().randomSeed(), 4321);
    // Into the transition.
    transition->sequence().setOverlap(0);
    transition->path().setBowAmount(0);
    l->fake(0)->selected = false;
    l->fake(1)->selected = true;
    EXPECT_EQ(manager.loadTransitionPreset(l, "Arc"), 0);
    // Overlap belongs to the sequence block and bow amount to the path block. Both were zeroed
    // above, so their return to 40 and 55 shows that both halves of the file were applied.
    EXPECT_DOUBLE_EQ(transition->sequence().overlap(), 40);
    EXPECT_EQ(transition->sequence().launchSeed(), 9);
    EXPECT_DOUBLE_EQ(transition->path().bowAmount(), 55);
    EXPECT_EQ(manager.loadPathActionPreset(l, "Act"), 0);
    // No lane: nothing; a missing file: -1.
    EXPECT_EQ(manager.loadTransitionPreset(nullptr, "Arc"), 0);
    EXPECT_EQ(manager.loadTransitionPreset(l, "Missing"), -1);
    // A damaged preset ends with the stream's result and changes nothing.
    std::ofstream(file("Transition Presets", "Broken")) << "overlap 90\nend AnimPath\n";
    EXPECT_NE(manager.loadTransitionPreset(l, "Broken"), 0);
    // The broken file sets overlap to 90 before it goes wrong with an end line for a different
    // block. The 40 from the good preset must remain, so values read ahead of the damage may not
    // stay in the segment.
    EXPECT_DOUBLE_EQ(transition->sequence().overlap(), 40);
}

}  // namespace
