/*
 * Holds a callback with a counted parameter set and turns it into a run-time step on request, and
 * provides a step that notifies once its input has ended. Both classes take a reference on the set
 * and give it back on destruction, so the set outlives the step even if the method goes first.
 */
#include "scan/CallbackMethod.h"

#include "document/PropertySet.h"
#include "optimise/ProcessNode.h"

CALLBACK_METHOD::~CALLBACK_METHOD()
{
    setParameters(nullptr);
}

void CALLBACK_METHOD::setCallback(CALLBACK_METHOD_ROUTINE routine, intptr_t argument)
{
    routine_ = routine;
    argument_ = argument;
}

void CALLBACK_METHOD::setParameters(PROPERTY_SET* parameters)
{
    PROPERTY_SET* old = parameters_;
    parameters_ = parameters;
    if (parameters)
        parameters->addRef();
    if (old)
        old->release();
}

OPTIMIZATION_METHOD* CALLBACK_METHOD::clone() const
{
    auto* copy = new CALLBACK_METHOD;
    copy->setCallback(routine_, argument_);
    copy->setParameters(parameters_);
    return copy;
}

ProcessNode* CALLBACK_METHOD::makeProcess() const
{
    return routine_ ? routine_(parameters_, argument_) : nullptr;
}

CallbackProcess::CallbackProcess(CALLBACK_PROCESS_NOTIFY routine, void* data, PROPERTY_SET* properties)
    : routine_(routine), data_(data), properties_(properties)
{
    if (properties_)
        properties_->addRef();
}

CallbackProcess::~CallbackProcess()
{
    delete child_;
    if (properties_)
        properties_->release();
}

// Alternates between two states: 1 spawns a child to fetch input, 2 deletes that child and looks
// at the status it left. Returns 0 to be stepped again and 1 when done.
int CallbackProcess::step()
{
    if (state_ == 1) {
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    }
    delete child_;
    child_ = nullptr;
    state_ = 1;
    // Any status but finished goes back to state 1 for another fetch; the input itself is not
    // looked at.
    if (inputStatus_ != PROCESS_FINISHED)
        return 0;
    if (routine_)
        routine_(properties_, data_);
    closeOutput();
    return 1;
}
