// The effect library's start-up and the hooks of the command-line host.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "animation/AnimKeywords.h"
#include "document/ArtworkImport.h"
#include "document/DefaultsLibrary.h"
#include "document/DocumentEditorLink.h"
#include "document/DocumentTexts.h"
#include "document/ItemClasses.h"
#include "document/ModelExchange.h"
#include "document/ObjectManager.h"
#include "document/TextDialogAccess.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "editor/timeline/AnimWindowOpener.h"
#include "editor/text_gradient/TextDialog.h"
#include "geometry2d/InputProfile2.h"
#include "host/EffectServices.h"
#include "host/ParamExchange.h"
#include "host/export/tool_hooks.h"
#include "images/BitmapAccess.h"
#include "images/ImageCache.h"
#include "import_export/AIParserArtwork.h"
#include "import_export/ModelFormatsInstall.h"
#include "materials/ImageFile.h"
#include "materials/bitmaps/ImageFileBitmaps.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win32.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "render/Picking.h"
#include "scene/SceneX.h"
#include "scene/text/TextObjects.h"
#include "toolkit/qrTextPrompt.h"
#include "toolkit/qrWindow.h"

namespace {

// The library's services: the hooks by which the lower libraries reach the higher ones.  Made
// once, at the host's first call, when every library's own start-up has run.
struct Startup {
    // Runs only through the static in DimensiatorStartUp. A service added here that sets a
    // process-wide hook needs its own row in kHooks too, or HookInstalled cannot report it.
    Startup()
    {
        // The item classes, with the hooks of objects, text, materials and images they bring.
        RegisterDocumentItemClasses();
        InstallLibraryProfileHook();
        InstallImageFileBitmaps();
        InstallMeshBuildAbortPoll();
        InstallEditorServices();
        InstallArtworkReader();
        InstallTextDialog(getUIString, AppTextManager);
        InstallModelFormats();
        InstallAnimationWindow();
    }
};

// Folds the whole range of model formats into the single SetModelFormat row of kHooks: one code
// lacking its reader or its writer makes the row report 0.
bool AllModelFormats()
{
    for (int code = kModelFACT; code < kModelFormatCount; ++code)
        if (!ModelReader(code) || !ModelWriter(code))
            return false;
    return true;
}

// Every hook a lower library declares that the effect installs for the whole process, by the
// name of its setter, with whether it is installed now.
struct HookState {
    const char* name;
    // A plain function pointer, so a row can name a function or use a lambda without captures. It
    // is called at query time, not when the table is built.
    bool (*installed)();
};

// A row's position is the index that the host passes to HookInstalled, and the bound there is
// computed from the array's size, so a new row needs no other change.
const HookState kHooks[] = {
    {"SetBitmapAccess", [] { return GetBitmapAccess() != nullptr; }},
    {"SetImageMapAccess", ImageMapAccessInstalled},
    {"SetSceneNamesGoingHook", SceneNamesGoingHookInstalled},
    {"SetObjPolygonReader", ObjPolygonReaderInstalled},
    {"SetImageFileBitmapAccess", [] { return GetImageFileBitmapAccess() != nullptr; }},
    {"SetTextBlockHooks", TextBlockHooksInstalled},
    {"SetLibraryProfileHook", LibraryProfileHookInstalled},
    {"SetProgressHook", [] { return ProgressHook() != nullptr; }},
    {"SetSceneDefaultsHook", SceneDefaultsHookInstalled},
    {"SetAnimTextHook", AnimTextHookInstalled},
    {"SetGLEditorHooks", GLEditorHooksInstalled},
    {"SetPickSettingsAccessor", PickSettingsAccessorInstalled},
    {"SetThumbnailRenderer", ThumbnailRendererInstalled},
    {"SetPromptOwnerHook", PromptOwnerHookInstalled},
    {"SetTextCharIndexHook", TextCharIndexHookInstalled},
    {"SetDocumentEditorLink", DocumentEditorLinkInstalled},
    {"SetDocumentTextLookup", DocumentTextLookupInstalled},
    {"SetArtworkReaderFactory", ArtworkReaderFactoryInstalled},
    {"SetTextDialogOpener", [] { return InstalledTextDialogOpener() != nullptr; }},
    {"SetModelFormat", AllModelFormats},
    {"InstallEffectInstanceServices", [] { return Services() != nullptr; }},
    {"InstallCompSwitchesAccess", CompSwitchesAccessInstalled},
    {"SetAnimationWindowHooks", AnimationWindowHooksInstalled},
};

int HookInstalled(int index, const char** name)
{
    // The -1 lets a caller walk the table from 0 without knowing its length. The name is left
    // unwritten in that case.
    if (index < 0 || index >= static_cast<int>(sizeof kHooks / sizeof kHooks[0]))
        return -1;
    if (name)
        *name = kHooks[index].name;
    return kHooks[index].installed() ? 1 : 0;
}

// Turns a success flag into the 0 or -1 of the C table. On success the error buffer is left
// untouched; on failure the reason is cut to capacity - 1 characters and terminated, and a null or
// zero-sized buffer only loses the text.
int Report(bool ok, const std::string& reason, char* error, int capacity)
{
    if (!ok && error && capacity > 0)
        std::snprintf(error, static_cast<size_t>(capacity), "%s", reason.c_str());
    return ok ? 0 : -1;
}

int QueueScriptText(const char* text, char* error, int capacity)
{
    // Switched on before the text is queued, so the setting is already in force for whatever this
    // script does.
    dmxwin::SetScriptErrorsEndInput(true);
    std::string reason;
    // Report takes the reason by reference, so it reads what QueueScript wrote while the first
    // argument was evaluated. A null text skips the call and fails with an empty reason.
    return Report(text && dmxwin::QueueScript(text, &reason), reason, error, capacity);
}

int QueueScriptPath(const char* path, char* error, int capacity)
{
    dmxwin::SetScriptErrorsEndInput(true);
    // Preset for a null path, where QueueScriptFile is not called and nothing else would fill the
    // reason.
    std::string reason = "no script file";
    return Report(path && dmxwin::QueueScriptFile(path, &reason), reason, error, capacity);
}

int MessageBoxCount()
{
    return dmxwin::LastMessageBox().count;
}

// Own the characters behind the pointers given to the host. LastBox and BoxNumber share them, so a
// call to either one ends the life of strings obtained from the other.
std::string lastText, lastTitle;

// Hands out a box's strings, kept until the next call.
void HandOut(const dmxwin::MessageBoxRecord& r, const char** text, const char** title, int* answer)
{
    lastText = r.text;
    lastTitle = r.title;
    if (text)
        *text = lastText.c_str();
    if (title)
        *title = lastTitle.c_str();
    if (answer)
        *answer = r.answer;
}

void LastBox(const char** text, const char** title, int* answer)
{
    HandOut(dmxwin::LastMessageBox(), text, title, answer);
}

int BoxNumber(int number, const char** text, const char** title, int* answer)
{
    dmxwin::MessageBoxRecord r;
    // On failure the caller's outputs stay unwritten and the strings handed out earlier remain
    // valid.
    if (!dmxwin::MessageBoxNumber(number, &r))
        return -1;
    HandOut(r, text, title, answer);
    return 0;
}

int Pending()
{
    return static_cast<int>(dmxwin::PendingAnswers());
}

int LastDialog(int rects[8], int* endedWithoutCommand, int* screenshotSaved, const char** screenshotError)
{
    const SetUpWindowRecord& r = LastSetUpWindowRecord();
    if (!r.shown)
        return -1;
    // Entries 0 to 3 are the client area and 4 to 7 the viewer, the order the host reads them in.
    const int values[8] = {r.clientX, r.clientY, r.clientWidth, r.clientHeight,
                           r.viewerX, r.viewerY, r.viewerWidth, r.viewerHeight};
    for (int k = 0; rects && k < 8; ++k)
        rects[k] = values[k];
    if (endedWithoutCommand)
        *endedWithoutCommand = r.endedWithoutCommand ? 1 : 0;
    if (screenshotSaved)
        *screenshotSaved = r.screenshotSaved ? 1 : 0;
    // Passed on from the record without a copy, unlike the message box strings.
    if (screenshotError)
        *screenshotError = r.screenshotError;
    return 0;
}

int ScriptErrorCount()
{
    return static_cast<int>(dmxwin::ScriptErrors().size());
}

// Keeps the returned text alive: the vector in ScriptErrorText is local and is destroyed on
// return. The next successful call replaces the text.
std::string lastScriptError;

const char* ScriptErrorText(int index)
{
    const std::vector<std::string> errors = dmxwin::ScriptErrors();
    if (index < 0 || index >= static_cast<int>(errors.size()))
        return nullptr;
    lastScriptError = errors[static_cast<size_t>(index)];
    return lastScriptError.c_str();
}

int ScriptLine()
{
    return dmxwin::ScriptLine();
}

// The command-line host's effect-controls window: its paints go to the host, which draws the
// effect's custom area.
class HostWindow : public qrWindow {
public:
    HostWindow(int width, int height, void (*paint)(void*), void* context)
        : qrWindow(qrRect(0, 0, width, height), nullptr, "Effect Controls", true, true, false, false),
          paint_(paint),
          context_(context)
    {
    }
    bool onPaint(qrEvent& event) override
    {
        // The base class paints first; in the other order its background would cover what the host
        // draws in the callback.
        qrWindow::onPaint(event);
        if (paint_)
            paint_(context_);
        return true;
    }

private:
    void (*paint_)(void*);
    void* context_;
};

int OpenHostWindow(int width, int height, void (*paint)(void*), void* context, void** window, void** dc)
{
    // Each side may be 1 to 4096 pixels: 4096 is accepted, 4097 gives -1 before anything is
    // created.
    if (!window || !dc || width < 1 || height < 1 || width > 4096 || height > 4096)
        return -1;
    // The nothrow form turns a failed allocation into a null pointer, which the next check reports
    // as -1. After success the window belongs to the caller until CloseHostWindow deletes it.
    HostWindow* w = new (std::nothrow) HostWindow(width, height, paint, context);
    if (!w || w->create() != 0) {
        delete w;
        return -1;
    }
    *window = w;
    *dc = GetDC(w->hwnd());
    return 0;
}

int HostWindowPixels(void* window, int x, int y, int width, int height, unsigned char* rgba)
{
    HostWindow* w = static_cast<HostWindow*>(window);
    if (!w || !rgba || width < 1 || height < 1)
        return -1;
    // Delivers a pending paint synchronously, so the host's paint callback can run inside this
    // call, before any pixel is read.
    UpdateWindow(w->hwnd());
    RECT client{0, 0, 0, 0};
    GetClientRect(w->hwnd(), &client);
    // A rectangle may touch the far edge but not cross it: in a client area 200 wide, x = 150 with
    // width 50 passes and width 51 fails.
    if (x < 0 || y < 0 || x + width > client.right || y + height > client.bottom)
        return -1;
    RECT frame{0, 0, 0, 0};
    GetWindowRect(w->hwnd(), &frame);
    POINT origin{x, y};
    // WindowPixel is given positions counted from the window's outer corner, so the client point
    // goes to screen coordinates and the frame's corner is subtracted. With the frame at 100 and
    // the client area starting at 104, x = 10 becomes 114 and then 14.
    ClientToScreen(w->hwnd(), &origin);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Starts at zero so that a pixel WindowPixel leaves unwritten comes out black.
            std::uint32_t p = 0;
            dmxwin::WindowPixel(w->hwnd(), origin.x - frame.left + col, origin.y - frame.top + row, &p);
            // Rows are packed without padding: with width 10, row 2 and column 3 give pixel 23,
            // byte 92. The cast makes the multiplication run in size_t.
            unsigned char* out = rgba + (static_cast<std::size_t>(row) * width + col) * 4;
            // The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so
            // 0x00FF8040 gives 255, 128, 64. Alpha is set to opaque below.
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out[3] = 255;
        }
    }
    return 0;
}

