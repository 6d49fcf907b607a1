// ColorStop and Gradient: defaults, copies, equality, the stop operations, channel
// adjustments and the presets.  The keyword block: GradientBlock.cpp.
#include "editor/text_gradient/Gradient.h"

#include <cmath>

namespace {

// 128 x 257, the 8-bit level 128 spread over 16 bits, just as 65535 is 255 x 257.
const int kMidGrey = 32896;
const int kFull = 65535;
// Hue wraps by 256 x 257, not by 65536.
const int kHueWrap = 65792;

int Clamp16(int v)
{
    return v < 0 ? 0 : (v > kFull ? kFull : v);
}

// delta (8-bit units) x 257, truncated; far values are held where the sum cannot overflow.
int AdjustAmount(double delta)
{
    double amount = delta * 257.0;
    // Not-a-number is the one value unequal to itself; converting it to int would be undefined, so
    // it counts as no change.
    if (!(amount == amount))
        return 0;
    if (amount > 1e7)
        amount = 1e7;
    if (amount < -1e7)
        amount = -1e7;
    return static_cast<int>(amount);
}

// Each case reads the two channels it leaves alone and sets all three together. Red, green and
// blue go through setRGB, the other three through setHSV; an unknown channel leaves the colour
// untouched.
void AdjustColor(qrColor& c, int channel, int amount)
{
    switch (channel) {
    case kChannelRed: c.setRGB(Clamp16(c.red() + amount), c.green(), c.blue()); break;
    case kChannelGreen: c.setRGB(c.red(), Clamp16(c.green() + amount), c.blue()); break;
    case kChannelBlue: c.setRGB(c.red(), c.green(), Clamp16(c.blue() + amount)); break;
    case kChannelHue: {
        // Hue is a circle, so it wraps where the other channels stop at their limits. A delta of
        // 10 is 2570: hue 65000 goes to 67570, which is past 65535 and becomes 1778.
        int h = c.hue() + amount;
        if (h < 0)
            h += kHueWrap;
        else if (h > kFull)
            h -= kHueWrap;
        c.setHSV(static_cast<std::uint16_t>(h), c.saturation(), c.value());
        break;
    }
    case kChannelSaturation: c.setHSV(c.hue(), Clamp16(c.saturation() + amount), c.value()); break;
    case kChannelValue: c.setHSV(c.hue(), c.saturation(), Clamp16(c.value() + amount)); break;
    default: break;
    }
}

// An opacity stop is a grey whose red channel is the one read back, so the three channels move
// together. A delta of -10 takes 32896 to 30326 in each.
void AdjustOpacity(qrColor& c, int amount)
{
    c.setRGB(Clamp16(c.red() + amount), Clamp16(c.green() + amount), Clamp16(c.blue() + amount));
}

}  // namespace

// ---- ColorStop --------------------------------------------------------------------------------

ColorStop::ColorStop()
    : color_(kMidGrey, kMidGrey, kMidGrey, qrColor::RGBModel), position_(0.0), midPoint_(0.5), selected_(false)
{
    RegisterKeywordsOnce(this, &ColorStop::registerKeywords);
}

ColorStop::ColorStop(double position, int red, int green, int blue)
    : color_(red, green, blue, qrColor::RGBModel), position_(position), midPoint_(0.5), selected_(false)
{
    RegisterKeywordsOnce(this, &ColorStop::registerKeywords);
}

// Copying registers no keywords: the table is one static object for the class, and the first stop
// in any chain of copies came from a constructor that registered them.
ColorStop::ColorStop(const ColorStop& other)
    : SceneRecord(other),
      color_(other.color_),
      position_(other.position_),
      midPoint_(other.midPoint_),
      selected_(other.selected_)
{
}

// Takes the selection flag along with the values, which sortStops needs when it moves stops
// between slots. The SceneRecord base is not assigned.
ColorStop& ColorStop::operator=(const ColorStop& other)
{
    color_ = other.color_;
    position_ = other.position_;
    midPoint_ = other.midPoint_;
    selected_ = other.selected_;
    return *this;
}

// Midpoint and selection are left out, so a stop is still found after it was selected or
// deselected. Two stops with the same colour and position cannot be told apart by findStop.
bool ColorStop::operator==(const ColorStop& other) const
{
    return color_ == other.color_ && position_ == other.position_;
}

// ---- Gradient: life -----------------------------------------------------------------------------

Gradient::Gradient(SceneX* owner, const char* name)
    : SceneItem(owner, kItemGradient, name), colorStops_(0, 10), opacityStops_(0, 10)
{
    setDefaults();
    RegisterKeywordsOnce(this, &Gradient::registerKeywords);
}

// The base constructor settles the name by copyMode. The assignment at the end copies only the
// gradient's own fields, so it leaves that name alone; source must not be null.
Gradient::Gradient(SceneX* owner, Gradient* source, int copyMode)
    : SceneItem(owner, kItemGradient, source, copyMode), colorStops_(0, 10), opacityStops_(0, 10)
{
    setDefaults();
    RegisterKeywordsOnce(this, &Gradient::registerKeywords);
    *this = *source;
}

