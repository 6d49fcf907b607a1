// The Type 1 reader: the plain (.pfa) and segmented (.pfb) forms, the eexec
// and charstring layers, Subrs, flex and accented characters.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/text/Font.h"
#include "scene/text/FontReaders.h"

namespace {

// Turns a Type 1 font file into the glyphs of font_, with their contours, advances and side
// bearings. load runs segmentPass over the data; a pass takes the encoding and the font matrix
// from the clear text, then privatePortion decrypts what follows and interprets the charstring of
// an encoded glyph as soon as it is read. Subrs, lenIV, the encoding and the matrix must therefore
// be known before CharStrings begins. The passes share the read position pos_, the segment bounds
// and the running eexec key. Accented characters are put together last, once the glyph list is
// filled.
const char kSource[] = "qvtype1fontparser";

// The names of Adobe StandardEncoding for codes 32 to 126.
const char* const kStandardAscii[95] = {"space",       "exclam",
                                        "quotedbl",    "numbersign",
                                        "dollar",      "percent",
                                        "ampersand",   "quoteright",
                                        "parenleft",   "parenright",
                                        "asterisk",    "plus",
                                        "comma",       "hyphen",
                                        "period",      "slash",
                                        "zero",        "one",
                                        "two",         "three",
                                        "four",        "five",
                                        "six",         "seven",
                                        "eight",       "nine",
                                        "colon",       "semicolon",
                                        "less",        "equal",
                                        "greater",     "question",
                                        "at",          "A",
                                        "B",           "C",
                                        "D",           "E",
                                        "F",           "G",
                                        "H",           "I",
                                        "J",           "K",
                                        "L",           "M",
                                        "N",           "O",
                                        "P",           "Q",
                                        "R",           "S",
                                        "T",           "U",
                                        "V",           "W",
                                        "X",           "Y",
                                        "Z",           "bracketleft",
                                        "backslash",   "bracketright",
                                        "asciicircum", "underscore",
                                        "quoteleft",   "a",
                                        "b",           "c",
                                        "d",           "e",
                                        "f",           "g",
                                        "h",           "i",
                                        "j",           "k",
                                        "l",           "m",
                                        "n",           "o",
                                        "p",           "q",
                                        "r",           "s",
                                        "t",           "u",
                                        "v",           "w",
                                        "x",           "y",
                                        "z",           "braceleft",
                                        "bar",         "braceright",
                                        "asciitilde"};

// Indexed by code minus 130, for codes 130 to 140: kAnsi130[1] gives code 131 the name florin.
const char* const kAnsi130[11] = {
    "quotesinglbase", "florin",      "quotedblbase", "ellipsis",      "dagger", "daggerdbl",
    "circumflex",     "perthousand", "Scaron",       "guilsinglleft", "OE"};
// Indexed by code minus 145, for codes 145 to 156: kAnsi145[6] gives code 151 the name emdash.
const char* const kAnsi145[12] = {"quoteleft", "quoteright", "quotedblleft",   "quotedblright",
                                  "bullet",    "endash",     "emdash",         "tilde",
                                  "trademark", "scaron",     "guilsinglright", "oe"};
// Indexed by code minus 160, for codes 160 to 255, so its 96 entries must stay in code order:
// kAnsi160[32] gives code 192 the name Agrave.
const char* const kAnsi160[96] = {"nbspace",
                                  "exclamdown",
                                  "cent",
                                  "sterling",
                                  "currency",
                                  "yen",
                                  "brokenbar",
                                  "section",
                                  "dieresis",
                                  "copyright",
                                  "ordfeminine",
                                  "guillemotleft",
                                  "logicalnot",
                                  "sfthyphen",
                                  "registered",
                                  "macron",
                                  "degree",
                                  "plusminus",
                                  "twosuperior",
                                  "threesuperior",
                                  "acute",
                                  "mu",
                                  "paragraph",
                                  "periodcentered",
                                  "cedilla",
                                  "onesuperior",
                                  "ordmasculine",
                                  "guillemotright",
                                  "onequarter",
                                  "onehalf",
                                  "threequarters",
                                  "questiondown",
                                  "Agrave",
                                  "Aacute",
                                  "Acircumflex",
                                  "Atilde",
                                  "Adieresis",
                                  "Aring",
                                  "AE",
                                  "Ccedilla",
                                  "Egrave",
                                  "Eacute",
                                  "Ecircumflex",
                                  "Edieresis",
                                  "Igrave",
                                  "Iacute",
                                  "Icircumflex",
                                  "Idieresis",
                                  "Eth",
                                  "Ntilde",
                                  "Ograve",
                                  "Oacute",
                                  "Ocircumflex",
                                  "Otilde",
                                  "Odieresis",
                                  "multiply",
                                  "Oslash",
                                  "Ugrave",
                                  "Uacute",
                                  "Ucircumflex",
                                  "Udieresis",
                                  "Yacute",
                                  "Thorn",
                                  "germandbls",
                                  "agrave",
                                  "aacute",
                                  "acircumflex",
                                  "atilde",
                                  "adieresis",
                                  "aring",
                                  "ae",
                                  "ccedilla",
                                  "egrave",
                                  "eacute",
                                  "ecircumflex",
                                  "edieresis",
                                  "igrave",
                                  "iacute",
                                  "icircumflex",
                                  "idieresis",
                                  "eth",
                                  "ntilde",
                                  "ograve",
                                  "oacute",
                                  "ocircumflex",
                                  "otilde",
                                  "odieresis",
                                  "divide",
                                  "oslash",
                                  "ugrave",
                                  "uacute",
                                  "ucircumflex",
                                  "udieresis",
                                  "yacute",
                                  "thorn",
                                  "ydieresis"};

struct AccentRow {
    int code;
    const char* name;
};
// Names for the accent codes that a seac command carries. These are StandardEncoding codes, which
// differ from the ansi table above 126: acute is 194 here but 180 there. That is why
// resolveAccents turns the code into a name and looks the glyph up by name.
const AccentRow kAccents[46] = {{169, "quotesingle"},
                                {170, "quotedblleft"},
                                {171, "guillemotleft"},
                                {172, "guilsinglleft"},
                                {173, "guilsinglright"},
                                {174, "fi"},
                                {175, "fl"},
                                {177, "endash"},
                                {178, "dagger"},
                                {179, "daggerdbl"},
                                {180, "periodcentered"},
                                {182, "paragraph"},
                                {183, "bullet"},
                                {184, "quotesinglbase"},
                                {185, "quotedblbase"},
                                {186, "quotedblright"},
                                {187, "guillemotright"},
                                {188, "ellipsis"},
                                {189, "perthousand"},
                                {191, "questiondown"},
                                {193, "grave"},
                                {194, "acute"},
                                {195, "circumflex"},
                                {196, "tilde"},
                                {197, "macron"},
                                {198, "breve"},
                                {199, "dotaccent"},
                                {200, "dieresis"},
                                {202, "ring"},
                                {203, "cedilla"},
                                {205, "hungarumlaut"},
                                {206, "ogonek"},
                                {207, "caron"},
                                {208, "emdash"},
                                {225, "AE"},
                                {227, "ordfeminine"},
                                {232, "Lslash"},
                                {233, "Oslash"},
                                {234, "OE"},
                                {235, "ordmasculine"},
                                {241, "ae"},
                                {245, "dotlessi"},
                                {248, "lslash"},
                                {249, "oslash"},
                                {250, "oe"},
                                {251, "germandbls"}};

// The built-in encodings as code and name pairs, ended by code -1. A null name marks a code
// without a glyph name, and encodingCode passes over it.
struct Tables {
    std::vector<std::pair<int, const char*>> ansi;
    std::vector<std::pair<int, const char*>> latin;
    Tables()
    {
        // Codes that match no branch, such as 0 to 31, 127 to 129 and 141 to 144, keep a null
        // name. The branch bounds also keep each index inside its name array.
        for (int c = 0; c < 256; ++c) {
            const char* name = nullptr;
            if (c >= 32 && c <= 126)
                name = kStandardAscii[c - 32];
            else if (c >= 130 && c <= 140)
                name = kAnsi130[c - 130];
            else if (c >= 145 && c <= 156)
                name = kAnsi145[c - 145];
            else if (c == 159)
                name = "Ydieresis";
            else if (c >= 160)
                name = kAnsi160[c - 160];
            ansi.push_back({c, name});
            // Code 39 gets two rows, quoteright and quotesingle, so a font using either name lands
            // on 39. Code 96 is treated alike with quoteleft and grave.
            if (c == 39)
                ansi.push_back({39, "quotesingle"});
            if (c == 96)
                ansi.push_back({96, "grave"});
            latin.push_back({c, c >= 32 && c <= 126 ? kStandardAscii[c - 32] : nullptr});
        }
        ansi.push_back({-1, nullptr});
        latin.push_back({-1, nullptr});
    }
};

// Built at the first call and kept for the life of the program, so references to its rows stay
// valid.
const Tables& BuiltIn()
{
    static Tables tables;
    return tables;
}

// The white space of PostScript, which counts the null byte as well.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Takes digits of either case; -1 means no hex digit, which decryptByte treats as the end of the
// encrypted data.
int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One step of the Type 1 cipher: the plain byte of cipher byte c under key
// r, and r moved on, all in unsigned 16-bit arithmetic.
int Decipher(int c, uint16_t& r)
{
    unsigned cipher = static_cast<unsigned>(c) & 0xFFu;
    int plain = static_cast<int>(cipher ^ (r >> 8u));
    // The next key depends on the cipher byte, not the plain one, so bytes must go through in file
    // order, each exactly once; one left out garbles what follows. The product stays below 2^32:
    // (255 + 65535) * 52845 is about 3.48e9. The cast then keeps the low 16 bits.
    r = static_cast<uint16_t>((cipher + r) * 52845u + 22719u);
    return plain;
}

// Brings sums made in 64 bits back into int range, so that huge deltas saturate instead of
// overflowing. The lower limit is -2147483647, one above the smallest int, which makes the range
// symmetric.
int Clamp32(long long v)
{
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483647LL)
        return -2147483647;
    return static_cast<int>(v);
}

