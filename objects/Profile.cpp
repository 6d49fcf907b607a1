/*
 * Holds the profiles that styles refer to by name, tells the concrete classes apart by type tag,
 * and copies or assigns between them. ProfileI and ProfileL share a cache: curves_ is the master,
 * geometry() turns it into paths, and the stamps stamp_ and builtStamp_ differ while those paths
 * are out of date. Setters and assignments move stamp_, so the next geometry() call emits again.
 * Scene files are read through static keyword handlers that cast the record to their class.
 * ProfileL fetches its curves from a library profile, so the library hook has to be set before
 * load() runs.
 */
#include "objects/Profile.h"

#include "core/qrString.h"
#include "objects/SceneObject.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cmath>
#include <cstring>

namespace {

// Half the absolute shoelace sum of a path's points.
double PathArea(const Path2& path, const PathSegment& s)
{
    int n = s.pointIndices.count();
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        int a = s.pointIndices.item(k);
        // The modulo joins the last point to the first, so an open path is measured as if closed.
        int b = s.pointIndices.item((k + 1) % n);
        // An index outside the point list drops only the edges that touch it.
        if (a < 0 || a >= path.points.count() || b < 0 || b >= path.points.count())
            continue;
        const Vector2& p = path.points.item(a);
        const Vector2& q = path.points.item(b);
        sum += p.x * q.y - p.y * q.x;
    }
    // The sign of the sum depends on the direction of the path. A unit square gives 2 or -2, and
    // an area of 1 either way.
    return 0.5 * std::fabs(sum);
}

// One hook for the whole process, shared by all scenes; null until one is set.
LibraryProfileFunc gLibraryHook = nullptr;

}  // namespace

// ---- Profile --------------------------------------------------------------------------

Profile::Profile(SceneX* owner, const char* name) : SceneItem(owner, kItemProfile, name)
{
}

Profile::Profile(SceneX* owner, Profile* source, int copyMode) : SceneItem(owner, kItemProfile, source, copyMode)
{
}

// The tag check is what makes the downcasts in CopyProfileInto() and AssignProfile() valid. A new
// profile class needs its tag here, a branch in both of those functions and an entry in
// RegisterProfileClasses().
Profile* AsProfile(SceneItem* item)
{
    if (!item || item->itemKind() != kItemProfile)
        return nullptr;
    const char* tag = item->typeTag();
    if (std::strcmp(tag, "ProfileI") != 0 && std::strcmp(tag, "ProfileL") != 0 &&
        std::strcmp(tag, "ProfileM") != 0 && std::strcmp(tag, "ProfileT") != 0)
        return nullptr;
    return static_cast<Profile*>(item);
}

Profile* ResolveProfile(const NameRef& ref)
{
    if (!ref.resolve())
        return nullptr;
    return AsProfile(static_cast<SceneItem*>(ref.object()));
}

// The source must be non-null and carry one of the tags AsProfile() accepts, because anything not
// matched by the first three tests is cast to ProfileT.
Profile* CopyProfileInto(SceneX* scene, Profile* source, int copyMode)
{
    const char* tag = source->typeTag();
    if (std::strcmp(tag, "ProfileI") == 0)
        return new ProfileI(scene, static_cast<ProfileI*>(source), copyMode);
    if (std::strcmp(tag, "ProfileM") == 0)
        return new ProfileM(scene, static_cast<ProfileM*>(source), copyMode);
    if (std::strcmp(tag, "ProfileL") == 0)
        return new ProfileL(scene, static_cast<ProfileL*>(source), copyMode);
    return new ProfileT(scene, static_cast<ProfileT*>(source), copyMode);
}

// Copies contents only between profiles of the same class and returns false, with the target
// untouched, when the tags differ or a pointer is null. A profile assigned to itself counts as
// success, with nothing copied.
bool AssignProfile(Profile* target, Profile* source)
{
    if (!target || !source || target == source)
        return target == source && target;
    const char* tag = source->typeTag();
    if (std::strcmp(tag, target->typeTag()) != 0)
        return false;
    if (std::strcmp(tag, "ProfileI") == 0)
        *static_cast<ProfileI*>(target) = *static_cast<ProfileI*>(source);
    else if (std::strcmp(tag, "ProfileL") == 0)
        *static_cast<ProfileL*>(target) = *static_cast<ProfileL*>(source);
    else if (std::strcmp(tag, "ProfileT") == 0)
        *static_cast<ProfileT*>(target) = *static_cast<ProfileT*>(source);
    else
        static_cast<ProfileM*>(target)->copyProfilesFrom(static_cast<ProfileM*>(source));
    return true;
}

