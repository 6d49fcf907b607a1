// The builder interface's defaults, the index pool, the polygon mesh and
// the polygon collector.
#include "objects/mesh/MeshBuilder.h"

#include "core/errors.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

// ---------------------------------------------------------------- MeshBuilder

const Vector3& MeshBuilder::zeroVector()
{
    // Built on the first call and kept until the program ends, so the references the default
    // accessors return stay valid.
    static const Vector3 zero(0.0, 0.0, 0.0);
    return zero;
}

FaceTraits MeshBuilder::faceTraits(int) const
{
    return FaceTraits();
}

void MeshBuilder::setFaceTraits(int, const FaceTraits&)
{
}

// Adds the caller's polygon and then carries over the rounding and plane of polygon "from" of the
// source. An index outside the source, such as -1, gives a polygon without carried traits. A
// negative result from the target means there is no polygon to give traits to.
int AddPolygonLike(const MeshBuilder& source, int from, MeshBuilder& target, int kind, int part, int n,
                   const int* vertices, int nUV, const int* uvs, int nNormals, const int* normals,
                   int smoothingGroup)
{
    const int added = target.addPolygon(kind, part, n, vertices, nUV, uvs, nNormals, normals, smoothingGroup);
    if (added >= 0 && from >= 0 && from < source.polygonCount())
        target.setFaceTraits(added, source.faceTraits(from));
    return added;
}

// These defaults let a builder override just what it supports. The adders answer -1, which
// AddPolygonLike and PolygonCopy::addTo test before they set traits.
int MeshBuilder::addPoint(const Vector3&)
{
    return -1;
}
int MeshBuilder::addNormal(const Vector3&)
{
    return -1;
}
int MeshBuilder::addUV(const Vector3&)
{
    return -1;
}
int MeshBuilder::addPolygon(int, int, int, const int*, int, const int*, int, const int*, int)
{
    return -1;
}
int MeshBuilder::pointCount() const
{
    return 0;
}
int MeshBuilder::uvCount() const
{
    return 0;
}
int MeshBuilder::normalCount() const
{
    return 0;
}
int MeshBuilder::polygonCount() const
{
    return 0;
}
const Vector3& MeshBuilder::point(int) const
{
    return zeroVector();
}
const Vector3& MeshBuilder::uv(int) const
{
    return zeroVector();
}
const Vector3& MeshBuilder::normal(int) const
{
    return zeroVector();
}

// Writes the counts, kind and part but leaves the index lists and the smoothing group untouched,
// so a caller must preset whatever it reads afterwards.
void MeshBuilder::getPolygon(int, int* kind, int* part, int* n, int*, int* nUV, int*, int* nNormals, int*,
                             int*) const
{
    if (kind)
        *kind = -1;
    if (part)
        *part = -1;
    if (n)
        *n = 0;
    if (nUV)
        *nUV = 0;
    if (nNormals)
        *nNormals = 0;
}

void MeshBuilder::getPolygonRefs(int, int* kind, int* part, int* n, const int**, int* nUV, const int**,
                                 int* nNormals, const int**, int*) const
{
    if (kind)
        *kind = -1;
    if (part)
        *part = -1;
    if (n)
        *n = 0;
    if (nUV)
        *nUV = 0;
    if (nNormals)
        *nNormals = 0;
}

// Asks for references instead of copies, so no buffer has to be sized before the count is known.
// An index out of range and a negative count both give 0.
int PolygonCornerCount(const MeshBuilder& mesh, int i)
{
    if (i < 0 || i >= mesh.polygonCount())
        return 0;
    int kind = -1, part = -1, n = 0, nUV = 0, nNormals = 0;
    const int* v = nullptr;
    const int* t = nullptr;
    const int* m = nullptr;
    mesh.getPolygonRefs(i, &kind, &part, &n, &v, &nUV, &t, &nNormals, &m, nullptr);
    return n > 0 ? n : 0;
}