void CloseHostWindow(void* window, void* dc)
{
    HostWindow* w = static_cast<HostWindow*>(window);
    if (!w)
        return;
    // The device context goes back while its window still exists, since the release needs the
    // window's handle.
    if (dc)
        ReleaseDC(w->hwnd(), static_cast<HDC>(dc));
    delete w;
}

int DropUnusedAnswers(int readyOnly)
{
    return dmxwin::DropUnusedAnswers(readyOnly != 0);
}

int LastDialogClose(int* closedWithOK, int* closedBy)
{
    const SetUpWindowRecord& r = LastSetUpWindowRecord();
    if (!r.shown)
        return -1;
    if (closedWithOK)
        *closedWithOK = r.closedWithOK ? 1 : 0;
    if (closedBy)
        *closedBy = r.closedBy;
    return 0;
}

int DialogsShown()
{
    return dmxwin::DialogsShown();
}

// Static because ShownDialogAt returns pointers into its kind and title strings.
dmxwin::ShownDialog lastShown;

int ShownDialogAt(int number, const char** kind, const char** title, int client[4], int closeBox[4])
{
    if (!dmxwin::ShownDialogNumber(number, &lastShown))
        return -1;
    if (kind)
        *kind = lastShown.kind.c_str();
    if (title)
        *title = lastShown.title.c_str();
    const RECT& c = lastShown.client;
    const RECT& b = lastShown.closeBox;
    // Corners become position and size: left 100 and right 420 give x 100 and width 320. Without a
    // close box both its sizes are forced to 0, which is how the host recognises the case.
    const int values[8] = {c.left,
                           c.top,
                           c.right - c.left,
                           c.bottom - c.top,
                           b.left,
                           b.top,
                           lastShown.hasCloseBox ? b.right - b.left : 0,
                           lastShown.hasCloseBox ? b.bottom - b.top : 0};
    for (int k = 0; k < 4; ++k) {
        if (client)
            client[k] = values[k];
        if (closeBox)
            closeBox[k] = values[4 + k];
    }
    return 0;
}

