/*
 * Keeps a picture in one of two states, as bytes read in place from a bitmap resource or as a DIB
 * section the object owns, and draws either one unscaled. ownsPixels_ picks the state, and the
 * size, depth, stride and address queries test it before they look at the resource. Those queries
 * read a resource through resourceInfo, which refuses headers whose colour table or rows would not
 * fit, so a bad resource reads as 0 x 0 without pixels. createPixels is the one step that switches
 * to owned pixels. A table of plain functions at the end offers the same operations to the image
 * code.
 */
#include "toolkit/qrBitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Color.h"
#include "core/FilePath.h"
#include "core/System.h"
#include "core/errors.h"
#include "images/AreaSampler.h"
#include "images/BitmapAccess.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrFileDialog.h"

namespace {

int Stride(int width, int bits)
{
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes hold 15 bytes of pixels.
    return ((width * bits + 31) / 32) * 4;
}

}  // namespace

// ---- qrMemoryLock ---------------------------------------------------------------------------

qrMemoryLock::qrMemoryLock(HGLOBAL handle, bool isResource)
{
    reset();
    handle_ = handle;
    isResource_ = isResource;
    lock();
}

qrMemoryLock::~qrMemoryLock()
{
    unlock();
}

// Forgets the handle without unlocking it, so a global handle that is still locked must go through
// unlock() first.
void qrMemoryLock::reset()
{
    handle_ = nullptr;
    pointer_ = nullptr;
    isResource_ = false;
}

void qrMemoryLock::lock()
{
    if (!handle_)
        return;
    pointer_ = isResource_ ? LockResource(handle_) : GlobalLock(handle_);
}

void qrMemoryLock::unlock()
{
    // Only GlobalLock needs a matching unlock. LockResource merely yields an address, so for a
    // resource the pointer is dropped and the data stays readable.
    if (handle_ && !isResource_ && pointer_)
        GlobalUnlock(handle_);
    pointer_ = nullptr;
}

// ---- qrBitmap -------------------------------------------------------------------------------

qrBitmap::qrBitmap(int resourceId)
{
    reset();
    // Resource numbers are 16 bits wide, as MAKEINTRESOURCE expects. The 0 passed to loadResource
    // then stands for the number just stored.
    resourceId_ = resourceId & 0xffff;
    loadResource(0, false);
}

qrBitmap::qrBitmap(int width, int height, int bitsPerPixel)
{
    reset();
    createPixels(width, height, bitsPerPixel);
}

qrBitmap::qrBitmap(const char* path, int width, int height)
{
    reset();
    if (path)
        loadImageFile(path, width, height);
}

qrBitmap::qrBitmap(const qrFileDialog& file, int width, int height)
{
    reset();
    FilePath path(file.path());
    loadImageFile(path.cStr(), width, height);
}

