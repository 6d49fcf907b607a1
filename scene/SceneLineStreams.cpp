/*
 * Feeds scene text to the token reader one line at a time, from an array of strings or a stdio
 * file, and writes lines out indented by the stream's depth. In both classes readNextLine fills
 * lineIn_ and points cursor_ at its start, and readToken passes that cursor on so that it moves
 * along the line. A null cursor_ means that no line is loaded, and a null file or list pointer
 * means that there is nothing to read from or write to.
 */
#include "scene/SceneLineStreams.h"

#include <cstring>

#include "core/qrString.h"
namespace {

bool IsStandardStream(FILE* file)
{
    // The constructors start out with these streams, and closing one would take it away from the
    // whole process.
    return file == stdin || file == stdout || file == stderr;
}

// Writes the indentation and the text up to its first line feed as a quoted
// string literal: every double quote escaped (toggling the inside-quotes
// state) and, inside quotes, every backslash doubled.
void WriteQuotedLiteral(FILE* file, const char* text, int indentation)
{
    for (int i = 0; i < indentation; ++i)
        fputc(' ', file);
    fputc('"', file);
    // The line: name "a\b" comes out as "name \"a\\b\"", with the backslash doubled because it
    // stands between quotes.
    bool inside = false;
    for (const char* p = text; *p && *p != '\n'; ++p) {
        if (*p == '"') {
            fputs("\\\"", file);
            inside = !inside;
        } else if (*p == '\\' && inside) {
            fputs("\\\\", file);
        } else {
            fputc(*p, file);
        }
    }
    fputs("\",\n", file);
}

}  // namespace

// ---- SceneStringListStream --------------------------------------------------------------

SceneStringListStream::SceneStringListStream(SceneRecord* root)
    : SceneStream(root, false), list_(nullptr), next_(0), cursor_(nullptr), output_(stdout), log_(stderr)
{
    lineIn_[0] = 0;
}

SceneStringListStream::~SceneStringListStream()
{
    closeOutput();
}

void SceneStringListStream::closeOutput()
{
    if (output_ && !IsStandardStream(output_))
        fclose(output_);
    // With the pointer null, a second close does nothing and writeLine returns -1.
    output_ = nullptr;
}

int SceneStringListStream::attachList(const char* const* strings)
{
    cursor_ = nullptr;
    next_ = 0;
    if (!strings || !strings[0]) {
        list_ = nullptr;
        return -1;
    }
    // Only the pointer is kept, so the array and its strings must stay alive while they are being
    // read.
    list_ = strings;
    return 0;
}

int SceneStringListStream::openOutput(const char* path)
{
    closeOutput();
    output_ = path ? fopen(path, "w") : nullptr;
    return output_ ? 0 : -1;
}

bool SceneStringListStream::hasInput()
{
    // A null entry ends the input at once, but an empty string still counts as input here until
    // readNextLine meets it and drops the list.
    return list_ != nullptr && list_[next_] != nullptr;
}

bool SceneStringListStream::hasOutput()
{
    return output_ != nullptr;
}

int SceneStringListStream::position()
{
    // The offset is within the current line, not the whole input, and is 0 when no line is loaded.
    return cursor_ ? static_cast<int>(cursor_ - lineIn_) : 0;
}

bool SceneStringListStream::readNextLine()
{
    cursor_ = nullptr;
    if (!list_ || !list_[next_])
        return false;
    const char* s = list_[next_];
    if (s[0] == 0) {
        list_ = nullptr;  // an empty string ends the list
        next_ = 0;
        return false;
    }
    ++next_;
    CopyTextBounded(lineIn_, s, kSceneLineCapacity);
    cursor_ = lineIn_;
    return true;
}

int SceneStringListStream::readToken(char* buffer, int capacity)
{
    return readLineToken(&cursor_, buffer, capacity, false, [this] { return readNextLine(); });
}

int SceneStringListStream::readBytes(void*, int)
{
    return kSceneBad;
}

int SceneStringListStream::writeLine()
{
    if (!output_)
        return -1;
    WriteQuotedLiteral(output_, line_, depth());
    return 0;
}

int SceneStringListStream::writeBytes(const void*, int)
{
    return -1;
}

int SceneStringListStream::writeLog()
{
    // A missing log is not an error here. The stream does not close log_, so a file given to
    // setLogFile stays the caller's to close.
    if (!log_)
        return 0;
    for (int i = 0; i < depth(); ++i)
        fputc(' ', log_);
    fputs(line_, log_);
    return 0;
}

// ---- SceneStdioStream -----------------------------------------------------------------

SceneStdioStream::SceneStdioStream(SceneRecord* root)
    : SceneStream(root, false), input_(stdin), cursor_(nullptr), output_(stdout), log_(stderr)
{
    lineIn_[0] = 0;
}

SceneStdioStream::~SceneStdioStream()
{
    closeFile(input_);
    closeFile(output_);
    // This class opens its own log file, so it closes it as well.
    closeFile(log_);
}

void SceneStdioStream::closeFile(FILE*& file)
{
    if (file && !IsStandardStream(file))
        fclose(file);
    file = nullptr;
}

int SceneStdioStream::openInput(const char* path)
{
    closeFile(input_);
    // Drops the rest of the old file's line, so that the next token comes from the new file.
    cursor_ = nullptr;
    input_ = path ? fopen(path, "r") : nullptr;
    return input_ ? 0 : -1;
}

int SceneStdioStream::openOutput(const char* path)
{
    closeFile(output_);
    output_ = path ? fopen(path, "w") : nullptr;
    return output_ ? 0 : -1;
}

int SceneStdioStream::openLog(const char* path)
{
    closeFile(log_);
    log_ = path ? fopen(path, "w") : nullptr;
    return log_ ? 0 : -1;
}

bool SceneStdioStream::hasInput()
{
    return input_ != nullptr;
}

bool SceneStdioStream::hasOutput()
{
    return output_ != nullptr;
}

int SceneStdioStream::position()
{
    return cursor_ ? static_cast<int>(cursor_ - lineIn_) : 0;
}

bool SceneStdioStream::readNextLine()
{
    cursor_ = nullptr;
    if (!input_)
        return false;
    // A line too long for the buffer arrives in pieces, each treated as a line of its own. After
    // the last line hasInput is still true; it turns false when the next fgets fails and the file
    // is closed here.
    if (!fgets(lineIn_, kSceneLineCapacity, input_)) {
        closeFile(input_);
        return false;
    }
    cursor_ = lineIn_;
    return true;
}

int SceneStdioStream::readToken(char* buffer, int capacity)
{
    return readLineToken(&cursor_, buffer, capacity, false, [this] { return readNextLine(); });
}

int SceneStdioStream::readBytes(void*, int)
{
    return kSceneBad;
}

int SceneStdioStream::writeTo(FILE* file)
{
    if (!file)
        return -1;
    for (int i = 0; i < depth(); ++i)
        fputc(' ', file);
    // The text in line_ brings its own line feed, and fputs adds none.
    fputs(line_, file);
    return 0;
}

int SceneStdioStream::writeLine()
{
    return writeTo(output_);
}

int SceneStdioStream::writeLog()
{
    return writeTo(log_);
}

int SceneStdioStream::writeBytes(const void*, int)
{
    return -1;
}
