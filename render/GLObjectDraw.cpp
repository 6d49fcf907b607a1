/*
 * Draws one scene object in as many passes as its materials and the frame's lights ask for.
 * drawObject pushes the world matrix, draws the selection box, sets up shading and vertex arrays,
 * then runs either one ordinary pass or, when the light table holds projected spots, a base pass
 * followed by blended passes. Material callbacks set the OpenGL state for the mesh groups and note
 * in GLPassState whether a reflection or colour-map pass must follow. The blended passes normally
 * use an equal depth test, so they need the same geometry and matrices as the pass that laid down
 * the depth.
 */
#include "render/GLObjectDraw.h"

#include <cstring>

#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "objects/RenderVertexTable.h"
#include "objects/SceneObject.h"
#include "platform/gl/wgl.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "render/GLLights.h"
#include "render/GLTextures.h"
#include "render/VertexArrays.h"
#include "scene/SceneX.h"

namespace {

// Four 32 x 32 masks of rising density: 1/16, 1/8, 1/4 and 1/2 of the pixels. A row takes four
// bytes with the leftmost pixel in the high bit, so row 0, column 12 of the first mask sets bit
// 0x08 of byte 1.
struct Stipples {
    unsigned char patterns[4][128];
    Stipples()
    {
        std::memset(patterns, 0, sizeof(patterns));
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                bool on[4];
                on[0] = r % 4 == 0 && c % 4 == 0;
                on[1] = (r % 4 == 1 && c % 4 == 2) || (r % 4 == 3 && c % 4 == 0);
                on[2] = (r % 4 == 0 && c % 2 == 1) || (r % 4 == 2 && c % 2 == 0);
                on[3] = (r + c) % 2 == 0;
                for (int k = 0; k < 4; ++k)
                    if (on[k])
                        patterns[k][r * 4 + c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
            }
    }
};

// Built on first use and kept for the rest of the program, so the pointers stipplePattern hands
// out stay valid.
const Stipples& stipples()
{
    static Stipples s;
    return s;
}

bool highQuality(const GLDrawState* state)
{
    return (state->displayFlags & DisplayHighQualityTextures) || GLHighQualityTexturesPreference();
}

// Puts a single white texel into texture object 0, so that texturing can stay on without changing
// a modulated colour. One texel is a complete mipmap chain by itself, so a mipmap filter works
// with it too.
void loadWhiteTexel()
{
    static const unsigned char white = 255;
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 1, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, &white);
}

void setColour(GLenum what, float r, float g, float b, float a)
{
    GLfloat c[4] = {r, g, b, a};
    glMaterialfv(GL_FRONT_AND_BACK, what, c);
}

bool isUnlit(MaterialX* m)
{
    return m && (m->style() == MaterialAbsolute || m->style() == MaterialCartoon);
}

// The reflection answer is gathered by the callback while the groups are drawn, so it is known
// only after drawMeshGroups returns.
bool ordinaryPass(RenderVertexTable* table, SceneObject* object, GLPassState& pass)
{
    drawMeshGroups(table, object, true, 0, &pass, ordinaryMaterialCallback);
    return pass.reflection;
}

