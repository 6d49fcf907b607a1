// DimenObjectManager: the editor's keeper of the current object and style,
// the selection iterators through which commands reach the selected objects,
// the object sets (the groups "|DIMEN_GROUP<n>"), and the deletion of the
// selection.  It always works on the current scene of the scene manager and
// owns no scene items.
#pragma once

#include "core/qrqrArray.h"

class SceneX;
class SceneItem;
class SceneNode;
class SceneObject;
class ObjectXStyle;
class Transform;
class ObjectP;
class FilePath;
class MaterialX;
class ProfileI;
class Profile;
class NameRef;
struct Vector2;
typedef qrqrArray<SceneItem*> SceneItemList;

// Lowers by one the original index of the character now at index of a text
// block (the text library installs it at start-up; until then the original
// indices stay as they are).
typedef void (*TextCharIndexHook)(SceneItem* textBlock, int index);
void SetTextCharIndexHook(TextCharIndexHook hook);
bool TextCharIndexHookInstalled();

class DimenObjectManager {
public:
    DimenObjectManager();
    virtual ~DimenObjectManager();

    DimenObjectManager(const DimenObjectManager&) = delete;
    DimenObjectManager& operator=(const DimenObjectManager&) = delete;

    // ---- The current object ----
    void updateCurrentObject();
    SceneObject* currentObject() const { return currentObject_; }
    ObjectXStyle* currentStyle() const { return currentStyle_; }
    // True when every selected ObjectX style matches the first in profiles and intervals.
    bool selectedStylesAgree();
    void resetAfterLoad();
    void saveSelection();
    void restoreSelection();

    // ---- Selection iterators: index 0 takes a new snapshot of the expanded selection ----
    SceneObject* nextSelectedObject(int& index);
    ObjectXStyle* nextSelectedStyle(int& index);
    int selectedObjectCount();
    SceneObject* firstSelectedObject();
    // out holds 256 characters; false when nothing is selected.
    bool firstSelectedObjectName(char* out);
    // Objects copied; each group replaced by its children (one level); others dropped.
    static void expandGroups(SceneItemList& out, const SceneItemList& in);
    // The same, each group kept in front of its children.
    static void expandGroupsKeepingGroups(SceneItemList& out, const SceneItemList& in);
    void expandedSelection(qrqrArray<SceneObject*>& out);

    // ---- Selection commands ----
    void clearSelection();
    // Every object whose enabled state equals visible.
    void selectAll(bool visible);
    bool selectObjectByName(const char* name, bool toggle);

    // ---- The object list ----
    int objectCount();
    bool objectInfo(int& index, char* name, bool* selected, bool* enabled);
    SceneObject* nextObject(int& index);
    // The current object's source file name (no folder); out holds 256 characters.
    bool sourceFileName(char* out);
    bool currentObjectTransform(Transform& out);
    bool currentHardShadingAngle(double& out);

    // ---- Edits of the selected objects ----
    void setObjectTransform(const Transform& t, SceneObject* object);
    void resetSelectedTransforms();
    void setSelectedVisible(bool visible);
    void centreSelectedObjects(bool flat);
    static bool allTransformsIdentity(const qrqrArray<SceneObject*>& objects);
    void deleteAllObjects();
    void afterObjectsAdded(bool sceneWasEmpty);

    // ---- Object sets ----
    // Throws eDimenError 208 when the set's name belongs to an item that is not a group.
    void putIntoObjectSet(int set, SceneObject* object, bool recordRegroup, bool keepPivot);
    // As putIntoObjectSet(set, object, false, false) for each object of the list in turn (other
    // items are passed over), but in one pass over the lists of children the objects leave: an
    // import of thousands of objects puts them all in its set.
    void putObjectsIntoSet(int set, const SceneItemList& items);
    bool selectObjectSet(int set);
    int currentObjectSet();
    // The group holding the current object gets its pivot centred on its children in x, y and z;
    // -1 when the current object has no parent group.
    int recenterParentGroupPivot();
    static int objectSetOf(SceneItem* object);
    void getObjectSetTransform(int set, Transform& out);
    void setObjectSetTransform(int set, const Transform& t, bool recordUndo);
    void recentreCurrentGroup();
    // Makes the current scene's object-set groups whole after items came and went (an undo or
    // redo): each set group from 0 up exists and stands at its number's place in the scene's
    // group list, where recorded undo steps look a set's group up by number.
    void updateSetsAndGroups();

