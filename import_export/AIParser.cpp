// AIParser: the text window, the line loop, comments, operators, paths,
// items and colours. The PDF container is in AIParserPdf.cpp.
#include "import_export/AIParser.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <zlib.h>

#include "core/Registry.h"
#include "core/errors.h"
#include "core/qrString.h"
#include "geometry2d/Curve2.h"
#include "geometry2d/InputProfile2.h"
#include "objects/Profile.h"
#include "scene/SceneX.h"

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A whole token as a finite float; a leading '%' is passed over when allowed.
bool ParseNumber(const char* token, bool percentAllowed, float* out)
{
    // Only one percent sign is passed over, and a lone "%" is no number.
    if (percentAllowed && token[0] == '%')
        ++token;
    if (*token == 0)
        return false;
    char* end = nullptr;
    double value = strtod(token, &end);
    // The whole token must be used up: "12" passes, "12pt" does not.
    if (end == token || *end != 0)
        return false;
    // strtod accepts "inf" and "nan", and a double beyond FLT_MAX does not fit the cast to float
    // below.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return false;
    if (out)
        *out = static_cast<float>(value);
    return true;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

AIParser::AIParser(SceneX* scene) : colorTable_(0, 10), items_(0, 10)
{
    reset();
    scene_ = scene;
}

AIParser::~AIParser()
{
    endInflate();
    delete[] window_;
    delete[] xrefTable_;
    delete[] streamTable_;
    delete[] inflateInput_;
    delete file_;
    delete currentLoop_;
    for (int i = 0; i < colorTable_.count(); ++i)
        delete colorTable_.item(i);
    freeItems();
}

// Clears the state of a parse but leaves the window, the file, the items and the colour table
// alone.
void AIParser::reset()
{
    fileKind_ = 0;
    status_ = 0;
    statusDetail_ = 0;
    windowCapacity_ = kWindowCapacity;
    // -1 means that nothing is loaded yet, so the next fill keeps no old bytes.
    readPos_ = -1;
    validBytes_ = 0;
    endOfInput_ = false;
    byLayer_ = onlyNamedLayer_ = singleProfile_ = ignoreGroups_ = false;
    recordLayerOnProfile_ = false;
    wantedLayer_[0] = 0;
    layerName_[0] = 0;
    skipping_ = inCrops_ = inClipGroup_ = layerNameSeen_ = keepUnpainted_ = false;
    pointFromComment_ = false;
    groupDepth_ = groupLoopCount_ = 0;
    groupFillStroke_ = groupFill_ = layerFillStroke_ = layerFill_ = false;
    fileFillStroke_ = fileFill_ = false;
    fillColor_ = ColorRGBA(0.9f, 0.9f, 0.9f, 1.0f);
    strokeColor_ = ColorRGBA(0.9f, 0.9f, 0.9f, 1.0f);
    fillSeen_ = strokeSeen_ = false;
    currentProfile_ = nullptr;
    currentItem_ = nullptr;
    currentItemName_ = nullptr;
    delete currentLoop_;
    currentLoop_ = nullptr;
    loopCurveCount_ = 0;
    currentCurveIndex_ = lastCurveIndex_ = -1;
    currentX_ = currentY_ = 0.0f;
    pointPending_ = lineSegmentSeen_ = false;
    tokenCount_ = 0;
    windowStart_ = -1;
    xrefCount_ = -1;
    streamCount_ = -1;
    nextStreamIndex_ = -1;
    currentCompressed_ = false;
    streamRemaining_ = 0;
    inflatedTotal_ = 0;
}

void AIParser::setFileName(const char* path)
{
    delete file_;
    file_ = nullptr;
    filePath_.set(path);
    byLayer_ = false;
    recordLayerOnProfile_ = true;
}

void AIParser::freeItems()
{
    for (int i = 0; i < items_.count(); ++i)
        delete items_.item(i);
    // The current item and its name point into the objects just deleted, so they are cleared too.
    items_.clear();
    currentItem_ = nullptr;
    currentItemName_ = nullptr;
}

// ---- Parse and run ----------------------------------------------------------------------------

bool AIParser::parse(bool byLayer, const char* layerName, bool singleProfile, bool ignoreGroups)
{
    byLayer_ = byLayer;
    singleProfile_ = singleProfile;
    ignoreGroups_ = ignoreGroups;

    // The scene may have gained or lost names since the last parse, so the index is built anew
    // when it is first needed.
    numberedNamesBuilt_ = false;
    // Numbering continues after the scene's highest: with "Input 7" present the next profile is
    // "Input 8".
    inputCounter_ = static_cast<long>(scene_->highestNumberAfter("Input ")) + 1;
    objectCounter_ = static_cast<long>(scene_->highestNumberAfter("Object ")) + 1;
    groupCounter_ = static_cast<long>(scene_->highestNumberAfter("Group ")) + 1;
    unknownCounter_ = static_cast<long>(scene_->highestNumberAfter("Unknown ")) + 1;

    // A single-profile read overrides both layer options; otherwise a layer name switches layer
    // mode on by itself.
    if (singleProfile_) {
        byLayer_ = false;
    } else if (layerName) {
        CopyTextBounded(wantedLayer_, layerName, sizeof wantedLayer_);
        byLayer_ = true;
        onlyNamedLayer_ = true;
    }

    if (!openFile()) {
        // Status 1 tells that the file did not open, 2 that it gave nothing usable, and 0 is
        // success.
        status_ = 1;
        return false;
    }
    endOfInput_ = false;
    allocateBuffer();

    if (!run()) {
        status_ = 2;
        return false;
    }
    if (statusDetail_ != kDetailNone) {
        // The text stopped early: the item still open is incomplete.
        if (currentProfile_ && !singleProfile_)
            dropCurrentItem();
        // Items finished before the text broke off are kept; only an empty list makes the parse
        // fail.
        if (items_.count() == 0) {
            status_ = 2;
            return false;
        }
    }
    status_ = 0;
    return true;
}

bool AIParser::openFile()
{
    delete file_;
    file_ = new File(filePath_);
    if (file_->openRead() != 0)
        return false;
    return true;
}

void AIParser::allocateBuffer()
{
    windowCapacity_ = kWindowCapacity;
    if (!window_) {
        // The extra byte holds a terminator, so window_[validBytes_] can be written even when the
        // window is full.
        window_ = new (std::nothrow) char[windowCapacity_ + 1];
        if (!window_)
            ThrowOutOfMemory();
    }
    window_[windowCapacity_] = 0;
    readPos_ = -1;
    validBytes_ = 0;
}

bool AIParser::run()
{
    if (!fillBuffer())
        return false;
    if (validBytes_ >= 10 && memcmp(window_, "%!PS-Adobe", 10) == 0) {
        fileKind_ = 1;
    } else if (validBytes_ >= 7 && memcmp(window_, "%PDF-1.", 7) == 0) {
        if (!openPDF())
            return false;
        // fillBuffer reads the file itself until this is 2 and the PDF's streams afterwards, so it
        // is set only once openPDF has succeeded. The window is then emptied to keep raw container
        // bytes out of the text.
        fileKind_ = 2;
        readPos_ = -1;
        validBytes_ = 0;
        if (!fillBuffer())
            return false;
    } else {
        return false;
    }

    // Everything up to the end of the setup section is passed over. seekText leaves a partial
    // match at the end of the window, so a marker split between two fills is still found.
    while (seekText("%%EndSetup") == -1) {
        if (!fillBuffer())
            return false;
    }

    char line[kLineCapacity];
    // 29 stands for a line that was not recognised, and 3 for the page trailer, which ends the
    // loop.
    int event = 29;
    while (event != 3) {
        // Running out of lines also counts as a normal end, so the page trailer may be absent.
        if (!readLine(line))
            break;
        event = handleComment(line);
        // Only lines that are no known comment are tried as operators.
        if (event == 29)
            event = handleOperator(line);
        traceEvent(event, line);
    }
    return true;
}

// ---- Window -----------------------------------------------------------------------------------

bool AIParser::fillBuffer()
{
    if (endOfInput_)
        return false;
    // With a full window and nothing consumed there is no room to read into.
    if (readPos_ == 0 && validBytes_ >= windowCapacity_)
        return true;
    int kept = 0;
    if (readPos_ == 0) {
        kept = validBytes_;
    } else if (readPos_ > 0 && readPos_ < validBytes_) {
        kept = validBytes_ - readPos_;
        // The unread tail moves to the front, so with readPos_ 900 and validBytes_ 1000 the last
        // 100 bytes are kept. Source and target can overlap, hence memmove.
        memmove(window_, window_ + readPos_, kept);
    }
    if (fileKind_ == 2)
        return fillFromStreams(kept);
    return fillFromFile(kept);
}

bool AIParser::fillFromFile(int kept)
{
    int wanted = windowCapacity_ - kept;
    int got = file_->read(window_ + kept, wanted);
    // A read error counts as zero bytes, which the next test turns into the end of the input.
    if (got < 0)
        got = 0;
    if (got < wanted)
        endOfInput_ = true;
    readPos_ = 0;
    validBytes_ = kept + got;
    window_[validBytes_] = 0;
    // Only new bytes count as success; kept ones do not, otherwise a caller looping on this would
    // never stop.
    return got > 0;
}

bool AIParser::refillIfLow()
{
    // Topping up while 255 or fewer bytes are unread lets most lines be read without a refill in
    // the middle.
    if (readPos_ > validBytes_ - 256)
        fillBuffer();
    return readPos_ < validBytes_ - 1;
}

int AIParser::seekText(const char* text)
{
    int length = static_cast<int>(strlen(text));
    int start = readPos_ < 0 ? 0 : readPos_;
    for (int i = start; i + length <= validBytes_; ++i) {
        if (memcmp(window_ + i, text, length) == 0) {
            // The read position goes just past the match, while the result is where the match
            // begins.
            readPos_ = i + length;
            return i;
        }
    }
    // Keep the longest tail that could begin the text for the next window.
    int keep = 0;
    // A window ending in "%%EndSe" keeps those 7 characters when looking for "%%EndSetup"; the
    // next fill moves them to the front and the search goes on from there.
    for (int k = length - 1; k > 0; --k) {
        if (validBytes_ - k >= start && memcmp(window_ + validBytes_ - k, text, k) == 0) {
            keep = k;
            break;
        }
    }
    readPos_ = validBytes_ - keep;
    return -1;
}

bool AIParser::readLine(char* line)
{
    if (readPos_ < 0)
        readPos_ = 0;
    refillIfLow();
    for (;;) {
        // Skipping a whole run of line ends handles CR, LF and CR LF alike, and drops blank lines.
        while (readPos_ < validBytes_ && IsLineEnd(window_[readPos_]))
            ++readPos_;
        if (readPos_ < validBytes_ || !fillBuffer())
            break;
    }
    memset(line, 0, kLineCapacity);
    int n = 0;
    for (;;) {
        // n carries on after a refill, so a line that crosses the end of the window is joined in
        // one piece.
        while (n < kLineCapacity - 1 && readPos_ < validBytes_ && !IsLineEnd(window_[readPos_]))
            line[n++] = window_[readPos_++];
        if (n >= kLineCapacity - 1 || readPos_ < validBytes_ || !fillBuffer())
            break;
    }
    line[n] = 0;
    // A longer line is cut: the rest of it up to the line end is passed over.
    if (n >= kLineCapacity - 1) {
        for (;;) {
            while (readPos_ < validBytes_ && !IsLineEnd(window_[readPos_]))
                ++readPos_;
            if (readPos_ < validBytes_ || !fillBuffer())
                break;
        }
    }
    // Refilling moves bytes inside the window, which does no harm now that the line has been
    // copied out.
    refillIfLow();
    // The last line of the data counts even without line ends after it.
    return n > 0;
}

// ---- Comments and operators -------------------------------------------------------------------

int AIParser::pathPaintType(bool includeFileMarks) const
{
    // Each set of marks counts only where it applies: group marks inside a group, layer marks in
    // layer mode, file marks for a single profile on request. Fill with stroke (0) wins over fill
    // (1), and stroke (2) is the fallback, so one filled path is enough to fill a shared item.
    bool group = groupDepth_ > 0;
    bool fileTerm = includeFileMarks && singleProfile_;
    if ((group && groupFillStroke_) || (byLayer_ && layerFillStroke_) || (fileTerm && fileFillStroke_))
        return 0;
    if ((group && groupFill_) || (byLayer_ && layerFill_) || (fileTerm && fileFill_))
        return 1;
    return 2;
}

int AIParser::handleComment(const char* line)
{
    if (strcmp(line, "%AI3_Note:") == 0 || strcmp(line, "%%Note:") == 0)
        return 0;
    if (strcmp(line, "%AI5_BeginLayer") == 0) {
        // A profile left open by the previous layer is finished before the marks are cleared,
        // because its paint type is worked out from them.
        if (byLayer_ && currentProfile_)
            finishProfile(pathPaintType(false));
        layerFillStroke_ = false;
        layerFill_ = false;
        return 1;
    }
    if (strcmp(line, "%AI5_EndLayer--") == 0) {
        if (byLayer_) {
            // Forced, because endItem otherwise ignores every call in layer mode.
            endItem(pathPaintType(false), true);
        } else {
            // Groups still open at the end of a layer are closed one by one; endItem acts only
            // once the depth has reached 0.
            while (groupDepth_ > 0) {
                trace("End group");
                --groupDepth_;
                endItem(3, false);
            }
        }
        skipping_ = false;
        return 2;
    }
    if (strcmp(line, "%%PageTrailer") == 0)
        return 3;
    if (strcmp(line, "%AI3_BeginCrops") == 0) {
        // Operators between the crop marks are ignored, while comments are still examined so that
        // the closing mark is seen.
        inCrops_ = true;
        return 21;
    }
    if (strcmp(line, "%AI3_EndCrops") == 0) {
        inCrops_ = false;
        return 22;
    }
    return 29;
}

// Text that is no number reads as 0, so callers check their operands first.
float AIParser::tokenValue(int i) const
{
    float value = 0.0f;
    ParseNumber(tokens_[i], i == 0, &value);
    return value;
}

bool AIParser::operandsAreNumbers(int first, int count, bool percentAllowed) const
{
    // The last token is the operator, so "10 20 m" has three tokens but two operands.
    if (first + count > tokenCount_ - 1)
        return false;
    for (int i = first; i < first + count; ++i) {
        if (!ParseNumber(tokens_[i], percentAllowed && i == 0, nullptr))
            return false;
    }
    return true;
}

int AIParser::handleOperator(const char* line)
{
    if (inCrops_)
        return 29;

    // Tokens at white space; a line holds at most 259 characters, so the
    // table (and every token) always has room.
    tokenCount_ = 0;
    const char* p = line;
    size_t lineLength = strnlen(line, kLineCapacity - 1);
    const char* end = line + lineLength;
    while (p < end && tokenCount_ < kMaxTokens) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p >= end)
            break;
        const char* start = p;
        while (p < end && !IsBlank(*p))
            ++p;
        size_t n = static_cast<size_t>(p - start);
        if (n > kLineCapacity - 1)
            n = kLineCapacity - 1;
        memcpy(tokens_[tokenCount_], start, n);
        tokens_[tokenCount_][n] = 0;
        ++tokenCount_;
    }
    if (tokenCount_ == 0)
        return 29;

    // Operands come first in this notation, which makes the last token the operator.
    const char* op = tokens_[tokenCount_ - 1];
    size_t opLength = strlen(op);
    int code = 29;
    if (opLength == 1) {
        switch (op[0]) {
        case 'm':
            code = 6;
            // Decided at each move: until a layer name has been read, paths that end unpainted are
            // kept.
            keepUnpainted_ = !layerNameSeen_;
            break;
        case 'l':
        case 'L': code = 5; break;
        case 'c':
        case 'C': code = 4; break;
        case 'v':
        case 'V': code = 13; break;
        case 'y':
        case 'Y': code = 14; break;
        case 's': code = 7; break;
        case 'S': code = 8; break;
        case 'f': code = 10; break;
        case 'F': code = 9; break;
        case 'b': code = 12; break;
        case 'B': code = 11; break;
        // A kept path, or one between q and Q, takes the code of b and ends as fill and stroke;
        // otherwise 15 discards its loop.
        case 'n': code = (keepUnpainted_ || inClipGroup_) ? 12 : 15; break;
        case 'N': code = (keepUnpainted_ || inClipGroup_) ? 11 : 16; break;
        case '*': code = 16; break;
        case 'u': code = 17; break;
        case 'U': code = 18; break;
        case 'g': code = 23; break;
        case 'G': code = 24; break;
        case 'k':
        case 'x': code = 25; break;
        case 'K':
        case 'X': code = 26; break;
        // Only the flag changes; the code stays 29, so the line is traced as unknown.
        case 'q': inClipGroup_ = true; break;
        case 'Q': inClipGroup_ = false; break;
        default: break;
        }
    } else if (opLength == 2) {
        if (strcmp(op, "*u") == 0) {
            code = 19;
        } else if (strcmp(op, "*U") == 0) {
            code = 20;
        } else if (strcmp(op, "Xa") == 0 || strcmp(op, "Xx") == 0) {
            code = 27;
        } else if (strcmp(op, "XA") == 0 || strcmp(op, "XX") == 0) {
            code = 28;
        } else if (strcmp(op, "Ln") == 0 || strcmp(op, "ln") == 0) {
            // Only the form "(name) Ln" names a layer.
            if (lineLength < 5 || line[0] != '(' || line[lineLength - 4] != ')') {
                trace("Layer name line without a name");
                return 29;
            }
            layerNameSeen_ = true;
            if (byLayer_) {
                size_t n = lineLength - 5;
                memcpy(layerName_, line + 1, n);
                layerName_[n] = 0;
                // Unescaped before the comparison, so the wanted layer is given in plain text.
                unescapeName(layerName_);
                if (onlyNamedLayer_ && strcmp(layerName_, wantedLayer_) != 0)
                    skipping_ = true;
                // The layer's profile is opened here and not at the layer start, because
                // newProfile needs the layer name.
                if (!skipping_) {
                    if (!currentProfile_ && !singleProfile_)
                        newProfile();
                    if (recordLayerOnProfile_ && currentProfile_)
                        currentProfile_->setLayer(layerName_);
                }
            }
        } else if (strcmp(op, "Lb") == 0 || strcmp(op, "lb") == 0) {
            // A first operand of "0" starts skipping, and any other value ends it, even when the
            // layer name had started it.
            skipping_ = strcmp(tokens_[0], "0") == 0;
        }
    }

    // Skipped lines still return their code, so the trace shows them although nothing is drawn.
    if (skipping_)
        return code;

    switch (code) {
    case 4: curveTo(); break;
    case 5: lineTo(); break;
    case 6:
        if (!operandsAreNumbers(0, 2, true)) {
            trace("Move to without two numbers");
            break;
        }
        // A move only remembers the point; the first segment after it stores it, so a move alone
        // creates no profile.
        setCurrentPoint(0, 1, false);
        break;
    case 7:
    case 8:
        closePath(true);
        endItem(2, false);
        break;
    case 9:
    case 10:
        closePath(true);
        endItem(1, false);
        // Inside a group or layer endItem does nothing yet, so these marks carry the paint type to
        // the moment the shared item is closed.
        groupFill_ = layerFill_ = fileFill_ = true;
        break;
    case 11:
    case 12:
        closePath(true);
        endItem(0, false);
        groupFillStroke_ = layerFillStroke_ = fileFillStroke_ = true;
        break;
    case 13: curveToV(); break;
    case 14: curveToY(); break;
    case 15:
    case 16:
        // For a separate path this also drops the item, and endItem then finds no profile to
        // finish.
        endPath(false);
        endItem(2, false);
        break;
    case 17:
    case 19:
        // Layer mode ignores both kinds of nesting, while ignoreGroups_ leaves compounds in force.
        if (byLayer_ || (code == 17 && ignoreGroups_))
            break;
        trace(code == 17 ? "Start group" : "Start compound");
        ++groupDepth_;
        // Only the outermost level opens a profile and clears the marks; nested levels add their
        // loops to it.
        if (groupDepth_ == 1) {
            groupLoopCount_ = 0;
            groupFillStroke_ = groupFill_ = false;
            if (!singleProfile_)
                newProfile();
        }
        break;
    case 18:
    case 20:
        if (byLayer_ || (code == 18 && ignoreGroups_))
            break;
        // An unmatched end would make the depth negative, and the next group would then not be
        // seen as the outermost.
        if (groupDepth_ <= 0) {
            trace("Group end without a start");
            break;
        }
        trace(code == 18 ? "End group" : "End compound");
        // Lowered first, because endItem does nothing while a group is open.
        --groupDepth_;
        endItem(code == 18 ? 3 : 4, false);
        break;
    case 23:
    case 24:
        if (!operandsAreNumbers(0, 1, false)) {
            trace("Grey without a number");
            break;
        }
        takePaint(code == 23, &AIParser::readGray);
        break;
    case 25:
    case 26:
        if (!operandsAreNumbers(0, 4, false)) {
            trace("CMYK without four numbers");
            break;
        }
        takePaint(code == 25, &AIParser::readCMYK);
        break;
    case 27:
    case 28: {
        int operands = tokenCount_ - 1;
        // Three operands are copied to where the long form keeps its RGB, so readRGB serves both.
        // Four to six operands are refused.
        if (operands == 3) {
            if (!operandsAreNumbers(0, 3, false)) {
                trace("RGB without three numbers");
                break;
            }
            // Tokens 4 to 6 are the RGB of the seven-operand form.
            for (int i = 0; i < 3; ++i)
                memcpy(tokens_[4 + i], tokens_[i], kLineCapacity);
        } else if (operands < 7 || !operandsAreNumbers(4, 3, false)) {
            trace("RGB without three numbers");
            break;
        }
        takePaint(code == 27, &AIParser::readRGB);
        break;
    }
    default: break;
    }
    return code;
}

