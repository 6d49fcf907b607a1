// The installed-font view of the headless Win32 layer: the fonts registry key,
// "SystemRoot", family enumeration and character widths, from the machine's
// installed TrueType files read through FreeType.
#include "platform/win/win_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

#include "platform/win/win_gdi_internal.h"

namespace {

// Builds one list of TrueType faces by scanning the fonts folder on first use, and answers
// registry, enumeration, matching and measuring calls from it. To measure text, GetCharWidth32A
// takes the device context's font, finds a face through MatchInstalledFace, opens its file through
// OpenFaceLocked and scales the advances to em pixels. Opened faces, match results and widths are
// cached in one OpenFaces object behind its lock. The caches keep pointers into the face list, so
// that list must not change once it is built. SetFontRegistry replaces the registry values and
// enumerated families, while matching and measuring still use the scanned faces.
const char kFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// Serves both as the default "SystemRoot" and as the parent of the scanned folder. With that
// default, SystemRoot + "/fonts/" + a scanned registry value is the path of the font file.
const char kDefaultRoot[] = "/usr/share";
// A marker that is compared but not dereferenced here: RegOpenKeyExA hands it out, and
// RegEnumValueA and RegCloseKey accept no other key.
const HKEY kFontsKeyHandle = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x464F4E54u));

// Replacement data set by SetFontRegistry. active is separate from the lists so that empty lists
// can stand for a machine without fonts.
struct Injected {
    bool active = false;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> families;
};

Injected& Fixed()
{
    static Injected injected;
    return injected;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name record as Latin-1 text: UTF-16BE for Windows records.
std::string NameText(const FT_SfntName& n)
{
    std::string out;
    if (n.platform_id == TT_PLATFORM_MICROSOFT || n.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        // Testing k + 1 against the length drops an odd last byte, and also avoids the unsigned
        // wrap that string_len - 1 would have for an empty record.
        for (FT_UInt k = 0; k + 1 < n.string_len; k += 2) {
            unsigned c = (n.string[k] << 8) | n.string[k + 1];
            // Characters beyond Latin-1 become '?'; a surrogate pair gives two of them.
            out.push_back(c < 256 ? static_cast<char>(c) : '?');
        }
    } else {
        out.assign(reinterpret_cast<const char*>(n.string), n.string_len);
    }
    return out;
}

// Accepts just the Windows, Unicode, US English record (3, 1, 0x409), so names don't depend on the
// order of a font's translations. Without such a record the result is empty, and Scan drops a face
// whose family or full name is empty.
std::string FindName(FT_Face face, int nameID)
{
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName n;
        if (FT_Get_Sfnt_Name(face, i, &n) == 0 && n.platform_id == 3 && n.encoding_id == 1 &&
            n.language_id == 0x409 && n.name_id == nameID)
            return NameText(n);
    }
    return "";
}

// The mean advance of a-z and A-Z in font units (0 when none is there).
int MeanLetterAdvance(FT_Face face)
{
    long sum = 0;
    int count = 0;
    for (const char* range : {"az", "AZ"}) {
        for (char c = range[0]; c <= range[1]; ++c) {
            FT_UInt g = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
            FT_Fixed advance = 0;
            // Glyph 0 is the missing-glyph shape, so letters the font lacks stay out of the mean.
            if (g != 0 && FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance) == 0) {
                sum += advance;
                ++count;
            }
        }
    }
    // Adding count / 2 rounds to nearest: three letters totalling 1601 units give (1601 + 1) / 3 =
    // 534.
    return count ? static_cast<int>((sum + count / 2) / count) : 0;
}

