// The console commands that drive the current marking panel as a user
// would: press a named button, choose the optimisation program, print the
// chosen solutions of the last run. Without a panel, or with an unknown
// name, each does nothing.

#include "Marking/Marking.h"
#include "Marking/MarkingCommands.h"
#include "Marking/FullOptimizationMethod.h"
#include "Marking/MarkingOutPanel.h"
#include "Marking/ProcessStatistics.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Timers.h"
#include "ui/ObjectCombo.h"
#include "ui/Widgets.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace {

int MarkingCommandsPressButton(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (argc < 2 || !panel || !argv[1])
        return 0;
    auto* control = static_cast<WIDGET*>(panel->findControl(argv[1]));
    if (control && control->isEnabled())
        control->click();
    return 0;
}

int MarkingCommandsMethod(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (argc < 2 || !panel || !argv[1])
        return 0;
    OBJECT_COMBO* combo = panel->fieldCombo("optimizeProgram");
    if (!combo)
        return 0;
    // The registered programs first, then those a loaded project holds.
    for (OBJECT* list : {&ProgramList(), &MethodsRoot})
        for (OBJECT_LINK* link = list->firstLink(); link; link = link->next()) {
            OBJECT* program = link->target();
            const char* name = program ? program->getName() : nullptr;
            if (IsFullOptimizationMethod(program) && name && std::strcmp(name, argv[1]) == 0) {
                combo->selectByUser(program);
                return 0;
            }
        }
    return 0;
}

int MarkingCommandsCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (argc < 2 || !panel || !argv[1])
        return 0;
    if (strcasecmp(argv[1], "Print") != 0 || argc < 3 || !argv[2])
        return 0;
    if (strcasecmp(argv[2], "Best") == 0) {
        std::vector<MARKING*> selected;
        panel->collectSolutions(selected, true);
        const PRINT_FUNCTION print = GetPrintFunction();
        for (MARKING* m : selected) {
            const char* name = GetObjectName(m);
            print("\t%s\n", name ? name : "");
        }
        const NAMED_TIMER* timer = StatTimer(STAT_TIMER_RUN);
        print("Marking results: %i. Elapsed time %.1f sec.\n", static_cast<int>(selected.size()),
              timer ? timer->seconds() : 0.0);
    }
    return 0;
}

}  // namespace

void BindMarkingPanelCommands()
{
    BindCommandHandler("MPPressButton", &MarkingCommandsPressButton);
    BindCommandHandler("MPMethod", &MarkingCommandsMethod);
    BindCommandHandler("MPCommand", &MarkingCommandsCommand);
}
