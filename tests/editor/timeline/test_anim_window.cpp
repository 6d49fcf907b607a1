// The animation window: what it is made of, how its notifications are
// routed, the twin controls of the Easy bars and the camera transition pane,
// and its playback state.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TimelineScene.h"
#include "TimelineTestSupport.h"
#include "editor/timeline/DimenAnimPane.h"
#include "editor/timeline/DimenAnimSmallControls.h"
#include "editor/timeline/DimenAnimVariants.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"
#include "materials/ImageMap.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrCaption.h"
#include "toolkit/qrCheckBox.h"
#include "toolkit/qrDirectionControl.h"
#include "toolkit/qrEditField.h"
#include "toolkit/qrLabel.h"
#include "toolkit/qrPopupMenu.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

// A window whose handlers record what reaches them.
class SpyWindow : public DimenAnimWindow {
public:
    using DimenAnimWindow::DimenAnimWindow;
    // One handler call: which handler got it, with what id and value. The comparison lets whole
    // vectors of calls be checked at once, so an extra call fails a test just as an absent one
    // does.
    struct Seen {
        Handler handler;
        int id, value;
        bool operator==(const Seen& o) const { return handler == o.handler && id == o.id && value == o.value; }
    };
    // The three handlers are replaced, not extended: an event is noted and its usual effect
    // doesn't happen. Whatever a test sees change in the window was therefore done before the
    // handler was reached, or by a direct call.
    int handleCommand(qrEvent& e) override { return record(kMainHandler, e); }
    int onPoseCommand(qrEvent& e) override { return record(kPoseHandler, e); }
    int onTransitionCommand(qrEvent& e) override { return record(kTransitionHandler, e); }
    std::vector<Seen> seen;

private:
    int record(Handler h, qrEvent& e)
    {
        seen.push_back({h, e.id(), e.value()});
        return 1;
    }
};

// Joins the toolkit's test setup with a scene of tracks and its manager. Every test starts with a
// recording parent and a shown window 951 pixels wide, whose events end up in seen or in the
// parent's notes.
class AnimWindowTest : public ToolkitTest, public TimelineScene {
protected:
    void SetUp() override
    {
        // The toolkit part is set up before the first window is created and, in TearDown, taken
        // down after the last one is gone.
        ToolkitTest::SetUp();
        parent.reset(new RecordingPanel(qrRect(0, 0, 200, 100)));
        ASSERT_EQ(parent->create(), 0);
        // The tracks must exist before Open, which presents them through rebuildAfterSceneChange.
        ThreeTracks();
        Open(951);
    }
    void TearDown() override
    {
        // The window goes before the parent it was made with.
        window.reset();
        parent.reset();
        ToolkitTest::TearDown();
    }
    // The window as the opener makes it: shown, with the scene's tracks presented.
    void Open(int width)
    {
        // Destroys the old window before the new one is built. The second reset alone would
        // construct the new window first, and for a while two windows would share one manager.
        window.reset();
        window.reset(
            new SpyWindow(qrRect(0, 0, width, 500), parent.get(), "Animation Timeline", 30, 40, &manager));
        window->show();
        manager.rebuildAfterSceneChange(true);
        Pump();
    }
    // Gives left, top, width and height, not right and bottom, so {0, 68, 951, 109} ends at y 177.
    static std::vector<int> FrameOf(qrWindow* w)
    {
        qrRect f;
        w->getFrame(f);
        return {f.left(), f.top(), f.width(), f.height()};
    }
    template <class T>
    int CountOf()
    {
        int n = 0;
        // The cast also accepts derived classes, so a window counts for its own class and for each
        // base asked about.
        for (qrWindow* w : window->madeWindows())
            n += dynamic_cast<T*>(w) ? 1 : 0;
        return n;
    }
    // The window must be a bitmap button: for any other class the cast gives null, which is
    // dereferenced here.
    static int NormalId(qrWindow* w) { return dynamic_cast<qrBitmapButton*>(w)->normalBitmap()->resourceId(); }
    static int OnId(qrWindow* w) { return dynamic_cast<qrBitmapButton*>(w)->onBitmap()->resourceId(); }
    static std::string TitleOf(qrWindow* w) { return w->title(); }
    // With nothing recorded this gives a zeroed entry, because back() on an empty vector is
    // undefined. Its id 0 matches none of the ids the tests expect.
    SpyWindow::Seen Last() { return window->seen.empty() ? SpyWindow::Seen{} : window->seen.back(); }

