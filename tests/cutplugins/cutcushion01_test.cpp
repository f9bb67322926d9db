// cutcushion01 through its exports: the contract answers, parameters,
// vertices, model check, solvers and writes.

#include "CutModelTest.h"

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;
namespace cushion01 {

namespace {

// Drives cutcushion01 mainly through its exported functions and checks their answers, parameter
// slots and vertex buffer against fixed numbers. GoogleTest builds a new fixture for each test,
// which starts from the default block, so slot changes do not leak between tests. Tests that try
// several values in one body call initDiamond before each case to get the defaults back. A typical
// case changes slots through slot() or model.set(), then builds with initVertex, judges with
// isCorrect or reads back with model.get(). Two solvers, TestHalfFacetFold and
// ScalePavilionHeights, are also called directly.
class Cushion01 : public CutModelTest {
protected:
    Cushion01() : CutModelTest("cutcushion01") {}
    const CutModule& Module() const { return module; }
};

TEST_F(Cushion01, CuttingListAndClassInfo)
{
    // The 77s are sentinels. With room for 0 ids the export answers 0 and must leave the array
    // alone; with room for 1 it answers 1 and writes id 1.
    int32_t ids[2] = {77, 77};
    EXPECT_EQ(Module().getCuttingList(ids, 0), 0);
    EXPECT_EQ(ids[0], 77);
    EXPECT_EQ(Module().getCuttingList(ids, 1), 1);
    EXPECT_EQ(ids[0], 1);

    const CuttingClassInfo& info = model.info();
    // 184 bytes are 23 doubles of 8 bytes, which is why the snapshots below copy 23 slots.
    EXPECT_EQ(info.parameterBlockBytes, 184);
    const GUID id{0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_EQ(info.classWord, 1);
    EXPECT_STREQ(info.name, "cutcushion01");
    EXPECT_STREQ(info.name2, "cutcushion01");
    const FacetTable table = ReadFacetTable(info.facetTable);
    EXPECT_EQ(table.loops.size(), 149u);
    EXPECT_EQ(table.vertexCount, 173);
}

TEST_F(Cushion01, ParameterListAndNames)
{
    int32_t items[40];
    // The first field is the room in items and the second receives the count. Room for 5 gives
    // exactly the first 5 ids, and room for 40 gives all 30.
    CuttingIdList list{5, 0, 1, items};
    ASSERT_EQ(Module().getCuttingInfo(&list, 1, DC_ParameterList), 1);
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(std::vector<int32_t>(items, items + 5), (std::vector<int32_t>{1, 4136, 10, 4137, 19}));
    list = {40, 0, 1, items};
    ASSERT_EQ(Module().getCuttingInfo(&list, 1, DC_ParameterList), 1);
    ASSERT_EQ(list.count, 30);
    EXPECT_EQ(items[29], 4111);
    // The third field names the cutting. Asking for cutting 4 is refused and also sets the count
    // to 0, so the count of 30 from the previous call does not survive.
    list = {40, 0, 4, items};
    EXPECT_EQ(Module().getCuttingInfo(&list, 1, DC_ParameterList), 0);
    EXPECT_EQ(list.count, 0);

    // Each record goes in with this name and kind -5, so the table can tell a written field from
    // an untouched one. Ids 1 and 4119 keep both presets yet still answer 1, while 4109 gets a
    // name but keeps kind -5.
    const char* preset = "engine";
    const struct {
        int32_t id;
        const char* name;
        intptr_t kind;
    } cases[] = {
        {4109, "Corner roundness ", -5}, {4147, "Girdle facet par. 2", -2}, {19, "Total Height %", -2},
        {4146, "Star facets", -2},       {1, preset, -5},                   {4119, preset, -5},
    };
    for (const auto& c : cases) {
        CuttingParameterInfo info{c.id, preset, -5, -1};
        ASSERT_EQ(Module().getCuttingInfo(&info, 1, DC_ParameterInfo), 1) << c.id;
        EXPECT_STREQ(info.displayName, c.name) << c.id;
        EXPECT_EQ(info.valueKind, c.kind) << c.id;
        EXPECT_EQ(info.relatedIds, -1);
    }
    // The 9s make sure the zeros and the symmetry of 2 were written by the call and were not there
    // before.
    CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
    ASSERT_EQ(Module().getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
    EXPECT_EQ(optimisation.optionWord0 + optimisation.optionFlag + optimisation.optionWord3, 0);
    EXPECT_EQ(optimisation.symmetry, 2);
}

TEST_F(Cushion01, OtherCuttingsAndQueriesAreRefusedUntouched)
{
    // The 0xAB fill is a sentinel: a refused query must leave the first byte of the record as it
    // was.
    unsigned char record[64];
    for (int32_t query : std::initializer_list<int32_t>{DC_OptimizationInfo, DC_OptimizationModelInfo, DC_SetOptimizationModelInfo,
                          DC_EngineServices, DC_OriginalClassId, DC_ReplacedCuttings, DC_StoredData,
                          DC_GirdleStructure, 258, 261, 255, 270}) {
        std::memset(record, 0xAB, sizeof record);
        EXPECT_EQ(Module().getCuttingInfo(record, 1, query), 0) << query;
        EXPECT_EQ(record[0], 0xAB);
    }
    // These four queries are answered for cutting 1, so here the refusal comes from the cutting
    // number 2 or from the null record, not from the query.
    for (int32_t query : std::initializer_list<int32_t>{DC_ClassInfo, DC_ParameterInfo, DC_ParameterList, DC_OptimizationInfo1}) {
        std::memset(record, 0xAB, sizeof record);
        EXPECT_EQ(Module().getCuttingInfo(record, 2, query), 0) << query;
        EXPECT_EQ(record[0], 0xAB);
        EXPECT_EQ(Module().getCuttingInfo(nullptr, 1, query), 0);
    }
    std::vector<double> before(model.slots(), model.slots() + 23);
    CuttingInstance& instance = model.instance();
    // Marks the vertex buffer so that an initVertex for cutting 2 that wrote anything here would
    // show. The slots are compared with the snapshot for the same reason.
    instance.vertices[0] = 42;
    double out = 7;
    const int32_t id = 1;
    const double value = 9;
    EXPECT_EQ(Module().initDiamond(&instance, 2), 0);
    EXPECT_EQ(Module().initVertex(&instance, 2), 0);
    EXPECT_EQ(Module().isCorrect(&instance, 2), 0);
    EXPECT_EQ(Module().getParameter(&out, &id, 1, &instance, 2), 0);
    EXPECT_EQ(Module().setParameter(&value, &id, 1, &instance, 2), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(instance.vertices[0], 42);
    EXPECT_EQ(std::vector<double>(model.slots(), model.slots() + 23), before);
}

TEST_F(Cushion01, NullArraysAreRefusedAndEmptyCallsAnswered)
{
    CuttingInstance& instance = model.instance();
    const int32_t id = 1;
    const double value = 9;
    double out = 7;
    EXPECT_EQ(Module().getParameter(nullptr, &id, 1, &instance, 1), 0);
    EXPECT_EQ(Module().getParameter(&out, nullptr, 1, &instance, 1), 0);
    EXPECT_EQ(Module().setParameter(nullptr, &id, 1, &instance, 1), 0);
    EXPECT_EQ(Module().setParameter(&value, nullptr, 1, &instance, 1), 0);
    // The diameter is still 6, so neither refused write stored its 9.
    EXPECT_EQ(slot(kDiameter), 6.0);
    // Null arrays matter only when there is something to transfer. A count of 0 or below, such as
    // -3, is answered 1 without needing them.
    EXPECT_EQ(Module().getParameter(nullptr, nullptr, 0, &instance, 1), 1);
    EXPECT_EQ(Module().setParameter(nullptr, nullptr, -3, &instance, 1), 1);

    // The buffer pointer is saved and put back, so that the fixture's instance does not stay
    // without vertices after this check.
    double* vertices = instance.vertices;
    instance.vertices = nullptr;
    EXPECT_EQ(Module().initVertex(&instance, 1), 0);
    instance.vertices = vertices;
    EXPECT_EQ(Module().initVertex(nullptr, 1), 0);
    EXPECT_EQ(Module().isCorrect(nullptr, 1), 0);
}

TEST_F(Cushion01, GetParameterStopsAtTheFirstUnknownId)
{
    // Ids are handled in order and the unknown 9999 ends the call. The read has already delivered
    // 6.0 for id 1, and id 7 is never reached.
    const int32_t ids[3] = {1, 9999, 7};
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(Module().getParameter(out, ids, 3, &model.instance(), 1), 0);
    EXPECT_EQ(out[0], 6.0);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], -1);
    const double values[3] = {5, 1, 0.5};
    // A failed write is not rolled back: the diameter keeps its new 5.0, while the table stays at
    // 0.6 because id 7 comes after the unknown id.
    EXPECT_EQ(Module().setParameter(values, ids, 3, &model.instance(), 1), 0);
    EXPECT_EQ(slot(kDiameter), 5.0);
    EXPECT_EQ(slot(kTableDiameter), 0.6);
}

TEST_F(Cushion01, DefaultReads)
{
    // Many of these values follow from others. Crown height 38 is (1 - 0.6) / 2 * tan(0.6108652) =
    // 0.14004. Total height 19 adds girdle 0.07 and pavilion 0.47 to give 0.68004, and 4137 is
    // that times the diameter 6, or 4.08025. Id 4 is atan(2 * 0.47) = 0.75448.
    const struct {
        int32_t id;
        double value;
    } reads[] = {
        {1, 6.0},       {4136, 6.0},     {10, 1.0},     {4137, 4.0802490458514455}, {19, 0.6800415076419075},
        {4138, 4.0802490458514455},      {4148, 0.6800415076419075},               {38, 0.14004150764190756},
        {43, 0.6108652381979},           {7, 0.6},      {48, 0.47},                 {4, 0.7544801838344056},
        {37, 0.07},     {4146, 0.49052586910598694},    {4111, 0.0},  {4147, 0.1},  {4106, 1.0},
        {4107, 0.1},    {4108, 0.1},     {4109, 0.18},  {4110, 0.88},  {4116, 0.90757121103688},
        {4117, 0.90757121103688},        {4118, 0.90757121103688},     {4112, 0.2},  {4113, 0.2},
        {4114, 0.2},    {4149, 0.17},    {4150, 0.17},  {4115, 0.1},
    };
    for (const auto& r : reads) {
        EXPECT_NEAR(model.get(r.id), r.value, 1e-14) << r.id;
    }
    // Ids without a value read as NaN, including 4119, although the name query above answers 1 for
    // it.
    for (int32_t id : {0, 2, 40, 4119, 4151}) {
        EXPECT_TRUE(std::isnan(model.get(id))) << id;
    }
}

// The heights can be checked by hand at diameter 6. Half the girdle is 0.07 * 6 / 2 = 0.21, so the
// table lies at 0.21 + 0.14004 * 6 = 1.05025 and the culet at -(0.21 + 0.47 * 6) = -3.03. Pavilion
// points at relative heights 0.2, 0.17 and 0.1 lie at -1.41, -1.23 and -0.81. The ring from vertex
// 168 is at 0.88 of the pavilion depth, -2.6916.
TEST_F(Cushion01, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(1, 1.478878273, 1.478878273, 1.050249046);
    ExpectVertex(8, 1.397535777, 2.172792206, 0.789217133);
    ExpectVertex(16, 0, 3, 0.21);
    ExpectVertex(17, 0.471350228, 2.985745241, 0.172088946);
    ExpectVertex(20, 1.868210507, 2.772964380, 0.21);
    ExpectVertex(80, 0, 3, -0.21);
    ExpectVertex(81, 0.471350228, 2.985745241, -0.109889243);
    ExpectVertex(144, 0, 2.062457248, -1.41);
    ExpectVertex(145, 1.735422781, 2.531228624, -0.81);
    ExpectVertex(146, 1.801854284, 1.801854284, -1.41);
    ExpectVertex(160, 0.590362487, 2.203088661, -1.23);
    ExpectVertex(161, 2.203088661, 0.590362487, -1.23);
    ExpectVertex(168, 0, 0.752774679, -2.6916);
    ExpectVertex(172, 0, 0, -3.03);
    EXPECT_TRUE(model.canariesIntact());
    // The girdle is thinnest between its main and half points.
    for (int i = 0; i < 64; ++i) {
        const double upper = model.vertices()[3 * (16 + i) + 2];
        const double lower = model.vertices()[3 * (80 + i) + 2];
        // Upper girdle points start at vertex 16 and lower ones at 80, with 64 in each ring. Every
        // fourth point lies on the flat level of 0.21 or -0.21, and the others lie strictly inside
        // it.
        if (i % 4 == 0) {
            EXPECT_NEAR(upper, 0.21, 1e-12) << i;
            EXPECT_NEAR(lower, -0.21, 1e-12) << i;
        } else {
            EXPECT_LT(upper, 0.21) << i;
            EXPECT_GT(lower, -0.21) << i;
        }
    }
}

// The ratio stretches x and leaves y: the girdle reaches 3 * 1.2 = 3.6 and the table 1.8 * 1.2 =
// 2.16, while vertex 16 stays at y = 3. The lowest ring is not simply stretched, since the y of
// vertex 168 also changes, from 0.752775 to 0.786946.
TEST_F(Cushion01, LongerStone)
{
    slot(kGirdleRatio) = 1.2;
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(32, 3.6, 0, 0.21);
    ExpectVertex(2, 2.16, 0, 1.050249046);
    ExpectVertex(168, 0, 0.786946453, -2.6916);
    ExpectVertex(169, 0.944335743, 0, -2.6916);
    ExpectVertex(16, 0, 3, 0.21);
}

TEST_F(Cushion01, SquareTableMovesOnlyTheStarTipsAndUpperGirdle)
{
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before(model.vertices(), model.vertices() + 173 * 3);
    slot(kSquareTable) = 0.5;
    ASSERT_EQ(model.initVertex(), 1);
    for (int v = 0; v < 173; ++v) {
        // Compares the 24 bytes of one vertex, three doubles, so even a change in the last bit
        // counts as a move. The check runs one way: vertices that may move are not required to.
        const bool moved = std::memcmp(&before[3 * v], model.vertices() + 3 * v, 24) != 0;
        const bool mayMove = (v >= 8 && v < 16) || (v >= 16 && v < 80 && (v - 16) % 4 != 0);
        if (!mayMove) {
            EXPECT_FALSE(moved) << v;
        }
    }
}

TEST_F(Cushion01, FailedBuildsAnswerZeroAndWriteNothing)
{
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before(model.vertices(), model.vertices() + 173 * 3);
    // Each bad word is put back before the next is tried, so every refusal has a single cause. The
    // buffer must still hold the good build made above, with no partly written model.
    slot(kCornerRoundness) = 1.3;
    EXPECT_EQ(model.initVertex(), 0);
    slot(kCornerRoundness) = 0.18;
    slot(kCrownAngle) = NAN;
    EXPECT_EQ(model.initVertex(), 0);
    slot(kCrownAngle) = 0.6108652381979;
    slot(kPavFrontAngle) = INFINITY;
    EXPECT_EQ(model.initVertex(), 0);
    EXPECT_EQ(std::vector<double>(model.vertices(), model.vertices() + 173 * 3), before);
    EXPECT_TRUE(model.canariesIntact());

    // A flat front main meets the horizontal planes nowhere: its points come
    // out at the origin, the build still answers 1 and IsCorrect refuses it.
    slot(kPavFrontAngle) = 0;
    EXPECT_EQ(model.initVertex(), 1);
    ExpectVertex(144, 0, 0, 0, 0);
    EXPECT_EQ(model.isCorrect(), 0);
}

// Turns rows of slot changes with an expected verdict into separate tests. The rows are in the
// three suites below.
class Cushion01Judged : public Cushion01, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion01Judged, IsCorrect)
{
    // Only the listed slots change and the rest keep their defaults, so a verdict of 0 belongs to
    // the row's own words.
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// The lower bound of the ratio lies between the refused 0.79 and the accepted 0.8. The upper rows
// do not fix a bound by themselves, because the ModelCheck suite already refuses 1.15. The crown
// angle 1.6 lies just past a right angle of about 1.571.
INSTANTIATE_TEST_SUITE_P(
    RangeChecks, Cushion01Judged,
    ::testing::Values(JudgedBlock{{{kDiameter, 6.0}}, 1}, JudgedBlock{{{kGirdleRatio, 0.8}}, 1},
                      JudgedBlock{{{kGirdleRatio, 0.79}}, 0}, JudgedBlock{{{kGirdleRatio, 1.21}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.2}}, 0}, JudgedBlock{{{kRoundFirstDir, 0.09}}, 0},
                      JudgedBlock{{{kTableDiameter, 1.0}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 1.0}}, 0},
                      JudgedBlock{{{kSquareTable, -1}}, 0}, JudgedBlock{{{kBlockVersion, 2}}, 0},
                      JudgedBlock{{{kDiameter, 0}}, 0}, JudgedBlock{{{kCrownAngle, 1.6}}, 0},
                      JudgedBlock{{{kPavilionDepth, 0}}, 0}, JudgedBlock{{{kCornerRoundness, 0}}, 0},
                      JudgedBlock{{{kGirdleFacetPar1, -0.1}}, 0}));

// Comparisons with NaN are false, so a check that only looks for values below or above a limit
// would let it through. These rows guard against that.
INSTANTIATE_TEST_SUITE_P(
    NonFiniteWords, Cushion01Judged,
    ::testing::Values(JudgedBlock{{{kGirdleRatio, NAN}}, 0}, JudgedBlock{{{kDiameter, INFINITY}}, 0},
                      JudgedBlock{{{kPavCornFacetHt, NAN}}, 0}, JudgedBlock{{{kPavFrontFacetH1, NAN}}, 0},
                      JudgedBlock{{{kLowerFacetsDepth, -INFINITY}}, 0}, JudgedBlock{{{kSquareTable, NAN}}, 0}));

INSTANTIATE_TEST_SUITE_P(
    ModelCheck, Cushion01Judged,
    ::testing::Values(JudgedBlock{{{kGirdleRatio, 0.85}}, 1}, JudgedBlock{{{kGirdleRatio, 1.05}}, 1},
                      JudgedBlock{{{kGirdleRatio, 1.1}}, 1}, JudgedBlock{{{kSquareTable, 0.5}}, 1},
                      JudgedBlock{{{kPavFlankFacetH1, 0.19}}, 1}, JudgedBlock{{{kPavFlankFacetH1, 0.21}}, 1},
                      JudgedBlock{{{kPavFrontAngle, 1.1}}, 1}, JudgedBlock{{{kPavCornFacetHt, 0}}, 0},
                      JudgedBlock{{{kSquareTable, 0.9}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0}}, 0},
                      JudgedBlock{{{kRoundFirstDir, 0.3}}, 0}, JudgedBlock{{{kCornerRoundness, 0.4}}, 0},
                      JudgedBlock{{{kGirdleFacetPar2, 0.5}}, 0}, JudgedBlock{{{kPavFrontFacetH1, 0.25}}, 0},
                      JudgedBlock{{{kPavFrontFacetH0, 0.5}}, 0}, JudgedBlock{{{kPavFrontAngle, 0.7}}, 0},
                      JudgedBlock{{{kPavCornFacetH0, 0.35}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 0.2}}, 0},
                      JudgedBlock{{{kPavCornFacetH0, 0.1}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 0.95}}, 0},
                      JudgedBlock{{{kGirdleRatio, 1.15}}, 0}));

