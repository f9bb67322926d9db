/*
 * Keeps one current shape index for the station and answers names and cutting codes from a fixed
 * table. A choice within the table is stored and announced by an event; another one runs the
 * installed restore routine, if there is one. Collecting reports goes from a cutting code back to
 * a shape name, then filters the definitions of the reports folder by that name before handing
 * matches of nonzero kind to the callback.
 */
#include "scan/StationReportChoices.h"

#include "document/StationReportSettings.h"
#include "mainlib/Events.h"
#include "report/ReportPrinter.h"

#include <algorithm>
#include <strings.h>

namespace {

struct ReportShape {
    const char* name;
    int cuttingCode;
};

constexpr ReportShape kShapes[REPORT_SHAPE_COUNT] = {
    {"Brilliant", 1},       {"Princess", 2},        {"Oval", 4},        {"Marquise", 5},    {"Pear", 6},
    {"Unknown", 0},         {"Emerald", 7},         {"Princess-1", 10}, {"Princess-2", 10}, {"Step Cut", 9},
    {"Asian Star", 12},     {"Triangle", 14},       {"Rough", 13},      {"Cushion", 16},    {"Radiant", 15},
    {"Square Radiant", 17}, {"Square StepCut", 20},
};

// Written only after InTable has accepted the index, so CurrentReportCuttingCode can index the
// table without a check.
int g_currentShape = 0;
void (*g_restore)() = nullptr;

bool InTable(int index) { return index >= 0 && index < REPORT_SHAPE_COUNT; }

}  // namespace

const char* ReportShapeName(int index) { return InTable(index) ? kShapes[index].name : "N/A"; }

int ReportShapeCuttingCode(int index) { return InTable(index) ? kShapes[index].cuttingCode : -1; }

int CurrentReportShape() { return g_currentShape; }

int CurrentReportCuttingCode() { return kShapes[g_currentShape].cuttingCode; }

void OnReportShapeChosen(int index)
{
    if (InTable(index)) {
        g_currentShape = index;
        // Raised after the store, so a handler that asks for the current shape gets the new one;
        // choosing the same shape again raises it too.
        RaiseEvent(REPORT_SHAPE_CHANGED_EVENT, nullptr);
    } else if (g_restore) {
        g_restore();
    }
}

void SetReportShapeRestore(void (*restore)()) { g_restore = restore; }

const char* DecimalDigitsText(int value)
{
    static const char* const kTexts[] = {"default - 2", "default - 1", "default", "default + 1", "default + 2"};
    value = std::clamp(value, -2, 2);
    StationReportSettings().setDecimalDigitsOffset(value);
    // Shifts -2 .. 2 to 0 .. 4: a value of 5 is clamped to 2 and gives kTexts[4], "default + 2".
    return kTexts[value + 2];
}

REPORT_CHOICE::REPORT_CHOICE(int cuttingCode, const char* file, const char* visibleName, int flags)
        : OBJECT(OBJECT_DELETE_UNLINKED), cuttingCode(cuttingCode), file(file ? file : ""),
          visibleName(visibleName ? visibleName : ""), flags_(flags)
{
}

int StationReportKind(const char*) { return 0; }

void CollectStationReports(int cuttingCode, STATION_REPORT_FOUND found, void* argument)
{
    // The first shape of the code names it (Princess-1 before Princess-2).
    const char* shape = nullptr;
    for (const ReportShape& s : kShapes)
        if (s.cuttingCode == cuttingCode) {
            shape = s.name;
            break;
        }
    const std::string folder = ReportDefinitionFolder();
    for (const std::string& path : ListReportDefinitions(folder.c_str())) {
        std::string type, name, cutting;
        if (!ReadReportDefinition(path.c_str(), &type, &name, &cutting))
            continue;
        // Case is ignored; a code absent from the table leaves shape null, so only "ALL" matches.
        if (strcasecmp(cutting.c_str(), "ALL") != 0 && !(shape && strcasecmp(cutting.c_str(), shape) == 0))
            continue;
        if (const int kind = StationReportKind(type.c_str()))
            found(argument, cuttingCode, path.c_str(), name.c_str(), kind);
    }
}
