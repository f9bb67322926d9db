// The "Optimization result" panel on the memory screen: rows and results
// of hand-driven stages, tabs, the buttons, closing, and program trees
// that report to it.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"

#include "Device/PanelPositions.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "document/OptimizationMethod.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/Print.h"
#include "Marking/programs/AppraiserMethod.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/programs/MethodProcess.h"
#include "optimise/ProcessNode.h"
#include "Marking/programs/ResultMonitor.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEditorPanel.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace result_monitor_test {

using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;

class Named : public OBJECT {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    const char* getName() const override { return name_.c_str(); }

private:
    std::string name_;
};

// A task whose stop is seen.
class StopProbe : public TASK {
public:
    // The task's step returns 0, so it does not finish by itself and stays queued until it is
    // stopped. The counter belongs to the test and has to outlive the scheduler holding the task.
    explicit StopProbe(int* stops) : stops_(stops) {}
    int step() override { return 0; }
    void notify() override { ++*stops_; }

private:
    int* stops_;
};

// n controllers, each feeding the next.
struct Stages {
    // The controllers are owned by the vector, and the list handed to the monitor holds plain
    // pointers to them. Stage 0 is the input, the last stage gives the results, and the loop links
    // each to its successor.
    explicit Stages(int n)
    {
        for (int i = 0; i < n; ++i) {
            owned.emplace_back(new ProcessController);
            list.add(owned.back().get());
        }
        for (int i = 0; i + 1 < n; ++i)
            owned[static_cast<size_t>(i)]->setParent(owned[static_cast<size_t>(i) + 1].get());
    }
    ProcessController& operator[](int i) { return *owned[static_cast<size_t>(i)]; }
    // Posts named objects on stage i; the entry keeps them once listed.
    void post(int i, int count)
    {
        // The serial number runs on over all stages, so no two objects posted by one set of stages
        // have the same name.
        for (int k = 0; k < count; ++k)
            (*this)[i].post(new Named("Object " + std::to_string(serial++)));
    }
    void take(int i, int count)
    {
        // Taking on stage i consumes what stage i - 1 has posted. The status and the object are
        // ignored, so the caller must have posted enough beforehand.
        int status = 0;
        for (int k = 0; k < count; ++k)
            (*this)[i].next(&status);
    }

    std::vector<std::unique_ptr<ProcessController>> owned;
    PtrArray list;
    int serial = 0;
};

std::vector<std::string> Labels(const LIST_MODEL* model)
{
    std::vector<std::string> out;
    // A model may give no label for an object. It becomes an empty string here, because building a
    // std::string from a null pointer is undefined.
    for (LIST_NODE* n = model->first(); n; n = n->next)
        out.emplace_back(model->labelOf(n->getObject()) ? model->labelOf(n->getObject()) : "");
    return out;
}

int SelectedCount(const LIST_MODEL* model)
{
    int n = 0;
    for (LIST_NODE* node = model->first(); node; node = node->next)
        n += node->selected ? 1 : 0;
    return n;
}

std::vector<std::string> gPrinted;

// Stands in for the program's print function and stores one entry for each call, whether or not
// the text ends a line. Text beyond 511 characters is cut, while the returned length is that of
// the full text, as with printf.
int CapturePrint(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPrinted.emplace_back(text);
    return n;
}

// What was printed since the last call.
std::vector<std::string> TerminalLines()
{
    std::vector<std::string> lines;
    // Swapping with an empty vector hands over the lines and clears the store in one step, so a
    // second call returns just what was printed in between.
    lines.swap(gPrinted);
    return lines;
}

class ResultMonitorTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallResultMonitor();
        // A failed build frees its working copies through the main thread.
        RegisterRunOnMainThreadHandler();
        savedPrint_ = GetPrintFunction();
        SetPrintFunction(&CapturePrint);
        // Drops what the set-up printed, so that tests can compare the captured lines exactly.
        TerminalLines();
    }
    void TearDown() override
    {
        // The panels are closed while the capture is still in place, so whatever they print goes
        // there. The previous print function comes back afterwards, and the global store is
        // emptied for the next test.
        PanelTest::TearDown();
        SetPrintFunction(savedPrint_);
        TerminalLines();
    }
    PRINT_FUNCTION savedPrint_ = nullptr;
    // A press and release in the middle of the control.
    static void click(Control* c)
    {
        const DesktopWindow* w = c->getWindow();
        // The control's box is relative to its window, so the window's corner is added to get
        // screen coordinates.
        const int x = w->left + (c->box.left + c->box.right) / 2, y = w->top + (c->box.top + c->box.bottom) / 2;
        SetMousePosition(x, y);
        Send(Mouse(x, y, kLeftPress));
        Send(Mouse(x, y, kLeftRelease));
    }
    // The user picks the n-th tab (from 1).
    static void chooseTab(RESULT_MONITOR_PANEL* panel, int n)
    {
        panel->tabs->selectIndex(n);
        TAB_NODE* tab = panel->tabs->getCurrent();
        ASSERT_NE(tab, nullptr);
        // Selecting by index is followed by the tab's callback, called by hand as a user's pick
        // would do it; the callback is what makes the panel show that tab's entry.
        tab->callback(tab->argument);
    }
    void keepPicture(RESULT_MONITOR_PANEL* panel, const std::string& name)
    {
        RepaintDesktop();
        PaintWholeDesktop();
        desktop_test::KeepWindowPicture(panel->getWindow(), name, [](int x, int y) { return Pixel(x, y); });
    }
};

TEST_F(ResultMonitorTest, OpensFromTheDesktopMenuAtItsStoredPlace)
{
    ASSERT_EQ(GetResultMonitor(), nullptr);
    ChooseFromOpenMenu("Optimization result...");
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Optimization result");
    const Gr_box b = panel->getWindow()->bounds();
    // The bounds include their right and bottom pixels, hence the 1 added to get the size.
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_EQ(b.bottom - b.top + 1, 256);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, RESULT_MONITOR_PANEL_TYPE);
    // The stored point is the middle of the panel's top strip and not its corner: half the width
    // of 256 to the right and 8 pixels down.
    EXPECT_EQ(b.left, x - 128);
    EXPECT_EQ(b.top, y - 8);
}

TEST_F(ResultMonitorTest, TheResultRowCountsTheFinalObjects)
{
    // The row uses the singular for 0 and 1 and the plural from 2 on, which is why both small
    // numbers are tried.
    const struct {
        int taken;
        const char* row;
    } cases[] = {{0, "Result 0"}, {1, "Result 1"}, {3, "Results 3"}};
    for (const auto& c : cases) {
        Stages stages(2);
        stages.post(0, c.taken);
        Named process("Run");
        RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, &process);
        RESULT_MONITOR_PANEL* panel = GetResultMonitor();
        stages.take(1, c.taken);
        // The panel does not have to follow the controllers by itself; the update call makes it
        // read the new counts and results.
        ResultMonitorUpdate(entry, nullptr);
        EXPECT_EQ(Labels(panel->rowsModel), std::vector<std::string>{c.row}) << "two stages: the Result row alone";
        EXPECT_EQ(panel->objectsModel->count(), c.taken);
        EXPECT_EQ(SelectedCount(panel->objectsModel), c.taken) << "final results start selected";
        ResultMonitorEnd(entry);
        // The panel is destroyed in each round so that the next case starts with a new one and not
        // with a second tab beside the ended entry.
        PANEL::destroy(panel);
    }
}

