/*
 * Folds degrees by remainder, lifting negatives a turn: -450 gives 270.
 */
#include "core/Angles.h"

#include <cmath>

double WrapDegrees(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative plus 360 can round to 360 itself.
    return angle >= 360.0 ? 0.0 : angle;
}
