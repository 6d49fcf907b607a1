// Gradients: a colour ramp over the positions 0 to 1 made of colour stops and opacity stops,
// with the geometry it is laid out in, the colour model neighbouring stops blend in and a
// smoothness.
//
// ColorStop is one stop (an opacity stop keeps its opacity in the red channel, 65535 opaque).
// Gradient is a scene item of kind 15 that no scene lists: its owner creates, writes, reads and
// deletes it.  The stop operations act on either list, given as the first argument; every
// operation that adds, moves or replaces stops sorts that list, reading a block keeps the order
// of the file.  Evaluation and rendering: GradientRaster.h.
#pragma once

#include "core/qrqrArray.h"
#include "scene/SceneItem.h"
#include "toolkit/qrColor.h"

class SceneStream;

// The geometry a ramp is laid out in.
enum GradientType {
    kGradientLinear = 0,
    kGradientRadial = 1,
    kGradientMirrorWrap = 2,
    kGradientCircle = 3,
    kGradientSquare = 4,
    kGradientTriangle = 5
};

// The colour model two neighbouring stops blend in.
enum GradientInterp { kInterpRGB = 0, kInterpHSV = 1, kInterpSpecialRGB = 2, kInterpColorWheel = 3 };

// How a position outside the stops' range is treated (any other value counts as none).
enum GradientWrap { kWrapNone = 0, kWrapRepeat = 1, kWrapMirror = 2, kWrapClamp = 3, kWrapClip = 4 };

// Channel codes of Gradient::adjustSelectedColors and adjustSelectedOpacity.
enum StopChannel {
    kChannelRed = 1,
    kChannelGreen = 2,
    kChannelBlue = 3,
    kChannelHue = 4,
    kChannelSaturation = 5,
    kChannelValue = 6,
    kChannelOpacity = 7
};

class ColorStop : public SceneRecord {
public:
    // Mid grey (RGB 32896 each) at 0, midpoint 0.5, not selected.
    ColorStop();
    // An RGB stop at the position, midpoint 0.5, not selected.
    ColorStop(double position, int red, int green, int blue);
    ColorStop(const ColorStop& other);
    ColorStop& operator=(const ColorStop& other);
    ~ColorStop() override {}

    // The colour line ("RGBColor" or "HSVColor" by the colour's model), "Position", "MidPoint".
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ColorStop"; }

    // Equal colour (the left colour's model decides) and equal position.
    bool operator==(const ColorStop& other) const;
    bool operator!=(const ColorStop& other) const { return !(*this == other); }

    qrColor& color() { return color_; }
    const qrColor& color() const { return color_; }
    void setColor(const qrColor& color) { color_ = color; }
    double position() const { return position_; }
    void setPosition(double position) { position_ = position; }
    double midPoint() const { return midPoint_; }
    void setMidPoint(double midPoint) { midPoint_ = midPoint; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

private:
    void registerKeywords();

    qrColor color_;
    double position_;
    double midPoint_;
    bool selected_;
};

typedef qrqrArray<ColorStop> StopList;

class Gradient : public SceneItem {
public:
    // An empty gradient with the defaults: Linear, Special RGB, smoothness 1.
    Gradient(SceneX* owner, const char* name);
    // A copy of source into owner, its name settled by the copy mode.
    Gradient(SceneX* owner, Gradient* source, int copyMode);
    // A copy of source under a new name.
    Gradient(SceneX* owner, const char* newName, Gradient* source);
    ~Gradient() override;
    // Type, interpolation, smoothness and both lists stop by stop.
    Gradient& operator=(const Gradient& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "Gradient"; }
    int kind() override { return kItemGradient; }
    void markUsed() override { setMarked(true); }

    // Frees both lists' storage and restores the defaults.
    void reset();

    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    int interpType() const { return interpType_; }
    void setInterpType(int interpType) { interpType_ = interpType; }
    double interpSmoothness() const { return interpSmoothness_; }
    void setInterpSmoothness(double smoothness) { interpSmoothness_ = smoothness; }
    StopList& colorStops() { return colorStops_; }
    StopList& opacityStops() { return opacityStops_; }
    const StopList& colorStops() const { return colorStops_; }
    const StopList& opacityStops() const { return opacityStops_; }

