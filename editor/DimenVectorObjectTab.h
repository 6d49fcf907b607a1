// The set-up window's page for the current extruded object: its file sub-tab,
// the outside and hole edge profile menus of the built-in edge profiles, the
// edge scales, depth, spike limit, the four part switches and the draft and
// best faceting.  Every change goes to the selection through the object
// manager, which records the undo steps; the page only mirrors the current
// object and style.
#pragma once

#include "editor/DimenTabBase.h"

class DimenFileObjectTab;
class DimenLayerCyclingTab;
class DimenObjectSubTab;
class DimenTextObjectTab;
class ObjectXStyle;
class qrCaption;
class qrCheckBox;
class qrPopupMenu;
class qrSlider;

enum {
    kVectorFrontCheck = 11107,
    kVectorBackCheck = 11108,
    kVectorOutsideCheck = 11109,
    kVectorHoleCheck = 11110,
    kVectorOutsideScale = 11112,
    kVectorHoleScale = 11113,
    kVectorDepth = 11114,
    kVectorSpike = 11115,
    kVectorDraft = 11116,
    kVectorBest = 11117,
    kVectorOutsideMenu = 11118,
    kVectorHoleMenu = 11119,
    kVectorSameProfile = 11120,
    kVectorSameScale = 11121,
    kVectorSameMaterial = 11122,
};

// Edge profile menu values: user edge style v - 1 below this, built-in profiles from it on.
const int kEdgeMenuFirstBuiltin = 1000;
// The menu value that reloads the user edge styles from disk.
const int kEdgeMenuReload = 10000;

class DimenVectorObjectTab : public DimenTabBase {
public:
    DimenVectorObjectTab(const qrRect& frame, qrWindow* parent);
    ~DimenVectorObjectTab() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    void updateFromSelection();
    qrPopupMenu* fillEdgeProfileMenu(qrPopupMenu* menu);
    // The display name of a built-in profile's library name; empty when it is none.
    static void libraryDisplayName(const char* libraryName, char* out);
    // The library index of a display name, or -1.
    static int displayNameIndex(const char* displayName);
    void enableEdgeControls(bool on);
    void updatePartChecks();
    void updateSliders();
    void reloadEdgeMenus();

    // The built-in profiles' menu table: category and display name of row i (i below
    // edgeMenuRowCount), and the display table: library and display name of library index i.
    static int edgeMenuRowCount();
    static const char* edgeMenuCategory(int row);
    static const char* edgeMenuName(int row);
    static int displayRowCount();
    static const char* displayRowLibraryName(int index);
    static const char* displayRowDisplayName(int index);

    DimenFileObjectTab* fileTab() { return fileTab_; }
    DimenLayerCyclingTab* layerCyclingTab() { return layerCyclingTab_; }
    DimenTextObjectTab* textTab() { return textTab_; }
    DimenObjectSubTab* currentSubTab() { return currentSubTab_; }
    qrCaption* titleCaption() { return titleCaption_; }
    qrPopupMenu* outsideProfileMenu() { return outsideProfileMenu_; }
    qrPopupMenu* holeProfileMenu() { return holeProfileMenu_; }
    qrCheckBox* sameProfileCheck() { return sameProfileCheck_; }
    qrCheckBox* sameMaterialCheck() { return sameMaterialCheck_; }
    qrCheckBox* sameScaleCheck() { return sameScaleCheck_; }
    qrCheckBox* partCheck(int i) { return partChecks_[i]; }
    qrSlider* outsideScaleSlider() { return outsideScaleSlider_; }
    qrSlider* holeScaleSlider() { return holeScaleSlider_; }
    qrSlider* depthSlider() { return depthSlider_; }
    qrSlider* spikeSlider() { return spikeSlider_; }
    qrSlider* draftSlider() { return draftSlider_; }
    qrSlider* bestSlider() { return bestSlider_; }

private:
    void showEdgeProfile(qrPopupMenu* menu, bool hole);
    // The edge controls show the style: parts, sliders, profiles and the same-as-outside switches.
    void showStyle(ObjectXStyle* style);
    void repaintAll();
    void edgeProfileChosen(int id, int value);
    void sameProfileChanged();
    void sameScaleChanged();

    DimenFileObjectTab* fileTab_ = nullptr;
    DimenLayerCyclingTab* layerCyclingTab_ = nullptr;
    DimenTextObjectTab* textTab_ = nullptr;
    DimenObjectSubTab* currentSubTab_ = nullptr;
    qrPopupMenu* outsideProfileMenu_ = nullptr;
    qrPopupMenu* holeProfileMenu_ = nullptr;
    qrCheckBox* sameProfileCheck_ = nullptr;
    qrCheckBox* sameMaterialCheck_ = nullptr;
    qrCheckBox* sameScaleCheck_ = nullptr;
    qrCheckBox* partChecks_[4] = {};
    qrSlider* outsideScaleSlider_ = nullptr;
    qrSlider* holeScaleSlider_ = nullptr;
    qrSlider* depthSlider_ = nullptr;
    qrSlider* spikeSlider_ = nullptr;
    qrSlider* draftSlider_ = nullptr;
    qrSlider* bestSlider_ = nullptr;
    qrCaption* titleCaption_ = nullptr;
    // The submenus the two menus hold; the page deletes them.
    qrPopupMenu* submenus_[2][16] = {};
};
