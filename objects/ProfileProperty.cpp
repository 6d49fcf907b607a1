/*
 * Keeps a list of material intervals for each profile loop, edits the boundaries between them, and
 * saves and loads the lists as mtlInterval lines. Neighbouring intervals share a boundary value,
 * so an edit that moves a boundary writes both sides. The property owns the records and looks them
 * up by loop index. On load, a missing record starts as the single interval 0 to 1, and each line
 * read is then carved out of it. This relies on lines arriving from low start to high, which is
 * the order a saved list has.
 */
#include "objects/ProfileProperty.h"

#include "core/Registry.h"
#include "scene/SceneStream.h"

#include <cmath>

bool MaterialInterval::sameSpan(const MaterialInterval& other) const
{
    return std::fabs(start - other.start) <= 0.001 && std::fabs(end - other.end) <= 0.001;
}

// ---- ProfileIntervals -----------------------------------------------------------------

ProfileIntervals::ProfileIntervals(int index, const qrqrArray<MaterialInterval>& list)
    : loopIndex(index), intervals(0, 10)
{
    intervals.appendAll(list);
}

// Compares exactly, with no tolerance, so x has to be a value taken from the list itself. The end
// of the last interval separates nothing and answers -1.
int ProfileIntervals::boundaryAt(double x) const
{
    for (int i = 0; i + 1 < intervals.count(); ++i)
        if (intervals.item(i).end == x)
            return i;
    return -1;
}

int ProfileIntervals::splitAt(double x)
{
    for (int i = 0; i < intervals.count(); ++i) {
        MaterialInterval& a = intervals.item(i);
        // Strict on both sides, because a cut on an existing boundary would leave an interval of
        // zero width. Cutting (0, 1) at 0.4 gives (0, 0.4) and (0.4, 1), both with the old
        // material.
        if (a.start < x && x < a.end) {
            // The right half needs the old end, so it is built before a.end changes.
            MaterialInterval b(x, a.end, a.material);
            a.end = x;
            intervals.insertAfter(b, i);
            return 0;
        }
    }
    return -1;
}

// A negative material keeps the present one, which works only when both sides already agree. Zero
// or more is given to the joined interval. The last index is refused because nothing follows it.
int ProfileIntervals::mergeWithNext(int i, int material)
{
    if (i < 0 || i > intervals.count() - 2)
        return -1;
    MaterialInterval& a = intervals.item(i);
    const MaterialInterval& b = intervals.item(i + 1);
    if (a.material != b.material && material < 0)
        return -1;
    a.end = b.end;
    if (material >= 0)
        a.material = material;
    intervals.removeRange(i + 1, 1, false);
    return 0;
}

int ProfileIntervals::mergeAt(double x, int material)
{
    for (int i = 0; i < intervals.count(); ++i) {
        if (intervals.item(i).end != x)
            continue;
        if (i == intervals.count() - 1)
            return -1;
        if (material >= 0 && intervals.item(i).material != intervals.item(i + 1).material)
            return -1;
        return mergeWithNext(i, material);
    }
    return -1;
}

// With i of zero or more, tests a new place for the boundary after interval i; with a negative i,
// tests a place for an additional boundary. A move within the pair that comes closer than
// kMinIntervalWidth to an outer end also puts *x back on the present boundary: for (0, 0.4) and
// (0.4, 1), 0.002 fails and becomes 0.4.
bool ProfileIntervals::validateBoundary(int i, double* x) const
{
    int n = intervals.count();
    if (i > n - 2)
        return false;
    if (i >= 0) {
        const MaterialInterval& a = intervals.item(i);
        const MaterialInterval& b = intervals.item(i + 1);
        if (*x >= a.start && *x <= b.end) {
            if (a.start + kMinIntervalWidth <= *x && *x <= b.end - kMinIntervalWidth)
                return true;
            *x = a.end;
            return false;
        }
    }
    // An x outside the pair is checked against the whole list, since moveBoundary would cut
    // whichever interval holds it.
    for (int k = 0; k < n; ++k) {
        const MaterialInterval& c = intervals.item(k);
        if (*x == c.start || *x == c.end)
            return false;
    }
    for (int k = 0; k < n; ++k) {
        const MaterialInterval& c = intervals.item(k);
        if (c.start < *x && *x < c.end)
            return !(*x - c.start < kMinIntervalWidth || c.end - *x < kMinIntervalWidth);
    }
    return true;
}

void ProfileIntervals::moveBoundary(int i, double x, int material)
{
    if (i < 0 || i > intervals.count() - 2)
        return;
    MaterialInterval& a = intervals.item(i);
    MaterialInterval& b = intervals.item(i + 1);
    if (x >= a.start && x <= b.end) {
        a.end = x;
        b.start = x;
        return;
    }
    // Beyond the pair, the right interval swallows the left one and the list is cut again where x
    // falls. Moving boundary 0 of (0, 0.3), (0.3, 0.6), (0.6, 1) to 0.8 gives (0, 0.6), (0.6,
    // 0.8), (0.8, 1).
    b.start = a.start;
    if (material >= 0)
        b.material = material;
    intervals.removeRange(i, 1, false);
    splitAt(x);
}

void ProfileIntervals::reset()
{
    resetIntervals();
    loopIndex = 0;
}

