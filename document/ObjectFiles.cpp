// Object files: export through a reduced copy of the current scene, import
// through a scratch scene merged with renaming.
#include "document/ObjectFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/BusyCursor.h"
#include "core/File.h"
#include "core/FilePath.h"
#include "core/WholeFile.h"
#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/Locator.h"
#include "document/ObjectManager.h"
#include "document/SceneLoad.h"
#include "document/SceneMerge.h"
#include "objects/SceneObject.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneRecord.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

// The text block of a text object, or null.
SceneItem* TextBlockOf(SceneItem* object)
{
    if (!isTextObject(object))
        return nullptr;
    SceneItem* face = object->profileItem();
    return face ? face->textBlockItem() : nullptr;
}

bool Contains(const SceneItemList& list, SceneItem* item)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i) == item)
            return true;
    return false;
}

// Steps the busy cursor every tenth command and shows each command's error
// or warning text.
class ObjectFileWatcher : public SceneReadWatcher {
public:
    ObjectFileWatcher() : cursor_(true) {}
    void beforeCommand(int number) override
    {
        if (number % 10 == 0)
            cursor_.step(1);
    }
    void afterCommand(int) override { ShowSceneError(); }

private:
    BusyCursor cursor_;
};

// A copied object brings its own copy of its face profile, under a free variant of the name when
// the merge had already brought the namesake. Once that namesake is left unused, it goes, and the
// copy (and likewise the style) takes the name its source has, so that a file's items keep their
// names on the way out and take the names the merge gave them on the way in. Items the scene had
// before the merge (those listed in before) always stay.
void KeepSourceNames(SceneX* scene, SceneItem* source, SceneItem* copy, const std::vector<SceneItem*>& before)
{
    if (!source || !copy)
        return;
    const std::pair<SceneItem*, SceneItem*> parts[] = {{source->profileItem(), copy->profileItem()},
                                                       {source->styleItem(), copy->styleItem()}};
    for (const auto& part : parts) {
        if (!part.first || !part.second || std::strcmp(part.first->name(), part.second->name()) == 0)
            continue;
        SceneItem* namesake = scene->findItem(part.first->name());
        if (namesake && (std::find(before.begin(), before.end(), namesake) != before.end() ||
                         scene->isItemUsed(namesake) || !scene->deleteItem(namesake)))
            continue;
        part.second->setName(part.first->name());
    }
}

// The scene's profiles and object styles.
std::vector<SceneItem*> ProfilesAndStyles(SceneX* scene)
{
    std::vector<SceneItem*> items;
    for (int i = 0; i < scene->profileCount(); ++i)
        items.push_back(scene->profile(i));
    for (int i = 0; i < scene->objectStyleCount(); ++i)
        items.push_back(scene->objectStyle(i));
    return items;
}

// Writes the collected file whole: 0, or -1 after telling the file and the reason.
int CommitOrTell(WholeFile& file)
{
    if (file.commit() == 0)
        return 0;
    ShowMessage(file.error().c_str());
    return -1;
}

}  // namespace

int ExportObjectFile(const char* path, SceneItemList objects, bool)
{
    BusyCursor cursor(true);
    WholeFile file(path);
    if (file.openWrite() != 0)
        return -1;
    if (objects.count() == 0)
        return CommitOrTell(file);
    SceneX* source = objects.item(0)->owner();

    // Text characters travel as whole text blocks.
    SceneItemList blocks;
    for (int i = objects.count() - 1; i >= 0; --i) {
        SceneItem* block = TextBlockOf(objects.item(i));
        if (!block)
            continue;
        objects.removeRange(i, 1, false);
        if (!Contains(blocks, block))
            blocks.append(block);
    }
    for (int b = 0; b < blocks.count(); ++b)
        for (int i = 0; i < source->objectCount(); ++i)
            if (TextBlockOf(source->object(i)) == blocks.item(b))
                objects.append(source->object(i));

    DocumentContext* context = CurrentDocument();
    SceneRecord* root = context && context->sceneManager ? static_cast<SceneRecord*>(context->sceneManager)
                                                         : static_cast<SceneRecord*>(source);
    int result;
    {
        SceneFileStream stream(root);
        if (stream.attachOutput(&file) != 0)
            return -1;
        std::unique_ptr<SceneX> scratch(new SceneX("object file"));
        MergeScene(scratch.get(), source, nullptr, nullptr, false);
        // The copies carry the source objects' names.
        SceneItemList keep;
        for (int i = 0; i < objects.count(); ++i)
            if (SceneNode* copy = scratch->findObject(objects.item(i)->name()))
                keep.append(copy);
        scratch->deleteObjectsExcept(keep);
        for (int i = 0; i < objects.count(); ++i)
            KeepSourceNames(scratch.get(), objects.item(i), scratch->findObject(objects.item(i)->name()), {});
        EnsureSceneDefaults(scratch.get());
        result = scratch->writeSavedItems(&stream);
    }
    return result != 0 ? result : CommitOrTell(file);
}

int ImportObjectFile(const char* path, SceneNode* parent, SceneItemList& newObjects)
{
    // The scene the parent belongs to (the current scene, or a scratch scene of a replacement).
    SceneX* current = parent ? parent->owner() : nullptr;
    if (!current)
        return -1;
    std::unique_ptr<SceneX> scratch(new SceneX("object file"));
    FilePath filePath(path);
    File file(filePath);
    if (file.openRead() != 0)
        return -1;
    int result;
    {
        SceneFileStream stream(scratch.get());
        if (stream.attachInput(&file) != 0)
            return -1;
        ObjectFileWatcher watcher;
        result = stream.readBlock(scratch.get(), &watcher);
    }
    file.close();
    if (result != kSceneOk)
        return result;

    ResolveSceneImageFiles(scratch.get(), &LocateMissingImage, true);
    int first = current->objectCount();
    const std::vector<SceneItem*> before = ProfilesAndStyles(current);
    MergeScene(current, scratch.get(), &MergeAlwaysRename, nullptr, false);
    NameRef parentRef(current->nameRegistry(), parent->name(), nullptr);
    for (int i = first; i < current->objectCount(); ++i) {
        SceneNode* node = current->object(i);
        // A clash renamed the file's object in the scratch scene as well.
        KeepSourceNames(current, scratch->findObject(node->name()), node, before);
        newObjects.append(node);
        if (node->acceptsParentRef(parentRef))
            node->setParentRef(parentRef);
        if (node->kind() != kItemObject)
            continue;
        SceneObject* object = static_cast<SceneObject*>(node);
        PolyMesh* mesh = object->mesh(1, nullptr);
        bool normals = mesh && mesh->normalCount() > 0;
        object->setHardShadingAngle(normals ? -1.0 : DefaultHardShadingAngle(), true);
    }
    scratch.reset();
    DocumentContext* context = CurrentDocument();
    if (context && context->objectManager)
        context->objectManager->rebuildAllTextObjects(0);
    return 0;
}
