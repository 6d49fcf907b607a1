/*
 * Moves scene text between strings and scene objects by way of temporary files, because the stream
 * class used here is opened on a path. Reading stores the text in a file and runs its commands
 * with a Reader as the root record; the Reader registers one keyword, begin, and passes control to
 * the scene from there. Writing lets a record print its block to a file and returns what the file
 * then holds.
 */
#include "Support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/Registry.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

namespace mattest {

namespace {

class Reader : public SceneRecord {
public:
    explicit Reader(SceneX* target) : scene(target) { registerKeyword("begin", Begin); }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "MaterialsTestDocument"; }

    // Accepts the tag SceneX alone and pushes the target scene, so the commands that follow go to
    // the scene.
    static int Begin(SceneStream* stream, SceneRecord* record)
    {
        char tag[256];
        if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "SceneX") != 0)
            return -1;
        return stream->pushCommandStack(static_cast<Reader*>(record)->scene);
    }

    SceneX* scene;
};

}  // namespace

std::string TempPath(const char* stem)
{
    static int counter = 0;
    const char* dir = std::getenv("TMPDIR");
    std::ostringstream path;
    path << (dir && *dir ? dir : "/tmp") << "/dmx_materials_" << getpid() << "_" << ++counter << "_"
         << stem;
    return path.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int ReadSceneText(SceneX* scene, const std::string& text)
{
    std::string path = TempPath("read.txt");
    WriteFileText(path, text);
    Reader reader(scene);
    int result = 0;
    {
        SceneFileStream stream(&reader);
        if (stream.openInput(path.c_str()) != 0) {
            unlink(path.c_str());
            return -100;
        }
        while (stream.hasInput()) {
            result = stream.processNextCommand();
            // A result of -3 ends the loop as a success and becomes 0; another nonzero result is
            // returned as it is.
            if (result == -3) {
                result = 0;
                break;
            }
            if (result != 0)
                break;
        }
    }
    unlink(path.c_str());
    return result;
}

std::string WriteRecordText(SceneRecord* record)
{
    std::string path = TempPath("write.txt");
    {
        // The inner block destroys the stream before the file is read back.
        SceneFileStream stream(record);
        if (stream.openOutput(path.c_str()) != 0)
            return "<cannot open>";
        record->writeBlock(&stream);
    }
    std::string text = ReadFileText(path);
    unlink(path.c_str());
    return text;
}

std::string WriteSceneText(SceneX* scene)
{
    // The flag is forced on for this text and then restored, so the scene keeps its own setting.
    bool all = scene->writeAll();
    scene->setWriteAll(true);
    std::string text = WriteRecordText(scene);
    scene->setWriteAll(all);
    return text;
}

}  // namespace mattest
