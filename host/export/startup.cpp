// The effect library's start-up and the hooks of the command-line host.
#include <string>

#include "editor/EditorApp.h"
#include "host/export/tool_hooks.h"
#include "platform/win/win32.h"

namespace {

// The library's services are installed as it is loaded.
struct Startup {
    Startup() { InstallEditorServices(); }
} startup;

void QueueAnswer(int button, const char* path)
{
    dmxwin::DialogAnswer answer;
    answer.button = button;
    if (path)
        answer.filePath = path;
    dmxwin::QueueAnswer(answer);
}

int MessageBoxCount()
{
    return dmxwin::LastMessageBox().count;
}

std::string lastText, lastTitle;

void LastBox(const char** text, const char** title, int* answer)
{
    dmxwin::MessageBoxRecord r = dmxwin::LastMessageBox();
    lastText = r.text;
    lastTitle = r.title;
    if (text)
        *text = lastText.c_str();
    if (title)
        *title = lastTitle.c_str();
    if (answer)
        *answer = r.answer;
}

int Pending()
{
    return static_cast<int>(dmxwin::PendingAnswers());
}

const DmxToolHooks hooks = {QueueAnswer, MessageBoxCount, LastBox, Pending};

} // namespace

extern "C" __attribute__((visibility("default"))) const DmxToolHooks* DimensiatorToolHooks()
{
    return &hooks;
}
