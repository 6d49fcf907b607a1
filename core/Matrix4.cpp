/*
 * Does the arithmetic on 4x4 matrices and quaternions that rotates, moves, inverts and blends
 * transforms. Points are row vectors in transformPoint, so rows 0 to 2 hold the images of the
 * axes, row 3 holds the translation, and in a product the left factor acts first. Euler angles and
 * quaternion angles are in degrees, while the axis forms of the matrix rotation take radians.
 * Angles come back out of a matrix either in closed form (EulerFromMatrix) or by a search that
 * rebuilds matrices with rotationEuler and compares them (FitEulerAngles), which is the way
 * Quaternion::toEuler takes.
 */
#include "core/Matrix4.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// The one place where a null order becomes "xyz", so that building and extracting angles agree on
// the default.
const char* OrderOrDefault(const char* order)
{
    return order ? order : "xyz";
}

// asin with its argument kept inside [-1, 1], so that rounding in a rotation
// matrix never turns an angle into a NaN.
double SafeAsin(double v)
{
    if (v > 1.0)
        v = 1.0;
    if (v < -1.0)
        v = -1.0;
    return std::asin(v);
}

// The same clamp for acos: a normalized w or a dot product of unit quaternions can come out a
// rounding step above 1, where acos would give a NaN.
double SafeAcos(double v)
{
    if (v > 1.0)
        v = 1.0;
    if (v < -1.0)
        v = -1.0;
    return std::acos(v);
}

}  // namespace

// Starts as the zero matrix, not the identity. identity() relies on this and sets just the
// diagonal.
Matrix4::Matrix4()
{
    std::memset(m, 0, sizeof m);
}

Matrix4::Matrix4(const double raw[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = raw[i][j];
}

Matrix4::Matrix4(const Quaternion& q)
{
    *this = q.toMatrix();
}

// The self test keeps memcpy from being given overlapping blocks. The result is a copy, not a
// reference, so in (a = b) = c the second assignment changes a temporary and not a.
Matrix4 Matrix4::operator=(const Matrix4& b)
{
    if (this != &b)
        std::memcpy(m, b.m, sizeof m);
    return *this;
}

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    return r;
}

Matrix4 Matrix4::zeroMatrix()
{
    return Matrix4();
}

