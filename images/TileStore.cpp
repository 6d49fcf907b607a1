/*
 * Keeps an image's pixels in a file of equal-sized tiles and holds a limited number of them in
 * memory. Pixel and rectangle calls turn coordinates into a tile number and offset, then have the
 * tile paged in, which may evict another one. Tile records and the resident list point at each
 * other, so each change of a slot must update both. A tile's use stamp serves twice: it picks the
 * tile to evict, and zero tells that the file still holds only its prefill.
 */
#include "images/TileStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "images/ImageLimits.h"

namespace {

// Moves n bytes at offset with io (pread or pwrite), retrying short
// transfers; false on failure.
template <class Byte, class Io>
bool transferAt(int fd, Byte* data, std::size_t n, off_t offset, Io io)
{
    while (n > 0) {
        ssize_t done = io(fd, data, n, offset);
        // A signal can interrupt the call before any byte moves; that is no failure, so the same
        // range is tried again.
        if (done < 0 && errno == EINTR)
            continue;
        // Zero bytes, such as a read at the end of the file, would otherwise loop for ever.
        if (done <= 0)
            return false;
        data += done;
        n -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

bool writeAt(int fd, const unsigned char* data, std::size_t n, off_t offset)
{
    return transferAt(fd, data, n, offset, ::pwrite);
}

bool readAt(int fd, unsigned char* data, std::size_t n, off_t offset)
{
    return transferAt(fd, data, n, offset, ::pread);
}

// A fresh file in the temporary folder, opened read-write; -1 on failure.
int makeTemporaryFile(std::string* path)
{
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, otherwise the file would land in the root folder.
    if (!folder || !*folder)
        folder = "/tmp";
    std::string name = std::string(folder) + "/dmx-tiles-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return -1;
    *path = buffer.data();
    return fd;
}

}  // namespace

TileStore::TileStore(int imageWidth, int imageHeight, int tileWidth, int tileHeight, int bytesPerPixel,
                     int residentLimit, const char* backingPath)
{
    if (imageWidth < 1 || imageHeight < 1 || tileWidth < 1 || tileHeight < 1 || bytesPerPixel < 1 ||
        imageWidth > kMaxImageSide || imageHeight > kMaxImageSide || tileWidth > kMaxImageSide ||
        tileHeight > kMaxImageSide)
        ThrowOutOfMemory();
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
    // Rounded up, so a width of 100 with tiles of 32 gives 4 across; the edge tiles keep their
    // full size.
    across_ = (imageWidth + tileWidth - 1) / tileWidth;
    down_ = (imageHeight + tileHeight - 1) / tileHeight;
    bytesPerPixel_ = bytesPerPixel;
    // Widened first so that the product is computed in 64 bits and can be compared with the limit.
    std::int64_t tileBytes = std::int64_t(tileWidth) * tileHeight * bytesPerPixel;
    std::int64_t tileCount = std::int64_t(across_) * down_;
    if (tileBytes > kMaxImageBytes || tileBytes * tileCount > kMaxImageBytes)
        ThrowOutOfMemory();
    tileBytes_ = static_cast<std::size_t>(tileBytes);

    try {
        tiles_.resize(static_cast<std::size_t>(tileCount));
        resident_.reserve(10);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }

    if (backingPath) {
        path_ = backingPath;
        fd_ = ::open(backingPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } else {
        fd_ = makeTemporaryFile(&path_);
    }
    if (fd_ < 0) {
        path_.clear();
        ThrowOutOfMemory();
    }

    // Prefill with zeros so that every tile can be read back.
    unsigned char* zeros = new (std::nothrow) unsigned char[tileBytes_]();
    if (!zeros) {
        // The destructor does not run when a constructor throws, so the file has to be closed and
        // deleted here.
        discardFile();
        ThrowOutOfMemory();
    }
    bool written = true;
    for (std::int64_t n = 0; n < tileCount && written; ++n)
        written = writeAt(fd_, zeros, tileBytes_, static_cast<off_t>(n * tileBytes));
    delete[] zeros;
    if (!written) {
        discardFile();
        ThrowOutOfMemory();
    }
    // Eviction needs at least one resident slot to choose from, so a limit of 0 or less becomes 1.
    residentLimit_ = residentLimit < 1 ? 1 : residentLimit;
    useCounter_ = 0;
}

// Dirty tiles are not written back, since the file goes away with the store.
TileStore::~TileStore()
{
    for (int n : resident_) {
        delete[] tiles_[static_cast<std::size_t>(n)].data;
        tiles_[static_cast<std::size_t>(n)].data = nullptr;
    }
    discardFile();
}

void TileStore::discardFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!path_.empty())
        ::unlink(path_.c_str());
}

bool TileStore::locate(int x, int y, int* tile, std::size_t* offset) const
{
    // The bound is the tile grid, not the image: with 4 tiles of 32 across a 100-pixel image, x up
    // to 127 is accepted.
    if (x < 0 || y < 0 || x >= across_ * tileWidth_ || y >= down_ * tileHeight_)
        return false;
    // With 32 x 32 tiles, 4 across and 4 bytes a pixel, (70, 40) is tile 2 + 1 * 4 = 6, pixel 6 +
    // 8 * 32 = 262 inside it, byte offset 1048.
    int n = x / tileWidth_ + (y / tileHeight_) * across_;
    std::size_t inTile = static_cast<std::size_t>(x % tileWidth_) +
                         static_cast<std::size_t>(y % tileHeight_) * static_cast<std::size_t>(tileWidth_);
    if (tile)
        *tile = n;
    if (offset)
        *offset = inTile * static_cast<std::size_t>(bytesPerPixel_);
    return true;
}

bool TileStore::writeTile(int n, const unsigned char* data)
{
    // Counted before the transfer, so failed attempts are included.
    ++fileWrites_;
    return writeAt(fd_, data, tileBytes_, static_cast<off_t>(std::int64_t(n) * std::int64_t(tileBytes_)));
}

bool TileStore::readTile(int n, unsigned char* data)
{
    ++fileReads_;
    return readAt(fd_, data, tileBytes_, static_cast<off_t>(std::int64_t(n) * std::int64_t(tileBytes_)));
}

TileRecord* TileStore::pageIn(int n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= tiles_.size())
        return nullptr;
    TileRecord& record = tiles_[static_cast<std::size_t>(n)];
    if (record.data) {
        record.stamp = ++useCounter_;
        return &record;
    }
    // The resident list never shrinks and nothing is evicted until it is full, so a tile arriving
    // here was never in memory before. Its file image is still zeros and the cleared block needs
    // no read.
    if (static_cast<int>(resident_.size()) < residentLimit_) {
        unsigned char* block = new (std::nothrow) unsigned char[tileBytes_]();
        if (!block)
            ThrowOutOfMemory();
        try {
            resident_.push_back(n);
        } catch (const std::bad_alloc&) {
            delete[] block;
            ThrowOutOfMemory();
        }
        // The record changes only once both allocations have succeeded, so a throw leaves the
        // store as it was.
        record.data = block;
        record.slot = static_cast<int>(resident_.size()) - 1;
        record.dirty = 0;
        record.stamp = ++useCounter_;
        return &record;
    }

