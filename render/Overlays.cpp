/*
 * Draws helpers over a rendered frame in immediate-mode OpenGL. The grid, group marker, light
 * icons and pivot axes are given in scene units and rely on the caller's projection and camera
 * matrices being in place. The frame mask, guides and offline banner read the current viewport and
 * draw in window pixels through a PixelSpace object, whose destructor puts the matrices and blend
 * function back. drawGuides calls the banner itself, before it looks at its own flags.
 */
#include "render/Overlays.h"

#include <cmath>

#include "materials/LightX.h"
#include "objects/SceneObject.h"
#include "platform/gl/wgl.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"

namespace {

const double kDegree = 3.14159265358979323846 / 180.0;

struct Viewport {
    int x, y, width, height;
};

Viewport currentViewport()
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return Viewport{v[0], v[1], v[2], v[3]};
}

// Window-pixel drawing: lighting off, an orthographic projection of the viewport and an
// identity modelview; undone in reverse order.
struct PixelSpace {
    GLint matrixMode = GL_MODELVIEW;
    GLint src = GL_ONE, dst = GL_ZERO;
    explicit PixelSpace(const Viewport& v)
    {
        // GL_ENABLE_BIT covers the lighting, blending, texturing and depth test switches, but
        // neither the blend function nor the matrix mode, which are therefore read into members.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel, counted with the viewport's own offset: a viewport at x 100 and
        // 800 wide spans 100 to 900.
        glOrtho(v.x, v.x + v.width, v.y, v.y + v.height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~PixelSpace()
    {
        // Each pop acts on the stack of the selected mode, so the caller's matrix mode can go back
        // only after both.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
        glMatrixMode(static_cast<GLenum>(matrixMode));
        glPopAttrib();
    }
};

void line(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINES);
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
    glEnd();
}

void rect(double x0, double y0, double x1, double y1)
{
    glBegin(GL_QUADS);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
}

void outline(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINE_STRIP);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glVertex2d(x0, y0);
    glEnd();
}

void multiplyTranslation(const Vector3& t)
{
    glTranslated(t.x, t.y, t.z);
}

}  // namespace

void drawGroundGrid(const GLDrawState* state)
{
    if (!(state->drawModeFlags & DrawGroundGrid))
        return;
    double h = state->gridHeight, e = state->gridExtent, s = state->gridSpacing;
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_LINES);
    // With a zero or negative spacing, k * s would never pass a positive extent, so only the
    // centre lines are drawn then. Extent 100 and spacing 25 run k from 1 to 4 and give 16 lines.
    if (s > 0.0) {
        for (int k = 1; k * s <= e; ++k) {
            double b = k * s;
            glVertex3d(e, h, b);
            glVertex3d(-e, h, b);
            glVertex3d(e, h, -b);
            glVertex3d(-e, h, -b);
            glVertex3d(b, h, e);
            glVertex3d(b, h, -e);
            glVertex3d(-b, h, e);
            glVertex3d(-b, h, -e);
        }
    }
    glEnd();
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    glVertex3d(e, h, 0);
    glVertex3d(-e, h, 0);
    glVertex3d(0, h, e);
    glVertex3d(0, h, -e);
    glEnd();
}

// The point p is in the space of the world matrix, so any scaling in that matrix also scales the
// cross, whose arms reach 15 units each way.
void drawGroupMarker(const Matrix4& world, const Vector3& p)
{
    glPushMatrix();
    glMultMatrixd(&world.m[0][0]);
    glColor3f(1, 0, 0);
    glBegin(GL_LINES);
    glVertex3d(p.x - 15, p.y, p.z);
    glVertex3d(p.x + 15, p.y, p.z);
    glVertex3d(p.x, p.y - 15, p.z);
    glVertex3d(p.x, p.y + 15, p.z);
    glVertex3d(p.x, p.y, p.z - 15);
    glVertex3d(p.x, p.y, p.z + 15);
    glEnd();
    glPopMatrix();
}

// Keeps an icon readable at both extremes: it turns 0.95 grey when all three channels exceed 0.95,
// and 0.1 grey when all are below 0.1. Anything else passes through unclamped, so (1, 0.5, 0) at
// intensity 2 gives (2, 1, 0).
void lightIconColour(float r, float g, float b, double intensity, float out[3])
{
    float k[3] = {static_cast<float>(r * intensity), static_cast<float>(g * intensity),
                  static_cast<float>(b * intensity)};
    if (k[0] > 0.95f && k[1] > 0.95f && k[2] > 0.95f) {
        out[0] = out[1] = out[2] = 0.95f;
    } else if (k[0] >= 0.1f || k[1] >= 0.1f || k[2] >= 0.1f) {
        out[0] = k[0];
        out[1] = k[1];
        out[2] = k[2];
    } else {
        out[0] = out[1] = out[2] = 0.1f;
    }
}

