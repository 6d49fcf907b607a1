/*
 * Runs the keyword commands of scene records and keeps the one error text they share. A class
 * binds its keywords with registerKeyword; processCommand then reads a token, looks up its handler
 * and passes the handler's result back to the stream. In the other direction writeBlock puts begin
 * and end lines around the fields from write(). Each processCommand call clears the error text, so
 * a caller has to fetch it before the next command runs.
 */
#include "scene/SceneRecord.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Registry.h"
#include "core/qrString.h"
#include "scene/SceneStream.h"

namespace {

char sceneError[kSceneErrorCapacity];

// Capacity of the keyword tokens that processCommand reads.
constexpr int kCommandTokenCapacity = 256;
// Tokens read in search of a keyword before a command gives up.
constexpr int kCommandAttempts = 100;

void* HandlerToObject(KeywordHandler handler)
{
    // The registry stores object pointers, so a handler goes in as void* and FindKeywordHandler
    // casts it back to the same type before use.
    return reinterpret_cast<void*>(handler);
}

}  // namespace

void SetSceneError(const char* text)
{
    CopyTextBounded(sceneError, text, kSceneErrorCapacity);
}

void GetSceneError(char* buffer)
{
    memcpy(buffer, sceneError, strlen(sceneError) + 1);
}

const char* SceneErrorText()
{
    return sceneError;
}

void FormatSceneError(const char* format, ...)
{
    char text[kSceneErrorCapacity];
    va_list args;
    va_start(args, format);
    // Formatting into a local buffer first lets an argument point into the current error text.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SetSceneError(text);
}

KeywordHandler FindKeywordHandler(Registry* table, const char* keyword)
{
    RegistryEntry* entry = table ? table->find(keyword) : nullptr;
    if (!entry)
        return nullptr;
    return reinterpret_cast<KeywordHandler>(entry->object);
}

int SceneRecord::registerKeyword(const char* keyword, KeywordHandler handler)
{
    keywordTable()->add(keyword, HandlerToObject(handler));
    return 0;
}

int SceneRecord::processCommand(SceneStream* stream)
{
    char token[kCommandTokenCapacity];
    sceneError[0] = 0;
    token[0] = 0;
    // The first problem of a read is kept as its warning.
    auto warnRecovering = [&] {
        if (sceneError[0] == 0) {
            FormatSceneError("Warning: Recovering from scene data error for command <<%s>> "
                             "for class <<%s>> at byte %d.",
                             token, typeTag(), stream->position());
        }
    };
    for (int attempt = 0; attempt < kCommandAttempts; ++attempt) {
        int result = stream->readToken(token, kCommandTokenCapacity);
        // Running out of input here is no error and gives kSceneOk, while the end marker below
        // gives kSceneEnd.
        if (result == kSceneEnd)
            return kSceneOk;
        if (result != kSceneOk) {
            warnRecovering();
            continue;
        }
        if (token[0] == kEndOfStreamToken[0] && strcmp(token, kEndOfStreamToken) == 0)
            return kSceneEnd;
        KeywordHandler handler = FindKeywordHandler(keywordTable(), token);
        // Only the token is skipped, so its arguments are tried as keywords next: an unknown
        // keyword with three numbers uses up four of the 100 attempts.
        if (!handler) {
            warnRecovering();
            continue;
        }
        result = handler(stream, this);
        // This replaces an earlier warning and whatever text the handler set itself.
        if (result == kSceneBad) {
            FormatSceneError("Error processing scene command <<%s>> for class <<%s>> at byte %d.", token,
                             typeTag(), stream->position());
        }
        return result;
    }
    FormatSceneError("Scene error: unknown command <<%s>> for class <<%s>> at byte %d.", token, typeTag(),
                     stream->position());
    return kSceneBad;
}

int SceneRecord::writeBlock(SceneStream* stream)
{
    const char* tag = typeTag();
    stream->formatLine("begin %s\n", tag);
    stream->writeLine();
    // On a full stack the fields are still written, only not one level deeper, and the pop is
    // skipped so that the enclosing record stays on the stack.
    bool pushed = stream->pushCommandStack(this) == 0;
    int result = write(stream);
    if (pushed)
        stream->popCommandStack();
    stream->formatLine("end %s\n", tag);
    stream->writeLine();
    return result;
}

void SceneRecord::writeQuotedLine(SceneStream* stream, const char* keyword, const char* text)
{
    // Full capacity whatever the text's length, because escapeQuotes lengthens the text in place.
    char buffer[kSceneErrorCapacity];
    CopyTextBounded(buffer, text, sizeof buffer);
    escapeQuotes(buffer);
    stream->formatLine("%s \"%s\"\n", keyword, buffer);
    stream->writeLine();
}

void SceneRecord::escapeQuotes(char* name)
{
    if (!strchr(name, '"'))
        return;
    char out[kSceneErrorCapacity];
    int n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '"') {
            // The pair goes in whole or not at all: at n = 253 it fills the text to 255
            // characters, at n = 254 the text ends there.
            if (n + 2 > kSceneErrorCapacity - 1)
                break;
            out[n++] = '\\';
            out[n++] = '"';
        } else {
            if (n + 1 > kSceneErrorCapacity - 1)
                break;
            out[n++] = *p;
        }
    }
    out[n] = 0;
    memcpy(name, out, n + 1);
}
