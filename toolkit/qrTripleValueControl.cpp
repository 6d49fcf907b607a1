/*
 * Holds three numbers that can be changed by a drag, by typing or by a double click. A press saves
 * the values in start_ and picks the drag part, and dragChanged publishes each change made by a
 * drag. Typed numbers come in through onCommand, and a double click copies initial_ back into
 * value_. The fields are optional and start null.
 */
#include "toolkit/qrTripleValueControl.h"

#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrValueFields.h"

qrTripleValueControl::qrTripleValueControl(const qrRect& frame, qrWindow* parent, const char* title, int controlId)
    : qrControl(frame, parent, title, controlId)
{
    qrTripleValueControl::resetFields();
}

qrTripleValueControl::~qrTripleValueControl()
{
    // The control owns its fields, so whatever is put in fields_ must come from new; deleting a
    // null entry does nothing.
    for (qrEditField*& f : fields_) {
        delete f;
        f = nullptr;
    }
}

void qrTripleValueControl::resetFields()
{
    qrControl::resetFields();
    for (int i = 0; i < 3; ++i) {
        fields_[i] = nullptr;
        initial_[i] = value_[i] = start_[i] = 0.0;
    }
    drag_.clear();
    dragPart_ = 0;
}

void qrTripleValueControl::initValues(double x, double y, double z)
{
    initial_[0] = value_[0] = x;
    initial_[1] = value_[1] = y;
    initial_[2] = value_[2] = z;
}

void qrTripleValueControl::setValue(int axis, double v)
{
    value_[axis] = v;
    refresh();
}

void qrTripleValueControl::setAllValues(double x, double y, double z)
{
    value_[0] = x;
    value_[1] = y;
    value_[2] = z;
    refresh();
}

void qrTripleValueControl::showValues()
{
    for (int i = 0; i < 3; ++i)
        ShowFieldInteger(fields_[i], value_[i]);
}

void qrTripleValueControl::focusFirstValueField()
{
    if (fields_[0] && !isDisabled())
        fields_[0]->takeFocus(0);
}

bool qrTripleValueControl::onCommand(qrEvent& event)
{
    if (event.value() != kEditCommitted && event.value() != kNotifyTab)
        return false;
    // Reads all three fields, whichever of them sent the event.
    for (int i = 0; i < 3; ++i)
        ReadFieldNumber(fields_[i], &value_[i]);
    refresh();
    notifyParent(event.value(), kEventOther);
    return false;
}

bool qrTripleValueControl::focusForward()
{
    return StepFieldFocus(fields_, 3, true);
}

bool qrTripleValueControl::focusBackward()
{
    return StepFieldFocus(fields_, 3, false);
}

bool qrTripleValueControl::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return false;
    notifyParent(kNotifyStartChange, kEventOther);
    drag_.press(event);
    for (int i = 0; i < 3; ++i)
        start_[i] = value_[i];
    dragPart_ = pickDragPart();
    qrControl::onMouseDown(event);
    // Treats the press position as a first move, which is why start_ and dragPart_ are set before
    // it.
    onMouseMove(event);
    return false;
}

void qrTripleValueControl::dragChanged()
{
    refresh();
    showValues();
    // Only the notice to the parent depends on ReportDragMove; the drawing and the fields follow
    // each change.
    if (ReportDragMove())
        notifyParent(kNotifyClick, kEventOther);
}

bool qrTripleValueControl::onMouseUp(qrEvent& event)
{
    drag_.release(*this, event);
    return false;
}

bool qrTripleValueControl::onDoubleClick(qrEvent&)
{
    if (isDisabled())
        return false;
    // The start notice goes out while the old values still stand, as at the start of a drag.
    notifyParent(kNotifyStartChange, kEventOther);
    for (int i = 0; i < 3; ++i)
        value_[i] = initial_[i];
    refresh();
    showValues();
    notifyParent(kNotifyClick, kEventOther);
    return false;
}
