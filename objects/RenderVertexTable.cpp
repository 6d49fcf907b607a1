/*
 * Turns a polygon mesh into flat arrays of vertices, corner indices and polygon records for
 * drawing, storing equal vertices once. Sharing works through hash chains that belong to the whole
 * program and hold indices into the table being built, so builds must not overlap and each has to
 * empty the chains when it ends, also on an exception. Faces can go in whole or be cut first into
 * the cells of a grid, one axis after another, with each finished piece handed to a callback. The
 * same cutting can fill another mesh instead.
 */
#include "objects/RenderVertexTable.h"

#include "core/Plane.h"
#include "materials/MaterialX.h"
#include "objects/SceneObject.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

// ---- Chained hash ---------------------------------------------------------------------

int HashInsert(HashNode** heads, int key, int value, int bucket)
{
    HashNode* node = new (std::nothrow) HashNode;
    if (!node)
        return -1;
    node->key = key;
    node->value = value;
    node->next = heads[bucket];
    heads[bucket] = node;
    return 0;
}

// With a compare function, keys can stand for something else, such as an index whose vertex is
// compared; without one they are compared as plain ints. Pass a null value to test for presence
// alone.
int HashFind(HashNode** heads, int key, int* value, int bucket, HashCompare compare, void* context)
{
    for (HashNode* node = heads[bucket]; node; node = node->next) {
        bool match = compare ? compare(context, node->key, key) : node->key == key;
        if (match) {
            if (value)
                *value = node->value;
            return 1;
        }
    }
    return 0;
}

int HashRemove(HashNode** heads, int key, int bucket, HashCompare compare, HashRelease keyRelease,
               HashRelease valueRelease, void* context)
{
    // Walking the links rather than the nodes lets the head and an inner node be unhooked by the
    // same assignment. Only the first match is removed.
    for (HashNode** link = &heads[bucket]; *link; link = &(*link)->next) {
        HashNode* node = *link;
        bool match = compare ? compare(context, node->key, key) : node->key == key;
        if (match) {
            *link = node->next;
            if (keyRelease)
                keyRelease(node->key);
            if (valueRelease)
                valueRelease(node->value);
            delete node;
            return 1;
        }
    }
    return 0;
}

int HashClearAll(HashNode** heads, int bucketCount, HashRelease keyRelease, HashRelease valueRelease)
{
    int freed = 0;
    for (int b = 0; b < bucketCount; ++b) {
        HashNode* node = heads[b];
        while (node) {
            // Read before the node is deleted, as its next field is gone afterwards.
            HashNode* next = node->next;
            if (keyRelease)
                keyRelease(node->key);
            if (valueRelease)
                valueRelease(node->value);
            delete node;
            ++freed;
            node = next;
        }
        heads[b] = nullptr;
    }
    return freed;
}

namespace {

// The program-wide chains of the vertex look-up; empty between builds.
HashNode* gVertexChains[RenderVertexTable::HashBuckets];

// T(f x factor): the product truncated toward zero, wrapped to 32 bits.
std::uint32_t HashTerm(float f, int factor)
{
    double p = static_cast<double>(f) * factor;
    // Converting a NaN, or a value outside the 64-bit range, to an integer is undefined, so both
    // are dealt with before the cast. The limit of 9.2e18 lies just inside that range.
    if (std::isnan(p))
        return 0;
    if (p >= 9.2e18)
        p = 9.2e18;
    if (p <= -9.2e18)
        p = -9.2e18;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(p));
}

// Exact comparison: vertices that differ in the last bit stay apart, and one holding a NaN matches
// nothing, not even itself. Zero and minus zero are equal here and also hash alike, so equal
// vertices share a bucket.
bool SameVertex(const RenderVertex& a, const RenderVertex& b)
{
    return a.u == b.u && a.v == b.v && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz && a.x == b.x && a.y == b.y &&
           a.z == b.z;
}

// Both keys are indices into the vertex array given as context, so the vertex sought must be in
// that array before the search starts.
bool CompareStoredVertex(void* context, int storedKey, int key)
{
    const qrqrArray<RenderVertex>& vertices = *static_cast<const qrqrArray<RenderVertex>*>(context);
    return SameVertex(vertices.item(storedKey), vertices.item(key));
}

