/*
 * Holds the two smoothing values of a transition and moves them to and from a keyword block.
 * Constructors and reset() share registerKeywords(), which sets the defaults and hands over
 * registerTable() to fill the one static table, where each keyword is tied to a Reader function.
 */
#include "animation/AnimSmoothingParams.h"

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "scene/SceneStream.h"

AnimSmoothingParams::AnimSmoothingParams()
{
    registerKeywords();
}

AnimSmoothingParams::AnimSmoothingParams(const AnimSmoothingParams& source) : SceneRecord(source)
{
    registerKeywords();
    // Has to follow registerKeywords(), which puts both values back to 100.
    copyFrom(source);
}

AnimSmoothingParams::~AnimSmoothingParams()
{
}

AnimSmoothingParams& AnimSmoothingParams::copyFrom(const AnimSmoothingParams& source)
{
    startSmooth_ = source.startSmooth_;
    endSmooth_ = source.endSmooth_;
    return *this;
}

void AnimSmoothingParams::reset()
{
    registerKeywords();
}

int AnimSmoothingParams::write(SceneStream* stream)
{
    stream->formatLine("startSmooth %f\n", startSmooth_);
    stream->writeLine();
    stream->formatLine("endSmooth %f\n", endSmooth_);
    stream->writeLine();
    return 0;
}

Registry* AnimSmoothingParams::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimSmoothingParams::Reader {
    // The field itself is the template argument, so the number goes straight into the member in
    // double precision, without a setter. The cast relies on the record being an
    // AnimSmoothingParams, whose table holds these handlers.
    template <double AnimSmoothingParams::*Field>
    static int real(SceneStream* s, SceneRecord* r)
    {
        animkw::ReadNumber(s, &(static_cast<AnimSmoothingParams*>(r)->*Field));
        return kSceneOk;
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimSmoothingParams"); }
};

void AnimSmoothingParams::registerKeywords()
{
    startSmooth_ = 100.0;
    endSmooth_ = 100.0;
    RegisterKeywordsOnce(this, &AnimSmoothingParams::registerTable);
}

void AnimSmoothingParams::registerTable()
{
    typedef Reader R;
    registerKeyword("animVersion", animkw::IgnoreNumber);
    registerKeyword("startSmooth", R::real<&AnimSmoothingParams::startSmooth_>);
    registerKeyword("endSmooth", R::real<&AnimSmoothingParams::endSmooth_>);
    registerKeyword("end", R::end);
}
