/*
 * Chooses the outline a sequence shows at a given frame and lets the sequence stand in for it. The
 * list holds names that are resolved at each use, so an entry that finds nothing still takes its
 * turn in the timing. Frame and frame count come from the current frame state, which therefore has
 * to be the right document's before a lookup. Outline calls go through currentProfile, which takes
 * the list position from currentIndex. The random mode reads that position from an order built on
 * demand from the seed, and dropped when the list grows or the seed or change counter is set.
 */
#include "objects/Profile.h"

#include "core/Random.h"
#include "objects/SceneObject.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <climits>
#include <cstring>

namespace {

ProfileFrameState processFrames;
// Never null, so the functions below use it unchecked. It does not own the state: a caller's state
// must outlive its time as the current one, or be replaced with null first.
ProfileFrameState* currentFrames = &processFrames;

// Indexed by ProfileCycle, whose values start at 1, hence the filler at 0. The words are written
// to scenes and matched on reading, so changing one breaks scenes that hold it.
const char* const kCycleWords[9] = {
    "",          "PLAY_ONCE",         "PLAY_THEN_HOLD",         "LOOP",        "PING_PONG",
    "RANDOMIZE", "REVERSE_PLAY_ONCE", "REVERSE_PLAY_THEN_HOLD", "REVERSE_LOOP"};

// Takes the place of a source entry that does not resolve to a ProfileI. Keeping an entry there
// preserves the list length, on which every cycle computation depends.
const char* const kDefaultProfileI = "defaultProfileI";

// The type tag is compared before the downcast because an item of another profile class would also
// pass AsProfile.
ProfileI* AsProfileI(SceneItem* item)
{
    Profile* p = AsProfile(item);
    return p && std::strcmp(p->typeTag(), "ProfileI") == 0 ? static_cast<ProfileI*>(p) : nullptr;
}

ProfileI* ResolveProfileI(const NameRef& ref)
{
    return ref.resolve() ? AsProfileI(static_cast<SceneItem*>(ref.object())) : nullptr;
}

}  // namespace

void SetCurrentProfileFrameState(ProfileFrameState* state)
{
    currentFrames = state ? state : &processFrames;
}

ProfileFrameState* CurrentProfileFrameState()
{
    return currentFrames;
}

void SetProfileFrame(int frame)
{
    // A frame outside 0 to count - 1 is ignored and the previous frame stays.
    if (frame >= 0 && frame < currentFrames->count)
        currentFrames->frame = frame;
}

int GetProfileMFrame()
{
    return currentFrames->frame;
}

void SetProfileMFrameCount(int count)
{
    currentFrames->count = count;
}

int GetProfileMFrameCount()
{
    return currentFrames->count;
}

// ---- Construction ---------------------------------------------------------------------

ProfileM::ProfileM(SceneX* owner, const char* name) : Profile(owner, name)
{
    registerProfileKeywords();
}

// Copies the names only, bound to the new owner's registry. No profile is copied, so the entries
// show something only where this scene has items of those names.
ProfileM::ProfileM(SceneX* owner, const char* name, ProfileM* source) : Profile(owner, name)
{
    registerProfileKeywords();
    copySettings(source);
    for (int i = 0; i < source->profileNames_.count(); ++i)
        profileNames_.append(NameRef(owner->nameRegistry(), source->profileNames_.item(i).name(), nullptr));
}

