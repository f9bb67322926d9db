// The Heart: outline, reference geometry, girdle fitting, parameters,
// validity, its record forms and its answers by kind.

#include "BuiltinCutChecks.h"
#include "Diamond/HeartCut.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace cutcheck;

namespace heart_test {

// Angles are handed to the model in radians, so the tests write 21 * kDegree where a reader
// expects 21 degrees.
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kFour = 1e-4;  // reference figures are given to four digits

std::unique_ptr<HEART_CUT> DefaultHeart()
{
    HEART_CUT prototype;
    return Built<HEART_CUT>(prototype);
}

// The outline of the default block, in outline units.
std::vector<DEVORU2> DefaultOutline()
{
    // The lobe angle is solved first because the outline takes it as an input. For 0.95 and 1.8 it
    // comes out near 0.3226, the value the accepted row of RefusalsNameTheirReason uses.
    double lam = 0;
    EXPECT_TRUE(HeartLobeAngle(0.95, 1.8, &lam));
    std::vector<DEVORU2> points(HEART_OUTLINE_POINTS, DEVORU2(0, 0));
    // A return of 0 means the outline was accepted; other numbers name a refusal. These arguments
    // have to stay in step with the defaults of HEART_CUT, because
    // CrossingGirdlePairsArePulledInTogether compares this outline with a built default model.
    EXPECT_EQ(HeartOutline(points.data(), 1.8, 0.0, 1 / 3.6, 0.0, lam, 21 * kDegree), 0);
    return points;
}

TEST(HeartOutlineShape, DefaultOutlineSpansTheReferenceExtent)
{
    const std::vector<DEVORU2> o = DefaultOutline();
    // Point 52 is the widest one. Scaling its x to 3 gives a full width of 6, the default size, so
    // the scaled figures compare directly with model coordinates.
    const double S = 3 / o[52].x;
    // Cleft and tip on the axis, the widest point on y = 0.
    EXPECT_NEAR(o[0].x, 0, 1e-12);
    // Point 0 is the cleft and point 50 the tip. Points 52 and 53 lie outside that run and mark
    // the widest place and the top of the lobe.
    EXPECT_NEAR(o[50].x, 0, 1e-12);
    EXPECT_NEAR(o[52].y, 0, 1e-12);
    // The scaled extents confirm the ratio that went in: from the lobe top at 1.6445 to the tip at
    // -4.0554 is 5.6999, and divided by the width 6 that is 0.95.
    EXPECT_NEAR(o[0].y * S, 0.9314, kFour);
    EXPECT_NEAR(o[50].y * S, -4.0554, kFour);
    EXPECT_NEAR(o[53].y * S, 1.6445, kFour);
    // The ring runs from the cleft through the lobe to the tip on one side.
    double highest = -1e9;
    double lowest = 1e9;
    // The run covers one half, so x may not go negative beyond rounding and may not pass the
    // widest point. The extremes collected here must equal the heights of points 53 and 50, which
    // shows that the ring itself reaches both.
    for (int i = 0; i <= 50; ++i) {
        EXPECT_GE(o[i].x, -1e-12) << i;
        EXPECT_LE(o[i].x, o[52].x + 1e-12) << i;
        highest = std::max(highest, o[i].y * S);
        lowest = std::min(lowest, o[i].y * S);
    }
    EXPECT_NEAR(highest, 1.6445, kFour);
    EXPECT_NEAR(lowest, -4.0554, kFour);
}

TEST(HeartOutlineShape, RefusalsNameTheirReason)
{
    // The fields a to d and lam go to HeartOutline in that order, and refusal is the number it
    // must return. The last argument stays at 21 degrees in all rows, so each row isolates one
    // reason.
    struct Case {
        const char* what;
        double a, b, c, d, lam;
        int refusal;
    };
    const Case cases[] = {
        {"negative s6", 1.0, 0.0, -1.0, 0.0, 0.3, 1},
        {"negative s7", 1.0, 0.0, 2.0, 0.0, 0.3, 2},
        {"cleft slope past a right angle", 1.8, 1.0, 1 / 3.6, 0.0, 0.3, 3},
        {"superellipse exponent out of range", 1.8, 0.0, 1 / 3.6, 1.0, 0.3, 4},
        {"arc too flat", 1.8, -0.3, 1 / 3.6, 0.0, 0.3, 5},
        {"lobe angle too wide", 1.8, 0.0, 1 / 3.6, 0.0, 1.2, 6},
        {"not a number", 1.8, std::nan(""), 1 / 3.6, 0.0, 0.3, 3},
        {"default", 1.8, 0.0, 1 / 3.6, 0.0, 0.3226, 0},
    };
    for (const Case& c : cases) {
        DEVORU2 points[HEART_OUTLINE_POINTS];
        // The NaN row expects 3, the same number as a cleft slope that is too steep. A NaN
        // compares false with everything, so the limit on b has to be tested in a form that a NaN
        // fails; otherwise it would pass on into the later steps.
        EXPECT_EQ(HeartOutline(points, c.a, c.b, c.c, c.d, c.lam, 21 * kDegree), c.refusal) << c.what;
    }
}

TEST(HeartOutlineShape, LobeAngleSolve)
{
    // Starting from -1 makes the check for a positive angle fail if the solve reports success
    // without storing a result.
    double lam = -1;
    ASSERT_TRUE(HeartLobeAngle(0.95, 1.8, &lam));
    EXPECT_GT(lam, 0);
    EXPECT_LT(lam, std::numbers::pi / 2);
    for (double ratio : {-5.0, 20.0, kNaN}) {
        // A failed solve must leave the output alone, so a caller may keep a previous value there.
        // The marker 7 is no possible answer, since solved angles lie between 0 and pi / 2.
        double untouched = 7;
        EXPECT_FALSE(HeartLobeAngle(ratio, 1.8, &untouched)) << ratio;
        EXPECT_EQ(untouched, 7);
    }
}

TEST(HeartGeometry, DefaultModelMatchesTheReferenceFigures)
{
    auto m = DefaultHeart();
    ASSERT_NE(m, nullptr);
    // Vertex numbers follow fixed blocks: 16 to 115 are the 100 upper girdle positions, 116 to 215
    // the lower ones in the same order, and 222 to 227 the culet. Position 50, the tip, is
    // therefore V66 above and V166 below.
    const DEVORU* v = m->vertices;
    struct Point {
        int vertex;
        double x, y, z;
    };
    // Heights grow from the table towards the culet. With size 6 the half girdle is 0.028 * 6 / 2
    // = 0.0840 and the crown 0.11804 * 6 = 0.7082, which puts the table at -0.7922. The pavilion
    // adds 0.40489 * 6 = 2.4293 below the girdle and ends at 2.5133.
    const Point reference[] = {
        {0, 0, 0.8151, -0.7922},         {1, 1.7384, 0.4073, -0.7922},   {2, 1.8801, -0.6649, -0.7922},
        {3, 0.8591, -2.2509, -0.7922},   {4, 0, -2.8899, -0.7922},       {7, -1.7384, 0.4073, -0.7922},
        {8, 1.4527, 0.9899, -0.6430},    {9, 2.4145, 0.0856, -0.6430},   {10, 1.6494, -1.6863, -0.6430},
        {11, 0.2885, -3.1356, -0.6430},  {15, -1.4527, 0.9899, -0.6430}, {216, 0, -0.0693, 2.2137},
        {217, 0.4866, -0.4344, 2.1590},  {218, 0.4252, -0.8516, 2.0600}, {219, 0, -1.0827, 2.1980},
        {221, -0.4866, -0.4344, 2.1590}, {16, 0, 0.9314, -0.6929},       {116, 0, 0.9314, 1.1543},
        {66, 0, -4.0554, -0.0840},       {166, 0, -4.0554, 0.0840},
    };
    for (const Point& r : reference) {
        EXPECT_NEAR(v[r.vertex].x, r.x, kFour) << "V" << r.vertex;
        EXPECT_NEAR(v[r.vertex].y, r.y, kFour) << "V" << r.vertex;
        EXPECT_NEAR(v[r.vertex].z, r.z, kFour) << "V" << r.vertex;
    }
    // The culet near its centre, at the culet plane.
    for (int i = 222; i < 228; ++i) {
        EXPECT_NEAR(v[i].x, 0, kFour) << i;
        // The centre lies at -0.096 * 6 = -0.5760. The six vertices are not equal to it, but their
        // distance from it is below the four-digit tolerance.
        EXPECT_NEAR(v[i].y, -0.5760, kFour) << i;
        EXPECT_NEAR(v[i].z, 2.5133, kFour) << i;
    }
    // The girdle positions that keep their heights.
    for (int position : {12, 18, 26, 34, 38, 42, 46, 50, 54, 58, 62, 66, 74, 82, 88}) {
        EXPECT_NEAR(v[16 + position].z, -0.0840, kFour) << position;
        EXPECT_NEAR(v[116 + position].z, 0.0840, kFour) << position;
    }
}

TEST(HeartGeometry, CrossingGirdlePairsArePulledInTogether)
{
    auto m = DefaultHeart();
    const std::vector<DEVORU2> o = DefaultOutline();
    const double S = 3 / o[52].x;
    // The last three positions mirror the first three across the axis: 100 - 21 = 79, 100 - 22 =
    // 78 and 100 - 23 = 77.
    for (int position : {21, 22, 23, 77, 78, 79}) {
        const DEVORU& upper = m->vertices[16 + position];
        const DEVORU& lower = m->vertices[116 + position];
        // The outline holds one half only, so a position past 50 is looked up at its mirror, for
        // example 79 at 21. The sign of x is lost this way, which is why x is compared by
        // magnitude below.
        const DEVORU2 g = o[position <= 50 ? position : 100 - position];
        // The pull is recovered from y and then demanded of x as well, so the point must have
        // moved along the line to the origin and not sideways. It has to be a real but small move,
        // less than half a percent.
        const double factor = upper.y / (g.y * S);
        EXPECT_GT(factor, 0.995) << position;
        EXPECT_LT(factor, 1) << position;
        EXPECT_NEAR(std::fabs(upper.x), std::fabs(g.x * S) * factor, 1e-12) << position;
        // Both points of a pair keep one plan position and meet at one
        // height.
        EXPECT_DOUBLE_EQ(upper.x, lower.x);
        EXPECT_DOUBLE_EQ(upper.y, lower.y);
        // An unmoved pair would stand at -0.0840 and 0.0840. Here both heights have become 0.0080,
        // so the girdle closes to a single point in these places.
        EXPECT_NEAR(upper.z, 0.0080, kFour) << position;
        EXPECT_NEAR(lower.z, 0.0080, kFour) << position;
    }
}

TEST(HeartGeometry, CuletHexagonKeepsSixDistinctVertices)
{
    auto m = DefaultHeart();
    const DEVORU* v = m->vertices;
    const DEVORU2 centre(0, -0.096 * 6);
    for (int i = 222; i < 228; ++i) {
        // The default culet is so small that its corners agree to four digits. They must still
        // differ as doubles, or the side would have edges of zero length.
        for (int j = i + 1; j < 228; ++j) {
            EXPECT_GT(abs(v[i] - v[j]), 0) << i << " " << j;
        }
        // Within the fraction cu of the way towards its corner.
        const DEVORU2 d(v[i].x - centre.x, v[i].y - centre.y);
        // With the default culet fraction of 1e-05, a corner up to 10 units away draws its vertex
        // at most 1e-04 from the centre.
        EXPECT_LT(d.abs(), 1e-05 * 10) << i;
    }
    // The loop length counts one entry more than the side has corners, so a hexagon reports 7.
    EXPECT_EQ(SideLoopLength(m->sides[155].loop) - 1, 6);
}

TEST(HeartGeometry, ShapeFollowsItsParameters)
{
    // A shifted culet, a wider lobe and a positive star correction still
    // give a closed solid with planar faces.
    struct Case {
        const char* what;
        int index;
        double value;
    };
    const Case cases[] = {
        {"culet shifted", HEART_CULET_Y, -0.05}, {"culet sideways", HEART_CULET_X, 0.02},
        {"wider lobes", HEART_LOBE, 1.6},       {"longer heart", HEART_RATIO, 1.05},
        {"stars out", HEART_STAR, 0.2},         {"cleft slope", HEART_CLEFT_SLOPE, 0.05},
    };
    for (const Case& c : cases) {
        HEART_CUT prototype;
        prototype.setEntry(c.index, c.value);
        // An assertion that ends the test is used here because building from a refused block would
        // make the checks on the solid meaningless.
        ASSERT_EQ(prototype.isCorrect(), 1) << c.what;
        auto m = Built<HEART_CUT>(prototype);
        SCOPED_TRACE(c.what);
        ExpectSoundSolid(*m, m->size());
    }
}

TEST(HeartValidity, Limits)
{
    // A row gives a label, the entry to change, its value and the expected isCorrect. Several
    // limits lie inside the plain range: a culet of 1e-6 is refused although the default 1e-05
    // passes, and a lower facet value of 0.999999 is refused before it reaches 1. The cleft slope
    // and lobe rows are refused because the outline or the lobe solve fails, so validity depends
    // on those functions as well as on bounds for single entries.
    ExpectValidity<HEART_CUT>({
        {"defaults", HEART_GIRDLE, 0.028, 1},
        {"flat crown", HEART_CROWN, 0, 0},
        {"upright crown", HEART_CROWN, std::numbers::pi / 2, 0},
        {"flat pavilion", HEART_PAVILION, 0, 0},
        {"no table", HEART_TABLE, 0, 0},
        {"table of the whole width", HEART_TABLE, 1, 0},
        {"no lower facets", HEART_LOWER, 0, 0},
        {"lower facets to the girdle", HEART_LOWER, 0.999999, 0},
        {"no girdle", HEART_GIRDLE, 5e-6, 0},
        {"no ratio", HEART_RATIO, 0, 0},
        {"no lobe", HEART_LOBE, 0, 0},
        {"no culet", HEART_CULET, 1e-6, 0},
        {"stars inside the table", HEART_STAR, -1, 0},
        {"cleft slope past the arc (refusal 3)", HEART_CLEFT_SLOPE, 1.0, 0},
        {"arc too flat (refusal 5)", HEART_CLEFT_SLOPE, -0.3, 0},
        {"lobe proportion without a solve", HEART_LOBE, 0.4, 0},
        {"table beyond the cleft", HEART_APEX_SHIFT, 0.5, 0},
        {"not a number", HEART_FIRST_RUN, kNaN, 0},
        {"infinite", HEART_CULET_Y, kInf, 0},
    });
}

TEST(HeartValidity, RefusedBlocksRebuildWithoutHarm)
{
    // The first column is an entry index stored as a double so that it can share the array with
    // the value; it is cast back before use.
    const double blocks[][2] = {
        {HEART_CLEFT_SLOPE, 1.0}, {HEART_CLEFT_SLOPE, -0.3}, {HEART_LOBE, 0.4}, {HEART_LOBE, 0},
        {HEART_RATIO, 30},        {HEART_TABLE, kNaN},       {HEART_CROWN, kInf}, {HEART_LOBE, -kInf},
    };
    for (const auto& b : blocks) {
        // The model starts with finished default geometry, so the refused block is met by a
        // rebuild and not by a first build.
        auto m = DefaultHeart();
        m->setEntry(static_cast<int>(b[0]), b[1]);
        EXPECT_EQ(m->isCorrect(), 0) << b[0] << " " << b[1];
        // Nothing is asserted about the result. The call has to return normally even though
        // isCorrect is 0, with NaN and infinities among the inputs.
        m->recalculate();
    }
}

TEST(HeartParameters, DerivedValues)
{
    HEART_CUT m;
    // Heights are fractions of the size: the crown is 0.1180, the pavilion 0.4049, and with the
    // girdle of 0.028 the total is 0.5509. At size 6 that is 3.3056, the distance from table to
    // culet in the reference figures.
    const double crown = 0.35 * std::tan(34 * kDegree) * 0.5;
    const double pavilion = (1 - 1e-05) * std::tan(39 * kDegree) * 0.5;
    EXPECT_NEAR(Get(m, 38), crown, 1e-15);
    EXPECT_NEAR(Get(m, 48), pavilion, 1e-15);
    EXPECT_NEAR(Get(m, 19), crown + pavilion + 0.028, 1e-15);
    EXPECT_NEAR(Get(m, 177), 0.85, 1e-15);
    EXPECT_DOUBLE_EQ(Get(m, 43), 34 * kDegree);
    EXPECT_DOUBLE_EQ(Get(m, 1), 6.0);
    double none = 0;
    // An id without a value for this cut returns 0, where an answered one returns 1.
    EXPECT_EQ(m.getValueById(87, &none), 0);
}

TEST(HeartParameters, SettersSolveAndReadBack)
{
    // Each pair is an id and a value to set. The ids 43 and 4116 take angles in radians.
    const DerivedCase cases[] = {
        {38, 0.12}, {48, 0.4}, {177, 0.8}, {43, 36 * kDegree}, {7, 0.6}, {4106, 0.05}, {4107, 1.7},
        {4108, -0.1}, {4116, 20 * kDegree}, {4117, 0.02}, {56, 0.01}, {57, -0.08}, {37, 0.03}, {10, 1.0},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.id);
        ExpectSetReadsBack<HEART_CUT>(c);
    }
}

