// Extruded and bevelled objects (type tag "ObjectX").
//
// The shape is not stored: it is built from a face profile (the outline) and
// an object style (depth, bevel profiles, materials), both named.  The object
// keeps the cap mesh (front and back faces) and the full mesh (caps and bevel
// rings) and rebuilds them lazily when a stamp of its inputs, its own
// settings or the quality changed.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Planar2.h"
#include "geometry2d/RegionLoops2.h"
#include "objects/ObjectP.h"
#include "objects/RenderVertexTable.h"
#include "objects/SceneObject.h"

class ObjectXStyle;
class Profile;
class PolyShape2;
class SegmentGrid2;
class SceneStream;

// ---- Program-wide values ---------------------------------------------------------------

// On while the render view draws into windows and bitmaps: the draft tile
// resolution and edge meshing length are used whatever the quality.
bool DraftMeshing();
// Sets the flag; answers the previous value.
bool setDraftMeshing(bool on);
// Sets the flag for its lifetime and puts the previous value back: a draw that meshes in draft
// leaves the meshes built after it as they would have been.
class DraftMeshingScope {
public:
    explicit DraftMeshingScope(bool on) : previous_(setDraftMeshing(on)) {}
    ~DraftMeshingScope() { setDraftMeshing(previous_); }
    DraftMeshingScope(const DraftMeshingScope&) = delete;
    DraftMeshingScope& operator=(const DraftMeshingScope&) = delete;

private:
    bool previous_;
};
// The square of the edge meshing length the last bevel section used.
double EdgeMeshingLengthSquared();
void SetEdgeMeshingLengthSquared(double value);

// ---- Text characters -----------------------------------------------------------------------

// The box values of one character of a text block.
struct TextCharMetrics {
    double width = 0.0;
    double baseY = 0.0;
    double baseShift = 0.0;
};
// Installed by the text library: the metrics of character `index` of a text
// block (false when there is none), and the duplication of a character at
// the end of its block (the new index, or -1).
typedef bool (*TextCharMetricsFunc)(SceneItem* block, int index, TextCharMetrics* out);
typedef int (*TextCharDuplicateFunc)(SceneItem* block, int index);
void SetTextBlockHooks(TextCharMetricsFunc metrics, TextCharDuplicateFunc duplicate);
bool TextBlockHooksInstalled();

// ---- Bevel sections ------------------------------------------------------------------------

// One prepared cross-section of a bevel profile loop: points as fractions of
// the depth (x sideways, y through the depth from 0 at the front to 1 at the
// back), parameters 1 - u along it, and per point the material slot of the
// interval it belongs to (entry k - 1 is the slot of segment k - 1 .. k).
struct BevelSection {
    qrqrArray<Vector2> points{0, 10};
    qrqrArray<double> parameters{0, 10};
    qrqrArray<int> materials{0, 10};

    void clear()
    {
        points.clear();
        parameters.clear();
        materials.clear();
    }
    int count() const { return points.count(); }
};

// Most points one bevel section may take after resampling.
constexpr int kMaxSectionPoints = 20000;

// Loop helpers of the build.
void LoopVertexNormals(const qrqrArray<Vector2>& loop, qrqrArray<Vector2>& normals);
int LoopArcParameters(const qrqrArray<Vector2>& loop, qrqrArray<double>& parameters);
double TriangleArea3(const Vector3& p0, const Vector3& p1, const Vector3& p2);
double PolygonArea3(const qrqrArray<Vector3>& points);

// Queries on a closed outline (indices taken modulo its count).
Line2 IncomingEdgeLine(int i, const qrqrArray<Vector2>& outline);
Line2 OutgoingEdgeLine(int i, const qrqrArray<Vector2>& outline);
bool NearSegment(const Vector2& q, const qrqrArray<Vector2>& outline, double r, int i);
bool NearOutline(const Vector2& q, const qrqrArray<Vector2>& outline, double r, int* index);
void BisectToOutline(const Vector2& a, const Vector2& b, const qrqrArray<Vector2>& outline, double r,
                     Vector2* point, int* segmentEnd);

class ObjectX : public SceneObject {
public:
    ObjectX(SceneX* owner, const char* name);
    ObjectX(SceneX* owner, const char* name, ObjectX* source);
    ObjectX(SceneX* owner, ObjectX* source, int copyMode);
    ~ObjectX() override;

