/*
 * Sums the four bytes of a pixel over several passes and writes the averages into a block of
 * memory that the caller owns. A frame runs as begin, one accumulate or accumulateFrom per pass,
 * then finish. The pass count ties these together: at 0 the next pass starts the sums afresh, and
 * finish divides by it. The virtual rowPointer decides where accumulate takes its bytes, from the
 * destination block itself or from the OpenGL read buffer. The classes differ mainly in how finish
 * treats pixels that some passes left uncovered.
 */
#include "render/AccumulationBuffer.h"

#include <new>

#include "core/errors.h"
#include "platform/gl/wgl.h"
#include "toolkit/qrBitmap.h"

namespace {

// Fills v with n zeros. Running out of memory and a size beyond the vector's maximum both end in
// ThrowOutOfMemory, so callers meet one kind of failure.
template <typename T>
void allocate(std::vector<T>& v, std::size_t n)
{
    try {
        v.assign(n, 0);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    } catch (const std::length_error&) {
        ThrowOutOfMemory();
    }
}

// Negative sizes count as 0. The sides are widened before the product: 50000 x 50000 gives
// 2,500,000,000, which an int cannot hold.
std::size_t pixelCount(int w, int h)
{
    return static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0);
}

}  // namespace

AccumulationBuffer::AccumulationBuffer(int width, int rowStride, int height, void* pixels)
{
    shape(width, rowStride, height, pixels);
}

void AccumulationBuffer::shape(int width, int rowStride, int height, void* pixels)
{
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_ = static_cast<std::uint8_t*>(pixels);
    rowStride_ = rowStride;
    passCount_ = 0;
    allocate(sums_, pixelCount(width_, height_) * 4);
}

AccumulationBuffer::~AccumulationBuffer()
{
}

std::uint8_t* AccumulationBuffer::rowPointer(int y)
{
    return pixels_ + static_cast<std::ptrdiff_t>(y) * rowStride_;
}

void AccumulationBuffer::begin()
{
    passCount_ = 0;
}

// Leaves passCount_ alone, so that the rows of one pass see the same count; accumulate raises it
// after the last row.
void AccumulationBuffer::addRow(int y, const std::uint8_t* row)
{
    std::int32_t* s = sumRow(y);
    if (passCount_ == 0) {
        for (int i = 0; i < width_ * 4; ++i)
            s[i] = row[i];
    } else {
        for (int i = 0; i < width_ * 4; ++i)
            s[i] += row[i];
    }
}

void AccumulationBuffer::accumulate()
{
    for (int y = 0; y < height_; ++y)
        addRow(y, rowPointer(y));
    ++passCount_;
}

std::uint8_t* AccumulationBuffer::destinationRow(int y, bool reverseRows)
{
    int row = reverseRows ? height_ - 1 - y : y;
    return pixels_ + static_cast<std::ptrdiff_t>(row) * rowStride_;
}

// Weights the colours by coverage, with channel 3 as alpha. With 4 passes, two of colour 200 and
// alpha 255 and two empty, the sums are 400 and 510 and the factor is 1020 / 510 = 2. The colour
// becomes 800 / 4 = 200 instead of a darkened 100, and alpha becomes 510 / 4 = 127.
void AccumulationBuffer::finish(bool reverseRows)
{
    if (passCount_ < 1)
        return;
    for (int y = 0; y < height_; ++y) {
        std::int32_t* s = sumRow(y);
        for (int x = 0; x < width_; ++x, s += 4) {
            // Without alpha there is nothing to divide by, and the plain colour sums stand. The
            // scaling changes the sums themselves, so sum() returns scaled colours afterwards.
            if (s[3] > 0) {
                float factor = static_cast<float>(passCount_ * 255) / static_cast<float>(s[3]);
                for (int k = 0; k < 3; ++k)
                    s[k] = static_cast<std::int32_t>(s[k] * factor);
            }
        }
    }
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* s = sumRow(y);
        std::uint8_t* d = destinationRow(y, reverseRows);
        for (int i = 0; i < width_ * 4; ++i) {
            // The upper limit matters when a colour exceeds its alpha: one pass of colour 200 and
            // alpha 85 has factor 3 and gives 600.
            std::int32_t v = s[i] / passCount_;
            d[i] = static_cast<std::uint8_t>(v > 255 ? 255 : (v < 0 ? 0 : v));
        }
    }
}

std::int32_t AccumulationBuffer::sum(int x, int y, int channel) const
{
    return sums_[(static_cast<std::size_t>(y) * width_ + x) * 4 + channel];
}

// ---- OpenGL -----------------------------------------------------------------------------------

GLAccumulationBuffer::GLAccumulationBuffer(int width, int rowStride, int height, void* pixels)
    : AccumulationBuffer(width, rowStride, height, pixels)
{
    allocate(depthRow_, static_cast<std::size_t>(width_));
    allocate(colourRow_, static_cast<std::size_t>(width_) * 4);
}

// Returns one shared row, in blue, green, red, alpha order, which the next call overwrites. Row 0
// is the bottom row in OpenGL, so finish(true) turns the picture over.
std::uint8_t* GLAccumulationBuffer::rowPointer(int y)
{
    if (width_ < 1)
        return colourRow_.data();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, y, width_, 1, GL_RGBA, GL_UNSIGNED_BYTE, colourRow_.data());
    std::uint8_t* p = colourRow_.data();
    for (int x = 0; x < width_; ++x, p += 4) {
        std::uint8_t r = p[0];
        p[0] = p[2];
        p[2] = r;
    }
    // Alpha comes from the depth here: 255 where something was drawn nearer than the cleared
    // depth, else 0. Averaging such passes gives partly covered edges their values in between.
    if (depthCoverage_) {
        glReadPixels(0, y, width_, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depthRow_.data());
        p = colourRow_.data();
        for (int x = 0; x < width_; ++x)
            p[x * 4 + 3] = depthRow_[x] < clearDepth_ ? 255 : 0;
    }
    return colourRow_.data();
}