// The copy mode decides what becomes of each listed profile: 5 keeps the entry as it is, 2 always
// makes a new copy, and the others reuse an item of the same name when the scene has one. Of
// those, only mode 0 between two scenes also overwrites that item's contents.
ProfileM::ProfileM(SceneX* owner, ProfileM* source, int copyMode) : Profile(owner, source, copyMode)
{
    registerProfileKeywords();
    copySettings(source);
    Registry* names = owner->nameRegistry();
    bool sameScene = source->owner() == owner;
    for (int i = 0; i < source->profileNames_.count(); ++i) {
        const NameRef& entry = source->profileNames_.item(i);
        if (copyMode == 5) {
            profileNames_.append(entry);
            continue;
        }
        ProfileI* from = ResolveProfileI(entry);
        if (!from) {
            profileNames_.append(NameRef(names, kDefaultProfileI, nullptr));
            continue;
        }
        SceneItem* found = owner->findItem(from->name());
        if (copyMode == 2 || !found) {
            ProfileI* copy = new ProfileI(owner, from, copyMode);
            // The name is taken from the copy, not from the source, so the entry refers to the
            // copy whatever it ended up being called.
            profileNames_.append(NameRef(names, copy->name(), nullptr));
        } else if (copyMode != 0) {
            profileNames_.append(NameRef(names, found->name(), nullptr));
        } else if (sameScene) {
            profileNames_.append(entry);
        } else {
            // An item of that name that is not a ProfileI keeps its contents; the entry still
            // names it, and profileAt answers null for it.
            if (ProfileI* target = AsProfileI(found))
                *target = *from;
            profileNames_.append(NameRef(names, found->name(), nullptr));
        }
    }
}

ProfileM::~ProfileM()
{
}

void ProfileM::copySettings(ProfileM* source)
{
    showBeforeStart_ = source->showBeforeStart_;
    startFrame_ = source->startFrame_;
    changeCounter_ = source->changeCounter_;
    cycleOption_ = source->cycleOption_;
    randomSeed_ = source->randomSeed_;
    // With no last index, the next lookup that finds a profile counts as a switch and bumps its
    // stamp. The random order is not copied, since it can be rebuilt from the seed.
    lastIndex_ = -1;
    randomOrder_.clear();
}

void ProfileM::copyProfilesFrom(ProfileM* source)
{
    takeProfilesFrom(source, false, 0);
}

void ProfileM::mergeProfilesFrom(ProfileM* source)
{
    takeProfilesFrom(source, true, 1);
}

void ProfileM::takeProfilesFrom(ProfileM* source, bool merging, int copyMode)
{
    // The self check matters because the list is cleared before the source's list is read.
    if (!source || source == this)
        return;
    copySettings(source);
    profileNames_.clear();
    Registry* names = owner()->nameRegistry();
    for (int i = 0; i < source->profileNames_.count(); ++i) {
        ProfileI* from = ResolveProfileI(source->profileNames_.item(i));
        if (!from) {
            profileNames_.append(NameRef(names, kDefaultProfileI, nullptr));
            continue;
        }
        SceneItem* found = owner()->findItem(from->name());
        if (found) {
            // Within one scene the item found can be the source profile itself, which needs no
            // assignment. When merging, the existing item keeps its own values.
            ProfileI* target = merging ? nullptr : AsProfileI(found);
            if (target && target != from)
                *target = *from;
            profileNames_.append(NameRef(names, found->name(), nullptr));
        } else {
            ProfileI* copy = new ProfileI(owner(), from, copyMode);
            profileNames_.append(NameRef(names, copy->name(), nullptr));
        }
    }
}

Registry* ProfileM::keywordTable()
{
    // One table serves all ProfileM objects, although each constructor runs the registration.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ProfileM::registerProfileKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("profileName", handleProfileName);
    registerKeyword("startFrame", handleStartFrame);
    registerKeyword("showBeforeStart", handleShowBeforeStart);
    registerKeyword("changeCounter", handleInt<&ProfileM::setChangeCounter>);
    registerKeyword("cycleOption", handleCycleOption);
    registerKeyword("randomSeed", handleInt<&ProfileM::setRandomSeed>);
    registerKeyword("end", handleEnd);
}

// ---- List and settings ----------------------------------------------------------------

ProfileI* ProfileM::profileAt(int i)
{
    if (i < 0 || i >= profileNames_.count())
        return nullptr;
    return ResolveProfileI(profileNames_.item(i));
}

void ProfileM::appendProfile(SceneItem* item)
{
    if (!item)
        return;
    profileNames_.append(NameRef(owner()->nameRegistry(), item->name(), nullptr));
    // The random order holds list indexes drawn for the old length, so a new entry would never
    // come up in it.
    randomOrder_.clear();
}

void ProfileM::appendProfileName(const char* name)
{
    profileNames_.append(NameRef(owner()->nameRegistry(), name ? name : "", nullptr));
    randomOrder_.clear();
}

