/*
 * Holds what turns an outline into a solid: which bevel profiles and materials to use, the numeric
 * settings, and the reading, writing and comparing of all that. Profiles and materials are kept as
 * names and looked up at each use, so a reference that does not resolve gives null or a default.
 * Setters store a value and bump the cap counter, the bevel counter or both, which tells users of
 * the style what to rebuild. The hole side can follow the perimeter in profile, intervals and X
 * scale through three switches; while one is on, the matching hole setter does nothing. Keyword
 * handlers feed lines into the same setters, so write() must put out the switches before the
 * values they govern.
 */
#include "objects/ObjectXStyle.h"

#include "core/qrString.h"
#include "materials/MaterialX.h"
#include "objects/Profile.h"
#include "objects/SceneObject.h"
#include "scene/SceneItemClasses.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cstring>

namespace {

// Stands in for a profile name when none is given, both at construction and when a profile setter
// receives null.
const char* const kUnnamed = "unnamed";
// Fills every new material slot and replaces a name that does not lead to a listed material.
const char* const kDefaultMaterial = "defaultMtl";

}  // namespace

MaterialX* AsListedMaterial(SceneItem* item)
{
    // The cast below is unchecked, so both the kind and the tag must match first. strcmp compares
    // the text, so a class with another tag gives null even if its kind is the same.
    if (!item || item->itemKind() != kItemMaterial || std::strcmp(item->typeTag(), "MaterialX") != 0)
        return nullptr;
    return static_cast<MaterialX*>(item);
}

MaterialX* ResolveListedMaterial(const NameRef& ref)
{
    // object() is read only after resolve() has succeeded, and the result still passes the kind
    // and tag test, since a name may belong to an item that is no material.
    return ref.resolve() ? AsListedMaterial(static_cast<SceneItem*>(ref.object())) : nullptr;
}

ObjectXStyle* AsObjectXStyle(SceneItem* item)
{
    if (!item || item->itemKind() != kItemObjectStyle || std::strcmp(item->typeTag(), "ObjectXStyle") != 0)
        return nullptr;
    return static_cast<ObjectXStyle*>(item);
}

int RegisterObjectXStyleClass()
{
    // This text must stay equal to typeTag(), to the tag tested in AsObjectXStyle and to the one
    // handleEnd expects.
    return RegisterSceneItemClassOf<ObjectXStyle>("ObjectXStyle");
}

// ---- Construction ---------------------------------------------------------------------

ObjectXStyle::ObjectXStyle(SceneX* owner, const char* name, int parts)
    : SceneItem(owner, kItemObjectStyle, name),
      perim_(owner->nameRegistry(), kUnnamed, nullptr),
      hole_(owner->nameRegistry(), kUnnamed, nullptr)
{
    initialise(parts);
}

// References are made by name in this style's scene: within one scene they
// are the source's entries, and a copied scene does not lean on its source.
ObjectXStyle::ObjectXStyle(SceneX* owner, const char* name, ObjectXStyle* source)
    : SceneItem(owner, kItemObjectStyle, name),
      perim_(owner->nameRegistry(), source->perim_.name(), nullptr),
      hole_(owner->nameRegistry(), source->hole_.name(), nullptr)
{
    // initialise() is not used here: it would fill the slots with default materials, while this
    // constructor takes the values and slot names from the source. The source must not be null.
    RegisterKeywordsOnce(this, &ObjectXStyle::registerStyleKeywords);
    copyValuesFrom(*source);
    // Side 0 is the front list and side 1 the back list; the other two-sided loops here use the
    // same order.
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& from = side == 0 ? source->frontMaterials_ : source->backMaterials_;
        qrqrArray<NameRef>& to = side == 0 ? frontMaterials_ : backMaterials_;
        to.clear();
        for (int i = 0; i < from.count(); ++i)
            to.append(NameRef(owner->nameRegistry(), from.item(i).name(), nullptr));
    }
}

ObjectXStyle::~ObjectXStyle()
{
}