TEST_F(ResultMonitorTest, AStageRowShowsItsStateInItsColour)
{
    Stages stages(3);
    RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, nullptr);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    // Three stages give two rows: the input stage has none of its own, the middle one gets a
    // numbered row and the last is the result row.
    ASSERT_EQ(panel->rowsModel->count(), 2);
    LIST_NODE* row = panel->rowsModel->first();
    EXPECT_EQ(Labels(panel->rowsModel)[0], " 1: 0 (0) Wait");
    EXPECT_EQ(row->backgroundColour, 253);

    stages.post(0, 2);
    stages.take(1, 1);
    ResultMonitorUpdate(entry, nullptr);
    // The label gives the number taken and, in brackets, the number offered: two were posted by
    // the input and one has been taken so far.
    EXPECT_EQ(Labels(panel->rowsModel)[0], " 1: 1 (2) Run");
    EXPECT_EQ(row->backgroundColour, 254);

    stages.take(1, 1);
    // The state depends on the outputs and not on the counts alone. With the input and the stage
    // both closed, nothing can follow, and the row changes from Run to Stop.
    stages[0].closeOutput();
    stages[1].closeOutput();
    ResultMonitorUpdate(entry, nullptr);
    EXPECT_EQ(Labels(panel->rowsModel)[0], " 1: 2 (2) Stop");
    EXPECT_EQ(row->backgroundColour, 255);
    EXPECT_EQ(panel->objectsModel->count(), 0) << "the stage row is not selected";

    // Selecting the stage row lists what the stage took.
    row->selected = 1;
    // Setting the flag on the node does not tell anybody, so the list's selection handler is fired
    // by hand.
    panel->rowsList->fireSelection();
    EXPECT_EQ(panel->objectsModel->count(), 2);
    // Objects of a stage row start unselected, unlike the final results, which start selected.
    EXPECT_EQ(SelectedCount(panel->objectsModel), 0);
    ResultMonitorEnd(entry);
}

TEST_F(ResultMonitorTest, TabsKeepTheirPauseFlagAndSelections)
{
    Stages first(3);
    Stages second(3);
    first.post(0, 2);
    first.take(1, 2);
    Named a("Alpha");
    Named b("Beta");
    int stops = 0;
    TASK_SCHEDULER scheduler;
    scheduler.addQueue(new StopProbe(&stops), nullptr, nullptr);

    RESULT_MONITOR_ENTRY* one = OpenResultMonitor(&first.list, &a);
    one->setProcessControl(&scheduler);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    click(panel->pauseButton);
    EXPECT_TRUE(panel->pauseButton->isChecked());
    EXPECT_EQ(scheduler.flags() & TASK_SCHEDULER::PAUSED, TASK_SCHEDULER::PAUSED);
    LIST_NODE* stageRow = panel->rowsModel->first();
    stageRow->selected = 1;
    panel->rowsList->fireSelection();
    ASSERT_EQ(panel->objectsModel->count(), 2);
    // Just one of the two objects is marked. Neither a reset to none nor a selection of both could
    // then pass for the restored state after the tabs are changed.
    panel->objectsModel->first()->selected = 1;

    RESULT_MONITOR_ENTRY* two = OpenResultMonitor(&second.list, &b);
    EXPECT_EQ(panel->current(), two);
    EXPECT_EQ(panel->tabs->count(), 2);
    // The pause button is shared by the tabs, so it has to be set again from the entry that comes
    // to the front. Left as it was, it would show the first entry's pause for the second.
    EXPECT_FALSE(panel->pauseButton->isChecked()) << "the new entry is not paused";
    EXPECT_EQ(panel->objectsModel->count(), 0);
    keepPicture(panel, "result_monitor_two_tabs");

    chooseTab(panel, 1);
    EXPECT_EQ(panel->current(), one);
    EXPECT_TRUE(panel->pauseButton->isChecked());
    EXPECT_EQ(panel->rowsModel->first()->selected, 1);
    ASSERT_EQ(panel->objectsModel->count(), 2);
    EXPECT_EQ(SelectedCount(panel->objectsModel), 1);
    EXPECT_EQ(panel->objectsModel->first()->selected, 1);

    click(panel->pauseButton);
    EXPECT_EQ(scheduler.flags() & TASK_SCHEDULER::PAUSED, 0);
    chooseTab(panel, 2);
    EXPECT_FALSE(panel->pauseButton->isChecked());
    // The scheduler is a local variable while the ended entry may stay in the panel until the
    // tear-down, so the pointer is taken out before the scheduler is gone.
    one->setProcessControl(nullptr);
    ResultMonitorEnd(one);
    ResultMonitorEnd(two);
}