// Reports a broken expectation only while tracing is on, and returns in either case: the caller
// goes on, so this guards nothing by itself.
void Consistency(const char* expression)
{
    if (FontTraceOn())
        std::fprintf(stderr, "Assertion failed: %s (%s)\n", expression, kSource);
}

// Commands a charstring may take at most; beyond it the glyph stays as far as it got.
const int kMaxCommands = 200000;
// Numbers in a charstring beyond this many waiting operands are dropped rather than pushed.
const int kMaxOperands = 256;

}  // namespace

// The state of one glyph while its charstring runs. Nested interpret calls for Subrs get the same
// Builder, so the point, the stack and the command count carry over between caller and Subr. The
// glyph pointer has no default and must be set before interpret is called.
struct Type1Reader::Builder {
    Glyph* glyph;
    // The current point, already passed through the font matrix.
    int x = 0, y = 0;
    // True while a contour takes points. closepath clears it, and the next addPoint then starts a
    // new contour.
    bool open = false;
    // Kind of the last addPoint call: 1 move, 2 line, 3 curve; 0 at the start and after closepath.
    int prevKind = 0;
    std::vector<int> stack;
    // Arguments taken by callothersubr, waiting for pop commands to bring them back.
    std::vector<int> other;
    // Counts commands over the whole glyph, Subrs included, and is not reset between calls.
    int commands = 0;
    // Once set, the interpret loops of all nesting levels end, and the contours built so far
    // remain.
    bool stopped = false;
};

Type1Reader::Type1Reader(Font* font) : FontFileReader(font)
{
    // Type 1 outlines are taken on an em of 1000 units; readFontMatrix scales other matrices to
    // it.
    font->unitsPerEm = 1000;
    // A null fEncoding makes encodingCode use the built-in ansi table, which is also what
    // StandardEncoding selects.
    fEncoding = nullptr;
}

Type1Reader::~Type1Reader()
{
}

// ---- Clear text -------------------------------------------------------------------------------