    std::unique_ptr<RecordingPanel> parent;
    std::unique_ptr<SpyWindow> window;
};

// Checks the window as it stands right after opening, before any event, so the numbers here are
// the starting layout and state.
TEST_F(AnimWindowTest, TopBarTrackListAndStates)
{
    char name[64];
    window->className(name);
    EXPECT_STREQ(name, "DimenAnimWindow");
    window->segmentPane()->className(name);
    EXPECT_STREQ(name, "DimenAnimPane");
    // Three rows, the camera first.
    DimenTrackList* list = window->trackList();
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->laneAt(0)->track(), camera);
    EXPECT_EQ(FrameOf(list), (std::vector<int>{0, 68, 951, 109}));
    EXPECT_EQ(manager.trackList(), list);
    EXPECT_TRUE(list->sizeGrip()->isHidden() == false);

    struct Control {
        int id;
        std::vector<int> frame;
        std::string text;
        int normal, on;
    };
    // Frames are left, top, width, height. The two time fields hang from the right edge: at width
    // 951 the start field begins at 951 - 290 = 661, while the other controls have a fixed left. A
    // zero in the bitmap columns means there is no bitmap to compare.
    const std::vector<Control> top = {
        {10055, {15, 7, 43, 15}, "Easy", 0, 0},        {10056, {79, 7, 65, 15}, "Advanced", 0, 0},
        {10029, {10, 39, 130, 17}, "", 0, 0},          {10260, {200, 7, 160, 25}, "", 0, 0},
        {10261, {370, 7, 35, 25}, "TRY", 0, 0},        {10262, {429, 7, 160, 25}, "", 0, 0},
        {10263, {599, 7, 35, 25}, "TRY", 0, 0},        {10076, {951 - 290, 37, 60, 17}, "0", 0, 0},
        {10077, {951 - 174, 37, 60, 17}, "300", 0, 0}, {10078, {200, 37, 36, 22}, "", 1029, 1030},
        {10079, {236, 37, 36, 22}, "", 1039, 1065},    {10085, {272, 37, 36, 22}, "", 1040, 1041},
        {10080, {308, 37, 36, 22}, "", 1042, 1031},    {10081, {344, 37, 36, 22}, "", 1032, 1033},
        {10082, {380, 37, 36, 22}, "", 1034, 1035},    {10083, {429, 37, 36, 22}, "", 1036, 1037},
        {10084, {465, 37, 36, 22}, "", 1050, 1043},    {10042, {514, 37, 36, 22}, "", 1200, 1199},
    };
    for (const Control& c : top) {
        qrWindow* w = window->control(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(FrameOf(w), c.frame) << c.id;
        // The text is read in the way its class offers. A control that is none of these three has
        // only its frame checked, and its bitmaps if the row gives them, so the empty text in such
        // a row claims nothing.
        if (auto* box = dynamic_cast<qrCheckBox*>(w)) {
            EXPECT_STREQ(box->label(), c.text.c_str()) << c.id;
        } else if (auto* field = dynamic_cast<qrEditField*>(w)) {
            char text[32];
            field->getText(text);
            EXPECT_STREQ(text, c.text.c_str()) << c.id;
        } else if (dynamic_cast<qrLabel*>(w)) {
            EXPECT_EQ(TitleOf(w), c.text) << c.id;
        }
        if (c.normal) {
            EXPECT_EQ(NormalId(w), c.normal) << c.id;
            EXPECT_EQ(OnId(w), c.on) << c.id;
        }
    }
    // Loop and show paths on, loop pause off; the duration disabled; Easy checked.
    EXPECT_TRUE(dynamic_cast<qrBitmapButton*>(window->control(10083))->isOn());
    EXPECT_TRUE(dynamic_cast<qrBitmapButton*>(window->control(10042))->isOn());
    EXPECT_FALSE(dynamic_cast<qrBitmapButton*>(window->control(10084))->isOn());
    // Asks the system about the native window itself and not the toolkit object.
    EXPECT_FALSE(IsWindowEnabled(window->control(10077)->hwnd()));
    EXPECT_TRUE(dynamic_cast<qrCheckBox*>(window->control(10055))->isChecked());
    EXPECT_FALSE(dynamic_cast<qrCheckBox*>(window->control(10056))->isChecked());
    EXPECT_TRUE(window->isEasyMode());
    EXPECT_FALSE(window->isEasyForced());
    // The object animations menu's items.
    auto* objectMenu = dynamic_cast<qrPopupMenu*>(window->control(10260));
    ASSERT_NE(objectMenu, nullptr);
    char item[256];
    ASSERT_TRUE(objectMenu->nameOfValue(10051, item));
    EXPECT_STREQ(item, "Set As Starting Position");
    // Rebuilt from the presets (none): three commands, a separator, Save,
    // the Rename, Delete and Append submenus and a separator.
    EXPECT_EQ(objectMenu->count(), 9);
    // Only the Advanced frame shows; its sub-panes and the Easy bars are hidden.
    EXPECT_FALSE(window->segmentPane()->isHidden());
    // The pane starts where the track list ends, 68 + 109 = 177, and is one pixel narrower than
    // the window.
    EXPECT_EQ(FrameOf(window->segmentPane()), (std::vector<int>{0, 177, 950, 225}));
    for (DimenAnimPane* p : {window->easyConvertBar(), window->easyPoseBar(), window->easyTransitionBar(),
                             window->convertPane(), window->objectPosePane(), window->cameraPosePane(),
                             window->objectTransitionPane(), window->cameraTransitionPane()})
        EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(window->focusControlCount(), 1);
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("anim_window.png"));

    // A frame narrower than 320 pixels puts the Start caption at a negative x.
    Open(300);
    // The caption's left is the width less 320, so 300 gives -20. The duration field keeps its own
    // distance and lands at 300 - 174 = 126.
    EXPECT_EQ(FrameOf(window->sceneStartCaption())[0], -20);
    EXPECT_EQ(FrameOf(window->control(10077))[0], 300 - 174);
}

