// The user diamond model: defaults, parameters, validity, commands,
// clones and the generation of a fixed stone.

#include "UserDiamondTestSupport.h"

#include "GeometryModels/BrilliantCut.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace user_diamond_model_test {

using namespace udtest;

namespace {

constexpr double kPi = std::numbers::pi;

double Get(USERDIAMOND& m, int id)
{
    double v = -12345;
    EXPECT_EQ(m.getValue(id, &v), 1) << "id " << id;
    return v;
}

int Set(USERDIAMOND& m, int id, double value)
{
    return m.setValue(id, &value);
}

}  // namespace

TEST(UserDiamondModel, NewModelDefaults)
{
    USERDIAMOND m;
    ASSERT_NE(m.cuttingName(), nullptr);
    EXPECT_STREQ(m.cuttingName(), "_User_Diamond_");
    const GUID expected = {0x5700E079, 0x2E26, 0x4C10, {0xA2, 0xD1, 0x9E, 0xF4, 0x0B, 0x0B, 0x55, 0x5C}};
    EXPECT_TRUE(*m.originalCuttingGuid() == expected);
    EXPECT_TRUE(*m.cuttingGuid() == expected);
    EXPECT_TRUE(*USERDIAMOND::cuttingGuidOfClass() == expected);
    EXPECT_EQ(m.cutKind(), 0);
    EXPECT_EQ(m.size(), 1.0);
    EXPECT_EQ(m.isCorrect(), 1);

    const double transformation[USER_TRANSFORMATION_COUNT] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        EXPECT_EQ(m.transformation()[i], transformation[i]) << i;
    }
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        EXPECT_EQ(m.measured()[i], 0.0);
        EXPECT_EQ(m.target()[i], 0.0);
    }
    const STORED_STONE& s = m.stone();
    EXPECT_TRUE(s.adjustable);
    EXPECT_EQ(s.referenceDiameter, 1.0);
    EXPECT_EQ(s.diameterRatio, 1.0);
    EXPECT_EQ(s.tableScale, 1.0);
    EXPECT_EQ(s.tableFlags, 0u);
    EXPECT_TRUE(s.vertices.empty() && s.loops.empty() && s.recipes.empty());
    EXPECT_EQ(s.design.version(), 5.0);
    EXPECT_EQ(s.design.gear(), 360);
    EXPECT_FALSE(s.design.reverse());
    EXPECT_EQ(s.design.indexOffset(), 0.0);
    EXPECT_EQ(s.design.symmetry(), 1);
    EXPECT_FALSE(s.design.mirror());
    EXPECT_EQ(s.design.refractiveIndex(), 2.418);
    EXPECT_FALSE(m.hasOverrides());
    EXPECT_EQ(m.selectedSide(), -1);
    EXPECT_EQ(m.epsilon(), 1e-10);
    EXPECT_EQ(m.girdleTolerance(), 10.0);
    EXPECT_EQ(m.tableTolerance(), 5.0);
    EXPECT_EQ(m.workCubeHalfSize(), 1000.0);
    ASSERT_NE(m.sourcePolyhedron(), nullptr);
    EXPECT_EQ(m.sourcePolyhedron()->vertexCount, 0);
    EXPECT_EQ(m.placement().scale, 1.0);
    EXPECT_EQ(m.placement().flags, 0);
}

TEST(UserDiamondModel, SetCuttingNameKeepsTheCuttingId)
{
    USERDIAMOND m;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    m.setCutting(other, "first");
    m.setCuttingName("Heart 5");
    EXPECT_STREQ(m.cuttingName(), "Heart 5");
    EXPECT_TRUE(*m.cuttingGuid() == other);
    EXPECT_TRUE(*m.originalCuttingGuid() == *USERDIAMOND::cuttingGuidOfClass());
}

// ---------------------------------------------------------------------------
// Parameters.

