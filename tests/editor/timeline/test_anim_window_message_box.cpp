// A message box opened from the animation window in the running editor (a
// row renamed to an object's name): the box is modal over the editor, and
// after it is answered the timeline is enabled and takes clicks again.
#include "AnimOpenerFixture.h"
#include "document/ObjectManager.h"
#include "editor/timeline/DimenTrackHeader.h"
#include "toolkit/qrEditField.h"

namespace {

TEST_F(AnimWindowOpenerTest, AMessageBoxFromTheWindowLeavesItEnabledAfterClosing)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    ASSERT_GE(scene->objectCount(), 1);
    const std::string objectName = scene->object(scene->objectCount() - 1)->name();
    app->trackManager->createDefaultObjectTrack();
    ASSERT_EQ(scene->trackCount(), 1);
    const std::string trackName = scene->track(0)->name();
    CtrlM();
    DimenAnimWindow* window = OpenedAnimationWindow();
    ASSERT_NE(window, nullptr);
    DimenTrackList* list = window->trackList();

    bool shown = false;
    dmxwin::DialogAnswer ok;
    ok.button = IDOK;
    ok.screenshotPath = ScreenshotFile("anim_window_name_taken.png");
    ok.inspect = [&](HWND) { shown = true; };
    dmxwin::QueueAnswer(ok);
    list->sendEvent(kNotifyRowRename, list->header(0)->rowKey(), kEventOther);
    list->renameField(0)->setText(objectName.c_str());
    list->renameField(0)->commit();
    Pump();
    EXPECT_TRUE(shown) << "the taken name is refused with a message";
    EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
    EXPECT_EQ(std::string(scene->track(0)->name()), trackName);

    // After the box: enabled, and a click on the row's header selects it.
    EXPECT_TRUE(IsWindowEnabled(window->hwnd()));
    EXPECT_TRUE(IsWindowEnabled(pane->hwnd()));
    ASSERT_FALSE(list->header(0)->isSelected());
    const POINT p = ScreenOf(list->header(0)->hwnd(), 20, 8);
    dmxwin::QueueClick(p.x, p.y);
    RunInput();
    EXPECT_TRUE(list->header(0)->isSelected());
}

}  // namespace
