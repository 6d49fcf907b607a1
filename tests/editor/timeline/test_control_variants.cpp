/*
 * Runs six toolkit controls and their timeline variants through identical mouse and keyboard
 * scripts and compares the outcome. A table supplies, for each kind, how to build either version,
 * how to drive it and which number to read back. The test walks that table, giving base and
 * variant a fresh recording panel in turn, and keeps the notes and value from the scripted input
 * before it calls the mouse handlers directly for their return values. The comparisons come last,
 * once both versions have run.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "editor/timeline/DimenAnimSmallControls.h"
#include "editor/timeline/DimenAnimVariants.h"

namespace {

using Notes_t = std::vector<std::pair<int, int>>;

// Each variant beside its toolkit base, in a panel of its own, under the same
// scripted input: what the panels hear and the controls hold must be alike,
// and the variants' handlers answer true where the bases answer false.
class ControlVariantsTest : public ToolkitTest {
protected:
    // One row of the table. The caller owns the control that make returns, and drive gets the
    // control's top left corner in screen coordinates, so its offsets are relative to the control.
    struct Kind {
        const char* name;
        std::function<qrControl*(qrWindow* parent, bool variant)> make;
        // Scripted input on the control at its screen origin.
        std::function<void(qrControl*, const POINT&)> drive;
        // A value to compare after the input.
        std::function<double(qrControl*)> value;
        // True where the variant must also answer true to a mouse move; set for the rotation and
        // scale controls.
        bool checksMove;
    };

    // Presses at the given point, moves in two steps and releases. The halves are integer
    // divisions: the dial's (-10, 25) passes through (-5, 12). A zero distance makes it a plain
    // click.
    static void Drag(const POINT& at, int dx, int dy)
    {
        MouseMove(at.x, at.y);
        MouseDown(at.x, at.y);
        MouseMove(at.x + dx / 2, at.y + dy / 2);
        MouseMove(at.x + dx, at.y + dy);
        MouseUp(at.x + dx, at.y + dy);
        // Puts a second on the test clock so that a following press is not taken as the second
        // half of a double click.
        dmxwin::AdvanceClock(1000);
    }

    // Both versions of a kind get the same rectangle, id and settings, so a difference in the
    // results comes from the class. The variants derive from their bases, which is why value can
    // cast either one to the base type.
    std::vector<Kind> Kinds()
    {
        return {
            {"option menu",
             [](qrWindow* p, bool v) -> qrControl* {
                 qrPopupMenu* m = v ? new DimenAnimOptionMenu(qrRect(10, 10, 150, 30), p, 7, false, false, false,
                                                              nullptr, false)
                                    : new qrPopupMenu(qrRect(10, 10, 150, 30), p, 7, false, false, false, nullptr,
                                                      false);
                 m->addItem("One", 1);
                 m->addItem("Two", 2);
                 m->addItem("Three", 3);
                 return m;
             },
             [](qrControl*, const POINT& at) {
                 // The whole script is queued before any of it runs, because an open menu holds
                 // control until it is closed.
                 dmxwin::QueueInput(dmxwin::WaitEvent(1000));
                 dmxwin::QueueClick(at.x + 10, at.y + 8);
                 for (int vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
                     dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, vk));
                     dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, vk));
                 }
                 // Bounded to 1000 rounds, so a menu that stops taking input fails the comparison
                 // instead of hanging the test.
                 for (int guard = 0; guard < 1000 && dmxwin::PendingInputs() > 0; ++guard) {
                     Pump();
                     Sleep(5);
                 }
                 Pump();
             },
             [](qrControl* c) { return static_cast<qrPopupMenu*>(c)->value(); }, false},
            {"rotation",
             [](qrWindow* p, bool v) -> qrControl* {
                 return v ? new DimenAnimRotateControl("Rotate", qrRect(10, 10, 110, 110), p, 8, 0, 0, 0, 0, false)
                          : new qrRotationBall("Rotate", qrRect(10, 10, 110, 110), p, 8, 0, 0, 0, 0, false);
             },
             [](qrControl*, const POINT& at) {
                 Drag({at.x + 40, at.y + 50}, 15, 10);
             },
             [](qrControl* c) {
                 // Folds both angles into one number so a change in either shows: X 15 and Y 10
                 // give 10015.
                 return static_cast<qrRotationBall*>(c)->angleXValue() +
                        1000 * static_cast<qrRotationBall*>(c)->angleYValue();
             },
             true},
            {"scale",
             [](qrWindow* p, bool v) -> qrControl* {
                 return v ? new DimenAnimScaleControl("Scale", qrRect(10, 10, 110, 110), p, 9, 100, 100, 100,
                                                      false)
                          : new qrScaleBox("Scale", qrRect(10, 10, 110, 110), p, 9, 100, 100, 100, false);
             },
             [](qrControl*, const POINT& at) {
                 Drag({at.x + 50, at.y + 50}, 12, 0);
             },
             [](qrControl* c) { return static_cast<qrScaleBox*>(c)->valueX(); }, true},
            {"slider",
             [](qrWindow* p, bool v) -> qrControl* {
                 return v ? new DimenAnimSlider("Size", qrRect(10, 10, 210, 40), p, 10, 0, 100, 50, 0, 1, false,
                                                false, false, false, 0, false)
                          : new qrSlider("Size", qrRect(10, 10, 210, 40), p, 10, 0, 100, 50, 0, 1, false, false,
                                         false, false, 0, false);
             },
             [](qrControl*, const POINT& at) {
                 Drag({at.x + 100, at.y + 22}, 30, 0);
             },
             [](qrControl* c) { return static_cast<qrSlider*>(c)->value1(); }, false},
            {"check box",
             [](qrWindow* p, bool v) -> qrControl* {
                 return v ? new DimenAnimCheckBox(qrRect(10, 10, 110, 26), p, "XYZ", 11, true, false, nullptr)
                          : new qrCheckBox(qrRect(10, 10, 110, 26), p, "XYZ", 11, true, false, nullptr);
             },
             [](qrControl*, const POINT& at) {
                 Drag({at.x + 5, at.y + 8}, 0, 0);
             },
             [](qrControl* c) { return static_cast<qrCheckBox*>(c)->isChecked() ? 1.0 : 0.0; }, false},
            {"dial",
             [](qrWindow* p, bool v) -> qrControl* {
                 return v ? new DimenAnimDial("Rotation", qrRect(10, 10, 90, 90), p, 12, 0, 360, false, false)
                          : new qrAngleDial("Rotation", qrRect(10, 10, 90, 90), p, 12, 0, 360, false, false);
             },
             [](qrControl*, const POINT& at) {
                 Drag({at.x + 60, at.y + 40}, -10, 25);
             },
             [](qrControl* c) { return static_cast<qrAngleDial*>(c)->angle1(); }, false},
        };
    }
};

TEST_F(ControlVariantsTest, VariantsActAsTheirBasesAndReportHandled)
{
    for (const Kind& kind : Kinds()) {
        // The inner loop runs the base first, so index 0 is the base and index 1 the variant in
        // all of these lists.
        std::vector<Notes_t> heard;
        std::vector<double> values;
        std::vector<bool> downs, ups, moves;
        for (bool variant : {false, true}) {
            // A new panel at the same place for each pass starts with no notes and gives both
            // versions the same screen coordinates.
            RecordingPanel panel(qrRect(100, 100, 400, 300));
            ASSERT_EQ(panel.create(), 0);
            std::unique_ptr<qrControl> control(kind.make(&panel, variant));
            Pump();
            dmxwin::AdvanceClock(1000);
            kind.drive(control.get(), ScreenOf(control->hwnd(), 0, 0));
            heard.push_back(panel.notes);
            values.push_back(kind.value(control.get()));
            // The handlers' answers, called directly (an open menu is closed by a queued Escape).
            dmxwin::QueueInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_ESCAPE));
            qrEvent down(control.get(), UINT{WM_LBUTTONDOWN}, WPARAM{0}, LPARAM{MAKELPARAM(2, 2)});
            downs.push_back(control->onMouseDown(down));
            // Drops the Escape when no menu consumed it, so it cannot reach the next control.
            dmxwin::ClearInputs();
            qrEvent move(control.get(), UINT{WM_MOUSEMOVE}, WPARAM{0}, LPARAM{MAKELPARAM(3, 3)});
            moves.push_back(control->onMouseMove(move));
            qrEvent up(control.get(), UINT{WM_LBUTTONUP}, WPARAM{0}, LPARAM{MAKELPARAM(3, 3)});
            ups.push_back(control->onMouseUp(up));
            // The control goes before the panel it was created in.
            control.reset();
        }
        // Without this, two controls that both reported nothing would pass as equal.
        EXPECT_FALSE(heard[0].empty()) << kind.name;
        EXPECT_EQ(heard[0], heard[1]) << kind.name;
        EXPECT_EQ(values[0], values[1]) << kind.name;
        EXPECT_TRUE(downs[1]) << kind.name;
        if (kind.checksMove) {
            EXPECT_TRUE(moves[1]) << kind.name;
        }
        // The option menu keeps its base's release.
        if (std::string(kind.name) != "option menu") {
            EXPECT_TRUE(ups[1]) << kind.name;
        }
        // A base may answer true to the press or to the release, but not to both.
        EXPECT_FALSE(downs[0] && ups[0]) << kind.name;
    }
}

}  // namespace
