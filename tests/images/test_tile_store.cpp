/*
 * Checks a store that cuts an image into tiles and keeps only a fixed number of them in memory,
 * with a backing file for the others. Access to a pixel brings its tile in. When no slot is free,
 * the least recently used tile makes room, and it is written to the file only if it was changed.
 * The read and write counters make this traffic visible. The file exists as long as the store
 * does, and a store that cannot create it throws from its constructor.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "images/TileStore.h"

namespace {

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(TileStore, GeometryAndLocation)
{
    // Width 101 needs a third tile for the single column 100.
    TileStore store(101, 50, 50, 50, 4, 2);
    EXPECT_EQ(store.tilesAcross(), 3);
    EXPECT_EQ(store.tilesDown(), 1);
    int tile = -1;
    std::size_t offset = 0;
    ASSERT_TRUE(store.locate(100, 49, &tile, &offset));
    EXPECT_EQ(tile, 2);
    // That tile keeps the full row length of 50 pixels, so row 49 starts at 49 * 50 * 4 = 9800
    // bytes.
    EXPECT_EQ(offset, (0u + 49u * 50u) * 4u);
    EXPECT_FALSE(store.locate(150, 0, &tile, &offset));
    EXPECT_FALSE(store.locate(-1, 0, &tile, &offset));
}

TEST(TileStore, OneResidentTileWritesBackAndReadsEveryValue)
{
    TileStore store(100, 10, 10, 10, 3, 1);
    // Alternate between tiles 0 and 5: each switch evicts the dirty tile.
    for (int round = 0; round < 4; ++round) {
        for (int t = 0; t < 2; ++t) {
            // Column 0 + round lies in tile 0 and column 50 + round in tile 5. With one slot, each
            // access pushes the other tile out.
            int x = t * 50 + round;
            unsigned char v[3] = {static_cast<unsigned char>(10 + round), static_cast<unsigned char>(t), 7};
            ASSERT_TRUE(store.setPixel(x, round, v));
        }
    }
    EXPECT_EQ(store.residentCount(), 1);
    EXPECT_GT(store.fileWrites(), 0);
    for (int round = 0; round < 4; ++round) {
        for (int t = 0; t < 2; ++t) {
            // The pointer is fetched anew for each pixel, because the next access evicts the tile
            // it points into.
            const unsigned char* p = store.pixelPointer(t * 50 + round, round);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0], 10 + round);
            EXPECT_EQ(p[1], t);
            EXPECT_EQ(p[2], 7);
        }
    }
}

TEST(TileStore, UnusedTileReadsZerosWithoutFileReadAndCleanEvictionWritesNothing)
{
    TileStore store(30, 10, 10, 10, 4, 1);
    const unsigned char* p = store.pixelPointer(5, 5);  // tile 0, never used
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0);
    p = store.pixelPointer(15, 5);  // evicts clean tile 0; tile 1 never used
    ASSERT_NE(p, nullptr);
    p = store.pixelPointer(25, 5);  // evicts clean tile 1
    ASSERT_NE(p, nullptr);
    // A tile used for the first time is cleared in memory without asking the file, and one that
    // was only read is dropped without being written.
    EXPECT_EQ(store.fileReads(), 0);
    EXPECT_EQ(store.fileWrites(), 0);
    // Tile 0 was used before, so bringing it back reads the file.
    store.pixelPointer(0, 0);
    EXPECT_EQ(store.fileReads(), 1);
    EXPECT_EQ(store.fileWrites(), 0);
}

TEST(TileStore, VictimIsLeastRecentlyUsedTile)
{
    TileStore store(40, 10, 10, 10, 4, 3);
    store.pixelPointer(0, 0);   // tile 0 -> slot 0
    store.pixelPointer(10, 0);  // tile 1 -> slot 1
    store.pixelPointer(20, 0);  // tile 2 -> slot 2
    store.pixelPointer(0, 0);   // tile 0 used again: tile 1 is now the oldest
    store.pixelPointer(30, 0);  // tile 3 takes slot 1
    EXPECT_EQ(store.residentTile(0), 0);
    EXPECT_EQ(store.residentTile(1), 3);
    EXPECT_EQ(store.residentTile(2), 2);
    // An evicted tile loses both its slot and its data pointer.
    EXPECT_EQ(store.tile(1).slot, -1);
    EXPECT_EQ(store.tile(1).data, nullptr);
}

TEST(TileStore, RectanglesCrossTiles)
{
    // The rectangle 7..12, ends included, touches four tiles while only two fit in memory, so both
    // calls have to evict tiles on the way.
    TileStore store(25, 25, 10, 10, 3, 2);
    unsigned char in[6 * 6 * 3];
    // The 108 bytes all differ, so a misplaced row or pixel cannot pass unnoticed.
    for (int i = 0; i < 6 * 6 * 3; ++i)
        in[i] = static_cast<unsigned char>(i);
    ASSERT_EQ(store.putRect(7, 7, 12, 12, in), 0);
    unsigned char out[6 * 6 * 3] = {0};
    ASSERT_EQ(store.getRect(7, 7, 12, 12, out), 0);
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
}

TEST(TileStore, BackingFileLivesAsLongAsTheStore)
{
    std::string path;
    {
        TileStore store(20, 20, 10, 10, 4, 1);
        path = store.path();
        EXPECT_TRUE(fileExists(path));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Four tiles of 10 x 10 pixels at 4 bytes take 400 bytes each.
        EXPECT_EQ(st.st_size, 4 * 400);  // prefilled with zeros
    }
    EXPECT_FALSE(fileExists(path));
}

TEST(TileStore, UnusableTemporaryFolderThrowsAndLeavesNoFile)
{
    const char* old = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. After that, old
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent-folder-for-tiles", 1);
    // EXPECT is needed here: a failing ASSERT would leave the test before the variable is
    // restored, and later tests would inherit the bad folder.
    EXPECT_THROW(TileStore(20, 20, 10, 10, 4, 1), std::bad_alloc);
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // A named backing file in a folder that cannot be written also throws.
    EXPECT_THROW(TileStore(20, 20, 10, 10, 4, 1, "/nonexistent-folder-for-tiles/backing"), std::bad_alloc);
}
