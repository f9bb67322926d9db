#pragma once
// The engine's four stopwatches on its tick counter (GetMouseTicks, 80 / 3
// ticks a second) and the "TIMER" panel that shows them, a running clock
// in its title and, with its "Memory" toggle on, the memory counters.
// Stopwatches are numbered 0-3 here and 1-4 for the commands.
//
// Main thread only: the input-event handling and the commands reach them
// from the main loop.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/TimerPanels.h"

#include <string>

class NUMBER_DISPLAY;
class PROGRESS_BAR;
class TOGGLE_BUTTON;

class KAVEM_API TIMER_PANEL : public EDIT_PANEL, public TIMER_PANEL_LINK {
public:
    // 132 x 148 at (x, y), titled "TIMER", linked among the TIMER panels.
    TIMER_PANEL(int x, int y);
    ~TIMER_PANEL() override;

    // Stopwatch i (0..3); other values do nothing and answer 0, except
    // stopStopwatch, which answers i.
    // Runs it from now; answers the ticks.
    int startStopwatch(int i);
    // Stops it and shows its seconds; answers its ticks.
    int stopStopwatch(int i);
    // Pauses a running one (answers the ticks) or resumes it, its start
    // moved by the paused time (answers the new start tick); one never
    // paused since its start resumes from now.
    int toggleStopwatch(int i);

    // Running stopwatches show their seconds; at a new whole second the
    // title shows the microsecond clock (FormatClock) and, with "Memory"
    // on, the memory figures are shown again.
    void onTick(int second) override;
    // The memory bars, the two fields and the displays of stopwatches 0, 1
    // and 3 from the memory counters.
    void showMemory();

    NUMBER_DISPLAY* watches[4];
    PROGRESS_BAR* memoryBars[2];
    TOGGLE_BUTTON* memoryToggle;
    NUMBER_DISPLAY* memoryFields[2];
    int lastSecond = -1;
    std::string clock;  // the title's text
};

// Opens a TIMER panel at the mouse (its left 61 and top 8 from it),
// repaints the desktop, shows it and fills its memory view.
KAVEM_API TIMER_PANEL* OpenTimerPanel();
// With the first open TIMER panel (one is opened when none is), kind 1
// starts stopwatch n - 1, kind 2 pauses or resumes it, any other kind
// stops it; answers what that answers, 0 when the panel found is not a
// TIMER panel.
KAVEM_API int TimerCommand(int kind, int n);
// "h:mm:ss" of a count of seconds, the hours taken mod 24 (3723 gives
// "1:02:03").
KAVEM_API std::string FormatClock(int seconds);

// The stopwatch commands, for stopwatch n (1..4) when the stopwatch mask
// enables it (bit n - 1), otherwise nothing (answer 0). Start and stop
// keep their own running mark and call TimerCommand only on a change;
// pause calls it every time. Each answers TimerCommand's answer, 0 when it
// did not call it.
KAVEM_API int StartStopwatchCommand(int n);
KAVEM_API int StopStopwatchCommand(int n);
KAVEM_API int PauseStopwatchCommand(int n);
// All four enabled at start.
KAVEM_API void SetStopwatchMask(int mask);
KAVEM_API int GetStopwatchMask();
// Every stopwatch's start tick becomes the tick counter's value.
KAVEM_API void ResetStopwatchStarts();
