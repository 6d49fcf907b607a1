/*
 * Steps the number in an edit field when its upper or lower half is pressed. A press reads the
 * field's text, adds one of four steps, writes the result back and then notifies the parent under
 * the field's id. pressedHalf_ is 0 at rest, 1 for up and 2 for down; the paint code picks the
 * picture from it, and releasing the mouse clears it.
 */
#include "toolkit/qrSpinButton.h"

#include <cctype>
#include <cstring>

#include "core/TypedNumber.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEditField.h"

qrSpinButton::qrSpinButton(const qrRect& frame, qrWindow* parent, int controlId, qrEditField* target,
                           double smallUp, double smallDown, double largeUp, double largeDown)
    : qrBitmapButton(frame, parent, controlId, 0), upPressed_(nullptr), downPressed_(nullptr)
{
    qrSpinButton::resetFields();
    target_ = target;
    smallUp_ = smallUp;
    smallDown_ = smallDown;
    largeUp_ = largeUp;
    largeDown_ = largeDown;
}

qrSpinButton::~qrSpinButton()
{
    qrSpinButton::releaseBitmaps();
}

// Nulls the pressed pictures without deleting them; releaseBitmaps is the one that frees them.
void qrSpinButton::resetFields()
{
    pressedHalf_ = 0;
    target_ = nullptr;
    smallUp_ = smallDown_ = largeUp_ = largeDown_ = 0.0;
    upPressedId_ = downPressedId_ = 0;
    upPressed_ = downPressed_ = nullptr;
}

void qrSpinButton::releaseBitmaps()
{
    delete upPressed_;
    upPressed_ = nullptr;
    delete downPressed_;
    downPressed_ = nullptr;
    upPressedId_ = downPressedId_ = 0;
    qrBitmapButton::releaseBitmaps();
}

void qrSpinButton::setUpPressedBitmap(int id)
{
    if (ReplaceSkinBitmap(upPressedId_, upPressed_, id))
        update();
}

void qrSpinButton::setDownPressedBitmap(int id)
{
    if (ReplaceSkinBitmap(downPressedId_, downPressed_, id))
        update();
}

bool qrSpinButton::isUpPressed()
{
    return pressedHalf_ == 1;
}
bool qrSpinButton::isDownPressed()
{
    return pressedHalf_ == 2;
}

// Only shows the pressed picture; the field's number does not change.
void qrSpinButton::pressUp()
{
    pressedHalf_ = 1;
    refresh();
}

void qrSpinButton::pressDown()
{
    pressedHalf_ = 2;
    refresh();
}

qrBitmap* qrSpinButton::upPressedBitmap()
{
    return upPressed_;
}
qrBitmap* qrSpinButton::downPressedBitmap()
{
    return downPressed_;
}
void qrSpinButton::spinHook(int)
{
}

bool qrSpinButton::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    qrBitmap* image = isDisabled()        ? disabledBitmap()
                      : pressedHalf_ == 1 ? upPressed_
                      : pressedHalf_ == 2 ? downPressed_
                                          : normalBitmap();
    // A pressed or disabled picture that was not set falls back to the normal one.
    if (!image)
        image = normalBitmap();
    DrawSkinImage(dc, this, image);
    return true;
}

bool qrSpinButton::onMouseDown(qrEvent& event)
{
    if (isDisabled() || !target_)
        return true;
    char text[64];
    target_->getText(text);
    const std::size_t n = std::strlen(text);
    // A text in parentheses counts as its inner number; a text that does not begin as a number,
    // or is no finite number ("nan", "1e999"), is left alone.
    const bool inParentheses = n >= 2 && text[0] == '(' && text[n - 1] == ')';
    // Cutting off the closing parenthesis and starting one character in turns "(5)" into "5".
    if (inParentheses)
        text[n - 1] = '\0';
    const char* number = inParentheses ? text + 1 : text;
    double value = 0.0;
    // The cast matters because isdigit is undefined for negative char values.
    if (!inParentheses && !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
        return true;
    if (!ReadTypedDecimal(number, &value))
        return true;
    qrRect client;
    getClientRect(client);
    // The middle row counts as the upper half: with a height of 20, y 10 is up and y 11 is down.
    // Rejected text has already returned, so it never shows a press.
    pressedHalf_ = event.point().y() > client.height() / 2 ? 2 : 1;
    refresh();
    const bool up = pressedHalf_ == 1;
    const double step = event.shift() ? (up ? largeUp_ : largeDown_) : (up ? smallUp_ : smallDown_);
    // The step is added for both halves, so a down step must be negative to lower the number: 5
    // with -1 gives 4.
    target_->setDouble(value + step);
    if (parent())
        parent()->sendEvent(target_->menuId(), 0, kEventOther);
    return false;
}

bool qrSpinButton::onDoubleClick(qrEvent& event)
{
    // Windows sends the second of two quick presses as a double click, so it is treated as another
    // press and fast clicking loses no steps.
    onMouseDown(event);
    return false;
}

bool qrSpinButton::onMouseUp(qrEvent&)
{
    if (isDisabled())
        return true;
    pressedHalf_ = 0;
    refresh();
    return false;
}
