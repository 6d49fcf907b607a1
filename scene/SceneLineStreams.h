// The line-reading streams over built-in text tables and standard-I/O files.
//
// SceneStringListStream reads a list of NUL-terminated strings, one line each,
// ended by a null or empty string, and writes each line as a quoted string
// literal ("\"%s\",\n") so that a table of default items can be made from
// written text.  SceneStdioStream reads and writes standard-I/O files; it is a
// console variant.  Neither knows the backslash escape when reading.
#pragma once

#include <cstdio>

#include "scene/SceneStream.h"

class SceneStringListStream : public SceneStream {
public:
    explicit SceneStringListStream(SceneRecord* root);
    ~SceneStringListStream() override;

    int writeLine() override;
    int writeBytes(const void* data, int n) override;
    int writeLog() override;
    bool hasInput() override;
    int position() override;
    int readToken(char* buffer, int capacity) override;
    int readBytes(void* data, int n) override;
    bool hasOutput() override;

    // Starts at the first string; -1 (and no list) when it is null.
    int attachList(const char* const* strings);
    // Opens a file for the quoted string-literal lines (mode "w"); -1 on failure.
    int openOutput(const char* path);
    FILE* outputFile() { return output_; }
    void setLogFile(FILE* file) { log_ = file; }

private:
    bool readNextLine();
    void closeOutput();

    const char* const* list_;
    int next_;
    char lineIn_[kSceneLineCapacity];
    char* cursor_;
    FILE* output_;
    FILE* log_;
};

class SceneStdioStream : public SceneStream {
public:
    explicit SceneStdioStream(SceneRecord* root);
    ~SceneStdioStream() override;

    int writeLine() override;
    int writeBytes(const void* data, int n) override;
    int writeLog() override;
    bool hasInput() override;
    int position() override;
    int readToken(char* buffer, int capacity) override;
    int readBytes(void* data, int n) override;
    bool hasOutput() override;

    // Each replaces the previous file (closing it unless it is a standard
    // stream); -1 when the open fails.
    int openInput(const char* path);
    int openOutput(const char* path);
    int openLog(const char* path);

private:
    bool readNextLine();
    static void closeFile(FILE*& file);
    int writeTo(FILE* file);

    FILE* input_;
    char lineIn_[kSceneLineCapacity];
    char* cursor_;
    FILE* output_;
    FILE* log_;
};