// ---- Colours ----------------------------------------------------------------------------------

void AIParser::takePaint(bool fill, void (AIParser::*read)(ColorRGBA&))
{
    // The chosen colour is overwritten and marked as seen, which is what finishProfile later
    // checks before giving it to an item.
    ColorRGBA& colour = fill ? fillColor_ : strokeColor_;
    (fill ? fillSeen_ : strokeSeen_) = true;
    (this->*read)(colour);
    colourEntryFor(colour);
}

void AIParser::readGray(ColorRGBA& colour)
{
    float v = tokenValue(0);
    colour = ColorRGBA(v, v, v, 1.0f);
}

void AIParser::readCMYK(ColorRGBA& colour)
{
    float c = tokenValue(0), m = tokenValue(1), y = tokenValue(2), k = tokenValue(3);
    // Black is added to each ink and the sum capped at 1, so no channel goes below 0: 0.2 0 0.5
    // 0.3 gives red 0.5, green 0.7, blue 0.2.
    colour = ColorRGBA(1.0f - std::fmin(1.0f, c + k), 1.0f - std::fmin(1.0f, m + k), 1.0f - std::fmin(1.0f, y + k),
                       1.0f);
}

void AIParser::readRGB(ColorRGBA& colour)
{
    colour = ColorRGBA(tokenValue(4), tokenValue(5), tokenValue(6), 1.0f);
}