// Reads in two steps: the corner count sizes the buffers, then getPolygon fills them. The fields
// are preset because a builder may leave some outputs unwritten.
void PolygonCopy::read(const MeshBuilder& mesh, int i)
{
    int n = PolygonCornerCount(mesh, i);
    // Room for every list even when a builder reports its lists oddly.
    int room = n > 0 ? n : 1;
    vertices.setCount(room);
    uvs.setCount(room);
    normals.setCount(room);
    kind = -1;
    part = -1;
    count = uvCount = normalCount = 0;
    smoothingGroup = -1;
    mesh.getPolygon(i, &kind, &part, &count, vertices.data(), &uvCount, uvs.data(), &normalCount, normals.data(),
                    &smoothingGroup);
    // The corner count is settled first because the other two are measured against it. With room
    // for 4 corners, a reported 5 becomes 0, which then drops the UVs and normals too; 4 corners
    // with 3 UVs keep their vertices and lose the UVs.
    if (count < 0 || count > n)
        count = 0;
    if (uvCount != count)
        uvCount = 0;
    if (normalCount != count)
        normalCount = 0;
    vertices.setCount(count);
    uvs.setCount(uvCount);
    normals.setCount(normalCount);
    traits = mesh.faceTraits(i);
}

// Passes the indices on unchanged, so the target must already number its points, UVs and normals
// as the mesh that was read did.
int PolygonCopy::addTo(MeshBuilder& target) const
{
    const int added = target.addPolygon(kind, part, count, vertices.data(), uvCount, uvs.data(), normalCount,
                                        normals.data(), smoothingGroup);
    if (added >= 0)
        target.setFaceTraits(added, traits);
    return added;
}

// ------------------------------------------------------------------ IndexPool

IndexPool::IndexPool(int blockSize) : blockSize_(blockSize)
{
}

IndexPool::~IndexPool()
{
    reset();
}

// Copies the list into the current block and returns a pointer that holds until reset(). Lists are
// never split: with 3 ints left and n = 4 a new block starts, and those 3 stay unused.
int* IndexPool::allocate(const int* source, int n)
{
    if (n <= 0)
        return nullptr;
    if (next_ == nullptr || remaining_ < n) {
        // Each block twice the one before, from a few corners' room up to the block size; a
        // polygon longer than that gets a block of its own length.
        const int grown = blocks_.count() == 0 ? kFirstBlock : 2 * blockLengths_.item(blockLengths_.count() - 1);
        // With a block size of 1024, a block of 600 is followed by one of 1024. A polygon of 1500
        // corners gets 1500, and the block after it is 1024 again, since 3000 is capped.
        int length = grown < blockSize_ ? grown : blockSize_;
        if (n > length)
            length = n;
        int* block = AllocIntBuffer(length);
        try {
            blocks_.append(block);
            blockLengths_.append(length);
        } catch (...) {
            // If only the second append failed, the block is already listed. Taking it out keeps
            // the two arrays paired and stops reset() from freeing the block a second time.
            if (blocks_.count() > blockLengths_.count())
                blocks_.setCount(blockLengths_.count());
            FreeIntBuffer(block, length);
            throw;
        }
        next_ = block;
        remaining_ = length;
    }
    int* copy = next_;
    std::memcpy(copy, source, sizeof(int) * static_cast<size_t>(n));
    next_ += n;
    remaining_ -= n;
    return copy;
}

// Ends the life of every list handed out, so the owner must drop its pointers as well. With the
// block list empty, the next allocate() starts again from the smallest block size.
void IndexPool::reset()
{
    for (int k = 0; k < blocks_.count(); ++k) {
        FreeIntBuffer(blocks_.item(k), blockLengths_.item(k));
    }
    blocks_.clear();
    blockLengths_.clear();
    blocks_.setGrowBy(4);
    next_ = nullptr;
    remaining_ = 0;
}

// ------------------------------------------------------------------- PolyMesh

PolyMesh::PolyMesh() : pool_(2048)
{
}