// Needed because each projected spot has its own texture and texture matrix. The base pass also
// collects pass.reflection and pass.colourMap, which decide what follows.
bool multiPass(RenderVertexTable* table, SceneObject* object, GLPassState& pass)
{
    const GLDrawState* state = pass.state;
    GLLightTable& lights = glLightTable();
    // Base lighting through a white texel.
    for (int i = 0; i < lights.litCount; ++i)
        glEnable(GL_LIGHT0 + lights.lit[i]);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    setTextureFiltering(state);
    loadWhiteTexel();
    drawMeshGroups(table, object, true, 0, &pass, baseMaterialCallback);
    // The ordinary lights are already in the base image; left on, they would be added again with
    // every spot. The next object's base pass turns them back on.
    for (int i = 0; i < lights.litCount; ++i)
        glDisable(GL_LIGHT0 + lights.lit[i]);

    // One additive pass per projected spot.
    GLboolean lighting = glIsEnabled(GL_LIGHTING), blending = glIsEnabled(GL_BLEND);
    GLint depthFunc = GL_LESS, src = GL_ONE, dst = GL_ZERO;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    // The source is added to the framebuffer in proportion to its alpha, and the equal depth test
    // limits this to the surface the base pass left visible.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthFunc(GL_EQUAL);
    // The object's whole position (x, y, z, 1) goes through the texture matrix: with S and T
    // alone, r and q would come from the arrays (0 and 1) and the spot would ignore depth.
    const GLfloat planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int k = 0; k < 4; ++k) {
        glTexGeni(coords[k], GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(coords[k], GL_OBJECT_PLANE, planes[k]);
        glEnable(gens[k]);
    }
    // Read while the object's world matrix is on the stack, so it takes object positions to eye
    // space, where spot.lightMatrix picks them up.
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    setTextureFiltering(state);
    for (int s = lights.spotCount - 1; s >= 0; --s) {
        const GLProjectedSpot& spot = lights.spots[s];
        glEnable(GL_LIGHT0 + spot.light);
        // Builds object to eye to light space, then the spot's frustum, then a shift from -1..1 to
        // 0..1. With a half angle of 45 degrees e is 1, and a point at x = 1, z = -2 in light
        // space projects to 1 / 2 = 0.5 and reads the texture at 0.5 * 0.5 + 0.5 = 0.75.
        double e = std::tan(spot.halfAngle);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslated(0.5, 0.5, 0.5);
        glScaled(0.5, 0.5, 0.5);
        glFrustum(-e, e, -e, e, 1.0, 10000.0);
        glMultMatrixd(&spot.lightMatrix.m[0][0]);
        glMultMatrixd(modelview);
        glMatrixMode(GL_MODELVIEW);
        bindSpotTexture(spot.light);
        // baseMaterialCallback sets colours but binds no texture, so the spot texture stays bound
        // for all groups.
        drawMeshGroups(table, object, true, 0, &pass, baseMaterialCallback);
        glDisable(GL_LIGHT0 + spot.light);
    }
    // Later textures would be looked up through the last spot's projection if the matrix and the
    // coordinate generation were left as they are.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    for (GLenum gen : gens)
        glDisable(gen);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    glDepthFunc(static_cast<GLenum>(depthFunc));
    if (!blending)
        glDisable(GL_BLEND);

    // The colour maps multiply what is there.
    if (pass.colourMap) {
        // The state is read again because the spot passes and their material callbacks may have
        // changed it, lighting above all.
        lighting = glIsEnabled(GL_LIGHTING);
        blending = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        // The result is destination times source: a lit value of 0.8 under a texel of 0.5 becomes
        // 0.4. Groups without a colour map get the white texel here, since wantsWhiteTexture holds
        // while there are spots, and so keep their colour.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        glDepthFunc(GL_EQUAL);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        setTextureFiltering(state);
        drawMeshGroups(table, object, true, 0, &pass, colourMapMaterialCallback);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        if (lighting)
            glEnable(GL_LIGHTING);
        glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
        glDepthFunc(static_cast<GLenum>(depthFunc));
        if (!blending)
            glDisable(GL_BLEND);
    }
    (void)lighting;
    return pass.reflection;
}

