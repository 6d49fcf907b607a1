// The fragment pool: blocks of fragments a render view keeps, which the
// visibility tiles take while they are rasterised and give back when
// released, so that every tile after the first, and every frame after the
// first, writes into memory already in use.  The pool grows to the largest
// tile's need; a block that cannot be had empties the pool and is asked for
// once more.
#pragma once

#include <cstddef>
#include <vector>

struct Fragment;

class FragmentPool {
public:
    // Fragments a block holds.
    static constexpr int kBlockFragments = 1024;

    FragmentPool();
    ~FragmentPool();
    FragmentPool(const FragmentPool&) = delete;
    FragmentPool& operator=(const FragmentPool&) = delete;

    // A block of kBlockFragments fragments: the one given back last, else a
    // new one (std::bad_alloc when none can be had).
    Fragment* take();
    // Gives back a block taken from this pool.
    void giveBack(Fragment* block);

    // The bytes of the pool's blocks, in use and free, and their peak.
    std::size_t bytes() const;
    std::size_t peakBytes() const;
    // Frees the blocks no tile holds.
    void release();

private:
    std::vector<Fragment*> free_;
    std::size_t blocks_ = 0;
    std::size_t peak_ = 0;
};
