// The light swatch's thumbnail and the copies of its light onto other lights.
#include <cstdint>
#include <memory>
#include <new>

#include "core/errors.h"
#include "document/NewScene.h"
#include "document/SceneMerge.h"
#include "document/SwatchKinds.h"
#include "document/UndoRecorder.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"

// Hands one light's settings to another and draws the swatch's picture. applyTo surrounds
// copyLightTo with an undo record and a thumbnail copy, so a caller of copyLightTo alone gets
// neither. renderThumbnail works on a temporary copy of the light, so the swatch's own light and
// its scene take no part in the rendering itself.
void DimenLightStyle::copyLightTo(LightX* light)
{
    LightX* own = static_cast<LightX*>(item());
    if (!own || !light || own == light)
        return;
    const bool enabled = light->isEnabled();
    *light = *own;
    // The assignment replaces the whole light, so the on/off state read beforehand is put back: a
    // light that was off stays off even when the swatch's light is on.
    static_cast<SceneNode*>(light)->SceneNode::setFlags(enabled ? 0 : kNodeDisabled, kNodeDisabled);
}

void DimenLightStyle::applyTo(DimenLightStyle* target)
{
    LightX* light = target ? static_cast<LightX*>(target->item()) : nullptr;
    if (!light)
        return;
    // Must come before the copy, while the light still has its old settings.
    RecordUndoForItem(light);
    copyLightTo(light);
    copyThumbnailTo(target);
}

qrBitmap* DimenLightStyle::renderThumbnail(int width, int height)
{
    setThumbnail(nullptr);
    SceneItem* light = item();
    if (!light || width <= 0 || height <= 0)
        return nullptr;
    qrBitmap* picture = new (std::nothrow) qrBitmap(width, height, 24);
    if (!picture)
        ThrowOutOfMemory();
    std::unique_ptr<qrBitmap> owned(picture);
    std::unique_ptr<SceneX> lights(new (std::nothrow) SceneX("tempLightScene"));
    if (!lights)
        ThrowOutOfMemory();
    CopyItemToScene(lights.get(), light, 2, "renderlight");
    std::unique_ptr<SceneX> balls(NewBallPreviewScene("renderBalls", lights.get()));
    std::unique_ptr<DimenRenderView> view(new (std::nothrow) DimenRenderView());
    if (!balls || !view)
        ThrowOutOfMemory();
    view->setSource(balls.get(), RenderKindLightBall);
    view->renderImage(false, false, false, false, false);
    CopyRenderedPicture(view.get(), picture, CopyThumbnailPixel, ColorRGBA());
    view->freeImage();
    view.reset();
    balls.reset();
    lights.reset();
    // Until here the unique_ptr frees the picture if rendering throws. Now the swatch owns it, and
    // the returned pointer is only a view of it.
    setThumbnail(owned.release());
    return picture;
}
