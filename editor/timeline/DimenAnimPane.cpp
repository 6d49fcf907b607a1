/*
 * A panel that creates itself on construction, tries a command on its Tab focus ring first and
 * then hands it to its parent.
 */
#include "editor/timeline/DimenAnimPane.h"

#include <cstring>

#include "editor/timeline/TimelineControls.h"
#include "toolkit/qrDC.h"

DimenAnimPane::DimenAnimPane(const qrRect& frame, qrWindow* parent)
    : qrPanel(frame, parent, "", false, false, 0, false, false)
{
    // Called from the constructor, so an override in a derived class is not reached here.
    initMembers();
    create();
}

DimenAnimPane::~DimenAnimPane() = default;

void DimenAnimPane::className(char* buffer)
{
    std::strcpy(buffer, "DimenAnimPane");
}

bool DimenAnimPane::onCommand(qrEvent& event)
{
    if (cycleFocus(event))
        return true;
    return parent() ? parent()->onCommand(event) : false;
}

bool DimenAnimPane::onPaint(qrEvent&)
{
    {
        // The inner block ends the paint DC before the children are painted again.
        qrPaintDC paint(this);
        paintBackground(paint);
    }
    ChildrenPaintAgain(this);
    return true;
}

void DimenAnimPane::initMembers()
{
}
