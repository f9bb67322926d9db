// cutcushion09 through its exports, and its pavilion solvers.

#include "CutModelTest.h"

#include "cutplugins/cushion/cutcushion09/Cushion09Geometry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace cutcheck;
namespace cushion09 {

namespace {

class Cushion09 : public CutModelTest {
protected:
    Cushion09() : CutModelTest("cutcushion09") {}
};

constexpr double kDegree = M_PI / 180;

TEST_F(Cushion09, IdentityAndParameters)
{
    const CuttingClassInfo& info = model.info();
    EXPECT_EQ(info.parameterBlockBytes, 192);
    const GUID id{0x740B9493, 0xD0AA, 0x4BB7, {0x90, 0xE3, 0xF3, 0xF9, 0xAD, 0x50, 0xD7, 0x2E}};
    EXPECT_TRUE(info.classId == id);
    EXPECT_STREQ(info.name, "cutcushion09");
    EXPECT_STREQ(info.name2, "cutcushion09");

    EXPECT_EQ(ListedIds(module),
              (std::vector<int32_t>{1,    4136, 10,   4139, 4140, 4141, 4142, 38,   43,   7,
                                    48,   4,    37,   4107, 4108, 4109, 4106, 4110, 4116, 4117,
                                    4118, 4112, 4113, 4138, 4114, 4115, 4143, 4137, 4111}));
    const char* preset = "engine";
    const struct {
        int32_t id;
        const char* name;
        intptr_t kind;
    } names[] = {
        {4106, "Girdle facet param.", -5}, {4117, "Pav. corner angle", -5}, {4118, "Pav. flank angle", -5},
        {4138, "Pav. corner facet h", -2}, {4143, "Deep corner facet", -2}, {4140, "Total Height %", -2},
        {4141, "TotalHeightFix %", -5},    {4137, "Star facets", -2},       {1, preset, -5},
        {4120, preset, -5},                {4147, preset, -5},
    };
    for (const auto& n : names) {
        CuttingParameterInfo record{n.id, preset, -5, -1};
        ASSERT_EQ(module.getCuttingInfo(&record, 1, DC_ParameterInfo), 1) << n.id;
        EXPECT_STREQ(record.displayName, n.name) << n.id;
        EXPECT_EQ(record.valueKind, n.kind) << n.id;
    }
}

TEST_F(Cushion09, DefaultReads)
{
    const struct {
        int32_t id;
        double value;
    } reads[] = {
        {4, std::atan(0.94)},          {38, 0.14004150764190756}, {4140, 0.70004150764190756},
        {4139, 4.2002490458514455},    {4141, 4.2002490458514455}, {4136, 7.2},
        {4137, 0.5027933846},          {4143, 0.0},                {4138, 0.06},
        {4117, 0.872664625997},        {4118, 1.0471975511964},    {4106, 0.75},
    };
    for (const auto& r : reads) {
        EXPECT_NEAR(model.get(r.id), r.value, 1e-10) << r.id;
    }
    // The second girdle-facet word has no id; the reserved word neither.
    for (int32_t id : {4147, 4119, 4146, 19, 2}) {
        EXPECT_TRUE(std::isnan(model.get(id))) << id;
    }
}

TEST_F(Cushion09, DefaultVertices)
{
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(0, 0, 1.8, 1.110249046);
    ExpectVertex(1, 1.824658340, 1.469330284, 1.110249046);
    ExpectVertex(8, 1.771858731, 2.172792206, 0.849217133);
    ExpectVertex(16, 0, 3, 0.27);
    ExpectVertex(17, 0.528697751, 2.987401801, 0.236596211);
    ExpectVertex(20, 2.102806191, 2.799000235, 0.27);
    ExpectVertex(80, 0, 3, 0.108025578);
    ExpectVertex(84, 2.102806191, 2.799000235, -0.27);
    ExpectVertex(96, 3.6, 0, 0.134868984);
    ExpectVertex(144, 0, 2.607584840, -0.63);
    ExpectVertex(145, 0.778086450, 2.671389971, -0.51);
    ExpectVertex(146, 2.536447230, 2.042507711, -0.63);
    ExpectVertex(147, 3.227684719, 0.719493877, -0.51);
    ExpectVertex(148, 3.158402686, 0, -0.63);
    ExpectVertex(160, 0, 0.952888027, -2.526);
    ExpectVertex(161, 1.143465633, 0, -2.526);
    ExpectVertex(164, 0, 0, -3.09);
    ExpectVertex(165, 2.102806191, 2.799000235, -0.27);
    // The junctions sit on the lower girdle when deepCornerFacet is 0.
    const int junctionOnGirdle[8] = {84, 92, 100, 108, 116, 124, 132, 140};
    for (int k = 0; k < 8; ++k) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(model.vertices()[3 * (165 + k) + c], model.vertices()[3 * junctionOnGirdle[k] + c], 1e-12)
                << 165 + k;
        }
    }
    EXPECT_TRUE(model.canariesIntact());
}

