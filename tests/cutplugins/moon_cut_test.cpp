// The moon-facet cuts cutoval02, cutpear02 and cutmarquise01 through their
// loaded exports: identity, queries, vertices, reads, solvers and validity.

#include "CutModelTest.h"

#include "cutplugins/fancy/cutoval01/AxialMains.h"
#include "cutplugins/skeleton/CutGeometry.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

// Radians in one degree; azimuths are divided by it to compare with values in degrees.
constexpr double kDegree = M_PI / 180;

// Fixture shared by the moon cuts, with the module name as template argument. Each name gives a
// separate type, as TEST_F needs a distinct class for each suite.
template <const char* Name>
class MoonFixture : public CutModelTest {
protected:
    MoonFixture() : CutModelTest(Name) {}
    // A copy of all 17 words of the 136-byte block, for comparing before and after a write.
    std::vector<double> block() { return {model.slots(), model.slots() + 17}; }
    // Reads the model's current vertex array, so it means something only after initVertex, and a
    // point has to be fetched again after the block changes.
    CutPoint3 vertex(int i) const
    {
        const double* v = model.vertices() + 3 * i;
        return {v[0], v[1], v[2]};
    }
    // The azimuth of the outward normal of the plane through three vertices.
    double azimuth(int a, int b, int c) const
    {
        // The cross product may point either way, depending on the order of the three vertices.
        // Its sign is chosen so that it points away from the origin, which works as long as the
        // origin lies inside the stone.
        const CutPoint3 n = Cross3(vertex(b) - vertex(a), vertex(c) - vertex(a));
        const double sign = Dot3(n, vertex(a)) > 0 ? 1 : -1;
        // With x as the first argument the angle is counted from +y towards +x: a normal along +y
        // gives 0, one along +x gives 90 degrees.
        return std::atan2(sign * n.x, sign * n.y);
    }
};

// A string literal can't be a template argument, but the address of a named array can, so the
// names are arrays and not literals at the point of use.
constexpr char kOvalName[] = "cutoval02";
constexpr char kPearName[] = "cutpear02";
constexpr char kMarquiseName[] = "cutmarquise01";
using Oval02 = MoonFixture<kOvalName>;
using Pear02 = MoonFixture<kPearName>;
using Marquise01 = MoonFixture<kMarquiseName>;

// The order counts as well as the content, because the listing is compared entry by entry and a
// short query returns its beginning.
const std::vector<int32_t> kTwentyIds{1,  4138, 10, 4136, 4109, 4137, 4110, 38,   43,   7,
                                      48, 4,    37, 4111, 4108, 4116, 4117, 4107, 4106, 56};

