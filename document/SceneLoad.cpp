// Scene data loading and cloning by type tag.
#include "document/SceneLoad.h"

#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

// Reads scenes from streams and files, clones single items by type tag and writes records out.
// LoadSceneData and ReadSceneFile share one path: readBlock fills the scene, then the default
// material and style are flagged as built in, a missing one being passed over. LoadSceneData tells
// the user about failures through a watcher, while ReadSceneFile only returns null. A scene either
// of them creates belongs to the caller.
void MarkDefaultItems(SceneX* scene)
{
    if (!scene)
        return;
    if (SceneItem* m = scene->findMaterial("defaultMtl"))
        m->setBuiltIn(true);
    if (SceneItem* s = scene->findObjectStyle("defaultObjXStyle"))
        s->setBuiltIn(true);
}

// Neither loader below calls this, so a caller that needs the map flagged must do so itself.
void FlagBackgroundMap(SceneX* scene)
{
    if (!scene)
        return;
    // The image map class has no background flag yet: the map is only kept.
    if (SceneItem* map = scene->findImageMap("defaultBGImageMap"))
        map->setBuiltIn(true);
}

namespace {

// The path of a stream over a file, else "".
const char* InputPath(SceneStream* stream)
{
    // The cast gives null for a stream that is not over a file, such as one over memory; callers
    // then get "" and never null.
    SceneFileStream* fs = dynamic_cast<SceneFileStream*>(stream);
    return fs && fs->inputPath() ? fs->inputPath() : "";
}

// Shows the scene error text of every command that did not succeed, and says so when the text
// ends inside a block.
class FailureReporter : public SceneReadWatcher {
public:
    explicit FailureReporter(SceneStream* stream) : stream_(stream) {}
    void afterCommand(int result) override
    {
        if (result != kSceneOk)
            ShowSceneError();
    }
    void inputEndedInside(SceneRecord* record, int position) override
    {
        const char* file = InputPath(stream_);
        char text[800];
        // The path is capped at 400 characters to leave room in the buffer for the position and
        // block name behind it. A null record means the cut lies directly in the scene block.
        std::snprintf(text, sizeof text,
                      "Error loading scene data%s%.400s: the scene text is cut at byte %d, inside the block "
                      "<<%s>>. What was read before the cut is kept; what came after it is missing.",
                      file[0] ? " in file " : "", file, position, record ? record->typeTag() : "SceneX");
        ShowMessage(text);
    }

private:
    SceneStream* stream_;
};

}  // namespace

// Clears the stored text once it is copied, so the same error is not shown again by a later call.
// Without a stored error nothing appears.
void ShowSceneError()
{
    char error[kSceneErrorCapacity];
    GetSceneError(error);
    if (!error[0])
        return;
    SetSceneError("");
    ShowMessage(error);
}

// A null scene makes a new one, which is deleted again on failure. A scene passed in is never
// deleted, but the result is null on failure all the same, so the caller must keep its own
// pointer; that scene may then be partly filled.
SceneX* LoadSceneData(SceneStream* stream, SceneX* scene)
{
    bool made = scene == nullptr;
    // Checked before a scene is created, so there is nothing to release on this way out.
    if (stream->commandStackFull()) {
        ShowMessage("Error loading scene data in file:\r  (too deeply nested)");
        return nullptr;
    }
    if (made)
        scene = new SceneX();
    FailureReporter reporter(stream);
    // The scene leaves the stack with its "end" line, or when the input ends.
    if (stream->readBlock(scene, &reporter) != kSceneOk) {
        if (made)
            delete scene;
        // The failing command has been told; a file's name adds which file it was.
        if (InputPath(stream)[0]) {
            char text[600];
            std::snprintf(text, sizeof text, "Error loading scene data in file:\r  %s", InputPath(stream));
            ShowMessage(text);
        }
        return nullptr;
    }
    MarkDefaultItems(scene);
    return scene;
}

// A name already registered in the target returns the item that holds it, whatever its type, and
// nothing is copied. Null means that no clone could be made.
SceneItem* CloneItemByTag(SceneX* target, SceneItem* source, const char* name)
{
    if (!target || !source || !name)
        return nullptr;
    if (RegistryEntry* entry = target->nameRegistry()->find(name))
        return static_cast<SceneItem*>(entry->object);
    const char* tag = source->typeTag();
    if (!tag)
        return nullptr;
    // The target's own globals take over the source's values; no new item is made and the name is
    // not used.
    if (std::strcmp(tag, "AnimGlobals") == 0) {
        AnimGlobals* mine = target->getAnimGlobals();
        if (mine)
            mine->copyFrom(*static_cast<AnimGlobals*>(source));
        return mine;
    }
    const char* use = nullptr;
    // The first letter narrows the choice and the last alternative is a fallback, which the
    // comparison below checks. A tag "ProfileX" would fall to "ProfileT", differ from it and give
    // null.
    switch (tag[0]) {
    case 'A': use = std::strcmp(tag, "AnimTrack") == 0 ? "AnimTrack" : nullptr; break;
    case 'T': use = "TextBlock"; break;
    case 'C': use = "CameraX"; break;
    case 'G':
        if (std::strcmp(tag, "Gradient") == 0)
            return nullptr;
        // The new group gets only the name; nothing of the source is handed to it.
        return new Group(target, name);
    case 'I': use = std::strcmp(tag, "ImageMap") == 0 ? "ImageMap" : "ImageFile"; break;
    case 'L': use = "LightX"; break;
    case 'M': use = "MaterialX"; break;
    case 'O':
        use = std::strcmp(tag, "ObjectX") == 0        ? "ObjectX"
              : std::strcmp(tag, "ObjectXStyle") == 0 ? "ObjectXStyle"
                                                      : "ObjectP";
        break;
    case 'P':
        use = std::strcmp(tag, "ProfileL") == 0   ? "ProfileL"
              : std::strcmp(tag, "ProfileI") == 0 ? "ProfileI"
              : std::strcmp(tag, "ProfileM") == 0 ? "ProfileM"
                                                  : "ProfileT";
        break;
    default: return nullptr;
    }
    if (!use)
        return nullptr;
    // Only a source of the class itself can be copied by that class.
    if (std::strcmp(use, tag) != 0)
        return nullptr;
    const SceneItemClass* cls = FindSceneItemClass(use);
    if (!cls || !cls->namedCopy)
        return nullptr;
    return cls->namedCopy(target, name, source);
}

// Shows no message: a null path, a file that does not open and a failed read all give null, with
// the partly read scene deleted.
SceneX* ReadSceneFile(const char* path)
{
    SceneX* scene = new SceneX();
    SceneFileStream stream(scene);
    if (!path || stream.openInput(path) != 0) {
        delete scene;
        return nullptr;
    }
    if (stream.readBlock(scene) != kSceneOk) {
        delete scene;
        return nullptr;
    }
    MarkDefaultItems(scene);
    return scene;
}

void DeleteScene(SceneX* scene)
{
    delete scene;
}

// The output is committed only after the whole record was written; a failed write returns its own
// error and skips the commit.
int WriteRecordFile(const char* path, SceneRecord* record)
{
    if (!path || !record)
        return -1;
    SceneFileStream stream(record);
    int err = stream.openWholeOutput(path);
    if (err != 0)
        return err;
    err = record->write(&stream);
    return err != 0 ? err : stream.commitOutput();
}

// Opening and committing the stream are left to the caller; -1 means that the stream or the record
// was null, or comes from the write itself.
int WriteRecordToStream(SceneStream* stream, SceneRecord* record)
{
    return stream && record ? record->write(stream) : -1;
}
