// Starting, loading and saving documents.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/BusyCursor.h"
#include "core/FilePath.h"
#include "core/UserFolders.h"
#include "core/WholeFile.h"
#include "core/errors.h"
#include "document/DocumentEditorLink.h"
#include "document/DimenEditorPrefs.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "document/Locator.h"
#include "document/Managers.h"
#include "document/NewScene.h"
#include "document/SceneLoad.h"
#include "render/DimenRenderView.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneHandleStream.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

namespace {

// A missing document and a document without preferences both come back as null, so callers need to
// test only the returned pointer.
DimenEditorPrefs* PrefsOrNull()
{
    DocumentContext* c = CurrentDocument();
    return c ? c->prefs : nullptr;
}

// Objects, tracks and text blocks are left out of (or back in) the writing.
void SetItemsSaved(SceneX* scene, bool saved)
{
    // These marks stay on the scene after a write, so a caller that passes false must pass true
    // once its write is over, or the next write leaves the same items out too.
    scene->setObjectsSavedAndMarked(saved);
    scene->setTracksSavedAndMarked(saved);
    scene->setTextBlocksSavedAndMarked(saved);
}

}  // namespace

// The buffer is filled and terminated even when the answer is false, in which case it holds an
// empty string. The answer reflects the path that was found, not whether it fitted: a path longer
// than the capacity is cut, so callers pass FilePath::kCapacity bytes.
bool DimenSceneManager::StartupFilePath(char* out, int capacity)
{
    FilePath path;
    GetPluginFolder(path, kStartupFileName);
    std::snprintf(out, static_cast<size_t>(capacity), "%s", path.cStr());
    return !path.isEmpty();
}

bool DimenSceneManager::PrefsFilePath(char* out, int capacity)
{
    FilePath path;
    GetAppDataQuorvaneFolder(path, kPrefsFileName);
    std::snprintf(out, static_cast<size_t>(capacity), "%s", path.cStr());
    return !path.isEmpty();
}

// While the count is 0 the name is plain and the count stays 0. After that the count is raised
// before it is used: a count of 1 gives "Untitled 2" and leaves 2, so each further call uses up a
// number.
void DimenSceneManager::nameNewScene(char* name, int capacity)
{
    if (untitledCount_ == 0)
        std::snprintf(name, static_cast<size_t>(capacity), "Untitled");
    else
        std::snprintf(name, static_cast<size_t>(capacity), "Untitled %d", ++untitledCount_);
}

// The name must not point into the current scene, because that scene is deleted before the name is
// used. Both scene pointers are null while their replacements are built, so nothing reached during
// construction can follow a pointer to a deleted scene.
void DimenSceneManager::makeDefaultDocument(const char* name)
{
    delete scene_;
    scene_ = nullptr;
    scene_ = NewDefaultScene(name, 1);
    delete lightBinScene_;
    lightBinScene_ = nullptr;
    lightBinScene_ = new SceneX(kLightBinSceneName);
}

namespace {

// Follows the commands of a document read: steps the busy cursor before every
// tenth command (the first included) and shows each command's scene error text.
class DocumentReadWatcher : public SceneReadWatcher {
public:
    DocumentReadWatcher(int flags, bool silent)
        : cursor_((flags & DimenSceneManager::kReadBusyCursor) != 0), flags_(flags), silent_(silent)
    {
    }
    void beforeCommand(int number) override
    {
        if ((flags_ & DimenSceneManager::kReadBusyCursor) && number % 10 == 0)
            cursor_.step(1);
    }
    void afterCommand(int) override
    {
        if ((flags_ & DimenSceneManager::kReadShowErrors) && !silent_)
            ShowSceneError();
    }
    // Neither readSceneFile nor readFromMemory passes kReadOnAfterFailure, so for their reads this
    // answers false.
    bool readsOnAfterFailure() const override { return (flags_ & DimenSceneManager::kReadOnAfterFailure) != 0; }

private:
    BusyCursor cursor_;
    int flags_;
    bool silent_;
};

}  // namespace

int DimenSceneManager::readDocumentBlock(SceneStream* stream, SceneRecord* record, int flags)
{
    // The watcher lives exactly as long as the read, and its busy cursor with it. The manager's
    // silent_ is copied here, so a change during the read does not affect the error display.
    DocumentReadWatcher watcher(flags, silent_);
    return stream->readBlock(record, &watcher);
}