bool FaceIsCartoon(SceneObject* object, int face)
{
    if (!object)
        return false;
    MaterialX* material = object->faceMaterial(face, true);
    return material && material->style() == MaterialCartoon;
}

}  // namespace

// Gives the cosine between the transformed normal and the view direction, as both texture
// coordinates. It is held between 0.01 and 0.99: a normal facing away, with -0.3, gives 0.01, and
// one seen head-on, with 1.0, gives 0.99. A NaN also becomes 0.01.
Vector3 FacingRatio(const Vector3& normal, const Matrix4& m, const Vector3& view)
{
    Vector3 t(m.row(0).dot(normal), m.row(1).dot(normal), m.row(2).dot(normal));
    t = NormalizeVector3(t);
    double d = view.dot(t);
    if (d < 0.01 || std::isnan(d))
        d = 0.01;
    else if (d >= 0.99)
        d = 0.99;
    return Vector3(d, d, 0.0);
}

// Sums the terms unsigned, where overflow wraps in a defined way. A vertex with u = 0.5 and zeros
// elsewhere gives 191, from 191.5 cut short.
int RenderVertexTable::vertexHash(const RenderVertex& v)
{
    std::uint32_t sum = HashTerm(v.u, 383) + HashTerm(v.v, 421) + HashTerm(v.nx, 181) + HashTerm(v.ny, 211) +
                        HashTerm(v.nz, 241) + HashTerm(v.x, 331) + HashTerm(v.y, 443) + HashTerm(v.z, 293);
    std::int32_t signedSum = static_cast<std::int32_t>(sum);
    int h = signedSum % HashBuckets;
    // The remainder of a negative sum is negative or zero; adding HashBuckets turns -5 into
    // HashBuckets - 5, a usable index.
    return h < 0 ? h + HashBuckets : h;
}

int RenderVertexTable::freeChains()
{
    return HashClearAll(gVertexChains, HashBuckets, nullptr, nullptr);
}

// Leaves the stored unseen-face flags alone, so that a rebuild with the same stamp can use them
// again.
void RenderVertexTable::clear()
{
    vertices.clear();
    indices.clear();
    polygons.clear();
    bounds = Box3();
}

// A double as float; values beyond the float range become infinities.
static float ToFloat(double d)
{
    // Casting a double beyond the float range is undefined, hence the explicit infinities. A NaN
    // fails both tests and stays a NaN.
    if (d > FLT_MAX)
        return HUGE_VALF;
    if (d < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(d);
}

// Appends the vertex first, because the search compares by index, then takes it back if an equal
// one exists. With 8 vertices stored, a new one goes to index 8; if it equals vertex 3, the count
// returns to 8 and 3 is the answer.
int RenderVertexTable::addVertex(const Vector3& position, const Vector3& normal, const Vector3& uv)
{
    RenderVertex v;
    v.u = ToFloat(uv.x);
    v.v = ToFloat(uv.y);
    v.nx = ToFloat(normal.x);
    v.ny = ToFloat(normal.y);
    v.nz = ToFloat(normal.z);
    v.x = ToFloat(position.x);
    v.y = ToFloat(position.y);
    v.z = ToFloat(position.z);
    int index = vertices.append(v);
    int bucket = vertexHash(v);
    int stored;
    if (HashFind(gVertexChains, index, &stored, bucket, CompareStoredVertex, &vertices)) {
        vertices.setCount(index);
        return stored;
    }
    bounds.extendByPoint(position);
    // The result is not needed: if no node could be made, the vertex is still valid and later
    // equals simply get their own copy.
    HashInsert(gVertexChains, index, index, bucket);
    return index;
}

namespace {

// A number for the order of the mesh's faces: each face record keeps its corner list wherever
// a sort moves it, so the lists' places in their order tell the records apart.
uint64_t FaceOrder(const PolyMesh& mesh)
{
    uint64_t h = static_cast<uint64_t>(mesh.polygonCount());
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        // The multiplication between the xors makes the result depend on position. A plain xor of
        // the addresses would stay the same when two faces change places.
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mesh.face(i).vertexIndices))) *
            0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