TEST(MoonCuts, IdentityAndQueries)
{
    std::vector<int32_t> pearIds = kTwentyIds;
    // The pear's three own ids go in at index 14, between 4111 and 4108; the rest of the list
    // stays in the same order.
    pearIds.insert(pearIds.begin() + 14, {4114, 4112, 4113});
    // The number beside each identity is the symmetry the optimisation query reports: 2 for the
    // oval and the marquise, 1 for the pear, whose two ends differ.
    const std::pair<CuttingIdentity, int> cuts[] = {
        {{"cutoval02", 136, 163, 133, {0x41644482, 0x4E9BC736, 0xE2368994, 0x63061D7E}, kTwentyIds}, 2},
        {{"cutpear02", 136, 163, 133, {0xB86B970A, 0x47C84790, 0x9773EC94, 0x104E5AD9}, pearIds}, 1},
        {{"cutmarquise01", 136, 163, 133, {0xEF87513E, 0x41AF480B, 0x2D365AB1, 0x720295A2}, kTwentyIds}, 2},
    };
    for (const auto& [cut, symmetry] : cuts) {
        ExpectIdentity(cut);
        SCOPED_TRACE(cut.module);
        const CutModule& module = LoadedModule(cut.module);
        CutModel model(module);
        EXPECT_EQ(ReadFacetTable(model.info().facetTable).entries + 1, 722);

        int32_t items[19];
        // Room for 19 ids is less than each of these cuts lists. The call still returns 1, with
        // count 19 and the leading part of the list.
        CuttingIdList list{19, 0, 1, items};
        ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
        EXPECT_EQ(list.count, 19);
        EXPECT_EQ(std::vector<int32_t>(items, items + 19), std::vector<int32_t>(cut.ids.begin(), cut.ids.begin() + 19));

        CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
        ASSERT_EQ(module.getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
        EXPECT_EQ(std::vector<int32_t>({optimisation.optionWord0, optimisation.optionFlag, optimisation.symmetry,
                                        optimisation.optionWord3}),
                  (std::vector<int32_t>{0, 0, symmetry, 0}));

        // Names without a value kind; an unknown id leaves the record.
        CuttingParameterInfo name{4110, nullptr, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "TotalHeightFix mm");
        EXPECT_EQ(name.valueKind, -5);
        name = {4137, nullptr, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "TotalHeightFix %");
        name = {4113, nullptr, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        // Only the pear names 4113. For the other two the record keeps its null, and EXPECT_STREQ
        // counts null as equal to null alone.
        EXPECT_STREQ(name.displayName, std::string(cut.module) == "cutpear02" ? "vL" : nullptr);
    }
    // The three carry one table.
    CutModel oval(LoadedModule("cutoval02")), pear(LoadedModule("cutpear02"));
    EXPECT_EQ(ReadFacetTable(oval.info().facetTable).loops, ReadFacetTable(pear.info().facetTable).loops);
}

TEST_F(Oval02, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    const double mm = 1e-6;
    // Lengths are in units where the width is 6. The crown share 0.140042 and half the girdle,
    // 0.025, put the table at (0.140042 + 0.025) * 6 = 0.990249.
    ExpectVertex(0, 0, 1.8, 0.990249, mm);
    ExpectVertex(1, 1.909188, 1.272792, 0.990249, mm);
    ExpectVertex(8, 1.35, 2.172792, 0.729217, mm);
    ExpectVertex(16, 0, 3, 0.15, mm);
    ExpectVertex(17, 0.441077, 2.985554, 0.110642, mm);
    // Vertices 16 to 79 are the upper girdle ring and 80 to 143 the lower one, so 17 and 81 share
    // x and y and differ in z.
    ExpectVertex(81, 0.441077, 2.985554, -0.085268, mm);
    ExpectVertex(92, 4.157458, 1.14805, -0.15, mm);
    ExpectVertex(144, 0, 2.681092, -0.618698, mm);
    ExpectVertex(146, 3.083485, 1.977863, -0.403699, mm);
    ExpectVertex(154, 0, 0.701728, -2.262, mm);
    ExpectVertex(155, 0.742248, 0.494832, -2.262, mm);
    ExpectVertex(156, 0.908752, 0, -2.262, mm);
    // The lowest point is the pavilion depth plus half the girdle: -(0.44 + 0.025) * 6 = -2.79.
    ExpectVertex(162, 0, 0, -2.79, mm);

    // The +y pavilion facets from the -x moon facet round to the +x one.
    const int chain[12][3] = {{160, 128, 132}, {160, 161, 132}, {152, 161, 132}, {152, 153, 161},
                              {153, 154, 161}, {144, 153, 154}, {144, 145, 154}, {145, 154, 155},
                              {145, 146, 155}, {146, 155, 92},  {155, 156, 92},  {156, 92, 96}};
    // One azimuth for each triple in chain, in the same order. They rise steadily from one side to
    // the other and are symmetric about 0, so a wrong corner in a triple or a facet out of turn
    // shows up at once.
    const double degrees[12] = {-73.39, -71.40, -53.84, -27.73, -15.58, -8.54,
                                8.54,   15.58,  27.73,  53.84,  71.40,  73.39};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(azimuth(chain[i][0], chain[i][1], chain[i][2]) / kDegree, degrees[i], 0.005) << i;
    }
    EXPECT_EQ(model.isCorrect(), 1);
}

TEST_F(Oval02, DefaultReads)
{
    // The pavilion angle comes from the depth over half the width: 0.44 / 0.5 = 0.88.
    EXPECT_NEAR(model.get(4), std::atan(0.88), 1e-15);
    EXPECT_NEAR(model.get(4), 0.72165, 1e-5);
    EXPECT_NEAR(model.get(38), 0.140042, 1e-6);
    // The total share is crown plus girdle plus pavilion: 0.140042 + 0.05 + 0.44 = 0.630042. Ids
    // 4109 and 4110 read the same number and differ in what a write keeps fixed; the same holds
    // for 4136 and 4137, which read it times the width 6.
    EXPECT_NEAR(model.get(4109), 0.630042, 1e-6);
    EXPECT_EQ(model.get(4109), model.get(4110));
    EXPECT_NEAR(model.get(4136), 3.780249, 1e-6);
    EXPECT_EQ(model.get(4136), model.get(4137));
    EXPECT_EQ(model.get(4138), 9.0);
    EXPECT_EQ(model.get(10), 1.5);
    EXPECT_NEAR(model.get(4107), 0.515199, 1e-6);
    for (int32_t unknown : {2, 19, 4112}) {
        // The marker -1 has to survive: an unknown id returns 0 without touching the output.
        double out = -1;
        EXPECT_EQ(module.getParameter(&out, &unknown, 1, &model.instance(), 1), 0) << unknown;
        EXPECT_EQ(out, -1);
    }
}

TEST_F(Oval02, StarFacetsSolveBackToTheirSquareTable)
{
    // Writing back the value just read has to land on the square table it came from, here 0. The
    // tolerance is wide because the word is found by search.
    const double starFacets = model.get(4107);
    ASSERT_EQ(model.set(4107, starFacets), 1);
    EXPECT_NEAR(slot(15), 0, 1e-5);
    // A value reached near s = 0.9 is found there.
    slot(15) = 0.9;
    const double high = model.get(4107);
    // Back to 0, so that the solver can't find the answer simply by starting on it.
    slot(15) = 0;
    ASSERT_EQ(model.set(4107, high), 1);
    EXPECT_NEAR(slot(15), 0.9, 1e-4);
    EXPECT_NEAR(model.get(4107), high, 1e-5);
}

TEST_F(Oval02, PavilionDepthKeepsTheBreakPointInPlan)
{
    ASSERT_EQ(model.initVertex(), 1);
    const CutPoint3 before = vertex(144);
    const double depth = slot(9);
    ASSERT_EQ(model.set(48, 0.5), 1);
    // The setter multiplies the old depth by a factor, so the result may differ from 0.5 in the
    // last bit. The test repeats the same arithmetic to be able to ask for equality.
    EXPECT_EQ(slot(9), depth * (0.5 / depth));
    // Word 11 has to change with the depth. Left at its default, it would let the break point 144
    // slide sideways as the pavilion gets deeper.
    EXPECT_NE(slot(11), 0.9773843811166399);
    ASSERT_EQ(model.initVertex(), 1);
    EXPECT_NEAR(vertex(144).x, before.x, 1e-9);
    EXPECT_NEAR(vertex(144).y, before.y, 1e-9);
    EXPECT_LT(vertex(144).z, before.z);
    // The new depth shows at the bottom point: -(0.5 + 0.025) * 6 = -3.15.
    EXPECT_NEAR(vertex(162).z, -(0.5 + 0.025) * 6, 1e-12);
    EXPECT_EQ(model.isCorrect(), 1);

    // The pavilion angle sets the depth to tan(v) / 2 the same way.
    ASSERT_EQ(model.set(4, 0.7), 1);
    // 0.5 * tan(0.7) is about 0.4211, so this write takes the depth down again from 0.5.
    EXPECT_NEAR(slot(9), 0.5 * std::tan(0.7), 1e-15);
    EXPECT_NEAR(model.get(4), 0.7, 1e-15);
}

TEST_F(Oval02, HeightWrites)
{
    const std::vector<double> defaults = block();
    const double H = model.get(4109);
    // Writing the current heights changes nothing beyond rounding.
    ASSERT_EQ(model.set(4109, H), 1);
    // 4137 takes the height in millimetres, hence 6 * H where 4109 took the share H. Both work out
    // a scale of about 1, which leaves rounding and nothing else.
    ASSERT_EQ(model.set(4137, 6 * H), 1);
    for (int s = 1; s < 17; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-12) << s;
    }

    // "Total Height %": the width stays, every height scales.
    ASSERT_EQ(model.set(4109, 0.7), 1);
    EXPECT_NEAR(model.get(4109), 0.7, 1e-12);
    EXPECT_NEAR(slot(1), 6.0, 1e-14);
    // The scale is 0.7 / 0.63004 = 1.111, which takes the girdle from 0.05 to about 0.0556.
    EXPECT_NEAR(slot(5), 0.05 * 0.7 / H, 1e-15);
    // The saved defaults go back so that the next write starts from the height 6 * H, which its
    // check relies on.
    model.setBlockBytes(std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(defaults.data()),
                                                   reinterpret_cast<const unsigned char*>(defaults.data() + 17)));
    // "TotalHeightFix mm": the height in mm stays, its share becomes v.
    ASSERT_EQ(model.set(4110, 0.7), 1);
    EXPECT_NEAR(model.get(4110), 0.7, 1e-12);
    // With the height fixed at 3.780249 and its share raised to 0.7, the width has to fall to
    // about 3.780249 / 0.7 = 5.4.
    EXPECT_NEAR(model.get(4136), 6 * H, 1e-12);
    // "Total Height mm" keeps the width; "TotalHeightFix %" keeps proportions.
    ASSERT_EQ(model.set(4136, 4.0), 1);
    EXPECT_NEAR(model.get(4136), 4.0, 1e-12);
    // Taken after the 4136 write, which changed the proportions; the 4137 write that follows must
    // leave this share alone and change the size.
    const double share = model.get(4109);
    ASSERT_EQ(model.set(4137, 5.0), 1);
    EXPECT_NEAR(model.get(4137), 5.0, 1e-12);
    EXPECT_NEAR(model.get(4109), share, 1e-15);

    // Crown writes: 38 moves the table under the same angle, 43 keeps the
    // crown height.
    model.setBlockBytes(std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(defaults.data()),
                                                   reinterpret_cast<const unsigned char*>(defaults.data() + 17)));
    ASSERT_EQ(model.set(38, 0.12), 1);
    EXPECT_NEAR(model.get(38), 0.12, 1e-15);
    EXPECT_EQ(slot(3), defaults[3]);
    // Runs on the crown of 0.12 from the write before. The angle changes and the height does not,
    // so the table has to move.
    ASSERT_EQ(model.set(43, 0.5), 1);
    EXPECT_NEAR(model.get(38), 0.12, 1e-15);
    EXPECT_EQ(slot(3), 0.5);
}

