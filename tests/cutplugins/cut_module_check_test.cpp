// The geometric check: its own faults first, then every cut plug-in on its
// default block, on the blocks its model check accepts and on a seeded
// sweep of changed blocks.

#include "CutModuleCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

// A unit cube, loops counter-clockwise seen from outside.
const uint16_t kCube[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,
                          2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
const double kCubeVertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

TEST(CutModuleCheck, PassesACubeAndFindsItsFaults)
{
    const FacetTable cube = ReadFacetTable(kCube);
    ASSERT_EQ(cube.loops.size(), 6u);
    EXPECT_EQ(cube.vertexCount, 8);
    EXPECT_EQ(cube.entries, 30);
    PolyhedronReport report = CheckPolyhedron(cube, kCubeVertices);
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.concave, "");
    EXPECT_EQ(report.edges, 12);
    EXPECT_NEAR(report.volume, 1, 1e-15);

    // One loop turned round: its edges run the same way as its neighbours'.
    FacetTable flipped = cube;
    std::reverse(flipped.loops[2].begin(), flipped.loops[2].end());
    EXPECT_NE(CheckPolyhedron(flipped, kCubeVertices).fault, "");

    // A vertex pushed off its loops' planes.
    double dented[24];
    std::memcpy(dented, kCubeVertices, sizeof dented);
    dented[3 * 6 + 2] = 0.999;
    EXPECT_NE(CheckPolyhedron(cube, dented).fault.find("not planar"), std::string::npos);

    // A vertex the loops do not use, and one that is not finite.
    FacetTable unused = cube;
    unused.vertexCount = 9;
    EXPECT_NE(CheckPolyhedron(unused, kCubeVertices).fault, "");
    std::memcpy(dented, kCubeVertices, sizeof dented);
    dented[4] = NAN;
    EXPECT_NE(CheckPolyhedron(cube, dented).fault, "");
}

TEST(CutModuleCheck, ReportsAConcaveSolid)
{
    // The cube with its top replaced by a pyramid pointing inwards (apex 8).
    const uint16_t dented[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3,
                               4, 5, 8, 4, 5, 6, 8, 5, 6, 7, 8, 6, 7, 4, 8, 7, 0xFFFF};
    double vertices[27];
    std::memcpy(vertices, kCubeVertices, sizeof kCubeVertices);
    vertices[24] = 0.5;
    vertices[25] = 0.5;
    vertices[26] = 0.8;
    const PolyhedronReport report = CheckPolyhedron(ReadFacetTable(dented), vertices);
    EXPECT_EQ(report.fault, "");
    EXPECT_NE(report.concave, "");
    EXPECT_NEAR(report.volume, 1 - 0.2 / 3, 1e-15);
}

TEST(CutModuleCheck, UnterminatedTablesAreRefused)
{
    const uint16_t open[] = {0, 1, 2, 0, 3, 4, 5};
    EXPECT_TRUE(ReadFacetTable(open, 7).loops.empty());
    const uint16_t unclosed[] = {0, 1, 2, 0xFFFF};
    EXPECT_TRUE(ReadFacetTable(unclosed).loops.empty());
}

// A block of a cut: the default with one word changed.
struct ChangedBlock {
    int slot;
    double value;
    bool convex;  // false where the cut's own model check accepts a dented stone
};

// A cut plug-in and the blocks its model check accepts besides the default.
struct PluginCase {
    const char* module;
    int loops;
    int vertices;
    std::vector<ChangedBlock> accepted;
};

std::string PrintCase(const ::testing::TestParamInfo<PluginCase>& info) { return info.param.module; }

class EveryCutPlugin : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override { ASSERT_TRUE(module.loaded()) << module.path; }
    CutModule module{GetParam().module};
};

TEST_P(EveryCutPlugin, ExportsTheSevenNamesAloneAndNeedsOnlySystemLibraries)
{
    EXPECT_EQ(ExportedNames(module.path),
              (std::vector<std::string>{"GetCuttingInfo", "GetCuttingList", "GetParameter", "InitDiamond",
                                        "InitVertex", "IsCorrect", "SetParameter"}));
    const std::vector<std::string> system{"libc.so.6", "libgcc_s.so.1", "libm.so.6", "libstdc++.so.6"};
    const std::vector<std::string> needed = NeededLibraries(module.path);
    EXPECT_FALSE(needed.empty());
    for (const std::string& library : needed) {
        EXPECT_NE(std::find(system.begin(), system.end(), library), system.end()) << library;
    }
}