TEST_F(Cushion01, HalfFacetFold)
{
    const CuttingInstance& instance = model.instance();
    EXPECT_EQ(TestHalfFacetFold(1, instance), 0);
    EXPECT_EQ(TestHalfFacetFold(2, instance), 0);
    EXPECT_EQ(TestHalfFacetFold(3, instance), 0);
    slot(kPavFrontFacetH1) = 0.25;
    EXPECT_EQ(TestHalfFacetFold(1, instance), 1);
    slot(kPavFlankFacetH1) = 0.25;
    EXPECT_EQ(TestHalfFacetFold(2, instance), 1);
}

// The depth and the facet heights are multiplied by the factor: 0.47 * 1.1 = 0.517. The main
// angles scale by their tangent, atan(1.1 * tan(0.907571)) = 0.953218. The corner angle follows
// another rule: it stays put at 1.1, and at 0.9 it ends slightly below the main angles.
TEST_F(Cushion01, PavilionHeightsScale)
{
    const struct {
        double factor, depth, h0, h1, ht, mainAngle, cornerAngle;
    } cases[] = {
        {1.1, 0.517, 0.22, 0.187, 0.11, 0.953217821, 0.90757121103688},
        {0.9, 0.423, 0.18, 0.153, 0.09, 0.855890452, 0.855202587},
        {1.0, 0.47, 0.2, 0.17, 0.1, 0.90757121103688, 0.90757121103688},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(ScalePavilionHeights(c.factor, model.instance()), 1);
        EXPECT_NEAR(slot(kPavilionDepth), c.depth, 1e-12);
        for (int s : {kPavFrontFacetH0, kPavCornFacetH0, kPavFlankFacetH0}) {
            EXPECT_NEAR(slot(s), c.h0, 1e-12);
        }
        EXPECT_NEAR(slot(kPavFrontFacetH1), c.h1, 1e-12);
        EXPECT_NEAR(slot(kPavFlankFacetH1), c.h1, 1e-12);
        EXPECT_NEAR(slot(kPavCornFacetHt), c.ht, 1e-12);
        EXPECT_NEAR(slot(kPavFrontAngle), c.mainAngle, 1e-9);
        EXPECT_NEAR(slot(kPavFlankAngle), c.mainAngle, 1e-9);
        EXPECT_NEAR(slot(kPavCornerAngle), c.cornerAngle, 1e-9);
    }
}

