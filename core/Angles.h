// Angles in degrees.
#pragma once

// The angle brought into [0, 360) by whole turns; 0 for a value that is not finite.
double WrapDegrees(double angle);