TEST(UserDiamondModel, SetValueByIdOnAdjustableAndFixedStones)
{
    struct Case {
        int id;
        double value;
        bool adjustable;
        int answer;
        std::function<double(USERDIAMOND&)> field;  // what the call sets
        double expected;
    };
    auto target = [](int i) { return [i](USERDIAMOND& m) { return m.target()[i]; }; };
    auto trans = [](int i) { return [i](USERDIAMOND& m) { return m.transformation()[i]; }; };
    const Case cases[] = {
        {38, 0.2, false, 0, target(0), 0.0},
        {38, 0.2, true, 1, target(0), 0.2},
        {38, 1e-12, true, 1, target(0), 1e-10},
        {38, -1e-12, true, 1, target(0), 1e-10},
        {5, 0.15, true, 1, target(1), 0.15},
        {39, 0.43, true, 1, target(2), 0.43},
        {48, 0.44, true, 1, target(2), 0.44},
        {6, 0.41, true, 1, target(3), 0.41},
        {37, 0.03, true, 1, target(4), 0.03},
        {2, 0.02, true, 1, target(5), 0.02},
        {2, 0.02, false, 0, target(5), 0.0},
        {56, 0.0, true, 1, trans(3), 1e-10},
        {56, 0.0, false, 1, trans(3), 0.0},
        {56, 0.05, false, 1, trans(3), 0.05},
        {57, -0.04, true, 1, trans(4), -0.04},
        {77, 0.01, true, 1, trans(5), 0.01},
        {78, 0.02, false, 1, trans(6), 0.02},
        {174, 1.1, true, 1, trans(7), 1.1},
        {175, 1.2, false, 1, trans(8), 1.2},
        {176, 0.9, true, 1, trans(9), 0.9},
        {10, 1.5, true, 1, trans(7), 1.25},  // diameter ratio 1.2
        {179, 0.6, false, 1, [](USERDIAMOND& m) { return m.stone().originalTable; }, 0.6},
        {180, 0.01, false, 1, [](USERDIAMOND& m) { return m.stone().originalTableOffsetX; }, 0.01},
        {181, -0.02, true, 1, [](USERDIAMOND& m) { return m.stone().originalTableOffsetY; }, -0.02},
        {1, 3.5, false, 1, [](USERDIAMOND& m) { return m.size(); }, 3.5},
        {1, 0.0, true, 1, [](USERDIAMOND& m) { return m.size(); }, 1e-10},
        {9999, 1.0, true, 0, target(0), 0.0},
    };
    for (const Case& c : cases) {
        USERDIAMOND m;
        m.stone().adjustable = c.adjustable;
        m.stone().diameterRatio = 1.2;
        const double value = c.value;
        EXPECT_EQ(m.setValue(c.id, &value), c.answer) << "id " << c.id << " adjustable " << c.adjustable;
        EXPECT_DOUBLE_EQ(c.field(m), c.expected) << "id " << c.id << " adjustable " << c.adjustable;
        // The caller's value is never raised in place.
        EXPECT_EQ(value, c.value);
    }
}

TEST(UserDiamondModel, GetValueByIdReadsItsFields)
{
    USERDIAMOND m;
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        m.measured()[i] = 0.1 * (i + 1);
    }
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        m.transformation()[i] = 1.0 + 0.5 * i;
    }
    STORED_STONE& s = m.stone();
    s.diameterRatio = 1.2;
    s.originalTable = 0.55;
    s.originalTableOffsetX = 0.01;
    s.originalTableOffsetY = -0.02;
    const struct {
        int id;
        double expected;
    } cases[] = {
        {2, 0.6},     {5, 0.2},    {6, 0.4},    {19, 0.7},   {37, 0.5},    {38, 0.1},   {39, 0.3},
        {56, 2.5},    {57, 3.0},   {77, 3.5},   {78, 4.0},   {174, 4.5},   {175, 5.0},  {176, 5.5},
        {10, 1.2 * 4.5}, {79, std::hypot(2.5, 3.0)}, {80, std::atan2(3.0, 2.5)}, {179, 0.55}, {180, 0.01},
        {181, -0.02}, {1, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Get(m, c.id), c.expected) << "id " << c.id;
    }
    // Not answered: the output stays as it was.
    for (int id : {7, 147, 83, 86, 148, 155, 163, 166, 52, 4095}) {
        double v = -7;
        EXPECT_EQ(m.getValue(id, &v), 0) << "id " << id;
        EXPECT_EQ(v, -7) << "id " << id;
    }
    s.hasCuttingType = true;
    s.cuttingType = 4;
    EXPECT_EQ(Get(m, 147), 4.0);
}