// With freshScene the scene and the light bin scene are replaced first; without it the file is
// read on top of the scene already there. The stream writes into scene_, while intoManager decides
// whether the manager or the scene itself receives the commands.
int DimenSceneManager::readSceneFile(File* file, bool resolveImages, bool intoManager, bool limitDiscovery,
                                     bool freshScene)
{
    if (freshScene) {
        if (scene_)
            closeScene(true);
        scene_ = new SceneX();
        delete lightBinScene_;
        lightBinScene_ = new SceneX(kLightBinSceneName);
    }
    if (!scene_)
        ensureSceneDefaults();
    int result = kSceneOk;
    {
        // The inner block ends the stream before the file is closed below it.
        SceneFileStream stream(scene_);
        if (stream.attachInput(file) != 0)
            return kSceneBad;
        SceneRecord* reader = intoManager ? static_cast<SceneRecord*>(this) : scene_;
        result = readDocumentBlock(&stream, reader, kReadBusyCursor | kReadShowErrors);
    }
    file->close();
    SetMacOriginFile(false);
    // Views read with a project or preferences file reach the render page's menu.
    EditorLink().refillRenderPageViews();
    // A failing command ends the read at once: the scene is discarded by the
    // caller, so it is neither completed nor searched for its image files.
    if (result != kSceneOk)
        return result;
    ensureSceneDefaults();
    if (resolveImages && !silent_)
        ResolveSceneImageFiles(scene_, &LocateMissingImage, true);
    // With limitDiscovery, swatches are searched for only if swatchDiscoveryHeader_ is set as
    // well. The preferences read in startSession passes true and so depends on that flag, while
    // its project read passes false and needs swatchDiscovery_ alone.
    if (swatchDiscovery_ && (swatchDiscoveryHeader_ || !limitDiscovery)) {
        discoverNewSwatches();
        clearSwatchLibraries();
    }
    return result;
}