    // Evict the least recently used tile; ties go to the lowest slot.
    int victimSlot = 0;
    for (int slot = 1; slot < static_cast<int>(resident_.size()); ++slot) {
        if (tiles_[static_cast<std::size_t>(resident_[static_cast<std::size_t>(slot)])].stamp <
            tiles_[static_cast<std::size_t>(resident_[static_cast<std::size_t>(victimSlot)])].stamp)
            victimSlot = slot;
    }
    int victimNumber = resident_[static_cast<std::size_t>(victimSlot)];
    TileRecord& victim = tiles_[static_cast<std::size_t>(victimNumber)];
    // Written before any bookkeeping changes: if the write fails, the victim stays resident and
    // dirty and no data is lost.
    if (victim.dirty && !writeTile(victimNumber, victim.data))
        return nullptr;

    // The block itself passes to the new tile, so pointers handed out earlier into the victim now
    // show other pixels.
    unsigned char* block = victim.data;
    resident_[static_cast<std::size_t>(victimSlot)] = n;
    record.slot = victimSlot;
    record.data = block;
    record.dirty = 0;
    victim.data = nullptr;
    victim.slot = -1;
    victim.dirty = 0;

    if (record.stamp != 0) {
        if (!readTile(n, block)) {
            // Give the slot back to the victim, whose file image is current.
            record.slot = -1;
            record.data = nullptr;
            resident_[static_cast<std::size_t>(victimSlot)] = victimNumber;
            victim.slot = victimSlot;
            victim.data = block;
            // The failed read may have overwritten part of the block, so the victim's bytes have
            // to be fetched again.
            if (!readTile(victimNumber, block))
                std::memset(block, 0, tileBytes_);
            return nullptr;
        }
    } else {
        std::memset(block, 0, tileBytes_);
    }
    record.stamp = ++useCounter_;
    return &record;
}

unsigned char* TileStore::pixelPointer(int x, int y)
{
    int n;
    std::size_t offset;
    if (!locate(x, y, &n, &offset))
        return nullptr;
    TileRecord* record = pageIn(n);
    if (!record)
        return nullptr;
    // The address holds only until a later call evicts this tile.
    return record->data + offset;
}

bool TileStore::setPixel(int x, int y, const void* bytes)
{
    int n;
    std::size_t offset;
    if (!locate(x, y, &n, &offset))
        return false;
    TileRecord* record = pageIn(n);
    if (!record)
        return false;
    std::memcpy(record->data + offset, bytes, static_cast<std::size_t>(bytesPerPixel_));
    // Without the mark, eviction would drop the change instead of writing it to the file.
    record->dirty = 1;
    return true;
}

int TileStore::getRect(int x0, int y0, int x1, int y1, void* out)
{
    unsigned char* dst = static_cast<unsigned char*>(out);
    // Going row by row, a rectangle across two tiles with a limit of one resident tile swaps tiles
    // twice per row.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const unsigned char* p = pixelPointer(x, y);
            if (!p)
                return -1;
            std::memcpy(dst, p, static_cast<std::size_t>(bytesPerPixel_));
            dst += bytesPerPixel_;
        }
    }
    return 0;
}

int TileStore::putRect(int x0, int y0, int x1, int y1, const void* in)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Pixels written before a failure stay written.
            if (!setPixel(x, y, src))
                return -1;
            src += bytesPerPixel_;
        }
    }
    return 0;
}
