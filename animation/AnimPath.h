// AnimPath: the path shape of a transition: how an element travels from its
// start point to its end point.  A cubic Bezier profile in a normalised plane
// (x from 0 at the start to 1 at the end, y the bow's height) shaped by a bow
// amount, a bow centre, an overshoot and a pinch at each end, then turned
// about the chord by a bow direction and a twist growing along the path.
// Bow amount and direction can vary from element to element by a style.
// Written as the nested block "AnimPath" of its transition.
#pragma once

#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "geometry2d/Curve2.h"
#include "scene/SceneRecord.h"

class AnimPath : public SceneRecord {
public:
    enum BowStyle { Same = 1, Even = 2, Reverse = 3, TwoPoint = 4, ThreePoint = 5, Random = 6 };

    AnimPath();
    AnimPath(const AnimPath& source);
    ~AnimPath() override;
    // The fourteen settings and the profile (not the permutations, which
    // each copy keeps its own); the reals end at single precision.
    AnimPath& operator=(const AnimPath& source);
    // The settings' defaults; permutations and profile stay.
    void reset();

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "AnimPath"; }

    void setShape(float bowAmount, float bowAmount2, int bowAmountStyle, float bowCenter, float bowDirection,
                  float bowDirection2, int bowDirectionStyle, float startOvershoot, float endOvershoot,
                  float startPinch, float endPinch, float twist);
    void getShape(float* bowAmount, float* bowAmount2, int* bowAmountStyle, float* bowCenter, float* bowDirection,
                  float* bowDirection2, int* bowDirectionStyle, float* startOvershoot, float* endOvershoot,
                  float* startPinch, float* endPinch, float* twist) const;

    void setBowAmount(float v) { bowAmount_ = v; }
    void setBowAmount2(float v) { bowAmount2_ = v; }
    void setBowAmountStyle(int style) { bowAmountStyle_ = style; }
    void setBowAmountStyleSeed(int seed) { bowAmountStyleSeed_ = seed; }
    void setBowCenter(float v) { bowCenter_ = v; }
    void setBowDirection(float v) { bowDirection_ = v; }
    void setBowDirection2(float v) { bowDirection2_ = v; }
    void setBowDirectionStyle(int style) { bowDirectionStyle_ = style; }
    void setBowDirectionStyleSeed(int seed) { bowDirectionStyleSeed_ = seed; }
    void setStartOvershoot(float v) { startOvershoot_ = v; }
    void setEndOvershoot(float v) { endOvershoot_ = v; }
    void setStartPinch(float v) { startPinch_ = v; }
    void setEndPinch(float v) { endPinch_ = v; }
    void setTwist(float v) { twist_ = v; }

    double bowAmount() const { return bowAmount_; }
    double bowAmount2() const { return bowAmount2_; }
    int bowAmountStyle() const { return bowAmountStyle_; }
    int bowAmountStyleSeed() const { return bowAmountStyleSeed_; }
    double bowCenter() const { return bowCenter_; }
    double bowDirection() const { return bowDirection_; }
    double bowDirection2() const { return bowDirection2_; }
    int bowDirectionStyle() const { return bowDirectionStyle_; }
    int bowDirectionStyleSeed() const { return bowDirectionStyleSeed_; }
    double startOvershoot() const { return startOvershoot_; }
    double endOvershoot() const { return endOvershoot_; }
    double startPinch() const { return startPinch_; }
    double endPinch() const { return endPinch_; }
    double twist() const { return twist_; }
    const Curve2& profileCurve() const { return profileCurve_; }
    const qrqrArray<int>& amountShuffle() const { return amountShuffle_; }
    const qrqrArray<int>& directionShuffle() const { return directionShuffle_; }

    // "same", "even", "reverse", "two_point", "three_point", "random"; other
    // names give 1, codes outside 2..6 give "same".
    static int bowStyleCode(const char* name);
    static const char* bowStyleName(int code);

    // The value of element i of n between first and second by the style; the
    // first value when n is at most 1, and when a random index lies beyond
    // the permutation.
    static double styleValue(int style, int i, int n, double first, double second, const qrqrArray<int>& shuffle);

    // Restarts the permutations (count -1 clears the seeds instead).
    void makeShuffles(bool refreshAmount, bool refreshDirection, int count);
    // The profile of element index of count elements.
    void rebuild(int index, int count, bool rawHeight);
    // The point at t of element i of n, with the unit normal and the unit
    // direction of travel when asked for; planar leaves the vectors in the
    // bow plane.
    Vector3 pointOnPath(float t, int i, int n, Vector3* normalOut, Vector3* tangentOut, bool planar, double xScale,
                        bool negateDirection, double yScale);

private:
    struct Reader;
    void registerKeywords();
    void registerTable();
    void setDefaults();
    // The profile for element index of count: the bow, its centre, the
    // overshoots and pinches; buildShuffles runs makeShuffles first.
    void buildProfile(int index, int count, bool rawHeight, bool buildShuffles);
    // A random permutation whose entries run short of count is drawn again
    // from its stored seed.
    static void ensureShuffle(qrqrArray<int>* shuffle, int style, int seed, int count);

    double bowAmount_;
    double bowAmount2_;
    int bowAmountStyle_;
    int bowAmountStyleSeed_;
    double bowCenter_;
    double bowDirection_;
    double bowDirection2_;
    int bowDirectionStyle_;
    int bowDirectionStyleSeed_;
    double startOvershoot_;
    double endOvershoot_;
    double startPinch_;
    double endPinch_;
    double twist_;

    qrqrArray<int> amountShuffle_;
    qrqrArray<int> directionShuffle_;
    Curve2 profileCurve_;
};
