// The geometric check: its own faults first, then every cut plug-in on its
// default block, on the blocks its model check accepts and on a seeded
// sweep of changed blocks.

#include "CutModuleCheck.h"
#include "SolidFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {


// Each fault is made by changing one thing in a cube that first passes, so a failure to report it
// points at a single check. The changed tables are copies of `cube`, so no step inherits the fault
// of the one before.
TEST(CutModuleCheck, PassesACubeAndFindsItsFaults)
{
    const FacetTable cube = ReadFacetTable(kCube);
    ASSERT_EQ(cube.loops.size(), 6u);
    EXPECT_EQ(cube.vertexCount, 8);
    // A loop names its first vertex again at its end, so a four-sided face takes five entries: 6 ×
    // 5 = 30, with the end mark not counted.
    EXPECT_EQ(cube.entries, 30);
    PolyhedronReport report = CheckPolyhedron(cube, kCubeVertices);
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.concave, "");
    // The six faces hold 24 directed edges, and each edge of the solid is walked by two faces,
    // which gives 12. Euler's formula then holds: 8 - 12 + 6 = 2.
    EXPECT_EQ(report.edges, 12);
    EXPECT_NEAR(report.volume, 1, 1e-15);

    // One loop turned round: its edges run the same way as its neighbours'.
    FacetTable flipped = cube;
    // Loop 2 is 0, 1, 5, 4, 0. Because it starts and ends on the same vertex, it is still closed
    // when reversed, so only the edge direction is at fault: it now runs 1 to 0, which loop 0 (0,
    // 3, 2, 1, 0) does too.
    std::reverse(flipped.loops[2].begin(), flipped.loops[2].end());
    EXPECT_NE(CheckPolyhedron(flipped, kCubeVertices).fault, "");

    // A vertex pushed off its loops' planes.
    double dented[24];
    std::memcpy(dented, kCubeVertices, sizeof dented);
    // This is z of vertex 6, lowered from 1 to 0.999. The vertex stays on the planes x = 1 and y =
    // 1 of its two side faces, so the top face 4, 5, 6, 7 alone is bent. The shift of 0.001 is far
    // above the planarity limit of 1e-9 of the diameter.
    dented[3 * 6 + 2] = 0.999;
    EXPECT_NE(CheckPolyhedron(cube, dented).fault.find("not planar"), std::string::npos);

    // A vertex the loops do not use, and one that is not finite.
    FacetTable unused = cube;
    unused.vertexCount = 9;
    EXPECT_NE(CheckPolyhedron(unused, kCubeVertices).fault, "");
    // The array is reset to the true cube first; otherwise the lowered vertex 6 would still give a
    // fault and the check for finite values would not be tested on its own.
    std::memcpy(dented, kCubeVertices, sizeof dented);
    // Index 4 is y of vertex 1, since each vertex takes three doubles in a row.
    dented[4] = NAN;
    EXPECT_NE(CheckPolyhedron(cube, dented).fault, "");
}

// A dent is not a fault: the surface is still closed with planar loops, so `fault` has to stay
// empty while `concave` names a loop. The plug-in tests rely on this split to accept the blocks
// whose row expects a dented stone.
TEST(CutModuleCheck, ReportsAConcaveSolid)
{
    // The cube with its top replaced by a pyramid pointing inwards.
    const std::array<double, 27> vertices = PyramidTopCubeVertices(0.8);
    const PolyhedronReport report = CheckPolyhedron(ReadFacetTable(kPyramidTopCube), vertices.data());
    EXPECT_EQ(report.fault, "");
    EXPECT_NE(report.concave, "");
    // The inward pyramid has a base of area 1 and a height of 1 - 0.8 = 0.2, so it takes 0.2 / 3
    // away from the cube's volume and leaves about 0.9333.
    EXPECT_NEAR(report.volume, 1 - 0.2 / 3, 1e-15);
}

TEST(CutModuleCheck, UnterminatedTablesAreRefused)
{
    // The first loop 0, 1, 2, 0 is complete, yet the whole table has to come back empty because no
    // end mark follows. The limit of 7 is the array's length and keeps the reader inside it.
    const uint16_t open[] = {0, 1, 2, 0, 3, 4, 5};
    EXPECT_TRUE(ReadFacetTable(open, 7).loops.empty());
    // Here the end mark is present, but it arrives before the loop has returned to vertex 0.
    const uint16_t unclosed[] = {0, 1, 2, 0xFFFF};
    EXPECT_TRUE(ReadFacetTable(unclosed).loops.empty());
}

