// Resource lookup of the headless Win32 layer.
#include "platform/win/win_resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/win/win_internal.h"

// Serves Win32 resource calls from a resource table compiled into the program, addressed by
// numeric type and id. Callers' names are first reduced to a number, then the table is searched,
// and the handle returned points either at the table's bytes or at an object cached here. Strings,
// accelerators and menus are stored as line-based text; strings and accelerators are parsed on
// first use and kept, while menus are parsed on each call. The caches and the record of global
// memory blocks sit in one function-local static, so handles stay valid across calls.
struct DmxResInfo_ {
    const dmxwin::ResourceEntry* entry;
};

struct DmxAccel_ {
    std::vector<ACCEL> entries;
};

namespace {

// The maps hold infos and accelerator tables through unique_ptr, so the raw pointers given out as
// handles do not move when more entries are added.
struct Resources {
    std::map<std::pair<int, int>, std::unique_ptr<DmxResInfo_>> infos;
    std::map<int, std::unique_ptr<DmxAccel_>> accelerators;
    bool stringsParsed = false;
    std::map<int, std::string> strings;
    std::map<void*, std::size_t> globals;  // block -> size
};

Resources& R()
{
    static Resources r;
    return r;
}

// Turns a resource name into its number: an integer packed in the pointer is taken as it is, "#12"
// gives 12, and null or other text gives -1, which callers treat as not found.
int NumberOf(LPCSTR name)
{
    // Null has to be caught first, because IS_INTRESOURCE would accept it as the integer 0.
    if (!name)
        return -1;
    if (IS_INTRESOURCE(name))
        return LOWORD(reinterpret_cast<std::uintptr_t>(name));
    if (name[0] == '#')
        return std::atoi(name + 1);
    return -1;
}

// Linear search in which the first entry with a matching type and id wins. The result points into
// the table itself, so it can be stored without copying.
const dmxwin::ResourceEntry* Find(int type, int id)
{
    for (unsigned i = 0; i < dmxResourceCount; ++i) {
        const dmxwin::ResourceEntry& e = dmxResourceTable[i];
        if (e.type == type && e.id == id)
            return &e;
    }
    return nullptr;
}

std::string Text(const dmxwin::ResourceEntry* e)
{
    return e ? std::string(reinterpret_cast<const char*>(e->data), e->size) : std::string();
}

// Reads a quoted string with \" \\ \n \t escapes starting at text[i] == '"'.
bool Quoted(const std::string& text, std::size_t* i, std::string* out)
{
    // The position moves past the closing quote only on success; on failure the caller's index is
    // unchanged, though out may hold partial text.
    if (*i >= text.size() || text[*i] != '"')
        return false;
    out->clear();
    for (std::size_t j = *i + 1; j < text.size(); ++j) {
        char c = text[j];
        if (c == '"') {
            *i = j + 1;
            return true;
        }
        if (c == '\n')
            return false;
        // An escape consumes two characters, so \" does not end the string. Characters other than
        // n and t stand for themselves after the backslash.
        if (c == '\\' && j + 1 < text.size()) {
            const char n = text[++j];
            c = n == 'n' ? '\n' : n == 't' ? '\t' : n;
        }
        *out += c;
    }
    return false;
}

// Fills the string map from the text resource of type 6, id 1, where a usable line looks like 12
// "Hello". Lines not starting with a digit, or with a badly quoted text, are skipped.
void ParseStrings()
{
    Resources& r = R();
    if (r.stringsParsed)
        return;
    // Set before parsing, so a missing or empty resource is not searched for again on every
    // lookup.
    r.stringsParsed = true;
    std::istringstream in(Text(Find(6, 1)));
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size() || line[i] == '#' || !std::isdigit(static_cast<unsigned char>(line[i])))
            continue;
        const long id = std::strtol(line.c_str() + i, nullptr, 10);
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            ++i;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        std::string text;
        // The range check also rejects numbers that strtol clamped on overflow. When an id occurs
        // twice, the first line is kept.
        if (id >= 0 && id <= 65535 && Quoted(line, &i, &text) && !r.strings.count(static_cast<int>(id))) {
            r.strings[static_cast<int>(id)] = text;
        }
    }
}

}  // namespace

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    const int id = NumberOf(name), t = NumberOf(type);
    const dmxwin::ResourceEntry* e = id >= 0 && t >= 0 ? Find(t, id) : nullptr;
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // One info object exists per type and id pair, so repeated lookups return the same handle.
    auto& info = R().infos[std::make_pair(t, id)];
    if (!info)
        info.reset(new DmxResInfo_{e});
    return info.get();
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    // Nothing is copied: the handle is the address of the table's own bytes, with const cast away
    // only to fit the Win32 signature.
    return resource ? const_cast<unsigned char*>(resource->entry->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}
BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}
DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? resource->entry->size : 0;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A request for zero bytes still allocates one, so that a null result means failure alone; the
    // size recorded below stays 0.
    void* block = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    R().globals[block] = bytes;
    return block;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    // Only blocks recorded by GlobalAlloc reach free. Handles from LoadResource are not in the map
    // and are left alone, as is a block already released.
    if (memory && R().globals.erase(memory))
        std::free(memory);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    // Resource data is locked in place as well.
    return memory;
}

