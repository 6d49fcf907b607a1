// GradientEditor: the mouse and the colour dialog.
//
// A press either holds a stop (hit, or made in a creation zone beside the ramp) or starts a
// selection band.  Moving a held stop moves every selected stop of both lists with it (alt at
// the press: duplicates them first, or scales a selection of three or more about its far
// end); dragging it away from the ramp lifts the selection off, and back into the rows beside
// the ramp brings it back.  A release notifies 2 when something changed, else 0.  A
// double-click on a colour stop opens the colour dialog.
#include <cmath>

#include "editor/text_gradient/GradientEditor.h"
#include "platform/win/win_color_dialog.h"
#include "toolkit/qrColorSwatch.h"

namespace {

// Initial colour given, fully opened, hook (kept as the colour swatch has it: the hook
// flag 0x10 is not among these, so the hook does not run).
const DWORD kColorDialogFlags = 0x103;

double Limit01(double p)
{
    if (p < 0.0)
        return 0.0;
    if (p >= 1.0)
        return 1.0;
    return p;
}

}  // namespace

// ---- Press ------------------------------------------------------------------------------------------

void GradientEditor::createColorStopAt(int x, bool additive)
{
    // The new stop takes the colour the gradient already shows at this position, read before the
    // stop is added.
    const double p = positionFromX(x);
    qrColor c;
    gradient_->colorAndOpacityAt(p, &c, nullptr, 0.0, kWrapClamp);
    heldColorStop_ = gradient_->addColorStop(ColorStop(p, c.red(), c.green(), c.blue()));
    // Selecting works on the list, so the held stop is remembered by value and looked up again
    // afterwards rather than trusting the earlier pointer.
    const ColorStop held(*heldColorStop_);
    gradient_->selectMatchingStops(gradient_->colorStops(), held, additive);
    heldColorStop_ = Gradient::findStoredStop(gradient_->colorStops(), &held);
    if (!hasCurrentColorStop_) {
        hasCurrentColorStop_ = true;
        currentColorStop_ = held;
    }
    changed_ = true;
}

void GradientEditor::createOpacityStopAt(int x, bool additive)
{
    const double p = positionFromX(x);
    double opacity = 0.0;
    gradient_->colorAndOpacityAt(p, nullptr, &opacity, 0.0, kWrapClamp);
    // Opacity is stored as a grey level with three equal 16-bit channels. Since 255 * 257 is
    // 65535, an opacity of 1.0 gives 65535 and 0.5 gives 32767, the fraction being cut off.
    const int level = static_cast<int>(opacity * 255.0 * 257.0);
    heldOpacityStop_ = gradient_->addOpacityStop(ColorStop(p, level, level, level));
    const ColorStop held(*heldOpacityStop_);
    gradient_->selectMatchingStops(gradient_->opacityStops(), held, additive);
    heldOpacityStop_ = Gradient::findStoredStop(gradient_->opacityStops(), &held);
    if (!hasCurrentOpacityStop_) {
        hasCurrentOpacityStop_ = true;
        currentOpacityStop_ = held;
    }
    changed_ = true;
}

// Refreshes the indices alone. Sorting during a drag changes them, while the collected positions
// must stay those of the press, because every drag step is computed from them.
void GradientEditor::collectIndices()
{
    selColorIndices_ = Gradient::selectedIndices(gradient_->colorStops());
    selOpacityIndices_ = Gradient::selectedIndices(gradient_->opacityStops());
}

void GradientEditor::collectSelection()
{
    collectIndices();
    selColorPositions_ = Gradient::selectedPositions(gradient_->colorStops());
    selOpacityPositions_ = Gradient::selectedPositions(gradient_->opacityStops());
}

bool GradientEditor::onMouseDown(qrEvent& event)
{
    const int x = event.point().x();
    const int y = event.point().y();
    const bool shift = event.shift();
    const bool alt = event.alt();
    // Cleared before anything else: pressStops reads changed_ afterwards to tell whether this
    // press created a stop, and a lift-off left over here would let a later move put old stops
    // back.
    changed_ = moved_ = banding_ = lifted_ = false;
    heldColorStop_ = heldOpacityStop_ = nullptr;
    qrControl::onMouseDown(event);
    if (!gradient_)
        return true;
    pressStops(x, y, shift, alt);
    // Reset on each press, before the Alt step, which is the one place that turns scaling on.
    scaleMode_ = false;
    if (alt && (heldColorStop_ || heldOpacityStop_))
        duplicateOrScaleAtPress(x, y);
    // Runs last because it records the selection the drag starts from, including stops just
    // created or duplicated.
    startDrag(x, y, shift);
    redraw();
    return true;
}

