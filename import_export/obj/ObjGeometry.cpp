#include "import_export/obj/ObjGeometry.h"

#include <climits>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// One line, however long; carriage returns and line feeds end it.
// Returns false at the end of the file when nothing was read.
bool ReadLine(std::FILE* f, std::string& line)
{
    line.clear();
    int c;
    bool any = false;
    while ((c = getc_unlocked(f)) != EOF) {
        any = true;
        if (c == '\n' || c == '\r')
            return true;
        line.push_back(static_cast<char>(c));
    }
    return any;
}

// Splits at runs of blanks, tabs and line feeds.
void SplitTokens(const std::string& line, std::vector<std::string>& tokens)
{
    tokens.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n'))
            ++i;
        size_t start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\n')
            ++i;
        if (i > start)
            tokens.emplace_back(line, start, i - start);
    }
}

// Splits at every "/", empty fields kept.
void SplitFields(const std::string& token, std::vector<std::string>& fields)
{
    fields.clear();
    size_t start = 0;
    for (;;) {
        size_t slash = token.find('/', start);
        if (slash == std::string::npos) {
            fields.emplace_back(token, start);
            return;
        }
        fields.emplace_back(token, start, slash - start);
        start = slash + 1;
    }
}

double ToDouble(const std::vector<std::string>& tokens, size_t k)
{
    if (k >= tokens.size())
        return 0.0;
    return std::strtod(tokens[k].c_str(), nullptr);
}

// The leading decimal integer of a text (optional sign), 0 when there is
// none; magnitudes beyond the long long range saturate.
long long ToInteger(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    const long long limit = LLONG_MAX / 10 - 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < limit)
            value = value * 10 + (text[i] - '0');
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

void ReadCorners(const std::vector<std::string>& tokens, MeshBuilder& mesh, PolygonBuilder& poly, int pointBase,
                 int uvBase, int normalBase)
{
    std::vector<std::string> fields;
    for (size_t t = 1; t < tokens.size(); ++t) {
        SplitFields(tokens[t], fields);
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

qrString ToQrString(const std::string& s)
{
    if (s.empty())
        return qrString();
    return qrString(s.data(), static_cast<int>(s.size()));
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

    std::string line;
    std::vector<std::string> tokens;
    while (ReadLine(file.get(), line)) {
        SplitTokens(line, tokens);
        if (tokens.empty())
            continue;
        const std::string& key = tokens[0];
        if (key == "v") {
            Vector3 p(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3));
            if (transform)
                p = transform->transformPoint(p);
            mesh.addPoint(p);
        } else if (key == "vt") {
            mesh.addUV(Vector3(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3)));
        } else if (key == "vn") {
            mesh.addNormal(Vector3(ToDouble(tokens, 1), ToDouble(tokens, 2), ToDouble(tokens, 3)));
        } else if (key == "f" || key == "l" || key == "p") {
            PolygonBuilder& poly = key == "f" ? faces : (key == "l" ? lines : points);
            poly.reset();
            if (cursor)
                poly.setPart(cursor->stateIndex());
            ReadCorners(tokens, mesh, poly, pointBase, uvBase, normalBase);
            poly.emit();
        } else if (cursor && key == "g") {
            qrqrArray<qrString> names(0, 10);
            for (size_t k = 1; k < tokens.size(); ++k)
                names.append(ToQrString(tokens[k]));
            cursor->setGroups(names);
        } else if (cursor && key == "usemtl") {
            cursor->setMaterial(ToQrString(tokens.size() > 1 ? tokens[1] : std::string()));
        } else if (cursor && key == "s") {
            cursor->setSmoothing(tokens.size() > 1 ? ClampToInt(ToInteger(tokens[1])) : 0);
        }
    }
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
