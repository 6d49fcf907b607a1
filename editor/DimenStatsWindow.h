// The modal "Object Stats" window: the current object's pivot position,
// rotation, scale and hard shading angle as numbers, applied to every
// selected object through the object manager.  Apply keeps the window open,
// OK applies and closes, Cancel closes and, after an Apply, puts back what
// the window found when it opened.
#pragma once

#include "core/Transform.h"
#include "toolkit/qrPanel.h"

class qrCaption;
class qrEditField;
class qrLabel;

class DimenStatsWindow : public qrPanel {
public:
    // Without a selection no window is made (created() is false).  Otherwise the window is
    // the frame narrowed by 104 pixels, shown and focused.
    DimenStatsWindow(const qrRect& frame, const char* title);
    ~DimenStatsWindow() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    // The close box cancels, as the Cancel button does (undoing what Apply applied).
    bool onClose() override;
    bool onPaint(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    void resetFields() override;

    // The fields' transform for the selection, then the hard shading angle; marks the window applied.
    virtual void applyValues();
    // The opening transform and angle for the selection.
    virtual void revert();

    bool created() const { return created_; }
    bool applied() const { return applied_; }
    const Transform& openingTransform() const { return openingTransform_; }
    double openingHardShadingAngle() const { return openingHardShadingAngle_; }
    // Fields 10-18 (position, rotation, scale) and 29 (hard shading); null for another id.
    qrEditField* field(int id);
    qrCaption* nameCaption() { return nameCaption_; }

private:
    void deleteControls();
    void caption(int x, int y, int w, int h, const char* text, int alignment);
    void showTransform(const Transform& t);

    Transform openingTransform_;
    double openingHardShadingAngle_ = -1.0;
    bool applied_ = false;
    bool created_ = false;
    qrCaption* nameCaption_ = nullptr;
    qrEditField* fields_[9] = {};
    qrEditField* hardShadingField_ = nullptr;
    qrLabel* resetButtons_[3] = {};
    qrLabel* applyButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
    qrLabel* okButton_ = nullptr;
    qrqrArray<qrCaption*> captions_;
};
