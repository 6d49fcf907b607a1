// AIParser: reads the vector paths of an Adobe Illustrator file into artwork
// profiles (ProfileI) of a scene.
//
// A PostScript-based file ("%!PS-Adobe") is read as text. A PDF-based file
// ("%PDF-1.") is read through the private data streams of its page's
// Illustrator piece, which hold the same PostScript text; compressed streams
// are inflated with zlib. Both feed one text window, and everything after
// "%%EndSetup" is read line by line: comments mark layers and crop areas,
// operators build paths, groups and colours.
//
// Every path becomes one loop (CompositeCurve2) of Linear and Bezier pieces;
// loops are gathered into items (AIParserItem), one per path, per group or
// compound path, per layer, or one for the whole file. Each item names a new
// ProfileI of the scene and carries the fill and stroke colours seen while it
// was read. The caller walks items() after parse(); the profiles stay in the
// scene, the records die with the parser.
//
// The file is untrusted: counts, offsets and lengths are checked against the
// file, lines and tokens are bounded, and the inflated text of one file is
// capped (kMaxInflatedBytes).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/Color.h"
#include "core/File.h"
#include "core/FilePath.h"
#include "core/qrqrArray.h"

class SceneX;
class ProfileI;
class CompositeCurve2;
class Curve2;
class MaterialX;
struct z_stream_s;

struct AIParserItem {
    ProfileI* profile = nullptr;
    char name[256] = {0};
    bool noFill = true;
    ColorRGBA fill{0.9f, 0.9f, 0.9f, 1.0f};
    bool noStroke = true;
    ColorRGBA stroke{0.9f, 0.9f, 0.9f, 1.0f};
};

struct AIColorEntry {
    char name[256] = {0};
    ColorRGBA color;
    // The material a caller made for this colour (not owned).
    MaterialX* material = nullptr;
};

struct PdfXrefEntry {
    int number = 0;
    int generation = 0;
    int offset = 0;
};

struct PdfPrivateStream {
    int number = 0;
    int generation = 0;
    bool compressed = false;
    int dataOffset = 0;
    int length = 0;
};

typedef qrqrArray<AIParserItem*> AIParserItemList;

class AIParser {
public:
    enum { kWindowCapacity = 20480, kLineCapacity = 260, kMaxTokens = 200 };
    enum { kInflateInputSize = 10240 };
    // Text inflated from the private streams of one file, at most.
    static const int64_t kMaxInflatedBytes = 256LL * 1024 * 1024;
    // How far "xref" may lie from the offset that startxref gives, either way.
    enum { kXrefSlack = 64 };

    // statusDetail values (0 when the text was read to its end).
    enum { kDetailNone = 0, kDetailInflateError = 1, kDetailTruncated = 2, kDetailInflateCap = 3 };

    explicit AIParser(SceneX* scene);
    virtual ~AIParser();

    AIParser(const AIParser&) = delete;
    AIParser& operator=(const AIParser&) = delete;

    // Reads the file; true when its text was read (status 0), false with
    // status 1 (the file did not open) or 2 (no usable text).
    virtual bool parse(bool byLayer, const char* layerName, bool singleProfile, bool ignoreGroups);
    virtual void setFileName(const char* path);
    virtual void freeItems();
    virtual AIParserItemList& items() { return items_; }
    virtual int status() { return status_; }
    virtual int statusDetail() { return statusDetail_; }

    // The colour table's entry of exactly this colour (all four channels
    // equal), or a new one named "AIColor <count>".
    AIColorEntry* colourEntryFor(const ColorRGBA& colour);
    int colourCount() const { return colorTable_.count(); }
    AIColorEntry* colourEntry(int i) { return colorTable_.item(i); }

    int fileKind() const { return fileKind_; }
    // Lowers (or restores) the cap on the inflated text of one file.
    void setInflateLimit(int64_t bytes) { inflateLimit_ = bytes; }
    const char* wantedLayer() const { return wantedLayer_; }

