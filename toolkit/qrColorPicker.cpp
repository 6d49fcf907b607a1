/*
 * Lets the user choose a colour by a hue strip and a saturation/value field, or an opacity by a
 * vertical strip, with number fields and step buttons below. The state is four fractions from 0 to
 * 1, and mouse, typing and dropper all end in setColor() or setAlpha(), which update the numbers,
 * drop the cached images and refresh. Each of these two switches the other part off. The parent is
 * notified with 1 at a press, 2 during a drag and 0 when a change ends.
 */
#include "toolkit/qrColorPicker.h"

#include <cstdlib>
#include <cstring>

#include "core/System.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrDropper.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrShapes.h"

namespace {

// The value is 1 / 65535.
const double kFraction = 1.525902189669642e-05;
const int kSwatchId = 1;
// Each field id is followed by those of its up and down buttons: 2 has 3 and 4, 5 has 6 and 7, and
// so on to 13. onCommand() does arithmetic on these numbers, so they must stay in step with
// layout().
const int kFieldIds[4] = {2, 5, 8, 11};

double FractionOf(int v)
{
    // Full scale is returned as exactly 1.0, so that the truncation in color() gives 65535 again
    // and not one less.
    return v == 65535 ? 1.0 : v * kFraction;
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// i over (n - 1); 0 for a strip too small to have two positions.
double Step(int i, int n)
{
    return n < 2 ? 0.0 : static_cast<double>(i) / (n - 1);
}

// A typed channel: the leading number, 0 without one, held to 0..255.
int TypedChannel(qrEditField* field)
{
    char text[64];
    field->getText(text);
    const long v = std::strtol(text, nullptr, 10);
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

void PutPixel(qrBitmap* image, int x, int y, qrColor c)
{
    std::uint8_t* p = image->pixelAddress(x, y);
    if (!p)
        return;
    // Pixels are stored blue first. Dividing by 257 maps 65535 to exactly 255.
    p[0] = static_cast<std::uint8_t>(c.blue() / 257);
    p[1] = static_cast<std::uint8_t>(c.green() / 257);
    p[2] = static_cast<std::uint8_t>(c.red() / 257);
}

void PutGrey(qrBitmap* image, int x, int y, int grey)
{
    std::uint8_t* p = image->pixelAddress(x, y);
    if (!p)
        return;
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(grey);
}

void FrameIn(qrDC& dc, const qrRect& r, bool active)
{
    // An active part gets a black frame two pixels thick, an inactive one a single grey line.
    if (active) {
        qrBrush black{qrColor(0, 0, 0, qrColor::RGBModel)};
        dc.frameRect(r, black);
        dc.frameRect(qrRect(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1), black);
    } else {
        qrBrush grey{qrColor(0x8888, 0x8888, 0x8888, qrColor::RGBModel)};
        dc.frameRect(r, grey);
    }
}

}  // namespace

qrColorPicker::qrColorPicker(const qrRect& frame, qrWindow* parent, int controlId, int changeId)
    : qrControl(frame, parent, "", controlId)
{
    // The order matters: the reset clears changeId_ and the child pointers, so it comes first.
    // layout() makes the children, and setMode() then writes to their captions.
    qrColorPicker::resetFields();
    controlId_ = controlId;
    create();
    changeId_ = changeId;
    pendingChannel_ = 0;
    pendingStep_ = 0.0;
    layout(frame.width(), frame.height());
    setMode(mode_);
}

qrColorPicker::~qrColorPicker()
{
    deleteImages();
    for (int i = 0; i < 4; ++i) {
        delete captions_[i];
        delete fields_[i];
        delete ups_[i];
        delete downs_[i];
    }
    // The dropper was given a pointer to the swatch, so it goes first.
    delete dropper_;
    delete swatch_;
}

void qrColorPicker::resetFields()
{
    qrControl::resetFields();
    mode_ = 0;
    changeId_ = 0;
    pendingChannel_ = 0;
    pendingStep_ = 0.0;
    // The pointers are cleared without deleting anything, so the reset belongs before layout().
    hueImage_ = fieldImage_ = alphaImage_ = nullptr;
    for (int i = 0; i < 4; ++i) {
        captions_[i] = nullptr;
        fields_[i] = nullptr;
        ups_[i] = downs_[i] = nullptr;
    }
    swatch_ = nullptr;
    dropper_ = nullptr;
    dragPart_ = 0;
    colorOn_ = alphaOn_ = false;
    hue_ = alphaY_ = saturation_ = valueY_ = 0.0;
}

void qrColorPicker::layout(int W, int height)
{
    // The lowest 23 pixels are kept for the row of controls. A picker of 256 x 223 has H = 200:
    // the hue strip is 8, 8 to 248, 40, the field 8, 46 to 194, 192, and the opacity strip 200, 46
    // to 248, 192.
    const int H = height - 23;
    hueRect_ = qrRect(8, 8, W - 8, H / 5);
    // The strips react to presses a little outside what is drawn, so their ends and markers are
    // easier to catch.
    hueHitRect_ = qrRect(0, 0, W, H / 5);
    fieldRect_ = qrRect(8, hueRect_.bottom() + 6, W * 13 / 16 - 14, H - 8);
    fieldHitRect_ = fieldRect_;
    alphaRect_ = qrRect(fieldRect_.right() + 6, hueRect_.bottom() + 6, W - 8, H - 8);
    alphaHitRect_ = qrRect(fieldRect_.right() + 6, hueRect_.bottom() - 2, W, H);
    const int B = fieldRect_.bottom();
    // The three channel groups are placed around the middle of the field, 60 pixels apart.
    const int C = fieldRect_.left() + static_cast<int>(fieldRect_.width() * 0.5);
    const int A = alphaRect_.left();
    auto box = [](int x, int y, int w, int h) { return qrRect(x, y, x + w, y + h); };
    // The swatch lies outside the visible area. It holds the colour for the dropper, and both use
    // the same id, so onCommand() handles them in one branch.
    swatch_ = new qrColorSwatch(box(-100, -100, 26, 20), this, "", kSwatchId, qrColor(9));
    dropper_ = new qrDropper(box(8, B + 4, 20, 20), this, kSwatchId, swatch_);
    // Makes the up button and, 8 pixels lower, the down button with the next id.
    auto stepButtons = [&](int i, int x, int upId) {
        ups_[i] = new qrBitmapButton(box(x, B + 6, 14, 9), this, upId, 0);
        ups_[i]->setNormalBitmap(1170);
        ups_[i]->setPressedBitmap(1171);
        downs_[i] = new qrBitmapButton(box(x, B + 14, 14, 9), this, upId + 1, 0);
        downs_[i]->setNormalBitmap(1172);
        downs_[i]->setPressedBitmap(1173);
    };
    for (int k = 0; k < 3; ++k) {
        // With C = 101 the first caption is at x = 27, its field at 37 and its buttons at 64.
        captions_[k] = new qrCaption(box(C - 74 + 60 * k, B + 8, 10, 15), this, "", 0, 1, nullptr, true, 0, 0);
        fields_[k] = new qrEditField(box(C - 64 + 60 * k, B + 6, 27, 17), this, kFieldIds[k], true, false, false,
                                     true, true);
        stepButtons(k, C - 37 + 60 * k, 3 + 3 * k);
    }
    captions_[3] = new qrCaption(box(A - 1, B + 8, 9, 15), this, "A", 0, 1, nullptr, true, 0, 0);
    fields_[3] = new qrEditField(box(A + 9, B + 6, 27, 17), this, kFieldIds[3], true, false, false, true, true);
    stepButtons(3, A + 36, 12);
}

qrEditField* qrColorPicker::field(int id)
{
    for (int i = 0; i < 4; ++i) {
        if (kFieldIds[i] == id)
            return fields_[i];
    }
    // Reached for an id that is not a field's, such as the 0 that onCommand() uses for no next
    // field.
    return nullptr;
}

qrBitmapButton* qrColorPicker::stepButton(int id)
{
    for (int i = 0; i < 4; ++i) {
        if (ups_[i] && ups_[i]->childId() == id)
            return ups_[i];
        if (downs_[i] && downs_[i]->childId() == id)
            return downs_[i];
    }
    return nullptr;
}

void qrColorPicker::deleteImages()
{
    delete hueImage_;
    delete fieldImage_;
    delete alphaImage_;
    // A null image is the sign for buildImages() to make it again at the next paint.
    hueImage_ = fieldImage_ = alphaImage_ = nullptr;
}

void qrColorPicker::discardFieldImage()
{
    // The field picture depends on the hue, while the hue strip looks the same for any hue.
    delete fieldImage_;
    fieldImage_ = nullptr;
}

void qrColorPicker::setColor(qrColor c, bool setHue, bool setSatVal)
{
    const int h = c.hue(), s = c.saturation(), v = c.value();
    // A part that is not selected keeps its fraction, so dragging in one area does not disturb the
    // position in the other by rounding.
    if (setHue)
        hue_ = FractionOf(h);
    if (setSatVal) {
        saturation_ = FractionOf(s);
        // Positions are measured from the top, where the value is highest, hence the inversion.
        valueY_ = 1.0 - FractionOf(v);
    }
    // In mode 1 the fields show hue, saturation and value, otherwise red, green and blue. Either
    // way the number is 0 to 255: 32896 / 257 is 128.
    const int shown[3] = {mode_ == 1 ? h : c.red(), mode_ == 1 ? s : c.green(), mode_ == 1 ? v : c.blue()};
    for (int k = 0; k < 3; ++k)
        fields_[k]->setInt(shown[k] / 257);
    // Also blanks the opacity field, because colour and opacity are edited in turn.
    setActiveParts(true, false);
    refresh();
}

qrColor qrColorPicker::color()
{
    // Turns the stored positions back into an HSV colour, with valueY_ inverted again.
    return qrColor(static_cast<int>(hue_ * 65535), static_cast<int>(saturation_ * 65535),
                   static_cast<int>((1.0 - valueY_) * 65535), qrColor::HSVModel);
}

void qrColorPicker::setAlpha(double opacity)
{
    // Full opacity is at the top of the strip. An opacity of 0.5 puts the marker halfway and shows
    // 127.
    alphaY_ = 1.0 - Clamp01(opacity);
    fields_[3]->setInt(TruncToInt(opacity * 255));
    setActiveParts(false, true);
    refresh();
}

double qrColorPicker::alpha()
{
    return 1.0 - alphaY_;
}

void qrColorPicker::setMode(int mode)
{
    mode_ = mode;
    static const char* const rgb[3] = {"R", "G", "B"};
    static const char* const hsv[3] = {"H", "S", "V"};
    if (mode == 0 || mode == 1) {
        for (int k = 0; k < 3; ++k)
            captions_[k]->setText(mode == 0 ? rgb[k] : hsv[k]);
    }
    // Setting the current colour again rewrites the three numbers in the new model. With the
    // colour part off, the fields stay blank.
    if (colorOn_)
        setColor(color(), true, true);
}

void qrColorPicker::setActiveParts(bool colorOn, bool alphaOn)
{
    colorOn_ = colorOn;
    alphaOn_ = alphaOn;
    if (colorOn) {
        dropper_->enable();
    } else {
        dropper_->disable();
        for (int k = 0; k < 3; ++k)
            fields_[k]->setText("");
    }
    if (!alphaOn)
        fields_[3]->setText("");
    // The images look different when active and inactive, so they are dropped here and rebuilt
    // while painting.
    deleteImages();
}

void qrColorPicker::buildImages()
{
    // Only missing images are built, and an area without width or height gets none. The same two
    // tests guard each of the three.
    if (!hueImage_ && hueRect_.width() > 0 && hueRect_.height() > 0) {
        const int w = hueRect_.width(), h = hueRect_.height();
        hueImage_ = new qrBitmap(w, h, 24);
        for (int i = 0; i < w; ++i) {
            // One column has one hue, running from 0 at the left to 65535 at the right. An
            // inactive strip uses a quarter of the saturation and looks pale.
            const qrColor c(static_cast<int>(Step(i, w) * 65535), colorOn_ ? 65535 : 16383, 65535,
                            qrColor::HSVModel);
            for (int j = 0; j < h; ++j)
                PutPixel(hueImage_, i, j, c);
        }
    }
    if (!fieldImage_ && fieldRect_.width() > 0 && fieldRect_.height() > 0) {
        const int w = fieldRect_.width(), h = fieldRect_.height();
        fieldImage_ = new qrBitmap(w, h, 24);
        for (int j = 0; j < h; ++j) {
            const double v = 1.0 - Step(j, h);
            for (int i = 0; i < w; ++i) {
                const double s = Step(i, w);
                // Saturation grows to the right and value falls towards the bottom, matching
                // saturation_ and valueY_. The inactive field is a faint one: hue 0, saturation up
                // to a quarter and value from 1 down to 0.75.
                const qrColor c = colorOn_
                                      ? qrColor(static_cast<int>(hue_ * 65535), static_cast<int>(s * 65535),
                                                static_cast<int>(v * 65535), qrColor::HSVModel)
                                      : qrColor(0, static_cast<int>(s * 16383.75),
                                                static_cast<int>((v * 0.25 + 0.75) * 65535), qrColor::HSVModel);
                PutPixel(fieldImage_, i, j, c);
            }
        }
    }
    if (!alphaImage_ && alphaRect_.width() > 0 && alphaRect_.height() > 0) {
        const int w = alphaRect_.width(), h = alphaRect_.height();
        alphaImage_ = new qrBitmap(w, h, 24);
        for (int j = 0; j < h; ++j) {
            const double a = 1.0 - Step(j, h);
            for (int i = 0; i < w; ++i) {
                int grey;
                if (!alphaOn_) {
                    // The inactive strip fades from 255 at the top to 191 at the bottom.
                    grey = static_cast<int>((1.0 - 0.25 * Step(j, h)) * 255);
                } else if (a == 1.0) {
                    grey = 255;
                } else {
                    // A checkerboard of 4 x 4 squares, greys 64 and 32, shows through as opacity
                    // falls. Halfway down, a lighter square gives 127.5 + 32, stored as 159.
                    const int g = ((i / 4) % 2 == (j / 4) % 2) ? 64 : 32;
                    grey = static_cast<int>(a * 255 + (1.0 - a) * g);
                }
                PutGrey(alphaImage_, i, j, grey);
            }
        }
    }
}

void qrColorPicker::drawMarker(qrDC& dc, const POINT* shape, const POINT* line, bool dragged)
{
    // The first corner is repeated to close the triangle.
    const qrPoint points[4] = {qrPoint(shape[0].x, shape[0].y), qrPoint(shape[1].x, shape[1].y),
                               qrPoint(shape[2].x, shape[2].y), qrPoint(shape[0].x, shape[0].y)};
    qrRegion region(points, 4);
    const int fill = dragged ? 0xC8C8 : 0xE1E1;
    qrBrush brush{qrColor(fill, fill, fill, qrColor::RGBModel)};
    dc.fillRegion(region, brush);
    qrBrush black{qrColor(0, 0, 0, qrColor::RGBModel)};
    dc.frameRegion(region, black);
    StrokeLine(dc.getHDC(), line, 2, RGB(0x88, 0x88, 0x88), 1);
}

bool qrColorPicker::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    qrBrush face{qrColor(1)};
    off.fillRect(client, face);
    buildImages();
    // A picker too small for a strip or the field leaves it out.
    if (hueImage_)
        hueImage_->drawAt(off, hueRect_.left(), hueRect_.top());
    if (fieldImage_)
        fieldImage_->drawAt(off, fieldRect_.left(), fieldRect_.top());
    if (alphaImage_)
        alphaImage_->drawAt(off, alphaRect_.left(), alphaRect_.top());
    FrameIn(off, hueRect_, colorOn_);
    FrameIn(off, fieldRect_, colorOn_);
    FrameIn(off, alphaRect_, alphaOn_);
    const bool pressed = isPressed();
    if (colorOn_) {
        // Three pixels are taken off and one added so that the tip stays within the frame. For a
        // strip from 8 to 248 the tip moves between 9 and 246.
        const int x = static_cast<int>((hueRect_.width() - 3) * hue_ + hueRect_.left() + 1),
                  y = hueRect_.top() - 1;
        const POINT shape[3] = {{x - 6, y - 6}, {x + 7, y - 6}, {x, y + 1}};
        const POINT line[2] = {{x + 6, y - 5}, {x, y + 1}};
        drawMarker(off, shape, line, pressed && dragPart_ == 1);
    }
    if (alphaOn_) {
        const int x = alphaRect_.right(),
                  y = static_cast<int>((alphaRect_.height() - 3) * alphaY_ + alphaRect_.top() + 1);
        const POINT shape[3] = {{x + 6, y - 6}, {x + 6, y + 6}, {x, y}};
        const POINT line[2] = {{x + 6, y - 4}, {x + 6, y + 7}};
        drawMarker(off, shape, line, pressed && dragPart_ == 3);
    }
    if (colorOn_) {
        // The ring is centred on the chosen saturation and value.
        const int cx = static_cast<int>(fieldRect_.width() * saturation_ + fieldRect_.left());
        const int cy = static_cast<int>(fieldRect_.height() * valueY_ + fieldRect_.top());
        OutlineEllipse(off.getHDC(), qrRect(cx - 5, cy - 5, cx + 6, cy + 6), RGB(0, 0, 0), 1);
    }
    off.blitTo(&paint);
    // The children are redrawn after the copy, so that they end up on top of it.
    dropper_->redraw();
    for (int i = 0; i < 4; ++i) {
        ups_[i]->redraw();
        downs_[i]->redraw();
    }
    return true;
}

bool qrColorPicker::onMouseDown(qrEvent& event)
{
    qrControl::onMouseDown(event);
    // Sent before the press changes anything, so the parent can still read the old colour or
    // opacity.
    notifyParent(1, kEventOther);
    // 1 means the hue strip, 2 the field, 3 the opacity strip and 0 none. The part is fixed at the
    // press, so a drag keeps acting on it when the pointer leaves it.
    dragPart_ = 0;
    const qrPoint& p = event.point();
    if (colorOn_) {
        if (hueHitRect_.contains(p))
            dragPart_ = 1;
        else if (fieldHitRect_.contains(p))
            dragPart_ = 2;
    }
    // Tested last because its area overlaps the hue strip's by two pixels. When both are active,
    // opacity wins there.
    if (alphaOn_ && alphaHitRect_.contains(p))
        dragPart_ = 3;
    // Handles the press as a first move, so a single click already sets the value.
    onMouseMove(event);
    return true;
}

bool qrColorPicker::onMouseMove(qrEvent& event)
{
    qrControl::onMouseMove(event);
    const qrPoint& p = event.point();
    // The special cursor shows over the field and during a drag begun there, but not when a drag
    // from a strip crosses it. If it cannot be loaded, the arrow is used.
    const bool ring = colorOn_ && (dragPart_ == 2 || (dragPart_ == 0 && fieldHitRect_.contains(p)));
    HCURSOR cursor = ring ? LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCE(218)) : nullptr;
    SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
    if (!isPressed())
        return true;
    auto along = [](int v, int start, int length) {
        // Dividing by length - 1 lets the last pixel reach 1.0: with start 8 and length 240, x =
        // 247 gives 239 / 239. Points beyond the ends are held to 0 or 1.
        return length < 2 ? 0.0 : Clamp01(double(v - start) / (length - 1));
    };
    if (dragPart_ == 1) {
        hue_ = along(p.x(), hueRect_.left(), hueRect_.width());
        discardFieldImage();
        // The position is already stored, so color() gives the new colour to a parent that asks
        // now. The number fields follow in setColor().
        notifyParent(2, kEventOther);
        setColor(color(), true, false);
    } else if (dragPart_ == 2) {
        saturation_ = along(p.x(), fieldRect_.left(), fieldRect_.width());
        valueY_ = along(p.y(), fieldRect_.top(), fieldRect_.height());
        notifyParent(2, kEventOther);
        setColor(color(), false, true);
    } else if (dragPart_ == 3) {
        alphaY_ = along(p.y(), alphaRect_.top(), alphaRect_.height());
        notifyParent(2, kEventOther);
        setAlpha(1.0 - alphaY_);
    }
    return true;
}

