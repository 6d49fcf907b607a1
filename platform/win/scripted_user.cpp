// The scripted user's answer queue and the reset of the layer's recorded state.
#include "platform/win/scripted_user.h"

#include <deque>

#include "platform/win/win_internal.h"

namespace dmxwin {
namespace {

// Each answer with the count of inputs queued before it.
struct Queued {
    DialogAnswer answer;
    std::size_t after;
};

std::deque<Queued>& Answers()
{
    static std::deque<Queued> answers;
    return answers;
}

}  // namespace

void QueueAnswer(const DialogAnswer& answer)
{
    std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
    Answers().push_back(Queued{answer, internal::InputsQueuedCount()});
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
    internal::SetScriptLine(Answers().front().answer.line);
    if (answer)
        *answer = Answers().front().answer;
    Answers().pop_front();
    return true;
}

namespace internal {
bool AnswerReady(bool forMenu)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    return !Answers().empty() && Answers().front().after <= InputsTakenCount() &&
           (!forMenu || !Answers().front().answer.menuPath.empty());
}
}  // namespace internal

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