TEST(UserDiamondModel, TableParameterNeedsTheTableModel)
{
    USERDIAMOND m;
    STORED_STONE& s = m.stone();
    s.originalTable = 0.5;
    double v = -1;
    EXPECT_EQ(m.getValue(7, &v), 0);
    EXPECT_EQ(Set(m, 7, 0.6), 0);
    EXPECT_EQ(s.tableScale, 1.0);

    s.tableFlags = 1;
    EXPECT_DOUBLE_EQ(Get(m, 7), 0.5);
    EXPECT_EQ(Set(m, 7, 0.6), 1);
    EXPECT_DOUBLE_EQ(s.tableScale, 1.2);
    EXPECT_DOUBLE_EQ(Get(m, 7), 0.6);
    EXPECT_EQ(Set(m, 7, 0.0), 1);
    EXPECT_EQ(s.tableScale, 1e-6 / 0.5);
    // Without a measured table the scale stays.
    s.originalTable = 1e-7;
    EXPECT_EQ(Set(m, 7, 0.4), 1);
    EXPECT_EQ(s.tableScale, 1e-6 / 0.5);
}

TEST(UserDiamondModel, CuletOffsetLengthAndDirection)
{
    for (bool adjustable : {false, true}) {
        USERDIAMOND m;
        m.stone().adjustable = adjustable;
        EXPECT_EQ(Set(m, 79, 2.0), 1);
        EXPECT_EQ(m.transformation()[USER_CULET_OFFSET_X], 2.0);
        EXPECT_EQ(m.transformation()[USER_CULET_OFFSET_Y], 0.0);
        EXPECT_EQ(Set(m, 80, kPi / 2), 1);
        EXPECT_NEAR(m.transformation()[USER_CULET_OFFSET_X], 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(m.transformation()[USER_CULET_OFFSET_Y], 2.0);
        EXPECT_DOUBLE_EQ(Get(m, 79), 2.0);
        EXPECT_DOUBLE_EQ(Get(m, 80), kPi / 2);
        // A new length keeps the direction.
        EXPECT_EQ(Set(m, 79, 0.5), 1);
        EXPECT_NEAR(m.transformation()[USER_CULET_OFFSET_X], 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(m.transformation()[USER_CULET_OFFSET_Y], 0.5);
    }
}

TEST(UserDiamondModel, IsCorrectChecksSizeHeightsAndTable)
{
    struct Case {
        const char* what;
        std::function<void(USERDIAMOND&)> change;
        int expected;
    };
    const Case cases[] = {
        {"new model", [](USERDIAMOND&) {}, 1},
        {"size below epsilon", [](USERDIAMOND& m) { m.setSizeSingle(1e-11f); }, 0},
        {"size at epsilon", [](USERDIAMOND& m) { m.setSizeSingle(1e-10f); }, 1},
        {"no crown", [](USERDIAMOND& m) { m.transformation()[0] = 0; }, 0},
        {"no crown, valley request", [](USERDIAMOND& m) {
             m.transformation()[0] = 0;
             m.target()[1] = 0.3;
         }, 1},
        {"crown request cancels the crown", [](USERDIAMOND& m) {
             m.transformation()[0] = 0.3;
             m.target()[0] = -0.5;
             m.target()[1] = 0.5;  // as large: the first one counts
         }, 0},
        {"negative pavilion", [](USERDIAMOND& m) { m.transformation()[1] = -1; }, 0},
        {"pavilion request", [](USERDIAMOND& m) {
             m.transformation()[1] = 0;
             m.target()[3] = 0.2;
         }, 1},
        {"no girdle", [](USERDIAMOND& m) { m.transformation()[2] = 0; }, 0},
        {"negative girdle", [](USERDIAMOND& m) { m.transformation()[2] = -0.5; }, 1},
        {"girdle request to nothing", [](USERDIAMOND& m) {
             m.transformation()[2] = 0.02;
             m.target()[4] = -0.02;
         }, 0},
        {"small table", [](USERDIAMOND& m) {
             m.stone().tableFlags = 1;
             m.stone().originalTable = 0.5;
             m.stone().tableScale = 0.001;
         }, 0},
        {"table", [](USERDIAMOND& m) {
             m.stone().tableFlags = 1;
             m.stone().originalTable = 0.5;
         }, 1},
        {"small table without the model", [](USERDIAMOND& m) { m.stone().tableScale = 0.001; }, 1},
    };
    for (const Case& c : cases) {
        USERDIAMOND m;
        c.change(m);
        EXPECT_EQ(m.isCorrect(), c.expected) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Overrides and commands.

TEST(UserDiamondModel, ParameterOverridesKeepSixParameters)
{
    PARAMETER_OVERRIDES o;
    const int ids[] = {7, 43, 4, 50, 178, 37};
    for (int bit = 0; bit < 6; ++bit) {
        EXPECT_FALSE(o.get(nullptr, ids[bit]));
        EXPECT_TRUE(o.set(0.5 + bit, ids[bit]));
        EXPECT_EQ(o.mask, (2u << bit) - 1);
    }
    for (int bit = 0; bit < 6; ++bit) {
        double v = 0;
        EXPECT_TRUE(o.get(&v, ids[bit]));
        EXPECT_EQ(v, 0.5 + bit);
        EXPECT_TRUE(o.get(nullptr, ids[bit]));
    }
    double v = -1;
    EXPECT_FALSE(o.set(1.0, 5));
    EXPECT_FALSE(o.get(&v, 5));
    EXPECT_EQ(v, -1);
    o.clear(43);
    EXPECT_FALSE(o.get(&v, 43));
    EXPECT_EQ(o.mask, 0x3Du);
    o.clear(5);
    EXPECT_EQ(o.mask, 0x3Du);
    o.clearAll();
    EXPECT_EQ(o.mask, 0u);
}

TEST(UserDiamondModel, OverrideCommands)
{
    USERDIAMOND m;
    EXPECT_EQ(m.command(10, nullptr, 0), nullptr);
    EXPECT_EQ(m.command(8, nullptr, 0), nullptr);

    DIAMOND_PRICE* started = m.command(9, nullptr, 0);
    PARAMETER_OVERRIDES* record = OverridesOfCommand(started);
    ASSERT_EQ(record, &m.overrides());
    EXPECT_TRUE(m.hasOverrides());
    record->set(0.57, 7);
    EXPECT_EQ(m.command(10, nullptr, 0), started);
    // Starting again clears the record.
    EXPECT_EQ(m.command(9, nullptr, 0), started);
    EXPECT_EQ(m.overrides().mask, 0u);
    record->set(0.57, 7);

    EXPECT_EQ(m.command(8, nullptr, 0), &m);
    EXPECT_FALSE(m.hasOverrides());
    EXPECT_EQ(m.overrides().mask, 0u);
    EXPECT_EQ(m.command(10, nullptr, 0), nullptr);
    EXPECT_EQ(m.command(8, nullptr, 0), nullptr);
    // Other kinds are the base's.
    EXPECT_EQ(m.command(3, nullptr, 0), &m);
}

TEST(UserDiamondModel, SymmetryQueryAnswersTheDesignsSymmetry)
{
    USERDIAMOND m;
    m.stone().design.setSymmetry(8);
    CUT_INFO_RECORD record{{7, 7, 7, 7}};
    EXPECT_EQ(m.query(&record, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(record.words[0], 0);
    EXPECT_EQ(record.words[1], 0);
    EXPECT_EQ(record.words[2], 8);
    EXPECT_EQ(record.words[3], 0);
    int symmetry = 0;
    EXPECT_EQ(m.query(&symmetry, DIAMOND_QUERY_SYMMETRY), 0);
    EXPECT_EQ(symmetry, 8);
    EXPECT_NE(m.query(&record, 3), 0);
}

// ---------------------------------------------------------------------------
// Copies.

namespace {

// A user diamond with something in every part that copyUserData copies.
void FillUserData(USERDIAMOND& m)
{
    SetBoxStone(m);
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        m.transformation()[i] = 0.1 + i;
    }
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        m.measured()[i] = 0.2 + i;
        m.target()[i] = 0.3 + i;
    }
    m.offsetCorrections()[1] = 0.01;
    m.inclinationCorrections()[2] = 0.02;
    m.azimuthCorrections()[3] = 0.03;
    m.stone().recipes = {{4, {{RECIPE_GLOBAL_MIN, 0, 0}}}};
    m.stone().design.setGear(96);
    m.command(9, nullptr, 0);
    m.overrides().set(0.6, 7);
    m.setSizeSingle(4.0f);
    m.setCuttingName("filled");
    m.setSelectedSide(3);
}

void ExpectSameUserData(USERDIAMOND& a, USERDIAMOND& b)
{
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        EXPECT_EQ(a.transformation()[i], b.transformation()[i]) << i;
    }
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        EXPECT_EQ(a.measured()[i], b.measured()[i]) << i;
        EXPECT_EQ(a.target()[i], b.target()[i]) << i;
    }
    EXPECT_EQ(a.offsetCorrections(), b.offsetCorrections());
    EXPECT_EQ(a.inclinationCorrections(), b.inclinationCorrections());
    EXPECT_EQ(a.azimuthCorrections(), b.azimuthCorrections());
    EXPECT_EQ(a.stone().loops, b.stone().loops);
    EXPECT_EQ(a.stone().sideNames, b.stone().sideNames);
    EXPECT_EQ(a.stone().recipes.size(), b.stone().recipes.size());
    EXPECT_EQ(a.stone().design.gear(), b.stone().design.gear());
    EXPECT_EQ(a.hasOverrides(), b.hasOverrides());
    EXPECT_EQ(a.overrides().mask, b.overrides().mask);
    EXPECT_EQ(a.overrides().values[0], b.overrides().values[0]);
}

}  // namespace

TEST(UserDiamondModel, CopyUserDataIsDeepAndLeavesTheRest)
{
    USERDIAMOND source;
    FillUserData(source);
    USERDIAMOND target;
    source.copyUserData(&target);
    ExpectSameUserData(source, target);
    // Not copied: size, cutting, selected side.
    EXPECT_EQ(target.size(), 1.0);
    EXPECT_STREQ(target.cuttingName(), "_User_Diamond_");
    EXPECT_EQ(target.selectedSide(), -1);
    // Deep: changing the copy leaves the source.
    target.stone().loops[0][1] = 6;
    target.stone().sideNames[0] = "changed";
    target.offsetCorrections()[1] = 9;
    EXPECT_EQ(source.stone().loops[0][1], 5);
    EXPECT_EQ(source.stone().sideNames[0], "P");
    EXPECT_EQ(source.offsetCorrections()[1], 0.01);
    source.copyUserData(nullptr);
    source.copyUserData(&source);
    EXPECT_EQ(source.stone().loops[0][1], 5);
}

TEST(UserDiamondModel, ClonesCarryUserDataAndValues)
{
    USERDIAMOND source;
    FillUserData(source);
    std::unique_ptr<DIAMOND_PRICE> cutting(source.cloneCutting());
    auto* copy = dynamic_cast<USERDIAMOND*>(cutting.get());
    ASSERT_NE(copy, nullptr);
    ExpectSameUserData(source, *copy);
    EXPECT_EQ(copy->size(), 4.0);
    EXPECT_STREQ(copy->cuttingName(), "filled");
    EXPECT_EQ(copy->vertexCount, 0);  // not generated

    std::unique_ptr<DIAMOND_PRICE> self(source.cloneSelf());
    auto* generated = dynamic_cast<USERDIAMOND*>(self.get());
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->vertexCount, 8);
    EXPECT_EQ(generated->sideCount, 6);
    EXPECT_GT(generated->mass(), 0);
}

TEST(UserDiamondModel, CopyCuttingTakesOnlyUserDiamonds)
{
    USERDIAMOND source;
    FillUserData(source);

    BRILLIANT_CUT brilliant;
    const std::vector<double> block(brilliant.parameterBlock(), brilliant.parameterBlock() + BRILLIANT_BLOCK_COUNT);
    EXPECT_EQ(source.copyCutting(&brilliant), 0);
    EXPECT_EQ(std::vector<double>(brilliant.parameterBlock(), brilliant.parameterBlock() + BRILLIANT_BLOCK_COUNT),
              block);
    EXPECT_EQ(brilliant.size(), 6.0);
    EXPECT_STREQ(brilliant.cuttingName(), "Brilliant");

    // A frozen copy shares cut family 0 but is no user diamond.
    DIAMOND_COPY frozen(brilliant);
    EXPECT_EQ(source.copyCutting(&frozen), 0);
    EXPECT_EQ(frozen.size(), 6.0);
    EXPECT_EQ(source.copyCutting(nullptr), 0);

    USERDIAMOND target;
    EXPECT_EQ(source.copyCutting(&target), 1);
    ExpectSameUserData(source, target);
    EXPECT_EQ(target.size(), 4.0);
    EXPECT_STREQ(target.cuttingName(), "filled");
    EXPECT_EQ(source.copyCutting(&source), 1);
}

TEST(UserDiamondModel, SourcePolyhedronIsOwned)
{
    USERDIAMOND m;
    EXPECT_EQ(m.setSourcePolyhedron(nullptr, true), 0);
    m.transformation()[0] = 0.4;
    auto* first = new POLYHEDRON(4, 6, 4);
    EXPECT_EQ(m.setSourcePolyhedron(first, false), 1);
    EXPECT_EQ(m.sourcePolyhedron(), first);
    EXPECT_EQ(m.transformation()[0], 0.4);
    EXPECT_FALSE(m.sourceChanged());
    // The same polyhedron again stays alive.
    EXPECT_EQ(m.setSourcePolyhedron(first, false), 1);
    EXPECT_EQ(m.sourcePolyhedron()->vertexCount, 4);
    EXPECT_EQ(m.setSourcePolyhedron(new POLYHEDRON(8, 12, 6), true), 1);
    EXPECT_EQ(m.sourcePolyhedron()->vertexCount, 8);
    EXPECT_EQ(m.transformation()[0], 1.0);
}

TEST(UserDiamondModel, EditedPlanesAndCorrections)
{
    USERDIAMOND m;
    int count = -1;
    const PLANE* first = reinterpret_cast<const PLANE*>(&m);
    m.editedPlanes(&count, &first);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(first, nullptr);

    SetBoxStone(m);
    m.offsetCorrections() = {1, 2, 3, 4, 5, 6};
    m.inclinationCorrections() = {0.1, 0.2};
    m.azimuthCorrections() = {-1, -2, -3};
    m.clearCorrections();
    EXPECT_EQ(m.offsetCorrections(), std::vector<double>(6, 0.0));
    EXPECT_EQ(m.inclinationCorrections(), std::vector<double>(2, 0.0));
    EXPECT_EQ(m.azimuthCorrections(), std::vector<double>(3, 0.0));
}

// ---------------------------------------------------------------------------
// Generation.

TEST(UserDiamondGeneration, FixedStoneScalesWithTheSize)
{
    USERDIAMOND m;
    SetBoxStone(m);
    m.setSizeSingle(2.0f);  // D = 1
    m.recalculate();
    ASSERT_EQ(m.vertexCount, 8);
    ASSERT_EQ(m.sideCount, 6);
    EXPECT_EQ(m.boneCount, 12);
    std::vector<DEVORU> first(m.vertices, m.vertices + m.vertexCount);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(first[i].x, BoxVertices()[i].x);
        EXPECT_EQ(first[i].y, BoxVertices()[i].y);
        EXPECT_EQ(first[i].z, BoxVertices()[i].z);
    }
    EXPECT_NEAR(m.volume(), 8.0, 1e-12);

    m.setSizeSingle(4.0f);
    m.recalculate();
    ASSERT_EQ(m.vertexCount, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.vertices[i].x, 2 * first[i].x);
        EXPECT_EQ(m.vertices[i].y, 2 * first[i].y);
        EXPECT_EQ(m.vertices[i].z, 2 * first[i].z);
    }
    EXPECT_NEAR(m.volume(), 64.0, 1e-12);
    // The stored stone is not touched.
    EXPECT_EQ(m.stone().vertices[6].x, 1.0);
}

