/*
 * Keeps the layout choices of a pose and carries them to and from a scene stream. Both
 * constructors run registerKeywords, which first resets the fields and then, for the first object
 * only, fills the keyword table that the whole class shares. On reading, a keyword leads to a
 * Reader handler that stores its value in the record, and the "end" handler finishes by filling in
 * a missing end angle. write emits the names under which the handlers are registered, so a new
 * field has to be added to reset, copyFrom, write and registerKeywords together.
 */
#include "animation/AnimPoseSettings.h"

#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "platform/win/win_system.h"
#include "scene/SceneStream.h"

namespace {

struct ShapeName {
    int code;
    const char* name;
};

// Searched by code when writing and by name when reading, so a shape survives a round trip only if
// its row is here and its code and name are both unique.
const ShapeName kShapeNames[] = {
    {AnimPoseSettings::DistributeNone, "None"},
    {AnimPoseSettings::HorizontalLine, "HorizontalLine"},
    {AnimPoseSettings::VerticalLine, "VerticalLine"},
    {AnimPoseSettings::CircleX, "CircleX"},
    {AnimPoseSettings::CircleY, "CircleY"},
    {AnimPoseSettings::CircleZ, "CircleZ"},
    {AnimPoseSettings::Square, "Square"},
    {AnimPoseSettings::Sphere, "Sphere"},
    {AnimPoseSettings::Cylinder, "Cylinder"},
};

// The tick count is unsigned, so after the cast a clock seed can be negative; callers may test a
// seed only against 0.
int SeedOrClock(int seed)
{
    return seed != 0 ? seed : static_cast<int>(GetTickCount());
}

}  // namespace

AnimPoseSettings::AnimPoseSettings()
{
    registerKeywords();
}

AnimPoseSettings::AnimPoseSettings(const AnimPoseSettings& source) : SceneRecord(source)
{
    // Must come before copyFrom: its reset gives distributeType_ a value, which copyFrom leaves
    // alone when the source holds 0 or less.
    registerKeywords();
    copyFrom(source);
}

AnimPoseSettings::~AnimPoseSettings()
{
}

void AnimPoseSettings::reset()
{
    moveToCenter_ = false;
    spread_ = 0.0;
    shuffleSeed_ = 0;
    shuffleType_ = 0;
    // 0 matches no row of kShapeNames, so it is written as "None" and comes back as
    // DistributeNone, not as 0.
    distributeType_ = 0;
    distributeSize_ = 50.0;
    distributeParam1_ = 50.0;
    distributeParam2_ = 0.0;
    distributeParam2b_ = kEndAngleUnset;
    distributeMenu1_ = XAxis;
    distributeCheck1_ = true;
    randomizeSeed_ = 0;
    randomizeDistance_ = 0.0;
    moveXYZ_ = false;
    moveDistance_ = 0.0;
    moveDirection_ = Vector3(0, 0, 0);
    moveDirectionVector_ = Vector3(0, 0, -1);
    localScale_ = Vector3(100, 100, 100);
    globalScale_ = Vector3(100, 100, 100);
    globalCenterRotation_ = Vector3(0, 0, 0);
    localCenterRotation_ = Vector3(0, 0, 0);
}

AnimPoseSettings& AnimPoseSettings::copyFrom(const AnimPoseSettings& source)
{
    // More than a shortcut: without it, assigning an object to itself would replace its zero seeds
    // with the clock.
    if (this == &source)
        return *this;
    moveToCenter_ = source.moveToCenter_;
    spread_ = source.spread_;
    // The source keeps its 0, so copies taken from it at different ticks get different seeds,
    // while a copy of such a copy repeats its seed.
    shuffleSeed_ = SeedOrClock(source.shuffleSeed_);
    shuffleType_ = source.shuffleType_;
    if (source.distributeType_ > 0)
        distributeType_ = source.distributeType_;
    distributeSize_ = source.distributeSize_;
    distributeParam1_ = source.distributeParam1_;
    distributeParam2_ = source.distributeParam2_;
    distributeParam2b_ = source.distributeParam2b_;
    distributeMenu1_ = source.distributeMenu1_;
    distributeCheck1_ = source.distributeCheck1_;
    randomizeSeed_ = SeedOrClock(source.randomizeSeed_);
    randomizeDistance_ = source.randomizeDistance_;
    moveXYZ_ = source.moveXYZ_;
    moveDistance_ = source.moveDistance_;
    moveDirection_ = source.moveDirection_;
    moveDirectionVector_ = source.moveDirectionVector_;
    localScale_ = source.localScale_;
    globalScale_ = source.globalScale_;
    globalCenterRotation_ = source.globalCenterRotation_;
    localCenterRotation_ = source.localCenterRotation_;
    return *this;
}

