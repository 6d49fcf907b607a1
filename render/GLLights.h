// The OpenGL lights of one frame: which light numbers were used and how, and
// the placing of one scene light as an OpenGL light.
#pragma once

#include "core/Color.h"
#include "core/Matrix4.h"

class LightX;
struct GLDrawState;

struct GLProjectedSpot {
    int light = 0;
    float halfAngle = 0.0f;
    Matrix4 lightMatrix;
};

struct GLLightTable {
    int used = 0;
    int lit[8] = {0};
    int litCount = 0;
    GLProjectedSpot spots[8];
    int spotCount = 0;

    void reset() { used = litCount = spotCount = 0; }
};

// The process-wide table of the frame being drawn.
GLLightTable& glLightTable();

void placeLight(LightX* light, const GLDrawState* state);
void setupLight(LightX* light, int n, bool projected);
// The exponent of an ordinary OpenGL spot with inner and outer cone angles in degrees.
float spotExponent(double inner, double outer);
