// The track manager without a timeline window: the globals it forwards,
// moving the scene to a frame, the host camera samples and the track queries.
#include <cstring>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "materials/Camera.h"
#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"
#include "tests/animation/TrackManagerFakes.h"

using animtest::AnimTest;
using animtest::ExpectNear;
using trackfakes::CountingSegment;
using trackfakes::FakeServices;

namespace {

// Fixture for a manager that is given no track list. What the manager asks of its surroundings
// comes from the fake services, which a test can change between calls, for example by setting the
// scene to null or the offline flag to true.
class TrackManagerTest : public AnimTest {
protected:
    TrackManagerTest() : manager(&services)
    {
        services.scene = &scene;
        camera = new CameraX(&scene, "cam");
        services.camera = camera;
    }
    // A track of the type with one counting segment over 0-99.
    AnimTrack* countedTrack(const char* name, int type, std::vector<double>* frames)
    {
        // The track is not added to the scene by hand: constructing it with the scene is enough
        // for the manager to find it.
        AnimTrack* t = new AnimTrack(&scene, name, type);
        // The segment writes the frames it is evaluated at into the caller's vector, so that
        // vector must outlive every evaluation in the test.
        t->segments().append(new CountingSegment(&scene, 0, 99, frames));
        return t;
    }
    // Two samples: fields of view 30 and 50, matrices translating by (i, 2i, 3i).
    void sampleTwice()
    {
        manager.setCameraSampleFormat(640, 480, 2.0);
        // Sample 0 has field of view 30 and no translation; sample 1 has field of view 50 and the
        // translation (1, 2, 3).
        for (int i = 0; i < 2; ++i) {
            camera->setFieldOfView(30 + 20 * i);
            camera->setMode(CameraTransform);
            camera->storedTransform().setMatrix(Matrix4::translationMatrix(i, 2 * i, 3 * i));
            manager.addCameraSample(camera);
        }
        manager.setCameraSamplesActive(true);
        // The camera elsewhere, as the user left it.
        camera->setMode(CameraOrbit);
        // Mode, projection, under-scan and field of view all differ from what a sample sets, so a
        // test can tell an applied sample from leftover state.
        camera->setProjection(CameraOrthographic);
        camera->setUnderScan(0.2);
        camera->setFieldOfView(70);
    }