void SetLibraryProfileHook(LibraryProfileFunc hook)
{
    gLibraryHook = hook;
}

bool LibraryProfileHookInstalled()
{
    return gLibraryHook != nullptr;
}

// The index is handed to the hook unchecked. Without a hook the answer is null, which
// ProfileL::load() reports as a failure.
Profile* DefaultsLibraryProfile(int index)
{
    return gLibraryHook ? gLibraryHook(index) : nullptr;
}

int RegisterProfileClasses()
{
    // The results are combined with a bitwise or, so a failure in one class does not stop the
    // others from being registered, and a nonzero result from one of them shows in the total.
    int r = RegisterSceneItemClassOf<ProfileI>("ProfileI");
    r |= RegisterSceneItemClassOf<ProfileL>("ProfileL");
    r |= RegisterSceneItemClassOf<ProfileM>("ProfileM");
    r |= RegisterSceneItemClassOf<ProfileT>("ProfileT");
    return r;
}

// ---- CachedProfile ----------------------------------------------------------------------

CachedProfile::CachedProfile(SceneX* owner, const char* name, double flatness)
    : Profile(owner, name), flatness_(flatness)
{
}

// The flatness of 0.0 is only a placeholder; copyCacheFrom() puts the source's value in its place.
CachedProfile::CachedProfile(SceneX* owner, const char* name, CachedProfile* source)
    : Profile(owner, name), flatness_(0.0)
{
    copyCacheFrom(*source);
}

CachedProfile::CachedProfile(SceneX* owner, CachedProfile* source, int copyMode)
    : Profile(owner, source, copyMode), flatness_(0.0)
{
    copyCacheFrom(*source);
}

// For new items. The paths are copied too, so bounds() has points at once, but stamps of 1 and 0
// differ and make the first geometry() call emit them afresh from the curves.
void CachedProfile::copyCacheFrom(const CachedProfile& source)
{
    curves_ = source.curves_;
    geometry_.clear();
    geometry_.points = source.geometry_.points;
    geometry_.normals = source.geometry_.normals;
    geometry_.uvs = source.geometry_.uvs;
    geometry_.segments = source.geometry_.segments;
    flatness_ = source.flatness_;
    builtStamp_ = 0;
    stamp_ = 1;
}

int CachedProfile::invalidate()
{
    BumpChangeCount(stamp_);
    return stamp_;
}

// For items already in use. Unlike copyCacheFrom(), it moves the present stamp on instead of
// restarting it at 1, so a holder that remembered the old stamp can see that the contents changed.
void CachedProfile::assignCacheFrom(const CachedProfile& source)
{
    curves_ = source.curves_;
    geometry_.clear();
    geometry_.points = source.geometry_.points;
    geometry_.normals = source.geometry_.normals;
    geometry_.uvs = source.geometry_.uvs;
    geometry_.segments = source.geometry_.segments;
    flatness_ = source.flatness_;
    builtStamp_ = 0;
    BumpChangeCount(stamp_);
}

// Returns the cached paths, emitting them again first if the stamps differ or another flatness is
// asked for. The result points into this profile: the caller does not own it, and a later rebuild
// overwrites it. When null is returned, stampOut is not written.
Path2* CachedProfile::geometry(double flatness, double creaseAngle, int* stampOut)
{
    if (stamp_ != builtStamp_ || flatness != flatness_) {
        flatness_ = flatness;
        geometry_.clear();
        int result = curves_.emitPaths(flatness, creaseAngle, geometry_);
        if (result == 0) {
            bool areaTest = dropsSmallPaths();
            // The index moves on only past a path that stays, since removing one shifts the next
            // into its place.
            for (int i = 0; i < geometry_.segments.count();) {
                // A square of 0.03 by 0.03 has an area of 0.0009 and is dropped; one of 0.04 by
                // 0.04 has 0.0016 and stays.
                if (areaTest && PathArea(geometry_, geometry_.segments.item(i)) < 0.001) {
                    geometry_.segments.removeRange(i, 1, false);
                    continue;
                }
                geometry_.computeSegmentLength(i);
                ++i;
            }
            // The stamp moves before it is recorded. In the opposite order the two would differ
            // again and every call would rebuild. Moving it also tells holders of an older stamp
            // that a change of flatness replaced the paths.
            BumpChangeCount(stamp_);
            builtStamp_ = stamp_;
            if (areaTest && geometry_.segments.count() == 0)
                result = -1;
        }
        if (result != 0)
            return nullptr;
    }
    if (stampOut)
        *stampOut = stamp_;
    return &geometry_;
}

