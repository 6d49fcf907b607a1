// The scene node behind every 3D object: crease angle, texture-mapping
// settings, render settings, smoothing-group outlines, the outline edge
// table, bounds and hit tests.  Subclasses supply the mesh, the materials
// and the keyword table.
#pragma once

#include "objects/EdgeTable.h"
#include "objects/mesh/MeshBuilder.h"
#include "scene/SceneItem.h"

class MaterialX;
class RenderVertexTable;
class SceneStream;

// ---- Program-wide values --------------------------------------------------------------

// Crease angle in degrees handed to every new object and to the importers.
double DefaultHardShadingAngle();
void SetDefaultHardShadingAngle(double angle);
// Angle in degrees of the smoothing groups the importers compute.
double DefaultSmoothingGroupAngle();
void SetDefaultSmoothingGroupAngle(double angle);
inline double DefaultFaceGroupAngle()
{
    return DefaultSmoothingGroupAngle();
}

// Asked with (index, total) during long builds; a true answer abandons the
// operation with OperationCancelled.  The effect installs the render's abort poll.
typedef bool (*ProgressHookFunc)(int index, int total);
void SetProgressHook(ProgressHookFunc hook);
ProgressHookFunc ProgressHook();
// Asks the hook, when one is installed, and throws OperationCancelled when it
// answers true.
void PollProgressHook(int index, int total);

// Thrown when a long operation is abandoned through the progress hook; the
// frame render reports it as the host's abort, not as a failed allocation.
struct OperationCancelled {
    const char* what() const { return "Operation cancelled."; }
};

// Advances a change stamp in place; -1 is followed by 1, never 0.
void BumpChangeCount(int& counter);

// ---- Shading records ------------------------------------------------------------------

// The input of fillShadingTriangle: the fan triangle (corners 0, fan + 1,
// fan + 2) of a face, the side, and the needs set by the material.
struct ShadeRequest {
    int face = 0;
    int fan = 0;
    int back = 0;
    int needs = 0;
};

// Per-triangle shading input: each value as two edges from the third corner
// and the third corner itself.
struct ShadeTriangle {
    Vector3 positionEdge0, positionEdge1, positionBase;
    Vector3 normalEdge0, normalEdge1, normalBase;
    bool back = false;
    Vector3 uvEdge0, uvEdge1, uvBase;
    Vector3 tangentEdge0, tangentEdge1, tangentBase;
    Vector3 bitangentEdge0, bitangentEdge1, bitangentBase;
    int needs = 0;
    MaterialX* material = nullptr;
    class ObjectP* object = nullptr;

    // The tangent and bitangent edges and bases from the corners' entries t
    // (t[2] the base) of the two tables.
    void setTangentFrame(const qrqrArray<Vector3>& tangents, const qrqrArray<Vector3>& bitangents, const int t[3]);
};

struct GroupEdge {
    int from;
    int to;
};

// Mapping types.
enum { MapTypeUV = 0, MapTypePlanar = 1, MapTypeCylindrical = 2, MapTypeSpherical = 3, MapTypeCubic = 4 };

class SceneObject : public SceneNode {
public:
    // Writes the node lines, then the crease angle and the mapping lines.
    int write(SceneStream* stream) override;
    int kind() override { return kItemObject; }
    bool hitTestSegment(const Vector3& start, const Vector3& end) override;
    // The box of the mesh at the quality (0 preview, 1 render).
    void localBounds(Box3* out, int quality) override = 0;
    // The world box at quality 0.
    void worldBounds(Box3* out) override;
    void worldMatrixChanged() override;

    virtual void copyMappingFrom(SceneObject* other);
    virtual void setHardShadingAngle(double angle, bool apply) = 0;
    virtual void setSmoothingGroupAngle(double angle) { smoothingGroupAngle_ = angle; }
    virtual int changeStamp() = 0;
    virtual void invalidate(int bits) = 0;
    // The mesh at the quality, rebuilt first when needed; null when none.  The mesh is the
    // object's own and lives until its next rebuild or the object's end.
    virtual PolyMesh* mesh(int quality, int* stamp) = 0;
    virtual qrqrArray<NameRef>* materialList(bool front) = 0;
    virtual bool sameMaterials(int mode, SceneObject* other) = 0;
    virtual int fillShadingTriangle(ShadeRequest& request, ShadeTriangle& out) = 0;
    virtual void resetMaterials() = 0;
    virtual void setMaterial(int slot, const char* name, bool front) = 0;
    virtual int materialCount(bool front) = 0;
    // Material references are the object's own; the materials are items of the scene.
    virtual NameRef* materialRef(int slot, bool front) = 0;
    virtual MaterialX* material(int slot, bool front) = 0;
    virtual MaterialX* faceMaterial(int face, bool front) = 0;
    // The material a face is drawn with when its slot names no material of the scene (or the
    // object has no slots): the scene's default material.
    virtual MaterialX* fallbackMaterial() = 0;
    virtual int faceMaterialSlot(int face, bool front) = 0;
    virtual bool hasTransparency(bool front) = 0;
    // The eight world corners of a view volume, in the corner order of Frustum.
    virtual bool intersectsVolume(const Vector3 corners[8]);
    virtual Box3 previewBounds();
    // The preview box as if the object stood on the ground at the origin.
    virtual Box3 groundedBounds(Vector3* centre);
    // The object's own vertex table of its drawing, rebuilt in place.
    virtual RenderVertexTable* renderTable(int* valid, int* stamp) = 0;
    virtual void setRenderTableValid(int valid, bool keepStamp) = 0;
    virtual bool allFacesOn() = 0;

