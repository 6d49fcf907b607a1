/*
 * Animates the mouse cursor through a run of numbered cursor resources, one frame per step in
 * either direction, and sets the arrow on destruction.
 */
#include "core/BusyCursor.h"

#include "core/System.h"
#include "platform/win/win32.h"

namespace {

const int kFirstFrame = 209;
const int kLastFrame = 216;

void ShowFrame(int frame)
{
    SetCursor(LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCE(frame)));
}

}  // namespace

BusyCursor::BusyCursor(bool show) : started_(show), frame_(kFirstFrame)
{
    if (show)
        ShowFrame(frame_);
}

BusyCursor::~BusyCursor()
{
    SetCursor(LoadCursorA(NULL, IDC_ARROW));
}

int BusyCursor::step(int direction)
{
    if (!started_) {
        started_ = true;
        // One past the end, so the wrap below starts at 209 in either direction.
        frame_ = kLastFrame + 1;
    }
    if (frame_ > kLastFrame)
        frame_ = kFirstFrame;
    else if (frame_ < kFirstFrame)
        frame_ = kLastFrame;
    ShowFrame(frame_);
    // Moves on after showing, so the result may be 208 or 217 until the next call wraps it.
    frame_ += direction < 0 ? -1 : 1;
    return frame_;
}
