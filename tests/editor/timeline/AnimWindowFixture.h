// The animation window over the timeline scene (a camera track and two
// object tracks of a pose, a transition and a pose each), as the opener
// shows it, with a record of the commands its main handler received, and
// what a person does with it performed through the Win32 layer.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TimelineScene.h"
#include "TimelineInput.h"
#include "TimelineTestSupport.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrScrollBar.h"
#include "tests/support/TempFolder.h"

// A window that records the ids and values its main handler receives.
class CountingAnimWindow : public DimenAnimWindow {
public:
    using DimenAnimWindow::DimenAnimWindow;
    int handleCommand(qrEvent& e) override
    {
        commands.push_back({e.id(), e.value()});
        return DimenAnimWindow::handleCommand(e);
    }
    int count(int id) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == id ? 1 : 0;
        return n;
    }
    std::vector<std::pair<int, int>> commands;
};

class AnimWindowFixture : public ToolkitTest, public TimelineScene {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The running editor's track manager is the scene's (the lanes and
        // segment controls reach it through the editor).
        app.reset(new EditorApp());
        app->trackManager = &manager;
        parent.reset(new RecordingPanel(qrRect(0, 0, 200, 100)));
        ASSERT_EQ(parent->create(), 0);
        ThreeTracks();
        // Fields in frames unless a test switches to time codes.
        manager.setDisplayAsFrames(true);
        window.reset(
            new CountingAnimWindow(qrRect(0, 0, 951, 500), parent.get(), "Animation Timeline", 30, 40, &manager));
        window->show();
        manager.rebuildAfterSceneChange(true);
        Pump();
        ruler = window->trackList()->ruler();
        ruler->setDisplayAsFrames(true);
    }
    void TearDown() override
    {
        window.reset();
        parent.reset();
        app->trackManager = nullptr;
        app.reset();
        ToolkitTest::TearDown();
    }
    // A notification sent straight to the window: only for the commands no
    // control sends (the window's own posts) and for values no control can
    // produce, whose refusal a test checks.
    void Send(int id, int value = 0) { window->sendEvent(id, value, kEventOther); }
    // A field of the window (the one shown where the Easy and Advanced panes
    // each have one), or the track list's current-frame field (10075).
    qrEditField* Field(int id)
    {
        if (id == kTrackListFrameEntry)
            return window->trackList()->currentFrameField();
        qrEditField* shown = OnScreen<qrEditField>(id);
        return shown ? shown : dynamic_cast<qrEditField*>(window->control(id));
    }
    // The control of that id and kind a person sees: it and its parents shown.
    template <class T = qrWindow>
    T* OnScreen(int id)
    {
        return timelineinput::ShownControl<T>(window.get(), id);
    }
    int FieldInt(int id) { return Field(id)->getInt(); }
    // The value typed into the field, then Enter.
    void Type(int id, int value) { timelineinput::TypeInto(Field(id), std::to_string(value)); }
    // The shown menu of that id, else the first.
    qrPopupMenu* Menu(int id)
    {
        qrPopupMenu* shown = OnScreen<qrPopupMenu>(id);
        return shown ? shown : dynamic_cast<qrPopupMenu*>(window->control(id));
    }
    // The item of that value chosen in the window's menu by its texts.
    void Choose(int menu, int value) { timelineinput::Choose(Menu(menu), value); }
    void Choose(int menu, const std::vector<std::string>& items) { timelineinput::Choose(Menu(menu), items); }
    // A click on the window's control of that id (a button, a label, a box).
    void Press(int id) { timelineinput::Click(window->control(id)); }
    // The lane showing the track.
    TimelineLane* LaneOf(AnimTrack* t)
    {
        for (int i = 0; i < window->trackList()->laneCount(); ++i)
            if (window->trackList()->lane(i)->track() == t)
                return window->trackList()->lane(i);
        return nullptr;
    }
    // The rows scrolled by clicks on the vertical bar's lower arrow until the
    // row is shown.
    void ShowRow(int row)
    {
        DimenTrackList* list = window->trackList();
        list->updateScrollBars();
        HWND bar = list->verticalScrollBar()->hwnd();
        RECT r{};
        GetClientRect(bar, &r);
        const int arrow = std::min<int>(r.right, r.bottom / 2);
        for (int guard = 0; guard < 20 && row > list->lastVisibleRow(); ++guard) {
            timelineinput::QueueClickAt(bar, r.right / 2, r.bottom - arrow / 2);
            timelineinput::RunInput();
        }
        ASSERT_LE(row, list->lastVisibleRow());
    }
    // Segment i of the track made current by a click in the middle of its
    // control; the double-click time then passes.
    void MakeCurrent(AnimTrack* t, int i)
    {
        timelineinput::ClickSegment(LaneOf(t), i);
        ASSERT_EQ(manager.currentSegmentControl(), LaneOf(t)->segmentControl(i));
    }
    // The segment frames of a track, in order.
    static std::vector<std::pair<int, int>> Frames(AnimTrack* t)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < t->segmentCount(); ++i)
            out.emplace_back(t->segment(i)->frameStart(), t->segment(i)->frameEnd());
        return out;
    }
    // Segments deleted from the tracks directly: the rows let go of them
    // first and are made again after.
    void DeleteSegments(AnimTrack* t, std::vector<int> indices)
    {
        window->trackList()->removeAllRows(false);
        for (int i : indices)
            t->deleteSegment(i);
        manager.rebuildLanes();
    }
    void DeleteAllSegments(AnimTrack* t)
    {
        std::vector<int> all(static_cast<size_t>(t->segmentCount()), 0);
        DeleteSegments(t, all);
    }
    // The messages shown since the last call.
    std::vector<std::string> Messages() { return boxes.sinceLast(); }

    // The editor's preferences and preset folders go to a home of the test's own.
    dmxtest::TempHome home;
    std::unique_ptr<EditorApp> app;
    std::unique_ptr<RecordingPanel> parent;
    std::unique_ptr<CountingAnimWindow> window;
    DimenTimeRuler* ruler = nullptr;
    trackfakes::MessageBoxLog boxes;
};
