// GradientEditor: fields, geometry, painting, the current stops and the commands.  The
// mouse and the colour dialog: GradientEditorMouse.cpp.
#include "editor/text_gradient/GradientEditor.h"

#include <cmath>

#include "core/errors.h"
#include "editor/text_gradient/GradientRaster.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

namespace {

// The ramp keeps 12 pixels free on the left and right and 32 above and below; the 24 and 64 used
// elsewhere are these margins doubled.
const int kRampLeft = 12;
const int kRampTop = 32;
// The greys are 8-bit levels times 257: 136 here and 176 for the ticks.
const int kGrey8888 = 34952;
const int kTickGrey = 45232;
// Colour markers have their tip on this row.
const int kColorTipY = 30;

// A pixel coordinate from a double, truncated toward zero; far and undefined values are held
// where the drawing code can still add to them.
int PixelOf(double v)
{
    // Not-a-number fails its own comparison; it must be caught here because neither limit below
    // would catch it before the cast.
    if (!(v == v))
        return 0;
    if (v > 1e6)
        return 1000000;
    if (v < -1e6)
        return -1000000;
    return static_cast<int>(v);
}

void SelectAll(StopList& list)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i).setSelected(true);
}

// Moves every selected stop of the list by shift.
void ShiftSelected(StopList& list, double shift)
{
    // Neither limits nor sorts. nudgeSelected works out a shift that fits beforehand and sorts
    // both lists afterwards.
    for (int i = 0; i < list.count(); ++i) {
        ColorStop& s = list.item(i);
        if (s.isSelected())
            s.setPosition(s.position() + shift);
    }
}

// The lowest and highest selected positions of a list (lo 2 and hi -1 when none).
void SelectedRange(const StopList& list, double* lo, double* hi)
{
    // Widens the range already in lo and hi instead of starting afresh, so calling it for both
    // lists gives their common range. The caller must set the starting values 2 and -1.
    for (int i = 0; i < list.count(); ++i) {
        const ColorStop& s = list.item(i);
        if (!s.isSelected())
            continue;
        if (s.position() < *lo)
            *lo = s.position();
        if (s.position() > *hi)
            *hi = s.position();
    }
}

}  // namespace

GradientEditor::GradientEditor(const qrRect& frame, qrWindow* parent, int controlId, Gradient* gradient)
    : qrControl(frame, parent, "", controlId),
      pressColorStops_(0, 10),
      pressOpacityStops_(0, 10),
      selColorIndices_(0, 10),
      selColorPositions_(0, 10),
      selOpacityIndices_(0, 10),
      selOpacityPositions_(0, 10),
      liftedColorStops_(0, 10),
      liftedOpacityStops_(0, 10)
{
    // Has to run first, since it clears the fields set below. It also makes rampImage_ null before
    // anything can delete it.
    GradientEditor::resetFields();
    controlId_ = controlId;
    rampLeft_ = kRampLeft;
    rampTop_ = kRampTop;
    // A frame of 224 by 100 pixels gives a ramp of 200 by 36. A small frame can give zero or less,
    // which onPaint checks before it renders.
    rampWidth_ = frame.width() - 24;
    rampHeight_ = frame.height() - 64;
    gradient_ = gradient;
    // Called last, so the geometry and the gradient are already in place for anything that runs
    // while the window is being made.
    create();
}

// The rendered image belongs to the editor; the gradient does not and is left to whoever passed it
// in.
GradientEditor::~GradientEditor()
{
    delete rampImage_;
}

// Sets rampImage_ to null without deleting it, so it is meant for an editor that holds no image
// yet.
void GradientEditor::resetFields()
{
    qrControl::resetFields();
    gradient_ = nullptr;
    rampImage_ = nullptr;
    rampLeft_ = rampTop_ = rampWidth_ = rampHeight_ = 0;
    pressX_ = pressY_ = 0;
    scaleMode_ = false;
    pressIndex_ = -1;
    notifyOnMove_ = false;
    changed_ = false;
    moved_ = false;
    createdAtPress_ = false;
    banding_ = false;
    band_ = qrRect();
    pressPosition_ = 0.0;
    scaleAnchor_ = scaleSpan_ = 0.0;
    heldColorStop_ = heldOpacityStop_ = nullptr;
    hasCurrentColorStop_ = hasCurrentOpacityStop_ = false;
    currentColorStop_ = ColorStop();
    currentOpacityStop_ = ColorStop();
    lifted_ = liftedFromColor_ = false;
}

