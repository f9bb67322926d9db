// A host program of the engine library for the start-up tests. The engine
// starts when the library is loaded, before main; the program reports what
// it finds then, turns the main loop until the engine is idle and reports
// again. With the word "shutdown" it then shuts the engine down while a
// worker thread runs a task, and reports what is left; with "appraisers"
// it reports the diamond appraisers loaded at the start instead; with
// "restrictions" whether the crystal-figure pomarel has the obstacle
// collectors as its restriction builders.
//
// Output, one item a line: "main thread", "printer", the start-up
// settings, "before: " and the terminal's lines at the start of main,
// "after: " and the lines printed by the loop's turns; with "shutdown":
// "worker done", "printer", "items closed" and "turns".

#include "../LoopTestSupport.h"

#include "C/Thread/Thread.h"
#include "scan/FigureRestrictionCollector.h"
#include "crystal/FigurePomarel.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "mainlib/Desktop.h"
#include "api/EngineStart.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SystemServices.h"
#include "ui/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <atomic>
#include <cstdio>
#include <cstring>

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
