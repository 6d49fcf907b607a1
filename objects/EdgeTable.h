// The outline edges of the front-facing side of a mesh, and the selection
// volume between four corner rays.
#pragma once

#include "core/Plane.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "objects/mesh/MeshBuilder.h"

struct EdgeNode {
    int from;
    int to;
    EdgeNode* next;
};

// Edge nodes carved out of blocks of 1024; nodes are recycled by the
// table's free list, never returned one by one.
class EdgeNodePool {
public:
    EdgeNodePool() = default;
    ~EdgeNodePool() { reset(); }
    EdgeNodePool(const EdgeNodePool&) = delete;
    EdgeNodePool& operator=(const EdgeNodePool&) = delete;

    EdgeNode* take();
    void reset();
    int blockCount() const { return blocks_.count(); }

    static const int BlockSize = 1024;

private:
    qrqrArray<EdgeNode*> blocks_{0, 256};
    EdgeNode* next_ = nullptr;
    int remaining_ = 0;
};

// The table's buckets (bucketCount pointers) are made when it is first built, so that a table
// that is never built (every object holds one) costs no more than its own members.
class EdgeTable {
public:
    explicit EdgeTable(int bucketCount);
    ~EdgeTable();
    EdgeTable(const EdgeTable&) = delete;
    EdgeTable& operator=(const EdgeTable&) = delete;

    int clear();
    // Fills the table from the mesh; points holds one position per mesh
    // point in the space where facing is judged (z toward the viewer).
    int build(const MeshBuilder& mesh, const qrqrArray<Vector3>& points);
    int toggleEdge(int a, int b);
    bool hasEdge(int a, int b) const;

    int bucketCount() const { return bucketCount_; }
    // Whether the buckets are made: only a build (or an edge added) makes them.
    bool hasBuckets() const { return buckets_.count() == bucketCount_; }
    int edgeCount() const;         // live edges (for the tests)
    int weldedIndex(int i) const;  // the point that stands for point i

private:
    EdgeNodePool pool_;
    EdgeNode* free_ = nullptr;
    qrqrArray<EdgeNode*> buckets_{0, 10};
    int bucketCount_;
    qrqrArray<int> weld_{0, 100};

    int bucketOf(int a, int b) const;
    void makeBuckets();
};

// The volume between four rays: corners 0..3 are the rays' starts, corner
// i + 4 the end of ray i.  Inside is where normal . p + d is not above 0
// for all six planes.
class Frustum {
public:
    Frustum();
    Frustum(const Vector3 starts[4], const Vector3 ends[4]);
    Frustum(const Frustum& other) = default;
    Frustum& operator=(const Frustum& other) = default;

    void setCorners(const Vector3 corners[8]);
    void computePlanes();
    bool intersectsMesh(const MeshBuilder& mesh) const;
    bool clipPolygon(qrqrArray<Vector3>& points) const;

    Vector3 corners[8];
    Plane3 planes[6];
};
