// The installed-font catalogue: enumeration of the registry's TrueType fonts,
// family matching and style parsing, display names, sorting, grouping and the
// font menu.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/BusyCursor.h"
#include "core/File.h"
#include "core/FilePath.h"
#include "core/Registry.h"
#include "core/qrString.h"
#include "platform/win/win32.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"

namespace {

// A family as the system reports it. length counts the whole name, while baseLength leaves out a
// trailing " Regular", so that "Foo Sans Regular" (16) can also serve "Foo Sans Bold" through its
// first 8 characters.
struct FontFamilyRecord {
    char name[256];
    unsigned char regularSuffix;
    int length;
    int baseLength;
};

// A run of neighbouring entries as GroupCatalogue collects it: the first entry, its current index
// and the family prefix that members have to start with. The entry is owned by the catalogue.
struct FontGroup {
    FontCatalogEntry* head = nullptr;
    int headIndex = -1;
    int prefixLength = 0;
    char prefix[256] = "";
};

// Kept for the life of the process, entries included (never destroyed, so
// the entries stay reachable to the end).
qrqrArray<FontCatalogEntry*>& Catalogue()
{
    static qrqrArray<FontCatalogEntry*>* catalogue = new qrqrArray<FontCatalogEntry*>(0, 10);
    return *catalogue;
}

// A null text gives an empty string; longer text is cut to the capacity and still terminated.
void CopyText(char* out, const char* text, size_t capacity)
{
    std::snprintf(out, capacity, "%s", text ? text : "");
}

bool StartsWithNoCase(const char* text, const char* prefix, size_t n)
{
    return std::strlen(text) >= n && strncasecmp(text, prefix, n) == 0;
}

int EnumFontFamilyProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data)
{
    auto* families = reinterpret_cast<std::vector<FontFamilyRecord>*>(data);
    const ENUMLOGFONTEXA* e = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    char full[LF_FULLFACESIZE + 1];
    // The copy gets a terminator of its own, so a field filled to its last byte is still a proper
    // string.
    std::memcpy(full, e->elfFullName, LF_FULLFACESIZE);
    full[LF_FULLFACESIZE] = '\0';
    // Names starting with @ are the vertical variants that Windows lists beside the normal fonts.
    // Returning 1 keeps the enumeration going; 0 would stop it.
    if (fontType != TRUETYPE_FONTTYPE || full[0] == '@')
        return 1;
    // Windows calls back for each character set a font supports, so the same name can arrive
    // repeatedly and is kept once.
    for (const FontFamilyRecord& r : *families) {
        if (std::strcmp(r.name, full) == 0)
            return 1;
    }
    FontFamilyRecord r;
    CopyText(r.name, full, sizeof r.name);
    r.length = static_cast<int>(std::strlen(r.name));
    // The base needs at least three characters: "Foo Regular" (11) qualifies, "Ab Regular" (10)
    // does not.
    r.regularSuffix = r.length > 10 && strcasecmp(r.name + r.length - 8, " Regular") == 0;
    r.baseLength = r.regularSuffix ? r.length - 8 : r.length;
    families->push_back(r);
    return 1;
}

struct StyleWeight {
    const char* word;
    int weight;  // 0: unchanged
};
// Words are compared whole and with their case. A weight of 0 marks a word that is recognised, so
// that parsing goes on, but that leaves the weight alone.
const StyleWeight kWeights[] = {{"Plain", 0},    {"Standard", 0},     {"Roman", 0},        {"Regular", 400},
                                {"Thin", 100},   {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},
                                {"Medium", 500}, {"SemiBold", 600},   {"DemiBold", 600},   {"Demibold", 600},
                                {"Bold", 700},   {"ExtraBold", 800},  {"UltraBold", 800},  {"Heavy", 900},
                                {"Black", 900}};