    // ---- SceneItem / SceneNode / SceneObject ----
    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ObjectX"; }
    void setSaved(bool flag) override;
    void markUsed() override;
    SceneItem* styleItem() override;
    SceneItem* profileItem() override;
    void localBounds(Box3* out, int quality) override;
    void setHardShadingAngle(double angle, bool apply) override;
    int changeStamp() override { return meshChangeCount_; }
    void invalidate(int bits) override { buildFlags_ |= bits; }
    PolyMesh* mesh(int quality, int* stamp) override;
    qrqrArray<NameRef>* materialList(bool front) override;
    bool sameMaterials(int mode, SceneObject* other) override;
    int fillShadingTriangle(ShadeRequest& request, ShadeTriangle& out) override;
    void resetMaterials() override;
    void setMaterial(int slot, const char* name, bool front) override;
    int materialCount(bool front) override;
    NameRef* materialRef(int slot, bool front) override;
    MaterialX* material(int slot, bool front) override;
    MaterialX* faceMaterial(int face, bool front) override;
    MaterialX* fallbackMaterial() override;
    int faceMaterialSlot(int face, bool front) override;
    bool hasTransparency(bool front) override;
    Box3 previewBounds() override;
    Box3 groundedBounds(Vector3* centre) override;
    RenderVertexTable* renderTable(int* valid, int* stamp) override;
    void setRenderTableValid(int valid, bool keepStamp) override;
    bool allFacesOn() override;

    // ---- Copies onto an existing object ----
    void assignFrom(ObjectX* source);
    void relinkFrom(ObjectX* source);

    // ---- References ----
    Profile* profile();
    ObjectXStyle* style();
    const NameRef& faceRef() const { return face_; }
    const NameRef& styleRef() const { return style_; }
    int setFace(const char* name);
    int setProfile(const char* name) { return setFace(name); }
    int setStyle(const char* name);

    // ---- Settings ----
    bool meshingOn() const { return meshingOn_ != 0; }
    const Vector2& draftTileResolution() const { return draftTileResolution_; }
    const Vector2& bestTileResolution() const { return bestTileResolution_; }
    double draftEdgeMeshing() const { return draftEdgeMeshing_; }
    double bestEdgeMeshing() const { return bestEdgeMeshing_; }
    double flatPreview() const { return flatPreview_; }
    double flatRender() const { return flatRender_; }
    int collisionMode() const { return collisionMode_; }
    void setMeshingOn(bool on);
    void setDraftTileResolution(const Vector2& v);
    void setBestTileResolution(const Vector2& v);
    void setDraftEdgeMeshing(double v);
    void setBestEdgeMeshing(double v);
    void setFlatPreview(double v);
    void setFlatRender(double v);
    void setCollisionMode(int mode);

    // ---- Build state ----
    int buildFlags() const { return buildFlags_; }
    int seenValue(int i) const { return i >= 0 && i < 5 ? stamps_[i] : 0; }
    PolyMesh& capMesh() { return capMesh_; }
    PolyMesh& fullMesh() { return fullMesh_; }
    const Box3& bounds() const { return bounds_; }
    bool needsRebuild(int quality);
    int rebuild(int quality);
    int updateBounds(int quality);

    // ---- Construction helpers of the build ----
    int buildCapShape(int quality, PolyShape2& shape);
    // The build flags and style stamps of a mesh just built at the quality.
    void markBuilt(int quality, ObjectXStyle* s);
    // Ends a build that leaves the full mesh empty: marked built, zero
    // bounds, a new change count; 0.
    int finishEmpty(int quality, ObjectXStyle* s);
    // The distance the front-face offset step is given for a style offset.
    static double FrontOffsetDistance(double frontFaceOffset);
    void offsetFaceOutline(PolyShape2& shape, double distance, double creaseAngle);
    int bevelLoopCount(bool perimeterSide);
    int buildBevelSection(int quality, bool perimeterSide, int partIndex, BevelSection& section, double depth,
                          double xScale);
    int offsetOutline(const qrqrArray<Vector2>& outline, double distance, qrqrArray<Vector2>& ring);
    int offsetOutlineSigned(const qrqrArray<Vector2>& outline, double distance, qrqrArray<Vector2>& ring);
    int extractCap(PolyShape2& shape, double depth, PolyMesh& cap);
    void stitchRings(int n, int slot, int ringA, int ringB);
    // Sweeps the bevel sections of both sides along the loops of the cap
    // outline into the full mesh; -1 when a section fails.
    int sweepSides(int quality, const PolyShape2& outline, double depth);
    // The rings of every loop of the sides at one offset as the sweep with
    // complex mitres makes them: each loop's own offset ring when the set of
    // them is sound (answer 1), else the loops of the outline's offset
    // region (answer 0); -1 without a cap outline.
    int bevelRings(int quality, double offset, LoopSet2& rings);
    // The console lines of a side whose bevel section cannot be made.
    void reportBadSection(bool perimeterSide, bool noProfile);
    void computeTangentFrames();