int ProfileM::setStartFrame(int frame)
{
    // The range is that of the current frame state, so the same frame can be accepted under one
    // document and refused with -1 under another.
    if (frame < 0 || frame >= GetProfileMFrameCount())
        return -1;
    startFrame_ = frame;
    return 0;
}

void ProfileM::setChangeCounter(int count)
{
    changeCounter_ = count;
    // The order repeats each pick changeCounter times, so a new counter makes the old layout
    // wrong.
    randomOrder_.clear();
    if (cycleOption_ == CycleRandomize)
        ensureRandomOrder(GetProfileMFrameCount() - 1);
}

void ProfileM::setRandomSeed(int seed)
{
    randomSeed_ = seed;
    randomOrder_.clear();
}

const char* ProfileM::cycleWord(int option)
{
    // A value outside 1 to 8 is written as LOOP, which is also what cycleFromWord answers for an
    // unknown word.
    return option >= 1 && option <= 8 ? kCycleWords[option] : kCycleWords[CycleLoop];
}

int ProfileM::cycleFromWord(const char* word)
{
    for (int i = 1; i <= 8; ++i)
        if (std::strcmp(word, kCycleWords[i]) == 0)
            return i;
    return CycleLoop;
}

// ---- The pick ---------------------------------------------------------------------------

void ProfileM::buildRandomOrder(int frames)
{
    randomOrder_.clear();
    int n = profileNames_.count();
    int counter = changeCounter_ < 1 ? 1 : changeCounter_;
    if (n <= 0 || frames <= 0)
        return;
    long long block = static_cast<long long>(n) * counter;
    // Which profiles the running block has shown already.
    qrqrArray<unsigned char> shown(n, 10);
    shown.setCount(n);
    // Restarts the generator from the seed. The largest seed is wrapped by hand because adding 1
    // to it would overflow a signed int.
    RandomFraction(randomSeed_ == INT_MAX ? INT_MIN : randomSeed_ + 1);
    for (long long blockStart = 0; blockStart < frames; blockStart += block) {
        for (int i = 0; i < n; ++i)
            shown.item(i) = 0;
        for (long long j = 0; j < block && randomOrder_.count() < frames; j += counter) {
            int pick = 0;
            for (long long attempt = 0;; ++attempt) {
                // Rounding to float can turn a fraction just below 1 into 1, which would give n;
                // the clamps keep the pick inside the list.
                pick = static_cast<int>(static_cast<float>(RandomFraction(0)) * static_cast<float>(n));
                if (pick >= n)
                    pick = n - 1;
                if (pick < 0)
                    pick = 0;
                if (!shown.item(pick))
                    break;
                // The limit grows with the list: for 3 profiles it is 64 * 3 + 1000 = 1192. The
                // search for a free profile need not test the last one, since a block makes n
                // picks and so one is still free here.
                if (attempt > 64LL * n + 1000) {
                    // A generator stuck on shown profiles: take the first one left.
                    for (pick = 0; pick < n - 1 && shown.item(pick); ++pick) {
                    }
                    break;
                }
            }
            shown.item(pick) = 1;
            for (int c = 0; c < counter && randomOrder_.count() < frames; ++c)
                randomOrder_.append(pick);
        }
    }
}

bool ProfileM::ensureRandomOrder(int frame)
{
    if (profileNames_.count() <= 0 || frame < 0)
        return false;
    if (frame < randomOrder_.count())
        return true;
    // Building for the whole frame count at once avoids a rebuild at each later frame. The sum
    // uses long long because frame + 1 could overflow an int.
    long long wanted = GetProfileMFrameCount();
    if (wanted < frame + 1LL)
        wanted = frame + 1LL;
    if (wanted > kMaxRandomFrames)
        wanted = kMaxRandomFrames;
    if (wanted > randomOrder_.count())
        buildRandomOrder(static_cast<int>(wanted));
    // True means only that an order exists; for a frame beyond the bound it may still be too
    // short, and randomIndexAt folds such frames back.
    return randomOrder_.count() > 0;
}

