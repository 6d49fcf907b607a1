/*
 * Creates a pane window as top-level or child and keeps the captions and fills made for it in two
 * lists. The adding methods hand the matching list to the dressing helpers, and deleteDressing
 * hands over both for deletion.
 */
#include "editor/DimenPaneBase.h"

#include "core/errors.h"
#include "editor/DimenDressing.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrFill.h"

DimenPaneBase::DimenPaneBase(const qrRect& frame, const char* title, bool popup, bool mdi)
    : qrWindow(frame, nullptr, title, false, popup, false, true), captions_(0, 10), fills_(0, 10)
{
    (void)mdi;
    if (create() != 0)
        ThrowOutOfMemory();
}

DimenPaneBase::DimenPaneBase(const qrRect& frame, qrWindow* parent)
    : qrWindow(frame, parent, "", false, false, true, false), captions_(0, 10), fills_(0, 10)
{
    if (create() != 0)
        ThrowOutOfMemory();
}

DimenPaneBase::~DimenPaneBase()
{
    // A derived pane may already have called this, so the lists must be left in a state that
    // allows a second pass.
    deleteDressing();
}

void DimenPaneBase::deleteDressing()
{
    DeleteDressing(captions_, fills_);
}

qrCaption* DimenPaneBase::addCaption(const qrRect& frame, qrWindow* parent, const char* text, int fontStyle,
                                     int alignment, const qrColor* background, bool filled)
{
    return AddDressingCaption(captions_, frame, parent, text, fontStyle, alignment, background, filled, 0, 0);
}

qrFill* DimenPaneBase::addFill(const qrRect& frame, qrWindow* parent, const qrColor& colour, bool frameOnly)
{
    return AddDressingFill(fills_, frame, parent, colour, frameOnly);
}
