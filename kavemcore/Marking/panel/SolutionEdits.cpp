// Deleting and recovering solutions as undoable actions: an action deletes
// live markings and recovers copies; performing it pushes its inverse on
// the other history.

#include "Marking/panel/MarkingOutPanel.h"

#include "crystal/UndoHistory.h"
#include "document/CurrentProject.h"
#include "document/DeleteObjects.h"
#include "mainlib/LinkList.h"
#include "ui/desktop/UndoHistories.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct SOLUTION_EDIT {
    explicit SOLUTION_EDIT(MarkingOutPanel* p) : panel(p) {}
    SOLUTION_EDIT(const SOLUTION_EDIT&) = delete;
    SOLUTION_EDIT& operator=(const SOLUTION_EDIT&) = delete;

    OBJECT_REF panel;
    LinkList remove;                                // live markings; a deleted one drops out
    std::vector<std::unique_ptr<MARKING>> recover;  // copies, each with its flag word
    std::string name;
};

namespace {

MARKING* SolutionEditCopy(const MARKING* m)
{
    MARKING* copy = m->clone();
    copy->flags = m->flags;
    return copy;
}

std::string SolutionEditName(const std::vector<MARKING*>& toDelete,
                             const std::vector<std::unique_ptr<MARKING>>& toRecover)
{
    const size_t d = toDelete.size(), r = toRecover.size();
    char text[64];
    if (d > 0 && r > 0)
        return "Exchange markings";
    if (d == 1) {
        const char* n = toDelete[0]->getName();
        return std::string("Delete solution: ") + (n ? n : "");
    }
    if (d > 1) {
        std::snprintf(text, sizeof text, "Delete %i solutions", static_cast<int>(d));
        return text;
    }
    if (r == 0)
        return "n/a";
    if (r == 1) {
        const char* n = toRecover[0]->getName();
        return std::string("Recover solution: ") + (n ? n : "");
    }
    std::snprintf(text, sizeof text, "Recover %i solutions", static_cast<int>(r));
    return text;
}

void SolutionEditRelease(void* data)
{
    delete static_cast<SOLUTION_EDIT*>(data);
}

void SolutionEditRedo(void* data);

void SolutionEditUndo(void* data)
{
    PerformSolutionEdit(static_cast<SOLUTION_EDIT*>(data), GetRedoHistory(), &SolutionEditRedo);
}

void SolutionEditRedo(void* data)
{
    PerformSolutionEdit(static_cast<SOLUTION_EDIT*>(data), GetUndoHistory(), &SolutionEditUndo);
}

}  // namespace

int PerformSolutionEdit(SOLUTION_EDIT* action, UNDO_HISTORY* history, void (*handler)(void*))
{
    auto* panel = action ? static_cast<MarkingOutPanel*>(action->panel.get()) : nullptr;
    if (!panel || !history)
        return 0;
    std::vector<MARKING*> live;
    for (int i = 0; i < action->remove.getCount(); ++i)
        if (OBJECT* m = action->remove.get(i); m && IsMarking(m))
            live.push_back(static_cast<MARKING*>(m));
    std::vector<MARKING*> recovered;
    for (const std::unique_ptr<MARKING>& copy : action->recover)
        recovered.push_back(SolutionEditCopy(copy.get()));

    auto* inverse = new SOLUTION_EDIT(panel);
    for (MARKING* m : recovered)
        inverse->remove.add(m);
    for (const MARKING* m : live)
        inverse->recover.emplace_back(SolutionEditCopy(m));
    inverse->name = SolutionEditName(recovered, inverse->recover);

    if (!live.empty()) {
        OBJECT doomed;
        for (MARKING* m : live)
            LinkObjects(&doomed, m);
        DeleteObject(&doomed);
        SetProjectModified(1);
    }
    if (!recovered.empty()) {
        for (MARKING* m : recovered)
            panel->addSolutionRow(m, true);
        panel->updateSolutionTable();
        panel->renameSolutions();
        panel->colourSolutionRows();
        panel->refreshSolutionList(false);
        SetProjectModified(1);
    }
    history->push(UNDO_ENTRY{&SolutionEditRelease, handler, inverse->name.c_str(), inverse});
    return 1;
}

void MarkingOutPanel::deleteSelectedSolutions()
{
    std::vector<MARKING*> selected;
    collectSolutions(selected, true);
    if (selected.empty())
        return;
    SOLUTION_EDIT action(this);
    for (MARKING* m : selected)
        action.remove.add(m);
    action.name = SolutionEditName(selected, {});
    if (PerformSolutionEdit(&action, GetUndoHistory(), &SolutionEditUndo) == 1)
        ClearRedoHistory();
}