Matrix4 Matrix4::scaling(double sx, double sy, double sz)
{
    Matrix4 r = identity();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// The offset sits in row 3, where transformPoint adds it; transformPointColumn reads column 3
// instead and would not see it.
Matrix4 Matrix4::translationMatrix(double tx, double ty, double tz)
{
    Matrix4 r = identity();
    r.m[3][0] = tx;
    r.m[3][1] = ty;
    r.m[3][2] = tz;
    return r;
}

// Maps local coordinates to the frame's: (1, 0, 0) goes to origin + xAxis. The axes are stored as
// given, so their lengths act as scale factors.
Matrix4 Matrix4::fromAxes(const Vector3& origin, const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis)
{
    Matrix4 r = identity();
    const Vector3* rows[4] = {&xAxis, &yAxis, &zAxis, &origin};
    for (int i = 0; i < 4; ++i) {
        r.m[i][0] = rows[i]->x;
        r.m[i][1] = rows[i]->y;
        r.m[i][2] = rows[i]->z;
    }
    return r;
}

// Rotation about the direction of v by its length in radians (Rodrigues' formula). With v = (0, 0,
// pi/2), row 0 becomes (0, 1, 0), so the point (1, 0, 0) turns to (0, 1, 0).
Matrix4 Matrix4::rotationAxisVector(const Vector3& v)
{
    double angle = v.length();
    // Too short a vector has no usable direction and the division below would blow up. The negated
    // test also sends a NaN length to the identity.
    if (!(angle >= 0.00001))
        return identity();
    double x = v.x / angle, y = v.y / angle, z = v.z / angle;
    double s = std::sin(angle), c = std::cos(angle), t = 1.0 - c;
    Matrix4 r = identity();
    r.m[0][0] = c + t * x * x;
    r.m[0][1] = t * x * y + s * z;
    r.m[0][2] = t * x * z - s * y;
    r.m[1][0] = t * x * y - s * z;
    r.m[1][1] = c + t * y * y;
    r.m[1][2] = t * y * z + s * x;
    r.m[2][0] = t * x * z + s * y;
    r.m[2][1] = t * y * z - s * x;
    r.m[2][2] = c + t * z * z;
    return r;
}

// The axis must have unit length, since its length multiplies the angle: (0, 0, 2) with 0.5 turns
// by 1 radian. A negative angle flips the axis, which gives the same rotation as turning
// backwards.
Matrix4 Matrix4::rotationAxisAngle(const Vector3& axis, double angle)
{
    return rotationAxisVector(axis * angle);
}

// Multiplies the axis rotations onto r from the right, reading order from its last letter to its
// first. With row vectors "xyz" therefore turns a point about z, then y, then x. EulerFromMatrix
// depends on this order and on the signs used here.
Matrix4 Matrix4::rotationEuler(double ax, double ay, double az, const char* order)
{
    order = OrderOrDefault(order);
    Matrix4 r = identity();
    double rx = DegreesToRadians(ax), ry = DegreesToRadians(ay), rz = DegreesToRadians(az);
    for (size_t n = std::strlen(order); n > 0; --n) {
        char ch = (char)std::tolower((unsigned char)order[n - 1]);
        int a, b;  // the two columns that turn
        double s, c;
        bool minusFirst;  // sign of the sine term of the first column
        if (ch == 'x') {
            a = 1;
            b = 2;
            s = std::sin(rx);
            c = std::cos(rx);
            minusFirst = true;
        } else if (ch == 'y') {
            a = 0;
            b = 2;
            s = std::sin(ry);
            c = std::cos(ry);
            minusFirst = false;
        } else if (ch == 'z') {
            a = 0;
            b = 1;
            s = std::sin(rz);
            c = std::cos(rz);
            minusFirst = true;
        } else {
            // An unknown letter ends the scan, so it and the letters before it have no effect:
            // "x-y" turns about y alone.
            break;
        }
        for (int i = 0; i < 4; ++i) {
            // Both old values are saved first, because each new column entry needs the two of
            // them.
            double p = r.m[i][a], q = r.m[i][b];
            if (minusFirst) {
                // x and z: (p, q) -> (c p - s q, s p + c q)
                r.m[i][a] = c * p - s * q;
                r.m[i][b] = s * p + c * q;
            } else {
                // y: (p, q) -> (c p + s q, -s p + c q)
                r.m[i][a] = c * p + s * q;
                r.m[i][b] = -s * p + c * q;
            }
        }
    }
    return r;
}

// Answers the zero vector for an index outside 0 to 2; that includes row 3, so the translation
// cannot be read this way.
Vector3 Matrix4::row(int i) const
{
    if (i < 0 || i > 2)
        return Vector3(0.0, 0.0, 0.0);
    return Vector3(m[i][0], m[i][1], m[i][2]);
}

Matrix4 Matrix4::transposed() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

// Gauss-Jordan elimination: the row steps that turn the copy a into the identity turn b from the
// identity into the inverse. Answers 0, or -1 for a singular matrix. The work is done on copies,
// so a failure leaves this matrix as it was.
int Matrix4::invert()
{
    Matrix4 a = *this;
    Matrix4 b = identity();
    for (int r = 0; r < 4; ++r) {
        // Pivot: the largest absolute value in column r; a later row wins
        // only when strictly larger, so ties keep the upper row.
        int k = r;
        for (int s = r + 1; s < 4; ++s) {
            if (std::fabs(a.m[s][r]) > std::fabs(a.m[k][r]))
                k = s;
        }
        // Only an exact zero counts as singular; a nearly singular matrix passes and gives very
        // large entries.
        if (a.m[k][r] == 0.0)
            return -1;
        if (k != r) {
            for (int j = 0; j < 4; ++j) {
                std::swap(a.m[r][j], a.m[k][j]);
                std::swap(b.m[r][j], b.m[k][j]);
            }
        }
        double f = 1.0 / a.m[r][r];
        for (int j = 0; j < 4; ++j) {
            a.m[r][j] *= f;
            b.m[r][j] *= f;
        }
        for (int s = 0; s < 4; ++s) {
            if (s == r)
                continue;
            double g = -a.m[s][r];
            for (int j = 0; j < 4; ++j) {
                a.m[s][j] += g * a.m[r][j];
                b.m[s][j] += g * b.m[r][j];
            }
        }
    }
    *this = b;
    return 0;
}

// Drops the result code of invert, so a singular matrix comes back as an unchanged copy. Call
// invert where the difference matters.
Matrix4 Matrix4::inverse() const
{
    Matrix4 r = *this;
    r.invert();
    return r;
}

// Exact comparison without a tolerance: 0.0 equals -0.0, and a matrix that holds a NaN is not
// equal even to itself.
bool Matrix4::operator==(const Matrix4& b) const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(m[i][j] == b.m[i][j]))
                return false;
    return true;
}

