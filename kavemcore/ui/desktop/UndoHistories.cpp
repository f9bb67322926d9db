/*
 * Keeps one linked pair of histories: the getters create both together, while the clear functions
 * never create them.
 */
#include "ui/desktop/UndoHistories.h"

#include "crystal/UndoHistory.h"

namespace {

UNDO_HISTORY* gUndo = nullptr;
UNDO_HISTORY* gRedo = nullptr;

void MakeHistories()
{
    if (gUndo)
        return;
    gUndo = NewUndoHistory();
    gRedo = NewUndoHistory();
    gUndo->setLinked(gRedo);
    gRedo->setLinked(gUndo);
}

}  // namespace

UNDO_HISTORY* GetUndoHistory()
{
    MakeHistories();
    return gUndo;
}

UNDO_HISTORY* GetRedoHistory()
{
    MakeHistories();
    return gRedo;
}

int ClearUndoHistory()
{
    return gUndo ? gUndo->clear() : 0;
}

int ClearRedoHistory()
{
    return gRedo ? gRedo->clear() : 0;
}

void DestroyUndoHistories()
{
    UNDO_HISTORY* undo = gUndo;
    UNDO_HISTORY* redo = gRedo;
    // Emptied before the deletes, so that a clear call made during them finds no history and
    // answers 0.
    gUndo = gRedo = nullptr;
    delete undo;
    delete redo;
}
