// The animation window's grouping menus over the timeline scene: making
// soft and hard groups with the group name prompt, the Select \ Structure
// items (markers of inherited, hard and member lines taken off), renaming a
// group, making elements independent, turning their animation off and on,
// grouping a two-character text, and the refusals.  Segments are made
// current by clicks, the commands chosen in the shown grouping menu (the
// pose pane's, or the transition pane's with its soft groups) by their
// texts, the group name prompt answered by the scripted user.
#include <cstdlib>
#include <string>
#include <vector>

#include "AnimWindowFixture.h"
#include "animation/AnimGroup.h"
#include "animation/AnimTrackSegment.h"
#include "objects/ObjectX.h"
#include "platform/win/win_fonts.h"
#include "scene/text/DimenTextManager.h"
#include "scene/text/TextBlock.h"
#include "scene/text/TextBlockFonts.h"
#include "scene/text/TextObjects.h"
#include "tests/scene/text/TextSceneSupport.h"

namespace {

const int kGrouping = 10088;
const int kSoftGroup = 10095;
const int kHardGroup = 10096;
const int kIndependent = 10097;
const int kAnimationOff = 10098;
const int kAnimationOn = 10099;
const int kCharacter = 10094;

class AnimGroupingTest : public AnimWindowFixture {
protected:
    void SetUp() override
    {
        AnimWindowFixture::SetUp();
        // Track A moves the cubes a and c.
        c = Cube("c");
        SceneItemList more(0, 1);
        more.append(c);
        ASSERT_EQ(manager.addObjectsToTrack(LaneIndexOf(objectA), more, nullptr, false), 0);
        // The grouping menus are on the Advanced panes.
        Press(10056);
        MakeCurrent(objectA, 0);
    }
    int LaneIndexOf(AnimTrack* t)
    {
        for (int i = 0; i < window->trackList()->laneCount(); ++i)
            if (window->trackList()->lane(i)->track() == t)
                return i;
        return -1;
    }
    // The command of that value chosen in the shown grouping menu.
    void Group(int value)
    {
        ASSERT_NE(OnScreen<qrPopupMenu>(kGrouping), nullptr);
        Choose(kGrouping, value);
    }
    void Select(const std::vector<SceneItem*>& items)
    {
        scene.clearSelection();
        for (SceneItem* item : items)
            scene.addToSelection(item);
    }
    std::vector<std::string> Selection()
    {
        std::vector<std::string> out;
        for (int i = 0; i < scene.selectionCount(); ++i)
            out.push_back(scene.selectedItem(i)->name());
        return out;
    }
    // The next group name prompt: what it offers is kept, the text typed (when given) and OK.
    void AnswerName(const char* typed)
    {
        dmxwin::DialogAnswer look;
        look.inspect = [this](HWND dialog) {
            char text[300] = "";
            GetWindowTextA(GetDlgItem(dialog, 1003), text, sizeof text);
            offered.push_back(text);
        };
        dmxwin::QueueAnswer(look);  // presses nothing
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        if (typed)
            answer.texts.emplace_back(1003, typed);
        dmxwin::QueueAnswer(answer);
    }
    // The value of the grouping menu's item with the text (-1 when none), among values from base.
    int ItemValue(int base, const std::string& text)
    {
        qrPopupMenu* menu = Menu(kGrouping);
        char name[300];
        for (int v = base; v < base + 100; ++v)
            if (menu->nameOfValue(v, name) && text == name)
                return v;
        return -1;
    }
    AnimTrackSegment* Segment(int i) { return objectA->segment(i); }

