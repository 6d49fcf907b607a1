// Playback of the animation window on its timer.
#include "editor/timeline/DimenAnimPlayback.h"

#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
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
// Some 30 ticks a second; the period sets how often a frame is shown, not the speed, which comes
// from the tick count.
const UINT kPlaybackPeriod = 33;

void SetSceneManagerPlaying(bool flag)
{
    EditorApp* app = theApp();
    if (app && app->sceneManager)
        app->sceneManager->setPlaying(flag);
}

}  // namespace

void DimenAnimPlayback::setButtons(qrBitmapButton* play, qrBitmapButton* playWorkspace)
{
    playButton_ = play;
    playWorkspaceButton_ = playWorkspace;
}

// Clears the flags only; the timer, the button images and the scene manager are left as they are.
void DimenAnimPlayback::reset()
{
    playing_ = false;
    suspended_ = false;
    playWorkspaceOnIdle_ = false;
}

void DimenAnimPlayback::stop()
{
    if (playing_)
        SetSceneManagerPlaying(false);
    playing_ = false;
    SetButtonImages(playButton_, 1042, 1031);
    SetButtonImages(playWorkspaceButton_, 1040, 1041);
    killTimer();
}

void DimenAnimPlayback::killTimer()
{
    KillTimer(window_.hwnd(), kPlaybackTimer);
}

void DimenAnimPlayback::flipEndToggle(int id)
{
    auto* button = dynamic_cast<qrBitmapButton*>(window_.control(id));
    // The two buttons exclude each other, but both may be off, and then playback stops at the end
    // of the range.
    auto* other = dynamic_cast<qrBitmapButton*>(window_.control(id == kLoop ? kHold : kLoop));
    if (!button)
        return;
    button->toggle();
    if (button->isOn() && other) {
        other->setOff();
        other->redraw();
    }
    button->redraw();
}

void DimenAnimPlayback::startOrStop(bool workspace)
{
    DimenTrackManager* manager = window_.manager();
    if (!manager)
        return;
    const int cur = manager->currentFrame();
    // Decided before stopPlayback ends what is playing. Pressing the button of the other range
    // while one plays gives true, so playback switches over instead of stopping.
    const bool start = !playing_ || playingWorkArea_ != workspace;
    window_.stopPlayback();
    if (start) {
        playing_ = true;
        SetSceneManagerPlaying(true);
    }
    playStartTick_ = GetTickCount();
    playStartFrame_ = cur;
    playingWorkArea_ = workspace;
    const int first = workspace ? manager->workFrameStart() : manager->frameStart();
    const int last = workspace ? manager->workFrameEnd() : manager->frameEnd();
    // The last frame counts as outside, since playing from it would end at once: in a range of 0
    // to 100, a start at 100 becomes 0. This also runs for a press that stops playback.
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
    window_.setCurrentFrame(playStartFrame_, false);
    holdingAtEnd_ = false;
    // Matches the frame just set, so that the first tick does not take it for a move of the ruler
    // by the user.
    lastShownFrame_ = playStartFrame_;
    if (playing_) {
        // The timer procedure is static and receives only the window handle, so it gets the object
        // from the user data stored here.
        SetWindowLongA(window_.hwnd(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(&window_));
        SetTimer(window_.hwnd(), kPlaybackTimer, kPlaybackPeriod, &DimenAnimPlayback::timerProc);
    }
}

void CALLBACK DimenAnimPlayback::timerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    // During suspension the timer keeps running and its ticks are dropped here.
    auto* window = reinterpret_cast<DimenAnimWindow*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (window && !window->isPlaybackSuspended())
        window->playbackTick();
}

bool DimenAnimPlayback::tick()
{
    DimenTrackManager* manager = window_.manager();
    if (!playing_ || !manager)
        return false;
    DimenTimeRuler* ruler = window_.trackList()->ruler();
    const DWORD now = GetTickCount();
    // The user moved the ruler during playback: the clock restarts there.
    if (!holdingAtEnd_ && ruler->currentFrame() != lastShownFrame_) {
        playStartTick_ = now;
        playStartFrame_ = ruler->currentFrame();
    }
    const double fps = TimeCodeRate(manager->framesPerSecond());
    framesPerMillisecond_ = fps / 1000;
    // Unsigned ticks: the difference is right across the wrap of the count.
    const DWORD elapsed = now - playStartTick_;
    // At 30 frames a second, starting from frame 10, 510 milliseconds give 10 + 15.3, cut to frame
    // 25.
    int f = static_cast<int>(playStartFrame_ + elapsed * framesPerMillisecond_);
    const int first = playingWorkArea_ ? manager->workFrameStart() : manager->frameStart();
    const int last = playingWorkArea_ ? manager->workFrameEnd() : manager->frameEnd();
    // The frame for this tick is already computed, so a corrected start takes effect from the next
    // tick.
    if (playStartFrame_ < first || playStartFrame_ >= last)
        playStartFrame_ = first;
    // The last frame itself is still shown; the end is handled only beyond it. Loop is tested
    // before Hold.
    if (f > last) {
        auto* loop = dynamic_cast<qrBitmapButton*>(window_.control(kLoop));
        auto* hold = dynamic_cast<qrBitmapButton*>(window_.control(kHold));
        auto restart = [&]() {
            holdingAtEnd_ = false;
            playStartTick_ = now;
            playStartFrame_ = first;
            f = first;
        };
        if (loop && loop->isOn()) {
            restart();
        } else if (hold && hold->isOn()) {
            // While holding, f runs on past the end but the ruler stays put. That is why the test
            // for a moved ruler above is skipped in this state. With a last frame of 100 at 30
            // frames a second, the restart comes at f = 160.
            holdingAtEnd_ = true;
            // Two seconds past the end, unrounded: at 24.2 frames a second that is frame 48.4.
            if (f >= last + 2.0 * fps)
                restart();
        } else {
            holdingAtEnd_ = false;
            f = last;
            window_.setCurrentFrame(last, false);
            // Leads to the stopping branch below in this same tick.
            playing_ = false;
        }
    }
    if (playing_) {
        if (!holdingAtEnd_)
            window_.setCurrentFrame(f, false);
        window_.trackList()->paintNow(true);
        lastShownFrame_ = f;
    } else {
        window_.stopPlayback();
        window_.setCurrentFrame(ruler->currentFrame(), false);
    }
    return playing_;
}
