// TaskProfiler: CPU time, heap use and disk activity per named task, and the
// report file with the "CPU Time Report", "Heap Allocation Report" and "Disk
// Activity Report" tables.
//
// Code switches the current task by name or index (or pushes and pops tasks);
// the record operations charge the current task.  Ticks are milliseconds of
// processor time.
#pragma once

#include "core/qrqrArray.h"

struct TaskRecord {
    TaskRecord() { name[0] = 0; }
    // Copies the name (a null name gives ""; longer names are cut to 31 characters).
    explicit TaskRecord(const char* taskName);

    char name[32];
    int invocations = 0;
    int cpuTicks = 0;
    int bytesAllocated = 0;
    int bytesFreed = 0;
    int peakBytes = 0;
    int opens = 0;
    int reads = 0;
    int bytesRead = 0;
    int writes = 0;
    int bytesWritten = 0;
};

class TaskProfiler {
public:
    TaskProfiler();
    ~TaskProfiler();

    TaskProfiler(const TaskProfiler&) = delete;
    TaskProfiler& operator=(const TaskProfiler&) = delete;

    // No tasks, empty stack, no current task.
    void reset();
    // Charges the running task and makes task i current; -1 (and no current
    // task) when i names no task.  Switching to the current task changes nothing.
    int switchTo(int i);
    // The first task of that name becomes current; a new one is appended when
    // there is none.  Answers its index.
    int switchToName(const char* name);
    // Pushes the current task (when there is one) and switches.
    int pushTask(const char* name);
    int pushTaskIndex(int i);
    // Switches back to the task taken off the stack; -1 when the stack is empty.
    int popTask();

    void recordAlloc(int bytes);
    void recordFree(int bytes);
    void recordOpen();
    void recordRead(int bytes);
    void recordWrite(int bytes);

    // Charges and stops the running task, then writes the three tables (lines end
    // in CR LF).  0, or -1 when the file cannot be created.
    int writeReport(const char* path);

    int taskCount() const { return tasks_.count(); }
    const TaskRecord& task(int i) const { return tasks_.at(i); }
    // The index of the current task, or -1.
    int currentIndex() const { return current_; }

    // The clock behind the profiler (milliseconds); null restores the processor clock.
    static void setClock(int (*clock)());

private:
    TaskRecord* current() { return current_ >= 0 ? &tasks_.item(current_) : nullptr; }

    qrqrArray<TaskRecord> tasks_;
    qrqrArray<int> stack_;
    int current_ = -1;
    int lastClock_ = 0;
};

// The program-wide profiler: no command of this build records into it; it is
// there for whoever needs to measure a task.
TaskProfiler& TheTaskProfiler();