// Row 0 keeps its direction and row 2 serves as a guide for rebuilding the other two. The old row
// 1 is not read, so a mirrored frame comes out right-handed. The translation in row 3 stays.
void Matrix4::orthonormalize()
{
    Vector3 x = NormalizeVector3(row(0));
    Vector3 y = NormalizeVector3(row(2)).cross(x);
    Vector3 z = x.cross(y);
    // The new rows are complete before the first one is stored, since they are computed from rows
    // 0 and 2 of m.
    const Vector3* rows[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        m[i][0] = rows[i]->x;
        m[i][1] = rows[i]->y;
        m[i][2] = rows[i]->z;
    }
    m[3][3] = 1.0;
}

// Computes p * M with an implied fourth coordinate of 1. Column 3 is ignored and there is no
// perspective division.
Vector3 Matrix4::transformPoint(const Vector3& p) const
{
    return Vector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                   p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                   p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
}

// Computes M * p, with the translation taken from column 3; the same as
// transposed().transformPoint(p).
Vector3 Matrix4::transformPointColumn(const Vector3& p) const
{
    return Vector3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                   m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                   m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

// For row vectors the product applies a first, then b. The sum goes into a separate matrix, so the
// result may be assigned to a or b.
Matrix4 Matrix4Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Scales the translation and the corner [3][3] too, unlike a product with scaling(), which leaves
// the corner alone.
Matrix4 Matrix4ScaleBy(double s, const Matrix4& m)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m.m[i][j] * s;
    return r;
}

Matrix4 Matrix4ScaleBy(const Matrix4& m, double s)
{
    return Matrix4ScaleBy(s, m);
}

Matrix4 Matrix4Add(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][j] + b.m[i][j];
    return r;
}

Matrix4 Matrix4Subtract(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][j] - b.m[i][j];
    return r;
}

Matrix4 Matrix4Negate(const Matrix4& a)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = -a.m[i][j];
    return r;
}

// Sum of the squared differences of the upper 3x3 parts; translation does not count. For two
// rotations an angle t apart it is 8 sin²(t/2): 0 when equal, 8 for a half turn.
double Matrix4RotationDistance(const Matrix4& a, const Matrix4& b)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double d = a.m[i][j] - b.m[i][j];
            s += d * d;
        }
    return s;
}

