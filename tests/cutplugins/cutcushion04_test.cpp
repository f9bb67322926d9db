// cutcushion04 through its exports: its own block layout, vertices, model
// check and solvers.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion04/Cushion04Geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace cutcheck;

namespace {

// Drives cutcushion04 through the fixture's model: a test writes parameters by id or words by
// slot, runs a step such as initVertex, and compares the block or the vertices with fixed numbers.
// Ids and slots reach the same block, so what set stores can be read back through slot.
// initDiamond puts the defaults back between trials. After a change initVertex has to run again
// before the vertices show it.
class Cushion04 : public CutModelTest {
protected:
    Cushion04() : CutModelTest("cutcushion04") {}

    // The azimuth of the plane through three vertices, its normal turned
    // away from the stone's middle.
    double AzimuthOf(int a, int b, int c)
    {
        const double* v = model.vertices();
        const double u[3] = {v[3 * b] - v[3 * a], v[3 * b + 1] - v[3 * a + 1], v[3 * b + 2] - v[3 * a + 2]};
        const double w[3] = {v[3 * c] - v[3 * a], v[3 * c + 1] - v[3 * a + 1], v[3 * c + 2] - v[3 * a + 2]};
        double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // A negative product with vertex a means the normal points toward the origin. n[2] may
        // keep its sign, because the azimuth reads n[0] and n[1] alone.
        if (n[0] * v[3 * a] + n[1] * v[3 * a + 1] + n[2] * v[3 * a + 2] < 0) {
            n[0] = -n[0];
            n[1] = -n[1];
        }
        // With x as the first argument the angle runs from the y axis toward x: a facet facing +y
        // gives 0, one facing +x gives pi/2.
        return std::atan2(n[0], n[1]);
    }
};

TEST_F(Cushion04, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 176);
    const GUID id{0xB5A1491B, 0x5C36, 0x4F62, {0x95, 0x3D, 0xA4, 0xE3, 0xFE, 0x4C, 0x9E, 0x2B}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion04");
    EXPECT_EQ(ListedIds(module).size(), 29u);
    // An id this cut lacks reads as NaN, which equals nothing, so isnan has to test it; writing it
    // returns 0.
    EXPECT_TRUE(std::isnan(model.get(4114)));
    EXPECT_EQ(model.set(4114, 0.2), 0);
    EXPECT_NEAR(model.get(4), std::atan(0.94), 1e-15);
    // The default stone runs from z 1.050249 down to -3.03, which is 4.080249; divided by its
    // width of 6 that is 0.680041.
    EXPECT_NEAR(model.get(19), 0.68004150764190756, 1e-14);
    EXPECT_EQ(model.get(4138), model.get(4137));
    EXPECT_EQ(model.get(4148), model.get(19));
}

// Every field after the missing corner h0 sits a word earlier than in
// cutcushion01: a write lands at this cut's own offset.
TEST_F(Cushion04, WritesLandInTheirOwnWords)
{
    // A word's byte is 8 times its slot. Bytes 136 and 144 are left out because their ids also
    // move a second word.
    const struct {
        int32_t id;
        int byte;
    } fields[] = {{1, 8},     {10, 16},   {37, 48},   {4147, 56}, {4106, 64}, {4107, 72}, {4108, 80},
                  {4109, 88}, {4110, 104}, {4116, 112}, {4118, 120}, {4117, 128}, {4149, 152}, {4150, 160},
                  {4115, 168}, {4111, 40}};
    for (const auto& f : fields) {
        // Each row starts from the defaults, so no earlier write can affect its result.
        ASSERT_EQ(model.initDiamond(), 1);
        const double value = 0.123456789;
        ASSERT_EQ(model.set(f.id, value), 1) << f.id;
        double stored;
        std::memcpy(&stored, model.blockBytes().data() + f.byte, 8);
        EXPECT_EQ(stored, value) << f.id;
        EXPECT_EQ(model.get(f.id), value) << f.id;
    }
    // The pair writes land on the h0 words at 136 and 144.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4112, 0.25), 1);
    ASSERT_EQ(model.set(4113, 0.15), 1);
    EXPECT_EQ(slot(17), 0.25);
    EXPECT_EQ(slot(18), 0.15);
    // A write to h0 moves h1 by the same amount, keeping the default gap of 0.03: 0.25 gives 0.22,
    // and 0.15 gives 0.12.
    EXPECT_NEAR(slot(19), 0.22, 1e-15);
    EXPECT_NEAR(slot(20), 0.12, 1e-15);
}

TEST_F(Cushion04, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.050249046);
    ExpectVertex(1, 1.478878273, 1.478878273, 1.050249046);
    ExpectVertex(81, 0.471350228, 2.985745241, -0.155330910);
    ExpectVertex(144, 0, 2.055559572, -1.41);
    ExpectVertex(145, 0.540522986, 2.131538193, -1.23);
    ExpectVertex(146, 1.412723995, 2.356097491, -0.81);
    ExpectVertex(148, 2.131538193, 0.540522986, -1.23);
    ExpectVertex(164, 0, 0.591551309, -2.6916);
    ExpectVertex(168, 0, 0, -3.03);
    // The turning the model check tests, seen on the built stone.
    EXPECT_NEAR(AzimuthOf(164, 144, 145), 0.2354, 1e-4);
    EXPECT_NEAR(AzimuthOf(168, 164, 88), M_PI / 4, 1e-12);
    EXPECT_TRUE(model.canariesIntact());

