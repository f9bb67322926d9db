#pragma once
// The rough-stone report action.

#include "KavemApi.h"

class PROPERTY_SET;
class ROUGH_REPORT;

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
    ROUGH_REPORT_VIEW = 11,       // pointer: a BASIS for the pictures
    ROUGH_REPORT_REC_IMPORT_FILE = 12,   // text
    ROUGH_REPORT_REC_SOURCE_MODEL = 13,  // text
    ROUGH_REPORT_REC_IMPORT_MODEL = 14,  // text
    ROUGH_REPORT_REC_MISMATCH = 15,      // double: model mismatch
    ROUGH_REPORT_REC_CONVEX = 16,        // double: convex mismatch
    ROUGH_REPORT_REC_WEIGHT = 17,        // double: weight difference
    ROUGH_REPORT_RESEMBLANCE = 18,       // doubles 18-20: the three estimates
};

// The report of the properties, computed: one rough part per marking (the
// main one, then the non-null ones of "Solutions"), each with the totals
// bag and at most 8 diamonds and saw planes. Null, after the failure line
// on the error output, when the model or the marking is missing or the
// computation fails. The caller deletes the report.
KAVEM_API ROUGH_REPORT* MakeRoughReport(PROPERTY_SET* properties);

// Makes and computes the rough report from the properties; failures go to
// the error output ("The model for rough report was not found.", "The
// marking for rough report was not found.", "Failed to calculate rough
// report parameters."). With "Preview" the preview panel opens and takes
// the report; otherwise it is printed at once (the printer given as
// "Output", else one made for the definition's type) and dropped. A
// printer given as "Output" stays the caller's.
KAVEM_API void RunRoughReport(PROPERTY_SET* properties);
// Makes RunRoughReport the marking panel's report action (start-up).
KAVEM_API void InstallRoughReportAction();
