/*
 * Reads, writes and edits outlines held as loops of curve pieces. Reading is driven by keywords: a
 * begin line appends an element to its parent's list and pushes it on the stream's command stack,
 * the lines that follow fill that element, and its end line pops it, so profile, loop and curve
 * blocks nest. Loops can also come from a polygon file, through a reader function installed from
 * outside. Writing walks the same nesting from the outside in, and the editing methods work
 * directly on the points of the pieces.
 */
#include <sys/stat.h>

#include <cstring>

#include "core/FilePath.h"
#include "core/Registry.h"
#include "geometry2d/InputProfile2.h"
#include "scene/SceneStream.h"

namespace {

// A "begin" line inside a block: appends a fresh element to list (even when
// the tag is wrong) and reads on into it when the tag is the element's own.
template <class Item>
int BeginAppendedBlock(SceneStream* stream, qrqrArray<Item>& list)
{
    // Tested before the append, so that a refused block leaves no empty element in the list.
    if (stream->commandStackFull())
        return -1;  // nesting too deep: build nothing
    char token[64];
    int got = stream->readToken(token, sizeof token);
    int k = list.appendSlot();
    // Starts the element from defaults, whatever the slot held. This also happens when reading the
    // tag failed, so a -1 from below here still leaves one more element in the list.
    list.item(k) = Item();
    if (got != 0 || strcmp(token, list.item(k).typeTag()) != 0)
        return -1;
    // The stack keeps a pointer into the list's own storage, so the list must not grow or shrink
    // until this block has been popped. Nested begin lines keep to that: they append to the new
    // element's list, not to this one.
    return stream->pushCommandStack(&list.item(k)) == 0 ? 0 : -1;
}

}  // namespace

// ---------------------------------------------------------------- CompositeCurve2 block

struct CompositeCurve2Reader {
    static int begin(SceneStream* stream, SceneRecord* record)
    {
        return BeginAppendedBlock(stream, static_cast<CompositeCurve2*>(record)->curves);
    }

    static int closed(SceneStream* stream, SceneRecord* record)
    {
        int value;
        if (stream->readInt(&value) != 0)
            return -1;
        if (value != 0)
            static_cast<CompositeCurve2*>(record)->setFlag(CompositeCurve2::Closed, 1);
        return 0;
    }

    static int end(SceneStream* stream, SceneRecord* record)
    {
        char token[64];
        if (stream->readToken(token, sizeof token) != 0 || strcmp(token, record->typeTag()) != 0)
            return -1;
        stream->popCommandStack();
        return 0;
    }
};

void CompositeCurve2::registerKeywords()
{
    registerKeyword("begin", CompositeCurve2Reader::begin);
    registerKeyword("closed", CompositeCurve2Reader::closed);
    registerKeyword("end", CompositeCurve2Reader::end);
}

Registry* CompositeCurve2::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int CompositeCurve2::write(SceneStream* stream)
{
    // Writes the whole flag word, which is 0 or 1 while Closed is the only flag; the reader takes
    // any nonzero value as closed.
    stream->formatLine("closed %d\n", flags_);
    stream->writeLine();
    for (int i = 0; i < curves.count(); ++i) {
        // The first failure ends the writing, with the pieces before it already written.
        int result = curves.item(i).writeBlock(stream);
        if (result != 0)
            return result;
    }
    return 0;
}

// ---------------------------------------------------------------- InputProfile2 block

