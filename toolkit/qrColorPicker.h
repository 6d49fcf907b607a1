// A colour or opacity editor inside a window: a hue strip, a saturation and value field, an
// opacity strip, number fields with step buttons for three channels (RGB or HSV) and the
// opacity, and a screen dropper.  It edits the colour or the opacity, one at a time.
#pragma once

#include "toolkit/qrColor.h"
#include "toolkit/qrControl.h"

class qrBitmap;
class qrBitmapButton;
class qrCaption;
class qrColorSwatch;
class qrDropper;
class qrEditField;

class qrColorPicker : public qrControl {
public:
    // changeId: the id of the notifications of step buttons and finished dropper picks.
    qrColorPicker(const qrRect& frame, qrWindow* parent, int controlId, int changeId);
    ~qrColorPicker() override;

    void setColor(qrColor color, bool setHue, bool setSatVal);
    qrColor color();
    void setAlpha(double opacity);
    double alpha();
    void setMode(int mode);
    int mode() const { return mode_; }
    void setActiveParts(bool colorOn, bool alphaOn);
    void discardFieldImage();

    int pendingChannel() const { return pendingChannel_; }
    double pendingStep() const { return pendingStep_; }
    int dragPart() const { return dragPart_; }
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double valueY() const { return valueY_; }
    double alphaY() const { return alphaY_; }
    bool colorOn() const { return colorOn_; }
    bool alphaOn() const { return alphaOn_; }
    const qrRect& hueRect() const { return hueRect_; }
    const qrRect& hueHitRect() const { return hueHitRect_; }
    const qrRect& fieldRect() const { return fieldRect_; }
    const qrRect& alphaRect() const { return alphaRect_; }
    const qrRect& alphaHitRect() const { return alphaHitRect_; }
    // Fields 2, 5, 8 (channels) and 11 (opacity); captions 0..3; buttons by control id.
    qrEditField* field(int id);
    qrCaption* caption(int index) { return captions_[index]; }
    qrBitmapButton* stepButton(int id);
    qrDropper* dropper() { return dropper_; }
    qrColorSwatch* hiddenSwatch() { return swatch_; }

    void resetFields() override;
    bool onPaint(qrEvent& event) override;
    bool onCommand(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

private:
    void layout(int width, int height);
    void deleteImages();
    void buildImages();
    void drawMarker(qrDC& dc, const POINT* shape, const POINT* line, bool dragged);

    int mode_;
    int changeId_;
    int pendingChannel_;
    double pendingStep_;
    qrBitmap* hueImage_;
    qrBitmap* fieldImage_;
    qrBitmap* alphaImage_;
    qrCaption* captions_[4];
    qrColorSwatch* swatch_;
    qrDropper* dropper_;
    qrEditField* fields_[4];
    qrBitmapButton* ups_[4];
    qrBitmapButton* downs_[4];
    qrRect hueRect_, hueHitRect_, fieldRect_, fieldHitRect_, alphaRect_, alphaHitRect_;
    int dragPart_;
    bool colorOn_, alphaOn_;
    double hue_, alphaY_, saturation_, valueY_;
};