// Inverts rotationEuler in closed form, in degrees. The matrix must be a pure rotation, as scale
// would distort the asin. Order is matched in lower case by its first three letters; one that no
// branch handles gives three zeros. The middle letter's angle lies within -90 to 90.
void EulerFromMatrix(const Matrix4& mat, double& outX, double& outY, double& outZ, const char* order)
{
    order = OrderOrDefault(order);
    const double(*m)[4] = mat.m;
    double x = 0.0, y = 0.0, z = 0.0;
    if (std::strncmp(order, "xyz", 3) == 0) {
        y = SafeAsin(m[2][0]);
        // Near a middle angle of 90 degrees (beyond about 89.94) both atan2 arguments shrink
        // towards 0 and the outer two axes coincide. One outer angle is then set to 0 and the
        // other carries the whole turn. The other orders do the same.
        if (std::fabs(std::cos(y)) >= 0.001) {
            x = std::atan2(-m[2][1], m[2][2]);
            z = std::atan2(-m[1][0], m[0][0]);
        } else {
            x = 0.0;
            z = std::atan2(m[0][1], m[1][1]);
        }
    } else if (std::strncmp(order, "xzy", 3) == 0) {
        z = SafeAsin(-m[1][0]);
        if (std::fabs(std::cos(z)) >= 0.001) {
            x = std::atan2(m[1][2], m[1][1]);
            y = std::atan2(m[2][0], m[0][0]);
        } else {
            y = 0.0;
            // Here s is close to 1 or -1; dividing by it removes its sign from both terms, so that
            // atan2 picks the right quadrant.
            double s = std::sin(z);
            x = std::atan2(m[0][2] / s, m[0][1] / s);
        }
    } else if (std::strncmp(order, "yxz", 3) == 0) {
        x = SafeAsin(-m[2][1]);
        if (std::fabs(std::cos(x)) >= 0.001) {
            y = std::atan2(m[2][0], m[2][2]);
            z = std::atan2(m[0][1], m[1][1]);
        } else {
            z = 0.0;
            y = std::atan2(-m[0][2], m[0][0]);
        }
    } else if (std::strncmp(order, "zxy", 3) == 0) {
        x = SafeAsin(m[1][2]);
        if (std::fabs(std::cos(x)) >= 0.001) {
            y = std::atan2(-m[0][2], m[2][2]);
            z = std::atan2(-m[1][0], m[1][1]);
        } else {
            z = 0.0;
            y = std::atan2(m[2][0], m[0][0]);
        }
    } else if (std::strncmp(order, "zyx", 3) == 0) {
        y = SafeAsin(-m[0][2]);
        if (std::fabs(std::cos(y)) >= 0.001) {
            x = std::atan2(m[1][2], m[2][2]);
            z = std::atan2(m[0][1], m[0][0]);
        } else {
            z = 0.0;
            double s = std::sin(y);
            x = std::atan2(m[1][0] / s, m[2][0] / s);
        }
    }
    outX = RadiansToDegrees(x);
    outY = RadiansToDegrees(y);
    outZ = RadiansToDegrees(z);
}

// Searches for angles whose rotationEuler matrix is closest to target. The angles passed in are
// the starting guess and are overwritten. Each pass tries one step up and down on the three angles
// and takes the best, or halves the step when none improves. Answers the number of passes, which
// does not tell whether tolerance was reached.
int FitEulerAngles(const Matrix4& target, double& ax, double& ay, double& az, const char* order, double tolerance)
{
    order = OrderOrDefault(order);
    double best = Matrix4RotationDistance(target, Matrix4::rotationEuler(ax, ay, az, order));
    // The step is in degrees, because rotationEuler takes degrees.
    double step = kGeometryPi;
    int n = 0;
    while (step >= 0.00001 && n < 1000) {
        ++n;
        // Neighbours in the order ax+, ax-, ay+, ay-, az+, az-; the current
        // value is listed first, so it wins a tie.
        int winner = -1;
        double winnerDistance = best;
        for (int k = 0; k < 6; ++k) {
            double x = ax, y = ay, z = az;
            double delta = (k & 1) ? -step : step;
            if (k < 2)
                x += delta;
            else if (k < 4)
                y += delta;
            else
                z += delta;
            double d = Matrix4RotationDistance(target, Matrix4::rotationEuler(x, y, z, order));
            if (d < winnerDistance) {
                winnerDistance = d;
                winner = k;
            }
        }
        if (winner < 0) {
            step *= 0.5;
        } else {
            double delta = (winner & 1) ? -step : step;
            if (winner < 2)
                ax += delta;
            else if (winner < 4)
                ay += delta;
            else
                az += delta;
        }
        best = winnerDistance;
        // The distance is a sum of squares, so tolerance is too: 0.00001 stands for about 0.13
        // degrees between two rotations.
        if (best < tolerance)
            break;
    }
    return n;
}