TEST(HeartParameters, CrownAngleKeepsTheCrownHeight)
{
    HEART_CUT m;
    const double height = Get(m, 38);
    // The height is 0.35 * tan(34 degrees) / 2, so a steeper angle needs a narrower crown to keep
    // it. At 37 degrees the factor 0.35 has to fall to about 0.3133, which means that setting this
    // one value moves a second entry of the block.
    Set(m, 43, 37 * kDegree);
    EXPECT_NEAR(Get(m, 38), height, 1e-15);
    EXPECT_DOUBLE_EQ(m.entry(HEART_CROWN), 37 * kDegree);

    // A flat angle changes nothing.
    const std::vector<double> before(m.block(), m.block() + m.blockCount());
    // The tangent of 0 is 0, so no crown width could give back the kept height. The whole block is
    // compared, because a partly applied change would show in another entry.
    Set(m, 43, 0);
    EXPECT_EQ(std::vector<double>(m.block(), m.block() + m.blockCount()), before);
}

TEST(HeartParameters, TablePlanesRecord)
{
    auto m = DefaultHeart();
    const DEVORU n = m->sides[0].plane.normal;
    struct Case {
        int id;
        int a, b;
    };
    // All four vertices are upper girdle points: subtracting 16 gives positions 49 and 67 for id
    // 35, and 3 and 21 for id 36.
    for (const Case& c : {Case{35, 65, 83}, Case{36, 19, 37}}) {
        DIAMOND_PLANES_RECORD record{};
        record.id = c.id;
        // The caller states the size of its record here, and it decides whether the planes are
        // written. A size of 64 is answered, while 63 makes the same request return 0.
        record.byteSize = 64;
        ASSERT_EQ(m->getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&record)), 1) << c.id;
        EXPECT_NEAR(abs(record.planes[0].normal - n), 0, 1e-15);
        EXPECT_NEAR(record.planes[0].distance(m->vertices[c.a]), 0, 1e-12);
        EXPECT_NEAR(record.planes[1].distance(m->vertices[c.b]), 0, 1e-12);

        DIAMOND_PLANES_RECORD small{};
        small.id = c.id;
        small.byteSize = 63;
        EXPECT_EQ(m->getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&small)), 0);
    }
    // The prototype has no geometry to answer from.
    HEART_CUT empty;
    DIAMOND_PLANES_RECORD none{};
    none.id = 35;
    none.byteSize = 64;
    EXPECT_EQ(empty.getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&none)), 0);
}

