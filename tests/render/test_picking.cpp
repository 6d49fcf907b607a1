// Picking, item tests, placement and the abort state.
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "render/Picking.h"

using namespace rendertest;

namespace {

// Shared by the picking tests. The accessor hands out its address, so an edit made after the
// accessor is installed is seen by the next pick.
RenderSettings gPickSettings;
RenderSettings* PickSettings()
{
    return &gPickSettings;
}

int gCalls = 0;
int gDone = 0, gTotal = 0;
// The context is only a switch and is not dereferenced: any non-null pointer makes the callback
// request an abort with code 5.
void CountingCallback(void* context, int done, int total)
{
    ++gCalls;
    gDone = done;
    gTotal = total;
    if (context)
        SetAbortRequested(1, 5);
}

}  // namespace

TEST(PickingTest, NearestEnabledObjectWins)
{
    TestScene t;
    SetPickSettingsAccessor(PickSettings);
    gPickSettings = SmallSettings(640, 480);
    ObjectP* back = t.square("back", 0, 100);
    ObjectP* front = t.square("front", 50, 20);
    SceneObject* hit = nullptr;
    // Starts at -2, which is neither the 0 of a hit nor the -1 of a miss, so the checks show that
    // the pick wrote it.
    int polygon = -2;
    EXPECT_TRUE(PickAtPixel(t.camera, 640, 480, 320, 240, &hit, &polygon, true));
    EXPECT_EQ(hit, front);
    EXPECT_EQ(polygon, 0);
    // A disabled object in front is passed through.
    front->setFlags(kNodeDisabled, kNodeDisabled);
    EXPECT_EQ(PickObjectAtPixel(t.camera, 640, 480, 320, 240, true), back);
    // The second argument selects the bits to change, so this clears the disabled flag and leaves
    // the others alone.
    front->setFlags(0, kNodeDisabled);
    // Off both objects: nothing.
    EXPECT_EQ(PickObjectAtPixel(t.camera, 640, 480, 5, 5, true), nullptr);
    // A hit at the very far end (t = 1) does not count.
    SceneObject* o = nullptr;
    EXPECT_FALSE(PickNearestObject(&t.scene, Vector3(0, 0, 100), Vector3(0, 0, 50), &o, &polygon));
    EXPECT_EQ(polygon, -1);
    // The segment runs from z = 100 to 49.99 and meets the front square at z = 50, so t = 50 /
    // 50.01, about 0.9998, just inside the range.
    EXPECT_TRUE(PickNearestObject(&t.scene, Vector3(0, 0, 100), Vector3(0, 0, 49.99), &o, &polygon));
    EXPECT_EQ(o, front);
    EXPECT_EQ(PickMaterialAtPixel(t.camera, 640, 480, 320, 240), t.defaultMaterial);
    EXPECT_EQ(PickMaterialSlotAtPixel(t.camera, 640, 480, 320, 240), 0);
    // Degenerate views and frames find nothing.
    EXPECT_EQ(PickObjectAtPixel(t.camera, 1, 480, 0, 240, true), nullptr);
    EXPECT_EQ(PickObjectAtPixel(t.camera, 640, 0, 320, 0, true), nullptr);
    gPickSettings.height = 0.5;
    EXPECT_EQ(PickObjectAtPixel(t.camera, 640, 480, 320, 240, true), nullptr);
    // The accessor is global, so each test that installs one removes it; without it a pick finds
    // nothing.
    SetPickSettingsAccessor(nullptr);
    EXPECT_EQ(PickObjectAtPixel(t.camera, 640, 480, 320, 240, true), nullptr);
}

