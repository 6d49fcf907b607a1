// Grouping the characters of a text object in DejaVu Sans.
#include <cstdlib>
#include <cstring>

#include "animation/AnimTrack.h"
#include "objects/ObjectX.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"
#include "scene/text/TextObjects.h"
#include "tests/animation/AnimTest.h"
#include "tests/scene/text/TextSceneSupport.h"

using animtest::AnimTest;

namespace {

// Prepares a font catalogue and a default style, then offers twoCharacters to build real text
// objects from them.
class TextGrouping : public AnimTest {
protected:
    void SetUp() override
    {
        RegisterObjectXClasses();
        RegisterTextClasses();
        unsetenv("SystemRoot");
        // The registry and the catalogue are emptied before the catalogue is built, so entries
        // left by earlier tests can't affect the font lookup.
        ResetFontRegistry();
        DimenTextManager::ClearCatalogue();
        BuildFontCatalogue();
        int found = 0;
        DimenTextManager::findFontByName("DejaVu Sans", &found);
        // Skipping in SetUp keeps the test body from running, so no test sees the style while it
        // is still null. TearDown runs all the same.
        if (!found)
            GTEST_SKIP() << "DejaVu Sans is not installed";
        style = AddDefaultStyle(&scene, 10);
    }
    void TearDown() override { DimenTextManager::ClearCatalogue(); }

    // A text block "Hi" with its two character objects.
    void twoCharacters(SceneItemList* made)
    {
        TextBlock* block = new TextBlock(&scene, "Hi");
        block->addAttr()->setName("DejaVu Sans");
        for (int code : {'H', 'i'})
            block->addChar()->code = static_cast<unsigned short>(code);
        // The font name and the characters must be in the block before this. Indices, fonts and
        // objects then follow in that order, each step working on the same block.
        AssignCatalogueIndices(block);
        BuildTextBlockFonts(block);
        // A failed assertion leaves just this helper, not the calling test.
        ASSERT_EQ(CreateTextObjects(block, style, 1, false, -1, 0, made), 0);
        ASSERT_EQ(made->count(), 2);
    }

    ObjectXStyle* style = nullptr;
};

TEST_F(TextGrouping, ByCharacterMakesAGroupForEach)
{
    SceneItemList made(0, 10);
    twoCharacters(&made);
    new Group(&scene, "Hi Group ");  // the first name is taken
    AnimTrack* track = new AnimTrack(&scene, "t");
    SceneItemList none(0, 1);
    ASSERT_EQ(track->insertSegment(made, none, 0, 0, 9), 0);
    AnimTrackSegment* pose = track->segment(0);
    // Mode 2 gives each character a group of its own; below, mode 0 makes one group and mode 4
    // none.
    pose->groupText(2, made.item(0), track->segments(), 0);
    ASSERT_EQ(pose->groups().count(), 2);
    for (int i = 0; i < 2; ++i) {
        AnimGroup* g = pose->groups().item(i);
        EXPECT_EQ(g->memberCount(), 1);
        EXPECT_TRUE(g->contains(made.item(i)));
        EXPECT_EQ(g->groupType(), 1);
        EXPECT_TRUE(g->isAutoGroup());
        // The new names keep the nine-character prefix but must differ from the taken name and
        // from each other.
        EXPECT_EQ(std::strncmp(g->groupNode()->name(), "Hi Group ", 9), 0);
        EXPECT_STRNE(g->groupNode()->name(), "Hi Group ");
    }
    EXPECT_STRNE(pose->groups().item(0)->groupNode()->name(), pose->groups().item(1)->groupNode()->name());
    // Two characters and two groups make four elements. The groups sit at 0 and 2, so they
    // alternate with the characters.
    ASSERT_EQ(pose->elements().count(), 4);
    EXPECT_EQ(pose->elements().item(0)->groupItem(), pose->groups().item(0)->groupNode());
    EXPECT_EQ(pose->elements().item(2)->groupItem(), pose->groups().item(1)->groupNode());

    // The whole text as one group in place of those.
    pose->groupText(0, made.item(1), track->segments(), 0);
    // Calling it again replaces the two earlier groups. Starting from the second character still
    // gathers both.
    ASSERT_EQ(pose->groups().count(), 1);
    EXPECT_EQ(pose->groups().item(0)->memberCount(), 2);
    // No grouping at all.
    pose->groupText(4, made.item(1), track->segments(), 0);
    EXPECT_EQ(pose->groups().count(), 0);
}

}  // namespace
