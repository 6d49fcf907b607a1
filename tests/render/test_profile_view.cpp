// The bevel-profile view drawn through a render view into a toolkit window:
// labels, guide lines, the mirrored perimeter and the hole profile, points,
// interval arrows and numbered markers, the red marker of other material
// indices, the front and back markers, the hole side following the perimeter,
// and styles the profile code accepts however empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "GLFixtures.h"
#include "document/DefaultsLibrary.h"
#include "render/ProfileDrawingSource.h"
#include "render/ProfileViewDrawing.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

using namespace rendertest;
using namespace gltest;

namespace {

struct TestProfileSource : ProfileDrawingSource {
    ObjectXStyle* edited = nullptr;
    int displayFlags = ProfileShowPoints | ProfileShowIntervals;
    int editedSide = 0;
    std::vector<double> perimeterJoints;
    ProfileIntervals perimeterIntervals;
    ProfileIntervals holeIntervals;

    ObjectXStyle* style() const override { return edited; }
    double flatness() const override { return 0.5; }
    int side() const override { return editedSide; }
    int flags() const override { return displayFlags; }
    const std::vector<double>* joints(bool perimeter, int curve) const override
    {
        return perimeter && curve == 0 ? &perimeterJoints : nullptr;
    }
    const ProfileIntervals* intervals(bool perimeter, int curve) const override
    {
        if (curve != 0)
            return nullptr;
        return perimeter ? &perimeterIntervals : &holeIntervals;
    }
    int hitCurve() const override { return -1; }
    double hitT() const override { return -1.0; }
    int hitInterval() const override { return -1; }
    int dropMaterial() const override { return 0; }
    Vector2 markPoint() const override { return Vector2(); }
    Vector2 markDirection() const override { return Vector2(1, 0); }
    int targetKind() const override { return 0; }
};

TestProfileSource* gSource = nullptr;

// 240 x 240 pixels showing x from -96.5 to 63.5 and y from -30 to 130 (u = 2/3).
const int kSize = 240;
const double kUnits = 160.0 / kSize;

struct ProfileScene : TestScene {
    CameraX* profileCamera;
    ObjectXStyle* style;
    ProfileScene()
    {
        profileCamera = new CameraX(&scene, "profile_cam");
        profileCamera->setMode(CameraLookAt);
        profileCamera->setProjection(CameraOrthographic);
        profileCamera->setEye(Vector3(-16.5, 50, 100));
        profileCamera->setTarget(Vector3(-16.5, 50, 0));
        profileCamera->setClip(1.0, 1000.0);
        profileCamera->setOrthoWidth(160.0);
        profileCamera->setAspect(1.0);
        SceneItem* edge = CreateLibraryProfile(&scene, FindLibraryProfileIndex("Bevel, Medium"));
        style = new ObjectXStyle(&scene, "edited", StyleAllParts);
        if (edge) {
            style->setPerimProfile(edge->name());
            style->setHoleProfile(edge->name());
        }
        SetGLCurrentScene(&scene);
    }
};

class ProfileViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGLState();
        RegisterClassesOnce();
        // A library loaded here goes again at the end: other tests render without one.
        loadedLibrary = !DefaultsLibrary();
        if (loadedLibrary) {
            ASSERT_EQ(LoadDefaultsLibrary(), 0);
        }
        GLEditorHooks hooks;
        hooks.profileView = []() -> const ProfileDrawingSource* { return gSource; };
        SetGLEditorHooks(hooks);
        gSource = &source;
        source.perimeterIntervals.intervals.append(MaterialInterval(0.0, 0.3, 0));
        source.perimeterIntervals.intervals.append(MaterialInterval(0.3, 0.7, 7));
        source.perimeterIntervals.intervals.append(MaterialInterval(0.7, 1.0, 2));
        source.holeIntervals.intervals.append(MaterialInterval(0.0, 1.0, 1));
        source.perimeterJoints = {0.0, 0.3, 1.0};
    }
    void TearDown() override
    {
        gSource = nullptr;
        ResetGLState();
        if (loadedLibrary)
            DeleteDefaultsLibrary();
    }
    TestProfileSource source;
    bool loadedLibrary = false;
};

