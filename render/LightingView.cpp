/*
 * Keeps four display lists per OpenGL context and draws a small preview of the scene's lights with
 * them. buildIconLists must have run in a context before the drawing calls find any lists there;
 * without it the lights are still set up, but the icons and the sphere are left out. A frame walks
 * the scene's lights twice, first to fill the OpenGL light slots and then to draw the icons, and
 * ends with the sphere. Both passes rely on the slot count in the table from glLightTable.
 */
#include "render/LightingView.h"

#include <map>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "materials/MaterialX.h"
#include "objects/SceneObject.h"
#include "objects/mesh/MeshBuilder.h"
#include "render/FrameDriver.h"
#include "render/GLDrawState.h"
#include "render/GLEditorHooks.h"
#include "render/GLLights.h"
#include "render/GLTextures.h"
#include "scene/SceneX.h"

namespace {

std::map<HGLRC, GLIconLists>& listTable()
{
    static std::map<HGLRC, GLIconLists> table;
    return table;
}

void axisSegment(int axis, float from, float to, float r, float g, float b)
{
    float a[3] = {0, 0, 0}, c[3] = {0, 0, 0};
    a[axis] = from;
    c[axis] = to;
    glColor3f(r, g, b);
    glVertex3fv(a);
    glVertex3fv(c);
}

// The faces of the library object as fans from each polygon's first point, every point
// visited extending the box.  A missing object leaves the list empty.
void compileObjectFaces(GLuint list, const char* name, Box3* box)
{
    glNewList(list, GL_COMPILE);
    SceneObject* object = dynamic_cast<SceneObject*>(GLLibraryObject(name));
    int stamp = 0;
    PolyMesh* mesh = object ? object->mesh(0, &stamp) : nullptr;
    for (int i = 0; mesh && i < mesh->polygonCount(); ++i) {
        int kind = 0, part = 0, n = 0, nUV = 0, nNormals = 0, group = 0;
        const int *vertices = nullptr, *uvs = nullptr, *normals = nullptr;
        mesh->getPolygonRefs(i, &kind, &part, &n, &vertices, &nUV, &uvs, &nNormals, &normals, &group);
        if (kind != 0 || n < 1 || !vertices)
            continue;
        // Corner normals are used only when there is at least one per corner; otherwise a single
        // polygon normal serves the whole face.
        bool cornerNormals = normals && nNormals >= n;
        Vector3 faceNormal;
        if (!cornerNormals)
            faceNormal = mesh->polygonNormal(i);
        auto corner = [&](int k) {
            if (cornerNormals) {
                const Vector3& nv = mesh->normal(normals[k]);
                glNormal3d(nv.x, nv.y, nv.z);
            }
            const Vector3& p = mesh->point(vertices[k]);
            box->extendByPoint(p);
            glVertex3d(p.x, p.y, p.z);
        };
        // A quad gives the corner triples 0-0-1, 0-1-2 and 0-2-3; the first has no area, so two
        // triangles cover the face.
        for (int k = 1; k < n; ++k) {
            glBegin(GL_POLYGON);
            if (!cornerNormals)
                glNormal3d(faceNormal.x, faceNormal.y, faceNormal.z);
            corner(0);
            corner(k - 1);
            corner(k);
            glEnd();
        }
    }
    glEndList();
}

void compileBox(GLuint list, const Box3& box)
{
    glNewList(list, GL_COMPILE);
    if (box.x.min <= box.x.max) {
        Vector3 centre = box.center();
        Vector3 corners[8];
        box.corners(corners);
        // Moves each corner out from the centre by half its distance again, so the box stands
        // clear of the icon: a corner 2 units away ends up 3 away.
        for (Vector3& c : corners)
            c = centre + (c - centre) * 1.5;
        // Each loop changes one index bit per step, so it traces a face only while Box3::corners
        // numbers its points with one bit per axis.
        const int loops[2][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}};
        for (const auto& loop : loops) {
            glBegin(GL_LINE_LOOP);
            for (int k : loop)
                glVertex3d(corners[k].x, corners[k].y, corners[k].z);
            glEnd();
        }
        glBegin(GL_LINES);
        for (int i = 0; i < 4; ++i) {
            glVertex3d(corners[i].x, corners[i].y, corners[i].z);
            glVertex3d(corners[i + 4].x, corners[i + 4].y, corners[i + 4].z);
        }
        glEnd();
    }
    glEndList();
}

}  // namespace

void buildIconLists()
{
    HGLRC context = wglGetCurrentContext();
    if (!context)
        return;
    GLIconLists& lists = listTable()[context];
    // The four names come from one glGenLists(4) call and are consecutive, so deleting four from
    // axes removes the whole set.
    if (lists.axes)
        glDeleteLists(lists.axes, 4);
    GLuint base = glGenLists(4);
    // The old names have just been deleted, so the entry is zeroed to keep them from being called
    // again.
    if (!base) {
        lists = GLIconLists();
        return;
    }
    lists.axes = base;
    lists.lightIcon = base + 1;
    lists.lightIconBox = base + 2;
    lists.sphere = base + 3;

    glNewList(lists.axes, GL_COMPILE);
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        axisSegment(axis, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f);
        axisSegment(axis, 1.0f, 10.0f, 0.5f, 0.5f, 0.0f);
        axisSegment(axis, 10.0f, 50.0f, 0.25f, 0.25f, 0.0f);
    }
    glEnd();
    glEndList();

    // The box is filled while the icon's faces are compiled, so compileBox has to come second.
    Box3 iconBox;
    compileObjectFaces(lists.lightIcon, "lightIcon", &iconBox);
    compileBox(lists.lightIconBox, iconBox);
    Box3 sphereBox;
    compileObjectFaces(lists.sphere, "sphere", &sphereBox);
}