// Appends the TrueType faces below folder to out, depth first. root must be the folder the scan
// began with, since relative paths are cut by its length. Folders and files that can't be opened
// are skipped without an error.
void Scan(FT_Library lib, const std::string& root, const std::string& folder, int depth,
          std::vector<InstalledFace>& out)
{
    // stat follows symbolic links, so a link back to a parent folder would recurse without this
    // limit. The root is depth 0.
    if (depth > 8)
        return;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    }
    closedir(dir);
    // readdir gives no fixed order. Sorting keeps the registry indexes and the choice between
    // equally good faces the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            Scan(lib, root, path, depth + 1, out);
            continue;
        }
        std::string ext = name.size() > 4 ? Lower(name.substr(name.size() - 4)) : "";
        if (ext != ".ttf" && ext != ".ttc")
            continue;
        FT_Face face;
        // Index -1 asks FreeType just for the number of faces in the file; a .ttc collection can
        // hold several. Each member is then opened by its own index.
        if (FT_New_Face(lib, path.c_str(), -1, &face) != 0)
            continue;
        long members = face->num_faces;
        FT_Done_Face(face);
        for (long m = 0; m < members && m < 64; ++m) {
            if (FT_New_Face(lib, path.c_str(), m, &face) != 0)
                continue;
            FT_ULong glyf = 0;
            // Passing a zero length and no buffer queries the table's size without loading it. A
            // face without a glyf table, such as one with CFF outlines, fails here and is left
            // out.
            if (FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyf) == 0) {
                InstalledFace f;
                f.path = path;
                // The extra 1 skips the slash: with root "/usr/share/fonts", the file
                // "/usr/share/fonts/truetype/a.ttf" becomes "truetype/a.ttf".
                f.relative = path.substr(root.size() + 1);
                f.index = static_cast<int>(m);
                f.family = FindName(face, 1);
                f.fullName = FindName(face, 4);
                f.style = FindName(face, 2);
                TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
                f.unitsPerEm = face->units_per_EM;
                f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
                f.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
                // FreeType marks a missing OS/2 table with version 0xFFFF. The fallback negates
                // the descender because FreeType gives it as negative below the baseline, while
                // winDescent is kept positive.
                if (os2 && os2->version != 0xFFFF) {
                    // Values outside 100 to 1000 are ignored, and the 400 or 700 taken from the
                    // bold flag stays.
                    if (os2->usWeightClass >= 100 && os2->usWeightClass <= 1000)
                        f.weight = os2->usWeightClass;
                    f.winAscent = os2->usWinAscent;
                    f.winDescent = os2->usWinDescent;
                } else {
                    f.winAscent = face->ascender;
                    f.winDescent = -face->descender;
                }
                if (hhea)
                    f.advanceWidthMax = hhea->advance_Width_Max;
                f.avgCharWidth = os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : 0;
                if (f.avgCharWidth <= 0)
                    f.avgCharWidth = MeanLetterAdvance(face);
                if (!f.family.empty() && !f.fullName.empty())
                    out.push_back(f);
            }
            FT_Done_Face(face);
        }
    }
}

// When no face has the family alias, every face of the family source is listed again under
// alias, its full name's family part replaced.
void AddFaceAlias(std::vector<InstalledFace>& faces, const std::string& source, const std::string& alias)
{
    // Copies are collected apart because growing faces inside the loop would invalidate its
    // iterators. It also means nothing is added when a real face of the alias family turns up late
    // in the list.
    std::vector<InstalledFace> added;
    for (const InstalledFace& f : faces) {
        if (f.family == alias)
            return;
        if (f.family == source && f.fullName.compare(0, source.size(), source) == 0) {
            InstalledFace a = f;
            a.family = alias;
            // "Liberation Serif Bold" becomes "Times New Roman Bold". Path and index are
            // unchanged, so both names open the same file.
            a.fullName = alias + f.fullName.substr(source.size());
            added.push_back(a);
        }
    }
    faces.insert(faces.end(), added.begin(), added.end());
}

std::string FontsRoot()
{
    return kDefaultRoot;
}

FT_Library Library()
{
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start of FreeType is not repeated; later calls
        // return null.
        tried = true;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
    }
    return lib;
}

// The faces opened so far, kept open for the process, and the advance widths measured in them:
// opening a font file costs far more than reading a glyph's advance, and text is measured a
// character at a time.  Guarded by one lock: the faces are shared by every caller.
struct OpenFaces {
    std::mutex lock;
    std::map<std::pair<std::string, long>, FT_Face> faces;                     // by file and member
    std::map<std::pair<FT_Face, long>, std::unordered_map<UINT, int>> widths;  // by face and em pixels
    std::map<std::string, const InstalledFace*> matches;                       // by face name, weight, italic
    OpenFaces() { Library(); }
    ~OpenFaces()
    {
        for (auto& f : faces) {
            if (f.second)
                FT_Done_Face(f.second);
        }
    }
};

OpenFaces& Open()
{
    static OpenFaces open;
    return open;
}

// The caller must already hold open.lock. It is not recursive, so code holding it has to call this
// and not OpenFontFace, which would lock it again.
FT_Face OpenFaceLocked(OpenFaces& open, const std::string& path, long member)
{
    const auto key = std::make_pair(path, member);
    auto it = open.faces.find(key);
    if (it != open.faces.end())
        return it->second;
    FT_Face face = nullptr;
    FT_Library lib = Library();
    if (!lib || FT_New_Face(lib, path.c_str(), member, &face) != 0)
        face = nullptr;
    open.faces[key] = face;
    return face;
}

