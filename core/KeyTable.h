// A table from 64-bit keys to values, kept in flat arrays (open addressing,
// each key at the first free slot from its hashed one): no allocation per
// entry, for the geometry that looks up tens of thousands of edges and grid
// points.  Values must be default-constructible and movable.
//
// A pointer or reference that find, emplace or operator[] hands out stays
// good until the next call that adds a key (emplace, operator[], reserve),
// which may move every entry, or the next erase, which may move the entries
// after the one taken out: use it before then, or look the key up again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename Value>
class KeyTable {
public:
    explicit KeyTable(size_t expected = 0) { reserve(expected); }

    // Room for `expected` entries without growing.
    void reserve(size_t expected)
    {
        size_t slots = 16;
        while (slots < 2 * expected)
            slots *= 2;
        if (slots > keys_.size())
            rehash(slots);
    }

    size_t size() const { return count_; }

    // The value of key, or null.
    Value* find(uint64_t key)
    {
        size_t slot = slotOf(key);
        return used_[slot] ? &values_[slot] : nullptr;
    }
    const Value* find(uint64_t key) const
    {
        size_t slot = slotOf(key);
        return used_[slot] ? &values_[slot] : nullptr;
    }

    // The value of key, added as `value` when the key is new; whether it was.
    // A key already there is found without growing the table.
    std::pair<Value*, bool> emplace(uint64_t key, const Value& value)
    {
        size_t slot = slotOf(key);
        if (used_[slot])
            return {&values_[slot], false};
        if (2 * (count_ + 1) > keys_.size()) {
            rehash(2 * keys_.size());
            slot = slotOf(key);
        }
        used_[slot] = 1;
        keys_[slot] = key;
        values_[slot] = value;
        ++count_;
        return {&values_[slot], true};
    }

    // The value of key, added default when the key is new.
    Value& operator[](uint64_t key) { return *emplace(key, Value()).first; }

    // Takes key out; whether it was in.  The keys after it in its run move
    // back to where a search for them now stops.
    bool erase(uint64_t key)
    {
        size_t hole = slotOf(key);
        if (!used_[hole])
            return false;
        const size_t mask = keys_.size() - 1;
        for (size_t next = (hole + 1) & mask; used_[next]; next = (next + 1) & mask) {
            size_t home = homeOf(keys_[next]);
            // The entry at next stays when its home lies after the hole,
            // up to next, round the end of the arrays.
            bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (stays)
                continue;
            keys_[hole] = keys_[next];
            values_[hole] = std::move(values_[next]);
            hole = next;
        }
        used_[hole] = 0;
        --count_;
        return true;
    }

    // Calls visit(key, value) for every entry, in no particular order.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (size_t slot = 0; slot < keys_.size(); ++slot)
            if (used_[slot])
                visit(keys_[slot], values_[slot]);
    }

private:
    size_t homeOf(uint64_t key) const
    {
        uint64_t h = key * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 32)) & (keys_.size() - 1);
    }

    // The slot holding key, or the free slot where it would go.
    size_t slotOf(uint64_t key) const
    {
        const size_t mask = keys_.size() - 1;
        size_t slot = homeOf(key);
        while (used_[slot] && keys_[slot] != key)
            slot = (slot + 1) & mask;
        return slot;
    }

    void rehash(size_t slots)
    {
        std::vector<uint64_t> keys(slots);
        std::vector<Value> values(slots);
        std::vector<unsigned char> used(slots, 0);
        keys.swap(keys_);
        values.swap(values_);
        used.swap(used_);
        for (size_t slot = 0; slot < keys.size(); ++slot)
            if (used[slot]) {
                size_t to = slotOf(keys[slot]);
                used_[to] = 1;
                keys_[to] = keys[slot];
                values_[to] = std::move(values[slot]);
            }
    }

    std::vector<uint64_t> keys_;
    std::vector<Value> values_;
    std::vector<unsigned char> used_;
    size_t count_ = 0;
};
