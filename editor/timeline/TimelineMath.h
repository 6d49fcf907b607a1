// Number helpers of the timeline: frame and pixel arithmetic that stays inside
// the int range whatever the stored frames and sizes are.
#pragma once

#include <climits>

#include "toolkit/qrShapes.h"  // TruncToInt: toward zero, held in the int range

// a + b and a - b held within the int range.
inline int AddInts(int a, int b)
{
    const long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : static_cast<int>(s));
}
inline int SubInts(int a, int b)
{
    const long long s = static_cast<long long>(a) - b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : static_cast<int>(s));
}