// The name a face is installed under: its full name when that begins with its family name, as
// a person reads it ("Liberation Sans Bold"); a full name that does not (a PostScript-like
// "DejaVuMathTeXGyre-Regular") gives way to the family and the style, "DejaVu Math TeX Gyre
// Regular".
std::string InstalledName(const InstalledFace& f)
{
    if (f.fullName.compare(0, f.family.size(), f.family) == 0 || f.style.empty())
        return f.fullName;
    return f.family + " " + f.style;
}

// The registry values built from the installed faces: one per file.
const std::vector<std::pair<std::string, std::string>>& InstalledValues()
{
    static std::vector<std::pair<std::string, std::string>> values;
    static bool built = false;
    if (!built) {
        built = true;
        std::map<std::string, std::pair<std::string, std::string>> byPath;
        // byPath sorts by path, so order keeps the sequence in which files first appeared in the
        // face list.
        std::vector<std::string> order;
        for (const InstalledFace& f : InstalledFaces()) {
            auto it = byPath.find(f.path);
            if (it == byPath.end()) {
                byPath[f.path] = {InstalledName(f), f.relative};
                order.push_back(f.path);
            } else {
                // Faces sharing a file are joined, which also happens to aliases: "Liberation
                // Serif Bold & Times New Roman Bold (TrueType)".
                it->second.first += " & " + InstalledName(f);
            }
        }
        for (const std::string& p : order)
            values.push_back({byPath[p].first + " (TrueType)", byPath[p].second});
    }
    return values;
}

const std::vector<std::pair<std::string, std::string>>& Values()
{
    return Fixed().active ? Fixed().values : InstalledValues();
}

}  // namespace

const std::vector<InstalledFace>& InstalledFaces()
{
    static std::vector<InstalledFace> faces;
    static bool scanned = false;
    if (!scanned) {
        scanned = true;
        if (FT_Library lib = Library()) {
            std::string root = FontsRoot() + "/fonts";
            Scan(lib, root, root, 0, faces);
        }
        // "Times New Roman", the default face of a new text, is not installed on Debian:
        // Liberation Serif (made to its metrics) stands under that name as well.
        AddFaceAlias(faces, "Liberation Serif", "Times New Roman");
    }
    return faces;
}

// Copies both lists, which stay in force until ResetFontRegistry. Calling it again replaces them.
void SetFontRegistry(const std::vector<std::pair<std::string, std::string>>& values,
                     const std::vector<std::string>& families)
{
    Fixed().active = true;
    Fixed().values = values;
    Fixed().families = families;
}

void ResetFontRegistry()
{
    Fixed() = Injected();
}

// ---- Registry ---------------------------------------------------------------------------------

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, DWORD, PHKEY result)
{
    // Just one path under HKEY_LOCAL_MACHINE exists, compared exactly, including case. On any
    // other key *result is left null.
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (key != HKEY_LOCAL_MACHINE || !subKey || std::strcmp(subKey, kFontsKey) != 0)
        return ERROR_FILE_NOT_FOUND;
    *result = kFontsKeyHandle;
    return ERROR_SUCCESS;
}

// Callers count index up from 0 until ERROR_NO_MORE_ITEMS. The lengths hold buffer sizes on entry
// and must be reset before each call, because they return the sizes used: the name's without its
// NUL, the data's with it.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataLength)
{
    if (key != kFontsKeyHandle)
        return ERROR_INVALID_HANDLE;
    const auto& values = Values();
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& name = values[index].first;
    const std::string& text = values[index].second;
    if (type)
        *type = REG_SZ;
    if (!valueName || !valueNameLength || name.size() + 1 > *valueNameLength)
        return ERROR_MORE_DATA;
    std::memcpy(valueName, name.c_str(), name.size() + 1);
    *valueNameLength = static_cast<DWORD>(name.size());
    if (data && dataLength) {
        // The needed size is reported so the caller can retry the same index with a larger buffer;
        // the name has already been written by then.
        if (text.size() + 1 > *dataLength) {
            *dataLength = static_cast<DWORD>(text.size() + 1);
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, text.c_str(), text.size() + 1);
        *dataLength = static_cast<DWORD>(text.size() + 1);
    }
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    return key == kFontsKeyHandle ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// A value set in the process environment wins over the built-in "SystemRoot". On success the
// result excludes the NUL; when the buffer is null or too small it is the size needed, including
// the NUL. "/usr/share" gives 10 with room for 11 bytes and 11 with less.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!name)
        return 0;
    const char* value = std::getenv(name);
    if (!value && std::strcmp(name, "SystemRoot") == 0)
        value = kDefaultRoot;
    if (!value)
        return 0;
    size_t n = std::strlen(value);
    if (!buffer || n + 1 > size)
        return static_cast<DWORD>(n + 1);
    std::memcpy(buffer, value, n + 1);
    return static_cast<DWORD>(n);
}

