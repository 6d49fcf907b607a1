// DimenSceneManager: the document of one editor instance.
//
// It owns the current scene, the light-bin scene and the render view, carries
// the settings a project or the preferences file stores that belong to no
// scene item, and reads and writes projects, preferences and the host's
// project text.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/File.h"
#include "materials/Camera.h"
// The process-wide flags MacOriginFile and the save mode live with the image
// files that read them; the manager's users set them through this header.
#include "materials/ImageFile.h"
#include "platform/hostsdk/hostsdk.h"
#include "scene/SceneRecord.h"

class SceneX;
class SceneStream;
class DimenRenderView;
class Registry;
class SceneItem;
class Camera;
class qrBitmap;
class DimenSwatch;
struct DocumentContext;

extern const char kLightBinSceneName[];  // "##Dimensiator Light Bin Scene##"
extern const char kStartupFileName[];    // "Quorvane Dimensiator Startup"
extern const char kPrefsFileName[];      // "Quorvane Dimensiator Prefs"
extern const char kProjectVersion[];     // "Dimensiator WIN32 Scene Format 4.0"


struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The off-screen test of a window frame on a screen of the given size: a
// margin of 25 pixels, and only frames whose left edge lies strictly within
// +-10000 can be reported.
bool IsFrameOffscreen(const WindowRect& frame, int screenWidth, int screenHeight);

// Gives a scene the items every scene needs: the material "defaultMtl", the
// object style "defaultObjXStyle", and the built-in mark of the background
// map "defaultBGImageMap".
void EnsureSceneDefaults(SceneX* scene);

class DimenSceneManager : public SceneRecord {
public:
    DimenSceneManager();
    ~DimenSceneManager() override;

    DimenSceneManager(const DimenSceneManager&) = delete;
    DimenSceneManager& operator=(const DimenSceneManager&) = delete;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenSceneManager"; }

    SceneX* getScene() { return scene_; }
    SceneX* lightBinScene() { return lightBinScene_; }
    DimenRenderView* getRenderView() { return renderView_; }
    // Replaces the current scene (the previous one is deleted).
    void setScene(SceneX* scene);

    bool isSilent() const { return silent_; }
    void setSilent(bool flag) { silent_ = flag; }
    void setSetUpShown(bool flag) { setUpShown_ = flag; }
    bool isSetUpShown() const { return setUpShown_; }
    // Off while the program reads back a document of its own (the set-up
    // window's Cancel): reading from memory or a file then looks for no new
    // swatches.
    void setSwatchDiscovery(bool on) { swatchDiscovery_ = on; }
    bool isReadingPrefs() const { return readingPrefs_; }
    int formatMajor() const { return formatMajor_; }
    int formatMinor() const { return formatMinor_; }
    bool swatchDiscoveryHeader() const { return swatchDiscoveryHeader_; }
    void setOptionsFramePending(bool flag) { optionsFramePending_ = flag; }
    bool optionsFramePending() const { return optionsFramePending_; }
    bool offscreenChecked() const { return offscreenChecked_; }
    int untitledCount() const { return untitledCount_; }

