// DXF files: pairs of lines, a group code and its value.  Only 3DFACE
// entities of the ENTITIES section are read and written.  A scene point
// (x, y, z) is the file's (x, -z, y).
#include "import_export/models/ModelDxf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/BusyCursor.h"
#include "core/PlaceRounding.h"
#include "import_export/models/ModelBytes.h"
#include "import_export/models/ModelCommon.h"
#include "import_export/models/ModelFormats.h"
#include "materials/MaterialX.h"
#include "objects/MeshReshape.h"
#include "objects/mesh/MeshParts.h"
#include "objects/ObjectP.h"
#include "objects/SceneObject.h"

namespace {

struct DxfColor {
    double r, g, b;
};

// Rounds to three decimals, with halves going away from zero: 127 / 255 = 0.49804 becomes 0.498.
double Held(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

// The 256 entries of indices 1 to 256, each value held to three decimals.
const std::vector<DxfColor>& DxfColorTable()
{
    // Built on the first call and kept for the rest of the run; the language runs this initialiser
    // once even if two threads arrive together.
    static const std::vector<DxfColor> table = [] {
        // There are 257 entries so that a colour index addresses the table directly. Entry 0 is
        // filler: NearestDxfColor starts at 1 and DxfColorToRGBA turns 0 away.
        std::vector<DxfColor> t(257, DxfColor{1.0, 1.0, 1.0});
        const DxfColor first[9] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1},
                                   {1, 0, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}};
        for (int i = 0; i < 9; ++i)
            t[1 + i] = first[i];
        // Indices 10 to 249 are 24 hues, 15 degrees apart, with ten entries each: five brightness
        // levels, each as a full colour and then as a pastel whose weakest channel is half the
        // strongest instead of zero.
        const int levels[5] = {255, 166, 127, 76, 38};
        for (int g = 0; g < 24; ++g) {
            const int hue = 15 * g;
            const double f = (hue % 60) / 60.0;
            for (int j = 0; j < 5; ++j)
                for (int pastel = 0; pastel < 2; ++pastel) {
                    // For example g = 3, j = 3 and pastel = 1 give 10 + 30 + 6 + 1 = 47, with hue
                    // 45, f = 0.75, large 76 and small 38.
                    const int index = 10 + 10 * g + 2 * j + pastel;
                    // The halving is done on integers, so the pastel of 255 has the small value
                    // 127, not 127.5.
                    const double large = levels[j], small = pastel ? levels[j] / 2 : 0;
                    const double rising = small + (large - small) * f, falling = small + (large - small) * (1 - f);
                    // One row for each 60 degrees of hue, as red, green and blue. One channel
                    // holds the large value, one the small value, and the third climbs or falls
                    // between them with f.
                    const double sectors[6][3] = {{large, rising, small}, {falling, large, small},
                                                  {small, large, rising}, {small, falling, large},
                                                  {rising, small, large}, {large, small, falling}};
                    int c[3];
                    for (int k = 0; k < 3; ++k) {
                        // The cast cuts the fraction off, and the exceptions below test the cut
                        // values. Green of index 47 is 38 + 38 * 0.75 = 66.5, cut to 66 and then
                        // set to 67; red of index 62 is 166 * 0.75 = 124.5, cut to 124 and then
                        // set to 126.
                        c[k] = static_cast<int>(sectors[hue / 60][k]);
                        // The palette's own exceptions to the rule.
                        if ((index == 47 || index == 67 || index == 127 || index == 147 || index == 207 ||
                             index == 227) &&
                            c[k] == 66)
                            c[k] = 67;
                        if (index == 62 && c[k] == 124)
                            c[k] = 126;
                        if (index == 214 && c[k] == 127)
                            c[k] = 129;
                    }
                    t[index] = DxfColor{Held(c[0] / 255.0), Held(c[1] / 255.0), Held(c[2] / 255.0)};
                }
        }
        const double greys[6] = {0.196, 0.329, 0.463, 0.6, 0.733, 0.867};
        for (int i = 0; i < 6; ++i)
            t[250 + i] = DxfColor{greys[i], greys[i], greys[i]};
        t[256] = DxfColor{1, 1, 1};
        return t;
    }();
    return table;
}

}  // namespace