TEST_F(Cushion01, Writes)
{
    // One slot to inspect after a write. A tolerance of 0 demands the exact value.
    struct Expected {
        int slot;
        double value, tolerance;
    };
    // What a write holds fixed differs by id. Writing 43 keeps the crown height and moves the
    // table to 1 - 2 * 0.14004 / tan(0.65) = 0.63157. Writing 4148 keeps the absolute height, so
    // the diameter becomes 4.08025 / 0.72 = 5.66701. Writing 19 scales girdle, pavilion and crown
    // together by 0.72 / 0.68004 = 1.05876. Writing 48 passes 0.517 / 0.47 = 1.1 on to the
    // pavilion heights.
    const struct {
        int32_t id;
        double value;
        std::vector<Expected> slots;
        int32_t readId;  // read back afterwards (0: none)
        double read, readTolerance;
    } cases[] = {
        {43, 0.65, {{kTableDiameter, 0.631568805, 1e-9}}, 38, 0.14004150764190756, 1e-14},
        {38, 0.16, {{kTableDiameter, 0.542992638, 1e-9}}, 38, 0.16, 1e-14},
        {4138, 4.5, {{kDiameter, 6.61724314, 1e-8}, {kPavilionDepth, 0.47, 0}}, 4137, 4.5, 1e-12},
        {4148, 0.72, {{kDiameter, 5.66701256, 1e-8}}, 4137, 4.0802490458514455, 1e-12},
        {19,
         0.72,
         {{kGirdleThicknessBezel, 0.0741131231, 1e-10}, {kPavilionDepth, 0.497616684, 1e-9},
          {kCrownAngle, 0.637942707, 1e-9}},
         19,
         0.72,
         1e-12},
        {4137, 4.32, {{kPavilionDepth, 0.497616684, 1e-9}}, 19, 0.72, 1e-12},
        {4146, 0.55, {{kSquareTable, 0.0869727446, 1e-9}}, 4146, 0.55, 1e-5},
        {4112, 0.25, {{kPavFrontFacetH0, 0.25, 1e-15}, {kPavFrontFacetH1, 0.22, 1e-15}}, 0, 0, 0},
        {48, 0.517, {{kPavilionDepth, 0.517, 1e-15}, {kPavFrontFacetH0, 0.22, 1e-12}}, 0, 0, 0},
        {4, std::atan(2 * 0.517), {{kPavilionDepth, 0.517, 1e-12}}, 0, 0, 0},
        {4136, 7.2, {{kGirdleRatio, 1.2, 1e-15}}, 4136, 7.2, 1e-14},
        {4109, 0.2, {{kCornerRoundness, 0.2, 0}}, 4109, 0.2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(model.set(c.id, c.value), 1);
        for (const Expected& e : c.slots) {
            EXPECT_NEAR(slot(e.slot), e.value, e.tolerance) << e.slot;
        }
        if (c.readId) {
            EXPECT_NEAR(model.get(c.readId), c.read, c.readTolerance);
        }
    }
    // A table the formulas cannot take is refused; the table stays.
    ASSERT_EQ(model.initDiamond(), 1);
    EXPECT_EQ(model.set(7, 1.0), 0);
    EXPECT_EQ(slot(kTableDiameter), 0.6);
}

// An answer of 1 does not mean the requested height was stored. The step is 0.15 - 0.2 = -0.05,
// and with the fold only h1 takes it, from 0.25 to 0.2, while h0 stays at 0.2. The writes build on
// each other, so there is no reset between them.
TEST_F(Cushion01, FoldedHalfFacetKeepsItsHeightOnTheWayDown)
{
    slot(kPavFrontFacetH1) = 0.25;  // fold answer 1
    ASSERT_EQ(model.set(4112, 0.15), 1);
    EXPECT_EQ(slot(kPavFrontFacetH0), 0.2);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.2, 1e-15);
    ASSERT_EQ(model.set(4112, 0.3), 1);  // d > 0 with the fold: H1 stays
    EXPECT_EQ(slot(kPavFrontFacetH0), 0.3);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.2, 1e-15);
    ASSERT_EQ(model.set(4113, 0.1), 1);  // flank, no fold: both move
    EXPECT_EQ(slot(kPavFlankFacetH0), 0.1);
    EXPECT_NEAR(slot(kPavFlankFacetH1), 0.07, 1e-15);
}

