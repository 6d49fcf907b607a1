// The animation window over a camera track (a pose, a transition and a pose
// of a camera) and two object tracks of unit cubes (the same), for the tests
// of the segment details and the pose and transition panels: helpers that
// make a segment current, work the panels' controls as a person does (clicks,
// menu choices and typing through the Win32 layer) and read them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TimelineInput.h"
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
#include "platform/win/scripted_user.h"
#include "toolkit/qrAngleDial.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrSlider.h"
#include "tests/support/TempFolder.h"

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
        timelineinput::ClickSegment(LaneOf(t), i);
        ASSERT_EQ(manager.currentSegmentControl(), LaneOf(t)->segmentControl(i));
    }
    // A Shift-click on the current segment i of the track: it leaves the
    // selection, and no segment is current.
    void ShiftClickOff(AnimTrack* t, int i)
    {
        timelineinput::ClickSegment(LaneOf(t), i, {VK_SHIFT});
        ASSERT_EQ(manager.currentSegmentControl(), nullptr);
    }
    AnimPose* Pose(AnimTrack* t, int i) { return static_cast<AnimPose*>(t->segment(i)); }
    AnimTransition* Transition(AnimTrack* t, int i) { return static_cast<AnimTransition*>(t->segment(i)); }

    // A notification sent straight to the window, for the commands a person
    // gives through no control of the window (posted ones).
    void Send(int id, int value = 0) { window->sendEvent(id, value, kEventOther); }
    template <class T>
    T* Get(int id)
    {
        for (qrWindow* w : window->controls(id))
            if (T* t = dynamic_cast<T*>(w))
                return t;
        return nullptr;
    }
    // The control of that id and kind a person sees: it and its parents shown.
    template <class T = qrWindow>
    T* OnScreen(int id)
    {
        return timelineinput::ShownControl<T>(window.get(), id);
    }
    qrSlider* Slider(int id) { return Get<qrSlider>(id); }
    qrPopupMenu* Menu(int id) { return Get<qrPopupMenu>(id); }
    qrCheckBox* Box(int id) { return Get<qrCheckBox>(id); }
    qrAngleDial* Dial(int id) { return Get<qrAngleDial>(id); }
    qrEditField* Field(int id) { return Get<qrEditField>(id); }

    // ---- The scripted user's hands (TimelineInput.h), here without the
    // pause before a click unless asked: input queued back to back runs
    // with no paint in between, as a fast typist's does ----
    static void QueueClickIn(qrWindow* w, int x, int y) { timelineinput::QueueClickAt(w, x, y, false); }
    static void QueuePause() { timelineinput::QueuePause(); }
    static void QueueClickOn(qrWindow* w) { timelineinput::QueueClickOn(w, false); }
    // Text typed into the focused window, then Enter.
    static void QueueEnteredText(const std::string& text)
    {
        dmxwin::QueueText(text);
        timelineinput::QueueKey(VK_RETURN);
    }
    // A click into an edit field, the text typed over its selected text,
    // then Enter.
    static void QueueTypedField(qrEditField* field, const std::string& text)
    {
        QueueClickIn(field, 10, 8);
        QueueEnteredText(text);
    }
    // A click into the first or second value box of the shown slider, the
    // text typed over the selected value, then Enter.
    void QueueTyped(int id, bool second, const std::string& text)
    {
        qrSlider* s = OnScreen<qrSlider>(id);
        ASSERT_NE(s, nullptr) << id;
        ASSERT_NE(s->box(second ? 2 : 1), nullptr) << id;
        QueueTypedField(s->box(second ? 2 : 1), text);
    }
    // A click opening a pop-up menu after the double-click time (so that two
    // choices in a row are two single clicks), and the item of that text
    // chosen in it.
    static void QueueMenuChoice(qrPopupMenu* menu, const std::string& item)
    {
        timelineinput::QueueMenuChoice(menu, {item});
    }
    static void RunInput() { timelineinput::RunInput(); }
    static std::string NumberText(double v)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", v);
        return text;
    }

    // ---- What a person does with the panels ----
    // A click on the shown control of that id (a label, a button, a check box).
    void Press(int id)
    {
        QueuePause();
        QueueClickOn(OnScreen(id));
        RunInput();
    }
    // The shown check box clicked into the wanted state; a box already in it
    // is left alone, as a person would leave it.
    void Click(int id, bool on)
    {
        qrCheckBox* box = OnScreen<qrCheckBox>(id);
        ASSERT_NE(box, nullptr) << id;
        if (box->isChecked() != on)
            Press(id);
        EXPECT_EQ(box->isChecked(), on) << id;
    }
    // The item of that value chosen by its text in the shown pop-up menu.
    void Choose(int id, int item)
    {
        qrPopupMenu* menu = OnScreen<qrPopupMenu>(id);
        ASSERT_NE(menu, nullptr) << id;
        char name[256] = "";
        ASSERT_TRUE(menu->nameOfValue(item, name)) << id << " " << item;
        QueueMenuChoice(menu, name);
        RunInput();
        EXPECT_EQ(menu->value(), item) << id;
    }
    // The mouse pressed on the first thumb of the shown slider and released
    // without moving it: the slider's press notice and nothing else.
    void PressThumb(int id) { DragThumb(id, 0, 0); }
    // The first thumb of the shown slider dragged dx pixels in the given
    // number of moves, and released.
    void DragThumb(int id, int dx, int moves = 4)
    {
        qrSlider* s = OnScreen<qrSlider>(id);
        ASSERT_NE(s, nullptr) << id;
        const POINT p = ScreenOf(s->hwnd(), s->thumbX(true), s->trackY() + 3);
        dmxwin::AdvanceClock(1000);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        for (int step = 1; step <= moves; ++step)
            MouseMove(p.x + dx * step / moves, p.y);
        MouseUp(p.x + dx, p.y);
    }
    // A slider set by the user: a press on it (its notice starts the change),
    // then the values typed into its value boxes (a second value below the
    // first typed first, so that neither pushes the other).
    void Drag(int id, double value1, double value2 = -1)
    {
        PressThumb(id);
        qrSlider* s = OnScreen<qrSlider>(id);
        ASSERT_NE(s, nullptr) << id;
        if (value2 >= 0 && value1 > s->value2()) {
            QueueTyped(id, true, NumberText(value2));
            QueueTyped(id, false, NumberText(value1));
        } else {
            QueueTyped(id, false, NumberText(value1));
            if (value2 >= 0)
                QueueTyped(id, true, NumberText(value2));
        }
        RunInput();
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

    // The editor's preferences and preset folders go to a home of the test's own.
    dmxtest::TempHome home;
    std::unique_ptr<EditorApp> app;
    std::unique_ptr<PanelTestWindow> window;
    CameraX* cam = nullptr;
};
