/*
 * Writes the figures and grades of a recognition run into a report and assigns facet classes to
 * finished models. A run's deviations are graded 0 to 3 against one tolerance, after which its
 * body goes to the report module. The classifying functions convert a polyhedron to a body, write
 * classes into the side keys and end in the same report step. The keys are the shared state: they
 * have to be final before that step, which copies them in list order.
 */
#include "scan/recognition/RecognitionReport.h"

#include "Geometry/Body.h"
#include "Geometry/CutKindImages.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/CurrentProject.h"
#include "document/ParameterBag.h"
#include "document/ReportData.h"
#include "glue_vc/Clock.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ReportModule.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

// A scale of 0.02 gives 0.015; a scale of 0 still leaves 0.005.
double ContourScaleTolerance(double scale) { return 0.5 * scale + 0.005; }

// The values do not grow with the level: 2 gives the largest and 3 the smallest above zero. Any
// other level gives 0.
double RecognitionDefaultLevel(int level)
{
    switch (level) {
    case 1:
        return 0.005;
    case 2:
        return 0.01;
    case 3:
        return 1e-6;
    default:
        return 0;
    }
}

namespace {

// 3 at or above high, 2 at or above low, else 1.
int GradeBetween(double s, double low, double high)
{
    if (s >= high)
        return 3;
    return s >= low ? 2 : 1;
}

}  // namespace

int GradeA(double tolerance, double value)
{
    // Written as a negation so that NaN gives 0 along with negative values, before the root is
    // taken.
    if (!(value >= 0))
        return 0;
    return GradeBetween(std::sqrt(value), tolerance / 2, tolerance);
}

// Looser than GradeA: with tolerance 0.02 the limits are 0.015 and 0.03, so 0.000625, root 0.025,
// grades 2 here and 3 there.
int GradeB(double tolerance, double value)
{
    if (!(value >= 0))
        return 0;
    return GradeBetween(std::sqrt(value), 0.75 * tolerance, 1.5 * tolerance);
}

// Compares the value itself, without a root. With tolerance 0.02 the limits are 0.03 and 0.06:
// 0.01 grades 1, 0.04 grades 2 and 0.07 grades 3.
int GradeC(double tolerance, double value)
{
    // The negated test sends NaN to 3, where GradeA and GradeB give 0.
    if (!(value < 3 * tolerance))
        return 3;
    if (value < 1.5 * tolerance)
        return value >= 0 ? 1 : 0;
    return 2;
}

void ReportFacetClasses(BODY& body, CReportDataImplCalcReport& report)
{
    if (body.sides.listSize == 0)
        return;
    std::vector<int> keys;
    keys.reserve(body.sides.listSize);
    // Keys follow the list order of the sides, so a classifier that reorders the list also changes
    // the order reported.
    for (LIST_ITEM* side = body.sides.fPtr; side; side = side->nextPtr)
        keys.push_back(side->key);
    const std::unique_ptr<POLYHEDRON> model(BodyToPolyhedron(body));
    // Returning here, before the keys are stored, avoids a report that has keys but no results
    // from the module.
    if (!model || model->vertexCount == 0 || model->sideCount == 0)
        return;
    report.setIntArray(RECOGNITION_REPORT_FACET_KEYS, keys.data(), static_cast<int>(keys.size()));
    CalculateWithReportModule(model.get(), report);
}