void GradientEditor::pressStops(int x, int y, bool shift, bool alt)
{
    pressIndex_ = -1;
    heldColorStop_ = hitColorStop(x, y, &pressIndex_);
    // Opacity stops are tried only when no colour stop is hit, so at most one of the two held
    // pointers is set.
    if (!heldColorStop_)
        heldOpacityStop_ = hitOpacityStop(x, y, &pressIndex_);

    // Selection by click and shift-click.
    auto pressOn = [&](StopList& list, ColorStop* held, bool& hasCurrent, ColorStop& current) {
        const bool wasSelected = held->isSelected();
        // Shift on a selected stop takes it out of the selection but leaves it held, so a
        // following drag moves the stops that are still selected.
        if (wasSelected && shift) {
            held->setSelected(false);
            return;
        }
        // A plain press on an unselected stop makes it the current one. Pressing a stop that is
        // already selected keeps the current stop, unless there is none.
        if ((!wasSelected && !shift) || !hasCurrent) {
            hasCurrent = true;
            current = *held;
        }
        // A stop that was already selected is passed like a shift-click, so that pressing one
        // member of a group can drag the whole group.
        gradient_->selectStop(list, pressIndex_, wasSelected || shift);
    };
    if (heldColorStop_)
        pressOn(gradient_->colorStops(), heldColorStop_, hasCurrentColorStop_, currentColorStop_);
    else if (heldOpacityStop_)
        pressOn(gradient_->opacityStops(), heldOpacityStop_, hasCurrentOpacityStop_, currentOpacityStop_);
    else if (!shift && !alt) {
        // Clearing the current stops here, before creation below, is what lets a newly created
        // stop become the current one.
        gradient_->deselectAllStops();
        hasCurrentColorStop_ = hasCurrentOpacityStop_ = false;
    }

    // Creation beside the ramp.
    if (heldColorStop_ || heldOpacityStop_) {
        createdAtPress_ = false;
    } else {
        if (inColorCreateZone(y))
            createColorStopAt(x, shift);
        else if (inOpacityCreateZone(y))
            createOpacityStopAt(x, shift);
        // Remembered beyond the release, so that a double-click whose first press made the stop
        // does not open the colour dialog on it.
        createdAtPress_ = changed_;
    }
    // The reference is the stop's own position, not the pointer's. With a stop at 0.50 and the
    // pointer at 0.52, the first move shifts the selection by 0.02 and brings the held stop under
    // the pointer.
    if (ColorStop* held = heldColorStop_ ? heldColorStop_ : heldOpacityStop_)
        pressPosition_ = held->position();
}

// Scaling needs at least three selected stops over both lists and a held stop that is the first or
// last selected one of its own list; any other case duplicates the selection. Expects a stop to be
// held.
void GradientEditor::duplicateOrScaleAtPress(int x, int y)
{
    // Alt: duplicate the selection, or scale it about its far end.
    StopList& colours = gradient_->colorStops();
    StopList& opacities = gradient_->opacityStops();
    ColorStop* held = heldColorStop_ ? heldColorStop_ : heldOpacityStop_;
    collectSelection();
    const qrqrArray<int>& own = heldColorStop_ ? selColorIndices_ : selOpacityIndices_;
    const int heldIndex = Gradient::findStop(heldColorStop_ ? colours : opacities, held);
    const bool atAnEnd = own.count() > 0 && (heldIndex == own.item(0) || heldIndex == own.item(own.count() - 1));
    if (selColorIndices_.count() + selOpacityIndices_.count() < 3 || !atAnEnd) {
        Gradient::duplicateSelectedStops(colours);
        Gradient::duplicateSelectedStops(opacities);
        // Duplicating changes the lists, so the held stop and its index are found again from the
        // press point.
        if (heldColorStop_)
            heldColorStop_ = hitColorStop(x, y, &pressIndex_);
        else
            heldOpacityStop_ = hitOpacityStop(x, y, &pressIndex_);
        return;
    }
    scaleMode_ = true;
    // The start values lie outside the 0 to 1 range, so the first list with a selection replaces
    // both. Taking the first and last item as the extremes relies on the positions being in
    // ascending order.
    double lo = 100.0, hi = -100.0;
    for (const qrqrArray<double>* positions : {&selColorPositions_, &selOpacityPositions_}) {
        if (positions->count() == 0)
            continue;
        lo = std::fmin(lo, positions->item(0));
        hi = std::fmax(hi, positions->item(positions->count() - 1));
    }
    const qrqrArray<double>& ownPositions = heldColorStop_ ? selColorPositions_ : selOpacityPositions_;
    double anchor;
    // A stop that is alone in its list's selection is both first and last, so the middle of the
    // whole selection decides. With a colour stop at 0.7 and opacity stops at 0.1 and 0.9, the
    // middle is 0.5 and the anchor becomes 0.1.
    if (own.count() == 1)
        anchor = held->position() > (lo + hi) / 2.0 ? lo : hi;
    else
        anchor = heldIndex == own.item(0) ? hi : lo;
    scaleAnchor_ = anchor;
    // This is the held end of its own list, so the span is signed. Selected stops at 0.2, 0.5 and
    // 0.8 give a span of 0.6 when 0.8 is held and -0.6 when 0.2 is held.
    const double farEnd = anchor == hi ? ownPositions.item(0) : ownPositions.item(ownPositions.count() - 1);
    scaleSpan_ = farEnd - anchor;
}

