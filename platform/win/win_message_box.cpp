// Message boxes of the headless Win32 layer.
#include "platform/win/win_message_box.h"

#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/win_internal.h"

namespace {

dmxwin::MessageBoxRecord lastBox;
int beeps = 0;

std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::vector<int> buttons = ButtonsOf(type);
    const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    int answer = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];

    dmxwin::DialogAnswer scripted;
    if (dmxwin::TakeAnswer(&scripted)) {
        bool offered = false;
        for (int b : buttons) offered = offered || b == scripted.button;
        if (offered) {
            answer = scripted.button;
        } else if (scripted.button == IDCANCEL && buttons.size() == 1) {
            answer = buttons[0];  // Escape closes a box that has only one button
        }
    }

    std::lock_guard<std::recursive_mutex> lock(dmxwin::internal::LayerLock());
    lastBox.owner = owner;
    lastBox.text = text ? text : "";
    // A null caption shows the system's "Error".
    lastBox.title = caption ? caption : "Error";
    lastBox.type = type;
    lastBox.answer = answer;
    ++lastBox.count;
    return answer;
}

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

void ResetMessageBoxState() {
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    lastBox = MessageBoxRecord();
    beeps = 0;
}

}  // namespace internal
}  // namespace dmxwin
