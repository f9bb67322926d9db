#pragma once
// TIMEOUT_TASK: a task that a procedure puts into its queue to wait for
// the operator or for a time-out. It watches a flag of the procedure (0
// waiting, 1 time-out, 2 stopped, else the value of the choice button
// pressed) and owns a small wait or choice panel with a turning clock.
//
// The task may be stepped on any thread; its panel is made, changed and
// closed on the main thread (RunOnMainThread).

#include "KavemApi.h"
#include "mainlib/Task.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <string>
#include <vector>

class OBJECT_REF;
class TIMEOUT_TASK;

enum : int {
    TIMEOUT_WAITING = 0,
    TIMEOUT_REACHED = 1,
    TIMEOUT_STOPPED = 2,
    WAIT_PANEL_POSITION_ID = 1097,
};

class KAVEM_API WAIT_PANEL : public NAMED_PANEL {
public:
    WAIT_PANEL();
    // Stops its task (flag 2) when it still has one.
    ~WAIT_PANEL() override;

    // Adds the time to the clock: one frame on per 100 ms, the picture
    // "System\Clock<n>.bmp" cycling through twelve.
    void advanceClock(double microseconds);

    struct Choice {
        WAIT_PANEL* panel;
        int value;
        std::string name;
    };

    TIMEOUT_TASK* task = nullptr;
    double clockTime = 0.0;
    int clockFrame = 0;
    std::vector<Choice*> choices;
};

struct TIMEOUT_CHOICE {
    const char* label;
    int value;
};

class KAVEM_API TIMEOUT_TASK : public TASK {
public:
    // seconds < 0: no time-out. Writes 0 into the flag, which stays the
    // caller's.
    TIMEOUT_TASK(std::atomic<int>* flag, double seconds);
    // Drops the panel reference (the panel stays).
    ~TIMEOUT_TASK() override;

    // Flag set: the panel (if any) forgets the task and closes; 1. Else the
    // time-out checked, the clock advanced; 0.
    int step() override;
    // The stop operation: flag 2.
    void notify() override;

    // A text with an "OK" that stops the wait.
    WAIT_PANEL* showWaitPanel(const char* title, const char* text);
    // The lines of text over one button per choice (none: "OK" stops).
    WAIT_PANEL* showChoicePanel(const char* title, const char* text, int count, const TIMEOUT_CHOICE* buttons);
    // The panel while it lives (main thread).
    WAIT_PANEL* panel() const;

    double lastTick;
    double endTime;
    std::atomic<int>* flag;
    OBJECT_REF* panelRef;
};

struct RECOGNITION_CHOICE;
// A recognition run's question: a choice panel without time-out whose
// button writes its code into *answer; null when no panel could be made.
KAVEM_API TASK* MakeRecognitionMessageBox(const char* title, const char* text, int count,
                                          const RECOGNITION_CHOICE* buttons, std::atomic<int>* answer);
