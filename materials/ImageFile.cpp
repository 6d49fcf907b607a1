/*
 * Keeps the path, the thumbnail and the missing flag of an image file, and reads and writes them
 * as a scene block. Bitmap work goes through the function table in gAccess, which counts only
 * while gHaveAccess is set, so the code asks Access() before using it. The handlers in
 * ImageFileReader fill a record line by line: the size line makes a blank bitmap, and a later data
 * line fills it. checkFile then compares the record with the disk and rebuilds the thumbnail or
 * puts a placeholder in its place.
 */
#include "materials/ImageFile.h"

#include <cstring>

#include "core/File.h"
#include "core/errors.h"
#include "images/ThumbnailLines.h"
#include "materials/ImageMap.h"
#include "scene/SceneStream.h"
#include "scene/SceneX.h"

namespace {

bool gHaveAccess = false;
ImageFileBitmapAccess gAccess;
// Owned here and not by an image file; ReleaseImageFilePlaceholder destroys it.
qrBitmap* gPlaceholder = nullptr;

int gSaveMode = 0;
bool gMacOriginFile = false;

// Capacity of an "image" path token.
constexpr int kPathCapacity = 260;

const ImageFileBitmapAccess* Access()
{
    return gHaveAccess ? &gAccess : nullptr;
}

void DestroyBitmap(qrBitmap* bitmap)
{
    if (bitmap && Access() && gAccess.destroy)
        gAccess.destroy(bitmap);
}

// Answers 0 for a null bitmap or without an installed table, so a width above 0 also proves that
// gAccess may be used.
int BitmapWidth(qrBitmap* bitmap)
{
    return bitmap && Access() && gAccess.width ? gAccess.width(bitmap) : 0;
}

int BitmapHeight(qrBitmap* bitmap)
{
    return bitmap && Access() && gAccess.height ? gAccess.height(bitmap) : 0;
}

bool ValidThumbnailSide(int side)
{
    return side >= 1 && side <= kMaxThumbnailSide;
}

// A blank bitmap for a "ThumbnailSize" line, or null when the size is out of
// range or no bitmaps can be made.  Throws when a bitmap of a sound size cannot
// be made.
qrBitmap* BlankThumbnail(int width, int height)
{
    // The size comes from the scene text, so it is checked before a bitmap of that size is asked
    // for.
    if (!ValidThumbnailSide(width) || !ValidThumbnailSide(height) || !Access() || !gAccess.makeBlank)
        return nullptr;
    qrBitmap* bitmap = gAccess.makeBlank(width, height);
    if (!bitmap)
        ThrowOutOfMemory();
    return bitmap;
}

// Reads over the data of a JPEG thumbnail that no bitmap takes: the count, then
// that many bytes (binary) or hex digits after the indentation (text).
int SkipJPEGThumbnail(SceneStream* stream, bool binary)
{
    int count = 0;
    if (stream->readInt(&count) != 0 || count < 0)
        return -1;
    // Must come before the whitespace loop, which would otherwise take the first character of
    // whatever follows.
    if (count == 0)
        return 0;
    unsigned char chunk[4096];
    int left = count;
    // Only text has indentation to pass over; in binary data a byte that looks like a space is
    // part of the picture. The loop ends on the first digit, which is already consumed and so
    // counted: of 6 digits, 5 are left.
    if (!binary) {
        unsigned char c = ' ';
        do {
            if (stream->readBytes(&c, 1) != 0)
                return -1;
        } while (IsWhitespace(c));
        --left;
    }
    // Reading in pieces keeps the buffer small whatever the count says: 10000 bytes are read as
    // 4096, 4096 and 1808.
    while (left > 0) {
        int n = left < static_cast<int>(sizeof chunk) ? left : static_cast<int>(sizeof chunk);
        if (stream->readBytes(chunk, n) != 0)
            return -1;
        left -= n;
    }
    return 0;
}

}  // namespace

// The keyword handlers of the image-file block.
struct ImageFileReader {
    // The cast is unchecked: it relies on these handlers being registered for ImageFile records
    // only.
    static ImageFile* file(SceneRecord* record) { return static_cast<ImageFile*>(record); }

    static int image(SceneStream* stream, SceneRecord* record)
    {
        char token[kPathCapacity];
        if (stream->readToken(token, sizeof token) != 0)
            return -1;
        FilePath path(token, true);
        file(record)->setPath(path.cStr());
        return 0;
    }

