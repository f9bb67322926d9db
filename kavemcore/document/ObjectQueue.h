#pragma once
// OBJECT_QUEUE: an ordered queue of objects (work items of the intersect
// jobs), a singly linked list of cells with its count. A queued object is
// linked to the queue, unless its maker queued it as one that nobody else
// holds.

#include "KavemApi.h"
#include "mainlib/Object.h"

struct OBJECT_QUEUE_CELL {
    OBJECT_QUEUE_CELL* next;
    OBJECT* object;
    bool linked = true;  // false: queued by insertHeld, without a link
};

class KAVEM_API OBJECT_QUEUE : public OBJECT {
public:
    // Empty: no first cell, count 0.
    OBJECT_QUEUE() : OBJECT(0) {}
    // Frees the cells; the links go with the OBJECT part.
    ~OBJECT_QUEUE() override;
    int getType() const override { return 0; }

    OBJECT_QUEUE_CELL* first() const { return head_; }
    int count() const { return count_; }

    // A cell for object after the first position cells (at the head for 0
    // or an empty queue, at the end when the queue is shorter); the queue
    // links to a non-null object.
    void insert(OBJECT* object, int position);
    // The same for an object that only the caller holds (nothing else can
    // delete it while it waits): no link is made, and pop hands it out as
    // it is.
    void insertHeld(OBJECT* object, int position);
    // 0 when empty. Otherwise removes the head cell and answers 1; out is
    // its object when the queue still links to it (one link is removed) or
    // holds it without a link, null when the object was deleted meanwhile.
    int pop(OBJECT*& out);

protected:
    void insertCell(OBJECT* object, int position, bool linked);

    OBJECT_QUEUE_CELL* head_ = nullptr;
    OBJECT_QUEUE_CELL* tail_ = nullptr;  // the last cell, for appending
    int count_ = 0;
};