void ObjectXStyle::initialise(int parts)
{
    // Profile names are not touched here; the constructor has already set them.
    RegisterKeywordsOnce(this, &ObjectXStyle::registerStyleKeywords);
    parts_ = parts;
    perimProperties_.reset();
    holeProperties_.reset();
    resetMaterials();
}

Registry* ObjectXStyle::keywordTable()
{
    // One table serves all styles, created on the first call. This works because the handlers are
    // static and get the style to change as their record argument.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ObjectXStyle::registerStyleKeywords()
{
    // The base class adds its own keywords to those of the style, so lines common to scene items
    // are understood too.
    SceneItem::registerKeywords();
    registerKeyword("perim", handlePerim);
    registerKeyword("hole", handleHole);
    registerKeyword("frontPart", handleFrontPart);
    registerKeyword("backPart", handleBackPart);
    registerKeyword("perimPart", handlePerimPart);
    registerKeyword("holePart", handleHolePart);
    // Each template instance binds one setter at compile time, so a new plain value needs only a
    // setter, a line here and a matching line in write().
    registerKeyword("perimXScale", handleDouble<&ObjectXStyle::setPerimXScale>);
    registerKeyword("holeXScale", handleDouble<&ObjectXStyle::setHoleXScale>);
    registerKeyword("frontFaceOffset", handleDouble<&ObjectXStyle::setFrontFaceOffset>);
    registerKeyword("spikeAngle", handleDouble<&ObjectXStyle::setSpikeAngle>);
    registerKeyword("pullBackDistance", handleDouble<&ObjectXStyle::setPullBackDistance>);
    registerKeyword("depth", handleDouble<&ObjectXStyle::setDepth>);
    registerKeyword("frontMtlidx", handleInt<&ObjectXStyle::setFrontMtlIdx>);
    registerKeyword("backMtlidx", handleInt<&ObjectXStyle::setBackMtlIdx>);
    registerKeyword("mitreMethod", handleMitreMethod);
    registerKeyword("material", handleMaterial);
    registerKeyword("backMaterial", handleBackMaterial);
    registerKeyword("trackProfile", handleSwitch<&ObjectXStyle::setTrackProfile>);
    registerKeyword("trackProperties", handleSwitch<&ObjectXStyle::setTrackProperties>);
    registerKeyword("trackXScale", handleSwitch<&ObjectXStyle::setTrackXScale>);
    registerKeyword("begin", handleBegin);
    registerKeyword("end", handleEnd);
}

void ObjectXStyle::copyValuesFrom(const ObjectXStyle& source)
{
    parts_ = source.parts_;
    mitreMethod_ = source.mitreMethod_;
    spikeAngle_ = source.spikeAngle_;
    pullBackDistance_ = source.pullBackDistance_;
    frontFaceOffset_ = source.frontFaceOffset_;
    perimXScale_ = source.perimXScale_;
    holeXScale_ = source.holeXScale_;
    depth_ = source.depth_;
    trackProfile_ = source.trackProfile_;
    trackProperties_ = source.trackProperties_;
    trackXScale_ = source.trackXScale_;
    frontMtlidx_ = source.frontMtlidx_;
    backMtlidx_ = source.backMtlidx_;
    perimProperties_ = source.perimProperties_;
    holeProperties_ = source.holeProperties_;
    // The counters and seen stamps describe one style's own history and are not copied. With the
    // seen stamps at 0, the copy treats a resolved profile with a nonzero stamp as changed on
    // first use.
    capChangeCount_ = 1;
    bevelChangeCount_ = 1;
    seenPerimStamp_ = 0;
    seenHoleStamp_ = 0;
}

int ObjectXStyle::bump(int& counter)
{
    // Callers get the counter's value after the bump.
    BumpChangeCount(counter);
    return counter;
}

void ObjectXStyle::markUsed()
{
    setMarked(true);
    if (Profile* p = ResolveProfile(perim_))
        p->markUsed();
    // Resolves hole_ itself and not holeProfile(), so the stored hole reference is marked even
    // while the hole follows the perimeter.
    if (Profile* p = ResolveProfile(hole_))
        p->markUsed();
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& list = side == 0 ? frontMaterials_ : backMaterials_;
        for (int i = 0; i < list.count() && i < 6; ++i)
            if (MaterialX* m = ResolveListedMaterial(list.item(i)))
                m->markUsed();
    }
}

