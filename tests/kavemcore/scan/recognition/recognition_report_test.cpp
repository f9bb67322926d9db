/*
 * Checks how the facets of a model get their classes and how a recognition run becomes report
 * entries. Models are built as convex hulls of computed points or as boxes, then classified into a
 * PARAMETER_BAG, and the tests read the keys back through the report interface. A model that does
 * not fit the brilliant rule must leave that bag empty. The run tests fill one bag with the
 * numbers of a run and read tolerance, duration and grades from a second one. The scale weight is
 * shared state outside the bags, so the test that sets it also resets it.
 */
#include "scan/recognition/RecognitionReport.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/CurrentProject.h"
#include "document/ParameterBag.h"
#include "document/ReportData.h"
#include "glue_vc/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A round brilliant of girdle radius 1 lying on its table (table at z 0,
// culet up): a small culet octagon, 8 pavilion breaks, the girdle's two
// 16-point rings, 8 crown breaks and the table's 8 corners.
std::unique_ptr<POLYHEDRON> Brilliant(bool culet = true)
{
    std::vector<DEVORU> v;
    // The offset counts in steps of the ring: 0.5 with n = 16 turns it by half of 22.5 degrees.
    auto ring = [&v](int n, double offset, double r, double z) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * kPi * (k + offset) / n;
            v.emplace_back(r * std::cos(a), r * std::sin(a), z);
        }
    };
    // Heights follow from radius times slope: the crown goes from radius 1 to 0.8 at 34 degrees, a
    // rise of about 0.135, and the part above it from 0.8 to 0.55 at 25 degrees, about 0.117.
    const double crown = 0.2 * std::tan(34 * kPi / 180), table = 0.25 * std::tan(25 * kPi / 180);
    // Depths below the culet: hb, about 0.42, reaches radius 0.6 at 35 degrees, and hg, about
    // 0.90, reaches the girdle at 50 degrees.
    const double hb = 0.6 * std::tan(35 * kPi / 180), hg = hb + 0.4 * std::tan(50 * kPi / 180);
    // The total height, about 1.18 with the 0.03 girdle, chosen so that the last ring lands
    // exactly at z 0.
    const double top = hg + 0.03 + crown + table;
    if (culet)
        ring(8, 0, 0.02, top);
    else
        v.emplace_back(0, 0, top);
    ring(8, 0, 0.6, top - hb);
    ring(16, 0.5, 1.0, top - hg);
    ring(16, 0.5, 1.0, top - hg - 0.03);
    ring(8, 0.5, 0.8, top - hg - 0.03 - crown);
    ring(8, 0, 0.55, 0);
    // The sides come from the hull and not from the code above, so tests count classes and do not
    // rely on side numbers.
    return std::unique_ptr<POLYHEDRON>(ConvexHullOfPoints(static_cast<int>(v.size()), v.data()));
}

std::vector<int> Keys(PARAMETER_BAG& bag)
{
    CReportDataImplCalcReport report(&bag);
    const int* data = nullptr;
    int count = 0;
    // No key list in the bag gives an empty vector, the same as a list of length zero.
    if (!report.getIntArray(RECOGNITION_REPORT_FACET_KEYS, data, count))
        return {};
    return std::vector<int>(data, data + count);
}

bool Has(PARAMETER_BAG& bag, int id)
{
    double v = 0;
    return bag.getDouble(id, &v);
}

TEST(RecognitionReport, BrilliantLyingOnItsTableGetsItsClasses)
{
    const auto model = Brilliant();
    ASSERT_TRUE(model);
    // The classification needs at least 50 vertices; a later test shows that 49 are refused.
    ASSERT_GE(model->vertexCount, 50);
    SetScaleWeight(1.25);
    PARAMETER_BAG bag;
    ClassifyBrilliantFacets(*model, bag);
    // Put back before the checks, so that a failing ASSERT cannot leave the weight set for other
    // tests.
    SetScaleWeight(0);
    const std::vector<int> keys = Keys(bag);
    ASSERT_FALSE(keys.empty());
    std::map<int, int> counts;
    for (int k : keys)
        ++counts[k];
    EXPECT_EQ(counts[FACET_TABLE], 1);
    EXPECT_EQ(counts[FACET_PAVILION_MAIN], 8);
    EXPECT_EQ(counts[FACET_LOWER_GIRDLE], 16);
    EXPECT_EQ(counts[FACET_BEZEL], 8);
    // The 24 are the usual 16 upper girdles plus 8 more: this class also takes the sides next to
    // the table, which get no class of their own here.
    EXPECT_EQ(counts[FACET_UPPER_GIRDLE], 24);
    EXPECT_EQ(counts[FACET_CULET], 1);
    EXPECT_GE(counts[FACET_GIRDLE], 16);
    // Classified first, in the order classified.
    std::vector<int> front(keys.begin(), keys.begin() + 58);
    // 1 + 8 + 16 + 24 + 8 + 1 = 58 keys. The list follows the order of classification, not that of
    // the model's sides.
    std::vector<int> expected{FACET_TABLE};
    expected.insert(expected.end(), 8, FACET_PAVILION_MAIN);
    expected.insert(expected.end(), 16, FACET_LOWER_GIRDLE);
    expected.insert(expected.end(), 24, FACET_UPPER_GIRDLE);
    expected.insert(expected.end(), 8, FACET_BEZEL);
    expected.push_back(FACET_CULET);
    EXPECT_EQ(front, expected);
    for (size_t i = 58; i < keys.size(); ++i)
        EXPECT_TRUE(keys[i] == FACET_GIRDLE || keys[i] == FACET_UNCLASSIFIED) << i;
    int classified = 0;
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_CLASSIFIED, &classified));
    EXPECT_EQ(classified, 1);
    double weight = 0;
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_SCALE_WEIGHT, &weight));
    EXPECT_DOUBLE_EQ(weight, 1.25);
}

