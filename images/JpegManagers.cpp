/*
 * Connects libjpeg's error, output and input hooks to a jump buffer, a stdio file and memory
 * blocks. Each manager struct begins with the library's own struct, so a callback casts the
 * pointer it is given back to the whole manager. The error manager has to be installed and its
 * jump buffer set first, because the other steps can raise library errors. Data passes through
 * buffers of kJpegBufferSize bytes. Managers and buffers live in the library's memory pools and go
 * when the codec object is destroyed, while files and blocks stay the caller's.
 */
#include "images/JpegManagers.h"

#include <cstring>
#include <new>

#include <jerror.h>

extern "C" void jpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // The setjmp in the caller returns 1. That function must still be running, as the jump buffer
    // refers to its frame.
    std::longjmp(err->jump, 1);
}

namespace {

// The warnings after which some of the pixels are fill or wrong: the data ends early, a
// marker or a bad code stands inside the entropy-coded data, or stray bytes follow scan data
// (the decoder lost its place in the data and left them unread).
bool IsDamageWarning(int code, bool afterHeader)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC: return true;
    // The same code has two meanings: before the header is read the stray bytes lie between
    // markers, afterwards they follow scan data.
    case JWRN_EXTRANEOUS_DATA: return afterHeader;
    default: return false;
    }
}

// The warnings about the file's layout that spoil no pixel: scan parameters the library takes as
// they are meant, and stray bytes between two markers of the header (skipped).
bool IsHarmlessWarning(int code, bool afterHeader)
{
    return code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_PROGRESSION ||
           (code == JWRN_EXTRANEOUS_DATA && !afterHeader);
}

extern "C" void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    const bool damage = IsDamageWarning(code, err->afterHeader);
    // Levels below zero are warnings. Trace messages, and warnings in neither list, go on to the
    // standard handler and do not add to damage.
    if (level < 0 && (damage || IsHarmlessWarning(code, err->afterHeader))) {
        if (damage)
            ++err->damage;
        // The standard handler keeps this count, and it is bypassed here, so the count is kept by
        // hand.
        ++cinfo->err->num_warnings;
        return;
    }
    if (err->standardMessage)
        err->standardMessage(cinfo, level);
}

}  // namespace

jpeg_error_mgr* jpegInstallErrorManager(JpegErrorManager* err)
{
    // This call fills in the standard hooks, so the replacements have to come after it.
    jpeg_error_mgr* pub = jpeg_std_error(&err->pub);
    pub->error_exit = jpegErrorExit;
    err->damage = 0;
    err->afterHeader = false;
    // Saved before the hook is replaced; in the other order jpegEmitMessage would call itself
    // without end.
    err->standardMessage = pub->emit_message;
    pub->emit_message = jpegEmitMessage;
    return pub;
}

// ---------------------------------------------------------------------------
// Destination manager

namespace {

// The library sees only pub, which must stay the first member for the casts to hold. The file and
// the block may each be null or both be set; count is the total sent since installation.
struct DestinationManager {
    jpeg_destination_mgr pub;
    std::FILE* file;
    std::vector<unsigned char>* block;
    unsigned long count;
    JOCTET* buffer;
};

// Appends n bytes to the memory block; false when it cannot grow.
bool appendToBlock(DestinationManager* dest, const JOCTET* bytes, std::size_t n)
{
    // An exception must not pass through the library's C frames. It becomes a result here, so that
    // the caller's longjmp starts only after the handler has ended.
    try {
        dest->block->insert(dest->block->end(), bytes, bytes + n);
    } catch (...) {
        return false;
    }
    return true;
}

// Sends n buffered bytes to the file and the block.  Raises a library error
// (which leaves by the error exit) on a short file write or a full memory.
void flushBytes(j_compress_ptr cinfo, std::size_t n)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    if (n == 0)
        return;
    if (dest->file && std::fwrite(dest->buffer, 1, n, dest->file) != n)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    if (dest->block && !appendToBlock(dest, dest->buffer, n))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    // Reached only when each target in use has taken all n bytes.
    dest->count += static_cast<unsigned long>(n);
}

extern "C" void initDestination(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    // The buffer belongs to the image pool and is obtained anew for each image. The count is not
    // reset here, so it runs on over several images.
    dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                   JPOOL_IMAGE, kJpegBufferSize * sizeof(JOCTET)));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBufferSize;
}

