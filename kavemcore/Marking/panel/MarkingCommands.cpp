// The console commands that drive the current marking panel as a user
// would: type into a named field, press a named button, set a process
// value by its display name, choose the optimisation program, queue
// command lines for the end of every run, print the results of the last
// run. Without a panel, or with an unknown name, each says so in one line
// and does nothing.

#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingCommands.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessStatistics.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/panel/StandardMethods.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/NumberText.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/ValueLists.h"
#include "mainlib/Timers.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The open marking panel; null, with the one line saying so, when there is
// none or no name was given.
MarkingOutPanel* MarkingCommandsPanel(const char* command, int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        GetPrintFunction()("%s: no marking panel is open\n", command);
    else if (argc < 2 || !argv[1])
        GetPrintFunction()("%s: no name is given\n", command);
    return panel && argc >= 2 && argv[1] ? panel : nullptr;
}

// The text of MPSetValue and MPUISetValue: word 2, or after "-p" the value
// of the console value list named by word 3 (empty when there is none).
// "-p" as the last word is the text itself.
const char* MarkingCommandsText(int argc, char** argv)
{
    if (argc >= 4 && strcasecmp(argv[2], "-p") == 0) {
        const char* value = GetScriptValue(argv[3]);
        return value ? value : "";
    }
    return argv[2] ? argv[2] : "";
}

int MarkingCommandsSetValue(int argc, char** argv)
{
    MarkingOutPanel* panel = MarkingCommandsPanel("MPSetValue", argc, argv);
    if (!panel)
        return 0;
    EDIT* field = panel->findValueField(argv[1]);
    if (!field) {
        GetPrintFunction()("MPSetValue: the marking panel has no field named %s\n", argv[1]);
        return 0;
    }
    // As a user's edit ends: the text (cut to the field's length, the box
    // redrawn), then the field's change callback.
    field->setText(MarkingCommandsText(argc, argv));
    field->fireCallback();
    return 0;
}

int MarkingCommandsUiSetValue(int argc, char** argv)
{
    MarkingOutPanel* panel = MarkingCommandsPanel("MPUISetValue", argc, argv);
    if (!panel)
        return 0;
    double number = 0;
    const char* text = argc >= 3 ? MarkingCommandsText(argc, argv) : "";
    if (ParseNumber(&number, text) == 0) {
        GetPrintFunction()("MPUISetValue: '%s' is no number for %s\n", text, argv[1]);
        return 0;
    }
    PROCESS_VALUES* values = panel->processValues();
    int ids[100];
    int count = 100;
    if (!values || values->listIds(ids, &count) != 0) {
        GetPrintFunction()("MPUISetValue: the marking panel has no process values\n");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        PROPERTY_DESCRIPTOR d;
        if (values->describe(ids[i], 1, &d) == 0 && d.name && strcasecmp(d.name, argv[1]) == 0) {
            if (values->setValue(ids[i], PROPERTY_DOUBLE, &number) != 0)
                GetPrintFunction()("MPUISetValue: %s does not take %s\n", argv[1], text);
            return 0;
        }
    }
    GetPrintFunction()("MPUISetValue: the marking panel has no value named %s\n", argv[1]);
    return 0;
}

int MarkingCommandsAddCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (argc < 2 || !panel || !argv[1])
        return 0;
    PanelRun(panel)->pendingLines.emplace_back(argv[1]);
    return 0;
}

int MarkingCommandsMarking(int, char**)
{
    message_printf("Function 'MPMarking' was removed. Reason: greate number of phantom solutions\n");
    return 0;
}

double MarkingCommandsTimerSeconds(int n)
{
    const NAMED_TIMER* timer = StatTimer(n);
    return timer ? timer->seconds() : 0.0;
}

// A named process text, "n/a" when unknown or empty.
const char* MarkingCommandsNamedText(const char* name)
{
    const char* text = nullptr;
    return GetNamedText(name, &text) && text && *text ? text : "n/a";
}

// "%i:%02i:%05.2f" of t seconds.
void MarkingCommandsPrintDuration(PRINT_FUNCTION print, const char* format, double t)
{
    const double h = std::floor(t / 3600);
    const double m = std::floor((t - 3600 * h) / 60);
    print(format, static_cast<int>(h), static_cast<int>(m), t - 3600 * h - 60 * m);
}

