// The running editor with the animation window's opener installed and the
// set-up window open: Ctrl+M and a check that the window's rows show the
// scene's tracks, in order, with one bar per segment.
#pragma once

#include "TimelineTestSupport.h"
#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTrackList.h"
#include "tests/editor/SetUpTestSupport.h"

class AnimWindowOpenerTest : public SetUpWindowTest {
protected:
    void SetUp() override
    {
        SetUpWindowTest::SetUp();
        InstallAnimationWindow();
        pane = open();
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        SetUpWindowTest::TearDown();
        UninstallAnimationWindow();
    }
    void CtrlM()
    {
        SetFocus(pane->hwnd());
        KeyDown(VK_CONTROL);
        Key('M');
        KeyUp(VK_CONTROL);
    }
    // The track each row shows, against the scene's tracks in order.
    void ExpectRowsMatchTheScene()
    {
        DimenAnimWindow* window = OpenedAnimationWindow();
        ASSERT_NE(window, nullptr);
        SceneX* scene = app->sceneManager->getScene();
        DimenTrackList* list = window->trackList();
        ASSERT_EQ(list->rowCount(), scene->trackCount());
        for (int i = 0; i < list->rowCount(); ++i) {
            EXPECT_EQ(list->laneAt(i)->track(), scene->track(i)) << i;
            char name[256];
            list->rowName(i, name);
            EXPECT_STREQ(name, scene->track(i)->name()) << i;
            // One bar per segment, in the track's order.
            auto* track = static_cast<AnimTrack*>(scene->track(i));
            TimelineLane* lane = list->laneAt(i);
            ASSERT_EQ(lane->controlCount(), track->segmentCount()) << i;
            for (int k = 0; k < lane->controlCount(); ++k)
                EXPECT_EQ(lane->segmentControl(k)->segment(), track->segment(k)) << i << " " << k;
        }
    }
    DimenSetUpPane* pane = nullptr;
};