TEST_F(Oval02, RefusedWritesLeaveTheBlock)
{
    const std::vector<double> defaults = block();
    // A flat crown angle, a flat crown, unknown ids and non-finite results.
    EXPECT_EQ(model.set(43, 0), 0);
    // A crown angle this close to zero is refused like zero itself, since its tangent would make
    // the table move without bound.
    EXPECT_EQ(model.set(43, 1e-7), 0);
    EXPECT_EQ(model.set(2, 0.1), 0);
    EXPECT_EQ(model.set(19, 0.7), 0);
    EXPECT_EQ(model.set(4109, NAN), 0);
    EXPECT_EQ(model.set(4110, 0), 0);
    // One comparison after all six writes is enough, because a stray change by any of them would
    // still be there.
    EXPECT_EQ(block(), defaults);
    // A zero crown angle can't carry a crown height: id 38 would have to divide by its tangent.
    // The word is restored before the next case, which zeroes the depth that id 48 divides by.
    slot(3) = 0;
    EXPECT_EQ(model.set(38, 0.1), 0);
    slot(3) = defaults[3];
    slot(9) = 0;
    EXPECT_EQ(model.set(48, 0.3), 0);
    EXPECT_EQ(slot(9), 0);
}

// One or more words of the default block and what IsCorrect answers.
TEST(MoonCuts, IsCorrectJudgesTheBlock)
{
    // Index and value pairs to write over the defaults, with the verdict expected. Some bracket a
    // limit: word 4 passes at 0.01 and fails at 0.0099. Others show that words are judged
    // together: 0.5 in word 15 passes with 0.4 in word 4 and fails with 0.6.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutoval02", {{}, 1}},
        {"cutoval02", {{{5, 0.02}}, 0}},  // the top ring dips below the bottom at Gt2
        {"cutoval02", {{{5, 0.01}}, 0}},
        {"cutoval02", {{{15, 0.8}}, 0}},  // star points beyond the girdle chord
        {"cutoval02", {{{15, 0.5}, {4, 0.4}}, 1}},
        {"cutoval02", {{{15, 0.5}, {4, 0.6}}, 0}},
        {"cutoval02", {{{4, 0.01}}, 1}},
        {"cutoval02", {{{4, 0.0099}}, 0}},
        {"cutoval02", {{{3, M_PI / 2}}, 0}},
        {"cutoval02", {{{0, 2}}, 0}},
        {"cutoval02", {{{9, 0}}, 0}},
        {"cutoval02", {{{14, 0.01}}, 0}},  // an off-axis culet bends the mirrored facets
        {"cutoval02", {{{12, NAN}}, 0}},
        {"cutoval02", {{{11, INFINITY}}, 0}},
        {"cutoval02", {{{6, 0.995}}, 0}},  // an outline on the axis
        {"cutoval02", {{{13, 0.05}}, 1}},
        {"cutmarquise01", {{}, 1}},
        {"cutmarquise01", {{{2, 0.45}}, 0}},  // no lens
        {"cutmarquise01", {{{0, 2}}, 0}},
        {"cutpear02", {{}, 1}},
        {"cutpear02", {{{7, 0.8}}, 0}},  // a pear with no point
        {"cutpear02", {{{7, 1.2}}, 0}},
        {"cutpear02", {{{16, 0.05}}, 1}},
        {"cutpear02", {{{14, -0.01}}, 0}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        ASSERT_TRUE(model.valid()) << name;
        // Back to the defaults before the words are written, so that a verdict depends on nothing
        // but its own case.
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
    }
}

