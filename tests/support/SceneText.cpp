/*
 * Moves scene keyword text between strings and records by way of temporary files, since the
 * streams open paths. Reading saves the text to a file and processes commands until the input or
 * the command stack runs out; for a whole scene the root is a SceneEntry, whose begin command
 * pushes the scene. Writing lets a callback fill an output stream, then reads the file back.
 */
#include "tests/support/SceneText.h"

#include <cstring>
#include <sstream>

#include "core/Registry.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"
#include "tests/support/TestFiles.h"

namespace dmxtest {

SceneEntry::SceneEntry(SceneX* scene) : scene_(scene)
{
    registerKeyword("begin", Begin);
}

Registry* SceneEntry::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int SceneEntry::Begin(SceneStream* stream, SceneRecord* record)
{
    char tag[256];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "SceneX") != 0)
        return -1;
    // The cast is unchecked, so record must be a SceneEntry.
    SceneX* scene = static_cast<SceneEntry*>(record)->scene_;
    if (!scene || stream->commandStackFull())
        return -1;
    return stream->pushCommandStack(scene);
}

// folder_ is declared before stream, so the stream is destroyed first and the folder with its file
// after it.
SceneTextInput::SceneTextInput(SceneRecord* root, const std::string& text) : folder_("dmx-scene-"), stream(root)
{
    std::string path = folder_.file("input.txt");
    // The folder test comes first because an empty folder path would make the file "/input.txt".
    opened_ = !folder_.path().empty() && WriteFileText(path, text) && stream.openInput(path.c_str()) == 0;
}

std::string WrittenText(SceneRecord* root, const std::function<void(SceneFileStream&)>& write)
{
    TempFolder folder("dmx-scene-");
    std::string path = folder.file("output.txt");
    {
        // The inner scope destroys the stream before the file is read back.
        SceneFileStream stream(root);
        if (folder.path().empty() || stream.openOutput(path.c_str()) != 0)
            return "<cannot open>";
        write(stream);
    }
    return ReadFileText(path);
}

std::string WriteBlockText(SceneRecord* record)
{
    return WrittenText(record, [record](SceneFileStream& stream) { record->writeBlock(&stream); });
}

std::string WriteSceneText(SceneX* scene)
{
    bool all = scene->writeAll();
    scene->setWriteAll(true);
    std::string text = WriteBlockText(scene);
    scene->setWriteAll(all);
    return text;
}

int ReadCommands(SceneStream& stream)
{
    while (stream.hasInput() && stream.depth() > 0) {
        int result = stream.processNextCommand();
        if (result == -3)  // the input ended
            return 0;
        if (result != 0)
            return result;
    }
    return 0;
}

int ReadBlockText(SceneRecord* root, const std::string& text, int* depth)
{
    SceneTextInput input(root, text);
    if (!input.opened())
        return -100;
    int result = ReadCommands(input.stream);
    // The depth is stored after a failed command too, but *depth stays untouched when -100 is
    // returned.
    if (depth)
        *depth = input.stream.depth();
    return result;
}

int ReadSceneText(SceneX* scene, const std::string& text)
{
    SceneEntry entry(scene);
    return ReadBlockText(&entry, text);
}

std::vector<std::string> TrimmedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline splits at the line feed only, so "  a\r" still needs its return cut to become
        // "a". A line of blanks stays as an empty string, keeping the line count.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start));
    }
    return lines;
}

}  // namespace dmxtest
