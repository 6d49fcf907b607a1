/*
 * Drives the task profiler with a clock that moves only when a test moves it, so each charge can
 * be checked as an exact number. The fixture installs the clock before a test and takes it out
 * afterwards. A test makes a task current by switch or push, advances the clock or records memory
 * and disk use, then reads the task records or the written report. Elapsed ticks reach a record
 * when its task stops being current, so the order of switches and clock steps decides what is
 * charged to whom.
 */
#include "core/Diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

int fakeNow = 0;
int FakeClock()
{
    return fakeNow;
}

// The clock is set on the class, not on the object, so it outlasts the fixture and TearDown has to
// take it out again. Each test gets a fresh fixture, which is why task indices start at 0 in every
// one.
class Profiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests leave the clock advanced. A start other than 0 also shows up a charge
        // measured from 0 instead of from the switch.
        fakeNow = 1000;
        TaskProfiler::setClock(FakeClock);
    }
    void TearDown() override { TaskProfiler::setClock(nullptr); }
    TaskProfiler profiler;
};

TEST_F(Profiler, SwitchingChargesTime)
{
    EXPECT_EQ(profiler.switchToName("load"), 0);
    EXPECT_EQ(profiler.task(0).invocations, 1);
    fakeNow += 40;
    // The current task again: no invocation, no charge.
    EXPECT_EQ(profiler.switchTo(0), 0);
    EXPECT_EQ(profiler.switchToName("load"), 0);
    EXPECT_EQ(profiler.task(0).invocations, 1);
    // The 40 ticks are still pending here. They enter the record only when another task takes over
    // below.
    EXPECT_EQ(profiler.task(0).cpuTicks, 0);

    EXPECT_EQ(profiler.switchToName("render"), 1);
    EXPECT_EQ(profiler.task(0).cpuTicks, 40);
    EXPECT_EQ(profiler.task(1).invocations, 1);
    fakeNow += 5;
    EXPECT_EQ(profiler.switchToName("load"), 0);  // the first record of that name
    EXPECT_EQ(profiler.task(0).invocations, 2);
    EXPECT_EQ(profiler.task(1).cpuTicks, 5);

    fakeNow += 7;
    // No task has index 9, so this ends the current one: "load" gets its 7 ticks, 40 + 7 = 47, and
    // nobody is current afterwards.
    EXPECT_EQ(profiler.switchTo(9), -1);
    EXPECT_EQ(profiler.currentIndex(), -1);
    EXPECT_EQ(profiler.task(0).cpuTicks, 47);
    fakeNow += 100;  // nobody is charged
    // With no current task the allocation is dropped, as the 0 bytes of task 0 show below.
    profiler.recordAlloc(10);
    EXPECT_EQ(profiler.switchTo(1), 1);
    EXPECT_EQ(profiler.task(0).cpuTicks, 47);
    EXPECT_EQ(profiler.task(0).bytesAllocated, 0);

    profiler.reset();
    EXPECT_EQ(profiler.taskCount(), 0);
    EXPECT_EQ(profiler.currentIndex(), -1);
    EXPECT_EQ(profiler.popTask(), -1);
}

TEST_F(Profiler, PushAndPop)
{
    profiler.pushTask("a");
    fakeNow += 10;
    profiler.pushTask("b");
    fakeNow += 25;
    EXPECT_EQ(profiler.popTask(), 0);
    EXPECT_EQ(profiler.currentIndex(), 0);
    EXPECT_EQ(profiler.task(1).cpuTicks, 25);
    // Coming back by a pop counts as an invocation: one for the push, one for the return.
    EXPECT_EQ(profiler.task(0).invocations, 2);
    EXPECT_EQ(profiler.popTask(), -1);  // "a" was pushed with nothing current
    EXPECT_EQ(profiler.pushTaskIndex(1), 1);
    // Back to 0 and not to -1: the pop that answered -1 left "a" as the task to return to.
    EXPECT_EQ(profiler.popTask(), 0);
}