COLORREF* GradientEditor::customColors()
{
    // Sixteen entries is the size the Windows colour dialog expects for its custom colours. Being
    // static, the array is shared by all editors and outlives each of them.
    static COLORREF colors[16] = {0};
    return colors;
}

// ---- Current stops -------------------------------------------------------------------------------

void GradientEditor::setGradient(Gradient* gradient)
{
    gradient_ = gradient;
    // Besides picking up the new gradient's selection, this drops the image of the old one. If
    // nothing is selected there, the current stops stay as they were. The parent is not notified.
    syncCurrentStops();
    redraw();
}

// Hands out copies of the current stops; a null pointer skips that value.
void GradientEditor::getCurrentStops(bool* hasColor, ColorStop* color, bool* hasOpacity, ColorStop* opacity)
{
    if (hasColor)
        *hasColor = hasCurrentColorStop_;
    if (color)
        *color = currentColorStop_;
    if (hasOpacity)
        *hasOpacity = hasCurrentOpacityStop_;
    if (opacity)
        *opacity = currentOpacityStop_;
}

// Changes only the editor's own copies, not the stops stored in the gradient, and then notifies
// the parent like a command.
void GradientEditor::setCurrentStops(bool hasColor, const ColorStop& color, bool hasOpacity,
                                     const ColorStop& opacity)
{
    hasCurrentColorStop_ = hasColor;
    currentColorStop_ = color;
    hasCurrentOpacityStop_ = hasOpacity;
    currentOpacityStop_ = opacity;
    finishCommand();
}

void GradientEditor::syncCurrentStops()
{
    // The stops may have changed, so the rendered ramp is thrown away and the next paint builds it
    // again. This happens even without a gradient, so that no old picture stays.
    delete rampImage_;
    rampImage_ = nullptr;
    if (!gradient_)
        return;
    // The current stop is a copy of the first selected one in each list. With no selection the
    // former copy and its flag are kept, so the last stop worked on stays current.
    const int c = Gradient::firstSelectedStop(gradient_->colorStops());
    if (c >= 0) {
        hasCurrentColorStop_ = true;
        currentColorStop_ = gradient_->colorStops().item(c);
    }
    const int o = Gradient::firstSelectedStop(gradient_->opacityStops());
    if (o >= 0) {
        hasCurrentOpacityStop_ = true;
        currentOpacityStop_ = gradient_->opacityStops().item(o);
    }
}

void GradientEditor::buildRampImage(int width, int height)
{
    delete rampImage_;
    // Cleared before rendering: if the render throws, the destructor must not delete the old image
    // a second time.
    rampImage_ = nullptr;
    // The strip is laid out as linear whatever the gradient's own type, since the markers stand
    // along a straight line. gradient_ must not be null here.
    rampImage_ = RenderGradientImage(*gradient_, width, height, kGradientLinear, 0.0, 1.0, true, false, true,
                                     false, 1);
    if (!rampImage_)
        ThrowOutOfMemory();
}

// ---- Geometry --------------------------------------------------------------------------------------

double GradientEditor::positionFromX(int x)
{
    qrRect client;
    getClientRect(client);
    const int width = client.width();
    if (x <= kRampLeft)
        return 0.0;
    if (x >= width - kRampLeft)
        return 1.0;
    // Past the two checks x lies strictly between the margins, so width is above 24 and the
    // divisor is positive. In a client 224 wide, x = 62 gives 50 / 200 = 0.25.
    return static_cast<double>(x - kRampLeft) / (width - 24);
}

// The inverse of positionFromX inside the ramp: 0.25 in a client 224 wide gives 62 again.
// Positions outside 0 to 1 are not clamped to the ramp.
int GradientEditor::xFromPosition(double p)
{
    qrRect client;
    getClientRect(client);
    return PixelOf((client.width() - 24) * p + kRampLeft);
}

// Uses rampWidth_ - 1 so that position 1 falls on the ramp's last pixel column: with a width of
// 200 that is 211, where xFromPosition gives 212.
int GradientEditor::markerX(double p)
{
    return PixelOf(p * (rampWidth_ - 1) + rampLeft_);
}

