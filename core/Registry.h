// Registry: a hash table of named, counted entries, each of which can be bound
// to an object; NameRef: a counted reference to an entry that follows renames.
//
// Every scene owns one registry of item names, every record class one registry
// of keywords, and one program-wide registry (ProgramRegistry) serves the
// references made without a scene.  Items refer to each other only through a
// NameRef and reach the other item through the entry's bound object.
// Renaming re-registers the object under the new name and leaves a forward
// link in the old entry; each NameRef moves over on its next use.
//
// Names are case-sensitive and hold at most 255 characters: every operation
// uses only the first 255 characters of a longer name.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/qrqrArray.h"

struct RegistryEntry {
    RegistryEntry();

    char name[256];          // NUL-terminated
    void* object;            // bound object, or null (a keyword table stores its handler here)
    int refCount;            // number of holders
    RegistryEntry* next;     // next entry of the same bucket
    RegistryEntry* forward;  // the entry that replaced this one at a rename, or null
};

class Registry : public qrqrArray<RegistryEntry*> {
public:
    static const int kMaxNameLength = 255;
    static const int kDefaultBuckets = 4093;

    explicit Registry(int buckets = kDefaultBuckets);
    // Deletes every entry of every bucket, whatever its count.
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The hash of a name: each character, as a signed 8-bit value, shifted
    // left by (position mod 32) and xored in, in 32-bit arithmetic.
    static int hashValue(const char* name);
    // The bucket of a name: |hash mod bucket count| (signed remainder).
    int hashName(const char* name) const;

    // Exact look-up; counts nothing.  Entries belong to the registry.
    RegistryEntry* find(const char* name) const;
    // One more holder of the name: the existing entry (bound to object when
    // object is not null) or a new one at the head of its bucket's chain.
    RegistryEntry* add(const char* name, void* object);
    void addRef(RegistryEntry* entry);
    // One holder less; at 0 the entry is unlinked and deleted.
    void release(RegistryEntry* entry);
    // Registers entry's object under newName and leaves entry unlinked with a
    // forward link to the new entry, which counts one for all of entry's
    // holders together.  Returns 0.
    int rename(RegistryEntry* entry, const char* newName);
    // Whether an entry of that name exists; without case sensitivity the
    // letters A to Z compare as small letters, over every bucket.
    bool contains(const char* name, bool caseSensitive) const;

    // Iteration over all entries: buckets in ascending order, each chain from
    // its head (the most recently added entry first).  Null at the end.
    RegistryEntry* first();
    RegistryEntry* next();
    int size() const;

private:
    // The bucket of a hash value: |hash mod bucket count|.
    int bucketOfHash(int hash) const;
    // The entry named by the first length characters of name (which holds at
    // least that many), found through byName_.
    RegistryEntry* findCut(const char* name, int length) const;
    bool unlink(RegistryEntry* entry);

    RegistryEntry* headFrom(int bucket);
    // The first bucket from b on whose chain is not empty, or count().
    int occupiedFrom(int b) const;
    void markOccupied(int bucket);
    void markEmptyIfSo(int bucket);

    // One bit per bucket, set while its chain holds an entry: a scene's table has a few
    // dozen names in four thousand buckets, and its walks (iteration, the case-blind test,
    // the destructor) go from one occupied bucket to the next.
    std::vector<std::uint64_t> occupied_;
    // Every entry of the buckets by its name (a view of the entry's own characters): the
    // buckets' hash puts names that differ in their digits (part1 ... part32000) in a few
    // hundred of the buckets, so that a look-up along a chain took time in proportion to the
    // names; the buckets stay for the order of the iteration and of hashName.
    std::unordered_map<std::string_view, RegistryEntry*> byName_;
    int cursorBucket_;
    int cursorPos_;
    // The entry the last find answered, while it stays in the table.
    mutable RegistryEntry* lastFound_;
};

// The program-wide registry: built on first use and never destroyed, so it
// outlives every reference into it.
Registry& ProgramRegistry();

class NameRef {
public:
    // Holds nothing (name "" and no object) until assigned.
    NameRef();
    // A holder of name in the program-wide registry.
    NameRef(const char* name, void* object);
    // A holder of name in the given registry (a scene's).
    NameRef(Registry* registry, const char* name, void* object);
    // One more holder of the source's current entry.
    NameRef(const NameRef& source);
    NameRef& operator=(const NameRef& source);
    // Releases the entry it holds, after following any rename.
    ~NameRef();

    // Follows forward links, moving this holder onto the current entry.
    RegistryEntry* resolve() const;
    const char* name() const;
    void* object() const;
    Registry* registry() const { return registry_; }
    // Same registry and same entry, both resolved.
    bool operator==(const NameRef& other) const;
    bool operator!=(const NameRef& other) const { return !(*this == other); }

private:
    void releaseHeld();

    Registry* registry_;
    mutable RegistryEntry* entry_;
};
