/*
 * Counts four stopwatches in ticks and shows them, with memory figures, on a desktop panel. The
 * command functions check the mask and their own marks, then go through TimerCommand, which finds
 * or opens a panel and calls its methods. Those methods change the shared gWatches, so what one
 * panel starts another can stop. Seconds are not stored but worked out from the ticks when a
 * display is set.
 */
#include "ui/desktop/StopwatchPanel.h"

#include "crystal/FrameAccumulation.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>

namespace {

constexpr double kStopwatchTicksPerSecond = 26.666666666666668;
constexpr int kTimerPanelWidth = 132;
constexpr int kTimerPanelHeight = 148;
// The two memory totals no part of the engine sets.
constexpr double kMemoryTotal1 = 0;
constexpr double kMemoryTotal2 = 0;

// The four stopwatches of the engine: running bits, start and pause
// ticks. They outlive the panels that show them.
struct Stopwatches {
    int running = 0;
    int start[4] = {MOUSE_TICKS_AT_START, MOUSE_TICKS_AT_START, MOUSE_TICKS_AT_START, MOUSE_TICKS_AT_START};
    int pause[4] = {0, 0, 0, 0};
} gWatches;

// The commands' own running marks and the mask of the enabled stopwatches.
int gCommandMarks = 0;
int gStopwatchMask = 0xF;

bool IsStopwatchIndex(int i)
{
    return i >= 0 && i < 4;
}

double StopwatchSeconds(int ticks)
{
    return ticks / kStopwatchTicksPerSecond;
}

NUMBER_DISPLAY* MakeTimerDisplay(TIMER_PANEL* panel, int x, int y, int width, bool wholeNumbers)
{
    auto* d = new NUMBER_DISPLAY(panel, x, y, width);
    d->setHeight(20);
    if (wholeNumbers)
        d->setDecimals(0);
    d->attach();
    return d;
}

int TimerMemoryOn(void* panel)
{
    static_cast<TIMER_PANEL*>(panel)->showMemory();
    return 1;
}

int TimerMemoryOff(void*)
{
    return 1;
}

// The range test comes first, since a shift by a negative count is undefined. With mask 0xB
// (binary 1011) command 3 looks at bit 2 and is refused.
bool StopwatchCommandAllowed(int n)
{
    return n >= 1 && n <= 4 && ((gStopwatchMask >> (n - 1)) & 1) != 0;
}

}  // namespace

TIMER_PANEL::TIMER_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, kTimerPanelWidth, kTimerPanelHeight, "TIMER")
{
    DesktopWindow* w = getWindow();
    watches[0] = MakeTimerDisplay(this, 8, 32, 58, true);
    watches[1] = MakeTimerDisplay(this, 8, 52, 58, false);
    watches[2] = MakeTimerDisplay(this, 66, 32, 58, false);
    watches[3] = MakeTimerDisplay(this, 66, 52, 58, false);
    memoryBars[0] = new PROGRESS_BAR(w, 8, 76, 16, 64, 180, 184);
    memoryBars[1] = new PROGRESS_BAR(w, 26, 76, 16, 64, 180, 184);
    memoryToggle = new TOGGLE_BUTTON(w, 0, 66, 76, 58, 20, &TimerMemoryOn, &TimerMemoryOff, this);
    memoryToggle->setText("Memory");
    memoryToggle->tipText = "Show the memory figures";
    memoryToggle->attach();
    memoryFields[0] = MakeTimerDisplay(this, 44, 100, 80, true);
    memoryFields[1] = MakeTimerDisplay(this, 44, 120, 80, true);
    // Linked last: TimerCommand can find a linked panel and use its displays, so they must exist
    // by then.
    LinkTimerPanel(this);
}

TIMER_PANEL::~TIMER_PANEL()
{
    UnlinkTimerPanel(this);
}

int TIMER_PANEL::startStopwatch(int i)
{
    if (!IsStopwatchIndex(i))
        return 0;
    const int ticks = GetMouseTicks();
    gWatches.running |= 1 << i;
    gWatches.pause[i] = 0;
    gWatches.start[i] = ticks;
    return ticks;
}

int TIMER_PANEL::stopStopwatch(int i)
{
    if (!IsStopwatchIndex(i))
        return i;
    gWatches.running &= ~(1 << i);
    // Measured whether or not the running bit was set; 80 ticks are answered as 80 and shown as 3
    // seconds.
    const int elapsed = GetMouseTicks() - gWatches.start[i];
    watches[i]->setValue(StopwatchSeconds(elapsed));
    return elapsed;
}

