// Layers of the composition as texture maps: the scene's "|ExtMap<n>" image
// maps, the pixels of the used ones turned into samplers before a full
// render, the placeholder for maps without pixels and the background media.
#pragma once

#include "platform/hostsdk/hostsdk.h"

class AreaSampler;

extern const char kExtMapPrefix[];  // "|ExtMap"

// The usable row distance of a pixel world: its stride rounded down to 4
// bytes; 0 when the world cannot be read (null, no pixels, zero size, a row
// stride shorter than a row).
long UsableStride(const PF_LayerDef* w);

// Menus only: registers the set layer maps with the scene (and the editor's
// menus when they exist); otherwise also imports the pixels of the used ones.
// Answers the result of the last host call.
PF_Err ImportLayerMaps(PF_InData* in, PF_ParamDef* params[], bool menusOnly, bool unused);
// A summed-area sampler of the world's pixels named name; the shifts are
// fractions of the width and height.  0, or -1 for a world without usable
// pixels (zero size, no data, a row stride shorter than a row).
int LayerWorldToSampler(const PF_LayerDef* world, const char* name, AreaSampler** out, double xShift,
                        double yShift, bool detectAlpha);
// "|ExtMap0" from bitmap 339 as the fallback of host images without pixels.
void InstallLayerMapPlaceholder();
// Drops the fallback again: host images without pixels have none.
void UninstallLayerMapPlaceholder();
// The background-media layer of the parameter at frame f into "|ExtMapBGMedia".
PF_Err ImportBackgroundMedia(PF_InData* in, int paramIndex, int frame);
