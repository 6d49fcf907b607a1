/* What the effect library offers the command-line host beside "main": the
   scripted user of the library's own window layer (answers to queue, the last
   message box shown) and the start of the library's services. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct DmxToolHooks {
    /* button: 1 OK, 2 Cancel, 6 Yes, 7 No, ...; path: a file dialog's answer (or null). */
    void (*queueAnswer)(int button, const char* path);
    /* The number of message boxes shown so far, and the text, title and answer of the last. */
    int (*messageBoxCount)(void);
    void (*lastMessageBox)(const char** text, const char** title, int* answer);
    /* Answers still queued. */
    int (*pendingAnswers)(void);
};

typedef const struct DmxToolHooks* (*DmxToolHooksFunc)(void);

#ifdef __cplusplus
}
#endif
