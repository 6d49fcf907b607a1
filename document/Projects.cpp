// The Open and Save commands and the import of another project's camera and objects
// with their tracks.
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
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
#include "toolkit/Alerts.h"
#include "toolkit/qrFileDialog.h"

namespace {

// Moves projects between disk or memory and the manager's current scene, scene_. Opening passes
// the chosen path to startSession and saving to writeProjectFile; projectPath_ takes the path here
// only after success. The imports read into a temporary SceneX first, bring the wanted items into
// scene_ by copy or merge, then delete the temporary scene. Text objects and timeline lanes are
// rebuilt once the imported items are in place.
const char kOpenPrompt[] = "Select 3D Dimensiator Scene file or click Cancel to create an Object";
// The open dialog's file types: "Quorvane Project (*.qrp)" and "All files".
const int kProjectTypes[] = {10, 25};

// The toolkit's open dialog for a project; false when cancelled.
bool AskOpen(char* path, int capacity)
{
    qrFileDialog dialog;
    if (!dialog.openFile(2, kProjectTypes, kOpenPrompt) || !dialog.path()[0])
        return false;
    std::snprintf(path, static_cast<size_t>(capacity), "%s", dialog.path());
    return true;
}

// Only track 0 is looked at, so a camera track counts only while it stands first in the scene's
// track list.
AnimTrack* FirstCameraTrack(SceneX* scene)
{
    AnimTrack* first = scene->trackCount() > 0 ? static_cast<AnimTrack*>(scene->track(0)) : nullptr;
    return first && first->trackType() == AnimTrack::CameraTrack ? first : nullptr;
}

// The scene's camera track goes, with its lane when the timeline shows it.
void DeleteCameraTrack(SceneX* scene, DimenTrackManager* tracks)
{
    AnimTrack* first = FirstCameraTrack(scene);
    if (!first)
        return;
    // Lane 0 is used only when it shows this very track; otherwise deleteTracks would take away
    // the lane of another track.
    TimelineLane* lane = tracks ? tracks->track(0) : nullptr;
    if (lane && lane->track() == first)
        tracks->deleteTracks(lane, true, false);
    else
        scene->deleteItem(first);
}

// A "Camera Track" of the scene's first camera, made the first track, taking
// the imported track's contents.
void ImportCameraTrack(SceneX* scene, DimenTrackManager* tracks, AnimTrack* imported)
{
    SceneItemList cameras(0, 1);
    if (scene->cameraCount() > 0)
        cameras.append(scene->camera(0));
    AnimTrack* made = nullptr;
    if (tracks) {
        tracks->addTrack("Camera Track", cameras, AnimTrack::CameraTrack, true, true, true, false);
        // The new track is found again by its place at the front of the list; null here means no
        // camera track stands there.
        made = FirstCameraTrack(scene);
    } else {
        made = static_cast<AnimTrack*>(CopyItemToScene(scene, imported, 2));
        if (made) {
            // Removing and inserting again only changes the place of the copy in the track list;
            // no second copy is made.
            scene->removeItem(made, kItemTrack);
            scene->insertItem(made, kItemTrack, -1);
        }
    }
    // The contents are copied over the new track, so the imported one stays with its temporary
    // scene and goes with it.
    if (made)
        *made = *imported;
}

}  // namespace

// Gives the same answer whatever the two items are, so the merge in readFromMemoryMerging gets its
// reply without a question to the user.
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
    // Written after the dialog, so that Cancel leaves the preferences alone, and before
    // startSession, while the earlier scene is still the current one.
    if (scene_)
        writePrefs();
    if (startSession(path, true, true, reloadLibraries) != 0)
        return false;
    std::snprintf(projectPath_, sizeof projectPath_, "%s", path);
    return true;
}

