#pragma once
// WIZARD_PAGE: the procedure page of the tuning wizards. Under a header it
// keeps a column of status lines and runs its procedure (run) on a one-shot
// worker "Tune_Process: RunProcess"; while it runs Next reads "Stop" and
// stops it, afterwards Next hands the result text to the page's task entry.
//
// The page belongs to the main thread; the procedure's status lines and the
// button refresh at its end reach the main thread through RunOnMainThread.

#include "KavemApi.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/station/WizardPages.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TEXT_LABEL;
class ThreadRuns;

// Forwards to a target: for wizard steps the frame's buttons.
class KAVEM_API STEP_LINK {
public:
    static constexpr intptr_t PASS_VALUE = -1;
    // The target's refresh with the argument (or with value when the
    // argument is PASS_VALUE); nothing without a target.
    void notify(WIZARD_STEP* value);
    // The target's advance; nothing without a target.
    void advance();
    void set(WIZARD_BUTTONS* t, WIZARD_STEP* a)
    {
        target = t;
        argument = a;
    }
    WIZARD_BUTTONS* target = nullptr;
    WIZARD_STEP* argument = reinterpret_cast<WIZARD_STEP*>(PASS_VALUE);
};

// The chain end told when the user leaves the finished page forward.
class KAVEM_API TUNE_TASK_ITEM {
public:
    // text: the page's result (null for none); the page to go to.
    virtual WIZARD_STEP* finish(const char* text) = 0;

protected:
    ~TUNE_TASK_ITEM() = default;
};

// Starts a procedure page's run.
class KAVEM_API Tune_Process {
public:
    // 1 when started, 0 when it already runs.
    virtual int RunProcess() = 0;

protected:
    ~Tune_Process() = default;
};

class KAVEM_API WIZARD_PAGE : public WIZARD_STEP, public Tune_Process {
public:
    WIZARD_PAGE(int lineCount, TUNE_TASK_ITEM* taskEntry);
    // stopRun (again), then the lines and the header go. A derived page
    // that is deleted other than through release calls stopRun in its own
    // destructor, while its procedure's members still live.
    ~WIZARD_PAGE() override;
    // stopRun, then deleted: how the frame disposes of the page.
    void release() override;
    void stop() override { stopRun(); }
    // A running procedure is stopped and waited for (the main loop's calls
    // are served meanwhile); the link is cleared first, so that the end of
    // the run refreshes no frame.
    void stopRun();

    // The header, then the status lines; a frame's buttons become the
    // link's target.
    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    // 0xFE idle, 0x74 while running.
    int buttonFlags() override;
    // "Stop" while running, else "Set".
    const char* nextText() override;
    // While running: clears the running flag (a stop request) and stays;
    // else the task entry's finish with the result text, or null.
    WIZARD_STEP* runStep() override;
    // Starts the procedure and refreshes the buttons.
    WIZARD_STEP* onFinish() override;

    int RunProcess() override;
    // The procedure, on the worker thread; it polls isRunning between its
    // steps and ends early when it reads false.
    virtual void run() = 0;
    // On the main thread when a run has ended: the running flag cleared
    // and the link told.
    virtual void runEnded() {}

    // line -1 scrolls the column up and writes the last line; any other
    // line outside the column is ignored. colour is the text's palette
    // index. From any thread.
    void setMessageLine(int line, const char* text, int colour = 0);
    void setResultText(const char* text);
    std::string resultText() const;
    void refreshButtons();
    bool isRunning() const { return running.load() != 0; }
    // True while the procedure's body is on its thread (a stopped run
    // included, until it returns).
    bool bodyRunning() const { return bodyActive_.load() != 0; }
    // Waits until no procedure runs, serving the main loop's calls.
    void waitForRun();

    STEP_LINK link;
    HEADER_PAGE header;
    CONTROL_GROUP group;
    mutable std::mutex lock;
    std::vector<TEXT_LABEL*> lines;
    int lineCount;
    std::atomic<int> running{0};
    TUNE_TASK_ITEM* taskEntry;

private:
    struct LineWrite;
    static void writeLineOnMain(void* write);
    static void endOnMain(void* page);
    void body();

    std::string result_;
    std::atomic<int> bodyActive_{0};
    std::unique_ptr<ThreadRuns> runs_;
};

// Lets other objects write a page's message lines.
class KAVEM_API PROGRESS_SINK {
public:
    explicit PROGRESS_SINK(WIZARD_PAGE* page = nullptr) : page(page) {}
    virtual ~PROGRESS_SINK() = default;
    // The page's setMessageLine (line, text); nothing without a page.
    virtual void write(int line, const char* text);
    // Eight empty lines appended: the column scrolls them in.
    virtual void clear();

    WIZARD_PAGE* page;
};