bool Type1Reader::readToken(std::string& token)
{
    // Reads the next run of non-white bytes, staying within the current segment. False means that
    // only white space was left. The white space after the token is not consumed.
    token.clear();
    while (more() && static_cast<long long>(pos_) < fSegmentEnd && IsSpace(peek()))
        ++pos_;
    while (more() && static_cast<long long>(pos_) < fSegmentEnd && !IsSpace(peek())) {
        // A token keeps its first 256 bytes, but the whole run is consumed, so the next call
        // starts at a true token boundary.
        if (token.size() < 256)
            token.push_back(static_cast<char>(peek()));
        ++pos_;
    }
    return !token.empty();
}

// Reads the start of a segment and sets its type and bounds: 0 for text, 1 for binary, 2 for the
// end, which also stops load. A percent sign means the plain form, 0x80 a segmented file. False
// means that there is no segment to read, which is a failure of the font only while no glyph has
// been read.
bool Type1Reader::segmentHeader()
{
    int b = get();
    if (b == '%') {
        if (fFormat == 0)
            fFormat = 1;
        fSegmentType = 0;
        // The percent sign belongs to the first line, which is checked below, so it is put back.
        --pos_;
        // The plain form has no stored length. This value leaves the end of the data as the real
        // limit.
        fSegmentLength = 2147483647;
    } else if (b == 0x80) {
        fFormat = 3;
        int type = get();
        if (type == 1) {
            fSegmentType = 0;
        } else if (type == 2) {
            fSegmentType = 1;
        } else {
            fSegmentType = 2;
            return false;
        }
        // The length is four bytes, lowest first: 00 10 00 00 gives 0x10 << 8 = 4096. Bytes
        // missing at the end of the data count as zero.
        long long len = 0;
        for (int k = 0; k < 4; ++k) {
            int v = get();
            len |= static_cast<long long>(v < 0 ? 0 : v) << (8 * k);
        }
        long long left = static_cast<long long>(data_.size()) - static_cast<long long>(pos_);
        fSegmentLength = len > left ? left : len;  // never past the data
    } else {
        fSegmentLength = 2147483647;
        if (font_->fGlyphs.count() == 0) {
            trace("Unexpected first byte: '%c' (0x%02x).\n", b < 0 ? ' ' : b, b < 0 ? 0 : b);
            fail("Invalid Type 1 font (2).");
        }
        return false;
    }
    fSegmentEnd = static_cast<long long>(pos_) + fSegmentLength;
    // Only before the first glyph must the text begin with "%!". A text segment after the glyphs,
    // such as the closing one of a segmented file, has no such line and passes.
    if (fSegmentType == 0 && font_->fGlyphs.count() == 0) {
        while (more() && IsSpace(peek()))
            ++pos_;
        std::string line;
        while (more() && peek() != '\r' && peek() != '\n') {
            if (line.size() < 1024)
                line.push_back(static_cast<char>(peek()));
            ++pos_;
        }
        while (more() && IsSpace(peek()))
            ++pos_;
        trace("%s\n", line.c_str());
        if (line.size() < 2 || line[0] != '%' || line[1] != '!') {
            fail("Invalid Type 1 font (3).");
            return false;
        }
    }
    return true;
}