TEST(HeartInfo, AnswersByKind)
{
    HEART_CUT m;
    CutOptimizationInfo info{};
    // A query returns 0 when it has answered, the reverse of getValueById and getValueRecord,
    // which return 1.
    ASSERT_EQ(m.query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(info.words[0], 0);
    EXPECT_EQ(info.words[2], 1);
    // The fourth word carries the address of a list of 16-bit numbers and not the list itself. The
    // entry 0xFFFF ends it, so this list has the single member 64.
    const auto* list = reinterpret_cast<const uint16_t*>(info.words[3]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 64);
    EXPECT_EQ(list[1], 0xFFFF);
    int symmetry = 0;
    EXPECT_EQ(m.query(&symmetry, DIAMOND_QUERY_SYMMETRY), 0);
    EXPECT_EQ(symmetry, 1);

    int32_t flag[4] = {};
    EXPECT_EQ(m.query(flag, 9), 0);
    EXPECT_EQ(flag[0], 1);

    for (const auto& [id, name] : {std::pair{4106, "vL"}, std::pair{4107, "Pr"}, std::pair{4108, "Sq"},
                                   std::pair{4116, "Fa"}, std::pair{4117, "vp"}}) {
        CuttingParameterInfo parameter{id, nullptr, 0, 0};
        ASSERT_EQ(m.query(&parameter, DIAMOND_QUERY_PARAMETER_INFO), 0) << id;
        EXPECT_STREQ(parameter.displayName, name);
    }
    // Id 7 can be set and read on this cut, but it has no display name here. The refusal must
    // leave the name pointer null.
    CuttingParameterInfo other{7, nullptr, 0, 0};
    EXPECT_NE(m.query(&other, DIAMOND_QUERY_PARAMETER_INFO), 0);
    EXPECT_EQ(other.displayName, nullptr);
}

TEST(HeartInfo, ParameterListInPairs)
{
    HEART_CUT m;
    int32_t items[32] = {};
    // The fields are the capacity of the buffer, the count filled in by the query, the kind of
    // list wanted and the buffer itself.
    CuttingIdList list{32, 0, 1, items};
    ASSERT_EQ(m.query(&list, DIAMOND_QUERY_PARAMETER_LIST), 0);
    EXPECT_EQ(std::vector<int32_t>(items, items + list.count),
              (std::vector<int32_t>{43, 4, 1, 38, 37, 48, 4108, 10, 4107, 18, 7, 4106, 4116, 4117, 40, 56, 57, 177}));

    // A short list takes what fits; another list kind is not answered.
    int32_t few[4] = {};
    CuttingIdList shortList{4, 0, 1, few};
    ASSERT_EQ(m.query(&shortList, DIAMOND_QUERY_PARAMETER_LIST), 0);
    // The first four ids of the full list are 43, 4, 1 and 38. A buffer for four receives exactly
    // these, and the query still counts as answered.
    EXPECT_EQ(shortList.count, 4);
    EXPECT_EQ(few[3], 38);
    CuttingIdList layout{32, 0, 3, items};
    EXPECT_EQ(m.query(&layout, DIAMOND_QUERY_PARAMETER_LIST), 1);
    EXPECT_EQ(layout.count, 0);
}

// A model with every entry moved off its default and D = 7.
std::unique_ptr<HEART_CUT> Changed()
{
    auto m = std::make_unique<HEART_CUT>();
    // The values stand in the order of the block's entry indices, so a new or moved entry has to
    // be matched here.
    const double values[HEART_BLOCK_COUNT] = {0.03, 0.62, 35 * kDegree, 40 * kDegree, 0.07, 0.97, -0.12,
                                              0.16, 0.01, 1.75, 20 * kDegree, 2e-05, 0.001, -0.09};
    m->setBlock(values);
    double D = 7;
    // The size is not part of the block, so it is set separately through id 1.
    Set(*m, 1, D);
    return m;
}

std::vector<double> BlockOf(const HEART_CUT& m)
{
    return std::vector<double>(m.block(), m.block() + m.blockCount());
}

TEST(HeartRecord, NewestTagFramesBlockSizeAndValues)
{
    auto writer = Changed();
    auto stream = WriteRecord(*writer);
    // The 132 bytes are 4 for the tag, 8 for the section header and length, 14 * 8 = 112 for the
    // block and 8 for D. The value table follows.
    EXPECT_EQ(writer->getCutSize(*stream), 132 + writer->valueTableSize());
    const unsigned char* bytes = stream->data();
    EXPECT_EQ(std::memcmp(bytes, "CUT4", 4), 0);
    // One section over block, D and the value table.
    EXPECT_EQ(LoadLE32(bytes + 4), (1u << 16) + 0x3256);
    EXPECT_EQ(LoadLE32(bytes + 8), 120u + writer->valueTableSize());

    HEART_CUT reader;
    ReadRecord(reader, *stream);
    EXPECT_EQ(BlockOf(reader), BlockOf(*writer));
    EXPECT_DOUBLE_EQ(reader.size(), 7);

    // A header announcing no section leaves the model.
    MEMORY_STREAM bare(16);
    bare.write("CUT4", 4);
    bare.writeSectionSizes(0, nullptr);
    HEART_CUT keeper;
    keeper.setEntry(HEART_TABLE, 0.6);
    keeper.readCut(bare);
    EXPECT_EQ(bare.readPosition(), bare.size());
    EXPECT_DOUBLE_EQ(keeper.entry(HEART_TABLE), 0.6);
}

TEST(HeartRecord, OlderTagsKeepSizeAndValuesAndResetTheShape)
{
    struct Case {
        const char* tag;
        int skipped;
        bool values;
    };
    // The number is how many bytes of old shape data stand between tag and size, and the flag
    // tells whether a value table follows. The 112 bytes of CUT3 are as long as the present block
    // of 14 doubles and must still not be read as one.
    for (const Case& c : {Case{"CUT1", 72, false}, Case{"CUT2", 72, true}, Case{"CUT3", 112, true}}) {
        SCOPED_TRACE(c.tag);
        MEMORY_STREAM in(256);
        in.write(c.tag, 4);
        const std::vector<unsigned char> old(static_cast<size_t>(c.skipped), 0x3F);
        in.write(old.data(), c.skipped);
        unsigned char size[8];
        StoreLEDouble(size, 5.5);
        in.write(size, 8);
        if (c.values) {
            HEART_CUT().writeValueTable(in);
        }
        // These four bytes belong to whatever follows the record. The reader has to stop in front
        // of them, which proves that it skipped the right length for the tag.
        in.write("rest", 4);

        // Reading into a model with changed entries makes the reset visible; a default model would
        // pass even if its shape were left untouched.
        auto m = Changed();
        m->readCut(in);
        EXPECT_EQ(in.readPosition(), in.size() - 4);
        EXPECT_DOUBLE_EQ(m->size(), 5.5);
        EXPECT_EQ(BlockOf(*m), BlockOf(HEART_CUT()));
    }
}

TEST(HeartRecord, TruncatedRecordThrowsAndKeepsTheModel)
{
    auto writer = Changed();
    auto stream = WriteRecord(*writer);
    const size_t whole = static_cast<size_t>(writer->getCutSize(*stream));
    // The cuts fall inside the tag, inside the section length at bytes 8 to 11, inside the block,
    // which starts at byte 12, and three bytes before the end. In the last case nearly everything
    // has been read, yet block and size must still be the old ones.
    for (size_t cut : {size_t(2), size_t(10), size_t(60), whole - 3}) {
        MEMORY_STREAM in(cut);
        in.write(stream->data(), static_cast<int>(cut));
        HEART_CUT m;
        EXPECT_THROW(m.readCut(in), _ErrorState) << cut;
        EXPECT_EQ(BlockOf(m), BlockOf(HEART_CUT())) << cut;
        EXPECT_DOUBLE_EQ(m.size(), 6.0) << cut;
    }
}

TEST(HeartRecord, TaggedCommandsRoundTrip)
{
    auto writer = Changed();
    MEMORY_STREAM out(256);
    EXPECT_EQ(writer->command(6, &out, 0), writer.get());
    // Commands 6 and 5 write and read the record without the 8 bytes of section header and length,
    // so it is that much shorter than what getCutSize reports.
    EXPECT_EQ(static_cast<int>(out.size()), 4 + 8 * HEART_BLOCK_COUNT + 8 + writer->valueTableSize());
    EXPECT_EQ(std::memcmp(out.data(), "CUT4", 4), 0);

    HEART_CUT reader;
    MEMORY_STREAM in(out.size());
    in.write(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(reader.command(5, &in, static_cast<int>(out.size())), &reader);
    EXPECT_EQ(in.readPosition(), out.size());
    EXPECT_EQ(BlockOf(reader), BlockOf(*writer));
    EXPECT_DOUBLE_EQ(reader.size(), 7);

    // Another tag: only the tag is taken.
    MEMORY_STREAM older(256);
    older.write("CUT3", 4);
    older.write(out.data() + 4, static_cast<int>(out.size() - 4));
    HEART_CUT keeper;
    // The command returns the model here too, so the result does not tell a caller that nothing
    // was loaded. This differs from readCut, which does take the size from a CUT3 record.
    EXPECT_EQ(keeper.command(5, &older, static_cast<int>(out.size())), &keeper);
    EXPECT_EQ(older.readPosition(), 4u);
    EXPECT_EQ(BlockOf(keeper), BlockOf(HEART_CUT()));
}

}  // namespace
