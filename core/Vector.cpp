/*
 * Multiplies a 2D vector by its reciprocal length: (3, 4) becomes (0.6, 0.8).
 */
#include "core/Vector.h"

Vector2 NormalizeVector2(const Vector2& v)
{
    double len = v.length();
    if (len != 0.0 && !std::isnan(len)) {
        double k = 1.0 / len;
        return Vector2(v.x * k, v.y * k);
    }
    return v;
}
