#pragma once
// The desktop's global undo and redo histories, made on first use and
// linked to each other. Main thread only.

#include "KavemApi.h"

class UNDO_HISTORY;

KAVEM_API UNDO_HISTORY* GetUndoHistory();
KAVEM_API UNDO_HISTORY* GetRedoHistory();
// Release every entry of the history; answer how many it held (0 when
// the history was never made).
KAVEM_API int ClearUndoHistory();
KAVEM_API int ClearRedoHistory();
// Deletes both histories, releasing their entries (shutdown).
KAVEM_API void DestroyUndoHistories();