struct ProfileWindow {
    qrWindow window;
    ProfileWindow() : window(qrRect(40, 40, 40 + kSize, 40 + kSize), nullptr, "profile", true, true, false, false)
    {
        window.create();
        window.show();
        UpdateWindow(window.hwnd());
        // Make the client area exactly kSize square.
        qrRect client;
        window.getClientRect(client);
        RECT frame;
        GetWindowRect(window.hwnd(), &frame);
        MoveWindow(window.hwnd(), frame.left, frame.top, frame.right - frame.left + kSize - client.width(),
                   frame.bottom - frame.top + kSize - client.height(), TRUE);
    }
    // The client pixel at scene point (x, y) as 0xRRGGBB.
    std::uint32_t atScene(double x, double y)
    {
        return at(static_cast<int>((x + 96.5) / kUnits), kSize - 1 - static_cast<int>((y + 30.0) / kUnits));
    }
    std::uint32_t at(int x, int y)
    {
        RECT frame;
        GetWindowRect(window.hwnd(), &frame);
        POINT p{x, y};
        ClientToScreen(window.hwnd(), &p);
        std::uint32_t rgb = 0;
        EXPECT_TRUE(dmxwin::WindowPixel(window.hwnd(), p.x - frame.left, p.y - frame.top, &rgb));
        return rgb;
    }
    // How many pixels of the colour lie in the scene rectangle.
    int count(std::uint32_t rgb, double x0, double y0, double x1, double y1)
    {
        int n = 0;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px) {
                double x = px * kUnits - 96.5, y = (kSize - 1 - py) * kUnits - 30.0;
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && at(px, py) == rgb)
                    ++n;
            }
        return n;
    }
    // The material markers on the screen, read from their pixels: a 13 x 13 round button (white
    // outside its dark ring) showing a white number from 1 to 6 in a 5 x 7 pixel font (green
    // buttons) or a white cross (red ones), with the scene point of its centre.
    struct Marker {
        char sign;  // '1' .. '6', 'x' for the cross, '?' for anything else
        double x, y;
    };
    std::vector<Marker> markers()
    {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kSize * kSize));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                px[static_cast<std::size_t>(y * kSize + x)] = at(x, y);
        auto pixel = [&](int x, int y) { return px[static_cast<std::size_t>(y * kSize + x)]; };
        static const std::pair<char, const char*> kDigits[] = {
            {'1', "00100011000010000100001000010001110"}, {'2', "01110100010000100010001000100011111"},
            {'3', "11110000010000101110000010000111110"}, {'4', "00010001100101010010111110001000010"},
            {'5', "11111100001111000001000011000101110"}, {'6', "00110010001000011110100011000101110"}};
        std::vector<Marker> found;
        for (int top = 0; top + 13 <= kSize; ++top) {
            for (int left = 0; left + 13 <= kSize; ++left) {
                const std::uint32_t ring = pixel(left + 6, top);
                if (ring != 0x145A1Eu && ring != 0x781414u)
                    continue;
                bool button = true;
                for (int y = 0; y < 13 && button; ++y)
                    for (int x = 0; x < 13 && button; ++x) {
                        const double d = std::hypot(x - 6.0, y - 6.0);
                        const std::uint32_t c = pixel(left + x, top + y);
                        button = d > 6.3 ? c == 0xFFFFFFu : d > 5.2 ? c == ring : true;
                    }
                if (!button)
                    continue;
                Marker m{'?', (left + 6) * kUnits - 96.5, (kSize - 1 - (top + 6)) * kUnits - 30.0};
                if (ring == 0x145A1Eu) {
                    std::string glyph;
                    for (int y = 0; y < 7; ++y)
                        for (int x = 0; x < 5; ++x)
                            glyph += pixel(left + 4 + x, top + 3 + y) == 0xFFFFFFu ? '1' : '0';
                    for (const auto& digit : kDigits)
                        if (glyph == digit.second)
                            m.sign = digit.first;
                } else {
                    bool cross = true;
                    for (int k = -3; k <= 3; ++k)
                        cross = cross && pixel(left + 6 + k, top + 6 + k) == 0xFFFFFFu &&
                                pixel(left + 6 + k, top + 6 - k) == 0xFFFFFFu;
                    m.sign = cross ? 'x' : '?';
                }
                found.push_back(m);
            }
        }
        return found;
    }
    // The signs of the markers whose centres lie in the scene rectangle, in reading order.
    std::string signs(double x0, double y0, double x1, double y1)
    {
        std::string out;
        for (const Marker& m : markers())
            if (m.x >= x0 && m.x <= x1 && m.y >= y0 && m.y <= y1)
                out += m.sign;
        return out;
    }
    void save(const char* name)
    {
        std::string path = TempPath(name);
        EXPECT_TRUE(dmxwin::SaveWindowPNG(window.hwnd(), path));
        std::printf("%s: %s\n", name, path.c_str());
    }
};

