// The Open and Save commands and the import of another project's camera and objects.
#include <cstdio>
#include <cstring>

#include "core/BusyCursor.h"
#include "core/FilePath.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/Locator.h"
#include "document/Managers.h"
#include "document/Merge.h"
#include "document/SceneLoad.h"
#include "platform/win/win32.h"
#include "platform/win/win_file_dialogs.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneHandleStream.h"
#include "scene/SceneX.h"
#include "scene/text/TextObjects.h"

namespace {

const char kProjectFilters[] = "Quorvane Project (*.qrp)\0*.qrp\0All files\0*.*\0";
const char kOpenPrompt[] = "Select 3D Dimensiator Scene file or click Cancel to create an Object";

// The open dialog; false when cancelled.
bool AskOpen(char* path, int capacity)
{
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kProjectFilters;
    ofn.nFilterIndex = 1;
    path[0] = 0;
    ofn.lpstrFile = path;
    ofn.nMaxFile = static_cast<DWORD>(capacity);
    ofn.lpstrTitle = kOpenPrompt;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    return GetOpenFileNameA(&ofn) != FALSE && path[0] != 0;
}

} // namespace

int AnswerReplaceForAll(SceneItem*, SceneItem*)
{
    return 18;
}

bool DimenSceneManager::openProject(bool reloadLibraries)
{
    offscreenChecked_ = false;
    char path[FilePath::kCapacity];
    if (!AskOpen(path, sizeof path))
        return false;
    if (scene_)
        writePrefs();
    if (startSession(path, true, true, reloadLibraries) != 0)
        return false;
    std::snprintf(projectPath_, sizeof projectPath_, "%s", path);
    return true;
}

int DimenSceneManager::saveProject(bool alwaysAsk)
{
    char path[FilePath::kCapacity];
    std::snprintf(path, sizeof path, "%s", projectPath_);
    if (alwaysAsk || path[0] == 0) {
        OPENFILENAMEA ofn;
        std::memset(&ofn, 0, sizeof ofn);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = "Quorvane Project (*.qrp)\0*.qrp\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = path;
        ofn.nMaxFile = sizeof path;
        ofn.lpstrTitle = "Save 3D Dimensiator Project";
        ofn.lpstrDefExt = "qrp";
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        if (!GetSaveFileNameA(&ofn) || path[0] == 0)
            return -1;
    }
    FilePath chosen(path);
    File file(chosen);
    int err = file.openWrite();
    if (err != 0)
        return err;
    int result = writeProject(&file);
    file.close();
    if (result == 0)
        std::snprintf(projectPath_, sizeof projectPath_, "%s", path);
    return result;
}

bool DimenSceneManager::importProjectData()
{
    char path[FilePath::kCapacity];
    if (!AskOpen(path, sizeof path))
        return false;
    FilePath chosen(path);
    File file(chosen);
    if (file.openRead() != 0)
        return false;
    int answer = AlertDialogStandIn();
    bool camera = answer == 1 || answer == 3;
    bool objects = answer == 1 || answer == 2;
    return importProjectFile(&file, camera, objects) == 0;
}

int DimenSceneManager::AlertDialogStandIn()
{
    // "Both" (1), "Objects" (2), "Camera" (3), answered by the scripted user.
    int r = MessageBoxA(nullptr, "Would you like to import the Camera data, Object data, or both?", "",
                        MB_YESNOCANCEL);
    return r == IDYES ? 1 : r == IDNO ? 2 : 3;
}

int DimenSceneManager::importProjectFile(File* file, bool importCamera, bool importObjects)
{
    if (!scene_ || !file)
        return -1;
    SceneX* temp = new SceneX();
    int result = 0;
    {
        SceneFileStream stream(temp);
        if (stream.attachInput(file) == 0) {
            // The project's settings lines are passed over up to its scene block.
            char token[kSceneTokenBufferSize];
            bool found = false;
            while (!found && stream.readToken(token, sizeof token) == 0)
                if (std::strcmp(token, "begin") == 0 && stream.readToken(token, sizeof token) == 0 &&
                    std::strcmp(token, "SceneX") == 0)
                    found = true;
            int depth = stream.depth();
            if (found && stream.pushCommandStack(temp) == 0) {
                BusyCursor cursor(true);
                int count = 0;
                while (stream.depth() > depth && stream.hasInput()) {
                    if (count++ % 10 == 0)
                        cursor.step(1);
                    result = stream.processNextCommand();
                    if (result == -3)
                        break;
                }
            }
            while (stream.depth() > depth)
                stream.popCommandStack();
        }
    }
    file->close();
    SetMacOriginFile(false);
    PrepareSceneForMerge(temp, scene_);
    if (temp->getAnimGlobals())
        temp->getAnimGlobals()->setModified(false);
    if (importCamera)
        for (int i = 0; i < temp->cameraCount(); ++i)
            CopyItemToScene(scene_, temp->camera(i), 0);
    if (importObjects) {
        for (int i = 0; i < temp->textBlockCount(); ++i)
            CopyItemToScene(scene_, temp->textBlock(i), 2);
        for (int i = 0; i < temp->objectCount(); ++i)
            CopyItemToScene(scene_, temp->object(i), 2);
    }
    delete temp;
    if (!silent_)
        ResolveSceneImageFiles(scene_, &LocateMissingImage, true);
    RebuildAllTextObjects(scene_, 1);
    return result == -3 ? 0 : result;
}

int DimenSceneManager::readFromMemoryMerging(PF_Handle first, PF_Handle second, bool askForImages)
{
    readingPrefs_ = false;
    offscreenChecked_ = false;
    if (first)
        readFromMemory(first, true, 0, askForImages);
    else
        clearSceneContents();
    if (scene_ && second) {
        SceneX* temp = new SceneX();
        int result = 0;
        {
            SceneHandleStream stream(temp);
            stream.attachInput(second, 0);
            int depth = stream.depth();
            stream.pushCommandStack(temp);
            while (stream.depth() > depth && stream.hasInput()) {
                result = stream.processNextCommand();
                if (result != 0)
                    break;
            }
            while (stream.depth() > depth)
                stream.popCommandStack();
        }
        if (result != 0 && result != -3) {
            char error[kSceneErrorCapacity];
            GetSceneError(error);
            if (error[0] && !silent_)
                ShowMessage(error);
            delete temp;
            return result;
        }
        MergeScene(scene_, temp, &AnswerReplaceForAll);
        scene_->setName(temp->name());
        DocumentContext* c = CurrentDocument();
        if (c && c->objectManager)
            c->objectManager->updateCurrentObject();
        delete temp;
    }
    SetMacOriginFile(false);
    ensureSceneDefaults();
    scene_->undoRing()->clearAll();
    return 0;
}
