#pragma once
// The "Timer" panel: every named timer registered when it opened, one row
// each with its seconds, its start count and its name; "Update" reads them
// again and "Clear" zeroes them.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class BUTTON;
class NUMBER_DISPLAY;
class SCROLL_VIEW;
class TEXT_LABEL;

class KAVEM_API TIMER_STATISTICS_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y); rows for the timers registered now; refreshed
    // whenever the deferred calls run a batch.
    TIMER_STATISTICS_PANEL(int x, int y);
    ~TIMER_STATISTICS_PANEL() override;

    // Each row shows its timer's seconds so far and start count.
    void refresh();
    // Zeroes every timer (running ones go on from 0), then refreshes.
    void clear();

    SCROLL_VIEW* view;
    BUTTON* updateButton;
    BUTTON* clearButton;
    std::vector<NUMBER_DISPLAY*> seconds;
    std::vector<NUMBER_DISPLAY*> counts;
    std::vector<TEXT_LABEL*> labels;
};

// Opens the panel beside the default panel place and repaints the desktop.
KAVEM_API TIMER_STATISTICS_PANEL* OpenTimerStatisticsPanel();