TEST_F(ResultMonitorTest, SkipStopsARunningProcessAndDismissesAnEndedOne)
{
    Stages stages(2);
    stages.post(0, 1);
    stages.take(1, 1);
    int stops = 0;
    TASK_SCHEDULER scheduler;
    scheduler.addQueue(new StopProbe(&stops), nullptr, nullptr);
    RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, nullptr);
    entry->setProcessControl(&scheduler);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    // The reference becomes null when the entry is deleted, so the test can ask whether it still
    // exists without touching a freed pointer.
    OBJECT_REF alive(entry);

    click(panel->skipButton);
    // Skipping a running entry just passes a stop to its process and prints the advice to retry.
    // The stop button below sends a second stop, which makes the count 2.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(TerminalLines(), std::vector<std::string>{"Process working. Stop it and retry.\n"});
    EXPECT_EQ(alive.get(), entry) << "a running entry stays";

    click(panel->stopButton);
    EXPECT_EQ(stops, 2);

    entry->setProcessControl(nullptr);
    ResultMonitorEnd(entry);
    // The same button now finds an ended entry and removes it with its tab and both lists. The
    // stop count stays at 2 because no scheduler is attached any more.
    click(panel->skipButton);
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(panel->current(), nullptr);
    EXPECT_EQ(panel->tabs->count(), 0);
    EXPECT_EQ(panel->rowsModel->count(), 0);
    EXPECT_EQ(panel->objectsModel->count(), 0);
    EXPECT_EQ(stops, 2);
}

TEST_F(ResultMonitorTest, ClosingWhileRunningAsksAndThePositionIsStored)
{
    Stages stages(2);
    RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, nullptr);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    // The message is allocated for the caller, who has to free it with delete[].
    std::unique_ptr<char[]> message(panel->getUnsavedMessage());
    EXPECT_STREQ(message.get(), "One or more algorithm are not completed. Wait or stop it manually.");
    PANEL::close(panel);
    EXPECT_EQ(GetResultMonitor(), panel) << "a running process keeps the panel";
    EXPECT_EQ(panels(CONFIRM_PANEL_TYPE).size(), 1u);
    // The question is left unanswered and destroyed, so the monitor stays open and the second
    // close below starts afresh.
    for (OBJECT* confirm : panels(CONFIRM_PANEL_TYPE))
        PANEL::destroy(static_cast<PANEL*>(confirm));

    ResultMonitorEnd(entry);
    EXPECT_EQ(panel->running(), 0);
    panel->setRect(300, 200, 256, 256);
    PANEL::close(panel);
    EXPECT_EQ(GetResultMonitor(), nullptr);
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, RESULT_MONITOR_PANEL_TYPE);
    // The place is stored in the form in which it is read when opening: 300 plus half of 256 gives
    // 428, and 200 plus 8 gives 208.
    EXPECT_EQ(x, 300 + 128);
    EXPECT_EQ(y, 208);
}

// The selected count starts at -1, so a callback that was not called can be told from one that saw
// no selection.
struct Chosen {
    int calls = 0;
    int selected = -1;
    OBJECT* user = nullptr;
};
Chosen gChosen;

void RecordChoice(LIST_CONTROL* objects, OBJECT* user)
{
    ++gChosen.calls;
    gChosen.user = user;
    gChosen.selected = 0;
    for (LIST_NODE* n = objects->getModel()->first(); n; n = n->next)
        gChosen.selected += n->selected ? 1 : 0;
}

