// The four thumbnail renders and the render view's hook for them.
#include "document/ThumbnailRenders.h"

#include <new>

#include "core/errors.h"
#include "document/ThumbnailBackgrounds.h"
#include "images/RasterImage.h"
#include "materials/MaterialX.h"
#include "render/DimenRenderView.h"
#include "render/RenderSettings.h"
#include "render/SceneRenderer.h"
#include "scene/SceneX.h"

namespace {

// Turns a preview scene into a small picture through one shared path: fixed settings, a software
// render, an optional composite over a built-in background, then a vertical flip. The four
// operations differ in size, shading, alpha handling and background, and the ball also adjusts its
// scene by material style first or answers a bitmap without rendering. The backgrounds must have
// been made beforehand, as a kind that needs one answers null without it.
const int kMatteBallBitmap = 1150;
const int kShadowCatcherBallBitmap = 1151;

// The settings every thumbnail starts from: the size, its viewport, four
// channels of 8 bits, 3 x 3 samples, the default flag, no blur, no shadows.
RenderSettings ThumbnailSettings(int width, int height, bool unpremultiply)
{
    RenderSettings settings;
    settings.width = width;
    settings.height = height;
    settings.windowLeft = 0;
    // The window bounds are inclusive: a width of 50 gives columns 0 to 49.
    settings.windowRight = width - 1;
    settings.windowBottom = 0;
    settings.windowTop = height - 1;
    settings.channels = 4;
    settings.bitsPerChannel = 8;
    settings.samplesPerAxis = 3;
    settings.setFlag(RenderFlagDefault, true);
    settings.setFlag(RenderFlagShadows, false);
    settings.softenMode = 0;
    settings.unpremultiply = unpremultiply ? 1 : 0;
    return settings;
}

// Renders, composites over the background (when given) and flips; null
// after any failure, with the image deleted.
RasterImage* Render(SceneX* scene, int width, int height, bool unpremultiply, int shading, RasterImage* background,
                    bool needsBackground)
{
    // A missing background is noticed before the costly render. The style sample passes null and
    // false, so it goes on and keeps its alpha.
    if (!scene || (needsBackground && !background))
        return nullptr;
    RenderSettings settings = ThumbnailSettings(width, height, unpremultiply);
    RasterImage* image = RenderSceneImage(scene, &settings, false, shading);
    if (!image)
        return nullptr;
    // The composite comes before the flip because the background tables hold the bottom row first,
    // as the render does; flipped earlier, the image would lie upside down against its background.
    // The first failure skips the other step.
    if ((background && image->compositeOver(background) != 0) || image->flipVertical() != 0) {
        delete image;
        return nullptr;
    }
    return image;
}

RasterImage* SkinPicture(int resource)
{
    RasterImage* image = new (std::nothrow) RasterImage(resource);
    if (!image)
        ThrowOutOfMemory();
    // A width of zero or less is taken to mean that the bitmap gave no picture, and the caller
    // gets null instead of an empty image.
    if (image->getWidth() <= 0) {
        delete image;
        return nullptr;
    }
    return image;
}

}  // namespace

RasterImage* RenderBallThumbnail(SceneX* scene)
{
    if (!scene)
        return nullptr;
    MaterialX* material = static_cast<MaterialX*>(scene->findMaterial("ballMtl"));
    if (material) {
        switch (material->style()) {
        case MaterialMatte: return SkinPicture(kMatteBallBitmap);
        case MaterialShadowCatcher: return SkinPicture(kShadowCatcherBallBitmap);
        default: break;
        }
        // Index 2 is the third light, so at least three must exist. The flag is written for every
        // rendered style, not just for cartoon, so a scene last drawn as cartoon gets its light
        // back.
        if (scene->lightCount() > 2)
            scene->light(2)->setFlags(material->style() == MaterialCartoon, kNodeDisabled);
        if (material->style() == MaterialWireframe || material->style() == MaterialHiddenLine)
            material->setLineWidth(1.0);
        material->setThickenSilhouette(false);
    }
    return Render(scene, 50, 50, false, 1, BallBackground(), true);
}

RasterImage* RenderLightThumbnail(SceneX* scene)
{
    return Render(scene, 50, 50, true, 0, LightBackground(), true);
}

RasterImage* RenderDirectionThumbnail(SceneX* scene)
{
    return Render(scene, 45, 45, false, 0, DirectionBackground(), true);
}

RasterImage* RenderStyleThumbnail(SceneX* scene)
{
    return Render(scene, 69, 78, false, 1, nullptr, false);
}

RasterImage* RenderThumbnailOfKind(int kind, SceneX* scene)
{
    switch (kind) {
    case RenderKindBall: return RenderBallThumbnail(scene);
    case RenderKindLightBall: return RenderLightThumbnail(scene);
    case RenderKindDirection: return RenderDirectionThumbnail(scene);
    case RenderKindObjectStyle: return RenderStyleThumbnail(scene);
    default: return nullptr;
    }
}

void InstallThumbnailRenderer()
{
    SetThumbnailRenderer(RenderThumbnailOfKind);
}