// Reads six numbers between brackets and stores them times 1000, so that the usual 0.001 becomes a
// factor of 1. With 0.0005 the factor is 0.5, and a coordinate of 2000 becomes 1000. It gives up,
// leaving the matrix as it was, when no bracket comes within 25 characters or the text inside runs
// past 100.
void Type1Reader::readFontMatrix()
{
    int others = 0;
    while (more() && peek() != '[') {
        ++pos_;
        if (++others > 25)
            return;
    }
    if (!more())
        return;
    ++pos_;
    std::string text;
    others = 0;
    while (more() && peek() != ']') {
        text.push_back(static_cast<char>(get()));
        if (++others > 100)
            return;
    }
    // Numbers that sscanf can't read stay zero.
    float v[6] = {0, 0, 0, 0, 0, 0};
    std::sscanf(text.c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    static const float standard[6] = {0.001f, 0, 0, 0.001f, 0, 0};
    bool same = true;
    // Values that are not finite become zero before the comparison. The tolerance absorbs float
    // rounding, so a matrix written as 0.001 0 0 0.001 0 0 counts as standard.
    for (int k = 0; k < 6; ++k) {
        if (!std::isfinite(v[k]))
            v[k] = 0.0f;
        if (std::fabs(v[k] - standard[k]) > 0.000001f)
            same = false;
    }
    // With the standard matrix, mapPoint returns at once and coordinates keep their exact integer
    // values.
    fHasFontMatrix = !same;
    for (int k = 0; k < 6; ++k) {
        double m = 1000.0 * v[k];
        // The limit keeps the products in mapPoint finite even for coordinates near the int range.
        if (m > 1e6)
            m = 1e6;
        if (m < -1e6)
            m = -1e6;
        fFontMatrix[k] = m;
    }
}

void Type1Reader::mapPoint(int* x, int* y) const
{
    if (!fHasFontMatrix)
        return;
    double px = *x, py = *y;
    double rx = px * fFontMatrix[0] + py * fFontMatrix[2] + fFontMatrix[4];
    double ry = px * fFontMatrix[1] + py * fFontMatrix[3] + fFontMatrix[5];
    // Fractions are cut toward zero: 10.9 gives 10 and -10.9 gives -10. NaN and values beyond the
    // int range are caught first, because converting them to int is undefined.
    auto clampTrunc = [](double v) {
        if (!(v == v))
            return 0;
        if (v > 2147483647.0)
            return 2147483647;
        if (v < -2147483647.0)
            return -2147483647;
        return static_cast<int>(v);
    };
    *x = clampTrunc(rx);
    *y = clampTrunc(ry);
}

// Reads the entries of a font's own encoding, of the form "dup 65 /A put", and then moves on past
// eexec, so the caller has no clear text left to scan. The count is an upper limit: fonts often
// declare 256 and fill in fewer. If no entry is usable, the encoding in force stays.
void Type1Reader::readEncoding(int count)
{
    std::vector<Row> table;
    std::vector<std::string> names(256);
    std::vector<bool> named(256, false);
    bool any = false;
    bool atEexec = false;
    std::string token;
    for (int n = 0; n < count && more(); ++n) {
        bool dup = false;
        // Anything between entries, such as "put" or the loop that fills the array with .notdef,
        // is passed over until the next dup. Meeting eexec here means the entries are over, and it
        // must be remembered, or the loop below would look for a second eexec inside the encrypted
        // data.
        while (readToken(token)) {
            if (token == "dup") {
                dup = true;
                break;
            }
            if (token == "eexec") {
                atEexec = true;
                break;
            }
        }
        if (!dup)
            break;
        std::string codeToken, name;
        readToken(codeToken);
        trace("%s ", codeToken.c_str());
        readToken(name);
        // The name may stand in the token with its slash, or in the token after it.
        size_t slash = name.find('/');
        if (slash != std::string::npos) {
            name = name.substr(slash + 1);
        } else {
            readToken(name);
            if (!name.empty() && name[0] == '/')
                name.erase(0, 1);
        }
        trace("%s\n", name.c_str());
        char* end = nullptr;
        long code = std::strtol(codeToken.c_str(), &end, 10);
        // A token without a leading number, or a code outside 0 to 255, drops the entry, since the
        // code indexes names directly. A repeated code takes the later name.
        if (end != codeToken.c_str() && code >= 0 && code <= 255) {
            names[code] = name;
            named[code] = true;
            any = true;
        }
    }
    // The clear text up to "eexec" (unless the entries already reached it).
    while (!atEexec && readToken(token)) {
        if (token == "eexec")
            break;
    }
    if (!any)
        return;
    // The rows hold pointers into ownNames_, so the names are stored first and must not change
    // while fEncoding points at ownEncoding_. Pointers into the local vector would dangle after
    // the return.
    ownNames_ = names;
    ownEncoding_.clear();
    for (int c = 0; c < 256; ++c)
        ownEncoding_.push_back(Row{c, named[c] ? ownNames_[c].c_str() : nullptr});
    // encodingCode walks the rows until code -1, so this end row is required.
    ownEncoding_.push_back(Row{-1, nullptr});
    fEncoding = ownEncoding_.data();
    font_->setEncodingKind(2);
}

// ---- The private portion ----------------------------------------------------------------------

bool Type1Reader::atPrivateEnd()
{
    // Besides answering, this can move pos_: when a binary segment is used up and another follows,
    // it steps over the six header bytes (0x80, 2 and a four-byte length) and takes on the new
    // bounds. The eexec key is left alone, because the cipher runs on across the boundary. A
    // header of another type stays in place for segmentHeader.
    if (fFormat == 3 && fSegmentType == 1 && static_cast<long long>(pos_) >= fSegmentEnd &&
        pos_ + 6 <= data_.size() && data_[pos_] == 0x80 && data_[pos_ + 1] == 2) {
        // The private portion goes on in the next Binary segment.
        long long len = 0;
        for (int k = 0; k < 4; ++k)
            len |= static_cast<long long>(data_[pos_ + 2 + k]) << (8 * k);
        pos_ += 6;
        long long left = static_cast<long long>(data_.size()) - static_cast<long long>(pos_);
        // A stored length beyond the end of the data is cut to what is there.
        fSegmentLength = len > left ? left : len;
        fSegmentEnd = static_cast<long long>(pos_) + fSegmentLength;
    }
    return !more() || static_cast<long long>(pos_) >= fSegmentEnd;
}

int Type1Reader::decryptByte(bool* ok)
{
    *ok = false;
    int c;
    // A binary segment holds one cipher byte per byte. Text holds two hex digits, possibly with
    // white space before either, so 4F and "4 F" both give 0x4F.
    if (fSegmentType == 1) {
        if (atPrivateEnd())
            return 0;
        c = get();
    } else {
        while (!atPrivateEnd() && IsSpace(peek()))
            ++pos_;
        if (atPrivateEnd())
            return 0;
        int hi = HexValue(peek());
        // A character that is no hex digit ends the private portion. With ok false the returned 0
        // is no data, and the key has not moved.
        if (hi < 0)
            return 0;
        ++pos_;
        while (!atPrivateEnd() && IsSpace(peek()))
            ++pos_;
        int lo = atPrivateEnd() ? -1 : HexValue(peek());
        if (lo < 0)
            return 0;
        ++pos_;
        c = hi * 16 + lo;
    }
    *ok = true;
    return Decipher(c, fEexecR);
}

// Returns the next decrypted token and consumes exactly one white byte after it. Binary data
// relies on this: after RD comes one blank, and the next byte already belongs to the charstring,
// even if it looks like white space.
bool Type1Reader::readDecryptedToken(std::string& token)
{
    token.clear();
    bool ok = true;
    int c = ' ';
    while (IsSpace(c)) {
        c = decryptByte(&ok);
        if (!ok)
            return false;
    }
    while (!IsSpace(c)) {
        if (token.size() < 256)
            token.push_back(static_cast<char>(c));
        // Data that ends inside a token still yields that token; false is returned only when none
        // had begun.
        c = decryptByte(&ok);
        if (!ok)
            break;
    }
    return true;
}

// Reads n bytes through both layers: eexec first, with its running key, then the charstring
// cipher, whose key starts anew for each string. The lenIV lead bytes stay in out, and interpret
// steps over them.
bool Type1Reader::readDecryptedBytes(int n, std::vector<uint8_t>& out)
{
    out.clear();
    if (n < 0)
        return false;
    // Bounded by the data left (a Binary portion may go on in further segments).
    long long left = static_cast<long long>(data_.size()) - static_cast<long long>(pos_);
    if (fSegmentType != 1 && fSegmentEnd - static_cast<long long>(pos_) < left)
        left = fSegmentEnd - static_cast<long long>(pos_);
    // Two hex digits make a byte, so 100 characters can hold at most 50. White space may lower
    // that further, which the loop below notices when decryptByte fails.
    if (fSegmentType != 1)
        left /= 2;
    // Checked before the reserve, so that a huge length in the font can't ask for memory the file
    // could never fill.
    if (n > left)
        return false;  // longer than the data that is left
    out.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        bool ok;
        int b = decryptByte(&ok);
        if (!ok)
            return false;
        out.push_back(static_cast<uint8_t>(b));
    }
    // The charstring layer.
    uint16_t r = 4330;
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(Decipher(b, r));
    return true;
}