TEST(PickingTest, ViewWiderThanTheFrame)
{
    TestScene t;
    SetPickSettingsAccessor(PickSettings);
    gPickSettings = SmallSettings(400, 400);  // a square frame
    t.camera->setAspect(2.0);                 // shown in a view twice as wide
    // A tall wall that fills the frame's left edge but not the view's.
    t.mesh("wall",
           {Vector3(-100, -1000, 0), Vector3(100, -1000, 0), Vector3(100, 1000, 0), Vector3(-100, 1000, 0)},
           {{0, 1, 2, 3}});
    EXPECT_EQ(PickObjectAtPixel(t.camera, 800, 400, 400, 200, false), t.scene.object(0));
    // The 400-pixel square frame covers columns 200 to 600 of the 800-pixel view, so column 0 lies
    // outside it and beyond the wall.
    EXPECT_EQ(PickObjectAtPixel(t.camera, 800, 400, 0, 200, false), nullptr);
    EXPECT_EQ(t.camera->aspect(), 2.0);
    PickAtPixel(t.camera, 800, 400, 0, 200, nullptr, nullptr, true);
    EXPECT_EQ(t.camera->aspect(), 2.0);  // put back after the pick
    SetPickSettingsAccessor(nullptr);
}

TEST(PickingTest, ItemTestsAndPlacement)
{
    TestScene t;
    ObjectP* p = t.square("p", 0, 10);
    EXPECT_TRUE(IsObjectItem(p));
    EXPECT_FALSE(IsObjectItem(t.camera));
    EXPECT_FALSE(IsObjectItem(nullptr));
    EXPECT_FALSE(IsExtrudedObject(p));
    EXPECT_FALSE(IsExtrudedObject(nullptr));
    p->transform().setOrigin(Vector3(1, 2, 3));
    p->transform().setTranslate(Vector3(10, 0, 0));
    Vector3 pivot;
    NodeWorldPivot(&pivot, p);
    Vector3 before = p->transform().translate();
    // Moving the pivot to where it already is must leave the translation exactly unchanged, even
    // with a non-zero origin.
    MoveNodePivotTo(p, pivot);
    EXPECT_EQ(p->transform().translate().x, before.x);
    EXPECT_EQ(p->transform().translate().z, before.z);
    MoveNodePivotTo(p, pivot + Vector3(5, -5, 1));
    Vector3 moved;
    NodeWorldPivot(&moved, p);
    EXPECT_NEAR(moved.x, pivot.x + 5, 1e-9);
    EXPECT_NEAR(moved.y, pivot.y - 5, 1e-9);
    // Nodes centred together: the centre of their boxes goes to the origin (z kept with keep-z).
    ObjectP* q = t.square("q", 20, 10);
    q->transform().setTranslate(Vector3(100, 50, 0));
    p->transform().setTranslate(Vector3(0, 0, 0));
    p->transform().setOrigin(Vector3(0, 0, 0));
    SceneItemList nodes(0, 4);
    nodes.append(p);
    nodes.append(q);
    // The boxes centre on (0, 0, 0) and (100, 50, 20), so their common centre is (50, 25, 10).
    // Both nodes shift by (-50, -25), and z stays at 10.
    CenterNodesAtOrigin(nodes, true);
    Vector3 c = ItemsBoundsCenter(nodes, nullptr);
    EXPECT_NEAR(c.x, 0.0, 1e-6);
    EXPECT_NEAR(c.y, 0.0, 1e-6);
    EXPECT_NEAR(c.z, 10.0, 1e-6);
}

TEST(AbortStateTest, PollCallsTheCallbackAndAnswersTheFlag)
{
    // Callback and flag are global state, so both are cleared before the first poll.
    SetAbortCallback(nullptr, nullptr);
    SetAbortRequested(0, 0);
    EXPECT_EQ(PollAbort(1, 2), 0);
    gCalls = 0;
    SetAbortCallback(CountingCallback, nullptr);
    EXPECT_EQ(PollAbort(3, 9), 0);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gDone, 3);
    EXPECT_EQ(gTotal, 9);
    int stop = 1;
    SetAbortCallback(CountingCallback, &stop);
    // The callback raises the flag during this poll and the same poll returns it, so the flag is
    // read after the callback has run.
    EXPECT_EQ(PollAbort(4, 9), 1);
    EXPECT_EQ(AbortErrorCode(), 5);
    SetAbortCallback(nullptr, &stop);
    EXPECT_EQ(CurrentAbortCallback(), nullptr);
    EXPECT_EQ(PollAbort(), 1);  // without callback only the flag is read
    EXPECT_EQ(gCalls, 2);
    // Lowers the flag again, since it outlives the callback and would otherwise still be set for
    // later tests.
    SetAbortRequested(0, 0);
}
