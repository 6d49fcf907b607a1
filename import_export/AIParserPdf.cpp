// AIParser, PDF container: finds the private data streams of a PDF-based
// Illustrator file through its cross-reference table and feeds their bytes,
// inflated where compressed, into the text window.
//
// This is no general PDF reader: it follows the chain trailer Root -> Pages
// -> first Kids -> Illustrator -> Private and searches for key texts in
// bounded stretches of the file. Every number read from the file is checked
// against the file before it is used.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <zlib.h>

#include "core/errors.h"
#include "import_export/AIParser.h"

namespace {

// Serves the private data streams of the file as one continuous run of text in window_. openPDF
// reads the cross-reference table and follows the references; a successful findObject leaves the
// window on the object found, so the next search starts there. openPdfStreams then fills
// streamTable_, and nextStream opens its first entry. After that, fillFromStreams appends raw or
// inflated bytes and moves on when a stream ends. While opening, window_ mirrors the file from
// windowStart_; later it holds stream text. Failures in the first stage return false, those in the
// second go through stopInput and set endOfInput_.
voidpf InflateAlloc(voidpf, uInt count, uInt size)
{
    // Dividing instead of multiplying finds a product too large for size_t without computing it;
    // the test for zero keeps the division defined.
    if (size != 0 && count > static_cast<size_t>(-1) / size)
        return Z_NULL;
    return malloc(static_cast<size_t>(count) * size);
}

void InflateFree(voidpf, voidpf block)
{
    free(block);
}

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

int Min(int a, int b)
{
    return a < b ? a : b;
}

const char kKeyPrefix[] = "/AIPrivateData";
// Counts the slash and the 13 letters but not the terminating zero, and must change together with
// kKeyPrefix because memcmp relies on it.
const int kKeyPrefixLength = 14;

}  // namespace

// ---- Window and search ------------------------------------------------------------------------

bool AIParser::loadWindow(int offset, int length)
{
    // Refused before any state changes, so the previous window stays usable.
    if (offset < 0 || length <= 0)
        return false;
    if (length > windowCapacity_)
        length = windowCapacity_;
    // A range already held is not read again; only readPos_ moves. With windowStart_ 1000 and 4096
    // valid bytes, a request for 2048 bytes at 1200 ends at 3248, before 5096, and gives readPos_
    // 200. Callers must therefore convert through windowStart_ and not assume that the window
    // begins at their offset.
    if (windowStart_ != -1 && offset >= windowStart_ &&
        static_cast<long long>(offset) + length <= static_cast<long long>(windowStart_) + validBytes_) {
        readPos_ = offset - windowStart_;
        return true;
    }
    // The window is marked empty before the seek, so after a failure no later request can match
    // stale bytes.
    windowStart_ = offset;
    readPos_ = 0;
    validBytes_ = 0;
    window_[0] = 0;
    if (file_->seek(offset) != 0)
        return false;
    int got = file_->read(window_, length);
    if (got < 0)
        got = 0;
    validBytes_ = got;
    // The terminating zero lies behind the valid bytes, so the buffer needs one byte more than
    // windowCapacity_.
    window_[validBytes_] = 0;
    // A short read still counts as success, which is why callers test against validBytes_ and not
    // against the length they asked for.
    return got > 0;
}

// Finds text from readPos_ on and returns the window index of its start or of the byte after it,
// or -1. With length 5 and the four letters of "xref", end is readPos_ + 4, so only a match
// exactly at readPos_ counts.
int AIParser::searchWindow(const char* text, int length, bool atStart, bool move)
{
    int k = static_cast<int>(strlen(text));
    int result = -1;
    if (readPos_ >= 0 && length > 0) {
        // The text must lie within the first length - 1 bytes.
        long long end = static_cast<long long>(readPos_) + length - 1;
        if (end > validBytes_)
            end = validBytes_;
        for (long long i = readPos_; i + k <= end; ++i) {
            if (memcmp(window_ + i, text, k) == 0) {
                result = static_cast<int>(atStart ? i : i + k);
                break;
            }
        }
    }
    // A miss with move set leaves readPos_ at -1, which makes further searches fail until a load
    // or skipLine sets it again.
    if (move)
        readPos_ = result;
    return result;
}

