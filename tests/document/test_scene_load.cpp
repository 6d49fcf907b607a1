// Loading scene blocks and cloning items by their type tag.
#include "DocumentFixture.h"

#include "document/NewScene.h"
#include "document/SceneLoad.h"
#include "materials/LightX.h"
#include "scene/AnimGlobals.h"
#include "scene/SceneFileStream.h"
#include "scene/SceneX.h"

namespace {

TEST_F(DocumentTest, CloningByTagReusesNamesAndCopiesByKind)
{
    std::unique_ptr<SceneX> source(NewDefaultScene("source", 0));
    std::unique_ptr<SceneX> target(new SceneX("target"));
    // A group takes the name first. The clone call must then answer that group, although a light
    // was asked for: the name decides, not the class.
    Group* taken = new Group(target.get(), "Light 1");
    EXPECT_EQ(CloneItemByTag(target.get(), source->findLight("Light 1"), "Light 1"), taken);

    SceneItem* light = CloneItemByTag(target.get(), source->findLight("Light 2"), "Key");
    ASSERT_NE(light, nullptr);
    EXPECT_STREQ(light->typeTag(), "LightX");
    // The intensity of the source's light arrives with the clone, so lights are copied with their
    // values, unlike the group below.
    EXPECT_DOUBLE_EQ(static_cast<LightX*>(light)->intensity(), 0.8);

    Group* group = source->findGroup("|DIMEN_GROUP3");
    // A translation other than zero makes the difference visible: a real copy would have x at 5,
    // the new group has 0.
    group->transform().setTranslate(Vector3(5, 6, 7));
    SceneItem* copy = CloneItemByTag(target.get(), group, "copied group");
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<Group*>(copy)->transform().translate().x, 0) << "an empty group";

    // Animation globals are not added as a new item. The values go into the target's own globals,
    // the requested name is ignored and the counts stay equal.
    source->getAnimGlobals()->setMotionBlurPasses(4);
    int before = target->imageMapCount() + target->groupCount();
    EXPECT_EQ(CloneItemByTag(target.get(), source->getAnimGlobals(), "anything"), target->getAnimGlobals());
    EXPECT_EQ(target->getAnimGlobals()->motionBlurPasses(), 4);
    EXPECT_EQ(target->imageMapCount() + target->groupCount(), before);
    EXPECT_NE(CloneItemByTag(target.get(), source->findMaterial("defaultMtl"), "m"), nullptr);
    // Without a target scene nothing is cloned and null comes back.
    EXPECT_EQ(CloneItemByTag(nullptr, group, "x"), nullptr);
}

TEST_F(DocumentTest, ABrokenSceneBlockIsReportedAndACutOneIsKept)
{
    // More unknown words than the reader skips before it gives up.
    std::string noise;
    for (int i = 0; i < 150; ++i)
        noise += "nonsense ";
    // A good group stands before the 150 unknown words, so that the test can tell what was read
    // before the reader gave up.
    Write("broken.txt",
          "begin Group\nname \"first\"\nend Group\n" + noise + "\nbegin Group\nname \"late\"\nend Group\n");
    std::unique_ptr<SceneX> mine(new SceneX("mine"));
    {
        SceneFileStream stream(mine.get());
        ASSERT_EQ(stream.openInput(Path("broken.txt").c_str()), 0);
        // The count of message boxes keeps growing, so it is noted first and only the difference
        // is compared.
        int boxes = dmxwin::LastMessageBox().count;
        EXPECT_EQ(LoadSceneData(&stream, mine.get()), nullptr);
        EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 2) << "the command's error, then the file's";
        EXPECT_EQ(dmxwin::LastMessageBox().text, "Error loading scene data in file:\r  " + Path("broken.txt"));
    }
    EXPECT_NE(mine->findGroup("first"), nullptr) << "a scene passed in keeps what was read";

    // A block cut off before its end loads, with the defaults kept, and the cut is told: where it
    // ends and the block left open.
    Write("cut.txt", "begin MaterialX\nname \"defaultMtl\"\nend MaterialX\nbegin Group\nname \"g\"\n");
    // The string in cut.txt has 16 + 18 + 14 + 12 + 9 = 69 characters, so the byte 68 named in the
    // message is the position, counted from 0, of the last newline.
    SceneFileStream stream(nullptr);
    ASSERT_EQ(stream.openInput(Path("cut.txt").c_str()), 0);
    int boxes = dmxwin::LastMessageBox().count;
    // With no scene passed in, the loader makes one and returns it; the test owns it and deletes
    // it at the end. A cut block still gives a scene, where the broken one gave null.
    SceneX* loaded = LoadSceneData(&stream, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 1);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "Error loading scene data: the scene text is cut at byte 68, inside the block <<Group>>. What was "
              "read before the cut is kept; what came after it is missing.");
    ASSERT_NE(loaded->findMaterial("defaultMtl"), nullptr);
    EXPECT_TRUE(loaded->findMaterial("defaultMtl")->isBuiltIn());
    delete loaded;
}

}  // namespace
