/*
 * Checks that a pose written as keyword text reads back unchanged, that too new a version is
 * refused, and that copying follows its seed and group rules. Text goes either through BlockText
 * and ReadInto or through a host memory handle. When the text carries its own "begin AnimPose"
 * line, reading starts at a PoseHolder, which hands the block on to the pose; without that line
 * the pose is read into directly. Message boxes are counted in a record shared by the tests, so
 * they compare the count before and after.
 */
#include <cstring>

#include "animation/AnimKeywords.h"
#include "animation/AnimPose.h"
#include "core/Registry.h"
#include "materials/Camera.h"
#include "platform/hostsdk/hostsdk.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_system.h"
#include "scene/SceneHandleStream.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ReadInto;

namespace {

using PoseRecord = AnimTest;

// The record a track would be: "begin AnimPose" pushes the pose it holds.
class PoseHolder : public SceneRecord {
public:
    // Only the pointer is kept, so the pose must outlive the holder.
    explicit PoseHolder(AnimPose* pose) : pose_(pose) { registerKeyword("begin", Begin); }
    int write(SceneStream*) override { return 0; }
    Registry* keywordTable() override
    {
        // One table serves every PoseHolder. It is built on the first call and lasts until the
        // program ends, so the returned address stays valid.
        static Registry table(kKeywordTableBuckets);
        return &table;
    }
    const char* typeTag() override { return "PoseHolder"; }

private:
    static int Begin(SceneStream* s, SceneRecord* r)
    {
        char tag[64];
        // The read is tested first, so strcmp never looks at an unfilled buffer. Any other block
        // name ends in kSceneBad before the pose is touched.
        if (s->readToken(tag, sizeof tag) != kSceneOk || std::strcmp(tag, "AnimPose") != 0)
            return kSceneBad;
        // The cast holds only because this handler is registered by PoseHolder itself. Once
        // pushed, the pose receives the keywords up to its own end line.
        return s->pushCommandStack(static_cast<PoseHolder*>(r)->pose_);
    }
    AnimPose* pose_;
};

// The pose's block through a handle stream, and read back through one.
std::string HandleText(AnimPose* pose)
{
    // 64 bytes is just a starting size: the startBounds line of richPose alone is longer than
    // that.
    PF_Handle h = HostNewHandle(64);
    {
        // The inner scope ends the stream's life before the handle is locked and read.
        SceneHandleStream out(pose);
        out.attachOutput(h, 0);
        pose->writeBlock(&out);
        out.endStream();
    }
    // This constructor stops at the first zero byte, so the handle's text must be terminated. It
    // also copies, which lets the result outlive the disposed handle.
    std::string text(static_cast<const char*>(HostLockHandle(h)));
    HostUnlockHandle(h);
    HostDisposeHandle(h);
    return text;
}

int ReadHandleText(AnimPose* pose, const std::string& text)
{
    // One byte more than the text for the closing zero: 10 characters need 11 bytes, and the
    // memcpy below copies that zero along.
    PF_Handle h = HostNewHandle(static_cast<int>(text.size()) + 1);
    std::memcpy(HostLockHandle(h), text.c_str(), text.size() + 1);
    HostUnlockHandle(h);
    int result;
    {
        // Declared before the stream so that it is destroyed after it, since the stream is given
        // its address. Both are gone before the handle is disposed.
        PoseHolder holder(pose);
        SceneHandleStream in(&holder);
        in.attachInput(h, 0);
        result = dmxtest::ReadCommands(in);
    }
    HostDisposeHandle(h);
    return result;
}

class PoseFile : public PoseRecord {
protected:
    // Two groups, an object, a group and a camera element, settings and a fade.
    AnimPose* richPose()
    {
        ObjectP* a = cube("a", Vector3(1, 0, 0));
        ObjectP* b = cube("b", Vector3(0, 3, 0));
        CameraX* cam = new CameraX(&scene, "cam");
        AnimPose* pose = poseOf({a, b}, 5, 65);
        pose->setDescription("two \"boxes\"");
        pose->addGroup("G1");
        pose->addGroup("G2");
        pose->groups().item(0)->addMember(b);
        pose->groups().item(1)->setGroupType(1);
        // The two objects hold elements 0 and 1, so the group becomes element 2 and the camera
        // element 3, the index the round trip test looks up.
        pose->elements().item(pose->addElementCache())->setGroup(scene.findGroup("G1"));
        AnimElementCache* c = pose->elements().item(pose->addElementCache());
        c->setCamera(cam);
        Transform tweak;
        tweak.setTranslate(Vector3(0.5, 0, 0));
        pose->elements().item(0)->setTweakTransform(tweak);
        pose->settings().setDistributeType(AnimPoseSettings::CircleY);
        pose->settings().setDistributeParam2(45);
        pose->settings().setDistributeParam2b(200);
        pose->settings().setShuffleType(-1);
        pose->settings().setShuffleSeed(9);
        pose->settings().setGlobalScale(Vector3(50, 60, 70));
        pose->action().setActionType(AnimPathAction::PoseSpin);
        pose->action().setAmount1(90);
        pose->visibility().setVisType(AnimVis::FadeOn);
        pose->visibility().setStartTime(20);
        pose->visibility().setEndTime(60);
        pose->setStartBounds(Vector3(-1, -2, -3), Vector3(4, 5, 6));
        return pose;
    }
};

// Comparing text with text finds a value lost on the way back in, but not one the writer leaves
// out both times. The find checks and the direct reads of the restored pose cover some of those.
TEST_F(PoseFile, WrittenReadAndWrittenAgainIsTheSameText)
{
    AnimPose* pose = richPose();
    std::string text = BlockText(pose);
    // The reader accepts this keyword, but the writer does not put it out.
    EXPECT_EQ(text.find("animateTextBy"), std::string::npos);
    EXPECT_NE(text.find("animVersion \"4.0\""), std::string::npos);
    EXPECT_NE(text.find("startBounds -1.000000 -2.000000 -3.000000  4.000000 5.000000 6.000000"),
              std::string::npos);
    EXPECT_NE(text.find("visType FadeOn"), std::string::npos);

    AnimPose back(&scene, nullptr);
    PoseHolder holder(&back);
    ASSERT_EQ(ReadInto(&holder, text), 0);
    EXPECT_TRUE(BlockText(&back) == text);
    // A pose that was just read is marked stale, so its layout has to be computed again.
    EXPECT_TRUE(back.needsRecompute());
    EXPECT_EQ(back.frameEnd(), 65);
    ASSERT_EQ(back.groups().count(), 2);
    EXPECT_EQ(back.groups().item(1)->groupType(), 1);
    EXPECT_EQ(back.elements().item(3)->cameraItem(), scene.findCamera("cam"));

    std::string handleText = HandleText(pose);
    EXPECT_NE(handleText.find("begin AnimPose"), std::string::npos);
    AnimPose viaHandle(&scene, nullptr);
    ASSERT_EQ(ReadHandleText(&viaHandle, handleText), 0);
    EXPECT_TRUE(HandleText(&viaHandle) == handleText);
    EXPECT_TRUE(BlockText(&viaHandle) == text);
}

// 4.4 is the highest version let through. An accepted version is written back as it was read, in
// quotes: a bare 3.0 returns as "3.0" and is not raised to 4.0.
TEST_F(PoseRecord, VersionsAbove44AreRefusedWithTheMessage)
{
    const struct {
        const char* version;
        bool accepted;
        const char* written;
    } cases[] = {{"\"4.4\"", true, "4.4"}, {"3.0", true, "3.0"}, {"\"4.3\"", true, "4.3"},
                 {"4.1", true, "4.1"},     {"4.5", false, ""},   {"\"5.0\"", false, ""}};
    for (const auto& c : cases) {
        AnimPose pose(&scene, nullptr);
        // Taken anew for each case: a refusal must add exactly one box, an accepted version none.
        int before = dmxwin::LastMessageBox().count;
        int result = ReadInto(&pose, std::string("animVersion ") + c.version + "\nend AnimPose\n");
        dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
        if (c.accepted) {
            EXPECT_EQ(result, 0) << c.version;
            EXPECT_EQ(box.count, before) << c.version;
            std::string text = BlockText(&pose);
            EXPECT_NE(text.find(std::string("animVersion \"") + c.written + "\""), std::string::npos)
                << c.version << text;
        } else {
            EXPECT_EQ(result, -1) << c.version;
            EXPECT_EQ(box.count, before + 1) << c.version;
            EXPECT_EQ(box.text, "The animation information in this file is incompatible with this version of the "
                                "software.");
            EXPECT_EQ(box.title, "Attention !");
        }
    }
    // The same check inside the action's block.
    AnimPathAction action;
    int before = dmxwin::LastMessageBox().count;
    EXPECT_EQ(ReadInto(&action, "animVersion 4.5\nend AnimPathAction\n"), -1);
    EXPECT_EQ(dmxwin::LastMessageBox().count, before + 1);
}

// On assignment a source whose seed was not set leaves the target's 42 alone, a source seed of 1
// becomes the current tick count, and another seed such as 7 is copied. The common centre is
// neither copied nor reset.
TEST_F(PoseRecord, ActionCopiesFollowTheSeedRule)
{
    dmxwin::AdvanceClock(777);
    AnimPathAction source, target;
    target.setRandomSeed(42);
    target.setCommonCenter(Vector3(1, 2, 3));
    source.setActionType(AnimPathAction::PoseWander);
    source.setStartTime(12.3f);
    target = source;
    EXPECT_EQ(target.randomSeed(), 42);
    EXPECT_EQ(target.actionType(), AnimPathAction::PoseWander);
    // 12.3f widens to about 12.30000019, so comparing with the double 12.3 would fail.
    EXPECT_EQ(target.startTime(), static_cast<double>(12.3f));
    EXPECT_EQ(target.commonCenter().y, 2.0);
    source.setRandomSeed(1);
    target = source;
    EXPECT_EQ(target.randomSeed(), static_cast<int>(GetTickCount()));
    source.setRandomSeed(7);
    target = source;
    EXPECT_EQ(target.randomSeed(), 7);
    target.reset();
    EXPECT_EQ(target.actionType(), AnimPathAction::None);
    EXPECT_EQ(target.commonCenter().z, 3.0);

    AnimPathAction read;
    // Neither value stops the read: the result is still 0, and the fields end up as None and
    // Front.
    ASSERT_EQ(ReadInto(&read, "actionType \"Bogus\"\nfaceValue \"Up\"\nend AnimPathAction\n"), 0);
    EXPECT_EQ(read.actionType(), AnimPathAction::None);
    EXPECT_EQ(read.faceValue(), AnimPathAction::Front);
    EXPECT_EQ(read.endTime(), 100.0);
    // A type outside the named ones is written as "None".
    read.setActionType(99);
    EXPECT_NE(BlockText(&read).find("actionType \"None\""), std::string::npos);
}

TEST_F(PoseRecord, TheTextHookSuppliesTheMessage)
{
    // The hook is global, so it must be cleared at the end or later tests would see this message.
    // The checks are EXPECT, not ASSERT, so that a failure still reaches that last line.
    SetAnimTextHook([](int n) -> const char* { return n == kIncompatibleAnimationText ? "Too new." : nullptr; });
    AnimPose pose(&scene, nullptr);
    EXPECT_EQ(ReadInto(&pose, "animVersion 9\nend AnimPose\n"), -1);
    EXPECT_EQ(dmxwin::LastMessageBox().text, "Too new.");
    SetAnimTextHook(nullptr);
}

TEST_F(PoseRecord, AnimateTextByOnlyMarksThePose)
{
    AnimPose pose(&scene, nullptr);
    std::string before = BlockText(&pose);
    EXPECT_FALSE(pose.needsRecompute());
    ASSERT_EQ(ReadInto(&pose, "animateTextBy on\nend AnimPose\n"), 0);
    EXPECT_TRUE(pose.needsRecompute());
    EXPECT_EQ(BlockText(&pose), before);
}

TEST_F(PoseRecord, CopyModesNameTheGroups)
{
    ObjectP* a = cube("a");
    AnimPose* source = poseOf({a});
    source->addGroup("Named");
    source->groups().item(0)->addMember(a);
    source->settings().setDistributeType(AnimPoseSettings::Square);
    // Cleared so that the flag found on the copy below must come from copy itself, not from the
    // source.
    source->setNeedsRecompute(false);

    AnimPose inScene(&scene, nullptr);
    inScene.copy(1, source);
    EXPECT_NE(scene.findGroup("__grp"), nullptr);
    EXPECT_TRUE(inScene.needsRecompute());
    EXPECT_EQ(inScene.settings().distributeType(), AnimPoseSettings::Square);
    EXPECT_EQ(inScene.elements().item(0)->objectItem(), a);

    SceneX other("other");
    // The other scene needs its own "a" before the copy, because elements are matched to objects
    // by name there.
    new ObjectP(&other, "a");
    AnimPose across(&other, nullptr);
    across.copy(0, source);
    EXPECT_NE(other.findGroup("Named"), nullptr);
    EXPECT_EQ(other.findGroup("__grp"), nullptr);
    EXPECT_EQ(across.groups().item(0)->groupNode(), other.findGroup("Named"));
    EXPECT_EQ(across.elements().item(0)->objectItem(), other.findObject("a"));
    EXPECT_EQ(across.frameEnd(), source->frameEnd());
}

}  // namespace
