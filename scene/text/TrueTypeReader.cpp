// The TrueType reader: one .ttf file or one member of a .ttc collection.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "core/BusyCursor.h"
#include "core/File.h"
#include "scene/text/Font.h"
#include "scene/text/FontReaders.h"

namespace {

// Loads the outlines and metrics of a TrueType font from a file into the Font that the reader
// serves. The whole file is read into data_; for a collection, the member whose name text equals
// the font's name is chosen first. The table list is then built and the tables are taken in a
// fixed order, as later steps lean on earlier ones: the character map fills fGlyphIndexMap, "loca"
// fills fLocations, the outline step makes one glyph per map position, and the metrics step fills
// in those same glyphs. A missing table stops the chain and is reported to the font, while a
// damaged glyph is only noted and loading goes on.
const unsigned short kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xE01E, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Packs four characters high byte first, the order in which u32 reads them from the file, so tags
// compare as plain numbers: "name" becomes 0x6E616D65. The text must have at least four
// characters.
uint32_t Tag(const char* t)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

// The rounded 16.16 product, with the sign of a x b.
int FixMul(int a, int b)
{
    // The magnitude is taken in unsigned arithmetic because the lowest int, -2147483648, has no
    // positive counterpart in int.
    unsigned long long ma = a < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(a))
                                  : static_cast<unsigned long long>(a);
    unsigned long long mb = b < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(b))
                                  : static_cast<unsigned long long>(b);
    // 32768 is half of the 65536 divisor. As the sign is put back afterwards, halves round away
    // from zero: 3 times 32768 (0.5) gives 2, and -3 gives -2.
    unsigned long long r = (ma * mb + 32768ULL) >> 16;
    // Capping the magnitude here keeps both the cast to int and the later negation in range.
    if (r > 0x7FFFFFFFULL)
        r = 0x7FFFFFFFULL;
    int v = static_cast<int>(r);
    return ((a < 0) != (b < 0)) ? -v : v;
}

// Brings a wide sum back into int. The lower limit is -0x7FFFFFFF and not the lowest int, so that
// a result can always be negated.
int ClampSum(long long v)
{
    if (v > 0x7FFFFFFFLL)
        return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFLL)
        return -0x7FFFFFFF;
    return static_cast<int>(v);
}

}  // namespace

// Codes below 128 mean the same in Mac Roman and Unicode, so they pass unchanged, as does anything
// above 255; the table covers just the upper half, with code 128 at index 0.
int MacRomanToUnicode(int m)
{
    if (m >= 128 && m <= 255)
        return kMacRoman[m - 128];
    return m;
}

// ---- FontFileReader ---------------------------------------------------------------------------

void FontFileReader::fail(const char* message)
{
    font_->fail(message);
    // The message goes in as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    trace("%s\n", message);
}

void FontFileReader::trace(const char* format, ...)
{
    // Leaving here spares the formatting when tracing is off. With it on, a line longer than 1023
    // characters is cut to fit the buffer.
    if (!FontTraceOn())
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stderr);
}

// Fills data with the file's bytes. On false, data is empty and the reason has been given to the
// font, so the caller can simply return.
bool FontFileReader::readFile(const char* path, std::vector<uint8_t>& data)
{
    data.clear();
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0) {
        font_->failUnread("The font file is not found.");
        return false;
    }
    FilePath fp(path);
    File file(&fp);
    if (file.openRead() != 0) {
        font_->failUnread("The font file cannot be read.");
        return false;
    }
    int size = file.size();
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        int got = file.read(data.data(), size);
        // A short read keeps the bytes that did arrive and goes on with them. A negative result
        // becomes 0 and ends in the empty check below.
        data.resize(static_cast<size_t>(std::max(got, 0)));
    }
    file.close();
    if (data.empty()) {
        // No bytes although the size was positive means that the read failed; otherwise the file
        // itself has nothing in it.
        font_->failUnread(size > 0 ? "The font file cannot be read." : "The font file is empty.");
        return false;
    }
    return true;
}

// ---- Field readers ----------------------------------------------------------------------------

uint32_t TrueTypeReader::u32(uint32_t at) const
{
    // The bytes are stored high byte first. The top byte is widened before the shift so that a
    // value of 0x80 or more does not run into the sign bit of an int.
    return (static_cast<uint32_t>(u8(at)) << 24) | (static_cast<uint32_t>(u8(at + 1)) << 16) |
           (static_cast<uint32_t>(u8(at + 2)) << 8) | u8(at + 3);
}

uint16_t TrueTypeReader::u16(uint32_t at) const
{
    return static_cast<uint16_t>((u8(at) << 8) | u8(at + 1));
}

// Gives the first entry with the tag, or null. The pointer leads into tables_, so it holds only
// while that list does not change; parseFont fills the list before its first lookup.
const TrueTypeReader::Table* TrueTypeReader::findTable(const char* tag)
{
    trace("Parsing '%s' table:\n", tag);
    uint32_t t = Tag(tag);
    for (const Table& e : tables_) {
        if (e.tag == t)
            return &e;
    }
    return nullptr;
}

// ---- Load -------------------------------------------------------------------------------------

void TrueTypeReader::load(const char* path, bool)
{
    if (!readFile(path, data_))
        return;
    // A plain font file has its table directory at byte 0. In a collection, marked by the "ttcf"
    // tag, chooseMember replaces this with the start of the member's own directory.
    uint32_t member = 0;
    if (u32(0) == Tag("ttcf")) {
        if (!chooseMember(&member))
            return;
    }
    parseFont(member);
}

