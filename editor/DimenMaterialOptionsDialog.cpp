/*
 * Builds, runs and tears down a small modal window that edits the line settings of one material.
 * OpenMaterialOptions picks title and width from the material's style and runs the window; the
 * constructor reads the material's current values into the controls that style needs. A control
 * pointer left null means the style lacks that setting, and the destructor, the focus call and
 * writeValues all rely on this. The material is only borrowed, so it must outlive the window.
 */
#include "editor/DimenMaterialOptionsDialog.h"

#include <cstring>

#include "core/Color.h"
#include "core/errors.h"
#include "materials/MaterialX.h"
#include "toolkit/ModalLoop.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrColorSwatch.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrSlider.h"

namespace {

// A colour channel from 0..1 to the toolkit's 16 bits.
int Channel16(float value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also yields 0 and
    // never reaches the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 65535;
    // The cast truncates: 0.5 gives 32767.5 and so 32767.
    return static_cast<int>(value * 65535.0f);
}

}  // namespace

DimenMaterialOptionsDialog::DimenMaterialOptionsDialog(const qrRect& frame, const char* title, MaterialX* material)
    : DimenOptionsDialog(frame, title)
{
    clearControls();
    material_ = material;
    const int style = material ? material->style() : -1;
    const bool hiddenLine = style == MaterialHiddenLine;
    const bool lines = hiddenLine || style == MaterialWireframe;
    try {
        if (hiddenLine) {
            fillCheck_ = new qrCheckBox(qrRect(173, 10, 273, 25), this, "Fill With Color", kFill, true, false,
                                        nullptr);
            if (material->useHiddenFillMaterial())
                fillCheck_->check();
            ColorRGBA fill;
            material->hiddenFillColor(&fill);
            fillColorSwatch_ = new qrColorSwatch(
                qrRect(173, 35, 201, 63), this, "", kFillColour,
                qrColor(Channel16(fill.r), Channel16(fill.g), Channel16(fill.b), 0));
        }
        if (lines) {
            respondCheck_ = new qrCheckBox(qrRect(10, 10, 153, 25), this, "Respond To Lighting", kRespond, true,
                                           false, nullptr);
            if (material->respondToLighting())
                respondCheck_->check();
            lineWidthSlider_ = new qrSlider("Line Width", qrRect(10, 35, 153, 63), this, kLineWidth, 0.2, 20.0,
                                            material->lineWidth(), 1, 1, true, true, false, false, 0, false);
            addOkAndCancel();
        }
    } catch (...) {
        // A constructor that throws never has its own destructor run, so the controls built so far
        // are deleted here. The one whose creation failed is still null.
        deleteControls();
        throw;
    }
    show();
    SetFocus(hwnd());
    if (lineWidthSlider_)
        lineWidthSlider_->takeFocus(0);
}

DimenMaterialOptionsDialog::~DimenMaterialOptionsDialog()
{
    deleteControls();
}

// Deleting null is harmless, so this works for a partly built window as well as for either style.
// Nulling the pointers afterwards keeps a second call from deleting these four controls twice.
void DimenMaterialOptionsDialog::deleteControls()
{
    deleteButtons();
    delete lineWidthSlider_;
    delete respondCheck_;
    delete fillCheck_;
    delete fillColorSwatch_;
    clearControls();
}

// Forgets the controls without deleting them; material_ keeps its value.
void DimenMaterialOptionsDialog::resetFields()
{
    DimenOptionsDialog::resetFields();
    clearControls();
}

void DimenMaterialOptionsDialog::clearControls()
{
    lineWidthSlider_ = nullptr;
    respondCheck_ = fillCheck_ = nullptr;
    fillColorSwatch_ = nullptr;
}

void DimenMaterialOptionsDialog::className(char* buffer)
{
    std::strcpy(buffer, "DimenMaterialOptionsDialog");
}


// Writes only settings that have a control, so a wireframe material keeps its fill flag and fill
// colour unchanged.
void DimenMaterialOptionsDialog::writeValues()
{
    if (!material_)
        return;
    if (lineWidthSlider_)
        material_->setLineWidth(lineWidthSlider_->value1());
    if (respondCheck_)
        material_->setRespondToLighting(respondCheck_->isChecked());
    if (fillCheck_)
        material_->setUseHiddenFillMaterial(fillCheck_->isChecked());
    if (fillColorSwatch_)
        material_->setHiddenFillColor(fillColorSwatch_->color());
}


bool OpenMaterialOptions(MaterialX* material, qrWindow*)
{
    // Only the line styles have options; any other style would get an empty window that
    // nothing could close.
    if (!material)
        return false;
    const char* title = nullptr;
    int width = 0;
    if (material->style() == MaterialWireframe) {
        title = "Wireframe Options";
        width = 163;
    } else if (material->style() == MaterialHiddenLine) {
        title = "Hidden Line Options";
        width = 293;
    } else {
        return false;
    }
    // The dialog lives on the stack, so its controls are deleted on return, after the modal loop
    // has ended. The result says that the window was run, not that OK was chosen.
    DimenMaterialOptionsDialog dialog(qrRect(0, 0, width, 115), title, material);
    RunModalLoop(dialog.hwnd());
    return true;
}
