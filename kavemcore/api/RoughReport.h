#pragma once
// The rough-stone report action.

#include "KavemApi.h"

class PROPERTY_SET;

// Property ids the action reads.
enum : int {
    ROUGH_REPORT_PREVIEW = 0,     // bool: open the preview
    ROUGH_REPORT_MODEL = 1,       // pointer: the rough FIGURE_ENTRY
    ROUGH_REPORT_SOLUTION = 2,    // pointer: the MARKING reported
    ROUGH_REPORT_OUTPUT = 3,      // pointer: a REPORT_PRINTER, or missing
    ROUGH_REPORT_INI = 4,         // text: the template's definition file, only with one
    ROUGH_REPORT_DEFECTS = 7,     // pointer: PtrArray of group defects
    ROUGH_REPORT_SOLUTIONS = 8,   // pointer: PtrArray of further markings
    ROUGH_REPORT_MODEL_TYPE = 9,  // int: the rough model's kind
    ROUGH_REPORT_INCLUSIONS = 10, // pointer: PtrArray of 3D inclusions
};

// Makes the rough report from the properties; failures go to the error
// output ("The model for rough report was not found.", "The marking for
// rough report was not found.", "Failed to calculate rough report
// parameters."). A printer given as "Output" stays the caller's.
KAVEM_API void RunRoughReport(PROPERTY_SET* properties);
// The marking panel's report action (start-up): none while RunRoughReport
// cannot compute a report, so that the panel's "Report" is disabled.
KAVEM_API void InstallRoughReportAction();
