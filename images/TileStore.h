// Paged pixel storage: an image cut into fixed-size tiles, at most a given
// number of them in memory, the rest in a backing file.
//
// The least recently used tile (smallest use stamp, ties to the lowest slot)
// is written back when it is dirty and its memory handed to the tile asked
// for.  The backing file is prefilled with zeros and deleted with the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TileRecord {
    unsigned char* data = nullptr;  // tile bytes while resident, else null
    int slot = -1;                  // index in the resident list, -1 when not resident
    int dirty = 0;                  // 1 after a write since the tile came into memory
    std::uint64_t stamp = 0;        // use counter at the last access; 0 = never accessed
};

class TileStore {
public:
    // backingPath null: a fresh file made with mkstemp in $TMPDIR (or /tmp).
    // Otherwise the named file is created or emptied.  Throws the out-of-memory
    // failure when the geometry is unusable, a block cannot be had, or the
    // backing file cannot be created or prefilled; no file is left behind then.
    TileStore(int imageWidth, int imageHeight, int tileWidth, int tileHeight, int bytesPerPixel, int residentLimit,
              const char* backingPath = nullptr);
    ~TileStore();

    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;

    // Tile number and byte offset of pixel (x, y); false outside the tile grid.
    bool locate(int x, int y, int* tile, std::size_t* offset) const;
    // The tile with its data in memory, or null when the file cannot be
    // written or read (or n is not a tile).
    TileRecord* pageIn(int n);
    // Address of the pixel's bytes in its resident tile, or null.  Reading
    // through it does not mark the tile dirty.
    unsigned char* pixelPointer(int x, int y);
    // Copies bytes-per-pixel bytes into the pixel and marks its tile dirty;
    // false (nothing written) when the pixel cannot be had.
    bool setPixel(int x, int y, const void* bytes);
    // Inclusive rectangle, rows y0..y1, each x0..x1, packed.  0, or -1 at the
    // first pixel that cannot be had (out is then partly filled).
    int getRect(int x0, int y0, int x1, int y1, void* out);
    // Writes the inclusive rectangle from in; 0, or -1 at the first pixel
    // that cannot be written.
    int putRect(int x0, int y0, int x1, int y1, const void* in);

    const std::string& path() const { return path_; }
    int tilesAcross() const { return across_; }
    int tilesDown() const { return down_; }
    int residentLimit() const { return residentLimit_; }
    int residentCount() const { return static_cast<int>(resident_.size()); }
    std::size_t tileBytes() const { return tileBytes_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    const TileRecord& tile(int n) const { return tiles_[static_cast<std::size_t>(n)]; }
    // Number of the tile held in a resident slot.
    int residentTile(int slot) const { return resident_[static_cast<std::size_t>(slot)]; }

    // Tile transfers with the backing file since construction (not counting the prefill).
    long fileReads() const { return fileReads_; }
    long fileWrites() const { return fileWrites_; }

private:
    void discardFile();
    bool writeTile(int n, const unsigned char* data);
    bool readTile(int n, unsigned char* data);

    std::string path_;
    int fd_ = -1;
    std::uint64_t useCounter_ = 0;
    std::vector<TileRecord> tiles_;
    int residentLimit_ = 1;
    std::vector<int> resident_;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    int across_ = 0;
    int down_ = 0;
    int bytesPerPixel_ = 0;
    std::size_t tileBytes_ = 0;
    long fileReads_ = 0;
    long fileWrites_ = 0;
};
