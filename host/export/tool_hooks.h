/* What the effect library offers the command-line host beside "main": the
   scripted user of the library's own window layer (its script lines to queue,
   the message boxes shown). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct DmxToolHooks {
    /* Queues script text or a script file of the scripted user; 0, or -1 with
       the reason in error (capacity bytes). */
    int (*queueScript)(const char* text, char* error, int capacity);
    int (*queueScriptFile)(const char* path, char* error, int capacity);
    /* The number of message boxes shown so far, and the text, title and answer of the last. */
    int (*messageBoxCount)(void);
    void (*lastMessageBox)(const char** text, const char** title, int* answer);
    /* Answers still queued. */
    int (*pendingAnswers)(void);
    /* The text, title and answer of box number (1 = the first shown) while it is
       among the latest 64; 0, or -1 when it is not. */
    int (*messageBox)(int number, const char** text, const char** title, int* answer);
    /* The set-up window: a PNG of it is saved at path when the scripted input runs out while it
       is open (null or empty: none). */
    void (*setDialogScreenshot)(const char* path);
    /* What the last set-up window showed: its client area and viewer on the screen (x, y, width,
       height each), whether it ended without OK or Cancel (then it closed as Cancel), whether its
       screenshot was saved and why not; 0, or -1 when none was shown. */
    int (*lastDialog)(int rects[8], int* endedWithoutCommand, int* screenshotSaved, const char** screenshotError);
    /* The host's effect-controls window: a visible top-level window of the library's window layer
       (client area width x height) whose paints call paint(context) after filling the background,
       and its device context; 0, or -1 when it cannot be made. */
    int (*openHostWindow)(int width, int height, void (*paint)(void* context), void* context, void** window,
                          void** dc);
    /* The window brought up to date (pending paints done), then the pixels of a rectangle of its
       client area as rows of r, g, b, a bytes, top row first; 0, or -1 for a rectangle outside it. */
    int (*hostWindowPixels)(void* window, int x, int y, int width, int height, unsigned char* rgba);
    void (*closeHostWindow)(void* window, void* dc);
    /* The mistakes of the scripts met so far, each naming its script line: their number, and
       the text of number index (0 = the first; null when there is none).  A mistake ends the
       queued input: the set-up window then closes as Cancel. */
    int (*scriptErrorCount)(void);
    const char* (*scriptError)(int index);
    /* The script line of the input or answer performed last (0: none). */
    int (*scriptLine)(void);
    /* The hooks the effect installs for the whole process at its start-up (the host's first
       call): the name of hook number index (0 = the first; its setter's name) into *name, then
       1 when it is installed now, 0 when it is not; -1 past the last. */
    int (*hookInstalled)(int index, const char** name);
    /* Answers no dialog or menu took: each is dropped and becomes a mistake of the scripts naming
       its line (readyOnly: only those whose lines before them have all been performed, as when
       the window they were meant for has closed; else every one, as at the end of the run); the
       number dropped. */
    int (*dropUnusedAnswers)(int readyOnly);
    /* How the last set-up window closed when OK or Cancel ended it: *closedWithOK 1 for OK, 0 for
       Cancel; *closedBy 1 its button, 2 the caption's close box (Cancel), 3 the window destroyed
       while open (OK), 0 when it ended without OK or Cancel; 0, or -1 when none was shown. */
    int (*lastDialogClose)(int* closedWithOK, int* closedBy);
    /* The dialogs and message boxes opened so far (the set-up window not among them): their
       number, and dialog number's (1 = the first, while among the latest 64) kind ("dialog",
       "message box") and title, its client area on the screen (x, y, width, height) and its close
       box (width 0: none); 0, or -1 when it is not kept.  The strings are kept until the next call. */
    int (*dialogsShown)(void);
    int (*shownDialog)(int number, const char** kind, const char** title, int client[4], int closeBox[4]);
    /* On: once the scripted input has run out, the window waiting for more ends at once (as when
       the idle limit is reached, without its wait or its error). */
    void (*setQuitWhenInputRunsOut)(int on);
    /* Every PNG of a window that the library saves (the scripts' screenshots and the set-up
       window's) is handed to write: path, width, height, rows of r, g, b, a bytes top row first;
       it answers 0, or -1 with the reason in error (capacity bytes).  Null: the library writes. */
    void (*setPictureWriter)(int (*write)(const char* path, int width, int height, const unsigned char* rgba,
                                          char* error, int capacity));
};

typedef const struct DmxToolHooks* (*DmxToolHooksFunc)(void);

#ifdef __cplusplus
}
#endif