// A block of a cut: the default with one word changed.
struct ChangedBlock {
    // Index into the block seen as an array of doubles, so slot 2 starts at byte 16. It must stay
    // below the model's `slotCount()`. A value of -1 stands for the default block with nothing
    // changed.
    int slot;
    double value;
    bool convex;  // false where the cut's own model check accepts a dented stone
};

// A cut plug-in's row: its cuttings, its topology, the blocks its model
// check accepts besides the default, and its search ids.
struct PluginRow {
    // The name without directory or extension. It also becomes the test's name suffix through
    // `RowName`, so it must be unique among the rows and made of letters, digits and underscores,
    // as GoogleTest requires.
    const char* module;
    // Compared as a whole vector with what the module lists, so the order counts as well as the
    // ids.
    std::vector<int32_t> cuttingIds;
    // Compared with the largest index in the facet table plus one.
    int vertices;
    int loops;
    // This count follows from the other two. Every loop repeats its first index, so entries = 2E +
    // F, with E = V + F - 2. For 173 vertices and 149 loops, E is 320 and the entries are 640 +
    // 149 = 789. A new row can be checked the same way before it is run.
    int entries;  // indices of the facet table, the end mark left out
    std::vector<ChangedBlock> accepted;
    // Ids named here are held to their own tolerance in millimetres when a value is written back.
    // With an empty list, every listed id has to meet the strict limit of 1e-9 of the diameter.
    std::vector<SearchId> searchIds;
    std::vector<std::string> projectLibraries = {};  // libraries of the program it may need
    // Must be an id the module refuses. A module that serves cutting 2, even without listing it,
    // needs another number here.
    int32_t unservedCutting = 2;
};

std::string RowName(const ::testing::TestParamInfo<PluginRow>& info) { return info.param.module; }

// GoogleTest makes a new fixture for each test and row, but the module behind it is loaded once
// and shared by all of them. Tests therefore keep their changing state in a `CutModel` of their
// own.
class EveryCutPlugin : public ::testing::TestWithParam<PluginRow> {
protected:
    // A fatal failure in `SetUp` keeps the test body from running, so no body calls through the
    // function pointers of a library that did not load. The path is printed to show which file was
    // tried.
    void SetUp() override { ASSERT_TRUE(module.loaded()) << module.path; }
    // The default block, then each accepted block in turn.
    template <class Visit>
    void forEachAcceptedBlock(CutModel& model, Visit visit)
    {
        // The default block goes first under slot -1, and it is expected to be convex for every
        // plug-in.
        std::vector<ChangedBlock> blocks{{-1, 0, true}};
        blocks.insert(blocks.end(), GetParam().accepted.begin(), GetParam().accepted.end());
        for (const ChangedBlock& block : blocks) {
            // Failures inside `visit` carry this text, which is the only thing that tells which
            // block of the row they belong to; "slot -1 = 0" is the default.
            SCOPED_TRACE(testing::Message() << "slot " << block.slot << " = " << block.value);
            // Filling the block anew each time keeps the changes from adding up: two entries for
            // slot 2 are two separate blocks, and the order of a row's entries does not matter. A
            // failed assertion here or at `isCorrect` leaves this helper, so the remaining blocks
            // are not visited, but the calling test goes on.
            ASSERT_EQ(model.initDiamond(), 1);
            if (block.slot >= 0) {
                // The word is written straight into the block and does not pass through
                // `SetParameter`, so the plug-in first meets the value in `isCorrect` and in the
                // build.
                model.slots()[block.slot] = block.value;
            }
            // Comes before the visit because a row promises that its blocks are accepted, and
            // `CheckWriteBack` expects a block that the model check accepts.
            ASSERT_EQ(model.isCorrect(), 1);
            visit(block);
        }
    }

    // A reference to the shared module, bound when the fixture is constructed and so before
    // `SetUp` looks at it.
    const CutModule& module = LoadedModule(GetParam().module);
};