// ---- References and geometry ------------------------------------------------------------

Profile* ObjectXStyle::perimProfile()
{
    return ResolveProfile(perim_);
}

Profile* ObjectXStyle::holeProfile()
{
    // While tracking, perim_ decides and hole_ is not consulted. Code that needs the profile in
    // effect should call this instead of resolving hole_.
    return trackProfile_ ? perimProfile() : ResolveProfile(hole_);
}

int ObjectXStyle::perimStamp()
{
    Profile* p = perimProfile();
    return p ? p->stamp() : 0;
}

int ObjectXStyle::holeStamp()
{
    Profile* p = holeProfile();
    return p ? p->stamp() : 0;
}

int ObjectXStyle::setPerimProfile(const char* name)
{
    // The name is not checked here: a profile that does not exist yet can be named, and the lookup
    // happens at each use.
    perim_ = NameRef(owner()->nameRegistry(), name ? name : kUnnamed, nullptr);
    // The seen stamp belonged to the previous profile. Without this, a new profile that happened
    // to have the same stamp would pass as unchanged.
    seenPerimStamp_ = 0;
    if (parts_ & StylePerimPart)
        bumpBevel();
    // Keeps hole_ equal to perim_ while tracking. If both parts are on, one call bumps the bevel
    // counter twice, so users should test the counter for a difference and not for a step of one.
    if (trackProfile_) {
        hole_ = perim_;
        seenHoleStamp_ = 0;
        if (parts_ & StyleHolePart)
            bumpBevel();
    }
    return 0;
}

int ObjectXStyle::setHoleProfile(const char* name)
{
    // Ignored while tracking, yet reported as success, so a hole line read in that state does not
    // count as an error.
    if (trackProfile_)
        return 0;
    hole_ = NameRef(owner()->nameRegistry(), name ? name : kUnnamed, nullptr);
    seenHoleStamp_ = 0;
    if (parts_ & StyleHolePart)
        bumpBevel();
    return 0;
}

Path2* ObjectXStyle::perimGeometry(double flatness, double creaseAngle)
{
    Profile* p = perimProfile();
    if (!p)
        return nullptr;
    // The test must come before geometry(), which is handed the seen stamp by address and may
    // change it.
    if (p->stamp() != seenPerimStamp_)
        bumpBevel();
    return p->geometry(flatness, creaseAngle, &seenPerimStamp_);
}

Path2* ObjectXStyle::holeGeometry(double flatness, double creaseAngle)
{
    // A tracked hole uses the perimeter's outline and its seen stamp; seenHoleStamp_ plays no part
    // then.
    if (trackProfile_)
        return perimGeometry(flatness, creaseAngle);
    Profile* p = holeProfile();
    if (!p)
        return nullptr;
    if (p->stamp() != seenHoleStamp_)
        bumpBevel();
    return p->geometry(flatness, creaseAngle, &seenHoleStamp_);
}

// Brings both outlines up to date without returning them, and bumps each counter at most once
// however many profiles changed. For example, with a perimeter stamp of 5 against a seen 3, and a
// separate hole at 7 against 7, only the perimeter is asked for geometry, then both counters are
// bumped once.
void ObjectXStyle::refreshGeometry(double flatness, double creaseAngle)
{
    bool asked = false;
    Profile* p = perimProfile();
    if (p && p->stamp() != seenPerimStamp_) {
        p->geometry(flatness, creaseAngle, &seenPerimStamp_);
        asked = true;
    }
    if (!trackProfile_) {
        Profile* h = holeProfile();
        if (h && h->stamp() != seenHoleStamp_) {
            h->geometry(flatness, creaseAngle, &seenHoleStamp_);
            asked = true;
        }
    }
    if (asked) {
        bumpCap();
        bumpBevel();
    }
}

// ---- Setters ------------------------------------------------------------------------------

