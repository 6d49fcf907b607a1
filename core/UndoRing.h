// UndoRing: a scene's undo history of N levels of recorded steps plus one
// scratch slot (slot N), and UndoEntry, one recorded step.
//
// Slots 0 .. position - 1 hold the steps that can be undone (the oldest in
// slot 0), slots position .. position + pending - 1 those that can be redone.
// The ring only stores and moves entries; the scene document records and
// applies them.
#pragma once

#include <cstddef>

#include "core/Registry.h"
#include "core/qrqrArray.h"

// Formats of the names under which the undo recorder keeps the group and
// index snapshots of a step in its name list.
extern const char* const kUndoGroupNameFormat;  // "__DIMEN_GROUP_%d"
extern const char* const kUndoIndexNameFormat;  // "__DIMEN_INDEX_%d"

// Owns one snapshot object of a later subsystem (a copy of a scene) and
// deletes it through its own class.
class UndoSnapshot {
public:
    UndoSnapshot() : object_(nullptr), deleter_(nullptr) {}
    ~UndoSnapshot() { reset(); }
    UndoSnapshot(const UndoSnapshot&) = delete;
    UndoSnapshot& operator=(const UndoSnapshot&) = delete;

    // Takes ownership of object (null: holds nothing); a different object
    // held before is deleted.
    template <class T>
    void own(T* object)
    {
        if (object == object_)
            return;
        reset();
        object_ = object;
        deleter_ = object ? &DeleteAs<T> : nullptr;
    }
    void* get() const { return object_; }
    template <class T>
    T* as() const
    {
        return static_cast<T*>(object_);
    }
    explicit operator bool() const { return object_ != nullptr; }
    // Deletes the object held, if any.
    void reset();
    // Gives the object up without deleting it.
    void* detach();

private:
    template <class T>
    static void DeleteAs(void* object)
    {
        delete static_cast<T*>(object);
    }

    void* object_;
    void (*deleter_)(void*);
};

struct UndoEntry {
    UndoEntry();
    UndoEntry(const UndoEntry&) = delete;
    UndoEntry& operator=(const UndoEntry&) = delete;

    int kind;                  // 3 in a new entry
    int value;                 // 0 in a new entry
    int extra;                 // 0 in a new entry
    UndoSnapshot snapshot;     // the state the step restores, or nothing
    qrqrArray<NameRef> names;  // the items the step concerns (capacity 0, step 10)
};

class UndoRing : public qrqrArray<UndoEntry*> {
public:
    // Six slots (capacity 6, step 10), then setLevels(5).
    UndoRing();
    ~UndoRing();
    UndoRing(const UndoRing&) = delete;
    UndoRing& operator=(const UndoRing&) = delete;

    // Forgets all history and makes n levels (n + 1 fresh slots).  Below 1
    // the ring keeps no slots and records nothing.
    void setLevels(int n);
    // Makes room for a new step and returns the slot to fill: the redo steps
    // are cleared, and when the history is full the oldest step is cleared and
    // rotated to slot levels - 1 (the scratch slot never moves).  -1 when the
    // ring has no level.
    int advance();
    // Writes kind, value and snapshot into slot i's entry.
    template <class T>
    void setSlot(int i, int kind, int value, T* snapshot)
    {
        UndoEntry* e = at(i);
        e->kind = kind;
        e->value = value;
        e->snapshot.own(snapshot);
    }
    void setSlot(int i, int kind, int value, std::nullptr_t);
    // For 0 <= i <= levels: frees the name list and deletes the snapshot;
    // kind, value and extra stay.  Any other i is ignored.
    void clearSlot(int i);
    // For 0 <= i <= levels: gives up the snapshot without deleting it and
    // frees the name list.  Any other i is ignored.
    void detachSlot(int i);
    // Clears the redo slots; pending becomes 0.
    void discardRedo();
    // Clears every slot; position and pending become 0.
    void clearAll();
    // Exchanges the entries of two slots.
    void swapSlots(int i, int j);

    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }
    int pending() const { return pending_; }
    void setPending(int pending) { pending_ = pending; }
    int levels() const { return levels_; }

private:
    bool validSlot(int i) const { return i >= 0 && i <= levels_ && i < count(); }
    void deleteEntries();

    int position_;
    int pending_;
    int levels_;
};
