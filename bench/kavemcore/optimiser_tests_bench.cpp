// The optimisation panel's "testOneD" on a box crystal and the default
// brilliant of our own: 10 axes of 21 section steps, each timed without
// and with a search context. The test's lines are swallowed.
#include "Diamond/CuttingFigures.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/workbench/OptimiserTestHarness.h"
#include "Marking/workbench/TwoDiamondsWorkbench.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

int SwallowLines(const char*, ...)
{
    return 0;
}

void OneDiamondTiming(benchmark::State& state)
{
    POLYHEDRON_ENTRY crystal(MakeBoxPolyhedron(DEVORU(-2, -1.5, -1), DEVORU(2, 1.5, 1)));
    std::unique_ptr<DIAMOND_ENTRY> diamond(MakeDefaultBrilliantFigure());
    TREE_NODE node(&SadOptiPanelData1Type);
    node.doubles[TEST_PANEL_EPSILON] = 0.003;
    node.doubles[TEST_PANEL_BOUND] = 99;
    node.pointers[TEST_PANEL_DIAMOND] = diamond.get();
    node.pointers[TEST_PANEL_CRYSTAL] = &crystal;
    PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&SwallowLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(OneDiamondTimingTest(&node));
    SetPrintFunction(previous);
}
BENCHMARK(OneDiamondTiming)->Unit(benchmark::kMillisecond);

}  // namespace