Gradient::Gradient(SceneX* owner, const char* newName, Gradient* source)
    : SceneItem(owner, kItemGradient, newName), colorStops_(0, 10), opacityStops_(0, 10)
{
    setDefaults();
    RegisterKeywordsOnce(this, &Gradient::registerKeywords);
    *this = *source;
}

Gradient::~Gradient()
{
    colorStops_.freeAll();
    opacityStops_.freeAll();
}

// Sets the plain fields only. Callers deal with the stop lists themselves: the constructors start
// with empty ones and reset frees them first.
void Gradient::setDefaults()
{
    type_ = kGradientLinear;
    interpType_ = kInterpSpecialRGB;
    interpSmoothness_ = 1.0;
}

// The SceneItem part is not assigned, so the target keeps its own name and owner while it takes
// over the ramp.
Gradient& Gradient::operator=(const Gradient& source)
{
    if (&source == this)
        return *this;
    type_ = source.type_;
    interpType_ = source.interpType_;
    interpSmoothness_ = source.interpSmoothness_;
    colorStops_ = source.colorStops_;
    opacityStops_ = source.opacityStops_;
    return *this;
}

void Gradient::reset()
{
    colorStops_.freeAll();
    opacityStops_.freeAll();
    setDefaults();
}

// ---- Gradient: stop operations ------------------------------------------------------------------

int Gradient::findStop(const StopList& list, const ColorStop* stop)
{
    if (!stop)
        return -1;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i) == *stop)
            return i;
    }
    return -1;
}

// The pointer names a slot in the list, not a particular stop: after a sort or a removal the same
// slot can hold another stop.
ColorStop* Gradient::findStoredStop(StopList& list, const ColorStop* stop)
{
    const int i = findStop(list, stop);
    return i < 0 ? nullptr : &list.item(i);
}

// After pass i, slot i holds the lowest position of those left. Equal stops can still change order
// through a third one: A at 0.5, B at 0.5, C at 0.2 becomes C, B, A when C trades places with A.
void Gradient::sortStops(StopList& list)
{
    const int n = list.count();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Written as "not >=" so that a comparison with not-a-number counts as out of order
            // and swaps. The loops are counted, so they end even then.
            if (!(list.item(j).position() >= list.item(i).position())) {
                ColorStop t(list.item(i));
                list.item(i) = list.item(j);
                list.item(j) = t;
            }
        }
    }
}

ColorStop* Gradient::addStop(StopList& list, const ColorStop& stop)
{
    // The argument may refer to a stop inside this very list, whose slot can change during the
    // append and the sort. The copy keeps the values to search for.
    const ColorStop copy(stop);
    list.append(copy);
    sortStops(list);
    return findStoredStop(list, &copy);
}

int Gradient::replaceStop(StopList& list, int index, const ColorStop& stop)
{
    if (index < 0 || index >= list.count())
        return -1;
    // Copied for the same reason as in addStop. With positions 0, 0.5 and 1, giving index 0 the
    // position 0.7 sorts to 0.5, 0.7, 1 and answers 1.
    const ColorStop copy(stop);
    list.item(index) = copy;
    sortStops(list);
    return findStop(list, &copy);
}

void Gradient::removeStopAt(StopList& list, int index)
{
    if (index < 0 || index >= list.count())
        return;
    list.removeRange(index, 1, false);
}

// Removes at most one stop, the first equal one. A null or unknown stop gives index -1, which
// removeStopAt ignores.
void Gradient::removeStop(StopList& list, const ColorStop* stop)
{
    removeStopAt(list, findStop(list, stop));
}

void Gradient::deselectAllStops()
{
    for (StopList* list : {&colorStops_, &opacityStops_}) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i).setSelected(false);
    }
}

void Gradient::selectStop(StopList& list, int index, bool additive)
{
    // The clearing comes before the range check, so a bad index without additive still leaves both
    // lists with nothing selected.
    if (!additive)
        deselectAllStops();
    if (index >= 0 && index < list.count())
        list.item(index).setSelected(true);
}

void Gradient::selectMatchingStops(StopList& list, const ColorStop& stop, bool additive)
{
    // Clearing first cannot spoil the match below, even if stop lies in the list, because equality
    // ignores selection.
    if (!additive)
        deselectAllStops();
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i) == stop)
            list.item(i).setSelected(true);
    }
}

int Gradient::firstSelectedStop(const StopList& list)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).isSelected())
            return i;
    }
    return -1;
}

bool Gradient::isStopSelected(const StopList& list, int index)
{
    return index >= 0 && index < list.count() && list.item(index).isSelected();
}

// The indices come out in rising order, so in a sorted list the last one is the selected stop with
// the highest position. The editor's next and previous commands depend on this.
qrqrArray<int> Gradient::selectedIndices(const StopList& list)
{
    qrqrArray<int> out(0, 10);
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).isSelected())
            out.append(i);
    }
    return out;
}

