// The host's Event command through the fake host: the panel's first draw and its look in the
// host's window, clicks, double clicks and drags turned into toolkit events, the mouse state kept
// per instance, and events that end quietly.
#include "tests/host/HostFixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "document/CameraViews.h"
#include "document/DocumentContext.h"
#include "editor/DimenPreviewController.h"
#include "editor/DimenToolPalette.h"
#include "editor/DragManipulator.h"
#include "editor/DimenViewerWindow.h"
#include "toolkit/qrPopupMenu.h"
#include "editor/EffectControlsPanel.h"
#include "host/Params.h"
#include "host/PanelEvents.h"
#include "host/SequenceData.h"
#include "materials/Camera.h"
#include "scene/SceneItem.h"
#include "scene/SceneX.h"
#include "platform/win/scripted_user.h"
#include "toolkit/qrControl.h"
#include "toolkit/qrMouseState.h"
#include "toolkit/qrWindow.h"

namespace {

// Drives the effect's Event command with draw, click and drag records and checks what comes back:
// the record's flags, the live sequence data, the panel's objects and the pixels in a real window.
// A draw has to come first, because it creates the panel; clicks sent before it do nothing. A
// click may capture a control, drags then go to that control, and a drag marked as last releases
// it. Time comes from a virtual clock that the tests move by hand, so double clicks can be told
// from single ones exactly.
std::uint32_t Rgb(int r, int g, int b)
{
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

// The host's effect-controls window: a paint sends the effect a draw event, as the host does.
class HostWindow : public qrWindow {
public:
    HostWindow() : qrWindow(qrRect(0, 0, 440, 340), nullptr, "Effect Controls", true, true, false, false) {}
    // The base class paints first, so that whatever the callback draws ends up on top of the
    // window's own background.
    bool onPaint(qrEvent& event) override
    {
        qrWindow::onPaint(event);
        if (paint)
            paint();
        return true;
    }
    // Empty unless a test sets it; an unset callback leaves a plain window. A callback that
    // captures the test must be cleared before the test ends.
    std::function<void()> paint;
};

// Gives each test a loaded project in a real window with a device context, but no panel: a test
// sends its own first draw.
class PanelEventsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Switched on before any event is sent, so that click times depend on AdvanceClock and not
        // on how fast the test runs.
        dmxwin::UseVirtualClock(true);
        window.reset(new HostWindow());
        ASSERT_EQ(window->create(), 0);
        dc = GetDC(window->hwnd());
        host->setHostWindow(window->hwnd(), dc);
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
    }
    void TearDown() override
    {
        // The instance is set down while its window and device context still exist. The context is
        // then released before the window that it came from is destroyed.
        if (host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        ReleaseDC(window->hwnd(), dc);
        window.reset();
        // The mouse state is global, so a control captured in one test would otherwise still be
        // set, and dangling, in the next.
        SetMouseState(qrMouseState());
        HostTest::TearDown();
    }
    // Returns the record after the call, with the flags the effect wrote into it. Note the order
    // of the last two arguments: lastDrag comes before shift here, while makeEvent takes shift
    // first.
    PF_EventExtra send(int kind, int x, int y, bool lastDrag = false, bool shift = false)
    {
        PF_EventExtra e = host->makeEvent(kind, x, y, shift, lastDrag);
        EXPECT_EQ(host->call(PF_Cmd_EVENT, &e), 0);
        return e;
    }
    EffectControlsPanel* panel() { return theApp() ? theApp()->effectControlsPanel : nullptr; }
    // Takes a snapshot of the instance's sequence data, so the handle is not left locked while a
    // test compares fields. If locking gives null, the copy stays zeroed. Call it again after each
    // event, since an earlier copy does not follow changes.
    LiveSequenceData live()
    {
        LiveSequenceData copy{};
        void* p = HostLockHandle(host->sequenceData());
        if (p)
            std::memcpy(&copy, p, sizeof copy);
        HostUnlockHandle(host->sequenceData());
        return copy;
    }
    // A pixel of the host window's client area, counted from the custom area's corner.
    std::uint32_t areaPixel(int x, int y)
    {
        // WindowPixel is given coordinates from the window's outer corner, so the point goes from
        // the custom area to client, then to screen, and then has the frame's corner taken off.
        // eventArea holds top at index 0 and left at index 1.
        RECT frame;
        GetWindowRect(window->hwnd(), &frame);
        POINT p{x + host->eventArea[1], y + host->eventArea[0]};
        ClientToScreen(window->hwnd(), &p);
        std::uint32_t rgb = 0;
        dmxwin::WindowPixel(window->hwnd(), p.x - frame.left, p.y - frame.top, &rgb);
        return rgb;
    }
    // Takes a full-table index and maps it to this host's list. The parameter must be declared,
    // because -1 would turn into a huge index.
    PF_ParamDef& param(int fullIndex) { return host->params()[static_cast<size_t>(HostParamIndex(fullIndex))]; }
    // Looked up anew at each call, so it follows the current document after a resetup.
    Camera* camera() { return CurrentDocument()->cameraViews->activeCamera(); }

    std::unique_ptr<HostWindow> window;
    HDC dc = nullptr;
};

TEST_F(PanelEventsTest, FirstDrawMakesThePanelWithTheVersionsLookAndFillsTheRest)
{
    // The field rest is the colour expected in the part of the area that the panel does not cover.
    // In the third case the app suite is missing and rest equals the panel's own grey, 194.
    struct Case {
        short major, minor;
        bool appSuite;
        int grey;
        std::uint32_t rest;
        const char* png;
    } cases[] = {{13, 0, true, 194, Rgb(127, 63, 191), "panel_event_draw.png"},
                 {12, 11, true, 238, Rgb(127, 63, 191), "panel_event_draw_12_11.png"},
                 {13, 0, false, 194, Rgb(194, 194, 194), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        host->setVersion(c.major, c.minor);
        host->appSuiteMissing = !c.appSuite;
        // Each case starts from a fresh instance, because the look is chosen when the panel is
        // made. The null check after the resetup shows that loading a project does not make the
        // panel; the draw does.
        host->call(PF_Cmd_SEQUENCE_SETDOWN);
        SetMouseState(qrMouseState());
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
        EXPECT_EQ(panel(), nullptr);
        PF_EventExtra e = send(PF_Event_DRAW, 0, 0);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(e.evt_out_flags, 0);
        EXPECT_TRUE(live().panelPrepared);
        EXPECT_EQ(areaPixel(2, 2), Rgb(c.grey, c.grey, c.grey));
        EXPECT_EQ(areaPixel(310, 100), Rgb(128, 128, 128));
        EXPECT_EQ(areaPixel(330, 20), c.rest);
        EXPECT_EQ(areaPixel(359, 259), c.rest);
        // Sets listed by the host generation.
        EXPECT_EQ(panel()->setsMenu()->count(), c.major >= 12 ? 11 : 6);
        if (c.png) {
            // With the callback set, repainting the window also draws the panel, so the saved
            // picture shows both. The third case has no file name and skips this.
            window->paint = [this]() {
                PF_EventExtra draw = host->makeEvent(PF_Event_DRAW, 0, 0);
                host->call(PF_Cmd_EVENT, &draw);
            };
            InvalidateRect(window->hwnd(), nullptr, TRUE);
            std::string error;
            const char* dir = std::getenv("DMX_SCREENSHOT_DIR");
            const std::string folder = dir ? dir : "screenshots";
            std::system(("mkdir -p '" + folder + "'").c_str());
            EXPECT_TRUE(dmxwin::SaveWindowPNG(window->hwnd(), folder + "/" + c.png, &error)) << error;
            // Cleared so that later paints, including those of the next case, do not send draw
            // events of their own.
            window->paint = nullptr;
            EXPECT_EQ(areaPixel(330, 20), c.rest);
        }
    }
}

TEST_F(PanelEventsTest, TheFirstDrawPreparesOnceAndAClickListsTheLayerMaps)
{
    param(kParamUseCompCamera).u.bd.value = 1;
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(static_cast<qrControl*>(panel()->viewsMenu())->isDisabled());
    EXPECT_EQ(panel()->controller()->toolPalette->selectedMode(), 0);
    param(kParamUseCompCamera).u.bd.value = 0;
    send(PF_Event_DRAW, 0, 0);
    // The parameter is off by now, but the menu stays disabled: its state was settled at the first
    // draw and a further draw does not prepare the panel again.
    EXPECT_TRUE(static_cast<qrControl*>(panel()->viewsMenu())->isDisabled());
    // A click registers the layer maps with a layer (none here): the list is emptied.
    panel()->layerMapNumbers().append(5);
    send(PF_Event_DO_CLICK, 2, 2);
    EXPECT_EQ(panel()->layerMapNumbers().count(), 0);
}

TEST_F(PanelEventsTest, QuietEndsChangeNothing)
{
    // Mouse events before the panel exists.
    PF_EventExtra e = send(PF_Event_DO_CLICK, 150, 100);
    EXPECT_EQ(e.evt_out_flags, 0);
    EXPECT_EQ(panel(), nullptr);
    // No device context: no panel.
    host->dcMissing = true;
    send(PF_Event_DRAW, 0, 0);
    EXPECT_EQ(panel(), nullptr);
    host->dcMissing = false;
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    // Unknown kinds, points off every control, a drag with nothing captured.
    for (int kind : {0, 1, 5, 77, -3}) {
        e = send(kind, 150, 100);
        EXPECT_EQ(e.evt_out_flags, 0) << kind;
    }
    // Both ends of the 16-bit range, a point just left of the area, and two points in the panel's
    // margins. The viewer covers x 9 to 308 and y 4 to 203, so (1, 1) and (315, 100) miss it
    // narrowly.
    const int points[][2] = {{-32767, -32767}, {32767, 32767}, {-1, 100}, {1, 1}, {315, 100}};
    for (const auto& p : points) {
        e = send(PF_Event_DO_CLICK, p[0], p[1]);
        EXPECT_EQ(e.evt_out_flags, 0) << p[0] << " " << p[1];
        EXPECT_EQ(e.send_drag, 0);
    }
    // Sent once as an ordinary drag and once as the last one, since a release with nothing
    // captured must be ignored too.
    e = send(PF_Event_DRAG, 150, 100);
    EXPECT_EQ(e.evt_out_flags, 0);
    e = send(PF_Event_DRAG, 150, 100, true);
    EXPECT_EQ(e.evt_out_flags, 0);
    // A frame with right before left fills nothing and draws.
    host->eventArea[3] = 10;
    send(PF_Event_DRAW, 0, 0);
    host->eventArea[3] = 384;
    // No record at all.
    EXPECT_EQ(host->call(PF_Cmd_EVENT, nullptr), 0);
}

TEST_F(PanelEventsTest, ClicksDoubleClicksAndDragsByTimeAndDistance)
{
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    // Each row gives the wait after the first click, the offset of the second, and whether the
    // pair counts as a double click. An offset of 4 in both directions passes and 5 in either one
    // alone fails; 1000 passes and 2000 fails even at the same point.
    struct Case {
        DWORD wait;
        int dx, dy;
        bool doubleClick;
    } cases[] = {
        {1000, 4, 4, true}, {1000, -4, -4, true}, {2000, 0, 0, false}, {1000, 5, 0, false}, {1000, 0, 5, false}};
    for (const Case& c : cases) {
        // The sum differs for every row (1044, 956, 2000, 1050, 1005), so a failure message names
        // its case.
        SCOPED_TRACE(c.wait + c.dx * 10 + c.dy);
        // Long enough that the first click cannot pair up with the last click of the case before.
        dmxwin::AdvanceClock(10000);
        PF_EventExtra first = send(PF_Event_DO_CLICK, 150, 100);
        EXPECT_EQ(first.evt_out_flags, 1);
        EXPECT_EQ(first.send_drag, 1);
        EXPECT_EQ(live().savedCapturedControl, panel()->controller()->viewer);
        PF_EventExtra up = send(PF_Event_DRAG, 150, 100, true);
        EXPECT_EQ(up.evt_out_flags, 1);
        EXPECT_EQ(live().savedCapturedControl, nullptr);
        // Read after the release, so the comparison below concerns the second click alone.
        const int32_t firstTime = live().savedLastClickTime;
        dmxwin::AdvanceClock(c.wait);
        PF_EventExtra second = send(PF_Event_DO_CLICK, 150 + c.dx, 100 + c.dy);
        EXPECT_EQ(second.evt_out_flags, 1);
        if (c.doubleClick) {
            // Nothing captured, no drags asked, the last click kept.
            EXPECT_EQ(second.send_drag, 0);
            EXPECT_EQ(live().savedCapturedControl, nullptr);
            EXPECT_EQ(live().savedLastClickTime, firstTime);
            // Index 1 is the horizontal part. It still holds the first click's 150 plus the area's
            // left edge, without dx, so the second click of a double click is not recorded.
            EXPECT_EQ(live().savedLastClickPoint[1], 150 + host->eventArea[1]);
            PF_EventExtra drag = send(PF_Event_DRAG, 160, 100);
            EXPECT_EQ(drag.evt_out_flags, 0);
        } else {
            EXPECT_EQ(second.send_drag, 1);
            EXPECT_NE(live().savedLastClickTime, firstTime);
            EXPECT_EQ(live().savedLastClickPoint[0], 100 + c.dy + host->eventArea[0]);
            // Releases the control captured by the second click, so the next case starts with
            // nothing captured.
            send(PF_Event_DRAG, 150, 100, true);
        }
    }
}

TEST_F(PanelEventsTest, AViewerDragTumblesTheCameraAndReachesTheParameters)
{
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(camera(), nullptr);
    // The host's frame is rendered from the parameters, before the drag and after its release.
    const int w = 32, h = 24;
    std::vector<PF_Pixel> pixels;
    // Refills the buffer with a fixed pattern before rendering, so no pixels from the earlier
    // frame remain. It returns a copy, because the next call overwrites the buffer.
    auto render = [&]() {
        pixels.assign(static_cast<size_t>(w) * h, PF_Pixel{1, 2, 3, 4});
        PF_LayerDef out{};
        out.width = w;
        out.height = h;
        out.rowbytes = w * 4;
        out.data = pixels.data();
        host->setOutputWorld(out);
        EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
        return std::vector<PF_Pixel>(pixels);
    };
    host->setLayerSize(w, h);
    const std::vector<PF_Pixel> frameBefore = render();
    const double before = camera()->tumbleLeftRight();
    const int redraws = panel()->controller()->viewer->redrawCount();
    PF_EventExtra e = send(PF_Event_DO_CLICK, 150, 100);
    EXPECT_EQ(e.send_drag, 1);
    e = send(PF_Event_DRAG, 200, 100);
    EXPECT_EQ(e.evt_out_flags, 1);
    EXPECT_EQ(e.send_drag, 1);
    EXPECT_GT(panel()->controller()->viewer->redrawCount(), redraws);
    e = send(PF_Event_DRAG, 250, 90);
    // Above the area: the point's vertical word is negative and stays so.
    e = send(PF_Event_DRAG, 250, -30);
    // The release copies the scene into the parameters (the camera's among them).
    param(kParamCameraType).change_flags = 0;
    e = send(PF_Event_DRAG, 250, 90, true);
    EXPECT_EQ(param(kParamCameraType).change_flags, 1);
    EXPECT_EQ(e.evt_out_flags, 1);
    EXPECT_EQ(e.send_drag, 0);
    // The drag starts at x 150 and ends at 250, so its sideways movement does not cancel out.
    EXPECT_NE(camera()->tumbleLeftRight(), before);
    EXPECT_EQ(live().savedCapturedControl, nullptr);
    EXPECT_FALSE(panel()->controller()->redrawRequested);
    const std::vector<PF_Pixel> frameAfter = render();
    // A different frame shows that the new camera angle reached the render through the parameters
    // and not just the panel's own view.
    EXPECT_NE(std::memcmp(frameBefore.data(), frameAfter.data(), frameBefore.size() * sizeof(PF_Pixel)), 0);
}

TEST_F(PanelEventsTest, APickDragInTheViewerDrawsNoBand)
{
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    DimenPreviewController* controller = panel()->controller();
    controller->toolPalette->setModeAndTool(ViewerObject, ToolPick, false, true);
    ASSERT_EQ(controller->viewerTool, ToolPick);
    // The viewer's corner is at (9, 4) of the area; a band from (60, 50) to (200, 150) of the
    // viewer would be outlined in red on the host window.
    auto redInViewer = [&]() {
        // Counts pixels that match the band colour exactly over the viewer's 300 by 200 pixels,
        // starting at its corner.
        int red = 0;
        for (int y = 4; y < 204; ++y)
            for (int x = 9; x < 309; ++x)
                if (areaPixel(x, y) == 0xFC0000u)
                    ++red;
        return red;
    };
    dmxwin::AdvanceClock(5000);
    // Area point (69, 54) less the corner (9, 4) is viewer point (60, 50); the drag to (209, 154)
    // likewise ends at (200, 150).
    PF_EventExtra e = send(PF_Event_DO_CLICK, 69, 54);
    EXPECT_EQ(e.send_drag, 1);
    e = send(PF_Event_DRAG, 140, 100);
    EXPECT_EQ(e.evt_out_flags, 1);
    e = send(PF_Event_DRAG, 209, 154);
    EXPECT_EQ(e.evt_out_flags, 1);
    // Shows that the viewer took the movement as a drag, so the missing band is not due to the
    // events getting lost.
    EXPECT_TRUE(controller->viewer->moved());
    EXPECT_EQ(redInViewer(), 0);
    // The viewer's own repaint after a move, before the panel paints over it, shows no band
    // either.
    qrEvent move(controller->viewer, static_cast<UINT>(WM_MOUSEMOVE), static_cast<WPARAM>(0),
                 static_cast<LPARAM>(PackPanelPoint(189 + host->eventArea[1], 144 + host->eventArea[0])));
    // Calls the viewer directly, bypassing the Event command, so that its own painting can be
    // looked at before a panel draw covers it. The point is (180, 140) in the viewer.
    controller->viewer->onMouseMove(move);
    controller->viewer->paintNow(false);
    EXPECT_EQ(redInViewer(), 0);
    send(PF_Event_DRAW, 0, 0);
    EXPECT_EQ(redInViewer(), 0);
    send(PF_Event_DRAG, 209, 154, true);
    EXPECT_EQ(redInViewer(), 0);
    EXPECT_EQ(controller->viewerTool, ToolPick);
}

TEST_F(PanelEventsTest, AClickInTheViewerPicksTheObjectSetAndObjectModeShowsIt)
{
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    SceneX* scene = CurrentScene();
    SceneNode* ball = dynamic_cast<SceneNode*>(scene->findObject("Red Ball"));
    ASSERT_NE(ball, nullptr);
    // Puts the ball into set 2, which is the number the pick must report.
    ball->setParent("|DIMEN_GROUP2");
    auto face = [&]() { return panel()->setsMenu()->displayText(); };
    // A full click needs the release as well as the press. The clock moves on first, so two clicks
    // in a row are not taken for a double click.
    auto clickAt = [&](int x, int y) {
        dmxwin::AdvanceClock(5000);
        send(PF_Event_DO_CLICK, x, y);
        send(PF_Event_DRAG, x, y, true);
    };
    // The ball sits in the middle of the viewer; the palette's object mode button shows the set.
    clickAt(159, 110);
    EXPECT_EQ(panel()->controller()->pickedSet, 2);
    clickAt(68, 225);
    EXPECT_EQ(panel()->shownPopup(), panel()->setsMenu());
    EXPECT_EQ(face(), "Set 2");
    // Empty space: no set.
    clickAt(20, 12);
    // A click that hits nothing clears the earlier pick, in the menu as well as in the scene.
    EXPECT_EQ(face(), "None selected");
    EXPECT_EQ(scene->firstSelected(), nullptr);
}

TEST_F(PanelEventsTest, TheImportButtonAddsArtworkUnlessCancelled)
{
    send(PF_Event_DRAW, 0, 0);
    ASSERT_NE(panel(), nullptr);
    SceneX* scene = CurrentScene();
    const int before = scene->objectCount();
    auto clickImport = [&]() {
        dmxwin::AdvanceClock(5000);
        send(PF_Event_DO_CLICK, 44, 248);
        send(PF_Event_DRAG, 44, 248, true);
    };
    dmxwin::DialogAnswer cancel;
    cancel.button = IDCANCEL;
    // Answers are queued before the click because the dialog opens and has to be answered while
    // the event call is still running.
    dmxwin::QueueAnswer(cancel);
    clickImport();
    EXPECT_EQ(scene->objectCount(), before);
    // An empty queue proves that the dialog really opened; an unchanged object count alone would
    // also fit a click that missed the button.
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    dmxwin::DialogAnswer file;
    file.button = IDOK;
    file.filePath = ArtworkFixture();
    dmxwin::QueueAnswer(file);
    clickImport();
    EXPECT_GT(scene->objectCount(), before);
    EXPECT_EQ(panel()->setsMenu()->displayText(), "None selected");
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
}

TEST_F(PanelEventsTest, EachInstanceKeepsItsOwnLastClick)
{
    send(PF_Event_DRAW, 0, 0);
    FakeHost other(&DimensiatorEntry);
    other.setHostWindow(window->hwnd(), dc);
    ASSERT_EQ(other.call(PF_Cmd_GLOBAL_SETUP), 0);
    ASSERT_EQ(other.call(PF_Cmd_PARAMS_SETUP), 0);
    other.setPluginPath(home.root() + "/plugin/libdimensiator.so");
    const std::string text = HostProject("sphere.qrp");
    // Builds flattened data by hand: the tag, four bytes for the size, the project text and a
    // closing zero. The size counts the whole block and goes in lowest byte first, so a text of
    // 100 characters gives 109, stored as 6D 00 00 00.
    std::string bytes = std::string("FLAT", 4) + std::string(4, '\0') + text + std::string(1, '\0');
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    for (int k = 0; k < 4; ++k)
        bytes[4 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
    other.setSequenceData(FakeHost::HandleFromBytes(bytes));
    ASSERT_EQ(other.call(PF_Cmd_SEQUENCE_RESETUP), 0);
    PF_EventExtra draw = other.makeEvent(PF_Event_DRAW, 0, 0);
    ASSERT_EQ(other.call(PF_Cmd_EVENT, &draw), 0);

    dmxwin::AdvanceClock(10000);
    PF_EventExtra a = send(PF_Event_DO_CLICK, 150, 100);
    send(PF_Event_DRAG, 150, 100, true);
    // Same point and only 500 later: within a single instance this would be a double click, which
    // asks for no drags.
    dmxwin::AdvanceClock(500);
    PF_EventExtra b = other.makeEvent(PF_Event_DO_CLICK, 150, 100);
    ASSERT_EQ(other.call(PF_Cmd_EVENT, &b), 0);
    EXPECT_EQ(a.send_drag, 1);
    // A single click in the other instance: it asks for drags.
    EXPECT_EQ(b.send_drag, 1);
    EXPECT_EQ(b.evt_out_flags, 1);
    // Built with makeEvent directly, so shift (false) comes before the last-drag flag (true).
    PF_EventExtra up = other.makeEvent(PF_Event_DRAG, 150, 100, false, true);
    other.call(PF_Cmd_EVENT, &up);
    // This second instance is local to the test and TearDown does not know it, so it is set down
    // here, while the window it uses is still open.
    other.call(PF_Cmd_SEQUENCE_SETDOWN);
}

// The horizontal value goes into the low word and the vertical into the high word, each cut to 16
// bits. So -5 becomes FFFB and -3 becomes FFFD, and 70000 (0x11170) keeps just 0x1170.
TEST(PanelPoint, BothWordsAreUnsigned16Bits)
{
    struct Case {
        int x, y;
        uint32_t packed;
    } cases[] = {{0, 0, 0u},
                 {5, 3, 0x00030005u},
                 {-5, -3, 0xFFFDFFFBu},
                 {32767, -32768, 0x80007FFFu},
                 {70000, 1, 0x00011170u}};
    for (const Case& c : cases) {
        EXPECT_EQ(PackPanelPoint(c.x, c.y), c.packed) << c.x << " " << c.y;
        const LPARAM l = static_cast<LPARAM>(PackPanelPoint(c.x, c.y));
        // Reading back with sign extension restores values that fit 16 bits. 70000 would come back
        // as 4464, so that row is left out.
        if (c.x >= -32768 && c.x <= 32767) {
            EXPECT_EQ(GET_X_LPARAM(l), c.x);
            EXPECT_EQ(GET_Y_LPARAM(l), c.y);
        }
    }
}

}  // namespace