    void setOptionsWindowRect(int x, int y, int width, int height);
    void setAnimationWindowRect(int x, int y, int width, int height);
    void setOuterWindowRect(int x, int y, int width, int height);
    WindowRect getOptionsWindowRect() const { return optionsWindowRect_; }
    WindowRect getAnimationWindowRect() const { return animationWindowRect_; }
    WindowRect getOuterWindowRect() const { return outerWindowRect_; }
    void setAnimationWindowAdvanced(bool flag) { animationWindowAdvanced_ = flag; }
    bool animationWindowAdvanced() const { return animationWindowAdvanced_; }
    // Whether the animation window is playing the animation (never stored).
    void setPlaying(bool flag) { playing_ = flag; }
    bool isPlaying() const { return playing_; }
    // When set, the animation window's track list asks for Advanced mode
    // (a setting of the manager, never stored in scenes).
    unsigned char animationModeFlag = 0;
    // The two camera snapshots the set-up window switches between.
    CameraState& savedCameraState() { return savedCameraState_; }
    CameraState& toggledCameraState() { return toggledCameraState_; }
    bool toggledCameraStateValid() const { return toggledCameraStateValid_; }
    void setToggledCameraStateValid(bool flag) { toggledCameraStateValid_ = flag; }
    // ---- Background media and the camera toggle (document/BackgroundMedia.cpp) ----
    // Replaces the scene's "defaultBGImageMap" (and its image file) by a map
    // of the file; no file removes it.  The thumbnail is taken in every case:
    // the new map's image file keeps a copy, and the one given is deleted.
    void setBackgroundMedia(const char* fileName, qrBitmap* thumbnail);
    SceneItem* backgroundImageMap();
    const char* backgroundMediaFile();
    qrBitmap* backgroundMediaThumbnail();
    void flagBackgroundMap();
    // The background media's image read again from its file when reread is set (the file may have
    // changed while the set-up window was closed), else from the image cache.
    void refreshBackgroundMedia(bool reread);
    void enterToggledCamera(Camera* camera);
    void leaveToggledCamera(Camera* camera);
    void restoreToggledCamera(Camera* camera);
    void saveToggledCamera(Camera* camera);
    void forgetToggledCamera() { toggledCameraStateValid_ = false; }
    // ---- The camera-offline state: while set, the editor camera follows
    // neither the camera track nor the host camera samples ----
    bool cameraOffline() const { return cameraOffline_; }
    void setCameraOffline(bool flag) { cameraOffline_ = flag; }
    // Saves the camera's state; when one was saved before, that state goes
    // back into the camera instead and stays saved.
    void saveCameraState(Camera* camera)
    {
        if (!camera)
            return;
        if (offlineCameraSaved_)
            camera->restoreState(offlineCameraState_, true);
        else
            camera->saveState(&offlineCameraState_, true);
        offlineCameraSaved_ = true;
    }
    // Puts the saved offline state (placement and lens) back into the camera.
    void restoreOfflineCamera(Camera* camera)
    {
        if (camera && offlineCameraSaved_)
            camera->restoreState(offlineCameraState_, true);
    }
    void clearSavedCameraState() { offlineCameraSaved_ = false; }
    bool showStyleNamesAndNotes() const { return showStyleNamesAndNotes_; }
    int swatchScroll(int which) const;

    void setUndoDepth(int n);

    // ---- Scene life (scene manager) ----
    void closeScene(bool clearLibraries);
    void ensureSceneDefaults();
    void applyLoadedSettings(bool refreshTabs);
    // Asks, once per opened project, what to do when the stored set-up window placement lies off
    // the screen (Continue, Reset the placement, Stop Asking).
    void checkOffscreenWindows();
    // Brings every text block of the scene just read up to date with its
    // character objects (making them for a block that has none) and says what
    // could not be made.
    void rebuildTextAfterRead();
    void upgradeOldObjects(SceneX* scene);
    // Store and restore the set-up tabs' swatch views: the style list's
    // names-and-notes mode and the four bins' scroll positions (nothing
    // without a set-up pane).
    void captureSwatchViews();
    void restoreSwatchViews();
    void clearSceneContents();

    // ---- Documents ----
    int startSession(const char* projectPath, bool refreshTabs, bool restoreViews, bool reloadLibraries);
    int readSceneFile(File* file, bool resolveImages, bool intoManager, bool limitDiscovery, bool freshScene);
    int readFromMemory(PF_Handle handle, bool refreshTabs, int offset, bool askForImages);
    // *used receives the bytes the text ends at in the handle (offset included).
    int writeToMemory(PF_Handle handle, int offset, int size, int* used, bool saveLibraries, bool withSettings,
                      bool writeAll);
    int writeProject(File* file);
    // writeProject into the whole file at the path (left alone when it holds those bytes): 0, or
    // not 0 with the reason for a file that could not be written in *error.
    int writeProjectFile(const FilePath& path, std::string* error);
    int writePrefs();
    void renameUntitled();
    // The Open and Save commands; the project import.
    bool openProject(bool reloadLibraries);
    int saveProject(bool alwaysAsk);
    const char* projectPath() const { return projectPath_; }
    bool importProjectData();
    int importProjectFile(File* file, bool importCamera, bool importObjects);
    int readFromMemoryMerging(PF_Handle first, PF_Handle second, bool askForImages);

