/*
 * Draws one frame into the current OpenGL context, with drawScene as the way in. It needs a camera
 * first, then has clearFrame empty the buffers and setupCamera load the projection and view
 * matrices, which ends by calling drawBackground. Lights are placed before objects because the
 * objects are shaded with them, and markers, icons and axes follow. Settings come from
 * GLDrawState, which also carries the cached checkerboard texture from frame to frame. Much of the
 * work is GL state that later steps inherit, so the order of the calls matters.
 */
#include "render/FrameDriver.h"

#include <cstdio>
#include <vector>

#include "core/BusyCursor.h"
#include "images/ImageCache.h"
#include "materials/Camera.h"
#include "materials/ImageMap.h"
#include "materials/LightX.h"
#include "objects/SceneObject.h"
#include "platform/gl/wgl.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "render/GLLights.h"
#include "render/GLObjectDraw.h"
#include "render/GLTextures.h"
#include "render/Overlays.h"
#include "scene/SceneX.h"

namespace {

int gCheckerBuilds = 0;

// Without a scene manager view there is no background media, so callers need no null test of their
// own.
bool viewUsesBackgroundMedia()
{
    DimenRenderView* view = GLSceneManagerView();
    return view && view->useBackgroundMedia();
}

// Makes the texture as a tightly packed RGB image and leaves it bound for the quad drawn next.
// Both sizes must be at least 1, which drawBackground checks before calling.
void buildCheckerboard(GLDrawState* state, int tw, int th)
{
    // The old name is deleted first, since the slot is about to be overwritten and would be the
    // last record of it.
    if (state->backgroundTexture) {
        GLuint old = state->backgroundTexture;
        deleteTexture(1, &old);
        state->backgroundTexture = 0;
    }
    GLuint name = 0;
    genTexture(1, &name);
    state->backgroundTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    const ColorRGBA& c = state->backgroundColor;
    // The luminance decides how the two shades are made. The default background of 0.9 gives light
    // squares of 229 and dark ones of 189, 40 steps lower.
    double luminance = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    unsigned char light[3], dark[3];
    if (luminance >= 0.15) {
        const float channels[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            float v = channels[k] * 255.0f;
            // Clamped before the cast because colour channels may lie outside 0 to 1, and an
            // out-of-range value would not fit a byte.
            int b = v < 0.0f ? 0 : (v > 255.0f ? 255 : static_cast<int>(v));
            light[k] = static_cast<unsigned char>(b);
            dark[k] = static_cast<unsigned char>(b < 40 ? 0 : b - 40);
        }
    } else {
        // Near black there is no room to go 40 lower: a black background would give two equal
        // shades. Fixed greys of 40 and 0 keep the squares visible.
        light[0] = light[1] = light[2] = 40;
        dark[0] = dark[1] = dark[2] = 0;
    }
    std::vector<unsigned char> image(static_cast<size_t>(tw) * th * 3);
    for (int r = 0; r < th; ++r)
        for (int col = 0; col < tw; ++col) {
            // Squares are 8 texels wide and high. Column 3, row 3 gives 0 and 0, so light; column
            // 8, row 3 gives 1 and 0, so dark.
            bool isLight = ((col / 8) % 2) == ((r / 8) % 2);
            const unsigned char* p = isLight ? light : dark;
            unsigned char* d = &image[(static_cast<size_t>(r) * tw + col) * 3];
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    // Rows follow each other without padding. With OpenGL's default alignment of 4, a row of 5
    // texels (15 bytes) would be read as 16 and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    buildMipmaps(GL_TEXTURE_2D, GL_RGB, tw, th, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    // Size and colour are kept as the key that drawBackground compares to decide whether this
    // texture still fits.
    state->checkerWidth = tw;
    state->checkerHeight = th;
    state->checkerColor = c;
    ++gCheckerBuilds;
}

}  // namespace

int checkerboardBuildCount()
{
    return gCheckerBuilds;
}

// The mode counts only in the editor view: 1 and 2 clear to the background colour, 3 to black, and
// other values keep the clear colour already set. Outside the editor view the frame is cleared to
// transparent black.
void clearFrame(int mode, GLDrawState* state, std::uint32_t* depthOut)
{
    if (state->editorView) {
        if (mode == 1 || mode == 2) {
            const ColorRGBA& c = state->backgroundColor;
            glClearColor(c.r, c.g, c.b, 0.0f);
        } else if (mode == 3) {
            glClearColor(0, 0, 0, 0);
        }
        glDepthRange(0.0, 1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Read straight after the clear, so the caller learns the depth value that stands for an
        // empty pixel in this buffer.
        if (depthOut) {
            GLuint depth = 0;
            glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
            *depthOut = depth;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Scene depths are squeezed into the first tenth of the range, while cleared pixels stay
        // at 1.0.
        glDepthRange(0.0, 0.1);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    GLfloat ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// A frameAspect of zero takes the projection from the window aspect, a positive one from the frame
// aspect. The shifts are fractions of the draw size, not pixels.
int setupCamera(Camera* camera, GLDrawState* state, float frameAspect, double shiftX, double shiftY,
                float windowAspect, double scale)
{
    glMatrixMode(GL_PROJECTION);
    double pixelAspect = state->drawPixelAspect;
    double left = 0, right = 0, bottom = 0, top = 0;
    Matrix4 P = Matrix4::identity();
    if (frameAspect == 0.0f)
        P = camera->viewProjection(pixelAspect, shiftX, shiftY, windowAspect, &left, &right, &bottom, &top);
    else if (frameAspect > 0.0f)
        P = camera->frameProjection(pixelAspect, frameAspect, shiftX, shiftY, &left, &right, &bottom, &top);
    // An orthographic camera uses the returned matrix as it is; otherwise only the four extents
    // are used and glFrustum builds the matrix from them and the clip distances.
    if (camera->projection() == CameraOrthographic) {
        glLoadMatrixd(&P.m[0][0]);
    } else {
        glLoadIdentity();
        glFrustum(left, right, bottom, top, camera->nearClip(), camera->farClip());
    }
    Matrix4 V = camera->worldMatrix();
    // The projection is already loaded here, so the model-view matrix is reset to identity to keep
    // an earlier frame's view from staying in force.
    if (V.invert() != 0) {
        std::printf("BAD Camera INVERT!\n");
        std::fflush(stdout);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return -1;
    }
    // OpenGL reads the array column by column, so these three are the leading terms of the bottom
    // row. Zero keeps the view affine, without any perspective of its own.
    V.m[0][3] = V.m[1][3] = V.m[2][3] = 0.0;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLoadMatrixd(&V.m[0][0]);
    drawBackground(camera->owner(), state, windowAspect, scale);
    return 0;
}

void drawBackground(SceneX* scene, GLDrawState* state, float windowAspect, double)
{
    if (!(state->drawModeFlags & DrawInterface))
        return;
    // Switching the checkers off frees their texture here, ahead of the early returns below.
    if (!state->alphaCheckers && state->backgroundTexture) {
        GLuint name = state->backgroundTexture;
        deleteTexture(1, &name);
        state->backgroundTexture = 0;
    }
    bool media = viewUsesBackgroundMedia();
    if (!state->alphaCheckers && !media)
        return;
    ImageMap* map = GLBackgroundImageMap();
    // Media with an image map wins even when checkers are on. Checkers fill in when media or map
    // is missing, and with checkers off and no map nothing is drawn.
    if ((map && media) || !state->alphaCheckers) {
        if (!map)
            return;
        map->setPremultiply(true);
        if (map->fileName() && !FindOrLoadCachedImage(map->fileName()->cStr(), map, currentPreviewTime, false))
            return;
        bindMapTexture(map, ColorRGBA(0, 0, 0, 1), false);
    } else {
        GLint v[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, v);
        int width = v[2], height = v[3];
        int fw = state->frameExtentWidth, fh = state->frameExtentHeight;
        int left = 0, right = 0, bottom = 0, top = 0;
        // Bars are worked out only when the frame is narrower or lower than the viewport, not
        // both. For a viewport 800 wide at the origin and a frame 600 wide, left and right are 99
        // each and the texture is 602 wide, one pixel over on either side.
        if (fw < width && fh >= height) {
            left = (width - fw) / 2 - 1;
            right = width - fw - left - 2;
        } else if (fw >= width && fh < height) {
            bottom = (height - fh) / 2 - 1;
            top = height - fh - bottom - 2;
        }
        int tw = width - v[0] - left - right, th = height - v[1] - top - bottom;
        if (tw < 1 || th < 1)
            return;
        if (!state->backgroundTexture || tw != state->checkerWidth || th != state->checkerHeight ||
            state->backgroundColor.differs(state->checkerColor))
            buildCheckerboard(state, tw, th);
        else
            glBindTexture(GL_TEXTURE_2D, state->backgroundTexture);
    }
    if (windowAspect <= 0.0f)
        return;
    Camera* camera = scene && scene->cameraCount() > 0 ? dynamic_cast<Camera*>(scene->camera(0)) : nullptr;
    if (!camera || camera->lens() == 0.0)
        return;
    // The quad sits just inside the far plane so that it is not clipped. Its half width follows
    // from similar triangles: aperture 36, lens 50 and far clip 1000 give 18 * 990 / 50 = 356.4,
    // and a window aspect of 1.5 makes the half height 237.6.
    double d = camera->farClip() * 0.99f;
    double hw = camera->aperture() * 0.5 * d / camera->lens();
    double hh = hw / windowAspect;
    // The view matrix is already loaded, so the camera-space corners must be turned into world
    // positions first.
    Matrix4 world = camera->worldMatrix();
    const Vector3 corners[4] = {Vector3(-hw, -hh, -d), Vector3(hw, -hh, -d), Vector3(hw, hh, -d),
                                Vector3(-hw, hh, -d)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    setTextureFiltering(state);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        Vector3 p = world.transformPoint(corners[k]);
        glTexCoord2f(uv[k][0], uv[k][1]);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

namespace {

// Steps the busy cursor and polls for abort; true when aborted.
bool stepAndPoll(BusyCursor* busy)
{
    // Without a cursor the abort state is not polled either, so such a draw runs to its end.
    if (!busy)
        return false;
    busy->step(1);
    return PollAbort() != 0;
}

// Takes the eye from the current scene's first camera, not from the scene handed to drawScene, and
// falls back to the origin.
Vector3 sortedEyePoint()
{
    SceneX* current = GLCurrentScene();
    if (current && current->cameraCount() > 0 && current->camera(0))
        return current->camera(0)->worldMatrix().translation();
    return Vector3(0, 0, 0);
}

// Looks at the group and its direct children only; a selected node deeper down does not count.
bool groupHasSelection(Group* group)
{
    if (group->isSelected())
        return true;
    for (int i = 0; i < group->childCount(); ++i) {
        SceneNode* child = group->child(i);
        if (child && child->isSelected())
            return true;
    }
    return false;
}

}  // namespace

// With setUpCamera false the clear, the matrices and the background are all skipped and depthOut
// is left untouched, so the caller must have prepared the context.
int drawScene(SceneX* scene, GLDrawState* state, BusyCursor* busy, std::uint32_t* depthOut, double scale,
              bool setUpCamera)
{
    if (!scene || scene->cameraCount() < 1)
        return -1;
    Camera* camera = dynamic_cast<Camera*>(scene->camera(0));
    if (!camera)
        return -1;
    if (setUpCamera) {
        clearFrame(1, state, depthOut);
        // Turns the pass offset from pixels into a fraction of the frame: 0.5 on a width of 300 is
        // about 0.0017. An empty size gives no shift instead of a division by zero.
        double shiftX = state->drawSize.x != 0.0 ? state->passOffset.x / state->drawSize.x : 0.0;
        double shiftY = state->drawSize.y != 0.0 ? state->passOffset.y / state->drawSize.y : 0.0;
        float windowAspect = state->drawSize.y != 0.0
                                 ? static_cast<float>(state->drawSize.x) / static_cast<float>(state->drawSize.y)
                                 : 0.0f;
        if (setupCamera(camera, state, state->frameAspect, shiftX, shiftY, windowAspect, scale) != 0)
            return -1;
    }
    glEnable(GL_NORMALIZE);
    drawGroundGrid(state);
    glDisable(GL_LIGHTING);

    GLLightTable& lights = glLightTable();
    lights.reset();
    ColorRGBA ambientSum(0, 0, 0, 0);
    bool hasAmbient = false;
    for (int i = 0; i < scene->lightCount(); ++i) {
        LightX* light = dynamic_cast<LightX*>(scene->light(i));
        if (!light)
            continue;
        // Enabled ambient lights are added into one colour that is handed to each object; a
        // disabled one adds nothing.
        if (light->isEnabled() && light->lightType() == LightAmbient) {
            ambientSum += light->color()->scaled(light->intensity());
            hasAmbient = true;
        }
        placeLight(light, state);
    }
    // Turns off the remaining ones of OpenGL's eight guaranteed lights, so that lights of an
    // earlier frame do not shine on.
    for (int n = lights.used; n <= 7; ++n)
        glDisable(GL_LIGHT0 + n);
    const ColorRGBA* ambient = hasAmbient ? &ambientSum : nullptr;

    if (state->drawObjects) {
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        bool sorted = state->sortedTransparency();
        Vector3 eye = sorted ? sortedEyePoint() : Vector3(0, 0, 0);
        // First sorted pass: only fragments with an alpha of exactly 1 get through, and they fill
        // the depth buffer that the translucent pass is tested against.
        if (sorted) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_EQUAL, 1.0f);
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
        }
        for (int i = 0; i < scene->objectCount(); ++i) {
            SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
            if (stepAndPoll(busy))
                return -2;
            if (object)
                drawObject(object, state, ambient, sorted, eye, !sorted, nullptr);
        }
        // Second pass: the fragments the first one rejected. Depth is tested but not written, so
        // opaque surfaces hide translucent ones while these do not cut each other out. The blend
        // expects premultiplied colour: 0.25 at alpha 0.25 over white gives 0.25 + 0.75 = 1.
        if (sorted) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_LESS, 1.0f);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glEnable(GL_DEPTH_TEST);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
            // One mark per object index, set when drawObject reports a reflection, so that the
            // third pass visits just those objects.
            std::vector<char> marks(static_cast<size_t>(scene->objectCount()), 0);
            for (int i = 0; i < scene->objectCount(); ++i) {
                SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
                if (stepAndPoll(busy))
                    return -2;
                bool reflection = false;
                if (object)
                    drawObject(object, state, ambient, true, eye, false, &reflection);
                marks[i] = reflection ? 1 : 0;
            }
            // Undoes the translucent pass's state before the reflections and the interface
            // elements, which would otherwise be alpha tested and leave no depth.
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
            eye = sortedEyePoint();
            for (int i = 0; i < scene->objectCount() && i < static_cast<int>(marks.size()); ++i) {
                if (!marks[i])
                    continue;
                if (stepAndPoll(busy))
                    return -2;
                SceneObject* object = dynamic_cast<SceneObject*>(scene->object(i));
                if (object)
                    drawObjectReflection(object, state, ambient, true, eye);
            }
        }
    }

    if (state->drawModeFlags & DrawInterface) {
        for (int i = 0; i < scene->groupCount(); ++i) {
            Group* group = scene->group(i);
            if (group && groupHasSelection(group))
                drawGroupMarker(group->worldMatrix(), group->transform().origin());
        }
    }
    drawLightIcons(scene, state);
    drawPivotAxes(scene, state);
    if (state->drawObjects)
        releaseFrameTextures(state);
    return 0;
}
