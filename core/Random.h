// The program's seeded random generator.
#pragma once

// The next value of the seeded subtractive generator, in [0, 1).
// A seed of 0 continues from the previous value (trunc(previous * 1e6) is the
// new seed); any other seed starts over from that seed, so the same non-zero
// seed always gives the same value.  Callers seed once with their own seed
// (discarding the value) and then call with 0 for each further value.
double RandomFraction(int seed);
