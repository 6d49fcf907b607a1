// The large buffers a render view keeps from one frame to the next: the
// shadow map of each light, with its occluder index, the frame's image, the
// fragment pool of the visibility tiles, and the motion-blur passes' sums.
// A light's map is built again only when what it sees changed since the frame
// before (the light, or the geometry, transforms, visibility or line styles
// of the objects); a map of shaded (transparent) shadow fragments also
// depends on the materials' shading, so it is built every frame, into the
// kept memory.  The buffers grow to the largest frame asked for and go with
// release(), the owner's end, or a render that runs out of memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/FragmentPool.h"

class MotionBlurAccumulationBuffer;
class RasterImage;
class ShadowMap;

class RenderBuffers {
public:
    RenderBuffers();
    ~RenderBuffers();
    RenderBuffers(const RenderBuffers&) = delete;
    RenderBuffers& operator=(const RenderBuffers&) = delete;

    // The kept map of light slot i and the key of what it was built from;
    // null when there is none.
    struct ShadowSlot {
        std::unique_ptr<ShadowMap> map;
        // A map built and whole: it stands for key.
        bool built = false;
        std::uint64_t key = 0;
    };
    ShadowSlot& shadowSlot(int light);
    // Counts a map built (or built again) from the scene.
    void countShadowMapBuild() { ++shadowMapBuilds_; }
    // Maps built from the scene since this object was made.
    int shadowMapBuilds() const { return shadowMapBuilds_; }

    // A 4-channel image of the layout, all zero: the kept one when it has that
    // layout, else a new one.  The caller owns it and may give it back with
    // keepImage once it is done with it (null keeps what is kept).
    RasterImage* takeImage(int width, int height, int bitsPerChannel, bool auxiliary);
    void keepImage(RasterImage* image);
    // Images takeImage made new since this object was made.
    int imagesMade() const { return imagesMade_; }

    // The pool the frame's visibility tiles (and the shadow passes') take
    // their fragments from.
    FragmentPool& fragmentPool() { return fragmentPool_; }

    // A motion-blur accumulation buffer for the block (as
    // MotionBlurAccumulationBuffer's constructor takes it): the kept one, its
    // memory reused, else a new one.  The caller owns it while the passes
    // run and may give it back with keepMotionBlur.  Running out of memory
    // frees what is kept and throws.
    std::unique_ptr<MotionBlurAccumulationBuffer> takeMotionBlur(int width, int rowStride, int height,
                                                                 void* pixels);
    void keepMotionBlur(std::unique_ptr<MotionBlurAccumulationBuffer> buffer);

    // Frees every kept buffer.
    void release();

private:
    std::vector<ShadowSlot> shadows_;
    std::unique_ptr<RasterImage> image_;
    FragmentPool fragmentPool_;
    std::unique_ptr<MotionBlurAccumulationBuffer> motionBlur_;
    int shadowMapBuilds_ = 0;
    int imagesMade_ = 0;
};
