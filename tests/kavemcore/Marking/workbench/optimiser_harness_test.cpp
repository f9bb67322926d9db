// The optimisation test panel's optimiser tests: the shared inputs (id
// list, diamond index, frames, the second diamond's plane set, the
// property set, the result placement) and the section and rotation tests
// on a crystal and a brilliant of our own.

#include "Marking/workbench/OptimiserTestHarness.h"

#include "Diamond/CuttingFigures.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "Marking/workbench/TwoDiamondsWorkbench.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "glue_vc/Print.h"
#include "optimise/ParametricModel.h"
#include "optimise/PlaneSet.h"

#include "CappedAppraiser.h"
#include "PrintCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace optimiser_harness_test {

// Redirects printing into one shared buffer for the object's lifetime. Two objects must not
// overlap: the second would clear the first one's text, and its destructor would end the
// redirection for both.
class Captured {
public:
    Captured()
    {
        // The buffer outlives each test, so text from an earlier one has to go first.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~Captured() { SetPrintFunction(nullptr); }
    const std::string& text() const { return vt_test::CapturedPrint(); }
    // Splits at line feeds and leaves them out. Text after the last line feed is dropped, so
    // "a\nb" gives only "a"; blanks before a line feed stay, as in "start ".
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t end; (end = text().find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(text().substr(at, end - at));
        return out;
    }
};

bool HasEntry(PROPERTY_SET& set, int id)
{
    // count goes in as the room in the array and is then used as the number of ids filled in.
    int ids[64], count = 64;
    set.listIds(ids, &count);
    for (int i = 0; i < count; ++i)
        if (ids[i] == id)
            return true;
    return false;
}

using marking_support::CappedAppraiser;

// A crystal, a brilliant and a panel record that points at both. The record holds raw addresses of
// this object's members, so a Scene must stay where it was built and must not be copied.
struct Scene {
    Scene()
    {
        SelectDiamondAppraiser(IndexOfDiamondAppraiser(&appraiser));
        // The crystal is turned, shifted and scaled by 1.25, so code that confuses model
        // coordinates with world coordinates gives visibly wrong results.
        crystal.placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(3, -1, 2), 1.25, 7);
        diamond.reset(MakeDefaultBrilliantFigure());
        node.doubles[TEST_PANEL_BUFSIZE] = 1000;
        node.doubles[TEST_PANEL_EPSILON] = 0.003;
        node.doubles[TEST_PANEL_BOUND] = 99;
        node.pointers[TEST_PANEL_DIAMOND] = diamond.get();
        node.pointers[TEST_PANEL_CRYSTAL] = &crystal;
    }
    BASIS placement() const
    {
        BASIS b;
        diamond->getBasis(b);
        return b;
    }

    CappedAppraiser appraiser{0.02, "capped harness"};
    POLYHEDRON_ENTRY crystal{MakeBoxPolyhedron(DEVORU(-2, -1.5, -1), DEVORU(2, 1.5, 1))};
    std::unique_ptr<DIAMOND_ENTRY> diamond;
    TREE_NODE node{&SadOptiPanelData1Type};
};

TEST(OptimiserHarness, SwitchesGiveTheIdListAndTheDiamondIndex)
{
    TREE_NODE node(&SadOptiPanelData1Type);
    // Five entries are enough: one for each switch that frees a parameter.
    int ids[5];
    EXPECT_EQ(OptimiserTestParameterIds(&node, ids), 0);
    EXPECT_EQ(OptimiserTestDiamondIndex(&node), 2);
    node.ints[TEST_PANEL_A] = 1;
    node.ints[TEST_PANEL_DP] = 1;
    ASSERT_EQ(OptimiserTestParameterIds(&node, ids), 2);
    EXPECT_EQ(ids[0], 38);
    EXPECT_EQ(ids[1], 7);
    for (int slot : {TEST_PANEL_B, TEST_PANEL_H, TEST_PANEL_RT})
        node.ints[slot] = 1;
    ASSERT_EQ(OptimiserTestParameterIds(&node, ids), 5);
    // The order is fixed by the function and not by the order of switching on: 4 and 2 for B and H
    // come between the 38 of A and the 7 of DP, although they were set later.
    EXPECT_EQ(std::vector<int>(ids, ids + 5), (std::vector<int>{38, 4, 2, 7, 10}));
    node.ints[TEST_PANEL_CIR] = 1;
    EXPECT_EQ(OptimiserTestDiamondIndex(&node), 1);
}

