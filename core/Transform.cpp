/*
 * Holds a placement in two forms, as origin, translate, rotate and scale and as one matrix, and
 * converts between them only on demand. Setting a component marks the matrix dirty, and matrix()
 * then composes it; setMatrix marks the components stale, and the next read or write of a
 * component decomposes the matrix first. At most one of the two forms is out of date at a time.
 * Points are row vectors, so the left factor of a product applies first.
 */
#include "core/Transform.h"

#include <cctype>
#include <cstring>

namespace {

const Vector3 kZero(0.0, 0.0, 0.0);
const Vector3 kOne(1.0, 1.0, 1.0);

Matrix4 TranslationOf(const Vector3& v)
{
    return Matrix4::translationMatrix(v.x, v.y, v.z);
}

char Letter(const char code[4], int index)
{
    return (char)std::tolower((unsigned char)code[index]);
}

}  // namespace

void Transform::copyCode(char dst[4], const char* src, const char* fallback)
{
    if (!src)
        src = fallback;
    // At most three letters are kept and the rest is NUL. Null takes the fallback, but a short
    // code is not filled up: "ts" leaves a NUL as third letter, which stepMatrix turns into the
    // identity.
    std::memset(dst, 0, 4);
    for (int i = 0; i < 3 && src[i] != '\0'; ++i)
        dst[i] = src[i];
}

Transform::Transform(const char* transformOrder, const char* rotationOrder)
    : origin_(kZero),
      translate_(kZero),
      rotate_(kZero),
      scale_(kOne),
      componentsStale_(0),
      matrix_(Matrix4::identity()),
      matrixDirty_(1)
{
    copyCode(transformOrder_, transformOrder, "trs");
    copyCode(rotationOrder_, rotationOrder, "xyz");
}

Transform::Transform(const Transform& b)
    : origin_(b.origin_),
      translate_(b.translate_),
      rotate_(b.rotate_),
      scale_(b.scale_),
      componentsStale_(b.componentsStale_),
      matrix_(b.matrix_),
      matrixDirty_(b.matrixDirty_)
{
    std::memcpy(transformOrder_, b.transformOrder_, 4);
    std::memcpy(rotationOrder_, b.rotationOrder_, 4);
}

Transform::Transform(const Matrix4& m, const Vector3& origin, const char* transformOrder,
                     const char* rotationOrder)
    : origin_(origin),
      translate_(m.translation() - origin),
      rotate_(kZero),
      scale_(kOne),
      componentsStale_(0),
      matrix_(Matrix4::identity()),
      matrixDirty_(1)
{
    copyCode(transformOrder_, transformOrder, "trs");
    copyCode(rotationOrder_, rotationOrder, "xyz");
    Vector3 axes[3];
    for (int i = 0; i < 3; ++i) {
        Vector3 a = m.row(i);
        double len = a.length();
        if (len != 0.0) {
            axes[i] = a * (1.0 / len);
        } else {
            // A zero row has no direction and cannot be divided by its length: row 2 would become
            // (0, 0, 1) with scale 1.
            axes[i] = Vector3(0.0, 0.0, 0.0);
            axes[i][i] = 1.0;
            len = 1.0;
        }
        scale_[i] = len;
    }
    Matrix4 r = Matrix4::fromAxes(kZero, axes[0], axes[1], axes[2]);
    EulerFromMatrix(r, rotate_.x, rotate_.y, rotate_.z, rotationOrder_);
}

Transform Transform::operator=(const Transform& b)
{
    if (this != &b) {
        origin_ = b.origin_;
        translate_ = b.translate_;
        rotate_ = b.rotate_;
        scale_ = b.scale_;
        componentsStale_ = b.componentsStale_;
        matrix_ = b.matrix_;
        matrixDirty_ = b.matrixDirty_;
        std::memcpy(transformOrder_, b.transformOrder_, 4);
        std::memcpy(rotationOrder_, b.rotationOrder_, 4);
    }
    return *this;
}

// A matrix still waiting to be decomposed is dropped; the order codes stay.
void Transform::reset()
{
    origin_ = kZero;
    translate_ = kZero;
    rotate_ = kZero;
    scale_ = kOne;
    matrixDirty_ = 1;
    componentsStale_ = 0;
}