// Differs from assignment in one respect: the copied faces lose their smoothing groups, which
// become -1. The growth steps are set last because copyFrom() sets its own.
PolyMesh::PolyMesh(const PolyMesh& source) : MeshBuilder(), pool_(1024)
{
    copyFrom(source);
    for (int i = 0; i < faces_.count(); ++i)
        faces_.item(i).smoothingGroup = -1;
    setGrowthSteps(10, 10, 10, 10);
    pool_.setBlockSize(1024);
}

PolyMesh& PolyMesh::operator=(const PolyMesh& source)
{
    if (this != &source)
        copyFrom(source);
    return *this;
}

PolyMesh::~PolyMesh() = default;

void PolyMesh::setVectorSteps(int step)
{
    points_.setGrowBy(step);
    normals_.setGrowBy(step);
    uvs_.setGrowBy(step);
}

// A step of zero or less falls back to 10.
void PolyMesh::setGrowthSteps(int pointStep, int uvStep, int normalStep, int faceStep)
{
    points_.setGrowBy(pointStep > 0 ? pointStep : 10);
    uvs_.setGrowBy(uvStep > 0 ? uvStep : 10);
    normals_.setGrowBy(normalStep > 0 ? normalStep : 10);
    faces_.setGrowBy(faceStep > 0 ? faceStep : 10);
}

int PolyMesh::addPoint(const Vector3& p)
{
    return points_.append(p);
}
int PolyMesh::addNormal(const Vector3& n)
{
    return normals_.append(n);
}
int PolyMesh::addUV(const Vector3& t)
{
    return uvs_.append(t);
}

// Copies the index lists into the pool, so the caller may reuse its arrays at once. UVs and
// normals are kept only with one entry per corner: 4 corners with 3 UVs are stored without UVs.
// The face starts with the mesh's rounding, which setFaceTraits() can replace.
int PolyMesh::addPolygon(int kind, int part, int n, const int* vertices, int nUV, const int* uvs, int nNormals,
                         const int* normals, int smoothingGroup)
{
    MeshFace face;
    face.rounding = rounding_;
    face.kind = kind;
    face.part = part;
    face.smoothingGroup = smoothingGroup;
    face.count = n > 0 ? n : 0;
    if (face.count > 0 && vertices)
        face.vertexIndices = pool_.allocate(vertices, face.count);
    if (face.count > 0 && nUV == n && uvs)
        face.uvIndices = pool_.allocate(uvs, face.count);
    if (face.count > 0 && nNormals == n && normals)
        face.normalIndices = pool_.allocate(normals, face.count);
    if (face.count > 0 && !face.vertexIndices) {
        // A polygon without its vertex list has no corners.
        face.count = 0;
        face.uvIndices = face.normalIndices = nullptr;
    }
    // A face without corners is appended too, so it takes up an index and keeps its kind, part and
    // smoothing group.
    return faces_.append(face);
}

const Vector3& PolyMesh::point(int i) const
{
    return points_.at(i);
}
const Vector3& PolyMesh::uv(int i) const
{
    return uvs_.at(i);
}
const Vector3& PolyMesh::normal(int i) const
{
    return normals_.at(i);
}

// Copies the lists out, so each buffer passed needs room for the face's corner count. Null outputs
// are skipped. The UV and normal counts are either 0 or the corner count.
void PolyMesh::getPolygon(int i, int* kind, int* part, int* n, int* vertices, int* nUV, int* uvs, int* nNormals,
                          int* normals, int* smoothingGroup) const
{
    const MeshFace& f = faces_.at(i);
    if (kind)
        *kind = f.kind;
    if (part)
        *part = f.part;
    if (smoothingGroup)
        *smoothingGroup = f.smoothingGroup;
    if (n)
        *n = f.count;
    int tc = f.uvIndices ? f.count : 0;
    int nc = f.normalIndices ? f.count : 0;
    if (nUV)
        *nUV = tc;
    if (nNormals)
        *nNormals = nc;
    size_t bytes = sizeof(int) * static_cast<size_t>(f.count);
    if (vertices && f.count > 0 && f.vertexIndices)
        std::memcpy(vertices, f.vertexIndices, bytes);
    if (uvs && tc > 0)
        std::memcpy(uvs, f.uvIndices, bytes);
    if (normals && nc > 0)
        std::memcpy(normals, f.normalIndices, bytes);
}

