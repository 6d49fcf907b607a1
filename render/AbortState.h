// The program-wide abort state of long renders: one callback that learns the
// progress (and may ask to stop) and the abort-requested flag with its code.
#pragma once

typedef void (*AbortCallback)(void* context, int done, int total);

// Installs the callback and its context; a null callback removes it.
void SetAbortCallback(AbortCallback callback, void* context);
AbortCallback CurrentAbortCallback();
void SetAbortRequested(int flag, int errorCode);
// A watcher called at every poll after the callback, whatever callback a render installs (a
// window following a render it started, which may ask to stop); a null watcher removes it.
void SetAbortWatcher(AbortCallback watcher, void* context);
// Calls the callback, when one is installed, with (context, done, total);
// then answers the abort-requested flag.
int PollAbort(int done, int total);
inline int PollAbort()
{
    return PollAbort(0, 0);
}
// Asks whether to stop without reporting any progress (a total of -1, which callbacks take as
// no progress to show).
inline int AskAbort()
{
    return PollAbort(0, -1);
}
int AbortErrorCode();
// Lets the long mesh builds of objects (their progress hook) poll this state while a render
// has a callback installed, so that the host's abort or the render keys stop them as well; a
// stopped build throws OperationCancelled out of the render.
void InstallMeshBuildAbortPoll();