TEST(UserDiamondGeneration, SideFacingDownComesFirstWithItsData)
{
    USERDIAMOND m;
    SetBoxStone(m);
    m.setSizeSingle(2.0f);
    // Twice: the second generation reuses the polyhedron.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(m.initVertex(), 1);
        m.recalculate();
        ASSERT_EQ(m.sideCount, 6) << run;
        EXPECT_EQ(m.sides[0].plane.normal.z, -1.0) << run;
        EXPECT_EQ(m.sideSources(), (std::vector<int>{5, 1, 2, 3, 4, 0})) << run;
        EXPECT_EQ(m.sideNames(), (std::vector<std::string>{"T", "G1", "G2", "G3", "G4", "P"})) << run;
        EXPECT_EQ(m.sideClasses(), (std::vector<int>{2, 1, 1, 1, 1, 3})) << run;
        for (int j = 0; j < 6; ++j) {
            const std::vector<int>& loop = BoxLoops()[static_cast<size_t>(m.sideSources()[j])];
            EXPECT_TRUE(std::equal(loop.begin(), loop.end(), m.sides[j].loop)) << run << " side " << j;
        }
    }
    // Planes of the stored sides, in stored order, by Newell's method.
    ASSERT_EQ(m.storedSidePlanes().size(), 6u);
    const PLANE& top = m.storedSidePlanes()[0];
    const PLANE& table = m.storedSidePlanes()[5];
    EXPECT_EQ(top.normal.z, 1.0);
    EXPECT_EQ(top.d, -1.0);
    EXPECT_EQ(table.normal.z, -1.0);
    EXPECT_EQ(table.d, -1.0);
    EXPECT_EQ(m.storedSidePlanes()[4].normal.x, 1.0);
}