// Answers one flag per face, worked out again only when something has changed. A stamp of 0 turns
// the reuse off. The face count and order are checked besides the stamp, because the flags go by
// face position and would mark the wrong faces after a sort. The reference is to a member that the
// next call may refill.
const std::vector<char>& RenderVertexTable::unseenFaces(const PolyMesh& mesh, int stamp)
{
    const uint64_t order = FaceOrder(mesh);
    if (stamp == 0 || stamp != unseenStamp_ || unseen_.size() != static_cast<size_t>(mesh.polygonCount()) ||
        order != unseenOrder_) {
        mesh.unseenFaces(unseen_);
        unseenStamp_ = stamp;
        unseenOrder_ = order;
    }
    return unseen_;
}

// Makes one polygon record per mesh face, in mesh order, so record i belongs to face i. Records
// hold only a corner count; a face's indices begin after the sum of the counts before it. Answers
// true when at least one corner received a facing ratio in place of its own texture coordinates,
// which takes a cartoon material, a view and a face with uv indices.
bool RenderVertexTable::build(const PolyMesh& mesh, SceneObject* object, const Vector3* view,
                              const Matrix4& normalMatrix, int stamp)
{
    clear();
    bool facing = false;
    try {
        // Faces on a line but for their rounding, lying on the surface of others, are left out:
        // each keeps its record (the records are the mesh's faces, in order) with no corner.
        const std::vector<char>& unseen = unseenFaces(mesh, stamp);
        for (int i = 0; i < mesh.polygonCount(); ++i) {
            const MeshFace& f = mesh.face(i);
            if (unseen[static_cast<size_t>(i)]) {
                polygons.append(RenderPolygon{f.kind, 0, f.part});
                continue;
            }
            bool cartoon = FaceIsCartoon(object, i);
            polygons.append(RenderPolygon{f.kind, f.count, f.part});
            Vector3 zero(0.0, 0.0, 0.0);
            // The plane normal is worked out only for faces without normals of their own, and then
            // serves all their corners.
            Vector3 planeNormal = f.normalIndices ? zero : mesh.polygonNormal(i);
            for (int k = 0; k < f.count; ++k) {
                const Vector3& position = mesh.point(f.vertexIndices[k]);
                Vector3 normal = f.normalIndices ? mesh.normal(f.normalIndices[k]) : planeNormal;
                Vector3 uv = zero;
                if (f.uvIndices) {
                    if (cartoon && view) {
                        uv = FacingRatio(normal, normalMatrix, *view);
                        facing = true;
                    } else {
                        uv = mesh.uv(f.uvIndices[k]);
                    }
                }
                indices.append(addVertex(position, normal, uv));
            }
        }
    } catch (...) {
        // Nodes left behind would make the next build compare against indices of this table.
        freeChains();
        throw;
    }
    freeChains();
    return facing;
}

// Receives the finished pieces from dicePolygon, with the table as context. Corners go through
// addVertex, so neighbouring pieces share vertices that come out exactly equal.
void RenderVertexTable::addPiece(void* context, DicePolygon& piece)
{
    RenderVertexTable* table = static_cast<RenderVertexTable*>(context);
    Vector3 zero(0.0, 0.0, 0.0);
    Vector3 planeNormal = zero;
    if (piece.normalCount == 0 && piece.count >= 3) {
        // A piece of a split face lies in that face's plane.
        Plane3 plane;
        // The plane recorded for the source face is preferred over one measured from the piece's
        // own corners, so all pieces of that face are shaded alike.
        if (piece.traits.hasPlane())
            plane.normal = piece.traits.plane;
        else
            plane.setFromPolygon(&piece.positions.item(0), piece.count, zero, piece.traits.rounding);
        planeNormal = plane.normal;
    }
    // Remembered so that the indices of a piece with fewer than three corners can be taken back,
    // keeping indices and polygon records in step.
    int first = table->indices.count();
    for (int k = 0; k < piece.count; ++k) {
        Vector3 uv = piece.uvCount ? piece.uvs.item(k) : zero;
        Vector3 normal = piece.normalCount ? piece.normals.item(k) : planeNormal;
        table->indices.append(table->addVertex(piece.positions.item(k), normal, uv));
    }
    if (piece.count < 3)
        table->indices.setCount(first);
    else
        table->polygons.append(RenderPolygon{0, piece.count, piece.part});
}