// Hands out pointers into the pool instead of copies. They hold until clear(), copyFrom() into
// this mesh or its destruction, and are null for a list the face lacks.
void PolyMesh::getPolygonRefs(int i, int* kind, int* part, int* n, const int** vertices, int* nUV, const int** uvs,
                              int* nNormals, const int** normals, int* smoothingGroup) const
{
    const MeshFace& f = faces_.at(i);
    if (kind)
        *kind = f.kind;
    if (part)
        *part = f.part;
    if (smoothingGroup)
        *smoothingGroup = f.smoothingGroup;
    if (n)
        *n = f.count;
    if (nUV)
        *nUV = f.uvIndices ? f.count : 0;
    if (nNormals)
        *nNormals = f.normalIndices ? f.count : 0;
    if (vertices)
        *vertices = f.vertexIndices;
    if (uvs)
        *uvs = f.uvIndices;
    if (normals)
        *normals = f.normalIndices;
}

// Replays the source's faces through AddPolygonLike, so that index lists land in this mesh's own
// pool and plane normals in its own plane table. Sharing the source's pointers would leave them
// dangling once the source is cleared.
int PolyMesh::copyFrom(const PolyMesh& source)
{
    // Without this test clear() would empty the mesh before it was read.
    if (&source == this)
        return faces_.count();
    clear();
    // Has to follow clear(), which puts the rounding back to its default.
    rounding_ = source.rounding_;
    // A copy takes the room of what it holds (an undo step copies every object it names).
    points_.reserve(source.points_.count());
    uvs_.reserve(source.uvs_.count());
    normals_.reserve(source.normals_.count());
    for (int i = 0; i < source.points_.count(); ++i)
        points_.append(source.points_.item(i));
    for (int i = 0; i < source.uvs_.count(); ++i)
        uvs_.append(source.uvs_.item(i));
    for (int i = 0; i < source.normals_.count(); ++i)
        normals_.append(source.normals_.item(i));
    // Replaces the step of 20 that clear() sets; an empty source leaves that step in place.
    if (source.faces_.count() > 0)
        faces_.setGrowBy(source.faces_.count());
    for (int i = 0; i < source.faces_.count(); ++i) {
        const MeshFace& f = source.faces_.item(i);
        AddPolygonLike(source, i, *this, f.kind, f.part, f.count, f.vertexIndices, f.uvIndices ? f.count : 0,
                       f.uvIndices, f.normalIndices ? f.count : 0, f.normalIndices, f.smoothingGroup);
    }
    return faces_.count();
}

// Faces hold pointers into the pool and indices into planes_, so the three are emptied together.
// planeEntries_ goes with planes_ because its values are positions in that array.
void PolyMesh::clear()
{
    points_.clear();
    normals_.clear();
    uvs_.clear();
    faces_.clear();
    planes_.clear();
    planeEntries_.clear();
    rounding_ = PlaceRounding();
    pool_.reset();
    setVectorSteps(100);
    faces_.setGrowBy(20);
    pool_.setBlockSize(1024);
}

int PolyMesh::setPoint(int i, const Vector3& v)
{
    // A plane normal stored for a face is not recomputed when a point moves; polygonPlane() goes
    // on using it.
    points_.item(i) = v;
    return 0;
}

int PolyMesh::setUV(int i, const Vector3& v)
{
    uvs_.item(i) = v;
    return 0;
}

// The face must belong to this mesh, as its list is placed in this mesh's pool. A count other than
// the face's corner count removes the UVs. The former list stays in the pool until the pool is
// reset.
int PolyMesh::setUVIndices(MeshFace& face, int n, const int* indices)
{
    if (n == face.count && n > 0 && indices)
        face.uvIndices = pool_.allocate(indices, n);
    else
        face.uvIndices = nullptr;
    return 0;
}

