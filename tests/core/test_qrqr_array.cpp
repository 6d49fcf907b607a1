/*
 * Checks qrqrArray from growth to failure, and the memory log that counts its blocks. An array has
 * a count, a capacity and a step that governs how far it grows, and the tests read all three
 * because copies, assignments and removals treat them differently. Slots up to the capacity hold
 * constructed elements, spare ones included, which Counted makes visible. When an allocation or a
 * constructor throws, the array must keep its contents. The log is global, so the tests that read
 * it call ResetMemoryLog first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/MemoryLog.h"
#include "core/qrqrArray.h"
#include "platform/win/win32.h"

namespace {

// Appends one at a time and records (capacity, step) after every reallocation.
std::vector<std::pair<int, int>> GrowthSteps(int initialCapacity, int step, int appends)
{
    qrqrArray<int> a(initialCapacity, step);
    std::vector<std::pair<int, int>> seen;
    int lastCapacity = a.capacity();
    for (int i = 0; i < appends; ++i) {
        a.append(i);
        if (a.capacity() != lastCapacity) {
            seen.push_back({a.capacity(), a.growBy()});
            lastCapacity = a.capacity();
        }
    }
    for (int i = 0; i < appends; ++i)
        EXPECT_EQ(a.item(i), i);
    return seen;
}

TEST(ArrayGrowth, CapacitiesAndStepsOfOneByOneAppends)
{
    // After the first block, the pairs fit one pattern for a new count n: the step is doubled to
    // s, the capacity is (n / s + 1) * s, and the next step is a quarter of that, but at least 10.
    // The 91st append finds step 22, so s = 44, the capacity is (91 / 44 + 1) * 44 = 132 and the
    // step 33. The 438 appends fill the last capacity exactly.
    std::vector<std::pair<int, int>> from10 = {{10, 10},  {20, 10},  {40, 10},  {60, 15},  {90, 22},
                                               {132, 33}, {198, 49}, {294, 73}, {438, 109}};
    EXPECT_EQ(GrowthSteps(0, 10, 438), from10);

    // The same pattern from a larger step: the first block of 128 leaves a step of 32, and the
    // 129th append gives (129 / 64 + 1) * 64 = 192.
    std::vector<std::pair<int, int>> got = GrowthSteps(0, 128, 1458);
    std::vector<int> capacities;
    for (auto& p : got)
        capacities.push_back(p.first);
    EXPECT_EQ(capacities, (std::vector<int>{128, 192, 288, 432, 648, 972, 1458}));

    // The 11th append doubles the step to 20 and gives capacity 20.
    qrqrArray<int> a(0, 10);
    for (int i = 0; i < 15; ++i)
        a.append(i);
    EXPECT_EQ(a.capacity(), 20);
}

TEST(ArrayGrowth, SetCountAndReserve)
{
    qrqrArray<int> a(0, 10);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.data(), nullptr);
    // From empty the step is not doubled: (1000 / 10 + 1) * 10 = 1010, and the new step is 1010 /
    // 4 = 252.
    a.setCount(1000);
    EXPECT_EQ(a.capacity(), 1010);
    EXPECT_EQ(a.growBy(), 252);

    qrqrArray<int> b(0, 10);
    b.reserve(40);
    EXPECT_EQ(b.growBy(), 10);
    // reserve takes the number as given, without rounding it to the step; the step becomes a
    // quarter of it, 80 / 4 = 20.
    b.reserve(80);
    EXPECT_EQ(b.growBy(), 20);
    b.setCount(50);
    b.reserve(30);  // below the count: nothing
    EXPECT_EQ(b.capacity(), 80);
    int* before = b.data();
    b.setCount(3);  // shrinking never reallocates
    b.setCount(80);
    EXPECT_EQ(b.data(), before);
}

TEST(ArrayOperations, TableOfCases)
{
    auto make = [](const char* letters) {
        qrqrArray<char> a(0, 10);
        for (const char* p = letters; *p; ++p)
            a.append(*p);
        return a;
    };
    auto text = [](const qrqrArray<char>& a) { return std::string(a.data(), a.data() + a.count()); };

    {
        qrqrArray<char> a = make("abcdefg");
        int capacity = a.capacity();
        // The arguments are a start and a length, so c, d and e go. The flag decides whether the
        // capacity is cut down to the count.
        a.removeRange(2, 3, false);
        EXPECT_EQ(text(a), "abfg");
        EXPECT_EQ(a.capacity(), capacity);
        qrqrArray<char> b = make("abcdefg");
        b.removeRange(2, 3, true);
        EXPECT_EQ(text(b), "abfg");
        EXPECT_EQ(b.capacity(), 4);
    }
    {
        qrqrArray<char> a = make("ab");
        a.insertAfter('x', -1);
        EXPECT_EQ(text(a), "xab");
        qrqrArray<char> b = make("ab");
        b.insertAfter('x', 1);
        EXPECT_EQ(text(b), "abx");
    }
    {
        qrqrArray<char> a = make("abc");
        EXPECT_EQ(a.fromTop(0), 'c');
        EXPECT_EQ(a.fromTop(2), 'a');
        a.clear();
        EXPECT_EQ(&a.fromTop(0), a.data());  // empty with storage: slot 0
    }
    {
        // Old values reappear when a shrunken count grows again.
        qrqrArray<char> a = make("abcde");
        a.setCount(2);
        a.setCount(5);
        EXPECT_EQ(text(a), "abcde");
        EXPECT_EQ(a.appendSlot(), 5);
    }
    {
        qrqrArray<int> ten(0, 10);
        for (int i = 0; i < 10; ++i)
            ten.append(i * 10);
        // Unlike removeRange, slice takes a first and a last index, both included: 2 to 4 is three
        // elements.
        qrqrArray<int> s = ten.slice(2, 4);
        EXPECT_EQ(s.count(), 3);
        EXPECT_EQ(s.capacity(), 3);
        EXPECT_EQ(s.growBy(), 10);
        EXPECT_EQ(s.item(0), 20);
        EXPECT_EQ(s.item(2), 40);

        qrqrArray<int> sum = s + ten;
        EXPECT_EQ(sum.count(), 13);
        EXPECT_EQ(sum.capacity(), 13);
        EXPECT_EQ(sum.item(3), 0);
        EXPECT_EQ(sum.item(12), 90);

        int raw[3] = {7, 8, 9};
        qrqrArray<int> fromRaw(raw, 3);
        EXPECT_EQ(fromRaw.count(), 3);
        EXPECT_EQ(fromRaw.capacity(), 3);
        EXPECT_EQ(fromRaw.growBy(), 1024);

        qrqrArray<int> copy(ten);
        EXPECT_EQ(copy.count(), 10);
        EXPECT_EQ(copy.capacity(), 10);
        EXPECT_EQ(copy.growBy(), ten.growBy());

        // The return value is the index of the first element added, which is the count before the
        // call.
        EXPECT_EQ(copy.appendN(raw, 3), 10);
        EXPECT_EQ(copy.appendAll(fromRaw), 13);
        EXPECT_EQ(copy.count(), 16);
        EXPECT_EQ(copy.item(15), 9);
    }
}

TEST(ArrayOperations, AssignmentReallocatesOnlyWhenTheSourceFillsTheCapacity)
{
    qrqrArray<int> source(0, 10);
    for (int i = 0; i < 5; ++i)
        source.append(i);
    source.setGrowBy(77);

    // Capacity 5 equals the source's count, which forces a new block and takes over the source's
    // step. With one slot more, as in six, the old block and step stay.
    qrqrArray<int> five(5, 3);
    int* old = five.data();
    five = source;
    EXPECT_EQ(five.capacity(), 5);
    EXPECT_EQ(five.growBy(), 77);
    // The addresses are sure to differ only if the new block is made while the old one still
    // exists.
    EXPECT_NE(five.data(), old);
    EXPECT_EQ(five.item(4), 4);

    qrqrArray<int> six(6, 3);
    old = six.data();
    six = source;
    EXPECT_EQ(six.capacity(), 6);
    EXPECT_EQ(six.growBy(), 3);
    EXPECT_EQ(six.data(), old);
    EXPECT_EQ(six.count(), 5);

    six = six;  // the same storage: nothing
    EXPECT_EQ(six.count(), 5);
}

// Counts its living objects, so that a test can see how many slots an array has constructed. Only
// the default constructor can be made to throw, and it does so before counting itself, because no
// destructor runs for an object whose constructor threw.
struct Counted {
    static int live;
    static int failAfter;  // constructions left before one throws; negative: never
    std::string text;
    Counted()
    {
        if (failAfter == 0)
            throw 42;
        if (failAfter > 0)
            --failAfter;
        ++live;
    }
    Counted(const Counted& o) : text(o.text) { ++live; }
    Counted& operator=(const Counted& o)
    {
        text = o.text;
        return *this;
    }
    ~Counted() { --live; }
};
int Counted::live = 0;
int Counted::failAfter = -1;

TEST(ArrayElements, EveryCapacitySlotIsConstructedAndDestroyed)
{
    Counted value;
    value.text = "v";
    const int base = Counted::live;
    {
        qrqrArray<Counted> a(0, 10);
        EXPECT_EQ(Counted::live - base, 0);
        for (int i = 0; i < 25; ++i) {
            a.append(value);
            // Growing destroys the slots of the old block, so the living objects match the new
            // capacity, not the sum of both.
            EXPECT_EQ(Counted::live - base, a.capacity());
        }
        a.removeRange(0, 20, true);
        EXPECT_EQ(Counted::live - base, 5);
        a.freeAll();
        EXPECT_EQ(Counted::live - base, 0);
        // Three elements round up to one step of 10, and all ten slots are constructed.
        a.setCount(3);
        EXPECT_EQ(Counted::live - base, 10);
    }
    EXPECT_EQ(Counted::live, base);

    // A constructor that throws: the slots made so far are destroyed, the
    // block goes back, and the array keeps what it had.
    ResetMemoryLog();
    qrqrArray<Counted> b(2, 10);
    b.append(value);
    // Three slots of the new block succeed and the fourth throws.
    Counted::failAfter = 3;
    EXPECT_THROW(b.setCount(5), int);
    Counted::failAfter = -1;
    EXPECT_EQ(b.capacity(), 2);
    EXPECT_EQ(b.count(), 1);
    EXPECT_EQ(b.item(0).text, "v");
    EXPECT_EQ(GetMemoryLogCounters().liveBlocks, 1);
}

TEST(ArrayFailures, AtOutOfRangePrintsTwoLinesAndThrows)
{
    qrqrArray<int> a(0, 10);
    a.append(5);
    a.append(6);
    // Index 2 is the count but lies within the capacity of 10, so the check has to go by the
    // count.
    for (int index : {-1, 2}) {
        testing::internal::CaptureStdout();
        try {
            a.at(index) = 99;
            ADD_FAILURE() << "no exception for " << index;
        } catch (const ArrayRangeError& e) {
            EXPECT_EQ(e.index(), index);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "qrqrArray Subscript Range Exception, class T !\nIndex = " + std::to_string(index) + "\n");
    }
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.item(0), 5);
    EXPECT_EQ(a.item(1), 6);
}

TEST(ArrayFailures, AllocationBeyondWhatCanBeCountedThrowsBadAllocation)
{
    qrqrArray<int> a(0, 10);
    a.append(1);
    try {
        // The number fits an int, but its size in bytes does not.
        a.setCount(INT_MAX - 3);
        FAIL();
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.capacity(), 10);
    EXPECT_THROW(AllocIntBuffer(INT_MAX), std::bad_alloc);
}

TEST(ArrayElements, AppendingAnElementOfTheSameArrayAtFullCapacity)
{
    qrqrArray<int> ints(0, 10);
    for (int i = 0; i < 10; ++i)
        ints.append(100 + i);
    ASSERT_EQ(ints.count(), ints.capacity());
    // The argument refers into the block that this append replaces, so the value has to be taken
    // before the old block is released.
    ints.append(ints.at(0));
    EXPECT_EQ(ints.item(10), 100);

    qrqrArray<std::string> strings(0, 10);
    // Forty characters are too many for the usual in-place buffer of std::string, so each element
    // owns heap memory and a read after release can show up.
    for (int i = 0; i < 10; ++i)
        strings.append(std::string(40, char('a' + i)));
    strings.append(strings.at(0));
    EXPECT_EQ(strings.item(10), std::string(40, 'a'));
    // Shifting for the insert puts the string of a's into slot 1, so the b's must be copied before
    // the shift.
    strings.insertAfter(strings.at(1), -1);
    EXPECT_EQ(strings.item(0), std::string(40, 'b'));
    int n = strings.count();
    strings.appendN(strings.data(), n);  // the source is the array itself
    EXPECT_EQ(strings.count(), 2 * n);
    EXPECT_EQ(strings.item(n), std::string(40, 'b'));
    strings.appendAll(strings);
    EXPECT_EQ(strings.count(), 4 * n);
    EXPECT_EQ(strings.item(4 * n - 1), strings.item(2 * n - 1));
}

int CompareInts(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    // Comparing instead of subtracting keeps values that are far apart from overflowing.
    return x < y ? -1 : x > y ? 1 : 0;
}
int CompareStrings(const void* a, const void* b)
{
    return static_cast<const std::string*>(a)->compare(*static_cast<const std::string*>(b));
}
int CompareAtRandom(const void*, const void*)
{
    return std::rand() % 3 - 1;
}

TEST(ArraySort, SortsAndOrdersIndices)
{
    std::srand(7);
    qrqrArray<int> ints(0, 10);
    for (int i = 0; i < 500; ++i)
        ints.append(std::rand() % 100);
    qrqrArray<int> order(0, 10);
    // Only the index list is ordered; ints keeps its order, so its values are read through order
    // below.
    ints.sortIndices(order, CompareInts);
    ASSERT_EQ(order.count(), 500);
    for (int i = 1; i < 500; ++i)
        EXPECT_LE(ints.item(order.item(i - 1)), ints.item(order.item(i)));
    qrqrArray<int> copy(ints);
    copy.sort(CompareInts);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(copy.item(i), ints.item(order.item(i)));

    qrqrArray<std::string> strings(0, 10);
    // 7919 and 1000 share no factor, so the 300 texts all differ. They sort as text, with "10"
    // before "9".
    for (int i = 0; i < 300; ++i)
        strings.append(std::to_string((i * 7919) % 1000));
    strings.sort(CompareStrings);
    for (int i = 1; i < 300; ++i)
        EXPECT_LE(strings.item(i - 1), strings.item(i));

    // An inconsistent comparator must neither leave the elements nor hang
    // (AddressSanitizer watches the bounds); the same values remain.
    for (int n : {2, 17, 100, 1000}) {
        // The five spare slots hold empty strings. If one were swapped in among the elements, atoi
        // would read it as 0 and usually break the tally of ones.
        qrqrArray<std::string> s(n + 5, 10);
        for (int i = 0; i < n; ++i)
            s.append(std::to_string(i));
        s.sort(CompareAtRandom);
        std::vector<int> seen(n, 0);
        for (int i = 0; i < n; ++i)
            seen[std::atoi(s.item(i).c_str())]++;
        EXPECT_EQ(seen, std::vector<int>(n, 1));
    }
}

TEST(MemoryLog, CountersFollowAllocationsAndReleases)
{
    ResetMemoryLog();
    auto expect = [](int gross, int freed, int live, int peakBytes, int peakBlocks) {
        MemoryLogCounters c = GetMemoryLogCounters();
        EXPECT_EQ(c.grossBytes, gross);
        EXPECT_EQ(c.freedBytes, freed);
        EXPECT_EQ(c.liveBlocks, live);
        EXPECT_EQ(c.peakBytes, peakBytes);
        EXPECT_EQ(c.peakBlocks, peakBlocks);
    };
    {
        qrqrArray<int> a(0, 10);
        expect(0, 0, 0, 0, 0);
        a.append(1);  // 10 ints
        expect(40, 0, 1, 40, 1);
        int* buffer = AllocIntBuffer(5);
        expect(60, 0, 2, 60, 2);
        // Ten more make 11 elements: a block of 80 bytes joins the 40 and 20 in use, which gives
        // the peak of 140 bytes in three blocks.
        for (int i = 0; i < 10; ++i)
            a.append(i);             // 20 ints, the 10 released
        expect(140, 40, 2, 140, 3);  // the new block is made before the old one goes
        FreeIntBuffer(buffer, 5);
        expect(140, 60, 1, 140, 3);
        // 24 bytes more raise the gross to 164, but only 80 + 24 are in use, so the peak stays.
        qrqrArray<double> d(3, 10);
        expect(164, 60, 2, 140, 3);
    }
    expect(164, 164, 0, 140, 3);

    // Wrap-around stays defined.
    MemoryLogAlloc(nullptr, INT_MAX);
    MemoryLogAlloc(nullptr, INT_MAX);
    // The sum 4294967458 leaves 162 in 32 bits.
    EXPECT_EQ(GetMemoryLogCounters().grossBytes, static_cast<int>(164u + 2u * INT_MAX));

    ResetMemoryLog();
    dmxwin::ResetTestState();
    qrqrArray<int> held(0, 10);
    held.append(1);
    int* other = AllocIntBuffer(3);
    FreeIntBuffer(other, 3);
    // 40 bytes are held and 12 were given back, so gross and peak are both 52 while 40 remain in
    // use.
    ShowMemoryLog();
    dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
    EXPECT_EQ(box.title, "Memory Log");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text,
              "Gross Allocated 52 bytes.\rPeak usage 2 blocks, 52 bytes.\rCurrently in use 1 blocks, 40 bytes.\r"
              "Total Arrays with wasted space = 0, Amt. of wasted space = 0");
}

}  // namespace