TEST(UserDiamondGeneration, NewLoopsWithTheSameCountsAreTakenIn)
{
    USERDIAMOND m;
    SetBoxStone(m);
    m.setSizeSingle(2.0f);
    m.recalculate();
    // The same stone with its sides listed in another order.
    std::vector<std::vector<int>> loops = BoxLoops();
    std::rotate(loops.begin(), loops.begin() + 2, loops.end());
    m.stone().loops = loops;
    m.stone().sideNames = {"G2", "G3", "G4", "T", "P", "G1"};
    m.recalculate();
    ASSERT_EQ(m.sideCount, 6);
    for (int j = 0; j < 6; ++j) {
        const std::vector<int>& loop = loops[static_cast<size_t>(m.sideSources()[j])];
        EXPECT_TRUE(std::equal(loop.begin(), loop.end(), m.sides[j].loop)) << "side " << j;
    }
    EXPECT_EQ(m.sideSources()[0], 3);
    EXPECT_EQ(m.sideNames()[0], "T");
}

TEST(UserDiamondGeneration, ShortClassAndNameListsGiveNone)
{
    USERDIAMOND m;
    SetBoxStone(m);
    m.stone().sideClasses.resize(2);
    m.stone().sideNames.resize(3);
    m.setSizeSingle(2.0f);
    m.recalculate();
    ASSERT_EQ(m.sideCount, 6);
    EXPECT_EQ(m.sideClasses(), (std::vector<int>{0, 1, 0, 0, 0, 3}));
    EXPECT_EQ(m.sideNames(), (std::vector<std::string>{"", "G1", "G2", "", "", "P"}));
}

