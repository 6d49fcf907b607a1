// A scene for the 3D view interaction tests: "dflt_cam" orbiting the origin
// from 100 units, a view of 201 by 101 pixels (aspect 2), render settings of
// the same proportions for picking, cube objects and a track link that
// records what the drags ask of the animation tracks.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/ItemClasses.h"
#include "document/UndoRecorder.h"
#include "editor/DragManipulator.h"
#include "editor/DragManipulatorTracks.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "objects/ObjectP.h"
#include "render/Picking.h"
#include "render/RenderSettings.h"
#include "scene/SceneX.h"
#include "tests/objects/mesh/MeshFixtures.h"

namespace dragtest {

struct RecordingTracks : DragTrackLink {
    SceneItemList laneObjects;
    int syncs = 0, gotoFrames = 0, lastFrame = -1;
    // Each pose check as (camera moved, objects moved).
    std::vector<std::pair<bool, bool>> poseChecks;
    void selectedTrackObjects(SceneItemList* out) override { out->appendAll(laneObjects); }
    void checkPoseEdit(bool camera, bool objects) override { poseChecks.emplace_back(camera, objects); }
    int currentFrame() override { return 7; }
    void gotoFrame(int frame) override
    {
        ++gotoFrames;
        lastFrame = frame;
    }
    void syncToSelection() override { ++syncs; }
};

inline RenderSettings& PickSettings()
{
    static RenderSettings settings;
    return settings;
}

class DragScene : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        PickSettings() = RenderSettings();
        PickSettings().width = 640;
        PickSettings().height = 320;
        PickSettings().pixelAspect = 1.0;
        SetPickSettingsAccessor([]() -> RenderSettings* { return &PickSettings(); });
        SetDragTrackLink(&tracks);
        scene = new SceneX("drags");
        camera = new CameraX(scene, "dflt_cam");  // ORBIT at distance 100 from the origin
        camera->setAspect(2.0);
    }
    void TearDown() override
    {
        SetDragTrackLink(nullptr);
        SetPickSettingsAccessor(nullptr);
        delete scene;
    }
    // A cube of the given half size centred at the point.
    ObjectP* cube(const char* name, const Vector3& centre, double half = 3.0)
    {
        ObjectP* o = new ObjectP(scene, name);
        MakeCube(o->polyMesh());
        o->invalidate(BoundsStale);
        o->transform().setScale(Vector3(half, half, half));
        o->transform().setTranslate(centre);
        return o;
    }
    LightX* light(const char* name)
    {
        LightX* l = new LightX(scene, name);
        l->setType(LightDirectional);
        return l;
    }
    int undoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene, &undo, &redo);
        return undo;
    }
    // A press, one move and the release.
    void dragFrom(DragManipulator& m, double x0, double y0, double x1, double y1, bool shift = false,
                  bool ctrl = false, bool alt = false)
    {
        m.beginDrag(x0, y0, shift, ctrl, alt, alt);
        m.drag(x1, y1, shift, ctrl, alt, alt);
        m.endDrag(false, nullptr, false, false);
    }
    void click(DragManipulator& m, double x, double y, bool shift = false, bool pickSets = false,
               int* setNumber = nullptr)
    {
        m.beginDrag(x, y, shift, false, false, false);
        m.endDrag(pickSets, setNumber, false, false);
    }

    RecordingTracks tracks;
    SceneX* scene = nullptr;
    CameraX* camera = nullptr;
    ViewportRect view{0, 200, 100, 0};
};

inline void ExpectMatrixNear(const Matrix4& m, const double expected[12], double tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], expected[i * 3 + j], tolerance) << what << " [" << i << "][" << j << "]";
}

inline void ExpectVectorNear(const Vector3& v, const Vector3& expected, double tolerance, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, tolerance) << what;
    EXPECT_NEAR(v.y, expected.y, tolerance) << what;
    EXPECT_NEAR(v.z, expected.z, tolerance) << what;
}

}  // namespace dragtest
