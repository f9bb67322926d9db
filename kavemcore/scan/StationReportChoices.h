#pragma once
// The scanning station's report choices: the cutting shapes its "Cutting:"
// selector offers, the report definitions available for a cutting, the
// entries that keep a chosen definition per cutting, and the
// decimal-digits selector.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <string>

inline constexpr int REPORT_SHAPE_COUNT = 17;
// Raised when the current report shape changes (argument 0).
inline constexpr int REPORT_SHAPE_CHANGED_EVENT = 0x1F11;

// "N/A" for an index outside the table.
KAVEM_API const char* ReportShapeName(int index);
// The cutting code report definitions are matched against; -1 outside.
KAVEM_API int ReportShapeCuttingCode(int index);
KAVEM_API int CurrentReportShape();
// The cutting code of the current shape.
KAVEM_API int CurrentReportCuttingCode();
// 0 .. 16 becomes the current shape and raises REPORT_SHAPE_CHANGED_EVENT;
// any other index has the station's panel show its stored state again
// (the routine its panel installs; none, nothing).
KAVEM_API void OnReportShapeChosen(int index);
KAVEM_API void SetReportShapeRestore(void (*restore)());

// The value clamped to -2 .. 2 as "default - 2" .. "default + 2"; the
// value is stored as the station's decimal-digits offset.
KAVEM_API const char* DecimalDigitsText(int value);

// Flags of a report choice: the kind times 2 (bits 1 to 5) and two
// per-group options.
enum : int {
    REPORT_CHOICE_OPTION_A = 0x01,
    REPORT_CHOICE_KIND_MASK = 0x3E,
    REPORT_CHOICE_OPTION_B = 0x40,
};

// One report definition chosen (or offered) for a cutting; a kind of 0
// means no report.
class KAVEM_API REPORT_CHOICE : public OBJECT {
public:
    REPORT_CHOICE(int cuttingCode, const char* file, const char* visibleName, int flags);

    int kind() const { return (flags_ & REPORT_CHOICE_KIND_MASK) >> 1; }
    int options() const { return flags_ & (REPORT_CHOICE_OPTION_A | REPORT_CHOICE_OPTION_B); }

    int cuttingCode;
    std::string file;
    std::string visibleName;
    int flags_;
};

// A station document object naming a report file: two texts, two numbers.
class KAVEM_API REPORT_FILE_ENTRY : public OBJECT {
public:
    std::string name;
    std::string file;
    int kind = 0;
    int options = 0;
};

// The report kind of a definition's type text: 0, no kind is known.
KAVEM_API int StationReportKind(const char* reportType);

typedef void (*STATION_REPORT_FOUND)(void* argument, int cuttingCode, const char* file, const char* visibleName,
                                     int kind);
// Calls found for every definition (*.ini) of the reports folder whose
// cutting type is the cutting's shape name or "ALL" and whose kind is
// known.
KAVEM_API void CollectStationReports(int cuttingCode, STATION_REPORT_FOUND found, void* argument);