ColorStop* GradientEditor::hitColorStop(int x, int y, int* index)
{
    // These rows are the marker as drawn: its tip is on row 30 and its top edge 17 rows higher, on
    // 13.
    if (!gradient_ || !(12 < y && y <= 30))
        return nullptr;
    StopList& list = gradient_->colorStops();
    // The first match wins. onPaint draws the lists backwards, so the first stop lies on top and a
    // click on overlapping markers takes the visible one.
    for (int i = 0; i < list.count(); ++i) {
        const int mx = markerX(list.item(i).position());
        if (x >= mx - 6 && x <= mx + 6) {
            if (index)
                *index = i;
            return &list.item(i);
        }
    }
    return nullptr;
}

ColorStop* GradientEditor::hitOpacityStop(int x, int y, int* index)
{
    // The opacity markers hang below the ramp with y = rampHeight_ + 34 as their base row and
    // reach 17 rows down, which gives this range.
    if (!gradient_ || !(rampHeight_ + 34 <= y && y <= rampHeight_ + 51))
        return nullptr;
    StopList& list = gradient_->opacityStops();
    for (int i = 0; i < list.count(); ++i) {
        const int mx = markerX(list.item(i).position());
        if (x >= mx - 6 && x <= mx + 6) {
            if (index)
                *index = i;
            return &list.item(i);
        }
    }
    return nullptr;
}

bool GradientEditor::colorStopInBand(double p, const qrRect& band)
{
    const int x = xFromPosition(p);
    // A marker counts as touched when the band overlaps it horizontally, even partly. Vertically
    // it is enough that the band begins above the ramp, so left and top must be the smaller edges.
    return x + 4 >= band.left() && band.right() >= x - 5 && band.top() < rampTop_;
}

bool GradientEditor::opacityStopInBand(double p, const qrRect& band)
{
    const int x = xFromPosition(p);
    // The mirror of the colour test: the band has to reach below the ramp's lower edge.
    return x + 4 >= band.left() && band.right() >= x - 5 && rampTop_ + rampHeight_ < band.bottom();
}

// Zones (T = rampTop, H = rampHeight):
//   press creates a colour stop        T - 14 < y < T + 7
//   press creates an opacity stop      T + H - 7 < y < T + H + 14
//   colour marker hit                  12 < y <= 30
//   opacity marker hit                 H + 34 <= y <= H + 51
//   a dragged colour stop lifts off    y < T - 22 or y > T + 3
//   lifted colour stops come back      T - 17 <= y <= T
//   a dragged opacity stop lifts off   y > T + H + 24 or y < T + H - 3
//   lifted opacity stops come back     T + H + 2 <= y <= T + H + 19
bool GradientEditor::inColorCreateZone(int y) const
{
    // With the usual top of 32 this covers rows 19 to 38, so a press a little inside the ramp
    // still creates a stop.
    return rampTop_ - 14 < y && y < rampTop_ + 7;
}

bool GradientEditor::inOpacityCreateZone(int y) const
{
    const int bottom = rampTop_ + rampHeight_;
    // For a ramp 36 high its bottom is 68, and rows 62 to 81 create an opacity stop.
    return bottom - 7 < y && y < bottom + 14;
}

// ---- Painting ----------------------------------------------------------------------------------------

