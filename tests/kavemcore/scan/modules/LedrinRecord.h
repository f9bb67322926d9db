#pragma once
// What the stand-in report module is told to do and what it saw in its
// last fillDiamondReport call; shared by the module and its tests.

#include "scan/ReportModule.h"

#include <map>
#include <string>
#include <vector>

struct LEDRIN_SETUP {
    bool hasNumbering = false;  // getReportDLLData answers null without it
    REPORT_MODULE_NUMBERING numbering = ENGINE_REPORT_NUMBERING;
    bool throwInFill = false;
    bool faultInFill = false;  // writes through a null pointer
};

struct LEDRIN_CALL {
    int calls = 0;
    REPORT_DATA* data = nullptr;
    REPORT_PRINTER* printer = nullptr;
    int facetClassShow = 0;
    int colourReport = 0;
    // The values of the numbering's ranges the data held.
    std::map<int, double> reals;
    std::map<int, int> ints;
    std::map<int, std::vector<double>> realArrays;
    std::map<int, std::vector<int>> intArrays;
    // An integer written at id 4706, and at 4707, reads back.
    bool lastTableIdKept = false;
    bool pastTableIdKept = false;
    // Link A (optimisation), link B (current).
    int versions[2] = {0, 0};
    bool hasAppraiser[2] = {false, false};
    std::string appraiserNames[2];
    int addRefAnswer = 0;
    int releaseAnswer = 0;
    // Link A's report diamond.
    bool hasDiamond = false;
    double mass = -1;
    double firstValue = -1;
};

extern "C" {
typedef LEDRIN_SETUP* (*LEDRIN_SETUP_ENTRY)();
typedef LEDRIN_CALL* (*LEDRIN_CALL_ENTRY)();
}
