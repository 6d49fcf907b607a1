#include "render/AbortState.h"

#include "objects/SceneObject.h"

namespace {
AbortCallback gCallback = nullptr;
void* gContext = nullptr;
int gRequested = 0;
int gErrorCode = 0;
AbortCallback gWatcher = nullptr;
void* gWatcherContext = nullptr;
}  // namespace

void SetAbortCallback(AbortCallback callback, void* context)
{
    gCallback = callback;
    gContext = callback ? context : nullptr;
}

AbortCallback CurrentAbortCallback()
{
    return gCallback;
}

void SetAbortWatcher(AbortCallback watcher, void* context)
{
    gWatcher = watcher;
    gWatcherContext = watcher ? context : nullptr;
}

void SetAbortRequested(int flag, int errorCode)
{
    gRequested = flag;
    gErrorCode = errorCode;
}

int PollAbort(int done, int total)
{
    if (gCallback)
        gCallback(gContext, done, total);
    if (gWatcher)
        gWatcher(gWatcherContext, done, total);
    return gRequested;
}

int AbortErrorCode()
{
    return gErrorCode;
}

namespace {

// Outside a render (no callback) a build is never stopped: a flag left from an earlier render
// must not cancel an edit.
// Its rows are not the frame's progress: the build only asks whether to stop.
bool MeshBuildAborted(int, int)
{
    return gCallback && AskAbort() != 0;
}

}  // namespace

void InstallMeshBuildAbortPoll()
{
    SetProgressHook(MeshBuildAborted);
}