TEST_F(Marquise01, LengthIsTheLens)
{
    // The length is twice the ratio word minus 1: the default 1.5 gives 2 * 1.5 - 1 = 2, and times
    // the width 6 that is 12.
    EXPECT_EQ(model.get(10), 2.0);
    EXPECT_EQ(model.get(4138), 12.0);
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(32, 6.0, 0, 0.15, 1e-9);
    ExpectVertex(48, 0, -3.0, 0.15, 1e-9);
    ASSERT_EQ(model.set(10, 3.0), 1);
    // Writing a length ratio turns the formula round: (3 + 1) / 2 = 2. For 4138 below, 15 / 6 =
    // 2.5 and (2.5 + 1) / 2 = 1.75.
    EXPECT_EQ(slot(2), 2.0);
    ASSERT_EQ(model.set(4138, 15.0), 1);
    EXPECT_EQ(slot(2), 1.75);
    EXPECT_EQ(model.get(4138), 15.0);
    EXPECT_EQ(model.isCorrect(), 1);
    // The pear's ids are unknown to this cut and must be refused, not stored.
    for (int32_t pearId : {4112, 4113, 4114}) {
        EXPECT_EQ(model.set(pearId, 0.1), 0);
    }
}

TEST_F(Pear02, PearIdsAndItsOwnOutline)
{
    EXPECT_EQ(model.get(10), 1.5);
    EXPECT_EQ(model.get(4138), 9.0);
    // The share of the length on the round side. It is what puts the tip at 6 and the round end at
    // -3, against 4.5 on both sides for an oval of the same length.
    EXPECT_EQ(model.get(4112), 0.34);
    ASSERT_EQ(model.initVertex(), 1);
    // The point at +x, the round end at -x, culet on the axis.
    ExpectVertex(32, 6.0, 0, 0.15, 1e-9);
    ExpectVertex(64, -3.0, 0, 0.15, 1e-9);
    ExpectVertex(162, 0, 0, -2.79, 1e-12);

    // "Star facets" reads the pear's own crown, not a lens's (0.480395), and
    // solves back to it.
    const double starFacets = model.get(4107);
    // Nine digits are needed here, since reading the crown of another outline would give a value
    // that differs only in the third decimal.
    EXPECT_NEAR(starFacets, 0.481192357, 1e-9);
    ASSERT_EQ(model.set(4107, starFacets), 1);
    EXPECT_NEAR(slot(15), 0, 1e-5);

    // The pavilion angle sets the depth alone.
    const double mu = slot(11), rho = slot(12);
    ASSERT_EQ(model.set(4, 0.8), 1);
    EXPECT_NEAR(slot(9), 0.5 * std::tan(0.8), 1e-15);
    EXPECT_EQ(slot(11), mu);
    EXPECT_EQ(slot(12), rho);

    ASSERT_EQ(model.set(4113, 0.04), 1);
    EXPECT_EQ(slot(16), 0.04);
    ASSERT_EQ(model.initVertex(), 1);
    // The offset is a share of the width, so 0.04 moves the bottom point by 0.04 * 6 = 0.24
    // towards the tip.
    EXPECT_NEAR(vertex(162).x, 0.24, 1e-12);
    ASSERT_EQ(model.set(4114, 0.1), 1);
    EXPECT_EQ(slot(8), 0.1);
}

}  // namespace