qrBitmap::qrBitmap(const qrBitmap* source, int width, int height)
{
    reset();
    qrBitmap* src = const_cast<qrBitmap*>(source);
    // A null or empty source, or one whose pixels cannot be reached, leaves this bitmap at 0 x 0
    // instead of throwing.
    if (!src || src->width() == 0 || src->height() == 0 || !src->pixelAddress(0, 0))
        return;
    int w = src->width(), h = src->height(), offX = 0, offY = 0;
    if (width >= 1 && height >= 1) {
        w = width;
        h = height;
        // Half the size difference, negative when the crop is the larger: a source 4 wide in a
        // crop 10 wide gives offX = -3, so columns 3 to 6 are filled from source columns 0 to 3.
        offX = static_cast<int>((src->width() - w) * 0.5);
        offY = static_cast<int>((src->height() - h) * 0.5);
    }
    // The requested size has no effect on this path, because width() and height() read the
    // resource header.
    if (src->resourceId_ != 0 && !src->ownsPixels_) {
        // A resource-backed copy shares the read-only resource and copies no pixels.
        resourceId_ = src->resourceId_;
        // Both objects will pass this handle to FreeResource, which on Win32 leaves the mapped
        // resource in place, so destroying one does not take the data from the other.
        resourceData_ = src->resourceData_;
        resourceSize_ = src->resourceSize_;
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    const int bits = src->bitsPerPixel();
    createPixels(w, h, bits);
    const int bpp = (bits + 7) / 8;
    const int srcW = src->width(), srcH = src->height();
    // Only the part of the crop that lies on the source is copied; the rest stays black.
    const int firstCol = std::max(0, -offX), lastCol = std::min(w, srcW - offX);
    for (int i = 0; i < h; ++i) {
        const int row = i + offY;
        if (row < 0 || row >= srcH || lastCol <= firstCol)
            continue;
        // pixelAddress counts y from the top on both sides, so the copy keeps its orientation
        // however the source stores its rows.
        std::memcpy(pixelAddress(firstCol, i), src->pixelAddress(firstCol + offX, row),
                    static_cast<std::size_t>(lastCol - firstCol) * bpp);
    }
}

qrBitmap::~qrBitmap()
{
    freeResource();
    deletePixels();
}

// Clears the fields and releases nothing. The constructors need it first because the members have
// no initial values; on a bitmap in use, freeResource() and deletePixels() must come before it or
// the handles are lost.
void qrBitmap::reset()
{
    height_ = 0;
    width_ = 0;
    resourceData_ = nullptr;
    resourceId_ = 0;
    ownsPixels_ = false;
    dibSection_ = nullptr;
    bits_ = nullptr;
    std::memset(&header_, 0, sizeof header_);
    resourceSize_ = 0;
}

// resourceId_ is kept, so a later loadResource(0, ...) can fetch the same picture again.
void qrBitmap::freeResource()
{
    if (resourceData_)
        FreeResource(resourceData_);
    resourceData_ = nullptr;
    resourceSize_ = 0;
}

// DeleteObject also frees the memory behind bits_, so both are cleared together. ownsPixels_ stays
// true, and pixelAddress then answers null through its base test.
void qrBitmap::deletePixels()
{
    if (dibSection_)
        DeleteObject(dibSection_);
    dibSection_ = nullptr;
    bits_ = nullptr;
}

// An id of 0 reloads the number already stored. When the resource is not found, resourceData_
// stays null and no error is raised; callers find out through hasPixels().
void qrBitmap::loadResource(int id, bool makeCopy)
{
    freeResource();
    if (id != 0)
        resourceId_ = id & 0xffff;
    if (resourceId_ == 0)
        return;
    HMODULE module = GetOwnModuleHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(resourceId_), RT_BITMAP);
    if (found) {
        resourceData_ = LoadResource(module, found);
        resourceSize_ = SizeofResource(module, found);
    }
    if (!makeCopy || !resourceData_)
        return;
    int w = 0, h = 0, bits = 0;
    bool core = false;
    if (!resourceInfo(&w, &h, &bits, &core))
        return;
    // Palettised pictures become 24-bit copies of their colours.
    const int ownBits = bits <= 8 ? 24 : bits;
    createPixels(w, h, ownBits);
    qrDC dc(*this);
    drawAt(dc, 0, 0);
    if (bits > 8) {
        for (int y = 0; y < h; ++y) {
            // Padding makes the step between resource rows Stride(w, bits), while only the pixel
            // bytes are copied. The rows are taken as stored bottom-up: with h = 10, own row 0
            // comes from stored row 9.
            std::memcpy(pixelAddress(0, y), resourceBits() + static_cast<std::size_t>(h - 1 - y) * Stride(w, bits),
                        static_cast<std::size_t>(w) * (bits / 8));
        }
    }
    // The resource may go only after its rows have been read. Clearing the id as well makes the
    // copy constructor duplicate the pixels later instead of sharing a resource.
    freeResource();
    resourceId_ = 0;
}

// Tests only that the 12 bytes of the smallest header are present; whether the table and rows fit
// is checked in resourceInfo.
const std::uint8_t* qrBitmap::resourceHeader(std::size_t* size)
{
    if (!resourceData_ || resourceSize_ < 12)
        return nullptr;
    qrMemoryLock lock(resourceData_, true);
    const auto* data = static_cast<const std::uint8_t*>(lock.data());
    if (!data)
        return nullptr;
    if (size)
        *size = resourceSize_;
    // The pointer outlives the lock because unlocking a resource does nothing; it holds as long as
    // the module stays loaded.
    return data;
}

