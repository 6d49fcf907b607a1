// The second page of the set-up window's tool palette, shown instead of the
// first while the bevel-profile view is on: the "Palette Commands..." menu,
// the joints switch and the profile tools (edit, track, dolly, zoom).
#pragma once

#include "editor/DimenTabBase.h"

class DimenPreviewController;
class qrBitmapButton;
class qrPopupMenu;

enum {
    kCommandProfileMenu = 10415,
    kCommandClearSplits = 10416,
    kCommandClearMaterialAssignments = 10417,
    kCommandProfileFitAll = 10418,
    kCommandSwapMaterials = 10419,
    kCommandDeleteSelectedMaterials = 10420,
    kCommandJoints = 10428,
    kCommandProfileTrack = 10429,
    kCommandProfileZoom = 10430,
    kCommandProfileDolly = 10431,
    kCommandProfileEdit = 10432
};

class DimenProfileToolPalette : public DimenTabBase {
public:
    DimenProfileToolPalette(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller);
    ~DimenProfileToolPalette() override;

    bool onCommand(qrEvent& event) override;

    // Only the buttons: 0 (and any value but 3, 4, 5) edit, 3 dolly, 4 track, 5 zoom.
    virtual void setTool(int profileTool);
    virtual void refresh();
    virtual void onMenuCommand(qrEvent& event);
    virtual bool setCurrentToolButton(qrBitmapButton* button);

    qrPopupMenu* commandsMenu() { return commandsMenu_; }
    qrBitmapButton* jointsButton() { return jointsButton_; }
    // The profile tool whose button is on (0, 3, 4 or 5).
    int selectedTool() const;

private:
    qrBitmapButton* makeButton(int x, int id, int normal, int on);
    void setJoints(bool on);
    void redrawPreview();

    DimenPreviewController* controller_;
    qrPopupMenu* commandsMenu_ = nullptr;
    qrBitmapButton* jointsButton_ = nullptr;
    qrBitmapButton* editToolButton_ = nullptr;
    qrBitmapButton* trackToolButton_ = nullptr;
    qrBitmapButton* zoomToolButton_ = nullptr;
    qrBitmapButton* dollyToolButton_ = nullptr;
    qrBitmapButton* currentToolButton_ = nullptr;
};