// Sources are read in a fixed order, start-up file, preferences, then project, so later ones work
// on what earlier ones left in the manager. Failures along the way lead to a new default document
// instead of an error code.
int DimenSceneManager::startSession(const char* projectPath, bool refreshTabs, bool restoreViews,
                                    bool reloadLibraries)
{
    DimenEditorPrefs* prefs = PrefsOrNull();
    closeScene(true);
    if (prefs)
        prefs->clearRecentProjects();
    int result = 0;

    // 2. The start-up scene, read once.
    bool startupRead = false;
    char startupPath[FilePath::kCapacity];
    if (StartupFilePath(startupPath, sizeof startupPath)) {
        FilePath path(startupPath);
        File file(path);
        if (file.openRead() == 0) {
            startupRead = true;
            readSceneFile(&file, true, true, restoreViews, true);
        }
    }

    // 3. The preferences.
    readingPrefs_ = true;
    char prefsPath[FilePath::kCapacity];
    bool prefsRead = false;
    if (PrefsFilePath(prefsPath, sizeof prefsPath)) {
        FilePath path(prefsPath);
        File file(path);
        if (file.openRead() == 0) {
            prefsRead = true;
            // When a project follows, the preferences are read into a throwaway scene that is
            // deleted straight afterwards; what the manager took from the file remains. Without a
            // project the preferences are read over a default document, which then becomes the
            // session's scene.
            if (projectPath) {
                delete scene_;
                scene_ = new SceneX("Untitled");
            } else {
                closeScene(true);
                makeDefaultDocument("Untitled");
            }
            result = readSceneFile(&file, false, true, true, false);
            if (projectPath) {
                delete scene_;
                scene_ = nullptr;
            }
        }
    }
    // A missing preferences file is not a failure of the session.
    (void)prefsRead;
    readingPrefs_ = false;

    // 4. The scene's name.
    if (scene_) {
        char name[64];
        nameNewScene(name, sizeof name);
        scene_->setName(name);
    }
    // 5. The start-up file's settings persist in the preferences.
    if (startupRead) {
        writePrefs();
        FilePath(startupPath).deleteFile();
    }
    // 6. The project.
    bool projectFailed = false;
    if (projectPath) {
        FilePath path(projectPath);
        File file(path);
        if (file.openRead() == 0) {
            // This read makes a fresh scene, so the project replaces whatever the steps above left
            // in scene_.
            if (readSceneFile(&file, true, true, false, true) != 0)
                projectFailed = true;
            if (prefs)
                prefs->pushRecentProject(projectPath);
        } else {
            char text[600];
            std::snprintf(text, sizeof text, "Unable to open:\r%s", projectPath);
            if (!silent_)
                ShowMessage(text);
            projectFailed = true;
        }
    }
    // 7. A document without its default camera is not kept.
    if (projectFailed || (scene_ && !scene_->findCamera("dflt_cam"))) {
        delete scene_;
        scene_ = nullptr;
        result = 0;
    }
    // A surviving scene whose read stopped at a failing command still gets
    // the default material and object style.
    if (scene_)
        ensureSceneDefaults();
    // 8. A new document.
    if (!scene_) {
        SetMacOriginFile(false);
        char name[64];
        nameNewScene(name, sizeof name);
        makeDefaultDocument(name);
        renderView_->setBackgroundColor(ColorRGBA(0, 0, 0, 0));
        renderView_->setRenderSize(640, 480);
        renderView_->setAntiAliasLevel(6);
        renderView_->setRenderMethod(1);
        renderView_->setUseAlphaMask(true);
        renderView_->setDrawStyle(false);
        renderView_->setRenderShadows(true);
        renderView_->setShadowQuality(512);
        // The render settings above are fixed values; the ground plane and save mode come from the
        // preferences, and are left as they are when there are none.
        if (prefs) {
            renderView_->setGroundPlane(prefs->groundPlaneShown != 0, prefs->groundPlaneLevel);
            SetSaveMode(prefs->saveMode);
        }
        result = 0;
    }
    if (!lightBinScene_)
        lightBinScene_ = new SceneX(kLightBinSceneName);
    // 9.
    DocumentContext* c = CurrentDocument();
    if (c && c->objectManager)
        c->objectManager->clearSelection();
    // 10. The swatch libraries and the set-up tabs' views of them.
    bool librariesLoaded = false;
    if (restoreViews) {
        if (startupRead) {
            loadSwatchLibraries(true);
            librariesLoaded = true;
        }
        restoreSwatchViews();
    }
    // The libraries are loaded at most once per session start. If the views were restored above
    // without a load, they are restored again here, after the libraries have arrived.
    if (!librariesLoaded && reloadLibraries) {
        loadSwatchLibraries(true);
        restoreSwatchViews();
    }
    // 11.
    applyLoadedSettings(refreshTabs);
    // 12.
    if (!projectPath && c && c->cameraViews)
        c->cameraViews->selectView(4, false);
    // A document was made or read and survives (a missing or damaged
    // preferences file does not fail the session).
    (void)result;
    return 0;
}

// The offset is where reading starts in the handle. On a failing read the function returns early:
// the partly read scene stays in scene_, and neither defaults, image search, text rebuild nor
// settings are applied, so the caller must check the result.
int DimenSceneManager::readFromMemory(PF_Handle handle, bool refreshTabs, int offset, bool askForImages)
{
    if (scene_)
        closeScene(true);
    offscreenChecked_ = false;
    readingPrefs_ = false;
    scene_ = new SceneX();
    delete lightBinScene_;
    lightBinScene_ = nullptr;
    lightBinScene_ = new SceneX(kLightBinSceneName);
    int result = kSceneOk;
    {
        SceneHandleStream stream(scene_);
        stream.attachInput(handle, offset);
        result = readDocumentBlock(&stream, this, kReadShowErrors);
    }
    if (result != kSceneOk)
        return result;
    SetMacOriginFile(false);
    ensureSceneDefaults();
    if (!silent_)
        ResolveSceneImageFiles(scene_, &LocateMissingImage, askForImages);
    rebuildTextAfterRead();
    applyLoadedSettings(refreshTabs);
    if (swatchDiscovery_)
        discoverNewSwatches();
    clearSwatchLibraries();
    return 0;
}

