// The hand-made threads of the task-pool pair. This source sees no class
// that implements ITask, as the code of any caller running a task it was
// handed: the compiler cannot guess the task's type and inline its steps
// behind a check of it, so each step is two indirect calls, as in the
// pool's loop. It is compiled on its own (never in a batch with the
// source of the task).

#include "TaskPoolPeer.h"

#include "optimise/TaskPools.h"

#include <thread>
#include <vector>

void RunTaskOnOwnThreads(ITask* task, int n)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
        // A step that did no work ends the thread's loop, as it ends the
        // pool's slice.
        threads.emplace_back([task] {
            while (task->HasCalculation() && task->Calculate()) {
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}