extern "C" boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    // The library calls this when the buffer is full, so all of it is sent without consulting
    // free_in_buffer.
    flushBytes(cinfo, kJpegBufferSize);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

extern "C" void termDestination(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    // Only the used part remains to be sent: with 4000 bytes free, 96 go out.
    flushBytes(cinfo, kJpegBufferSize - dest->pub.free_in_buffer);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBufferSize;
    if (dest->file) {
        // Flushing brings out write failures that stdio was still holding back. The file stays
        // open for its owner.
        std::fflush(dest->file);
        if (std::ferror(dest->file))
            ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

}  // namespace

void setJpegDestination(j_compress_ptr cinfo, std::FILE* file, std::vector<unsigned char>* block,
                        const unsigned long** countOut)
{
    // The permanent pool outlives single images, which keeps the address given through countOut
    // valid. A manager already present is reused, so it must be one installed by this function.
    if (cinfo->dest == nullptr) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(DestinationManager)));
    }
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    dest->pub.init_destination = initDestination;
    dest->pub.empty_output_buffer = emptyOutputBuffer;
    dest->pub.term_destination = termDestination;
    dest->pub.next_output_byte = nullptr;
    dest->pub.free_in_buffer = 0;
    dest->file = file;
    dest->block = block;
    dest->count = 0;
    dest->buffer = nullptr;
    if (countOut)
        *countOut = &dest->count;
}

// ---------------------------------------------------------------------------
// Source manager

namespace {

// pub must come first, as in DestinationManager. offset is the position in the block, startOfFile
// tells empty input from input that ends early, and exhausted stays set until the source is
// installed again.
struct SourceManager {
    jpeg_source_mgr pub;
    std::FILE* file;
    const unsigned char* block;
    std::size_t size;
    std::size_t offset;
    JOCTET* buffer;
    bool startOfFile;
    bool exhausted;
};

extern "C" void initSource(j_decompress_ptr cinfo)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    src->startOfFile = true;
}

extern "C" boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    std::size_t n = 0;
    if (src->file) {
        n = std::fread(src->buffer, 1, kJpegBufferSize, src->file);
    } else if (src->block && src->offset < src->size) {
        // A block is handed over in pieces: 10000 bytes arrive as 4096, 4096 and 1808.
        n = src->size - src->offset;
        if (n > kJpegBufferSize)
            n = kJpegBufferSize;
        std::memcpy(src->buffer, src->block + src->offset, n);
        src->offset += n;
    }
    if (n == 0) {
        // Nothing was ever read, so there is no picture to end; the error exit does not return.
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // This warning passes through jpegEmitMessage and so counts as damage. The made-up end
        // marker lets the decoder finish instead of asking for more data.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->exhausted = true;
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

extern "C" void skipInputData(j_decompress_ptr cinfo, long count)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    if (count <= 0)
        return;
    std::size_t n = static_cast<std::size_t>(count);
    // To skip 5000 bytes with 1000 buffered, 4000 remain after the first round; a refill of 4096
    // then leaves 96. Past the end each refill supplies two bytes, so the loop still ends.
    while (n > src->pub.bytes_in_buffer) {
        n -= src->pub.bytes_in_buffer;
        fillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= n;
}

extern "C" void termSource(j_decompress_ptr)
{
}

}  // namespace

void setJpegSource(j_decompress_ptr cinfo, std::FILE* file, const unsigned char* block, std::size_t size)
{
    if (cinfo->src == nullptr) {
        SourceManager* created = static_cast<SourceManager*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SourceManager)));
        created->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kJpegBufferSize * sizeof(JOCTET)));
        cinfo->src = &created->pub;
    }
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    src->pub.init_source = initSource;
    src->pub.fill_input_buffer = fillInputBuffer;
    src->pub.skip_input_data = skipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termSource;
    // An empty buffer makes the library call fillInputBuffer for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->file = file;
    src->block = block;
    // A null block counts as empty, so without a file the first read raises the empty-input error.
    src->size = block ? size : 0;
    src->offset = 0;
    src->startOfFile = true;
    src->exhausted = false;
}

bool jpegSourceExhausted(j_decompress_ptr cinfo)
{
    return cinfo->src && reinterpret_cast<SourceManager*>(cinfo->src)->exhausted;
}
