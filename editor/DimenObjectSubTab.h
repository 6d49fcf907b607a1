// The object-type sub-tabs of the object pages: small panels that depend on
// what kind of object is current.  Their page feeds them through three
// operations; every sub-tab's own command handler first passes the event to
// its parent page.
#pragma once

#include "core/errors.h"
#include "editor/DimenTabBase.h"

class Profile;
class SceneObject;

class DimenObjectSubTab : public DimenTabBase {
public:
    DimenObjectSubTab(const qrRect* frame, qrWindow* parent);
    ~DimenObjectSubTab() override;

    // Handles nothing.
    bool onCommand(qrEvent& event) override;
    // Paints the window's background; false.
    bool onPaint(qrEvent& event) override;

    // The page's current object changed (null when nothing is current).
    virtual void setObject(SceneObject* object) = 0;
    // The face profile of the page's current vector object changed (null when none is current).
    virtual void setProfile(Profile* profile) = 0;
    // Switches the sub-tab's controls on or off.
    virtual void setActive(bool on) = 0;

protected:
    // Passes the event to the parent page's command handler; true when the page handled it.
    bool passToPage(qrEvent& event);
    // The face profile of the object manager's current object when that is an extruded object
    // whose face profile has the type tag; null otherwise.  The scene keeps it.
    static Profile* currentFaceProfile(const char* typeTag);
    // Asks the set-up pane's viewer for a preview redraw (nothing without a pane).
    static void requestPreviewRedraw();
    // A control just made; allocation failure throws.
    template <class T>
    static T* made(T* control)
    {
        if (!control)
            ThrowOutOfMemory();
        return control;
    }
};