TEST(OptimiserHarness, LayerFramesAndTheReversedAxis)
{
    Scene scene;
    DEVORU frame[3];
    // Without a layer the answer is false, yet the frame is still filled with the coordinate axes,
    // so a caller may use it either way.
    EXPECT_FALSE(GetLayerFrame(&scene.crystal, frame));
    EXPECT_EQ(abs(frame[0] - DEVORU(1, 0, 0)), 0);
    EXPECT_EQ(abs(frame[1] - DEVORU(0, 1, 0)), 0);
    EXPECT_EQ(abs(frame[2] - DEVORU(0, 0, 1)), 0);
    // Constructing the layer is enough to attach it to the crystal; the next call finds it there.
    OBJECT_LAYER layer(&scene.crystal);
    ASSERT_TRUE(GetLayerFrame(&scene.crystal, frame));
    EXPECT_NEAR(abs(frame[2] - layer.plane2.normal), 0, 1e-15);
    EXPECT_NEAR(abs((frame[0] & frame[1]) - frame[2]), 0, 1e-12) << "right-handed";
    EXPECT_NEAR(abs(LayerAxis(layer, true) - DEVORU(0, 0, -1)), 0, 1e-15);
    EXPECT_NEAR(abs(LayerAxis(layer, false) - DEVORU(0, 0, 1)), 0, 1e-15);
}

TEST(OptimiserHarness, TheSecondDiamondAndTheDefectsEnterOnlyWhenChosen)
{
    Scene scene;
    OPTIMISER_TEST_OBJECTS objects = OptimiserTestObjects(&scene.node);
    {
        OPTIMISER_TEST_INPUT input;
        ASSERT_TRUE(input.build(&scene.node, objects, scene.diamond->model, nullptr, 0));
        EXPECT_EQ(BagDefectPoints(nullptr, CrystalInverse(&scene.crystal), &input.problem), nullptr);
        for (int id : {42, 34, 35, 36, 39, 43})
            EXPECT_TRUE(HasEntry(input.problem, id)) << id;
        for (int id : {40, 88, 89})
            EXPECT_FALSE(HasEntry(input.problem, id)) << id;
        // No ids were handed to build, so the diamond has no free parameters.
        EXPECT_EQ(input.diamondObject->parameterCount(), 0);
    }
    std::unique_ptr<DIAMOND_ENTRY> second(MakeDefaultBrilliantFigure());
    // The second diamond is turned and shifted, so planes left in its own model coordinates would
    // fail the vertex check below.
    second->move(BASIS(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0.5, 0, 0), 1.0, 3));
    scene.node.pointers[TEST_PANEL_DIAMOND2] = second.get();
    scene.node.doubles[TEST_PANEL_NUMBER] = 0.5;
    // Collected again, because the earlier answer was taken while the record had no second
    // diamond.
    objects = OptimiserTestObjects(&scene.node);
    OPTIMISER_TEST_INPUT input;
    ASSERT_TRUE(input.build(&scene.node, objects, scene.diamond->model, nullptr, 0));
    EXPECT_TRUE(HasEntry(input.problem, 40));
    ASSERT_NE(input.planeSet, nullptr);
    ASSERT_EQ(input.planeSet->count(), 1);
    EXPECT_EQ(input.planeSet->value(0), 0.5);
    // Every vertex of the second diamond, in crystal coordinates, lies on
    // the inner side (not above 0) of every plane of its body... negated.
    BASIS placed;
    second->getBasis(placed);
    // Takes the second diamond's model coordinates to the world and from there into the crystal's
    // model frame, in which the plane set is given.
    const BASIS relative = ComposePlacements(CrystalInverse(&scene.crystal), placed);
    PLANE* const* planes = input.planeSet->planes(0);
    // Each plane list ends with a null pointer. A vertex lying on its own side gives about 0, so
    // the small negative bound only absorbs rounding.
    const POLYHEDRON& body = *second->placed->polyhedron;
    for (int v = 0; v < body.vertexCount; ++v)
        for (int k = 0; planes[k]; ++k)
            EXPECT_GE((planes[k]->normal | relative(body.vertices[v])) + planes[k]->d, -1e-9) << v << "/" << k;
}

