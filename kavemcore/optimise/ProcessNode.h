#pragma once
// The pieces every optimisation run is built of. A run is a tree of
// cooperative processes (ProcessNode, each a TASK in a queue of one
// TASK_SCHEDULER) joined by ProcessControllers, each of which carries the
// document objects one stage hands to the next; a ResultCollector ends the
// tree, delivers its results and frees the run. The processes of a run
// share a named-object environment, a HashTable with text keys
// (ProcessEnvironment.h).
//
// Poll status of a controller: 0 an input is ready, 1 none now but more
// may come, 2 the input is closed and every input has been handed out.
// Controllers and nodes have no locks: one thread uses a tree at a time.

#include "KavemApi.h"
#include "mainlib/Task.h"

#include <vector>

class HashTable;
class OBJECT;
class PtrArray;

enum : int {
    PROCESS_READY = 0,
    PROCESS_WAIT = 1,
    PROCESS_FINISHED = 2,
};

// One stage's connection to the next stage. It owns its two arrays, never
// the objects in them.
class KAVEM_API ProcessController {
public:
    enum : int {
        INPUT_CLOSED = 1,   // the previous stage has finished
        OUTPUT_CLOSED = 2,  // this stage has finished posting
    };

    // Not attached, no inputs list, an empty outbox.
    ProcessController();
    ProcessController(const ProcessController&) = delete;
    ProcessController& operator=(const ProcessController&) = delete;
    // Deletes the inputs list and the outbox, not the objects.
    virtual ~ProcessController();

    // Appends to the inputs list, which the first input creates.
    virtual void addInput(OBJECT* object);

    // Attaches the next stage (detaching first when attached): the outbox
    // objects are handed to its addInput in order when it has an inputs
    // list, otherwise the outbox itself becomes that list; a closed output
    // closes its input. The outbox is gone afterwards. Null only detaches;
    // the controller itself is refused.
    void setParent(ProcessController* next);
    // When attached: a fresh empty outbox, no next stage. Objects already
    // handed over stay there.
    void detach();
    int status() const;
    // The next input when the status (stored through status, which may be
    // null) is 0; null otherwise.
    OBJECT* next(int* status);
    // Counts the post; to the next stage when attached, else the outbox.
    void post(OBJECT* object);
    // Ends this stage's output; the next stage's input closes with it.
    void closeOutput();
    // Closes the input, as the previous stage's closeOutput does.
    void closeInput() { flags_ |= INPUT_CLOSED; }

    ProcessController* parent() const { return parent_; }
    PtrArray* inputs() const { return inputs_; }
    PtrArray* outbox() const { return outbox_; }
    int nextIndex() const { return nextIndex_; }
    int postedCount() const { return postedCount_; }
    int flags() const { return flags_; }

private:
    ProcessController* parent_ = nullptr;
    PtrArray* inputs_ = nullptr;
    PtrArray* outbox_;
    int nextIndex_ = 0;
    int postedCount_ = 0;
    int flags_ = 0;
};

class GetObjectTask;

// The base of every optimisation process.
class KAVEM_API ProcessNode : public TASK {
public:
    ProcessNode();
    // Frees the name.
    ~ProcessNode() override;

    // "noname" when unnamed.
    const char* name() override;
    const char* getName() const;
    // 0: the process is "not initial" and is never run.
    virtual int isReady();

    void setController(ProcessController* controller) { controller_ = controller; }
    void setEnvironment(HashTable* environment) { environment_ = environment; }
    // Keeps a copy; null clears.
    void setName(const char* name);
    ProcessController* controller() const { return controller_; }
    HashTable* environment() const { return environment_; }

    // A poll of the controller into *object and *status. In a queue the
    // poll task goes on top of this node and the scheduler steps it;
    // outside a queue it is stepped at once (a wait then answers status 1
    // and the caller polls again). The caller deletes the task once it
    // has finished. Without a controller: status 2, *object null, no task.
    GetObjectTask* spawnChild(OBJECT** object, int* status);
    // The controller's post and closeOutput; nothing without a controller.
    void postResult(OBJECT* object);
    void closeOutput();
    // The environment's value under the key; null without an environment.
    void* findObject(const char* key) const;

private:
    ProcessController* controller_ = nullptr;
    HashTable* environment_ = nullptr;
    char* name_ = nullptr;
};

// Polls one controller for its next input: stores the object (null unless
// the status is 0) and the status; on a wait it skips one more pass and
// polls again.
class KAVEM_API GetObjectTask : public TASK {
public:
    GetObjectTask(OBJECT** object, int* status, ProcessController* controller, ProcessNode* creator);

    int step() override;
    // "Get object".
    const char* name() override;

    ProcessNode* creator() const { return creator_; }

private:
    OBJECT** object_;
    int* status_;
    ProcessController* controller_;
    ProcessNode* creator_;
};

// Deletes the objects linked to holder, with their dependants, on the
// main thread (DeleteObject through RunOnMainThread); the holder stays.
KAVEM_API void DeleteRunObjects(OBJECT* holder);

typedef void (*PROCESS_DONE)(void* userData);
typedef void (*PROCESS_RESULTS)(HashTable* environment, PtrArray* results, void* userData);

// The node at the end of every tree. The results are the inputs list of
// the last controller; onItem receives it after each arrival, onFinish
// once everything has arrived (empty or absent when nothing did). At its
// end the collector frees the tree: every object of every controller's
// lists is deleted on the main thread, except those onFinish took out of
// the results list, which are then the callback's; then the controllers
// and the environment go, and onDone is called. onItem must not change
// the list: its controller hands the inputs out by index.
class KAVEM_API ResultCollector : public ProcessNode {
public:
    ResultCollector();
    // A collector that did not finish frees the tree as at its end, without
    // the callbacks.
    ~ResultCollector() override;

    int step() override;

    void setCallbacks(PROCESS_RESULTS onItem, PROCESS_RESULTS onFinish, PROCESS_DONE onDone, void* userData);
    // Takes the controllers of the tree (the array and its controllers).
    void setControllers(PtrArray* controllers);
    // Takes the environment, which also becomes the collector's own.
    void setOwnedEnvironment(HashTable* environment);
    void setLastController(ProcessController* controller) { lastController_ = controller; }

    int state() const { return state_; }
    // The tree's controllers in building order; null once freed.
    PtrArray* controllers() const { return controllers_; }

private:
    PtrArray* results() const;
    // Deletes the objects of the lists but those in kept (sorted), then the
    // controllers and the environment.
    void freeTree(const std::vector<OBJECT*>& kept);

    OBJECT* item_ = nullptr;
    int status_ = PROCESS_WAIT;
    int state_ = 1;
    GetObjectTask* child_ = nullptr;
    PROCESS_DONE onDone_ = nullptr;
    PROCESS_RESULTS onFinish_ = nullptr;
    PROCESS_RESULTS onItem_ = nullptr;
    void* userData_ = nullptr;
    PtrArray* controllers_ = nullptr;
    HashTable* ownedEnvironment_ = nullptr;
    ProcessController* lastController_ = nullptr;
    bool freed_ = false;
};
