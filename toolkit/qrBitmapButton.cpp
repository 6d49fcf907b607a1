/*
 * Draws a button from up to six owned images and keeps an on state beside the hover and press
 * state of its base class. The id setters pair each stored id with its image through setImage,
 * while adoptBitmap supplies a ready-made normal image instead. Changes to the on state through
 * setOn, setOff or toggle ask for a redraw, and onPaint then lets currentImage choose the picture.
 */
#include "toolkit/qrBitmapButton.h"

#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

qrBitmapButton::qrBitmapButton(const qrRect& frame, qrWindow* parent, int controlId, int dragKind)
    : qrPictureButton(frame, parent, controlId, dragKind),
      adopted_(false),
      onState_(0),
      normalId_(0),
      highlightId_(0),
      onId_(0),
      onHighlightId_(0),
      pressedId_(0),
      disabledId_(0),
      normal_(nullptr),
      highlight_(nullptr),
      on_(nullptr),
      onHighlight_(nullptr),
      pressed_(nullptr),
      disabled_(nullptr)
{
    // Runs last, when the ids and image pointers already have their empty values.
    create();
}

qrBitmapButton::~qrBitmapButton()
{
    // The qualified name states which version runs: during destruction a virtual call would not
    // reach an override in a derived class anyway.
    qrBitmapButton::releaseBitmaps();
}

void qrBitmapButton::adoptBitmap(qrBitmap* bitmap)
{
    // On this early return the bitmap is not taken over, so it still belongs to the caller.
    if (normalId_ != 0)
        return;
    adopted_ = true;
    onState_ = 0;
    releaseBitmap(normal_);
    normal_ = bitmap;
    redraw();
}

void qrBitmapButton::setNormalBitmap(int id)
{
    setImage(normalId_, normal_, id);
}
void qrBitmapButton::setOnBitmap(int id)
{
    setImage(onId_, on_, id);
}
void qrBitmapButton::setOnHighlightBitmap(int id)
{
    setImage(onHighlightId_, onHighlight_, id);
}
void qrBitmapButton::setHighlightBitmap(int id)
{
    setImage(highlightId_, highlight_, id);
}
void qrBitmapButton::setPressedBitmap(int id)
{
    setImage(pressedId_, pressed_, id);
}
void qrBitmapButton::setDisabledBitmap(int id)
{
    setImage(disabledId_, disabled_, id);
}

bool qrBitmapButton::isOn()
{
    return onState_ == 1;
}

void qrBitmapButton::setOn()
{
    onState_ = 1;
    redraw();
}

void qrBitmapButton::setOff()
{
    onState_ = 0;
    redraw();
}

void qrBitmapButton::toggle()
{
    // Stored values other than 0 and 1 are left as they are.
    if (onState_ == 0)
        setOn();
    else if (onState_ == 1)
        setOff();
}

qrBitmap* qrBitmapButton::normalBitmap()
{
    return normal_;
}
qrBitmap* qrBitmapButton::onBitmap()
{
    return on_;
}
qrBitmap* qrBitmapButton::highlightBitmap()
{
    return highlight_;
}
qrBitmap* qrBitmapButton::pressedBitmap()
{
    return pressed_;
}
qrBitmap* qrBitmapButton::disabledBitmap()
{
    return disabled_;
}

void qrBitmapButton::releaseBitmaps()
{
    // Every image is owned, the adopted normal one included.
    releaseBitmap(normal_);
    releaseBitmap(highlight_);
    releaseBitmap(on_);
    releaseBitmap(onHighlight_);
    releaseBitmap(pressed_);
    releaseBitmap(disabled_);
}

// Disabled wins over on, and on wins over hover, so a button that is on does not show its pressed
// image. A missing image falls back: pressed to highlight, then to normal, so the answer is null
// only when the normal image is missing too.
qrBitmap* qrBitmapButton::currentImage()
{
    qrBitmap* image = nullptr;
    if (isDisabled()) {
        image = disabled_;
    } else if (onState_ == 1) {
        image = isInside() && onHighlight_ ? onHighlight_ : on_;
    } else if (isInside()) {
        image = isPressed() ? pressed_ : highlight_;
        if (!image)
            image = highlight_;
    } else {
        image = normal_;
    }
    return image ? image : normal_;
}

bool qrBitmapButton::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    DrawSkinImage(dc, this, currentImage());
    return true;
}
