/*
 * Keeps a checked state, flips it when the mouse is released inside, and paints the result off the
 * screen before copying it over. The constructor splits the client area once into a box and a text
 * rectangle, which painting then reuses. Presses, moves and releases go through qrControl for
 * tracking, but its click is suppressed and the notification is sent from here, after the state
 * has changed. check() and uncheck() change the state without notifying the parent.
 */
#include "toolkit/qrCheckBox.h"

#include <cstring>
#include <initializer_list>

#include "toolkit/qrDC.h"

namespace {

// A polyline of 1-pixel lines in a stock colour (end points excluded).
void Stroke(qrDC& dc, int stock, std::initializer_list<POINT> points)
{
    qrColor colour(stock);
    qrPen pen(1, &colour);
    pen.select(dc);
    // Each segment starts where the last one stopped, so the corners are painted and only the
    // final point is left out. The list must hold at least one point.
    const POINT* p = points.begin();
    dc.moveTo(p->x, p->y);
    for (++p; p != points.end(); ++p)
        dc.lineTo(p->x, p->y);
    pen.deselect();
}

// A half disc from the start angle, sweeping 180 degrees, stroked and filled in a stock colour.
void HalfDisc(HDC dc, int cx, int cy, int radius, float start, int stock)
{
    // The radius is cast to an unsigned type below, where a negative one would become huge.
    if (radius < 0)
        return;
    const COLORREF c = qrColor(stock).win32Color();
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    BeginPath(dc);
    // AngleArc first draws a line from the current position to the start of the arc. Starting at
    // the centre and returning there therefore closes the half disc.
    MoveToEx(dc, cx, cy, nullptr);
    AngleArc(dc, cx, cy, static_cast<DWORD>(radius), start, 180.0f);
    LineTo(dc, cx, cy);
    EndPath(dc);
    StrokeAndFillPath(dc);
    // A GDI object must not be deleted while it is selected, so the old pen and brush go back
    // first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void Disc(HDC dc, const qrRect& r, COLORREF outline, COLORREF fill)
{
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Ellipse(dc, r.left(), r.top(), r.right(), r.bottom());
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

qrRect Shrunk(const qrRect& r, int by)
{
    // Takes the margin off each side: the 13 x 13 box shrunk by 2 is 9 x 9, and by 4 is 5 x 5.
    return qrRect(r.left() + by, r.top() + by, r.right() - by, r.bottom() - by);
}

}  // namespace

qrCheckBox::qrCheckBox(const qrRect& frame, qrWindow* parent, const char* label, int controlId, bool boxOnLeft,
                       bool radio, const qrColor* background)
    : qrControl(frame, parent, "", controlId)
{
    qrCheckBox::resetFields();
    controlId_ = controlId;
    create();
    if (background) {
        background_ = *background;
        hasBackground_ = true;
    }
    boxOnLeft_ = boxOnLeft;
    radio_ = radio;
    if (label) {
        std::strncpy(label_, label, sizeof label_ - 1);
        label_[sizeof label_ - 1] = '\0';
    }
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();
    box_ = qrRect(0, 0, 13, 13);
    // Centres the box one pixel low: a height of 20 gives (20 - 13) / 2 + 1 = 4.
    box_.offset(0, (h - 13) / 2 + 1);
    text_ = client;
    if (boxOnLeft_) {
        text_.setLeft(box_.right() + 2);
    } else {
        // Box and text stay 2 pixels apart. In a width of 100 the box starts at 87 and the text
        // ends at 85.
        box_.offset(w - 13, 0);
        text_.setRight(box_.left() - 2);
    }
    text_.setTop(text_.top() + 2);
}

void qrCheckBox::resetFields()
{
    label_[0] = '\0';
    boxOnLeft_ = true;
    box_ = qrRect();
    checked_ = false;
    text_ = qrRect();
    radio_ = false;
    hasBackground_ = false;
    background_ = qrColor();
}

void qrCheckBox::show()
{
    qrControl::show();
}
void qrCheckBox::hide()
{
    qrControl::hide();
}

bool qrCheckBox::onCommand(qrEvent& event)
{
    if (!parent())
        return true;
    // Puts this control's own id in the event, so the parent sees the command as coming from the
    // check box.
    event.setIdAndValue(controlId_, event.value());
    return parent()->onCommand(event);
}

void qrCheckBox::check()
{
    checked_ = true;
    redraw();
}

void qrCheckBox::uncheck()
{
    checked_ = false;
    redraw();
}

bool qrCheckBox::isChecked()
{
    return checked_;
}

void qrCheckBox::setLabel(const char* text)
{
    // A null label becomes an empty one. strncpy adds no terminator when the text fills the space,
    // hence the next line.
    std::strncpy(label_, text ? text : "", sizeof label_ - 1);
    label_[sizeof label_ - 1] = '\0';
    redraw();
}

bool qrCheckBox::onDoubleClick(qrEvent&)
{
    return true;
}

bool qrCheckBox::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    qrControl::onMouseDown(event);
    // A press is also handled as a move at the same point. A radio button that is already on skips
    // this, since a click cannot change it.
    if (!(radio_ && checked_))
        onMouseMove(event);
    return false;
}

bool qrCheckBox::onMouseMove(qrEvent& event)
{
    if (!isDisabled())
        qrControl::onMouseMove(event);
    return false;
}

bool qrCheckBox::onMouseUp(qrEvent& event)
{
    if (isDisabled())
        return false;
    // A radio button that is on cannot be clicked off: the release is tracked, but the state stays
    // and the parent hears nothing.
    if (radio_ && checked_) {
        setSuppressClick(true);
        qrControl::onMouseUp(event);
        setSuppressClick(false);
        return false;
    }
    // Read before the base release handler runs, since the press tracking ends there.
    const bool wasInside = isInside();
    setSuppressClick(true);
    qrControl::onMouseUp(event);
    // The state flips before the parent is notified, so a handler that calls isChecked() gets the
    // new value. Other radio buttons of a group are not touched here.
    if (wasInside)
        checked_ = !checked_;
    redraw();
    if (wasInside)
        notifyParent(kNotifyClick, kEventOther);
    setSuppressClick(false);
    return false;
}

void qrCheckBox::drawCheckLook(qrDC& dc, int look)
{
    const int l = box_.left(), t = box_.top(), r = box_.right(), b = box_.bottom();
    // Four strokes make a sunken edge: light outside at the bottom and right, grey outside at the
    // top and left, then a second ring one pixel further in.
    Stroke(dc, 9, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}});
    Stroke(dc, 7, {{r - 2, t}, {l, t}, {l, b - 1}});
    Stroke(dc, 8, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
    Stroke(dc, 6, {{r - 3, t + 1}, {l + 1, t + 1}, {l + 1, b - 2}});
    const qrRect well = Shrunk(box_, 2);
    // A pressed box has a grey well, otherwise it is white. Looks 2 and 3 add the tick.
    qrBrush fill(look == 1 || look == 3 ? qrColor(7) : qrColor(9));
    dc.fillRect(well, fill);
    if (look >= 2) {
        qrColor black(6);
        qrPen pen(2, &black);
        pen.select(dc);
        // In the 9 x 9 well the tick runs through (1, 3), (3, 7) and (8, 1), counted from its top
        // left corner.
        dc.moveTo(well.left() + 1, well.top() + 3);
        dc.lineTo(well.left() + 3, well.bottom() - 2);
        dc.lineTo(well.right() - 1, well.top() + 1);
        pen.deselect();
    }
}