namespace {

// Fills a dicing polygon from face i; facing ratios when cartoon and a view is given.
bool FillDicePolygon(const PolyMesh& mesh, int i, DicePolygon& p, bool cartoon, const Vector3* view,
                     const Matrix4* normalMatrix)
{
    const MeshFace& f = mesh.face(i);
    bool facing = false;
    p.part = f.part;
    p.traits = mesh.faceTraits(i);
    p.resize(f.count);
    // A count of zero is what tells the dicing code that the face has no such data; resize gives
    // the arrays their length either way.
    p.uvCount = f.uvIndices ? f.count : 0;
    p.normalCount = f.normalIndices ? f.count : 0;
    Vector3 planeNormal(0.0, 0.0, 0.0);
    // The plane normal is needed only as input for facing ratios. Otherwise normalCount stays 0
    // and the receiver of the pieces settles the normal.
    bool needPlane = f.uvIndices && cartoon && view && !f.normalIndices;
    if (needPlane)
        planeNormal = mesh.polygonNormal(i);
    for (int k = 0; k < f.count; ++k) {
        p.positions.item(k) = mesh.point(f.vertexIndices[k]);
        if (f.normalIndices)
            p.normals.item(k) = mesh.normal(f.normalIndices[k]);
        if (f.uvIndices) {
            if (cartoon && view && normalMatrix) {
                Vector3 n = f.normalIndices ? p.normals.item(k) : planeNormal;
                p.uvs.item(k) = FacingRatio(n, *normalMatrix, *view);
                facing = true;
            } else {
                p.uvs.item(k) = mesh.uv(f.uvIndices[k]);
            }
        }
    }
    return facing;
}

}  // namespace

// Unlike build, leaves no record for skipped faces and may make several for one face, so polygon
// numbers do not correspond to mesh faces. Only faces of kind 0 are diced.
bool RenderVertexTable::buildDiced(const PolyMesh& mesh, const Vector3& cellSize, const Vector3& origin,
                                   SceneObject* object, const Vector3* view, const Matrix4& normalMatrix)
{
    // Keeps the growth step positive for an empty mesh, where twice the count would be 0.
    auto step = [](int n) { return n > 0 ? n : 10; };
    vertices.setGrowBy(step(2 * mesh.pointCount()));
    indices.setGrowBy(step(4 * mesh.pointCount()));
    polygons.setGrowBy(step(2 * mesh.polygonCount()));
    clear();
    bool facing = false;
    DicePolygon polygon;
    std::vector<char> unseen;
    // May stand before the try block, since no chain holds a node until the first piece arrives.
    mesh.unseenFaces(unseen);
    try {
        for (int i = 0; i < mesh.polygonCount(); ++i) {
            if (mesh.face(i).kind != 0 || unseen[static_cast<size_t>(i)])
                continue;
            bool cartoon = FaceIsCartoon(object, i);
            if (FillDicePolygon(mesh, i, polygon, cartoon, view, &normalMatrix))
                facing = true;
            dicePolygon(0, polygon, cellSize, origin, addPiece, this);
        }
    } catch (...) {
        freeChains();
        throw;
    }
    freeChains();
    return facing;
}

// ---- Dicing ---------------------------------------------------------------------------

void DicePolygon::resize(int n)
{
    count = n;
    positions.setCount(n);
    uvs.setCount(n);
    normals.setCount(n);
}