    // ---- Stop operations on one of the two lists -------------------------------------------
    // Index of the first stop equal to stop; -1 when none or stop is null.
    static int findStop(const StopList& list, const ColorStop* stop);
    // The stored stop at findStop's index; null when not found.
    static ColorStop* findStoredStop(StopList& list, const ColorStop* stop);
    // Exchange sort by position; stops of equal position never swap with each other directly.
    static void sortStops(StopList& list);
    // Appends a copy, sorts, returns the first stored stop equal to it.
    static ColorStop* addStop(StopList& list, const ColorStop& stop);
    // -1 and nothing changed for an index outside the list; else stop index takes the values,
    // the list is sorted, and findStop of the given stop is answered.
    static int replaceStop(StopList& list, int index, const ColorStop& stop);
    // Nothing for an index outside the list; the storage is kept.
    static void removeStopAt(StopList& list, int index);
    static void removeStop(StopList& list, const ColorStop* stop);
    // Clears the selection of both lists.
    void deselectAllStops();
    // Unless additive, deselects both lists first; then selects stop index of the list.
    void selectStop(StopList& list, int index, bool additive);
    // Unless additive, deselects both lists first; then selects every stop of the list equal to stop.
    void selectMatchingStops(StopList& list, const ColorStop& stop, bool additive);
    static int firstSelectedStop(const StopList& list);
    static bool isStopSelected(const StopList& list, int index);
    static qrqrArray<int> selectedIndices(const StopList& list);
    static qrqrArray<double> selectedPositions(const StopList& list);
    static StopList selectedStops(const StopList& list);
    // Every selected stop takes the colour; answers how many did.
    static int setColorOfSelected(StopList& list, const qrColor& color);
    // Every selected stop gets an identical unselected twin.
    static void duplicateSelectedStops(StopList& list);

    ColorStop* addColorStop(const ColorStop& stop) { return addStop(colorStops_, stop); }
    ColorStop* addOpacityStop(const ColorStop& stop) { return addStop(opacityStops_, stop); }

    // Adds delta (in 8-bit units) to a channel of the selected colour stops and of extra when
    // given: red, green, blue, saturation and value limited to 0..65535, hue wrapping by 65792.
    void adjustSelectedColors(int channel, double delta, ColorStop* extra);
    // kChannelOpacity adds delta to all three channels of the selected opacity stops and extra.
    void adjustSelectedOpacity(int channel, double delta, ColorStop* extra);
    // The first or last opacity stop whose red channel is 65535; null when none.
    ColorStop* firstFullOpacityStop();
    ColorStop* lastFullOpacityStop();

    void setPresetWhiteToBlack();
    void setPresetBlackWhiteBlack();
    void setPresetBlueBand();
    void setPresetEdgeBand();

    // ---- Evaluation (GradientEvaluate.cpp) -------------------------------------------------
    // The colour of the list at t after the wrap; opacity blends in RGB whatever interpType.
    // index (when given) gets the stop the colour came from: -2 before the first stop, n + 2
    // after the last, -1 for an empty list, else the stop or the segment's lower stop.
    qrColor evaluate(const StopList& list, double t, bool opacity, double offset, int wrap,
                     int* index = nullptr) const;
    // The colour list's colour and the opacity list's red channel / 65535.
    void colorAndOpacityAt(double t, qrColor* color, double* opacity, double offset, int wrap) const;
    // Red, green, blue and alpha bytes (channel / 257).
    void rgba8At(double t, unsigned char* rgba, double offset, int wrap, int* colorIndex = nullptr,
                 int* opacityIndex = nullptr) const;
    void opacity8At(double t, unsigned char* alpha, double offset, int wrap, int* index = nullptr) const;

private:
    void registerKeywords();
    void setDefaults();

    int type_;
    int interpType_;
    double interpSmoothness_;
    StopList colorStops_;
    StopList opacityStops_;
};

// Reads one "begin Gradient" ... "end Gradient" block from the stream into the gradient (its
// stops are added to those it has).  kSceneOk, or kSceneBad with the scene error text set when
// the block does not start there, a line cannot be read or the block is cut off.
int ReadGradientBlock(SceneStream* stream, Gradient* gradient);