ProfileIntervals* ObjectXStyle::holeIntervals(int loop)
{
    // While tracking, the perimeter's record is returned, so a change made through this pointer
    // alters the perimeter as well.
    return trackProperties_ ? perimProperties_.find(loop) : holeProperties_.find(loop);
}

void ObjectXStyle::setPart(bool on, int flag)
{
    // flag may combine several bits. Clearing StylePerimPart from 0xf gives 0xf & ~0x4 = 0xb. Both
    // counters are bumped even when the bit already had the wanted value.
    if (on)
        parts_ |= flag;
    else
        parts_ &= ~flag;
    bumpCap();
    bumpBevel();
}

void ObjectXStyle::setMitreMethod(int method)
{
    if (method == mitreMethod_)
        return;
    mitreMethod_ = method;
    // With the perimeter part off the method is stored without a bump; switching the part on later
    // bumps both counters through setPart().
    if (parts_ & StylePerimPart) {
        bumpCap();
        bumpBevel();
    }
}

void ObjectXStyle::setFrontFaceOffset(double v)
{
    frontFaceOffset_ = v;
    bumpCap();
    bumpBevel();
}

void ObjectXStyle::setSpikeAngle(double v)
{
    spikeAngle_ = v;
    bumpCap();
    bumpBevel();
}

void ObjectXStyle::setPullBackDistance(double v)
{
    pullBackDistance_ = v;
    bumpCap();
    bumpBevel();
}

void ObjectXStyle::setPerimXScale(double v)
{
    perimXScale_ = v;
    if (parts_ & StylePerimPart)
        bumpBevel();
    if (trackXScale_) {
        // The hole scale is stored even if the hole part is off, so it is right when that part is
        // switched on.
        holeXScale_ = v;
        if (parts_ & StyleHolePart)
            bumpBevel();
    }
}

void ObjectXStyle::setHoleXScale(double v)
{
    if (trackXScale_)
        return;
    holeXScale_ = v;
    if (parts_ & StyleHolePart)
        bumpBevel();
}

void ObjectXStyle::setDepth(double v)
{
    depth_ = v;
    // Every part depends on the depth: the front cap lies at depth / 2.
    if (parts_ & StyleAllParts)
        bumpCap();
}

void ObjectXStyle::setFrontMtlIdx(int i)
{
    // The index is stored unchecked; material() returns null for one outside the list.
    frontMtlidx_ = i;
    if (parts_ & StyleFrontPart)
        bumpCap();
}

void ObjectXStyle::setBackMtlIdx(int i)
{
    backMtlidx_ = i;
    if (parts_ & StyleBackPart)
        bumpCap();
}

void ObjectXStyle::setTrackProfile(bool on)
{
    trackProfile_ = on ? 1 : 0;
    // The copy is made in both directions: switching off starts the separate hole from the
    // perimeter's profile. Calling this with false again therefore replaces a hole profile set in
    // the meantime.
    hole_ = perim_;
    // Intervals are kept per loop of a profile, and a separate hole profile may have other loops
    // than the perimeter, so shared intervals end together with the shared profile. They can be
    // switched on again afterwards.
    if (!on && trackProperties_)
        setTrackProperties(false);
    bumpBevel();
}

void ObjectXStyle::setTrackProperties(bool on)
{
    trackProperties_ = on ? 1 : 0;
    // As with the profile, the hole starts from a copy of the perimeter's intervals, and a
    // repeated call with false overwrites the hole's own.
    holeProperties_ = perimProperties_;
    bumpBevel();
}

void ObjectXStyle::setTrackXScale(bool on)
{
    trackXScale_ = on ? 1 : 0;
    holeXScale_ = perimXScale_;
    bumpBevel();
}

int ObjectXStyle::loopCount(Profile* profile)
{
    // A missing profile and one without curves both count as 0 loops.
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    return curves ? curves->loops.count() : 0;
}