TEST(RecognitionReport, PointedCuletGivesNoCuletClass)
{
    const auto model = Brilliant(false);
    ASSERT_TRUE(model);
    PARAMETER_BAG bag;
    ClassifyBrilliantFacets(*model, bag);
    std::map<int, int> counts;
    for (int k : Keys(bag))
        ++counts[k];
    EXPECT_EQ(counts[FACET_PAVILION_MAIN], 8);
    // The pavilion ends in a single vertex, so there is no small face at the tip to classify,
    // while the eight mains are still found.
    EXPECT_EQ(counts[FACET_CULET], 0);
}

TEST(RecognitionReport, ModelsOutsideTheRuleGiveNoReport)
{
    // 49 vertices: the hull of a 49-point ring pair.
    std::vector<DEVORU> points;
    for (int k = 0; k < 49; ++k) {
        const double a = 2 * kPi * k / 49;
        // Alternating heights on one circle keep every point a corner of the hull, so exactly 49
        // vertices remain, one too few.
        points.emplace_back(std::cos(a), std::sin(a), k % 2 ? 0.0 : 0.5);
    }
    const std::unique_ptr<POLYHEDRON> small(ConvexHullOfPoints(49, points.data()));
    ASSERT_TRUE(small);
    ASSERT_EQ(small->vertexCount, 49);
    const std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(0, 0, 0), DEVORU(1, 1, 1)));
    struct CASE {
        const char* name;
        const POLYHEDRON* model;
    };
    for (const CASE& c : {CASE{"49 vertices", small.get()}, CASE{"box", box.get()}}) {
        SCOPED_TRACE(c.name);
        PARAMETER_BAG bag;
        ClassifyBrilliantFacets(*c.model, bag);
        // Not even the classified mark may be written.
        EXPECT_TRUE(bag.entries().empty());
    }
}

TEST(RecognitionReport, ModelWithoutDownwardSideGivesNothing)
{
    // The brilliant with every side's plane turned to face up or sideways.
    const auto model = Brilliant();
    ASSERT_TRUE(model);
    // Only the planes change. The vertex count still passes, so it is the missing table side that
    // stops the classification.
    for (int i = 0; i < model->sideCount; ++i)
        model->sides[i].plane.normal.z = std::fabs(model->sides[i].plane.normal.z);
    PARAMETER_BAG bag;
    ClassifyBrilliantFacets(*model, bag);
    EXPECT_TRUE(bag.entries().empty());
}

TEST(RecognitionReport, Grades)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct CASE {
        int (*grade)(double, double);
        double t, v;
        int expected;
    };
    // The functions differ at the same input: with tolerance 0.01 a value of 0.00004 is grade 2 in
    // GradeA but 1 in GradeB. NaN gives 0 in GradeA and GradeB but 3 in GradeC; as comparisons
    // with NaN are false, reordering the tests inside them could change that.
    const CASE cases[] = {
        {GradeA, 0.01, 0.0001, 3},   {GradeA, 0.01, 0.00004, 2}, {GradeA, 0.01, 0.00001, 1},
        {GradeA, 0.01, -1, 0},       {GradeA, 0.01, nan, 0},     {GradeB, 0.01, 0.00004, 1},
        {GradeB, 0.01, 0.0001, 2},   {GradeB, 0.01, 0.000225, 3}, {GradeB, 0.01, nan, 0},
        {GradeC, 0.01, 0.02, 2},     {GradeC, 0.01, nan, 3},     {GradeC, 0.01, 0.03, 3},
        {GradeC, 0.01, -0.001, 0},   {GradeC, 0.01, 0.001, 1},   {GradeC, 0.01, 0.015, 2},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.grade(c.t, c.v), c.expected) << c.t << " " << c.v;
}

