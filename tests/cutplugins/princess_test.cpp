// The princess cuts cutprincess01 and cutprincess02 through their loaded
// exports: identity, queries, vertices, solvers, setter and validity.

#include "CutModelTest.h"

#include "cutplugins/rectangular/princess/Princess.h"

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace cutcheck;

namespace princess_test {

// Angle slots hold radians, so 45 * kDegree goes into the block as 0.785398. Results are divided
// by kDegree where the expected value is easier to read in degrees.
constexpr double kDegree = M_PI / 180;

// Lets a test return to a saved block between steps. block() copies slotCount() doubles and
// restore() writes them back byte for byte, which also preserves the integer kept in slot 0.
// restore() writes as many slots as the vector holds, so give it a copy taken from the same cut.
// The vertices are not restored with the block; they stay as last built until initVertex runs
// again.
class PrincessCut : public CutModelTest {
protected:
    using CutModelTest::CutModelTest;
    std::vector<double> block() { return {model.slots(), model.slots() + model.slotCount()}; }
    void restore(const std::vector<double>& slots) { std::memcpy(model.slots(), slots.data(), 8 * slots.size()); }
};

class Princess01 : public PrincessCut {
protected:
    Princess01() : PrincessCut("cutprincess01") {}
};

class Princess02 : public PrincessCut {
protected:
    Princess02() : PrincessCut("cutprincess02") {}
};

// Pairs the shared identity record with the ids whose parameter query must answer with the value
// kind -3.
struct Identity {
    CuttingIdentity cut;
    std::vector<int32_t> kindThree;
};

TEST(PrincessCuts, IdentityAndQueries)
{
    // A block of 208 bytes is 26 slots of 8 bytes, one of 232 bytes is 29. The three extra slots
    // of cutprincess02 go with three extra ids, 36 against 33. The total height ids move up by one
    // there, so id 4114 does different work in the two cuts.
    const Identity cuts[] = {
        {{"cutprincess01",
         208,
         65,
         93,
         {0xC81B1A4B, 0x4A815017, 0x02649E98, 0x54A7DA4F},
         {1,    4136, 10,   4137, 4113, 4138, 4114, 38,   43,   7,    48,   4,    37,   4106, 4107, 4116, 4117,
          4118, 4119, 4120, 4121, 4108, 4125, 4146, 4147, 4148, 4122, 4123, 4124, 4109, 4110, 4111, 4112}},
         {4146, 4147, 4148}},
        {{"cutprincess02",
         232,
         73,
         101,
         {0xA526D81D, 0x45B454DA, 0x8811B1BE, 0x1268CE90},
         {1,    4136, 10,   4137, 4114, 4138, 4115, 38,   43,   7,    48,   4,    37,   4106, 4107, 4116, 4117, 4118,
          4119, 4120, 4121, 4108, 4125, 4146, 4147, 4148, 4149, 4150, 4122, 4123, 4124, 4109, 4110, 4111, 4112, 4113}},
         {4146, 4147, 4148, 4149, 4150}},
    };
    for (const Identity& cut : cuts) {
        ExpectIdentity(cut.cut);
        SCOPED_TRACE(cut.cut.module);
        const CutModule& module = LoadedModule(cut.cut.module);
        // The record goes in without a name and with kind -9, so a name or a kind of -3 found
        // afterwards must come from the query. Where -9 is expected, as for id 4106 below, the
        // preset itself is the answer.
        CuttingParameterInfo name{4147, nullptr, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "Pav. hor. angle 3");
        for (int32_t id : cut.kindThree) {
            name = {id, nullptr, -9, -1};
            ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
            EXPECT_EQ(name.valueKind, -3) << id;
        }
        name = {4106, nullptr, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "Crown H2/H");
        EXPECT_EQ(name.valueKind, -9);
        // Comparing two const char* with EXPECT_EQ compares addresses. The check therefore passes
        // only if the caller's own pointer is still in the record; an equal text elsewhere would
        // fail.
        const char* preset = "engine";
        name = {1, preset, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(name.displayName, preset);
    }
}

TEST_F(Princess01, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    // The default width is 6 and z = 0 lies halfway up the girdle, whose edges are at 0.06 and
    // -0.06. A crown height of 0.11 puts the table at 0.06 + 0.11 * 6 = 0.72, and a depth of 0.45
    // puts vertex 64 at -0.06 - 0.45 * 6 = -2.76. The tolerance matches expected values written to
    // five decimals.
    const double mm = 1e-5;
    ExpectVertex(0, 0, 1.89618, 0.72, mm);
    ExpectVertex(1, 1.74470, 1.74470, 0.72, mm);
    ExpectVertex(8, 1.88365, 2.30243, 0.588, mm);
    ExpectVertex(16, 0, 2.52364, 0.4362, mm);
    ExpectVertex(20, 2.57202, 2.73257, 0.2844, mm);
    ExpectVertex(21, 2.73257, 2.57202, 0.2844, mm);
    ExpectVertex(28, 3, 3, 0.06, mm);
    ExpectVertex(32, 3, 3, -0.06, mm);
    ExpectVertex(36, 1.63720, 2.47388, -0.84, mm);
    ExpectVertex(44, 0.63663, 2.07112, -1.32, mm);
    ExpectVertex(52, 0, 1.72601, -1.62, mm);
    ExpectVertex(56, 0.19121, 0.40879, -2.49, mm);
    ExpectVertex(64, 0, 0, -2.76, 1e-12);
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST_F(Princess02, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    // Eight more vertices begin at index 52, so later indices are eight higher than in
    // cutprincess01: its vertices 52, 56 and 64 return here as 60, 64 and 72 with the same
    // coordinates.
    const double mm = 1e-5;
    ExpectVertex(0, 0, 1.89618, 0.72, mm);
    ExpectVertex(44, 0.63663, 2.07112, -1.32, mm);
    ExpectVertex(52, 0.36989, 1.86405, -1.5, mm);
    ExpectVertex(60, 0, 1.72601, -1.62, mm);
    ExpectVertex(64, 0.19121, 0.40879, -2.49, mm);
    ExpectVertex(72, 0, 0, -2.76, 1e-12);
    // The crown and the first two pavilion rings are cutprincess01's.
    CutModel first(LoadedModule("cutprincess01"));
    ASSERT_EQ(first.initVertex(), 1);
    // The bound covers the three coordinates of vertices 0 to 51. The doubles must be equal, not
    // just close, so a change to the arithmetic in one cut has to be made in the other too. A
    // failure prints i / 3, the vertex.
    for (int i = 0; i < 3 * 52; ++i) {
        EXPECT_EQ(model.vertices()[i], first.vertices()[i]) << i / 3;
    }
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST_F(Princess01, Solvers)
{
    const std::vector<double> defaults = block();
    double yR = 0;
    const CuttingInstance& instance = model.instance();
    // Both results can be traced to the default vertices: twice the y of vertex 0 over the width
    // is 2 * 1.89618 / 6 = 0.63206, and yR is the y of vertex 8 over the width, 2.30243 / 6 =
    // 0.383738.
    EXPECT_NEAR(princess::princessTableWidth(instance, &yR), 0.632059, 1e-6);
    EXPECT_NEAR(yR, 0.383738, 1e-6);
    EXPECT_EQ(model.get(7), princess::princessTableWidth(instance, &yR));

    // A table width is reached by changing the angle in slot 5. Writing back the width just read
    // must therefore leave that angle where it was.
    ASSERT_EQ(model.set(7, 0.6), 1);
    EXPECT_NEAR(slot(5) / kDegree, 14.720, 5e-4);
    EXPECT_NEAR(model.get(7), 0.6, 1e-12);
    restore(defaults);
    ASSERT_EQ(model.set(7, model.get(7)), 1);
    EXPECT_NEAR(slot(5), defaults[5], 1e-12);

    // The crown height times 1.2 keeps the crown's plan.
    restore(defaults);
    const double width = model.get(7);
    ASSERT_EQ(model.set(38, 0.132), 1);
    EXPECT_NEAR(slot(9), 0.132, 1e-15);
    // With the plan fixed, a slope's tangent grows with the height, not the angle itself. 45.198
    // degrees has the tangent 1.0069, which is 1.2 times the tangent of 40 degrees.
    const double expected[][2] = {{3, 45.198}, {4, 41.084}, {5, 21.301}, {7, 24.733}, {8, 17.825}};
    for (const auto& [s, degrees] : expected) {
        EXPECT_NEAR(slot(int(s)) / kDegree, degrees, 5e-4) << s;
    }
    EXPECT_NEAR(model.get(7), width, 1e-9);

    // The crown angle keeps hc.
    restore(defaults);
    ASSERT_EQ(model.set(43, 45 * kDegree), 1);
    // The height is compared exactly because this write must not touch slot 9. At a fixed height a
    // steeper crown runs in less, so the table widens from 0.632 to 0.691.
    EXPECT_EQ(slot(9), 0.11);
    EXPECT_NEAR(slot(3), 45 * kDegree, 1e-12);
    EXPECT_NEAR(slot(4) / kDegree, 40.888, 5e-4);
    EXPECT_NEAR(model.get(7), 0.69126, 1e-5);

    // A factor of 1 changes nothing beyond the corner normals' rounding.
    restore(defaults);
    ASSERT_EQ(princess::scalePrincessCrownHeight(instance, 1), 1);
    for (int s = 3; s <= 9; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-10) << s;
    }

    // The depth doubled doubles every pavilion tangent.
    restore(defaults);
    ASSERT_EQ(model.set(48, 0.9), 1);
    for (int s : {15, 16, 17}) {
        EXPECT_NEAR(std::tan(slot(s)), 2 * std::tan(defaults[s]), 1e-12) << s;
    }
    // Slot 18 is a height, not an angle, so it doubles directly from 0.13 to 0.26.
    EXPECT_NEAR(slot(18), 0.26, 1e-15);
    ASSERT_EQ(model.set(4, model.get(4)), 1);
    EXPECT_NEAR(slot(14), 0.9, 1e-12);

    // The ratio unchanged leaves every fan angle; a longer stone builds and passes.
    restore(defaults);
    ASSERT_EQ(model.set(10, 1.0), 1);
    for (int s = 22; s <= 25; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-12) << s;
    }
    // There is no restore before this write: the ratio is 1.0 and the width 6, so a length of 6.6
    // gives 6.6 / 6 = 1.1 in slot 2.
    ASSERT_EQ(model.set(4136, 6.6), 1);
    EXPECT_NEAR(slot(2), 1.1, 1e-15);
    EXPECT_EQ(model.isCorrect(), 1);
}

// A longer stone stays a sound polyhedron; from 1.2 on its fans turn the
// wrong way and the check refuses it.
TEST(PrincessCuts, LongerStones)
{
    for (const char* name : {"cutprincess01", "cutprincess02"}) {
        SCOPED_TRACE(name);
        CutModel model(LoadedModule(name));
        ASSERT_EQ(model.initDiamond(), 1);
        ASSERT_EQ(model.set(10, 1.2), 1);
        ASSERT_EQ(model.initVertex(), 1);
        // Vertex 28 is a girdle corner, so its x is 3 * 1.2 = 3.6. The fault text checked next
        // does not cover convexity, which CheckPolyhedron reports separately.
        EXPECT_NEAR(model.vertices()[3 * 28], 3.6, 1e-12);
        EXPECT_EQ(CheckPolyhedron(ReadFacetTable(model.info().facetTable), model.vertices()).fault, "");
        EXPECT_EQ(model.isCorrect(), 0);
        // No initVertex follows this write, so the vertex array still holds the stone built at
        // 1.2. The answer has to come from the block.
        ASSERT_EQ(model.set(10, 1.1), 1);
        EXPECT_EQ(model.isCorrect(), 1);
    }
}

TEST(PrincessCuts, TotalHeights)
{
    // Writing the first id keeps the width and changes the height; writing the second keeps the
    // height in millimetres and changes the width, 3.48 / 0.6 = 5.8. The millimetre ids split the
    // same way: 4138 keeps the proportions, giving a width of 4.0 / 0.58 = 6.897, and 4137 keeps
    // the width.
    for (const auto& [name, percent, fix] : {std::tuple{"cutprincess01", 4113, 4114}, {"cutprincess02", 4114, 4115}}) {
        SCOPED_TRACE(name);
        CutModel model(LoadedModule(name));
        ASSERT_EQ(model.initDiamond(), 1);
        const std::vector<unsigned char> defaults = model.blockBytes();
        EXPECT_NEAR(model.get(percent), 0.58, 1e-15);
        ASSERT_EQ(model.set(percent, 0.58), 1);
        // The loop starts at 1 because slot 0 holds an integer, which has no meaning when compared
        // as a double.
        for (int s = 1; s < model.slotCount(); ++s) {
            // The corner normals' rounded component moves k2 and k3 by 1e-10.
            EXPECT_NEAR(model.slots()[s], reinterpret_cast<const double*>(defaults.data())[s], 1e-9) << s;
        }
        ASSERT_EQ(model.set(percent, 0.6), 1);
        EXPECT_NEAR(model.get(percent), 0.6, 1e-12);
        EXPECT_EQ(model.slots()[1], 6.0);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(fix, 0.6), 1);
        EXPECT_NEAR(model.get(fix), 0.6, 1e-12);
        EXPECT_NEAR(model.slots()[1], 5.8, 1e-12);
        EXPECT_NEAR(model.get(4137), 3.48, 1e-12);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(4138, 4.0), 1);
        EXPECT_NEAR(model.get(4138), 4.0, 1e-12);
        EXPECT_NEAR(model.get(percent), 0.58, 1e-15);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(4137, 4.0), 1);
        EXPECT_NEAR(model.get(4137), 4.0, 1e-12);
        EXPECT_EQ(model.slots()[1], 6.0);
        ASSERT_EQ(model.initVertex(), 1);
        EXPECT_EQ(model.isCorrect(), 1);
    }
}

