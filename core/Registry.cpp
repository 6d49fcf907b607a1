/*
 * Keeps counted, named entries in two structures at once: bucket chains, which fix the order of
 * iteration, and a map from name to entry, which answers look-ups. Linking or unlinking an entry
 * has to keep its chain, the bucket's occupied bit, the map and lastFound_ in step. A rename takes
 * the old entry out of the table but leaves it alive, and each NameRef then moves its own count to
 * the new entry through resolve. A NameRef must be gone before its registry is.
 */
#include "core/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The first 255 characters of name (null: the empty name).
void CutName(const char* name, char out[Registry::kMaxNameLength + 1])
{
    int n = 0;
    if (name) {
        for (; n < Registry::kMaxNameLength && name[n] != '\0'; ++n)
            out[n] = name[n];
    }
    out[n] = '\0';
}

// The length of the name's first 255 characters (null: the empty name), and
// their hash into *hash.
int CutHash(const char* name, std::int32_t* hash)
{
    // For "ab" this gives 97 xor (98 << 1), that is 97 xor 196 = 165. A byte above 127 counts as
    // negative and spreads its sign over the upper bits; shifting it as an unsigned value keeps
    // the shift defined.
    std::uint32_t h = 0;
    int n = 0;
    if (name) {
        for (; n < Registry::kMaxNameLength && name[n] != '\0'; ++n)
            h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(name[n])))
                 << (n % 32);
    }
    *hash = static_cast<std::int32_t>(h);
    return n;
}

char LowerLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (LowerLetter(*a) != LowerLetter(*b))
            return false;
    }
    return *a == *b;
}

}  // namespace

RegistryEntry::RegistryEntry() : object(nullptr), refCount(0), next(nullptr), forward(nullptr)
{
    name[0] = '\0';
}

Registry::Registry(int buckets)
    : qrqrArray<RegistryEntry*>(0, 10), cursorBucket_(-1), cursorPos_(-1), lastFound_(nullptr)
{
    // At least one bucket, since bucketOfHash divides by the count.
    setCount(buckets > 0 ? buckets : 1);
    // Every scene makes one: the empty buckets go in as one fill.
    std::fill_n(data(), count(), nullptr);
    occupied_.assign(static_cast<std::size_t>(count() + 63) / 64, 0);
}

Registry::~Registry()
{
    // Only linked entries are reached here; one unlinked by a rename is deleted by its last holder
    // instead.
    for (int b = occupiedFrom(0); b < count(); b = occupiedFrom(b + 1)) {
        RegistryEntry* e = item(b);
        while (e) {
            RegistryEntry* next = e->next;
            delete e;
            e = next;
        }
        item(b) = nullptr;
    }
}

int Registry::hashValue(const char* name)
{
    std::int32_t h;
    CutHash(name, &h);
    return h;
}

int Registry::bucketOfHash(int hash) const
{
    // Taking the remainder before dropping the sign keeps the negation in range even for the
    // smallest int. With 4093 buckets a hash of -5000 leaves -907 and goes to bucket 907.
    int r = hash % count();
    return r < 0 ? -r : r;
}

int Registry::hashName(const char* name) const
{
    return bucketOfHash(hashValue(name));
}

namespace {

// Whether the entry is named by the first length characters of name.
bool NamedBy(const RegistryEntry* e, const char* name, int length)
{
    if (e->name[0] != name[0])
        return false;
    int i = 1;
    while (i < length && e->name[i] == name[i])
        ++i;
    return i >= length && e->name[length] == '\0';
}

}  // namespace

RegistryEntry* Registry::findCut(const char* name, int length) const
{
    const auto found = byName_.find(std::string_view(name, static_cast<std::size_t>(length)));
    return found != byName_.end() ? found->second : nullptr;
}

RegistryEntry* Registry::find(const char* name) const
{
    std::int32_t h;
    const int length = CutHash(name, &h);
    const char* cut = name ? name : "";
    // A reader looks one keyword up many times running (the points of an
    // outline): the last entry found is tried before the buckets.
    if (lastFound_ && NamedBy(lastFound_, cut, length))
        return lastFound_;
    // A miss leaves lastFound_ as it was, since that entry is still in the table; unlink clears it
    // when its entry goes.
    RegistryEntry* e = findCut(cut, length);
    if (e)
        lastFound_ = e;
    return e;
}

