// What the message boxes showed, for tests; the boxes themselves are dialogs (win_dialogs.cpp).
#include "platform/win/win_message_box.h"

#include <cstdio>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"

namespace {

dmxwin::MessageBoxRecord lastBox;
int beeps = 0;
std::string scriptErrors;

}  // namespace

BOOL MessageBeep(UINT) {
    std::lock_guard<std::recursive_mutex> lock(dmxwin::internal::LayerLock());
    ++beeps;
    return TRUE;
}

namespace dmxwin {

MessageBoxRecord LastMessageBox() {
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return lastBox;
}

int BeepCount() {
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return beeps;
}

namespace internal {

void RecordMessageBox(HWND owner, const char* text, const char* title, UINT type, int answer) {
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    lastBox.owner = owner;
    lastBox.text = text ? text : "";
    lastBox.title = title ? title : "";
    lastBox.type = type;
    lastBox.answer = answer;
    ++lastBox.count;
}

void ResetMessageBoxState() {
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    lastBox = MessageBoxRecord();
    beeps = 0;
}

}  // namespace internal
}  // namespace dmxwin
