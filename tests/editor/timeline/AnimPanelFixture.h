// The animation window over a camera track (a pose, a transition and a pose
// of a camera) and two object tracks of unit cubes (the same), for the tests
// of the segment details and the pose and transition panels: helpers that
// make a segment current, send notifications and read the panels' controls.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TimelineScene.h"
#include "TimelineTestSupport.h"
#include "editor/EditorApp.h"
#include "animation/AnimPose.h"
#include "animation/AnimTransition.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "materials/Camera.h"
#include "toolkit/qrAngleDial.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"

// The window, recording the (id, value) of what reaches its main handler.
class PanelTestWindow : public DimenAnimWindow {
public:
    using DimenAnimWindow::DimenAnimWindow;
    int handleCommand(qrEvent& e) override
    {
        mainCommands.emplace_back(e.id(), e.value());
        return DimenAnimWindow::handleCommand(e);
    }
    std::vector<std::pair<int, int>> mainCommands;
};

class AnimPanelFixture : public ToolkitTest, public TimelineScene {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The application the lanes and segment controls reach the track manager through.
        app.reset(new EditorApp());
        app->trackManager = &manager;
        cam = new CameraX(&scene, "cam");
        camera = new AnimTrack(&scene, "Camera Track", AnimTrack::CameraTrack);
        SceneItemList none(0, 1), cameras(0, 1);
        cameras.append(cam);
        camera->insertSegment(none, cameras, 0, 0, 29);
        camera->insertSegment(none, cameras, 1, 30, 59);
        camera->insertSegment(none, cameras, 0, 60, 89);
        a = Cube("a");
        b = Cube("b");
        objectA = Track("Track A", AnimTrack::ObjectTrack, {a});
        objectB = Track("Track B", AnimTrack::ObjectTrack, {b});
        manager.setDisplayAsFrames(true);
        window.reset(new PanelTestWindow(qrRect(0, 0, 951, 500), nullptr, "Animation Timeline", 30, 40, &manager));
        window->show();
        manager.rebuildAfterSceneChange(true);
        window->refreshFromAnimGlobals();
        Pump();
    }
    void TearDown() override
    {
        window.reset();
        app->trackManager = nullptr;
        app.reset();
        ToolkitTest::TearDown();
    }

    DimenTrackList* List() { return window->trackList(); }
    // The lane showing the track.
    TimelineLane* LaneOf(AnimTrack* t)
    {
        for (int i = 0; i < List()->laneCount(); ++i)
            if (List()->lane(i)->track() == t)
                return List()->lane(i);
        return nullptr;
    }
    // Segment i of the track made current by a click in the middle of its
    // control, then the details shown for it.
    void MakeCurrent(AnimTrack* t, int i)
    {
        auto* control = dynamic_cast<qrWindow*>(LaneOf(t)->segmentControl(i));
        ASSERT_NE(control, nullptr);
        qrRect r;
        control->getClientRect(r);
        const POINT p = ScreenOf(control->hwnd(), r.width() / 2, r.height() / 2);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);  // no double click with the next press
        Pump();
        ASSERT_EQ(manager.currentSegmentControl(), LaneOf(t)->segmentControl(i));
    }
    AnimPose* Pose(AnimTrack* t, int i) { return static_cast<AnimPose*>(t->segment(i)); }
    AnimTransition* Transition(AnimTrack* t, int i) { return static_cast<AnimTransition*>(t->segment(i)); }

    void Send(int id, int value = 0) { window->sendEvent(id, value, kEventOther); }
    template <class T>
    T* Get(int id)
    {
        for (qrWindow* w : window->controls(id))
            if (T* t = dynamic_cast<T*>(w))
                return t;
        return nullptr;
    }
    qrSlider* Slider(int id) { return Get<qrSlider>(id); }
    qrPopupMenu* Menu(int id) { return Get<qrPopupMenu>(id); }
    qrCheckBox* Box(int id) { return Get<qrCheckBox>(id); }
    qrAngleDial* Dial(int id) { return Get<qrAngleDial>(id); }
    qrEditField* Field(int id) { return Get<qrEditField>(id); }
    // A slider moved by the user: the drag notice, then the values.
    void Drag(int id, double value1, double value2 = -1)
    {
        Send(id, -12345);
        Slider(id)->setValue1(value1);
        if (value2 >= 0)
            Slider(id)->setValue2(value2);
        Send(id, 0);
    }
    // A menu item chosen by the user.
    void Choose(int id, int item)
    {
        Menu(id)->selectByValue(item);
        Send(id, item);
    }
    void Click(int id, bool on)
    {
        if (on)
            Box(id)->check();
        else
            Box(id)->uncheck();
        Send(id, on ? 1 : 0);
    }
    // The window painted, then saved as a PNG for people to look at.
    void Snapshot(const std::string& file)
    {
        Pump();
        SaveAndCheckPNG(window->hwnd(), ScreenshotFile(file));
    }
    // Whether a window is shown by its own flag (its parents aside).
    static bool Shown(qrWindow* w) { return w && (GetWindowLongA(w->hwnd(), GWL_STYLE) & WS_VISIBLE) != 0; }
    static bool Enabled(qrWindow* w)
    {
        auto* c = dynamic_cast<qrControl*>(w);
        return c && !c->isDisabled();
    }

    std::unique_ptr<EditorApp> app;
    std::unique_ptr<PanelTestWindow> window;
    CameraX* cam = nullptr;
};