TEST_P(EveryCutPlugin, ExportsTheSevenNamesAloneAndNeedsOnlySystemLibraries)
{
    // The vectors are compared whole, so an extra symbol fails just as a missing one does. The
    // expected names are in alphabetical order, and `ExportedNames` has to return them in that
    // order.
    EXPECT_EQ(ExportedNames(module.path),
              (std::vector<std::string>{"GetCuttingInfo", "GetCuttingList", "GetParameter", "InitDiamond",
                                        "InitVertex", "IsCorrect", "SetParameter"}));
    // The C and C++ runtimes, and a sanitizer's runtime in a sanitizer build.
    const std::vector<std::string> system{"libc.so.6",      "libgcc_s.so.1",  "libm.so.6",     "libstdc++.so.6",
                                          "libasan.so.8",   "libubsan.so.1",  "libtsan.so.2"};
    const std::vector<std::string> needed = NeededLibraries(module.path);
    // Without this, a file whose needed libraries could not be read would pass, since the loop
    // below would have nothing to test.
    EXPECT_FALSE(needed.empty());
    const std::vector<std::string>& own = GetParam().projectLibraries;
    // Each library has to be in the common list or in the row's own `projectLibraries`; the row's
    // list only permits a library and does not demand it.
    for (const std::string& library : needed) {
        EXPECT_TRUE(std::find(system.begin(), system.end(), library) != system.end() ||
                    std::find(own.begin(), own.end(), library) != own.end())
            << library;
    }
}

TEST_P(EveryCutPlugin, CuttingsAndTopology)
{
    int32_t ids[100];
    const int32_t count = module.getCuttingList(ids, 100);
    ASSERT_GT(count, 0);
    // Only the first `count` entries are compared, as the rest of `ids` is never set.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + count), GetParam().cuttingIds);
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    EXPECT_EQ(table.vertexCount, GetParam().vertices);
    EXPECT_EQ(int(table.loops.size()), GetParam().loops);
    EXPECT_EQ(table.entries, GetParam().entries);
    // Run on a model of cutting 1, so the check can also see whether a refused call touched a
    // valid block or its vertices.
    EXPECT_EQ(CheckUnservedCutting(model, GetParam().unservedCutting), "");
}

TEST_P(EveryCutPlugin, AcceptedBlocksAreSoundPolyhedra)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    forEachAcceptedBlock(model, [&](const ChangedBlock& block) {
        // `initVertex` has to follow the change of the block, otherwise the vertices would still
        // describe the block before it. A failure here ends only this call of the lambda, and the
        // next block is still tried.
        ASSERT_EQ(model.initVertex(), 1);
        const PolyhedronReport report = CheckPolyhedron(table, model.vertices());
        EXPECT_EQ(report.fault, "");
        // The equality works both ways: an unexpected dent fails, and so does a row that expects a
        // dent where the solid is convex. In the first case the message names the loop.
        EXPECT_EQ(report.concave.empty(), block.convex) << report.concave;
        EXPECT_EQ(table.vertexCount - report.edges + int(table.loops.size()), 2);
        EXPECT_EQ(CheckListedIds(model), "");
        // Last in the visit because it writes to the model; the next block begins again from
        // `initDiamond`.
        EXPECT_EQ(CheckWriteBack(model, GetParam().searchIds), "");
    });
    // Checked once after all blocks, as an overrun by any of the builds or writes above would
    // leave its mark in the canaries.
    EXPECT_TRUE(model.canariesIntact());
}

// For a convex solid, the volume summed from the facet table equals that of the convex hull of its
// vertices. The hull is found from the points alone, so a wrong facet table cannot spoil both
// figures in the same way.
TEST_P(EveryCutPlugin, DefaultVolumeMatchesQconvex)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    // No `initDiamond` call comes first: the test relies on a new `CutModel` already holding the
    // default block.
    ASSERT_EQ(model.initVertex(), 1);
    const PolyhedronReport report = CheckPolyhedron(ReadFacetTable(model.info().facetTable), model.vertices());
    // Has to be fatal, since the tolerance below is a fraction of this volume and would be zero or
    // negative without it.
    ASSERT_GT(report.volume, 0);
    std::string skipped;
    const double hull = QconvexVolume(model.vertices(), model.vertexCount(), &skipped);
    // NaN means that `qconvex` is missing or failed, which says nothing about the plug-in, so the
    // test is skipped with the reason and not failed.
    if (std::isnan(hull)) {
        GTEST_SKIP() << skipped;
    }
    EXPECT_NEAR(report.volume, hull, 1e-9 * report.volume);
}