const std::uint32_t kInk = 0xAAAAAA, kDash = 0xB8B8B8, kBlue = 0x0000FF, kHalfBlue = 0x000080, kPoint = 0x004CFF,
                    kGreen = 0x28A03C, kRed = 0xC82828, kBackground = 0xE6E6E6;

}  // namespace

TEST_F(ProfileViewTest, DrawsTheStyleWithLabelsLinesAndMarkers)
{
    ProfileScene t;
    source.edited = t.style;
    t.style->setBackMtlIdx(7);
    ProfileWindow w;
    DimenRenderView view;
    view.getRenderSettings()->pixelAspect = 0.9f;
    GLDrawState& state = *view.getDrawState();
    state.plainObjectColor = ColorRGBA(0, 0, 1, 1);
    view.drawToWindow(&w.window, 3, nullptr);
    w.save("profile_view");
    EXPECT_EQ(view.getRenderSettings()->pixelAspect, 1.0f);
    EXPECT_EQ(state.shadingStyle, 2);

    // The four labels in light grey at their places.
    const double u = kUnits;
    EXPECT_GT(w.count(kInk, -14 * u, 50 - 29 * u, -4 * u, 50 + 28 * u), 30);                      // HOLES
    EXPECT_GT(w.count(kInk, 4 * u - 33, 50 - 40 * u, 14 * u - 33, 50 + 41 * u), 40);              // OUTSIDE
    EXPECT_GT(w.count(kInk, -16.5 - 17.5 * u, 100 - 13 * u, -16.5 + 17.5 * u, 100 - 4 * u), 20);  // BACK
    EXPECT_GT(w.count(kInk, -16.5 - 23 * u, 4 * u, -16.5 + 23 * u, 13 * u), 25);                  // FRONT
    // Dashed grey lines at x = 0 and -33 (dashes and gaps), black lines at y = 0 and 100.
    for (double x : {0.0, -33.0}) {
        int dashes = w.count(kDash, x - u, 20, x + u, 40);
        EXPECT_GT(dashes, 8) << x;
        EXPECT_LT(dashes, 30) << x;
    }
    EXPECT_GT(w.count(0x000000u, -28, -1, -5, 1), 25);
    EXPECT_GT(w.count(0x000000u, -28, 99, -5, 101), 25);
    EXPECT_EQ(w.atScene(-16.5, 50.0), kBackground);
    // The perimeter mirrored to the left of -33 in full colour, the hole profile (which follows
    // the perimeter) dashed to the right of 0 at half colour, without points.
    int perimeter = w.count(kBlue, -51.5, 25, -49.5, 75);
    EXPECT_GT(perimeter, 60);
    int hole = w.count(kHalfBlue, 16.5, 25, 18.5, 75);
    EXPECT_GT(hole, 20);
    EXPECT_LT(hole, perimeter * 3 / 4);
    EXPECT_EQ(w.count(kBlue, 0, -10, 40, 110), 0);
    EXPECT_GT(w.count(kPoint, -52, 80, -49, 85), 0);  // the perimeter point at (17.5, 82.5)
    EXPECT_EQ(w.count(kPoint, 0, -10, 40, 110), 0);
    // Interval markers to the left of the perimeter: green for materials 0 and 2, red for 7;
    // the front marker (material 0) below y = 0 and the back marker (7) above y = 100.
    EXPECT_GT(w.count(kGreen, -75, -10, -45, 110), 40);
    EXPECT_GT(w.count(kRed, -75, -10, -45, 110), 40);
    EXPECT_GT(w.count(kGreen, -26, -12, -7, -1), 40);
    EXPECT_GT(w.count(kRed, -26, 101, -7, 112), 40);
    EXPECT_EQ(w.count(kRed, -26, -12, -7, -1), 0);
    // Their numbers read from the pixels: material 0 shows 1, material 2 shows 3, 7 the cross;
    // the front marker 1, the back one the cross; no other marker anywhere.
    std::string perimeterSigns = w.signs(-100, -10, -33, 110);
    std::sort(perimeterSigns.begin(), perimeterSigns.end());
    EXPECT_EQ(perimeterSigns, "13x");
    EXPECT_EQ(w.signs(-33, -40, 0, 0), "1");
    EXPECT_EQ(w.signs(-33, 100, 0, 140), "x");
    EXPECT_EQ(w.markers().size(), 5u);
}