// Counts and checks the controls below the track list. The totals are exact, so adding or removing
// one control of these classes, or one stop in a focus ring, has to be followed here.
TEST_F(AnimWindowTest, SegmentAreaInventory)
{
    EXPECT_EQ(CountOf<DimenAnimSlider>(), 43);
    EXPECT_EQ(CountOf<DimenAnimOptionMenu>(), 13);
    EXPECT_EQ(CountOf<DimenAnimRotateControl>(), 3);
    EXPECT_EQ(CountOf<DimenAnimScaleControl>(), 2);
    EXPECT_EQ(CountOf<DimenAnimDial>(), 4);
    // Controls of one role share an id: the Easy form and the Advanced one.
    for (int id : {10070, 10072, 10073, 10088})
        EXPECT_EQ(window->controls(id).size(), 2u) << id;
    // The focus rings.
    EXPECT_EQ(window->segmentPane()->focusControlCount(), 2);
    EXPECT_EQ(window->objectPosePane()->focusControlCount(), 19);
    EXPECT_EQ(window->objectTransitionPane()->focusControlCount(), 22);
    EXPECT_EQ(window->cameraTransitionPane()->focusControlCount(), 4);

    struct Slide {
        int id;
        std::string title;
        std::vector<int> frame;
        double min, max, value;
        bool dual, independent, disabled, hidden;
    };
    // The columns are id, title, frame, lowest, highest and starting value, then the flags.
    // Bunch/Spread, for example, runs from -200 to 300 and starts at 0, while Cascade starts at
    // its highest value, 100.
    const std::vector<Slide> sliders = {
        {10181, "Bunch/Spread", {158, 20, 143, 28}, -200, 300, 0, false, false, false, false},
        {10133, "Cascade", {320, 20, 143, 28}, 0, 100, 100, false, false, false, false},
        {10123, "Arch", {650, 20, 139, 28}, 0, 100, 0, false, true, false, false},
        {10117, "Start Smoothing", {650, 20, 139, 28}, 0, 100, 100, false, true, false, false},
        {10202, "", {145, 88, 124, 28}, 100, 1000, 100, false, false, true, false},
        {10204, "", {145, 171, 124, 28}, 1, 10, 1, false, false, true, false},
        {10244, "Timing", {50, 64, 144, 28}, 0, 100, 100, true, false, false, false},
        {10248, "Offset X", {50, 98, 144, 28}, -500, 500, 0, false, false, false, true},
        {10137, "Ease", {-6, 137, 143, 28}, 0, 100, 0, true, false, false, false},
        {10136, "Clump Size", {132, 177, 143, 28}, 0, 25, 0, false, false, false, false},
        {10124, "Arch Center", {287, 114, 143, 28}, -100, 100, 0, false, false, false, false},
        {10122, "Arch", {288, 49, 139, 28}, 0, 100, 0, false, true, false, false},
        {10154, "Timing", {50, 64, 144, 28}, 0, 100, 0, true, false, false, false},
        {10141, "Ease Amount", {139, 41, 130, 28}, 0, 100, 0, false, false, false, false},
    };
    for (const Slide& c : sliders) {
        auto* s = dynamic_cast<qrSlider*>(window->control(c.id));
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_EQ(TitleOf(s), c.title) << c.id;
        EXPECT_EQ(FrameOf(s), c.frame) << c.id;
        EXPECT_EQ(s->value1(), c.value) << c.id;
        EXPECT_EQ(s->isDual(), c.dual) << c.id;
        EXPECT_EQ(s->isIndependent(), c.independent) << c.id;
        EXPECT_EQ(s->isDisabled(), c.disabled) << c.id;
        // Only a true entry is checked. A false one says nothing about whether the slider is
        // hidden.
        if (c.hidden) {
            EXPECT_TRUE(s->isHidden()) << c.id;
        }
    }
    // Menus: titles by text number, items with their values.
    struct Menu {
        int id;
        int value;
        std::string item;
    };
    // One item of each menu stands for the rest: its value must lead to its text.
    const std::vector<Menu> menus = {
        {10183, 10189, "Mix It Up"},     {10190, 10201, "Cylinder Wrap"},
        {10230, 10243, "Free Arches"},   {10144, 10169, "Free Offset w/ Tumble"},
        {10160, 10166, "Right"},         {10258, 6, "Random Spread"},
        {10104, 10114, "Right to Left"}, {10205, 10207, "Vertical Bend"},
        {10252, 10256, "Fade Off"},
    };
    for (const Menu& m : menus) {
        auto* menu = dynamic_cast<qrPopupMenu*>(window->control(m.id));
        ASSERT_NE(menu, nullptr) << m.id;
        // Starts empty, so a failed lookup is compared as an empty string and not as leftover
        // bytes.
        char text[256] = "";
        EXPECT_TRUE(menu->nameOfValue(m.value, text)) << m.id;
        EXPECT_EQ(std::string(text), m.item) << m.id;
    }
    EXPECT_EQ(dynamic_cast<qrPopupMenu*>(window->control(10252))->value(), 10253) << "Visible made current";
    // Buttons of the nested panes and the nudge cross.
    EXPECT_TRUE(dynamic_cast<qrBitmapButton*>(window->control(10228))->isOn());
    EXPECT_FALSE(dynamic_cast<qrBitmapButton*>(window->control(10250))->isOn());
    EXPECT_TRUE(dynamic_cast<qrBitmapButton*>(window->control(10251))->isOn());
    EXPECT_TRUE(dynamic_cast<qrBitmapButton*>(window->control(10224))->isOn());
    EXPECT_EQ(FrameOf(window->control(10221)), (std::vector<int>{902, 19, 14, 14}));
    // Fails only if the action pane is flagged off while the visibility pane is flagged on; the
    // other three combinations pass.
    EXPECT_FALSE(window->poseActionPane()->visibleFlag() == false && window->poseVisibilityPane()->visibleFlag());
    auto* cylinder = dynamic_cast<qrCheckBox*>(window->control(10206));
    EXPECT_TRUE(cylinder->isChecked());

    // Each bar and sub-pane in turn, for people to look at.
    struct Shown {
        DimenAnimPane* pane;
        const char* file;
    };
    const std::vector<Shown> shown = {
        {window->easyConvertBar(), "anim_window_easy_convert.png"},
        {window->easyPoseBar(), "anim_window_easy_pose.png"},
        {window->easyTransitionBar(), "anim_window_easy_transition.png"},
        {window->convertPane(), "anim_window_convert_pane.png"},
        {window->objectPosePane(), "anim_window_object_pose.png"},
        {window->cameraPosePane(), "anim_window_camera_pose.png"},
        {window->objectTransitionPane(), "anim_window_object_transition.png"},
        {window->cameraTransitionPane(), "anim_window_camera_transition.png"},
    };
    for (const Shown& s : shown) {
        // An Easy bar is a child of the window itself and takes the place of the segment area,
        // which is hidden for the picture. A sub-pane is drawn with the segment area showing, so
        // only the sub-pane is switched.
        const bool bar = s.pane->parent() == window.get();
        if (bar)
            window->segmentPane()->hide();
        s.pane->show();
        Pump();
        SaveAndCheckPNG(window->hwnd(), ScreenshotFile(s.file));
        s.pane->hide();
        window->segmentPane()->show();
    }
    // The pose pane holds two nested panes, and the loop above leaves their flags alone. To
    // picture the second one, the action pane is hidden and the visibility pane shown. The path
    // panes get the same treatment below.
    window->objectPosePane()->show();
    window->poseActionPane()->hide();
    window->poseVisibilityPane()->show();
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("anim_window_pose_visibility.png"));
    window->objectPosePane()->hide();
    window->objectTransitionPane()->show();
    window->pathActionPane()->hide();
    window->pathVisibilityPane()->show();
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("anim_window_path_visibility.png"));
}

