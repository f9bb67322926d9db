#pragma once
// A process step that takes its input objects one at a time: each step
// either asks the upstream for the next object or hands the one it got to
// take(); the output closes when the input is finished.

#include "optimise/ProcessNode.h"

namespace vt_test {

class PollingProcess : public ProcessNode {
public:
    ~PollingProcess() override { delete child_; }
    int step() override
    {
        if (!polling_) {
            child_ = spawnChild(&object_, &status_);
            polling_ = true;
            return 0;
        }
        delete child_;
        child_ = nullptr;
        polling_ = false;
        if (status_ == PROCESS_FINISHED) {
            closeOutput();
            return 1;
        }
        if (status_ == PROCESS_READY)
            take(object_);
        return 0;
    }

protected:
    virtual void take(OBJECT* object) = 0;

private:
    GetObjectTask* child_ = nullptr;
    OBJECT* object_ = nullptr;
    int status_ = PROCESS_WAIT;
    bool polling_ = false;
};

}  // namespace vt_test
