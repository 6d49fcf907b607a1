#pragma once
// Source and destination managers for libjpeg (6b API) over a memory block
// or a stdio file, and the error exit that returns control to the caller.
//
// Usage pattern, for both directions:
//
//   JpegErrorManager err;
//   cinfo.err = jpegInstallErrorManager(&err);
//   if (setjmp(err.jump)) { jpeg_destroy_...(&cinfo); return -1; }
//   jpeg_create_...(&cinfo); ...
//
// The function that calls setjmp must hold no C++ object with a destructor
// in its frame: the error exit leaves libjpeg's frames by longjmp.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// libjpeg's standard error manager followed by the jump buffer that
// jpegErrorExit returns to, and the count of the library's warnings that say
// pixels are lost or wrong: the data ends early or is corrupt (counted, not
// printed).
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int damage = 0;
    // Set by the decoder once jpeg_read_header has returned: stray bytes met
    // from then on follow scan data, and count as damage.
    bool afterHeader = false;
    void (*standardMessage)(j_common_ptr, int) = nullptr;
};

// Error exit: prints the library's message through the manager's message
// output and jumps back to the jump buffer stored behind the standard manager.
extern "C" void jpegErrorExit(j_common_ptr cinfo);

// Fills err with libjpeg's standard error manager and installs jpegErrorExit,
// and a message output that counts the warnings of corrupt or missing data in
// err->damage instead of printing them.  The warnings that spoil no pixel
// (stray bytes between the header's markers, odd scan parameters) are neither
// counted nor printed; other messages go out as before.
jpeg_error_mgr* jpegInstallErrorManager(JpegErrorManager* err);

// Size of the working buffers of both managers.
constexpr std::size_t kJpegBufferSize = 4096;

// Installs the destination manager on a compressor (before jpeg_start_compress).
// Output goes to `file` when it is not null (a short write raises JERR_FILE_WRITE)
// and is appended to `block` when that is not null; the block grows as needed.
// When countOut is not null it receives the address where the number of bytes
// written so far can be read; that address stays valid until the compressor
// is destroyed.
void setJpegDestination(j_compress_ptr cinfo, std::FILE* file, std::vector<unsigned char>* block,
                        const unsigned long** countOut);

// Installs the source manager on a decompressor (before jpeg_read_header).
// Input comes from `file` when it is not null, else from the `size` bytes at
// `block`.  Empty input at the very start raises JERR_INPUT_EMPTY; running
// out of data later emits JWRN_JPEG_EOF and supplies an end-of-image marker.
void setJpegSource(j_decompress_ptr cinfo, std::FILE* file, const unsigned char* block, std::size_t size);
// True once the source installed by setJpegSource has run out of data and
// supplied its end-of-image marker: what the library decodes from then on is
// fill, not picture.
bool jpegSourceExhausted(j_decompress_ptr cinfo);
