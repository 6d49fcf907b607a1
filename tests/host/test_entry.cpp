// The entry point: Global Setup, About, the guards and the dispatch.
#include "HostFixture.h"

#include "core/errors.h"

#include <cstring>

#include "host/Params.h"
#include "host/PiPL.h"
#include "host/SequenceData.h"
#include "platform/win/version_resource.h"

namespace {

// Sends commands to the effect's entry point through the fake host and checks the results,
// messages and flags that come back, along with the bridge's state and the message box. To reach
// the guards and the protection against nested calls, SetCommandOverride swaps a command's handler
// for one that throws or calls the entry again. The bridge keeps its state from one command to the
// next, so a test that needs another first command has to call ResetBridgeForTests().
TEST_F(HostTest, GlobalSetupReportsVersionFlagsAndTheFileName)
{
    host->setPluginPath("C:\\Plug-ins\\Quorvane\\Dimensiator.aex");
    EXPECT_EQ(host->call(PF_Cmd_GLOBAL_SETUP), 0);
    // The literals pin the values themselves. The comparisons with the property list further down
    // would still pass if both places changed together.
    EXPECT_EQ(host->out().my_version, 0x00100000u);
    EXPECT_EQ(host->out().out_flags, 0x04088435);
    EXPECT_EQ(host->out().out_flags2, 7);
    EXPECT_STREQ(Bridge().pluginFileName, "Dimensiator.aex");
    // The same values as the property list the host reads before loading.
    EXPECT_EQ(kPluginPropertyList.resourceId, 16000);
    EXPECT_EQ(host->out().my_version, kPluginPropertyList.effectVersion);
    EXPECT_EQ(static_cast<uint32_t>(host->out().out_flags), kPluginPropertyList.globalOutFlags);
    EXPECT_EQ(static_cast<uint32_t>(host->out().out_flags2), kPluginPropertyList.globalOutFlags2);
    EXPECT_STREQ(kPluginPropertyList.matchName, "QV_DMX_Devel");
    EXPECT_STREQ(kPluginPropertyList.entryPoint, "main");
    // Three names from the start, the middle and far down the table, so a name added or lost in
    // between shows as a shift.
    EXPECT_STREQ(ParamNames[12], "(O,L,H) Camera Ortho Size");
    EXPECT_STREQ(ParamNames[24], "Light 3 Elevation");
    EXPECT_STREQ(ParamNames[87], "Set 9 Depth Scale");

    // A host of 12.9 gets no second flag word; a path longer than the limit is cut.
    host->setVersion(12, 9);
    host->setPluginPath("/" + std::string(400, 'p'));
    EXPECT_EQ(host->call(PF_Cmd_GLOBAL_SETUP), 0);
    EXPECT_EQ(host->out().out_flags2, 0);
    // The name after the slash has 400 characters, of which 255 are kept.
    EXPECT_EQ(std::strlen(Bridge().pluginFileName), 255u);
}

TEST_F(HostTest, AboutShowsTheVersionOnlyForOneDigitMajors)
{
    // About takes the plug-in's file name from what Global Setup stored, so this has to come
    // first.
    host->call(PF_Cmd_GLOBAL_SETUP);
    // The first three parts make up the version text. The fourth, 145, is the build number and
    // appears only while Shift is held.
    dmxwin::SetFileVersionForTests(1, 2, 3, 145);
    EXPECT_EQ(host->call(PF_Cmd_ABOUT), 0);
    std::string text = host->out().return_msg;
    EXPECT_NE(text.find(", v1.2.3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Plug-in Name"), std::string::npos);

    dmxwin::SetFileVersionForTests(10, 2, 3, 145);
    host->call(PF_Cmd_ABOUT);
    EXPECT_EQ(std::string(host->out().return_msg).find(", v"), std::string::npos);

    // The major version is still 10 here, so the two extra lines do not depend on the version
    // being shown.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    host->call(PF_Cmd_ABOUT);
    text = host->out().return_msg;
    // Released straight after the call, so that the key does not stay down for later About calls.
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_SHIFT));
    EXPECT_NE(text.find("\r\rPlug-in Name: libdimensiator.so"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\rBuild Number: 145"), std::string::npos) << text;

    // A long plug-in name stays inside the message buffer.
    host->setPluginPath("/" + std::string(300, 'n'));
    host->call(PF_Cmd_GLOBAL_SETUP);
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyDown, VK_SHIFT));
    host->call(PF_Cmd_ABOUT);
    dmxwin::PerformInput(dmxwin::KeyEvent(dmxwin::InputEvent::KeyUp, VK_SHIFT));
    // A length below the buffer's size means that the closing zero is inside the buffer as well.
    EXPECT_LT(std::strlen(host->out().return_msg), sizeof host->out().return_msg);
    // The version set for the test outlasts the call, so it is taken back for the tests that
    // follow.
    dmxwin::ResetFileVersion();
}