TEST_F(ResultMonitorTest, TheOwnerHearsOfTheChoiceFromTheCallQueue)
{
    // The record is global because the callback is a plain function, so it has to be reset before
    // use.
    gChosen = Chosen{};
    Stages stages(2);
    stages.post(0, 3);
    stages.take(1, 3);
    RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, nullptr);
    auto* owner = new Named("Owner data");
    entry->setCallback(&RecordChoice, owner);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    ASSERT_EQ(panel->objectsModel->count(), 3);

    click(panel->selectButton);  // pressed: all selected
    click(panel->selectButton);  // released: none
    EXPECT_EQ(SelectedCount(panel->objectsModel), 0);
    EXPECT_EQ(gChosen.calls, 0) << "not inside the list's own handling";
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    // Two clicks may lead to one queued call or to two. What counts is that the last one sees the
    // final state, with nothing selected.
    EXPECT_GE(gChosen.calls, 1);
    EXPECT_EQ(gChosen.selected, 0);
    EXPECT_EQ(gChosen.user, owner);
    ResultMonitorEnd(entry);
}

// ---- Program trees -------------------------------------------------------------------------------

// Posts every input it takes and records it.
class PassProcess : public ProcessNode {
public:
    PassProcess(std::vector<OBJECT*>* seen, bool ready) : seen_(seen), ready_(ready) {}
    // A process stopped while waiting for input still has its child, which writes to the fields
    // below. It is deleted here, before those fields go away.
    ~PassProcess() override { delete child_; }
    int isReady() override { return ready_ ? 1 : 0; }
    // Works in two alternating steps. The first spawns a child that fetches the next input; the
    // next one deletes the child and looks at its status. It returns 0 to be stepped again and 1
    // when the input has ended.
    int step() override
    {
        if (!child_) {
            child_ = spawnChild(&object_, &status_);
            return 0;
        }
        delete child_;
        child_ = nullptr;
        if (status_ == PROCESS_FINISHED) {
            // Closing the output tells the next stage that nothing more will come. Without it that
            // stage would wait for ever and the tree would not end.
            closeOutput();
            return 1;
        }
        if (status_ == PROCESS_READY) {
            seen_->push_back(object_);
            postResult(object_);
        }
        // With a status that is neither finished nor ready, nothing is posted, and the next step
        // spawns a new child to try again.
        return 0;
    }

private:
    std::vector<OBJECT*>* seen_;
    bool ready_;
    GetObjectTask* child_ = nullptr;
    OBJECT* object_ = nullptr;
    int status_ = PROCESS_WAIT;
};

class PassMethod : public OPTIMIZATION_METHOD {
public:
    // The list of seen objects is passed on to the processes made later, so it has to outlive both
    // the method and any running tree.
    PassMethod(const char* name, std::vector<OBJECT*>* seen, bool ready = true) : seen_(seen), ready_(ready)
    {
        setName(name);
    }
    int getType() const override { return 0x1811; }
    ProcessNode* makeProcess() const override { return new PassProcess(seen_, ready_); }

private:
    std::vector<OBJECT*>* seen_;
    bool ready_;
};

bool RunToEnd(TASK_SCHEDULER* scheduler)
{
    // The limit turns a tree that is stuck into a failed test instead of an endless loop; a step
    // that returns 1 means that the whole tree has finished.
    for (int i = 0; i < 1000; ++i)
        if (scheduler->step() == 1)
            return true;
    return false;
}

