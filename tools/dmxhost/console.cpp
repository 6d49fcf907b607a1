// dmxhost's two streams and the pipe that carries the effect's console lines.
#include "tools/dmxhost/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

FILE* results = nullptr;

// Standard error is shared by the reader thread and the render loop.
std::mutex errLock;
bool progressOpen = false;  // a progress line stands unfinished on a terminal
std::string progressText;
std::chrono::steady_clock::time_point progressShown;

// The pipe's bookkeeping.
std::mutex pipeLock;
std::condition_variable pipeSeen;
long syncsSent = 0, syncsSeen = 0;
int emptyCount = 0;
std::vector<std::string> unreadable;
bool consoleQuiet = false;
bool unreadableRestated = false;
bool consoleVerbose = false;

const char kSyncLine[] = "\x01"
                         "dmxhost sync\x01";
const char kEmptyScene[] = "Scene contains 0 triangles.";
const char kUnreadableFile[] = "The image file \"";
const char kUnreadableWhy[] = "\" cannot be read: ";
const char kMissingMap[] = "\" of the map '";

// A console line a person should see without --verbose: a warning or an error.  Progress
// chatter ("getting tile 87", "creating visibility tiles...") is shown with --verbose only.
bool Notable(const std::string& line)
{
    // A line dmxhost explains in plain words is a warning too.
    if (!PlainWords(line).empty())
        return true;
    std::string lower;
    for (char c : line)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const words[] = {"error",   "warning",   "bad ",     "fail",    "cannot",
                                        "can't",   "could not", "couldn't", "corrupt", "damaged",
                                        "missing", "not found", "invalid",  "unable",  "!"};
    for (const char* w : words)
        if (lower.find(w) != std::string::npos)
            return true;
    return false;
}

bool Terminal()
{
    static const bool tty = isatty(2) != 0;
    return tty;
}