    // ---- World-space data ----
    void updateWorldArrays(bool rebuildFirst);
    const qrqrArray<Vector3>& worldPoints() { return worldPoints_; }
    const qrqrArray<Vector3>& worldNormals();
    const qrqrArray<Vector3>& uvTangents();
    const qrqrArray<Vector3>& uvBitangents();
    Box3 layoutBounds() { return previewBounds(); }
    Box3 mapBounds(Vector3* centre, bool plain);

    // The number after "|DIMEN_GROUP" in the parent's name, else 0.
    int groupNumber();

    // The crease angle the profiles are flattened with.
    double creaseAngle() const { return hardShadingAngle_ < 0.0 ? DefaultHardShadingAngle() : hardShadingAngle_; }

    // Registers "ObjectX" in the item class table.
    static int registerClass();

private:
    void initialise();
    void registerObjectXKeywords();
    // The ring of offsetOutline (signedTest: offsetOutlineSigned); `grid`, when given, is the
    // outline's segment grid built with a margin of at least 0.999 |distance|, used for the
    // near tests in place of one of the ring's own.  `clear`, when given, is set when every
    // mitre point came out at least 0.999 |distance| from the outline (none repaired).
    int offsetRing(const qrqrArray<Vector2>& outline, double distance, qrqrArray<Vector2>& ring, bool signedTest,
                   const SegmentGrid2* grid = nullptr, bool* clear = nullptr);
    void tileResolution(double* tx, double* ty) const;
    void copySettingsFrom(const ObjectX& source, bool withCollision);
    void copyFaceByMode(ObjectX* source, int copyMode);
    void copyStyleByMode(ObjectX* source, int copyMode);
    void takeOverFrom(ObjectX* source, bool assign);
    void clearWorkArrays();
    // Box of the mesh with the transform kept as it was.
    Box3 boundsKeepingTransform(int quality);
    bool textCharMetrics(TextCharMetrics* out);

    // The keyword handlers of one name, one number or one pair, each given
    // to Set.
    template <int (ObjectX::*Set)(const char*)>
    static int handleName(SceneStream*, SceneRecord*);
    template <void (ObjectX::*Set)(double)>
    static int handleDouble(SceneStream*, SceneRecord*);
    template <void (ObjectX::*Set)(const Vector2&)>
    static int handleVector2(SceneStream*, SceneRecord*);
    static int handleMeshingOn(SceneStream*, SceneRecord*);
    static int handleEnd(SceneStream*, SceneRecord*);

    unsigned char meshingOn_ = 0;
    Vector2 draftTileResolution_{25.0, 25.0};
    Vector2 bestTileResolution_{15.0, 15.0};
    double draftEdgeMeshing_ = 10.0;
    double bestEdgeMeshing_ = 5.0;
    int buildFlags_ = 0;
    NameRef face_;
    NameRef style_;
    double flatPreview_ = 3.0;
    double flatRender_ = 0.5;
    PolyMesh capMesh_;
    int collisionMode_ = 2;
    PolyMesh fullMesh_;
    Box3 bounds_;
    RenderVertexTable renderTable_;
    int renderTableValid_ = 0;
    int renderTableStamp_ = 1;
    qrqrArray<Vector3> worldPoints_{0, 10};
    qrqrArray<Vector3> worldNormals_{0, 10};
    qrqrArray<Vector3> uvTangents_{0, 10};
    qrqrArray<Vector3> uvBitangents_{0, 10};
    int meshChangeCount_ = 1;
    int stamps_[5] = {0, 0, 0, 0, 0};
};

// The item as an extruded object, or null.
ObjectX* AsObjectX(SceneItem* item);

// Registers "ObjectX", "ObjectXStyle" and the four profile classes.
int RegisterObjectXClasses();