Box3 PolyMesh::polygonBounds(int i) const
{
    Box3 box;
    const MeshFace& f = faces_.at(i);
    for (int k = 0; k < f.count; ++k)
        box.extendByPoint(points_.at(f.vertexIndices[k]));
    return box;
}

// A stored normal takes precedence, and the corners then only fix the plane's position. Without
// one, the plane is fitted to the corners with the face's own rounding.
Plane3 PolyMesh::polygonPlane(int i) const
{
    const MeshFace& f = faces_.at(i);
    qrqrArray<Vector3> corners(f.count > 0 ? f.count : 0, 10);
    for (int k = 0; k < f.count; ++k)
        corners.append(points_.at(f.vertexIndices[k]));
    Plane3 plane;
    if (const Vector3* shared = facePlane(i)) {
        Vector3 total(0.0, 0.0, 0.0);
        for (int k = 0; k < corners.count(); ++k)
            total = total + corners.item(k);
        // The plane goes through the average of the corners. For normal (0, 0, 1) and corners at z
        // = 1, 1, 3, 3 the average is 2 and the value passed is -2. The count test avoids dividing
        // by zero.
        plane.setFromNormal(*shared, corners.count() > 0 ? -shared->dot(total * (1.0 / corners.count())) : 0.0);
    } else {
        plane.setFromPolygon(corners, f.rounding);
    }
    return plane;
}

// Sets the default for faces added later and overwrites the rounding of the present ones,
// including any set through setFaceTraits().
void PolyMesh::setPlaceRounding(const PlaceRounding& rounding)
{
    rounding_ = rounding;
    for (int i = 0; i < faces_.count(); ++i)
        faces_.item(i).rounding = rounding;
}

// Gives the plane as a normal, not as an index, since the index means something only in this mesh.
// An index out of range gives default traits.
FaceTraits PolyMesh::faceTraits(int i) const
{
    FaceTraits traits;
    if (i < 0 || i >= faces_.count())
        return traits;
    traits.rounding = faces_.item(i).rounding;
    if (const Vector3* plane = facePlane(i))
        traits.plane = *plane;
    return traits;
}

// Replaces both traits: without a plane in the argument, the face loses the one it had.
void PolyMesh::setFaceTraits(int i, const FaceTraits& traits)
{
    if (i < 0 || i >= faces_.count())
        return;
    MeshFace& face = faces_.item(i);
    face.rounding = traits.rounding;
    face.plane = -1;
    if (!traits.hasPlane())
        return;
    // The key is the bits of the three coordinates, with no tolerance, so normals that differ in
    // the last bit get separate entries.
    PlaneBits bits;
    static_assert(sizeof bits == 3 * sizeof traits.plane.x);
    std::memcpy(&bits[0], &traits.plane.x, sizeof bits[0]);
    std::memcpy(&bits[1], &traits.plane.y, sizeof bits[1]);
    std::memcpy(&bits[2], &traits.plane.z, sizeof bits[2]);
    // The current count is offered as the index and is used only if the key is new. With two
    // planes stored, a new normal gets 2, while a repeat of the first gets 0 and nothing is
    // appended.
    auto [entry, added] = planeEntries_.emplace(bits, planes_.count());
    if (added)
        planes_.append(traits.plane);
    face.plane = entry->second;
}

// Points into planes_, so the pointer should not be kept across a call that adds a plane or clears
// the mesh. Null stands for a face without a stored plane.
const Vector3* PolyMesh::facePlane(int i) const
{
    int plane = faces_.at(i).plane;
    return plane >= 0 && plane < planes_.count() ? &planes_.item(plane) : nullptr;
}

namespace {

// A part's faces of one object of the file: the faces that keep their places together.
struct ObjectPart {
    int object;
    int part;
    bool operator==(const ObjectPart& o) const { return object == o.object && part == o.part; }
};

struct ObjectPartHash {
    size_t operator()(const ObjectPart& k) const
    {
        // The casts to 32 bits keep a negative part from spreading its sign over the object half:
        // object 1 with part -1 packs to 0x00000001FFFFFFFF.
        const uint64_t both = (static_cast<uint64_t>(static_cast<uint32_t>(k.object)) << 32) |
                              static_cast<uint32_t>(k.part);
        return std::hash<uint64_t>()(both);
    }
};

}  // namespace

