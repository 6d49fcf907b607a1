/*
 * Forwards each call to a function pointer in one shared table and does nothing when that pointer
 * is null, so callers need no check of their own.
 */
#include "editor/AnimationWindowAccess.h"

namespace {

AnimationWindowHooks gHooks;

}  // namespace

void SetAnimationWindowHooks(const AnimationWindowHooks* hooks)
{
    // The table is copied, so later changes to the caller's struct have no effect.
    gHooks = hooks ? *hooks : AnimationWindowHooks();
}

bool AnimationWindowHooksInstalled()
{
    return gHooks.open != nullptr;
}

void OpenAnimationWindow()
{
    if (gHooks.open)
        gHooks.open();
}

void CloseAnimationWindow()
{
    if (gHooks.close)
        gHooks.close();
}

void AnimationSceneGoing()
{
    if (gHooks.sceneGoing)
        gHooks.sceneGoing();
}

void AnimationSceneCame()
{
    if (gHooks.sceneCame)
        gHooks.sceneCame();
}

void AnimationFollowSelection()
{
    if (gHooks.followSelection)
        gHooks.followSelection();
}
