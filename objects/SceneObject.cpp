/*
 * Gives scene objects their shared behaviour: default settings, the keyword lines that save them,
 * bounds in several spaces, segment and volume hit tests, and the outlines of smoothing groups.
 * Geometry comes from the subclass through localBounds() and mesh(), so the code here works in the
 * object's local space and goes to or from the world through worldMatrix(). Hit tests carry the
 * query into local space with the inverse matrix instead of transforming the mesh. The default
 * angles and the progress hook are shared by the whole program, and an object takes its angles
 * from them once, when it is constructed.
 */
#include "objects/SceneObject.h"

#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// ---- Program-wide values --------------------------------------------------------------

namespace {
// Changing a default affects objects constructed afterwards; existing ones keep the copy they
// took.
double gHardShadingAngle = 40.0;
double gSmoothingGroupAngle = 1.0;
ProgressHookFunc gProgressHook = nullptr;

// Indexed by mapType_, so the order must follow the MapType enum. write() checks the range 0 to 4
// before it looks a name up.
const char* const MapTypeNames[5] = {"MAP_TYPE_UV", "MAP_TYPE_PLANAR", "MAP_TYPE_CYLINDRICAL",
                                     "MAP_TYPE_SPHERICAL", "MAP_TYPE_CUBIC"};

// The slab test of a segment (parameters 0 to 1) against a box.
bool SegmentMeetsBox(const Vector3& a, const Vector3& b, const Box3& box)
{
    const Interval* axes[3] = {&box.x, &box.y, &box.z};
    // The range t0 to t1 is the part of the segment inside the slabs handled so far, and each axis
    // can only narrow it. With x running from 0 to 10 and a box from 2 to 4 the range becomes 0.2
    // to 0.4; if y then allows 0.5 to 0.8, t0 is 0.5, t1 stays 0.4 and the box is missed.
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 3; ++i) {
        double from = a.component(i);
        double d = b.component(i) - from;
        double lo = axes[i]->min, hi = axes[i]->max;
        // A segment that does not move along this axis would divide by zero, so its start alone
        // decides whether it lies within the slab. Touching a side counts as inside.
        if (d != 0.0) {
            double ta = (lo - from) / d, tb = (hi - from) / d;
            if (ta > tb)
                std::swap(ta, tb);
            if (ta > t0)
                t0 = ta;
            if (tb < t1)
                t1 = tb;
            if (t0 > t1)
                return false;
        } else if (from < lo || from > hi) {
            return false;
        }
    }
    return true;
}

// Consumed and discarded: the mapping lines of a file never replace the defaults.
int DiscardInt(SceneStream* stream, SceneRecord*)
{
    // The value still has to be read, so that the stream moves past it to the next keyword.
    int value;
    stream->readInt(&value);
    return 0;
}

int DiscardToken(SceneStream* stream, SceneRecord*)
{
    char token[256];
    stream->readToken(token, sizeof token);
    return 0;
}

int DiscardDouble3(SceneStream* stream, SceneRecord*)
{
    double v[3];
    stream->readDouble3(v);
    return 0;
}

}  // namespace

double DefaultHardShadingAngle()
{
    return gHardShadingAngle;
}
void SetDefaultHardShadingAngle(double angle)
{
    gHardShadingAngle = angle;
}
double DefaultSmoothingGroupAngle()
{
    return gSmoothingGroupAngle;
}
void SetDefaultSmoothingGroupAngle(double angle)
{
    gSmoothingGroupAngle = angle;
}
void SetProgressHook(ProgressHookFunc hook)
{
    gProgressHook = hook;
}
ProgressHookFunc ProgressHook()
{
    return gProgressHook;
}

void PollProgressHook(int index, int total)
{
    if (gProgressHook && gProgressHook(index, total))
        throw OperationCancelled();
}

void BumpChangeCount(int& counter)
{
    // The step from -1 skips 0 because a stamp of 0 stands for a mesh without one, which
    // RenderVertexTable judges afresh each time. The largest int is handled separately because
    // incrementing it would be signed overflow.
    if (counter == -1)
        counter = 1;
    else if (counter == 2147483647)
        counter = -2147483647 - 1;  // wraps like the stamp's own arithmetic
    else
        ++counter;
    if (counter == 0)
        counter = 1;
}

