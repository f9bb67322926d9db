#pragma once
// The desktop's global undo and redo histories, made on first use and
// linked to each other. Main thread only.

#include "KavemApi.h"
#include "crystal/UndoHistory.h"

KAVEM_API UNDO_HISTORY* GetUndoHistory();
KAVEM_API UNDO_HISTORY* GetRedoHistory();
// Release every entry of the history; answer how many it held (0 when
// the history was never made).
KAVEM_API int ClearUndoHistory();
KAVEM_API int ClearRedoHistory();
// Deletes both histories, releasing their entries (shutdown).
KAVEM_API void DestroyUndoHistories();

// An undoable step on one object, named R::TEXT, or by the saved record's
// text() when R has one (valid while the record lives). A record R
// installs its state with `R* apply()`, answering a new record of the
// state it replaced, or null (nothing changed) when its object has gone.
// Undoing
// applies the saved record and keeps the answer on the redo history for
// redoing, and back.
template <class R>
struct SWAP_STEPS {
    // Applies the first change: 1, the redo history emptied; 0 when
    // nothing changed.
    static int record(R& change)
    {
        if (!run(change, GetUndoHistory(), &undone))
            return 0;
        ClearRedoHistory();
        return 1;
    }

private:
    static int run(R& change, UNDO_HISTORY* history, UNDO_FUNCTION reverse)
    {
        if (!history)
            return 0;
        R* saved = change.apply();
        if (!saved)
            return 0;
        history->push(UNDO_ENTRY{&release, reverse, textOf(*saved), saved});
        return 1;
    }
    static const char* textOf(const R& saved)
    {
        if constexpr (requires { saved.text(); })
            return saved.text();
        else
            return R::TEXT;
    }
    static void release(void* data) { delete static_cast<R*>(data); }
    static void undone(void* data) { run(*static_cast<R*>(data), GetRedoHistory(), &redone); }
    static void redone(void* data) { run(*static_cast<R*>(data), GetUndoHistory(), &undone); }
};
