/*
 * Passes objects from stage to stage of a run and clears up at its end. A controller's post
 * appends to the parent's input list, or to an outbox of its own while it has no parent. A
 * ProcessNode fetches its next object through a GetObjectTask, which polls the controller until
 * the answer is ready or finished. ResultCollector repeats that fetch and, once finished, closes
 * its output, lets the final callback take results, and frees controllers, environment and
 * objects.
 */
#include "optimise/ProcessNode.h"

#include "document/DeleteObjects.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "optimise/ProcessEnvironment.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

// ---- ProcessController ----------------------------------------------------------------------

ProcessController::ProcessController() : outbox_(new PtrArray) {}

// While linked, outbox_ is null and its list belongs to the parent, so no list is deleted twice.
// The objects in the lists are gathered by freeTree before it deletes a controller.
ProcessController::~ProcessController()
{
    delete inputs_;
    delete outbox_;
}

void ProcessController::addInput(OBJECT* object)
{
    if (!inputs_)
        inputs_ = new PtrArray;
    inputs_->add(object);
}

void ProcessController::setParent(ProcessController* next)
{
    // An earlier parent keeps what was already posted to it; detach starts a fresh, empty outbox.
    // Passing null or the controller itself thus only unlinks.
    if (parent_)
        detach();
    if (!next || next == this)
        return;
    parent_ = next;
    if (next->inputs_) {
        for (int i = 0; i < outbox_->getCount(); ++i)
            next->addInput(static_cast<OBJECT*>(outbox_->get(i)));
        delete outbox_;
    } else {
        next->inputs_ = outbox_;
    }
    // Carries a close made before linking over to the parent, which closeOutput could not reach
    // then; without this the parent would go on waiting.
    next->flags_ |= flags_ >> 1;
    outbox_ = nullptr;
}

void ProcessController::detach()
{
    if (!parent_)
        return;
    outbox_ = new PtrArray;
    parent_ = nullptr;
}

int ProcessController::status() const
{
    // Pending objects come before the closed flag: with 3 inputs, nextIndex_ at 2 and the input
    // closed, the answer is still ready, and finished only after one more next.
    if (inputs_ && nextIndex_ < inputs_->getCount())
        return PROCESS_READY;
    return (flags_ & INPUT_CLOSED) ? PROCESS_FINISHED : PROCESS_WAIT;
}

OBJECT* ProcessController::next(int* status)
{
    const int s = this->status();
    if (status)
        *status = s;
    if (s != PROCESS_READY)
        return nullptr;
    // Only the index moves; objects already handed out stay in the list, where results and
    // freeTree still find them.
    return static_cast<OBJECT*>(inputs_->get(nextIndex_++));
}

void ProcessController::post(OBJECT* object)
{
    ++postedCount_;
    if (parent_)
        parent_->addInput(object);
    else
        outbox_->add(object);
}

void ProcessController::closeOutput()
{
    flags_ |= OUTPUT_CLOSED;
    if (parent_)
        parent_->flags_ |= INPUT_CLOSED;
}

// ---- ProcessNode ----------------------------------------------------------------------------

ProcessNode::ProcessNode() = default;

ProcessNode::~ProcessNode()
{
    delete[] name_;
}

const char* ProcessNode::name()
{
    return getName();
}

const char* ProcessNode::getName() const
{
    return name_ ? name_ : "noname";
}

int ProcessNode::isReady()
{
    return 1;
}

void ProcessNode::setName(const char* name)
{
    // Copied before the old name goes, so a node's own name may be passed in.
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}

GetObjectTask* ProcessNode::spawnChild(OBJECT** object, int* status)
{
    if (!controller_) {
        *status = PROCESS_FINISHED;
        *object = nullptr;
        return nullptr;
    }
    // The task writes through object and status when it steps, so both must outlive it.
    auto* task = new GetObjectTask(object, status, controller_, this);
    if (owner) {
        RunTask(this, task);
    } else {
        // One poll answers at once; stepping a wait to its end here would
        // never end, as nothing else runs meanwhile.
        task->step();
    }
    return task;
}

void ProcessNode::postResult(OBJECT* object)
{
    if (controller_)
        controller_->post(object);
}

void ProcessNode::closeOutput()
{
    if (controller_)
        controller_->closeOutput();
}

void* ProcessNode::findObject(const char* key) const
{
    return FindEnvironmentObject(environment_, key);
}

// ---- GetObjectTask --------------------------------------------------------------------------

GetObjectTask::GetObjectTask(OBJECT** object, int* status, ProcessController* controller, ProcessNode* creator)
    : object_(object), status_(status), controller_(controller), creator_(creator)
{
}