TEST_F(AnimWindowTest, EveryIdReachesItsHandler)
{
    using H = DimenAnimWindow::Handler;
    struct Range {
        int first, last;
        H handler;
    };
    // Both ends of a range belong to it. Ids of twin controls, such as 10117 and 10133, are left
    // out because they arrive under another id; the next test covers them.
    const std::vector<Range> table = {
        {10001, 10001, H::kMainHandler},       {10012, 10017, H::kMainHandler},
        {10019, 10020, H::kMainHandler},       {10023, 10023, H::kMainHandler},
        {10029, 10029, H::kMainHandler},       {10042, 10042, H::kMainHandler},
        {10047, 10048, H::kMainHandler},       {10051, 10052, H::kMainHandler},
        {10055, 10057, H::kMainHandler},       {10067, 10067, H::kMainHandler},
        {10069, 10070, H::kMainHandler},       {10075, 10085, H::kMainHandler},
        {10260, 10263, H::kMainHandler},       {10071, 10072, H::kPoseHandler},
        {10074, 10074, H::kPoseHandler},       {10088, 10088, H::kPoseHandler},
        {10179, 10180, H::kPoseHandler},       {10182, 10182, H::kPoseHandler},
        {10190, 10190, H::kPoseHandler},       {10202, 10206, H::kPoseHandler},
        {10209, 10209, H::kPoseHandler},       {10211, 10217, H::kPoseHandler},
        {10219, 10219, H::kPoseHandler},       {10225, 10226, H::kPoseHandler},
        {10229, 10230, H::kPoseHandler},       {10244, 10250, H::kPoseHandler},
        {10252, 10252, H::kPoseHandler},       {10257, 10257, H::kPoseHandler},
        {10266, 10267, H::kPoseHandler},       {10073, 10073, H::kTransitionHandler},
        {10103, 10104, H::kTransitionHandler}, {10115, 10116, H::kTransitionHandler},
        {10119, 10119, H::kTransitionHandler}, {10122, 10122, H::kTransitionHandler},
        {10124, 10125, H::kTransitionHandler}, {10127, 10132, H::kTransitionHandler},
        {10134, 10137, H::kTransitionHandler}, {10140, 10140, H::kTransitionHandler},
        {10143, 10144, H::kTransitionHandler}, {10154, 10160, H::kTransitionHandler},
        {10171, 10171, H::kTransitionHandler}, {10173, 10173, H::kTransitionHandler},
        {10178, 10178, H::kTransitionHandler}, {10258, 10259, H::kTransitionHandler},
        {10268, 10269, H::kTransitionHandler},
    };
    // Every routed id reaches its handler once, with its value; twins arrive as their Advanced ids.
    for (const Range& r : table)
        for (int id = r.first; id <= r.last; ++id) {
            // Cleared for each id, so comparing the whole vector proves that exactly one handler
            // was called, and only once.
            window->seen.clear();
            window->sendEvent(id, 7, kEventOther);
            EXPECT_EQ(window->seen, (std::vector<SpyWindow::Seen>{{r.handler, id, 7}})) << id;
        }
    // Ids of no handler: dropped with a negative value, else passed to the parent.
    for (int id : {10000, 10018, 10021, 10022, 10024, 10028, 10142, 10172, 10228, 10251, 10270, 11000}) {
        // The static lookup and the real routing are checked side by side, so the two can't drift
        // apart unnoticed.
        EXPECT_EQ(DimenAnimWindow::handlerOf(id), H::kNoHandler) << id;
        window->seen.clear();
        parent->notes.clear();
        // Both calls return false, so the result doesn't tell dropping from passing on. The
        // parent's notes do: they hold the event with value 0 and nothing of the one with -1.
        qrEvent dropped(window.get(), kEventCommand, id, -1);
        EXPECT_FALSE(window->onCommand(dropped));
        qrEvent passed(window.get(), kEventCommand, id, 0);
        EXPECT_FALSE(window->onCommand(passed));
        EXPECT_TRUE(window->seen.empty()) << id;
        EXPECT_EQ(parent->notes, (Notes_t{{id, 0}})) << id;
    }
    // Tab in the start field goes to the window's ring and to no handler.
    window->seen.clear();
    // 10076 lies in the main handler's range 10075 to 10085, yet the Tab notice must be taken
    // before routing. The true result says it was used up.
    qrEvent tab(window.get(), kEventCommand, 10076, kNotifyTab);
    EXPECT_TRUE(window->onCommand(tab));
    EXPECT_TRUE(window->seen.empty());
}

