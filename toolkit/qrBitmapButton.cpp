#include "toolkit/qrBitmapButton.h"

#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

bool ReplaceSkinBitmap(int& id, qrBitmap*& image, int newId)
{
    if (newId == id)
        return false;
    delete image;
    image = nullptr;
    id = newId;
    if (newId != 0)
        image = new qrBitmap(newId);
    return true;
}

void DrawMissingImageCross(qrDC& dc, const qrRect& client)
{
    qrColor black(0, 0, 0, 0);
    qrPen pen(2, &black);
    pen.select(dc);
    dc.moveTo(client.left(), client.top());
    dc.lineTo(client.right(), client.bottom());
    dc.moveTo(client.right(), client.top());
    dc.lineTo(client.left(), client.bottom());
    pen.deselect();
}

qrBitmapButton::qrBitmapButton(const qrRect& frame, qrWindow* parent, int controlId, int dragKind)
    : qrButton(frame, parent, "", controlId, dragKind),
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
    create();
}

qrBitmapButton::~qrBitmapButton()
{
    qrBitmapButton::releaseBitmaps();
}

void qrBitmapButton::setImage(int& id, qrBitmap*& image, int newId)
{
    if (ReplaceSkinBitmap(id, image, newId))
        redraw();
}

void qrBitmapButton::adoptBitmap(qrBitmap* bitmap)
{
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

void qrBitmapButton::releaseBitmap(qrBitmap*& image)
{
    delete image;
    image = nullptr;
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
    qrBitmap* image = currentImage();
    if (image) {
        image->drawAt(dc, 0, 0);
    } else {
        qrRect client;
        getClientRect(client);
        DrawMissingImageCross(dc, client);
    }
    return true;
}