AIColorEntry* AIParser::colourEntryFor(const ColorRGBA& colour)
{
    // Equal channels give equal keys (+0 and -0 made one).
    float channels[4] = {colour.r + 0.0f, colour.g + 0.0f, colour.b + 0.0f, colour.a + 0.0f};
    // The raw bytes of the four floats form the key, so colours share an entry only when they are
    // exactly equal.
    std::string key(reinterpret_cast<const char*>(channels), sizeof channels);
    auto found = colourIndex_.find(key);
    if (found != colourIndex_.end())
        return colorTable_.item(found->second);
    AIColorEntry* entry = new (std::nothrow) AIColorEntry;
    if (!entry)
        ThrowOutOfMemory();
    entry->color = colour;
    int index = colorTable_.append(entry);
    // Names count from 1, so the entry at index 0 is "AIColor 1".
    snprintf(entry->name, sizeof entry->name, "AIColor %d", index + 1);
    colourIndex_[key] = index;
    return entry;
}

// ---- Paths ------------------------------------------------------------------------------------

Curve2* AIParser::currentCurve()
{
    // Looked up by index at each call instead of being held, so it stays right after another curve
    // is appended.
    if (!currentLoop_ || currentCurveIndex_ < 0 || currentCurveIndex_ >= currentLoop_->curves.count())
        return nullptr;
    return &currentLoop_->curves.item(currentCurveIndex_);
}