namespace {

// Appends a corner of the source to the piece unless it repeats the piece's last position.
void AddCorner(DicePolygon& piece, const DicePolygon& source, int k)
{
    const Vector3& p = source.positions.item(k);
    // The squared distance of 0.001 amounts to about 0.03 units. Only the last corner is compared,
    // so a repeat of the first one is left for dicePolygon to remove.
    if (piece.count > 0 && Vector3::distanceSquared(piece.positions.item(piece.count - 1), p) < 0.001)
        return;
    int n = piece.count;
    piece.resize(n + 1);
    piece.positions.item(n) = p;
    if (source.uvCount)
        piece.uvs.item(n) = source.uvs.item(k);
    if (source.normalCount)
        piece.normals.item(n) = source.normals.item(k);
}

// Appends the crossing at t on the edge from corner a to corner c.
void AddCrossing(DicePolygon& piece, const DicePolygon& source, int a, int c, int axis, double t)
{
    const Vector3& A = source.positions.item(a);
    const Vector3& C = source.positions.item(c);
    double av = A.component(axis), cv = C.component(axis);
    // An edge parallel to the cut has no single crossing, and the division below would be by zero.
    if (av == cv)
        return;
    // The share of the way from a to c: with 2 at a, 6 at c and the cut at 3, f is 0.25, so the
    // point takes a quarter of C and three quarters of A.
    double f = (t - av) / (cv - av);
    Vector3 p = C * f + A * (1.0 - f);
    if (piece.count > 0 && Vector3::distanceSquared(piece.positions.item(piece.count - 1), p) < 0.001)
        return;
    int n = piece.count;
    piece.resize(n + 1);
    piece.positions.item(n) = p;
    if (source.uvCount)
        piece.uvs.item(n) = source.uvs.item(c) * f + source.uvs.item(a) * (1.0 - f);
    // A blend of two unit normals is shorter than one, so it is brought back to unit length.
    if (source.normalCount)
        piece.normals.item(n) = NormalizeVector3(source.normals.item(c) * f + source.normals.item(a) * (1.0 - f));
}

}  // namespace

// Cuts the polygon into slabs along one axis and passes each piece on to the next axis; after axis
// 2 the pieces go to the sink. Start with axis 0 to cut along all three. The polygon may be
// changed on the way, as a last corner that repeats the first is dropped.
void dicePolygon(int axis, DicePolygon& polygon, const Vector3& s, const Vector3& o, DiceSink sink, void* context)
{
    if (polygon.count < 3)
        return;
    int n = polygon.count;
    if (Vector3::distanceSquared(polygon.positions.item(n - 1), polygon.positions.item(0)) < 0.001) {
        --n;
        // The uv and normal counts have to follow the corner count, or the sink would take in data
        // for the dropped corner.
        polygon.count = n;
        if (polygon.uvCount)
            polygon.uvCount = n;
        if (polygon.normalCount)
            polygon.normalCount = n;
        if (n < 3)
            return;
    }
    auto next = [&](DicePolygon& p) {
        if (axis >= 2)
            sink(context, p);
        else
            dicePolygon(axis + 1, p, s, o, sink, context);
    };
    double size = s.component(axis);
    double lo = polygon.positions.item(0).component(axis), hi = lo;
    for (int k = 1; k < n; ++k) {
        double v = polygon.positions.item(k).component(axis);
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    }
    double r = size != 0.0 ? 1.0 / size : 0.0;
    // Truncation goes toward zero, so below the origin it alone would start one slab too high; the
    // extra 1 makes up for that. With size 10 and origin 0, lo = -5 gives -1.5 and so slab -1,
    // from -10 to 0. For lo = 25 it gives slab 1, which merely comes out empty.
    double first = std::trunc((lo - o.component(axis)) * r - 1.0);
    double last = std::trunc((hi - o.component(axis)) * r);
    // Axes without a cell size, and polygons spanning too many cells (or
    // coordinates that are not numbers), pass through undiced.
    if (size == 0.0 || !std::isfinite(first) || !std::isfinite(last) || last - first > DiceMaxCells) {
        next(polygon);
        return;
    }
    DicePolygon piece;
    for (long long j = static_cast<long long>(first); j <= static_cast<long long>(last); ++j) {
        double slabLo = static_cast<double>(j) * size + o.component(axis);
        double slabHi = slabLo + size;
        piece.part = polygon.part;
        piece.traits = polygon.traits;
        // The same piece object serves every slab, and the next axis may have altered it, so it is
        // emptied and its part and traits are set again each time.
        piece.resize(0);
        piece.uvCount = polygon.uvCount ? 1 : 0;
        piece.normalCount = polygon.normalCount ? 1 : 0;
        for (int e = 0; e < n; ++e) {
            // The edge into corner 0 starts at the last corner, which closes the outline.
            int a = e == 0 ? n - 1 : e - 1;
            int c = e;
            double av = polygon.positions.item(a).component(axis);
            double cv = polygon.positions.item(c).component(axis);
            // A slab includes its lower bound but not its upper, so a corner lying on a boundary
            // belongs to one slab only. Each edge adds its start corner and its crossings; its end
            // corner is added by the edge that follows. In the slab 0 to 10, an edge from 4 to 12
            // adds the corner at 4 and the crossing at 10.
            if (av >= slabLo && av < slabHi) {
                AddCorner(piece, polygon, a);
                if (cv >= slabHi)
                    AddCrossing(piece, polygon, a, c, axis, slabHi);
                else if (cv < slabLo)
                    AddCrossing(piece, polygon, a, c, axis, slabLo);
            } else if (av >= slabHi) {
                if (cv < slabHi) {
                    // Coming from above, the edge meets the upper bound first. Crossings are added
                    // in the direction of travel, here and in the rising case below, so that the
                    // outline of the piece stays in order.
                    AddCrossing(piece, polygon, a, c, axis, slabHi);
                    if (cv < slabLo)
                        AddCrossing(piece, polygon, a, c, axis, slabLo);
                }
            } else {
                if (cv >= slabLo) {
                    AddCrossing(piece, polygon, a, c, axis, slabLo);
                    if (cv >= slabHi)
                        AddCrossing(piece, polygon, a, c, axis, slabHi);
                }
            }
        }
        // The corner count is final only now, and the receivers expect these counts to be either
        // zero or equal to it.
        piece.uvCount = polygon.uvCount ? piece.count : 0;
        piece.normalCount = polygon.normalCount ? piece.count : 0;
        // Before the last axis a small piece may go on, since the next call turns back anything
        // under three corners. At axis 2 the sink is called directly, so the test has to be made
        // here.
        if (piece.count > 2 || axis < 2)
            next(piece);
    }
}