    // Declared before the manager, which receives its address, so the services are built first and
    // destroyed last.
    FakeServices services;
    DimenTrackManager manager;
    CameraX* camera;
};

TEST_F(TrackManagerTest, GlobalsForwardToTheCurrentScene)
{
    AnimGlobals* g = scene.getAnimGlobals();
    EXPECT_EQ(manager.frameEnd(), g->frameEnd());
    // Cleared first, so that the flag found set below can only come from setFrameEnd.
    g->setModified(false);
    EXPECT_EQ(manager.setFrameEnd(40), 0);
    EXPECT_EQ(g->frameEnd(), 40);
    EXPECT_TRUE(g->isModified());
    // workFrameStart follows frameStart only while the two are equal.
    manager.setWorkFrameStart(manager.frameStart());
    // The two starts are equal here, so 5 moves both. Once the work start is 7 and the frame start
    // 5, setting 6 leaves the 7 alone.
    manager.setFrameStart(5);
    EXPECT_EQ(manager.workFrameStart(), 5);
    manager.setWorkFrameStart(7);
    manager.setFrameStart(6);
    EXPECT_EQ(manager.workFrameStart(), 7);
    manager.setFramesPerSecond(29.97);
    // The globals hold the rate as a float, so the exact comparison needs the float literal.
    EXPECT_EQ(g->framesPerSecond(), 29.97f);
    manager.setMotionBlurPasses(3);
    manager.setMotionBlurShutter(0.5);
    EXPECT_EQ(g->motionBlurPasses(), 3);
    EXPECT_DOUBLE_EQ(manager.motionBlurShutter(), 0.5);
    char text[kTimeCodeCapacity];
    manager.setFramesPerSecond(30);
    // Frame 95 must survive the trip through text. At 30 frames per second the same text reads as
    // 95 / 30, about 3.167 seconds.
    manager.formatTimeCode(95, text, false);
    EXPECT_EQ(manager.parseTimeCode(text), 95);
    EXPECT_NEAR(manager.parseSeconds(text), 95 / 30.0, 1e-6);
    // Without a window the animation ends with the globals.
    EXPECT_EQ(manager.animationEnd(), 40);
    // Without a scene the getters answer 0 and the setters change nothing.
    services.scene = nullptr;
    EXPECT_EQ(manager.frameEnd(), 0);
    // The setter gives 0 with or without a scene, so its result does not tell whether anything was
    // stored. The 40 read back at the end does.
    EXPECT_EQ(manager.setFrameEnd(12), 0);
    EXPECT_EQ(manager.gotoFrame(3), 0);
    services.scene = &scene;
    EXPECT_EQ(manager.frameEnd(), 40);
}

TEST_F(TrackManagerTest, SamplesPlaceTheActiveCameraInPlaceOfTheCameraTrack)
{
    std::vector<double> cameraFrames, objectFrames;
    countedTrack("Camera Track", AnimTrack::CameraTrack, &cameraFrames);
    countedTrack("Object Track", AnimTrack::ObjectTrack, &objectFrames);
    sampleTwice();

    // Frame 1.6 is cut to sample 1. Rounding would give 2, which is past the two samples. The
    // object track still receives the uncut 1.6.
    EXPECT_EQ(manager.gotoFrame(1.6), 0);
    EXPECT_TRUE(cameraFrames.empty());
    EXPECT_EQ(objectFrames, std::vector<double>{1.6});
    EXPECT_EQ(camera->mode(), CameraTransform);
    EXPECT_EQ(camera->projection(), CameraPerspective);
    EXPECT_EQ(camera->underScan(), 0.0);
    EXPECT_NEAR(camera->fieldOfView(), 50.0, 1e-6);
    ExpectNear(camera->storedTransform().matrix().translation(), Vector3(1, 2, 3));
    EXPECT_EQ(services.width, 640);
    EXPECT_EQ(services.height, 480);
    EXPECT_EQ(services.pixelAspect, 2.0);
    EXPECT_EQ(services.fits, 1);

    // Out of range: the sample count changes nothing.
    camera->setMode(CameraOrbit);
    // Index 2 equals the sample count and is the first invalid one. The mode was set to orbit
    // beforehand because an applied sample would turn it back to transform.
    manager.applyCameraSample(2, camera);
    manager.applyCameraSample(-1, camera);
    EXPECT_EQ(camera->mode(), CameraOrbit);
    EXPECT_EQ(services.fits, 1);

    // Offline: neither the camera track nor the samples move the camera.
    services.offline = true;
    manager.gotoFrame(0);
    EXPECT_TRUE(cameraFrames.empty());
    EXPECT_EQ(camera->mode(), CameraOrbit);

    // Online without samples the camera track is evaluated.
    services.offline = false;
    // Clearing also switches the samples off, which is what hands the camera back to its track on
    // the next gotoFrame.
    EXPECT_TRUE(manager.clearCameraSamples());
    EXPECT_EQ(manager.cameraSampleCount(), 0);
    EXPECT_FALSE(manager.cameraSamplesActive());
    manager.gotoFrame(4);
    // The single entry 4 also shows that the earlier moves to 1.6 and 0 never reached the camera
    // track.
    EXPECT_EQ(cameraFrames, std::vector<double>{4});
    // The frame is never stored.
    EXPECT_EQ(manager.currentFrame(), scene.getAnimGlobals()->currFrame());
}

// The data pointer comes back untyped, so it must be the address of a vector of int, as registered
// below.
void RecordFrame(void* data, int frame)
{
    static_cast<std::vector<int>*>(data)->push_back(frame);
}

TEST_F(TrackManagerTest, FrameCallbackRunsWhileBackgroundMediaIsUsed)
{
    std::vector<int> frames;
    manager.setFrameCallback(RecordFrame, &frames);
    manager.gotoFrame(12.7);
    EXPECT_TRUE(frames.empty());
    services.backgroundMedia = true;
    manager.gotoFrame(12.7);
    // The callback gets a whole frame, cut toward zero: 12.7 gives 12 and -0.5 gives 0, where
    // rounding down would give -1.
    manager.gotoFrame(-0.5);
    EXPECT_EQ(frames, (std::vector<int>{12, 0}));
    // A null function switches the callback off even though a data pointer is still passed.
    manager.setFrameCallback(nullptr, &frames);
    manager.gotoFrame(3);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(TrackManagerTest, RenderedFramesUpdateMarkedSegmentsAndMaySkipCameraTracks)
{
    std::vector<double> cameraFrames, objectFrames;
    AnimTrack* cam = countedTrack("Camera Track", AnimTrack::CameraTrack, &cameraFrames);
    AnimTrack* obj = countedTrack("Object Track", AnimTrack::ObjectTrack, &objectFrames);
    // Samples and the offline flag do not concern rendered frames.
    sampleTwice();
    services.offline = true;
    // The second argument says whether to skip camera tracks. The fractional frame reaches the
    // segments unchanged.
    manager.evaluateTracks(20.5, false);
    EXPECT_EQ(cameraFrames, std::vector<double>{20.5});
    EXPECT_EQ(objectFrames, std::vector<double>{20.5});
    manager.evaluateTracks(21, true);
    EXPECT_EQ(cameraFrames.size(), 1u);
    EXPECT_EQ(objectFrames.size(), 2u);
    EXPECT_GT(static_cast<CountingSegment*>(obj->segment(0))->updates, 0);
    // The count is exactly 1 because the second call, which skipped camera tracks, did not update
    // this segment again.
    EXPECT_EQ(static_cast<CountingSegment*>(cam->segment(0))->updates, 1);
    // Still the orbit mode left by sampleTwice, so no sample was applied.
    EXPECT_EQ(camera->mode(), CameraOrbit);
}

TEST_F(TrackManagerTest, SoloAndVisibilityStates)
{
    ObjectP* a = cube("a");
    ObjectP* b = cube("b");
    ObjectP* c = cube("c");
    ObjectP* loose = cube("loose");
    AnimTrack* ta = new AnimTrack(&scene, "ta");
    AnimTrack* tb = new AnimTrack(&scene, "tb");
    AnimTrack* tc = new AnimTrack(&scene, "tc");
    // Gives each track one object. The cube "loose" stays on no track and serves as the contrast
    // in the checks below.
    for (auto p : {std::make_pair(ta, a), std::make_pair(tb, b), std::make_pair(tc, c)}) {
        SceneItemList l(0, 1);
        l.append(p.second);
        p.first->setAssociatedObjects(l);
    }
    // Starts at a value that is neither a track index nor the -1 for "not found", so both writes
    // are visible.
    int index = -2;
    EXPECT_EQ(manager.trackOfObject(b, &index), tb);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(manager.trackOfObject(loose, &index), nullptr);
    EXPECT_EQ(index, -1);

    // No solo: exactly the objects of "off" tracks are hidden.
    for (AnimTrack* t : {ta, tb, tc})
        t->setSolo(1);
    // For both states 0 is on and 1 is off; solo also has 2 for ghost.
    tb->setVis(1);
    // Starts out hidden, to show that applying the visibility also clears the flag on objects
    // without a track.
    loose->setFlags(kNodeHiddenByAnimation, kNodeHiddenByAnimation);
    // Starts true, so the false below must have been written by soloState.
    bool ghost = true;
    EXPECT_FALSE(manager.soloState(&ghost));
    EXPECT_FALSE(ghost);
    manager.applyTrackVisibility();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(loose->isVisible());
    EXPECT_FALSE(manager.isObjectShown(b));
    EXPECT_TRUE(manager.isObjectShown(loose));
    EXPECT_EQ(manager.trackVisOf(b), 1);
    EXPECT_EQ(manager.trackVisOf(loose), 0);

    // One ghost track: solo active with ghost; solo "off" tracks hidden.
    tb->setVis(0);
    tc->setSolo(2);
    EXPECT_TRUE(manager.soloState(&ghost));
    EXPECT_TRUE(ghost);
    manager.applyTrackVisibility();
    // Applying the states hides a solo "off" object even when there is a ghost, while
    // isObjectShown still answers true for it.
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(c->isVisible());
    // With a ghost the others still show; without the ghost rule they do not.
    EXPECT_TRUE(manager.isObjectShown(a));
    EXPECT_FALSE(manager.isObjectShownWithoutGhost(a));
    EXPECT_TRUE(manager.isObjectShownWithoutGhost(c));
    EXPECT_TRUE(manager.isObjectShownWithoutGhost(loose));
    // Solo "on" without a ghost hides the solo "off" objects.
    tc->setSolo(0);
    // The states are not applied again after the change: isObjectShown works from the tracks'
    // settings, not from the object's hidden flag.
    EXPECT_FALSE(manager.isObjectShown(a));
    EXPECT_EQ(manager.trackSoloOf(c), 0);
    EXPECT_EQ(manager.trackLockOf(loose), 0);
}

TEST_F(TrackManagerTest, AnimatedObjectsAndAdjustedPoses)
{
    ObjectP* a = cube("a", Vector3(1, 0, 0));
    ObjectP* b = cube("b");
    AnimTrack* t = new AnimTrack(&scene, "t");
    SceneItemList objects(0, 2), none(0, 1);
    objects.append(a);
    t->setAssociatedObjects(objects);
    EXPECT_FALSE(manager.isObjectAnimated(a));
    // Being listed on a track does not make an object animated; it takes a segment, here a pose
    // over frames 0 to 9.
    ASSERT_EQ(t->insertSegment(objects, none, 0, 0, 9), 0);
    EXPECT_TRUE(manager.isObjectAnimated(a));
    EXPECT_FALSE(manager.isObjectAnimated(b));
    EXPECT_FALSE(manager.hasPoseAdjustments());
    EXPECT_FALSE(manager.trackHasTextObject(t));
    EXPECT_FALSE(manager.trackHasTextObject(nullptr));
    EXPECT_EQ(manager.allTracks().count(), 1);
    // Without a window the lane lookups answer nothing.
    EXPECT_EQ(manager.track(0), nullptr);
    EXPECT_EQ(manager.laneTrack(0), nullptr);
    EXPECT_EQ(manager.cameraLane(), nullptr);
    EXPECT_EQ(manager.laneLock(nullptr), 0);
}

TEST_F(TrackManagerTest, InvalidatingEveryTrackPutsTheOfflineCameraBack)
{
    std::vector<double> frames;
    AnimTrack* t = countedTrack("Object Track", AnimTrack::ObjectTrack, &frames);
    // A null track stands for every track, so the segment is updated though it is not named. While
    // online, no camera is put back.
    manager.invalidateTracks(nullptr);
    EXPECT_GT(static_cast<CountingSegment*>(t->segment(0))->updates, 0);
    EXPECT_TRUE(services.restored.empty());
    services.offline = true;
    manager.invalidateTracks(nullptr);
    ASSERT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(services.restored[0], camera);
    EXPECT_STREQ(manager.typeTag(), "DimenTrackManager");
}

}  // namespace
