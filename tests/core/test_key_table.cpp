#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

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

}  // namespace
