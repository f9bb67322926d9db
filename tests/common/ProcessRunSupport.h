#pragma once
// Driving one process node in a test: over a controller whose input is
// given, to its end, and the objects it posted.

#include "glue_vc/PtrArray.h"
#include "optimise/ProcessNode.h"

#include <vector>

class HashTable;

namespace vt_test {

// Closes the input, binds the controller and the environment and steps the
// process to its end: false when it is not ready or does not end within
// maxSteps.
inline bool RunProcessToEnd(ProcessNode& process, ProcessController& controller, HashTable& environment,
                            int maxSteps)
{
    controller.closeInput();
    process.setController(&controller);
    process.setEnvironment(&environment);
    if (!process.isReady())
        return false;
    for (int i = 0; i < maxSteps; ++i)
        if (process.step() == 1)
            return true;
    return false;
}

// The objects the process posted to the controller, in order.
inline std::vector<OBJECT*> PostedObjects(const ProcessController& controller)
{
    std::vector<OBJECT*> out;
    if (PtrArray* box = controller.outbox())
        for (int i = 0; i < box->getCount(); ++i)
            out.push_back(static_cast<OBJECT*>(box->get(i)));
    return out;
}

}  // namespace vt_test