// Reads the words after the family's base name from right to left and stops at the first unknown
// one. For family "Foo" and full name "Foo Narrow Bold Italic", Italic sets the flag, Bold sets
// 700 and Narrow ends the loop. MatchFontFamily has to set italic 0 and weight 400 before; a full
// name equal to the family's keeps both.
void ParseFontStyle(const FontFamilyRecord& family, FontCatalogEntry* entry)
{
    if (strcasecmp(entry->fullName, family.name) == 0)
        return;
    int full = static_cast<int>(std::strlen(entry->fullName));
    if (family.baseLength >= full)
        return;
    std::string text(entry->fullName + family.baseLength);
    while (!text.empty()) {
        size_t blank = text.rfind(' ');
        // The text begins with the character that followed the base name, so position 0 is passed
        // over as a separator, be it a blank or a hyphen.
        size_t p = (blank == std::string::npos || blank == 0) ? 0 : blank;
        if (blank == std::string::npos)
            p = 0;
        std::string word = text.substr(p + 1);
        bool used = false;
        // "Oblique" reads as "Italic".
        if (!entry->italic && (word == "Italic" || word == "Oblique")) {
            entry->italic = 1;
            used = true;
        } else {
            for (const StyleWeight& w : kWeights) {
                if (word == w.word) {
                    // Reading runs leftwards, so the leftmost of several weight words wins.
                    if (w.weight)
                        entry->weight = w.weight;
                    used = true;
                    break;
                }
            }
        }
        if (!used)
            break;
        // Cuts the separator and the word; at p = 0 this empties the text and ends the loop.
        text.erase(p);
    }
}

void MatchFontFamily(const std::vector<FontFamilyRecord>& families, FontCatalogEntry* entry)
{
    const FontFamilyRecord* found = nullptr;
    int full = static_cast<int>(std::strlen(entry->fullName));
    for (const FontFamilyRecord& r : families) {
        // The longest matching family wins: "Foo Narrow Bold" belongs to "Foo Narrow" even when
        // "Foo" is listed first. A family as long as the full name cannot be beaten, so the search
        // ends there.
        if (StartsWithNoCase(entry->fullName, r.name, static_cast<size_t>(r.length)) &&
            (!found || r.length > found->length)) {
            found = &r;
            if (r.length == full)
                break;
        }
    }
    if (!found) {
        // A second try for families listed under their regular name: "Foo Sans Bold" finds "Foo
        // Sans Regular" by its base. The first such family is taken.
        for (const FontFamilyRecord& r : families) {
            if (r.regularSuffix && StartsWithNoCase(entry->fullName, r.name, static_cast<size_t>(r.baseLength))) {
                found = &r;
                break;
            }
        }
    }
    entry->italic = 0;
    entry->weight = 400;
    if (!found) {
        CopyText(entry->faceName, entry->fullName, sizeof entry->faceName);
        return;
    }
    CopyText(entry->faceName, found->name, sizeof entry->faceName);
    ParseFontStyle(*found, entry);
}

bool Readable(const char* path)
{
    FilePath fp(path);
    File file(&fp);
    if (file.openRead() != 0)
        return false;
    file.close();
    return true;
}

void AddEntry(const char* fullName, const char* path, const std::vector<FontFamilyRecord>& families)
{
    FontCatalogEntry* entry = new FontCatalogEntry;
    entry->kind = 1;
    entry->groupMark = 0;
    entry->groupCount = 0;
    // Numbers follow the registration order from 1. They are given before the sort, so a number
    // stays with its entry while the index changes.
    entry->number = Catalogue().count() + 1;
    CopyText(entry->fullName, fullName, sizeof entry->fullName);
    CopyText(entry->path, path, sizeof entry->path);
    MatchFontFamily(families, entry);
    // The catalogue owns the entry from here on; ClearCatalogue deletes it.
    Catalogue().append(entry);
}

