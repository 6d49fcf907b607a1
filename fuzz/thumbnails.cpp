// The toolkit's thumbnail decoders as a scene stream hands them their data:
// the first byte's low bit chooses four bytes per pixel for the raw forms,
// the rest is the text from the "ThumbnailSize" line on.  The bitmap has the
// size of that line, refused outside the sides image files accept.
#include <cstring>
#include <new>

#include "fuzz/FuzzSupport.h"
#include "materials/ImageFile.h"
#include "scene/SceneFileStream.h"
#include "toolkit/qrBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool fourBytes = (data[0] & 1) != 0;
    const std::string path = fuzz::WriteInput("thumbnail.txt", data + 1, size - 1);
    SceneFileStream stream(nullptr);
    if (stream.openInput(path.c_str()) != 0)
        return 0;
    char token[1100];
    int width = 0, height = 0;
    if (stream.readToken(token, sizeof token) != 0 || std::strcmp(token, "ThumbnailSize") != 0 ||
        stream.readInt(&width) != 0 || stream.readInt(&height) != 0 || stream.readToken(token, sizeof token) != 0)
        return 0;
    if (width < 1 || width > kMaxThumbnailSide || height < 1 || height > kMaxThumbnailSide)
        return 0;
    try {
        qrBitmap bitmap(width, height, 24);
        if (std::strcmp(token, "Thumbnail") == 0)
            bitmap.readThumbnail(stream, false, fourBytes);
        else if (std::strcmp(token, "BinaryThumbnail") == 0)
            bitmap.readThumbnail(stream, true, fourBytes);
        else if (std::strcmp(token, "JPEGThumbnail") == 0)
            bitmap.readJPEGThumbnail(stream, false);
        else if (std::strcmp(token, "JPEGBinaryThumbnail") == 0)
            bitmap.readJPEGThumbnail(stream, true);
    } catch (const std::bad_alloc&) {
    }
    return 0;
}
