/*
 * Keeps the settings of one path action, turns its type and face codes into names and back, and
 * writes and reads the settings as keyword lines. The constructors and reset() go through
 * registerKeywords(), which puts the defaults into the fields and, on its first run, also
 * registers the reading functions. write() uses the same keywords those functions are registered
 * under, so a keyword changed on one side must change on the other. A name, real or flag that
 * cannot be read leaves its field alone, so the defaults have to be in place before reading
 * starts.
 */
#include "animation/AnimPathAction.h"

#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "platform/win/win_system.h"
#include "scene/SceneStream.h"

namespace {

struct CodeName {
    int code;
    const char* name;
};

// None has to stay the first row, because both lookups fall back on row 0. These names go into the
// file, so after renaming one, a file with the old name reads as None.
const CodeName kActionNames[] = {
    {AnimPathAction::None, "None"},
    {AnimPathAction::Pitch, "Pitch"},
    {AnimPathAction::Spin, "Spin"},
    {AnimPathAction::Twirl, "Twirl"},
    {AnimPathAction::FreeTumble, "FreeTumble"},
    {AnimPathAction::Follow2D, "Follow2D"},
    {AnimPathAction::Follow3D, "Follow3D"},
    {AnimPathAction::Follow3DTwirl, "Follow3DTwirl"},
    {AnimPathAction::FaceCamera, "FaceCamera"},
    {AnimPathAction::PathWander, "PathWander"},
    {AnimPathAction::PathFreeWander, "PathFreeWander"},
    {AnimPathAction::PathFreeWanderTumble, "PathFreeWanderTumble"},
    {AnimPathAction::PathFreeWanderTumble2, "PathFreeWanderTumble2"},
    {AnimPathAction::PoseNone, "PoseNone"},
    {AnimPathAction::PoseTitleRollUp, "PoseTitleRollUp"},
    {AnimPathAction::PoseTitleRollDown, "PoseTitleRollDown"},
    {AnimPathAction::PoseTitleCrawlRight, "PoseTitleCrawlRight"},
    {AnimPathAction::PoseTitleCrawlLeft, "PoseTitleCrawlLeft"},
    {AnimPathAction::PosePitch, "PosePitch"},
    {AnimPathAction::PoseSpin, "PoseSpin"},
    {AnimPathAction::PoseTwirl, "PoseTwirl"},
    {AnimPathAction::PoseFreeTumble, "PoseFreeTumble"},
    {AnimPathAction::PoseWander, "PoseWander"},
    {AnimPathAction::PoseFreeWander, "PoseFreeWander"},
    {AnimPathAction::PoseFreeWanderTumble, "PoseFreeWanderTumble"},
    {AnimPathAction::PoseFreeWanderTumble2, "PoseFreeWanderTumble2"},
};

// Front leads for the same reason: an unknown face name or code ends there.
const CodeName kFaceNames[] = {
    {AnimPathAction::Front, "Front"},   {AnimPathAction::Back, "Back"}, {AnimPathAction::Top, "Top"},
    {AnimPathAction::Bottom, "Bottom"}, {AnimPathAction::Left, "Left"}, {AnimPathAction::Right, "Right"},
};

// N comes from the array argument, so a row added to a table is searched with no count to update.
// The comparison is case-sensitive: "pitch" does not match "Pitch" and gives None.
template <size_t N>
int CodeOf(const CodeName (&table)[N], const char* name)
{
    for (const CodeName& e : table) {
        if (std::strcmp(e.name, name) == 0)
            return e.code;
    }
    return table[0].code;
}

// A code without a row, say 5, yields the first name, so such a record is written as "None" and
// has that type once read back.
template <size_t N>
const char* NameOf(const CodeName (&table)[N], int code)
{
    for (const CodeName& e : table) {
        if (e.code == code)
            return e.name;
    }
    return table[0].name;
}

}  // namespace

AnimPathAction::AnimPathAction() : commonCenter_(0, 0, 0)
{
    registerKeywords();
}

AnimPathAction::AnimPathAction(const AnimPathAction& source) : SceneRecord(source), commonCenter_(0, 0, 0)
{
    // The defaults must precede the assignment: operator= keeps the present seed when the source's
    // is 0, and here that seed would otherwise be uninitialised.
    registerKeywords();
    *this = source;
}

AnimPathAction::~AnimPathAction()
{
}

AnimPathAction& AnimPathAction::operator=(const AnimPathAction& source)
{
    actionType_ = source.actionType_;
    if (source.randomSeed_ != 0)
        randomSeed_ = source.randomSeed_;
    startTime_ = source.startTime_;
    endTime_ = source.endTime_;
    amount1_ = source.amount1_;
    amount2_ = source.amount2_;
    amount3_ = source.amount3_;
    amount4_ = source.amount4_;
    useCommonCenter_ = source.useCommonCenter_;
    faceValue_ = source.faceValue_;
    // Tests the resulting seed, so a 1 this record already had is replaced too when the source's
    // seed is 0. setRandomSeed(1) by itself leaves the 1 in place until the next assignment.
    if (randomSeed_ == 1)
        randomSeed_ = static_cast<int>(GetTickCount());
    return *this;
}