void EnumerateInstalledFonts()
{
    std::vector<FontFamilyRecord> families;
    LOGFONTA query;
    std::memset(&query, 0, sizeof query);
    // DEFAULT_CHARSET together with the zeroed face name asks for the families of all character
    // sets.
    query.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &query, EnumFontFamilyProc, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, screen);

    char root[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("SystemRoot", root, sizeof root);
    if (n == 0 || n >= sizeof root)
        root[0] = '\0';  // unset, or too long for a path

    HKEY key;
    // When the key cannot be opened the catalogue stays empty, and BuildFontCatalogue tries again
    // on its next call.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char name[256];
        char data[256];
        // RegEnumValueA overwrites both lengths, so they are set anew each round. 255 leaves a
        // byte for the terminator, which registry data may lack.
        DWORD nameLength = 255, dataLength = 255, type = 0;
        LONG result = RegEnumValueA(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<LPBYTE>(data),
                                    &dataLength);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS)
            continue;  // a value too long for the buffers: skipped
        name[255] = '\0';
        data[dataLength < 255 ? dataLength : 255] = '\0';
        size_t dl = std::strlen(data);
        if (dl >= 4 && std::strcmp(data + dl - 4, ".otf") == 0)
            continue;
        char* mark = std::strstr(name, "(TrueType)");
        if (!mark)
            continue;
        *mark = '\0';
        // Takes off the blanks before the mark: "Foo Bold (TrueType)" becomes "Foo Bold".
        for (char* end = mark; end > name && end[-1] == ' ';)
            *--end = '\0';
        char path[260];
        // A colon in second place means a path with a drive letter, used as it stands. Anything
        // else is taken as relative to the system's folders.
        if (data[0] && data[1] == ':') {
            CopyText(path, data, sizeof path);
        } else {
            // Bounded: a path that does not fit is cut (and then not found).
            std::string fonts = std::string(root) + "/fonts/" + data;
            CopyText(path, fonts.c_str(), sizeof path);
            // Only the first place is tested; the system32 path is stored without a check, so an
            // entry may name a file that cannot be opened.
            if (!Readable(path)) {
                std::string system = std::string(root) + "/system32/" + data;
                CopyText(path, system.c_str(), sizeof path);
            }
        }
        // Several fonts of one collection file: "A & B".
        std::string all(name);
        size_t start = 0;
        for (;;) {
            // For "Foo & Foo Math" amp is 3, the first part is "Foo" and start moves to 6. Each
            // part becomes an entry of its own with the same path.
            size_t amp = all.find(" & ", start);
            std::string part = all.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            AddEntry(part.c_str(), path, families);
            if (amp == std::string::npos)
                break;
            start = amp + 3;
        }
    }
    RegCloseKey(key);
}

// The array holds pointers, so each argument points to an entry pointer. This order puts names
// with a common beginning side by side, which GroupCatalogue relies on.
int CompareFontDisplayNames(const void* a, const void* b)
{
    const FontCatalogEntry* x = *static_cast<FontCatalogEntry* const*>(a);
    const FontCatalogEntry* y = *static_cast<FontCatalogEntry* const*>(b);
    return std::strcmp(x->displayName, y->displayName);
}

const char* const kStyleWords[] = {
    "Bold",     "Book",    "Black",       "Plain",    "Regular",   "Condensed", "Light",    "Compressed",
    "Ultra",    "Medium",  "Italic",      "Caps",     "Small",     "Roman",     "Demi",     "A",
    "Allegro",  "Alt",     "Alternate",   "Andante",  "Antique",   "BT",        "BE",       "Bd",
    "Bdlt",     "Bld",     "CE",          "Cn",       "Cnd",       "Cond",      "Corsiva",  "DV",
    "Dfr",      "Elite",   "Exp",         "Expert",   "Ext",       "Extra",     "Extended", "Face",
    "Gothic",   "Grande",  "Handwriting", "Heavy",    "Heavyface", "Hvy",       "Inline",   "Kursiv",
    "MT",       "Md",      "Mdm",         "Mono",     "Narrow",    "Neue",      "New",      "Oblique",
    "Oldstyle", "Oldface", "Ornaments",   "OsF",      "Out",       "Outline",   "Poster",   "Recut",
    "Round",    "Rounded", "Roundhand",   "SC",       "Script",    "Semi",      "Semibold", "Slanted",
    "Solid",    "Sorts",   "Square",      "Standard", "Swash",     "Thick",     "Titling",  "Volante",
    "Wide"};