namespace {

constexpr char kOval01Name[] = "cutoval01";
constexpr char kMarquise02Name[] = "cutmarquise02";
using Oval01 = MoonFixture<kOval01Name>;
using Marquise02 = MoonFixture<kMarquise02Name>;

TEST(MoonCuts, OtherMainsIdentity)
{
    std::vector<int32_t> marquiseIds = kTwentyIds;
    // Index 4 is 4109, and 19 takes a place at index 2 instead. The erase has to come first,
    // because the insertion shifts the later entries.
    marquiseIds.erase(marquiseIds.begin() + 4);
    marquiseIds.insert(marquiseIds.begin() + 2, 19);
    ExpectIdentity({"cutoval01", 136, 163, 133, {0xF1E2BCCA, 0x450C181F, 0x884EA2B8, 0x62D9D4A9}, kTwentyIds});
    ExpectIdentity({"cutmarquise02", 136, 159, 129, {0xEA7BE78E, 0x47F620B2, 0xCFA7C189, 0xE6993924}, marquiseIds});
    EXPECT_EQ(ReadFacetTable(CutModel(LoadedModule("cutoval01")).info().facetTable).entries + 1, 722);
    EXPECT_EQ(ReadFacetTable(CutModel(LoadedModule("cutmarquise02")).info().facetTable).entries + 1, 702);
    // 4109 is gone from the list but still answers with the same name as 19, so a caller may use
    // either.
    for (int32_t id : {19, 4109}) {
        CuttingParameterInfo name{id, nullptr, -5, -1};
        ASSERT_EQ(LoadedModule("cutmarquise02").getCuttingInfo(&name, 1, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "Total Height %") << id;
    }
}

TEST_F(Oval01, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    // Expected values have four decimals in widths, so the tolerance is 0.0001 * 6.
    const double mm = 6e-4;  // the four decimals given, in widths
    ExpectVertex(154, 0.0675 * 6, 0.1087 * 6, -0.377 * 6, mm);
    ExpectVertex(155, 0.15 * 6, 0.0449 * 6, -0.377 * 6, mm);
    EXPECT_NEAR(vertex(93).z / 6, -0.01839, 5e-6);
    EXPECT_NEAR(vertex(94).z / 6, -0.01618, 5e-6);
    EXPECT_NEAR(vertex(95).z / 6, -0.01839, 5e-6);
    // The mains on the length axis reach the tips; P156 and P159 mirror
    // P155 and P160 exactly.
    EXPECT_EQ(vertex(156).y, -vertex(155).y);
    EXPECT_EQ(vertex(159).y, -vertex(160).y);
    ExpectVertex(162, 0, 0, -0.465 * 6, 1e-12);
    EXPECT_EQ(model.isCorrect(), 1);
}

// The break line's direction for culet offsets along x.
TEST_F(Oval01, BreakLineDirection)
{
    // The cut is described here a second time so that the test can call the builders directly and
    // see the direction and its branch, which the exports do not give.
    static constexpr fancy::MoonCutting kCut{&fancy::ovalGirdleOutline, 49,      nullptr, false, false,
                                             &fancy::buildAxialMains,  nullptr};
    // Each offset goes with the branch expected for it. Up to 0.0005 either way counts as centred
    // and gives 1; 0.001 already gives 4. Further out the positive side goes from 4 to 5 and the
    // negative from 2 to 3, and 0.6 on either side gives 6.
    const struct {
        double cx;
        int which;
    } cases[] = {{0, 1},    {0.0005, 1}, {0.001, 4}, {0.1, 4},  {-0.1, 2},
                 {0.4, 5},  {-0.4, 3},   {0.6, 6},   {-0.6, 6}, {-0.0005, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        ASSERT_EQ(model.initDiamond(), 1);
        slot(13) = c.cx;
        fancy::MoonModel points;
        fancy::buildMoonCrown(kCut, model.instance(), points);
        // Crown and pavilion go into the same points object, which axialBreakDirection then reads,
        // so both builders have to run before it.
        fancy::buildMoonPavilion(kCut, model.instance(), points);
        int which = 0;
        const CutPoint3 u = fancy::axialBreakDirection(points, c.cx, &which);
        EXPECT_EQ(which, c.which);
        if (which == 1) {
            EXPECT_EQ(u.x, -1);
            EXPECT_EQ(u.y, 0);
        } else if (which == 6) {
            // Branch 6 means that no direction was found and the vector is zero. It must not be
            // scaled to length 1, so callers have to look at the branch first.
            EXPECT_EQ(u.x, 0);
            EXPECT_EQ(u.y, 0);
        } else {
            EXPECT_NEAR(std::hypot(u.x, u.y), 1, 1e-15);
        }
        if (c.cx == 0.001) {
            // Just past the centred range the direction is almost along x, with a slope of
            // -0.0004, so there is no visible jump from branch 1.
            EXPECT_NEAR(u.y / u.x, -0.0004, 0.00005);
        }
    }
}

TEST_F(Marquise02, DefaultsAndLength)
{
    static constexpr fancy::MoonCutting kCut{&fancy::marquiseGirdleOutline, 49, nullptr, true, false};
    fancy::MoonModel points;
    fancy::buildMoonCrown(kCut, model.instance(), points);
    fancy::buildMoonPavilion(kCut, model.instance(), points);
    CutPoint3 U;
    // Points 7 and 9 lie on either side of point 8 of the lower ring. The expected y of 0 puts the
    // result on the length axis.
    fancy::moonKeelPoint(points, points.girdle.lower(7), points.girdle.lower(9), &U);
    EXPECT_NEAR(U.x, 1.290392, 1e-6);
    EXPECT_NEAR(U.y, 0, 1e-12);
    EXPECT_NEAR(U.z, -0.015676, 1e-6);

    ASSERT_EQ(model.initVertex(), 1);
    // Expected values are in widths, so x is 0.252723 * 6 = 1.516338; the bottom point below is
    // -(0.44 + 0.025) * 6.
    ExpectVertex(155, 0.252723 * 6, 0, -0.377 * 6, 1e-5);
    ExpectVertex(154, 0, 0.144635 * 6, -0.377 * 6, 1e-5);
    ExpectVertex(158, 0, 0, -0.465 * 6, 1e-12);
    ExpectVertex(32, 6, 0, 0.15, 1e-9);   // the tips 12 mm apart
    ExpectVertex(64, -6, 0, 0.15, 1e-9);
    ExpectVertex(16, 0, 3, 0.15, 1e-9);   // 6 mm wide
    EXPECT_EQ(model.isCorrect(), 1);

    EXPECT_EQ(model.get(10), 2.0);
    EXPECT_EQ(model.get(4138), 12.0);
    ASSERT_EQ(model.set(10, 2.0), 1);
    // A length ratio of 2 is stored as (2 + 1) / 2 = 1.5, the default, so writing what was read
    // leaves the word as it was.
    EXPECT_EQ(slot(2), 1.5);
    EXPECT_EQ(model.get(19), model.get(4109));
    ASSERT_EQ(model.set(19, 0.7), 1);
    // Kept for comparison with the block that 4109 makes from the same defaults. Equality over all
    // the words shows that both ids run the same calculation.
    const std::vector<double> byNineteen = block();
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4109, 0.7), 1);
    EXPECT_EQ(block(), byNineteen);
    EXPECT_NEAR(model.get(19), 0.7, 1e-12);
}

TEST(MoonCuts, OtherMainsJudgeTheBlock)
{
    // For cutoval01 an offset in word 13 passes up to 0.1 either way and fails at 0.4, although a
    // break direction still exists there; finding a direction is not enough for a valid stone. An
    // offset in word 14 fails already at 0.01.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutoval01", {{{13, 0.0005}}, 1}},    {"cutoval01", {{{13, -0.0005}}, 1}},
        {"cutoval01", {{{13, 0.001}}, 1}},     {"cutoval01", {{{13, -0.001}}, 1}},
        {"cutoval01", {{{13, 0.1}}, 1}},       {"cutoval01", {{{13, -0.1}}, 1}},
        {"cutoval01", {{{13, 0.4}}, 0}},       {"cutoval01", {{{13, -0.4}}, 0}},
        {"cutoval01", {{{13, 0.6}}, 0}},       {"cutoval01", {{{13, -0.6}}, 0}},
        {"cutoval01", {{{10, 0.3}}, 0}},       {"cutoval01", {{{14, 0.01}}, 0}},
        {"cutoval01", {{{16, NAN}}, 0}},       {"cutoval01", {{{0, 2}}, 0}},
        {"cutmarquise02", {{{12, -0.3}}, 0}},  // the break point above the girdle
        {"cutmarquise02", {{{12, 0.6}}, 0}},   {"cutmarquise02", {{{10, 0.3}}, 0}},
        {"cutmarquise02", {{{11, 1.3}}, 1}},   {"cutmarquise02", {{{14, -0.01}}, 0}},
        {"cutmarquise02", {{{2, 0.45}}, 0}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
    }
    // Words 3 and 9 go with ids 38 and 48, the same pairs that RefusedWritesLeaveTheBlock zeroes
    // by hand: a flat crown angle and a pavilion without depth.
    for (const char* name : {"cutoval01", "cutmarquise02"}) {
        ExpectRefusedWrite({name, 0, 43, 0});
        ExpectRefusedWrite({name, 3, 38, 0.1});
        ExpectRefusedWrite({name, 9, 48, 0.5});
    }
}

}  // namespace