void FillRecognitionReport(int shape, PARAMETER_BAG& run, BODY& body, CReportDataImplCalcReport& report)
{
    double scale = 0;
    const bool hasScale = run.getDouble(23, &scale);
    report.setReal(RECOGNITION_REPORT_SCALE, hasScale ? scale : 0);
    double start = 0;
    // Parameter 33 is a start time on the GetPerformanceSeconds clock; without it the duration is
    // 0.
    report.setReal(RECOGNITION_REPORT_DURATION, run.getDouble(33, &start) ? GetPerformanceSeconds() - start : 0);
    report.setInt(RECOGNITION_REPORT_SHAPE, shape);
    int runShape = 0;
    if (run.getInt(1, &runShape))
        report.setInt(RECOGNITION_REPORT_RUN_SHAPE, runShape);
    // Parameter 36 overrides the tolerance derived from the scale. With neither given, it is
    // 0.005.
    double tolerance = ContourScaleTolerance(hasScale ? scale : 0);
    double given = 0;
    if (run.getDouble(36, &given))
        tolerance = given;
    report.setReal(RECOGNITION_REPORT_TOLERANCE, tolerance);

    struct DEVIATION {
        int parameter, value, grade;
        int (*rate)(double, double);
    };
    static constexpr DEVIATION deviations[] = {
        {39, RECOGNITION_REPORT_DEVIATION_A, RECOGNITION_REPORT_GRADE_A, GradeA},
        {38, RECOGNITION_REPORT_DEVIATION_B, RECOGNITION_REPORT_GRADE_B, GradeB},
        {80, RECOGNITION_REPORT_DEVIATION_C, RECOGNITION_REPORT_GRADE_C, GradeC},
    };
    // Stays 0 when no deviation is present. Grades 1, 3 and 2 give 3.
    int worst = 0;
    for (const DEVIATION& d : deviations) {
        double v = 0;
        // A missing deviation writes neither value nor grade and has no part in the overall grade.
        if (!run.getDouble(d.parameter, &v))
            continue;
        report.setReal(d.value, v);
        const int grade = d.rate(tolerance, v);
        report.setInt(d.grade, grade);
        worst = std::max(worst, grade);
    }
    report.setInt(RECOGNITION_REPORT_GRADE, worst);

    // Runs last and lets no exception out, so the values and grades already written stand even
    // when the facet step fails.
    try {
        ReportFacetClasses(body, report);
    } catch (const std::exception& e) {
        error_printf("Error in ReportFacetClasses: %s\n", e.what());
    } catch (...) {
        error_printf("Error in ReportFacetClasses\n");
    }
}

