// Shared set-up of the lane and segment control tests: a scene of unit cubes
// with a camera track and object tracks, an editor whose track manager drives
// a top-level panel of real lanes (one row per track, 302 pixels wide, 25
// pixels apart), and the globals' ranges 0..300.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TimelineTestSupport.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "document/ItemClasses.h"
#include "document/UndoRecorder.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenSegmentControl.h"
#include "editor/timeline/DimenTrackLane.h"
#include "objects/ObjectP.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/support/TempFolder.h"

// The track list as the manager sees it, over real lanes: row i is lane i at
// y = 10 + 25 i.  The rows and buttons carry row keys 1000 + 4 i .. 1003 + 4 i.
class LanePanel : public RecordingPanel, public TimelineTrackList {
public:
    struct KeyedRow : trackfakes::FakeRow {
        int key = -1;
        int rowKey() const override { return key; }
    };
    struct KeyedButton : trackfakes::FakeButton {
        int key = -1;
        int rowKey() const override { return key; }
    };
    static constexpr int kLaneWidth = 302;

    explicit LanePanel(const qrRect& frame) : RecordingPanel(frame) {}
    ~LanePanel() override { lanes.clear(); }

    int laneCount() override { return static_cast<int>(lanes.size()); }
    TimelineLane* lane(int i) override { return valid(i) ? lanes[i].get() : nullptr; }
    DimenTrackLane* realLane(int i) { return valid(i) ? lanes[i].get() : nullptr; }
    DimenAnimTrackRow* row(int i) override { return valid(i) ? &rows[i] : nullptr; }
    DimenTrackButton* visibilityButton(int i) override { return valid(i) ? &vis[i] : nullptr; }
    DimenTrackButton* soloButton(int i) override { return valid(i) ? &solo[i] : nullptr; }
    DimenTrackButton* lockButton(int i) override { return valid(i) ? &lock[i] : nullptr; }
    TimelineLane* addLane(AnimTrack* t) override
    {
        const int i = laneCount();
        lanes.emplace_back(new DimenTrackLane(qrRect(0, 10 + 25 * i, kLaneWidth, 30 + 25 * i), this,
                                              t ? t->name() : "", t, nullptr));
        rows.emplace_back();
        vis.emplace_back();
        solo.emplace_back();
        lock.emplace_back();
        const int key = 1000 + 4 * i;
        rows.back().key = key;
        vis.back().key = key + 1;
        solo.back().key = key + 2;
        lock.back().key = key + 3;
        return lanes.back().get();
    }
    void removeLane(int i) override
    {
        if (!valid(i))
            return;
        lanes.erase(lanes.begin() + i);
        rows.erase(rows.begin() + i);
        vis.erase(vis.begin() + i);
        solo.erase(solo.begin() + i);
        lock.erase(lock.begin() + i);
    }
    void redraw() override { qrWindow::redraw(); }
    void redrawLanes() override
    {
        for (auto& l : lanes)
            l->redraw();
    }
    void setFrameRange(int vs, int ve, int s, int e) override
    {
        for (auto& l : lanes)
            l->layoutSegmentControls(vs, ve, s, e);
    }
    void layoutRows(int) override {}
    TimelineRuler* timeRuler() override { return &ruler; }

    std::vector<std::unique_ptr<DimenTrackLane>> lanes;
    std::vector<KeyedRow> rows;
    std::vector<KeyedButton> vis, solo, lock;
    trackfakes::FakeRuler ruler;

private:
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(lanes.size()); }
};

// The editor's services counting the preview redraws asked for.
struct CountingServices : trackfakes::FakeServices {
    void requestPreviewRedraw() override { ++previewRedraws; }
    int previewRedraws = 0;
};

class LaneTest : public ToolkitTest {
protected:
    LaneTest() : scene((RegisterDocumentItemClasses(), "lanes")) {}