namespace {

// The moon pears and the ids under which each serves a moon value.
struct MoonPear {
    // The two modules use the same numbers for different values, so tests have to go through this
    // table. 4110 is the square table in cutpear03 and a height in cutpear01; 4138 is the length
    // in cutpear01 and a height in cutpear03.
    const char* module;
    int32_t squareTable, totalHeight, totalHeightFixMm, totalHeightMm, totalHeightFixPercent, length;
};
const MoonPear kMoonPears[] = {{"cutpear01", 4106, 4109, 4110, 4136, 4137, 4138},
                               {"cutpear03", 4110, 4111, 4112, 4139, 4138, 4136}};

TEST(MoonPears, Identities)
{
    std::vector<int32_t> pear01Ids = kTwentyIds;
    pear01Ids.insert(pear01Ids.begin() + 14, {4114, 4112, 4113});
    ExpectIdentity({"cutpear01", 136, 163, 133, {0x465FADDC, 0x485C6A40, 0x7C854F98, 0xE0C8589C}, pear01Ids});
    ExpectIdentity({"cutpear03",
                    136,
                    159,
                    129,
                    {0x15D55151, 0x478228DA, 0x90E2C19E, 0xDF64243F},
                    {1,  4136, 10,   4139, 4111, 4138, 4112, 38,   43,   7,    48,  4,
                     37, 4106, 4115, 4107, 4114, 4108, 4116, 4117, 4113, 4110, 56}});
    const std::pair<const char*, int32_t> unnamed[] = {{"cutpear01", 4115}, {"cutpear03", 4109}, {"cutpear03", 4137}};
    // An id without a name still returns 1 and leaves the caller's pointer in place, which is why
    // the record goes in with a preset string.
    for (const auto& [name, id] : unnamed) {
        const char* preset = "engine";
        CuttingParameterInfo info{id, preset, -9, -1};
        ASSERT_EQ(LoadedModule(name).getCuttingInfo(&info, 1, DC_ParameterInfo), 1);
        EXPECT_EQ(info.displayName, preset) << name << " " << id;
    }
    // The same id is the square table in cutpear01, so a name can't be carried over from one
    // module to the other.
    CuttingParameterInfo info{4106, nullptr, -9, -1};
    ASSERT_EQ(LoadedModule("cutpear03").getCuttingInfo(&info, 1, DC_ParameterInfo), 1);
    EXPECT_STREQ(info.displayName, "Square deviation");
    for (const MoonPear& pear : kMoonPears) {
        CutModel model(LoadedModule(pear.module));
        CuttingOptimizationInfo1 optimisation{9, 9, 9, 9, &model.instance()};
        ASSERT_EQ(model.module().getCuttingInfo(&optimisation, 1, DC_OptimizationInfo1), 1);
        EXPECT_EQ(optimisation.symmetry, 1);
    }
}

TEST(MoonPears, DefaultVertices)
{
    // Coordinates are given in widths; the bottom point at -0.465 is the pavilion 0.44 plus half
    // the girdle, 0.025.
    const VertexInWidths cases[] = {
        {"cutpear01", 144, 0.012867, 0.424261, -0.154709}, {"cutpear01", 147, 0.782721, 0.184482, -0.081402},
        {"cutpear01", 155, -0.431510, 0.178826, -0.079673}, {"cutpear01", 158, -0.004241, 0.184223, -0.377},
        {"cutpear01", 159, 0.251437, 0, -0.377},            {"cutpear01", 161, -0.137469, 0, -0.377},
        {"cutpear01", 162, 0, 0, -0.465},                   {"cutpear03", 144, 0.011898, 0.449873, -0.098481},
        {"cutpear03", 146, 0.552042, 0.343143, -0.065851},  {"cutpear03", 152, -0.332176, 0.334764, -0.063289},
        {"cutpear03", 154, -0.005248, 0.149190, -0.377},    {"cutpear03", 155, 0.252316, 0, -0.377},
        {"cutpear03", 157, -0.138043, 0, -0.377},           {"cutpear03", 158, 0, 0, -0.465},
    };
    ExpectVerticesInWidths(cases);
    // Each row holds a vertex, its z in cutpear01 and its z in cutpear03. Vertices 93 and 95 are
    // level, and 94 lies higher between them, in both cuts.
    const double ends[][3] = {{93, -0.014093, -0.020939}, {94, -0.010454, -0.019584}, {95, -0.014093, -0.020939}};
    CutModel first(LoadedModule("cutpear01")), third(LoadedModule("cutpear03"));
    ASSERT_EQ(first.initVertex(), 1);
    ASSERT_EQ(third.initVertex(), 1);
    for (const auto& e : ends) {
        // The index is kept as a double in the table, hence the cast; + 2 picks z, and / 6 turns
        // millimetres into widths.
        EXPECT_NEAR(first.vertices()[3 * int(e[0]) + 2] / 6, e[1], 1e-6);
        EXPECT_NEAR(third.vertices()[3 * int(e[0]) + 2] / 6, e[2], 1e-6);
    }
    // 9 × 6 mm: the point at +6, the round apex at -3.
    EXPECT_NEAR(first.vertices()[3 * 32], 6, 1e-9);
    EXPECT_NEAR(first.vertices()[3 * 64], -3, 1e-9);
    EXPECT_EQ(first.isCorrect(), 1);
    EXPECT_EQ(third.isCorrect(), 1);
}

TEST(MoonPears, ReadsAndWrites)
{
    for (const MoonPear& pear : kMoonPears) {
        SCOPED_TRACE(pear.module);
        CutModel model(LoadedModule(pear.module));
        EXPECT_NEAR(model.get(4), 0.7216549, 1e-7);
        EXPECT_NEAR(model.get(38), 0.1400415, 1e-7);
        EXPECT_NEAR(model.get(pear.totalHeight), 0.6300415, 1e-7);
        EXPECT_EQ(model.get(pear.totalHeightFixMm), model.get(pear.totalHeight));
        EXPECT_NEAR(model.get(pear.totalHeightMm), 3.780249, 1e-6);
        EXPECT_EQ(model.get(pear.length), 9.0);
        // The raw bytes of the default block. Each write below starts from them, so its check does
        // not depend on the writes before.
        const std::vector<unsigned char> defaults = model.blockBytes();
        const double H = model.get(pear.totalHeight);

        const double crown = model.get(38);
        ASSERT_EQ(model.set(43, 0.7), 1);
        // A new crown angle has to move the table and keep the crown height.
        EXPECT_NEAR(model.get(38), crown, 1e-15);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(pear.totalHeightFixPercent, 4.0), 1);
        // Height is share times width, so 4 mm at the share 0.63004 needs a width of 4 / 0.63004,
        // about 6.349.
        EXPECT_NEAR(model.slots()[1], 4.0 / H, 1e-12);
        EXPECT_NEAR(model.get(pear.totalHeight), H, 1e-15);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(pear.totalHeightFixMm, 0.7), 1);
        EXPECT_NEAR(model.get(pear.totalHeight), 0.7, 1e-12);
        EXPECT_NEAR(model.get(pear.totalHeightMm), 6 * H, 1e-12);
        model.setBlockBytes(defaults);
        ASSERT_EQ(model.set(48, 0.5), 1);
        // Written out as a product because the setter scales the old depth, and the result has to
        // match to the last bit.
        EXPECT_EQ(model.slots()[9], 0.44 * (0.5 / 0.44));
        EXPECT_EQ(model.isCorrect(), 1);
        model.setBlockBytes(defaults);
        EXPECT_EQ(model.set(57, 0.1), 0);
        EXPECT_EQ(model.set(43, 0), 0);
        // Covers both refusals at once, the unknown id and the flat crown angle. Comparing bytes
        // rules out even a partial write.
        EXPECT_EQ(model.blockBytes(), defaults);
        // "Square table" under the library's own id.
        ASSERT_EQ(model.set(pear.squareTable, 0.2), 1);
        EXPECT_EQ(model.slots()[15], 0.2);
    }
    // The depth at the point keeps the break point P144 in plan.
    CutModel first(LoadedModule("cutpear01"));
    ASSERT_EQ(first.initVertex(), 1);
    const std::vector<double> before = first.vertexCopy();
    ASSERT_EQ(first.set(48, 0.5), 1);
    ASSERT_EQ(first.initVertex(), 1);
    // Only x and y are compared: a deeper pavilion keeps the break point in plan while its height
    // is free to change.
    EXPECT_NEAR(first.vertices()[3 * 144], before[3 * 144], 1e-9);
    EXPECT_NEAR(first.vertices()[3 * 144 + 1], before[3 * 144 + 1], 1e-9);
}