int AIParser::skipLine()
{
    // After a missed search the scan restarts at the beginning of the window.
    if (readPos_ < 0)
        readPos_ = 0;
    while (readPos_ < validBytes_ && window_[readPos_] != '\r' && window_[readPos_] != '\n')
        ++readPos_;
    // Takes the whole run of line-end bytes, so CR LF counts as one line end and blank lines are
    // passed over. It stops at the end of the window and loads nothing.
    while (readPos_ < validBytes_ && (window_[readPos_] == '\r' || window_[readPos_] == '\n'))
        ++readPos_;
    return readPos_;
}

// Reads a signed decimal number at pos. Both pos and value change only on success, so a caller can
// try a number and go on from the old place if there is none.
bool AIParser::windowInt(int& pos, int& value) const
{
    int p = pos;
    if (p < 0)
        return false;
    // A zero byte ends the blanks here, although IsBlankByte counts it as one.
    while (p < validBytes_ && IsBlankByte(window_[p]) && window_[p] != 0)
        ++p;
    bool negative = false;
    if (p < validBytes_ && (window_[p] == '-' || window_[p] == '+')) {
        negative = window_[p] == '-';
        ++p;
    }
    if (p >= validBytes_ || window_[p] < '0' || window_[p] > '9')
        return false;
    long long v = 0;
    while (p < validBytes_ && window_[p] >= '0' && window_[p] <= '9') {
        v = v * 10 + (window_[p] - '0');
        // Testing after each digit keeps v far below the range of long long, however many digits
        // follow.
        if (v > INT_MAX)
            return false;
        ++p;
    }
    value = static_cast<int>(negative ? -v : v);
    pos = p;
    return true;
}

// ---- References -------------------------------------------------------------------------------

int AIParser::findObject(int number, int generation)
{
    // Looks the object up by number and generation and loads the window at its offset. The result
    // is an index into xrefTable_, not the object number; 0 means failure, so the entry at index 0
    // can never be a successful result.
    int size = file_->size();
    for (int i = 0; i < xrefCount_; ++i) {
        const PdfXrefEntry& entry = xrefTable_[i];
        if (entry.number != number || entry.generation != generation)
            continue;
        if (entry.offset < 0 || entry.offset >= size)
            return 0;
        if (!loadWindow(entry.offset, 2048))
            return 0;
        return i;
    }
    return 0;
}

// Reads the two numbers after the key and goes to that object: for "/Root 5 0 R" it looks up
// number 5, generation 0. On success the window stands at the target, no longer behind the key.
int AIParser::followReference(const char* key, int length)
{
    if (searchWindow(key, length, false, true) < 0)
        return 0;
    int pos = readPos_;
    int number = 0, generation = 0;
    if (!windowInt(pos, number) || !windowInt(pos, generation))
        return 0;
    return findObject(number, generation);
}

// ---- Opening ----------------------------------------------------------------------------------

bool AIParser::seekXrefNear(int offset, int size)
{
    const int capacity = windowCapacity_;
    if (!loadWindow(offset, Min(size - offset, capacity)))
        return false;
    // The short length accepts the keyword only at the exact offset, and readPos_ already stands
    // there.
    if (searchWindow("xref", 5, true, false) >= 0)
        return true;
    // Close to the beginning of the file the stretch is cut at 0, since loadWindow refuses
    // negative offsets.
    int start = offset >= kXrefSlack ? offset - kXrefSlack : 0;
    if (!loadWindow(start, Min(size - start, capacity)))
        return false;
    // File offset at to window index; the window may begin before start.
    const int k = 4;
    auto keywordAt = [&](int at) {
        int i = at - windowStart_;
        if (at < 0 || i < 0 || i + k > validBytes_ || memcmp(window_ + i, "xref", k) != 0)
            return false;
        // Requiring a blank before the keyword keeps the tail of "startxref" from matching. At the
        // first byte of the window there is nothing to compare, so the match is accepted.
        return at == 0 || i == 0 || IsBlankByte(window_[i - 1]);
    };
    // The nearest keyword wins, and at equal distance the earlier one: for offset 1000 the order
    // is 999, 1001, 998, 1002.
    for (int distance = 1; distance <= kXrefSlack; ++distance) {
        for (int at : {offset - distance, offset + distance}) {
            if (keywordAt(at)) {
                readPos_ = at - windowStart_;
                return true;
            }
        }
    }
    return false;
}