TEST_F(Cushion09, DeepCornerFacetAndSquareTable)
{
    slot(kDeepCornerFacet) = 0.5;
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(165, 2.225254660, 2.773942255, -0.27);
    ExpectVertex(146, 2.581624076, 2.078886965, -0.63);
    EXPECT_NEAR(model.vertices()[3 * 84 + 2], -0.222872794, 1e-8);
    EXPECT_NEAR(model.vertices()[3 * 80 + 2], 0.155152784, 1e-8);
    EXPECT_EQ(model.isCorrect(), 1);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.initVertex(), 1);
    const std::vector<double> before = model.vertexCopy();
    slot(kSquareTable) = 0.5;
    ASSERT_EQ(model.initVertex(), 1);
    ExpectVertex(8, 2.109142560, 2.586396103, 0.559608566);
    for (int v = 0; v < 173; ++v) {
        const bool mayMove = (v >= 8 && v < 16) || (v >= 16 && v < 80 && (v - 16) % 4 != 0);
        // The lower girdle is the upper one dropped onto the mains: it keeps
        // its place up to rounding.
        for (int c = 0; c < 3 && !mayMove; ++c) {
            EXPECT_NEAR(before[3 * v + c], model.vertices()[3 * v + c], 1e-12) << v;
        }
    }
}