void GradientEditor::drawMarker(qrDC& dc, const ColorStop& stop, int x, int y, bool colorStop)
{
    // x and y give the marker's tip. A colour marker stands above it and points down to the ramp;
    // an opacity marker hangs below it and points up.
    qrPoint shape[6];
    qrRect swatch;
    if (colorStop) {
        const qrPoint p[6] = {qrPoint(x - 5, y - 17), qrPoint(x + 6, y - 17), qrPoint(x + 6, y - 6),
                              qrPoint(x, y),          qrPoint(x - 5, y - 6),  qrPoint(x - 5, y - 17)};
        for (int i = 0; i < 6; ++i)
            shape[i] = p[i];
        // Seven by seven pixels, centred on x; the opacity marker's swatch has the same size.
        swatch = qrRect(x - 3, y - 15, x + 4, y - 8);
    } else {
        const qrPoint p[6] = {qrPoint(x - 5, y + 17), qrPoint(x + 6, y + 17), qrPoint(x + 6, y + 6),
                              qrPoint(x, y - 1),      qrPoint(x - 5, y + 5),  qrPoint(x - 5, y + 16)};
        for (int i = 0; i < 6; ++i)
            shape[i] = p[i];
        swatch = qrRect(x - 3, y + 8, x + 4, y + 15);
    }
    // One region serves for both the fill and the outline, so the two always match. The outline
    // and the swatch are drawn after the fill, which would otherwise cover them.
    qrRegion region(shape, 6);
    const bool selected = stop.isSelected();
    qrBrush fill(selected ? qrColor(0, 0, 0, qrColor::RGBModel) : qrColor(65535, 65535, 65535, qrColor::RGBModel));
    dc.fillRegion(region, fill);
    if (!selected) {
        // The bevel: white along the swatch's upper left, grey along its lower right.
        qrColor white(65535, 65535, 65535, qrColor::RGBModel);
        qrColor grey(kGrey8888, kGrey8888, kGrey8888, qrColor::RGBModel);
        {
            // Each pen has a block of its own, so it is gone before the next one is selected.
            qrPen pen(1, &white);
            pen.select(dc);
            dc.moveTo(swatch.left() - 1, swatch.bottom());
            dc.lineTo(swatch.left() - 1, swatch.top() - 1);
            dc.lineTo(swatch.right() + 1, swatch.top() - 1);
        }
        {
            qrPen pen(1, &grey);
            pen.select(dc);
            dc.moveTo(swatch.right(), swatch.top());
            dc.lineTo(swatch.right(), swatch.bottom());
            dc.lineTo(swatch.left() - 1, swatch.bottom());
        }
    }
    qrBrush black(qrColor(0, 0, 0, qrColor::RGBModel));
    dc.frameRegion(region, black);
    qrColor c(stop.color());
    // The colour is rebuilt from its red, green and blue, whatever model the stop uses. An opacity
    // stop shows its red channel as a grey: white is opaque, black is transparent.
    qrBrush swatchFill(colorStop ? qrColor(c.red(), c.green(), c.blue(), qrColor::RGBModel)
                                 : qrColor(c.red(), c.red(), c.red(), qrColor::RGBModel));
    dc.fillRect(swatch, swatchFill);
}

bool GradientEditor::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    // Everything is drawn off screen and copied to the window in one go at the end, so the partly
    // drawn stages never show.
    qrOffscreenDC off(this);
    qrRect client;
    getClientRect(client);
    const int w = client.width();
    const int h = client.height();

    qrBrush background{qrColor(1)};
    off.fillRect(client, background);

    qrBrush frameBrush{qrColor(kGrey8888, kGrey8888, kGrey8888, qrColor::RGBModel)};
    off.frameRect(qrRect(rampLeft_ - 2, rampTop_ - 2, rampLeft_ + rampWidth_ + 2, rampTop_ + rampHeight_ + 2),
                  frameBrush);

    {
        qrColor tickColor(kTickGrey, kTickGrey, kTickGrey, qrColor::RGBModel);
        qrPen pen(1, &tickColor);
        pen.select(off);
        for (int i = 1; i < 8; ++i) {
            // Ticks stand at every eighth of the ramp, and even i, the quarters, get the long
            // ones. With a ramp 200 wide, i = 2 gives 12 + 50 = 62.
            const int x = PixelOf(rampLeft_ + rampWidth_ * (i / 8.0));
            const bool longTick = i % 2 == 0;
            const int top = longTick ? 16 : 21;
            off.moveTo(x, top);
            off.lineTo(x, 26);
            // The same tick mirrored at the lower edge, measured up from the client height.
            off.moveTo(x, h - (longTick ? 17 : 22));
            off.lineTo(x, h - 27);
        }
    }

    {
        qrFont font("MS Sans Serif", 8, false, false);
        font.select(off);
        // The previous text colour is kept and put back after the two captions, so later text in
        // this context is not affected.
        const COLORREF oldColor = SetTextColor(off.getHDC(), RGB(120, 120, 120));
        const int cx = w / 2;
        off.drawTextTransparent("Color", qrRect(cx - 50, 0, cx + 50, 14), 1, true);
        off.drawTextTransparent("Transparency", qrRect(cx - 50, h - 14, cx + 50, h), 1, true);
        SetTextColor(off.getHDC(), oldColor);
    }

    // The ramp is rendered only when it is missing. The code that changes stops just drops the
    // image, so several changes between two paints cost one render. The size test keeps out frames
    // smaller than the margins.
    if (gradient_ && !rampImage_ && rampWidth_ >= 1 && rampHeight_ >= 1)
        buildRampImage(rampWidth_, rampHeight_);
    if (rampImage_)
        rampImage_->drawAt(off, rampLeft_, rampTop_);

    if (gradient_) {
        const StopList& colours = gradient_->colorStops();
        // Backwards, so that the first stop is painted last and lies on top, in agreement with the
        // hit tests.
        for (int i = colours.count() - 1; i >= 0; --i)
            drawMarker(off, colours.item(i), markerX(colours.item(i).position()), kColorTipY, true);
        const StopList& opacities = gradient_->opacityStops();
        for (int i = opacities.count() - 1; i >= 0; --i)
            drawMarker(off, opacities.item(i), markerX(opacities.item(i).position()), rampHeight_ + 34, false);
    }

    // Drawn after the markers, so the selection frame is visible over them.
    if (banding_)
        off.drawSelectionFrame(band_);
    off.blitTo(&paint);
    return true;
}

