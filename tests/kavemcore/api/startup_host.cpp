// A host program of the engine library for the start-up tests. The engine
// starts when the library is loaded, before main; the program reports what
// it finds then, turns the main loop until the engine is idle and reports
// again. With the word "shutdown" it then shuts the engine down while a
// worker thread runs a task, and reports what is left; with "appraisers"
// it reports the diamond appraisers loaded at the start instead; with
// "restrictions" whether the crystal-figure pomarel has the obstacle
// collectors as its restriction builders; with "hooks" the table of hooks,
// "hook <name> <1 when installed>" a line; with "menu" the main menu and its
// submenus, "<submenu>| <caption> <1 when disabled>" a line; with
// "algorithms" the names of the current algorithm list; with "type <code>"
// "type <name>" (the registered name of the code, "-" when none); with
// "recognitionbox" the recognition runs' "Warning !" on the main thread,
// "box <title> <first line>" of the message box it opened; with
// "marking <project>" the
// marking panel's diamonds, grade spins and custom "Apply" on that project.
//
// Output, one item a line: "main thread", "printer", the start-up
// settings, "before: " and the terminal's lines at the start of main,
// "after: " and the lines printed by the loop's turns; with "shutdown":
// "worker done", "printer", "items closed" and "turns".

#include "../LoopTestSupport.h"

#include <cstdlib>

#include "C/Thread/Thread.h"
#include "scan/FigureRestrictionCollector.h"
#include "crystal/FigurePomarel.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "api/EngineStart.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SystemServices.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"
#include "glue_vc/HookTable.h"
#include "api/FileManager.h"
#include "Device/MarkingPanelView.h"
#include "Diamond/AlgorithmList.h"
#include "Diamond/CuttingLists.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"
#include "ui/toolkit/Buttons.h"
#include "ui/rough/GradeClasses.h"
#include "ui/rough/GradeClassSection.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/WorkspaceBar.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/rough/RoughClassification.h"
#include "ui/rough/RoughClassificationPanel.h"
#include "ui/toolkit/ValueFields.h"
#include "Diamond/RoughClassification.h"
#include "scan/recognition/QuellarBinding.h"
#include "ui/toolkit/MessageBox.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* PrinterName()
{
    const PRINT_FUNCTION print = GetPrintFunction();
    if (print == &terminal_printf)
        return "terminal";
    return print == &PrintNothing ? "nothing" : "other";
}

// Prints the open terminal's lines with a prefix and clears them.
void ReportTerminal(const char* prefix)
{
    Terminal* terminal = GetOpenTerminal();
    if (!terminal)
        return;
    for (int i = 0; i < terminal->getLineCount(); ++i)
        std::printf("%s: %s\n", prefix, terminal->getLineText(i));
    ClearTerminal();
}

// An item of a desktop window that counts its closes.
class CountingItem : public DesktopItem {
public:
    CountingItem() : DesktopItem(0, 0, 9, 9) {}
    void close() override { ++closes; }
    int closes = 0;
};

int SlowTask(void* done)
{
    SleepMs(300);
    static_cast<std::atomic<int>*>(done)->store(1);
    return 0;
}

void ShutDown()
{
    DesktopWindow window(10, 10, 209, 109, "Start-up test");
    CountingItem first;
    CountingItem second;
    window.addItem(&first);
    window.addItem(&second);
    std::atomic<int> done{0};
    Thread worker("Start-up test worker");
    worker.setTask(&SlowTask, &done);
    worker.start();
    ShutdownEngine();
    std::printf("worker done %d\n", done.load());
    std::printf("printer %s\n", PrinterName());
    std::printf("items closed %d %d\n", first.closes, second.closes);
    loop_test::TurnRunner runner;
    std::printf("turns %d\n", runner.run(10));
    window.removeItem(&second);
    window.removeItem(&first);
}

const char* Text(const char* text)
{
    return text ? text : "(none)";
}

// The text a spin shows.
const char* Shown(SPIN_SLIDER* spin)
{
    return spin->textCallback ? Text(spin->textCallback(spin->userData, spin->INT_SLIDER::getValue())) : "(none)";
}

void PrintMarkingDiamonds()
{
    std::printf("diamonds");
    for (DIAMOND_STORAGE* d : CurrentMarkingDiamonds())
        std::printf(" %s", Text(d ? d->getCutName() : nullptr));
    std::printf("\n");
}