    // Rewrites a layer name in place: "\ddd" octal escapes, "\c" gives c,
    // a double quote (escaped or not) gives an apostrophe.
    virtual void unescapeName(char* text);

protected:
    virtual void endItem(int type, bool force);
    virtual void reset();
    virtual void newProfile();
    virtual void finishProfile(int type);
    virtual bool openFile();
    virtual void allocateBuffer();
    virtual bool run();
    virtual bool fillBuffer();
    virtual bool refillIfLow();
    virtual int seekText(const char* text);
    virtual bool readLine(char* line);
    virtual int handleComment(const char* line);
    virtual int handleOperator(const char* line);
    virtual void setCurrentPoint(int xToken, int yToken, bool afterLine);
    virtual void placeCurrentPoint(bool forBezier);
    virtual void bezierHook() {}
    virtual void endCurve();
    virtual void addPoint(int xToken, int yToken);
    virtual void curveToY();
    virtual void curveToV();
    virtual void lineTo();
    virtual void curveTo();
    virtual void ensureLoop();
    virtual void closePath(bool keep) { endPath(keep); }
    virtual void endPath(bool keep);
    virtual void traceEvent(int code, const char* line);
    virtual void trace(const char*) {}
    virtual void newCurve(int type);
    virtual void readGray(ColorRGBA& colour);
    virtual void readCMYK(ColorRGBA& colour);
    virtual void readRGB(ColorRGBA& colour);
    // Reads the fill (or stroke) colour with read, marks it seen and gives
    // it its colour-table entry.
    void takePaint(bool fill, void (AIParser::*read)(ColorRGBA&));
    // PDF container.
    virtual bool openPDF();
    virtual int skipLine();
    virtual bool loadWindow(int offset, int length);
    virtual int findObject(int number, int generation);
    virtual int followReference(const char* key, int length);
    virtual int searchWindow(const char* text, int length, bool atStart, bool move);
    virtual void nextStream();

private:
    // Each tops the window up after the kept unread bytes at its start.
    bool fillFromFile(int kept);
    // A Bezier piece through the current point and the points of the first
    // pointCount operand pairs; missing is traced when they are not numbers.
    void bezierTo(int pointCount, const char* missing);
    bool fillFromStreams(int kept);
    // Reads a decimal integer at window position pos (blanks first); false
    // when none is there or it does not fit an int.
    bool windowInt(int& pos, int& value) const;
    // Loads the window at the "xref" keyword of the cross-reference section
    // that startxref points at: at the offset, or else the nearest one
    // within kXrefSlack bytes before or after it (the earlier one of two
    // equally near) that is not the end of a longer word ("startxref").
    bool seekXrefNear(int offset, int size);
    bool openPdfStreams(int size, int xrefOffset, int privateIndex);
    bool readStreamLength(PdfPrivateStream& stream, int objectIndex, int size);
    void endInflate();
    void stopInput(int detail, const char* why);

    // SceneX::highestNumberAfter(prefix) from an index of the scene's names,
    // so that a file of many layers costs no scan of the scene per layer.
    long highestNumberAfter(const char* prefix);
    void indexNumberedName(const char* name);

    int pathPaintType(bool includeFileMarks) const;
    // Drops the record of the current profile from items and the profile
    // from the scene.
    void dropCurrentItem();
    Curve2* currentCurve();
    // Operands of the current line as numbers; false when any is missing or
    // is not a number.
    bool operandsAreNumbers(int first, int count, bool percentAllowed) const;
    float tokenValue(int i) const;

    SceneX* scene_;
    FilePath filePath_;
    File* file_ = nullptr;
    int fileKind_ = 0;
    int status_ = 0;
    int statusDetail_ = 0;

    char* window_ = nullptr;
    int windowCapacity_ = kWindowCapacity;
    int readPos_ = -1;
    int validBytes_ = 0;
    bool endOfInput_ = false;

    bool byLayer_ = false;
    bool onlyNamedLayer_ = false;
    char wantedLayer_[kLineCapacity] = {0};
    bool singleProfile_ = false;
    bool ignoreGroups_ = false;
    bool recordLayerOnProfile_ = false;
    char layerName_[kLineCapacity] = {0};
    bool skipping_ = false;
    bool inCrops_ = false;
    bool inClipGroup_ = false;
    bool layerNameSeen_ = false;
    bool keepUnpainted_ = false;
    bool pointFromComment_ = false;
    int groupDepth_ = 0;
    int groupLoopCount_ = 0;
    bool groupFillStroke_ = false, groupFill_ = false;
    bool layerFillStroke_ = false, layerFill_ = false;
    bool fileFillStroke_ = false, fileFill_ = false;
    ColorRGBA fillColor_, strokeColor_;
    bool fillSeen_ = false, strokeSeen_ = false;
    qrqrArray<AIColorEntry*> colorTable_;
    // Colour bytes to table index, so a file of many colours stays linear.
    std::unordered_map<std::string, int> colourIndex_;
    AIParserItemList items_;
    ProfileI* currentProfile_ = nullptr;
    AIParserItem* currentItem_ = nullptr;
    char* currentItemName_ = nullptr;
    CompositeCurve2* currentLoop_ = nullptr;
    int loopCurveCount_ = 0;
    int currentCurveIndex_ = -1, lastCurveIndex_ = -1;
    float currentX_ = 0.0f, currentY_ = 0.0f;
    bool pointPending_ = false;
    bool lineSegmentSeen_ = false;
    long inputCounter_ = 1, objectCounter_ = 1, groupCounter_ = 1, unknownCounter_ = 1;
    // Prefix -> highest number after it among the scene's names; built on first use.
    std::unordered_map<std::string, long> numberedNames_;
    bool numberedNamesBuilt_ = false;

    char tokens_[kMaxTokens][kLineCapacity];
    int tokenCount_ = 0;

    // PDF container state.
    int windowStart_ = -1;
    int xrefCount_ = -1;
    PdfXrefEntry* xrefTable_ = nullptr;
    int streamCount_ = -1;
    PdfPrivateStream* streamTable_ = nullptr;
    int nextStreamIndex_ = -1;
    bool currentCompressed_ = false;
    int streamRemaining_ = 0;
    unsigned char* inflateInput_ = nullptr;
    z_stream_s* inflateState_ = nullptr;
    bool inflateActive_ = false;
    int64_t inflatedTotal_ = 0;
    int64_t inflateLimit_ = kMaxInflatedBytes;
};
