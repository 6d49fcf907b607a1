// Camera views and the view list.
#include "document/CameraViews.h"

#include <cstdio>
#include <cstring>

#include "core/Registry.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/NewScene.h"
#include "document/UndoRecorder.h"
#include "materials/Camera.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"
#include "toolkit/qrPopupMenu.h"

// Keeps camera set-ups as named views, reads and writes them as keyword blocks of a scene stream,
// and applies views, presets and lens settings to the active camera. The list owns its views, and
// its entry 0 serves by position as the current view: saveCurrentView() copies the camera into it
// after a change, making it under this name when the list is empty. A view being read waits in a
// pending list until its Name line moves it to the current document's list. Camera changes that
// can be undone are recorded before the camera is touched.
const char kCurrentCameraViewName[] = "##DimenCurrentCameraView##";

namespace {

// Views being read that no list holds yet.  A read cut short leaves its view
// here; the next read, or the end of the process, deletes it.
struct PendingViews {
    // Owns the views in it, so a view must leave here before a list takes it over or another place
    // deletes it.
    qrqrArray<DimenCameraView*> views;
    void remove(DimenCameraView* view)
    {
        for (int i = 0; i < views.count(); ++i)
            if (views.item(i) == view) {
                // Only unlinks the view; from here on the caller answers for its lifetime.
                views.removeRange(i, 1, false);
                return;
            }
    }
    void deleteAll()
    {
        // Works from the end and unlinks each view before deleting it, so the array holds no
        // pointer to a deleted view.
        while (views.count() > 0) {
            DimenCameraView* view = views.item(views.count() - 1);
            views.removeRange(views.count() - 1, 1, false);
            delete view;
        }
    }
    ~PendingViews() { deleteAll(); }
};

PendingViews& Pending()
{
    static PendingViews pending;
    return pending;
}

// Copies at most capacity - 1 characters and the terminator.
void CopyText(char* out, int capacity, const char* text)
{
    // Null text counts as empty. The capacity must be at least 1, since the terminator is always
    // written. With capacity 4, "ABCDE" has n cut from 5 to 3, and out becomes "ABC" plus the
    // terminator.
    size_t n = text ? std::strlen(text) : 0;
    if (n > static_cast<size_t>(capacity - 1))
        n = static_cast<size_t>(capacity - 1);
    // Keeps memcpy from being called with a null source when text is null.
    if (n)
        std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

DimenCameraViewList* CurrentCameraViews()
{
    // Null when no document is current; callers have to test for it.
    DocumentContext* c = CurrentDocument();
    return c ? c->cameraViews : nullptr;
}

// ---- The keyword block ---------------------------------------------------------------------------

struct CameraViewKeys {
    // The cast holds because these handlers are registered by DimenCameraView alone.
    static DimenCameraView* V(SceneRecord* r) { return static_cast<DimenCameraView*>(r); }

    static int Name(SceneStream* s, SceneRecord* r)
    {
        char token[DimenCameraView::kNameCapacity];
        if (s->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        DimenCameraView* view = V(r);
        view->setName(token);
        // A view joins the list at its name; a repeated name line only renames it.
        if (!view->owner_)
            if (DimenCameraViewList* list = CurrentCameraViews()) {
                // The view leaves the pending list before the document's list takes it. Left in
                // both, it would be deleted by the next BeginCameraViewBlock() while the list
                // still used it. With no current document it stays pending, and End() deletes it.
                Pending().remove(view);
                list->appendView(view);
            }
        return kSceneOk;
    }
    static int LensType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (s->readToken(token, sizeof token) != kSceneOk)
            return kSceneBad;
        // The token buffer is larger than needed for the field, so an overlong lens type is cut
        // here rather than refused.
        CopyText(V(r)->lensType, DimenCameraView::kLensTypeCapacity, token);
        return kSceneOk;
    }
    static int Vector(SceneStream* s, Vector3* out)
    {
        // Reads into a local first, so a failed read leaves the view's vector as it was.
        double v[3];
        if (s->readDouble3(v) != kSceneOk)
            return kSceneBad;
        *out = Vector3(v[0], v[1], v[2]);
        return kSceneOk;
    }
    static int Eye(SceneStream* s, SceneRecord* r) { return Vector(s, &V(r)->eye); }
    static int Target(SceneStream* s, SceneRecord* r) { return Vector(s, &V(r)->target); }
    static int Number(SceneStream* s, double* out)
    {
        return s->readDouble(out) != kSceneOk ? kSceneBad : kSceneOk;
    }
    static int Distance(SceneStream* s, SceneRecord* r) { return Number(s, &V(r)->distance); }
    static int TumbleLR(SceneStream* s, SceneRecord* r) { return Number(s, &V(r)->tumbleLeftRight); }
    static int TumbleUD(SceneStream* s, SceneRecord* r) { return Number(s, &V(r)->tumbleUpDown); }
    static int Roll(SceneStream* s, SceneRecord* r) { return Number(s, &V(r)->roll); }
    static int OrthoWidth(SceneStream* s, SceneRecord* r) { return Number(s, &V(r)->orthoWidth); }
    static int End(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        // The closing line has to name the block, as in "end DimenCameraView"; another name fails
        // the read and leaves the record on the command stack.
        if (s->readToken(token, sizeof token) != kSceneOk || std::strcmp(token, "DimenCameraView") != 0)
            return kSceneBad;
        // Popped before the possible delete below, so the stack does not keep a pointer to a
        // deleted record.
        s->popCommandStack();
        // A block without a name line never joined a list: nothing keeps it.
        DimenCameraView* view = V(r);
        if (!view->owner_) {
            Pending().remove(view);
            delete view;
        }
        return kSceneOk;
    }
};

int BeginCameraViewBlock(SceneStream* stream)
{
    if (!stream)
        return kSceneBad;
    // Views of earlier reads that never reached their end are dropped now: a
    // view block holds no other block, so none of them is still being read.
    PendingViews& pending = Pending();
    pending.deleteAll();
    DimenCameraView* view = new DimenCameraView(nullptr);
    // The new view is not pending yet, so a failed push has to delete it here. Once pushed, it is
    // put in the pending list, which then answers for it until Name() or End().
    if (stream->pushCommandStack(view) != kSceneOk) {
        delete view;
        return kSceneBad;
    }
    pending.views.append(view);
    return kSceneOk;
}

int WriteCameraViews(SceneStream* stream)
{
    DimenCameraViewList* list = CurrentCameraViews();
    // Having no list to write counts as success, so a scene without views still saves.
    if (!stream || !list)
        return 0;
    // Entry 0 is written first and along with the rest. Reading the blocks back into an empty list
    // therefore puts the current view at index 0 again, where currentViewEntry() expects it.
    for (int i = 0; i < list->count(); ++i) {
        int r = list->view(i)->writeBlock(stream);
        if (r != 0)
            return r;
    }
    return 0;
}

DimenCameraView::DimenCameraView(const char* viewName)
{
    // "tempname" stands in for a view under construction by the reader until its Name line
    // arrives.
    CopyText(name, kNameCapacity, viewName ? viewName : "tempname");
    lensType[0] = 0;
    registerKeywords();
}

DimenCameraView::DimenCameraView(Camera* camera, const char* viewName) : DimenCameraView(viewName)
{
    // A null camera leaves the fields as the delegated constructor set them, which is what
    // addView() gets when there is no active camera.
    storeCamera(camera);
}

DimenCameraView::~DimenCameraView()
{
}

void DimenCameraView::registerKeywords()
{
    using K = CameraViewKeys;
    registerKeyword("Name", K::Name);
    registerKeyword("Lens-type", K::LensType);
    registerKeyword("Eye", K::Eye);
    registerKeyword("Target", K::Target);
    registerKeyword("Distance", K::Distance);
    registerKeyword("Tumble-left-right", K::TumbleLR);
    registerKeyword("Tumble-up-down", K::TumbleUD);
    registerKeyword("Roll", K::Roll);
    registerKeyword("OrthoWidth", K::OrthoWidth);
    registerKeyword("end", K::End);
}

Registry* DimenCameraView::keywordTable()
{
    // One table is shared by all views and made on the first call, so it exists whenever the first
    // view registers its keywords.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenCameraView::setName(const char* text)
{
    CopyText(name, kNameCapacity, text);
}

void DimenCameraView::storeCamera(Camera* camera)
{
    if (!camera)
        return;
    // The camera writes its lens type into this roomy buffer, and the copy below cuts it to the
    // field's capacity.
    char text[256];
    text[0] = 0;
    camera->lensType(text);
    CopyText(lensType, kLensTypeCapacity, text);
    eye = camera->eye();
    target = camera->target();
    distance = camera->distance();
    tumbleLeftRight = camera->tumbleLeftRight();
    tumbleUpDown = camera->tumbleUpDown();
    roll = camera->roll();
    orthoWidth = camera->orthoWidth();
    // The lens value lives in memory only: write() does not save it, equals() does not compare it
    // and applyView() sets the lens from lensType instead.
    lens = camera->lens();
}

bool DimenCameraView::equals(const DimenCameraView& o) const
{
    // Compares exactly, with no tolerance, and ignores the name. As write() uses %lf with six
    // decimals, a distance of 1/3 is saved as 0.333333, and the view read back no longer equals
    // the one in memory.
    return std::strcmp(lensType, o.lensType) == 0 && eye.x == o.eye.x && eye.y == o.eye.y && eye.z == o.eye.z &&
           target.x == o.target.x && target.y == o.target.y && target.z == o.target.z && distance == o.distance &&
           tumbleLeftRight == o.tumbleLeftRight && tumbleUpDown == o.tumbleUpDown && roll == o.roll &&
           orthoWidth == o.orthoWidth;
}

int DimenCameraView::write(SceneStream* s)
{
    char quoted[kNameCapacity];
    // Quotes are escaped in a copy, so saving does not alter the name that findView() compares
    // against.
    CopyText(quoted, kNameCapacity, name);
    SceneRecord::escapeQuotes(quoted);
    s->formatLine("Name \"%s\"\n", quoted);
    s->writeLine();
    s->formatLine("Lens-type \"%s\"\n", lensType);
    s->writeLine();
    s->formatLine("Eye %lf %lf %lf\n", eye.x, eye.y, eye.z);
    s->writeLine();
    s->formatLine("Target %lf %lf %lf\n", target.x, target.y, target.z);
    s->writeLine();
    s->formatLine("Distance %lf\n", distance);
    s->writeLine();
    s->formatLine("Tumble-left-right %lf\n", tumbleLeftRight);
    s->writeLine();
    s->formatLine("Tumble-up-down %lf\n", tumbleUpDown);
    s->writeLine();
    s->formatLine("Roll %lf\n", roll);
    s->writeLine();
    s->formatLine("OrthoWidth %lf\n", orthoWidth);
    s->writeLine();
    return 0;
}

// ---- The list ------------------------------------------------------------------------------------

DimenCameraViewList::DimenCameraViewList() : views(0, 10)
{
}

DimenCameraViewList::~DimenCameraViewList()
{
    // The array holds bare pointers, so the views are deleted one by one before its storage is
    // released.
    for (int i = 0; i < views.count(); ++i)
        delete views.item(i);
    views.freeAll();
}

CameraX* DimenCameraViewList::activeCamera()
{
    // The preview controller's scene camera while the editor has one; else the first camera
    // of the current scene.
    if (CameraX* camera = EditorLink().previewCamera())
        return camera;
    // Without a preview camera and without a scene camera the result is null, so callers must be
    // ready for that.
    SceneX* scene = CurrentScene();
    if (!scene || scene->cameraCount() == 0)
        return nullptr;
    return static_cast<CameraX*>(scene->camera(0));
}

DimenCameraView* DimenCameraViewList::currentViewEntry()
{
    // addView() appends even when there is no active camera, so item 0 exists by the time it is
    // returned.
    if (views.count() == 0)
        addView(kCurrentCameraViewName);
    return views.item(0);
}

DimenCameraView* DimenCameraViewList::addView(const char* name)
{
    DimenCameraView* view = new DimenCameraView(activeCamera(), name);
    appendView(view);
    return view;
}

void DimenCameraViewList::appendView(DimenCameraView* view)
{
    // Appending the same view twice would make the destructor delete it twice.
    if (!view || view->owner_ == this)
        return;
    views.append(view);
    // The keyword handlers test owner_ to learn whether a view has already joined a list, so it
    // must be set with each append.
    view->owner_ = this;
}

DimenCameraView* DimenCameraViewList::findView(const char* name)
{
    if (!name)
        return nullptr;
    // The match is exact and case-sensitive. appendView() does not refuse a repeated name, so with
    // duplicates the earliest entry is found.
    for (int i = 0; i < views.count(); ++i)
        if (std::strcmp(views.item(i)->name, name) == 0)
            return views.item(i);
    return nullptr;
}

void DimenCameraViewList::deleteView(const char* name)
{
    if (!name)
        return;
    for (int i = 0; i < views.count(); ++i) {
        if (std::strcmp(views.item(i)->name, name) == 0) {
            DimenCameraView* view = views.item(i);
            // Unlinked first, then deleted. The loop must end here because the following entries
            // have moved down by one; a later duplicate of the name stays.
            views.removeRange(i, 1, false);
            delete view;
            return;
        }
    }
}

DimenCameraView* DimenCameraViewList::saveView(const char* name, bool replaceConfirmed)
{
    if (!name)
        return nullptr;
    // Null for a name already in use tells the caller to ask for confirmation and call again with
    // replaceConfirmed true. The replacement goes to the end: saving A in the list (current, A, B)
    // gives (current, B, A), so the positions of other views can change.
    if (findView(name)) {
        if (!replaceConfirmed)
            return nullptr;
        deleteView(name);
    }
    return addView(name);
}

bool DimenCameraViewList::storeActiveCamera(DimenCameraView* view)
{
    Camera* camera = activeCamera();
    // False means nothing was stored, for want of either a camera or a view.
    if (!camera || !view)
        return false;
    view->storeCamera(camera);
    return true;
}

void DimenCameraViewList::saveCurrentView()
{
    storeActiveCamera(currentViewEntry());
}

void DimenCameraViewList::recordUndo(Camera* camera)
{
    // Accepting null lets callers pass activeCamera() straight on.
    if (camera)
        RecordUndoForItem(camera, false);
}

void DimenCameraViewList::applyView(DimenCameraView* view)
{
    Camera* camera = activeCamera();
    if (camera && view) {
        // Has to come before the setters, so that the undo step holds the camera as it was.
        recordUndo(camera);
        camera->setEye(view->eye);
        camera->setLensType(view->lensType);
        camera->setTarget(view->target);
        camera->setDistance(view->distance);
        camera->setTumbleLeftRight(view->tumbleLeftRight);
        camera->setTumbleUpDown(view->tumbleUpDown);
        camera->setRoll(view->roll);
        camera->setOrthoWidth(view->orthoWidth);
        ApplyLensSetting(camera, view->lensType);
        EditorLink().showRenderPageLensType(view->lensType);
    }
    // Runs even when no view was applied, so entry 0 matches the active camera afterwards if there
    // is one.
    saveCurrentView();
}

void DimenCameraViewList::selectView(int n, bool withUndo)
{
    Camera* camera = activeCamera();
    if (withUndo)
        recordUndo(camera);
    // Numbers 0 to 8 are built-in presets, and stored views follow from 9 on by list position. So
    // n = 10 gives i = 1, the first stored view, while n = 9 gives entry 0 and is turned away
    // below.
    if (n >= 0 && n <= 8) {
        ApplyCameraPreset(camera, n);
        saveCurrentView();
        return;
    }
    int i = n - 9;
    // The current-view entry (0) cannot be selected.
    if (i <= 0 || i >= views.count())
        return;
    applyView(views.item(i));
}

bool DimenCameraViewList::doMenuCommand(int command)
{
    // Menu commands do not follow the preset numbering, so this table pairs them: High Left, for
    // example, is preset 6.
    static const struct {
        int command;
        int preset;
    } presets[] = {{kViewFront, 0},   {kViewHighRight, 4}, {kViewHighLeft, 6}, {kViewLowRight, 5},
                   {kViewLowLeft, 7}, {kViewRight, 1},     {kViewLeft, 2},     {kViewTop, 3}};
    for (const auto& p : presets) {
        if (p.command == command) {
            selectView(p.preset, true);
            return true;
        }
    }
    if (command == kViewFitAll) {
        fitAll(true);
        return true;
    }
    if (command == kViewFitSelected) {
        fitSelected();
        return true;
    }
    // Mirrors the commands buildViewMenu() hands out, the base plus the list index. Both bounds
    // are strict: with three entries, base + 1 and base + 2 are accepted, and the base itself,
    // standing for the current view, is not.
    if (command > kViewStoredBase && command < kViewStoredBase + views.count()) {
        selectView(command - kViewHighLeft, true);
        return true;
    }
    // Tells the caller that the command was not handled here.
    return false;
}

void DimenCameraViewList::selectLensPreset(int n, bool withUndo)
{
    Camera* camera = activeCamera();
    if (withUndo)
        recordUndo(camera);
    // Lens presets run from 0 to 6; another number leaves both the lens and the current-view entry
    // alone.
    if (n < 0 || n > 6 || !camera)
        return;
    ApplyLensPreset(camera, n);
    saveCurrentView();
}

void DimenCameraViewList::setCustomLens(int millimetres, bool withUndo)
{
    Camera* camera = activeCamera();
    if (withUndo)
        recordUndo(camera);
    char text[32];
    // A custom lens is passed as text with a leading #, so 35 becomes "#35". The longest int needs
    // 13 bytes with the sign, the # and the terminator, so the buffer cannot overflow.
    std::snprintf(text, sizeof text, "%c%d", '#', millimetres);
    ApplyLensSetting(camera, text);
    saveCurrentView();
}

double DimenCameraViewList::activeLens()
{
    Camera* camera = activeCamera();
    // Zero stands for no active camera.
    return camera ? camera->lens() : 0.0;
}

void DimenCameraViewList::fitAll(bool withUndo)
{
    Camera* camera = activeCamera();
    if (withUndo)
        recordUndo(camera);
    // The undo record above must precede the framing, which moves the camera; the new position
    // then goes into the current-view entry.
    if (camera)
        camera->frameAll(0.2);
    saveCurrentView();
}

void DimenCameraViewList::fitSelected()
{
    Camera* camera = activeCamera();
    // Unlike fitAll(), this offers no choice and records an undo step whenever there is a camera.
    recordUndo(camera);
    if (camera)
        camera->frameSelection(0.2);
    saveCurrentView();
}

void DimenCameraViewList::fitCamerasToFrame(int width, int height)
{
    // Without a preview controller the frame is the given size, or 100 x 100.
    double w = 100, h = 100;
    // Both sizes must be non-zero to count, which also rules out a division by zero below. 720 x
    // 480 gives an aspect of 1.5, while 0 x 480 falls back to 100 x 100 and gives 1.
    if (width != 0 && height != 0) {
        w = width;
        h = height;
    }
    double aspect = w / h;
    SceneX* scene = CurrentScene();
    if (!scene)
        return;
    // Cameras are looked up by name, and one that the scene lacks is skipped.
    for (const char* name : {"dflt_cam", "profile_cam"})
        if (SceneNode* node = scene->findCamera(name))
            static_cast<Camera*>(node)->setAspect(aspect);
    // This camera takes no aspect from the frame; each call puts it back to fixed view and lens
    // presets, whatever was set on it before.
    if (SceneNode* node = scene->findCamera("lighting_cam")) {
        ApplyCameraPreset(static_cast<Camera*>(node), 8);
        ApplyLensPreset(static_cast<Camera*>(node), 4);
    }
}

double DimenCameraViewList::pixelAspectForFrame(int width, int height, double aspect)
{
    // An aspect other than 1.0 is taken as a deliberate choice and wins over the table.
    if (aspect != 1.0)
        return aspect;
    static const struct {
        int width, height;
        double aspect;
    } table[] = {{720, 480, 0.9},    {720, 486, 0.9},  {720, 534, 0.9},   {720, 576, 1.07},
                 {1440, 1080, 1.33}, {960, 720, 1.33}, {1280, 1080, 1.5}, {1440, 1024, 1.9}};
    // Only an exact size matches: 720 x 576 gives 1.07, while 1920 x 1080 is not listed and gets
    // square pixels, 1.0.
    for (const auto& t : table)
        if (t.width == width && t.height == height)
            return t.aspect;
    return 1.0;
}

void DimenCameraViewList::refit()
{
    // Zero sizes select the 100 x 100 fallback, so the cameras get an aspect of 1.
    fitCamerasToFrame(0, 0);
    EditorLink().redrawRenderPage();
}

void DimenCameraViewList::reset()
{
    refit();
    for (int i = 0; i < views.count(); ++i)
        delete views.item(i);
    // The pointers are dead after the loop and must go at once. The current-view entry is gone
    // too; currentViewEntry() makes a new one when next asked.
    views.clear();
    EditorLink().resetRenderPageMenus();
}

void DimenCameraViewList::setBackgroundColor(const ColorRGBA& colour)
{
    EditorLink().showRenderPageBackground(colour);
}

void DimenCameraViewList::buildViewMenu(qrPopupMenu* menu)
{
    if (!menu)
        return;
    // Emptied first, so the same menu can be filled again after the list has changed.
    menu->clear();
    static const struct {
        int command;
        const char* text;
    } presets[] = {{kViewFront, "Front"},        {kViewHighRight, "High Right"},
                   {kViewHighLeft, "High Left"}, {kViewLowRight, "Low Right"},
                   {kViewLowLeft, "Low Left"},   {kViewRight, "Right"},
                   {kViewLeft, "Left"},          {kViewTop, "Top"}};
    for (const auto& p : presets)
        menu->addItem(p.text, p.command);
    // Entry 0 is the current view and is not offered, so the separator appears only when a stored
    // view follows it.
    if (views.count() > 1) {
        menu->addSeparator();
        // Commands carry list positions, not names. After a view is deleted or replaced, an old
        // menu item can select a different view, so the menu must be rebuilt.
        for (int i = 1; i < views.count(); ++i)
            menu->addItem(views.item(i)->name, kViewStoredBase + i);
    }
    menu->addSeparator();
    menu->addItem("Fit All", kViewFitAll);
    menu->addItem("Fit Selected", kViewFitSelected);
    menu->addItem("Save View...", kViewSaveView);
}

CameraX* DimenCameraViewList::copyActiveCameraTo(SceneX* scene)
{
    CameraX* camera = activeCamera();
    // Without a target scene the active camera itself comes back, not a copy.
    if (!scene || !camera)
        return camera;
    SceneNode* there = scene->findCamera(camera->name());
    // A camera of the same name in the target scene is reused and overwritten; one is created only
    // when there is none.
    CameraX* target = there ? static_cast<CameraX*>(there) : new CameraX(scene, camera->name(), camera);
    target->copyFrom(camera);
    return target;
}

CameraX* DimenCameraViewList::copyActiveCameraFrom(SceneX* scene)
{
    CameraX* camera = activeCamera();
    if (!scene || !camera)
        return camera;
    SceneNode* there = scene->findCamera(camera->name());
    // Null means the scene has no camera of that name, and the active camera is unchanged. A null
    // scene instead returns the active camera, so a non-null result alone does not prove that
    // anything was copied.
    if (!there)
        return nullptr;
    camera->copyFrom(static_cast<CameraX*>(there));
    return camera;
}