// A quaternion holds the half angle: 90 degrees gives w = cos 45 = 0.7071 and x = sin 45 = 0.7071.
Quaternion Quaternion::rotationX(double deg)
{
    double h = DegreesToRadians(deg) / 2.0;
    return Quaternion(std::cos(h), Vector3(std::sin(h), 0.0, 0.0));
}

Quaternion Quaternion::rotationY(double deg)
{
    double h = DegreesToRadians(deg) / 2.0;
    return Quaternion(std::cos(h), Vector3(0.0, std::sin(h), 0.0));
}

Quaternion Quaternion::rotationZ(double deg)
{
    double h = DegreesToRadians(deg) / 2.0;
    return Quaternion(std::cos(h), Vector3(0.0, 0.0, std::sin(h)));
}

// The angle is in degrees, unlike Matrix4::rotationAxisAngle. The axis must have unit length for
// the result to have it.
Quaternion Quaternion::fromAxisAngle(double deg, const Vector3& axis)
{
    double h = DegreesToRadians(deg) / 2.0;
    return Quaternion(std::cos(h), axis * std::sin(h));
}

// Reads order from its last letter and stops at an unknown one, as rotationEuler does.
Quaternion Quaternion::fromEuler(double ax, double ay, double az, const char* order)
{
    order = OrderOrDefault(order);
    Quaternion q;
    for (size_t n = std::strlen(order); n > 0; --n) {
        char ch = order[n - 1];
        if (ch == 'x' || ch == 'X')
            q = QuaternionMultiply(q, rotationX(ax));
        else if (ch == 'y' || ch == 'Y')
            q = QuaternionMultiply(q, rotationY(ay));
        else if (ch == 'z' || ch == 'Z')
            q = QuaternionMultiply(q, rotationZ(az));
        else
            break;
    }
    return q;
}

// Expects a pure rotation. Divides by a component known to be large enough: w when the trace is
// positive, else the one with the largest diagonal entry.
Quaternion Quaternion::fromMatrix(const Matrix4& mat)
{
    const double(*m)[4] = mat.m;
    Quaternion q;
    double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0);
        q.w = s / 2.0;
        // s was 2w and is above 1 here; it becomes 1 / (4w), the factor for the differences below.
        // A quarter turn with [0][1] = 1 and [1][0] = -1 has trace 1 and gives w = z = 0.7071.
        s = 0.5 / s;
        q.v.x = (m[1][2] - m[2][1]) * s;
        q.v.y = (m[2][0] - m[0][2]) * s;
        q.v.z = (m[0][1] - m[1][0]) * s;
        return q;
    }
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    // j and k follow i cyclically (1 gives 2 and 0), which keeps the sign of the difference for w
    // right.
    int j = (i + 1) % 3, k = (j + 1) % 3;
    // Equals four times the square of component i. A half turn about x, diagonal (1, -1, -1),
    // gives 4, so s = 2, x = 1 and w = 0. The guards below keep a matrix that is no rotation from
    // causing a negative root or a division by 0.
    double arg = m[i][i] - (m[j][j] + m[k][k]) + 1.0;
    double s = arg > 0.0 ? std::sqrt(arg) : 0.0;
    q.v[i] = s * 0.5;
    if (s != 0.0)
        s = 0.5 / s;
    q.w = (m[j][k] - m[k][j]) * s;
    q.v[j] = (m[i][j] + m[j][i]) * s;
    q.v[k] = (m[i][k] + m[k][i]) * s;
    return q;
}

