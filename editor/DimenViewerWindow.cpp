#include "editor/DimenViewerWindow.h"

#include "core/Color.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"

namespace {
// The viewer's stock background: light grey.
const ColorRGBA kStockBackground(0.9f, 0.9f, 0.9f, 1.0f);
}  // namespace

DimenViewerWindow::DimenViewerWindow(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller)
    : qrWindow(frame, parent, "viewer", true, false, false, false), controller_(controller)
{
}

void DimenViewerWindow::refreshDrawingSetup()
{
    ++refreshCount_;
    if (DimenRenderView* view = GLSceneManagerView()) {
        view->setDrawStyle(false);
        view->setBackgroundColor(kStockBackground);
    }
    invalidate();
}

void DimenViewerWindow::redraw()
{
    ++redrawCount_;
    qrWindow::redraw();
}
