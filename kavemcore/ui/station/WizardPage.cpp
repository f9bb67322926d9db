/*
 * Runs a page's procedure on a worker thread and brings its output to the main thread. RunProcess
 * raises running and bodyActive_ and starts body, which calls run, lowers running, has endOnMain
 * refresh the buttons and lowers bodyActive_ last. running doubles as the stop request, while
 * bodyActive_ tells whether the worker may still use the page. The mutex guards the result text,
 * the start and stop decisions and the writing of lines.
 */
#include "ui/station/WizardPage.h"

#include "C/Thread/ThreadRuns.h"
#include "glue_vc/EngineError.h"
#include "mainlib/EngineError.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/TextLabel.h"

#include <chrono>
#include <thread>

void STEP_LINK::notify(WIZARD_STEP* value)
{
    // Only the PASS_VALUE marker is replaced by value; a null argument goes through as null, which
    // selects the frame's no-page buttons.
    if (target)
        target->refresh(argument == reinterpret_cast<WIZARD_STEP*>(PASS_VALUE) ? value : argument);
}

void STEP_LINK::advance()
{
    if (target)
        target->advance();
}

struct WIZARD_PAGE::LineWrite {
    WIZARD_PAGE* page;
    int line;
    const char* text;
    int colour;
};

WIZARD_PAGE::WIZARD_PAGE(int lineCount, TUNE_TASK_ITEM* taskEntry)
    : header("Wizard\\TuneIcon.bmp"), lineCount(lineCount < 0 ? 0 : lineCount), taskEntry(taskEntry),
      runs_(std::make_unique<ThreadRuns>())
{
}

WIZARD_PAGE::~WIZARD_PAGE()
{
    stopRun();
    for (TEXT_LABEL* l : lines)
        delete l;
}

void WIZARD_PAGE::release()
{
    // The procedure uses the derived page: it ends before any part goes.
    stopRun();
    WIZARD_STEP::release();
}

void WIZARD_PAGE::stopRun()
{
    link.set(nullptr, nullptr);
    // Clearing the flag only asks the procedure to end. Two waits follow because bodyActive_ falls
    // shortly before the thread's function returns; waitAll covers the rest.
    running.store(0);
    waitForRun();
    runs_->waitAll();
}

void WIZARD_PAGE::waitForRun()
{
    // A short sleep between looks leaves the processor to the procedure.
    while (bodyActive_.load() != 0) {
        // The procedure may itself be waiting for the main thread to write a status line. Unless
        // such calls are served here, the two threads would wait for each other.
        if (IsMainThread())
            RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void WIZARD_PAGE::create(EDIT_PANEL* frame)
{
    // The cast goes sideways to another base of the frame. A panel without wizard buttons leaves
    // the link with no target, and its calls then do nothing.
    if (auto* buttons = dynamic_cast<WIZARD_BUTTONS*>(frame))
        link.set(buttons, this);
    header.create(frame);
    for (int i = 0; i < lineCount; ++i) {
        auto* l = new TEXT_LABEL(frame->getWindow(), 0, 0, "");
        l->setColors(0, 184, 184);
        l->setBounds(0, 0, 474, 16);
        lines.push_back(l);
        group.addControl(l, 0, 20 * i);
    }
}

void WIZARD_PAGE::attach(EDIT_PANEL* frame)
{
    header.attach(frame);
    group.attachToPanel(frame);
}

void WIZARD_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    header.layout(place, x, y, data);
    group.forEachWithRect(place, x + 24, y + 124, data);
}

void WIZARD_PAGE::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    header.forEachControl(fn, data);
    group.forEach(fn, data);
}

int WIZARD_PAGE::buttonFlags()
{
    // The running value is 0x74, where only Next is enabled, so Back and Cancel cannot leave the
    // page. Idle adds 0x8A, the enabled bits of Finish, Back and Cancel.
    return isRunning() ? WIZARD_DEFAULT_FLAGS | 0x20 : WIZARD_DEFAULT_FLAGS | 0x20 | 0x8A;
}

const char* WIZARD_PAGE::nextText()
{
    return isRunning() ? "Stop" : "Set";
}

