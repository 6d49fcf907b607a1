// The shading data of ObjectP: texture tangents, world-space copies of the
// points and normals, per-triangle shading records and spherical UVs.
#include "objects/ObjectP.h"

#include "core/Plane.h"
#include "materials/MaterialX.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The normal a face without normals is lit by: its own plane's, of its
// corners' places in the world (zero where a corner lies outside them),
// judged by the keeping of its places.
Vector3 WorldFaceNormal(const MeshFace& f, const qrqrArray<Vector3>& points)
{
    // The loop either returns early or copies each of the f.count corners, so the buffer length
    // agrees with the count handed to setFromPolygon.
    std::vector<Vector3> corners;
    for (int k = 0; k < f.count; ++k) {
        int v = f.vertexIndices[k];
        if (v < 0 || v >= points.count())
            return Vector3(0.0, 0.0, 0.0);
        corners.push_back(points.item(v));
    }
    Plane3 plane;
    plane.setFromPolygon(corners.data(), f.count, Vector3(0.0, 0.0, 0.0), f.rounding);
    return plane.normal;
}

}  // namespace

// Solves for the directions in which u and v grow across one triangle. For p0 (0,0,0), p1 (2,0,0),
// p2 (0,1,0) with uvs (0,0), (1,0), (0,1), n is (0,0,2), c0 is (0.5,0,0) and c1 is (0,1,0). The
// tangent is then (0.5,0,0), as u rises by half for each unit of x, and the bitangent is (0,1,0).
// Neither is unit length, and either pointer may be null.
int TangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& uv0, const Vector3& uv1,
                 const Vector3& uv2, Vector3* tangent, Vector3* bitangent)
{
    Vector3 e1 = p1 - p0, e2 = p2 - p0;
    Vector3 n = e1.cross(e2);
    // The length of n is twice the triangle's area. Slivers are refused before the division by its
    // square below, and the outputs stay untouched.
    if (n.length() < 0.00001)
        return -1;
    double du1 = uv1.x - uv0.x, du2 = uv2.x - uv0.x;
    double dv1 = uv1.y - uv0.y, dv2 = uv2.y - uv0.y;
    // The inverse of the matrix of rows e1, e2 and n has the columns
    // (e2 x n, n x e1, n) / |n|^2, n being perpendicular to e1 and e2; the
    // texture differences weigh the first two.
    double nn = n.lengthSquared();
    Vector3 c0 = e2.cross(n) * (1.0 / nn), c1 = n.cross(e1) * (1.0 / nn);
    if (tangent)
        *tangent = c0 * du1 + c1 * du2;
    if (bitangent)
        *bitangent = c0 * dv1 + c1 * dv2;
    return 0;
}

// Adds the frame of each fan triangle to the three uvs it uses, then normalises the sums.
// Triangles that share a uv thus share a smoothed tangent, while a uv seam keeps its two sides
// apart.
int ObjectP::buildUVTangents()
{
    int c = mesh_.uvCount();
    if (c == 0)
        return 0;
    uvTangents_.setCount(c);
    uvBitangents_.setCount(c);
    // The loops below add onto the entries, so each has to start at zero.
    for (int i = 0; i < c; ++i) {
        uvTangents_.item(i) = Vector3(0.0, 0.0, 0.0);
        uvBitangents_.item(i) = Vector3(0.0, 0.0, 0.0);
    }
    int points = mesh_.pointCount();
    int faces = mesh_.polygonCount();
    for (int i = 0; i < faces; ++i) {
        if (i % 5000 == 0)
            PollProgressHook(i, faces);
        if (mesh_.isPolygonDegenerate(i, 0.00001))
            continue;
        const MeshFace& f = mesh_.face(i);
        // A polygon is cut into a fan around its corner 0. Five corners give (0,1,2), (0,2,3) and
        // (0,3,4); fewer than three give no triangle.
        for (int k = 0; k + 2 < f.count; ++k) {
            int corner[3] = {0, k + 1, k + 2};
            int v[3], t[3];
            bool valid = true;
            for (int m = 0; m < 3; ++m) {
                // Without vertex indices the three corners fall on point 0, and TangentFrame
                // refuses the triangle for having no area. Without uv indices the texture
                // differences are zero, so only zero vectors are added.
                v[m] = f.vertexIndices ? f.vertexIndices[corner[m]] : 0;
                t[m] = f.uvIndices ? f.uvIndices[corner[m]] : 0;
                // Corners whose indices lie outside the arrays take no part.
                valid = valid && v[m] >= 0 && v[m] < points && t[m] >= 0 && t[m] < c;
            }
            if (!valid)
                continue;
            Vector3 tangent, bitangent;
            if (TangentFrame(mesh_.point(v[0]), mesh_.point(v[1]), mesh_.point(v[2]), mesh_.uv(t[0]),
                             mesh_.uv(t[1]), mesh_.uv(t[2]), &tangent, &bitangent) != 0)
                continue;
            for (int m = 0; m < 3; ++m) {
                uvTangents_.item(t[m]) = uvTangents_.item(t[m]) + tangent;
                uvBitangents_.item(t[m]) = uvBitangents_.item(t[m]) + bitangent;
            }
        }
    }
    for (int i = 0; i < c; ++i) {
        uvTangents_.item(i) = NormalizeVector3(uvTangents_.item(i));
        uvBitangents_.item(i) = NormalizeVector3(uvBitangents_.item(i));
    }
    return 0;
}

