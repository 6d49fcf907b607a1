/*
 * Finds the outline of a mesh's front-facing side and tests meshes against a six-sided volume.
 * EdgeTable::build splits polygons into triangles and toggles the edges of those facing the
 * viewer: an edge met again in the opposite direction cancels out, and what remains is the
 * outline. Nodes hang in bucket chains, come from the pool in blocks and return to a free list
 * until clear drops them all. Frustum needs its planes computed before intersectsMesh, which tries
 * point tests before it clips polygons.
 */
#include "objects/EdgeTable.h"

#include "core/errors.h"
#include "objects/PointWeld.h"

#include <algorithm>
#include <cstdlib>

// --------------------------------------------------------------- node pool

EdgeNode* EdgeNodePool::take()
{
    // A new block starts once the current one is used up. It is freed again if blocks_ cannot take
    // it, since reset frees only the blocks listed there. Fields are not set here: toggleEdge
    // fills all three.
    if (!next_ || remaining_ == 0) {
        EdgeNode* block = static_cast<EdgeNode*>(
            qrqr_detail::AllocBlock(BlockSize, sizeof(EdgeNode), alignof(EdgeNode)));
        try {
            blocks_.append(block);
        } catch (...) {
            qrqr_detail::FreeBlock(block, BlockSize, sizeof(EdgeNode), alignof(EdgeNode));
            throw;
        }
        next_ = block;
        remaining_ = BlockSize;
    }
    --remaining_;
    return next_++;
}

// Nodes handed out earlier dangle after this, so clear also drops the free list and empties the
// buckets.
void EdgeNodePool::reset()
{
    for (int k = 0; k < blocks_.count(); ++k) {
        qrqr_detail::FreeBlock(blocks_.item(k), BlockSize, sizeof(EdgeNode), alignof(EdgeNode));
    }
    blocks_.clear();
    next_ = nullptr;
    remaining_ = 0;
}

// -------------------------------------------------------------- edge table

namespace {
// How near two points of the mesh are welded, in the mesh's own space.
const double kWeldTolerance = 0.0001;
}  // namespace

// Keeping at least one bucket means bucketOf never divides by zero and hasBuckets does not take an
// empty buckets_ for a finished one.
EdgeTable::EdgeTable(int bucketCount) : bucketCount_(bucketCount > 0 ? bucketCount : 1)
{
    // Every object and every copy of one makes a table, yet only the materials that draw a thick
    // silhouette ever build it: the buckets are made by the first build (or edge added).
}

EdgeTable::~EdgeTable() = default;

void EdgeTable::makeBuckets()
{
    if (buckets_.count() == bucketCount_)
        return;
    buckets_.reserve(bucketCount_);
    buckets_.setCount(bucketCount_);
    std::fill_n(buckets_.data(), bucketCount_, nullptr);
}

int EdgeTable::clear()
{
    free_ = nullptr;
    pool_.reset();
    if (hasBuckets())
        std::fill_n(buckets_.data(), bucketCount_, nullptr);
    return bucketCount_;
}

int EdgeTable::bucketOf(int a, int b) const
{
    // The sum is the same in both directions, so toggleEdge finds the reverse edge in the same
    // bucket: with 10 buckets, 7 and 8 give 15 and bucket 5 either way. Widening keeps large
    // indexes from overflowing.
    long long sum = static_cast<long long>(a) + b;
    long long h = sum % bucketCount_;
    return static_cast<int>(h < 0 ? h + bucketCount_ : h);
}

// Before the first build weld_ is empty, so each index gives -1 and toggleEdge adds nothing.
int EdgeTable::weldedIndex(int i) const
{
    return i >= 0 && i < weld_.count() ? weld_.item(i) : -1;
}

int EdgeTable::build(const MeshBuilder& mesh, const qrqrArray<Vector3>& points)
{
    makeBuckets();
    clear();
    int n = mesh.pointCount();
    // An edge is keyed by the points standing for its ends, so that the faces on either side of
    // it cancel it even where each gives its points of its own.
    weld_.setCount(n);
    FindWeldedPoints(mesh, kWeldTolerance, weld_.data());

    PolygonCopy poly;
    int limit = points.count() < n ? points.count() : n;
    for (int f = 0; f < mesh.polygonCount(); ++f) {
        poly.read(mesh, f);
        bool inside = true;
        for (int k = 0; k < poly.count && inside; ++k)
            inside = poly.vertices.item(k) >= 0 && poly.vertices.item(k) < limit;
        if (!inside)
            continue;
        // The polygon becomes a fan around its first corner. Corners 0 1 2 3 give triangles 0 1 2
        // and 0 2 3, which add the diagonal as 2 to 0 and 0 to 2, so it cancels when both face the
        // viewer.
        for (int j = 2; j < poly.count; ++j) {
            int c0 = poly.vertices.item(0), c1 = poly.vertices.item(j - 1), c2 = poly.vertices.item(j);
            Plane3 plane;
            plane.setFromPoints(points.item(c0), points.item(c1), points.item(c2));
            if (plane.normal.z > 0.0) {
                toggleEdge(c0, c1);
                toggleEdge(c1, c2);
                toggleEdge(c2, c0);
            }
        }
    }
    return 0;
}

