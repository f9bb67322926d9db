#pragma once
// The rough report of the marking panel: the stone, its marking, the
// selected solutions, the group defects and inclusions gathered into one
// property set handed to the report action, which the api area installs.
//
// Main thread only.

#include "KavemApi.h"

class CLEANUP_PROPERTY_SET;
class MarkingOutPanel;
class PROPERTY_SET;

typedef void (*ROUGH_REPORT_ACTION)(PROPERTY_SET* properties);
// The action the set goes to (null: none); answers the previous one. The
// "Report" buttons of the open marking panels are enabled with an action.
KAVEM_API ROUGH_REPORT_ACTION SetRoughReportAction(ROUGH_REPORT_ACTION action);
// Whether an action takes the set.
KAVEM_API bool RoughReportAvailable();

// The set for the panel (one reference taken): ids 0, 1, 2, (4 with a
// template), 9, 8, 7, 10, then 12-17 with a recognition import and 18-20
// with a recognition result. Releasing it frees what it made.
KAVEM_API CLEANUP_PROPERTY_SET* BuildMarkingRoughReportSet(MarkingOutPanel* panel, bool preview,
                                                          const char* templateName);
// The set made and handed to the action: 1; 0 without the marking panel.
KAVEM_API int ShowMarkingRoughReport(bool preview, const char* templateName);
// The panel's "Report" button: the report as a preview; disabled while no
// action takes it.
KAVEM_API void ConnectMarkingReportButton(MarkingOutPanel* panel);