// ---- Commands ----------------------------------------------------------------------------------------

void GradientEditor::finishCommand()
{
    // Every command ends here. The focus goes back to the parent, then the parent is told, then
    // the editor is redrawn.
    if (parent())
        setFocus(parent());
    notifyParent(kNotifyClick, kEventOther);
    redraw();
}

void GradientEditor::selectNextStop()
{
    if (!gradient_)
        return;
    StopList& colours = gradient_->colorStops();
    StopList& opacities = gradient_->opacityStops();
    // The indices are taken before selectStop, which clears the selection of both lists.
    const qrqrArray<int> c = Gradient::selectedIndices(colours);
    const qrqrArray<int> o = Gradient::selectedIndices(opacities);
    if (c.count() + o.count() > 0) {
        // The last selected index has the highest position in a sorted list. A list with no
        // selection gives -1, below every position from 0 to 1, so the other list wins.
        const double lastC = c.count() ? colours.item(c.item(c.count() - 1)).position() : -1.0;
        const double lastO = o.count() ? opacities.item(o.item(o.count() - 1)).position() : -1.0;
        if (lastC >= lastO && lastC >= 0.0) {
            // Stays in the list that holds the rightmost selected stop; on a tie the colour list
            // is used. After the last stop it starts again: with three stops, (2 + 1) % 3 is 0.
            const int next = (c.item(c.count() - 1) + 1) % colours.count();
            gradient_->selectStop(colours, next, false);
            hasCurrentColorStop_ = true;
            // Copied after selectStop, so the current stop carries the selected flag too.
            currentColorStop_ = colours.item(next);
        } else if (lastO >= lastC && lastO >= 0.0) {
            const int next = (o.item(o.count() - 1) + 1) % opacities.count();
            gradient_->selectStop(opacities, next, false);
            hasCurrentOpacityStop_ = true;
            currentOpacityStop_ = opacities.item(next);
        }
    } else if (colours.count() > 0) {
        // With nothing selected the walk starts at the first colour stop, or at the first opacity
        // stop if there are no colour stops.
        gradient_->selectStop(colours, 0, false);
        hasCurrentColorStop_ = true;
        currentColorStop_ = colours.item(0);
    } else if (opacities.count() > 0) {
        gradient_->selectStop(opacities, 0, false);
        hasCurrentOpacityStop_ = true;
        currentOpacityStop_ = opacities.item(0);
    }
    finishCommand();
}

void GradientEditor::selectPreviousStop()
{
    if (!gradient_)
        return;
    StopList& colours = gradient_->colorStops();
    StopList& opacities = gradient_->opacityStops();
    const qrqrArray<int> c = Gradient::selectedIndices(colours);
    const qrqrArray<int> o = Gradient::selectedIndices(opacities);
    if (c.count() + o.count() == 0) {
        // With nothing selected both directions start at the same stop. selectNextStop has already
        // finished the command, so returning here avoids notifying the parent twice.
        selectNextStop();
        return;
    }
    // The counterpart of selectNextStop: the leftmost selected stop decides, and 2 stands for a
    // list with no selection because it is above every position from 0 to 1.
    const double firstC = c.count() ? colours.item(c.item(0)).position() : 2.0;
    const double firstO = o.count() ? opacities.item(o.item(0)).position() : 2.0;
    if (firstC <= firstO && firstC <= 1.0) {
        // Going back from index 0 wraps to the last stop of the same list.
        const int previous = c.item(0) > 0 ? c.item(0) - 1 : colours.count() - 1;
        gradient_->selectStop(colours, previous, false);
        hasCurrentColorStop_ = true;
        currentColorStop_ = colours.item(previous);
    } else if (firstO <= firstC && firstO <= 1.0) {
        const int previous = o.item(0) > 0 ? o.item(0) - 1 : opacities.count() - 1;
        gradient_->selectStop(opacities, previous, false);
        hasCurrentOpacityStop_ = true;
        currentOpacityStop_ = opacities.item(previous);
    }
    finishCommand();
}