void AIParser::setCurrentPoint(int xToken, int yToken, bool afterLine)
{
    // The end of a line is already stored in its curve and is needed again only if a Bezier
    // follows. After a move or a Bezier the point is pending and must start the next curve.
    if (afterLine)
        lineSegmentSeen_ = true;
    else
        pointPending_ = true;
    pointFromComment_ = tokens_[xToken][0] == '%';
    currentX_ = tokenValue(xToken);
    currentY_ = tokenValue(yToken);
    // The operands are used up, so later checks on this line find none.
    tokenCount_ = 0;
}

void AIParser::placeCurrentPoint(bool forBezier)
{
    // After "0 0 m" and "10 0 l" the linear curve holds both points and nothing is pending. A
    // second line adds only its end, while a Bezier starts a new curve and needs (10, 0) again.
    if (pointPending_ || (forBezier && lineSegmentSeen_)) {
        if (Curve2* curve = currentCurve())
            curve->addPoint(Vector2(currentX_, currentY_));
        pointPending_ = false;
    }
}

void AIParser::ensureLoop()
{
    // Profile and loop are created only when a segment needs them.
    if (!currentProfile_)
        newProfile();
    if (!currentLoop_) {
        currentLoop_ = new (std::nothrow) CompositeCurve2;
        if (!currentLoop_)
            ThrowOutOfMemory();
        loopCurveCount_ = 0;
    }
}