namespace {

int ProfileBegin(SceneStream* stream, SceneRecord* record)
{
    return BeginAppendedBlock(stream, static_cast<InputProfile2*>(record)->loops);
}

int ProfileEnd(SceneStream* stream, SceneRecord* record)
{
    char token[256];
    if (stream->readToken(token, sizeof token) != 0 || strcmp(token, record->typeTag()) != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

ObjPolygonReader objPolygonReader = nullptr;

// One closed loop of one closed Linear piece per polygon of the file.
int ProfileInfileObj(SceneStream* stream, SceneRecord* record)
{
    InputProfile2* profile = static_cast<InputProfile2*>(record);
    char token[260];
    if (stream->readToken(token, sizeof token) != 0)
        return -1;
    FilePath path;
    path.setStrippingRef(token);
    if (!objPolygonReader)
        return -1;
    // Only regular files: a device or a FIFO named by a scene must not block.
    struct stat info;
    // stat follows symbolic links, so a link to a regular file passes too.
    if (stat(path.cStr(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    qrqrArray<qrqrArray<Vector2>> polygons(0, 10);
    // The polygons are collected apart from the profile, so a file that fails to read leaves its
    // loops as they were.
    if (objPolygonReader(path.cStr(), polygons) < 0)
        return -1;
    for (int i = 0; i < polygons.count(); ++i) {
        const qrqrArray<Vector2>& corners = polygons.item(i);
        Curve2 piece;
        piece.setType(Curve2::Linear);
        for (int k = 0; k < corners.count(); ++k)
            piece.addPoint(corners.item(k));
        // Closed is set on the piece and again on its loop below. A four-cornered face thus
        // becomes a loop of one piece with four points, the first corner not repeated at the end.
        piece.setFlag(Curve2::Closed, 1);
        piece.updateLength();
        int l = profile->loops.appendSlot();
        CompositeCurve2& loop = profile->loops.item(l);
        loop = CompositeCurve2();
        loop.curves.append(piece);
        loop.setFlag(CompositeCurve2::Closed, 1);
    }
    return 0;
}

int ProfileInfileIllustrator(SceneStream* stream, SceneRecord*)
{
    char token[260];
    stream->readToken(token, sizeof token);
    return -1;
}

}  // namespace

// Installing a reader replaces the one before it; nullptr takes it out, and infileObj then answers
// -1 again.
void SetObjPolygonReader(ObjPolygonReader reader)
{
    objPolygonReader = reader;
}

bool ObjPolygonReaderInstalled()
{
    return objPolygonReader != nullptr;
}

void InputProfile2::registerKeywords()
{
    registerKeyword("begin", ProfileBegin);
    registerKeyword("end", ProfileEnd);
    registerKeyword("infileObj", ProfileInfileObj);
    registerKeyword("infileIllustrator", ProfileInfileIllustrator);
}

Registry* InputProfile2::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

int InputProfile2::write(SceneStream* stream)
{
    for (int i = 0; i < loops.count(); ++i) {
        int result = loops.item(i).writeBlock(stream);
        if (result != 0)
            return result;
    }
    return 0;
}

// ---------------------------------------------------------------- InputProfile2

InputProfile2::InputProfile2() : loops(0, 2)
{
    // Either constructor may make the first InputProfile2, so both make this call; operator= works
    // on an object already built and does not need it.
    RegisterKeywordsOnce(this, &InputProfile2::registerKeywords);
}

InputProfile2::InputProfile2(const InputProfile2& source) : SceneRecord(source), loops(0, 2)
{
    RegisterKeywordsOnce(this, &InputProfile2::registerKeywords);
    for (int i = 0; i < source.loops.count(); ++i) {
        int k = loops.appendSlot();
        loops.item(k) = source.loops.item(i);
    }
}

// Replaces the loops only: the SceneRecord part is not assigned, and of each loop's flags just
// Closed is carried over. The self-assignment test must come first, because makeEmpty would
// otherwise discard the loops about to be copied.
InputProfile2& InputProfile2::operator=(const InputProfile2& source)
{
    if (this == &source)
        return *this;
    makeEmpty();
    for (int i = 0; i < source.loops.count(); ++i) {
        const CompositeCurve2& from = source.loops.item(i);
        int k = loops.appendSlot();
        CompositeCurve2& to = loops.item(k);
        to = CompositeCurve2();
        for (int c = 0; c < from.curves.count(); ++c)
            to.curves.append(from.curves.item(c));
        if (from.testFlag(CompositeCurve2::Closed))
            to.setFlag(CompositeCurve2::Closed, 1);
    }
    return *this;
}

InputProfile2::~InputProfile2()
{
}

int InputProfile2::emitPaths(double tolerance, double creaseAngle, Path2Builder& builder) const
{
    for (int i = 0; i < loops.count(); ++i) {
        // A nonzero result stops the walk; what earlier loops gave the builder stays there.
        int result = loops.item(i).emitPaths(tolerance, creaseAngle, builder);
        if (result != 0)
            return result;
    }
    return 0;
}

void InputProfile2::makeEmpty()
{
    for (int i = 0; i < loops.count(); ++i)
        loops.item(i).makeEmpty();
    loops.freeAll();
}

// Turns the outline so that its open loop runs upwards, then snaps its points. The first open loop
// whose ends both have y >= 0 and whose end lies lower than its start decides: from y = 100 down
// to y = 0 it is reversed, while ends of equal height leave it alone.
void InputProfile2::normalize()
{
    for (int i = 0; i < loops.count(); ++i) {
        const CompositeCurve2& loop = loops.item(i);
        if (loop.testFlag(CompositeCurve2::Closed) || loop.curves.count() == 0)
            continue;  // closed loops never qualify; empty loops are skipped
        Vector2 s, e, dir;
        loop.curves.item(0).headPoint(&s, &dir);
        loop.curves.item(loop.curves.count() - 1).tailPoint(&e, &dir);
        if (s.y >= 0.0 && e.y >= 0.0 && e.y < s.y) {
            // All loops turn together, closed ones included, which keeps their directions relative
            // to one another. The break matters: a later open loop could otherwise turn everything
            // back.
            for (int k = 0; k < loops.count(); ++k)
                loops.item(k).reverse();
            break;
        }
    }
    snapEnds();
}

// Moves points near two fixed places exactly onto them: (0.3, -0.2) goes to (0, 0) and (0.4,
// 99.97) to (0, 100), while (0.4, 99.9) stays. Despite the name, inner points and Bezier control
// points are tested as well. The windows are absolute and do not follow the outline's size.
void InputProfile2::snapEnds()
{
    for (int i = 0; i < loops.count(); ++i) {
        CompositeCurve2& loop = loops.item(i);
        for (int c = 0; c < loop.curves.count(); ++c) {
            Curve2& curve = loop.curves.item(c);
            for (int k = 0; k < curve.pointCount(); ++k) {
                Vector2& p = curve.pointRef(k);
                // Written as a negated range so that a NaN x is skipped too.
                if (!(p.x >= -0.5 && p.x <= 0.5))
                    continue;
                if (p.y >= -0.5 && p.y <= 0.5)
                    p = Vector2(0.0, 0.0);
                else if (p.y >= 99.95 && p.y <= 100.5)
                    p = Vector2(0.0, 100.0);
            }
            // pointRef changes points without touching the stored length, so it is worked out
            // again here.
            curve.updateLength();
        }
    }
}

void InputProfile2::scale(double sx, double sy)
{
    for (int i = 0; i < loops.count(); ++i) {
        for (int c = 0; c < loops.item(i).curves.count(); ++c)
            loops.item(i).curves.item(c).scale(sx, sy);
    }
}

void InputProfile2::translate(double dx, double dy)
{
    for (int i = 0; i < loops.count(); ++i) {
        for (int c = 0; c < loops.item(i).curves.count(); ++c)
            loops.item(i).curves.item(c).translate(dx, dy);
    }
}

// Adds to the loops already present. source must be another profile: its count is read again on
// every pass, so appending to itself would never end.
void InputProfile2::appendMovedCopy(const InputProfile2& source, double dx, double dy)
{
    for (int i = 0; i < source.loops.count(); ++i) {
        int k = loops.appendSlot();
        loops.item(k) = CompositeCurve2();
        loops.item(k).appendMovedCopy(source.loops.item(i), dx, dy);
    }
}

// One loop of two pieces: a square of side 0.9 and, inside it, one from 0.1 to 0.8, both running
// the same way round. Each repeats its first corner as the fifth point, so the outlines close
// through their points and no Closed flag is set.
InputProfile2 InputProfile2::defaultSquare()
{
    InputProfile2 profile;
    int k = profile.loops.appendSlot();
    CompositeCurve2& loop = profile.loops.item(k);
    const Vector2 outer[5] = {{0, 0}, {0.9, 0}, {0.9, 0.9}, {0, 0.9}, {0, 0}};
    const Vector2 inner[5] = {{0.1, 0.1}, {0.8, 0.1}, {0.8, 0.8}, {0.1, 0.8}, {0.1, 0.1}};
    for (const Vector2* pts : {outer, inner}) {
        Curve2 piece;
        piece.setType(Curve2::Linear);
        for (int i = 0; i < 5; ++i)
            piece.addPoint(pts[i]);
        loop.curves.append(piece);
    }
    return profile;
}
