// The window base of the set-up pane and the effect-controls panel: it owns
// the captions and fills a pane makes for its own dressing, and declares how
// a tool palette asks its pane to show the page of a viewer mode.
#pragma once

#include "core/qrqrArray.h"
#include "toolkit/qrWindow.h"

class qrCaption;
class qrFill;

class DimenPaneBase : public qrWindow {
public:
    // A hidden, resizable top-level pane without parent.
    DimenPaneBase(const qrRect& frame, const char* title, bool popup, bool mdi);
    // A hidden, windowless child pane of parent, without title.
    DimenPaneBase(const qrRect& frame, qrWindow* parent);
    // Deletes the captions last-made first, then the fills likewise.
    ~DimenPaneBase() override;

    virtual void invalidateAll() { invalidate(); }
    // Show the page of the object, light or camera mode; force re-shows a page already shown,
    // updateRight brings a right-hand column in line with the mode.
    virtual void showObjectModePage(bool force, bool updateRight) = 0;
    virtual void showLightModePage(bool force, bool updateRight) = 0;
    virtual void showCameraModePage(bool force, bool updateRight) = 0;

    // The pane keeps and deletes what these make.
    qrCaption* addCaption(const qrRect& frame, qrWindow* parent, const char* text, int fontStyle, int alignment,
                          const qrColor* background, bool filled);
    qrFill* addFill(const qrRect& frame, qrWindow* parent, const qrColor& colour, bool frameOnly);

    int captionCount() const { return captions_.count(); }
    int fillCount() const { return fills_.count(); }

protected:
    // Deletes the captions and fills (the destructor calls it; a pane whose own children must go
    // first calls it earlier).
    void deleteDressing();

private:
    qrqrArray<qrCaption*> captions_;
    qrqrArray<qrFill*> fills_;
};