void GradientEditor::startDrag(int x, int y, bool shift)
{
    // What the drag starts from: the held stop's selection, or a band.
    ColorStop* held = heldColorStop_ ? heldColorStop_ : heldOpacityStop_;
    if (held) {
        collectSelection();
    } else {
        selColorIndices_.clear();
        selColorPositions_.clear();
        selOpacityIndices_.clear();
        selOpacityPositions_.clear();
    }
    // These copies serve both kinds of drag: a held drag takes the colours from them, and a band
    // uses them as the selection that stops outside it fall back to.
    pressColorStops_ = Gradient::selectedStops(gradient_->colorStops());
    pressOpacityStops_ = Gradient::selectedStops(gradient_->opacityStops());
    pressX_ = x;
    pressY_ = y;
    // A band only changes the selection, so it does not announce the start of a drag.
    notifyOnMove_ = held != nullptr;

    if (!held) {
        banding_ = true;
        band_ = qrRect(x, y, x, y);
        if (!shift) {
            gradient_->deselectAllStops();
            hasCurrentColorStop_ = hasCurrentOpacityStop_ = false;
        }
    }
}

// ---- Move ----------------------------------------------------------------------------------------------

void GradientEditor::dragSelection(int x)
{
    const double p = positionFromX(x);
    const double delta = p - pressPosition_;
    // The factor is used only when the span is not zero; otherwise the selection is moved instead.
    // With anchor 0.2 and span 0.6, dragging the end from 0.8 to 0.5 gives a factor of 0.5, and a
    // stop at 0.5 goes to 0.35.
    const double factor = (p - scaleAnchor_) / scaleSpan_;
    const bool scaling = scaleMode_ && scaleSpan_ != 0.0;
    auto move = [&](StopList& list, const qrqrArray<int>& indices, const qrqrArray<double>& positions,
                    const StopList& pressed) {
        for (int k = 0; k < indices.count() && k < positions.count() && k < pressed.count(); ++k) {
            const double from = positions.item(k);
            const double to = scaling ? (from - scaleAnchor_) * factor + scaleAnchor_ : from + delta;
            ColorStop& stop = list.item(indices.item(k));
            stop.setPosition(Limit01(to));
            // Scaling past the anchor reverses the order of the stops, and after the sort index k
            // can name a different stop. Writing the colour along with the position keeps the two
            // paired as they were at the press.
            stop.setColor(pressed.item(k).color());
        }
    };
    move(gradient_->colorStops(), selColorIndices_, selColorPositions_, pressColorStops_);
    move(gradient_->opacityStops(), selOpacityIndices_, selOpacityPositions_, pressOpacityStops_);
    const bool colourHeld = heldColorStop_ != nullptr;
    // Sorting moves stops within the list, so the held pointer could end up on another stop. The
    // copy, taken after the move and before the sort, is what finds it again.
    const ColorStop heldCopy(colourHeld ? *heldColorStop_ : *heldOpacityStop_);
    Gradient::sortStops(gradient_->colorStops());
    Gradient::sortStops(gradient_->opacityStops());
    if (colourHeld)
        heldColorStop_ = Gradient::findStoredStop(gradient_->colorStops(), &heldCopy);
    else
        heldOpacityStop_ = Gradient::findStoredStop(gradient_->opacityStops(), &heldCopy);
    collectIndices();
}