// Loaded afresh after cutcushion01 went into the global namespace, the
// module still binds its own code: a copy of it gets a handle of its own.
TEST_F(Cushion09, OwnCodeWithCutcushion01LoadedGlobally)
{
    void* first = dlopen(ModulePath("cutcushion01").c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(first, nullptr);
    const std::string copy = ::testing::TempDir() + "cutcushion09-" + std::to_string(getpid()) + ".so";
    std::filesystem::copy_file(ModulePath("cutcushion09"), copy, std::filesystem::copy_options::overwrite_existing);
    void* own = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::filesystem::remove(copy);
    ASSERT_NE(own, nullptr);
    const auto info = reinterpret_cast<GetCuttingInfoFunction>(dlsym(own, "GetCuttingInfo"));
    const auto initDiamond = reinterpret_cast<CuttingInstanceFunction>(dlsym(own, "InitDiamond"));
    const auto initVertex = reinterpret_cast<CuttingInstanceFunction>(dlsym(own, "InitVertex"));
    const auto get = reinterpret_cast<GetParameterFunction>(dlsym(own, "GetParameter"));
    ASSERT_TRUE(info && initDiamond && initVertex && get);
    EXPECT_NE(reinterpret_cast<void*>(initVertex), reinterpret_cast<void*>(module.initVertex));

    CuttingClassInfo classInfo{};
    ASSERT_EQ(info(&classInfo, 1, DC_ClassInfo), 1);
    ASSERT_EQ(classInfo.parameterBlockBytes, 192);
    std::vector<double> block(192 / 8 + 1), vertices(3 * kVertices);
    CuttingInstance instance{&classInfo, block.data(), 192, vertices.data()};
    ASSERT_EQ(initDiamond(&instance, 1), 1);
    ASSERT_EQ(initVertex(&instance, 1), 1);
    EXPECT_NEAR(vertices[3 * 84], 2.102806191, 1e-8);
    EXPECT_NEAR(vertices[3 * 84 + 1], 2.799000235, 1e-8);
    const int32_t starFacets = 4137;
    double value = 0;
    ASSERT_EQ(get(&value, &starFacets, 1, &instance, 1), 1);
    EXPECT_NEAR(value, 0.5027933846, 1e-10);
    dlclose(own);
    dlclose(first);
}

TEST_F(Cushion09, PavilionSolvers)
{
    const CuttingInstance& instance = model.instance();
    EXPECT_EQ(TestHalfFacetFold(1, instance), 0);
    EXPECT_EQ(TestHalfFacetFold(2, instance), 0);
    EXPECT_EQ(TestHalfFacetFold(3, instance), 0);
    slot(kPavFrontFacetH1) = 0.1;
    EXPECT_EQ(TestHalfFacetFold(1, instance), 1);
    // Pair rule: folded, on the way down only h1 moves; on the way up h0 alone.
    ASSERT_EQ(model.set(4112, 0.05), 1);
    EXPECT_EQ(slot(kPavFrontFacetH0), 0.06);
    EXPECT_NEAR(slot(kPavFrontFacetH1), 0.09, 1e-15);
    slot(kPavFrontFacetH1) = 0.1;
    ASSERT_EQ(model.set(4112, 0.08), 1);
    EXPECT_EQ(slot(kPavFrontFacetH0), 0.08);
    EXPECT_EQ(slot(kPavFrontFacetH1), 0.1);
    // Not folded: the flank pair moves together.
    ASSERT_EQ(model.set(4114, 0.05), 1);
    EXPECT_EQ(slot(kPavFlankFacetH0), 0.05);
    EXPECT_NEAR(slot(kPavFlankFacetH1), 0.03, 1e-15);

    ASSERT_EQ(model.initDiamond(), 1);
    const std::vector<double> defaults(model.slots(), model.slots() + kSlots);
    ASSERT_EQ(ScalePavilionHeights(1, instance), 1);
    for (int s = 1; s < kSlots; ++s) {
        EXPECT_NEAR(slot(s), defaults[s], 1e-12) << s;
    }
    ASSERT_EQ(model.set(48, 0.5), 1);
    EXPECT_NEAR(slot(kPavFrontAngle), 1.107303237, 1e-9);
    EXPECT_NEAR(slot(kPavCornerAngle), 0.902950632, 1e-9);
    EXPECT_NEAR(slot(kPavFlankAngle), 1.073567845, 1e-9);
    EXPECT_NEAR(slot(kPavilionDepth), 0.5, 1e-15);
    EXPECT_NEAR(slot(kPavFrontFacetH0), 0.06 * 0.5 / 0.47, 1e-15);
    EXPECT_NEAR(slot(kPavFlankFacetH1), 0.04 * 0.5 / 0.47, 1e-15);
    EXPECT_NEAR(slot(kPavCornerFacetH), 0.06 * 0.5 / 0.47, 1e-15);
    EXPECT_EQ(slot(kLowerFacetsDepth), 0.8);

    // A low point on its chord gives no plane: the angle stays.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavCornerFacetH) = 0;
    ASSERT_EQ(ScalePavilionHeights(1.1, instance), 1);
    EXPECT_EQ(slot(kPavCornerAngle), defaults[kPavCornerAngle]);
    EXPECT_NEAR(slot(kPavFrontAngle), std::atan(1.1 * std::tan(defaults[kPavFrontAngle])), 1e-12);
}

TEST_F(Cushion09, Writes)
{
    EXPECT_EQ(model.set(7, 1.0), 0);  // no table the formulas take: refused
    EXPECT_EQ(slot(kTableDiameter), 0.6);
    ASSERT_EQ(model.set(43, 40 * kDegree), 1);
    EXPECT_NEAR(slot(kTableDiameter), 1 - 0.4 * std::tan(35 * kDegree) / std::tan(40 * kDegree), 1e-12);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4137, 0.6), 1);
    EXPECT_NEAR(slot(kSquareTable), 0.14129, 1e-4);
    EXPECT_NEAR(model.get(4137), 0.6, 1e-5);

    ASSERT_EQ(model.initDiamond(), 1);
    const std::vector<double> defaults(model.slots(), model.slots() + kSlots);
    const double height = model.get(4141);
    ASSERT_EQ(model.set(4141, 2 * height), 1);
    EXPECT_NEAR(slot(kDiameter), 12, 1e-12);
    for (int s = 2; s < kSlots; ++s) {
        EXPECT_EQ(slot(s), defaults[s]) << s;
    }

    // Keeping the height in millimetres: half the fraction, twice the width.
    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4142, model.get(4142) / 2), 1);
    EXPECT_NEAR(slot(kDiameter), 12, 1e-12);
    EXPECT_NEAR(model.get(4139), height, 1e-9);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.045, 1e-15);

    ASSERT_EQ(model.initDiamond(), 1);
    ASSERT_EQ(model.set(4140, 0.77), 1);
    EXPECT_NEAR(model.get(4140), 0.77, 1e-9);
    EXPECT_NEAR(slot(kGirdleThicknessBezel), 0.09 * 0.77 / 0.70004150764190756, 1e-12);
    ASSERT_EQ(model.set(4136, 6.6), 1);
    EXPECT_NEAR(slot(kGirdleRatio), 1.1, 1e-15);
    ASSERT_EQ(model.set(4, std::atan(1.0)), 1);
    EXPECT_NEAR(slot(kPavilionDepth), 0.5, 1e-12);

    // Writes through a zero divisor change nothing and are refused.
    ASSERT_EQ(model.initDiamond(), 1);
    slot(kPavilionDepth) = 0;
    const std::vector<unsigned char> flat = model.blockBytes();
    for (int32_t id : {48, 4}) {
        EXPECT_EQ(model.set(id, 0.5), 0) << id;
        EXPECT_EQ(model.blockBytes(), flat) << id;
    }
    slot(kDiameter) = 0;
    const std::vector<unsigned char> narrow = model.blockBytes();
    for (int32_t id : {4136, 4139}) {
        EXPECT_EQ(model.set(id, 5), 0) << id;
        EXPECT_EQ(model.blockBytes(), narrow) << id;
    }
    for (int32_t id : {2, 19, 4146, 4147, 4119}) {
        EXPECT_EQ(model.set(id, 0.5), 0) << id;
    }
}

