// Objects reach OpenGL as vertex arrays: the object's render vertex table
// (texture s, t, normal, position: 32 bytes a vertex), kept current with the
// object's mesh and drawn group by group with one material per run of groups.
#pragma once

#include "core/Vector.h"
#include "platform/gl/wgl.h"

class MaterialX;
class PolyMesh;
class RenderVertexTable;
class SceneObject;

// Asked once per run of groups with the same material; true when the groups are drawn.
typedef bool (*GroupMaterialCallback)(MaterialX* material, void* passState);

// The OpenGL mode of a primitive kind: polygon, closed line or points.
GLenum primitiveMode(int kind);
// The direction (0, 0, 1) through the world matrix of the scene's second light, normalised;
// false when the object's scene has fewer than two lights.
bool cartoonLightDirection(SceneObject* object, Vector3* out);
RenderVertexTable* refreshGLMesh(SceneObject* object, PolyMesh* mesh, const Vector3& eye);
void setInterleavedArrays(RenderVertexTable* table);
void drawElements(RenderVertexTable* table, int kind, int count, const unsigned* indices);
void disableClientArrays();
int drawMeshGroups(RenderVertexTable* table, SceneObject* object, bool filterByKind, int kind, void* passState,
                   GroupMaterialCallback callback);
// Table rebuilds so far (tests).
int glMeshBuildCount();
