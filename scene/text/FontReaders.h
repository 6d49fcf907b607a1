// The font-file readers that fill a Font's glyph table: TrueType (.ttf and one
// member of a .ttc collection) and Type 1 (.pfa, .pfb).  Every file is read
// into memory first and every field is read through a bounded cursor, so
// damaged files end in a clear failure of the Font, never outside the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qrqrArray.h"

class Font;
struct Glyph;

// The Unicode value of Mac OS Roman character m (0 to 255).
int MacRomanToUnicode(int m);

class FontFileReader {
public:
    explicit FontFileReader(Font* font) : font_(font) {}
    virtual ~FontFileReader() {}
    virtual void load(const char* path, bool flag) = 0;

    // Status 1 with the message, traced.
    void fail(const char* message);
    void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    // Reads the whole file; false, the font failed with the reason, when it is not found, cannot
    // be read or is empty.
    bool readFile(const char* path, std::vector<uint8_t>& data);

    Font* font_;
};

class TrueTypeReader : public FontFileReader {
public:
    explicit TrueTypeReader(Font* font) : FontFileReader(font) {}
    void load(const char* path, bool flag) override;

    // Deepest composite nesting resolved, and the most points one glyph may
    // gather through its components.
    static const int kMaxCompositeDepth = 8;
    static const int kMaxGlyphPoints = 200000;

private:
    struct Table {
        uint32_t tag;
        uint32_t offset;
        uint32_t length;
    };
    struct Location {
        int offset;
        int length;
    };

    uint32_t u32(uint32_t at) const;
    uint16_t u16(uint32_t at) const;
    int16_t s16(uint32_t at) const { return static_cast<int16_t>(u16(at)); }
    uint8_t u8(uint32_t at) const { return at < data_.size() ? data_[at] : 0; }
    const Table* findTable(const char* tag);
    bool chooseMember(uint32_t* memberOffset);
    bool parseFont(uint32_t memberOffset);
    void parseCmap(const Table& t);
    void readFormat4(uint32_t sub, uint32_t subEnd, int codeLimit, bool appendOnly);
    int unicodeGlyph(int code) const;
    void remapWanted();
    bool parseLoca(const Table& t);
    void parseGlyf(const Table& t);
    void readCoordinates(uint32_t& p, uint8_t shortBit, uint8_t sameBit, std::vector<int>& out) const;
    bool readGlyph(int g, Glyph& out, int depth, std::vector<int>& chain, int* points);
    // One component record of a composite glyph: its flags, glyph, arguments (offsets or
    // point numbers) and 2 x 2 matrix in 16.16.
    struct Component {
        uint16_t flags = 0;
        int index = 0;
        bool offsets = false;
        bool transform = false;
        int a1 = 0, a2 = 0;
        int m0 = 65536, m1 = 0, m2 = 0, m3 = 65536;
    };
    bool nextComponent(uint32_t& p, uint32_t end, Component* part) const;
    int contourEstimate(int g, int depth, int* budget) const;
    // Bounds of the contour estimate: the most contours it answers and glyphs it looks at.
    static constexpr int kMaxEstimate = 4096;
    static constexpr int kEstimateVisits = 256;
    void parseHmtx(const Table& t);

    std::vector<uint8_t> data_;
    std::vector<Table> tables_;
    int fNumGlyphs = 0;
    int fNumHMetrics = 0;
    bool fLongLoca = true;
    std::vector<Location> fLocations;
    std::vector<int> fGlyphIndexMap;
    uint32_t glyfOffset_ = 0;
    uint32_t glyfLength_ = 0;
    bool macLow_ = false;      // positions 0 to 255 came from a Mac Roman subtable
    uint32_t unicodeSub_ = 0;  // first format 4 subtable, for Unicode lookups
    uint32_t unicodeSubEnd_ = 0;
    // Working space of one simple glyph, kept from glyph to glyph: its contours' end points,
    // its points' flags and coordinates.
    std::vector<int> endPts_;
    std::vector<uint8_t> flags_;
    std::vector<int> xs_;
    std::vector<int> ys_;
};

class Type1Reader : public FontFileReader {
public:
    explicit Type1Reader(Font* font);
    ~Type1Reader() override;
    void load(const char* path, bool flag) override;

    static const int kMaxSubrDepth = 10;

private:
    struct Row {
        int code;
        const char* name;
    };
    struct Subr {
        int index;
        std::vector<uint8_t> data;
    };
    struct Accent {
        int asb, adx, ady, bchar, achar, code;
    };
    struct Builder;

    // Source bytes.
    bool more() const { return pos_ < data_.size(); }
    int peek() const { return pos_ < data_.size() ? data_[pos_] : -1; }
    int get() { return pos_ < data_.size() ? data_[pos_++] : -1; }
    bool readToken(std::string& token);
    bool segmentHeader();
    bool segmentPass();
    void readEncoding(int count);
    void readFontMatrix();
    int decryptByte(bool* ok);
    bool readDecryptedToken(std::string& token);
    bool readDecryptedBytes(int n, std::vector<uint8_t>& out);
    void privatePortion();
    int encodingCode(const std::string& name) const;
    const Subr* findSubr(int index) const;
    void interpret(const std::vector<uint8_t>& cs, int start, Builder* b);
    void addPoint(Builder* b, int dx, int dy, int kind, bool on, bool matrix);
    void mapPoint(int* x, int* y) const;
    void resolveAccents();
    bool atPrivateEnd();

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
    int fFormat = 0;
    int fSegmentType = 0;
    long long fSegmentLength = 2147483647;
    long long fSegmentEnd = 0;
    uint16_t fEexecR = 0;
    int fLenIV = 4;
    bool fHasFontMatrix = false;
    double fFontMatrix[6] = {1, 0, 0, 1, 0, 0};
    const Row* fEncoding;
    std::vector<Row> ownEncoding_;
    std::vector<std::string> ownNames_;
    std::vector<Subr> fSubrs;
    int fSubrDepth = 0;
    bool fParsingFlexCommands = false;
    std::vector<Accent> fAccentedChars;
    bool sawCharStrings_ = false;
};
