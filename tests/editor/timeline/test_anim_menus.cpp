/*
 * Builds the animation window's popup menus with DimenAnimMenus and compares their items, values
 * and styles with expected lists. The input comes from three sources: preset files written under a
 * temporary home, tracks put into a scene, and fake lanes the manager fills from those tracks.
 * Each test hands the menu controls it needs to the menus object, changes the source, calls a
 * rebuild method and reads the controls back as text. Two tests also open a menu with the mouse,
 * where a scripted answer queued beforehand picks the item. The try order of presets is checked on
 * its own, without menus.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "animation/AnimTrack.h"
#include "animation/AnimTrackSegment.h"
#include "animation/DimenTrackManager.h"
#include "document/ItemClasses.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "editor/timeline/TrackRowHost.h"
#include "objects/ObjectP.h"
#include "platform/win/scripted_user.h"
#include "tests/animation/TrackManagerFakes.h"
#include "tests/support/TempFolder.h"
#include "toolkit/qrPopupMenu.h"

namespace {

// The rows of a track list as the Track Commands menu reads them: a header
// titled like its track for every lane.
class HeaderRows : public TrackRowHost {
public:
    void setRowDrag(int, int) override {}
    int draggedRowKey() override { return -1; }
    int draggedRowIndex() override { return -1; }
    void setToggleRow(int) override {}
    void setToggleState(bool) override {}
    bool toggleState() override { return false; }
    void setSoloValue(int) override {}
    int soloValue() override { return 0; }
    void setToggleInFirstColumn(bool) override {}
    bool toggleInFirstColumn() override { return false; }
    bool isVisibilityToggleKey(int) override { return false; }
    // The row count follows the headers, so filling that vector is all a test does to change the
    // rows. With no headers lastVisibleRow() gives -1, which makes the visible range 0 to -1
    // empty.
    int rowCount() override { return static_cast<int>(headers.size()); }
    DimenTrackHeader* header(int row) override
    {
        // Rows outside 0 to rowCount() - 1 give null instead of indexing the vector. The caller
        // gets a borrowed pointer, valid until the headers are cleared.
        return row >= 0 && row < rowCount() ? headers[static_cast<size_t>(row)].get() : nullptr;
    }
    DimenTrackToggle* visibilityToggle(int) override { return nullptr; }
    DimenTrackSoloButton* soloButton(int) override { return nullptr; }
    DimenTrackToggle* lockToggle(int) override { return nullptr; }
    int firstVisibleRow() override { return 0; }
    int lastVisibleRow() override { return rowCount() - 1; }
    void scrollToRow(int) override {}
    void moveTrackRow(int, int, bool) override {}
    int rowIndexOfKey(int) override { return -1; }
    int rowLockState(int) override { return 1; }
    void selectTrackObjects() override {}
    void refreshTrackList() override {}

    std::vector<std::unique_ptr<DimenTrackHeader>> headers;
};

// The names and values of a menu's items ("-" for a separator, ">" before a submenu).
std::vector<std::string> Items(qrPopupMenu* menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu->count(); ++i) {
        // Cleared for each item, so an item that writes no name gives an empty one and not the
        // name of the item before it.
        char name[300] = "";
        menu->itemName(i, name);
        // The value decides the kind of item. Separators and submenus carry reserved values, so
        // only ordinary items are written with their number, as in "Alpha 10279".
        const int v = menu->valueAt(i);
        if (v == kPopupSeparatorValue)
            out.push_back("-");
        else if (v == kPopupSubmenuValue)
            out.push_back(std::string(">") + name);
        else
            out.push_back(std::string(name) + " " + std::to_string(v));
    }
    return out;
}

// Holds one scene, one manager and one menus object per test. The popup controls start unset here;
// a test assigns the ones it wants before calling a rebuild.
class AnimMenusTest : public PanelTest {
protected:
    // The comma expression registers the item classes before the scene is constructed, and its
    // result is the scene's name. The manager receives the address of the services, whose scene
    // and preset root are filled in afterwards in the body.
    AnimMenusTest()
        : PanelTest(qrRect(100, 100, 700, 500)),
          scene((RegisterDocumentItemClasses(), "menus")),
          manager(&services)
    {
        services.scene = &scene;
        services.presetRoot = home.path() + "/Animator Presets";
        manager.setTrackList(&lanes);
    }
    void SetUp() override
    {
        // The base set-up goes first because the pane and the menus are both built on the root
        // panel.
        PanelTest::SetUp();
        pane.reset(new qrPanel(qrRect(0, 300, 600, 400), root.get(), "pose pane", true, true, 0, false, false));
        ASSERT_EQ(pane->create(), 0);
        menus.reset(new DimenAnimMenus(root.get(), pane.get(), &manager));
    }
    // The menus object goes first since it points to the controls, the pane, the header rows and
    // the manager. The base tear-down comes last, after everything built on the root panel has
    // been deleted.
    void TearDown() override
    {
        // Children go before their parents.
        menus.reset();
        owned.clear();
        rows.headers.clear();
        pane.reset();
        manager.setTrackList(nullptr);
        PanelTest::TearDown();
    }
    void Preset(const char* category, const char* name)
    {
        // mkdir makes a single level, so the preset root comes before the category folder. The
        // results are ignored because from the second preset on the folders already exist. The
        // temporary stream closes at the end of its statement, so the file is complete on disk
        // when the function returns.
        const std::string dir = services.presetRoot + "/" + category;
        mkdir(services.presetRoot.c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        std::ofstream(dir + "/" + name) << "animVersion 4\n";
    }
    // A menu control on the window, as the window has one.
    qrPopupMenu* Menu(int id, int y)
    {
        // The fixture owns the control and the caller only borrows it until TearDown. Growth of
        // the vector moves the owning pointers, not the menus, so pointers returned earlier stay
        // valid.
        owned.emplace_back(
            new qrPopupMenu(qrRect(10, y, 200, y + 17), root.get(), id, false, false, false, nullptr, false));
        owned.back()->show();
        return owned.back().get();
    }
    // An object track of cubes with a pose, shown in a lane with a header.
    AnimTrack* Track(const char* name, int type, const std::vector<const char*>& cubes)
    {
        AnimTrack* t = new AnimTrack(&scene, name, type);
        SceneItemList objects(0, 4), none(0, 1);
        for (const char* c : cubes) {
            ObjectP* o = new ObjectP(&scene, c);
            o->setPrimitiveType(PrimitiveCube);
            objects.append(o);
        }
        // Just object tracks get cubes and a pose, over frames 0 to 29; for a camera track the
        // cube list is ignored. The check is an EXPECT because a fatal ASSERT cannot be used in a
        // function that returns a value.
        if (type == AnimTrack::ObjectTrack) {
            t->setAssociatedObjects(objects);
            EXPECT_GE(t->insertSegment(objects, none, 0, 0, 29), 0);
        }
        return t;
    }
    void ShowLanes()
    {
        // The lanes are rebuilt first, since both the number of headers and their titles are read
        // from them. Call this after the last track is added, or the new track has neither lane
        // nor header.
        manager.rebuildLanes();
        rows.headers.clear();
        for (int i = 0; i < lanes.laneCount(); ++i) {
            // Rows are 20 apart and 19 high: lane 2 spans 40 to 59 and has the key 1002.
            rows.headers.emplace_back(
                new DimenTrackHeader(qrRect(300, 20 * i, 500, 20 * i + 19), root.get(), 10027, 1000 + i));
            rows.headers.back()->setTitle(manager.laneTrack(i)->name());
        }
        menus->rows = &rows;
    }

    // HOME too: the menus look for presets in the documents folder as well.
    dmxtest::TempHome home;
    SceneX scene;
    trackfakes::FakeServices services;
    trackfakes::FakeTrackList lanes;
    // Declared after the services and the fake track list it points to, so it is destroyed before
    // them.
    DimenTrackManager manager;
    HeaderRows rows;
    std::unique_ptr<qrPanel> pane;
    std::unique_ptr<DimenAnimMenus> menus;
    std::vector<std::unique_ptr<qrPopupMenu>> owned;
};

// The part of the object menu that does not depend on presets. The last separator is there even
// when no preset follows it.
const std::vector<std::string> kObjectFixedItems = {"Add Object Pose 10047",
                                                    "Set As Starting Position 10051",
                                                    "Reverse Arch Direction 10052",
                                                    "-",
                                                    "Save Preset... 10270",
                                                    ">Rename Preset...",
                                                    ">Delete Preset",
                                                    ">Append Preset",
                                                    "-"};

TEST_F(AnimMenusTest, PresetMenusListThePresetsOnDiskInNameOrderWithTheTriedOneFirst)
{
    menus->objectAnimMenu = Menu(10260, 10);
    menus->cameraAnimMenu = Menu(10262, 30);
    menus->posePresetsMenu = Menu(10266, 50);

    // No presets: the fixed commands, three empty submenus, no TRY order.
    menus->rebuildPresetMenus();
    EXPECT_EQ(Items(menus->objectAnimMenu), kObjectFixedItems);
    for (auto s : {DimenAnimMenus::ObjectRename, DimenAnimMenus::ObjectDelete, DimenAnimMenus::ObjectAppend})
        EXPECT_EQ(menus->submenu(s)->count(), 0);
    EXPECT_TRUE(menus->objectTry.order.empty());
    EXPECT_EQ(Items(menus->cameraAnimMenu),
              (std::vector<std::string>{"Add Camera Pose 10047", "-", "Save Preset... 10270", ">Rename Preset...",
                                        ">Delete Preset", ">Append Preset", "-"}));

    // Three presets (hidden files and folders are none), the second being tried.
    for (const char* name : {"Gamma", "Alpha", "Beta", ".hidden"})
        Preset("Object Animations", name);
    mkdir((services.presetRoot + "/Object Animations/Folder").c_str(), 0755);
    Preset("Pose Presets", "Lean");
    // A preset's value is a base plus its place in the sorted list: Beta is at 1, so 10279 + 1 =
    // 10280, and 11280, 12280 and 13280 in the rename, delete and append submenus. The tried
    // preset is repeated above the list with that same value, so either entry chooses the same
    // file.
    menus->objectPresetName = "Beta";
    menus->rebuildPresetMenus();
    std::vector<std::string> expected = kObjectFixedItems;
    for (const char* item : {"Beta 10280", "-", "Alpha 10279", "Beta 10280", "Gamma 10281"})
        expected.push_back(item);
    EXPECT_EQ(Items(menus->objectAnimMenu), expected);
    EXPECT_EQ(Items(menus->submenu(DimenAnimMenus::ObjectRename)),
              (std::vector<std::string>{"Alpha 11279", "Beta 11280", "Gamma 11281"}));
    EXPECT_EQ(Items(menus->submenu(DimenAnimMenus::ObjectDelete))[2], "Gamma 12281");
    EXPECT_EQ(Items(menus->submenu(DimenAnimMenus::ObjectAppend))[0], "Alpha 13279");
    // The order is random, so a sorted copy is compared. The order itself may by chance come out
    // as 0, 1, 2, which is why no difference from it is demanded here.
    std::vector<int> shuffled = menus->objectTry.order;
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{0, 1, 2})) << "a shuffle of the three";
    EXPECT_EQ(menus->objectTry.index, 0);
    EXPECT_EQ(Items(menus->posePresetsMenu), (std::vector<std::string>{"Save Preset... 10270", ">Rename Preset...",
                                                                       ">Delete Preset", "-", "Lean 10279"}));
    EXPECT_EQ(menus->submenu(DimenAnimMenus::PoseRename)->parent(), pane.get());
    EXPECT_EQ(Items(menus->submenu(DimenAnimMenus::PoseDelete)), (std::vector<std::string>{"Lean 12279"}));

    // The open menu, the tried preset chosen.
    dmxwin::DialogAnswer answer;
    // The answer names the item by its value and must be queued before the click, because the menu
    // takes it when it opens. The choice then arrives at the root panel as the pair of menu id and
    // item value.
    answer.button = 10280;
    answer.screenshotPath = ScreenshotFile("timeline_object_animations_menu.png");
    dmxwin::QueueAnswer(answer);
    const POINT p = ScreenOf(menus->objectAnimMenu->hwnd(), 10, 8);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    ASSERT_FALSE(root->notes.empty());
    EXPECT_EQ(root->notes.back(), std::make_pair(10260, 10280));
    // identify prints width and height with a space between them, so a space in the output is
    // taken as proof of a readable picture.
    EXPECT_NE(Shell("identify -format '%w %h' '" + answer.screenshotPath + "'").find(' '), std::string::npos);
}

TEST_F(AnimMenusTest, TryOrdersFollowTheNumberOfPresets)
{
    struct Case {
        const char* what;
        std::vector<int> order;
        int index, n;
        std::vector<int> expected;
        int expectedIndex;
    };
    // Order entries are preset indices and index is a position among them; update(n) drops entries
    // of n or more. In the first case 3 goes from {2, 0, 3, 1}; position 2 held it, so the index
    // steps back to 1. In the second, 3 goes from position 0 and the index stays 2, although
    // another preset now stands there.
    const Case cases[] = {
        {"one preset deleted, the index on the entry holding it", {2, 0, 3, 1}, 2, 3, {2, 0, 1}, 1},
        {"the index after the removed entry stays", {3, 0, 2, 1}, 2, 3, {0, 2, 1}, 2},
        {"two removed, the index limited to the last", {1, 0, 3, 2}, 3, 2, {1, 0}, 1},
        {"new presets appended in order", {1, 0}, 1, 4, {1, 0, 2, 3}, 1},
        {"all deleted", {1, 0}, 0, 0, {}, -1},
        {"unchanged", {1, 0, 2}, 2, 3, {1, 0, 2}, 2},
    };
    for (const Case& c : cases) {
        PresetTryOrder t;
        t.order = c.order;
        t.index = c.index;
        t.update(c.n);
        EXPECT_EQ(t.order, c.expected) << c.what;
        EXPECT_EQ(t.index, c.expectedIndex) << c.what;
    }
    // A fresh order of one is just that preset; of many, each index once.
    PresetTryOrder one;
    one.update(1);
    EXPECT_EQ(one.order, std::vector<int>{0});
    PresetTryOrder many;
    many.update(50);
    std::vector<int> sorted = many.order;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    // With 50 entries a shuffle that leaves them sorted is practically impossible, so here a
    // difference can be demanded.
    EXPECT_NE(many.order, sorted) << "shuffled";
}

TEST_F(AnimMenusTest, TrackCommandsListObjectTracksToMoveToAndEveryTrackToSelect)
{
    // The pointer is not kept: constructing the track on the scene is enough for rebuildLanes() to
    // find it, as the lane count below shows.
    new AnimTrack(&scene, "Camera Track", AnimTrack::CameraTrack);
    Track("Logo", AnimTrack::ObjectTrack, {"a"});
    Track("Title", AnimTrack::ObjectTrack, {"b"});
    ShowLanes();
    ASSERT_EQ(lanes.laneCount(), 3);
    ASSERT_EQ(manager.laneTrack(0)->trackType(), AnimTrack::CameraTrack);
    menus->trackCommandsMenu = Menu(10029, 10);
    menus->rebuildTrackCommandsMenu();
    EXPECT_EQ(Items(menus->trackCommandsMenu),
              (std::vector<std::string>{"Add Camera Track 10032", "Duplicate Selected Tracks 10036",
                                        ">Move Selected Objects To Track", "Reset Selected Tracks 10037",
                                        "Delete Selected Tracks 10038", ">Select All Segments",
                                        "Flip Selected Segments 10040"}));
    // Values are 11000 plus the lane index, so Logo in lane 1 is 11001. The camera track holds
    // lane 0 and is left out as a target, so 11000 does not appear, while the segment submenu does
    // list it as 12000.
    EXPECT_EQ(Items(menus->submenu(DimenAnimMenus::MoveToTrack)),
              (std::vector<std::string>{"Logo 11001", "Title 11002", "-", "New Object Track 10035"}));
    EXPECT_EQ(
        Items(menus->submenu(DimenAnimMenus::SelectSegments)),
        (std::vector<std::string>{"Camera Track 12000", "Logo 12001", "Title 12002", "-", "All Tracks 10039"}));

    // Rebuilt, the submenus are new and the old ones gone from the window.
    const int children = root->childCount();
    menus->rebuildTrackCommandsMenu();
    EXPECT_EQ(root->childCount(), children);
    EXPECT_EQ(menus->submenu(DimenAnimMenus::MoveToTrack)->count(), 4);

    // The open menu with its submenu, a track chosen in it.
    dmxwin::DialogAnswer answer;
    // This value belongs to an item of the submenu, yet it is reported under the id of the menu
    // that was opened, 10029.
    answer.button = 11002;
    answer.screenshotPath = ScreenshotFile("timeline_track_commands_menu.png");
    dmxwin::QueueAnswer(answer);
    const POINT p = ScreenOf(menus->trackCommandsMenu->hwnd(), 10, 8);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    ASSERT_FALSE(root->notes.empty());
    EXPECT_EQ(root->notes.back(), std::make_pair(10029, 11002));
    const std::string sub = ScreenshotFile("timeline_track_commands_menu-submenu.png");
    for (const std::string& png : {answer.screenshotPath, sub})
        EXPECT_NE(Shell("identify -format '%w %h' '" + png + "'").find(' '), std::string::npos) << png;
}

TEST_F(AnimMenusTest, GroupMenusListTheCurrentSegmentsGroupsAndMembers)
{
    AnimTrack* t = Track("Logo", AnimTrack::ObjectTrack, {"a", "b", "c"});
    ShowLanes();
    AnimTrackSegment* pose = t->segment(0);
    SceneItemList selection(0, 2);
    selection.append(scene.findItem("a"));
    selection.append(scene.findItem("b"));
    // The last argument makes the group a hard one, shown by the star before its name. Only a and
    // b go in, so c remains a line of its own.
    ASSERT_NE(pose->groupSelection(&scene, "G", selection, 1), nullptr);
    scene.addToSelection(scene.findItem("c"));
    menus->poseGroupSelectMenu = Menu(1, 10);
    menus->transitionGroupSelectMenu = Menu(2, 30);
    menus->poseGroupAddMenu = Menu(3, 50);
    menus->poseGroupRenameMenu = Menu(4, 70);

    // Without a current segment nothing is listed.
    menus->rebuildGroupMenus();
    EXPECT_EQ(menus->poseGroupSelectMenu->count(), 0);
    EXPECT_EQ(menus->poseGroupAddMenu->count(), 0);

    // The group menus list the current segment, so the pose's control is marked in the fake lane
    // before the second rebuild.
    lanes.fake(0)->fake(0)->setSelected(true);
    lanes.fake(0)->fake(0)->setCurrent(true);
    std::vector<std::string> lines;
    manager.groupStructureList(lanes.lane(0), &lines);
    menus->rebuildGroupMenus();
    // The group's members are indented; every line has its value by its place in the list.
    std::vector<std::string> expected;
    // The first four characters of a line are flags and the name starts at the fifth. Of these,
    // 'a' at 1 means animated, 'n' at 2 a member of a group, and a non-blank at 3 selected. The
    // member a at place 1 thus becomes "     a 1001".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = lines[i].substr(4);
        expected.push_back((lines[i][2] == 'n' ? "     " + name : name) + " " + std::to_string(1000 + i));
    }
    EXPECT_EQ(Items(menus->poseGroupSelectMenu), expected);
    EXPECT_EQ(Items(menus->transitionGroupSelectMenu), expected);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(4), "*G") << "a hard group";
    EXPECT_EQ(expected[1], "     a 1001");
    EXPECT_EQ(Items(menus->poseGroupAddMenu), std::vector<std::string>{"*G 2000"});
    EXPECT_EQ(Items(menus->poseGroupRenameMenu), std::vector<std::string>{"*G 3000"});
    // Bold for selected lines, italic for lines not animated.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ItemStyle* s = menus->poseGroupSelectMenu->itemStyleAt(static_cast<int>(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->bold != 0, lines[i][3] != ' ') << lines[i];
        EXPECT_EQ(s->italic != 0, lines[i][1] == ' ') << lines[i];
        EXPECT_EQ(s->checked, 0);
    }
    EXPECT_EQ(lines[3].substr(3), "s( c )") << "the selected object, inherited";
}

TEST_F(AnimMenusTest, PresetListsOfMissingOrCrowdedFoldersAndRefusedCategories)
{
    // Filled beforehand to show that the list is emptied even when the folder does not exist.
    std::vector<std::string> names{"stale"};
    manager.listPresets("Object Animations", &names);
    EXPECT_TRUE(names.empty()) << "missing folder";
    for (const char* refused : {"..", "", "a/b"}) {
        manager.listPresets(refused, &names);
        EXPECT_TRUE(names.empty()) << refused;
    }
    // Thousands of files with odd names: all listed, in byte order.
    for (int i = 2999; i >= 0; --i)
        Preset("Camera Animations", ("p " + std::to_string(i) + (i % 2 ? " \xc3\xa9" : " ;*")).c_str());
    manager.listPresets("Camera Animations", &names);
    ASSERT_EQ(names.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    menus->cameraAnimMenu = Menu(10262, 10);
    menus->rebuildPresetMenus();
    // Seven fixed items, separators included, come before the presets. No preset is being tried,
    // so none is repeated at the top.
    EXPECT_EQ(menus->cameraAnimMenu->count(), 7 + 3000);
    EXPECT_EQ(menus->cameraTry.order.size(), 3000u);
}

}  // namespace
