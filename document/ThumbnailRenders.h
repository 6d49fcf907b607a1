// The swatch thumbnails: a ball in a material, a ball lit by a light swatch,
// a light's direction arrow and an object-style sample, each rendered in
// software from its preview scene at a fixed size and, for the first three,
// composited over its built-in background (ThumbnailBackgrounds.h).
//
// | kind | operation                | size    | shading | background | un-premultiply |
// | 1    | RenderBallThumbnail      | 50 x 50 | 1       | ball       | off            |
// | 2    | RenderLightThumbnail     | 50 x 50 | 0       | light      | on             |
// | 4    | RenderDirectionThumbnail | 45 x 45 | 0       | direction  | off            |
// | 5    | RenderStyleThumbnail     | 69 x 78 | 1       | none       | off            |
//
// Each answers a new image that the caller owns, or null when the render,
// the composite or the flip fails.
#pragma once

class RasterImage;
class SceneX;

// The material "ballMtl" decides: MATTE answers the picture of skin bitmap
// 1150 and SHADOW_CATCHER that of 1151, without rendering; CARTOON turns the
// scene's third light ("Light 2") off, every other style turns it on again;
// WIREFRAME and HIDDENLINE draw lines 1.0 wide; thicken-silhouette is cleared.
RasterImage* RenderBallThumbnail(SceneX* scene);
RasterImage* RenderLightThumbnail(SceneX* scene);
RasterImage* RenderDirectionThumbnail(SceneX* scene);
// Keeps its alpha: no background.
RasterImage* RenderStyleThumbnail(SceneX* scene);

// The render view's thumbnail hook: the operation of the kind (null for others).
RasterImage* RenderThumbnailOfKind(int kind, SceneX* scene);
// Installs RenderThumbnailOfKind into the render view.
void InstallThumbnailRenderer();
