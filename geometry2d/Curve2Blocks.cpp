// The "Curve2" keyword block: writer, reader keywords and keyword table.

#include <cstring>

#include "core/NumberText.h"
#include "core/Registry.h"
#include "geometry2d/Curve2.h"
#include "scene/SceneStream.h"

// Handlers for the keywords inside a Curve2 block, each answering 0, or -1 to refuse the line. The
// casts to Curve2 hold because Curve2::registerKeywords is what hands these functions out. The
// type and p lines may come in either order, so whatever depends on both waits for end.
struct Curve2Reader {
    static int type(SceneStream* stream, SceneRecord* record)
    {
        Curve2* c = static_cast<Curve2*>(record);
        char token[64];
        if (stream->readToken(token, sizeof token) != 0)
            return -1;
        if (strcmp(token, "Bezier") == 0)
            c->type_ = Curve2::Bezier;
        else if (strcmp(token, "Linear") == 0)
            c->type_ = Curve2::Linear;
        else if (strcmp(token, "Empty") == 0)
            c->type_ = Curve2::Empty;
        else
            return -1;
        return 0;
    }

    static int point(SceneStream* stream, SceneRecord* record)
    {
        double xy[2];
        if (stream->readDouble2(xy) != 0)
            return -1;
        static_cast<Curve2*>(record)->points_.append(Vector2(xy[0], xy[1]));
        return 0;
    }

    static int flag(SceneStream* stream, SceneRecord* record, int bits)
    {
        int value;
        if (stream->readInt(&value) != 0)
            return -1;
        // A 0 leaves the bit as it is instead of clearing it, so of two lines for the same flag a
        // nonzero one wins, whichever comes first.
        if (value != 0)
            static_cast<Curve2*>(record)->setFlag(bits, 1);
        return 0;
    }
    static int attachedHead(SceneStream* s, SceneRecord* r) { return flag(s, r, Curve2::AttachedHead); }
    static int attachedTail(SceneStream* s, SceneRecord* r) { return flag(s, r, Curve2::AttachedTail); }
    static int closed(SceneStream* s, SceneRecord* r) { return flag(s, r, Curve2::Closed); }

    static int end(SceneStream* stream, SceneRecord* record)
    {
        Curve2* c = static_cast<Curve2*>(record);
        char token[64];
        if (stream->readToken(token, sizeof token) != 0 || strcmp(token, c->typeTag()) != 0)
            return -1;
        // Tested here because a type line after the points can still make them a Bezier: 64 points
        // pass, 65 are refused. This path pops the command stack as well, since the block has been
        // read to its end; the tag mismatch above leaves the stack alone.
        if (c->type_ == Curve2::Bezier && c->points_.count() > Curve2::kMaxReadBezierPoints) {
            // Refused: flattening it would take far too long.
            c->makeEmpty();
            c->length_ = 0.0;
            stream->popCommandStack();
            return -1;
        }
        c->updateLength();
        stream->popCommandStack();
        return 0;
    }
};

void Curve2::registerKeywords()
{
    registerKeyword("type", Curve2Reader::type);
    registerKeyword("p", Curve2Reader::point);
    registerKeyword("attachedHead", Curve2Reader::attachedHead);
    registerKeyword("attachedTail", Curve2Reader::attachedTail);
    registerKeyword("closed", Curve2Reader::closed);
    registerKeyword("end", Curve2Reader::end);
}

Registry* Curve2::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// Writes only the lines inside the block. An unknown type answers -1 before anything is written,
// and an Empty piece stops after its type line, so its points and flags do not reach the file.
int Curve2::write(SceneStream* stream)
{
    switch (type_) {
    case Linear: stream->formatLine("type Linear\n"); break;
    case Bezier: stream->formatLine("type Bezier\n"); break;
    case Empty:
        stream->formatLine("type Empty");
        stream->writeLine();
        return 0;
    default: return -1;
    }
    stream->writeLine();
    // "p %f %f\n", written without the formatter and in place: outlines hold
    // most of a scene file's lines.
    const int room = stream->lineCapacity() - 3;
    for (int i = 0; i < points_.count(); ++i) {
        char* line = stream->lineSlot();
        int n = 0;
        line[n++] = 'p';
        line[n++] = ' ';
        // The space offered shrinks by what the line already holds: with a lineCapacity() of 256,
        // room is 253 and x is offered 251 characters.
        n += FormatFixed6(points_.item(i).x, line + n, room - n);
        line[n++] = ' ';
        n += FormatFixed6(points_.item(i).y, line + n, room - n);
        line[n++] = '\n';
        stream->writeSlotLine(n);
    }
    stream->formatLine("attachedHead %d\n", testFlag(AttachedHead) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("attachedTail %d\n", testFlag(AttachedTail) ? 1 : 0);
    stream->writeLine();
    stream->formatLine("closed %d\n", testFlag(Closed) ? 1 : 0);
    stream->writeLine();
    return 0;
}
