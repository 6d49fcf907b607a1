// The evaluation of a path action: the turn, displacement or orientation an
// action gives an element at a progress, in pose or transition mode.
#include <cmath>

#include "animation/AnimPathAction.h"
#include "core/Angles.h"
#include "core/Matrix4.h"
#include "core/Random.h"
#include "scene/SceneX.h"

namespace {

const double kBellHeight = 2.5 / std::sqrt(6.2831854);
const double kWobblePeriod = 6.2831854;
const double kZeroBelow = 0.00001;

double Bell(double u)
{
    return kBellHeight * std::exp(-25.0 * (u - 0.5) * (u - 0.5));
}

Vector3 Wrapped(const Vector3& v)
{
    return Vector3(AnimPathAction::wrapAngle360(v.x), AnimPathAction::wrapAngle360(v.y),
                   AnimPathAction::wrapAngle360(v.z));
}

// a component moved by 360 toward b when the two differ by more than 180.
double Toward(double a, double b)
{
    if (std::fabs(a - b) > 180.0)
        return a > b ? a - 360.0 : a + 360.0;
    return a;
}

Vector3 Toward(const Vector3& a, const Vector3& b)
{
    return Vector3(Toward(a.x, b.x), Toward(a.y, b.y), Toward(a.z, b.z));
}

Transform Identity()
{
    return Transform("trs", "xyz");
}

bool IsFollowing(int type)
{
    return type == AnimPathAction::Follow2D || type == AnimPathAction::Follow3D ||
           type == AnimPathAction::Follow3DTwirl || type == AnimPathAction::FaceCamera;
}

bool IsPathWander(int type)
{
    return type == AnimPathAction::PathWander || type == AnimPathAction::PathFreeWander ||
           type == AnimPathAction::PathFreeWanderTumble || type == AnimPathAction::PathFreeWanderTumble2;
}

bool IsPoseWander(int type)
{
    return type == AnimPathAction::PoseWander || type == AnimPathAction::PoseFreeWander ||
           type == AnimPathAction::PoseFreeWanderTumble || type == AnimPathAction::PoseFreeWanderTumble2;
}

// The element's random values: tumble r1..r3, wobble s1..s3 (when asked)
// and wander d1..d3, in that order after seeding with seed + index + 1.
struct Draws {
    Vector3 r, s, d;
    Draws(int seed, int index, bool tumble, bool wobble)
    {
        RandomFraction(static_cast<int>(static_cast<unsigned>(seed) + static_cast<unsigned>(index) + 1u));
        if (tumble)
            r = Next();
        if (wobble)
            s = Next();
        d = Next();
    }
    static Vector3 Next()
    {
        double a = RandomFraction(0);
        double b = RandomFraction(0);
        double c = RandomFraction(0);
        return Vector3(a, b, c);
    }
};

}  // namespace

double AnimPathAction::wrapAngle360(double angle)
{
    return WrapDegrees(angle);
}

Vector3 AnimPathAction::faceRotation(const Transform& element, const Transform& frame, const Vector3& normal,
                                     const Vector3& tangent, double a, double b) const
{
    Matrix4 f = frame.matrix();
    Vector3 X = f.transformPoint(normal.cross(tangent));
    Vector3 Y = f.transformPoint(normal);
    Vector3 Z = f.transformPoint(tangent);
    Vector3 rows[3];
    switch (faceValue_) {
    case Back: rows[0] = X * -1.0, rows[1] = Y, rows[2] = Z * -1.0; break;
    case Top: rows[0] = X * -1.0, rows[1] = Z, rows[2] = Y; break;
    case Bottom: rows[0] = X, rows[1] = Z * -1.0, rows[2] = Y; break;
    case Left: rows[0] = Z * -1.0, rows[1] = Y, rows[2] = X; break;
    case Right: rows[0] = Z, rows[1] = Y, rows[2] = X * -1.0; break;
    default: rows[0] = X, rows[1] = Y, rows[2] = Z; break;
    }
    Matrix4 m = element.matrix();
    for (int i = 0; i < 3; ++i) {
        const double v[3] = {rows[i].x, rows[i].y, rows[i].z};
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = std::fabs(v[j]) < kZeroBelow ? 0.0 : v[j];
    }
    double x, y, z;
    EulerFromMatrix(m, x, y, z, "xyz");
    return Vector3(x, y, z + a * b);
}

Transform AnimPathAction::evaluateV4(const PathActionInput& input, int* centreUsed) const
{
    return evaluate(input, true, centreUsed);
}

