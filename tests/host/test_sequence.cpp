// Sequence data: live instances, flattening, reopening and setting down.
#include "HostFixture.h"

#include <cstring>

#include "document/DimenSceneManager.h"
#include "host/SequenceData.h"
#include "materials/LightX.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"

namespace {

// Bytes 0 to 3 hold the tag and 4 to 7 the stored size, so the text starts at byte 8. It ends at
// the first NUL, or at the end of the bytes when there is none; 8 bytes or fewer hold no text and
// give an empty string.
std::string FlatText(const std::string& bytes)
{
    if (bytes.size() <= 8)
        return std::string();
    std::string text = bytes.substr(8);
    size_t end = text.find('\0');
    return end == std::string::npos ? text : text.substr(0, end);
}

// Reads the size from bytes 4 to 7, lowest byte first: 10 27 00 00 gives 0x2710, or 10000. The
// unsigned char view keeps bytes above 0x7f from being sign-extended, and the top byte is widened
// before its shift so that it cannot run into the sign bit of an int. The caller must pass at
// least 8 bytes, as nothing here checks the length.
uint32_t StoredSize(const std::string& bytes)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    return b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<uint32_t>(b[7]) << 24);
}

// Each test ends by comparing HostLiveHandleCount() with liveHandles, so every handle made on the
// way must be disposed, either by the effect or by the test itself. The two helpers differ in what
// they expect and leave behind: one needs Start() to have run and sets the instance down, the
// other calls Start() itself and leaves the flat instance for the caller to set down.
class SequenceTest : public HostTest {
protected:
    // Setup, Flatten and Setdown of a fresh instance; answers the FLAT bytes.
    std::string SetupAndFlattenAgain()
    {
        EXPECT_EQ(SequenceSetupCall(), 0);
        EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
        // The bytes are copied out before Setdown, which takes the handle away from the host.
        std::string bytes = FakeHost::HandleBytes(host->sequenceData());
        EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
        return bytes;
    }
    // Setup then Flatten; answers the FLAT bytes.
    std::string SetupAndFlatten()
    {
        Start();
        EXPECT_EQ(SequenceSetupCall(), 0);
        EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
        return FakeHost::HandleBytes(host->sequenceData());
    }
};

