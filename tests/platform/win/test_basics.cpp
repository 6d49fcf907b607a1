/*
 * Exercises the layer's cursors, message boxes, clock and module and system queries through the
 * ordinary Windows calls, then reads what the layer recorded through its dmxwin helpers. The layer
 * keeps this state globally, so the fixture resets it on both sides of each test. Answers must be
 * queued before the box that takes them is opened.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/win32.h"

namespace {

class WinBasics : public ::testing::Test {
protected:
    void SetUp() override { dmxwin::ResetTestState(); }
    void TearDown() override { dmxwin::ResetTestState(); }
};

// Finds the module by asking which allocation holds this function's own code; the base of a loaded
// module's allocation serves as its handle.
HMODULE OwnModule()
{
    MEMORY_BASIC_INFORMATION info;
    static int anchor;
    (void)anchor;
    EXPECT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(&OwnModule), &info, sizeof info), sizeof info);
    return static_cast<HMODULE>(info.AllocationBase);
}

TEST_F(WinBasics, ModuleCursorsAndArrowAreRecordedWhenSet)
{
    HMODULE module = OwnModule();
    ASSERT_NE(module, nullptr);
    HCURSOR busy = LoadCursorA(module, MAKEINTRESOURCE(212));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCE(212)), busy);  // same cursor, same handle
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, busy);

    SetCursor(busy);
    dmxwin::CursorState state = dmxwin::CurrentCursor();
    EXPECT_EQ(state.id, 212);
    EXPECT_FALSE(state.system);
    // SetCursor hands back the cursor it replaces, as callers need to restore it.
    EXPECT_EQ(SetCursor(arrow), busy);
    state = dmxwin::CurrentCursor();
    EXPECT_EQ(state.id, 32512);
    EXPECT_TRUE(state.system);
    // Only the two SetCursor calls count; loading a cursor does not.
    EXPECT_EQ(state.setCount, 2);

    // Unknown cursors: a number the library does not hold, a module number asked as system.
    EXPECT_EQ(LoadCursorA(module, MAKEINTRESOURCE(5000)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(212)), nullptr);
    EXPECT_EQ(LoadCursorA(module, "named"), nullptr);
}

TEST_F(WinBasics, MessageBoxRecordsAndTakesDefaultOrScriptedAnswer)
{
    struct Case {
        UINT type;
        int queued;  // 0: nothing queued
        int expected;
    };
    const Case cases[] = {
        {MB_OK, 0, IDOK},
        {MB_OKCANCEL, 0, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
        {MB_YESNO, IDNO, IDNO},
        {MB_OK, IDCANCEL, IDOK},      // Escape on a one-button box
        {MB_YESNO, IDCANCEL, IDYES},  // no Cancel button: the default answers
        {MB_RETRYCANCEL, IDCANCEL, IDCANCEL},
    };
    int count = 0;
    for (const Case& c : cases) {
        if (c.queued)
            dmxwin::QueueButton(c.queued);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "title", c.type), c.expected) << "type " << c.type;
        // The queued answer must be used up even when the box has no such button, or it would
        // answer the next case's box.
        EXPECT_EQ(dmxwin::PendingAnswers(), 0u);
        ++count;
    }
    MessageBoxA(nullptr, "Memory report\nline 2", "Memory", MB_OK | MB_ICONINFORMATION);
    dmxwin::MessageBoxRecord box = dmxwin::LastMessageBox();
    EXPECT_EQ(box.text, "Memory report\nline 2");
    EXPECT_EQ(box.title, "Memory");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // The record counts boxes since the reset in SetUp: one for each case and this one.
    EXPECT_EQ(box.count, count + 1);
}

TEST_F(WinBasics, VirtualClockAdvancesOnlyBySleep)
{
    dmxwin::UseVirtualClock(true);
    DWORD start = GetTickCount();
    Sleep(30);
    Sleep(100);
    // The difference is exactly 30 + 100 because real time does not move the virtual clock.
    EXPECT_EQ(GetTickCount() - start, 130u);
    dmxwin::AdvanceClock(5);
    EXPECT_EQ(GetTickCount() - start, 135u);
}

TEST_F(WinBasics, ModuleFileNameAndVersion)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(OwnModule(), path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::strlen(path), n);
    EXPECT_NE(std::strstr(path, "test_win"), nullptr);
    char tiny[5];
    // A path that does not fit returns the buffer's full size, 5, and leaves four characters and
    // the terminator.
    EXPECT_EQ(GetModuleFileNameA(OwnModule(), tiny, sizeof tiny), 5u);
    EXPECT_EQ(std::strlen(tiny), 4u);

    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(version.dwMajorVersion, 5u);

    MEMORYSTATUS memory;
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 0u);
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
}

}  // namespace
