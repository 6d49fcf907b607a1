/*
 * Reads a text block of points, texture vertices, normals and elements into a MeshBuilder, and
 * writes a mesh out in the same form. Indexes in the text count from zero within the block; the
 * sizes the mesh had at construction are added to them, so a block can be appended to a mesh that
 * already has content. Vectors must come before the elements that use them, because each corner is
 * checked against the mesh as it stands. Writing numbers the vectors in use afresh, in the order
 * their lines appear.
 */
#include "objects/GeometryCmd.h"

#include "core/Registry.h"
#include "scene/SceneStream.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The leading decimal number of text (optional sign, at least one digit),
// checked against the int range.  Answers false when there is none or it
// does not fit; *end gets the first character after the digits.
bool ParseLeadingInt(const char* text, int* value, const char** end)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
        return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Stopping one past INT_MAX keeps v from overflowing on long input yet lets the lowest int
        // through: 2147483648 leaves the loop, is accepted after a minus sign and refused below
        // without one.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    *value = static_cast<int>(v);
    if (end)
        *end = p;
    return true;
}

// One integer token: 0, -1 for a token that is no number or does not fit,
// or the stream's result when no token can be read.
int ReadCheckedInt(SceneStream* stream, int* value)
{
    char token[64];
    int r = stream->readToken(token, sizeof token);
    if (r != 0)
        return r;
    const char* end = nullptr;
    // The whole token must be the number, so "12a" is refused.
    if (!ParseLeadingInt(token, value, &end) || *end != '\0')
        return -1;
    return 0;
}

struct Corner {
    int point;
    int uv;      // -1 when absent
    int normal;  // -1 when absent
};

// point, point/uv, point/uv/normal, point//normal, point/uv/ and point//.
bool ParseCorner(const char* token, Corner* c)
{
    // An absent index and a written -1 look the same, so "3/-1" reads as a corner without a UV.
    c->uv = c->normal = -1;
    const char* p = nullptr;
    if (!ParseLeadingInt(token, &c->point, &p))
        return false;
    const char* slash = std::strchr(token, '/');
    if (!slash)
        return true;
    const char* uvText = slash + 1;
    const char* second = std::strchr(uvText, '/');
    // In "4//7" uvText is itself the second slash, so uv stays -1 and the normal becomes 7. In
    // "4/" the text is empty and uv stays -1 too.
    if (uvText != second && *uvText != '\0') {
        if (!ParseLeadingInt(uvText, &c->uv, nullptr))
            return false;
    }
    if (second && second[1] >= '0' && second[1] <= '9') {
        if (!ParseLeadingInt(second + 1, &c->normal, nullptr))
            return false;
    }
    return true;
}

// The number of a block-local index in the target, or -1 when the block has
// not read that many elements.
int Resolve(int local, int base, int count)
{
    if (local < 0)
        return -1;
    // Widened because the sum may exceed an int. With base 100 and count 120, local 19 gives 119
    // and local 20 gives -1.
    long long index = static_cast<long long>(base) + local;
    return index < count ? static_cast<int>(index) : -1;
}

}  // namespace

// The bases are fixed here, so points added to the target by anything else before the block is
// read would take the block's first numbers.
GeometryCmd::GeometryCmd(MeshBuilder* target)
    : target_(target),
      pointBase_(target ? target->pointCount() : 0),
      uvBase_(target ? target->uvCount() : 0),
      normalBase_(target ? target->normalCount() : 0)
{
    registerKeyword("v", handleV);
    registerKeyword("vn", handleVn);
    registerKeyword("vt", handleVt);
    registerKeyword("f3", handleF3);
    registerKeyword("f4", handleF4);
    registerKeyword("fn", handleFn);
    registerKeyword("l2", handleL2);
    registerKeyword("l3", handleL3);
    registerKeyword("l4", handleL4);
    registerKeyword("ln", handleLn);
    registerKeyword("p", handleP);
    registerKeyword("pn", handlePn);
    registerKeyword("end", handleEnd);
}

GeometryCmd::~GeometryCmd()
{
}

Registry* GeometryCmd::keywordTable()
{
    // Built at the first call and shared by all GeometryCmd objects.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

// which selects the list: 0 for points, 1 for normals, any other value for UVs. The numbers are
// taken from the stream even when there is no target.
int GeometryCmd::readVector(SceneStream* stream, SceneRecord* record, int which)
{
    GeometryCmd* self = static_cast<GeometryCmd*>(record);
    double v[3];
    int r = stream->readDouble3(v);
    if (r != 0)
        return r;
    if (!self->target_)
        return -1;
    Vector3 value(v[0], v[1], v[2]);
    if (which == 0)
        self->target_->addPoint(value);
    else if (which == 1)
        self->target_->addNormal(value);
    else
        self->target_->addUV(value);
    return 0;
}

// A negative fixedCount means the count stands in the text, ahead of the part: for "fn 5 2" the
// count is 5 and the part 2. A result of -3 from the stream is passed on, while other failures
// become -1. The polygon is emitted only after every corner has been read and resolved.
int GeometryCmd::readElement(SceneStream* stream, SceneRecord* record, int kind, int fixedCount)
{
    GeometryCmd* self = static_cast<GeometryCmd*>(record);
    MeshBuilder* mesh = self->target_;
    int count = fixedCount;
    int r;
    if (fixedCount < 0) {
        r = ReadCheckedInt(stream, &count);
        if (r != 0)
            return r == -3 ? r : -1;
        if (count < 0)
            return -1;
    }
    int part = 0;
    r = ReadCheckedInt(stream, &part);
    if (r != 0)
        return r == -3 ? r : -1;
    if (!mesh)
        return -1;
    // Nothing is reserved from the count: the corners are collected as read.
    PolygonBuilder polygon(*mesh, kind);
    polygon.setPart(part);
    int points = mesh->pointCount(), uvs = mesh->uvCount(), normals = mesh->normalCount();
    char token[256];
    for (int k = 0; k < count; ++k) {
        r = stream->readToken(token, sizeof token);
        if (r != 0)
            return r == -3 ? r : -1;
        Corner c;
        if (!ParseCorner(token, &c))
            return -1;
        int p = Resolve(c.point, self->pointBase_, points);
        if (p < 0)
            return -1;
        polygon.addVertex(p);
        // Corners may differ in what they carry, so the polygon can end up with fewer UVs or
        // normals than points.
        if (c.uv != -1) {
            int t = Resolve(c.uv, self->uvBase_, uvs);
            if (t < 0)
                return -1;
            polygon.addUV(t);
        }
        if (c.normal != -1) {
            int n = Resolve(c.normal, self->normalBase_, normals);
            if (n < 0)
                return -1;
            polygon.addNormal(n);
        }
    }
    polygon.emit();
    return 0;
}

int GeometryCmd::handleEnd(SceneStream* stream, SceneRecord*)
{
    // The block must close with its own name; otherwise the command stack is left as it is.
    char token[256];
    if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, "GeometryCmd") != 0)
        return -1;
    stream->popCommandStack();
    return 0;
}

