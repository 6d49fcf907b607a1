// The scene manager's background media and camera toggle.
#include <cstring>
#include <memory>
#include <new>

#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "images/ImageCache.h"
#include "materials/Camera.h"
#include "materials/ImageMap.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

namespace {

const char kBackgroundMapName[] = "defaultBGImageMap";

}  // namespace

SceneItem* DimenSceneManager::backgroundImageMap()
{
    return scene_ ? scene_->findImageMap(kBackgroundMapName) : nullptr;
}

void DimenSceneManager::setBackgroundMedia(const char* fileName, qrBitmap* thumbnail)
{
    // The thumbnail is the manager's from here on: the new map's image file keeps a copy of it, and
    // it is deleted on every path.
    std::unique_ptr<qrBitmap> owned(thumbnail);
    if (!scene_)
        return;
    if (SceneItem* old = backgroundImageMap()) {
        old->setBuiltIn(false);
        SceneItem* file = old->imageFileItem();
        // Image maps and files leave the scene through their classes' deleters.
        DeleteSceneItem(old);
        if (file)
            DeleteSceneItem(file);
    }
    if (!fileName)
        return;
    ImageMap* map = new (std::nothrow) ImageMap(scene_, kBackgroundMapName);
    if (!map)
        ThrowOutOfMemory();
    // Kept through clean-ups; the image map class has no background flag of
    // its own yet, so keeping it is all that marks it.
    map->setBuiltIn(true);
    map->setFileName(fileName);
    map->setThumbnail(owned.get(), true);
    map->setStartTime(0);
    map->setHoldFirstFrame(true);
    map->setHoldLastFrame(true);
    map->setLoop(false);
}

const char* DimenSceneManager::backgroundMediaFile()
{
    ImageMap* map = static_cast<ImageMap*>(backgroundImageMap());
    FilePath* path = map ? map->fileName() : nullptr;
    return path ? path->cStr() : nullptr;
}

qrBitmap* DimenSceneManager::backgroundMediaThumbnail()
{
    ImageMap* map = static_cast<ImageMap*>(backgroundImageMap());
    return map ? map->thumbnail() : nullptr;
}

void DimenSceneManager::flagBackgroundMap()
{
    if (SceneItem* map = backgroundImageMap())
        map->setBuiltIn(true);
}

void DimenSceneManager::refreshBackgroundMedia(bool reread)
{
    ImageMap* map = static_cast<ImageMap*>(backgroundImageMap());
    const char* file = backgroundMediaFile();
    if (!map || !file || !*file)
        return;
    map->setBuiltIn(true);
    if (reread)
        FindOrLoadCachedImage(file, map, 0.0, true);
    FindOrLoadCachedImage(file, map, 0.0, false);
}

void DimenSceneManager::enterToggledCamera(Camera* camera)
{
    if (!camera)
        return;
    camera->saveState(&savedCameraState_, true);
    if (toggledCameraStateValid_)
        camera->restoreState(toggledCameraState_, true);
    else
        toggledCameraStateValid_ = true;
}

void DimenSceneManager::leaveToggledCamera(Camera* camera)
{
    if (!camera || !toggledCameraStateValid_)
        return;
    camera->saveState(&toggledCameraState_, true);
    camera->restoreState(savedCameraState_, true);
}

void DimenSceneManager::restoreToggledCamera(Camera* camera)
{
    if (camera)
        camera->restoreState(toggledCameraState_, true);
}

void DimenSceneManager::saveToggledCamera(Camera* camera)
{
    if (camera)
        camera->saveState(&toggledCameraState_, true);
}
