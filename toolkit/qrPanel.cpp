/*
 * Keeps controls in the order they were added and, when one of them reports Tab, walks that order
 * from the sender until a control takes the focus. The order of the addFocusControl calls is
 * therefore the tab order.
 */
#include "toolkit/qrPanel.h"

qrPanel::qrPanel(const qrRect& frame, qrWindow* parent, const char* title, bool visible, bool popup, int,
                 bool windowless, bool resizable)
    : qrWindow(frame, parent, title, visible, popup, windowless, resizable), ring_(0, 10)
{
}

qrPanel::~qrPanel()
{
    ring_.freeAll();
}

int qrPanel::addFocusControl(qrControl* control)
{
    if (!control)
        return -1;
    for (int i = 0; i < ring_.count(); ++i) {
        qrControl* c = ring_.item(i);
        // Both ids must match for a duplicate; sharing just one of them does not keep a control
        // out.
        if (c->childId() == control->childId() && c->menuId() == control->menuId())
            return -1;
    }
    ring_.append(control);
    return 0;
}

bool qrPanel::cycleFocus(qrEvent& event)
{
    if (event.value() != kNotifyTab)
        return false;
    const int n = ring_.count();
    for (int i = 0; i < n; ++i) {
        qrControl* sender = ring_.item(i);
        if (sender->isHidden() || sender->isDisabled())
            continue;
        if (sender->childId() != event.id() && sender->menuId() != event.id())
            continue;
        // Ask each control once, starting at the sender itself.
        for (int step = 0; step < n; ++step) {
            // Adding n keeps the index from going negative: with n = 3 and i = 0, Shift+Tab asks
            // 0, 2, 1 and Tab asks 0, 1, 2.
            const int k = event.shift() ? ((i - step) % n + n) % n : (i + step) % n;
            qrControl* c = ring_.item(k);
            if (c->isHidden() || c->isDisabled())
                continue;
            if (event.shift() ? c->focusBackward() : c->focusForward())
                break;
        }
        // Once the sender is found the event counts as handled, even if no control took the focus.
        return true;
    }
    return false;
}
