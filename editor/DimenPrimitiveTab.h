// The sub-tab of the imported object page for a primitive: its type and three dimensions.  A
// change of type converts the dimensions so that the new primitive keeps the old one's size
// as far as the shapes allow.
#pragma once

#include "editor/DimenObjectSubTab.h"

class ObjectP;
class qrPopupMenu;
class qrSlider;

enum {
    kPrimitiveTypeMenu = 11201,
    kPrimitiveDimension1 = 11202,
    kPrimitiveDimension2 = 11203,
    kPrimitiveDimension3 = 11204,
};

class DimenPrimitiveTab : public DimenObjectSubTab {
public:
    DimenPrimitiveTab(const qrRect* frame, qrWindow* parent);
    ~DimenPrimitiveTab() override;

    bool onCommand(qrEvent& event) override;
    // Shows the controls for a primitive, hides them for anything else.
    void setObject(SceneObject* object) override;
    void setProfile(Profile*) override {}
    // On: the type, captions, visible sliders and values of the current primitive; off hides
    // the controls.
    void setActive(bool on) override;

    // Gives a primitive whose type has just been set to `type` the dimensions converted from
    // those it had as a `from`: each step sets one value, and the new type derives the others.
    static void convertDimensions(ObjectP* primitive, int from);

    qrPopupMenu* primitiveTypeMenu() { return primitiveTypeMenu_; }
    qrSlider* dimensionSlider(int i) { return i >= 0 && i < 3 ? sliders_[i] : nullptr; }

private:
    void deleteControls();
    // Applies the event to one primitive of the selection.
    void apply(ObjectP* primitive, int id, int value);

    qrPopupMenu* primitiveTypeMenu_ = nullptr;
    qrSlider* sliders_[3] = {};
};