    // ---- Non-virtual operations ----
    double hardShadingAngle() const { return hardShadingAngle_; }
    double smoothingGroupAngle() const { return smoothingGroupAngle_; }
    Box3 localBox(int quality);
    Box3 worldBounds(int quality);
    Box3 parentSpaceBounds(int quality);
    // Nearest hit of the world segment on the mesh: the face and the parameter.
    bool hitTestSegmentAt(const Vector3& start, const Vector3& end, int* face, double* parameter);
    void buildGroupEdges(const MeshBuilder& mesh);
    int groupEdgeListCount() const { return groupEdges_.count(); }
    const qrqrArray<GroupEdge>& groupEdges(int g) const { return groupEdges_.at(g); }
    int buildOutlineEdges(const MeshBuilder& mesh, const qrqrArray<Vector3>& points);
    bool hasOutlineEdge(int a, int b) const { return edgeTable_.hasEdge(a, b); }
    // The number after "|DIMEN_GROUP" in the parent's name, else 0.
    int parentGroupNumber();

    // Mapping settings (written, accepted and discarded when read).
    bool mapAutoFit() const { return mapAutoFit_; }
    int mapType() const { return mapType_; }
    const Vector3& mapScale() const { return mapScale_; }
    const Vector3& mapPosition() const { return mapPosition_; }
    const Vector3& mapRotation() const { return mapRotation_; }
    bool mapRepeatX() const { return mapRepeatX_; }
    bool mapRepeatY() const { return mapRepeatY_; }
    bool mapMirrorX() const { return mapMirrorX_; }
    bool mapMirrorY() const { return mapMirrorY_; }
    bool mapProportional() const { return mapProportional_; }
    bool useBackMaterials() const { return useBackMaterials_; }
    bool cullFrontFaces() const { return cullFrontFaces_; }
    bool cullBackFaces() const { return cullBackFaces_; }
    // The object's opacity, also the animation's visibility fade.
    double opacity() const { return opacity_; }
    void setOpacity(double value) { opacity_ = value; }
    void setAnimationFade(double value) { opacity_ = value; }

    // Registers the crease-angle and mapping keywords (subclasses call it
    // after the node keywords).
    void registerObjectKeywords();

    // The names the exporters and the layout code use.  layoutBox: the local
    // box re-centred on x and z with y from 0 to the height, and its anchor;
    // a text character laid out apart from a line (forLine false) takes its
    // width and the anchor's height from its font metrics.
    Box3 layoutBox(Vector3* anchor, bool forLine = false)
    {
        return forLine ? SceneObject::groundedBounds(anchor) : groundedBounds(anchor);
    }
    Box3 spacingBounds() { return previewBounds(); }

protected:
    SceneObject(SceneX* owner, const char* name);
    SceneObject(SceneX* owner, const char* name, SceneObject* source);
    SceneObject(SceneX* owner, SceneObject* source, int copyMode);
    ~SceneObject() override;

    // Moves the pivot to the centre of the built bounds without moving the object (the transform
    // keeps its matrix and takes the order "trs").  A pivot already that close to the centre, within
    // a hundred-thousandth of the bounds' largest side, stays: a rebuild of unchanged geometry
    // (the preview's first build of a loaded object) leaves the written pivot as it was.
    void rebasePivot(const Box3& bounds);

    // Used by the handler of "hardShadingAngle".
    static int HardShadingAngleHandler(SceneStream* stream, SceneRecord* record);
    // Used by the handler of "selected": a value other than 0 adds the object
    // to its scene's selection.
    static int SelectedHandler(SceneStream* stream, SceneRecord* record);

    double hardShadingAngle_;
    double smoothingGroupAngle_;
    bool mapAutoFit_ = true;
    int mapType_ = MapTypeUV;
    Vector3 mapScale_{1.0, 1.0, 1.0};
    Vector3 mapPosition_{0.0, 0.0, 0.0};
    Vector3 mapRotation_{0.0, 0.0, 0.0};
    bool mapRepeatX_ = false;
    bool mapRepeatY_ = false;
    bool mapMirrorX_ = false;
    bool mapMirrorY_ = false;
    bool mapProportional_ = true;
    bool useBackMaterials_ = false;
    bool cullFrontFaces_ = false;
    bool cullBackFaces_ = false;
    qrqrArray<qrqrArray<GroupEdge>> groupEdges_{0, 10};
    EdgeTable edgeTable_{4096};
    double opacity_ = 1.0;
};