namespace {

int SetIntervals(ProfileProperty& property, int loop, int loops, const qrqrArray<MaterialInterval>& intervals)
{
    // A negative loop means all loops. With 3 loops, -1 gives the range 0 to 2; with 0 loops it
    // gives 0 to -1, so nothing is done and 0 is returned. A loop of 0 or more is taken as it is,
    // without a check against the loop count.
    int first = loop < 0 ? 0 : loop;
    int last = loop < 0 ? loops - 1 : loop;
    for (int i = first; i <= last; ++i) {
        ProfileIntervals* rec = property.find(i);
        if (!rec) {
            property.addProfile(i);
            rec = property.find(i);
        }
        // Loops handled before a failure keep their new intervals.
        if (!rec)
            return -1;
        // The record is emptied before the copy, so the caller must not pass the list of a record
        // that is being filled.
        rec->intervals.clear();
        rec->intervals.appendAll(intervals);
    }
    return 0;
}

}  // namespace

int ObjectXStyle::setPerimIntervals(int loop, const qrqrArray<MaterialInterval>& intervals)
{
    // The counter is bumped whatever the result, because a failed call may already have changed
    // some loops.
    int r = SetIntervals(perimProperties_, loop, loopCount(perimProfile()), intervals);
    bumpBevel();
    return r;
}

int ObjectXStyle::setHoleIntervals(int loop, const qrqrArray<MaterialInterval>& intervals)
{
    // holeIntervals() reads the perimeter's records while tracking, so separate hole intervals
    // would have no effect.
    if (trackProperties_)
        return 0;
    int r = SetIntervals(holeProperties_, loop, loopCount(holeProfile()), intervals);
    bumpBevel();
    return r;
}

int ObjectXStyle::fitPerimProperties()
{
    int loops = loopCount(perimProfile());
    // Relies on records being numbered from 0 without gaps. With 1 record and 3 loops, records 1
    // and 2 are added. Surplus records stay, and the return value is the loop count, not the
    // record count.
    for (int i = perimProperties_.recordCount(); i < loops; ++i)
        perimProperties_.addProfile(i);
    return loops;
}

int ObjectXStyle::fitHoleProperties()
{
    int loops = loopCount(holeProfile());
    int have = holeProperties_.recordCount();
    // New hole records repeat the intervals of the last existing one, or one default interval if
    // there is none. With 2 records and 4 loops, records 2 and 3 both get the intervals of record
    // 1. The model is a copy, so adding records cannot disturb it.
    qrqrArray<MaterialInterval> model(0, 8);
    if (have > 0)
        model.appendAll(holeProperties_.record(have - 1).intervals);
    else
        model.append(MaterialInterval());
    for (int i = have; i < loops; ++i) {
        holeProperties_.addProfile(i);
        if (ProfileIntervals* rec = holeProperties_.find(i)) {
            // Clears whatever addProfile() put into the new record, so that it holds the model's
            // intervals alone.
            rec->intervals.clear();
            rec->intervals.appendAll(model);
        }
    }
    return loops;
}

// Returns the values, slots and switches to the defaults of a new style, but keeps the profile
// names in perim_ and hole_.
void ObjectXStyle::reset()
{
    parts_ = StyleAllParts;
    mitreMethod_ = 0;
    spikeAngle_ = 0.0;
    pullBackDistance_ = 0.1;
    frontFaceOffset_ = 0.0;
    perimXScale_ = holeXScale_ = 1.0;
    depth_ = 20.0;
    frontMtlidx_ = backMtlidx_ = 0;
    perimProperties_.reset();
    holeProperties_.reset();
    resetMaterials();
    trackProfile_ = trackProperties_ = trackXScale_ = 1;
    seenPerimStamp_ = seenHoleStamp_ = 0;
    capChangeCount_ = bevelChangeCount_ = 1;
}

// ---- Material slots ------------------------------------------------------------------------

NameRef* ObjectXStyle::materialRef(int i, bool front)
{
    qrqrArray<NameRef>& list = materialList(front);
    // The pointer leads into the list itself and must not be kept across resetMaterials(), which
    // clears the list.
    return i >= 0 && i < list.count() ? &list.item(i) : nullptr;
}

MaterialX* ObjectXStyle::material(int i, bool front)
{
    NameRef* ref = materialRef(i, front);
    return ref ? ResolveListedMaterial(*ref) : nullptr;
}

