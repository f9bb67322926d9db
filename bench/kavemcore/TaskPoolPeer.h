#pragma once
// The task-pool pair's hand-made threads, compiled apart from any task.

class ITask;

// Runs the task on n fresh std::threads, each calling its has-work and step
// operations until it is done or a step did no work, and joins them.
void RunTaskOnOwnThreads(ITask* task, int n);
