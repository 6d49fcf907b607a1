// The model readers and writers of the import and export commands.  Readers
// create ObjectP items (and MaterialX items) under the parent node, append the
// objects to created and answer 0, or -1 when the file cannot be read.
// Writers take the objects to export, mesh them at the quality (0 preview,
// non-zero best) and answer 0, or -1 (no file is left behind on -1).  All of
// them print their diagnostics on the console.
#pragma once

#include <string>

#include "core/qrqrArray.h"
#include "scene/SceneX.h"

class SceneNode;
class SceneObject;

// Where the last read found its file cut short or a chunk damaged, in a
// sentence; empty when it read the file whole.  Taking it empties it.
std::string TakeModelReadNote();

// Wavefront OBJ: one object per group; one group per object, frame and section.
int read_obj(const char* path, SceneNode* parent, SceneItemList& created);
int write_obj(const char* path, qrqrArray<SceneObject*> objects, int quality, bool applyTransform,
              const char* lineEnd);
// base without ".obj", ".%04d" for a frame above 0, then ".obj", into out.
void ObjFrameFileName(const char* base, int frame, std::string& out);
void ObjFileName(const char* base, std::string& out);

// 3D Studio.
int read_3ds(const char* path, SceneNode* parent, SceneItemList& created, const float* creaseAngle);
int write_3ds(const char* path, qrqrArray<SceneObject*> objects, double hardShadingAngle, bool bake, int quality);

// Cinema 4D (MC50 / DOK5).
int read_c4d(const char* path, SceneNode* parent, SceneItemList& created);
int write_c4d(const char* path, qrqrArray<SceneObject*> objects, double hardShadingAngle, int quality);

// FACT (IFF "3DFL").
int read_fact(const char* path, SceneNode* parent, SceneItemList& created);
int write_fact(const char* path, qrqrArray<SceneObject*> objects, int quality);

// LightWave: LWOB and LWO2 read, LWO2 written.
int read_lwo(const char* path, SceneNode* parent, SceneItemList& created, const float* creaseAngle);
int write_lwo(const char* path, qrqrArray<SceneObject*> objects, double hardShadingAngle, bool bake, int quality);

// DXF 3DFACE entities.
int read_dxf(const char* path, SceneNode* parent, SceneItemList& created);
int write_dxf(const char* path, qrqrArray<SceneObject*> objects, bool applyTransform, int quality,
              const char* lineEnd);