// Goes through the list in the same order as selectedIndices, so entry k of both results belongs
// to the same stop.
qrqrArray<double> Gradient::selectedPositions(const StopList& list)
{
    qrqrArray<double> out(0, 10);
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).isSelected())
            out.append(list.item(i).position());
    }
    return out;
}

StopList Gradient::selectedStops(const StopList& list)
{
    StopList out(0, 10);
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).isSelected())
            out.append(list.item(i));
    }
    return out;
}

int Gradient::setColorOfSelected(StopList& list, const qrColor& color)
{
    int n = 0;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i).isSelected()) {
            list.item(i).setColor(color);
            ++n;
        }
    }
    return n;
}

void Gradient::duplicateSelectedStops(StopList& list)
{
    // addStop grows and sorts the list, so the loop walks a snapshot; otherwise it would meet
    // shifted stops and the new twins.
    const StopList before(list);
    for (int i = 0; i < before.count(); ++i) {
        if (!before.item(i).isSelected())
            continue;
        // The original and its twin compare equal, so this may return either one. Both carry the
        // same values, so whichever loses its flag, one selected and one unselected stop remain.
        ColorStop* twin = addStop(list, before.item(i));
        if (twin)
            twin->setSelected(false);
    }
}

void Gradient::adjustSelectedColors(int channel, double delta, ColorStop* extra)
{
    if (channel < kChannelRed || channel > kChannelValue)
        return;
    const int amount = AdjustAmount(delta);
    for (int i = 0; i < colorStops_.count(); ++i) {
        if (colorStops_.item(i).isSelected())
            AdjustColor(colorStops_.item(i).color(), channel, amount);
    }
    // extra is changed whether or not any stop is selected. It should be a stop outside the list:
    // a selected stored stop passed here would get the amount twice.
    if (extra)
        AdjustColor(extra->color(), channel, amount);
}

void Gradient::adjustSelectedOpacity(int channel, double delta, ColorStop* extra)
{
    if (channel != kChannelOpacity)
        return;
    const int amount = AdjustAmount(delta);
    for (int i = 0; i < opacityStops_.count(); ++i) {
        if (opacityStops_.item(i).isSelected())
            AdjustOpacity(opacityStops_.item(i).color(), amount);
    }
    if (extra)
        AdjustOpacity(extra->color(), amount);
}

// Only exactly 65535 counts, and list order decides which is first. The result points into the
// list, so it goes stale as findStoredStop's does.
ColorStop* Gradient::firstFullOpacityStop()
{
    for (int i = 0; i < opacityStops_.count(); ++i) {
        if (opacityStops_.item(i).color().red() == kFull)
            return &opacityStops_.item(i);
    }
    return nullptr;
}

ColorStop* Gradient::lastFullOpacityStop()
{
    for (int i = opacityStops_.count() - 1; i >= 0; --i) {
        if (opacityStops_.item(i).color().red() == kFull)
            return &opacityStops_.item(i);
    }
    return nullptr;
}

// ---- Presets ----------------------------------------------------------------------------------

namespace {

struct PresetStop {
    double position;
    int red, green, blue;
};

// Appends without sorting, so the presets must give their stops in rising position.
void FillList(StopList& list, std::initializer_list<PresetStop> stops)
{
    for (const PresetStop& s : stops)
        list.append(ColorStop(s.position, s.red, s.green, s.blue));
}

}  // namespace

void Gradient::setPresetWhiteToBlack()
{
    // Drops the old stops and also puts type, interpolation and smoothness back to their defaults,
    // so a preset keeps nothing of the former gradient.
    reset();
    FillList(colorStops_, {{0.0, kFull, kFull, kFull}, {1.0, 0, 0, 0}});
    FillList(opacityStops_, {{0.5, kFull, kFull, kFull}});
}

void Gradient::setPresetBlackWhiteBlack()
{
    reset();
    FillList(colorStops_, {{0.0, 0, 0, 0}, {0.5, kFull, kFull, kFull}, {1.0, 0, 0, 0}});
    FillList(opacityStops_, {{0.5, kFull, kFull, kFull}});
}

void Gradient::setPresetBlueBand()
{
    reset();
    FillList(colorStops_, {{0.25, kMidGrey, kMidGrey, kFull},
                           {0.45, kFull, kFull, kFull},
                           {0.55, kFull, kFull, kFull},
                           {0.75, kMidGrey, kMidGrey, kFull}});
    // Transparent at both ends, opaque from 0.3 to 0.7, so the ends of the blue and white band
    // fade out.
    FillList(opacityStops_,
             {{0.0, 0, 0, 0}, {0.3, kFull, kFull, kFull}, {0.7, kFull, kFull, kFull}, {1.0, 0, 0, 0}});
}

void Gradient::setPresetEdgeBand()
{
    reset();
    // The single white stop sits in the middle of the opaque stretch from 0.875 to 0.925; the
    // opacity stops alone shape this band near the end of the ramp.
    FillList(colorStops_, {{0.9, kFull, kFull, kFull}});
    FillList(opacityStops_,
             {{0.8, 0, 0, 0}, {0.875, kFull, kFull, kFull}, {0.925, kFull, kFull, kFull}, {1.0, 0, 0, 0}});
}