void AnimPathAction::reset()
{
    // A constructor has already registered the keywords, so this call just restores the defaults.
    registerKeywords();
}

int AnimPathAction::actionTypeCode(const char* name)
{
    return CodeOf(kActionNames, name);
}

const char* AnimPathAction::actionTypeName(int code)
{
    return NameOf(kActionNames, code);
}

int AnimPathAction::faceValueCode(const char* name)
{
    return CodeOf(kFaceNames, name);
}

const char* AnimPathAction::faceValueName(int code)
{
    return NameOf(kFaceNames, code);
}

int AnimPathAction::write(SceneStream* stream)
{
    writeQuotedLine(stream, "actionType", actionTypeName(actionType_));
    stream->formatLine("randomSeed %ld\n", static_cast<long>(randomSeed_));
    stream->writeLine();
    const struct {
        const char* keyword;
        double value;
    } reals[] = {{"startTime", startTime_}, {"endTime", endTime_}, {"amount1", amount1_},
                 {"amount2", amount2_},     {"amount3", amount3_}, {"amount4", amount4_}};
    // %f keeps six decimals: an amount of 0.0000004 is written as 0.000000.
    for (const auto& line : reals) {
        stream->formatLine("%s %f\n", line.keyword, line.value);
        stream->writeLine();
    }
    stream->formatLine("useCommonCenter %d\n", useCommonCenter_ ? 1 : 0);
    stream->writeLine();
    writeQuotedLine(stream, "faceValue", faceValueName(faceValue_));
    return 0;
}

Registry* AnimPathAction::keywordTable()
{
    // Made at the first call and shared by the records of this class, which is why the reading
    // functions take the record as an argument.
    static Registry table(kAnimTableBuckets);
    return &table;
}

// Nested in the class so that its functions can set private fields. A() casts without a check, so
// they may be registered for this record type alone.
struct AnimPathAction::Reader {
    static AnimPathAction* A(SceneRecord* r) { return static_cast<AnimPathAction*>(r); }

    static int animVersion(SceneStream* s, SceneRecord*)
    {
        double v;
        int major, minor;
        // A version that was read but not accepted stops with kSceneBad; one that cannot be read
        // as a number is passed over.
        if (animkw::ReadNumber(s, &v) && !AcceptAnimVersion(v, &major, &minor))
            return kSceneBad;
        return kSceneOk;
    }
    static int actionType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (s->readToken(token, sizeof token) == kSceneOk)
            A(r)->actionType_ = actionTypeCode(token);
        return kSceneOk;
    }
    static int faceValue(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (s->readToken(token, sizeof token) == kSceneOk)
            A(r)->faceValue_ = faceValueCode(token);
        return kSceneOk;
    }
    static int randomSeed(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadInt(s, &A(r)->randomSeed_);
        return kSceneOk;
    }
    // The setter is a template argument, so one body serves the six reals while each instance
    // keeps the plain signature registerKeyword takes. The value passes through float: 0.1 is
    // stored as about 0.1000000015.
    template <void (AnimPathAction::*Set)(float)>
    static int real(SceneStream* s, SceneRecord* r)
    {
        double v;
        if (animkw::ReadNumber(s, &v))
            (A(r)->*Set)(static_cast<float>(v));
        return kSceneOk;
    }
    static int useCommonCenter(SceneStream* s, SceneRecord* r)
    {
        int v;
        if (animkw::ReadInt(s, &v))
            A(r)->useCommonCenter_ = v != 0;
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimPathAction"); }
};

void AnimPathAction::registerKeywords()
{
    actionType_ = None;
    randomSeed_ = 0;
    startTime_ = 0.0;
    // Start and end are percentages: evaluate() multiplies them by 0.01 and plays nothing unless
    // the end is greater, so 0 and 100 let the action run.
    endTime_ = 100.0;
    amount1_ = amount2_ = amount3_ = amount4_ = 0.0;
    useCommonCenter_ = false;
    faceValue_ = Front;
    // One flag for the whole class. The fields above it are reset on each call; what follows it
    // runs once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    typedef Reader R;
    registerKeyword("animVersion", R::animVersion);
    registerKeyword("actionType", R::actionType);
    registerKeyword("randomSeed", R::randomSeed);
    registerKeyword("startTime", R::real<&AnimPathAction::setStartTime>);
    registerKeyword("endTime", R::real<&AnimPathAction::setEndTime>);
    registerKeyword("amount1", R::real<&AnimPathAction::setAmount1>);
    registerKeyword("amount2", R::real<&AnimPathAction::setAmount2>);
    registerKeyword("amount3", R::real<&AnimPathAction::setAmount3>);
    registerKeyword("amount4", R::real<&AnimPathAction::setAmount4>);
    registerKeyword("useCommonCenter", R::useCommonCenter);
    registerKeyword("faceValue", R::faceValue);
    registerKeyword("end", R::end);
}
