// The last vector made unit length and its result: a flat surface gives
// every sample the same normal, bit for bit, which then takes the result
// again without the square root and division.
#pragma once

#include <cstring>

#include "core/Vector.h"

struct UnitVectorMemo {
    Vector3 in, out;
    bool valid = false;

    // NormalizeVector3(v), exactly.
    const Vector3& normalize(const Vector3& v)
    {
        if (!valid || std::memcmp(&v, &in, sizeof v) != 0) {
            in = v;
            out = NormalizeVector3(v);
            valid = true;
        }
        return out;
    }
};