TEST(PrincessCuts, IsCorrectJudgesTheBlock)
{
    // Each row changes one slot of the default block. Slot 28 is the last of the 29 in
    // cutprincess02 and lies outside the 26 of cutprincess01, so a row's slot number belongs to
    // its module.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutprincess01", {{{2, 1.5}}, 0}},  // the azimuth chain
        {"cutprincess02", {{{2, 1.5}}, 0}},
        {"cutprincess01", {{{9, 0.3}}, 0}},  // the table narrower than 0.02
        {"cutprincess02", {{{9, 0.3}}, 0}},
        {"cutprincess01", {{{6, 80 * kDegree}}, 0}},
        {"cutprincess01", {{{6, 1 * kDegree}}, 0}},
        {"cutprincess02", {{{6, 80 * kDegree}}, 0}},
        {"cutprincess01", {{{17, 0}}, 0}},
        {"cutprincess02", {{{5, 0}}, 0}},
        {"cutprincess01", {{{13, 0.0099}}, 0}},
        {"cutprincess01", {{{21, 1.01}}, 0}},
        {"cutprincess02", {{{22, 1.01}}, 0}},
        {"cutprincess01", {{{23, NAN}}, 0}},
        {"cutprincess02", {{{28, INFINITY}}, 0}},
        {"cutprincess01", {{{2, 1.05}}, 1}},
        {"cutprincess02", {{{2, 1.05}}, 1}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        ASSERT_TRUE(model.valid()) << name;
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        const std::vector<unsigned char> before = model.blockBytes();
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
        // Comparing bytes rather than doubles lets the NAN row pass, since a NaN is not equal to
        // itself.
        EXPECT_EQ(model.blockBytes(), before);
    }
}