    // ---- Text objects ----
    // Every text object of the current scene whose block has the block's name, in scene order.
    SceneItemList textObjectsOfBlock(SceneItem* block);
    // Appends the text objects of the block's own scene that refer to that very block.
    static void charObjectsOf(SceneItem* block, SceneItemList& out);
    // The first object of the block's scene showing character 0, or null.
    static SceneItem* firstCharObject(SceneItem* block);
    static void firstCharObjects(SceneItem* block, SceneItemList& out);
    // Deletes the block's text objects, last first.
    static void deleteTextObjects(SceneItem* block);
    // Selects (or toggles) every text object of the named block; false when there is no such block.
    bool selectTextBlock(const char* name, bool toggle);
    // Adds the other characters of every selected text to the selection; true when any was added.
    bool extendSelectionToWholeTexts();

    // ---- Deletion ----
    // The Delete command: one undo step for the expanded selection and every
    // text block, then the selected characters and objects are deleted.
    void deleteSelection(bool flagA = false, bool flagB = false);
    // Removes the characters of the selected text objects from their blocks
    // (deleting emptied blocks), renumbers the block's other objects, then
    // deletes the scene's selected items and brings the objects of the
    // blocks left in step with their characters.  True.
    static bool deleteSelectedChars(SceneX* scene);

    // ---- Duplication ----
    // The Duplicate command: copies of the selected objects (a text object
    // copies its whole text), each in its source's object set and moved by
    // the preferences' duplication offset; the copies become the selection
    // and one undo step creates them.
    void duplicateSelection();
    // The copy behind Duplicate Tracks: copies of the sources without the
    // offset, appended to copies (plain objects first, then the texts block
    // by block), left unselected and with no undo step.  Warns when the
    // copies do not match the sources one to one.
    void duplicateForTrack(const SceneItemList& sources, SceneItemList& copies);

    // ---- Character objects of text blocks (the text library's services) ----
    // One object per character; they join the scene's track of the index.
    int createTextObjects(SceneItem* block, SceneItem* style, int placement, bool variant, int trackIndex,
                          int reserved);
    int rebuildTextObjects(SceneItem* block, int flag);
    // Rebuilds every text block of the current scene.
    int rebuildAllTextObjects(int flag);
    int prepareTextRebuild();

    // The Illustrator import command (ArtworkCommands): 0, -1 when the file
    // gave no usable paths, 209 for Cancel.  The start-up offer passes (0, 0).
    int importIllustratorFile(int recordUndo, int layerCycle, void* ownerWindow);

