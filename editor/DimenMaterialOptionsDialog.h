// The line options of a material drawn as lines: "Respond To Lighting" and the line width for
// the WIREFRAME and HIDDENLINE styles, and for HIDDENLINE also whether the hidden faces are
// filled and with which colour.  A small modal window; OK writes the values into the material,
// Cancel leaves it as it was.  No undo step is recorded.
#pragma once

#include "toolkit/qrPanel.h"

class MaterialX;
class qrCheckBox;
class qrColorSwatch;
class qrLabel;
class qrSlider;

class DimenMaterialOptionsDialog : public qrPanel {
public:
    // Control ids: 1 OK, 2 Cancel, 3 line width, 4 respond to lighting, 5 fill, 6 fill colour.
    enum { kOK = 1, kCancel = 2, kLineWidth = 3, kRespond = 4, kFill = 5, kFillColour = 6 };

    // Creates and shows the window with the controls of the material's style (none for a
    // style other than WIREFRAME and HIDDENLINE) and focuses the line width.  Throws the
    // out-of-memory failure.
    DimenMaterialOptionsDialog(const qrRect& frame, const char* title, MaterialX* material);
    // Puts the arrow cursor back.
    ~DimenMaterialOptionsDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    // Enter (13) or 3 acts as OK.
    bool onKeyDown(qrEvent& event) override;
    void resetFields() override;

    // The controls, or null where the style has none.
    qrLabel* okButton() { return okButton_; }
    qrLabel* cancelButton() { return cancelButton_; }
    qrSlider* lineWidthSlider() { return lineWidthSlider_; }
    qrCheckBox* respondCheck() { return respondCheck_; }
    qrCheckBox* fillCheck() { return fillCheck_; }
    qrColorSwatch* fillColorSwatch() { return fillColorSwatch_; }

private:
    void deleteControls();
    // Every control pointer to null (the window's own fields stay).
    void clearControls();
    // The controls' values into the material.
    void writeValues();

    MaterialX* material_ = nullptr;
    qrLabel* okButton_ = nullptr;
    qrLabel* cancelButton_ = nullptr;
    qrSlider* lineWidthSlider_ = nullptr;
    qrCheckBox* respondCheck_ = nullptr;
    qrCheckBox* fillCheck_ = nullptr;
    qrColorSwatch* fillColorSwatch_ = nullptr;
};

// Runs the options of a WIREFRAME ("Wireframe Options", 163 x 115) or HIDDENLINE ("Hidden Line
// Options", 293 x 115) material modally and answers true.  A null material or one of another
// style opens nothing and answers false.  The parent window is not used.
bool OpenMaterialOptions(MaterialX* material, qrWindow* parent);