void Transform::setTransformOrder(const char* code)
{
    copyCode(transformOrder_, code, "trs");
}

void Transform::setRotationOrder(const char* code)
{
    copyCode(rotationOrder_, code, "xyz");
}

Vector3 Transform::origin() const
{
    decompose();
    return origin_;
}

Vector3 Transform::translate() const
{
    decompose();
    return translate_;
}

Vector3 Transform::rotate() const
{
    decompose();
    return rotate_;
}

Vector3 Transform::scale() const
{
    decompose();
    return scale_;
}

void Transform::setOrigin(const Vector3& v)
{
    // Without this a matrix given to setMatrix would be lost: the dirty flag makes matrix()
    // compose anew from the components, which must hold that matrix's values by then. The split
    // uses the old origin, so it comes before the new one is stored.
    decompose();
    origin_ = v;
    matrixDirty_ = 1;
}

void Transform::setTranslate(const Vector3& v)
{
    decompose();
    translate_ = v;
    matrixDirty_ = 1;
}

void Transform::setRotate(const Vector3& v)
{
    decompose();
    rotate_ = v;
    matrixDirty_ = 1;
}

void Transform::setScale(const Vector3& v)
{
    decompose();
    scale_ = v;
    matrixDirty_ = 1;
}

Matrix4 Transform::matrix() const
{
    if (matrixDirty_) {
        matrix_ = compose();
        matrixDirty_ = 0;
    }
    return matrix_;
}

void Transform::setMatrix(const Matrix4& m)
{
    matrix_ = m;
    matrixDirty_ = 0;
    componentsStale_ = 1;
}

// The step of one letter with the pivot given: R and S act about the pivot,
// T translates; a letter without a meaning gives no step (the identity).
Matrix4 Transform::stepMatrix(char letter, const Vector3& pivot) const
{
    switch (letter) {
    case 'r': {
        Matrix4 r = Matrix4::rotationEuler(rotate_.x, rotate_.y, rotate_.z, rotationOrder_);
        return Matrix4Multiply(Matrix4Multiply(TranslationOf(-pivot), r), TranslationOf(pivot));
    }
    case 's': {
        Matrix4 s = Matrix4::scaling(scale_.x, scale_.y, scale_.z);
        return Matrix4Multiply(Matrix4Multiply(TranslationOf(-pivot), s), TranslationOf(pivot));
    }
    case 't': return TranslationOf(translate_);
    default: return Matrix4::identity();
    }
}

// The code is read from its last letter to its first; each step applies to
// points after the steps before it, about the origin carried along so far.
Matrix4 Transform::compose() const
{
    // "trs" runs s, r, t, all about the origin; "rst" runs t first, so s and r then act about
    // origin + translate.
    Vector3 pivot = origin_;
    Matrix4 m = Matrix4::identity();
    for (int i = 0; i < 3; ++i) {
        Matrix4 step = stepMatrix(Letter(transformOrder_, 2 - i), pivot);
        m = (i == 0) ? step : Matrix4Multiply(m, step);
        pivot = m.transformPoint(origin_);
    }
    return m;
}