// The sample on the product's road: loaded from the console, its marking
// shown to the rough classification panel, whose grade spins show the
// cut's grades and whose custom row takes the marking's first diamond.
int RunMarkingCases(const char* sample)
{
    Kavem::FileManager::KavemCommandLine((std::string("load \"") + sample + "\"").c_str());
    loop_test::TurnRunner runner;
    runner.run(100);
    ReportTerminal("load");
    PrintMarkingDiamonds();
    MarkingOutPanel* marking = GetMarkingPanel();
    std::vector<MARKING*> solutions;
    if (marking)
        marking->getSolutions(solutions);
    if (solutions.empty()) {
        std::printf("no solution\n");
        return 1;
    }
    ResetRoughClassification();  // the default groups and lists: a working set
    SetGradeClassValue(0);
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    if (!panel || !panel->section) {
        std::printf("no panel\n");
        return 1;
    }
    // What the spins show, and the price list's own text for the cut.
    DiamondAppraiser* list = CurrentDiamondAppraiser();
    DIAMOND_PRICE* cut = solutions[0]->diamondCount() > 0 ? solutions[0]->getDiamond(0)->model : nullptr;
    const char* colour = nullptr;
    const char* clarity = nullptr;
    if (list && cut) {
        list->gradeText(colour, GRADE_COLOUR, cut);
        list->gradeText(clarity, GRADE_CLARITY, cut);
    }
    std::printf("colour %s %s\n", Shown(panel->section->colour[0]), Text(colour));
    std::printf("clarity %s %s\n", Shown(panel->section->clarity[0]), Text(clarity));
    // A registered cutting joins the custom set and shows in the marking
    // panel; the row's "Apply" takes the diamond of the marking shown then.
    panel->addCutting->click();
    MENU* menu = GetPopupMenuCount() > 0 ? GetPopupMenu(GetPopupMenuCount() - 1) : nullptr;
    MENU_ITEM* pear = menu ? menu->findItem("Pear") : nullptr;
    if (!pear) {
        std::printf("no Pear to add\n");
        return 1;
    }
    pear->click();
    PrintMarkingDiamonds();
    if (panel->assignedRows.empty()) {
        std::printf("no custom row\n");
        return 1;
    }
    panel->assignedRows[0]->field->onFocus();
    marking->showMarking(solutions[0], "Marking: sample");
    PrintMarkingDiamonds();
    panel->assignedRows[0]->apply->click();
    CUTTING_ENTRY* entry = EditedCustomSet().entries.empty() ? nullptr : EditedCustomSet().entries[0];
    std::printf("entry %s %s\n", Text(entry ? entry->getName() : nullptr),
                Text(entry && entry->storedDiamond() ? entry->storedDiamond()->getCutName() : nullptr));
    ReportTerminal("end");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const STARTUP_SETTINGS& s = GetStartupSettings();
    std::printf("main thread %d\n", IsMainThread());
    std::printf("printer %s\n", PrinterName());
    std::printf("batch %s\n", s.startBatch.c_str());
    std::printf("cuttings %s\n", s.cuttingFolder.c_str());
    std::printf("internal %d\n", s.internalCuttings ? 1 : 0);
    std::printf("bottom %d\n", s.mainBarAtBottom ? 1 : 0);
    if (argc > 1 && std::strcmp(argv[1], "appraisers") == 0) {
        for (int i = 0; i < DiamondAppraiserCount(); ++i)
            std::printf("appraiser %s\n", DiamondAppraiserAt(i)->name());
        if (DiamondAppraiser* current = CurrentDiamondAppraiser())
            std::printf("current %s\n", current->name());
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "menu") == 0) {
        auto list = [](MENU* m, const char* prefix) {
            for (int i = 0; m && i < m->items->getCount(); ++i) {
                // The menu's controls include its frame's buttons.
                auto* item = dynamic_cast<MENU_ITEM*>(static_cast<BITMAP_CONTROL*>(m->items->get(i)));
                if (!item)
                    continue;
                std::printf("%s| %s %d\n", prefix, item->getText() ? item->getText() : "-",
                            (item->itemFlags & MENU_ITEM_DISABLED) ? 1 : 0);
            }
        };
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        list(menu, "TOP");
        for (const char* sub : {"Main", "Inner", "Tune hardware", "Import/Export", "Restore"}) {
            CloseAllPopupMenus();
            menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
            auto* s = static_cast<SUBMENU_ITEM*>(menu->findItem(sub));
            list(s ? s->openSubmenu() : nullptr, sub);
        }
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "algorithms") == 0) {
        std::vector<std::string> names;
        ListAlgorithmNames(names);
        for (const std::string& name : names)
            std::printf("algorithm %s\n", name.c_str());
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[1], "marking") == 0) {
        // Ends as the product does: the engine shut down frees the project.
        const int status = RunMarkingCases(argv[2]);
        ShutdownEngine();
        return status;
    }
    if (argc > 2 && std::strcmp(argv[1], "type") == 0) {
        const char* name = GetTypeName(std::atoi(argv[2]));
        std::printf("type %s\n", name ? name : "-");
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "recognitionbox") == 0) {
        ClearTerminal();
        ShowRecognitionMessage("Warning !", "Incorrect starting stone position.\n Please rescan. \n");
        ReportTerminal("terminal");
        LINK_LOCK hold;
        for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(link->target()))
                std::printf("box %s %s\n", box->getTitle() ? box->getTitle() : "-",
                            box->getLineCount() > 0 ? box->getLine(0)->getText() : "-");
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "hooks") == 0) {
        ForEachHook([](const char* name, bool installed, void*) { std::printf("hook %s %d\n", name, installed ? 1 : 0); },
                    nullptr);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "restrictions") == 0) {
        std::printf("collectors %d\n", InstalledFigureRestrictionBuilders() == &ObstacleCollectorBuilders() ? 1 : 0);
        return 0;
    }
    ReportTerminal("before");
    loop_test::TurnRunner runner;
    runner.run(1000);
    ReportTerminal("after");
    if (argc > 1 && std::strcmp(argv[1], "shutdown") == 0)
        ShutDown();
    return 0;
}
