/*
 * Keeps objects in a chain of cells whose head, tail and count insertCell and pop update together.
 * Each cell remembers whether a link to its object was made, which decides how pop finds out that
 * the object still exists.
 */
#include "document/ObjectQueue.h"

OBJECT_QUEUE::~OBJECT_QUEUE()
{
    while (head_) {
        OBJECT_QUEUE_CELL* next = head_->next;
        delete head_;
        head_ = next;
    }
    tail_ = nullptr;
    count_ = 0;
}

void OBJECT_QUEUE::insert(OBJECT* object, int position)
{
    insertCell(object, position, true);
}

void OBJECT_QUEUE::insertHeld(OBJECT* object, int position)
{
    insertCell(object, position, false);
}

void OBJECT_QUEUE::insertCell(OBJECT* object, int position, bool linked)
{
    auto* cell = new OBJECT_QUEUE_CELL{nullptr, object, linked && object};
    // Appends without walking the chain. An empty queue takes the other branch, which sets head
    // and tail.
    if (tail_ && position >= count_) {
        tail_->next = cell;
        tail_ = cell;
    } else {
        OBJECT_QUEUE_CELL** at = &head_;
        for (int i = 0; i < position && *at; ++i)
            at = &(*at)->next;
        cell->next = *at;
        *at = cell;
        if (!cell->next)
            tail_ = cell;
    }
    ++count_;
    if (cell->linked)
        LinkObjects(this, object);
}

int OBJECT_QUEUE::pop(OBJECT*& out)
{
    out = nullptr;
    if (!head_)
        return 0;
    OBJECT_QUEUE_CELL* cell = head_;
    head_ = cell->next;
    if (!head_)
        tail_ = nullptr;
    --count_;
    if (!cell->linked) {
        out = cell->object;
    } else if (OBJECT_LINK* link = FindLinkTo(this, cell->object)) {
        // Only one link goes, so another cell queued for the same object keeps its own.
        out = cell->object;
        delete link;
    }
    delete cell;
    return 1;
}
