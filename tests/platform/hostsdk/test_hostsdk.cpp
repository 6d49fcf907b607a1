#include "platform/hostsdk/hostsdk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class HostHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        currentInData = HostDefaultInData();
        HostFailNextResizes(0);
        HostFailNextNewHandles(0);
        live = HostLiveHandleCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(HostLiveHandleCount(), live) << "a handle leaked";
        currentInData = HostDefaultInData();
    }
    int live = 0;
};

TEST_F(HostHandles, LockKeepsAddressAndResizeKeepsBytes)
{
    PF_Handle h = HostNewHandle(8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(HostHandleSize(h), 8);
    char* p = static_cast<char*>(HostLockHandle(h));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "ABCDEFGH", 8);
    // Nested locks answer the same address.
    EXPECT_EQ(HostLockHandle(h), p);
    HostUnlockHandle(h);
    // Still locked once: it cannot grow, and the data stays put.
    EXPECT_NE(HostResizeHandle(100, &h), PF_Err_NONE);
    EXPECT_EQ(HostHandleSize(h), 8);
    EXPECT_EQ(std::memcmp(p, "ABCDEFGH", 8), 0);
    HostUnlockHandle(h);

    // The refused resize makes the next lock give no address, once.
    EXPECT_EQ(HostLockHandle(h), nullptr);
    ASSERT_EQ(HostResizeHandle(100, &h), PF_Err_NONE);
    EXPECT_EQ(HostHandleSize(h), 100);
    char* q = static_cast<char*>(HostLockHandle(h));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "ABCDEFGH", 8), 0);
    HostUnlockHandle(h);

    // A locked handle shrinks in place.
    q = static_cast<char*>(HostLockHandle(h));
    ASSERT_EQ(HostResizeHandle(50, &h), PF_Err_NONE);
    EXPECT_EQ(HostHandleSize(h), 50);
    EXPECT_EQ(HostLockHandle(h), q);
    HostUnlockHandle(h);
    HostUnlockHandle(h);

    // Shrinking keeps the bytes that fit.
    ASSERT_EQ(HostResizeHandle(3, &h), PF_Err_NONE);
    q = static_cast<char*>(HostLockHandle(h));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "ABC", 3), 0);
    HostUnlockHandle(h);
    HostDisposeHandle(h);
}

TEST_F(HostHandles, FailedResizeShowsAtTheNextLock)
{
    PF_Handle h = HostNewHandle(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(HostLockHandle(h), "wxyz", 4);
    HostUnlockHandle(h);

    HostFailNextResizes(1);
    EXPECT_EQ(HostResizeHandle(64, &h), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(HostHandleSize(h), 4);
    EXPECT_EQ(HostLockHandle(h), nullptr);
    HostUnlockHandle(h);  // unlocking after the failed lock is harmless

    // The failure is reported once; the old data is intact.
    char* p = static_cast<char*>(HostLockHandle(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "wxyz", 4), 0);
    HostUnlockHandle(h);

    // A negative size is a failed resize too.
    EXPECT_NE(HostResizeHandle(-1, &h), PF_Err_NONE);
    EXPECT_EQ(HostLockHandle(h), nullptr);
    HostDisposeHandle(h);
}

TEST_F(HostHandles, NullAndRefusedHandles)
{
    EXPECT_EQ(HostLockHandle(nullptr), nullptr);
    EXPECT_EQ(HostHandleSize(nullptr), 0);
    HostUnlockHandle(nullptr);
    HostDisposeHandle(nullptr);
    PF_Handle none = nullptr;
    EXPECT_NE(HostResizeHandle(10, &none), PF_Err_NONE);
    EXPECT_NE(HostResizeHandle(10, nullptr), PF_Err_NONE);

    HostFailNextNewHandles(1);
    EXPECT_EQ(HostNewHandle(16), nullptr);
    EXPECT_EQ(HostNewHandle(-5), nullptr);
    PF_Handle empty = HostNewHandle(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(HostHandleSize(empty), 0);
    EXPECT_NE(HostLockHandle(empty), nullptr);
    HostUnlockHandle(empty);
    HostDisposeHandle(empty);
}

// A host of a test's own: the handle calls go through the current input record.
int customLocks = 0;
void* CountingLock(PF_Handle h)
{
    ++customLocks;
    return HostDefaultInData()->utils->handles.host_lock_handle(h);
}

TEST_F(HostHandles, CallsGoThroughTheCurrentRecord)
{
    PF_UtilCallbacks utils = *HostDefaultInData()->utils;
    utils.handles.host_lock_handle = CountingLock;
    PF_InData record = *HostDefaultInData();
    record.utils = &utils;
    currentInData = &record;
    PF_Handle h = HostNewHandle(1);
    customLocks = 0;
    EXPECT_NE(HostLockHandle(h), nullptr);
    EXPECT_EQ(customLocks, 1);
    HostUnlockHandle(h);
    HostDisposeHandle(h);

    // A record without callbacks falls back to the built-in host.
    PF_InData bare = {};
    currentInData = &bare;
    h = HostNewHandle(2);
    EXPECT_NE(HostLockHandle(h), nullptr);
    HostUnlockHandle(h);
    HostDisposeHandle(h);
}

TEST(HostPlatformData, PluginPathIsTheOwnFileOrTheTestPath)
{
    currentInData = HostDefaultInData();
    HostSetPluginPath(nullptr);
    char buffer[260];
    int before = HostPlatformDataCallCount();
    ASSERT_EQ(HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, buffer), PF_Err_NONE);
    EXPECT_EQ(HostPlatformDataCallCount(), before + 1);
    // No plug-in library here: the answer is the test program's own file.
    EXPECT_EQ(buffer[0], '/');
    EXPECT_NE(std::string(buffer).find("test_hostsdk"), std::string::npos) << buffer;

    HostSetPluginPath("/tmp/fake/libdimensiator.so");
    ASSERT_EQ(HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, buffer), PF_Err_NONE);
    EXPECT_STREQ(buffer, "/tmp/fake/libdimensiator.so");

    // The answer never overruns the 260-character buffer.
    std::string longPath(400, 'x');
    HostSetPluginPath(longPath.c_str());
    char guarded[262];
    std::memset(guarded, '#', sizeof guarded);
    ASSERT_EQ(HostGetPlatformData(PF_PlatData_EXE_FILE_PATH, guarded), PF_Err_NONE);
    EXPECT_EQ(std::strlen(guarded), 259u);
    EXPECT_EQ(guarded[260], '#');

    EXPECT_NE(HostGetPlatformData(2, buffer), PF_Err_NONE);
    HostSetPluginPath(nullptr);
}

} // namespace