WIZARD_STEP* WIZARD_PAGE::runStep()
{
    std::string text;
    {
        // The running test and the copy of the result share one lock. It is left before the task
        // entry is called, because the mutex is not recursive and the entry may ask for
        // resultText.
        std::lock_guard<std::mutex> hold(lock);
        if (running.load()) {
            running.store(0);
            return this;
        }
        text = result_;
    }
    if (taskEntry)
        return taskEntry->finish(text.empty() ? nullptr : text.c_str());
    return nullptr;
}

WIZARD_STEP* WIZARD_PAGE::onFinish()
{
    RunProcess();
    refreshButtons();
    return nullptr;
}

int WIZARD_PAGE::RunProcess()
{
    std::lock_guard<std::mutex> hold(lock);
    // After a stop request running is already 0 while the old body still works; testing both flags
    // keeps two bodies from overlapping.
    if (running.load() || bodyActive_.load())
        return 0;
    // Raised before the start, since run polls running without the lock and would end at once on a
    // 0.
    running.store(1);
    bodyActive_.store(1);
    runs_->start("Tune_Process: RunProcess", [this] { body(); });
    return 1;
}

void WIZARD_PAGE::body()
{
    for (int i = 0; i < lineCount; ++i)
        setMessageLine(i, nullptr);
    try {
        run();
    } catch (const _ErrorState& error) {
        ReportException(error);
        error_printf("Unexpected error in tuning process.\n");
        setMessageLine(-1, "Unexpected error in tuning process.");
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        running.store(0);
    }
    // Told after the lock is left: the refresh asks the page's flags.
    RunOnMainThread(&WIZARD_PAGE::endOnMain, this);
    // Must stay the last use of the page here: once it reads 0, waitForRun returns and the page
    // may be deleted after waitAll.
    bodyActive_.store(0);
}

void WIZARD_PAGE::endOnMain(void* page)
{
    auto* p = static_cast<WIZARD_PAGE*>(page);
    p->link.notify(p);
    p->runEnded();
}

void WIZARD_PAGE::refreshButtons()
{
    if (IsMainThread())
        link.notify(this);
    else
        RunOnMainThread(&WIZARD_PAGE::endOnMain, this);
}

void WIZARD_PAGE::setMessageLine(int line, const char* text, int colour)
{
    // The record lives on this stack, so the marshalled call has to be finished before this
    // function returns.
    LineWrite write{this, line, text, colour};
    if (IsMainThread())
        writeLineOnMain(&write);
    else
        RunOnMainThread(&WIZARD_PAGE::writeLineOnMain, &write);
}

void WIZARD_PAGE::writeLineOnMain(void* argument)
{
    auto* w = static_cast<LineWrite*>(argument);
    WIZARD_PAGE* p = w->page;
    const int n = static_cast<int>(p->lines.size());
    // Callers must not hold the lock when they set a line: on the main thread it would be taken
    // twice, and a worker would wait for a main thread that waits for the lock.
    std::lock_guard<std::mutex> hold(p->lock);
    int index = w->line;
    if (index == -1 && n > 0) {
        // With 8 lines, 1 to 7 move to 0 to 6 together with their colours, and the new text goes
        // to 7.
        for (int i = 1; i < n; ++i) {
            TEXT_LABEL* to = p->lines[i - 1];
            const TEXT_LABEL* from = p->lines[i];
            to->setColors(from->textColour, from->shadowColour, from->background);
            to->replaceText(from->getText());
            to->redraw();
        }
        index = n - 1;
    }
    if (index < 0 || index >= n)
        return;
    p->lines[index]->setColors(w->colour, 184, 184);
    p->lines[index]->replaceText(w->text ? w->text : "");
    p->lines[index]->redraw();
}

void WIZARD_PAGE::setResultText(const char* text)
{
    std::lock_guard<std::mutex> hold(lock);
    result_ = text ? text : "";
}

std::string WIZARD_PAGE::resultText() const
{
    std::lock_guard<std::mutex> hold(lock);
    return result_;
}

void PROGRESS_SINK::write(int line, const char* text)
{
    if (page)
        page->setMessageLine(line, text);
}

void PROGRESS_SINK::clear()
{
    // Each write scrolls by one, so a column of up to eight lines ends up empty.
    for (int i = 0; i < 8; ++i)
        write(-1, nullptr);
}
