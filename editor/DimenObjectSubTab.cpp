#include "editor/DimenObjectSubTab.h"

#include "toolkit/qrDC.h"

DimenObjectSubTab::DimenObjectSubTab(const qrRect* frame, qrWindow* parent) : DimenTabBase(frame, parent)
{
}

DimenObjectSubTab::~DimenObjectSubTab() = default;

bool DimenObjectSubTab::onCommand(qrEvent&)
{
    return false;
}

bool DimenObjectSubTab::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    paintBackground(dc);
    return false;
}

bool DimenObjectSubTab::passToPage(qrEvent& event)
{
    return parent() ? parent()->onCommand(event) : false;
}
