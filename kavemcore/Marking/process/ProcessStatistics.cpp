/*
 * Samples the process's user time and a clock on a worker thread, about ten times a second, into a
 * ring from which CPU loads over several spans are worked out. Each load is a difference of user
 * time divided by the difference of clock time and by the processor count. The panel shows the
 * loads on the main thread, while the Stat hooks print them from any thread. The samples are
 * guarded by the panel's section and the panel pointer by gTimesPanelLock; code that needs both
 * takes gTimesPanelLock first. Run timers and a small stopwatch complete the measurements.
 */
#include "Marking/process/ProcessStatistics.h"

#include "C/Thread/Thread.h"
#include "C/Thread/ThreadTimes.h"
#include "Device/PanelPositions.h"
#include "Marking/process/RunMessages.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/SystemServices.h"
#include "mainlib/Timers.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// ---- The open Times panel -----------------------------------------------------------------

// The open panel: set and cleared by the panel on the main thread, read
// by the hooks on any thread, under the lock.
std::mutex gTimesPanelLock;
TIMES_PANEL* gTimesPanel = nullptr;
// Numbers the panels from 1. A posted update carries this number, not a pointer, because a new
// panel could sit at the address of a deleted one.
std::atomic<uint64_t> gTimesPanelSerial{0};

double TimesUserNow()
{
    return GetProcessUserTime();
}

// In seconds, so that a difference of user time over a difference of this clock is a plain ratio.
double TimesClockNow()
{
    return GetMicroseconds() * 1e-6;
}

// Enters the section within ms. A deadline on the system clock: its timed
// wait is the one that thread checkers follow.
bool TimesTryLock(std::timed_mutex& section, int ms)
{
    return section.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(ms));
}

// Ring index arithmetic modulo the ring size.
int TimesSlot(int i)
{
    // The remainder of a negative number is negative in C++, hence the second step: in a ring of
    // 100, -1 gives -1, then 99.
    return ((i % TIMES_SAMPLES::kSize) + TIMES_SAMPLES::kSize) % TIMES_SAMPLES::kSize;
}

// The display update on the main thread; nothing once the panel that
// posted it has gone.
void TimesPanelUpdate(void* serial)
{
    TIMES_PANEL* panel = GetTimesPanel();
    if (panel && panel->serial == reinterpret_cast<uintptr_t>(serial))
        panel->updateDisplays();
}

int TimesPanelSample(void* panel)
{
    return static_cast<TIMES_PANEL*>(panel)->sample();
}

// Restarts the elapsed time only; the load samples stay. The section is released before
// updateDisplays, which takes it again: a timed_mutex is not recursive.
int TimesPanelElapsedClicked(void* panel)
{
    auto* p = static_cast<TIMES_PANEL*>(panel);
    {
        std::lock_guard<std::timed_mutex> hold(p->section);
        p->samples.start = GetMicroseconds();
    }
    p->updateDisplays();
    return 1;
}

// Restarts the load windows and the total load, but leaves the elapsed time running.
int TimesPanelLoadClicked(void* panel)
{
    auto* p = static_cast<TIMES_PANEL*>(panel);
    p->refill();
    p->updateDisplays();
    return 1;
}

// "%.1f%%" of the load, or "n/a".
std::string TimesLoadText(double used, double clock)
{
    // Written as a negation so that zero, negative and NaN spans all end here. Just after a refill
    // the slots are equal and the span is 0.
    if (!(clock > 1e-6))
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", used / clock * 100);
    return text;
}

}  // namespace

// Stopping twice is harmless, since a timer that is not running is left alone. On a start the run
// timer's time is cleared but its startCount is kept and raised.
void SetStatTimersRunning(bool running)
{
    NAMED_TIMER* run = StatTimer(STAT_TIMER_RUN);
    if (!running) {
        if (run->counter->running.load() > 0)
            run->stop();
        return;
    }
    for (int n : {STAT_TIMER_BUILD, STAT_TIMER_CORVANE, STAT_TIMER_DIAMOND_RESULT, STAT_TIMER_APPRAISE_1,
                  STAT_TIMER_APPRAISE_2, STAT_TIMER_APPRAISE_3, STAT_TIMER_APPRAISE_CONTEXT})
        StatTimer(n)->reset();
    // A run timer still going (a run that never came back to idle) is
    // stopped first, so that the clear starts from a plain 0.
    if (run->counter->running.load() > 0)
        run->stop();
    ++run->startCount;
    run->counter->milliseconds = 0;
    run->start();
}

void SetCorvaneTexts()
{
    NAMED_TIMER* corvane = StatTimer(STAT_TIMER_CORVANE);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", corvane->seconds());
    SetNamedText("Corvane (time)", text);
    std::snprintf(text, sizeof text, "%i", corvane->startCount.load());
    SetNamedText("Corvane (cnt)", text);
}

