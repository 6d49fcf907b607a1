// The main software renderer: render meshes, lights and shadow maps, the
// visibility tiles, and the shading and compositing of every pixel's
// coverage samples into a 4-channel image.
#pragma once

#include <vector>

#include "core/Color.h"
#include "core/Matrix4.h"
#include "materials/MaterialShade.h"
#include "objects/SceneObject.h"

class LightX;
class RasterImage;
class RenderBuffers;
class SceneX;
class ShadowMap;
class VisibilityTile;
struct RenderSettings;

// The per-point shading input with the view it is seen from.
struct ShadingContext : ShadeSample {
    int polygonIndex = 0;
    int fanIndex = 0;
    Matrix4 cameraMatrix;
    unsigned char viewValid = 0;
};

// The shading records of one tile, indexed like the tile's triangles; a
// record without material stands for a triangle that could not be read.
typedef std::vector<ShadeTriangle> TriangleRecords;

// Fills the records of every triangle of the tile.
void BuildTriangleRecords(VisibilityTile* tile, ShadingContext& context, TriangleRecords& records);

// Puts the surface point of a hit (u, v) with the pixel's corner weights into
// the context, as the record's needs ask.
void ComputeSurfacePoint(const ShadeTriangle& record, double u, double v, const double* cornerU,
                         const double* cornerV, ShadeSample& out);

// The first fragment of a shadow pass that shows any alpha: its id (negative
// while there is none) and its own opacity, 0 to 1.
struct ShadowCaster {
    int id = -1;
    double opacity = 0.0;
};

// Shades and composites the samples from index first on (following others)
// of the tile's last pixel query, each fragment over what lies behind it.
// matte is added to; with shadowPass the first sample that shows any alpha
// goes to caster while its id is negative (caster may be null).
ColorRGBA ShadeFragments(VisibilityTile* tile, int first, ShadingContext context, const TriangleRecords& records,
                         int shadingOption, double* matte, int shadowPass, ShadowCaster* caster);

// The shadow map of a directional or spot light, or null (other lights, an
// empty scene, or an abort).
ShadowMap* BuildShadowMap(SceneX* scene, LightX* light, const RenderSettings* settings);

// The memory a render of a width x height image with the settings takes that grows with the
// frame, in bytes: the image (8-bit RGBA), its auxiliary plane of doubles when kept, the working
// copy a softening makes, the visibility tiles and a row of colours.  Anti-aliasing's subpixels
// are made a band of rows of one tile at a time, so they add nothing that grows with the frame;
// what does not grow with it (meshes, textures, shadow maps of the settings' size, the
// triangles filed in the tiles) is not counted.
double SceneImageMemory(const RenderSettings& settings, int width, int height, bool auxiliary);

// Renders the scene with the settings: a new 4-channel image, or null when
// aborted or when the frame has no pixels.  Allocation failures throw (and
// free what the buffers keep).  With buffers, the lights' shadow maps and
// the image's memory are those the buffers keep from the frames before.
RasterImage* RenderSceneImage(SceneX* scene, RenderSettings* settings, bool showProgress, int shadingOption,
                              RenderBuffers* buffers = nullptr);
