// Auto-smooth: per element a cubic Bezier path from its place in the pose
// before the transition to its place in the pose after it, whose handles
// also look at the poses beyond, so that a chain of poses is travelled
// without a kink.
#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "animation/AnimTransition.h"
#include "core/Matrix4.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"

namespace {

// Handle length per percent of smoothing, as a fraction of the distance.
const double kSmoothScale = 0.003875;
// The most arc-length samples a path takes (one per frame up to this), so a
// damaged frame range cannot ask for billions.
const int kMaxArcSamples = 4096;

// The frame after f; a pose read from a file may end on the last frame an int holds.
int FrameAfter(int f)
{
    return f < INT_MAX ? f + 1 : f;
}

// The pose at index when it exists and is a pose.
AnimTrackSegment* PoseAt(AnimSegmentList* segments, int index)
{
    if (index < 0 || index >= segments->count())
        return nullptr;
    AnimTrackSegment* s = segments->item(index);
    return s && s->segmentType() == 0 ? s : nullptr;
}

// The value path k of an element follows in a sample.
Vector3 ValueOf(const Transform& transform, const CameraState& state, bool camera, int k)
{
    if (!camera)
        return transform.translate();
    switch (k) {
    case 0: return state.eye;
    case 1: return state.target;
    case 2: return Vector3(state.distance, 0, 0);
    case 3: return Vector3(state.tumbleLeftRight, 0, 0);
    case 4: return Vector3(state.tumbleUpDown, 0, 0);
    default: return Vector3(state.roll, 0, 0);
    }
}

// The handle from `from` of length `length` along -u turned by -angle
// about the axis of u x w (straight along -u when u and w agree).
Vector3 TurnedHandle(const Vector3& u, const Vector3& w, double length)
{
    double d = u.dot(w);
    double angle = d >= 1.0 ? 0.0 : std::acos(d < -1.0 ? -1.0 : d);
    Vector3 axis = NormalizeVector3(u.cross(w));
    Vector3 handle = u * -length;
    if (axis.lengthSquared() == 0.0)
        return handle;
    return Matrix4::rotationAxisAngle(axis, -angle).transformPoint(handle);
}

Vector3 Position(const Transform& t)
{
    return t.origin() + t.translate();
}

}  // namespace

// What an element is sampled as in one pose.
struct AnimTransition::PoseSample {
    Transform transform;
    CameraState camera;
};

// The four poses around the transition (two back, the one before, the one
// after, two on) and each element's sample in them.
struct AnimTransition::SmoothSamples {
    AnimTrackSegment* before2 = nullptr;
    AnimTrackSegment* before = nullptr;
    AnimTrackSegment* after = nullptr;
    AnimTrackSegment* after2 = nullptr;
    PoseSamples b2, b1, a1, a2;
};

void AnimTransition::autoSmooth(AnimSegmentList* segments, int index)
{
    buildEaseCurve(sequence_.startEase(), sequence_.endEase(), sequence_.easeAmount());
    allocateSmoothPaths();
    SmoothSamples around;
    around.before2 = PoseAt(segments, index - 2);
    if (!around.before2)
        around.before2 = PoseAt(segments, index - 3);
    around.after2 = PoseAt(segments, index + 2);
    if (!around.after2)
        around.after2 = PoseAt(segments, index + 3);
    around.before = segments->item(index - 1);
    around.after = segments->item(index + 1);
    samplePose(around.before2, around.before2 ? FrameAfter(around.before2->frameEnd()) : 0, &around.b2);
    samplePose(around.before, FrameAfter(around.before->frameEnd()), &around.b1);
    samplePose(around.after, around.after->frameStart(), &around.a1);
    samplePose(around.after2, around.after2 ? around.after2->frameStart() : 0, &around.a2);
    setSmoothEnds(around);
    setSmoothHandles(around);
}

void AnimTransition::allocateSmoothPaths()
{
    // Every element its own range of paths: six for a camera, else one.
    const int n = elements_.count();
    smoothPaths_.clear();
    smoothBase_.setCount(n);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        smoothBase_.item(i) = total;
        total += elements_.item(i)->cameraItem() ? 6 : 1;
    }
    smoothPaths_.setCount(total);
    for (int k = 0; k < total; ++k)
        smoothPaths_.item(k) = AnimElementPath();
}