// Looks for the member whose full name (name ID 4) equals the font's name; the first match wins.
// memberOffset is written only on success. Each member gets one try: after its first "name" table
// and the first name ID 4 record that passes the filter, the search moves on to the next member.
bool TrueTypeReader::chooseMember(uint32_t* memberOffset)
{
    // The members of a sound collection have table directories, name records and name texts of
    // their own, which the file holds side by side; so the records and text bytes read over all
    // members never exceed what the file can hold.  A damaged file whose members share or
    // overlap their directories or names stops when that budget is spent, which keeps the
    // search linear in the file's size.
    uint32_t size = static_cast<uint32_t>(data_.size());
    uint32_t numFonts = u32(8);
    // Each member takes a four-byte offset in the header, so a file of 400 bytes cannot list more
    // than 100. The cap keeps a damaged count from driving the loop far past the data.
    if (numFonts > size / 4)
        numFonts = size / 4;
    // A table record takes 16 bytes, so a file of 1600 bytes has room for 100 of them, and that is
    // how many may be looked at over all members together.
    uint32_t tableBudget = size / 16;
    uint32_t nameBudget = size;  // bytes of name records and texts
    for (uint32_t m = 0; m < numFonts; ++m) {
        uint32_t off = u32(12 + 4 * m);
        // The directory header takes 12 bytes. The test subtracts instead of adding 12 to off,
        // because a huge offset would wrap around in 32 bits.
        if (off >= size || size - off < 12)
            continue;
        uint32_t numTables = std::min<uint32_t>(u16(off + 4), (size - off - 12) / 16);
        for (uint32_t t = 0; t < numTables; ++t) {
            if (tableBudget == 0)
                return false;
            --tableBudget;
            uint32_t rec = off + 12 + 16 * t;
            if (u32(rec) != Tag("name"))
                continue;
            uint32_t name = u32(rec + 8);
            uint32_t count = u16(name + 2);
            // Text offsets in the name records count from this storage area, whose own offset
            // counts from the start of the "name" table.
            uint32_t strings = name + u16(name + 4);
            for (uint32_t r = 0; r < count; ++r) {
                uint32_t nr = name + 6 + 12 * r;
                if (nr + 12 > size || nameBudget < 12)
                    break;
                nameBudget -= 12;
                uint16_t platform = u16(nr), language = u16(nr + 4), nameID = u16(nr + 6);
                uint16_t length = u16(nr + 8), offset = u16(nr + 10);
                if (!(platform <= 3 && length <= 2048 && nameID == 4))
                    continue;
                // Language 0 on platform 1 is English on the Mac, and 1033 is US English in the
                // Windows numbering.
                if ((platform == 1 && language == 0) || language == 1033) {
                    if (length > nameBudget)
                        return false;
                    nameBudget -= length;
                    std::string text;
                    uint32_t at = strings + offset;
                    // Platform 3 stores two bytes a character, high byte first. Only the low byte
                    // is kept, so 00 41 becomes "A"; this gives a text that can be compared with
                    // the font's one-byte name. An odd last byte is dropped.
                    if (platform == 3) {
                        for (uint32_t k = 0; k + 1 < length; k += 2)
                            text.push_back(static_cast<char>(u8(at + k + 1)));
                    } else {
                        for (uint32_t k = 0; k < length; ++k)
                            text.push_back(static_cast<char>(u8(at + k)));
                    }
                    if (text == font_->name()) {
                        *memberOffset = off;
                        return true;
                    }
                }
                break;
            }
            break;
        }
    }
    return false;
}

