#pragma once
// The report values of a rough report: per rough part, the diamonds'
// measures from their cut models, each table's tilt against the holder
// and the rough beyond it, the pieces the saw planes cut the rough into
// with their weights and diamonds, the saw loss, the front-view rotation
// and the sphere round the rough, stored under the ids of
// ReportParameters.h in the part's bag. The totals (ids 1 to 6) are the
// report action's; ids 1 and 2 are read here.

#include "KavemApi.h"

class ROUGH_REPORT;

// floor(x * 100 + 0.15) * 0.01: up to the next hundredth only within
// 0.0015 ct of it.
KAVEM_API double RoundMass2(double x);
// floor(x * 10000 + 0.5) * 0.0001.
KAVEM_API double RoundMass4(double x);

// Every part in order; true only when each one was computed (a failed
// part does not stop the later ones).
KAVEM_API bool ComputeRoughReportParameters(ROUGH_REPORT& report);
// False, writing nothing, for a part without bag or outside the report.
// The part's pieces are made anew.
KAVEM_API bool ComputeRoughPartParameters(ROUGH_REPORT& report, int part);
