/*
 * Keeps one timeline window in a file-level pointer and hands the editor a table of callbacks that
 * open, close and refresh it. Opening creates the window on first use, fills it from the track
 * manager and raises it. The scene callbacks work as a pair, one emptying the rows and the other
 * rebuilding them, and do nothing while no window is open.
 */
#include "editor/timeline/AnimWindowOpener.h"

#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTrackList.h"
#include "toolkit/qrCheckBox.h"

namespace {

DimenAnimWindow* gWindow = nullptr;
// The largest distance from the screen's origin a kept place may have.
const int kFarthestPlace = 10000;

// The window's time controls and segment area from the scene.
void ShowScene(DimenAnimWindow* window)
{
    window->refreshFromAnimGlobals();
    window->updateSegmentDetails(-1);
}

void Open()
{
    EditorApp* app = theApp();
    if (!app || !app->setUpPane || !app->trackManager)
        return;
    if (!gWindow) {
        int x = kAnimWindowDefaultX, y = kAnimWindowDefaultY;
        if (app->sceneManager) {
            const WindowRect kept = app->sceneManager->getAnimationWindowRect();
            // The kept size is tested but not applied: a zero width or height, or a coordinate at
            // or beyond 10000 either way, falls back to the default place, while x = -1200 is
            // accepted.
            if (kept.width > 0 && kept.height > 0 && kept.x > -kFarthestPlace && kept.x < kFarthestPlace &&
                kept.y > -kFarthestPlace && kept.y < kFarthestPlace) {
                x = kept.x;
                y = kept.y;
            }
        }
        gWindow = new DimenAnimWindow(qrRect(0, 0, kAnimWindowWidth, kAnimWindowHeight), nullptr,
                                      "Animation Timeline", x, y, app->trackManager);
        gWindow->show();
        app->trackManager->rebuildAfterSceneChange(true);
        ShowScene(gWindow);
    } else {
        // A window that is already open is just shown and raised; it is neither moved nor
        // refilled.
        gWindow->show();
    }
    SetActiveWindow(gWindow->hwnd());
    BringWindowToTop(gWindow->hwnd());
}

void Close()
{
    if (!gWindow)
        return;
    // Runs first because it reads the window's handle. The pointer is then cleared before the
    // delete, so code reached from the destructor finds no open window.
    KeepAnimationWindowPlace(gWindow);
    DimenAnimWindow* window = gWindow;
    gWindow = nullptr;
    delete window;
}

void SceneGoing()
{
    if (gWindow)
        gWindow->trackList()->removeAllRows(false);
}

void SceneCame()
{
    EditorApp* app = theApp();
    if (!gWindow || !app || !app->trackManager)
        return;
    app->trackManager->rebuildAfterSceneChange(true);
    ShowScene(gWindow);
}

void FollowSelection()
{
    EditorApp* app = theApp();
    if (!gWindow || !app || !app->trackManager)
        return;
    app->trackManager->syncToSelection();
    gWindow->updateSegmentDetails(-1);
}

}  // namespace

void InstallAnimationWindow()
{
    AnimationWindowHooks hooks;
    hooks.open = Open;
    hooks.close = Close;
    hooks.sceneGoing = SceneGoing;
    hooks.sceneCame = SceneCame;
    hooks.followSelection = FollowSelection;
    SetAnimationWindowHooks(&hooks);
}

void UninstallAnimationWindow()
{
    Close();
    SetAnimationWindowHooks(nullptr);
}

DimenAnimWindow* OpenedAnimationWindow()
{
    return gWindow;
}

void KeepAnimationWindowPlace(DimenAnimWindow* window)
{
    EditorApp* app = theApp();
    if (!window || !app || !app->sceneManager)
        return;
    RECT r{};
    GetWindowRect(window->hwnd(), &r);
    app->sceneManager->setAnimationWindowRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    auto* advanced = dynamic_cast<qrCheckBox*>(window->control(10056));
    // A missing check box is stored as not advanced.
    app->sceneManager->setAnimationWindowAdvanced(advanced && advanced->isChecked());
}
