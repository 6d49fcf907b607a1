/*
 * Books processor time, heap use and disk traffic to whichever task is current and prints the
 * totals as three text tables. switchTo is the centre: switching by name, pushing and popping end
 * there, and it charges the time since lastClock_ to the task being left. The record methods only
 * add to the current task and do nothing without one. The tasks, the stack of interrupted indexes
 * and current_ belong to one profiler, while the clock is shared by all.
 */
#include "core/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/File.h"

namespace {

int ProcessorClock()
{
    // Milliseconds of processor time, wrapping like a 32-bit counter.
    unsigned long long ms = static_cast<unsigned long long>(std::clock()) * 1000ull /
                            static_cast<unsigned long long>(CLOCKS_PER_SEC);
    return static_cast<int>(static_cast<unsigned>(ms & 0xffffffffull));
}

int (*profilerClock)() = ProcessorClock;

// Counters wrap like the 32-bit counters they are, without overflow.
void Add(int& counter, int amount)
{
    counter = static_cast<int>(static_cast<unsigned>(counter) + static_cast<unsigned>(amount));
}

int Difference(int later, int earlier)
{
    // The unsigned difference is right across one wrap: from 2147483647 to -2147483646 it is 3
    // ticks.
    return static_cast<int>(static_cast<unsigned>(later) - static_cast<unsigned>(earlier));
}

const char* const NL = "\r\n";

__attribute__((format(printf, 2, 3))) void WriteLine(File& file, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length it needed, so a longer line is cut to the 511 characters
    // stored.
    if (n >= static_cast<int>(sizeof line))
        n = static_cast<int>(sizeof line) - 1;
    file.write(line, n);
}

double Megabytes(int bytes)
{
    return bytes / 1048576.0;
}

// Constructed with the statics of this file, so initialisers in other files must not rely on it.
TaskProfiler theTaskProfiler;

}  // namespace

TaskRecord::TaskRecord(const char* taskName)
{
    name[0] = 0;
    if (taskName) {
        std::strncpy(name, taskName, sizeof name - 1);
        name[sizeof name - 1] = 0;
    }
}

TaskProfiler::TaskProfiler() : tasks_(0, 10), stack_(0, 10)
{
}

TaskProfiler::~TaskProfiler()
{
    current_ = -1;
}

void TaskProfiler::setClock(int (*clock)())
{
    profilerClock = clock ? clock : ProcessorClock;
}

void TaskProfiler::reset()
{
    tasks_.setCount(0);
    stack_.setCount(0);
    current_ = -1;
}

int TaskProfiler::switchTo(int i)
{
    // Nothing is charged or counted here: the task's time simply runs on from lastClock_.
    if (current_ >= 0 && i >= 0 && i == current_)
        return i;
    int now = profilerClock();
    // The task being left is charged before i is checked, so switchTo(-1) stops it without losing
    // time: from 1000 to 1250 adds 250 ticks.
    if (TaskRecord* running = current())
        Add(running->cpuTicks, Difference(now, lastClock_));
    if (i < 0 || i >= tasks_.count()) {
        current_ = -1;
        return -1;
    }
    current_ = i;
    Add(tasks_.item(i).invocations, 1);
    lastClock_ = now;
    return i;
}

int TaskProfiler::switchToName(const char* name)
{
    // Building the record first cuts the name as the stored names are cut; otherwise a longer one
    // would never match and be appended at every call.
    TaskRecord record(name);
    for (int i = 0; i < tasks_.count(); ++i) {
        if (std::strcmp(tasks_.item(i).name, record.name) == 0)
            return switchTo(i);
    }
    tasks_.append(record);
    return switchTo(tasks_.count() - 1);
}

int TaskProfiler::pushTask(const char* name)
{
    // Without a current task nothing is pushed, so pushes and stack entries need not match in
    // number.
    if (current_ >= 0)
        stack_.append(current_);
    return switchToName(name);
}

int TaskProfiler::pushTaskIndex(int i)
{
    if (current_ >= 0)
        stack_.append(current_);
    return switchTo(i);
}

int TaskProfiler::popTask()
{
    if (stack_.count() == 0)
        return -1;
    int i = stack_.item(stack_.count() - 1);
    stack_.setCount(stack_.count() - 1);
    // The resumed task counts one more invocation, unless it is still current.
    return switchTo(i);
}

