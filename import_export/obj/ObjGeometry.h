// Wavefront OBJ text at the level of one mesh: reading into any mesh
// builder, writing a builder to a new file, appending a range of polygons.
#pragma once

#include "core/Matrix4.h"
#include "objects/mesh/MeshBuilder.h"
#include "objects/mesh/ObjNameTables.h"

// Test on a polygon's part index used by the writer together with a table.
typedef bool (*ObjPartFilter)(int part);

// Appends the file's points, texture vertices, normals and elements to the
// mesh.  With tables, every element's part is the index of the group,
// material and smoothing state in force; without, parts stay -1.  Points
// are transformed by the matrix when one is given (normals never are).
// Returns 0, or -1 when the file does not open.
int ReadObjGeometry(MeshBuilder& mesh, ObjNameTables* groups, const char* path,
                    const Matrix4* transform = nullptr);

// Writes the mesh to a new file (created or truncated).  Returns 0, or -1
// when the file cannot be created or written.
int WriteObjGeometry(const MeshBuilder& mesh, ObjNameTables* groups, const char* path,
                     ObjPartFilter filter = nullptr);

// Appends polygons first .. last (last below 0: the last polygon) to an
// existing file, numbering corners after the running offsets, which advance
// by the elements written.  Returns 0, or -1 when the file does not open.
int AppendObjGeometry(const MeshBuilder& mesh, ObjNameTables* groups, const char* path, int first, int last,
                      int& vertexOffset, int& uvOffset, int& normalOffset);
