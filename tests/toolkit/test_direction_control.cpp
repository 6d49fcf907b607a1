#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "ToolkitTestSupport.h"
#include "toolkit/RealtimeSliders.h"
#include "toolkit/qrDirectionControl.h"

namespace {


class DirectionControlTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        if (HasFatalFailure())
            return;
        control.reset(new qrDirectionControl("", qrRect(10, 10, 111, 111), root.get(), 5, 0.0, 0.0, true));
    }
    void TearDown() override
    {
        SetRealtimeSliders(true);
        control.reset();
        PanelTest::TearDown();
    }
    POINT At(int x, int y) { return ScreenOf(control->hwnd(), x, y); }
    void Click(int x, int y)
    {
        const POINT p = At(x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    void DoubleClick(int x, int y)
    {
        const POINT p = At(x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(10);
        MouseDown(p.x, p.y);
        MouseUp(p.x, p.y);
        dmxwin::AdvanceClock(1000);
    }
    void Drag(int x, int y, int dx, int dy)
    {
        const POINT p = At(x, y);
        MouseMove(p.x, p.y);
        MouseDown(p.x, p.y);
        MouseMove(p.x + dx, p.y + dy);
        MouseUp(p.x + dx, p.y + dy);
        dmxwin::AdvanceClock(1000);
    }
    double Elevation()
    {
        double e = 0;
        control->getAngles(&e, nullptr);
        return e;
    }
    double Azimuth()
    {
        double a = 0;
        control->getAngles(nullptr, &a);
        return a;
    }
    std::unique_ptr<qrDirectionControl> control;
};

TEST_F(DirectionControlTest, ClicksPickMarksOrTheFrontHemisphere)
{
    struct Case {
        int x, y;
        double elevation, azimuth, backAzimuth;
    } cases[] = {
        {49, 49, 0.0, 0.0, 180.0},      // the centre mark
        {49, 5, 90.0, 0.0, 0.0},        // the top mark
        {70, 30, 34.2, -37.8, -142.2},  // no mark: the front, mirrored to the back by a double click
        {80, 20, 45.0, -90.0, -90.0},   // the upper right mark
        {3, 49, 0.0, 90.0, 90.0},       // the left mark
    };
    for (const Case& c : cases) {
        Click(c.x, c.y);
        EXPECT_NEAR(Elevation(), c.elevation, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(Azimuth(), c.azimuth, 1e-9) << c.x << "," << c.y;
        root->notes.clear();
        DoubleClick(c.x, c.y);
        EXPECT_NEAR(Elevation(), c.elevation, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(Azimuth(), c.backAzimuth, 1e-9) << c.x << "," << c.y;
        // The double click tells 1 and then 0 after its angles are set.
        const std::vector<int> v = root->values();
        const std::vector<int> oneThenZero = {1, 0};
        EXPECT_TRUE(std::search(v.begin(), v.end(), oneThenZero.begin(), oneThenZero.end()) != v.end());
    }
}

TEST_F(DirectionControlTest, DragsTurnOneDegreePerPixel)
{
    Drag(49, 49, 0, -200);
    EXPECT_DOUBLE_EQ(Elevation(), 90.0);
    EXPECT_DOUBLE_EQ(Azimuth(), 0.0);
    // Front-facing: a drag right turns the azimuth down; pressed while facing back (180, or
    // -500 which counts as 220), it turns it up.
    for (double start : {0.0, 180.0, -500.0}) {
        control->setAngles(0.0, start);
        Drag(30, 30, 20, 0);
        const double want = (start == 0.0) ? start - 20.0 : start + 20.0;
        EXPECT_DOUBLE_EQ(Azimuth(), want) << start;
        EXPECT_EQ(control->backFacing(), start != 0.0);
    }

    qrDirectionControl oneAxis("", qrRect(120, 10, 221, 111), root.get(), 6, 10.0, 0.0, false);
    const POINT p = ScreenOf(oneAxis.hwnd(), 50, 50);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseMove(p.x + 300, p.y - 50);
    MouseUp(p.x + 300, p.y - 50);
    double e = 0;
    oneAxis.getAngles(&e, nullptr);
    EXPECT_DOUBLE_EQ(e, -290.0);  // not clamped, the vertical ignored
}

TEST_F(DirectionControlTest, DirectionsAndAngles)
{
    double x, y, z;
    control->setAngles(0.0, 0.0);
    control->getDirection(&x, &y, &z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 1.0);
    control->setAngles(90.0, 37.0);
    control->getDirection(&x, &y, &z);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_EQ(z, 0.0);
    // The general case against the closed form (-cos e sin a, sin e, cos e cos a).
    const double e = 30.0, a = 40.0, r = M_PI / 180.0;
    control->setAngles(e, a);
    control->getDirection(&x, &y, &z);
    EXPECT_NEAR(x, -std::cos(e * r) * std::sin(a * r), 1e-7);
    EXPECT_NEAR(y, std::sin(e * r), 1e-7);
    EXPECT_NEAR(z, std::cos(e * r) * std::cos(a * r), 1e-7);
    // Back through anglesFromDirection: the elevation returns, the azimuth as 360 - a.
    control->setDirection(Vector3(x, y, z));
    EXPECT_NEAR(Elevation(), 30.0, 1e-5);
    EXPECT_NEAR(Azimuth(), 320.0, 1e-5);
    control->setDirection(Vector3(0.000001, 0.000002, 0.0));
    EXPECT_EQ(Elevation(), 0.0);
    EXPECT_EQ(Azimuth(), 0.0);

    qrDirectionControl oneAxis("", qrRect(120, 10, 221, 111), root.get(), 6, 90.0, 0.0, false);
    oneAxis.getDirection(&x, &y, &z);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
    oneAxis.setDirection(Vector3(-1.0, 0.0, 0.0));
    oneAxis.getAngles(&x, nullptr);
    EXPECT_NEAR(x, 270.0, 1e-5);
}

TEST_F(DirectionControlTest, TinyControlsGiveZeroForTheMissingAxis)
{
    qrDirectionControl dot("", qrRect(120, 10, 121, 11), root.get(), 6, 5.0, 5.0, true);
    const POINT p = ScreenOf(dot.hwnd(), 0, 0);
    MouseMove(p.x, p.y);
    MouseDown(p.x, p.y);
    MouseUp(p.x, p.y);
    double e = 1, a = 1;
    dot.getAngles(&e, &a);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(a, 0.0);
    // One pixel high: no height to measure the elevation in.
    qrDirectionControl strip("", qrRect(120, 20, 160, 21), root.get(), 7, 5.0, 5.0, true);
    const POINT q = ScreenOf(strip.hwnd(), 12, 0);
    dmxwin::AdvanceClock(1000);
    MouseMove(q.x, q.y);
    MouseDown(q.x, q.y);
    MouseUp(q.x, q.y);
    strip.getAngles(&e, &a);
    EXPECT_EQ(e, 0.0);
    EXPECT_DOUBLE_EQ(a, (19 - 12) * 90.0 / 20);
}

TEST_F(DirectionControlTest, RealtimeRule)
{
    // flag, Shift held, release outside -> what the parent hears after the press.
    CheckRealtimeRule(
        {
            {true, false, false, {-12345, 0, 0, 0}},  // each move, then the click
            {true, true, false, {-12345, 0, 0}},      // the click and the release
            {false, false, false, {-12345, 0}},       // only the click
            {false, true, false, {-12345, 0, 0, 0}},  // moves heard again
            {true, false, true, {-12345, 0, 0, 0}},   // outside: no click, the release instead
            {false, false, true, {-12345, 0}},
        },
        [&](bool outside) {
            const POINT p = At(30, 30);
            MouseMove(p.x, p.y);
            MouseDown(p.x, p.y);
            MouseMove(p.x + 5, p.y);
            const POINT end = outside ? At(150, 30) : At(30, 40);
            MouseMove(end.x, end.y);
            MouseUp(end.x, end.y);
            dmxwin::AdvanceClock(1000);
        });
}

TEST_F(DirectionControlTest, DisabledIgnoresTheMouse)
{
    control->disable();
    Click(70, 30);
    Drag(49, 49, 0, -40);
    EXPECT_EQ(Elevation(), 0.0);
    EXPECT_EQ(Azimuth(), 0.0);
    EXPECT_TRUE(root->values().empty());
}

}  // namespace