// Strips style words from the end but leaves the first word: "Foo Bold Italic" becomes "Foo". A
// word that merely ends in a style word loses just that ending and sets partial. Each round
// shortens the name, so the loop ends.
void StripStyleWords(std::string& name)
{
    const std::string original = name;
    size_t remembered = original.size();
    bool partial = false;
    for (;;) {
        // The last word: after the last blank or hyphen that is neither the
        // first nor the last character.
        size_t sep = std::string::npos;
        for (size_t k = name.size(); k-- > 0;) {
            if ((name[k] == ' ' || name[k] == '-') && k != 0 && k != name.size() - 1) {
                sep = k;
                break;
            }
        }
        if (sep == std::string::npos)
            break;
        std::string last = name.substr(sep + 1);
        bool matched = false;
        for (const char* w : kStyleWords) {
            size_t wl = std::strlen(w);
            if (wl > last.size() || last.compare(last.size() - wl, wl, w) != 0)
                continue;
            matched = true;
            if (wl == last.size()) {
                // The length before this removal, where the original is cut if a partial match
                // occurs as well.
                remembered = name.size();
                name.erase(sep);
            } else {
                name.erase(name.size() - wl);
                partial = true;
            }
            break;
        }
        if (!matched)
            break;
    }
    // After a partial match the shortened name may stop inside a word, so the result is cut from
    // the original instead: "Foo SansBold" loses "Bold", stops at "Sans" and comes back whole.
    if (partial)
        name = original.substr(0, remembered);
}

}  // namespace

// ---- DimenTextManager -------------------------------------------------------------------------

DimenTextManager::DimenTextManager()
{
}

DimenTextManager::~DimenTextManager()
{
}

void DimenTextManager::setLastFont(const char* name)
{
    CopyTextBounded(lastFont_, name ? name : "", sizeof lastFont_);
}

Registry* DimenTextManager::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

qrqrArray<FontCatalogEntry*>& DimenTextManager::fontCatalog()
{
    return Catalogue();
}

// Compares with case and takes the first match; a null name matches nothing. Index 0 is also a
// valid result, so a caller that must tell a miss from the first entry has to pass found.
int DimenTextManager::findFontByName(const char* name, int* found)
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    for (int i = 0; name && i < c.count(); ++i) {
        if (std::strcmp(c.item(i)->fullName, name) == 0) {
            if (found)
                *found = 1;
            return i;
        }
    }
    if (found)
        *found = 0;
    return 0;
}

// Looks for the index that buildFontMenu stored; until then menuId is 0 in each entry. A miss
// returns 0 as well, which names no entry when the catalogue is empty.
int DimenTextManager::findFontByMenuId(int id)
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    for (int i = 0; i < c.count(); ++i) {
        if (c.item(i)->menuId == id)
            return i;
    }
    return 0;
}

int DimenTextManager::findFontByNumber(int n)
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    for (int i = 0; i < c.count(); ++i) {
        if (c.item(i)->number == n)
            return i;
    }
    return 0;
}

// Entry pointers taken earlier are invalid afterwards. The emptied array makes the next
// BuildFontCatalogue enumerate again.
void DimenTextManager::ClearCatalogue()
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    for (int i = 0; i < c.count(); ++i)
        delete c.item(i);
    c.clear();
}

// Drops one trailing word for the normal style, with the blank or hyphen before it: "Foo Regular"
// becomes "Foo". A name that consists of such a word alone is kept.
void DimenTextManager::FontDisplayName(FontCatalogEntry* entry)
{
    static const char* const words[] = {"Plain", "Regular", "Standard", "Roman"};
    std::string name(entry->fullName);
    for (const char* w : words) {
        size_t wl = std::strlen(w);
        if (name.size() > wl && name.compare(name.size() - wl, wl, w) == 0) {
            name.erase(name.size() - wl);
            if (!name.empty() && (name.back() == ' ' || name.back() == '-'))
                name.pop_back();
            break;
        }
    }
    // Reached for an empty full name or one like " Regular". The full name is replaced too, so
    // findFontByName finds the entry as "[Unknown]".
    if (name.empty()) {
        CopyText(entry->fullName, "[Unknown]", sizeof entry->fullName);
        CopyText(entry->displayName, "[Unknown]", sizeof entry->displayName);
        return;
    }
    CopyText(entry->displayName, name.c_str(), sizeof entry->displayName);
}