TEST(OptimiserHarness, TheRotationResultTurnsTheFrameByTheAngleOfCS)
{
    DEVORU n(1, 2, 2);
    n.setLength(1.0);
    DEVORU frame[3];
    AxisFrame(n, frame);
    // The pair is the cosine and sine times the scale. Here 0.36 + 0.64 = 1, so the scale is 1 and
    // the turned second axis keeps a component of 0.6 along frame[1].
    const double c = 0.6, s = -0.8;
    const BASIS b = RotationResultPlacement(c, s, DEVORU(1, 2, 3), frame);
    EXPECT_NEAR(b.scale, 1.0, 1e-12);
    EXPECT_EQ(abs(b.shift - DEVORU(1, 2, 3)), 0);
    EXPECT_NEAR(abs(b.spin(DEVORU(0, 0, 1)) - n), 0, 1e-12) << "the model axis onto n";
    // (0, 1, 0) goes to e2 turned by theta = asin(s) about n.
    const DEVORU y = b.spin(DEVORU(0, 1, 0));
    EXPECT_NEAR(y | frame[1], c, 1e-12);
    // An axis along (0, 0, -1) and c < 0.
    AxisFrame(DEVORU(0, 0, -1), frame);
    // The pair (-2, 0) means scale 2 and half a turn, on an axis exactly opposite to the model's,
    // where no unique shortest rotation exists.
    const BASIS flipped = RotationResultPlacement(-2, 0, DEVORU(0, 0, 0), frame);
    EXPECT_NEAR(flipped.scale, 2, 1e-12);
    EXPECT_NEAR(abs(flipped.spin(DEVORU(0, 0, 1)) - DEVORU(0, 0, -1)), 0, 1e-12);
}

TEST(OptimiserTests, NoRecordAnswersZero)
{
    for (auto test : {SectionOneTest, RotationTestTwoAxes, RotationTestA, RotationTestB, OneDiamondTimingTest,
                      DefaultOptimiserTest})
        EXPECT_EQ(test(nullptr), 0);
}

TEST(OptimiserTests, SectionOneWithoutALayerPrintsNothingAndMovesNothing)
{
    Scene scene;
    const BASIS before = scene.placement();
    Captured captured;
    // The answer 1 only says that a record was given; it does not promise a placement.
    EXPECT_EQ(SectionOneTest(&scene.node), 1);
    EXPECT_EQ(captured.text(), "");
    EXPECT_EQ(abs(scene.placement().shift - before.shift), 0);
    EXPECT_EQ(scene.placement().scale, before.scale);
}

