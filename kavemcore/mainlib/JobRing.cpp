#include "mainlib/JobRing.h"

#include "mainlib/Task.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace {

std::atomic<int32_t> gLastSerial{0};

void DeleteJob(JOB* job)
{
    delete job;
}

int TaskJobStep(int32_t* state, void* data)
{
    TASK* task = nullptr;
    std::memcpy(&task, data, sizeof task);
    const int r = task->step();
    if (r == 1) {
        delete task;
        return 1;
    }
    if (r == 0)
        return JOB_NEXT;
    *state = JOB_STAY;
    return JOB_STAY;
}

}  // namespace

JOB_RING::JOB_RING() : current_(nullptr) {}

JOB_RING::~JOB_RING()
{
    // The ring owns the tasks handed to it: those still waiting go with it.
    if (JOB* first = current_) {
        JOB* job = first;
        do {
            if (IsTaskJob(job))
                delete reinterpret_cast<TASK*>(job->value);
            job = job->following;
        } while (job != first);
    }
    destroyAll();
}

void JOB_RING::clear()
{
    current_ = nullptr;
}

JOB* JOB_RING::append(JOB_STEP step, const void* data, int size, intptr_t value)
{
    std::unique_ptr<unsigned char[]> copy;
    if (size > 0) {
        copy.reset(new unsigned char[static_cast<size_t>(size)]);
        if (data)
            std::memcpy(copy.get(), data, static_cast<size_t>(size));
        else
            std::memset(copy.get(), 0, static_cast<size_t>(size));
    }
    JOB* job = new JOB{nullptr, nullptr, std::move(copy), step, value, gLastSerial.fetch_add(1) + 1, 0};
    if (!current_) {
        job->following = job->preceding = job;
        current_ = job;
    } else {
        JOB* last = current_->preceding;
        job->preceding = last;
        job->following = current_;
        last->following = job;
        current_->preceding = job;
    }
    return job;
}

JOB* JOB_RING::appendTask(TASK* task)
{
    return append(&TaskJobStep, &task, static_cast<int>(sizeof task), reinterpret_cast<intptr_t>(task));
}

int JOB_RING::runOnce()
{
    JOB* job = current_;
    if (!job)
        return 0;
    job->state = 0;
    const int r = job->step(&job->state, job->data.get());
    if (r & 3) {
        if (job->following == job) {
            current_ = nullptr;
        } else {
            job->preceding->following = job->following;
            job->following->preceding = job->preceding;
            if (current_ == job)
                current_ = job->following;
        }
        DeleteJob(job);
    } else if (r == JOB_NEXT) {
        if (current_ == job)
            current_ = job->following;
    }
    return r;
}

void JOB_RING::destroyAll()
{
    JOB* job = current_;
    current_ = nullptr;
    if (!job)
        return;
    job->preceding->following = nullptr;
    while (job) {
        JOB* next = job->following;
        DeleteJob(job);
        job = next;
    }
}

int IsTaskJob(const JOB* job)
{
    return job && job->step == &TaskJobStep ? 1 : 0;
}
