/*
 * Checks the error types, the random sequence, the animated busy cursor and a few facts about the
 * host. RandomFraction keeps its seed between calls: a non-zero argument restarts the sequence and
 * 0 continues it, so the order of calls inside a test decides the values. The cursor tests read
 * what was shown from the dmxwin test state, which is reset before a new series of steps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/BusyCursor.h"
#include "core/Random.h"
#include "core/System.h"
#include "core/errors.h"
#include "platform/win/win32.h"

namespace {

TEST(Errors, OutOfMemoryIsABadAllocationAndErrorsThrowByValue)
{
    try {
        ThrowOutOfMemory();
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    try {
        throw eDimenError(208);
    } catch (eDimenError e) {
        EXPECT_EQ(static_cast<int>(e), 208);
    }
    EXPECT_THROW(throw eBaseErrorUnsupportedPixels, eBaseError);
}

// Values computed from the generator's steps by a separate script.
TEST(RandomFraction, FollowsTheSeededSequence)
{
    struct Case {
        int seed;
        double first;   // RandomFraction(seed)
        double second;  // then RandomFraction(0)
    };
    // The sign of a seed is dropped, as 5 and -5 give the same value. INT_MIN is a case of its own
    // because its absolute value does not fit an int.
    const Case cases[] = {
        {-5, 0.71240636, 0.136127662},
        {INT_MAX, 0.864792056, 0.983281434},
        {INT_MIN, 0.629095554, 0.02484954},
        {1985680250, 0.677810758, 0.97994447},  // |seed| + constant wraps to the smallest int
        {123456, 0.681274762, 0.432627398},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RandomFraction(c.seed), c.first, 1e-12) << c.seed;
        EXPECT_NEAR(RandomFraction(0), c.second, 1e-12) << c.seed;
    }

    EXPECT_NEAR(RandomFraction(1), 0.769620352, 1e-12);
    EXPECT_NEAR(RandomFraction(0), 0.27579309, 1e-12);
    EXPECT_NEAR(RandomFraction(0), 0.979299936, 1e-12);
    EXPECT_NEAR(RandomFraction(0), 0.882635948, 1e-12);

    double a = RandomFraction(77);
    EXPECT_EQ(RandomFraction(77), a);
    double next = RandomFraction(0);
    // The value itself makes the next seed, its first six decimals as an int. After
    // RandomFraction(1) returns 0.769620352, a call with 0 equals a call with 769620.
    EXPECT_EQ(RandomFraction(static_cast<int>(a * 1000000)), next);

    for (int i = 0; i < 1000; ++i) {
        double v = RandomFraction(0);
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(RandomFraction, LongRunsAndSeedsOfOneSlotKeepTheirValues)
{
    // A long run comes back to seeds it has had; 5, 4101 and 8197 are 4096 apart. The hash and
    // the values are those of the generator rebuilt from its seed on every call.
    std::uint64_t hash = 1469598103934665603ull;
    RandomFraction(2024);
    // Each value is cut to an integer and folded into the hash in turn, so the one number checks
    // both the values and their order.
    for (int i = 0; i < 200000; ++i)
        hash = (hash ^ static_cast<std::uint64_t>(RandomFraction(0) * 1e9)) * 1099511628211ull;
    EXPECT_EQ(hash, 2040972178876616101ull);
    struct Case {
        int seed;
        double value;
    };
    // Seeds come back after others of the same slot, so a state remembered for one must not be
    // used for another.
    const Case cases[] = {{5, 0.71240636}, {4101, 0.125278552}, {-5, 0.71240636},
                          {5, 0.71240636}, {8197, 0.538150744}, {4101, 0.125278552}};
    for (const Case& c : cases) {
        const double value = RandomFraction(c.seed);
        EXPECT_NEAR(value, c.value, 1e-12) << c.seed;
        const double next = RandomFraction(0);
        EXPECT_EQ(RandomFraction(static_cast<int>(value * 1000000)), next) << c.seed;
    }
}

TEST(RandomFractionDeathTest, FirstCallOfTheProcessWithSeedZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    // Other tests set the seed, so the starting value can only be relied on in a new process.
    EXPECT_EXIT(std::exit(std::fabs(RandomFraction(0) - 0.53392385) < 1e-12 ? 0 : 1), testing::ExitedWithCode(0),
                "");
}

// Returns the cursor ids seen, with one more at the front when show is set, because the
// constructor then shows a cursor before the first step. The BusyCursor is destroyed on return, so
// the caller finds the arrow back in place.
std::vector<int> Steps(bool show, int direction, int n, std::vector<int>* returned)
{
    dmxwin::ResetTestState();
    std::vector<int> shown;
    BusyCursor cursor(show);
    if (show)
        shown.push_back(dmxwin::CurrentCursor().id);
    for (int i = 0; i < n; ++i) {
        int r = cursor.step(direction);
        if (returned)
            returned->push_back(r);
        shown.push_back(dmxwin::CurrentCursor().id);
    }
    return shown;
}

TEST(BusyCursor, AnimatesAndRestoresTheArrow)
{
    EXPECT_EQ(Steps(false, 1, 3, nullptr), (std::vector<int>{209, 210, 211}));
    // The first step shows 209 in either direction; going back from there wraps to 216.
    EXPECT_EQ(Steps(false, -1, 3, nullptr), (std::vector<int>{209, 216, 215}));
    std::vector<int> returned;
    EXPECT_EQ(Steps(true, 1, 10, &returned),
              (std::vector<int>{209, 209, 210, 211, 212, 213, 214, 215, 216, 209, 210}));
    // step returns the id that comes next, before wrapping: the eighth step shows 216 and returns
    // 217, and the ninth shows 209.
    EXPECT_EQ(returned[7], 217);
    EXPECT_EQ(dmxwin::CurrentCursor().id, 32512);
    EXPECT_TRUE(dmxwin::CurrentCursor().system);

    dmxwin::ResetTestState();
    BusyCursor idle(false);
    EXPECT_EQ(dmxwin::CurrentCursor().setCount, 0);  // nothing shown before the first step

    try {
        // Unwinding destroys busy, and its destructor puts the arrow back.
        BusyCursor busy(true);
        busy.step(1);
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dmxwin::CurrentCursor().id, 32512);
}

TEST(System, ByteOrderMemoryAndOwnModule)
{
    EXPECT_FALSE(IsBigEndianHost());
    // Starts at -1, so that the 0 below proves the call wrote it.
    int drop = -1;
    int available = GetMemoryStatus(true, &drop);
    EXPECT_EQ(drop, 0);
    EXPECT_GE(available, 1);
    EXPECT_LE(available, INT_MAX);
    EXPECT_GT(GetMemoryStatus(false, nullptr), 0);
    EXPECT_NE(GetOwnModuleHandle(), nullptr);
    EXPECT_NE(LoadCursorA(GetOwnModuleHandle(), MAKEINTRESOURCE(209)), nullptr);
}

}  // namespace