// With withSettings the manager writes itself, otherwise only the scene is written. Unless
// writeAll is set, objects, tracks and text blocks are left out. The unnamed parameter has no
// effect.
int DimenSceneManager::writeToMemory(PF_Handle handle, int offset, int, int* used, bool saveLibraries,
                                     bool withSettings, bool writeAll)
{
    if (!scene_)
        ensureSceneDefaults();
    int result = 0;
    // The save mode is held outside the scene, so the caller's value is kept here and put back on
    // the normal path and when the write throws.
    int keep = GetSaveMode();
    {
        SceneHandleStream stream(this);
        stream.attachOutput(handle, offset);
        scene_->markItemsToWrite(true);
        if (!writeAll)
            SetItemsSaved(scene_, false);
        SetSaveMode(0);
        try {
            result = withSettings ? write(&stream) : scene_->write(&stream);
            if (result == 0)
                result = stream.endStream();
        } catch (...) {
            SetSaveMode(keep);
            if (!writeAll)
                SetItemsSaved(scene_, true);
            throw;
        }
        // What the stream wrote, from the handle's start.
        if (used)
            *used = stream.bytesUsed();
    }
    // This runs before the save mode is put back, so the libraries are saved under mode 0 as well.
    if (saveLibraries)
        saveMaterialAndStyleLibraries();
    SetSaveMode(keep);
    if (!writeAll)
        SetItemsSaved(scene_, true);
    return result;
}

// Writing changes the live scene, not only the file: its undo steps are cleared and unused items
// are deleted.
int DimenSceneManager::writeProject(File* file)
{
    if (!scene_ || !file)
        return -1;
    scene_->undoRing()->clearAll();
    scene_->deleteUnusedItems(1);
    captureSwatchViews();
    // The argument is true for an ordinary project and false for a write started by writePrefs,
    // which sets the scene's preferences flag beforehand.
    scene_->markItemsToWrite(!scene_->preferencesWrite());
    int result = 0;
    {
        SceneFileStream stream(this);
        if (stream.attachOutput(file) != 0)
            return -1;
        result = write(&stream);
    }
    char name[257];
    FilePath::fileName(file->pathText(), name, sizeof name);
    // The start-up and preferences files go through this same function, and the name test keeps
    // them out of the recent projects.
    if (std::strcmp(name, kStartupFileName) != 0 && std::strcmp(name, kPrefsFileName) != 0)
        if (DimenEditorPrefs* prefs = PrefsOrNull())
            prefs->pushRecentProject(file->pathText());
    return result;
}

// Answers 1 when the file cannot be opened, the write's own result when that is not 0, and -1 when
// the commit fails. The commit is tried only after a successful write, and the error text is
// filled only when the commit fails.
int DimenSceneManager::writeProjectFile(const FilePath& path, std::string* error)
{
    WholeFile file(path);
    if (file.openWrite() != 0)
        return 1;
    int result = writeProject(&file);
    if (result == 0 && file.commit() != 0) {
        *error = file.error();
        result = -1;
    }
    return result;
}

int DimenSceneManager::writePrefs()
{
    char prefsPath[FilePath::kCapacity];
    FilePath path;
    if (PrefsFilePath(prefsPath, sizeof prefsPath))
        path.set(prefsPath);
    // This return comes before any flag or save mode is changed, so there is nothing to put back.
    if (path.isEmpty()) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "Unable to open '%s' file for writing.\r\rSettings may not be saved properly.",
                      kPrefsFileName);
        if (!silent_)
            ShowMessage(text);
        return 1;
    }
    if (!scene_)
        ensureSceneDefaults();
    // The flag must be set before writeProjectFile, because writeProject reads it to choose how
    // items are marked. The flag, the item marks and the save mode are all reset after the write,
    // whatever its result.
    scene_->setPreferencesWrite(true);
    SetItemsSaved(scene_, false);
    int keep = GetSaveMode();
    SetSaveMode(0);
    std::string error;
    int result = writeProjectFile(path, &error);
    SetSaveMode(keep);
    scene_->setPreferencesWrite(false);
    SetItemsSaved(scene_, true);
    if (!error.empty() && !silent_)
        ShowMessage((error + "\r\rSettings may not be saved properly.").c_str());
    return result;
}

// Here the count is used first and raised afterwards, unlike in nameNewScene: a count of 0 gives
// "Untitled" and leaves 1, and the next call gives "Untitled 1" and leaves 2. Without a scene the
// count does not move.
void DimenSceneManager::renameUntitled()
{
    if (!scene_)
        return;
    char name[64];
    if (untitledCount_ == 0)
        std::snprintf(name, sizeof name, "Untitled");
    else
        std::snprintf(name, sizeof name, "Untitled %d", untitledCount_);
    scene_->setName(name);
    ++untitledCount_;
}
