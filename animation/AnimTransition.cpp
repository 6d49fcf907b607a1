/*
 * Keeps the settings of a transition, copies them between transitions and reads and writes them as
 * text. Much of the work is keeping launchOrder_, a list of element indices, in step with
 * elements_: it is refitted after a copy, renumbered when an element is inserted or erased, and
 * repaired when a block has been read. Reading goes through a keyword table whose handlers sit in
 * Reader and hand nested blocks to the member records. Copying and reading set needsRecompute_,
 * while the plain setters leave that to their callers.
 */
#include "animation/AnimTransition.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "animation/AnimKeywords.h"
#include "core/Registry.h"
#include "scene/SceneStream.h"

AnimTransition::AnimTransition(SceneX* scene, void* track)
    : AnimTrackSegment(scene, track),
      launchOrder_(0, 10),
      doAutoSmooth_(false),
      smoothPaths_(0, 10),
      smoothBase_(0, 10),
      followAmount_(1.0),
      launchCount_(0),
      elementPaths_(0, 10),
      processOrder_(0, 10),
      launchStart_(0, 10),
      launchEnd_(0, 10),
      startTransforms_(0, 10),
      endTransforms_(0, 10),
      launched_(0, 10),
      launchIndex_(0, 10),
      pathFrames_(0, 10),
      aimFrames_(0, 10),
      actionState1_(0, 10),
      actionState2_(0, 10),
      actionState3_(0, 10),
      actionStarted_(0, 10)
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

// Runs after the elements have been copied, because fitLaunchOrder sizes the order by this
// transition's own elements_.
void AnimTransition::copyParameters(AnimTransition* source)
{
    controlFlag1_ = source->controlFlag1_;
    controlFlag2_ = source->controlFlag2_;
    doAutoSmooth_ = source->doAutoSmooth_;
    smoothing_.copyFrom(source->smoothing_);
    path_ = source->path_;
    sequence_.copyFrom(source->sequence_);
    action_ = source->action_;
    vis_.assign(source->vis_);
    setDescription(source->description_);
    fitLaunchOrder(source->launchOrder_);
}

void AnimTransition::fitLaunchOrder(const qrqrArray<int>& source)
{
    // One entry per element: the source's entries where it has them, then
    // each element's own index; a longer source keeps only the entries
    // naming an element, in their order.
    const int n = elements_.count(), m = source.count();
    qrqrArray<int> fitted(n, 10);
    fitted.setCount(n);
    // With 4 elements, a source of {1, 0} becomes {1, 0, 2, 3}. An empty source gives the plain
    // order 0, 1, 2, 3, so the fitted order is empty only when there are no elements.
    if (m <= n) {
        for (int i = 0; i < n; ++i)
            fitted.item(i) = i < m ? source.item(i) : i;
    } else {
        int next = 0;
        for (int i = 0; i < m && next < n; ++i) {
            // With 2 elements and a source of {3, 0, 2, 1}, the entries 3 and 2 are skipped and
            // {0, 1} remains.
            if (source.item(i) < n)
                fitted.item(next++) = source.item(i);
        }
        for (; next < n; ++next)
            fitted.item(next) = next;
    }
    launchOrder_ = fitted;
}

AnimPath& AnimTransition::setPath(const AnimPath& path)
{
    path_ = path;
    return path_;
}

AnimSequenceParams& AnimTransition::setSequence(const AnimSequenceParams& sequence)
{
    return sequence_.copyFrom(sequence);
}

AnimSmoothingParams& AnimTransition::setSmoothing(const AnimSmoothingParams& smoothing)
{
    return smoothing_.copyFrom(smoothing);
}

AnimPathAction& AnimTransition::setAction(const AnimPathAction& action)
{
    action_ = action;
    return action_;
}

AnimVis& AnimTransition::setVis(const AnimVis& vis)
{
    return vis_.assign(vis);
}

void AnimTransition::clearLaunchOrder()
{
    launchOrder_.freeAll();
}

// Two passes share one filter: the first keeps the usable stored entries in their order, the
// second offers every element so that the missing ones follow. With 4 elements, {2, 7, 2, 0} first
// gives {2, 0}, then 1 and 3 are appended, giving {2, 0, 1, 3}.
void AnimTransition::repairLaunchOrder(bool (*launches)(AnimTransition*, int))
{
    const int n = elements_.count(), m = launchOrder_.count();
    // Without this return the second pass would turn an empty order into a full one.
    if (m == 0)
        return;
    std::vector<char> placed(static_cast<size_t>(n), 0);
    qrqrArray<int> repaired(0, 10);
    auto place = [&](int e) {
        // The range test must come first, since e then indexes placed. An element that launches
        // refuses is not marked, so the second pass asks about it again; the callback should give
        // the same answer both times.
        if (e >= 0 && e < n && !placed[static_cast<size_t>(e)] && (!launches || launches(this, e))) {
            placed[static_cast<size_t>(e)] = 1;
            repaired.append(e);
        }
    };
    for (int i = 0; i < m; ++i)
        place(launchOrder_.item(i));
    for (int e = 0; e < n; ++e)
        place(e);
    launchOrder_ = repaired;
}