// Returns -1 when the dialog is cancelled, else the result of writeProjectFile. A failed write
// leaves projectPath_ alone, so the next plain save still goes to the earlier file.
int DimenSceneManager::saveProject(bool alwaysAsk)
{
    char path[FilePath::kCapacity];
    // The dialog uses this buffer for both input and output, so a known path appears as the
    // suggested file name.
    std::snprintf(path, sizeof path, "%s", projectPath_);
    if (alwaysAsk || path[0] == 0) {
        OPENFILENAMEA ofn;
        std::memset(&ofn, 0, sizeof ofn);
        ofn.lStructSize = sizeof ofn;
        // The filter is a list of pairs that must end with two null characters; the literal's own
        // terminator is the second.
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
    std::string error;
    int result = writeProjectFile(FilePath(path), &error);
    // silent_ holds back only the message; the result still reaches the caller.
    if (!error.empty() && !silent_)
        ShowMessage(error.c_str());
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
    int answer = AlertDialog(nullptr, "Would you like to import the Camera data, Object data, or both?", "Both",
                             "Objects", "Camera", 0, "");
    if (answer < 1 || answer > 3)
        return false;
    // The answer is the button's number: 1 Both, 2 Objects, 3 Camera. So 3 gives camera true and
    // objects false.
    bool camera = answer == 1 || answer == 3;
    bool objects = answer == 1 || answer == 2;
    return importProjectFile(&file, camera, objects) == kSceneOk;
}

// Expects a file already open for reading, and closes it after the read. A read failure does not
// stop the import: what was read is still brought in, and the read's result is returned at the
// end.
int DimenSceneManager::importProjectFile(File* file, bool importCamera, bool importObjects)
{
    if (!scene_ || !file)
        return -1;
    SceneX* temp = new SceneX();
    int result = kSceneOk;
    {
        // The inner block ends the stream before the file is closed and the temporary scene
        // deleted, since the stream uses both.
        SceneFileStream stream(temp);
        if (stream.attachInput(file) == 0) {
            // The project's settings lines are passed over up to its scene block.
            char token[kSceneTokenBufferSize];
            bool found = false;
            // Stops just behind "begin SceneX", where readDocumentBlock takes over. A "begin" with
            // another name uses up that name and the search goes on.
            while (!found && stream.readToken(token, sizeof token) == kSceneOk)
                if (std::strcmp(token, "begin") == 0 && stream.readToken(token, sizeof token) == kSceneOk &&
                    std::strcmp(token, "SceneX") == 0)
                    found = true;
            if (found)
                result = readDocumentBlock(&stream, temp, kReadBusyCursor | kReadOnAfterFailure);
        }
    }
    file->close();
    SetMacOriginFile(false);
    PrepareSceneForMerge(temp, scene_);
    if (temp->getAnimGlobals())
        temp->getAnimGlobals()->setModified(false);
    DimenTrackManager* tracks = CurrentTrackManager(scene_);
    if (importCamera) {
        // The old camera track goes first, so that the imported one can stand at the front. The
        // cameras are copied before the track because ImportCameraTrack ties it to the scene's
        // first camera.
        DeleteCameraTrack(scene_, tracks);
        for (int i = 0; i < temp->cameraCount(); ++i)
            CopyItemToScene(scene_, temp->camera(i), 0);
        if (AnimTrack* imported = FirstCameraTrack(temp))
            ImportCameraTrack(scene_, tracks, imported);
    } else if (AnimTrack* unwanted = FirstCameraTrack(temp)) {
        temp->deleteItem(unwanted);
    }
    if (importObjects) {
        // Text blocks go before objects and objects before tracks, so that what an item refers to
        // is already in the scene when it arrives.
        for (int i = 0; i < temp->textBlockCount(); ++i)
            CopyItemToScene(scene_, temp->textBlock(i), 2);
        for (int i = 0; i < temp->objectCount(); ++i)
            CopyItemToScene(scene_, temp->object(i), 2);
        // Camera tracks are passed over here; the camera import above deals with them.
        for (int i = 0; i < temp->trackCount(); ++i)
            if (static_cast<AnimTrack*>(temp->track(i))->trackType() != AnimTrack::CameraTrack)
                CopyItemToScene(scene_, temp->track(i), 2);
    }
    delete temp;
    if (!silent_)
        ResolveSceneImageFiles(scene_, &LocateMissingImage, true);
    if (tracks)
        tracks->rebuildAfterSceneChange(false);
    rebuildTextAfterRead();
    // Checked after the text rebuild, so objects made from text blocks count too. A scene that
    // already has a track gets no default one.
    if (tracks && scene_->objectCount() > 0 && scene_->trackCount() == 0)
        tracks->createDefaultObjectTrack();
    return result;
}

// The rebuild gathers its complaints in one string, so the user sees a single message for all
// blocks.
void DimenSceneManager::rebuildTextAfterRead()
{
    std::string missing;
    RebuildAllTextObjects(scene_, 1, &missing);
    if (!missing.empty())
        ShowMessage(missing.c_str());
}

// The first handle supplies the base scene, or without one the scene is emptied; the second is
// then merged over it. When the second cannot be read, its result is returned before the merge, so
// scene_ keeps what the first step left.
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
        int result = kSceneOk;
        {
            SceneHandleStream stream(temp);
            stream.attachInput(second, 0);
            result = stream.readBlock(temp);
        }
        if (result != kSceneOk) {
            char error[kSceneErrorCapacity];
            GetSceneError(error);
            if (error[0] && !silent_)
                ShowMessage(error);
            delete temp;
            return result;
        }
        MergeScene(scene_, temp, &AnswerReplaceForAll);
        scene_->setName(temp->name());
        // The merge may have replaced the current object, so the object manager looks it up anew.
        DocumentContext* c = CurrentDocument();
        if (c && c->objectManager)
            c->objectManager->updateCurrentObject();
        delete temp;
    }
    SetMacOriginFile(false);
    ensureSceneDefaults();
    // Undo steps recorded so far belong to the contents before this read.
    scene_->undoRing()->clearAll();
    return 0;
}
