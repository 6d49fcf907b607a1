// RasterImage::readJPEG and RasterImage::writeJPEG over libjpeg.
//
// The functions that call setjmp hold only plain data in their frames: the
// library's error exit leaves by longjmp, and no C++ exception crosses the
// library's frames.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <jerror.h>

#include "core/WholeFile.h"
#include "core/errors.h"
#include "images/ImageLimits.h"
#include "images/JpegManagers.h"
#include "images/RasterImage.h"

namespace {

// Memory the library may use while decoding one file.
constexpr long kJpegMemoryLimit = 1L << 30;
// The most scans a progressive file may have.
constexpr int kJpegMaxScans = 500;

struct ScanLimitMonitor {
    jpeg_progress_mgr pub;
};

extern "C" void checkScanCount(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kJpegMaxScans)
            ERREXIT1(cinfo, JERR_NOTIMPL, 0);
    }
}

// Allocates the image's pixels without letting an exception out; false on failure.
bool allocateQuietly(RasterImage* image, int width, int height)
{
    try {
        image->allocate(width, height, PIXEL_RGB8, nullptr, 0);
    } catch (...) {
        return false;
    }
    return true;
}

// Result of decodeJpeg beyond 0 and -1: the pixels could not be allocated.
constexpr int kDecodeNoMemory = -2;

int decodeJpeg(RasterImage* image, const unsigned char* data, std::size_t size)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    ScanLimitMonitor monitor;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpegInstallErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    jpeg_create_decompress(&cinfo);
    monitor.pub.progress_monitor = checkScanCount;
    monitor.pub.pass_counter = 0;
    monitor.pub.pass_limit = 0;
    monitor.pub.completed_passes = 0;
    monitor.pub.total_passes = 0;
    cinfo.progress = &monitor.pub;
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    setJpegSource(&cinfo, nullptr, data, size);
    jpeg_read_header(&cinfo, TRUE);
    err.afterHeader = true;

    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK ||
        !ImageBlockAllowed(cinfo.image_width, cinfo.image_height, 3) ||
        !CompressedSizePlausible(cinfo.image_width, cinfo.image_height, static_cast<std::int64_t>(size))) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    cinfo.out_color_space = JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    const int width = static_cast<int>(cinfo.image_width);
    const int height = static_cast<int>(cinfo.image_height);
    // The library claims its own buffers first (within its memory limit), so
    // a file it cannot decode fails before the pixels are allocated.
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || static_cast<int>(cinfo.output_width) != width) {
        jpeg_destroy_decompress(&cinfo);
        return -1;
    }
    if (!allocateQuietly(image, width, height)) {
        jpeg_destroy_decompress(&cinfo);
        return kDecodeNoMemory;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    PixelBuffer* pixels = image->pixelBuffer();
    // A file of one scan is decoded as its rows are read: once its data runs
    // out the rest is fill, and the rows not reached stay black.  A file of
    // several scans has been read whole by jpeg_start_decompress, which stops
    // at the first scan that is missing.
    const bool rowsFollowData = !jpeg_has_multiple_scans(&cinfo);
    bool complete = true;
    while (cinfo.output_scanline < cinfo.output_height) {
        int n = static_cast<int>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            break;
        pixels->setRow(height - 1 - n, row[0]);
        if (rowsFollowData && jpegSourceExhausted(&cinfo)) {
            complete = false;
            break;
        }
    }
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // A file whose data ends early or is corrupt is not taken: what the library made of it is
    // partly fill.
    if (!complete || err.damage > 0) {
        image->releasePixels();
        return -1;
    }
    return 0;
}

int encodeJpeg(RasterImage* image, int quality, std::vector<unsigned char>* block)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpegInstallErrorManager(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return -1;
    }
    jpeg_create_compress(&cinfo);
    setJpegDestination(&cinfo, nullptr, block, nullptr);
    const int width = image->getWidth();
    const int height = image->getHeight();
    const int kind = image->getKind();
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    const int bpp = PixelKindBytes(kind);
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * 4), 2);
    JSAMPROW source = rows[0];
    JSAMPROW line = rows[1];
    PixelBuffer* pixels = image->pixelBuffer();
    for (int s = 0; s < height; ++s) {
        if (pixels->getRow(height - 1 - s, source) != 0)
            std::memset(source, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp));
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* p = source + x * bpp;
            JSAMPLE* q = line + x * 3;
            if (kind == PIXEL_RGBA8) {
                double a = p[3] * 0.00392156862745098;
                q[0] = static_cast<JSAMPLE>(static_cast<int>(p[2] * a));
                q[1] = static_cast<JSAMPLE>(static_cast<int>(p[1] * a));
                q[2] = static_cast<JSAMPLE>(static_cast<int>(p[0] * a));
            } else {
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
            }
        }
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

bool readWholeFile(const char* path, std::vector<unsigned char>* data)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxImageBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            data->resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            std::fclose(f);
            ThrowOutOfMemory();
        }
        ok = size == 0 || std::fread(data->data(), 1, data->size(), f) == data->size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

int RasterImage::readJPEG(const char* path)
{
    releasePixels();
    std::vector<unsigned char> data;
    if (!readWholeFile(path, &data))
        return -1;
    int result = decodeJpeg(this, data.data(), data.size());
    if (result == kDecodeNoMemory)
        ThrowOutOfMemory();
    return result;
}

int RasterImage::writeJPEG(const char* path, int quality, std::string* error)
{
    // Kind and size are checked before the file is touched.
    if (!pixels_ || (kind_ != PIXEL_RGB8 && kind_ != PIXEL_RGBA8))
        return refuseWrite(path, "the image has no pixels of a kind the file holds (8-bit RGB or RGBA)", error);
    std::vector<unsigned char> block;
    if (encodeJpeg(this, quality, &block) != 0)
        return refuseWrite(path, "the JPEG library could not compress the image", error);
    return WriteFileWhole(path, block.data(), block.size(), error) == WholeFileResult::Failed ? -1 : 0;
}
