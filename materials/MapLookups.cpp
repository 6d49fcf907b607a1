// Bump and reflection lookups of the software shading.
#include <cmath>

#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialShade.h"

// Supplies the shading code with its lookup time, its test for a usable map, the bump tilt of
// normals and the reflected environment colour. ApplyBumpMap rewrites the sample's normals and
// LookupReflection reads them, so the bump has to come first. Both lookups use the map without a
// null test, so IsMapUsable must have accepted it before.
double ShadeLookupTime(bool stillTime)
{
    return stillTime ? -2.0 : currentPreviewTime;
}

bool IsMapUsable(ImageMap* map)
{
    if (!map)
        return false;
    ImageFile* file = map->imageFile();
    return file != nullptr && !file->isMissing();
}

namespace {

// The map's found flag decides the result; value starts at 0 so that it is defined even where the
// lookup leaves it alone.
bool Channel3(ImageMap* map, double u0, double v0, double u1, double v1, double time, float* value)
{
    int found = 0;
    *value = 0.0f;
    map->areaChannel(u0, v0, u1, v1, 3, time, &found, value);
    return found != 0;
}

// Leans n away from rising height. With tu = (1,0,0), tv = (0,1,0), n = (0,0,1), g = 0.3 and du =
// 0.5, the sum before normalizing is (-0.15, 0, 1).
Vector3 Tilt(const Vector3& n, const Vector3& tu, const Vector3& tv, double g, float du, float dv)
{
    return NormalizeVector3(n + n.cross(tv) * (g * du) - n.cross(tu) * (g * dv));
}

}  // namespace

bool ApplyBumpMap(ImageMap* map, double bumpAmount, ShadeSample& s, bool withCorners, double time)
{
    float du = static_cast<float>(s.uvMax.x - s.uvMin.x);
    float dv = static_cast<float>(s.uvMax.y - s.uvMin.y);
    float h0, hu, hv;
    if (!Channel3(map, s.uvMin.x, s.uvMin.y, s.uvMax.x, s.uvMax.y, time, &h0))
        return false;
    // Each slope is the height here less that one footprint width lower in u or v. A failed
    // neighbour lookup leaves 0, so that axis adds no tilt.
    float dU = 0.0f, dV = 0.0f;
    if (Channel3(map, s.uvMin.x - du, s.uvMin.y, s.uvMax.x - du, s.uvMax.y, time, &hu))
        dU = h0 - hu;
    if (Channel3(map, s.uvMin.x, s.uvMin.y - dv, s.uvMax.x, s.uvMax.y - dv, time, &hv))
        dV = h0 - hv;
    double g = 3.0 * bumpAmount;
    s.normal = Tilt(s.normal, s.tangentU, s.tangentV, g, dU, dV);
    if (withCorners)
        for (Vector3& c : s.cornerNormals)
            c = Tilt(c, s.tangentU, s.tangentV, g, dU, dV);
    return true;
}

void ReflectionUV(const Vector3& r, double* u, double* v)
{
    Vector2 p(-r.z, -r.x);
    double len = p.length();
    double theta = 0.0;
    // A direction straight up or down has no heading; theta stays 0 rather than dividing by zero.
    if (len > 0.0) {
        p = Vector2(p.x / len, p.y / len);
        theta = std::atan2(p.y, p.x);
    }
    // atan2 gives -pi to pi; negative angles move up a full turn so that u runs from 0 to 1. For
    // example, r = (1,0,0) gives -pi/2, then 3pi/2, so u = 0.75.
    if (theta < 0.0)
        theta += 6.2831854;
    *u = theta * 0.1591549;
    // Rounding can push a unit vector's y just past 1, where asin would return NaN.
    double y = r.y < -1.0 ? -1.0 : (r.y > 1.0 ? 1.0 : r.y);
    double vv = (std::asin(y) + 1.5707963) * 0.3183098;
    *v = vv > 1.0 ? 1.0 : vv;
}

namespace {

void ReflectedUV(const Vector3& eye, const Vector3& point, const Vector3& normal, double* u, double* v)
{
    Vector3 view = NormalizeVector3(eye - point);
    // Mirrors the direction to the eye about the normal: 2(v.n)n - v.
    Vector3 r = NormalizeVector3(normal * (2.0 * view.dot(normal)) - view);
    ReflectionUV(r, u, v);
}

}  // namespace

bool LookupReflection(ImageMap* map, const ShadeSample& s, double time, ColorRGBA* out)
{
    float ulo = 0, uhi = 0, vlo = 0, vhi = 0;
    for (int i = 0; i < 4; ++i) {
        double u, v;
        ReflectedUV(s.eye, s.cornerPoints[i], s.cornerNormals[i], &u, &v);
        float fu = static_cast<float>(u), fv = static_cast<float>(v);
        if (i == 0) {
            ulo = uhi = fu;
            vlo = vhi = fv;
        } else {
            if (fu < ulo)
                ulo = fu;
            if (fu > uhi)
                uhi = fu;
            if (fv < vlo)
                vlo = fv;
            if (fv > vhi)
                vhi = fv;
        }
    }
    double ucd, vcd;
    ReflectedUV(s.eye, s.point, s.normal, &ucd, &vcd);
    // The centre in the precision of the corners, so that a footprint of one
    // direction never counts as crossing the seam.
    float uc = static_cast<float>(ucd), vc = static_cast<float>(vcd);
    // Corners on both sides of the seam give bounds that span the wrong part of the picture. A
    // centre outside the bounds or a span over half the picture reveals this.
    bool wrapU = uc < ulo || uc > uhi || uhi - ulo > 0.5f;
    bool wrapV = vc < vlo || vc > vhi || vhi - vlo > 0.5f;
    int found = 0;
    if (!wrapU && !wrapV) {
        map->areaColor(ulo, vlo, uhi, vhi, time, &found, out);
        return found != 0;
    }
    double r1[4] = {wrapU ? 0.0 : ulo, wrapV ? 0.0 : vlo, wrapU ? (double)ulo : uhi, wrapV ? (double)vlo : vhi};
    double r2[4] = {wrapU ? (double)uhi : ulo, wrapV ? (double)vhi : vlo, wrapU ? 1.0 : uhi, wrapV ? 1.0 : vhi};
    ColorRGBA e1, e2;
    int f1 = 0, f2 = 0;
    map->areaColor(r1[0], r1[1], r1[2], r1[3], time, &f1, &e1);
    map->areaColor(r2[0], r2[1], r2[2], r2[3], time, &f2, &e2);
    // A strip that finds nothing drops out and the other counts whole; if both fail, out is left
    // unwritten.
    if (f1 && f2) {
        double a1 = (r1[2] - r1[0]) * (r1[3] - r1[1]);
        double a2 = (r2[2] - r2[0]) * (r2[3] - r2[1]);
        if (a1 + a2 != 0.0)
            *out = e1.scaled(a1 / (a1 + a2)) + e2.scaled(a2 / (a1 + a2));
        else  // two empty strips: their mean
            *out = e1.scaled(0.5) + e2.scaled(0.5);
    } else if (f2) {
        *out = e2;
    } else if (f1) {
        *out = e1;
    }
    return f1 || f2;
}