// The outputs count only when the answer is true: core can already be written when a later check
// fails.
bool qrBitmap::resourceInfo(int* width, int* height, int* bits, bool* core)
{
    std::size_t size = 0;
    const std::uint8_t* data = resourceHeader(&size);
    if (!data)
        return false;
    DWORD headerSize;
    std::memcpy(&headerSize, data, 4);
    long w, h, colors = 0;
    int b;
    if (headerSize == 12) {
        BITMAPCOREHEADER ch;
        std::memcpy(&ch, data, sizeof ch);
        w = ch.bcWidth;
        h = ch.bcHeight;
        b = ch.bcBitCount;
        *core = true;
        // The 12-byte core header is followed by 3-byte colour entries, so 8 bits mean 256 * 3 =
        // 768 bytes.
        colors = b <= 8 ? (1L << b) * 3 : 0;
    } else if (headerSize == 40 && size >= 40) {
        BITMAPINFOHEADER ih;
        std::memcpy(&ih, data, sizeof ih);
        w = ih.biWidth;
        // A negative height marks rows stored top-down; the size reported is its absolute value.
        h = ih.biHeight < 0 ? -static_cast<long>(ih.biHeight) : ih.biHeight;
        b = ih.biBitCount;
        *core = false;
        if (ih.biCompression != BI_RGB)
            return false;
        // A biClrUsed of 0 means a full table, for example 16 entries of 4 bytes at 4 bits.
        if (b <= 8)
            colors = (ih.biClrUsed && ih.biClrUsed <= 256u ? static_cast<long>(ih.biClrUsed) : (1L << b)) * 4;
        if (b <= 8 && ih.biClrUsed > 256u)
            return false;
    } else {
        return false;
    }
    // The upper limit also keeps width * bits inside an int in Stride: 32767 * 32 is 1048544.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767)
        return false;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return false;
    // A 5 x 10 picture at 24 bits behind a 40-byte header needs 40 + 0 + 16 * 10 = 200 bytes.
    const unsigned long long need = headerSize + static_cast<unsigned long long>(colors) +
                                    static_cast<unsigned long long>(Stride(static_cast<int>(w), b)) *
                                        static_cast<unsigned long long>(h);
    if (need > size)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *bits = b;
    return true;
}

void qrBitmap::currentSize(int* width, int* height)
{
    if (resourceData_ && !ownsPixels_) {
        int w = 0, h = 0, b = 0;
        bool core = false;
        const bool read = resourceInfo(&w, &h, &b, &core);
        *width = read ? w : 0;
        *height = read ? h : 0;
        return;
    }
    *width = width_;
    *height = height_;
}

int qrBitmap::width()
{
    int w = 0, h = 0;
    currentSize(&w, &h);
    return w;
}

int qrBitmap::height()
{
    int w = 0, h = 0;
    currentSize(&w, &h);
    return h;
}

bool qrBitmap::hasPixels()
{
    return (ownsPixels_ && bits_) || resourceBits() != nullptr;
}

int qrBitmap::bitsPerPixel()
{
    if (ownsPixels_)
        return header_.biBitCount;
    int w = 0, h = 0, b = 0;
    bool core = false;
    return resourceInfo(&w, &h, &b, &core) ? b : 0;
}

const BITMAPINFOHEADER* qrBitmap::header()
{
    if (ownsPixels_)
        return &header_;
    int w = 0, h = 0, b = 0;
    bool core = false;
    // A core header has a different layout and cannot be passed off as a BITMAPINFOHEADER, so it
    // also gives null.
    if (!resourceInfo(&w, &h, &b, &core) || core)
        return nullptr;
    return reinterpret_cast<const BITMAPINFOHEADER*>(resourceHeader(nullptr));
}

