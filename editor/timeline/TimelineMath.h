// Number helpers of the timeline: frame and pixel arithmetic that stays inside
// the int range whatever the stored frames and sizes are.
#pragma once

#include <climits>
#include <cmath>

// The value truncated toward zero, held within the int range; not a number gives 0.
inline int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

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
