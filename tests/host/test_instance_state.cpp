// What an instance of the effect sets for itself stays its own: the state
// of its document is made current with the instance at every command.
#include "HostFixture.h"

#include "objects/Profile.h"

namespace {

class InstanceState : public HostTest {
protected:
    // A second instance (a second layer with the effect) beside the fixture's.
    void OpenBoth()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
        other.reset(new FakeHost(&DimensiatorEntry));
        other->setPluginPath(home.root() + "/plugin/libdimensiator.so");
        ASSERT_EQ(other->call(PF_Cmd_GLOBAL_SETUP), 0);
        ASSERT_EQ(other->call(PF_Cmd_PARAMS_SETUP), 0);
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
        other->setSequenceData(FakeHost::HandleFromBytes(FakeHost::HandleBytes(host->sequenceData())));
        ASSERT_EQ(other->call(PF_Cmd_SEQUENCE_RESETUP), 0);
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    }
    void TearDown() override
    {
        if (other && other->sequenceData())
            other->call(PF_Cmd_SEQUENCE_SETDOWN);
        other.reset();
        if (host && host->sequenceData())
            host->call(PF_Cmd_SEQUENCE_SETDOWN);
        HostTest::TearDown();
    }

    std::unique_ptr<FakeHost> other;
};

TEST_F(InstanceState, EachInstanceKeepsItsProfileFrame)
{
    ASSERT_NO_FATAL_FAILURE(OpenBoth());
    // The first instance's document goes to frame 5 of 10.
    ASSERT_EQ(host->call(PF_Cmd_QUERY_DYNAMIC_FLAGS), 0);
    SetProfileMFrameCount(10);
    SetProfileFrame(5);
    // The second instance's document is still at frame 0 of 30.
    ASSERT_EQ(other->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    ASSERT_EQ(other->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_EQ(GetProfileMFrame(), 0);
    EXPECT_EQ(GetProfileMFrameCount(), 30);
    SetProfileFrame(2);
    // And back.
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_EQ(GetProfileMFrame(), 5);
    EXPECT_EQ(GetProfileMFrameCount(), 10);
}

}  // namespace
