// The set-up window's page for the current imported model or primitive: the file sub-tab, the
// primitive sub-tab, the draft and best faceting sliders and the six face switches of a
// primitive.  It and the vector object page hand over to each other when the current object is
// of the other kind.
#pragma once

#include "editor/DimenTabBase.h"
#include "editor/DimenVectorObjectTab.h"

class DimenFileObjectTab;
class DimenPrimitiveTab;
class qrCaption;
class qrCheckBox;
class qrFill;
class qrSlider;

enum { kImportedFirstFace = 11123, kImportedFaceCount = 6 };

// A faceting slider of the object pages ("Draft:" for kVectorDraft, "Best:" for kVectorBest) at
// its place in the page's left column: 0.1 to 10.0 on a curve, two decimals, typed values at
// least 0.01.  The page deletes it.
qrSlider* MakeFacetingSlider(qrWindow* parent, int id);

class DimenImportedObjectTab : public DimenTabBase {
public:
    DimenImportedObjectTab(const qrRect& frame, qrWindow* parent);
    ~DimenImportedObjectTab() override;

    bool onCommand(qrEvent& event) override;
    // The page's background, then its controls again over it.
    bool onPaint(qrEvent& event) override;
    // A page shown repaints its controls at once.
    void show() override;

    // Follows the object manager's current object; an extruded object (or none) goes to the
    // vector object page instead.
    void updateFromSelection();
    // The face labels of a primitive type, faces 0 to 5 (empty: no such face); false for the types
    // the table does not cover.
    static bool faceLabels(int primitiveType, const char* labels[kImportedFaceCount]);

    DimenFileObjectTab* fileTab() { return fileTab_; }
    DimenPrimitiveTab* primitiveTab() { return primitiveTab_; }
    qrCaption* titleCaption() { return titleCaption_; }
    qrCaption* facetingCaption() { return facetingCaption_; }
    qrSlider* draftSlider() { return draftSlider_; }
    qrSlider* bestSlider() { return bestSlider_; }
    qrCheckBox* faceCheck(int i) { return i >= 0 && i < kImportedFaceCount ? faceChecks_[i] : nullptr; }

private:
    void showFaceting(bool on);

    DimenFileObjectTab* fileTab_ = nullptr;
    DimenPrimitiveTab* primitiveTab_ = nullptr;
    qrCaption* titleCaption_ = nullptr;
    qrFill* facetingTopLine_ = nullptr;
    qrCaption* facetingCaption_ = nullptr;
    qrSlider* draftSlider_ = nullptr;
    qrSlider* bestSlider_ = nullptr;
    qrFill* facetingBottomLine_ = nullptr;
    qrFill* columnDivider_ = nullptr;
    qrCheckBox* faceChecks_[kImportedFaceCount] = {};
};