Transform AnimPathAction::evaluateV3(const PathActionInput& input) const
{
    return evaluate(input, false, nullptr);
}

Transform AnimPathAction::evaluate(const PathActionInput& in, bool v4, int* centreUsed) const
{
    const bool transition = in.captured != nullptr;
    const Transform current = in.current ? *in.current : Identity();
    const Vector3 R0 = in.base ? in.base->rotate() : current.rotate();
    bool localFlag = false;
    bool* capturedFlag = in.capturedFlag ? in.capturedFlag : &localFlag;
    Vector3 localTarget;
    Vector3* targetRotation = in.targetRotation ? in.targetRotation : &localTarget;
    const int type = actionType_;

    if (v4 && type == None && in.capturedFlag)
        *in.capturedFlag = true;
    const double s = startTime_ * 0.01, e = endTime_ * 0.01;
    if (!(e > s) || type == None)
        return transition ? current : Identity();
    const double u = in.u;
    const double g = v4 ? in.g : in.u;
    if (!(g > 0.0)) {
        if (!transition)
            return Identity();
        Transform r = current;
        r.setRotate(R0);
        return r;
    }
    const bool following = IsFollowing(type);
    // Following needs the path's frame, which pose mode never has: the
    // action adds nothing there.
    if (following && !transition)
        return Identity();

    Transform result = current;
    result.setRotate(R0);
    const Vector3 dR = (in.target ? in.target->rotate() : Vector3(0, 0, 0)) - R0;
    auto interp = [&](const Vector3& v) { return R0 + dR * g + v * u; };
    const bool tm = transition && !useCommonCenter_;
    const bool reached75 = g >= 0.75;

    double w = 0.0;
    Vector3 P0(0, 0, 0);
    if (IsPathWander(type)) {
        w = Bell(u);
        P0 = result.translate();
    } else if (IsPoseWander(type)) {
        w = u;
    }

    Vector3 rot(0, 0, 0);
    Vector3 offset;
    bool hasOffset = false;
    bool rotating = false;
    switch (type) {
    case Pitch:
    case PosePitch:
    case Spin:
    case PoseSpin:
    case Twirl:
    case PoseTwirl: {
        Vector3 a(0, 0, 0);
        if (type == Pitch || type == PosePitch)
            a.x = amount1_;
        else if (type == Spin || type == PoseSpin)
            a.y = amount1_;
        else
            a.z = amount1_;
        rot = tm ? interp(a) : a * u;
        if (v4 && !tm && useCommonCenter_ && centreUsed)
            *centreUsed = 1;
        rotating = true;
        break;
    }
    case FreeTumble:
    case PoseFreeTumble: {
        Draws draws(randomSeed_, in.index, true, false);
        Vector3 T = Vector3(-amount1_, -amount1_, -amount1_) + draws.r * (2.0 * amount1_);
        rot = tm ? interp(T) : T * u;
        rotating = true;
        break;
    }
    case Follow2D:
    case Follow3D:
    case Follow3DTwirl:
    case FaceCamera:
        rotating = true;
        if (u < 0.25) {
            rot = in.quarterRotation;
        } else if (type == FaceCamera) {
            SceneNode* camera = in.scene && in.scene->cameraCount() > 0 ? in.scene->camera(0) : nullptr;
            rot = camera ? Transform(camera->transform()).aimAt(result, true, true).rotate() : R0;
        } else if (in.frame && in.normal && in.tangent) {
            rot = faceRotation(result, *in.frame, *in.normal, *in.tangent, u,
                               type == Follow3DTwirl ? amount1_ : 0.0);
        } else {
            rot = R0;
        }
        break;
    case PoseTitleRollUp:
    case PoseTitleRollDown:
    case PoseTitleCrawlRight:
    case PoseTitleCrawlLeft:
    case PathWander:
    case PoseWander:
    case PathFreeWander:
    case PoseFreeWander: {
        if (v4 && tm)
            rot = R0 + dR * g;
        hasOffset = true;
        if (type == PoseTitleRollUp)
            offset = Vector3(0, u * amount1_, 0);
        else if (type == PoseTitleRollDown)
            offset = Vector3(0, -u * amount1_, 0);
        else if (type == PoseTitleCrawlRight)
            offset = Vector3(u * amount1_, 0, 0);
        else if (type == PoseTitleCrawlLeft)
            offset = Vector3(-u * amount1_, 0, 0);
        else if (type == PathWander || type == PoseWander)
            offset = P0 + Vector3(amount4_, amount3_, amount2_) * w;
        else {
            Draws draws(randomSeed_, in.index, false, false);
            Vector3 D = (draws.d - Vector3(0.5, 0.5, 0.5)) * 2.0;
            offset = P0 + D * (w * amount2_);
        }
        break;
    }
    case PathFreeWanderTumble:
    case PoseFreeWanderTumble:
    case PathFreeWanderTumble2:
    case PoseFreeWanderTumble2: {
        const bool wobble = type == PathFreeWanderTumble2 || type == PoseFreeWanderTumble2;
        Draws draws(randomSeed_, in.index, true, wobble);
        Vector3 T = Vector3(-amount1_, -amount1_, -amount1_) + draws.r * (2.0 * amount1_);
        rot = transition ? interp(T) : T * u;
        if (transition && *capturedFlag && reached75 && in.captured)
            rot = *in.captured;
        Vector3 D = (draws.d - Vector3(0.5, 0.5, 0.5)) * 2.0;
        Vector3 wander = D * (w * amount2_);
        if (wobble) {
            Vector3 W(0, 0, 0);
            if (transition && u > 0.5)
                W = draws.s * (0.5 * amount1_ * std::sin((u - 0.5) * kWobblePeriod));
            Vector3 angles = T * w + W;
            wander = Matrix4::rotationEuler(angles.x, angles.y, angles.z).transformPoint(wander);
        }
        offset = P0 + wander;
        hasOffset = true;
        rotating = true;
        break;
    }
    default: rot = transition ? result.rotate() : Vector3(0, 0, 0); break;
    }

    if (following && transition && u < 0.25) {
        const double k = 4.0 * u;
        result.setRotate(Wrapped(R0) * (1.0 - k) + rot * k);
    } else if (transition && reached75 && !useCommonCenter_) {
        if (!*capturedFlag) {
            *capturedFlag = true;
            *in.captured = Wrapped(rot);
            const Vector3 targetRot = in.target ? in.target->rotate() : Vector3(0, 0, 0);
            *targetRotation = Toward(Wrapped(targetRot), *in.captured);
        }
        if (!v4) {
            const double k = 4.0 * (1.0 - u);
            Vector3 cur = Toward(Wrapped(rot), *in.captured);
            rot = cur * k + *targetRotation * ((1.0 - k) * u);
        } else if (rotating) {
            const double sg = 1.0 - 4.0 * (1.0 - g);
            const double h = 2.0 * sg * sg * sg - 3.0 * sg * sg + 1.0;
            rot = *in.captured + (*targetRotation - *in.captured) * (1.0 - h);
        }
        result.setRotate(rot);
        if (hasOffset)
            result.setTranslate(offset);
    } else if (transition) {
        if (!useCommonCenter_) {
            result.setRotate(rot);
            if (hasOffset)
                result.setTranslate(offset);
        }
    } else {
        result = Identity();
        if (!useCommonCenter_) {
            result.setRotate(rot);
            if (hasOffset)
                result.setTranslate(offset);
        }
    }

    if (useCommonCenter_ && in.centreFromOther) {
        Vector3 c = commonCenter_;
        if (in.useOtherPosition && in.other)
            c = c - (in.other->origin() + in.other->translate());
        Matrix4 m = Matrix4Multiply(result.matrix(), Matrix4::translationMatrix(-c.x, -c.y, -c.z));
        m = Matrix4Multiply(m, Matrix4::rotationEuler(rot.x, rot.y, rot.z));
        m = Matrix4Multiply(m, Matrix4::translationMatrix(c.x, c.y, c.z));
        result.setMatrix(m);
        if (transition && reached75 && !*capturedFlag) {
            *capturedFlag = true;
            *targetRotation = result.rotate();
        }
        const bool beyond = v4 ? g >= 0.75 : u > 0.75;
        if (transition && beyond && in.target) {
            const double k = 4.0 * ((v4 ? g : u) - 0.75);
            const double j = 1.0 - k;
            const Vector3 a = Toward(Wrapped(*targetRotation), Wrapped(in.target->rotate()));
            const Vector3 b = Wrapped(in.target->rotate());
            if (!v4 || rotating)
                result.setRotate(a * j + b * k);
            result.setTranslate(result.translate() * j + in.target->translate() * k);
            result.setOrigin(result.origin() * j + in.target->origin() * k);
        }
    }
    return result;
}
