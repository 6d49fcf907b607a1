// Playback of the animation window on its timer: the frame shown comes from
// the tick count elapsed since playback started, so a slow redraw skips
// frames instead of slowing the animation; the end of the range loops, holds
// for two seconds then loops, or stops.  The window owns one and forwards
// its playback operations to it.
#pragma once

#include "platform/win/win_types.h"

class DimenAnimWindow;
class qrBitmapButton;

class DimenAnimPlayback {
public:
    explicit DimenAnimPlayback(DimenAnimWindow& window) : window_(window) {}

    // The Play and Play Work Area buttons, whose images follow the state.
    void setButtons(qrBitmapButton* play, qrBitmapButton* playWorkspace);
    // Stopped, not suspended, nothing waiting for the idle time.
    void reset();

    // Starts playing the scene or the work area from the current frame (the
    // range's first when the current one is outside it); a press on the
    // button of what plays stops it.
    void startOrStop(bool workspace);
    // Playback stopped, the buttons back to their resting images, the timer gone.
    void stop();
    // The timer gone, nothing else changed.
    void killTimer();
    // One step of playback; whether it still plays.
    bool tick();
    // Loop (10083) or Hold (10084) flipped; on, it turns the other off.
    void flipEndToggle(int id);
    // The timer procedure: the window from the user data.
    static void CALLBACK timerProc(HWND hwnd, UINT, UINT_PTR, DWORD);

    bool playing() const { return playing_; }
    void setPlaying(bool flag) { playing_ = flag; }
    bool running() const { return playing_ && !suspended_; }
    bool playingWorkArea() const { return playingWorkArea_; }
    bool suspended() const { return suspended_; }
    void setSuspended(bool flag) { suspended_ = flag; }
    bool playWorkspaceOnIdle() const { return playWorkspaceOnIdle_; }
    void setPlayWorkspaceOnIdle(bool flag) { playWorkspaceOnIdle_ = flag; }
    bool holdingAtEnd() const { return holdingAtEnd_; }

private:
    DimenAnimWindow& window_;
    qrBitmapButton* playButton_ = nullptr;
    qrBitmapButton* playWorkspaceButton_ = nullptr;
    bool playing_ = false;
    bool suspended_ = false;
    bool playingWorkArea_ = false;
    bool playWorkspaceOnIdle_ = false;
    // The clock origin and the range played.
    bool holdingAtEnd_ = false;
    double framesPerMillisecond_ = 0.03;
    DWORD playStartTick_ = 0;
    int playStartFrame_ = 0;
    int lastShownFrame_ = 0;
};