void ObjectXStyle::setMaterial(int i, const char* name, bool front)
{
    qrqrArray<NameRef>& list = materialList(front);
    // A slot outside the list is ignored; the list does not grow here.
    if (i < 0 || i >= list.count())
        return;
    // The material must already be in the owner's scene when this runs. When reading a scene, a
    // material line that comes before its material leaves the slot at the default.
    const char* use = name && AsListedMaterial(owner()->findItem(name)) ? name : kDefaultMaterial;
    list.item(i) = NameRef(owner()->nameRegistry(), use, nullptr);
    bumpCap();
    bumpBevel();
}

void ObjectXStyle::resetMaterials()
{
    Registry* names = owner()->nameRegistry();
    frontMaterials_.clear();
    backMaterials_.clear();
    // Six slots on each side; markUsed() goes no further than these six, so the two numbers belong
    // together.
    for (int i = 0; i < 6; ++i) {
        frontMaterials_.append(NameRef(names, kDefaultMaterial, nullptr));
        backMaterials_.append(NameRef(names, kDefaultMaterial, nullptr));
    }
}

bool ObjectXStyle::hasMissingMaps()
{
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& list = materialList(side == 0);
        for (int i = 0; i < list.count(); ++i) {
            MaterialX* m = ResolveListedMaterial(list.item(i));
            if (!m) {
                list.item(i) = NameRef(owner()->nameRegistry(), kDefaultMaterial, nullptr);
                m = ResolveListedMaterial(list.item(i));
            }
            // The search stops at the first hit, so unresolved entries after it are not replaced
            // in that call.
            if (m && m->hasMissingMaps())
                return true;
        }
    }
    return false;
}

void ObjectXStyle::collectMissingImageFiles(qrqrArray<ImageFile*>* out)
{
    if (!out)
        return;
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& list = materialList(side == 0);
        // Unlike hasMissingMaps(), this leaves unresolved entries as they are.
        for (int i = 0; i < list.count(); ++i)
            if (MaterialX* m = ResolveListedMaterial(list.item(i)))
                m->collectMissingImageFiles(out);
    }
}

// ---- Comparison --------------------------------------------------------------------------

bool ObjectXStyle::equals(ObjectXStyle* other)
{
    if (!other)
        return false;
    // Profile names are compared as whole text, and the numbers below exactly, without a
    // tolerance.
    if (std::strcmp(perim_.name(), other->perim_.name()) != 0 ||
        std::strcmp(hole_.name(), other->hole_.name()) != 0)
        return false;
    if (frontMtlidx_ != other->frontMtlidx_ || backMtlidx_ != other->backMtlidx_ || parts_ != other->parts_ ||
        depth_ != other->depth_ || spikeAngle_ != other->spikeAngle_ ||
        frontFaceOffset_ != other->frontFaceOffset_ || perimXScale_ != other->perimXScale_ ||
        holeXScale_ != other->holeXScale_)
        return false;
    for (int side = 0; side < 2; ++side) {
        qrqrArray<NameRef>& a = materialList(side == 0);
        qrqrArray<NameRef>& b = other->materialList(side == 0);
        if (a.count() != b.count())
            return false;
        for (int i = 0; i < a.count(); ++i) {
            char x[256];
            char y[256];
            // The names are copied because StripDotSuffix works on the buffer it is given. strncpy
            // adds no terminator when the name fills the 255 characters, hence the explicit one.
            std::strncpy(x, a.item(i).name(), 255);
            x[255] = '\0';
            std::strncpy(y, b.item(i).name(), 255);
            y[255] = '\0';
            StripDotSuffix(x);
            StripDotSuffix(y);
            if (std::strcmp(x, y) != 0)
                return false;
        }
    }
    return true;
}

