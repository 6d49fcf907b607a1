// Primitive and imported-model objects (type tag "ObjectP"): a mesh built
// from a primitive's settings, or taken from a model file and stored in the
// scene with the object.
#pragma once

#include "core/FilePath.h"
#include "objects/GeometryCmd.h"
#include "objects/RenderVertexTable.h"
#include "objects/SceneObject.h"

enum PrimitiveType {
    PrimitiveCustom = 0,
    PrimitiveSphere = 1,
    PrimitivePlane = 2,
    PrimitiveCube = 3,
    PrimitiveCylinder = 4,
    PrimitiveCone = 5,
    PrimitiveTorus = 6,
    PrimitivePyramid3 = 7,
    PrimitivePyramid4 = 8,
    PrimitiveDisk = 9,
    PrimitiveNull = 10
};

enum ModelFileType {
    FileTypeQRO = 0,
    FileTypeFACT = 1,
    FileTypeC4D = 2,
    FileTypeOBJ = 3,
    FileTypeDXF = 4,
    FileTypeLWO = 5,
    FileType3DS = 6,
    FileTypeUnknown = 7
};

// Bits of ObjectP::meshFlags.
enum { RebuildMesh = 1, BoundsStale = 2, WorldCacheStale = 8, BuiltAtBestQuality = 16 };

// A sampling record of a fan triangle (corners 0, fan + 1, fan + 2 of a
// face): values at weights (a, b) as P2 + a (P0 - P2) + b (P1 - P2).
struct ShadeSampleRecord {
    int face = 0;
    int fan = 0;
    int flags = 0;  // 1: UV rectangle, 2: tangents, 4: the four extra samples
    Vector3 position, normal;
    Vector3 positions[4], normals[4];
    Vector3 uvMin, uvMax;
    Vector3 tangent, bitangent;
};

// The divisions of a primitive at a flatness (smaller is finer).
struct PrimitiveDivisions {
    int g, N, H, L, K;
};
// t = 11 - f for f of 1 or more, else 2 / f + 10, kept within 1 .. 210
// (a missing number counts as 1); g is t truncated.
PrimitiveDivisions DivisionsForFlatness(double flatness);

class ObjectP : public SceneObject {
public:
    ObjectP(SceneX* owner, const char* name);
    ObjectP(SceneX* owner, const char* name, ObjectP* source);
    ObjectP(SceneX* owner, ObjectP* source, int copyMode);
    ~ObjectP() override;

    // ---- SceneItem / SceneNode / SceneObject ----
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ObjectP"; }
    void markUsed() override;
    void localBounds(Box3* out, int quality) override;
    void setHardShadingAngle(double angle, bool apply) override;
    int changeStamp() override { return changeStamp_; }
    void invalidate(int bits) override { meshFlags_ |= bits; }
    PolyMesh* mesh(int quality, int* stamp) override;
    qrqrArray<NameRef>* materialList(bool front) override { return front ? &frontMaterials_ : &backMaterials_; }
    bool sameMaterials(int mode, SceneObject* other) override;
    int fillShadingTriangle(ShadeRequest& request, ShadeTriangle& out) override;
    void resetMaterials() override;
    void setMaterial(int slot, const char* name, bool front) override;
    int materialCount(bool front) override { return materialList(front)->count(); }
    NameRef* materialRef(int slot, bool front) override;
    MaterialX* material(int slot, bool front) override;
    MaterialX* faceMaterial(int face, bool front) override;
    MaterialX* fallbackMaterial() override;
    int faceMaterialSlot(int face, bool front) override;
    bool hasTransparency(bool front) override;
    RenderVertexTable* renderTable(int* valid, int* stamp) override;
    void setRenderTableValid(int valid, bool keepStamp) override;
    bool allFacesOn() override;

    // ---- Copies onto an existing object ----
    void assignFrom(ObjectP* other);
    void relinkFrom(ObjectP* other);
    void copyMeshFrom(ObjectP* other);

    // ---- Accessors and setters ----
    const char* fileName() const { return filename_.cStr(); }
    void setFileName(const char* path) override;
    int fileType() const { return fileType_; }
    void setFileType(int type) { fileType_ = type; }
    void setFileTypeByName(const char* text);
    const char* fileTypeName() const;
    const char* origName() const { return origName_; }
    void setOrigName(const char* text);
    int primitiveType() const { return primitiveType_; }
    void setPrimitiveType(int type) { primitiveType_ = type; }
    double primVal1() const { return primVal_[0]; }
    double primVal2() const { return primVal_[1]; }
    double primVal3() const { return primVal_[2]; }
    void setPrimVal1(double v);
    void setPrimVal2(double v);
    void setPrimVal3(double v);
    bool faceOn(int i) const { return i >= 0 && i <= 5 ? faceOn_[i] : true; }
    void setFaceOn(int i, bool on);
    double flatPreview() const { return flatPreview_; }
    double flatRender() const { return flatRender_; }
    void setFlatPreview(double v);
    void setFlatRender(double v);
    int meshFlags() const { return meshFlags_; }
    PolyMesh& polyMesh() { return mesh_; }
    const Box3& bounds() const { return bounds_; }
    bool hasPendingGeometry() const { return pendingGeometry_ != nullptr; }

