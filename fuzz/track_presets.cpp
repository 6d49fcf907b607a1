// Track presets and segment presets: the input is a preset file of the kind
// the first byte chooses (track preset merged into a lane of a scene with two
// cubes and a camera, or a pose, pose action, transition or path action
// preset loaded into the lane's selected pose or transition); the scene is
// then moved to a few frames and the presets are written back.
#include <new>
#include <string>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "fuzz/FuzzSupport.h"
#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "scene/SceneX.h"
#include "tests/animation/TrackManagerFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const bool registered = (RegisterObjectClasses(), RegisterMaterialClasses(), RegisterAnimationClasses(),
                                    fuzz::AnswerBoxesUndrawn(), true);
    (void)registered;
    dmxwin::UseVirtualClock(true);
    const int kind = data[0] % 5;
    const double factor = (data[0] >> 3) % 4 == 0 ? 1.0 : 0.5 * ((data[0] >> 3) % 4);
    static const char* const folders[5] = {"Object Presets", "Pose Presets", "Pose Action Presets",
                                           "Transition Presets", "Path Action Presets"};
    const std::string root = fuzz::ScratchFolder() + "/presets";
    trackfakes::FakeServices services;
    services.presetRoot = root;
    const std::string path = services.presetPath(folders[kind], "input");
    fuzz::WriteFile(path, data + 1, size - 1);
    try {
        SceneX scene("fuzz");
        services.scene = &scene;
        CameraX* camera = new CameraX(&scene, "cam");
        services.camera = camera;
        ObjectP* a = new ObjectP(&scene, "a");
        ObjectP* b = new ObjectP(&scene, "b");
        AnimTrack* t = new AnimTrack(&scene, "Object Track");
        SceneItemList objects(0, 2), none(0, 1);
        objects.append(a);
        objects.append(b);
        t->setAssociatedObjects(objects);
        t->insertSegment(objects, none, 0, 0, 9);
        t->insertSegment(objects, none, 1, 10, 19);
        t->insertSegment(objects, none, 0, 20, 29);
        trackfakes::FakeTrackList window;
        DimenTrackManager manager(&services);
        manager.setTrackList(&window);
        manager.rebuildLanes();
        trackfakes::FakeLane* lane = window.laneCount() > 0 ? window.fake(0) : nullptr;
        if (lane && lane->controlCount() > 1)
            lane->fake(kind >= 3 ? 1 : 0)->selected = true;
        manager.setCurrentFrame(5);
        switch (kind) {
        case 0: manager.loadTrackPreset("input", folders[0], lane, factor, false); break;
        case 1: manager.loadPosePreset(lane, "input"); break;
        case 2: manager.loadPoseActionPreset(lane, "input"); break;
        case 3: manager.loadTransitionPreset(lane, "input"); break;
        default: manager.loadPathActionPreset(lane, "input"); break;
        }
        manager.invalidateTracks(nullptr);
        for (double f : {0.0, 12.5, 25.0, 40.0})
            manager.gotoFrame(f);
        manager.saveTrackPreset("output", folders[0], lane, true);
        manager.saveTransitionPreset(lane, "output");
        manager.savePosePreset(lane, "output");
        manager.setTrackList(nullptr);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
