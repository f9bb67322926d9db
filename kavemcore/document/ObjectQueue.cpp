#include "document/ObjectQueue.h"

OBJECT_QUEUE::~OBJECT_QUEUE()
{
    while (head_) {
        OBJECT_QUEUE_CELL* next = head_->next;
        delete head_;
        head_ = next;
    }
    count_ = 0;
}

void OBJECT_QUEUE::insert(OBJECT* object, int position)
{
    auto* cell = new OBJECT_QUEUE_CELL{nullptr, object};
    OBJECT_QUEUE_CELL** at = &head_;
    for (int i = 0; i < position && *at; ++i)
        at = &(*at)->next;
    cell->next = *at;
    *at = cell;
    ++count_;
    if (object)
        LinkObjects(this, object);
}

int OBJECT_QUEUE::pop(OBJECT*& out)
{
    out = nullptr;
    if (!head_)
        return 0;
    OBJECT_QUEUE_CELL* cell = head_;
    head_ = cell->next;
    --count_;
    if (OBJECT_LINK* link = cell->object ? FindLinkTo(this, cell->object) : nullptr) {
        out = cell->object;
        delete link;
    }
    delete cell;
    return 1;
}