TEST_P(EveryCutPlugin, NullArraysAreRefusedUntouched)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    ASSERT_EQ(model.initVertex(), 1);
    // The copies are taken after a successful build, so they hold real vertices for the refused
    // calls to be compared with.
    const std::vector<unsigned char> block = model.blockBytes();
    const std::vector<double> vertices = model.vertexCopy();
    CuttingInstance& instance = model.instance();
    const int32_t id = 1;
    const double value = 9;
    // The 7 is a marker: it must still be there after the read with a null id array, which shows
    // that a refused read leaves the output alone.
    double out = 7;
    EXPECT_EQ(module.getParameter(nullptr, &id, 1, &instance, 1), 0);
    EXPECT_EQ(module.getParameter(&out, nullptr, 1, &instance, 1), 0);
    EXPECT_EQ(module.setParameter(nullptr, &id, 1, &instance, 1), 0);
    EXPECT_EQ(module.setParameter(&value, nullptr, 1, &instance, 1), 0);
    EXPECT_EQ(out, 7);
    // The pointer is taken out of the instance only for this one call and then put back. The
    // comparison of vertices below reads the model's own array, not this pointer.
    double* array = instance.vertices;
    instance.vertices = nullptr;
    EXPECT_EQ(module.initVertex(&instance, 1), 0);
    instance.vertices = array;
    // `blockBytes` covers the declared parameter block alone; the owner word behind it is covered
    // by `canariesIntact`.
    EXPECT_EQ(model.blockBytes(), block);
    EXPECT_EQ(model.vertexCopy(), vertices);
    EXPECT_TRUE(model.canariesIntact());
}

TEST_P(EveryCutPlugin, ThreadsOnTheirOwnInstancesAgree) { EXPECT_EQ(CheckThreads(module, 8), ""); }

TEST_P(EveryCutPlugin, SeededSweepStaysInsideItsArrays)
{
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    // The seed is fixed so that a failing sweep can be repeated with the same blocks.
    const SweepReport report = SweepIds(model, 20261217);
    EXPECT_EQ(report.fault, "");
    std::printf("%s: %d accepted, %d refused, %zu accepted but not convex\n", GetParam().module, report.accepted,
                report.refused, report.concave.size());
    // Dented blocks are printed and do not fail the test, because a model check may accept them;
    // an overrun or an unsound polyhedron arrives in `fault` instead.
    for (const std::string& line : report.concave) {
        std::printf("  not convex: %s\n", line.c_str());
    }
    // A plug-in that refused every changed block would have no polyhedron to fault, so at least
    // one must be accepted for the sweep to mean something.
    EXPECT_GT(report.accepted, 0);
}

