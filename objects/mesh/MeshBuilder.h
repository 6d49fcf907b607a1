// Polygon meshes: the builder interface every mesh passes through, the
// pooled polygon mesh that implements it, and the one-polygon collector.
#pragma once

#include "core/qrqrArray.h"
#include "core/Vector.h"
#include "core/Plane.h"
#include "core/Matrix4.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// Element kinds of a polygon record.
enum MeshElementKind { MeshFaceKind = 0, MeshLineKind = 1, MeshPointsKind = 2 };

// What a face holds besides its corners, which every copy of it keeps (AddPolygonLike): how far
// the rounding of the file its places came from can have moved them (see PlaceRounding), and for
// a convex piece of a face that was split, that face's plane, a unit normal that every piece of
// it shares: a piece is drawn and smoothed as lying in its face's plane, not in the plane its own
// few corners (rounded as the file kept them) would give it.
struct FaceTraits {
    PlaceRounding rounding;
    Vector3 plane{0.0, 0.0, 0.0};  // zero for a face that is its own

    bool hasPlane() const { return plane.lengthSquared() > 0.0; }
};

// The sink and source interface of polygon meshes.  Implementations that
// leave an operation out answer with the defaults below.  Owners delete the
// concrete type: the interface has no virtual destructor.
class MeshBuilder {
public:
    virtual int addPoint(const Vector3& point);
    virtual int addNormal(const Vector3& normal);
    virtual int addUV(const Vector3& uv);
    virtual int addPolygon(int kind, int part, int n, const int* vertices, int nUV, const int* uvs, int nNormals,
                           const int* normals, int smoothingGroup);
    virtual int pointCount() const;
    virtual int uvCount() const;
    virtual int normalCount() const;
    virtual int polygonCount() const;
    virtual const Vector3& point(int i) const;
    virtual const Vector3& uv(int i) const;
    virtual const Vector3& normal(int i) const;
    // Copies polygon i into the caller's buffers, which must hold its corner
    // count (ask getPolygonRefs or PolygonCornerCount first).
    virtual void getPolygon(int i, int* kind, int* part, int* n, int* vertices, int* nUV, int* uvs, int* nNormals,
                            int* normals, int* smoothingGroup) const;
    // Hands out the polygon's own lists (null where absent) without copying.
    virtual void getPolygonRefs(int i, int* kind, int* part, int* n, const int** vertices, int* nUV,
                                const int** uvs, int* nNormals, const int** normals, int* smoothingGroup) const;

    // What polygon i holds besides its corners (see FaceTraits): the default says nothing of
    // its places and gives it no plane.
    virtual FaceTraits faceTraits(int i) const;
    // Gives polygon i those traits; a builder that keeps none leaves them.
    virtual void setFaceTraits(int i, const FaceTraits& traits);

    // The one program-wide zero vector the defaults hand out.
    static const Vector3& zeroVector();

protected:
    MeshBuilder() = default;
    MeshBuilder(const MeshBuilder&) = default;
    MeshBuilder& operator=(const MeshBuilder&) = default;
    ~MeshBuilder() = default;
};

// Number of corners of polygon i (0 for an index the builder does not have).
int PolygonCornerCount(const MeshBuilder& mesh, int i);

// One polygon copied out of a builder into buffers sized for it.
struct PolygonCopy {
    int kind = -1;
    int part = -1;
    int count = 0;
    int uvCount = 0;
    int normalCount = 0;
    int smoothingGroup = -1;
    qrqrArray<int> vertices{0, 16};
    qrqrArray<int> uvs{0, 16};
    qrqrArray<int> normals{0, 16};
    FaceTraits traits;

    // Reads polygon i of the mesh (with its smoothing group and traits).
    void read(const MeshBuilder& mesh, int i);
    // Adds the polygon as it now stands to target, with its traits; answers its number there.
    int addTo(MeshBuilder& target) const;
};

// Adds a polygon made from polygon `from` of source (its corners renumbered, cut or turned) to
// target, with from's traits: the one way every copy of a face keeps them.  Answers the new
// polygon's number, or -1.
int AddPolygonLike(const MeshBuilder& source, int from, MeshBuilder& target, int kind, int part, int n,
                   const int* vertices, int nUV, const int* uvs, int nNormals, const int* normals,
                   int smoothingGroup);

