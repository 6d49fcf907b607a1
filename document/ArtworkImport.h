// Illustrator artwork as extruded objects: the import command, replacing an
// object's artwork and reloading objects from their files.
//
// The artwork reader lives in a higher library (import_export), which
// installs a factory for it at start-up (SetArtworkReaderFactory); the
// importer sees it only through ArtworkReader. What the commands need of the
// object manager (selection sets, centring, camera views, undo, the object
// tab) goes through ArtworkCommandHost; the object manager's own
// (ArtworkObjectManagerHost) serves unless the caller gives another.
#pragma once

#include "core/Color.h"
#include "core/qrqrArray.h"

#include <memory>

class SceneX;
class SceneItem;
class ProfileI;
class ProfileM;
class ObjectX;
class MaterialX;

// ---- The artwork reader as the importer sees it ----------------------------------------------

// One outline record: a new ProfileI of the scene with the colours seen.
struct ArtworkRecord {
    ProfileI* profile = nullptr;
    char* name = nullptr;  // 256 bytes, rewritten when the name is taken
    bool noFill = true;
    ColorRGBA fill{0.9f, 0.9f, 0.9f, 1.0f};
    bool noStroke = true;
    ColorRGBA stroke{0.9f, 0.9f, 0.9f, 1.0f};
    int paintKind = 1;  // 0 stroked only, 1 filled only, 2 filled and stroked
};

// A colour-table entry: its name ("AIColor <n>") and the material made for it.
struct ArtworkColour {
    const char* name = nullptr;
    MaterialX** material = nullptr;
};

class ArtworkReader {
public:
    virtual ~ArtworkReader() {}
    // Reads the file; true when its text was read.
    virtual bool parse(bool asLayers, const char* layerName, bool singleProfile, bool dismantleGroups) = 0;
    virtual int recordCount() = 0;
    virtual ArtworkRecord record(int i) = 0;
    virtual ArtworkColour colour(const ColorRGBA& colour) = 0;
};

// Makes a reader of the file for the scene (the caller deletes it).
typedef ArtworkReader* (*ArtworkReaderFactory)(SceneX* scene, const char* path);
void SetArtworkReaderFactory(ArtworkReaderFactory factory);
bool ArtworkReaderFactoryInstalled();
// A reader from the installed factory; null when none is installed.
ArtworkReader* NewArtworkReader(SceneX* scene, const char* path);

// ---- Texts and dialog --------------------------------------------------------------------

extern const char kNoUsablePathsMessage[];
extern const char kLayerGoneMessage[];
extern const char kLocateModelPrompt[];    // "Please locate the file: %s"
extern const char kLocateArtworkPrompt[];  // "Please locate Adobe Illustrator\250 file: %s"

struct ArtworkOptions {
    bool asLayers = false;
    bool layerCycle = false;
    bool useColours = false;
    bool dismantleGroups = false;
    bool moveToCentre = true;
};

// Result codes of the commands.
enum {
    kArtworkOk = 0,
    kArtworkFailed = -1,
    kArtworkNeedsOneSelected = 202,
    kArtworkNoCurrentObject = 203,
    kArtworkNotArtwork = 204,
    kArtworkLayerGone = 205,
    kArtworkNoProfile = 206,
    kArtworkNoGeometry = 207,
    kArtworkCancelled = 209
};

// ---- The object manager's side ----------------------------------------------------------

// What the commands ask of the object manager. These defaults act on the
// scene alone; ArtworkObjectManagerHost carries the calls to the object manager.
class ArtworkCommandHost {
public:
    virtual ~ArtworkCommandHost() {}
    // The current scene (of the current document).
    virtual SceneX* scene();
    // Restores the scene's built-in defaults ("defaultObjXStyle" among them).
    virtual void ensureSceneDefaults();
    virtual void clearSelection();
    // The current object: the first selected object.
    virtual SceneItem* currentObject();
    virtual void updateCurrentObject() {}
    virtual void putIntoDefaultObjectSet(SceneItem*) {}
    virtual void afterObjectsAdded(bool) {}
    virtual void centreSelectedObjects(bool) {}
    virtual void selectPresetView(int) {}
    virtual void recordItemsCreated(const qrqrArray<SceneItem*>&) {}
    virtual void recordUndoForItem(SceneItem*) {}
    virtual void rebuildObjectList() {}
    // Reloads a model object from the file at path (0 when it reloaded)
    // through the cache scene, which it may replace; without an object
    // manager nothing reloads.
    virtual int reloadModel(SceneItem*, const char*, SceneX*&) { return -1; }
};

class ArtworkCommands {
public:
    // Without a host, the current document's object manager serves.
    explicit ArtworkCommands(ArtworkCommandHost* host = nullptr);

    int importIllustratorFile(bool recordUndo, bool layerCycle, void* owner);
    // path holds 260 bytes. On OK the path is copied and, outside replace
    // mode, the options are read back.
    int chooseArtworkFile(char* path, ArtworkOptions& options, bool replaceMode, void* owner);
    int importArtworkLayers(const char* path, bool asLayers, bool layerCycle, bool useColours,
                            bool dismantleGroups, bool moveToCentre, bool recordUndo,
                            qrqrArray<SceneItem*>* newItems);
    int replaceFromArtwork();
    int replaceArtworkOfCurrent(const char* path);
    int loadSingleProfile(const char* path, ObjectX* target);
    int reloadLayer(const char* path, ObjectX* target, const char* layer);
    int reloadLayerCycle(const char* path, ProfileM* target);
    int reloadSelected();

private:
    // Asks for a moved file; false when the user cancels.
    bool locateFile(const char* missing, bool artwork, char* out);
    int useFirstProfile(SceneX* scene, ArtworkReader& reader, ObjectX* target);
    std::unique_ptr<ArtworkCommandHost> owned_;
    ArtworkCommandHost* host_;
};
