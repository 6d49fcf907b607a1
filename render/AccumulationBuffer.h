// Accumulation buffers: per-pixel sums of the four 8-bit channels over
// several passes of a frame, averaged into a destination block of 4-byte
// pixels.  The sums are 32-bit, so any number of passes is safe.
//   GLAccumulationBuffer reads each pass from the current OpenGL read buffer
//   (jittered anti-aliasing); MotionBlurAccumulationBuffer reads blocks of
//   frame pixels whose first byte is alpha (motion blur in the host's frame);
//   BitmapAccumulationBuffer reads qrBitmaps.
#pragma once

#include <cstdint>
#include <vector>

class qrBitmap;

class AccumulationBuffer {
public:
    // A width x height block at pixels (row 0), rows rowStride bytes apart.
    AccumulationBuffer(int width, int rowStride, int height, void* pixels);
    virtual ~AccumulationBuffer();
    AccumulationBuffer(const AccumulationBuffer&) = delete;
    AccumulationBuffer& operator=(const AccumulationBuffer&) = delete;

    virtual std::uint8_t* rowPointer(int y);
    virtual void begin();
    virtual void accumulate();
    // Writes the averages; with no pass since begin nothing is written.
    virtual void finish(bool reverseRows);

    int width() const { return width_; }
    int height() const { return height_; }
    int passCount() const { return passCount_; }
    std::int32_t sum(int x, int y, int channel) const;

    // The names the host's frame render uses.
    void clear() { begin(); }
    void resolve() { finish(false); }

protected:
    // Takes the block as the constructor does, the sums' memory kept when it
    // has the room.
    void shape(int width, int rowStride, int height, void* pixels);
    // Adds (or, in the first pass, sets) one row of bytes to row y's sums.
    void addRow(int y, const std::uint8_t* row);
    std::uint8_t* destinationRow(int y, bool reverseRows);
    std::int32_t* sumRow(int y) { return &sums_[static_cast<std::size_t>(y) * width_ * 4]; }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> sums_;
    std::uint8_t* pixels_ = nullptr;
    int rowStride_ = 0;
    int passCount_ = 0;
};

class GLAccumulationBuffer : public AccumulationBuffer {
public:
    GLAccumulationBuffer(int width, int rowStride, int height, void* pixels);
    std::uint8_t* rowPointer(int y) override;
    void begin() override;
    void finish(bool reverseRows) override;
    bool depthCoverage() const { return depthCoverage_ != 0; }

private:
    std::uint32_t clearDepth_ = 0;
    unsigned char depthCoverage_ = 0;
    std::vector<std::uint32_t> depthRow_;
    std::vector<std::uint8_t> colourRow_;
};

class BitmapAccumulationBuffer : public AccumulationBuffer {
public:
    BitmapAccumulationBuffer(int width, int rowStride, int height, void* pixels);
    virtual void accumulateFrom(qrBitmap* source);
    void finish(bool reverseRows) override;

private:
    std::vector<std::uint32_t> coverCounts_;
};

class MotionBlurAccumulationBuffer : public AccumulationBuffer {
public:
    MotionBlurAccumulationBuffer(int width, int rowStride, int height, void* pixels);
    // The bytes the sums and cover counts of a width x height block take.
    static double Memory(int width, int height);
    // Takes another block, as the constructor does, with no pass added: the
    // memory of the sums and counts is kept when it has the room.
    void reshape(int width, int rowStride, int height, void* pixels);
    // Adds the block at source (same size and row distance); pixels of alpha 0 are skipped.
    virtual void accumulateFrom(const void* source);
    void finish(bool reverseRows) override;
    // The names the host's frame render uses.
    void add(const void* source) { accumulateFrom(source); }

private:
    std::vector<std::uint32_t> coverCounts_;
};
