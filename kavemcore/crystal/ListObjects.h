#pragma once
// Objects of a bag gathered into a holder: a plain OBJECT whose links name
// the chosen objects, for the placement code that walks a holder's links.

#include "KavemApi.h"
#include "mainlib/Object.h"

class BAG;

// Which entries of a bag are taken, by their 32-bit entry word.
enum : int {
    LIST_ENTRIES_NONE = 0,
    LIST_ENTRIES_MARKED = 1,    // entry bit 0 set
    LIST_ENTRIES_UNHIDDEN = 2,  // entry bit 1 clear
    LIST_ENTRIES_ALL = 3,       // any other non-zero kind: every entry
};

// Links into holder every non-null object of the bag that the kind's entry
// filter and the predicate (null: any) accept. Kind 0 and a null bag link
// nothing. Answers how many were linked.
KAVEM_API int CollectListObjects(OBJECT* holder, const BAG* bag, OBJECT_PREDICATE predicate, int kind);