// Refills both world arrays together, and only while WorldCacheStale is set. A change to the mesh
// or the transform shows up here once that flag has been raised. The returned reference is to the
// member array, so a later refresh changes what it shows.
const qrqrArray<Vector3>& ObjectP::updateWorldCache()
{
    if (meshFlags_ & WorldCacheStale) {
        Matrix4 W = worldMatrix();
        Matrix4 inverse = W.inverse();
        worldPoints_.setCount(mesh_.pointCount());
        for (int i = 0; i < mesh_.pointCount(); ++i)
            worldPoints_.item(i) = W.transformPoint(mesh_.point(i));
        worldNormals_.setCount(mesh_.normalCount());
        // Normals go through the inverse matrix so that they stay perpendicular to the surface
        // under uneven scaling. They are not normalised again: an even scale of 2 turns a unit
        // normal into one of length 0.5.
        for (int i = 0; i < mesh_.normalCount(); ++i) {
            const Vector3& n = mesh_.normal(i);
            worldNormals_.item(i) = Vector3(n.dot(inverse.row(0)), n.dot(inverse.row(1)), n.dot(inverse.row(2)));
        }
        meshFlags_ &= ~WorldCacheStale;
    }
    return worldPoints_;
}

const qrqrArray<Vector3>& ObjectP::worldNormals()
{
    updateWorldCache();
    return worldNormals_;
}

// The refresh covers points and normals only. The tangents come from buildUVTangents, which works
// on the mesh's own points, so they are in object coordinates.
const qrqrArray<Vector3>& ObjectP::uvTangents()
{
    updateWorldCache();
    return uvTangents_;
}

const qrqrArray<Vector3>& ObjectP::uvBitangents()
{
    updateWorldCache();
    return uvBitangents_;
}

