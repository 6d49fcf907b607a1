/*
 * Turns a pixel of a view into a world segment, finds the nearest enabled object it hits, and
 * places nodes relative to the world origin. Pixel queries go through PickAtPixel, which scales
 * the pixel to view positions, has PickRaysThrough frame them against the render settings and
 * hands the segment to PickNearestObject. Those settings come from the shared accessor, which must
 * be installed before a pixel can hit anything. The centring functions take a bounds centre and
 * pass it to MoveToOrigin.
 */
#include "render/Picking.h"

#include <cstring>

#include "materials/Camera.h"
#include "materials/MaterialX.h"
#include "objects/SceneObject.h"
#include "render/RenderSettings.h"

namespace {
PickSettingsAccessor gPickSettings = nullptr;
}

void SetPickSettingsAccessor(PickSettingsAccessor accessor)
{
    gPickSettings = accessor;
}

bool PickSettingsAccessorInstalled()
{
    return gPickSettings != nullptr;
}

bool PickNearestObject(SceneX* scene, const Vector3& start, const Vector3& end, SceneObject** object, int* polygon)
{
    // Starting at 1.0 with a strict comparison rejects a hit exactly at the segment's end and, on
    // a tie, keeps the object earlier in the scene. A null scene skips the loop, so the outputs
    // become null and -1.
    double best = 1.0;
    SceneObject* chosen = nullptr;
    int chosenFace = -1;
    for (int i = 0; scene && i < scene->objectCount(); ++i) {
        SceneObject* o = dynamic_cast<SceneObject*>(scene->object(i));
        if (!o || !o->isEnabled())
            continue;
        int face = -1;
        double t = 1.0;
        if (o->hitTestSegmentAt(start, end, &face, &t) && t < best) {
            best = t;
            chosen = o;
            chosenFace = face;
        }
    }
    if (object)
        *object = chosen;
    if (polygon)
        *polygon = chosen ? chosenFace : -1;
    return chosen != nullptr;
}

bool PickRaysThrough(Camera* camera, const double* u, const double* v, int count, bool useFrameAspect, Ray* out)
{
    RenderSettings* settings = gPickSettings ? gPickSettings() : nullptr;
    if (!camera || !settings)
        return false;
    double rw = settings->width, rh = settings->height;
    // The range test comes first because casting a double that does not fit an int is undefined;
    // NaN fails it too and gives 0. The cast drops the fraction, so a height of 0.5 is refused
    // below.
    int renderW = (rw > -2e9 && rw < 2e9) ? static_cast<int>(rw) : 0;
    int renderH = (rh > -2e9 && rh < 2e9) ? static_cast<int>(rh) : 0;
    if (renderH == 0)
        return false;
    double pixelAspect = settings->pixelAspect;
    double savedAspect = camera->aspect();
    if (useFrameAspect) {
        // The camera is changed only until the restore below; a return added in between would
        // leave it with the frame's proportions.
        camera->setAspect(static_cast<double>(renderW) / renderH);
        pixelAspect = 1.0;
    }
    double frameAspect = renderW * pixelAspect / renderH;
    double cameraAspect = camera->aspect();
    // With a camera aspect of 2 and a frame aspect of 1, k is 2: position 0.75 becomes 0.5 - (0.5
    // - 0.75) * 2 = 1.0, while the centre 0.5 stays put. A zero render width gives a frame aspect
    // of 0, which must not reach the division.
    bool wider = cameraAspect > frameAspect && frameAspect > 0.0;
    double k = wider ? cameraAspect / frameAspect : 1.0;
    for (int i = 0; i < count; ++i)
        out[i] = wider ? camera->worldRayThrough(0.5 - (0.5 - u[i]) * k, 0.5 - (0.5 - v[i]) * k)
                       : camera->worldRayThrough(u[i], v[i]);
    if (useFrameAspect)
        camera->setAspect(savedAspect);
    return true;
}

