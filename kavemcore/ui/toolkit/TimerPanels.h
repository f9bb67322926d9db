#pragma once
// The open TIMER panels: each links itself here while open and is told the
// whole second of the engine's tick counter when it changes. Main thread
// only.

#include "KavemApi.h"

// What a TIMER panel is told.
class KAVEM_API TIMER_PANEL_LINK {
public:
    TIMER_PANEL_LINK() = default;
    TIMER_PANEL_LINK(const TIMER_PANEL_LINK&) = delete;
    TIMER_PANEL_LINK& operator=(const TIMER_PANEL_LINK&) = delete;
    // Unlinks itself when still linked.
    virtual ~TIMER_PANEL_LINK();

    virtual void onTick(int second) = 0;
};

// Links an open panel (once; a second call does nothing); unlinking one
// not linked does nothing. The registry never deletes a panel.
KAVEM_API void LinkTimerPanel(TIMER_PANEL_LINK* panel);
KAVEM_API void UnlinkTimerPanel(TIMER_PANEL_LINK* panel);
KAVEM_API int CountTimerPanels();
// The panel linked first of those open; null when none is.
KAVEM_API TIMER_PANEL_LINK* FirstTimerPanel();

// Tells every open TIMER panel the second, oldest first; nothing while
// none is open. A panel may close itself (or another) while told.
KAVEM_API void UpdateTimerPanels(int second);