const char* AnimPoseSettings::distributionName(int code)
{
    for (const ShapeName& s : kShapeNames) {
        if (s.code == code)
            return s.name;
    }
    return "None";
}

int AnimPoseSettings::distributionCode(const char* name)
{
    // "Circle" is accepted on reading only. It has no row in the table, and the shape is written
    // back as "CircleZ".
    if (std::strcmp(name, "Circle") == 0)
        return CircleZ;
    for (const ShapeName& s : kShapeNames) {
        if (std::strcmp(s.name, name) == 0)
            return s.code;
    }
    return DistributeNone;
}

void AnimPoseSettings::applyEndAngleRule()
{
    if (distributeParam2b_ > kEndAngleUnset)
        return;
    // Start 0 gives 360 and start -90 gives 270, but start 90 would give 450 and so becomes -270.
    // The end always lies one full turn from the start, on one side or the other.
    double x = distributeParam2_ + 360.0;
    if (x > 360.0)
        x = distributeParam2_ - 360.0;
    distributeParam2b_ = x;
}

int AnimPoseSettings::write(SceneStream* stream)
{
    auto line = [stream](const char* format, auto... values) {
        stream->formatLine(format, values...);
        stream->writeLine();
    };
    animkw::WriteFlagToken(stream, "moveToCenter", moveToCenter_);
    line("spread %f\n", spread_);
    // The cast makes the argument match %ld, since the values pass through variadic formatting
    // unconverted.
    line("shuffleSeed %ld\n", static_cast<long>(shuffleSeed_));
    line("shuffleType %d\n", shuffleType_);
    writeQuotedLine(stream, "distributeType", distributionName(distributeType_));
    line("distributeSize %f\n", distributeSize_);
    line("distributeParam1 %f\n", distributeParam1_);
    line("distributeParam2 %f\n", distributeParam2_);
    // An unset end angle is written as -10000 and read back as unset, so the rule at the end tag
    // still applies to it.
    line("distributeParam2b %f\n", distributeParam2b_);
    writeQuotedLine(stream, "distributeMenu1", distributeMenu1_ == YAxis ? "YAxis" : "XAxis");
    line("distributeCheck1 %d\n", distributeCheck1_ ? 1 : 0);
    line("randomizeSeed %ld\n", static_cast<long>(randomizeSeed_));
    line("randomizeDistance %f\n", randomizeDistance_);
    line("moveXYZ %d\n", moveXYZ_ ? 1 : 0);
    line("moveDistance %f\n", moveDistance_);
    animkw::WriteVector(stream, "moveDirection", moveDirection_);
    animkw::WriteVector(stream, "moveDirectionVector", moveDirectionVector_);
    animkw::WriteVector(stream, "localScale", localScale_);
    animkw::WriteVector(stream, "globalScale", globalScale_);
    animkw::WriteVector(stream, "globalCenterRotation", globalCenterRotation_);
    animkw::WriteVector(stream, "localCenterRotation", localCenterRotation_);
    return 0;
}

Registry* AnimPoseSettings::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

