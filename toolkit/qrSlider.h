// The numeric slider: a horizontal track with a triangular thumb, a title and optional value
// boxes; one value, or two on one track (kept in order or not, within a largest spread or
// not, dragged together by a grip between them).  The mapping from track to value is linear
// or a power curve that gives the low end more room.
#pragma once

#include <string>

#include "toolkit/qrControl.h"

class qrEditField;
class qrDC;

// A power curve over the fraction interval: valueAt(t) = y0 + ySpan ((t - t0) / tSpan)^p.
struct qrSliderCurve {
    double t0, tSpan, y0, ySpan, p;
    double valueAt(double t) const;
    double fractionOf(double y) const;
};

// A value as the slider writes it: decimals above 0 (at most 9 are used) give that many digits
// after the point, trailing zeros and a final point trimmed when asked; 0 gives the truncated
// whole number.
std::string FormatSliderValue(double value, int decimals, bool trim);

class qrSlider : public qrControl {
public:
    qrSlider(const char* title, const qrRect& frame, qrWindow* parent, int controlId, double min, double max,
             double value1, int decimals, int labelMode, bool withBoxes, bool useCurve, bool dual,
             bool independent, int value2, bool linkMarker);
    ~qrSlider() override;

    void setFrame(const qrRect& frame) override;
    void takeFocus(int how) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    void resetFields() override;
    void disable() override;
    void enable() override;
    bool focusForward() override;
    bool focusBackward() override;

    virtual double range();
    virtual void setDual(bool on);
    virtual bool isDual();
    virtual void setMaxSpread(double spread);
    virtual double maxSpread();
    virtual void setIndependent(bool on);
    virtual bool isIndependent();
    virtual double value1();
    virtual void setValue1(double v);
    virtual double value2();
    virtual void setValue2(double v);
    virtual void enableLimits(bool on);
    virtual void setLimits(double lower, double upper);
    virtual void setLowerLimit(double v);
    virtual void setUpperLimit(double v);
    virtual void setUseCurve(bool on);
    virtual void setSnapValue(int v);
    virtual void setMin(double v);
    virtual void setMax(double v);
    virtual void setDecimals(int n);
    virtual void setRange(double min, double max, int decimals);
    virtual double min();
    virtual double max();
    virtual void drawTrack(qrDC& dc);
    virtual void drawThumb(qrDC& dc, bool first);
    virtual void drawLinkMarker(qrDC& dc);
    virtual int trackRight();
    virtual int trackLeft();
    virtual int trackY();
    virtual int trackLength();
    virtual int thumbLeft(bool first);
    virtual int thumbRight(bool first);
    virtual int thumbX(bool first);
    virtual int thumbBottom();
    virtual void valueFromPosition(bool first);
    virtual void applyLimits();

    void updateValueBoxes();
    // The title as drawn; with the title above the track and no boxes, followed by ": " and
    // value 1 (its digits untrimmed).
    std::string labelText();
    int dragState() const { return dragState_; }
    int labelWidth() const { return labelWidth_; }
    qrEditField* box(int n) { return n == 2 ? box2_ : box1_; }

private:
    void placeBoxes();
    void deleteBoxes();
    void buildCurve();
    // Moves the other value to within the spread of the one just set.
    void keepSpread(bool firstSet);

    qrEditField* box1_;
    qrEditField* box2_;
    double min_, max_;
    double value1_, value2_;
    int decimals_;
    int labelMode_;
    int labelWidth_;
    bool hasLowerLimit_, hasUpperLimit_;
    double lowerLimit_, upperLimit_;
    bool useCurve_;
    qrSliderCurve* curve_;
    bool snapOn_;
    int snapValue_;
    bool dual_;
    bool independent_;
    double maxSpread_;
    bool linkMarker_;
    int dragState_;
    int pressX_, lastX_;
    bool moved_;
    int grab1_, grab2_;
    int pos1_, pos2_;
};
