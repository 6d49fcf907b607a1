// Internal: visits each pair of overlapping intervals once, through the
// interval sweep of the 2D toolkit.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Planar2.h"

// The interval of a coordinate widened by a tolerance; a coordinate that is
// not a number gets the empty interval and so takes no part.
inline Interval ToleranceInterval(double x, double tolerance)
{
    Interval span(x - tolerance, x + tolerance);
    if (!(span.min <= span.max))
        span = Interval();
    return span;
}

template <class Visit>
void ForEachOverlappingPair(const qrqrArray<Interval>& intervals, Visit visit)
{
    IntervalSweep sweep(intervals);
    int a = 0, b = 0;
    while (sweep.nextPair(&a, &b))
        visit(a, b);
}