GLIconLists iconListsOfCurrentContext()
{
    auto& table = listTable();
    auto found = table.find(wglGetCurrentContext());
    return found == table.end() ? GLIconLists() : found->second;
}

void forgetIconLists(HGLRC context)
{
    // Drops the names without any OpenGL call, so the context need not be current.
    listTable().erase(context);
}

// Does one of two jobs in the light's own space: fills the next OpenGL light slot, or draws the
// icon. Null, disabled and non-directional lights are passed over, so callers need not filter
// them.
void drawLightingViewLight(LightX* light, bool drawIcon, GLDrawState* state, bool selected)
{
    GLLightTable& table = glLightTable();
    if (!light || !light->isEnabled() || light->lightType() != LightDirectional || table.used >= 8)
        return;
    glPushMatrix();
    Matrix4 world = light->worldMatrix();
    glMultMatrixd(&world.m[0][0]);
    if (!drawIcon) {
        // The count of lights so far is also the index of the next free slot, so it goes up only
        // after the slot is set.
        setupLight(light, table.used, (state->displayFlags & DisplayHighQualityTextures) != 0);
        ++table.used;
    } else {
        GLIconLists lists = iconListsOfCurrentContext();
        // The last transform acts first on a vertex: a list point at (0, 100, 0) is turned to (0,
        // 0, 100), then shrunk to (0, 0, 0.8), and then placed by the light's matrix.
        glScalef(0.008f, 0.008f, 0.008f);
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80.0f);
        if (lists.lightIcon)
            glCallList(lists.lightIcon);
        if (selected) {
            glDisable(GL_LIGHTING);
            glLineWidth(1.0f);
            const ColorRGBA& c = state->firstSelectionColor;
            glColor4f(c.r, c.g, c.b, c.a);
            if (lists.lightIconBox)
                glCallList(lists.lightIconBox);
            glEnable(GL_LIGHTING);
        }
    }
    glPopMatrix();
}

void drawLightingView(SceneX* scene, Camera* camera, GLDrawState* state, LightX* selectedLight)
{
    clearFrame(3, state, nullptr);
    if (camera)
        setupCamera(camera, state, 0.0f, 0.0, 0.0, 0.0f, 1.0);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    GLLightTable& table = glLightTable();
    table.reset();
    ColorRGBA ambientSum(0.0f, 0.0f, 0.0f, 0.0f);
    bool ambientLight = false;
    int lights = scene ? scene->lightCount() : 0;
    for (int i = 0; i < lights; ++i) {
        LightX* light = dynamic_cast<LightX*>(scene->light(i));
        if (!light)
            continue;
        // Ambient lights take no slot; their colour times intensity is summed here and goes into
        // the sphere's material later. White lights of intensity 0.2 and 0.3 give 0.5 in each
        // channel.
        if (light->isEnabled() && light->lightType() == LightAmbient) {
            const ColorRGBA* c = light->color();
            float k = static_cast<float>(light->intensity());
            ambientSum.r += c->r * k;
            ambientSum.g += c->g * k;
            ambientSum.b += c->b * k;
            ambientLight = true;
        }
        drawLightingViewLight(light, false, state, false);
    }
    // Icons wait until the first pass has set up the lights, so that they are lit by the full set.
    for (int i = 0; i < lights; ++i) {
        LightX* light = dynamic_cast<LightX*>(scene->light(i));
        drawLightingViewLight(light, true, state, light && light == selectedLight);
    }
    // Slots past the last one used may still be on from an earlier frame and would add light to
    // the sphere.
    for (int n = table.used; n < 8; ++n)
        glDisable(GL_LIGHT0 + n);
    MaterialX* material = scene && scene->materialCount() > 0 ? dynamic_cast<MaterialX*>(scene->material(0))
                                                              : nullptr;
    if (material) {
        int flags = material->flags();
        GLfloat ambient[4] = {0, 0, 0, 0};
        // Bit 0x1 picks which material colour the ambient sum multiplies: 0.5 under a sum of 0.4
        // gives 0.2. With no ambient light the term stays black.
        if (ambientLight) {
            ColorRGBA base = (flags & 0x1) ? material->ambient() : material->diffuse();
            ambient[0] = base.r * ambientSum.r;
            ambient[1] = base.g * ambientSum.g;
            ambient[2] = base.b * ambientSum.b;
            ambient[3] = 1.0f;
        }
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        if (flags & 0x2) {
            const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        }
        if (flags & 0x4) {
            const GLfloat specular[4] = {0.75f, 0.75f, 0.75f, 0.75f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
        }
        GLIconLists lists = iconListsOfCurrentContext();
        if (lists.sphere)
            glCallList(lists.sphere);
    }
    releaseFrameTextures(state);
}