TEST_F(ProfileViewTest, HoleSideOfItsOwnHasHandlesInFullColour)
{
    ProfileScene t;
    t.style->setTrackProperties(false);
    source.edited = t.style;
    ProfileWindow w;
    DimenRenderView view;
    view.getDrawState()->plainObjectColor = ColorRGBA(0, 0, 1, 1);
    view.drawToWindow(&w.window, 3, nullptr);
    w.save("profile_view_hole");
    EXPECT_GT(w.count(kBlue, 16.5, 25, 18.5, 75), 60);
    EXPECT_GT(w.count(kPoint, 15, 80, 20, 85), 0);
    EXPECT_GT(w.count(kGreen, 15, -10, 45, 110), 40);  // material 1 of the hole interval
    EXPECT_EQ(w.signs(0, -10, 70, 110), "2");
}

TEST_F(ProfileViewTest, EmptyAndMissingStylesDrawWithoutFault)
{
    ProfileScene t;
    ProfileWindow w;
    DimenRenderView view;
    // No style, then a style whose profiles do not resolve, then empty curves.
    view.drawToWindow(&w.window, 3, nullptr);
    EXPECT_EQ(w.count(kInk, -100, -40, 70, 140), 0);
    ObjectXStyle bare(&t.scene, "bare", StyleAllParts);
    bare.setPerimProfile("no such profile");
    bare.setHoleProfile("no such profile");
    source.edited = &bare;
    source.displayFlags = 0xF;
    view.drawToWindow(&w.window, 3, nullptr);
    EXPECT_GT(w.count(kInk, -100, -40, 70, 140), 0);
    Profile* edge = t.style->perimProfile();
    ASSERT_NE(edge, nullptr);
    edge->curves()->makeEmpty();
    edge->invalidate();
    source.edited = t.style;
    source.perimeterIntervals.intervals.append(MaterialInterval(0.2, 0.1, -5));
    view.drawToWindow(&w.window, 3, nullptr);
    // Without the hook mode 3 draws the empty view.
    gSource = nullptr;
    view.drawToWindow(&w.window, 3, nullptr);
    EXPECT_EQ(w.count(kInk, -100, -40, 70, 140), 0);
}