// An empty string and a signed number both give false.
static bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

void Type1Reader::privatePortion()
{
    // Both values start anew with each private portion: the key because eexec encryption always
    // begins with 55665, lenIV because 4 applies when the font names no other.
    fEexecR = 55665;
    fLenIV = 4;
    // The first four bytes are filler. Their values are dropped, but they must be decrypted, since
    // each one moves the key on.
    for (int k = 0; k < 4; ++k) {
        bool ok;
        decryptByte(&ok);
    }
    std::string token;
    const char* lost = "Unable to locate font outline data.";
    while (!atPrivateEnd() && font_->failed() == 0) {
        if (!readDecryptedToken(token))
            break;
        // Searching within the token also finds the key when other text is joined to it without
        // white space.
        if (token.find("/Subrs") != std::string::npos) {
            std::string countToken;
            readDecryptedToken(countToken);
            // A count that isn't a number gives 0, and no Subr is read.
            long n = std::strtol(countToken.c_str(), nullptr, 10);
            for (long k = 0; k < n; ++k) {
                bool found = false;
                // The closing words of the previous entry, such as NP, are passed over on the way
                // to the next dup.
                while (readDecryptedToken(token)) {
                    if (token == "dup") {
                        found = true;
                        break;
                    }
                }
                std::string indexToken, lengthToken, rd;
                std::vector<uint8_t> bytes;
                if (!found || !readDecryptedToken(indexToken) || !readDecryptedToken(lengthToken) ||
                    !readDecryptedToken(rd) || !readDecryptedBytes(std::atoi(lengthToken.c_str()), bytes)) {
                    fail(lost);
                    return;
                }
                // The index is stored with the data because entries need not come in order or
                // without gaps; findSubr compares it.
                fSubrs.push_back(Subr{std::atoi(indexToken.c_str()), bytes});
            }
        } else if (token.find("/lenIV") != std::string::npos) {
            std::string value;
            readDecryptedToken(value);
            // The value is applied when strings are interpreted, not when they are read, so it
            // also holds for Subrs read before it. It must come before CharStrings.
            fLenIV = std::atoi(value.c_str());
        } else if (token.find("/CharStrings") != std::string::npos) {
            bool found = false;
            while (readDecryptedToken(token)) {
                if (AllDigits(token)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                fail(lost);
                return;
            }
            long n = std::strtol(token.c_str(), nullptr, 10);
            // Drops "dict dup begin", which follows the count as in "/CharStrings 229 dict dup
            // begin".
            for (int k = 0; k < 3; ++k)
                readDecryptedToken(token);
            sawCharStrings_ = true;
            for (long k = 0; k < n; ++k) {
                std::string name, lengthToken, rd;
                std::vector<uint8_t> bytes;
                if (!readDecryptedToken(name) || !readDecryptedToken(lengthToken) || !readDecryptedToken(rd) ||
                    !readDecryptedBytes(std::atoi(lengthToken.c_str()), bytes)) {
                    fail(lost);
                    return;
                }
                if (!name.empty() && name[0] == '/')
                    name.erase(0, 1);
                // By now the charstring bytes have been consumed, so a glyph without a code can be
                // left out and the reading position still fits the next entry.
                int code = encodingCode(name);
                if (code == -1) {
                    trace("## Unable to find '%s' in the encoding vector. ## ", name.c_str());
                } else {
                    font_->fGlyphs.appendSlot();
                    // The Builder points into the glyph list, so the slot is appended first.
                    // interpret adds contours but no glyphs, and the list doesn't grow while b is
                    // in use.
                    Glyph& g = font_->fGlyphs.item(font_->fGlyphs.count() - 1);
                    g = Glyph();
                    g.code = code;
                    g.name = name;
                    Builder b;
                    b.glyph = &g;
                    interpret(bytes, fLenIV, &b);
                }
                readDecryptedToken(token);  // ND
            }
            // The rest of the private portion is read on to its end, so
            // that the next segment header is read where it begins.
            resolveAccents();
        }
    }
}

// Gives the code of a glyph name, or -1. The first match wins: in the built-in table quoteright is
// 39, although 146 has the same name. A glyph that the encoding lists several times thus gets one
// code only.
int Type1Reader::encodingCode(const std::string& name) const
{
    const Row* rows = fEncoding;
    if (rows) {
        for (; rows->code != -1; ++rows) {
            // Empty names are passed over, so an entry without a name can't match.
            if (rows->name && *rows->name && name == rows->name)
                return rows->code;
        }
        return -1;
    }
    for (const auto& row : BuiltIn().ansi) {
        if (row.first == -1)
            break;
        if (row.second && name == row.second)
            return row.first;
    }
    return -1;
}

// Searches in file order; when an index occurs twice, the first entry is used. The pointer is
// valid as long as fSubrs doesn't change, and interpret doesn't change it.
const Type1Reader::Subr* Type1Reader::findSubr(int index) const
{
    for (const Subr& s : fSubrs) {
        if (s.index == index)
            return &s;
    }
    return nullptr;
}

// ---- Segments ---------------------------------------------------------------------------------

bool Type1Reader::segmentPass()
{
    // One pass covers a text segment and the private portion after it, or a binary segment alone.
    // In a segmented file a later pass usually meets the closing text and then the end marker,
    // where the second segmentHeader call returns false and sets the type that ends load.
    if (!segmentHeader())
        return false;
    if (fSegmentType == 0) {
        std::string token;
        while (more() && static_cast<long long>(pos_) < fSegmentEnd) {
            if (!readToken(token))
                break;
            if (token == "/Encoding") {
                std::string which;
                readToken(which);
                if (which == "StandardEncoding") {
                    fEncoding = nullptr;
                    font_->setEncodingKind(0);
                } else if (which == "ISOLatin1Encoding") {
                    // fEncoding points into this vector, so it is filled once and then left alone;
                    // growing it later could move the rows.
                    static std::vector<Row> latin;
                    if (latin.empty()) {
                        for (const auto& row : BuiltIn().latin)
                            latin.push_back(Row{row.first, row.second});
                    }
                    fEncoding = latin.data();
                    font_->setEncodingKind(1);
                } else {
                    readEncoding(std::atoi(which.c_str()));
                    break;
                }
            } else if (token == "/FontMatrix") {
                readFontMatrix();
            } else if (token == "eexec") {
                break;
            }
        }
        // In a segmented file the private portion starts with its own header, so the rest of the
        // text segment is passed over. In the plain form the hex digits follow eexec directly, and
        // pos_ is already there.
        if (fFormat == 3) {
            if (fSegmentEnd <= static_cast<long long>(data_.size()))
                pos_ = static_cast<size_t>(fSegmentEnd);
            if (!segmentHeader())
                return false;
        }
    }
    // Without an eexec the scan above runs to the end of the data and arrives here.
    if (!more()) {
        trace("Unable to locate \"eexec\" section.\n");
        fail("Unable to locate font outline data.");
        return false;
    }
    privatePortion();
    return true;
}

// Repeats segmentPass until the data, the segments or the font gives out. The bool argument has no
// effect.
void Type1Reader::load(const char* path, bool)
{
    if (!readFile(path, data_))
        return;
    while (more() && font_->failed() == 0 && fSegmentType != 2) {
        size_t before = pos_;
        bool ran = segmentPass();
        if (sawCharStrings_ && fFormat != 3)
            break;  // the plain form ends with its private portion
        // A pass that read nothing would be repeated forever without this check.
        if (!ran && pos_ == before)
            break;
    }
    // Reports a file that ended without CharStrings, unless an earlier failure is already
    // recorded.
    if (font_->failed() == 0 && !sawCharStrings_)
        fail("Unable to locate font outline data.");
}

// ---- Charstrings ------------------------------------------------------------------------------

void Type1Reader::addPoint(Builder* b, int dx, int dy, int kind, bool on, bool matrix)
{
    // Moves the current point by dx, dy and records it. Kind 1 is a move, 2 a line and 3 one point
    // of a curve, where on tells an end point from a control point. Lines are stored as cubic
    // curves as well, so after the start point the points come in threes: off, off, on.
    Glyph& g = *b->glyph;
    if (!b->open) {
        g.contours.appendSlot();
        g.contours.item(g.contours.count() - 1).freeAll();
        b->open = true;
    }
    GlyphContour& c = g.contours.item(g.contours.count() - 1);
    // A contour that has grown past the limit stops the whole glyph, not just this contour.
    if (c.count() > TrueTypeReader::kMaxGlyphPoints) {
        b->stopped = true;
        return;
    }
    // closepath passes false, because its delta is taken between points that were already mapped.
    if (matrix)
        mapPoint(&dx, &dy);
    auto point = [&](bool onCurve) {
        GlyphPoint p;
        p.x = b->x;
        p.y = b->y;
        p.onCurve = onCurve ? 1 : 0;
        return p;
    };
    if (kind == 1 || kind == 3) {
        b->x = Clamp32(static_cast<long long>(b->x) + dx);
        b->y = Clamp32(static_cast<long long>(b->y) + dy);
    }
    if (kind == 1) {
        // Several moves in a row leave a single start point: the later one replaces the earlier,
        // so no stray points remain.
        if (b->prevKind == 1 && c.count() > 0)
            c.item(c.count() - 1) = point(true);
        else
            c.append(point(true));
    } else if (kind == 2) {
        // The start is needed when a line follows without a move, for example after closepath.
        if (c.count() == 0)
            c.append(point(true));
        // A line from (0,0) to (100,0) gets control points on its two ends: off (0,0), off
        // (100,0), on (100,0). The first must be written before the current point moves.
        c.append(point(false));
        b->x = Clamp32(static_cast<long long>(b->x) + dx);
        b->y = Clamp32(static_cast<long long>(b->y) + dy);
        c.append(point(false));
        c.append(point(true));
    } else if (kind == 3) {
        if (c.count() == 0)
            c.append(point(true));
        c.append(point(on));
    }
    b->prevKind = kind;
    // The font's bounds take in the current point after every call. Control points count too, so
    // the box can be larger than the drawn outline.
    Font& f = *font_;
    if (b->x < f.xMin)
        f.xMin = b->x;
    if (b->x > f.xMax)
        f.xMax = b->x;
    if (b->y < f.yMin)
        f.yMin = b->y;
    if (b->y > f.yMax)
        f.yMax = b->y;
}

// Runs a charstring from offset start, which steps over the lenIV lead bytes. Numbers collect on
// the stack, and commands read them from the bottom, st[0] being the first. That works only
// because the stack is emptied after drawing commands. For callsubr it calls itself with the same
// Builder.
void Type1Reader::interpret(const std::vector<uint8_t>& cs, int start, Builder* b)
{
    size_t i = start < 0 ? 0 : static_cast<size_t>(start);
    std::vector<int>& st = b->stack;
    // Commands check their operand count with this; one that has too few draws nothing.
    auto need = [&](size_t n) { return st.size() >= n; };
    while (i < cs.size() && !b->stopped) {
        int v = cs[i++];
        if (v >= 32) {
            long long num;
            // Bytes 32 to 246 stand for -107 to 107: 139 is 0 and 149 is 10.
            if (v <= 246) {
                num = v - 139;
            } else if (v <= 250) {
                if (i >= cs.size())
                    return;
                num = (v - 247) * 256 + cs[i++] + 108;
            } else if (v <= 254) {
                if (i >= cs.size())
                    return;
                num = -(v - 251) * 256 - cs[i++] - 108;
            } else {
                if (i + 4 > cs.size())
                    return;
                // Four bytes, highest first, as a signed number. They are joined unsigned because
                // shifting into the sign bit of an int is avoided that way.
                uint32_t u = (static_cast<uint32_t>(cs[i]) << 24) | (static_cast<uint32_t>(cs[i + 1]) << 16) |
                             (static_cast<uint32_t>(cs[i + 2]) << 8) | cs[i + 3];
                num = static_cast<int32_t>(u);
                i += 4;
            }
            if (st.size() < static_cast<size_t>(kMaxOperands))
                st.push_back(static_cast<int>(num));
            continue;
        }
        // Every Subr call is a command, so this also bounds Subrs that call one another many times
        // over, which the depth limit alone would let multiply.
        if (++b->commands > kMaxCommands) {
            b->stopped = true;
            return;
        }
        int escape = 0;
        if (v == 12) {
            if (i >= cs.size())
                return;
            escape = cs[i++];
        }
        const bool flexForbidden = (escape == 0 && (v == 5 || v == 6 || v == 7 || v == 8 || v == 9 || v == 30 ||
                                                    v == 31 || v == 14)) ||
                                   (v == 12 && escape == 6);
        // This only leaves a trace message; the command is still carried out.
        if (fParsingFlexCommands && flexForbidden)
            Consistency("! fParsingFlexCommands");
        if (escape == 0) {
            switch (v) {
            case 1:  // hstem
            case 3:  // vstem
                break;
            case 4:  // vmoveto
                if (!need(1))
                    break;
                // During flex, moves draw nothing but leave their operands on the stack as dx, dy
                // pairs. vmoveto has only dy, so a 0 is slipped in below it. It works at the top
                // of the stack, as earlier pairs lie beneath.
                if (fParsingFlexCommands) {
                    int dy = st.back();
                    st.back() = 0;
                    st.push_back(dy);
                } else {
                    addPoint(b, 0, st[0], 1, true, true);
                }
                break;
            case 5:
                if (need(2))
                    addPoint(b, st[0], st[1], 2, true, true);
                break;
            case 6:
                if (need(1))
                    addPoint(b, st[0], 0, 2, true, true);
                break;
            case 7:
                if (need(1))
                    addPoint(b, 0, st[0], 2, true, true);
                break;
            case 8:  // rrcurveto
                // Three calls for one curve, each relative to the point before: two control
                // points, then the end point.
                if (need(6)) {
                    addPoint(b, st[0], st[1], 3, false, true);
                    addPoint(b, st[2], st[3], 3, false, true);
                    addPoint(b, st[4], st[5], 3, true, true);
                }
                break;
            case 9: {  // closepath
                Glyph& g = *b->glyph;
                if (b->open && g.contours.count() > 0) {
                    GlyphContour& c = g.contours.item(g.contours.count() - 1);
                    if (c.count() > 1) {
                        GlyphPoint f = c.item(0), l = c.item(c.count() - 1);
                        // When the last point isn't on the first, a line closes the gap. With the
                        // start at (0,0) and the end at (30,40), the delta is (-30,-40).
                        if (f.x != l.x || f.y != l.y) {
                            // In Type 1, closepath leaves the current point where it was, and the
                            // next move counts from there, so the point is put back after the
                            // closing line.
                            int sx = b->x, sy = b->y;
                            addPoint(b, Clamp32(static_cast<long long>(f.x) - l.x),
                                     Clamp32(static_cast<long long>(f.y) - l.y), 2, true, false);
                            b->x = sx;
                            b->y = sy;
                        }
                    }
                }
                b->open = false;
                b->prevKind = 0;
                break;
            }
            case 10: {  // callsubr
                if (st.empty() || fSubrDepth > kMaxSubrDepth)
                    break;
                // The Subr number is on top; whatever lies below stays as operands for the Subr.
                // Numbers 0 to 2 are the standard flex routines and are handled here, without
                // running the font's own versions.
                int n = st.back();
                st.pop_back();
                if (n == 1) {
                    if (!fParsingFlexCommands) {
                        // Flex starts on an empty stack, so that the operands counted at its end
                        // are those of the flex alone.
                        st.clear();
                        fParsingFlexCommands = true;
                        trace(" FLEX[");
                    }
                } else if (n == 0) {
                    if (fParsingFlexCommands) {
                        fParsingFlexCommands = false;
                        // Seven moves leave 14 numbers, and the flex height and the end position
                        // x, y add 3, which makes 17.
                        if (st.size() != 17)
                            trace(" >> ERROR: expecting 17 flex points, found: %d <<",
                                  static_cast<int>(st.size()));
                        if (st.size() < 17) {
                            Consistency("params.size() >= 17");
                        } else {
                            std::vector<int> p(st.begin(), st.begin() + 17);
                            // The first pair leads to the flex reference point and the second from
                            // there to the first control point, so they are added: (50,0) and
                            // (-30,5) give (20,5). The remaining pairs are used as they are,
                            // making two curves. p[14] to p[16] are not used, since the deltas
                            // already lead to the end.
                            addPoint(b, Clamp32(static_cast<long long>(p[0]) + p[2]),
                                     Clamp32(static_cast<long long>(p[1]) + p[3]), 3, false, true);
                            addPoint(b, p[4], p[5], 3, false, true);
                            addPoint(b, p[6], p[7], 3, true, true);
                            addPoint(b, p[8], p[9], 3, false, true);
                            addPoint(b, p[10], p[11], 3, false, true);
                            addPoint(b, p[12], p[13], 3, true, true);
                        }
                        st.clear();
                        trace("]FLEX");
                    }
                } else if (n == 2) {
                    if (!fParsingFlexCommands)
                        Consistency("fParsingFlexCommands");
                } else {
                    const Subr* s = findSubr(n);
                    if (!s) {
                        trace(" >> ERROR: can't find subr: %d <<", n);
                    } else {
                        // Tracing is off inside the Subr and gets its former state back
                        // afterwards, so at nested levels it stays off until the outermost call
                        // returns.
                        bool traceWas = FontTraceOn();
                        SetFontTrace(false);
                        // The depth is compared with kMaxSubrDepth before a call, which ends a
                        // Subr that calls itself. All returns of interpret come back here, so the
                        // count stays balanced.
                        ++fSubrDepth;
                        interpret(s->data, fLenIV, b);
                        --fSubrDepth;
                        SetFontTrace(traceWas);
                    }
                }
                break;
            }
            case 11:  // return
                break;
            case 13:  // hsbw
                if (need(2)) {
                    // The side bearing is also where the outline starts: the current point is set
                    // to it without adding a point to a contour.
                    b->glyph->lsb = st[0];
                    b->glyph->advance = st[1];
                    int x = st[0], y = 0;
                    mapPoint(&x, &y);
                    b->x = x;
                    b->y = y;
                }
                break;
            case 14:  // endchar
                break;
            case 21:  // rmoveto
                if (!fParsingFlexCommands && need(2))
                    addPoint(b, st[0], st[1], 1, true, true);
                break;
            case 22:  // hmoveto
                if (!need(1))
                    break;
                // The horizontal move already left its dx, so a 0 for dy completes the pair.
                if (fParsingFlexCommands)
                    st.push_back(0);
                else
                    addPoint(b, st[0], 0, 1, true, true);
                break;
            case 30:  // vhcurveto
                // The curve starts vertical and ends horizontal, so two of its six deltas are zero
                // and are not stored. hvcurveto is the mirrored case.
                if (need(4)) {
                    addPoint(b, 0, st[0], 3, false, true);
                    addPoint(b, st[1], st[2], 3, false, true);
                    addPoint(b, st[3], 0, 3, true, true);
                }
                break;
            case 31:  // hvcurveto
                if (need(4)) {
                    addPoint(b, st[0], 0, 3, false, true);
                    addPoint(b, st[1], st[2], 3, false, true);
                    addPoint(b, 0, st[3], 3, true, true);
                }
                break;
            default: trace(" UNKNOWN_CMD(%d,%d)", v, escape); break;
            }
            // callsubr and return keep the stack, as operands pass between caller and Subr on it.
            // During flex it is kept too, because the moves gather their points there.
            if (!fParsingFlexCommands && v != 10 && v != 11)
                st.clear();
            continue;
        }
        // Escaped commands.
        bool clear = true;
        switch (escape) {
        case 0:  // dotsection
        case 1:  // vstem3
        case 2:  // hstem3
            break;
        case 6:  // seac
            // Only noted here: the base and the accent may come later in the file, so
            // resolveAccents does the work after the last charstring.
            if (need(5))
                fAccentedChars.push_back(Accent{st[0], st[1], st[2], st[3], st[4], b->glyph->code});
            break;
        case 7:  // sbw
            // The operands are the side bearing x, y and the advance x, y; the vertical advance is
            // not stored.
            if (need(4)) {
                b->glyph->lsb = st[0];
                b->glyph->advance = st[2];
                int x = st[0], y = st[1];
                mapPoint(&x, &y);
                b->x = x;
                b->y = y;
            }
            break;
        case 12: {  // div
            clear = false;
            if (!need(2))
                break;
            long long a = st[st.size() - 2], d = st.back();
            st.pop_back();
            // The division drops the fraction, so 7 2 div leaves 3. Division by zero gives the
            // largest int instead of stopping the program.
            st.back() = d == 0 ? 2147483647 : Clamp32(a / d);
            break;
        }
        case 16: {  // callothersubr
            clear = false;
            if (!need(2))
                break;
            // The routine's own number is dropped; its arguments are only set aside for pop. In
            // hint replacement, "4 1 3 callothersubr pop callsubr" removes 3 and 1, sets 4 aside,
            // pop brings it back, and Subr 4 is called.
            st.pop_back();
            int n = st.back();
            st.pop_back();
            b->other.clear();
            if (n < 0 || static_cast<size_t>(n) > st.size())
                break;  // short of operands: ignored
            // The arguments are taken from the top down and pop takes the last one set aside, so
            // they return in their original order: 10 20 come back as 10, then 20.
            for (int k = 0; k < n; ++k) {
                b->other.push_back(st.back());
                st.pop_back();
            }
            break;
        }
        case 17:  // pop
            clear = false;
            if (!b->other.empty()) {
                st.push_back(b->other.back());
                b->other.pop_back();
            } else {
                // A pop with nothing set aside still pushes a value, which keeps the number of
                // operands as the charstring expects.
                st.push_back(-1);
            }
            if (st.size() > static_cast<size_t>(kMaxOperands))
                st.pop_back();
            break;
        case 33:  // setcurrentpoint
            if (need(2)) {
                // Sets the current point to an absolute position; no point is added to the
                // contour.
                int x = st[0], y = st[1];
                mapPoint(&x, &y);
                b->x = x;
                b->y = y;
            }
            break;
        default: trace(" UNKNOWN_CMD(%d,%d)", v, escape); break;
        }
        if (clear && !fParsingFlexCommands)
            st.clear();
    }
}

// Builds the characters noted by seac from glyphs already read: the outline of the base first,
// then the shifted accent. It needs the finished glyph list, whose entries it points to; nothing
// is added to that list here.
void Type1Reader::resolveAccents()
{
    for (const Accent& a : fAccentedChars) {
        Glyph* target = font_->findGlyph(a.code);
        if (!target)
            continue;
        Glyph* base = font_->findGlyph(a.bchar);
        // This replaces the target's own contours. If the base is missing or is the target itself,
        // they stay as they are.
        if (base && base != target)
            target->contours = base->contours;
        const char* accentName = nullptr;
        for (const AccentRow& row : kAccents) {
            if (row.code == a.achar)
                accentName = row.name;
        }
        // An accent code without a name in kAccents, or a name without a glyph, leaves the
        // character with its base only.
        if (!accentName)
            continue;
        Glyph* accent = nullptr;
        for (int i = 0; i < font_->fGlyphs.count(); ++i) {
            if (font_->fGlyphs.item(i).name == accentName) {
                accent = &font_->fGlyphs.item(i);
                break;
            }
        }
        if (!accent || accent == target)
            continue;
        // Several characters may share one accent, so the offset is applied to a separate array
        // and not to the accent glyph's contours.
        qrqrArray<GlyphContour> moved = accent->contours;
        for (int c = 0; c < moved.count(); ++c) {
            GlyphContour& contour = moved.item(c);
            for (int k = 0; k < contour.count(); ++k) {
                contour.item(k).x = Clamp32(static_cast<long long>(contour.item(k).x) + a.adx);
                contour.item(k).y = Clamp32(static_cast<long long>(contour.item(k).y) + a.ady);
            }
            target->contours.append(contour);
        }
    }
    // Emptied so that a further CharStrings section handles only its own entries and doesn't
    // rebuild these.
    fAccentedChars.clear();
}