// Describes one fan triangle as a base and two edges for each quantity, so that the value at
// weights x and y is base + edge0 * x + edge1 * y. Weight x belongs to corner 0, y to corner k + 1
// and the remainder to corner k + 2. On -1 the record may be partly filled and must not be used.
int ObjectP::fillShadingTriangle(ShadeRequest& request, ShadeTriangle& out)
{
    out.object = this;
    out.back = request.back != 0;
    if (request.face < 0 || request.face >= mesh_.polygonCount())
        return -1;
    const MeshFace& f = mesh_.face(request.face);
    int k = request.fan;
    // The fan triangle must lie inside the polygon: a line has none.
    if (k < 0 || k + 2 >= f.count || !f.vertexIndices)
        return -1;
    // Back materials are picked only when the object uses them and the back is asked for;
    // otherwise the front ones serve both sides.
    bool front = !(useBackMaterials() && request.back != 0);
    out.material = faceMaterial(request.face, front);
    // The material's needs replace those in the request. Without a material, the needs the caller
    // passed in stay in force.
    if (out.material)
        request.needs = out.material->textureNeeds();
    out.needs = request.needs;
    int corner[3] = {0, k + 1, k + 2};
    const qrqrArray<Vector3>& points = updateWorldCache();
    int v[3];
    for (int m = 0; m < 3; ++m) {
        v[m] = f.vertexIndices[corner[m]];
        if (v[m] < 0 || v[m] >= points.count())
            return -1;
    }
    const Vector3 &P0 = points.item(v[0]), &P1 = points.item(v[1]), &P2 = points.item(v[2]);
    out.positionEdge0 = P0 - P2;
    out.positionEdge1 = P1 - P2;
    out.positionBase = P2;

    // One index outside the array drops all three normals, since a blend of some corners would be
    // meaningless. The loop stops at the first bad one.
    bool haveNormals = f.normalIndices != nullptr;
    int n[3] = {0, 0, 0};
    for (int m = 0; m < 3 && haveNormals; ++m) {
        n[m] = f.normalIndices[corner[m]];
        haveNormals = n[m] >= 0 && n[m] < worldNormals_.count();
    }
    if (haveNormals) {
        const Vector3 &N0 = worldNormals_.item(n[0]), &N1 = worldNormals_.item(n[1]),
                      &N2 = worldNormals_.item(n[2]);
        out.normalEdge0 = N0 - N2;
        out.normalEdge1 = N1 - N2;
        out.normalBase = N2;
    } else {
        Vector3 faceNormal = WorldFaceNormal(f, points);
        out.normalEdge0 = out.normalEdge1 = out.normalBase = faceNormal;
    }
    // Base and edges are negated together, so the blended normal is the exact opposite at each
    // point of the triangle.
    if (request.back != 0) {
        out.normalEdge0 = -out.normalEdge0;
        out.normalEdge1 = -out.normalEdge1;
        out.normalBase = -out.normalBase;
    }

    Vector3 zero(0.0, 0.0, 0.0);
    int t[3] = {0, 0, 0};
    bool haveUVs = f.uvIndices != nullptr;
    for (int m = 0; m < 3 && haveUVs; ++m) {
        t[m] = f.uvIndices[corner[m]];
        haveUVs = t[m] >= 0 && t[m] < mesh_.uvCount();
    }
    out.uvEdge0 = out.uvEdge1 = out.uvBase = zero;
    // Bit 1 of the needs asks for uvs and bit 2, further down, for tangents. What is not asked for
    // or not available stays zero.
    if ((request.needs & 1) && haveUVs) {
        out.uvEdge0 = mesh_.uv(t[0]) - mesh_.uv(t[2]);
        out.uvEdge1 = mesh_.uv(t[1]) - mesh_.uv(t[2]);
        out.uvBase = mesh_.uv(t[2]);
    }
    out.tangentEdge0 = out.tangentEdge1 = out.tangentBase = zero;
    out.bitangentEdge0 = out.bitangentEdge1 = out.bitangentBase = zero;
    // The tangent arrays are filled separately from the mesh's uvs and may be shorter, so each
    // index is checked against them as well. The uv test has already ruled out negative ones.
    bool haveTangents = haveUVs && uvTangents_.count() > 0;
    for (int m = 0; m < 3 && haveTangents; ++m)
        haveTangents = t[m] < uvTangents_.count() && t[m] < uvBitangents_.count();
    if ((request.needs & 2) && haveTangents)
        out.setTangentFrame(uvTangents_, uvBitangents_, t);
    return 0;
}

// Gives a mesh without uvs one uv per point, taken from the point's direction from the origin. A
// mesh that has uvs is left alone and their count is returned.
int ObjectP::assignSphericalUVs()
{
    if (mesh_.uvCount() > 0)
        return mesh_.uvCount();
    for (int i = 0; i < mesh_.pointCount(); ++i) {
        Vector3 d = NormalizeVector3(mesh_.point(i));
        Vector3 h = NormalizeVector3(Vector3(d.x, 0.0, d.z));
        double c = h.dot(Vector3(0.0, 0.0, 1.0));
        // Rounding can push the product slightly past 1 or -1, where acos gives NaN.
        if (c > 1.0)
            c = 1.0;
        if (c < -1.0)
            c = -1.0;
        // The angle from +z becomes a, from 0 to 1, and the sign of x picks the half of the
        // texture. Direction +z gives u 0.5, +x gives 0.75, -x gives 0.25 and -z gives about 0, so
        // the seam lies along -z. v grows evenly with height: 0 at the bottom, 0.5 at the equator,
        // 1 at the top.
        double a = std::acos(c) / 3.1415927;
        double v = 1.0 - (1.0 - d.y) * 0.5;
        double u = d.x > 0.0 ? 0.5 + a * 0.5 : 0.5 - a * 0.5;
        mesh_.addUV(Vector3(u, v, 0.0));
    }
    for (int i = 0; i < mesh_.polygonCount(); ++i) {
        MeshFace& f = mesh_.face(i);
        // The uvs were added in point order to an empty list, so uv i belongs to point i and the
        // vertex indices serve as uv indices.
        mesh_.setUVIndices(f, f.count, f.vertexIndices);
    }
    meshFlags_ |= WorldCacheStale;
    return buildUVTangents();
}

// Scales in world space and brings the result back into object space. With centre (1,0,0) and
// factor 2, a point at world (3,0,0) goes to (5,0,0). A matrix that cannot be inverted gives -1
// before any point has moved.
int ObjectP::scalePointsAbout(const Vector3& centre, double factor)
{
    Matrix4 W = worldMatrix();
    Matrix4 inverse = W;
    if (inverse.invert() != 0)
        return -1;
    for (int i = 0; i < mesh_.pointCount(); ++i) {
        Vector3 world = W.transformPoint(mesh_.point(i));
        mesh_.setPoint(i, inverse.transformPoint(centre + (world - centre) * factor));
    }
    return 0;
}

