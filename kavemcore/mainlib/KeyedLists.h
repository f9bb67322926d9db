#pragma once
// Lists of entries filed under an integer key, process-wide; the entries
// belong to whoever added them.
//
// Main thread only.

#include "KavemApi.h"

class OBJECT;
class PANEL;

enum : int {
    KEYED_LIST_OBJECT_VIEWS = 8128,  // OBJECT_VIEW_FACTORY entries
};

// Answers non-zero for an entry a search accepts.
typedef int (*KEYED_ENTRY_TEST)(void* entry, void* data);

// Appends the entry to the key's list (made when missing); its index.
KAVEM_API int AddKeyedEntry(int key, void* entry);
// The number of entries of the key; 0 when it has no list.
KAVEM_API int GetKeyedEntryCount(int key);
// Entry i of the key; null outside the list or when the key has none.
KAVEM_API void* GetKeyedEntry(int key, int i);
// From the last entry down, the first that test (when not null) accepts;
// index receives its position, or -1 (and null is answered) when none is.
KAVEM_API void* FindLastKeyedEntry(int key, int* index, KEYED_ENTRY_TEST test, void* data);
// The same search starting one below index.
KAVEM_API void* FindPreviousKeyedEntry(int key, int* index, KEYED_ENTRY_TEST test, void* data);
// count receives the number of entries the test accepts.
KAVEM_API void CountKeyedEntries(int key, int* count, KEYED_ENTRY_TEST test, void* data);

// A maker of views of objects, filed under KEYED_LIST_OBJECT_VIEWS; the
// newest factory that accepts an object makes its view.
struct OBJECT_VIEW_FACTORY {
    OBJECT* (*create)(PANEL* panel, OBJECT* object);
    int (*accepts)(OBJECT* object);
};
// The newest factory that accepts the object; null when none does.
KAVEM_API const OBJECT_VIEW_FACTORY* FindObjectViewFactory(OBJECT* object);
