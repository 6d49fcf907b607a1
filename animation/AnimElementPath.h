// AnimElementPath: the motion path of one element through a transition: a
// cubic Bezier curve in space from four control points, the element's
// transforms and camera states at both ends, and a table of samples by arc
// length that moves the element along the curve at an even speed.  Not
// stored in files.
#pragma once

#include "animation/AnimElementCache.h"
#include "core/Transform.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"

class AnimElementPath {
public:
    AnimElementPath();
    ~AnimElementPath();
    AnimElementPath(const AnimElementPath& source);
    AnimElementPath& operator=(const AnimElementPath& source);

    // Range-checked access to the four control points.
    const Vector3& controlPoint(int index) const { return controlPoints_.at(index); }
    void setControlPoint(int index, const Vector3& p) { controlPoints_.at(index) = p; }

    const Transform& startTransform() const { return startTransform_; }
    const Transform& endTransform() const { return endTransform_; }
    void setStartTransform(const Transform& t) { startTransform_ = t; }
    void setEndTransform(const Transform& t) { endTransform_ = t; }
    const CameraState& startCameraState() const { return startCameraState_; }
    const CameraState& endCameraState() const { return endCameraState_; }
    void setStartCamera(const CameraState& s) { startCameraState_ = s; }
    void setEndCamera(const CameraState& s) { endCameraState_ = s; }

    // The curve at t, with the unit tangent and the normal (up x tangent) x
    // tangent, up = (0, 1, 0), when asked for.
    Vector3 evaluate(double t, Vector3* tangent = nullptr, Vector3* normal = nullptr) const;
    void clearTable();
    // n samples at t = (i + 1) / (n + 1) and the end, with the normalised
    // cumulative arc length at each; n below 1 counts as 1.
    void buildTable(int n);
    // The point at normalised arc length s: the first sample for s at or
    // below the first entry, the last sample above 1.
    Vector3 evaluateAtLength(double s, Vector3* tangent = nullptr, Vector3* normal = nullptr) const;

    const qrqrArray<double>& arcTable() const { return arcTable_; }
    const qrqrArray<Vector3>& samplePositions() const { return samplePositions_; }
    const qrqrArray<Vector3>& sampleTangents() const { return sampleTangents_; }
    const qrqrArray<Vector3>& sampleNormals() const { return sampleNormals_; }

private:
    Transform startTransform_;
    Transform endTransform_;
    CameraState startCameraState_;
    CameraState endCameraState_;
    qrqrArray<Vector3> controlPoints_;
    qrqrArray<double> arcTable_;
    qrqrArray<Vector3> samplePositions_;
    qrqrArray<Vector3> sampleTangents_;
    qrqrArray<Vector3> sampleNormals_;
};