// ---- Enumeration and matching -----------------------------------------------------------------

int EnumFontFamiliesExA(HDC, LOGFONTA*, FONTENUMPROCA callback, LPARAM data, DWORD)
{
    if (!callback)
        return 0;
    std::vector<std::pair<std::string, std::string>> families;  // face name, full name
    if (Fixed().active) {
        for (const std::string& f : Fixed().families)
            families.push_back({f, f});
    } else {
        std::vector<std::string> order;
        std::map<std::string, const InstalledFace*> best;
        for (const InstalledFace& f : InstalledFaces()) {
            auto it = best.find(f.family);
            if (it == best.end()) {
                order.push_back(f.family);
                best[f.family] = &f;
                continue;
            }
            const InstalledFace* b = it->second;
            // Picks the plainest face to represent the family: Regular scores 0, Bold 300 and
            // Italic 10000. On a tie the face listed first stays.
            auto score = [](const InstalledFace* x) {
                return (x->italic ? 10000 : 0) + std::abs(x->weight - 400);
            };
            if (score(&f) < score(b))
                it->second = &f;
        }
        for (const std::string& family : order)
            families.push_back({family, InstalledName(*best[family])});
    }
    int result = 1;
    for (const auto& f : families) {
        ENUMLOGFONTEXA e;
        std::memset(&e, 0, sizeof e);
        // The structure was zeroed and one byte is held back, so a name cut to fit still ends in
        // NUL.
        std::strncpy(e.elfLogFont.lfFaceName, f.first.c_str(), LF_FACESIZE - 1);
        e.elfLogFont.lfWeight = FW_NORMAL;
        std::strncpy(reinterpret_cast<char*>(e.elfFullName), f.second.c_str(), LF_FULLFACESIZE - 1);
        TEXTMETRICA tm;
        std::memset(&tm, 0, sizeof tm);
        // The callback continues with a nonzero result and stops with 0. Its last result is
        // returned, or 1 when there were no families.
        result = callback(&e.elfLogFont, &tm, TRUETYPE_FONTTYPE, data);
        if (result == 0)
            break;
    }
    return result;
}

// The cache keeps ownership of the returned face and closes it at exit, so callers must not pass
// it to FT_Done_Face. Null means the file could not be opened.
FT_Face OpenFontFace(const std::string& path, long member)
{
    OpenFaces& open = Open();
    std::lock_guard<std::mutex> hold(open.lock);
    return OpenFaceLocked(open, path, member);
}

static const InstalledFace* FindInstalledFace(const std::string& want, int weight, bool italic);