// Table offsets count from the start of the file, not from base, which is how members of a
// collection can share tables. Base only locates the directory. On false the font has been told
// the first missing table, and glyphs read before that point stay in it.
bool TrueTypeReader::parseFont(uint32_t base)
{
    uint32_t size = static_cast<uint32_t>(data_.size());
    trace("sfnt version: %08x\n", u32(base));
    uint32_t numTables = u16(base + 4);
    if (numTables > size / 16)
        numTables = size / 16;
    trace("Building font table directory:\n");
    for (uint32_t i = 0; i < numTables; ++i) {
        uint32_t rec = base + 12 + 16 * i;
        Table t{u32(rec), u32(rec + 8), u32(rec + 12)};
        if (t.offset >= size)
            continue;  // a table outside the file is taken as absent
        // Clipping keeps offset plus length within the file for every listed table, so the later
        // steps can form a table's end without overflow.
        if (t.length > size - t.offset)
            t.length = size - t.offset;
        tables_.push_back(t);
    }

    const char* missing = nullptr;
    const Table* t;
    // Only the presence of "name" is required here; nothing is read from it.
    if (!findTable("name")) {
        missing = "name";
    } else if (!(t = findTable("maxp"))) {
        missing = "maxp";
    } else {
        // The glyph count has to be known before the later tables: it sizes the location and
        // metrics arrays and is the limit against which glyph indices are checked.
        fNumGlyphs = u16(t->offset + 4);
        trace("  num glyphs: %d\n", fNumGlyphs);
        if (!(t = findTable("cmap"))) {
            missing = "cmap";
        } else {
            parseCmap(*t);
            // With a list of wanted codes the map is cut down to one entry per wanted code.
            // Without one it stays indexed by the code itself, and only its upper half may need
            // filling from Unicode.
            if (font_->hasCodes()) {
                remapWanted();
            } else if (!macLow_ && unicodeSub_) {
                // Slots 128 to 255 hold Mac Roman codes: without a Mac subtable
                // find their characters by Unicode.
                if (fGlyphIndexMap.size() < 256)
                    fGlyphIndexMap.resize(256, 0);
                for (size_t m = 128; m < 256; ++m)
                    fGlyphIndexMap[m] = unicodeGlyph(MacRomanToUnicode(static_cast<int>(m)));
            }
            if (!(t = findTable("head"))) {
                missing = "head";
            } else {
                int upem = s16(t->offset + 18);
                font_->unitsPerEm = upem;
                font_->xMin = s16(t->offset + 36);
                font_->yMin = s16(t->offset + 38);
                font_->xMax = s16(t->offset + 40);
                font_->yMax = s16(t->offset + 42);
                // This must be known before "loca" is read, as it decides between four-byte
                // offsets and two-byte offsets stored halved.
                fLongLoca = s16(t->offset + 50) != 0;
                trace("  units per em: %d\n", upem);
                if (!(t = findTable("hhea"))) {
                    missing = "hhea";
                } else {
                    fNumHMetrics = u16(t->offset + 34);
                    trace("  num horizontal metrics: %d\n", fNumHMetrics);
                    if (!(t = findTable("loca"))) {
                        missing = "loca";
                    } else {
                        // The locations come before "glyf" because readGlyph finds every outline,
                        // components included, through fLocations.
                        parseLoca(*t);
                        if (!(t = findTable("glyf"))) {
                            missing = "glyf";
                        } else {
                            parseGlyf(*t);
                            // The metrics come last: parseHmtx writes into the glyphs that
                            // parseGlyf has just made and returns at once when there are none.
                            if (!(t = findTable("hmtx")))
                                missing = "hmtx";
                            else
                                parseHmtx(*t);
                        }
                    }
                }
            }
        }
    }
    if (missing) {
        char message[64];
        std::snprintf(message, sizeof message, "The font file has no '%s' table.", missing);
        fail(message);
        return false;
    }
    return true;
}

// ---- cmap -------------------------------------------------------------------------------------

void TrueTypeReader::parseCmap(const Table& t)
{
    uint32_t tableEnd = t.offset + t.length;
    // With wanted codes the map has to reach any of them, because remapWanted looks them up by
    // code; otherwise 256 slots are enough. Code 65535 is left out, as it belongs to the segment
    // that ends a format 4 map.
    int codeLimit = font_->hasCodes() ? 65534 : 255;
    uint32_t numTables = u16(t.offset + 2);
    for (uint32_t r = 0; r < numTables; ++r) {
        uint32_t rec = t.offset + 4 + 8 * r;
        if (rec + 8 > tableEnd)
            break;
        uint16_t platform = u16(rec), encoding = u16(rec + 2);
        uint32_t sub = t.offset + u32(rec + 4);
        // A huge subtable offset can wrap around in 32 bits and land before the table; the first
        // half of the test catches that, the second an offset past the end.
        if (sub < t.offset || sub >= tableEnd)
            continue;
        uint16_t format = u16(sub);
        uint32_t length = u16(sub + 2);
        uint32_t subEnd = sub + length;
        // A length of zero or one that runs past the table cannot be used, so the end of the table
        // serves as the limit.
        if (subEnd > tableEnd || length == 0)
            subEnd = tableEnd;
        // The first record is taken whatever its format, later ones only with format 0, 4 or 6.
        // The format 2 branch and the last branch below are therefore reached from the first
        // record alone.
        if (!(r == 0 || format == 0 || format == 4 || format == 6))
            continue;
        trace("  format %d\n", format);
        bool mac = platform == 1 && encoding == 0;
        if (format == 0) {
            // Format 0 overwrites slots 0 to 255 even when an earlier subtable filled them,
            // whereas format 4 only adds slots past the present end. So with both in a file, the
            // low 256 slots come from format 0 in either order.
            for (int c = 0; c < 256; ++c) {
                int g = u8(sub + 6 + c);
                if (c < static_cast<int>(fGlyphIndexMap.size()))
                    fGlyphIndexMap[c] = g;
                else
                    fGlyphIndexMap.push_back(g);
            }
            // Remembers whether the slots from 128 up follow Mac Roman. If not, those characters
            // are looked up through Unicode later.
            macLow_ = mac;
        } else if (format == 4) {
            // The first format 4 subtable is kept for unicodeGlyph, which searches it directly,
            // since the map may hold other values in its low slots or stop at 255.
            if (!unicodeSub_) {
                unicodeSub_ = sub;
                unicodeSubEnd_ = subEnd;
            }
            readFormat4(sub, subEnd, codeLimit, true);
        } else if (format == 6) {
            uint32_t firstCode = u16(sub + 6);
            uint32_t entryCount = u16(sub + 8);
            // The header takes 10 bytes and an entry two, so a subtable of 30 bytes holds at most
            // 10 entries, whatever its count says.
            uint32_t left = subEnd > sub + 10 ? (subEnd - sub - 10) / 2 : 0;
            if (entryCount > left)
                entryCount = left;
            // Codes before the first one get glyph 0, so that a slot's position stays equal to its
            // code. With an empty map and a first code of 32, this adds 32 zeros.
            while (fGlyphIndexMap.size() < firstCode)
                fGlyphIndexMap.push_back(0);
            for (uint32_t k = 0; k < entryCount; ++k) {
                int g = u16(sub + 10 + 2 * k);
                uint32_t c = firstCode + k;
                if (c < fGlyphIndexMap.size())
                    fGlyphIndexMap[c] = g;
                else
                    fGlyphIndexMap.push_back(g);
            }
            // The mark changes only when this run covers all of 128 to 255. A run of 256 from code
            // 0 does; one of 200 from code 32 ends at 231 and leaves it as it was.
            if (firstCode <= 128 && firstCode + entryCount >= 256)
                macLow_ = mac;
            return;
        } else if (format == 2) {
            uint32_t largest = 0;
            bool zeroKey[256];
            for (int k = 0; k < 256; ++k) {
                // A key is stored as eight times its subheader's index. Key 0 marks a byte that is
                // a whole code by itself, and only such bytes get a glyph below; the largest key
                // tells how many subheaders there are.
                uint32_t key = u16(sub + 6 + 2 * k) / 8;
                zeroKey[k] = key == 0;
                if (key > largest)
                    largest = key;
            }
            // 518 is the 6-byte header plus 256 two-byte keys, and a subheader takes 8 bytes. With
            // a largest key of 3 there are four subheaders, so the array starts at sub + 550.
            uint32_t arrayStart = sub + 518 + 8 * (largest + 1);
            uint32_t entries = ((length - 518 - 8 * largest) & 0xFFFF) / 2;
            for (int c = 0; c < fNumGlyphs; ++c) {
                int g = 0;
                if (c < 256 && zeroKey[c] && static_cast<uint32_t>(c) < entries &&
                    arrayStart + 2 * c + 2 <= tableEnd)
                    g = u16(arrayStart + 2 * c);
                fGlyphIndexMap.push_back(g);
            }
            return;
        } else {
            return;
        }
    }
}