void TaskProfiler::recordAlloc(int bytes)
{
    if (TaskRecord* t = current()) {
        Add(t->bytesAllocated, bytes);
        // The balance is this task's alone: memory freed while another task is current is charged
        // there. After 100 allocated, 60 freed and 50 allocated, 90 are in use and the peak stays
        // 100.
        int inUse = Difference(t->bytesAllocated, t->bytesFreed);
        if (inUse > t->peakBytes)
            t->peakBytes = inUse;
    }
}

void TaskProfiler::recordFree(int bytes)
{
    if (TaskRecord* t = current())
        Add(t->bytesFreed, bytes);
}

void TaskProfiler::recordOpen()
{
    if (TaskRecord* t = current())
        Add(t->opens, 1);
}

void TaskProfiler::recordRead(int bytes)
{
    if (TaskRecord* t = current()) {
        Add(t->bytesRead, bytes);
        Add(t->reads, 1);
    }
}

void TaskProfiler::recordWrite(int bytes)
{
    if (TaskRecord* t = current()) {
        Add(t->bytesWritten, bytes);
        Add(t->writes, 1);
    }
}

int TaskProfiler::writeReport(const char* path)
{
    // This comes before the file is opened, so the task stays stopped even when -1 is returned.
    switchTo(-1);
    FilePath name(path, 0, 0);
    File file(&name);
    if (file.openWrite(0, 0, 0) != 0)
        return -1;
    const int n = tasks_.count();

    WriteLine(file, "%s%s\t\tCPU Time Report%s%s%s", NL, NL, NL, NL, NL);
    WriteLine(file, "Task                               Invoked     CPU Time (secs)%s%s", NL, NL);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += tasks_.item(i).cpuTicks * 0.001;
    for (int i = 0; i < n; ++i) {
        const TaskRecord& t = tasks_.item(i);
        double seconds = t.cpuTicks * 0.001;
        // With no time at all every share is 0/0: print 0.0.
        double percent = total != 0.0 ? 100.0 * seconds / total : 0.0;
        WriteLine(file, "%-30s%8d%14.2f   (%3.1f%%)%s", t.name, t.invocations, seconds, percent, NL);
    }
    WriteLine(file, "%-46s%6.2f   (100.0%%)%s", "Total", total, NL);

    WriteLine(file, "%s%s\t\tHeap Allocation Report%s%s%s", NL, NL, NL, NL, NL);
    WriteLine(file, "Task                        Alloc'd (Mb) Dealloc'd (Mb) Maximum%s%s", NL, NL);
    double allocated = 0.0;
    double freed = 0.0;
    for (int i = 0; i < n; ++i) {
        const TaskRecord& t = tasks_.item(i);
        // Sums are kept in megabytes as double, so they can exceed what an int counter holds.
        allocated += Megabytes(t.bytesAllocated);
        freed += Megabytes(t.bytesFreed);
        WriteLine(file, "%-30s%10.3f%10.3f%10.3f%s", t.name, Megabytes(t.bytesAllocated), Megabytes(t.bytesFreed),
                  Megabytes(t.peakBytes), NL);
    }
    // The peaks get no total, as the tasks need not reach them at the same time.
    WriteLine(file, "%-30s%10.3f%10.3f%s", "Total", allocated, freed, NL);

    WriteLine(file, "%s%s\t\tDisk Activity Report%s%s%s", NL, NL, NL, NL, NL);
    WriteLine(file, "Task                           Opens Reads (Mb) Writes (Mb)%s%s", NL, NL);
    int opens = 0;
    int reads = 0;
    int writes = 0;
    double read = 0.0;
    double written = 0.0;
    for (int i = 0; i < n; ++i) {
        const TaskRecord& t = tasks_.item(i);
        Add(opens, t.opens);
        Add(reads, t.reads);
        Add(writes, t.writes);
        read += Megabytes(t.bytesRead);
        written += Megabytes(t.bytesWritten);
        WriteLine(file, "%-30s%3d%6d%8.3f%6d%8.3f%s", t.name, t.opens, t.reads, Megabytes(t.bytesRead), t.writes,
                  Megabytes(t.bytesWritten), NL);
    }
    WriteLine(file, "%-30s%3d%6d%8.3f%6d%8.3f%s", "Total", opens, reads, read, writes, written, NL);

    file.close();
    return 0;
}

TaskProfiler& TheTaskProfiler()
{
    return theTaskProfiler;
}