int TIMER_PANEL::toggleStopwatch(int i)
{
    if (!IsStopwatchIndex(i))
        return 0;
    const int ticks = GetMouseTicks();
    if (gWatches.running & (1 << i)) {
        gWatches.running &= ~(1 << i);
        gWatches.pause[i] = ticks;
        return ticks;
    }
    // Started at 1000, paused at 1400 and resumed at 1600, it gets the start 1600 + 1000 - 1400 =
    // 1200, so 400 ticks still stand as elapsed.
    gWatches.running |= 1 << i;
    // Without a pause since the start there is no paused time to skip.
    gWatches.start[i] = gWatches.pause[i] ? ticks + gWatches.start[i] - gWatches.pause[i] : ticks;
    gWatches.pause[i] = 0;
    return gWatches.start[i];
}

void TIMER_PANEL::onTick(int second)
{
    const int ticks = GetMouseTicks();
    for (int i = 0; i < 4; ++i)
        if (gWatches.running & (1 << i))
            watches[i]->setValue(StopwatchSeconds(ticks - gWatches.start[i]));
    if (second == lastSecond || !getTitle())
        return;
    lastSecond = second;
    // The member keeps the text alive after this call for the pointer given to setTitle. 3722.6
    // seconds round to 3723 and read "1:02:03".
    clock = FormatClock(RoundToInt(GetMicroseconds() / 1e6));
    setTitle(clock.c_str());
    redrawTitle();
    if (memoryToggle->isChecked())
        showMemory();
}

void TIMER_PANEL::showMemory()
{
    const double c1 = MemoryCounterA(), c2 = MemoryCounterB(), c3 = MemoryCounterC(), c4 = MemoryCounterD();
    // Equal totals, as the constants are, give 1.0 and avoid a division by zero.
    memoryBars[0]->setProgress(kMemoryTotal1 == kMemoryTotal2 ? 1.0 : 1.0 - c1 / (kMemoryTotal1 - kMemoryTotal2));
    memoryBars[1]->setProgress(c1 == 0 ? 1.0 : c2 / c1);
    memoryBars[0]->redraw();
    memoryBars[1]->redraw();
    memoryFields[0]->setValue(c1 - c2);
    memoryFields[1]->setValue(c1);
    const double e = c4 == 0 ? 1.0 : c4;
    // These displays also belong to stopwatches 0, 1 and 3: a running one overwrites its figure at
    // the next tick, a stopped one leaves it standing.
    watches[0]->setValue(c3);
    watches[1]->setValue(e);
    watches[3]->setValue(c2 / e);
}

TIMER_PANEL* OpenTimerPanel()
{
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new TIMER_PANEL(x - 61, y - 8);
    RepaintDesktop();
    panel->show(1);
    panel->showMemory();
    return panel;
}

int TimerCommand(int kind, int n)
{
    TIMER_PANEL_LINK* found = FirstTimerPanel();
    if (!found)
        found = OpenTimerPanel();
    auto* panel = dynamic_cast<TIMER_PANEL*>(found);
    if (!panel)
        return 0;
    const int i = n - 1;
    if (kind == 1)
        return panel->startStopwatch(i);
    if (kind == 2)
        return panel->toggleStopwatch(i);
    return panel->stopStopwatch(i);
}

std::string FormatClock(int seconds)
{
    // A negative count would print minus signs from the remainders. Past a day the hours wrap:
    // 90000 seconds give "1:00:00".
    if (seconds < 0)
        seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600 % 24, seconds % 3600 / 60, seconds % 60);
    return text;
}

int StartStopwatchCommand(int n)
{
    // The marks are not the running bits: a pause leaves them alone, so after start and pause a
    // second start answers 0.
    if (!StopwatchCommandAllowed(n) || (gCommandMarks & (1 << (n - 1))))
        return 0;
    gCommandMarks |= 1 << (n - 1);
    return TimerCommand(1, n);
}

int StopStopwatchCommand(int n)
{
    if (!StopwatchCommandAllowed(n) || !(gCommandMarks & (1 << (n - 1))))
        return 0;
    gCommandMarks &= ~(1 << (n - 1));
    return TimerCommand(0, n);
}

int PauseStopwatchCommand(int n)
{
    return StopwatchCommandAllowed(n) ? TimerCommand(2, n) : 0;
}

void SetStopwatchMask(int mask)
{
    // Bits above the four are dropped. A stopwatch disabled while running goes on counting; only
    // its commands are refused.
    gStopwatchMask = mask & 0xF;
}

int GetStopwatchMask()
{
    return gStopwatchMask;
}

void ResetStopwatchStarts()
{
    // Running bits and pause ticks stay as they are, so a running stopwatch counts on from zero.
    for (int& start : gWatches.start)
        start = GetMouseTicks();
}
