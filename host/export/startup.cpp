// The effect library's start-up and the hooks of the command-line host.
#include <cstdio>
#include <string>

#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "editor/text_gradient/TextDialog.h"
#include "host/export/tool_hooks.h"
#include "import_export/AIParserArtwork.h"
#include "import_export/ModelFormatsInstall.h"
#include "platform/win/win32.h"

namespace {

// The library's services are installed as it is loaded.
struct Startup {
    Startup()
    {
        InstallEditorServices();
        InstallArtworkReader();
        InstallTextDialog(getUIString);
        InstallModelFormats();
    }
} startup;

int Report(bool ok, const std::string& reason, char* error, int capacity)
{
    if (!ok && error && capacity > 0)
        std::snprintf(error, static_cast<size_t>(capacity), "%s", reason.c_str());
    return ok ? 0 : -1;
}

int QueueScriptText(const char* text, char* error, int capacity)
{
    std::string reason;
    return Report(text && dmxwin::QueueScript(text, &reason), reason, error, capacity);
}

int QueueScriptPath(const char* path, char* error, int capacity)
{
    std::string reason = "no script file";
    return Report(path && dmxwin::QueueScriptFile(path, &reason), reason, error, capacity);
}

int MessageBoxCount()
{
    return dmxwin::LastMessageBox().count;
}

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
    const int values[8] = {r.clientX, r.clientY, r.clientWidth, r.clientHeight,
                           r.viewerX, r.viewerY, r.viewerWidth, r.viewerHeight};
    for (int k = 0; rects && k < 8; ++k)
        rects[k] = values[k];
    if (endedWithoutCommand)
        *endedWithoutCommand = r.endedWithoutCommand ? 1 : 0;
    if (screenshotSaved)
        *screenshotSaved = r.screenshotSaved ? 1 : 0;
    if (screenshotError)
        *screenshotError = r.screenshotError;
    return 0;
}

const DmxToolHooks hooks = {QueueScriptText, QueueScriptPath, MessageBoxCount,          LastBox,
                            Pending,         BoxNumber,       SetSetUpWindowScreenshot, LastDialog};

}  // namespace

extern "C" __attribute__((visibility("default"))) const DmxToolHooks* DimensiatorToolHooks()
{
    return &hooks;
}
