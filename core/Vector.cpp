#include "core/Vector.h"

Vector3 NormalizeVector3(const Vector3& v, double* outLength)
{
    double len = v.length();
    if (outLength)
        *outLength = len;
    // A length of 0 or one that is not a number gives v unchanged.
    if (len != 0.0 && !std::isnan(len)) {
        double k = 1.0 / len;
        return Vector3(v.x * k, v.y * k, v.z * k);
    }
    return v;
}

Vector2 NormalizeVector2(const Vector2& v)
{
    double len = v.length();
    if (len != 0.0 && !std::isnan(len)) {
        double k = 1.0 / len;
        return Vector2(v.x * k, v.y * k);
    }
    return v;
}