    ObjectP* c = nullptr;
    std::vector<std::string> offered;
};

TEST_F(AnimGroupingTest, MakeGroupNamesAndRefusals)
{
    // Refusals: nothing selected, objects of two tracks.
    scene.clearSelection();
    Group(kHardGroup);
    Select({a, b});
    Group(kHardGroup);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"First select some objects, then use this command.",
                                                    "You cannot group objects that are on different tracks."}));
    EXPECT_EQ(Segment(0)->groups().count(), 0);

    // The first group takes the proposed name; the next proposal is numbered
    // on.  The pose's menu makes hard groups; the transition's soft ones too.
    Select({a});
    AnswerName(nullptr);
    Group(kHardGroup);
    MakeCurrent(objectA, 1);
    Select({c});
    AnswerName("Rocks");
    Group(kSoftGroup);
    EXPECT_EQ(offered, (std::vector<std::string>{"Dimen Group.1", "Dimen Group.2"}));
    // The transition holds its own group and the one of the pose before it.
    ASSERT_EQ(Segment(0)->groups().count(), 1);
    ASSERT_EQ(Segment(1)->groups().count(), 2);
    SceneItem* first = scene.findItem("Dimen Group.1");
    SceneItem* rocks = scene.findItem("Rocks");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(rocks, nullptr);
    EXPECT_EQ(first->itemKind(), kItemGroup);
    EXPECT_EQ(Selection(), std::vector<std::string>{"Rocks"});
    EXPECT_EQ(AnimTrackSegment::findGroupByNode(Segment(0)->groups(), first)->groupType(), 1);
    EXPECT_EQ(AnimTrackSegment::findGroupByNode(Segment(1)->groups(), rocks)->groupType(), 0);
    // One selected group is made hard under its own name, unasked.
    Select({rocks});
    Group(kHardGroup);
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(Segment(1)->groups().count(), 2);
    EXPECT_EQ(AnimTrackSegment::findGroupByNode(Segment(1)->groups(), rocks)->groupType(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(AnimGroupingTest, StructureItemsSelectByNameAndRenaming)
{
    Select({a});
    AnswerName("G");
    Group(kHardGroup);
    // In the last pose the elements are inherited: the group "( *G )" with
    // its member indented, and the object "( c )".
    MakeCurrent(objectA, 2);
    const int hard = ItemValue(1000, "( *G )");
    const int inherited = ItemValue(1000, "( c )");
    const int member = ItemValue(1000, "     a");
    ASSERT_GE(hard, 0);
    ASSERT_GE(inherited, 0);
    ASSERT_GE(member, 0);
    Group(hard);
    EXPECT_EQ(Selection(), std::vector<std::string>{"G"});
    Group(inherited);
    EXPECT_EQ(Selection(), std::vector<std::string>{"c"});
    Group(member);
    EXPECT_EQ(Selection(), std::vector<std::string>{"a"});

    // Renaming: the unchanged name changes nothing; a taken one is numbered.
    const int renameG = ItemValue(3000, "( *G )");
    ASSERT_GE(renameG, 0);
    AnswerName(nullptr);
    Group(renameG);
    EXPECT_NE(scene.findItem("G"), nullptr);
    AnswerName("c");
    Group(renameG);
    EXPECT_EQ(scene.findItem("G"), nullptr);
    ASSERT_NE(scene.findItem("c.1"), nullptr);
    EXPECT_EQ(Selection(), std::vector<std::string>{"c.1"});
    EXPECT_GE(ItemValue(1000, "( *c.1 )"), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(AnimGroupingTest, IndependentAndAnimationKeepTheSelection)
{
    Select({a, c});
    AnswerName("Pair");
    Group(kHardGroup);
    // The group made independent: its objects stay selected.
    SceneItem* pair = scene.findItem("Pair");
    ASSERT_NE(pair, nullptr);
    Select({pair});
    Group(kIndependent);
    EXPECT_EQ(Selection(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Segment(0)->groups().count(), 0);
    Group(kAnimationOff);
    std::vector<std::string> lines;
    Segment(0)->listElements(&lines);
    for (const std::string& line : lines)
        EXPECT_EQ(line[1], ' ') << line;
    Group(kAnimationOn);
    lines.clear();
    Segment(0)->listElements(&lines);
    for (const std::string& line : lines)
        EXPECT_EQ(line[1], 'a') << line;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AnimGroupingTest, GroupTextByUsesTheFirstChildOfASelectedGroup)
{
    RegisterObjectXClasses();
    RegisterTextClasses();
    unsetenv("SystemRoot");
    ResetFontRegistry();
    DimenTextManager::ClearCatalogue();
    BuildFontCatalogue();
    int found = 0;
    DimenTextManager::findFontByName("DejaVu Sans", &found);
    if (!found)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    ObjectXStyle* style = AddDefaultStyle(&scene, 10);
    TextBlock* block = new TextBlock(&scene, "Hi");
    block->addAttr()->setName("DejaVu Sans");
    for (int code : {'H', 'i'})
        block->addChar()->code = static_cast<unsigned short>(code);
    AssignCatalogueIndices(block);
    BuildTextBlockFonts(block);
    SceneItemList chars(0, 2);
    ASSERT_EQ(CreateTextObjects(block, style, 1, false, -1, 0, &chars), 0);
    ASSERT_EQ(chars.count(), 2);
    AnimTrack* text = Track("Text Track", AnimTrack::ObjectTrack, {chars.item(0), chars.item(1)});
    manager.rebuildLanes();
    ShowRow(LaneIndexOf(text));
    MakeCurrent(text, 0);

    // A text object outside the current segment, and a cube, are refused.
    Select({a});
    Group(kCharacter);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select a Text object first."});
    MakeCurrent(objectA, 0);
    Select({chars.item(0)});
    Group(kCharacter);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The selected object is not in this track."});
    MakeCurrent(text, 0);
    // The two characters in a group: the group's first child is the text.
    Select({chars.item(0), chars.item(1)});
    AnswerName("Word");
    Group(10096);
    ASSERT_EQ(Selection(), std::vector<std::string>{"Word"});
    Group(kCharacter);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Selection(), (std::vector<std::string>{chars.item(0)->name(), chars.item(1)->name()}));
    DimenTextManager::ClearCatalogue();
}

}  // namespace
