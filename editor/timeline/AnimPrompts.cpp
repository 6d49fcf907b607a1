/*
 * Puts one-line questions to the user through one shared dialog routine; the frame-rate question
 * wraps it in number formatting and parsing.
 */
#include "editor/timeline/AnimPrompts.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/qrTextEntryDialog.h"
#include "toolkit/qrWindow.h"

namespace {

// The text-entry dialog's template, label and edit field.
const int kEntryTemplate = 172;
const int kEntryLabel = 1004;
const int kEntryEdit = 1003;

}  // namespace

bool AnimPrompts::askText(const char* label, std::string& text)
{
    qrWindow* owner = window_ ? window_->rootWindow() : nullptr;
    // Cut to the answer buffer's capacity: a 300-character name is offered without its last 45.
    const std::string offered = text.substr(0, kAnswerCapacity);
    qrTextEntryDialog dialog(kEntryTemplate, owner, label, kEntryLabel, kEntryEdit, offered.c_str(), "");
    char answer[kAnswerCapacity + 1] = "";
    if (dialog.runForText(answer) != 0)
        return false;
    text = answer;
    return !text.empty();
}

bool AnimPrompts::askGroupName(std::string& name)
{
    return askText("Set group name:", name);
}

bool AnimPrompts::askPresetName(std::string& name)
{
    return askText("Set preset name:", name);
}

bool AnimPrompts::askFramesPerSecond(double& rate)
{
    char offered[64];
    std::snprintf(offered, sizeof offered, "%.2f", rate);
    // The question works on this formatted copy, so a cancelled or empty answer leaves rate as it
    // was.
    std::string text = offered;
    if (!askText("Enter frames per second:", text))
        return false;
    rate = std::strtod(text.c_str(), nullptr);
    return true;
}
