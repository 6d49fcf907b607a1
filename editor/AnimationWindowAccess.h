// The animation timeline window as the editor reaches it.  The window lives
// in a library above the editor, which installs these operations at
// start-up; without them each does nothing.
#pragma once

struct AnimationWindowHooks {
    // Opens the window, or brings it to the front.
    void (*open)() = nullptr;
    // Closes it, keeping its place and mode in the scene manager.
    void (*close)() = nullptr;
    // The window's rows let go of the tracks of a scene about to go.
    void (*sceneGoing)() = nullptr;
    // The rows are made again for the current scene's tracks.
    void (*sceneCame)() = nullptr;
    // The open window shows the lane and segment of the scene's first selected item.
    void (*followSelection)() = nullptr;
};

// Null removes the hooks.
void SetAnimationWindowHooks(const AnimationWindowHooks* hooks);
bool AnimationWindowHooksInstalled();
void OpenAnimationWindow();
void CloseAnimationWindow();
void AnimationSceneGoing();
void AnimationSceneCame();
void AnimationFollowSelection();