int EdgeTable::toggleEdge(int a, int b)
{
    int A = weldedIndex(a), B = weldedIndex(b);
    if (A < 0 || B < 0)
        return 0;
    makeBuckets();
    int h = bucketOf(A, B);
    // link is the pointer that leads to node, either the bucket head or the previous next, so
    // unlinking needs no special case for the first node.
    EdgeNode** link = &buckets_.item(h);
    for (EdgeNode* node = *link; node; link = &node->next, node = node->next) {
        if (node->from == B && node->to == A) {
            *link = node->next;
            node->next = free_;
            free_ = node;
            return 0;
        }
    }
    EdgeNode* node = free_;
    if (node)
        free_ = node->next;
    else
        node = pool_.take();
    node->from = A;
    node->to = B;
    node->next = buckets_.item(h);
    buckets_.item(h) = node;
    return 0;
}

bool EdgeTable::hasEdge(int a, int b) const
{
    int A = weldedIndex(a), B = weldedIndex(b);
    if (A < 0 || B < 0 || !hasBuckets())
        return false;
    for (const EdgeNode* node = buckets_.item(bucketOf(A, B)); node; node = node->next)
        if ((node->from == A && node->to == B) || (node->from == B && node->to == A))
            return true;
    return false;
}

int EdgeTable::edgeCount() const
{
    int total = 0;
    for (int k = 0; k < buckets_.count(); ++k)
        for (const EdgeNode* node = buckets_.item(k); node; node = node->next)
            ++total;
    return total;
}

// ------------------------------------------------------------------ frustum

namespace {
// Three corners of each face; their order sets which way the normal points. Rays are numbered in
// rows, not around the rim: 0 is next to 1 and 2, and diagonally across from 3.
const int PlaneCorners[6][3] = {{1, 0, 2}, {7, 6, 4}, {6, 2, 0}, {7, 5, 1}, {5, 4, 0}, {7, 3, 2}};

double Distance(const Plane3& plane, const Vector3& p)
{
    return plane.normal.dot(p) + plane.d;
}
}  // namespace

Frustum::Frustum()
{
    for (Vector3& c : corners)
        c = Vector3(0.0, 0.0, 0.0);
    for (Plane3& p : planes) {
        p.normal = Vector3(0.0, 0.0, 0.0);
        p.d = 0.0;
    }
}

Frustum::Frustum(const Vector3 starts[4], const Vector3 ends[4]) : Frustum()
{
    for (int i = 0; i < 4; ++i) {
        corners[i] = starts[i];
        corners[i + 4] = ends[i];
    }
    computePlanes();
}

// Leaves the planes as they were; computePlanes must follow before any test.
void Frustum::setCorners(const Vector3 source[8])
{
    for (int i = 0; i < 8; ++i)
        corners[i] = source[i];
}

void Frustum::computePlanes()
{
    for (int k = 0; k < 6; ++k)
        planes[k].setFromPoints(corners[PlaneCorners[k][0]], corners[PlaneCorners[k][1]],
                                corners[PlaneCorners[k][2]]);
}

bool Frustum::intersectsMesh(const MeshBuilder& mesh) const
{
    int n = mesh.pointCount();
    qrqrArray<int> codes(n, 10);
    int all = 0;
    for (int i = 0; i < n; ++i) {
        int code = 0;
        // Bit k means the point is on the inner side of plane k, so 63 puts it within all six.
        for (int k = 0; k < 6; ++k)
            if (Distance(planes[k], mesh.point(i)) <= 0.0)
                code |= 1 << k;
        if (code == 63)
            return true;
        codes.append(code);
        all |= code;
    }
    // A bit missing here means that all points lie outside that one plane. An empty mesh also ends
    // here.
    if (all != 63)
        return false;
    PolygonCopy poly;
    qrqrArray<Vector3> points(0, 10);
    for (int f = 0; f < mesh.polygonCount(); ++f) {
        poly.read(mesh, f);
        int code = 0;
        bool valid = true;
        for (int k = 0; k < poly.count; ++k) {
            int v = poly.vertices.item(k);
            if (v < 0 || v >= n) {
                valid = false;
                break;
            }
            code |= codes.item(v);
        }
        if (!valid || code != 63)
            continue;
        points.clear();
        for (int k = 0; k < poly.count; ++k)
            points.append(mesh.point(poly.vertices.item(k)));
        if (clipPolygon(points))
            return true;
    }
    return false;
}

// Cuts points in place, plane by plane. On true it holds the part inside; on false it may be left
// partly cut.
bool Frustum::clipPolygon(qrqrArray<Vector3>& points) const
{
    qrqrArray<Vector3> result(0, 10);
    for (int k = 0; k < 6; ++k) {
        int n = points.count();
        if (n == 0)
            return false;
        result.clear();
        const Vector3* prev = &points.item(n - 1);
        double dPrev = Distance(planes[k], *prev);
        for (int i = 0; i < n; ++i) {
            const Vector3& cur = points.item(i);
            double dCur = Distance(planes[k], cur);
            if (dPrev * dCur < 0.0) {
                // The signs differ, so the divisor is not zero. With dPrev -1 and dCur 3, t is
                // 0.25, and the new point's distance is 0.25 * 3 - 0.75 * 1 = 0.
                double t = dPrev / (dPrev - dCur);
                result.append(cur * t + *prev * (1.0 - t));
            }
            if (dCur < 0.0)
                result.append(cur);
            prev = &cur;
            dPrev = dCur;
        }
        if (result.count() < 3)
            return false;
        points = result;
    }
    return true;
}