int ProfileM::randomIndexAt(int frame)
{
    if (frame < 0)
        return -1;
    if (!ensureRandomOrder(frame < kMaxRandomFrames ? frame : kMaxRandomFrames - 1))
        return -1;
    if (frame >= randomOrder_.count()) {
        // Past the longest order built: fold back by whole blocks.
        int n = profileNames_.count();
        long long block = static_cast<long long>(n) * (changeCounter_ < 1 ? 1 : changeCounter_);
        // Only whole blocks are repeated, so no profile is favoured by a cut one. With 3 profiles
        // and counter 2, an order of 100000 has 99996 usable frames, and frame 100003 reads entry
        // 7.
        long long usable = randomOrder_.count() - randomOrder_.count() % block;
        if (usable <= 0)
            return -1;
        frame = static_cast<int>(frame % usable);
    }
    return randomOrder_.item(frame);
}

// Turns the frame into a step, then the step into a cycle number and a place r within it. With
// start frame 10 and counter 3, frame 17 is step 2; a loop over 2 profiles then has cycle 1, r 0,
// and shows entry 0.
int ProfileM::currentIndex()
{
    int n = profileNames_.count();
    if (n <= 0)
        return -1;
    int frame = GetProfileMFrame();
    int index = -1;
    if (frame < startFrame_) {
        if (!showBeforeStart_)
            return -1;
        // Before the start the sequence shows what it will show at the start frame, so reaching
        // that frame causes no switch.
        if (cycleOption_ == CycleRandomize)
            index = randomIndexAt(startFrame_);
        else if (cycleOption_ >= CycleReversePlayOnce && cycleOption_ <= CycleReverseLoop)
            index = n - 1;
        else
            index = 0;
    } else {
        long long counter = changeCounter_ < 1 ? 1 : changeCounter_;
        long long step = (static_cast<long long>(frame) - startFrame_) / counter;
        // Ping-pong leaves out the repeated end profile, so a sweep is n - 1 steps: 4 profiles run
        // 0 1 2 3 2 1 0. With a single profile this is 0, and the test below prevents a division
        // by zero.
        long long c = cycleOption_ == CyclePingPong ? n - 1 : n;
        if (c < 1) {
            index = 0;
        } else {
            long long cycle = step / c;
            long long r = step % c;
            switch (cycleOption_) {
            case CyclePlayOnce: index = cycle == 0 ? static_cast<int>(r) : -1; break;
            case CyclePlayThenHold: index = cycle == 0 ? static_cast<int>(r) : n - 1; break;
            case CycleLoop: index = static_cast<int>(r); break;
            case CyclePingPong: index = static_cast<int>(cycle % 2 == 0 ? r : c - r); break;
            // Uses the frame rather than the step, because the order already repeats each pick for
            // counter frames. It is therefore laid out from frame 0, not from the start frame.
            case CycleRandomize: index = randomIndexAt(frame); break;
            // Counts down from the last entry: with 4 profiles, steps 0 to 3 give 3 2 1 0. After
            // that this mode shows nothing, while the holding one stays on entry 0.
            case CycleReversePlayOnce: index = cycle == 0 ? static_cast<int>(c - r - 1) : -1; break;
            case CycleReversePlayThenHold: index = cycle == 0 ? static_cast<int>(c - r - 1) : 0; break;
            case CycleReverseLoop: index = static_cast<int>(c - r - 1); break;
            default: index = -1; break;
            }
        }
    }
    return index >= 0 && index < n ? index : -1;
}

ProfileI* ProfileM::currentProfile()
{
    int index = currentIndex();
    ProfileI* item = index >= 0 ? profileAt(index) : nullptr;
    if (!item)
        index = -1;
    // Each profile counts its own stamps, so two of them can have the same value. The bump on a
    // switch lets holders of the old stamp notice the new outline.
    if (item && index != lastIndex_)
        item->invalidate();
    // An entry that does not resolve is stored as -1, so a profile that appears there later is
    // treated as a switch.
    lastIndex_ = index;
    return item;
}

// ---- Forwarded profile operations -----------------------------------------------------------

