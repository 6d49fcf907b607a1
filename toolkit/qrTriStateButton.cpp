/*
 * Draws one of four pictures, chosen by the state and by whether the button is disabled. Each
 * setter hands a picture id, with the stored id and bitmap slot of its state, to setImage. A press
 * notifies the parent at once; the mouse handlers here leave state_ alone, which changes through
 * setState and cycleState.
 */
#include "toolkit/qrTriStateButton.h"

#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

qrTriStateButton::qrTriStateButton(const qrRect& frame, qrWindow* parent, int controlId)
    : qrPictureButton(frame, parent, controlId, 0),
      state_(0),
      state1Id_(0),
      state2Id_(0),
      state0Id_(0),
      disabledId_(0),
      state1_(nullptr),
      state2_(nullptr),
      state0_(nullptr),
      disabled_(nullptr)
{
    create();
}

qrTriStateButton::~qrTriStateButton()
{
    qrTriStateButton::releaseBitmaps();
}

void qrTriStateButton::setState(int state)
{
    state_ = state;
    redraw();
}

int qrTriStateButton::state()
{
    return state_;
}
void qrTriStateButton::setState0Bitmap(int id)
{
    setImage(state0Id_, state0_, id);
}
void qrTriStateButton::setDisabledBitmap(int id)
{
    setImage(disabledId_, disabled_, id);
}
void qrTriStateButton::setState1Bitmap(int id)
{
    setImage(state1Id_, state1_, id);
}
void qrTriStateButton::setState2Bitmap(int id)
{
    setImage(state2Id_, state2_, id);
}
qrBitmap* qrTriStateButton::state1Bitmap()
{
    return state1_;
}
qrBitmap* qrTriStateButton::state2Bitmap()
{
    return state2_;
}
qrBitmap* qrTriStateButton::state0Bitmap()
{
    return state0_;
}
qrBitmap* qrTriStateButton::disabledBitmap()
{
    return disabled_;
}

void qrTriStateButton::releaseBitmaps()
{
    releaseBitmap(state1_);
    releaseBitmap(state2_);
    releaseBitmap(state0_);
    releaseBitmap(disabled_);
}

void qrTriStateButton::cycleState()
{
    if (state_ == 0 || state_ == 1 || state_ == 2)
        state_ = (state_ + 1) % 3;
    redraw();
}

bool qrTriStateButton::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    // Disabled wins over the state, and a state other than 1 or 2 shows state0_. A missing picture
    // also falls back to state0_, which may itself be null.
    qrBitmap* image = isDisabled() ? disabled_ : state_ == 1 ? state1_ : state_ == 2 ? state2_ : state0_;
    if (!image)
        image = state0_;
    DrawSkinImage(dc, this, image);
    return true;
}

bool qrTriStateButton::onMouseDown(qrEvent& event)
{
    if (isDisabled())
        return true;
    qrButton::onMouseDown(event);
    notifyParent(kNotifyClick, kEventOther);
    return false;
}

bool qrTriStateButton::onMouseUp(qrEvent& event)
{
    // The parent has been told at the press, so qrButton handles the release with its click
    // suppressed; the flag is set only around that call.
    setSuppressClick(true);
    qrButton::onMouseUp(event);
    setSuppressClick(false);
    return false;
}