const InstalledFace* MatchInstalledFace(const LOGFONTA& font)
{
    // The name may fill the whole array without a NUL, hence the bounded length.
    const std::string want(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    if (want.empty())
        return nullptr;
    const int weight = font.lfWeight > 0 ? static_cast<int>(font.lfWeight) : 400;
    const bool italic = font.lfItalic != 0;
    // The line break keeps name and weight apart: without it "Foo1" at 400 and "Foo" at 1400 would
    // share the key "Foo1400".
    const std::string key = want + '\n' + std::to_string(weight) + (italic ? "i" : "");
    OpenFaces& open = Open();
    {
        std::lock_guard<std::mutex> hold(open.lock);
        auto it = open.matches.find(key);
        if (it != open.matches.end())
            return it->second;
    }
    // Searched without the lock. Two threads may do the same search at once, but they find the
    // same face and store the same pointer.
    const InstalledFace* found = FindInstalledFace(want, weight, italic);
    std::lock_guard<std::mutex> hold(open.lock);
    open.matches[key] = found;
    return found;
}

// Tries family names first and full names second, so "Liberation Sans" means the family while
// "Liberation Sans Bold" can still name one face. Null when both passes find nothing.
static const InstalledFace* FindInstalledFace(const std::string& want, int weight, bool italic)
{
    for (int pass = 0; pass < 2; ++pass) {
        const InstalledFace* best = nullptr;
        int bestScore = 0;
        for (const InstalledFace& f : InstalledFaces()) {
            // The face name of a LOGFONTA holds at most 31 characters.
            auto named = [&want](const std::string& name) {
                // A wanted name of 31 characters may have been cut to fit, so it also matches
                // longer names that begin with it.
                return name == want || (want.size() == LF_FACESIZE - 1 && name.compare(0, want.size(), want) == 0);
            };
            const bool same = pass == 0 ? named(f.family) : named(f.fullName) || named(InstalledName(f));
            if (!same)
                continue;
            // A wrong slant outweighs ordinary weight differences. For a bold italic request
            // (700), Bold Italic scores 0, Italic 300, Bold 10000 and Regular 10300.
            int score = (f.italic != italic ? 10000 : 0) + std::abs(f.weight - weight);
            if (!best || score < bestScore) {
                best = &f;
                bestScore = score;
            }
        }
        if (best)
            return best;
    }
    return nullptr;
}

static long Scaled(long value, long height, long unitsPerEm)
{
    if (unitsPerEm <= 0)
        return 0;
    return std::lround(static_cast<double>(value) * static_cast<double>(height) / static_cast<double>(unitsPerEm));
}

// Converts a LOGFONTA height to em pixels. A negative height is the em size itself; a positive one
// is the cell height, ascent plus descent. With 2048 units per em, ascent 1854 and descent 434,
// height 16 gives 16 * 2048 / 2288, rounded to 14.
long InstalledFaceEmPixels(const InstalledFace& face, LONG height)
{
    if (height < 0)
        return -static_cast<long>(height);
    if (height == 0)
        return 12;
    long cell = static_cast<long>(face.winAscent) + face.winDescent;
    if (cell <= 0)
        return height;
    return std::max(1L, Scaled(height, face.unitsPerEm, cell));
}

BOOL InstalledFaceMetrics(HFONT font, TEXTMETRICA* metrics)
{
    if (!font || !metrics)
        return FALSE;
    const InstalledFace* f = MatchInstalledFace(font->log);
    if (!f)
        return FALSE;
    long em = InstalledFaceEmPixels(*f, font->log.lfHeight);
    std::memset(metrics, 0, sizeof *metrics);
    metrics->tmAscent = Scaled(f->winAscent, em, f->unitsPerEm);
    metrics->tmDescent = Scaled(f->winDescent, em, f->unitsPerEm);
    // Added from the rounded parts, so ascent and descent fill the height exactly. At em 14 with
    // the same font they are 13 and 3, giving 16.
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmMaxCharWidth = Scaled(f->advanceWidthMax, em, f->unitsPerEm);
    metrics->tmAveCharWidth = Scaled(f->avgCharWidth, em, f->unitsPerEm);
    metrics->tmWeight = f->weight;
    return TRUE;
}

// Both forms take character codes as plain numbers and look them up in the same way, so one
// implementation serves them.
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths)
{
    return GetCharWidth32A(dc, first, last, widths);
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths)
{
    // widths must have room for last - first + 1 entries, at most 65536.
    if (!widths || last < first || last - first > 65535)
        return FALSE;
    HFONT font = (dc && dmxwin::internal::IsLiveDC(dc)) ? dc->font : nullptr;
    // Must come before the lock below, because MatchInstalledFace takes the same lock itself.
    const InstalledFace* f = font ? MatchInstalledFace(font->log) : nullptr;
    // Without a matched face, characters are taken as half the height wide: with no font at all,
    // 13 / 2 gives 6.
    const long height = f      ? InstalledFaceEmPixels(*f, font->log.lfHeight)
                        : font ? std::labs(static_cast<long>(font->log.lfHeight))
                               : 13;
    OpenFaces& open = Open();
    std::lock_guard<std::mutex> hold(open.lock);
    FT_Face face = f ? OpenFaceLocked(open, f->path, f->index) : nullptr;
    // References into a std::map survive later insertions, so this pointer stays good throughout
    // the loop.
    std::unordered_map<UINT, int>* known = face ? &open.widths[{face, height}] : nullptr;
    for (UINT c = first; c <= last; ++c) {
        int w = static_cast<int>(height / 2);
        if (face) {
            auto it = known->find(c);
            if (it != known->end()) {
                w = it->second;
            } else {
                // A character the font lacks maps to glyph 0 and gets the width of the
                // missing-glyph shape.
                FT_UInt g = FT_Get_Char_Index(face, c);
                FT_Fixed advance = 0;
                if (FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance) == 0)
                    w = static_cast<int>(Scaled(advance, height, f->unitsPerEm));
                (*known)[c] = w;
            }
        }
        widths[c - first] = w;
    }
    return TRUE;
}
