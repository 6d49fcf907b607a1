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

}  // namespace
