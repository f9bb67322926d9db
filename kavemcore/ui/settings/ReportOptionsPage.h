#pragma once
// The Options dialog's "Report" and "Task" page builders. The Report page
// holds a check box for each run-report option (REPORT_OPTION_FLAGS); its
// object listens to the settings event (7953) and shows the options' word
// again from it. The Task page builder builds nothing.
//
// Main thread.

#include "KavemApi.h"

class NAMED_PANEL;

class CHECK_BOX;

// The run-report options on the page, in bit order of their rows.
inline constexpr int kReportOptionCount = 9;

struct REPORT_OPTIONS_PAGE {
    NAMED_PANEL* panel;
    int x;
    int y;
    int refreshes;  // settings events heard
    CHECK_BOX* boxes[kReportOptionCount];  // registered with the panel
};

// The boxes take the options' word.
KAVEM_API void RefreshReportOptionsPage(REPORT_OPTIONS_PAGE* page);

// The page's controls at (x, y) of the panel's current page; the object
// listening to the settings event.
KAVEM_API REPORT_OPTIONS_PAGE* BuildReportOptionsPage(NAMED_PANEL* panel, int x, int y);
// Removes the listener and frees the page object; null does nothing.
KAVEM_API void DestroyReportOptionsPage(NAMED_PANEL* panel, REPORT_OPTIONS_PAGE* page);
// Nothing: null.
KAVEM_API void* BuildTaskOptionsPage(NAMED_PANEL* panel, int x, int y);
KAVEM_API void DestroyTaskOptionsPage(NAMED_PANEL* panel, void* page);
