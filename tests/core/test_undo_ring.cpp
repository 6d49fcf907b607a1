/*
 * Checks how the undo ring stores, rotates and releases snapshots. Record and the undo loop replay
 * the calls of a scene document: advance picks a slot, setSlot fills it, and the caller itself
 * moves the position. The ring holds one slot more than its levels, and that last slot is scratch
 * space which an undo swaps with a step. Ownership is checked through Snapshot::live, a static
 * counter that each test sets to 0 before it creates a ring.
 */
#include <gtest/gtest.h>

#include "core/UndoRing.h"

namespace {

// Stands in for the scene copy that a step restores.
struct Snapshot {
    static int live;
    int id;
    explicit Snapshot(int i) : id(i) { ++live; }
    ~Snapshot() { --live; }
};
int Snapshot::live = 0;

// Records one step as the scene document does: advance, fill, position + 1.
int Record(UndoRing& ring, int id)
{
    // A negative result means that no step can be stored. Returning before the new avoids a
    // Snapshot that no slot would own.
    int slot = ring.advance();
    if (slot < 0)
        return slot;
    ring.setSlot(slot, 10 + id, id, new Snapshot(id));
    ring.setPosition(ring.position() + 1);
    return slot;
}

// Gives -1 for a slot without a snapshot, so the ids used in these tests must not be negative.
int SnapshotId(UndoRing& ring, int slot)
{
    Snapshot* s = ring.item(slot)->snapshot.as<Snapshot>();
    return s ? s->id : -1;
}

TEST(UndoRing, NewRingAndRotationWhenFull)
{
    Snapshot::live = 0;
    {
        UndoRing ring;
        EXPECT_EQ(ring.levels(), 5);
        EXPECT_EQ(ring.count(), 6);
        EXPECT_EQ(ring.position(), 0);
        EXPECT_EQ(ring.pending(), 0);
        EXPECT_EQ(ring.item(0)->kind, 3);
        EXPECT_EQ(ring.item(0)->value, 0);
        EXPECT_EQ(ring.item(0)->extra, 0);

        for (int id = 0; id < 5; ++id)
            EXPECT_EQ(Record(ring, id), id);
        EXPECT_EQ(ring.position(), 5);
        UndoEntry* scratch = ring.item(5);
        ring.setSlot(5, 99, 0, new Snapshot(99));
        UndoEntry* oldest = ring.item(0);

        EXPECT_EQ(ring.advance(), 4);
        EXPECT_EQ(Snapshot::live, 5);  // four steps and the scratch snapshot
        EXPECT_EQ(ring.item(4), oldest);
        EXPECT_EQ(SnapshotId(ring, 4), -1);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(SnapshotId(ring, k), k + 1);
        EXPECT_EQ(ring.item(5), scratch);  // the scratch slot never rotates
        EXPECT_EQ(SnapshotId(ring, 5), 99);
    }
    EXPECT_EQ(Snapshot::live, 0);  // the ring deletes what it holds
}

TEST(UndoRing, NewStepAfterUndosDiscardsTheRedoSteps)
{
    Snapshot::live = 0;
    UndoRing ring;
    for (int id = 0; id < 5; ++id)
        Record(ring, id);
    // Two undos, as the scene document performs them.
    for (int undo = 0; undo < 2; ++undo) {
        // The current state goes to scratch, the step's own snapshot is dropped, and the swap then
        // puts the scratch entry in its place. Starting at position 5, the first pass leaves 50 in
        // slot 4 and the second leaves 51 in slot 3.
        ring.setSlot(5, 50, 0, new Snapshot(50 + undo));
        ring.setPosition(ring.position() - 1);
        ring.clearSlot(ring.position());
        ring.swapSlots(ring.position(), 5);
        ring.setPending(ring.pending() + 1);
    }
    ASSERT_EQ(ring.position(), 3);
    ASSERT_EQ(ring.pending(), 2);
    EXPECT_EQ(SnapshotId(ring, 3), 51);
    EXPECT_EQ(SnapshotId(ring, 4), 50);

    EXPECT_EQ(Record(ring, 7), 3);
    EXPECT_EQ(ring.pending(), 0);
    EXPECT_EQ(SnapshotId(ring, 3), 7);
    EXPECT_EQ(SnapshotId(ring, 4), -1);
    // Ids 0, 1, 2 and 7 remain; 50 and 51 went with the redo steps.
    EXPECT_EQ(Snapshot::live, 4);
}

TEST(UndoRing, ClearingKeepsKindsAndReleasesNames)
{
    // Declared before the ring so that it is destroyed after it, since the ring's entries hold
    // references into this registry.
    Registry names(4093);
    Snapshot::live = 0;
    UndoRing ring;
    for (int id = 0; id < 3; ++id)
        Record(ring, id);
    ring.item(1)->names.append(NameRef(&names, "cube", nullptr));
    ring.item(1)->extra = 4;
    EXPECT_EQ(names.find("cube")->refCount, 1);

    for (int i : {-1, 6, 100})
        ring.clearSlot(i);  // ignored
    EXPECT_EQ(Snapshot::live, 3);

    Snapshot* kept = new Snapshot(42);
    ring.setSlot(2, 12, 2, kept);
    ring.detachSlot(2);
    EXPECT_EQ(ring.item(2)->snapshot.get(), nullptr);
    EXPECT_EQ(Snapshot::live, 3);  // detached, not deleted (the old one was replaced)
    delete kept;

    ring.clearAll();
    EXPECT_EQ(Snapshot::live, 0);
    EXPECT_EQ(names.find("cube"), nullptr);
    EXPECT_EQ(ring.position(), 0);
    EXPECT_EQ(ring.pending(), 0);
    EXPECT_EQ(ring.item(1)->kind, 11);
    EXPECT_EQ(ring.item(1)->value, 1);
    EXPECT_EQ(ring.item(1)->extra, 4);
    EXPECT_EQ(ring.item(1)->names.capacity(), 0);
}

TEST(UndoRing, LevelsBelowOneRecordNothing)
{
    Snapshot::live = 0;
    UndoRing ring;
    Record(ring, 0);
    ring.setLevels(0);
    EXPECT_EQ(Snapshot::live, 0);
    EXPECT_EQ(ring.advance(), -1);
    ring.clearSlot(0);
    ring.clearAll();
    ring.setLevels(2);
    EXPECT_EQ(ring.count(), 3);
    EXPECT_EQ(Record(ring, 1), 0);
    EXPECT_EQ(Record(ring, 2), 1);
    // Both levels are full, so id 1 drops out, id 2 moves down to slot 0 and id 3 takes slot 1.
    EXPECT_EQ(Record(ring, 3), 1);
    EXPECT_EQ(SnapshotId(ring, 0), 2);
    EXPECT_EQ(Snapshot::live, 2);
}

}  // namespace
