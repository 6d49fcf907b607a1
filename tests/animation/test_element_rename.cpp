#include <gtest/gtest.h>

#include <string>

#include "animation/AnimElementCache.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"
#include "tests/animation/AnimTest.h"

namespace {

const char kLostName[] = "ASSERTION in Registry:  trying to unregister a lost (not in hash) name.\n";

// A group renamed while element caches refer to it: the caches follow the new name, and the
// scene's end releases every reference without reporting a lost name, whichever holder of the old
// name goes last (the cache that never looked at it again here).
TEST(ElementRename, CachesFollowARenamedGroupAndReleaseItQuietly)
{
    animtest::RegisterItemClasses();
    SceneX* scene = new SceneX("renamed");
    Group* group = new Group(scene, "Dimen Group.1");
    AnimElementCache* untouched = new AnimElementCache(scene, 4, 0);
    AnimElementCache* looked = new AnimElementCache(scene, 4, 0);
    AnimElementCache* reassigned = new AnimElementCache(scene, 4, 0);
    untouched->setGroup(group);
    looked->setGroup(group);
    reassigned->setGroup(group);

    group->setName("Wheels");
    EXPECT_STREQ(group->name(), "Wheels");
    EXPECT_STREQ(looked->groupRef().name(), "Wheels");
    EXPECT_EQ(looked->groupItem(), group);
    EXPECT_EQ(scene->findGroup("Wheels"), group);
    EXPECT_EQ(scene->nameRegistry()->find("Dimen Group.1"), nullptr);

    // The root's child list moves over as it is walked.
    bool listed = false;
    for (int i = 0; i < scene->root()->childCount(); ++i)
        listed = listed || scene->root()->child(i) == group;
    EXPECT_TRUE(listed);

    testing::internal::CaptureStdout();
    reassigned->setGroup(nullptr);
    delete looked;
    delete untouched;  // the last holder of the old name
    delete reassigned;
    delete scene;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no " << kLostName;
}

}  // namespace