RegistryEntry* Registry::add(const char* name, void* object)
{
    // The name is looked up in place: only a new entry copies its first 255 characters.
    std::int32_t h;
    const int length = CutHash(name, &h);
    const char* cut = name ? name : "";
    const int bucket = bucketOfHash(h);
    if (RegistryEntry* e = findCut(cut, length)) {
        if (object)
            e->object = object;
        ++e->refCount;
        return e;
    }
    RegistryEntry* e = new (std::nothrow) RegistryEntry;
    if (!e)
        ThrowOutOfMemory();
    std::memcpy(e->name, cut, static_cast<std::size_t>(length));
    e->name[length] = '\0';
    e->object = object;
    e->refCount = 1;
    e->next = item(bucket);
    item(bucket) = e;
    markOccupied(bucket);
    // The key views the entry's own characters, not the caller's, which may go away after the
    // call. If the insertion throws, e is still the head of its chain, so putting e->next back as
    // head undoes the link.
    try {
        byName_.emplace(std::string_view(e->name, static_cast<std::size_t>(length)), e);
    } catch (...) {
        item(bucket) = e->next;
        markEmptyIfSo(bucket);
        delete e;
        throw;
    }
    return e;
}

void Registry::addRef(RegistryEntry* entry)
{
    if (entry)
        ++entry->refCount;
}

// Takes the entry out of the table but neither deletes it nor changes its count. False means that
// it is not in its bucket, as after a rename.
bool Registry::unlink(RegistryEntry* entry)
{
    const int bucket = hashName(entry->name);
    RegistryEntry** link = &item(bucket);
    for (; *link; link = &(*link)->next) {
        if (*link == entry) {
            if (lastFound_ == entry)
                lastFound_ = nullptr;
            *link = entry->next;
            entry->next = nullptr;
            markEmptyIfSo(bucket);
            // The key views entry->name, so it must leave the map before the caller deletes the
            // entry.
            const auto named = byName_.find(std::string_view(entry->name));
            if (named != byName_.end() && named->second == entry)
                byName_.erase(named);
            return true;
        }
    }
    return false;
}

void Registry::release(RegistryEntry* entry)
{
    if (!entry || --entry->refCount != 0)
        return;
    if (unlink(entry)) {
        delete entry;
        return;
    }
    // A renamed entry whose last holder never moved over.  Its share of the
    // new entry goes back with it.
    std::printf("ASSERTION in Registry:  trying to unregister a lost (not in hash) name.\n");
    std::fflush(stdout);
    // Read before the delete; the recursion then gives back the one count that rename took on the
    // new entry for all the old holders.
    RegistryEntry* forward = entry->forward;
    delete entry;
    if (forward)
        release(forward);
}

int Registry::rename(RegistryEntry* entry, const char* newName)
{
    if (!entry)
        return 0;
    // If newName is already in use, both names merge in that entry, and a non-null object replaces
    // its binding.
    RegistryEntry* newEntry = add(newName, entry->object);
    if (newEntry == entry || !unlink(entry)) {
        // The same name, or an entry no longer in the table: nothing to move.
        release(newEntry);
        return 0;
    }
    entry->forward = newEntry;
    return 0;
}

bool Registry::contains(const char* name, bool caseSensitive) const
{
    if (caseSensitive)
        return find(name) != nullptr;
    char cut[kMaxNameLength + 1];
    CutName(name, cut);
    // The hash depends on case, so a match may sit in any bucket.
    for (int b = occupiedFrom(0); b < count(); b = occupiedFrom(b + 1)) {
        for (RegistryEntry* e = item(b); e; e = e->next) {
            if (EqualIgnoringCase(e->name, cut))
                return true;
        }
    }
    return false;
}

// Moves the cursor to the head of the first non-empty bucket from b on.
RegistryEntry* Registry::headFrom(int b)
{
    b = occupiedFrom(b);
    if (b < count()) {
        cursorBucket_ = b;
        cursorPos_ = 0;
        return item(b);
    }
    cursorBucket_ = cursorPos_ = -1;
    return nullptr;
}

int Registry::occupiedFrom(int b) const
{
    if (b < 0)
        b = 0;
    std::size_t word = static_cast<std::size_t>(b) / 64;
    if (word >= occupied_.size())
        return count();
    // The mask drops the buckets below b: for b = 70 the search starts at bit 6 of word 1. The
    // loop leaves only with a non-zero word, as __builtin_ctzll is undefined for 0.
    std::uint64_t bits = occupied_[word] & (~std::uint64_t{0} << (b % 64));
    while (bits == 0) {
        if (++word >= occupied_.size())
            return count();
        bits = occupied_[word];
    }
    const int found = static_cast<int>(word * 64) + __builtin_ctzll(bits);
    return found < count() ? found : count();
}

