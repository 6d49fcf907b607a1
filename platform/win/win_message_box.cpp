// What the message boxes showed, for tests; the boxes themselves are dialogs (win_dialogs.cpp).
#include "platform/win/win_message_box.h"

#include <cstdio>
#include <deque>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"

namespace {

dmxwin::MessageBoxRecord lastBox;
// The latest boxes, oldest first, for a caller that lists every box a command showed.
std::deque<dmxwin::MessageBoxRecord> recentBoxes;
const size_t kRecentBoxes = 64;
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
    return internal::MessageBoxesUnseen();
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
    recentBoxes.push_back(lastBox);
    if (recentBoxes.size() > kRecentBoxes)
        recentBoxes.pop_front();
}

bool MessageBoxesUnseen()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    return unseenBoxes && PendingAnswers() == 0;
}

void ResetMessageBoxState()
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    lastBox = MessageBoxRecord();
    recentBoxes.clear();
    beeps = 0;
}

}  // namespace internal
}  // namespace dmxwin