// The number thrown is the one the outer guard must print in its message, and the result for this
// type is 512.
PF_Err ThrowDimen(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*)
{
    throw static_cast<eDimenError>(208);
}
PF_Err ThrowBase(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*)
{
    throw static_cast<eBaseError>(1);
}
// Has no return because ThrowMissingSuite() does not come back. The guard answers this kind of
// failure with its own result, 516.
PF_Err ThrowSuite(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*)
{
    ThrowMissingSuite();
}
// Throws a plain string, a type that belongs to none of the error classes above, to reach the
// guard's last resort, marked (*2).
PF_Err ThrowText(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*)
{
    throw "text";
}

PF_InData* nestedIn = nullptr;
// Starts at -1 so that a 0 afterwards proves that the nested call was made and answered.
PF_Err nestedResult = -1;
// Asks for a Sequence Setdown while the outer command is still running. Had it been carried out,
// the live instance would be gone when the outer command returns.
PF_Err CallsItself(PF_InData* in, PF_OutData* out, PF_ParamDef** params, PF_LayerDef* output, void*)
{
    nestedResult = DimensiatorEntry(PF_Cmd_SEQUENCE_SETDOWN, in, out, params, output, nullptr);
    nestedIn = in;
    return 0;
}

// There are two levels of guard. A throw from About reaches the outer one, which picks message and
// result by the thrown type and sets the display flag. The set-up, sequence and flatten commands
// have a guard of their own inside, which puts a fixed text in the message whatever was thrown.
TEST_F(HostTest, TheOuterGuardTurnsEveryFailureIntoAMessageAndAResult)
{
    struct Case {
        CommandOverride handler;
        const char* message;
        PF_Err result;
    } cases[] = {
        {ThrowDimen, "Fatal Dimensiator error (208) occurred during operation.", 512},
        {ThrowBase, "Unable to complete the operation. (*1)", 4},
        {ThrowSuite, "After Effects Plugin error occurred during operation.", 516},
        {ThrowText, "Unable to complete the operation. (*2)", 4},
    };
    for (const Case& c : cases) {
        SetCommandOverride(PF_Cmd_ABOUT, c.handler);
        EXPECT_EQ(host->call(PF_Cmd_ABOUT), c.result) << c.message;
        EXPECT_STREQ(host->out().return_msg, c.message);
        EXPECT_EQ(host->out().out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    }
    // A command's own guard: its text, result 4, no display flag.
    SetCommandOverride(PF_Cmd_GLOBAL_SETUP, ThrowDimen);
    EXPECT_EQ(host->call(PF_Cmd_GLOBAL_SETUP), 4);
    EXPECT_STREQ(host->out().return_msg, "Failure during Global Setup");
    EXPECT_EQ(host->out().out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
    SetCommandOverride(PF_Cmd_PARAMS_SETUP, ThrowSuite);
    EXPECT_EQ(host->call(PF_Cmd_PARAMS_SETUP), 4);
    EXPECT_STREQ(host->out().return_msg, "Failure during Param Setup");
    struct Guarded {
        int cmd;
        const char* message;
    } guarded[] = {{PF_Cmd_SEQUENCE_SETUP, "Failure during Sequence Setup - Main"},
                   {PF_Cmd_SEQUENCE_RESETUP, "Failure during Sequence Resetup"},
                   {PF_Cmd_SEQUENCE_SETDOWN, "Failure during Sequence Setdown"}};
    for (const Guarded& g : guarded) {
        SetCommandOverride(g.cmd, ThrowBase);
        EXPECT_EQ(host->call(g.cmd), 4) << g.message;
        EXPECT_STREQ(host->out().return_msg, g.message);
    }
    // Flatten: its guard's box (two points), then the missing flat data.
    SetCommandOverride(PF_Cmd_SEQUENCE_FLATTEN, ThrowBase);
    // The count keeps running across boxes, so only the difference over this one command says
    // anything.
    int boxes = dmxwin::LastMessageBox().count;
    // The result is 512 and not the 4 of the other guarded commands: after its guard has caught
    // the throw, Flatten goes on and fails on the missing flat data. The message still holds the
    // guard's text, while the box shows the later failure.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 512);
    EXPECT_STREQ(host->out().return_msg, "Failure during Sequence Flatten");
    EXPECT_EQ(dmxwin::LastMessageBox().count, boxes + 2);
    EXPECT_EQ(
        dmxwin::LastMessageBox().text,
        "An Dimensiator save error has occurred (not FLAT).\rThis file is now corrupt. Do NOT save this file "
        "over an existing file.");
}

TEST_F(HostTest, UnknownCommandsAndNestedCallsDoNothing)
{
    // Numbers without a handler must answer 0, the same as success, and not an error.
    for (int cmd : {2, 10, 12, 16, 17, 19, 40})
        EXPECT_EQ(host->call(cmd), 0) << cmd;
    // Commands of live instances on an instance without live data.
    for (int cmd :
         {PF_Cmd_RENDER, PF_Cmd_DO_DIALOG, PF_Cmd_EVENT, PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI})
        EXPECT_EQ(host->call(cmd), 0) << cmd;

    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    // Kept to compare after the nested call, since an unchanged handle shows that the Setdown
    // inside Event was skipped.
    PF_Handle live = host->sequenceData();
    SetCommandOverride(PF_Cmd_EVENT, CallsItself);
    EXPECT_EQ(host->call(PF_Cmd_EVENT), 0);
    EXPECT_EQ(nestedResult, 0);
    EXPECT_EQ(host->sequenceData(), live) << "the nested Setdown touched the instance";
    SetCommandOverride(PF_Cmd_EVENT, nullptr);
    // The same command from the outermost level, with the override gone, is the one that really
    // ends the instance.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
}

TEST_F(HostTest, RegistrationIsTriedUntilItWorksOrThrows)
{
    host->registrationThrows = true;
    host->call(PF_Cmd_ABOUT);
    host->call(PF_Cmd_ABOUT);
    // Two commands but one attempt: after a throw the id is -1 and the second About does not try
    // again.
    EXPECT_EQ(host->registrations, 1);
    EXPECT_EQ(Bridge().registrationId, -1);

    ResetBridgeForTests();
    host->registrationThrows = false;
    host->call(PF_Cmd_ABOUT);
    host->call(PF_Cmd_ABOUT);
    // The host's counter is not reset with the bridge, so this is the one attempt from above plus
    // one that worked. The second About found the id 42 and did not register again.
    EXPECT_EQ(host->registrations, 2);
    EXPECT_EQ(Bridge().registrationId, 42);
}

TEST_F(HostTest, AFailedRegistrationLeavesTheCommandsResultAlone)
{
    // The utility suite is missing when the first command registers.
    // Neither an unknown command nor a Render without an instance sets one.
    host->utilitySuiteMissing = true;
    EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(Bridge().registrationId, -1);
    // With a fresh bridge the unknown command is the first one, so it is now the one that meets
    // the failing registration.
    ResetBridgeForTests();
    EXPECT_EQ(host->call(2), 0);
    EXPECT_EQ(Bridge().registrationId, -1);
    EXPECT_EQ(host->call(2), 0);
    host->utilitySuiteMissing = false;
    EXPECT_EQ(host->registrations, 0) << "a failed registration is not tried again";
    // A command that sets its own result still answers it.
    EXPECT_EQ(host->call(PF_Cmd_GLOBAL_SETUP), 0);
}

TEST_F(HostTest, DynamicFlagsFollowTheCompositionSwitches)
{
    Start();
    host->params()[2].u.bd.value = 1;  // Use Comp Camera
    host->params()[3].u.bd.value = 0;
    EXPECT_EQ(host->call(PF_Cmd_QUERY_DYNAMIC_FLAGS), 0);
    // Compares the whole word, so the flag for the lights must be absent, its switch being off.
    EXPECT_EQ(host->out().out_flags2, PF_OutFlag2_USES_COMP_CAMERA);
    // One checkout for each of the two switches. The host requires every checkout to be given
    // back, hence the equal number of checkins.
    EXPECT_EQ(host->checkouts, 2);
    EXPECT_EQ(host->checkins, 2);

    // 12.9 hosts are not asked; on a fixed host the switches were never declared.
    host->setVersion(12, 9);
    // The counter runs on from the first query, so the test looks for no change instead of zero.
    int before = host->checkouts;
    EXPECT_EQ(host->call(PF_Cmd_QUERY_DYNAMIC_FLAGS), 0);
    EXPECT_EQ(host->checkouts, before);
}

}  // namespace