    // ---- Model objects (result codes in document/ModelExchange.h) ----
    // A sphere "Primitive.1" (made unique when taken) in the scene (null: the
    // current one); interactive also builds its mesh, selects it and records
    // its creation.  0.
    int newPrimitive(SceneX* scene, bool interactive);
    // Reads a model file of a format code under parent; formatName (16 bytes,
    // may be null) receives the format's name.  The reader's result, -1 for a
    // code without a reader.
    int importModel(int format, char* formatName, const char* path, SceneNode* parent, SceneItemList& newItems);
    // The model open dialog: 0 with the path and the file's format code, 209 for Cancel.
    int chooseModelFile(FilePath& path, int* format);
    // The import command into the scene (null: the current scene, with
    // selection, object set, centring and one undo step); path (260 bytes)
    // and format receive the choice when given.
    int importModelFile(SceneX* scene, char* path, int* format);
    // Replaces the mesh and materials of the selected imported model by another file's.
    int replaceModelObject();
    int replaceModelFrom(SceneX* temporary, ObjectP* target);
    // Reloads the target's mesh from the file at path through a cache scene
    // named after the target's model file (replaced when it names another).
    int reloadModel(SceneX*& cache, const char* path, ObjectP* target);
    int exportObjects();
    // Opens the text dialog on the block (none: a new empty "TextBlock.n" of
    // the current scene, deleted again unless confirmed); after an OK the
    // set-up pane hears that the objects changed.  Nothing without an
    // installed dialog.  0.
    int editTextBlock(SceneItem* block, bool interactive);
    // Brings the block's character objects in step with its edited text: a
    // character whose earlier index is k keeps the object that showed
    // character k (its name follows the character, its style, rotation and
    // scale stay, its face takes the new glyph); other characters get new
    // objects with the style; break characters get none; objects of
    // characters gone are deleted.  Every object goes to (CharPosX,
    // -CharPosY, 0); with CenterTextBlock the text's middle to the origin.
    // Afterwards every earlier index is the character's position.  A block
    // left without characters is deleted with its objects: 1; else 0.
    static int buildTextObjects(SceneItem* block, SceneItem* style, bool whitespaceObjects, bool spare,
                                int trackIndex, bool centerChanged);

    // ---- Styles, materials and meshing of the selection ----
    // Value codes: 3 front face offset, 4 perimeter X scale, 5 hole X scale,
    // 6 depth, 7 spike angle (of the styles); 8 preview and 9 render flatness
    // (of the objects).  0 without a current style or for another code.
    double styleValue(int code);
    void setStyleValue(int code, double value, bool recordUndo);
    // Parts bits: 1 front, 2 back, 4 perimeter, 8 hole.
    void setStyleParts(int parts, bool on);
    bool styleHasParts(int parts);
    // which: 0 trackProfile, 1 trackProperties, 2 trackXScale.
    void setStyleTracking(int which, bool on);
    // Edge profile index: 0 to n - 1 the user's edge library, then the built-in library.
    void setEdgeProfile(bool hole, int index);
    static Profile* edgeProfile(SceneX* scene, int index);
    static bool customEdgeName(int& index, char* out);
    static bool builtinEdgeName(int& index, char* out);
    // "<file name and extension>:<layer>" of a user edge profile; out holds 256 characters.
    static void artworkLabel(ProfileI* profile, char* out);
    bool applyStyleToSelection(SceneItem* style, bool share);
    void giveOwnStyles();
    void resetStyles();
    void clearMaterialIntervals();
    void resetMaterials();
    // what: 1 front index, 2 back index, 4 perimeter intervals, 8 hole intervals.
    void applyProfileViewMaterial(int interval, int what, bool recordUndo);
    bool setDockMaterialOnSelection(int dock, const char* material);
    bool setDockMaterial(SceneItem* item, int dock, const char* material);
    NameRef* currentDockMaterial(int dock);
    void unlinkSelectedDockMaterials();
    bool meshingInfo(bool best, Vector2* tileResolution, double* edgeMeshing, bool* meshingOn);
    struct MeshingRecord {
        bool best = true;
        double tileX = 0.0, tileY = 0.0;
        double edgeMeshing = 0.0;
        bool meshingOn = false;
    };
    void setMeshing(const MeshingRecord& record);
    void setHardShadingOnSelection(double angle);

private:
    // Records a step for the styles the selection uses.
    void recordStyleStep();
    // Every selected style, each told to the style manager after edit(style) ran.
    template <class Edit>
    void editSelectedStyles(Edit edit);
    // The object given, or without one every selected object (groups expanded).
    SceneItemList objectOrSelection(SceneObject* object);

    SceneObject* currentObject_ = nullptr;
    ObjectXStyle* currentStyle_ = nullptr;
    qrqrArray<SceneObject*> savedSelection_;
    SceneItemList objectSnapshot_;
    SceneItemList styleSnapshot_;
};
