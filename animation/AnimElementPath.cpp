/*
 * Moves an element along a Bezier curve at an even speed. evaluate() gives the point for a curve
 * parameter, which does not advance evenly with distance, so buildTable() samples the curve and
 * records the share of its length reached at each sample. evaluateAtLength() searches that table
 * and blends between neighbouring samples. Setting a control point does not refresh the table, so
 * buildTable() must be called again after the points change.
 */
#include "animation/AnimElementPath.h"

namespace {

// The working points of the curve evaluation, kept for the program's life.
qrqrArray<Vector3>& Scratch()
{
    // One list is shared by all paths and overwritten by each evaluate() call, so two evaluations
    // must not overlap in time.
    static qrqrArray<Vector3>* list = new qrqrArray<Vector3>(0, 4);
    return *list;
}

Vector3 Unit(const Vector3& v)
{
    // A zero vector stays zero instead of being divided by its length; this happens when
    // neighbouring points coincide.
    double length = v.length();
    return length > 0.0 ? v * (1.0 / length) : Vector3(0, 0, 0);
}

}  // namespace

AnimElementPath::AnimElementPath()
    : startTransform_("trs", "xyz"),
      endTransform_("trs", "xyz"),
      controlPoints_(0, 4),
      arcTable_(0, 10),
      samplePositions_(0, 10),
      sampleTangents_(0, 10),
      sampleNormals_(0, 10)
{
    // The four entries must exist from the start, because the control point accessors only index
    // the list and never grow it.
    controlPoints_.setCount(4);
    for (int i = 0; i < 4; ++i)
        controlPoints_.item(i) = Vector3(0, 0, 0);
}

AnimElementPath::~AnimElementPath()
{
}

AnimElementPath::AnimElementPath(const AnimElementPath& source)
    : startTransform_(source.startTransform_),
      endTransform_(source.endTransform_),
      startCameraState_(source.startCameraState_),
      endCameraState_(source.endCameraState_),
      controlPoints_(source.controlPoints_),
      arcTable_(source.arcTable_),
      samplePositions_(source.samplePositions_),
      sampleTangents_(source.sampleTangents_),
      sampleNormals_(source.sampleNormals_)
{
}

AnimElementPath& AnimElementPath::operator=(const AnimElementPath& source)
{
    startTransform_ = source.startTransform_;
    endTransform_ = source.endTransform_;
    startCameraState_ = source.startCameraState_;
    endCameraState_ = source.endCameraState_;
    controlPoints_ = source.controlPoints_;
    arcTable_ = source.arcTable_;
    samplePositions_ = source.samplePositions_;
    sampleTangents_ = source.sampleTangents_;
    sampleNormals_ = source.sampleNormals_;
    return *this;
}

Vector3 AnimElementPath::evaluate(double t, Vector3* tangent, Vector3* normal) const
{
    qrqrArray<Vector3>& q = Scratch();
    q.setCount(controlPoints_.count());
    for (int i = 0; i < controlPoints_.count(); ++i)
        q.item(i) = controlPoints_.item(i);
    if (q.count() == 0)
        return Vector3(0, 0, 0);
    // De Casteljau's scheme: neighbours are blended until two points remain. On one axis, 0, 0, 3,
    // 3 at t = 0.5 become 0, 1.5, 3, then 0.75, 2.25, and the last blend gives 1.5. It stops at
    // two because their difference gives the tangent.
    const double u = 1.0 - t;
    while (q.count() > 2) {
        // Working in place is fine in rising order: entry i + 1 is still the old value when entry
        // i is computed.
        for (int i = 0; i + 1 < q.count(); ++i)
            q.item(i) = q.item(i) * u + q.item(i + 1) * t;
        q.setCount(q.count() - 1);
    }
    const Vector3 q0 = q.item(0);
    const Vector3 q1 = q.count() > 1 ? q.item(1) : q0;
    const Vector3 direction = Unit(q1 - q0);
    if (tangent)
        *tangent = direction;
    // For a direction of (1, 0, 0) this gives (0, -1, 0). It is shorter than one on sloping
    // stretches and zero where the curve runs straight up or down.
    if (normal)
        *normal = Vector3(0, 1, 0).cross(direction).cross(direction);
    return q0 * u + q1 * t;
}

