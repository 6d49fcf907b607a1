/*
 * Keeps a fade type with a start and an end time, turns progress into an opacity, and reads and
 * writes the three values as keyword lines. Both constructors go through registerKeywords, which
 * resets the fields and, on the first call in the program, fills a keyword table shared by the
 * class. When a record is read, each field's keyword leads to a static handler in Reader, which
 * casts the record back to AnimVis and sets that field.
 */
#include "animation/AnimVis.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "scene/SceneStream.h"

namespace {

// Indexed by AnimVis::Type, so the order has to match the enum; write and the visType handler both
// go through these texts.
const char* const kTypeNames[] = {"On", "Off", "FadeOn", "FadeOff"};

}  // namespace

AnimVis::AnimVis()
{
    registerKeywords();
}

AnimVis::AnimVis(const AnimVis& source) : SceneRecord(source)
{
    // Has to come before assign, because registerKeywords resets the fields and would wipe the
    // copied values.
    registerKeywords();
    assign(source);
}

AnimVis::~AnimVis()
{
}

AnimVis& AnimVis::assign(const AnimVis& source)
{
    visType_ = source.visType_;
    startTime_ = source.startTime_;
    endTime_ = source.endTime_;
    return *this;
}

void AnimVis::reset()
{
    visType_ = On;
    startTime_ = 0.0;
    endTime_ = 100.0;
}

double AnimVis::opacityAt(double v) const
{
    switch (visType_) {
    case Off: return 0.0;
    case FadeOn: return v;
    case FadeOff: return 1.0 - v;
    default: return 1.0;
    }
}

double AnimVis::windowFraction(double p, double startTime, double endTime, double minWidth)
{
    const double s = startTime * 0.01, e = endTime * 0.01;
    if (s >= p)
        return 0.0;
    // Here s < p < e, so the divisor is above zero even when minWidth is 0. A window of 20 to 60
    // at p = 0.3 gives 0.1 / 0.4 = 0.25.
    if (e > p)
        return e - s < minWidth ? 0.0 : (p - s) / (e - s);
    return 1.0;
}

const char* AnimVis::typeName(int type)
{
    return type >= On && type <= FadeOff ? kTypeNames[type] : kTypeNames[On];
}

int AnimVis::typeCode(const char* name)
{
    for (int i = On; i <= FadeOff; ++i) {
        if (std::strcmp(name, kTypeNames[i]) == 0)
            return i;
    }
    return On;
}

int AnimVis::write(SceneStream* stream)
{
    stream->formatLine("visType %s\n", typeName(visType_));
    stream->writeLine();
    stream->formatLine("startTime %f\n", startTime_);
    stream->writeLine();
    stream->formatLine("endTime %f\n", endTime_);
    stream->writeLine();
    return 0;
}

Registry* AnimVis::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimVis::Reader {
    static AnimVis* V(SceneRecord* r) { return static_cast<AnimVis*>(r); }
    static int visType(SceneStream* s, SceneRecord* r)
    {
        char token[256];
        if (animkw::ReadTokenOrFail(s, token, sizeof token) != kSceneOk)
            return kSceneBad;
        V(r)->visType_ = typeCode(token);
        return kSceneOk;
    }
    // A time that is not a number, or beyond single precision, leaves the
    // field as it was.
    static bool readTime(SceneStream* s, float* t)
    {
        double v = 0.0;
        // The range is tested on the double, since converting a value beyond float's range is
        // undefined.
        if (!animkw::ReadNumber(s, &v) || std::fabs(v) > FLT_MAX)
            return false;
        *t = static_cast<float>(v);
        return true;
    }
    static int startTime(SceneStream* s, SceneRecord* r)
    {
        float t = 0.0f;
        if (readTime(s, &t))
            V(r)->setStartTime(t);
        // An unreadable time does not stop the reading, unlike an unreadable visType token, which
        // returns kSceneBad.
        return kSceneOk;
    }
    static int endTime(SceneStream* s, SceneRecord* r)
    {
        float t = 0.0f;
        if (readTime(s, &t))
            V(r)->setEndTime(t);
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimVis"); }
};

void AnimVis::registerKeywords()
{
    // Stands before the guard because each new object needs its fields set, while the keywords are
    // registered once.
    reset();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerKeyword("animVersion", animkw::IgnoreNumber);
    registerKeyword("visType", Reader::visType);
    registerKeyword("startTime", Reader::startTime);
    registerKeyword("endTime", Reader::endTime);
    registerKeyword("end", Reader::end);
}
