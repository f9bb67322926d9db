#include "Marking/programs/MotorProgramProcess.h"

#include "Device/MotorProgram.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/MethodProcess.h"
#include "ui/station/MotorSystemPanel.h"

#include <memory>

TASK_SCHEDULER* BuildMotorProgramProcess(MOTOR_PROGRAM* program, HashTable* environment, PROCESS_RESULTS onFinish,
                                         void* data)
{
    if (!program)
        return nullptr;
    // The processes are made from the steps while building; the one-step
    // program is not needed after.
    FULL_OPTIMIZATION_METHOD full;
    full.addStep(program->clone());
    return BuildMethodProcess(environment, nullptr, &full, nullptr, onFinish, data);
}

void InstallMotorProgramProcess()
{
    SetMotorProgramProcessBuilder(&BuildMotorProgramProcess);
}