    // ---- Swatch libraries on disk (document/SwatchLibraries.cpp) ----
    // Kinds as SwatchLibraries.h numbers them.  The savers write the kind's
    // index and the files of its placed swatches (only single's when given,
    // none when indexOnly; a swatch still as its file was read is only listed,
    // and a file is written only when its bytes change): 0, or -1 when a
    // folder, the index or a file could not be written (then the files the
    // save made are removed again and those it replaced get their bytes back;
    // what could not be put back is named) or a deletion or renaming of the
    // kind's files before it failed.  One message tells each failure of a save
    // a person asked for; one of the window's own saves (discovery, the saves
    // at its close and with the project) is told once per window and kind, and
    // again when its text differs or it loses a swatch it was to file.  None
    // while silent.
    int saveMaterialSwatches(DimenSwatch* single, bool indexOnly);
    int saveObjectStyleSwatches(DimenSwatch* single, bool indexOnly);
    int saveLightSwatches(DimenSwatch* single, bool indexOnly);
    int saveLightingStyleSwatches(DimenSwatch* single, bool indexOnly);
    // The loaders read the kind's library into its grid (clearFirst empties
    // it first, merge matches the items already in the scenes); *newCount
    // receives the number of placed swatches added.  0.
    int loadMaterialSwatches(int* newCount, bool clearFirst, bool merge);
    int loadObjectStyleSwatches(int* newCount, bool clearFirst, bool merge);
    int loadLightSwatches(int* newCount, bool clearFirst, bool merge);
    int loadLightingStyleSwatches(int* newCount, bool clearFirst, bool merge);
    // The swatch's file goes (0, or -1 when it could not be deleted or the
    // name names no file).  The kind's folder is locked meanwhile, as a save
    // locks it; a file that could not be deleted is told by the kind's next save.
    // That save lists the library without the file, and puts the file back
    // (its bytes are kept first) when it cannot write the index.
    int deleteSwatchFile(int kind, DimenSwatch* swatch);
    // Renames a swatch file, never over an existing one, with the kind's folder
    // locked: 0, or -1.  A file that is there and could not be renamed is told
    // by the kind's next save; a missing one is no failure.  That save renames
    // the file back when it cannot write the index.
    int renameSwatchFile(int kind, const char* oldName, const char* newName);
    // True when the kind's file of that name opens for reading.
    static bool swatchFileExists(int kind, const char* name);
    // Whether this document read or wrote the kind's swatch file of that name: saving a swatch of
    // the name replaces such a file (the last save wins); any other file of the name (another
    // window's, made after this document read the folder) is never replaced.
    bool knowsSwatchFile(int kind, const std::string& name) const;
    void noteSwatchFile(int kind, const std::string& name, bool known);
    // The outcome of a save of the kind's library: its failure's message (without the swatches
    // it lost, which losesWork says), or "" when it wrote the index anew.  True when the failure
    // is to be told: always for a save a person asked for; for one of the window's own saves when
    // it loses a swatch it was to file, or no failure of the kind was told in this window since a
    // save of it last wrote its index, or the one told last differs (not for housekeeping).
    bool noteSwatchSaveFailure(int kind, const std::string& text, bool losesWork);
    // While one lives, the manager's saves are the window's own, not asked for by a person:
    // discovery as it opens, the saves at its close and with the project; or, with housekeeping,
    // a page's writing again of an index that its command's save wrote or refused, which tells a
    // failure only when none of the kind was told in this window or it loses a swatch.
    class OwnSwatchSaves {
    public:
        explicit OwnSwatchSaves(DimenSceneManager* manager, bool housekeeping = false)
            : manager_(manager), kept_(manager->ownSwatchSaves_)
        {
            manager_->ownSwatchSaves_ = housekeeping ? kHousekeeping : kOwn;
        }
        ~OwnSwatchSaves() { manager_->ownSwatchSaves_ = kept_; }
        OwnSwatchSaves(const OwnSwatchSaves&) = delete;
        OwnSwatchSaves& operator=(const OwnSwatchSaves&) = delete;

    private:
        DimenSceneManager* manager_;
        int kept_;
    };
    // A failure of a deletion or renaming of the kind's files, kept for its next save's message;
    // takeSwatchFileFailures gives what was kept ("" for none) and forgets it.
    void noteSwatchFileFailure(int kind, const std::string& text);
    std::string takeSwatchFileFailures(int kind);
    // A deletion or renaming of one of the kind's files since its last save, which that save
    // undoes when it cannot write the index: the name the file had, the name it was given (""
    // when deleted), a deleted file's bytes (or why they could not be kept), and whether the file
    // went at all (one that did not is named as not deleted or renamed by the save's message).
    struct SwatchFileMove {
        std::string from, to, bytes, unkept;
        bool done = false;
    };
    void noteSwatchFileMove(int kind, SwatchFileMove move);
    std::vector<SwatchFileMove> takeSwatchFileMoves(int kind);
    // What a swatch made from the kind's file by a load writes (its bytes as read): a save leaves
    // the file of a swatch that still writes them alone.  Forgotten when the file is written,
    // renamed or deleted.
    void noteSwatchAsRead(int kind, const std::string& name, const std::string& bytes);
    bool isSwatchAsRead(int kind, const std::string& name, const std::string& bytes) const;
    // All four libraries (object styles, materials, lights, lighting styles),
    // then the scene's missing image files; relocated files are saved back.
    int loadSwatchLibraries(bool clearFirst);
    // The four libraries read again into emptied grids, as the set-up window shows them, without
    // asking for missing image files (a swatch keeps its missing-map mark), then the tabs' views
    // of them restored.  A window opens with no save failure told yet.
    void reloadSwatchLibrariesForSetUp();
    // After a read: swatch files the libraries do not hold yet join them (and,
    // with the set-up window open, their indexes; a render writes nothing to
    // the libraries), and a message lists what was added.  Nothing while Shift
    // is held.  0.
    int discoverNewSwatches();
    // Empties the four grids; no file is touched.  0.
    int clearSwatchLibraries();
    int saveMaterialAndStyleLibraries();
    int saveAllSwatchLibraries();
    // The missing-texture prompt for a swatch of the kind word ("Material",
    // "Object Style"): 1 Repair (the scene's image files are looked for
    // again), 2 Delete, 3 Cancel.
    int askRepairMissingMaps(const char* kindWord);