// ---- Construction ---------------------------------------------------------------------

SceneObject::SceneObject(SceneX* owner, const char* name)
    : SceneNode(owner, kItemObject, name),
      hardShadingAngle_(DefaultHardShadingAngle()),
      smoothingGroupAngle_(DefaultSmoothingGroupAngle())
{
}

SceneObject::SceneObject(SceneX* owner, const char* name, SceneObject* source)
    : SceneNode(owner, kItemObject, name, source),
      hardShadingAngle_(DefaultHardShadingAngle()),
      smoothingGroupAngle_(DefaultSmoothingGroupAngle())
{
    // During construction this virtual call reaches the SceneObject version even when a subclass
    // overrides it. A null source leaves the defaults set above.
    copyMappingFrom(source);
}

SceneObject::SceneObject(SceneX* owner, SceneObject* source, int copyMode)
    : SceneNode(owner, kItemObject, source, copyMode),
      hardShadingAngle_(DefaultHardShadingAngle()),
      smoothingGroupAngle_(DefaultSmoothingGroupAngle())
{
    copyMappingFrom(source);
}

SceneObject::~SceneObject()
{
}

// Copies the transform and the settings, but not groupEdges_ or edgeTable_, which are derived from
// a mesh and have to be built for this object.
void SceneObject::copyMappingFrom(SceneObject* other)
{
    if (!other || other == this)
        return;
    copyTransformFrom(other);
    hardShadingAngle_ = other->hardShadingAngle_;
    smoothingGroupAngle_ = other->smoothingGroupAngle_;
    mapAutoFit_ = other->mapAutoFit_;
    mapType_ = other->mapType_;
    mapScale_ = other->mapScale_;
    mapPosition_ = other->mapPosition_;
    mapRotation_ = other->mapRotation_;
    mapRepeatX_ = other->mapRepeatX_;
    mapRepeatY_ = other->mapRepeatY_;
    mapMirrorX_ = other->mapMirrorX_;
    mapMirrorY_ = other->mapMirrorY_;
    mapProportional_ = other->mapProportional_;
    useBackMaterials_ = other->useBackMaterials_;
    cullFrontFaces_ = other->cullFrontFaces_;
    cullBackFaces_ = other->cullBackFaces_;
    opacity_ = other->opacity_;
}

// ---- Keyword lines --------------------------------------------------------------------