// Keyword handlers. Being nested gives them access to the private fields, and the member pointer
// templates make one handler per field, all with the signature that registerKeyword takes.
struct AnimPoseSettings::Reader {
    typedef AnimPoseSettings S;
    // The cast is unchecked: the handlers may be called only with a record that really is an
    // AnimPoseSettings.
    static S* P(SceneRecord* r) { return static_cast<S*>(r); }

    template <double S::*Field>
    static int number(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadNumber(s, &(P(r)->*Field));
        return kSceneOk;
    }
    template <int S::*Field>
    static int integer(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadInt(s, &(P(r)->*Field));
        return kSceneOk;
    }
    template <bool S::*Field>
    static int flag(SceneStream* s, SceneRecord* r)
    {
        int v;
        // v is uninitialised until ReadInt succeeds, so on failure the field keeps its earlier
        // value. The handler reports kSceneOk either way.
        if (animkw::ReadInt(s, &v))
            P(r)->*Field = v != 0;
        return kSceneOk;
    }
    template <Vector3 S::*Field>
    static int vector(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadVector(s, &(P(r)->*Field));
        return kSceneOk;
    }
    static int moveToCenter(SceneStream* s, SceneRecord* r)
    {
        return animkw::ReadFlagToken(s, &P(r)->moveToCenter_);
    }
    static int distributeType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (animkw::ReadTokenOrFail(s, token, sizeof token) != kSceneOk)
            return kSceneBad;
        // An unknown name is no error; it selects DistributeNone.
        P(r)->distributeType_ = distributionCode(token);
        return kSceneOk;
    }
    static int distributeMenu1(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (animkw::ReadTokenOrFail(s, token, sizeof token) != kSceneOk)
            return kSceneBad;
        P(r)->distributeMenu1_ = std::strcmp(token, "YAxis") == 0 ? YAxis : XAxis;
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord* r)
    {
        if (animkw::ReadEndTag(s, "AnimPoseSettings") != kSceneOk)
            return kSceneBad;
        // Left until the block is complete because distributeParam2 and distributeParam2b may
        // arrive in either order, and the rule needs both.
        P(r)->applyEndAngleRule();
        return kSceneOk;
    }
};

void AnimPoseSettings::registerKeywords()
{
    // Has to stay above the early return: the keywords are needed once, but the fields of every
    // new object need their defaults.
    reset();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    typedef Reader R;
    typedef AnimPoseSettings S;
    registerKeyword("animVersion", animkw::IgnoreNumber);
    registerKeyword("moveToCenter", R::moveToCenter);
    registerKeyword("spread", R::number<&S::spread_>);
    registerKeyword("shuffleSeed", R::integer<&S::shuffleSeed_>);
    registerKeyword("shuffleType", R::integer<&S::shuffleType_>);
    registerKeyword("distributeType", R::distributeType);
    registerKeyword("distributeSize", R::number<&S::distributeSize_>);
    registerKeyword("distributeParam1", R::number<&S::distributeParam1_>);
    registerKeyword("distributeParam2", R::number<&S::distributeParam2_>);
    registerKeyword("distributeParam2b", R::number<&S::distributeParam2b_>);
    registerKeyword("distributeMenu1", R::distributeMenu1);
    registerKeyword("distributeCheck1", R::flag<&S::distributeCheck1_>);
    registerKeyword("randomizeSeed", R::integer<&S::randomizeSeed_>);
    registerKeyword("randomizeDistance", R::number<&S::randomizeDistance_>);
    registerKeyword("moveXYZ", R::flag<&S::moveXYZ_>);
    registerKeyword("moveDistance", R::number<&S::moveDistance_>);
    registerKeyword("moveDirection", R::vector<&S::moveDirection_>);
    registerKeyword("moveDirectionVector", R::vector<&S::moveDirectionVector_>);
    registerKeyword("localScale", R::vector<&S::localScale_>);
    registerKeyword("globalScale", R::vector<&S::globalScale_>);
    registerKeyword("globalCenterRotation", R::vector<&S::globalCenterRotation_>);
    registerKeyword("localCenterRotation", R::vector<&S::localCenterRotation_>);
    registerKeyword("end", R::end);
}