void drawLightIcons(SceneX* scene, const GLDrawState* state)
{
    if (!(state->drawModeFlags & DrawLightIcons) || !scene)
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    for (int i = 0; i < scene->lightCount(); ++i) {
        LightX* light = dynamic_cast<LightX*>(scene->light(i));
        if (!light || !light->isEnabled())
            continue;
        float c[3];
        const ColorRGBA* colour = light->color();
        lightIconColour(colour->r, colour->g, colour->b, light->intensity(), c);
        glColor3f(c[0], c[1], c[2]);
        int type = light->lightType();
        glPushMatrix();
        if (type == LightDirectional) {
            Matrix4 world = light->worldMatrix();
            glMultMatrixd(&world.m[0][0]);
            // With s at 200 the icon is a ring of radius 20 at z 150, dashes from z 140 to 120,
            // and a shaft from z 150 to -50.
            double s = 200;
            glBegin(GL_LINE_LOOP);
            glVertex3d(0, 0.1 * s, 0.75 * s);
            for (int k = 1; k <= 16; ++k) {
                double t = k * 360.0 / 16 * kDegree;
                glVertex3d(0.1 * s * std::sin(t), 0.1 * s * std::cos(t), 0.75 * s);
            }
            glEnd();
            glBegin(GL_LINES);
            for (int k = 0; k <= 16; ++k) {
                double t = k * 360.0 / 16 * kDegree;
                glVertex3d(0.1 * s * std::sin(t), 0.1 * s * std::cos(t), 0.7 * s);
                glVertex3d(0.1 * s * std::sin(t), 0.1 * s * std::cos(t), 0.6 * s);
            }
            glVertex3d(0, 0, 0.75 * s);
            glVertex3d(0, 0, -0.25 * s);
            glEnd();
        } else if (type == LightSpot) {
            Matrix4 world = light->worldMatrix();
            glMultMatrixd(&world.m[0][0]);
            double s = 100, inner = 0, outer = 0;
            light->coneAngles(1, &inner, &outer);
            // Emits the point at distance r from the apex on the cone round the local -z axis, at
            // angle t about it. The outer angle goes straight into sin and cos, so it is in
            // radians, measured from the axis: 0.524 (30 degrees) and r 100 give radius 50 at z
            // -86.6.
            auto R = [&](double r, double t) {
                glVertex3d(r * std::sin(outer) * std::sin(t), r * std::sin(outer) * std::cos(t),
                           -r * std::cos(outer));
            };
            glBegin(GL_LINES);
            for (int k = 0; k < 8; ++k) {
                double t = k * 45.0 * kDegree;
                glVertex3d(0, 0, 0);
                R(s, t);
                R(1.1 * s, t);
                R(1.2 * s, t);
            }
            glVertex3d(0, 0, 0);
            glVertex3d(0, 0, -3.5 * s);
            glEnd();
            glBegin(GL_LINE_LOOP);
            for (int k = 0; k <= 8; ++k)
                R(s, k * 45.0 * kDegree);
            glEnd();
        } else if (type == LightPoint) {
            // Only the translation is applied, so the light's rotation and scale do not change the
            // icon.
            multiplyTranslation(light->transform().translate());
            double s = 35;
            // Two rings of radius 35, the first in the xy plane and the second in the yz plane,
            // each with dashes from 42 to 49 outside it.
            for (int plane = 0; plane < 2; ++plane) {
                auto P = [&](double r, double t) {
                    if (plane == 0)
                        glVertex3d(r * std::sin(t), r * std::cos(t), 0);
                    else
                        glVertex3d(0, r * std::cos(t), r * std::sin(t));
                };
                glBegin(GL_LINE_LOOP);
                for (int k = 0; k < 32; ++k)
                    P(s, k * 360.0 / 32 * kDegree);
                glEnd();
                glBegin(GL_LINES);
                for (int k = 0; k <= 16; ++k) {
                    double t = k * 360.0 / 16 * kDegree;
                    P(1.2 * s, t);
                    P(1.4 * s, t);
                }
                glEnd();
            }
        }
        glPopMatrix();
    }
    // Lighting, depth testing and depth writes are turned on whatever they were before; alpha
    // test, blending and texturing stay off for the caller.
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void drawPivotAxes(SceneX* scene, const GLDrawState* state)
{
    if (!state->pivotAxes || !scene)
        return;
    // The depth mask and line width are not part of GL_ENABLE_BIT, so they are set by hand at the
    // end.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneNode* object = scene->object(i);
        if (!object || !object->isEnabled())
            continue;
        glPushMatrix();
        // Only the origin is applied, so the axes keep their directions and 40-unit length however
        // the object is turned or scaled.
        multiplyTranslation(object->transform().origin());
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        glVertex3d(-20, 0, 0);
        glVertex3d(20, 0, 0);
        glColor3f(0, 0.75f, 0);
        glVertex3d(0, -20, 0);
        glVertex3d(0, 20, 0);
        glColor3f(0, 0, 1);
        glVertex3d(0, 0, -20);
        glVertex3d(0, 0, 20);
        glEnd();
        glPopMatrix();
    }
    glPointSize(1);
    glLineWidth(1);
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

void drawFrameMask(const GLDrawState* state)
{
    int fw = state->frameExtentWidth, fh = state->frameExtentHeight;
    if (fw == 0 && fh == 0)
        return;
    Viewport v = currentViewport();
    PixelSpace space(v);
    int x = v.x, y = v.y, width = v.width, height = v.height;
    // Side bars are drawn when the frame is narrower than the viewport but at least as high, top
    // and bottom bars in the opposite case. A frame smaller both ways, or at least as large both
    // ways, gets no mask.
    if (fw < width && fh >= height) {
        // A viewport 1000 wide with a frame of 800 gives L = 200 - 99 - 2 = 99, so the edge lines
        // fall at x + 98 and x + 899.
        int L = (width - fw) - ((width - fw) / 2 - 1) - 2;
        glColor4f(0, 0, 0, 1);
        line(x + L - 1, y - 5, x + L - 1, y + height + 5);
        line(x + L + fw, y - 1, x + L + fw, y + height + 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, 0.3f);
        rect(x, y, x + L - 1, y + height + 1);
        rect(x + L + fw, y, x + width + 1, y + height + 1);
    } else if (fw >= width && fh < height) {
        // The same sum for the height: 600 against 400 gives B = 99, with the lines at y + 98 and
        // y + 500.
        int B = (height - fh) - ((height - fh) / 2 - 1) - 2;
        glColor4f(0, 0, 0, 1);
        line(x - 2, y + B - 1, x + width + 5, y + B - 1);
        line(x - 2, y + B + fh + 1, x + width + 1, y + B + fh + 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, 0.3f);
        rect(x, y, x + width, y + B - 1);
        rect(x, y + B + fh + 1, x + width, y + height + 1);
    }
    glDisable(GL_BLEND);
}

void drawGuides(const GLDrawState* state)
{
    // Comes before the flag test so that the banner shows even with every guide off, and before
    // this function's own PixelSpace, so the two do not nest.
    drawOfflineBanner(state);
    if (!(state->actionSafe || state->titleSafe || state->lowerThird || state->upperThird || state->fieldGrid12 ||
          state->inside4x3Of16x9))
        return;
    Viewport v = currentViewport();
    PixelSpace space(v);
    // With blending off the alpha values below do not thin the lines; the guides differ by their
    // shade of grey alone.
    glDisable(GL_BLEND);
    int fw = state->frameExtentWidth, fh = state->frameExtentHeight;
    // L uses the same sum as drawFrameMask, so the guides line up with its side bars. If neither
    // case applies, both offsets stay 0 and the guides start at the viewport's corner.
    int L = 0, B = 0;
    if (fw < v.width && fh >= v.height)
        L = (v.width - fw) - ((v.width - fw) / 2 - 1) - 2;
    else if (fw >= v.width && fh < v.height)
        B = (v.height - fh) / 2 - 1;
    double X0 = v.x + L, Y0 = v.y + B;
    // Takes the fraction off each side: 0.05 of an 800 by 400 frame is 40 and 20 pixels, leaving
    // 720 by 360.
    auto inset = [&](double fraction) {
        outline(X0 + fw * fraction, Y0 + fh * fraction, X0 + fw - fw * fraction, Y0 + fh - fh * fraction);
    };
    if (state->actionSafe) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
        inset(0.05);
    }
    if (state->titleSafe) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
        inset(0.1);
    }
    if (state->lowerThird) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
        line(X0, Y0 + 0.33333333 * fh, X0 + fw + 2, Y0 + 0.33333333 * fh);
    }
    if (state->upperThird) {
        glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
        line(X0, Y0 + 0.66666667 * fh, X0 + fw + 2, Y0 + 0.66666667 * fh);
    }
    if (state->fieldGrid12) {
        for (int i = 1; i <= 11; ++i) {
            if (i == 6)
                glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
            else if (i == 3 || i == 9)
                glColor4f(0.6f, 0.6f, 0.6f, 0.3f);
            else
                glColor4f(0.7f, 0.7f, 0.7f, 0.1f);
            line(X0, Y0 + i * fh / 12.0, X0 + fw + 2, Y0 + i * fh / 12.0);
            line(X0 + i * fw / 12.0, Y0 - 2, X0 + i * fw / 12.0, Y0 + fh + 1);
        }
    }
    if (state->inside4x3Of16x9) {
        // A 4:3 picture fills three quarters of a 16:9 frame's width, so an eighth goes from each
        // side: 1920 loses 240 twice and keeps 1440.
        double e = fw / 8.0;
        glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
        line(X0 + e, Y0 - 1, X0 + e, Y0 + fh + 1);
        line(X0 + fw - e, Y0 - 1, X0 + fw - e, Y0 + fh + 1);
        double dx = (fw - 2 * e) * 0.1, dy = fh * 0.1;
        outline(X0 + e + dx, Y0 + dy, X0 + fw - e - dx, Y0 + fh - dy);
    }
    // The field grid's sixth lines already cross at the centre, so this small cross is drawn only
    // without the grid. Its arms reach a twelfth of the frame each way.
    if (!state->fieldGrid12) {
        glColor4f(0.7f, 0.7f, 0.7f, 0.1f);
        line(X0 + fw / 2.0 - fw / 12.0, Y0 + fh / 2.0, X0 + fw / 2.0 + fw / 12.0, Y0 + fh / 2.0);
        line(X0 + fw / 2.0, Y0 + fh / 2.0 - fh / 12.0, X0 + fw / 2.0, Y0 + fh / 2.0 + fh / 12.0);
    }
}