int SceneObject::write(SceneStream* stream)
{
    SceneNode::write(stream);
    // Every negative angle is written as the same -1.0, so its exact value does not survive
    // saving.
    if (hardShadingAngle_ >= 0.0)
        stream->formatLine("hardShadingAngle %lf\n", hardShadingAngle_);
    else
        stream->formatLine("hardShadingAngle -1.0\n");
    stream->writeLine();
    stream->formatLine("mapAutoFit %d\n", mapAutoFit_ ? 1 : 0);
    stream->writeLine();
    // A type outside the table gets no line at all.
    if (mapType_ >= 0 && mapType_ <= 4) {
        stream->formatLine("mapType \"%s\"\n", MapTypeNames[mapType_]);
        stream->writeLine();
    }
    stream->formatLine("mapScale %f %f %f\n", mapScale_.x, mapScale_.y, mapScale_.z);
    stream->writeLine();
    stream->formatLine("mapPosition %f %f %f\n", mapPosition_.x, mapPosition_.y, mapPosition_.z);
    stream->writeLine();
    stream->formatLine("mapRotation %f %f %f\n", mapRotation_.x, mapRotation_.y, mapRotation_.z);
    stream->writeLine();
    stream->formatLine("mapRepeatX %d\n", mapRepeatX_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("mapRepeatY %d\n", mapRepeatY_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("mapMirrorX %d\n", mapMirrorX_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("mapMirrorY %d\n", mapMirrorY_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("mapProportional %d\n", mapProportional_ ? 1 : 0);
    stream->writeLine();
    return 0;
}

int SceneObject::HardShadingAngleHandler(SceneStream* stream, SceneRecord* record)
{
    double angle;
    // A value that cannot be read leaves the angle as it was, and loading goes on because 0 is
    // returned either way. The false passed for apply goes to the subclass's setter.
    if (stream->readDouble(&angle) == 0)
        static_cast<SceneObject*>(record)->setHardShadingAngle(angle, false);
    return 0;
}

int SceneObject::SelectedHandler(SceneStream* stream, SceneRecord* record)
{
    SceneObject* self = static_cast<SceneObject*>(record);
    int value = 0;
    if (stream->readInt(&value) == 0 && value != 0)
        self->owner()->addToSelection(self);
    return 0;
}

void SceneObject::registerObjectKeywords()
{
    // Each mapping keyword needs a handler that consumes just what write() puts after it: one
    // integer, one quoted token or three numbers. A changed line format needs a matching handler
    // here.
    registerKeyword("hardShadingAngle", HardShadingAngleHandler);
    registerKeyword("mapAutoFit", DiscardInt);
    registerKeyword("mapType", DiscardToken);
    registerKeyword("mapScale", DiscardDouble3);
    registerKeyword("mapPosition", DiscardDouble3);
    registerKeyword("mapRotation", DiscardDouble3);
    registerKeyword("mapRepeatX", DiscardInt);
    registerKeyword("mapRepeatY", DiscardInt);
    registerKeyword("mapMirrorX", DiscardInt);
    registerKeyword("mapMirrorY", DiscardInt);
    registerKeyword("mapProportional", DiscardInt);
}

// ---- Bounds ---------------------------------------------------------------------------

void SceneObject::rebasePivot(const Box3& bounds)
{
    // Taken as a copy before the origin and the order are changed, and put back last, so that the
    // object stays in place whatever those two calls do to the transform.
    const Matrix4 kept = transform().matrix();
    const Vector3 centre = bounds.center();
    const Vector3 pivot = transform().origin();
    // The trailing 0.0 keeps the tolerance from going negative when the box is inverted. A largest
    // side of 200 gives a tolerance of 0.002 on each axis.
    const double side = std::max(
        {bounds.x.max - bounds.x.min, bounds.y.max - bounds.y.min, bounds.z.max - bounds.z.min, 0.0});
    const double near = 1e-5 * side;
    // Written as a negated "within tolerance" so that a NaN coordinate, which fails every
    // comparison, leads to a new origin rather than to keeping the old one.
    if (!(std::fabs(centre.x - pivot.x) <= near && std::fabs(centre.y - pivot.y) <= near &&
          std::fabs(centre.z - pivot.z) <= near))
        transform().setOrigin(centre);
    transform().setTransformOrder("trs");
    transform().setMatrix(kept);
}

Box3 SceneObject::localBox(int quality)
{
    Box3 box;
    localBounds(&box, quality);
    return box;
}

static Box3 TransformedBox(const Box3& box, const Matrix4& m)
{
    // Boxes the eight transformed corners, not the transformed mesh, so the result can be larger
    // than the tight box. A unit square turned by 45 degrees gets a box about 1.414 wide, even if
    // the mesh inside is a circle.
    Vector3 corners[8];
    box.corners(corners);
    Box3 out;
    for (const Vector3& c : corners)
        out.extendByPoint(m.transformPoint(c));
    return out;
}

Box3 SceneObject::worldBounds(int quality)
{
    return TransformedBox(localBox(quality), worldMatrix());
}

void SceneObject::worldBounds(Box3* out)
{
    *out = worldBounds(0);
}

Box3 SceneObject::parentSpaceBounds(int quality)
{
    // Uses the object's own transform only, leaving out those of its parents, unlike
    // worldBounds().
    return TransformedBox(localBox(quality), transform().matrix());
}

Box3 SceneObject::previewBounds()
{
    return localBox(0);
}

Box3 SceneObject::groundedBounds(Vector3* centre)
{
    // Only the size of the box survives, not its place. A box of x 2 to 6, y 1 to 4 and z 0 to 2
    // becomes x -2 to 2, y 0 to 3 and z -1 to 1, with the centre at (0, 1.5, 0).
    Box3 b = localBox(0);
    double w = b.x.max - b.x.min, h = b.y.max - b.y.min, d = b.z.max - b.z.min;
    Box3 result;
    result.x.set(-w / 2, w / 2);
    result.y.set(0.0, h);
    result.z.set(-d / 2, d / 2);
    if (centre)
        *centre = result.center();
    return result;
}

void SceneObject::worldMatrixChanged()
{
    invalidate(8);
}

// ---- Hit tests ------------------------------------------------------------------------

bool SceneObject::hitTestSegment(const Vector3& start, const Vector3& end)
{
    int face;
    double parameter;
    return hitTestSegmentAt(start, end, &face, &parameter);
}

// Returns the nearest face crossed, from either side. On a miss the face is -1 and the parameter
// is left unwritten, so callers must check the result before using it.
bool SceneObject::hitTestSegmentAt(const Vector3& start, const Vector3& end, int* faceOut, double* parameterOut)
{
    int face = -1;
    if (faceOut)
        *faceOut = -1;
    // An affine transform keeps ratios along a line, so a parameter found between s and e also
    // holds between the world points start and end.
    Matrix4 inverse = worldMatrix().inverse();
    Vector3 s = inverse.transformPoint(start);
    Vector3 e = inverse.transformPoint(end);
    if (!SegmentMeetsBox(s, e, localBox(0)))
        return false;
    PolyMesh* m = mesh(0, nullptr);
    if (!m)
        return false;
    // Hits must be strictly below this value: a face met exactly at the segment's end does not
    // count, and of two faces at the same parameter the earlier one stays.
    double best = 1.0;
    qrqrArray<Vector3> corners(0, 10);
    PolygonCopy poly;
    Vector3 direction = e - s;
    for (int i = 0; i < m->polygonCount(); ++i) {
        poly.read(*m, i);
        corners.clear();
        Box3 box;
        bool valid = true;
        for (int k = 0; k < poly.count && valid; ++k) {
            int v = poly.vertices.item(k);
            valid = v >= 0 && v < m->pointCount();
            if (valid) {
                corners.append(m->point(v));
                box.extendByPoint(m->point(v));
            }
        }
        // One vertex index outside the point list drops the whole polygon. The box test spares the
        // edge and plane work for faces far from the segment.
        if (!valid || corners.count() == 0 || !SegmentMeetsBox(s, e, box))
            continue;
        // The line passes through a convex polygon when it runs on the same side of every edge, so
        // edges of both signs mean a miss. The winding does not matter, since either sign alone is
        // accepted.
        bool nonNegative = false, negative = false;
        int n = corners.count();
        for (int k = 0; k < n; ++k) {
            // Corner 0 is paired with the last corner, which closes the outline.
            const Vector3& v = corners.item(k == 0 ? n - 1 : k - 1);
            const Vector3& a = corners.item(k);
            // An edge this short has no dependable direction, and its sign could reject a real
            // hit.
            if ((a - v).length() < 0.001)
                continue;
            double sign = (a - v).cross(direction).dot(v - s);
            if (sign >= 0.0)
                nonNegative = true;
            else
                negative = true;
            if (nonNegative && negative)
                break;
        }
        if (nonNegative && negative)
            continue;
        const Plane3 plane = m->polygonPlane(i);
        // A polygon without area has no usable plane.
        if (plane.normal.lengthSquared() == 0.0)
            continue;
        // Signed distances of both ends from the plane, in units of the normal's length, which
        // cancels in t. With d0 = 3 and d1 = -1 the crossing is at t = 3 / 4 = 0.75. Equal
        // distances mean the segment runs parallel to the plane, and t would divide by zero.
        double d0 = plane.normal.dot(s) + plane.d;
        double d1 = plane.normal.dot(e) + plane.d;
        if (d0 == d1)
            continue;
        double t = d0 / (d0 - d1);
        if (t >= 0.0 && t <= 1.0 && t < best) {
            best = t;
            face = i;
            if (faceOut)
                *faceOut = i;
            if (parameterOut)
                *parameterOut = t;
        }
    }
    return face != -1;
}

bool SceneObject::intersectsVolume(const Vector3 corners[8])
{
    PolyMesh* m = mesh(0, nullptr);
    if (!m)
        return false;
    // The volume is moved into local space, so the mesh points can be tested as they are stored.
    Matrix4 inverse = worldMatrix().inverse();
    Vector3 local[8];
    for (int i = 0; i < 8; ++i)
        local[i] = inverse.transformPoint(corners[i]);
    Frustum frustum;
    // The planes are computed from the corners, so the corners have to be set first.
    frustum.setCorners(local);
    frustum.computePlanes();
    return frustum.intersectsMesh(*m);
}

// ---- Smoothing-group outlines and outline edges ----------------------------------------

void SceneObject::buildGroupEdges(const MeshBuilder& mesh)
{
    std::vector<std::pair<int, int>> pairs;
    PolygonCopy poly;
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        poly.read(mesh, i);
        if (poly.smoothingGroup != -1)
            pairs.emplace_back(poly.smoothingGroup, i);
    }
    // Brings the faces of a group together, so each list is built in one pass; the stable sort
    // keeps them in mesh order within the group.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    size_t i = 0;
    while (i < pairs.size()) {
        int g = pairs[i].first;
        size_t end = i;
        while (end < pairs.size() && pairs[end].first == g)
            ++end;
        if (g < 0) {  // a group number no list can be kept for
            i = end;
            continue;
        }
        // The table is indexed by group number, so its size follows the highest number, not the
        // number of groups: a lone group 500 makes 501 lists.
        if (groupEdges_.count() < g + 1) {
            int old = groupEdges_.count();
            groupEdges_.setCount(g + 1);
            for (int k = old; k < g + 1; ++k)
                groupEdges_.item(k).clear();
        }
        qrqrArray<GroupEdge>& list = groupEdges_.item(g);
        list.clear();
        for (; i < end; ++i) {
            poly.read(mesh, pairs[i].second);
            if (poly.count == 0)
                continue;
            // Starting from the last corner includes the closing edge of the face.
            int prev = poly.vertices.item(poly.count - 1);
            for (int k = 0; k < poly.count; ++k) {
                int c = poly.vertices.item(k);
                // An edge already listed in the opposite direction belongs to a neighbour in the
                // same group, so the two cancel and only the group's outline remains. Faces 0,1,2
                // and 0,2,3 lose 2-0 against 0-2 and leave 0-1, 1-2, 2-3 and 3-0. Neighbours wound
                // in opposite directions share an edge of the same direction, which does not
                // cancel.
                int found = -1;
                for (int e = 0; e < list.count(); ++e)
                    if (list.item(e).from == c && list.item(e).to == prev) {
                        found = e;
                        break;
                    }
                if (found >= 0)
                    list.removeRange(found, 1, false);
                else
                    list.append(GroupEdge{prev, c});
                prev = c;
            }
        }
    }
}

int SceneObject::buildOutlineEdges(const MeshBuilder& mesh, const qrqrArray<Vector3>& points)
{
    return edgeTable_.build(mesh, points);
}

int SceneObject::parentGroupNumber()
{
    SceneNode* p = parent();
    if (!p)
        return 0;
    const char* name = p->name();
    const char* prefix = "|DIMEN_GROUP";
    size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0)
        return 0;
    // "|DIMEN_GROUP12" gives 12, and text after the digits is ignored. A result of 0 can mean no
    // parent, another name, no number or the number 0 itself.
    int value = 0;
    if (std::sscanf(name + n, "%d", &value) != 1)
        return 0;
    return value;
}

void ShadeTriangle::setTangentFrame(const qrqrArray<Vector3>& tangents, const qrqrArray<Vector3>& bitangents,
                                    const int t[3])
{
    // Stored this way, a value inside the triangle is base + a * edge0 + b * edge1, where a and b
    // are the weights of the first two corners: a = 1, b = 0 gives back corner 0. The entries in t
    // must be valid in both tables.
    tangentEdge0 = tangents.item(t[0]) - tangents.item(t[2]);
    tangentEdge1 = tangents.item(t[1]) - tangents.item(t[2]);
    tangentBase = tangents.item(t[2]);
    bitangentEdge0 = bitangents.item(t[0]) - bitangents.item(t[2]);
    bitangentEdge1 = bitangents.item(t[1]) - bitangents.item(t[2]);
    bitangentBase = bitangents.item(t[2]);
}