bool AIParser::openPDF()
{
    const int size = file_->size();
    const int capacity = windowCapacity_;
    if (size <= 0)
        return false;
    // With -1 here, loadWindow goes to the file and does not take the bytes now in the window for
    // file content.
    windowStart_ = -1;
    // The first look at the file may have read it to its end.
    endOfInput_ = false;

    // The end of the file, then its last 32 bytes.
    int tail = size > capacity ? size - capacity : 0;
    if (!loadWindow(tail, capacity))
        return false;
    // These bytes are already in the window, so this only moves readPos_ to them and confines the
    // next search to the end of the file.
    if (!loadWindow(size > 32 ? size - 32 : 0, Min(size, 32)))
        return false;
    if (searchWindow("startxref", 32, false, true) < 0)
        return false;
    skipLine();
    int pos = readPos_;
    int xref = 0;
    // The offset stands on the line after the keyword and must lie inside the file.
    if (!windowInt(pos, xref) || xref < 0 || xref >= size)
        return false;

    if (!seekXrefNear(xref, size))
        return false;

    // One subsection: first number and count, then 20-byte entries.
    skipLine();
    pos = readPos_;
    int first = 0, count = 0;
    if (!windowInt(pos, first) || !windowInt(pos, count))
        return false;
    // Every entry takes 20 bytes of what follows the header.
    int tableRoom = size - (windowStart_ + readPos_);
    // Limits the allocation by the file itself: with 2000 bytes left, at most 100 entries are
    // accepted. The last test keeps first + i within int.
    if (first < 0 || count < 0 || count > tableRoom / 20 || first > INT_MAX - count)
        return false;
    // Stands behind the two header numbers, so the skipLine that opens each pass of the loop moves
    // to the first entry.
    readPos_ = pos;
    delete[] xrefTable_;
    xrefTable_ = new PdfXrefEntry[count > 0 ? count : 1];
    // Grows with each entry read, so findObject never looks at an element that is not filled yet.
    xrefCount_ = 0;
    for (int i = 0; i < count; ++i) {
        skipLine();
        // Reloads from the current line when fewer than 32 bytes are left and the file has more,
        // so that a 20-byte entry is not read across the window's end.
        if (readPos_ + 32 > validBytes_ && windowStart_ + validBytes_ < size) {
            int at = windowStart_ + readPos_;
            if (!loadWindow(at, Min(size - at, capacity)))
                return false;
        }
        pos = readPos_;
        PdfXrefEntry& entry = xrefTable_[i];
        entry.number = first + i;
        // An entry such as "0000000016 00000 n" gives offset 16 and generation 0.
        if (!windowInt(pos, entry.offset) || !windowInt(pos, entry.generation))
            return false;
        while (pos < validBytes_ && (window_[pos] == ' ' || window_[pos] == '\t'))
            ++pos;
        if (pos < validBytes_ && window_[pos] != '\r' && window_[pos] != '\n')
            ++pos;  // the entry's type letter, not used
        readPos_ = pos;
        xrefCount_ = i + 1;
    }

    // The trailer, from the last entry on.
    int at = windowStart_ + readPos_;
    if (at >= size || !loadWindow(at, Min(size - at, capacity)))
        return false;
    if (followReference("Root", capacity) == 0)
        return false;
    // The index is kept because the search for the first page may have to return to this object.
    int pages = followReference("Pages", 256);
    if (pages == 0)
        return false;
    // The bracket may follow the key with or without a space. Only the first reference in the
    // array is followed: "/Kids [4 0 R 7 0 R]" leads to object 4.
    if (followReference("Kids [", 256) == 0) {
        // The search moved off the pages object: load it again.
        if (!loadWindow(xrefTable_[pages].offset, 2048))
            return false;
        if (followReference("Kids[", 256) == 0)
            return false;
    }
    if (followReference("Illustrator", 2048) == 0)
        return false;
    int privateIndex = followReference("Private", 1024);
    if (privateIndex == 0)
        return false;
    // The table must live until this returns, since finding the streams and their lengths still
    // goes through findObject.
    bool opened = openPdfStreams(size, xref, privateIndex);
    delete[] xrefTable_;
    xrefTable_ = nullptr;
    xrefCount_ = -1;
    return opened;
}