TEST_F(SequenceTest, SetupMakesALiveRecord)
{
    Start();
    // Size and pixel aspect have to be in place before Setup, which passes them to the render
    // view; 3 over 2 is the 1.5 expected below.
    host->setLayerSize(320, 180);
    host->setPixelAspect(3, 2);
    ASSERT_EQ(SequenceSetupCall(), 0);
    PF_Handle h = host->sequenceData();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HostHandleSize(h), kLiveHandleSize);
    std::string bytes = FakeHost::HandleBytes(h);
    // The explicit length of 5 brings the NUL after the tag into the comparison; without it the
    // string would end at "LIVE".
    EXPECT_EQ(bytes.substr(0, 5), std::string("LIVE\0", 5));
    LiveSequenceData record;
    std::memcpy(&record, bytes.data(), sizeof record);
    EXPECT_EQ(record.editor, theApp());
    EXPECT_EQ(record.changedParam, 0);
    EXPECT_EQ(record.panelPrepared, 0);
    EXPECT_EQ(record.savedHostWindow, nullptr);
    for (int v : record.savedToolkit)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(record.savedLastClickTime, 0);
    EXPECT_EQ(record.savedLastClickPoint[0], -1);
    EXPECT_EQ(record.savedLastClickPoint[1], -1);

    // The render view takes the layer's size and pixel aspect.
    ASSERT_NE(theApp(), nullptr);
    SceneX* scene = theApp()->sceneManager->getScene();
    ASSERT_NE(scene, nullptr);
    double width = 0, height = 0;
    theApp()->sceneManager->getRenderView()->getRenderSize(&width, &height);
    EXPECT_EQ(width, 320.0);
    EXPECT_EQ(height, 180.0);
    EXPECT_FLOAT_EQ(theApp()->sceneManager->getRenderView()->pixelAspect(), 1.5f);
    EXPECT_NE(theApp()->setUpCameraScene->findCamera("dflt_cam"), nullptr);
    EXPECT_EQ(theApp()->panelCameraScene->lightCount(), 7);

    // User Changed Param is remembered, Update Params UI consumes it.
    PF_UserChangedParamExtra changed{12};
    // HandleBytes gives a copy, so the record must be read again after each command to see what
    // the effect wrote: 12 after this one, 0 after Update Params UI.
    host->call(PF_Cmd_USER_CHANGED_PARAM, &changed);
    std::memcpy(&record, FakeHost::HandleBytes(h).data(), sizeof record);
    EXPECT_EQ(record.changedParam, 12);
    host->call(PF_Cmd_UPDATE_PARAMS_UI);
    std::memcpy(&record, FakeHost::HandleBytes(h).data(), sizeof record);
    EXPECT_EQ(record.changedParam, 0);

    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(host->sequenceData(), nullptr);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, FlattenWritesTheProjectAndResetupReadsItBack)
{
    std::string flat = SetupAndFlatten();
    ASSERT_GE(flat.size(), 8u);
    EXPECT_EQ(flat.substr(0, 4), "FLAT");
    // The stored size counts the whole handle, the 8 bytes before the text included.
    EXPECT_EQ(StoredSize(flat), flat.size());
    std::string text = FlatText(flat);
    // With a start position of 0, rfind can only match at the very beginning, so this checks how
    // the text starts.
    EXPECT_EQ(text.rfind(" Version \"Dimensiator WIN32 Scene Format 4.0\"\n\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("**EndOfStream**"), std::string::npos);
    // The end marker is 15 characters long, so it starts 14 before the last character that is
    // neither a newline nor a space. Nothing but those two may follow it.
    EXPECT_EQ(text.substr(text.find_last_not_of("\n \0") - 14, 15), "**EndOfStream**");
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    // No live instance may be left waiting here. Otherwise the Resetup below could hand that one
    // back, and the text would not be read at all.
    EXPECT_EQ(PendingLiveHandleCount(), 0);

    // The project is opened again: a new handle with the same bytes.
    host->setSequenceData(FakeHost::HandleFromBytes(flat));
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0) << host->out().return_msg;
    std::string live = FakeHost::HandleBytes(host->sequenceData());
    ASSERT_EQ(live.substr(0, 4), "LIVE");
    SceneX* scene = theApp()->sceneManager->getScene();
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i <= 8; ++i)
        EXPECT_NE(scene->findGroup(("|DIMEN_GROUP" + std::to_string(i)).c_str()), nullptr) << i;
    for (const char* camera : {"dflt_cam", "profile_cam", "lighting_cam"})
        EXPECT_NE(scene->findCamera(camera), nullptr) << camera;
    ASSERT_NE(scene->findMaterial("defaultMtl"), nullptr);
    EXPECT_TRUE(scene->findMaterial("defaultMtl")->isBuiltIn());
    ASSERT_NE(scene->findObjectStyle("defaultObjXStyle"), nullptr);
    EXPECT_TRUE(scene->findObjectStyle("defaultObjXStyle")->isBuiltIn());
    SceneItem* bevel = scene->findProfile("Bevel, Medium");
    ASSERT_NE(bevel, nullptr);
    // findProfile answers a plain SceneItem, so the type tag is asserted before the cast to
    // ProfileL; a mismatch ends the test before the cast is made.
    ASSERT_STREQ(bevel->typeTag(), "ProfileL");
    EXPECT_EQ(static_cast<ProfileL*>(bevel)->libIdx(), 8);
    ASSERT_EQ(scene->lightCount(), 7);
    const char* lights[7] = {"Ambient", "Light 1", "Light 2", "Light 3", "Light 4", "Light 5", "Light 6"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(scene->light(i)->name(), lights[i]);
        // The ambient light and Lights 1 to 3 are on, Lights 4 to 6 are off.
        EXPECT_EQ(scene->light(i)->isEnabled(), i < 4) << lights[i];
    }

    // A second flatten gives the same text.
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    // Equal text shows that reading the project and writing it again neither loses, adds nor
    // reorders anything.
    EXPECT_EQ(FlatText(FakeHost::HandleBytes(host->sequenceData())), text);
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

// Flatten does not destroy the live instance but keeps it pending, and a Resetup that follows
// finds it by its flat handle. The same handle and editor come back without the text being turned
// into a new document.
TEST_F(SequenceTest, ResetupRightAfterFlattenGivesBackTheSameInstance)
{
    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    PF_Handle live = host->sequenceData();
    EditorApp* editor = theApp();
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    // Counted while the live and the flat handle both exist, so the Resetup must bring the number
    // down by exactly one.
    int handles = HostLiveHandleCount();
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_EQ(host->sequenceData(), live);
    EXPECT_EQ(theApp(), editor);
    EXPECT_EQ(HostLiveHandleCount(), handles - 1) << "the flat handle was not disposed";
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, ResetupOfALiveHandleHandsItStraightBack)
{
    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    PF_Handle live = host->sequenceData();
    EditorApp* editor = theApp();
    // A copy of the record's bytes, so that the comparison below notices a change made in place.
    const std::string before = FakeHost::HandleBytes(live);
    const int handles = HostLiveHandleCount();
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0) << host->out().return_msg;
    EXPECT_EQ(host->sequenceData(), live);
    EXPECT_EQ(theApp(), editor);
    EXPECT_EQ(HostLiveHandleCount(), handles) << "no new handle, none disposed";
    EXPECT_EQ(FakeHost::HandleBytes(live), before) << "the record is left as it was";
    // The instance is still served.
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    EXPECT_EQ(FakeHost::HandleBytes(host->sequenceData()).substr(0, 4), "FLAT");
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, TwoFlattenedInstancesKeepTheirOwnEditors)
{
    Start();
    // A second host in the same process, with sequence data of its own. Both share theApp(), which
    // must change to the right editor with each command.
    FakeHost second(&DimensiatorEntry);
    second.setPluginPath(home.root() + "/plugin/libdimensiator.so");
    ASSERT_EQ(SequenceSetupCall(), 0);
    EditorApp* first = theApp();
    dmxwin::DialogAnswer answer;
    answer.button = IDOK;
    answer.filePath = ArtworkFixture();
    // Setup asks for a file in a dialog, so the answer has to be queued before the call; the
    // artwork path and OK let it go through.
    dmxwin::QueueAnswer(answer);
    ASSERT_EQ(second.call(PF_Cmd_SEQUENCE_SETUP), 0);
    EditorApp* other = theApp();
    ASSERT_NE(first, other);

    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    ASSERT_EQ(second.call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    // Both instances are pending at once, so each Resetup has to pick the one belonging to its own
    // flat handle and not simply the latest.
    EXPECT_EQ(PendingLiveHandleCount(), 2);
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_EQ(theApp(), first);
    ASSERT_EQ(second.call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_EQ(theApp(), other);

    // A flattened instance set down takes its pending editor with it.
    ASSERT_EQ(second.call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    // Setdown arrives while this instance is flat, so it has to release the pending live handle as
    // well as the flat one. The first instance is live again and does not count as pending.
    ASSERT_EQ(second.call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(PendingLiveHandleCount(), 0);
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, ALargeProjectSurvivesOnEveryHost)
{
    for (const char* app : {"FXTC", "KeyG"}) {
        // Each application id gets a new host, and the id is set before Start() so that the
        // start-up already sees it.
        host.reset(new FakeHost(&DimensiatorEntry));
        host->setPluginPath(home.root() + "/plugin/libdimensiator.so");
        host->setApplId(app);
        Start();
        ASSERT_EQ(SequenceSetupCall(), 0);
        // Enough groups for a text well past both starting sizes.
        SceneX* scene = theApp()->sceneManager->getScene();
        // The pointer is not kept: constructing a group with the scene enters it there, which is
        // how Flatten comes to write it.
        for (int i = 0; i < 2500; ++i)
            new Group(scene, ("extra group with a long name " + std::to_string(i)).c_str());
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0) << app;
        std::string flat = FakeHost::HandleBytes(host->sequenceData());
        std::string text = FlatText(flat);
        // The names alone come to 81390 characters: 2500 times the 29 of the fixed part, plus 8890
        // digits. That is also above 65535, so the stored size needs its third byte.
        EXPECT_GT(text.size(), 50000u);
        EXPECT_EQ(StoredSize(flat), flat.size());
        EXPECT_NE(text.find("**EndOfStream**"), std::string::npos) << app;
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);

        host->setSequenceData(FakeHost::HandleFromBytes(flat));
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
        // The last group added is looked up, since a text cut short would lose it first.
        EXPECT_NE(theApp()->sceneManager->getScene()->findGroup("extra group with a long name 2499"), nullptr)
            << app;
        ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    }
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, DamagedSequenceDataIsRefused)
{
    Start();
    // The first three cases are too short: for the tag, for the size field, and for a live record.
    // The fourth is long enough but carries an unknown tag.
    struct Case {
        std::string bytes;
        PF_Err result;
    } cases[] = {
        {std::string("FLA", 3), 512},
        {std::string("FLAT\x10", 5), 512},
        {std::string("LIVE\0\0", 6), 512},
        {std::string("JUNKJUNKJUNK"), 512},
        {std::string(""), 512},
    };
    for (const Case& c : cases) {
        // The host keeps its handle: the effect lets go of it without a new instance.
        PF_Handle damaged = FakeHost::HandleFromBytes(c.bytes);
        host->setSequenceData(damaged);
        EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), c.result) << c.bytes.size();
        EXPECT_EQ(host->sequenceData(), nullptr);
        EXPECT_EQ(theApp(), nullptr);
        // The effect has cleared the host's sequence data without disposing the handle, so the
        // test still owns it and must dispose it for the final count to match.
        HostDisposeHandle(damaged);
    }
    // A flat handle whose text cannot be read gives a fresh document.
    std::string junk("FLAT\x00\x00\x00\x00 Version \"Dimensiator WIN32 Scene Format 5.0\"\n", 54);
    // The whole string is 54 bytes, 8 before the text and 46 of text, so the size fits in its
    // lowest byte and the other three stay zero.
    junk[4] = static_cast<char>(junk.size());
    host->setSequenceData(FakeHost::HandleFromBytes(junk));
    // A format version the reader does not accept is no error to the host: the command answers 0,
    // the user sees a message, and the instance starts with the default scene.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0);
    EXPECT_NE(theApp()->sceneManager->getScene()->findCamera("dflt_cam"), nullptr);
    EXPECT_EQ(dmxwin::LastMessageBox().text,
              "File version error. This file was created with a newer version of the software.");
    host->call(PF_Cmd_SEQUENCE_SETDOWN);

    // A stored size of 0 is not read; a size far beyond the handle does not matter.
    std::string valid = FlatText(SetupAndFlattenAgain());
    for (uint32_t stored : {0u, 0xffffffffu}) {
        // The closing NUL marks the end of the text independently of the stored size, which the
        // loop below overwrites, lowest byte first.
        std::string bytes = std::string("FLAT", 4) + std::string(4, '\0') + valid + std::string(1, '\0');
        for (int k = 0; k < 4; ++k)
            bytes[4 + k] = static_cast<char>((stored >> (8 * k)) & 0xff);
        host->setSequenceData(FakeHost::HandleFromBytes(bytes));
        EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_RESETUP), 0) << stored;
        ASSERT_NE(theApp(), nullptr);
        EXPECT_NE(theApp()->sceneManager->getScene()->findCamera("dflt_cam"), nullptr) << stored;
        host->call(PF_Cmd_SEQUENCE_SETDOWN);
    }

    // Flatten of a handle that is not live.
    host->setSequenceData(FakeHost::HandleFromBytes("FLAT"));
    // Flatten refuses the handle and does not dispose it, so the pointer is kept for the test to
    // do so.
    PF_Handle kept = host->sequenceData();
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 512);
    EXPECT_EQ(
        dmxwin::LastMessageBox().text,
        "An Dimensiator save error has occurred (not FLAT).\rThis file is now corrupt. Do NOT save this file "
        "over an existing file.");
    HostDisposeHandle(kept);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