void GradientEditor::removeSelected()
{
    for (StopList* list : {&gradient_->colorStops(), &gradient_->opacityStops()}) {
        // From the end to the start, so that removing stop i does not shift the ones still to be
        // checked. The caller makes sure that gradient_ is not null.
        for (int i = list->count() - 1; i >= 0; --i) {
            if (list->item(i).isSelected())
                Gradient::removeStopAt(*list, i);
        }
    }
}

void GradientEditor::deleteSelectedStops()
{
    if (!gradient_)
        return;
    removeSelected();
    // These pointers may refer to slots that the removal has shifted or emptied, so they must not
    // outlive it.
    heldColorStop_ = heldOpacityStop_ = nullptr;
    // Nothing is selected any more, so this keeps the copies of the current stops and mainly
    // serves to drop the outdated ramp image.
    syncCurrentStops();
    finishCommand();
}

void GradientEditor::nudgeSelectedRight(double step, bool coarse)
{
    nudgeSelected(coarse ? 10.0 * step : step);
}

void GradientEditor::nudgeSelectedLeft(double step, bool coarse)
{
    nudgeSelected(-(coarse ? 10.0 * step : step));
}

// Moves every selected stop by d, as far as the selection can go before its outermost stop
// reaches 0 or 1.
void GradientEditor::nudgeSelected(double d)
{
    if (!gradient_)
        return;
    // Starting values outside 0 to 1, so the first selected stop found replaces both.
    double lo = 2.0, hi = -1.0;
    SelectedRange(gradient_->colorStops(), &lo, &hi);
    SelectedRange(gradient_->opacityStops(), &lo, &hi);
    // The outermost stop limits the whole group, which keeps the distances within it. With the
    // highest at 0.95 and d = 0.1 all selected stops move by 0.05; at 1 already, none moves.
    const double shift = d > 0.0 ? std::fmin(hi + d, 1.0) - hi : std::fmax(lo + d, 0.0) - lo;
    if (shift != 0.0) {
        ShiftSelected(gradient_->colorStops(), shift);
        ShiftSelected(gradient_->opacityStops(), shift);
        // Unselected stops stay where they are, so the moved ones may have passed them and the
        // order has to be restored.
        Gradient::sortStops(gradient_->colorStops());
        Gradient::sortStops(gradient_->opacityStops());
    }
    syncCurrentStops();
    finishCommand();
}

void GradientEditor::reverseStops()
{
    if (!gradient_)
        return;
    for (StopList* list : {&gradient_->colorStops(), &gradient_->opacityStops()}) {
        // Mirrors each position about the middle, 0.2 becoming 0.8. That turns the order of the
        // list round, so it is sorted again before anything relies on it.
        for (int i = 0; i < list->count(); ++i)
            list->item(i).setPosition(1.0 - list->item(i).position());
        Gradient::sortStops(*list);
    }
    syncCurrentStops();
    finishCommand();
}

void GradientEditor::selectAllStops()
{
    if (!gradient_)
        return;
    SelectAll(gradient_->colorStops());
    SelectAll(gradient_->opacityStops());
    // With everything selected, the current stop of each list is its first one; an empty list
    // leaves its current stop unchanged.
    if (gradient_->colorStops().count() > 0) {
        hasCurrentColorStop_ = true;
        currentColorStop_ = gradient_->colorStops().item(0);
    }
    if (gradient_->opacityStops().count() > 0) {
        hasCurrentOpacityStop_ = true;
        currentOpacityStop_ = gradient_->opacityStops().item(0);
    }
    syncCurrentStops();
    finishCommand();
}
