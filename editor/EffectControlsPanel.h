// The effect's own panel in the host's effect-controls window: a small live
// preview of the scene (its own preview controller with viewer and tool
// palette) and a row of controls under it to import artwork, pick a camera
// view, an object set or a light, open the help, take over the camera and
// lights of the last set-up window, and open the set-up window.  It is a
// windowless pane; the host bridge attaches it to the host's window, paints it
// and hands it the host's mouse events in root coordinates.
#pragma once

#include "core/qrqrArray.h"
#include "editor/DimenPaneBase.h"
#include "toolkit/qrColor.h"

class DimenPreviewController;
class qrBitmapButton;
class qrPopupMenu;

enum {
    kPanelImport = 12000,
    kPanelObjectCommand = 12001,
    kPanelViews = 12002,
    kPanelSets = 12003,
    kPanelLights = 12004,
    kPanelHelp = 12005,
    kPanelUpdateCamera = 12006,
    kPanelUpdateLights = 12007,
    kPanelSetUp = 12008
};
// The set menu's values beyond the sets (set n has value n + 1).
enum { kSetNoneValue = 1, kSetRecenterValue = 18, kSetRecenterCurrentValue = 19 };

class EffectControlsPanel : public DimenPaneBase {
public:
    // menuPlacement goes to the three pop-up menus (where they place their menu when windowless);
    // background null: stock colour 8.  Throws the out-of-memory failure.
    EffectControlsPanel(const qrRect& frame, qrWindow* parent, bool menuPlacement, const qrColor* background);
    ~EffectControlsPanel() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDestroy(qrEvent& event) override;
    bool onKeyDown(qrEvent& event) override;
    void showObjectModePage(bool force, bool updateRight) override;
    void showLightModePage(bool force, bool updateRight) override;
    void showCameraModePage(bool force, bool updateRight) override;
    virtual void refillViewsMenu();

    void setCameraEditable(bool editable);
    void setLightsEditable(bool editable);
    // Shows set n in the set menu (a set without an item shows set 0).
    void showObjectSet(int set);
    // Shows and selects the preview controller's picked set.
    void syncObjectSet();

    DimenPreviewController* controller() { return controller_; }
    qrPopupMenu* viewsMenu() { return viewsMenu_; }
    qrPopupMenu* setsMenu() { return setsMenu_; }
    qrPopupMenu* lightsMenu() { return lightsMenu_; }
    qrPopupMenu* shownPopup() { return shownPopup_; }
    qrBitmapButton* button(int id);
    int shownSetValue() const { return shownSetValue_; }
    const qrColor& backgroundColour() const { return backgroundColour_; }
    // The numbers of the layer maps the host bridge found in use.
    qrqrArray<int>& layerMapNumbers() { return layerMapNumbers_; }

private:
    qrBitmapButton* makeButton(int x, int y, int w, int h, int id, int normal, int on, int disabled);
    qrPopupMenu* makeMenu(int id, bool menuPlacement);
    void showPopup(qrPopupMenu* menu, bool force);
    void onViews(int value);
    void onSets(int value);
    void onObjectCommand(int value);
    void runSetUpWindow();

    DimenPreviewController* controller_ = nullptr;
    qrBitmapButton* importButton_ = nullptr;
    qrPopupMenu* viewsMenu_ = nullptr;
    qrPopupMenu* setsMenu_ = nullptr;
    qrPopupMenu* lightsMenu_ = nullptr;
    qrBitmapButton* helpButton_ = nullptr;
    qrBitmapButton* updateCameraButton_ = nullptr;
    qrBitmapButton* updateLightsButton_ = nullptr;
    qrBitmapButton* setUpButton_ = nullptr;
    qrPopupMenu* shownPopup_ = nullptr;
    int shownSetValue_ = 1;
    qrColor backgroundColour_;
    qrqrArray<int> layerMapNumbers_;
};
