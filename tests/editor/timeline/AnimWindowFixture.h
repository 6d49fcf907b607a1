// The animation window over the timeline scene (a camera track and two
// object tracks of a pose, a transition and a pose each), as the opener
// shows it, with a record of the commands its main handler received.
#pragma once

#include <memory>
#include <vector>

#include "TimelineScene.h"
#include "TimelineTestSupport.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"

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
    void Send(int id, int value = 0) { window->sendEvent(id, value, kEventOther); }
    // A field of the window, or the track list's current-frame field (10075).
    qrEditField* Field(int id)
    {
        if (id == kTrackListFrameEntry)
            return window->trackList()->currentFrameField();
        return dynamic_cast<qrEditField*>(window->control(id));
    }
    int FieldInt(int id) { return Field(id)->getInt(); }
    void Type(int id, int value)
    {
        Field(id)->setInt(value);
        Send(id);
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

    std::unique_ptr<EditorApp> app;
    std::unique_ptr<RecordingPanel> parent;
    std::unique_ptr<CountingAnimWindow> window;
    DimenTimeRuler* ruler = nullptr;
    trackfakes::MessageBoxLog boxes;
};