void GLAccumulationBuffer::begin()
{
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (alphaBits >= 8) {
        depthCoverage_ = 0;
    } else {
        glDepthRange(0.0, 1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        GLuint depth = 0;
        glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &depth);
        clearDepth_ = depth;
        // Geometry on the far plane now lands at 0.95, below the usual clear depth of 1. With the
        // full range it would equal the cleared depth and count as uncovered.
        glDepthRange(0.0, 0.95);
        depthCoverage_ = 1;
    }
    passCount_ = 0;
}

void GLAccumulationBuffer::finish(bool reverseRows)
{
    AccumulationBuffer::finish(reverseRows);
    if (depthCoverage_)
        glDepthRange(0.0, 1.0);
}

// ---- Bitmaps ----------------------------------------------------------------------------------

BitmapAccumulationBuffer::BitmapAccumulationBuffer(int width, int rowStride, int height, void* pixels)
    : AccumulationBuffer(width, rowStride, height, pixels)
{
    allocate(coverCounts_, pixelCount(width_, height_));
}

// Adds the area that bitmap and buffer share. A missing bitmap does not count as a pass, so it
// does not thin the average.
void BitmapAccumulationBuffer::accumulateFrom(qrBitmap* source)
{
    if (!source || !source->hasPixels())
        return;
    source->lockPixels();
    int w = width_ < source->width() ? width_ : source->width();
    int h = height_ < source->height() ? height_ : source->height();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = source->pixelAddress(0, y);
        std::int32_t* s = sumRow(y);
        std::uint32_t* counts = &coverCounts_[static_cast<std::size_t>(y) * width_];
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < 4; ++k)
                s[x * 4 + k] = passCount_ == 0 ? row[x * 4 + k] : s[x * 4 + k] + row[x * 4 + k];
            counts[x] = passCount_ == 0 ? 1 : counts[x] + 1;
        }
    }
    source->unlockPixels();
    ++passCount_;
}

// A plain average of the four channels, not weighted by alpha: a sum of 100 over 4 passes gives
// 25.
void BitmapAccumulationBuffer::finish(bool reverseRows)
{
    if (passCount_ < 1)
        return;
    float scale = 1.0f / static_cast<float>(passCount_);
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* s = sumRow(y);
        std::uint8_t* d = destinationRow(y, reverseRows);
        for (int i = 0; i < width_ * 4; ++i) {
            std::int32_t v = static_cast<std::int32_t>(s[i] * scale);
            d[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
}

// ---- Motion blur ------------------------------------------------------------------------------

MotionBlurAccumulationBuffer::MotionBlurAccumulationBuffer(int width, int rowStride, int height, void* pixels)
    : AccumulationBuffer(width, rowStride, height, pixels)
{
    allocate(coverCounts_, pixelCount(width_, height_));
}

double MotionBlurAccumulationBuffer::Memory(int width, int height)
{
    return static_cast<double>(pixelCount(width, height)) * (4 * sizeof(std::int32_t) + sizeof(std::uint32_t));
}

void MotionBlurAccumulationBuffer::reshape(int width, int rowStride, int height, void* pixels)
{
    shape(width, rowStride, height, pixels);
    allocate(coverCounts_, pixelCount(width_, height_));
}

void MotionBlurAccumulationBuffer::accumulateFrom(const void* source)
{
    if (!source)
        return;
    const std::uint8_t* base = static_cast<const std::uint8_t*>(source);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * rowStride_;
        std::int32_t* s = sumRow(y);
        std::uint32_t* counts = &coverCounts_[static_cast<std::size_t>(y) * width_];
        if (passCount_ == 0) {
            // The first pass starts every sum and count afresh.
            for (int i = 0; i < width_ * 4; ++i)
                s[i] = 0;
            for (int x = 0; x < width_; ++x)
                counts[x] = 0;
        }
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t* p = row + x * 4;
            // An uncovered pixel adds neither colour nor count. Since it is skipped, the first
            // pass has to zero the sums beforehand, where addRow can simply assign.
            if (p[0] == 0)
                continue;
            counts[x] += 1;
            for (int k = 0; k < 4; ++k)
                s[x * 4 + k] += p[k];
        }
    }
    ++passCount_;
}

// Averages alpha over the passes, but the colours over those passes that covered the pixel. With 4
// passes, two of them at alpha 255 and colour 200, alpha is 510 / 4 = 127 and the colour 400 / 2 =
// 200, so a moving edge turns transparent without darkening.
void MotionBlurAccumulationBuffer::finish(bool reverseRows)
{
    if (passCount_ < 1)
        return;
    for (int y = 0; y < height_; ++y) {
        const std::int32_t* s = sumRow(y);
        const std::uint32_t* counts = &coverCounts_[static_cast<std::size_t>(y) * width_];
        std::uint8_t* d = destinationRow(y, reverseRows);
        for (int x = 0; x < width_; ++x) {
            const std::int32_t* p = s + x * 4;
            std::uint8_t* q = d + x * 4;
            q[0] = static_cast<std::uint8_t>(p[0] / passCount_);
            for (int k = 1; k < 4; ++k) {
                std::int32_t v = counts[x] > 0 ? p[k] / static_cast<std::int32_t>(counts[x]) : p[k] / passCount_;
                q[k] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
            }
        }
    }
}
