// The evaluation of a path action: the turn, displacement or orientation an
// action gives an element at a progress, in pose or transition mode.
#include <cmath>

#include "animation/AnimPathAction.h"
#include "core/Angles.h"
#include "core/Matrix4.h"
#include "core/Random.h"
#include "scene/SceneX.h"

namespace {

// 2.5 over the square root of two pi, about 0.997, so the bell's peak is just short of 1.
const double kBellHeight = 2.5 / std::sqrt(6.2831854);
const double kWobblePeriod = 6.2831854;
// Matrix components smaller than this are taken as rounding noise in faceRotation().
const double kZeroBelow = 0.00001;

// A wander's weight along the path: about 0.997 at u = 0.5, 0.21 at u = 0.25 and 0.002 at both
// ends. The element therefore swings out and comes back almost, not exactly, to its undisturbed
// place.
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
    // One shift is enough only while both angles lie less than 540 apart, as wrapped ones do. With
    // a = 350 and b = 10 the result is -10, with a = 10 and b = 350 it is 370, so the result may
    // leave the range 0 to 360 and a blend takes the short way round.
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
        // Seeding anew at each evaluation gives an element the same values on every frame, without
        // storing them. The sum is formed unsigned so that a large seed cannot overflow a signed
        // int. Seed 7 and index 2 seed with 10.
        RandomFraction(static_cast<int>(static_cast<unsigned>(seed) + static_cast<unsigned>(index) + 1u));
        if (tumble)
            r = Next();
        // These three draws come before the wander's, so with the same seed the two tumble
        // variants wander in different directions.
        if (wobble)
            s = Next();
        d = Next();
    }
    static Vector3 Next()
    {
        // Three separate statements fix the order of the draws; as constructor arguments they
        // could be evaluated in any order.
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
    // Normal cross tangent completes a right-handed set with the normal as y and the tangent as z.
    Vector3 X = f.transformPoint(normal.cross(tangent));
    Vector3 Y = f.transformPoint(normal);
    Vector3 Z = f.transformPoint(tangent);
    Vector3 rows[3];
    // Puts the tangent, with its sign, into the row of the axis the face lies on: row 2 for Front,
    // negated row 2 for Back, row 1 for Top, row 0 for Right. The signs in each case keep the
    // three rows right-handed; one changed alone would mirror the element, and no Euler angles can
    // express that. Codes outside the list are treated as Front.
    switch (faceValue_) {
    case Back: rows[0] = X * -1.0, rows[1] = Y, rows[2] = Z * -1.0; break;
    case Top: rows[0] = X * -1.0, rows[1] = Z, rows[2] = Y; break;
    case Bottom: rows[0] = X, rows[1] = Z * -1.0, rows[2] = Y; break;
    case Left: rows[0] = Z * -1.0, rows[1] = Y, rows[2] = X; break;
    case Right: rows[0] = Z, rows[1] = Y, rows[2] = X * -1.0; break;
    default: rows[0] = X, rows[1] = Y, rows[2] = Z; break;
    }
    Matrix4 m = element.matrix();
    // Replaces the rotation part and leaves the rest of the element's matrix. Clearing tiny
    // components, such as 0.000004, keeps their random sign from tipping the Euler angles.
    for (int i = 0; i < 3; ++i) {
        const double v[3] = {rows[i].x, rows[i].y, rows[i].z};
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = std::fabs(v[j]) < kZeroBelow ? 0.0 : v[j];
    }
    double x, y, z;
    EulerFromMatrix(m, x, y, z, "xyz");
    // followMotion() passes the progress and the twirl here: at u = 0.5 a twirl of 90 adds 45
    // degrees.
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

// What one evaluation reads and works on: the input, the element's start
// rotation R0 and the progress, and from the action's start on its result
// so far, the rotation still to go to the target (dR) and the wander's
// weight and start point.
struct AnimPathAction::Evaluation {
    // The members are initialised in the order they are declared, so current must stay ahead of
    // R0, whose initialiser reads it. In version 3 g is simply u. A missing flag or target
    // rotation is replaced by a local one that lasts for this evaluation, so nothing is carried
    // over to the next frame.
    Evaluation(const PathActionInput& input, bool v4Mode, int* centreUsedOut)
        : in(input),
          v4(v4Mode),
          transition(input.captured != nullptr),
          current(input.current ? *input.current : Identity()),
          R0(input.base ? input.base->rotate() : current.rotate()),
          capturedFlag(input.capturedFlag ? input.capturedFlag : &localFlag),
          targetRotation(input.targetRotation ? input.targetRotation : &localTarget),
          centreUsed(centreUsedOut),
          u(input.u),
          g(v4Mode ? input.g : input.u)
    {
    }
    // A copy's capturedFlag and targetRotation could still point into the object it was copied
    // from.
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

    // The start rotation blended toward the target, with v turned in.
    Vector3 interp(const Vector3& v) const { return R0 + dR * g + v * u; }

    // Held by reference, so the input has to outlive the evaluation.
    const PathActionInput& in;
    const bool v4;
    const bool transition;
    const Transform current;
    const Vector3 R0;
    bool localFlag = false;
    Vector3 localTarget = Vector3(0, 0, 0);
    bool* capturedFlag;
    Vector3* targetRotation;
    int* centreUsed;
    const double u;
    const double g;

    Transform result;
    Vector3 dR = Vector3(0, 0, 0);
    bool tm = false;         // transition mode about the element's own centre
    bool reached75 = false;  // the blend's 75 % progress reached
    double w = 0.0;          // the wander's weight
    Vector3 P0 = Vector3(0, 0, 0);
};

// What an action's type gives: the rotation and, for the offsets, wanders
// and titles, the translation; rotating says the rotation is the action's.
struct AnimPathAction::Motion {
    Vector3 rot = Vector3(0, 0, 0);
    Vector3 offset = Vector3(0, 0, 0);
    bool hasOffset = false;
    // Read by the version 4 hand-overs: where it is false they leave the rotation alone, as it
    // already follows the element's own turn.
    bool rotating = false;
};

Transform AnimPathAction::evaluate(const PathActionInput& in, bool v4, int* centreUsed) const
{
    Evaluation ev(in, v4, centreUsed);
    const int type = actionType_;
    // None returns below before anything is captured, so its flag has to be set here.
    if (v4 && type == None && in.capturedFlag)
        *in.capturedFlag = true;
    const double s = startTime_ * 0.01, e = endTime_ * 0.01;
    // The window acts as a switch only: u and g arrive already computed and are not rescaled by
    // it. Written as !(e > s) so that equal times, reversed times and NaN all count as no motion.
    if (!(e > s) || type == None)
        return ev.transition ? ev.current : Identity();
    // Not started yet: the element rests in its start rotation, or in pose mode nothing is added.
    // A NaN progress ends here too.
    if (!(ev.g > 0.0)) {
        if (!ev.transition)
            return Identity();
        Transform r = ev.current;
        r.setRotate(ev.R0);
        return r;
    }
    const bool following = IsFollowing(type);
    // Following needs the path's frame, which pose mode never has: the
    // action adds nothing there.
    if (following && !ev.transition)
        return Identity();

    ev.result = ev.current;
    ev.result.setRotate(ev.R0);
    // Without a target the blend heads for zero rotation.
    ev.dR = (in.target ? in.target->rotate() : Vector3(0, 0, 0)) - ev.R0;
    ev.tm = ev.transition && !useCommonCenter_;
    ev.reached75 = ev.g >= 0.75;
    // Path wanders swing out from the element's present position and return with the bell. Pose
    // wanders keep P0 at zero and grow with u, so they are farthest out at the end.
    if (IsPathWander(type)) {
        ev.w = Bell(ev.u);
        ev.P0 = ev.result.translate();
    } else if (IsPoseWander(type)) {
        ev.w = ev.u;
    }

    // The order matters: placeMotion() may change m.rot and sets up the result that
    // turnAboutCommonCenter() then multiplies.
    Motion m = motion(ev);
    placeMotion(ev, &m, following);
    if (useCommonCenter_ && in.centreFromOther)
        turnAboutCommonCenter(ev, m);
    return ev.result;
}

AnimPathAction::Motion AnimPathAction::motion(const Evaluation& ev) const
{
    // Per type: the motion, and for the turns and titles the axis (0 x,
    // 1 y, 2 z) and the sign of the title's travel.
    typedef Motion (AnimPathAction::*MotionOf)(const Evaluation&, int axis, double sign) const;
    struct Entry {
        int type;
        MotionOf motionOf;
        int axis;
        double sign;
    };
    // Turns read the axis and titles both axis and sign; the other motions ignore them, so 0 and
    // 1.0 there are fillers. A type without a row gets the fallback below the loop.
    static const Entry kByType[] = {
        {Pitch, &AnimPathAction::turnMotion, 0, 1.0},
        {PosePitch, &AnimPathAction::turnMotion, 0, 1.0},
        {Spin, &AnimPathAction::turnMotion, 1, 1.0},
        {PoseSpin, &AnimPathAction::turnMotion, 1, 1.0},
        {Twirl, &AnimPathAction::turnMotion, 2, 1.0},
        {PoseTwirl, &AnimPathAction::turnMotion, 2, 1.0},
        {FreeTumble, &AnimPathAction::tumbleMotion, 0, 1.0},
        {PoseFreeTumble, &AnimPathAction::tumbleMotion, 0, 1.0},
        {Follow2D, &AnimPathAction::followMotion, 0, 1.0},
        {Follow3D, &AnimPathAction::followMotion, 0, 1.0},
        {Follow3DTwirl, &AnimPathAction::followMotion, 0, 1.0},
        {FaceCamera, &AnimPathAction::followMotion, 0, 1.0},
        {PoseTitleRollUp, &AnimPathAction::titleMotion, 1, 1.0},
        {PoseTitleRollDown, &AnimPathAction::titleMotion, 1, -1.0},
        {PoseTitleCrawlRight, &AnimPathAction::titleMotion, 0, 1.0},
        {PoseTitleCrawlLeft, &AnimPathAction::titleMotion, 0, -1.0},
        {PathWander, &AnimPathAction::wanderMotion, 0, 1.0},
        {PoseWander, &AnimPathAction::wanderMotion, 0, 1.0},
        {PathFreeWander, &AnimPathAction::freeWanderMotion, 0, 1.0},
        {PoseFreeWander, &AnimPathAction::freeWanderMotion, 0, 1.0},
        {PathFreeWanderTumble, &AnimPathAction::wanderTumbleMotion, 0, 1.0},
        {PoseFreeWanderTumble, &AnimPathAction::wanderTumbleMotion, 0, 1.0},
        {PathFreeWanderTumble2, &AnimPathAction::wanderTumbleMotion, 0, 1.0},
        {PoseFreeWanderTumble2, &AnimPathAction::wanderTumbleMotion, 0, 1.0},
    };
    for (const Entry& entry : kByType)
        if (entry.type == actionType_)
            return (this->*entry.motionOf)(ev, entry.axis, entry.sign);
    // Reached by PoseNone, for example: the element keeps its rotation in transition mode, and
    // pose mode adds none.
    Motion m;
    m.rot = ev.transition ? ev.result.rotate() : Vector3(0, 0, 0);
    return m;
}

AnimPathAction::Motion AnimPathAction::turnMotion(const Evaluation& ev, int axis, double) const
{
    Motion m;
    Vector3 a(0, 0, 0);
    a[axis] = turnAngle();
    // About the element's own centre the turn rides on the blend to the target. From 10 degrees to
    // a target of 50 with a turn of 360, u = g = 0.5 gives 10 + 20 + 180 = 210. Otherwise it is
    // the bare turn, 180, to be added by the caller or applied about the common centre.
    m.rot = ev.tm ? ev.interp(a) : a * ev.u;
    // Only ever sets 1, so the caller must clear the variable beforehand.
    if (ev.v4 && !ev.tm && useCommonCenter_ && ev.centreUsed)
        *ev.centreUsed = 1;
    m.rotating = true;
    return m;
}

AnimPathAction::Motion AnimPathAction::tumbleMotion(const Evaluation& ev, int, double) const
{
    Motion m;
    Draws draws(randomSeed_, ev.in.index, true, false);
    const double most = turnAngle();
    // Spreads each draw over -most to +most: with 90 degrees a draw of 0.75 gives -90 + 0.75 * 180
    // = 45. The angle drawn is the full turn, reached at u = 1.
    Vector3 T = Vector3(-most, -most, -most) + draws.r * (2.0 * most);
    m.rot = ev.tm ? ev.interp(T) : T * ev.u;
    m.rotating = true;
    return m;
}

AnimPathAction::Motion AnimPathAction::followMotion(const Evaluation& ev, int, double) const
{
    Motion m;
    m.rotating = true;
    const PathActionInput& in = ev.in;
    // Up to here the rotation is the caller's quarterRotation, toward which placeMotion() blends.
    // It should match the path's rotation at u = 0.25, or the element jumps there.
    if (ev.u < 0.25) {
        m.rot = in.quarterRotation;
    } else if (actionType_ == FaceCamera) {
        SceneNode* camera = in.scene && in.scene->cameraCount() > 0 ? in.scene->camera(0) : nullptr;
        // Aims from a temporary copy, so the scene's own camera keeps its transform. Without a
        // camera the element stays in its start rotation.
        m.rot = camera ? Transform(camera->transform()).aimAt(ev.result, true, true).rotate() : ev.R0;
    } else if (in.frame && in.normal && in.tangent) {
        m.rot = faceRotation(ev.result, *in.frame, *in.normal, *in.tangent, ev.u,
                             actionType_ == Follow3DTwirl ? turnAngle() : 0.0);
    } else {
        m.rot = ev.R0;
    }
    return m;
}

AnimPathAction::Motion AnimPathAction::offsetMotion(const Evaluation& ev, const Vector3& offset) const
{
    // The offsets keep the element's own turn toward the target (version 4).
    Motion m;
    // At g = 1 this is exactly the target's rotation, so these motions need no separate hand-over.
    // In the other cases the rotation stays zero.
    if (ev.v4 && ev.tm)
        m.rot = ev.R0 + ev.dR * ev.g;
    m.hasOffset = true;
    m.offset = offset;
    return m;
}

AnimPathAction::Motion AnimPathAction::titleMotion(const Evaluation& ev, int axis, double sign) const
{
    Vector3 offset(0, 0, 0);
    // The distance is reached at u = 1: PoseTitleRollDown with 200 gives y = -50 at u = 0.25.
    offset[axis] = sign * ev.u * titleDistance();
    return offsetMotion(ev, offset);
}

AnimPathAction::Motion AnimPathAction::wanderMotion(const Evaluation& ev, int, double) const
{
    return offsetMotion(ev, ev.P0 + wanderOffset() * ev.w);
}

AnimPathAction::Motion AnimPathAction::freeWanderMotion(const Evaluation& ev, int, double) const
{
    Draws draws(randomSeed_, ev.in.index, false, false);
    // Maps each draw to -1 to 1 per axis: 0.8 becomes 0.6, which with a distance of 10 and full
    // weight moves the element by 6. The distance thus limits each axis, not the length of the
    // vector.
    Vector3 D = (draws.d - Vector3(0.5, 0.5, 0.5)) * 2.0;
    return offsetMotion(ev, ev.P0 + D * (ev.w * wanderDistance()));
}

AnimPathAction::Motion AnimPathAction::wanderTumbleMotion(const Evaluation& ev, int, double) const
{
    Motion m;
    const bool wobble = actionType_ == PathFreeWanderTumble2 || actionType_ == PoseFreeWanderTumble2;
    Draws draws(randomSeed_, ev.in.index, true, wobble);
    const double most = turnAngle();
    Vector3 T = Vector3(-most, -most, -most) + draws.r * (2.0 * most);
    m.rot = ev.transition ? ev.interp(T) : T * ev.u;
    // Once captured, the rotation is frozen, so the version 3 hand-over blends from a fixed angle
    // instead of one that goes on tumbling.
    if (ev.transition && *ev.capturedFlag && ev.reached75 && ev.in.captured)
        m.rot = *ev.in.captured;
    Vector3 D = (draws.d - Vector3(0.5, 0.5, 0.5)) * 2.0;
    Vector3 wander = D * (ev.w * wanderDistance());
    if (wobble) {
        Vector3 W(0, 0, 0);
        // The sine starts at 0 at u = 0.5, peaks at u = 0.75 and is back at 0 at u = 1, so the
        // wobble joins without a jump at either end. With a largest turn of 90, a draw of 0.5
        // peaks at 22.5 degrees.
        if (ev.transition && ev.u > 0.5)
            W = draws.s * (0.5 * most * std::sin((ev.u - 0.5) * kWobblePeriod));
        Vector3 angles = T * ev.w + W;
        // Turns the displacement itself, which bends the wander's line but keeps its length.
        wander = Matrix4::rotationEuler(angles.x, angles.y, angles.z).transformPoint(wander);
    }
    m.offset = ev.P0 + wander;
    m.hasOffset = true;
    m.rotating = true;
    return m;
}

void AnimPathAction::placeMotion(Evaluation& ev, Motion* m, bool following) const
{
    // Captures by reference, so it must be called after m->rot has its final value; the last
    // quarter changes it first.
    auto place = [&]() {
        ev.result.setRotate(m->rot);
        if (m->hasOffset)
            ev.result.setTranslate(m->offset);
    };
    // Goes by u and is tested first, so in version 4 it wins even if g has already passed 0.75. k
    // runs from 0 to 1: at u = 0.1 the path's rotation weighs 0.4.
    if (following && ev.transition && ev.u < 0.25) {
        // The first quarter of a follow turns from the start toward the path.
        const double k = 4.0 * ev.u;
        ev.result.setRotate(Wrapped(ev.R0) * (1.0 - k) + m->rot * k);
    } else if (ev.transition && ev.reached75 && !useCommonCenter_) {
        // The last quarter: the rotation at 75 % is captured once, and the
        // action hands over from there to the target's rotation.
        if (!*ev.capturedFlag) {
            *ev.capturedFlag = true;
            *ev.in.captured = Wrapped(m->rot);
            // Shifted next to the captured angle to take the short way: captured 350 and target 10
            // store 370, a turn of 20 degrees instead of 340 back.
            const Vector3 targetRot = ev.in.target ? ev.in.target->rotate() : Vector3(0, 0, 0);
            *ev.targetRotation = Toward(Wrapped(targetRot), *ev.in.captured);
        }
        if (!ev.v4) {
            // k falls from 1 at u = 0.75 to 0 at the end. At u = 0.9 the current rotation weighs
            // 0.4 and the target 0.6 * 0.9 = 0.54; at u = 1 the target stands alone.
            const double k = 4.0 * (1.0 - ev.u);
            Vector3 cur = Toward(Wrapped(m->rot), *ev.in.captured);
            m->rot = cur * k + *ev.targetRotation * ((1.0 - k) * ev.u);
        } else if (m->rotating) {
            // sg runs from 0 to 1 over the last quarter and h eases from 1 to 0 with no slope at
            // either end, so the turn starts and stops softly. At g = 0.8125 sg is 0.25, h is
            // 0.844 and about 16 percent of the way is done.
            const double sg = 1.0 - 4.0 * (1.0 - ev.g);
            const double h = 2.0 * sg * sg * sg - 3.0 * sg * sg + 1.0;
            m->rot = *ev.in.captured + (*ev.targetRotation - *ev.in.captured) * (1.0 - h);
        }
        place();
    } else if (ev.transition) {
        // With a common centre the rotation is left out here, as turnAboutCommonCenter()
        // multiplies it in; placing it as well would turn the element twice.
        if (!useCommonCenter_)
            place();
    } else {
        // Pose mode returns just what the action adds, so the element's own transform must not be
        // in the result.
        ev.result = Identity();
        if (!useCommonCenter_)
            place();
    }
}

void AnimPathAction::turnAboutCommonCenter(Evaluation& ev, const Motion& m) const
{
    const PathActionInput& in = ev.in;
    Vector3 c = commonCenter_;
    // Expresses the centre relative to the other transform: a centre at x = 10 with the other at x
    // = 4 becomes 6.
    if (in.useOtherPosition && in.other)
        c = c - (in.other->origin() + in.other->translate());
    // Carries the centre to the origin, turns and carries it back, in that order. With a zero
    // rotation the two translations cancel.
    Matrix4 matrix = Matrix4Multiply(ev.result.matrix(), Matrix4::translationMatrix(-c.x, -c.y, -c.z));
    matrix = Matrix4Multiply(matrix, Matrix4::rotationEuler(m.rot.x, m.rot.y, m.rot.z));
    matrix = Matrix4Multiply(matrix, Matrix4::translationMatrix(c.x, c.y, c.z));
    ev.result.setMatrix(matrix);
    // Here targetRotation stores the turned rotation the hand-over starts from, whereas
    // placeMotion() stores the target's in it. The two share the flag without clashing because
    // placeMotion() captures only when no common centre is used.
    if (ev.transition && ev.reached75 && !*ev.capturedFlag) {
        *ev.capturedFlag = true;
        *ev.targetRotation = ev.result.rotate();
    }
    // Past three quarters the result hands over to the target.
    const bool beyond = ev.v4 ? ev.g >= 0.75 : ev.u > 0.75;
    if (ev.transition && beyond && in.target) {
        // Runs from 0 at three quarters to 1 at the end: a progress of 0.85 gives 0.4, so 0.6 of
        // the stored rotation and 0.4 of the target's.
        const double k = 4.0 * ((ev.v4 ? ev.g : ev.u) - 0.75);
        const double j = 1.0 - k;
        const Vector3 a = Toward(Wrapped(*ev.targetRotation), Wrapped(in.target->rotate()));
        const Vector3 b = Wrapped(in.target->rotate());
        // In version 4 titles and plain wanders keep the rotation they have; position and origin
        // below are blended for all types, so at k = 1 they are the target's.
        if (!ev.v4 || m.rotating)
            ev.result.setRotate(a * j + b * k);
        ev.result.setTranslate(ev.result.translate() * j + in.target->translate() * k);
        ev.result.setOrigin(ev.result.origin() * j + in.target->origin() * k);
    }
}