namespace {

// The sink that diceMesh uses, with the target mesh as context. Each piece becomes a face of kind
// 0 that keeps the part and traits of the face it was cut from. Where uvs or normals are absent,
// their index lists stay at zero and are passed with a count of 0.
void AddPieceToMesh(void* context, DicePolygon& piece)
{
    PolyMesh& target = *static_cast<PolyMesh*>(context);
    std::vector<int> v(static_cast<size_t>(piece.count)), t(v.size()), m(v.size());
    for (int k = 0; k < piece.count; ++k) {
        v[static_cast<size_t>(k)] = target.addPoint(piece.positions.item(k));
        if (piece.uvCount)
            t[static_cast<size_t>(k)] = target.addUV(piece.uvs.item(k));
        if (piece.normalCount)
            m[static_cast<size_t>(k)] = target.addNormal(piece.normals.item(k));
    }
    const int added = target.addPolygon(0, piece.part, piece.count, v.data(), piece.uvCount, t.data(),
                                        piece.normalCount, m.data(), -1);
    target.setFaceTraits(added, piece.traits);
}

}  // namespace

// Adds the pieces to whatever the target already holds. Faces of a kind other than 0 are left out,
// while unseen faces are not filtered as they are in buildDiced.
int diceMesh(const PolyMesh& mesh, PolyMesh& target, const Vector3& cellSize, const Vector3& origin)
{
    auto step = [](int n) { return n > 0 ? n : 10; };
    target.setGrowthSteps(step(2 * mesh.pointCount()), step(2 * mesh.uvCount()), step(2 * mesh.normalCount()),
                          step(2 * mesh.polygonCount()));
    DicePolygon polygon;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        if (mesh.face(i).kind != 0)
            continue;
        // Without a view or matrix, the mesh's own texture coordinates are copied and no facing
        // ratios arise.
        FillDicePolygon(mesh, i, polygon, false, nullptr, nullptr);
        dicePolygon(0, polygon, cellSize, origin, AddPieceToMesh, &target);
    }
    return 0;
}
