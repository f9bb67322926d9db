#pragma once
// Rings of the panel kit: nodes in a closed ring reached through a head
// pointer. New nodes go before the head, so walking from the head visits
// them in the order they came. A node of an owner's ring records its
// owner.
//
// Main thread only.

#include "KavemApi.h"

struct KAVEM_API RING_NODE {
    RING_NODE* next = nullptr;  // null while in no ring
    RING_NODE* previous = nullptr;
    void* owner = nullptr;
};

// Puts the node before the head (a ring of its own when head is null).
KAVEM_API void InsertRingNode(RING_NODE*& head, RING_NODE* node);
// Takes the node out; a head that leaves moves to the next node (null
// when the ring empties). Nothing for a node in no ring.
KAVEM_API void RemoveRingNode(RING_NODE*& head, RING_NODE* node);
// The same for an owner's ring: the node records the owner, and forgets it
// when detached.
KAVEM_API void AttachRingNode(RING_NODE*& head, RING_NODE* node, void* owner);
KAVEM_API void DetachRingNode(RING_NODE*& head, RING_NODE* node);
