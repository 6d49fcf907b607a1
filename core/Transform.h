// Placement of a scene node or animation pose: origin (pivot), translation,
// rotation angles in degrees and scale factors, combined into a Matrix4 in an
// order given by two short codes, with the composed matrix cached.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"

class Transform {
public:
    // The system passes "trs" and "xyz", "zyx" or "yxz". A null code means
    // "trs" or "xyz". Codes keep at most three characters.
    explicit Transform(const char* transformOrder = "trs", const char* rotationOrder = "xyz");
    Transform(const Transform& b);
    // Builds the components from a matrix: translate = translation - origin,
    // scale = row lengths (a zero row counts as the unit axis of length 1),
    // rotate = the analytic Euler angles of the normalised rows.
    Transform(const Matrix4& m, const Vector3& origin, const char* transformOrder = "trs",
              const char* rotationOrder = "xyz");
    Transform operator=(const Transform& b);

    // Components back to their defaults; the codes stay.
    void reset();

    // Copy a code (at most three characters). The matrix is not marked dirty:
    // a new code takes effect at the next composition a component change causes.
    void setTransformOrder(const char* code);
    void setRotationOrder(const char* code);
    const char* transformOrder() const { return transformOrder_; }
    const char* rotationOrder() const { return rotationOrder_; }

    // Each getter and setter first derives the components from a matrix that
    // was set directly.
    Vector3 origin() const;
    Vector3 translate() const;
    Vector3 rotate() const;
    Vector3 scale() const;
    void setOrigin(const Vector3& v);
    void setTranslate(const Vector3& v);
    void setRotate(const Vector3& v);
    void setScale(const Vector3& v);

    // The cached matrix, composed first when a component changed. After
    // setMatrix it is exactly the matrix that was set.
    Matrix4 matrix() const;
    void setMatrix(const Matrix4& m);
    // Derives the components from the matrix when they are stale.
    void decompose() const;

    // Each vector a + t (b - a), with codes "trs" and "xyz".
    static Transform interpolate(const Transform& a, const Transform& b, double t);
    // Translate, rotate and scale each within tolerance; origins not compared.
    bool approxEquals(const Transform& b, double tolerance) const;
    // A "trs"/"xyz" transform whose rotation turns a node at this transform's
    // position towards the target's (positions include the origins when
    // usePivots), scaled by the distance when scaleByDistance.
    Transform aimAt(const Transform& target, bool usePivots, bool scaleByDistance) const;

private:
    static void copyCode(char dst[4], const char* src, const char* fallback);
    Matrix4 compose() const;
    Matrix4 stepMatrix(char letter, const Vector3& pivot) const;

    // The cached state changes behind const access, as the matrix is composed
    // and the components derived only when first needed.
    mutable Vector3 origin_;
    mutable Vector3 translate_;
    mutable Vector3 rotate_;
    mutable Vector3 scale_;
    mutable int componentsStale_;
    mutable Matrix4 matrix_;
    mutable int matrixDirty_;
    char transformOrder_[4];
    char rotationOrder_[4];
};
