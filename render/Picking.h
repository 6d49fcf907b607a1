// Picking (which object, polygon and material lie under a pixel of a view),
// the two item tests, and placement of nodes relative to the world origin.
#pragma once

#include "core/Vector.h"
#include "scene/SceneX.h"

class Camera;
class MaterialX;
class SceneItem;
class SceneNode;
class SceneObject;
struct Ray;
struct RenderSettings;

// The render settings picking frames against (the scene manager's render
// view installs its own accessor; without one picking finds nothing).
typedef RenderSettings* (*PickSettingsAccessor)();
void SetPickSettingsAccessor(PickSettingsAccessor accessor);
bool PickSettingsAccessorInstalled();

// The nearest enabled object hit by the world segment (parameter below 1).
bool PickNearestObject(SceneX* scene, const Vector3& start, const Vector3& end, SceneObject** object,
                       int* polygon);
// The camera's near-to-far world segments through count view positions (u from the left, v from
// the bottom, 0 to 1), framed as picking frames them: with useFrameAspect the camera takes the
// render frame's proportions for the call and the pixel aspect counts as 1; when the camera is
// wider than the frame, each position c becomes 0.5 - (0.5 - c) * (camera aspect / frame
// aspect).  False, with nothing written, without render settings or a frame height.
bool PickRaysThrough(Camera* camera, const double* u, const double* v, int count, bool useFrameAspect, Ray* out);
bool PickAtPixel(Camera* camera, int width, int height, int x, int y, SceneObject** object, int* polygon,
                 bool useFrameAspect);
// The object or material under a pixel (items of the camera's scene), or null.
SceneObject* PickObjectAtPixel(Camera* camera, int width, int height, int x, int y, bool useFrameAspect);
MaterialX* PickMaterialAtPixel(Camera* camera, int width, int height, int x, int y);
int PickMaterialSlotAtPixel(Camera* camera, int width, int height, int x, int y);
int PickObjectMaterialSlotAtPixel(Camera* camera, int width, int height, int x, int y, SceneObject** object);

bool IsObjectItem(SceneItem* item);
bool IsExtrudedObject(SceneItem* item);

void NodeWorldPivot(Vector3* out, SceneNode* node);
int MoveNodePivotTo(SceneNode* node, const Vector3& point);
int CenterGroupObjectsAtOrigin(SceneNode* group, bool keepZ);
int CenterNodesAtOrigin(const SceneItemList& nodes, bool keepZ);
void ListBoundsCenter(Vector3* out, const SceneItemList& items, Box3* box);