int MarkingCommandsPressButton(int argc, char** argv)
{
    MarkingOutPanel* panel = MarkingCommandsPanel("MPPressButton", argc, argv);
    if (!panel)
        return 0;
    auto* control = static_cast<WIDGET*>(panel->findControl(argv[1]));
    if (!control)
        GetPrintFunction()("MPPressButton: the marking panel has no button named %s\n", argv[1]);
    else if (!control->isEnabled())
        GetPrintFunction()("MPPressButton: %s is disabled now\n", argv[1]);
    else
        control->click();
    return 0;
}

int MarkingCommandsMethod(int argc, char** argv)
{
    MarkingOutPanel* panel = MarkingCommandsPanel("MPMethod", argc, argv);
    if (!panel)
        return 0;
    OBJECT_COMBO* combo = panel->fieldCombo("optimizeProgram");
    if (!combo) {
        GetPrintFunction()("MPMethod: the marking panel has no program list\n");
        return 0;
    }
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
    GetPrintFunction()("MPMethod: there is no optimisation program named %s\n", argv[1]);
    return 0;
}

int MarkingCommandsCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = MarkingCommandsPanel("MPCommand", argc, argv);
    if (!panel)
        return 0;
    if (strcasecmp(argv[1], "SelectMarkings") == 0) {
        panel->selectAllSolutions(true, false);
        panel->refreshSolutionList(false);
        return 0;
    }
    if (strcasecmp(argv[1], "Print") != 0) {
        GetPrintFunction()("MPCommand: unknown command %s (SelectMarkings or Print)\n", argv[1]);
        return 0;
    }
    if (argc < 3 || !argv[2]) {
        GetPrintFunction()("MPCommand: Print of what (Best, Results, Time or Corvane)\n");
        return 0;
    }
    const PRINT_FUNCTION print = GetPrintFunction();
    const double seconds = MarkingCommandsTimerSeconds(STAT_TIMER_RUN);
    if (strcasecmp(argv[2], "Best") == 0) {
        PrintBestMarkings(panel);
    } else if (strcasecmp(argv[2], "Results") == 0) {
        print("Results: %s, %s, %s (%s) total %s\nElapsed time %.1f sec.\n", MarkingCommandsNamedText("Price-1"),
              MarkingCommandsNamedText("Price-2"), MarkingCommandsNamedText("Price-3"),
              MarkingCommandsNamedText("Best-3 price"), MarkingCommandsNamedText("Result count"), seconds);
    } else if (strcasecmp(argv[2], "Time") == 0) {
        MarkingCommandsPrintDuration(print, "Time: %i:%02i:%05.2f", seconds);
        MarkingCommandsPrintDuration(print, " (%i:%02i:%05.2f)\n", GetMicroseconds() * 1e-6);
    } else if (strcasecmp(argv[2], "Corvane") == 0) {
        const NAMED_TIMER* timer = StatTimer(STAT_TIMER_CORVANE);
        print("Set diamonds %.3f (%i)\n", timer ? timer->seconds() : 0.0, timer ? timer->startCount.load() : 0);
    } else {
        print("MPCommand: Print of %s is unknown (Best, Results, Time or Corvane)\n", argv[2]);
    }
    return 0;
}

}  // namespace

void BindMarkingPanelCommands()
{
    BindCommandHandler("MPPressButton", &MarkingCommandsPressButton);
    BindCommandHandler("MPMethod", &MarkingCommandsMethod);
    BindCommandHandler("MPCommand", &MarkingCommandsCommand);
    BindCommandHandler("MPSetValue", &MarkingCommandsSetValue);
    BindCommandHandler("MPUISetValue", &MarkingCommandsUiSetValue);
    BindCommandHandler("MPAddCommand", &MarkingCommandsAddCommand);
    BindCommandHandler("MPMarking", &MarkingCommandsMarking);
    BindCommandHandler("LoadStandardMethods", &LoadStandardMethodsCommand);
    RegisterMarkingAlgorithmListType();
}
