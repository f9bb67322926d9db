#pragma once
// Batch work that waits: a queue of batch tasks (named lists of command
// lines from a batch file, or one command) that `NextCommand` runs one at
// a time, oldest first, and commands that wait on a worker thread until a
// file appears (`WaitForFile`).
//
// The console commands AddTask, AddCommand, NextCommand, ShowTaskList and
// WaitForFile are bound here. The queue belongs to the thread that runs
// commands (the main thread) and is not locked; a file wait hands its
// command back to the main thread through the deferred-call queue.

#include "KavemApi.h"

class StringArray;

// One queued batch task. Not the engine's cooperative TASK.
class KAVEM_API BATCH_TASK {
public:
    // Copies of name and path (null: empty); no commands.
    BATCH_TASK(const char* name, const char* path);
    BATCH_TASK(const BATCH_TASK&) = delete;
    BATCH_TASK& operator=(const BATCH_TASK&) = delete;
    ~BATCH_TASK();

    void setPath(const char* path);
    void addCommand(const char* line);

    const char* name() const { return name_; }
    // The full name of the batch file it came from; "" for one command.
    const char* path() const { return path_; }
    int commandCount() const;
    // Null outside the range.
    const char* command(int index) const;

private:
    char* name_;
    char* path_;
    StringArray* commands_;
};

// The queued tasks, oldest first (null outside the range).
KAVEM_API int GetQueuedTaskCount();
KAVEM_API const BATCH_TASK* GetQueuedTask(int index);
// The task NextCommand started last; null when none.
KAVEM_API const BATCH_TASK* GetCurrentBatchTask();

// Appends a task read from a batch file: the name made full against the
// program's folder; its logical lines, control characters made blanks,
// become the commands. A file that cannot be read gives a task without
// commands. name null: the task is named after the file.
KAVEM_API void AddBatchTask(const char* file, const char* name);
// Appends a task "Command" whose only command is line (none for null).
KAVEM_API void AddCommandTask(const char* line);
// Destroys the current task; the oldest queued one becomes current and
// its commands run at once, in order, with its batch file's path pushed.
// With an empty queue only the current task goes.
KAVEM_API void RunNextBatchTask();
// Prints the current task and the queued ones through the print routine.
KAVEM_API void ShowBatchTasks();
// Starts a worker "Wait for file" that checks once a second whether the
// file can be read, then posts the command to run at once on the main
// thread and ends. StopEngineThreads ends a wait that is still going.
KAVEM_API void WaitForFileThenRun(const char* file, const char* command);