// Uses the formula for unit quaternions and does not divide by the length, so normalize first when
// the length may have drifted.
Matrix4 Quaternion::toMatrix() const
{
    double x = v.x, y = v.y, z = v.z;
    Matrix4 r = Matrix4::identity();
    r.m[0][0] = 1.0 - 2.0 * (y * y + z * z);
    r.m[0][1] = 2.0 * (x * y - w * z);
    r.m[0][2] = 2.0 * (x * z + w * y);
    r.m[1][0] = 2.0 * (x * y + w * z);
    r.m[1][1] = 1.0 - 2.0 * (x * x + z * z);
    r.m[1][2] = 2.0 * (y * z - w * x);
    r.m[2][0] = 2.0 * (x * z - w * y);
    r.m[2][1] = 2.0 * (y * z + w * x);
    r.m[2][2] = 1.0 - 2.0 * (x * x + y * y);
    return r;
}

// ax, ay and az must hold a starting guess on entry, because the search begins from them.
void Quaternion::toEuler(double& ax, double& ay, double& az, const char* order) const
{
    FitEulerAngles(toMatrix(), ax, ay, az, order, 0.00001);
}

Vector3 Quaternion::rotatePoint(const Vector3& p) const
{
    return toMatrix().transformPoint(p);
}

Vector3 Quaternion::axis() const
{
    return NormalizeVector3(v);
}

// The angle in degrees, 0 to 360; a negative w gives more than 180. A unit quaternion that turns
// by less than about 0.11 degrees reports 0, as its vector part is too short.
double Quaternion::angle() const
{
    double vv = v.dot(v);
    if (vv < 1e-6)
        return 0.0;
    double n = vv + w * w;
    if (n == 0.0)
        return 0.0;
    return RadiansToDegrees(2.0 * SafeAcos(w * std::sqrt(1.0 / n)));
}

// The conjugate divided by the squared length, so it also inverts quaternions that are not of unit
// length. Zero has no inverse: it stays as it is and the answer is -1.
int Quaternion::invert()
{
    double n = v.dot(v) + w * w;
    if (n == 0.0)
        return -1;
    v = -v / n;
    w = w / n;
    return 0;
}

Quaternion Quaternion::inverse() const
{
    Quaternion q = *this;
    q.invert();
    return q;
}

int Quaternion::normalize()
{
    double n = v.dot(v) + w * w;
    if (n == 0.0)
        return -1;
    double k = std::sqrt(1.0 / n);
    v = v * k;
    w = w * k;
    return 0;
}

namespace {

// Weighted sum of two unit quaternions, shared by slerp and lerp. t is not clamped, and the result
// is not normalized: a linear blend halfway between perpendicular quaternions has length 0.7071.
Quaternion Blend(const Quaternion& a, Quaternion b, double t, bool spherical)
{
    double c = a.v.dot(b.v) + a.w * b.w;
    // q and -q are the same rotation. Flipping b when the dot product is negative takes the
    // shorter way round; at t = 1 the result is then -b.
    if (c < 0.0) {
        c = -c;
        b = b * -1.0;
    }
    double wa = 1.0 - t, wb = t;
    // For nearly equal inputs sin(theta) goes to 0, so the linear weights stay. Otherwise, with c
    // = 0.5 and t = 0.5, theta is 60 degrees and both weights are 0.577.
    if (spherical && 1.0 - c > 1e-6) {
        double theta = SafeAcos(c);
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(wa * a.w + wb * b.w, a.v * wa + b.v * wb);
}

}  // namespace

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, double t)
{
    return Blend(a, b, t, true);
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, double t)
{
    return Blend(a, b, t, false);
}

// The Hamilton product; the cross product makes the order matter: x times y gives z, y times x
// gives -z.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(a.w * b.w - a.v.dot(b.v), b.v * a.w + a.v * b.w + a.v.cross(b.v));
}
