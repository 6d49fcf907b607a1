// Camera views travel with the project text the host keeps.
#include "HostFixture.h"

#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "materials/Camera.h"

// Stores two named views plus the current camera, flattens the sequence to bytes, sets the
// instance down and rebuilds it from a copy of those bytes, then checks names, rolls and order.
TEST_F(HostTest, StoredViewsSurviveFlattenAndResetup)
{
    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    DimenCameraViewList* views = theApp()->cameraViews;
    ASSERT_NE(views, nullptr);
    ASSERT_NE(views->activeCamera(), nullptr);
    // Called ahead of both addView calls, so the current-camera entry takes index 0 and the named
    // views follow at 1 and 2.
    views->currentViewEntry();
    views->activeCamera()->setRoll(10);
    views->addView("Tilted");
    views->activeCamera()->setRoll(20);
    views->addView("More tilted");
    views->saveCurrentView();
    ASSERT_EQ(views->count(), 3);

    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    std::string flat = FakeHost::HandleBytes(host->sequenceData());
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);

    host->setSequenceData(FakeHost::HandleFromBytes(flat));
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0) << host->out().return_msg;
    // Fetched again, since the earlier pointer belongs to the document from before the set-down.
    views = theApp()->cameraViews;
    ASSERT_EQ(views->count(), 3);
    EXPECT_STREQ(views->view(0)->name, "##DimenCurrentCameraView##");
    EXPECT_EQ(views->view(0)->roll, 20);
    EXPECT_STREQ(views->view(1)->name, "Tilted");
    EXPECT_EQ(views->view(1)->roll, 10);
    EXPECT_STREQ(views->view(2)->name, "More tilted");
    // The stored view applies to the camera of the reopened project.
    views->selectView(10, false);
    // The current entry was saved at roll 20, so a roll of 10 shows that "Tilted" was applied.
    EXPECT_EQ(views->activeCamera()->roll(), 10);
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
}
