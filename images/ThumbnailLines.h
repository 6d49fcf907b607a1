// The lines of a JPEG thumbnail in a scene file: "ThumbnailSize W H", then the JPEG block as
// binary bytes ("JPEGBinaryThumbnail", the byte count, the bytes) or as hexadecimal text
// ("JPEGThumbnail", the digit count, the digits on one line).
#pragma once

class SceneStream;

// Writes the lines of a block of size bytes for a thumbnail of width x height.
void WriteJpegThumbnailLines(SceneStream& stream, int width, int height, const unsigned char* block, int size,
                             bool binary);
