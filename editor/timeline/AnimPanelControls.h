// The controls of the animation window's pose and transition panels by id,
// typed, and the small steps both panels take with them.  A lookup answers
// null when the window has no control of that id and kind; every step
// leaves a null control alone.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/AnimVis.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/TimelineControls.h"
#include "toolkit/qrAngleDial.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDirectionControl.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrPopupMenu.h"
#include "toolkit/qrRotationBall.h"
#include "toolkit/qrScaleBox.h"
#include "toolkit/qrSlider.h"

namespace animpanel {

template <class T>
T* Get(DimenAnimWindow* w, int id)
{
    for (qrWindow* c : w->controls(id))
        if (T* t = dynamic_cast<T*>(c))
            return t;
    return nullptr;
}

inline qrSlider* Slider(DimenAnimWindow* w, int id)
{
    return Get<qrSlider>(w, id);
}
inline qrPopupMenu* Menu(DimenAnimWindow* w, int id)
{
    return Get<qrPopupMenu>(w, id);
}
inline qrCheckBox* Box(DimenAnimWindow* w, int id)
{
    return Get<qrCheckBox>(w, id);
}
inline qrAngleDial* Dial(DimenAnimWindow* w, int id)
{
    return Get<qrAngleDial>(w, id);
}

inline double Value1(DimenAnimWindow* w, int id)
{
    qrSlider* s = Slider(w, id);
    return s ? s->value1() : 0.0;
}
inline double Value2(DimenAnimWindow* w, int id)
{
    qrSlider* s = Slider(w, id);
    return s ? s->value2() : 0.0;
}
inline double Angle1(DimenAnimWindow* w, int id)
{
    qrAngleDial* d = Dial(w, id);
    return d ? d->angle1() : 0.0;
}
inline double Angle2(DimenAnimWindow* w, int id)
{
    qrAngleDial* d = Dial(w, id);
    return d ? d->angle2() : 0.0;
}
inline bool Checked(DimenAnimWindow* w, int id)
{
    qrCheckBox* b = Box(w, id);
    return b && b->isChecked();
}
inline int MenuValue(DimenAnimWindow* w, int id)
{
    qrPopupMenu* m = Menu(w, id);
    return m ? m->value() : 0;
}

// Every control of the id (sliders, dials, check boxes, menus and the rest)
// set and redrawn.
inline void SetValues(DimenAnimWindow* w, int id, double value1, double value2)
{
    for (qrWindow* c : w->controls(id))
        if (auto* s = dynamic_cast<qrSlider*>(c)) {
            s->setValue1(value1);
            s->setValue2(value2);
            s->redraw();
        }
}
inline void SetValue(DimenAnimWindow* w, int id, double value)
{
    for (qrWindow* c : w->controls(id))
        if (auto* s = dynamic_cast<qrSlider*>(c)) {
            s->setValue1(value);
            s->redraw();
        }
}
inline void SetAngle(DimenAnimWindow* w, int id, double angle)
{
    if (qrAngleDial* d = Dial(w, id)) {
        d->setAngle1(angle);
        d->redraw();
    }
}
inline void SetChecked(DimenAnimWindow* w, int id, bool on)
{
    if (qrCheckBox* b = Box(w, id)) {
        if (on)
            b->check();
        else
            b->uncheck();
        b->redraw();
    }
}
inline void SelectValue(DimenAnimWindow* w, int id, int value)
{
    for (qrWindow* c : w->controls(id))
        if (auto* m = dynamic_cast<qrPopupMenu*>(c)) {
            m->selectByValue(value);
            m->redraw();
        }
}
inline void SelectIndex(DimenAnimWindow* w, int id, int index)
{
    for (qrWindow* c : w->controls(id))
        if (auto* m = dynamic_cast<qrPopupMenu*>(c)) {
            m->selectIndex(index);
            m->redraw();
        }
}
inline void Enable(qrWindow* c, bool enabled)
{
    if (auto* control = dynamic_cast<qrControl*>(c)) {
        if (enabled)
            control->enable();
        else
            control->disable();
    }
}
inline void EnableId(DimenAnimWindow* w, int id, bool enabled)
{
    for (qrWindow* c : w->controls(id))
        Enable(c, enabled);
}
inline void Show(qrWindow* c, bool shown)
{
    if (!c)
        return;
    if (shown)
        c->show();
    else
        c->hide();
}
inline void ShowId(DimenAnimWindow* w, int id, bool shown)
{
    for (qrWindow* c : w->controls(id))
        Show(c, shown);
}
inline bool IsDisabled(DimenAnimWindow* w, int id)
{
    auto* c = dynamic_cast<qrControl*>(w->control(id));
    return c && c->isDisabled();
}

// A slider's caption, range (whole numbers) and curve.
inline void Configure(qrSlider* s, const char* caption, double min, double max, bool curve)
{
    if (!s)
        return;
    s->setTitle(caption);
    s->setRange(min, max, 0);
    s->setUseCurve(curve);
    s->redraw();
}

// The frame (a fill) made on the pane at the place and size.
inline qrWindow* FrameAt(DimenAnimWindow* w, qrWindow* pane, int x, int y, int width, int height)
{
    for (qrWindow* made : w->madeWindows()) {
        if (made->parent() != pane)
            continue;
        qrRect f;
        made->getFrame(f);
        if (f.left() == x && f.top() == y && f.width() == width && f.height() == height)
            return made;
    }
    return nullptr;
}

// The control of the id made on the parent.
inline qrWindow* ControlOn(DimenAnimWindow* w, int id, qrWindow* parent)
{
    for (qrWindow* c : w->controls(id))
        if (c->parent() == parent)
            return c;
    return nullptr;
}

// The captions made on a window, in the order made.
inline std::vector<qrCaption*> CaptionsOn(DimenAnimWindow* w, qrWindow* parent)
{
    std::vector<qrCaption*> out;
    for (qrWindow* made : w->madeWindows())
        if (auto* c = dynamic_cast<qrCaption*>(made))
            if (c->parent() == parent)
                out.push_back(c);
    return out;
}

// Shows or hides the captions made on the parent with one of the interface texts.
inline void ShowCaptions(DimenAnimWindow* w, qrWindow* parent, std::initializer_list<int> texts, bool shown)
{
    for (qrCaption* c : CaptionsOn(w, parent))
        for (int text : texts)
            if (std::strcmp(c->title(), TimelineText(text)) == 0)
                Show(c, shown);
}

// A segment of a camera track: its first element's camera resolves.  A
// segment without elements is an object segment.
inline bool IsCameraSegment(AnimTrackSegment* segment)
{
    if (!segment || segment->elements().count() == 0)
        return false;
    AnimElementCache* first = segment->elements().item(0);
    return first && first->cameraItem() != nullptr;
}

// The segment of the kind (0 pose, 1 transition) that the commands edit: the
// one of the first lane with a current segment, at that control's index in
// the lane's track; null (with the lane and index found) otherwise.
inline AnimTrackSegment* SegmentBeingEdited(DimenAnimWindow* w, int kind, TimelineLane** lane, int* index)
{
    *index = -1;
    *lane = w->manager() ? w->manager()->firstLaneWithCurrentSegment(nullptr, index) : nullptr;
    AnimTrack* track = *lane ? (*lane)->track() : nullptr;
    AnimTrackSegment* s = track && *index >= 0 ? track->segment(*index) : nullptr;
    return s && s->segmentType() == kind ? s : nullptr;
}

// A visibility record from a visibility menu (the item's index) and its Timing slider.
inline void ReadVisibility(DimenAnimWindow* w, AnimVis& v, int menu, int timing)
{
    qrPopupMenu* m = Menu(w, menu);
    v.setVisType(m ? m->selectedIndex() : 0);
    v.setStartTime(static_cast<float>(Value1(w, timing)));
    v.setEndTime(static_cast<float>(Value2(w, timing)));
}

}  // namespace animpanel
