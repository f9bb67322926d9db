/*
 * Works as a two-beat state machine: in state 1 a step reads the controller into last_ and
 * status_, in state 2 the next step acts on what was read. finish() is the one teardown, reached
 * at the end of the input or from the destructor, and it leaves state_ at 0 so that it is not
 * repeated.
 */
#include "Marking/programs/MonitorCollectorNode.h"

#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"
#include "Marking/programs/ResultMonitor.h"

MonitorCollectorNode::~MonitorCollectorNode()
{
    if (state_ != 0)
        finish();
}

void MonitorCollectorNode::setEntry(RESULT_MONITOR_ENTRY* entry)
{
    entry_.set(entry);
}

RESULT_MONITOR_ENTRY* MonitorCollectorNode::entry()
{
    return static_cast<RESULT_MONITOR_ENTRY*>(entry_.get());
}

void MonitorCollectorNode::setOwnedEnvironment(HashTable* environment)
{
    owned_ = environment;
    setEnvironment(environment);
}

void MonitorCollectorNode::freeControllers()
{
    if (!controllers_)
        return;
    for (int i = 0; i < controllers_->getCount(); ++i)
        delete static_cast<ProcessController*>(controllers_->get(i));
    delete controllers_;
    controllers_ = nullptr;
}

void MonitorCollectorNode::finish()
{
    if (RESULT_MONITOR_ENTRY* e = entry()) {
        e->setProcessControl(nullptr);
        ResultMonitorEnd(e);
    }
    entry_.set(nullptr);
    freeControllers();
    setController(nullptr);
    // The node's environment is the table deleted next, so the pointer is dropped first.
    setEnvironment(nullptr);
    delete owned_;
    owned_ = nullptr;
    state_ = 0;
}

int MonitorCollectorNode::step()
{
    if (state_ == 1) {
        ResultMonitorUpdate(entry(), nullptr);
        last_ = controller() ? controller()->next(&status_) : nullptr;
        if (!controller())
            status_ = PROCESS_FINISHED;
        if (status_ != PROCESS_WAIT)
            state_ = 2;
        return 0;
    }
    if (state_ != 2)
        return 1;
    // Reading resumes unless finish() sets state_ to 0; from then on step() answers 1 without
    // touching the entry.
    state_ = 1;
    if (status_ == PROCESS_READY) {
        ResultMonitorUpdate(entry(), last_);
        return 0;
    }
    if (status_ == PROCESS_FINISHED) {
        closeOutput();
        finish();
        return 1;
    }
    return 0;
}