// Measures the paths as they stand and does not build them, so call geometry() first for current
// bounds. Going through the segments' indices leaves out points that belong only to dropped paths.
// With no usable index the box stays as constructed.
Box2 CachedProfile::bounds()
{
    Box2 box;
    for (int s = 0; s < geometry_.segments.count(); ++s) {
        const PathSegment& seg = geometry_.segments.item(s);
        for (int k = 0; k < seg.pointIndices.count(); ++k) {
            int i = seg.pointIndices.item(k);
            if (i >= 0 && i < geometry_.points.count())
                box.extend(geometry_.points.item(i));
        }
    }
    return box;
}

// ---- ProfileI ---------------------------------------------------------------------------

ProfileI::ProfileI(SceneX* owner, const char* name) : CachedProfile(owner, name, 1.5)
{
    layer_[0] = '\0';
    registerProfileKeywords();
}

ProfileI::ProfileI(SceneX* owner, const char* name, ProfileI* source) : CachedProfile(owner, name, source)
{
    file_ = source->file_;
    paintMode_ = source->paintMode_;
    CopyTextBounded(layer_, source->layer_, sizeof layer_);
    registerProfileKeywords();
}

ProfileI::ProfileI(SceneX* owner, ProfileI* source, int copyMode) : CachedProfile(owner, source, copyMode)
{
    file_ = source->file_;
    paintMode_ = source->paintMode_;
    CopyTextBounded(layer_, source->layer_, sizeof layer_);
    registerProfileKeywords();
}

ProfileI::~ProfileI()
{
}

// Takes over contents only. The name and owner stay, which lets copyProfileRef() go on referring
// to the target by its name.
ProfileI& ProfileI::operator=(const ProfileI& source)
{
    // Needed because assignCacheFrom() clears the paths before it reads them from the source.
    if (this == &source)
        return *this;
    file_ = source.file_;
    CopyTextBounded(layer_, source.layer_, sizeof layer_);
    paintMode_ = source.paintMode_;
    assignCacheFrom(source);
    return *this;
}

Registry* ProfileI::keywordTable()
{
    // One table for the class, made on the first call and shared by its instances.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ProfileI::registerProfileKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("filename", handleFilename);
    registerKeyword("layer", handleLayer);
    registerKeyword("begin", handleBegin);
    registerKeyword("end", handleEnd);
    registerKeyword("load", handleLoad);
}

void ProfileI::setFileName(const char* path)
{
    // A null path is stored as an empty one.
    file_.set(path ? path : "");
    BumpChangeCount(stamp_);
}

void ProfileI::setLayer(const char* name)
{
    CopyTextBounded(layer_, name, sizeof layer_);
    BumpChangeCount(stamp_);
}

void ProfileI::setPaintMode(int mode)
{
    // Other values are ignored and the present mode stays.
    if (mode == kPaintStroke || mode == kPaintFill || mode == kPaintFillAndStroke)
        paintMode_ = mode;
}

int ProfileI::write(SceneStream* stream)
{
    SceneItem::write(stream);
    char path[261];
    file_.tail(path, 260);
    writeQuotedLine(stream, "filename", path);
    writeQuotedLine(stream, "layer", layer_);
    // The curves follow as a block of their own, which handleBegin() passes to curves_ on reading.
    curves_.writeBlock(stream);
    return 0;
}