TEST_F(ResultMonitorTest, AProgramWithoutEnabledMethodsShowsTheConvertedInputs)
{
    std::vector<OBJECT*> seen;
    FULL_OPTIMIZATION_METHOD program;
    // Clearing the flags disables the step. The program then has a method but nothing to run, and
    // the inputs pass straight to the results.
    program.addStep(new PassMethod("Off", &seen))->stepFlags = 0;
    Named first("First");
    Named second("Second");
    PtrArray inputs;
    inputs.add(&first);
    inputs.add(&second);
    // The environment and the result object are created here and not deleted by the test: a run
    // that starts takes them over.
    auto* environment = new HashTable;
    auto* result = new Named("Marking run");

    std::unique_ptr<TASK_SCHEDULER> scheduler(RunProgram(environment, &inputs, &program, nullptr, result));
    ASSERT_NE(scheduler, nullptr);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    ASSERT_NE(panel, nullptr);
    RESULT_MONITOR_ENTRY* entry = panel->current();
    EXPECT_EQ(entry->processControl(), scheduler.get());
    EXPECT_EQ(panel->tabs->getCurrent()->name, "1: Marking run");
    ASSERT_TRUE(RunToEnd(scheduler.get()));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(entry->processControl(), nullptr) << "the collector detaches the scheduler at its end";
    EXPECT_TRUE(entry->ended());
    EXPECT_EQ(panel->running(), 0);
    // There is no numbered row, as a disabled method gets no stage, and both inputs arrive in the
    // result row.
    EXPECT_EQ(Labels(panel->rowsModel), std::vector<std::string>{"Results 2"});
    std::vector<OBJECT*> shown = figure_panels::Objects(panel->objectsModel);
    ASSERT_EQ(shown.size(), 2u);
    // Type 1 is a reference object. The monitor shows references to the inputs and not the inputs
    // themselves, so deleting the shown objects leaves the caller's alone.
    ASSERT_EQ(shown[0]->getType(), 1);
    EXPECT_EQ(static_cast<OBJECT_REF*>(shown[0])->get(), &first);
    EXPECT_EQ(static_cast<OBJECT_REF*>(shown[1])->get(), &second);
    scheduler.reset();
    EXPECT_EQ(GetResultMonitor(), panel) << "the entry outlives the tree";
}

TEST_F(ResultMonitorTest, AReferenceInputReachesTheMethodAsItsTarget)
{
    std::vector<OBJECT*> seen;
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new PassMethod("Pass", &seen));
    Named target("Target");
    OBJECT_REF reference(&target);
    PtrArray inputs;
    inputs.add(&reference);
    std::unique_ptr<TASK_SCHEDULER> scheduler(RunProgram(new HashTable, &inputs, &program, nullptr, nullptr));
    ASSERT_NE(scheduler, nullptr);
    ASSERT_TRUE(RunToEnd(scheduler.get()));
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0]->getType(), 1);
    // An input that is already a reference must not be wrapped again: what the method gets leads
    // to the target in one step and not to the local reference.
    EXPECT_EQ(static_cast<OBJECT_REF*>(seen[0])->get(), &target);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    EXPECT_EQ(Labels(panel->rowsModel), (std::vector<std::string>{" 1: 1 (1) Stop", "Result 1"}));
    EXPECT_EQ(panel->tabs->getCurrent()->name, "1: Process");
}

TEST_F(ResultMonitorTest, AMethodThatIsNotReadyLeavesNothing)
{
    std::vector<OBJECT*> seen;
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new PassMethod("Fine", &seen));
    program.addStep(new PassMethod("Unset", &seen, false));
    Named input("Input");
    PtrArray inputs;
    inputs.add(&input);
    // Unlike in the runs that start, these are local objects. A run that fails must leave them to
    // the caller, for deleting either one would be an error.
    HashTable environment;
    Named result("Kept");
    EXPECT_EQ(RunProgram(&environment, &inputs, &program, nullptr, &result), nullptr);
    EXPECT_EQ(RunProgram(&environment, &inputs, nullptr, nullptr, &result), nullptr);
    // One line for two failed calls: the method that is not ready is named, while a null program
    // is refused without any message.
    EXPECT_EQ(TerminalLines(), std::vector<std::string>{"Method \"Unset\" is not initial\n"});
    EXPECT_EQ(GetResultMonitor(), nullptr) << "no entry was opened";
    EXPECT_TRUE(seen.empty());
}

// ---- Option panels and method files ----------------------------------------------------------

