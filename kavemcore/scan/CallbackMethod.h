#pragma once
// A step that hands a property set to a callback: made empty, then given
// the callback and the set. Its process takes its inputs (it stands first
// in a run and posts nothing of them) and, when its input has ended,
// calls the callback once with the set on the thread that steps the run.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"

class PROPERTY_SET;
class TASK;

enum : int { CALLBACK_METHOD_TYPE = 0x1800 };

typedef void (*CALLBACK_METHOD_ROUTINE)(PROPERTY_SET* properties, void* data);

class KAVEM_API CALLBACK_METHOD : public OPTIMIZATION_METHOD {
public:
    CALLBACK_METHOD() = default;
    // Gives its reference on the set back.
    ~CALLBACK_METHOD() override;
    CALLBACK_METHOD(const CALLBACK_METHOD&) = delete;
    CALLBACK_METHOD& operator=(const CALLBACK_METHOD&) = delete;

    void setCallback(CALLBACK_METHOD_ROUTINE routine, void* data);
    // Takes a reference on the set (null: none), giving the old one back.
    void setProperties(PROPERTY_SET* properties);
    PROPERTY_SET* properties() const { return properties_; }

    // Same name, callback and set.
    OPTIMIZATION_METHOD* clone() const override;
    ProcessNode* makeProcess() const override;

private:
    CALLBACK_METHOD_ROUTINE routine_ = nullptr;
    void* data_ = nullptr;
    PROPERTY_SET* properties_ = nullptr;
};

class KAVEM_API CallbackProcess : public ProcessNode {
public:
    CallbackProcess(CALLBACK_METHOD_ROUTINE routine, void* data, PROPERTY_SET* properties);
    ~CallbackProcess() override;
    int step() override;

private:
    CALLBACK_METHOD_ROUTINE routine_;
    void* data_;
    PROPERTY_SET* properties_;
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
};