    static int thumbnailSize(SceneStream* stream, SceneRecord* record)
    {
        int width = 0, height = 0;
        if (stream->readInt(&width) != 0 || stream->readInt(&height) != 0)
            return -1;
        ImageFile* f = file(record);
        // Clears the pointer first, because BlankThumbnail may throw and the record must not be
        // left with a destroyed bitmap.
        f->deleteThumbnail();
        // An unusable size leaves null here and still answers 0. A raw data line after it then
        // fails, while a JPEG line is skipped by its count.
        f->thumbnail_ = BlankThumbnail(width, height);
        return 0;
    }

    static int rawRows(SceneStream* stream, SceneRecord* record, bool binary)
    {
        ImageFile* f = file(record);
        // Raw rows carry no size of their own: without a bitmap they cannot be read over.
        if (!f->thumbnail_ || !Access() || !gAccess.readThumbnail)
            return -1;
        // A failed decode costs only the thumbnail; the block itself still counts as read.
        if (gAccess.readThumbnail(f->thumbnail_, stream, binary, MacOriginFile()) != 0)
            f->deleteThumbnail();
        return 0;
    }

    static int jpeg(SceneStream* stream, SceneRecord* record, bool binary)
    {
        ImageFile* f = file(record);
        if (!f->thumbnail_ || !Access() || !gAccess.readJPEGThumbnail)
            return SkipJPEGThumbnail(stream, binary);
        // The data is collected apart and swapped in only on success, so thumbnailJpeg_ belongs to
        // the bitmap that was filled from it.
        std::vector<unsigned char> encoded;
        if (gAccess.readJPEGThumbnail(f->thumbnail_, stream, binary, &encoded) != 0)
            f->deleteThumbnail();
        else
            f->thumbnailJpeg_.swap(encoded);
        return 0;
    }

    static int thumbnail(SceneStream* stream, SceneRecord* record) { return rawRows(stream, record, false); }
    static int binaryThumbnail(SceneStream* stream, SceneRecord* record) { return rawRows(stream, record, true); }
    static int jpegThumbnail(SceneStream* stream, SceneRecord* record) { return jpeg(stream, record, false); }
    static int jpegBinaryThumbnail(SceneStream* stream, SceneRecord* record) { return jpeg(stream, record, true); }

    static int end(SceneStream* stream, SceneRecord*)
    {
        // The closing line must name this kind of block; the command stack is popped only after
        // that is confirmed.
        char token[256];
        if (stream->readToken(token, sizeof token) != 0 || std::strcmp(token, "ImageFile") != 0)
            return -1;
        stream->popCommandStack();
        return 0;
    }
};

// The thumbnail lines of image-map blocks of older scenes.
int ReadMapThumbnailSize(SceneStream* stream, ImageMap* map)
{
    int width = 0, height = 0;
    if (stream->readInt(&width) != 0 || stream->readInt(&height) != 0)
        return -1;
    // The file is found through the map, so the line naming it has to come before the thumbnail
    // lines. Without a file the two numbers have been read and nothing else is needed.
    ImageFile* file = map->imageFile();
    if (!file)
        return 0;
    qrBitmap* bitmap = BlankThumbnail(width, height);
    if (bitmap)
        file->setThumbnail(bitmap, false);
    else
        file->setThumbnail(nullptr, false);
    return 0;
}

int ReadMapThumbnailRows(SceneStream* stream, ImageMap* map)
{
    // Raw rows cannot be passed over without a bitmap, so a map without a file is an error here,
    // unlike in ReadMapThumbnailSize.
    ImageFile* file = map->imageFile();
    if (!file)
        return -1;
    return ImageFileReader::thumbnail(stream, file);
}

void SetImageFileBitmapAccess(const ImageFileBitmapAccess* access)
{
    // The placeholder must go while the old table is still in place, because its destroy function
    // belongs to the toolkit that made the bitmap.
    if (gPlaceholder)
        ReleaseImageFilePlaceholder();
    gHaveAccess = access != nullptr;
    if (access)
        gAccess = *access;
}

const ImageFileBitmapAccess* GetImageFileBitmapAccess()
{
    return Access();
}

void ReleaseImageFilePlaceholder()
{
    qrBitmap* old = gPlaceholder;
    gPlaceholder = nullptr;
    DestroyBitmap(old);
}

int GetSaveMode()
{
    return gSaveMode;
}

void SetSaveMode(int mode)
{
    gSaveMode = mode;
}

bool MacOriginFile()
{
    return gMacOriginFile;
}