namespace {

struct Thrown {
    const char* what;
    void (*raise)();
    GuardCatch caught;
    int result;
    long code;
    const char* message;
};

const Thrown kThrown[] = {
    {"bad_alloc", [] { ThrowOutOfMemory(); }, GuardCatch::OutOfMemory, 4, 0,
     "Not enough memory to complete the operation."},
    {"eBaseError", [] { throw eBaseErrorGeneral; }, GuardCatch::BaseError, 4, 1,
     "Unable to complete the operation. (*1)"},
    {"eDimenError", [] { throw eDimenError(208); }, GuardCatch::DimenError, 512, 208,
     "Fatal Dimensiator error (208) occurred during operation."},
    {"host code", [] { throw 516L; }, GuardCatch::HostError, 516, 516,
     "After Effects Plugin error occurred during operation."},
    {"char*", [] { throw "disk on fire"; }, GuardCatch::Text, 4, 0, "disk on fire"},
    {"string", [] { throw std::string("no scene"); }, GuardCatch::Text, 4, 0, "no scene"},
    {"range", [] { throw ArrayRangeError(-1); }, GuardCatch::RangeError, 4, -1,
     "Unable to complete the operation. (*2)"},
    {"other", [] { throw 2.5; }, GuardCatch::Other, 4, 0, "Unable to complete the operation. (*2)"},
};

TEST(Guards, HostGuardTurnsEveryThrowIntoAResultAndMessage)
{
    for (const Thrown& t : kThrown) {
        SCOPED_TRACE(t.what);
        GuardResult r = GuardHostCall([&]() -> int { t.raise(); return 0; });
        EXPECT_EQ(r.caught, t.caught);
        EXPECT_EQ(r.result, t.result);
        EXPECT_EQ(r.code, t.code);
        EXPECT_EQ(r.message, t.message);
    }
    GuardResult ok = GuardHostCall([] { return 7; });
    EXPECT_EQ(ok.caught, GuardCatch::None);
    EXPECT_EQ(ok.result, 7);
    EXPECT_TRUE(ok.message.empty());
}

TEST(Guards, EditorGuardShowsTheMessage)
{
    dmxwin::ResetTestState();
    int shown = dmxwin::LastMessageBox().count;
    bool ran = false;
    GuardResult ok = GuardEditorCommand([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ok.caught, GuardCatch::None);
    EXPECT_EQ(dmxwin::LastMessageBox().count, shown);

    GuardResult r = GuardEditorCommand([] { throw std::string("cannot open the file"); });
    EXPECT_EQ(r.caught, GuardCatch::Text);
    dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
    EXPECT_EQ(box.count, shown + 1);
    EXPECT_EQ(box.text, "cannot open the file");
    EXPECT_EQ(box.title, "3D Dimensiator");
}

} // namespace
