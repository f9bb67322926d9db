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
