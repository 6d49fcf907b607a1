#include "animation/AnimTransition.h"

#include <cstring>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "scene/SceneStream.h"

AnimTransition::AnimTransition(SceneX* scene, void* track)
    : AnimTrackSegment(scene, track), launchOrder_(0, 10), doAutoSmooth_(false)
{
    registerKeywords();
}

AnimTransition::~AnimTransition()
{
}

int AnimTransition::setObjectElements(const SceneItemList& objects)
{
    return setObjectElementsIn(objects, elements_);
}

int AnimTransition::setCameraElements(const SceneItemList& cameras)
{
    return setCameraElementsIn(cameras, elements_);
}

int AnimTransition::update(AnimSegmentList*, int, bool)
{
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->clearPoseTransforms();
    needsRecompute_ = false;
    return 0;
}

int AnimTransition::apply(double, bool)
{
    return 0;
}

void AnimTransition::copyParameters(AnimTransition* source)
{
    controlFlag1_ = source->controlFlag1_;
    controlFlag2_ = source->controlFlag2_;
    setDescription(source->description_);
    path_ = source->path_;
    launchOrder_ = source->launchOrder_;
    doAutoSmooth_ = source->doAutoSmooth_;
    smoothing_.copyFrom(source->smoothing_);
    sequence_.copyFrom(source->sequence_);
    action_ = source->action_;
    vis_.assign(source->vis_);
}

void AnimTransition::copyGroupsAndCaches(AnimTransition* source, bool inScene)
{
    for (int i = groups_.count() - 1; i >= 0; --i)
        delete groups_.item(i);
    groups_.clear();
    for (int i = 0; i < source->groups_.count(); ++i) {
        AnimGroup* from = source->groups_.item(i);
        *groups_.item(addGroup(inScene ? "__grp" : from->groupRef().name())) = *from;
    }
    for (int i = elements_.count() - 1; i >= 0; --i)
        delete elements_.item(i);
    elements_.clear();
    for (int i = 0; i < source->elements_.count(); ++i) {
        AnimElementCache* e = elements_.item(addElementCache());
        if (inScene)
            *e = *source->elements_.item(i);
        else
            e->copyFromOtherScene(*source->elements_.item(i));
    }
}

int AnimTransition::copy(int, AnimTrackSegment* segment)
{
    if (segment && segment != this && segment->segmentType() == 1) {
        AnimTransition* source = static_cast<AnimTransition*>(segment);
        needsRecompute_ = source->needsRecompute_;
        frameStart_ = source->frameStart_;
        setFrameEnd(source->frameEnd());
        versionMajor_ = source->versionMajor_;
        versionMinor_ = source->versionMinor_;
        copyGroupsAndCaches(source, source->scene_ == scene_);
        copyParameters(source);
    }
    return 0;
}

int AnimTransition::copyLayoutFrom(AnimTrackSegment* segment)
{
    if (segment && segment != this && segment->segmentType() == 1) {
        AnimTransition* source = static_cast<AnimTransition*>(segment);
        copyParameters(source);
        controlFlag1_ = false;
        controlFlag2_ = false;
        copyGroupsAndCaches(source, true);
    }
    needsRecompute_ = true;
    return 0;
}

int AnimTransition::write(SceneStream* stream)
{
    AnimTrackSegment::write(stream);
    path_.writeBlock(stream);
    for (int i = 0; i < launchOrder_.count(); ++i) {
        stream->formatLine("launchOrder %d\n", launchOrder_.item(i));
        stream->writeLine();
    }
    stream->formatLine("doAutoSmooth %d\n", doAutoSmooth_ ? 1 : 0);
    stream->writeLine();
    smoothing_.writeBlock(stream);
    sequence_.writeBlock(stream);
    action_.writeBlock(stream);
    vis_.writeBlock(stream);
    return 0;
}

Registry* AnimTransition::keywordTable()
{
    static Registry table(kAnimTableBuckets);
    return &table;
}

struct AnimTransition::Reader {
    static AnimTransition* T(SceneRecord* r) { return static_cast<AnimTransition*>(r); }

    static int launchOrder(SceneStream* s, SceneRecord* r)
    {
        int v;
        if (animkw::ReadInt(s, &v) && T(r)->launchOrder_.count() < kMaxLaunchOrder)
            T(r)->launchOrder_.append(v);
        T(r)->needsRecompute_ = true;
        return kSceneOk;
    }
    static int doAutoSmooth(SceneStream* s, SceneRecord* r)
    {
        int v;
        if (animkw::ReadInt(s, &v))
            T(r)->doAutoSmooth_ = v != 0;
        T(r)->needsRecompute_ = true;
        return kSceneOk;
    }
    static int begin(SceneStream* s, SceneRecord* r)
    {
        char tag[64];
        if (s->readToken(tag, sizeof tag) != kSceneOk || s->commandStackFull())
            return kSceneBad;
        AnimTransition* t = T(r);
        t->needsRecompute_ = true;
        SceneRecord* nested = nullptr;
        if (std::strcmp(tag, "AnimGroup") == 0)
            nested = t->groups_.item(t->addGroup("__grp"));
        else if (std::strcmp(tag, "AnimElementCache") == 0)
            nested = t->elements_.item(t->addElementCache());
        else if (std::strcmp(tag, "AnimPath") == 0)
            nested = &t->path_;
        else if (std::strcmp(tag, "AnimSequenceParams") == 0)
            nested = &t->sequence_;
        else if (std::strcmp(tag, "AnimSmoothingParams") == 0)
            nested = &t->smoothing_;
        else if (std::strcmp(tag, "AnimPathAction") == 0)
            nested = &t->action_;
        else if (std::strcmp(tag, "AnimVis") == 0)
            nested = &t->vis_;
        else
            return kSceneBad;
        return s->pushCommandStack(nested);
    }
    static int end(SceneStream* s, SceneRecord*) { return animkw::ReadEndTag(s, "AnimTransition"); }
};

void AnimTransition::registerKeywords()
{
    doAutoSmooth_ = false;
    launchOrder_.freeAll();
    RegisterKeywordsOnce(this, &AnimTransition::registerTable);
}

void AnimTransition::registerTable()
{
    typedef Reader R;
    registerSegmentKeywords();
    registerKeyword("launchOrder", R::launchOrder);
    registerKeyword("doAutoSmooth", R::doAutoSmooth);
    registerKeyword("begin", R::begin);
    registerKeyword("end", R::end);
}