void AIParser::newCurve(int type)
{
    Curve2 piece;
    piece.setType(type);
    currentLoop_->curves.append(piece);
    // The count before the increment is the index of the new curve, which holds as long as the
    // count starts at 0 with each new loop.
    currentCurveIndex_ = loopCurveCount_;
    ++loopCurveCount_;
}

void AIParser::endCurve()
{
    lastCurveIndex_ = currentCurveIndex_;
    // With no current curve the next segment has to open a new one.
    currentCurveIndex_ = -1;
}

void AIParser::addPoint(int xToken, int yToken)
{
    if (Curve2* curve = currentCurve())
        curve->addPoint(Vector2(tokenValue(xToken), tokenValue(yToken)));
}

void AIParser::lineTo()
{
    // A move whose first operand began with a percent sign disables the segments after it until an
    // ordinary move comes.
    if (pointFromComment_)
        return;
    if (!operandsAreNumbers(0, 2, true)) {
        trace("Line to without two numbers");
        return;
    }
    ensureLoop();
    Curve2* curve = currentCurve();
    if (!curve) {
        newCurve(Curve2::Linear);
    } else if (curve->type() != Curve2::Linear) {
        // Consecutive lines share one linear curve; only a change of kind starts another.
        endCurve();
        newCurve(Curve2::Linear);
    }
    placeCurrentPoint(false);
    addPoint(0, 1);
    setCurrentPoint(0, 1, true);
}

