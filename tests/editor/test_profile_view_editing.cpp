// Editing the material intervals of a style's bevel profiles ("Bevel, Medium")
// in the profile view: clicks that split, grab or miss, boundaries dragged
// along, past a neighbour and off the profile, refused moves undone, the hole
// side following the perimeter, material drops on intervals and faces, and the
// drawing of the view after a split.
#include <gtest/gtest.h>

#include <string>

#include "document/DefaultsLibrary.h"
#include "document/ItemClasses.h"
#include "document/UndoRecorder.h"
#include "editor/DimenPreviewController.h"
#include "editor/EditorDocumentLink.h"
#include "editor/ProfileView.h"
#include "geometry2d/InputProfile2.h"
#include "core/Color.h"
#include "materials/Camera.h"
#include "objects/ObjectX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "platform/win/scripted_user.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "toolkit/qrWindow.h"
#include "tests/toolkit/ToolkitTestSupport.h"

namespace {

ProfileView* gShown = nullptr;

// Where the pictures for people to look at go.
struct Screenshots : ToolkitTest {
    using ToolkitTest::ScreenshotFile;
};

// The profile camera shows 400 units across a view of 201 x 101 pixels (2 units a pixel), centred
// on (-16.5, 50): pixel (x, y) is the profile point (2x - 216.5, 150 - 2y).  The hole profile's
// straight middle piece runs at x = 17.5 (pixel column 117), the mirrored perimeter's at
// x = -50.5 (column 83); y = 50 is pixel row 50, halfway along the curve (t = 0.5).
class ProfileViewEditing : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentItemClasses();
        loadedLibrary = !DefaultsLibrary();
        if (loadedLibrary) {
            ASSERT_EQ(LoadDefaultsLibrary(), 0);
        }
        scene = new SceneX("profiles");
        camera = new CameraX(scene, "profile_cam");
        camera->setMode(CameraLookAt);
        camera->setProjection(CameraOrthographic);
        camera->setEye(Vector3(-16.5, 50, 100));
        camera->setTarget(Vector3(-16.5, 50, 0));
        camera->setClip(1.0, 1000.0);
        camera->setOrthoWidth(400.0);
        camera->setAspect(2.0);
        SceneItem* edge = CreateLibraryProfile(scene, FindLibraryProfileIndex("Bevel, Medium"));
        ASSERT_NE(edge, nullptr);
        style = new ObjectXStyle(scene, "edited", StyleAllParts);
        style->setPerimProfile(edge->name());
        style->setHoleProfile(edge->name());
        style->setTrackProperties(false);
        ObjectX* slab = new ObjectX(scene, "slab");
        ASSERT_EQ(slab->setStyle("edited"), 0);
        scene->select(slab);
        view = new ProfileView(camera, ViewportRect(0, 200, 100, 0));
        view->setStyle(style);
    }
    void TearDown() override
    {
        delete view;
        delete scene;
        if (loadedLibrary)
            DeleteDefaultsLibrary();
    }
    void setList(bool perimeter, std::initializer_list<MaterialInterval> spans)
    {
        qrqrArray<MaterialInterval> list(0, 8);
        for (const MaterialInterval& m : spans)
            list.append(m);
        if (perimeter)
            style->setPerimIntervals(0, list);
        else
            style->setHoleIntervals(0, list);
    }
    // The list as "start-end:material ..." with starts and ends to three places.
    std::string spans(bool perimeter)
    {
        const ProfileIntervals* list = view->intervals(perimeter, 0);
        std::string text;
        char part[64];
        for (int i = 0; list && i < list->count(); ++i) {
            std::snprintf(part, sizeof part, "%s%.3f-%.3f:%d", i ? " " : "", list->at(i).start, list->at(i).end,
                          list->at(i).material);
            text += part;
        }
        return text;
    }
    // The pixel of the hole curve at parameter t (the curve is 114.5 long; its middle piece
    // runs from t = 24.75 / 114.5 to 89.75 / 114.5 at x = 17.5).
    static double rowAt(double t) { return (150.0 - (17.5 + (t * 114.5 - 24.75))) / 2.0; }
    void click(double x, double y)
    {
        view->beginDrag(x, y, false);
        view->endDrag();
    }
    int undoSteps()
    {
        int undo = 0, redo = 0;
        GetUndoState(scene, &undo, &redo);
        return undo;
    }
    void result(int* interval, int* kind) { view->editResult(interval, kind); }

    bool loadedLibrary = false;
    SceneX* scene = nullptr;
    CameraX* camera = nullptr;
    ObjectXStyle* style = nullptr;
    ProfileView* view = nullptr;
};

}  // namespace

