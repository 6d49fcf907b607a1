// The profile view's pictures, RGB with one byte a channel, bottom row first:
// the word labels (HOLES and OUTSIDE written top to bottom, BACK and FRONT
// left to right) and the 13 x 13 material markers (green 1 to 6 for material
// indices 0 to 5, red with a cross for any other).
#pragma once

extern const unsigned char kProfileLabelHoles[10 * 57 * 3];
extern const unsigned char kProfileLabelOutside[10 * 81 * 3];
extern const unsigned char kProfileLabelBack[35 * 9 * 3];
extern const unsigned char kProfileLabelFront[46 * 9 * 3];
extern const unsigned char kProfileMarker0[13 * 13 * 3];
extern const unsigned char kProfileMarker1[13 * 13 * 3];
extern const unsigned char kProfileMarker2[13 * 13 * 3];
extern const unsigned char kProfileMarker3[13 * 13 * 3];
extern const unsigned char kProfileMarker4[13 * 13 * 3];
extern const unsigned char kProfileMarker5[13 * 13 * 3];
extern const unsigned char kProfileMarker6[13 * 13 * 3];
