/*
 * Saves the current project to its known file and runs undo and redo over two histories, the redo
 * history being stepped with the same undoLast as the undo one.
 */
#include "ui/desktop/ProjectState.h"

#include "document/Project.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/ProjectDialogs.h"
#include "ui/desktop/UndoHistories.h"


bool SaveCurrentProject()
{
    const char* path = GetCurrentProjectFile();
    // Saving from a copy of the path keeps it unchanged even if the save resets the current file
    // name.
    return path && SaveProjectFile(std::string(path).c_str());
}

void SaveProjectOrAsk()
{
    if (GetCurrentProjectFile())
        SaveCurrentProject();
    else
        SaveProjectAsDialog();
}

int UndoSteps(UNDO_HISTORY* history, int n)
{
    int done = 0;
    while (history && done < n && history->undoLast())
        ++done;
    return done;
}

int UndoOneStep()
{
    return UndoSteps(GetUndoHistory(), 1);
}

int RedoOneStep()
{
    return UndoSteps(GetRedoHistory(), 1);
}

namespace {

void UndoChosen(void* history, int steps)
{
    UndoSteps(static_cast<UNDO_HISTORY*>(history), steps);
}

void FillHistoryMenu(MENU* menu, UNDO_HISTORY* history)
{
    if (!menu || !history)
        return;
    UNDO_ENTRY entry;
    int cursor = 0;
    while (history->peek(entry, cursor)) {
        // cursor already counts the entry just read, 1 for the newest, so 21 is the first past the
        // limit.
        if (cursor > UNDO_MENU_ENTRIES) {
            menu->addItem(nullptr, nullptr, "...", 0);
            return;
        }
        menu->addValueItem(&UndoChosen, history, cursor, entry.text ? entry.text : "", 0);
    }
}

}  // namespace

void FillUndoMenu(MENU* menu, void*)
{
    FillHistoryMenu(menu, GetUndoHistory());
}

void FillRedoMenu(MENU* menu, void*)
{
    FillHistoryMenu(menu, GetRedoHistory());
}