void qrCheckBox::drawRadioLook(qrDC& dc, int look)
{
    HDC h = dc.getHDC();
    const int cx = box_.left() + box_.width() / 2, cy = box_.top() + box_.height() / 2, r = box_.width() / 2;
    // Angles run counter-clockwise, so 45 starts the upper left half and 225 the lower right. The
    // smaller halves are painted over the larger ones and leave a one-pixel rim of each, so the
    // order matters.
    HalfDisc(h, cx, cy, r, 45.0f, 7);
    HalfDisc(h, cx, cy, r, 225.0f, 9);
    HalfDisc(h, cx, cy, r - 1, 225.0f, 8);
    HalfDisc(h, cx, cy, r - 1, 45.0f, 6);
    Disc(h, Shrunk(box_, 2), RGB(255, 255, 255), RGB(255, 255, 255));
    if (look >= 2)
        Disc(h, Shrunk(box_, 4), RGB(0, 0, 0), RGB(0, 0, 0));
}

bool qrCheckBox::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    // What is drawn last wins: a given colour covers the window background, while without one the
    // window background goes over stock colour 1.
    if (hasBackground_) {
        paintBackground(off);
        qrBrush brush(background_);
        off.fillRect(client, brush);
        off.setBackgroundColor(background_);
    } else {
        qrBrush brush{qrColor(1)};
        off.fillRect(client, brush);
        paintBackground(off);
    }
    const bool pressedInside = isPressedInside();
    // 0 is off, 1 off and held, 2 on, 3 on and held.
    const int look = checked_ ? (pressedInside ? 3 : 2) : (pressedInside ? 1 : 0);
    if (radio_)
        drawRadioLook(off, look);
    else
        drawCheckLook(off, look);
    qrFont font("MS Sans Serif", 8, false, false);
    font.select(off);
    const COLORREF old = SetTextColor(off.getHDC(), isDisabled() ? RGB(128, 128, 128) : RGB(0, 0, 0));
    off.drawTextTransparent(label_, text_, 2, true);
    SetTextColor(off.getHDC(), old);
    font.deselect();
    off.blitTo(&paint);
    return true;
}
