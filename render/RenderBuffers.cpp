#include "render/RenderBuffers.h"

#include <cstring>

#include "images/RasterImage.h"
#include "render/ShadowMap.h"

RenderBuffers::RenderBuffers() = default;

RenderBuffers::~RenderBuffers() = default;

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
    if (pixels && !pixels->isPaged() && pixels->ownsData() && bitsPerChannel == 8 &&
        kept->getKind() == PIXEL_RGBA8 && kept->getWidth() == width && kept->getHeight() == height &&
        (kept->auxPlane() != nullptr) == auxiliary && kept->sourcePath()[0] == 0) {
        const size_t count = static_cast<size_t>(width) * height;
        std::memset(kept->getPixelData(), 0, count * static_cast<size_t>(pixels->bytesPerPixel()));
        if (auxiliary)
            std::memset(kept->auxPlane(), 0, count * sizeof(double));
        return kept.release();
    }
    kept.reset();
    return new RasterImage(width, height, 4, bitsPerChannel, nullptr, 0, auxiliary);
}

void RenderBuffers::keepImage(RasterImage* image)
{
    image_.reset(image);
}

void RenderBuffers::release()
{
    shadows_.clear();
    shadows_.shrink_to_fit();
    image_.reset();
}
