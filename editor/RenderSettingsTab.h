// The set-up window's render and camera page: the stored and preset camera views, the lens
// presets (with the lens dialog for any other focal length), the background colour, the
// anti-aliasing level of the standard renderer and the alpha channel of renders into the
// composition.  Every change goes straight into the active camera (through the camera-view list)
// or into the scene manager's render view, and the scene preview is redrawn.
#pragma once

#include "core/Color.h"
#include "editor/DimenTabBase.h"

class qrCheckBox;
class qrColorSwatch;
class qrEditField;
class qrPopupMenu;

enum {
    kRenderLensOrthographic = 10503,
    kRenderLensOther = 10510,
    kRenderLensMenu = 10502,
    kRenderViewsMenu = 10511,
    kRenderAntiAliasMenu = 10531,
    kRenderBackgroundSwatch = 10548,
    kRenderAlphaBox = 10550,
    // Commands no control of the page sends.
    kRenderWhatMenu = 10002,
    kRenderGuidesMenu = 10003,
    kRenderMotionBlurMenu = 10012,
    kRenderPixelAspectMenu = 10526,
    kRenderMethodMenu = 10527,
    kRenderBackgroundMediaBox = 10528,
    // Both open the texture options of the background media.
    kRenderBackgroundOptions = 10529,
    kRenderBackgroundTiming = 10530,
    kRenderSizeUnitMenu = 10536,
    kRenderCameraFitMenu = 10541,
    kRenderDpiField = 10545,
    kRenderWidthField = 10546,
    kRenderHeightField = 10547
};

class RenderSettingsTab : public DimenTabBase {
public:
    // Throws the out-of-memory failure.
    RenderSettingsTab(const qrRect& frame, qrWindow* parent);
    ~RenderSettingsTab() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    // Views index 0 and lens index 4.
    virtual void resetMenus();
    virtual void setBackgroundSwatch(const ColorRGBA& colour);
    virtual void onViewsMenu(int value);
    virtual void refreshViewsMenu();
    // The lens type, the anti-alias level, the alpha mask and the background of the scene.
    virtual void syncWithScene();
    // "#n" a custom focal length, else a preset number.
    virtual void showLensType(const char* text);
    virtual void onLensMenu(int value);
    virtual void onSizeUnits(int value);
    virtual void onCameraFit(int value);
    // 10534 and 10535 set the field code 0 or 1.
    virtual void onFieldDominance(int id);
    virtual void saveViewAs();
    // True when the dialog was accepted.
    bool openLensDialog();
    // The set-up window's refresh of the page: the views menu and the scene's state.
    void refreshControls();

    qrPopupMenu* viewsMenu() { return viewsMenu_; }
    qrPopupMenu* lensMenu() { return lensMenu_; }
    qrPopupMenu* antiAliasMenu() { return antiAliasMenu_; }
    qrCheckBox* alphaChannelBox() { return alphaChannelBox_; }
    qrColorSwatch* backgroundSwatch() { return backgroundSwatch_; }
    // The text the render width, height and DPI fields would show (no control shows them).
    double shownWidth() const { return shownWidth_; }
    double shownHeight() const { return shownHeight_; }

private:
    // A typed number of the hidden fields: false after the alert (outside lowest..highest).
    bool readField(const char* text, double lowest, double highest, const char* what, double* out);
    void showLensTitle(int preset);
    void convertShownSize(int fromUnit, double fromDpi);
    // The commands of onCommand that take more than a line: each reads the control it names.
    void onPictureWell(int wellId);
    void onDpiField(qrEditField* field, const char* text);
    void onSizeField(int id, int value, qrEditField* field, const char* text);
    void onRenderWhat(int value, qrPopupMenu* menu);
    void onGuidesMenu(qrPopupMenu* menu);
    void onMotionBlurMenu(int value, qrPopupMenu* menu);
    void onBackgroundTiming();

    qrPopupMenu* viewsMenu_ = nullptr;
    qrPopupMenu* lensMenu_ = nullptr;
    qrPopupMenu* antiAliasMenu_ = nullptr;
    qrCheckBox* alphaChannelBox_ = nullptr;
    qrColorSwatch* backgroundSwatch_ = nullptr;
    double shownWidth_ = 0, shownHeight_ = 0;
};

// Asks "Enter motion blur passes:" with the current number; true with the answer in passes when
// accepted.
bool askMotionBlurPasses(qrWindow* owner, int* passes);
