/*
 * Keeps one process-wide map from format to global memory block, with an open flag that setting,
 * getting and emptying require. A caller opens, usually empties, sets or gets blocks and closes;
 * the blocks outlive the closing and belong to the map until they are replaced or freed. Text
 * stays in the form it was given, and the other text form is made on first request and stored
 * beside it.
 */
#include "platform/win/win_clipboard.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/win/win_internal.h"
#include "platform/win/win_resources.h"

namespace {

struct Clipboard {
    bool open = false;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> blocks;
};

// Built on first use, so it does not depend on the order of static initialisation.
Clipboard& C()
{
    static Clipboard clipboard;
    return clipboard;
}

// The text of a block, bounded by its size (a missing terminator ends at the block's end).
std::string TextOf(HANDLE block)
{
    const std::size_t size = GlobalSize(block);
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p || size == 0)
        return std::string();
    return std::string(p, strnlen(p, size));
}

std::u16string WideOf(HANDLE block)
{
    // Counts whole 16-bit units, so an odd last byte is ignored and an unterminated block is not
    // read past its end.
    const std::size_t size = GlobalSize(block) / 2;
    const char16_t* p = static_cast<const char16_t*>(GlobalLock(block));
    std::u16string out;
    for (std::size_t i = 0; p && i < size && p[i]; ++i)
        out += p[i];
    return out;
}

HANDLE NewBlock(const void* bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block)
        std::memcpy(GlobalLock(block), bytes, size);
    return block;
}

void FreeAll()
{
    for (auto& b : C().blocks)
        GlobalFree(b.second);
    C().blocks.clear();
}

}  // namespace

namespace dmxwin {
namespace internal {

void ResetClipboard()
{
    FreeAll();
    C().open = false;
    C().owner = nullptr;
}

}  // namespace internal
}  // namespace dmxwin

BOOL OpenClipboard(HWND owner)
{
    // The owner is not compared: a second open fails even for the same window.
    if (C().open)
        return FALSE;
    C().open = true;
    C().owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!C().open)
        return FALSE;
    C().open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!C().open)
        return FALSE;
    FreeAll();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!C().open || !data)
        return nullptr;
    auto it = C().blocks.find(format);
    // Setting the same handle again must not free it, or the map would keep a dead block.
    if (it != C().blocks.end() && it->second != data)
        GlobalFree(it->second);
    C().blocks[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!C().open)
        return nullptr;
    auto it = C().blocks.find(format);
    if (it != C().blocks.end())
        return it->second;
    // Text formats convert into each other (characters beyond Latin-1 become "?").
    if (format == CF_TEXT) {
        auto wide = C().blocks.find(CF_UNICODETEXT);
        if (wide == C().blocks.end())
            return nullptr;
        std::string text;
        // U+00E9 becomes the byte 0xE9, while U+20AC becomes "?".
        for (char16_t c : WideOf(wide->second))
            text += c < 256 ? static_cast<char>(c) : '?';
        // The extra byte is the terminator that c_str() supplies.
        HANDLE made = NewBlock(text.c_str(), text.size() + 1);
        if (made)
            C().blocks[CF_TEXT] = made;
        return made;
    }
    if (format == CF_UNICODETEXT) {
        auto narrow = C().blocks.find(CF_TEXT);
        if (narrow == C().blocks.end())
            return nullptr;
        std::u16string wide;
        // Without the step through unsigned char, byte 0xE9 would become 0xFFE9 where char is
        // signed.
        for (char c : TextOf(narrow->second))
            wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        wide += u'\0';
        HANDLE made = NewBlock(wide.data(), wide.size() * 2);
        if (made)
            C().blocks[CF_UNICODETEXT] = made;
        return made;
    }
    return nullptr;
}

// Works without opening, and counts a text format that could be converted.
BOOL IsClipboardFormatAvailable(UINT format)
{
    if (C().blocks.count(format))
        return TRUE;
    if (format == CF_TEXT)
        return C().blocks.count(CF_UNICODETEXT) ? TRUE : FALSE;
    if (format == CF_UNICODETEXT)
        return C().blocks.count(CF_TEXT) ? TRUE : FALSE;
    return FALSE;
}
