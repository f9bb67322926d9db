#pragma once
// The recycle list: objects taken out of the scene but kept alive, linked
// to one global object. The recycler panels that show it install their
// hooks; without them nothing else is told.
//
// Main thread only.

#include "KavemApi.h"

class OBJECT;

// Every recycled object is linked to it.
KAVEM_API extern OBJECT RecycleList;

// 1 for a non-null object linked to the recycle list.
KAVEM_API int IsInRecycler(const OBJECT* object);

// What the recycler panels do: remove one object from every panel's list
// (without refresh), and refresh every panel.
typedef void (*RECYCLER_REMOVE_HOOK)(OBJECT* object);
typedef void (*RECYCLER_REFRESH_HOOK)();
KAVEM_API void SetRecyclerPanelHooks(RECYCLER_REMOVE_HOOK remove, RECYCLER_REFRESH_HOOK refresh);

// For objects put back into the scene: each object linked to the holder is
// unlinked from it; one that was in the recycle list leaves it and every
// recycler panel; when any left, the panels are refreshed. Answers how
// many left the recycle list.
KAVEM_API int TakeFromRecycler(OBJECT* holder);