TEST_F(ProfileViewEditing, ClicksSplitGrabOrMiss)
{
    setList(false, {MaterialInterval(0, 1, 2)});
    int bevels = style->changeCount(1);
    int interval = 9, kind = 9;
    click(5, 5);  // more than 30 pixels from every curve
    result(&interval, &kind);
    EXPECT_EQ(interval, -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(spans(false), "0.000-1.000:2");
    EXPECT_EQ(undoSteps(), 0);

    click(117, 50);  // the hole curve halfway
    EXPECT_EQ(spans(false), "0.000-0.500:2 0.500-1.000:2");
    result(&interval, &kind);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_NE(style->changeCount(1), bevels);

    click(83, 50);  // the mirrored perimeter
    EXPECT_EQ(spans(true), "0.000-0.500:0 0.500-1.000:0");
    result(&interval, &kind);
    EXPECT_EQ(kind, 4);

    // Within 5 pixels of the boundary: grabbed, not split again beside it.
    click(117, 52);
    EXPECT_EQ(spans(false), "0.000-0.500:2 0.500-1.000:2");
    EXPECT_EQ(undoSteps(), 2);

    UndoLastStep(scene);
    UndoLastStep(scene);
    EXPECT_EQ(spans(false), "0.000-1.000:2");
    EXPECT_EQ(spans(true), "0.000-1.000:0");
}

TEST_F(ProfileViewEditing, BoundariesMoveMergeAndGo)
{
    view->setFlags(2);  // no snapping to the joints at 0.216 and 0.784
    setList(false, {MaterialInterval(0, 0.3, 1), MaterialInterval(0.3, 0.6, 2), MaterialInterval(0.6, 1, 3)});
    // Along the curve: the boundary follows at once; one step for the drag.
    view->beginDrag(117, rowAt(0.3), false);
    EXPECT_EQ(view->dragKind(), 2);
    view->drag(117, rowAt(0.4));
    EXPECT_EQ(spans(false), "0.000-0.400:1 0.400-0.600:2 0.600-1.000:3");
    view->drag(117, rowAt(0.5));
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-0.500:1 0.500-0.600:2 0.600-1.000:3");
    EXPECT_EQ(undoSteps(), 1);
    int interval = -1, kind = 0;
    view->editResult(&interval, &kind);
    EXPECT_EQ(kind, 8);

    // Past its neighbour: the two merge (taking the material on the pointer's side), split again.
    view->beginDrag(117, rowAt(0.5), false);
    view->drag(117, rowAt(0.7));
    EXPECT_EQ(view->dropMaterial(), 2);
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-0.600:2 0.600-0.700:3 0.700-1.000:3");

    // Off the profile at once: removed, the merged interval taking the earlier material.
    view->beginDrag(117, rowAt(0.6), false);
    view->drag(40, rowAt(0.6));
    EXPECT_LT(view->hitT(), 0.0);
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-0.700:2 0.700-1.000:3");
    // Along first, then off: the later material.
    view->beginDrag(117, rowAt(0.7), false);
    view->drag(117, rowAt(0.8));
    view->drag(40, rowAt(0.8));
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-1.000:3");
    EXPECT_EQ(undoSteps(), 4);
    EXPECT_EQ(view->flags() & (4 | 8 | 16), 0);
}

TEST_F(ProfileViewEditing, ARefusedMoveUndoesItsStep)
{
    setList(false, {MaterialInterval(0, 0.3, 1), MaterialInterval(0.3, 0.6, 2), MaterialInterval(0.6, 1, 3)});
    view->beginDrag(117, rowAt(0.3), false);
    view->drag(117, rowAt(0.4));    // moved: the step is recorded
    view->drag(117, rowAt(0.601));  // past the neighbour, too close to the next boundary
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-0.300:1 0.300-0.600:2 0.600-1.000:3");
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(ProfileViewEditing, AFollowingHoleSideIsNotEdited)
{
    style->setTrackProperties(true);
    view->setStyle(style);
    click(117, 50);
    EXPECT_EQ(spans(true), "0.000-1.000:0") << "the hole curve is not hit";
    view->setTool(1);
    view->beginDrag(117 - 10, 50, false);
    EXPECT_EQ(view->targetKind(), 0) << "no handles on the hole side";
    view->endDrag();
}

TEST_F(ProfileViewEditing, MaterialDropsOnFacesAndIntervals)
{
    ASSERT_GT(view->materialCount(), 3);
    // After a boundary drag no material is set: a drop then changes nothing.
    click(117, 50);
    view->setTool(1);
    view->beginDrag(100, 84.5, false);
    view->endDrag();
    EXPECT_EQ(style->frontMtlIdx(), 0);
    UndoLastStep(scene);
    ASSERT_EQ(undoSteps(), 0);
    view->setDropMaterial(3);
    view->setDropMaterial(view->materialCount());  // out of range: kept 3
    EXPECT_EQ(view->dropMaterial(), 3);
    int interval = -1, kind = 0;
    // Just below the base between the profiles: the front face.
    view->beginDrag(100, 84.5, false);
    EXPECT_EQ(view->targetKind(), 1);
    view->endDrag();
    EXPECT_EQ(style->frontMtlIdx(), 3);
    view->editResult(&interval, &kind);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(kind, 1);
    // Just above the top: the back face.
    view->beginDrag(100, 15.5, false);
    view->endDrag();
    EXPECT_EQ(style->backMtlIdx(), 3);
    view->editResult(&interval, &kind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(undoSteps(), 2);
    UndoLastStep(scene);
    UndoLastStep(scene);
    EXPECT_EQ(style->frontMtlIdx(), 0);

    // Of two handles within 5 pixels the one tested last wins: handles of [0.45, 0.5] and
    // [0.5, 0.55] stand 9.5 pixels beside the curve, 2.9 units either side of y = 50.
    setList(false, {MaterialInterval(0, 0.45, 0), MaterialInterval(0.45, 0.5, 0), MaterialInterval(0.5, 0.55, 0),
                    MaterialInterval(0.55, 1, 0)});
    const CompositeCurve2& loop = style->holeProfile()->curves()->loops.at(0);
    Vector2 d;
    Vector2 m = loop.pointAt(0.5, &d);
    Vector2 handle = m - d * (9.5 * 2.0);
    view->beginDrag((handle.x + 216.5) / 2.0, (150.0 - handle.y) / 2.0, false);
    EXPECT_EQ(view->targetKind(), 3);
    EXPECT_EQ(view->hitInterval(), 2);
    EXPECT_EQ(view->side(), 1);
    view->endDrag();
    EXPECT_EQ(spans(false), "0.000-0.450:0 0.450-0.500:0 0.500-0.550:3 0.550-1.000:0");
    view->editResult(&interval, &kind);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(view->flags(), 3) << "a release clears the highlight and target bits";
}

TEST_F(ProfileViewEditing, TheDrawingShowsTheNewBoundary)
{
    SetGLCurrentScene(scene);
    gShown = view;
    GLEditorHooks hooks;
    hooks.profileView = []() -> const ProfileDrawingSource* { return gShown; };
    SetGLEditorHooks(hooks);
    camera->setOrthoWidth(160.0);
    camera->setAspect(1.0);
    view->setView(camera, ViewportRect(0, 239, 239, 0));
    setList(false, {MaterialInterval(0, 1, 1)});
    qrWindow window(qrRect(40, 40, 280, 280), nullptr, "profile", true, true, false, false);
    window.create();
    window.show();
    UpdateWindow(window.hwnd());
    // Pixels right of the face markers (the hole side) that are marker green and arrow red.
    auto colours = [&](int* green, int* red) {
        RECT frame;
        GetWindowRect(window.hwnd(), &frame);
        *green = *red = 0;
        for (int y = 0; y < frame.bottom - frame.top; ++y)
            for (int x = (frame.right - frame.left) * 3 / 5; x < frame.right - frame.left; ++x) {
                std::uint32_t rgb = 0;
                if (!dmxwin::WindowPixel(window.hwnd(), x, y, &rgb))
                    continue;
                int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                *green += rgb == 0x28A03C ? 1 : 0;
                *red += r > 200 && g < 120 && b < 80 ? 1 : 0;
            }
    };
    DimenRenderView render;
    render.drawToWindow(&window, 3, nullptr);
    ASSERT_TRUE(
        dmxwin::SaveWindowPNG(window.hwnd(), Screenshots::ScreenshotFile("profile_view_before_split.png")));
    int greenBefore = 0, redBefore = 0;
    colours(&greenBefore, &redBefore);
    // The hole curve halfway: profile (17.5, 50).
    double x = (17.5 + 96.5) / (160.0 / 240.0), y = (130.0 - 50.0) / (160.0 / 240.0);
    click(x, y);
    const ProfileIntervals* list = view->intervals(false, 0);
    ASSERT_EQ(list->count(), 2);
    EXPECT_NEAR(list->at(1).start, 0.5, 0.01);
    render.drawToWindow(&window, 3, nullptr);
    ASSERT_TRUE(dmxwin::SaveWindowPNG(window.hwnd(), Screenshots::ScreenshotFile("profile_view_after_split.png")));
    int greenAfter = 0, redAfter = 0;
    colours(&greenAfter, &redAfter);
    // A second marker beside the hole curve and the new boundary's arrow.
    EXPECT_GT(greenBefore, 40);
    EXPECT_GT(greenAfter, greenBefore * 3 / 2);
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(redAfter, 10);
    SetGLEditorHooks(GLEditorHooks());
    SetGLCurrentScene(nullptr);
    gShown = nullptr;
}

TEST_F(ProfileViewEditing, TheDocumentReachesTheViewOfThePreviewController)
{
    setList(false, {MaterialInterval(0, 0.5, 1), MaterialInterval(0.5, 1, 2)});
    DocumentProfileView* shown = view->documentView();
    EXPECT_EQ(shown->style(), style);
    EXPECT_EQ(shown->intervals(true, 0)->count(), 2) << "the hole side";
    EXPECT_EQ(shown->intervals(false, 0)->count(), 1) << "the perimeter side";
    shown->setMaterial(1, nullptr);
    EXPECT_STREQ(style->materialRef(1, true)->name(), "defaultMtl");

    SetGLCurrentScene(scene);
    qrWindow parent(qrRect(0, 0, 400, 300), nullptr, "pane", true, true, false, false);
    parent.create();
    DimenPreviewController controller(&parent, nullptr, qrRect(10, 10, 210, 160), &parent, false, ColorRGBA());
    EXPECT_EQ(TheEditorDocumentLink().profileView(), nullptr) << "no current controller";
    SetCurrentPreviewController(&controller);
    EXPECT_EQ(TheEditorDocumentLink().profileView(), nullptr) << "no views yet";
    new CameraX(scene, "dflt_cam");
    controller.setUpViews();
    ASSERT_NE(controller.profileView, nullptr);
    EXPECT_EQ(TheEditorDocumentLink().profileView(), controller.profileView->documentView());
    SetCurrentPreviewController(nullptr);
    SetGLCurrentScene(nullptr);
}
