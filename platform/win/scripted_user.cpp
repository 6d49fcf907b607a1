// The scripted user's answer queue and the reset of the layer's recorded state.
#include "platform/win/scripted_user.h"

#include <deque>

#include "platform/win/win_internal.h"

namespace dmxwin {
namespace {

std::deque<DialogAnswer>& Answers()
{
    static std::deque<DialogAnswer> answers;
    return answers;
}

}  // namespace

void QueueAnswer(const DialogAnswer& answer)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    Answers().push_back(answer);
}

void QueueButton(int buttonId)
{
    DialogAnswer answer;
    answer.button = buttonId;
    QueueAnswer(answer);
}

bool TakeAnswer(DialogAnswer* answer)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    if (Answers().empty())
        return false;
    if (answer)
        *answer = Answers().front();
    Answers().pop_front();
    return true;
}

std::size_t PendingAnswers()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    return Answers().size();
}

void ClearAnswers()
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    Answers().clear();
}

void ResetTestState()
{
    ClearAnswers();
    internal::ResetCursorState();
    internal::ResetMessageBoxState();
    internal::ResetClock();
    internal::ResetWindows();
    internal::ResetMessages();
    internal::ResetGdi();
    internal::ResetClipboard();
}

}  // namespace dmxwin