// Compares one aspect: 0 the perimeter profile, 1 the hole profile, 2 the perimeter intervals, 3
// the hole intervals, 4 the material slots. Any other number gives false.
bool ObjectXStyle::sameAspect(int aspect, ObjectXStyle* other)
{
    if (!other)
        return false;
    switch (aspect) {
    case 0: return perim_ == other->perim_;
    case 1: {
        // Compares the profile in effect, not the stored hole_. A style that tracks perimeter A
        // matches one that does not track but names A as its hole.
        const NameRef& a = trackProfile_ ? perim_ : hole_;
        const NameRef& b = other->trackProfile_ ? other->perim_ : other->hole_;
        return a == b;
    }
    case 2: return perimProperties_.equals(other->perimProperties_);
    case 3: {
        const ProfileProperty& a = trackProperties_ ? perimProperties_ : holeProperties_;
        const ProfileProperty& b = other->trackProperties_ ? other->perimProperties_ : other->holeProperties_;
        return a.equals(b);
    }
    case 4:
        for (int side = 0; side < 2; ++side) {
            qrqrArray<NameRef>& a = materialList(side == 0);
            qrqrArray<NameRef>& b = other->materialList(side == 0);
            for (int i = 0; i < a.count(); ++i)
                if (i >= b.count() || a.item(i) != b.item(i))
                    return false;
        }
        return true;
    default: return false;
    }
}

// ---- Keyword lines ---------------------------------------------------------------------------

