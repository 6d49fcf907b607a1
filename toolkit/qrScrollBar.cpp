/*
 * Wraps the Win32 SCROLLBAR control and keeps its own copy of the range and position. The setters
 * and step methods end in applyRange(), which clamps the position and passes the numbers to the
 * window; setPageStep() just stores its number. FollowScrollEvent turns scroll events into those
 * calls.
 */
#include "toolkit/qrScrollBar.h"

#include <cstring>

#include "toolkit/qrEvent.h"

qrScrollBar::qrScrollBar(const qrRect& frame, qrWindow* parent, int controlId, bool vertical, int min, int max,
                         int pos)
    : qrControl(frame, parent, "", controlId), vertical_(false), min_(0), max_(0), pos_(0), pageStep_(0)
{
    qrScrollBar::resetFields();
    controlId_ = controlId;
    // Must be set before create(), because style() chooses the window's orientation from it.
    vertical_ = vertical;
    min_ = min;
    max_ = max;
    pos_ = pos;
    create();
    applyRange();
}

void qrScrollBar::resetFields()
{
    qrControl::resetFields();
    min_ = max_ = pos_ = 0;
    pageStep_ = 0;
}

DWORD qrScrollBar::style()
{
    return WS_CHILD | WS_VISIBLE | (vertical_ ? SBS_VERT : SBS_HORZ);
}
// The buffer needs room for at least 10 bytes, including the terminator.
void qrScrollBar::windowClassName(char* buffer)
{
    std::strcpy(buffer, "SCROLLBAR");
}
bool qrScrollBar::onCommand(qrEvent&)
{
    return false;
}

void qrScrollBar::setMin(int n)
{
    min_ = n;
    applyRange();
}

void qrScrollBar::setMax(int n)
{
    max_ = n;
    applyRange();
}

void qrScrollBar::setPos(int n)
{
    pos_ = n;
    applyRange();
}

int qrScrollBar::min()
{
    return min_;
}
int qrScrollBar::max()
{
    return max_;
}
int qrScrollBar::pos()
{
    return pos_;
}
void qrScrollBar::setPageStep(int n)
{
    pageStep_ = n;
}
// Has no effect on the position while pageStep_ is 0, its value after construction.
void qrScrollBar::stepPages(int n)
{
    setPos(pos() + n * pageStep_);
}
void qrScrollBar::stepBy(int n)
{
    setPos(pos() + n);
}

void qrScrollBar::setRange(int min, int max)
{
    min_ = min;
    max_ = max;
    applyRange();
}

// Stores all three before clamping. Going from 0..10 to 50..100 with position 70, a separate
// setPos(70) made first would be cut to 10.
void qrScrollBar::setRangeAndPos(int min, int max, int pos)
{
    min_ = min;
    max_ = max;
    pos_ = pos;
    applyRange();
}

void qrScrollBar::rangeHook()
{
}

void qrScrollBar::applyRange()
{
    // The lower limit is applied last, so min_ wins if the range is reversed.
    if (max_ < pos_)
        pos_ = max_;
    if (pos_ < min_)
        pos_ = min_;
    // Without a window the numbers are just stored; the constructor sends them after create().
    if (!hwnd())
        return;
    SendMessageA(hwnd(), SBM_SETRANGE, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    // SBM_SETRANGE does not redraw, so the TRUE here repaints the bar once with both changes.
    SendMessageA(hwnd(), SBM_SETPOS, static_cast<WPARAM>(pos_), TRUE);
}

// A Win32 scroll bar does not move its own thumb, so the position has to be set in answer to the
// event. With page step 10 and maximum 100, a page down from 95 stops at 100.
void FollowScrollEvent(qrScrollBar* bar, int kind, int value)
{
    switch (kind) {
    case kEventScrollLineDown: bar->stepBy(1); break;
    case kEventScrollLineUp: bar->stepBy(-1); break;
    case kEventScrollPageDown: bar->stepPages(1); break;
    case kEventScrollPageUp: bar->stepPages(-1); break;
    case kEventScrollThumb: bar->setPos(value); break;
    default: break;
    }
}
