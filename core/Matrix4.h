// 4x4 transformation matrices (row-vector convention) and rotation
// quaternions.
//
// A point p is transformed as p' = p * M; the translation lies in row 3 and a
// product A * B applies A first and B second. Angles given in degrees are
// converted with 3.1415927, not a full-precision pi.
#pragma once

#include "core/Vector.h"

struct Quaternion;

// The value of pi used for every degree/radian conversion of the geometry.
constexpr double kGeometryPi = 3.1415927;
inline double DegreesToRadians(double deg)
{
    return deg * kGeometryPi / 180.0;
}
inline double RadiansToDegrees(double rad)
{
    return rad * 180.0 / kGeometryPi;
}

struct Matrix4 {
    // m[i][j] is row i, column j. Rows 0..2 are the images of the axes,
    // row 3 the translation.
    double m[4][4];

    // Callers assign a default matrix before reading it; it starts as zeros
    // so that nothing indeterminate is ever read.
    Matrix4();
    Matrix4(const Matrix4& b) = default;
    // A plain 4x4 array of doubles, such as a host camera matrix.
    explicit Matrix4(const double raw[4][4]);
    explicit Matrix4(const Quaternion& q);

    Matrix4 operator=(const Matrix4& b);

    static Matrix4 identity();
    static Matrix4 zeroMatrix();
    static Matrix4 scaling(double sx, double sy, double sz);
    static Matrix4 translationMatrix(double tx, double ty, double tz);
    // Rows 0, 1, 2 from the axes and row 3 from the origin; column 3 stays (0, 0, 0, 1).
    static Matrix4 fromAxes(const Vector3& origin, const Vector3& xAxis, const Vector3& yAxis,
                            const Vector3& zAxis);
    // Right-handed rotation by length(v) radians about v; the identity when
    // the length is below 0.00001.
    static Matrix4 rotationAxisVector(const Vector3& v);
    // Rotation by angle radians about a unit axis.
    static Matrix4 rotationAxisAngle(const Vector3& axis, double angle);
    // Rotation from three angles in degrees. The order is read from its last
    // character to its first (lower-cased); "xyz" turns a point about z, then
    // y, then x. An unknown character ends the scan. A null order means "xyz".
    static Matrix4 rotationEuler(double ax, double ay, double az, const char* order = nullptr);

    // Row i's first three elements for i = 0, 1, 2; (0, 0, 0) for any other i.
    Vector3 row(int i) const;
    Vector3 translation() const { return Vector3(m[3][0], m[3][1], m[3][2]); }
    void setTranslation(const Vector3& t)
    {
        m[3][0] = t.x;
        m[3][1] = t.y;
        m[3][2] = t.z;
    }

    Matrix4 transposed() const;
    // Gauss-Jordan inversion in place: 0, or -1 when singular (unchanged).
    int invert();
    // Inverted copy; a singular matrix comes back unchanged.
    Matrix4 inverse() const;
    bool operator==(const Matrix4& b) const;
    bool operator!=(const Matrix4& b) const { return !(*this == b); }
    void orthonormalize();

    // p * M with the translation row, without division by w.
    Vector3 transformPoint(const Vector3& p) const;
    // M * p for column-vector matrices, with the translation in column 3.
    Vector3 transformPointColumn(const Vector3& p) const;
};

// Full 4x4 product a * b (a applied first).
Matrix4 Matrix4Multiply(const Matrix4& a, const Matrix4& b);
// Every element times s.
Matrix4 Matrix4ScaleBy(double s, const Matrix4& m);
Matrix4 Matrix4ScaleBy(const Matrix4& m, double s);
Matrix4 Matrix4Add(const Matrix4& a, const Matrix4& b);
Matrix4 Matrix4Subtract(const Matrix4& a, const Matrix4& b);
Matrix4 Matrix4Negate(const Matrix4& a);
// Sum of squared differences of the upper-left 3x3 elements.
double Matrix4RotationDistance(const Matrix4& a, const Matrix4& b);

// Analytic Euler angles (degrees) of a rotation matrix built by
// Matrix4::rotationEuler with the same order: "xyz" (also for a null order),
// "xzy", "yxz", "zxy" or "zyx". Any other order gives (0, 0, 0).
void EulerFromMatrix(const Matrix4& m, double& outX, double& outY, double& outZ, const char* order = nullptr);
// Refines the angles (degrees, in and out) by a bounded pattern search until
// rotationEuler(ax, ay, az, order) lies within tolerance of the target
// (squared distance of the 3x3 parts), the step falls below 0.00001 or 1000
// steps have run. Answers the number of steps run.
int FitEulerAngles(const Matrix4& target, double& ax, double& ay, double& az, const char* order = nullptr,
                   double tolerance = 0.00001);

// Rotation quaternion: vector part v, scalar part w. Angles are degrees.
struct Quaternion {
    Vector3 v;
    double w;

    Quaternion() : v(0.0, 0.0, 0.0), w(1.0) {}
    Quaternion(double w_, const Vector3& v_) : v(v_), w(w_) {}
    Quaternion(const Quaternion& b) = default;
    Quaternion& operator=(const Quaternion& b) = default;

    static Quaternion identity() { return Quaternion(); }
    static Quaternion zero() { return Quaternion(0.0, Vector3(0.0, 0.0, 0.0)); }
    static Quaternion rotationX(double deg);
    static Quaternion rotationY(double deg);
    static Quaternion rotationZ(double deg);
    // The axis is used unnormalised.
    static Quaternion fromAxisAngle(double deg, const Vector3& axis);
    static Quaternion fromEuler(double ax, double ay, double az, const char* order = nullptr);
    static Quaternion fromMatrix(const Matrix4& m);

    Matrix4 toMatrix() const;
    // Fits the angles (starting from the values passed in) to toMatrix().
    void toEuler(double& ax, double& ay, double& az, const char* order = nullptr) const;
    // toMatrix() applied in the row-vector convention of Matrix4::transformPoint.
    Vector3 rotatePoint(const Vector3& p) const;
    Vector3 axis() const;
    double angle() const;

    Quaternion operator+(const Quaternion& b) const { return Quaternion(w + b.w, v + b.v); }
    Quaternion operator-(const Quaternion& b) const { return Quaternion(w - b.w, v - b.v); }
    Quaternion operator*(double s) const { return Quaternion(w * s, v * s); }
    Quaternion conjugate() const { return Quaternion(w, -v); }
    // 0, or -1 when the norm is 0 (unchanged).
    int invert();
    Quaternion inverse() const;
    // 0, or -1 when the norm is 0 (unchanged).
    int normalize();

    static Quaternion slerp(const Quaternion& a, const Quaternion& b, double t);
    // As slerp with the weights always 1 - t and t.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, double t);
};

inline Quaternion operator*(double s, const Quaternion& q)
{
    return q * s;
}
// Hamilton product a * b.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