TEST_F(SequenceTest, ACancelledStartupOfferLeavesNoInstance)
{
    Start();
    // Setup is sent with no dialog answer queued in this test. The start-up offer then counts as
    // cancelled, and neither a handle nor an editor may remain.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETUP), 512);
    EXPECT_EQ(host->sequenceData(), nullptr);
    EXPECT_EQ(theApp(), nullptr);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);

    // A missing suite inside Setup ends in its guard.
    host->utilitySuiteMissing = true;
    EXPECT_EQ(SequenceSetupCall(), 4);
    EXPECT_STREQ(host->out().return_msg, "Failure during Sequence Setup - Main");
    EXPECT_EQ(theApp(), nullptr);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
    // The failed Setup may have left its dialog answer unused; clearing the queue keeps it from
    // reaching a later dialog.
    dmxwin::ClearAnswers();
}

TEST_F(SequenceTest, ALiveHandleFromAProjectMarksItCorrupt)
{
    Start();
    // Size and tag match a real live record, so those two checks cannot tell it apart. The
    // pointers inside are filled with 0x7f bytes, and following one would read a meaningless
    // address.
    std::string fake(static_cast<size_t>(kLiveHandleSize), '\x7f');
    std::memcpy(&fake[0], "LIVE", 4);
    host->setSequenceData(FakeHost::HandleFromBytes(fake));
    PF_Handle bad = host->sequenceData();
    // Render answers 0 even though it meets the bad record; what it leaves behind is the corrupt
    // mark, which the next Setup reports.
    EXPECT_EQ(host->call(PF_Cmd_RENDER), 0);
    host->setSequenceData(nullptr);
    // The mark outlives the sequence data that caused it: the host holds no handle now, yet Setup
    // makes no instance and answers 0 with a message.
    EXPECT_EQ(SequenceSetupCall(), 0);
    EXPECT_STREQ(host->out().return_msg,
                 "A Quorvane project in this file is corrupt. Please use a backup instead.");
    EXPECT_EQ(host->sequenceData(), nullptr);
    EXPECT_TRUE(IsProjectCorrupt());
    HostDisposeHandle(bad);
    dmxwin::ClearAnswers();
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

// A real instance exists before the false record turns up at another host. This shows that the
// record is judged by whether this process made it, and that refusing it does not disturb the real
// one.
TEST_F(SequenceTest, LiveDataThisProcessDidNotMakeIsNeverFollowed)
{
    Start();
    ASSERT_EQ(SequenceSetupCall(), 0);
    FakeHost other(&DimensiatorEntry);
    std::string fake(static_cast<size_t>(kLiveHandleSize), '\x7f');
    std::memcpy(&fake[0], "LIVE", 4);
    PF_Handle bad = FakeHost::HandleFromBytes(fake);
    other.setSequenceData(bad);
    EXPECT_EQ(other.call(PF_Cmd_RENDER), 0);
    EXPECT_EQ(other.call(PF_Cmd_SEQUENCE_FLATTEN), 512);
    EXPECT_TRUE(IsProjectCorrupt());
    HostDisposeHandle(bad);
    // The instance of this process is still served and set down.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    // The corrupt mark does not stop commands for a known instance. Setdown comes after Flatten
    // here, so the pending live handle has to go too.
    EXPECT_EQ(host->call(PF_Cmd_SEQUENCE_SETDOWN), 0);
    EXPECT_EQ(HostLiveHandleCount(), liveHandles);
}

}  // namespace