// Writes a line on standard error with the progress line out of its way (errLock held).
void WriteLineLocked(const std::string& line)
{
    if (progressOpen)
        std::fputs("\r\033[K", stderr);
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
    if (progressOpen)
        std::fputs(progressText.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string PlainWords(const std::string& message)
{
    // The scene reader's errors and recovery warnings name a byte of the scene text.
    auto byteNamed = [&](size_t from) {
        size_t byte = message.find("at byte ", from);
        std::string where = byte == std::string::npos ? std::string() : message.substr(byte + 8);
        size_t digits = 0;
        while (digits < where.size() && std::isdigit(static_cast<unsigned char>(where[digits])))
            ++digits;
        where.resize(digits);
        return where;
    };
    const size_t cut = message.find("the scene text is cut at byte ");
    if (cut != std::string::npos)
        return "the project's scene text is cut: it ends at byte " + byteNamed(cut) +
               " inside a block that was never finished, so everything after that point (objects, lights, "
               "the rest of the scene) is missing (restore the project from a copy)";
    for (const char* kind : {"Error processing scene command", "Recovering from scene data error"}) {
        size_t at = message.find(kind);
        if (at == std::string::npos)
            continue;
        const std::string where = byteNamed(at);
        return "the project's scene text is damaged" + (where.empty() ? std::string() : " near byte " + where) +
               ": what follows there was skipped or not read (restore the project from a copy, or mend its "
               "text there)";
    }
    // "bad sweep profile (1)!" is followed by the line that names the object: "'NAME' has no outside
    // bevel." (or "hole bevel.").
    for (const char* side : {"outside", "hole"}) {
        const std::string tail = std::string("' has no ") + side + " bevel.";
        const size_t at = message.rfind(tail);
        if (message.empty() || message[0] != '\'' || at == std::string::npos || at == 0 ||
            message.find_last_not_of(" \r\n") != at + tail.size() - 1)
            continue;
        const std::string name = message.substr(1, at - 1);
        return "the object '" + name + "' is rendered without its " + side +
               " bevel: the bevel profile its object style names is not in the project or the profile "
               "library, or cannot be swept along the object's outline; choose another bevel profile for "
               "the style in the set-up window, or mend its \"perim\" line (\"hole\" for holes of their "
               "own profile) in the project text";
    }
    return std::string();
}

FILE* Results()
{
    return results ? results : stdout;
}

void Say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(errLock);
    WriteLineLocked(line);
}

void ProgressLine::show(const std::string& text)
{
    std::lock_guard<std::mutex> lock(errLock);
    auto now = std::chrono::steady_clock::now();
    // A terminal is rewritten a few times a second; a log gets a line every few seconds.
    double gap = Terminal() ? 0.2 : logGap_;
    if (!progressText.empty() && std::chrono::duration<double>(now - progressShown).count() < gap)
        return;
    progressShown = now;
    progressText = text;
    if (Terminal()) {
        std::fputs(("\r\033[K" + text).c_str(), stderr);
        progressOpen = true;
    } else {
        std::fputs((text + "\n").c_str(), stderr);
    }
    std::fflush(stderr);
}

void ProgressLine::end()
{
    std::lock_guard<std::mutex> lock(errLock);
    if (progressOpen)
        std::fputc('\n', stderr);
    std::fflush(stderr);
    progressOpen = false;
    progressText.clear();
}

EffectConsole::EffectConsole(bool quiet, bool verbose)
{
    consoleQuiet = quiet;
    consoleVerbose = verbose;
    std::fflush(stdout);
    int fds[2];
    savedStdout_ = dup(1);
    if (savedStdout_ < 0 || pipe(fds) != 0)
        return;
    results = fdopen(savedStdout_, "w");
    if (!results) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    dup2(fds[1], 1);
    close(fds[1]);
    readEnd_ = fds[0];
    // The effect's lines reach the pipe as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    reader_ = std::thread([this] { pump(); });
}

EffectConsole::~EffectConsole()
{
    if (readEnd_ < 0)
        return;
    std::fflush(stdout);
    // Whatever the library prints while it unloads goes where its lines went.
    int target = consoleQuiet ? open("/dev/null", O_WRONLY) : dup(2);
    dup2(target, 1);
    close(target);
    reader_.join();
    close(readEnd_);
    std::fflush(results);
}

void EffectConsole::sync()
{
    if (readEnd_ < 0)
        return;
    std::fflush(stdout);
    long want;
    {
        std::lock_guard<std::mutex> lock(pipeLock);
        want = ++syncsSent;
    }
    std::string line = std::string(kSyncLine) + "\n";
    if (write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return;
    std::unique_lock<std::mutex> lock(pipeLock);
    pipeSeen.wait(lock, [&] { return syncsSeen >= want; });
}

int EffectConsole::emptyScenes() const
{
    std::lock_guard<std::mutex> lock(pipeLock);
    return emptyCount;
}

std::vector<std::string> EffectConsole::unreadableFiles() const
{
    std::lock_guard<std::mutex> lock(pipeLock);
    return unreadable;
}

void EffectConsole::restateUnreadable(bool on)
{
    std::lock_guard<std::mutex> lock(pipeLock);
    unreadableRestated = on;
}

void EffectConsole::pump()
{
    std::string pending;
    char buffer[4096];
    auto pass = [&](const std::string& line) {
        if (line == kSyncLine) {
            std::lock_guard<std::mutex> lock(pipeLock);
            ++syncsSeen;
            pipeSeen.notify_all();
            return;
        }
        if (line.find(kEmptyScene) != std::string::npos) {
            std::lock_guard<std::mutex> lock(pipeLock);
            ++emptyCount;
        }
        if (line.compare(0, sizeof kUnreadableFile - 1, kUnreadableFile) == 0 &&
            (line.find(kUnreadableWhy) != std::string::npos || line.find(kMissingMap) != std::string::npos)) {
            std::lock_guard<std::mutex> lock(pipeLock);
            unreadable.push_back(line);
            if (unreadableRestated)
                return;
        }
        if (!consoleQuiet && (consoleVerbose || Notable(line)))
            Say(line);
        const std::string plain = PlainWords(line);
        if (!plain.empty())
            Say("dmxhost: " + plain);
    };
    for (;;) {
        ssize_t n = read(readEnd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
            pass(pending.substr(start, end - start));
        pending.erase(0, start);
        // A console line without its end is passed on once it grows long.
        if (pending.size() > 65536) {
            pass(pending);
            pending.clear();
        }
    }
    if (!pending.empty())
        pass(pending);
}
