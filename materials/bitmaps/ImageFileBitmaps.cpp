/*
 * Fills a table of plain functions over qrBitmap and hands it to the image file code, which can
 * then make, measure, read and write thumbnails through it. The four makers go through Guarded,
 * which turns a toolkit exception into a null result. The others forward straight to the bitmap
 * they are given, so apart from Destroy they need one that is not null.
 */
#include "materials/bitmaps/ImageFileBitmaps.h"

#include <new>

#include "materials/ImageFile.h"
#include "scene/SceneStream.h"
#include "toolkit/qrBitmap.h"

namespace {

// The toolkit throws (an int) when no pixels can be made; image files then
// keep no thumbnail.
template <class Make>
qrBitmap* Guarded(Make make)
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on, so that it is not mistaken for an image without a
        // thumbnail; this handler must stay ahead of the catch-all.
        throw;
    } catch (...) {
        return nullptr;
    }
}

qrBitmap* MakeBlank(int width, int height)
{
    return Guarded([&] { return new qrBitmap(width, height, 24); });
}

qrBitmap* MakeSkin(int resource)
{
    return Guarded([&] { return new qrBitmap(resource); });
}

qrBitmap* MakeCopy(qrBitmap* source)
{
    return Guarded([&] { return new qrBitmap(source, 0, 0); });
}

qrBitmap* MakeFromFile(const char* path, int width, int height)
{
    return Guarded([&] { return new qrBitmap(path, width, height); });
}

void Destroy(qrBitmap* bitmap)
{
    delete bitmap;
}

int Width(qrBitmap* bitmap)
{
    return bitmap->width();
}

int Height(qrBitmap* bitmap)
{
    return bitmap->height();
}

bool HasPixels(qrBitmap* bitmap)
{
    return bitmap->hasPixels();
}

const unsigned char* Pixel(qrBitmap* bitmap, int x, int y)
{
    // Valid coordinates end one below the size: in a bitmap 64 wide, x = 64 gives null and not an
    // address past the row.
    if (x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height())
        return nullptr;
    return bitmap->pixelAddress(x, y);
}

int WriteThumbnail(qrBitmap* bitmap, SceneStream* stream, bool binary, bool jpeg)
{
    return bitmap->writeThumbnail(*stream, binary, jpeg);
}

int ReadThumbnail(qrBitmap* bitmap, SceneStream* stream, bool binary, bool fourBytes)
{
    return bitmap->readThumbnail(*stream, binary, fourBytes);
}

int ReadJPEGThumbnail(qrBitmap* bitmap, SceneStream* stream, bool binary, std::vector<unsigned char>* encoded)
{
    return bitmap->readJPEGThumbnail(*stream, binary, encoded);
}

}  // namespace

void InstallImageFileBitmaps()
{
    ImageFileBitmapAccess access;
    access.makeBlank = MakeBlank;
    access.makeSkin = MakeSkin;
    access.makeCopy = MakeCopy;
    access.makeFromFile = MakeFromFile;
    access.destroy = Destroy;
    access.width = Width;
    access.height = Height;
    access.hasPixels = HasPixels;
    access.pixel = Pixel;
    access.writeThumbnail = WriteThumbnail;
    access.readThumbnail = ReadThumbnail;
    access.readJPEGThumbnail = ReadJPEGThumbnail;
    SetImageFileBitmapAccess(&access);
}
