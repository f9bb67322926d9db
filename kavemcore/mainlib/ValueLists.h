#pragma once
// Script value lists: the console's variables. Each list has a name
// (without case), text values and a cursor; the value at the cursor is the
// list's current value, and a cursor at the end means it has none (the
// list is exhausted). Lists live in one store made by the first command
// that creates lists; they are emptied, never removed. Beside them lives
// the list of common commands (`CommonCommand`).
//
// Main thread only, or the thread that runs commands at once; no locks.

#include "KavemApi.h"
#include "glue_vc/BlockOwner.h"

struct VALUE_LIST {
    ArrayOwner<char> name;  // a copy; the store's key
    int count = 0;
    ArrayOwner<char*> values;  // count texts, freed by the list; null when count is 0
    int index = 0;             // the cursor: 0 after every set
};

// The current value of the named list: a pointer into the list, valid
// until the list changes; null when there is no store yet, no such list or
// no current value.
KAVEM_API const char* GetScriptValue(const char* name);

// Creates the store when needed; gives the named list (made when missing)
// copies of the count words as its values and puts its cursor at 0.
KAVEM_API void SetValueList(const char* name, int count, const char* const* words);
// Frees every list and the common commands; the store is made again by the
// next command that makes it (for tests and fuzzing).
KAVEM_API void ClearValueLists();
