/*
 * Holds the launch settings of a transition and moves them to and from a keyword block. Each
 * constructor, and reset(), goes through registerKeywords(), which sets the defaults and hands
 * over registerTable() to fill the keyword table shared by all instances. On reading, each keyword
 * leads to a static Reader function that casts the record back and stores the value; write() puts
 * out the same keywords.
 */
#include "animation/AnimSequenceParams.h"

#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "scene/SceneStream.h"

namespace {

// The order must follow LaunchType, whose codes run without gaps from Birth: index 7, "LeftRight",
// stands for 10106 + 7 = 10113. Both conversions below rely on this.
const char* const kLaunchNames[] = {"Birth",     "RevBirth",  "Random",    "Selection", "RevSelection",
                                    "TopBottom", "BottomTop", "LeftRight", "RightLeft"};

}  // namespace

AnimSequenceParams::AnimSequenceParams()
{
    registerKeywords();
}

AnimSequenceParams::AnimSequenceParams(const AnimSequenceParams& source) : SceneRecord(source)
{
    registerKeywords();
    // This must come after registerKeywords(), which sets every field back to its default and
    // would wipe out the copied values.
    copyFrom(source);
}

AnimSequenceParams::~AnimSequenceParams()
{
}

AnimSequenceParams& AnimSequenceParams::copyFrom(const AnimSequenceParams& source)
{
    minimizeRotations_ = source.minimizeRotations_;
    launchType_ = source.launchType_;
    launchSeed_ = source.launchSeed_;
    overlap_ = source.overlap_;
    startGaps_ = source.startGaps_;
    endGaps_ = source.endGaps_;
    clumps_ = source.clumps_;
    startEase_ = source.startEase_;
    endEase_ = source.endEase_;
    easeAmount_ = source.easeAmount_;
    return *this;
}

void AnimSequenceParams::reset()
{
    registerKeywords();
}

int AnimSequenceParams::launchTypeCode(const char* name)
{
    // The bound is the length of kLaunchNames and has to change with it. The comparison is
    // case-sensitive, so "birth" matches nothing and falls through to Birth.
    for (int i = 0; i < 9; ++i) {
        if (std::strcmp(kLaunchNames[i], name) == 0)
            return Birth + i;
    }
    return Birth;
}

const char* AnimSequenceParams::launchTypeName(int code)
{
    return code >= Birth && code <= RightLeft ? kLaunchNames[code - Birth] : kLaunchNames[0];
}

int AnimSequenceParams::write(SceneStream* stream)
{
    stream->formatLine("minimizeRotations %d\n", minimizeRotations_ ? 1 : 0);
    stream->writeLine();
    writeQuotedLine(stream, "launchType", launchTypeName(launchType_));
    stream->formatLine("launchSeed %ld\n", static_cast<long>(launchSeed_));
    stream->writeLine();
    // The keywords here must match those in registerTable(), or a written value could not be read
    // back.
    const struct {
        const char* keyword;
        double value;
    } reals[] = {{"overlap", overlap_},      {"startGaps", startGaps_}, {"endGaps", endGaps_},
                 {"clumps", clumps_},        {"startEase", startEase_}, {"endEase", endEase_},
                 {"easeAmount", easeAmount_}};
    for (const auto& line : reals) {
        stream->formatLine("%s %f\n", line.keyword, line.value);
        stream->writeLine();
    }
    return 0;
}

Registry* AnimSequenceParams::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimSequenceParams::Reader {
    static AnimSequenceParams* P(SceneRecord* r) { return static_cast<AnimSequenceParams*>(r); }

    static int minimizeRotations(SceneStream* s, SceneRecord* r)
    {
        int v;
        // The field is set only after a successful read. Otherwise it keeps its value and the
        // result is still kSceneOk, so this handler reports no failure for a bad number.
        if (animkw::ReadInt(s, &v))
            P(r)->setMinimizeRotations(v);
        return kSceneOk;
    }
    static int launchType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (animkw::ReadTokenOrFail(s, token, sizeof token) != kSceneOk)
            return kSceneBad;
        P(r)->launchType_ = launchTypeCode(token);
        return kSceneOk;
    }
    static int launchSeed(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadInt(s, &P(r)->launchSeed_);
        return kSceneOk;
    }
    // One handler serves all the real values, with the setter as template argument. The narrowing
    // to float shows in the stored double: 0.1 becomes about 0.1000000015, which write() still
    // prints as 0.100000.
    template <void (AnimSequenceParams::*Set)(float)>
    static int real(SceneStream* s, SceneRecord* r)
    {
        double v;
        if (animkw::ReadNumber(s, &v))
            (P(r)->*Set)(static_cast<float>(v));
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimSequenceParams"); }
};

void AnimSequenceParams::registerKeywords()
{
    minimizeRotations_ = false;
    launchType_ = Birth;
    launchSeed_ = 0;
    overlap_ = startGaps_ = endGaps_ = clumps_ = startEase_ = endEase_ = 0.0;
    easeAmount_ = 50.0;
    RegisterKeywordsOnce(this, &AnimSequenceParams::registerTable);
}

void AnimSequenceParams::registerTable()
{
    typedef Reader R;
    // A version line is accepted but sets no field, and write() puts none out.
    registerKeyword("animVersion", animkw::IgnoreNumber);
    registerKeyword("minimizeRotations", R::minimizeRotations);
    registerKeyword("launchType", R::launchType);
    registerKeyword("launchSeed", R::launchSeed);
    registerKeyword("overlap", R::real<&AnimSequenceParams::setOverlap>);
    registerKeyword("startGaps", R::real<&AnimSequenceParams::setStartGaps>);
    registerKeyword("endGaps", R::real<&AnimSequenceParams::setEndGaps>);
    registerKeyword("clumps", R::real<&AnimSequenceParams::setClumps>);
    registerKeyword("startEase", R::real<&AnimSequenceParams::setStartEase>);
    registerKeyword("endEase", R::real<&AnimSequenceParams::setEndEase>);
    registerKeyword("easeAmount", R::real<&AnimSequenceParams::setEaseAmount>);
    registerKeyword("end", R::end);
}
