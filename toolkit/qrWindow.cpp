/*
 * Gives one interface to two kinds of window: real ones with their own Win32 handle, and
 * windowless ones that are a rectangle drawn and hit-tested through their root's handle. The
 * constructor records the settings and joins the parent's child list; create then registers the
 * classes, makes the Win32 window and binds the object to it, and until then handle_ is null
 * unless attach has set it. parent_ and children_ form the tree that painting, hit testing and
 * idle work walk, with frame_ as the recorded place. The event handlers are defaults that a
 * derived class can override.
 */
#include "toolkit/qrWindow.h"

#include <cstdio>
#include <cstring>

#include "core/System.h"
#include "core/qrString.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

const char* const kWindowProperty = "QRPROP";
// Both class names double as global atom names, whose counts tell unregisterClasses when a class
// is no longer in use.
const char* const kWindowClassName = "__qrWindowClassName";
const char* const kMDIWindowClassName = "__qrMDIWindowClassName";

namespace {

// State of one childAt search: the point is in client coordinates of root, current is the window
// whose descendants are searched, and found is cleared before each pass.
struct FindState {
    HWND root;
    int x, y;
    HWND current;
    HWND found;
};

// Compares in root coordinates, because the point is given in them. Returning FALSE ends the
// enumeration, so the first visible window under the point wins; PtInRect leaves out the right and
// bottom edges.
BOOL CALLBACK FindVisibleUnder(HWND hwnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<FindState*>(lParam);
    if (!IsWindowVisible(hwnd))
        return TRUE;
    RECT r;
    GetClientRect(hwnd, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(hwnd, s->root, corners, 2);
    RECT mapped{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (PtInRect(&mapped, POINT{s->x, s->y})) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

qrWindow::qrWindow(const qrRect& frame, qrWindow* parent, const char* title, bool visible, bool popup,
                   bool windowless, bool resizable)
    : children_(0, 10)
{
    // Has to come first: it writes defaults into the same fields that the lines below fill from
    // the arguments.
    qrWindow::resetFields();
    visible_ = visible;
    popup_ = popup;
    resizable_ = resizable;
    parent_ = parent;
    // Windowless spreads downwards: under a windowless root there is no window of its own to be a
    // child of, so the argument is overruled.
    windowless_ = windowless || (parent && parent->rootWindow()->isWindowless());
    if (title)
        CopyTextBounded(title_, title, sizeof title_);
    frame_ = frame;
    if (parent)
        parent->addChild(this);
}

qrWindow::~qrWindow()
{
    // The property goes before DestroyWindow, so the messages sent during destruction no longer
    // find this half-destroyed object through it.
    if (handle_ && !windowless_)
        RemovePropA(handle_, kWindowProperty);
    // Leaves the parent's list, otherwise its painting, hit-testing and idle loops would reach a
    // deleted object.
    if (parent_)
        parent_->removeChild(this);
    // A windowless window may hold a handle given by attach; it does not own that window and
    // leaves it alone.
    if (handle_ && !windowless_) {
        HWND h = handle_;
        handle_ = nullptr;
        DestroyWindow(h);
    }
    delete color_;
    color_ = nullptr;
    delete bitmap_;
    bitmap_ = nullptr;
    children_.freeAll();
}

// Overwrites color_ and bitmap_ without deleting them, so it suits only an object that owns
// neither yet. children_ is not touched.
void qrWindow::resetFields()
{
    handle_ = nullptr;
    parent_ = nullptr;
    attachX_ = attachY_ = 0;
    title_[0] = '\0';
    frame_ = qrRect();
    capturing_ = false;
    childId_ = 0;
    bitmapId_ = 0;
    bitmap_ = nullptr;
    bitmapX_ = bitmapY_ = 0;
    popup_ = false;
    hidden_ = false;
    windowless_ = false;
    visible_ = true;
    autoRepeat_ = false;
    resizable_ = false;
    color_ = nullptr;
    mdiChild_ = false;
    module_ = GetOwnModuleHandle();
    drawingContext_ = nullptr;
}

// A windowless window answers with its root's handle, not that of the nearest real ancestor; with
// no parent it answers with the handle attach stored.
HWND qrWindow::hwnd()
{
    if (windowless_ && parent_)
        return rootWindow()->hwnd();
    return handle_;
}

// Changes only the pointer and the place: the child lists of the old and new parent stay as they
// are, and so does the Win32 parent, which setParentHandle changes.
void qrWindow::setParentAndFrame(const qrRect& frame, qrWindow* parent)
{
    parent_ = parent;
    frame_ = frame;
    if (handle_ && !windowless_) {
        SetWindowPos(handle_, nullptr, frame.left(), frame.top(), frame.width(), frame.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void qrWindow::className(char* buffer)
{
    std::strcpy(buffer, "qrWindow");
}

void qrWindow::getClientRect(qrRect& out)
{
    // With no window to ask, the client area is the whole frame moved to 0,0. A real window is
    // asked instead, since its frame can include a border and caption.
    if (windowless_) {
        out = frame_;
        out.moveToOrigin();
        return;
    }
    RECT r{0, 0, 0, 0};
    GetClientRect(handle_, &r);
    out = qrRect::fromRECT(r);
}

void qrWindow::getFrame(qrRect& out)
{
    out = frame_;
}

void qrWindow::setFrame(const qrRect& frame)
{
    frame_ = frame;
    // A windowless window only records its frame: its handle is its root's.
    if (parent_ && !windowless_ && handle_) {
        SetWindowPos(handle_, nullptr, frame.left(), frame.top(), frame.width(), frame.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Goes through hwnd(), so a windowless window reports the place of its root's window, not its own.
// getScreenSize does the same.
void qrWindow::getScreenOrigin(int* x, int* y)
{
    RECT r{0, 0, 0, 0};
    GetWindowRect(hwnd(), &r);
    if (x)
        *x = r.left;
    if (y)
        *y = r.top;
}

void qrWindow::getScreenSize(int* w, int* h)
{
    RECT r{0, 0, 0, 0};
    GetWindowRect(hwnd(), &r);
    if (w)
        *w = r.right - r.left;
    if (h)
        *h = r.bottom - r.top;
}

void qrWindow::invalidate()
{
    if (!windowless_) {
        if (handle_)
            InvalidateRect(handle_, nullptr, FALSE);
        return;
    }
    // A windowless window marks its own rectangle in the root's window as dirty; the erase flag is
    // FALSE, so no background erase is requested.
    qrWindow* root = rootWindow();
    HWND rootHandle = root ? root->hwnd() : nullptr;
    if (!rootHandle)
        return;
    qrRect r;
    getRectInRoot(r);
    RECT w;
    r.getRECT(w);
    InvalidateRect(rootHandle, &w, FALSE);
}

// A windowless window has no update region, so it is painted at once, without its children.
// UpdateWindow paints a real one only if part of it is already invalid.
void qrWindow::update()
{
    if (windowless_) {
        paintNow(false);
    } else if (handle_) {
        UpdateWindow(handle_);
    }
}

void qrWindow::redraw()
{
    if (isHidden())
        return;
    // Invalidating comes first, as UpdateWindow does nothing for an empty update region. A
    // windowless window stops here and waits for its root to be painted.
    invalidate();
    if (!windowless_)
        update();
}

// Keeps frame_ and the Win32 window in step. A windowless window is only recorded at its new
// place, and nothing is invalidated.
void qrWindow::moveTo(int x, int y)
{
    frame_.moveTo(x, y);
    if (handle_ && !windowless_)
        SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void qrWindow::resize(int w, int h)
{
    frame_.setWidth(w, 0);
    frame_.setHeight(h, 0);
    if (handle_ && !windowless_)
        SetWindowPos(handle_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void qrWindow::centerOnScreen()
{
    moveTo((screenWidth() - frame_.width()) / 2, (screenHeight() - frame_.height()) / 2);
}

void qrWindow::placementHook()
{
}

void qrWindow::placeLowOnScreen()
{
    const int free = screenHeight() - frame_.height();
    const int x = static_cast<std::int16_t>((screenWidth() - frame_.width()) / 2);
    // Leaves five sixths of the free height above the window: on a screen 1080 high, a window of
    // 480 has 600 free and lands at y = 600 - 100 = 500.
    const int y = static_cast<std::int16_t>(free - free / 6);
    moveTo(x, y);
}

void qrWindow::moveRootTo(int x, int y)
{
    qrWindow* root = rootWindow();
    HWND h = root ? root->hwnd() : nullptr;
    if (h)
        SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The bitmap belongs to the window, and the new one is loaded before the old one is deleted. Id 0
// removes it. Nothing is repainted here.
void qrWindow::setBackgroundBitmap(int resourceId)
{
    bitmapId_ = resourceId;
    if (resourceId) {
        qrBitmap* fresh = new qrBitmap(resourceId);
        delete bitmap_;
        bitmap_ = fresh;
    } else {
        delete bitmap_;
        bitmap_ = nullptr;
    }
}

void qrWindow::sendEvent(int id, int value, int kind)
{
    if (windowless_) {
        // With no handle to send to, the handler is called directly, and kEventOther is turned
        // into kEventCommand on the way.
        qrEvent event(this, kind == kEventOther ? kEventCommand : kind, id, value);
        onCommand(event);
        return;
    }
    // Only id and value fit into the message; kind is not passed on. SendMessageA returns after
    // the message has been handled.
    if (handle_)
        SendMessageA(handle_, kCommandMessage, static_cast<WPARAM>(id), static_cast<LPARAM>(value));
}

const char* qrWindow::title()
{
    return title_;
}
void qrWindow::setTitle(const char* text)
{
    CopyTextBounded(title_, text, sizeof title_);
}
void qrWindow::takeFocus(int)
{
}
void qrWindow::hideChildren()
{
}

// Leaves visible_ alone: create and style read that flag for the state in which a window starts.
void qrWindow::setShown(bool shown)
{
    if (windowless_) {
        hidden_ = !shown;
        return;
    }
    if (handle_)
        ShowWindow(handle_, shown ? SW_SHOW : SW_HIDE);
    invalidate();
}

void qrWindow::show()
{
    setShown(true);
}

void qrWindow::hide()
{
    setShown(false);
}

void qrWindow::forwardHook(int)
{
}
bool qrWindow::onCommand(qrEvent&)
{
    return true;
}
qrWindow* qrWindow::parent()
{
    return parent_;
}
int qrWindow::childId()
{
    return childId_;
}
int qrWindow::menuId()
{
    return childId();
}
void qrWindow::getMinimumSize(qrPoint& out)
{
    out.set(0, 0);
}
void qrWindow::getPreferredSize(qrPoint& out)
{
    out.set(0, 0);
}

// Takes the point in root coordinates. Returns null when no child is hit, never this window
// itself.
qrWindow* qrWindow::childAt(int x, int y)
{
    if (windowless_) {
        if (isHidden())
            return nullptr;
        for (int i = 0; i < children_.count(); ++i) {
            qrWindow* c = children_.item(i);
            // Descendants are asked before the child's own rectangle, so a deeper window wins even
            // where it reaches outside its parent. Among overlapping siblings the first one in the
            // list wins.
            if (c->hasChildren()) {
                qrWindow* deeper = c->childAt(x, y);
                if (deeper)
                    return deeper;
            }
            if (c->isHidden())
                continue;
            qrRect r;
            c->getRectInRoot(r);
            if (r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom())
                return c;
        }
        return nullptr;
    }
    if (!handle_)
        return nullptr;
    qrWindow* root = rootWindow();
    FindState state{root ? root->hwnd() : handle_, x, y, handle_, nullptr};
    // Each pass searches below the last hit, so current moves down one or more levels until
    // nothing visible lies under the point.
    for (;;) {
        state.found = nullptr;
        EnumChildWindows(state.current, FindVisibleUnder, reinterpret_cast<LPARAM>(&state));
        if (!state.found || state.found == state.current)
            break;
        state.current = state.found;
    }
    if (state.current == handle_)
        return nullptr;
    return WindowFromHandle(state.current);
}

void qrWindow::drawCross()
{
    qrDC dc(this, true);
    qrColor red(0xFFFF, 0, 0, 0);
    qrPen pen(2, &red);
    pen.select(dc);
    qrRect r;
    getClientRect(r);
    dc.moveTo(r.left(), r.top());
    dc.lineTo(r.right(), r.bottom());
    dc.moveTo(r.right(), r.top());
    dc.lineTo(r.left(), r.bottom());
}

// A windowless window passes the question up to its parent. A real one climbs until it has no
// parent or until the parent is the application's client window, so a window directly inside that
// client area counts as a root of its own.
qrWindow* qrWindow::getRootWindow()
{
    if (windowless_)
        return parent_ ? parent_->getRootWindow() : this;
    qrWindow* w = this;
    HWND client = applicationClientWindow();
    while (w->parent_) {
        if (client && w->parent_->hwnd() == client)
            break;
        w = w->parent_;
    }
    return w;
}

bool qrWindow::dragEnter(qrButton*, qrEvent&)
{
    return false;
}
bool qrWindow::dragLeave(qrButton*, qrEvent&)
{
    return false;
}
bool qrWindow::dragOver(qrButton*, qrEvent&, bool*)
{
    return false;
}
bool qrWindow::drop(qrButton*, qrEvent&)
{
    return false;
}

void qrWindow::getWindowRect(qrRect& out)
{
    RECT r{0, 0, 0, 0};
    GetWindowRect(handle_, &r);
    out = qrRect::fromRECT(r);
}

void qrWindow::mapRectTo(qrRect& rect, qrWindow* other)
{
    qrPoint d;
    originOffsetTo(d, other);
    rect.offset(d.x(), d.y());
}

void qrWindow::mapPointTo(qrPoint& point, qrWindow* other)
{
    qrPoint d;
    originOffsetTo(d, other);
    point.offset(d.x(), d.y());
}

// The offset that turns a point relative to this window into one relative to other. It reads
// handle_ through getWindowRect, so both need a handle of their own. With own at (150, 200) and a
// parentless other at (100, 100) the result is (50, 80), the 20 included.
void qrWindow::originOffsetTo(qrPoint& out, qrWindow* other)
{
    qrRect own, theirs;
    getWindowRect(own);
    if (other)
        other->getWindowRect(theirs);
    int dy = own.top() - theirs.top();
    if (other && !other->parent())
        dy -= 20;
    out.set(own.left() - theirs.left(), dy);
}

bool qrWindow::focusSelf(qrEvent&)
{
    SetFocus(hwnd());
    return true;
}

bool qrWindow::filterHook(qrEvent&)
{
    return true;
}

bool qrWindow::onCreate(qrEvent& event)
{
    event.setResult(0);
    return false;
}

// The window's own color if one was set, else the stock color 1.
COLORREF qrWindow::fillColor()
{
    if (color_)
        return color_->win32Color();
    qrColor stock(1);
    return stock.win32Color();
}

bool qrWindow::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    if (bitmap_) {
        qrRect client;
        getClientRect(client);
        // Multiplying by 257 widens an 8-bit channel to 16 bits and keeps the ends exact: 0 stays
        // 0 and 255 becomes 65535.
        qrColor fill(GetRValue(fillColor()) * 257, GetGValue(fillColor()) * 257, GetBValue(fillColor()) * 257, 0);
        qrBrush brush(fill);
        dc.fillRect(client, brush);
        // The offset is subtracted here, so an offset of (30, 10) draws the bitmap at (-30, -10);
        // paintBackground adds it instead.
        bitmap_->drawAt(dc, -bitmapX_, -bitmapY_);
    } else {
        paintBackground(dc);
    }
    return false;
}

// Unlike onPaint, fills behind the bitmap only when a color was set. The device context arrives in
// wParam and belongs to the sender of the message.
bool qrWindow::onErase(qrEvent& event)
{
    qrDC dc(reinterpret_cast<HDC>(event.wParam()));
    if (bitmap_) {
        if (color_) {
            qrRect client;
            getClientRect(client);
            qrBrush brush(*color_);
            dc.fillRect(client, brush);
        }
        bitmap_->drawAt(dc, -bitmapX_, -bitmapY_);
    } else {
        paintBackground(dc);
    }
    return false;
}

bool qrWindow::onDestroy(qrEvent&)
{
    return true;
}
bool qrWindow::onSize(qrEvent&)
{
    return true;
}
bool qrWindow::hook2(int, int)
{
    return true;
}
bool qrWindow::onDoubleClick(qrEvent&)
{
    return true;
}
bool qrWindow::onMouseDown(qrEvent&)
{
    return true;
}
bool qrWindow::onKillFocus()
{
    return true;
}
bool qrWindow::onMouseUp(qrEvent&)
{
    return true;
}
bool qrWindow::onMouseMove(qrEvent&)
{
    return true;
}
bool qrWindow::onKeyDown(qrEvent&)
{
    return false;
}
bool qrWindow::onKeyUp(qrEvent&)
{
    return false;
}
bool qrWindow::onOtherMessage(qrEvent& event)
{
    // True leaves the message to default handling, which for WM_CLOSE destroys the window. Once
    // onClose has answered true, result 0 and false keep the window alive.
    if (event.message() != WM_CLOSE || !onClose())
        return true;
    event.setResult(0);
    return false;
}

bool qrWindow::onClose()
{
    return EndModalLoopOf(handle_);
}

// Takes one of three routes: a child of parent_, a top-level window when it is a pop-up or client
// and frame window are the same, or otherwise an MDI child. A windowless window needs no Win32
// window and only derives hidden_ from visible_.
int qrWindow::create()
{
    if (windowless_) {
        hidden_ = !visible_;
        return 0;
    }
    // The classes have to exist before CreateWindowExA or WM_MDICREATE can name them.
    registerClasses();
    DWORD st = style();
    const DWORD ex = exStyle();
    if (resizable_)
        st |= WS_THICKFRAME;
    char cls[64];
    windowClassName(cls);
    const int id = childId();
    HWND client = applicationClientWindow();
    HWND frameWindow = applicationFrameWindow();
    bool placed = false;
    if (parent_) {
        // For a windowless parent hwnd() gives the root's handle, so the new window becomes a
        // child of the root. For a child window the menu argument carries the id.
        handle_ = CreateWindowExA(ex, cls, title_, st, frame_.left(), frame_.top(), frame_.width(),
                                  frame_.height(), parent_->hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), module_, this);
        if (!handle_) {
            const DWORD code = GetLastError();
            char message[256] = "";
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, message, sizeof message, nullptr);
            char diagnosis[300];
            std::snprintf(diagnosis, sizeof diagnosis, "%d:%s", static_cast<int>(code), message);
            return code ? static_cast<int>(code) : -1;
        }
    } else if (popup_ || (client && client == frameWindow)) {
        if (popup_)
            st |= WS_POPUP;
        RECT outer;
        frame_.getRECT(outer);
        // Treats the frame as the wanted client area and grows it by border and caption, plus a
        // menu bar when id is not 0. From here on frame_ holds the outer size.
        AdjustWindowRectEx(&outer, st, id != 0, ex);
        frame_ = qrRect::fromRECT(outer);
        // A parentless pop-up without a registered client window is owned by the foreground window.
        HWND owner = client ? client : GetForegroundWindow();
        handle_ = CreateWindowExA(ex, cls, title_, st, frame_.left(), frame_.top(), frame_.width(),
                                  frame_.height(), owner, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                                  module_, this);
        placed = true;
    } else {
        mdiChild_ = true;
        mdiClassName(cls);
        MDICREATESTRUCTA mdi{};
        mdi.szClass = cls;
        mdi.szTitle = title_;
        mdi.hOwner = module_;
        if (visible_) {
            // The visible window lets Windows choose its position; a hidden one keeps the position
            // in its frame. The size comes from the frame in both cases.
            mdi.style = WS_CHILD | WS_OVERLAPPEDWINDOW;
            mdi.x = mdi.y = CW_USEDEFAULT;
        } else {
            mdi.style = WS_CHILD | WS_CAPTION;
            mdi.x = frame_.left();
            mdi.y = frame_.top();
        }
        mdi.cx = frame_.width();
        mdi.cy = frame_.height();
        // An MDI child is created from this structure, so the object pointer travels in its lParam
        // instead of in the creation parameter used above.
        mdi.lParam = reinterpret_cast<LPARAM>(this);
        if (client) {
            handle_ = reinterpret_cast<HWND>(
                SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
        } else {
            handle_ = CreateWindowExA(WS_EX_MDICHILD, cls, title_, mdi.style, mdi.x, mdi.y, mdi.cx, mdi.cy,
                                      nullptr, nullptr, module_, &mdi);
        }
        if (handle_) {
            // Creating an MDI child adds styles that were not asked for, such as the maximize box,
            // so the unwanted ones can only be cleared afterwards. A hidden window also loses its
            // system menu and sizing border.
            DWORD s = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE)) & ~static_cast<DWORD>(WS_MAXIMIZEBOX);
            if (!visible_)
                s &= ~static_cast<DWORD>(WS_SYSMENU | WS_THICKFRAME);
            SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG_PTR>(s));
            if (!visible_)
                ShowWindow(handle_, SW_HIDE);
            BringWindowToTop(handle_);
        }
    }
    if (!handle_) {
        const DWORD code = GetLastError();
        // -1 stands in when Windows reports no error code, because 0 would read as success.
        return code ? static_cast<int>(code) : -1;
    }
    // Binds the object only now, so messages sent during creation come before the property exists,
    // when only the creation data leads to the object.
    SetPropA(handle_, kWindowProperty, this);
    if (placed) {
        RECT r;
        GetWindowRect(handle_, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Centered across, with a third of the free height above: 600 free gives y = 2 * 600 / 6 =
        // 200. It needs the real window size, so it runs after creation and replaces the position
        // asked for.
        const int x = (screenWidth() - w) / 2, y = 2 * (screenHeight() - h) / 6;
        SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        frame_.moveTo(x, y);
    }
    return 0;
}

void qrWindow::makeResizable()
{
    if (handle_)
        SetWindowLongA(handle_, GWL_STYLE, GetWindowLongA(handle_, GWL_STYLE) | WS_THICKFRAME);
}

void qrWindow::makePopupStyle()
{
    // Replaces the whole style word instead of adding a bit, so caption, border and child styles
    // go too.
    if (handle_)
        SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
}

void qrWindow::setChildId(int id)
{
    childId_ = id;
}

void qrWindow::setBitmapOffset(int x, int y)
{
    bitmapX_ = x;
    bitmapY_ = y;
    update();
}

void qrWindow::getBitmapOffset(int* x, int* y)
{
    if (x)
        *x = bitmapX_;
    if (y)
        *y = bitmapY_;
}

void qrWindow::setBackgroundColor(const qrColor& color)
{
    qrColor copy(color);
    // The new color is complete before the old one is deleted, so the argument may refer to this
    // window's own color_.
    qrColor* fresh = new qrColor(copy.red(), copy.green(), copy.blue(), 0);
    delete color_;
    color_ = fresh;
}

void qrWindow::idle()
{
}

void qrWindow::setParentHandle(HWND handle)
{
    if (handle_)
        SetParent(handle_, handle);
}

void qrWindow::registerClasses()
{
    // Registers the class unless the module has it, then adds its atom.
    auto registerClass = [this](const char* name, UINT style, WNDPROC proc) {
        WNDCLASSA info;
        if (!GetClassInfoA(module_, name, &info)) {
            WNDCLASSA c{};
            c.style = style;
            c.lpfnWndProc = proc;
            c.hInstance = module_;
            c.hIcon = LoadIconA(module_, MAKEINTRESOURCE(209));
            c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            c.lpszClassName = name;
            RegisterClassA(&c);
        }
        // Adds one to the atom's count on each call, even when the class already exists. create
        // calls this once for each real window, so the count follows the windows made.
        GlobalAddAtomA(name);
    };
    // CS_NOCLOSE disables the Close command for plain windows, while MDI windows keep it. Without
    // CS_DBLCLKS Windows would send no double-click messages.
    registerClass(kWindowClassName, CS_NOCLOSE | CS_DBLCLKS, qrPlainWindowProc);
    registerClass(kMDIWindowClassName, CS_DBLCLKS, qrMDIWindowProc);
}

// Undoes one registerClasses. After two calls of that, the first call here lowers the atom's count
// from 2 to 1 and leaves the class; the second removes the atom and then the class.
void qrWindow::unregisterClasses()
{
    for (const char* name : {kWindowClassName, kMDIWindowClassName}) {
        const ATOM atom = GlobalFindAtomA(name);
        if (atom)
            GlobalDeleteAtom(atom);
        if (!GlobalFindAtomA(name))
            UnregisterClassA(name, module_);
    }
}

DWORD qrWindow::exStyle()
{
    return popup_ ? WS_EX_DLGMODALFRAME : 0;
}

// The base style only: create adds the sizing border and WS_POPUP to it, and the MDI route uses
// styles of its own.
DWORD qrWindow::style()
{
    DWORD s = parent_ ? (WS_CHILD | WS_CLIPSIBLINGS) : (WS_CAPTION | WS_SYSMENU);
    if (visible_)
        s |= WS_VISIBLE;
    return s;
}

void qrWindow::windowClassName(char* buffer)
{
    std::strcpy(buffer, kWindowClassName);
}
void qrWindow::mdiClassName(char* buffer)
{
    std::strcpy(buffer, kMDIWindowClassName);
}

// SetCapture needs a window of its own, so a windowless one returns with capturing_ still false.
void qrWindow::capture()
{
    if (windowless_)
        return;
    capturing_ = true;
    SetCapture(handle_);
}

void qrWindow::releaseCapture()
{
    if (windowless_)
        return;
    capturing_ = false;
    ReleaseCapture();
}

// ---- Non-virtual operations ------------------------------------------------------------------

bool qrWindow::isHidden()
{
    // The flag covers this window alone, not a hidden ancestor. For a real window IsWindowVisible
    // also answers no when an ancestor is hidden.
    if (windowless_)
        return hidden_;
    return !IsWindowVisible(handle_);
}

// Returns the number of children at the start. The loop reads the count afresh, so a function that
// removes the current child makes the next one be skipped.
int qrWindow::forEachChild(void (*function)(qrWindow*, void*), void* data)
{
    const int n = children_.count();
    for (int i = 0; i < children_.count(); ++i)
        function(children_.item(i), data);
    return n;
}

// Adding a child twice is harmless: the list keeps one entry, so it is painted and visited once.
void qrWindow::addChild(qrWindow* child)
{
    for (int i = 0; i < children_.count(); ++i) {
        if (children_.item(i) == child)
            return;
    }
    children_.append(child);
}

void qrWindow::removeChild(qrWindow* child)
{
    for (int i = 0; i < children_.count(); ++i) {
        if (children_.item(i) == child) {
            children_.removeRange(i, 1, false);
            return;
        }
    }
}

void qrWindow::getRectInRoot(qrRect& out)
{
    if (windowless_) {
        // The frame plus the origins of the windowless ancestors; below a real window, that
        // window's client origin inside its root (a real root's frame is its screen place).
        out = frame_;
        qrWindow* last = this;
        for (qrWindow* a = parent_; a; a = a->parent_) {
            if (!a->windowless_) {
                qrWindow* root = a->rootWindow();
                POINT origin{0, 0};
                if (a->handle_ && root && root->handle_)
                    MapWindowPoints(a->handle_, root->handle_, &origin, 1);
                out.offset(origin.x, origin.y);
                if (root)
                    out.offset(root->attachX_, root->attachY_);
                return;
            }
            out.offset(a->frame_.left(), a->frame_.top());
            last = a;
        }
        // last is the topmost windowless window, the one whose attach offsets count. Lefts of 10
        // (this), 100 (parent) and 0 (root) with attachX_ 5 give 115.
        out.offset(last->attachX_, last->attachY_);
        return;
    }
    RECT r{0, 0, 0, 0};
    // A real window answers with its client area, not its frame, mapped into the root's client
    // coordinates.
    GetClientRect(handle_, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    qrWindow* root = rootWindow();
    MapWindowPoints(handle_, root ? root->hwnd() : nullptr, corners, 2);
    out.set(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// Paints the part of an ancestor's bitmap that lies behind this window, so that the picture seems
// to run through it. Returns true only in that case. With no bitmap to use, a window that has a
// parent and is not the root paints nothing.
bool qrWindow::paintBackground(qrDC& dc)
{
    qrWindow* root = rootWindow();
    qrWindow* owner = nullptr;
    // The nearest ancestor with a bitmap wins. The walk stops short of the root, which is tried
    // last.
    for (qrWindow* a = parent_; a && a != root; a = a->parent_) {
        if (a->bitmap_) {
            owner = a;
            break;
        }
    }
    if (!owner && root && root != this && root->bitmap_)
        owner = root;
    const COLORREF fill = fillColor();
    qrColor fillColorValue(GetRValue(fill) * 257, GetGValue(fill) * 257, GetBValue(fill) * 257, 0);
    qrRect client;
    getClientRect(client);
    if (this == root || !parent_) {
        qrBrush brush(fillColorValue);
        dc.fillRect(client, brush);
        // The bitmap stands on the bottom edge: a client height of 200 and a bitmap of 150 give y
        // = 50 at offset 0.
        if (bitmap_)
            bitmap_->drawAt(dc, bitmapX_, client.height() - bitmap_->height() + bitmapY_);
        return false;
    }
    if (owner) {
        qrBrush brush(fillColorValue);
        dc.fillRect(client, brush);
        qrRect ownRect, ownerRect, ownerClient;
        getWindowRect(ownRect);
        owner->getWindowRect(ownerRect);
        owner->getClientRect(ownerClient);
        // Windowless windows have no Win32 rectangle, so both are taken in root coordinates
        // instead; only the differences between the two are used.
        if (windowless_) {
            getRectInRoot(ownRect);
            owner->getRectInRoot(ownerRect);
        }
        // Shifts the bitmap left by this window's distance from the owner: owner at 100 and this
        // window at 130 give x = -30 at offset 0.
        const int x = ownerRect.left() + owner->bitmapX_ - ownRect.left();
        const int y = ownRect.bottom() + owner->bitmapY_ + ownerClient.height() - ownerRect.bottom() -
                      owner->bitmap_->height();
        owner->bitmap_->drawAt(dc, x, y);
        return true;
    }
    if (bitmap_) {
        qrBrush brush(fillColorValue);
        dc.fillRect(client, brush);
        bitmap_->drawAt(dc, bitmapX_, client.height() - bitmap_->height() + bitmapY_);
    }
    return false;
}

namespace {

// Each window before its children, so that a windowless parent's background lies under them.
void PaintSubtree(qrWindow* w)
{
    for (int i = 0; i < w->childCount(); ++i) {
        qrWindow* c = w->child(i);
        // Skips everything below a hidden child too, since a windowless descendant's own flag does
        // not tell that its parent is hidden.
        if (c->isHidden())
            continue;
        qrEvent paint(c, kEventPaint, c->childId(), 0);
        c->onPaint(paint);
        PaintSubtree(c);
    }
}

}  // namespace

// Calls onPaint directly with an event made here, without waiting for a paint message from
// Windows.
void qrWindow::paintNow(bool withChildren)
{
    if (isHidden())
        return;
    qrEvent paint(this, kEventPaint, childId(), 0);
    onPaint(paint);
    if (withChildren)
        PaintSubtree(this);
}

// Passes each unchanged frame through the virtual getFrame and setFrame again, children before
// parent, so that overrides of setFrame run once more.
void qrWindow::reapplyFrames(bool withChildren)
{
    if (withChildren) {
        for (int i = 0; i < children_.count(); ++i)
            children_.item(i)->reapplyFrames(true);
    }
    qrRect f;
    getFrame(f);
    setFrame(f);
}

void qrWindow::idleTree()
{
    for (int i = 0; i < children_.count(); ++i)
        children_.item(i)->idleTree();
    idle();
}

void qrWindow::setFocus(qrWindow* other)
{
    SetFocus(other ? other->hwnd() : hwnd());
}

// Takes over a handle made elsewhere, without creating a window or setting the property. The
// origin is added when getRectInRoot places windowless windows below it.
void qrWindow::attach(HWND handle, int originX, int originY)
{
    handle_ = handle;
    attachX_ = originX;
    attachY_ = originY;
}

// Only the root stores the context, so every window of the tree gets the same one from
// drawingContext. It is held, not owned: nothing here releases it.
void qrWindow::setDrawingContext(HDC dc)
{
    qrWindow* root = rootWindow();
    if (root && root != this) {
        root->setDrawingContext(dc);
        return;
    }
    drawingContext_ = dc;
}

HDC qrWindow::drawingContext()
{
    qrWindow* root = rootWindow();
    if (root && root != this)
        return root->drawingContext();
    return drawingContext_;
}

int qrWindow::screenWidth()
{
    // SM_CXSCREEN measures the primary monitor, so the centering and placing methods work on that
    // one.
    return GetSystemMetrics(SM_CXSCREEN);
}
int qrWindow::screenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

qrWindow* qrWindow::focusedRootWindow()
{
    qrWindow* w = WindowFromHandle(GetFocus());
    return w ? w->rootWindow() : nullptr;
}

qrWindow* qrWindow::deepestChildAt(qrWindow* start, int x, int y)
{
    qrWindow* current = start;
    // The same point serves at every level because childAt takes root coordinates. The guard ends
    // the walk after 1000 steps if windows keep answering with each other; a null start gives
    // null.
    for (int guard = 0; current && guard < 1000; ++guard) {
        qrWindow* next = current->childAt(x, y);
        if (!next || next == current)
            break;
        current = next;
    }
    return current;
}