// Looks at the resource alone, so a bitmap with no resource loaded answers 0 whatever its own
// depth.
int qrBitmap::colorCount()
{
    std::size_t size = 0;
    const std::uint8_t* data = resourceHeader(&size);
    if (!data)
        return 0;
    DWORD headerSize;
    std::memcpy(&headerSize, data, 4);
    int bits;
    DWORD used = 0;
    if (headerSize == 40 && size >= 40) {
        BITMAPINFOHEADER ih;
        std::memcpy(&ih, data, sizeof ih);
        bits = ih.biBitCount;
        used = ih.biClrUsed;
        // A count given in the header wins over the one implied by the depth; above 256 it is
        // treated as no table.
        if (used != 0)
            return used <= 256u ? static_cast<int>(used) : 0;
    } else if (headerSize == 12) {
        BITMAPCOREHEADER ch;
        std::memcpy(&ch, data, sizeof ch);
        bits = ch.bcBitCount;
    } else {
        return 0;
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int qrBitmap::colorTableSize()
{
    std::size_t size = 0;
    const std::uint8_t* data = resourceHeader(&size);
    if (!data)
        return 0;
    DWORD headerSize;
    std::memcpy(&headerSize, data, 4);
    return colorCount() * (headerSize == 12 ? 3 : 4);
}

const std::uint8_t* qrBitmap::resourceBits()
{
    int w = 0, h = 0, b = 0;
    bool core = false;
    if (!resourceInfo(&w, &h, &b, &core))
        return nullptr;
    const std::uint8_t* data = resourceHeader(nullptr);
    DWORD headerSize;
    std::memcpy(&headerSize, data, 4);
    // Pixels follow the header and the colour table: a 40-byte header at 8 bits with biClrUsed 0
    // puts them at 40 + 256 * 4 = 1064.
    return data + headerSize + colorTableSize();
}

int qrBitmap::stride()
{
    if (ownsPixels_)
        return Stride(header_.biWidth, header_.biBitCount);
    int w = 0, h = 0, b = 0;
    bool core = false;
    return resourceInfo(&w, &h, &b, &core) ? Stride(w, b) : 0;
}

// x and y are not range-checked, so callers must stay inside width() and height(). For a resource
// the address leads into read-only data and is for reading only.
std::uint8_t* qrBitmap::pixelAddress(int x, int y)
{
    std::uint8_t* base;
    int w, h, bits;
    bool topDown;
    if (ownsPixels_) {
        base = bits_;
        w = header_.biWidth;
        h = header_.biHeight < 0 ? -header_.biHeight : header_.biHeight;
        bits = header_.biBitCount;
        topDown = header_.biHeight < 0;
    } else {
        bool core = false;
        if (!resourceInfo(&w, &h, &bits, &core))
            return nullptr;
        base = const_cast<std::uint8_t*>(resourceBits());
        const BITMAPINFOHEADER* ih = core ? nullptr
                                          : reinterpret_cast<const BITMAPINFOHEADER*>(resourceHeader(nullptr));
        topDown = ih && ih->biHeight < 0;
    }
    if (!base)
        return nullptr;
    const int bytes = bits / 8;
    // Bottom-up rows are counted from the end: in a 5 x 10 picture at 24 bits, pixel (2, 0) lies
    // at 9 * 16 + 2 * 3 = 150 bytes from the base.
    const long row = topDown ? y : (h - y - 1);
    return base + row * static_cast<long>(Stride(w, bits)) + static_cast<long>(x) * bytes;
}

void qrBitmap::createPixels(int width, int height, int bitsPerPixel)
{
    // A bitmap that already owns pixels gives up its earlier DIB section first.
    deletePixels();
    ownsPixels_ = true;
    std::memset(&header_, 0, sizeof header_);
    header_.biSize = 40;
    header_.biWidth = width;
    // The negative height asks for a top-down section, so row 0 comes first in memory and
    // pixelAddress uses y unchanged.
    header_.biHeight = -height;
    header_.biPlanes = 1;
    header_.biBitCount = static_cast<WORD>(bitsPerPixel);
    header_.biCompression = BI_RGB;
    header_.biSizeImage = static_cast<DWORD>(width * height * (bitsPerPixel / 8));
    HDC screen = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    void* bits = nullptr;
    dibSection_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The screen DC is given back before the failure test, so the throw below does not leak it.
    ReleaseDC(nullptr, screen);
    if (!dibSection_)
        throw kBitmapNotMade;
    bits_ = static_cast<std::uint8_t*>(bits);
    height_ = height;
    width_ = width;
}

// Any resource is dropped first, even when path is null. The result is owned 24-bit pixels of
// exactly width x height.
void qrBitmap::loadImageFile(const char* path, int width, int height)
{
    freeResource();
    if (!path)
        return;
    std::unique_ptr<ImageSource> source(new ImageSource(path, nullptr, 0.0, false));
    std::unique_ptr<RasterImage> image(new RasterImage(width, height, 3, 8, path, 0, false));
    // Made before the sampler is asked, so that a path without an image still leaves a valid
    // picture of the requested size.
    createPixels(width, height, 24);
    AreaSampler* sampler = source->getSampler();
    // The sampler keeps the image it hands out.
    RasterImage* picture = sampler ? sampler->getImage(ColorRGBA(0, 0, 0, 1), true) : nullptr;
    if (!picture)
        return;  // no image for the path: the bitmap stays black
    picture->resampleInto(image.get());
    // The loop below writes image row i to bitmap row i from the top, so this flip decides which
    // way up the picture ends.
    image->flipVertical();
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            unsigned char rgb[3] = {0, 0, 0};
            image->getPixelRGB(j, i, rgb);
            std::uint8_t* p = pixelAddress(j, i);
            // A 24-bit DIB stores blue, green, red: the colour (255, 128, 0) is written as 0, 128,
            // 255.
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
        }
    }
}