bool GradientEditor::bringBack(int x, int y)
{
    const int T = rampTop_;
    const int bottom = rampTop_ + rampHeight_;
    // These rows lie inside the limits at which onMouseMove lifts stops off. With rampTop_ at 32,
    // colour stops return for y from 15 to 32 but are lifted only below 10 or above 35, so the
    // selection does not flicker at the edge.
    const bool colourRows = liftedFromColor_ && T - 17 <= y && y <= T;
    const bool opacityRows = !liftedFromColor_ && bottom + 2 <= y && y <= bottom + 19;
    if (!colourRows && !opacityRows)
        return false;
    // Only a shift is applied here, even in scale mode; the drag step that follows in onMouseMove
    // sets the final positions.
    const double delta = positionFromX(x) - pressPosition_;
    ColorStop& heldCopy = liftedFromColor_ ? liftedColorHeld_ : liftedOpacityHeld_;
    // The saved copies come back selected with their new positions; midpoints and colour
    // models are kept.
    auto putBack = [&](StopList& lifted, const qrqrArray<double>& positions, bool colourList) {
        for (int k = 0; k < lifted.count(); ++k) {
            ColorStop stop(lifted.item(k));
            const bool isHeld = colourList == liftedFromColor_ && stop == heldCopy;
            const double from = k < positions.count() ? positions.item(k) : stop.position();
            stop.setPosition(Limit01(from + delta));
            stop.setSelected(true);
            // The held copy follows its stop to the new position, since the lookup after the loop
            // compares against it.
            if (isHeld)
                heldCopy.setPosition(stop.position());
            if (colourList)
                gradient_->addColorStop(stop);
            else
                gradient_->addOpacityStop(stop);
        }
    };
    putBack(liftedColorStops_, selColorPositions_, true);
    putBack(liftedOpacityStops_, selOpacityPositions_, false);
    // The stops may have landed at other indices. Their press positions are left alone, so the
    // drag goes on as if it had not been interrupted.
    collectIndices();
    lifted_ = false;
    if (liftedFromColor_)
        heldColorStop_ = Gradient::findStoredStop(gradient_->colorStops(), &liftedColorHeld_);
    else
        heldOpacityStop_ = Gradient::findStoredStop(gradient_->opacityStops(), &liftedOpacityHeld_);
    return true;
}

bool GradientEditor::onMouseMove(qrEvent& event)
{
    if (!isPressed() || !gradient_) {
        qrControl::onMouseMove(event);
        return true;
    }
    int x = event.point().x();
    int y = event.point().y();
    // Any move during a press counts: it prevents a stop being created at the release and makes
    // the release report a change.
    moved_ = true;
    if (notifyOnMove_) {
        notifyOnMove_ = false;
        notifyParent(1, kEventOther);
    }

    if (banding_) {
        qrRect client;
        getClientRect(client);
        // The pointer can leave the control during a press, so the band is held within the client
        // area.
        const int bx = x < 0 ? 0 : (x > client.right() ? client.right() : x);
        const int by = y < 0 ? 0 : (y > client.bottom() ? client.bottom() : y);
        // Corners are put in order whichever way the pointer went: a press at (50, 40) dragged to
        // (30, 60) gives (30, 40, 50, 60).
        band_ = qrRect(pressX_ < bx ? pressX_ : bx, pressY_ < by ? pressY_ : by, pressX_ < bx ? bx : pressX_,
                       pressY_ < by ? by : pressY_);
        auto bandSelect = [&](StopList& list, const StopList& pressed, bool colourList, bool& hasCurrent,
                              ColorStop& current) {
            for (int i = 0; i < list.count(); ++i) {
                ColorStop& stop = list.item(i);
                const bool inBand = colourList ? colorStopInBand(stop.position(), band_)
                                               : opacityStopInBand(stop.position(), band_);
                if (inBand) {
                    stop.setSelected(true);
                    if (!hasCurrent) {
                        hasCurrent = true;
                        current = stop;
                    }
                } else {
                    // A stop the band no longer covers returns to its state at the press, so
                    // shrinking the band drops stops again while a shift-band keeps the earlier
                    // selection.
                    stop.setSelected(Gradient::findStop(pressed, &stop) >= 0);
                }
            }
        };
        bandSelect(gradient_->colorStops(), pressColorStops_, true, hasCurrentColorStop_, currentColorStop_);
        bandSelect(gradient_->opacityStops(), pressOpacityStops_, false, hasCurrentOpacityStop_,
                   currentOpacityStop_);
    }

    qrControl::onMouseMove(event);

    if (heldColorStop_ || heldOpacityStop_) {
        dragSelection(x);
        const int T = rampTop_;
        const int bottom = rampTop_ + rampHeight_;
        // Measured from the side where the stop belongs: a colour stop is lifted when dragged too
        // far above its markers or down into the ramp. The opacity test mirrors this at the lower
        // edge.
        const bool liftColour = heldColorStop_ && (y < T - 22 || y > T + 3);
        const bool liftOpacity = !heldColorStop_ && heldOpacityStop_ && (y > bottom + 24 || y < bottom - 3);
        if (liftColour || liftOpacity) {
            lifted_ = true;
            liftedFromColor_ = liftColour;
            // The copies must be taken before removeSelected, as they are all that is left to
            // bring the stops back from. Stops of both lists go, whichever kind is held.
            liftedColorStops_ = Gradient::selectedStops(gradient_->colorStops());
            liftedOpacityStops_ = Gradient::selectedStops(gradient_->opacityStops());
            if (liftColour)
                liftedColorHeld_ = *heldColorStop_;
            else
                liftedOpacityHeld_ = *heldOpacityStop_;
            removeSelected();
            // The held stop has just been removed, so its pointer must not be used again; lifted_
            // now carries the drag.
            heldColorStop_ = heldOpacityStop_ = nullptr;
        }
        syncCurrentStops();
    } else if (lifted_ && bringBack(x, y)) {
        syncCurrentStops();
        // The same event is run again as an ordinary drag step, now with a held stop. It cannot
        // loop, because bringBack has cleared lifted_ and its rows lie within the lift-off limits.
        return onMouseMove(event);
    }
    redraw();
    return true;
}

