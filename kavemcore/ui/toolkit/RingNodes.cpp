/*
 * Links and unlinks nodes of closed, doubly linked rings without allocating or deleting them; a
 * null next marks a node as free, and a node must be free before it is inserted.
 */
#include "ui/toolkit/RingNodes.h"

void InsertRingNode(RING_NODE*& head, RING_NODE* node)
{
    if (!head) {
        node->next = node;
        node->previous = node;
        head = node;
        return;
    }
    node->next = head;
    node->previous = head->previous;
    // The old last node is reached through head->previous, so this comes before that pointer is
    // overwritten.
    head->previous->next = node;
    head->previous = node;
}

void RemoveRingNode(RING_NODE*& head, RING_NODE* node)
{
    if (!node->next)
        return;
    if (node->next == node) {
        if (head == node)
            head = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (head == node)
            head = node->next;
    }
    node->next = nullptr;
    node->previous = nullptr;
}

void AttachRingNode(RING_NODE*& head, RING_NODE* node, void* owner)
{
    node->owner = owner;
    InsertRingNode(head, node);
}

void DetachRingNode(RING_NODE*& head, RING_NODE* node)
{
    RemoveRingNode(head, node);
    node->owner = nullptr;
}
