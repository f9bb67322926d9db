// The procedure page: its buttons while idle and running, the one worker
// "Tune_Process: RunProcess", the stop request through Next, status lines
// written from the worker, an engine error in the procedure, and a page
// destroyed while its procedure runs.

#include "WizardTestSupport.h"

#include "FreshProcess.h"

#include "glue_vc/EngineError.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/station/WizardPage.h"

#include <pthread.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace wizard_process_test {
namespace {

using wizard_test::WizardTest;

// A procedure that records what it saw and waits for the test's word or
// for a stop request.
class Procedure : public WIZARD_PAGE {
public:
    explicit Procedure(int lines, TUNE_TASK_ITEM* entry = nullptr) : WIZARD_PAGE(lines, entry) {}
    void run() override
    {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        firstLine = lines.empty() ? "" : lines[0]->getText();
        ++runs;
        started = 1;
        while (isRunning() && !release.load()) {
            if (writeWhileWaiting)
                setMessageLine(-1, "tick");
            std::this_thread::yield();
        }
        if (fail)
            throw _ErrorState(0x100200);
        setMessageLine(0, "done", 3);
        setResultText("Zoom 1.25");
    }
    std::string threadName, firstLine;
    std::atomic<int> runs{0}, started{0}, release{0};
    bool fail = false;
    bool writeWhileWaiting = false;
};

struct Entry : TUNE_TASK_ITEM {
    WIZARD_STEP* finish(const char* text) override
    {
        got = text ? text : "(none)";
        return target;
    }
    std::string got;
    WIZARD_STEP* target = nullptr;
};

class WizardProcess : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
    }
    // Serves the main thread's calls until the procedure has ended.
    static void Finish(Procedure* p)
    {
        p->waitForRun();
    }
    // The worker blanks its lines through the main thread first.
    static void WaitStarted(Procedure* p)
    {
        while (!p->started.load())
            RunMarshalledCall();
    }
    WIZARD_FRAME* frame = nullptr;
};

TEST_F(WizardProcess, RunsOnceOnItsNamedWorkerAfterBlankingTheLines)
{
    auto* page = new Procedure(5);
    frame->addPage(page);
    frame->selectPage(0);
    EXPECT_EQ(page->buttonFlags(), 0xFE);
    EXPECT_STREQ(frame->nextButton->getText(), "Set");
    page->setMessageLine(0, "old");
    ASSERT_EQ(page->RunProcess(), 1);
    EXPECT_EQ(page->RunProcess(), 0);
    EXPECT_EQ(page->buttonFlags(), 0x74);
    EXPECT_STREQ(page->nextText(), "Stop");
    page->refreshButtons();
    EXPECT_STREQ(frame->nextButton->getText(), "Stop");
    EXPECT_FALSE(frame->backButton->isEnabled());
    EXPECT_FALSE(frame->cancelButton->isEnabled());
    EXPECT_TRUE(frame->nextButton->isEnabled());
    page->release = 1;
    Finish(page);
    EXPECT_EQ(page->runs.load(), 1);
    EXPECT_EQ(page->threadName, std::string("Tune_Process: RunProcess").substr(0, 15));
    EXPECT_EQ(page->firstLine, "");
    EXPECT_STREQ(page->lines[0]->getText(), "done");
    EXPECT_EQ(page->lines[0]->textColour, 3);
    // The end of the run refreshed the buttons from the page.
    EXPECT_STREQ(frame->nextButton->getText(), "Set");
    EXPECT_TRUE(frame->backButton->isEnabled());
    EXPECT_FALSE(frame->finishButton->isAttached());
}