    // The files' places (the plug-in folder and the preferences folder).
    static bool StartupFilePath(char* out, int capacity);
    static bool PrefsFilePath(char* out, int capacity);

    // How readDocumentBlock follows the commands: the busy cursor steps before
    // every tenth command; each command's scene error text is shown; a failing
    // command does not end the block.
    enum ReadFlags { kReadBusyCursor = 1, kReadShowErrors = 2, kReadOnAfterFailure = 4 };

private:
    friend struct SceneManagerKeys;
    // closeScene's emptying of the swatch grids of the document's managers
    // (null: none): every swatch of the scene or light-bin scene that goes is
    // deleted, all swatches when clearing; the set-up tabs' bins are refilled.
    void closeSwatchGrids(DocumentContext* context, bool clear);
    void registerKeys();
    void nameNewScene(char* name, int capacity);
    void makeDefaultDocument(const char* name);
    // Reads the record's block from the stream (SceneStream::readBlock) with
    // the kRead flags; the scene error texts are never shown while silent.
    int readDocumentBlock(SceneStream* stream, SceneRecord* record, int flags);

    int untitledCount_ = 0;
    SceneX* scene_ = nullptr;
    SceneX* lightBinScene_ = nullptr;
    // The swatch files this document read or wrote, by kind.
    std::map<int, std::set<std::string>> knownSwatchFiles_;
    // The failure told last for a kind's library in this window, since a save of it last wrote
    // its index, by kind.
    std::map<int, std::string> swatchSaveFailures_;
    // Failures of deletions and renamings not told yet, by kind.
    std::map<int, std::string> swatchFileFailures_;
    // Deletions and renamings since the kind's last save, by kind.
    std::map<int, std::vector<SwatchFileMove>> swatchFileMoves_;
    // The bytes of the swatches as their files were read, by kind and name.
    std::map<int, std::map<std::string, std::string>> swatchesAsRead_;
    // Whose saves run: a person's, the window's own or its housekeeping (OwnSwatchSaves).
    enum { kPersons = 0, kOwn = 1, kHousekeeping = 2 };
    int ownSwatchSaves_ = kPersons;
    DimenRenderView* renderView_ = nullptr;
    bool silent_ = false;
    bool optionsFramePending_ = false;
    bool offscreenChecked_ = false;
    bool showStyleNamesAndNotes_ = false;
    int objectStyleSwatchScroll_ = 0;
    int materialSwatchScroll_ = 0;
    int lightSwatchScroll_ = 0;
    int lightingStyleSwatchScroll_ = 0;
    bool readingPrefs_ = false;
    bool setUpShown_ = false;
    bool swatchDiscovery_ = true;
    bool swatchDiscoveryHeader_ = false;
    CameraState savedCameraState_;
    CameraState toggledCameraState_;
    bool toggledCameraStateValid_ = false;
    CameraState offlineCameraState_;
    bool offlineCameraSaved_ = false;
    bool cameraOffline_ = false;
    int formatMajor_ = 4;
    int formatMinor_ = 0;
    WindowRect optionsWindowRect_;
    WindowRect animationWindowRect_;
    bool animationWindowAdvanced_ = false;
    bool playing_ = false;
    WindowRect outerWindowRect_;
    char projectPath_[260] = {0};
};

// Merge decision that always answers replace, for all (18).
int AnswerReplaceForAll(SceneItem* incoming, SceneItem* existing);