bool AIParser::openPdfStreams(int size, int xref, int privateIndex)
{
    const int capacity = windowCapacity_;
    const int dictionary = xrefTable_[privateIndex].offset;

    // Count the keys: the first "/AIPrivateData" and every further one before
    // the dictionary's first '>'.
    int offset = dictionary;
    // Searches stop at the cross-reference offset, and a length of zero or less means that this
    // limit is reached.
    int length = Min(xref - offset, capacity);
    if (length <= 0 || !loadWindow(offset, length))
        return false;
    int at;
    while ((at = searchWindow(kKeyPrefix, capacity, false, false)) < 0) {
        offset += length;
        length = Min(xref - offset, capacity);
        if (length <= 0 || !loadWindow(offset, length))
            return false;
    }
    // Starts at 1 because at is already behind the first key's prefix. With "/AIPrivateData1 9 0 R
    // /AIPrivateData2 10 0 R >>" the loop adds one, giving 2.
    int count = 1;
    for (int i = at; i < validBytes_ && window_[i] != '>'; ++i) {
        if (window_[i] == '/' && i + kKeyPrefixLength <= validBytes_ &&
            memcmp(window_ + i, kKeyPrefix, kKeyPrefixLength) == 0)
            ++count;
    }
    delete[] streamTable_;
    streamTable_ = new PdfPrivateStream[count];
    streamCount_ = count;

    // The references, in the order of the keys.
    length = Min(xref - dictionary, capacity);
    // Counting may have moved the window further on, so the dictionary is loaded again.
    if (!loadWindow(dictionary, length))
        return false;
    // Leaves readPos_ on the name itself, behind its slash, which is where each pass of the loop
    // below expects it.
    if (searchWindow("AIPrivateData1", 4096, true, true) < 0)
        return false;
    nextStreamIndex_ = 0;
    for (int i = 0; i < count; ++i) {
        int pos = readPos_;
        while (pos < validBytes_ && IsBlankByte(window_[pos]))
            ++pos;
        while (pos < validBytes_ && !IsBlankByte(window_[pos]))
            ++pos;  // the key's name
        PdfPrivateStream& stream = streamTable_[i];
        // For "AIPrivateData1 9 0 R" the name has been skipped and the stream gets number 9,
        // generation 0.
        if (!windowInt(pos, stream.number) || !windowInt(pos, stream.generation))
            return false;
        readPos_ = pos;
        if (i == count - 1)
            break;
        int next = -1;
        for (int j = readPos_; j + kKeyPrefixLength <= validBytes_ && j < capacity - 2; ++j) {
            if (memcmp(window_ + j, kKeyPrefix, kKeyPrefixLength) == 0) {
                next = j;
                break;
            }
        }
        if (next < 0)
            return false;
        // One past the slash, on the key's name, as for the first key.
        readPos_ = next + 1;
        // With fewer than 100 bytes left the window is reloaded from this key, so that its name
        // and reference are not cut off.
        if (validBytes_ - readPos_ < 100) {
            int start = windowStart_ + readPos_;
            length = Min(xref - start, capacity);
            if (length <= 0 || !loadWindow(start, length))
                return false;
        }
    }

    // Each stream's data offset, length and compression.
    for (int i = 0; i < count; ++i) {
        PdfPrivateStream& stream = streamTable_[i];
        // Loads another part of the file into the window, so this pass can begin only when all
        // references have been collected.
        int object = findObject(stream.number, stream.generation);
        if (object == 0)
            return false;
        while (readPos_ < validBytes_ && window_[readPos_] != '<')
            ++readPos_;
        if (readPos_ >= validBytes_)
            return false;
        int filter = searchWindow("/Filter", 32, false, false);
        int keyword = searchWindow("stream", 64, false, false);
        // Compressed only when the filter key comes before the stream keyword; if either is not
        // found within its limit, the stream is taken as raw.
        stream.compressed = !(filter == -1 || filter >= keyword);
        if (!readStreamLength(stream, object, size))
            return false;
    }

    // A failure to open the first stream shows in endOfInput_, not in the return value.
    nextStream();
    return true;
}