void TrueTypeReader::readFormat4(uint32_t sub, uint32_t subEnd, int codeLimit, bool appendOnly)
{
    // The file stores twice the number of segments. A segment takes 8 bytes over the four arrays,
    // after 16 bytes of header and padding, so a subtable of 96 bytes has room for 10.
    uint32_t segCount = u16(sub + 6) / 2;
    uint32_t avail = subEnd > sub + 16 ? (subEnd - sub - 16) / 8 : 0;
    if (segCount > avail)
        segCount = avail;  // the four arrays must lie inside the subtable
    if (segCount == 0)
        return;
    uint32_t ends = sub + 14;
    // The extra 2 skips the padding word between the end codes and the start codes.
    uint32_t starts = ends + 2 * segCount + 2;
    uint32_t deltas = starts + 2 * segCount;
    uint32_t ranges = deltas + 2 * segCount;
    uint32_t glyphArray = ranges + 2 * segCount;
    long long arrayCount = (static_cast<long long>(subEnd) - glyphArray) / 2;
    if (arrayCount < 0)
        arrayCount = 0;
    // The size on entry separates slots filled by earlier subtables, which appendOnly protects,
    // from those added here. It must be taken before the loop, since the map grows inside it.
    size_t first = fGlyphIndexMap.size();
    uint32_t s = 0;
    int c = 0;
    // Code after code up to the limit, a segment at a time: the first segment ending at or
    // after the code holds it; the last segment (ending at 0xFFFF) or none ends the map.
    while (c <= codeLimit) {
        while (s < segCount && u16(ends + 2 * s) < c)
            ++s;
        if (s >= segCount)
            break;
        const int segmentEnd = u16(ends + 2 * s);
        if (segmentEnd == 0xFFFF)
            break;
        const uint16_t start = u16(starts + 2 * s);
        const uint16_t delta = u16(deltas + 2 * s);
        const uint16_t range = u16(ranges + 2 * s);
        // The run begins at c and not at the segment's start, so codes in the gap before it get
        // glyph 0 and later codes keep their positions. With a first segment of 32 to 126, codes 0
        // to 31 are added as zeros.
        for (const int last = std::min(segmentEnd, codeLimit); c <= last; ++c) {
            int g = 0;
            if (c >= start) {
                if (range == 0) {
                    // The delta works modulo 65536, which lets it act as a negative number: code
                    // 65 with delta 65507 gives 65572, and the mask leaves glyph 36.
                    g = (c + delta) & 0xFFFF;
                } else {
                    // The stored range is a byte distance from the segment's own entry in the
                    // ranges array, so the entries from there to the array's end are taken off.
                    // With 4 segments, s = 1, range 6 and the third code of the segment, the index
                    // is 3 + 2 + 1 - 4 = 2.
                    long long index = range / 2 + (c - start) + static_cast<long long>(s) - segCount;
                    if (index >= 0 && index < arrayCount) {
                        g = u16(glyphArray + 2 * static_cast<uint32_t>(index));
                        // Glyph 0 means "no glyph" and must stay 0; adding the delta would turn it
                        // into some unrelated glyph.
                        if (g != 0)
                            g = (g + delta) & 0xFFFF;
                    }
                }
            }
            if (!appendOnly || static_cast<size_t>(c) >= first) {
                if (static_cast<size_t>(c) < fGlyphIndexMap.size())
                    fGlyphIndexMap[c] = g;
                else
                    fGlyphIndexMap.push_back(g);
            }
        }
    }
}