class PanelMethod : public OPTIMIZATION_METHOD {
public:
    int getType() const override { return 0x1812; }
    OBJECT_EDITOR_PANEL* makeOptionPanel() override
    {
        // The counter tells a panel that was made again from one that was merely brought to
        // attention.
        ++made;
        return new OBJECT_EDITOR_PANEL(nullptr, 200, 100, 256, 256, "Method options");
    }
    int made = 0;
};

std::vector<OBJECT_EDITOR_PANEL*> OptionPanels()
{
    std::vector<OBJECT_EDITOR_PANEL*> out;
    // The lock is held for the whole walk so that the list of links cannot change under the loop.
    // Panels of other kinds fail the cast and are passed over.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
        if (auto* p = dynamic_cast<OBJECT_EDITOR_PANEL*>(l->target()))
            out.push_back(p);
    return out;
}

TEST_F(ResultMonitorTest, AMethodsOptionPanelOpensOnceAndThenFlashes)
{
    PanelMethod method;
    method.setName("With options");
    EDIT_PANEL host(nullptr, 10, 10, 200, 100, "Host");
    OBJECT_FIELD field(&host, 8, 30, 120, &method);
    OpenMethodOptions(&field);
    ASSERT_EQ(method.made, 1);
    std::vector<OBJECT_EDITOR_PANEL*> open = OptionPanels();
    ASSERT_EQ(open.size(), 1u);
    OBJECT_EDITOR_PANEL* options = open[0];
    EXPECT_EQ(method.optionPanel(), options);
    EXPECT_EQ(options->chooser->getObject(), &method) << "the method is chosen in its panel";

    OpenMethodOptions(&field);
    EXPECT_EQ(method.made, 1) << "the open panel is flashed, not made again";
    EXPECT_EQ(OptionPanels().size(), 1u);
    PANEL::destroy(options);
    // The method must forget a panel that has been destroyed; otherwise the next call would try to
    // flash a freed one instead of making a second.
    EXPECT_EQ(method.optionPanel(), nullptr);
    OpenMethodOptions(&field);
    EXPECT_EQ(method.made, 2);

    // No panel for the appraiser method, nothing for other objects.
    APPRAISER_METHOD appraiser;
    Named plain("Plain");
    for (OBJECT* shown : {static_cast<OBJECT*>(&appraiser), static_cast<OBJECT*>(&plain)}) {
        OBJECT_FIELD other(&host, 8, 50, 120, shown);
        OpenMethodOptions(&other);
    }
    OpenMethodOptions(nullptr);
    // The one panel left is the second made for the first method, so none of the three calls above
    // has added another.
    EXPECT_EQ(OptionPanels().size(), 1u);
}

// Counts the objects of its kind alive.
class Counted : public OBJECT {
public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

private:
    int* alive_;
};

TEST_F(ResultMonitorTest, InputsAStoppedStageNeverTookGoWithTheEntry)
{
    enum class Dismiss { Skip, ClosePanel };
    for (const Dismiss how : {Dismiss::Skip, Dismiss::ClosePanel}) {
        SCOPED_TRACE(how == Dismiss::Skip ? "skip" : "close the panel");
        int alive = 0;
        // Input stage, two method stages, the result stage.
        Stages stages(4);
        for (int k = 0; k < 3; ++k)
            stages[0].post(new Counted(&alive));
        RESULT_MONITOR_ENTRY* entry = OpenResultMonitor(&stages.list, nullptr);
        RESULT_MONITOR_PANEL* panel = GetResultMonitor();
        // The first method took one of three and passed it on; the second
        // took nothing before the stop.
        stages.take(1, 1);
        stages[1].post(new Counted(&alive));
        ResultMonitorUpdate(entry, nullptr);
        ResultMonitorEnd(entry);
        // Three objects were posted by the input and one by the first method. Those taken, those
        // waiting and the one passed on are all still there after the end.
        EXPECT_EQ(alive, 4) << "the ended entry still holds them";

        if (how == Dismiss::Skip) {
            click(panel->skipButton);
            EXPECT_EQ(panel->tabs->count(), 0);
            EXPECT_EQ(alive, 0);
        }
        // In the skip case the objects have already gone with the entry; in the other case this is
        // what frees them. The controllers still exist here, so it is not their destruction that
        // does it.
        PANEL::destroy(panel);
        EXPECT_EQ(alive, 0);
    }
}

