// The animation window's presets, in the documents folder of a temporary
// home: saving, applying, appending, renaming and deleting object and
// camera animations through their menus with the prompts and questions
// answered by script, TRY walking the shuffled order, the four segment
// kinds, and presets that cannot be used (damaged, incompatible, a name
// reaching outside its folder, a replace answered No) changing nothing.
// The menus' items are chosen by their texts, the TRY labels and rows
// clicked, through the Win32 layer.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AnimWindowFixture.h"
#include "animation/AnimPose.h"
#include "animation/AnimTransition.h"
#include "core/FilePath.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentTexts.h"
#include "editor/timeline/DimenAnimMenus.h"
#include "editor/timeline/TimelineControls.h"
#include "materials/Camera.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

const int kObjectMenu = 10260;
const int kCameraMenu = 10262;
const int kSave = 10270;
const int kApply = 10279;
const int kRename = 11279;
const int kDelete = 12279;
const int kAppend = 13279;

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class AnimPresetsTest : public AnimWindowFixture {
protected:
    dmxtest::TempHome home;
    void SetUp() override
    {
        AnimWindowFixture::SetUp();
        services.camera = new CameraX(&scene, "cam");
        // The presets' folder of the documents folder, as the editor's services name it.
        SetDocumentTextLookup([](int n) -> const char* { return TimelineText(n); });
        DimenEditorPrefs prefs;
        FilePath probe;
        ASSERT_TRUE(prefs.animatorPresetPath("Object Animations", "probe", probe));
        const std::string path = probe.cStr();
        root = path.substr(0, path.size() - std::string("/Object Animations/probe").size());
        services.presetRoot = root;
        Select(objectA);
    }
    void TearDown() override
    {
        SetDocumentTextLookup(nullptr);
        AnimWindowFixture::TearDown();
    }
    // A click on the track's row title.
    void Select(AnimTrack* t)
    {
        for (int i = 0; i < window->trackList()->laneCount(); ++i)
            if (window->trackList()->lane(i)->track() == t)
                timelineinput::Click(window->trackList()->row(i));
        ASSERT_EQ(manager.firstSelectedLane(nullptr), LaneOf(t));
    }
    std::string File(const char* category, const std::string& name) { return root + "/" + category + "/" + name; }
    // The next prompt answered with OK and the text.
    static void AnswerName(const std::string& text)
    {
        dmxwin::DialogAnswer answer;
        answer.button = IDOK;
        answer.texts.emplace_back(1003, text);
        dmxwin::QueueAnswer(answer);
    }
    // The next question answered with its first (Yes) or second (No) button; its text kept.
    void AnswerQuestion(bool yes, const std::string& png = "")
    {
        dmxwin::DialogAnswer answer;
        answer.button = yes ? 1 : 2;
        answer.screenshotPath = png.empty() ? "" : ScreenshotFile(png);
        questionPng = answer.screenshotPath;
        answer.inspect = [this](HWND dialog) {
            RECT r{};
            GetWindowRect(dialog, &r);
            questionSize = std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
            char text[512] = "";
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                GetWindowTextA(c, text, sizeof text);
                if (std::string(text).find('?') != std::string::npos)
                    asked.push_back(text);
            }
        };
        dmxwin::QueueAnswer(answer);
    }
    void SaveObjectPreset(const std::string& name)
    {
        AnswerName(name);
        Choose(kObjectMenu, kSave);
    }
    // The position of a preset in its menu's list.
    int Number(const char* category, const std::string& name)
    {
        std::vector<std::string> names;
        manager.listPresets(category, &names);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> Presets(const char* category)
    {
        std::vector<std::string> names;
        manager.listPresets(category, &names);
        return names;
    }
    // Opens the menu by a click and chooses the item of the value by its
    // texts, with a PNG of the open menu (and submenu) saved first.
    void ChooseSeen(qrPopupMenu* menu, int value, const std::string& png)
    {
        const std::vector<std::string> path = timelineinput::MenuPathOf(menu, value);
        ASSERT_FALSE(path.empty()) << value;
        timelineinput::QueueMenuChoiceSeen(menu, path, ScreenshotFile(png));
        timelineinput::RunInput();
    }
    // A click on a TRY label, Alt held or not.
    void Try(int id, bool alt = false)
    {
        if (alt)
            timelineinput::ClickWith(window->control(id), {VK_MENU});
        else
            Press(id);
    }
    // The track's row selected and Delete Selected Tracks chosen.
    void DeleteTrack(AnimTrack* t)
    {
        Select(t);
        Choose(10029, 10038);
    }
    std::string root;
    std::vector<std::string> asked;
    std::string questionSize;
    std::string questionPng;  // the picture of the last question asked
};