// Evaluates one fan triangle at weights (a, b) and, as r.flags asks, at the four weight pairs in
// wa and wb. Bit 4 asks for the four positions and normals, bit 1 for the uv range, bit 2 for the
// tangent frame. The arrays wa and wb are read only for bits 4 and 1.
int ObjectP::fillShadingSamples(ShadeSampleRecord& r, double a, double b, const double wa[4], const double wb[4])
{
    if (r.face < 0 || r.face >= mesh_.polygonCount())
        return -1;
    const MeshFace& f = mesh_.face(r.face);
    int k = r.fan;
    if (k < 0 || k + 2 >= f.count || !f.vertexIndices)
        return -1;
    const qrqrArray<Vector3>& points = updateWorldCache();
    int corner[3] = {0, k + 1, k + 2};
    int v[3], n[3] = {0, 0, 0}, t[3] = {0, 0, 0};
    bool haveNormals = f.normalIndices != nullptr, haveUVs = f.uvIndices != nullptr;
    for (int m = 0; m < 3; ++m) {
        v[m] = f.vertexIndices[corner[m]];
        if (v[m] < 0 || v[m] >= points.count())
            return -1;
        // Once one index proves bad the flag stays false and the remaining corners are not looked
        // up.
        if (haveNormals) {
            n[m] = f.normalIndices[corner[m]];
            haveNormals = n[m] >= 0 && n[m] < worldNormals_.count();
        }
        if (haveUVs) {
            t[m] = f.uvIndices[corner[m]];
            haveUVs = t[m] >= 0 && t[m] < mesh_.uvCount();
        }
    }
    // Weights (1, 0) give p0, (0, 1) give p1 and (0, 0) give p2; at (0.25, 0.25) p2 counts for
    // half.
    auto blend = [](const Vector3& p0, const Vector3& p1, const Vector3& p2, double x, double y) {
        return p2 + (p0 - p2) * x + (p1 - p2) * y;
    };
    const Vector3 &P0 = points.item(v[0]), &P1 = points.item(v[1]), &P2 = points.item(v[2]);
    // Worked out once, because normalAt may be called five times for the same face.
    Vector3 faceNormal = haveNormals ? Vector3(0.0, 0.0, 0.0) : WorldFaceNormal(f, points);
    auto normalAt = [&](double x, double y) {
        if (!haveNormals)
            return faceNormal;
        return NormalizeVector3(
            blend(worldNormals_.item(n[0]), worldNormals_.item(n[1]), worldNormals_.item(n[2]), x, y));
    };
    r.position = blend(P0, P1, P2, a, b);
    r.normal = normalAt(a, b);
    if (r.flags & 4)
        for (int i = 0; i < 4; ++i) {
            r.positions[i] = blend(P0, P1, P2, wa[i], wb[i]);
            r.normals[i] = normalAt(wa[i], wb[i]);
        }
    Vector3 zero(0.0, 0.0, 0.0);
    if (r.flags & 1) {
        r.uvMin = r.uvMax = zero;
        for (int i = 0; i < 4 && haveUVs; ++i) {
            Vector3 uv = blend(mesh_.uv(t[0]), mesh_.uv(t[1]), mesh_.uv(t[2]), wa[i], wb[i]);
            uv.z = 0.0;
            // The first sample starts the range. Starting from zero would stretch it to the
            // origin: u values 0.4, 0.6, 0.5 and 0.7 must give 0.4 to 0.7, not 0 to 0.7.
            if (i == 0) {
                r.uvMin = r.uvMax = uv;
            } else {
                r.uvMin = Vector3(std::min(r.uvMin.x, uv.x), std::min(r.uvMin.y, uv.y), 0.0);
                r.uvMax = Vector3(std::max(r.uvMax.x, uv.x), std::max(r.uvMax.y, uv.y), 0.0);
            }
        }
    }
    if (r.flags & 2) {
        r.tangent = r.bitangent = zero;
        bool haveTangents = haveUVs;
        for (int m = 0; m < 3 && haveTangents; ++m)
            haveTangents = t[m] < uvTangents_.count() && t[m] < uvBitangents_.count();
        if (haveTangents) {
            // The blended tangents are not normalised here, unlike the normals.
            r.tangent = blend(uvTangents_.item(t[0]), uvTangents_.item(t[1]), uvTangents_.item(t[2]), a, b);
            r.bitangent = blend(uvBitangents_.item(t[0]), uvBitangents_.item(t[1]), uvBitangents_.item(t[2]), a,
                                b);
        }
    }
    return 0;
}
