// The editor application's effect-controls panel: made on first use, re-targeted to the host's
// window on later calls.
#include <new>

#include "core/errors.h"
#include "document/DocumentContext.h"
#include "editor/DimenPreviewController.h"
#include "editor/EditorApp.h"
#include "editor/EffectControlsPanel.h"
#include "toolkit/qrColor.h"
#include "toolkit/qrRect.h"

EffectControlsPanel* EditorApp::showEffectControlsPanel(HWND hostWindow, const qrRect* area, bool menuPlacement,
                                                        const qrColor* background)
{
    // A null area gives a default qrRect. On the first call the whole frame goes to the new panel;
    // later calls use only its left and top, so a changed width or height has no effect here.
    const qrRect frame = area ? *area : qrRect();
    if (!effectControlsPanel) {
        // The non-throwing new leaves the member null when memory runs out, so the next call tries
        // to make the panel again.
        effectControlsPanel = new (std::nothrow) EffectControlsPanel(frame, nullptr, menuPlacement, background);
        if (!effectControlsPanel)
            ThrowOutOfMemory();
        document()->panelExists = true;
        DimenPreviewController* controller = effectControlsPanel->controller();
        previewController = controller;
        // The editor services read the member while the document link asks
        // CurrentPreviewController(), so both must name the same controller before its views are
        // set up.
        SetCurrentPreviewController(controller);
        controller->setUpViews();
        controller->applyViewerMode(false);
        controller->applyViewerTool(false);
        effectControlsPanel->refillViewsMenu();
        // The composition switches are read only when the panel is made; later changes reach it
        // through setPanelCameraEditable and setPanelLightsEditable.
        if (useCompCamera)
            effectControlsPanel->setCameraEditable(false);
        if (useCompLights)
            effectControlsPanel->setLightsEditable(false);
        return effectControlsPanel;
    }
    if (hostWindow)
        effectControlsPanel->attach(hostWindow, frame.left(), frame.top());
    DimenPreviewController* controller = effectControlsPanel->controller();
    previewController = controller;
    SetCurrentPreviewController(controller);
    controller->setUpViews();
    controller->applyViewerMode(true);
    controller->applyViewerTool(true);
    return effectControlsPanel;
}
