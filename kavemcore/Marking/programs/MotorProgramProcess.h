#pragma once
// The run of a motor program as a process tree: a one-step program over a
// clone of the motor program, built with BuildMethodProcess. Installed for
// the motor system panel at start-up.

#include "KavemApi.h"
#include "optimise/ProcessNode.h"

class HashTable;
class MOTOR_PROGRAM;
class TASK_SCHEDULER;

// The scheduler of the run (the environment then the run's); null, and
// the environment the caller's, when it could not be built.
KAVEM_API TASK_SCHEDULER* BuildMotorProgramProcess(MOTOR_PROGRAM* program, HashTable* environment,
                                                   PROCESS_RESULTS onFinish, void* data);
KAVEM_API void InstallMotorProgramProcess();