// ---- The Times panel ----------------------------------------------------------------------

TIMES_PANEL::TIMES_PANEL(int x, int y) : serial(++gTimesPanelSerial)
{
    setRect(x, y, 256, 256);
    setTitle("Times");
    DesktopWindow* w = getWindow();
    static const char* const kLabels[4] = {"Process:", "CPU (0.1)", "CPU (10)", "CPU"};
    for (int i = 0; i < 4; ++i) {
        labels[i] = new TEXT_LABEL(w, 8, 30 + 20 * i, kLabels[i]);
        displays[i] = new BITMAP_CONTROL(w, 72, 28 + 20 * i, 64, 20,
                                         i == 0 ? &TimesPanelElapsedClicked : &TimesPanelLoadClicked, this);
        displays[i]->setLook(nullptr);
    }
    // The ring must be filled before the hooks can find the panel and before the sampler starts.
    restart();
    {
        std::lock_guard<std::mutex> hold(gTimesPanelLock);
        gTimesPanel = this;
    }
    worker_ = std::make_unique<Thread>("Times");
    worker_->setTask(&TimesPanelSample, this);
    worker_->start();
}

TIMES_PANEL::~TIMES_PANEL()
{
    {
        // The hooks find no panel from now on; one under way has ended.
        std::lock_guard<std::mutex> hold(gTimesPanelLock);
        // A panel opened later may have taken over the pointer; closing the older one must not
        // clear it.
        if (gTimesPanel == this)
            gTimesPanel = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(stopLock_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    // The sampler uses the section and the samples, so it has to end before the members are
    // destroyed.
    worker_->wait(-1);
    worker_.reset();
}

// Gives every slot the present reading instead of emptying the ring. A window reaching back past
// this moment then covers just the time since it, and no reader has to count valid slots.
void TIMES_PANEL::refill()
{
    const double user = TimesUserNow();
    const double clock = TimesClockNow();
    std::lock_guard<std::timed_mutex> hold(section);
    std::fill(std::begin(samples.user), std::end(samples.user), user);
    std::fill(std::begin(samples.clock), std::end(samples.clock), clock);
    samples.lastUser = samples.startUser = user;
    samples.lastClock = samples.startClock = clock;
}

void TIMES_PANEL::restart()
{
    refill();
    // Taken only after refill has returned, because refill locks the same section.
    std::lock_guard<std::timed_mutex> hold(section);
    samples.start = GetMicroseconds();
    samples.processors = std::max(1, GetProcessorCount());
}

int TIMES_PANEL::sample()
{
    int taken = 0;
    for (;;) {
        const double user = TimesUserNow();
        const double clock = TimesClockNow();
        // Both clocks are read before the lock, so a wait here does not pull the pair apart. After
        // 100 ms without the lock this sample is dropped.
        if (TimesTryLock(section, 100)) {
            samples.user[samples.position] = user;
            samples.clock[samples.position] = clock;
            samples.position = TimesSlot(samples.position + 1);
            section.unlock();
            // Posts on the first stored sample and on every tenth after it, about once a second.
            if (taken++ % 10 == 0)
                PostCallEx(&TimesPanelUpdate, nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(serial)), 0);
        }
        std::unique_lock<std::mutex> wait(stopLock_);
        // The flag is tested under stopLock_, so a stop signalled just before the wait is not
        // missed and the destructor need not sit out the 100 ms.
        if (stopSignal_.wait_until(wait, std::chrono::system_clock::now() + std::chrono::milliseconds(100),
                                    [this] { return stopping_; }))
            return 0;
        wait.unlock();
        if (WaitForEngineStop(0))
            return 0;
    }
}

void TIMES_PANEL::updateDisplays()
{
    const double nowRaw = GetMicroseconds();
    const double user = TimesUserNow();
    const double clock = TimesClockNow();
    double user10 = 0, user100 = 0, clock10 = 0, clock100 = 0, total = -1, start = nowRaw;
    // Waits 1 ms at most to keep the main thread responsive. On failure the initial values show as
    // "n/a" for the loads and an elapsed time of zero.
    if (TimesTryLock(section, 1)) {
        const int n = std::max(1, samples.processors);
        // Position is the next slot to write. In a ring of 100 with position 5, k is 4 (the
        // newest), k10 is 94 (ten samples back) and k100 is 5 (the oldest). The constants 99 and
        // 90 depend on that size.
        const int k = TimesSlot(samples.position + 99);
        const int k10 = TimesSlot(k + 90);
        const int k100 = TimesSlot(k + 1);
        user10 = (samples.user[k] - samples.user[k10]) / n;
        user100 = (samples.user[k] - samples.user[k100]) / n;
        clock10 = samples.clock[k] - samples.clock[k10];
        clock100 = samples.clock[k] - samples.clock[k100];
        const double span = clock - samples.startClock;
        // For example, 4 s of user time in 10 s on 4 processors is 10%. Spans up to 0.1 s are too
        // short to divide by and give 0.
        total = span > 0.1 ? (user - samples.startUser) / (n * span) * 100 : 0;
        start = samples.start;
        section.unlock();
    }
    char elapsed[32];
    FormatDuration(elapsed, (nowRaw - start) * 1e-6);
    char totalText[32] = "n/a";
    if (total >= 0)
        std::snprintf(totalText, sizeof totalText, "%.1f%%", total);
    displays[0]->setText(elapsed);
    displays[1]->setText(TimesLoadText(user10, clock10).c_str());
    displays[2]->setText(TimesLoadText(user100, clock100).c_str());
    displays[3]->setText(totalText);
    for (BITMAP_CONTROL* d : displays)
        d->redraw();
}

void TIMES_PANEL::printLine(const char* text)
{
    if (!text)
        text = "";
    if (!TimesTryLock(section, 100)) {
        GetPrintFunction()("Stat: %s. Unavailable\n", text);
        return;
    }
    const int n = std::max(1, samples.processors);
    double windows[5];
    TimesWindowLoads(samples, windows);
    const double user = TimesUserNow();
    const double clock = TimesClockNow();
    const double elapsed = (GetMicroseconds() - samples.start) * 1e-6;
    // Local figures run from the previous printed line. If the section could not be had, lastUser
    // and lastClock stay, and the next line covers the longer stretch.
    const double local = clock - samples.lastClock;
    const double localLoad = local > 0.1 ? (user - samples.lastUser) / (n * local) * 100 : 0;
    const double span = clock - samples.startClock;
    const double totalLoad = span > 0.1 ? (user - samples.startUser) / (n * span) * 100 : 0;
    samples.lastUser = user;
    samples.lastClock = clock;
    // Released before formatting and printing, so slow output does not hold up the sampler.
    section.unlock();
    char line[256];
    int used = std::snprintf(line, sizeof line, "Stat: Time: %.1f %.1f%%. Local %.1f x %.1f%%. CPU:", elapsed,
                             totalLoad, local, localLoad);
    for (double w : windows)
        used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %.1f%%", w);
    GetPrintFunction()("%s. %s.\n", line, text);
}

// Loads in percent over the last 1, 5, 10 and 50 samples, then over the whole ring, where +1 wraps
// from the newest slot to the oldest. The caller holds the section when the samples are shared.
void TimesWindowLoads(const TIMES_SAMPLES& samples, double loads[5])
{
    const int n = std::max(1, samples.processors);
    const int r = TimesSlot(samples.position + 99);
    const int offsets[5] = {-1, -5, -10, -50, +1};
    for (int i = 0; i < 5; ++i) {
        const int d = TimesSlot(r + offsets[i]);
        const double span = samples.clock[r] - samples.clock[d];
        loads[i] = span > 1e-6 ? (samples.user[r] - samples.user[d]) / (span * n) * 100 : 0;
    }
}

TIMES_PANEL* OpenTimesPanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new TIMES_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// The lock covers only the reading of the pointer. To go on using the panel, the caller must be on
// the main thread, where it is closed.
TIMES_PANEL* GetTimesPanel()
{
    std::lock_guard<std::mutex> hold(gTimesPanelLock);
    return gTimesPanel;
}

void StatStartProcess(const char* text)
{
    std::lock_guard<std::mutex> hold(gTimesPanelLock);
    if (!gTimesPanel)
        return;
    gTimesPanel->restart();
    GetPrintFunction()("Start process: %s\n", text ? text : "");
}

// The lock is held through the whole print, which keeps the destructor waiting until the panel is
// no longer in use. The print function must therefore not call these hooks itself.
void StatPrintLine(const char* text)
{
    std::lock_guard<std::mutex> hold(gTimesPanelLock);
    if (gTimesPanel)
        gTimesPanel->printLine(text);
}

void StatProcessFinished()
{
    StatPrintLine("Process finished");
}

// ---- CPU_STOPWATCH ------------------------------------------------------------------------

CPU_STOPWATCH::CPU_STOPWATCH(bool started)
{
    if (started)
        start();
}

void CPU_STOPWATCH::start()
{
    clock = TimesClockNow();
    user = TimesUserNow();
}

// A fraction, not a percentage: 3 s of user time in 2 s on 4 processors gives 0.375. A clock of
// about zero counts as not started and gives 0.
double CPU_STOPWATCH::load() const
{
    if (std::fabs(clock) < 1e-6)
        return 0;
    double used = TimesUserNow() - user;
    const int n = GetProcessorCount();
    if (n >= 2)
        used /= n;
    const double span = TimesClockNow() - clock;
    return span > 0 ? used / span : 0;
}