// Works on displayName, so FontDisplayName has to run first; out needs room for 256 bytes. Each
// step cuts at the end, so the result is a beginning of the display name, and FontStyleName
// depends on that.
void DimenTextManager::FontFamilyPrefix(const FontCatalogEntry* entry, char* out)
{
    std::string name(entry->displayName);
    if (entry->kind != 1) {
        size_t dash = name.rfind('-');
        if (dash != std::string::npos && dash > 0)
            name.erase(dash);
    }
    StripStyleWords(name);
    // Takes off two digits and two letters: "Copperplate29AB" has 11 + 4 = 15 characters and
    // becomes "Copperplate".
    if (name.size() == 15 && name.compare(0, 11, "Copperplate") == 0 &&
        std::isdigit(static_cast<unsigned char>(name[11])) && std::isdigit(static_cast<unsigned char>(name[12])) &&
        std::isalpha(static_cast<unsigned char>(name[13])) && std::isalpha(static_cast<unsigned char>(name[14])))
        name.erase(11);
    CopyText(out, name.c_str(), 256);
}

// What a display name says after a family's name: "Plain" when nothing, else the rest less one
// leading blank or hyphen.
static std::string StyleAfter(const char* displayName, const char* family)
{
    // Only lengths are compared, so the caller has to see to it that displayName begins with
    // family. "Foo-Bold" after "Foo" gives "Bold".
    const size_t pl = std::strlen(family);
    if (std::strlen(displayName) <= pl)
        return "Plain";
    const char* rest = displayName + pl;
    if (*rest == ' ' || *rest == '-')
        ++rest;
    return rest;
}

void DimenTextManager::FontStyleName(const FontCatalogEntry* entry, char* out)
{
    char prefix[256];
    FontFamilyPrefix(entry, prefix);
    CopyText(out, StyleAfter(entry->displayName, prefix).c_str(), 256);
}

// Adds more (k) to every name k that another name repeats; false when none repeats.
static bool SetApartRepeats(std::vector<std::string>& names, const std::function<std::string(size_t)>& more)
{
    // The uses are counted before a name changes, so the first of two equal names gets its
    // addition too.
    std::map<std::string, int> uses;
    for (const std::string& name : names)
        ++uses[name];
    bool any = false;
    for (size_t k = 0; k < names.size(); ++k) {
        if (uses[names[k]] > 1) {
            names[k] += more(k);
            any = true;
        }
    }
    return any;
}

// The items of the submenu of the count members from first, titled by the head's family: each
// member's style name.  Where two would read alike (the title covers several families, as
// "Liberation" does "Liberation Sans" and "Liberation Serif", both with a "Bold"), every item is
// named after the title instead ("Sans Bold", "Serif Bold"); fonts still alike (one name in two
// files) add their file's name, and then their place.
static std::vector<std::string> SubmenuItems(qrqrArray<FontCatalogEntry*>& c, int first, int count,
                                             const char* title)
{
    std::vector<std::string> names;
    for (int j = 0; j < count; ++j) {
        char style[256];
        DimenTextManager::FontStyleName(c.item(first + j), style);
        names.push_back(style);
    }
    // The empty addition changes no name, so this call only asks whether two styles read alike.
    if (!SetApartRepeats(names, [](size_t) { return std::string(); }))
        return names;
    for (int j = 0; j < count; ++j)
        names[static_cast<size_t>(j)] = StyleAfter(c.item(first + j)->displayName, title);
    SetApartRepeats(names, [&](size_t k) {
        char file[260];
        FilePath::fileName(c.item(first + static_cast<int>(k))->path, file, static_cast<int>(sizeof file));
        return " (" + std::string(file) + ")";
    });
    SetApartRepeats(names, [](size_t k) { return " " + std::to_string(k + 1); });
    return names;
}