namespace {

// Sides in list order with their measures.
struct SIDE_ENTRY {
    BODY_SIDE* side;
    double area;
    // Sorting height, set per group: the highest vertex for the pavilion, the vertical extent for
    // the crown.
    double measure;
};

// The sign splits the stone: positive is the pavilion, negative the table and crown.
double SideZ(const BODY_SIDE* side) { return side->plane.normal.z; }

// The highest and lowest vertex heights of a side.
void SideHeights(const BODY_SIDE& side, double& low, double& high)
{
    // The limits start inverted so that the first vertex replaces both; a side without vertices
    // keeps them inverted.
    low = HUGE_VAL;
    high = -HUGE_VAL;
    for (const LIST_ITEM* ref = side.fPtr; ref; ref = ref->nextPtr) {
        const double z = RefStart(ref)->position.z;
        low = std::min(low, z);
        high = std::max(high, z);
    }
}

// The remaining sides that pass the test, by list order.
template <class TEST>
std::vector<SIDE_ENTRY> Remaining(const std::vector<SIDE_ENTRY>& all, const std::vector<bool>& taken, TEST test)
{
    // Returns copies, so sorting and measuring them leaves the list order of all, and its match
    // with taken, intact.
    std::vector<SIDE_ENTRY> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (!taken[i] && test(all[i].side))
            out.push_back(all[i]);
    return out;
}

// The count of largest area (list order among equal areas), then sorted by
// measure ascending (stable).
void KeepLargest(std::vector<SIDE_ENTRY>& sides, size_t count)
{
    std::stable_sort(sides.begin(), sides.end(),
                     [](const SIDE_ENTRY& a, const SIDE_ENTRY& b) { return a.area > b.area; });
    // Needs at least count sides; with fewer, resize would add entries with a null side. Both
    // callers check the size first.
    sides.resize(count);
    std::stable_sort(sides.begin(), sides.end(),
                     [](const SIDE_ENTRY& a, const SIDE_ENTRY& b) { return a.measure < b.measure; });
}

// The brilliant rule over the body; false when the model does not fit.
bool ClassifyBrilliantBody(BODY& body)
{
    std::vector<SIDE_ENTRY> all;
    for (LIST_ITEM* item = body.sides.fPtr; item; item = item->nextPtr) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(item);
        all.push_back({side, SideArea(*side), 0});
    }
    std::vector<bool> taken(all.size(), false);
    std::vector<BODY_SIDE*> classified;
    // Sets the class, takes the side out of later selections and notes its place in the final
    // order.
    auto classify = [&](BODY_SIDE* side, int facetClass) {
        side->key = facetClass;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].side == side)
                taken[i] = true;
        classified.push_back(side);
    };

    BODY_SIDE* table = nullptr;
    double tableArea = 0;
    // The strict comparison keeps the first in list order among equal areas.
    for (const SIDE_ENTRY& e : all)
        if (SideZ(e.side) < 0 && (!table || e.area > tableArea)) {
            table = e.side;
            tableArea = e.area;
        }
    if (!table)
        return false;
    // The table also faces the negative way, so it has to be taken before the crown is gathered. A
    // later return of false leaves the keys set so far; the caller then drops the body.
    classify(table, FACET_TABLE);

    std::vector<SIDE_ENTRY> pavilion = Remaining(all, taken, [](const BODY_SIDE* s) { return SideZ(s) > 0; });
    // The rule needs 24 pavilion sides: 8 mains and 16 lower girdle facets.
    if (pavilion.size() <= 23)
        return false;
    for (SIDE_ENTRY& e : pavilion) {
        double low, high;
        SideHeights(*e.side, low, high);
        e.measure = high;
    }
    KeepLargest(pavilion, 24);
    // After the ascending sort the last eight reach highest and are the mains. They are classified
    // first so that they come ahead of the lower girdle facets in the list.
    for (size_t i = 16; i < 24; ++i)
        classify(pavilion[i].side, FACET_PAVILION_MAIN);
    for (size_t i = 0; i < 16; ++i)
        classify(pavilion[i].side, FACET_LOWER_GIRDLE);

    std::vector<SIDE_ENTRY> crown = Remaining(all, taken, [](const BODY_SIDE* s) { return !(SideZ(s) >= 0); });
    if (crown.size() <= 31)
        return false;
    for (SIDE_ENTRY& e : crown) {
        double low, high;
        SideHeights(*e.side, low, high);
        e.measure = high - low;
    }
    KeepLargest(crown, 32);
    // Of the 32 largest crown sides, the eight with the greatest vertical extent are the bezels,
    // and the other 24 share one class.
    for (size_t i = 0; i < 24; ++i)
        classify(crown[i].side, FACET_UPPER_GIRDLE);
    for (size_t i = 24; i < 32; ++i)
        classify(crown[i].side, FACET_BEZEL);

    // Chosen from what the pavilion selection left. A missing culet is no failure, and a second
    // candidate ends up unclassified below.
    const std::vector<SIDE_ENTRY> culet = Remaining(all, taken, [](const BODY_SIDE* s) { return SideZ(s) >= 0.99; });
    if (!culet.empty())
        classify(culet.front().side, FACET_CULET);

    // Keys are set directly, so these sides stay behind the classified ones. A normal z of -0.1
    // makes a girdle side, 0.5 an unclassified one.
    for (size_t i = 0; i < all.size(); ++i)
        if (!taken[i])
            all[i].side->key = std::fabs(SideZ(all[i].side)) < 0.17 ? FACET_GIRDLE : FACET_UNCLASSIFIED;
    // The classified sides in front, in the order classified.
    for (auto it = classified.rbegin(); it != classified.rend(); ++it) {
        // Each side goes to the front, hence the backward walk: for A, B, C it inserts C, B, A and
        // the list begins A, B, C, with the table first.
        UnlinkItem(body.sides, *it);
        body.sides.addFirst(*it);
    }
    return true;
}

// 4339, 4536 and the facet classes of the classified body.
void ReportClassifiedBody(BODY& body, PARAMETER_BAG& bag)
{
    CReportDataImplCalcReport report(&bag);
    report.setReal(RECOGNITION_REPORT_SCALE_WEIGHT, GetScaleWeight());
    report.setInt(RECOGNITION_REPORT_CLASSIFIED, 1);
    ReportFacetClasses(body, report);
}

}  // namespace

void ClassifyBrilliantFacets(const POLYHEDRON& model, PARAMETER_BAG& report)
{
    if (model.vertexCount < 50)
        return;
    // The classes go into this temporary body; the model stays as it was, and the bag is written
    // only if the rule fits.
    BODY body;
    PolyhedronToBody(model, body);
    if (ClassifyBrilliantBody(body))
        ReportClassifiedBody(body, report);
}

void ClassifyKnownCutFacets(const POLYHEDRON& model, PARAMETER_BAG& report)
{
    BODY body;
    PolyhedronToBody(model, body);
    // The conversion has to give one side per model face, or the keys reported would not match the
    // model's faces.
    if (static_cast<int>(body.sides.listSize) != model.sideCount)
        return;
    // Clears keys from the conversion, so a side that ClassifyBodyFacets leaves alone reports 0.
    body.sides.setAllKeys(0);
    ClassifyBodyFacets(RecognizeBodyCutKind(body), body);
    ReportClassifiedBody(body, report);
}