// One polygon record of a PolyMesh.  Copies share the index lists.
struct MeshFace {
    int kind = 0;
    int part = 0;
    int smoothingGroup = -1;
    int count = 0;
    int* vertexIndices = nullptr;
    int* uvIndices = nullptr;
    int* normalIndices = nullptr;
    double depth = -1.0;
    // For a convex piece of a face that was split: the number of the face's plane in the
    // mesh's list of such planes (PolyMesh::facePlane), which every piece of it shares; -1 for
    // a face that is its own.
    int plane = -1;
    // The keeping of its places (FaceTraits).
    PlaceRounding rounding;
};

// The store of all index lists of one mesh: lists are carved out of blocks, the first of a few
// corners' room, each next one twice the one before up to the block size, so that a mesh of one
// face takes no more than it uses; a list longer than the block a block of its own size.
class IndexPool {
public:
    explicit IndexPool(int blockSize);
    ~IndexPool();
    IndexPool(const IndexPool&) = delete;
    IndexPool& operator=(const IndexPool&) = delete;

    int* allocate(const int* source, int n);
    void reset();
    int blockSize() const { return blockSize_; }
    void setBlockSize(int n) { blockSize_ = n; }
    int blockCount() const { return blocks_.count(); }
    // Size in ints of block k (for the tests of the pool's growth).
    int blockLength(int k) const { return blockLengths_.at(k); }
    // The room of the first block, in ints.
    static constexpr int kFirstBlock = 16;

private:
    qrqrArray<int*> blocks_{0, 4};
    qrqrArray<int> blockLengths_{0, 4};
    int blockSize_;
    int* next_ = nullptr;
    int remaining_ = 0;
};

class PolyMesh : public MeshBuilder {
public:
    PolyMesh();
    PolyMesh(const PolyMesh& source);
    PolyMesh& operator=(const PolyMesh& source);
    ~PolyMesh();

    int addPoint(const Vector3& point) override;
    int addNormal(const Vector3& normal) override;
    int addUV(const Vector3& uv) override;
    int addPolygon(int kind, int part, int n, const int* vertices, int nUV, const int* uvs, int nNormals,
                   const int* normals, int smoothingGroup) override;
    int pointCount() const override { return points_.count(); }
    int uvCount() const override { return uvs_.count(); }
    int normalCount() const override { return normals_.count(); }
    int polygonCount() const override { return faces_.count(); }
    const Vector3& point(int i) const override;
    const Vector3& uv(int i) const override;
    const Vector3& normal(int i) const override;
    void getPolygon(int i, int* kind, int* part, int* n, int* vertices, int* nUV, int* uvs, int* nNormals,
                    int* normals, int* smoothingGroup) const override;
    void getPolygonRefs(int i, int* kind, int* part, int* n, const int** vertices, int* nUV, const int** uvs,
                        int* nNormals, const int** normals, int* smoothingGroup) const override;

    int copyFrom(const PolyMesh& source);
    void clear();
    int setPoint(int i, const Vector3& v);
    int setUV(int i, const Vector3& v);
    int setUVIndices(MeshFace& face, int n, const int* indices);
    Box3 polygonBounds(int i) const;
    // The plane of polygon i: a piece of a split face lies in the face's plane.
    Plane3 polygonPlane(int i) const;
    Vector3 polygonNormal(int i) const;
    int isPolygonDegenerate(int i, double tolerance) const;
    // True for a face that draws nothing: its corners lie on one line but for the rounding of
    // their places (OnOneLine), or it has no plane.  Such a face is kept, counted and written
    // with the others, and shaded as the surface it lies on (smoothNormals).
    bool drawsNothing(int i) const;
    // Sets `unseen` (one entry a polygon) for the faces the renderers leave out: those that draw
    // nothing and lie on the surface of faces that do (a corner at one of their points), where
    // their rounding would show as specks lit by their own winding, and that fill no gap between
    // the faces that draw (fewer than two of their sides are each the side of just one face that
    // draws).  A face that draws nothing alone, or among others that draw nothing, is drawn: its
    // places may be all there is (a model a few of its digits' steps across); so is one that
    // fills a gap (a chamfer or a strip one step wide), shaded as the surface it lies on.
    void unseenFaces(std::vector<char>& unseen) const;