MaterialInterval ProfileIntervals::resetIntervals()
{
    intervals.clear();
    intervals.append(MaterialInterval());
    return intervals.item(0);
}

// Compares position by position and by span alone; materials and loopIndex play no part.
bool ProfileIntervals::sameIntervals(const ProfileIntervals& other) const
{
    if (intervals.count() != other.intervals.count())
        return false;
    for (int i = 0; i < intervals.count(); ++i)
        if (!intervals.item(i).sameSpan(other.intervals.item(i)))
            return false;
    return true;
}

// Lays v over the list, matching bounds within 0.001. From (0, 1, 0), adding (0, 0.4, 5) gives (0,
// 0.4, 5), (0.4, 1, 0); adding (0.4, 1, 7) then only sets the second material to 7.
void ProfileIntervals::addInterval(const MaterialInterval& v)
{
    for (int i = 0; i < intervals.count(); ++i) {
        MaterialInterval& p = intervals.item(i);
        if (p.sameSpan(v)) {
            p.material = v.material;
            return;
        }
        if (i == 0 && v.start <= 0.001) {
            p.start = v.end;
            intervals.insertAfter(v, -1);
            return;
        }
        if (std::fabs(p.end - v.start) <= 0.001) {
            if (i == intervals.count() - 1) {
                intervals.append(v);
                return;
            }
            MaterialInterval& q = intervals.item(i + 1);
            if (std::fabs(q.end - v.end) <= 0.001) {
                q.material = v.material;
            } else if (q.end > v.end) {
                // Shortened before the insert, which shifts the elements that q refers to.
                q.start = v.end;
                intervals.insertAfter(v, i);
            }
            return;
        }
    }
}

// ---- ProfileProperty ------------------------------------------------------------------

ProfileProperty::ProfileProperty()
{
    registerPropertyKeywords();
}

ProfileProperty::ProfileProperty(const ProfileProperty& source) : SceneRecord(source)
{
    registerPropertyKeywords();
    records_ = source.records_;
}

ProfileProperty& ProfileProperty::operator=(const ProfileProperty& source)
{
    if (this != &source) {
        qrqrArray<ProfileIntervals> copy(source.records_);
        records_ = copy;
    }
    return *this;
}

ProfileProperty::~ProfileProperty()
{
}

// One table serves all objects of this class and is built on the first call.
Registry* ProfileProperty::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void ProfileProperty::registerPropertyKeywords()
{
    registerKeyword("mtlInterval", handleInterval);
    registerKeyword("end", handleEnd);
}

// Fields go out in the order handleInterval reads them. The six decimals of %f are far finer than
// the 0.001 by which addInterval matches bounds.
int ProfileProperty::write(SceneStream* stream)
{
    for (int r = 0; r < records_.count(); ++r) {
        const ProfileIntervals& rec = records_.item(r);
        for (int i = 0; i < rec.intervals.count(); ++i) {
            const MaterialInterval& v = rec.intervals.item(i);
            stream->formatLine("mtlInterval %d %f %f %d\n", rec.loopIndex, v.start, v.end, v.material);
            stream->writeLine();
        }
    }
    return 0;
}

void ProfileProperty::reset()
{
    records_.clear();
    addProfile(0);
}

bool ProfileProperty::equals(const ProfileProperty& other) const
{
    if (records_.count() != other.records_.count())
        return false;
    for (int r = 0; r < records_.count(); ++r)
        if (!records_.item(r).sameIntervals(other.records_.item(r)))
            return false;
    return true;
}

// The answer points into records_, so do not keep it across a change to that array.
ProfileIntervals* ProfileProperty::find(int loopIndex)
{
    for (int r = 0; r < records_.count(); ++r)
        if (records_.item(r).loopIndex == loopIndex)
            return &records_.item(r);
    return nullptr;
}

const ProfileIntervals* ProfileProperty::find(int loopIndex) const
{
    return const_cast<ProfileProperty*>(this)->find(loopIndex);
}

int ProfileProperty::addProfile(int loopIndex)
{
    if (find(loopIndex))
        return -1;
    int k = records_.appendSlot();
    ProfileIntervals& rec = records_.item(k);
    // Every field of the slot is set here, so nothing depends on what appendSlot leaves in it.
    rec.loopIndex = loopIndex;
    rec.intervals.clear();
    rec.intervals.setGrowBy(8);
    rec.intervals.append(MaterialInterval());
    return 0;
}

int ProfileProperty::handleInterval(SceneStream* stream, SceneRecord* record)
{
    ProfileProperty* self = static_cast<ProfileProperty*>(record);
    int loop = 0;
    int material = 0;
    double start = 0.0;
    double end = 0.0;
    if (stream->readInt(&loop) != 0 || stream->readDouble(&start) != 0 || stream->readDouble(&end) != 0 ||
        stream->readInt(&material) != 0)
        return -1;
    // Stated as a negated whole so that a NaN, which fails every comparison, is refused as well.
    if (!(start >= 0.0 && end <= 1.0 && start < end))
        return -1;
    ProfileIntervals* rec = self->find(loop);
    if (!rec) {
        self->addProfile(loop);
        rec = self->find(loop);
    }
    if (!rec)
        return -1;
    rec->addInterval(MaterialInterval(start, end, material));
    return 0;
}

int ProfileProperty::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
