// Reading and writing the library files of the material and object style
// managers.
#include "document/SwatchLibraryManager.h"

#include <cstring>
#include <new>

#include "core/File.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/DocumentTexts.h"
#include "document/SceneLoad.h"
#include "document/SceneMerge.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

// Shows each command's scene error text (not while the document is silent).
class LibraryReadWatcher : public SceneReadWatcher {
public:
    // Clearing the text first means that whatever afterCommand shows was set during this command
    // and not left over from an earlier one.
    void beforeCommand(int) override { SetSceneError(""); }
    void afterCommand(int) override
    {
        DocumentContext* c = CurrentDocument();
        // Only a scene manager that reports itself silent holds the text back; with no document or
        // no manager it is still shown.
        if (!c || !c->sceneManager || !c->sceneManager->isSilent())
            ShowSceneError();
    }
};

}  // namespace

// An answer of 0 means not asked yet. The first clash shows the dialog and stores the choice in
// remembered, so later clashes sharing that object reuse it without asking.
int AskClashOnce(RememberedClashAnswer* remembered, int text)
{
    if (remembered->answer == 0) {
        const char* message = DocumentText(text);
        int button = AlertDialog(nullptr, message ? message : "", "Replace old", "Rename new", "Ignore new", 0,
                                 nullptr);
        // Button 1 replaces and 2 renames; every other result counts as ignore.
        remembered->answer = button == 1 ? MergeReplace : button == 2 ? MergeRename : MergeIgnore;
    }
    return remembered->answer;
}

int SwatchLibraryCore::readLibraryFile(File* file, SceneX* libraryScene, SceneRecord* manager)
{
    SceneFileStream stream(libraryScene);
    if (stream.attachInput(file) != 0)
        return kSceneBad;
    LibraryReadWatcher watcher;
    return stream.readBlock(manager, &watcher);
}

void WriteLibrarySwatchBlock(SceneStream* stream, DimenSwatch* swatch)
{
    stream->formatLine("begin %s\n", swatch->typeTag());
    stream->writeLine();
    // A failed push does not stop the block from being written, but the pop below must then be
    // skipped to keep the command stack balanced.
    const bool pushed = stream->pushCommandStack(swatch) == kSceneOk;
    swatch->write(stream);
    SceneRecord::writeQuotedLine(stream, "Name", swatch->name());
    if (pushed)
        stream->popCommandStack();
    stream->formatLine("end %s\n", swatch->typeTag());
    stream->writeLine();
}

// Accepts two blocks: "SceneX" loads straight into libraryScene, while swatchTag makes a swatch
// with its own scratch scene and pushes it to receive the commands that follow. Other tags set an
// error text and fail.
int SwatchLibraryCore::readLibraryBegin(SceneStream* stream, SceneX* libraryScene, const char* swatchTag,
                                        DimenSwatch* (*make)(SceneX*), std::vector<ReadSwatch>* made)
{
    char tag[257];
    if (stream->readToken(tag, sizeof tag) != kSceneOk)
        return kSceneBad;
    if (std::strcmp(tag, "SceneX") == 0)
        return LoadSceneData(stream, libraryScene) ? kSceneOk : kSceneBad;
    if (std::strcmp(tag, swatchTag) != 0) {
        FormatSceneError("Unknown block \"%.200s\" in the library file.", tag);
        return kSceneBad;
    }
    // Tested before anything is allocated, so a full stack adds no entry to made.
    if (stream->commandStackFull())
        return kSceneBad;
    SceneX* scratch = new (std::nothrow) SceneX();
    if (!scratch)
        ThrowOutOfMemory();
    DimenSwatch* swatch = nullptr;
    try {
        swatch = make(scratch);
        // From here the list holds both pointers. If make or push_back throws, the handler frees
        // them instead, the swatch before the scene it was made with.
        made->push_back(ReadSwatch{swatch, scratch});
    } catch (...) {
        delete swatch;
        delete scratch;
        throw;
    }
    return stream->pushCommandStack(swatch);
}

// The unnamed style pointer only selects the overload; its value is not used.
SceneItem* FirstLibraryItem(SceneX* scene, DimenMaterialStyle*)
{
    return scene && scene->materialCount() > 0 ? scene->material(0) : nullptr;
}

SceneItem* FirstLibraryItem(SceneX* scene, DimenLightStyle*)
{
    return scene && scene->lightCount() > 0 ? scene->light(0) : nullptr;
}

SceneItem* FirstLibraryItem(SceneX* scene, DimenObjectStyle*)
{
    return scene && scene->objectStyleCount() > 0 ? scene->objectStyle(0) : nullptr;
}

int SwatchLibraryCore::writeLibraryFile(File* file, const char* sceneName, const std::vector<SceneItem*>& items,
                                        SceneRecord* manager, SceneX** libraryScene)
{
    if (!file)
        return -1;
    SceneX* scene = new (std::nothrow) SceneX(sceneName);
    if (!scene)
        ThrowOutOfMemory();
    // The old scene is freed only once the new one exists. The caller's slot then points to the
    // new scene during the write and is null again on return or rethrow.
    delete *libraryScene;
    *libraryScene = scene;
    int result = -1;
    try {
        for (SceneItem* item : items)
            CopyItemToScene(scene, item, 1);
        scene->setWriteAll(true);
        // Declared inside the try block so that the stream is destroyed before the scene it refers
        // to.
        SceneFileStream stream(scene);
        if (stream.attachOutput(file) == 0)
            result = manager->write(&stream) == 0 ? 0 : -1;
    } catch (...) {
        *libraryScene = nullptr;
        delete scene;
        throw;
    }
    *libraryScene = nullptr;
    delete scene;
    return result;
}
