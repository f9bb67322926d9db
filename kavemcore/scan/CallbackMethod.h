#pragma once
// A method whose run-time step a plain callback makes from the held
// parameter set; and a ready step that takes its inputs (it stands first
// in a run and posts nothing of them) and, when its input has ended,
// calls a notification once with the set on the thread that steps the run.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"

#include <cstdint>

class PROPERTY_SET;
class TASK;

enum : int { CALLBACK_METHOD_TYPE = 0x1800 };

// Makes the run-time step from the parameters and the method's argument.
typedef ProcessNode* (*CALLBACK_METHOD_ROUTINE)(PROPERTY_SET* parameters, intptr_t argument);
typedef void (*CALLBACK_PROCESS_NOTIFY)(PROPERTY_SET* parameters, void* data);

class KAVEM_API CALLBACK_METHOD : public OPTIMIZATION_METHOD {
public:
    CALLBACK_METHOD() = default;
    // Gives its reference on the set back.
    ~CALLBACK_METHOD() override;
    CALLBACK_METHOD(const CALLBACK_METHOD&) = delete;
    CALLBACK_METHOD& operator=(const CALLBACK_METHOD&) = delete;

    void setCallback(CALLBACK_METHOD_ROUTINE routine, intptr_t argument);
    // Takes a reference on the set (null: none), then gives the old one
    // back, so setting the same set again is safe.
    void setParameters(PROPERTY_SET* parameters);
    PROPERTY_SET* parameters() const { return parameters_; }

    // The same callback, argument and set; neither the name nor the
    // object reference.
    OPTIMIZATION_METHOD* clone() const override;
    // callback(parameters, argument); null without a callback.
    ProcessNode* makeProcess() const override;

private:
    PROPERTY_SET* parameters_ = nullptr;
    CALLBACK_METHOD_ROUTINE routine_ = nullptr;
    intptr_t argument_ = 0;
};

class KAVEM_API CallbackProcess : public ProcessNode {
public:
    // notify may be null; the step holds a reference on the set.
    CallbackProcess(CALLBACK_PROCESS_NOTIFY notify, void* data, PROPERTY_SET* properties);
    ~CallbackProcess() override;
    int step() override;

private:
    CALLBACK_PROCESS_NOTIFY routine_;
    void* data_;
    PROPERTY_SET* properties_;
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
};
