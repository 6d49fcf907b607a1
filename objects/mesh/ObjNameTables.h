// Interned OBJ grouping state: group names, material names, group-name sets
// and (group set, material, smoothing) keys, each with a 4096-bucket hash,
// and the cursor that readers and writers move over them.
#pragma once

#include "core/qrqrArray.h"
#include "core/qrString.h"

struct ObjStateKey {
    int groupSet = 0;
    int material = 0;
    int smoothing = 0;

    bool operator==(const ObjStateKey& b) const
    {
        return groupSet == b.groupSet && material == b.material && smoothing == b.smoothing;
    }
    bool operator!=(const ObjStateKey& b) const { return !(*this == b); }
};

class ObjNameTables {
public:
    static const int BucketCount = 4096;

    ObjNameTables();
    ObjNameTables(const ObjNameTables&) = delete;
    ObjNameTables& operator=(const ObjNameTables&) = delete;

    int nameHash(const qrString& name) const;
    int addMaterialName(const qrString& name);
    int addGroupName(const qrString& name);
    int addGroupSet(qrIntString set);
    int addStateKey(const ObjStateKey& key);

    void stateKey(int index, ObjStateKey& key) const { key = stateKeys_.at(index); }
    void groupName(int index, qrString& name) const { name = groupNames_.at(index); }
    void materialName(int index, qrString& name) const { name = materialNames_.at(index); }
    void groupSet(int index, qrIntString& set) const { set = groupSets_.at(index); }

    int materialCount() const { return materialNames_.count(); }
    int groupNameCount() const { return groupNames_.count(); }
    int groupSetCount() const { return groupSets_.count(); }
    int stateKeyCount() const { return stateKeys_.count(); }

    // Bucket of a group set or state key (for the tests of the hashing).
    static int setBucket(const qrIntString& set);
    static int keyBucket(const ObjStateKey& key);

private:
    int intern(qrqrArray<qrString>& names, qrIntString* buckets, const qrString& name);

    qrqrArray<qrString> materialNames_{0, 10};
    qrqrArray<qrString> groupNames_{0, 10};
    qrqrArray<qrIntString> groupSets_{0, 10};
    qrqrArray<ObjStateKey> stateKeys_{0, 10};
    qrIntString materialBuckets_[BucketCount];
    qrIntString groupBuckets_[BucketCount];
    qrIntString stateBuckets_[BucketCount];
    qrIntString groupSetBuckets_[BucketCount];
    int charTable_[256];
};

// The group, material and smoothing state in force while reading or writing.
class ObjGroupState {
public:
    explicit ObjGroupState(ObjNameTables& tables);

    void setGroups(const qrqrArray<qrString>& names);
    void setMaterial(const qrString& name);
    void setSmoothing(int value) { current_.smoothing = value; }
    int stateIndex() { return tables_.addStateKey(current_); }
    void restore(int index);
    bool groupsChanged() const { return current_.groupSet != previous_.groupSet; }
    bool materialChanged() const { return current_.material != previous_.material; }
    bool smoothingChanged() const { return current_.smoothing != previous_.smoothing; }
    void groupNames(qrqrArray<qrString>& names) const;
    void materialName(qrString& name) const;
    int smoothing() const { return current_.smoothing; }
    const ObjStateKey& current() const { return current_; }

private:
    ObjNameTables& tables_;
    ObjStateKey current_;
    ObjStateKey previous_;
};

// The names the OBJ code of the import and export formats uses.
using ObjGroupTable = ObjNameTables;
using ObjGroupCursor = ObjGroupState;