TEST(UserDiamondGeneration, StoneWithoutGeometryGeneratesNothing)
{
    AssertCounter asserts;
    USERDIAMOND fixed;
    fixed.stone().adjustable = false;
    EXPECT_EQ(fixed.initVertex(), 0);
    fixed.recalculate();
    EXPECT_EQ(fixed.vertexCount, 0);
    EXPECT_EQ(fixed.sideCount, 0);
    EXPECT_EQ(fixed.mass(), 0.0);
    EXPECT_EQ(asserts.count, 0);

    // A loop the polyhedron cannot hold empties it, with an assertion.
    USERDIAMOND broken;
    SetBoxStone(broken);
    broken.recalculate();
    ASSERT_EQ(broken.sideCount, 6);
    broken.stone().loops[2] = {2, 3, 9, 2};
    broken.recalculate();
    EXPECT_EQ(broken.sideCount, 0);
    EXPECT_EQ(asserts.count, 1);
}

TEST(UserDiamondGeneration, AdjustableStoneIsRecutFromItsPlanes)
{
    USERDIAMOND m;
    SetBoxStone(m, true);
    m.stone().relativeGirdle = 1.0;  // the girdle as the transformation has it
    EXPECT_EQ(m.initVertex(), 1);
    EXPECT_EQ(m.vertexCount, 8);
    EXPECT_EQ(m.boneCount, 12);
    ASSERT_EQ(m.sideCount, 6);
    EXPECT_EQ(m.storedSidePlanes().size(), 6u);
    // Every generated side comes from a stored side and carries its data;
    // the side facing -z (the stored table) is first.
    EXPECT_EQ(m.sideSources()[0], 5);
    EXPECT_EQ(m.sideNames()[0], "T");
    for (int j = 0; j < 6; ++j) {
        const int source = m.sideSources()[static_cast<size_t>(j)];
        ASSERT_GE(source, 0);
        EXPECT_EQ(m.sideClasses()[static_cast<size_t>(j)], m.stone().sideClasses[static_cast<size_t>(source)]);
        EXPECT_NEAR(m.sides[j].plane.normal.z, m.storedSidePlanes()[static_cast<size_t>(source)].normal.z, 1e-12);
    }
}

