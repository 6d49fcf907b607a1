/*
 * Checks how an action turns a progress value into a transform, and how a pose plays an action
 * over its frames. Most tests fill a PathActionInput by hand and pass it to evaluateV4 or
 * evaluateV3, either as a pose step on an identity element or as a transition from a base. The
 * input holds plain pointers, so what they point to must outlive the call. Transition state sits
 * in Memory and carries over between calls. Random expectations are rebuilt by seeding the shared
 * generator and drawing in the evaluator's order.
 */
#include <cmath>

#include "animation/AnimPathAction.h"
#include "animation/AnimPose.h"
#include "core/Random.h"
#include "materials/Camera.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::ExpectNear;

namespace {

using ActionEval = AnimTest;

AnimPathAction Action(int type, double amount1 = 0)
{
    AnimPathAction a;
    a.setActionType(type);
    a.setAmount1(static_cast<float>(amount1));
    return a;
}

// Pose mode at progress u: the transform the action adds.
Transform PoseMode(const AnimPathAction& action, double u, int index = 0, bool v4 = true)
{
    // One identity transform serves as other, current and base, so whatever comes back was added
    // by the action. Target and path frame stay unset.
    Transform element;
    PathActionInput in;
    in.g = in.u = u;
    in.index = index;
    in.other = in.current = in.base = &element;
    return v4 ? action.evaluateV4(in, nullptr) : action.evaluateV3(in);
}

// The per-element memory of a transition.
struct Memory {
    // Written by the evaluator through pointers in the input. The flag starts false and is raised
    // once the captured rotation is stored, so each new run needs a fresh Memory.
    Vector3 captured, targetRotation;
    bool flag = false;
};

PathActionInput TransitionInput(Memory* memory, const Transform* current, const Transform* base,
                                const Transform* target, double u)
{
    PathActionInput in;
    in.g = in.u = u;
    in.current = current;
    in.other = current;
    in.base = base;
    in.target = target;
    in.captured = &memory->captured;
    in.targetRotation = &memory->targetRotation;
    in.capturedFlag = &memory->flag;
    in.centreFromOther = false;
    in.useOtherPosition = false;
    return in;
}

bool IsIdentity(const Transform& t)
{
    return t.translate().lengthSquared() == 0 && t.rotate().lengthSquared() == 0 &&
           (t.scale() - Vector3(1, 1, 1)).lengthSquared() == 0;
}

TEST_F(ActionEval, PoseModeTurnsAndTitles)
{
    AnimPathAction pitch = Action(AnimPathAction::Pitch, 90);
    for (bool v4 : {true, false}) {
        ExpectNear(PoseMode(pitch, 0.5, 0, v4).rotate(), Vector3(45, 0, 0));
        EXPECT_TRUE(IsIdentity(PoseMode(pitch, 0.0, 0, v4)));
    }
    ExpectNear(PoseMode(Action(AnimPathAction::PoseSpin, 40), 0.25).rotate(), Vector3(0, 10, 0));
    ExpectNear(PoseMode(Action(AnimPathAction::PoseTwirl, 40), 1.0).rotate(), Vector3(0, 0, 40));

    const struct {
        int type;
        Vector3 offset;
    } titles[] = {{AnimPathAction::PoseTitleCrawlLeft, Vector3(-3, 0, 0)},
                  {AnimPathAction::PoseTitleCrawlRight, Vector3(3, 0, 0)},
                  {AnimPathAction::PoseTitleRollUp, Vector3(0, 3, 0)},
                  {AnimPathAction::PoseTitleRollDown, Vector3(0, -3, 0)}};
    for (const auto& c : titles) {
        // Progress 0.3 of amount 10 moves 3 units, along x for the crawls and along y for the
        // rolls.
        Transform t = PoseMode(Action(c.type, 10), 0.3);
        ExpectNear(t.translate(), c.offset, 1e-6);
        ExpectNear(t.rotate(), Vector3(0, 0, 0));
    }
    // An empty time span acts as None.
    AnimPathAction empty = Action(AnimPathAction::Pitch, 90);
    empty.setStartTime(50);
    empty.setEndTime(50);
    EXPECT_TRUE(IsIdentity(PoseMode(empty, 0.5)));
    EXPECT_TRUE(IsIdentity(PoseMode(Action(AnimPathAction::None, 90), 0.5)));
    EXPECT_TRUE(IsIdentity(PoseMode(Action(12345, 90), 0.5)));
}

TEST_F(ActionEval, PathWanderFollowsTheBell)
{
    AnimPathAction wander = Action(AnimPathAction::PathWander);
    // The amounts run against the axis order: amount2 drives z, amount3 drives y and amount4
    // drives x.
    wander.setAmount2(2);
    wander.setAmount3(4);
    wander.setAmount4(6);
    Transform current;
    current.setTranslate(Vector3(1, 2, 3));
    const Vector3 P0 = current.translate();
    Memory memory;
    Transform r = wander.evaluateV4(TransitionInput(&memory, &current, &current, nullptr, 0.5), nullptr);
    // The bell is about 0.997355 half way, so x gains 6 * 0.997355 = 5.98413 over the start
    // position.
    ExpectNear(r.translate(), P0 + Vector3(5.98413, 3.98942, 1.99471), 1e-5);
    r = wander.evaluateV4(TransitionInput(&memory, &current, &current, nullptr, 1.0), nullptr);
    // The curve does not quite return to zero: x ends 6 * 0.0019253, about 0.01155, past the
    // start.
    ExpectNear(r.translate(), P0 + Vector3(6, 4, 2) * 0.0019253, 1e-6);
    r = wander.evaluateV4(TransitionInput(&memory, &current, &current, nullptr, 0.0), nullptr);
    ExpectNear(r.translate(), P0);

    // The pose form grows with the progress from (0, 0, 0).
    AnimPathAction poseWander = wander;
    poseWander.setActionType(AnimPathAction::PoseWander);
    ExpectNear(PoseMode(poseWander, 0.5).translate(), Vector3(3, 2, 1), 1e-6);
}

TEST_F(ActionEval, RandomDrawsFollowSeedAndIndex)
{
    AnimPathAction tumble = Action(AnimPathAction::PoseFreeTumble, 30);
    tumble.setRandomSeed(100);
    for (int index : {3, 4}) {
        // A nonzero argument restarts the generator and zero draws the next number. Index 3 gives
        // seed 100 + 3 + 1 = 104. The seeding call's own value is dropped, and x, y, z must be
        // drawn in that order.
        RandomFraction(100 + index + 1);
        Vector3 r;
        r.x = RandomFraction(0);
        r.y = RandomFraction(0);
        r.z = RandomFraction(0);
        // Maps a fraction to an angle: 0 gives -30, 0.5 gives 0, and a fraction below 1 stays
        // below 30.
        Vector3 expected = Vector3(-30, -30, -30) + r * 60.0;
        RandomFraction(999);  // the evaluation seeds the generator itself
        ExpectNear(PoseMode(tumble, 1.0, index).rotate(), expected, 1e-9);
        ExpectNear(PoseMode(tumble, 1.0, index).rotate(), expected, 1e-9);
        ExpectNear(PoseMode(tumble, 0.5, index).rotate(), expected * 0.5, 1e-9);
    }
    // Angles within [-amount1, amount1) for many elements.
    for (int index = 0; index < 200; ++index) {
        Vector3 a = PoseMode(tumble, 1.0, index).rotate();
        for (double v : {a.x, a.y, a.z}) {
            EXPECT_GE(v, -30.0);
            EXPECT_LT(v, 30.0);
        }
    }
    // The wander draws follow the tumble draws and the wobble ones.
    AnimPathAction free = Action(AnimPathAction::PoseFreeWander);
    free.setAmount2(10);
    free.setRandomSeed(7);
    RandomFraction(7 + 2 + 1);
    Vector3 d;
    d.x = RandomFraction(0);
    d.y = RandomFraction(0);
    d.z = RandomFraction(0);
    // The draw is centred and doubled to span -1 to 1, then scaled by 10 * 0.5 = 5; a draw of 0.75
    // gives 0.5 * 5 = 2.5.
    ExpectNear(PoseMode(free, 0.5, 2).translate(), (d - Vector3(0.5, 0.5, 0.5)) * 2.0 * 5.0, 1e-9);
    AnimPathAction freeTumble = free;
    freeTumble.setActionType(AnimPathAction::PoseFreeWanderTumble);
    RandomFraction(7 + 2 + 1);
    // Amount1 is zero, so the tumble turns nothing, yet its three numbers are still taken from the
    // sequence. Without this skip the expected offsets would use the tumble's numbers.
    for (int k = 0; k < 3; ++k)
        RandomFraction(0);
    d.x = RandomFraction(0);
    d.y = RandomFraction(0);
    d.z = RandomFraction(0);
    Transform r = PoseMode(freeTumble, 0.5, 2);
    ExpectNear(r.translate(), (d - Vector3(0.5, 0.5, 0.5)) * 2.0 * 5.0, 1e-9);
}

TEST_F(ActionEval, BlocksKeepTheDefaultsAndCheckTheVersion)
{
    AnimPathAction empty;
    ASSERT_EQ(animtest::ReadInto(&empty, "end AnimPathAction\n"), 0);
    EXPECT_EQ(empty.actionType(), AnimPathAction::None);
    EXPECT_EQ(empty.startTime(), 0.0);
    EXPECT_EQ(empty.endTime(), 100.0);
    EXPECT_EQ(empty.faceValue(), AnimPathAction::Front);
    const struct {
        const char* version;
        // Versions up to 4.4 load, quoted or bare. A newer minor number is enough to fail the read
        // with -1, as 4.5 shows.
        int result;
    } cases[] = {{"4.4", 0}, {"3.0", 0}, {"\"4.3\"", 0}, {"4.5", -1}, {"5.0", -1}};
    for (const auto& c : cases) {
        AnimPathAction a;
        EXPECT_EQ(animtest::ReadInto(&a, std::string("animVersion ") + c.version + "\nend AnimPathAction\n"),
                  c.result)
            << c.version;
    }
    EXPECT_EQ(animtest::BlockText(&empty).find("animVersion"), std::string::npos);
}

TEST_F(ActionEval, WrapAngle)
{
    // Results lie in [0, 360): -30 + 360 = 330, while whole turns such as 360, 720 and -720 come
    // to 0.
    const double cases[][2] = {{-30, 330}, {720, 0}, {360, 0}, {359.5, 359.5}, {-720, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AnimPathAction::wrapAngle360(c[0]), c[1]) << c[0];
}

TEST_F(ActionEval, FaceRotationChoosesTheRows)
{
    Transform identity;
    AnimPathAction action;
    ExpectNear(action.faceRotation(identity, identity, Vector3(0, 1, 0), Vector3(0, 0, 1), 0, 0),
               Vector3(0, 0, 0));
    action.setFaceValue(AnimPathAction::Back);
    // Progress 0.5 times 10 adds 5 degrees to z, which is taken off before the matrix is rebuilt.
    // Rows are compared instead of angles, since different Euler triples can describe the same
    // turn.
    Vector3 back = action.faceRotation(identity, identity, Vector3(0, 1, 0), Vector3(0, 0, 1), 0.5, 10);
    Matrix4 m = Matrix4::rotationEuler(back.x, back.y, back.z - 5.0);
    ExpectNear(m.row(0), Vector3(-1, 0, 0), 1e-9);
    ExpectNear(m.row(1), Vector3(0, 1, 0), 1e-9);
    ExpectNear(m.row(2), Vector3(0, 0, -1), 1e-9);
}

TEST_F(ActionEval, FollowingBlendsTheFirstQuarter)
{
    AnimPathAction follow = Action(AnimPathAction::Follow3D);
    Transform base;
    // The angles -30 and 400 lie outside one turn, so the blend below shows that the start is
    // first wrapped to 330 and 40.
    base.setRotate(Vector3(-30, 10, 400));
    Transform frame;
    Vector3 normal(0, 1, 0), tangent(1, 0, 0);
    Memory memory;
    PathActionInput in = TransitionInput(&memory, &base, &base, nullptr, 0.1);
    in.quarterRotation = Vector3(90, 20, 0);
    in.frame = &frame;
    in.normal = &normal;
    in.tangent = &tangent;
    Transform r = follow.evaluateV4(in, nullptr);
    // The weight is 0.1 / 0.25 = 0.4, so x is 330 * 0.6 + 90 * 0.4 = 234.
    ExpectNear(r.rotate(), Vector3(330, 10, 40) * 0.6 + Vector3(90, 20, 0) * 0.4, 1e-9);
    // At a quarter the rotation comes from the path frame, and the differing quarterRotation no
    // longer counts.
    in.g = in.u = 0.25;
    r = follow.evaluateV4(in, nullptr);
    ExpectNear(r.rotate(), follow.faceRotation(base, frame, normal, tangent, 0.25, 0), 1e-9);
    // x = n x t = (0, 0, -1): a quarter turn about y.
    ExpectNear(r.rotate(), Vector3(0, 90, 0), 1e-5);

    // Without a path frame a transition keeps the start rotation; pose
    // mode, where no path exists, adds nothing.
    in.frame = nullptr;
    ExpectNear(follow.evaluateV4(in, nullptr).rotate(), base.rotate());
    EXPECT_TRUE(IsIdentity(PoseMode(follow, 0.5)));
    EXPECT_TRUE(IsIdentity(PoseMode(Action(AnimPathAction::FaceCamera), 0.5)));
    AnimPathAction camera = Action(AnimPathAction::FaceCamera);
    in.scene = &scene;
    ASSERT_EQ(scene.cameraCount(), 0);
    ExpectNear(camera.evaluateV4(in, nullptr).rotate(), base.rotate());
}

TEST_F(ActionEval, LastQuarterRunsFromCapturedToTarget)
{
    Transform base, target;
    target.setRotate(Vector3(10, 350, 0));
    target.setTranslate(Vector3(5, 0, 0));
    for (bool v4 : {true, false}) {
        AnimPathAction pitch = Action(AnimPathAction::Pitch, 200);
        // New for each evaluator: a flag left raised by the first pass would fail the check at
        // 0.5.
        Memory memory;
        Transform current;
        auto at = [&](double u) {
            PathActionInput in = TransitionInput(&memory, &current, &base, &target, u);
            return v4 ? pitch.evaluateV4(in, nullptr) : pitch.evaluateV3(in);
        };
        at(0.5);
        EXPECT_FALSE(memory.flag);
        // This call stores the rotation reached at 0.75: x is 7.5 + 150 = 157.5 and y is 262.5.
        // The last quarter starts from that value, so this must come before the call at 1.0.
        Transform r = at(0.75);
        ASSERT_TRUE(memory.flag);
        // interp at 0.75: R0 + g * dR + u * (200, 0, 0), wrapped.
        ExpectNear(memory.captured, Vector3(AnimPathAction::wrapAngle360(0.75 * 10 + 150), 0.75 * 350, 0), 1e-9);
        ExpectNear(r.rotate(), memory.captured, 1e-9);
        ExpectNear(memory.targetRotation, Vector3(10, 350, 0), 1e-9);
        r = at(1.0);
        ExpectNear(r.rotate(), memory.targetRotation, 1e-9);
    }
}

TEST_F(ActionEval, CommonCentreTurnsAboutTheCentre)
{
    AnimPathAction spin = Action(AnimPathAction::PoseTwirl, 90);
    spin.setUseCommonCenter(true);
    spin.setCommonCenter(Vector3(1, 0, 0));
    Transform element;
    PathActionInput in;
    in.g = in.u = 1.0;
    in.other = in.current = in.base = &element;
    int used = 0;
    // The second argument reports that the common centre was used. Seen from the centre the origin
    // is at (-1, 0, 0), which the turn about z takes to (0, -1, 0).
    Transform r = spin.evaluateV4(in, &used);
    EXPECT_EQ(used, 1);
    // A quarter turn about (1, 0, 0): the origin goes to (1, -1, 0).
    ExpectNear(r.matrix().transformPoint(Vector3(0, 0, 0)), Vector3(1, -1, 0), 1e-7);
}

TEST_F(ActionEval, PosesPlayTheirActions)
{
    ObjectP* a = cube("a");
    AnimPose* pose = poseOf({a}, 0, 60);
    pose->action().setActionType(AnimPathAction::PoseTitleRollUp);
    pose->action().setAmount1(1);
    // The pose is updated once before the first apply. The applies then jump from 0 to 60 and back
    // to 30, and each gives the position for its frame, not a step added to the last.
    pose->update(nullptr, 0, false);
    pose->apply(0, false);
    const Vector3 start = pivot(a);
    pose->apply(60, false);
    // 61 frames at 30 frames a second: the roll runs t to 61 / 30.
    EXPECT_NEAR(pivot(a).y - start.y, 61.0 / 30.0, 1e-9);
    // Both end frames count toward the length, but progress is 30 / 60 = 0.5, so the roll is about
    // 1.0167.
    pose->apply(30, false);
    EXPECT_NEAR(pivot(a).y - start.y, 0.5 * 61.0 / 30.0, 1e-9);

    // The action is changed here without another update. Unlike the roll, the pitch is not scaled
    // by the running time: half of 90 is 45.
    pose->action().setActionType(AnimPathAction::PosePitch);
    pose->action().setAmount1(90);
    pose->apply(30, false);
    ExpectNear(a->transform().rotate(), Vector3(45, 0, 0), 1e-9);
}

}  // namespace