void AnimTransition::samplePose(AnimTrackSegment* pose, int frame, PoseSamples* out)
{
    // One sample per element in each pose; an element naming nothing
    // keeps a default entry so the lists stay aligned.
    const int n = elements_.count();
    out->assign(n, PoseSample());
    if (!pose)
        return;
    pose->apply(frame, false);
    reparentElements(elements_, groups_);
    for (int i = 0; i < n; ++i) {
        AnimElementCache* e = elements_.item(i);
        PoseSample& s = (*out)[i];
        if (SceneNode* camera = e->cameraItem()) {
            static_cast<Camera*>(camera)->saveState(&s.camera, false);
        } else if (SceneNode* node = e->groupItem()) {
            s.transform = node->transform();
            AnimGroup* group = findGroupByNode(groups_, node);
            Vector3 centre = Position(s.transform);
            if (group) {
                SceneItemList members(0, 10);
                group->memberObjects(&members);
                centre = ItemsBoundsCenter(members, nullptr);
            }
            s.transform.setTranslate(Vector3(0, 0, 0));
            s.transform.setOrigin(centre);
        } else if (SceneNode* object = e->objectItem()) {
            s.transform = object->transform();
        }
    }
}

void AnimTransition::setSmoothEnds(SmoothSamples& around)
{
    // Group elements travel in translation about their P-1 centre; members
    // of a soft group element travel on their offset from the group.
    PoseSamples& b2 = around.b2;
    PoseSamples& b1 = around.b1;
    PoseSamples& a1 = around.a1;
    PoseSamples& a2 = around.a2;
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(i);
        Transform& F = b1[i].transform;
        Transform& Y = a1[i].transform;
        if (e->cameraItem()) {
            smoothPaths_.item(smoothBase_.item(i)).setStartCamera(b1[i].camera);
            smoothPaths_.item(smoothBase_.item(i)).setEndCamera(a1[i].camera);
            continue;
        }
        if (e->groupItem()) {
            for (PoseSamples* list : {&b2, &a1, &a2}) {
                if ((list == &b2 && !around.before2) || (list == &a2 && !around.after2))
                    continue;
                Transform& X = (*list)[i].transform;
                X.setTranslate(X.origin() - F.origin());
                X.setOrigin(F.origin());
            }
        } else if (SceneNode* object = e->objectItem()) {
            AnimGroup* group = findGroupContaining(groups_, object);
            int j = -1;
            if (group && group->groupType() == 0 && findElementByGroup(elements_, group->groupNode(), &j) &&
                j != i) {
                auto offset = [&](PoseSamples& list) {
                    return Position(b1[j].transform) - Position(F) -
                           (Position(list[j].transform) - Position(list[i].transform));
                };
                if (around.before2) {
                    Transform& E = b2[i].transform;
                    E.setOrigin(Y.origin());
                    E.setTranslate(F.translate() + offset(b2));
                }
                F.setOrigin(Y.origin());
                Y.setTranslate(F.translate() + offset(a1));
                if (around.after2) {
                    Transform& W = a2[i].transform;
                    W.setOrigin(Y.origin());
                    W.setTranslate(F.translate() + offset(a2));
                }
            }
        }
        AnimElementPath& path = smoothPaths_.item(smoothBase_.item(i));
        path.setStartTransform(F);
        path.setEndTransform(Y);
    }
}

void AnimTransition::setSmoothHandles(const SmoothSamples& around)
{
    // The control points of every path.
    const double startSmooth = smoothing_.startSmooth() * kSmoothScale;
    const double endSmooth = smoothing_.endSmooth() * kSmoothScale;
    for (int i = 0; i < elements_.count(); ++i) {
        const bool camera = elements_.item(i)->cameraItem() != nullptr;
        const int paths = camera ? 6 : 1;
        for (int k = 0; k < paths; ++k) {
            auto value = [&](const PoseSamples& list) {
                return ValueOf(list[i].transform, list[i].camera, camera, k);
            };
            const Vector3 vb1 = value(around.b1), va1 = value(around.a1);
            const Vector3 vb2 = value(around.b2), va2 = value(around.a2);
            const double d = (va1 - vb1).length();
            const double s = startSmooth * d, e = endSmooth * d;
            Vector3 cp1;
            if (around.before2)
                cp1 = vb1 + NormalizeVector3(va1 - vb2) * s;
            else if (around.after2)
                cp1 = vb1 + TurnedHandle(NormalizeVector3(vb1 - va1), NormalizeVector3(vb1 - va2), s);
            else
                cp1 = vb1 + NormalizeVector3(va1 - vb1) * s;
            Vector3 cp2;
            if (around.after2)
                cp2 = va1 + NormalizeVector3(vb1 - va2) * e;
            else if (around.before2)
                cp2 = va1 + TurnedHandle(NormalizeVector3(va1 - vb1), NormalizeVector3(va1 - vb2), e);
            else
                cp2 = va1 + NormalizeVector3(vb1 - va1) * e;
            AnimElementPath& path = smoothPaths_.item(smoothBase_.item(i) + k);
            path.setControlPoint(0, vb1);
            path.setControlPoint(1, cp1);
            path.setControlPoint(2, cp2);
            path.setControlPoint(3, va1);
            path.buildTable(frameCount_ < kMaxArcSamples ? frameCount_ : kMaxArcSamples);
        }
    }
}