void Registry::markOccupied(int bucket)
{
    occupied_[static_cast<std::size_t>(bucket) / 64] |= std::uint64_t{1} << (bucket % 64);
}

void Registry::markEmptyIfSo(int bucket)
{
    if (!item(bucket))
        occupied_[static_cast<std::size_t>(bucket) / 64] &= ~(std::uint64_t{1} << (bucket % 64));
}

RegistryEntry* Registry::first()
{
    return headFrom(0);
}

RegistryEntry* Registry::next()
{
    if (cursorBucket_ < 0 || cursorBucket_ >= count()) {
        cursorBucket_ = cursorPos_ = -1;
        return nullptr;
    }
    // The cursor is a bucket and a position, not a pointer, so the chain is walked again from its
    // head. Adding to or removing from that bucket during an iteration shifts the positions.
    RegistryEntry* e = item(cursorBucket_);
    for (int k = 0; e && k < cursorPos_; ++k)
        e = e->next;
    if (e && e->next) {
        ++cursorPos_;
        return e->next;
    }
    return headFrom(cursorBucket_ + 1);
}

int Registry::size() const
{
    int n = 0;
    for (int b = occupiedFrom(0); b < count(); b = occupiedFrom(b + 1)) {
        for (RegistryEntry* e = item(b); e; e = e->next)
            ++n;
    }
    return n;
}

Registry& ProgramRegistry()
{
    static Registry* registry = new Registry(Registry::kDefaultBuckets);
    return *registry;
}

// ---------------------------------------------------------------------------

NameRef::NameRef() : registry_(nullptr), entry_(nullptr)
{
}

NameRef::NameRef(const char* name, void* object) : registry_(&ProgramRegistry()), entry_(nullptr)
{
    entry_ = registry_->add(name, object);
}

NameRef::NameRef(Registry* registry, const char* name, void* object) : registry_(registry), entry_(nullptr)
{
    if (registry_)
        entry_ = registry_->add(name, object);
}

NameRef::NameRef(const NameRef& source) : registry_(source.registry_), entry_(nullptr)
{
    RegistryEntry* e = source.resolve();
    if (registry_ && e)
        entry_ = registry_->add(e->name, e->object);
}

NameRef& NameRef::operator=(const NameRef& source)
{
    if (this == &source)
        return *this;
    RegistryEntry* e = source.resolve();
    // The new holder is counted before the old one is released: with both on one entry of count 2
    // it goes to 3 and back to 2.
    if (source.registry_ && e)
        source.registry_->addRef(e);
    releaseHeld();
    registry_ = source.registry_;
    entry_ = e;
    return *this;
}

NameRef::~NameRef()
{
    releaseHeld();
}

// A holder still on a renamed entry moves over first: releasing the unlinked
// old entry itself would report it as lost.
void NameRef::releaseHeld()
{
    if (registry_ && entry_)
        registry_->release(resolve());
    entry_ = nullptr;
}

RegistryEntry* NameRef::resolve() const
{
    if (!registry_ || !entry_)
        return entry_;
    // One step for each rename this holder has missed. With three holders the old and new entries
    // start at counts 3 and 1; as the holders move over these become 2 and 2, then 1 and 3, and
    // the last move deletes the old entry and leaves the new one at 3.
    while (entry_->forward) {
        RegistryEntry* old = entry_;
        RegistryEntry* forward = old->forward;
        if (--old->refCount > 0)
            ++forward->refCount;  // this holder joins the forward entry
        else
            delete old;  // the last holder: the shared count is now this one's
        entry_ = forward;
    }
    return entry_;
}

// The characters belong to the entry: after a rename the next use may delete the old entry, and
// with it a pointer kept from before.
const char* NameRef::name() const
{
    RegistryEntry* e = resolve();
    return e ? e->name : "";
}

void* NameRef::object() const
{
    RegistryEntry* e = resolve();
    return e ? e->object : nullptr;
}

bool NameRef::operator==(const NameRef& other) const
{
    RegistryEntry* a = resolve();
    RegistryEntry* b = other.resolve();
    return registry_ == other.registry_ && a == b;
}