TEST(UserDiamondGeneration, HeightRequestsApplyOnce)
{
    USERDIAMOND m;
    SetBoxStone(m, true);
    m.transformation()[USER_CROWN_HEIGHT] = 0.15;
    m.transformation()[USER_PAVILION_DEPTH] = 0.43;
    m.transformation()[USER_GIRDLE] = 0.03;
    m.recalculate();
    // The measured proportions follow the heights.
    const double measured[USER_PROPORTION_COUNT] = {0.15, 0.15, 0.43, 0.43, 0.03, 0.03, 0.15 + 0.43 + 0.03};
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        EXPECT_DOUBLE_EQ(m.measured()[i], measured[i]) << i;
        EXPECT_EQ(m.target()[i], m.measured()[i]) << i;
    }
    EXPECT_EQ(Set(m, 38, 0.17), 1);   // crown +0.02
    EXPECT_EQ(Set(m, 6, 0.40), 1);    // lowers -0.03, larger than the pavilion's 0
    EXPECT_EQ(Set(m, 37, 0.04), 1);   // bezel girdle +0.01
    EXPECT_EQ(Set(m, 2, 0.01), 1);    // valley girdle -0.02: the larger
    m.recalculate();
    EXPECT_DOUBLE_EQ(m.transformation()[USER_CROWN_HEIGHT], 0.17);
    EXPECT_DOUBLE_EQ(m.transformation()[USER_PAVILION_DEPTH], 0.40);
    EXPECT_DOUBLE_EQ(m.transformation()[USER_GIRDLE], 0.01);
    EXPECT_DOUBLE_EQ(Get(m, 19), 0.17 + 0.40 + 0.01);
    m.recalculate();
    EXPECT_DOUBLE_EQ(m.transformation()[USER_CROWN_HEIGHT], 0.17);
    EXPECT_DOUBLE_EQ(m.transformation()[USER_PAVILION_DEPTH], 0.40);
    EXPECT_DOUBLE_EQ(m.transformation()[USER_GIRDLE], 0.01);
}

}  // namespace user_diamond_model_test
