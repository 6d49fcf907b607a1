// Applying a track preset in two steps, as the timeline window does: the
// whole file is read and checked first, and only a good read lets the lane
// be emptied and the preset merged.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "animation/TrackPreset.h"
#include "document/ItemClasses.h"
#include "materials/Camera.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/support/TempFolder.h"

namespace {

class AnimPresetReadingTest : public ::testing::Test {
protected:
    AnimPresetReadingTest() : scene((RegisterDocumentItemClasses(), "presets")), manager(&services)
    {
        dmxwin::ResetTestState();
        services.scene = &scene;
        services.presetRoot = folder.path();
        services.camera = new CameraX(&scene, "cam");
        manager.setTrackList(&lanes);
    }
    ~AnimPresetReadingTest() override
    {
        manager.setTrackList(nullptr);
        dmxwin::ResetTestState();
    }
    // An object track of one cube with segments (kind, start, end).
    AnimTrack* Track(const char* name, const char* cube, const std::vector<std::vector<int>>& segments)
    {
        AnimTrack* t = new AnimTrack(&scene, name);
        ObjectP* o = new ObjectP(&scene, cube);
        o->setPrimitiveType(PrimitiveCube);
        SceneItemList objects(0, 4), none(0, 1);
        objects.append(o);
        t->setAssociatedObjects(objects);
        for (const auto& s : segments)
            EXPECT_GE(t->insertSegment(objects, none, s[0], s[1], s[2]), 0);
        return t;
    }
    static std::vector<std::pair<int, int>> Frames(AnimTrack* t)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < t->segmentCount(); ++i)
            out.emplace_back(t->segment(i)->frameStart(), t->segment(i)->frameEnd());
        return out;
    }
    // What the window's apply does: read, then empty the lane and merge.
    int Apply(const char* name, TimelineTrackList* list, int laneIndex)
    {
        TrackPreset preset;
        const int r = manager.readTrackPreset(name, "Object Animations", &preset);
        if (r != 0)
            return r;
        manager.clearLane(list->lane(laneIndex), 0, 1000000);
        manager.applyTrackPreset(preset, list->lane(laneIndex), 1.0, false);
        return 0;
    }

    dmxtest::TempFolder folder;
    SceneX scene;
    trackfakes::FakeServices services;
    trackfakes::FakeTrackList lanes;
    DimenTrackManager manager;
};

TEST_F(AnimPresetReadingTest, OnlyAGoodReadEmptiesTheLaneAndMerges)
{
    Track("Source", "a", {{0, 0, 9}, {1, 10, 19}, {0, 20, 29}});
    AnimTrack* target = Track("Target", "b", {{0, 0, 4}, {0, 40, 49}});
    manager.rebuildLanes();
    ASSERT_EQ(manager.saveTrackPreset("Hop", "Object Animations", lanes.lane(0), true), 0);
    const std::string dir = folder.path() + "/Object Animations/";
    std::ofstream(dir + "Wrong header") << "lensType \"3\"\nanimVersion \"4.0\"\n";
    std::ofstream(dir + "Empty") << "";
    const std::vector<std::pair<int, int>> before = Frames(target);

    // Refused, damaged or missing: the lane stays as it was.
    for (const char* name : {"Wrong header", "Empty", "Missing", "../Hop", ""}) {
        EXPECT_NE(Apply(name, &lanes, 1), 0) << name;
        EXPECT_EQ(Frames(target), before) << name;
        EXPECT_EQ(lanes.lane(1)->controlCount(), 2) << name;
    }

    // Read alone changes nothing in the scene; the preset holds the track.
    TrackPreset preset;
    ASSERT_EQ(manager.readTrackPreset("Hop", "Object Animations", &preset), 0);
    EXPECT_EQ(preset.track()->segmentCount(), 3);
    EXPECT_EQ(Frames(target), before);

    // A good read: the lane emptied, then exactly the preset's segments.
    EXPECT_EQ(Apply("Hop", &lanes, 1), 0);
    EXPECT_EQ(Frames(target), (std::vector<std::pair<int, int>>{{0, 9}, {10, 19}, {20, 29}}));
    EXPECT_EQ(target->segment(1)->segmentType(), 1);
    EXPECT_EQ(lanes.lane(1)->controlCount(), 3);

    // Loading in one step takes the same road.
    AnimTrack* third = Track("Third", "c", {});
    manager.rebuildLanes();
    EXPECT_EQ(manager.loadTrackPreset("Hop", "Object Animations", lanes.lane(2), 1.0, false), 0);
    EXPECT_EQ(Frames(third), Frames(target));
    EXPECT_EQ(manager.loadTrackPreset("Wrong header", "Object Animations", lanes.lane(2), 1.0, false), -1);
    EXPECT_EQ(third->segmentCount(), 3);
}

}  // namespace
