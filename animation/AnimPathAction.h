// AnimPathAction: the action a segment plays on each of its elements while
// it lasts (a turn, a title roll or crawl, following the path, a wander),
// with its random seed, the part of the segment it runs in, four amounts,
// the common-centre option and the face a following element turns forward.
// Written as the nested block "AnimPathAction" of its segment.
//
// Evaluation works in pose mode (no per-element memory: the result is the
// transform the action adds) or in transition mode (captured memory given:
// the result is the element's whole transform).
#pragma once

#include "core/Transform.h"
#include "core/Vector.h"
#include "scene/SceneRecord.h"

class SceneX;

class SceneNode;

// What a segment hands its action for one element at one moment.  Pose mode
// leaves captured null; transition mode passes captured, targetRotation and
// capturedFlag (one set per element, kept by the caller between frames).
struct PathActionInput {
    SceneX* scene = nullptr;
    double g = 0.0;  // progress of the start-to-target blend and the 75 % tests (evaluateV4)
    double u = 0.0;  // the action's progress, 0 to 1 (or by time for titles)
    int index = 0;   // the element's place in the segment's list
    bool centreFromOther = true;
    bool useOtherPosition = true;
    const Transform* other = nullptr;
    const Transform* current = nullptr;
    const Transform* base = nullptr;
    const Transform* target = nullptr;
    const Transform* frame = nullptr;
    const Vector3* normal = nullptr;
    const Vector3* tangent = nullptr;
    Vector3* captured = nullptr;
    Vector3 quarterRotation;
    Vector3* targetRotation = nullptr;
    bool* capturedFlag = nullptr;
};

class AnimPathAction : public SceneRecord {
public:
    enum ActionType {
        None = 10145,
        Pitch = 10146,
        Spin = 10147,
        Twirl = 10148,
        FreeTumble = 10149,
        Follow2D = 10150,
        Follow3D = 10151,
        Follow3DTwirl = 10152,
        FaceCamera = 10153,
        PathWander = 10167,
        PathFreeWander = 10168,
        PathFreeWanderTumble = 10169,
        PathFreeWanderTumble2 = 10170,
        PoseNone = 10231,
        PoseTitleRollUp = 10232,
        PoseTitleRollDown = 10233,
        PoseTitleCrawlRight = 10234,
        PoseTitleCrawlLeft = 10235,
        PosePitch = 10236,
        PoseSpin = 10237,
        PoseTwirl = 10238,
        PoseFreeTumble = 10239,
        PoseWander = 10240,
        PoseFreeWander = 10241,
        PoseFreeWanderTumble = 10242,
        PoseFreeWanderTumble2 = 10243
    };
    enum FaceValue { Front = 10161, Back = 10162, Top = 10163, Bottom = 10164, Left = 10165, Right = 10166 };

    // The defaults; the common centre is (0, 0, 0) until its owner sets it.
    AnimPathAction();
    ~AnimPathAction() override;
    AnimPathAction(const AnimPathAction& source);
    // Every field but the common centre; a source seed of 0 keeps this
    // record's seed, and a resulting seed of 1 is replaced by the tick count.
    AnimPathAction& operator=(const AnimPathAction& source);

    // The defaults again (the common centre stays).
    void reset();

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimPathAction"; }

