// The scene of the timeline window tests: a track manager over a scene with
// an undo history, its tracks made of unit cubes with a pose, a transition
// and a pose each.
#pragma once

#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "document/ItemClasses.h"
#include "document/UndoRecorder.h"
#include "objects/ObjectP.h"
#include "tests/animation/TrackManagerFakes.h"

class TimelineScene {
public:
    TimelineScene() : scene((RegisterDocumentItemClasses(), "tracks")), manager(&services)
    {
        services.scene = &scene;
        SetUndoDepth(&scene, 20);
    }
    ObjectP* Cube(const char* name)
    {
        ObjectP* o = new ObjectP(&scene, name);
        o->setPrimitiveType(PrimitiveCube);
        return o;
    }
    // A track of the objects with a pose (0-29), a transition (30-59) and a pose (60-89).
    AnimTrack* Track(const char* name, int type, const std::vector<SceneItem*>& items)
    {
        AnimTrack* t = new AnimTrack(&scene, name, type);
        SceneItemList objects(0, 4), none(0, 1);
        for (SceneItem* o : items)
            objects.append(o);
        t->setAssociatedObjects(objects);
        t->insertSegment(objects, none, 0, 0, 29);
        t->insertSegment(objects, none, 1, 30, 59);
        t->insertSegment(objects, none, 0, 60, 89);
        return t;
    }
    // A camera track and two object tracks of one cube each, shown in the window's lanes.
    void ThreeTracks()
    {
        camera = Track("Camera Track", AnimTrack::CameraTrack, {});
        a = Cube("a");
        b = Cube("b");
        objectA = Track("Track A", AnimTrack::ObjectTrack, {a});
        objectB = Track("Track B", AnimTrack::ObjectTrack, {b});
        manager.rebuildLanes();
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(&scene, &undo, &redo);
        return undo;
    }
    std::vector<std::string> TrackNames()
    {
        std::vector<std::string> out;
        for (int i = 0; i < scene.trackCount(); ++i)
            out.push_back(scene.track(i)->name());
        return out;
    }

    SceneX scene;
    trackfakes::FakeServices services;
    DimenTrackManager manager;
    AnimTrack *camera = nullptr, *objectA = nullptr, *objectB = nullptr;
    ObjectP *a = nullptr, *b = nullptr;
};
