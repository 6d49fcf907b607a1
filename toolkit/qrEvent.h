// One decoded window message of the toolkit.
#pragma once

#include "platform/win/win32.h"
#include "toolkit/qrRect.h"

class qrWindow;

// Event kinds.
enum qrEventKind {
    kEventIgnored = 0,
    kEventMouseUp = 1,
    kEventMouseDown = 2,
    kEventMouseMove = 3,
    kEventDoubleClick = 4,
    kEventCommand = 5,
    kEventPaint = 6,
    kEventErase = 7,
    kEventDestroy = 8,
    kEventSize = 9,
    kEventKeyDown = 10,
    kEventKeyUp = 11,
    kEventCreate = 12,
    kEventScrollLineDown = 13,
    kEventScrollLineUp = 14,
    kEventScrollPageDown = 15,
    kEventScrollPageUp = 16,
    kEventScrollThumb = 17,
    kEventKillFocus = 18,
    kEventOther = 19
};

// Navigation keys arrive as their virtual key plus this.
const int kNavigationKeyBase = 1000;
// The private message that carries a command to a real window: first parameter id, second value.
const UINT kCommandMessage = WM_APP + 100;

class qrEvent {
public:
    // Decodes one message for a window (which may be null).
    qrEvent(qrWindow* target, UINT message, WPARAM wParam, LPARAM lParam);
    // A synthetic event aimed at a window: paint, command.
    qrEvent(qrWindow* target, int kind, int id, int value);
    qrEvent(const qrEvent& other) = default;
    qrEvent& operator=(const qrEvent& other) = default;
    virtual ~qrEvent() {}

    virtual void setResult(int result) { result_ = result; }
    virtual int result() const { return result_; }
    virtual int kind() const { return kind_; }

    void setIdAndValue(int id, int value)
    {
        id_ = id;
        value_ = value;
    }

    qrWindow* target() const { return target_; }
    const qrPoint& point() const { return point_; }
    bool ctrl() const { return ctrl_; }
    bool shift() const { return shift_; }
    bool alt() const { return alt_; }
    int key() const { return key_; }
    int id() const { return id_; }
    int value() const { return value_; }
    UINT message() const { return message_; }
    WPARAM wParam() const { return wParam_; }
    LPARAM lParam() const { return lParam_; }

    void setKind(int kind) { kind_ = kind; }
    void setPoint(const qrPoint& p) { point_ = p; }
    void setKey(int key) { key_ = key; }
    void setShift(bool on) { shift_ = on; }
    void setCtrl(bool on) { ctrl_ = on; }

private:
    void readKeyboard();

    qrWindow* target_;
    int kind_;
    qrPoint point_;
    bool ctrl_, shift_, alt_;
    int key_;
    int id_;
    int value_;
    int result_;
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

// Builds the event for a window, calls its one handler and writes the event's result back;
// answers the handler's bool (true: let the default processing run).
bool dispatchEvent(qrWindow* window, UINT message, WPARAM wParam, LPARAM lParam, int* result);

// The window procedures of the two toolkit window classes.
LRESULT qrPlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT qrMDIWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The active-window record, written when toolkit windows are activated.
void setActiveWindowRecord(qrWindow* window, int tag);
qrWindow* activeWindowRecord();
int activeWindowTag();

// The object bound to a window handle by "QRPROP", or null.
qrWindow* WindowFromHandle(HWND hwnd);