void QuitWhenInputRunsOut(int on)
{
    dmxwin::SetQuitWhenInputRunsOut(on != 0);
}

int (*hostPictureWriter)(const char*, int, int, const unsigned char*, char*, int) = nullptr;

// Adapts the library's string-based writer signature to the host's C callback. It calls the
// pointer unchecked, because SetPictureWriter installs it only together with a non-null writer.
bool WriteThroughHost(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error)
{
    // Cleared first, so a writer that fails without giving a reason is noticed below and a message
    // naming the path is used instead.
    char reason[512] = {0};
    if (hostPictureWriter(path.c_str(), width, height, rgba, reason, sizeof reason) == 0)
        return true;
    if (error)
        *error = reason[0] ? reason : "cannot write " + path;
    return false;
}

void SetPictureWriter(int (*write)(const char*, int, int, const unsigned char*, char*, int))
{
    // Stored before WriteThroughHost is installed, which depends on it.
    hostPictureWriter = write;
    dmxwin::SetPictureWriter(write ? WriteThroughHost : nullptr);
}

// Filled by position, so the order must match the fields of DmxToolHooks. Several entries share a
// signature, such as MessageBoxCount, Pending and ScriptLine, and swapping those would still
// compile.
const DmxToolHooks hooks = {
    QueueScriptText,   QueueScriptPath,          MessageBoxCount, LastBox,        Pending,
    BoxNumber,         SetSetUpWindowScreenshot, LastDialog,      OpenHostWindow, HostWindowPixels,
    CloseHostWindow,   ScriptErrorCount,         ScriptErrorText, ScriptLine,     HookInstalled,
    DropUnusedAnswers, LastDialogClose,          DialogsShown,    ShownDialogAt,  QuitWhenInputRunsOut,
    SetPictureWriter};

}  // namespace

extern "C" void DimensiatorStartUp(void)
{
    // A function-local static is constructed on the first pass only. The entry point calls this
    // before every command, and later calls find the services already installed.
    static Startup startup;
    (void)startup;
}

// Fetching the table does not run Startup, so hooks that it installs can still be reported as 0
// until the host has first called "main".
extern "C" __attribute__((visibility("default"))) const DmxToolHooks* DimensiatorToolHooks()
{
    return &hooks;
}