int GeometryCmd::write(SceneStream* stream)
{
    MeshBuilder* mesh = target_;
    if (!mesh)
        return 0;
    // -1 marks an element not yet written. Those that no polygon uses are left out of the text.
    std::vector<int> pointMap(static_cast<size_t>(mesh->pointCount()), -1);
    std::vector<int> uvMap(static_cast<size_t>(mesh->uvCount()), -1);
    std::vector<int> normalMap(static_cast<size_t>(mesh->normalCount()), -1);
    int written[3] = {0, 0, 0};
    PolygonCopy poly;
    int count = mesh->polygonCount();
    auto number = [](const std::vector<int>& map, int index) {
        return index >= 0 && static_cast<size_t>(index) < map.size() ? map[static_cast<size_t>(index)] : -1;
    };
    // Points, then UVs, then normals, numbered in the order of first use.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < count; ++i) {
            poly.read(*mesh, i);
            const qrqrArray<int>& list = pass == 0 ? poly.vertices : (pass == 1 ? poly.uvs : poly.normals);
            int n = pass == 0 ? poly.count : (pass == 1 ? poly.uvCount : poly.normalCount);
            std::vector<int>& map = pass == 0 ? pointMap : (pass == 1 ? uvMap : normalMap);
            for (int k = 0; k < n; ++k) {
                int index = list.item(k);
                if (index < 0 || static_cast<size_t>(index) >= map.size() || map[static_cast<size_t>(index)] >= 0)
                    continue;
                // The number equals the position of the line among its kind, which is what Resolve
                // expects on reading. If the first polygon uses points 5, 2 and 9, they become 0,
                // 1 and 2.
                map[static_cast<size_t>(index)] = written[pass]++;
                const Vector3& v = pass == 0 ? mesh->point(index)
                                             : (pass == 1 ? mesh->uv(index) : mesh->normal(index));
                stream->formatLine(pass == 0 ? "v %f %f %f\n" : (pass == 1 ? "vt %f %f %f\n" : "vn %f %f %f\n"),
                                   v.x, v.y, v.z);
                stream->writeLine();
            }
        }
    }
    stream->formatLine("# %d vertices ", written[0]);
    stream->appendLine(" %d texture vertices ", written[1]);
    stream->appendLine(" %d normals\n", written[2]);
    stream->writeLine();

    for (int i = 0; i < count; ++i) {
        poly.read(*mesh, i);
        int n = poly.count;
        // Kind 1 is written as lines, kind 2 as points and any other as faces. Sizes without a
        // keyword of their own carry their count, which readElement takes before the part.
        if (poly.kind == 1) {
            if (n == 2)
                stream->formatLine("l2");
            else if (n == 3)
                stream->formatLine("l3");
            else if (n == 4)
                stream->formatLine("l4");
            else
                stream->formatLine("ln %d", n);
        } else if (poly.kind == 2) {
            if (n == 1)
                stream->formatLine("p");
            else
                stream->formatLine("pn %d", n);
        } else {
            if (n == 3)
                stream->formatLine("f3");
            else if (n == 4)
                stream->formatLine("f4");
            else
                stream->formatLine("fn %d", n);
        }
        stream->appendLine(" %d", poly.part);
        // The lists do not tell which corner an entry belongs to, so a partial list cannot be
        // matched to corners and is left out.
        bool hasUV = poly.uvCount == n && n > 0;
        bool hasNormals = poly.normalCount == n && n > 0;
        for (int k = 0; k < n; ++k) {
            // The element continues on a new line before the line buffer fills:
            // the reader takes tokens across lines.
            if (stream->lineLength() > stream->lineCapacity() - 100) {
                stream->appendLine("\n");
                stream->writeLine();
                stream->formatLine("%s", "");
            }
            stream->appendLine(" %d", number(pointMap, poly.vertices.item(k)));
            if (hasUV)
                stream->appendLine("/%d", number(uvMap, poly.uvs.item(k)));
            // Without UVs the double slash keeps the UV place empty, so that ParseCorner does not
            // take the normal for a UV.
            if (hasNormals)
                stream->appendLine(hasUV ? "/%d" : "//%d", number(normalMap, poly.normals.item(k)));
        }
        stream->appendLine("\n");
        stream->writeLine();
    }
    stream->formatLine("# %d elements\n", count);
    stream->writeLine();
    return 0;
}