int LinkCount(OBJECT& object)
{
    LINK_LOCK hold;
    int n = 0;
    for (OBJECT_LINK* link = object.firstLink(); link; link = link->next())
        ++n;
    return n;
}

TEST_F(ResultMonitorTest, AStoppedProgramsWorkingCopiesGoWhenItsEntryIsDismissed)
{
    std::vector<OBJECT*> seen;
    FULL_OPTIMIZATION_METHOD program;
    program.addStep(new PassMethod("Pass", &seen));
    Named first("First");
    PtrArray inputs;
    inputs.add(&first);
    // The number of links to the input serves as a measure of the working copies, which cannot be
    // reached from here: a copy refers to its input and so adds a link.
    const int before = LinkCount(first);

    std::unique_ptr<TASK_SCHEDULER> scheduler(RunProgram(new HashTable, &inputs, &program, nullptr, nullptr));
    ASSERT_NE(scheduler, nullptr);
    RESULT_MONITOR_PANEL* panel = GetResultMonitor();
    RESULT_MONITOR_ENTRY* entry = panel->current();
    EXPECT_GT(LinkCount(first), before) << "the working copy refers to the input";
    // Stopped before the method took its input; the owner drops the tree.
    click(panel->stopButton);
    // The tree is dropped without a single step, so its normal end does not happen. The entry must
    // be marked as ended all the same, or the skip below would treat it as running.
    scheduler.reset();
    EXPECT_TRUE(entry->ended());
    EXPECT_TRUE(seen.empty());
    click(panel->skipButton);
    EXPECT_EQ(panel->current(), nullptr);
    EXPECT_EQ(LinkCount(first), before) << "the untaken working copy is gone";
}

TEST(MethodFileFilter, OffersProgramsAndTheOtherMethodFileType)
{
    // The filter answers with the type itself when it is offered and with 0 when it is not. The
    // type next to an accepted one, 0x181F after 0x181E, is among the cases so that a range check
    // would fail.
    MethodFileFilter filter;
    const struct {
        int type;
        int answer;
    } cases[] = {{0x1805, 0x1805}, {0x181E, 0x181E}, {0x181F, 0}, {0x1803, 0}, {0x0A01, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(filter.filter(c.type), c.answer) << std::hex << c.type;
}

struct LoadEvents {
    std::vector<int> kinds;
    std::vector<OBJECT*> objects;
};

// Keeps the kind and the object of each call in parallel lists, so the test can see both how often
// the browser called and with what.
int RecordLoad(int kind, OBJECT* object, void* user)
{
    auto* events = static_cast<LoadEvents*>(user);
    events->kinds.push_back(kind);
    events->objects.push_back(object);
    return 1;
}

TEST_F(ResultMonitorTest, TheMethodBrowserTellsItsHandlerWhenItCloses)
{
    LoadEvents events;
    FILE_BROWSER* browser = LoadMethodFromFile(&RecordLoad, &events);
    ASSERT_NE(browser, nullptr);
    EXPECT_STREQ(browser->getTitle(), "Load method from file");
    EXPECT_TRUE(events.kinds.empty());
    PANEL::destroy(browser);
    // Closing without a choice gives exactly one call, of kind 3 and with no object. A handler can
    // thus release its data there even if no file was loaded.
    EXPECT_EQ(events.kinds, std::vector<int>{3});
    EXPECT_EQ(events.objects, std::vector<OBJECT*>{nullptr});

    // Without a handler the browser still opens and closes.
    FILE_BROWSER* bare = LoadMethodFromFile(nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    PANEL::destroy(bare);
}

}  // namespace result_monitor_test
