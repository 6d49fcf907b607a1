// The line options of a material drawn as lines: "Respond To Lighting" and the line width for
// the WIREFRAME and HIDDENLINE styles, and for HIDDENLINE also whether the hidden faces are
// filled and with which colour.  OK writes the values into the material.
#pragma once

#include "editor/DimenOptionsDialog.h"

class MaterialX;
class qrCheckBox;
class qrColorSwatch;
class qrSlider;

class DimenMaterialOptionsDialog : public DimenOptionsDialog {
public:
    // Control ids after OK and Cancel: 3 line width, 4 respond to lighting, 5 fill, 6 fill colour.
    enum { kLineWidth = 3, kRespond = 4, kFill = 5, kFillColour = 6 };

    // Creates and shows the window with the controls of the material's style (none for a
    // style other than WIREFRAME and HIDDENLINE) and focuses the line width.  Throws the
    // out-of-memory failure.
    DimenMaterialOptionsDialog(const qrRect& frame, const char* title, MaterialX* material);
    ~DimenMaterialOptionsDialog() override;

    void className(char* buffer) override;
    void resetFields() override;

    // The controls, or null where the style has none (OK and Cancel too).
    qrSlider* lineWidthSlider() { return lineWidthSlider_; }
    qrCheckBox* respondCheck() { return respondCheck_; }
    qrCheckBox* fillCheck() { return fillCheck_; }
    qrColorSwatch* fillColorSwatch() { return fillColorSwatch_; }

private:
    void deleteControls();
    // Every control pointer to null (the window's own fields stay).
    void clearControls();
    void writeValues() override;

    MaterialX* material_ = nullptr;
    qrSlider* lineWidthSlider_ = nullptr;
    qrCheckBox* respondCheck_ = nullptr;
    qrCheckBox* fillCheck_ = nullptr;
    qrColorSwatch* fillColorSwatch_ = nullptr;
};

// Runs the options of a WIREFRAME ("Wireframe Options", 163 x 115) or HIDDENLINE ("Hidden Line
// Options", 293 x 115) material modally and answers true.  A null material or one of another
// style opens nothing and answers false.  The parent window is not used.
bool OpenMaterialOptions(MaterialX* material, qrWindow* parent);
