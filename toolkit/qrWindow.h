// The base of every window, pane, dialog and control of the editor.
#pragma once

#include "core/qrqrArray.h"
#include "platform/win/win32.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrRect.h"

class qrBitmap;
class qrButton;
class qrDC;

// The window property binding a Win32 window to its object.
extern const char* const kWindowProperty;
extern const char* const kWindowClassName;
extern const char* const kMDIWindowClassName;

class qrWindow {
public:
    qrWindow(const qrRect& frame, qrWindow* parent, const char* title, bool visible, bool popup, bool windowless,
             bool resizable);

    // 1..78: the virtual operations of every window.
    virtual ~qrWindow();
    virtual HWND hwnd();
    virtual void setParentAndFrame(const qrRect& frame, qrWindow* parent);
    virtual void className(char* buffer);
    virtual void getClientRect(qrRect& out);
    virtual void getFrame(qrRect& out);
    virtual void setFrame(const qrRect& frame);
    virtual void getScreenOrigin(int* x, int* y);
    virtual void getScreenSize(int* w, int* h);
    virtual void invalidate();
    virtual void update();
    virtual void redraw();
    virtual void moveTo(int x, int y);
    virtual void resize(int w, int h);
    virtual void centerOnScreen();
    virtual void placementHook();
    virtual void placeLowOnScreen();
    virtual void moveRootTo(int x, int y);
    virtual void setBackgroundBitmap(int resourceId);
    virtual void sendEvent(int id, int value, int kind);
    virtual const char* title();
    virtual void setTitle(const char* text);
    virtual void takeFocus(int how);
    virtual void hideChildren();
    virtual void show();
    virtual void hide();
    virtual void forwardHook(int value);
    virtual bool onCommand(qrEvent& event);
    virtual qrWindow* parent();
    virtual int childId();
    virtual int menuId();
    virtual void getMinimumSize(qrPoint& out);
    virtual void getPreferredSize(qrPoint& out);
    virtual qrWindow* childAt(int x, int y);
    virtual void drawCross();
    virtual qrWindow* getRootWindow();
    virtual bool dragEnter(qrButton* source, qrEvent& event);
    virtual bool dragLeave(qrButton* source, qrEvent& event);
    virtual bool dragOver(qrButton* source, qrEvent& event, bool* showFeedback);
    virtual bool drop(qrButton* source, qrEvent& event);
    virtual void getWindowRect(qrRect& out);
    virtual void mapRectTo(qrRect& rect, qrWindow* other);
    virtual void mapPointTo(qrPoint& point, qrWindow* other);
    virtual void originOffsetTo(qrPoint& out, qrWindow* other);
    virtual bool focusSelf(qrEvent& event);
    virtual bool filterHook(qrEvent& event);
    virtual bool onCreate(qrEvent& event);
    virtual bool onPaint(qrEvent& event);
    virtual bool onErase(qrEvent& event);
    virtual bool onDestroy(qrEvent& event);
    virtual bool onSize(qrEvent& event);
    virtual bool hook2(int a, int b);
    virtual bool onDoubleClick(qrEvent& event);
    virtual bool onMouseDown(qrEvent& event);
    virtual bool onKillFocus();
    virtual bool onMouseUp(qrEvent& event);
    virtual bool onMouseMove(qrEvent& event);
    virtual bool onKeyDown(qrEvent& event);
    virtual bool onKeyUp(qrEvent& event);
    // WM_CLOSE (the close box) goes to onClose, which keeps the window when it answers true.
    virtual bool onOtherMessage(qrEvent& event);
    // The close box: a window running a modal loop ends it, as a loop ended without the window's
    // OK (its Cancel); true keeps the window (its owner deletes it), false lets it be destroyed.
    virtual bool onClose();
    // Creates the Win32 window; 0 after success, the system error code after failure.
    virtual int create();
    virtual void makeResizable();
    virtual void makePopupStyle();
    virtual void setChildId(int id);
    virtual void setBitmapOffset(int x, int y);
    virtual void getBitmapOffset(int* x, int* y);
    virtual void setBackgroundColor(const qrColor& color);
    virtual void idle();
    virtual void setParentHandle(HWND handle);
    virtual void registerClasses();
    virtual void unregisterClasses();
    virtual DWORD exStyle();
    virtual DWORD style();
    virtual void windowClassName(char* buffer);
    virtual void mdiClassName(char* buffer);
    virtual void capture();
    virtual void releaseCapture();
    virtual void resetFields();

    bool isWindowless() const { return windowless_; }
    bool isHidden();
    qrWindow* rootWindow() { return getRootWindow(); }
    bool hasChildren() const { return children_.count() > 0; }
    bool autoRepeat() const { return autoRepeat_; }
    void setAutoRepeat(bool on) { autoRepeat_ = on; }
    bool isPopup() const { return popup_; }
    bool visibleFlag() const { return visible_; }
    bool isMDIChild() const { return mdiChild_; }
    bool isCapturing() const { return capturing_; }
    int childCount() const { return children_.count(); }
    qrWindow* child(int i) { return children_.item(i); }
    qrBitmap* backgroundBitmap() { return bitmap_; }
    int forEachChild(void (*function)(qrWindow*, void*), void* data);
    void addChild(qrWindow* child);
    void removeChild(qrWindow* child);
    void getRectInRoot(qrRect& out);
    bool paintBackground(qrDC& dc);
    void paintNow(bool withChildren);
    void reapplyFrames(bool withChildren);
    void idleTree();
    void setFocus(qrWindow* other);
    void attach(HWND handle, int originX, int originY);
    void setDrawingContext(HDC dc);
    HDC drawingContext();
    static int screenWidth();
    static int screenHeight();
    static qrWindow* focusedRootWindow();
    // The deepest window under a point in the start window's root coordinates (the start window
    // when nothing is hit).
    static qrWindow* deepestChildAt(qrWindow* start, int x, int y);

protected:
    COLORREF fillColor();

    HWND handle_;
    qrWindow* parent_;
    int attachX_, attachY_;
    char title_[260];
    qrRect frame_;
    bool capturing_;
    int childId_;
    int bitmapId_;
    qrBitmap* bitmap_;
    int bitmapX_, bitmapY_;
    bool popup_;
    bool hidden_;
    bool windowless_;
    bool visible_;
    bool autoRepeat_;
    bool resizable_;
    qrColor* color_;
    bool mdiChild_;
    HINSTANCE module_;
    qrqrArray<qrWindow*> children_;
    HDC drawingContext_;

private:
    qrWindow(const qrWindow&) = delete;
    qrWindow& operator=(const qrWindow&) = delete;
    // What show and hide do: a windowless window is only marked, a real one
    // shown or hidden and invalidated.
    void setShown(bool shown);
};
