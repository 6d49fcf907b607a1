/*
 * Gives the object sub-tabs their shared defaults: commands stay unhandled, painting fills the
 * background, and an event can be handed on to the parent's command handler. The static helpers
 * look up the current object and the preview controller afresh on each call, so no pointer is kept
 * between calls.
 */
#include "editor/DimenObjectSubTab.h"

#include <cstring>

#include "document/ObjectManager.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "objects/ObjectX.h"
#include "objects/Profile.h"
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

Profile* DimenObjectSubTab::currentFaceProfile(const char* typeTag)
{
    DimenObjectManager* objects = AppObjectManager();
    SceneObject* current = objects ? objects->currentObject() : nullptr;
    // The tag comparison is what makes the static_cast below valid; no current object, or one of
    // another type, gives null.
    if (!current || std::strcmp(current->typeTag(), "ObjectX") != 0)
        return nullptr;
    Profile* face = static_cast<ObjectX*>(current)->profile();
    return face && std::strcmp(face->typeTag(), typeTag) == 0 ? face : nullptr;
}

void DimenObjectSubTab::requestPreviewRedraw()
{
    DimenSetUpPane* pane = AppSetUpPane();
    if (DimenPreviewController* controller = pane ? pane->previewController() : nullptr)
        controller->requestPreviewRedraw();
}