void SetMacOriginFile(bool flag)
{
    gMacOriginFile = flag;
}

// ---- ImageFile ----------------------------------------------------------------------------------

ImageFile::ImageFile(SceneX* owner, const char* name)
    : SceneItem(owner, kItemImageFile, name), thumbnail_(nullptr), missing_(0)
{
    registerImageFileKeywords();
}

ImageFile::ImageFile(SceneX* owner, const char* name, ImageFile* source)
    : SceneItem(owner, kItemImageFile, name), thumbnail_(nullptr), missing_(0)
{
    // The thumbnail pointer is already null here, which copyFrom needs, since it deletes the
    // current thumbnail before copying.
    registerImageFileKeywords();
    copyFrom(source);
}

ImageFile::ImageFile(SceneX* owner, ImageFile* source, int copyMode)
    : SceneItem(owner, kItemImageFile, source, copyMode), thumbnail_(nullptr), missing_(0)
{
    registerImageFileKeywords();
    copyFrom(source);
}

ImageFile::~ImageFile()
{
    deleteThumbnail();
}

void ImageFile::registerImageFileKeywords()
{
    // Makes the shared placeholder along with the first image file, if a table is installed by
    // then.
    placeholder();
    SceneItem::registerKeywords();
    registerKeyword("image", ImageFileReader::image);
    registerKeyword("ThumbnailSize", ImageFileReader::thumbnailSize);
    registerKeyword("Thumbnail", ImageFileReader::thumbnail);
    registerKeyword("BinaryThumbnail", ImageFileReader::binaryThumbnail);
    registerKeyword("JPEGThumbnail", ImageFileReader::jpegThumbnail);
    registerKeyword("JPEGBinaryThumbnail", ImageFileReader::jpegBinaryThumbnail);
    registerKeyword("end", ImageFileReader::end);
}

Registry* ImageFile::keywordTable()
{
    // One table serves all ImageFile objects; it is built on the first call.
    static Registry table(kKeywordTableBuckets);
    return &table;
}

qrBitmap* ImageFile::placeholder()
{
    // While no placeholder could be made, each call tries again, so a table installed later still
    // takes effect.
    if (!gPlaceholder && Access() && gAccess.makeSkin)
        gPlaceholder = gAccess.makeSkin(kMissingImageResource);
    return gPlaceholder;
}

void ImageFile::copyFrom(ImageFile* source)
{
    // Copying from itself would destroy the very bitmap that is to be copied.
    if (source == this)
        return;
    missing_ = source->missing_;
    path_ = source->path_;
    deleteThumbnail();
    if (source->thumbnail_ && Access() && gAccess.makeCopy)
        thumbnail_ = gAccess.makeCopy(source->thumbnail_);
    // The JPEG block is taken only together with its bitmap; otherwise it stays empty, as
    // deleteThumbnail left it.
    if (thumbnail_)
        thumbnailJpeg_ = source->thumbnailJpeg_;
}

void ImageFile::assign(ImageFile* source)
{
    copyFrom(source);
}

void ImageFile::assignLinked(ImageFile* source)
{
    copyFrom(source);
}

void ImageFile::deleteThumbnail()
{
    // Bitmap and JPEG block are dropped together: write prefers the block, and a leftover one
    // would be saved in place of a newer thumbnail.
    qrBitmap* old = thumbnail_;
    thumbnail_ = nullptr;
    thumbnailJpeg_.clear();
    DestroyBitmap(old);
}

bool ImageFile::samePath(SceneItem* other)
{
    // Kind and tag are both tested before the cast below, so null or another sort of item simply
    // answers false.
    if (!other || other->kind() != kItemImageFile || std::strcmp(other->typeTag(), "ImageFile") != 0)
        return false;
    return path_.equals(static_cast<ImageFile*>(other)->path_);
}

void ImageFile::setThumbnail(qrBitmap* bitmap, bool copy)
{
    // Handing back the bitmap already held must do nothing, or it would be destroyed and then
    // kept.
    if (bitmap && bitmap == thumbnail_)
        return;
    deleteThumbnail();
    if (!bitmap)
        return;
    bool usable = BitmapWidth(bitmap) > 0 && BitmapHeight(bitmap) > 0 && gAccess.hasPixels &&
                  gAccess.hasPixels(bitmap);
    if (!usable) {
        // With copy false the bitmap now belongs to this object, so a rejected one has to be
        // destroyed here. With copy true it stays the caller's.
        if (!copy)
            DestroyBitmap(bitmap);
        return;
    }
    if (!copy)
        thumbnail_ = bitmap;
    else if (gAccess.makeCopy)
        thumbnail_ = gAccess.makeCopy(bitmap);
}

