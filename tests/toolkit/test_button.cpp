#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/qrButton.h"
#include "toolkit/qrPanel.h"

namespace {

// A root that records the notifications of its controls.
// A drop target that logs the calls it gets, accepting or not.
class Target : public qrWindow {
public:
    Target(const qrRect& frame, qrWindow* parent, const char* name, std::vector<std::string>* log, bool accepts)
        : qrWindow(frame, parent, name, true, false, false, false), log_(log), accepts_(accepts)
    {
    }
    bool hideFeedback = false;
    qrPoint lastPoint;
    bool dragEnter(qrButton*, qrEvent& e) override
    {
        log_->push_back(std::string("enter ") + title());
        lastPoint = e.point();
        return accepts_;
    }
    bool dragLeave(qrButton*, qrEvent&) override
    {
        log_->push_back(std::string("leave ") + title());
        return true;
    }
    bool dragOver(qrButton*, qrEvent& e, bool* show) override
    {
        log_->push_back(std::string("over ") + title());
        lastPoint = e.point();
        if (hideFeedback)
            *show = false;
        return true;
    }
    bool drop(qrButton*, qrEvent&) override
    {
        log_->push_back(std::string("drop ") + title());
        return true;
    }

private:
    std::vector<std::string>* log_;
    bool accepts_;
};

class ButtonTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        root = new RecordingPanel(qrRect(100, 100, 500, 400));
        ASSERT_EQ(root->create(), 0);
        button = new qrButton(qrRect(20, 20, 80, 50), root, "source", 7, 1);
        ASSERT_EQ(button->create(), 0);
        a = new Target(qrRect(200, 20, 300, 120), root, "A", &log, true);
        b = new Target(qrRect(200, 150, 300, 250), root, "B", &log, true);
        refusing = new Target(qrRect(20, 150, 120, 250), root, "R", &log, false);
        for (Target* t : {a, b, refusing})
            ASSERT_EQ(t->create(), 0);
    }
    void TearDown() override
    {
        delete a;
        delete b;
        delete refusing;
        delete button;
        delete root;
        ToolkitTest::TearDown();
    }
    // Screen point of a client point of a window.
    POINT At(qrWindow* w, int x, int y) { return ScreenOf(w->hwnd(), x, y); }
    void Press(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
    }
    void MoveOver(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseMove(p.x, p.y);
    }
    void Release(qrWindow* w, int x, int y)
    {
        const POINT p = At(w, x, y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    // How many pixels of a root row differ from the panel's background between x0 and x1.
    int MarkedPixels(int y, int x0, int x1)
    {
        int marked = 0;
        std::uint32_t background = 0;
        const POINT corner = At(root, 0, 0);
        RECT outer;
        GetWindowRect(root->hwnd(), &outer);
        dmxwin::WindowPixel(root->hwnd(), corner.x - outer.left + 390, corner.y - outer.top + 290, &background);
        for (int x = x0; x < x1; ++x) {
            std::uint32_t rgb = 0;
            dmxwin::WindowPixel(root->hwnd(), corner.x - outer.left + x, corner.y - outer.top + y, &rgb);
            if (rgb != background)
                ++marked;
        }
        return marked;
    }

    RecordingPanel* root = nullptr;
    qrButton* button = nullptr;
    Target *a = nullptr, *b = nullptr, *refusing = nullptr;
    std::vector<std::string> log;
};

TEST_F(ButtonTest, PressAndReleaseWithoutMotionClicksOnce)
{
    Press(button, 10, 10);
    Release(button, 10, 10);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(7, 0));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->isDragging());
}

TEST_F(ButtonTest, OnePixelStartsADragAndTheRectangleFollowsThePointer)
{
    Press(button, 10, 10);
    MoveOver(button, 11, 10);
    EXPECT_TRUE(button->isDragging());
    // The pointer is still over the button itself, which accepts nothing.
    EXPECT_TRUE(log.empty());
    // Over the refusing window at (40, 40) of its own: the rectangle of 60 x 30 centred there.
    MoveOver(refusing, 40, 40);
    ASSERT_EQ(log, std::vector<std::string>{"enter R"});
    EXPECT_EQ(refusing->lastPoint.x(), 40);
    EXPECT_EQ(refusing->lastPoint.y(), 40);
    // The rectangle's top edge lies at root y 150 + 40 - 15 = 175, from x 20 + 40 - 30 = 30.
    EXPECT_GT(MarkedPixels(175, 30, 90), 10);
    EXPECT_EQ(MarkedPixels(174, 30, 90), 0);
    // The release erases it and, over no accepting window, ends as a plain release: a click.
    Release(refusing, 40, 40);
    EXPECT_EQ(MarkedPixels(175, 30, 90), 0);
    ASSERT_EQ(root->notes.size(), 1u);
    EXPECT_EQ(root->notes[0], std::make_pair(7, 0));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(qrButton::currentDragData(), nullptr);
}

TEST_F(ButtonTest, TargetsAreToldInOrderAndTheDropSendsNoClick)
{
    Press(button, 10, 10);
    MoveOver(a, 5, 5);
    MoveOver(a, 6, 5);
    MoveOver(b, 5, 5);
    MoveOver(refusing, 5, 5);
    MoveOver(b, 6, 6);
    Release(b, 6, 6);
    const std::vector<std::string> want{"enter A", "over A",  "over A",  "leave A", "enter B", "over B",
                                        "leave B", "enter R", "enter B", "over B",  "drop B"};
    EXPECT_EQ(log, want);
    EXPECT_TRUE(root->notes.empty());
    EXPECT_FALSE(button->isDragging());
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, ATargetCanHideTheRectangle)
{
    a->hideFeedback = true;
    Press(button, 10, 10);
    MoveOver(a, 50, 50);
    // Centred at root (250, 70): the top edge would be at y 55.
    EXPECT_EQ(MarkedPixels(55, 220, 280), 0);
    MoveOver(refusing, 50, 50);
    EXPECT_GT(MarkedPixels(185, 40, 100), 10);
    Release(refusing, 50, 50);
}

TEST_F(ButtonTest, DoubleClickNotifiesOneAndTheReleaseNothing)
{
    Press(button, 10, 10);
    MouseUp(At(button, 10, 10).x, At(button, 10, 10).y);
    Press(button, 10, 10);
    Release(button, 10, 10);
    const std::vector<std::pair<int, int>> want{{7, 0}, {7, 1}};
    EXPECT_EQ(root->notes, want);
    // The next plain click notifies again.
    root->notes.clear();
    Press(button, 10, 10);
    Release(button, 10, 10);
    EXPECT_EQ(root->notes.size(), 1u);
}

TEST_F(ButtonTest, DragKindZeroCallsNoTarget)
{
    qrButton still(qrRect(20, 60, 80, 90), root, "still", 8, 0);
    ASSERT_EQ(still.create(), 0);
    Press(&still, 10, 10);
    MoveOver(a, 5, 5);
    MoveOver(b, 5, 5);
    Release(b, 5, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(still.isDragging());
    // Released outside after leaving: the control's own rule, no click.
    EXPECT_TRUE(root->notes.empty());
}

}  // namespace