TEST_P(EveryCutPlugin, DefaultAndAcceptedBlocksAreSoundPolyhedra)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    EXPECT_EQ(int(table.loops.size()), GetParam().loops);
    EXPECT_EQ(table.vertexCount, GetParam().vertices);

    std::vector<ChangedBlock> blocks{{-1, 0, true}};
    blocks.insert(blocks.end(), GetParam().accepted.begin(), GetParam().accepted.end());
    for (const ChangedBlock& block : blocks) {
        SCOPED_TRACE(testing::Message() << "slot " << block.slot << " = " << block.value);
        ASSERT_EQ(model.initDiamond(), 1);
        if (block.slot >= 0) {
            model.slots()[block.slot] = block.value;
        }
        ASSERT_EQ(model.isCorrect(), 1);
        ASSERT_EQ(model.initVertex(), 1);
        const PolyhedronReport report = CheckPolyhedron(table, model.vertices());
        EXPECT_EQ(report.fault, "");
        EXPECT_EQ(report.concave.empty(), block.convex) << report.concave;
        EXPECT_EQ(table.vertexCount - report.edges + int(table.loops.size()), 2);
    }
    EXPECT_TRUE(model.canariesIntact());
}

TEST_P(EveryCutPlugin, SeededSweepStaysInsideItsArrays)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    const std::vector<double> defaults(model.slots(), model.slots() + model.slotCount());
    std::mt19937 random(20261217);
    int accepted = 0, refused = 0;
    std::vector<std::string> concave;

    const auto judge = [&](const std::string& what) {
        const int correct = model.isCorrect();
        const int built = model.initVertex();
        ASSERT_TRUE(model.canariesIntact()) << what;
        if (correct != 1) {
            ++refused;
            return;
        }
        ++accepted;
        ASSERT_EQ(built, 1) << what;
        const PolyhedronReport report = CheckPolyhedron(table, model.vertices());
        ASSERT_EQ(report.fault, "") << what;
        if (!report.concave.empty()) {
            concave.push_back(what + ": " + report.concave);
        }
    };
    // Each word by ±1 % and ±5 %.
    for (int slot = 1; slot < model.slotCount(); ++slot) {
        for (double change : {-0.05, -0.01, 0.01, 0.05}) {
            std::memcpy(model.slots(), defaults.data(), defaults.size() * 8);
            model.slots()[slot] = defaults[slot] * (1 + change);
            judge("slot " + std::to_string(slot) + " x" + std::to_string(1 + change));
        }
    }
    // Mixes of one to three changes of up to ±20 %.
    std::uniform_int_distribution<int> slots(1, model.slotCount() - 1), steps(1, 3);
    std::uniform_real_distribution<double> change(-0.2, 0.2);
    for (int i = 0; i < 200; ++i) {
        std::memcpy(model.slots(), defaults.data(), defaults.size() * 8);
        std::string what = "mix";
        for (int n = steps(random); n > 0; --n) {
            const int slot = slots(random);
            const double factor = 1 + change(random);
            model.slots()[slot] *= factor;
            what += " slot " + std::to_string(slot) + " x" + std::to_string(factor);
        }
        judge(what);
    }
    std::printf("%s: %d accepted, %d refused, %zu accepted but not convex\n", GetParam().module, accepted, refused,
                concave.size());
    for (const std::string& line : concave) {
        std::printf("  not convex: %s\n", line.c_str());
    }
    EXPECT_GT(accepted, 0);
}

// cutcushion01: girdleRatio 0.8 lets the lower axis point on x stand out of
// the flank main, and pavFlankFacetH1 0.21 folds the flank triangle across
// the axis (the model check tests that fold on the front only).
const PluginCase kCushion01{"cutcushion01",
                            149,
                            173,
                            {{2, 0.8, false},
                             {2, 0.85, true},
                             {2, 1.05, true},
                             {2, 1.1, true},
                             {5, 0.5, true},
                             {21, 0.19, true},
                             {21, 0.21, false},
                             {14, 1.1, true}}};

// cutcushion02 and cutcushion03: the blocks their model checks accept.
const PluginCase kCushion02{"cutcushion02",
                            125,
                            165,
                            {{19, 0.2, true}, {13, 0.95, true}, {5, 0.5, true}, {2, 1.05, true}}};
const PluginCase kCushion03{"cutcushion03", 133, 173, {{22, 0.01, true}, {15, 0.75, true}, {2, 1.05, true}}};

INSTANTIATE_TEST_SUITE_P(Cuttings, EveryCutPlugin, ::testing::Values(kCushion01, kCushion02, kCushion03),
                         PrintCase);

}  // namespace
