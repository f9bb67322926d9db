#include "scan/CallbackMethod.h"

#include "document/PropertySet.h"
#include "optimise/ProcessNode.h"

CALLBACK_METHOD::~CALLBACK_METHOD()
{
    setProperties(nullptr);
}

void CALLBACK_METHOD::setCallback(CALLBACK_METHOD_ROUTINE routine, void* data)
{
    routine_ = routine;
    data_ = data;
}

void CALLBACK_METHOD::setProperties(PROPERTY_SET* properties)
{
    if (properties)
        properties->addRef();
    if (properties_)
        properties_->release();
    properties_ = properties;
}

OPTIMIZATION_METHOD* CALLBACK_METHOD::clone() const
{
    auto* copy = new CALLBACK_METHOD;
    copy->setName(getName());
    copy->setCallback(routine_, data_);
    copy->setProperties(properties_);
    return copy;
}

ProcessNode* CALLBACK_METHOD::makeProcess() const
{
    return new CallbackProcess(routine_, data_, properties_);
}

CallbackProcess::CallbackProcess(CALLBACK_METHOD_ROUTINE routine, void* data, PROPERTY_SET* properties)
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
    if (inputStatus_ != PROCESS_FINISHED)
        return 0;
    if (routine_)
        routine_(properties_, data_);
    closeOutput();
    return 1;
}