// From the stream object's '<': Length (direct, indirect "n g R", or for a
// compressed stream the first number after the object's own "obj"), then the
// data after the line of the stream keyword.
bool AIParser::readStreamLength(PdfPrivateStream& stream, int objectIndex, int size)
{
    if (searchWindow("Length", 64, false, true) < 0)
        return false;
    int pos = readPos_;
    int first = 0, second = 0;
    bool direct = false;
    bool indirect = false;
    int refNumber = 0, refGeneration = 0;
    // One number alone is the length: "/Length 1234 /Filter" gives 1234. Two numbers and an R, as
    // in "/Length 12 0 R", name the object that holds it. Two numbers without an R count as direct
    // only for a raw stream.
    if (windowInt(pos, first)) {
        int after = pos;
        if (windowInt(after, second)) {
            while (after < validBytes_ && (window_[after] == ' ' || window_[after] == '\t' ||
                                           window_[after] == '\r' || window_[after] == '\n'))
                ++after;
            if (after < validBytes_ && window_[after] == 'R') {
                indirect = true;
                refNumber = first;
                refGeneration = second;
            } else {
                direct = !stream.compressed;
            }
        } else {
            direct = true;
        }
    }
    if (!direct && !indirect) {
        if (!stream.compressed)
            return false;
        // A length the reader cannot follow: the stream object's own number.
        indirect = true;
        refNumber = objectIndex;
        refGeneration = 0;
    }
    if (direct)
        stream.length = first;
    if (searchWindow("stream", 64, false, true) < 0)
        return false;
    skipLine();
    // Must be taken before findObject below moves the window to another object.
    stream.dataOffset = windowStart_ + readPos_;
    if (indirect) {
        if (findObject(refNumber, refGeneration) == 0)
            return false;
        // The number is searched behind "obj", because the object's own number and generation come
        // first: "12 0 obj 1234" gives 1234.
        if (searchWindow("obj", 12, false, true) < 0)
            return false;
        while (readPos_ < validBytes_ && (window_[readPos_] < '0' || window_[readPos_] > '9'))
            ++readPos_;
        int p = readPos_;
        if (!windowInt(p, stream.length))
            return false;
    }
    if (stream.dataOffset < 0 || stream.dataOffset > size)
        return false;
    // Subtracting from size avoids the overflow that adding offset and length could cause; an
    // empty stream passes.
    if (stream.length < 0 || stream.length > size - stream.dataOffset)
        return false;
    return true;
}

// ---- Reading the streams ----------------------------------------------------------------------

void AIParser::endInflate()
{
    // inflateEnd may run only after a successful inflateInit, which inflateActive_ records. The
    // cleared members make a second call harmless.
    if (inflateActive_ && inflateState_)
        inflateEnd(inflateState_);
    inflateActive_ = false;
    delete inflateState_;
    inflateState_ = nullptr;
}

void AIParser::stopInput(int detail, const char* why)
{
    printf("Illustrator file %s: %s; only the artwork before it is read.\n", filePath_.cStr(), why);
    statusDetail_ = detail;
    // Ends the loop in fillFromStreams; bytes already placed in the window remain for the parser.
    endOfInput_ = true;
    endInflate();
}

void AIParser::nextStream()
{
    endInflate();
    if (nextStreamIndex_ < 0 || nextStreamIndex_ >= streamCount_) {
        endOfInput_ = true;
        return;
    }
    const PdfPrivateStream& stream = streamTable_[nextStreamIndex_];
    // From here on the index names the stream after the open one, so an index equal to
    // streamCount_ means that the last stream is being read.
    ++nextStreamIndex_;
    currentCompressed_ = stream.compressed;
    streamRemaining_ = stream.length;
    if (file_->seek(stream.dataOffset) != 0) {
        stopInput(kDetailTruncated, "a private data stream lies outside the file");
        return;
    }
    if (!stream.compressed)
        return;
    // Allocated for the first compressed stream and reused for the later ones.
    if (!inflateInput_) {
        inflateInput_ = new (std::nothrow) unsigned char[kInflateInputSize];
        if (!inflateInput_)
            ThrowOutOfMemory();
    }
    inflateState_ = new (std::nothrow) z_stream;
    if (!inflateState_)
        ThrowOutOfMemory();
    memset(inflateState_, 0, sizeof *inflateState_);
    inflateState_->next_in = inflateInput_;
    // No input yet, so the first fill reads from the file.
    inflateState_->avail_in = 0;
    inflateState_->next_out = reinterpret_cast<Bytef*>(window_);
    inflateState_->avail_out = 0;
    inflateState_->total_in = 0;
    inflateState_->total_out = 0;
    inflateState_->data_type = Z_UNKNOWN;
    inflateState_->zalloc = InflateAlloc;
    inflateState_->zfree = InflateFree;
    inflateState_->opaque = Z_NULL;
    if (inflateInit(inflateState_) != Z_OK) {
        delete inflateState_;
        inflateState_ = nullptr;
        stopInput(kDetailInflateError, "the inflater could not start");
        return;
    }
    inflateActive_ = true;
}

