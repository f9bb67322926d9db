#pragma once
// Work started on a worker thread of its own whose caller does not wait:
// each run owns its thread and is reaped (its thread ended) by a later
// start or by waitAll.

#include "KavemApi.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Thread;

class KAVEM_API ThreadRuns {
public:
    ThreadRuns();
    ThreadRuns(const ThreadRuns&) = delete;
    ThreadRuns& operator=(const ThreadRuns&) = delete;
    ~ThreadRuns();

    // Runs body on a new thread of the name and returns at once; the runs
    // that have ended are reaped first.
    void start(const char* name, std::function<void()> body);
    // Waits for every run started to end.
    void waitAll();

private:
    struct Run;
    void reap(bool wait);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Run>> runs_;
};
