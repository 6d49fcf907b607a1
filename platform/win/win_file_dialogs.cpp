// The open and save dialogs of the headless Win32 layer.
#include "platform/win/win_file_dialogs.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/scripted_user.h"
#include "platform/win/special_folders.h"
#include "platform/win/win_controls.h"
#include "platform/win/win_dialogs.h"
#include "platform/win/win_files.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_message_box.h"
#include "platform/win/win_resources.h"
#include "platform/win/win_window_internal.h"

namespace {

// Id of the static that shows the chosen filter's name. ShowFilter finds it by this id, so it must
// stay different from the ids of the other controls.
const int kFilterLabel = 1136;
// Also the height of the band opened in a hook's child template. The lowest standard control,
// Cancel, ends 53 pixels below the top of the band, so moving the rows means checking this value
// too.
const int kStandardHeight = 64;  // pixels of the file name row, the type row and the buttons
const int kMinimumWidth = 360;

// Cleared at the start of each RunFileDialog and kept until the next one, so CommDlgExtendedError
// can tell a cancel (0) from a failure.
DWORD lastError = 0;

struct Filter {
    std::string name;
    std::string pattern;
};

// State of one running dialog. It lives on RunFileDialog's stack and is reached through current,
// because window procedures get no pointer to it.
struct Session {
    LPOPENFILENAMEA ofn;
    bool save;
    std::vector<Filter> filters;
    int filterIndex;  // 1-based
    // Null unless OFN_ENABLEHOOK is set; Notify then stays silent.
    HWND child;
    std::string folder;  // where relative names live, with a trailing separator
};

Session* current = nullptr;  // one file dialog at a time

// Splits "Text\0*.txt\0All\0*\0\0" into two pairs by stepping over each string and its NUL. A name
// with no pattern after it is dropped, and null text gives an empty list.
std::vector<Filter> ParseFilters(LPCSTR text)
{
    std::vector<Filter> out;
    if (!text)
        return out;
    // Pairs of strings up to the empty string; bounded so a missing double NUL cannot run away.
    const char* p = text;
    for (int guard = 0; *p && guard < 256; ++guard) {
        Filter f;
        f.name = p;
        p += f.name.size() + 1;
        if (!*p)
            break;
        f.pattern = p;
        p += f.pattern.size() + 1;
        out.push_back(f);
    }
    return out;
}

// Sends a CDN_ code to the hook by way of its child dialog, where HookChildProc passes it on. The
// note is on the stack, so a hook may use it only while the message is being handled.
void Notify(Session* s, UINT code)
{
    if (!s->child || !s->ofn->lpfnHook)
        return;
    OFNOTIFYA note{};
    note.hdr.hwndFrom = GetParent(s->child);
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = s->ofn;
    SendMessageA(s->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

void ShowFilter(HWND dialog, Session* s)
{
    // The index is 1-based. With no filters it is still 1, which is out of range here and leaves
    // the label blank.
    const int i = s->filterIndex - 1;
    const std::string text = i >= 0 && i < static_cast<int>(s->filters.size())
                                 ? s->filters[static_cast<std::size_t>(i)].name
                                 : "";
    SetDlgItemTextA(dialog, kFilterLabel, text.c_str());
}

// Works out the full path from the edit control without changing it. Finish and CDM_GETFILEPATH
// both use it, so a hook sees the same path that the caller would get. In a save dialog with
// folder "/data/" and default extension "dmx", the text "show" becomes "/data/show.dmx"; empty
// text gives an empty path.
std::string ResolvedPath(HWND dialog, Session* s)
{
    char name[4096] = "";
    GetDlgItemTextA(dialog, edt1, name, sizeof name);
    std::string path = name;
    if (path.empty())
        return path;
    if (path[0] != kPathSeparator)
        path = s->folder + path;
    // A separator is certain to be found: the path either starts with one or was joined to folder,
    // which ends with one. Looking for the dot only after it means "/a.b/show" still gets its
    // extension.
    const std::size_t slash = path.rfind(kPathSeparator);
    const std::string base = path.substr(slash + 1);
    if (s->save && s->ofn->lpstrDefExt && *s->ofn->lpstrDefExt && base.find('.') == std::string::npos) {
        path += ".";
        path += s->ofn->lpstrDefExt;
    }
    return path;
}

// Tries to accept the current name. False means the dialog stays open for another try; true means
// EndDialog was called, either with 1 for success or with 0 when the caller's buffer cannot hold
// the path. The caller's buffers are written only after all checks have passed.
bool Finish(HWND dialog, Session* s)
{
    const std::string path = ResolvedPath(dialog, s);
    // A path ending in a separator names a folder, not a file.
    if (path.empty() || path.back() == kPathSeparator)
        return false;
    LPOPENFILENAMEA ofn = s->ofn;
    // Tested on the resolved path, so the default extension is already in place. Any answer but
    // Yes keeps the dialog open, and No is the default button.
    if (s->save && (ofn->Flags & OFN_OVERWRITEPROMPT) &&
        GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const std::string question = path + " already exists.\nDo you want to replace it?";
        if (MessageBoxA(dialog, question.c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : "Save As",
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
    }
    if (!s->save && (ofn->Flags & OFN_FILEMUSTEXIST) &&
        GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        MessageBoxA(dialog, (path + "\nFile not found.").c_str(), ofn->lpstrTitle ? ofn->lpstrTitle : "Open",
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    // The added 1 is for the NUL. The error is set before the dialog ends, so RunFileDialog can
    // report it.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        EndDialog(dialog, 0);
        return true;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t slash = path.rfind(kPathSeparator);
    const std::string title = path.substr(slash + 1);
    // For "/tmp/a.txt" the offset is 5, the "a", and the extension index is 7, the "t" after the
    // dot. Without a dot the extension index points at the terminating NUL.
    ofn->nFileOffset = static_cast<WORD>(slash + 1);
    const std::size_t dot = title.rfind('.');
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? path.size() : slash + 1 + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // A long title is cut to fit, unlike the full path, which fails instead.
        const std::size_t n = std::min<std::size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    ofn->nFilterIndex = static_cast<DWORD>(s->filterIndex);
    EndDialog(dialog, 1);
    return true;
}

// The hook's child dialog runs under this dialog procedure, which calls the hook through its own
// type (a hook answers UINT_PTR where a dialog procedure answers INT_PTR).
INT_PTR CALLBACK HookChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Needs current to be set before the child is created, or the hook would miss its
    // WM_INITDIALOG.
    const LPOFNHOOKPROC hook = current ? current->ofn->lpfnHook : nullptr;
    return hook ? static_cast<INT_PTR>(hook(child, message, wParam, lParam)) : FALSE;
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    Session* s = current;
    if (!s)
        return FALSE;
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        // TRUE even when Finish refuses the name: the command is handled, and the dialog simply
        // stays open.
        case IDOK: Finish(dialog, s); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    }
    return FALSE;
}

// Answers the two path queries. The result is the full length with the NUL, whatever was copied,
// so a caller can pass size 0 to measure first. For the folder "/data/" it is 7, and a buffer of 4
// receives "/da" and a NUL.
LRESULT FileDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Session* s = current;
    if (s && message == CDM_GETFILEPATH) {
        const std::string path = ResolvedPath(dialog, s);
        char* out = reinterpret_cast<char*>(lParam);
        if (out && wParam > 0) {
            const std::size_t n = std::min<std::size_t>(path.size(), wParam - 1);
            std::memcpy(out, path.data(), n);
            out[n] = '\0';
        }
        return static_cast<LRESULT>(path.size() + 1);
    }
    if (s && message == CDM_GETFOLDERPATH) {
        char* out = reinterpret_cast<char*>(lParam);
        if (out && wParam > 0) {
            const std::size_t n = std::min<std::size_t>(s->folder.size(), wParam - 1);
            std::memcpy(out, s->folder.data(), n);
            out[n] = '\0';
        }
        return static_cast<LRESULT>(s->folder.size() + 1);
    }
    return DefDlgProcA(dialog, message, wParam, lParam);
}

// The dialog's class procedure goes through this so that CDM_ messages are answered.
WNDPROC dialogClassProc = nullptr;
LRESULT CALLBACK FileDialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CDM_GETFILEPATH || message == CDM_GETFOLDERPATH)
        return FileDialogMessage(dialog, message, wParam, lParam);
    return dialogClassProc ? dialogClassProc(dialog, message, wParam, lParam) : 0;
}

// Puts the scripted answer's filter and file name into the dialog. Each value is stored before its
// notification goes out, so a hook that reads the OPENFILENAMEA or asks for the path sees the new
// state. A filter that is out of range or already chosen is ignored.
void ApplyAnswer(HWND dialog, const dmxwin::DialogAnswer& answer)
{
    Session* s = current;
    if (!s)
        return;
    if (answer.filterIndex > 0 && answer.filterIndex <= static_cast<int>(s->filters.size()) &&
        answer.filterIndex != s->filterIndex) {
        s->filterIndex = answer.filterIndex;
        s->ofn->nFilterIndex = static_cast<DWORD>(answer.filterIndex);
        ShowFilter(dialog, s);
        Notify(s, CDN_TYPECHANGE);
    }
    if (!answer.filePath.empty()) {
        SetDlgItemTextA(dialog, edt1, answer.filePath.c_str());
        Notify(s, CDN_SELCHANGE);
    }
}

// Builds the dialog, lays it out and runs it. Once current points at the local session, every
// return must clear it first, or later calls would be refused and the pointer would dangle.
BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    lastError = 0;
    // A hook that opens a second file dialog from inside the first is refused here.
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) || current) {
        lastError = 0xFFFF;
        return FALSE;
    }
    Session session{ofn, save, ParseFilters(ofn->lpstrFilter), 1, nullptr, std::string()};
    // An index of 0 or past the end falls back to the first filter.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= session.filters.size()) {
        session.filterIndex = static_cast<int>(ofn->nFilterIndex);
    }
    char cwd[4096];
    session.folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir
                                                                   : (getcwd(cwd, sizeof cwd) ? cwd : "");
    // If getcwd fails, the empty folder becomes the root separator.
    if (session.folder.empty() || session.folder.back() != kPathSeparator)
        session.folder += kPathSeparator;
    // Reads at most nMaxFile characters, in case the buffer has no NUL.
    const std::string initial = ofn->lpstrFile
                                    ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile))
                                    : "";
    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");

    // The child template first: its size sets the dialog's.
    std::string childText;
    // Checked before any window exists and before current is set, so failing here needs no
    // cleanup.
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpTemplateName) {
        HRSRC resource = FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG);
        if (!resource) {
            lastError = 0x0005;  // could not find the template
            return FALSE;
        }
        childText.assign(static_cast<const char*>(LockResource(LoadResource(ofn->hInstance, resource))),
                         SizeofResource(ofn->hInstance, resource));
    }

    // The size is provisional, and the real title is set below with SetWindowTextA, so quotes in
    // it cannot upset the template text.
    const std::string text = std::string("DIALOG 0 0 10 10\nSTYLE POPUP CAPTION SYSMENU MODALFRAME\nCAPTION \"") +
                             "\"\n";
    HWND root = ofn->hwndOwner ? dmxwin::internal::TopLevelOf(ofn->hwndOwner) : nullptr;
    current = &session;
    HWND dialog = dmxwin::CreateDialogFromText(text, nullptr, FileDialogProc, 0);
    if (!dialog) {
        current = nullptr;
        lastError = 0xFFFF;
        return FALSE;
    }
    SetWindowTextA(dialog, title);
    // The old procedure must be saved before it is replaced, as FileDialogWindowProc forwards to
    // it.
    dialogClassProc = dialog->proc;
    dialog->proc = FileDialogWindowProc;
    if (root)
        dialog->owner = root;

    // The standard controls first (a hook may rename them at its WM_INITDIALOG), then the
    // hook's child dialog; the standard controls then move to its placeholder 1119.
    auto add = [&](const char* cls, const char* caption, DWORD style, int id) {
        // Position and size are dummies until the child template has been measured.
        HWND c = CreateWindowExA(0, cls, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, dialog,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
        if (c)
            SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(dialog->font), 0);
        return c;
    };
    // Both captions share an id, so they are moved through their handles rather than looked up.
    HWND nameLabel = add("Static", "File name:", SS_LEFT, 0xFFFF);
    HWND nameEdit = add("Edit", initial.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, edt1);
    HWND typeLabel = add("Static", "Files of type:", SS_LEFT, 0xFFFF);
    HWND typeName = add("Static", "", SS_LEFT | SS_NOPREFIX, kFilterLabel);
    HWND okButton = add("Button", save ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    HWND cancelButton = add("Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    int childW = 0, childH = 0, placeY = 0, placeH = 0;
    if (ofn->Flags & OFN_ENABLEHOOK) {
        std::string child = childText.empty() ? std::string("DIALOG 0 0 10 1\n") : childText;
        // A child template is made a visible child of the dialog whatever its STYLE says.
        child += "\nSTYLE CHILD VISIBLE CLIPSIBLINGS\n";
        session.child = dmxwin::CreateDialogFromText(child, dialog, HookChildProc, reinterpret_cast<LPARAM>(ofn));
        if (!session.child) {
            // Destroyed while current is still set, so messages sent during the teardown still
            // find the session.
            DestroyWindow(dialog);
            current = nullptr;
            lastError = 0x0005;
            return FALSE;
        }
        RECT r;
        GetClientRect(session.child, &r);
        childW = r.right;
        childH = r.bottom;
        HWND place = GetDlgItem(session.child, stc32);
        if (place) {
            placeY = place->rect.top;
            placeH = place->rect.bottom - place->rect.top;
            ShowWindow(place, SW_HIDE);
        } else {
            placeY = 0;  // without a placeholder the template's controls go below the dialog's own
        }
    }
    const int width = std::max(kMinimumWidth, childW);
    // Space missing at the placeholder. With one 40 pixels high at top 100 in a child 200 high,
    // shift is 24: a control at 150 moves to 174 and the child grows to 224. Without a placeholder
    // the full 64 is added.
    const int shift = kStandardHeight - placeH;
    // Controls of the child from the placeholder down move down to make room.
    if (session.child) {
        for (HWND c : session.child->children) {
            if (!dmxwin::internal::IsLiveWindow(c) || c->id == stc32)
                continue;
            if (c->rect.top >= placeY)
                OffsetRect(&c->rect, 0, shift);
        }
        SetWindowPos(session.child, nullptr, 0, 0, width, childH + shift, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int height = (session.child ? childH + shift : kStandardHeight) + 8;
    const int y0 = session.child ? std::max(placeY, 4) : 4;
    MoveWindow(nameLabel, 8, y0 + 6, 80, 16, FALSE);
    // Ends at width - 98, 8 pixels short of the buttons. At the minimum width it spans 92 to 262
    // and the buttons 270 to 350.
    MoveWindow(nameEdit, 92, y0 + 3, width - 190, 21, FALSE);
    MoveWindow(typeLabel, 8, y0 + 34, 80, 16, FALSE);
    MoveWindow(typeName, 92, y0 + 34, width - 190, 16, FALSE);
    MoveWindow(okButton, width - 90, y0 + 2, 80, 23, FALSE);
    MoveWindow(cancelButton, width - 90, y0 + 30, 80, 23, FALSE);
    ShowFilter(dialog, &session);
    // Starts as the client size; the frame and caption are added around it so the controls keep
    // their full room.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - ow) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - oh) / 2, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND edit = GetDlgItem(dialog, edt1);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // Sent after layout, name and focus are settled, so a hook can rely on them.
    Notify(&session, CDN_INITDONE);
    // With no scripted answer Cancel is pressed. The session must stay current throughout, since
    // ApplyAnswer and the procedures use it.
    const INT_PTR result = dmxwin::RunModalDialog(dialog, root, IDCANCEL, ApplyAnswer);
    current = nullptr;
    return result == 1 && lastError == 0 ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, false);
}
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileDialog(ofn, true);
}
DWORD CommDlgExtendedError()
{
    return lastError;
}