TEST(OptimiserTests, SectionOnePlacesTheDiamondInsideTheCrystal)
{
    Scene scene;
    OBJECT_LAYER layer(&scene.crystal);
    Captured captured;
    EXPECT_EQ(SectionOneTest(&scene.node), 1);
    const std::vector<std::string> lines = captured.lines();
    ASSERT_EQ(lines.size(), 2u) << captured.text();
    EXPECT_EQ(lines[0], "start ");
    ASSERT_EQ(lines[1].rfind("time = ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("mass ="), std::string::npos);
    // The diamond's vertices inside the crystal, to the optimiser's
    // tolerance.
    double size = 0;
    scene.diamond->model->getValue(1, &size);
    EXPECT_GT(size, 0.5);
    const BASIS relative = ComposePlacements(CrystalInverse(&scene.crystal), scene.placement());
    const POLYHEDRON& rough = *scene.crystal.placed->polyhedron;
    // Both bodies are convex, so testing the vertices is enough. A value up to 0 is inside, and
    // the allowance is one percent of the diamond's size.
    for (int v = 0; v < scene.diamond->model->vertexCount; ++v)
        for (int k = 0; k < rough.sideCount; ++k)
            EXPECT_LE((rough.sides[k].plane.normal | relative(scene.diamond->model->vertices[v])) +
                          rough.sides[k].plane.d,
                      0.01 * size);
}

TEST(OptimiserTests, RotationTestBPrintsStartThenTimeAndMagnitude)
{
    Scene scene;
    Captured captured;
    EXPECT_EQ(RotationTestB(&scene.node), 1);
    const std::vector<std::string> lines = captured.lines();
    ASSERT_EQ(lines.size(), 3u) << captured.text();
    EXPECT_EQ(lines[0], "start ");
    EXPECT_EQ(lines[1].rfind("time = ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("magn = ", 0), 0u) << lines[2];
    // The prefix "magn = " is 7 characters long, so the number starts at index 7.
    EXPECT_GT(std::stod(lines[2].substr(7)), 0.1);
}

TEST(OptimiserTests, RotationTestAWorksWithoutALayer)
{
    Scene scene;
    Captured captured;
    EXPECT_EQ(RotationTestA(&scene.node), 1);
    const std::vector<std::string> lines = captured.lines();
    ASSERT_GE(lines.size(), 2u) << captured.text();
    EXPECT_EQ(lines[0], "start ");
    EXPECT_EQ(lines[1].rfind("time = ", 0), 0u) << captured.text();
}

TEST(OptimiserTests, TwoAxisRotationKeepsOneAxisEveryRun)
{
    // Each run gets its own scene, and the placement is copied out before that scene ends. The
    // comparisons below are exact, so a run may not depend on the clock or on state left by the
    // run before.
    BASIS placements[2];
    for (BASIS& placed : placements) {
        Scene scene;
        Captured captured;
        EXPECT_EQ(RotationTestTwoAxes(&scene.node), 1);
        EXPECT_EQ(captured.text().find("error"), std::string::npos) << captured.text();
        placed = scene.placement();
    }
    EXPECT_EQ(abs(placements[0].shift - placements[1].shift), 0);
    EXPECT_EQ(placements[0].scale, placements[1].scale);
    EXPECT_EQ(placements[0].spin.w, placements[1].spin.w);
}

TEST(OptimiserBenchmarks, OneDiamondTimingPrintsTenTimeLines)
{
    Scene scene;
    const BASIS before = scene.placement();
    Captured captured;
    EXPECT_EQ(OneDiamondTimingTest(&scene.node), 1);
    int times = 0;
    // rfind with position 0 tests the start of the line only, and the comparison adds 1 or 0.
    for (const std::string& line : captured.lines())
        times += line.rfind("time = ", 0) == 0;
    EXPECT_EQ(times, 10) << captured.text();
    EXPECT_EQ(captured.text().find("NO"), std::string::npos) << captured.text();
    EXPECT_EQ(scene.placement().scale, before.scale) << "the scene is not changed";
}

TEST(OptimiserBenchmarks, DefaultTestPrints104LinesAndTwoRunsAgree)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& lines : runs) {
        Scene scene;
        Captured captured;
        EXPECT_EQ(DefaultOptimiserTest(&scene.node), 1);
        lines = captured.lines();
    }
    ASSERT_EQ(runs[0].size(), 104u);
    EXPECT_EQ(runs[0][0].rfind("time1 ", 0), 0u);
    EXPECT_EQ(runs[0][3].rfind("All time ", 0), 0u);
    // The first four lines hold timings, which differ from run to run; the remaining 100 are
    // results and must be identical.
    EXPECT_EQ(std::vector<std::string>(runs[0].begin() + 4, runs[0].end()),
              std::vector<std::string>(runs[1].begin() + 4, runs[1].end()));
    EXPECT_GT(std::stod(runs[0][4]), 0) << "a mass found along the first axis";
}

}  // namespace optimiser_harness_test