    int actionType() const { return actionType_; }
    int randomSeed() const { return randomSeed_; }
    double startTime() const { return startTime_; }
    double endTime() const { return endTime_; }
    double amount1() const { return amount1_; }
    double amount2() const { return amount2_; }
    double amount3() const { return amount3_; }
    double amount4() const { return amount4_; }
    bool useCommonCenter() const { return useCommonCenter_; }
    int faceValue() const { return faceValue_; }
    const Vector3& commonCenter() const { return commonCenter_; }
    void setActionType(int type) { actionType_ = type; }
    void setRandomSeed(int seed) { randomSeed_ = seed; }
    // The reals arrive in single precision.
    void setStartTime(float t) { startTime_ = t; }
    void setEndTime(float t) { endTime_ = t; }
    void setAmount1(float v) { amount1_ = v; }
    void setAmount2(float v) { amount2_ = v; }
    void setAmount3(float v) { amount3_ = v; }
    void setAmount4(float v) { amount4_ = v; }
    // The four amounts are slots whose meaning depends on the action's type
    // (the file keeps them as "amount1" .. "amount4"):
    //
    //   type                                  amount1          amount2          amount3   amount4
    //   Pitch, Spin, Twirl (and Pose...)      turn, degrees    -                -         -
    //   FreeTumble, PoseFreeTumble            largest turn     -                -         -
    //   Follow2D, Follow3D, FaceCamera        -                follow, percent  -         -
    //   Follow3DTwirl                         twirl, degrees   follow, percent  -         -
    //   PoseTitleRoll..., PoseTitleCrawl...   distance         -                -         -
    //   PathWander, PoseWander                -                offset z         offset y  offset x
    //   PathFreeWander, PoseFreeWander        -                distance         -         -
    //   Path/PoseFreeWanderTumble(2)          largest turn     distance         -         -
    //
    // The named accessors read and write those slots by what they mean; the
    // numbered ones serve the file and the controls that show every slot.
    double turnAngle() const { return amount1_; }
    double titleDistance() const { return amount1_; }
    double followPercent() const { return amount2_; }
    double wanderDistance() const { return amount2_; }
    // (x, y, z) of PathWander and PoseWander.
    Vector3 wanderOffset() const { return Vector3(amount4_, amount3_, amount2_); }
    void setTurnAngle(float degrees) { amount1_ = degrees; }
    void setTitleDistance(float distance) { amount1_ = distance; }
    void setWanderDistance(float distance) { amount2_ = distance; }
    void setWanderOffset(float x, float y, float z)
    {
        amount4_ = x;
        amount3_ = y;
        amount2_ = z;
    }
    void setUseCommonCenter(bool flag) { useCommonCenter_ = flag; }
    void setFaceValue(int face) { faceValue_ = face; }
    void setCommonCenter(const Vector3& c) { commonCenter_ = c; }

    // The element's transform (transition mode) or the transform the action
    // adds (pose mode).  evaluateV3 serves versions up to 3 and reads u for
    // every progress; evaluateV4 reads g for the blend toward the target and
    // the 75 % tests, and sets *centreUsed to 1 when a turn of Pitch, Spin or
    // Twirl about the common centre is in the result.
    Transform evaluateV4(const PathActionInput& input, int* centreUsed) const;
    Transform evaluateV3(const PathActionInput& input) const;

    // Euler angles ("xyz", degrees) that point this action's face along the
    // path given by normal and tangent (carried into the scene by frame's
    // matrix), with a * b added to the z angle.
    Vector3 faceRotation(const Transform& element, const Transform& frame, const Vector3& normal,
                         const Vector3& tangent, double a, double b) const;
    // The angle in [0, 360).
    static double wrapAngle360(double angle);

    // Names and codes; unknown names give None and Front, unknown codes the
    // names "None" and "Front".
    static int actionTypeCode(const char* name);
    static const char* actionTypeName(int code);
    static int faceValueCode(const char* name);
    static const char* faceValueName(int code);

private:
    struct Reader;
    Transform evaluate(const PathActionInput& input, bool v4, int* centreUsed) const;
    // The steps of evaluate: the motion of the action's type (a table of
    // types), placed into the result by the progress (the first quarter of a
    // follow, the hand-over of the last quarter), then turned about the
    // common centre when the action uses one.
    struct Evaluation;
    struct Motion;
    Motion motion(const Evaluation& ev) const;
    Motion turnMotion(const Evaluation& ev, int axis, double sign) const;
    Motion tumbleMotion(const Evaluation& ev, int axis, double sign) const;
    Motion followMotion(const Evaluation& ev, int axis, double sign) const;
    Motion offsetMotion(const Evaluation& ev, const Vector3& offset) const;
    Motion titleMotion(const Evaluation& ev, int axis, double sign) const;
    Motion wanderMotion(const Evaluation& ev, int axis, double sign) const;
    Motion freeWanderMotion(const Evaluation& ev, int axis, double sign) const;
    Motion wanderTumbleMotion(const Evaluation& ev, int axis, double sign) const;
    void placeMotion(Evaluation& ev, Motion* m, bool following) const;
    void turnAboutCommonCenter(Evaluation& ev, const Motion& m) const;
    // Resets the fields (not the common centre), then registers the keywords.
    void registerKeywords();

    int actionType_;
    int randomSeed_;
    double startTime_;
    double endTime_;
    double amount1_;
    double amount2_;
    double amount3_;
    double amount4_;
    Vector3 commonCenter_;
    bool useCommonCenter_;
    int faceValue_;
};
