/*
 * Drives windows, controls, panels and message loops with scripted input and checks which handlers
 * run, in which order and with what values. Small subclasses record what reaches them, and the
 * tests compare those records with expected lists. Input is either performed at once or queued for
 * a loop to consume; a queued script has to contain whatever ends the loop, unless an idle handler
 * does that. Focus, the clock, window enabling and the application windows are shared between
 * steps, so many tests set or reset them before the next step.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrPanel.h"
#include "toolkit/qrWindow.h"

namespace {

// Records the events its handlers receive.
class Recorder : public qrWindow {
public:
    // A copy of the event's fields, taken while the handler runs, so the tests can look at them
    // after the event object is gone.
    struct Seen {
        std::string handler;
        int kind, key, id, value, x, y;
        bool ctrl, shift;
    };
    Recorder(const qrRect& frame, qrWindow* parent, bool windowless = false)
        : qrWindow(frame, parent, "rec", true, false, windowless, false)
    {
    }
    std::vector<Seen> seen;
    void note(const char* handler, qrEvent& e)
    {
        seen.push_back(Seen{handler, e.kind(), e.key(), e.id(), e.value(), e.point().x(), e.point().y(), e.ctrl(),
                            e.shift()});
    }
    bool onMouseDown(qrEvent& e) override
    {
        note("down", e);
        return true;
    }
    bool onMouseUp(qrEvent& e) override
    {
        note("up", e);
        return true;
    }
    bool onMouseMove(qrEvent& e) override
    {
        note("move", e);
        return true;
    }
    bool onDoubleClick(qrEvent& e) override
    {
        note("double", e);
        return true;
    }
    bool onKeyDown(qrEvent& e) override
    {
        note("key", e);
        return false;
    }
    bool onCommand(qrEvent& e) override
    {
        note("command", e);
        return true;
    }
    // Windows sends many other messages as well. Only right presses and system key presses are
    // noted, which keeps the expected lists exact; a right release, for example, leaves no entry.
    bool onOtherMessage(qrEvent& e) override
    {
        if (e.message() == WM_RBUTTONDOWN || e.message() == WM_SYSKEYDOWN)
            note("other", e);
        return true;
    }
    // Hands over the events so far and leaves the list empty, so each check starts from a fresh
    // record.
    std::vector<Seen> take()
    {
        std::vector<Seen> out;
        out.swap(seen);
        return out;
    }
};

// Turns a wanted outer size into a client frame. Adjusting an empty rectangle yields just the
// border and caption sizes, which are then subtracted: were they 6 and 25, an outer 300 by 100
// would give a frame of 294 by 75. The styles have to match those the pop-up is created with, or
// the outer size comes out different.
qrRect ClientFrameForOuter(int w, int h)
{
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, WS_CAPTION | WS_SYSMENU | WS_POPUP, FALSE, WS_EX_DLGMODALFRAME);
    return qrRect(0, 0, w - (r.right - r.left), h - (r.bottom - r.top));
}

class WindowTest : public ToolkitTest {};

TEST_F(WindowTest, TreeOfRealAndWindowlessWindows)
{
    qrWindow root(qrRect(0, 0, 400, 300), nullptr, "Root", true, true, false, false);
    ASSERT_EQ(root.create(), 0);
    qrWindow real(qrRect(10, 10, 110, 60), &root, "real", true, false, false, false);
    ASSERT_EQ(real.create(), 0);
    // The sixth argument asks for a windowless window. Such a window has no handle of its own and
    // answers the one of the nearest real window above it, here the root's.
    qrWindow holder(qrRect(100, 100, 300, 200), &root, "holder", true, false, true, false);
    holder.create();
    qrWindow a(qrRect(10, 10, 60, 40), &holder, "a", true, false, true, false);
    qrWindow b(qrRect(30, 20, 90, 60), &holder, "b", true, false, true, false);
    a.create();
    b.create();

    EXPECT_FALSE(real.isWindowless());
    EXPECT_TRUE(holder.isWindowless());
    EXPECT_TRUE(a.isWindowless());
    EXPECT_NE(real.hwnd(), root.hwnd());
    EXPECT_EQ(holder.hwnd(), root.hwnd());
    EXPECT_EQ(a.hwnd(), root.hwnd());
    EXPECT_EQ(b.rootWindow(), &root);

    qrRect r;
    // Offsets add up along the parents: the holder's 100 plus 10 gives 110, and the right edge of
    // b is 100 + 90 = 190.
    a.getRectInRoot(r);
    EXPECT_EQ(r.left(), 110);
    EXPECT_EQ(r.top(), 110);
    b.getRectInRoot(r);
    EXPECT_EQ(r.right(), 190);

    // a and b overlap at (135, 125): the first in list order wins.
    EXPECT_EQ(holder.childAt(135, 125), &a);
    EXPECT_EQ(holder.childAt(185, 155), &b);
    // Windowless children are looked up in root coordinates. There a covers 110 to 160 by 110 to
    // 140 and b covers 130 to 190 by 120 to 160, so (5, 5) meets neither.
    EXPECT_EQ(holder.childAt(5, 5), nullptr);
    // A hidden child is passed over, and nothing else lies under that point.
    b.hide();
    EXPECT_EQ(holder.childAt(185, 155), nullptr);
    // Real windows: the child under a point of the root's client area.
    EXPECT_EQ(root.childAt(20, 20), &real);
    EXPECT_EQ(root.childAt(300, 20), nullptr);
    EXPECT_EQ(qrWindow::deepestChildAt(&root, 20, 20), &real);

    // A windowless root answers its attached handle; under it a window asking for a handle of
    // its own is windowless too.
    qrWindow floating(qrRect(0, 0, 50, 50), nullptr, "f", true, false, true, false);
    EXPECT_EQ(floating.hwnd(), nullptr);
    qrWindow asks(qrRect(0, 0, 5, 5), &floating, "asks", true, false, false, false);
    EXPECT_TRUE(asks.isWindowless());
    floating.attach(root.hwnd(), 5, 6);
    EXPECT_EQ(floating.hwnd(), root.hwnd());
    // Nothing is asserted here; the call just has to get through on a windowless root that draws
    // into a borrowed handle.
    floating.invalidate();
}

// Registration is counted: two registrations need two unregistrations, and the classes vanish only
// with the second. The final check holds only if nothing else has them registered when the test
// starts.
TEST_F(WindowTest, ClassesStayRegisteredUntilTheLastUnregistration)
{
    qrWindow w(qrRect(0, 0, 10, 10), nullptr, "w", true, true, true, false);
    w.registerClasses();
    w.registerClasses();
    w.unregisterClasses();
    WNDCLASSA info;
    EXPECT_TRUE(GetClassInfoA(nullptr, kWindowClassName, &info));
    EXPECT_TRUE(GetClassInfoA(nullptr, kMDIWindowClassName, &info));
    // The structure was filled last by the MDI class query, so this style belongs to that class.
    EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
    w.unregisterClasses();
    EXPECT_FALSE(GetClassInfoA(nullptr, kWindowClassName, &info));
}

TEST_F(WindowTest, PopupPlacementOnTheScreen)
{
    // The expected positions fit a screen of 1024 by 768. Horizontally (1024 - 300) / 2 = 362.
    // Vertically 768 - 100 = 668 pixels are spare: a new pop-up has a third of them above it, 222,
    // and a centred one half, 334.
    qrWindow popup(ClientFrameForOuter(300, 100), nullptr, "Popup", true, true, false, false);
    ASSERT_EQ(popup.create(), 0);
    RECT r;
    GetWindowRect(popup.hwnd(), &r);
    EXPECT_EQ(r.left, 362);
    EXPECT_EQ(r.top, 222);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(popup.hwnd(), GWL_EXSTYLE)),
              static_cast<DWORD>(WS_EX_DLGMODALFRAME));
    popup.centerOnScreen();
    GetWindowRect(popup.hwnd(), &r);
    EXPECT_EQ(r.left, 362);
    EXPECT_EQ(r.top, 334);
    popup.placeLowOnScreen();
    GetWindowRect(popup.hwnd(), &r);
    EXPECT_EQ(r.top, 557);
    // Resizing keeps the left edge where the placement calls put it and changes only the size.
    popup.resize(50, 40);
    qrRect f;
    popup.getFrame(f);
    EXPECT_EQ(f.left(), 362);
    EXPECT_EQ(f.width(), 50);

    // A parentless window that is no pop-up needs the application's client window.
    qrWindow mdi(qrRect(0, 0, 100, 100), nullptr, "mdi", true, false, false, false);
    // Failure shows in two ways, a nonzero result and a handle that stays null.
    EXPECT_NE(mdi.create(), 0);
    EXPECT_EQ(mdi.hwnd(), nullptr);
}

// The child id of the recording window.
const int kRecorderId = 77;

// A recording window with a child id inside a real root window, made before
// each test and destroyed before the test state is reset.
class WindowMessagesTest : public ToolkitTest {
protected:
    // The base set-up runs first, then the root is created, because a real child needs its
    // parent's handle. The child id is given before create. A failed assertion here makes
    // GoogleTest skip the test body, so the tests can rely on rec having a handle.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        root.reset(new qrWindow(qrRect(0, 0, 400, 300), nullptr, "Root", true, true, false, false));
        root->create();
        rec.reset(new Recorder(qrRect(10, 10, 210, 110), root.get()));
        rec->setChildId(kRecorderId);
        ASSERT_EQ(rec->create(), 0);
    }
    // Undoes the set-up in reverse: the child goes before the parent it points to, and both go
    // before the base class resets the test state.
    void TearDown() override
    {
        rec.reset();
        root.reset();
        ToolkitTest::TearDown();
    }
    std::unique_ptr<qrWindow> root;
    std::unique_ptr<Recorder> rec;
};

TEST_F(WindowMessagesTest, MouseMessagesReachOneHandlerEach)
{
    const POINT p = ScreenOf(rec->hwnd(), 20, 30);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 1, p.y + 1);
    MouseUp(p.x + 1, p.y + 1);
    MouseDown(p.x + 1, p.y + 1);  // second press close by, within the double-click time
    MouseUp(p.x + 1, p.y + 1);
    MouseDown(p.x, p.y, 1);
    MouseUp(p.x, p.y, 1);
    auto seen = rec->take();
    std::vector<std::string> handlers;
    for (auto& s : seen)
        handlers.push_back(s.handler);
    // A press at a new position brings a move first, hence the leading move and the one before the
    // right press. The second press comes where the pointer already is, so it has no move, and it
    // arrives as a double click in place of a down. The right release is not recorded.
    const std::vector<std::string> expected = {"move", "down", "move", "up", "double", "up", "move", "other"};
    ASSERT_EQ(handlers, expected);
    EXPECT_EQ(seen[1].x, 20);
    EXPECT_EQ(seen[1].y, 30);
    EXPECT_EQ(seen[1].id, kRecorderId);
    EXPECT_EQ(seen[1].kind, kEventMouseDown);
    EXPECT_EQ(seen[4].kind, kEventDoubleClick);
    EXPECT_EQ(seen[7].kind, kEventOther);
    // The binding of handle to window holds while the window lives.
    EXPECT_EQ(WindowFromHandle(rec->hwnd()), rec.get());
}

TEST_F(WindowMessagesTest, KeysArriveTranslated)
{
    SetFocus(rec->hwnd());
    // One row: the keys to hold together, and the single translated key event they must produce.
    struct KeyCase {
        const char* what;
        std::vector<int> down;  // keys pressed in order, released in reverse
        int key;
        bool ctrl;
    };
    const KeyCase cases[] = {
        {"Tab", {VK_TAB}, kNavigationKeyBase + VK_TAB, false},
        {"Control+Z", {VK_CONTROL, 'Z'}, 'z', true},
        {"Control+M keeps Enter", {VK_CONTROL, 'M'}, '\r', true},
        {"Control+H keeps Backspace", {VK_CONTROL, 'H'}, '\b', true},
        {"Control+I", {VK_CONTROL, 'I'}, 'i', true},
        {"Page Down", {VK_NEXT}, kNavigationKeyBase + VK_NEXT, false},
        {"Delete", {VK_DELETE}, kNavigationKeyBase + VK_DELETE, false},
        {"plain letter", {'Q'}, 'q', false},
    };
    for (const KeyCase& c : cases) {
        // Modifiers come first in the list and are released last, so Control is down for the whole
        // stroke of the letter.
        for (int k : c.down)
            KeyDown(k);
        for (auto it = c.down.rbegin(); it != c.down.rend(); ++it)
            KeyUp(*it);
        auto keys = rec->take();
        // Exactly one event also shows that pressing Control alone, and releasing keys, adds no
        // key event.
        ASSERT_EQ(keys.size(), 1u) << c.what;
        EXPECT_EQ(keys[0].key, c.key) << c.what;
        EXPECT_EQ(keys[0].kind, kEventKeyDown) << c.what;
        EXPECT_EQ(keys[0].ctrl, c.ctrl) << c.what;
    }
}

TEST_F(WindowMessagesTest, AltLetterIsOtherThenTheKeyOnRelease)
{
    SetFocus(rec->hwnd());
    KeyDown(VK_MENU);
    KeyDown('F');
    KeyUp('F');
    KeyUp(VK_MENU);
    auto alt = rec->take();
    // The first two entries are the system key presses of Alt and F, and the third is the
    // translated key. It is a capital 'F', whereas a plain letter arrives in lower case.
    ASSERT_EQ(alt.size(), 3u);
    EXPECT_EQ(alt[0].kind, kEventOther);  // Alt itself
    EXPECT_EQ(alt[1].kind, kEventOther);
    EXPECT_EQ(alt[2].kind, kEventKeyDown);
    EXPECT_EQ(alt[2].key, 'F');
}

TEST_F(WindowMessagesTest, OneCharacterCompositionArrivesAsThatCharacter)
{
    SetFocus(rec->hwnd());
    dmxwin::InputEvent compose;
    compose.kind = dmxwin::InputEvent::Composition;
    compose.text = u"\u00e9";
    Do(compose);
    compose.text = u"ab";  // more than one unit: left to the default processing
    Do(compose);
    auto composed = rec->take();
    // The record is read after both compositions, so a size of one also proves that the two-unit
    // text produced no key event.
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].key, 0xe9);
    EXPECT_EQ(composed[0].kind, kEventKeyDown);
}

TEST_F(WindowMessagesTest, CommandsKeepTheLowIdAndTheFlaggedValue)
{
    // A command id keeps its low 16 bits.
    const int wideId = 70000;
    // Bit 27 of the second parameter marks a value held in its low 27 bits.
    const DWORD valueFlag = 1u << 27;
    const int plainId = 12, ignoredId = 13, notifiedId = 14;
    // The id does not fit 16 bits: 70000 - 65536 = 4464 is what arrives. The kind passed here does
    // not survive either, since the event comes in as a command.
    rec->sendEvent(wideId, 5, kEventOther);
    // Bit 30 lies above the flag and must be masked off with it, so that only 1234 is left as the
    // value.
    SendMessageA(rec->hwnd(), WM_COMMAND, MAKEWPARAM(plainId, 0),
                 static_cast<LPARAM>(valueFlag | (1u << 30) | 1234));
    // Notification codes 3, 7, 8 and 9 are ignored.
    for (int code : {3, 7, 8, 9})
        SendMessageA(rec->hwnd(), WM_COMMAND, MAKEWPARAM(ignoredId, code), 0);
    // Another notification arrives without the value of an unflagged parameter.
    SendMessageA(rec->hwnd(), WM_COMMAND, MAKEWPARAM(notifiedId, 5), 99);
    auto commands = rec->take();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].id, wideId & 0xFFFF);
    EXPECT_EQ(commands[0].value, 5);
    EXPECT_EQ(commands[0].kind, kEventCommand);
    EXPECT_EQ(commands[1].id, plainId);
    EXPECT_EQ(commands[1].value, 1234);
    EXPECT_EQ(commands[2].id, notifiedId);
    EXPECT_EQ(commands[2].value, 0);
}

// Without a handle there is no message to send, so the handler has run by the time sendEvent
// returns; nothing is pumped before the check. The kind passed in is again replaced by the command
// kind.
TEST_F(WindowTest, WindowlessWindowTakesSendEventAtOnceAsACommand)
{
    Recorder inner(qrRect(0, 0, 10, 10), nullptr, true);
    inner.sendEvent(3, 12345, kEventOther);
    ASSERT_EQ(inner.seen.size(), 1u);
    EXPECT_EQ(inner.seen[0].handler, "command");
    EXPECT_EQ(inner.seen[0].kind, kEventCommand);
    EXPECT_EQ(inner.seen[0].id, 3);
    EXPECT_EQ(inner.seen[0].value, 12345);
}

// A control that counts what happens to it.
class Probe : public qrControl {
public:
    Probe(const qrRect& frame, qrWindow* parent, int id) : qrControl(frame, parent, "probe", id) {}
    // The counters go up before the base handlers are called, so the control still behaves
    // normally while it is watched.
    int enters = 0, leaves = 0, focused = 0;
    void onEnter(const qrPoint& p) override
    {
        ++enters;
        qrControl::onEnter(p);
    }
    void onLeave(const qrPoint& p) override
    {
        ++leaves;
        qrControl::onLeave(p);
    }
    // Only counts and does not call the base class, so the real focus stays where it is.
    void takeFocus(int) override { ++focused; }
};

// A panel that keeps the id and value of every command before the panel code sees it, so commands
// the panel handles itself are recorded too. Without a parent it is made as a pop-up.
class Sink : public qrPanel {
public:
    Sink(const qrRect& frame, qrWindow* parent, bool windowless)
        : qrPanel(frame, parent, "sink", true, parent == nullptr, 0, windowless, false)
    {
    }
    std::vector<std::pair<int, int>> notes;
    bool onCommand(qrEvent& e) override
    {
        notes.emplace_back(e.id(), e.value());
        return qrPanel::onCommand(e);
    }
};

TEST_F(WindowTest, ControlPressDragAndClicks)
{
    Sink root(qrRect(0, 0, 300, 200), nullptr, false);
    root.create();
    Probe probe(qrRect(20, 20, 80, 50), &root, 5);
    ASSERT_EQ(probe.create(), 0);
    const POINT in = ScreenOf(probe.hwnd(), 10, 10);
    // This lies beyond the probe's 60 by 30 pixels but still within the root, at (170, 120) in its
    // client area.
    const POINT out = ScreenOf(probe.hwnd(), 150, 100);

    // Press inside, drag out, release outside: no click.
    MouseMove(in.x, in.y);
    // Moving onto the control may itself count as an enter, so the counters are cleared after that
    // move and before the press.
    probe.enters = probe.leaves = 0;
    MouseDown(in.x, in.y);
    MouseMove(out.x, out.y);
    MouseUp(out.x, out.y);
    EXPECT_EQ(probe.enters, 0);
    EXPECT_EQ(probe.leaves, 1);
    EXPECT_TRUE(root.notes.empty());
    // Time passes between the parts of this test so that the next press starts a new click and is
    // not joined to the last one.
    Do(dmxwin::WaitEvent(1000));
    dmxwin::AdvanceClock(1000);

    // Out and back in: one leave, one enter, one click.
    MouseMove(in.x, in.y);
    probe.enters = probe.leaves = 0;
    MouseDown(in.x, in.y);
    MouseMove(out.x, out.y);
    MouseMove(in.x + 1, in.y);
    MouseUp(in.x + 1, in.y);
    EXPECT_EQ(probe.leaves, 1);
    EXPECT_EQ(probe.enters, 1);
    ASSERT_EQ(root.notes.size(), 1u);
    // A notification carries the control's id and a value, where 0 is a click and 1 a double
    // click.
    EXPECT_EQ(root.notes[0], std::make_pair(5, 0));
    root.notes.clear();
    dmxwin::AdvanceClock(1000);

    // A double click notifies a click, then the double click.
    MouseDown(in.x, in.y);
    MouseUp(in.x, in.y);
    MouseDown(in.x, in.y);
    MouseUp(in.x, in.y);
    ASSERT_GE(root.notes.size(), 2u);
    EXPECT_EQ(root.notes[0].second, 0);
    EXPECT_EQ(root.notes[1].second, 1);
    root.notes.clear();
    dmxwin::AdvanceClock(1000);

    // A disabled control sends nothing.
    probe.disable();
    MouseDown(in.x, in.y);
    MouseUp(in.x, in.y);
    EXPECT_TRUE(root.notes.empty());

    // Help texts keep at most 255 characters.
    probe.setHelpText(std::string(300, 'h').c_str());
    // The text of 300 characters is cut to 255 and not refused; a null text turns help off again.
    EXPECT_EQ(std::strlen(probe.helpText()), 255u);
    EXPECT_TRUE(probe.helpEnabled());
    probe.setHelpText(nullptr);
    EXPECT_FALSE(probe.helpEnabled());

    // The right edge: inside for a windowless control, outside for a real one.
    EXPECT_FALSE(probe.containsPoint(qrPoint(60, 10)));
    EXPECT_TRUE(probe.containsPoint(qrPoint(59, 10)));
    Sink flat(qrRect(0, 0, 100, 100), nullptr, true);
    Probe ghost(qrRect(10, 10, 30, 30), &flat, 6);
    EXPECT_TRUE(ghost.containsPoint(qrPoint(30, 15)));
    EXPECT_FALSE(ghost.containsPoint(qrPoint(31, 15)));
}

TEST_F(WindowTest, PanelMovesTheFocusAlongItsRing)
{
    Sink panel(qrRect(0, 0, 100, 100), nullptr, true);
    Probe first(qrRect(0, 0, 10, 10), &panel, 1);
    Probe hidden(qrRect(0, 0, 10, 10), &panel, 2);
    Probe disabled(qrRect(0, 0, 10, 10), &panel, 3);
    Probe last(qrRect(0, 0, 10, 10), &panel, 4);
    for (Probe* p : {&first, &hidden, &disabled, &last})
        EXPECT_EQ(panel.addFocusControl(p), 0);
    // The ring refuses a control it already holds, and a null pointer, with -1.
    EXPECT_EQ(panel.addFocusControl(&first), -1);
    EXPECT_EQ(panel.addFocusControl(nullptr), -1);
    hidden.hide();
    disabled.disable();

    // Imitates the Tab notification a control sends, calling the panel directly. The counters are
    // cleared first, so each call is judged alone.
    auto tab = [&](int id, bool shift) {
        for (Probe* p : {&first, &hidden, &disabled, &last})
            p->focused = 0;
        qrEvent e(&panel, kEventCommand, id, kNotifyTab);
        e.setShift(shift);
        return panel.onCommand(e);
    };
    // The sender itself is asked first: a Probe takes it, as a control of several fields would.
    EXPECT_TRUE(tab(4, false));
    EXPECT_EQ(last.focused, 1);
    // A value other than Tab is not the panel's.
    qrEvent click(&panel, kEventCommand, 4, 0);
    EXPECT_FALSE(panel.onCommand(click));
    // Hidden or disabled senders are not found.
    EXPECT_FALSE(tab(3, false));
}

// An edit-field-like control that refuses the focus while it holds it.
class Field : public qrControl {
public:
    // All fields of a test share one holder variable, which stands in for the focus: it names the
    // field that has it, so no real window is needed.
    Field(qrWindow* parent, int id, Field** holder)
        : qrControl(qrRect(0, 0, 10, 10), parent, "f", id), holder_(holder)
    {
    }
    bool focusForward() override { return take(); }
    bool focusBackward() override { return take(); }

private:
    // Refuses when this field already has the focus, otherwise takes it. The refusal matters
    // because the panel asks the sender first: only a sender that says no makes the search go on
    // to its neighbours.
    bool take()
    {
        if (*holder_ == this)
            return false;
        *holder_ = this;
        return true;
    }
    Field** holder_;
};

TEST_F(WindowTest, TabWrapsAndSkipsHiddenAndDisabledFields)
{
    Sink panel(qrRect(0, 0, 100, 100), nullptr, true);
    Field* focus = nullptr;
    Field a(&panel, 1, &focus), b(&panel, 2, &focus), c(&panel, 3, &focus), d(&panel, 4, &focus);
    for (Field* f : {&a, &b, &c, &d})
        panel.addFocusControl(f);
    b.hide();
    c.disable();
    auto tab = [&](Field* from, bool shift) {
        focus = from;
        qrEvent e(&panel, kEventCommand, from->childId(), kNotifyTab);
        e.setShift(shift);
        panel.onCommand(e);
        return focus;
    };
    // The usable fields are a and d. Forward from d runs off the end and wraps to a; forward from
    // a passes the hidden b and the disabled c and reaches d. With Shift the same ring is walked
    // the other way.
    EXPECT_EQ(tab(&d, false), &a);
    EXPECT_EQ(tab(&a, false), &d);
    EXPECT_EQ(tab(&a, true), &d);
    EXPECT_EQ(tab(&d, true), &a);
    // A ring of one field keeps the focus in it.
    Sink single(qrRect(0, 0, 10, 10), nullptr, true);
    Field only(&single, 9, &focus);
    single.addFocusControl(&only);
    // The field refuses when asked, and no other field is there to take over, so the holder
    // variable must come back unchanged.
    focus = &only;
    qrEvent e(&single, kEventCommand, 9, kNotifyTab);
    single.onCommand(e);
    EXPECT_EQ(focus, &only);
}

// A pop-up whose OK control ends the loop.
class Dialog : public qrWindow {
public:
    Dialog() : qrWindow(qrRect(0, 0, 200, 100), nullptr, "Modal", true, true, false, false) {}
    bool onCommand(qrEvent& e) override
    {
        commands.push_back(e.id());
        if (e.id() == 1)
            EndModalLoop();
        return true;
    }
    // Runs in the loop's idle passes and lets a test look at the state while the loop is active.
    // An unset function is skipped, since calling an empty std::function throws.
    void idle() override
    {
        if (watch)
            watch();
    }
    std::vector<int> commands;
    std::function<void()> watch;
};

// Keeps the tick count of each move it gets, so the spacing of automatic repeats can be measured,
// and then lets the control handle the move as usual.
class Repeater : public qrControl {
public:
    Repeater(qrWindow* parent) : qrControl(qrRect(120, 10, 180, 40), parent, "rep", 2) { setAutoRepeat(true); }
    std::vector<DWORD> moves;
    bool onMouseMove(qrEvent& e) override
    {
        moves.push_back(GetTickCount());
        return qrControl::onMouseMove(e);
    }
};

TEST_F(WindowTest, ModalLoopDrivenByScriptedInput)
{
    qrWindow other(qrRect(0, 0, 50, 50), nullptr, "Other", true, true, false, false);
    other.create();
    Dialog dialog;
    dialog.create();
    qrControl ok(qrRect(10, 10, 60, 40), &dialog, "OK", 1);
    ok.create();
    const POINT p = ScreenOf(ok.hwnd(), 5, 5);

    // A click made before the loop starts is not delivered.
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, p.x, p.y));
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, p.x, p.y));

    int idlePasses = 0, otherEnabledPasses = 0;
    // Looks at the other window in each idle pass. A count of zero means it was disabled in all of
    // them, and the check for at least one pass keeps that from being true for lack of passes.
    dialog.watch = [&]() {
        ++idlePasses;
        if (IsWindowEnabled(other.hwnd()))
            ++otherEnabledPasses;
    };
    SetFocus(dialog.hwnd());
    dmxwin::QueueInput(dmxwin::WaitEvent(50));
    dmxwin::QueueClick(p.x, p.y);
    EXPECT_TRUE(IsWindowEnabled(other.hwnd()));
    RunModalLoop(dialog.hwnd());
    EXPECT_EQ(dialog.commands, std::vector<int>{1});
    EXPECT_GT(idlePasses, 0);
    EXPECT_EQ(otherEnabledPasses, 0);
    EXPECT_TRUE(IsWindowEnabled(other.hwnd()));
    EXPECT_TRUE(IsWindowEnabled(dialog.hwnd()));
    EXPECT_TRUE(dmxwin::LastScriptError().empty());

    // Ending with no loop running posts nothing.
    EndModalLoop();
    MSG msg;
    // Peeks without removing, and only for the quit message; one left behind would end the next
    // loop too early.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

class Nester : public qrWindow {
public:
    Nester(const char* title) : qrWindow(qrRect(0, 0, 100, 60), nullptr, title, true, true, false, false) {}
    std::function<void()> onIdle;
    void idle() override
    {
        if (onIdle)
            onIdle();
    }
};

TEST_F(WindowTest, NestedLoopsKeepTheOuterModality)
{
    Nester host("Host"), outer("Outer"), inner("Inner");
    host.create();
    outer.create();
    inner.create();
    std::vector<std::string> log;
    int step = 0;
    // Each loop's idle pass drives the test forward.
    outer.onIdle = [&]() {
        // The step is set before the inner loop starts, so a further idle pass of the outer window
        // cannot start a second one. The inner loop ends in its own idle handler, control returns
        // here, and the outer loop is then ended. That gives exactly three log entries in a fixed
        // order.
        if (step == 0) {
            step = 1;
            log.push_back(std::string("outer: host ") + (IsWindowEnabled(host.hwnd()) ? "on" : "off") +
                          ", inner " + (IsWindowEnabled(inner.hwnd()) ? "on" : "off"));
            SetFocus(inner.hwnd());
            RunModalLoop(inner.hwnd());
            log.push_back(std::string("after inner: inner ") + (IsWindowEnabled(inner.hwnd()) ? "on" : "off") +
                          ", outer " + (IsWindowEnabled(outer.hwnd()) ? "on" : "off"));
            // The focus goes back to the outer window before its loop is told to end.
            SetFocus(outer.hwnd());
            EndModalLoop();
        }
    };
    inner.onIdle = [&]() {
        log.push_back(std::string("inner: outer ") + (IsWindowEnabled(outer.hwnd()) ? "on" : "off"));
        EndModalLoop();
    };
    SetFocus(outer.hwnd());
    RunModalLoop(outer.hwnd());
    // The inner window, made while the outer one was in front, is owned by it: it stays usable
    // during the outer loop, as a tool window beside a dialog does.
    const std::vector<std::string> expected = {"outer: host off, inner on", "inner: outer off",
                                               "after inner: inner on, outer on"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(IsWindowEnabled(host.hwnd()));
    EXPECT_TRUE(IsWindowEnabled(inner.hwnd()));
}

TEST_F(WindowTest, HeldButtonOverAutoRepeatControlRepeatsEveryHundredMilliseconds)
{
    Dialog dialog;
    dialog.create();
    Repeater rep(&dialog);
    rep.create();
    qrControl ok(qrRect(10, 10, 60, 40), &dialog, "OK", 1);
    ok.create();
    const POINT r = ScreenOf(rep.hwnd(), 5, 5);
    const POINT p = ScreenOf(ok.hwnd(), 5, 5);
    // The button is held for a second, then half a second passes with it released, and the OK
    // click ends the loop. If repeats went on after the release, 1500 ms at one per 100 ms would
    // give about 15, above the limit checked below.
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, r.x, r.y));
    dmxwin::QueueInput(dmxwin::WaitEvent(1000));
    dmxwin::QueueInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseUp, r.x, r.y));
    dmxwin::QueueInput(dmxwin::WaitEvent(500));
    dmxwin::QueueClick(p.x, p.y);
    RunModalLoop(dialog.hwnd());
    // Eight moves are the fewest that can give the seven intervals required below.
    ASSERT_GE(rep.moves.size(), 8u);
    // Repeats come at least 100 ms apart and stop with the release.
    int repeats = 0;
    for (std::size_t i = 1; i < rep.moves.size(); ++i) {
        // Counts only gaps of 100 to 140 ms, which leaves out moves that come from the press or
        // release itself. Over 1000 ms the slowest accepted pace gives 1000 / 140, about 7, and
        // the fastest 10, so the limits are 7 and 11. The unsigned subtraction stays right even if
        // the tick count wraps.
        if (rep.moves[i] - rep.moves[i - 1] >= 100 && rep.moves[i] - rep.moves[i - 1] <= 140)
            ++repeats;
    }
    EXPECT_GE(repeats, 7);
    EXPECT_LE(repeats, 11);
}

TEST_F(WindowTest, LoopLeftByAnExceptionReenablesOnlyWhatItDisabled)
{
    qrWindow before(qrRect(0, 0, 50, 50), nullptr, "Before", true, true, false, false);
    before.create();
    qrWindow other(qrRect(0, 0, 50, 50), nullptr, "Other", true, true, false, false);
    other.create();
    // Disabled before the loop starts, so the loop must not enable it on the way out; the other
    // window is one the loop disables itself.
    EnableWindow(before.hwnd(), FALSE);
    Nester dialog("Throws");
    dialog.create();
    // The exception comes from an idle pass, so it leaves through the running loop, which has to
    // restore the windows and its running state while unwinding.
    dialog.onIdle = []() { throw std::runtime_error("handler failed"); };
    SetFocus(dialog.hwnd());
    EXPECT_THROW(RunModalLoop(dialog.hwnd()), std::runtime_error);
    EXPECT_FALSE(ModalLoopRunning());
    EXPECT_TRUE(IsWindowEnabled(other.hwnd()));
    EXPECT_FALSE(IsWindowEnabled(before.hwnd()));
}

TEST_F(WindowTest, ApplicationWindowsMDIChildrenAndAccelerators)
{
    class Frame : public qrWindow {
    public:
        Frame() : qrWindow(qrRect(0, 0, 600, 400), nullptr, "Frame", true, true, false, false) {}
        std::vector<int> commands;
        bool onOtherMessage(qrEvent& e) override
        {
            // A menu command can arrive here as a raw message, with its id in the low word, or
            // through onCommand as an event. Both routes write to the same list, so the test does
            // not depend on which one is taken.
            if (e.message() == WM_COMMAND)
                commands.push_back(LOWORD(e.wParam()));
            return true;
        }
        bool onCommand(qrEvent& e) override
        {
            commands.push_back(e.id());
            if (e.id() == 105)
                EndModalLoop();
            return true;
        }
    } frame;
    frame.create();
    CLIENTCREATESTRUCT ccs{nullptr, 1};
    HWND client = CreateWindowExA(0, "MDIClient", "", WS_CHILD | WS_VISIBLE, 0, 0, 580, 360, frame.hwnd(), nullptr,
                                  nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    // Has to come before the documents are created: a parentless window that is no pop-up finds
    // its client here, and creation fails without one.
    setApplicationWindows(frame.hwnd(), client, LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(209)));

    // A parentless window that is no pop-up becomes an MDI child of the client.
    class Doc : public qrWindow {
    public:
        explicit Doc(bool visible)
            : qrWindow(qrRect(10, 10, 210, 110), nullptr, "Doc", visible, false, false, false)
        {
        }
    };
    Doc doc(true), fixed(false);
    ASSERT_EQ(doc.create(), 0);
    ASSERT_EQ(fixed.create(), 0);
    EXPECT_TRUE(doc.isMDIChild());
    EXPECT_EQ(GetParent(doc.hwnd()), client);
    EXPECT_FALSE(GetWindowLongA(doc.hwnd(), GWL_STYLE) & WS_MAXIMIZEBOX);
    EXPECT_FALSE(IsWindowVisible(fixed.hwnd()));
    // A window created without its visible flag cannot be closed.
    EXPECT_EQ(SendMessageA(fixed.hwnd(), WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(IsWindow(fixed.hwnd()));
    EXPECT_EQ(doc.getRootWindow(), &doc);

    // The application loop turns Control+S and Control+W into menu commands for the frame.
    SetFocus(doc.hwnd());
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_CONTROL));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, 'S'));
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, 'S'));
    // Control was pressed once and never released in the script, so it still applies to this key.
    // S gives command 106 and W gives 105, whose handler ends the loop.
    dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, 'W'));
    RunApplicationLoop();
    EXPECT_EQ(frame.commands, (std::vector<int>{106, 105}));
    // Takes the application windows away again, as later tests may count on there being no client
    // window.
    setApplicationWindows(nullptr, nullptr, nullptr);
}

TEST_F(WindowTest, ExhaustedScriptEndsAWaitingLoopWithAnError)
{
    Dialog dialog;
    dialog.create();
    // Bounds the wait in the loop, which has no queued input and nothing that would end it. It
    // returns -1 and leaves the reason in the script error.
    dmxwin::SetIdleLimit(2000);
    // A ticking timer is no user: the loop still ends.
    SetTimer(dialog.hwnd(), 1, 10, nullptr);
    EXPECT_EQ(RunModalLoop(dialog.hwnd()), -1);
    EXPECT_NE(dmxwin::LastScriptError().find("ran out"), std::string::npos);
}

TEST_F(WindowTest, InterruptionsAndKeyStates)
{
    qrWindow a(qrRect(0, 0, 50, 50), nullptr, "A", true, true, false, false);
    a.create();
    qrWindow b(qrRect(0, 0, 50, 50), nullptr, "B", true, true, false, false);
    b.create();
    // Empties the queue first, so that the zero expected next is not upset by messages left from
    // creating the windows.
    Pump();
    EXPECT_EQ(pumpUntilInterrupt(&a), 0);
    // A press for another window counts as an interruption and is taken out of the queue, as the
    // peek below confirms. A mouse move for the watched window itself does not interrupt.
    PostMessageA(b.hwnd(), WM_LBUTTONDOWN, 0, 0);
    EXPECT_NE(pumpUntilInterrupt(&a), 0);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    PostMessageA(a.hwnd(), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(pumpUntilInterrupt(&a), 0);

    EXPECT_FALSE(IsShiftKeyDown());
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE));
    // Button 1 is the right one, so any held button satisfies the check, not just the left. The
    // press also carries the pointer to its position, which is why the cursor is then at 1000.
    dmxwin::PerformInput(dmxwin::MouseAt(dmxwin::InputEvent::MouseDown, 1000, 700, 1));
    EXPECT_TRUE(IsShiftKeyDown());
    EXPECT_TRUE(IsEscapeKeyDown());
    EXPECT_TRUE(IsMouseButtonDown());
    EXPECT_FALSE(IsControlKeyDown());
    POINT c;
    GetCursorPos(&c);
    EXPECT_EQ(c.x, 1000);
}

}  // namespace