void AIParser::bezierTo(int pointCount, const char* missing)
{
    if (pointFromComment_)
        return;
    if (!operandsAreNumbers(0, 2 * pointCount, true)) {
        trace(missing);
        return;
    }
    ensureLoop();
    if (currentCurve())
        endCurve();
    newCurve(Curve2::Bezier);
    placeCurrentPoint(true);
    // Three points read the token pairs 0-1, 2-3 and 4-5, placed after the starting point.
    for (int k = 0; k < pointCount; ++k)
        addPoint(2 * k, 2 * k + 1);
    // The last pair becomes the current point, tokens 4 and 5 for a curve of three points. It is
    // left pending so that the following curve starts where this one ends.
    setCurrentPoint(2 * pointCount - 2, 2 * pointCount - 1, false);
    bezierHook();
    // Ended at once, so each Bezier segment is a curve of its own.
    endCurve();
}

void AIParser::curveTo()
{
    bezierTo(3, "Curve to without six numbers");
}

void AIParser::curveToV()
{
    bezierTo(2, "Curve to without four numbers");
}

void AIParser::curveToY()
{
    curveToV();
}

void AIParser::endPath(bool keep)
{
    if (!currentLoop_)
        return;
    currentLoop_->computeAttachments();
    currentLoop_->cleanUp();
    if (keep) {
        if (currentProfile_) {
            // The profile takes a copy, which is why the loop can be deleted below.
            currentProfile_->curves()->loops.append(*currentLoop_);
            // endItem uses this count to tell whether a group produced anything.
            if (groupDepth_ > 0)
                ++groupLoopCount_;
        }
    } else if (!singleProfile_ && !byLayer_ && groupDepth_ <= 0) {
        dropCurrentItem();
    }
    delete currentLoop_;
    currentLoop_ = nullptr;
    currentCurveIndex_ = -1;
}

