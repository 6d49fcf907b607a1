// The small preview picture that Illustrator keeps as a comment block in its files, decoded
// into a 24-bit bitmap, and the window class "qrAiThumb" that shows it in the open dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/win32.h"

class qrBitmap;

// Sides larger than this give no preview.
const int kIllustratorThumbnailMaxSide = 4096;

// The preview of an Illustrator file as a new 24-bit bitmap the caller owns, or null when the
// file cannot be read or holds no usable thumbnail (none, not 8 bits per pixel, sides above
// the cap, a data count below the palette's 768 bytes or above the file's size, fewer data
// bytes than the palette).  Indices missing at the end leave their pixels as made.  Throws through
// ThrowOutOfMemory when a buffer or the bitmap cannot be had.
qrBitmap* readIllustratorThumbnail(const char* path);
// The same from the file's bytes.
qrBitmap* decodeIllustratorThumbnail(const char* bytes, std::size_t size);

// Expands the run-length code of the 8-bit indices into out (at most capacity indices): 0xFD
// 0xFD is one 0xFD, 0xFD c v is c indices v, every other byte one index.  Answers the number of
// indices written.
std::size_t aiDecodeRuns(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t capacity);

// The window procedure of "qrAiThumb": a black-framed square of at most 128 x 128 with the
// preview bitmap (set by setIllustratorPreview) centred on white inside it.
LRESULT CALLBACK aiThumbPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The bitmap the preview windows show (not owned; null shows the empty frame).
void setIllustratorPreview(qrBitmap* bitmap);
