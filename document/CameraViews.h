// Camera views: named snapshots of the active camera's viewing settings, the
// preset views, lens choices and framing applied to the active camera, and
// the working cameras' aspect kept in step with the frame.
//
// Index 0 of the list is the current-view entry, which every camera change
// made here refreshes (saveCurrentView); stored views follow from index 1.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "scene/SceneRecord.h"

#include <string>
#include <vector>

class qrPopupMenu;
struct ColorRGBA;

class Camera;
class CameraX;
class SceneX;
class SceneItem;
class DimenCameraViewList;

extern const char kCurrentCameraViewName[];  // "##DimenCurrentCameraView##"

class DimenCameraView : public SceneRecord {
public:
    static const int kNameCapacity = 256;
    static const int kLensTypeCapacity = 32;

    // A view holding only its name ("tempname" for null), as when read.
    explicit DimenCameraView(const char* name = nullptr);
    // A view of the camera's viewing settings.
    DimenCameraView(Camera* camera, const char* name);
    ~DimenCameraView() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "DimenCameraView"; }

    // Lens type, eye, target, distance, tumbles, roll and ortho width equal
    // exactly (name and lens not compared).
    bool equals(const DimenCameraView& other) const;
    // Copies the camera's viewing settings (all but the name).
    void storeCamera(Camera* camera);
    void setName(const char* name);

    // The list the view belongs to (set when it is appended), or null.
    DimenCameraViewList* owner() const { return owner_; }

    char name[kNameCapacity];
    char lensType[kLensTypeCapacity];
    Vector3 eye;
    Vector3 target;
    double distance = 0;
    double tumbleLeftRight = 0;
    double tumbleUpDown = 0;
    double roll = 0;
    double orthoWidth = 0;
    double lens = 0;

private:
    friend class DimenCameraViewList;
    friend struct CameraViewKeys;
    void registerKeywords();

    DimenCameraViewList* owner_ = nullptr;
};

enum ViewMenuCommand {
    kViewFront = 10512,
    kViewHighRight = 10513,
    kViewHighLeft = 10514,
    kViewLowRight = 10515,
    kViewLowLeft = 10516,
    kViewRight = 10517,
    kViewLeft = 10518,
    kViewTop = 10519,
    kViewFitAll = 10520,
    kViewFitSelected = 10521,
    kViewSaveView = 10522,
    // Stored view i (from 1) is command kViewStoredBase + i.
    kViewStoredBase = 10523
};

class DimenCameraViewList {
public:
    DimenCameraViewList();
    virtual ~DimenCameraViewList();

    DimenCameraViewList(const DimenCameraViewList&) = delete;
    DimenCameraViewList& operator=(const DimenCameraViewList&) = delete;

    // The camera the preview controller holds; without one, the first camera
    // of the current scene; else null.
    CameraX* activeCamera();
    // The view at index 0, made as "##DimenCurrentCameraView##" when the list is empty.
    DimenCameraView* currentViewEntry();
    // A view of the active camera under the name, appended.
    DimenCameraView* addView(const char* name);
    // Appends a view made elsewhere (read from a file); the list owns it.  A
    // view already in the list is left where it is.
    void appendView(DimenCameraView* view);
    DimenCameraView* findView(const char* name);
    // Deletes the first view of that name.
    void deleteView(const char* name);
    // Save View: a name in use is replaced (the old view deleted) only when
    // the replacement is confirmed; answers the new view or null.
    DimenCameraView* saveView(const char* name, bool replaceConfirmed);
    // False (nothing changed) without an active camera.
    bool storeActiveCamera(DimenCameraView* view);
    void saveCurrentView();
    void applyView(DimenCameraView* view);
    // Presets 0-8, stored view n - 9 (from 1).
    void selectView(int n, bool recordUndo);
    // Carries out a view-menu command; false for a command that is not one.
    bool doMenuCommand(int command);
    void selectLensPreset(int n, bool recordUndo);
    void setCustomLens(int millimetres, bool recordUndo);
    // The active camera's lens, 0 without one.
    double activeLens();
    void fitAll(bool recordUndo);
    void fitSelected();
    void fitCamerasToFrame(int width, int height);
    static double pixelAspectForFrame(int width, int height, double aspect);
    // Fit the cameras and redraw the set-up window's render page; reset also empties the list and
    // puts the page's menus back to their first choices.
    void refit();
    void reset();
    // The set-up window's render page shows the colour in its background swatch.
    void setBackgroundColor(const ColorRGBA& colour);
    // Empties the menu control and fills it: the preset views, the stored views, the fitting
    // commands and "Save View...", with separators between the groups.
    void buildViewMenu(qrPopupMenu* menu);
    // The scene's camera of the active camera's name, made when missing and
    // set from the active camera; the active camera when there is none or no scene.
    CameraX* copyActiveCameraTo(SceneX* scene);
    // Sets the active camera from the scene's camera of its name; answers
    // the active camera, or null when the scene has no such camera.
    CameraX* copyActiveCameraFrom(SceneX* scene);

    int count() const { return views.count(); }
    DimenCameraView* view(int i) { return i >= 0 && i < views.count() ? views.item(i) : nullptr; }

    qrqrArray<DimenCameraView*> views;

private:
    void recordUndo(Camera* camera);
};

// The list of the current document, or null.
DimenCameraViewList* CurrentCameraViews();

// The scene manager's "begin DimenCameraView": a view without a camera pushed
// on the stream; its "Name" line puts it into the current list.  -1 when the
// stream refuses another record.
int BeginCameraViewBlock(SceneStream* stream);
// Writes every view of the current list as its block; 0 or the first error.
int WriteCameraViews(SceneStream* stream);