// The glyph of a Unicode code through the first format 4 subtable; 0 when none.
int TrueTypeReader::unicodeGlyph(int code) const
{
    if (!unicodeSub_)
        return 0;
    uint32_t sub = unicodeSub_, subEnd = unicodeSubEnd_;
    uint32_t segCount = u16(sub + 6) / 2;
    uint32_t avail = subEnd > sub + 16 ? (subEnd - sub - 16) / 8 : 0;
    if (segCount > avail)
        segCount = avail;
    uint32_t ends = sub + 14;
    uint32_t starts = ends + 2 * segCount + 2;
    uint32_t deltas = starts + 2 * segCount;
    uint32_t ranges = deltas + 2 * segCount;
    uint32_t glyphArray = ranges + 2 * segCount;
    long long arrayCount = (static_cast<long long>(subEnd) - glyphArray) / 2;
    for (uint32_t s = 0; s < segCount; ++s) {
        if (u16(ends + 2 * s) < code)
            continue;
        uint16_t start = u16(starts + 2 * s);
        // End codes rise from segment to segment, so a code below the start of the first segment
        // that ends at or after it lies in a gap, and no later segment can hold it.
        if (code < start)
            return 0;
        uint16_t delta = u16(deltas + 2 * s);
        uint16_t range = u16(ranges + 2 * s);
        if (range == 0)
            return (code + delta) & 0xFFFF;
        long long index = range / 2 + (code - start) + static_cast<long long>(s) - segCount;
        if (index < 0 || index >= arrayCount)
            return 0;
        int g = u16(glyphArray + 2 * static_cast<uint32_t>(index));
        return g ? (g + delta) & 0xFFFF : 0;
    }
    return 0;
}

// Turns the map from one indexed by code into one with an entry per wanted code, in the order of
// the font's code list. From then on position i means the same in the map, in the code list and in
// the glyphs parseGlyf adds. It has to run once, between parseCmap and parseGlyf; a code beyond
// the map gets glyph 0.
void TrueTypeReader::remapWanted()
{
    const qrqrArray<unsigned short>& codes = font_->codes();
    // The result is built apart from the old map, because entries are still looked up there by
    // code until the last one is done.
    std::vector<int> map(static_cast<size_t>(codes.count()), 0);
    for (int i = 0; i < codes.count(); ++i) {
        int code = codes.item(i);
        if (code >= 128 && code <= 255 && !macLow_ && unicodeSub_) {
            // The slot holds a Mac Roman code: without a Mac subtable look its
            // character up by Unicode.
            map[i] = unicodeGlyph(MacRomanToUnicode(code));
        } else if (static_cast<size_t>(code) < fGlyphIndexMap.size()) {
            map[i] = fGlyphIndexMap[code];
        }
    }
    fGlyphIndexMap.swap(map);
}

// ---- loca and glyf ----------------------------------------------------------------------------

bool TrueTypeReader::parseLoca(const Table& t)
{
    int entry = fLongLoca ? 4 : 2;
    uint32_t entries = t.length / entry;
    auto offsetAt = [&](uint32_t i) -> long long {
        if (i >= entries)
            return -1;
        // Short offsets are stored halved, so a stored 150 means byte 300 of "glyf". An entry
        // beyond the table answers -1, which marks it as unknown.
        return fLongLoca ? static_cast<long long>(u32(t.offset + 4 * i))
                         : static_cast<long long>(u16(t.offset + 2 * i)) * 2;
    };
    // Length 0 is the default and means an empty glyph, so any glyph refused below simply has no
    // outline.
    fLocations.assign(static_cast<size_t>(fNumGlyphs), Location{0, 0});
    long long prev = offsetAt(0);
    for (int g = 0; g < fNumGlyphs; ++g) {
        long long next = offsetAt(static_cast<uint32_t>(g) + 1);
        // A glyph reaches from its own offset to the next one, and equal offsets make it empty.
        // Falling offsets are refused: with 0, 500, 200, 300 glyph 0 gets 500 bytes, glyph 1 stays
        // empty and glyph 2 gets the 100 bytes from 200.
        if (prev >= 0 && next >= prev && next - prev <= 0x7FFFFFFF && prev <= 0x7FFFFFFF)
            fLocations[g] = Location{static_cast<int>(prev), static_cast<int>(next - prev)};
        if (next >= 0)
            prev = next;
    }
    return true;
}

void TrueTypeReader::parseGlyf(const Table& t)
{
    // Kept for readGlyph and contourEstimate, which check each location against the table's extent
    // before they read.
    glyfOffset_ = t.offset;
    glyfLength_ = t.length;
    BusyCursor cursor(true);
    std::vector<int> chain;
    // The map position where each glyph index was read first (-1: not yet).
    std::vector<int> firstPosition(static_cast<size_t>(fNumGlyphs), -1);
    // Room for every glyph at once: growing the table copies every glyph read.
    font_->fGlyphs.reserve(font_->fGlyphs.count() + static_cast<int>(fGlyphIndexMap.size()));
    for (size_t i = 0; i < fGlyphIndexMap.size(); ++i) {
        if (i % 100 == 0)
            cursor.step(1);
        int g = fGlyphIndexMap[i];
        // An index outside the font falls back to glyph 0, the "missing character" glyph.
        // parseHmtx applies the same rule, so outline and metrics come from the same glyph.
        if (g < 0 || g >= fNumGlyphs)
            g = 0;
        // Every map position gets a slot, even when its outline turns out empty or damaged,
        // because parseHmtx pairs glyphs and map entries by position.
        font_->fGlyphs.appendSlot();
        Glyph& glyph = font_->fGlyphs.item(font_->fGlyphs.count() - 1);
        glyph = Glyph();
        glyph.code = font_->hasCodes() ? font_->codes().item(static_cast<int>(i)) : static_cast<int>(i);
        // Two codes of one glyph index share its outline: copy the one read.
        if (g < fNumGlyphs && firstPosition[static_cast<size_t>(g)] >= 0) {
            // Only the contours are copied; advance and side bearing come later from parseHmtx. A
            // map position serves as an index into fGlyphs here, which holds when that list was
            // empty at the start.
            glyph.contours = font_->fGlyphs.item(firstPosition[static_cast<size_t>(g)]).contours;
            continue;
        }
        // Marked before the read, so a damaged glyph shared by several codes is tried and noted
        // once and the other codes copy what it left.
        if (g < fNumGlyphs)
            firstPosition[static_cast<size_t>(g)] = static_cast<int>(i);
        chain.clear();
        // One counter serves the glyph and all its components, so the point limit applies to the
        // assembled glyph and not to each part.
        int points = 0;
        if (!readGlyph(g, glyph, 0, chain, &points))
            font_->noteDamagedGlyph();
    }
}