// The strict tests: crown angle 3 set to exactly the slope the check
// measures for the upper tier-2 facet fails, a hair below passes.
TEST_F(Princess01, EqualityCasesFail)
{
    // The crown is built here from the default block, and the facet's plane goes through vertex
    // 16, vertex 8 and the mirror image of vertex 8 across x = 0. alpha must reach slot 5
    // unrounded, because the refused and the accepted value are neighbouring doubles.
    princess::PrincessModel points;
    princess::buildPrincessCrown(model.instance(), points);
    const CutPoint3* v = points.v;
    const double alpha = princess::crownFacetAngle(PlaneOfPoints(v[16], v[8], CutPoint3{-v[8].x, v[8].y, v[8].z}));
    EXPECT_NEAR(alpha / kDegree, 34.46, 0.005);
    slot(5) = alpha;
    EXPECT_EQ(model.isCorrect(), 0);
    slot(5) = std::nextafter(alpha, 0.0);
    EXPECT_EQ(model.isCorrect(), 1);

    // The slopes the pavilion tests measure on the defaults.
    ASSERT_EQ(model.initDiamond(), 1);
    // Slot 5 held the altered angle until the reset above, so the vertices must be rebuilt before
    // their slopes are measured.
    ASSERT_EQ(model.initVertex(), 1);
    auto beta = [&](int a, int b, int c) {
        const double* x = model.vertices();
        return princess::pavilionFacetAngle(PlaneOfPoints({x[3 * a], x[3 * a + 1], x[3 * a + 2]},
                                                          {x[3 * b], x[3 * b + 1], x[3 * b + 2]},
                                                          {x[3 * c], x[3 * c + 1], x[3 * c + 2]}));
    };
    EXPECT_NEAR(beta(52, 56, 64) / kDegree, 33.44, 0.005);
    EXPECT_NEAR(beta(45, 53, 57) / kDegree, 34.36, 0.005);
}

// A write through a zero divisor is refused and changes nothing.
TEST(PrincessCuts, WritesThroughZeroAreRefused)
{
    // A zeroed slot is the divisor of the write that follows, as slot 9 is for the crown height.
    // Zeroed slot 0 means that no slot is cleared: in those rows the value itself is at fault,
    // either NAN or a height of 0 that the width would be divided by.
    const RefusedWrite cases[] = {
        {"cutprincess01", 9, 38, 0.2},   {"cutprincess01", 14, 48, 0.5},  {"cutprincess01", 2, 10, 1.2},
        {"cutprincess02", 1, 4136, 7.2}, {"cutprincess02", 14, 4, 0.7},   {"cutprincess02", 0, 4114, NAN},
        {"cutprincess01", 0, 4114, 0},
    };
    for (const RefusedWrite& c : cases) {
        ExpectRefusedWrite(c);
    }
}

}  // namespace princess_test
