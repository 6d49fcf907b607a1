/*
 * Lends a frame's large buffers out and takes them back, so that the next frame can reuse their
 * memory. Taking the image or the motion-blur sums moves them out of their member, which stays
 * empty until a buffer is given back. The shadow slots and the fragment pool are used in place
 * instead. A buffer that is out on loan is not touched by release().
 */
#include "render/RenderBuffers.h"

#include <cstring>
#include <new>

#include "images/RasterImage.h"
#include "render/AccumulationBuffer.h"
#include "render/ShadowMap.h"

RenderBuffers::RenderBuffers() = default;

RenderBuffers::~RenderBuffers() = default;

// Grows the table on demand: with two slots, light 4 makes five, the new ones empty. Growing may
// move the slots, so a reference from an earlier call must not be used after asking for a higher
// light.
RenderBuffers::ShadowSlot& RenderBuffers::shadowSlot(int light)
{
    if (light >= static_cast<int>(shadows_.size()))
        shadows_.resize(static_cast<size_t>(light) + 1);
    return shadows_[static_cast<size_t>(light)];
}

RasterImage* RenderBuffers::takeImage(int width, int height, int bitsPerChannel, bool auxiliary)
{
    std::unique_ptr<RasterImage> kept = std::move(image_);
    const PixelBuffer* pixels = kept ? kept->pixelBuffer() : nullptr;
    // Reuse needs an exact match of layout and an image with its own unpaged pixels and no source
    // path, since the memory is cleared and handed out as new.
    if (pixels && !pixels->isPaged() && pixels->ownsData() && bitsPerChannel == 8 &&
        kept->getKind() == PIXEL_RGBA8 && kept->getWidth() == width && kept->getHeight() == height &&
        (kept->auxPlane() != nullptr) == auxiliary && kept->sourcePath()[0] == 0) {
        const size_t count = static_cast<size_t>(width) * height;
        std::memset(kept->getPixelData(), 0, count * static_cast<size_t>(pixels->bytesPerPixel()));
        if (auxiliary)
            std::memset(kept->auxPlane(), 0, count * sizeof(double));
        return kept.release();
    }
    // The unsuitable image is freed before the new one is made, so both are not in memory
    // together.
    kept.reset();
    ++imagesMade_;
    return new RasterImage(width, height, 4, bitsPerChannel, nullptr, 0, auxiliary);
}

void RenderBuffers::keepImage(RasterImage* image)
{
    // A view with no image in hand (its last one already given back at the
    // end of the frame before) keeps the one it gave.
    if (image)
        image_.reset(image);
}

std::unique_ptr<MotionBlurAccumulationBuffer> RenderBuffers::takeMotionBlur(int width, int rowStride, int height,
                                                                            void* pixels)
{
    std::unique_ptr<MotionBlurAccumulationBuffer> buffer = std::move(motionBlur_);
    try {
        if (buffer)
            buffer->reshape(width, rowStride, height, pixels);
        else
            buffer.reset(new MotionBlurAccumulationBuffer(width, rowStride, height, pixels));
    } catch (const std::bad_alloc&) {
        // The half-reshaped buffer is dropped first, then everything else kept, which gives the
        // caller the most memory back before the exception goes on.
        buffer.reset();
        release();
        throw;
    }
    return buffer;
}

void RenderBuffers::keepMotionBlur(std::unique_ptr<MotionBlurAccumulationBuffer> buffer)
{
    motionBlur_ = std::move(buffer);
}

void RenderBuffers::release()
{
    shadows_.clear();
    shadows_.shrink_to_fit();
    image_.reset();
    fragmentPool_.release();
    motionBlur_.reset();
}
