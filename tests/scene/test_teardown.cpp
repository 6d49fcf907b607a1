// A scene read from text, where every item was renamed by its name line,
// goes without a lost-name report from the registry.
#include <gtest/gtest.h>

#include <string>

#include "TestItems.h"

using namespace scenetest;

TEST(SceneTeardown, RenamedItemsLeaveNoLostNames)
{
    RegisterTestItemClasses();
    testing::internal::CaptureStdout();
    {
        SceneX scene("s");
        ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin Group\nname \"G\"\nend Group\n"
                                           "begin Group\nname \"H\"\nparent \"G\"\nend Group\nend SceneX\n"));
        EXPECT_STREQ("H", scene.findGroup("H")->name());
    }
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, console.find("lost")) << console;
}
