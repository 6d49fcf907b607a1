// AnimPoseSettings: the user's choices for laying out the elements of a
// pose: order shuffling, a distribution shape with its size and parameters,
// random displacement, a move along a direction, and scaling and rotation
// about the pose centre and about each element.  Written as the nested
// block "AnimPoseSettings" of its pose.
#pragma once

#include "core/Vector.h"
#include "scene/SceneRecord.h"

class AnimPoseSettings : public SceneRecord {
public:
    // Distribution shapes (the ids of the animation window's menu items).
    enum Distribution {
        DistributeNone = 10191,
        HorizontalLine = 10192,
        VerticalLine = 10193,
        CircleX = 10194,
        CircleY = 10195,
        CircleZ = 10196,
        Square = 10197,
        Sphere = 10199,
        Cylinder = 10201
    };
    enum Axis { XAxis = 10207, YAxis = 10208 };
    // distributeParam2b at or below this was not given.
    static constexpr double kEndAngleUnset = -10000.0;

    AnimPoseSettings();
    ~AnimPoseSettings() override;
    AnimPoseSettings(const AnimPoseSettings& source);
    AnimPoseSettings& operator=(const AnimPoseSettings& source) { return copyFrom(source); }

    // Every field to its default.
    void reset();
    // Every field, except: a seed of 0 in the source stores the tick count,
    // and a source distributeType of 0 or below keeps this one's.
    AnimPoseSettings& copyFrom(const AnimPoseSettings& source);

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimPoseSettings"; }

    static const char* distributionName(int code);
    static int distributionCode(const char* name);

    bool moveToCenter() const { return moveToCenter_; }
    double spread() const { return spread_; }
    int shuffleSeed() const { return shuffleSeed_; }
    int shuffleType() const { return shuffleType_; }
    int distributeType() const { return distributeType_; }
    double distributeSize() const { return distributeSize_; }
    double distributeParam1() const { return distributeParam1_; }
    double distributeParam2() const { return distributeParam2_; }
    double distributeParam2b() const { return distributeParam2b_; }
    int distributeMenu1() const { return distributeMenu1_; }
    bool distributeCheck1() const { return distributeCheck1_; }
    int randomizeSeed() const { return randomizeSeed_; }
    double randomizeDistance() const { return randomizeDistance_; }
    bool moveXYZ() const { return moveXYZ_; }
    double moveDistance() const { return moveDistance_; }
    const Vector3& moveDirection() const { return moveDirection_; }
    const Vector3& moveDirectionVector() const { return moveDirectionVector_; }
    const Vector3& localScale() const { return localScale_; }
    const Vector3& globalScale() const { return globalScale_; }
    const Vector3& globalCenterRotation() const { return globalCenterRotation_; }
    const Vector3& localCenterRotation() const { return localCenterRotation_; }

    void setMoveToCenter(bool v) { moveToCenter_ = v; }
    void setSpread(double v) { spread_ = v; }
    void setShuffleSeed(int v) { shuffleSeed_ = v; }
    void setShuffleType(int v) { shuffleType_ = v; }
    void setDistributeType(int v) { distributeType_ = v; }
    void setDistributeSize(double v) { distributeSize_ = v; }
    void setDistributeParam1(double v) { distributeParam1_ = v; }
    void setDistributeParam2(double v) { distributeParam2_ = v; }
    void setDistributeParam2b(double v) { distributeParam2b_ = v; }
    // The three parameters are slots whose meaning depends on the
    // distribution (the file keeps them as "distributeParam1", "2", "2b"):
    //
    //   distribution                      param1              param2         param2b
    //   HorizontalLine, VerticalLine      rows or columns     their span     -
    //   CircleX, CircleY, CircleZ, Square proportion of axes  start angle    end angle
    //
    // (degrees; a proportion of 0 gives a circle or a square.)  The named
    // accessors read and write those slots by what they mean; the numbered
    // ones serve the file and the sliders that show every slot.
    double lineCount() const { return distributeParam1_; }
    double lineSpan() const { return distributeParam2_; }
    double axisProportion() const { return distributeParam1_; }
    double startAngle() const { return distributeParam2_; }
    double endAngle() const { return distributeParam2b_; }
    void setLineCount(double count) { distributeParam1_ = count; }
    void setLineSpan(double span) { distributeParam2_ = span; }
    void setAxisProportion(double proportion) { distributeParam1_ = proportion; }
    void setAngles(double start, double end)
    {
        distributeParam2_ = start;
        distributeParam2b_ = end;
    }
    void setDistributeMenu1(int v) { distributeMenu1_ = v; }
    void setDistributeCheck1(bool v) { distributeCheck1_ = v; }
    void setRandomizeSeed(int v) { randomizeSeed_ = v; }
    void setRandomizeDistance(double v) { randomizeDistance_ = v; }
    void setMoveXYZ(bool v) { moveXYZ_ = v; }
    void setMoveDistance(double v) { moveDistance_ = v; }
    void setMoveDirection(const Vector3& v) { moveDirection_ = v; }
    void setMoveDirectionVector(const Vector3& v) { moveDirectionVector_ = v; }
    void setLocalScale(const Vector3& v) { localScale_ = v; }
    void setGlobalScale(const Vector3& v) { globalScale_ = v; }
    void setGlobalCenterRotation(const Vector3& v) { globalCenterRotation_ = v; }
    void setLocalCenterRotation(const Vector3& v) { localCenterRotation_ = v; }

private:
    struct Reader;
    // reset, then the keywords (once per class).
    void registerKeywords();
    // distributeParam2b when the block did not give it: start + 360, or
    // start - 360 when that exceeds 360.
    void applyEndAngleRule();

    bool moveToCenter_;
    double spread_;
    int shuffleSeed_;
    int shuffleType_;
    int distributeType_;
    double distributeSize_;
    double distributeParam1_;
    double distributeParam2_;
    double distributeParam2b_;
    int distributeMenu1_;
    bool distributeCheck1_;
    int randomizeSeed_;
    double randomizeDistance_;
    bool moveXYZ_;
    double moveDistance_;
    Vector3 moveDirection_;
    Vector3 moveDirectionVector_;
    Vector3 localScale_;
    Vector3 globalScale_;
    Vector3 globalCenterRotation_;
    Vector3 localCenterRotation_;
};
