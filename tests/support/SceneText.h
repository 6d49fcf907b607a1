// Scene keyword text for tests, through the file stream that reads and
// writes every scene file: a record's block written to a string, text read
// into a scene or under a record, and a stream over given text for tests
// that step command by command.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/SceneFileStream.h"
#include "tests/support/TempFolder.h"

class SceneX;

namespace dmxtest {

// The record a scene file starts on, as the document readers enter a scene:
// "begin SceneX" pushes the scene.
class SceneEntry : public SceneRecord {
public:
    explicit SceneEntry(SceneX* scene);
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override;
    const char* typeTag() override { return "SceneEntry"; }

private:
    static int Begin(SceneStream* stream, SceneRecord* record);

    SceneX* scene_;
};

// A file stream whose input is the given text, held in a temporary file for
// the stream's life.  opened() is false when the file could not be made or
// opened.
class SceneTextInput {
public:
    SceneTextInput(SceneRecord* root, const std::string& text);
    bool opened() const { return opened_; }

private:
    TempFolder folder_;
    bool opened_ = false;

public:
    SceneFileStream stream;
};

// What write(stream) wrote through a file stream on the root (which may be
// null); "<cannot open>" when the temporary file cannot be opened.
std::string WrittenText(SceneRecord* root, const std::function<void(SceneFileStream&)>& write);

// The record's block ("begin <tag>" ... "end <tag>") as a file stream writes it.
std::string WriteBlockText(SceneRecord* record);
// The scene's block with every item written, used or not.
std::string WriteSceneText(SceneX* scene);

// Processes commands until the input ends or the record that began the
// reading has been popped: 0 then, or the first result other than 0.
int ReadCommands(SceneStream& stream);

// Reads the text with root at the bottom of the command stack: 0 at the end,
// the first failing result, or -100 when the text cannot be put in a file.
// The depth left on the stack goes to *depth when asked.
int ReadBlockText(SceneRecord* root, const std::string& text, int* depth = nullptr);
// Reads "begin SceneX" ... "end SceneX" text into the scene, as the document
// reader enters it: 0, the first failing result, or -100.
int ReadSceneText(SceneX* scene, const std::string& text);

// The lines of a text without their leading blanks and line-end returns.
std::vector<std::string> TrimmedLines(const std::string& text);

}  // namespace dmxtest