bool qrColorPicker::onMouseUp(qrEvent& event)
{
    const bool suppressed = suppressClick_;
    // Keeps the base class from sending its own click, as the 0 below reports the end of the drag.
    // The earlier setting is put back afterwards.
    suppressClick_ = true;
    qrControl::onMouseUp(event);
    suppressClick_ = suppressed;
    notifyParent(0, kEventOther);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    dragPart_ = 0;
    if (parent())
        SetFocus(parent()->hwnd());
    return true;
}

bool qrColorPicker::onCommand(qrEvent& event)
{
    const int id = event.id();
    if (id == 0)
        return false;
    if (colorOn_) {
        // The fields are read on any command, so a number typed but not yet confirmed counts
        // before a button acts. Typed 0 to 255 is scaled by 257 to the full channel range.
        const int v[3] = {TypedChannel(fields_[0]) * 257, TypedChannel(fields_[1]) * 257,
                          TypedChannel(fields_[2]) * 257};
        if (mode_ == 0 || mode_ == 1) {
            setColor(qrColor(v[0], v[1], v[2], mode_ == 0 ? qrColor::RGBModel : qrColor::HSVModel), true, true);
        }
    } else {
        for (int k = 0; k < 3; ++k)
            fields_[k]->setText("");
    }
    if (alphaOn_) {
        setAlpha(TypedChannel(fields_[3]) / 255.0);
    } else {
        fields_[3]->setText("");
    }
    const bool shift = event.shift() || IsShiftKeyDown();
    if (id == kSwatchId) {
        if (colorOn_) {
            // The picked colour replaces the one just read from the fields.
            setColor(swatch_->color(), true, true);
            if (parent())
                parent()->sendEvent(changeId_, 0, kEventOther);
            notifyParent(0, kEventOther);
            refresh();
        }
    } else if (id == 3 || id == 4 || id == 6 || id == 7 || id == 9 || id == 10 || id == 12 || id == 13) {
        // Finds the channel from the button id: 3 and 4 give 0, 6 and 7 give 1, up to 12 and 13
        // for opacity. The pending number is 1 to 3 for RGB, 4 to 6 for HSV and 7 for opacity. In
        // HSV mode, id 7 with Shift gives channel 5 and step -10.
        const int k = (id - 3) / 3;
        pendingChannel_ = k == 3 ? 7 : k + 1 + (mode_ == 1 ? 3 : 0);
        const bool up = (id % 3) == 0;
        pendingStep_ = (up ? 1.0 : -1.0) * (shift ? 10.0 : 1.0);
        // The step is only recorded here, not applied to the colour, and the parent is told
        // through changeId_.
        if (parent())
            parent()->sendEvent(changeId_, 0, kEventOther);
        refresh();
    } else {
        // A command from a field is no step, so one left over from a button is cleared.
        pendingChannel_ = 0;
        notifyParent(0, kEventOther);
        refresh();
        if (event.value() == 0 || event.value() == kNotifyTab) {
            // Focus goes round the three colour fields, 2 to 5 to 8 and back to 2, while the
            // opacity field keeps it.
            const int next = id == 2 ? 5 : (id == 5 ? 8 : (id == 8 ? 2 : (id == 11 ? 11 : 0)));
            if (qrEditField* f = field(next))
                f->takeFocus(0);
        }
    }
    return true;
}