// Entries at or above the new index move up by one before the new element takes the last place.
// Inserting at 1 turns {1, 0, 2} into {2, 0, 3} and then {2, 0, 3, 1}. An empty order stays empty.
void AnimTransition::elementInserted(int at)
{
    if (launchOrder_.count() == 0)
        return;
    // An entry read from a file may name no element at all (the repair drops it later); the
    // largest number has nowhere to move and stays.
    for (int i = 0; i < launchOrder_.count(); ++i) {
        int& entry = launchOrder_.item(i);
        if (entry >= at && entry < std::numeric_limits<int>::max())
            ++entry;
    }
    launchOrder_.append(at);
}

void AnimTransition::elementErased(int at)
{
    // Runs backwards so that removing an entry doesn't shift the ones still to be visited. Erasing
    // element 1 turns {2, 0, 3, 1} into {1, 0, 2}; repeated entries for the erased element all go.
    for (int i = launchOrder_.count() - 1; i >= 0; --i) {
        int& entry = launchOrder_.item(i);
        if (entry == at)
            launchOrder_.removeRange(i, 1, false);
        else if (entry > at)
            --entry;
    }
}

void AnimTransition::reverseLaunchOrder()
{
    const int n = launchOrder_.count();
    // With an odd count the middle entry stays put: for 5 entries, 0 swaps with 4 and 1 with 3.
    for (int i = 0; i < n / 2; ++i)
        std::swap(launchOrder_.item(i), launchOrder_.item(n - 1 - i));
}

bool AnimTransition::toggleReverseArch(const SceneItemList& items)
{
    bool flipped = false;
    for (int i = 0; i < elements_.count(); ++i) {
        AnimElementCache* element = elements_.item(i);
        SceneNode* object = element->objectItem();
        if (!object)
            continue;
        for (int j = 0; j < items.count(); ++j) {
            if (items.item(j) == object) {
                element->setReverseArch(!element->isReverseArch());
                flipped = true;
                // Stops at the first match, so an object listed twice is still flipped once rather
                // than flipped back.
                break;
            }
        }
    }
    return flipped;
}

void AnimTransition::resetToDefaults()
{
    smoothing_.reset();
    smoothPaths_.clear();
    smoothBase_.clear();
    path_.reset();
    sequence_.reset();
    action_.reset();
    vis_.reset();
    launchOrder_.clear();
    for (int i = 0; i < elements_.count(); ++i)
        elements_.item(i)->setReverseArch(false);
}

// Deletes this transition's own groups and elements before rebuilding them from the source, so the
// source must be a different transition; both callers check that. The launch order may not fit the
// new elements until copyParameters has run.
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

// The segment type is tested before the downcast. A null segment, this transition itself or a
// segment of another type copies nothing, yet the mark is still set and 0 returned.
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
    // The working data is not copied: the copy computes its own.
    needsRecompute_ = true;
    return 0;
}

// Unlike copy, leaves the frame range and version numbers alone and always copies the elements as
// if from the same scene.
int AnimTransition::copyLayoutFrom(AnimTrackSegment* segment)
{
    if (segment && segment != this && segment->segmentType() == 1) {
        AnimTransition* source = static_cast<AnimTransition*>(segment);
        copyGroupsAndCaches(source, true);
        copyParameters(source);
        // copyParameters has just taken both flags from the source, so they can only be cleared
        // after it.
        controlFlag1_ = false;
        controlFlag2_ = false;
    }
    needsRecompute_ = true;
    return 0;
}

int AnimTransition::write(SceneStream* stream)
{
    AnimTrackSegment::write(stream);
    path_.writeBlock(stream);
    // One line per entry, in order; the reader appends each as it comes, which restores the same
    // sequence.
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
    // One table shared by all transitions, created on the first call.
    static Registry table(kAnimTableBuckets);
    return &table;
}

// The keyword handlers, nested so that they can reach private members. T casts without a check, so
// they may only be registered for AnimTransition records.
struct AnimTransition::Reader {
    static AnimTransition* T(SceneRecord* r) { return static_cast<AnimTransition*>(r); }

    static int launchOrder(SceneStream* s, SceneRecord* r)
    {
        int v;
        // ReadInt stands first so that the number is read even when the order is already full. An
        // unreadable number is skipped and the handler still reports success.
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
        // The stack is checked before anything is created, so a full one doesn't leave behind a
        // group or element that was never read.
        if (s->readToken(tag, sizeof tag) != kSceneOk || s->commandStackFull())
            return kSceneBad;
        AnimTransition* t = T(r);
        t->needsRecompute_ = true;
        SceneRecord* nested = nullptr;
        // Group and element blocks each add a new entry, while the other tags read into the one
        // existing member, so a repeated block goes into the same record.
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
    static int end(SceneStream* s, SceneRecord* r)
    {
        // An order written for other elements (or damaged) is made whole
        // before anything uses it.
        T(r)->repairLaunchOrder();
        return animkw::ReadEndTag(s, "AnimTransition");
    }
};

void AnimTransition::registerKeywords()
{
    doAutoSmooth_ = false;
    launchOrder_.freeAll();
    RegisterKeywordsOnce(this, &AnimTransition::registerTable);
}

// The launchOrder and doAutoSmooth words must match those that write puts out, or saved settings
// won't be read back.
void AnimTransition::registerTable()
{
    typedef Reader R;
    registerSegmentKeywords();
    registerKeyword("launchOrder", R::launchOrder);
    registerKeyword("doAutoSmooth", R::doAutoSmooth);
    registerKeyword("begin", R::begin);
    registerKeyword("end", R::end);
}
