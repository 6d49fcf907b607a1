/*
 * Keeps undo steps in an array of heap entries that the ring owns and reuses. The caller takes a
 * slot from advance, fills it with setSlot and then moves the position itself, since advance does
 * not count the new step. Entries change places as pointers, so their snapshots and name lists are
 * not copied.
 */
#include "core/UndoRing.h"

#include <new>

const char* const kUndoGroupNameFormat = "__DIMEN_GROUP_%d";
const char* const kUndoIndexNameFormat = "__DIMEN_INDEX_%d";

void UndoSnapshot::reset()
{
    void* object = object_;
    void (*deleter)(void*) = deleter_;
    // Both fields are emptied before the deleter runs, so a reset reached from within it finds
    // nothing to delete twice.
    object_ = nullptr;
    deleter_ = nullptr;
    if (object && deleter)
        deleter(object);
}

void* UndoSnapshot::detach()
{
    void* object = object_;
    object_ = nullptr;
    deleter_ = nullptr;
    return object;
}

UndoEntry::UndoEntry() : kind(3), value(0), extra(0), names(0, 10)
{
}

UndoRing::UndoRing() : qrqrArray<UndoEntry*>(6, 10), position_(0), pending_(0), levels_(-1)
{
    setLevels(5);
}

UndoRing::~UndoRing()
{
    deleteEntries();
}

void UndoRing::deleteEntries()
{
    for (int i = 0; i < count(); ++i) {
        delete item(i);
        item(i) = nullptr;
    }
    clear();
}

void UndoRing::setLevels(int n)
{
    if (levels_ > 0) {
        deleteEntries();
        freeAll();
    }
    pending_ = 0;
    position_ = 0;
    if (n < 1) {
        levels_ = 0;
        freeAll();
        return;
    }
    try {
        reserve(n + 1);
        for (int i = 0; i <= n; ++i) {
            UndoEntry* e = new (std::nothrow) UndoEntry;
            if (!e)
                ThrowOutOfMemory();
            append(e);
        }
    } catch (...) {
        // A failure part way leaves an empty ring with no levels, not one with some slots missing.
        deleteEntries();
        freeAll();
        levels_ = 0;
        throw;
    }
    levels_ = n;
}

int UndoRing::advance()
{
    if (levels_ < 1)
        return -1;
    discardRedo();
    if (position_ >= levels_) {
        // With 3 levels and position 3, slots A B C become B C A, position drops to 2, and the
        // emptied A is the slot returned.
        clearSlot(0);
        UndoEntry* oldest = item(0);
        for (int k = 0; k <= levels_ - 2; ++k)
            item(k) = item(k + 1);
        item(levels_ - 1) = oldest;
        --position_;
    }
    return position_;
}

void UndoRing::setSlot(int i, int kind, int value, std::nullptr_t)
{
    UndoEntry* e = at(i);
    e->kind = kind;
    e->value = value;
    e->snapshot.reset();
}

void UndoRing::clearSlot(int i)
{
    if (!validSlot(i))
        return;
    UndoEntry* e = item(i);
    e->names.freeAll();
    e->snapshot.reset();
}

void UndoRing::detachSlot(int i)
{
    if (!validSlot(i))
        return;
    UndoEntry* e = item(i);
    e->snapshot.detach();
    e->names.freeAll();
}

void UndoRing::discardRedo()
{
    for (int k = position_; k < position_ + pending_; ++k)
        clearSlot(k);
    pending_ = 0;
}

void UndoRing::clearAll()
{
    for (int k = 0; k <= levels_; ++k)
        clearSlot(k);
    pending_ = 0;
    position_ = 0;
}

void UndoRing::swapSlots(int i, int j)
{
    UndoEntry* e = at(i);
    at(i) = at(j);
    at(j) = e;
}
