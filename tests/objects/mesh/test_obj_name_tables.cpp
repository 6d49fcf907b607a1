/*
 * Checks that names, group sets and state keys added to the tables get one index per distinct
 * value, and that a cursor over those tables can save a state as an index and return to it. The
 * cursor adds its states to the tables it was built on, so an index taken from stateIndex() can
 * later be passed to restore(), which also sets what the three change queries report.
 */
#include "objects/mesh/ObjNameTables.h"

#include <gtest/gtest.h>

namespace {

qrqrArray<qrString> Names(std::initializer_list<const char*> list)
{
    qrqrArray<qrString> names(0, 10);
    for (const char* s : list)
        names.append(qrString(s));
    return names;
}

TEST(ObjNameTables, InternsNamesCaseSensitively)
{
    ObjNameTables t;
    int a = t.addMaterialName(qrString("Steel"));
    EXPECT_EQ(t.addMaterialName(qrString("Steel")), a);
    EXPECT_NE(t.addMaterialName(qrString("steel")), a);
    EXPECT_EQ(t.materialCount(), 2);
    // Names of bytes above 127 hash into the table's range.
    const char high[] = {'\xe9', '\xff', 'x', 0};
    int h = t.nameHash(qrString(high));
    // Where char is signed the high bytes are negative, so a hash built from them could index
    // before the first bucket.
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 4096);
    EXPECT_EQ(t.addGroupName(qrString(high)), t.addGroupName(qrString(high)));
}

TEST(ObjNameTables, SetsAndKeysShareBucketsButStayApart)
{
    ObjNameTables t;
    ObjStateKey k0, k1, k2;
    k1.groupSet = 1;
    k1.material = 2;
    k1.smoothing = 3;
    k2.groupSet = 3;
    k2.material = 2;
    k2.smoothing = 1;
    EXPECT_EQ(ObjNameTables::keyBucket(k0), 0);
    // The expected buckets fit the sum of the fields modulo 4096: 1+2+3 and 3+2+1 both give 6, and
    // -5 wraps to 4091.
    EXPECT_EQ(ObjNameTables::keyBucket(k1), 6);
    EXPECT_EQ(ObjNameTables::keyBucket(k2), 6);
    int i1 = t.addStateKey(k1), i2 = t.addStateKey(k2);
    // Sharing a bucket must not merge keys, so lookup has to compare the fields themselves.
    EXPECT_NE(i1, i2);
    EXPECT_EQ(t.addStateKey(k1), i1);

    ObjStateKey negative;
    negative.smoothing = -5;
    EXPECT_EQ(ObjNameTables::keyBucket(negative), 4091);
    t.addStateKey(negative);

    qrIntString ab, ba;
    ab.append(4);
    ab.append(9);
    ba.append(9);
    ba.append(4);
    EXPECT_EQ(t.addGroupSet(ab), t.addGroupSet(ba));
}

TEST(ObjGroupState, TracksChangesOfEachComponent)
{
    ObjNameTables t;
    ObjGroupState cursor(t);
    EXPECT_FALSE(cursor.groupsChanged() || cursor.materialChanged() || cursor.smoothingChanged());
    int start = cursor.stateIndex();

    cursor.setGroups(Names({"wheel", "car"}));
    int g1 = cursor.stateIndex();
    cursor.setGroups(Names({"car", "wheel"}));
    EXPECT_EQ(cursor.stateIndex(), g1);
    qrqrArray<qrString> names(0, 10);
    cursor.groupNames(names);
    // Stops the test here on a wrong count, before item(0) is read.
    ASSERT_EQ(names.count(), 2);
    EXPECT_TRUE(names.item(0) == qrString("wheel"));

    cursor.setSmoothing(2);
    int s2 = cursor.stateIndex();
    // Going back to g1 first sets the baseline: s2 differs from it in smoothing alone.
    cursor.restore(g1);
    cursor.restore(s2);
    EXPECT_TRUE(cursor.smoothingChanged());
    EXPECT_FALSE(cursor.groupsChanged());
    EXPECT_FALSE(cursor.materialChanged());
    cursor.restore(start);
    EXPECT_TRUE(cursor.groupsChanged());
    qrString material;
    cursor.materialName(material);
    EXPECT_EQ(material.count(), 0);

    // A key the tables do not hold keeps the state.
    cursor.restore(9999);
    // The previous restore reported a group change, so a failed one must clear that too.
    EXPECT_FALSE(cursor.groupsChanged() || cursor.materialChanged() || cursor.smoothingChanged());
}

}  // namespace
