/*
 * Shapes the curved path between two positions as a Bezier profile over a unit chord, then turns
 * points of that profile about the chord. Setters and the block reader only store values;
 * buildProfile turns the bow, centre, overshoot and pinch values into four curve points, and
 * pointOnPath samples them and applies twist and direction. The profile must therefore be rebuilt
 * after its inputs change and before points are taken. Styles spread a value between two limits
 * over several elements, the random one through shuffles that can be drawn again from a stored
 * seed.
 */
#include "animation/AnimPath.h"

#include <cmath>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Matrix4.h"
#include "core/Random.h"
#include "core/Registry.h"
#include "platform/win/win_system.h"
#include "scene/SceneStream.h"

namespace {

// Degrees to radians as the path has always turned them.
const double kRadiansPerDegree = 0.01745329278;

// The order is fixed by the style codes: the name at position i has code i + 1, so "same" is 1 and
// "even" is 2.
const char* const kStyleNames[] = {"same", "even", "reverse", "two_point", "three_point", "random"};

Vector3 TurnAboutZ(const Vector3& p, double degrees)
{
    return Matrix4::rotationAxisAngle(Vector3(0, 0, 1), degrees * kRadiansPerDegree).transformPoint(p);
}

// Twist and direction: M * p with M the turn about the chord by degrees,
// which turns (x, h, 0) to (x, h cos a, -h sin a).
Vector3 TurnAboutChord(const Vector3& p, double degrees)
{
    // Uses the column form, unlike TurnAboutZ; exchanging the two forms would reverse the sense of
    // the turn.
    return Matrix4::rotationAxisAngle(Vector3(1, 0, 0), degrees * kRadiansPerDegree).transformPointColumn(p);
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// 0 .. count-1 shuffled by the generator seeded with seed + 1.
void FillShuffle(qrqrArray<int>* shuffle, int seed, int count)
{
    // Seeding first makes the order repeatable for the same seed and count, so a file needs to
    // hold only the seed. The addition is unsigned so that the largest int wraps.
    RandomFraction(static_cast<int>(static_cast<unsigned>(seed) + 1u));
    shuffle->freeAll();
    if (count < 0)
        count = 0;
    shuffle->setCount(count);
    for (int i = 0; i < count; ++i)
        shuffle->item(i) = i;
    // After step i the first i + 1 entries are a shuffle of 0 to i. With i = 1 and r = 0.6, j is 1
    // and the first two entries change places.
    for (int i = 1; i < count; ++i) {
        double r = RandomFraction(0);
        int j = static_cast<int>(r * static_cast<float>(i + 1));
        // Keeps i - j from going negative should the product reach i + 1.
        if (j > i)
            j = i;
        if (j != 0) {
            int t = shuffle->item(i);
            shuffle->item(i) = shuffle->item(i - j);
            shuffle->item(i - j) = t;
        }
    }
}

}  // namespace

AnimPath::AnimPath() : amountShuffle_(0, 10), directionShuffle_(0, 10)
{
    registerKeywords();
}

AnimPath::AnimPath(const AnimPath& source) : SceneRecord(source), amountShuffle_(0, 10), directionShuffle_(0, 10)
{
    // Sets the defaults, so it must come before the assignment that overwrites them.
    registerKeywords();
    *this = source;
}

AnimPath::~AnimPath()
{
}

AnimPath& AnimPath::operator=(const AnimPath& source)
{
    if (this == &source)
        return *this;
    // Seeds and curve are copied by hand because setShape does not take them. The shuffles are not
    // copied; in a newly constructed copy they are empty, and ensureShuffle draws them from the
    // copied seed.
    bowAmountStyleSeed_ = source.bowAmountStyleSeed_;
    bowDirectionStyleSeed_ = source.bowDirectionStyleSeed_;
    profileCurve_ = source.profileCurve_;
    setShape(static_cast<float>(source.bowAmount_), static_cast<float>(source.bowAmount2_), source.bowAmountStyle_,
             static_cast<float>(source.bowCenter_), static_cast<float>(source.bowDirection_),
             static_cast<float>(source.bowDirection2_), source.bowDirectionStyle_,
             static_cast<float>(source.startOvershoot_), static_cast<float>(source.endOvershoot_),
             static_cast<float>(source.startPinch_), static_cast<float>(source.endPinch_),
             static_cast<float>(source.twist_));
    return *this;
}

void AnimPath::setDefaults()
{
    bowAmount_ = 0.0;
    bowAmount2_ = 100.0;
    bowAmountStyle_ = Same;
    bowAmountStyleSeed_ = 0;
    bowCenter_ = 0.0;
    bowDirection_ = 0.0;
    bowDirection2_ = 360.0;
    bowDirectionStyle_ = Same;
    bowDirectionStyleSeed_ = 0;
    startOvershoot_ = endOvershoot_ = 0.0;
    startPinch_ = endPinch_ = 0.0;
    twist_ = 0.0;
}

void AnimPath::reset()
{
    // The profile curve and the shuffles stay as they are until the next build.
    setDefaults();
}

// Stores only. Bow amounts, centre, overshoot and pinch show after the next profile build, while
// twist and the directions are read by pointOnPath on each call.
void AnimPath::setShape(float bowAmount, float bowAmount2, int bowAmountStyle, float bowCenter, float bowDirection,
                        float bowDirection2, int bowDirectionStyle, float startOvershoot, float endOvershoot,
                        float startPinch, float endPinch, float twist)
{
    bowAmount_ = bowAmount;
    bowAmount2_ = bowAmount2;
    bowAmountStyle_ = bowAmountStyle;
    bowCenter_ = bowCenter;
    bowDirection_ = bowDirection;
    bowDirection2_ = bowDirection2;
    bowDirectionStyle_ = bowDirectionStyle;
    startOvershoot_ = startOvershoot;
    endOvershoot_ = endOvershoot;
    startPinch_ = startPinch;
    endPinch_ = endPinch;
    twist_ = twist;
}

void AnimPath::getShape(float* bowAmount, float* bowAmount2, int* bowAmountStyle, float* bowCenter,
                        float* bowDirection, float* bowDirection2, int* bowDirectionStyle, float* startOvershoot,
                        float* endOvershoot, float* startPinch, float* endPinch, float* twist) const
{
    *bowAmount = static_cast<float>(bowAmount_);
    *bowAmount2 = static_cast<float>(bowAmount2_);
    *bowAmountStyle = bowAmountStyle_;
    *bowCenter = static_cast<float>(bowCenter_);
    *bowDirection = static_cast<float>(bowDirection_);
    *bowDirection2 = static_cast<float>(bowDirection2_);
    *bowDirectionStyle = bowDirectionStyle_;
    *startOvershoot = static_cast<float>(startOvershoot_);
    *endOvershoot = static_cast<float>(endOvershoot_);
    *startPinch = static_cast<float>(startPinch_);
    *endPinch = static_cast<float>(endPinch_);
    *twist = static_cast<float>(twist_);
}

int AnimPath::bowStyleCode(const char* name)
{
    for (int i = 0; i < 6; ++i) {
        if (std::strcmp(kStyleNames[i], name) == 0)
            return i + 1;
    }
    // An unknown name falls back to Same, as bowStyleName does for an unknown code.
    return Same;
}

const char* AnimPath::bowStyleName(int code)
{
    return code >= Even && code <= Random ? kStyleNames[code - 1] : kStyleNames[0];
}

// Gives element i of n its value between a and b. With a = 0, b = 100, n = 5 and i = 1, Even gives
// 25, Reverse 75, TwoPoint 100 and ThreePoint 50; Random gives 75 when the shuffle holds 3 there.
double AnimPath::styleValue(int style, int i, int n, double a, double b, const qrqrArray<int>& shuffle)
{
    // A single element has no spread, and n - 1 would divide by zero below.
    if (n <= 1)
        return a;
    const double d = b - a;
    switch (style) {
    case Even: return a + i * d / (n - 1);
    case Reverse: return a + (static_cast<double>(n) - i - 1) * d / (n - 1);
    case TwoPoint: return i % 2 == 0 ? a : b;
    case ThreePoint: return i % 3 == 0 ? a : (i % 3 == 1 ? a + 0.5 * d : b);
    case Random:
        // A shuffle shorter than the index gives the first value instead of a read past its end.
        if (i < 0 || i >= shuffle.count())
            return a;
        return a + shuffle.item(i) * d / (n - 1);
    default: return a;
    }
}

void AnimPath::makeShuffles(bool refreshAmount, bool refreshDirection, int count)
{
    // The two parts differ: the amount shuffle is drawn only for the Random style, the direction
    // shuffle whatever its style.
    struct Part {
        qrqrArray<int>* shuffle;
        int* seed;
        bool run;
    } parts[] = {
        {&amountShuffle_, &bowAmountStyleSeed_,
         (refreshAmount || amountShuffle_.count() == 0) && bowAmountStyle_ == Random},
        {&directionShuffle_, &bowDirectionStyleSeed_, refreshDirection || directionShuffle_.count() == 0},
    };
    for (Part& part : parts) {
        if (!part.run)
            continue;
        // A count of -1 clears the seed and draws nothing.
        if (count == -1) {
            *part.seed = 0;
            continue;
        }
        // An empty shuffle is filled from the stored seed, which brings back the order of a path
        // read from a file. Only a redraw takes a new seed from the clock.
        if (part.shuffle->count() != 0)
            *part.seed = static_cast<int>(GetTickCount());
        FillShuffle(part.shuffle, *part.seed, count);
    }
}

void AnimPath::ensureShuffle(qrqrArray<int>* shuffle, int style, int seed, int count)
{
    // A shuffle that is too short is drawn again as a whole, not extended, so earlier entries can
    // change too.
    if (style == Random && shuffle->count() < count)
        FillShuffle(shuffle, seed, count);
}

void AnimPath::rebuild(int index, int count, bool rawHeight)
{
    buildProfile(index, count, rawHeight, true);
}

void AnimPath::buildProfile(int index, int count, bool rawHeight, bool buildShuffles)
{
    profileCurve_.clearPoints();
    profileCurve_.setType(Curve2::Bezier);
    if (buildShuffles) {
        // A stored seed of 0 asks for a redraw; any other keeps an order already drawn.
        makeShuffles(bowAmountStyleSeed_ == 0, bowDirectionStyleSeed_ == 0, count);
        ensureShuffle(&amountShuffle_, bowAmountStyle_, bowAmountStyleSeed_, count);
    }

    const double v = styleValue(bowAmountStyle_, index, count, static_cast<float>(bowAmount_),
                                static_cast<float>(bowAmount2_), amountShuffle_);
    Vector2 p1, p2;
    if (rawHeight) {
        p1 = Vector2(0.0, v);
        p2 = Vector2(1.0, v);
    } else {
        // The angle offset makes a bow of 0 flat: turning (1, 0) by -14.48 degrees gives about
        // (0.968, -0.25), so p1 becomes (0.218, 0).
        Vector3 c = TurnAboutZ(Vector3(1, 0, 0), 0.9 * v - 14.47751218403955);
        // Past this limit the missing x is added to the height, so p1.x does not fall below 0. A
        // bow of 100 gives about (0.25, 0.968), which becomes (0.75, 1.468) and p1 = (0, 1.718).
        if (c.x < 0.75) {
            c.y += 0.75 - c.x;
            c.x = 0.75;
        }
        p1 = Vector2(c.x - 0.75, c.y + 0.25);
        // Mirrors p1 about the middle of the chord, so the bow is symmetrical before the centre
        // shift.
        p2 = Vector2(1.0 - p1.x, p1.y);
    }

    const float centre = static_cast<float>(bowCenter_);
    // The centre is a percentage of the way the far control can travel. With p1.x = 0.218 and a
    // centre of 50, the shift is 0.391: p1.x becomes 0.609, and p2.x would be 1.173 and is clamped
    // to 1.
    const double room = centre >= 0.0f ? 1.0 - p1.x : p2.x;
    const float shift = static_cast<float>(room * centre * 0.01);
    p1.x = Clamp01(p1.x + shift);
    p2.x = Clamp01(p2.x + shift);

    // Each control is turned about its own end of the chord, in opposite senses so that equal
    // overshoots mirror each other. This follows the clamping, so the controls may now pass beyond
    // the ends.
    Vector3 q1 = TurnAboutZ(Vector3(p1.x, p1.y, 0), startOvershoot_);
    // Moved by -1 so that the chord's end is the centre of the turn, and moved back below.
    Vector3 q2 = TurnAboutZ(Vector3(p2.x - 1.0, p2.y, 0), -endOvershoot_);
    p1 = Vector2(q1.x, q1.y);
    p2 = Vector2(q2.x + 1.0, q2.y);

    // Works on the height left after the overshoot: a pinch of 25 takes 0.8 to 0.6, and 100 brings
    // the control down to the chord.
    p1.y -= p1.y * startPinch_ * 0.01;
    p2.y -= p2.y * endPinch_ * 0.01;

    profileCurve_.addPoint(Vector2(0.0, 0.0));
    profileCurve_.addPoint(p1);
    profileCurve_.addPoint(p2);
    profileCurve_.addPoint(Vector2(1.0, 0.0));
}

Vector3 AnimPath::pointOnPath(float t, int i, int n, Vector3* normalOut, Vector3* tangentOut, bool planar,
                              double xScale, bool negateDirection, double yScale)
{
    Vector2 m(0.0, 1.0);
    Vector2 q = profileCurve_.pointAt(t, &m);
    Vector3 pos(q.x, yScale * q.y, 0.0);
    // Affects only the normal, and through it the tangent; the position keeps its x. Scaling
    // changes the length, hence the normalizing.
    if (xScale != 1.0) {
        m.x *= xScale;
        m = NormalizeVector2(m);
    }
    // buildProfile makes sure only of the amount shuffle, so the direction shuffle is checked here
    // before styleValue reads it.
    ensureShuffle(&directionShuffle_, bowDirectionStyle_, bowDirectionStyleSeed_, n);
    const double sign = negateDirection ? -1.0 : 1.0;
    // Grows evenly along the path: a twist of 90 gives 45 degrees at t = 0.5 and nothing at the
    // start.
    const double twist = twist_ * t;
    // Both limits change sign, so the whole spread of directions is mirrored, not just its first
    // value.
    const double angle = styleValue(bowDirectionStyle_, i, n, sign * bowDirection_, sign * bowDirection2_,
                                    directionShuffle_);
    // Both turns share the chord as axis, so their angles simply add and the order does not
    // matter.
    auto turn = [&](const Vector3& v) { return TurnAboutChord(TurnAboutChord(v, twist), angle); };
    pos = turn(pos);
    if (normalOut) {
        Vector3 normal(m.x, m.y, 0.0);
        *normalOut = planar ? normal : turn(normal);
    }
    if (tangentOut) {
        // The normal turned a quarter clockwise: (0, 1) gives (1, 0), along the chord.
        Vector3 tangent(m.y, -m.x, 0.0);
        *tangentOut = planar ? tangent : turn(tangent);
    }
    return pos;
}

int AnimPath::write(SceneStream* stream)
{
    // One row per line, in file order. A style pointer takes precedence, then a seed pointer; with
    // neither, the number is written.
    const struct {
        const char* keyword;
        double value;
        const char* style;
        const int* seed;
    } lines[] = {
        {"bowAmount", bowAmount_, nullptr, nullptr},
        {"bowAmount2", bowAmount2_, nullptr, nullptr},
        {"bowAmountStyle", 0, bowStyleName(bowAmountStyle_), nullptr},
        {"bowAmountStyleSeed", 0, nullptr, &bowAmountStyleSeed_},
        {"bowCenter", bowCenter_, nullptr, nullptr},
        {"bowDirection", bowDirection_, nullptr, nullptr},
        {"bowDirection2", bowDirection2_, nullptr, nullptr},
        {"bowDirectionStyle", 0, bowStyleName(bowDirectionStyle_), nullptr},
        {"bowDirectionStyleSeed", 0, nullptr, &bowDirectionStyleSeed_},
        {"startOvershoot", startOvershoot_, nullptr, nullptr},
        {"endOvershoot", endOvershoot_, nullptr, nullptr},
        {"startPinch", startPinch_, nullptr, nullptr},
        {"endPinch", endPinch_, nullptr, nullptr},
        {"twist", twist_, nullptr, nullptr},
    };
    for (const auto& line : lines) {
        if (line.style) {
            writeQuotedLine(stream, line.keyword, line.style);
            continue;
        }
        if (line.seed)
            stream->formatLine("%s %ld\n", line.keyword, static_cast<long>(*line.seed));
        else
            stream->formatLine("%s %f\n", line.keyword, line.value);
        stream->writeLine();
    }
    return 0;
}

Registry* AnimPath::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimPath::Reader {
    static AnimPath* P(SceneRecord* r) { return static_cast<AnimPath*>(r); }

    // The setter is a template argument, so each keyword gets a plain function of its own to
    // register.
    template <void (AnimPath::*Set)(float)>
    static int real(SceneStream* s, SceneRecord* r)
    {
        double v;
        if (animkw::ReadNumber(s, &v))
            (P(r)->*Set)(static_cast<float>(v));
        return kSceneOk;
    }
    template <int AnimPath::*Field>
    static int style(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (s->readToken(token, sizeof token) == kSceneOk)
            P(r)->*Field = bowStyleCode(token);
        return kSceneOk;
    }
    template <int AnimPath::*Field>
    static int seed(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadInt(s, &(P(r)->*Field));
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord* r)
    {
        int result = animkw::ReadEndTag(s, "AnimPath");
        // The profile is built once the whole block is read, since keywords may come in any order.
        // A count of 0 makes styleValue use the first bow amount, and skipping the shuffles leaves
        // the seeds just read unchanged.
        if (result == kSceneOk)
            P(r)->buildProfile(0, 0, false, false);
        return result;
    }
};

void AnimPath::registerKeywords()
{
    // Runs for every new path, while the shared table is filled only once.
    setDefaults();
    RegisterKeywordsOnce(this, &AnimPath::registerTable);
}

// The keywords must match those in write, or a saved value would not be read back. Numbers go
// through setters; styles and seeds go straight into their fields.
void AnimPath::registerTable()
{
    typedef Reader R;
    registerKeyword("bowAmount", R::real<&AnimPath::setBowAmount>);
    registerKeyword("bowAmount2", R::real<&AnimPath::setBowAmount2>);
    registerKeyword("bowAmountStyle", R::style<&AnimPath::bowAmountStyle_>);
    registerKeyword("bowAmountStyleSeed", R::seed<&AnimPath::bowAmountStyleSeed_>);
    registerKeyword("bowCenter", R::real<&AnimPath::setBowCenter>);
    registerKeyword("bowDirection", R::real<&AnimPath::setBowDirection>);
    registerKeyword("bowDirection2", R::real<&AnimPath::setBowDirection2>);
    registerKeyword("bowDirectionStyle", R::style<&AnimPath::bowDirectionStyle_>);
    registerKeyword("bowDirectionStyleSeed", R::seed<&AnimPath::bowDirectionStyleSeed_>);
    registerKeyword("startOvershoot", R::real<&AnimPath::setStartOvershoot>);
    registerKeyword("endOvershoot", R::real<&AnimPath::setEndOvershoot>);
    registerKeyword("startPinch", R::real<&AnimPath::setStartPinch>);
    registerKeyword("endPinch", R::real<&AnimPath::setEndPinch>);
    registerKeyword("twist", R::real<&AnimPath::setTwist>);
    registerKeyword("end", R::end);
}