// Reads one coordinate of every point from p on (advancing p): a flag with
// shortBit set gives one byte, positive when sameBit is set; otherwise sameBit
// repeats the previous value and a clear one gives a signed 16-bit delta.
void TrueTypeReader::readCoordinates(uint32_t& p, uint8_t shortBit, uint8_t sameBit, std::vector<int>& out) const
{
    const std::vector<uint8_t>& flags = flags_;
    out.resize(flags.size());
    // Values are stored as differences, and the sum runs on across contours without a restart. A
    // short byte of 20 with the same bit set gives 20, and a following flag with only the same bit
    // gives 20 again. The sum stays wide; only the stored value is clamped.
    long long v = 0;
    // With two bytes a point left in the file (the most a coordinate takes), the bytes are read
    // without a check each.
    if (static_cast<uint64_t>(p) + 2 * static_cast<uint64_t>(flags.size()) <= data_.size()) {
        const uint8_t* d = data_.data();
        for (size_t i = 0; i < flags.size(); ++i) {
            uint8_t f = flags[i];
            if (f & shortBit) {
                int b = d[p++];
                v += (f & sameBit) ? b : -b;
            } else if (!(f & sameBit)) {
                v += static_cast<int16_t>(static_cast<uint16_t>((d[p] << 8) | d[p + 1]));
                p += 2;
            }
            out[i] = ClampSum(v);
        }
        return;
    }
    // Near the end of the file the cheap bound fails although short or repeated coordinates may
    // still fit, so this loop does the same work through the field readers.
    for (size_t i = 0; i < flags.size(); ++i) {
        uint8_t f = flags[i];
        if (f & shortBit) {
            int d = u8(p++);
            v += (f & sameBit) ? d : -d;
        } else if (!(f & sameBit)) {
            v += s16(p);
            p += 2;
        }
        out[i] = ClampSum(v);
    }
}

