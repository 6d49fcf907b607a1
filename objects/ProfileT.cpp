/*
 * Ties a cached profile to one character of a text block and carries its curves to and from the
 * scene stream. The text block is held by name and looked up when asked for, not kept as a
 * pointer. Writing nests the lines: a loop count, then each loop, its pieces and their points.
 * Reading has no nesting of its own: each handler adds to the last loop or piece made so far, so a
 * loop line must come before its pieces and a piece line before its points.
 */
#include "objects/Profile.h"

#include "objects/SceneObject.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

#include <cstring>

namespace {

const char* const kUnnamed = "unnamed";

}  // namespace

ProfileT::ProfileT(SceneX* owner, const char* name) : ProfileT(owner, name, nullptr, 0)
{
}

// Without a text block, the reference carries the placeholder name, so textBlock_ has a name to
// write in either case.
ProfileT::ProfileT(SceneX* owner, const char* name, SceneItem* textBlock, int charIndex)
    : CachedProfile(owner, name, 0.0),
      textBlock_(owner->nameRegistry(), textBlock ? textBlock->name() : kUnnamed, nullptr),
      charIndex_(charIndex)
{
    registerProfileKeywords();
}

// The reference is made anew from the source's name in the new owner's registry, so a copy placed
// in another scene looks for its text block there.
ProfileT::ProfileT(SceneX* owner, const char* name, ProfileT* source)
    : CachedProfile(owner, name, source),
      textBlock_(owner->nameRegistry(), source->textBlock_.name(), nullptr),
      charIndex_(source->charIndex_)
{
    registerProfileKeywords();
}

ProfileT::ProfileT(SceneX* owner, ProfileT* source, int copyMode)
    : CachedProfile(owner, source, copyMode),
      textBlock_(owner->nameRegistry(), source->textBlock_.name(), nullptr),
      charIndex_(source->charIndex_)
{
    registerProfileKeywords();
}

ProfileT::~ProfileT()
{
}

ProfileT& ProfileT::operator=(const ProfileT& source)
{
    if (this != &source)
        assignCacheFrom(source);
    return *this;
}

Registry* ProfileT::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// The keywords here have to match the ones write puts out, or saved lines find no handler.
void ProfileT::registerProfileKeywords()
{
    SceneItem::registerKeywords();
    registerKeyword("textBlock", handleTextBlock);
    registerKeyword("charIndex", handleCharIndex);
    registerKeyword("ip", handleLoopCount);
    registerKeyword("cc", handleLoop);
    registerKeyword("c", handlePiece);
    registerKeyword("p", handlePoint);
    registerKeyword("end", handleEnd);
}

// Answers null both when the name does not resolve and when it belongs to an item of another kind,
// so callers need no kind test.
SceneItem* ProfileT::textBlock()
{
    if (!textBlock_.resolve())
        return nullptr;
    SceneItem* item = static_cast<SceneItem*>(textBlock_.object());
    return item && item->itemKind() == kItemTextBlock ? item : nullptr;
}

void ProfileT::setTextBlock(SceneItem* block)
{
    textBlock_ = NameRef(owner()->nameRegistry(), block ? block->name() : kUnnamed, nullptr);
}

// Writes curves_ as it stands. A closed loop of one piece with two points gives "ip 1", "cc 1 1",
// a "c" line ending in 2, then "p 0" and "p 1" with their coordinates.
int ProfileT::write(SceneStream* stream)
{
    SceneItem::write(stream);
    writeQuotedLine(stream, "textBlock", textBlock_.name());
    stream->formatLine("charIndex %d\n", charIndex_);
    stream->writeLine();
    stream->formatLine("ip %d\n", curves_.loops.count());
    stream->writeLine();
    for (int l = 0; l < curves_.loops.count(); ++l) {
        const CompositeCurve2& loop = curves_.loops.item(l);
        stream->formatLine("cc %d %d\n", loop.testFlag(CompositeCurve2::Closed) ? 1 : 0, loop.curves.count());
        stream->writeLine();
        for (int c = 0; c < loop.curves.count(); ++c) {
            const Curve2& piece = loop.curves.item(c);
            stream->formatLine("c %d %d %d\n", piece.flags(), piece.type(), piece.pointCount());
            stream->writeLine();
            for (int k = 0; k < piece.pointCount(); ++k) {
                Vector2 p = piece.point(k);
                stream->formatLine("p %d %f %f\n", k, p.x, p.y);
                stream->writeLine();
            }
        }
    }
    return 0;
}

