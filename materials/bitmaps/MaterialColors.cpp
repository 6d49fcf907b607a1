/*
 * Scales a toolkit colour's channels from 0..65535 to 0..1 and forwards them, fully opaque, to the
 * ColorRGBA overload.
 */
#include "materials/MaterialX.h"
#include "toolkit/qrColor.h"

void MaterialX::setHiddenFillColor(const qrColor& color)
{
    setHiddenFillColor(ColorRGBA(static_cast<float>(color.rawRed() / 65535.0),
                                 static_cast<float>(color.rawGreen() / 65535.0),
                                 static_cast<float>(color.rawBlue() / 65535.0), 1.0f));
}