// Answers true even when there is nothing to draw, so the result does not tell whether pixels
// reached the DC.
bool qrBitmap::drawAt(qrDC& dc, int x, int y)
{
    HDC hdc = dc.getHDC();
    if (ownsPixels_ && bits_) {
        BITMAPINFO info{};
        info.bmiHeader = header_;
        SetDIBitsToDevice(hdc, x, y, static_cast<DWORD>(header_.biWidth), static_cast<DWORD>(height_), 0, 0, 0,
                          static_cast<UINT>(height_), bits_, &info, DIB_RGB_COLORS);
        return true;
    }
    const std::uint8_t* rbits = resourceBits();
    if (!rbits)
        return true;
    qrRect client;
    dc.getClientRect(client);
    // With no usable client area the picture's own size is the area to fill.
    if (client.width() == 0 || client.height() == 0)
        client.set(0, 0, width(), height());
    // A resource is painted from the client area's corner and the offset moves the source instead:
    // x = -10 starts at source column 10.
    SetDIBitsToDevice(hdc, 0, 0, static_cast<DWORD>(client.width()), static_cast<DWORD>(client.height()), -x, -y,
                      0, static_cast<UINT>(height()), rbits,
                      reinterpret_cast<const BITMAPINFO*>(resourceHeader(nullptr)), DIB_RGB_COLORS);
    return true;
}

// Nothing is scaled: the source rectangle sets the size, and only the left and top of the
// destination are used.
bool qrBitmap::drawRect(qrDC& dc, const qrRect& source, const qrRect& destination)
{
    HDC hdc = dc.getHDC();
    const int sw = source.width(), sh = source.height();
    if (ownsPixels_ && bits_) {
        BITMAPINFO info{};
        info.bmiHeader = header_;
        // Negative sizes are clamped because the cast to DWORD would turn -1 into 4294967295.
        SetDIBitsToDevice(hdc, destination.left(), destination.top(), static_cast<DWORD>(std::max(0, sw)),
                          static_cast<DWORD>(std::max(0, sh)), source.left(), source.top(), 0,
                          static_cast<UINT>(height_), bits_, &info, DIB_RGB_COLORS);
        return true;
    }
    const std::uint8_t* rbits = resourceBits();
    if (!rbits)
        return true;
    SetDIBitsToDevice(hdc, destination.left(), destination.top(), static_cast<DWORD>(std::max(0, sw)),
                      static_cast<DWORD>(std::max(0, sh)), source.left(), source.top(), 0,
                      static_cast<UINT>(height()), rbits,
                      reinterpret_cast<const BITMAPINFO*>(resourceHeader(nullptr)), DIB_RGB_COLORS);
    return true;
}

