#pragma once
// Linked programs of the marking-out panel's Prog page: when diamond 1,
// diamond 2 or the layer changes, the programs of that source's active
// rows run one after the other on the worker thread "Handle
// optimization", and their best results go back into the marking model.
//
// One run at a time; a request made meanwhile is kept (a newer one
// replaces it) and started when the running group ends. The worker only
// steps the processes: the rows, the context, the model and the panel's
// controls are read and changed on the main thread.

#include "KavemApi.h"

#include <cstdint>

class HashTable;
class MarkingOutPanel;
class OBJECT;
class PtrArray;

enum MARKING_LINK_GROUP : int { MARKING_LINK_D1 = 0, MARKING_LINK_D2 = 1, MARKING_LINK_LAYER = 2 };

// Rows in record order: D1->D1, D1->L, D1->L+D2, D2->D2, D2->L,
// L->L+D1+D2, L->D1, L->D2.
enum : int {
    MARKING_ROW_D1_D1 = 0,
    MARKING_ROW_D1_L = 1,
    MARKING_ROW_D1_LD2 = 2,
    MARKING_ROW_D2_D2 = 3,
    MARKING_ROW_D2_L = 4,
    MARKING_ROW_L_LD1D2 = 5,
    MARKING_ROW_L_D1 = 6,
    MARKING_ROW_L_D2 = 7,
};

// Main thread. 0 when links are required and the links switch is off;
// else 1: the group starts, or is kept as the pending request while
// another runs.
KAVEM_API int StartLinkedPrograms(MarkingOutPanel* panel, int group, bool linksRequired);
// The panel's watchers of diamond 1, diamond 2 and the selected layer
// (engine changes of those objects start their groups when one of the
// group's rows is checked); off before the panel goes. Changes made by the
// result rules start nothing.
KAVEM_API void WatchLinkedProgramSources(MarkingOutPanel* panel, bool on);
// The layer group, when one of its rows is checked (a new layer chosen).
KAVEM_API void StartLinkedLayerGroup(MarkingOutPanel* panel);
// True while a group runs (bit 0 of the global state) or its worker has
// not yet ended.
KAVEM_API bool LinkedProgramsRunning();
// True while a request waits for the running group.
KAVEM_API bool LinkedProgramsPending();
// The links switch (bit 0 of the links word, on at start); setting it
// shows it in "setAllLinks" and "LinkOnProgPage" of the marking panel.
KAVEM_API bool LinkedProgramsEnabled();
KAVEM_API void SetLinkedProgramsEnabled(bool on);

// A program of the L->L+D1+D2 row runs as a layered task when its name
// starts with "SL", or is longer than five characters with 'S' and 'L'
// as its fifth and sixth.
KAVEM_API bool IsLayeredProgramName(const char* name);
// The winner of a result list: the dearest stored diamond or marking
// (a marking counting as its first diamond; markingsOnly: markings by
// total price), the earlier on a tie; -1 when none counts.
KAVEM_API int BestLinkedResult(const PtrArray* results, bool markingsOnly);

// The conflict check of a row: the figure of the diamond slot is a member
// of the panel's environment bag whose state is not 2. Shows the
// "Warning !" message and answers true then. Main thread.
KAVEM_API bool LinkedDiamondInEnvironment(MarkingOutPanel* panel, int slot);

// Told on the main thread of every row whose process starts: the row and
// the program's name. Null (the default) tells nobody.
typedef void (*LINKED_RUN_OBSERVER)(int row, const char* program);
KAVEM_API void SetLinkedRunObserver(LINKED_RUN_OBSERVER observer);
// How many of the group runs' model, panel and environment accesses were
// made off the main thread (checked at each; 0 unless a fault).
KAVEM_API int LinkedProgramsOffThreadAccesses();
