// The render cache of an object: shared single-precision vertices, an index
// list and polygon records, built from a mesh directly or diced by a grid.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "objects/mesh/MeshBuilder.h"

#include <cstdint>
#include <vector>

class SceneObject;

// u, v, normal, position: the interleaved texture/normal/vertex layout.
struct RenderVertex {
    float u, v, nx, ny, nz, x, y, z;
};

struct RenderPolygon {
    int kind;
    int count;
    int part;
};

// A polygon with its own corner data, cut by the dicing code.
struct DicePolygon {
    int part = 0;
    int count = 0;
    int uvCount = 0;      // count when the polygon has texture coordinates, else 0
    int normalCount = 0;  // count when it has normals, else 0
    qrqrArray<Vector3> positions{0, 16};
    qrqrArray<Vector3> uvs{0, 16};
    qrqrArray<Vector3> normals{0, 16};
    FaceTraits traits;  // of the face it is cut from

    // Sets the corner count, growing the three arrays as needed.
    void resize(int n);
};

typedef void (*DiceSink)(void* context, DicePolygon& piece);

// Cuts the polygon along the grid planes of the axis and of the following
// axes and hands every piece to the sink.  Callers start with axis 0.  A
// polygon that spans more than DiceMaxCells cells along an axis passes
// through undiced on that axis.
void dicePolygon(int axis, DicePolygon& polygon, const Vector3& cellSize, const Vector3& origin, DiceSink sink,
                 void* context);
int diceMesh(const PolyMesh& mesh, PolyMesh& target, const Vector3& cellSize, const Vector3& origin);
const int DiceMaxCells = 4096;

// ---- The generic chained hash of the vertex look-up ----

struct HashNode {
    int key;
    int value;
    HashNode* next;
};
typedef bool (*HashCompare)(void* context, int storedKey, int key);
typedef void (*HashRelease)(int item);

int HashInsert(HashNode** heads, int key, int value, int bucket);
int HashFind(HashNode** heads, int key, int* value, int bucket, HashCompare compare, void* context);
int HashRemove(HashNode** heads, int key, int bucket, HashCompare compare, HashRelease keyRelease,
               HashRelease valueRelease, void* context);
int HashClearAll(HashNode** heads, int bucketCount, HashRelease keyRelease, HashRelease valueRelease);

class RenderVertexTable {
public:
    static const int HashBuckets = 4093;

    RenderVertexTable() = default;

    void clear();
    int addVertex(const Vector3& position, const Vector3& normal, const Vector3& uv);
    // True when some corner got a view-dependent (facing-ratio) coordinate.  The faces it leaves
    // out are those of unseenFaces(mesh, stamp), judged once for each change stamp of the mesh
    // (SceneObject::mesh's); a stamp of 0, a mesh that has none, judges them afresh.
    bool build(const PolyMesh& mesh, SceneObject* object, const Vector3* view, const Matrix4& normalMatrix,
               int stamp);
    bool buildDiced(const PolyMesh& mesh, const Vector3& cellSize, const Vector3& origin, SceneObject* object,
                    const Vector3* view, const Matrix4& normalMatrix);
    static int freeChains();
    // The vertex hash of a render vertex, 0 .. 4092.
    static int vertexHash(const RenderVertex& v);
    // The faces of the object's mesh the renderers leave out (PolyMesh::unseenFaces), one entry a
    // polygon: found once for each change stamp of the mesh (SceneObject::mesh) and kept while
    // its faces stay in their order (sortFacesByDepth moves them under the same stamp, and they
    // are found again then).  A stamp of 0 finds them afresh.
    const std::vector<char>& unseenFaces(const PolyMesh& mesh, int stamp);

    qrqrArray<RenderVertex> vertices{0, 100};
    qrqrArray<int> indices{0, 100};
    qrqrArray<RenderPolygon> polygons{0, 20};
    Box3 bounds;

private:
    static void addPiece(void* context, DicePolygon& piece);

    std::vector<char> unseen_;
    int unseenStamp_ = 0;
    uint64_t unseenOrder_ = 0;  // the order of the faces they were found for (FaceOrder)
};

// The facing ratio of a cartoon corner: (d, d, 0) with d the view direction
// dotted with the transformed unit normal, kept within 0.01 .. 0.99.
Vector3 FacingRatio(const Vector3& normal, const Matrix4& normalMatrix, const Vector3& view);