// cutcushion01: girdleRatio 0.8 lets the lower axis point on x stand out of
// the flank main, and pavFlankFacetH1 0.21 folds the flank triangle across
// the axis (the model check tests that fold on the front only).
const PluginRow kCushion01{"cutcushion01",
                           {1},
                           173,
                           149,
                           789,
                           {{2, 0.8, false},
                            {2, 0.85, true},
                            {2, 1.05, true},
                            {2, 1.1, true},
                            {5, 0.5, true},
                            {21, 0.19, true},
                            {21, 0.21, false},
                            {14, 1.1, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion02{"cutcushion02",
                           {1},
                           165,
                           125,
                           701,
                           {{19, 0.2, true}, {13, 0.95, true}, {5, 0.5, true}, {2, 1.05, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion03{
    "cutcushion03", {1}, 173, 133, 741, {{22, 0.01, true}, {15, 0.75, true}, {2, 1.05, true}}, {{4146, 1e-4}}};
const PluginRow kCushion04{"cutcushion04",
                           {1},
                           169,
                           141,
                           757,
                           {{2, 0.9, true}, {5, 0.5, true}, {15, 0.75, true}, {19, 0.19, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion05{"cutcushion05",
                           {1},
                           165,
                           141,
                           749,
                           {{2, 1.0, true}, {5, 0.3, true}, {2, 0.9, true}, {20, 0.15, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion06{"cutcushion06",
                           {1},
                           165,
                           125,
                           701,
                           {{2, 0.9, true},
                            {2, 1.0, true},
                            {15, 0.8, true},
                            {18, 0.35, true},
                            {12, 0.6, true},
                            {6, 0.15, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion07{"cutcushion07",
                           {1},
                           157,
                           125,
                           685,
                           {{2, 0.9, true},
                            {2, 1.0, true},
                            {14, 0.9, true},
                            {15, 0.8, true},
                            {12, 0.7, true},
                            {13, 0.3, true},
                            {13, 0.9, true}},
                           {{4146, 1e-4}}};
// Slot 2 appears twice, which gives two blocks that each differ from the default in that word
// alone.
const PluginRow kCushion08{
    "cutcushion08", {1}, 153, 121, 665, {{5, 0.5, true}, {2, 0.9, true}, {2, 1.0, true}}, {{4146, 1e-4}}};
// cutcushion09: with deepCornerFacet 0 the junctions sit on the lower
// girdle, and the five-sided girdle facets have an edge of length zero.
const PluginRow kCushion09{"cutcushion09",
                           {1},
                           173,
                           133,
                           741,
                           {{5, 0.5, true}, {2, 1.0, true}, {23, 0.5, true}, {23, 0.99, true}, {22, 0.01, true}},
                           {{4137, 1e-4}}};
// Slot 20 is tried at exactly 0, a boundary where the solid still has to be sound and convex.
const PluginRow kCushion10{"cutcushion10",
                           {1},
                           169,
                           129,
                           721,
                           {{5, 0.5, true},
                            {4, 0.3, true},
                            {13, 0.95, true},
                            {17, 0.3, true},
                            {18, 0.2, true},
                            {20, 0, true},
                            {21, 0.3, true},
                            {21, 1.0, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion11{"cutcushion11",
                           {1},
                           161,
                           125,
                           693,
                           {{5, 0.5, true}, {14, 0.95, true}, {18, 0, true}, {20, 0.01, true}, {21, 0.1, true}},
                           {{4146, 1e-4}}};
const PluginRow kCushion12{"cutcushion12", {1}, 161, 121, 681, {{17, 0.85, true}, {5, 0.5, true}}, {{4146, 1e-4}}};
// With no search ids, each value written back must reproduce the vertices to within 1e-9 of the
// diameter.
const PluginRow kOctagon01{"cutoctagon01",
                           {1},
                           49,
                           65,
                           289,
                           {{2, 1.0, true},
                            {2, 1.1, true},
                            {11, 0.4, true},
                            {9, 0.6, true},
                            {12, 1.0, true},
                            {17, 0.7, true},
                            {8, 0.2, true},
                            {13, 0.7, true}},
                           {}};

// Slot 6 is tried with both signs, 0.3 and -0.2. The counts 163, 133 and 721 are shared with
// several other rows, so they do not show on their own that the right module was loaded.
const PluginRow kOval02{"cutoval02",
                        {1},
                        163,
                        133,
                        721,
                        {{2, 1.2, true},
                         {2, 1.9, true},
                         {6, 0.3, true},
                         {6, -0.2, true},
                         {10, 0.6, true},
                         {12, 0.2, true},
                         {13, 0.05, true},
                         {15, 0.3, true}},
                        {{4107, 1e-4}}};
const PluginRow kPear02{"cutpear02",
                        {1},
                        163,
                        133,
                        721,
                        {{2, 1.7, true}, {7, 0.4, true}, {8, 0.1, true}, {16, 0.04, true}, {12, 0.2, true}},
                        {{4107, 1e-4}}};
const PluginRow kMarquise01{"cutmarquise01",
                            {1},
                            163,
                            133,
                            721,
                            {{2, 1.3, true}, {2, 1.8, true}, {6, 0.1, true}, {10, 0.6, true}, {13, -0.05, true}},
                            {{4107, 1e-4}}};

const PluginRow kOctagon02{"cutoctagon02",
                           {1},
                           73,
                           65,
                           337,
                           {{2, 1.05, true},
                            {2, 1.22, true},
                            {8, 0.2, true},
                            {17, 0.9, true},
                            {18, 0.15, true},
                            {18, 0.24, true},
                            {21, 0.4, true},
                            {21, 0.65, true}},
                           {}};
// The value 1.000000000001 lies 1e-12 above 1, which a double still tells apart from 1. With
// 0.000001 in slot 11, it tries blocks very close to a limit value, where short edges put the
// planarity and convexity checks under strain.
const PluginRow kEmerald01{"cutemerald01",
                           {1},
                           66,
                           65,
                           323,
                           {{2, 1.000000000001, true},
                            {2, 2.0, true},
                            {11, 0.000001, true},
                            {11, 0.9, true},
                            {13, 0.2, true},
                            {17, 0.9, true},
                            {9, 0.2, true}},
                           {}};

const PluginRow kPrincess01{"cutprincess01",
                            {1},
                            65,
                            93,
                            405,
                            {{2, 1.05, true}, {9, 0.13, true}, {12, 0.6, true}, {18, 0.12, true}, {22, 0.3, true}},
                            {}};
const PluginRow kPrincess02{"cutprincess02",
                            {1},
                            73,
                            101,
                            445,
                            {{2, 1.05, true}, {9, 0.13, true}, {12, 0.6, true}, {21, 0.27, true}, {23, 0.15, true}},
                            {}};

const PluginRow kRadiant01{"cutradiant01",
                           {1},
                           47,
                           61,
                           273,
                           {{2, 1.3, true},
                            {8, 0.15, true},
                            {9, 0.6, true},
                            {13, 0.38, true},
                            {18, 0.25, true},
                            {19, 0.09, true},
                            {21, 0.15, true}},
                           {}};

// Slot 13 is tried on both sides of zero and, with 0.001, just beside it.
const PluginRow kOval01{"cutoval01",
                        {1},
                        163,
                        133,
                        721,
                        {{13, 0.1, true}, {13, -0.1, true}, {13, 0.001, true}, {2, 1.3, true}, {12, 0.2, true}},
                        {{4107, 1e-4}}};
const PluginRow kMarquise02{"cutmarquise02",
                            {1},
                            159,
                            129,
                            701,
                            {{2, 1.3, true}, {11, 1.3, true}, {12, 0.2, true}, {13, 0.05, true}},
                            {{4107, 1e-4}}};

const PluginRow kPear04{"cutpear04",
                        {1},
                        153,
                        121,
                        665,
                        {{2, 1.7, true}, {7, 0.4, true}, {10, 0.5, true}, {11, 0.05, true}, {14, 0.05, true}},
                        {{4114, 1e-4}}};
const PluginRow kOval03{"cutoval03",
                        {1},
                        153,
                        121,
                        665,
                        {{2, 1.5, true}, {10, 0.3, true}, {7, 0.5, true}, {8, -0.05, true}, {11, 0.3, true}},
                        {{4111, 1e-4}}};
const PluginRow kMarquise03{"cutmarquise03",
                            {1},
                            153,
                            121,
                            665,
                            {{2, 1.8, true}, {6, 0.1, true}, {9, 0.5, true}, {10, 0.05, true}},
                            {{4112, 1e-4}}};

const PluginRow kPear01{"cutpear01",
                        {1},
                        163,
                        133,
                        721,
                        {{2, 1.7, true}, {7, 0.4, true}, {16, 0.03, true}, {12, 0.2, true}},
                        {{4107, 1e-4}}};
const PluginRow kPear03{"cutpear03",
                        {1},
                        159,
                        129,
                        701,
                        {{2, 1.7, true}, {7, 0.4, true}, {13, 0.03, true}, {12, 0.2, true}},
                        {{4113, 1e-4}}};

// The older pear serves cutting 2 unlisted; the rig drives cutting 1.
const PluginRow kPear{"pear",
                      {1},
                      158,
                      121,
                      675,
                      {{6, 0.3, true}, {7, 1.7, true}, {8, 0.4, true}, {15, 0.2, true}, {2, 0.05, true}},
                      {},
                      {"vector.so"},
                      3};

// A row is tested only if it is named here; defining the constant is not enough. Each row runs
// every `TEST_P` above, under names such as Cuttings/EveryCutPlugin.CuttingsAndTopology/cutoval01,
// which can be used to filter for one plug-in.
INSTANTIATE_TEST_SUITE_P(Cuttings, EveryCutPlugin,
                         ::testing::Values(kCushion01, kCushion02, kCushion03, kCushion04, kCushion05, kCushion06,
                                           kCushion07, kCushion08, kCushion09, kCushion10, kCushion11, kCushion12,
                                           kOctagon01, kOval02, kPear02, kMarquise01, kOctagon02, kEmerald01,
                                           kPrincess01, kPrincess02, kRadiant01, kOval01, kMarquise02, kPear04,
                                           kOval03, kMarquise03, kPear01, kPear03, kPear),
                         RowName);

}  // namespace