    int loadObjFile(const char* path);
    int saveObjFile(const char* path);
    int groupIndex();
    int groupNumber() { return groupIndex(); }

    bool needsRebuild(int quality) const;
    int updateMesh(int quality);
    // Replaces the mesh by the primitive of the object's settings.
    int buildPrimitiveMesh(int quality);

    // ---- Shading data ----
    int buildUVTangents();
    const qrqrArray<Vector3>& updateWorldCache();
    const qrqrArray<Vector3>& worldPoints() { return updateWorldCache(); }
    const qrqrArray<Vector3>& worldNormals();
    const qrqrArray<Vector3>& uvTangents();
    const qrqrArray<Vector3>& uvBitangents();
    int assignSphericalUVs();
    // The fan triangle of the record evaluated at points: 0, or -1 when the
    // record names no triangle of the mesh.
    int fillShadingSamples(ShadeSampleRecord& record, double a, double b, const double wa[4], const double wb[4]);
    int scalePointsAbout(const Vector3& centre, double factor);

    // Registers "ObjectP" in the item class table; call once at start-up.
    static int registerClass();

    static const char* const PrimitiveNames[11];
    static const char* const FileTypeNames[8];

private:
    void initialise();
    void registerObjectPKeywords();
    void derivePrimValues();
    void copyReferencesByMode(ObjectP* source, int copyMode);
    NameRef copyReference(const NameRef& ref, int copyMode, bool sameScene, bool assign);
    void takeOverFrom(ObjectP* other, int mode, bool keepRenderTable);
    void deletePending();

    static int handleMaterial(SceneStream*, SceneRecord*);
    static int handleFilename(SceneStream*, SceneRecord*);
    static int handleFileType(SceneStream*, SceneRecord*);
    static int handleOrigName(SceneStream*, SceneRecord*);
    static int handlePrimitiveType(SceneStream*, SceneRecord*);
    // The keyword handler of one number, given to Set.
    template <void (ObjectP::*Set)(double)>
    static int handleDouble(SceneStream*, SceneRecord*);
    static int handleFaceOn(SceneStream*, SceneRecord*, int which);
    static int handleFaceOn1(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 0); }
    static int handleFaceOn2(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 1); }
    static int handleFaceOn3(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 2); }
    static int handleFaceOn4(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 3); }
    static int handleFaceOn5(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 4); }
    static int handleFaceOn6(SceneStream* s, SceneRecord* r) { return handleFaceOn(s, r, 5); }
    static int handleBegin(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    FilePath filename_;
    int fileType_ = FileTypeUnknown;
    char origName_[256];
    int primitiveType_ = PrimitiveCustom;
    double primVal_[3] = {200.0, 0.0, 0.0};
    bool faceOn_[6] = {true, true, true, true, true, true};
    double flatPreview_ = 3.0;
    double flatRender_ = 0.5;
    PolyMesh mesh_;
    GeometryCmd* pendingGeometry_ = nullptr;
    Box3 bounds_;
    RenderVertexTable renderTable_;
    int renderTableValid_ = 0;
    int renderTableStamp_ = 0;
    qrqrArray<NameRef> frontMaterials_{0, 10};
    qrqrArray<NameRef> backMaterials_{0, 10};
    qrqrArray<Vector3> worldPoints_{0, 10};
    qrqrArray<Vector3> worldNormals_{0, 10};
    qrqrArray<Vector3> uvTangents_{0, 10};
    qrqrArray<Vector3> uvBitangents_{0, 10};
    int meshFlags_ = 0;
    int changeStamp_ = 1;
};

// The tangent and bitangent of a textured triangle: 0, or -1 for a
// degenerate triangle.
int TangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& uv0, const Vector3& uv1,
                 const Vector3& uv2, Vector3* tangent, Vector3* bitangent);
inline int TriangleTangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& uv0,
                                const Vector3& uv1, const Vector3& uv2, Vector3* t, Vector3* b)
{
    return TangentFrame(p0, p1, p2, uv0, uv1, uv2, t, b);
}

// Registers the item classes of this library ("ObjectP"); call once at start-up.
int RegisterObjectClasses();