int ProfileT::handleTextBlock(SceneStream* stream, SceneRecord* record)
{
    ProfileT* self = static_cast<ProfileT*>(record);
    char name[257];
    if (stream->readToken(name, sizeof name) != 0)
        return -1;
    // The lookup happens while this line is read, so the text block has to be in the scene
    // already. Otherwise the reference falls back to the placeholder name and reading goes on
    // without an error.
    SceneItem* item = self->owner()->findItem(name);
    self->setTextBlock(item && item->itemKind() == kItemTextBlock ? item : nullptr);
    return 0;
}

int ProfileT::handleCharIndex(SceneStream* stream, SceneRecord* record)
{
    int value = 0;
    if (stream->readInt(&value) != 0)
        return -1;
    static_cast<ProfileT*>(record)->charIndex_ = value;
    return 0;
}

// Only checks that the count is sensible. Loops are made by the "cc" lines, so nothing is stored
// or reserved here.
int ProfileT::handleLoopCount(SceneStream* stream, SceneRecord*)
{
    int n = 0;
    if (stream->readInt(&n) != 0 || n < 0 || n > kMaxReadCount)
        return -1;
    return 0;
}

// Opens a new, empty loop that the following pieces go into. The piece count is checked for range
// but not kept; the "c" lines decide how many there are.
int ProfileT::handleLoop(SceneStream* stream, SceneRecord* record)
{
    ProfileT* self = static_cast<ProfileT*>(record);
    int closed = 0;
    int pieces = 0;
    if (stream->readInt(&closed) != 0 || stream->readInt(&pieces) != 0)
        return -1;
    if (pieces < 0 || pieces > kMaxReadCount)
        return -1;
    qrqrArray<CompositeCurve2>& loops = self->curves_.loops;
    if (loops.count() >= kMaxReadCount)
        return -1;
    int k = loops.appendSlot();
    loops.item(k) = CompositeCurve2();
    if (closed == 1)
        loops.item(k).setFlag(CompositeCurve2::Closed, 1);
    // Marks the profile as changed, now that its curves differ.
    BumpChangeCount(self->stamp_);
    return 0;
}

int ProfileT::handlePiece(SceneStream* stream, SceneRecord* record)
{
    ProfileT* self = static_cast<ProfileT*>(record);
    int flags = 0;
    int type = 0;
    int count = 0;
    if (stream->readInt(&flags) != 0 || stream->readInt(&type) != 0 || stream->readInt(&count) != 0)
        return -1;
    qrqrArray<CompositeCurve2>& loops = self->curves_.loops;
    // A piece needs a loop to go into. The upper limit bounds how many points a single line can
    // make the loop below allocate.
    if (loops.count() == 0 || count < 0 || count > kMaxReadCount)
        return -1;
    // Flattening a Bezier piece costs about the cube of its point count.
    if (type == Curve2::Bezier && count > Curve2::kMaxReadBezierPoints)
        return -1;
    qrqrArray<Curve2>& pieces = loops.item(loops.count() - 1).curves;
    if (pieces.count() >= kMaxReadCount)
        return -1;
    Curve2 piece;
    piece.setFlag(flags & 0xffff, 1);
    piece.setType(type);
    // The points are made in advance, all at the origin, because handlePoint sets points by index
    // and adds none.
    for (int i = 0; i < count; ++i)
        piece.addPoint(Vector2());
    pieces.append(piece);
    return 0;
}

int ProfileT::handlePoint(SceneStream* stream, SceneRecord* record)
{
    ProfileT* self = static_cast<ProfileT*>(record);
    int k = 0;
    double x = 0.0;
    double y = 0.0;
    if (stream->readInt(&k) != 0 || stream->readDouble(&x) != 0 || stream->readDouble(&y) != 0)
        return -1;
    qrqrArray<CompositeCurve2>& loops = self->curves_.loops;
    if (loops.count() == 0)
        return -1;
    qrqrArray<Curve2>& pieces = loops.item(loops.count() - 1).curves;
    if (pieces.count() == 0)
        return -1;
    Curve2& piece = pieces.item(pieces.count() - 1);
    // The index must fall within the count given on the piece's own line; a piece of 4 points
    // takes 0 to 3.
    if (k < 0 || k >= piece.pointCount())
        return -1;
    piece.setPoint(Vector2(x, y), k);
    // The length is worked out once, when the last index arrives. With 4 points that is k = 3, so
    // points have to come in rising order for the length to cover them all.
    if (k + 1 == piece.pointCount())
        piece.updateLength();
    return 0;
}

// The block closes only when the tag after "end" names this type. On any other tag the command
// stack is left alone and -1 is answered.
int ProfileT::handleEnd(SceneStream* stream, SceneRecord*)
{
    char tag[64];
    if (stream->readToken(tag, sizeof tag) != 0 || std::strcmp(tag, "ProfileT") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}
