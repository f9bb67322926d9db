#pragma once
// What the console asks of the scanning station: actions of the
// scan-polished-diamond process, sample diamonds queued for it, and the
// files of the station's report, export and compare-export lists.
// Main thread only.

#include "KavemApi.h"

#include <string>
#include <vector>

class PARAMETER_BAG;
class POLYHEDRON;

// How far the scan-polished-diamond process has come; its process sets it.
struct SCAN_PROCESS_STATE {
    int running;               // the process runs
    int modelBuilt;            // the diamond model was built
    int parametersCalculated;  // the diamond parameters were calculated
    POLYHEDRON* model;         // the built model; not owned
    PARAMETER_BAG* bag;        // the recognition's parameters; not owned
};

KAVEM_API SCAN_PROCESS_STATE& GetScanProcessState();

// A sample diamond waiting for the process: its name, its cut and the
// parameter words as given.
struct SAMPLE_DIAMOND_REQUEST {
    std::string name;
    std::string cut;
    std::vector<std::string> parameters;
};

KAVEM_API int GetSampleDiamondCount();
// Takes the oldest request: true, or false when none waits.
KAVEM_API bool TakeSampleDiamond(SAMPLE_DIAMOND_REQUEST* request);

// The station's report lists.
enum DIAMOND_REPORT_LIST : int {
    DIAMOND_REPORT = 0,
    DIAMOND_REPORT_EXPORT = 1,
    DIAMOND_REPORT_EXPORT_COMPARE = 2,
};

struct DIAMOND_REPORT_ENTRY {
    std::string file;
    std::string documentName;  // empty when none was given
};

// The entries of a list, in the order they were added.
KAVEM_API const std::vector<DIAMOND_REPORT_ENTRY>& GetDiamondReportList(DIAMOND_REPORT_LIST list);