    // The crown is cutcushion01's.
    CutModel master(LoadedModule("cutcushion01"));
    ASSERT_EQ(master.initVertex(), 1);
    // Compares bit for bit: 80 vertices of three doubles, 24 bytes each.
    EXPECT_EQ(std::memcmp(master.vertices(), model.vertices(), 80 * 24), 0);

    // The corner angle moves no crown, axis, side or culet point.
    const std::vector<double> before = model.vertexCopy();
    // Written straight into the block, so no setter can adjust other words along with it.
    slot(cushion04::kPavCornerAngle) = 0.75;
    ASSERT_EQ(model.initVertex(), 1);
    for (int v : {0, 40, 79, 144, 149, 164, 165, 166, 167, 168}) {
        EXPECT_EQ(std::memcmp(&before[3 * v], model.vertices() + 3 * v, 24), 0) << v;
    }
}

TEST_F(Cushion04, PavilionSolvers)
{
    const CuttingInstance& instance = model.instance();
    EXPECT_EQ(cushion04::TestHalfFacetFold(1, instance), 0);
    EXPECT_EQ(cushion04::TestHalfFacetFold(2, instance), 0);
    EXPECT_EQ(cushion04::TestHalfFacetFold(3, instance), 0);

    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before = model.vertexCopy();
    // Copied before the write below, since slots() points into the block that set changes.
    const std::vector<double> defaults(model.slots(), model.slots() + cushion04::kSlots);
    ASSERT_EQ(model.set(48, 0.5), 1);
    const double k = 0.5 / 0.47;
    for (int s : {cushion04::kPavFrontAngle, cushion04::kPavCornerAngle, cushion04::kPavFlankAngle}) {
        // Stretching heights by k multiplies an angle's tangent, not the angle itself.
        EXPECT_NEAR(slot(s), std::atan(k * std::tan(defaults[s])), 1e-12) << s;
    }
    EXPECT_NEAR(slot(cushion04::kPavCornFacetHt), 0.1 * k, 1e-15);
    ASSERT_EQ(model.initVertex(), 1);
    for (int v = 0; v < cushion04::kVertices; ++v) {
        // Heights stretch about the plane z = -0.21 and the crown stays put. The culet goes from
        // -3.03 to -0.21 - 2.82 * 0.5 / 0.47 = -3.21.
        const double z = v < 80 ? before[3 * v + 2] : -0.21 + k * (before[3 * v + 2] + 0.21);
        EXPECT_NEAR(model.vertices()[3 * v + 2], z, 1e-9) << v;
    }

    // Folded front half: up moves h0 alone, down moves h1 alone.
    ASSERT_EQ(model.initDiamond(), 1);
    // The default h0 is 0.2, so an h1 of 0.3 passes it and folds the half.
    slot(cushion04::kPavFrontFacetH1) = 0.3;
    EXPECT_EQ(cushion04::TestHalfFacetFold(1, instance), 1);
    ASSERT_EQ(model.set(4112, 0.25), 1);
    EXPECT_EQ(slot(cushion04::kPavFrontFacetH0), 0.25);
    EXPECT_EQ(slot(cushion04::kPavFrontFacetH1), 0.3);
    ASSERT_EQ(model.set(4112, 0.1), 1);
    EXPECT_EQ(slot(cushion04::kPavFrontFacetH0), 0.25);
    // The requested drop from 0.25 to 0.1 is 0.15, and h1 takes it: 0.3 - 0.15 = 0.15.
    EXPECT_NEAR(slot(cushion04::kPavFrontFacetH1), 0.15, 1e-15);
}

class Cushion04Judged : public Cushion04, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion04Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

// Each block is the defaults with the listed words replaced. A word of NaN must be refused as
// well, although it fails every ordinary comparison.
INSTANTIATE_TEST_SUITE_P(
    Checks, Cushion04Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kGirdleRatio, 0.85}}, 0}, JudgedBlock{{{kGirdleRatio, 1.25}}, 0},
                      JudgedBlock{{{kGirdleRatio, 0.9}}, 1}, JudgedBlock{{{cushion04::kPavFrontFacetH1, 0.3}}, 0},
                      JudgedBlock{{{cushion04::kPavCornFacetHt, NAN}}, 0}, JudgedBlock{{{cushion04::kLowerFacetsDepth, 1}}, 0},
                      JudgedBlock{{{cushion04::kPavCornerAngle, 0.6}}, 0}, JudgedBlock{{{cushion04::kPavCornerAngle, 1.2}}, 0},
                      JudgedBlock{{{kSquareTable, 0.9}}, 0}, JudgedBlock{{{kRoundFirstDir, 0}}, 0}));

}  // namespace