int ProfileI::handleFilename(SceneStream* stream, SceneRecord* record)
{
    ProfileI* self = static_cast<ProfileI*>(record);
    char path[261];
    // The token is read into a local buffer first, so a failed read leaves the file name and stamp
    // as they were.
    if (stream->readToken(path, sizeof path) != 0)
        return -1;
    self->file_.setStrippingRef(path);
    BumpChangeCount(self->stamp_);
    return 0;
}

int ProfileI::handleLayer(SceneStream* stream, SceneRecord* record)
{
    ProfileI* self = static_cast<ProfileI*>(record);
    char name[257];
    if (stream->readToken(name, sizeof name) != 0)
        return -1;
    self->setLayer(name);
    return 0;
}

// Accepts only a block with the tag of the curves, then puts curves_ on the command stack so that
// it receives the keywords that follow.
int ProfileI::handleBegin(SceneStream* stream, SceneRecord* record)
{
    ProfileI* self = static_cast<ProfileI*>(record);
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, self->curves_.typeTag()) != 0)
        return -1;
    if (stream->commandStackFull())
        return -1;
    return stream->pushCommandStack(&self->curves_);
}

// Pops the stack only when the tag names this class; a mismatched end leaves this profile in place
// and reports -1.
int ProfileI::handleEnd(SceneStream* stream, SceneRecord* record)
{
    (void)record;
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ProfileI") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

int ProfileI::handleLoad(SceneStream*, SceneRecord* record)
{
    ProfileI* self = static_cast<ProfileI*>(record);
    if (!self->file_.isEmpty() && self->layer_[0])
        BumpChangeCount(self->stamp_);
    return -1;
}

// ---- ProfileL ---------------------------------------------------------------------------

ProfileL::ProfileL(SceneX* owner, const char* name) : CachedProfile(owner, name, 0.0)
{
    registerProfileKeywords();
}

ProfileL::ProfileL(SceneX* owner, const char* name, ProfileL* source) : CachedProfile(owner, name, source)
{
    libIdx_ = source->libIdx_;
    registerProfileKeywords();
}

ProfileL::ProfileL(SceneX* owner, ProfileL* source, int copyMode) : CachedProfile(owner, source, copyMode)
{
    libIdx_ = source->libIdx_;
    registerProfileKeywords();
}

ProfileL::~ProfileL()
{
}

// As with ProfileI, the name and owner stay, and the self-check keeps the paths from being cleared
// before they are copied.
ProfileL& ProfileL::operator=(const ProfileL& source)
{
    if (this == &source)
        return *this;
    libIdx_ = source.libIdx_;
    assignCacheFrom(source);
    return *this;
}

Registry* ProfileL::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ProfileL::registerProfileKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("libIdx", handleLibIdx);
    registerKeyword("load", handleLoad);
    registerKeyword("end", handleEnd);
}

// Only records the index and marks the paths out of date; the curves stay the old ones until
// load() runs.
void ProfileL::setLibIdx(int index)
{
    libIdx_ = index;
    BumpChangeCount(stamp_);
}

// Copies the curves of the library profile at libIdx_. Returns -1 and keeps the present curves
// when there is no hook, no profile at that index, no curves in it, or the library profile is this
// one.
int ProfileL::load()
{
    Profile* lib = DefaultsLibraryProfile(libIdx_);
    InputProfile2* from = lib && lib != this ? lib->curves() : nullptr;
    if (!from)
        return -1;
    if (from != &curves_)
        curves_ = *from;
    return 0;
}

int ProfileL::write(SceneStream* stream)
{
    SceneItem::write(stream);
    // The index has to come before the load line, since handlers run in file order and load() uses
    // the index already set. The curves themselves are not written, so reading them back depends
    // on the library.
    stream->formatLine("libIdx %d\n", libIdx_);
    stream->writeLine();
    stream->formatLine("load\n");
    stream->writeLine();
    return 0;
}

int ProfileL::handleLibIdx(SceneStream* stream, SceneRecord* record)
{
    int index = 0;
    if (stream->readInt(&index) != 0)
        return -1;
    static_cast<ProfileL*>(record)->setLibIdx(index);
    return 0;
}

int ProfileL::handleLoad(SceneStream*, SceneRecord* record)
{
    return static_cast<ProfileL*>(record)->load();
}

int ProfileL::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ProfileL") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