// Reads glyph g's contours into out (appending), resolving components
// recursively.  False when the glyph or one of its parts is damaged.
bool TrueTypeReader::readGlyph(int g, Glyph& out, int depth, std::vector<int>& chain, int* points)
{
    if (g < 0 || g >= fNumGlyphs || g >= static_cast<int>(fLocations.size()))
        return false;
    const Location& loc = fLocations[g];
    // No bytes is a normal state, as for a space, and counts as success with no contours.
    if (loc.length <= 0)
        return true;
    if (static_cast<uint32_t>(loc.offset) >= glyfLength_ ||
        static_cast<uint32_t>(loc.length) > glyfLength_ - static_cast<uint32_t>(loc.offset))
        return false;  // outside "glyf": the glyph stays empty
    uint32_t at = glyfOffset_ + static_cast<uint32_t>(loc.offset);
    uint32_t end = at + static_cast<uint32_t>(loc.length);
    int contours = s16(at);
    if (contours > 0) {
        // Skips the contour count and the four bounding box values, two bytes each.
        uint32_t p = at + 10;
        std::vector<int>& endPts = endPts_;
        endPts.resize(static_cast<size_t>(contours));
        int last = -1;
        for (int c = 0; c < contours; ++c) {
            endPts[c] = u16(p);
            p += 2;
            // As last starts at -1, strictly rising end points also mean that each contour has at
            // least one point.
            if (endPts[c] <= last)
                return false;  // end points must increase
            last = endPts[c];
        }
        int n = last + 1;
        if (*points + n > kMaxGlyphPoints)
            return false;
        // Steps over the instructions, which are preceded by their length: with 40 bytes of them,
        // p moves on by 42.
        p += 2 + u16(p);
        std::vector<uint8_t>& flags = flags_;
        flags.clear();
        flags.reserve(static_cast<size_t>(n));
        while (static_cast<int>(flags.size()) < n) {
            if (p >= end)
                return false;
            uint8_t f = u8(p++);
            flags.push_back(f);
            // This bit says that a repeat count follows: a flag with count 3 stands for four
            // points. A count that goes past n is cut off, so flags ends up with exactly one entry
            // a point.
            if (f & 0x08) {
                int repeat = u8(p++);
                while (repeat-- > 0 && static_cast<int>(flags.size()) < n)
                    flags.push_back(f);
            }
        }
        const std::vector<int>& xs = xs_;
        const std::vector<int>& ys = ys_;
        // All x values come before all y values in the file. The two calls share p, so their order
        // matters, and both need the complete flags_ to know how many bytes each point takes.
        readCoordinates(p, 0x02, 0x10, xs_);
        readCoordinates(p, 0x04, 0x20, ys_);
        // Each contour's points, then its first again: room for all of them at once.
        out.contours.reserve(out.contours.count() + contours);
        int begin = 0;
        for (int c = 0; c < contours; ++c) {
            out.contours.appendSlot();
            GlyphContour& contour = out.contours.item(out.contours.count() - 1);
            contour.freeAll();
            // End points 3 and 7 split the points into 0 to 3 and 4 to 7, four each. Each contour
            // is stored with one point more, the copy of its first, so these two hold five.
            const int count = endPts[c] - begin + 1;
            if (count > 0) {
                contour.reserve(count + 1);
                contour.setCount(count + 1);
                for (int k = 0; k < count; ++k) {
                    GlyphPoint& gp = contour.item(k);
                    gp.x = xs[begin + k];
                    gp.y = ys[begin + k];
                    gp.onCurve = flags[begin + k] & 1;
                }
                contour.item(count) = contour.item(0);
            }
            begin = endPts[c] + 1;
        }
        *points += n + contours;
        return true;
    }
    // A count of -1 marks a composite. Zero, or any other negative count, leaves the glyph without
    // contours and is not treated as damage.
    if (contours != -1)
        return true;

    // Composite: components resolved now, nested ones too, within bounds. Each component is
    // read straight into the glyph's contours and moved there, so that no contour is copied.
    if (depth >= kMaxCompositeDepth)
        return false;
    // The chain holds just the composites now being resolved, from the outermost inwards. The same
    // component used twice side by side is therefore allowed.
    for (int c : chain) {
        if (c == g)
            return false;  // a glyph that contains itself
    }
    // Room for every component's contours at once (an estimate: the array grows past it).
    int budget = kEstimateVisits;
    const int wanted = out.contours.count() + contourEstimate(g, depth, &budget);
    if (wanted > out.contours.capacity())
        out.contours.reserve(wanted);
    chain.push_back(g);
    const int base = out.contours.count();  // this glyph's contours start here
    uint32_t p = at + 10;
    bool ok = true;
    Component part;
    for (;;) {
        if (!nextComponent(p, end, &part)) {
            // Failures leave the loop instead of returning, so that the pop below always matches
            // the push above.
            ok = false;
            break;
        }
        // A component whose index lies outside the font is passed over, and the remaining ones are
        // still read.
        if (part.index < fNumGlyphs) {
            // The contours from here to the end of the list belong to this component once
            // readGlyph returns, so the move below leaves the earlier ones alone.
            const int first = out.contours.count();
            if (!readGlyph(part.index, out, depth + 1, chain, points)) {
                ok = false;
                break;
            }
            long long dx, dy;
            if (part.offsets) {
                dx = part.a1;
                dy = part.a2;
            } else {
                // Point matching, counting every stored point: a point of the glyph so far and
                // one of the component.
                auto pointOf = [&out](int from, int to, int n, long long* px, long long* py) {
                    *px = 0;
                    *py = 0;
                    if (n < 0)
                        return;
                    for (int k = from; k < to; ++k) {
                        const GlyphContour& ct = out.contours.item(k);
                        if (n < ct.count()) {
                            *px = ct.item(n).x;
                            *py = ct.item(n).y;
                            return;
                        }
                        n -= ct.count();
                    }
                };
                long long tx, ty, sx, sy;
                pointOf(base, first, part.a1, &tx, &ty);
                pointOf(first, out.contours.count(), part.a2, &sx, &sy);
                dx = tx - sx;
                dy = ty - sy;
            }
            for (int k = first; k < out.contours.count(); ++k) {
                GlyphContour& contour = out.contours.item(k);
                for (int q = 0; q < contour.count(); ++q) {
                    GlyphPoint& gp = contour.item(q);
                    long long px = gp.x, py = gp.y;
                    if (part.transform) {
                        // Both results are worked out from the old x and y before either is
                        // stored. The offset is added afterwards and is not scaled: with m0 and m3
                        // at 32768 (0.5) and an offset of (10, 0), the point (100, 40) goes to
                        // (60, 20).
                        px = static_cast<long long>(FixMul(gp.x, part.m0)) + FixMul(gp.y, part.m2);
                        py = static_cast<long long>(FixMul(gp.x, part.m1)) + FixMul(gp.y, part.m3);
                    }
                    gp.x = ClampSum(px + dx);
                    gp.y = ClampSum(py + dy);
                }
            }
        }
        if (!(part.flags & 0x20))
            break;
    }
    chain.pop_back();
    // This also drops contours that an outer composite had already gathered in the same list. The
    // false result makes every outer call fail in turn, so no half-built glyph is left.
    if (!ok)
        out.contours.freeAll();
    return ok;
}

