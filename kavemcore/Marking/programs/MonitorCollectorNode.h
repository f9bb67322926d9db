#pragma once
// The process node at the end of a program's tree that reports to a
// result monitor entry: it refreshes the entry every step, hands each
// arriving object to it and, when its input ends, ends the entry and frees
// the tree's controllers and the run environment. The objects stay with
// the entry.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "optimise/ProcessNode.h"

class HashTable;
class PtrArray;
class RESULT_MONITOR_ENTRY;

class KAVEM_API MonitorCollectorNode : public ProcessNode {
public:
    MonitorCollectorNode() = default;
    // A node deleted before its input ended ends the entry (when it still
    // exists) and frees the tree as at its end.
    ~MonitorCollectorNode() override;
    // 1 once the input has ended, else 0.
    int step() override;

    void setEntry(RESULT_MONITOR_ENTRY* entry);
    RESULT_MONITOR_ENTRY* entry();
    // Takes the controllers (the array and its controllers).
    void setControllers(PtrArray* controllers) { controllers_ = controllers; }
    // Takes the environment, which also becomes the node's own.
    void setOwnedEnvironment(HashTable* environment);
    // Deletes every controller of the list and the list.
    void freeControllers();
    int state() const { return state_; }

private:
    void finish();

    OBJECT_REF entry_;
    PtrArray* controllers_ = nullptr;
    HashTable* owned_ = nullptr;
    OBJECT* last_ = nullptr;
    int status_ = 0;
    int state_ = 1;
};