// Works in three passes: gather the decimals of the points that each group of faces uses, turn
// each group's total into one rounding, and give it to the group's faces. The rounding has to wait
// for the full gathering, or faces of one group could differ. The mesh's default rounding is not
// changed.
void KeepPlacesByPart(PolyMesh& mesh, const std::vector<DecimalKeeping>& pointKeeping,
                      const std::vector<int>& faceObject)
{
    auto key = [&mesh, &faceObject](int i) {
        // Faces past the end of faceObject count as object 0, together with those listed as 0.
        const int object = static_cast<size_t>(i) < faceObject.size() ? faceObject[static_cast<size_t>(i)] : 0;
        return ObjectPart{object, mesh.face(i).part};
    };
    std::unordered_map<ObjectPart, DecimalKeeping, ObjectPartHash> parts;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        // Creates the entry even for a face without corners, which is why at() in the last pass
        // finds every key.
        DecimalKeeping& part = parts[key(i)];
        for (int k = 0; k < f.count; ++k)
            if (f.vertexIndices[k] >= 0 && static_cast<size_t>(f.vertexIndices[k]) < pointKeeping.size())
                part.take(pointKeeping[static_cast<size_t>(f.vertexIndices[k])]);
    }
    std::unordered_map<ObjectPart, PlaceRounding, ObjectPartHash> rounding;
    for (const auto& [part, keeping] : parts)
        rounding.emplace(part, keeping.rounding());
    for (int i = 0; i < mesh.polygonCount(); ++i)
        mesh.face(i).rounding = rounding.at(key(i));
}

// Goes through polygonPlane(), so a stored normal wins over one computed from the corners.
Vector3 PolyMesh::polygonNormal(int i) const
{
    return polygonPlane(i).normal;
}

// Looks for one corner whose two edges span enough area and answers 1 if there is none. Faces of
// up to two corners give 1 for a tolerance of zero or more, since both neighbours of a corner
// coincide. An index out of range gives 0.
int PolyMesh::isPolygonDegenerate(int i, double tolerance) const
{
    if (i < 0 || i >= faces_.count())
        return 0;
    const MeshFace& f = faces_.item(i);
    int n = f.count;
    for (int k = 0; k < n; ++k) {
        // Adding n before the remainder keeps the index from going negative: k = 0 with n = 4
        // gives 3.
        const Vector3& p = points_.at(f.vertexIndices[(k + n - 1) % n]);
        const Vector3& c = points_.at(f.vertexIndices[k]);
        const Vector3& q = points_.at(f.vertexIndices[(k + 1) % n]);
        Vector3 cross = (p - c).cross(q - c);
        // The tolerance is compared with the squared length of the cross product, not with a
        // distance: edges (1, 0, 0) and (0, 2, 0) give (0, 0, 2), hence 4.
        if (cross.lengthSquared() > tolerance)
            return 0;
    }
    return 1;
}

// ------------------------------------------------------------- PolygonBuilder

PolygonBuilder::PolygonBuilder(MeshBuilder& target, int kind) : target_(target), kind_(kind)
{
}

// Keeps the target and the kind, so one builder can collect many polygons of the same kind.
void PolygonBuilder::reset()
{
    vertices_.clear();
    uvs_.clear();
    normals_.clear();
    part_ = -1;
}

// Leaves the collected lists in place, so call reset() before the next polygon or its corners are
// added to these. The smoothing group passed is -1, and the result is the target's own, negative
// if it refuses the polygon.
int PolygonBuilder::emit()
{
    return target_.addPolygon(kind_, part_, vertices_.count(), vertices_.data(), uvs_.count(), uvs_.data(),
                              normals_.count(), normals_.data(), -1);
}
