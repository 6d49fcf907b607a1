/*
 * Builds a small panel from toolkit controls and runs it as a modal question. promptForText
 * creates the panel, fills the field, disables the hook's window and runs the loop; a button or
 * key ends up in onCommand, which records the choice and ends the loop. The number and int
 * versions print their value as text, ask through promptForText and convert the answer back.
 */
#include "toolkit/qrTextPrompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "toolkit/ModalLoop.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"

namespace {

const int kButtonWidth = 60;
const int kOkId = 3;
const int kCancelId = 4;
HWND (*promptOwnerHook)() = nullptr;

}  // namespace

void SetPromptOwnerHook(HWND (*hook)())
{
    promptOwnerHook = hook;
}

bool PromptOwnerHookInstalled()
{
    return promptOwnerHook != nullptr;
}

qrTextPrompt::qrTextPrompt(const qrRect& frame, const char* title, const char* label, int editWidth)
    : qrPanel(frame, nullptr, title, true, true, 0, false, false),
      label_(nullptr),
      editField_(nullptr),
      okButton_(nullptr),
      cancelButton_(nullptr),
      accepted_(false)
{
    // The label has to be measured before the layout; the block ends the font and drawing context
    // before the panel is resized and created.
    int labelWidth = 0;
    {
        qrDC dc(this, true);
        qrFont arial("Arial", 14, false, false);
        arial.select(dc);
        labelWidth = dc.textWidth(label ? label : "");
        arial.deselect();
    }
    // A label 80 wide and a field 100 wide give 210; the minimum is 150, two buttons and 30 for
    // the gaps.
    int width = labelWidth + editWidth + 30;
    if (width < 2 * kButtonWidth + 30)
        width = 2 * kButtonWidth + 30;
    // Replaces the frame passed to the constructor, since the width depends on the label.
    setFrame(qrRect(0, 0, width, 68));
    create();
    placementHook();
    label_ = new qrCaption(qrRect(10, 12, 10 + labelWidth + 10, 24), this, label, 0, 1, nullptr, true, 0, 0);
    editField_ = new qrEditField(qrRect(labelWidth + 20, 10, labelWidth + 20 + editWidth, 28), this, 2, false,
                                 false, false, false, false);
    // Centres the buttons on the quarter points: at width 210 Cancel starts at 52.5 - 30, cut to
    // 22, and OK at 157.5 - 30, cut to 127.
    const int cancelX = static_cast<int>(width * 0.25 - 30), okX = static_cast<int>(width * 0.75 - 30);
    cancelButton_ = new qrLabel(qrRect(cancelX, 38, cancelX + kButtonWidth, 58), this, "Cancel", kCancelId, true,
                                nullptr);
    okButton_ = new qrLabel(qrRect(okX, 38, okX + kButtonWidth, 58), this, "OK", kOkId, true, nullptr);
    show();
}

qrTextPrompt::~qrTextPrompt()
{
    delete label_;
    delete editField_;
    delete okButton_;
    delete cancelButton_;
}

bool qrTextPrompt::onCommand(qrEvent& event)
{
    if (event.id() == kOkId || event.id() == kCancelId) {
        accepted_ = event.id() == kOkId;
        EndModalLoop();
    }
    return false;
}

bool qrTextPrompt::onKeyDown(qrEvent& event)
{
    const int key = event.key();
    if ((key == 46 && event.ctrl()) || key == 27) {
        // The event gets a button's id, so keys and buttons share the one path through onCommand.
        event.setIdAndValue(kCancelId, 0);
        onCommand(event);
    } else if (key == 13 || key == 3) {
        event.setIdAndValue(kOkId, 0);
        onCommand(event);
    }
    return false;
}

bool qrTextPrompt::onKillFocus()
{
    // The focus may go to the prompt's own controls; anywhere else it comes back.
    HWND now = GetFocus();
    const bool inside = now && (now == hwnd() || IsChild(hwnd(), now));
    if (!isHidden() && !inside)
        setFocus(this);
    return false;
}

bool qrTextPrompt::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return false;
}

void qrTextPrompt::setEditText(const char* text)
{
    editField_->setText(text);
}
void qrTextPrompt::getEditText(char* out)
{
    editField_->getText(out);
}
void qrTextPrompt::focusEditField()
{
    editField_->takeFocus(0);
}

bool promptForText(const char* title, const char* label, int editWidth, const char* initialText, char* result)
{
    std::unique_ptr<qrTextPrompt> prompt(new qrTextPrompt(qrRect(0, 0, 300, 100), title, label, editWidth));
    prompt->setEditText(initialText);
    prompt->show();
    prompt->focusEditField();
    HWND owner = promptOwnerHook ? promptOwnerHook() : nullptr;
    if (owner)
        EnableWindow(owner, FALSE);
    RunModalLoop(prompt->hwnd());
    // Enabled again before the prompt is hidden, because Windows cannot activate a disabled window
    // and would pass the activation elsewhere.
    if (owner)
        EnableWindow(owner, TRUE);
    prompt->hide();
    if (prompt->accepted()) {
        if (result)
            prompt->getEditText(result);
        return true;
    }
    prompt.reset();
    // After Cancel the initial text is cut to 63 characters; memmove allows overlapping buffers,
    // and a shared buffer already holds the text.
    if (result && result != initialText) {
        const std::size_t n = initialText ? strnlen(initialText, 63) : 0;
        if (n)
            std::memmove(result, initialText, n);
        result[n] = '\0';
    }
    return false;
}

bool promptForNumber(const char* title, const char* label, int editWidth, double value, double* out)
{
    char text[64];
    // %g keeps six significant digits: 1234567 is shown as 1.23457e+06, so OK without an edit
    // gives 1234570, while Cancel gives the exact value.
    std::snprintf(text, sizeof text, "%g", value);
    char answer[64] = "";
    const bool ok = promptForText(title, label, editWidth, text, answer);
    if (out)
        *out = ok ? std::atof(answer) : value;
    return ok;
}

bool promptForInt(const char* title, const char* label, int editWidth, int value, int* out)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d", value);
    char answer[64] = "";
    const bool ok = promptForText(title, label, editWidth, text, answer);
    // atoi reads the leading digits, so "12.7" gives 12 and a text without a number gives 0.
    if (out)
        *out = ok ? std::atoi(answer) : value;
    return ok;
}
