// dmxhost's two streams and the pipe that carries the effect's console lines.
#include "tools/dmxhost/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// A stream whose bytes go out through PrintableText: the descriptor they are written to, and
// the pieces written to it so far.
struct EscapingStream {
    int fd;
    PrintablePieces pieces;
};
EscapingStream errStream{2, PrintablePieces()};
EscapingStream resultsStream{1, PrintablePieces()};
FILE* results = nullptr;  // over resultsStream once EscapeOutput has run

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

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The length of the valid UTF-8 character that starts at text[at] (2 to 4 bytes), or 0 when none
// does there; cut: the bytes there start one that the text's end cuts short.
size_t Utf8Length(const std::string& text, size_t at, bool* cut)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    // The second byte's range: no overlong forms, no surrogates, nothing past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            if (cut)
                *cut = true;
            return 0;
        }
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

std::string Escaped(const std::string& text, bool oneLine)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](char byte) {
        const unsigned char c = static_cast<unsigned char>(byte);
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            const bool kept = (c >= 0x20 && c != 0x7F) || c == '\t' || (c == '\n' && !oneLine);
            if (kept)
                out += text[at];
            else
                escape(text[at]);
            ++at;
            continue;
        }
        const size_t length = Utf8Length(text, at, nullptr);
        if (length == 0) {
            escape(text[at++]);
            continue;
        }
        // C1 controls (U+0080 to U+009F) are valid UTF-8, yet some terminals act on them.
        const bool control = c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        for (size_t k = 0; k < length; ++k) {
            if (control)
                escape(text[at + k]);
            else
                out += text[at + k];
        }
        at += length;
    }
    return out;
}

// The write function of an escaping stream.
ssize_t WriteEscaped(void* cookie, const char* data, size_t size)
{
    EscapingStream* stream = static_cast<EscapingStream*>(cookie);
    const std::string shown = stream->pieces.take(data, size);
    return WriteAll(stream->fd, shown.data(), shown.size()) ? static_cast<ssize_t>(size) : -1;
}

// At the end of the process: what a stream holds, and bytes still waiting for the rest of their
// character (which never came), go out.
void FinishStream(FILE* file, EscapingStream& stream)
{
    std::fflush(file);
    flockfile(file);
    const std::string shown = stream.pieces.finish();
    funlockfile(file);
    WriteAll(stream.fd, shown.data(), shown.size());
}

void FinishStreams()
{
    if (results)
        FinishStream(results, resultsStream);
    FinishStream(stderr, errStream);
}

// The progress line's own cursor controls, straight to standard error.
void WriteControls(const char* controls)
{
    std::fflush(stderr);
    WriteAll(2, controls, std::strlen(controls));
}

// Writes a line on standard error with the progress line out of its way (errLock held).
void WriteLineLocked(const std::string& line)
{
    if (progressOpen)
        WriteControls("\r\033[K");
    const std::string shown = PrintableLine(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    if (progressOpen)
        std::fputs(PrintableLine(progressText).c_str(), stderr);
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

std::string PrintableText(const std::string& text)
{
    return Escaped(text, false);
}

std::string PrintableLine(const std::string& text)
{
    return Escaped(text, true);
}

std::string PrintablePieces::take(const char* data, size_t size)
{
    std::string bytes = held_;
    bytes.append(data, size);
    // The first bytes of a character that the piece's end cuts short wait for the rest: at most
    // three, of a four-byte character.
    size_t keep = 0;
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const unsigned char c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (c < 0x80)
            break;
        if (c >= 0xC0) {
            bool cut = false;
            Utf8Length(bytes, bytes.size() - back, &cut);
            keep = cut ? back : 0;
            break;
        }
    }
    held_ = bytes.substr(bytes.size() - keep);
    bytes.resize(bytes.size() - keep);
    return PrintableText(bytes);
}

std::string PrintablePieces::finish()
{
    const std::string shown = PrintableText(held_);
    held_.clear();
    return shown;
}

void EscapeOutput()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    cookie_io_functions_t io{};
    io.write = WriteEscaped;
    std::fflush(stdout);
    std::fflush(stderr);
    // Standard error is the process's own stream: what the effect prints there itself goes
    // through it too.  It stays unbuffered, as it was.
    if (FILE* err = fopencookie(&errStream, "w", io)) {
        std::setvbuf(err, nullptr, _IONBF, 0);
        stderr = err;
    }
    results = fopencookie(&resultsStream, "w", io);
    std::atexit(FinishStreams);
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
        WriteControls("\r\033[K");
        std::fputs(PrintableLine(text).c_str(), stderr);
        progressOpen = true;
    } else {
        std::fputs((PrintableLine(text) + "\n").c_str(), stderr);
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
    EscapeOutput();
    std::fflush(stdout);
    std::fflush(Results());
    int fds[2];
    savedStdout_ = dup(1);
    if (savedStdout_ < 0 || pipe(fds) != 0)
        return;
    // dmxhost's results go on to the original standard output.
    resultsStream.fd = savedStdout_;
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
    // Whatever the library prints while it unloads goes where its lines went, through
    // PrintableText as they did.
    int target = consoleQuiet ? open("/dev/null", O_WRONLY) : dup(2);
    dup2(target, 1);
    close(target);
    if (!consoleQuiet)
        stdout = stderr;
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
            pass(pending.substr(start, end - start - (end > start && pending[end - 1] == '\r' ? 1 : 0)));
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