TEST_F(Cushion01, WritesThatWouldStoreNonFiniteValuesAreRefusedAndChangeNothing)
{
    // The zeroed slots are divisors, for example the old depth that 48 needs for its scale factor.
    // The other rows pass a value that is itself zero, NaN or infinite.
    const struct {
        int zeroSlot;  // a divisor set to zero first (-1: none)
        int32_t id;
        double value;
    } cases[] = {
        {kPavilionDepth, 48, 0.5}, {kPavilionDepth, 4, 0.8}, {kDiameter, 4136, 6},
        {kDiameter, 4137, 4},      {-1, 4148, 0},            {-1, 10, NAN},
        {-1, 4146, NAN},           {-1, 19, INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(model.initDiamond(), 1);
        if (c.zeroSlot >= 0) {
            slot(c.zeroSlot) = 0;
        }
        const std::vector<double> before(model.slots(), model.slots() + 23);
        EXPECT_EQ(model.set(c.id, c.value), 0);
        // Compares all 184 bytes, so a change in any of the 23 slots is noticed, down to the last
        // bit.
        EXPECT_EQ(std::memcmp(before.data(), model.slots(), 184), 0);
    }
    // Zero total height: 19 and 4138 divide by it.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavilionDepth) = 0;
    slot(kGirdleThicknessBezel) = 0;
    // A table of 1 makes the crown height (1 - 1) / 2 * tan(angle) = 0. With girdle and pavilion
    // also zero, the total height is 0.
    slot(kTableDiameter) = 1;
    const std::vector<double> before(model.slots(), model.slots() + 23);
    EXPECT_EQ(model.set(19, 0.7), 0);
    EXPECT_EQ(model.set(4138, 4), 0);
    EXPECT_EQ(std::memcmp(before.data(), model.slots(), 184), 0);
}

}  // namespace

}  // namespace cushion01