TEST_F(AnimPresetsTest, ObjectPresetsSaveListApplyAndAppend)
{
    SaveObjectPreset("Walk");
    const std::string walk = File("Object Animations", "Walk");
    EXPECT_EQ(walk.find(home.path() + "/Documents/"), 0u) << walk;
    EXPECT_NE(walk.find("/Animator Presets/Object Animations/Walk"), std::string::npos);
    // The first keywords, each with its value.
    std::istringstream text(dmxtest::ReadFileText(walk));
    std::string words[4];
    for (std::string& w : words)
        text >> w;
    EXPECT_EQ(words[0], "animVersion");
    EXPECT_EQ(words[2], "lensType");
    SaveObjectPreset("Amble");
    SaveObjectPreset("Run");
    EXPECT_EQ(Presets("Object Animations"), (std::vector<std::string>{"Amble", "Run", "Walk"}));
    auto* menu = dynamic_cast<qrPopupMenu*>(window->control(kObjectMenu));
    char item[300] = "";
    ASSERT_TRUE(menu->nameOfValue(kApply + 2, item));
    EXPECT_STREQ(item, "Walk");
    EXPECT_TRUE(Messages().empty());

    // Applying replaces the lane's animation and plays the work range at the next idle.
    manager.clearLane(LaneOf(objectA), 0, 1000000);
    ASSERT_EQ(objectA->segmentCount(), 0);
    manager.setVisibleFrameStart(40);
    manager.setVisibleFrameEnd(60);
    manager.setFrameEnd(200);
    ChooseSeen(menu, kApply + Number("Object Animations", "Walk"), "timeline_object_preset_menu.png");
    EXPECT_EQ(Frames(objectA), (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}, {60, 89}}));
    EXPECT_EQ(std::make_pair(manager.visibleFrameStart(), manager.visibleFrameEnd()), std::make_pair(0, 200));
    EXPECT_EQ(std::make_pair(manager.workFrameStart(), manager.workFrameEnd()), std::make_pair(0, 89));
    EXPECT_EQ(std::make_pair(ruler->workFrameStart(), ruler->workFrameEnd()), std::make_pair(0, 89));
    EXPECT_EQ(window->objectPresetName(), "Walk");
    // The tried preset is listed first, then a separator, then every preset.
    ASSERT_GE(menu->count(), 13);
    ASSERT_TRUE(menu->itemName(9, item));
    EXPECT_STREQ(item, "Walk");
    EXPECT_EQ(menu->valueAt(10), kPopupSeparatorValue);
    EXPECT_TRUE(window->playWorkspaceOnIdle());
    // The idle call of the host's dialog loop the window runs in.
    window->idle();
    EXPECT_TRUE(window->isPlayingWorkArea());
    Press(10085);
    EXPECT_FALSE(window->playing());

    // Append: into an empty lane at frameStart, then after the lane's last
    // segment; the current frame stays.
    manager.clearLane(LaneOf(objectB), 0, 1000000);
    Select(objectB);
    Type(kTrackListFrameEntry, 45);
    Choose(kObjectMenu, kAppend + Number("Object Animations", "Walk"));
    EXPECT_EQ(Frames(objectB), (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}, {60, 89}}));
    Choose(kObjectMenu, kAppend + Number("Object Animations", "Walk"));
    EXPECT_EQ(Frames(objectB),
              (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}, {60, 89}, {90, 119}, {120, 149}, {150, 179}}));
    EXPECT_EQ(ruler->currentFrame(), 45);
    EXPECT_TRUE(Messages().empty());

    // The object menu's commands and presets need an object track.
    Select(camera);
    Choose(kObjectMenu, kApply + Number("Object Animations", "Walk"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select an object track first."});
    EXPECT_EQ(camera->segmentCount(), 3);
}

TEST_F(AnimPresetsTest, ReplaceRenameAndDelete)
{
    SaveObjectPreset("Walk");
    SaveObjectPreset("Run");
    std::ofstream(File("Object Animations", "Walk")) << "kept";
    // Saving onto an existing name asks; No saves nothing.
    AnswerName("Walk");
    AnswerQuestion(false, "timeline_preset_replace_question.png");
    Choose(kObjectMenu, kSave);
    EXPECT_EQ(asked, std::vector<std::string>{"A preset with this name already exists. Replace?"});
    EXPECT_EQ(Shell("identify -format '%w %h' '" + questionPng + "'"), questionSize);
    EXPECT_EQ(dmxtest::ReadFileText(File("Object Animations", "Walk")), "kept");
    // Yes saves.
    AnswerName("Walk");
    AnswerQuestion(true);
    Choose(kObjectMenu, kSave);
    EXPECT_NE(dmxtest::ReadFileText(File("Object Animations", "Walk")).find("animVersion"), std::string::npos);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);

    // Renaming: to the same name nothing; onto another preset only after Yes.
    AnswerName("Walk");
    Choose(kObjectMenu, kRename + Number("Object Animations", "Walk"));
    EXPECT_EQ(Presets("Object Animations"), (std::vector<std::string>{"Run", "Walk"}));
    asked.clear();
    AnswerName("Run");
    AnswerQuestion(false);
    Choose(kObjectMenu, kRename + Number("Object Animations", "Walk"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Presets("Object Animations"), (std::vector<std::string>{"Run", "Walk"}));
    AnswerName("Stroll");
    Choose(kObjectMenu, kRename + Number("Object Animations", "Walk"));
    EXPECT_EQ(Presets("Object Animations"), (std::vector<std::string>{"Run", "Stroll"}));
    Choose(kObjectMenu, kDelete + Number("Object Animations", "Run"));
    EXPECT_EQ(Presets("Object Animations"), std::vector<std::string>{"Stroll"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(AnimPresetsTest, PresetsThatCannotBeUsedChangeNothing)
{
    SaveObjectPreset("Walk");
    const std::string good = dmxtest::ReadFileText(File("Object Animations", "Walk"));
    ASSERT_FALSE(good.empty());
    Messages();
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"Other", "hello \"4.0\"\n",
         "The animation information in this file is incompatible with this version of the software."},
        {"NoLens", "animVersion \"4.0\"\nname \"x\"\n",
         "The animation information in this file is incompatible with this version of the software."},
        // Cut in the middle of the track: nothing of it is applied.
        {"Cut", good.substr(0, good.find("begin AnimTransition") + 30), nullptr},
        {"Empty", "", "The animation information in this file is incompatible with this version of the software."},
    };
    const std::vector<std::pair<int, int>> before = Frames(objectA);
    for (const Case& c : cases) {
        std::ofstream(File("Object Animations", c.name)) << c.text;
        // Files put there from outside show when the menus are made again
        // (as when the window opens).
        window->rebuildPresetMenus();
        const int index = window->tryOrder(false).index;
        Choose(kObjectMenu, kApply + Number("Object Animations", c.name));
        EXPECT_EQ(Frames(objectA), before) << c.name;
        EXPECT_EQ(window->tryOrder(false).index, index) << c.name;
        const std::vector<std::string> shown = Messages();
        if (c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        else
            EXPECT_FALSE(shown.empty()) << c.name;
        EXPECT_FALSE(window->playWorkspaceOnIdle()) << c.name;
    }

    // Names reaching outside the folder are refused with a message; nothing
    // is written or renamed.
    for (const char* name : {"../x", "..", "a/b", "c:d"}) {
        SaveObjectPreset(name);
        EXPECT_EQ(Messages().size(), 1u) << name;
        AnswerName(name);
        Choose(kObjectMenu, kRename + Number("Object Animations", "Walk"));
        EXPECT_EQ(Messages().size(), 1u) << name;
    }
    EXPECT_FALSE(Exists(root + "/x"));
    EXPECT_FALSE(Exists(root + "/Object Animations/a"));
    EXPECT_EQ(dmxtest::ReadFileText(File("Object Animations", "Walk")), good);
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(AnimPresetsTest, TryWalksTheShuffledOrderAndAltStepsBack)
{
    // Object TRY without presets.
    Try(10261);
    EXPECT_EQ(Messages(), std::vector<std::string>{"There are no animation presets."});
    for (int i = 0; i < 3; ++i) {
        objectA->segment(0)->setDescription(("P" + std::to_string(i)).c_str());
        SaveObjectPreset("P" + std::to_string(i));
    }
    const std::vector<int> order = window->tryOrder(false).order;
    ASSERT_EQ(order.size(), 3u);
    auto applied = [this]() { return std::string(objectA->segment(0)->description()); };
    auto preset = [&](int k) { return "P" + std::to_string(order[static_cast<size_t>(k)]); };
    objectA->segment(0)->setDescription("none");
    for (int k : {0, 1, 2, 0, 1}) {
        Try(10261);
        EXPECT_EQ(applied(), preset(k)) << k;
    }
    Try(10261, true);
    EXPECT_EQ(applied(), preset(0));
    EXPECT_TRUE(Messages().empty());

    // A lane that is not an object track is refused.
    Select(camera);
    Try(10261);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select an object track and try again."});
    // With only the camera track and one object track, no selection is needed.
    DeleteTrack(objectB);
    ASSERT_EQ(scene.trackCount(), 2);
    Select(camera);
    objectA->segment(0)->setDescription("none");
    Try(10261);
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(applied(), "none");
}

TEST_F(AnimPresetsTest, CameraTryAddsTheCameraTrack)
{
    Try(10263);
    EXPECT_EQ(Messages(), std::vector<std::string>{"There are no camera presets."});
    Select(camera);
    AnswerName("Dolly");
    Choose(kCameraMenu, kSave);
    EXPECT_TRUE(Exists(File("Camera Animations", "Dolly")));
    DeleteTrack(camera);
    ASSERT_EQ(scene.trackCount(), 2);
    Select(objectA);
    Try(10263);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(scene.trackCount(), 3);
    TimelineLane* first = window->trackList()->lane(0);
    ASSERT_NE(first->track(), nullptr);
    EXPECT_EQ(first->track()->trackType(), AnimTrack::CameraTrack);
    EXPECT_EQ(Frames(first->track()), (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}, {60, 89}}));
    EXPECT_EQ(Frames(objectA), (std::vector<std::pair<int, int>>{{0, 29}, {30, 59}, {60, 89}}));
}

TEST_F(AnimPresetsTest, SegmentPresetsRoundTrip)
{
    struct Kind {
        int menu;
        int segment;
        const char* category;
        void (*set)(AnimTrackSegment*, int);
        int (*get)(AnimTrackSegment*);
    };
    const Kind kinds[] = {
        {10266, 0, "Pose Presets",
         [](AnimTrackSegment* s, int v) { static_cast<AnimPose*>(s)->settings().setShuffleSeed(v); },
         [](AnimTrackSegment* s) { return static_cast<AnimPose*>(s)->settings().shuffleSeed(); }},
        {10267, 0, "Pose Action Presets",
         [](AnimTrackSegment* s, int v) { static_cast<AnimPose*>(s)->action().setRandomSeed(v); },
         [](AnimTrackSegment* s) { return static_cast<AnimPose*>(s)->action().randomSeed(); }},
        {10268, 1, "Transition Presets",
         [](AnimTrackSegment* s, int v) { static_cast<AnimTransition*>(s)->sequence().setLaunchSeed(v); },
         [](AnimTrackSegment* s) { return static_cast<AnimTransition*>(s)->sequence().launchSeed(); }},
        {10269, 1, "Path Action Presets",
         [](AnimTrackSegment* s, int v) { static_cast<AnimTransition*>(s)->action().setRandomSeed(v); },
         [](AnimTrackSegment* s) { return static_cast<AnimTransition*>(s)->action().randomSeed(); }},
    };
    // The segment preset menus are on the Advanced panes.
    Press(10056);
    for (const Kind& k : kinds) {
        AnimTrackSegment* s = objectA->segment(k.segment);
        MakeCurrent(objectA, k.segment);
        ASSERT_NE(OnScreen<qrPopupMenu>(k.menu), nullptr) << k.category;
        k.set(s, 4242);
        AnswerName("Mine");
        Choose(k.menu, kSave);
        ASSERT_TRUE(Exists(File(k.category, "Mine"))) << k.category;
        k.set(s, 77);
        Choose(k.menu, kApply + Number(k.category, "Mine"));
        EXPECT_EQ(k.get(s), 4242) << k.category;
        // Renamed, then deleted.
        AnswerName("Yours");
        Choose(k.menu, kRename + Number(k.category, "Mine"));
        EXPECT_EQ(Presets(k.category), std::vector<std::string>{"Yours"}) << k.category;
        Choose(k.menu, kDelete + 0);
        EXPECT_TRUE(Presets(k.category).empty()) << k.category;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

}  // namespace