// Adds sphere-mapped reflections on top of the finished object. The weight is the alpha set by
// reflectionMaterialCallback: a reflectivity of 0.25 and an opaque texel of 0.8 add 0.2.
void reflectionPass(RenderVertexTable* table, SceneObject* object, GLPassState& pass)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The saved groups cover the enables, blend and depth functions, masks and coordinate
    // generation changed below, so glPopAttrib brings them all back.
    glPushAttrib(GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glDepthFunc(GL_EQUAL);
    // With sorted transparency the depth test is off altogether, and the GL_EQUAL set above has no
    // effect in this pass.
    if (pass.state->sortedTransparency()) {
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // The framebuffer keeps the alpha left by the earlier passes; only the colours receive the
    // reflection.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    setTextureFiltering(pass.state);
    drawMeshGroups(table, object, true, 0, &pass, reflectionMaterialCallback);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// Step 1 of the object drawing: false when the object is not drawn at all.
bool isDrawn(SceneObject* object, const GLDrawState* state)
{
    if (object->cullFrontFaces() && object->cullBackFaces())
        return false;
    // The modes differ in strictness: at opacity 0.5 an object is left out in mode 1 but drawn in
    // mode 0, which does not ask isVisible() here. Other modes draw whatever has not both of its
    // faces culled.
    if (state->outputMode == 1)
        return object->isVisible() && object->opacity() >= 1.0;
    if (state->outputMode == 0)
        return object->opacity() != 0.0;
    return true;
}

// Steps 4a to 4c; answers whether the object is lit, and whether stipple was enabled.
bool beginShading(const GLDrawState* state, SceneObject* object, bool noStipple, bool* stippled)
{
    bool lit = true;
    if (state->shadingStyle == 0) {
        glDisable(GL_LIGHTING);
        lit = false;
    } else {
        glEnable(GL_LIGHTING);
        glShadeModel(state->shadingStyle == 1 ? GL_FLAT : GL_SMOOTH);
    }
    *stippled = false;
    // An opaque object has no pattern, so stippling is switched on only for opacities below 1 and
    // only when the caller has not ruled it out.
    const unsigned char* pattern = noStipple ? nullptr : stipplePattern(object->opacity());
    if (pattern) {
        glEnable(GL_POLYGON_STIPPLE);
        glPolygonStipple(pattern);
        *stippled = true;
    }
    return lit;
}

// Pops the matrix pushed by beginObject, so it must run exactly once after each beginObject that
// answered true.
void endObject(bool stippled)
{
    if (stippled)
        glDisable(GL_POLYGON_STIPPLE);
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_1D);
}

// False when the object is not drawn at all; otherwise pushes its world matrix.
bool beginObject(SceneObject* object, const GLDrawState* state)
{
    if (!isDrawn(object, state))
        return false;
    glPushMatrix();
    Matrix4 world = object->worldMatrix();
    glMultMatrixd(&world.m[0][0]);
    return true;
}

// Draws an enabled object's mesh: sets up the shading and the vertex arrays,
// runs passes(table, lit), turns the arrays off; then ends the object.
template <class Passes>
void drawShadedMesh(SceneObject* object, const GLDrawState* state, bool noStipple, const Vector3& eye,
                    Passes passes)
{
    // A disabled object, or one without a mesh, never reaches passes, yet endObject still runs to
    // balance the matrix stack. In drawObject such an object can still show its selection box, and
    // reflectionOut is then left as the caller set it.
    bool stippled = false;
    if (object->isEnabled()) {
        bool lit = beginShading(state, object, noStipple, &stippled);
        int stamp = 0;
        PolyMesh* mesh = object->mesh(state->outputMode, &stamp);
        if (mesh) {
            RenderVertexTable* table = refreshGLMesh(object, mesh, eye);
            glColor4f(1, 1, 1, 1);
            setInterleavedArrays(table);
            passes(table, lit);
            disableClientArrays();
        }
    }
    endObject(stippled);
}

bool isFirstSelected(SceneObject* object)
{
    SceneX* scene = object->owner();
    return scene && scene->selectionCount() > 0 && scene->selectedItem(0) == object;
}

}  // namespace

