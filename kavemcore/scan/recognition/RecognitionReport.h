#pragma once
// Facet classes of recognised models and the report of a recognition run:
// the report is a PARAMETER_BAG seen through CReportDataImplCalcReport.

#include "KavemApi.h"

class BODY;
class CReportDataImplCalcReport;
class PARAMETER_BAG;
class POLYHEDRON;

// Facet classes: the low byte of a side's key (the second byte may hold a
// sub-key).
enum : int {
    FACET_UNCLASSIFIED = 0,
    FACET_PAVILION_MAIN = 1,
    FACET_BEZEL = 2,
    FACET_LOWER_GIRDLE = 3,
    FACET_UPPER_GIRDLE = 4,
    FACET_STAR = 5,
    FACET_TABLE = 6,
    FACET_CULET = 7,
    FACET_GIRDLE = 8,
};

// Report ids written by the recognition report and the classifications.
enum : int {
    RECOGNITION_REPORT_TOLERANCE = 4326,
    RECOGNITION_REPORT_SCALE_WEIGHT = 4339,
    RECOGNITION_REPORT_SCALE = 4508,
    RECOGNITION_REPORT_DURATION = 4510,
    RECOGNITION_REPORT_DEVIATION_A = 4511,  // run parameter 39
    RECOGNITION_REPORT_DEVIATION_B = 4512,  // run parameter 38
    RECOGNITION_REPORT_DEVIATION_C = 4513,  // run parameter 80
    RECOGNITION_REPORT_SHAPE = 4531,
    RECOGNITION_REPORT_RUN_SHAPE = 4533,
    RECOGNITION_REPORT_CLASSIFIED = 4536,
    RECOGNITION_REPORT_GRADE_A = 4538,
    RECOGNITION_REPORT_GRADE_B = 4539,
    RECOGNITION_REPORT_GRADE_C = 4540,
    RECOGNITION_REPORT_GRADE = 4541,
    RECOGNITION_REPORT_FACET_KEYS = 4678,
};

// The deviation tolerance of a stone of scale s: 0.5 s + 0.005.
KAVEM_API double ContourScaleTolerance(double scale);
// The recognition's default levels 1, 2 and 3: 0.005, 0.01 and 1e-6; 0
// for any other.
KAVEM_API double RecognitionDefaultLevel(int level);

// Grades of a deviation v against a tolerance t: 0 not a valid deviation,
// 1 below the lower threshold, 2 between, 3 at or above the upper one.
// A and B grade sqrt(v) against t/2, t and 0.75 t, 1.5 t; C grades v
// itself against 1.5 t and 3 t, a value that is not a number being 3.
KAVEM_API int GradeA(double tolerance, double value);
KAVEM_API int GradeB(double tolerance, double value);
KAVEM_API int GradeC(double tolerance, double value);

// 4678 = the key of every side in list order and the report module's
// measures of the model, when the body has sides and converts into a
// polyhedron with vertices and sides.
KAVEM_API void ReportFacetClasses(BODY& body, CReportDataImplCalcReport& report);

// The report of a recognition run from its parameters (23 the scale, 33
// the start in performance seconds, 1 the shape, 36 the tolerance, 39, 38
// and 80 the deviations) and the recognised body's facet classes. A
// failure in the facet report is logged and the rest is kept.
KAVEM_API void FillRecognitionReport(int shape, PARAMETER_BAG& run, BODY& body, CReportDataImplCalcReport& report);

// Classifies a round brilliant lying table down (table normal -z) and
// reports it: table, 8 pavilion mains over 16 lower girdles, 8 bezels
// beside 24 upper girdles, a culet and the near-vertical girdle sides. A
// model of fewer than 50 vertices, without a downward side or with too few
// pavilion or crown sides gives no report.
KAVEM_API void ClassifyBrilliantFacets(const POLYHEDRON& model, PARAMETER_BAG& report);

// Classifies a model of a known cutting (this system knows none, so the
// shape classification answers) and reports it.
KAVEM_API void ClassifyKnownCutFacets(const POLYHEDRON& model, PARAMETER_BAG& report);
