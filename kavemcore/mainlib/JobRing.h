#pragma once
// The job ring behind the main loop's task queues: a circular list of jobs
// with a current job. The loop runs the current job once per turn; its
// result says whether the job is finished, hands the turn to the next job
// or runs again. Not synchronised: main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <memory>

class TASK;

// A job's step: gets the job's state word (0 before every run) and its
// data; answers a result code (see JOB_RING::runOnce).
typedef int (*JOB_STEP)(int32_t* state, void* data);

struct JOB {
    JOB* following;  // the ring runs in this direction
    JOB* preceding;
    std::unique_ptr<unsigned char[]> data;  // copy of the arguments
    JOB_STEP step;
    intptr_t value;  // kept for the creator
    int32_t serial;  // 1 for the first job of the process
    int32_t state;
};

// Results of a step.
enum : int {
    JOB_NEXT = 8,      // not finished, the next job gets the turn
    JOB_STAY = 4,      // what a task job answers when its task runs again
};

class KAVEM_API JOB_RING {
public:
    JOB_RING();
    JOB_RING(const JOB_RING&) = delete;
    JOB_RING& operator=(const JOB_RING&) = delete;
    // Deletes every job (destroyAll) and the tasks of task jobs, unrun.
    ~JOB_RING();

    JOB* current() const { return current_; }

    // Forgets every job without deleting it.
    void clear();
    // A new job with a copy of size bytes of data (none for size 0) and the
    // next serial, placed just before the current job so that it runs after
    // every job already waiting; the first job becomes current.
    JOB* append(JOB_STEP step, const void* data, int size, intptr_t value);
    // A task job: data and value are the task; its step runs the task's
    // step. Task result 1: the task is deleted and the job finishes; 0: the
    // next job gets the turn; any other: the task runs again next time.
    JOB* appendTask(TASK* task);
    // 0 on an empty ring. Otherwise runs the current job and answers its
    // result r: r with bit 0 or 1 set finishes the job (it is unlinked and
    // deleted, the following job becomes current); JOB_NEXT makes the
    // following job current; anything else keeps the job current. A step
    // that throws leaves the ring as it was.
    int runOnce();
    // Deletes every job (not the tasks of task jobs).
    void destroyAll();

private:
    JOB* current_;
};

// 1 when the job is a task job (its value is its TASK).
KAVEM_API int IsTaskJob(const JOB* job);
