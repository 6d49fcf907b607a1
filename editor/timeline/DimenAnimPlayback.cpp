// Playback of the animation window on its timer: the frame shown comes from
// the tick count elapsed since playback started, so a slow redraw skips
// frames instead of slowing the animation; the end of the range loops, holds
// for two seconds then loops, or stops.  Also the window's keys: stepping the
// current frame, the editing keys of the current segment, and the rest for
// the set-up pane.
#include <algorithm>

#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "document/UndoRecorder.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "editor/timeline/TimelineControls.h"
#include "scene/AnimGlobals.h"
#include "toolkit/qrBitmapButton.h"

namespace {

const int kLoop = 10083;
const int kHold = 10084;
// The timer and its period.
const UINT_PTR kPlaybackTimer = 0;
const UINT kPlaybackPeriod = 33;

// Keys as the toolkit delivers them (special keys: the virtual-key code + 1000).
const int kKeyBackspace = 8;
const int kKeySpace = 32;
const int kKeyHome = 1036;
const int kKeyLeft = 1037;
const int kKeyUp = 1038;
const int kKeyRight = 1039;
const int kKeyDown = 1040;
const int kKeyDelete = 1046;

void SetSceneManagerPlaying(bool flag)
{
    EditorApp* app = theApp();
    if (app && app->sceneManager)
        app->sceneManager->setPlaying(flag);
}

}  // namespace

void DimenAnimWindow::flipEndToggle(int id)
{
    auto* button = dynamic_cast<qrBitmapButton*>(control(id));
    auto* other = dynamic_cast<qrBitmapButton*>(control(id == kLoop ? kHold : kLoop));
    if (!button)
        return;
    button->toggle();
    if (button->isOn() && other) {
        other->setOff();
        other->redraw();
    }
    button->redraw();
}

void DimenAnimWindow::startOrStopPlayback(bool workspace)
{
    if (!manager_)
        return;
    const int cur = manager_->currentFrame();
    const bool start = !playing_ || playingWorkArea_ != workspace;
    stopPlayback();
    if (start) {
        playing_ = true;
        SetSceneManagerPlaying(true);
    }
    playStartTick_ = GetTickCount();
    playStartFrame_ = cur;
    playingWorkArea_ = workspace;
    const int first = workspace ? manager_->workFrameStart() : manager_->frameStart();
    const int last = workspace ? manager_->workFrameEnd() : manager_->frameEnd();
    if (playStartFrame_ < first || playStartFrame_ >= last)
        playStartFrame_ = first;
    if (playing_) {
        if (workspace)
            SetButtonImages(playWorkspaceButton_, 1060, 1061);
        else
            SetButtonImages(playButton_, 1053, 1054);
    }
    playButton_->redraw();
    playWorkspaceButton_->redraw();
    setCurrentFrame(playStartFrame_, false);
    holdingAtEnd_ = false;
    lastShownFrame_ = playStartFrame_;
    if (playing_) {
        SetWindowLongA(hwnd(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
        playTimerId_ = SetTimer(hwnd(), kPlaybackTimer, kPlaybackPeriod, &DimenAnimWindow::playbackTimerProc);
    }
}

void CALLBACK DimenAnimWindow::playbackTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    auto* window = reinterpret_cast<DimenAnimWindow*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (window && !window->isPlaybackSuspended())
        window->playbackTick();
}

bool DimenAnimWindow::playbackTick()
{
    if (!playing_ || !manager_)
        return false;
    DimenTimeRuler* ruler = trackList_->ruler();
    const DWORD now = GetTickCount();
    // The user moved the ruler during playback: the clock restarts there.
    if (!holdingAtEnd_ && ruler->currentFrame() != lastShownFrame_) {
        playStartTick_ = now;
        playStartFrame_ = ruler->currentFrame();
    }
    const double fps = TimeCodeRate(manager_->framesPerSecond());
    framesPerMillisecond_ = fps / 1000;
    // Unsigned ticks: the difference is right across the wrap of the count.
    const DWORD elapsed = now - playStartTick_;
    int f = static_cast<int>(playStartFrame_ + elapsed * framesPerMillisecond_);
    const int first = playingWorkArea_ ? manager_->workFrameStart() : manager_->frameStart();
    const int last = playingWorkArea_ ? manager_->workFrameEnd() : manager_->frameEnd();
    if (playStartFrame_ < first || playStartFrame_ >= last)
        playStartFrame_ = first;
    if (f > last) {
        auto* loop = dynamic_cast<qrBitmapButton*>(control(kLoop));
        auto* hold = dynamic_cast<qrBitmapButton*>(control(kHold));
        auto restart = [&]() {
            holdingAtEnd_ = false;
            playStartTick_ = now;
            playStartFrame_ = first;
            f = first;
        };
        if (loop && loop->isOn()) {
            restart();
        } else if (hold && hold->isOn()) {
            holdingAtEnd_ = true;
            // Two seconds past the end, unrounded: at 24.2 frames a second that is frame 48.4.
            if (f >= last + 2.0 * fps)
                restart();
        } else {
            holdingAtEnd_ = false;
            f = last;
            setCurrentFrame(last, false);
            playing_ = false;
        }
    }
    if (playing_) {
        if (!holdingAtEnd_)
            setCurrentFrame(f, false);
        trackList_->paintNow(true);
        lastShownFrame_ = f;
    } else {
        stopPlayback();
        setCurrentFrame(ruler->currentFrame(), false);
    }
    return playing_;
}

// ---- Keys ----------------------------------------------------------------------------------

TimelineSegmentControl* DimenAnimWindow::focusedControl()
{
    return manager_ ? manager_->currentSegmentControl() : nullptr;
}

void DimenAnimWindow::segmentEditKey(int key, bool shift)
{
    TimelineSegmentControl* focused = focusedControl();
    if (!focused || !manager_)
        return;
    if (key == kKeyBackspace || key == kKeyDelete) {
        recordTracksUndo();
        manager_->deleteSelectedSegments();
    } else {
        TimelineLane* lane = manager_->laneOfSegmentControl(focused, nullptr);
        if (!lane)
            return;
        if (key == kKeyLeft || key == kKeyUp)
            manager_->selectPreviousSegment(lane, shift);
        else
            manager_->selectNextSegment(lane, shift);
    }
    updateSegmentDetails(-1);
}

bool DimenAnimWindow::onKeyDown(qrEvent& event)
{
    if (!manager_)
        return false;
    const int key = event.key();
    const bool arrow = key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
    if (key == kKeyHome) {
        setCurrentFrame(event.shift() ? manager_->workFrameStart() : manager_->frameStart(), false);
    } else if (arrow && event.ctrl()) {
        const int step = event.shift() ? 10 : 1;
        const int cur = trackList_->ruler()->currentFrame();
        if (key == kKeyLeft || key == kKeyUp)
            setCurrentFrame(std::max(cur - step, manager_->frameStart()), false);
        else
            setCurrentFrame(std::min(cur + step, manager_->frameEnd()), false);
    } else if (arrow || key == kKeyBackspace || key == kKeyDelete) {
        segmentEditKey(key, event.shift());
    } else if (key != kKeySpace) {
        EditorApp* app = theApp();
        if (app && app->setUpPane)
            app->setUpPane->onKeyDown(event);
    }
    return false;
}
