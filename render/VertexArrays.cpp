/*
 * Keeps an object's render vertex table current and draws it through OpenGL client-side arrays.
 * refreshGLMesh rebuilds a stale table, setInterleavedArrays hands its vertices to OpenGL,
 * drawMeshGroups issues the indexed draws, and disableClientArrays switches the arrays off again,
 * so calls belong in that order. Culling state is changed during a draw and put back at its end.
 */
#include "render/VertexArrays.h"

#include "objects/RenderVertexTable.h"
#include "objects/SceneObject.h"
#include "scene/SceneX.h"

namespace {
int gBuilds = 0;
}

GLenum primitiveMode(int kind)
{
    switch (kind) {
    case 0: return GL_POLYGON;
    case 1: return GL_LINE_LOOP;
    default: return GL_POINTS;
    }
}

bool cartoonLightDirection(SceneObject* object, Vector3* out)
{
    SceneX* scene = object->owner();
    if (!scene || scene->lightCount() < 2 || !scene->light(1))
        return false;
    // Index 1 is the second light. A transformed point at the origin has no length and is passed
    // on unscaled, which avoids a division by zero.
    Vector3 p = scene->light(1)->worldMatrix().transformPoint(Vector3(0, 0, 1));
    double len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    *out = len > 0.0 ? p * (1.0 / len) : p;
    return true;
}

RenderVertexTable* refreshGLMesh(SceneObject* object, PolyMesh* mesh, const Vector3& eye)
{
    int valid = 0, stamp = 0;
    RenderVertexTable* table = object->renderTable(&valid, &stamp);
    if (!table || !mesh)
        return table;
    // A table is stale when it is not marked valid or its stamp is older than the object's change
    // stamp. The faces are sorted first because the build reads the mesh.
    if (valid != 1 || stamp < object->changeStamp()) {
        Matrix4 world = object->worldMatrix();
        mesh->sortFacesByDepth(eye, world);
        Vector3 direction;
        bool hasDirection = cartoonLightDirection(object, &direction);
        bool keep = table->build(*mesh, object, hasDirection ? &direction : nullptr, world, object->changeStamp());
        ++gBuilds;
        // Arrays whose cartoon faces follow the light are built again at the next draw.
        object->setRenderTableValid(keep ? 0 : 1, keep);
    }
    return table;
}

void setInterleavedArrays(RenderVertexTable* table)
{
    // This call also enables the texture coordinate, normal and vertex arrays, the three that
    // disableClientArrays turns off.
    glInterleavedArrays(GL_T2F_N3F_V3F, 32, table->vertices.count() ? table->vertices.data() : nullptr);
}

void drawElements(RenderVertexTable*, int kind, int count, const unsigned* indices)
{
    glDrawElements(primitiveMode(kind), count, GL_UNSIGNED_INT, indices);
}

void disableClientArrays()
{
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

namespace {

void walkGroups(RenderVertexTable* table, SceneObject* object, bool filterByKind, int kind, bool front,
                void* passState, GroupMaterialCallback callback)
{
    const unsigned* indices = table->indices.count() ? reinterpret_cast<const unsigned*>(table->indices.data())
                                                     : nullptr;
    // The offset must advance past skipped and refused groups too, as each group's indices follow
    // those of the group before. Counts 4, 3, 4 start at 0, 4 and 7.
    int offset = 0;
    int previous = 0;
    bool first = true, answer = false;
    int total = table->indices.count();
    for (int g = 0; g < table->polygons.count(); ++g) {
        const RenderPolygon& p = table->polygons.item(g);
        if (p.count < 0 || offset + p.count > total)
            break;
        if (!filterByKind || p.kind == kind) {
            // The answer holds for a whole run of equal parts; groups left out by the filter do
            // not end a run.
            if (first || p.part != previous) {
                answer = callback(object->faceMaterial(g, front), passState);
                previous = p.part;
                first = false;
            }
            if (answer)
                drawElements(table, p.kind, p.count, indices + offset);
        }
        offset += p.count;
    }
}

}  // namespace

int drawMeshGroups(RenderVertexTable* table, SceneObject* object, bool filterByKind, int kind, void* passState,
                   GroupMaterialCallback callback)
{
    bool backMaterial = object->useBackMaterials();
    bool backOnly = object->cullFrontFaces();
    bool singleSided = object->cullBackFaces();
    bool culling = backMaterial || backOnly || singleSided;
    if (culling)
        glEnable(GL_CULL_FACE);
    if (backMaterial || singleSided)
        glCullFace(GL_BACK);
    if (!backOnly)
        walkGroups(table, object, filterByKind, kind, true, passState, callback);
    // The second pass takes the back material if there is one, else the front material.
    bool backPass = (backMaterial || backOnly) && !singleSided;
    if (backPass) {
        glCullFace(GL_FRONT);
        walkGroups(table, object, filterByKind, kind, !backMaterial, passState, callback);
    }
    if (culling) {
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
    }
    return 0;
}

int glMeshBuildCount()
{
    return gBuilds;
}
