// ImageFile: a scene item (kind 6, tag "ImageFile") naming one image or movie
// file on disk, with a small thumbnail of it for the editor and a flag that the
// file was not found at the last check.  Image maps name image files; several
// maps may share one.
#pragma once

#include <vector>

#include "core/FilePath.h"
#include "images/ImageLimits.h"
#include "scene/SceneItem.h"

class qrBitmap;
class SceneX;

// Thumbnails of image files are 37 x 32 pixels.
constexpr int kImageThumbnailWidth = 37;
constexpr int kImageThumbnailHeight = 32;
// Skin bitmap of the missing-image placeholder.
constexpr int kMissingImageResource = 1080;

// Looks for a file that could not be opened (the scene's image-file check asks
// it).  fileName is the last component of the path; the locator may change the
// path and may put a new thumbnail into *thumbnail.  Answers 0 when the file was
// found, -3 to stop checking, anything else when it was not found.
class ThumbnailMaker {
public:
    virtual ~ThumbnailMaker() {}
    virtual int locate(const char* fileName, FilePath* path, qrBitmap** thumbnail) = 0;
};

// How image files reach the toolkit's bitmaps (qrBitmap) for their thumbnails.
// The toolkit sits above this library, so its operations are installed at
// start-up (InstallImageFileBitmaps of the materials bitmap library).  Without
// them image files keep no thumbnails: thumbnail lines are read over and
// skipped, and nothing is written.
struct ImageFileBitmapAccess {
    // A blank bitmap of width x height at 24 bits, or null.
    qrBitmap* (*makeBlank)(int width, int height);
    // The skin bitmap of a resource number, or null.
    qrBitmap* (*makeSkin)(int resource);
    // A full-size copy, or null.
    qrBitmap* (*makeCopy)(qrBitmap* source);
    // The image file scaled to width x height, or null.
    qrBitmap* (*makeFromFile)(const char* path, int width, int height);
    void (*destroy)(qrBitmap* bitmap);
    int (*width)(qrBitmap* bitmap);
    int (*height)(qrBitmap* bitmap);
    bool (*hasPixels)(qrBitmap* bitmap);
    // Bytes B, G, R of pixel (x, y), row 0 the top line; null without pixels.
    const unsigned char* (*pixel)(qrBitmap* bitmap, int x, int y);
    // The thumbnail encodings: 0, or -1.
    int (*writeThumbnail)(qrBitmap* bitmap, SceneStream* stream, bool binary, bool jpeg);
    int (*readThumbnail)(qrBitmap* bitmap, SceneStream* stream, bool binary, bool fourBytesPerPixel);
    // The JPEG block read goes into *encoded after a successful read.
    int (*readJPEGThumbnail)(qrBitmap* bitmap, SceneStream* stream, bool binary,
                             std::vector<unsigned char>* encoded);
};

// Installs the operations (copied); null removes them.
void SetImageFileBitmapAccess(const ImageFileBitmapAccess* access);
const ImageFileBitmapAccess* GetImageFileBitmapAccess();
// Deletes the shared placeholder (it is made again on next use).
void ReleaseImageFilePlaceholder();

class ImageFile : public SceneItem {
public:
    ImageFile(SceneX* owner, const char* name);
    ImageFile(SceneX* owner, const char* name, ImageFile* source);
    ImageFile(SceneX* owner, ImageFile* source, int copyMode);
    ~ImageFile() override;

    int write(SceneStream* stream) override;
    Registry* keywordTable() override;
    const char* typeTag() override { return "ImageFile"; }
    int kind() override { return kItemImageFile; }
    void markUsed() override { setMarked(true); }
    bool samePath(SceneItem* other) override;
    int refreshThumbnail(ThumbnailMaker* maker, bool* found, bool mayLocate) override
    {
        return checkFile(maker, found, mayLocate);
    }

    // Missing flag, path and a copy of the thumbnail (copy modes 0 and 4).
    void assign(ImageFile* source);
    void assignLinked(ImageFile* source);

    const char* filePath() const { return path_.cStr(); }
    FilePath* path() { return &path_; }
    void setPath(const char* text) { path_.set(text); }
    bool isMissing() const { return missing_ != 0; }
    void setMissing(bool flag) { missing_ = flag ? 1 : 0; }

    qrBitmap* thumbnailBitmap() { return thumbnail_; }
    // Deletes the current thumbnail; keeps a copy of the bitmap (copy) or the
    // bitmap itself.  A null bitmap, an empty one or one without pixels leaves
    // the file without a thumbnail (a bitmap handed over is then deleted).
    void setThumbnail(qrBitmap* bitmap, bool copy);
    void usePlaceholderThumbnail();
    bool isPlaceholderThumbnail();
    // Opens the file; rebuilds the thumbnail, or asks the locator and marks the
    // file missing.  0, or -3 when the locator asks to stop.
    int checkFile(ThumbnailMaker* locator, bool* found, bool mayLocate);

    // The placeholder shared by every image file (made on first use, kept for the run):
    // callers never delete it.
    static qrBitmap* placeholder();

private:
    friend struct ImageFileReader;

    void registerImageFileKeywords();
    void copyFrom(ImageFile* source);
    void deleteThumbnail();
    // A new thumbnail made from the file at the thumbnail size, or null.
    qrBitmap* thumbnailFromFile();

    FilePath path_;
    qrBitmap* thumbnail_;
    // The JPEG block the thumbnail was read from, written back as it was while the thumbnail
    // stays the one read (a new encoding would change the project's bytes at every save).
    std::vector<unsigned char> thumbnailJpeg_;
    unsigned char missing_;
};

// ---- Process-wide flags of the document ---------------------------------------------------------
// The scene document sets these; the image-file records read them.

// 0: thumbnails are written as binary JPEG data; otherwise as hexadecimal text.
int GetSaveMode();
void SetSaveMode(int mode);
// True while a file written on the Mac is read (thumbnail pixels of four bytes).
bool MacOriginFile();
void SetMacOriginFile(bool flag);