void ImageFile::usePlaceholderThumbnail()
{
    deleteThumbnail();
    // Makes a bitmap of its own instead of pointing at the shared one, because deleteThumbnail
    // destroys whatever thumbnail_ holds.
    if (Access() && gAccess.makeSkin)
        thumbnail_ = gAccess.makeSkin(kMissingImageResource);
}

bool ImageFile::isPlaceholderThumbnail()
{
    // Each file has its own placeholder bitmap, so pointers cannot be compared; size and the B, G,
    // R bytes of each pixel are. A placeholder that was saved in a scene and read back exactly is
    // recognised as well.
    qrBitmap* shared = placeholder();
    if (!thumbnail_ || !shared || !gAccess.pixel)
        return false;
    int w = BitmapWidth(thumbnail_);
    int h = BitmapHeight(thumbnail_);
    if (w != BitmapWidth(shared) || h != BitmapHeight(shared))
        return false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* a = gAccess.pixel(thumbnail_, x, y);
            const unsigned char* b = gAccess.pixel(shared, x, y);
            if (!a || !b)
                return false;
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                return false;
        }
    }
    return true;
}

qrBitmap* ImageFile::thumbnailFromFile()
{
    if (!Access() || !gAccess.makeFromFile)
        return nullptr;
    return gAccess.makeFromFile(path_.cStr(), kImageThumbnailWidth, kImageThumbnailHeight);
}

int ImageFile::checkFile(ThumbnailMaker* locator, bool* found, bool mayLocate)
{
    // Layer images supplied by the host are never looked for on disk.
    if (path_.cStr()[0] == '|')
        return 0;
    File file(&path_);
    bool opened = file.openRead() == 0;
    if (opened)
        file.close();

    if (!opened) {
        // Leaves a null pointer for the locator to fill, and no bitmap that its new one could leak
        // over.
        deleteThumbnail();
        int r = -1;
        // A file already marked missing is not asked about again; it goes straight to the
        // placeholder. The default of -1 in r means not found.
        if (!missing_ && mayLocate && locator) {
            char name[kPathCapacity + 1];
            path_.fileName(name, kPathCapacity);
            r = locator->locate(name, &path_, &thumbnail_);
        }
        if (r == 0) {
            // The locator may have changed the path without supplying a picture; the thumbnail is
            // then made from the path as it now stands.
            if (!thumbnail_ || BitmapWidth(thumbnail_) <= 0) {
                deleteThumbnail();
                thumbnail_ = thumbnailFromFile();
            }
            missing_ = 0;
            if (found)
                *found = true;
            return 0;
        }
        deleteThumbnail();
        usePlaceholderThumbnail();
        missing_ = 1;
        // A stop request is passed on only after the file has been marked missing. Note that found
        // is set to true on success but not cleared here, so the caller has to initialise it.
        return r == -3 ? -3 : 0;
    }

    // A file that opens keeps its thumbnail unless it was missing before or still shows the
    // placeholder.
    if (missing_ || isPlaceholderThumbnail()) {
        missing_ = 0;
        deleteThumbnail();
        thumbnail_ = thumbnailFromFile();
        if (thumbnail_ && BitmapWidth(thumbnail_) <= 0) {
            deleteThumbnail();
            thumbnail_ = thumbnailFromFile();
        }
    }
    return 0;
}

int ImageFile::write(SceneStream* stream)
{
    int result = SceneItem::write(stream);
    if (result != 0)
        return result;
    char path[kPathCapacity + 1];
    path_.tail(path, kPathCapacity);
    stream->formatLine("image \"%s\"\n", path);
    stream->writeLine();
    // A block kept from reading goes out as it came in; a thumbnail made since then has no block
    // and is encoded by the toolkit.
    if (thumbnail_ && !thumbnailJpeg_.empty())
        WriteJpegThumbnailLines(*stream, BitmapWidth(thumbnail_), BitmapHeight(thumbnail_), thumbnailJpeg_.data(),
                                static_cast<int>(thumbnailJpeg_.size()), GetSaveMode() == 0);
    else if (thumbnail_ && Access() && gAccess.writeThumbnail)
        gAccess.writeThumbnail(thumbnail_, stream, GetSaveMode() == 0, true);
    return 0;
}