void drawOfflineBanner(const GLDrawState* state)
{
    if (!GLIsOffline())
        return;
    Viewport v = currentViewport();
    PixelSpace space(v);
    int x = v.x, y = v.y, width = v.width, height = v.height;
    int fw = state->frameExtentWidth, fh = state->frameExtentHeight;
    int w = 0, h = 0;
    unsigned texture = GLBannerTexture(&w, &h);
    glBindTexture(GL_TEXTURE_2D, texture);
    double left, right, bottom, top;
    if (fw >= width || fh < height) {
        // A viewport 600 high with a frame of 400 gives m = 100, so the banner runs from y + 100
        // to y + 502 over the full width.
        int m = (height - fh) / 2;
        left = x;
        right = x + width;
        bottom = y + m;
        top = y + height - m + 2;
    } else {
        int n = (width - fw) / 2;
        left = x + n;
        right = x + width - n + 2;
        bottom = y;
        top = y + height;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 0, 0, 0.1f);
    const double band = 27;
    rect(left, bottom, right, bottom + band);
    rect(left, top - band, right, top);
    // The side strips stop at the inner edges of the horizontal ones; an overlap would blend the
    // red twice in the corners.
    rect(left, bottom + band, left + band, top - band);
    rect(right - band, bottom + band, right, top - band);
    if (texture && w > 0 && h > 0) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        // Adds the texture, scaled by its alpha, to what is beneath, so black texels change
        // nothing.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        int cx = static_cast<int>(x + (width - x) / 2);
        // The quads are centred in the bottom and top bands; 13.5 is half of the band's 27 pixels.
        for (double cy : {bottom + 13.5, top - 13.0}) {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2d(cx - w / 2.0, cy + h / 2.0);
            glTexCoord2f(1, 0);
            glVertex2d(cx + w / 2.0, cy + h / 2.0);
            glTexCoord2f(1, 1);
            glVertex2d(cx + w / 2.0, cy - h / 2.0);
            glTexCoord2f(0, 1);
            glVertex2d(cx - w / 2.0, cy - h / 2.0);
            glEnd();
        }
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
