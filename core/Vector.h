// Small geometry values: 2D and 3D vectors, closed intervals and
// axis-aligned boxes. Plain values, copied freely.
#pragma once

#include <cmath>

struct Vector2;

// 3D point, direction, angle triple (degrees) or per-axis factor.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Callers treat a default vector as having no defined value and assign it
    // before reading; it is zero so that nothing indeterminate is ever read.
    Vector3() = default;
    Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit Vector3(double v) : x(v), y(v), z(v) {}
    explicit Vector3(const Vector2& p);

    static Vector3 zero() { return Vector3(0.0, 0.0, 0.0); }

    Vector3 operator+(const Vector3& b) const { return Vector3(x + b.x, y + b.y, z + b.z); }
    Vector3 operator-(const Vector3& b) const { return Vector3(x - b.x, y - b.y, z - b.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(double s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(double s) const
    {
        double k = 1.0 / s;
        return Vector3(x * k, y * k, z * k);
    }
    Vector3 operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3 operator+=(const Vector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }

    // Index 0 is x, 1 is y, every other index is z.
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const double& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double component(int i) const { return (*this)[i]; }

    double dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
    Vector3 cross(const Vector3& b) const
    {
        return Vector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    double lengthSquared() const { return x * x + y * y + z * z; }
    // Square root of the squared length when that is above 0, else 0.
    double length() const
    {
        double s = lengthSquared();
        return s > 0.0 ? std::sqrt(s) : 0.0;
    }
    static double length(const Vector3& v) { return v.length(); }
    static double distance(const Vector3& a, const Vector3& b) { return (a - b).length(); }
    static double distanceSquared(const Vector3& a, const Vector3& b) { return (a - b).lengthSquared(); }
    // True when any component differs from b's by 1e-6 or more.
    bool differs(const Vector3& b) const
    {
        return std::fabs(x - b.x) >= 1e-6 || std::fabs(y - b.y) >= 1e-6 || std::fabs(z - b.z) >= 1e-6;
    }
    Vector3 lerp(const Vector3& b, double t) const { return *this + (b - *this) * t; }
};

inline Vector3 operator*(double s, const Vector3& v)
{
    return v * s;
}
inline Vector3 ScaleVector3(double s, const Vector3& v)
{
    return v * s;
}
inline Vector3 ScaleVector3(const Vector3& v, double s)
{
    return v * s;
}

// Unit vector of v. The length is stored in *outLength first when asked.
// A vector of length 0 (or a length that is not a number) comes back unchanged.
inline Vector3 NormalizeVector3(const Vector3& v, double* outLength = nullptr)
{
    double len = v.length();
    if (outLength)
        *outLength = len;
    if (len != 0.0 && !std::isnan(len)) {
        double k = 1.0 / len;
        return Vector3(v.x * k, v.y * k, v.z * k);
    }
    return v;
}

// 2D point or direction.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    Vector2() = default;
    Vector2(double x_, double y_) : x(x_), y(y_) {}

    static Vector2 zero() { return Vector2(0.0, 0.0); }

    Vector2 operator+(const Vector2& b) const { return Vector2(x + b.x, y + b.y); }
    Vector2 operator-(const Vector2& b) const { return Vector2(x - b.x, y - b.y); }
    Vector2 operator*(double s) const { return Vector2(x * s, y * s); }

    double dot(const Vector2& b) const { return x * b.x + y * b.y; }
    // z of the 3D cross product: positive when b lies counter-clockwise of this.
    double cross(const Vector2& b) const { return x * b.y - y * b.x; }
    double lengthSquared() const { return x * x + y * y; }
    double length() const
    {
        double s = lengthSquared();
        return s > 0.0 ? std::sqrt(s) : 0.0;
    }
    static double length(const Vector2& v) { return v.length(); }
    static double distance(const Vector2& a, const Vector2& b) { return (a - b).length(); }
    static double distanceSquared(const Vector2& a, const Vector2& b) { return (a - b).lengthSquared(); }
};

inline Vector2 operator*(double s, const Vector2& v)
{
    return v * s;
}
inline Vector2 ScaleVector2(double s, const Vector2& v)
{
    return v * s;
}
inline Vector2 ScaleVector2(const Vector2& v, double s)
{
    return v * s;
}

// Unit vector of v; a vector of length 0 comes back unchanged.
Vector2 NormalizeVector2(const Vector2& v);

inline Vector3::Vector3(const Vector2& p) : x(p.x), y(p.y), z(0.0)
{
}

// Closed range [min, max]; empty when min > max. The empty interval is
// exactly (1e20, -1e20).
struct Interval {
    double min = 1e20;
    double max = -1e20;

    Interval() = default;
    // The two values in the order passed (not sorted).
    Interval(double min_, double max_) : min(min_), max(max_) {}
    explicit Interval(double v) : min(v), max(v) {}

    Interval operator=(const Interval& b)
    {
        min = b.min;
        max = b.max;
        return *this;
    }
    Interval(const Interval&) = default;

    void set(double min_, double max_)
    {
        min = min_;
        max = max_;
    }
    void setEmpty()
    {
        min = 1e20;
        max = -1e20;
    }
    bool isEmpty() const { return min > max; }

    // Both tests run for every value, so an empty interval becomes [v, v].
    void extend(double v)
    {
        if (!(v >= min))
            min = v;
        if (v > max)
            max = v;
    }
    bool contains(double v) const { return min <= v && !(v > max); }
    // True when an endpoint of one interval lies within the other (closed).
    bool overlaps(const Interval& b) const
    {
        return contains(b.min) || contains(b.max) || b.contains(min) || b.contains(max);
    }
};

// Axis-aligned box of three intervals.
struct Box3 {
    Interval x;
    Interval y;
    Interval z;

    Box3() = default;
    Box3(const Vector3& a, const Vector3& b) { set(a, b); }

    // Each interval takes the two values in the order passed (not sorted).
    void set(const Vector3& a, const Vector3& b)
    {
        x.set(a.x, b.x);
        y.set(a.y, b.y);
        z.set(a.z, b.z);
    }
    void setEmpty()
    {
        x.setEmpty();
        y.setEmpty();
        z.setEmpty();
    }

    // Union with b: an empty b leaves the box unchanged.
    void extend(const Box3& b)
    {
        extendAxis(x, b.x);
        extendAxis(y, b.y);
        extendAxis(z, b.z);
    }
    void extendByPoint(const Vector3& p)
    {
        x.extend(p.x);
        y.extend(p.y);
        z.extend(p.z);
    }
    Vector3 minCorner() const { return Vector3(x.min, y.min, z.min); }
    Vector3 maxCorner() const { return Vector3(x.max, y.max, z.max); }
    Vector3 center() const { return Vector3((x.min + x.max) * 0.5, (y.min + y.max) * 0.5, (z.min + z.max) * 0.5); }
    // Corner i takes the maximum x when bit 0 of i is set, y for bit 1, z for bit 2.
    void corners(Vector3 out[8]) const
    {
        for (int i = 0; i < 8; ++i) {
            out[i] = Vector3((i & 1) ? x.max : x.min, (i & 2) ? y.max : y.min, (i & 4) ? z.max : z.min);
        }
    }

private:
    static void extendAxis(Interval& a, const Interval& b)
    {
        if (!(b.min >= a.min))
            a.min = b.min;
        if (b.max > a.max)
            a.max = b.max;
    }
};
