#include "import_export/obj/ObjGeometry.h"

#include <climits>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/PlaceRounding.h"
#include "import_export/obj/ObjText.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Closes a file written to: -1 when a write or the close failed, else 0.
int CloseWritten(FileHandle& file)
{
    bool failed = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) != 0)
        failed = true;
    return failed ? -1 : 0;
}

// The lines of a file, read in large blocks: carriage returns and line feeds
// end a line, however long.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file), block_(1 << 16) {}

    // The next line without its end; false at the end of the file when
    // nothing was read.
    bool next(std::string& line)
    {
        line.clear();
        for (;;) {
            if (pos_ == size_) {
                size_ = std::fread(block_.data(), 1, block_.size(), file_);
                pos_ = 0;
                if (size_ == 0)
                    return !line.empty();
            }
            const char* start = block_.data() + pos_;
            const char* stop = block_.data() + size_;
            const char* p = start;
            while (p < stop && *p != '\n' && *p != '\r')
                ++p;
            line.append(start, static_cast<size_t>(p - start));
            pos_ = static_cast<size_t>(p - block_.data());
            if (p < stop) {
                ++pos_;
                return true;
            }
        }
    }

private:
    std::FILE* file_;
    std::vector<char> block_;
    size_t pos_ = 0;
    size_t size_ = 0;
};

double ToDouble(const std::vector<ObjSpan>& tokens, size_t k)
{
    return k < tokens.size() ? ObjSpanToDouble(tokens[k]) : 0.0;
}