// Reads the component record at p (advancing p past it); false when it runs past end.
bool TrueTypeReader::nextComponent(uint32_t& p, uint32_t end, Component* part) const
{
    if (p + 4 > end)
        return false;
    part->flags = u16(p);
    part->index = u16(p + 2);
    p += 4;
    // Offsets (0x02) are signed; point numbers are unsigned.
    part->offsets = (part->flags & 0x02) != 0;
    if (part->flags & 0x01) {
        part->a1 = part->offsets ? s16(p) : u16(p);
        part->a2 = part->offsets ? s16(p + 2) : u16(p + 2);
        p += 4;
    } else {
        // The same byte reads differently in the two uses: 0xF6 is -10 as an offset but 246 as a
        // point number.
        part->a1 = part->offsets ? static_cast<int8_t>(u8(p)) : u8(p);
        part->a2 = part->offsets ? static_cast<int8_t>(u8(p + 1)) : u8(p + 1);
        p += 2;
    }
    // The matrix starts as the identity, with 65536 standing for 1.0 in 16.16.
    part->m0 = 65536;
    part->m1 = 0;
    part->m2 = 0;
    part->m3 = 65536;
    if (part->flags & 0x08) {
        // Scales are stored with 14 fraction bits; times 4 gives the 16 that FixMul expects. A
        // stored 8192 (0.5) becomes 32768.
        part->m0 = part->m3 = s16(p) * 4;
        p += 2;
    } else if (part->flags & 0x40) {
        part->m0 = s16(p) * 4;
        part->m3 = s16(p + 2) * 4;
        p += 4;
    } else if (part->flags & 0x80) {
        // The order in the file is x to x, x to y, y to x, y to y, which is why readGlyph combines
        // m0 with m2 for x and m1 with m3 for y.
        part->m0 = s16(p) * 4;
        part->m1 = s16(p + 2) * 4;
        part->m2 = s16(p + 4) * 4;
        part->m3 = s16(p + 6) * 4;
        p += 8;
    }
    part->transform = (part->flags & (0x08 | 0x40 | 0x80)) != 0;
    return true;
}

// How many contours glyph g holds, its components' included, without reading their points: at
// most kMaxEstimate, 0 for a damaged glyph, and no more than *budget glyphs looked at in all.
int TrueTypeReader::contourEstimate(int g, int depth, int* budget) const
{
    // The budget is counted down before the other tests, so refused glyphs use it up too. It is
    // shared by the whole recursion and, with the depth limit, ends the walk even when glyphs
    // contain each other. The result only sizes a reservation, so a low estimate costs speed and
    // not contours.
    if (--*budget < 0 || depth > kMaxCompositeDepth || g < 0 || g >= fNumGlyphs ||
        g >= static_cast<int>(fLocations.size()))
        return 0;
    const Location& loc = fLocations[static_cast<size_t>(g)];
    if (loc.length <= 0 || static_cast<uint32_t>(loc.offset) >= glyfLength_ ||
        static_cast<uint32_t>(loc.length) > glyfLength_ - static_cast<uint32_t>(loc.offset))
        return 0;
    const uint32_t at = glyfOffset_ + static_cast<uint32_t>(loc.offset);
    const uint32_t end = at + static_cast<uint32_t>(loc.length);
    const int contours = s16(at);
    if (contours >= 0)
        return std::min(contours, kMaxEstimate);
    if (contours != -1)
        return 0;
    int total = 0;
    uint32_t p = at + 10;
    Component part;
    // The total is tested before each component, so the last one added can carry it past
    // kMaxEstimate; the final min brings it back.
    while (total < kMaxEstimate && nextComponent(p, end, &part)) {
        total += contourEstimate(part.index, depth + 1, budget);
        if (!(part.flags & 0x20))
            break;
    }
    return std::min(total, kMaxEstimate);
}

// ---- hmtx -------------------------------------------------------------------------------------

void TrueTypeReader::parseHmtx(const Table& t)
{
    if (font_->fGlyphs.count() == 0)
        return;
    // Full records beyond the glyph count would belong to no glyph, and the arrays below have one
    // slot per glyph.
    int numH = fNumHMetrics;
    if (numH > fNumGlyphs)
        numH = fNumGlyphs;
    // Metrics of every glyph index, then given to every map position.
    std::vector<int> advance(static_cast<size_t>(fNumGlyphs), 0), lsb(static_cast<size_t>(fNumGlyphs), 0);
    uint32_t end = t.offset + t.length;
    int lastAdvance = 0;
    for (int g = 0; g < fNumGlyphs; ++g) {
        if (g < numH) {
            uint32_t at = t.offset + 4 * static_cast<uint32_t>(g);
            // When the table ends early, this glyph and the ones after it keep zero metrics.
            if (at + 4 > end)
                break;
            lastAdvance = u16(at);
            advance[g] = lastAdvance;
            lsb[g] = s16(at + 2);
        } else {
            // Past the full records only side bearings are stored, two bytes each, and the last
            // advance read applies to all these glyphs. With 3 full records, the bearing of glyph
            // 4 lies at byte 12 + 2 = 14.
            uint32_t at = t.offset + 4 * static_cast<uint32_t>(numH) + 2 * static_cast<uint32_t>(g - numH);
            if (at + 2 > end)
                break;
            advance[g] = lastAdvance;
            lsb[g] = s16(at);
        }
    }
    qrqrArray<Glyph>& glyphs = font_->fGlyphs;
    for (int i = 0; i < glyphs.count() && i < static_cast<int>(fGlyphIndexMap.size()); ++i) {
        int g = fGlyphIndexMap[i];
        if (g < 0 || g >= fNumGlyphs)
            g = 0;
        // Without any glyphs in the font even the fallback index 0 has no metrics, and the values
        // stay as they were.
        if (g < fNumGlyphs) {
            glyphs.item(i).advance = advance[g];
            glyphs.item(i).lsb = lsb[g];
        }
    }
    Glyph* space = font_->findGlyph(32);
    Glyph* cr = font_->findGlyph(13);
    // A space without width would let words run together, so it takes the carriage return's
    // advance. This has to follow the loop above, which sets both values.
    if (space && cr && space->advance == 0)
        space->advance = cr->advance;
}
