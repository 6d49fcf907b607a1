#include "core/Plane.h"

int Plane3::setDegenerate()
{
    normal = Vector3(0.0, 0.0, 0.0);
    d = 0.0;
    return -1;
}

int Plane3::setFromNormal(const Vector3& n, double distance)
{
    double len = n.length();
    if (len == 0.0)
        return setDegenerate();
    normal = n * (1.0 / len);
    d = distance / len;
    return 0;
}

int Plane3::setFromNormalXYZ(double nx, double ny, double nz, double distance)
{
    return setFromNormal(Vector3(nx, ny, nz), distance);
}

int Plane3::setFromPoints(const Vector3& p, const Vector3& q, const Vector3& r)
{
    Vector3 n = (q - p).cross(r - p);
    double len = n.length();
    if (len == 0.0)
        return setDegenerate();
    normal = n * (1.0 / len);
    d = -normal.dot(p);
    return 0;
}

int Plane3::setFromPolygon(const Vector3* points, int n)
{
    if (!points || n < 3)
        return setDegenerate();
    Vector3 sum(0.0, 0.0, 0.0);
    const Vector3* prev = &points[n - 1];
    for (int i = 0; i < n; ++i) {
        const Vector3& cur = points[i];
        sum.x += (prev->y - cur.y) * (prev->z + cur.z);
        sum.y += (prev->z - cur.z) * (prev->x + cur.x);
        sum.z += (prev->x - cur.x) * (prev->y + cur.y);
        prev = &cur;
    }
    double len = sum.length();
    if (len == 0.0)
        return setDegenerate();
    normal = sum * (1.0 / len);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += normal.dot(points[i]);
    d = -total / n;
    return 0;
}

int Plane3::setFromPolygon(const qrqrArray<Vector3>& points)
{
    int n = points.count();
    if (n < 3)
        return setDegenerate();
    return setFromPolygon(&points.item(0), n);
}