// The four lists are parallel and must keep equal lengths. While they are empty,
// evaluateAtLength() takes its argument as the plain curve parameter.
void AnimElementPath::clearTable()
{
    arcTable_.setCount(0);
    samplePositions_.setCount(0);
    sampleTangents_.setCount(0);
    sampleNormals_.setCount(0);
}

void AnimElementPath::buildTable(int n)
{
    if (n < 1)
        n = 1;
    clearTable();
    arcTable_.setCount(n + 1);
    samplePositions_.setCount(n + 1);
    sampleTangents_.setCount(n + 1);
    sampleNormals_.setCount(n + 1);
    const Vector3 s0 = evaluate(0.0);
    Vector3 endTangent, endNormal;
    const Vector3 end = evaluate(1.0, &endTangent, &endNormal);
    for (int i = 0; i < n; ++i) {
        // With n = 3 the samples lie at 0.25, 0.5 and 0.75, and the end goes into slot 3. The
        // curve's start has no slot; s0 serves only to measure the first distance.
        const double t = static_cast<double>(i + 1) / (n + 1);
        samplePositions_.item(i) = evaluate(t, &sampleTangents_.item(i), &sampleNormals_.item(i));
        const Vector3& before = i == 0 ? s0 : samplePositions_.item(i - 1);
        arcTable_.item(i) = (i == 0 ? 0.0 : arcTable_.item(i - 1)) + (samplePositions_.item(i) - before).length();
    }
    arcTable_.item(n) = 1.0;
    samplePositions_.item(n) = end;
    sampleTangents_.item(n) = endTangent;
    sampleNormals_.item(n) = endNormal;
    const double total = arcTable_.item(n - 1) + (end - samplePositions_.item(n - 1)).length();
    // Running lengths 1, 2, 3 with a total of 4 become 0.25, 0.5, 0.75. A curve of almost no
    // length keeps its raw values, which avoids dividing by zero.
    const double f = total >= 0.0001 ? 1.0 / total : 1.0;
    for (int i = 0; i < n; ++i)
        arcTable_.item(i) *= f;
}

Vector3 AnimElementPath::evaluateAtLength(double s, Vector3* tangent, Vector3* normal) const
{
    const int count = arcTable_.count();
    if (count == 0)
        return evaluate(s, tangent, normal);
    int i = 0;
    // Finds the first entry not below s. The negated test also steps past every entry when s is
    // not a number, so the search ends at the last sample.
    while (i < count && !(arcTable_.item(i) >= s))
        ++i;
    if (i == count)
        return samplePositions_.item(count - 1);
    // Between sample i - 1 and sample i; before the first sample, between
    // the curve's start and that sample, so an element that has not set off
    // stays where its path begins.
    Vector3 fromPosition, fromTangent, fromNormal;
    double from = 0.0;
    if (i == 0) {
        fromPosition = evaluate(0.0, &fromTangent, &fromNormal);
    } else {
        fromPosition = samplePositions_.item(i - 1);
        fromTangent = sampleTangents_.item(i - 1);
        fromNormal = sampleNormals_.item(i - 1);
        from = arcTable_.item(i - 1);
    }
    const double span = arcTable_.item(i) - from;
    // For entries 0.25, 0.5, 0.75, 1 and s = 0.6, i is 2, from is 0.5 and e is 0.4. A negative s
    // or an empty span gives 0, which selects the earlier point.
    const double e = span > 0.0 && s > from ? (s - from) / span : 0.0;
    auto blend = [e](const Vector3& a, const Vector3& b) { return a * (1.0 - e) + b * e; };
    // A blend of two unit vectors is shorter than one when they differ, so it is scaled back to
    // length one.
    if (tangent)
        *tangent = Unit(blend(fromTangent, sampleTangents_.item(i)));
    if (normal)
        *normal = Unit(blend(fromNormal, sampleNormals_.item(i)));
    return blend(fromPosition, samplePositions_.item(i));
}