void Transform::decompose() const
{
    if (!componentsStale_)
        return;

    // Scale from the row lengths; rows become unit axes.
    Vector3 a[3];
    double s[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = matrix_.row(i);
        s[i] = a[i].length();
        if (s[i] > 0.0)
            a[i] = a[i] * (1.0 / s[i]);
    }
    // Rebuild the shortest axis, then the shorter of the other two, from
    // cross products in cyclic order.
    auto rebuild = [&a](int idx) { a[idx] = NormalizeVector3(a[(idx + 1) % 3].cross(a[(idx + 2) % 3])); };
    // With lengths 2, 0 and 3, k is 1 and axis 1 becomes a[2] x a[0]; then j is 0 and axis 0
    // becomes a[1] x a[2]. The longest axis keeps its direction, and the lengths in s stay as
    // measured.
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (s[i] < s[k])
            k = i;
    rebuild(k);
    int j = (k + 1) % 3;
    if (s[(k + 2) % 3] < s[(k + 1) % 3])
        j = (k + 2) % 3;
    rebuild(j);

    Matrix4 r = Matrix4::fromAxes(kZero, a[0], a[1], a[2]);
    FitEulerAngles(r, rotate_.x, rotate_.y, rotate_.z, rotationOrder_, 1e-6);
    // The replay below calls stepMatrix, which reads rotate_ and scale_, so both must be set by
    // now.
    scale_ = Vector3(s[0], s[1], s[2]);

    // Translation: replay the composition without its T step.
    Matrix4 l = Matrix4::identity();
    // Collects the steps ahead of T, while l holds those after it; for "trs" this is s then r, and
    // l ends as the identity.
    Matrix4 before = Matrix4::identity();
    Vector3 pivot = origin_;
    for (int i = 0; i < 3; ++i) {
        char letter = Letter(transformOrder_, 2 - i);
        if (letter == 't') {
            before = l;
            l = Matrix4::identity();
            continue;
        }
        l = (i == 0) ? stepMatrix(letter, pivot) : Matrix4Multiply(l, stepMatrix(letter, pivot));
        pivot = l.transformPoint(origin_);
    }
    // A matrix composed as "trs" is before times T, so the inverse of before on its left leaves T
    // alone.
    Matrix4 x = Matrix4Multiply(Matrix4Multiply(before.inverse(), matrix_), l.inverse());
    translate_ = x.translation();

    componentsStale_ = 0;
}

Transform Transform::interpolate(const Transform& a, const Transform& b, double t)
{
    Transform r("trs", "xyz");
    // The readers are used, not the fields, so that a pending matrix is decomposed first. Angles
    // blend as plain numbers: 350 and 10 meet at 180, not at 0. The result has the default orders
    // whatever a and b use.
    r.origin_ = a.origin().lerp(b.origin(), t);
    r.scale_ = a.scale().lerp(b.scale(), t);
    r.translate_ = a.translate().lerp(b.translate(), t);
    r.rotate_ = a.rotate().lerp(b.rotate(), t);
    r.matrixDirty_ = 1;
    return r;
}

bool Transform::approxEquals(const Transform& b, double tolerance) const
{
    const Vector3 mine[3] = {translate(), rotate(), scale()};
    const Vector3 theirs[3] = {b.translate(), b.rotate(), b.scale()};
    // The negated <= makes a NaN difference count as unequal. Angles are compared as numbers, so 0
    // and 360 differ; the origin and the order codes take no part.
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(mine[v][c] - theirs[v][c]) <= tolerance))
                return false;
    return true;
}

Transform Transform::aimAt(const Transform& target, bool usePivots, bool scaleByDistance) const
{
    Vector3 d = usePivots ? (target.translate() + target.origin()) - (translate() + origin())
                          : target.translate() - translate();
    double dist = d.length();
    Vector3 f = -NormalizeVector3(d);

    bool vertical = std::fabs(f.x) < 0.0001 && std::fabs(f.z) < 0.0001 && std::fabs(f.y) >= 0.0001;
    Vector3 up = vertical ? NormalizeVector3(Vector3(0.0, -f.y, 0.0)) : Vector3(0.0, 1.0, 0.0);
    Vector3 side = NormalizeVector3(f.cross(up));
    // For a target along +x, f is (-1, 0, 0), side (0, 0, -1) and up2 (0, -1, 0): the third axis
    // points away from the target and the second one down, and 180 is added to the z angle below.
    Vector3 up2 = NormalizeVector3(f.cross(side));
    Matrix4 r = Matrix4::fromAxes(kZero, side, up2, f);

    // Only the rotation and, on request, the scale are filled in; origin and translate stay zero.
    // A target offset of (3, 0, 4) gives a scale of 5 on each axis.
    Transform result("trs", "xyz");
    EulerFromMatrix(r, result.rotate_.x, result.rotate_.y, result.rotate_.z, "xyz");
    result.rotate_.z += vertical ? 90.0 : 180.0;
    if (scaleByDistance)
        result.scale_ = Vector3(dist, dist, dist);
    result.matrixDirty_ = 1;
    return result;
}