BOOL GlobalUnlock(HGLOBAL)
{
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    auto it = R().globals.find(memory);
    return it == R().globals.end() ? 0 : it->second;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    ParseStrings();
    auto it = R().strings.find(static_cast<int>(id));
    if (it == R().strings.end()) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One byte is reserved for the terminator: with size 5, "Hello!" is cut to "Hell" and 4 is
    // returned.
    const std::size_t n = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

struct DmxIcon_;
HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // Icons are remembered like cursors; a library icon must exist as a resource.
    const int id = NumberOf(name);
    if (instance && (id < 0 || !Find(3, id))) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    static std::map<int, std::unique_ptr<char>> icons;
    // Icons requested without an instance get negative keys, so id 32512 becomes -32513 and stays
    // apart from a library icon with the same number.
    auto& icon = icons[instance ? id : -id - 1];
    if (!icon)
        icon.reset(new char(0));
    return reinterpret_cast<HICON>(icon.get());
}

// Parses the table on the first request for an id and returns the cached one afterwards. Malformed
// lines are dropped, so the result can be an empty but non-null table.
HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    const int id = NumberOf(name);
    const dmxwin::ResourceEntry* e = id >= 0 ? Find(9, id) : nullptr;
    if (!e) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto& table = R().accelerators[id];
    if (table)
        return table.get();
    table.reset(new DmxAccel_);
    // Lines: modifiers and key, then the command: "Ctrl+N 100", "Ctrl+Shift+F5 300".
    std::istringstream in(Text(e));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keys;
        long cmd = -1;
        if (!(words >> keys) || keys[0] == '#' || !(words >> cmd) || cmd < 0 || cmd > 65535)
            continue;
        ACCEL a{FVIRTKEY, 0, static_cast<WORD>(cmd)};
        std::size_t start = 0;
        bool ok = true;
        // Each pass takes one part up to the next '+'. The last part is the key and those before
        // it must be modifiers: "Ctrl+Shift+F5" sets two flags, then the key.
        while (ok) {
            const std::size_t plus = keys.find('+', start);
            const std::string part = keys.substr(start,
                                                 plus == std::string::npos ? std::string::npos : plus - start);
            if (plus == std::string::npos) {
                if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
                    a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(part[0])));
                } else if (part.size() >= 2 && (part[0] == 'F' || part[0] == 'f') &&
                           std::isdigit(static_cast<unsigned char>(part[1]))) {
                    // Function keys have consecutive codes from 0x70 for F1, so F5 gives 0x70 + 5
                    // - 1 = 0x74.
                    a.key = static_cast<WORD>(0x70 + std::atoi(part.c_str() + 1) - 1);
                } else {
                    ok = false;
                }
                break;
            }
            if (part == "Ctrl")
                a.fVirt |= FCONTROL;
            else if (part == "Shift")
                a.fVirt |= FSHIFT;
            else if (part == "Alt")
                a.fVirt |= FALT;
            else
                ok = false;
            start = plus + 1;
        }
        if (ok && a.key)
            table->entries.push_back(a);
    }
    return table.get();
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* out, int count)
{
    if (!table)
        return 0;
    const int n = static_cast<int>(table->entries.size());
    // Without an output array the call reports the full entry count, letting the caller size its
    // buffer first.
    if (!out)
        return n;
    const int m = std::min(n, count);
    for (int i = 0; i < m; ++i)
        out[i] = table->entries[static_cast<std::size_t>(i)];
    return m;
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg)
{
    if (!window || !table || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    // The high bit of the key state says that the key is down now.
    const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    for (const ACCEL& a : table->entries) {
        if (a.key != msg->wParam)
            continue;
        // Modifiers must match exactly, both pressed and not pressed: an entry for Ctrl+N does not
        // fire while Shift is also held.
        if (((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FSHIFT) != 0) != shift ||
            ((a.fVirt & FALT) != 0) != alt)
            continue;
        // The command is delivered synchronously, so its handler has finished before 1 is
        // returned. The 1 in the high word marks it as coming from an accelerator.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

namespace dmxwin {

// Produces a flat list in file order, with nesting expressed only by depth. One malformed line
// fails the whole load, and the items read before it remain in the vector.
bool LoadMenuItems(int id, std::vector<MenuItem>* items)
{
    const ResourceEntry* e = Find(4, id);
    if (!e || !items)
        return false;
    items->clear();
    // Lines: indentation by two spaces per level, then "POPUP \"text\"", "ITEM id \"text\"" or "SEPARATOR".
    std::istringstream in(Text(e));
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = 0;
        while (i < line.size() && line[i] == ' ')
            ++i;
        // Integer division ignores an odd space: four spaces give depth 2, three give depth 1.
        const int depth = static_cast<int>(i / 2);
        std::istringstream words(line.substr(i));
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        MenuItem item{0, std::string(), depth};
        std::string rest;
        std::getline(words, rest);
        std::size_t q = rest.find('"');
        if (kind == "ITEM") {
            // atoi skips the leading blank and stops at the space before the quote, so 100 "Open"
            // yields 100.
            item.id = std::atoi(rest.c_str());
            if (q == std::string::npos || !Quoted(rest, &q, &item.text))
                return false;
        } else if (kind == "POPUP") {
            if (q == std::string::npos || !Quoted(rest, &q, &item.text))
                return false;
            // A popup carries -1 in place of a command id, while a separator keeps id 0 and an
            // empty text.
            item.id = -1;
        } else if (kind != "SEPARATOR") {
            return false;
        }
        items->push_back(item);
    }
    return true;
}

namespace internal {

bool HasCursorResource(int id)
{
    return Find(1, id) != nullptr;
}

}  // namespace internal
}  // namespace dmxwin
