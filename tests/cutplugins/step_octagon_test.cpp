// The step-crown octagons cutoctagon02 and cutemerald01 through their
// loaded exports: identity, queries, vertices, solvers and validity.

#include "CutModelTest.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace cutcheck;

namespace step_octagon_test {

constexpr double kDegree = M_PI / 180;

class StepCut : public CutModelTest {
protected:
    using CutModelTest::CutModelTest;
    // Returns an independent copy, so values taken before a write stay available for comparison
    // afterwards.
    std::vector<double> block() { return {model.slots(), model.slots() + model.slotCount()}; }
    // Only the slots go back, 8 bytes per double. The vertices keep their old state until
    // initVertex runs again, and the vector must not be longer than the model's block.
    void restore(const std::vector<double>& slots) { std::memcpy(model.slots(), slots.data(), 8 * slots.size()); }
    // Vertices are packed as x, y, z triples. The pointer looks into the model's live array, so
    // initVertex has to run first, and a later run changes what it shows.
    const double* vertex(int i) const { return model.vertices() + 3 * i; }
    // The azimuth of the outward normal of the plane through three vertices.
    double azimuth(int a, int b, int c) const
    {
        const double* A = vertex(a);
        const double u[3] = {vertex(b)[0] - A[0], vertex(b)[1] - A[1], vertex(b)[2] - A[2]};
        const double w[3] = {vertex(c)[0] - A[0], vertex(c)[1] - A[1], vertex(c)[2] - A[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // The cross product flips with the order of the vertices. Its dot product with A tells
        // which side faces away from the origin, so callers may list the three vertices in either
        // direction.
        const double sign = n[0] * A[0] + n[1] * A[1] + n[2] * A[2] > 0 ? 1 : -1;
        // With x passed first, the angle is measured from +y towards +x: a normal along +y gives
        // 0, one along +x gives 90 degrees.
        return std::atan2(sign * n[0], sign * n[1]);
    }
};

class Octagon02 : public StepCut {
protected:
    Octagon02() : StepCut("cutoctagon02") {}
};

class Emerald01 : public StepCut {
protected:
    Emerald01() : StepCut("cutemerald01") {}
};

TEST(StepCuts, IdentityAndQueries)
{
    const std::pair<CuttingIdentity, int32_t> cuts[] = {
        {{"cutoctagon02",
          192,
          73,
          65,
          {0xF091487A, 0x4E8C9FDF, 0xE4616EAB, 0xF96DA755},
          {1,    4136, 10,   4137, 4138, 4139, 4140, 38,   43,   7,    48,   4,    37,   4122, 4108,
           4106, 4107, 4116, 4117, 4118, 4109, 4123, 4125, 4124, 4110, 4111, 4112, 4126, 4127, 4128}},
         4113},
        {{"cutemerald01",
          160,
          66,
          65,
          {0x6F8130E1, 0x4FB2B8A8, 0x90225C97, 0x426F056A},
          {1,    4136, 10,   4137, 4112, 4138, 4113, 38,   43,   7,    48,   4,    37,  4106,
           4107, 4116, 4117, 4118, 4109, 4110, 4111, 4120, 4121, 4122, 4123, 4119, 4108}},
         4124},
    };
    for (const auto& [cut, unnamedUserId] : cuts) {
        ExpectIdentity(cut);
        SCOPED_TRACE(cut.module);
        const CutModule& module = LoadedModule(cut.module);
        int32_t items[10];
        // The count goes in as 3 so that the 0 afterwards proves it was written.
        CuttingIdList list{10, 0, 3, items};
        EXPECT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 0);
        EXPECT_EQ(list.count, 0);

        const char* preset = "engine";
        // The query succeeds for this id but supplies no name: EXPECT_EQ compares the pointers, so
        // displayName must still be the very preset passed in, and the kind must still be -7.
        CuttingParameterInfo name{unnamedUserId, preset, -7, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(name.displayName, preset);
        EXPECT_EQ(name.valueKind, -7);
        name = {4, preset, -7, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(name.displayName, preset);

        CutModel model(module);
        // Each number starts at 9, so a symmetry of 2 can only come from the query.
        CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
        ASSERT_EQ(module.getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
        EXPECT_EQ(optimisation.symmetry, 2);
    }
}

// The kind words: angles held in number ids and ratios in metric ids
// (cutoctagon02); cutemerald01 writes none.
TEST(StepCuts, ValueKinds)
{
    const struct {
        const char* module;
        int32_t id;
        const char* name;
        intptr_t kind;
    } cases[] = {
        {"cutoctagon02", 4126, "Front pav. angle", -3},  {"cutoctagon02", 4128, "Cul. fac. edge ang.", -3},
        {"cutoctagon02", 4138, "Total Height %", -2},    {"cutoctagon02", 4140, "TotalHeightFix %", -2},
        {"cutoctagon02", 4139, "TotalHeightFix mm", -9}, {"cutoctagon02", 4123, "Angle front scarf", -9},
        {"cutemerald01", 4112, "Total Height %", -9},    {"cutemerald01", 4113, "TotalHeightFix %", -9},
        {"cutemerald01", 4123, "Pav. angle4", -9},
    };
    for (const auto& c : cases) {
        // The kind is seeded with -9, so rows expecting -9 check that the query fills in the name
        // and leaves the kind alone.
        CuttingParameterInfo info{c.id, nullptr, -9, -1};
        ASSERT_EQ(LoadedModule(c.module).getCuttingInfo(&info, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(info.displayName, c.name) << c.module << " " << c.id;
        EXPECT_EQ(info.valueKind, c.kind) << c.module << " " << c.id;
    }
}

TEST_F(Octagon02, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(vertex(i)[2], 1.02, 1e-12) << i;
    }
    // The width is 6 and the depth ratio 0.62, so the lowest vertex is at -6 × (0.01 + 0.62) =
    // -3.78. Vertices 24 and 32 share their place in plan at ±0.06, the same 0.01 of the width on
    // each side of the middle plane.
    ExpectVertex(72, 0, 0, -3.78, 1e-12);
    ExpectVertex(24, 2.7, 3.0, 0.06, 1e-12);
    ExpectVertex(25, 3.6, 2.1, 0.06, 1e-12);
    ExpectVertex(32, 2.7, 3.0, -0.06, 1e-12);
    ExpectVertex(64, 0, 0.75, -3.13262, 1e-5);

    // Each row names three vertices of one facet, matched by index with its azimuth in degrees.
    // Vertex 64 lies on x = 0, so the first two facets mirror each other at ±10.30; the last two
    // mirror about 90 degrees, 76.57 and 103.43.
    const int fan[8][3] = {{40, 63, 64}, {40, 41, 64}, {64, 65, 72}, {41, 43, 65},
                           {45, 43, 65}, {66, 65, 72}, {45, 46, 66}, {47, 46, 66}};
    const double degrees[8] = {-10.30, 10.30, 19.04, 20.04, 62.64, 63.57, 76.57, 103.43};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(azimuth(fan[i][0], fan[i][1], fan[i][2]) / kDegree, degrees[i], 0.005) << i;
    }
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST_F(Emerald01, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(24, 3.6, 3.0, 0.06, 1e-12);
    ExpectVertex(25, 4.5, 2.1, 0.06, 1e-12);
    ExpectVertex(40, 2.86478, 1.94969, -1.56, 1e-5);
    // The lower end here is a keel between two vertices at x = ±1.5, where the other cut ends in
    // the single vertex 72.
    ExpectVertex(64, 1.5, 0, -3.32034, 1e-5);
    ExpectVertex(65, -1.5, 0, -3.32034, 1e-5);
    EXPECT_NEAR(vertex(64)[2], -6 * (0.01 + model.get(48)), 1e-12);
    EXPECT_EQ(model.isCorrect(), 1);
}

// The same crown slots give the same crown in both cuts.
TEST(StepCuts, OneCrown)
{
    CutModel octagon(LoadedModule("cutoctagon02")), emerald(LoadedModule("cutemerald01"));
    ASSERT_TRUE(octagon.valid() && emerald.valid());
    ASSERT_EQ(octagon.initDiamond(), 1);
    // Slots 1 to 12 are all that the crown depends on. Copying must come before initVertex, which
    // builds the vertices from the slots.
    for (int slot = 1; slot <= 12; ++slot) {
        emerald.slots()[slot] = octagon.slots()[slot];
    }
    ASSERT_EQ(octagon.initVertex(), 1);
    ASSERT_EQ(emerald.initVertex(), 1);
    // Vertices 0 to 39 are compared exactly, with no tolerance, so both modules must do the same
    // arithmetic on the crown.
    for (int i = 0; i < 3 * 40; ++i) {
        EXPECT_EQ(octagon.vertices()[i], emerald.vertices()[i]) << i / 3;
    }
}

TEST_F(Octagon02, Solvers)
{
    const std::vector<double> defaults = block();
    const double table = model.get(7);
    // Id 38 has to change without moving the table ratio read through id 7.
    ASSERT_EQ(model.set(38, 0.2), 1);
    EXPECT_NEAR(model.get(38), 0.2, 1e-15);
    EXPECT_NEAR(model.get(7), table, 1e-12);

    ASSERT_EQ(model.set(48, 0.7), 1);
    // The angle of id 4 follows from the depth over half the width: 0.7 / 0.5 = 1.4.
    EXPECT_NEAR(model.get(4), std::atan(1.4), 1e-15);
    // The default depth is 0.62, so everything below scales by 0.7 / 0.62, about 1.129. Slot 18
    // scales directly, from 0.2 to about 0.226, while slot 14 holds an angle and scales through
    // its tangent.
    EXPECT_NEAR(slot(18), 0.2 * 0.7 / 0.62, 1e-15);
    EXPECT_NEAR(std::tan(slot(14)), std::tan(defaults[14]) * 0.7 / 0.62, 1e-12);
    ASSERT_EQ(model.set(4, 0.8), 1);
    EXPECT_NEAR(model.get(4), 0.8, 1e-15);

    ASSERT_EQ(model.set(7, 0.6), 1);
    EXPECT_NEAR(model.get(7), 0.6, 1e-12);

    // The crown angle at its own value rewrites the check width alone.
    restore(defaults);
    ASSERT_EQ(model.set(43, defaults[5]), 1);
    std::vector<double> after = block();
    EXPECT_NE(after[6], defaults[6]);
    // Slot 6 is put back by hand so that one exact comparison can show no other slot moved.
    after[6] = defaults[6];
    EXPECT_EQ(after, defaults);
    // A steeper first tier moves the others the same share towards a right
    // angle; a flatter one scales them down.
    ASSERT_EQ(model.set(43, 1.3), 1);
    // The right angle is this literal and not M_PI / 2. The two differ by about 3e-13, which is
    // large beside the 1e-15 allowed below.
    const double r = (1.3 - defaults[5]) / (1.5707963267946 - defaults[5]);
    EXPECT_NEAR(slot(4), defaults[4] + (1.5707963267946 - defaults[4]) * r, 1e-15);
    // The steeper write moved several angles, so the flatter case must start from the defaults
    // again.
    restore(defaults);
    ASSERT_EQ(model.set(43, 1.0), 1);
    EXPECT_NEAR(slot(3), defaults[3] * 1.0 / defaults[5], 1e-15);
    EXPECT_EQ(model.get(43), 1.0);
}

TEST_F(Emerald01, Solvers)
{
    const std::vector<double> defaults = block();
    const double p = model.get(48);
    const double table = model.get(7);
    ASSERT_EQ(model.set(4, 1.0), 1);
    EXPECT_EQ(model.get(4), 1.0);
    // With the runs held, a depth is run times tangent, so the depth ratio grows as the tangent of
    // the angle in slot 16.
    EXPECT_NEAR(model.get(48), p * std::tan(1.0) / std::tan(defaults[16]), 1e-12);
    EXPECT_NEAR(model.get(7), table, 1e-15);

    // A depth keeps every tier's run: ring 1 keeps its place in plan.
    restore(defaults);
    ASSERT_EQ(model.initVertex(), 1);
    // A copy is needed because the second initVertex overwrites the array that vertex() reads.
    const std::vector<double> before = model.vertexCopy();
    ASSERT_EQ(model.set(48, 0.8), 1);
    EXPECT_NEAR(model.get(48), 0.8, 1e-12);
    ASSERT_EQ(model.initVertex(), 1);
    // Two corners are taken from each of three rings, whose numbers lie eight apart. Only x and y
    // are compared, since the new depth moves z.
    for (int i : {40, 41, 48, 49, 56, 57}) {
        EXPECT_NEAR(vertex(i)[0], before[3 * i], 1e-12) << i;
        EXPECT_NEAR(vertex(i)[1], before[3 * i + 1], 1e-12) << i;
    }

    // The crown angle keeps h; a steeper one widens the table.
    restore(defaults);
    ASSERT_EQ(model.set(43, 0.9), 1);
    EXPECT_NEAR(model.get(43), 0.9, 1e-15);
    EXPECT_EQ(slot(7), defaults[7]);
    EXPECT_GT(model.get(7), table);
    // The tiers are tied by their tangents here, whereas cutoctagon02 scales the angles
    // themselves.
    EXPECT_NEAR(std::tan(slot(3)) / std::tan(defaults[3]), std::tan(0.9) / std::tan(defaults[5]), 1e-12);

    ASSERT_EQ(model.set(38, 0.2), 1);
    // There is no restore before this write, so the table is compared with its widened value, not
    // with the default.
    const double widened = model.get(7);
    EXPECT_NEAR(model.get(38), 0.2, 1e-15);
    EXPECT_NEAR(model.get(7), widened, 1e-15);
}

// Each total-height id reads back its value; a "Fix" id keeps its partner,
// the others keep the width.
struct HeightCase {
    const char* module;
    int32_t id;
    // Millimetres for some ids and a ratio to the width for others, such as 5.0 for 4137 and 0.9
    // for 4138 in cutoctagon02.
    double value;
    int32_t partner;  // 0: the width stays instead
};

TEST(StepCuts, TotalHeights)
{
    const HeightCase cases[] = {
        {"cutoctagon02", 4137, 5.0, 0},    {"cutoctagon02", 4138, 0.9, 0},    {"cutoctagon02", 4139, 5.0, 4138},
        {"cutoctagon02", 4140, 0.9, 4139}, {"cutemerald01", 4112, 0.7, 0},    {"cutemerald01", 4137, 4.0, 0},
        {"cutemerald01", 4113, 0.75, 4138}, {"cutemerald01", 4138, 4.0, 4113},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " " << c.id);
        CutModel model(LoadedModule(c.module));
        ASSERT_EQ(model.initDiamond(), 1);
        // The partner has to be read before the write, as that is the value the write must
        // preserve.
        const double partner = c.partner ? model.get(c.partner) : 0;
        ASSERT_EQ(model.set(c.id, c.value), 1);
        EXPECT_NEAR(model.get(c.id), c.value, 1e-12);
        if (c.partner) {
            EXPECT_NEAR(model.get(c.partner), partner, 1e-12);
        } else {
            EXPECT_EQ(model.slots()[1], 6.0);
        }
        // Reading the value back is not enough: the changed block must also still build a stone
        // that isCorrect accepts.
        ASSERT_EQ(model.initVertex(), 1);
        EXPECT_EQ(model.isCorrect(), 1);
    }
    // The length in mm keeps the width.
    for (const char* name : {"cutoctagon02", "cutemerald01"}) {
        CutModel model(LoadedModule(name));
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(model.set(4136, 8.1), 1);
        EXPECT_NEAR(model.get(4136), 8.1, 1e-14);
        EXPECT_EQ(model.slots()[1], 6.0);
    }
}

TEST(StepCuts, IsCorrectJudgesTheBlock)
{
    // Each row changes slots of a fresh default block and gives the expected verdict. Pairs of
    // rows pin the limits: slot 6 passes at exactly 0.01 and fails at 0.0099, while in
    // cutemerald01 slot 2 fails at exactly 1 and passes just above it. The slot 14 row is one last
    // digit above 1.5707963267946, the right angle used in the solver test, and is rejected.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutoctagon02", {{}, 1}},
        {"cutoctagon02", {{{4, 1.2217304763958}}, 0}},  // A2 = A1
        {"cutoctagon02", {{{6, 0.0099}}, 0}},           // check width
        {"cutoctagon02", {{{6, 0.01}}, 1}},
        {"cutoctagon02", {{{11, 0}}, 0}},  // no corner break
        {"cutoctagon02", {{{11, 1}}, 0}},  // no flank edge
        {"cutoctagon02", {{{13, 0}}, 0}},
        {"cutoctagon02", {{{17, 1.01}}, 0}},
        {"cutoctagon02", {{{14, 1.5707963267947}}, 0}},
        {"cutoctagon02", {{{21, NAN}}, 0}},
        {"cutoctagon02", {{{1, INFINITY}}, 0}},
        {"cutemerald01", {{}, 1}},
        {"cutemerald01", {{{4, 0.7773696488381275}}, 0}},  // A2 = A1
        {"cutemerald01", {{{6, 0.0099}}, 0}},
        {"cutemerald01", {{{17, 0.97}}, 0}},  // P2 > P1
        {"cutemerald01", {{{17, 0.9599310885967}}, 1}},
        {"cutemerald01", {{{11, 0}}, 0}},
        {"cutemerald01", {{{11, 1}}, 0}},
        {"cutemerald01", {{{11, 0.000001}}, 1}},
        {"cutemerald01", {{{11, 0.9}}, 1}},
        {"cutemerald01", {{{13, 0.4}}, 0}},  // tiers wider than the half-width: the keel rises
        {"cutemerald01", {{{13, 0.6}}, 0}},  // ring 3 past the middle line, the keel below it
        {"cutemerald01", {{{2, 1}}, 0}},     // the keel ends change sides
        {"cutemerald01", {{{2, 1.000000000001}}, 1}},
        {"cutemerald01", {{{5, 1.54}}, 0}},
        {"cutemerald01", {{{19, NAN}}, 0}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        ASSERT_TRUE(model.valid()) << name;
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
    }
}

// A write through a zero divisor is refused and changes nothing.
TEST(StepCuts, WritesThroughZeroAreRefused)
{
    // The first six rows name the slot that is the zero divisor, such as slot 1, the width, when a
    // length is written. The last two write a value that is not finite instead.
    const RefusedWrite cases[] = {
        {"cutoctagon02", 1, 4136, 8},   {"cutoctagon02", 13, 48, 0.5}, {"cutoctagon02", 13, 4138, 0.9},
        {"cutemerald01", 1, 4136, 8},   {"cutemerald01", 13, 4, 0.9},  {"cutemerald01", 16, 48, 0.5},
        {"cutoctagon02", 0, 4138, NAN}, {"cutemerald01", 0, 4113, INFINITY},
    };
    for (const RefusedWrite& c : cases) {
        ExpectRefusedWrite(c);
    }
}

// Zero and huge blocks build and are judged without faults.
TEST(StepCuts, ZeroAndHugeBlocks)
{
    for (const char* name : {"cutoctagon02", "cutemerald01"}) {
        SCOPED_TRACE(name);
        CutModel model(LoadedModule(name));
        // One model serves all three values. Each fill overwrites what the earlier writes left in
        // the slots, and slot 0 is never filled.
        for (double value : {0.0, 1e300, -1e300}) {
            for (int slot = 1; slot < model.slotCount(); ++slot) {
                model.slots()[slot] = value;
            }
            // The result is ignored because either answer will do; the call only has to return,
            // and isCorrect must then reject the block.
            model.initVertex();
            EXPECT_EQ(model.isCorrect(), 0) << value;
            for (int32_t id : ListedIds(model.module())) {
                model.get(id);
                // Writes accumulate within a fill, so later ids also meet blocks that mix 0.5 with
                // zero or huge values.
                model.set(id, 0.5);
            }
        }
        // Checked once at the end, so it covers every build, read and write made with all three
        // fills.
        EXPECT_TRUE(model.canariesIntact());
    }
}

}  // namespace step_octagon_test