// Filter settings belong to the texture bound at the moment of the call, which is why
// bindMaterialTexture calls this after bindMapTexture.
void setTextureFiltering(const GLDrawState* state)
{
    if (highQuality(state)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

const unsigned char* stipplePattern(double opacity)
{
    if (opacity >= 1.0)
        return nullptr;
    if (opacity < 0.25)
        return stipples().patterns[0];
    if (opacity < 0.5)
        return stipples().patterns[1];
    if (opacity < 0.75)
        return stipples().patterns[2];
    return stipples().patterns[3];
}

void drawBoxOutline(const Box3& box)
{
    // Bits 0, 1 and 2 of a corner's number choose the maximum in x, y and z, so corner 5 has
    // maximum x and z and minimum y.
    Vector3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = Vector3((i & 1) ? box.x.max : box.x.min, (i & 2) ? box.y.max : box.y.min,
                       (i & 4) ? box.z.max : box.z.min);
    // The order 0, 1, 3, 2 changes one bit at a time and so walks around the face; 0, 1, 2, 3
    // would cross it diagonally. Corners i and i + 4 differ only in z and give the four joining
    // edges.
    const int loops[2][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& loop : loops) {
        glBegin(GL_LINE_LOOP);
        for (int k : loop)
            glVertex3d(c[k].x, c[k].y, c[k].z);
        glEnd();
    }
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        glVertex3d(c[i].x, c[i].y, c[i].z);
        glVertex3d(c[i + 4].x, c[i + 4].y, c[i + 4].z);
    }
    glEnd();
}

// The caller should initialise *reflectionOut, because it is written only when the object is drawn
// lit. With reflectNow false the reflection is only reported, and drawObjectReflection can add it
// afterwards.
void drawObject(SceneObject* object, const GLDrawState* state, const ColorRGBA* ambient, bool noStipple,
                const Vector3& eye, bool reflectNow, bool* reflectionOut)
{
    if (!beginObject(object, state))
        return;

    ColorRGBA current = state->plainObjectColor;
    bool interface = (state->drawModeFlags & DrawInterface) != 0;
    SceneNode* parent = object->parent();
    // An object counts as marked by its own selection or its parent's. Its own takes precedence,
    // and the first item of the scene's selection has a separate colour.
    if (interface && (object->isSelected() || (parent && parent->isSelected()))) {
        ColorRGBA c = object->isSelected()
                          ? (isFirstSelected(object) ? state->firstSelectionColor : state->selectionColor)
                          : state->groupSelectionColor;
        glDisable(GL_LIGHTING);
        glColor4f(c.r, c.g, c.b, c.a);
        Box3 box;
        object->localBounds(&box, state->outputMode);
        drawBoxOutline(box);
        // Polygon lines use the selection colour at three quarters, so a component of 1.0 becomes
        // 0.75 and the box stands out against them.
        current = ColorRGBA(0.75f * c.r, 0.75f * c.g, 0.75f * c.b, 1.0f);
    }
    glColor3f(current.r, current.g, current.b);

    drawShadedMesh(object, state, noStipple, eye, [&](RenderVertexTable* table, bool lit) {
        if (lit) {
            GLPassState pass;
            pass.state = state;
            pass.ambient = ambient;
            bool reflection = glLightTable().spotCount > 0 ? multiPass(table, object, pass)
                                                           : ordinaryPass(table, object, pass);
            if (reflectNow && reflection)
                reflectionPass(table, object, pass);
            if (reflectionOut)
                *reflectionOut = reflection;
        }
        // The material callbacks leave lighting and texturing as the last group needed them, but
        // the lines below take their plain colour from glColor4f.
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glColor4f(current.r, current.g, current.b, state->transparency ? current.a : 1.0f);
        const unsigned* indices = table->indices.count() ? reinterpret_cast<const unsigned*>(table->indices.data())
                                                         : nullptr;
        int offset = 0, total = table->indices.count();
        // An unlit object is drawn wholly as outlines, a lit one adds only the polygons of kind 1.
        // offset moves past skipped polygons too: with counts 4, 3, 2 and only the second of kind
        // 1, a lit object draws indices 4 to 6. The loop stops at a polygon that would reach
        // beyond the index array.
        for (int g = 0; g < table->polygons.count(); ++g) {
            const RenderPolygon& p = table->polygons.item(g);
            if (p.count < 0 || offset + p.count > total)
                break;
            if (!lit || p.kind == 1)
                glDrawElements(GL_LINE_LOOP, p.count, GL_UNSIGNED_INT, indices + offset);
            offset += p.count;
        }
    });
}

// Sets up matrix, shading and arrays again and runs the reflection pass alone. Without sorted
// transparency the pass tests for equal depth, so the object must already be in the depth buffer.
void drawObjectReflection(SceneObject* object, const GLDrawState* state, const ColorRGBA* ambient, bool noStipple,
                          const Vector3& eye)
{
    if (!beginObject(object, state))
        return;
    drawShadedMesh(object, state, noStipple, eye, [&](RenderVertexTable* table, bool lit) {
        if (lit) {
            GLPassState pass;
            pass.state = state;
            pass.ambient = ambient;
            reflectionPass(table, object, pass);
        }
    });
}

// A cartoon material answers true whatever the display flags say, because its shading itself comes
// from a 1D texture.
bool wantsColourTexture(MaterialX* m, const GLDrawState* state)
{
    if (!m)
        return false;
    if (m->style() == MaterialCartoon)
        return true;
    return m->hasMapFlag(MaterialColorMapFlag) && (state->displayFlags & DisplayColorMaps) && m->colorMap();
}

bool wantsReflection(MaterialX* m, const GLDrawState* state)
{
    return m && m->hasMapFlag(MaterialReflectionMapFlag) && (state->displayFlags & DisplayReflectionMaps) &&
           m->reflectionMap();
}

// Any projected spot makes the answer true for all materials, a null one included, so that groups
// without a map stay textured and neutral in the multiplying pass.
bool wantsWhiteTexture(MaterialX* m, const GLDrawState* state)
{
    return glLightTable().spotCount > 0 || wantsReflection(m, state);
}

// Sets lighting and colours but no texture. A null material gets black ambient, white diffuse and
// no highlight.
void setupMaterial(MaterialX* m, const ColorRGBA* ambient, const GLDrawState* state)
{
    bool transparency = state->transparency != 0;
    if (isUnlit(m)) {
        glDisable(GL_LIGHTING);
        setColour(GL_AMBIENT, 0, 0, 0, 1);
        ColorRGBA d = m->diffuse();
        float a = d.a;
        if (m->style() == MaterialCartoon ||
            ((state->displayFlags & DisplayColorMaps) && m->hasMapFlag(MaterialColorMapFlag))) {
            // With transparency on, colours are multiplied by alpha beforehand: (0.8, 0.4, 0.2) at
            // alpha 0.5 becomes (0.4, 0.2, 0.1, 0.5). Where a texture supplies the colour, all
            // four components are just alpha.
            if (transparency)
                glColor4f(a, a, a, a);
            else
                glColor4f(1, 1, 1, 1);
        } else if (transparency) {
            glColor4f(d.r * a, d.g * a, d.b * a, a);
        } else {
            glColor4f(d.r, d.g, d.b, 1);
        }
        return;
    }
    glEnable(GL_LIGHTING);
    if (m && ambient) {
        // A material without its own ambient colour reflects the scene's ambient light in its
        // diffuse colour.
        ColorRGBA base = m->hasMapFlag(MaterialAmbientFlag) ? m->ambient() : m->diffuse();
        ColorRGBA c = base.modulated(*ambient);
        setColour(GL_AMBIENT, c.r, c.g, c.b, transparency ? static_cast<float>(1.0 - m->transparency()) : 1.0f);
    } else {
        setColour(GL_AMBIENT, 0, 0, 0, 1);
    }
    if (m && m->hasMapFlag(MaterialDiffuseFlag)) {
        ColorRGBA d = m->diffuse();
        if (transparency) {
            // The colour comes from the map, so the diffuse colour carries only the alpha factor
            // and does not tint it.
            if (m->hasMapFlag(MaterialColorMapFlag))
                setColour(GL_DIFFUSE, d.a, d.a, d.a, d.a);
            else
                setColour(GL_DIFFUSE, d.r * d.a, d.g * d.a, d.b * d.a, d.a);
        } else {
            setColour(GL_DIFFUSE, d.r, d.g, d.b, 1);
        }
    } else {
        setColour(GL_DIFFUSE, 1, 1, 1, 1);
    }
    if (m && m->hasMapFlag(MaterialSpecularFlag)) {
        double shininess = 0, level = 0;
        m->specular(&shininess, &level);
        float k = static_cast<float>(level * (transparency ? m->diffuse().a : 1.0));
        setColour(GL_SPECULAR, k, k, k, k);
        // OpenGL rejects a shininess above 128 and would keep the previous material's value.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(shininess > 128.0 ? 128.0 : shininess));
    } else {
        setColour(GL_SPECULAR, 0, 0, 0, 1);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    }
}

// Answers true when a colour texture is in use. Call it after setupMaterial, since it may replace
// the diffuse colour set there.
bool bindMaterialTexture(MaterialX* m, const GLDrawState* state)
{
    if (wantsColourTexture(m, state)) {
        bool cartoon = m->style() == MaterialCartoon;
        // A null map asks bindMapTexture for the shade ramp of the diffuse colour. Outside the
        // editor view nothing is bound here; only the enables, the filter and the colour are set.
        if (state->editorView) {
            if (!cartoon && m->hasMapFlag(MaterialColorMapFlag))
                bindMapTexture(m->colorMap(), m->diffuse(), true);
            else
                bindMapTexture(nullptr, m->diffuse(), true);
        }
        if (cartoon) {
            glEnable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_2D);
        } else {
            glEnable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_1D);
            setTextureFiltering(state);
        }
        // White lets the map appear in its own colours. With transparency on, the alpha factor
        // from setupMaterial has to stay.
        if (!state->transparency)
            setColour(GL_DIFFUSE, 1, 1, 1, 1);
        return true;
    }
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    if (wantsWhiteTexture(m, state)) {
        glEnable(GL_TEXTURE_2D);
        loadWhiteTexel();
    }
    return false;
}