// A twin does two things on an event: it copies its value into the control it stands for, then
// sends the event again under that control's id. Both halves are checked, because a handler reads
// the Advanced control and not the twin.
TEST_F(AnimWindowTest, TwinsWriteTheirAdvancedControlsAndSendAgain)
{
    using H = DimenAnimWindow::Handler;
    auto slider = [&](int id) { return dynamic_cast<qrSlider*>(window->control(id)); };
    // Each row is the twin, the control it writes and the handler that hears of it. Several twins
    // may share one target: 10117 and 10118 both write 10116.
    const std::vector<std::tuple<int, int, H>> sliders = {
        {10117, 10116, H::kTransitionHandler}, {10120, 10119, H::kTransitionHandler},
        {10133, 10132, H::kTransitionHandler}, {10138, 10137, H::kTransitionHandler},
        {10181, 10180, H::kPoseHandler},       {10210, 10209, H::kPoseHandler},
        {10218, 10217, H::kPoseHandler},       {10118, 10116, H::kTransitionHandler},
        {10121, 10119, H::kTransitionHandler}, {10139, 10137, H::kTransitionHandler},
        {10141, 10140, H::kTransitionHandler},
    };
    for (const auto& [id, twin, handler] : sliders) {
        slider(id)->setValue1(42);
        // A drag notice and a plain value must both come through unchanged. The Easy Arch below
        // differs: its plain value 5 arrives as 0.
        for (int value : {kNotifyStartChange, 3}) {
            window->seen.clear();
            window->sendEvent(id, value, kEventOther);
            EXPECT_EQ(window->seen, (std::vector<SpyWindow::Seen>{{handler, twin, value}})) << id;
        }
        EXPECT_EQ(slider(twin)->value1(), 42) << id;
    }
    // The Easy Arch: its second value too; the drag notice goes on as it is, any other value as 0.
    slider(10123)->setValue1(30);
    slider(10123)->setValue2(60);
    window->sendEvent(10123, kNotifyStartChange, kEventOther);
    EXPECT_EQ(Last(), (SpyWindow::Seen{H::kTransitionHandler, 10122, kNotifyStartChange}));
    window->sendEvent(10123, 5, kEventOther);
    EXPECT_EQ(Last(), (SpyWindow::Seen{H::kTransitionHandler, 10122, 0}));
    EXPECT_EQ(slider(10122)->value1(), 30);
    EXPECT_EQ(slider(10122)->value2(), 60);
    // Menus, the dial and the rotation.
    dynamic_cast<qrPopupMenu*>(window->control(10183))->selectByValue(10187);
    window->sendEvent(10183, 0, kEventOther);
    EXPECT_EQ(dynamic_cast<qrPopupMenu*>(window->control(10182))->value(), 10187);
    EXPECT_EQ(Last().id, 10182);
    dynamic_cast<qrPopupMenu*>(window->control(10105))->selectByValue(10111);
    window->sendEvent(10105, 0, kEventOther);
    EXPECT_EQ(dynamic_cast<qrPopupMenu*>(window->control(10104))->value(), 10111);
    auto* easyDial = dynamic_cast<qrAngleDial*>(window->control(10126));
    easyDial->setAngle1(45);
    easyDial->setAngle2(90);
    window->sendEvent(10126, 0, kEventOther);
    EXPECT_EQ(dynamic_cast<qrAngleDial*>(window->control(10125))->angle1(), 45);
    EXPECT_EQ(dynamic_cast<qrAngleDial*>(window->control(10125))->angle2(), 90);
    EXPECT_EQ(Last().id, 10125);
    dynamic_cast<qrRotationBall*>(window->control(10227))->setAngles(10, 20, 30);
    window->sendEvent(10227, 0, kEventOther);
    // Reading the third angle is enough to see the copy, since 30 differs from the other two.
    EXPECT_EQ(dynamic_cast<qrRotationBall*>(window->control(10226))->angleZValue(), 30);
    EXPECT_EQ(Last().id, 10226);

    // The direction buttons set the move direction and light alone.
    auto* direction = dynamic_cast<qrDirectionControl*>(window->control(10219));
    // Row k belongs to button 10220 + k and holds the two angles it sets. Button 10222, for
    // example, is row 2 and gives -90 and 0.
    const double angles[5][2] = {{90, 0}, {0, 90}, {-90, 0}, {0, -90}, {0, 0}};
    for (int k = 0; k < 5; ++k) {
        window->sendEvent(10220 + k, 0, kEventOther);
        // No row contains -1, so an angle that getAngles left unwritten would fail the comparison.
        double a = -1, b = -1;
        direction->getAngles(&a, &b);
        EXPECT_EQ(a, angles[k][0]) << k;
        EXPECT_EQ(b, angles[k][1]) << k;
        // The buttons act as one group: pressing button k lights it and puts out the other four.
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(dynamic_cast<qrBitmapButton*>(window->control(10220 + n))->isOn(), n == k) << k << n;
        // Whichever button is pressed, the pose handler hears only of the direction control,
        // 10219, with value 0.
        EXPECT_EQ(Last(), (SpyWindow::Seen{H::kPoseHandler, 10219, 0}));
    }
    EXPECT_EQ(OnId(window->control(10224)), 1052);
    // The same button with value 1 means the opposite direction: the second angle becomes 180
    // where value 0 gave 0. Its bitmaps change with it, the lit one from 1052 to 1066, so the
    // button shows which way is set.
    window->sendEvent(10224, 1, kEventOther);
    double a = -1, b = -1;
    direction->getAngles(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 180);
    EXPECT_EQ(NormalId(window->control(10224)), 1051);
    EXPECT_EQ(OnId(window->control(10224)), 1066);
    window->easyPoseBar()->show();
    window->segmentPane()->hide();
    Pump();
    SaveAndCheckPNG(window->hwnd(), ScreenshotFile("anim_window_easy_pose_reversed.png"));
}