int ObjectXStyle::write(SceneStream* stream)
{
    SceneItem::write(stream);
    // The switches come first because their setters copy perimeter values over the hole's. This
    // one also precedes trackProperties: reading "trackProfile 0" turns shared intervals off, and
    // a following "trackProperties 1" turns them on again. In the opposite order that setting
    // would be lost.
    stream->formatLine("trackProfile %d\n", trackProfile_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("trackProperties %d\n", trackProperties_ ? 1 : 0);
    stream->writeLine();
    stream->formatLine("trackXScale %d\n", trackXScale_ ? 1 : 0);
    stream->writeLine();
    writeQuotedLine(stream, "perim", perim_.name());
    // Left out while tracking: on reading, the perim line sets the hole as well, and a hole line
    // would be ignored.
    if (!trackProfile_)
        writeQuotedLine(stream, "hole", hole_.name());
    stream->formatLine("perimXScale %f\n", perimXScale_);
    stream->writeLine();
    // When not tracking, "trackXScale 0" has already been read, so the perimXScale line does not
    // touch the hole scale.
    if (!trackXScale_) {
        stream->formatLine("holeXScale %f\n", holeXScale_);
        stream->writeLine();
    }
    stream->formatLine("frontFaceOffset %f\n", frontFaceOffset_);
    stream->writeLine();
    stream->formatLine("spikeAngle %f\n", spikeAngle_);
    stream->writeLine();
    stream->formatLine("pullBackDistance %f\n", pullBackDistance_);
    stream->writeLine();
    stream->formatLine("depth %f\n", depth_);
    stream->writeLine();
    stream->formatLine("frontPart %d\n", (parts_ & StyleFrontPart) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("backPart %d\n", (parts_ & StyleBackPart) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("perimPart %d\n", (parts_ & StylePerimPart) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("holePart %d\n", (parts_ & StyleHolePart) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("frontMtlidx %d\n", frontMtlidx_);
    stream->writeLine();
    stream->formatLine("backMtlidx %d\n", backMtlidx_);
    stream->writeLine();
    stream->formatLine("begin perimProperties\n");
    stream->writeLine();
    perimProperties_.write(stream);
    stream->formatLine("end perimProperties\n");
    stream->writeLine();
    // Tracked intervals are not written twice; holeIntervals() finds them in the perimeter's
    // records.
    if (!trackProperties_) {
        stream->formatLine("begin holeProperties\n");
        stream->writeLine();
        holeProperties_.write(stream);
        stream->formatLine("end holeProperties\n");
        stream->writeLine();
    }
    for (int i = 0; i < frontMaterials_.count(); ++i) {
        char buffer[256];
        // Quotes are escaped in a local copy, so the name held by the reference stays unchanged.
        CopyTextBounded(buffer, frontMaterials_.item(i).name(), sizeof buffer);
        escapeQuotes(buffer);
        stream->formatLine("material %d \"%s\"\n", i, buffer);
        stream->writeLine();
    }
    // A method other than 0 or 1 writes no line, so the reading style keeps the value it has.
    if (mitreMethod_ == 0) {
        stream->formatLine("mitreMethod fast\n");
        stream->writeLine();
    } else if (mitreMethod_ == 1) {
        stream->formatLine("mitreMethod complex\n");
        stream->writeLine();
    }
    return 0;
}

int ObjectXStyle::handlePerim(SceneStream* stream, SceneRecord* record)
{
    char name[256];
    // As in the other handlers, a failed read returns -1 before the style is touched. The cast of
    // the record is unchecked and holds because this handler is registered for styles.
    if (stream->readToken(name, sizeof name) != 0)
        return -1;
    return static_cast<ObjectXStyle*>(record)->setPerimProfile(name);
}

int ObjectXStyle::handleHole(SceneStream* stream, SceneRecord* record)
{
    char name[256];
    if (stream->readToken(name, sizeof name) != 0)
        return -1;
    return static_cast<ObjectXStyle*>(record)->setHoleProfile(name);
}

int ObjectXStyle::handlePart(SceneStream* stream, SceneRecord* record, int flag)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return -1;
    // Any nonzero number switches the part on.
    static_cast<ObjectXStyle*>(record)->setPart(v != 0, flag);
    return 0;
}

template <void (ObjectXStyle::*Set)(double)>
int ObjectXStyle::handleDouble(SceneStream* stream, SceneRecord* record)
{
    double v = 0.0;
    if (stream->readDouble(&v) != 0)
        return -1;
    (static_cast<ObjectXStyle*>(record)->*Set)(v);
    return 0;
}

template <void (ObjectXStyle::*Set)(int)>
int ObjectXStyle::handleInt(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return -1;
    (static_cast<ObjectXStyle*>(record)->*Set)(v);
    return 0;
}

template <void (ObjectXStyle::*Set)(bool)>
int ObjectXStyle::handleSwitch(SceneStream* stream, SceneRecord* record)
{
    int v = 0;
    if (stream->readInt(&v) != 0)
        return -1;
    (static_cast<ObjectXStyle*>(record)->*Set)(v != 0);
    return 0;
}

int ObjectXStyle::handleMitreMethod(SceneStream* stream, SceneRecord* record)
{
    char word[64];
    if (stream->readToken(word, sizeof word) != 0)
        return -1;
    // Any word but "complex" selects method 0, so an unknown word is no error.
    static_cast<ObjectXStyle*>(record)->setMitreMethod(std::strcmp(word, "complex") == 0 ? 1 : 0);
    return 0;
}

namespace {

int ReadMaterialLine(SceneStream* stream, ObjectXStyle* style, bool front)
{
    int slot = 0;
    char name[256];
    // The slot number comes before the name, and both must be read before the slot is changed.
    if (stream->readInt(&slot) != 0 || stream->readToken(name, sizeof name) != 0)
        return -1;
    style->setMaterial(slot, name, front);
    return 0;
}

}  // namespace

int ObjectXStyle::handleMaterial(SceneStream* stream, SceneRecord* record)
{
    return ReadMaterialLine(stream, static_cast<ObjectXStyle*>(record), true);
}

int ObjectXStyle::handleBackMaterial(SceneStream* stream, SceneRecord* record)
{
    return ReadMaterialLine(stream, static_cast<ObjectXStyle*>(record), false);
}

int ObjectXStyle::handleBegin(SceneStream* stream, SceneRecord* record)
{
    ObjectXStyle* self = static_cast<ObjectXStyle*>(record);
    char tag[64];
    // The stack is tested before anything is pushed, so a full stack leaves both it and the style
    // unchanged.
    if (stream->readToken(tag, sizeof tag) != 0 || stream->commandStackFull())
        return -1;
    if (std::strcmp(tag, "perimProperties") == 0)
        return stream->pushCommandStack(&self->perimProperties_);
    if (std::strcmp(tag, "holeProperties") == 0)
        return stream->pushCommandStack(&self->holeProperties_);
    return -1;
}

int ObjectXStyle::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    // Only the style's own end tag pops the stack. Another tag returns -1 and leaves the stack as
    // it is.
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ObjectXStyle") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