class Cushion09Judged : public Cushion09, public ::testing::WithParamInterface<JudgedBlock> {};

TEST_P(Cushion09Judged, IsCorrect)
{
    WriteWords(model, GetParam().words);
    EXPECT_EQ(model.isCorrect(), GetParam().correct);
}

INSTANTIATE_TEST_SUITE_P(
    RangeChecks, Cushion09Judged,
    ::testing::Values(JudgedBlock{{{kDeepCornerFacet, -0.01}}, 0}, JudgedBlock{{{kSquareTable, -1}}, 0},
                      JudgedBlock{{{kPavilionDepth, 0}}, 0}, JudgedBlock{{{kBlockVersion, 2}}, 0},
                      JudgedBlock{{{kTableDiameter, 0.005}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 1}}, 0},
                      JudgedBlock{{{kCornerRoundness, 0}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, -0.01}}, 0}));

// A NaN anywhere, the reserved word included, and an infinite arc.
INSTANTIATE_TEST_SUITE_P(
    NonFiniteWords, Cushion09Judged,
    ::testing::Values(JudgedBlock{{{kSquareTable, NAN}}, 0}, JudgedBlock{{{kReserved, NAN}}, 0},
                      JudgedBlock{{{kPavFlankFacetH1, NAN}}, 0}, JudgedBlock{{{kDeepCornerFacet, INFINITY}}, 0},
                      JudgedBlock{{{kRoundFirstDir, 0}}, 0}));

INSTANTIATE_TEST_SUITE_P(
    ModelCheck, Cushion09Judged,
    ::testing::Values(JudgedBlock{{}, 1}, JudgedBlock{{{kSquareTable, 0.5}}, 1}, JudgedBlock{{{kGirdleRatio, 1.0}}, 1},
                      JudgedBlock{{{kDeepCornerFacet, 0.99}}, 1}, JudgedBlock{{{kPavCornerFacetH, 0.01}}, 1},
                      JudgedBlock{{{kSquareTable, 1.0}}, 0}, JudgedBlock{{{kTableDiameter, 0.8}}, 0},
                      JudgedBlock{{{kDeepCornerFacet, 1.01}}, 0}, JudgedBlock{{{kPavFrontFacetH1, 0.1}}, 0},
                      JudgedBlock{{{kPavFrontAngle, 0.3}}, 0}, JudgedBlock{{{kLowerFacetsDepth, 0.2}}, 0},
                      JudgedBlock{{{kPavCornerFacetH, 0.3}}, 0}, JudgedBlock{{{kPavCornerAngle, 0.6}}, 0},
                      JudgedBlock{{{kPavFlankAngle, 0.5}}, 0}, JudgedBlock{{{kPavFlankFacetH1, 0.1}}, 0},
                      JudgedBlock{{{kGirdleFacetPar1, 0.1}}, 0}, JudgedBlock{{{kGirdleThicknessBezel, 0.03}}, 0},
                      JudgedBlock{{{kPavFrontAngle, 1.3}}, 0}));

}  // namespace

}  // namespace cushion09