bool PickAtPixel(Camera* camera, int width, int height, int x, int y, SceneObject** object, int* polygon,
                 bool useFrameAspect)
{
    if (object)
        *object = nullptr;
    if (polygon)
        *polygon = -1;
    // A view of one pixel or less has no position to pick at.
    if (width <= 1 || height <= 1)
        return false;
    // Dividing by the size less one puts the first pixel at 0 and the last at 1: in a view 101
    // wide, x = 50 gives u = 0.5. Since v runs from the bottom, y must too.
    double u = static_cast<double>(x) / (width - 1), v = static_cast<double>(y) / (height - 1);
    Ray ray;
    if (!PickRaysThrough(camera, &u, &v, 1, useFrameAspect, &ray))
        return false;
    return PickNearestObject(camera->owner(), ray.start, ray.end, object, polygon);
}

SceneObject* PickObjectAtPixel(Camera* camera, int width, int height, int x, int y, bool useFrameAspect)
{
    SceneObject* object = nullptr;
    int polygon = -1;
    PickAtPixel(camera, width, height, x, y, &object, &polygon, useFrameAspect);
    return object;
}

MaterialX* PickMaterialAtPixel(Camera* camera, int width, int height, int x, int y)
{
    SceneObject* object = nullptr;
    int polygon = -1;
    if (!PickAtPixel(camera, width, height, x, y, &object, &polygon, false))
        return nullptr;
    return object->faceMaterial(polygon, true);
}

int PickMaterialSlotAtPixel(Camera* camera, int width, int height, int x, int y)
{
    SceneObject* object = nullptr;
    return PickObjectMaterialSlotAtPixel(camera, width, height, x, y, &object);
}

int PickObjectMaterialSlotAtPixel(Camera* camera, int width, int height, int x, int y, SceneObject** object)
{
    int polygon = -1;
    if (!PickAtPixel(camera, width, height, x, y, object, &polygon, false))
        return -1;
    // The caller's object pointer must not be null, since the hit is read back through it.
    return (*object)->faceMaterialSlot(polygon, true);
}

bool IsObjectItem(SceneItem* item)
{
    return item && item->kind() == kItemObject;
}

bool IsExtrudedObject(SceneItem* item)
{
    if (!IsObjectItem(item))
        return false;
    const char* tag = item->typeTag();
    return std::strcmp(tag, "ObjectX") == 0 || std::strcmp(tag, "ObjectT") == 0;
}

void NodeWorldPivot(Vector3* out, SceneNode* node)
{
    *out = node->worldMatrix().transformPoint(node->transform().origin());
}

int MoveNodePivotTo(SceneNode* node, const Vector3& point)
{
    Vector3 pivot;
    NodeWorldPivot(&pivot, node);
    Transform& t = node->transform();
    t.setTranslate(t.translate() + (point - pivot));
    return 0;
}

namespace {

void MoveToOrigin(SceneNode* node, const Vector3& c)
{
    Matrix4 parentWorld = node->parent() ? node->parent()->worldMatrix() : Matrix4::identity();
    Matrix4 local = Matrix4Multiply(
        parentWorld.inverse(), Matrix4Multiply(node->worldMatrix(), Matrix4::translationMatrix(-c.x, -c.y, -c.z)));
    node->transform().setMatrix(local);
}

}  // namespace

int CenterGroupObjectsAtOrigin(SceneNode* group, bool keepZ)
{
    if (!group)
        return 0;
    // Only direct children of the object kind set the centre, though the whole group is moved.
    SceneItemList children(0, 10);
    for (int i = 0; i < group->childCount(); ++i) {
        SceneNode* child = group->child(i);
        if (child && child->kind() == kItemObject)
            children.append(child);
    }
    Vector3 c = ItemsBoundsCenter(children, nullptr);
    if (keepZ)
        c.z = 0.0;
    MoveToOrigin(group, c);
    return 0;
}

int CenterNodesAtOrigin(const SceneItemList& nodes, bool keepZ)
{
    for (int i = 0; i < nodes.count(); ++i)
        if (SceneNode* n = dynamic_cast<SceneNode*>(nodes.item(i))) {
            Box3 box;
            n->localBounds(&box, 0);
        }
    Vector3 c = ItemsBoundsCenter(nodes, nullptr);
    if (keepZ)
        c.z = 0.0;
    for (int i = 0; i < nodes.count(); ++i)
        if (SceneNode* n = dynamic_cast<SceneNode*>(nodes.item(i)))
            MoveToOrigin(n, c);
    return 0;
}

void ListBoundsCenter(Vector3* out, const SceneItemList& items, Box3* box)
{
    *out = ItemsBoundsCenter(items, box);
}