TEST(RecognitionReport, ToleranceOfScale)
{
    // Both values fit half the scale plus 0.005: 0.02 / 2 + 0.005 = 0.015.
    EXPECT_DOUBLE_EQ(ContourScaleTolerance(0.02), 0.015);
    EXPECT_DOUBLE_EQ(ContourScaleTolerance(0), 0.005);
}

TEST(RecognitionReport, RunWithoutDeviationsWritesNoGrades)
{
    PARAMETER_BAG run, bag;
    const int shape = 4;
    run.setValue(1, PROPERTY_INT, &shape);
    BODY body;
    CReportDataImplCalcReport report(&bag);
    FillRecognitionReport(2, run, body, report);
    int grade = -1, value = 0;
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE, &grade));
    // The overall grade is written even with nothing to grade, while the ids below must be absent
    // rather than 0.
    EXPECT_EQ(grade, 0);
    for (int id : {4511, 4512, 4513, 4538, 4539, 4540})
        EXPECT_FALSE(Has(bag, id)) << id;
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_SHAPE, &value));
    // The shape is the first argument, 2; the run's own parameter 1 goes to a separate entry.
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_RUN_SHAPE, &value));
    EXPECT_EQ(value, 4);
    double d = -1;
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_SCALE, &d));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_DURATION, &d));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_TOLERANCE, &d));
    // With no scale in the run, the tolerance is the one for scale 0.
    EXPECT_DOUBLE_EQ(d, 0.005);
    EXPECT_FALSE(Has(bag, RECOGNITION_REPORT_FACET_KEYS));
}

TEST(RecognitionReport, RunGradesItsDeviationsAndReportsTheBody)
{
    PARAMETER_BAG run, bag;
    const double scale = 0.01, a = 0.0001, b = 0.00004, c = 0.02;
    // Two seconds in the past, so the duration must be at least 2; the wide upper limit of 60
    // allows for a slow machine.
    const double start = GetPerformanceSeconds() - 2;
    run.setValue(23, PROPERTY_DOUBLE, &scale);
    run.setValue(33, PROPERTY_DOUBLE, &start);
    run.setValue(39, PROPERTY_DOUBLE, &a);
    run.setValue(38, PROPERTY_DOUBLE, &b);
    run.setValue(80, PROPERTY_DOUBLE, &c);
    const std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(0, 0, 0), DEVORU(1, 1, 1)));
    BODY body;
    PolyhedronToBody(*box, body);
    int k = 0;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = ++k;
    CReportDataImplCalcReport report(&bag);
    FillRecognitionReport(1, run, body, report);
    double d = 0;
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_TOLERANCE, &d));
    // Derived from the scale: 0.01 / 2 + 0.005 = 0.01. The grades below therefore match the rows
    // for 0.01 in the Grades test.
    EXPECT_DOUBLE_EQ(d, 0.01);
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_DURATION, &d));
    EXPECT_GE(d, 2);
    EXPECT_LT(d, 60);
    int g = 0;
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE_A, &g));
    EXPECT_EQ(g, 3);
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE_B, &g));
    EXPECT_EQ(g, 1);
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE_C, &g));
    EXPECT_EQ(g, 2);
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE, &g));
    // The parts are 3, 1 and 2, and the overall grade equals the highest of them.
    EXPECT_EQ(g, 3);
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_DEVIATION_B, &d));
    EXPECT_DOUBLE_EQ(d, b);
    EXPECT_EQ(Keys(bag), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A given tolerance wins over the scale's.
    const double given = 0.2;
    run.setValue(36, PROPERTY_DOUBLE, &given);
    FillRecognitionReport(1, run, body, report);
    EXPECT_TRUE(bag.getDouble(RECOGNITION_REPORT_TOLERANCE, &d));
    EXPECT_DOUBLE_EQ(d, 0.2);
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_GRADE, &g));
    // The same deviations measured against 0.2 instead of 0.01 bring the overall grade from 3 down
    // to 1. The report bag is reused, so the second fill must overwrite the first.
    EXPECT_EQ(g, 1);
}

TEST(RecognitionReport, KnownCutWithoutTableUsesTheShapeClassification)
{
    const std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(0, 0, 0), DEVORU(1, 1, 1)));
    PARAMETER_BAG bag;
    ClassifyKnownCutFacets(*box, bag);
    // One key of 0 for each of the six sides. Unlike ClassifyBrilliantFacets, which writes nothing
    // for a box, this still gives a list and sets the classified mark.
    EXPECT_EQ(Keys(bag), std::vector<int>(6, 0));
    int classified = 0;
    EXPECT_TRUE(bag.getInt(RECOGNITION_REPORT_CLASSIFIED, &classified));
    EXPECT_EQ(classified, 1);
}

}  // namespace
