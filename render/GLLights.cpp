/*
 * Turns scene lights into OpenGL lights and records them in one process-wide table. placeLight
 * applies a light's world matrix and calls setupLight, which files the light either in the lit
 * list or among the projected spots. The object passes read the table, so lights must be placed
 * before objects are drawn, and the counters run on until reset() clears them.
 */
#include "render/GLLights.h"

#include <cmath>

#include "materials/LightX.h"
#include "platform/gl/wgl.h"
#include "render/GLDrawState.h"
#include "render/GLTextures.h"

namespace {
GLLightTable gTable;
}

GLLightTable& glLightTable()
{
    return gTable;
}

void placeLight(LightX* light, const GLDrawState* state)
{
    if (!light || !light->isEnabled() || gTable.used >= 8 || light->lightType() == LightAmbient ||
        state->shadingStyle == 0)
        return;
    // OpenGL transforms a light's position and direction by the modelview matrix in force when
    // they are set, so the world matrix must be on the stack while setupLight runs.
    glPushMatrix();
    Matrix4 world = light->worldMatrix();
    glMultMatrixd(&world.m[0][0]);
    setupLight(light, gTable.used, (state->displayFlags & DisplayHighQualityTextures) != 0);
    ++gTable.used;
    glPopMatrix();
}

// Solves cos(mid)^e = 0.9, with mid halfway between the angles: 40 and 50 degrees give -0.105 /
// -0.347, about 0.30. A mid angle above 90 degrees makes the logarithm NaN and answers 0; 128 is
// OpenGL's largest exponent.
float spotExponent(double a, double b)
{
    double e = std::log(0.9) / std::log(std::cos((a + b) / 2.0 * kLightDegToRad));
    if (std::isnan(e))
        return 0.0f;
    if (e < 0.0)
        e = 0.0;
    if (e > 128.0)
        e = 128.0;
    return static_cast<float>(e);
}

void setupLight(LightX* light, int n, bool projected)
{
    GLenum id = GL_LIGHT0 + n;
    int type = light->lightType();
    if (type != LightPoint && type != LightSpot && type != LightDirectional)
        return;
    GLfloat position[4] = {0, 0, 1, type == LightDirectional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    if (type != LightSpot) {
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    } else {
        GLfloat direction[3] = {0, 0, -1};
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        double a = 0, b = 0;
        light->coneAngles(0, &a, &b);
        if (projected) {
            const double pi = 3.141592;
            updateSpotTexture(n, static_cast<float>(a * pi / 180.0), static_cast<float>(b * pi / 180.0));
            // The projected texture shapes the cone, so the light itself stays wide and without
            // falloff.
            glLightf(id, GL_SPOT_CUTOFF, 89.5f);
            glLightf(id, GL_SPOT_EXPONENT, 0.0f);
        } else {
            float e = spotExponent(a, b);
            // Apart from 180, OpenGL accepts cutoffs only up to 90, which is 89 + 1.
            if (b > 89.0)
                b = 89.0;
            glLightf(id, GL_SPOT_CUTOFF, static_cast<float>(b + 1.0));
            glLightf(id, GL_SPOT_EXPONENT, e);
        }
    }
    GLfloat ambient[4] = {0, 0, 0, 0};
    glLightfv(id, GL_AMBIENT, ambient);
    const ColorRGBA* c = light->color();
    float k = static_cast<float>(light->intensity());
    GLfloat colour[4] = {c->r * k, c->g * k, c->b * k, 1.0f};
    glLightfv(id, GL_DIFFUSE, colour);
    glLightfv(id, GL_SPECULAR, colour);
    if (projected && type == LightSpot) {
        // Not enabled now (nor left on from an ordinary pass of an earlier frame).
        glDisable(id);
        if (gTable.spotCount < 8) {
            GLProjectedSpot& s = gTable.spots[gTable.spotCount++];
            s.light = n;
            double a = 0, b = 0;
            light->coneAngles(0, &a, &b);
            s.halfAngle = static_cast<float>(spotTextureHalfAngle(b * 3.141592 / 180.0, kSpotTextureSize));
            // The modelview matrix holds the light's world matrix here, so its inverse takes eye
            // coordinates into the light's own space, as multiPass needs.
            GLdouble mv[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, mv);
            Matrix4 m;
            for (int i = 0; i < 16; ++i)
                m.m[i / 4][i % 4] = mv[i];
            s.lightMatrix = m.inverse();
        }
        return;
    }
    glEnable(id);
    if (gTable.litCount < 8)
        gTable.lit[gTable.litCount++] = n;
}