    void SetUp() override
    {
        ToolkitTest::SetUp();
        services.scene = &scene;
        app.reset(new EditorApp());
        app->trackManager = new DimenTrackManager(&services);
        manager()->setFrameStart(0);
        manager()->setFrameEnd(300);
        manager()->setVisibleFrameStart(0);
        manager()->setVisibleFrameEnd(300);
        SetUndoDepth(&scene, 20);
        panel.reset(new LanePanel(qrRect(100, 100, 420, 220)));
        ASSERT_EQ(panel->create(), 0);
        manager()->setTrackList(panel.get());
    }
    void TearDown() override
    {
        manager()->setTrackList(nullptr);
        panel.reset();
        app.reset();
        ToolkitTest::TearDown();
    }

    DimenTrackManager* manager() { return app->trackManager; }
    ObjectP* Cube(const char* name)
    {
        ObjectP* o = new ObjectP(&scene, name);
        o->setPrimitiveType(PrimitiveCube);
        return o;
    }
    // A track of the type with the objects and one segment per frame range
    // (poses and transitions alternating, a pose first).
    AnimTrack* Track(const char* name, int type, const std::vector<SceneItem*>& items,
                     const std::vector<std::pair<int, int>>& segments)
    {
        AnimTrack* t = new AnimTrack(&scene, name, type);
        SceneItemList objects(0, 4), none(0, 1);
        for (SceneItem* o : items)
            objects.append(o);
        t->setAssociatedObjects(objects);
        int kind = 0;
        for (const auto& s : segments) {
            EXPECT_GE(t->insertSegment(objects, none, kind, s.first, s.second), 0);
            kind = 1 - kind;
        }
        return t;
    }
    // The fixture's tracks: a camera track and an object track of pose,
    // transition and pose over two cubes, shown as lanes 0 and 1.
    void Fixture()
    {
        Track("Camera Track", AnimTrack::CameraTrack, {}, {{0, 299}});
        Track("Object Track", AnimTrack::ObjectTrack, {Cube("a"), Cube("b")}, {{0, 29}, {30, 59}, {60, 99}});
        manager()->rebuildLanes();
        Pump();
    }
    DimenTrackLane* Lane(int i) { return panel->realLane(i); }
    DimenSegmentControl* Control(int lane, int i) { return Lane(lane)->segmentControl(i); }
    // Frames of every segment of a lane's track, and whether control i shows segment i.
    std::vector<std::pair<int, int>> Frames(int lane)
    {
        std::vector<std::pair<int, int>> out;
        AnimTrack* t = Lane(lane)->track();
        for (int i = 0; i < t->segmentCount(); ++i) {
            out.emplace_back(t->segment(i)->frameStart(), t->segment(i)->frameEnd());
            EXPECT_EQ(Control(lane, i)->segment(), t->segment(i)) << "control " << i << " of lane " << lane;
        }
        EXPECT_EQ(Lane(lane)->segmentControlCount(), t->segmentCount());
        return out;
    }
    int UndoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(&scene, &undo, &redo);
        return undo;
    }
    // A screen point at lane x, y of a lane.
    POINT At(int lane, int x, int y = 10) { return ScreenOf(Lane(lane)->hwnd(), x, y); }
    // A press at lane x, moves to each lane x in turn, the release at the last, keys held throughout.
    void Drag(int lane, int from, const std::vector<int>& to, const std::vector<int>& keys = {})
    {
        for (int k : keys)
            KeyDown(k);
        POINT p = At(lane, from);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        for (int x : to) {
            p = At(lane, x);
            MouseMove(p.x, p.y);
        }
        MouseUp(p.x, p.y);
        for (int k : keys)
            KeyUp(k);
        dmxwin::AdvanceClock(1000);  // no double click with the next press
        Pump();
    }
    void Click(int lane, int x, const std::vector<int>& keys = {}) { Drag(lane, x, {}, keys); }

    SceneX scene;
    CountingServices services;
    // The editor's preferences and preset folders go to a home of the test's own.
    dmxtest::TempHome home;
    std::unique_ptr<EditorApp> app;
    std::unique_ptr<LanePanel> panel;
};