int GetObjectTask::step()
{
    int status = PROCESS_WAIT;
    *object_ = controller_->next(&status);
    *status_ = status;
    if (status == PROCESS_WAIT) {
        ++rate;
        return 0;
    }
    return 1;
}

const char* GetObjectTask::name()
{
    return "Get object";
}

// ---- ResultCollector ------------------------------------------------------------------------

namespace {

void DeleteHeldObjects(void* holder)
{
    DeleteObject(static_cast<OBJECT*>(holder));
}

// Sorted by address, as set_difference and binary_search need ordered ranges; a null list gives an
// empty one.
std::vector<OBJECT*> Entries(const PtrArray* list)
{
    std::vector<OBJECT*> entries;
    if (list) {
        entries.reserve(static_cast<size_t>(list->getCount()));
        for (int i = 0; i < list->getCount(); ++i)
            entries.push_back(static_cast<OBJECT*>(list->get(i)));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

ResultCollector::ResultCollector() = default;

// The task points at item_, status_ and a controller, so it goes before them. freeTree runs here
// only if step never reached the finish.
ResultCollector::~ResultCollector()
{
    delete child_;
    if (!freed_)
        freeTree({});
}

void ResultCollector::setCallbacks(PROCESS_RESULTS onItem, PROCESS_RESULTS onFinish, PROCESS_DONE onDone,
                                   void* userData)
{
    onItem_ = onItem;
    onFinish_ = onFinish;
    onDone_ = onDone;
    userData_ = userData;
}

void ResultCollector::setControllers(PtrArray* controllers)
{
    controllers_ = controllers;
}

void ResultCollector::setOwnedEnvironment(HashTable* environment)
{
    ownedEnvironment_ = environment;
    setEnvironment(environment);
}

PtrArray* ResultCollector::results() const
{
    return lastController_ ? lastController_->inputs() : nullptr;
}

// Alternates between two states: state 1 asks for an object, and the next call acts on the answer.
// A wait answer just leads to asking again; 1 is returned only after the final clean-up.
int ResultCollector::step()
{
    if (state_ == 1) {
        child_ = spawnChild(&item_, &status_);
        state_ = 2;
        return 0;
    }
    delete child_;
    child_ = nullptr;
    state_ = 1;
    if (status_ == PROCESS_READY) {
        if (onItem_)
            onItem_(environment(), results(), userData_);
        return 0;
    }
    if (status_ != PROCESS_FINISHED)
        return 0;

    closeOutput();
    std::vector<OBJECT*> kept;
    if (onFinish_) {
        // If the results hold A, B and C before the callback and A and C after it, kept is B,
        // which freeTree then leaves alone.
        const std::vector<OBJECT*> before = Entries(results());
        onFinish_(environment(), results(), userData_);
        // What the callback took out of the results is its own now.
        const std::vector<OBJECT*> after = Entries(results());
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(kept));
    }
    freeTree(kept);
    if (onDone_)
        onDone_(userData_);
    return 1;
}

// Objects outside kept are linked to a local holder first, since deleting a controller also
// deletes the lists that lead to them.
void ResultCollector::freeTree(const std::vector<OBJECT*>& kept)
{
    freed_ = true;
    OBJECT holder;
    bool holds = false;
    const auto hold = [&](const PtrArray* list) {
        if (!list)
            return;
        for (int i = 0; i < list->getCount(); ++i) {
            auto* object = static_cast<OBJECT*>(list->get(i));
            if (!object || std::binary_search(kept.begin(), kept.end(), object))
                continue;
            LinkObjects(&holder, object);
            holds = true;
        }
    };
    if (controllers_) {
        for (int i = 0; i < controllers_->getCount(); ++i) {
            auto* controller = static_cast<ProcessController*>(controllers_->get(i));
            if (!controller)
                continue;
            hold(controller->inputs());
            // Posts that never reached a next stage passed through as well.
            hold(controller->outbox());
            // Cleared before the delete, so results answers null afterwards rather than reading a
            // freed controller.
            if (controller == lastController_)
                lastController_ = nullptr;
            if (controller == this->controller())
                setController(nullptr);
            delete controller;
        }
        delete controllers_;
        controllers_ = nullptr;
    }
    if (ownedEnvironment_ == environment())
        setEnvironment(nullptr);
    delete ownedEnvironment_;
    ownedEnvironment_ = nullptr;
    if (holds)
        DeleteRunObjects(&holder);
}

void DeleteRunObjects(OBJECT* holder)
{
    RunOnMainThread(&DeleteHeldObjects, holder);
}