TEST(MoonPears, IsCorrectJudgesTheBlock)
{
    // Words 16 and 13 pass with 0.03, while word 14 fails at 0.01 in one cut and at -0.01 in the
    // other, so a small sideways shift is refused in either direction. The 0.8 in word 7 is the
    // round share that leaves a pear without a point.
    const std::vector<std::pair<const char*, JudgedBlock>> cases = {
        {"cutpear01", {{{0, 2}}, 0}},      {"cutpear03", {{{0, 2}}, 0}},
        {"cutpear01", {{{11, 0.7}}, 0}},   // μ below the inclination of triangle 161, 128, 155
        {"cutpear01", {{{12, 0.8}}, 0}},   // the azimuth chain
        {"cutpear03", {{{12, 0.6}}, 0}},   // the last azimuth step
        {"cutpear01", {{{12, -0.3}}, 0}},  // a break point above the girdle
        {"cutpear03", {{{12, -0.3}}, 0}},
        {"cutpear01", {{{14, 0.01}}, 0}},  {"cutpear03", {{{14, -0.01}}, 0}},
        {"cutpear01", {{{7, 0.8}}, 0}},    {"cutpear03", {{{16, NAN}}, 0}},
        {"cutpear01", {{{16, 0.03}}, 1}},  {"cutpear03", {{{13, 0.03}}, 1}},
    };
    for (const auto& [name, judged] : cases) {
        CutModel model(LoadedModule(name));
        ASSERT_EQ(model.initDiamond(), 1);
        WriteWords(model, judged.words);
        EXPECT_EQ(model.isCorrect(), judged.correct) << name << " " << judged;
    }
}

}  // namespace