// ---- Release ---------------------------------------------------------------------------------------------

bool GradientEditor::onMouseUp(qrEvent& event)
{
    const int x = event.point().x();
    const int y = event.point().y();
    if (gradient_) {
        // Covers a release in a creation zone with nothing held and no move since the last press;
        // a press that created a stop holds it and does not get here.
        if (!moved_ && !heldColorStop_ && !heldOpacityStop_ && (inColorCreateZone(y) || inOpacityCreateZone(y))) {
            if (y < rampTop_)
                createColorStopAt(x, event.shift());
            else if (y > rampTop_ + rampHeight_)
                createOpacityStopAt(x, event.shift());
            if (changed_)
                createdAtPress_ = true;
        }
        // A current stop is kept only while its list has a selection.
        if (Gradient::firstSelectedStop(gradient_->colorStops()) < 0)
            hasCurrentColorStop_ = false;
        if (Gradient::firstSelectedStop(gradient_->opacityStops()) < 0)
            hasCurrentOpacityStop_ = false;
    }
    // Letting go while stops are lifted off makes their removal final and counts as a change. This
    // is read before lifted_ is cleared below.
    const bool changed = changed_ || lifted_ || moved_;
    changed_ = changed;
    banding_ = false;
    heldColorStop_ = heldOpacityStop_ = nullptr;
    lifted_ = false;

    setSuppressClick(true);
    qrControl::onMouseUp(event);
    setSuppressClick(false);
    if (parent())
        setFocus(parent());
    notifyParent(changed ? 2 : kNotifyClick, kEventOther);
    syncCurrentStops();
    redraw();
    return true;
}

// ---- Double-click and the colour dialog ------------------------------------------------------------------

void GradientEditor::openColorDialog(ColorStop* stop)
{
    qrColor c(stop->color());
    CHOOSECOLORA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = hwnd();
    // Stops hold 16-bit channels and the dialog takes 8-bit ones, so the low byte is dropped here
    // and comes back as zero: 65535 is shown as 255, and a chosen 255 is stored as 65280.
    request.rgbResult = RGB(c.red() >> 8, c.green() >> 8, c.blue() >> 8);
    request.lpCustColors = customColors();
    request.Flags = kColorDialogFlags;
    request.lpfnHook = centreColorDialogHook;
    // The dialog runs its own message loop and needs the mouse, so a capture still held from the
    // press is given up first.
    if (GetCapture())
        releaseCapture();
    // Cancelling, or a failure of the dialog, leaves the stop unchanged and sends no notification.
    if (!ChooseColorA(&request))
        return;
    const COLORREF chosen = request.rgbResult;
    stop->setColor(qrColor(static_cast<int>(GetRValue(chosen)) << 8, static_cast<int>(GetGValue(chosen)) << 8,
                           static_cast<int>(GetBValue(chosen)) << 8, qrColor::RGBModel));
    syncCurrentStops();
    redraw();
    notifyParent(kNotifyClick, kEventOther);
}

bool GradientEditor::onDoubleClick(qrEvent& event)
{
    if (!gradient_)
        return true;
    const int x = event.point().x();
    const int y = event.point().y();
    // The held pointers are set as in a press, which also keeps the release that follows from
    // creating a stop here; that release clears them.
    heldColorStop_ = hitColorStop(x, y);
    heldOpacityStop_ = heldColorStop_ ? nullptr : hitOpacityStop(x, y);
    if (!createdAtPress_ && heldColorStop_)
        openColorDialog(heldColorStop_);
    redraw();
    return true;
}
