// The scripted user's answer queue and the reset of the layer's recorded state.
#include "platform/win/scripted_user.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/win/win_internal.h"

namespace dmxwin {
namespace {

// Each answer with the count of inputs queued before it.
struct Queued {
    DialogAnswer answer;
    // Compared with InputsTakenCount: an answer queued behind 3 inputs becomes ready once 3 have
    // been taken.
    std::size_t after;
};

std::deque<Queued>& Answers()
{
    // Built on first use, so it exists whenever it is first asked for; callers hold LayerLock
    // while they use the reference.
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
    // Takes the front answer whether or not its inputs have been performed; AnswerReady is the
    // separate test for that.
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
// Looks at the front answer only, so queue order holds: with forMenu, a front answer without a
// menu path gives false even if a later one has a path.
bool AnswerReady(bool forMenu)
{
    std::lock_guard<std::recursive_mutex> lock(LayerLock());
    return !Answers().empty() && Answers().front().after <= InputsTakenCount() &&
           (!forMenu || !Answers().front().answer.menuPath.empty());
}
}  // namespace internal

namespace {

// An answer as its script line reads, for the mistake that names it.
std::string AnswerText(const DialogAnswer& answer)
{
    std::string text = "answer " + std::to_string(answer.button);
    // Comparing addresses finds the first item, so the word item appears once: a path of File,
    // Open reads: item "File" "Open".
    for (const std::string& item : answer.menuPath)
        text += (&item == &answer.menuPath.front() ? " item \"" : " \"") + item + "\"";
    if (!answer.filePath.empty())
        text += " file \"" + answer.filePath + "\"";
    return text;
}

}  // namespace

int DropUnusedAnswers(bool readyOnly)
{
    // Removed answers are copied out under the lock and reported only after this block releases
    // it.
    std::vector<DialogAnswer> unused;
    {
        std::lock_guard<std::recursive_mutex> lock(internal::LayerLock());
        auto& answers = Answers();
        for (auto it = answers.begin(); it != answers.end();) {
            // With 4 inputs taken, an answer whose count is 5 stays and one whose count is 4 goes.
            if (readyOnly && it->after > internal::InputsTakenCount()) {
                ++it;
                continue;
            }
            unused.push_back(it->answer);
            it = answers.erase(it);
        }
    }
    for (const DialogAnswer& answer : unused) {
        // Set before the error is noted, so that the error belongs to the line of this answer.
        internal::SetScriptLine(answer.line);
        internal::NoteScriptError(AnswerText(answer) + " was never used: no dialog, message box or menu took it",
                                  false);
    }
    return static_cast<int>(unused.size());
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
    // Cleared rather than dropped through DropUnusedAnswers, so leftover answers raise no script
    // error.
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