void qrBitmap::flipVertical()
{
    const int bytes = (bitsPerPixel() + 7) / 8;
    const int h = height(), w = width();
    // Resource data cannot be written, so only owned pixels are flipped.
    if (h <= 0 || !ownsPixels_ || !bits_)
        return;
    std::vector<std::uint8_t> row;
    try {
        row.resize(static_cast<std::size_t>(bytes) * w);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    // Rows are swapped from both ends until the indexes meet: with h = 4, 0 and 3, then 1 and 2,
    // and j = 2 stops the loop.
    for (int j = 0; j <= h - 1 - j; ++j) {
        std::uint8_t* a = pixelAddress(0, j);
        std::uint8_t* b = pixelAddress(0, h - 1 - j);
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
}

// Pixel bytes without the row padding: 5 pixels at 24 bits give 15, where stride() gives 16.
int qrBitmap::rowBytes()
{
    return ((bitsPerPixel() + 7) / 8) * width();
}

void qrBitmap::copyFieldRows(qrBitmap* source, bool evenField)
{
    if (!source || !ownsPixels_)
        return;
    const int h = std::min(height(), source->height());
    // Bytes are copied as they are with no change of depth, so both bitmaps should have the same
    // format; the smaller row limits the copy.
    const std::size_t bytes = static_cast<std::size_t>(std::min(rowBytes(), source->rowBytes()));
    for (int i = 0; i < h; ++i) {
        // Parity counts from this bitmap's bottom row, which is even. With a height of 480, top
        // row 0 has 479 % 2 = 1 and belongs to the odd field.
        const int parity = (height() - 1 - i) % 2;
        if ((parity == 0 && evenField) || (parity == 1 && !evenField)) {
            std::uint8_t* to = pixelAddress(0, i);
            const std::uint8_t* from = source->pixelAddress(0, i);
            if (to && from)
                std::memcpy(to, from, bytes);
        }
    }
}

// ---- The image code's access --------------------------------------------------------------

namespace {

// The caller owns the result and gives it back through AccessDestroy; a resource that is absent or
// unreadable gives null.
qrBitmap* AccessLoadSkin(int resource)
{
    qrBitmap* b = new qrBitmap(resource);
    if (!b->hasPixels()) {
        delete b;
        return nullptr;
    }
    return b;
}

qrBitmap* AccessMakeBlank(int width, int height, int bits)
{
    try {
        // Only an int thrown while the DIB section is made becomes null; other exceptions, such as
        // std::bad_alloc, pass through.
        return new qrBitmap(width, height, bits);
    } catch (int) {
        return nullptr;
    }
}

void AccessDestroy(qrBitmap* b)
{
    delete b;
}
bool AccessHasPixels(const qrBitmap* b)
{
    return b && const_cast<qrBitmap*>(b)->hasPixels();
}
int AccessWidth(const qrBitmap* b)
{
    return b ? const_cast<qrBitmap*>(b)->width() : 0;
}
int AccessHeight(const qrBitmap* b)
{
    return b ? const_cast<qrBitmap*>(b)->height() : 0;
}
int AccessBits(const qrBitmap* b)
{
    return b ? const_cast<qrBitmap*>(b)->bitsPerPixel() : 0;
}
unsigned char* AccessPixel(qrBitmap* b, int x, int y)
{
    return b ? b->pixelAddress(x, y) : nullptr;
}
void AccessLock(qrBitmap* b)
{
    if (b)
        b->lockPixels();
}
void AccessUnlock(qrBitmap* b)
{
    if (b)
        b->unlockPixels();
}

// The constructor of this static object installs the hooks while the module initialises, before
// main. Static objects in other source files have no fixed order against it.
struct InstallAtStart {
    InstallAtStart() { qrBitmap::installImageAccess(); }
} installAtStart;

}  // namespace

void qrBitmap::installImageAccess()
{
    // Static because only its address is handed over, so the table must outlive the call. The
    // entries are positional and must keep the field order of BitmapAccess.
    static const BitmapAccess access = {AccessLoadSkin, AccessMakeBlank, AccessDestroy, AccessHasPixels,
                                        AccessWidth,    AccessHeight,    AccessBits,    AccessPixel,
                                        AccessLock,     AccessUnlock};
    SetBitmapAccess(&access);
}
