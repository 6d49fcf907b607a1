/*
 * Writes a JPEG block to a scene stream under a size line, as raw bytes or as hexadecimal, and
 * sends the hexadecimal line in pieces when the stream's line buffer cannot hold it.
 */
#include "images/ThumbnailLines.h"

#include <cstdio>

#include "scene/SceneStream.h"

namespace {

void WriteLineText(SceneStream& stream, const char* text)
{
    std::snprintf(stream.openLine().begin, static_cast<std::size_t>(stream.lineCapacity()), "%s", text);
    stream.writeLine();
}

}  // namespace

void WriteJpegThumbnailLines(SceneStream& stream, int width, int height, const unsigned char* block, int size,
                             bool binary)
{
    stream.formatLine("ThumbnailSize %d %d\n", width, height);
    stream.writeLine();
    if (binary) {
        WriteLineText(stream, "JPEGBinaryThumbnail");
        stream.formatLine("%d", size);
        stream.writeLine();
        stream.writeBytes(block, size);
        return;
    }
    WriteLineText(stream, "JPEGThumbnail\n");
    stream.formatLine("%d", 2 * size);
    stream.writeLine();
    if (stream.writeHex(block, size) == 0) {
        stream.writeLine();
        return;
    }
    // Longer than the line buffer holds: the same line written in pieces.
    const int depth = stream.depth();
    for (int i = 0; i < depth; ++i)
        stream.writeBytes(" ", 1);
    // Each byte takes two digits and two characters stay spare: a capacity of 256 gives pieces of
    // 127 bytes.
    const int piece = (stream.lineCapacity() - 2) / 2;
    for (int at = 0; at < size; at += piece) {
        const int len = size - at < piece ? size - at : piece;
        stream.writeHex(block + at, len);
        // The digits lie in the line buffer, so each piece must go out before the next one
        // overwrites it.
        stream.writeBytes(stream.lineText(), 2 * len);
    }
    stream.writeBytes("\n", 1);
}