bool AIParser::fillFromStreams(int kept)
{
    // The kept bytes must already lie at the front of the window; new ones go behind them.
    const int room = windowCapacity_ - kept;
    int added = 0;
    // Until bytes come or the input ends; every pass consumes input, moves
    // to the next stream or ends.
    while (added == 0 && !endOfInput_ && room > 0) {
        if (currentCompressed_) {
            if (!inflateActive_) {
                stopInput(kDetailInflateError, "a compressed stream could not be read");
                break;
            }
            z_stream* z = inflateState_;
            bool readInput = false;
            // The file is read only when the inflater has used up its input, and never beyond the
            // end of this stream.
            if (z->avail_in == 0 && streamRemaining_ > 0) {
                int got = file_->read(inflateInput_, Min(kInflateInputSize, streamRemaining_));
                if (got <= 0) {
                    stopInput(kDetailTruncated, "the file ends inside a compressed stream");
                    break;
                }
                streamRemaining_ -= got;
                z->next_in = inflateInput_;
                z->avail_in = static_cast<uInt>(got);
                readInput = true;
            }
            uInt inputBefore = z->avail_in;
            // Set anew on each call because the free part of the window begins at a different
            // place whenever kept changes.
            z->next_out = reinterpret_cast<Bytef*>(window_ + kept);
            z->avail_out = static_cast<uInt>(room);
            z->total_in = 0;
            z->total_out = 0;
            int result = inflate(z, Z_SYNC_FLUSH);
            int produced = room - static_cast<int>(z->avail_out);
            if (result == Z_OK || result == Z_STREAM_END) {
                added = produced;
                inflatedTotal_ += produced;
                // The total runs on from stream to stream. The bytes of this pass are already in
                // added, so they are still delivered. stopInput frees what z points to, so the
                // loop must be left at once.
                if (inflatedTotal_ > inflateLimit_) {
                    stopInput(kDetailInflateCap, "the compressed artwork inflates past the size limit");
                    break;
                }
                if (result == Z_STREAM_END) {
                    if (nextStreamIndex_ >= streamCount_)
                        endOfInput_ = true;
                    else
                        nextStream();
                } else if (produced == 0 && !readInput && z->avail_in == inputBefore) {
                    stopInput(kDetailInflateError, "a compressed stream makes no progress");
                    break;
                }
            } else if (result == Z_BUF_ERROR && z->avail_in == 0 && streamRemaining_ == 0) {
                stopInput(kDetailTruncated, "a compressed stream ends before its end mark");
                break;
            } else {
                char why[128];
                // zlib may leave msg null, in which case the text for the result code is used.
                snprintf(why, sizeof why, "a compressed stream is damaged (%s)", z->msg ? z->msg : zError(result));
                stopInput(kDetailInflateError, why);
                break;
            }
        } else {
            int wanted = Min(room, streamRemaining_);
            // An empty stream skips the read, which would otherwise look like the end of the file,
            // and goes straight on to the next one.
            if (wanted > 0) {
                int got = file_->read(window_ + kept, wanted);
                if (got <= 0) {
                    stopInput(kDetailTruncated, "the file ends inside a private data stream");
                    break;
                }
                streamRemaining_ -= got;
                added = got;
            }
            if (streamRemaining_ <= 0) {
                if (nextStreamIndex_ >= streamCount_)
                    endOfInput_ = true;
                else
                    nextStream();
            }
        }
    }
    readPos_ = 0;
    // Also right when nothing was added: the kept bytes stay valid although the result is false.
    validBytes_ = kept + added;
    window_[validBytes_] = 0;
    return added > 0;
}