// Goes through the playback flags, the moves of the current frame and the work on idle. Since the
// handlers only record, a command sent from inside the window is seen as an entry and carried out
// no further.
TEST_F(AnimWindowTest, PlaybackStateAndFrames)
{
    // Stopping while idle puts back the two buttons' bitmaps and leaves the flags.
    auto* play = dynamic_cast<qrBitmapButton*>(window->control(10080));
    auto* workspace = dynamic_cast<qrBitmapButton*>(window->control(10085));
    // Both buttons get a wrong bitmap on purpose. Otherwise they would already carry the expected
    // ones, and stopPlayback could do nothing and still pass.
    play->setNormalBitmap(1031);
    workspace->setOnBitmap(1040);
    EXPECT_EQ(window->stopPlayback(), 0);
    EXPECT_EQ(NormalId(play), 1042);
    EXPECT_EQ(OnId(play), 1031);
    EXPECT_EQ(NormalId(workspace), 1040);
    EXPECT_EQ(OnId(workspace), 1041);
    EXPECT_FALSE(window->isPlaybackRunning());
    window->setPlaying(true);
    EXPECT_TRUE(window->isPlaybackRunning());
    // Running means playing and not suspended, so suspending alone turns it false. Resuming lifts
    // the suspension, and stopPlayback then clears the playing flag too.
    window->suspendPlayback();
    EXPECT_FALSE(window->isPlaybackRunning());
    EXPECT_TRUE(window->isPlaybackSuspended());
    window->resumePlayback();
    window->stopPlayback();
    EXPECT_FALSE(window->playing());
    // Moving to a frame: the ruler, then 10017 to the window itself.
    DimenTimeRuler* ruler = window->trackList()->ruler();
    // Drops whatever the playback calls above may have sent, so that only the two frame moves are
    // compared.
    window->seen.clear();
    EXPECT_EQ(window->setCurrentFrame(40, true), 0);
    EXPECT_EQ(ruler->currentFrame(), 40);
    // A negative frame leaves the ruler at 40, but the notice still goes out.
    window->setCurrentFrame(-1, false);
    EXPECT_EQ(ruler->currentFrame(), 40);
    using H = DimenAnimWindow::Handler;
    // The second argument of setCurrentFrame travels as the event's value: true arrives as 1,
    // false as 0. The ruler had moved without any handler's help, as these only record.
    EXPECT_EQ(window->seen,
              (std::vector<SpyWindow::Seen>{{H::kMainHandler, 10017, 1}, {H::kMainHandler, 10017, 0}}));
    // The work area is played on the next idle call when asked.
    window->seen.clear();
    window->setPlayWorkspaceOnIdle(true);
    // The request is good for one idle call: the flag is cleared and 10085 is sent to the main
    // handler with value 0.
    window->idle();
    EXPECT_FALSE(window->playWorkspaceOnIdle());
    EXPECT_EQ(window->seen, (std::vector<SpyWindow::Seen>{{H::kMainHandler, 10085, 0}}));
    // Easy forced stays so.
    dynamic_cast<qrCheckBox*>(window->control(10055))->uncheck();
    EXPECT_FALSE(window->isEasyMode());
    window->forceEasy();
    EXPECT_TRUE(window->isEasyMode());
    // The current animation time is the materials' preview time.
    setCurrentAnimTime(1.5);
    EXPECT_EQ(currentPreviewTime, 1.5);
    // The time is a global that outlives the fixture, so it is set back to 0 for the tests that
    // run later in the same process.
    setCurrentAnimTime(0);
}

}  // namespace