// The leading decimal integer of a text (optional sign), 0 when there is
// none; magnitudes beyond the long long range saturate.
long long ToInteger(const ObjSpan& text)
{
    const char* p = text.begin;
    bool negative = false;
    if (p < text.end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    const long long limit = LLONG_MAX / 10 - 10;
    for (; p < text.end && *p >= '0' && *p <= '9'; ++p) {
        if (value < limit)
            value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

int ClampToInt(long long v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Resolves an OBJ reference: k > 0 names base + k, k < 0 counts back from
// the current end, 0 names nothing.  Answers -1 (after the report) for a
// reference outside the list.
int Resolve(long long k, int base, int count, const char* what)
{
    long long index;
    if (k > 0)
        index = static_cast<long long>(base) + k;
    else
        index = static_cast<long long>(count) + k;
    if (k == 0 || index < 0 || index >= count) {
        std::printf("OBJ Import: %s reference %d out of range !\n", what, ClampToInt(index));
        return -1;
    }
    return static_cast<int>(index);
}

void ReadCorners(const std::vector<ObjSpan>& tokens, std::vector<ObjSpan>& fields, MeshBuilder& mesh,
                 PolygonBuilder& poly, int pointBase, int uvBase, int normalBase)
{
    for (size_t t = 1; t < tokens.size(); ++t) {
        SplitObjFields(tokens[t], fields);
        if (fields.empty() || fields[0].empty())
            continue;
        int v = Resolve(ToInteger(fields[0]), pointBase, mesh.pointCount(), "vertex");
        if (v < 0)
            continue;
        poly.addVertex(v);
        if (fields.size() >= 2 && !fields[1].empty()) {
            int uv = Resolve(ToInteger(fields[1]), uvBase, mesh.uvCount(), "texture vertex");
            if (uv >= 0)
                poly.addUV(uv);
        }
        if (fields.size() >= 3 && !fields[2].empty()) {
            int n = Resolve(ToInteger(fields[2]), normalBase, mesh.normalCount(), "normal");
            if (n >= 0)
                poly.addNormal(n);
        }
    }
}

qrString ToQrString(const ObjSpan& s)
{
    if (s.empty())
        return qrString();
    return qrString(s.begin, static_cast<int>(s.size()));
}

// Output numbering of the points, texture vertices and normals a set of
// polygons uses, in the order of first use.
struct OutputNumbers {
    std::vector<int> points, uvs, normals;
    int pointCount = 0, uvCount = 0, normalCount = 0;

    explicit OutputNumbers(const MeshBuilder& mesh)
        : points(static_cast<size_t>(mesh.pointCount()), -1),
          uvs(static_cast<size_t>(mesh.uvCount()), -1),
          normals(static_cast<size_t>(mesh.normalCount()), -1)
    {
    }
};

bool InRange(int index, const std::vector<int>& map)
{
    return index >= 0 && static_cast<size_t>(index) < map.size();
}

void WriteVector(std::FILE* f, const char* keyword, const Vector3& v)
{
    std::fprintf(f, "%s %f %f %f\n", keyword, v.x, v.y, v.z);
}

// Numbers and writes those of the indices (n of them) that map has not
// numbered yet; value gives the vector of an index.
template <class Value>
void WriteNewIndices(std::FILE* f, const char* keyword, const qrqrArray<int>& indices, int n,
                     std::vector<int>& map, int& counter, Value value)
{
    for (int k = 0; k < n; ++k) {
        int p = indices.item(k);
        if (InRange(p, map) && map[static_cast<size_t>(p)] < 0) {
            map[static_cast<size_t>(p)] = counter++;
            WriteVector(f, keyword, value(p));
        }
    }
}

// The polygon's positions (kind 0), UVs (1) or normals (2) not written yet.
void WriteNewVectors(std::FILE* f, const MeshBuilder& mesh, const PolygonCopy& poly, OutputNumbers& numbers,
                     int kind)
{
    if (kind == 0)
        WriteNewIndices(f, "v", poly.vertices, poly.count, numbers.points, numbers.pointCount,
                        [&](int p) { return mesh.point(p); });
    else if (kind == 1)
        WriteNewIndices(f, "vt", poly.uvs, poly.uvCount, numbers.uvs, numbers.uvCount,
                        [&](int p) { return mesh.uv(p); });
    else
        WriteNewIndices(f, "vn", poly.normals, poly.normalCount, numbers.normals, numbers.normalCount,
                        [&](int p) { return mesh.normal(p); });
}

void WriteChars(std::FILE* f, const qrString& text)
{
    if (text.count() > 0)
        std::fwrite(text.data(), 1, static_cast<size_t>(text.count()), f);
}

// Writes the grouping lines for a polygon's part when they changed.
// The group-and-material cursor over the name tables, or none without them.
std::unique_ptr<ObjGroupState> GroupCursor(ObjNameTables* groups)
{
    std::unique_ptr<ObjGroupState> cursor;
    if (groups)
        cursor.reset(new ObjGroupState(*groups));
    return cursor;
}

void WriteGrouping(std::FILE* f, ObjGroupState* cursor, int part)
{
    if (!cursor)
        return;
    cursor->restore(part);
    if (cursor->groupsChanged()) {
        qrqrArray<qrString> names(0, 10);
        cursor->groupNames(names);
        std::fputc('g', f);
        for (int k = 0; k < names.count(); ++k) {
            std::fputc(' ', f);
            WriteChars(f, names.item(k));
        }
        std::fputc('\n', f);
    }
    if (cursor->materialChanged()) {
        qrString name;
        cursor->materialName(name);
        std::fputs("usemtl ", f);
        WriteChars(f, name);
        std::fputc('\n', f);
    }
    if (cursor->smoothingChanged()) {
        if (cursor->smoothing() == 0)
            std::fputs("s off\n", f);
        else
            std::fprintf(f, "s %d\n", cursor->smoothing());
    }
}

const char* KindLetter(int kind)
{
    return kind == 1 ? "l" : (kind == 2 ? "p" : "f");
}

// One element line; out-of-range indices (which a sound mesh never has)
// are written as 0.
void WriteElement(std::FILE* f, const PolygonCopy& poly, const OutputNumbers& numbers, int vertexOffset,
                  int uvOffset, int normalOffset)
{
    std::fputs(KindLetter(poly.kind), f);
    bool hasUV = poly.uvCount == poly.count && poly.count > 0;
    bool hasNormals = poly.normalCount == poly.count && poly.count > 0;
    auto number = [](const std::vector<int>& map, int index) {
        return InRange(index, map) ? map[static_cast<size_t>(index)] : -1;
    };
    for (int k = 0; k < poly.count; ++k) {
        std::fprintf(f, " %d", number(numbers.points, poly.vertices.item(k)) + 1 + vertexOffset);
        if (hasUV)
            std::fprintf(f, "/%d", number(numbers.uvs, poly.uvs.item(k)) + 1 + uvOffset);
        if (hasNormals) {
            if (!hasUV)
                std::fputc('/', f);
            std::fprintf(f, "/%d", number(numbers.normals, poly.normals.item(k)) + 1 + normalOffset);
        }
    }
    std::fputc('\n', f);
}

void WriteCounts(std::FILE* f, int points, int uvs, int normals)
{
    std::fprintf(f, "# %d vertices\n\n", points);
    std::fprintf(f, "# %d texture vertices\n\n", uvs);
    std::fprintf(f, "# %d normals\n\n", normals);
}

}  // namespace

int ReadObjGeometry(MeshBuilder& mesh, ObjNameTables* groups, const char* path, const Matrix4* transform)
{
    PolygonBuilder faces(mesh, MeshFaceKind);
    PolygonBuilder lines(mesh, MeshLineKind);
    PolygonBuilder points(mesh, MeshPointsKind);
    int pointBase = mesh.pointCount() - 1;
    int uvBase = mesh.uvCount() - 1;
    int normalBase = mesh.normalCount() - 1;

    if (!path)
        return -1;
    // Only regular files: a device or a pipe named by a scene must not block.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    FileHandle file(std::fopen(path, "rb"));
    if (!file)
        return -1;
    std::unique_ptr<ObjGroupState> cursor = GroupCursor(groups);

    LineReader reader(file.get());
    std::string line;
    std::vector<ObjSpan> tokens, fields;
    // The digits the places are written with, for a mesh they are the first points of (and
    // not moved on the way in).
    PolyMesh* own = dynamic_cast<PolyMesh*>(&mesh);
    if (own && (own->pointCount() > 0 || transform))
        own = nullptr;
    std::vector<DecimalKeeping> keeping;  // of each point, as its digits show it
    // Each `o` object and `g` group of the file keeps its places apart: the faces' keeping
    // follows the pair the lines before them name.  The faces before the first `o` or `g` line
    // keep apart too (kNoneNamedYet), not with the first pair named.
    ObjNames keepings;
    std::string object, group;
    std::vector<int> faceKeeping;  // of each face
    const int kNoneNamedYet = -1;
    int kept = kNoneNamedYet;
    while (reader.next(line)) {
        SplitObjTokens(line.data(), line.data() + line.size(), tokens);
        if (tokens.empty())
            continue;
        const ObjSpan& key = tokens[0];
        if (key.is("v")) {
            if (own) {
                DecimalKeeping& digits = keeping.emplace_back();
                for (size_t k = 1; k < 4 && k < tokens.size(); ++k)
                    digits.see(tokens[k].begin, tokens[k].end);
            }
            Vector3 p(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3));
            if (transform)
                p = transform->transformPoint(p);
            mesh.addPoint(p);
        } else if (key.is("vt")) {
            mesh.addUV(Vector3(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3)));
        } else if (key.is("vn")) {
            mesh.addNormal(Vector3(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3)));
        } else if (key.is("f") || key.is("l") || key.is("p")) {
            PolygonBuilder& poly = key.is("f") ? faces : (key.is("l") ? lines : points);
            poly.reset();
            if (cursor)
                poly.setPart(cursor->stateIndex());
            ReadCorners(tokens, fields, mesh, poly, pointBase, uvBase, normalBase);
            poly.emit();
            if (own)
                faceKeeping.resize(static_cast<size_t>(own->polygonCount()), kept);
        } else if (key.is("o") || key.is("g")) {
            const std::string named = tokens.size() > 1 ? ObjSpan{tokens[1].begin, tokens.back().end}.str()
                                                        : std::string();
            (key.is("o") ? object : group) = named;
            kept = keepings.of(object + '\n' + group);
            if (cursor && key.is("g")) {
                qrqrArray<qrString> names(0, 10);
                for (size_t k = 1; k < tokens.size(); ++k)
                    names.append(ToQrString(tokens[k]));
                cursor->setGroups(names);
            }
        } else if (cursor && key.is("usemtl")) {
            cursor->setMaterial(ToQrString(tokens.size() > 1 ? tokens[1] : ObjSpan()));
        } else if (cursor && key.is("s")) {
            cursor->setSmoothing(tokens.size() > 1 ? ClampToInt(ToInteger(tokens[1])) : 0);
        }
    }
    if (own)
        KeepPlacesByPart(*own, keeping, faceKeeping);
    // A folder opens but cannot be read.
    return std::ferror(file.get()) ? -1 : 0;
}

