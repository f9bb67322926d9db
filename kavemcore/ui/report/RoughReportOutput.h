#pragma once
// The output of a computed rough report: its definition loaded into the
// report's printer, every report value sent by name (later solutions under
// their "SOL0001_" prefixes), the grades of the current appraisers, the
// pictures the definition asks for, then the printer run. Main thread
// only.

#include "KavemApi.h"

#include <string>

class ROUGH_REPORT;

// "SOL", the part index as four digits and "_".
KAVEM_API void AppendSolutionPrefix(std::string& text, int part);
// The text of a rough model type; "Unknown" outside 0..12.
KAVEM_API const char* RoughModelTypeText(int type);
// The date as "December 17, 2025" (English month names, day of two digits).
KAVEM_API std::string ReportDateText(int year, int month, int day);

// Loads, fills and runs the report's printer. Failures (no template name,
// no printer, a template that cannot be loaded) are one line on the error
// output; nothing is sent then.
KAVEM_API void PrintRoughReport(ROUGH_REPORT* report);
