#pragma once
// Small edits of a body's boundary lists shared by the clean-up and
// simplification operations.

#include "Geometry/Body.h"

namespace body_editing {

// The bone has two different sides.
inline bool JoinsTwoSides(const BODY_BONE* bone)
{
    return bone->side0 && bone->side1 && bone->side0 != bone->side1;
}

inline LIST_ITEM* NextCyclic(const LIST& list, LIST_ITEM* item)
{
    return item->nextPtr ? item->nextPtr : list.fPtr;
}

// Makes the first bone of a pending list (bones met by one side so far,
// waiting at their first vertex) that ends at end the list's current item;
// false when none does.
inline bool SelectPendingBone(LIST& waiting, const BODY_VERTEX* end)
{
    for (LIST_ITEM* p = waiting.fPtr; p; p = p->nextPtr)
        if (static_cast<BODY_BONE*>(p)->vertex1 == end) {
            waiting.cPtr = p;
            return true;
        }
    return false;
}

// Moves the end of the bone where the reference starts (ends) to v.
inline void SetRefStart(LIST_ITEM* ref, BODY_VERTEX* v)
{
    (IsRef0(ref) ? RefBone(ref)->vertex0 : RefBone(ref)->vertex1) = v;
}
inline void SetRefEnd(LIST_ITEM* ref, BODY_VERTEX* v)
{
    (IsRef0(ref) ? RefBone(ref)->vertex1 : RefBone(ref)->vertex0) = v;
}

// Every reference of the side names it as its side.
inline void ClaimRefs(BODY_SIDE& side)
{
    for (LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        RefSide(r) = &side;
}

// The number of items before item in the list.
inline uint32_t ItemsBefore(const LIST& list, const LIST_ITEM* item)
{
    uint32_t n = 0;
    for (const LIST_ITEM* q = list.fPtr; q && q != item; q = q->nextPtr)
        ++n;
    return n;
}

// Joins other into keep across the bone (its references are one in each):
// both references go, other's remaining references follow keep's at the
// bone's place and name keep. The bone and other are left to the caller.
inline void JoinAcross(BODY_SIDE& keep, BODY_SIDE& other, BODY_BONE* bone)
{
    LIST_ITEM* mine = bone->side0 == &keep ? static_cast<LIST_ITEM*>(&bone->ref0) : &bone->ref1;
    LIST_ITEM* theirs = RefTwin(mine);
    keep.rotateToLast(mine);
    other.rotateToLast(theirs);
    keep.removeLast();
    other.removeLast();
    for (LIST_ITEM* r = other.fPtr; r; r = r->nextPtr)
        RefSide(r) = &keep;
    other.moveAllToEnd(keep);
}

} // namespace body_editing