TEST_F(WizardProcess, NextWhileRunningStopsAndStaysThenHandsTheResultOn)
{
    Entry entry;
    auto* page = new Procedure(3, &entry);
    auto* report = new Procedure(0);
    entry.target = report;
    frame->addPage(page);
    frame->addPage(report);
    frame->selectPage(0);
    page->onFinish();  // starts the procedure
    WaitStarted(page);
    EXPECT_STREQ(frame->nextButton->getText(), "Stop");
    frame->advance();
    EXPECT_EQ(frame->current, 0);
    EXPECT_FALSE(page->isRunning());
    EXPECT_EQ(Sounds().size(), 1u);
    EXPECT_TRUE(entry.got.empty());
    Finish(page);
    EXPECT_STREQ(frame->nextButton->getText(), "Set");
    frame->advance();
    EXPECT_EQ(entry.got, "Zoom 1.25");
    EXPECT_EQ(frame->current, 1);
}

TEST_F(WizardProcess, AnEngineErrorInTheProcedureIsReported)
{
    // Its error line opens the terminal's panel, which the process keeps:
    // checked in a process of its own.
    VT_EXPECT_IN_FRESH_PROCESS({
        auto* page = new Procedure(2);
        page->fail = true;
        page->release = 1;
        frame->addPage(page);
        frame->selectPage(0);
        ClearTerminal();
        ASSERT_EQ(page->RunProcess(), 1);
        Finish(page);
        RunUntilIdle();
        bool said = false;
        for (const std::string& line : loop_test::TerminalTexts())
            said = said || line.find("Unexpected error in tuning process.") != std::string::npos;
        EXPECT_TRUE(said);
        EXPECT_STREQ(page->lines[1]->getText(), "Unexpected error in tuning process.");
        EXPECT_FALSE(page->isRunning());
        EXPECT_EQ(page->RunProcess(), 1);  // idle again: it may run anew
        Finish(page);
    });
}

TEST_F(WizardProcess, AnAppendScrollsTextsAndColoursAndAPageWithoutLinesIgnoresWrites)
{
    auto* page = new Procedure(3);
    frame->addPage(page);
    page->setMessageLine(0, "a", 1);
    page->setMessageLine(1, "b", 2);
    page->setMessageLine(2, "c", 3);
    page->setMessageLine(-1, "d", 7);
    const char* texts[] = {"b", "c", "d"};
    const int colours[] = {2, 3, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(page->lines[i]->getText(), texts[i]);
        EXPECT_EQ(page->lines[i]->textColour, colours[i]);
        EXPECT_EQ(page->lines[i]->background, 184);
        EXPECT_EQ(page->lines[i]->width(), 474);
    }
    page->setMessageLine(3, "x");
    page->setMessageLine(-2, "x");
    EXPECT_STREQ(page->lines[2]->getText(), "d");
    frame->selectPage(0);
    EXPECT_EQ(page->lines[2]->box.left, 4 + 24);
    EXPECT_EQ(page->lines[2]->box.top, 24 + 124 + 40);

    auto* none = new Procedure(0);
    frame->addPage(none);
    none->setMessageLine(-1, "x");
    none->setMessageLine(0, "x");
    EXPECT_TRUE(none->lines.empty());
}

TEST_F(WizardProcess, ClosingTheWizardWhileAProcedureWritesStopsItAndWaits)
{
    auto* page = new Procedure(4);
    page->writeWhileWaiting = true;
    frame->addPage(page);
    frame->selectPage(0);
    ASSERT_EQ(page->RunProcess(), 1);
    WaitStarted(page);
    PANEL::close(frame);  // the page's end stops the procedure and serves its calls
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
}

TEST_F(WizardProcess, TheLinkForwardsToItsTarget)
{
    STEP_LINK link;
    link.notify(nullptr);  // no target: nothing
    auto* page = new Procedure(0);
    frame->addPage(page);
    EXPECT_EQ(page->link.target, static_cast<WIZARD_BUTTONS*>(frame));
    frame->nextButton->setText("x");
    page->link.notify(nullptr);  // refreshes from the page itself
    EXPECT_STREQ(frame->nextButton->getText(), "Set");
    link.set(frame, nullptr);
    link.argument = reinterpret_cast<WIZARD_STEP*>(STEP_LINK::PASS_VALUE);
    link.notify(page);
    EXPECT_STREQ(frame->nextButton->getText(), "Set");
}

}  // namespace
}  // namespace wizard_process_test