// Searches the whole table and ignores alpha. The grey (0.5, 0.5, 0.5) that write_dxf uses without
// a material gives 252, whose entry is 0.463 in each channel.
int NearestDxfColor(const ColorRGBA& colour)
{
    const std::vector<DxfColor>& t = DxfColorTable();
    int best = 1;
    double bestDistance = HUGE_VAL;
    for (int i = 1; i <= 256; ++i) {
        double dr = t[i].r - colour.r, dg = t[i].g - colour.g, db = t[i].b - colour.b;
        double d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index on a tie: pure red stands at 1 and 10 and
        // gives 1, white stands at 7 and 256 and gives 7. A NaN channel makes each comparison
        // false, which leaves index 1.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int DxfColorToRGBA(int index, ColorRGBA& colour)
{
    // Tested before the table is touched, because setColour passes on whatever number the file
    // holds.
    if (index < 1 || index > 256)
        return -1;
    const DxfColor& c = DxfColorTable()[index];
    colour = ColorRGBA(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.0f);
    return 0;
}

void SanitizeDxfName(std::string& name)
{
    // strchr also finds the terminating zero of its list, so a zero byte inside the name has to be
    // excluded by hand. Neighbouring replacements are not merged: "a (b).c" becomes "a__b__c".
    for (char& c : name)
        if (std::strchr(" !.\\/(),", c) && c != 0)
            c = '_';
}

namespace {

// ---- Writing ----

void WriteDxfSection(std::string& out, const PolyMesh& mesh, int part, std::string name, const Matrix4& world,
                     bool applyTransform, const ColorRGBA& colour, const char* le)
{
    // The name is a private copy, so the caller's section name keeps its blanks and dots.
    SanitizeDxfName(name);
    const int index = NearestDxfColor(colour);
    for (int i = 0; i < mesh.polygonCount(); ++i) {
        const MeshFace& f = mesh.face(i);
        // Faces of other parts are left to their own call. The caller has already fan-split the
        // mesh with a limit of 4, so larger polygons arrive here in pieces.
        if (f.kind != MeshFaceKind || f.part != part || (f.count != 3 && f.count != 4))
            continue;
        // Layer (8) is written before colour (62) on purpose: DxfReader gives a colour to the
        // layer that is current when it meets the 62.
        out += Format("0%s3DFACE%s  8%s", le, le, le);
        out += name;
        out += le;
        out += Format("62%s   %d%s", le, index, le);
        for (int k = 0; k < 4; ++k) {
            // A 3DFACE has four corners, so a triangle repeats its third one: vertices 5, 6, 7 are
            // written as 5, 6, 7, 7.
            Vector3 p = mesh.point(f.vertexIndices[k < f.count ? k : 2]);
            if (applyTransform)
                p = world.transformPoint(p);
            // The tens digit of the code is the axis and the units digit the corner. Scene point
            // (1, 2, 3) as corner 0 becomes 10: 1, 20: -3, 30: 2, which DxfReader::read turns
            // back.
            out += Format("1%d%s%lf%s", k, le, p.x, le);
            out += Format("2%d%s%lf%s", k, le, -p.z, le);
            out += Format("3%d%s%lf%s", k, le, p.y, le);
        }
    }
}

}  // namespace

int write_dxf(const char* path, qrqrArray<SceneObject*> objects, bool applyTransform, int quality,
              const char* lineEnd)
{
    if (CanWriteOutputFile(path) != 0) {
        std::printf("Cannot open '%s'.\n", path);
        return -1;
    }
    BusyCursor cursor(true);
    const char* le = lineEnd;
    // The whole file is gathered in memory and handed to WriteWholeFile at the end, so an export
    // that fails on the way writes no half-finished text. Group code 999 marks a comment.
    std::string out = Format(
        "999%sCREATED_BY_QUORVANE_3D-DIMENSIATOR%s999%sDXF_FILE%s  0%sSECTION%s  2%sENTITIES%s", le, le, le, le,
        le, le, le, le);
    int running = 0;
    SectionNaming naming;
    naming.partFmt = "-Sec %d";
    const ColorRGBA grey(0.5f, 0.5f, 0.5f, 1.0f);
    int result = ForEachExportFrame(objects, quality, [&](const ExportFrame& f) {
        PolyMesh split;
        if (f.mesh)
            FanSplitPolygons(*f.mesh, split, 4);
        PartCounts counts = CountFacesByPart(split, &running, &cursor);
        // A frame without a mesh leaves split empty and ends here too. The -1 makes the whole
        // export fail, whereas write_fact passes over such a frame.
        if (counts.total() == 0)
            return -1;
        for (const ExportSection& e : PlanSections(counts, f, naming)) {
            // The first section takes its material's colour for any object,
            // the later ones only for an ObjectX.
            MaterialX* m = e.part < 0 ? nullptr
                           : e.first  ? f.object->material(e.part, true)
                                      : SectionMaterial(f.object, e.part);
            WriteDxfSection(out, split, e.part, e.name, f.object->worldMatrix(), applyTransform,
                            m ? m->diffuse() : grey, le);
        }
        return 0;
    });
    if (result != 0)
        return -1;
    out += Format("0%sENDSEC%s   0%sEOF%s", le, le, le, le);
    return WriteWholeFile(path, out.data(), out.size());
}

namespace {

// ---- Reading ----

// The lines of a file read whole; each ends at CR, LF or CR LF.
class DxfLines {
public:
    // Keeps a reference, not a copy: the bytes must outlive this reader.
    explicit DxfLines(const std::vector<unsigned char>& data) : data_(data) {}

    // The next line (false at the end of the file); values keep their first
    // 255 characters.
    bool next(std::string& line)
    {
        if (pos_ >= data_.size())
            return false;
        ++number_;
        size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n')
            ++pos_;
        size_t end = pos_;
        // Takes one line end: CR LF counts once, while LF CR counts as two ends with an empty line
        // between them. Empty lines are counted in number_ as well, so reported line numbers fit
        // the file.
        if (pos_ < data_.size() && data_[pos_] == '\r')
            ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n' && (pos_ == end || data_[pos_ - 1] == '\r'))
            ++pos_;
        // Only the copy is cut at 255 characters; pos_ has already passed the whole line, so the
        // pairing of codes and values is not disturbed.
        line.assign(reinterpret_cast<const char*>(data_.data()) + start, std::min<size_t>(end - start, 255));
        return true;
    }

    // The next line that holds something.
    bool nextFilled(std::string& line)
    {
        // A line of blanks is not empty and is returned. This is used for group codes; values go
        // through next, because an empty value is still the second half of its pair.
        while (next(line))
            if (!line.empty())
                return true;
        return false;
    }

    // The number (from 1) of the line last read.
    size_t number() const { return number_; }

private:
    const std::vector<unsigned char>& data_;
    size_t pos_ = 0;
    size_t number_ = 0;
};

// Strips blanks and tabs at the front and leaves those at the end; a text of nothing else becomes
// empty.
std::string SkipBlanks(const std::string& s)
{
    size_t k = s.find_first_not_of(" \t");
    return k == std::string::npos ? std::string() : s.substr(k);
}

// Collects the faces of all layers in one mesh, with the layer's index as the part number. read
// must succeed before createObjects is called, which then makes one object for each layer.
class DxfReader {
public:
    explicit DxfReader(ModelImport& import) : import_(import) {}

    int read(const std::vector<unsigned char>& data, BusyCursor& cursor);
    void createObjects();

private:
    int layer(const std::string& name);
    int currentLayer();
    void commit();
    void setColour(const std::string& value);

    ModelImport& import_;
    PolyMesh mesh_;
    std::vector<std::string> layers_;
    // Layer name to its index in layers_ and layerMaterials_, which grow together.
    std::unordered_map<std::string, int> layerIndex_;
    std::vector<std::string> layerMaterials_;                    // per layer, empty for none
    std::unordered_map<std::string, std::string> materialKeys_;  // lookup text to the first entry
    // Parallel to the points of mesh_: commit adds one entry for each point it adds.
    std::vector<DecimalKeeping> keeping_;                        // of each point, as its digits show it
    DecimalKeeping cornerKeeping_[4];                            // of the face being read
    Vector3 corners_[4];
    // Bit 4 * axis + corner, with the axes in file order, so 0xFFF means that the face is
    // complete.
    unsigned received_ = 0;  // bits of the twelve coordinate values met
    bool inFace_ = false;
    // Index of the current layer, -1 before the first one. It outlasts a face, so a face without a
    // layer code joins the layer of the one before.
    int current_ = -1;
    size_t faceLine_ = 0;  // where the face being read starts
};

// Returns the layer's index, adding it at the end when the name is new. Layers therefore keep the
// order in which the file first names them.
int DxfReader::layer(const std::string& name)
{
    auto found = layerIndex_.find(name);
    if (found != layerIndex_.end())
        return found->second;
    layers_.push_back(name);
    layerMaterials_.emplace_back();
    return layerIndex_[name] = static_cast<int>(layers_.size()) - 1;
}

// Faces before any layer code belong to DXF's default layer "0".
int DxfReader::currentLayer()
{
    // Made on demand, so that a file whose faces all name a layer gets no empty object "0".
    if (current_ < 0)
        current_ = layer("0");
    return current_;
}

void DxfReader::commit()
{
    // The face ends here whether or not it is complete. received_ is left as it is: a partly
    // filled face is not added, and its bits make read refuse the file at the next 3DFACE or at
    // the end.
    inFace_ = false;
    if (received_ != 0xFFF)
        return;
    int v[4];
    // Each face brings four points of its own; createObjects welds them into shared ones later.
    for (int k = 0; k < 4; ++k) {
        v[k] = mesh_.addPoint(corners_[k]);
        keeping_.push_back(cornerKeeping_[k]);
    }
    mesh_.addPolygon(MeshFaceKind, currentLayer(), 4, v, 0, nullptr, 0, nullptr, -1);
}

// Sets the material of the layer that is current now, so the last colour met in a layer decides
// for all its faces. Equal colour texts share one material.
void DxfReader::setColour(const std::string& value)
{
    std::string text = SkipBlanks(value);
    // This colour, black with alpha 0, stays when the number lies outside 1 to 256; a text without
    // digits counts as 0.
    ColorRGBA colour(0.0f, 0.0f, 0.0f, 0.0f);
    DxfColorToRGBA(std::atoi(text.c_str()), colour);
    std::string name = "DXF color " + text;
    const int l = currentLayer();
    auto found = materialKeys_.find(name);
    if (found != materialKeys_.end()) {
        layerMaterials_[l] = found->second;
        return;
    }
    MaterialX* m = import_.createMaterial(name);
    m->setDiffuse(colour);
    // The name is read back from the material rather than taken from the request, as the layer
    // refers to its material by this text.
    std::string entry = m->name();
    layerMaterials_[l] = entry;
    // An entry with a '.' is found by its text before the first '.'.
    materialKeys_.emplace(entry.substr(0, entry.find('.')), entry);
}

int DxfReader::read(const std::vector<unsigned char>& data, BusyCursor& cursor)
{
    DxfLines lines(data);
    bool inSection = false, inEntities = false, endOfFile = false;
    size_t sectionLine = 0, entitiesLine = 0;
    std::string code, value;
    long codes = 0;
    while (lines.nextFilled(code)) {
        const size_t codeLine = lines.number();
        if (++codes % 5000 == 0)
            cursor.step(1);
        std::string digits = SkipBlanks(code);
        char* end = nullptr;
        long number = std::strtol(digits.c_str(), &end, 10);
        // Without digits the code becomes -1, which matches no branch below: the pair is skipped
        // and the next one stays aligned.
        if (end == digits.c_str())
            number = -1;
        if (!lines.next(value))
            break;
        const bool face = inEntities && inFace_;
        if (number == 0) {
            // The mark counts wherever it stands, and reading goes on after it.
            endOfFile = endOfFile || value == "EOF";
            if (!inSection && value == "SECTION") {
                inSection = true;
                sectionLine = codeLine;
            } else if (inSection && value == "ENDSEC") {
                if (inFace_)
                    commit();
                inSection = inEntities = false;
            } else if (inEntities && value == "3DFACE") {
                // received_ is 0 when no face came before or the last one had no coordinates, and
                // 0xFFF when it was complete; anything between refuses the file.
                if (received_ != 0 && received_ != 0xFFF)
                    return -1;  // the face before still expects values
                // The commit has to come before received_ is cleared, since it tests those bits.
                if (inFace_)
                    commit();
                inFace_ = true;
                received_ = 0;
                for (DecimalKeeping& keeping : cornerKeeping_)
                    keeping = DecimalKeeping();
                faceLine_ = codeLine;
            } else if (inEntities && inFace_) {
                commit();  // another entity ends the face
            }
        } else if (number == 2) {
            if (inSection && value == "ENTITIES") {
                inEntities = true;
                entitiesLine = sectionLine;
            }
        } else if (number == 8) {
            if (face)
                current_ = layer(value);
        } else if ((number >= 10 && number <= 13) || (number >= 20 && number <= 23) ||
                   (number >= 30 && number <= 33)) {
            if (face) {
                // Code 21 gives k = 1 and axis = 1: the second corner's file y, stored negated as
                // scene z, with bit 4 * 1 + 1 = 5.
                const int k = static_cast<int>(number % 10), axis = static_cast<int>(number / 10) - 1;
                // A value that is not a number, or too large, drops its face later.
                const std::string digits = SkipBlanks(value);
                const size_t last = digits.find_last_not_of(" \t");
                if (last != std::string::npos)
                    cornerKeeping_[k].see(digits.data(), digits.data() + last + 1);
                double v = std::strtod(digits.c_str(), nullptr);
                Vector3& c = corners_[k];
                if (axis == 0)
                    c.x = v;
                else if (axis == 1)
                    c.z = -v;
                else
                    c.y = v;
                received_ |= 1u << (4 * axis + k);
            }
        } else if (number == 62) {
            if (face)
                setColour(value);
        }
    }
    // inEntities is still set when no ENDSEC closed the section. The return of 0 lets
    // createObjects build what was committed so far.
    if (inEntities && !endOfFile) {
        // The file is cut: the faces read whole are kept, the one it ends in is not (its last
        // value may be cut too).  A file with its end-of-file mark but no end to its section
        // is damaged, and refused.
        const std::string end = Format("The file ends at byte %zu (line %zu), ", data.size(), lines.number());
        if (inFace_)
            import_.noteDamage(end + Format("inside the 3DFACE that starts on line %zu.", faceLine_), true);
        else
            import_.noteDamage(end + Format("inside the ENTITIES section that starts on line %zu, before its "
                                            "ENDSEC.",
                                            entitiesLine),
                               true);
        return 0;
    }
    // A file without an ENTITIES section passes this test and simply yields no objects.
    if ((received_ != 0 && received_ != 0xFFF) || inEntities)
        return -1;
    return 0;
}

void DxfReader::createObjects()
{
    // keeping_ is matched to the points by index, so this comes before any step that may remove or
    // join points.
    KeepPlacesByPart(mesh_, keeping_);
    import_.dropUnusable(mesh_);  // before the welding
    MeshParts parts(mesh_);
    for (size_t l = 0; l < layers_.size(); ++l) {
        ObjectP* object = import_.createObject(layers_[l]);
        PolyMesh part;
        parts.extract(static_cast<int>(l), part);
        // Layers are welded one by one, so points within 0.001 of each other in different layers
        // stay apart.
        weldPoints(part, object->polyMesh(), 0.001);
        if (!layerMaterials_[l].empty())
            object->setMaterial(0, layerMaterials_[l].c_str(), true);
        import_.finishObject(object, DefaultHardShadingAngle(), PivotKeepMatrix);
    }
}

}  // namespace

int read_dxf(const char* path, SceneNode* parent, SceneItemList& created)
{
    std::vector<unsigned char> data;
    if (!ReadWholeFile(path, data))
        return -1;
    BusyCursor cursor(true);
    ModelImport import(path, parent, created);
    DxfReader reader(import);
    // Objects are made in createObjects alone, so a refused file leaves none behind.
    if (reader.read(data, cursor) != 0)
        return -1;
    reader.createObjects();
    return 0;
}