// Needs the catalogue sorted by display name. An entry of the head's kind that starts with the
// head's prefix joins its group. groupCount counts the members after the head: "Foo", "Foo Bold",
// "Foo Italic", "Goo" give "Foo" a count of 2 and "Goo" 0.
static void GroupCatalogue()
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    BusyCursor cursor(true);
    FontGroup current, previous;
    auto start = [&](int i) {
        current.head = c.item(i);
        current.headIndex = i;
        DimenTextManager::FontFamilyPrefix(current.head, current.prefix);
        current.prefixLength = static_cast<int>(std::strlen(current.prefix));
    };
    if (c.count() == 0)
        return;
    start(0);
    for (int i = 1; i < c.count(); ++i) {
        if (i % 25 == 0)
            cursor.step(1);
        FontCatalogEntry* e = c.item(i);
        // An empty prefix would match every name, so after such a head a new group always starts.
        if (current.prefixLength == 0 ||
            std::strncmp(e->displayName, current.prefix, static_cast<size_t>(current.prefixLength)) != 0) {
            // Has to come before start, which overwrites current.
            previous = current;
            start(i);
        } else if (e->kind == current.head->kind) {
            current.head->groupCount++;
            current.head->groupMark = 1;
            e->groupMark = 1;
        } else if (!previous.head ||
                   std::strncmp(current.prefix, previous.prefix, static_cast<size_t>(current.prefixLength)) != 0) {
            previous = current;
            start(i);
        } else {
            // Moved to the end of the previous group.
            c.removeRange(i, 1, false);
            // The entry goes in where the current head stood, and the entries from there up to i
            // move up by one, so headIndex follows. Position i is filled again and the loop can go
            // on with i + 1.
            c.insertAfter(e, current.headIndex - 1);
            current.headIndex++;
            previous.head->groupCount++;
            previous.head->groupMark = 1;
            e->groupMark = 1;
        }
    }
    for (int i = 0; i < c.count(); ++i)
        c.item(i)->groupMark = 0;
}

void BuildFontCatalogue()
{
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    if (c.count() > 0)
        return;
    // The order of these steps is fixed: the sort compares display names, and grouping needs
    // sorted entries.
    EnumerateInstalledFonts();
    for (int i = 0; i < c.count(); ++i)
        DimenTextManager::FontDisplayName(c.item(i));
    c.sort(CompareFontDisplayNames);
    GroupCatalogue();
}

void DimenTextManager::buildFontMenu(FontMenu* menu)
{
    BuildFontCatalogue();
    qrqrArray<FontCatalogEntry*>& c = Catalogue();
    if (!menu || c.count() == 0)
        return;
    for (int i = 0; i < c.count(); ++i) {
        FontCatalogEntry* e = c.item(i);
        // An entry that heads no group goes straight into the menu. The item's value is the index
        // plus 1, while menuId holds the index itself.
        if (e->groupCount <= 0) {
            menu->addItem(e->displayName, i + 1);
            e->menuId = i;
            continue;
        }
        int n = e->groupCount;
        // Keeps the last member inside the array, since the items below reach up to index i + n.
        if (i + n >= c.count())
            n = c.count() - 1 - i;
        FontMenu* sub = menu->newSubmenu(-100, -100, 143, 18);
        char prefix[256];
        FontFamilyPrefix(e, prefix);
        menu->addSubmenu(prefix, sub);
        const std::vector<std::string> items = SubmenuItems(c, i, n + 1, prefix);
        for (int j = 0; j <= n; ++j) {
            // The head becomes an item too: a head at index 5 with n = 2 gives the values 6, 7, 8
            // and the menu ids 5, 6, 7.
            sub->addItem(items[static_cast<size_t>(j)].c_str(), i + j + 1);
            c.item(i + j)->menuId = i + j;
        }
        // Skips the members; with the loop's own step, a head at 5 with n = 2 is followed by index
        // 8.
        i += n;
    }
}