    // Direct access to the records (readers that learn a face's part late,
    // the smoothing and sorting code, the generators).
    MeshFace& face(int i) { return faces_.at(i); }
    const MeshFace& face(int i) const { return faces_.at(i); }
    void setFaceStep(int step) { faces_.setGrowBy(step); }
    // Room for n faces in all, so that adding up to n moves no record.
    void reserveFaces(int n)
    {
        if (n > faces_.capacity())
            faces_.reserve(n);
    }
    void setVectorSteps(int step);
    void setGrowthSteps(int pointStep, int uvStep, int normalStep, int faceStep);
    IndexPool& indexPool() { return pool_; }

    // The keeping of the places of every face the mesh holds and of those added to it later
    // (a new mesh: unstated), for a reader or generator that knows it for all of them.
    void setPlaceRounding(const PlaceRounding& rounding);

    FaceTraits faceTraits(int i) const override;
    void setFaceTraits(int i, const FaceTraits& traits) override;
    // Polygon i's face plane, or null when it is its own face.
    const Vector3* facePlane(int i) const;

    // Smoothing and ordering in place.
    int smoothNormals(double creaseAngle, bool smoothAll);
    int computeSmoothingGroups(double creaseAngle);
    void sortFacesByDepth(const Vector3& eye, const Matrix4& matrix);

private:
    IndexPool pool_;
    qrqrArray<Vector3> points_{0, 10};
    qrqrArray<Vector3> normals_{0, 10};
    qrqrArray<Vector3> uvs_{0, 10};
    qrqrArray<MeshFace> faces_{0, 20};
    qrqrArray<Vector3> planes_{0, 16};
    // Each plane's entry in planes_ by its bits, so that the pieces of many faces, copied in any
    // order, share one entry a plane.
    using PlaneBits = std::array<std::uint64_t, 3>;
    struct HashPlaneBits {
        size_t operator()(const PlaneBits& b) const
        {
            return std::hash<std::uint64_t>()(b[0] ^ (b[1] * 0x9E3779B97F4A7C15ULL) ^
                                              (b[2] * 0xC2B2AE3D27D4EB4FULL));
        }
    };
    std::unordered_map<PlaneBits, int, HashPlaneBits> planeEntries_;
    PlaceRounding rounding_;  // the keeping faces added without traits take

    friend class PolyMeshAccess;
};

// Collects the corners of one polygon and hands them to a builder.
class PolygonBuilder {
public:
    PolygonBuilder(MeshBuilder& target, int kind);
    void reset();
    void setKind(int k) { kind_ = k; }
    void setPart(int p) { part_ = p; }
    int kind() const { return kind_; }
    int part() const { return part_; }
    void addVertex(int i) { vertices_.append(i); }
    void addUV(int i) { uvs_.append(i); }
    void addNormal(int i) { normals_.append(i); }
    int vertexCount() const { return vertices_.count(); }
    int emit();

private:
    MeshBuilder& target_;
    int kind_;
    int part_ = -1;
    qrqrArray<int> vertices_{0, 10};
    qrqrArray<int> uvs_{0, 10};
    qrqrArray<int> normals_{0, 10};
};

// Gives every face of the mesh the keeping its part's places show: `pointKeeping` holds, for each
// point, what the numbers it was written with tell (see DecimalKeeping), and a part's keeping is
// what the points its faces use tell together, so that neither a point no face uses nor the
// points of another part make its places finer than their own digits show.  `faceObject`, where
// it holds face i, is the object of the file face i was written in (an OBJ file's `o` lines):
// the faces of one part in different objects keep apart too.
void KeepPlacesByPart(PolyMesh& mesh, const std::vector<DecimalKeeping>& pointKeeping,
                      const std::vector<int>& faceObject = {});

// Copying operations over two builders.
int quadrangulate(const MeshBuilder& source, MeshBuilder& target, int sides);
int extractPart(const MeshBuilder& source, MeshBuilder& target, int part);