int ProfileM::stamp()
{
    // Looking up the profile may itself bump its stamp, so the value returned already includes a
    // switch made by this call.
    ProfileI* p = currentProfile();
    return p ? p->stamp() : 0;
}

int ProfileM::invalidate()
{
    ProfileI* p = currentProfile();
    return p ? p->invalidate() : 0;
}

InputProfile2* ProfileM::curves()
{
    ProfileI* p = currentProfile();
    return p ? p->curves() : nullptr;
}

Path2* ProfileM::geometry(double flatness, double creaseAngle, int* stampOut)
{
    ProfileI* p = currentProfile();
    return p ? p->geometry(flatness, creaseAngle, stampOut) : nullptr;
}

Box2 ProfileM::bounds()
{
    ProfileI* p = currentProfile();
    if (p)
        return p->bounds();
    // With nothing to show, the answer is a fresh box extended to the origin.
    Box2 box;
    box.extendXY(0.0, 0.0);
    return box;
}

void ProfileM::markUsed()
{
    setMarked(true);
    // Marks all listed profiles that resolve, not just the current one, since other frames need
    // them too.
    for (int i = 0; i < profileNames_.count(); ++i)
        if (ProfileI* p = ResolveProfileI(profileNames_.item(i)))
            p->markUsed();
}

const char* ProfileM::currentFileName()
{
    ProfileI* p = currentProfile();
    return p ? p->fileName() : "";
}

void ProfileM::setCurrentFileName(const char* path)
{
    if (ProfileI* p = currentProfile())
        p->setFileName(path);
}

// ---- Keyword lines ---------------------------------------------------------------------

int ProfileM::write(SceneStream* stream)
{
    SceneItem::write(stream);
    stream->formatLine("startFrame %d\n", startFrame_);
    stream->writeLine();
    stream->formatLine("changeCounter %d\n", changeCounter_);
    stream->writeLine();
    stream->formatLine("cycleOption \"%s\"\n", cycleWord(cycleOption_));
    stream->writeLine();
    stream->formatLine("randomSeed %d\n", randomSeed_);
    stream->writeLine();
    stream->formatLine("showBeforeStart %d\n", showBeforeStart_);
    stream->writeLine();
    // The names go last and in list order, because reading appends them one by one and their
    // position is the index the cycle modes use.
    for (int i = 0; i < profileNames_.count(); ++i)
        writeQuotedLine(stream, "profileName", profileNames_.item(i).name());
    return 0;
}

int ProfileM::handleProfileName(SceneStream* stream, SceneRecord* record)
{
    char name[257];
    // A value that cannot be read leaves the sequence unchanged and still answers 0, as in the
    // other value handlers below.
    if (stream->readToken(name, sizeof name) != 0)
        return 0;
    static_cast<ProfileM*>(record)->appendProfileName(name);
    return 0;
}

int ProfileM::handleStartFrame(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return 0;
    // setStartFrame refuses a frame at or past the frame count, so the count is set first: a start
    // frame of 40 sets it to 41. A negative value is still refused and the start frame stays.
    SetProfileMFrameCount(v < INT_MAX ? v + 1 : INT_MAX);
    static_cast<ProfileM*>(record)->setStartFrame(v);
    return 0;
}

int ProfileM::handleShowBeforeStart(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return 0;
    static_cast<ProfileM*>(record)->showBeforeStart_ = v;
    return 0;
}

// The setter is a template argument, so each use becomes a plain function with the handler
// signature, and the values pass through the setters that drop the random order.
template <void (ProfileM::*Set)(int)>
int ProfileM::handleInt(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return 0;
    (static_cast<ProfileM*>(record)->*Set)(v);
    return 0;
}

int ProfileM::handleCycleOption(SceneStream* stream, SceneRecord* record)
{
    char word[257];
    if (stream->readToken(word, sizeof word) != 0)
        return 0;
    static_cast<ProfileM*>(record)->setCycleOption(cycleFromWord(word));
    return 0;
}

int ProfileM::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    // The closing line must carry this class's tag; on a mismatch the command stack is left as it
    // is and -1 is answered.
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ProfileM") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
