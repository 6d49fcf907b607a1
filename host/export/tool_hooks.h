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
};

typedef const struct DmxToolHooks* (*DmxToolHooksFunc)(void);

#ifdef __cplusplus
}
#endif
