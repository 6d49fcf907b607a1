// DXF 3DFACE files: the colour palette and the layer names of the writer.
#pragma once

#include <string>

#include "core/Color.h"

// The colour index (1 to 256) whose palette colour is nearest to the
// colour's red, green and blue (smallest sum of squared differences; the
// first of equally near entries wins).
int NearestDxfColor(const ColorRGBA& colour);

// The palette colour of index 1 to 256 with alpha 1: 0; -1 (colour
// unchanged) for other indices.
int DxfColorToRGBA(int index, ColorRGBA& colour);

// Replaces every blank, '!', '.', '\', '/', '(', ')' and ',' by '_'.
void SanitizeDxfName(std::string& name);
