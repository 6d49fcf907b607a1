#include "render/FragmentPool.h"

#include <new>

#include "render/VisibilityRenderer.h"

FragmentPool::FragmentPool() = default;

FragmentPool::~FragmentPool()
{
    release();
}

Fragment* FragmentPool::take()
{
    if (!free_.empty()) {
        Fragment* block = free_.back();
        free_.pop_back();
        return block;
    }
    Fragment* block = new (std::nothrow) Fragment[kBlockFragments];
    if (!block) {
        release();
        block = new Fragment[kBlockFragments];
    }
    // Room for every block's return, so that giving one back never fails.
    try {
        free_.reserve(blocks_ + 1);
    } catch (...) {
        delete[] block;
        throw;
    }
    if (++blocks_ > peak_)
        peak_ = blocks_;
    return block;
}

void FragmentPool::giveBack(Fragment* block)
{
    free_.push_back(block);
}

std::size_t FragmentPool::bytes() const
{
    return blocks_ * kBlockFragments * sizeof(Fragment);
}

std::size_t FragmentPool::peakBytes() const
{
    return peak_ * kBlockFragments * sizeof(Fragment);
}

void FragmentPool::release()
{
    for (Fragment* block : free_)
        delete[] block;
    blocks_ -= free_.size();
    free_.clear();
    // The room stays while tiles hold blocks: they give them back.
    if (blocks_ == 0)
        free_.shrink_to_fit();
}
