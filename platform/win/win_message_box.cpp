// What the message boxes showed and where the dialogs and boxes opened, for tests and scripts;
// the boxes themselves are dialogs (win_dialogs.cpp).
#include "platform/win/win_message_box.h"

#include <cstdio>
#include <deque>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_window.h"
#include "platform/win/win_window_internal.h"

namespace {

// Also holds the running box number: each new box overwrites the other fields and raises count, so
// the record must persist between boxes.
dmxwin::MessageBoxRecord lastBox;
// The latest boxes, oldest first, for a caller that lists every box a command showed.
std::deque<dmxwin::MessageBoxRecord> recentBoxes;
// Caps both histories, boxes and dialogs alike; the oldest entry is dropped first.
const size_t kRecentBoxes = 64;
// The latest dialogs shown, oldest first, with their windows (for naming the one in front).
struct Shown {
    dmxwin::ShownDialog record;
    // Only compared with other handles once stored, so an entry may outlast its window.
    HWND window;
};
std::deque<Shown> recentDialogs;
int dialogCount = 0;
int beeps = 0;
bool unseenBoxes = false;
std::string scriptErrors;

}  // namespace

BOOL MessageBeep(UINT)
{
    std::lock_guard<std::recursive_mutex> lock(dmxwin::internal::LayerLock());
    ++beeps;
    return TRUE;
}

namespace dmxwin {

MessageBoxRecord LastMessageBox()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return lastBox;
}

bool MessageBoxNumber(int number, MessageBoxRecord* out)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    for (const MessageBoxRecord& r : recentBoxes)
        if (r.count == number) {
            *out = r;
            return true;
        }
    return false;
}

void AnswerMessageBoxesUnseen(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    unseenBoxes = on;
}

bool MessageBoxesAnsweredUnseen()
{
    // Not just the flag set above: queued answers also make this false.
    return internal::MessageBoxesUnseen();
}

void NoteDialogShown(HWND window)
{
    internal::NoteShownWindow(window, "dialog");
}

int DialogsShown()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return dialogCount;
}

// Leaves out untouched when it returns false. Numbers start at 1 and old ones expire: after 70
// dialogs only 7 to 70 are still found.
bool ShownDialogNumber(int number, ShownDialog* out)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    for (const Shown& s : recentDialogs)
        if (s.record.count == number) {
            *out = s.record;
            return true;
        }
    return false;
}

int BeepCount()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return beeps;
}

namespace internal {

void RecordMessageBox(HWND owner, const char* text, const char* title, UINT type, int answer)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    lastBox.owner = owner;
    lastBox.text = text ? text : "";
    lastBox.title = title ? title : "";
    lastBox.type = type;
    lastBox.answer = answer;
    ++lastBox.count;
    // Stores a copy with its number already raised, so later boxes don't alter the history.
    recentBoxes.push_back(lastBox);
    if (recentBoxes.size() > kRecentBoxes)
        recentBoxes.pop_front();
}

// Snapshots title and position at the time of the call; later moves or retitling don't reach the
// record.
void NoteShownWindow(HWND window, const char* kind)
{
    if (!IsLiveWindow(window))
        return;
    Shown s{ShownDialog(), window};
    s.record.kind = kind;
    s.record.title = window->text;
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height: a corner
    // at 100,80 with a 300 by 200 client area gives 100,80,400,280.
    s.record.client = RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
    RECT frame{0, 0, 0, 0}, caption, box;
    GetWindowRect(window, &frame);
    if (CaptionParts(window, &caption, &box)) {
        s.record.hasCloseBox = true;
        // The box is relative to the window's frame, so the frame's screen position is added.
        s.record.closeBox = RECT{frame.left + box.left, frame.top + box.top, frame.left + box.right,
                                 frame.top + box.bottom};
    }
    // Locked only after the window has been queried; numbering and appending share one lock, which
    // keeps the list in number order.
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    s.record.count = ++dialogCount;
    recentDialogs.push_back(s);
    if (recentDialogs.size() > kRecentBoxes)
        recentDialogs.pop_front();
}

std::string ShownKind(HWND window)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    // Newest first, so a handle noted more than once gets its latest kind.
    for (auto it = recentDialogs.rbegin(); it != recentDialogs.rend(); ++it)
        if (it->window == window)
            return it->record.kind;
    // Callers rely on this fallback: OpenModal takes "window" to mean that no modal window is in
    // front.
    return "window";
}

bool MessageBoxesUnseen()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    // A queued answer takes precedence over the setting.
    return unseenBoxes && PendingAnswers() == 0;
}

void ResetMessageBoxState()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    // Numbering restarts here, so the histories are emptied too; otherwise old entries could match
    // new numbers.
    lastBox = MessageBoxRecord();
    recentBoxes.clear();
    recentDialogs.clear();
    dialogCount = 0;
    beeps = 0;
}

}  // namespace internal
}  // namespace dmxwin
