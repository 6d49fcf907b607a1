#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Registry.h"

namespace {

TEST(Registry, HashAndBuckets)
{
    Registry r(4093);
    EXPECT_EQ(r.count(), 4093);
    EXPECT_EQ(Registry::hashValue("ab"), 165);
    EXPECT_EQ(r.hashName("ab"), 165);
    EXPECT_EQ(Registry::hashValue("\xE9\x41"), -149);
    EXPECT_EQ(r.hashName("\xE9\x41"), 149);
    // Shifts wrap at 32 positions; high characters reach the sign bit.
    std::string long40(40, 'z');
    EXPECT_GE(r.hashName(long40.c_str()), 0);
    EXPECT_LT(r.hashName(long40.c_str()), 4093);
    EXPECT_EQ(Registry(4096).hashName("\xE9\x41"), 149);
}

TEST(Registry, AddFindReleaseAndContains)
{
    Registry r(4093);
    int a = 0;
    RegistryEntry* x = r.add("x", &a);
    EXPECT_EQ(r.add("x", &a), x);
    EXPECT_EQ(x->refCount, 2);
    EXPECT_EQ(r.add("x", nullptr), x);
    EXPECT_EQ(x->object, &a);
    EXPECT_EQ(x->refCount, 3);
    EXPECT_EQ(r.find("x"), x);
    EXPECT_EQ(x->refCount, 3);  // find counts nothing
    // The entry just found answers only its own name.
    EXPECT_EQ(r.find("xx"), nullptr);
    EXPECT_EQ(r.find(""), nullptr);
    EXPECT_EQ(r.find("x"), x);

    // An entry found and then released is found no more.
    RegistryEntry* once = r.add("once", nullptr);
    EXPECT_EQ(r.find("once"), once);
    r.release(once);
    EXPECT_EQ(r.find("once"), nullptr);

    r.add("cube", nullptr);
    EXPECT_FALSE(r.contains("Cube", true));
    EXPECT_TRUE(r.contains("Cube", false));
    EXPECT_TRUE(r.contains("cube", true));
    EXPECT_FALSE(r.contains("cubes", false));
    EXPECT_EQ(r.size(), 2);
}

// Names that differ only in their digits fill a few of the buckets (ten thousand of them fall in
// a few hundred chains): each is still found as itself, also after releases and renames.
TEST(Registry, NamesCrowdedInFewBucketsAreEachFound)
{
    Registry r(4093);
    const int n = 10000;
    std::vector<RegistryEntry*> entries;
    std::vector<int> buckets(4093, 0);
    for (int i = 0; i < n; ++i) {
        const std::string name = "part" + std::to_string(i);
        entries.push_back(r.add(name.c_str(), nullptr));
        ++buckets[static_cast<std::size_t>(r.hashName(name.c_str()))];
    }
    int used = 0;
    for (int b : buckets)
        used += b > 0 ? 1 : 0;
    EXPECT_LT(used, 1000);
    EXPECT_EQ(r.size(), n);
    for (int i = 0; i < n; i += 7)
        EXPECT_EQ(r.find(("part" + std::to_string(i)).c_str()), entries[static_cast<std::size_t>(i)]) << i;
    r.release(entries[10]);
    EXPECT_EQ(r.find("part10"), nullptr);
    EXPECT_EQ(r.add("part10", nullptr)->refCount, 1);
    r.rename(entries[20], "renamed20");
    EXPECT_EQ(r.find("part20"), nullptr);
    ASSERT_NE(r.find("renamed20"), nullptr);
    EXPECT_EQ(entries[20]->forward, r.find("renamed20"));
    EXPECT_EQ(r.find("part21"), entries[21]);
    EXPECT_EQ(r.size(), n);
    // Its last holder moves over to the new entry, as a NameRef does: the old entry is its own.
    delete entries[20];
}

TEST(Registry, IterationVisitsBucketsInOrderChainHeadsFirst)
{
    Registry r(7);
    std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    for (const std::string& n : names)
        r.add(n.c_str(), nullptr);
    std::vector<std::pair<int, std::string>> seen;
    for (RegistryEntry* e = r.first(); e; e = r.next())
        seen.push_back({r.hashName(e->name), e->name});
    ASSERT_EQ(seen.size(), names.size());
    for (std::size_t i = 1; i < seen.size(); ++i) {
        ASSERT_LE(seen[i - 1].first, seen[i].first);
        if (seen[i - 1].first == seen[i].first) {  // later additions come first
            EXPECT_GT(seen[i - 1].second, seen[i].second);
        }
    }
    EXPECT_EQ(r.next(), nullptr);  // no iteration under way
    Registry empty(3);
    EXPECT_EQ(empty.first(), nullptr);
}

TEST(Registry, WalksSeeExactlyTheEntriesLeftAfterReleasesAndRenames)
{
    // 130 buckets: three words of the occupancy bits, the last one partly used.
    Registry r(130);
    std::vector<RegistryEntry*> held;
    for (int i = 0; i < 300; ++i)
        held.push_back(r.add(("n" + std::to_string(i)).c_str(), nullptr));
    // Release every other entry, empty a run of whole buckets, rename a few into others.
    for (int i = 0; i < 300; i += 2)
        r.release(held[static_cast<std::size_t>(i)]);
    for (int i = 1; i < 300; i += 2) {
        const int bucket = r.hashName(held[static_cast<std::size_t>(i)]->name);
        if (bucket >= 60 && bucket < 70)
            r.release(held[static_cast<std::size_t>(i)]);
    }
    RegistryEntry* moved = r.find("n299");
    ASSERT_NE(moved, nullptr);
    r.rename(moved, "Last");

    std::vector<std::string> expected;
    for (int b = 0; b < r.count(); ++b) {
        for (RegistryEntry* e = r.item(b); e; e = e->next)
            expected.push_back(e->name);
    }
    std::vector<std::string> walked;
    for (RegistryEntry* e = r.first(); e; e = r.next())
        walked.push_back(e->name);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(r.size(), static_cast<int>(expected.size()));
    EXPECT_TRUE(r.contains("last", false));
    EXPECT_FALSE(r.contains("n298", false));
    for (int b = 60; b < 70; ++b)
        EXPECT_EQ(r.item(b), nullptr);

    // Emptied buckets take entries again.
    for (int i = 0; i < 300; i += 2)
        r.add(("n" + std::to_string(i)).c_str(), nullptr);
    int count = 0;
    for (RegistryEntry* e = r.first(); e; e = r.next())
        ++count;
    EXPECT_EQ(count, static_cast<int>(expected.size()) + 150);
    EXPECT_EQ(r.size(), count);
    // The renamed entry's raw holder lets it go (reported), and with it its share of "Last".
    r.release(moved);
    EXPECT_EQ(r.find("Last"), nullptr);
}

TEST(NameRef, RenameIsFollowedByEveryHolder)
{
    Registry r(4093);
    int item = 0;
    NameRef owner(&r, "x", &item);
    NameRef a(&r, "x", nullptr);
    NameRef b(a);
    RegistryEntry* old = owner.resolve();
    EXPECT_EQ(old->refCount, 3);
    EXPECT_TRUE(a == b);

    r.rename(old, "y");
    EXPECT_EQ(r.find("x"), nullptr);
    RegistryEntry* y = r.find("y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->object, &item);

    EXPECT_STREQ(a.name(), "y");
    EXPECT_EQ(b.object(), &item);
    EXPECT_STREQ(owner.name(), "y");  // the last holder: the old entry goes
    EXPECT_EQ(y->refCount, 3);
    EXPECT_EQ(r.size(), 1);

    // Assignment and copy share the current entry.
    NameRef c(&r, "z", nullptr);
    c = a;
    EXPECT_EQ(y->refCount, 4);
    EXPECT_EQ(r.find("z"), nullptr);
    c = c;
    EXPECT_EQ(y->refCount, 4);

    // Renaming to its own name leaves everything as it was.
    r.rename(y, "y");
    EXPECT_EQ(r.find("y"), y);
    EXPECT_EQ(y->refCount, 4);
    EXPECT_STREQ(c.name(), "y");
}

TEST(NameRef, ALostEntryIsReportedAndFreed)
{
    Registry r(4093);
    // A reference destroyed or reassigned after a rename moves over first: no report, and its
    // share of the new entry goes with it.
    NameRef* holder = new NameRef(&r, "x", nullptr);
    NameRef* assigned = new NameRef(*holder);
    r.rename(holder->resolve(), "y");
    testing::internal::CaptureStdout();
    delete holder;
    *assigned = NameRef(&r, "z", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(r.find("y"), nullptr);
    delete assigned;
    EXPECT_EQ(r.size(), 0);

    // A renamed entry released by its last raw holder is reported; its share of y goes back
    // too: nothing is left (LeakSanitizer checks x).
    RegistryEntry* raw = r.add("x", nullptr);
    r.rename(raw, "y");
    testing::internal::CaptureStdout();
    r.release(raw);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ASSERTION in Registry:  trying to unregister a lost (not in hash) name.\n");
    EXPECT_EQ(r.find("y"), nullptr);
    EXPECT_EQ(r.size(), 0);

    NameRef kept(&r, "k", nullptr);
    NameRef* other = new NameRef(kept);
    r.rename(kept.resolve(), "m");
    testing::internal::CaptureStdout();
    delete other;  // kept still holds the old entry: no report
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(kept.name(), "m");
    EXPECT_EQ(r.find("m")->refCount, 1);
}

TEST(Registry, LongNamesAreCutAlikeEverywhere)
{
    Registry r(4093);
    std::string base(255, 'n');
    std::string longer = base + "tail";
    std::string other = base + "other";
    NameRef first(&r, longer.c_str(), nullptr);
    RegistryEntry* e = first.resolve();
    EXPECT_EQ(std::string(e->name), base);
    EXPECT_EQ(r.find(other.c_str()), e);
    EXPECT_EQ(r.find(base.c_str()), e);
    EXPECT_TRUE(r.contains(other.c_str(), true));
    EXPECT_TRUE(r.contains(other.c_str(), false));
    EXPECT_EQ(r.hashName(longer.c_str()), r.hashName(base.c_str()));

    NameRef ref(&r, longer.c_str(), nullptr);
    std::string renamed(400, 'r');
    r.rename(e, renamed.c_str());
    EXPECT_EQ(std::string(ref.name()), std::string(255, 'r'));
    EXPECT_NE(r.find(renamed.c_str()), nullptr);
    EXPECT_EQ(first.resolve(), ref.resolve());
    NameRef again(ref);
    EXPECT_EQ(std::string(again.name()), std::string(255, 'r'));
}

TEST(NameRef, ProgramRegistryAndEmptyReferences)
{
    int object = 0;
    NameRef global("global thing", &object);
    EXPECT_EQ(global.registry(), &ProgramRegistry());
    EXPECT_EQ(ProgramRegistry().find("global thing")->object, &object);

    NameRef none;
    EXPECT_STREQ(none.name(), "");
    EXPECT_EQ(none.object(), nullptr);
    NameRef copy(none);
    EXPECT_TRUE(copy == none);
    none = global;
    EXPECT_EQ(none.object(), &object);

    qrqrArray<NameRef> list(0, 10);  // every slot default-constructed
    list.append(global);
    list.append(global);
    EXPECT_EQ(ProgramRegistry().find("global thing")->refCount, 4);
    list.freeAll();
    EXPECT_EQ(ProgramRegistry().find("global thing")->refCount, 2);
}

}  // namespace
