#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/KeyTable.h"

namespace {

// Adds, looks up and takes out keys at random, from a small range (so that
// runs of neighbouring slots form and keys taken out leave gaps in them) and
// from the whole range, and checks every answer and the whole content against
// std::map after each step.
TEST(KeyTable, AgreesWithAMapThroughAddsAndErases)
{
    for (uint64_t spread : {uint64_t{64}, uint64_t{1} << 40, ~uint64_t{0}}) {
        KeyTable<int> table;
        std::map<uint64_t, int> expected;
        std::mt19937_64 random(spread);
        for (int step = 0; step < 20000; ++step) {
            uint64_t key = random() % spread;
            int value = static_cast<int>(random() % 1000);
            switch (random() % 4) {
            case 0:
            case 1: {
                auto added = table.emplace(key, value);
                auto wanted = expected.emplace(key, value);
                ASSERT_EQ(added.second, wanted.second) << "key " << key;
                ASSERT_EQ(*added.first, wanted.first->second) << "key " << key;
                break;
            }
            case 2: ASSERT_EQ(table.erase(key), expected.erase(key) == 1) << "key " << key; break;
            default: {
                const int* found = table.find(key);
                auto wanted = expected.find(key);
                ASSERT_EQ(found != nullptr, wanted != expected.end()) << "key " << key;
                if (found) {
                    ASSERT_EQ(*found, wanted->second);
                }
            }
            }
            ASSERT_EQ(table.size(), expected.size());
        }
        size_t seen = 0;
        table.forEach([&](uint64_t key, int value) {
            ++seen;
            auto wanted = expected.find(key);
            ASSERT_NE(wanted, expected.end()) << "key " << key;
            EXPECT_EQ(value, wanted->second);
        });
        EXPECT_EQ(seen, expected.size());
        for (const auto& entry : expected) {
            const int* found = table.find(entry.first);
            ASSERT_NE(found, nullptr) << "key " << entry.first;
            EXPECT_EQ(*found, entry.second);
        }
    }
}

TEST(KeyTable, OperatorAddsADefaultValueOnce)
{
    KeyTable<long> table(3);
    table[7] += 2;
    table[7] += 3;
    table[~uint64_t{0}] -= 1;
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(*table.find(7), 5);
    EXPECT_EQ(*table.find(~uint64_t{0}), -1);
    EXPECT_EQ(table.find(8), nullptr);
}

// Growing moves the values (a vector keeps its buffer), and a key already in the table is
// found without growing it, so that its value stays where it was.
TEST(KeyTable, GrowingMovesValuesAndAKnownKeyDoesNotGrowIt)
{
    KeyTable<std::vector<int>> table;
    table[1] = std::vector<int>(1000, 7);
    const int* buffer = table.find(1)->data();
    for (uint64_t key = 2; key < 200; ++key)
        table[key].push_back(static_cast<int>(key));
    ASSERT_NE(table.find(1), nullptr);
    EXPECT_EQ(table.find(1)->data(), buffer) << "the value was copied when the table grew";
    EXPECT_EQ(table.find(1)->size(), 1000u);

    // Fill up to the edge at which one more key grows the table.
    KeyTable<int> full;
    uint64_t key = 0;
    while (true) {
        const int* before = full.find(0);
        full.emplace(key, static_cast<int>(key));
        if (key > 0 && full.find(0) != before)
            break;  // this key grew it: the table is now just past an edge
        ++key;
    }
    // Add keys until the next one would grow it again, then emplace known keys.
    for (;;) {
        const int* before = full.find(0);
        auto again = full.emplace(0, -1);
        ASSERT_FALSE(again.second);
        ASSERT_EQ(again.first, before) << "a known key grew the table";
        ASSERT_EQ(*again.first, 0);
        full.emplace(++key, 1);
        if (full.find(0) != before)
            break;
    }
}

}  // namespace