bool ordinaryMaterialCallback(MaterialX* m, void* p)
{
    GLPassState* pass = static_cast<GLPassState*>(p);
    setupMaterial(m, pass->ambient, pass->state);
    bindMaterialTexture(m, pass->state);
    // The flag only ever turns on, so one reflecting group is enough to call for the reflection
    // pass of the whole object.
    pass->reflection = pass->reflection || wantsReflection(m, pass->state);
    return true;
}

// Leaves the bound texture alone, so the same callback serves the base pass with its white texel
// and the spot passes with theirs.
bool baseMaterialCallback(MaterialX* m, void* p)
{
    GLPassState* pass = static_cast<GLPassState*>(p);
    pass->reflection = pass->reflection || wantsReflection(m, pass->state);
    pass->colourMap = pass->colourMap || wantsColourTexture(m, pass->state);
    setupMaterial(m, pass->ambient, pass->state);
    return true;
}

bool colourMapMaterialCallback(MaterialX* m, void* p)
{
    bindMaterialTexture(m, static_cast<GLPassState*>(p)->state);
    return true;
}

bool reflectionMaterialCallback(MaterialX* m, void* p)
{
    GLPassState* pass = static_cast<GLPassState*>(p);
    if (!wantsWhiteTexture(m, pass->state) || !m)
        return false;
    // The alpha becomes the weight of the reflection in the additive blend of reflectionPass.
    glColor4f(1, 1, 1, static_cast<float>(m->reflectivity()));
    if (m->reflectionMap())
        bindMapTexture(m->reflectionMap(), m->diffuse(), false);
    return true;
}

bool setupOnlyMaterialCallback(MaterialX* m, void* p)
{
    GLPassState* pass = static_cast<GLPassState*>(p);
    setupMaterial(m, pass->ambient, pass->state);
    return true;
}

bool drawAllMaterialCallback(MaterialX*, void*)
{
    return true;
}

// A missing material or one without the diffuse flag is drawn black; alpha is 1 even for a
// transparent material.
bool diffuseColourMaterialCallback(MaterialX* m, void*)
{
    if (m && m->hasMapFlag(MaterialDiffuseFlag)) {
        ColorRGBA d = m->diffuse();
        glColor4f(d.r, d.g, d.b, 1);
    } else {
        glColor4f(0, 0, 0, 1);
    }
    return true;
}
