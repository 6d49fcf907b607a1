/*
 * Puts up four buttons, turns a click or key into a choice number, and afterwards carries that
 * choice out on the scene and object managers. Buttons and keys both end in onCommand, which
 * stores the choice and ends the modal loop. The work itself waits for result(), which reads the
 * stored choice, so it belongs after the loop has ended.
 */
#include "editor/DimenStartupDialog.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/DimenSceneManager.h"
#include "document/ObjectManager.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/UIStrings.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"

namespace {

// These numbers serve as button ids, command ids and the stored choice alike, so onCommand can
// keep an event's id unchanged.
const int kNewScene = 1, kOpenScene = 2, kIllustrator = 3, kLayerCycling = 4, kImportModel = 5, kText = 6,
          kPrimitive = 7, kCancel = 8;

qrLabel* Button(qrWindow* parent, int x, int y, int w, int h, int choice)
{
    // The text of choice n is interface text n + 7.
    qrLabel* b = new (std::nothrow)
        qrLabel(qrRect(x, y, x + w, y + h), parent, getUIString(choice + 7), choice, false, nullptr);
    if (!b)
        ThrowOutOfMemory();
    return b;
}

void ArrowCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

// Tells the set-up window, when there is one, that the objects changed.
void ObjectsChanged()
{
    EditorApp* app = theApp();
    if (app && app->setUpPane)
        app->setUpPane->objectsChanged(true);
}

}  // namespace

// Without a frame the dialog is 294 by 178. Only four choices have buttons; opening a scene, layer
// cycling and model import are reached through the Ctrl keys in onKeyDown.
DimenStartupDialog::DimenStartupDialog(const qrRect* frame, const char* title)
    : qrWindow(frame ? *frame : qrRect(0, 0, 294, 178), nullptr, title, false, true, false, false)
{
    // Cancel stands until a command replaces it, so a loop that ends any other way makes result()
    // return -1.
    choice_ = kCancel;
    if (create() != 0)
        ThrowOutOfMemory();
    setBackgroundBitmap(1023);
    illustratorButton_ = Button(this, 45, 18, 200, 24, kIllustrator);
    primitiveButton_ = Button(this, 45, 54, 200, 24, kPrimitive);
    newSceneButton_ = Button(this, 45, 103, 200, 24, kNewScene);
    cancelButton_ = Button(this, 185, 144, 60, 18, kCancel);
    show();
}

DimenStartupDialog::~DimenStartupDialog()
{
    delete cancelButton_;
    delete newSceneButton_;
    delete primitiveButton_;
    delete illustratorButton_;
}

void DimenStartupDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenStartupDialog");
}

bool DimenStartupDialog::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    // The rule at y 90 separates the primitive button, which ends at 78, from the new scene
    // button, which starts at 103.
    dc.moveTo(65, 90);
    dc.lineTo(225, 90);
    return true;
}

bool DimenStartupDialog::onCommand(qrEvent& event)
{
    const int id = event.id();
    // The range check lets through ids 1 to 8 except kText, which therefore can never become the
    // choice.
    if (id >= kNewScene && id <= kCancel && id != kText) {
        choice_ = id;
        EndModalLoop();
    }
    return false;
}

bool DimenStartupDialog::onKeyDown(qrEvent& event)
{
    int key = event.key();
    if (key == VK_ESCAPE || key == kNavigationKeyBase + VK_ESCAPE) {
        sendEvent(kCancel, 0, kEventCommand);
        return true;
    }
    if (!event.ctrl())
        return false;
    // Letters may arrive as control codes (Ctrl+N is 14).
    if (key >= 1 && key <= 26)
        key = 'a' + key - 1;
    // Folds capitals so the table needs lower case only: 14 has become 'n' above, and 'N' becomes
    // 'n' here.
    if (key >= 'A' && key <= 'Z')
        key = key - 'A' + 'a';
    static const struct {
        int key;
        int choice;
    } kKeys[] = {{'n', kNewScene},     {'o', kOpenScene},   {'f', kIllustrator},
                 {'l', kLayerCycling}, {'i', kImportModel}, {'p', kPrimitive}};
    for (const auto& k : kKeys)
        if (k.key == key) {
            sendEvent(k.choice, 0, kEventCommand);
            return true;
        }
    return false;
}

// Takes the focus back while the dialog is visible, so its keys keep working; once hidden it lets
// the focus go.
bool DimenStartupDialog::onKillFocus()
{
    if (!isHidden())
        SetFocus(hwnd());
    return false;
}

int DimenStartupDialog::result()
{
    EditorApp* app = theApp();
    DimenSceneManager* manager = app ? app->sceneManager : nullptr;
    DimenObjectManager* objects = app ? app->objectManager : nullptr;
    if (!manager || !objects)
        return -1;
    switch (choice_) {
    case kNewScene: return manager->startSession(nullptr, true, true, false);
    case kOpenScene: {
        ArrowCursor();
        int r = 0;
        // When no project is opened, a fresh session is started instead and, if that gives 0, an
        // Illustrator import follows.
        if (!manager->openProject(false)) {
            r = manager->startSession(nullptr, true, true, false);
            if (r == 0)
                r = objects->importIllustratorFile(false, false, nullptr);
        }
        ObjectsChanged();
        return r;
    }
    case kIllustrator:
    case kLayerCycling:
    case kImportModel:
    case kPrimitive: {
        // The import or primitive needs a new session first; a non-zero code is thrown here,
        // before any object is made.
        const int fresh = manager->startSession(nullptr, true, true, false);
        if (fresh != 0)
            throw fresh;
        ArrowCursor();
        int r = 0;
        if (choice_ == kIllustrator)
            r = objects->importIllustratorFile(true, false, hwnd());
        else if (choice_ == kLayerCycling)
            r = objects->importIllustratorFile(false, true, nullptr);
        else if (choice_ == kImportModel)
            r = objects->importModelFile(nullptr, nullptr, nullptr);
        else
            r = objects->newPrimitive(nullptr, true);
        ObjectsChanged();
        return r;
    }
    default: return -1;
    }
}