int WriteObjGeometry(const MeshBuilder& mesh, ObjNameTables* groups, const char* path, ObjPartFilter filter)
{
    if (!path)
        return -1;
    FileHandle file(std::fopen(path, "wb"));
    if (!file)
        return -1;
    std::FILE* f = file.get();
    std::unique_ptr<ObjGroupState> cursor = GroupCursor(groups);

    OutputNumbers numbers(mesh);
    int count = mesh.polygonCount();
    PolygonCopy poly;
    auto written = [&](const PolygonCopy& p) { return !groups || !filter || filter(p.part); };

    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < count; ++i) {
            poly.read(mesh, i);
            if (!written(poly))
                continue;
            WriteNewVectors(f, mesh, poly, numbers, pass);
        }
    }
    WriteCounts(f, numbers.pointCount, numbers.uvCount, numbers.normalCount);
    for (int i = 0; i < count; ++i) {
        poly.read(mesh, i);
        if (!written(poly))
            continue;
        WriteGrouping(f, cursor.get(), poly.part);
        WriteElement(f, poly, numbers, 0, 0, 0);
    }
    std::fprintf(f, "# %d elements\n", count);
    return CloseWritten(file);
}

int AppendObjGeometry(const MeshBuilder& mesh, ObjNameTables* groups, const char* path, int first, int last,
                      int& vertexOffset, int& uvOffset, int& normalOffset)
{
    if (!path)
        return -1;
    FileHandle file(std::fopen(path, "ab"));
    if (!file)
        return -1;
    std::FILE* f = file.get();
    std::unique_ptr<ObjGroupState> cursor = GroupCursor(groups);

    int count = mesh.polygonCount();
    if (last < 0 || last >= count)
        last = count - 1;
    if (first < 0)
        first = 0;
    OutputNumbers numbers(mesh);
    PolygonCopy poly;
    for (int i = first; i <= last; ++i) {
        poly.read(mesh, i);
        for (int kind = 0; kind < 3; ++kind)
            WriteNewVectors(f, mesh, poly, numbers, kind);
        WriteGrouping(f, cursor.get(), poly.part);
        WriteElement(f, poly, numbers, vertexOffset, uvOffset, normalOffset);
    }
    WriteCounts(f, numbers.pointCount, numbers.uvCount, numbers.normalCount);
    std::fprintf(f, "# %d elements\n", count);
    vertexOffset += numbers.pointCount;
    uvOffset += numbers.uvCount;
    normalOffset += numbers.normalCount;
    return CloseWritten(file);
}
