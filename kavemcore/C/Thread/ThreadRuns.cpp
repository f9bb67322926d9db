/*
 * Runs each body on a new thread and keeps both in a heap record, whose address stays valid while
 * the list moves. Later starts collect finished records; waitAll and the destructor collect all.
 */
#include "C/Thread/ThreadRuns.h"

#include "C/Thread/Thread.h"

struct ThreadRuns::Run {
    std::unique_ptr<Thread> thread;
    std::function<void()> body;
};

namespace {

int RunBody(void* argument)
{
    (*static_cast<std::function<void()>*>(argument))();
    return 0;
}

}  // namespace

ThreadRuns::ThreadRuns() = default;

ThreadRuns::~ThreadRuns()
{
    reap(true);
}

void ThreadRuns::start(const char* name, std::function<void()> body)
{
    reap(false);
    auto run = std::make_unique<Run>();
    run->body = std::move(body);
    run->thread = std::make_unique<Thread>(name);
    run->thread->setTask(&RunBody, &run->body);
    run->thread->start();
    std::lock_guard<std::mutex> lock(mutex_);
    runs_.push_back(std::move(run));
}

void ThreadRuns::waitAll()
{
    reap(true);
}

void ThreadRuns::reap(bool wait)
{
    std::vector<std::unique_ptr<Run>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = runs_.begin(); it != runs_.end();) {
            if (wait || (*it)->thread->wait(0)) {
                done.push_back(std::move(*it));
                it = runs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Waiting happens outside the lock, so other starts are not held up. Without wait, the poll
    // above has already taken the completion, and a second wait would not return.
    for (auto& run : done) {
        if (wait)
            run->thread->wait(-1);
    }
}
