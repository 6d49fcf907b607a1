// The one image type of the user interface: a skin bitmap read in place from the library's
// resources, or a DIB section of its own pixels (blank, scaled image file, copy or centred
// crop, thumbnail read from a library file).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/win32.h"
#include "toolkit/qrRect.h"

class qrDC;
class qrFileDialog;
class SceneStream;

// Access to the bytes behind a handle for the lifetime of the lock.
class qrMemoryLock {
public:
    qrMemoryLock(HGLOBAL handle, bool isResource);
    virtual ~qrMemoryLock();
    virtual void reset();
    virtual void lock();
    virtual void unlock();
    void* data() const { return pointer_; }

private:
    HGLOBAL handle_;
    void* pointer_;
    bool isResource_;
};

class qrBitmap {
public:
    // The skin bitmap of that resource number.
    explicit qrBitmap(int resourceId);
    // A blank picture of width x height at 8, 16, 24 or 32 bits; throws kBitmapNotMade when no
    // DIB section can be made.
    qrBitmap(int width, int height, int bitsPerPixel);
    // An image file scaled to width x height (24 bits).
    qrBitmap(const char* path, int width, int height);
    qrBitmap(const qrFileDialog& file, int width, int height);
    // A copy of the source, or its centred crop to width x height when both are 1 or more.
    qrBitmap(const qrBitmap* source, int width, int height);

    virtual ~qrBitmap();
    virtual bool drawAt(qrDC& dc, int x, int y);
    virtual bool drawRect(qrDC& dc, const qrRect& source, const qrRect& destination);
    // Thumbnails: 0, or -1 on failure.
    virtual int readThumbnail(SceneStream& stream, bool binary, bool fourBytesPerPixel);
    // The JPEG block read goes into *encoded (when given) after a successful read.
    virtual int readJPEGThumbnail(SceneStream& stream, bool binary, std::vector<unsigned char>* encoded = nullptr);
    virtual int writeThumbnail(SceneStream& stream, bool binary, bool jpeg);
    // Address of pixel (x, y), y counted from the top; null without pixels.
    virtual std::uint8_t* pixelAddress(int x, int y);
    virtual void loadResource(int id, bool makeCopy);
    virtual void loadImageFile(const char* path, int width, int height);
    virtual void reset();
    virtual void freeResource();
    virtual void deletePixels();
    virtual const std::uint8_t* resourceBits();
    virtual int colorTableSize();
    virtual int colorCount();

    int width();
    int height();
    bool hasPixels();
    int bitsPerPixel();
    // The own header, or the resource's (null when there is neither).
    const BITMAPINFOHEADER* header();
    void createPixels(int width, int height, int bitsPerPixel);
    HBITMAP bitmapHandle() const { return dibSection_; }
    bool lockPixels() { return true; }
    void unlockPixels() {}
    void flipVertical();
    void copyFieldRows(qrBitmap* source, bool evenField);
    int rowBytes();
    int resourceId() const { return resourceId_; }
    bool ownsPixels() const { return ownsPixels_; }
    // Bytes from one row of the own pixels to the next.
    int stride();

    // The hooks through which the image code reaches bitmaps; installed once at start-up.
    static void installImageAccess();

private:
    qrBitmap(const qrBitmap&) = delete;
    qrBitmap& operator=(const qrBitmap&) = delete;
    // The resource's header and the number of bytes behind it, after checking that the
    // header, its colour table and its pixel rows fit in the resource; null otherwise.
    const std::uint8_t* resourceHeader(std::size_t* size);
    bool resourceInfo(int* width, int* height, int* bits, bool* core);
    // The size from the resource header for a resource bitmap (0 x 0 when it
    // cannot be read), else the bitmap's own.
    void currentSize(int* width, int* height);
    int readRawRows(SceneStream& stream, bool binary, bool fourBytes, int w, int h);

    int height_;
    int width_;
    HGLOBAL resourceData_;
    int resourceId_;
    bool ownsPixels_;
    HBITMAP dibSection_;
    std::uint8_t* bits_;
    BITMAPINFOHEADER header_;
    unsigned resourceSize_;
};
