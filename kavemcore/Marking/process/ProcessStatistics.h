#pragma once
// The marking run's statistics: the named statistics timers of the run and
// the optimisers (Marking/programs/StatTimers.h), the "Times" panel that
// samples the process's user time ten times a second on its worker
// "Times", and the run's hooks that print a processor statistic while that
// panel is open.

#include "KavemApi.h"
#include "Marking/programs/StatTimers.h"
#include "ui/toolkit/NamedPanel.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class BITMAP_CONTROL;
class TEXT_LABEL;
class Thread;

// The process page's part of switching to running: timers 2, 3 and 18-22
// reset, the run timer counted once more, cleared and started; to idle:
// the run timer stopped. Main thread.
KAVEM_API void SetStatTimersRunning(bool running);

// The named process texts "Corvane (time)" ("%.3f" seconds) and "Corvane
// (cnt)" ("%i") from timer 3 (main thread).
KAVEM_API void SetCorvaneTexts();

// The ring of process user and clock times the "Times" worker fills.
struct KAVEM_API TIMES_SAMPLES {
    static constexpr int kSize = 100;
    double user[kSize] = {};
    double clock[kSize] = {};
    int position = 0;      // next slot
    int processors = 1;    // at least 1
    double start = 0;      // raw microseconds
    double lastUser = 0, lastClock = 0;    // at the last statistic line
    double startUser = 0, startClock = 0;  // at the start
};

// The loads of the statistic line's windows, 1, 5, 10 and 50 samples
// back from the last sample and from the oldest, in percent of all the
// processors (at least one).
KAVEM_API void TimesWindowLoads(const TIMES_SAMPLES& samples, double loads[5]);

class KAVEM_API TIMES_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), titled "Times"; becomes the open Times panel and
    // starts its worker.
    TIMES_PANEL(int x, int y);
    // Stops and waits for its worker before the rings go; no longer the
    // open panel.
    ~TIMES_PANEL() override;

    // Start time now; both rings and both reference pairs the current
    // times; the processors counted again. Under the section.
    void restart();
    // The rings and the reference pairs only.
    void refill();
    // The four displays from the rings (main thread).
    void updateDisplays();
    // The statistic line with the text (any thread).
    void printLine(const char* text);
    // The worker's loop; ends when the panel stops it, answering 0.
    int sample();

    TEXT_LABEL* labels[4] = {};
    BITMAP_CONTROL* displays[4] = {};  // elapsed, CPU (0.1), CPU (10), CPU
    TIMES_SAMPLES samples;
    std::timed_mutex section;
    uint64_t serial;  // tells the deferred display updates which panel posted them

private:
    std::unique_ptr<Thread> worker_;
    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

// Opens the Times panel about the screen centre, repaints and shows it.
KAVEM_API TIMES_PANEL* OpenTimesPanel();
// The open Times panel, or null (main thread).
KAVEM_API TIMES_PANEL* GetTimesPanel();

// With the Times panel open: it restarts and "Start process: %s\n" is
// printed. Nothing otherwise. Any thread.
KAVEM_API void StatStartProcess(const char* text);
// With the Times panel open: the statistic line "Stat: Time: ...". Any
// thread.
KAVEM_API void StatPrintLine(const char* text);
// StatPrintLine("Process finished").
KAVEM_API void StatProcessFinished();

// The share of one processor that the process used since the start.
struct KAVEM_API CPU_STOPWATCH {
    explicit CPU_STOPWATCH(bool started = false);
    void start();
    // 0 before a start.
    double load() const;
    double clock = 0;
    double user = 0;
};