// ---- Items ------------------------------------------------------------------------------------

void AIParser::newProfile()
{
    trace("New profile");
    // A profile still open is finished first, because one profile at a time collects loops.
    // Outside groups, layers and single-profile reads it is given fill and stroke.
    if (currentProfile_) {
        int type = 0;
        if (groupDepth_ > 0 || singleProfile_ || byLayer_)
            type = pathPaintType(true);
        finishProfile(type);
    }
    AIParserItem* item = new (std::nothrow) AIParserItem;
    if (!item)
        ThrowOutOfMemory();
    char name[256];
    snprintf(name, sizeof name, "%s%ld", "Input ", inputCounter_);
    ++inputCounter_;
    ProfileI* profile = new ProfileI(scene_, name);
    // An index already built is extended by the new name, which avoids going through the whole
    // scene again.
    if (numberedNamesBuilt_)
        indexNumberedName(profile->name());
    profile->setFileName(filePath_.cStr());
    profile->setLayer(byLayer_ ? layerName_ : "");
    item->profile = profile;
    CopyTextBounded(item->name, name, sizeof item->name);
    items_.append(item);
    currentProfile_ = profile;
    currentItem_ = item;
    // Points into the item, so it must be cleared whenever the item is deleted.
    currentItemName_ = item->name;
}

// Types 0, 1 and 2 are fill with stroke, fill, and stroke; 3 is a group and 4 a compound. Names
// the open item and finishes its profile.
void AIParser::endItem(int type, bool force)
{
    if ((byLayer_ && !force) || skipping_ || groupDepth_ > 0)
        return;
    if (!currentProfile_) {
        finishProfile(2);
        return;
    }
    bool emptyGroup = false;
    char name[280];
    name[0] = 0;
    if (byLayer_) {
        // The first item of layer "Leaf" is just "Leaf" when no numbered one exists; with "Leaf2"
        // in the scene the next is "Leaf3".
        long n = highestNumberAfter(layerName_) + 1;
        if (n == 1)
            CopyTextBounded(name, layerName_, sizeof name);
        else
            snprintf(name, sizeof name, "%.240s%ld", layerName_, n);
    } else if (type == 3 && groupLoopCount_ == 0) {
        emptyGroup = true;
    } else {
        const char* prefix = "Unknown ";
        long* counter = &unknownCounter_;
        if (type == 0 || type == 1 || type == 2 || type == 4) {
            prefix = "Object ";
            counter = &objectCounter_;
        } else if (type == 3) {
            prefix = "Group ";
            counter = &groupCounter_;
        }
        snprintf(name, sizeof name, "%s%ld", prefix, *counter);
        ++*counter;
    }
    if (!emptyGroup && scene_->nameRegistry()->contains(name, true))
        scene_->makeUniqueName(name);

    // finishProfile clears currentItem_, so the pointer is held here for the removal of an empty
    // group below.
    AIParserItem* item = currentItem_;
    // In a single-profile read the profile stays open so that later paths add to it.
    if (!singleProfile_) {
        if (!emptyGroup && currentItem_)
            CopyTextBounded(currentItem_->name, name, sizeof currentItem_->name);
        // Groups and compounds have no paint type of their own, so the marks left by their paths
        // decide, fill with stroke first.
        if (type <= 2)
            finishProfile(type);
        else if (groupFillStroke_)
            finishProfile(0);
        else if (groupFill_)
            finishProfile(1);
        else
            finishProfile(2);
    }
    // A group that kept no loop makes no item (the one profile of a
    // single-profile read is never the group's own).
    if (emptyGroup && !singleProfile_ && groupDepth_ == 0 && groupLoopCount_ == 0) {
        currentItem_ = item;
        dropCurrentItem();
    }
}

void AIParser::finishProfile(int type)
{
    if (!currentProfile_)
        return;
    if (currentItem_) {
        // An item records a colour only if one was set since the previous profile was finished;
        // the flags are cleared below for the next one.
        currentItem_->noFill = !fillSeen_;
        if (fillSeen_)
            currentItem_->fill = fillColor_;
        currentItem_->noStroke = !strokeSeen_;
        if (strokeSeen_)
            currentItem_->stroke = strokeColor_;
    }
    fillSeen_ = strokeSeen_ = false;
    int mode = type == 0   ? ProfileI::kPaintFillAndStroke
               : type == 1 ? ProfileI::kPaintFill
                           : ProfileI::kPaintStroke;
    currentProfile_->setPaintMode(mode);
    currentProfile_->snapEnds();
    trace("Finish profile");
    currentItem_ = nullptr;
    currentItemName_ = nullptr;
    currentProfile_ = nullptr;
    // A loop not yet appended to the profile is lost here, so a path has to be ended before its
    // profile is finished.
    delete currentLoop_;
    currentLoop_ = nullptr;
    currentCurveIndex_ = lastCurveIndex_ = -1;
}

