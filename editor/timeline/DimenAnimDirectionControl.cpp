/*
 * Draws a direction control as a small rendered scene instead of the toolkit's own look. Mouse
 * events go to the base class, whose angles renderPreview() then reads, writes into the scene's
 * first group and renders through the view. The result is copied into a bitmap that the control
 * owns, and onPaint() draws it. The scene and view are borrowed, and setPreviewSource() can
 * replace them.
 */
#include "editor/timeline/DimenAnimDirectionControl.h"

#include "core/Matrix4.h"
#include "core/errors.h"
#include "document/DimenEditorPrefs.h"
#include "editor/EditorApp.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrDC.h"

DimenAnimDirectionControl::DimenAnimDirectionControl(const char* text, const qrRect& frame, qrWindow* parent,
                                                     int controlId, double angleA, double angleB, bool clamped)
    : qrDirectionControl(text, frame, parent, controlId, angleA, angleB, clamped),
      previewImage_(nullptr),
      scene_(nullptr),
      view_(nullptr)
{
    EditorApp* app = theApp();
    // Without an application or preferences both pointers stay null, and renderPreview() stops
    // before it touches the scene.
    if (app && app->prefs)
        setPreviewSource(app->prefs->getDirectionScene(), app->prefs->getDirectionRenderView());
}

DimenAnimDirectionControl::~DimenAnimDirectionControl()
{
    delete previewImage_;
}

void DimenAnimDirectionControl::setPreviewSource(SceneX* scene, DimenRenderView* view)
{
    scene_ = scene;
    view_ = view;
}

void DimenAnimDirectionControl::renderPreview()
{
    delete previewImage_;
    // Cleared at once, because the return for an empty client area would otherwise leave onPaint()
    // and the destructor a deleted bitmap.
    previewImage_ = nullptr;
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();
    // A control without area has nothing to show and copies nothing.
    if (w <= 0 || h <= 0)
        return;
    previewImage_ = new qrBitmap(w, h, 24);
    if (!scene_ || !view_)
        return;
    if (Group* group = scene_->group(0)) {
        double a = 0.0, b = 0.0;
        getAngles(&a, &b);
        // With A = 30 and B = 45 the two-axis control turns the group by (-30, -45, 0); the other
        // kind gives (-90, 30, 0) and ignores B.
        const Matrix4 turn = isTwoAxis() ? Matrix4::rotationEuler(-a, -b, 0.0, "zyx")
                                         : Matrix4::rotationEuler(-90.0, a, 0.0, "zyx");
        group->transform().setMatrix(turn);
    }
    view_->renderImage(true, false, true, true, false);
    if (!previewImage_->lockPixels())
        ThrowOutOfMemory();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char r = 0, g = 0, bl = 0, al = 0;
            view_->getPixel(x, y, &r, &g, &bl, &al);
            // The 24-bit bitmap stores blue, green, red, so the channels are swapped here and
            // alpha is dropped.
            std::uint8_t* p = previewImage_->pixelAddress(x, y);
            p[0] = bl;
            p[1] = g;
            p[2] = r;
        }
    }
    previewImage_->unlockPixels();
    // The rendered image is released only after the last getPixel() call.
    view_->freeImage();
}

bool DimenAnimDirectionControl::onCommand(qrEvent&)
{
    renderPreview();
    redraw();
    return true;
}

bool DimenAnimDirectionControl::onPaint(qrEvent&)
{
    qrPaintDC paint(this);
    renderPreview();
    if (previewImage_)
        previewImage_->drawAt(paint, 0, 0);
    return true;
}

bool DimenAnimDirectionControl::onMouseDown(qrEvent& event)
{
    qrDirectionControl::onMouseDown(event);
    return true;
}

bool DimenAnimDirectionControl::onMouseUp(qrEvent& event)
{
    qrDirectionControl::onMouseUp(event);
    return true;
}

bool DimenAnimDirectionControl::onMouseMove(qrEvent& event)
{
    qrDirectionControl::onMouseMove(event);
    // Rendered after the base class has handled the move, so that getAngles() returns what the
    // drag has set.
    renderPreview();
    redraw();
    return true;
}