TEST_F(Profiler, Accounting)
{
    profiler.switchToName("mesh");
    profiler.recordAlloc(100);
    profiler.recordFree(60);
    profiler.recordAlloc(10);
    EXPECT_EQ(profiler.task(0).bytesAllocated, 110);
    EXPECT_EQ(profiler.task(0).bytesFreed, 60);
    // The peak is the largest amount in use seen after an allocation: 100, after the first.
    EXPECT_EQ(profiler.task(0).peakBytes, 100);
    // In use before this: 110 - 60 = 50. Adding 70 makes 120, which passes the old peak of 100.
    profiler.recordAlloc(70);
    EXPECT_EQ(profiler.task(0).peakBytes, 120);
    profiler.recordFree(70);
    profiler.recordOpen();
    profiler.recordRead(2048);
    profiler.recordRead(2048);
    profiler.recordWrite(1);
    const TaskRecord& t = profiler.task(0);
    EXPECT_EQ(t.bytesAllocated, 180);
    EXPECT_EQ(t.bytesFreed, 130);
    EXPECT_EQ(t.opens, 1);
    EXPECT_EQ(t.reads, 2);
    EXPECT_EQ(t.bytesRead, 4096);
    EXPECT_EQ(t.writes, 1);
    EXPECT_EQ(t.bytesWritten, 1);

    // Long names are cut to 31 characters; a null name is the empty name.
    profiler.switchToName("a task name that is far longer than thirty-one characters");
    // The 31st character is the blank after "longer", so the stored name ends in a blank.
    EXPECT_EQ(std::string(profiler.task(1).name), "a task name that is far longer ");
    profiler.switchToName(nullptr);
    EXPECT_EQ(std::string(profiler.task(2).name), "");
}

TEST_F(Profiler, ReportOfOneTask)
{
    dmxtest::TempFolder temp;
    profiler.switchToName("render");
    profiler.recordAlloc(3 * 1048576);
    profiler.recordFree(1048576);
    profiler.recordOpen();
    profiler.recordRead(1048576 / 2);
    // 1500 ticks are printed as 1.50 seconds, so the report takes a tick as a millisecond.
    fakeNow += 1500;
    std::string path = temp.file("report.txt");
    ASSERT_EQ(profiler.writeReport(path.c_str()), 0);
    // Writing the report ends the current task first. Without that the 1500 pending ticks would be
    // missing from it.
    EXPECT_EQ(profiler.currentIndex(), -1);
    EXPECT_EQ(profiler.task(0).cpuTicks, 1500);

    const std::string expected = "\r\n\r\n\t\tCPU Time Report\r\n\r\n\r\n"
                                 "Task                               Invoked     CPU Time (secs)\r\n\r\n"
                                 "render                               1          1.50   (100.0%)\r\n"
                                 "Total                                           1.50   (100.0%)\r\n"
                                 "\r\n\r\n\t\tHeap Allocation Report\r\n\r\n\r\n"
                                 "Task                        Alloc'd (Mb) Dealloc'd (Mb) Maximum\r\n\r\n"
                                 "render                             3.000     1.000     3.000\r\n"
                                 "Total                              3.000     1.000\r\n"
                                 "\r\n\r\n\t\tDisk Activity Report\r\n\r\n\r\n"
                                 "Task                           Opens Reads (Mb) Writes (Mb)\r\n\r\n"
                                 "render                          1     1   0.500     0   0.000\r\n"
                                 "Total                           1     1   0.500     0   0.000\r\n";
    EXPECT_EQ(dmxtest::ReadFileText(path), expected);
}

TEST_F(Profiler, ReportWithoutTimeAndFailures)
{
    dmxtest::TempFolder temp;
    profiler.switchToName("idle");
    profiler.switchToName("busy");
    std::string path = temp.file("zero.txt");
    ASSERT_EQ(profiler.writeReport(path.c_str()), 0);
    std::string text = dmxtest::ReadFileText(path);
    // The clock never moved, so the total is 0 and a share of it cannot be computed. Tasks then
    // show 0.0%, while the total line keeps its 100.0%.
    EXPECT_NE(text.find("idle                                 1          0.00   (0.0%)\r\n"), std::string::npos);
    EXPECT_NE(text.find("Total                                           0.00   (100.0%)\r\n"), std::string::npos);
    // Every line ends in CR LF.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "at byte " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "at byte " << i;
        }
    }

    // Missing folders are not created, and a folder itself cannot be written as a file.
    EXPECT_EQ(profiler.writeReport(temp.file("no/such/folder/r.txt").c_str()), -1);
    EXPECT_EQ(profiler.writeReport(temp.path().c_str()), -1);
}

TEST(ProgramProfiler, StartsEmpty)
{
    EXPECT_EQ(TheTaskProfiler().currentIndex(), -1);
}

}  // namespace