void AIParser::dropCurrentItem()
{
    AIParserItem* victim = currentItem_;
    // Searched from the back, since the current item was appended most recently.
    for (int i = items_.count() - 1; victim && i >= 0; --i) {
        if (items_.item(i) == victim) {
            items_.removeRange(i, 1, false);
            if (victim->profile) {
                scene_->deleteItem(victim->profile);
                // The profile's name leaves the scene with it, so the index of numbered names is
                // out of date.
                numberedNamesBuilt_ = false;
            }
            delete victim;
            break;
        }
    }
    currentItem_ = nullptr;
    currentItemName_ = nullptr;
    currentProfile_ = nullptr;
}

// ---- Names and trace --------------------------------------------------------------------------

void AIParser::indexNumberedName(const char* name)
{
    // Every split of the name's trailing digits: the part before them is a
    // prefix, the digits after it its number (capped as the scene caps it).
    size_t length = strnlen(name, 255);
    size_t digits = length;
    while (digits > 0 && isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    // "Part 12" is recorded as 12 after "Part " and as 2 after "Part 1", so a lookup works even
    // for prefixes that end in a digit.
    for (size_t split = digits; split < length; ++split) {
        long long value = strtoll(name + split, nullptr, 10);
        // strtoll stops at the largest long long for longer digit runs, so these are capped here
        // too.
        if (value > INT_MAX)
            value = INT_MAX;
        long& highest = numberedNames_[std::string(name, split)];
        if (value > highest)
            highest = static_cast<long>(value);
    }
}

long AIParser::highestNumberAfter(const char* prefix)
{
    // One pass over the scene's names serves many lookups; the index is rebuilt only after being
    // marked out of date.
    if (!numberedNamesBuilt_) {
        numberedNames_.clear();
        Registry* names = scene_->nameRegistry();
        for (RegistryEntry* entry = names->first(); entry; entry = names->next())
            indexNumberedName(entry->name);
        numberedNamesBuilt_ = true;
    }
    auto found = numberedNames_.find(prefix);
    // 0 means that no such name exists, so a caller adding 1 starts at 1.
    return found == numberedNames_.end() ? 0 : found->second;
}

// Works in place: no escape yields more characters than it takes, so the output never overtakes
// the input.
void AIParser::unescapeName(char* text)
{
    char* out = text;
    const char* in = text;
    while (*in) {
        char c = *in;
        if (c == '\\') {
            // Measured first, so the digit tests do not read past the end of the text.
            size_t rest = strnlen(in + 1, 3);
            if (rest >= 3 && isdigit(static_cast<unsigned char>(in[1])) &&
                isdigit(static_cast<unsigned char>(in[2])) && isdigit(static_cast<unsigned char>(in[3]))) {
                // Three octal digits give one character: \101 is 64 + 0 + 1 = 65, the letter A.
                int value = (in[1] - '0') * 64 + (in[2] - '0') * 8 + (in[3] - '0');
                *out++ = static_cast<char>(value & 0xff);
                in += 4;
                continue;
            }
            // A double quote becomes a single one whether it is escaped or not.
            if (in[1] == '"') {
                *out++ = '\'';
                in += 2;
                continue;
            }
            // Other escapes just lose the backslash, so "\(" becomes "(".
            if (in[1] != 0) {
                *out++ = in[1];
                in += 2;
                continue;
            }
            *out++ = c;
            // A backslash at the very end has nothing to escape and is kept.
            ++in;
            continue;
        }
        *out++ = c == '"' ? '\'' : c;
        ++in;
    }
    *out = 0;
}

void AIParser::traceEvent(int code, const char* line)
{
    // The longest label is 35 characters and the line is cut at 259, so 294 and the terminator
    // fit.
    char text[320];
    switch (code) {
    case 0: snprintf(text, sizeof text, "Data begin"); break;
    case 1: snprintf(text, sizeof text, "Layer begin"); break;
    case 2: snprintf(text, sizeof text, "Layer end"); break;
    case 3: snprintf(text, sizeof text, "Page end"); break;
    case 4: snprintf(text, sizeof text, "Curve to--%.259s", line); break;
    case 5: snprintf(text, sizeof text, "Line to--%.259s", line); break;
    case 6: snprintf(text, sizeof text, "Move to--%.259s", line); break;
    case 7: snprintf(text, sizeof text, "Fill"); break;
    case 29: snprintf(text, sizeof text, "Unknown-- %.259s", line); break;
    default: snprintf(text, sizeof text, "Implemented (but no description)-- %.259s", line); break;
    }
    trace(text);
}
