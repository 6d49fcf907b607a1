/*
 * Gives out integer indices for names, group sets and state keys, so that equal values share one
 * index. Each table is an array that only grows, plus buckets of indices into it: a hash picks the
 * bucket, its candidates are compared with the array, and a miss appends to both. The cursor in
 * the second half builds its current key through these tables and reads names back by index, so
 * the tables must outlive it.
 */
#include "objects/mesh/ObjNameTables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

ObjNameTables::ObjNameTables()
{
    // Fixed after construction, because a changed entry would send a stored name to another
    // bucket. Indices follow the order of adding and do not depend on these values.
    for (int c = 0; c < 256; ++c)
        charTable_[c] = std::rand() % 4096;
}

int ObjNameTables::nameHash(const qrString& name) const
{
    std::uint32_t h = 0;
    for (int k = 0; k < name.count(); ++k) {
        unsigned char c = static_cast<unsigned char>(name.item(k));
        std::uint32_t x = h ^ static_cast<std::uint32_t>(charTable_[c]);
        // A right rotation within 12 bits, which makes character order count: x = 5 gives 2 |
        // 0x800 = 0x802.
        h = (x >> 1) | ((x & 1u) ? 0x800u : 0u);
    }
    return static_cast<int>(h & 0xfffu);
}

int ObjNameTables::intern(qrqrArray<qrString>& names, qrIntString* buckets, const qrString& name)
{
    qrIntString& bucket = buckets[nameHash(name)];
    for (int k = 0; k < bucket.count(); ++k) {
        int index = bucket.item(k);
        if (names.at(index) == name)
            return index;
    }
    int index = names.count();
    names.append(name);
    bucket.append(index);
    return index;
}

int ObjNameTables::addMaterialName(const qrString& name)
{
    return intern(materialNames_, materialBuckets_, name);
}

int ObjNameTables::addGroupName(const qrString& name)
{
    return intern(groupNames_, groupBuckets_, name);
}

int ObjNameTables::setBucket(const qrIntString& set)
{
    // Unsigned, so a large sum wraps: {4095, 3} gives 4098 & 0xfff = 2.
    std::uint32_t sum = 0;
    for (int k = 0; k < set.count(); ++k)
        sum += static_cast<std::uint32_t>(set.item(k));
    return static_cast<int>(sum & 0xfffu);
}

int ObjNameTables::keyBucket(const ObjStateKey& key)
{
    std::uint32_t sum = static_cast<std::uint32_t>(key.groupSet) + static_cast<std::uint32_t>(key.material) +
                        static_cast<std::uint32_t>(key.smoothing);
    return static_cast<int>(sum & 0xfffu);
}

int ObjNameTables::addGroupSet(qrIntString set)
{
    // Sorting makes {3, 1} and {1, 3} one set. Duplicates stay, so {1, 1} and {1} are different
    // sets.
    if (set.count() > 1)
        std::sort(set.data(), set.data() + set.count());
    qrIntString& bucket = groupSetBuckets_[setBucket(set)];
    for (int k = 0; k < bucket.count(); ++k) {
        int index = bucket.item(k);
        if (groupSets_.at(index) == set)
            return index;
    }
    int index = groupSets_.count();
    groupSets_.append(set);
    bucket.append(index);
    return index;
}

int ObjNameTables::addStateKey(const ObjStateKey& key)
{
    qrIntString& bucket = stateBuckets_[keyBucket(key)];
    for (int k = 0; k < bucket.count(); ++k) {
        int index = bucket.item(k);
        if (stateKeys_.at(index) == key)
            return index;
    }
    int index = stateKeys_.count();
    stateKeys_.append(key);
    bucket.append(index);
    return index;
}

// ------------------------------------------------------------------ cursor

ObjGroupState::ObjGroupState(ObjNameTables& tables) : tables_(tables)
{
    qrIntString set;
    set.append(tables_.addGroupName(qrString("")));
    int groupSet = tables_.addGroupSet(set);
    int material = tables_.addMaterialName(qrString(""));
    current_.groupSet = groupSet;
    current_.material = material;
    current_.smoothing = 0;
    // Equal states make the three changed queries false until a setter picks another value.
    previous_ = current_;
}

void ObjGroupState::setGroups(const qrqrArray<qrString>& names)
{
    qrIntString set;
    for (int k = 0; k < names.count(); ++k)
        set.append(tables_.addGroupName(names.item(k)));
    current_.groupSet = tables_.addGroupSet(set);
}

void ObjGroupState::setMaterial(const qrString& name)
{
    current_.material = tables_.addMaterialName(name);
}

void ObjGroupState::restore(int index)
{
    // Taken before the index is checked, so a rejected index still makes the changed queries
    // false. The setters leave previous_ alone.
    previous_ = current_;
    // A key the tables do not hold leaves the state in force.
    if (index >= 0 && index < tables_.stateKeyCount())
        tables_.stateKey(index, current_);
}

void ObjGroupState::groupNames(qrqrArray<qrString>& names) const
{
    names.clear();
    qrIntString set;
    tables_.groupSet(current_.groupSet, set);
    for (int k = 0; k < set.count(); ++k) {
        qrString name;
        tables_.groupName(set.item(k), name);
        names.append(name);
    }
}

void ObjGroupState::materialName(qrString& name) const
{
    tables_.materialName(current_.material, name);
}
